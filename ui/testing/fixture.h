// The one fixture of the toolkit's tests: the toolkit started once per test program on the virtual
// clock, at level 0 (no display) or 2 (the native layer), with the built-in classes (test classes and
// one override as asked); devices from resource text; input injected through the window system's test
// calls at a component's point; snapshots compared with reviewed goldens; trails played line by line.
#pragma once

#include "platform/win/test.h"
#include "platform/win/types.h"
#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"
#include "ui/testing/test_class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ui_testing {

struct StartOptions {
    int level = 2; // 0 or 2
    // Built-in ids that get the test class, with its variant.
    std::vector<std::pair<int, TestVariant>> test_classes;
    // One class whose set-up the program replaces (-1: none).
    int override_class = -1;
    ui_get_methods_fn override_setup = nullptr;
    // The test class works the keyboard as a real class does: its set_focus slot takes the native
    // focus, it reports gaining and losing it (_ui_focus_in, _ui_focus_out) and hands its key-down
    // messages to the key dispatch (_ui_dispatch_key).
    bool keyboard = false;
};

// Starts the toolkit on the first call; later calls answer as the first did and change nothing.
bool start(const StartOptions& options = {});

// Creates the device from resource text and manages it; 0 or -1.
int create_device(const std::string& device, const std::string& resource_text);
int destroy_device(const std::string& device);
// The component of the device by name (the device itself for its own name), null for none.
DBHandle component(const std::string& device, const std::string& name);
// The names of a component's sub-components in their order (a menu pane's items, say).
std::vector<std::string> child_names(DBHandle parent);

// Runs queued actions, main-thread callbacks and window messages until none is left.
void run_until_idle();
// Moves the virtual clock on, then runs until idle.
void advance(uint64_t ms);

// Injected input at a component's point: the middle of its window (or of its view in its dialog's
// window), or an offset from its top left.
// False when the component has no window.
using plat::win::test::MouseButton;
bool click(DBHandle component, MouseButton button = MouseButton::left);
bool click_at(DBHandle component, int dx, int dy, MouseButton button = MouseButton::left);
bool drag(DBHandle from, DBHandle to, MouseButton button = MouseButton::left);
bool move_at(DBHandle component, int dx, int dy);
bool wheel(DBHandle component, int delta, bool horizontal = false);
void key(plat::win::Uint vk, plat::win::test::KeyAction action = plat::win::test::KeyAction::press);
void type(const std::u16string& text);
// The middle of the component's window in screen coordinates; false without a window.
bool point_of(DBHandle component, int* x, int* y);

// The component's window as it shows on the screen, every pixel opaque; empty without a window.
plat::win::test::Image snapshot(DBHandle component);
// The picture with every pixel made opaque, as goldens are kept.
plat::win::test::Image opaque(plat::win::test::Image image);
// The component captured as an application asks for it (drawn into a bitmap of its own through the
// kernel), every pixel opaque; empty when the capture fails.
plat::win::test::Image capture(const std::string& device, const std::string& name);
// The pixels of the screen under the component, the size of the capture; empty when it is not shown.
plat::win::test::Image on_screen(DBHandle component);
// Compares with tests/golden/<name>.png of the test's folder (ULMAR_GOLDEN_DIR) within the window
// system's tolerance; a miss writes <name>.actual.png and <name>.diff.png into the working folder.
// `what_it_shows` says what a person checked in the golden; it heads the failure message.
::testing::AssertionResult expect_golden(const plat::win::test::Image& image, const std::string& name,
                                         const std::string& what_it_shows);

// Plays the trail file to its end or to its first failed line (one the player reports, or one whose
// data was refused although its action ran), running until idle after each line.
struct TrailResult {
    int lines_played = 0;
    int failed_line = 0; // 0 when every line played
    // Where the toolkit's pointer stood after the last line played. In tutorial mode that is the
    // replayed pointer the viewer saw, which the end of the trail takes away again.
    plat::win::Point pointer{0, 0};
    bool ok() const { return failed_line == 0; }
};
TrailResult play_trail(const std::string& file);
// Between trails of one test program: ends a trail still playing and lets the next one name its input
// file, which a program may do only once. play_trail calls it; a test that opens a trail itself calls
// it first.
void reset_trail();
// Writes a trail file of one Resize line: the dialog resized to width x height pixels, in trail units
// (a hair over, since the reader truncates to whole pixels).
void write_resize_trail(const std::string& file, const std::string& dialog, int width, int height);

} // namespace ui_testing
