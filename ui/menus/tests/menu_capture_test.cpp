// A capture of a menu component (its picture drawn into a bitmap of its own, as an application asks
// for one) shows what the screen shows of it: each class reads the rectangle and the graphics context
// it is handed and draws its parts at their places inside the rectangle.
#include "ui/testing/fixture.h"

#include "platform/win/test.h"
#include "ui/kernel/api/ui_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

namespace win = plat::win;

enum : int { kMenuPopupOp = 2024 };

class MenuCaptures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    static inline std::string device;
};

// The pixels of the capture that differ from the screen; -1 when either picture is missing.
int Differing(const win::test::Image& captured, const win::test::Image& shown) {
    if (captured.rgba.empty() || captured.rgba.size() != shown.rgba.size()) {
        return -1;
    }
    int differing = 0;
    for (size_t i = 0; i < shown.rgba.size(); i += 4) {
        const auto pixel = captured.rgba.begin() + int64_t(i);
        differing += std::equal(pixel, pixel + 3, shown.rgba.begin() + int64_t(i)) ? 0 : 1;
    }
    return differing;
}

TEST_F(MenuCaptures, EachMenuClassCapturedShowsWhatTheScreenShows) {
    device = "menucaptured";
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog menucaptured (Components (MenuBar bar File Edit)"
                          " (PushButton ok) (CascadeButton more) (RadioGroup sizes) (OptionMenu fruit))"
                          " (Resources (.Layout (Grid (Rows 1 1 1 1) (Cols 1) ok more sizes fruit))"
                          " (more.Label \"More\") (more.PopupMenu \"File\") (sizes.Names \"s\" \"m\" \"l\")"
                          " (sizes.Labels \"Small\" \"Medium\" \"Large\") (fruit.Names \"a\" \"b\")"
                          " (fruit.Labels \"apple\" \"banana\")))"
                          " (MenuPane File (Components (PushButton open)) (Resources (.Label \"&File\")"
                          " (open.Label \"&Open\")))"
                          " (MenuPane Edit (Components (PushButton copy)) (Resources (.Label \"&Edit\")"
                          " (copy.Label \"&Copy\")))"),
              0);
    ui_testing::run_until_idle();
    struct Case {
        const char* name;
        int differing; // at most
    };
    // The dialog's focus stays on ok, since a capture is drawn without the focus mark. The button's
    // arrow is captured in its insensitive look: a few pixels of the arrow glyph.
    const Case cases[] = {{"bar", 0}, {"more", 15}, {"sizes", 0}, {"fruit", 0}};
    for (const Case& c : cases) {
        const DBHandle component = ui_testing::component(device, c.name);
        ASSERT_NE(component, DB_NULL_HANDLE) << c.name;
        const win::test::Image shown = ui_testing::on_screen(component);
        ASSERT_GT(shown.width, 0) << c.name;
        const int differing = Differing(ui_testing::capture(device, c.name), shown);
        EXPECT_GE(differing, 0) << c.name << ": no capture";
        EXPECT_LE(differing, c.differing) << c.name << ": pixels of the capture that differ from the screen";
    }
}

// A posted pane captured draws each item, a separator among them, at the item's own place.
TEST_F(MenuCaptures, APostedPaneCapturedShowsItsItemsWhereTheScreenShowsThem) {
    device = "panecaptured";
    ASSERT_EQ(ui_testing::create_device(
                  device,
                  "(Dialog panecaptured (Components (PushButton ok)) (Resources (.Layout (Grid (Rows 1) (Cols 1) ok))"
                  " (ok.Label \"OK\")))"
                  " (MenuPane ctx (Components (CascadeButton more) (Separator line) (RadioGroup sizes))"
                  " (Resources (more.Label \"More\") (more.PopupMenu \"sub\") (sizes.Names \"s\" \"l\")"
                  " (sizes.Labels \"Small\" \"Large\")))"
                  " (MenuPane sub (Components (CascadeButton one)) (Resources (one.Label \"One\")))"),
              0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    const win::test::Image shown = ui_testing::on_screen(ui_testing::component(device, "ctx"));
    ASSERT_GT(shown.width, 0);
    EXPECT_EQ(Differing(ui_testing::capture(device, "ctx"), shown), 0)
        << "pixels of the pane's capture that differ from the screen";
}

} // namespace
