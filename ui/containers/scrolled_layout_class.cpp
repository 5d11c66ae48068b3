// The ScrolledLayout class: a vertical stack of instances in a scrolled area with a vertical and a
// horizontal scroll bar at one of nine positions. It has no native window: a frame view carries the
// frame and the bars, a viewport inside it the visible area, and a content view inside that the
// instances; scrolling moves only the content view.
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_setup.h"
#include "ui/containers/detail/component_values.h"
#include "ui/containers/detail/scrolled_layout.h"

#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"
#include "ui/native/view_parts.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace scrlayout {

// A component without a Visible attribute counts as shown, so the null handle is tested before the
// value is read. Stacking, measuring and drawing all leave out an instance for which this is
// false, and such an instance takes no room in the stack.
bool Shown(DBHandle key) {
    return db_value_by_name(key, uiattr::kVisible) == DB_NULL_HANDLE || Int(key, uiattr::kVisible) != 0;
}

// Copies the handles out of _SelectedItems in stack order, top first. The result is the caller's
// own vector, so a loop over it is not disturbed when the attribute is stored again. Handles of
// destroyed instances may still be among them: the loops that place, measure or draw test Live
// before using one.
std::vector<DBHandle> Instances(DBHandle layout) {
    int32_t* items = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::k_SelectedItems, &items);
    std::vector<DBHandle> instances;
    // The null test covers an attribute without a list, and a negative count ends the loop at
    // once. Either way the result is an empty vector, so callers need no separate error path.
    for (int i = 0; items != nullptr && i < count; ++i) {
        instances.push_back(DBHandle(uint32_t(items[i])));
    }
    return instances;
}

// Copies the strings, so the result stays usable after the attribute is stored anew. A null entry
// is kept as an empty string instead of being dropped, which leaves each name at the index it has
// in the attribute.
std::vector<std::string> Names(DBHandle layout) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::kNames, &names);
    std::vector<std::string> kept;
    for (int i = 0; names != nullptr && i < count; ++i) {
        kept.emplace_back(names[i] != nullptr ? names[i] : "");
    }
    return kept;
}

// _SelectedItems holds handles here: it is stored directly, never turned into _SelectedNames.
void StoreInstances(DBHandle layout, const std::vector<DBHandle>& instances) {
    std::vector<int32_t> words(instances.begin(), instances.end());
    _ui_attr_modify(layout, uiattr::k_SelectedItems, intptr_t(words.data()), int(words.size()));
}

void StoreNames(DBHandle layout, const std::vector<std::string>& names) {
    // The array points into the strings of names, so it is valid only while that vector is
    // unchanged. It is built and handed over within this one call for that reason.
    std::vector<const char*> texts;
    for (const std::string& name : names) {
        texts.push_back(name.c_str());
    }
    _ui_attr_modify(layout, uiattr::kNames, intptr_t(texts.data()), int(texts.size()));
}

int InstanceCount(DBHandle layout) {
    // A negative count, as a failed read gives, is reported as no instances.
    return std::max(0, _ui_attr_count(layout, uiattr::k_SelectedItems));
}

std::vector<std::string> MenuNames(DBHandle layout) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::k_MenuNames, &names);
    std::vector<std::string> kept;
    for (int i = 0; names != nullptr && i < count; ++i) {
        kept.emplace_back(names[i] != nullptr ? names[i] : "");
    }
    return kept;
}

namespace {

// Answers null for a missing list, an index past its end and a component that is no longer live.
// Callers therefore test for the null handle alone. The indexes are the positions MakeBar passes
// when it creates the bars: 0 for the vertical, 1 for the horizontal.
DBHandle SubComponent(DBHandle layout, int index) {
    int32_t* subs = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::k_SubComponents, &subs);
    if (subs == nullptr || index >= count) {
        return DB_NULL_HANDLE;
    }
    const auto sub = DBHandle(uint32_t(subs[index]));
    return Live(sub) ? sub : DB_NULL_HANDLE;
}

} // namespace

DBHandle VerticalBar(DBHandle layout) {
    return SubComponent(layout, 0);
}

DBHandle HorizontalBar(DBHandle layout) {
    return SubComponent(layout, 1);
}

// Positions read as a three by three grid with 1 at the top left and 9 at the bottom right: the
// column gives the side of the vertical bar, the row that of the horizontal one. The middle row
// has no horizontal bar and the middle column no vertical one. So 6 gives a vertical bar alone, 8
// a horizontal one alone, 5 none, and a number outside 1 to 9 none either.
void scrlayout_bar_sides(int position, bool* horizontal, bool* vertical) {
    const bool known = position >= 1 && position <= 9;
    *horizontal = known && position != 4 && position != 5 && position != 6;
    *vertical = known && position != 2 && position != 5 && position != 8;
}

} // namespace scrlayout

using namespace scrlayout;

namespace {

// The ones listed in kScrolledLayoutOperations are announced to applications. Of the rest, some
// are answered in scrlayout_do_operation without being announced, and others are sent from here:
// to the Desktop, to the bars, or to the layout itself for the trail, where the inherited method
// takes them.
enum : int {
    kIncrementIntegerOp = 2006,
    kScrollToComponentOp = 2007,
    kAddComponentOp = 2053,
    kFillRectsOp = 2064,
    kDeleteComponentOp = 2085,
    kAddInstanceOp = 2106,
    kAddInstancesOp = 2107,
    kDelInstanceOp = 2108,
    kDelInstanceRangeOp = 2109,
    kNumInstancesOp = 2110,
    kShowInstanceOp = 2111,
    kGetInstCompNameOp = 2150,
    kReplayActionOp = 2182,
    kScrollToInnerOp = 2183,
    kSetTrailActionOp = 2260,
    kReadTrailOp = 2261,
    kWriteTrailOp = 2262,
    kDragScrollerOp = 2387,
    kDragStartOp = 2388,
    kDragMoveOp = 2389,
    kDragEndOp = 2390,
    kRefusedOp = 2004,
};

// The trail action under which the layout records where the user scrolled its content.
constexpr const char* kScrollTrail = "ScrollPosition";

// Used both for the margins read at creation and for drawing the frame. The two have to name the
// same part, or the insets kept free would not match the frame drawn in them.
constexpr int kFramePart = 192;
// Its background colour fills the corner where the two bars meet.
constexpr int kAreaPart = 95;
// The default of BackgroundColor, and also the corner's colour when the style has none to give.
constexpr int kDefaultBackground = 20;
constexpr int kNoColour = 255;
// The drawing layer's code for a region less another (its 4 is the exclusive or).
constexpr int kRegionDifference = 1;
constexpr int32_t kClassicShadow = (1 << 24) | 0x808080;
constexpr int32_t kClassicLight = (1 << 24) | 0xFFFFFF;
// Crossing details: the bit of a virtual crossing.
constexpr int32_t kCrossingVirtual = 2;

// The attributes this class adds, with their names. The entry with UI_ATTR_NONE ends the table and
// has to stay last.
const ui_class_attr_name kScrolledLayoutAttrNames[] = {
    {kReuse, "Reuse"},
    {k_TemplateCount, "_TemplateCount"},
    {k_TemplateMenuCount, "_TemplateMenuCount"},
    {k_DragX, "_DragX"},
    {k_DragY, "_DragY"},
    {k_DragTimer, "_DragTimer"},
    {UI_ATTR_NONE, nullptr},
};

// An offset of -1 means not set, which lets OffsetsOf go on to the next source, whereas 0 is a
// real offset. VisibleRows is a factor in scrlayout_frame_size, so its 1 leaves the height of one
// row as it is. The entry with UI_ATTR_NONE ends the table.
const ui_attr_default kScrolledLayoutDefaults[] = {
    {kReuse, 0},
    {k_TemplateCount, 0},
    {k_TemplateMenuCount, 0},
    {k_DragX, -1},
    {k_DragY, -1},
    {k_DragTimer, 0},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::kUseOffsets, 1},
    {uiattr::kVisible, 1},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kLayout, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_LeftDecorDim, 0},
    {uiattr::k_TopDecorDim, 0},
    {uiattr::k_RightDecorDim, 0},
    {uiattr::k_BottomDecorDim, 0},
    {uiattr::kNames, 0},
    {uiattr::kVisibleRows, 1},
    {uiattr::kResizeable, 0},
    {uiattr::k_Redraw, 1},
    {uiattr::k_MenuNames, 0},
    {uiattr::kBackgroundColor, kDefaultBackground},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::k_HorzScroll, -1},
    {uiattr::k_VertScroll, -1},
    {uiattr::kDecorated, 1},
    {uiattr::k_SelectedItems, 0},
    {uiattr::kScrollBarsWhenNeeded, 1},
    {uiattr::kFixedWidth, 1},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kScrollBarPosition, 9},
    {uiattr::kSizingTemplate, ui_default_empty_text},
    {uiattr::kMapped, 0},
    {uiattr::kAllowMouseWheel, 1},
    {uiattr::kUseTemplates, 1},
    {uiattr::kMouseInput, 1},
    {UI_ATTR_NONE, 0},
};

// The attributes meant for the application. State that the class keeps for itself, such as the
// instance handles, the native parts, the insets and the drag position, is left out.
const int32_t kScrolledLayoutApplicationAttrs[] = {
    uiattr::kHelpText,          uiattr::kVisible,        uiattr::kNames,          uiattr::kVisibleRows,
    uiattr::kModalOverride,     uiattr::kValidDropSite,  uiattr::kValidDropTypes, uiattr::k_UserData,
    uiattr::kScrollBarPosition, uiattr::kScrollBarsWhenNeeded, uiattr::k_Redraw,  uiattr::kCursor,
    uiattr::kStyle,             uiattr::kStyleAware,     uiattr::kSizingTemplate, uiattr::kAllowMouseWheel,
    uiattr::kMapped,            uiattr::kBackgroundColor, uiattr::kDecorated,     uiattr::kFixedWidth,
    uiattr::kUseOffsets,        uiattr::kResizeable,     uiattr::kUseTemplates,   uiattr::kMouseInput,
};

// Scrolling to an inner component and the drag operations are handled by scrlayout_do_operation
// too, but are not listed here.
const int32_t kScrolledLayoutOperations[] = {
    kScrollToComponentOp, kAddInstanceOp,  kAddInstancesOp,    kDelInstanceOp,  kDelInstanceRangeOp,
    kNumInstancesOp,      kShowInstanceOp, kGetInstCompNameOp, kAddComponentOp, kDeleteComponentOp,
};

// The methods the class had before _ui_scrlayout_get_methods put its own in place. Operations and
// backgrounds not handled here are passed on to these. An entry may be null, so each use tests it
// first.
ui_inst_methods inherited{};

// Changes one attribute through the component's class, so that the class can check the value and
// react to it. The closing 0 ends the list of attribute and value pairs.
int ClassSet(DBHandle key, int attribute, int32_t value) {
    return _ui_krn_class_modify(key, attribute, intptr_t(value), 0);
}

// This and the next three give the insets between the outer edge and the bars or content: left,
// top, right and bottom. scrlayout_create_instance fills them from the style's margins, and they
// stay 0 for a layout that is not decorated.
int L(DBHandle l) {
    return Int(l, uiattr::k_LeftDecorDim);
}
int T(DBHandle l) {
    return Int(l, uiattr::k_TopDecorDim);
}
int R(DBHandle l) {
    return Int(l, uiattr::k_RightDecorDim);
}
int B(DBHandle l) {
    return Int(l, uiattr::k_BottomDecorDim);
}

bool Managed(DBHandle layout) {
    return _ui_krn_is_managed(layout) == 1;
}

// A missing bar, or one whose width is still negative, takes no room. The visible flag is not
// looked at here: callers combine this with BarShown where a hidden bar must not count.
int BarWidth(DBHandle bar) {
    return bar != DB_NULL_HANDLE ? std::max(0, Int(bar, uiattr::k_Width)) : 0;
}

int BarHeight(DBHandle bar) {
    return bar != DB_NULL_HANDLE ? std::max(0, Int(bar, uiattr::k_Height)) : 0;
}

bool BarShown(DBHandle bar) {
    return bar != DB_NULL_HANDLE && Int(bar, uiattr::kVisible) != 0;
}

// Sensitivity records whether the content overflows in the bar's direction.
// scrlayout_update_scroll_bars keeps it up to date even for a side on which the position places no
// bar, which is why scrolling code asks this and not just BarShown.
bool BarSensitive(DBHandle bar) {
    return bar != DB_NULL_HANDLE && Int(bar, uiattr::kSensitive) != 0;
}

// A colour is transparent if it is kNoColour or has both bits 24 and 25 set. The value -1 has
// every bit set and would pass that test, so it is taken out first: it means no colour given, and
// callers handle it apart.
bool Transparent(int32_t colour) {
    return colour == kNoColour || (colour != -1 && (colour & (3 << 24)) == (3 << 24));
}

// --- Native parts --------------------------------------------------------------------------------

// _ClassParts: the frame view, the frame view again, the content view (inside the viewport).
struct Parts {
    // The viewport has no slot of its own and is reached as the content view's parent. The block
    // is allocated in _uint_scrlayout_create and freed in _uint_scrlayout_destroy, which also
    // clears the attribute.
    uiView* views[3];
};

// Null means that the layout has no native parts, either because there is no display or because
// they have not been made yet. Parts are made only through the table from Level(), so code that
// has found parts uses Level() without testing it again.
Parts* PartsOf(DBHandle layout) {
    void* parts = nullptr;
    return _ui_attr_retrieve(layout, uiattr::k_ClassParts, &parts) >= 0 ? static_cast<Parts*>(parts) : nullptr;
}

uiView* FrameView(DBHandle layout) {
    Parts* parts = PartsOf(layout);
    return parts != nullptr ? parts->views[0] : nullptr;
}

uiView* ContentView(DBHandle layout) {
    Parts* parts = PartsOf(layout);
    return parts != nullptr ? parts->views[2] : nullptr;
}

bool HasLevel() {
    return _ui_sysdep_class_level() != 0;
}

void TellOverlaps(DBHandle layout) {
    _ui_krn_child_overlap_notify(layout, 0);
}

// Declared ahead of its definition because the paint handlers below draw with it.
int scrlayout_draw_frame(DBHandle layout, const uiRect& rc, const uiRect* clip, const uiRect* area, uiGC* gc,
                         bool frame, bool bars, bool fill);

void PaintFrame(uiView* view, uiGC* gc) {
    const DBHandle layout = view->component;
    // The view's own coordinates start at 0, 0, whatever its place in the parent.
    const uiRect rc{0, 0, view->width, view->height};
    if (Int(layout, uiattr::kDecorated) != 0) {
        // Fill is off here because the viewport paints the working area itself. Without decoration
        // there are no insets and no frame, so the code below lays down a plain fill, or nothing
        // when no colour is set.
        scrlayout_draw_frame(layout, rc, nullptr, nullptr, gc, true, true, false);
        return;
    }
    const int32_t colour = Int(layout, uiattr::kBackgroundColor);
    if (colour != -1 && colour != kNoColour) {
        _ui_gfx_set_foreground(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, rc.width, rc.height);
    }
}

void PaintViewport(uiView* view, uiGC* gc) {
    const DBHandle layout = view->component;
    const int32_t colour = Int(layout, uiattr::kBackgroundColor);
    if (colour == -1 || colour == kNoColour) {
        const uiRect rc{0, 0, view->width, view->height};
        // Without a colour the background has to come from what lies behind. With bars off, the
        // insets and bar sizes count as 0, so scrlayout_draw_frame takes the branch that asks the
        // inherited method to draw the background over the whole view.
        scrlayout_draw_frame(layout, rc, nullptr, nullptr, gc, true, false, false);
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
}

int HelpEvent(uiView* view, uiEvent* event, int help) {
    // A virtual crossing is one where the pointer passes through this view on its way to or from
    // another in the hierarchy. It is ignored, since the pointer has not come to rest in this view
    // or left it. The bit is looked at for crossings alone: a motion event goes on to the bubble
    // whatever its detail holds.
    if ((event->type == UI_EVENT_ENTER || event->type == UI_EVENT_LEAVE) && (event->detail & kCrossingVirtual) != 0) {
        return 0;
    }
    _ui_help_bubble_event(view->component, help);
    return 0;
}

int Entered(uiView* view, uiEvent* event) {
    return HelpEvent(view, event, UI_HELP_ENTER);
}
int Moved(uiView* view, uiEvent* event) {
    return HelpEvent(view, event, UI_HELP_MOVE);
}
int Left(uiView* view, uiEvent* event) {
    return HelpEvent(view, event, UI_HELP_LEAVE);
}

void ApplyCursor(DBHandle layout) {
    uiView* frame = FrameView(layout);
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(layout, uiattr::kCursor));
    if (frame != nullptr) {
        // An empty name is passed as null, the same as a missing one, so clearing the attribute
        // also takes a cursor set earlier off the frame.
        _ui_view_set_cursor(frame, cursor != nullptr && *cursor != '\0' ? cursor : nullptr);
    }
}

// Level slot 0: the frame view under the logical parent's nursery, the viewport and the content view.
int _uint_scrlayout_create(DBHandle layout) {
    // Makes the call repeatable: scrlayout_resize and scrlayout_get_nursery both ask for the parts
    // when they find none. Without a display this is a success with nothing made, so callers look
    // at PartsOf afterwards and not at the result.
    if (!HasLevel() || PartsOf(layout) != nullptr) {
        return 0;
    }
    void* nursery = nullptr;
    // Asked for before anything is allocated, so a failure can return without cleaning up. The
    // call may also succeed with a null nursery; the frame view is then left without a parent.
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(layout), layout, &nursery) == -1) {
        return -1;
    }
    uiViewClass frame_class;
    frame_class.draw = PaintFrame;
    // The handler array starts at the enter event, so each index is the event's code less
    // UI_EVENT_ENTER. Only the frame class gets handlers for the help bubble; the viewport and
    // content classes are left with none.
    frame_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = Entered;
    frame_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = Moved;
    frame_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = Left;
    uiViewClass viewport_class;
    viewport_class.draw = PaintViewport;
    uiViewClass content_class;
    // Each step is tried only if the one before it worked. The single test of content below
    // therefore covers a failure at any of the four.
    auto* parts = static_cast<Parts*>(std::calloc(1, sizeof(Parts)));
    uiView* frame = parts != nullptr ? _ui_view_create(sizeof(uiView), &frame_class) : nullptr;
    uiView* viewport = frame != nullptr ? _ui_view_create(sizeof(uiView), &viewport_class) : nullptr;
    uiView* content = viewport != nullptr ? _ui_view_create(sizeof(uiView), &content_class) : nullptr;
    if (content == nullptr) {
        _ui_view_destroy(&viewport);
        _ui_view_destroy(&frame);
        std::free(parts);
        return -1;
    }
    // The paint and event handlers find their layout through this field, so it is set before the
    // views are linked and shown.
    frame->component = viewport->component = content->component = layout;
    if (nursery != nullptr) {
        _ui_view_reparent(static_cast<uiView*>(nursery), frame, 1, nullptr);
    }
    _ui_view_reparent(frame, viewport, 1, nullptr);
    _ui_view_reparent(viewport, content, 1, nullptr);
    // The content draws nothing of its own: the viewport's fill shows through it.
    _ui_view_set_opaque(content, 0);
    // The second argument is the hidden flag, so 0 shows. The frame itself is not shown here:
    // _uint_scrlayout_set_geometry does that once it has a place, and the two inner views appear
    // with it.
    _ui_view_show(viewport, 0);
    _ui_view_show(content, 0);
    parts->views[0] = frame;
    parts->views[1] = frame;
    parts->views[2] = content;
    // Until the attribute holds the block, nothing else knows of it. If storing fails, the views
    // are destroyed from the inside out and the block is freed, or they would be lost.
    if (_ui_attr_modify(layout, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        _ui_view_destroy(&content);
        _ui_view_destroy(&viewport);
        _ui_view_destroy(&frame);
        std::free(parts);
        return -1;
    }
    // These two follow the storing of _ClassParts, because ApplyCursor finds the frame view
    // through that attribute.
    _ui_view_set_mouse_transparent(frame, Int(layout, uiattr::kMouseInput) == 0 ? 1 : 0);
    ApplyCursor(layout);
    return 0;
}

// Level slot 2.
int _uint_scrlayout_destroy(DBHandle layout) {
    Parts* parts = PartsOf(layout);
    if (parts == nullptr) {
        return 0;
    }
    uiView* content = parts->views[2];
    // Read before the content view is destroyed, since this link is the only way to the viewport.
    uiView* viewport = content->parent;
    uiView* frame = parts->views[0];
    _ui_view_destroy(&content);
    _ui_view_destroy(&viewport);
    _ui_view_destroy(&frame);
    std::free(parts);
    // With the attribute cleared, PartsOf answers null again. That stops later calls from using
    // freed memory and lets a later _uint_scrlayout_create build new parts.
    Set(layout, uiattr::k_ClassParts, 0);
    return 0;
}

// Level slot 3.
int _uint_scrlayout_attr_changed(DBHandle layout, int attribute) {
    uiView* frame = FrameView(layout);
    if (frame == nullptr) {
        return 0;
    }
    // Changes of visibility and of the look go on to the overlap notice after the switch. The
    // cursor, the mouse setting and attributes without a native side return early, as they do not
    // change what covers what.
    switch (attribute) {
    case uiattr::kBitmap:
    case uiattr::kLabel:
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
        _ui_view_redraw(frame);
        break;
    case uiattr::kVisible: {
        const uint32_t hidden = Int(layout, uiattr::kVisible) == 0 ? 1 : 0;
        // A frame already in the wanted state needs neither a show call nor an overlap notice.
        if (frame->hidden == hidden) {
            return 0;
        }
        _ui_view_show(frame, int(hidden));
        break;
    }
    case uiattr::kCursor:
        ApplyCursor(layout);
        return 0;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(frame, Int(layout, uiattr::kMouseInput) == 0 ? 1 : 0);
        return 0;
    default:
        return 0;
    }
    TellOverlaps(layout);
    return 0;
}

// Level slot 4.
void _uint_scrlayout_set_geometry(DBHandle layout, const uiRect& frame_rect, const uiRect& content_rect) {
    uiView* frame = FrameView(layout);
    uiView* content = ContentView(layout);
    if (frame == nullptr) {
        return;
    }
    _ui_view_set_geometry(frame, &frame_rect, 1, 1);
    _ui_view_set_geometry(content, &content_rect, 1, 0);
    // The frame is first shown here, after it has its rectangle, so it does not appear at a wrong
    // place or size. A layout with Visible off keeps it hidden.
    if (Int(layout, uiattr::kVisible) != 0 && frame->hidden != 0) {
        _ui_view_show(frame, 0);
    }
    TellOverlaps(layout);
}

// Level slot 5: the content moved by the scroll offsets (s, t) inside a viewport of w x h.
void _uint_scrlayout_set_scroll(DBHandle layout, int s, int t, int w, int h) {
    uiView* content = ContentView(layout);
    if (content == nullptr) {
        return;
    }
    // The content starts above and to the left of the viewport by the scroll offsets and grows by
    // the same amounts, so its right and bottom edges stay on those of the viewport. With s 30 and
    // w 200 it starts at -30 and is 230 wide, which ends at 200.
    const uiRect rect{-s, -t, s + w, t + h};
    _ui_view_set_geometry(content, &rect, 1, 1);
    uiView* viewport = content->parent;
    // Resized only on a real change, as most scroll steps leave the visible size alone.
    if (viewport != nullptr && (viewport->width != w || viewport->height != h)) {
        _ui_view_resize(viewport, w, h, 1, 1);
    }
    TellOverlaps(layout);
}

// Level slot 6.
void _uint_scrlayout_place_viewport(DBHandle layout, int x, int y, int w, int h) {
    uiView* content = ContentView(layout);
    if (content == nullptr || content->parent == nullptr) {
        return;
    }
    const uiRect rect{x, y, w, h};
    // Moves the viewport inside the frame, which is needed when a bar on the left or at the top
    // pushes it away from that edge. The content view moves along as its child.
    _ui_view_set_geometry(content->parent, &rect, 1, 1);
    TellOverlaps(layout);
}

int HideFrame(DBHandle layout) {
    return _uint_comp_hide_view(layout);
}

// The seven system-dependent operations of the display level, in their order; none without a
// display. The portable methods call them only for a layout with native parts.
struct ui_scrlayout_sysdep {
    int (*create)(DBHandle layout);
    int (*hide)(DBHandle layout);
    int (*destroy)(DBHandle layout);
    int (*attr_changed)(DBHandle layout, int attribute);
    void (*set_geometry)(DBHandle layout, const uiRect& frame_rect, const uiRect& content_rect);
    void (*set_scroll)(DBHandle layout, int s, int t, int w, int h);
    void (*place_viewport)(DBHandle layout, int x, int y, int w, int h);
};

const ui_scrlayout_sysdep* Level() {
    // The initialiser goes by position, so the entries must stay in the order of the struct's
    // fields.
    static constexpr ui_scrlayout_sysdep kViews{_uint_scrlayout_create,        HideFrame,
                                                _uint_scrlayout_destroy,       _uint_scrlayout_attr_changed,
                                                _uint_scrlayout_set_geometry,  _uint_scrlayout_set_scroll,
                                                _uint_scrlayout_place_viewport};
    return HasLevel() ? &kViews : nullptr;
}

// The native step of a modify, for a layout with native parts.
int LevelAttrChanged(DBHandle layout, int attribute) {
    // Gives 0, the value for success, when there is no display or no parts. The attribute change
    // then goes through, and the value is read when the parts are made or painted.
    return Level() != nullptr && PartsOf(layout) != nullptr ? Level()->attr_changed(layout, attribute) : 0;
}

// --- Drawing ---------------------------------------------------------------------------------------

// The classic look's border: the insets in the shadow colour, darker on the top and left edges.
void DrawClassicFrame(uiGC* gc, const uiRect& rc, int l, int t, int r, int b) {
    // The bottom and right strips are filled last. They overlap the first two, so the top right
    // and bottom left corners end up in the light colour.
    _ui_gfx_set_foreground(gc, kClassicShadow);
    _ui_gfx_fill_rect(gc, nullptr, rc.x, rc.y, rc.width, t);
    _ui_gfx_fill_rect(gc, nullptr, rc.x, rc.y, l, rc.height);
    _ui_gfx_set_foreground(gc, kClassicLight);
    _ui_gfx_fill_rect(gc, nullptr, rc.x, rc.y + rc.height - b, rc.width, b);
    _ui_gfx_fill_rect(gc, nullptr, rc.x + rc.width - r, rc.y, r, rc.height);
}

int scrlayout_draw_frame(DBHandle layout, const uiRect& rc, const uiRect* clip, const uiRect* area, uiGC* gc,
                         bool frame, bool bars, bool fill) {
    // Draws the parts chosen by the three flags into rc: frame is the background and border, bars
    // makes the insets and shown bars count, and fill is the colour of the working area. The bars
    // themselves are not drawn here, only the corner between them. The result is that of the
    // style's drawing call, or 0 when it is not used.
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    int l = L(layout), t = T(layout), r = R(layout), b = B(layout);
    int bw = BarShown(v) ? BarWidth(v) : 0;
    int bh = BarShown(hb) ? BarHeight(hb) : 0;
    // Without bars the whole of rc is the working area: no insets, no border and no corner.
    if (!bars) {
        l = t = r = b = bw = bh = 0;
    }
    // k is the working area and q the corner where the bars meet. The tests below shift them by
    // the bar position. With rc 200 by 100 at 0, 0, insets of 2 and bars of 16, k is 180 by 80. At
    // position 9, k stays at 2, 2 and q moves to 182, 82; at position 1, q stays at 2, 2 and k
    // moves to 18, 18.
    uiRect k{rc.x + l, rc.y + t, rc.width - bw - r - l, rc.height - bh - b - t};
    uiRect q{rc.x + l, rc.y + t, bw, bh};
    const int position = Int(layout, uiattr::kScrollBarPosition);
    if (position == 3 || position == 6 || position == 9) {
        q.x += k.width;
    }
    if (position == 1 || position == 4 || position == 7) {
        k.x += bw;
    }
    if (position == 1 || position == 2 || position == 3) {
        k.y += bh;
    }
    if (position == 7 || position == 8 || position == 9) {
        q.y += k.height;
    }
    // The area to keep free of the frame: the caller's if given, otherwise the one worked out
    // above. With bars off and no area given it is null, and nothing is cut out of the frame.
    const uiRect* working = area != nullptr ? area : bars ? &k : nullptr;
    // A negative style number is taken as 0, which means no style, and the border is then drawn in
    // the classic look.
    const int style = std::max(0, Int(layout, uiattr::k_StyleID));
    const bool insets = l > 0 || t > 0 || r > 0 || b > 0;
    int result = 0;
    if (frame) {
        // A background is laid first wherever the frame might not cover it. It is left out when
        // there are insets and the style's flag for the frame part is set. With insets the parent
        // draws it, within the clip if one is given; without them the inherited method draws it
        // for the layout itself.
        if (!(insets && _ui_style_part_flag(style, kFramePart, 0) != 0)) {
            if (insets) {
                const ui_krn_rect drawn = clip != nullptr ? ui_krn_rect{clip->x, clip->y, clip->width, clip->height}
                                                          : ui_krn_rect{rc.x, rc.y, rc.width, rc.height};
                _ui_krn_parent_draw_background(layout, &drawn, nullptr, nullptr, gc);
            } else if (inherited.draw_background != nullptr) {
                const ui_krn_rect drawn{rc.x, rc.y, rc.width, rc.height};
                const ui_krn_point origin{0, 0};
                inherited.draw_background(layout, layout, &drawn, nullptr, &origin, gc);
            }
        }
        if (insets && style != 0 && _ui_style_has_part(style, kFramePart, 0) != 0) {
            // The frame drawn around everything, kept off the working area.
            plat::win::Hrgn ring = _ui_gfx_create_rect_region(&rc);
            if (working != nullptr) {
                // Taking the working area out of the region leaves a ring, so the style's frame
                // part cannot paint over the content. The region belongs to this block and is
                // destroyed after the drawing call.
                _ui_gfx_combine_region_rect(&ring, working, kRegionDifference);
            }
            result = _ui_style_draw_part(gc, style, kFramePart, 0, &rc, clip, ring);
            _ui_gfx_destroy_region(&ring);
        } else if (insets) {
            DrawClassicFrame(gc, rc, l, t, r, b);
        }
    }
    const int32_t colour = Int(layout, uiattr::kBackgroundColor);
    // The fill needs a real, opaque colour and an area that is not empty. In a layout smaller than
    // its insets and bars, k has a negative width or height.
    if (fill && k.width > 0 && k.height > 0 && !Transparent(colour) && colour != -1) {
        _ui_gfx_set_foreground(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, k.x, k.y, k.width, k.height);
    }
    // With no frame asked for and no solid colour, whatever is already in the target stays, so the
    // corner is not painted either.
    if (!frame && (Transparent(colour) || colour == -1)) {
        return result;
    }
    // There is a corner only while both bars are shown. With a transparent colour it shows the
    // parent's background; otherwise it takes the colour of the style's area part, so it looks
    // like a piece of the bars.
    if (bw > 0 && bh > 0) {
        if (Transparent(colour)) {
            const ui_krn_rect corner{q.x, q.y, q.width, q.height};
            _ui_krn_parent_draw_background(layout, &corner, nullptr, nullptr, gc);
        } else {
            const int32_t face = _ui_style_get_bg_color(style, kAreaPart, 0);
            _ui_gfx_set_foreground(gc, face == -1 ? kDefaultBackground : face);
            _ui_gfx_fill_rect(gc, nullptr, q.x, q.y, q.width, q.height);
        }
    }
    return result;
}

int scrlayout_draw_background(DBHandle layout, DBHandle child, const ui_krn_rect* area, void* target,
                              const ui_krn_point* offset, void* paint) {
    ui_krn_point origin = offset != nullptr ? *offset : ui_krn_point{0, 0};
    origin.x -= L(layout);
    origin.y -= T(layout);
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    auto* gc = static_cast<uiGC*>(paint);
    // The layout itself and its bars get the frame's own drawing, border and fill included. Any
    // other child gets the inherited background, with the origin moved along with the scrolled
    // content.
    if (child == layout || child == v || child == hb) {
        const uiRect rc{origin.x, origin.y, Int(layout, uiattr::k_Width), Int(layout, uiattr::k_Height)};
        const uiRect clip = area != nullptr ? uiRect{area->x, area->y, area->width, area->height} : rc;
        return scrlayout_draw_frame(layout, rc, &clip, nullptr, gc, true, true, true);
    }
    bool has_h = false, has_v = false;
    scrlayout_bar_sides(Int(layout, uiattr::kScrollBarPosition), &has_h, &has_v);
    // The offset is left out when the position gives this direction a bar that is hidden or
    // insensitive, since the content is not scrolled then. If the position has no bar on that
    // side, the value of the unseen bar is still used, because the content can be scrolled without
    // one.
    if (!(has_h && (!BarShown(hb) || !BarSensitive(hb)))) {
        origin.x += hb != DB_NULL_HANDLE ? Int(hb, uiattr::kInteger) : 0;
    }
    if (!(has_v && (!BarShown(v) || !BarSensitive(v))) && v != DB_NULL_HANDLE) {
        origin.y += Int(v, uiattr::kInteger) - (Int(layout, uiattr::k_Height) - T(layout) - B(layout));
    }
    return inherited.draw_background != nullptr
               ? inherited.draw_background(layout, child, area, target, &origin, paint)
               : 0;
}

// The whole layout drawn into one context (snapshots, prints). The bars are drawn after the content
// fill, so that they stay visible.
int scrlayout_draw_foreground(DBHandle layout, void* target, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    const auto* where = static_cast<const ui_krn_rect*>(target);
    if (gc == nullptr) {
        return -1;
    }
    const uiRect rc = where != nullptr ? uiRect{where->x, where->y, where->width, where->height}
                                       : uiRect{0, 0, Int(layout, uiattr::k_Width), Int(layout, uiattr::k_Height)};
    // With frame and fill both off, this call draws at most the corner between the bars. The
    // area's colour follows below, and the bars themselves come last.
    if (const int result = scrlayout_draw_frame(layout, rc, nullptr, nullptr, gc, false, true, false);
        result != 0) {
        return result;
    }
    const uiRect content{rc.x + L(layout), rc.y + T(layout), rc.width - L(layout) - R(layout),
                         rc.height - T(layout) - B(layout)};
    int result = 0;
    if (content.width > 0 && content.height > 0) {
        const int32_t colour = Int(layout, uiattr::kBackgroundColor);
        if (colour != -1 && !Transparent(colour)) {
            _ui_gfx_set_foreground(gc, colour);
            _ui_gfx_fill_rect(gc, nullptr, content.x, content.y, content.width, content.height);
        }
        const DBHandle v = VerticalBar(layout);
        int offset = v != DB_NULL_HANDLE ? Int(v, uiattr::kInteger) - content.height : 0;
        offset = offset < 1 ? 0 : offset;
        // Draws from the instances' stored places and not from what the views show, so it also
        // works for a layout without native parts.
        for (DBHandle instance : Instances(layout)) {
            if (!Live(instance) || !Shown(instance)) {
                continue;
            }
            const int w = Int(instance, uiattr::k_Width);
            const int h = Int(instance, uiattr::k_Height);
            const int y = Int(instance, uiattr::k_Y) - offset;
            // Instances without a size, and those wholly above or below the visible part, are
            // skipped before an offscreen context is made for them.
            if (w <= 0 || h <= 0 || y + h <= 0 || y >= content.height) {
                continue;
            }
            // An instance draws itself at 0, 0 in a context of its own size, and the visible slice
            // is then copied. That cuts it to the content area without any clipping by the
            // instance.
            uiGC offscreen{};
            if (_ui_gfx_create_offscreen_gc(gc, w, h, &offscreen) != 0) {
                continue;
            }
            const ui_krn_rect own{0, 0, w, h};
            result = _ui_krn_draw_foreground(instance, const_cast<ui_krn_rect*>(&own), &offscreen);
            // The number of rows hidden above the top edge. An instance 50 high at y -30 has 30
            // rows cut off: the copy starts at row 30 of its context, lands at the top of the
            // content and is 20 rows high, or less if the content area is lower than that.
            const int top = std::max(0, -y);
            _ui_gfx_copy_area(gc, content.x + Int(instance, uiattr::k_X), content.y + y + top,
                              std::min(w, content.width), std::min(h - top, content.height - y - top), &offscreen,
                              0, top, 0);
            _ui_gfx_destroy_offscreen_gc(&offscreen);
        }
    }
    for (DBHandle bar : {HorizontalBar(layout), VerticalBar(layout)}) {
        if (BarShown(bar)) {
            // The bar's place is relative to the layout, so it is moved by the origin of the
            // target rectangle.
            const ui_krn_rect at{rc.x + Int(bar, uiattr::k_X), rc.y + Int(bar, uiattr::k_Y), Int(bar, uiattr::k_Width),
                                 Int(bar, uiattr::k_Height)};
            _ui_krn_draw_foreground(bar, const_cast<ui_krn_rect*>(&at), gc);
        }
    }
    return result;
}

// --- Geometry --------------------------------------------------------------------------------------

int ScaledOffset(DBHandle component, int attribute, int fallback_attribute, int layout_fallback) {
    // Picks the first value that is not negative: the component's own side, then its general
    // offset for that direction, then the layout's. The value is scaled after the choice, so the
    // layout's fallback must come in unscaled. A LeftOffset of -1 with HorzOffset 4 gives 4,
    // scaled; a LeftOffset of 0 gives 0 even if the layout asks for 10.
    int value = Int(component, attribute);
    if (value < 0) {
        const int general = Int(component, fallback_attribute);
        value = general >= 0 ? general : layout_fallback;
    }
    return value > 0 ? _ui_scale_by_dpi(value) : 0;
}

struct Offsets {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The four distances to keep around one instance, in scaled pixels. A layout offset that is not
// set counts as 0, so without any setting instances touch. Callers ask for this only when
// UseOffsets is on.
Offsets OffsetsOf(DBHandle layout, DBHandle component) {
    const int horz = std::max(0, Int(layout, uiattr::kHorzOffset));
    const int vert = std::max(0, Int(layout, uiattr::kVertOffset));
    Offsets o;
    o.left = ScaledOffset(component, uiattr::kLeftOffset, uiattr::kHorzOffset, horz);
    o.right = ScaledOffset(component, uiattr::kRightOffset, uiattr::kHorzOffset, horz);
    o.top = ScaledOffset(component, uiattr::kTopOffset, uiattr::kVertOffset, vert);
    o.bottom = ScaledOffset(component, uiattr::kBottomOffset, uiattr::kVertOffset, vert);
    return o;
}

// A bar's _Redraw off for the life of the scope, so that its range changes repaint once.
class RedrawOff {
public:
    // A bar whose class has no _Redraw is held as null, and the object then does nothing. At the
    // end of the scope _Redraw is set to 1, whatever it was before.
    explicit RedrawOff(DBHandle bar) : bar_(_ui_krn_has_attr(bar, uiattr::k_Redraw) == 1 ? bar : DB_NULL_HANDLE) {
        if (bar_ != DB_NULL_HANDLE) {
            ClassSet(bar_, uiattr::k_Redraw, 0);
        }
    }
    ~RedrawOff() {
        if (bar_ != DB_NULL_HANDLE) {
            ClassSet(bar_, uiattr::k_Redraw, 1);
        }
    }
    // A copy would turn _Redraw on again when it died, while the first scope was still changing
    // the bar.
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    DBHandle bar_;
};

// Updates both bars from the content extent; the outs say which bars the content needs.
void scrlayout_update_scroll_bars(DBHandle layout, int cw, int ch, bool* horizontal_needed,
                                  bool* vertical_needed) {
    *horizontal_needed = *vertical_needed = false;
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    // Until the layout is managed and both bars exist there is nothing to update. The outs then
    // keep their false from above.
    if (!Managed(layout) || v == DB_NULL_HANDLE || hb == DB_NULL_HANDLE) {
        return;
    }
    int w = Int(layout, uiattr::k_Width) - L(layout) - R(layout);
    int h = Int(layout, uiattr::k_Height) - T(layout) - B(layout);
    bool has_h = false, has_v = false;
    scrlayout_bar_sides(Int(layout, uiattr::kScrollBarPosition), &has_h, &has_v);
    const int vw = BarWidth(v);
    const int hh = BarHeight(hb);
    const bool when_needed = Int(layout, uiattr::kScrollBarsWhenNeeded) != 0;
    bool vn = false, hn = false;
    if (!when_needed) {
        // Bars that are always there take their room first, and the content is then compared with
        // what is left. Here the needs decide only whether a bar is sensitive.
        if (w >= 1 && h >= 1) {
            w -= has_v ? vw : 0;
            h -= has_h ? hh : 0;
        }
        if (h > 0) {
            vn = h < ch;
        }
        if (w > 0 && w < cw) {
            hn = true;
        }
    } else {
        // Each bar takes room from the other direction, so the tests run in turn. Take a 200 by
        // 100 area and bars of 16. Content of 190 by 150 needs the vertical bar, which leaves a
        // width of 184, less than 190, so the horizontal one is needed too.
        if (h > 0 && h < ch) {
            vn = true;
            w -= has_v ? vw : 0;
        }
        if (w > 0 && w < cw) {
            hn = true;
            h -= has_h ? hh : 0;
        }
        // The horizontal bar may have taken the height that made the content fit. In a 200 by 100
        // area, content of 210 by 95 first fits in height; the horizontal bar leaves 84, which is
        // less than 95, so the vertical bar is needed after all.
        if (!vn && h > 0 && h < ch) {
            vn = true;
            w -= has_v ? vw : 0;
        }
    }
    bool changed = false;
    // Shows or hides a bar only in the when-needed mode and only on a side the position uses;
    // sensitivity follows the need in every case. Visible and Sensitive change in one call where
    // both change. Usable relies on sensitivity being right even for a side without a bar.
    auto apply_state = [&](DBHandle bar, bool needed, bool side) {
        if (needed) {
            if (when_needed && side && !BarShown(bar)) {
                _ui_krn_class_modify(bar, uiattr::kSensitive, intptr_t(1), uiattr::kVisible, intptr_t(1), 0);
            } else if (!BarSensitive(bar)) {
                ClassSet(bar, uiattr::kSensitive, 1);
            }
        } else if (when_needed && side && BarShown(bar)) {
            _ui_krn_class_modify(bar, uiattr::kVisible, intptr_t(0), uiattr::kSensitive, intptr_t(0), 0);
        } else if (BarSensitive(bar)) {
            ClassSet(bar, uiattr::kSensitive, 0);
        }
    };
    apply_state(v, vn, has_v);
    // The vertical bar runs backwards: its minimum is the content height, its maximum 0, and its
    // value is the lower edge of the visible part. The top offset is thus the value less the page
    // it was set with, so the old page is read here before it is replaced below.
    int t = Int(v, uiattr::kInteger) - Int(v, uiattr::kPageIntervals);
    if (t >= ch - h) {
        // Keeps the end of the content at the bottom of the view. Content of 500 in a height of
        // 200 allows a top of 300 at most, so 350 becomes 300; content of 150 fits, and the top
        // becomes 0.
        t = std::max(ch, h) - h;
        changed = true;
    }
    // Leaves the bar alone if its range, value and page are already right, or if the content
    // exactly fills the view. This avoids repainting the bar on each relayout.
    const bool v_same = (Int(v, uiattr::kMinInteger) == ch && Int(v, uiattr::kInteger) == t + h &&
                         Int(v, uiattr::kPageIntervals) == h) ||
                        (ch == h && Int(v, uiattr::kMinInteger) == h && Int(v, uiattr::kPageIntervals) == h);
    if (!v_same) {
        const RedrawOff quiet(v);
        // The new range has to be in place before the value is set. At least 1 is used, so that an
        // empty layout does not give the bar a range without length.
        ClassSet(v, uiattr::kMinInteger, std::max(ch, 1));
        ClassSet(v, uiattr::kIntervals, std::max(ch, 1));
        KeepBarLine(v);
        ClassSet(v, uiattr::kPageIntervals, std::max(h, 0));
        // The bar refuses a value outside its range: past the end is its end.
        ClassSet(v, uiattr::kInteger, std::min(t + h, std::max(ch, 1)));
        changed = true;
    }
    apply_state(hb, hn, has_h);
    int s = Int(hb, uiattr::kInteger);
    if (s >= cw) {
        s = std::max(cw, w);
        changed = true;
    }
    // scrlayout_place_bars gives the horizontal bar the visible width, so the bar's own width is
    // compared here in place of its page. A difference means the view has changed since the bar
    // was last placed.
    const bool h_same = (Int(hb, uiattr::kMaxInteger) == cw && Int(hb, uiattr::kInteger) == s &&
                         Int(hb, uiattr::k_Width) == w) ||
                        (cw == w && Int(hb, uiattr::kMaxInteger) == w && Int(hb, uiattr::k_Width) == w);
    if (!h_same) {
        const RedrawOff quiet(hb);
        ClassSet(hb, uiattr::kMaxInteger, std::max(cw, 1));
        ClassSet(hb, uiattr::kIntervals, std::max(cw, 1));
        KeepBarLine(hb);
        ClassSet(hb, uiattr::kInteger, std::min(s, std::max(cw, 1)));
        ClassSet(hb, uiattr::kPageIntervals, std::max(w, 0));
        changed = true;
    }
    // The native content is moved only when something changed and there are views to move.
    if (changed && PartsOf(layout) != nullptr) {
        // The bars hold the values inside their ranges: read them back.
        s = BarSensitive(hb) ? Int(hb, uiattr::kInteger) : 0;
        t = std::max(0, Int(v, uiattr::kInteger) - h);
        Level()->set_scroll(layout, s, t, std::max(0, w), std::max(0, h));
    }
    *horizontal_needed = hn;
    *vertical_needed = vn;
}

// Measures the stack: heights add up, and the width is that of the widest instance. Two instances
// of 40 and 60 with 5 above and below each make 120. Dead and hidden ones are left out, exactly as
// the stacking code leaves them out, or the bars' range would not match the stack.
void scrlayout_content_extent(DBHandle layout, bool* horizontal_needed, bool* vertical_needed) {
    const bool offsets = Int(layout, uiattr::kUseOffsets) != 0;
    int height = 0;
    int width = 0;
    for (DBHandle instance : Instances(layout)) {
        if (!Live(instance) || !Shown(instance)) {
            continue;
        }
        int h = std::max(0, Int(instance, uiattr::k_Height));
        // The minimum width is used because stacking may stretch an instance to the view. Its
        // current width would then count as content, and making the layout narrower would call up
        // a horizontal bar that is not needed.
        int w = std::max(0, Int(instance, uiattr::k_MinWidth));
        if (offsets) {
            const Offsets o = OffsetsOf(layout, instance);
            h += o.top + o.bottom;
            w += o.left + o.right;
        }
        height += h;
        width = std::max(width, w);
    }
    scrlayout_update_scroll_bars(layout, width, height, horizontal_needed, vertical_needed);
}

// Places the bars and the viewport inside an outer size of ow by oh. It goes by the bars' current
// visibility, so scrlayout_update_scroll_bars has to settle that first when the content or size
// has changed.
void scrlayout_place_bars(DBHandle layout, int ow, int oh) {
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    if (!Managed(layout) || v == DB_NULL_HANDLE || hb == DB_NULL_HANDLE) {
        return;
    }
    const int position = Int(layout, uiattr::kScrollBarPosition);
    bool has_h = false, has_v = false;
    scrlayout_bar_sides(position, &has_h, &has_v);
    const int vwidth = BarWidth(v);
    const int hheight = BarHeight(hb);
    // Only shown bars take room from the visible area. Both values may be negative in a small
    // layout and are raised to 0 where they are used.
    const int vw = ow - (BarShown(v) ? vwidth : 0) - R(layout) - L(layout);
    const int vh = oh - (BarShown(hb) ? hheight : 0) - B(layout) - T(layout);
    int px = L(layout);
    int py = T(layout);
    // With a horizontal bar at the top, the vertical bar starts below it, and so does the
    // viewport. For insets of 2 and shown bars of 16 at position 1, the vertical bar goes to 2,
    // 18, the horizontal one to 18, 2 and the viewport to 18, 18. A hidden bar is placed too, so
    // it is in position when it is shown.
    if (has_v) {
        const int x = position == 3 || position == 6 || position == 9 ? ow - vwidth - R(layout) : L(layout);
        int y = T(layout);
        if ((position == 1 || position == 3) && BarShown(hb)) {
            y = T(layout) + hheight;
            py = y;
        }
        if (position == 4) {
            px = L(layout) + vwidth;
        }
        _ui_krn_resize(v, x, y, vwidth, std::max(0, vh));
    }
    if (has_h) {
        const int y = position == 7 || position == 8 || position == 9 ? oh - hheight - B(layout) : T(layout);
        int x = L(layout);
        if ((position == 1 || position == 7) && BarShown(v)) {
            x = L(layout) + vwidth;
            px = x;
        }
        if (position == 2) {
            py += hheight;
        }
        _ui_krn_resize(hb, x, y, std::max(0, vw), hheight);
    }
    if (PartsOf(layout) != nullptr) {
        Level()->place_viewport(layout, px, py, std::max(0, vw), std::max(0, vh));
    }
}

// Hands the views their rectangles: the frame gets the layout's place, and the content is shifted
// by the scroll offsets and enlarged by them, as in _uint_scrlayout_set_scroll. Callers must have
// tested PartsOf, and the bars' visibility should be settled before, since it decides the inner
// size.
void scrlayout_place_views(DBHandle layout, int x, int y, int w, int h) {
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    const int iw = w - L(layout) - R(layout) - (BarShown(v) ? BarWidth(v) : 0);
    const int ih = h - T(layout) - B(layout) - (BarShown(hb) ? BarHeight(hb) : 0);
    const int s = hb != DB_NULL_HANDLE ? Int(hb, uiattr::kInteger) : 0;
    // The vertical value is the lower visible edge, so the visible height is taken off to get the
    // top offset. Content shorter than the view would give a negative number, which becomes 0.
    const int t = v != DB_NULL_HANDLE ? std::max(Int(v, uiattr::kInteger) - ih, 0) : 0;
    Level()->set_geometry(layout, uiRect{x, y, w, h}, uiRect{-s, -t, iw + s, ih + t});
}

// Places the instances from first on, starting at y, which is the end of the one before including
// its lower offset. Width is the visible width; an instance can still end up wider when its
// minimum asks for it.
int scrlayout_stack_instances_offsets(DBHandle layout, const std::vector<DBHandle>& instances, int first,
                                      int y, int width) {
    for (size_t i = size_t(first); i < instances.size(); ++i) {
        const DBHandle instance = instances[i];
        if (!Live(instance) || !Shown(instance)) {
            continue;
        }
        const Offsets o = OffsetsOf(layout, instance);
        const int room = width - o.left - o.right;
        const int own = Int(instance, uiattr::k_Width);
        const int least = Int(instance, uiattr::k_MinWidth);
        const bool both = Int(instance, uiattr::kAttachLeft) != 0 && Int(instance, uiattr::kAttachRight) != 0;
        // An instance attached on both sides, or wider than the room, takes the room but not less
        // than its minimum; any other keeps its width. In a width of 300 with offsets of 10, one
        // of 100 sits at 10 when attached left, at 190 when attached right and at 100 when
        // attached to neither. Attached to both it is 280 wide at 10.
        const int w = room < own || both ? std::max(least, room) : own;
        const int x = Int(instance, uiattr::kAttachLeft) != 0    ? o.left
                      : Int(instance, uiattr::kAttachRight) != 0 ? width - w - o.right
                                                                 : std::max((width - w) / 2, 0);
        // The offsets of neighbours add up: a lower offset of 5 followed by an upper one of 5
        // leaves a gap of 10.
        y += o.top;
        const int h = std::max(0, Int(instance, uiattr::k_Height));
        _ui_krn_resize(instance, x, y, std::max(0, w), h);
        y += h + o.bottom;
    }
    return 0;
}

// The order matters. The content extent decides which bars are shown, that decides where bars and
// viewport go, and only then is the visible width known to which the instances are stacked.
void scrlayout_relayout(DBHandle layout, int first) {
    // Read before the extent is measured, because that step may show or hide the bar.
    const bool was_visible = BarShown(VerticalBar(layout));
    bool hn = false, vn = false;
    scrlayout_content_extent(layout, &hn, &vn);
    scrlayout_place_bars(layout, Int(layout, uiattr::k_Width), Int(layout, uiattr::k_Height));
    const int vw = VisibleWidth(layout);
    const int vh = VisibleHeight(layout);
    // With no visible room the instances keep the places they had.
    if (vw > 0 && vh > 0) {
        // A vertical bar that comes or goes changes the width for all instances, so those before
        // first have to be placed again too.
        if (vn != was_visible) {
            first = 0;
        }
        scrlayout_stack_instances(layout, first, vh, vw);
    }
}

} // namespace

namespace scrlayout {

// The width left for content between the insets and a shown vertical bar: 200 with insets of 2 and
// a bar of 16 gives 180. It is negative when the layout is too small, so callers test or clamp it.
int VisibleWidth(DBHandle layout) {
    const DBHandle v = VerticalBar(layout);
    return Int(layout, uiattr::k_Width) - L(layout) - R(layout) - (BarShown(v) ? BarWidth(v) : 0);
}

int VisibleHeight(DBHandle layout) {
    const DBHandle hb = HorizontalBar(layout);
    return Int(layout, uiattr::k_Height) - T(layout) - B(layout) - (BarShown(hb) ? BarHeight(hb) : 0);
}

// Stacks from index first down to the end and leaves those before it alone. The unnamed parameter,
// the visible height, plays no part, since a vertical stack may grow past the view.
int scrlayout_stack_instances(DBHandle layout, int first, int, int width) {
    const std::vector<DBHandle> instances = Instances(layout);
    first = std::clamp(first, 0, int(instances.size()));
    int y = 0;
    // Stacking goes on below the instance before first, so that one must already have its final
    // place. Its lower offset is added only if it is shown, as a hidden one keeps no distance.
    if (first > 0) {
        const DBHandle before = instances[size_t(first - 1)];
        y = Int(before, uiattr::k_Y) + std::max(0, Int(before, uiattr::k_Height));
        if (Int(layout, uiattr::kUseOffsets) != 0 && Shown(before)) {
            y += OffsetsOf(layout, before).bottom;
        }
    }
    if (Int(layout, uiattr::kUseOffsets) != 0) {
        return scrlayout_stack_instances_offsets(layout, instances, first, y, width);
    }
    for (size_t i = size_t(first); i < instances.size(); ++i) {
        const DBHandle instance = instances[i];
        if (!Live(instance) || !Shown(instance)) {
            continue;
        }
        const int h = std::max(0, Int(instance, uiattr::k_Height));
        // Without offsets each instance starts at the left edge and takes the full width, or its
        // minimum when that is larger. The horizontal bar then covers the part that does not fit.
        _ui_krn_resize(instance, 0, y, std::max(Int(instance, uiattr::k_MinWidth), width), h);
        y += h;
    }
    return 0;
}

// Manages the shown instances that are not managed yet, so it can be called after any change to
// the list. Hidden ones are left as they are.
void scrlayout_manage_instances(DBHandle layout) {
    for (DBHandle instance : Instances(layout)) {
        if (!Live(instance) || !Shown(instance)) {
            continue;
        }
        // A menu used as an instance needs this layout as its parent before it is managed. The
        // test keeps the attribute from being set again when it is already right.
        if ((_ui_krn_get_class_id(instance) & UI_CLASS_ID_MASK) == UI_CLASS_MENU_PANE &&
            DBHandle(uint32_t(Int(instance, uiattr::k_Parent))) != layout) {
            ClassSet(instance, uiattr::k_Parent, int32_t(layout));
        }
        if (!Managed(instance)) {
            _ui_krn_manage_sub_tree(instance);
        }
    }
}

} // namespace scrlayout

namespace {

// --- Bars, size and re-layout ------------------------------------------------------------------------

int scrlayout_bar_update(void* data1, void* data2);

// Makes both bars on the first call. Later calls only manage them again, and only when remanage
// asks for it, as scrlayout_manage does.
void scrlayout_make_scroll_bars(DBHandle layout, bool remanage) {
    DBHandle v = VerticalBar(layout);
    if (v == DB_NULL_HANDLE) {
        bool has_h = false, has_v = false;
        scrlayout_bar_sides(Int(layout, uiattr::kScrollBarPosition), &has_h, &has_v);
        // In the when-needed mode a bar starts hidden, and scrlayout_update_scroll_bars shows it
        // once the content overflows. Otherwise it is visible from the start if the position has
        // that side.
        const bool always = Int(layout, uiattr::kScrollBarsWhenNeeded) == 0;
        v = MakeBar(layout, true, always && has_v ? 1 : 0);
        const DBHandle hb = v != DB_NULL_HANDLE ? MakeBar(layout, false, always && has_h ? 1 : 0) : DB_NULL_HANDLE;
        if (hb == DB_NULL_HANDLE) {
            return;
        }
        // Created and managed before their sizes are read below.
        for (DBHandle bar : {v, hb}) {
            _ui_krn_create_instance(bar);
            _ui_krn_manage(bar);
        }
        // The layout's handle travels as the first datum of the UPDATE action, and 0 or 1 for the
        // vertical or horizontal bar as the second. scrlayout_bar_update refuses any other second
        // value.
        _ui_krn_class_set_action(v, UI_UPDATE_ACTION, reinterpret_cast<void*>(scrlayout_bar_update),
                                 reinterpret_cast<void*>(uintptr_t(layout)), reinterpret_cast<void*>(0));
        _ui_krn_class_set_action(hb, UI_UPDATE_ACTION, reinterpret_cast<void*>(scrlayout_bar_update),
                                 reinterpret_cast<void*>(uintptr_t(layout)), reinterpret_cast<void*>(1));
        // The bars' thickness is kept on the layout, so that scrlayout_frame_size can reserve room
        // for the vertical bar while it is hidden.
        Set(layout, uiattr::k_VertScroll, Int(v, uiattr::k_Width));
        Set(layout, uiattr::k_HorzScroll, Int(HorizontalBar(layout), uiattr::k_Height));
        return;
    }
    if (remanage) {
        _ui_krn_manage(v);
        if (const DBHandle hb = HorizontalBar(layout); hb != DB_NULL_HANDLE) {
            _ui_krn_manage(hb);
        }
    }
}

// Turns the size of one instance into the outer size of the layout. With minimum set, the height
// of one instance is kept as it is, without counting rows.
ui_krn_size scrlayout_frame_size(DBHandle layout, ui_krn_size size, bool minimum) {
    const bool redraw = Int(layout, uiattr::k_Redraw) != 0;
    const bool resizeable = Int(layout, uiattr::kResizeable) != 0;
    if (!minimum) {
        const std::vector<DBHandle> instances = Instances(layout);
        // A resizeable layout grows to the height of all its shown instances. Otherwise, or with
        // no instances or _Redraw off, the height of one is multiplied by VisibleRows, so 40 with
        // 3 rows makes 120.
        if (redraw && resizeable && !instances.empty()) {
            size.height = 0;
            for (DBHandle instance : instances) {
                if (Live(instance) && Shown(instance)) {
                    size.height += std::max(0, Int(instance, uiattr::k_Height));
                }
            }
        } else {
            size.height *= Int(layout, uiattr::kVisibleRows);
        }
    }
    // The vertical bar's width is added whether or not the bar is shown, so it can appear later
    // without taking width from the content. An instance 120 wide with a bar of 16 and insets of 2
    // makes 140.
    size.width += std::max(0, Int(layout, uiattr::k_VertScroll)) + R(layout) + L(layout);
    size.height += B(layout) + T(layout);
    // The horizontal bar's height counts only while that bar is shown, and not at all for a layout
    // that is not resizeable and shows its bars when needed.
    if (!(Int(layout, uiattr::kScrollBarsWhenNeeded) != 0 && !resizeable)) {
        const DBHandle hb = HorizontalBar(layout);
        if (BarShown(hb)) {
            size.height += std::max(0, Int(layout, uiattr::k_HorzScroll));
        }
    }
    return size;
}

// Finds the component whose size stands for one row. The order is the SizingTemplate by name,
// first as a child and then as a menu, then the first template, the first template menu and,
// without templates, the first child that is not virtual. A SizingTemplate that names nothing
// found is passed over without an error.
DBHandle SizingModel(DBHandle layout) {
    const auto* sizing = static_cast<const char*>(_ui_attr_retrieve_ptr(layout, uiattr::kSizingTemplate));
    if (sizing != nullptr && *sizing != '\0') {
        if (const DBHandle child = db_subkey_by_name(layout, sizing); child != DB_NULL_HANDLE) {
            return child;
        }
        if (const DBHandle menu = _ui_krn_find_menu(layout, sizing); menu != DB_NULL_HANDLE) {
            return menu;
        }
    }
    if (Int(layout, k_TemplateCount) > 0) {
        if (const DBHandle first = TemplateAt(layout, 0); first != DB_NULL_HANDLE) {
            return first;
        }
    }
    if (Int(layout, k_TemplateMenuCount) > 0) {
        const std::vector<std::string> menus = MenuNames(layout);
        if (!menus.empty()) {
            // This is final: if the menu is not found, the answer is null and the children below
            // are not tried.
            return _ui_krn_find_menu(layout, menus[0].c_str());
        }
    }
    if (Int(layout, uiattr::kUseTemplates) == 0) {
        for (DBHandle child = db_first_subkey(layout); child != DB_NULL_HANDLE; child = db_next_subkey(layout, child)) {
            if (!_ui_krn_is_virtual(child)) {
                return child;
            }
        }
    }
    return DB_NULL_HANDLE;
}

int scrlayout_manage(DBHandle layout) {
    const DBHandle model = SizingModel(layout);
    // The bars are made before the size is worked out, since scrlayout_frame_size reads their
    // stored thickness.
    scrlayout_make_scroll_bars(layout, true);
    // Without a model there is nothing to measure. A fixed size is set and success is returned, so
    // the missing component is reported but managing goes on.
    if (model == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get handle of first child", "scrlayout_manage");
        _ui_krn_set_size(layout, 100, 100);
        _ui_krn_set_min_size(layout, 100, 0);
        return 0;
    }
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    // Measured once on a temporary copy, so that no instance is disturbed.
    const DBHandle copy = _ui_krn_copy_sub_tree(layout, '.', "", model);
    if (copy != DB_NULL_HANDLE) {
        // The copy has to be managed for its size to be worked out; then it is unmanaged and
        // destroyed. If copying fails, the sizes stay 0 and just the offsets, insets and bar
        // remain.
        _ui_krn_manage_sub_tree(copy);
        size = {std::max(0, Int(copy, uiattr::k_Width)), std::max(0, Int(copy, uiattr::k_Height))};
        minimum = {std::max(0, Int(copy, uiattr::k_MinWidth)), std::max(0, Int(copy, uiattr::k_MinHeight))};
        _ui_krn_unmanage_sub_tree(copy);
        _ui_krn_destroy_sub_tree(copy);
    }
    if (Int(layout, uiattr::kUseOffsets) != 0) {
        const Offsets o = OffsetsOf(layout, model);
        size.width += o.left + o.right;
        minimum.width += o.left + o.right;
        size.height += o.top + o.bottom;
        minimum.height += o.top + o.bottom;
    }
    // The instances are managed before scrlayout_frame_size, which adds up their heights for a
    // resizeable layout.
    scrlayout_manage_instances(layout);
    size = scrlayout_frame_size(layout, size, false);
    minimum = scrlayout_frame_size(layout, minimum, true);
    _ui_krn_set_size(layout, size.width, size.height);
    _ui_krn_set_min_size(layout, minimum.width, minimum.height);
    return 0;
}

// Called for a child that changed its size, and with a null child after a change to the whole
// layout. It either stacks the instances again inside the present size or measures the layout
// anew.
int scrlayout_child_resized(DBHandle layout, DBHandle child) {
    if (child != DB_NULL_HANDLE && Shown(child)) {
        Set(child, uiattr::k_Resized, 0);
    }
    if (child != DB_NULL_HANDLE && _ui_krn_is_virtual(child)) {
        return 0;
    }
    // A layout that is not resizeable keeps its height, so stacking again is enough if it already
    // has a place. With FixedWidth as well, nothing about its own size can change and the work
    // ends here.
    if (Int(layout, uiattr::kResizeable) == 0) {
        if (_ui_krn_is_resized(layout) == 1 && Int(layout, uiattr::k_Redraw) != 0) {
            scrlayout_relayout(layout, 0);
        }
        if (Int(layout, uiattr::kFixedWidth) != 0) {
            return 0;
        }
    }
    // While _Redraw is off the change is put off. scrlayout_modify catches up when _Redraw is
    // switched on again.
    if (Int(layout, uiattr::k_Redraw) == 0) {
        return 0;
    }
    const int width = Int(layout, uiattr::k_Width);
    Set(layout, uiattr::k_InitWidth, -1);
    Set(layout, uiattr::k_InitHeight, -1);
    const int result = scrlayout_manage(layout);
    // If that component is already managed, the width from before is put back, so the new
    // measurement changes the height alone. This comes before the update below, which is thus made
    // with the final values.
    if (Managed(_ui_krn_get_device_value(layout))) {
        Set(layout, uiattr::k_Width, width);
        Set(layout, uiattr::k_InitWidth, width);
    }
    _ui_krn_child_update(layout);
    return result;
}

// After an operation that changed the instances.
int RelayoutAfter(DBHandle layout, int result) {
    // A failed operation, _Redraw off or a layout not yet managed leaves nothing to lay out now.
    // The operation's result is passed on unchanged.
    if (result == -1 || Int(layout, uiattr::k_Redraw) == 0 || !Managed(layout)) {
        return result;
    }
    const bool resizeable = Int(layout, uiattr::kResizeable) != 0;
    // With size and width both fixed, new instances need just to be managed and stacked. The
    // layout is not measured again.
    if (!resizeable && Int(layout, uiattr::kFixedWidth) != 0) {
        scrlayout_manage_instances(layout);
        if (_ui_krn_is_resized(layout) == 1) {
            scrlayout_relayout(layout, 0);
        }
        return result;
    }
    // scrlayout_child_resized may stack the instances of such a layout before it manages it anew,
    // so the new ones are managed first. For a resizeable layout scrlayout_manage does this.
    if (!resizeable) {
        scrlayout_manage_instances(layout);
    }
    return scrlayout_child_resized(layout, DB_NULL_HANDLE);
}

int scrlayout_resize(DBHandle layout, int x, int y, int width, int height) {
    // The native parts may be made here, at the first resize, when no child has asked for its
    // nursery before. If that fails, the layout goes on without views.
    if (PartsOf(layout) == nullptr && Level() != nullptr) {
        Level()->create(layout);
    }
    // With _Redraw on, the full relayout works from the size stored on the layout. With it off,
    // the bars and the viewport still follow the new size, but the instances are left where they
    // are.
    if (Int(layout, uiattr::k_Redraw) != 0) {
        scrlayout_relayout(layout, 0);
    } else {
        scrlayout_place_bars(layout, width, height);
    }
    // Placed last, because the relayout above may show or hide a bar and so change the inner size.
    if (PartsOf(layout) != nullptr) {
        scrlayout_place_views(layout, x, y, width, height);
    }
    return 0;
}

// Answers with the view a child is to be put in. The parts are made on demand; if there are none
// afterwards, the nursery is null and the result still 0, as for a layout without a display.
int scrlayout_get_nursery(DBHandle layout, DBHandle child, void** nursery) {
    *nursery = nullptr;
    if (PartsOf(layout) == nullptr) {
        if (Level() != nullptr) {
            Level()->create(layout);
        }
        if (PartsOf(layout) == nullptr) {
            return 0;
        }
    }
    const int width = Int(layout, uiattr::k_Width);
    const int height = Int(layout, uiattr::k_Height);
    // The views get their places before a child is put into them. For a virtual child the bars are
    // not placed again, so asking for many instances in turn stays cheap.
    if (width > 0 && height > 0) {
        if (child == DB_NULL_HANDLE || !_ui_krn_is_virtual(child)) {
            scrlayout_place_bars(layout, width, height);
        }
        scrlayout_place_views(layout, Int(layout, uiattr::k_X), Int(layout, uiattr::k_Y), width, height);
    }
    // Bars go into the frame view and all else into the content view. That is what keeps the bars
    // in place while the instances scroll.
    const bool bar = child != DB_NULL_HANDLE && (child == VerticalBar(layout) || child == HorizontalBar(layout));
    *nursery = bar ? FrameView(layout) : ContentView(layout);
    return 0;
}

// --- Scrolling ---------------------------------------------------------------------------------------

bool Usable(DBHandle layout, DBHandle bar, bool vertical) {
    // A bar that the position calls for must be shown as well as sensitive. On a side without a
    // bar, sensitivity alone is enough, so the wheel still scrolls content that overflows there.
    bool has_h = false, has_v = false;
    scrlayout_bar_sides(Int(layout, uiattr::kScrollBarPosition), &has_h, &has_v);
    const bool side = vertical ? has_v : has_h;
    return BarSensitive(bar) && (!side || BarShown(bar));
}

// Moves one bar by a number of steps. Selector 1 means the vertical bar, 0 the horizontal one, and
// any other value, as from the wheel, the vertical if it can be used and otherwise the horizontal.
void scrlayout_scroll_step(DBHandle layout, uint32_t code_word, int count, int selector) {
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    DBHandle bar = DB_NULL_HANDLE;
    if (selector == 1) {
        bar = Usable(layout, v, true) ? v : DB_NULL_HANDLE;
    } else if (selector == 0) {
        bar = Usable(layout, hb, false) ? hb : DB_NULL_HANDLE;
    } else {
        bar = Usable(layout, v, true) ? v : Usable(layout, hb, false) ? hb : DB_NULL_HANDLE;
    }
    if (bar == DB_NULL_HANDLE) {
        return;
    }
    // The vertical bar's minimum is the content height and its maximum 0, which gives -1; the
    // horizontal bar gives 1. The sign turns a step in the bar's own direction into a change of
    // its value.
    const int dir = Int(bar, uiattr::kMaxInteger) >= Int(bar, uiattr::kMinInteger) ? 1 : -1;
    const int line = BarLine(bar);
    const int page = Int(bar, uiattr::kPageIntervals);
    int step = 0;
    // The step's code sits in bits 16 to 23 of the word. Codes 4 and 5 are a line down or up in
    // value. For 6, 7, 10 and 11 the direction of the range counts: on the vertical bar 6 gives
    // -line, towards the top, and 7 gives +line.
    switch ((code_word >> 16) & 0xFF) {
    case 4:
        step = -line;
        break;
    case 5:
        step = line;
        break;
    case 6:
    case 7:
        step = ((code_word >> 16) & 0xFF) == 6 ? line * dir : -line * dir;
        // Never more than a page at once.
        if (count > 1 && page < line * count) {
            count = 1;
        }
        break;
    case 10:
        step = page * dir;
        break;
    case 11:
        step = -page * dir;
        break;
    default:
        break;
    }
    // An unknown code or an empty page ends here, and no UPDATE is raised.
    if (step == 0) {
        return;
    }
    // The step changes just the bar. Raising UPDATE afterwards runs scrlayout_bar_update, which
    // moves the content to match, so the two calls belong together and in this order.
    StepBar(bar, step * count);
    _ui_krn_push_action_simple(bar, UI_UPDATE_ACTION);
}

int scrlayout_mousewheel(DBHandle layout, intptr_t, intptr_t, intptr_t code_word, intptr_t count) {
    // Using the wheel counts as input for the help bubble, even when no bar can move. The result
    // is 1 in either case.
    _ui_help_bubble_event(layout, UI_HELP_INPUT);
    scrlayout_scroll_step(layout, uint32_t(code_word), int(count), -1);
    return 1;
}

// Moves the content view to where the bars now stand and reports the offsets. An insensitive bar
// means offset 0. With a vertical value of 350 and a visible height of 200 the top offset is 150.
// The outs are set even without native parts.
void MoveContent(DBHandle layout, int* s_out, int* t_out) {
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    const int vh = VisibleHeight(layout);
    const int s = BarSensitive(hb) ? Int(hb, uiattr::kInteger) : 0;
    const int t = BarSensitive(v) ? Int(v, uiattr::kInteger) - vh : 0;
    if (PartsOf(layout) != nullptr) {
        Level()->set_scroll(layout, s, std::max(0, t), VisibleWidth(layout), vh);
    }
    *s_out = s;
    *t_out = std::max(0, t);
}

// The UPDATE action of both bars. It reads both offsets afresh, so it does not matter which bar
// moved.
int scrlayout_bar_update(void* data1, void* data2) {
    const auto layout = DBHandle(uint32_t(uintptr_t(data1)));
    if (uintptr_t(data2) > 1 || !Live(layout)) {
        return 0;
    }
    int s = 0, t = 0;
    MoveContent(layout, &s, &t);
    // The bars are sub-components that a played trail cannot name, so the layout records the
    // offsets the user scrolled to under its own name; a played trail scrolls there again.
    if (_ui_trail_playback_active() == 0 && _ui_trail_output_on_for(layout)) {
        // The text holds digits, a blank and perhaps a minus sign, so each char can be widened by
        // itself. ScrollTrailPlayed reads it back with the same two numbers in the same order.
        const std::string text = std::to_string(s) + " " + std::to_string(t);
        const std::u16string wide(text.begin(), text.end());
        _ui_krn_do_operation_v(layout, kWriteTrailOp, kScrollTrail, wide.c_str());
    }
    return 0;
}

// A played scroll line: "horizontal offset, vertical offset" in pixels of content. Content that has
// since shrunk shows its end: a bar refuses a value outside its range.
int ScrollTrailPlayed(void* data1, void*) {
    const auto layout = DBHandle(uint32_t(uintptr_t(data1)));
    const char16_t* text = nullptr;
    // The layout may have been destroyed since the action was registered, so it is tested before
    // it is asked for the text.
    if (!Live(layout) || _ui_krn_do_operation_v(layout, kReadTrailOp, kScrollTrail, &text) != 0 || text == nullptr) {
        return -1;
    }
    const std::string narrow(text, text + std::char_traits<char16_t>::length(text));
    int s = 0, t = 0;
    if (std::sscanf(narrow.c_str(), "%d %d", &s, &t) != 2) {
        return -1;
    }
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    if (v == DB_NULL_HANDLE || hb == DB_NULL_HANDLE) {
        return -1;
    }
    const int vh = VisibleHeight(layout);
    // The range of the top offset ends at the content height less the visible height. A recorded
    // 400 with content of 500 and a height of 200 becomes 300; if the content fits, it becomes 0.
    t = std::clamp(t, 0, std::max(0, Int(v, uiattr::kMinInteger) - vh));
    s = std::clamp(s, 0, std::max(0, Int(hb, uiattr::kMaxInteger) - Int(hb, uiattr::kPageIntervals)));
    if (_ui_trail_tutorial_mode() != 0) {
        // Shown as the bars moving, as a scroll by name is.
        _ui_krn_do_operation_v(v, kReplayActionOp, UI_UPDATE_ACTION, t + vh);
        _ui_krn_do_operation_v(hb, kReplayActionOp, UI_UPDATE_ACTION, s);
    } else {
        // The vertical bar holds the lower visible edge, so the visible height is added to the top
        // offset. The horizontal bar holds its offset as it is.
        ClassSet(v, uiattr::kInteger, t + vh);
        ClassSet(hb, uiattr::kInteger, s);
    }
    // Called directly so that the content follows the bars in both branches.
    MoveContent(layout, &s, &t);
    return 0;
}

// Scrolls vertically until the wanted instance, or a component inside it, is in view. An instance
// handle takes the place of the name. The horizontal offset is kept.
int ScrollToComponent(DBHandle layout, const char* name, int code, DBHandle instance, DBHandle inner) {
    if (instance != DB_NULL_HANDLE) {
        name = db_key_name(instance);
    }
    if (name == nullptr) {
        return -1;
    }
    // A name without a dot is accepted without doing anything.
    if (std::strchr(name, '.') == nullptr) {
        return 0;
    }
    const std::vector<DBHandle> instances = Instances(layout);
    if (instances.empty() || PartsOf(layout) == nullptr) {
        return -1;
    }
    const DBHandle v = VerticalBar(layout);
    const DBHandle hb = HorizontalBar(layout);
    bool has_h = false, has_v = false;
    scrlayout_bar_sides(Int(layout, uiattr::kScrollBarPosition), &has_h, &has_v);
    // If the position has a vertical bar that is hidden or insensitive, all the content is in
    // view, and the request counts as done.
    if (has_v && !(BarShown(v) && BarSensitive(v))) {
        return 0;
    }
    DBHandle found = instance;
    if (found == DB_NULL_HANDLE) {
        found = _ui_krn_find_instance(_ui_krn_get_device_value(layout), name);
        if (found == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Nonexistant component given '%s'", "scrlayout_scroll_to_comp_op",
                          name);
            return -1;
        }
    }
    // The component must be one of this layout's own instances, since its y is about to be used as
    // a place in the stack. The list is searched from the end.
    if (std::find(instances.rbegin(), instances.rend(), found) == instances.rend()) {
        return -1;
    }
    int y = Int(found, uiattr::k_Y);
    int height = Int(found, uiattr::k_Height);
    if (inner != DB_NULL_HANDLE) {
        height = Int(inner, uiattr::k_Height);
        // Adds up the places from the inner component to just below the instance, whose y is
        // already counted. An instance at 100 with a group at 10 and a field at 5 inside it gives
        // 115.
        for (DBHandle key = inner; key != DB_NULL_HANDLE && key != found; key = db_parent_key(key)) {
            y += Int(key, uiattr::k_Y);
        }
    }
    const int vh = VisibleHeight(layout);
    const int vw = VisibleWidth(layout);
    const int top = Int(v, uiattr::kInteger) - vh;
    const int limit = Int(v, uiattr::kMinInteger) - vh;
    // A code outside 1 to 9 means as little movement as possible: to the top if the target begins
    // above the view, to the bottom if it ends below and is lower than the view, and otherwise no
    // move.
    if (code < 1 || code > 9) {
        code = y < top ? 2 : y + height > top + vh && height < vh ? 8 : 0;
    }
    int new_top = top;
    // The codes form three rows: 1 to 3 put the target at the top, 4 to 6 in the middle, 7 to 9 at
    // the bottom; the column makes no difference. With a view of 200, a limit of 300 and a target
    // of 40 at 260, the new top is 260, 180 or 100.
    if (code >= 1 && code <= 3) {
        new_top = std::min(y, limit);
    } else if (code >= 4 && code <= 6) {
        new_top = std::min((2 * y + height - vh) / 2, limit);
    } else if (code >= 7 && code <= 9) {
        new_top = std::min(y + height - vh, limit);
    }
    // The limit is negative when the content is shorter than the view, and the top then stays at
    // 0.
    new_top = std::max(new_top, 0);
    if (_ui_trail_playback_active() != 0 && _ui_trail_tutorial_mode() != 0) {
        // The bar shows the move; it raises no UPDATE of its own, so the content follows here.
        _ui_krn_do_operation_v(v, kReplayActionOp, UI_UPDATE_ACTION, vh + new_top);
    } else {
        ClassSet(v, uiattr::kInteger, vh + new_top);
    }
    const int s = BarSensitive(hb) ? Int(hb, uiattr::kInteger) : 0;
    if (PartsOf(layout) != nullptr) {
        Level()->set_scroll(layout, s, new_top, vw, vh);
    }
    return 0;
}

// --- Drag auto-scroll ----------------------------------------------------------------------------------

void FeedbackToggle() {
    // The Desktop redraws its feedback rectangles: off before a scroll, on again after it.
    const DBHandle desktop = _ui_krn_get_desktop();
    // Asked for only if the Desktop's class has the operation. Each call flips the state, so the
    // calls around a scroll must stay in pairs with no return between them.
    if (desktop != DB_NULL_HANDLE && _ui_krn_class_has_operation(desktop, kFillRectsOp) == 1) {
        _ui_krn_do_operation_v(desktop, kFillRectsOp, nullptr, -1);
    }
}

// Runs again and again during a drag and scrolls while the last known pointer position is near an
// edge. It scrolls even when the pointer rests there, since it reads the stored position and waits
// for no new event.
int scrlayout_drag_scroll_timer(void* data, void*) {
    const auto layout = DBHandle(uint32_t(uintptr_t(data)));
    if (!Live(layout)) {
        return 0;
    }
    const int m = _ui_scaled_pixels(32);
    const int x = Int(layout, k_DragX);
    const int y = Int(layout, k_DragY);
    const int w = Int(layout, uiattr::k_Width);
    const int h = Int(layout, uiattr::k_Height);
    // A pointer outside the layout also counts as being at an edge. If the layout is so small that
    // both margins overlap, the left or top one wins, because it is tested first below.
    const bool x_edge = x < m || x >= w - m;
    const bool y_edge = y < m || y >= h - m;
    if (!x_edge && !y_edge) {
        return 1;
    }
    FeedbackToggle();
    // The codes are put in bits 16 to 23, where scrlayout_scroll_step looks for them. Selector 0
    // keeps this step to the horizontal bar and 1 the next one to the vertical, so near a corner
    // both directions scroll.
    if (x_edge) {
        scrlayout_scroll_step(layout, uint32_t(x < m ? 4 : 5) << 16, 1, 0);
    }
    if (y_edge) {
        scrlayout_scroll_step(layout, uint32_t(y < m ? 6 : 7) << 16, 1, 1);
    }
    FeedbackToggle();
    return 1;
}

// Can be called without a running timer, as scrlayout_destroy does. Clearing the attribute lets
// the next drag start a new timer. The position goes back to -1 only after the timer is killed,
// since -1 would count as the left and top edge.
void StopDragTimer(DBHandle layout) {
    void* timer = nullptr;
    if (_ui_attr_retrieve(layout, k_DragTimer, &timer) >= 0 && timer != nullptr) {
        _ui_timer_kill(timer);
    }
    _ui_attr_modify(layout, k_DragTimer, 0, 0);
    Set(layout, k_DragX, -1);
    Set(layout, k_DragY, -1);
}

// --- Operations ----------------------------------------------------------------------------------------

int scrlayout_do_operation(DBHandle layout, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case kRefusedOp:
        return -1;
    // Each read takes the next argument from the list, so they are stored in variables one by one.
    // Inside a single call C++ leaves the order of evaluation open, and the arguments could be
    // swapped.
    case kScrollToComponentOp: {
        const auto* name = static_cast<const char*>(arguments->next_pointer());
        const int code = arguments->next_int();
        return ScrollToComponent(layout, name, code, DB_NULL_HANDLE, DB_NULL_HANDLE);
    }
    // Code 0 is outside 1 to 9, so the view moves just as far as needed to show the inner
    // component.
    case kScrollToInnerOp: {
        const auto instance = DBHandle(uint32_t(arguments->next_word()));
        const auto inner = DBHandle(uint32_t(arguments->next_word()));
        return ScrollToComponent(layout, nullptr, 0, instance, inner);
    }
    case kAddComponentOp:
        // Without templates the present children are promoted before the new component joins them,
        // and the layout then adjusts. With templates, adding one calls for no relayout here.
        if (Int(layout, uiattr::kUseTemplates) == 0) {
            scrlayout_promote_children(layout);
            return RelayoutAfter(layout, AddComponentOp(layout, arguments));
        }
        return AddComponentOp(layout, arguments);
    case kDeleteComponentOp:
        return scrlayout_delete_template_op(layout, static_cast<const char*>(arguments->next_pointer()));
    case kAddInstanceOp: {
        const auto* instance = static_cast<const char*>(arguments->next_pointer());
        const auto* template_name = static_cast<const char*>(arguments->next_pointer());
        return RelayoutAfter(layout, AddInstanceOp(layout, instance, template_name));
    }
    case kAddInstancesOp: {
        const int count = arguments->next_int();
        const auto* names = static_cast<const char* const*>(arguments->next_pointer());
        const auto* templates = static_cast<const char* const*>(arguments->next_pointer());
        return RelayoutAfter(layout, AddInstancesOp(layout, count, names, templates));
    }
    case kDelInstanceOp: {
        const auto* instance = static_cast<const char*>(arguments->next_pointer());
        const auto* template_name = static_cast<const char*>(arguments->next_pointer());
        return RelayoutAfter(layout, DelInstanceOp(layout, instance, template_name));
    }
    case kDelInstanceRangeOp: {
        const int first = arguments->next_int();
        const int count = arguments->next_int();
        return RelayoutAfter(layout, DelInstanceRangeOp(layout, first, count));
    }
    case kNumInstancesOp: {
        auto* out = static_cast<int*>(arguments->next_pointer());
        if (out == nullptr) {
            return -1;
        }
        *out = InstanceCount(layout);
        return 0;
    }
    case kShowInstanceOp: {
        const auto* instance = static_cast<const char*>(arguments->next_pointer());
        const int visible = arguments->next_int();
        return ShowInstanceOp(layout, instance, visible);
    }
    case kGetInstCompNameOp: {
        const auto* instance = static_cast<const char*>(arguments->next_pointer());
        auto* out = static_cast<const char**>(arguments->next_pointer());
        // The caller's pointer is written only when a name was found; otherwise it keeps its value
        // and the result tells of the failure.
        const char* found = nullptr;
        const int result = FindIdOfName(layout, instance, &found);
        if (result == 0 && found != nullptr && out != nullptr) {
            *out = found;
        }
        return result;
    }
    // Answers with the layout's own handle, which marks it as the component that scrolls during a
    // drag.
    case kDragScrollerOp: {
        if (auto* out = static_cast<int32_t*>(arguments->next_pointer()); out != nullptr) {
            *out = int32_t(layout);
        }
        return 0;
    }
    case kDragStartOp:
    case kDragMoveOp: {
        const int x = arguments->next_int();
        const int y = arguments->next_int();
        void* timer = nullptr;
        // A start adds a timer only if none is running, so a repeated start does not leave a
        // second one behind. A move changes just the position that the timer reads.
        if (operation == kDragStartOp && (_ui_attr_retrieve(layout, k_DragTimer, &timer) < 0 || timer == nullptr)) {
            timer = _ui_timer_add(50, scrlayout_drag_scroll_timer, reinterpret_cast<void*>(uintptr_t(layout)),
                                  nullptr);
            _ui_attr_modify(layout, k_DragTimer, intptr_t(timer), 0);
        }
        Set(layout, k_DragX, x);
        Set(layout, k_DragY, y);
        return 0;
    }
    case kDragEndOp:
        StopDragTimer(layout);
        return 0;
    default:
        // This also takes the trail operations that the code in this class sends to the layout
        // itself.
        return inherited.do_operation != nullptr ? inherited.do_operation(layout, operation, arguments) : -1;
    }
}

// --- Modify --------------------------------------------------------------------------------------------

int scrlayout_check_attr(DBHandle layout, int attribute, intptr_t, int) {
    // These shape the layout's insets, its size and the stacking, which are settled by the time it
    // is managed. The insets, for one, are taken from Decorated in scrlayout_create_instance and
    // not read again. Afterwards a change is refused.
    switch (attribute) {
    case uiattr::kDecorated:
    case uiattr::kResizeable:
    case uiattr::kFixedWidth:
    case uiattr::kUseOffsets:
        return Managed(layout) ? -1 : 0;
    default:
        return 0;
    }
}

int Validate(DBHandle layout, int attribute, intptr_t value, int count) {
    if (attribute == uiattr::kNames) {
        if (scrlayout_validate_names(layout, reinterpret_cast<const char* const*>(value), count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed validating attribute: %s, for layout: %s", "scrlayout_validate",
                          _ui_attr_name_text(layout, attribute), Path(layout));
            return -1;
        }
        return 0;
    }
    // The check runs while the old value is still stored, which is how a switch from 0 to on can
    // be told. The children are promoted before the new value takes effect.
    if (attribute == uiattr::kUseTemplates && Int(layout, uiattr::kUseTemplates) == 0 && value != 0) {
        scrlayout_promote_children(layout);
    }
    return 0;
}

int scrlayout_post_modify(DBHandle layout, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
        // Visible and Mapped are looked at together: a change of one is passed on only while the
        // other is 0.
        if (Int(layout, uiattr::kMapped) == 0 && Managed(layout)) {
            _ui_krn_child_update(layout);
        }
        return 0;
    case uiattr::kMapped:
        if (Int(layout, uiattr::kVisible) == 0 && Managed(layout)) {
            _ui_krn_child_update(layout);
        }
        return 0;
    case uiattr::kNames: {
        std::vector<std::string> names = Names(layout);
        const size_t before = names.size();
        // Goes from the end, so erasing an entry does not move those still to be checked. The list
        // is stored again only if a name was dropped.
        for (size_t i = names.size(); i-- > 0;) {
            if (db_name_is_valid(names[i].c_str()) == 0) {
                names.erase(names.begin() + std::ptrdiff_t(i));
            }
        }
        if (names.size() != before) {
            StoreNames(layout, names);
        }
        return 0;
    }
    case uiattr::kBackgroundColor:
        if (uiView* frame = FrameView(layout)) {
            _ui_view_redraw(frame);
        }
        return 0;
    case uiattr::kScrollBarPosition:
    case uiattr::kScrollBarsWhenNeeded:
        // Before the layout is managed, the new value is simply read when the bars are made.
        // Afterwards the bars are made if still missing, and the layout is measured again.
        if (Managed(layout)) {
            scrlayout_make_scroll_bars(layout, false);
            return scrlayout_child_resized(layout, DB_NULL_HANDLE);
        }
        return 0;
    default:
        return 0;
    }
}

int scrlayout_modify(DBHandle layout, int attribute, intptr_t value, int count) {
    // Kept from before the change, to tell afterwards whether _Redraw went from off to on.
    const int redraw = Int(layout, uiattr::k_Redraw);
    // The generic modify moves the layout's count from an old cursor name to the new one.
    const int result = _ui_genclass_modify(layout, attribute, value, count, scrlayout_check_attr, Validate,
                                           scrlayout_post_modify, LevelAttrChanged);
    if (result != 0) {
        return result;
    }
    const bool redraw_back = attribute == uiattr::k_Redraw && redraw == 0 && Int(layout, uiattr::k_Redraw) != 0;
    // New names take effect at once only with _Redraw on. Switching it on catches up with all that
    // was put off, so an application can turn it off, make several changes and pay for one
    // relayout.
    if (Managed(layout) && ((attribute == uiattr::kNames && Int(layout, uiattr::k_Redraw) != 0) || redraw_back)) {
        // If the height or width may follow the content, the layout is measured anew; otherwise
        // its instances are just managed and stacked in the size it has.
        if (Int(layout, uiattr::kResizeable) != 0 || Int(layout, uiattr::kFixedWidth) == 0) {
            return scrlayout_child_resized(layout, DB_NULL_HANDLE);
        }
        scrlayout_manage_instances(layout);
        if (_ui_krn_is_resized(layout) == 1) {
            scrlayout_relayout(layout, 0);
        }
    }
    return 0;
}

// --- Creation, unmanage, destroy ------------------------------------------------------------------------

int scrlayout_create_instance(DBHandle layout) {
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(layout, uiattr::kCursor));
    // The image is loaded before this layout is counted as a user of it. scrlayout_destroy gives
    // that count back.
    if (cursor != nullptr && *cursor != '\0') {
        _ui_cursor_image_load(cursor, _ui_krn_get_search_id(layout));
        _ui_image_add_user(cursor);
    }
    // Stay 0 for a layout without decoration, which makes all later arithmetic with insets work
    // without a special case. The order is left, top, right, bottom.
    int32_t margins[4] = {0, 0, 0, 0};
    if (Int(layout, uiattr::kDecorated) != 0) {
        _ui_style_get_margins(std::max(0, Int(layout, uiattr::k_StyleID)), kFramePart, margins);
    }
    Set(layout, uiattr::k_LeftDecorDim, margins[0]);
    Set(layout, uiattr::k_TopDecorDim, margins[1]);
    Set(layout, uiattr::k_RightDecorDim, margins[2]);
    Set(layout, uiattr::k_BottomDecorDim, margins[3]);
    if (Int(layout, uiattr::kUseTemplates) == 0) {
        scrlayout_promote_children(layout);
    }
    // Registers ScrollTrailPlayed under the name scrlayout_bar_update records with, and the
    // layout's handle as its datum. The two must use the same name, or a recorded scroll would not
    // be played.
    _ui_krn_do_operation_v(layout, kSetTrailActionOp, kScrollTrail, reinterpret_cast<void*>(ScrollTrailPlayed),
                           reinterpret_cast<void*>(uintptr_t(layout)), nullptr);
    return 0;
}

// Either takes the template menus away from the layout, with detach, or unmanages them with all
// their parts. A failure is reported and remembered in the result, but the remaining menus are
// still handled.
int ForEachTemplateMenu(DBHandle layout, const char* method, bool detach) {
    int result = 0;
    const int count = Int(layout, k_TemplateMenuCount);
    const std::vector<std::string> menus = MenuNames(layout);
    // Bounded by both the stored count and the length of the list, so the two may differ without
    // reading past the end.
    for (int i = 0; i < count && i < int(menus.size()); ++i) {
        const DBHandle menu = _ui_krn_find_menu(layout, menus[size_t(i)].c_str());
        if (menu == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding menu: %s, for layout: %s", method,
                          menus[size_t(i)].c_str(), Path(layout));
            result = -1;
            continue;
        }
        if (detach) {
            if (ClassSet(menu, uiattr::k_Parent, int32_t(DB_NULL_HANDLE)) != 0) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_parent_Attr of menu: %s", method,
                              menus[size_t(i)].c_str());
                result = -1;
            }
        } else if (_ui_krn_ascend_menu(
                       menu, [](DBHandle key, void*) { return _ui_krn_unmanage(key) == -1 ? -1 : 1; }, nullptr) ==
                   -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error unmanaging menu: %s", method, menus[size_t(i)].c_str());
            result = -1;
        }
    }
    return result;
}

// The native parts are hidden and not destroyed, so they are still there when the layout is
// managed again.
int scrlayout_unmanage(DBHandle layout) {
    const int result = ForEachTemplateMenu(layout, "scrlayout_unmanage", false);
    if (PartsOf(layout) != nullptr) {
        Level()->hide(layout);
    }
    return result;
}

int scrlayout_destroy(DBHandle layout, intptr_t) {
    // First of all, because the timer carries the layout's handle and would otherwise go on firing
    // for it.
    StopDragTimer(layout);
    if (void* grid = _ui_attr_retrieve_ptr(layout, uiattr::kLayout); grid != nullptr) {
        _ui_free_grid(static_cast<Grid*>(grid));
        _ui_attr_modify(layout, uiattr::kLayout, 0, 0);
    }
    // The menus are detached and not destroyed: they lose this layout as their parent and live on.
    int result = ForEachTemplateMenu(layout, "scrlayout_destroy", true);
    if (PartsOf(layout) != nullptr) {
        Level()->hide(layout);
        Level()->destroy(layout);
    }
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(layout, uiattr::kCursor));
    if (cursor != nullptr && *cursor != '\0') {
        _ui_image_drop_user(cursor);
    }
    _ui_attr_reset_class_parts(layout);
    return result;
}

// Takes down the native side alone; the layout and its attributes remain. scrlayout_resize or
// scrlayout_get_nursery builds the parts again when they are next needed.
int scrlayout_unrealize(DBHandle layout) {
    if (PartsOf(layout) == nullptr) {
        return 0;
    }
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(layout, &children);
    // The children and the bars go before the layout's own views, since their views sit inside the
    // content and the frame. The child list is a block of its own and is freed here.
    for (int i = 0; children != nullptr && i < count; ++i) {
        _ui_krn_unrealize(children[i]);
    }
    _ui_krn_free_block(children);
    for (DBHandle bar : {VerticalBar(layout), HorizontalBar(layout)}) {
        if (bar != DB_NULL_HANDLE) {
            _ui_krn_unrealize(bar);
        }
    }
    return Level()->destroy(layout);
}

} // namespace

int _ui_scrlayout_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                              ui_inst_methods* methods) {
    // On failure the method tables are left untouched.
    if (_ui_container_class_setup(class_key, kScrolledLayoutAttrNames, kScrolledLayoutDefaults,
                                  kScrolledLayoutApplicationAttrs, int(std::size(kScrolledLayoutApplicationAttrs)),
                                  "_ui_scrlayout_get_methods") != 0) {
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kScrolledLayoutOperations, int(std::size(kScrolledLayoutOperations)));
    // Must be copied before the assignments below. Taken later, the table would hold this class's
    // own methods, and passing an operation on would call the same method again without end.
    inherited = *methods;
    creation->init_instance = scrlayout_init_instance;
    creation->create_instance = scrlayout_create_instance;
    methods->modify = scrlayout_modify;
    methods->do_operation = scrlayout_do_operation;
    methods->manage = scrlayout_manage;
    // Left empty: scrlayout_manage works out the size and sets it itself.
    methods->get_size = nullptr;
    methods->unmanage = scrlayout_unmanage;
    methods->destroy = scrlayout_destroy;
    methods->resize = scrlayout_resize;
    methods->mousewheel = scrlayout_mousewheel;
    methods->get_nursery = scrlayout_get_nursery;
    methods->child_resized = scrlayout_child_resized;
    methods->unrealize = scrlayout_unrealize;
    methods->draw_background = scrlayout_draw_background;
    methods->draw_foreground = scrlayout_draw_foreground;
    return 0;
}
