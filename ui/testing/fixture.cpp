/*
 * Drives the toolkit from inside a test program. start comes first, since it resets the window
 * system that later calls inject into. Input aimed at a component goes through one lookup, which
 * turns the component into a screen rectangle from its own window or else from its view. Calls
 * that inject input, move the clock or create or destroy a device drain the pending work before
 * they report success, so a test can look at the outcome at once. Pictures come from a window,
 * from the screen or from the kernel's capture, and all pass through opaque before they are
 * compared.
 */
#include "ui/testing/fixture.h"

#include "platform/win/gdi.h"
#include "platform/win/testing/golden.h"
#include "platform/win/user.h"
#include "ui/events/desktop_services.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/testing.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/main_thread.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "platform/win/winpos.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace win = plat::win;

namespace ui_testing {
namespace {

bool StartToolkit(const StartOptions& options) {
    // A fresh window system, its delivery trace on (plat::win::test::trace_take).
    win::test::reset();
    // Test classes, the keyboard switch and the class override are all put in place ahead of
    // ui_initialize, so they already stand when the toolkit comes up.
    for (const auto& [class_id, variant] : options.test_classes) {
        install_test_class(class_id, variant);
    }
    set_test_class_keyboard(options.keyboard);
    if (options.override_class >= 0) {
        _ui_krn_set_class_setup(options.override_class, options.override_setup);
    }
    std::vector<std::string> words{"ui_testing"};
    if (options.level == 0) {
        words.emplace_back("-nographics");
    }
    // argv points into the strings held by words, so words must be complete before the first
    // pointer is taken: a later emplace_back could move the strings and leave the pointers
    // dangling. At level 0 argc is 2 and argv holds three entries, the last one the null that ends
    // it.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int argc = int(words.size());
    return ui_initialize(&argc, argv.data(), "UiTesting", "uitesting") == 0;
}

// A test-class component's window, or a dialog's own.
win::Hwnd WindowOf(DBHandle component) {
    // The test class is asked first because its components can stand in for a built-in class and
    // have a window of their own. Other components have one here just when they are a dialog or a
    // realized menu pane; the rest yield null, and ScreenRect then tries their view.
    if (const win::Hwnd window = test_class_window(component); window != nullptr) {
        return window;
    }
    void* view = nullptr;
    // A dialog's window, or the window of a posted menu pane.
    const int class_id = _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
    if ((class_id != UI_CLASS_DIALOG && class_id != UI_CLASS_MENU_PANE) ||
        (class_id == UI_CLASS_MENU_PANE && _ui_krn_is_realized(component) != 1) ||
        _ui_krn_get_nursery(component, DB_NULL_HANDLE, &view) == -1 || view == nullptr) {
        return nullptr;
    }
    // The nursery is a view inside the window, so the native window is reached through that view's
    // root.
    const uiNativeWindow* window = _ui_view_root_window(static_cast<uiView*>(view));
    return window != nullptr ? window->hwnd : nullptr;
}

// A component that draws in a view of its dialog's window (its `_ClassParts` holds its views): the
// view's rectangle on the screen.
bool ViewScreenRect(DBHandle component, win::Rect* rect) {
    // Dialogs and test-class components are turned away before the attribute is read, as WindowOf
    // answers for them. For the others the first entry of the array is taken as the view that
    // stands for the whole component.
    void** parts = nullptr;
    if (test_class_window(component) != nullptr ||
        (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_DIALOG ||
        _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return false;
    }
    auto* view = static_cast<uiView*>(parts[0]);
    const uiNativeWindow* window = view != nullptr ? _ui_view_root_window(view) : nullptr;
    if (window == nullptr) {
        return false;
    }
    int x = 0;
    int y = 0;
    // Takes the view's origin, 0,0, into the root view's coordinates, which ClientToScreen then
    // treats as client coordinates of the window. A view 30,40 inside a client area that starts at
    // 200,100 on the screen gets its top left at 230,140.
    _ui_view_translate_coords(_ui_view_root(view), view, &x, &y);
    win::Point origin{x, y};
    win::ClientToScreen(window->hwnd, &origin);
    *rect = win::Rect{origin.x, origin.y, origin.x + view->width, origin.y + view->height};
    return true;
}

// The rectangle input goes to: the component's own window, else its view.
bool ScreenRect(DBHandle component, win::Rect* rect) {
    const win::Hwnd window = WindowOf(component);
    return window != nullptr ? bool(win::GetWindowRect(window, rect)) : ViewScreenRect(component, rect);
}

} // namespace

bool start(const StartOptions& options) {
    // The static local runs StartToolkit once per process and keeps its answer, a failure
    // included. The options of later calls are ignored, so tests that need other options belong in
    // another program.
    static const bool started = StartToolkit(options);
    return started;
}

int create_device(const std::string& device, const std::string& resource_text) {
    // The device name is passed twice, so the device is created under the same name that component
    // later looks up.
    if (ui_create_device_from_string(device.c_str(), device.c_str(), resource_text.c_str()) != 0) {
        return -1;
    }
    // The kernel realizes and sizes the components (a dialog comes out of it unmarked); the public
    // call then marks the device managed and tells its class.
    if (_ui_krn_manage_sub_tree(component(device, device)) == -1 || ui_manage_device(device.c_str()) != 0) {
        return -1;
    }
    run_until_idle();
    return 0;
}

int destroy_device(const std::string& device) {
    // The result is kept across the drain, so the caller learns how the destroy call went and not
    // what the queued work did.
    const int result = ui_destroy_device(device.c_str());
    run_until_idle();
    return result;
}

DBHandle component(const std::string& device, const std::string& name) {
    const DBHandle dialog = _ui_krn_global_device_hash_find(device.c_str());
    if (dialog == DB_NULL_HANDLE || device == name) {
        return dialog;
    }
    return _ui_krn_find_instance(dialog, name.c_str());
}

std::vector<std::string> child_names(DBHandle parent) {
    std::vector<std::string> names;
    // Walks the database keys below the parent in their stored order. Keys without a class id are
    // not components and are left out.
    for (DBHandle key = db_first_subkey(parent); key != DB_NULL_HANDLE; key = db_next_subkey(parent, key)) {
        if (_ui_krn_get_class_id(key) >= 0) {
            names.push_back(db_key_name(key));
        }
    }
    return names;
}

void run_until_idle() {
    // A bound keeps a component that posts to itself on every message from hanging the test.
    for (int pass = 0; pass < 1000 && _uint_run_pending_work() != 0; ++pass) {
    }
}

void advance(uint64_t ms) {
    win::test::advance(ms);
    run_until_idle();
}

bool point_of(DBHandle component, int* x, int* y) {
    win::Rect rect;
    if (!ScreenRect(component, &rect)) {
        return false;
    }
    *x = (rect.left + rect.right) / 2;
    *y = (rect.top + rect.bottom) / 2;
    return true;
}

bool click_at(DBHandle component, int dx, int dy, MouseButton button) {
    win::Rect rect;
    if (!ScreenRect(component, &rect)) {
        return false;
    }
    // Press and release are injected with no drain between them, so both are queued before the
    // toolkit handles either; drag drains in between instead.
    win::test::mouse_press(button, rect.left + dx, rect.top + dy);
    win::test::mouse_release(button, rect.left + dx, rect.top + dy);
    run_until_idle();
    return true;
}

bool click(DBHandle component, MouseButton button) {
    int x = 0;
    int y = 0;
    if (!point_of(component, &x, &y)) {
        return false;
    }
    win::test::mouse_press(button, x, y);
    win::test::mouse_release(button, x, y);
    run_until_idle();
    return true;
}

bool drag(DBHandle from, DBHandle to, MouseButton button) {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // Both ends are resolved before the button goes down, so a missing target returns false
    // without leaving a press behind.
    if (!point_of(from, &x0, &y0) || !point_of(to, &x1, &y1)) {
        return false;
    }
    win::test::mouse_press(button, x0, y0);
    // Draining here lets the component react to the press, and so begin its drag, before the
    // pointer moves. The halfway move gives it a motion on the way and not just a jump to the
    // target; the drain before the release lets the target see the pointer arrive.
    run_until_idle();
    win::test::mouse_move((x0 + x1) / 2, (y0 + y1) / 2);
    win::test::mouse_move(x1, y1);
    run_until_idle();
    win::test::mouse_release(button, x1, y1);
    run_until_idle();
    return true;
}

bool move_at(DBHandle component, int dx, int dy) {
    win::Rect rect;
    if (!ScreenRect(component, &rect)) {
        return false;
    }
    win::test::mouse_move(rect.left + dx, rect.top + dy);
    run_until_idle();
    return true;
}

bool wheel(DBHandle component, int delta, bool horizontal) {
    int x = 0;
    int y = 0;
    if (!point_of(component, &x, &y)) {
        return false;
    }
    // The wheel call takes no position, so the pointer has to be over the component first.
    win::test::mouse_move(x, y);
    win::test::mouse_wheel(delta, horizontal);
    run_until_idle();
    return true;
}

void key(win::Uint vk, win::test::KeyAction action) {
    win::test::key(vk, action);
    run_until_idle();
}

void type(const std::u16string& text) {
    win::test::type_text(text);
    run_until_idle();
}

win::test::Image snapshot(DBHandle component) {
    // Pending redraws must reach the window before its pixels are read. capture and on_screen do
    // not drain, so a change made directly by a test needs run_until_idle before them.
    run_until_idle();
    const win::Hwnd window = WindowOf(component);
    if (window == nullptr) {
        return {};
    }
    return opaque(win::test::snapshot_window(window));
}

win::test::Image capture(const std::string& device, const std::string& name) {
    constexpr int kGetComponentSysdepImage = 2267;
    win::Hbitmap bitmap = nullptr;
    if (ui_do_operation(device.c_str(), name.c_str(), kGetComponentSysdepImage, &bitmap) != 0 ||
        bitmap == nullptr) {
        return {};
    }
    win::test::Image image = opaque(win::test::snapshot_bitmap(bitmap));
    // The bitmap belongs to this function once the operation has filled it in. It is deleted after
    // its pixels have been copied into the image.
    win::DeleteObject(bitmap);
    return image;
}

win::test::Image on_screen(DBHandle component) {
    const int width = _ui_attr_retrieve_int(component, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(component, uiattr::k_Height);
    win::Rect rect;
    if (!ScreenRect(component, &rect)) {
        // A component without a view of its own draws at its place in its dialog's nursery.
        const DBHandle dialog = _ui_krn_get_device_value(component);
        void* nursery = nullptr;
        const win::Hwnd window = WindowOf(dialog);
        if (window == nullptr || _ui_krn_get_nursery(dialog, DB_NULL_HANDLE, &nursery) == -1 ||
            nursery == nullptr) {
            return {};
        }
        auto* view = static_cast<uiView*>(nursery);
        int x = 0;
        int y = 0;
        _ui_view_translate_coords(_ui_view_root(view), view, &x, &y);
        // Adds up the offsets from the component through its parents, stopping short of the dialog
        // because the nursery's origin already accounts for it. A component at 10,5 in a container
        // at 20,30 lies 30,35 from the nursery's origin.
        for (DBHandle key = component; key != dialog && key != DB_NULL_HANDLE; key = db_parent_key(key)) {
            x += _ui_attr_retrieve_int(key, uiattr::k_X);
            y += _ui_attr_retrieve_int(key, uiattr::k_Y);
        }
        win::Point origin{x, y};
        win::ClientToScreen(window, &origin);
        rect = win::Rect{origin.x, origin.y, origin.x + width, origin.y + height};
    }
    const win::test::Image screen = opaque(win::test::snapshot_screen());
    // The found rectangle may differ in size from the component's width and height, so the cut is
    // centred on it. With a rectangle from 100 to 150 and a width of 40, left is 125 - 20 = 105.
    const int left = (rect.left + rect.right) / 2 - width / 2;
    const int top = (rect.top + rect.bottom) / 2 - height / 2;
    // A component partly off the screen gives an empty image and not a cropped one, which would no
    // longer match the capture in size.
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > screen.width ||
        top + height > screen.height) {
        return {};
    }
    win::test::Image part{width, height, {}};
    for (int row = top; row < top + height; ++row) {
        // Pixels are four bytes each, stored row after row. On a screen 10 wide, row 2 and left 3
        // start at (2 * 10 + 3) * 4 = byte 92. The 64-bit arithmetic keeps large screens from
        // overflowing.
        const auto from = screen.rgba.begin() + (int64_t(row) * screen.width + left) * 4;
        part.rgba.insert(part.rgba.end(), from, from + int64_t(width) * 4);
    }
    return part;
}

win::test::Image opaque(win::test::Image image) {
    // Alpha is the fourth byte of each pixel, at indexes 3, 7, 11 and so on. GDI drawing often
    // leaves it at 0, which would make equal colours compare as different.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

::testing::AssertionResult expect_golden(const win::test::Image& image, const std::string& name,
                                         const std::string& what_it_shows) {
    if (image.width <= 0 || image.height <= 0) {
        return ::testing::AssertionFailure() << name << " (" << what_it_shows << "): nothing to compare";
    }
    // Without the folder the golden would be looked for (and written) at the root of the file system.
    const std::string folder = plat::win::testing::golden_dir();
    // With an error_code is_directory reports a bad path as false instead of throwing, so the test
    // gets the message below.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return ::testing::AssertionFailure() << name << " (" << what_it_shows << "): the golden folder \""
                                             << folder << "\" (ULMAR_GOLDEN_DIR) is missing";
    }
    // An empty answer means the picture matched; otherwise the text says what differed and goes
    // into the failure.
    const std::string miss = plat::win::testing::compare_golden(image, name);
    if (miss.empty()) {
        return ::testing::AssertionSuccess();
    }
    win::test::save_png(image, name + ".actual.png");
    return ::testing::AssertionFailure() << name << " (" << what_it_shows << "): " << miss;
}

void write_resize_trail(const std::string& file, const std::string& dialog, int width, int height) {
    const int32_t x = width;
    const int32_t y = height;
    double units_x = 0;
    double units_y = 0;
    _ui_trail_pixels_to_units(&x, &y, &units_x, &units_y);
    char line[400];
    std::snprintf(line, sizeof line, "~ Resize `%s` `%s` 2 %.9f %.9f\n", dialog.c_str(), dialog.c_str(),
                  units_x + 1e-6, units_y + 1e-6);
    // Binary mode keeps the line ends as plain \n on Windows.
    std::ofstream trail(file, std::ios::binary);
    trail << "!UI trail file version 1\n" << line;
}

void reset_trail() {
    _ui_trail_test_reset_input();
}

TrailResult play_trail(const std::string& file) {
    TrailResult result;
    reset_trail();
    // -1 marks a trail that never opened, which sets it apart from a failed line's own number.
    if (_ui_trail_set_input_file(file.c_str()) != 0 || _ui_krn_open_trail() != 0) {
        result.failed_line = -1;
        return result;
    }
    while (_ui_trail_playback_active() != 0) {
        const int step = _ui_trail_play_step();
        // A line whose data was refused may still run its action and answer 1: it failed all the same.
        if (step == -1 || (step == 1 && _ui_trail_failed())) {
            // The line number is read before playback is stopped, while the player still stands on
            // the failed line. That line is not counted in lines_played.
            result.failed_line = _ui_trail_line_number();
            _ui_trail_stop_playback();
            break;
        }
        if (step == 0) {
            break;
        }
        ++result.lines_played;
        run_until_idle();
        // Read after each line has settled, inside the loop, because the pointer is gone once the
        // trail has ended.
        _ui_get_mouse_position(&result.pointer);
    }
    run_until_idle();
    return result;
}

} // namespace ui_testing
