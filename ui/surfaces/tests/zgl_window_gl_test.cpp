// A dialog from resource text with a ZGLWindow on the built-in graphics window, driven by a kept trail
// (a left drag and two wheel notches over the cube): every line plays and records itself again, the
// cube turns and comes nearer, and the picture is the golden one (compared only under the renderer that
// made it).
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/surfaces/gl/gl_window.h"
#include "ui/surfaces/tests/gl_stamp.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace uiattr;

const char* const kDialog =
    "(Dialog gl (Components (ZGLWindow view)) (Resources "
    "(.Layout (Grid (Rows 1) (Cols 1) view)) (view.NakedWidth 180) (view.NakedHeight 140)))";

const char* const kPicture =
    "a small dialog whose graphics area shows the light grey gradient from top to bottom and a lit cube "
    "in the middle, turned by the drag so that its orange side faces the viewer, with the blue front to the "
    "left and the green top above, nearer than at the start after two wheel notches";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

TEST(ZGLWindowGl, TrailTurnsAndZoomsTheCube) {
    ASSERT_EQ(ui_gl_bind(), 9);
    ASSERT_TRUE(ui_testing::start());
    _ui_trail_output_enable(0);
    ASSERT_EQ(ui_testing::create_device("gl", kDialog), 0);
    ui_testing::run_until_idle();
    _ui_trail_output_enable(1);
    const DBHandle view = ui_testing::component("gl", "view");
    void* window = _ui_attr_retrieve_ptr(view, k_ZGLWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(_ui_attr_retrieve_int(view, kDoubleBuffered), 1);
    const UiGlView start = ui_gl_view(window);

    const std::string trail = Env("UI_SURFACES_TRAILS") + "/zgl_window_cube.txt";
    const ui_testing::TrailResult played = ui_testing::play_trail(trail);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 6);
    _ui_trail_output_enable(0);
    tc_flush_output();
    EXPECT_EQ(ReadFile(_ui_trail_output_file_name()), ReadFile(trail)) << "the recording of the replay";

    // The drag went 70 pixels left and 24 down at half a degree a pixel; each notch brings it 6 % nearer.
    const UiGlView now = ui_gl_view(window);
    EXPECT_DOUBLE_EQ(now.turn_y - start.turn_y, -35.0);
    EXPECT_DOUBLE_EQ(now.turn_x - start.turn_x, 12.0);
    EXPECT_NEAR(now.distance, start.distance * 0.94 * 0.94, 1e-9);

    if (const std::string why = gl_stamp::Mismatch(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("gl", "gl")), "zgl_window",
                                          kPicture));
}

} // namespace
