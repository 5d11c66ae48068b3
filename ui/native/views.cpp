// The view tree: life and references, links and stacking, geometry, hit testing and the tie to
// native windows.
#include "ui/native/views.h"

#include "ui/native/routing.h"

#include "coretools/dbg_err.h"
#include "platform/win/gdi.h"
#include "ui/graphics/draw/transitions.h"

#include <cstdlib>
#include <new>
#include <unordered_set>

namespace win = plat::win;

namespace {

int _ui_noop(uiView*, uiEvent*) {
    return 0;
}
void _ui_noop(uiView*, uiGC*) {}

// The template for each new view: the draw callback and the handlers are no-ops, so they can be
// called without a null test, and the member initialisers leave it hidden, opaque and at opacity
// 255. _ui_view_destroy copies it back over a view that others still hold.
const uiView& DefaultView() {
    static const uiView made = [] {
        uiView v;
        v.draw = _ui_noop;
        for (uiViewHandler& h : v.handlers) {
            h = _ui_noop;
        }
        return v;
    }();
    return made;
}

// These pointers own a count on their view, so they must change through _ui_view_assign; a plain
// assignment would upset the counts. Forget clears them when a view is detached or destroyed.
uiView* hover_view = nullptr;
uiView* grab_view = nullptr;
uiView* pressed_view = nullptr;
uint32_t pressed_buttons = 0;
uint32_t current_button = 0;
uiView* focus_view = nullptr;
uiView* text_input_view = nullptr;
uiView* touch_view = nullptr;

uint32_t Flag(int on) {
    return on != 0 ? 1u : 0u;
}

bool Empty(const uiView* v) {
    return v->width < 1 || v->height < 1;
}

// Looks only at the view's own flag, opacity and size; a hidden ancestor still gives true here.
// _ui_view_visible_region is where the ancestors are tested.
bool Shows(const uiView* v) {
    return v->hidden == 0 && v->opacity > 0 && !Empty(v);
}

// Clears every layer-wide reference to the view.
void Forget(uiView* view) {
    for (uiView** slot : {&hover_view, &grab_view, &focus_view, &text_input_view, &touch_view}) {
        if (*slot == view) {
            _ui_view_assign(slot, nullptr);
        }
    }
    // The pressed view is handled apart from the other slots because the button state belongs to
    // it and must not outlive it.
    if (pressed_view == view) {
        _ui_view_assign(&pressed_view, nullptr);
        pressed_buttons = 0;
        current_button = 0;
    }
}

// The view must have a parent, since at either end of the child list the parent's first_child or
// last_child is rewritten. prev is the sibling above and next the one below, so first_child is the
// topmost. No count changes: tree links own none.
void Unlink(uiView* view) {
    uiView* parent = view->parent;
    (view->prev != nullptr ? view->prev->next : parent->first_child) = view->next;
    (view->next != nullptr ? view->next->prev : parent->last_child) = view->prev;
    view->parent = view->prev = view->next = nullptr;
}

// A view counts as inside itself, which lets _ui_view_reparent refuse both a view as its own
// parent and any descendant with one test.
bool Inside(const uiView* candidate, const uiView* view) {
    for (const uiView* at = candidate; at != nullptr; at = at->parent) {
        if (at == view) {
            return true;
        }
    }
    return false;
}

// Compares the two rectangles as they stand, so both views must share a parent. Edges that only
// touch do not overlap: with a at x 0 and width 10 and b at x 10, the test 10 < 0 + 10 fails.
bool Overlap(const uiView* a, const uiView* b) {
    return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height &&
           b->y < a->y + a->height;
}

// The native window a view draws into and the view's offset in it.
void Repaint(uiView* view) {
    if (Shows(view)) {
        _ui_view_invalidate(view, nullptr);
    }
}

// Native windows of views sharing a native parent stand in the tree's pre-order.
void RestackWindow(uiView* view) {
    if (view->window == nullptr || view->parent == nullptr) {
        return;
    }
    // The top is the nearest ancestor with a native window, or the root when there is none;
    // windows below it without another window in between are the ones to be ordered against each
    // other.
    uiView* top = view->parent;
    while (top->window == nullptr && top->parent != nullptr) {
        top = top->parent;
    }
    // Ends up as the window met last before the view in the walk, the one this window has to
    // follow; it stays null when the view's window is the first.
    uiNativeWindow* last = nullptr;
    bool found = false;
    // Pre-order walk of top's subtree without descending into other native windows.
    for (uiView* at = top->first_child; at != nullptr && !found;) {
        if (at == view) {
            found = true;
            break;
        }
        if (at->window != nullptr) {
            last = at->window;
        } else if (at->first_child != nullptr) {
            at = at->first_child;
            continue;
        }
        // With no sibling left, climb until an ancestor has one; reaching top ends the walk, so it
        // never leaves the subtree.
        while (at != nullptr && at->next == nullptr) {
            at = at->parent;
            if (at == top) {
                at = nullptr;
            }
        }
        if (at != nullptr) {
            at = at->next;
        }
    }
    uiNativeWindow* window = view->window;
    _uint_window_restack(&window, 1, 1, last);
}

// Stops at the first native window on each branch, because windows deeper down are children of
// that one and move with it. The rectangle and stacking are redone after the new native parent is
// set, as both are relative to it.
void MoveWindows(uiView* view, uiNativeWindow* parent_window) {
    if (view->window != nullptr) {
        _uint_window_reparent(view->window, parent_window != nullptr ? parent_window->draw_hwnd : nullptr);
        _ui_view_sync_window_rect(view);
        RestackWindow(view);
        return;
    }
    for (uiView* child = view->first_child; child != nullptr; child = child->next) {
        MoveWindows(child, parent_window);
    }
}

// What the drawing layer's transitions need of views.
int ServiceAlive(void* view) {
    // A destroyed view that is still referenced has null defaults, so it counts as dead here
    // although its memory remains.
    return view != nullptr && static_cast<uiView*>(view)->defaults != nullptr ? 1 : 0;
}
void ServiceRef(void* view) {
    _ui_view_ref(static_cast<uiView*>(view));
}
void ServiceUnref(void* view) {
    _ui_view_unref(static_cast<uiView*>(view));
}
void ServiceInvalidate(void* view) {
    _ui_view_redraw(static_cast<uiView*>(view));
}
void ServiceRedrawNow(void* view) {
    auto* v = static_cast<uiView*>(view);
    _ui_view_redraw(v);
    if (uiNativeWindow* window = _ui_view_nearest_window(v); window != nullptr) {
        _uint_window_validate(window, nullptr, 1);
    }
}

// Runs on each view creation but registers only once; the table is static because its address is
// handed to the drawing layer.
void InstallServices() {
    static const ui_gfx_view_services services = {
        ServiceAlive, ServiceRef, ServiceUnref, ServiceRedrawNow, ServiceInvalidate, nullptr, nullptr};
    static bool installed = false;
    if (!installed) {
        installed = true;
        _ui_gfx_set_view_services(&services);
    }
}

// Every view record not yet freed: words handed in from outside the layer are checked against it.
std::unordered_set<const void*>& LiveViews() {
    static std::unordered_set<const void*> live;
    return live;
}

} // namespace

// Only looks the address up and never reads through it, so any word may be passed. A destroyed
// view still held by someone gives 1 until its last count goes; ServiceAlive tells those apart.
int _ui_view_is_live(const void* view) {
    return view != nullptr && LiveViews().count(view) != 0 ? 1 : 0;
}

// Returns a hidden view outside any tree, with one count that belongs to the caller, or null when
// memory runs out. A record_size above sizeof(uiView) makes room for a larger record that starts
// with a uiView; calloc leaves the extra bytes zero.
uiView* _ui_view_create(size_t record_size, const uiViewClass* view_class) {
    const size_t size = record_size < sizeof(uiView) ? sizeof(uiView) : record_size;
    void* memory = std::calloc(1, size);
    if (memory == nullptr) {
        return nullptr;
    }
    InstallServices();
    auto* view = new (memory) uiView(DefaultView());
    view->defaults = &DefaultView();
    view->ref_count = 1;
    LiveViews().insert(view);
    if (view_class != nullptr) {
        if (view_class->draw != nullptr) {
            view->draw = view_class->draw;
        }
        for (int i = 0; i < UI_VIEW_HANDLERS; ++i) {
            if (view_class->handlers[i] != nullptr) {
                view->handlers[i] = view_class->handlers[i];
            }
        }
    }
    return view;
}

uiView* _ui_view_ref(uiView* view) {
    if (view != nullptr) {
        ++view->ref_count;
    }
    return view;
}

// The record came from calloc with placement new, so it is ended by an explicit destructor call
// and free, not delete. It leaves the live set first, so the address stops counting as a view
// before it can be reused.
void _ui_view_unref(uiView* view) {
    if (view != nullptr && --view->ref_count == 0) {
        LiveViews().erase(view);
        view->~uiView();
        std::free(view);
    }
}

// The new view is referenced before the old one is released; in the other order, assigning a
// variable its own view with a count of 1 would free it.
uiView* _ui_view_assign(uiView** variable, uiView* view) {
    _ui_view_ref(view);
    _ui_view_unref(*variable);
    *variable = view;
    return view;
}

// Gives up the count held by the variable and sets it to null. If others hold counts, the record
// stays as an inert shell with default callbacks, no links and null defaults; a second destroy
// through another holder then skips the teardown and only drops that count.
void _ui_view_destroy(uiView** variable) {
    uiView* view = *variable;
    if (view == nullptr) {
        return;
    }
    if (view->defaults != nullptr) {
        _ui_gfx_view_destroyed(view);
        const uiView& defaults = *view->defaults;
        // The class callbacks go first, so events or draws that the steps below may cause no
        // longer reach the component's code.
        view->draw = defaults.draw;
        for (int i = 0; i < UI_VIEW_HANDLERS; ++i) {
            view->handlers[i] = defaults.handlers[i];
        }
        // The children are let go first, so that none keeps a parent that is only a shell.
        while (view->first_child != nullptr) {
            _ui_view_detach(view->first_child);
        }
        if (view->window != nullptr) {
            // Both directions of the tie are cut before the release, so the window can no longer
            // deliver events to this view.
            uiNativeWindow* window = view->window;
            window->view = nullptr;
            window->callbacks.event = window->defaults->callbacks.event;
            view->window = nullptr;
            _uint_window_release(&window);
        }
        Forget(view);
        // The order matters: the repaint needs the view still showing, the window update needs it
        // hidden but still linked to find the siblings below it, and only then is it detached.
        if (view->hidden == 0) {
            Repaint(view);
            view->hidden = 1;
            // The native windows it covered get back what it hid.
            _ui_view_update_windows(view, nullptr);
        }
        _ui_view_detach(view);
        // Resets the shell for the remaining holders; the count is saved because the copy would
        // overwrite it with the template's 0.
        if (view->ref_count > 1) {
            const uint32_t count = view->ref_count;
            *view = DefaultView();
            view->ref_count = count;
        }
        view->defaults = nullptr;
    }
    *variable = nullptr;
    _ui_view_unref(view);
}

int _ui_view_reparent(uiView* parent, uiView* view, int placement, uiView* sibling) {
    if (parent == nullptr || view == nullptr || view == sibling ||
        (sibling != nullptr && sibling->parent != parent)) {
        return 0;
    }
    // Linking a view below itself would close a loop in the parent chain, and the upward walks
    // used throughout would never end.
    if (Inside(parent, view)) {
        return -1;
    }
    const bool same_parent = view->parent == parent;
    // Already in the requested place. With a null sibling this also covers being first for
    // placement 1 and last for any other placement.
    if (same_parent && (placement == 1 ? view->prev == sibling : view->next == sibling)) {
        return 0;
    }
    uiView* old_prev = view->prev;
    uiView* old_next = view->next;
    bool move_windows = false;
    uiNativeWindow* new_native = _ui_view_nearest_window(parent);
    if (!same_parent) {
        // Native windows need a new native parent only when the nearest window above changes; a
        // move between two parents drawing into the same window needs restacking at most.
        move_windows = view->parent == nullptr || _ui_view_nearest_window(view->parent) != new_native;
    }
    if (view->parent != nullptr) {
        Unlink(view);
    }
    // Linking takes no count on either view, so whoever holds the view must keep it alive while it
    // is in the tree.
    view->parent = parent;
    if (placement == 1) {
        view->prev = sibling;
        view->next = sibling != nullptr ? sibling->next : parent->first_child;
    } else {
        view->next = sibling;
        view->prev = sibling != nullptr ? sibling->prev : parent->last_child;
    }
    (view->prev != nullptr ? view->prev->next : parent->first_child) = view;
    (view->next != nullptr ? view->next->prev : parent->last_child) = view;
    if (move_windows) {
        MoveWindows(view, new_native);
    } else if (view->window != nullptr) {
        RestackWindow(view);
    }
    _ui_view_update_windows(view, nullptr);
    if (same_parent) {
        // A restacked view needs repainting only if it overlaps a sibling. In A B C D E with D
        // moved above B, the first loop tests B and C and stops at E, D's old lower neighbour. The
        // second does not meet old_prev, which is C, and tests A too, which can at most add a
        // repaint.
        bool overlapped = false;
        for (uiView* at = view->next; at != nullptr && at != old_next && !overlapped; at = at->next) {
            overlapped = Overlap(at, view);
        }
        for (uiView* at = view->prev; at != nullptr && at != old_prev && !overlapped; at = at->prev) {
            overlapped = Overlap(at, view);
        }
        if (overlapped) {
            Repaint(view);
        }
    }
    return 0;
}

// Releases the layer-wide references to the view but not the caller's count. It neither repaints
// nor updates windows, so callers that need this do it while the view is still linked, as
// _ui_view_destroy does.
void _ui_view_detach(uiView* view) {
    if (view == nullptr || view->parent == nullptr) {
        return;
    }
    Unlink(view);
    Forget(view);
}

void _ui_view_set_geometry(uiView* view, const uiRect* rect, int repaint_new, int repaint_old) {
    if (rect->x == view->x && rect->y == view->y && rect->width == view->width &&
        rect->height == view->height) {
        return;
    }
    const bool only_moved = rect->width == view->width && rect->height == view->height;
    // The old area has to be invalidated before the fields change, as the view's own rectangle is
    // what gets invalidated.
    if (repaint_old != 0 && view->window == nullptr && Shows(view)) {
        _ui_view_invalidate(view, nullptr);
    }
    const uiRect old{view->x, view->y, view->width, view->height};
    view->x = rect->x;
    view->y = rect->y;
    view->width = rect->width;
    view->height = rect->height;
    _ui_view_sync_window_rect(view);
    _ui_view_update_windows(view, &old);
    // A view with its own native window that moved without changing size asks for no repaint; the
    // window itself is moved by the sync above.
    if (repaint_new != 0 && !(view->window != nullptr && only_moved)) {
        Repaint(view);
    }
}

void _ui_view_move(uiView* view, int x, int y, int repaint_new, int repaint_old) {
    if (x == view->x && y == view->y) {
        return;
    }
    const uiRect rect{x, y, view->width, view->height};
    _ui_view_set_geometry(view, &rect, view->window != nullptr ? 0 : repaint_new, repaint_old);
}

void _ui_view_resize(uiView* view, int width, int height, int repaint_new, int repaint_old) {
    const uiRect rect{view->x, view->y, width, height};
    _ui_view_set_geometry(view, &rect, repaint_new, repaint_old);
}

// The argument is the hidden state: nonzero hides, 0 shows. Repaint ignores a view that does not
// show, so it must run before hiding but after showing.
void _ui_view_show(uiView* view, int hidden) {
    const uint32_t hide = Flag(hidden);
    if (hide == view->hidden) {
        return;
    }
    if (hide != 0) {
        Repaint(view);
        view->hidden = 1;
    } else {
        view->hidden = 0;
        Repaint(view);
    }
    // Hiding acts on the view's own window at once; showing it again is left to
    // _ui_view_update_windows, which first works out its shape.
    if (view->window != nullptr && view->parent != nullptr && hide != 0) {
        uiNativeWindow* window = view->window;
        _uint_window_show_many(&window, 1, 1, 0);
    }
    _ui_view_update_windows(view, nullptr);
}

void _ui_view_set_opacity(uiView* view, int opacity) {
    const int value = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;
    if (value == view->opacity) {
        return;
    }
    // Visible regions treat opacity 0 like the hidden flag, so going to or from 0 decides whether
    // native windows in the subtree show. The value is clamped first: a call with 300 on a view at
    // 255 changes nothing.
    const bool crossed_zero = (view->opacity == 0) != (value == 0);
    view->opacity = value;
    Repaint(view);
    if (crossed_zero) {
        _ui_view_update_windows(view, nullptr);
    }
}

void _ui_view_set_opaque(uiView* view, int on) {
    if (Flag(on) == view->opaque) {
        return;
    }
    view->opaque = Flag(on);
    // Below full opacity the view never counts as covering what lies under it, whatever this flag
    // says, so the change needs no repaint.
    if (view->opacity == 255) {
        Repaint(view);
    }
}

void _ui_view_set_foreign(uiView* view, int on) {
    if (Flag(on) != view->foreign) {
        view->foreign = Flag(on);
        _ui_view_update_windows(view, nullptr);
    }
}

void _ui_view_set_mouse_transparent(uiView* view, int on) {
    view->mouse_transparent = Flag(on);
}

void _ui_view_set_pass_through(uiView* view, int on) {
    view->pass_through = Flag(on);
}

void _ui_view_set_chorded_press(uiView* view, int on) {
    view->chorded = Flag(on);
}

void _ui_view_set_text_input(uiView* view, int on) {
    if (Flag(on) == view->text_input) {
        return;
    }
    view->text_input = Flag(on);
    if (view == focus_view) {
        _ui_view_update_ime(view);
    }
}

// Turns a point in source space into target space, going up to the root and down again. A root's
// own position is left out, and a null view stands for root space. Point (1,2) in a view at
// (10,5), whose parent is at (100,50) in the root, becomes (111,57) in the root.
void _ui_view_translate_coords(uiView* target, uiView* source, int* x, int* y) {
    if (target == source) {
        return;
    }
    for (const uiView* at = source; at != nullptr && at->parent != nullptr; at = at->parent) {
        *x += at->x;
        *y += at->y;
    }
    for (const uiView* at = target; at != nullptr && at->parent != nullptr; at = at->parent) {
        *x -= at->x;
        *y -= at->y;
    }
    if (target != nullptr && source != nullptr) {
        uiNativeWindow* to = _ui_view_root_window(target);
        uiNativeWindow* from = _ui_view_root_window(source);
        // Separate trees share no root space, so the point also passes between the two root
        // windows; when either is missing it stays unmapped.
        if (_ui_view_root(target) != _ui_view_root(source) && to != nullptr && from != nullptr) {
            _uint_window_map_coords(to, from, x, y);
        }
    }
}

// Finds the deepest view under a point given in the root's space, going through siblings from the
// top down. A normal view that contains the point becomes the result and shuts out the siblings
// below it. A pass-through view is never the result itself: its children are tried, then the
// search goes on behind it.
uiView* _ui_view_at_point(uiView* root, int x, int y) {
    if (root == nullptr) {
        return nullptr;
    }
    auto considered = [](const uiView* v, int px, int py) {
        return v->mouse_transparent == 0 && v->hidden == 0 && v->opacity > 0 && px >= v->x &&
               px < v->x + v->width && py >= v->y && py < v->y + v->height;
    };
    // Throughout the walk the point is kept in the space of the current view's parent, where its x
    // and y are measured; hence the root's position is added here and taken off again on the way
    // down.
    int px = x + root->x;
    int py = y + root->y;
    uiView* result = nullptr;
    uiView* at = root;
    while (at != nullptr) {
        if (considered(at, px, py) && !(at->pass_through != 0 && at->first_child == nullptr)) {
            if (at->pass_through == 0) {
                result = at;
            }
            if (at->first_child == nullptr) {
                return result;
            }
            px -= at->x;
            py -= at->y;
            at = at->first_child;
            continue;
        }
        // The next sibling, or up through pass-through parents.
        while (at != nullptr && at != root && at->next == nullptr) {
            at = at->parent;
            px += at->x;
            py += at->y;
            // Back at a normal parent whose children are used up, the result is already that
            // parent or something found since, so the search ends.
            if (at->pass_through == 0 || at == root) {
                return result;
            }
        }
        if (at == nullptr || at == root) {
            return result;
        }
        at = at->next;
    }
    return result;
}

uiView* _ui_view_root(uiView* view) {
    while (view != nullptr && view->parent != nullptr) {
        view = view->parent;
    }
    return view;
}

uiNativeWindow* _ui_view_root_window(uiView* view) {
    uiView* root = _ui_view_root(view);
    return root != nullptr ? root->window : nullptr;
}

bool _ui_view_screen_rect(uiView* view, int* x, int* y, int* width, int* height) {
    uiNativeWindow* window = view != nullptr ? _ui_view_root_window(view) : nullptr;
    if (window == nullptr) {
        return false;
    }
    int vx = 0;
    int vy = 0;
    _ui_view_translate_coords(_ui_view_root(view), view, &vx, &vy);
    *x = window->x + vx;
    *y = window->y + vy;
    *width = view->width;
    *height = view->height;
    return true;
}

uiNativeWindow* _ui_view_nearest_window(uiView* view) {
    for (; view != nullptr; view = view->parent) {
        if (view->window != nullptr) {
            return view->window;
        }
    }
    return nullptr;
}

// Brings both views to the same depth, then climbs in step. A view counts as its own ancestor;
// views of different trees, or a null argument, meet at null.
uiView* _ui_view_common_ancestor(uiView* a, uiView* b) {
    auto depth = [](const uiView* v) {
        int d = 0;
        for (; v != nullptr; v = v->parent) {
            ++d;
        }
        return d;
    };
    int da = depth(a);
    int db = depth(b);
    for (; da > db; --da) {
        a = a->parent;
    }
    for (; db > da; --db) {
        b = b->parent;
    }
    while (a != b) {
        a = a != nullptr ? a->parent : nullptr;
        b = b != nullptr ? b->parent : nullptr;
    }
    return a;
}

void _ui_view_add_window(uiView* view) {
    if (view->window != nullptr) {
        return;
    }
    uiNativeWindow* found = nullptr;
    for (uiView* at = view; at != nullptr; at = at->parent) {
        if (at->window != nullptr) {
            found = at->window;
            break;
        }
    }
    // The new window is created as a child of an ancestor's drawing window, so one with a handle
    // must exist above the view.
    if (found == nullptr || found->draw_hwnd == nullptr) {
        dbg_err_crash("_ui_view_add_window", "Error %p %p", static_cast<void*>(found),
                      static_cast<void*>(nullptr));
        return;
    }
    uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, found->draw_hwnd);
    _ui_view_set_native_window(view, window);
    RestackWindow(view);
    if (view->hidden == 0) {
        _uint_window_show_many(&window, 1, 0, 1);
        // Views already over it cut its shape again.
        _ui_view_update_windows(view, nullptr);
    }
}

// Ties the two together both ways, through the window's view pointer and its event callback. A
// window replaced here is only untied and gets its default callback back; it is not released. Null
// just unties.
void _ui_view_set_native_window(uiView* view, uiNativeWindow* window) {
    if (view->window == window) {
        return;
    }
    if (view->window != nullptr) {
        view->window->view = nullptr;
        view->window->callbacks.event = view->window->defaults->callbacks.event;
    }
    view->window = window;
    if (window != nullptr) {
        window->view = view;
        window->callbacks.event = _ui_view_window_event;
        _ui_view_sync_window_rect(view);
        _ui_view_update_windows(view, nullptr);
    }
}

// A child window is placed relative to the nearest native window above, so the positions of
// windowless views in between are added up. A view at (5,5) in a windowless parent at (20,0) gives
// (25,5). A root's window is left alone, since its position does not come from the view.
void _ui_view_sync_window_rect(uiView* view) {
    if (view->window == nullptr || view->parent == nullptr) {
        return;
    }
    int dx = view->x;
    int dy = view->y;
    for (const uiView* at = view->parent; at != nullptr && at->window == nullptr; at = at->parent) {
        dx += at->x;
        dy += at->y;
    }
    const uiRect rect{dx, dy, view->width, view->height};
    _uint_window_set_rect(view->window, &rect);
}

void _ui_view_redraw(uiView* view) {
    if (view != nullptr && Shows(view)) {
        _ui_view_invalidate(view, nullptr);
    }
}

uiView* _ui_view_get_focus() {
    return focus_view;
}
uiView* _ui_view_get_text_input() {
    return text_input_view;
}
uiView* _ui_view_get_touch() {
    return touch_view;
}
void _ui_view_set_text_input_view(uiView* view) {
    _ui_view_assign(&text_input_view, view);
}
void _ui_view_set_touch_view(uiView* view) {
    _ui_view_assign(&touch_view, view);
}
uiView* _ui_view_get_grab() {
    return grab_view;
}
uiView* _ui_view_get_hover() {
    return hover_view;
}
uiView* _ui_view_get_pressed() {
    return pressed_view;
}
void _ui_view_set_hover(uiView* view) {
    _ui_view_assign(&hover_view, view);
}
void _ui_view_set_grab_view(uiView* view) {
    _ui_view_assign(&grab_view, view);
}
// Sets the view and its button mask together. The current button is separate and stays as it was,
// even when the view is null; only Forget and _ui_view_set_current_button change it.
void _ui_view_set_pressed(uiView* view, uint32_t buttons) {
    _ui_view_assign(&pressed_view, view);
    pressed_buttons = buttons;
}
uint32_t _ui_view_current_button() {
    return current_button;
}
void _ui_view_set_current_button(uint32_t button) {
    current_button = button;
}
void _ui_view_set_focus_view(uiView* view) {
    _ui_view_assign(&focus_view, view);
}
uint32_t _ui_view_pressed_buttons() {
    return pressed_buttons;
}

namespace {

bool Hidden(const uiView* v) {
    return v->hidden != 0 || v->opacity <= 0;
}

// The offset of the view in the space of the ancestor (the sum of the positions in between).
void OffsetIn(const uiView* view, const uiView* ancestor, int* dx, int* dy) {
    *dx = *dy = 0;
    for (const uiView* at = view; at != nullptr && at != ancestor; at = at->parent) {
        *dx += at->x;
        *dy += at->y;
    }
}

} // namespace

// Works on a copy, so the caller keeps its region and must also take charge of the returned one.
// The owner is written only on success, and each exit after the copy that returns null destroys
// it.
win::Hrgn _ui_view_visible_region(uiView* view, win::Hrgn region, int clip_children, int clip_siblings,
                                  uiView** owner) {
    if (view == nullptr || region == nullptr || Hidden(view)) {
        return nullptr;
    }
    uiRect box{};
    _ui_gfx_get_region_box(region, &box);
    if (box.width <= 0 || box.height <= 0) {
        return nullptr;
    }
    win::Hrgn r = _ui_gfx_create_region_copy(region);
    const uiRect own{0, 0, view->width, view->height};
    _ui_gfx_combine_region_rect(&r, &own, 2);
    int dx = 0;
    int dy = 0;
    // dx and dy hold the ancestor's origin in view space. For a view at x 30 in a parent 100 wide,
    // the clip runs from -30 to 70, so a view 100 wide loses its last 30 columns.
    for (const uiView* at = view; at->parent != nullptr; at = at->parent) {
        const uiView* up = at->parent;
        dx -= at->x;
        dy -= at->y;
        if (Hidden(up)) {
            _ui_gfx_destroy_region(&r);
            return nullptr;
        }
        const uiRect clip{dx, dy, up->width, up->height};
        _ui_gfx_combine_region_rect(&r, &clip, 2);
    }
    if (clip_children != 0) {
        for (const uiView* child = view->first_child; child != nullptr; child = child->next) {
            // Every child that is not hidden is cut out, whatever its opacity, unlike the siblings
            // below, which must be fully opaque to count.
            if (child->hidden == 0) {
                const uiRect c{child->x, child->y, child->width, child->height};
                _ui_gfx_combine_region_rect(&r, &c, 1);
            }
        }
    }
    if (clip_siblings != 0) {
        int ux = 0;
        int uy = 0;
        // What covers the view may be stacked above it or above any of its ancestors, so each
        // level is searched. ux and uy are the origin of the current level's view in view space;
        // taking off its position gives the parent's origin, from which the covering sibling is
        // measured.
        for (const uiView* at = view; at->parent != nullptr; at = at->parent) {
            for (const uiView* above = at->prev; above != nullptr; above = above->prev) {
                if (above->hidden != 0 || above->opaque == 0 || above->opacity != 255) {
                    continue;
                }
                // Between a foreign view's window and another native window the overlap is left to
                // the native stacking order, so no hole is cut.
                if (above->window != nullptr && view->window != nullptr && view->foreign != 0) {
                    continue;
                }
                const uiRect s{ux - at->x + above->x, uy - at->y + above->y, above->width, above->height};
                _ui_gfx_combine_region_rect(&r, &s, 1);
            }
            ux -= at->x;
            uy -= at->y;
        }
    }
    _ui_gfx_get_region_box(r, &box);
    if (box.width <= 0 || box.height <= 0) {
        _ui_gfx_destroy_region(&r);
        return nullptr;
    }
    uiView* found = view;
    // A foreign window serves only its own view. A windowless view inside it therefore draws into
    // the next window further up that is not foreign.
    while (found != nullptr && !(found->window != nullptr && (found == view || found->foreign == 0))) {
        found = found->parent;
    }
    if (found == nullptr) {
        _ui_gfx_destroy_region(&r);
        return nullptr;
    }
    int ox = 0;
    int oy = 0;
    OffsetIn(view, found, &ox, &oy);
    _ui_gfx_offset_region(r, ox, oy);
    if (owner != nullptr) {
        *owner = found;
    }
    return r;
}

namespace {

// Cuts the view's native window to what no toolkit-drawn view covers; hides it when nothing shows.
void UpdateWindow(uiView* with_window, const uiView* changed, const uiRect* old) {
    // A root's window is never cut, as no view lies above it in its tree.
    if (with_window->parent == nullptr) {
        return;
    }
    if (changed != with_window) {
        // Only a change that overlaps the window concerns it.
        auto meets = [&](const uiRect& r) {
            int x = r.x;
            int y = r.y;
            _ui_view_translate_coords(with_window, changed->parent, &x, &y);
            return x < with_window->width && 0 < x + r.width && y < with_window->height && 0 < y + r.height;
        };
        // The old rectangle counts as well: a view that moved off the window no longer meets it,
        // yet has uncovered a part that must come back.
        const uiRect now{changed->x, changed->y, changed->width, changed->height};
        if (!meets(now) && (old == nullptr || !meets(*old))) {
            return;
        }
    }
    uiNativeWindow* window = with_window->window;
    const uiRect whole{0, 0, with_window->width, with_window->height};
    win::Hrgn full = _ui_gfx_create_rect_region(&whole);
    // A foreign window is also cut where its children lie, because windowless ones draw into a
    // window further up and would otherwise be covered by it.
    win::Hrgn visible = _ui_view_visible_region(with_window, full, int(with_window->foreign), 1, nullptr);
    _ui_gfx_destroy_region(&full);
    // The window is hidden before a null region is passed on, and shown only once its position and
    // new shape are set.
    if (visible == nullptr) {
        _uint_window_show_many(&window, 1, 1, 0);
    }
    _ui_view_sync_window_rect(with_window);
    _uint_window_set_region(window, visible);
    if (visible != nullptr && with_window->hidden == 0) {
        _uint_window_show_many(&window, 1, 0, 1);
    }
}

void UpdateSubtree(uiView* view, const uiView* changed, const uiRect* old) {
    if (view->window != nullptr) {
        UpdateWindow(view, changed, old);
    }
    for (uiView* child = view->first_child; child != nullptr; child = child->next) {
        UpdateSubtree(child, changed, old);
    }
}

} // namespace

void _ui_view_update_windows(uiView* view, const uiRect* old) {
    if (view == nullptr) {
        return;
    }
    // Stacking affects what lies beneath, so the walk covers the view and the siblings below it,
    // with their subtrees; those above it are not covered by it.
    for (uiView* at = view; at != nullptr; at = at->next) {
        UpdateSubtree(at, at, at == view ? old : nullptr);
    }
    // A windowless child leaves a hole in its foreign parent's window, and the loop above does not
    // reach the parent, so its shape is redone here, with the old rectangle so that a hole left
    // behind closes.
    if (view->window == nullptr && view->parent != nullptr && view->parent->window != nullptr &&
        view->parent->foreign != 0) {
        UpdateWindow(view->parent, view, old);
    }
    // A move or restack in the same tree may have shifted the text-input view, so its caret
    // position is sent again.
    if (text_input_view != nullptr && _ui_view_root(text_input_view) == _ui_view_root(view)) {
        _ui_view_update_caret(text_input_view);
    }
}
