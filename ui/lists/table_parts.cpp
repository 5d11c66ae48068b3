// The Table on screen: a frame view holding four cell-area views and four header views, the part
// operations of each system-dependent level, the view callbacks that turn window events into the
// Table's event codes, and the cursors the views show.
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/kernel/focus.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/lists/detail/table.h"
#include "ui/native/paint.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>

namespace table {

namespace a = uiattr;

namespace {

// The values index the draw table in MakeView, so a new kind needs a draw entry at the same
// position. Kinds above kCells are headers.
enum Kind : int { kFrame = 0, kCells = 1, kColumnHeader = 2, kRowHeader = 3 };

// What the callbacks need to know beyond the plain uiView. One callback serves several views, and
// these two fields tell it which view it is working for.
struct TableView : uiView {
    int kind = kFrame;
    // For cell views, 0 is the main area, 1 the locked rows, 2 the locked columns and 3 the corner
    // where both meet. Headers reuse the numbers: a locked column header has 2 and a locked row
    // header has 1.
    int area = 0;
};

// The cast is unchecked, so the view must be one that MakeView created. For a view that comes from
// outside, such as the grab holder, compare its component with the Table first.
TableView* Of(uiView* view) {
    return static_cast<TableView*>(view);
}

DBHandle TableOf(uiView* view) {
    return view->component;
}

// Event points come in the coordinates of the native window; the event routine takes the view's own.
void ToView(uiView* view, const uiEvent* event, int* x, int* y) {
    *x = event->x;
    *y = event->y;
    // With no native window around the view there is nothing to translate from, and the point
    // stays as the event gave it.
    if (const uiNativeWindow* window = _ui_view_nearest_window(view); window != nullptr) {
        _ui_view_translate_coords(view, window->view, x, y);
    }
}

// The view's offset from the Table's frame, for painting in Table coordinates.
void OffsetInTable(uiView* view, int* x, int* y) {
    *x = 0;
    *y = 0;
    // The walk adds up positions and stops before the frame, so the frame's own place in its
    // parent is left out. A cell view at 40,20 inside the frame gives 40,20, and the frame itself
    // gives 0,0.
    for (uiView* v = view; v != nullptr && v->parent != nullptr && Of(v)->kind != kFrame; v = v->parent) {
        *x += v->x;
        *y += v->y;
    }
}

uint32_t Modifiers(const uiEvent* event) {
    return event->key & kAnyModifier;
}

void Notice(DBHandle table) {
    _ui_krn_child_overlap_notify(table, 0);
}

// Passes a window event on as a Table event code, with the view's area so that the receiver knows
// which part the point belongs to. Without with_point the event carries 0,0. The result is that of
// Event, which some callers use to decide what comes next.
int Send(uiView* view, int code, const uiEvent* event, uint32_t state, bool with_point) {
    int x = 0;
    int y = 0;
    if (with_point) {
        ToView(view, event, &x, &y);
    }
    return Event(TableOf(view), Of(view)->area, code, event->time, state, x, y);
}

// Frame callbacks.
void PaintFrame(uiView* view, uiGC* gc) {
    // The frame's own coordinates are the Table's coordinates, so the drawing offset is 0,0 here,
    // while the inner views have to work theirs out.
    DrawFrame(TableOf(view), gc, 0, 0, true);
    Notice(TableOf(view));
}

// Handles the pointer entering or leaving the Table as a whole. Area -1 sets these events apart
// from the cell views' crossings, which use the same codes 39 and 40 with areas 0 to 3. The frame
// is repainted only when Event answers nonzero.
int FrameCrossing(uiView* view, uiEvent* event, int code) {
    if (event->detail == 4) {
        return 0;
    }
    // Bit 2 of the detail clears the flag: details 0 and 1 give 1, details 2 and 3 give 0. Detail
    // 4 has already been turned away above.
    const uint32_t flag = (event->detail & 2) == 0 ? 1 : 0;
    if (Event(TableOf(view), -1, code, event->time, flag, 0, 0) != 0) {
        _ui_view_invalidate(view, nullptr);
        Notice(TableOf(view));
    }
    return 0;
}

int FrameEnter(uiView* view, uiEvent* event) {
    return FrameCrossing(view, event, 39);
}

int FrameLeave(uiView* view, uiEvent* event) {
    return FrameCrossing(view, event, 40);
}

int FrameFocusIn(uiView* view, uiEvent* event) {
    // Text input follows the key action: it is turned on when UI_KEY_ACTION is set on the Table
    // and off otherwise. This is worked out again at each focus-in, so an action added while the
    // Table was out of focus counts from the next one.
    _ui_view_set_text_input(view, _ui_krn_action_is_set(TableOf(view), UI_KEY_ACTION) == 1 ? 1 : 0);
    if (Event(TableOf(view), 0, 31, event->time, 0, 0, 0) != 0) {
        _ui_view_invalidate(view, nullptr);
    }
    return 0;
}

int FrameFocusOut(uiView* view, uiEvent* event) {
    // If one of this Table's views still holds the grab, its drag is ended with code 52 before the
    // focus loss is reported with 32. The component test also makes the area readable, since a
    // grab view of another component need not be a TableView.
    if (const uiView* grab = _ui_view_get_grab(); grab != nullptr && grab->component == TableOf(view)) {
        Event(TableOf(view), Of(const_cast<uiView*>(grab))->area, 52, event->time, 0, 0, 0);
    }
    if (Event(TableOf(view), 0, 32, event->time, 0, 0, 0) != 0) {
        _ui_view_invalidate(view, nullptr);
    }
    return 0;
}

// The Table sees a key first, as code 34. If Event does not use it, the key goes on to the general
// key dispatch, except when bits 16 to 23 hold 9.
int FrameKey(uiView* view, uiEvent* event) {
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // Clearing the key leaves 0 in the event, the value this handler itself takes as no key. The
    // local copy carries the real key from here on.
    event->key = 0;
    if (Event(TableOf(view), 0, 34, event->time, key, 0, 0) == 0 && ((key >> 16) & 0xFF) != 9) {
        _ui_dispatch_key(TableOf(view), key);
    }
    return 0;
}

int FrameText(uiView* view, uiEvent* event) {
    const DBHandle table = TableOf(view);
    switch (event->kind) {
    case UI_TEXT_FONT_QUESTION:
        // The input method composes in the Table's font (a font key in the pointer word).
        event->data.font = reinterpret_cast<void*>(uintptr_t(uint32_t(Int(table, a::k_Font))));
        return 0;
    case UI_TEXT_INTERIM_CHAR:
    case UI_TEXT_CHAR:
        // Interim and final characters both arrive as code 34, the code for keys, one event for
        // each UTF-16 unit up to the terminator or the end of the array. A character outside the
        // basic plane therefore comes as two events.
        for (const char16_t c : event->data.text) {
            if (c == 0) {
                break;
            }
            Event(table, 0, 34, event->time, uint32_t(c), 0, 0);
        }
        return 0;
    default:
        // The other text events carry a rectangle or a flag in the same words, not text.
        return 0;
    }
}

// Cell callbacks.
void PaintCells(uiView* view, uiGC* gc) {
    const DBHandle table = TableOf(view);
    int ox = 0;
    int oy = 0;
    OffsetInTable(view, &ox, &oy);
    // The border goes down before the cells, so anything DrawCells paints in that band lies on top
    // of it. A width of 0 draws no border.
    const int shadow = Int(table, k_ListInnerShadow);
    if (shadow > 0) {
        // The inner border: a dark band along every edge of the view.
        _ui_gfx_set_foreground(gc, 16);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, shadow);
        _ui_gfx_fill_rect(gc, nullptr, 0, view->height - shadow, view->width, shadow);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, shadow, view->height);
        _ui_gfx_fill_rect(gc, nullptr, view->width - shadow, 0, shadow, view->height);
    }
    DrawCells(table, gc, Of(view)->area, ox, oy, HasFocus(table));
    const int32_t focus = Int(table, a::k_FocusItem);
    // The focus item counts cells across the whole Table, so with 10 rows of 4 columns 0 to 39 are
    // accepted. A negative item, or one left past the end after rows went away, leaves the caret
    // where it was.
    if (HasFocus(table) && focus >= 0 && focus < Count(table, k_Table) * Columns(table)) {
        // The input method's window follows the focus cell.
        ui_krn_rect r{0, 0, 0, 0};
        table_item_rect(table, focus, false, &r);
        const uiRect caret{r.x, r.y, r.width, r.height};
        // The caret belongs to the frame and not to the cell view being painted, because the frame
        // is the view that takes the focus and the text events.
        _ui_view_set_caret_rect(PartsOf(table)->frame, &caret, nullptr);
    }
}

// Unlike the frame's crossing, this one carries the point and the view's area, and it is dropped
// altogether while the Table is insensitive.
int CellEnter(uiView* view, uiEvent* event) {
    if (!Sensitive(TableOf(view)) || event->detail == 4) {
        return 0;
    }
    return Send(view, 39, event, (event->detail & 2) == 0 ? 1 : 0, true);
}

int CellMotion(uiView* view, uiEvent* event) {
    if (!Sensitive(TableOf(view))) {
        return 0;
    }
    Send(view, 12, event, Modifiers(event), true);
    // The cursor is chosen again after the event, because handling the motion can change the
    // highlight that ApplyCursor reads.
    ApplyCursor(TableOf(view));
    return 0;
}

int CellLeave(uiView* view, uiEvent* event) {
    if (!Sensitive(TableOf(view)) || event->detail == 4) {
        return 0;
    }
    return Send(view, 40, event, (event->detail & 2) == 0 ? 1 : 0, true);
}

// The order matters: code 0x8000 goes out first, then the Table takes the focus, then the view
// takes the grab, and the press itself comes last as code 1. By then the grab that CellRelease
// looks for is in place.
int CellPress(uiView* view, uiEvent* event) {
    const DBHandle table = TableOf(view);
    if (!Sensitive(table)) {
        return 0;
    }
    Event(table, 0, 0x8000, event->time, 0, 0, 0);
    _ui_krn_set_focus(table);
    _ui_view_set_grab(view, 1);
    return Send(view, 1, event, Modifiers(event), true);
}

int CellRelease(uiView* view, uiEvent* event) {
    // Without the grab there was no press this view accepted, for instance because the Table was
    // insensitive at the time. Sensitivity is not tested again, so a drag that began normally
    // still gets its release if the Table turns insensitive on the way.
    if (_ui_view_get_grab() != view) {
        return 0;
    }
    _ui_view_set_grab(view, 0);
    return Send(view, 2, event, Modifiers(event), true);
}

int CellRightPress(uiView* view, uiEvent* event) {
    const DBHandle table = TableOf(view);
    // A right press during this view's own button 1 drag is ignored, so that it cannot move the
    // focus or open anything in the middle of the drag. No grab is taken for it.
    if (_ui_view_get_grab() == view || !Sensitive(table)) {
        return 0;
    }
    Event(table, 0, 0x8000, event->time, 0, 0, 0);
    _ui_krn_set_focus(table);
    return Send(view, 21, event, Modifiers(event), true);
}

int CellGrabLost(uiView* view, uiEvent* event) {
    return Send(view, 52, event, 0, false);
}

// Header callbacks: the codes of a column header follow those of a row header by 5.
int HeaderCode(uiView* view, int row_code) {
    // For example, a hover is 0x8003 on a row header and 0x8008 on a column header, and a grab
    // loss is 0x8007 and 0x800C.
    return Of(view)->kind == kColumnHeader ? row_code + 5 : row_code;
}

void PaintHeader(uiView* view, uiGC* gc) {
    int ox = 0;
    int oy = 0;
    OffsetInTable(view, &ox, &oy);
    // The drawing routines know two parts, main and locked. The locked column header has area 2
    // and the locked row header area 1, and both become part 1.
    const int part = Of(view)->area == 0 ? 0 : 1;
    if (Of(view)->kind == kColumnHeader) {
        DrawColumnHeaders(TableOf(view), gc, part, ox, oy);
    } else {
        DrawRowHeaders(TableOf(view), gc, part, ox, oy);
    }
}

void HeaderCursor(uiView* view, bool border) {
    _ui_view_set_cursor(view, border ? "UI vert header cursor image" : nullptr);
}

// Reports the pointer's position along the header in both coordinates, so the receiver need not
// know the direction: 57,4 over a column header is sent as 57,57. A nonzero answer makes
// HeaderMotion show the border cursor.
int HeaderHover(uiView* view, uiEvent* event) {
    int x = 0;
    int y = 0;
    ToView(view, event, &x, &y);
    const int along = Of(view)->kind == kColumnHeader ? x : y;
    return Event(TableOf(view), Of(view)->area, HeaderCode(view, 0x8003), event->time, 0, along, along);
}

// Position -1 tells the Table that the pointer is over no place in this header, which ends the
// hover.
int HeaderLeave(uiView* view, uiEvent* event) {
    if (Sensitive(TableOf(view))) {
        Event(TableOf(view), Of(view)->area, HeaderCode(view, 0x8003), event->time, 0, -1, -1);
    }
    return 0;
}

int HeaderEnter(uiView* view, uiEvent* event) {
    // Entering starts from a cleared hover, and the next motion sets the new one. While this view
    // holds the grab a drag is under way, and its state is left alone.
    if (_ui_view_get_grab() != view) {
        HeaderLeave(view, event);
    }
    return 0;
}

int HeaderMotion(uiView* view, uiEvent* event) {
    if (!Sensitive(TableOf(view))) {
        return 0;
    }
    // During a drag the motion goes out as the drag code with the full point, and the cursor stays
    // as the last hover left it.
    if (_ui_view_get_grab() == view) {
        return Send(view, HeaderCode(view, 0x8005), event, Modifiers(event), true);
    }
    HeaderCursor(view, HeaderHover(view, event) != 0);
    return 0;
}

int HeaderPress(uiView* view, uiEvent* event) {
    if (!Sensitive(TableOf(view))) {
        return 0;
    }
    // The press is sent before the grab is taken, the reverse of CellPress, because the answer
    // decides whether a drag begins. After a zero answer there is no grab, so later motions count
    // as hovering and the release is ignored.
    if (Send(view, HeaderCode(view, 0x8004), event, Modifiers(event), true) != 0) {
        _ui_view_set_grab(view, 1);
    }
    return 0;
}

int HeaderRelease(uiView* view, uiEvent* event) {
    if (_ui_view_get_grab() != view) {
        return 0;
    }
    // The release is sent while the view still holds the grab, which is dropped afterwards;
    // CellRelease does these in the other order.
    Send(view, HeaderCode(view, 0x8006), event, Modifiers(event), true);
    _ui_view_set_grab(view, 0);
    return 0;
}

// Uses the same code 21 as a right press on a cell. The coordinate set to UI_UNPLACED tells the
// two apart: a press at 57,4 on a column header is sent as 57 and UI_UNPLACED. The focus is not
// moved here.
int HeaderRightPress(uiView* view, uiEvent* event) {
    const DBHandle table = TableOf(view);
    if (_ui_view_get_grab() == view || !Sensitive(table)) {
        return 0;
    }
    Event(table, 0, 0x8000, event->time, 0, 0, 0);
    int x = 0;
    int y = 0;
    ToView(view, event, &x, &y);
    // The coordinate across the header says which header was pressed.
    if (Of(view)->kind == kColumnHeader) {
        y = UI_UNPLACED;
    } else {
        x = UI_UNPLACED;
    }
    return Event(table, Of(view)->area, 21, event->time, Modifiers(event), x, y);
}

int HeaderGrabLost(uiView* view, uiEvent* event) {
    return Event(TableOf(view), Of(view)->area, HeaderCode(view, 0x8007), event->time, 0, 0, 0);
}

// Pairs an event type with its callback. MakeView subtracts UI_EVENT_ENTER from the type to find
// the slot, so a type below that value cannot be used.
struct HandlerRow {
    uint32_t type;
    uiViewHandler handler;
};

// Focus, key and text events are bound here and in neither of the other tables, because FocusFrame
// gives the focus to the frame.
const HandlerRow kFrameHandlers[] = {
    {UI_EVENT_ENTER, FrameEnter},        {UI_EVENT_LEAVE, FrameLeave},      {UI_EVENT_FOCUS_IN, FrameFocusIn},
    {UI_EVENT_FOCUS_OUT, FrameFocusOut}, {UI_EVENT_KEY_PRESS, FrameKey},    {UI_EVENT_TEXT, FrameText},
};
// Motion with and without button 1 goes to one callback.
const HandlerRow kCellHandlers[] = {
    {UI_EVENT_ENTER, CellEnter},          {UI_EVENT_MOTION, CellMotion},
    {UI_EVENT_BUTTON1_MOTION, CellMotion}, {UI_EVENT_LEAVE, CellLeave},
    {UI_EVENT_BUTTON1_PRESS, CellPress},   {UI_EVENT_BUTTON1_RELEASE, CellRelease},
    {UI_EVENT_BUTTON3_PRESS, CellRightPress}, {UI_EVENT_GRAB_LOST, CellGrabLost},
};
// Column and row headers share these rows; the callbacks tell them apart by the view's kind.
const HandlerRow kHeaderHandlers[] = {
    {UI_EVENT_ENTER, HeaderEnter},          {UI_EVENT_MOTION, HeaderMotion},
    {UI_EVENT_BUTTON1_MOTION, HeaderMotion}, {UI_EVENT_LEAVE, HeaderLeave},
    {UI_EVENT_BUTTON1_PRESS, HeaderPress},   {UI_EVENT_BUTTON1_RELEASE, HeaderRelease},
    {UI_EVENT_BUTTON3_PRESS, HeaderRightPress}, {UI_EVENT_GRAB_LOST, HeaderGrabLost},
};

// Builds one view of the Table and returns null if the view cannot be created. With a parent it is
// also attached, and inner views are shown at once. The frame stays as created until SetGeometry
// or AttributeChanged shows it.
TableView* MakeView(DBHandle table, int kind, int area, uiView* parent) {
    // Indexed by kind, so the order has to match the Kind values. Both header kinds use
    // PaintHeader.
    static const uiViewDraw kDraw[] = {PaintFrame, PaintCells, PaintHeader, PaintHeader};
    uiViewClass view_class;
    view_class.draw = kDraw[kind];
    const auto take = [&view_class](const auto& rows) {
        for (const HandlerRow& row : rows) {
            view_class.handlers[row.type - UI_EVENT_ENTER] = row.handler;
        }
    };
    if (kind == kFrame) {
        take(kFrameHandlers);
    } else if (kind == kCells) {
        take(kCellHandlers);
    } else {
        take(kHeaderHandlers);
    }
    // The size given is that of TableView, so that the block has room for kind and area behind the
    // uiView part.
    auto* view = static_cast<TableView*>(_ui_view_create(sizeof(TableView), &view_class));
    if (view == nullptr) {
        return nullptr;
    }
    // These are set before the view is attached and shown, because every callback reads them or
    // the component.
    view->kind = kind;
    view->area = area;
    view->component = table;
    if (parent != nullptr) {
        _ui_view_reparent(parent, view, 0, nullptr);
        if (kind != kFrame) {
            _ui_view_show(view, 0);
        }
    }
    return view;
}

// The eight inner views in creation order: the cell views (main, 2, 1, 3), then the headers.
uiView** InnerViews(ClassParts* parts, uiView** out) {
    // The first four entries must stay the cell views: repainting, event filtering and cursor
    // setting loop over just those. The array passed in needs room for eight pointers.
    ViewSet* v = parts->views;
    out[0] = parts->main;
    out[1] = v->cells_locked_columns;
    out[2] = v->cells_locked_rows;
    out[3] = v->cells_corner;
    out[4] = v->column_header_main;
    out[5] = v->column_header_locked;
    out[6] = v->row_header_main;
    out[7] = v->row_header_locked;
    return out;
}

void RepaintCells(ClassParts* parts) {
    uiView* views[8];
    InnerViews(parts, views);
    for (int i = 0; i < 4; ++i) {
        _ui_view_invalidate(views[i], nullptr);
    }
}

// Makes the frame in the parent's nursery and the eight inner views inside the frame. Returns -1,
// with nothing stored on the Table, if there is no nursery or the frame cannot be made.
int CreateParts(DBHandle table) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(table), table, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    auto* parts = new ClassParts();
    parts->views = new ViewSet();
    parts->frame = MakeView(table, kFrame, 0, static_cast<uiView*>(nursery));
    if (parts->frame == nullptr) {
        delete parts->views;
        delete parts;
        return -1;
    }
    ViewSet* v = parts->views;
    parts->main = MakeView(table, kCells, 0, parts->frame);
    v->cells_locked_columns = MakeView(table, kCells, 2, parts->frame);
    v->cells_locked_rows = MakeView(table, kCells, 1, parts->frame);
    v->cells_corner = MakeView(table, kCells, 3, parts->frame);
    v->column_header_main = MakeView(table, kColumnHeader, 0, parts->frame);
    v->column_header_locked = MakeView(table, kColumnHeader, 2, parts->frame);
    v->row_header_main = MakeView(table, kRowHeader, 0, parts->frame);
    v->row_header_locked = MakeView(table, kRowHeader, 1, parts->frame);
    // The attribute holds the pointer as a plain integer, and DestroyParts later frees what it
    // points to. It must be stored before ApplyCursor runs, which finds the views through it.
    _ui_attr_modify(table, a::k_ClassParts, intptr_t(parts), 0);
    _ui_view_set_mouse_transparent(parts->frame, Int(table, a::kMouseInput) == 0);
    ApplyCursor(table);
    return 0;
}

void AttributeChanged(DBHandle table, int attribute) {
    ClassParts* parts = PartsOf(table);
    switch (attribute) {
    case a::kVisible:
        // Acts only when the frame's state disagrees with the attribute: hidden but wanted, or
        // shown but not wanted. The second argument of _ui_view_show is 1 to hide and 0 to show.
        if ((parts->frame->hidden != 0) == (Int(table, a::kVisible) != 0)) {
            _ui_view_show(parts->frame, Int(table, a::kVisible) == 0);
        }
        break;
    case a::kSensitive:
        _ui_view_invalidate(parts->frame, nullptr);
        RepaintCells(parts);
        Notice(table);
        // Sensitivity takes part in the choice of cursor, since an insensitive Table shows none of
        // its own.
        ApplyCursor(table);
        break;
    case a::kCursor:
        ApplyCursor(table);
        break;
    case a::kForegroundColor:
    case a::kBackgroundColor:
    case a::kLinkColor:
    case a::kAlternateColor:
        RepaintCells(parts);
        Notice(table);
        break;
    case a::kMouseInput:
        _ui_view_set_mouse_transparent(parts->frame, Int(table, a::kMouseInput) == 0);
        break;
    default:
        Notice(table);
        break;
    }
}

void DestroyParts(DBHandle table) {
    ClassParts* parts = PartsOf(table);
    if (parts == nullptr) {
        return;
    }
    uiView* views[8];
    InnerViews(parts, views);
    for (uiView* view : views) {
        if (view != nullptr) {
            // The grab is given up first, so that it does not go on naming a destroyed view. The
            // inner views go before the frame that is their parent.
            if (_ui_view_get_grab() == view) {
                _ui_view_set_grab(view, 0);
            }
            _ui_view_destroy(&view);
        }
    }
    _ui_view_destroy(&parts->frame);
    delete parts->views;
    delete parts;
    // With the attribute back at 0, PartsOf returns null, so HasFocus answers false and
    // ApplyCursor and a second DestroyParts return at once.
    _ui_attr_modify(table, a::k_ClassParts, 0, 0);
}

void Place(uiView* view, const ui_krn_rect& rect) {
    const uiRect r{rect.x, rect.y, rect.width, rect.height};
    _ui_view_set_geometry(view, &r, 1, 1);
}

// Either pointer may be null, and that half of the layout then stays as it is.
void SetGeometry(DBHandle table, const ui_krn_rect* frame, const Areas* areas) {
    ClassParts* parts = PartsOf(table);
    if (frame != nullptr) {
        Place(parts->frame, *frame);
    }
    if (areas != nullptr) {
        ViewSet* v = parts->views;
        Place(parts->main, areas->cells[0]);
        // The cell rectangles are indexed by area number, where 1 is the locked rows. This differs
        // from the order of InnerViews, which has the locked columns second.
        Place(v->cells_locked_rows, areas->cells[1]);
        Place(v->cells_locked_columns, areas->cells[2]);
        Place(v->cells_corner, areas->cells[3]);
        Place(v->column_header_main, areas->column_header[0]);
        // Header rectangles are indexed by part, 0 for main and 1 for locked, and not by the area
        // number stored in the view.
        Place(v->column_header_locked, areas->column_header[1]);
        Place(v->row_header_main, areas->row_header[0]);
        Place(v->row_header_locked, areas->row_header[1]);
    }
    // Covers the first layout, when the frame has not been shown yet. Hiding is left to
    // AttributeChanged.
    if (Int(table, a::kVisible) != 0 && parts->frame->hidden != 0) {
        _ui_view_show(parts->frame, 0);
    }
    Notice(table);
}

void NativeRefresh(DBHandle table, int request) {
    if (request == 2) {
        _ui_view_invalidate(PartsOf(table)->frame, nullptr);
    }
}

int FocusFrame(DBHandle table) {
    uiView* frame = PartsOf(table)->frame;
    if (_ui_view_get_focus() == frame) {
        // The frame kept the window's focus while the table gave it up (it turned insensitive and
        // nothing else took it): the window sends no new focus-in, so the table takes it itself once
        // it can.
        if (Sensitive(table) && _ui_get_focus_component() != table) {
            // The event is sent to the frame as if the window had sent it, so the Table goes
            // through FrameFocusIn as for a real focus-in.
            uiEvent in;
            in.type = UI_EVENT_FOCUS_IN;
            _ui_view_dispatch_event(frame, &in);
        }
        return 0;
    }
    _ui_view_set_focus(frame);
    return 0;
}

// Answers 0 when the pointer is over one of the four cell views and 1 otherwise, headers included.
// The event is only checked for null; the decision rests on the current hover view.
int FilterEvent(DBHandle table, void* event) {
    ClassParts* parts = PartsOf(table);
    const auto* e = static_cast<const uiEvent*>(event);
    if (parts == nullptr || e == nullptr) {
        return 1;
    }
    uiView* views[8];
    InnerViews(parts, views);
    uiView* target = _ui_view_get_hover();
    for (int i = 0; i < 4; ++i) {
        if (target == views[i]) {
            return 0;
        }
    }
    return 1;
}

// Flag 8 repaints the column headers, 16 the row headers, and 1 or 32 the cells. Flags 9 thus
// repaint column headers and cells, and -1 repaints all eight views. The notice goes out whatever
// the flags are.
void Redraw(DBHandle table, int flags) {
    ClassParts* parts = PartsOf(table);
    if ((flags & 8) != 0) {
        _ui_view_invalidate(parts->views->column_header_main, nullptr);
        _ui_view_invalidate(parts->views->column_header_locked, nullptr);
    }
    if ((flags & 16) != 0) {
        _ui_view_invalidate(parts->views->row_header_main, nullptr);
        _ui_view_invalidate(parts->views->row_header_locked, nullptr);
    }
    if ((flags & (1 | 32)) != 0) {
        RepaintCells(parts);
    }
    Notice(table);
}

void AdoptChild(DBHandle table, DBHandle child, int area) {
    ClassParts* parts = PartsOf(table);
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(child, child, &nursery) != 0) {
        (void)nursery;
    }
    uiView* frame = nullptr;
    void* child_parts = nullptr;
    if (_ui_attr_retrieve(child, a::k_ClassParts, &child_parts) >= 0 && child_parts != nullptr) {
        // Every class keeps its main view first in its class parts.
        frame = *static_cast<uiView**>(child_parts);
    }
    // Ordered by area number, unlike InnerViews, so that the area can index it directly. The mask
    // keeps the index within the four entries.
    uiView* cell_views[4] = {parts->main, parts->views->cells_locked_rows, parts->views->cells_locked_columns,
                             parts->views->cells_corner};
    uiView* target = cell_views[area & 3];
    // A child frame that is already in the right view, or that has no parent yet, is left alone.
    if (frame != nullptr && frame->parent != target && frame->parent != nullptr) {
        _ui_view_reparent(target, frame, 0, nullptr);
    }
}

// Fills both the create and the focus slot at the stub levels, so creating the parts reports
// failure there.
int StubFails(DBHandle) {
    return -1;
}
// Serves three slots with the same signature: attribute change, refresh and redraw.
void StubAttribute(DBHandle, int) {}
void StubDestroy(DBHandle) {}
void StubGeometry(DBHandle, const ui_krn_rect*, const Areas*) {}
int StubFilter(DBHandle, void*) {
    return 0;
}
void StubAdopt(DBHandle, DBHandle, int) {}

// The entries are matched by position, so their order must follow the members of PartsOps here and
// in kStubs.
const PartsOps kNative = {CreateParts, AttributeChanged, DestroyParts, SetGeometry, NativeRefresh,
                          FocusFrame,  FilterEvent,      Redraw,       AdoptChild};
const PartsOps kStubs = {StubFails,     StubAttribute, StubDestroy,   StubGeometry, StubAttribute,
                         StubFails,     StubFilter,    StubAttribute, StubAdopt};
const PartsOps kNone = {};

} // namespace

// Level 4 and up gets the real operations, levels 1 to 3 get the stubs, and anything lower gets
// the table with no functions filled in.
const PartsOps& Ops() {
    const int level = _ui_sysdep_class_level();
    return level >= 4 ? kNative : (level >= 1 ? kStubs : kNone);
}

// Returns null both when the attribute cannot be read and when it holds 0, as it does after
// DestroyParts.
ClassParts* PartsOf(DBHandle table) {
    void* parts = nullptr;
    return _ui_attr_retrieve(table, a::k_ClassParts, &parts) >= 0 ? static_cast<ClassParts*>(parts) : nullptr;
}

bool HasFocus(DBHandle table) {
    const ClassParts* parts = PartsOf(table);
    // The focus is compared with the frame alone, as FocusFrame gives it to no inner view. A Table
    // without parts has no focus.
    return parts != nullptr && _ui_view_get_focus() == parts->frame;
}

void ApplyCursor(DBHandle table) {
    ClassParts* parts = PartsOf(table);
    if (parts == nullptr || parts->views == nullptr) {
        return;
    }
    const char* name = nullptr;
    // An insensitive Table gets a null name. Otherwise a highlighted item brings the link cursor,
    // which wins over the Table's own cursor attribute, and an empty attribute counts as none.
    if (Sensitive(table)) {
        name = Int(table, a::k_Highlight) != 0 ? "UI link cursor image"
                                               : static_cast<const char*>(_ui_attr_retrieve_ptr(table, a::kCursor));
        if (name != nullptr && name[0] == 0) {
            name = nullptr;
        }
    }
    uiView* views[8];
    InnerViews(parts, views);
    // The header views are left out, because HeaderMotion sets their cursor by whether the pointer
    // is on a border.
    for (int i = 0; i < 4; ++i) {
        _ui_view_set_cursor(views[i], name);
    }
}

} // namespace table
