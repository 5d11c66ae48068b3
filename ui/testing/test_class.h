// The test class: a stand-in put under a built-in class id so that a test does not lean on that
// class's own code. It takes its size from _InitWidth and _InitHeight (40 x 20 when unset), paints its
// BackgroundColor, a 1-pixel frame and its Label, raises ACTIVATE on a click (trail action Activate)
// and logs every slot call. Inside a realized test-class parent its window is a child window, else a
// top-level one; it logs the mouse entering and leaving ("enter <name> <kind>", "leave <name> <kind>")
// and takes the wheel (AllowMouseWheel 1, "mousewheel <name> <amount>") and every accelerator
// ("accelerator <name> <key code>"). Its variants stand in for the kinds of component that later
// classes lean on.
#pragma once

#include "platform/win/types.h"
#include "ui/resources/db/db.h"

#include <string>
#include <vector>

namespace ui_testing {

enum class TestVariant {
    plain,      // the base behaviour above
    toggle,     // a click steps Set: 0, 1 (0, 1, 2 with 3State), then ACTIVATE
    text_field, // typed characters join Value when Editable (trail action Input)
    button,     // its mnemonic is the letter after '&' in its Label; may be a dialog's DefaultButton
    scroll_bar, // a click pages Integer within MinInteger .. MaxInteger - PageIntervals, then UPDATE
    popup,      // a window posted on and unposted from the active menu stack
};

// Puts the test class under a built-in class id; before the toolkit starts, as any class set-up.
void install_test_class(int class_id, TestVariant variant = TestVariant::plain);
// The variant installed under the id, plain for an id without the test class.
TestVariant test_class_variant(int class_id);

// The slot calls since the last take, one line each: "<slot> <component name>[ <detail>]".
std::vector<std::string> slot_log_take();

// The window of a realized test-class component, null before it is realized.
plat::win::Hwnd test_class_window(DBHandle component);

// The button variant's mnemonic: the upper-case letter after the first single '&' of the Label, 0
// for none.
char16_t test_class_mnemonic(DBHandle component);
// With keyboard on, the test class takes the native focus in its set_focus slot, reports focus
// changes and dispatches its key-down messages as a real class does (StartOptions::keyboard).
void set_test_class_keyboard(bool on);

// The popup variant: posts the component on the active menu stack (showing its window) or unposts it
// (hiding it); 0, or -1 for a component that is not a popup, or when it is posted (unposted) already.
int post_test_popup(DBHandle component);
int unpost_test_popup(DBHandle component);
// True while the popup is on the active menu stack.
bool test_popup_posted(DBHandle component);

} // namespace ui_testing
