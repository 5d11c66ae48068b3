// The ToolBar's native parts: the main view under its parent's nursery (the items' views live under
// it), the grip view of a draggable bar with its drag arming, painting of the fill, frame part and grip,
// and the foreground drawing of the items.
#include "ui/events/help_bubble.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/menus/detail/toolbar.h"
#include "ui/native/drag_drop.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

namespace toolbar {

using namespace uiattr;

namespace {

constexpr int32_t kTransparent = 255;
constexpr int kBubbleEnter = 1;
constexpr int kBubbleLeave = 2;
constexpr int kBubbleMotion = 3;
constexpr int kBubbleHide = 4;

// The array that CreateParts stores holds the main view in slot 0, the grip view in slot 1 and the
// view that takes the items' views in slot 2. Null means the bar has no views at the moment, so
// callers test for it first.
void** PartsOf(DBHandle bar) {
    void** parts = nullptr;
    return _ui_attr_retrieve(bar, k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

uiView* MainView(DBHandle bar) {
    void** parts = PartsOf(bar);
    return parts != nullptr ? static_cast<uiView*>(parts[0]) : nullptr;
}

// Without a grip view, slot 1 repeats the main view. Equal slots are therefore reported as null,
// or callers would treat the main view as the grip.
uiView* GripView(DBHandle bar) {
    void** parts = PartsOf(bar);
    return parts != nullptr && parts[1] != parts[0] ? static_cast<uiView*>(parts[1]) : nullptr;
}

// A colour gives a fill unless it is 255 or has both bits 24 and 25 set. 0x03000000 is no fill,
// while 0x01000000, with one of the two bits, still is.
bool Filled(int32_t colour) {
    return colour != kTransparent && (colour & (3 << 24)) != (3 << 24);
}

int32_t GripWidth(DBHandle bar) {
    int32_t size[2] = {0, 0};
    _ui_style_get_part_size(StyleOf(bar), GripPart(bar), size);
    return size[0];
}

int32_t GripHeight(DBHandle bar) {
    int32_t size[2] = {0, 0};
    _ui_style_get_part_size(StyleOf(bar), GripPart(bar), size);
    return size[1];
}

// The result is relative to the main view. The grip spans the bar between its margins and takes
// its thickness from the style: a horizontal bar of 200 by 30 with margins of 2 and a grip part 8
// wide gives {2, 2, 8, 26}.
uiRect GripRect(DBHandle bar, int32_t width, int32_t height) {
    const toolbar_layout::Margins m = MarginsOf(bar);
    if (Vertical(bar)) {
        return uiRect{m.left, m.top, width - m.left - m.right, GripHeight(bar)};
    }
    return uiRect{m.left, m.top, GripWidth(bar), height - m.top - m.bottom};
}

void DrawGrip(DBHandle bar, uiGC* gc, const uiRect& rect) {
    _ui_style_draw_part(gc, StyleOf(bar), GripPart(bar), 0, &rect, nullptr, nullptr);
}

// Composed off screen over what the view shows and copied in one go.
void PaintMain(uiView* view, uiGC* gc) {
    uiGC off{};
    if (view->width > 0 && view->height > 0 && _ui_gfx_create_offscreen_gc(gc, view->width, view->height, &off) == 0) {
        // What the view already shows is copied in first, because PaintBackground may draw no fill
        // and leave part of the area untouched. Without this copy, the blank off-screen content
        // would be copied back there.
        _ui_gfx_copy_area(&off, 0, 0, view->width, view->height, gc, 0, 0, 0);
        PaintBackground(view->component, &off, 0, 0, view->width, view->height);
        _ui_gfx_copy_area(gc, 0, 0, view->width, view->height, &off, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&off);
    } else {
        // An empty view, or a failure to get the off-screen context, ends here and paints straight
        // into the view.
        PaintBackground(view->component, gc, 0, 0, view->width, view->height);
    }
    _ui_krn_child_overlap_notify(view->component, 0);
}

void PaintGrip(uiView* view, uiGC* gc) {
    const DBHandle bar = view->component;
    const int style = StyleOf(bar);
    if (_ui_style_part_is_flat(style, GripPart(bar), 0) == 1) {
        const toolbar_layout::Margins m = MarginsOf(bar);
        // The grip view's origin lies at (left, top) in the bar, so the bar's full background is
        // drawn shifted back by the margins. With margins of 2 and 3 it starts at (-2, -3), and
        // the fill and frame line up with those in the main view.
        PaintBackground(bar, gc, -m.left, -m.top, Int(bar, k_Width), Int(bar, k_Height));
    }
    DrawGrip(bar, gc, uiRect{0, 0, view->width, view->height});
    _ui_krn_child_overlap_notify(bar, 0);
}

int GripEnter(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), kBubbleEnter);
    return 0;
}

int GripLeave(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), kBubbleLeave);
    return 0;
}

int GripMotion(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), kBubbleMotion);
    return 0;
}

int GripHide(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), kBubbleHide);
    return 0;
}

// The grip holds the pointer from the press and arms a drag of the whole bar; the drag starts once the
// pointer leaves the grip. Points are the bar's: the grip view lies at its place in the main view.
int GripPress(uiView* view, uiEvent* event) {
    const DBHandle bar = view->component;
    _ui_help_bubble_event(uint32_t(bar), kBubbleHide);
    _ui_view_set_grab(view, 1);
    const uiRect grip{view->x, view->y, view->width, view->height};
    // Event points are relative to the grip view, so its position is added. A press at (3, 5) in a
    // grip placed at (2, 2) arms the drag at (5, 7), in the same coordinates as the rectangle.
    _ui_dnd_arm(bar, event->x + view->x, event->y + view->y, &grip);
    return 0;
}

int GripDrag(uiView* view, uiEvent* event) {
    const DBHandle bar = view->component;
    if (_ui_view_get_grab() == view) {
        _ui_dnd_check_start(bar, event->x + view->x, event->y + view->y);
    }
    // The handle was copied out of the view at the top, and its key is checked before the bubble
    // gets the motion. Nothing after the drag check reads the view, which may have gone along with
    // the bar.
    if (db_key_is_valid(bar)) {
        _ui_help_bubble_event(uint32_t(bar), kBubbleMotion);
    }
    return 0;
}

int GripRelease(uiView* view, uiEvent*) {
    // The grab is given up only if this view holds it, so a grab that has passed to another view
    // stays in place.
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    _ui_help_bubble_event(uint32_t(view->component), kBubbleHide);
    return 0;
}

} // namespace

bool Realized(DBHandle bar) {
    return MainView(bar) != nullptr;
}

// Null until CreateParts has run and again after DestroyParts. In between it is the main view, so
// item views are placed relative to the bar.
void* Nursery(DBHandle bar) {
    void** parts = PartsOf(bar);
    return parts != nullptr ? parts[2] : nullptr;
}

void Repaint(DBHandle bar) {
    if (uiView* view = MainView(bar)) {
        _ui_view_invalidate(view, nullptr);
        // The grip is a view of its own with its own draw function, so it is invalidated
        // separately from the main view.
        if (uiView* grip = GripView(bar)) {
            _ui_view_invalidate(grip, nullptr);
        }
        _ui_krn_child_overlap_notify(bar, 0);
    }
}

// Fills first and draws the frame part over the fill. The result tells whether something solid was
// drawn: a fill counts, and so does a frame part that isn't flat, while a flat frame part is drawn
// but leaves the result false.
bool PaintBackground(DBHandle bar, void* target, int x, int y, int width, int height) {
    auto* gc = static_cast<uiGC*>(target);
    const int32_t colour = Int(bar, kBackgroundColor);
    bool drawn = false;
    if (Filled(colour)) {
        _ui_gfx_set_foreground(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
        drawn = true;
    }
    const int style = StyleOf(bar);
    if (Int(bar, kDecorated) != 0 && _ui_style_has_part(style, FramePart(bar), 0) == 1) {
        const uiRect rect{x, y, width, height};
        _ui_style_draw_part(gc, style, FramePart(bar), 0, &rect, nullptr, nullptr);
        drawn = drawn || _ui_style_part_is_flat(style, FramePart(bar), 0) != 1;
    }
    return drawn;
}

// Needs the logical parent's nursery to exist, so the parent's views must be created before the
// bar's. Each failure that returns -1 first destroys the views made so far, which leaves the bar
// unrealized.
int CreateParts(DBHandle bar) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(bar), bar, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass main_class;
    main_class.draw = PaintMain;
    uiView* main = _ui_view_create(sizeof(uiView), &main_class);
    if (main == nullptr) {
        return -1;
    }
    main->component = bar;
    _ui_view_set_opaque(main, Filled(Int(bar, kBackgroundColor)) ? 1 : 0);
    if (_ui_view_reparent(static_cast<uiView*>(nursery), main, 1, nullptr) != 0) {
        _ui_view_destroy(&main);
        return -1;
    }
    // The main view stands in until a grip exists. The same value stays if the bar is no drag site
    // or the grip can't be created, and the bar then works without one.
    uiView* grip = main;
    if (Int(bar, kValidDragSite) != 0) {
        uiViewClass grip_class;
        grip_class.draw = PaintGrip;
        // The handler table starts at the enter event, so each index is the event's number minus
        // that of UI_EVENT_ENTER.
        grip_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = GripEnter;
        grip_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = GripLeave;
        grip_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = GripMotion;
        grip_class.handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = GripPress;
        grip_class.handlers[UI_EVENT_BUTTON1_MOTION - UI_EVENT_ENTER] = GripDrag;
        grip_class.handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = GripRelease;
        grip_class.handlers[UI_EVENT_BUTTON2_PRESS - UI_EVENT_ENTER] = GripHide;
        grip_class.handlers[UI_EVENT_BUTTON3_PRESS - UI_EVENT_ENTER] = GripHide;
        grip = _ui_view_create(sizeof(uiView), &grip_class);
        if (grip != nullptr) {
            grip->component = bar;
            _ui_view_reparent(main, grip, 1, nullptr);
            _ui_view_set_cursor(grip,
                                Vertical(bar) ? "UI vert size cursor image" : "UI horz size cursor image");
            // The second argument is the hidden flag, so 0 shows the grip. The main view is left
            // to PlaceParts, which shows it once it has a geometry.
            _ui_view_show(grip, 0);
        } else {
            grip = main;
        }
    }
    // The attribute takes over this array as a plain pointer, and DestroyParts frees it. If
    // storing fails, the array and both views are released here.
    void** parts = new void* [3] { main, grip, main };
    if (_ui_attr_modify(bar, k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        if (grip != main) {
            _ui_view_destroy(&grip);
        }
        _ui_view_destroy(&main);
        return -1;
    }
    // Mouse input and cursor are read here because AttributeChanged ignores changes made while the
    // bar has no views.
    _ui_view_set_mouse_transparent(main, Int(bar, kMouseInput) == 0 ? 1 : 0);
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(bar, kCursor));
    if (cursor != nullptr && *cursor != '\0') {
        _ui_view_set_cursor(main, cursor);
    }
    return 0;
}

int DestroyParts(DBHandle bar) {
    void** parts = PartsOf(bar);
    if (parts == nullptr) {
        return 0;
    }
    auto* main = static_cast<uiView*>(parts[0]);
    auto* grip = static_cast<uiView*>(parts[1]);
    // The grip goes before the main view, its parent. The comparison keeps a shared view from
    // being destroyed twice.
    if (grip != main) {
        _ui_view_destroy(&grip);
    }
    _ui_view_destroy(&main);
    delete[] parts;
    // Clearing the attribute makes PartsOf return null, so a second call does nothing and Realized
    // reports false.
    Set(bar, k_ClassParts, 0);
    return 0;
}

int AttributeChanged(DBHandle bar, int attribute) {
    uiView* view = MainView(bar);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case kVisible: {
        // The view stores the opposite of kVisible. Comparing the two first avoids a show call and
        // an overlap notice when nothing changes.
        const uint32_t hidden = Int(bar, kVisible) != 0 ? 0 : 1;
        if (view->hidden != hidden) {
            _ui_view_show(view, int(hidden));
            _ui_krn_child_overlap_notify(bar, 0);
        }
        break;
    }
    case kForegroundColor:
    case kBackgroundColor:
    case kStyleAware:
    case kStyle:
        // The opaque flag has to follow the background: a view without a fill lets what lies
        // beneath show through, so it must not be declared opaque.
        _ui_view_set_opaque(view, Filled(Int(bar, kBackgroundColor)) ? 1 : 0);
        Repaint(bar);
        break;
    case kCursor: {
        const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(bar, kCursor));
        // An empty cursor name is treated like a missing one, and null is passed for both.
        _ui_view_set_cursor(view, cursor != nullptr && *cursor != '\0' ? cursor : nullptr);
        break;
    }
    case kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(bar, kMouseInput) == 0 ? 1 : 0);
        break;
    default:
        break;
    }
    return 0;
}

int PlaceParts(DBHandle bar, int x, int y, int width, int height) {
    uiView* view = MainView(bar);
    if (view == nullptr) {
        return -1;
    }
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(view, &rect, 1, 1);
    if (uiView* grip = GripView(bar)) {
        // The grip is a child of the main view, so its rectangle depends on the bar's size and
        // margins but not on x and y.
        const uiRect at = GripRect(bar, width, height);
        _ui_view_set_geometry(grip, &at, 1, 1);
    }
    // Shown after the geometry is set, so the view doesn't appear first at an old place. A bar
    // with kVisible at 0 stays hidden.
    if (Int(bar, kVisible) != 0 && view->hidden != 0) {
        _ui_view_show(view, 0);
    }
    _ui_krn_child_overlap_notify(bar, 0);
    return 0;
}

// Draws the bar into the given target without using its views, so it works on an unrealized bar
// too. Background, grip and items go in that order, each over the one before.
int DrawForeground(DBHandle bar, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    const int x = area.x;
    const int y = area.y;
    const int width = area.width;
    const int height = area.height;
    PaintBackground(bar, gc, x, y, width, height);
    if (Int(bar, kValidDragSite) != 0) {
        const toolbar_layout::Margins m = MarginsOf(bar);
        // Same layout as GripRect, moved by the area's origin: with the area at (10, 20) and
        // margins of 2, the grip starts at (12, 22).
        const uiRect grip = Vertical(bar)
                                ? uiRect{x + m.left, y + m.top, width - m.left - m.right, GripHeight(bar)}
                                : uiRect{x + m.left, y + m.top, GripWidth(bar), height - m.top - m.bottom};
        DrawGrip(bar, gc, grip);
    }
    // If this names an item, that item alone is drawn. A null handle lets through each item that
    // isn't hidden, and an item without a kVisible value counts as visible.
    const DBHandle only = ItemVisibleChild(bar);
    for (const DBHandle item : LayoutItems(bar)) {
        if (_ui_attr_int_or(item, kVisible, 1) == 0 || (only != DB_NULL_HANDLE && item != only)) {
            continue;
        }
        // Item positions are relative to the bar, so the area's origin is added: an item at x 30
        // in an area at x 10 is drawn at x 40.
        ui_krn_rect at{x + Int(item, k_X), y + Int(item, k_Y), Int(item, k_Width), Int(item, k_Height)};
        _ui_krn_draw_foreground(item, &at, gc);
    }
    return 0;
}

} // namespace toolbar
