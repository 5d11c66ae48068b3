// The dialog toolkit under kormo's dialog calls: the toolkit started once on the headless window
// system, the plug-in's dialogs created by it from their resource files, input given to them as a
// person's clicks and keys or as trail lines, and their windows taken as pictures.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kormo::ui::toolkit {

// A dialog the toolkit could not build; the text names the resource file and what failed in it.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Starts the toolkit at its native level on the first call; false when it did not start.
bool start();
// The toolkit's error reports written while the work runs.
std::string capture_errors(const std::function<void()>& work);

// Creates the device from the resource (the Dialog of that name in the file) and lays it out;
// throws BuildError with what the toolkit reported about the file.
void create(const std::string& device, const std::string& resource, const std::string& file);
void destroy(const std::string& device);
bool exists(const std::string& device);

// The component of the device (the device itself under its own name); DB_NULL_HANDLE for none.
DBHandle find(const std::string& device, const std::string& component);
// Its class name as resource files spell it ("PushButton"), empty for none.
std::string class_name(DBHandle component);

// Whether a component is laid out and shown, so that drawing on it shows.
bool laid_out(DBHandle component);
// The component's size on the screen (a dialog's with its frame); false when it shows nowhere.
bool size_on_screen(DBHandle component, int* width, int* height);
// Shows the device's window, or hides it.
void show(const std::string& device);
void hide(const std::string& device);
// Manages a laid-out component again, as the toolkit does when it shows it: it gets its pre- and
// post-manage notifications. A drawing area keeps its size: it asks for the one it was last given.
void manage(DBHandle component);

// Runs the toolkit's pending work (main-thread callbacks, queued actions, window messages) until
// none is left.
void run_until_idle();
// Waits for a person's input on the real clock and handles it, for at most `ms` milliseconds.
void wait_for_input(int ms);

// A left click in the middle of the component as a person makes it; false when it shows nowhere.
bool click(DBHandle component);
// The same click only queued, for a loop of the toolkit's own to take in.
bool queue_click(DBHandle component);
// A key pressed and released while the device's window is active.
void key(const std::string& device, uint32_t virtual_key);
// One trail line played (the leading "~" may be left out); false when the toolkit refused it.
bool play_trail_line(const std::u16string& line);
// The toolkit's word for an action ("Activate") from kormo's lower-case event word; empty for none.
std::string trail_word(const std::string& event);
int action_id(const std::string& event);

// The toolkit's message box: kind 0 error, 1 warning, 2 info, 3 question; the buttons and the default
// as the box's button bits. Once the box is up, `while_up` runs with its device name (it may queue
// input or end the box); without one the box waits for a person. Answers the pressed button's bit.
int message_box(int kind, const std::u16string& title, const std::u16string& message, int buttons,
                int default_button, const std::function<void(const std::string& device)>& while_up);
// The device name of the message box, and its button for a bit; empty for a bit of no button.
extern const char* const kMessageBox;
const char* message_box_button(int bit);

// The device's window as it shows now, frame included, written as PNG; false when it has none.
bool save_picture(const std::string& device, const std::string& path);

// Attribute values of a component in the toolkit.
bool read_int(DBHandle component, int attribute, int32_t* value);
bool read_text(DBHandle component, int attribute, std::u16string* value);
bool read_narrow(DBHandle component, int attribute, std::string* value);
bool read_names(DBHandle component, int attribute, std::vector<std::string>* names);
bool read_texts(DBHandle component, int attribute, std::vector<std::u16string>* texts);
bool write_int(DBHandle component, int attribute, int32_t value);
bool write_text(DBHandle component, int attribute, const std::u16string& value);
bool write_narrow(DBHandle component, int attribute, const std::string& value);
bool write_names(DBHandle component, int attribute, const std::vector<std::string>& names);
// The item names of a list, option menu or radio group of the class kind. A radio group already laid
// out refuses new names unless it may change its size, so it is first let to.
bool write_item_names(DBHandle component, const std::string& kind, const std::vector<std::string>& names);
bool write_texts(DBHandle component, int attribute, const std::vector<std::u16string>& texts);
// The item labels of a list, option menu or radio group. An option menu's field would keep the old
// label of its chosen item, so the item is chosen again to show its new one.
bool write_item_labels(DBHandle component, const std::vector<std::u16string>& labels);
bool read_ints(DBHandle component, int attribute, std::vector<int32_t>* values);
bool write_ints(DBHandle component, int attribute, const std::vector<int32_t>& values);
// The chosen items of a list, option menu or radio group, or a table's chosen cells as row and column
// pairs; a list or table given several first lets a person choose several, since a single-choice one
// refuses them.
bool write_choice(DBHandle component, const std::vector<std::string>& names);

// An option menu's chosen item, or the text typed into its field when none is chosen; false when the
// component is no option menu. The menu's Value holds a chosen item's label as well as typed text,
// and after typed text that is no label it still names the item chosen before: so an item counts as
// chosen only while it is the one chosen and the field is empty or shows that item's label.
bool read_option_menu(DBHandle menu, std::vector<std::string>* chosen, std::u16string* typed);

} // namespace kormo::ui::toolkit
