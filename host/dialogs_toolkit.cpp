/*
 * Runs the dialog toolkit for the host: it starts the toolkit once, builds a device from its
 * resource file and hides it, feeds it clicks, keys and trail lines, and copies attribute values
 * between components and plain C++ containers. Components are reached by device and component name
 * through find, which gives DB_NULL_HANDLE when the dialog is not there. Creating a dialog and
 * raising a message box start the toolkit themselves, and the rest relies on that having happened.
 * Functions that give the toolkit input run its pending work before they return, so callbacks have
 * had their turn by then; queue_click leaves that to its caller.
 */
#include "host/dialogs_toolkit.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/trail/format.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/main_thread.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace win = plat::win;

namespace kormo::ui::toolkit {

namespace {

// The global operation that plays one trail line.
constexpr int kPlayTrailLine = 6063;

// The last argument 0 of setenv keeps a value already in the environment, so a user's own setting
// wins over these defaults. Both are set before ui_initialize so that it can read them.
bool start_toolkit() {
    // The toolkit looks for its own resources under the program's directory variable; kormo brings
    // none, so the working folder serves.
    setenv("KORMO_DIRECTORY", ".", 0);
    // The toolkit tells only a program's developer why it refuses a resource file; kormo passes
    // those reports on (the errors of them, see ErrorCapture).
    setenv("UI_MSG_AUDIENCE", "APPLICATION", 0);
    // The name is a writable array and the list ends in a null pointer, as a C program's argv
    // does.
    char program[] = "kormo";
    char* argv[] = {program, nullptr};
    int argc = 1;
    return ui_initialize(&argc, argv, "Kormo", "kormo") == 0;
}

// Null for a null handle, for a component that has no view, and for a view that is in no native
// window; callers take null as nothing to act on.
win::Hwnd window_of(DBHandle component) {
    void* view = nullptr;
    if (component == DB_NULL_HANDLE || _ui_krn_get_nursery(component, DB_NULL_HANDLE, &view) == -1 ||
        view == nullptr) {
        return nullptr;
    }
    const uiNativeWindow* window = _ui_view_root_window(static_cast<uiView*>(view));
    return window != nullptr ? window->hwnd : nullptr;
}

// Where a component shows on the screen: its own window, else the view its dialog draws it in.
bool screen_rect(DBHandle component, win::Rect* rect) {
    void** parts = nullptr;
    // A dialog skips this branch and is measured by its whole native window below. Any other
    // component is measured by its first class part, and falls back to the window when that part
    // is missing or has no size.
    if ((_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) != UI_CLASS_DIALOG &&
        _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr && parts[0]) {
        auto* view = static_cast<uiView*>(parts[0]);
        const uiNativeWindow* window = _ui_view_root_window(view);
        if (window != nullptr && view->width > 0 && view->height > 0) {
            int x = 0;
            int y = 0;
            // Two steps: the view's origin in the root view's coordinates, then from the window's
            // client area to the screen. A view of 80 by 24 at (20, 30), in a client area starting
            // at (100, 200), gives left 120, top 230, right 200, bottom 254.
            _ui_view_translate_coords(_ui_view_root(view), view, &x, &y);
            win::Point origin{x, y};
            win::ClientToScreen(window->hwnd, &origin);
            *rect = win::Rect{origin.x, origin.y, origin.x + view->width, origin.y + view->height};
            return true;
        }
    }
    const win::Hwnd window = window_of(component);
    return window != nullptr && win::GetWindowRect(window, rect);
}

// What the toolkit writes to standard error while a call runs, kept so that a failure can quote it.
class ErrorCapture {
public:
    ErrorCapture() {
        // Flushed before the descriptor is switched, so that text buffered earlier goes to the old
        // standard error and not into the capture.
        std::fflush(stderr);
        char name[] = "/tmp/kormo-ui-XXXXXX";
        file_ = mkstemp(name);
        if (file_ >= 0) {
            // With its name gone the file lives only as long as its descriptor, so nothing is left
            // in /tmp even when the process ends early.
            unlink(name);
            saved_ = dup(STDERR_FILENO);
            // Switching the descriptor itself also catches writes that bypass stdio, and it holds
            // for the whole process. When mkstemp failed, standard error stays as it was and
            // finish returns an empty text.
            dup2(file_, STDERR_FILENO);
        }
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    // The error lines of the captured text.
    std::string finish() {
        std::string text;
        // A second call finds file_ at -1 and does nothing, which lets the destructor call finish
        // after an explicit call.
        if (file_ < 0) {
            return text;
        }
        // The flush comes while standard error still points at the file; after the dup2 below,
        // buffered text would go to the real one.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        // The descriptors made by dup2 share one file position, which stands at the end after the
        // writes, so reading has to go back to the start.
        lseek(file_, 0, SEEK_SET);
        char buffer[4096];
        for (ssize_t n; (n = read(file_, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(file_);
        file_ = -1;
        std::string errors;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("-ERROR, ") != std::string::npos) {
                errors += line + "\n";
            }
        }
        return errors;
    }
    // Puts standard error back also when the captured work throws.
    ~ErrorCapture() { finish(); }

private:
    int file_ = -1;
    int saved_ = -1;
};

std::string lower(std::string word) {
    for (char& c : word) {
        // tolower is defined only for unsigned char values and EOF, so a negative char has to be
        // cast first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word;
}

} // namespace

bool start() {
    // The static is set on the first call only: a failed start is remembered and not tried again.
    static const bool started = start_toolkit();
    return started;
}

// Captures may nest: the inner one saves the outer one's file as its standard error and puts it
// back. The inner text goes to the inner caller alone.
std::string capture_errors(const std::function<void()>& work) {
    ErrorCapture capture;
    work();
    return capture.finish();
}

// On return the device exists, is laid out and is hidden; otherwise BuildError is thrown with the
// toolkit's error lines, or with a text naming the file and the device when there are none.
void create(const std::string& device, const std::string& resource, const std::string& file) {
    if (!start()) {
        throw BuildError(file + ": the dialog toolkit did not start");
    }
    // The toolkit keeps a resource file's dialogs once it has read the file: later dialogs of the
    // same resource are made from what it holds.
    static std::set<std::string> read_files;
    // The first dialog of a file is created from its path, later ones from the resource name. The
    // set is keyed by path and grows only on a successful creation, so a file that failed is read
    // again next time.
    const bool known = read_files.count(file) > 0;
    ErrorCapture capture;
    const int created = ui_create_device(device.c_str(), known ? resource.c_str() : file.c_str());
    if (created == 0) {
        read_files.insert(file);
    }
    const DBHandle dialog = created == 0 ? find(device, device) : DB_NULL_HANDLE;
    // The components are managed before the device, and each test runs only when the one before it
    // succeeded.
    const bool laid_out = dialog != DB_NULL_HANDLE && _ui_krn_manage_sub_tree(dialog) != -1 &&
                          ui_manage_device(device.c_str()) == 0;
    if (laid_out) {
        // Hidden before pending work runs. That work is still inside the capture, so errors it
        // reports count towards the build as well.
        hide(device);
        run_until_idle();
    }
    std::string reported = capture.finish();
    // A picture the dialog names and the toolkit cannot find would show as a blank.
    const bool image_missing = reported.find("Failed to find image") != std::string::npos;
    if (!laid_out || image_missing) {
        // A dialog that was created but then failed is destroyed, so that it does not linger under
        // its name.
        if (dialog != DB_NULL_HANDLE) {
            ui_destroy_device(device.c_str());
        }
        throw BuildError(reported.empty() ? file + ": the toolkit could not build the dialog " + device
                                          : reported);
    }
}

void destroy(const std::string& device) {
    if (exists(device)) {
        ui_destroy_device(device.c_str());
        run_until_idle();
    }
}

bool exists(const std::string& device) {
    return find(device, device) != DB_NULL_HANDLE;
}

// A dialog is asked for by giving its own name as the component; other names are looked up inside
// it.
DBHandle find(const std::string& device, const std::string& component) {
    const DBHandle dialog = _ui_krn_global_device_hash_find(device.c_str());
    if (dialog == DB_NULL_HANDLE || device == component) {
        return dialog;
    }
    return _ui_krn_find_instance(dialog, component.c_str());
}

std::string class_name(DBHandle component) {
    const char* name = component != DB_NULL_HANDLE ? _ui_krn_get_type_name(component) : nullptr;
    return name ? name : "";
}

// True only for a managed component whose view is live and has no hidden view from itself up to
// the root.
bool laid_out(DBHandle component) {
    void** parts = nullptr;
    if (component == DB_NULL_HANDLE || _ui_krn_is_managed(component) != 1 ||
        _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr ||
        _ui_view_is_live(parts[0]) != 1) {
        return false;
    }
    // A view under a hidden one (a page not shown) takes no drawing.
    for (const uiView* view = static_cast<const uiView*>(parts[0]); view != nullptr; view = view->parent) {
        if (view->hidden != 0) {
            return false;
        }
    }
    return true;
}

bool size_on_screen(DBHandle component, int* width, int* height) {
    const bool dialog = component != DB_NULL_HANDLE &&
                        (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_DIALOG;
    win::Rect rect;
    // A dialog needs no laid_out test, as its native window gives its size; other components must
    // be showing. The outputs are written only when the answer is true.
    if ((!dialog && !laid_out(component)) || !screen_rect(component, &rect)) {
        return false;
    }
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return true;
}

void show(const std::string& device) {
    if (const win::Hwnd window = window_of(find(device, device))) {
        win::ShowWindow(window, win::SW_SHOW);
        win::SetForegroundWindow(window);
        run_until_idle();
    }
}

void manage(DBHandle component) {
    if (component != DB_NULL_HANDLE && _ui_krn_is_managed(component) == 1) {
        // Repeats the managing of a component that is managed already; one that is not yet managed
        // is left alone. The errors reported meanwhile are dropped.
        capture_errors([&] { _ui_krn_manage(component); });
        run_until_idle();
    }
}

void hide(const std::string& device) {
    if (const win::Hwnd window = window_of(find(device, device))) {
        win::ShowWindow(window, win::SW_HIDE);
    }
}

void run_until_idle() {
    // A bound keeps a component that posts to itself on every message from holding the session.
    for (int pass = 0; pass < 1000 && _uint_run_pending_work() != 0; ++pass) {
    }
}

// Keeps running the toolkit's work for the whole time, even when input arrives early, and sleeps
// only when there was none. It may end a little late, by the last sleep or piece of work.
void wait_for_input(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (_uint_run_pending_work() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// Puts a left press and release at the component's centre without running the loop, so the click
// can be queued for a loop that is still to take it. True means that the input was queued, not
// that the component reacted.
bool queue_click(DBHandle component) {
    win::Rect rect;
    if (component == DB_NULL_HANDLE || !screen_rect(component, &rect)) {
        return false;
    }
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    win::test::mouse_release(win::test::MouseButton::left, x, y);
    return true;
}

bool click(DBHandle component) {
    if (!queue_click(component)) {
        return false;
    }
    run_until_idle();
    return true;
}

const char* const kMessageBox = "UI Message Dialog";

// Names a single button bit: 16 gives "no", while a combination such as 24 (yes and no) matches no
// entry and gives "".
const char* message_box_button(int bit) {
    struct Button {
        int bit;
        const char* name;
    };
    static const Button buttons[] = {{1, "abort"},    {2, "retry"}, {4, "ignore"},   {8, "yes"},    {16, "no"},
                                     {32, "ok"},      {64, "confirm"}, {128, "cancel"}, {256, "close"}};
    for (const Button& b : buttons) {
        if (b.bit == bit) {
            return b.name;
        }
    }
    return "";
}

namespace {

using WhileUp = std::function<void(const std::string&)>;

// Lives on message_box's stack while timers hold its address, so no timer may outlive that call.
struct BoxUp {
    const WhileUp* work;
    bool ran = false;
    void* give_up = nullptr;
};

// Input that never reaches the box must not hold the session for ever.
constexpr int kGiveUpMs = 10000;

int message_box_gives_up(void* data, void*) {
    // Cleared first because this timer has fired and is gone; message_box kills only a timer still
    // noted here.
    static_cast<BoxUp*>(data)->give_up = nullptr;
    ui_exit_device(kMessageBox, -1);
    return 0;
}

// Runs from the box's own loop once the box is up and drawn.
int message_box_up(void* data, void*) {
    auto* up = static_cast<BoxUp*>(data);
    up->ran = true;
    run_until_idle();
    (*up->work)(kMessageBox);
    // Set after the work, so the limit counts from the moment the caller's input was given and not
    // from the box's appearance.
    up->give_up = ui_set_timer(kGiveUpMs, message_box_gives_up, up, nullptr);
    return 0;
}

} // namespace

// Blocks until the box ends. A positive result is the button answered; -1 also stands for a
// toolkit that did not start. Without while_up no timer is set, so the box waits for a person with
// no limit.
int message_box(int kind, const std::u16string& title, const std::u16string& message, int buttons,
                int default_button, const WhileUp& while_up) {
    if (!start()) {
        return -1;
    }
    // The box is never raised from inside another here, so it is always the shared one.
    BoxUp up{&while_up};
    // Set before the box is raised, because the call that raises it returns only when the box has
    // ended; the timer fires from the box's own loop.
    void* timer = while_up ? ui_set_timer(10, message_box_up, &up, nullptr) : nullptr;
    // What the box's own set-up and clearing tell the toolkit's developers is passed on only when
    // the box answered no button.
    int pressed = 0;
    const std::string reported = capture_errors([&] {
        // Only the two lowest bits of the kind are passed on, so 6 becomes 2.
        pressed = ui_message_dialog(kind & 3, title.c_str(), message.c_str(), nullptr, buttons, default_button);
    });
    if (pressed <= 0) {
        std::fputs(reported.c_str(), stderr);
    }
    // A fired timer is gone; one that never fired (the box failed) must not call back later.
    if (timer != nullptr && !up.ran) {
        ui_kill_timer(timer);
    }
    if (up.give_up != nullptr) {
        ui_kill_timer(up.give_up);
    }
    run_until_idle();
    return pressed;
}

// The window is brought to the front first so that the key goes to it; when the device has no
// window, the key is still sent.
void key(const std::string& device, uint32_t virtual_key) {
    if (const win::Hwnd window = window_of(find(device, device))) {
        win::SetForegroundWindow(window);
    }
    win::test::key(virtual_key);
    run_until_idle();
}

bool play_trail_line(const std::u16string& line) {
    const int played = ui_global_do_operation(kPlayTrailLine, line.c_str());
    run_until_idle();
    return played == 0;
}

// Gives the toolkit's own spelling of an event, or "" when none matches. Only the toolkit's word
// is lowered, so the event must come in lower case: "activate" would match "Activate", but
// "Activate" would match nothing.
std::string trail_word(const std::string& event) {
    for (int action = 0; action < 92; ++action) {
        std::string word = _ui_trail_word_of_action(action);
        if (!word.empty() && lower(word) == event) {
            return word;
        }
    }
    return {};
}

int action_id(const std::string& event) {
    const std::string word = trail_word(event);
    // The event goes through trail_word first, so the toolkit is asked with its own spelling; -1
    // means an unknown event.
    return word.empty() ? -1 : _ui_trail_action_of_word(word);
}

bool save_picture(const std::string& device, const std::string& path) {
    const win::Hwnd window = window_of(find(device, device));
    if (window == nullptr) {
        return false;
    }
    win::test::Image image = win::test::snapshot_window(window);
    // An empty snapshot is not written, and the caller gets false.
    return image.width > 0 && win::test::save_png(image, path);
}

bool read_int(DBHandle component, int attribute, int32_t* value) {
    // Read into a local so that the caller's value stays as it was on failure. The attribute's
    // presence is asked first, so a class without it gives a plain false.
    int32_t v = 0;
    if (_ui_krn_has_attr(component, attribute) != 1 || _ui_attr_retrieve(component, attribute, &v) < 0) {
        return false;
    }
    *value = v;
    return true;
}

// The toolkit hands out a pointer to its text and the text is copied here. A null text counts as a
// successful read of an empty one.
bool read_text(DBHandle component, int attribute, std::u16string* value) {
    const char16_t* text = nullptr;
    if (_ui_krn_has_attr(component, attribute) != 1 || _ui_attr_retrieve(component, attribute, &text) < 0) {
        return false;
    }
    *value = text ? text : u"";
    return true;
}

bool read_narrow(DBHandle component, int attribute, std::string* value) {
    const char* text = nullptr;
    if (_ui_krn_has_attr(component, attribute) != 1 || _ui_attr_retrieve(component, attribute, &text) < 0) {
        return false;
    }
    *value = text ? text : "";
    return true;
}

bool read_names(DBHandle component, int attribute, std::vector<std::string>* names) {
    char** array = nullptr;
    // For an array attribute the retrieve call returns the number of entries, so 0 is a successful
    // read of an empty list; a missing attribute is folded into the same negative result as a
    // failed read.
    const int count = _ui_krn_has_attr(component, attribute) == 1 ? _ui_attr_retrieve(component, attribute, &array) : -1;
    if (count < 0) {
        return false;
    }
    names->clear();
    for (int i = 0; array && i < count; ++i) {
        // A null entry becomes "" and is not skipped, which keeps positions in step with parallel
        // lists such as the labels.
        names->emplace_back(array[i] ? array[i] : "");
    }
    return true;
}

bool write_int(DBHandle component, int attribute, int32_t value) {
    // The value is widened to pointer size for the argument list, and the final 0 ends that list.
    return component != DB_NULL_HANDLE && _ui_krn_modify(component, attribute, static_cast<intptr_t>(value), 0) == 0;
}

bool write_text(DBHandle component, int attribute, const std::u16string& value) {
    return component != DB_NULL_HANDLE && _ui_krn_modify(component, attribute, value.c_str(), 0) == 0;
}

bool write_narrow(DBHandle component, int attribute, const std::string& value) {
    return _ui_krn_modify(component, attribute, value.c_str(), 0) == 0;
}

bool write_names(DBHandle component, int attribute, const std::vector<std::string>& names) {
    // The pointers borrow from the caller's strings, so they hold only for the length of the call.
    std::vector<const char*> pointers;
    for (const std::string& n : names) {
        pointers.push_back(n.c_str());
    }
    return component != DB_NULL_HANDLE &&
           _ui_krn_modify(component, attribute, static_cast<int>(pointers.size()), pointers.data(), 0) == 0;
}

bool write_item_names(DBHandle component, const std::string& kind, const std::vector<std::string>& names) {
    // A radio group must accept kResizeable before it is given names; if it refuses, the names are
    // not written.
    if (kind == "RadioGroup" && !write_int(component, uiattr::kResizeable, 1)) {
        return false;
    }
    return write_names(component, uiattr::kNames, names);
}

bool write_choice(DBHandle component, const std::vector<std::string>& names) {
    // The policies of lists and tables: 3 lets a person choose several one by one, 4 by dragging.
    constexpr int32_t kSeveral = 3;
    constexpr int32_t kSeveralByDragging = 4;
    const std::string kind = class_name(component);
    // A table's choice is row and column pairs, one pair for each cell.
    const std::size_t chosen = kind == "Table" ? names.size() / 2 : names.size();
    int32_t policy = 0;
    if (chosen > 1 && (kind == "List" || kind == "Table") &&
        read_int(component, uiattr::kSelectionPolicy, &policy) && policy != kSeveral &&
        policy != kSeveralByDragging) {
        // Raised before the names are written, so that the component accepts more than one. A
        // policy that already allows several is kept, and the raised one stays after this call.
        write_int(component, uiattr::kSelectionPolicy, kSeveral);
    }
    return write_names(component, uiattr::k_SelectedNames, names);
}

// False, with both outputs untouched, when the component is no option menu or cannot be read.
// Otherwise at most one of the outputs is filled.
bool read_option_menu(DBHandle menu, std::vector<std::string>* chosen, std::u16string* typed) {
    std::vector<std::string> selected, names;
    std::vector<std::u16string> labels;
    std::u16string value;
    if (class_name(menu) != "OptionMenu" || !read_names(menu, uiattr::k_SelectedNames, &selected) ||
        !read_text(menu, uiattr::kValue, &value)) {
        return false;
    }
    std::u16string label;
    if (selected.size() == 1 && read_names(menu, uiattr::kNames, &names) &&
        read_texts(menu, uiattr::kLabels, &labels)) {
        const auto at =
            static_cast<std::size_t>(std::find(names.begin(), names.end(), selected[0]) - names.begin());
        // A chosen name that is not among the names gives a position past the end, and the bounds
        // test turns that into an empty label.
        label = at < labels.size() ? labels[at] : u"";
    }
    // With names a, b, labels Red, Blue and b selected, a field that is empty or reads Blue gives
    // the choice b; a field that reads Blu gives no choice and the typed text Blu. With nothing
    // selected the field's text counts as typed.
    if (selected.size() == 1 && (value.empty() || value == label)) {
        *chosen = selected;
        typed->clear();
    } else {
        chosen->clear();
        *typed = value;
    }
    return true;
}

bool write_item_labels(DBHandle component, const std::vector<std::u16string>& labels) {
    std::vector<std::string> chosen;
    std::u16string typed;
    // Read before the labels change: afterwards a field still showing the old label would no
    // longer match and would pass for typed text. For other kinds of component this is false and
    // only the labels are written.
    const bool chosen_shown = read_option_menu(component, &chosen, &typed) && !chosen.empty();
    const bool written = write_texts(component, uiattr::kLabels, labels);
    if (written && chosen_shown) {
        write_choice(component, chosen);
    }
    return written;
}

bool write_texts(DBHandle component, int attribute, const std::vector<std::u16string>& texts) {
    std::vector<const char16_t*> pointers;
    for (const std::u16string& t : texts) {
        pointers.push_back(t.c_str());
    }
    return _ui_krn_modify(component, attribute, static_cast<int>(pointers.size()), pointers.data(), 0) == 0;
}

} // namespace kormo::ui::toolkit

namespace kormo::ui::toolkit {

bool read_ints(DBHandle component, int attribute, std::vector<int32_t>* values) {
    const int32_t* array = nullptr;
    const int count =
        _ui_krn_has_attr(component, attribute) == 1 ? _ui_attr_retrieve(component, attribute, &array) : -1;
    if (count < 0) {
        return false;
    }
    // With a null array both ends are null, which gives an empty list without arithmetic on a null
    // pointer.
    values->assign(array, array != nullptr ? array + count : array);
    return true;
}

// Like read_names, null entries stay in place as empty texts; read_option_menu relies on this when
// it uses a name's position to find its label.
bool read_texts(DBHandle component, int attribute, std::vector<std::u16string>* texts) {
    char16_t** array = nullptr;
    const int count =
        _ui_krn_has_attr(component, attribute) == 1 ? _ui_attr_retrieve(component, attribute, &array) : -1;
    if (count < 0) {
        return false;
    }
    texts->clear();
    for (int i = 0; array && i < count; ++i) {
        texts->emplace_back(array[i] ? array[i] : u"");
    }
    return true;
}

// The count goes ahead of the array as an int, as in write_names; an empty vector passes a count
// of 0.
bool write_ints(DBHandle component, int attribute, const std::vector<int32_t>& values) {
    return _ui_krn_modify(component, attribute, static_cast<int>(values.size()), values.data(), 0) == 0;
}

} // namespace kormo::ui::toolkit
