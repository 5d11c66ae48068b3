// The RadioGroup's sizes and views: cell sizes from the items' composite labels, the preferred size
// and item rectangles (radio_group_layout.h), one container view with a view per shown item, each
// drawn as a label over its style part in its state; the pointer, the keys, the focus step, and the
// mnemonics and accelerators.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/radio_group.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/native/paint.h"
#include "ui/native/routing.h"
#include "ui/native/text/composite_label.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>

namespace radio_group {

using namespace uiattr;

namespace {

// The numbers are handed as they are to the _ui_style_* calls, so the values must stay. The radio
// look has one part for set and one for unset, while the toggle and tool parts show the selection
// through their state.
enum Part { kToggleButtonPart = 2, kToolButtonPart = 3, kRadioUnsetPart = 7, kRadioSetPart = 8, kMenuButtonPart = 30 };
enum State {
    kNormal = 0,
    kHot = 1,
    kPressed = 2,
    kFocused = 3,
    kDisabled = 4,
    kChecked = 5,
    kHotChecked = 6,
    kHover = 7,
    kCheckedDisabled = 8,
};

// A background with this value is not painted: PaintContainer and DrawForeground skip their fill,
// and the container view is made non-opaque for it.
constexpr int32_t kNoColour = 255;
// Used for the text of an unselectable item when its style part answers a negative colour.
constexpr int32_t kGreyText = 23;

// The look an item is drawn in.
struct Look {
    bool selected = false;
    bool mixed = false;
    bool highlighted = false;
    bool selectable = true;
    // Zero or UI_LABEL_FOCUS. FillLabel hands StateOf a copy, which StateOf may clear so that no
    // focus rectangle is drawn.
    uint32_t focus = 0;
    // The kHovered and kPressedBit bits of the item's view. An item looks pressed when both are
    // set, so sliding off with the button held takes the pressed look away.
    uint32_t pointer = 0;
};

const char16_t* Label(DBHandle group, int item) {
    const char16_t* label = LabelOf(group, item);
    return label != nullptr ? label : u"";
}

// The per-item lists may be shorter than the item count, so an index outside the list reads as an
// empty entry and the caller falls back to its default.
std::string StringEntry(DBHandle group, int attribute, int item) {
    const std::vector<std::string> list = Strings(group, attribute);
    return item >= 0 && item < int(list.size()) ? list[size_t(item)] : std::string();
}

// As StringEntry, but the caller names the value that stands for a missing entry: -1 for colours
// and styles, 0 for accelerator codes.
int IntEntry(DBHandle group, int attribute, int item, int absent) {
    const std::vector<int32_t> list = Ints(group, attribute);
    return item >= 0 && item < int(list.size()) ? list[size_t(item)] : absent;
}

// Looks for the image in three places: the item's entry in the per-item list, the group-wide
// image, then a built-in name. An empty per-item entry counts as missing, so one item can keep the
// group's image while its neighbours have their own.
const char* CheckImage(DBHandle group, int item, bool checked) {
    thread_local std::string kept;
    kept = StringEntry(group, checked ? kSelectedImages : kUnselectedImages, item);
    if (kept.empty()) {
        const auto* all = static_cast<const char*>(_ui_attr_retrieve_ptr(group, checked ? kSelected_image : kUnselected_image));
        kept = all != nullptr ? all : "";
    }
    if (!kept.empty()) {
        return kept.c_str();
    }
    // The menu images need both conditions; a group in a menu that is not in a popup gets the
    // ordinary ones.
    if (InMenu(group) && _ui_krn_in_popup(group) == 1) {
        return checked ? "UI Menu RadioGroup sel image" : "UI Menu RadioGroup unsel image";
    }
    return checked ? "UI RadioGroup sel image" : "UI RadioGroup unsel image";
}

// In a popup, a style with no transition kind between its normal and focused states shows focus
// with the hot state instead.
int FocusedLook(DBHandle group, int style, int part) {
    if (_ui_krn_in_popup(group) == 1 && _ui_style_transition_kind(style, part, kNormal, part, kFocused) <= 0) {
        return kHot;
    }
    return kFocused;
}

// Picks the style state for a look, with separate rules for menus, button styles and the check
// style. The earlier tests win: unselectable beats pressed, pressed beats hot, and hot beats
// focused. The focus value is in and out, because some looks replace the focus rectangle and clear
// it for FillLabel.
int StateOf(DBHandle group, int style, int part, const Look& look, bool checked, uint32_t* focus) {
    // When focus follows the pointer, hovering counts as hot just for the item that also has the
    // focus.
    const bool hot = look.pointer != 0 && (*focus != 0 || Int(group, k_FocusFollowsPointer) == 0);
    if (InMenu(group)) {
        const bool focused = *focus != 0;
        *focus = 0;
        // An item without the highlight is drawn plainly. So is a highlighted one outside a popup
        // that lacks the focus while focus follows the pointer.
        if (!look.highlighted ||
            (!focused && _ui_krn_in_popup(group) != 1 && Int(group, k_FocusFollowsPointer) != 0)) {
            if (!look.selectable) {
                return kDisabled;
            }
            return focused ? kHot : kNormal;
        }
        // For the menu part kHotChecked means highlighted but unselectable; checked is not read in
        // this branch.
        return look.selectable ? kHot : kHotChecked;
    }
    if (Int(group, kButtonStyle) != kCheckStyle) {
        int state;
        if (!look.selectable) {
            // The button parts have no separate part for a selected item, so checked must be
            // folded into the state here. Pressed is the exception and looks the same for both.
            state = checked ? kCheckedDisabled : kDisabled;
        } else if (look.pointer == (kHovered | kPressedBit)) {
            state = kPressed;
        } else if (look.highlighted || hot) {
            state = checked ? kHotChecked : kHot;
        } else if (*focus == 0) {
            state = checked ? kChecked : kNormal;
        } else {
            state = checked ? kHotChecked : FocusedLook(group, style, part);
        }
        // The tool part is drawn without a focus rectangle, whatever state was chosen.
        if (part == kToolButtonPart) {
            *focus = 0;
        }
        return state;
    }
    if (!look.selectable) {
        return kDisabled;
    }
    if (look.pointer == (kHovered | kPressedBit)) {
        return kPressed;
    }
    if (look.highlighted || hot) {
        return kHot;
    }
    // The check style does not look at checked at this point, since FillLabel has already chosen
    // the set or unset part for it.
    return *focus == 0 ? kNormal : FocusedLook(group, style, part);
}

// Fills the label of the item for the look; answers the label flags.
uint32_t FillLabel(DBHandle group, int item, uiCompositeLabel* label, Look look) {
    *label = uiCompositeLabel{};
    label->text = Label(group, item);
    const auto font = DBHandle(uint32_t(Int(group, k_Font)));
    // Either no handle or the null handle means that no font was set, and the font class decides.
    label->font = font != 0 && font != DB_NULL_HANDLE ? font : _ui_krn_font_by_index(Int(group, kFontClass));
    label->position = Int(group, kButtonAlignment);
    label->text_align = Int(group, kAlignment);
    label->format.token_start = char16_t(Int(group, k_TokenStart));
    label->format.token_end = char16_t(Int(group, k_TokenEnd));
    const int own = IntEntry(group, kItemForegroundColors, item, -1);
    // An item's own colour wins over the group's. The -1 of an unselectable item is a placeholder
    // that is replaced below, once the style state is known.
    label->text_colour = look.selectable ? (own != -1 ? own : Int(group, kForegroundColor)) : -1;
    label->gap_x = -4;
    label->gap_y = -4;
    uint32_t flags = UI_LABEL_FILL;
    const bool menu = InMenu(group);
    if (menu) {
        flags |= UI_LABEL_MENU | UI_LABEL_IMAGE_RIGHT_CELL;
        label->shortcut = uint32_t(IntEntry(group, kItemAcceleratorCodes, item, 0));
        menu_pane::LabelColumns(group, label, Int(group, kWrap) != 0);
        // The highlight is a setting of the whole group, so in a menu it is narrowed to the item
        // the menu selection points at. The look is passed by value, which keeps this change from
        // the caller.
        look.highlighted = look.highlighted && Int(group, k_MenuSelection) == item;
    }
    // A mixed group shows no item as set, even if one is selected.
    const bool checked = look.selected && !look.mixed;
    const int button_style = Int(group, kButtonStyle);
    thread_local std::string image;
    // Inside a menu the image place holds the check image whatever the button style is; the item's
    // own image is for buttons outside menus.
    if (button_style != kCheckStyle && !menu) {
        image = StringEntry(group, kItemImage, item);
        label->image = image.empty() ? nullptr : image.c_str();
        label->image_fg = IntEntry(group, k_ItemImageFG, item, -1);
        label->image_bg = IntEntry(group, k_ItemImageBG, item, -1);
    } else {
        label->image = CheckImage(group, item, checked);
        label->image_fg = -1;
        label->image_bg = -1;
    }
    // An entry of -1, or none, leaves the item with the group's style.
    const int style_entry = IntEntry(group, k_ItemStyleIDs, item, -1);
    const int style = style_entry != -1 ? style_entry : Int(group, k_StyleID);
    // The order matters: a menu overrides the button style, and the set and unset parts are
    // reached just by the check style.
    const int part = menu                            ? kMenuButtonPart
                     : button_style == kFlatStyle    ? kToolButtonPart
                     : button_style != kCheckStyle   ? kToggleButtonPart
                     : checked                       ? kRadioSetPart
                                                     : kRadioUnsetPart;
    label->format.style = style;
    label->format.style_part = part;
    int32_t margins[4] = {0, 0, 0, 0};
    if (_ui_style_get_margins(style, part, margins) == 0) {
        // The tool style evens out its margins in pairs, left with top and right with bottom,
        // taking the smaller of each: 4, 2, 6, 3 becomes 2, 2, 3, 3.
        if (button_style == kToolStyle) {
            margins[0] = margins[1] = std::min(margins[0], margins[1]);
            margins[2] = margins[3] = std::min(margins[2], margins[3]);
        }
        label->margin_left = margins[0];
        label->margin_top = margins[1];
        label->margin_right = margins[2];
        label->margin_bottom = margins[3];
    }
    if (button_style == kCheckStyle && !menu) {
        int32_t size[2] = {0, 0};
        // The style's size for the radio part replaces the image's own size, one dimension at a
        // time; zero or less leaves that dimension alone.
        if (_ui_style_get_part_size(style, part, size) == 0) {
            if (size[0] > 0) {
                label->image_width = size[0];
            }
            if (size[1] > 0) {
                label->image_height = size[1];
            }
        }
    }
    uint32_t focus = look.focus;
    // Must come after the part is chosen and before the disabled colour is looked up, and it may
    // clear focus, which the focus flag below depends on.
    label->format.style_state = StateOf(group, style, part, look, checked, &focus);
    if (!look.selectable) {
        // The radio parts carry no text colour of their own: the disabled one of the part, else grey text.
        const int32_t grey = _ui_style_get_fg_color(style, part, label->format.style_state);
        label->text_colour = grey >= 0 ? grey : kGreyText;
    }
    if (Int(group, kTruncateLabel) == 0) {
        flags |= UI_LABEL_NO_TRUNCATE;
    }
    const std::vector<std::string> bold = Strings(group, k_BoldShadowNames);
    // The frame marks the item names listed in k_BoldShadowNames and, while the group is the
    // source of a drag, its items.
    if (_ui_dnd_get_source() == group ||
        std::find(bold.begin(), bold.end(), StringEntry(group, kNames, item)) != bold.end()) {
        flags |= UI_LABEL_FRAME;
    }
    if (const int rich = Int(group, kRichText); rich == 1 || rich == 2) {
        flags |= rich == 1 ? UI_LABEL_RTF : UI_LABEL_HTML;
    }
    const DBHandle dialog = _ui_krn_get_dialog_parent(group);
    const int32_t display = Int(dialog, k_DisplayFlags);
    // The rectangle needs focus left over by StateOf, keyboard input, one of the two 0xC bits of
    // the dialog's display flags, and a place outside a popup, where focus shows through the state
    // instead.
    if (focus != 0 && Int(group, kKeyboardInput) != 0 && (display & 0xC) != 0 && _ui_krn_in_popup(group) != 1) {
        flags |= UI_LABEL_FOCUS;
    }
    // The two low bits of the same flags control the mnemonic underline; either one is enough to
    // show it.
    if ((display & 0x3) == 0) {
        flags |= UI_LABEL_HIDE_MNEMONIC;
    }
    if (!look.selectable) {
        flags |= UI_LABEL_INSENSITIVE;
    }
    return flags;
}

// Sizes are measured with the default look, unselected and selectable, so a change of selection,
// focus or sensitivity does not change the measured cells through the look.
Look SizingLook() {
    return Look{};
}

Look CurrentLook(DBHandle group, int item, uint32_t focus, uint32_t pointer) {
    Look look;
    // The count guards against a group whose list of selected names does not hold exactly one
    // name; no item is then drawn as selected.
    look.selected = SelectedIndex(group) == item && _ui_attr_count(group, k_SelectedNames) == 1;
    look.mixed = Int(group, k_MixedValue) != 0;
    look.highlighted = Int(group, k_Highlight) != 0;
    look.selectable = Int(group, kSensitive) != 0 && Selectable(group, item);
    look.focus = focus;
    look.pointer = pointer;
    return look;
}

// Whether the item's part in its style has one of the looks (the part as the item is drawn now).
bool PartHasLook(DBHandle group, int item, std::initializer_list<int> states) {
    uiCompositeLabel label{};
    FillLabel(group, item, &label, CurrentLook(group, item, 0, 0));
    return std::any_of(states.begin(), states.end(), [&](int state) {
        return _ui_style_has_part(label.format.style, label.format.style_part, state) == 1;
    });
}

// Lets Enter and Leave skip the repaint when the style would draw the hovered item no differently.
bool HasHoverLook(DBHandle group, int item) {
    return PartHasLook(group, item, {kHot, kHotChecked, kHover});
}

// An item's state record in _StyleStates: the bits of the look it was last drawn in; -1 (or no entry)
// until then.
enum : int32_t { kRecSelected = 1, kRecMixed = 2, kRecHighlighted = 4, kRecSelectable = 8, kRecFocus = 16 };
// The pointer bits sit above the flags. A selected, selectable item with pointer value 1 is stored
// as 1 + 8 + 256 = 265.
constexpr int kRecPointerShift = 8;

// Packs a look into one number that is zero or more, so that -1 stays free for an item that has
// not been drawn. Equal records mean an unchanged look, which is how PaintItem decides whether to
// fade.
int32_t RecordOf(const Look& look) {
    return (look.selected ? kRecSelected : 0) | (look.mixed ? kRecMixed : 0) |
           (look.highlighted ? kRecHighlighted : 0) | (look.selectable ? kRecSelectable : 0) |
           (look.focus != 0 ? kRecFocus : 0) | int32_t((look.pointer & 3u) << kRecPointerShift);
}

// The reverse of RecordOf. The caller must sort out -1 first, as its bits would read as a look
// with everything set.
Look LookOf(int32_t record) {
    Look look;
    look.selected = (record & kRecSelected) != 0;
    look.mixed = (record & kRecMixed) != 0;
    look.highlighted = (record & kRecHighlighted) != 0;
    look.selectable = (record & kRecSelectable) != 0;
    look.focus = (record & kRecFocus) != 0 ? UI_LABEL_FOCUS : 0;
    look.pointer = uint32_t(record >> kRecPointerShift) & 3u;
    return look;
}

// Answers -1 for an item beyond the stored list, which happens when items were added since the
// last drawing.
int32_t StoredRecord(DBHandle group, int item) {
    int32_t* records = nullptr;
    const int count = _ui_attr_retrieve(group, k_StyleStates, &records);
    return records != nullptr && item >= 0 && item < count ? records[item] : -1;
}

// Writes the whole list again at the present item count, with -1 for items that have no record.
// With 2 old records and 5 items, storing item 3 leaves items 2 and 4 at -1. The item must not be
// negative.
void StoreRecord(DBHandle group, int item, int32_t record) {
    int32_t* old = nullptr;
    const int count = _ui_attr_retrieve(group, k_StyleStates, &old);
    std::vector<int32_t> records(size_t(std::max(ItemCount(group), item + 1)), -1);
    for (int i = 0; old != nullptr && i < std::min(count, int(records.size())); ++i) {
        records[size_t(i)] = old[i];
    }
    records[size_t(item)] = record;
    _ui_attr_modify(group, k_StyleStates, intptr_t(records.data()), int(records.size()));
}

std::vector<bool> VisibleFlags(DBHandle group) {
    std::vector<bool> visible(size_t(ItemCount(group)));
    for (int i = 0; i < ItemCount(group); ++i) {
        visible[size_t(i)] = Visible(group, i);
    }
    return visible;
}

// A negative gap means unset: the parent's value is tried if it has the attribute, and a negative
// one there ends as 0. Scaling comes last, so the attributes hold unscaled values.
int Gap(DBHandle group, int attribute) {
    int gap = Int(group, attribute);
    if (gap < 0) {
        const DBHandle parent = db_parent_key(group);
        gap = parent != DB_NULL_HANDLE && _ui_krn_has_attr(parent, attribute) == 1 ? Int(parent, attribute) : -1;
    }
    return gap < 0 ? 0 : _ui_scaled_pixels(gap);
}

// The views: 0 the container, then one per item (null for a hidden item).
struct Parts {
    // Takes the keyboard and focus events for the whole group; the item views handle the pointer.
    uiView* container = nullptr;
    std::vector<ItemView*> items;
};

// Null until Realize has run and again after Unrealize. The attribute holds a raw pointer to a
// Parts that those two functions create and delete.
Parts* PartsOf(DBHandle group) {
    return static_cast<Parts*>(_ui_attr_retrieve_ptr(group, k_ClassParts));
}

// Null for an index out of range, a hidden item or a group without views, so callers can pass -1
// for no item and hand the result on to Repaint or CaretTo.
ItemView* ViewOfItem(DBHandle group, int item) {
    Parts* parts = PartsOf(group);
    return parts != nullptr && item >= 0 && item < int(parts->items.size()) ? parts->items[size_t(item)] : nullptr;
}

void Repaint(uiView* view) {
    if (view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

// The item's view takes the caret (the whole view), so that what follows the caret finds the item.
void CaretTo(ItemView* view) {
    if (view != nullptr) {
        const uiRect empty{0, 0, 0, 0};
        _ui_view_set_caret_rect(view, &empty, nullptr);
    }
}

void RepaintAll(DBHandle group) {
    if (Parts* parts = PartsOf(group); parts != nullptr) {
        for (ItemView* view : parts->items) {
            Repaint(view);
        }
    }
}

// A style state whose text colour differs from the normal one leaves the colour to the context: the
// radio parts set none, so the context gets the label's.
void DrawLabel(uiGC* gc, const uiCompositeLabel& label, uint32_t flags) {
    if (label.text_colour >= 0) {
        _ui_gfx_set_foreground(gc, label.text_colour);
    }
    _ui_label_draw(gc, &label, flags);
}

// Two values mean that an item has no background of its own: -1 for no entry and kNoColour for an
// explicit none.
bool OwnBackground(int colour) {
    return colour != -1 && colour != kNoColour;
}

// One look of an item into its view's context: its own background colour, else what lies under the
// group, then the label.
void DrawItem(ItemView* view, uiGC* gc, const uiCompositeLabel& label, uint32_t flags) {
    const DBHandle group = view->component;
    if (const int background = IntEntry(group, kItemBackgroundColors, view->index, -1); OwnBackground(background)) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
    } else {
        const ui_krn_rect area{0, 0, view->width, view->height};
        // The group's origin as seen from the item's view: an item at 40, 0 passes -40, 0, so the
        // background lines up across neighbouring items.
        const ui_krn_point group_origin{-view->x, -view->y};
        SuperDrawBackground(group, &area, &group_origin, gc);
    }
    DrawLabel(gc, label, flags);
}

// The view layer paints every view through an offscreen buffer, so a look drawn at once does not
// flicker; a change of look the style times cross-fades from the look drawn last.
void PaintItem(uiView* base, uiGC* gc) {
    // While a fade is running the transition draws the frame itself, and drawing the item as well
    // would cover it.
    if (_ui_gfx_transition_draw(gc) == 1) {
        return;
    }
    auto* view = static_cast<ItemView*>(base);
    const DBHandle group = view->component;
    // The container holds the native focus for all items, so an item has the focus when the
    // container does and k_FocusItem names it.
    uint32_t focus = _ui_view_get_focus() == PartsOf(group)->container && Int(group, k_FocusItem) == view->index
                         ? UI_LABEL_FOCUS
                         : 0;
    uint32_t pointer = view->pointer;
    // With k_UserInput set the group does not react to the user, so neither focus nor pointer may
    // show.
    if (Int(group, k_UserInput) != 0) {
        focus = 0;
        pointer = 0;
    }
    const Look look = CurrentLook(group, view->index, focus, pointer);
    uiCompositeLabel label{};
    const uint32_t flags = FillLabel(group, view->index, &label, look);
    const uiRect area{0, 0, view->width, view->height};
    label.rect = area;
    const int32_t record = RecordOf(look);
    const int32_t before = StoredRecord(group, view->index);
    uiCompositeLabel old_label{};
    uint32_t old_flags = 0;
    int duration = 0;
    // Without a record, as on the first drawing, or with the same look there is nothing to fade
    // from, and the duration stays 0.
    if (before >= 0 && before != record) {
        // The record supplies just the state bits; the text, font and style of the old look are
        // read from the group as it is now.
        old_flags = FillLabel(group, view->index, &old_label, LookOf(before));
        old_label.rect = area;
        duration = _ui_style_transition_time(label.format.style, old_label.format.style_part,
                                             old_label.format.style_state, label.format.style_part,
                                             label.format.style_state);
    }
    _ui_gfx_cross_fade(gc, area, duration, [&](uiGC* into, bool now) {
        DrawItem(view, into, now ? label : old_label, now ? flags : old_flags);
    });
    // Stored after the old record has been used, so that the next change of look starts from the
    // one drawn here.
    StoreRecord(group, view->index, record);
    _ui_krn_child_overlap_notify(group, 0);
}

void PaintContainer(uiView* base, uiGC* gc) {
    const DBHandle group = base->component;
    // Tests the same value that decides the container's opacity in Realize and NativeUpdate; the
    // three must agree, or an opaque view would be left unpainted.
    if (const int background = Int(group, kBackgroundColor); background != kNoColour) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, base->width, base->height);
    }
}

// Whether the user may act on the group at the moment; Enter, Leave and MoveFocus ask this before
// they react.
bool Free(DBHandle group) {
    return Int(group, kSensitive) != 0 && Int(group, k_UserInput) == 0;
}

void SetPointer(ItemView* view, int x, int y) {
    _ui_view_translate_coords(view, nullptr, &x, &y);
    // The far edges are outside: in a view 20 wide, x may run from 0 to 19. The pressed bit is
    // left as it was, since a press outlives leaving the item.
    const bool inside = x >= 0 && y >= 0 && x < view->width && y < view->height;
    view->pointer = inside ? (view->pointer | kHovered) : (view->pointer & ~kHovered);
}

int Enter(uiView* base, uiEvent* event) {
    auto* view = static_cast<ItemView*>(base);
    const DBHandle group = view->component;
    SetPointer(view, event->x, event->y);
    // The event itself proves that the pointer is in, whatever the coordinates said.
    view->pointer |= kHovered;
    if (InMenu(group)) {
        if (Int(group, k_Highlight) == 0 && Int(group, k_MenuSelection) != view->index) {
            // The selection is stored before the highlight is switched on, because FillLabel and
            // the k_Highlight case of NativeUpdate read it to find the item.
            Set(group, k_MenuSelection, view->index);
            _ui_krn_class_modify(group, k_Highlight, intptr_t(1), 0);
        }
    } else if (Free(group)) {
        if (_ui_krn_action_is_set(group, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
            // Set before the callback so that the action can read which item was entered; Leave
            // sets it to -1 in the same way.
            Set(group, k_LastEnteredItemId, view->index);
            _ui_krn_callback(group, UI_TRIGGER_HIGHLIGHT_ACTION);
        }
        if (HasHoverLook(group, view->index)) {
            // Painted at once instead of being marked for later, so the hover look does not wait
            // for other drawing.
            _ui_view_paint_now(view, nullptr, 1);
        }
        // The help bubble must know the item before it hears of the event.
        HelpFollows(group, view->index);
        _ui_help_bubble_event(group, UI_HELP_ENTER);
    }
    return 0;
}

int Leave(uiView* base, uiEvent*) {
    auto* view = static_cast<ItemView*>(base);
    const DBHandle group = view->component;
    // The pressed bit stays: with the button held, coming back onto the item shows it pressed
    // again.
    view->pointer &= ~kHovered;
    if (!InMenu(group)) {
        _ui_help_bubble_event(group, UI_HELP_LEAVE);
    }
    if (!InMenu(group) && Free(group)) {
        if (_ui_krn_action_is_set(group, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
            Set(group, k_LastEnteredItemId, -1);
            _ui_krn_callback(group, UI_TRIGGER_HIGHLIGHT_ACTION);
        }
        if (HasHoverLook(group, view->index)) {
            Repaint(view);
        }
    } else if (InMenu(group) && Int(group, k_Highlight) != 0) {
        // The item is remembered as the menu selection while the highlight itself goes off.
        Set(group, k_MenuSelection, view->index);
        _ui_krn_class_modify(group, k_Highlight, intptr_t(0), 0);
    }
    return 0;
}

int Motion(uiView* base, uiEvent* event) {
    auto* view = static_cast<ItemView*>(base);
    // An answer of 0 means that a drag has begun. The check is made in group coordinates, the ones
    // Press used to arm it.
    if ((view->pointer & kPressedBit) != 0 &&
        _ui_dnd_check_start(view->component, view->x + event->x, view->y + event->y) == 0) {
        // The press became a drag of the item: it no longer shows pressed and a release selects nothing.
        view->pointer &= ~kPressedBit;
        Repaint(view);
        return 0;
    }
    const uint32_t before = view->pointer;
    SetPointer(view, event->x, event->y);
    // During a press a repaint is needed just when the pointer crosses the item's edge. The help
    // bubble follows the movement when nothing is pressed.
    if ((view->pointer & kPressedBit) != 0 && before != view->pointer) {
        Repaint(view);
    } else if ((view->pointer & kPressedBit) == 0) {
        _ui_help_bubble_event(view->component, UI_HELP_MOVE);
    }
    return 0;
}

int Press(uiView* base, uiEvent* event) {
    auto* view = static_cast<ItemView*>(base);
    const DBHandle group = view->component;
    if (Int(group, kSensitive) != 0 && Int(group, kKeyboardInput) != 0 && Selectable(group, view->index)) {
        // The old focus item is repainted before k_FocusItem changes, while it can still be looked
        // up.
        RepaintItem(group, Int(group, k_FocusItem));
        Set(group, k_FocusItem, view->index);
        // Follows the change of k_FocusItem, because FocusChange reads that to find the item to
        // paint and to give the caret.
        _ui_view_set_focus(PartsOf(group)->container);
        CaretTo(view);
    }
    // A drag may start from the item once the pointer leaves its rectangle (group coordinates).
    const uiRect item{view->x, view->y, view->width, view->height};
    _ui_dnd_arm(group, view->x + event->x, view->y + event->y, &item);
    // The grab brings later motion and the release to this view even when they happen outside it,
    // so the press can be ended properly. ReleaseGrab is its counterpart.
    _ui_view_set_grab(view, 1);
    SetPointer(view, event->x, event->y);
    // The press changes just the look. The item is selected on release, so the user can still
    // slide off and let go.
    view->pointer |= kPressedBit;
    Set(group, k_DragItemIndex, view->index);
    Repaint(view);
    HelpFollows(group, view->index);
    _ui_help_bubble_event(group, UI_HELP_INPUT);
    return 0;
}

// Ends a press by pointer or by key. It does not touch kHovered, so Release can still tell whether
// the pointer was inside.
void ReleaseGrab(ItemView* view) {
    _ui_view_set_grab(view, 0);
    view->pointer &= ~kPressedBit;
    Repaint(view);
}

int Release(uiView* base, uiEvent* event) {
    auto* view = static_cast<ItemView*>(base);
    if ((view->pointer & kPressedBit) == 0) {
        // A press that became a drag still holds the pointer.
        ReleaseGrab(view);
        return 0;
    }
    // The release position decides: the hovered bit is brought up to date first, and letting go
    // outside the item selects nothing.
    SetPointer(view, event->x, event->y);
    const bool inside = (view->pointer & kHovered) != 0;
    ReleaseGrab(view);
    if (inside) {
        const DBHandle group = view->component;
        const int previous = UserSelect(group, view->index);
        RepaintItem(group, previous);
        _ui_help_bubble_event(group, UI_HELP_INPUT);
    }
    return 0;
}

int RightPress(uiView* base, uiEvent*) {
    auto* view = static_cast<ItemView*>(base);
    // With the left button held, the item last entered is left as it was.
    if ((view->pointer & kPressedBit) == 0) {
        Set(view->component, k_LastEnteredItemId, view->index);
    }
    return 0;
}

uint32_t Kind(uint32_t key) {
    return ui_key_value(key);
}

// Space, and Return in a popup or a menu, unless the key (with modifiers) is one of the group's own
// accelerators: that goes on to the key dispatch.
bool IsPressKey(DBHandle group, uint32_t key) {
    // Code 32 is Space. Return presses an item just in a menu or a popup; elsewhere it is passed
    // on to the key dispatch.
    if (Kind(key) != 32 && !(Kind(key) == UI_KEY_ENTER && (InMenu(group) || _ui_krn_in_popup(group) == 1))) {
        return false;
    }
    DBHandle owner = DB_NULL_HANDLE;
    int several = 0;
    // A key without modifiers cannot be taken by the group's accelerators here, and one with
    // modifiers is refused just when the shortcut found belongs to this group.
    return ui_key_modifiers(key) == 0 || _ui_krn_find_shortcut(group, key, &owner, &several) != 1 ||
           owner != group;
}

// Moves the focus item by an arrow or Tab; outside a menu the new focus item is selected at once.
bool StepFocus(DBHandle group, bool forward) {
    const int before = Int(group, k_FocusItem);
    // FocusStep already stores the new focus item, so what remains is the selection, the
    // repainting and the caret. An unchanged answer means that there was nowhere to go.
    const int after = FocusStep(group, before, forward);
    if (after == before) {
        return false;
    }
    if (InMenu(group)) {
        // In a menu a step moves the focus alone; the selection waits for a press or a shortcut.
        RepaintItem(group, before);
    } else {
        const int previous = UserSelect(group, after);
        RepaintItem(group, previous);
        // The old focus item only shows a change when its focus rectangle goes away.
        if (previous != before && Int(group, kKeyboardInput) != 0 && _ui_comp_hides_focus_cues(group) == 0) {
            RepaintItem(group, before);
        }
    }
    RepaintItem(group, after);
    CaretTo(ViewOfItem(group, after));
    return true;
}

int KeyPress(uiView* base, uiEvent* event) {
    const DBHandle group = base->component;
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // The key is copied out and then cleared in the event, so a handler that sees the event later
    // finds the 0 tested above.
    event->key = 0;
    const uint32_t kind = Kind(key);
    const bool alt = (ui_key_modifiers(key) & 4) != 0;
    if (kind == 4 || kind == 5 || kind == 6 || kind == 7) {
        // Of the four step codes, 5 and 7 go forward and 4 and 6 go back.
        const bool forward = kind == 5 || kind == 7;
        // In a menu the step does not wrap, so a step that fails at the end of the items hands the
        // key on to move the focus out of the group.
        if (!StepFocus(group, forward) && !alt && InMenu(group)) {
            _ui_krn_move_focus(group, int(key));
        }
        return 0;
    }
    if (kind == UI_KEY_TAB && InMenu(group)) {
        const bool forward = (ui_key_modifiers(key) & 1) == 0;
        // When Tab cannot step any further it falls through to the key dispatch, as IsPressKey
        // refuses it.
        if (StepFocus(group, forward)) {
            return 0;
        }
    }
    if (IsPressKey(group, key)) {
        ItemView* view = ViewOfItem(group, Int(group, k_FocusItem));
        // A key that is still down must not start a second press, so pressing_key has to be 0
        // before a new one is taken.
        if (event->count == 0 && view != nullptr && view->pressing_key == 0) {
            view->pressing_key = key;
            _ui_view_set_grab(view, 1);
            // A press by key sets both bits, as if the pointer were on the item, because the
            // pressed look needs the two together. KeyRelease takes them away again and does the
            // selecting.
            view->pointer |= kPressedBit | kHovered;
            _ui_view_paint_now(view, nullptr, 1);
            _ui_help_bubble_event(group, UI_HELP_INPUT);
        }
        return 0;
    }
    _ui_dispatch_key(group, key);
    return 0;
}

int KeyRelease(uiView* base, uiEvent* event) {
    const DBHandle group = base->component;
    if (!IsPressKey(group, event->key)) {
        return 0;
    }
    ItemView* view = ViewOfItem(group, Int(group, k_FocusItem));
    // Just the key values are compared, so a modifier let go in between does not leave the item
    // pressed.
    if (view != nullptr && view->pressing_key != 0 && Kind(event->key) == Kind(view->pressing_key)) {
        event->key = 0;
        view->pressing_key = 0;
        view->pointer &= ~kHovered;
        ReleaseGrab(view);
        const int previous = UserSelect(group, view->index);
        // ReleaseGrab has already marked this item for repainting, so just a different, formerly
        // selected item is left.
        if (previous != view->index) {
            RepaintItem(group, previous);
        }
    }
    _ui_help_bubble_event(group, UI_HELP_INPUT);
    return 0;
}

int FocusChange(uiView* base, uiEvent* event) {
    const DBHandle group = base->component;
    const int item = Int(group, k_FocusItem);
    const bool arriving = event->type == UI_EVENT_FOCUS_IN;
    if (arriving) {
        _ui_focus_in(group);
    } else {
        _ui_focus_out(group);
    }
    // When focus leaves, the function goes on, so that a focus look drawn earlier is taken away.
    if (arriving && Int(group, kKeyboardInput) == 0) {
        return 0;
    }
    // Only where the focus shows: focus cues on, a popup, or a focused look of the item's part.
    const bool selected = SelectedIndex(group) == item;
    if (_ui_comp_hides_focus_cues(group) == 0 || _ui_krn_in_popup(group) == 1 ||
        PartHasLook(group, item, {selected ? kHotChecked : kFocused})) {
        if (ItemView* view = ViewOfItem(group, item); view != nullptr) {
            // Painted at once, so that the old and the new owner of the focus do not both show it
            // for a while.
            _ui_view_paint_now(view, nullptr, 1);
        }
    }
    if (arriving) {
        CaretTo(ViewOfItem(group, item));
    }
    return 0;
}

// Brings the item views in line with the item count and the visible names. It can be called again
// after a change: views that still fit are kept. New ones get their rectangles from Resize, not
// here.
void SyncItemViews(DBHandle group) {
    Parts* parts = PartsOf(group);
    if (parts == nullptr) {
        return;
    }
    const int count = ItemCount(group);
    // Surplus views are destroyed before the list shrinks, as shrinking would lose the pointers to
    // them.
    for (int i = int(parts->items.size()) - 1; i >= count; --i) {
        uiView* doomed = parts->items[size_t(i)];
        _ui_view_destroy(&doomed);
    }
    // A view belongs to a position, not a name. After a reordering the same views stand for other
    // items, so the caller has to repaint them.
    parts->items.resize(size_t(count), nullptr);
    uiViewClass item_class;
    item_class.draw = PaintItem;
    // The handler table begins at UI_EVENT_ENTER, so an event's slot is its distance from that.
    auto handler = [&](uint32_t type, uiViewHandler fn) { item_class.handlers[type - UI_EVENT_ENTER] = fn; };
    handler(UI_EVENT_ENTER, Enter);
    handler(UI_EVENT_LEAVE, Leave);
    handler(UI_EVENT_MOTION, Motion);
    handler(UI_EVENT_BUTTON1_MOTION, Motion);
    handler(UI_EVENT_BUTTON1_PRESS, Press);
    handler(UI_EVENT_BUTTON1_RELEASE, Release);
    handler(UI_EVENT_BUTTON3_PRESS, RightPress);
    for (int i = 0; i < count; ++i) {
        ItemView*& view = parts->items[size_t(i)];
        if (!Visible(group, i)) {
            if (view != nullptr) {
                uiView* doomed = view;
                _ui_view_destroy(&doomed);
                // A null entry is what marks a hidden item for Resize, ViewOfItem and the next
                // sync.
                view = nullptr;
            }
            continue;
        }
        if (view == nullptr) {
            view = static_cast<ItemView*>(_ui_view_create(sizeof(ItemView), &item_class));
            if (view == nullptr) {
                // The slot stays null after a failure, which the other functions accept, and the
                // next sync tries again.
                continue;
            }
            view->index = i;
            view->pointer = 0;
            view->pressing_key = 0;
            // The handlers and PaintItem find the group through this field, so it is set before
            // the view joins the container.
            view->component = group;
            // DrawItem may let the group's background show through, so the view must not claim to
            // cover its area.
            _ui_view_set_opaque(view, 0);
            _ui_view_reparent(parts->container, view, 0, nullptr);
        }
    }
}

int Realize(DBHandle group) {
    void* nursery = nullptr;
    // Without a parent view to hold the container the group cannot have views, and Resize gives up
    // quietly for now.
    if (_ui_krn_get_nursery(db_parent_key(group), group, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass container_class;
    container_class.draw = PaintContainer;
    auto handler = [&](uint32_t type, uiViewHandler fn) { container_class.handlers[type - UI_EVENT_ENTER] = fn; };
    handler(UI_EVENT_FOCUS_IN, FocusChange);
    handler(UI_EVENT_FOCUS_OUT, FocusChange);
    handler(UI_EVENT_KEY_PRESS, KeyPress);
    handler(UI_EVENT_KEY_RELEASE, KeyRelease);
    uiView* container = _ui_view_create(sizeof(uiView), &container_class);
    if (container == nullptr) {
        return -1;
    }
    container->component = group;
    _ui_view_set_opaque(container, Int(group, kBackgroundColor) != kNoColour ? 1 : 0);
    _ui_view_reparent(static_cast<uiView*>(nursery), container, 0, nullptr);
    auto* parts = new Parts{container, {}};
    // From here on PartsOf finds the new views, which SyncItemViews and NativeUpdate depend on. If
    // storing fails, both the list and the container are released at once, since nothing else
    // refers to them.
    if (_ui_attr_modify(group, k_ClassParts, intptr_t(parts), 0) != 0) {
        delete parts;
        _ui_view_destroy(&container);
        return -1;
    }
    _ui_view_set_mouse_transparent(container, Int(group, kMouseInput) == 0);
    SyncItemViews(group);
    // The cursor depends on the sensitivity as well, and NativeUpdate holds that rule.
    NativeUpdate(group, kCursor);
    return 0;
}

} // namespace

Lines LinesOf(DBHandle group) {
    Lines lines;
    lines.in_menu = InMenu(group);
    // A menu makes the group vertical whatever its orientation says. This must be settled first,
    // as it decides whether kRows or kColumns is read next.
    lines.vertical = lines.in_menu || Int(group, kOrientation) == 1;
    lines.per_line = Int(group, lines.vertical ? kRows : kColumns);
    lines.button_style = Int(group, kButtonStyle) != kCheckStyle;
    lines.gap_left = Gap(group, kLeftOffset);
    lines.gap_right = Gap(group, kRightOffset);
    // Items stretch along an axis when both opposite sides are attached; one side alone does not
    // do it.
    lines.stretch_horizontal = Int(group, kAttachLeft) != 0 && Int(group, kAttachRight) != 0;
    lines.stretch_vertical = Int(group, kAttachTop) != 0 && Int(group, kAttachBottom) != 0;
    return lines;
}

// Measures the visible items and stores one width and one height per item, 0 for hidden ones.
// ItemRects, GetSize and Resize work from these lists, so they must be computed again when
// something that affects a label's size changes. Answers false when there are no items.
bool ComputeCells(DBHandle group) {
    const int count = ItemCount(group);
    if (count == 0) {
        _ui_attr_modify(group, k_ItemWidth, 0, 0);
        _ui_attr_modify(group, k_ItemHeight, 0, 0);
        return false;
    }
    std::vector<int32_t> widths(size_t(count), 0);
    std::vector<int32_t> heights(size_t(count), 0);
    int max_w = 0;
    int max_h = 0;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        if (!Visible(group, i)) {
            continue;
        }
        ++shown;
        uiCompositeLabel label{};
        const uint32_t flags = FillLabel(group, i, &label, SizingLook());
        _ui_label_set(&label, flags);
        widths[size_t(i)] = label.width;
        heights[size_t(i)] = label.height;
        max_w = std::max(max_w, label.width);
        max_h = std::max(max_h, label.height);
    }
    // Known just after the first pass, because the answer depends on how many items are shown.
    const bool uniform = uniform_cells(LinesOf(group), shown);
    for (int i = 0; i < count; ++i) {
        if (Visible(group, i)) {
            // Widths of 40, 60 and 50 stay as they are in a single row of check items; for buttons
            // or in a grid each becomes 60.
            widths[size_t(i)] = uniform ? max_w : widths[size_t(i)];
            // Heights are made equal even where widths may differ, so one row has one height.
            heights[size_t(i)] = max_h;
        }
    }
    _ui_attr_modify(group, k_ItemWidth, intptr_t(widths.data()), count);
    _ui_attr_modify(group, k_ItemHeight, intptr_t(heights.data()), count);
    return true;
}

std::vector<Rect> ItemRects(DBHandle group, int width, int height) {
    const int count = ItemCount(group);
    // A list whose length differs from the item count is out of date or was not measured, and an
    // empty answer tells the caller so.
    if (count == 0 || _ui_attr_count(group, k_ItemWidth) != count || _ui_attr_count(group, k_ItemHeight) != count) {
        return {};
    }
    const std::vector<int32_t> widths = Ints(group, k_ItemWidth);
    const std::vector<int32_t> heights = Ints(group, k_ItemHeight);
    std::vector<Cell> cells(size_t(count), Cell{});
    for (int i = 0; i < count; ++i) {
        cells[size_t(i)] = {widths[size_t(i)], heights[size_t(i)]};
    }
    return item_rects(LinesOf(group), cells, VisibleFlags(group), width, height);
}

// Finds the visible item at a point in group coordinates. If nearest is set, a point above or to
// the left of the group gives the first visible item and one past the far edges the last;
// otherwise such a point gives -1.
int ItemAt(DBHandle group, int x, int y, bool nearest) {
    const int count = ItemCount(group);
    if (count == 0) {
        return nearest ? 0 : -1;
    }
    int first = -1;
    int last = -1;
    for (int i = 0; i < count; ++i) {
        if (Visible(group, i)) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    const std::vector<Rect> rects = ItemRects(group, Int(group, k_Width), Int(group, k_Height));
    if (rects.empty()) {
        return nearest ? std::max(first, 0) : -1;
    }
    if (x < 0 || y < 0) {
        return nearest ? std::max(first, 0) : -1;
    }
    if (x >= Int(group, k_Width) || y >= Int(group, k_Height)) {
        return nearest ? std::max(last, 0) : -1;
    }
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[size_t(i)];
        if (Visible(group, i) && x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) {
            return i;
        }
    }
    return nearest ? count - 1 : -1;
}

int GetSize(DBHandle group, ui_krn_size* size, ui_krn_size* minimum) {
    Set(group, k_SelectableItems, 0);
    std::vector<int32_t> selectable;
    for (const std::string& name : Strings(group, kSelectableNames)) {
        // Names are turned into positions in the order of kSelectableNames, and FocusStep walks
        // them in that order: selecting C and A from A, B, C stores 2, 0. A name without an item
        // is dropped.
        for (int i = 0; i < ItemCount(group); ++i) {
            if (Strings(group, kNames)[size_t(i)] == name) {
                selectable.push_back(i);
                // With duplicate names the first item counts.
                break;
            }
        }
    }
    // An empty list does not mean that nothing can be reached: FocusStep and MoveFocus read it as
    // no restriction.
    _ui_attr_modify(group, k_SelectableItems, intptr_t(selectable.data()), int(selectable.size()));
    ui_krn_size preferred{0, 0};
    if (ComputeCells(group)) {
        const std::vector<int32_t> widths = Ints(group, k_ItemWidth);
        const std::vector<int32_t> heights = Ints(group, k_ItemHeight);
        std::vector<Cell> cells(widths.size(), Cell{});
        for (size_t i = 0; i < widths.size(); ++i) {
            cells[i] = {widths[i], heights[i]};
        }
        const Cell cell = preferred_size(LinesOf(group), cells, VisibleFlags(group));
        preferred = {cell.width, cell.height};
    }
    *size = preferred;
    // The minimum may be left out by the caller. It equals the preferred size, since the cells are
    // not meant to shrink.
    if (minimum != nullptr) {
        *minimum = preferred;
    }
    return 0;
}

void SizeChanged(DBHandle group) {
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    GetSize(group, &size, &minimum);
    // With the size unchanged the parent has no new layout to do, and it is told just about a
    // minimum that differs.
    if (size.width == Int(group, k_Width) && size.height == Int(group, k_Height)) {
        if (minimum.width != Int(group, k_MinWidth) || minimum.height != Int(group, k_MinHeight)) {
            Set(group, k_MinWidth, minimum.width);
            Set(group, k_MinHeight, minimum.height);
            _ui_krn_child_min_resized(group);
        }
        return;
    }
    for (const int32_t attribute : {k_InitWidth, k_MinWidth}) {
        // The measured size becomes the initial, the minimum and, below, the current size
        // together, so the parent finds them consistent when it is told.
        Set(group, attribute, size.width);
    }
    for (const int32_t attribute : {k_InitHeight, k_MinHeight}) {
        Set(group, attribute, size.height);
    }
    Set(group, k_Width, size.width);
    Set(group, k_Height, size.height);
    // A parent that keeps the group's place still has its items laid out again at the new size.
    Set(group, k_Resized, 0);
    _ui_krn_child_changed(group);
    if (Int(group, k_Resized) == 0 && PartsOf(group) != nullptr) {
        // A width of -1 cannot equal the new size, so the resize that follows does not look like
        // one to the size the group already has.
        Set(group, k_Width, -1);
        _ui_krn_child_resize(group, &size);
    }
}

int Resize(DBHandle group, int x, int y, int width, int height) {
    if (PartsOf(group) == nullptr) {
        // Records from earlier views are dropped before new ones are made, so the first drawing
        // does not fade from an outdated look.
        _ui_attr_modify(group, k_StyleStates, 0, 0);
        if (Realize(group) != 0) {
            return 0;
        }
    }
    // A group placed without being measured has no cell sizes yet: they come first.
    if (ItemCount(group) > 0 && _ui_attr_count(group, k_ItemWidth) != ItemCount(group)) {
        ComputeCells(group);
    }
    const std::vector<Rect> rects = ItemRects(group, width, height);
    // Reported when there are items but still no rectangles; the container is placed all the same,
    // and the item views stay where they were.
    if (rects.empty() && ItemCount(group) > 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Component not managed: (%s)", "radio_resize", _ui_msg_component_path(group));
    }
    Set(group, k_Width, width);
    Set(group, k_Height, height);
    Parts* parts = PartsOf(group);
    const uiRect area{x, y, width, height};
    _ui_view_set_geometry(parts->container, &area, 1, 1);
    for (int i = int(parts->items.size()) - 1; i >= 0; --i) {
        ItemView* view = parts->items[size_t(i)];
        if (view == nullptr) {
            continue;
        }
        // A running fade was prepared for the old rectangle and is ended before the view changes
        // size.
        _ui_gfx_transition_stop(view, 0);
        if (i >= int(rects.size())) {
            continue;
        }
        const uiRect r{rects[size_t(i)].x, rects[size_t(i)].y, rects[size_t(i)].width, rects[size_t(i)].height};
        _ui_view_set_geometry(view, &r, 1, 1);
        // A view is shown once it has its rectangle, so it does not appear in a wrong place first.
        if (view->hidden != 0) {
            _ui_view_show(view, 0);
        }
    }
    // The group's own visibility decides about the container; the item views inside may be shown
    // regardless.
    if (Int(group, kVisible) != 0 && parts->container->hidden != 0) {
        _ui_view_show(parts->container, 0);
    }
    _ui_krn_child_overlap_notify(group, 0);
    return 0;
}

// Takes down what Realize built. It does nothing for a group without views, so calling it twice
// does no harm, and a later Resize builds the views again.
int Unrealize(DBHandle group) {
    Parts* parts = PartsOf(group);
    if (parts == nullptr) {
        return 0;
    }
    for (ItemView* view : parts->items) {
        uiView* doomed = view;
        _ui_gfx_transition_stop(doomed, 0);
        // A press may still be going on in this view, and the grab must not point to a destroyed
        // one.
        if (_ui_view_get_grab() == doomed) {
            _ui_view_set_grab(doomed, 0);
        }
        _ui_view_destroy(&doomed);
    }
    // The container goes after its children, and the list that names them is deleted last.
    _ui_view_destroy(&parts->container);
    delete parts;
    // Clearing the attribute makes PartsOf answer null; otherwise it would hand out the deleted
    // list.
    _ui_attr_modify(group, k_ClassParts, 0, 0);
    return 0;
}

// Carries a changed attribute over to the views. Before Realize there is nothing to update, and
// Realize reads the current values itself.
void NativeUpdate(DBHandle group, int attribute) {
    Parts* parts = PartsOf(group);
    if (parts == nullptr) {
        return;
    }
    switch (attribute) {
    case kVisible:
        _ui_view_show(parts->container, Int(group, kVisible) == 0);
        break;
    case kNames:
    case kVisibleNames:
        // The views must match the new items before they are repainted.
        SyncItemViews(group);
        RepaintAll(group);
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(parts->container, Int(group, kMouseInput) == 0);
        break;
    case kCursor:
    case kSensitive:
        // An insensitive group drops its own cursor, so a change of either attribute sets it again
        // from both.
        _ui_view_set_cursor(parts->container, Int(group, kSensitive) != 0
                                                  ? static_cast<const char*>(_ui_attr_retrieve_ptr(group, kCursor))
                                                  : nullptr);
        if (attribute == kSensitive) {
            RepaintAll(group);
        }
        break;
    case k_Highlight:
        if (Int(group, k_Highlight) != 0) {
            // The caret moves to the highlighted item, so that what follows the caret in a menu
            // goes along with the selection.
            CaretTo(ViewOfItem(group, Int(group, k_MenuSelection)));
        }
        RepaintAll(group);
        break;
    case kBackgroundColor:
        // Has to change together with the fill in PaintContainer, which paints nothing for
        // kNoColour.
        _ui_view_set_opaque(parts->container, Int(group, kBackgroundColor) != kNoColour ? 1 : 0);
        Repaint(parts->container);
        RepaintAll(group);
        break;
    default:
        RepaintAll(group);
        break;
    }
    // A window an ancestor keeps over the group is drawn again above the changed views.
    _ui_krn_child_overlap_notify(group, 0);
}

// Measures an image or a text with the font, style and margins of item 0. An image, if given,
// takes precedence and the text is ignored.
int MeasureLabel(DBHandle group, const char* image, const char16_t* text, ui_krn_size* out) {
    constexpr int kMeasurePlacement = 551;
    uiCompositeLabel label{};
    const uint32_t flags = FillLabel(group, 0, &label, SizingLook());
    label.position = kMeasurePlacement;
    if (image != nullptr) {
        label.image = image;
        label.text = nullptr;
    } else {
        label.text = text;
    }
    _ui_label_set(&label, flags);
    if (image != nullptr) {
        *out = {label.image_width, label.image_height};
        return 0;
    }
    int width = label.text_width;
    if ((flags & UI_LABEL_MENU) != 0) {
        // A menu label keeps a column for the check image, so the text's width includes that
        // column and the gap beside it.
        width += label.image_column + std::abs(label.gap_x);
    }
    *out = {width, label.height};
    return 0;
}

void RepaintItem(DBHandle group, int item) {
    Repaint(ViewOfItem(group, item));
}

int SetFocus(DBHandle group) {
    // A group without items does not take the focus, as no item could show it.
    if (Parts* parts = PartsOf(group); parts != nullptr && ItemCount(group) > 0) {
        _ui_view_set_focus(parts->container);
    }
    return 0;
}

// Draws the whole group into a context given by the caller, without using the views. The layout
// comes from ItemRects for the given area and the look from the stored records, which are read but
// not changed here.
int DrawForeground(DBHandle group, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    const int x = area.x;
    const int y = area.y;
    const int width = area.width;
    const int height = area.height;
    if (const int background = Int(group, kBackgroundColor); background != kNoColour) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
    }
    const std::vector<Rect> rects = ItemRects(group, width, height);
    for (int i = 0; i < int(rects.size()); ++i) {
        if (!Visible(group, i)) {
            continue;
        }
        const int32_t stored = StoredRecord(group, i);
        uiCompositeLabel label{};
        // An item that has a record is drawn as it last appeared; for the others the current look
        // is used, without focus or pointer.
        const uint32_t flags = FillLabel(group, i, &label, stored >= 0 ? LookOf(stored) : CurrentLook(group, i, 0, 0));
        // One context serves the whole group, so the area's origin is added: an item at 40, 0 in
        // an area at 10, 5 is drawn at 50, 5.
        label.rect = uiRect{x + rects[size_t(i)].x, y + rects[size_t(i)].y, rects[size_t(i)].width, rects[size_t(i)].height};
        if (const int background = IntEntry(group, kItemBackgroundColors, i, -1); OwnBackground(background)) {
            _ui_gfx_set_foreground(gc, background);
            _ui_gfx_fill_rect(gc, nullptr, label.rect.x, label.rect.y, label.rect.width, label.rect.height);
        }
        DrawLabel(gc, label, flags);
    }
    return 0;
}

namespace {

// A step by key counts as input for the help bubble and shows the dialog's focus cues.
void KeyboardStep(DBHandle group) {
    _ui_help_bubble_event(group, UI_HELP_INPUT);
    _ui_comp_show_focus_cues(group, 1);
}

} // namespace

// Finds the next visible candidate in the given direction, stores it as k_FocusItem and returns
// it, or returns from when the group takes no input. A from that is not a candidate, such as -1,
// starts at the first or the last candidate.
int FocusStep(DBHandle group, int from, bool forward) {
    if (Int(group, kSensitive) == 0 || Int(group, k_UserInput) != 0) {
        return from;
    }
    // Done before the search, so the focus cues appear even if the step leads nowhere.
    KeyboardStep(group);
    std::vector<int32_t> candidates = Ints(group, k_SelectableItems);
    if (candidates.empty()) {
        for (int i = 0; i < ItemCount(group); ++i) {
            candidates.push_back(i);
        }
    }
    const int n = int(candidates.size());
    if (n == 0) {
        return from;
    }
    const auto at = std::find(candidates.begin(), candidates.end(), from);
    int place = at != candidates.end() ? int(at - candidates.begin()) : -1;
    int result = from;
    for (int step = 0; step < n; ++step) {
        if (place < 0) {
            place = forward ? 0 : n - 1;
        } else {
            // Wraps round at both ends. With candidates 0, 2, 3 a forward step from 3 goes to
            // place 0 and so to item 0; adding n keeps the backward step from going negative.
            place = forward ? (place + 1) % n : (place - 1 + n) % n;
        }
        if (Visible(group, candidates[size_t(place)])) {
            result = candidates[size_t(place)];
            break;
        }
    }
    // A menu refuses the wrap by comparing item positions: going forward must raise the number and
    // going back must lower it. A from of -1 escapes the test, which lets MoveFocus enter the
    // group.
    if (InMenu(group) && from >= 0 && (forward ? result <= from : result >= from)) {
        return from;
    }
    Set(group, k_FocusItem, result);
    return result;
}

namespace {

// The letter after the first single ampersand of the label, upper-cased; 0 for none.
uint32_t MnemonicOf(const char16_t* label) {
    for (const char16_t* p = label; p != nullptr && *p != 0; ++p) {
        if (*p == u'&') {
            // A doubled ampersand stands for the character itself, and both are skipped. In "Save
            // && &Quit" the search passes the pair and answers Q.
            if (p[1] == u'&') {
                ++p;
                continue;
            }
            const char16_t c = p[1];
            // An ampersand at the end answers the closing 0, which is the value for no mnemonic.
            // Letters outside ASCII are returned unchanged.
            return c < 0x80 ? uint32_t(std::toupper(c)) : c;
        }
    }
    return 0;
}

bool ShowsMnemonics(DBHandle group) {
    uiCompositeLabel label{};
    label.position = Int(group, kButtonAlignment);
    // Any text will do here: the question is whether the button alignment shows the text, since a
    // label drawn without it has no underlined letter.
    label.text = u"x";
    int image = 0;
    int text = 0;
    int shortcut = 0;
    _ui_label_position_flags(&label, InMenu(group) ? UI_LABEL_MENU : 0, &image, &text, &shortcut);
    return text != 0;
}

// The search of steps 3 to 5 of a shortcut: the next selectable item after the selected one whose
// key matches, cycling over the list.
int NextMatch(DBHandle group, int count, const std::function<bool(int)>& matches) {
    if (count <= 0) {
        return -1;
    }
    // A mixed group has no current item, so the search begins at the top and leaves nothing out.
    const int current = Int(group, k_MixedValue) != 0 ? -1 : SelectedIndex(group);
    const bool regardless = Int(group, kSelectCBRegardless) != 0;
    // Repeating a shared key moves on through its items. If 0, 2 and 4 of 5 items match and 2 is
    // selected, the search starts at 3 and finds 4; pressed again, it starts at 0.
    const int start = current >= 0 && matches(current) ? (current + 1) % count : 0;
    for (int step = 0; step < count; ++step) {
        const int i = (start + step) % count;
        // The selected item is passed over unless kSelectCBRegardless asks for it to be chosen
        // again.
        if (i == current && !regardless) {
            continue;
        }
        if (matches(i) && Selectable(group, i)) {
            return i;
        }
    }
    return -1;
}

int ChooseByShortcut(DBHandle group, int item) {
    // No match is not an error, so the key is simply left without effect.
    if (item < 0) {
        return 0;
    }
    RecordMenuChoice(group, item);
    UserSelect(group, item);
    // Repaints the item views, which covers both the old and the new selection.
    NativeUpdate(group, k_SelectedNames);
    return 0;
}

} // namespace

// Adds or removes the keys of the visible items. Nothing remembers what was added: removal works
// out the keys from the labels, codes and visibility as they are now, so it has to be called with
// false before these change and with true afterwards.
void RegisterShortcuts(DBHandle group, bool on) {
    const bool mnemonics = ShowsMnemonics(group);
    const std::vector<int32_t> accelerators = Ints(group, kItemAcceleratorCodes);
    for (int i = 0; i < ItemCount(group); ++i) {
        if (!Visible(group, i)) {
            continue;
        }
        if (const uint32_t letter = mnemonics ? MnemonicOf(LabelOf(group, i)) : 0; letter != 0) {
            if (on) {
                _ui_krn_add_mnemonic(group, letter);
            } else {
                _ui_krn_remove_mnemonic(group, letter);
            }
        }
        // A code of 0 means that the item has no accelerator, and the list may be shorter than the
        // items.
        if (i < int(accelerators.size()) && accelerators[size_t(i)] != 0) {
            if (on) {
                _ui_krn_add_accelerator(group, uint32_t(accelerators[size_t(i)]));
            } else {
                _ui_krn_remove_accelerator(group, uint32_t(accelerators[size_t(i)]));
            }
        }
    }
}

int Mnemonic(DBHandle group, int key) {
    const uint32_t character = uint32_t(key) & 0xFFFF;
    // Without a character the request is for the group itself, which then takes the focus, except
    // in a menu.
    if (character == 0) {
        if (!InMenu(group)) {
            _ui_krn_set_focus(group);
        }
        return 0;
    }
    if (Int(group, kSensitive) == 0 || Int(group, kVisible) == 0 || Int(group, k_UserInput) != 0) {
        return 0;
    }
    // Upper-cased by the same rule as in MnemonicOf, so that the two can be compared directly.
    const uint32_t wanted = character < 0x80 ? uint32_t(std::toupper(int(character))) : character;
    const int count = _ui_attr_count(group, kLabels);
    return ChooseByShortcut(group, NextMatch(group, count, [&](int i) { return MnemonicOf(LabelOf(group, i)) == wanted; }));
}

int Accelerator(DBHandle group, int key) {
    if (Int(group, kSensitive) == 0 || Int(group, kVisible) == 0 || Int(group, k_UserInput) != 0) {
        return 0;
    }
    const std::vector<int32_t> codes = Ints(group, kItemAcceleratorCodes);
    return ChooseByShortcut(group, NextMatch(group, int(codes.size()), [&](int i) {
                                // The upper 16 bits alone are compared; a difference in the lower
                                // half does not stop a match.
                                return (uint32_t(codes[size_t(i)]) >> 16) == (uint32_t(key) >> 16);
                            }));
}

// Brings the focus into the group, or answers -1 if it cannot take input or has no views. In a
// menu the key that led here chooses the item to start on.
int MoveFocus(DBHandle group, DBHandle, int key) {
    if (_ui_comp_can_get_input(group) != 1 || PartsOf(group) == nullptr) {
        return -1;
    }
    if (InMenu(group) && Free(group)) {
        const uint32_t kind = Kind(uint32_t(key));
        // Coming in backwards starts on the last visible item that may be selected, so the focus
        // goes on in the direction it was moving.
        if (kind == 4 || kind == 6) {
            KeyboardStep(group);
            std::vector<int32_t> candidates = Ints(group, k_SelectableItems);
            int last = -1;
            for (int i = 0; i < ItemCount(group); ++i) {
                if (Visible(group, i) && (candidates.empty() || std::find(candidates.begin(), candidates.end(), i) !=
                                                                    candidates.end())) {
                    last = i;
                }
            }
            if (last >= 0) {
                Set(group, k_FocusItem, last);
            }
        } else if (kind == 5 || kind == 7 || kind == UI_KEY_TAB) {
            // Starting from -1 enters at the first candidate, or at the last when the modifier bit
            // 1 is set, the same bit KeyPress reads as backwards.
            FocusStep(group, -1, (ui_key_modifiers(uint32_t(key)) & 1) == 0);
        }
    }
    // Comes last, because FocusChange paints the item that k_FocusItem names when the focus
    // arrives.
    _ui_view_set_focus(PartsOf(group)->container);
    return 0;
}

} // namespace radio_group
