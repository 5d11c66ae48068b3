// The FlyOutButton class: a button that shows one item of its child ToolBar beside an arrow part and
// pops the tool bar's shown items up in a window of their own. Its table, attributes and operations,
// the shown item, sizes and layout, the popup placement, opening and closing, the views and their
// pointer events, and the arrow part's look.
#include "ui/menus/menu_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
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
#include "ui/kernel/shared_keyclass.h"
#include "ui/menus/component_copy.h"
#include "ui/menus/context_menu.h"
#include "ui/menus/detail/flyout.h"
#include "ui/menus/detail/toolbar.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace flyout {

using namespace uiattr;

namespace {

// The slot starts at 0 through kDefaults, so PopupView reads null until MakePopupView stores a
// view, and reads null again once DestroyPopupView has cleared it.
enum : int32_t { k_DependentData = 680 };

// Two roles share this list: ids that DoOperation answers for the button, and ids the button
// sends, such as kItemAtPointOp, kToolbarSelectionOp and kActivateItemOp to a tool bar.
// kMoveCursorOp is sent to the button itself and has no case of its own in DoOperation, so it
// takes the default path.
enum : int {
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kMenuPointerTrackOp = 2023,
    kMenuPopupOp = 2024,
    kDropTargetOp = 2122,
    kMenuCloseOp = 2025,
    kAddComponentOp = 2053,
    kDeleteComponentOp = 2085,
    kCopyComponentOp = 2087,
    kGetPopupScreenRectOp = 2088,
    kRepaintOp = 2125,
    kItemAtPointOp = 2151,
    kToolbarSelectionOp = 2152,
    kActivateItemOp = 2153,
    kPopupOp = 2154,
    kPopupMenuAllowedOp = 2172,
    kIsApplAttrOp = 2181,
    kMenuItemShowOp = 2183,
    kOwnerQueryOp = 2192,
    kOwnerQueryUpOp = 2193,
    kMenuFindMnemonicOp = 2196,
    kPopupSubstituteOp = 2278,
    kIsResourceAttrOp = 2354,
    kMoveCursorOp = 2185,
};

enum Where : int { kBefore = 0, kAfter = 1 };
constexpr int32_t kFlatStyle = 3;
constexpr int32_t kToolStyle = 2;
constexpr int32_t kTransparent = 255;
// The fallback width of the arrow part, taken by ArrowWidth when the style gives no part size or a
// width of 0 or less.
constexpr int kArrowWidth = 13;
// The sub-component position under which CreateInstance makes the popup tool bar and PopupBar
// looks it up; the two must agree.
constexpr int kPopupIndex = 0;
// Slide directions of a shown window; a popup over its button slides down, as the desktop's menus do.
enum : int { kSlideUp = 2, kSlideLeft = 4, kSlideRight = 6, kSlideDown = 8 };
constexpr int kBubbleEnter = 1;
constexpr int kBubbleLeave = 2;
constexpr int kBubbleMotion = 3;
constexpr int kBubbleHide = 4;
// Style states.
enum : int {
    // StateOf chooses among these for the arrow part. DrawArrow falls back to kNormal when the
    // style has the part but not the chosen state.
    kNormal = 0,
    kHot = 1,
    kPressed = 2,
    kDisabled = 4,
    kChecked = 5,
    kHotChecked = 6,
    kHover = 7,
    kCheckedDisabled = 8,
};
enum : int { kToolBarHorzPopupPart = 180, kToolBarVertPopupPart = 184 };
constexpr uint32_t kPopupWindowFlags = 0x10008;
const char* const kPopupName = ".FlyOutButtonPopupToolBar";

// The names of the class's own attributes, closed by the UI_ATTR_NONE entry.
const ui_class_attr_name kAttrNames[] = {
    {k_DependentData, "_DependentData"},
    {UI_ATTR_NONE, nullptr},
};

// A _Width or _Height of -1 stands for a button without a size yet: GetNursery lays the parts out
// at once only when both are above 0. The -1 sizes and the 0 of the pointer slots _ClassParts,
// _Container and _DependentData are tested by the code below, so a changed default here changes
// those tests too.
const ui_attr_default kDefaults[] = {
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_Width, -1},
    {k_Height, -1},
    {kMouseInput, 1},
    {kSensitive, 1},
    {k_MenuSensitive, 1},
    {kVisible, 1},
    {kValidDropSite, 1},
    {kDecorated, 1},
    {kButtonStyle, kToolStyle},
    {kAlignment, 1},
    {kForegroundColor, 36},
    {kBackgroundColor, kTransparent},
    {kAutoCopy, 1},
    {kDragCursor, intptr_t("UI drag move cursor image")},
    {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {k_Shown, 0},
    {k_DisplayFlags, 0},
    {kAllowMouseWheel, 0},
    {kHelpText, ui_default_empty_wide},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kSelected_image, ui_default_empty_text},
    {kUnselected_image, ui_default_empty_text},
    {k_UserData, 0},
    {k_Highlight, 0},
    {k_BoldShadow, 0},
    {kMapped, 0},
    {kModalOverride, 0},
    {kStyleAware, 0},
    {kValidDragSite, 0},
    {kValidDropTypes, 0},
    {kAttachLeft, 0},
    {kAttachRight, 0},
    {kAttachTop, 0},
    {kAttachBottom, 0},
    {k_StyleID, 0},
    {k_StyleStates, 0},
    {k_ClassParts, 0},
    {k_Container, 0},
    {k_DependentData, 0},
    {UI_ATTR_NONE, 0},
};

// The attributes registered for applications. Internal ones that the code keeps for itself, such
// as _Shown, _DisplayFlags and _MenuSensitive, have defaults above but are left out here.
const int32_t kApplicationAttrs[] = {
    kHelpText,      kMouseInput,    kSensitive,      kVisible,         kModalOverride,     k_UserData,
    kValidDragSite, kValidDropSite, kValidDropTypes, kDragCursor,      kIllegalDragCursor, kCursor,
    kStyle,         kStyleAware,    kButtonStyle,    kForegroundColor, kBackgroundColor,   kAlignment,
    kAutoCopy,      kDecorated,     kMapped,         k_BoldShadow,
};
// An attribute added to or dropped from the table stops the build until the count is changed with
// it.
static_assert(std::size(kApplicationAttrs) == 22, "the application attributes of a fly-out button");

// The operations announced for the class. DoOperation answers more than these, for the menu code,
// the drag and drop code and the tool bars around the button.
const int32_t kOperations[] = {kAddComponentOp, kCopyComponentOp, kDeleteComponentOp,
                               kMenuPopupOp,    kMenuCloseOp,     kGetPopupScreenRectOp};

// Copied from the child tool bar to the popup tool bar at each opening, in this order.
const int32_t kCopied[] = {kForegroundColor, kBackgroundColor, kOrientation, kRows,
                           kColumns,         kResizeable,      kWrap,        kFixedWidth,
                           kFixedHeight,     k_MaxWidth,       k_MaxHeight};
// The attributes handed to _ui_krn_shared_keyclass when CreateInstance asks for the popup tool
// bar's key class.
const int32_t kPopupShared[] = {kStyle, kStyleAware, k_StyleID};
// One variable serves the buttons of the whole process; CreateInstance passes its address along
// with each request for the key class.
uint16_t popup_keyclass = UI_NO_KEYCLASS;

// The method table as it stood before this class put its own functions in. DoOperation, Destroy
// and DrawBackground pass on to it what they do not handle, testing each entry for null first.
ui_inst_methods super{};

// The views of a button: its own, the arrow part's, and the popup's (kept in _DependentData).
struct View : uiView {
    // A set of the bits below. LookOf reads those of the arrow view, so they take part in the
    // arrow's drawn state.
    uint32_t pointer = 0;
};
enum : uint32_t { kHovered = 1, kPressedBit = 2 };

int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

void Set(DBHandle key, int attribute, intptr_t value) {
    _ui_attr_modify(key, attribute, value, 0);
}

const char* Path(DBHandle key) {
    return _ui_msg_component_path(key);
}

// The result is null for an unset attribute as well as possibly empty, so callers test it with
// Empty rather than by one comparison.
const char* Text(DBHandle key, int attribute) {
    return static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute));
}

bool Empty(const char* text) {
    return text == nullptr || *text == '\0';
}

// Guards handles that were kept over time, such as drag_armed or a bar's _LastEnteredItemId, whose
// component may be gone by the time they are used.
bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

bool Managed(DBHandle key) {
    return _ui_krn_is_managed(key) == 1;
}

// Returns -1 so that a caller can report and fail in one statement.
template <typename... Args> int Report(int level, const char* format, Args... args) {
    _ui_msg_error(level, format, args...);
    return -1;
}

// Sub-components are left out, so the popup tool bar, itself a sub-component, is not mistaken for
// the child tool bar by ChildBar.
std::vector<DBHandle> Children(DBHandle parent) {
    return toolbar::KernelChildren(parent, false);
}

// The child tool bar: the first child that is not virtual.
DBHandle ChildBar(DBHandle button) {
    for (const DBHandle child : Children(button)) {
        if (_ui_krn_is_virtual(child) != 1) {
            return child;
        }
    }
    return DB_NULL_HANDLE;
}

DBHandle PopupBar(DBHandle button) {
    return _ui_krn_get_sub_component(button, kPopupIndex);
}

// An item without a value for Visible counts as visible; one of a private class is not shown
// whatever its Visible says. The same test decides which item EnsureItemVisible names and which
// ones Popup copies.
bool Shown(DBHandle item) {
    return _ui_krn_is_private_class(item) != 1 && _ui_attr_int_or(item, kVisible, 1) != 0;
}

bool InMenu(DBHandle button) {
    return _ui_krn_in_menu(button, nullptr) == 1;
}

// A negative style id, the mark of no style, becomes style 0.
int StyleOf(DBHandle button) {
    return std::max(0, Int(button, k_StyleID));
}

// Gives the child tool bar an item to show when it has named none. An ItemVisible that is already
// set is kept, even if that item is hidden now; with no shown item at all the attribute stays
// empty, and the call can be repeated after items arrive.
void EnsureItemVisible(DBHandle button) {
    const DBHandle bar = ChildBar(button);
    if (bar == DB_NULL_HANDLE || !Empty(Text(bar, kItemVisible))) {
        return;
    }
    for (const DBHandle item : Children(bar)) {
        if (Shown(item)) {
            _ui_krn_class_modify(bar, kItemVisible, intptr_t(db_key_name(item)), 0);
            return;
        }
    }
}

// A button without a child tool bar counts as vertical, so the arrow has a defined part and
// direction before a bar is added.
bool VerticalBar(DBHandle button) {
    const DBHandle bar = ChildBar(button);
    return bar == DB_NULL_HANDLE || Int(bar, kOrientation) != 0;
}

// The part follows the bar's orientation and the button style: a flat button with a horizontal bar
// gives 25, a tool-style button with a vertical bar 12. The orientation is read at each call, so
// nothing has to be updated when it changes.
int ArrowPart(DBHandle button) {
    const bool flat = Int(button, kButtonStyle) == kFlatStyle;
    return VerticalBar(button) ? (flat ? 26 : 12) : (flat ? 25 : 11);
}

// Asks the style for the size of the part that ArrowPart picks, so the width can differ between
// orientations and between flat and other styles.
int ArrowWidth(DBHandle button) {
    int32_t size[2] = {0, 0};
    if (_ui_style_get_part_size(StyleOf(button), ArrowPart(button), size) == 0 && size[0] > 0) {
        return size[0];
    }
    return kArrowWidth;
}

// Sensitive is a derived value: the button's own _MenuSensitive and that of its bar must both be
// 1, so 1 & 0 gives 0, and a button without a bar gets 0. It is stored with Set rather than
// through _ui_krn_class_modify because Modify's Sensitive case itself calls this function.
int RecomputeSensitive(DBHandle button) {
    const DBHandle bar = ChildBar(button);
    const int value = bar != DB_NULL_HANDLE ? (Int(bar, k_MenuSensitive) & Int(button, k_MenuSensitive)) : 0;
    Set(button, kSensitive, value);
    return value;
}

// Views.
View** Parts(DBHandle button) {
    // Stays null when the attribute was not set, which is the state before CreateParts and after
    // DestroyParts.
    View** parts = nullptr;
    return _ui_attr_retrieve(button, k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

// Slot 0 of the array CreateParts builds; ArrowView reads slot 1.
View* ButtonView(DBHandle button) {
    View** parts = Parts(button);
    return parts != nullptr ? parts[0] : nullptr;
}

View* ArrowView(DBHandle button) {
    View** parts = Parts(button);
    return parts != nullptr ? parts[1] : nullptr;
}

View* PopupView(DBHandle button) {
    return static_cast<View*>(_ui_attr_retrieve_ptr(button, k_DependentData));
}

// Realized here means that the button's own views exist. The popup view is made separately and
// does not count.
bool Realized(DBHandle button) {
    return ButtonView(button) != nullptr;
}

// Marks both views for painting; before they exist it does nothing, so attribute changes may call
// it at any time.
void Repaint(DBHandle button) {
    for (View* view : {ButtonView(button), ArrowView(button)}) {
        if (view != nullptr) {
            _ui_view_invalidate(view, nullptr);
        }
    }
}

// The drawn state record: _Shown, _Highlight, Sensitive, the arrow view's hover and pressed bits,
// _DisplayFlags.
constexpr int kRecordSize = 5;
// Plain 32-bit words, so that PaintArrow can store the record in _StyleStates as an array and
// compare it word by word with the next one.
struct Look {
    int32_t words[kRecordSize] = {0, 0, 0, 0, 0};
};

// Without an arrow view the pointer word is 0, which lets DrawForeground ask for the state of a
// button that has no views.
Look LookOf(DBHandle button) {
    const View* arrow = ArrowView(button);
    Look look;
    look.words[0] = Int(button, k_Shown);
    look.words[1] = Int(button, k_Highlight);
    look.words[2] = Int(button, kSensitive);
    look.words[3] = arrow != nullptr ? int32_t(arrow->pointer & (kHovered | kPressedBit)) : 0;
    look.words[4] = Int(button, k_DisplayFlags);
    return look;
}

int StateOf(const Look& look) {
    const int flags = look.words[4];
    // The low seven bits carry the shown item's look and bit 7 a checked item that is disabled.
    // For 0x85 the low part is 5 and bit 7 is set. The masks also work on a negative value read
    // back from the signed byte: -123 gives 5 and 0x80 again.
    const int low = flags & 0x7F;
    // The tests run by priority: insensitive, popup open, item pressed, pointer on the arrow,
    // button highlighted, and last the plain look. An insensitive button looks at bit 7 alone, so
    // 0x85 gives kCheckedDisabled, while 5 gives kDisabled.
    if (look.words[2] == 0) {
        return (flags & 0x80) != 0 ? kCheckedDisabled : kDisabled;
    }
    // An open popup wins over hover and highlight, so moving the pointer does not change the
    // arrow's state while the popup is up.
    if (look.words[0] != 0) {
        return low == 5 ? kChecked : kPressed;
    }
    if (low == 2) {
        return kPressed;
    }
    if (look.words[3] != 0) {
        return low == 5 ? kHotChecked : kHot;
    }
    // The highlight of the whole button gives kHover, weaker than the kHot of a pointer on the
    // arrow itself; with a checked item both give kHotChecked.
    if (look.words[1] != 0) {
        return low == 5 ? kHotChecked : kHover;
    }
    return low == 5 ? kChecked : kNormal;
}

int ArrowState(DBHandle button) {
    return StateOf(LookOf(button));
}

// The arrow's focus mark: while the button is the drag source or asks for its bold shadow.
void DrawArrowMark(DBHandle button, uiGC* gc, const uiRect& rect) {
    // The mark sits 2 pixels inside each edge, so an area of 4 pixels or less in either direction
    // has no room for it.
    if ((Int(button, k_BoldShadow) == 0 && _ui_dnd_get_source() != button) || rect.width <= 4 || rect.height <= 4) {
        return;
    }
    const uiRect inside{rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4};
    _ui_gfx_draw_focus_rect(gc, &inside);
}

void DrawArrow(DBHandle button, uiGC* gc, const uiRect& rect, int state) {
    const int style = StyleOf(button);
    int part = ArrowPart(button);
    // The normal state decides whether the style has the part at all; a state missing from an
    // existing part is drawn as normal instead of falling through to the triangle.
    if (_ui_style_has_part(style, part, kNormal) == 1) {
        if (_ui_style_has_part(style, part, state) != 1) {
            state = kNormal;
        }
        _ui_style_draw_part(gc, style, part, state, &rect, nullptr, nullptr);
        _ui_style_draw_image(gc, style, part, state,
                             VerticalBar(button) ? "UI FlyOutButton vert unsel image"
                                                 : "UI FlyOutButton horz unsel image",
                             0, &rect);
        DrawArrowMark(button, gc, rect);
        return;
    }
    // A look without the split parts gets a small solid triangle in the text colour (grey when
    // insensitive), pointing where the popup opens.
    _ui_gfx_set_foreground(
        gc, state == kDisabled || state == kCheckedDisabled ? 23 : Int(button, kForegroundColor));
    // The triangle is drawn as four one-pixel strips around the centre of the rectangle.
    const int cx = rect.x + rect.width / 2;
    const int cy = rect.y + rect.height / 2;
    // The strips are 7, 5, 3 and 1 pixels long. For a vertical bar they are rows from cy - 2 to cy
    // + 1, each starting one pixel further right, so the tip points down; for a horizontal one
    // they are columns from cx - 2 to cx + 1 and the tip points right.
    for (int step = 0; step < 4; ++step) {
        if (VerticalBar(button)) {
            _ui_gfx_fill_rect(gc, nullptr, cx - 3 + step, cy - 2 + step, 7 - 2 * step, 1);
        } else {
            _ui_gfx_fill_rect(gc, nullptr, cx - 2 + step, cy - 3 + step, 1, 7 - 2 * step);
        }
    }
    DrawArrowMark(button, gc, rect);
}

// Fills with the button's own colour and tells whether it did. False leaves the area untouched,
// and DrawBackground then turns to the base class.
bool PaintFill(DBHandle button, uiGC* gc, int x, int y, int width, int height) {
    const int32_t colour = Int(button, kBackgroundColor);
    // Besides kTransparent, a colour with bits 24 and 25 both set, such as 0x03000000, is not
    // filled either; one with a single bit of the two still is.
    if (colour == kTransparent || (colour & (3 << 24)) == (3 << 24)) {
        return false;
    }
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
    return true;
}

void PaintButton(uiView* view, uiGC* gc) {
    // The result is not needed: where nothing is filled, the view, made not opaque in CreateParts,
    // keeps what lies behind it.
    PaintFill(view->component, gc, 0, 0, view->width, view->height);
}

// A change of the arrow's look that the style times cross-fades from the look last drawn.
void PaintArrow(uiView* view, uiGC* gc) {
    // A result of 1 ends the paint here, before the record in _StyleStates is read or replaced, so
    // the look recorded last stays the one the next full paint starts from.
    if (_ui_gfx_transition_draw(gc) == 1) {
        return;
    }
    const DBHandle button = view->component;
    const uiRect area{0, 0, view->width, view->height};
    const Look look = LookOf(button);
    const int state = StateOf(look);
    const auto* drawn = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(button, k_StyleStates));
    int old = state;
    // The stored record counts when it has exactly five words, does not start with -1 and differs
    // from the current look. Otherwise old stays equal to state and the arrow is drawn without a
    // fade, as on its first paint.
    if (drawn != nullptr && _ui_attr_count(button, k_StyleStates) == kRecordSize && drawn[0] != -1 &&
        !std::equal(look.words, look.words + kRecordSize, drawn)) {
        Look before;
        std::copy(drawn, drawn + kRecordSize, before.words);
        old = StateOf(before);
    }
    const int part = ArrowPart(button);
    // Different records can still give the same state: with the popup open, a change of _Highlight
    // changes a word but both looks give kPressed. The duration is then 0 and the style is not
    // asked.
    const int duration = old != state ? _ui_style_transition_time(StyleOf(button), part, old, part, state) : 0;
    // The callback draws either look on request, the old state for now false and the new one for
    // now true, both with the part and size of today.
    _ui_gfx_cross_fade(gc, area, duration,
                       [&](uiGC* into, bool now) { DrawArrow(button, into, area, now ? state : old); });
    // Saved after drawing, so that the next paint compares with what was last put on the view.
    _ui_attr_modify(button, k_StyleStates, intptr_t(look.words), kRecordSize);
}

void PaintPopup(uiView* view, uiGC* gc) {
    const DBHandle button = view->component;
    const DBHandle popup = PopupBar(button);
    const uiRect whole{0, 0, view->width, view->height};
    // The whole view is filled first, so the area stays covered when the button is not decorated
    // or the style has no popup frame part.
    _ui_gfx_set_foreground(gc, 20);
    _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
    if (Int(button, kDecorated) != 0 && popup != DB_NULL_HANDLE) {
        // The orientation is the popup bar's own, copied from the child bar at opening;
        // PopupMargins makes the same choice, so the frame drawn and the margins kept free belong
        // to one part.
        const int part = Int(popup, kOrientation) != 0 ? kToolBarVertPopupPart : kToolBarHorzPopupPart;
        if (_ui_style_has_part(StyleOf(button), part, kNormal) == 1) {
            _ui_style_draw_part(gc, StyleOf(button), part, kNormal, &whole, nullptr, nullptr);
        }
    }
}

// The popup frame's margins (left, top, right, bottom), all 0 when not Decorated.
void PopupMargins(DBHandle button, int32_t* margins) {
    // Zeroed before anything can return, so callers may use the four values without a result to
    // test.
    std::fill(margins, margins + 4, 0);
    const DBHandle popup = PopupBar(button);
    if (Int(button, kDecorated) == 0 || popup == DB_NULL_HANDLE) {
        return;
    }
    const int part = Int(popup, kOrientation) != 0 ? kToolBarVertPopupPart : kToolBarHorzPopupPart;
    // A failed query may have written some of the values; they are cleared again rather than used
    // in part.
    if (_ui_style_get_margins(StyleOf(button), part, margins) != 0) {
        std::fill(margins, margins + 4, 0);
    }
}

bool ScreenRect(DBHandle button, int* x, int* y, int* width, int* height) {
    return _ui_view_screen_rect(ButtonView(button), x, y, width, height);
}

} // namespace

ui_krn_point PopupPlacement(bool vertical, bool right_aligned, const ui_krn_rect& button,
                            const ui_krn_rect& area, int pw, int ph, int left_margin, int top_margin) {
    // Worked for a horizontal bar: a button at x 900, 40 wide, a popup 200 wide and an area from 0
    // to 1024. To the right it would end at 1140, past the area, while to the left it would start
    // at 700, so x becomes 700.
    const int bx = button.x;
    const int by = button.y;
    const int bw = button.width;
    const int bh = button.height;
    if (!vertical) {
        // Both tests count touching the edge of the area as fitting.
        const bool left_fits = bx - pw >= area.x;
        const bool no_room_right = area.x + area.width < bx + bw + pw;
        bool left = false;
        // A right-aligned popup prefers the left side and also goes there when neither side has
        // room. Otherwise the right side is preferred and is kept when neither side has room.
        if (right_aligned) {
            left = left_fits || no_room_right;
        } else {
            left = no_room_right && left_fits;
        }
        // The window starts a top margin higher than the button, so that the tool bar inside the
        // frame lines up with the button's top edge.
        return ui_krn_point{left ? bx - pw : bx + bw, by - top_margin};
    }
    // Below is preferred, and it is also the choice when neither side fits. With a button at y
    // 700, 24 high, a popup 100 high and an area from 0 to 768, below would end at 824; above
    // starts at 600 and fits, so y becomes 600.
    const bool fits_below = by + bh + ph <= area.y + area.height;
    const bool no_room_above = by - ph < area.y;
    // Moved left by the left margin, so the tools rather than the frame line up with the button's
    // left edge.
    return ui_krn_point{bx - left_margin, fits_below || no_room_above ? by + bh : by - ph};
}

namespace {

// Declared ahead because the popup's event handlers close it through Popup, while Popup builds the
// view that carries those handlers.
int Popup(DBHandle button, int open, bool animate);
void SetGrab(DBHandle button, bool on);

// Null until MakePopupView has run, which kGetPopupScreenRectOp relies on to refuse a rectangle
// for a popup that was not opened yet.
uiNativeWindow* PopupWindow(DBHandle button) {
    View* view = PopupView(button);
    return view != nullptr ? view->window : nullptr;
}

// The popup tool bar's item under a point of the popup view; its counterpart in the child tool bar.
DBHandle PopupItemAt(DBHandle button, int x, int y) {
    const DBHandle popup = PopupBar(button);
    if (popup == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    int32_t margins[4];
    PopupMargins(button, margins);
    int found = 0;
    // The view includes the frame, the popup bar starts inside it, so the margins are taken off
    // first: with a left margin of 3, view x 10 is bar x 7. The bar reports a hit through found
    // and the item itself through its _LastEnteredItemId.
    _ui_krn_do_operation_v(popup, kItemAtPointOp, x - margins[0], y - margins[1], intptr_t(&found));
    const auto item = DBHandle(uint32_t(Int(popup, k_LastEnteredItemId)));
    // Both tests are needed: _LastEnteredItemId may hold an item of an earlier call when nothing
    // was hit, and its component may have been destroyed since.
    return found != 0 && Live(item) ? item : DB_NULL_HANDLE;
}

// The popup's items are copies that share their names with the originals, so the original is found
// by name on the button's device. A null item gives null, which lets callers pass the result of
// PopupItemAt straight in.
DBHandle Counterpart(DBHandle button, DBHandle item) {
    const DBHandle device = _ui_krn_get_device(button);
    return device != DB_NULL_HANDLE && item != DB_NULL_HANDLE
               ? _ui_krn_find_instance(device, db_key_name(item))
               : DB_NULL_HANDLE;
}

// The component the last press armed for a drag: the counterpart of the popup item pressed, or the
// button whose arrow opened the popup. Main thread only, as all pointer handling is.
DBHandle drag_armed = DB_NULL_HANDLE;
// The menu a right press in the popup opened, while it is up: the popup lent it the pointer.
DBHandle shown_menu = DB_NULL_HANDLE;

// Clears the note kept here and the drag code's own armed component together; clearing one alone
// would leave PopupMotion and the drag code with different views of the press.
void Disarm() {
    drag_armed = DB_NULL_HANDLE;
    _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
}

// Points of the popup view in the popup tool bar, whose items' places the press rectangle takes.
void InPopupBar(DBHandle button, int* x, int* y) {
    int32_t margins[4];
    PopupMargins(button, margins);
    *x -= margins[0];
    *y -= margins[1];
}

// Motion tracks the item under the pointer; a drag armed on an item starts once the pointer leaves
// that item, and the tracking is reset.
int PopupMotion(uiView* view, uiEvent* event) {
    const DBHandle button = view->component;
    // The result is dropped on purpose: the call is made for the tracking the popup bar does while
    // it looks the item up.
    PopupItemAt(button, event->x, event->y);
    int x = event->x;
    int y = event->y;
    InPopupBar(button, &x, &y);
    // A drag_armed equal to the button marks a press that began on the arrow: such a motion tracks
    // items but starts no drag.
    if (Live(drag_armed) && drag_armed != button && _ui_dnd_check_start(drag_armed, x, y) == 0) {
        if (const DBHandle popup = PopupBar(button); popup != DB_NULL_HANDLE) {
            int found = 0;
            // The point -1, -1 lies outside the popup bar, so no item remains tracked once the
            // drag has started.
            _ui_krn_do_operation_v(popup, kItemAtPointOp, -1, -1, intptr_t(&found));
        }
        return 0;
    }
    _ui_help_bubble_event(0, kBubbleMotion);
    return 0;
}

// A press beside the items closes the popup; on an item it arms a drag of the item's counterpart
// with the item's place as the press rectangle.
int PopupPress(uiView* view, uiEvent* event) {
    const DBHandle button = view->component;
    // Late events can still arrive for a closed popup; they are ignored.
    if (Int(button, k_Shown) == 0) {
        return 0;
    }
    const DBHandle item = PopupItemAt(button, event->x, event->y);
    if (item == DB_NULL_HANDLE) {
        Disarm();
        Popup(button, 0, false);
        return 0;
    }
    const DBHandle counterpart = Counterpart(button, item);
    // A copy whose original cannot be found has nothing to drag, so an earlier arm is dropped and
    // the popup stays open.
    if (counterpart == DB_NULL_HANDLE) {
        Disarm();
        return 0;
    }
    drag_armed = counterpart;
    int x = event->x;
    int y = event->y;
    InPopupBar(button, &x, &y);
    // The item's place is relative to the popup bar, which is why the point was converted with
    // InPopupBar before both go to _ui_dnd_arm.
    const uiRect rect{Int(item, k_X), Int(item, k_Y), Int(item, k_Width), Int(item, k_Height)};
    _ui_dnd_arm(counterpart, x, y, &rect);
    return 0;
}

int ContextClosed(void* data, void* menu_word) {
    const auto button = DBHandle(uintptr_t(data));
    const auto menu = DBHandle(uintptr_t(menu_word));
    // The watch ends first, whatever follows, so this callback does not run again for the same
    // menu.
    context_menu::StopWatching(button, menu, ContextClosed);
    // Compared before clearing, so that closing one menu does not wipe the note of another that
    // was opened meanwhile.
    if (shown_menu == menu) {
        shown_menu = DB_NULL_HANDLE;
    }
    // The button may have been destroyed, or its popup closed, while the menu was up; Live has to
    // come before the attribute is read.
    if (!Live(button) || Int(button, k_Shown) == 0) {
        return 0;
    }
    // An entry chosen from the menu acts next, without the popup around it.
    if (_ui_krn_actions_pending() != 0) {
        Popup(button, 0, false);
    } else {
        // Nothing was chosen, so the popup stays open and takes the pointer and the keys back.
        SetGrab(button, true);
    }
    return 0;
}

// A right press is a press, then the menu of the pressed tool's counterpart in the child tool bar.
int PopupRightPress(uiView* view, uiEvent* event) {
    const DBHandle button = view->component;
    // May close the popup when the press was beside the items, hence the new test of _Shown.
    PopupPress(view, event);
    if (Int(button, k_Shown) == 0) {
        return 0;
    }
    const DBHandle counterpart = Counterpart(button, PopupItemAt(button, event->x, event->y));
    // PopupPress armed a drag as for a left press; a right press must not start one, so it is
    // dropped before the menu opens.
    Disarm();
    const DBHandle menu = counterpart != DB_NULL_HANDLE ? _ui_krn_get_popup_menu(counterpart) : DB_NULL_HANDLE;
    if (menu == DB_NULL_HANDLE) {
        return 0;
    }
    // Set before the menu is shown: the menu takes the pointer, and PopupGrabLost must already
    // find the menu here or it would close the popup.
    shown_menu = menu;
    return context_menu::Show(button, counterpart, menu, ContextClosed);
}

int PopupRelease(uiView* view, uiEvent* event) {
    const DBHandle button = view->component;
    // The release ends the press, so later motion cannot start a drag from it, whatever item it
    // lands on.
    drag_armed = DB_NULL_HANDLE;
    if (Int(button, k_Shown) == 0) {
        return 0;
    }
    const DBHandle item = PopupItemAt(button, event->x, event->y);
    // A release beside the items leaves the popup open; this is what keeps it up after a plain
    // click on the arrow.
    if (item == DB_NULL_HANDLE) {
        return 0;
    }
    // Releasing on an insensitive tool closes the popup without choosing anything.
    if (_ui_attr_int_or(item, kSensitive, 1) == 0) {
        Popup(button, 0, false);
        return 0;
    }
    const DBHandle bar = ChildBar(button);
    // Closing destroys the popup's copies: the chosen one is known by its name and counterpart.
    const std::string name = db_key_name(item);
    const DBHandle counterpart = Counterpart(button, item);
    _ui_krn_do_operation_v(bar, kToolbarSelectionOp, 0, 0, 0);
    // With AutoCopy the chosen tool becomes the one the button shows. The popup is closed first,
    // so the child bar changes when no copies of its items are up any more.
    if (Int(button, kAutoCopy) != 0) {
        Popup(button, 0, false);
        _ui_krn_class_modify(bar, kItemVisible, intptr_t(name.c_str()), 0);
    }
    // Written after the close above, since closing sends the child bar a selection reset; the
    // activation that follows needs the chosen item in this attribute.
    Set(bar, k_LastEnteredItemId, intptr_t(counterpart));
    _ui_krn_do_operation_v(bar, kActivateItemOp);
    // Closes the popup when AutoCopy is off. When it was closed above, Popup finds _Shown already
    // 0 and returns at once.
    Popup(button, 0, false);
    return 0;
}

int PopupMiddlePress(uiView* view, uiEvent* event) {
    if (PopupItemAt(view->component, event->x, event->y) == DB_NULL_HANDLE) {
        Popup(view->component, 0, false);
    }
    return 0;
}

int PopupGrabLost(uiView* view, uiEvent*) {
    // The menu of a right press takes the pointer for a while; its closing gives it back.
    if (shown_menu != DB_NULL_HANDLE && _ui_krn_is_managed(shown_menu) == 1) {
        return 0;
    }
    Popup(view->component, 0, false);
    return 0;
}

// Makes the view and its window once and returns 0 when they exist already; without a window
// driver it returns -1. The pair is kept between openings and goes with DestroyPopupView.
int MakePopupView(DBHandle button) {
    if (PopupView(button) != nullptr || _uint_window_driver() == nullptr) {
        return PopupView(button) != nullptr ? 0 : -1;
    }
    uiWindowCallbacks callbacks;
    uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), &callbacks, kPopupWindowFlags, nullptr);
    uiViewClass view_class;
    view_class.draw = PaintPopup;
    // The handler table is indexed by distance from UI_EVENT_ENTER, so that event is entry 0.
    view_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = PopupMotion;
    // Moves with the button held too: they start a drag armed by the press.
    view_class.handlers[UI_EVENT_BUTTON1_MOTION - UI_EVENT_ENTER] = PopupMotion;
    view_class.handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = PopupPress;
    view_class.handlers[UI_EVENT_BUTTON3_PRESS - UI_EVENT_ENTER] = PopupRightPress;
    view_class.handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = PopupRelease;
    view_class.handlers[UI_EVENT_BUTTON2_PRESS - UI_EVENT_ENTER] = PopupMiddlePress;
    view_class.handlers[UI_EVENT_GRAB_LOST - UI_EVENT_ENTER] = PopupGrabLost;
    auto* view = static_cast<View*>(_ui_view_create(sizeof(View), &view_class));
    // Both are needed. When one could not be made, the other is given back and _DependentData
    // stays as it was, so the next opening tries again.
    if (window == nullptr || view == nullptr) {
        if (window != nullptr) {
            _uint_window_release(&window);
        }
        uiView* base = view;
        _ui_view_destroy(&base);
        return -1;
    }
    // The window stands for the button's device: it is never the active window, and the event loop
    // passes the pointer to an inactive window only for a component that is its own device.
    window->component = _ui_krn_get_device(button);
    view->component = button;
    _ui_view_show(view, 0);
    _ui_view_set_native_window(view, window);
    // Stored last, when view and window are joined, so PopupView does not hand out a half-built
    // one.
    Set(button, k_DependentData, intptr_t(static_cast<uiView*>(view)));
    return 0;
}

void DestroyPopupView(DBHandle button) {
    View* view = PopupView(button);
    // Makes a second call harmless: Unrealize and Destroy both come here.
    if (view == nullptr) {
        return;
    }
    // The grab is given up while the view still exists; otherwise the pointer would stay tied to a
    // destroyed view.
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    uiNativeWindow* window = view->window;
    // The window is taken off the view and loses its component before it is released, so neither
    // points at the other any more when it goes.
    if (window != nullptr) {
        _ui_view_set_native_window(view, nullptr);
        window->component = DB_NULL_HANDLE;
        _uint_window_release(&window);
    }
    uiView* base = view;
    _ui_view_destroy(&base);
    // Cleared so that PopupView reads null from here on and a later opening builds a new view.
    Set(button, k_DependentData, 0);
}

void RunAction(DBHandle button, int action) {
    if (_ui_krn_action_is_set(button, action) == 1) {
        _ui_krn_callback(button, action);
    }
}

// While open the popup view holds the pointer and the arrow view the keys (Escape closes); the view
// that had the focus before gets it back.
void SetGrab(DBHandle button, bool on) {
    View* popup = PopupView(button);
    View* arrow = ArrowView(button);
    if (on) {
        if (popup != nullptr) {
            _ui_view_set_grab(popup, 1);
        }
        // The earlier focus is kept once. When ContextClosed calls this again while the popup is
        // open, the slot is still filled and the arrow does not replace the view that had the
        // focus at first.
        if (_ui_attr_retrieve_ptr(button, k_Container) == nullptr) {
            Set(button, k_Container, intptr_t(_ui_view_get_focus()));
        }
        if (arrow != nullptr) {
            _ui_view_set_focus(arrow);
        }
        return;
    }
    // Released only when the popup still holds it, so a grab that another view has taken meanwhile
    // is left alone.
    if (popup != nullptr && _ui_view_get_grab() == popup) {
        _ui_view_set_grab(popup, 0);
    }
    if (auto* kept = static_cast<uiView*>(_ui_attr_retrieve_ptr(button, k_Container)); kept != nullptr) {
        Set(button, k_Container, 0);
        // The focus goes back only if the arrow still has it; a focus moved elsewhere while the
        // popup was open stays where it is.
        if (_ui_view_get_focus() == arrow) {
            _ui_view_set_focus(kept);
        }
    }
}

// While open, Escape closes the popup, and a shortcut of a component on the desktop still works.
int ArrowKey(uiView* view, uiEvent* event) {
    const DBHandle button = view->component;
    if (Int(button, k_Shown) == 0 || Int(button, kSensitive) == 0) {
        return 0;
    }
    if (ui_key_value(event->key) == UI_KEY_ESC) {
        // A key of 0 marks the event as used, so that nobody after this handler acts on it again.
        event->key = 0;
        Popup(button, 0, false);
        return 0;
    }
    DBHandle owner = DB_NULL_HANDLE;
    // Only an accelerator whose owner lives on the desktop device is passed on; shortcuts of the
    // dialog itself do nothing while the popup is open, and the event keeps its key.
    if (_ui_krn_find_accelerator(button, event->key, &owner) == 1 && owner != DB_NULL_HANDLE &&
        _ui_krn_get_device_value(owner) == _ui_krn_get_desktop()) {
        // Copied out first, as the event's own key is cleared before the key is processed.
        const uint32_t key = event->key;
        event->key = 0;
        _ui_process_key(button, key, 0);
    }
    return 0;
}

// The popup shows at once when not animated, during trail playback or without menu animation on the
// desktop; with the desktop's fade it fades in, else it slides in from the button's side.
void ShowPopupWindow(uiNativeWindow* window, bool animate, const ui_krn_rect& button, const ui_krn_rect& popup) {
    int slide = 0;
    int fade = 0;
    if (!animate || _ui_trail_playback_active() != 0 || _ui_get_animation_setting(2, &slide, &fade) == 0) {
        _uint_window_show(window, 0, 0, 0);
        return;
    }
    if (fade != 0) {
        _uint_window_show(window, 0, 200, 0);
        return;
    }
    // The side is read from where the popup ended up, not from the bar's orientation, so a popup
    // that PopupPlacement moved to the other side slides the matching way. With a button at x 100,
    // 40 wide, a popup at x 140 slides right and one ending at 100 slides left. A popup
    // overlapping the button on both axes keeps the downward slide.
    int direction = kSlideDown;
    if (popup.x >= button.x + button.width) {
        direction = kSlideRight;
    } else if (popup.x + popup.width <= button.x) {
        direction = kSlideLeft;
    } else if (popup.y >= button.y + button.height) {
        direction = kSlideDown;
    } else if (popup.y + popup.height <= button.y) {
        direction = kSlideUp;
    }
    _uint_window_show(window, 0, 100, direction);
}

// Opens (1), closes (0) or toggles (-1) the popup; 0.
int Popup(DBHandle button, int open, bool animate) {
    // The toggle is turned into 0 or 1 first, so the comparison with _Shown below works for all
    // three requests.
    if (open == -1) {
        open = Int(button, k_Shown) != 0 ? 0 : 1;
    }
    // Asking for the present state is a plain success. Handlers and Unrealize can therefore close
    // without looking whether the popup is open.
    if (open == Int(button, k_Shown)) {
        return 0;
    }
    const DBHandle bar = ChildBar(button);
    if (bar == DB_NULL_HANDLE) {
        return 0;
    }
    const DBHandle popup = PopupBar(button);
    if (popup == DB_NULL_HANDLE) {
        if (open == 0) {
            // Even without a popup bar, a close takes the child bar's entry off the menu stack if
            // it is on top.
            if (_ui_active_menu_top() == bar) {
                _ui_pop_active_menu();
            }
            Set(button, kAllowMouseWheel, 0);
        }
        Report(UI_MSG_INTERNAL, "%s: Cannot retrieve Popup Toolbar subcomponent for '%s'", "flyout_popup",
               Path(button));
        // Nothing was shown: the button does not count itself open (a later close would pop a menu it
        // never pushed), and the caller hears of the failure.
        Set(button, k_Shown, 0);
        return -1;
    }
    if (open != 0) {
        // Only changes are copied: the popup bar stays managed between openings, and Orientation
        // may not be set again once it is.
        for (const int32_t attribute : kCopied) {
            if (Int(popup, attribute) != Int(bar, attribute)) {
                _ui_krn_class_modify(popup, attribute, intptr_t(Int(bar, attribute)), 0);
            }
        }
        // With _Redraw off the popup bar does not lay itself out for each copy; it does so once,
        // when _Redraw goes back to 1 after the loop.
        _ui_krn_class_modify(popup, k_Redraw, 0, 0);
        int index = 0;
        for (const DBHandle item : Children(bar)) {
            // The index counts copied items, not children: with a hidden item between two shown
            // ones, the copies get 0 and 1 without a gap.
            if (Shown(item)) {
                _ui_krn_create_sub_component_copy(item, popup, index++);
            }
        }
        _ui_krn_class_modify(popup, k_Redraw, 1, 0);
        // Comes before the sub tree is managed, because GetNursery hands this view out as the
        // place where the popup bar's native parts go.
        MakePopupView(button);
        _ui_krn_manage_sub_tree(popup);
        int32_t margins[4];
        PopupMargins(button, margins);
        // The size of the last opening is dropped, as the items and the copied attributes may have
        // changed since.
        Set(popup, k_Width, -1);
        Set(popup, k_Height, -1);
        ui_krn_size size{};
        ui_krn_size minimum{};
        _ui_krn_get_size(popup, &size, &minimum);
        // The window holds the bar plus its frame: a bar of 100 x 24 with margins 3, 2, 3, 2 needs
        // 106 x 28, and the bar is placed at 3, 2 inside it.
        const int pw = size.width + margins[0] + margins[2];
        const int ph = size.height + margins[1] + margins[3];
        _ui_krn_resize(popup, margins[0], margins[1], size.width, size.height);
        Set(button, kAllowMouseWheel, 1);
        // The stack entry is the child bar, not the popup bar. The closing branch and MenuItemShow
        // look for that same handle, and kPopupSubstituteOp swaps in the popup bar where it is
        // wanted.
        _ui_push_active_menu(bar);
        _ui_help_bubble_event(uint32_t(button), kBubbleLeave);
        int bx = 0;
        int by = 0;
        int bw = 0;
        int bh = 0;
        if (View* view = PopupView(button); view != nullptr && ScreenRect(button, &bx, &by, &bw, &bh)) {
            ui_monitor_rect monitor{};
            ui_monitor_rect area{};
            const ui_monitor_rect rect{bx, by, bw, bh};
            // Called for the button's screen rectangle, so the popup is fitted into the area of
            // the monitor the button is on.
            _ui_get_comp_screen_rect(DB_NULL_HANDLE, &rect, &monitor, &area, nullptr, nullptr);
            const ui_krn_point at = PopupPlacement(
                Int(popup, kOrientation) != 0, false, ui_krn_rect{bx, by, bw, bh},
                ui_krn_rect{area.x, area.y, area.width, area.height}, pw, ph, margins[0], margins[1]);
            // The view covers the window from 0, 0, while the window alone carries the screen
            // position.
            const uiRect whole{0, 0, pw, ph};
            _ui_view_set_geometry(view, &whole, 1, 1);
            const uiRect screen{at.x, at.y, pw, ph};
            _uint_window_set_rect(view->window, &screen);
            if (Int(button, kDecorated) != 0 && view->window != nullptr) {
                const int part = Int(popup, kOrientation) != 0 ? kToolBarVertPopupPart : kToolBarHorzPopupPart;
                // The window takes the outline of the frame part, so it is set after the window
                // has its size and before it is shown.
                _ui_style_set_window_shape(view->window->hwnd, StyleOf(button), part,
                                           _ui_sysdep_overlay_plane() != 0 ? kHover : kNormal, &whole);
            }
            ShowPopupWindow(view->window, animate, ui_krn_rect{bx, by, bw, bh}, ui_krn_rect{at.x, at.y, pw, ph});
            _ui_view_invalidate(view, nullptr);
        }
    } else {
        _ui_help_bubble_event(uint32_t(button), kBubbleHide);
        _ui_krn_do_operation_v(bar, kToolbarSelectionOp, 0, 0, 0);
        if (View* view = PopupView(button); view != nullptr && view->window != nullptr) {
            // The pointer and the focus are given back while the popup's window is still up,
            // before it is hidden.
            SetGrab(button, false);
            _uint_window_show(view->window, 1, 0, 0);
        }
        _ui_krn_class_modify(popup, k_Redraw, 0, 0);
        // The list is a copy taken with sub-components, so destroying components in the loop does
        // not disturb the walk.
        const std::vector<DBHandle> copies = toolbar::KernelChildren(popup, true);
        // Runs from the last copy to the first; the test before the decrement makes it end cleanly
        // at 0 and skip an empty list.
        for (size_t i = copies.size(); i-- > 0;) {
            _ui_krn_destroy_notify(copies[i]);
            _ui_krn_unmanage(copies[i]);
            _ui_krn_destroy_sub_tree(copies[i]);
        }
        _ui_krn_class_modify(popup, k_Redraw, 1, 0);
        // The menus may have been dismissed already (the dialog going away): only the bar's own entry goes.
        if (_ui_active_menu_top() == bar) {
            _ui_pop_active_menu();
        }
        Set(button, kAllowMouseWheel, 0);
        Repaint(button);
    }
    // Written before the open or close action runs, so an action that asks the button finds the
    // new state.
    Set(button, k_Shown, open);
    // Opened under a drag, the popup takes neither the pointer nor the keys from it.
    if (_ui_dnd_get_source() == DB_NULL_HANDLE) {
        RunAction(button, open != 0 ? UI_OPEN_ACTION : UI_CLOSE_ACTION);
        // With the autoclose setting off the popup takes neither pointer nor keys, so a press
        // elsewhere or Escape does not reach it.
        if (open != 0 && _ui_get_popup_autoclose() != 0 && PopupView(button) != nullptr) {
            SetGrab(button, true);
        }
    }
    return 0;
}

// The pointer over the button lights it up; over the arrow part the shown tool is selected too, unless
// the popup is open, when only the light follows.
// A crossing into or out of the arrow part, the button's own child view, leaves the light as it is.
int ButtonCrossing(uiView* view, const uiEvent* event, int lit) {
    if (event != nullptr && event->detail == UI_CROSSING_INFERIOR) {
        return 0;
    }
    // Changed through the class, so that NativeModify sees it; the arrow is then marked too, since
    // the highlight is one of the words of its look.
    _ui_krn_class_modify(view->component, k_Highlight, lit, 0);
    if (View* arrow = ArrowView(view->component); arrow != nullptr) {
        _ui_view_invalidate(arrow, nullptr);
    }
    return 0;
}

int ButtonEnter(uiView* view, uiEvent* event) {
    return ButtonCrossing(view, event, 1);
}

int ButtonLeave(uiView* view, uiEvent* event) {
    return ButtonCrossing(view, event, 0);
}

// Entering or leaving the arrow part: the light while the popup is open, else the shown tool's
// selection; the hover bits, the paint and the help bubble follow.
void ArrowCrossing(uiView* view, bool entering) {
    const DBHandle button = view->component;
    // An insensitive button ignores the crossing altogether: no light, no selection, no hover bit
    // and no help bubble.
    if (Int(button, kSensitive) == 0) {
        return;
    }
    if (!entering) {
        _ui_help_bubble_event(uint32_t(button), kBubbleLeave);
    }
    if (Int(button, k_Shown) != 0) {
        _ui_krn_class_modify(button, k_Highlight, entering ? 1 : 0, 0);
    } else if (const DBHandle bar = ChildBar(button); bar != DB_NULL_HANDLE) {
        // Selection 1 on entering and 0 on leaving makes the shown tool light up together with the
        // arrow, as one control.
        _ui_krn_do_operation_v(bar, kToolbarSelectionOp, entering ? 1 : 0, 0, 0);
    }
    auto* arrow = static_cast<View*>(view);
    // The other bits are kept: with kPressedBit set, entering turns 2 into 3 and leaving turns 3
    // into 2.
    arrow->pointer = entering ? (arrow->pointer | kHovered) : (arrow->pointer & ~kHovered);
    _ui_view_invalidate(view, nullptr);
    if (entering) {
        _ui_help_bubble_event(uint32_t(button), kBubbleEnter);
    }
}

int ArrowEnter(uiView* view, uiEvent*) {
    ArrowCrossing(view, true);
    return 0;
}

int ArrowLeave(uiView* view, uiEvent*) {
    ArrowCrossing(view, false);
    return 0;
}

int ArrowMotion(uiView* view, uiEvent*) {
    const DBHandle button = view->component;
    if (Int(button, kSensitive) != 0) {
        // ArrowCrossing skips an insensitive button, so one that becomes sensitive under a resting
        // pointer gets its hover bit here, with the next move. The bit shows at the next paint, as
        // none is asked for.
        static_cast<View*>(view)->pointer |= kHovered;
        _ui_help_bubble_event(uint32_t(button), kBubbleMotion);
    }
    return 0;
}

int ArrowOtherPress(uiView* view, uiEvent*) {
    if (Int(view->component, kSensitive) != 0) {
        _ui_help_bubble_event(uint32_t(view->component), kBubbleHide);
    }
    return 0;
}

int ArrowPress(uiView* view, uiEvent*) {
    const DBHandle button = view->component;
    if (Int(button, kSensitive) == 0) {
        return 0;
    }
    // The press sets the hover bit itself, so the arrow is lit even when no enter event came
    // before it.
    static_cast<View*>(view)->pointer |= kHovered;
    _ui_view_invalidate(view, nullptr);
    _ui_help_bubble_event(uint32_t(button), kBubbleHide);
    if (Int(button, k_Shown) == 0) {
        // The arrow's press opens the popup; no drag of the button starts from it.
        Disarm();
        // Noted after Disarm has cleared it. PopupMotion leaves a press noted with the button out
        // of its drag test, so the pointer can be pulled from the arrow onto a tool and released
        // there to choose it.
        drag_armed = button;
        Popup(button, 1, true);
    } else {
        Popup(button, 0, false);
    }
    _ui_view_invalidate(view, nullptr);
    return 0;
}

// The arrow part's rectangle and the main part's for a w x h button.
void Layout(DBHandle button, int width, int height, uiRect* arrow, uiRect* main) {
    // In a menu the button has no arrow part. Elsewhere the arrow is cut to the button's width: at
    // width 8 and an arrow of 13 it takes all 8 and the main part gets 0.
    const int aw = InMenu(button) ? 0 : std::min(width, ArrowWidth(button));
    // Alignment 0 puts the arrow on the left. At width 100 and an arrow of 13 the main part then
    // starts at 13; otherwise it starts at 0 and the arrow at 87. Both parts keep the full height.
    if (Int(button, kAlignment) == 0) {
        *arrow = uiRect{0, 0, aw, height};
        *main = uiRect{aw, 0, width - aw, height};
    } else {
        *main = uiRect{0, 0, width - aw, height};
        *arrow = uiRect{width - aw, 0, aw, height};
    }
}

int CreateParts(DBHandle button) {
    if (Realized(button)) {
        return 0;
    }
    void* nursery = nullptr;
    // The parent has to supply a view to live in; without one nothing is made, and a later call
    // may try again.
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(button), button, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass button_class;
    button_class.draw = PaintButton;
    button_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = ButtonEnter;
    button_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = ButtonLeave;
    uiViewClass arrow_class;
    arrow_class.draw = PaintArrow;
    arrow_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = ArrowEnter;
    arrow_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = ArrowLeave;
    arrow_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = ArrowMotion;
    arrow_class.handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = ArrowPress;
    arrow_class.handlers[UI_EVENT_BUTTON2_PRESS - UI_EVENT_ENTER] = ArrowOtherPress;
    arrow_class.handlers[UI_EVENT_BUTTON3_PRESS - UI_EVENT_ENTER] = ArrowOtherPress;
    arrow_class.handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = ArrowKey;
    auto* main = static_cast<View*>(_ui_view_create(sizeof(View), &button_class));
    auto* arrow = static_cast<View*>(_ui_view_create(sizeof(View), &arrow_class));
    if (main == nullptr || arrow == nullptr) {
        uiView* a = main;
        uiView* b = arrow;
        _ui_view_destroy(&a);
        _ui_view_destroy(&b);
        return -1;
    }
    main->component = button;
    arrow->component = button;
    _ui_view_set_opaque(main, 0);
    _ui_view_reparent(static_cast<uiView*>(nursery), main, 1, nullptr);
    // The arrow is a child of the main view, which is why ButtonCrossing has to tell crossings
    // into an inferior from real ones.
    _ui_view_reparent(main, arrow, 1, nullptr);
    // The arrow is shown at once but stays out of sight with its parent; Resize shows the main
    // view, after giving it a geometry and if Visible allows it.
    _ui_view_show(arrow, 0);
    // Slot 0 is the main view, slot 1 the arrow, slot 2 the main view again. The array belongs to
    // the button and is freed in DestroyParts, where each view must be destroyed once, not once
    // per slot.
    View** parts = new View* [3] { main, arrow, main };
    // If the attribute cannot take the array, nobody else would free it, so it is deleted here.
    if (_ui_attr_modify(button, k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        uiView* a = main;
        _ui_view_destroy(&a);
        return -1;
    }
    _ui_view_set_mouse_transparent(main, Int(button, kMouseInput) == 0 ? 1 : 0);
    return 0;
}

void DestroyParts(DBHandle button) {
    View** parts = Parts(button);
    if (parts == nullptr) {
        return;
    }
    uiView* arrow = parts[1];
    uiView* main = parts[0];
    // The arrow goes before the main view it is a child of.
    _ui_view_destroy(&arrow);
    _ui_view_destroy(&main);
    delete[] parts;
    // Makes Realized false again, so CreateParts can build new views later.
    Set(button, k_ClassParts, 0);
}

int Resize(DBHandle button, int x, int y, int width, int height) {
    // The first resize makes the views. If that is not possible yet, the size is not applied here;
    // GetNursery applies the stored one once the views exist.
    if (!Realized(button) && CreateParts(button) != 0) {
        return 0;
    }
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(ButtonView(button), &rect, 1, 1);
    if (Int(button, kVisible) != 0) {
        _ui_view_show(ButtonView(button), 0);
    }
    uiRect arrow{};
    uiRect main{};
    Layout(button, width, height, &arrow, &main);
    // A running fade was made for the old size, so it is stopped before the arrow gets its new
    // rectangle.
    _ui_gfx_transition_stop(ArrowView(button), 0);
    _ui_view_set_geometry(ArrowView(button), &arrow, 1, 1);
    if (const DBHandle bar = ChildBar(button); bar != DB_NULL_HANDLE) {
        _ui_attr_modify(bar, k_Resized, 0, 0);
        // The main rectangle is relative to the button, and so is the bar's position.
        _ui_krn_resize(bar, main.x, main.y, main.width, main.height);
    }
    _ui_krn_child_overlap_notify(button, 0);
    return 0;
}

int GetSize(DBHandle button, ui_krn_size* size, ui_krn_size* minimum) {
    ui_krn_size own{};
    ui_krn_size least{};
    if (const DBHandle bar = ChildBar(button); bar != DB_NULL_HANDLE) {
        // The bar's size attributes are meaningful once it is managed, so asking the button for
        // its size realizes and manages the bar when needed.
        if (!Managed(bar)) {
            if (_ui_krn_is_realized(bar) != 1) {
                _ui_krn_create_instance(bar);
            }
            _ui_krn_manage_sub_tree(bar);
        }
        // The unset value -1 becomes 0 here, so it cannot shrink the sum with the arrow.
        own = ui_krn_size{std::max(0, Int(bar, k_Width)), std::max(0, Int(bar, k_Height))};
        least = ui_krn_size{std::max(0, Int(bar, k_MinWidth)), std::max(0, Int(bar, k_MinHeight))};
        // Only the width grows: a bar of 24 x 22 with an arrow of 13 makes a button of 37 x 22. In
        // a menu nothing is added, matching the arrow width of 0 in Layout.
        if (!InMenu(button)) {
            own.width += ArrowWidth(button);
            least.width += ArrowWidth(button);
        }
    }
    // The bar may just have been managed above, so the button's derived sensitivity is brought up
    // to date with it.
    RecomputeSensitive(button);
    // Either result may be left out by the caller with a null pointer.
    if (size != nullptr) {
        *size = own;
    }
    if (minimum != nullptr) {
        *minimum = least;
    }
    return 0;
}

int Validate(DBHandle button, int attribute, intptr_t, int) {
    // ArrowPart, and with it the arrow's width, depends on the style, so the style is fixed once
    // the button has been managed.
    if (attribute == kButtonStyle && Managed(button)) {
        return Report(UI_MSG_APPLICATION, "Cannot modify %s after managing FlyOutButton: %s",
                      _ui_attr_name_text(button, attribute), Path(button));
    }
    return 0;
}

int NativeModify(DBHandle button, int attribute) {
    switch (attribute) {
    case kVisible:
        // Before the views exist there is nothing to show or hide; Resize reads Visible when it
        // first shows the button.
        if (View* view = ButtonView(button)) {
            _ui_view_show(view, Int(button, kVisible) == 0 ? 1 : 0);
        }
        return 0;
    // These five change what the button's views draw but not their size, so a repaint is enough.
    case k_Highlight:
    case k_BoldShadow:
    case kSensitive:
    case kForegroundColor:
    case kBackgroundColor:
        Repaint(button);
        return 0;
    default:
        return 0;
    }
}

int Modify(DBHandle button, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case kSensitive: {
        // The requested value becomes the button's share, and Sensitive is worked out from it.
        // Setting 1 while the bar is insensitive therefore leaves Sensitive at 0 until
        // ChildChanged recomputes it.
        Set(button, k_MenuSensitive, value != 0 ? 1 : 0);
        const int before = Int(button, kSensitive);
        if (RecomputeSensitive(button) != before) {
            Repaint(button);
        }
        return 0;
    }
    case kDecorated:
        // Whatever value is given, a button stays decorated.
        Set(button, kDecorated, 1);
        return 0;
    case k_DisplayFlags: {
        // The item's own hot looks are dropped, since the arrow takes its hover from its own view:
        // 1 becomes 0 and 6 becomes 5, with bit 7 kept. So 0x86 ends as 0x85, which the signed
        // byte returns as -123; as plain integers, 133 and -123 would differ each time.
        int flags = int(value);
        const int low = flags & 0x7F;
        if (low == 1) {
            flags &= 0x80;
        } else if (low == 6) {
            flags = (flags & 0x80) | 5;
        }
        // The attribute holds a signed byte: compared as stored, a look with bit 7 set would
        // differ every time and the shown item and the button would repaint each other for ever.
        // Only the arrow shows the item's look; the item itself, drawn over the button, is not
        // repainted again by its own notice.
        if (int8_t(flags) != int8_t(Int(button, k_DisplayFlags))) {
            Set(button, k_DisplayFlags, flags);
            if (View* arrow = ArrowView(button)) {
                _ui_view_invalidate(arrow, nullptr);
            }
        }
        return 0;
    }
    default:
        return _ui_genclass_modify(button, attribute, value, count, Validate, nullptr, nullptr, NativeModify);
    }
}

int AddComponent(DBHandle button, ui_krn_args* args) {
    const auto* name = static_cast<const char*>(args->next_pointer());
    const auto* class_name = static_cast<const char*>(args->next_pointer());
    // A button has one tool bar at most; ChildBar looks at the first suitable child and the rest
    // of the code builds on that.
    if (ChildBar(button) != DB_NULL_HANDLE) {
        return Report(UI_MSG_APPLICATION, "FlyOutButton AddComponent: A child already exists");
    }
    if (name == nullptr) {
        return Report(UI_MSG_APPLICATION, "FlyOutButton AddComponent: New component name is NULL");
    }
    if (class_name == nullptr) {
        return Report(UI_MSG_APPLICATION, "FlyOutButton AddComponent: New component class is NULL");
    }
    const DBHandle bar = _ui_krn_create_component(button, name, uintptr_t(class_name), 0);
    if (bar == DB_NULL_HANDLE) {
        return Report(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s",
                      "flyout_do_operation", class_name, Path(button), name);
    }
    // In a managed button the new bar is realized and managed at once. In one not managed yet this
    // is left to GetSize.
    if (Managed(button)) {
        EnsureItemVisible(button);
        if (_ui_krn_is_realized(bar) != 1) {
            _ui_krn_create_instance(bar);
        }
        _ui_krn_manage(bar);
    }
    return 0;
}

int CopyComponent(DBHandle button, ui_krn_args* args) {
    ui_menus_copy_request request{};
    // The arguments are taken in the fixed order device, source, position, neighbour, new name;
    // each read moves the cursor, so the order of these lines matters.
    request.device_name = static_cast<const char*>(args->next_pointer());
    request.source_name = static_cast<const char*>(args->next_pointer());
    request.where = args->next_int();
    request.neighbour = static_cast<const char*>(args->next_pointer());
    request.name = static_cast<const char*>(args->next_pointer());
    const ui_menus_copy_texts texts{"FlyOutButton CopyComponent", "%s: Invalid source component type",
                                    "%s: %s is not a valid component class"};
    if (ChildBar(button) != DB_NULL_HANDLE) {
        return Report(UI_MSG_APPLICATION, "%s: A child already exists", texts.who);
    }
    DBHandle copy = DB_NULL_HANDLE;
    if (ui_menus_copy_component(button, UI_CLASS_FLYOUT_BUTTON, request, texts, "flyout_do_operation",
                                &copy) != 0) {
        return -1;
    }
    // The same finishing steps as in AddComponent, except that a copied bar may bring items along,
    // and EnsureItemVisible picks the first shown one before the bar is realized.
    if (Managed(button)) {
        EnsureItemVisible(button);
        if (_ui_krn_is_realized(copy) != 1) {
            _ui_krn_create_instance(copy);
        }
        _ui_krn_manage(copy);
    }
    return 0;
}

// Closes the open menus from the top down to the component, the button, its parent or its popup
// ancestor; a component that is not then the top menu gets the popup opened.
int MenuItemShow(DBHandle button, DBHandle component) {
    const DBHandle parent = _ui_krn_logical_parent(button);
    const DBHandle ancestor = _ui_krn_get_popup_ancestor(button);
    // Each round closes one menu; the stack is never deeper than the menus of the process.
    for (int round = 0; round < 256; ++round) {
        const DBHandle top = _ui_active_menu_top();
        // An empty stack ends the loop too. With parent, child bar and a further menu on the stack
        // and a null component, the further menu is closed, then the bar, and the loop stops at
        // the parent.
        if (top == DB_NULL_HANDLE || top == component || top == button || top == parent || top == ancestor) {
            break;
        }
        // The child bar's entry stands for this button's popup, so it is closed through Popup,
        // which also clears _Shown and the copies.
        if (top == ChildBar(button)) {
            Popup(button, 0, false);
        } else {
            _ui_krn_do_operation_v(top, kMenuCloseOp);
        }
        // A menu that did not go away when asked would be met again in each further round, so the
        // loop gives up.
        if (_ui_active_menu_top() == top) {
            break;
        }
    }
    if (component != DB_NULL_HANDLE && _ui_active_menu_top() != component) {
        return Popup(button, 1, false);
    }
    return 0;
}

// A drag over the button opens its popup so that the tools can take the drop, unless the dragged
// component is a container or of a class the tool bar does not take.
int DropTarget(DBHandle button) {
    char* device = nullptr;
    char* name = nullptr;
    // A result of 0 means a component is being dragged and has to pass the test below; for other
    // kinds of data the popup opens without one.
    if (_ui_dnd_get_data(UI_DND_COMPONENT, &device, &name) == 0) {
        const DBHandle holder = device != nullptr ? _ui_krn_device_by_name(device) : DB_NULL_HANDLE;
        const DBHandle source = holder != DB_NULL_HANDLE && name != nullptr
                                    ? _ui_krn_find_instance(holder, name)
                                    : DB_NULL_HANDLE;
        // The strings belong to this function and are released here, after their last use in the
        // lookup and before any return.
        freemem(device);
        freemem(name);
        const DBHandle bar = ChildBar(button);
        if (source == DB_NULL_HANDLE || bar == DB_NULL_HANDLE || _ui_krn_is_container_class(source) == 1 ||
            _ui_krn_class_accepts_child(_ui_krn_get_class_id(bar), _ui_krn_get_class_id(source)) != 1) {
            return 0;
        }
    }
    // Other open menus go first, then the popup opens through the button's own operation. Popup
    // itself leaves the pointer to the running drag.
    _ui_krn_dismiss_menu_chain(button, DB_NULL_HANDLE);
    return _ui_krn_do_operation_v(button, kMenuPopupOp);
}

int DoOperation(DBHandle button, int operation, ui_krn_args* args) {
    const DBHandle bar = ChildBar(button);
    switch (operation) {
    case kMenuItemSelectOp:
    case kMenuItemKeyOp:
    case kMenuPointerTrackOp:
    case kMenuFindMnemonicOp:
        // The button stands in for its tool bar in a menu, so these go to the bar with the
        // arguments unread.
        return bar != DB_NULL_HANDLE ? _ui_krn_do_operation_args(bar, operation, args) : -1;
    case kMenuItemActivateOp: {
        if (bar == DB_NULL_HANDLE) {
            return -1;
        }
        const auto entered = DBHandle(uint32_t(Int(bar, k_LastEnteredItemId)));
        // With AutoCopy the entered tool becomes the shown one before the bar activates it,
        // provided it still exists and is sensitive; the activation is passed on either way.
        if (Int(button, kAutoCopy) != 0 && Live(entered) && _ui_attr_int_or(entered, kSensitive, 1) != 0) {
            const std::string name = db_key_name(entered);
            _ui_krn_class_modify(bar, kItemVisible, intptr_t(name.c_str()), 0);
        }
        return _ui_krn_do_operation_args(bar, operation, args);
    }
    case kMenuPopupOp:
        // Tutorial playback shows the opening: the pointer goes onto the arrow part first.
        if (_ui_trail_tutorial_mode() != 0) {
            uiRect arrow{};
            uiRect main{};
            Layout(button, Int(button, k_Width), Int(button, k_Height), &arrow, &main);
            _ui_krn_do_operation_v(button, kMoveCursorOp, arrow.x + arrow.width / 2, arrow.y + arrow.height / 2, 1);
        }
        return Popup(button, 1, false);
    case kMenuCloseOp:
        // In a menu the button has no popup of its own to close, so the request is for the bar.
        if (InMenu(button)) {
            return bar != DB_NULL_HANDLE ? _ui_krn_do_operation_args(bar, operation, args) : -1;
        }
        return Popup(button, 0, false);
    case kAddComponentOp:
        return AddComponent(button, args);
    case kDeleteComponentOp: {
        const auto* name = static_cast<const char*>(args->next_pointer());
        if (name == nullptr) {
            return Report(UI_MSG_APPLICATION, "%s: Component name is NULL", "FlyOutButton DeleteComponent");
        }
        if (_ui_krn_delete_component(button, name) != 0) {
            return Report(UI_MSG_INTERNAL, "%s - failed to destroy component instance of %s under %s",
                          "flyout_do_operation", name, Path(button));
        }
        return 0;
    }
    case kCopyComponentOp:
        return CopyComponent(button, args);
    case kGetPopupScreenRectOp: {
        auto* out = static_cast<ui_krn_rect*>(args->next_pointer());
        const uiNativeWindow* window = PopupWindow(button);
        // The rectangle is that of the window, frame included. Before the first opening there is
        // no window and the call fails.
        if (out == nullptr || window == nullptr) {
            return -1;
        }
        *out = ui_krn_rect{window->x, window->y, window->width, window->height};
        return 0;
    }
    case kRepaintOp:
        Repaint(button);
        return 0;
    case kPopupOp:
        return Popup(button, args->next_int(), true);
    case kMenuItemShowOp:
        return MenuItemShow(button, DBHandle(uint32_t(args->next_word())));
    // A popup menu is allowed while the tool popup is closed.
    case kPopupMenuAllowedOp: {
        auto* out = static_cast<int*>(args->next_pointer());
        if (out != nullptr) {
            *out = Int(button, k_Shown) != 0 ? 0 : 1;
        }
        return 0;
    }
    case kIsApplAttrOp:
    case kIsResourceAttrOp: {
        // The attribute is read through a separate cursor, so the base class still finds it as the
        // first argument.
        ui_krn_args_peek peek(*args);
        const int attribute = peek.cursor.next_int();
        // These three have defaults in the class table but are answered here with 0, ahead of the
        // base class.
        if (attribute == kSelected_image || attribute == kUnselected_image || attribute == kAllowMouseWheel) {
            return 0;
        }
        return super.do_operation != nullptr ? super.do_operation(button, operation, args) : -1;
    }
    case kDropTargetOp:
        return DropTarget(button);
    case kOwnerQueryOp: {
        const auto component = DBHandle(uint32_t(args->next_word()));
        auto* out = static_cast<DBHandle*>(args->next_pointer());
        // The button is the owner of its own tool bar; for other components the caller's value is
        // left as it is.
        if (component == bar && out != nullptr) {
            *out = button;
        }
        return 0;
    }
    case kOwnerQueryUpOp: {
        auto* out = static_cast<DBHandle*>(args->next_pointer());
        // While the popup is open the question moves on to the parent; a closed button names
        // itself.
        if (Int(button, k_Shown) != 0) {
            const DBHandle parent = _ui_krn_logical_parent(button);
            return parent != DB_NULL_HANDLE ? _ui_krn_do_operation_v(parent, kOwnerQueryUpOp, intptr_t(out))
                                            : -1;
        }
        if (out != nullptr) {
            *out = button;
        }
        return 0;
    }
    case kPopupSubstituteOp: {
        // The argument is both input and output: the child bar is replaced by the popup bar while
        // that one is on screen, and other components pass unchanged.
        auto* component = static_cast<DBHandle*>(args->next_pointer());
        if (component != nullptr && *component == bar && Int(button, k_Shown) != 0 &&
            PopupBar(button) != DB_NULL_HANDLE) {
            *component = PopupBar(button);
        }
        return 0;
    }
    default:
        return super.do_operation != nullptr ? super.do_operation(button, operation, args) : -1;
    }
}

int InitInstance(DBHandle, DBHandle button, const char*) {
    _ui_style_comp_update(button);
    // Takes the initial Sensitive as the button's own share, which RecomputeSensitive later
    // combines with the bar's.
    Set(button, k_MenuSensitive, Int(button, kSensitive));
    Set(button, kDecorated, 1);
    return 0;
}

int CreateInstance(DBHandle button) {
    toolbar::PreloadCursors(button);
    EnsureItemVisible(button);
    // A popup bar left from an earlier realization is used again rather than made twice.
    if (PopupBar(button) == DB_NULL_HANDLE) {
        const uint16_t keyclass = _ui_krn_shared_keyclass(button, UI_CLASS_TOOL_BAR, kPopupName, kPopupShared,
                                                          int(std::size(kPopupShared)), &popup_keyclass);
        // Attribute and value pairs, closed by a 0.
        const intptr_t pairs[] = {kCollapsable, 1, 0};
        const DBHandle popup = keyclass != UI_NO_KEYCLASS
                                   ? _ui_krn_create_sub_component(button, kPopupName, UI_CLASS_TOOL_BAR,
                                                                  keyclass, kPopupIndex, pairs)
                                   : DB_NULL_HANDLE;
        // A missing popup bar does not fail the creation; Popup reports it when an opening is
        // tried.
        if (popup != DB_NULL_HANDLE) {
            if (const ui_creation_methods* creation = _ui_krn_get_creation_methods(popup);
                creation != nullptr && creation->init_instance != nullptr) {
                creation->init_instance(button, popup, kPopupName);
            }
        }
    }
    return 0;
}

int GetNursery(DBHandle button, DBHandle child, void** nursery) {
    if (!Realized(button)) {
        CreateParts(button);
        // A child can ask for its place before the button was resized. If the size is already
        // known, the new views get it at once.
        if (Int(button, k_Width) > 0 && Int(button, k_Height) > 0) {
            Resize(button, Int(button, k_X), Int(button, k_Y), Int(button, k_Width), Int(button, k_Height));
        }
    }
    // The popup bar gets the popup window's view; the other children live in the main view.
    if (child != DB_NULL_HANDLE && child == PopupBar(button)) {
        MakePopupView(button);
        *nursery = PopupView(button);
    } else {
        *nursery = ButtonView(button);
    }
    return *nursery != nullptr ? 0 : -1;
}

int ChildChanged(DBHandle button, DBHandle) {
    const int before = Int(button, kSensitive);
    // The parent is told only when the combined value really changed, so a change in the bar that
    // the button's own setting hides does not travel up.
    if (RecomputeSensitive(button) != before) {
        _ui_krn_child_changed(button);
        Repaint(button);
    }
    return 0;
}

int ChildResized(DBHandle button, DBHandle child) {
    // The popup bar's size matters for its window alone, and Popup handles that; the button keeps
    // its size.
    if (child != DB_NULL_HANDLE && child == PopupBar(button)) {
        return 0;
    }
    // The items may have changed along with the size, and the bar needs a shown item before it is
    // measured.
    EnsureItemVisible(button);
    ui_krn_size size{};
    ui_krn_size minimum{};
    GetSize(button, &size, &minimum);
    _ui_krn_set_size(button, size.width, size.height);
    _ui_krn_set_min_size(button, minimum.width, minimum.height);
    return _ui_krn_child_update(button);
}

int Unrealize(DBHandle button) {
    // The order goes from the inside out: the popup closes while its views still work, the
    // children leave the views they sit in, and then the views are destroyed.
    Popup(button, 0, false);
    for (const DBHandle child : Children(button)) {
        _ui_krn_unrealize(child);
    }
    DestroyPopupView(button);
    DestroyParts(button);
    return 0;
}

int Destroy(DBHandle button, intptr_t word) {
    // Closing is left out for a button without views. The two calls after it return at once when
    // Unrealize has already run.
    if (Realized(button)) {
        Popup(button, 0, false);
    }
    DestroyPopupView(button);
    DestroyParts(button);
    toolbar::DropCursors(button);
    // The base class comes last, as the steps above still read the button's attributes.
    return super.destroy != nullptr ? super.destroy(button, word) : 0;
}

// Colours are read from the attributes at each paint, so there is nothing kept that would have to
// be renewed.
int RefreshColors(DBHandle, int) {
    return 0;
}

int DrawBackground(DBHandle button, DBHandle child, const ui_krn_rect* area, void* target,
                   const ui_krn_point* offset, void* paint) {
    const int x = offset != nullptr ? offset->x : 0;
    const int y = offset != nullptr ? offset->y : 0;
    // The base class draws when there is no paint context, or when PaintFill declined because the
    // background is transparent.
    if (paint != nullptr && PaintFill(button, static_cast<uiGC*>(paint), x, y, Int(button, k_Width), Int(button, k_Height))) {
        return 0;
    }
    return super.draw_background != nullptr
               ? super.draw_background(button, child, area, target, offset, paint)
               : 0;
}

int DrawForeground(DBHandle button, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    // Draws the button into a given target instead of its views, so it works from attributes alone
    // and without a fade.
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    const int x = area.x;
    const int y = area.y;
    uiRect arrow{};
    uiRect main{};
    Layout(button, Int(button, k_Width), Int(button, k_Height), &arrow, &main);
    if (arrow.width > 0) {
        // Positions are the area's origin plus the part's own: with the area at 200, 50 and the
        // arrow at 87, it is drawn at 287, 50. In a menu the arrow width is 0 and this is skipped.
        DrawArrow(button, gc, uiRect{x + arrow.x, y + arrow.y, arrow.width, arrow.height}, ArrowState(button));
    }
    if (const DBHandle bar = ChildBar(button); bar != DB_NULL_HANDLE) {
        ui_krn_rect at{x + Int(bar, k_X), y + Int(bar, k_Y), Int(bar, k_Width), Int(bar, k_Height)};
        _ui_krn_draw_foreground(bar, &at, gc);
    }
    return 0;
}

} // namespace
} // namespace flyout

int _ui_flyout_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    using namespace flyout;
    static const char* const kName = "_ui_flyout_get_methods";
    if (_ui_krn_add_class_table(class_key, kAttrNames, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    // Copied before the entries below are replaced; taken afterwards, DoOperation, Destroy and
    // DrawBackground would call themselves without end.
    super = *methods;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->validate = Validate;
    methods->do_operation = DoOperation;
    methods->get_size = GetSize;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->refresh_colors = RefreshColors;
    methods->get_nursery = GetNursery;
    methods->child_changed = ChildChanged;
    methods->child_resized = ChildResized;
    methods->unrealize = Unrealize;
    methods->draw_background = DrawBackground;
    methods->draw_foreground = DrawForeground;
    return 0;
}
