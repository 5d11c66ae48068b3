// The ZGLWindow in a program that binds no graphics window: the notice, the default gradient under the
// frame, the attribute it refuses once managed, and a trail value of the wrong form.
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace uiattr;

// Captures of stderr cannot be nested, so a body must not call Messages itself. An ASSERT that
// fails inside the body leaves only the body, and the text captured so far is still returned.
std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

const char* const kDialog = "(Dialog zgl (Components (ZGLWindow view)) (Resources (.Layout (Grid (Rows 1) (Cols 1) view))"
                            " (view.NakedWidth 120) (view.NakedHeight 90)))";

// The tests share one dialog, made once for the suite because the notice is caught while it is
// created. A test that changed the view's attributes would affect those that run after it.
class ZGLWindowUnboundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        // The toolkit is started before the capture begins, so the notice holds only what creating
        // the dialog and the idle run after it print.
        notice = Messages([] {
            ASSERT_EQ(ui_testing::create_device("zgl", kDialog), 0);
            ui_testing::run_until_idle();
        });
    }
    static void TearDownTestSuite() { ui_testing::destroy_device("zgl"); }
    static std::string notice;
};
std::string ZGLWindowUnboundTest::notice;

TEST_F(ZGLWindowUnboundTest, SaysTheEmbeddedApiIsNotUsed) {
    EXPECT_NE(notice.find("Not using embedded ZGLWindow API"), std::string::npos) << notice;
    const DBHandle view = ui_testing::component("zgl", "view");
    EXPECT_EQ(_ui_attr_retrieve_ptr(view, k_ZGLWindow), nullptr);
    EXPECT_EQ(_ui_attr_retrieve_int(view, 602), 0) << "no native window of its own without the API";
}

// The graphics area inside the frame runs from 0xFBFBFC at the top to 0xEEF0F1 at the bottom.
TEST_F(ZGLWindowUnboundTest, DrawsTheDefaultGradient) {
    const DBHandle view = ui_testing::component("zgl", "view");
    const plat::win::test::Image image = ui_testing::on_screen(view);
    ASSERT_GT(image.width, 0);
    int32_t margins[4] = {};
    // A negative style id is raised to 0 before the lookup. The first two margins are then used as
    // the left and top offset of the graphics area within the image.
    _ui_style_get_margins(std::max(0, _ui_attr_retrieve_int(view, k_StyleID)), 192, margins);
    const int width = _ui_attr_retrieve_int(view, 620);
    const int height = _ui_attr_retrieve_int(view, 621);
    ASSERT_EQ(width, 120);
    ASSERT_EQ(height, 90);
    // Takes area coordinates and returns red, green and blue from rows of four bytes per pixel.
    // With margins of 1 and an image 122 wide, for example, pixel(0, 89) starts at byte (90 * 122
    // + 1) * 4 = 43924.
    const auto pixel = [&](int x, int y) {
        const size_t at = (size_t(y + margins[1]) * size_t(image.width) + size_t(x + margins[0])) * 4;
        return std::array<int, 3>{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    };
    struct Case {
        int y;
        std::array<int, 3> rgb;
    } const cases[] = {{0, {0xFB, 0xFB, 0xFC}}, {height - 1, {0xEE, 0xF0, 0xF1}}};
    for (const Case& c : cases) {
        // The left, middle and right columns must agree, so the colour may change only from top to
        // bottom, and the area must reach both side edges.
        for (const int x : {0, width / 2, width - 1}) {
            const std::array<int, 3> got = pixel(x, c.y);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(got[size_t(i)], c.rgb[size_t(i)], 1) << "x " << x << " y " << c.y << " channel " << i;
            }
        }
    }
    // At row 45 of 90 the red value must lie strictly between 238 and 251; either end colour here
    // would mean a hard step.
    const std::array<int, 3> middle = pixel(width / 2, height / 2);
    EXPECT_LT(middle[0], 0xFB);
    EXPECT_GT(middle[0], 0xEE) << "a gradient, not two bands";
}

// DoubleBuffered is fixed once the component is managed; the graphics window handle always.
TEST_F(ZGLWindowUnboundTest, RefusesDoubleBufferedOnceManaged) {
    const DBHandle view = ui_testing::component("zgl", "view");
    // The casts give both entries one type, which the braced list needs for its element type to be
    // deduced.
    for (const int attribute : {int(kDoubleBuffered), int(k_ZGLWindow)}) {
        const std::string text = Messages([&] { EXPECT_EQ(_ui_krn_modify(view, attribute, 1, 0), -1); });
        EXPECT_NE(text.find("Cannot modify"), std::string::npos) << text;
        EXPECT_NE(text.find("for ZGLWindow"), std::string::npos) << text;
    }
    // The refused call must also leave the value as it was: 1 was passed, and 0 is still read
    // back.
    EXPECT_EQ(_ui_attr_retrieve_int(view, kDoubleBuffered), 0);
}

// A MOVE whose value is no array of nine words is refused with the class's message.
TEST_F(ZGLWindowUnboundTest, RefusesAMoveValueOfTheWrongForm) {
    // The first number of an array value is its length. The good value announces 9 and has nine
    // words after it, the second is a string, and the third is a well-formed array that is too
    // short with 3.
    struct Case {
        const char* value;
        bool ok;
    } const cases[] = {
        {"9 10 20 0 0 120 90 1280 1024 5", true},
        {"`ten`", false},
        {"3 10 20 0", false},
    };
    for (const Case& c : cases) {
        const std::string file = "move.txt";
        std::ofstream(file) << "!UI trail file version 1\n!Application name  `uitesting`\n~ Move `zgl` `view` "
                            << c.value << "\n";
        ui_testing::TrailResult result;
        // The result is declared outside the lambda, so it can still be checked once the capture
        // has ended.
        const std::string text = Messages([&] { result = ui_testing::play_trail(file); });
        if (c.ok) {
            EXPECT_TRUE(result.ok()) << text;
        }
        // This checks both directions: the message must appear for a bad value and must be absent
        // for the good one. For the bad values it is the only check, since the play result is
        // tested just for the good one.
        EXPECT_EQ(text.find("Invalid data for ZGLWindow action") != std::string::npos, !c.ok) << c.value << "\n"
                                                                                              << text;
        std::remove(file.c_str());
    }
}

} // namespace
