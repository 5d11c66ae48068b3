// The native level of the Tree: its window record, the main view with the node area, the attribute
// window and their header views, the rows of operations both tables hold at level 4, and the pane
// geometry and scroll bars the graph asks the Tree to place.
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/native/paint.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_draw.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"
#include "ui/trees/tree_slots.h"

#include <algorithm>
#include <utility>

namespace {

using namespace uiattr;

// The kind says which pane a view is. The drawing and header calls want an area index instead, 0
// for the tree side and 1 for the attribute side, so the handlers translate: kAttr and kAttrHeader
// give 1, the others 0.
enum PaneKind { kMain = 0, kNodes = 1, kAttr = 2, kNodeHeader = 3, kAttrHeader = 4 };

// A view with the Tree's record attached. The panes of one Tree share a single record, which
// GraphDestroy frees. The handlers cast uiView to PaneView without a check, which holds because
// NewPane makes every view they are registered on.
struct PaneView : uiView {
    TreeWindow* record;
    int kind;
    bool resize_cursor = false; // a header shows the column resize cursor
};

// Finds the record through the first class part, the main view. The parts exist only between
// GraphCreate and GraphDestroy, so null means that the Tree has no window now, and callers treat
// it as nothing to do or as a failure.
TreeWindow* RecordOf(DBHandle tree) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(tree, k_ClassParts, &parts) < 0 || parts == nullptr || parts[0] == nullptr) {
        return nullptr;
    }
    return static_cast<PaneView*>(parts[0])->record;
}

TreeWindow* RecordOfGraph(uiGraphTop* g) {
    return RecordOf(graph_component(g));
}

// The node area and the attribute window show the Tree's Cursor while it is Sensitive, else none.
void ApplyPaneCursors(TreeWindow* w) {
    const bool sensitive = _ui_attr_retrieve_int(w->component, kSensitive) != 0;
    const auto* own = sensitive ? static_cast<const char*>(_ui_attr_retrieve_ptr(w->component, kCursor)) : nullptr;
    // The attribute pane is made later than the node pane, so the call from GraphCreate sets one
    // cursor and the call from CreateAttr sets both. An empty cursor name counts as none.
    for (uiView* pane : {w->nodes, w->attr}) {
        if (pane != nullptr) {
            _ui_view_set_cursor(pane, own != nullptr && *own != '\0' ? own : nullptr);
        }
    }
}

// The draw callback of all panes, which tells them apart by their kind. The area starts at 0,0
// because each pane draws in its own coordinates.
void PaintPane(uiView* base, uiGC* gc) {
    auto* view = static_cast<PaneView*>(base);
    TreeWindow* w = view->record;
    if (w == nullptr || w->data == nullptr) {
        return;
    }
    const uiRect area{0, 0, view->width, view->height};
    switch (view->kind) {
    case kMain: {
        // Double-buffered: the frame, the background and the corner land at once.
        uiGC offscreen{};
        // An empty pane asks for no buffer. The copy and the destroy run only when the buffer was
        // created, so there is never a half-made one to release.
        if (area.width > 0 && area.height > 0 && _ui_gfx_create_offscreen_gc(gc, area.width, area.height, &offscreen) == 0) {
            tree_draw_frame(w->component, &area, &area, &area, &offscreen, 1, 1);
            _ui_gfx_copy_area(gc, 0, 0, area.width, area.height, &offscreen, 0, 0, 0);
            _ui_gfx_destroy_offscreen_gc(&offscreen);
        }
        break;
    }
    case kNodes:
    case kAttr:
        tree_repaint_area(w, view->kind == kAttr ? 1 : 0, gc, &area);
        break;
    default:
        // The resize line goes on after the header, which would otherwise paint over it.
        tree_paint_header_window(w, view->kind == kAttrHeader ? 1 : 0, gc, &area);
        tree_paint_resize_line(w, view->kind == kAttrHeader ? 1 : 0, gc);
        break;
    }
}

// ---- Pointer input of the node area, handed over in the graph's coordinates.

uiGraphTop* GraphOf(uiView* view) {
    TreeWindow* w = static_cast<PaneView*>(view)->record;
    return w != nullptr ? w->graph : nullptr;
}

// Packs modifiers and button into the flags the graph's pointer calls take. A key word of
// 0x05000000 gives 5, and with the right button 0x15. Bit 0x8 is left free for PanePress, which
// sets it for the attribute window.
int PointerFlags(const uiEvent* event, bool right) {
    // The modifier keys (Shift, Ctrl, Alt) sit in the key word's top byte.
    return int((event->key >> 24) & 0x7) | (right ? 0x10 : 0);
}

// Events come in the coordinates of the nearest native window.
void ToGraph(uiView* view, const uiGraphTop* g, const uiEvent* event, int* x, int* y) {
    *x = event->x;
    *y = event->y;
    // First from the window to the pane, then from the pane to the graph. With the pane 100 to the
    // right in its window and the graph scrolled by 50, an event at x 130 becomes 30 and then 80.
    if (const uiNativeWindow* window = _ui_view_nearest_window(view); window != nullptr) {
        _ui_view_translate_coords(view, window->view, x, y);
    }
    *x += g->x_offset;
    *y += g->y_offset;
}

// The attribute window: x stays the window's (the columns scroll on their own), y is the rows'.
void ToAttr(uiView* view, const uiGraphTop* g, const uiEvent* event, int* x, int* y) {
    // Only the horizontal offset of the tree side is taken back out: an event 30 into the pane
    // becomes 80 with an x_offset of 50, and 30 again here. The vertical offset stays, as the rows
    // of both panes scroll together.
    ToGraph(view, g, event, x, y);
    *x -= g->x_offset;
}


// The last left press of any pane, for the double click: one for the process.
struct ClickMemory {
    // The view is only compared, never followed. Null matches no pane, so a default ClickMemory
    // means that no first click is pending.
    uiView* view = nullptr;
    uint32_t time = 0;
    int x = 0, y = 0;
};
ClickMemory click_memory;
// The last press of a header, for a double click on a border.
ClickMemory header_click;

// A second left press on the same pane within the double-click time and distance activates.
bool DoubleClicked(uiView* view, const uiEvent* event, bool right) {
    if (right) {
        // A right press between two left ones breaks the pair, so the next left press is a first
        // click again.
        click_memory = ClickMemory{};
        return false;
    }
    if (click_memory.view == view &&
        _ui_is_double_click(click_memory.time, click_memory.x, click_memory.y, event->time, event->x, event->y) != 0) {
        // Forgetting the pair keeps a third quick press from pairing with the second: of four fast
        // presses the second and the fourth activate.
        click_memory = ClickMemory{};
        return true;
    }
    // A press that is too late, too far off or in another pane becomes the new first click.
    click_memory = ClickMemory{view, event->time, event->x, event->y};
    return false;
}

// A press in the node area or the attribute window. The steps are the activation test, the focus,
// the grab, the press itself and then the right-button action. The coordinates are fixed before
// any of them, so a scroll caused by the press does not shift the point.
int PanePress(uiView* view, uiEvent* event, bool attr) {
    uiGraphTop* g = GraphOf(view);
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    if (data == nullptr) {
        return 0;
    }
    const bool right = event->type == UI_EVENT_BUTTON3_PRESS;
    const int flags = PointerFlags(event, right) | (attr ? 0x8 : 0);
    int x = 0, y = 0;
    if (attr) {
        ToAttr(view, g, event, &x, &y);
    } else {
        ToGraph(view, g, event, &x, &y);
    }
    // The second click only activates. It returns before the grab is taken, so the release that
    // follows is ignored by NodesRelease.
    if (DoubleClicked(view, event, right)) {
        _ui_graph_process_activate_action(g, nullptr, nullptr, x, y, flags);
        return 1;
    }
    if (_ui_attr_retrieve_int(data->component, kSensitive) != 0) {
        // The cells take the keys only while they are selected one by one.
        TreeWindow* w = static_cast<PaneView*>(view)->record;
        const bool cells = attr && _ui_attr_retrieve_int(data->component, kSelectByCell) != 0;
        // Unless cells are selected one by one, a press in the attribute window gives the keys to
        // the node area, which then moves the row selection. An insensitive Tree leaves the focus
        // where it is.
        _ui_view_set_focus(cells || w == nullptr || w->nodes == nullptr ? view : w->nodes);
    }
    if (!right && !attr) {
        // The grab brings the drag and the release back to this pane even when the pointer leaves
        // it. It must be set before the press is handled, because the result below may give it up
        // again. The attribute window takes none and has no release handler.
        _ui_view_set_grab(view, 1);
    }
    const int result = tree_pane_press(g, x, y, flags);
    // These two results end the interaction at the press, so no drag may follow. Testing the
    // holder first leaves alone a grab that has passed to another view in the meantime.
    if ((result == 1 || result == 2048) && _ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    if (right) {
        // Sent after the press was handled, so the action sees the state the press left behind.
        tree_process_event(g, UI_RBUTTON_ARM_ACTION);
    }
    return 1;
}

int NodesPress(uiView* view, uiEvent* event) {
    return PanePress(view, event, false);
}

int NodesRelease(uiView* view, uiEvent* event) {
    uiGraphTop* g = GraphOf(view);
    // The grab marks a press that is still open. Without it, as after a double click or a press
    // that gave it up, the release has nothing to finish.
    if (g == nullptr || _ui_view_get_grab() != view) {
        return 0;
    }
    // Let go before the release is processed, so that whatever the drop action starts does not run
    // with the pointer still held here.
    _ui_view_set_grab(view, 0);
    int x = 0, y = 0;
    ToGraph(view, g, event, &x, &y);
    // Only a result of 1 is a drop; a plain click ends without the action.
    if (_ui_tree_button_release(g, x, y, PointerFlags(event, false)) == 1) {
        tree_process_event(g, UI_DROP_ACTION);
    }
    return 1;
}

int NodesMotion(uiView* view, uiEvent* event) {
    uiGraphTop* g = GraphOf(view);
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    if (g == nullptr || data == nullptr) {
        return 0;
    }
    int x = 0, y = 0;
    ToGraph(view, g, event, &x, &y);
    // One handler serves both motions: with the left button down the pointer drags, otherwise it
    // hovers.
    if (event->type == UI_EVENT_BUTTON1_MOTION) {
        return _ui_tree_drag_motion(g, x, y, PointerFlags(event, false));
    }
    return _ui_tree_hover(data, x, y, PointerFlags(event, false));
}

int NodesLeave(uiView* view, uiEvent*) {
    uiGraphTop* g = GraphOf(view);
    if (TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr; data != nullptr) {
        // The pointer state of the Tree is settled first, so the exit action is sent after the
        // hover has ended.
        _ui_tree_pointer_leave(data);
        tree_process_event(g, UI_EXIT_ACTION);
    }
    return 0;
}


int AttrPress(uiView* view, uiEvent* event) {
    return PanePress(view, event, true);
}

int AttrPointer(uiView* view, uiEvent* event) {
    uiGraphTop* g = GraphOf(view);
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    if (data == nullptr) {
        return 0;
    }
    int x = 0, y = 0;
    ToAttr(view, g, event, &x, &y);
    // Motion passes 0 as the kind, so the window's pointer handler can tell it from entering and
    // leaving.
    const int kind = event->type == UI_EVENT_ENTER ? UI_ENTER_ACTION : event->type == UI_EVENT_LEAVE ? UI_EXIT_ACTION : 0;
    _ui_tree_attr_window_pointer(data, kind, x, y, PointerFlags(event, false));
    return 0;
}

constexpr char kResizeCursor[] = "UI vert header cursor image";

// Over a draggable column border of a header the pointer shows the resize cursor; anywhere else, and
// for any other event, the panes get the Tree's own cursor back.
// The pointer's x in a header, from the header's left.
int HeaderX(uiView* view, const uiEvent* event) {
    int x = event->x, y = event->y;
    if (const uiNativeWindow* window = _ui_view_nearest_window(view); window != nullptr) {
        _ui_view_translate_coords(view, window->view, &x, &y);
    }
    return x;
}

TreeData* HeaderData(uiView* view) {
    TreeWindow* w = static_cast<PaneView*>(view)->record;
    return w != nullptr && w->graph != nullptr ? tree_data_of_graph(w->graph) : nullptr;
}

// Does two jobs for motion and leave events: it keeps the hot header up to date and switches the
// resize cursor. It answers 1 only over a draggable border.
int tree_header_cursor(uiView* view, uiEvent* event) {
    auto* pane = static_cast<PaneView*>(view);
    TreeWindow* w = pane->record;
    TreeData* data = HeaderData(view);
    // While any view holds the grab the hot header is left alone, so a drag across the headers
    // does not light up others. A leave event passes kNoHeaderX in place of a position.
    if (data != nullptr && _ui_view_get_grab() == nullptr) {
        // The header under the pointer is hot; leaving the header row leaves none.
        tree_header_event(data, kTreeHeaderOver, event->type == UI_EVENT_MOTION ? HeaderX(view, event) : kNoHeaderX,
                          pane->kind == kAttrHeader ? 1 : 0, 0);
    }
    // A drag of another pane must not change this header's cursor, while this header's own drag
    // may. Without an attribute window shown there is no border to drag.
    if (data == nullptr || (_ui_view_get_grab() != nullptr && _ui_view_get_grab() != view) ||
        !tree_attr_window_shown(data)) {
        return 0;
    }
    if (event->type == UI_EVENT_MOTION) {
        const int x = HeaderX(view, event);
        int resizable = 0;
        tree_column_border_at_x(w->component, x, pane->kind == kAttrHeader ? 1 : 0, &resizable);
        if (resizable != 0) {
            // The flag limits the cursor calls to the moment the pointer comes onto a border;
            // further motion along it changes nothing.
            if (!pane->resize_cursor) {
                pane->resize_cursor = true;
                _ui_view_set_cursor(view, kResizeCursor);
                _ui_view_update_cursor(view);
            }
            return 1;
        }
    }
    if (pane->resize_cursor) {
        pane->resize_cursor = false;
        // ApplyPaneCursors reaches only the node area and the attribute window, so the header's
        // own cursor has to be cleared here by hand.
        _ui_view_set_cursor(view, nullptr);
        ApplyPaneCursors(w);
        _ui_view_update_cursor(view);
    }
    return 0;
}

// Presses, drags and releases in a header: clicks select columns or post a column's menu, a drag from
// a border resizes the column (or moves the sash).
int HeaderButton(uiView* view, uiEvent* event) {
    TreeData* data = HeaderData(view);
    if (data == nullptr || _ui_attr_retrieve_int(data->component, kSensitive) == 0) {
        return 0;
    }
    // Selects the side for the calls below: 0 for the tree column's header, 1 for the attribute
    // columns.
    const int attr = static_cast<PaneView*>(view)->kind == kAttrHeader ? 1 : 0;
    const int x = HeaderX(view, event);
    // The modifiers stay in the top byte here, unlike in PointerFlags: 0x05000000 is passed on as
    // it is, not as 5.
    const int modifiers = int(event->key & 0x0F000000u);
    switch (event->type) {
    case UI_EVENT_BUTTON1_PRESS: {
        // A double click on a border fits the column to its title (the tree column's resets the sash).
        int resizable = 0;
        // The call answers two things: the border's column as its result, and through the last
        // argument whether that border may be dragged.
        const int border = tree_column_border_at_x(data->component, x, attr, &resizable);
        const bool twice = header_click.view == view &&
                           _ui_is_double_click(header_click.time, header_click.x, header_click.y, event->time,
                                               event->x, event->y) != 0;
        // As in DoubleClicked, a completed pair is forgotten, so a third quick press counts as a
        // first one.
        header_click = twice ? ClickMemory{} : ClickMemory{view, event->time, event->x, event->y};
        // Both conditions are needed: a double click away from a draggable border goes on as an
        // ordinary press. On the tree side the column passed is -1, whatever border was hit.
        if (resizable != 0 && twice) {
            tree_reset_column_width(data->component, attr != 0 ? border : -1);
            return 1;
        }
        // Holds the pointer, so that a column can be resized past the edge of the header and its
        // release still arrives here.
        _ui_view_set_grab(view, 1);
        return tree_header_event(data, kTreeHeaderPress, x, attr, modifiers);
    }
    case UI_EVENT_BUTTON1_MOTION:
        return tree_header_event(data, kTreeHeaderResizeMotion, x, attr, modifiers);
    default:
        // The button release is the only other type registered for this handler. The grab goes
        // first, so a menu or callback started by the release finds the pointer free.
        _ui_view_set_grab(view, 0);
        return tree_header_event(data, kTreeHeaderRelease, x, attr, modifiers);
    }
}

int NodesEnter(uiView* view, uiEvent*) {
    if (uiGraphTop* g = GraphOf(view); g != nullptr) {
        tree_process_event(g, UI_ENTER_ACTION);
    }
    return 0;
}

// Focus coming to or leaving the node area or the attribute window: the kernel's focus is told
// first, then the row is redrawn, then the Tree's action is sent.
int PaneFocus(uiView* view, uiEvent* event) {
    auto* pane = static_cast<PaneView*>(view);
    uiGraphTop* g = GraphOf(view);
    if (g == nullptr) {
        return 0;
    }
    const bool in = event->type == UI_EVENT_FOCUS_IN;
    // Copied out of the record because the record may be gone once the focus has been taken away.
    const DBHandle component = pane->record->component;
    if (in) {
        // Set only when focus comes in, so after it has left the record still names the pane that
        // had it last.
        pane->record->focused = view;
        _ui_focus_in(component);
    } else {
        _ui_focus_out(component);
        // Callbacks run by the focus change may destroy the Tree, and its panes, record and graph
        // with it. When the handle is no longer valid, nothing reached through view, pane or g may
        // be touched.
        if (!db_key_is_valid(component)) {
            return 0;
        }
    }
    tree_focus_feedback(pane->record, pane->kind == kAttr ? 1 : 0);
    tree_process_event(g, in ? UI_FOCUSIN_ACTION : UI_FOCUSOUT_ACTION);
    return 0;
}

// Serves the node area and the attribute window alike; the pane's kind tells tree_key_input which
// of them has the key.
int NodesKey(uiView* view, uiEvent* event) {
    uiGraphTop* g = GraphOf(view);
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    const uint32_t key = event->key;
    if (data == nullptr || key == 0) {
        return 0;
    }
    // Clearing the key in the event marks it as taken, since the handler returns 0 in either case.
    // The value was copied above for the calls below.
    event->key = 0;
    const int attr_window = static_cast<PaneView*>(view)->kind == kAttr ? 1 : 0;
    if (tree_key_input(data, attr_window, key, event->time) == 0) {
        // A key the Tree has no use for goes on to the general key dispatch of the component.
        _ui_dispatch_key(data->component, key);
    }
    return 0;
}

// Makes one pane of the given kind, fills in its back pointers, puts it under its parent and shows
// it. The handler table has to be complete before the view is created from it. Returns null when
// no view could be made.
PaneView* NewPane(TreeWindow* w, uiView* parent, int kind) {
    uiViewClass view_class;
    view_class.draw = PaintPane;
    if (kind == kAttr) {
        for (const auto& [type, handler] : {std::pair<uint32_t, uiViewHandler>{UI_EVENT_KEY_PRESS, NodesKey},
                                            {UI_EVENT_BUTTON1_PRESS, AttrPress},
                                            {UI_EVENT_BUTTON3_PRESS, AttrPress},
                                            {UI_EVENT_ENTER, AttrPointer},
                                            {UI_EVENT_MOTION, AttrPointer},
                                            {UI_EVENT_LEAVE, AttrPointer}}) {
            // The table starts at UI_EVENT_ENTER, so each slot is the event type less that value;
            // a type below it would index before the table.
            view_class.handlers[type - UI_EVENT_ENTER] = handler;
        }
    }
    if (kind == kNodeHeader || kind == kAttrHeader) {
        // Motion and leave share a handler, because leaving has to undo the cursor and the hot
        // header that motion set.
        view_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = tree_header_cursor;
        view_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = tree_header_cursor;
        for (const uint32_t type : {UI_EVENT_BUTTON1_PRESS, UI_EVENT_BUTTON1_MOTION, UI_EVENT_BUTTON1_RELEASE}) {
            view_class.handlers[type - UI_EVENT_ENTER] = HeaderButton;
        }
    }
    if (kind == kAttr || kind == kNodes) {
        // Only these two panes handle focus; the headers and the main view have no handler for it.
        view_class.handlers[UI_EVENT_FOCUS_IN - UI_EVENT_ENTER] = PaneFocus;
        view_class.handlers[UI_EVENT_FOCUS_OUT - UI_EVENT_ENTER] = PaneFocus;
    }
    if (kind == kNodes) {
        for (const auto& [type, handler] : {std::pair<uint32_t, uiViewHandler>{UI_EVENT_BUTTON1_PRESS, NodesPress},
                                            {UI_EVENT_BUTTON3_PRESS, NodesPress},
                                            {UI_EVENT_BUTTON1_RELEASE, NodesRelease},
                                            {UI_EVENT_BUTTON1_MOTION, NodesMotion},
                                            {UI_EVENT_MOTION, NodesMotion},
                                            {UI_EVENT_ENTER, NodesEnter},
                                            {UI_EVENT_LEAVE, NodesLeave},
                                            {UI_EVENT_KEY_PRESS, NodesKey}}) {
            view_class.handlers[type - UI_EVENT_ENTER] = handler;
        }
    }
    // The size of PaneView is passed so that the view has room for the fields after its uiView
    // part.
    auto* view = static_cast<PaneView*>(_ui_view_create(sizeof(PaneView), &view_class));
    if (view == nullptr) {
        return nullptr;
    }
    view->record = w;
    view->kind = kind;
    // The view carries the Tree's handle too, so a view can be traced to its component without the
    // record.
    view->component = w->component;
    _ui_view_reparent(parent, view, 0, nullptr);
    _ui_view_show(view, 0);
    return view;
}

// A null rectangle stands for the whole view. A null view is ignored, so callers need not check
// for panes that were never made.
void Invalidate(uiView* view, const uiRect* rect) {
    if (view != nullptr) {
        _ui_view_invalidate(view, rect);
    }
}

// Takes down the panes, then the record and the parts array, and clears the attribute, after which
// RecordOf answers null. Answers -1 when the Tree has no parts, as on a second call.
int GraphDestroy(void* component) {
    const DBHandle tree = DBHandle(uintptr_t(component));
    void** parts = nullptr;
    if (_ui_attr_retrieve(tree, k_ClassParts, &parts) < 0 || parts == nullptr) {
        return -1;
    }
    TreeWindow* w = static_cast<PaneView*>(parts[0])->record;
    // The four inner panes go before the main view, which is their parent.
    for (uiView** v : {&w->attr_header, &w->attr, &w->node_header, &w->nodes, &w->main}) {
        if (*v != nullptr) {
            // A view that still held the grab would leave the pointer bound to a destroyed pane.
            if (_ui_view_get_grab() == *v) {
                _ui_view_set_grab(*v, 0);
            }
            // A new pane may come at the same address: it has had no first click yet.
            if (click_memory.view == *v) {
                click_memory = ClickMemory{};
            }
            if (header_click.view == *v) {
                header_click = ClickMemory{};
            }
            // Takes the address of the record's own pointer, not a copy of it, so the call can
            // change the field itself.
            _ui_view_destroy(v);
        }
    }
    delete w;
    delete[] parts;
    _ui_attr_modify(tree, k_ClassParts, 0, 0);
    return 1;
}

// Makes the Tree's window: the record, the main view, the node area and its header. The attribute
// window is left to CreateAttr, which builds on the record and the parts stored here. Answers 0
// with the window set, or -1 with nothing kept.
int GraphCreate(void* parent, void* component, void** window) {
    const DBHandle tree = DBHandle(uintptr_t(component));
    auto* w = new TreeWindow;
    // The record is filled before the first pane is made, because NewPane reads the component from
    // it and shows the view at once.
    w->component = tree;
    w->data = tree_data_of(tree);
    w->graph = w->data != nullptr ? w->data->graph : nullptr;
    tree_get_colors(tree, w);
    auto* main = NewPane(w, static_cast<uiView*>(parent), kMain);
    if (main == nullptr) {
        // No pane exists yet and the parts are not stored, so the record is all there is to free.
        delete w;
        return -1;
    }
    w->main = main;
    w->nodes = NewPane(w, main, kNodes);
    w->node_header = NewPane(w, main, kNodeHeader);
    ApplyPaneCursors(w);
    // Slots 0 and 1 both hold the main view, and slot 2 waits for the attribute window. RecordOf
    // depends on slot 0, and GraphDestroy frees the array with delete[].
    void** parts = new void*[3]{main, main, nullptr};
    _ui_attr_modify(tree, k_ClassParts, intptr_t(parts), 0);
    _ui_attr_modify(tree, k_DependentData, intptr_t(w->nodes), 0);
    _ui_view_set_mouse_transparent(main, _ui_attr_retrieve_int(tree, kMouseInput) == 0);
    *window = main;
    return 0;
}

// Draws only while the node area is being painted, when painting[0] holds its graphics context.
// Outside a paint it answers 1, so the graph does not take the skipped drawing as an error.
int DrawLink(uiGraphTop* g, uiGraphLink* l, const uiGraphPoint* points, int count) {
    TreeWindow* w = RecordOfGraph(g);
    if (w == nullptr || w->painting[0] == nullptr) {
        return 1;
    }
    return _ui_tree_draw_link_points(l, w->painting[0], points, count) >= 0 ? 1 : 0;
}

int DrawNode(uiGraphTop* g, uiGraphNode* n) {
    TreeWindow* w = RecordOfGraph(g);
    if (w == nullptr || w->painting[0] == nullptr) {
        return 1;
    }
    // The 0 selects the tree side; DrawAttrRow passes 1 for the same field.
    TreeDrawContext context{w, 0};
    return _ui_tree_draw_node(&context, w->painting[0], 1, n) >= 0 ? 1 : 0;
}

// Nothing is wiped here: each segment's box is marked invalid and the next paint draws what
// belongs there.
int EraseLink(uiGraphTop* g, uiGraphLink*, const uiGraphPoint* points, int count) {
    TreeWindow* w = RecordOfGraph(g);
    if (w == nullptr) {
        return 1;
    }
    // Pairs of neighbouring points, so a count of 0 or 1 marks nothing. The added 1 keeps straight
    // lines from having an empty box: from 10,20 to 10,50 the box is 1 wide and 31 high.
    for (int i = 0; i + 1 < count; ++i) {
        const int x = std::min(points[i].x, points[i + 1].x);
        const int y = std::min(points[i].y, points[i + 1].y);
        const uiRect r{x, y, std::abs(points[i].x - points[i + 1].x) + 1, std::abs(points[i].y - points[i + 1].y) + 1};
        Invalidate(w->nodes, &r);
    }
    return 1;
}

// The node's y is in graph coordinates, so the scroll offset comes off: a node at 300 with an
// offset of 240 is marked at 60 in the pane.
int EraseNode(uiGraphTop* g, uiGraphNode* n) {
    TreeWindow* w = RecordOfGraph(g);
    if (w == nullptr) {
        return 1;
    }
    // The whole row: the lines, the strip and the cells beside the item all follow the node.
    const uiRect r{0, n->y - g->y_offset, std::max(0, g->window_width), n->height};
    Invalidate(w->nodes, &r);
    if (w->data != nullptr && _ui_tree_has_visible_columns(w->data) != 0) {
        // The same strip in the attribute window, as its rows line up with the nodes.
        const uiRect a{0, n->y - g->y_offset, std::max(0, w->data->pane_width), n->height};
        Invalidate(w->attr, &a);
    }
    return 1;
}

// Of the scroll kinds only 8 and 9 touch the node area, which is then redrawn as a whole; the
// others answer 1 and do nothing.
int Scroll(uiGraphTop* g, int kind, int) {
    TreeWindow* w = RecordOfGraph(g);
    if (w != nullptr && (kind == 8 || kind == 9)) {
        Invalidate(w->nodes, nullptr);
    }
    return 1;
}

// Filled by position, so the order must stay that of the fields of UiGraphSysdepOps.
constexpr UiGraphSysdepOps kGraphOps = {GraphDestroy, DrawLink, DrawNode, EraseLink, EraseNode, Scroll, GraphCreate};

// Adds the attribute window and its header to the window GraphCreate made; before that there is no
// record, and the answer is -1.
int CreateAttr(DBHandle tree, void*, TreeData* data) {
    TreeWindow* w = RecordOf(tree);
    if (w == nullptr) {
        return -1;
    }
    w->data = data;
    w->attr = NewPane(w, w->main, kAttr);
    w->attr_header = NewPane(w, w->main, kAttrHeader);
    // Called again because the attribute window did not exist at the first call.
    ApplyPaneCursors(w);
    void** parts = nullptr;
    _ui_attr_retrieve(tree, k_ClassParts, &parts);
    // The array is known to exist, since RecordOf has just found the record through it.
    parts[2] = w->attr;
    // Only the attribute window decides the result; a header that could not be made is passed over
    // by Invalidate and Place.
    return w->attr != nullptr ? 0 : -1;
}

// The first argument is the Tree's window record, passed as a plain pointer. Like the node
// drawing, it works only during a paint, here that of the attribute window.
int DrawAttrRow(void* record, uiTreeNode* row) {
    auto* w = static_cast<TreeWindow*>(record);
    if (w->painting[1] == nullptr) {
        return 1;
    }
    TreeDrawContext context{w, 1};
    return _ui_tree_draw_attr_row(&context, w->painting[1], 1, row);
}

int RedrawAttrRow(TreeData* data, uiTreeNode* row, int) {
    TreeWindow* w = RecordOf(data->component);
    // A row without a node has no position, so there is nothing to mark.
    if (w == nullptr || row->node == nullptr) {
        return 1;
    }
    const uiGraphTop* g = data->graph;
    const uiRect r{0, row->node->y - g->y_offset, data->pane_width, row->node->height};
    Invalidate(w->attr, &r);
    return 1;
}

// Redraws the whole attribute window for every kind. Kind 11 takes both headers along as well.
int ScrollAttr(TreeData* data, int kind, int) {
    TreeWindow* w = RecordOf(data->component);
    if (w != nullptr) {
        Invalidate(w->attr, nullptr);
        if (kind == 11) {
            Invalidate(w->attr_header, nullptr);
            Invalidate(w->node_header, nullptr);
        }
    }
    return 1;
}

int Relayout(TreeData* data) {
    return tree_relayout(data->component, 1);
}

// With no visible columns the request for the attribute window falls back to the node area. The
// attribute then records the pane really chosen: to_attr 1 without columns stores 0.
int SetFocus(TreeData* data, int to_attr) {
    TreeWindow* w = RecordOf(data->component);
    if (w == nullptr) {
        return 0;
    }
    const bool attr = to_attr != 0 && _ui_tree_has_visible_columns(data) != 0;
    _ui_view_set_focus(attr ? w->attr : w->nodes);
    _ui_attr_modify(data->component, k_TreeAttributeFocus, attr ? 1 : 0, 0);
    return 0;
}

// Acts on the lowest flag bit only. It reads the colours into the record again but marks nothing
// for redrawing.
int RefreshColours(DBHandle tree, int flags) {
    if (TreeWindow* w = RecordOf(tree); w != nullptr && (flags & 1) != 0) {
        tree_get_colors(tree, w);
    }
    return 0;
}

int RedrawHeaders(TreeData* data) {
    if (TreeWindow* w = RecordOf(data->component); w != nullptr) {
        Invalidate(w->node_header, nullptr);
        Invalidate(w->attr_header, nullptr);
    }
    return 0;
}

// Moves the pane first and then shows or hides it; for _ui_view_show 0 shows and 1 hides. A pane
// without area is hidden even when asked for, so a rectangle 0 wide and 200 high never shows.
void Place(uiView* view, const uiRect& r, bool show) {
    if (view == nullptr) {
        return;
    }
    _ui_view_set_geometry(view, &r, 1, 1);
    _ui_view_show(view, show && r.width > 0 && r.height > 0 ? 0 : 1);
}

// The rectangles come in the order node area, node header, attribute window, attribute header, as
// tree_apply_geometry fills them.
int ApplyGeometry(DBHandle tree, int, const uiRect* rects, TreeData* data) {
    TreeWindow* w = RecordOf(tree);
    if (w == nullptr) {
        return 0;
    }
    // The record may have been made before the Tree's data existed, so the data is filled in here
    // for the painting and focus code that needs it.
    if (w->data == nullptr) {
        w->data = data;
    }
    const bool header = _ui_tree_has_header(data) != 0;
    const bool columns = _ui_tree_has_visible_columns(data) != 0;
    const uiRect all{_ui_attr_retrieve_int(tree, k_X), _ui_attr_retrieve_int(tree, k_Y),
                     _ui_attr_retrieve_int(tree, k_Width), _ui_attr_retrieve_int(tree, k_Height)};
    // A Tree that is not yet placed or has no size keeps the main view's former geometry; the
    // inner panes are still placed.
    if (all.width > 0 && all.height > 0 && all.x != UI_UNPLACED) {
        _ui_view_set_geometry(w->main, &all, 1, 1);
    }
    Place(w->nodes, rects[0], true);
    Place(w->node_header, rects[1], header);
    Place(w->attr, rects[2], columns);
    // The attribute header needs both a header row and a visible column to stand over.
    Place(w->attr_header, rects[3], header && columns);
    // Comes after the panes are placed, so that a Tree becoming visible already has its new
    // layout.
    _ui_view_show(w->main, _ui_attr_retrieve_int(tree, kVisible) == 0 ? 1 : 0);
    return 0;
}

// Carries a changed attribute over to the views. Visibility, mouse input and cursor are set
// directly; any attribute without a case of its own just marks the main view for redrawing.
int Modify(DBHandle tree, int attribute) {
    TreeWindow* w = RecordOf(tree);
    if (w == nullptr) {
        return 0;
    }
    if (attribute == kVisible) {
        _ui_view_show(w->main, _ui_attr_retrieve_int(tree, kVisible) == 0 ? 1 : 0);
    } else if (attribute == kMouseInput) {
        _ui_view_set_mouse_transparent(w->main, _ui_attr_retrieve_int(tree, kMouseInput) == 0);
    } else if (attribute == kSensitive) {
        Invalidate(w->main, nullptr);
        // A sensitivity change is drawn at once instead of with the next paint. The cursors
        // follow, because an insensitive Tree shows none of its own.
        _ui_view_redraw(w->main);
        ApplyPaneCursors(w);
    } else if (attribute == kCursor) {
        ApplyPaneCursors(w);
    } else {
        Invalidate(w->main, nullptr);
    }
    return 0;
}

// Paints just the rectangle given, where PaintPane covers the whole pane. The caller names the
// side by attr; the pane's kind is not consulted.
int PaintPaneOp(void* view, uiGC* gc, const uiRect* rect, int attr) {
    auto* pane = static_cast<PaneView*>(view);
    tree_repaint_area(pane->record, attr, gc, rect);
    return 0;
}

// Filled by position like the level tables. RefreshColours and Modify have the same signature, so
// the compiler would not notice them exchanged.
constexpr UiTreeSysdepOps kTreeOps = {CreateAttr,  DrawAttrRow, RedrawAttrRow,  ScrollAttr,   Relayout, SetFocus,
                                      RefreshColours, RedrawHeaders, ApplyGeometry, Modify, PaintPaneOp};

} // namespace

TreeWindow* tree_window_of(DBHandle tree) {
    return RecordOf(tree);
}

// Brings the selection's look up to date after a focus change. With the selection visible a single
// row is enough; otherwise both panes are marked whole, since every selected row may change.
void tree_focus_feedback(TreeWindow* w, int cell) {
    TreeData* data = w != nullptr ? w->data : nullptr;
    uiGraphTop* g = w != nullptr ? w->graph : nullptr;
    if (data == nullptr || g == nullptr) {
        return;
    }
    if (_ui_attr_retrieve_int(w->component, kSelectionVisible) == 0) {
        Invalidate(w->nodes, nullptr);
        Invalidate(w->attr, nullptr);
        return;
    }
    uiGraphNode* row = g->current;
    // For the attribute window the row is the one of the selected cell, not the current node. With
    // no selected cell, or one whose node is gone, nothing is drawn.
    if (cell != 0) {
        const char* name = nullptr;
        _ui_attr_retrieve(w->component, k_TreeCellSelNode, &name);
        row = name != nullptr && name[0] != '\0' ? _ui_graph_find_node(g, name) : nullptr;
    }
    if (row != nullptr) {
        _ui_graph_draw_node(g, row);
    }
}

const UiTreeSysdepOps* tree_native_ops() {
    return &kTreeOps;
}

const UiGraphSysdepOps* tree_graph_native_ops() {
    return &kGraphOps;
}

// Works out the four rectangles and hands them to the table in force instead of calling
// ApplyGeometry directly, so level 0 or an installed table can take over. Without Tree data it
// answers 1.
int tree_apply_geometry(uiGraphTop* g) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr) {
        return 1;
    }
    uiRect rects[4];
    _ui_tree_pane_rects(data->component, nullptr, &rects[0], &rects[1], &rects[2], &rects[3], data);
    return tree_sysdep()->apply_geometry(data->component, 0, rects, data);
}

// Places one scroll bar in the Tree's coordinates, from the bar sizes already stored in the graph:
// a thickness of 0 means that the bar has no room. It sets the position only;
// tree_update_scroll_bar sets the values.
void tree_place_scroll_bar(uiGraphTop* g, int bar) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr) {
        return;
    }
    const DBHandle tree = data->component;
    const DBHandle sub = tree_scroll_bar(tree, bar);
    if (sub == DB_NULL_HANDLE) {
        return;
    }
    const int left = _ui_attr_retrieve_int(tree, k_LeftDecorDim);
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim) + g->header_height;
    // These starting values are never applied: without room the function returns before the bar is
    // moved.
    int x = -32768, y = -32768, w = 1, h = 1;
    bool room = true;
    if (bar == kTreeHsb && g->hbar_height > 0 && data->tree_width > 0) {
        // Beside a vertical bar on the left it starts after that bar.
        x = left + (data->v_scroll_side == 0 ? g->vbar_width : 0);
        y = top + g->window_height - g->hbar_height;
        // With a tree width of 200 and a vertical bar of 16 the bar is 184 long, which leaves the
        // corner free. In a very narrow Tree it keeps at least 1.
        w = std::max(1, data->tree_width - g->vbar_width);
        h = g->hbar_height;
    } else if (bar == kTreeAttribHsb && g->attr_hbar_height > 0 && data->pane_width > 0) {
        // The sash position already counts from the Tree's edge, so the left decoration is not
        // added.
        x = data->sash_position;
        y = top + g->window_height - g->attr_hbar_height;
        w = std::max(1, data->pane_width - g->attr_vbar_width);
        h = g->attr_hbar_height;
    } else if (bar == kTreeVsb && g->window_height > 0 && (g->vbar_width > 0 || g->attr_vbar_width > 0)) {
        // One vertical bar serves both panes. If the attribute side has a width for it, it stands
        // at that pane's right edge: sash 200, pane 300 and bar 16 give x 484. Otherwise it stands
        // at the left or right edge of the tree side.
        const bool attr = g->attr_vbar_width > 0;
        w = attr ? g->attr_vbar_width : g->vbar_width;
        x = attr ? data->sash_position + data->pane_width - w : (data->v_scroll_side == 0 ? left : left + data->tree_width - w);
        y = top;
        // Stops above the thicker of the two horizontal bars: a window of 400 with bars of 16 and
        // 0 gives 384.
        h = std::max(1, g->window_height - std::max(g->hbar_height, g->attr_hbar_height));
    } else {
        room = false;
    }
    // A bar whose part has no room is hidden, and is shown again once it has.
    if ((_ui_attr_retrieve_int(sub, kVisible) != 0) != room) {
        _ui_krn_modify(sub, kVisible, room ? 1 : 0, 0);
    }
    if (!room) {
        return;
    }
    _ui_attr_modify(sub, k_X, x, 0);
    _ui_attr_modify(sub, k_Y, y, 0);
    _ui_krn_resize(sub, x, y, w, h);
}

// Copies the scroll state of the graph or the attribute window into the bar. Only what differs is
// written, so repeated calls with nothing changed cost no redraw.
void tree_update_scroll_bar(uiGraphTop* g, int bar) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr) {
        return;
    }
    const DBHandle sub = tree_scroll_bar(data->component, bar);
    // While a bar's callback is running the offsets come from the bar itself, and writing them
    // back would interfere with the movement under way.
    if (sub == DB_NULL_HANDLE || data->scrollbar_cb_running != 0) {
        return;
    }
    int value = 0, max = 0, page = 1;
    if (bar == kTreeHsb) {
        value = g->x_offset;
        max = g->max_x_offset;
        page = std::max(1, g->visible_width);
    } else if (bar == kTreeAttribHsb) {
        value = data->h_offset;
        max = data->h_max;
        page = std::max(1, data->pane_width);
    } else {
        // The vertical bar counts from the bottom: 0 shows the end of the graph.
        value = g->max_y_offset - g->y_offset;
        // With a maximum of 500 and the graph scrolled down by 120 the value is 380; at the top,
        // with an offset of 0, it equals the maximum.
        max = g->max_y_offset;
        page = std::max(1, g->visible_height);
    }
    // A bar is usable while there is something to scroll and the Tree is sensitive; an insensitive
    // bar keeps its old values.
    const int usable = max > 0 && _ui_attr_retrieve_int(data->component, kSensitive) != 0 ? 1 : 0;
    if (_ui_attr_retrieve_int(sub, kSensitive) != usable) {
        _ui_krn_modify(sub, kSensitive, usable, 0);
    }
    // Returning here is what keeps the old values of an unusable bar in place.
    if (usable == 0) {
        return;
    }
    // Through the bar's class, so that it moves its thumb and keeps its grid: a new total takes the
    // range, the steps, the page and the value at once, with the bar's redraw held.
    const int total = std::max(1, max + page);
    // The total is the farthest offset plus one page: a maximum of 300 and a page of 200 give 500,
    // so at value 300 the thumb covers exactly the last page.
    auto set = [sub](int attribute, int v) { _ui_krn_class_modify(sub, attribute, intptr_t(v), 0); };
    // The widest change is tested first, since a new total affects the page and the value as well.
    // A new page brings the value along, and a plain scroll sets the value alone.
    if (_ui_attr_retrieve_int(sub, kMaxInteger) != total) {
        set(uiattr::k_Redraw, 0);
        set(kMaxInteger, total);
        set(uiattr::kIntervals, total);
        set(kPageIntervals, page);
        set(kInteger, value);
        set(uiattr::k_Redraw, 1);
    } else if (_ui_attr_retrieve_int(sub, kPageIntervals) != page) {
        set(kPageIntervals, page);
        set(kInteger, value);
    } else if (_ui_attr_retrieve_int(sub, kInteger) != value) {
        set(kInteger, value);
    }
}

// True for the node area and the attribute window only, not for the headers or the main view.
bool tree_panes_hold_focus(DBHandle tree) {
    const TreeWindow* w = RecordOf(tree);
    const uiView* focus = _ui_view_get_focus();
    // The null test on the focus matters: with no focus and no attribute window made, two null
    // pointers would compare as equal.
    return w != nullptr && focus != nullptr && (focus == w->nodes || focus == w->attr);
}
