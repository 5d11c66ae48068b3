// The Sash class: two panes side by side (Orientation 0) or stacked (1) with a bar between them
// that the user drags. The division is kept as a percentage of the free space (SashPosition, bit
// 0x80 when the sash worked it out itself) and in pixels (_FineSashPosition within _FineSashWidth).
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_setup.h"
#include "ui/containers/detail/component_values.h"

#include "ui/events/settings/display.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/events/trail/recording.h"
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
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace sash {
// Ids 600 to 775 belong to the class; the kernel keeps their names.
enum : int32_t {
    // Collects pane changes that arrive while _Redraw is off: bit 1 for the first pane, bit 2 for
    // the second. The value 3, both bits, makes sash_post_modify run the full Recompute.
    k_ChildResized = 616,
    // The pixels the first pane has beyond its minimum. With minimums of 100 and 100, a bar of 6
    // and a sash 306 long, the free space is 100; a position of 40 then puts the bar at 140 if
    // there are no offsets.
    k_FineSashPosition = 617,
    // Where the bar starts, in pixels from the start of the sash. sash_layout writes it and
    // BarRect reads it, so it is as fresh as the last layout.
    k_FineSashOffset = 618,
    k_FineSashWidth = 619,
};
} // namespace sash

// Stands for "not known yet" in both SashPosition and _FineSashPosition. It is negative, so a test
// such as fine >= 0 also rejects an unset pixel position.
constexpr int32_t kUnset = -32768;
// Percentages from 0 to 100 fit in the seven bits below this one, so the mark can share their
// word: a computed 40 is stored as 168.
constexpr int32_t kComputed = 0x80;

enum : int {
    // The class offers adding, deleting, swapping and moving to a child through kSashOperations.
    // Replaying is handled as well but not listed there, and the orientation change is an
    // operation the sash sends to its panes.
    kAddComponentOp = 2053,
    kDeleteComponentOp = 2085,
    kSwapChildrenOp = 2103,
    kReplayActionOp = 2182,
    kMoveSashToChildOp = 2289,
    kOrientationChangedOp = 2340,
};

// FollowOrientation recognises the default cursors by these texts, so an application that sets one
// of the two names itself is treated as using the default.
constexpr const char* kSideBySideCursor = "UI vert sash cursor image";
constexpr const char* kStackedCursor = "UI horz sash cursor image";

// Bar states kept in _DisplayFlags.
enum : int { kBarNormal = 0, kBarHover = 1, kBarPressed = 2 };

// Sits just above the 24 colour bits and tells a literal colour from an index such as kFaceColour.
// kShadow, for example, becomes 0x1808080.
constexpr int32_t kLiteralColour = 1 << 24;
// The window background colour of the colour table, the face that dialogs and their parts show.
constexpr int32_t kFaceColour = 20;
constexpr int32_t kHighlight = kLiteralColour | 0xFFFFFF;
constexpr int32_t kShadow = kLiteralColour | 0x808080;
constexpr int32_t kDarkShadow = kLiteralColour | 0x404040;

// Gives the private ids above their names; the null entry ends the table.
const ui_class_attr_name kSashAttrNames[] = {
    {sash::k_ChildResized, "_ChildResized"},
    {sash::k_FineSashPosition, "_FineSashPosition"},
    {sash::k_FineSashOffset, "_FineSashOffset"},
    {sash::k_FineSashWidth, "_FineSashWidth"},
    {UI_ATTR_NONE, nullptr},
};

// Both positions start unset, so the first measurement derives them from the panes. Gravity 5 is
// the middle of the keypad and keeps neither pane's size. BackgroundColor 255 is what DrawMain
// takes to mean no colour of its own. The UI_ATTR_NONE entry must stay last.
const ui_attr_default kSashDefaults[] = {
    {sash::k_ChildResized, 0},
    {sash::k_FineSashPosition, kUnset},
    {sash::k_FineSashOffset, 0},
    {sash::k_FineSashWidth, 0},
    {uiattr::kOrientation, 0},
    {uiattr::kSashPosition, kUnset},
    {uiattr::kSashWidth, 6},
    {uiattr::kGravity, 5},
    {uiattr::kTracking, 0},
    {uiattr::kDragCursor, ui_default_empty_text},
    {uiattr::kResizeable, 0},
    {uiattr::kFixedWidth, 0},
    {uiattr::kFixedHeight, 0},
    {uiattr::kDecorated, 0},
    {uiattr::kAttachLeft, 1},
    {uiattr::kAttachRight, 1},
    {uiattr::kAttachTop, 1},
    {uiattr::kAttachBottom, 1},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kVisible, 1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0}, // where init_instance resolves Style
    {uiattr::k_StyleStates, 0},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kModalOverride, 0},
    {uiattr::kValidDropSite, 1},
    {uiattr::k_Redraw, 1},
    {uiattr::kRememberSize, 0},
    {uiattr::kMapped, 0},
    {uiattr::k_ResizeVert, 0},
    {uiattr::k_Managed, 0},
    {uiattr::k_DisplayFlags, 0},
    {uiattr::kActivateCommand, ui_default_empty_text},
    {UI_ATTR_NONE, 0},
};

// The ids in kSashAttrNames are not in this list; the sash maintains those itself.
const int32_t kSashApplicationAttrs[] = {
    uiattr::kVisible,        uiattr::kStyle,          uiattr::kStyleAware,    uiattr::kMouseInput,
    uiattr::kSensitive,      uiattr::kTracking,       uiattr::kCursor,        uiattr::kForegroundColor,
    uiattr::kBackgroundColor, uiattr::kModalOverride, uiattr::k_UserData,     uiattr::kValidDropSite,
    uiattr::kValidDropTypes, uiattr::kOrientation,    uiattr::kGravity,       uiattr::kResizeable,
    uiattr::k_Redraw,        uiattr::kDragCursor,     uiattr::kDecorated,     uiattr::kSashPosition,
    uiattr::kSashWidth,      uiattr::kRememberSize,   uiattr::kMapped,        uiattr::kFixedWidth,
    uiattr::kFixedHeight,    uiattr::kActivateCommand, uiattr::k_ActivateCommandID,
};

const int32_t kSashOperations[] = {kAddComponentOp, kDeleteComponentOp, kSwapChildrenOp, kMoveSashToChildOp};

// Copies of the tables as they were before _ui_sash_get_methods put the sash's functions in. They
// are shared by all sashes and empty until then, so each use tests its entry for null.
ui_inst_methods super_methods{};
ui_creation_methods super_creation{};

int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

// Writes straight to the attribute store, past sash_modify and sash_post_modify. That lets layout
// code update its own state without starting another layout, but it also means nothing is
// repainted, and a failed write goes unnoticed.
void Set(DBHandle key, int attribute, int32_t value) {
    _ui_attr_modify(key, attribute, value, 0);
}

const char* Path(DBHandle component) {
    const char* name = _ui_krn_component_name(component);
    return name != nullptr ? name : "?";
}

// Any value other than 0 counts as stacked.
bool Stacked(DBHandle sash) {
    return Int(sash, uiattr::kOrientation) != 0;
}

// The percentage without the computed bit; -1 while unset.
int Percentage(int32_t position) {
    // A stored 168 comes back as 40. The -1 lets sash_layout tell an unset division from a real 0
    // percent.
    return position == kUnset ? -1 : (position & ~kComputed);
}

// Gravity in keypad order: which pane keeps its size along the axis.
bool KeepsFirst(DBHandle sash, int gravity) {
    // Side by side, gravity 4 keeps the left pane; stacked, gravity 2 keeps the top one. Gravity 2
    // side by side keeps neither pane, just as 5 does.
    return Stacked(sash) ? gravity >= 1 && gravity <= 3 : gravity == 1 || gravity == 4 || gravity == 7;
}

bool KeepsSecond(DBHandle sash, int gravity) {
    return Stacked(sash) ? gravity >= 7 && gravity <= 9 : gravity == 3 || gravity == 6 || gravity == 9;
}

// One pane measured along the sash's axis ("along") and across it, its offsets included.
struct Pane {
    DBHandle key = DB_NULL_HANDLE;
    // A hidden pane has its key, but its sizes and offsets stay 0, so sums over both panes need no
    // special case for it.
    bool shown = false;
    // These include the offsets and the fields below named size do not: a pane 120 wide with 5 on
    // either side has a size_along of 120 and an along of 130.
    int along = 0, across = 0, min_along = 0, min_across = 0;
    int lead = 0, trail = 0, cross_lead = 0, cross_trail = 0; // offsets
    int size_along = 0, min_size_along = 0;                    // without offsets
};

// A negative offset on the pane means the sash's own applies, and a negative one there means none.
// With -1 on the pane and 8 on the sash the result is 8 scaled for the display; a 0 on the pane
// stays 0.
int Offset(DBHandle sash, DBHandle pane, int attribute) {
    int value = Int(pane, attribute);
    if (value < 0) {
        value = std::max(0, Int(sash, attribute));
    }
    return value > 0 ? _ui_scale_by_dpi(value) : 0;
}

Pane Measure(DBHandle sash, int index) {
    // Each call reads the attributes afresh, so a Pane is a snapshot: after a pane has been
    // resized or hidden it must be measured again.
    Pane pane;
    pane.key = db_num_subkeys(sash) > index ? db_subkey_by_index(sash, index) : DB_NULL_HANDLE;
    if (pane.key == DB_NULL_HANDLE) {
        return pane;
    }
    // A pane without a Visible value counts as shown.
    pane.shown = db_value_by_name(pane.key, uiattr::kVisible) == DB_NULL_HANDLE || Int(pane.key, uiattr::kVisible) != 0;
    if (!pane.shown) {
        return pane;
    }
    const bool stacked = Stacked(sash);
    const int left = Offset(sash, pane.key, uiattr::kLeftOffset);
    const int right = Offset(sash, pane.key, uiattr::kRightOffset);
    const int top = Offset(sash, pane.key, uiattr::kTopOffset);
    const int bottom = Offset(sash, pane.key, uiattr::kBottomOffset);
    // An unset size of -1 counts as 0.
    const int width = std::max(0, Int(pane.key, uiattr::k_Width));
    const int height = std::max(0, Int(pane.key, uiattr::k_Height));
    const int min_width = std::max(0, Int(pane.key, uiattr::k_MinWidth));
    const int min_height = std::max(0, Int(pane.key, uiattr::k_MinHeight));
    // From here on width and height are gone: for a stacked sash top and bottom become lead and
    // trail, otherwise left and right do. Code that works along the axis then serves both
    // orientations.
    pane.lead = stacked ? top : left;
    pane.trail = stacked ? bottom : right;
    pane.cross_lead = stacked ? left : top;
    pane.cross_trail = stacked ? right : bottom;
    pane.size_along = stacked ? height : width;
    pane.min_size_along = stacked ? min_height : min_width;
    pane.along = pane.size_along + pane.lead + pane.trail;
    pane.min_along = pane.min_size_along + pane.lead + pane.trail;
    pane.across = (stacked ? width : height) + pane.cross_lead + pane.cross_trail;
    pane.min_across = (stacked ? min_width : min_height) + pane.cross_lead + pane.cross_trail;
    return pane;
}

int StyleOf(DBHandle sash) {
    return std::max(0, Int(sash, uiattr::k_StyleID));
}

// The bar's style part: decorated or flat, by orientation.
int sash_style_part(DBHandle sash) {
    const bool decorated = Int(sash, uiattr::kDecorated) != 0;
    return Stacked(sash) ? (decorated ? 185 : 186) : (decorated ? 187 : 188);
}

// SashWidth, or the style's thickness of the bar part when it gives one.
int BarWidth(DBHandle sash) {
    const int width = std::max(0, Int(sash, uiattr::kSashWidth));
    int32_t part_size[2] = {0, 0};
    // A SashWidth of 0 wins over the style, so an application can have a sash without a visible
    // bar.
    if (width > 0 && _ui_style_get_part_size(StyleOf(sash), sash_style_part(sash), part_size) == 0) {
        // The thickness lies along the axis, which is the second number of the part size for a
        // stacked sash and the first otherwise.
        const int32_t thickness = Stacked(sash) ? part_size[1] : part_size[0];
        if (thickness > 0) {
            return thickness;
        }
    }
    return width;
}

// Turns a pair measured along and across the axis back into width and height; Along goes the other
// way.
ui_krn_size Oriented(DBHandle sash, int along, int across) {
    return Stacked(sash) ? ui_krn_size{across, along} : ui_krn_size{along, across};
}

int Along(DBHandle sash, int width, int height) {
    return Stacked(sash) ? height : width;
}

// The sash's natural size and minimum from its panes; with positions, SashPosition and the pixel
// position are worked out when unset.
void sash_calc_sizes(DBHandle sash, bool positions, ui_krn_size* size, ui_krn_size* minimum) {
    // A division is defined for up to two panes, so with more the sash reports no size and its
    // positions are left as they are.
    if (db_num_subkeys(sash) > 2) {
        *size = {0, 0};
        *minimum = {0, 0};
        return;
    }
    const Pane first = Measure(sash, 0);
    const Pane second = Measure(sash, 1);
    // The bar takes room when it has a pane on each side.
    const int bar = first.shown && second.shown ? BarWidth(sash) : 0;
    const int along = first.along + second.along + bar;
    const int min_along = first.min_along + second.min_along + bar;
    *size = Oriented(sash, along, std::max(first.across, second.across));
    *minimum = Oriented(sash, min_along, std::max(first.min_across, second.min_across));
    if (!positions) {
        return;
    }
    // The percentage is settled before the pixel position, because an unset pixel position is
    // checked against it below.
    int32_t position = Int(sash, uiattr::kSashPosition);
    if (position == kUnset) {
        // The first pane's share of the space beyond the minimums. With panes of 160 and 140, both
        // at least 100, and a bar of 6, the sash is 306 long with a minimum of 206; the share is
        // 60 * 100 / 100 = 60, stored as 188. Without free space there is nothing to divide and
        // Gravity picks an end.
        const int share = along > min_along ? (first.along - first.min_along) * 100 / (along - min_along)
                          : KeepsSecond(sash, Int(sash, uiattr::kGravity)) ? 100
                                                                           : 0;
        position = share | kComputed;
        Set(sash, uiattr::kSashPosition, position);
    }
    int fine = Int(sash, sash::k_FineSashPosition);
    const int free_space = std::max(0, along - min_along);
    if (fine == kUnset) {
        // By default the first pane gets its natural size.
        fine = free_space > 0 ? first.along - first.min_along : 0;
        const int percentage = Percentage(position);
        // A percentage that was set wins when it disagrees with the natural size. If both give the
        // same whole percentage, the exact pixels stay: with 100 of 300 free, a set 33 keeps 100
        // instead of the 99 that 300 * 33 / 100 gives.
        if ((position & kComputed) == 0 && free_space > 0 && percentage != fine * 100 / free_space) {
            fine = free_space * percentage / 100;
        }
    }
    // With positions requested, both values are written even if the pixel position was already
    // known. The free space stored here belongs to the panes' natural sizes; sash_layout replaces
    // it with that of the real rectangle.
    Set(sash, sash::k_FineSashPosition, fine);
    Set(sash, sash::k_FineSashWidth, free_space);
}

// Before every resize without a set percentage, the pixel position follows the first pane.
void sash_init_position(DBHandle sash) {
    if (Int(sash, uiattr::kSashPosition) != kUnset) {
        return;
    }
    const Pane first = Measure(sash, 0);
    // A sash without a first pane starts at 0.
    Set(sash, sash::k_FineSashPosition, first.key != DB_NULL_HANDLE ? first.along - first.min_along : 0);
}

// The two views of the native part: the main view (the panes' parent) and the bar.
struct SashParts {
    // The third entry repeats the first, so there are two views to destroy, not three.
    uiView* views[3]; // main, bar, main
};

// Null means the sash has no native part, either not yet or no longer. The rest of the code uses
// this as its test for a realized sash.
SashParts* PartsOf(DBHandle sash) {
    void* parts = nullptr;
    return _ui_attr_retrieve(sash, uiattr::k_ClassParts, &parts) >= 0 ? static_cast<SashParts*>(parts) : nullptr;
}

// The four system-dependent operations of the display level, in their order; none without a
// display. The portable methods call them through this table.
struct ui_sash_sysdep {
    // SashLevel returns null when there is no display level, so callers test that or PartsOf
    // before they use an entry.
    int (*create)(DBHandle sash);
    int (*attr_changed)(DBHandle sash, int attribute);
    void (*destroy)(DBHandle sash);
    void (*set_geometry)(DBHandle sash, const uiRect* rect, const uiRect& bar);
};
const ui_sash_sysdep* SashLevel();
// The native step of a modify, for a realized sash.
int SashAttrChanged(DBHandle sash, int attribute);

uiRect BarRect(DBHandle sash, int width, int height, int bar) {
    // The offset was stored by the last sash_layout. The rectangle is in the main view's
    // coordinates and spans the whole sash across the axis.
    const int offset = Int(sash, sash::k_FineSashOffset);
    return Stacked(sash) ? uiRect{0, offset, width, bar} : uiRect{offset, 0, bar, height};
}

void _uint_sash_set_geometry(DBHandle sash, const uiRect* rect, const uiRect& bar) {
    SashParts* parts = PartsOf(sash);
    if (parts == nullptr) {
        return;
    }
    // Without a rectangle the main view stays in place and just the bar moves.
    if (rect != nullptr) {
        _ui_view_set_geometry(parts->views[0], rect, 1, 1);
    }
    // A cross-fade of the bar belongs to its old place.
    _ui_gfx_transition_stop(parts->views[1], 0);
    _ui_view_set_geometry(parts->views[1], &bar, 1, 1);
    // _uint_sash_create shows the bar but not the main view, so a visible sash first appears here,
    // once it has a place.
    if (Int(sash, uiattr::kVisible) != 0 && parts->views[0]->hidden != 0) {
        _ui_view_show(parts->views[0], 0);
        _ui_krn_child_overlap_notify(sash, 0);
    }
}

// A pane's box fitted to its attachments and natural size along one direction.
void Fit(int natural, bool lead, bool trail, int* start, int* extent) {
    // The pane fills its box when attached at both ends, or when its natural size is unknown or
    // too large. Otherwise, with a natural 120 in a box of 200, a pane attached at its lead stays
    // at the start, one attached at its trail moves by 80 and one attached at neither moves by 40.
    if ((lead && trail) || natural <= 0 || natural >= *extent) {
        return;
    }
    const int room = *extent;
    *extent = natural;
    if (lead) {
        return;
    }
    *start += trail ? room - natural : (room - natural) / 2;
}

ui_krn_rect FitBox(DBHandle pane, ui_krn_rect box) {
    // The natural size comes from _InitWidth and _InitHeight, because _Width and _Height hold what
    // the last layout gave the pane.
    Fit(Int(pane, uiattr::k_InitWidth), Int(pane, uiattr::kAttachLeft) != 0, Int(pane, uiattr::kAttachRight) != 0,
        &box.x, &box.width);
    Fit(Int(pane, uiattr::k_InitHeight), Int(pane, uiattr::kAttachTop) != 0,
        Int(pane, uiattr::kAttachBottom) != 0, &box.y, &box.height);
    return box;
}

bool SameBox(DBHandle pane, const ui_krn_rect& box) {
    // The numbers alone do not decide: a pane whose _Resized was cleared must be resized again
    // even if its box is the same.
    return Int(pane, uiattr::k_X) == box.x && Int(pane, uiattr::k_Y) == box.y && Int(pane, uiattr::k_Width) == box.width &&
           Int(pane, uiattr::k_Height) == box.height && Int(pane, uiattr::k_Resized) != 0;
}

int Round(double value) {
    // Adding a half before cutting off rounds correctly for values from 0 up, which is what the
    // layout passes: 59.5 gives 60.
    return int(value + 0.5);
}

// View 0 is the main view and 1 the bar. Before the sash is realized this does nothing.
void Repaint(DBHandle sash, int view) {
    if (SashParts* parts = PartsOf(sash); parts != nullptr) {
        _ui_view_redraw(parts->views[view]);
    }
}

// Lays the panes out in the sash's rectangle; `changed` is the pane whose size changed, if any.
void sash_layout(DBHandle sash, int x, int y, int width, int height, bool recompute, DBHandle changed) {
    ui_krn_size size{};
    ui_krn_size minimum{};
    // Must come before the positions are read below: with recompute it fills in an unset
    // percentage and writes the pixel position and free space of the panes' natural sizes.
    sash_calc_sizes(sash, recompute, &size, &minimum);
    const Pane first = Measure(sash, 0);
    const Pane second = Measure(sash, 1);
    const bool both = first.shown && second.shown;
    const int bar = both ? BarWidth(sash) : 0;
    const int32_t position = Int(sash, uiattr::kSashPosition);
    const int percentage = Percentage(position);
    int fine = Int(sash, sash::k_FineSashPosition);
    const int stored_range = Int(sash, sash::k_FineSashWidth);
    // With one pane showing there is no earlier division to carry over; the -1 keeps the Gravity
    // branch below from running.
    const int old_range = both ? stored_range : -1;
    const int gravity = Int(sash, uiattr::kGravity);
    const int extent = Along(sash, width, height);
    // What the real rectangle leaves beyond the minimums; 0 when the sash is smaller than they
    // need.
    const int range = std::max(0, extent - Along(sash, minimum.width, minimum.height));
    Set(sash, sash::k_FineSashWidth, range);
    const double by_percentage = percentage < 0 ? 0.0 : percentage / 100.0;
    // Without free space the pixel position is 0, while SashPosition keeps the percentage it had.
    if (range == 0) {
        fine = 0;
    } else {
        double f = 0;
        // The sash itself changed size and the old division is known in pixels, so Gravity decides
        // which pane takes the difference.
        if (changed == DB_NULL_HANDLE && fine >= 0 && old_range >= 0) {
            if (KeepsFirst(sash, gravity)) {
                // The first pane keeps its pixels: at position 60 a free space growing from 100 to
                // 150 gives 60 / 150 = 0.4, which is 60 again. If the space shrinks below 60, the
                // first pane takes all of it.
                f = fine < range ? double(fine) / range : 1.0;
            } else if (KeepsSecond(sash, gravity)) {
                // The second pane keeps its pixels: at position 60 of 100 it has 40, and when the
                // space grows to 150 the position becomes 110, leaving 40. If the space does not
                // exceed those 40, the fraction stays 0 and the second pane gets everything.
                if (old_range - fine < range) {
                    fine += range - old_range;
                    f = double(fine) / range;
                }
            } else {
                // Neither pane is favoured, so the proportion stays: 60 of 100 becomes 90 of 150.
                // An old free space of 0 has no proportion, and the percentage stands in for it.
                f = old_range > 0 ? double(fine) / old_range : by_percentage;
            }
        } else if (changed == DB_NULL_HANDLE || fine < 0) {
            // Without a usable pixel position the stored percentage decides.
            f = by_percentage;
        } else if (fine >= range || (!both && fine == stored_range)) {
            f = 1.0;
        } else {
            // After a pane's own change the pixel position has already been chosen for the new
            // sizes, so it is just turned into a fraction.
            f = double(fine) / range;
        }
        // A percentage set above 100 ends here as the whole free space.
        f = std::clamp(f, 0.0, 1.0);
        // The computed mark is carried over while both panes show and there was a position to
        // carry it from.
        const int32_t kept = both && position != kUnset ? (position & kComputed) : 0;
        Set(sash, uiattr::kSashPosition, Round(f * 100) | kept);
        // Worked out again from the fraction, so that the pixels and the stored percentage come
        // from the same number.
        fine = Round(range * f);
    }
    Set(sash, sash::k_FineSashPosition, fine);
    // The boxes, in the sash's own coordinates, along and across the axis.
    const bool stacked = Stacked(sash);
    const int across = stacked ? width : height;
    // Takes a stretch along the axis, adds the pane's cross offsets and swaps the result into x
    // and y for a stacked sash.
    auto box_of = [&](const Pane& pane, int start, int length) {
        const ui_krn_rect along_box{start, pane.cross_lead, length, across - pane.cross_lead - pane.cross_trail};
        return stacked ? ui_krn_rect{along_box.y, along_box.x, along_box.height, along_box.width} : along_box;
    };
    ui_krn_rect first_box{};
    ui_krn_rect second_box{};
    if (both) {
        const int first_length = first.min_size_along + fine;
        // The bar follows the first pane and its trailing offset. With offsets of 5 and 5, a
        // minimum of 100 and a position of 40, the edge is at 150; a bar of 6 then lets the second
        // pane start at 156 plus its own lead.
        const int edge = first.lead + first_length + first.trail;
        Set(sash, sash::k_FineSashOffset, edge);
        first_box = box_of(first, first.lead, first_length);
        second_box = box_of(second, edge + bar + second.lead, extent - edge - bar - second.lead - second.trail);
    } else {
        // A pane alone gets the whole rectangle. The box is worked out for the other one too, and
        // place sorts out which is hidden.
        Set(sash, sash::k_FineSashOffset, 0);
        first_box = box_of(first, first.lead, extent - first.lead - first.trail);
        second_box = box_of(second, second.lead, extent - second.lead - second.trail);
    }
    if (PartsOf(sash) != nullptr) {
        const uiRect rect{x, y, width, height};
        // BarRect reads _FineSashOffset, so the offset has to be stored before this call.
        SashLevel()->set_geometry(sash, &rect, BarRect(sash, width, height, bar));
    }
    auto place = [&](const Pane& pane, const ui_krn_rect& raw) {
        if (pane.key == DB_NULL_HANDLE) {
            return;
        }
        const ui_krn_rect box = FitBox(pane.key, raw);
        // With _Resized cleared SameBox fails, so the pane is resized once it shows again. A
        // hidden second pane, recognised by its address, also gets the size it would have had.
        if (!pane.shown) {
            Set(pane.key, uiattr::k_Resized, 0);
            if (box.width > 0 && box.height > 0 && &pane == &second) {
                Set(pane.key, uiattr::k_Width, box.width);
                Set(pane.key, uiattr::k_Height, box.height);
            }
            return;
        }
        // An unmoved pane is spared a resize. That does not hold for the pane whose change caused
        // the layout, nor for a recomputation, where both shown panes are resized.
        if (!recompute && pane.key != changed && SameBox(pane.key, box)) {
            return;
        }
        // A sash smaller than its minimums can give negative lengths, which are cut to 0.
        _ui_krn_resize(pane.key, box.x, box.y, std::max(0, box.width), std::max(0, box.height));
    };
    place(first, first_box);
    place(second, second_box);
    // Panes that moved uncover parts of the sash that nothing else repaints.
    Repaint(sash, 0);
}

// Only a sash that was given a place can lay its panes out again; the kernel clears _Resized when a
// dialog's sizes are worked out afresh, so a size of its own counts as well.
void sash_relayout(DBHandle sash, DBHandle changed) {
    if (_ui_krn_is_resized(sash) == 1 || (Int(sash, uiattr::k_Width) > 0 && Int(sash, uiattr::k_Height) > 0)) {
        // Recompute is off, so the layout goes by the stored pixel position instead of measuring a
        // new one, and `changed` tells it whether that position is already final.
        sash_layout(sash, Int(sash, uiattr::k_X), Int(sash, uiattr::k_Y), Int(sash, uiattr::k_Width),
                    Int(sash, uiattr::k_Height), false, changed);
    }
}

bool ParentIsSash(DBHandle sash);

// The full recomputation after a change of orientation or of what waited while _Redraw was off.
int Recompute(DBHandle sash) {
    if (_ui_krn_is_managed(sash) != 1) {
        return 0;
    }
    // While _Redraw is off the request is noted as 3. sash_post_modify finds it when _Redraw is
    // switched on and comes back here.
    if (Int(sash, uiattr::k_Redraw) == 0) {
        Set(sash, sash::k_ChildResized, 3);
        return 0;
    }
    // Unsetting the pixel position makes the measurement derive it again from the panes instead of
    // keeping the one for the old axis.
    Set(sash, sash::k_FineSashPosition, kUnset);
    ui_krn_size size{};
    ui_krn_size minimum{};
    sash_calc_sizes(sash, true, &size, &minimum);
    _ui_krn_set_min_size(sash, minimum.width, minimum.height);
    // The measurement has just stored a position for the natural sizes, not for the real
    // rectangle. Unset again, it makes sash_layout fall back on the percentage.
    Set(sash, sash::k_FineSashPosition, kUnset);
    const int wanted_width = std::max(size.width, minimum.width);
    const int wanted_height = std::max(size.height, minimum.height);
    const int width = Int(sash, uiattr::k_Width);
    const int height = Int(sash, uiattr::k_Height);
    const bool has_wanted = width == wanted_width && height == wanted_height;
    // The sash keeps its size if it may not resize itself or has the wanted size already, provided
    // the new minimum fits. The division is then laid out in place.
    if ((Int(sash, uiattr::kResizeable) == 0 || has_wanted) && minimum.width <= width && minimum.height <= height) {
        _ui_krn_child_min_resized(sash);
        sash_relayout(sash, DB_NULL_HANDLE);
        return 0;
    }
    if (ParentIsSash(sash) && Int(sash, uiattr::kVisible) != 0) {
        Set(sash, uiattr::k_Resized, 0);
    }
    // Otherwise the wanted size becomes both the current and the natural size, and
    // _ui_krn_child_update passes the change on. No pane is placed directly here.
    Set(sash, uiattr::k_Width, wanted_width);
    Set(sash, uiattr::k_Height, wanted_height);
    Set(sash, uiattr::k_InitWidth, wanted_width);
    Set(sash, uiattr::k_InitHeight, wanted_height);
    Set(sash, uiattr::k_Resized, 0);
    return _ui_krn_child_update(sash);
}

bool ParentIsSash(DBHandle sash) {
    const DBHandle parent = _ui_krn_logical_parent(sash);
    return parent != DB_NULL_HANDLE && (_ui_krn_get_class_id(parent) & UI_CLASS_ID_MASK) == UI_CLASS_SASH;
}

// Along the axis, the keypad columns (side by side) or rows (stacked) of Gravity.
bool GravityFar(DBHandle sash, int gravity) {
    return KeepsSecond(sash, gravity);
}

bool GravityNear(DBHandle sash, int gravity) {
    return KeepsFirst(sash, gravity);
}

// What a pane's change does to the sash: its new size and division. Written along the axis; the
// outs tell whether the sash's size changed and, if not, whether its minimum did.
void sash_pane_changed(DBHandle sash, DBHandle changed, bool* size_changed, bool* minimum_changed) {
    const bool stacked = Stacked(sash);
    ui_krn_size natural{};
    ui_krn_size least{};
    // Taken before _ui_krn_set_min_size overwrites them below; the last line compares the new
    // minimum with these.
    const ui_krn_size old_least{Int(sash, uiattr::k_MinWidth), Int(sash, uiattr::k_MinHeight)};
    sash_calc_sizes(sash, true, &natural, &least);
    const int current_along = Along(sash, Int(sash, uiattr::k_Width), Int(sash, uiattr::k_Height));
    const int current_across = stacked ? Int(sash, uiattr::k_Width) : Int(sash, uiattr::k_Height);
    const int natural_along = Along(sash, natural.width, natural.height);
    const int natural_across = stacked ? natural.width : natural.height;
    const int least_across = stacked ? least.width : least.height;
    const Pane first = Measure(sash, 0);
    const Pane second = Measure(sash, 1);
    // A missing handle counts as a change of the second pane.
    const bool first_changed = changed != DB_NULL_HANDLE && changed == first.key;
    const int bar = first.shown && second.shown ? BarWidth(sash) : 0;
    const int gravity = Int(sash, uiattr::kGravity);
    int along = current_along;
    int across = current_across;
    int percentage = 0;
    int fine = kUnset;
    int range = 0;
    bool keep_stored = false;
    bool changed_size = false;

    const bool fixed_across = Int(sash, stacked ? uiattr::kFixedWidth : uiattr::kFixedHeight) != 0;
    // A fixed extent across the axis gives way only to a larger minimum; otherwise the sash
    // follows its panes.
    across = fixed_across ? std::max(least_across, current_across) : natural_across;

    if (Int(sash, uiattr::kResizeable) == 0) {
        // The sash keeps its length in this branch where it can, so a change in one pane is paid
        // for by moving the bar.
        range = current_along - first.min_along - second.min_along - bar;
        if (natural_along < current_along) {
            fine = first.along - first.min_along;
            // The panes no longer fill the sash, and the slack goes to the pane that does not keep
            // its size. With 306 in all, a bar of 6, a first pane of 100 with a minimum of 50, and
            // a second pane that shrank to 150, the slack is 50. Gravity 5 gives it to the first
            // pane: position 50 + 50 = 100, so it becomes 150 wide.
            if (GravityFar(sash, gravity) || (!first_changed && !GravityNear(sash, gravity))) {
                fine += current_along - natural_along;
            }
        } else if (natural_along == current_along) {
            // The panes fill the sash exactly, so the stored division stays.
            keep_stored = true;
        } else if (first_changed && current_along < first.along + second.min_along) {
            // The first pane does not fit even with the second at its minimum. The sash has to
            // grow, and 100 percent gives all the free space to the first pane.
            percentage = 100;
            along = first.along + second.min_along + bar;
            changed_size = true;
        } else if (!first_changed && current_along < second.along + first.min_along) {
            // The same for the second pane: the first is pressed to its minimum, which is 0
            // percent.
            percentage = 0;
            along = second.along + first.min_along + bar;
            changed_size = true;
        } else {
            // The changed pane gets its natural size and the other pays for it. With 306 in all,
            // minimums of 50 and a bar of 6, a second pane that wants 200 leaves a position of 306
            // - 50 - 200 - 6 = 50, so the first pane is 100 long.
            fine = first_changed ? first.along - first.min_along
                                 : current_along - first.min_along - second.along - bar;
        }
    } else {
        // A resizeable sash takes its panes' sizes; the division is derived again at the resize.
        along = first.along + second.along + bar;
        changed_size = true;
    }
    if (across != current_across) {
        changed_size = true;
        // A change across the axis means a resize of the whole sash, so the pixel position is left
        // for sash_calc_sizes to derive from the first pane.
        if (!keep_stored) {
            fine = kUnset;
        }
    }
    if (first.shown && second.shown && !keep_stored) {
        // The percentage is provisional and marked as computed; sash_layout replaces it with the
        // one that matches the pixels as soon as there is free space.
        Set(sash, uiattr::kSashPosition, percentage | kComputed);
        Set(sash, sash::k_FineSashPosition, fine);
        if (range > 0) {
            Set(sash, sash::k_FineSashWidth, range);
        }
    }
    _ui_krn_set_min_size(sash, least.width, least.height);
    if (changed_size) {
        const ui_krn_size result = Oriented(sash, along, across);
        Set(sash, uiattr::k_Width, result.width);
        Set(sash, uiattr::k_Height, result.height);
        Set(sash, uiattr::k_InitWidth, result.width);
        Set(sash, uiattr::k_InitHeight, result.height);
        // The outer sash skips panes that pass SameBox. Clearing _Resized on this one makes that
        // test fail, so it is placed again.
        if (ParentIsSash(sash) && Int(sash, uiattr::kVisible) != 0) {
            Set(sash, uiattr::k_Resized, 0);
        }
    }
    *size_changed = changed_size;
    *minimum_changed = !changed_size && (least.width != old_least.width || least.height != old_least.height);
}

int sash_child_resized(DBHandle sash, DBHandle pane) {
    // An unmanaged sash has no layout to correct; sash_get_size measures the panes later.
    if (_ui_krn_is_managed(sash) != 1) {
        return 0;
    }
    if (Int(sash, uiattr::k_Redraw) == 0) {
        const bool first = pane != DB_NULL_HANDLE && db_key_index(pane) == 0;
        // The bits add up: a change in each pane gives 3, which turns into a full recomputation,
        // while 1 or 2 comes back here for that pane alone.
        Set(sash, sash::k_ChildResized, Int(sash, sash::k_ChildResized) | (first ? 1 : 2));
        if (pane != DB_NULL_HANDLE) {
            // Keeps a later layout from skipping the pane because its box looks unchanged.
            Set(pane, uiattr::k_Resized, 0);
        }
        return 0;
    }
    bool size_changed = false;
    bool minimum_changed = false;
    sash_pane_changed(sash, pane, &size_changed, &minimum_changed);
    // With a new size the sash has to be placed by its parent first, so its panes are not laid out
    // here.
    if (size_changed) {
        Set(sash, uiattr::k_Resized, 0);
        return _ui_krn_child_update(sash);
    }
    if (minimum_changed) {
        _ui_krn_child_min_resized(sash);
    }
    // Naming the pane makes the layout take the pixel position just chosen as final and resize the
    // pane even in an unchanged box.
    sash_relayout(sash, pane);
    return 0;
}

// A pane's minimum changed: the division keeps the first pane's share of what is free.
void sash_update_position(DBHandle sash, DBHandle pane, const ui_krn_size& least) {
    const Pane first = Measure(sash, 0);
    const Pane second = Measure(sash, 1);
    // Without two shown panes there is no division to adjust.
    if (!first.shown || !second.shown) {
        return;
    }
    const int bar = BarWidth(sash);
    const int extent = Along(sash, Int(sash, uiattr::k_Width), Int(sash, uiattr::k_Height));
    const int range = std::max(0, extent - Along(sash, least.width, least.height));
    int fine = Int(sash, sash::k_FineSashPosition);
    if (pane == first.key) {
        // How much the free space changed. With an extent of 306, a bar of 6, a stored free space
        // of 100 and the first minimum going from 100 to 120 beside another 100, it is -20:
        // position 60 becomes 40, and the first pane stays 160 long.
        const int grown = extent - first.min_along - second.min_along - Int(sash, sash::k_FineSashWidth) - bar;
        fine = std::max(0, fine + grown);
    } else {
        // A change in the second pane's minimum leaves the first pane's length alone unless the
        // free space no longer reaches that far.
        fine = std::clamp(fine, 0, range);
    }
    Set(sash, sash::k_FineSashWidth, range);
    // With no free space a percentage has no meaning and the division would be by zero, so the
    // stored one stays.
    if (range > 0) {
        const int32_t position = Int(sash, uiattr::kSashPosition);
        Set(sash, uiattr::kSashPosition, Round(double(fine) * 100 / range) | (position & kComputed));
    }
    Set(sash, sash::k_FineSashPosition, fine);
}

int sash_child_min_resized(DBHandle sash, DBHandle pane) {
    if (_ui_krn_is_managed(sash) != 1) {
        return 0;
    }
    ui_krn_size natural{};
    ui_krn_size least{};
    sash_calc_sizes(sash, true, &natural, &least);
    const bool least_changed = least.width != Int(sash, uiattr::k_MinWidth) || least.height != Int(sash, uiattr::k_MinHeight);
    if (least_changed) {
        _ui_krn_set_min_size(sash, least.width, least.height);
    }
    sash_update_position(sash, pane, least);
    // The natural size is what it was, so the minimum alone changed: the parent hears of it and no
    // pane is resized.
    if (natural.width == Int(sash, uiattr::k_InitWidth) && natural.height == Int(sash, uiattr::k_InitHeight)) {
        if (least_changed) {
            _ui_krn_child_min_resized(sash);
        }
        return 0;
    }
    const int result = sash_child_resized(sash, pane);
    // With _Redraw off, sash_child_resized just noted the change, so the new minimum is passed on
    // from here.
    if (Int(sash, uiattr::k_Redraw) == 0 && least_changed) {
        _ui_krn_child_min_resized(sash);
    }
    return result;
}

void FollowOrientation(DBHandle sash);

int sash_post_modify(DBHandle sash, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
    case uiattr::kMapped:
        // While _Redraw is off or the sash is unmanaged, the value is stored and nothing more
        // happens.
        if (Int(sash, uiattr::k_Redraw) != 0 && _ui_krn_is_managed(sash) == 1) {
            _ui_attr_visibility_changed(sash, attribute);
        }
        return 0;
    case uiattr::kSensitive:
        // Drops a hover or pressed look that would otherwise remain on the bar across the change
        // of sensitivity.
        Set(sash, uiattr::k_DisplayFlags, kBarNormal);
        Repaint(sash, 1);
        return 0;
    case uiattr::kStyle:
    case uiattr::kStyleAware:
        Repaint(sash, 1);
        return 0;
    case uiattr::kBackgroundColor:
        Repaint(sash, 0);
        return 0;
    case uiattr::kOrientation:
        // The default cursor and the panes turn first, so that Recompute measures panes that
        // already know the new direction.
        FollowOrientation(sash);
        // A tool bar pane turns itself across the sash; other classes ignore it.
        for (int i = 0; i < std::min(2, db_num_subkeys(sash)); ++i) {
            _ui_krn_class_do_operation(db_subkey_by_index(sash, i), kOrientationChangedOp,
                                       Int(sash, uiattr::kOrientation));
        }
        return Recompute(sash);
    case sash::k_ChildResized:
        FollowOrientation(sash);
        return Recompute(sash);
    case uiattr::kSashPosition:
        // A percentage from the application outranks pending pane changes and the old pixel
        // position. With both dropped, the shared code below lays out by the percentage.
        Set(sash, sash::k_ChildResized, 0);
        Set(sash, sash::k_FineSashPosition, kUnset);
        [[fallthrough]];
    case uiattr::k_Redraw:
    case uiattr::kSashWidth: {
        // Nothing is lost by returning early: switching _Redraw on reaches this same case and
        // deals with what is pending.
        if (_ui_krn_is_managed(sash) != 1 || Int(sash, uiattr::k_Redraw) == 0) {
            return 0;
        }
        // Read and cleared before acting on it, so the pending change is handled once. A 1 stands
        // for the pane at index 0 and a 2 for the one at index 1.
        const int pending = Int(sash, sash::k_ChildResized);
        Set(sash, sash::k_ChildResized, 0);
        if (pending == 3) {
            return Recompute(sash);
        }
        if (pending == 1 || pending == 2) {
            return sash_child_resized(sash, db_subkey_by_index(sash, pending - 1));
        }
        // A minimum the sash never had is worked out from its panes and told to the parent.
        const int min_width = Int(sash, uiattr::k_MinWidth);
        const int min_height = Int(sash, uiattr::k_MinHeight);
        if (min_width < 1 || min_height < 1) {
            ui_krn_size size{};
            ui_krn_size least{};
            // Measured without positions, so asking for the minimum does not disturb the division.
            sash_calc_sizes(sash, false, &size, &least);
            // Just the missing dimension is filled in; one that is already known is kept.
            const int width = min_width < 1 && least.width > 0 ? least.width : min_width;
            const int height = min_height < 1 && least.height > 0 ? least.height : min_height;
            if (width != min_width || height != min_height) {
                _ui_krn_set_min_size(sash, width, height);
                _ui_krn_child_min_resized(sash);
            }
        }
        sash_relayout(sash, DB_NULL_HANDLE);
        return 0;
    }
    default:
        return 0;
    }
}

const char* Text(DBHandle sash, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(sash, attribute));
    // Missing and empty text both become null, so callers have one case to test.
    return text != nullptr && *text != '\0' ? text : nullptr;
}

// The main view shows Cursor; the bar DragCursor, and none while the sash is not sensitive.
void ApplyCursors(DBHandle sash) {
    SashParts* parts = PartsOf(sash);
    if (parts == nullptr) {
        return;
    }
    _ui_view_set_cursor(parts->views[0], Text(sash, uiattr::kCursor));
    _ui_view_set_cursor(parts->views[1], Int(sash, uiattr::kSensitive) != 0 ? Text(sash, uiattr::kDragCursor) : nullptr);
}

// The sash counts itself among the users of each cursor image it loads, so that destroying it frees
// the image's native cursor only when no other component still shows it.
void LoadCursor(DBHandle sash, int attribute) {
    if (const char* name = Text(sash, attribute)) {
        // Loading and counting go together: each name counted here has to be given up once through
        // ReleaseCursor.
        _ui_cursor_image_load(name, _ui_krn_get_search_id(sash));
        _ui_image_add_user(name);
    }
}

void ReleaseCursor(DBHandle sash, int attribute) {
    // Reads the name as it is now, so it must run before a new name is stored.
    if (const char* name = Text(sash, attribute)) {
        _ui_image_drop_user(name);
    }
}

// A default drag cursor follows the orientation; one the application chose stays.
void FollowOrientation(DBHandle sash) {
    const char* cursor = Text(sash, uiattr::kDragCursor);
    const char* wanted = Stacked(sash) ? kStackedCursor : kSideBySideCursor;
    // Leaves early if there is no cursor, if the application chose its own, or if the right
    // default is already in place.
    if (cursor == nullptr ||
        (std::string_view(cursor) != kSideBySideCursor && std::string_view(cursor) != kStackedCursor) ||
        std::string_view(cursor) == wanted) {
        return;
    }
    // The order matters: the old name is released while it is still stored, then the new one is
    // stored, counted and shown. The direct store write bypasses the generic modify, which would
    // move the count itself.
    ReleaseCursor(sash, uiattr::kDragCursor);
    _ui_attr_modify(sash, uiattr::kDragCursor, intptr_t(wanted), 0);
    LoadCursor(sash, uiattr::kDragCursor);
    ApplyCursors(sash);
}

int _uint_sash_attr_changed(DBHandle sash, int attribute) {
    SashParts* parts = PartsOf(sash);
    // Before the sash is realized there is no view to update; _uint_sash_create and the first
    // drawing read the values from the store.
    if (parts == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible:
        _ui_view_show(parts->views[0], Int(sash, uiattr::kVisible) != 0 ? 0 : 1);
        _ui_krn_child_overlap_notify(sash, 0);
        return 0;
    case uiattr::kSensitive:
        ApplyCursors(sash);
        _ui_view_redraw(parts->views[1]);
        return 0;
    case uiattr::kCursor:
    case uiattr::kDragCursor:
        ApplyCursors(sash);
        return 0;
    case uiattr::k_DisplayFlags:
        _ui_view_redraw(parts->views[1]);
        return 0;
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
        // The main view paints the background and the bar may let it show through, so both are
        // redrawn.
        _ui_view_redraw(parts->views[0]);
        _ui_view_redraw(parts->views[1]);
        return 0;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(parts->views[0], Int(sash, uiattr::kMouseInput) == 0 ? 1 : 0);
        return 0;
    default:
        return 0;
    }
}

int sash_force_modify(DBHandle sash, int attribute, intptr_t, int) {
    // While a pane change is pending, setting the percentage that is already stored still has an
    // effect: sash_modify drops the pending change.
    return attribute == uiattr::kSashPosition && Int(sash, sash::k_ChildResized) != 0 ? 1 : 0;
}

int sash_modify(DBHandle sash, int attribute, intptr_t value, int count) {
    // The comparison includes the computed mark. Setting 40 over a computed 40, stored as 168,
    // therefore counts as a new value and fixes the division; setting 40 over a set 40 just clears
    // the pending change and the pixel position.
    if (attribute == uiattr::kSashPosition && int32_t(value) == Int(sash, uiattr::kSashPosition)) {
        Set(sash, sash::k_ChildResized, 0);
        Set(sash, sash::k_FineSashPosition, kUnset);
        return 0;
    }
    // The generic modify moves the sash's count from an old cursor name to the new one.
    return _ui_genclass_modify(sash, attribute, value, count, nullptr, nullptr, sash_post_modify,
                               SashAttrChanged);
}

int sash_inquire(DBHandle sash, int attribute, void* value, int* count) {
    if (attribute == uiattr::kSashPosition && value != nullptr) {
        const int32_t position = Int(sash, uiattr::kSashPosition);
        *static_cast<int32_t*>(value) = position == kUnset ? kUnset : (position & ~kComputed);
        return 0;
    }
    if (_ui_genclass_inquire(sash, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "sash_inquire",
                      _ui_attr_name_text(sash, attribute), Path(sash));
        return -1;
    }
    return 0;
}

int AddComponent(DBHandle sash, ui_krn_args* arguments) {
    // The arguments are consumed in order: name, then class, then the attribute pairs that the
    // creation below reads from the same list.
    const char* name = static_cast<const char*>(arguments->next_pointer());
    const uintptr_t class_arg = uintptr_t(arguments->next_word());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Sash AddComponent: New component name is NULL");
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Sash AddComponent: New component class is NULL");
        return -1;
    }
    // Checked before anything is created, so a refused call leaves the sash as it was.
    if (db_num_subkeys(sash) >= 2) {
        _ui_msg_error(UI_MSG_APPLICATION, "Sash AddComponent: Sash <%s> can only have 2 children", Path(sash));
        return -1;
    }
    // The attribute pairs that follow, ended by 0, go with the creation.
    const DBHandle child = containers_detail::CreateChildWithAttributes(sash, name, class_arg, arguments);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "sash_do_operation",
                      _ui_krn_class_name(class_arg), Path(sash), name);
        return -1;
    }
    // In an unmanaged sash the new pane is just created.
    if (_ui_krn_is_managed(sash) == 1) {
        if (_ui_krn_manage_sub_tree(child) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error creating instance of Sash <%s>", "sash_do_operation",
                          Path(sash));
            // Takes the half-made pane out again, so that its place is free for another attempt.
            _ui_krn_delete_component_handle(sash, child);
            return -1;
        }
        // A second pane brings the bar and a division with it, so the sash is measured again. If
        // that fails it is reported, but the pane stays and the operation still succeeds.
        if (db_num_subkeys(sash) == 2 && _ui_krn_is_private_class(child) == 0 &&
            sash_child_resized(sash, child) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to resize Sash <%s>", "sash_do_operation", Path(sash));
        }
    }
    return 0;
}

int Mirrored(DBHandle sash, int gravity) {
    // Moves the gravity to the opposite row or column: stacked, 2 becomes 8; side by side, 4
    // becomes 6. A gravity that keeps neither pane, such as 5, is its own mirror image.
    if (Stacked(sash)) {
        return gravity >= 1 && gravity <= 3 ? gravity + 6 : gravity >= 7 && gravity <= 9 ? gravity - 6 : gravity;
    }
    switch (gravity) {
    case 1: case 4: case 7:
        return gravity + 2;
    case 3: case 6: case 9:
        return gravity - 2;
    default:
        return gravity;
    }
}

int SwapChildren(DBHandle sash) {
    // With fewer than two panes there is nothing to swap, and that counts as success.
    if (db_num_subkeys(sash) < 2) {
        return 0;
    }
    const DBHandle first = db_subkey_by_index(sash, 0);
    const DBHandle second = db_subkey_by_index(sash, 1);
    if (_ui_krn_move_component(first, 0, second) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to swap the children of %s", "sash_do_operation", Path(sash));
        return -1;
    }
    const int32_t position = Int(sash, uiattr::kSashPosition);
    if (position != kUnset) {
        // The first pane's share becomes the second's: 30 turns into 70, and the computed mark is
        // kept.
        Set(sash, uiattr::kSashPosition, (100 - Percentage(position)) | (position & kComputed));
    }
    if (const int fine = Int(sash, sash::k_FineSashPosition); fine >= 0) {
        // The same in pixels: 60 of 100 free becomes 40.
        Set(sash, sash::k_FineSashPosition, Int(sash, sash::k_FineSashWidth) - fine);
    }
    // Gravity is mirrored so that the same component goes on keeping its size on its new side.
    Set(sash, uiattr::kGravity, Mirrored(sash, Int(sash, uiattr::kGravity)));
    // Takes the route of a _Redraw change, which lays out at once if the sash is managed and
    // _Redraw is on, and also handles pending changes.
    return sash_post_modify(sash, uiattr::k_Redraw);
}

int MoveSashToChild(DBHandle sash, int index) {
    // The index is checked before it is used; a missing pane ends in the same error.
    const DBHandle pane = index == 0 || index == 1 ? Measure(sash, index).key : DB_NULL_HANDLE;
    if (pane == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "MoveSashToChild: Invalid child");
        return -1;
    }
    // A hidden pane is refused without a message.
    if (!Measure(sash, index).shown) {
        return -1;
    }
    if (_ui_krn_is_managed(sash) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "MoveSashToChild: Sash <%s> not managed", Path(sash));
        return -1;
    }
    const bool stacked = Stacked(sash);
    const int natural = Int(pane, stacked ? uiattr::k_InitHeight : uiattr::k_InitWidth);
    const int least = Int(pane, stacked ? uiattr::k_MinHeight : uiattr::k_MinWidth);
    const int range = Int(sash, sash::k_FineSashWidth);
    // What the pane needs beyond its minimum, limited to the free space there is. A natural 130
    // with a minimum of 100 needs 30; with 100 free, that is position 30 for the first pane and 70
    // for the second.
    const int d = std::clamp(natural - least, 0, std::max(0, range));
    // The second pane gets its natural size by leaving the rest of the free space to the first.
    const int fine = index == 0 ? d : range - d;
    if (fine != Int(sash, sash::k_FineSashPosition)) {
        Set(sash, sash::k_FineSashPosition, fine);
        // The layout derives SashPosition from the new pixel position. The move action is not
        // called, unlike in ApplyPosition.
        sash_relayout(sash, DB_NULL_HANDLE);
    }
    return 0;
}

int sash_do_operation(DBHandle sash, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case kAddComponentOp:
        return AddComponent(sash, arguments);
    case kDeleteComponentOp: {
        const char* name = static_cast<const char*>(arguments->next_pointer());
        if (name == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Sash DeleteComponent: component name is NULL");
            return -1;
        }
        if (_ui_krn_delete_component(sash, name) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to delete '%s' from Sash '%s'", "sash_do_operation", name,
                          Path(sash));
            return -1;
        }
        return 0;
    }
    case kSwapChildrenOp:
        return SwapChildren(sash);
    case kMoveSashToChildOp:
        return MoveSashToChild(sash, arguments->next_int());
    case kReplayActionOp: {
        va_list storage;
        // The action is read from a copy, so the list is still unread if the operation goes on to
        // the inherited method below. The copied va_list needs its own va_end.
        ui_krn_args cursor = arguments->fork(&storage);
        const int action = cursor.next_int();
        // The value is read just for a move, since other actions need not have one.
        const int value = action == UI_MOVE_ACTION ? cursor.next_int() : 0;
        va_end(storage);
        if (action == UI_MOVE_ACTION) {
            _ui_krn_dismiss_active_menus(sash);
            // Played back through the ordinary modify, so the percentage is stored without the
            // computed mark, like one the application sets.
            return _ui_krn_class_modify(sash, uiattr::kSashPosition, value, 0);
        }
        break;
    }
    default:
        break;
    }
    return super_methods.do_operation != nullptr ? super_methods.do_operation(sash, operation, arguments) : -1;
}

int sash_get_size(DBHandle sash, ui_krn_size* size, ui_krn_size* minimum) {
    sash_calc_sizes(sash, true, size, minimum);
    const DBHandle resource = _ui_krn_get_resource(sash);
    // A sash that has no size yet takes the one found in its resource, if both dimensions are
    // there.
    if (Int(sash, uiattr::k_Width) < 1 && Int(sash, uiattr::k_Height) < 1 && resource != DB_NULL_HANDLE &&
        _ui_attr_int_or(resource, uiattr::k_InitWidth, 0) > 0 && _ui_attr_int_or(resource, uiattr::k_InitHeight, 0) > 0) {
        *size = {_ui_attr_int_or(resource, uiattr::k_InitWidth, 0), _ui_attr_int_or(resource, uiattr::k_InitHeight, 0)};
    }
    Set(sash, uiattr::k_Managed, 1);
    return 0;
}

int sash_resize(DBHandle sash, int x, int y, int width, int height) {
    sash_init_position(sash);
    // Recompute is on: the panes are measured again and both shown ones are resized, even if their
    // boxes did not change.
    sash_layout(sash, x, y, width, height, true, DB_NULL_HANDLE);
    return 0;
}

// With RememberSize the size the sash had goes into its resource, where get_size finds it again.
int sash_unmanage(DBHandle sash) {
    const DBHandle resource = _ui_krn_get_resource(sash);
    const int width = Int(sash, uiattr::k_Width);
    const int height = Int(sash, uiattr::k_Height);
    // Negative dimensions mean the sash was never given a size, so there is nothing to remember.
    if (Int(sash, uiattr::kRememberSize) != 0 && resource != DB_NULL_HANDLE && width >= 0 && height >= 0) {
        // The sash's own natural size is updated first, because the loop below copies it to the
        // resource together with the minimum.
        Set(sash, uiattr::k_InitWidth, width);
        Set(sash, uiattr::k_InitHeight, height);
        for (const int attribute : {uiattr::k_InitWidth, uiattr::k_InitHeight, uiattr::k_MinWidth, uiattr::k_MinHeight}) {
            Set(resource, attribute, Int(sash, attribute));
        }
        Set(resource, uiattr::k_Width, width);
        Set(resource, uiattr::k_Height, height);
    }
    Set(sash, uiattr::k_Managed, 0);
    return 0;
}

// While its dialog is blocked, a sash still moves when moving it runs no application code.
int sash_allow_event(DBHandle sash, void*) {
    return _ui_krn_action_is_set(sash, UI_MOVE_ACTION) == 1 ? 0 : 1;
}

// --- The bar and the drag -------------------------------------------------------------------

// One drag at a time: only one pointer grab exists.
struct Drag {
    // Set from the press to the release or the loss of the grab; the handlers ignore motion for
    // any other sash.
    DBHandle sash = DB_NULL_HANDLE;
    uiRect bar{};
    bool drawn = false; // a ghost bar is on the screen
    // The distance from the bar's start to the pointer at the press. Subtracting it keeps the bar
    // from jumping to the pointer.
    int grab_offset = 0;
    // The range for the bar's start in the main view: the lowest value is where it lies at pixel
    // position 0, the highest adds the free space.
    int lowest = 0;
    int highest = 0;
    // Zero means there is no earlier press to pair with for a double click.
    uint32_t press_time = 0;
    DBHandle press_sash = DB_NULL_HANDLE;
    bool double_click = false;
} drag;

bool Live(DBHandle sash) {
    // The panes follow the pointer when the sash asks for it and the system shows window contents
    // while dragging. Otherwise a ghost bar is drawn and the move is applied at the release.
    return Int(sash, uiattr::kTracking) != 0 && _ui_get_drag_full_windows() != 0;
}

// The pointer in the main view's coordinates, along the axis.
int PointerAlong(DBHandle sash, const uiEvent* event) {
    SashParts* parts = PartsOf(sash);
    int x = event->x;
    int y = event->y;
    // Measured against the main view, because the bar itself moves during a drag and its own
    // coordinates would move with it.
    _ui_view_translate_coords(parts->views[0], _ui_view_root(parts->views[0]), &x, &y);
    return Stacked(sash) ? y : x;
}

// Returns a reference so that BarMotion can move the rectangle through it.
int& AlongOf(DBHandle sash, uiRect& rect) {
    return Stacked(sash) ? rect.y : rect.x;
}

// Inverts the rectangle of the main view on its window: drawn once it shows, twice it is gone.
void Invert(DBHandle sash, const uiRect& rect) {
    SashParts* parts = PartsOf(sash);
    uiNativeWindow* window = _ui_view_nearest_window(parts->views[0]);
    if (window == nullptr) {
        return;
    }
    int x = rect.x;
    int y = rect.y;
    // The drawing goes to the nearest native window, so the rectangle is first moved into the
    // coordinates of that window's view.
    _ui_view_translate_coords(window->view, parts->views[0], &x, &y);
    uiGC gc{};
    if (_ui_gfx_get_gc(window->hwnd, 1, &gc) != 0) {
        return;
    }
    const uiRect shifted{x, y, rect.width, rect.height};
    _ui_gfx_invert_rect(&gc, &shifted);
    _ui_gfx_release_gc(&gc);
}

void ApplyPosition(DBHandle sash, int position) {
    // The layout runs before the callback, so application code called for the move finds the new
    // division in place.
    Set(sash, sash::k_FineSashPosition, position);
    sash_relayout(sash, DB_NULL_HANDLE);
    _ui_krn_callback(sash, UI_MOVE_ACTION);
}

void SetDisplayFlags(DBHandle sash, int state) {
    // Goes through the generic modify, not Set, because SashAttrChanged has to redraw the bar for
    // the new state.
    _ui_genclass_modify(sash, uiattr::k_DisplayFlags, state, 0, nullptr, nullptr, nullptr, SashAttrChanged);
}

int BarPress(uiView* view, uiEvent* event) {
    const DBHandle sash = view->component;
    if (Int(sash, uiattr::kSensitive) == 0) {
        return 1;
    }
    // A second press on the same sash within the system's time makes a double click. The stored
    // time is then zeroed, so a third press starts a new pair.
    if (drag.press_sash == sash && drag.press_time != 0 &&
        event->time - drag.press_time <= uint32_t(_ui_get_double_click_time())) {
        drag.press_time = 0;
        drag.double_click = true;
    } else {
        // An event time of 0 is stored as 1, since 0 means no press.
        drag.press_time = event->time != 0 ? event->time : 1;
        drag.press_sash = sash;
        drag.double_click = false;
    }
    drag.sash = sash;
    drag.bar = BarRect(sash, Int(sash, uiattr::k_Width), Int(sash, uiattr::k_Height), BarWidth(sash));
    drag.drawn = false;
    const int at = AlongOf(sash, drag.bar);
    // With the bar at 140 and a pixel position of 40, the lowest place is 100; with 100 free, the
    // highest is 200. A pointer at 143 gives a grab offset of 3.
    drag.lowest = at - Int(sash, sash::k_FineSashPosition);
    drag.grab_offset = PointerAlong(sash, event) - at;
    drag.highest = drag.lowest + Int(sash, sash::k_FineSashWidth);
    SetDisplayFlags(sash, kBarPressed);
    // The pointer stays with the bar while it crosses the panes' own windows.
    _ui_view_set_grab(view, 1);
    _ui_view_capture_pointer(view, 1);
    return 1;
}

int BarMotion(uiView* view, uiEvent* event) {
    const DBHandle sash = view->component;
    if (drag.sash != sash) {
        return 1;
    }
    // In that example a pointer at 190 puts the bar at 187, and one at 260 stops it at 200.
    const int v = std::max(std::min(PointerAlong(sash, event) - drag.grab_offset, drag.highest), drag.lowest);
    // An unmoved bar must not go on: inverting the same rectangle again would wipe the ghost.
    if (v == AlongOf(sash, drag.bar)) {
        return 1;
    }
    const uiRect old = drag.bar;
    AlongOf(sash, drag.bar) = v;
    if (Live(sash)) {
        ApplyPosition(sash, v - drag.lowest);
        return 1;
    }
    // The new ghost is drawn and then the old one undone. Inverting twice restores a pixel, so it
    // does not matter if the two overlap.
    Invert(sash, drag.bar);
    if (drag.drawn) {
        Invert(sash, old);
    }
    drag.drawn = true;
    return 1;
}

int BarRelease(uiView* view, uiEvent* event) {
    const DBHandle sash = view->component;
    if (drag.sash != sash) {
        return 1;
    }
    _ui_view_set_grab(view, 0);
    _ui_view_capture_pointer(view, 0);
    drag.sash = DB_NULL_HANDLE;
    // Remembered before it is reset, because it decides below whether a move still has to be
    // applied.
    const bool drawn = drag.drawn;
    if (drawn) {
        Invert(sash, drag.bar);
        drag.drawn = false;
    }
    SetDisplayFlags(sash, kBarHover);
    // A drag with a ghost bar moves the panes once, here. A live drag has already applied its
    // moves, so without a ghost just a double click is left to handle.
    if (drawn) {
        const int v = std::min(PointerAlong(sash, event) - drag.grab_offset, drag.highest);
        ApplyPosition(sash, v > drag.lowest ? v - drag.lowest : 0);
    } else if (drag.double_click) {
        drag.double_click = false;
        drag.press_time = 0;
        // The callback runs only if an activate action is set.
        if (_ui_krn_class_has_action(sash, UI_ACTIVATE_ACTION) == 1) {
            _ui_krn_callback(sash, UI_ACTIVATE_ACTION);
        }
    }
    return 1;
}

int BarGrabLost(uiView* view, uiEvent*) {
    const DBHandle sash = view->component;
    if (drag.sash != sash) {
        return 1;
    }
    // A lost grab gives the move up: the ghost is erased and no new position is applied. What a
    // live drag has already moved stays.
    if (drag.drawn && !Live(sash)) {
        Invert(sash, drag.bar);
    }
    drag.drawn = false;
    drag.sash = DB_NULL_HANDLE;
    SetDisplayFlags(sash, kBarHover);
    return 1;
}

void DrawMain(uiView* view, uiGC* gc) {
    const DBHandle sash = view->component;
    const ui_krn_rect area{0, 0, view->width, view->height};
    const ui_krn_point origin{0, 0};
    // The plain fill is the fallback if there is no inherited background method or it reports a
    // failure. Colour 255 then becomes the face colour.
    if (super_methods.draw_background == nullptr ||
        super_methods.draw_background(sash, sash, &area, nullptr, &origin, gc) != 0) {
        const int32_t background = Int(sash, uiattr::kBackgroundColor);
        _ui_gfx_set_foreground(gc, background == 255 ? kFaceColour : background);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
    }
    _ui_krn_child_overlap_notify(sash, 0);
}

// The look's own bar where it has none: face, a light edge towards the first pane, two dark ones
// towards the second; pressed, the edges change places.
void DrawClassicBar(DBHandle sash, uiGC* gc, const uiRect& rect, int state) {
    const bool stacked = Stacked(sash);
    const int length = stacked ? rect.height : rect.width;
    _ui_gfx_set_foreground(gc, kFaceColour);
    _ui_gfx_fill_rect(gc, nullptr, rect.x, rect.y, rect.width, rect.height);
    auto line = [&](int at, int32_t colour) {
        // Lines that fall outside the bar are dropped. A bar of 6 has edges at 0, 4 and 5; for one
        // of 1 the place length - 2 is -1 and is left out.
        if (at < 0 || at >= length) {
            return;
        }
        _ui_gfx_set_foreground(gc, colour);
        if (stacked) {
            _ui_gfx_fill_rect(gc, nullptr, rect.x, rect.y + at, rect.width, 1);
        } else {
            _ui_gfx_fill_rect(gc, nullptr, rect.x + at, rect.y, 1, rect.height);
        }
    };
    const bool pressed = state == kBarPressed;
    line(0, pressed ? kShadow : kHighlight);
    line(length - 2, pressed ? kHighlight : kShadow);
    line(length - 1, pressed ? kHighlight : kDarkShadow);
}

// The bar part in a state over `rect` (the bar's own place); with `background`, what lies under a
// part the style does not paint whole comes first.
void sash_draw_bar(DBHandle sash, uiGC* gc, const uiRect& rect, int state, bool background) {
    const int style = StyleOf(sash);
    const int part = sash_style_part(sash);
    // The style is asked for this very state, so a style that lacks it gets the classic bar for
    // that state alone.
    if (_ui_style_has_part(style, part, state) == 0) {
        DrawClassicBar(sash, gc, rect, state);
        return;
    }
    if (background && _ui_style_part_flag(style, part, state) == 0 && super_methods.draw_background != nullptr) {
        const ui_krn_rect area{rect.x, rect.y, rect.width, rect.height};
        // The background has to line up with the main view's. With the bar at 140 and a rectangle
        // starting at 0, the origin is -140, the place of the main view's corner seen from the
        // bar.
        const ui_krn_point origin{rect.x - (Stacked(sash) ? 0 : Int(sash, sash::k_FineSashOffset)),
                                  rect.y - (Stacked(sash) ? Int(sash, sash::k_FineSashOffset) : 0)};
        super_methods.draw_background(sash, sash, &area, nullptr, &origin, gc);
    }
    _ui_style_draw_part(gc, style, part, state, &rect, nullptr, nullptr);
}

int BarState(DBHandle sash) {
    // An insensitive bar has the fixed state 4, whatever _DisplayFlags holds.
    return Int(sash, uiattr::kSensitive) != 0 ? Int(sash, uiattr::k_DisplayFlags) : 4;
}

int DrawnState(DBHandle sash) {
    int32_t* states = nullptr;
    // The -1 means the bar has not been drawn since it was created; sash_get_nursery stores it
    // before the views exist.
    return _ui_attr_retrieve(sash, uiattr::k_StyleStates, &states) >= 1 && states != nullptr ? states[0] : -1;
}

// A change of state the style times cross-fades from the state drawn last.
void DrawBar(uiView* view, uiGC* gc) {
    const DBHandle sash = view->component;
    // While a transition is running it paints the bar itself, so no new state is drawn or
    // recorded.
    if (_ui_gfx_transition_draw(gc) == 1) {
        _ui_krn_child_overlap_notify(sash, 0);
        return;
    }
    if (view->width <= 0 || view->height <= 0) {
        return;
    }
    const int state = BarState(sash);
    const int before = DrawnState(sash);
    const int part = sash_style_part(sash);
    // The first drawing and a repaint in the same state get a duration of 0, because there is no
    // change to fade.
    const int duration =
        before >= 0 && before != state ? _ui_style_transition_time(StyleOf(sash), part, before, part, state) : 0;
    const uiRect area{0, 0, view->width, view->height};
    // The callback paints either end of the fade: the new state when `now` is true, the one drawn
    // last otherwise.
    _ui_gfx_cross_fade(gc, area, duration, [&](uiGC* into, bool now) {
        sash_draw_bar(sash, into, area, now ? state : before, true);
    });
    // Recorded after the drawing, so that the next change fades from what is on the screen.
    int32_t states[] = {state};
    _ui_attr_modify(sash, uiattr::k_StyleStates, intptr_t(states), 1);
}

// The pointer over the bar lights it up where the style has a look for that.
void Hover(DBHandle sash, int state) {
    // An insensitive bar and one being dragged keep their state. Without a hover look in the
    // style, both entering and leaving are ignored, which saves a repaint.
    if (Int(sash, uiattr::kSensitive) != 0 && drag.sash != sash &&
        _ui_style_has_part(StyleOf(sash), sash_style_part(sash), kBarHover) != 0) {
        SetDisplayFlags(sash, state);
    }
}

int BarEnter(uiView* view, uiEvent*) {
    Hover(view->component, kBarHover);
    return 1;
}

int BarLeave(uiView* view, uiEvent*) {
    Hover(view->component, kBarNormal);
    return 1;
}

// The whole sash into one context (snapshots, prints): the background, the bar, then the panes.
int sash_draw_foreground(DBHandle sash, void* target, void* paint) {
    ui_krn_rect where{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &where, &gc)) {
        return -1;
    }
    const int32_t background = Int(sash, uiattr::kBackgroundColor);
    // With 255 no fill is made, so what the caller has already painted stays.
    if (background != 255) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, where.x, where.y, where.width, where.height);
    }
    const Pane first = Measure(sash, 0);
    const Pane second = Measure(sash, 1);
    if (first.shown && second.shown) {
        // The bar's place comes from the last layout and is then moved to where this drawing
        // starts.
        uiRect bar = BarRect(sash, where.width, where.height, BarWidth(sash));
        bar.x += where.x;
        bar.y += where.y;
        sash_draw_bar(sash, gc, bar, BarState(sash), false);
    }
    int result = 0;
    for (const Pane& pane : {first, second}) {
        if (!pane.shown) {
            continue;
        }
        ui_krn_rect at{where.x + Int(pane.key, uiattr::k_X), where.y + Int(pane.key, uiattr::k_Y),
                       Int(pane.key, uiattr::k_Width), Int(pane.key, uiattr::k_Height)};
        if (_ui_krn_draw_foreground(pane.key, &at, gc) != 0) {
            // A failing pane does not keep the other from being drawn; the failure shows in the
            // result.
            result = -1;
        }
    }
    return result;
}

int _uint_sash_create(DBHandle sash) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(sash), sash, &nursery) == -1) {
        return -1;
    }
    // The main view has no pointer handlers; the drag belongs to the bar's class.
    uiViewClass main_class;
    main_class.draw = DrawMain;
    uiViewClass bar_class;
    bar_class.draw = DrawBar;
    // The handler table starts at UI_EVENT_ENTER, so each slot is the event's number minus that
    // one.
    bar_class.handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = BarPress;
    bar_class.handlers[UI_EVENT_BUTTON1_MOTION - UI_EVENT_ENTER] = BarMotion;
    bar_class.handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = BarRelease;
    bar_class.handlers[UI_EVENT_GRAB_LOST - UI_EVENT_ENTER] = BarGrabLost;
    bar_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = BarEnter;
    bar_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = BarLeave;
    // Allocated with calloc, so it must be released with std::free, as DestroyNative does.
    auto* parts = static_cast<SashParts*>(std::calloc(1, sizeof(SashParts)));
    uiView* main = parts != nullptr ? _ui_view_create(sizeof(uiView), &main_class) : nullptr;
    uiView* bar = main != nullptr ? _ui_view_create(sizeof(uiView), &bar_class) : nullptr;
    // Each step depends on the one before, so a missing bar covers a failure in any of the three.
    if (bar == nullptr) {
        _ui_view_destroy(&main);
        std::free(parts);
        return -1;
    }
    // The drawing and event functions receive just a view; this link leads them back to the sash.
    main->component = sash;
    bar->component = sash;
    if (nursery != nullptr) {
        _ui_view_reparent(static_cast<uiView*>(nursery), main, 1, nullptr);
    }
    _ui_view_reparent(main, bar, 1, nullptr);
    // The bar is shown inside a main view that is still hidden, so nothing appears until the
    // geometry is set.
    _ui_view_show(bar, 0);
    parts->views[0] = main;
    parts->views[1] = bar;
    parts->views[2] = main;
    // Storing the pointer is what makes the sash count as realized. If that fails nobody else
    // could find the parts, so they are released here.
    if (_ui_attr_modify(sash, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        _ui_view_destroy(&bar);
        _ui_view_destroy(&main);
        std::free(parts);
        return -1;
    }
    Set(sash, uiattr::kTracking, 1);
    _ui_view_set_mouse_transparent(main, Int(sash, uiattr::kMouseInput) == 0 ? 1 : 0);
    ApplyCursors(sash);
    return 0;
}

void DestroyNative(DBHandle sash) {
    SashParts* parts = PartsOf(sash);
    if (parts == nullptr) {
        return;
    }
    // A drag in progress must not outlive its views; the whole state goes back to idle.
    if (drag.sash == sash) {
        drag = Drag{};
    }
    uiView* bar = parts->views[1];
    uiView* main = parts->views[0];
    // The transition belongs to the bar's view, so it is stopped before that view goes, and the
    // bar goes before the main view that contains it.
    _ui_gfx_transition_stop(bar, 0);
    _ui_view_destroy(&bar);
    _ui_view_destroy(&main);
    std::free(parts);
    // PartsOf returns null from now on, so a second call does nothing.
    Set(sash, uiattr::k_ClassParts, 0);
}

const ui_sash_sysdep* SashLevel() {
    static constexpr ui_sash_sysdep kViews{_uint_sash_create, _uint_sash_attr_changed, DestroyNative,
                                           _uint_sash_set_geometry};
    // At display level 0 there is no table, and the sash works with its attributes alone.
    return _ui_sysdep_class_level() == 0 ? nullptr : &kViews;
}

int SashAttrChanged(DBHandle sash, int attribute) {
    // An unrealized sash has no native step to take, which counts as success.
    return SashLevel() != nullptr && PartsOf(sash) != nullptr ? SashLevel()->attr_changed(sash, attribute)
                                                              : 0;
}

int sash_get_nursery(DBHandle sash, DBHandle, void** nursery) {
    *nursery = nullptr;
    // The native part is made the first time a pane asks for its parent view. Later calls just set
    // the geometry again.
    if (PartsOf(sash) == nullptr) {
        if (SashLevel() == nullptr) {
            // Without a display this succeeds with a null nursery.
            return 0;
        }
        if (db_num_subkeys(sash) < 1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Less than 1 child for Sash - %s", "sash_get_nursery", Path(sash));
            return -1;
        }
        int32_t states[] = {-1};
        // Marks the bar as not drawn yet, before it can be drawn; DrawBar then starts without a
        // fade.
        _ui_attr_modify(sash, uiattr::k_StyleStates, intptr_t(states), 1);
        if (SashLevel()->create(sash) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Error realizing Sash - %s", "sash_get_nursery", Path(sash));
            return -1;
        }
    }
    const int width = Int(sash, uiattr::k_Width);
    const int height = Int(sash, uiattr::k_Height);
    // If the size is already known the views are placed at once; otherwise sash_layout does it
    // later.
    if (width > 0 && height > 0) {
        const bool both = Measure(sash, 0).shown && Measure(sash, 1).shown;
        const uiRect rect{Int(sash, uiattr::k_X), Int(sash, uiattr::k_Y), width, height};
        SashLevel()->set_geometry(sash, &rect, BarRect(sash, width, height, both ? BarWidth(sash) : 0));
    }
    *nursery = PartsOf(sash)->views[0];
    return 0;
}

int sash_destroy(DBHandle sash, intptr_t) {
    if (PartsOf(sash) != nullptr) {
        // The views go first, while the cursor images they show still have the sash counted as a
        // user.
        SashLevel()->destroy(sash);
    }
    ReleaseCursor(sash, uiattr::kCursor);
    ReleaseCursor(sash, uiattr::kDragCursor);
    Set(sash, uiattr::k_ClassParts, 0);
    return 0;
}

int sash_unrealize(DBHandle sash) {
    // The panes give up their native parts before the main view they sit in is destroyed.
    for (int i = 0; i < std::min(2, db_num_subkeys(sash)); ++i) {
        _ui_krn_unrealize(db_subkey_by_index(sash, i));
    }
    if (PartsOf(sash) != nullptr) {
        // The cursor images stay counted, since the sash still exists and can be realized again.
        SashLevel()->destroy(sash);
    }
    return 0;
}

int InitInstance(DBHandle enclosing, DBHandle sash, const char* name) {
    const int result =
        super_creation.init_instance != nullptr ? super_creation.init_instance(enclosing, sash, name) : 0;
    // Resolves the style once the inherited step has run. The result returned is that of the
    // inherited step.
    _ui_comp_update_style(sash);
    return result;
}

// The cursors are loaded for the device's search path; an empty drag cursor takes the default of
// the orientation.
int sash_load_cursors(DBHandle sash) {
    const int result = super_creation.create_instance != nullptr ? super_creation.create_instance(sash) : 0;
    // The default is stored before the loading below, so it is loaded and counted like a cursor
    // the application chose.
    if (Text(sash, uiattr::kDragCursor) == nullptr) {
        _ui_attr_modify(sash, uiattr::kDragCursor, intptr_t(Stacked(sash) ? kStackedCursor : kSideBySideCursor), 0);
    }
    LoadCursor(sash, uiattr::kCursor);
    LoadCursor(sash, uiattr::kDragCursor);
    return result;
}

} // namespace

int _ui_sash_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                         ui_inst_methods* methods) {
    if (_ui_container_class_setup(class_key, kSashAttrNames, kSashDefaults, kSashApplicationAttrs, int(std::size(kSashApplicationAttrs)), "_ui_sash_get_methods") != 0) {
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kSashOperations, int(std::size(kSashOperations)));
    // A trail records a move by the percentage it left and plays it back by setting it.
    _ui_trail_register_class_action_attr(UI_CLASS_SASH, UI_MOVE_ACTION, uiattr::kSashPosition);
    static const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION, UI_MOVE_ACTION};
    _ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // Must come before the assignments below: saved any later, super_methods would hold the sash's
    // own functions, and passing an operation on would call itself. Entries not assigned here,
    // such as draw_background, stay as they came in.
    super_methods = *methods;
    super_creation = *creation;
    creation->init_instance = InitInstance;
    creation->create_instance = sash_load_cursors;
    methods->force_modify = sash_force_modify;
    methods->modify = sash_modify;
    methods->inquire = sash_inquire;
    methods->do_operation = sash_do_operation;
    methods->unmanage = sash_unmanage;
    methods->destroy = sash_destroy;
    methods->resize = sash_resize;
    methods->allow_event = sash_allow_event;
    methods->get_size = sash_get_size;
    methods->get_nursery = sash_get_nursery;
    methods->child_resized = sash_child_resized;
    methods->child_min_resized = sash_child_min_resized;
    methods->unrealize = sash_unrealize;
    methods->draw_foreground = sash_draw_foreground;
    return 0;
}
