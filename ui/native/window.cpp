// The toolkit side of native windows: the record and its references, the stacking list and the
// operations that compare with the stored state before they call the display level's driver.
#include "ui/native/window.h"

#include "platform/win/gdi.h"
#include "ui/events/event_driver.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/images.h"
#include "ui/native/events.h"
#include "ui/native/window_driver.h"

#include <cstdlib>
#include <vector>

namespace win = plat::win;

namespace {

struct Entry {
    uiNativeWindow* window;
    Entry* next;     // the entry below
    Entry* previous; // the entry above
};

Entry* head = nullptr;
Entry* tail = nullptr;

uiNativeWindow* pointer_window = nullptr;
uiNativeWindow* grab_window = nullptr;
uiNativeWindow* focus_window = nullptr;
uiNativeWindow* keyboard_grab_window = nullptr;
uiNativeWindow* caret_window = nullptr;
uiNativeWindow* focus_return_window = nullptr;

const uiWindowDriver* installed[3] = {nullptr, nullptr, nullptr};

// The callbacks a new window starts with: nothing is reported.
void _ui_noop(uiNativeWindow*) {}
int _ui_noop(uiEvent*) {
    return 0;
}

uiNativeWindow& Defaults() {
    static uiNativeWindow defaults = [] {
        uiNativeWindow made;
        made.callbacks = {_ui_noop, _ui_noop, _ui_noop, _ui_noop, _ui_noop, _ui_noop,
                          _ui_noop, _ui_noop, _ui_noop, _ui_noop, _ui_noop, _ui_noop,
                          _ui_noop, _ui_noop, _ui_noop, _ui_noop, _ui_noop};
        return made;
    }();
    static bool has_cursor = false;
    if (!has_cursor) {
        has_cursor = true;
        defaults.cursor = _ui_cursor_from_image(_ui_krn_image_handle("UI arrow cursor image"));
    }
    return defaults;
}

template <typename F> void Overlay(F& slot, F given) {
    if (given != nullptr) {
        slot = given;
    }
}

Entry* EntryOf(const uiNativeWindow* window) {
    for (Entry* at = head; at != nullptr; at = at->next) {
        if (at->window == window) {
            return at;
        }
    }
    return nullptr;
}

void Unlink(Entry* entry) {
    (entry->previous != nullptr ? entry->previous->next : head) = entry->next;
    (entry->next != nullptr ? entry->next->previous : tail) = entry->previous;
    entry->next = entry->previous = nullptr;
}

// Links the entry directly below `above`, or at the head.
void LinkBelow(Entry* entry, Entry* above) {
    entry->previous = above;
    entry->next = above != nullptr ? above->next : head;
    (entry->next != nullptr ? entry->next->previous : tail) = entry;
    (above != nullptr ? above->next : head) = entry;
}

bool Passes(const uiNativeWindow* window, int include_hidden, int include_insensitive) {
    return (include_hidden != 0 || window->hidden == 0) &&
           (include_insensitive != 0 || window->insensitive == 0);
}

void Unlist(uiNativeWindow* window) {
    if (Entry* entry = EntryOf(window)) {
        Unlink(entry);
        delete entry;
        _uint_window_unref(window);
    }
}

const uiWindowDriver& Driver() {
    const uiWindowDriver* driver = _uint_window_driver();
    if (driver == nullptr) {
        // Nothing of the window layer runs without a display.
        std::abort();
    }
    return *driver;
}

// The shared scratch array of the batch operations: busy while a call uses it, so that a nested
// call takes its own.
struct Scratch {
    std::vector<uiNativeWindow*> windows = std::vector<uiNativeWindow*>(32);
    bool busy = false;
};
Scratch scratch;

class Batch {
public:
    explicit Batch(int count) {
        if (!scratch.busy && count <= int(scratch.windows.size())) {
            scratch.busy = true;
            shared_ = true;
            data_ = scratch.windows.data();
        } else {
            own_.resize(size_t(count));
            data_ = own_.data();
        }
    }
    ~Batch() {
        if (shared_) {
            scratch.busy = false;
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    uiNativeWindow** data() { return data_; }

private:
    bool shared_ = false;
    uiNativeWindow** data_ = nullptr;
    std::vector<uiNativeWindow*> own_;
};

uint32_t Switch(int value) {
    return value != 0 ? 1u : 0u;
}

} // namespace

const uiWindowDriver* _uint_window_driver() {
    const int level = _ui_sysdep_level();
    if (level < 1 || level > 3) {
        return nullptr;
    }
    return installed[level - 1] != nullptr ? installed[level - 1] : _uint_builtin_window_driver(level);
}

void _uint_set_window_driver(int level, const uiWindowDriver* driver) {
    if (level >= 1 && level <= 3) {
        installed[level - 1] = driver;
    }
}

uiNativeWindow* _uint_window_new(size_t, const uiWindowCallbacks* callbacks, uint32_t flags,
                                 win::Hwnd parent) {
    const uiNativeWindow& defaults = Defaults();
    auto* window = new uiNativeWindow(defaults);
    window->defaults = &defaults;
    window->ref_count = 1;
    if (callbacks != nullptr) {
        uiWindowCallbacks& to = window->callbacks;
        Overlay(to.move_start, callbacks->move_start);
        Overlay(to.move_end, callbacks->move_end);
        Overlay(to.moved, callbacks->moved);
        Overlay(to.size_start, callbacks->size_start);
        Overlay(to.size_end, callbacks->size_end);
        Overlay(to.configured, callbacks->configured);
        Overlay(to.iconified, callbacks->iconified);
        Overlay(to.deiconified, callbacks->deiconified);
        Overlay(to.maximized, callbacks->maximized);
        Overlay(to.unmaximized, callbacks->unmaximized);
        Overlay(to.context_help, callbacks->context_help);
        Overlay(to.close, callbacks->close);
        Overlay(to.ui_state_changed, callbacks->ui_state_changed);
        Overlay(to.activated, callbacks->activated);
        Overlay(to.deactivated, callbacks->deactivated);
        Overlay(to.query, callbacks->query);
        Overlay(to.event, callbacks->event);
    }
    window->flags = flags;
    Driver().create(window, parent);
    if (parent != nullptr && window->foreign_parent == nullptr) {
        return window;
    }
    _uint_window_list_place(window, nullptr);
    return window;
}

void _uint_window_ref(uiNativeWindow* window) {
    ++window->ref_count;
}

void _uint_window_unref(uiNativeWindow* window) {
    if (--window->ref_count == 0) {
        if (window->shape != nullptr) {
            win::DeleteObject(window->shape);
        }
        delete window;
    }
}

void _uint_window_release(uiNativeWindow** pointer) {
    uiNativeWindow* window = *pointer;
    if (window->hwnd != nullptr) {
        window->callbacks = window->defaults->callbacks;
        Unlist(window);
        _uint_window_forget(window);
        Driver().destroy(window);
        window->hidden = 1;
    } else {
        // A window whose creation failed leaves the list too, or the list's reference would keep it.
        Unlist(window);
    }
    *pointer = nullptr;
    _uint_window_unref(window);
}

void _uint_window_forget(uiNativeWindow* window) {
    if (pointer_window == window) {
        pointer_window = nullptr;
    }
    if (grab_window == window) {
        pointer_window = nullptr;
        grab_window = nullptr;
        Driver().grab(window, 0);
        uiEvent lost;
        lost.type = UI_EVENT_GRAB_LOST;
        lost.window = window;
        _uint_dispatch_event(&lost);
    }
    if (caret_window == window) {
        caret_window = nullptr;
    }
    if (keyboard_grab_window == window) {
        keyboard_grab_window = nullptr;
    }
    if (focus_window == window) {
        focus_window = nullptr;
    }
}

int _uint_window_from_handle(win::Hwnd hwnd, uiNativeWindow** window) {
    int is_toolkit = 0;
    uiNativeWindow* found = nullptr;
    Driver().lookup(hwnd, &is_toolkit, &found);
    if (window != nullptr) {
        *window = found;
    }
    return is_toolkit != 0 && found != nullptr ? 1 : 0;
}

uiNativeWindow* _uint_window_first(int include_hidden, int include_insensitive) {
    for (Entry* at = head; at != nullptr; at = at->next) {
        if (Passes(at->window, include_hidden, include_insensitive)) {
            return at->window;
        }
    }
    return nullptr;
}

uiNativeWindow* _uint_window_next(uiNativeWindow* window, int include_hidden, int include_insensitive) {
    const Entry* from = EntryOf(window);
    for (Entry* at = from != nullptr ? from->next : nullptr; at != nullptr; at = at->next) {
        if (Passes(at->window, include_hidden, include_insensitive)) {
            return at->window;
        }
    }
    return nullptr;
}

uiNativeWindow* _uint_window_above(uiNativeWindow* window, int include_hidden, int include_insensitive) {
    const Entry* from = EntryOf(window);
    for (Entry* at = from != nullptr ? from->previous : nullptr; at != nullptr; at = at->previous) {
        if (Passes(at->window, include_hidden, include_insensitive)) {
            return at->window;
        }
    }
    return nullptr;
}

uiNativeWindow* _uint_window_at(int x, int y, int include_hidden, int include_insensitive) {
    for (Entry* at = head; at != nullptr; at = at->next) {
        const uiNativeWindow* w = at->window;
        if (Passes(w, include_hidden, include_insensitive) && x >= w->x && y >= w->y && x < w->x + w->width &&
            y < w->y + w->height) {
            return at->window;
        }
    }
    return nullptr;
}

int _uint_window_is_listed(const uiNativeWindow* window) {
    return EntryOf(window) != nullptr ? 1 : 0;
}

void _uint_window_list_place(uiNativeWindow* window, uiNativeWindow* above) {
    Entry* entry = EntryOf(window);
    if (entry == nullptr) {
        entry = new Entry{window, nullptr, nullptr};
        _uint_window_ref(window);
    } else {
        Unlink(entry);
    }
    LinkBelow(entry, above != nullptr ? EntryOf(above) : nullptr);
}

win::Hwnd _uint_window_native_top(const uiNativeWindow* window) {
    if (window->foreign_parent != nullptr) {
        return win::GetAncestor(window->foreign_parent, win::GA_ROOT);
    }
    return window->hwnd;
}

uiNativeWindow* _uint_get_focus_window() {
    return focus_window;
}
uiNativeWindow* _uint_get_grab_window() {
    return grab_window;
}
uiNativeWindow* _uint_get_keyboard_grab_window() {
    return keyboard_grab_window;
}
uiNativeWindow* _uint_get_pointer_window() {
    return pointer_window;
}
uiNativeWindow* _uint_get_caret_window() {
    return caret_window;
}
uiNativeWindow* _uint_get_focus_return_window() {
    return focus_return_window;
}
void _uint_set_focus_window(uiNativeWindow* window) {
    focus_window = window;
}
void _uint_set_pointer_window(uiNativeWindow* window) {
    pointer_window = window;
}

uiNativeWindow* _uint_get_active_window() {
    uiNativeWindow* active = nullptr;
    Driver().active_window(&active);
    return active;
}

void _uint_window_map_coords(uiNativeWindow* to, uiNativeWindow* from, int* x, int* y) {
    if (to != from) {
        Driver().map_coords(to, from, x, y);
    }
}

uiNativeWindow* _uint_window_at_screen_point(uiNativeWindow* window, int x, int y) {
    uiNativeWindow* found = nullptr;
    Driver().window_at_point(window, x, y, &found);
    return found;
}

void _uint_window_show(uiNativeWindow* window, int unmap, int time, int kind) {
    const uint32_t hide = Switch(unmap);
    if (hide == window->hidden) {
        return;
    }
    window->hidden = hide;
    if (hide != 0) {
        _uint_window_forget(window);
    } else if (_uint_window_is_listed(window) != 0) {
        _uint_window_list_place(window, nullptr);
    }
    Driver().show(window, time, kind);
}

void _uint_window_show_many(uiNativeWindow** windows, int count, int unmap, int raise) {
    if (count < 1) {
        return;
    }
    const uint32_t hide = Switch(unmap);
    Batch taken(count);
    int n = 0;
    uiNativeWindow* activate = nullptr;
    for (int i = 0; i < count; ++i) {
        uiNativeWindow* window = windows[i];
        if (window->hidden == hide) {
            continue;
        }
        window->hidden = hide;
        if (hide != 0) {
            if (i == count - 1 && n == 0 && window == focus_window && focus_return_window != nullptr &&
                focus_return_window->hidden == 0 && focus_return_window->insensitive == 0) {
                activate = focus_return_window;
            }
            _uint_window_forget(window);
        } else if (raise != 0 && head != nullptr && head->window != window &&
                   _uint_window_is_listed(window)) {
            _uint_window_list_place(window, nullptr);
        }
        taken.data()[n++] = window;
    }
    if (n > 0) {
        Driver().show_batch(taken.data(), n, activate);
    }
}

void _uint_window_restack(uiNativeWindow** windows, int count, int mode, uiNativeWindow* sibling) {
    if (count < 1) {
        return;
    }
    bool any_listed = false;
    for (int i = 0; i < count; ++i) {
        any_listed = any_listed || _uint_window_is_listed(windows[i]) != 0;
    }
    if (!any_listed) {
        Driver().restack(windows, count, mode, sibling);
        return;
    }
    Entry* reference = nullptr;
    if (sibling != nullptr) {
        Entry* at = EntryOf(sibling);
        reference = mode == 1 ? at : (at != nullptr ? at->previous : nullptr);
    } else {
        reference = mode == 1 ? nullptr : tail;
    }
    for (int i = count - 1; i >= 0; --i) {
        Entry* entry = EntryOf(windows[i]);
        const Entry* below_reference = reference != nullptr ? reference->next : head;
        if (entry != nullptr && entry == below_reference) {
            continue;
        }
        if (entry == reference && entry != nullptr) {
            // The reference itself moves: the window above it becomes the reference.
            reference = entry->previous;
        }
        _uint_window_list_place(windows[i], reference != nullptr ? reference->window : nullptr);
    }
    // The top of the list down to the group, in its order, goes to the driver as one group.
    int above = 0;
    for (Entry* at = head; at != nullptr && at->window != windows[0]; at = at->next) {
        ++above;
    }
    Batch all(above + count);
    int n = 0;
    for (Entry* at = head; at != nullptr && n < above; at = at->next) {
        all.data()[n++] = at->window;
    }
    for (int i = 0; i < count; ++i) {
        all.data()[n++] = windows[i];
    }
    Driver().restack(all.data(), n, 1, nullptr);
}

void _uint_window_set_rect(uiNativeWindow* window, const uiRect* rect) {
    const bool moved = rect->x != window->x || rect->y != window->y;
    const bool resized = rect->width != window->width || rect->height != window->height;
    if (!moved && !resized) {
        return;
    }
    window->x = rect->x;
    window->y = rect->y;
    window->width = rect->width;
    window->height = rect->height;
    if (window->maximized_state == 0 && window->fullscreen == 0) {
        window->normal_x = rect->x;
        window->normal_y = rect->y;
        window->normal_width = rect->width;
        window->normal_height = rect->height;
    }
    Driver().configure(window, moved ? 1 : 0, resized ? 1 : 0, 0);
}

void _uint_window_set_size(uiNativeWindow* window, int width, int height) {
    if (width == window->width && height == window->height) {
        return;
    }
    window->width = width;
    window->height = height;
    if (window->maximized_state == 0 && window->fullscreen == 0) {
        window->normal_x = window->x;
        window->normal_y = window->y;
        window->normal_width = width;
        window->normal_height = height;
    }
    Driver().configure(window, 0, 1, 0);
}

void _uint_window_set_min_size(uiNativeWindow* window, int width, int height) {
    if (width == window->min_width && height == window->min_height) {
        return;
    }
    window->min_width = width;
    window->min_height = height;
    Driver().configure(window, 0, 0, 1);
}

void _uint_window_reparent(uiNativeWindow* window, win::Hwnd parent) {
    Driver().reparent(window, parent);
}

void _uint_window_set_region(uiNativeWindow* window, win::Hrgn region) {
    if (region == nullptr && window->shape == nullptr) {
        return;
    }
    // The window keeps the region it is given and frees the one it had.
    if (window->shape != nullptr && window->shape != region) {
        win::DeleteObject(window->shape);
    }
    window->shape = region;
    Driver().set_shape(window);
}

void _uint_window_set_cursor(uiNativeWindow* window, DBHandle image) {
    const win::Hcursor cursor =
        image == DB_NULL_HANDLE ? window->defaults->cursor : _ui_cursor_from_image(image);
    if (cursor == window->cursor) {
        return;
    }
    window->cursor = cursor;
    Driver().apply_cursor(window);
}

void _uint_window_hide_cursor(uiNativeWindow* window, int hide) {
    Driver().hide_cursor(window, hide);
}

void _uint_window_set_insensitive(uiNativeWindow* window, int insensitive) {
    const uint32_t on = Switch(insensitive);
    if (on == window->insensitive) {
        return;
    }
    window->insensitive = on;
    if (on != 0) {
        _uint_window_forget(window);
        if (window->cursor != window->defaults->cursor) {
            window->cursor = window->defaults->cursor;
            Driver().apply_cursor(window);
        }
    }
    Driver().set_sensitive(window);
}

void _uint_window_set_blocked(uiNativeWindow* window, int blocked) {
    const uint32_t on = Switch(blocked);
    if (on == window->blocked) {
        return;
    }
    window->blocked = on;
    Driver().set_blocked(window);
}

void _uint_window_set_forward_child_input(uiNativeWindow* window, int forward) {
    const uint32_t on = Switch(forward);
    if (on == window->forward_child_input) {
        return;
    }
    window->forward_child_input = on;
    Driver().forward_child_input(window);
}

void _uint_window_set_icons(uiNativeWindow* window, DBHandle small_icon, DBHandle icon, DBHandle large_icon) {
    if (small_icon == window->small_icon && icon == window->icon && large_icon == window->large_icon) {
        return;
    }
    window->small_icon = small_icon;
    window->icon = icon;
    window->large_icon = large_icon;
    Driver().set_icons(window);
}

void _uint_window_set_title(uiNativeWindow* window, const char16_t* text) {
    Driver().set_title(window, text);
}

void _uint_window_iconify(uiNativeWindow* window, int on) {
    if ((window->flags & UI_WIN_MINIMIZE) == 0 || Switch(on) == uint32_t(window->iconified_state)) {
        return;
    }
    Driver().iconify(window, int(Switch(on)));
}

void _uint_window_maximize(uiNativeWindow* window, int on) {
    if ((window->flags & UI_WIN_MAXIMIZE) == 0 || Switch(on) == window->maximized_state) {
        return;
    }
    Driver().maximize(window, int(Switch(on)));
}

void _uint_window_set_fullscreen(uiNativeWindow* window, int on) {
    if (Switch(on) == window->fullscreen) {
        return;
    }
    window->fullscreen = Switch(on);
    Driver().fullscreen(window);
}

void _uint_window_set_flags(uiNativeWindow* window, uint32_t flags) {
    const uint32_t next = (window->flags & ~UI_WIN_CHANGEABLE_FLAGS) | (flags & UI_WIN_CHANGEABLE_FLAGS);
    if (next == window->flags) {
        return;
    }
    Driver().set_flags(window, next);
}

int _uint_window_grab(uiNativeWindow* window, int on) {
    const bool grab = on != 0;
    if (grab == (grab_window == window) || (grab && window->hidden != 0)) {
        return grab ? -1 : 0;
    }
    if (grab) {
        grab_window = window;
        pointer_window = window;
    } else {
        grab_window = nullptr;
    }
    Driver().grab(window, grab ? 1 : 0);
    return 0;
}

intptr_t _uint_window_grab_keyboard(uiNativeWindow* window, int on) {
    const bool grab = on != 0;
    if (grab == (keyboard_grab_window == window) || (grab && window->hidden != 0)) {
        return grab ? -1 : 0;
    }
    keyboard_grab_window = grab ? window : nullptr;
    return grab ? reinterpret_cast<intptr_t>(window) : 0;
}

void _uint_window_set_focus(uiNativeWindow* window) {
    if (window->hidden != 0 || window->insensitive != 0 || window == focus_window) {
        return;
    }
    window->caret = {};
    window->input_area = {};
    Driver().focus(window, 1, 0);
}

void _uint_window_activate(uiNativeWindow* window) {
    if (window->hidden != 0 || window->insensitive != 0 || window == _uint_get_active_window()) {
        return;
    }
    window->caret = {};
    window->input_area = {};
    Driver().focus(window, 1, 1);
}

void _uint_window_set_caret(uiNativeWindow* window, const uiRect* caret, const uiRect* input_area) {
    const uiRect next_caret = caret != nullptr ? *caret : uiRect{};
    const uiRect next_area = input_area != nullptr ? *input_area : uiRect{};
    const auto same = [](const uiRect& a, const uiRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    if (caret_window == window && same(window->caret, next_caret) && same(window->input_area, next_area)) {
        return;
    }
    caret_window = window;
    window->caret = next_caret;
    window->input_area = next_area;
    Driver().focus(window, 0, 0);
}

uiNativeWindow* _uint_window_set_focus_return(uiNativeWindow* window) {
    if (window != nullptr && (window->hidden != 0 || window->insensitive != 0)) {
        return nullptr;
    }
    uiNativeWindow* previous = focus_return_window;
    if (window == previous) {
        return previous;
    }
    if (window != nullptr) {
        _uint_window_ref(window);
    }
    focus_return_window = window;
    if (previous != nullptr) {
        // A window that this reference alone kept is freed by the drop: the caller gets none.
        const bool last = previous->ref_count == 1;
        _uint_window_unref(previous);
        if (last) {
            return nullptr;
        }
    }
    return previous;
}

uiNativeWindow* _uint_window_focus_proxy(uiNativeWindow* window) {
    static uiNativeWindow proxy;
    if (window->hidden != 0 || window->insensitive != 0) {
        return nullptr;
    }
    proxy = *window->defaults;
    if (Driver().focus_handles(window, &proxy) == 0 || proxy.hwnd == nullptr) {
        return nullptr;
    }
    return &proxy;
}

void _uint_window_invalidate(uiNativeWindow* window, win::Hrgn region) {
    if (window->hidden == 0) {
        Driver().invalidate(window, region, 1, 0);
    }
}

void _uint_window_validate(uiNativeWindow* window, win::Hrgn region, int paint_now) {
    if (window->hidden == 0) {
        Driver().invalidate(window, region, 0, paint_now);
    }
}

void _uint_window_scroll(uiNativeWindow* window, win::Hrgn region, int dx, int dy) {
    if (window->hidden == 0) {
        Driver().scroll(window, region, dx, dy);
    }
}

void _uint_window_begin_move_size(uiNativeWindow* window, int edge) {
    if (window->hidden == 0 && window->fullscreen == 0) {
        Driver().begin_move_size(window, edge);
    }
}

void _uint_window_system_menu(uiNativeWindow* window, const uiRect* anchor, int event_type) {
    if (window->hidden != 0) {
        return;
    }
    if (pointer_window != nullptr) {
        // The menu takes the pointer: what lies under it hears it go.
        uiEvent leave;
        leave.type = UI_EVENT_LEAVE;
        leave.window = window;
        leave.x = -1;
        leave.y = -1;
        _uint_dispatch_event(&leave);
    }
    Driver().system_menu(window, anchor, event_type);
}

void _uint_windows_reset() {
    while (head != nullptr) {
        uiNativeWindow* window = head->window;
        _uint_window_ref(window);
        _uint_window_release(&window);
    }
    pointer_window = grab_window = focus_window = keyboard_grab_window = caret_window = nullptr;
    _uint_window_set_focus_return(nullptr);
}

void _uint_window_caret_focus_in(uiNativeWindow* window) {
    caret_window = window;
    focus_window = window;
    window->caret = {};
    window->input_area = {};
}

void _uint_window_caret_focus_out() {
    caret_window = nullptr;
    focus_window = nullptr;
}

void _uint_clear_grab_window() {
    grab_window = nullptr;
}
