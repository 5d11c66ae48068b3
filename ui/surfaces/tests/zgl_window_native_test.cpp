// A ZGLWindow that translates its graphics window's native input itself (UI_ZGL_OWN_INPUT): the
// messages of the graphics window's own native window become the component's events: clicks, touch
// taps and drags, and a lost capture that ends the press with its position kept.
#include "platform/win/gesture.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/surfaces/tests/zgl_window_doubles.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace uiattr;
using namespace zgl_doubles;
namespace wt = plat::win::test;

class ZGLWindowNativeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BindDoubles();
        ASSERT_TRUE(ui_testing::start());
    }
    void SetUp() override {
        records.clear();
        Heard().clear();
    }
    void TearDown() override {
        wt::set_input_source(wt::InputSource::mouse);
        ui_testing::destroy_device(device_);
    }

    DBHandle Make(const std::string& resources) {
        static int made = 0;
        device_ = "n" + std::to_string(++made);
        make_child = true;
        const std::string text = "(Dialog " + device_ +
                                 " (Components (ZGLWindow view)) (Resources (.Layout (Grid (Rows 1) (Cols 1) view))"
                                 " (view.NakedWidth 120) (view.NakedHeight 80) " +
                                 resources + "))";
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        make_child = false;
        ui_testing::run_until_idle();
        EXPECT_NE(child, nullptr);
        return ui_testing::component(device_, "view");
    }

    static plat::win::Point At(int x, int y) {
        plat::win::Point point{x, y};
        plat::win::ClientToScreen(child, &point);
        return point;
    }

    std::string device_;
};

std::vector<int> Buttons() {
    std::vector<int> buttons;
    for (const ZGLActionData& r : records) {
        if (r.button != 0) {
            buttons.push_back(r.button & 0x1FF);
        }
    }
    return buttons;
}

TEST_F(ZGLWindowNativeTest, ClickBecomesPressAndRelease) {
    Make("");
    const plat::win::Point at = At(30, 40);
    wt::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    records.clear();
    wt::mouse_press(wt::MouseButton::left, at.x, at.y);
    wt::mouse_release(wt::MouseButton::left, at.x, at.y);
    ui_testing::run_until_idle();
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 8}));
    ASSERT_FALSE(records.empty());
    EXPECT_DOUBLE_EQ(records.front().x, 30.0);
    EXPECT_DOUBLE_EQ(records.front().y, 40.0);
}

// Touch on the graphics window's own window: a tap is a left click, a drag a middle-button drag; the
// touch's arrival at the point, with no capture yet, is plain motion.
TEST_F(ZGLWindowNativeTest, TouchBecomesButtonActions) {
    const DBHandle zgl = Make("(view.ZGLCallbacks False)");
    HearButtons(zgl);
    const plat::win::Point at = At(50, 30);
    struct Case {
        const char* what;
        std::function<void()> gesture;
        std::vector<std::string> heard;
    } const cases[] = {
        {"tap",
         [&] {
             wt::mouse_press(wt::MouseButton::left, at.x, at.y);
             wt::mouse_release(wt::MouseButton::left, at.x, at.y);
         },
         {"MOVE", "LBUTTON_ARM", "LBUTTON_DISARM", "LBUTTON_ACTIVATE"}},
        {"drag",
         [&] {
             wt::mouse_press(wt::MouseButton::left, at.x, at.y);
             wt::mouse_move(at.x + 6, at.y + 1);  // past 2 pixels: the press, at the start point
             wt::mouse_move(at.x + 10, at.y + 1); // then the moves
             wt::mouse_release(wt::MouseButton::left, at.x + 10, at.y + 1);
         },
         {"MOVE", "MBUTTON_ARM", "MOVE", "MBUTTON_DISARM", "MBUTTON_ACTIVATE"}},
    };
    for (const Case& c : cases) {
        // The pointer rests beside the point, so that the touch arrives there (a move repeated
        // exactly on the same window is dropped).
        wt::set_input_source(wt::InputSource::mouse);
        wt::mouse_move(at.x - 5, at.y);
        ui_testing::run_until_idle();
        wt::set_input_source(wt::InputSource::touch);
        Heard().clear();
        c.gesture();
        ui_testing::run_until_idle();
        EXPECT_EQ(Heard(), c.heard) << c.what;
    }
}

// The capture taken by a press goes elsewhere: the press ends with a disarm at the press's point.
TEST_F(ZGLWindowNativeTest, LostCaptureDisarmsWhereThePressWas) {
    Make("");
    const plat::win::Point at = At(20, 25);
    wt::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    records.clear();
    wt::mouse_press(wt::MouseButton::left, at.x, at.y);
    ui_testing::run_until_idle();
    ASSERT_EQ(plat::win::GetCapture(), child);
    plat::win::SetCapture(plat::win::GetParent(child));
    ui_testing::run_until_idle();
    EXPECT_EQ(Buttons(), (std::vector<int>{1, 8}));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().button & 0x1FF, 8);
    EXPECT_DOUBLE_EQ(records.back().x, 20.0);
    EXPECT_EQ(records.back().data_flags & 0x2u, 0x2u) << "the position kept";
    plat::win::ReleaseCapture();
    wt::mouse_release(wt::MouseButton::left, at.x, at.y);
    ui_testing::run_until_idle();
}

} // namespace
