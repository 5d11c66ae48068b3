// The CascadeButton's look and native parts: its one view and the handlers that feed the posting
// steps, the style parts of its main and arrow parts, their states, the preferred size with the arrow
// strip, and drawing.
#include "ui/menus/detail/cascade_button.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/push_button.h"
#include "ui/native/base/dnd.h"
#include "ui/native/events.h"
#include "ui/native/paint.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <vector>

namespace cascade_button {
namespace {

// Part numbers handed to the _ui_style_ calls for the main part. The bare numbers in ArrowPartFor
// belong to the same numbering, so the two sets must stay distinct.
enum : int {
    kToggleButtonPart = 2,
    kToolButtonPart = 3,
    kSplitButtonPart = 9,
    kSplitDownButtonPart = 13,
    kSplitDefaultButtonPart = 16,
    kSplitDownDefaultButtonPart = 20,
    kSplitToolButtonPart = 23,
    kSplitDownToolButtonPart = 27,
    kMenuButtonPart = 30,
};
// AverageOfShadows looks the first two up by index to get their colours, while DrawBoldFrame hands
// the third straight to the drawing context as its foreground.
enum : int { kLightShadowColour = 17, kDarkShadowColour = 18, kVeryDarkShadowColour = 19 };
// State numbers for both parts. RedrawDecision receives them as plain integers and exchanges 1 and
// 7 for the arrow, so kHot and kHover can't be renumbered here alone.
enum : int {
    kNormal = 0,
    kHot = 1,
    kPressed = 2,
    kFocused = 3,
    kDisabled = 4,
    kChecked = 5,
    kHotChecked = 6,
    kHover = 7,
    kCheckedDisabled = 8,
    kActivated = 9,
    kCheckedActivated = 10,
};

using push_button::View;

bool Vertical(int32_t alignment) {
    return alignment == kTop || alignment == kBottom;
}

int StyleOf(DBHandle button) {
    return Int(button, uiattr::k_StyleID);
}

// An attribute that is null or holds an empty name comes back as nullptr, so callers need only one
// test to know whether an image is set.
const char* Image(DBHandle button, int attribute) {
    const char* image = static_cast<const char*>(_ui_attr_retrieve_ptr(button, attribute));
    return image != nullptr && image[0] != 0 ? image : nullptr;
}

// The arrow image of the highlight: the button's own, else the built-in one.
const char* ArrowImage(DBHandle button, bool highlight, bool menu) {
    if (const char* own = Image(button, highlight ? uiattr::kSelected_image : uiattr::kUnselected_image)) {
        return own;
    }
    if (menu) {
        return highlight ? "UI Menu Cascade sel image" : "UI Menu Cascade unsel image";
    }
    return highlight ? "UI Cascade sel image" : "UI Cascade unsel image";
}

bool HasMenu(DBHandle button) {
    return Menu(button) != DB_NULL_HANDLE;
}

// Outside menus a plain button whose label shows an image of its own draws the arrow apart.
bool SeparateArrow(DBHandle button) {
    // In a menu row the arrow is either the label's own image or the work of DrawMenuArrow, so the
    // strip used outside menus never applies there.
    if (InMenu(button)) {
        return false;
    }
    // A button that activates needs a second area to open its menu, so the arrow stands apart
    // whenever there is a menu, whatever the label shows.
    if (Int(button, uiattr::kAllowActivate) != 0) {
        return HasMenu(button);
    }
    // Cascade images of the button's own replace the arrow and are shown as the label's image,
    // which leaves nothing to draw apart.
    if (Image(button, uiattr::kSelected_image) != nullptr || Image(button, uiattr::kUnselected_image) != nullptr) {
        return false;
    }
    const char16_t* text = push_button::Text(button, uiattr::kLabel);
    // With neither a bitmap nor text the built-in arrow becomes the label itself. A plain button
    // labelled Sort, with no cascade images, gets a separate arrow.
    return Image(button, uiattr::kBitmap) != nullptr || (text != nullptr && text[0] != 0);
}

bool VerticalArrow(DBHandle button) {
    if (InMenu(button)) {
        return false;
    }
    // An explicit middle direction decides. Other directions leave the choice to the orientation,
    // where any nonzero value means a vertical arrow.
    const int32_t direction = Int(button, uiattr::kCascadeDirection);
    if (direction == kTopMiddle || direction == kBottomMiddle) {
        return true;
    }
    if (direction == kMiddleLeft || direction == kMiddleRight) {
        return false;
    }
    return Int(button, uiattr::kOrientation) != 0;
}

// A look without the split parts draws them as the plain button's part.
int Drawn(DBHandle button, int part) {
    // Only the Normal state is asked for: a part drawn at all counts as present, and a missing
    // single state is dealt with later by DrawnState.
    if (_ui_style_has_part(StyleOf(button), part, kNormal) == 1) {
        return part;
    }
    return Int(button, uiattr::kButtonStyle) == kFlatStyle ? kToolButtonPart : kToggleButtonPart;
}

// The flat style reads the margins of its tool parts.
int MarginPart(DBHandle button, int part) {
    // Only the flat style is remapped: 2 becomes 3, 9 and 16 become 23, 13 and 20 become 27. Arrow
    // parts and parts already of the tool family pass through unchanged.
    if (Int(button, uiattr::kButtonStyle) != kFlatStyle) {
        return part;
    }
    switch (part) {
    case kToggleButtonPart:
        return kToolButtonPart;
    case kSplitButtonPart:
    case kSplitDefaultButtonPart:
        return kSplitToolButtonPart;
    case kSplitDownButtonPart:
    case kSplitDownDefaultButtonPart:
        return kSplitDownToolButtonPart;
    default:
        return part;
    }
}

// The margins of a part as drawn, squared for the tool style.
void Margins(DBHandle button, int part, uiCompositeLabel* label) {
    // The remapping comes before the fallback. For a flat button part 9 first becomes 23, and if
    // the style does not draw 23 the margins of part 3 are read.
    part = Drawn(button, MarginPart(button, part));
    int32_t m[4] = {0, 0, 0, 0};
    // When the style has no answer the label keeps the margins it came with. Callers therefore
    // start from zero, which FillLabel sets, or clear them first as DrawLook does for the arrow.
    if (_ui_style_get_margins(StyleOf(button), part, m) == 0) {
        if (Int(button, uiattr::kButtonStyle) == kToolStyle) {
            // Left and top take the smaller of the two, and so do right and bottom. Margins of 6,
            // 3, 6, 4 become 3, 3, 4, 4.
            m[0] = m[1] = std::min(m[0], m[1]);
            m[2] = m[3] = std::min(m[2], m[3]);
        }
        label->margin_left = m[0];
        label->margin_top = m[1];
        label->margin_right = m[2];
        label->margin_bottom = m[3];
    }
}

// The state record of a draw: the inputs of both parts' states.
struct Look {
    bool pressed = false;
    bool highlight = false;
    bool activating = false;
    bool posted = false;
    bool set = false;
    bool menu_sensitive = false;
    bool sensitive = false;
    int display = 0;
    // Nonzero while the view has the focus. Paint passes 2 and ForegroundLook 0, and the state
    // functions only compare it with zero.
    uint32_t focus = 0;
    // Any nonzero value counts as hovering. Bit 0 matters for a pressed button, where it tells
    // whether the pointer is still over it.
    uint32_t pointer = 0;
    bool bold = false;
};

// Gathers the attributes once, so that the main part, the arrow and the stored record of one
// drawing all describe the same moment. Focus and pointer come from the caller because they belong
// to the view.
Look LookOf(DBHandle button, uint32_t focus, uint32_t pointer) {
    Look look;
    look.pressed = Int(button, k_CascadeButtonPressed) != 0;
    look.highlight = Int(button, uiattr::k_Highlight) != 0;
    // A press wins over activation, so a record taken here never has both flags set.
    look.activating = Int(button, k_CascadeActivating) != 0 && !look.pressed;
    look.posted = Int(button, uiattr::kAllowMouseWheel) != 0;
    look.set = Int(button, uiattr::kSet) != 0;
    look.menu_sensitive = MenuSensitivity(button) != 0;
    look.sensitive = Int(button, uiattr::kSensitive) != 0;
    look.display = Int(button, uiattr::k_DisplayFlags);
    look.bold = Int(button, uiattr::k_BoldShadow) != 0 || _ui_dnd_get_source() == button;
    look.focus = focus;
    // During a press the view's own pointer bits are ignored. A nonzero k_ValueChanged, which
    // Motion keeps, gives 3 and so the pressed look; otherwise the value is 2, whose clear bit 0
    // selects the focus look.
    look.pointer = look.pressed ? (Int(button, uiattr::k_ValueChanged) != 0 ? 3 : 2) : pointer;
    // A button that can't receive input shows neither focus nor hover. The press, highlight and
    // sensitivity flags stay as read.
    if (Int(button, uiattr::k_UserInput) != 0 || _ui_comp_can_get_input(button) != 1) {
        look.focus = 0;
        look.pointer = 0;
    }
    return look;
}

int FocusState(DBHandle button, int part) {
    // In a popup a style without a transition from Normal to Focused for this part would leave the
    // focus unseen, so the Hot state stands in for it.
    if (_ui_krn_in_popup(button) == 1 && _ui_style_transition_kind(StyleOf(button), part, kNormal, part, kFocused) <= 0) {
        return kHot;
    }
    return kFocused;
}

int ActivatingState(DBHandle button, int part, bool set) {
    const int wanted = set ? kCheckedActivated : kActivated;
    // The activated states are used only if the style has a transition to them from Normal.
    // Otherwise the nearest older states, Checked or Pressed, are returned.
    if (_ui_style_transition_kind(StyleOf(button), part, kNormal, part, wanted) > 0) {
        return wanted;
    }
    return set ? kChecked : kPressed;
}

bool SplitFamily(int part) {
    return part == kSplitButtonPart || part == kSplitDefaultButtonPart || part == kSplitToolButtonPart;
}

int MainState(DBHandle button, int part, const Look& look) {
    // The main part has an action of its own only if the button activates and is a menu row or a
    // split button. In the other cases it stands for the menu, so its sensitivity follows the
    // menu's and its own press and activation flags are ignored.
    const bool activates = Int(button, uiattr::kAllowActivate) != 0 && (InMenu(button) || Split(button));
    const bool sensitive = activates ? look.sensitive : look.menu_sensitive;
    const bool pressed = activates && look.pressed;
    const bool activating = activates && look.activating;
    const bool follows = Int(button, uiattr::k_FocusFollowsPointer) != 0;
    if (InMenu(button)) {
        // The highlight is tested before sensitivity, so an insensitive row still shows where the
        // highlight is, as HotChecked. Where focus follows the pointer and the row is not in a
        // popup, the highlight counts only together with the focus.
        if (look.highlight && (look.focus != 0 || _ui_krn_in_popup(button) == 1 || !follows)) {
            return sensitive ? kHot : kHotChecked;
        }
        if (!sensitive) {
            return kDisabled;
        }
        if (look.focus != 0) {
            return kHot;
        }
        return activating ? ActivatingState(button, part, false) : kNormal;
    }
    // Outside menus the first matching test wins, so the order ranks the looks: insensitive, open
    // menu, press, hover, highlight, activation, focus, then set or normal.
    if (!sensitive) {
        return look.set ? kCheckedDisabled : kDisabled;
    }
    const bool hovered = look.pointer != 0;
    // A button that only opens a menu stays pressed as a whole while the menu is open. A split
    // button goes on to the later test for posted, which lights its main part while ArrowState
    // presses the arrow.
    if (look.posted && !activates) {
        return kPressed;
    }
    if (pressed) {
        // A press dragged off the button keeps its record but loses bit 0, and the part falls back
        // to the focus look until the pointer returns.
        return (look.pointer & 1) != 0 ? kPressed : FocusState(button, part);
    }
    if (hovered && (look.focus != 0 || !follows)) {
        // The part under the pointer and its neighbour are lit differently. With display 7 the
        // main part gets Hover and the arrow Hot; with other values it is the reverse, as
        // ArrowState mirrors this choice.
        return look.set ? kHotChecked : (look.display == 7 ? kHover : kHot);
    }
    if (look.posted) {
        return look.set ? kHotChecked : kHover;
    }
    if (look.highlight) {
        return part == kToolButtonPart ? kHot : (SplitFamily(part) ? kHover : kPressed);
    }
    if (activating) {
        return ActivatingState(button, part, look.set);
    }
    if (look.focus != 0) {
        return look.set ? kHotChecked : FocusState(button, part);
    }
    return look.set ? kChecked : kNormal;
}

// Works like MainState with the menu's sensitivity in place of the button's. The activation and
// focus fallbacks are asked of the main part, so both parts choose alike even when the style
// treats the arrow part differently.
int ArrowState(DBHandle button, int main_part, int main_state, const Look& look) {
    const bool follows = Int(button, uiattr::k_FocusFollowsPointer) != 0;
    if (!look.menu_sensitive) {
        return look.set ? kCheckedDisabled : kDisabled;
    }
    // During a press the arrow copies the main part's state, which makes the button go down in one
    // piece.
    if (look.pressed) {
        return main_state;
    }
    // This is where a split button shows its open menu: the arrow is pressed, or checked when the
    // button is set, while the main part is only lit.
    if (look.posted) {
        return look.set ? kChecked : kPressed;
    }
    if (look.pointer != 0 && (look.focus != 0 || !follows)) {
        return look.set ? kHotChecked : (look.display == 7 ? kHot : kHover);
    }
    if (look.activating) {
        return ActivatingState(button, main_part, look.set);
    }
    if (look.focus != 0) {
        return look.set ? kHotChecked : FocusState(button, main_part);
    }
    if (look.highlight) {
        return main_part == kToolButtonPart ? kHot : (SplitFamily(main_part) ? kHover : kPressed);
    }
    return look.set ? kChecked : kNormal;
}

// The label of the main part: image, texts and flags, without part and state.
uint32_t FillLabel(DBHandle button, uiCompositeLabel* label, bool measuring, bool highlight) {
    // The plain button fills texts and flags first, then part and margins are reset. Callers must
    // set the part and call Margins after this function, because values set earlier are lost.
    uint32_t flags = push_button::FillLabel(button, label, 0, 1, 0, 0, 0);
    label->format.style_part = -1;
    label->margin_left = label->margin_top = label->margin_right = label->margin_bottom = 0;
    const char* bitmap = Image(button, uiattr::kBitmap);
    const bool activates = Int(button, uiattr::kAllowActivate) != 0;
    int32_t position = Int(button, uiattr::kButtonAlignment);
    if (InMenu(button)) {
        if (measuring) {
            // A menu row is always measured with the unselected arrow image, so its size does not
            // change when the highlight moves over it.
            label->image = ArrowImage(button, false, true);
            if (const char* own = Image(button, uiattr::kUnselected_image)) {
                label->image = own;
            }
        } else if (activates && Int(button, uiattr::kAllowCheck) != 0) {
            // A check item spends the label's image on its mark, chosen by kSet. Its own images
            // serve the mark here, which is why DrawMenuArrow takes the built-in arrow for such
            // items.
            const bool set = Int(button, uiattr::kSet) != 0;
            label->image = Image(button, set ? uiattr::kSelected_image : uiattr::kUnselected_image);
            if (label->image == nullptr) {
                label->image = set ? "UI Menu CheckButton sel image" : "UI Menu CheckButton unsel image";
            }
        } else if (activates || bitmap != nullptr) {
            label->image = bitmap;
        } else {
            // The arrow stands at the row's right end, past the text and the accelerator column.
            label->image = ArrowImage(button, highlight, true);
            position = 551;
            flags |= UI_LABEL_IMAGE_RIGHT_CELL;
        }
    } else if (activates) {
        label->image = bitmap;
        // Since the image is now the bitmap and not the arrow, position 651 is replaced by 551.
        // Other positions are kept.
        position = position == 651 ? 551 : position;
    } else {
        label->image = ArrowImage(button, highlight, false);
        // Once the arrow has a strip of its own the label shows the bitmap, which may be null.
        // Leaving the arrow image in place would draw the arrow twice.
        if (SeparateArrow(button)) {
            label->image = bitmap;
            position = position == 651 ? 551 : position;
        }
    }
    label->position = position;
    return flags;
}

// The arrow part of a split or plain button outside menus.
int ArrowPartFor(DBHandle button) {
    // Returns the part the button asks for, whether or not the style draws it. Callers that draw
    // or time it pass it through Drawn, while callers that need its direction use it as it is.
    const bool flat = Int(button, uiattr::kButtonStyle) == kFlatStyle;
    const int32_t alignment = Int(button, uiattr::kLabelAlignment);
    const bool vertical = VerticalArrow(button);
    // A button that only opens a menu has no action to be the default of, so only style, alignment
    // and arrow direction choose its part.
    if (Int(button, uiattr::kAllowActivate) == 0) {
        if (Vertical(alignment)) {
            return flat ? 29 : 15;
        }
        return vertical ? (flat ? 26 : 12) : (flat ? 25 : 11);
    }
    // The default look outranks the flat one. A flat button with kTop gives 29, but 22 once it is
    // the default button; with neither look it gives 15.
    const bool standard = push_button::IsDefaultButton(button);
    auto pick = [&](int with_default, int with_flat, int other) {
        return standard ? with_default : (flat ? with_flat : other);
    };
    switch (alignment) {
    case kRight:
        return pick(17, 24, 10);
    case kTop:
        return pick(22, 29, 15);
    case kBottom:
        return pick(21, 28, 14);
    default:
        return vertical ? pick(19, 26, 12) : pick(18, 25, 11);
    }
}

// The strip of the arrow part within a w x h button.
uiRect ArrowStrip(DBHandle button, int width, int height) {
    // GetSize stores -1 when it measured no arrow, and the clamp turns that into an empty strip.
    // With size 13 an 80 x 24 button has its strip at x 67, 13 wide and 24 high; for kTop or
    // kBottom it lies at y 11, 80 wide and 13 high.
    const int32_t size = std::max<int32_t>(0, Int(button, k_CascadeArrowSize));
    if (Vertical(Int(button, uiattr::kLabelAlignment))) {
        return uiRect{0, height - size, width, size};
    }
    return uiRect{width - size, 0, size, height};
}

int DrawnMainPart(DBHandle button) {
    // Menu rows keep their part even if the style lacks it. The button parts used as fallback
    // outside menus would give a row the look of a push button.
    return InMenu(button) ? MainPart(button) : Drawn(button, MainPart(button));
}

// The main part's state for a look; a state the look does not draw for the part falls back to Normal.
int DrawnState(DBHandle button, int part, const Look& look) {
    const int state = MainState(button, part, look);
    return _ui_style_has_part(StyleOf(button), part, state) == 1 ? state : kNormal;
}

// The arrow of a split item in a menu in the item's state: lit like the row while its menu can open,
// else as disabled.
int MenuArrowState(int main_state, bool menu_sensitive) {
    if (main_state == kHot || main_state == kHotChecked) {
        return menu_sensitive ? kHot : kHotChecked;
    }
    return menu_sensitive ? main_state : kDisabled;
}

int32_t AverageOfShadows() {
    int32_t dark = 0;
    int32_t light = 0;
    _ui_get_color_by_index(kDarkShadowColour, &dark);
    _ui_get_color_by_index(kLightShadowColour, &light);
    // Each 8-bit channel is averaged by itself, so no carry runs into its neighbour. Channels of
    // 128 and 192 give 160. A colour that can't be looked up counts as 0.
    const auto channel = [&](int shift) { return (((dark >> shift) & 0xFF) + ((light >> shift) & 0xFF)) / 2; };
    return ui_color_rgb(channel(0), channel(8), channel(16));
}

// The arrow of an item in a menu stands at the row's right end; a split item's is parted from the main
// part by a line, and the main part, which activates, ends 4 pixels before the arrow.
void DrawMenuArrow(DBHandle button, uiGC* gc, int width, int height, const uiCompositeLabel& main,
                   uint32_t flags, int main_state, const Look& look, bool split) {
    const int part = split ? int(kSplitButtonPart) : main.format.style_part;
    // The arrow starts as a copy of the drawn row, so font, margins and colours agree. Text and
    // shortcut are removed to leave the image alone, and shown_text is cleared because the freemem
    // below must not release a string that main still points to.
    uiCompositeLabel arrow = main;
    arrow.text = nullptr;
    arrow.shown_text = nullptr;
    arrow.shortcut = 0;
    const bool check = Int(button, uiattr::kAllowCheck) != 0;
    arrow.image = check ? (look.highlight ? "UI Menu Cascade sel image" : "UI Menu Cascade unsel image")
                        : ArrowImage(button, look.highlight, true);
    arrow.position = 551;
    arrow.format.style_part = part;
    arrow.format.style_state = MenuArrowState(main_state, look.menu_sensitive);
    // The style's colour is used only if it differs from the one for Normal. Otherwise the
    // button's own foreground applies, so a colour set on the button is kept in the ordinary
    // state.
    const int32_t normal = _ui_style_get_fg_color(StyleOf(button), part, kNormal);
    const int32_t shown = _ui_style_get_fg_color(StyleOf(button), part, arrow.format.style_state);
    arrow.text_colour = shown != normal ? shown : Int(button, uiattr::kForegroundColor);
    arrow.rect = uiRect{0, 0, width, height};
    // The row has been painted already. Without removing the fill flag this second drawing would
    // cover its text and image.
    const uint32_t arrow_flags = (flags | UI_LABEL_IMAGE_RIGHT_CELL) & ~(UI_LABEL_FILL | UI_LABEL_FOCUS);
    // The layout has to run before image_x can be read, since the dividing line and the stored end
    // of the main part are measured from the arrow's left edge.
    _ui_label_layout(&arrow, arrow_flags);
    const int start = arrow.rect.x + arrow.image_x;
    _ui_label_draw(gc, &arrow, arrow_flags);
    if (arrow.shown_text != nullptr) {
        freemem(arrow.shown_text);
    }
    if (!split) {
        return;
    }
    _ui_gfx_set_foreground(gc, AverageOfShadows());
    const int top = main.margin_top + 1;
    // The line starts one pixel inside the top margin and ends one inside the bottom one. With a
    // height of 22 and margins of 3 it starts at 4 and is 14 long. On very low rows the length is
    // held at 0.
    _ui_gfx_fill_rect(gc, nullptr, start - 4, top, 1, std::max(0, height - main.margin_bottom - 1 - top));
    // For a split menu row this attribute holds the x where the main part ends, not a strip's
    // size: an arrow at 180 stores 176. Code that reads it as a size must therefore rule out menus
    // first, as DrawLook and FadeTime do.
    Set(button, k_CascadeArrowSize, start - 4);
}

// The bold look: a band of 2 scaled pixels along the button's edges, all of it when no inside is left.
void DrawBoldFrame(uiGC* gc, int width, int height) {
    const int band = _ui_scaled_pixels(2);
    _ui_gfx_set_foreground(gc, kVeryDarkShadowColour);
    const int inner_width = width - 2 * band;
    const int inner_height = height - 2 * band;
    // A band of 2 on a button 4 pixels wide or less leaves no inside, and the side rectangles
    // would get a zero or negative extent.
    if (inner_width <= 0 || inner_height <= 0) {
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, width, height);
        return;
    }
    // Top and bottom run the full width, and the sides fill only the height between them, so no
    // corner is painted twice. For 50 x 20 and a band of 2 the sides are 16 high and start at y 2.
    const uiRect sides[] = {{0, 0, width, band},
                            {0, height - band, width, band},
                            {0, band, band, inner_height},
                            {width - band, band, band, inner_height}};
    _ui_gfx_fill_rects(gc, nullptr, sides, 4);
}

// Draws one complete look from the record alone as far as states go, so Paint can draw an earlier
// look as well as the present one. Background, main label, arrow and bold frame follow in that
// order because each may cover what was painted before.
void DrawLook(DBHandle button, uiGC* gc, int width, int height, const Look& look) {
    const uint32_t focus = look.focus;
    uiCompositeLabel label{};
    uint32_t flags = FillLabel(button, &label, false, look.highlight) & ~uint32_t(UI_LABEL_FRAME);
    const int part = DrawnMainPart(button);
    label.format.style_part = part;
    Margins(button, part, &label);
    const int state = DrawnState(button, part, look);
    label.format.style_state = state;
    // A one-bit arrow or check image in a menu row takes the row's own colours, not white.
    if (InMenu(button) && label.image != nullptr && label.image_bg == -1) {
        const int32_t row = _ui_style_get_bg_color(StyleOf(button), part, state);
        label.image_bg = row != -1 ? row : Int(button, uiattr::kBackgroundColor);
    }
    flags |= UI_LABEL_FILL;
    flags &= ~UI_LABEL_FOCUS;
    // The focus mark is asked for only outside menus and popups, on a button that is not flat, and
    // if the dialog parent's k_DisplayFlags has one of the bits in 0xC.
    if (!InMenu(button) && focus != 0 && Int(button, uiattr::kButtonStyle) != kFlatStyle &&
        _ui_krn_in_popup(button) != 1 &&
        (Int(_ui_krn_get_dialog_parent(button), uiattr::k_DisplayFlags) & 0xC) != 0) {
        flags |= UI_LABEL_FOCUS;
    }
    uiRect main{0, 0, width, height};
    // The strip exists only after GetSize has stored a positive size. Before that, or with a
    // stored 0 or -1, the main part covers the whole button.
    const bool split_outside = !InMenu(button) && Int(button, k_CascadeArrowSize) > 0 && SeparateArrow(button);
    // The copy is taken while the label still has its text. For kRight and kBottom the text is
    // then removed from the main label and drawn by this copy in the strip.
    uiCompositeLabel arrow = label;
    const int32_t alignment = Int(button, uiattr::kLabelAlignment);
    const int arrow_part = split_outside ? Drawn(button, ArrowPartFor(button)) : -1;
    // The arrow of a button that only opens a menu has no state of its own and follows the main
    // part. With an activating button it is worked out separately.
    const int arrow_state = !split_outside                                  ? -1
                            : Int(button, uiattr::kAllowActivate) != 0 ? ArrowState(button, part, state, look)
                                                                          : state;
    if (const int32_t background = Int(button, uiattr::kBackgroundColor); background != 255) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, width, height);
    }
    // What lies behind shows through parts the look leaves unfilled.
    const int style = StyleOf(button);
    if (_ui_style_part_flag(style, part, state) != 1 ||
        (arrow_part >= 0 && _ui_style_part_flag(style, arrow_part, arrow_state) != 1)) {
        DrawSuperBackground(button, gc, width, height);
    }
    if (split_outside) {
        const uiRect strip = ArrowStrip(button, width, height);
        // The main part gives up what the strip takes, so the two never overlap: an 80 wide button
        // with a strip of 13 keeps 67 for the main part.
        if (Vertical(alignment)) {
            main.height -= strip.height;
        } else {
            main.width -= strip.width;
        }
        if (alignment == kRight || alignment == kBottom) {
            label.text = nullptr;
        }
    }
    label.rect = main;
    _ui_label_draw(gc, &label, flags);
    if (InMenu(button)) {
        // The arrow stands apart unless it is the label's own image.
        const bool split = Int(button, uiattr::kAllowActivate) != 0 && HasMenu(button);
        // A split row, or a plain row whose image is a bitmap, still lacks its arrow at this
        // point. In a plain row without a bitmap FillLabel has made the arrow the label's image.
        if (split || (Int(button, uiattr::kAllowActivate) == 0 && Image(button, uiattr::kBitmap) != nullptr)) {
            DrawMenuArrow(button, gc, width, height, label, flags, state, look, split);
        }
    }
    if (split_outside) {
        // The glyph's direction is read from the part asked for. After Drawn the arrow may have
        // become plain part 2 or 3, which no longer tells vertical from horizontal.
        const int logical_arrow = ArrowPartFor(button);
        arrow.format.style_part = arrow_part;
        arrow.format.style_state = arrow_state;
        arrow.rect = ArrowStrip(button, width, height);
        // The copy still carries the main part's margins, and Margins leaves them alone if the
        // style has none for the arrow, so they are cleared first.
        arrow.margin_left = arrow.margin_top = arrow.margin_right = arrow.margin_bottom = 0;
        Margins(button, arrow_part, &arrow);
        // For these alignments the strip holds the text, so it is drawn as a label without image.
        // For the others it is an empty part with just the glyph on top.
        if (alignment == kRight || alignment == kBottom) {
            arrow.image = nullptr;
            _ui_label_draw(gc, &arrow, (flags | UI_LABEL_FILL) & ~UI_LABEL_FOCUS);
        } else {
            _ui_style_draw_part(gc, StyleOf(button), arrow_part, arrow.format.style_state, &arrow.rect, nullptr,
                                nullptr);
        }
        // These are the six parts ArrowPartFor gives for kTop or for a vertical arrow; all others
        // get the horizontal glyph.
        const bool vertical = logical_arrow == 12 || logical_arrow == 15 || logical_arrow == 26 ||
                              logical_arrow == 29 || logical_arrow == 19 || logical_arrow == 22;
        // A wide strip keeps the glyph in its last 13 pixels. A strip at x 40 and 60 wide puts it
        // at x 87, which leaves the rest to the text. A narrow strip is used whole.
        const uiRect glyph = Vertical(alignment) || alignment == kRight
                                 ? uiRect{arrow.rect.x + arrow.rect.width - 13, arrow.rect.y, 13, arrow.rect.height}
                                 : arrow.rect;
        _ui_style_draw_image(gc, StyleOf(button), arrow_part, arrow.format.style_state,
                             vertical ? "UI FlyOutButton vert unsel image" : "UI FlyOutButton horz unsel image", 0,
                             &glyph);
    }
    if (look.bold) {
        DrawBoldFrame(gc, width, height);
    }
}


// The length of the look kept in k_StyleStates. A new field of Look needs a place in Record and
// FromRecord too, or Paint will not notice when it changes.
constexpr int kRecordSize = 11;

void Record(DBHandle button, const Look& look, int32_t record[kRecordSize]) {
    // The order is the storage format: FromRecord reads by these positions. The first value comes
    // from a bool, so a drawn look never stores -1 there and -1 can mark a record not to be used.
    const int32_t values[kRecordSize] = {look.pressed,        look.highlight,      look.activating, look.posted,
                                         look.set,            look.menu_sensitive, look.sensitive,  look.display,
                                         int32_t(look.focus), int32_t(look.pointer), look.bold};
    std::copy(values, values + kRecordSize, record);
}

Look FromRecord(const std::vector<int32_t>& record) {
    Look look;
    // The first nine values are read without a check, so the caller must have looked at the size.
    // The last two are optional and default to nothing set.
    look.pressed = record[0] != 0;
    look.highlight = record[1] != 0;
    look.activating = record[2] != 0;
    look.posted = record[3] != 0;
    look.set = record[4] != 0;
    look.menu_sensitive = record[5] != 0;
    look.sensitive = record[6] != 0;
    look.display = record[7];
    look.focus = uint32_t(record[8]);
    look.pointer = record.size() > 9 ? uint32_t(record[9]) : 0;
    look.bold = record.size() > 10 && record[10] != 0;
    return look;
}

// Drawn into another context: the look drawn last without the focus, else the attributes' look, in
// which an activating button shows pressed under the pointer.
Look ForegroundLook(DBHandle button) {
    const std::vector<int32_t> stored = menu_pane::IntArray(button, uiattr::k_StyleStates);
    // At least ten values and a first one other than -1 mean that Paint has stored a look. Using
    // it makes the copy match what is on the screen.
    if (stored.size() > 9 && stored[0] != -1) {
        Look look = FromRecord(stored);
        look.focus = 0;
        return look;
    }
    Look look = LookOf(button, 0, 0);
    if (look.activating) {
        look.pressed = true;
        look.activating = false;
        // Bit 0 must go with the pressed flag, because MainState would otherwise take the press as
        // dragged off and return the focus look.
        look.pointer |= 1;
    }
    return look;
}

// The time the style gives the change from one look to the other: the main part's, else the arrow's.
int FadeTime(DBHandle button, const Look& before, const Look& look) {
    const int style = StyleOf(button);
    const int part = DrawnMainPart(button);
    const int from = DrawnState(button, part, before);
    const int to = DrawnState(button, part, look);
    int duration = _ui_style_transition_time(style, part, from, part, to);
    // The arrow is asked only if the main part gives no time, and only when it is drawn apart on
    // an activating button, the case where its state can change while the main part's does not.
    if (duration < 1 && !InMenu(button) && Int(button, k_CascadeArrowSize) > 0 && SeparateArrow(button) &&
        Int(button, uiattr::kAllowActivate) != 0) {
        const int arrow = Drawn(button, ArrowPartFor(button));
        // Each arrow state is worked out with the main state of the same look, since a pressed
        // arrow copies it. Mixing the two looks would time the wrong change.
        duration = _ui_style_transition_time(style, arrow, ArrowState(button, part, from, before), arrow,
                                             ArrowState(button, part, to, look));
    }
    return duration;
}

void Repaint(View* view) {
    if (view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

// A change of look the style times cross-fades from the look drawn last.
void Paint(uiView* base, uiGC* gc) {
    // On a result of 1 nothing is drawn or recorded here, so the stored record stays that of the
    // last full Paint.
    if (_ui_gfx_transition_draw(gc) == 1) {
        return;
    }
    auto* view = static_cast<View*>(base);
    const DBHandle button = view->component;
    const uint32_t focus = _ui_view_get_focus() == view ? 2 : 0;
    const Look look = LookOf(button, focus, view->pointer);
    int32_t record[kRecordSize];
    Record(button, look, record);
    const std::vector<int32_t> stored = menu_pane::IntArray(button, uiattr::k_StyleStates);
    // A first drawing, or a record marked with -1, has nothing to fade from. The comparison stops
    // at the shorter length, so a record of ten values is compared without the bold flag.
    const bool changed = stored.size() > 9 && stored[0] != -1 &&
                         !std::equal(record, record + std::min<size_t>(kRecordSize, stored.size()), stored.begin());
    const Look before = changed ? FromRecord(stored) : look;
    const int duration = changed ? FadeTime(button, before, look) : 0;
    const uiRect area{0, 0, view->width, view->height};
    // The callback draws the old look when now is false and the new one when it is true. Without a
    // change both are the same and the duration is 0.
    _ui_gfx_cross_fade(gc, area, duration, [&](uiGC* into, bool now) {
        DrawLook(button, into, view->width, view->height, now ? look : before);
    });
    // Stored only after the drawing, because the old record was needed as the start of the fade.
    // The next Paint and ForegroundLook read this one.
    _ui_attr_modify(button, uiattr::k_StyleStates, intptr_t(record), kRecordSize);
    _ui_krn_child_overlap_notify(button, 0);
}

int Enter(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // The bit is set even if Hover asks for no repaint, so the next drawing for another reason
    // already knows the pointer is inside.
    view->pointer |= push_button::kInside;
    if (Hover(view->component, 1, event->x, event->y) != 0) {
        Repaint(view);
    }
    return 0;
}

int Leave(uiView* base, uiEvent*) {
    auto* view = static_cast<View*>(base);
    _ui_help_bubble_event(uint32_t(view->component), UI_HELP_LEAVE);
    view->pointer &= ~push_button::kInside;
    // The point -1, -1 lies outside the button and stands for no position.
    if (Hover(view->component, 0, -1, -1) != 0) {
        Repaint(view);
    }
    return 0;
}

// The event's point on the screen.
void ScreenPoint(DBHandle button, const uiEvent* event, int* sx, int* sy) {
    int bx = 0;
    int by = 0;
    int bw = 0;
    int bh = 0;
    ScreenRect(button, &bx, &by, &bw, &bh);
    *sx = bx + event->x;
    *sy = by + event->y;
}

int Motion(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle button = view->component;
    // With the grab held, motion may come from anywhere on the screen, so it goes to Move in
    // screen coordinates and the hover code below is skipped. When Move returns 1 the pointer bits
    // are dropped, so the button stops drawing as hovered.
    if (_ui_view_get_grab() == view) {
        int sx = 0;
        int sy = 0;
        ScreenPoint(button, event, &sx, &sy);
        int over = 0;
        if (Move(button, sx, sy, &over) == 1) {
            view->pointer &= ~(push_button::kInside | push_button::kPressed);
            Repaint(view);
        }
        return 0;
    }
    _ui_help_bubble_event(uint32_t(button), UI_HELP_MOVE);
    if (!InMenu(button) && TriggerHighlight(button, event->x, event->y) != 0) {
        Repaint(view);
    }
    if (Int(button, k_CascadeButtonPressed) != 0) {
        // The right and bottom edges are outside: in an 80 wide view x runs from 0 to 79.
        const bool inside = event->x >= 0 && event->y >= 0 && event->x < view->width && event->y < view->height;
        // The attribute is written and the view repainted only when the pointer crosses the edge,
        // not on every motion. LookOf turns the value into bit 0 of the pointer.
        if ((Int(button, uiattr::k_ValueChanged) != 0) != inside) {
            Set(button, uiattr::k_ValueChanged, inside ? 1 : 0);
            Repaint(view);
        }
    }
    return 0;
}

int PressHandler(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle button = view->component;
    if (_ui_view_get_grab() == view) {
        // A press while the menu is open: over the menu it is the menu's, elsewhere it dismisses.
        int sx = 0;
        int sy = 0;
        ScreenPoint(button, event, &sx, &sy);
        // The component under the press is looked up before the calls below can close the menu,
        // since afterwards the same point might belong to something else.
        const DBHandle under = _ui_view_component_at_screen_point(sx, sy);
        GrabbedPress(button, under, sx, sy, event->time);
        int over = 0;
        Move(button, sx, sy, &over);
        if (over == 0 && Valid(button)) {
            // The event is copied because it is replayed after CloseEvent has run.
            const uiEvent press = *event;
            // Raised before closing and read again afterwards, so whatever runs during CloseEvent
            // can clear it to hold the replay back.
            Set(button, k_CascadeAllowReplay, 1);
            CloseEvent(button, 1, sx, sy);
            // The button may be gone after closing. Testing Valid first keeps the attribute reads
            // from a destroyed handle. A press over any component found by the lookup is not
            // replayed.
            if (Valid(button) && Int(button, k_CascadeAllowReplay) != 0 &&
                Int(button, uiattr::kReplayDismissEvent) != 0 && under == DB_NULL_HANDLE) {
                // The grab is given up before the replay, as this view could otherwise catch the
                // replayed press itself.
                if (_ui_view_get_grab() == view) {
                    _ui_view_set_grab(view, 0);
                }
                menu_pane::ReplayPress(&press, sx, sy);
            }
        } else if (over != 0 && _ui_view_get_grab() != view) {
            // The press was over the menu and the grab has since left this view, so the posting
            // steps are told of it.
            GrabRemoved(button);
        }
        return 0;
    }
    // The menu is open but the view holds no grab: the press must not arm the button a second
    // time.
    if (PostedFrom(button)) {
        return 0;
    }
    // One usable part is enough to take the focus and the grab. With neither part usable both are
    // skipped, but Press still runs.
    if (Int(button, uiattr::kSensitive) == 1 || Int(button, uiattr::kCascadeSensitive) == 1) {
        if (_ui_krn_accepts_keyboard_input(button) == 1) {
            _ui_view_set_focus(view);
        }
        _ui_view_set_grab(view, 1);
    }
    view->pointer |= push_button::kPressed;
    Press(button, event->x, event->y, event->time);
    _ui_help_bubble_event(uint32_t(button), UI_HELP_INPUT);
    Repaint(view);
    return 0;
}

int OtherPress(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle button = view->component;
    // Without the grab no menu is being tracked here, so button 3 arms the button itself and
    // button 2 only tells the help bubble.
    if (_ui_view_get_grab() != view) {
        _ui_help_bubble_event(uint32_t(button), UI_HELP_INPUT);
        if (event->type == UI_EVENT_BUTTON3_PRESS) {
            RightArm(button, button);
        }
        return 0;
    }
    int sx = 0;
    int sy = 0;
    ScreenPoint(button, event, &sx, &sy);
    if (event->type == UI_EVENT_BUTTON3_PRESS) {
        int over = 0;
        Move(button, sx, sy, &over);
        const DBHandle under = _ui_view_component_at_screen_point(sx, sy);
        // Button 3 over the menu or over any component goes to RightArm with that component. Over
        // nothing it falls through and closes an open menu, as button 2 does everywhere.
        if (over != 0 || under != DB_NULL_HANDLE) {
            RightArm(button, under);
            return 0;
        }
    }
    if (PostedFrom(button)) {
        CloseEvent(button, 0, sx, sy);
    }
    return 0;
}

int ReleaseHandler(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle button = view->component;
    // Cleared before the branches, so the pressed bit ends with the release whether or not a menu
    // was opened by the press.
    view->pointer &= ~push_button::kPressed;
    if (PostedFrom(button)) {
        // With the menu open the release is reported to the button as outside it, at -1, -1, and
        // the real point goes to PostedRelease in screen coordinates. The grab is kept, since the
        // open menu still needs it.
        Release(button, -1, -1);
        int sx = 0;
        int sy = 0;
        ScreenPoint(button, event, &sx, &sy);
        int taken = 0;
        PostedRelease(button, sx, sy, &taken);
        return 0;
    }
    Release(button, event->x, event->y);
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    Repaint(view);
    return 0;
}

int GrabLost(uiView* base, uiEvent*) {
    auto* view = static_cast<View*>(base);
    const DBHandle menu = Menu(view->component);
    // Losing the grab closes an ordinary menu. A gallery is left out because its button gives the
    // grab away on purpose when the pointer enters the menu; GalleryFilterEvent tells that apart
    // from a real loss.
    if (PostedFrom(view->component) && !(menu != DB_NULL_HANDLE && menu_pane::IsGallery(menu))) {
        CloseEvent(view->component, 0, -1, -1);
    }
    return 0;
}

int FocusChange(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    if (FocusMoved(view->component, event->type == UI_EVENT_FOCUS_IN ? 1 : 0) != 0) {
        Repaint(view);
    }
    return 0;
}

int KeyPress(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // Key 0 marks an event already used. It is cleared before the handlers run, so no later
    // handler acts on it again, and the saved copy goes to the general dispatch if Key does not
    // take it.
    event->key = 0;
    if (Key(view->component, key) == 0) {
        _ui_dispatch_key(view->component, key);
    }
    return 0;
}

// The label as measured: the main part's margins with the image of the measurement.
uiCompositeLabel Measured(DBHandle button, int part) {
    // The steps depend on their order: FillLabel resets part and margins, Margins needs the part,
    // and _ui_label_set must come last because GetSize reads the width and height after it.
    uiCompositeLabel label{};
    const uint32_t flags = FillLabel(button, &label, true, false);
    label.format.style_part = part;
    Margins(button, part, &label);
    _ui_label_set(&label, flags);
    return label;
}

} // namespace

// Gives the part by the button's attributes, before any fallback for what the style draws. A flat
// split button with kTop gives 27, but 20 when it is the default button.
int MainPart(DBHandle button) {
    if (InMenu(button)) {
        return kMenuButtonPart;
    }
    const bool flat = Int(button, uiattr::kButtonStyle) == kFlatStyle;
    if (Int(button, uiattr::kAllowActivate) != 0 && HasMenu(button)) {
        const bool down = Vertical(Int(button, uiattr::kLabelAlignment));
        if (push_button::IsDefaultButton(button)) {
            return down ? kSplitDownDefaultButtonPart : kSplitDefaultButtonPart;
        }
        if (flat) {
            return down ? kSplitDownToolButtonPart : kSplitToolButtonPart;
        }
        return down ? kSplitDownButtonPart : kSplitButtonPart;
    }
    // The button's own part number replaces only the plain parts, never a split one. A negative
    // value means none is set.
    if (const int32_t own = Int(button, uiattr::k_StylePartID); own >= 0) {
        return own;
    }
    return flat ? kToolButtonPart : kToggleButtonPart;
}

// Answers 1 when at least one part has a look for the given state, so a repaint would show
// something. Menu rows always answer 1.
int RedrawDecision(DBHandle button, int state) {
    if (InMenu(button)) {
        return 1;
    }
    const bool sensitive = Int(button, uiattr::kSensitive) != 0;
    const bool menu = MenuSensitivity(button) != 0;
    if (sensitive && _ui_style_has_part(StyleOf(button), MainPart(button), state) == 1) {
        return 1;
    }
    if (!menu) {
        return 0;
    }
    const int arrow = ArrowPart(button);
    // Hot and Hover are exchanged between the parts while hovering, so if the main part is asked
    // about 1 the arrow is asked about 7. Other states are the same for both.
    const int swapped = state == 1 ? 7 : state == 7 ? 1 : state;
    return arrow >= 0 && _ui_style_has_part(StyleOf(button), arrow, swapped) == 1 ? 1 : 0;
}

int ArrowPart(DBHandle button) {
    // The value is -1 in menus and wherever the arrow is the label's image. Otherwise it is the
    // part asked for, which the style need not draw.
    return SeparateArrow(button) ? ArrowPartFor(button) : -1;
}

// Measures the button and, as a side effect, stores the arrow's size and part. Drawing relies on
// those stored values to find the strip, so it must follow a measurement with the current
// attributes.
int GetSize(DBHandle button, ui_krn_size* size, ui_krn_size* minimum) {
    const int part = MainPart(button);
    int width = 0;
    int height = 0;
    int32_t arrow_size = -1;
    int32_t arrow_part = -1;
    if (InMenu(button)) {
        const uiCompositeLabel label = Measured(button, part);
        width = label.width;
        height = label.height;
        // The row is measured once with the arrow image and once with its bitmap, and the larger
        // extents are kept so that either image fits.
        if (Image(button, uiattr::kBitmap) != nullptr) {
            uiCompositeLabel with_bitmap{};
            uint32_t flags = FillLabel(button, &with_bitmap, true, false);
            with_bitmap.image = Image(button, uiattr::kBitmap);
            with_bitmap.format.style_part = part;
            Margins(button, part, &with_bitmap);
            _ui_label_set(&with_bitmap, flags);
            width = std::max(width, with_bitmap.width);
            height = std::max(height, with_bitmap.height);
        }
        // Never smaller than the menu's check mark, as every item of a pane.
        int check_width = 0;
        int check_height = 0;
        _ui_get_menu_metrics(nullptr, &check_width, &check_height);
        width = std::max(width, check_width);
        height = std::max(height, check_height);
    } else if (!SeparateArrow(button) && Int(button, uiattr::kAllowActivate) == 0) {
        // The arrow, if there is one, is the label's own image here, so it is included in the
        // measured label and no strip is stored.
        const uiCompositeLabel label = Measured(button, part);
        width = label.width;
        height = label.height;
    } else {
        const int arrow = ArrowPartFor(button);
        int32_t extent[2] = {0, 0};
        _ui_style_get_part_size(StyleOf(button), arrow, extent);
        const uiCompositeLabel label = Measured(button, part);
        width = label.width;
        height = label.height;
        // If the style gives the arrow part no size, the measured label stands alone and the
        // stored size stays -1, so no strip is drawn.
        if (extent[0] > 0 || extent[1] > 0) {
            const int32_t alignment = Int(button, uiattr::kLabelAlignment);
            const bool separate = SeparateArrow(button);
            if ((alignment == kRight || alignment == kBottom) && Int(button, uiattr::kAllowActivate) != 0) {
                uiCompositeLabel image_only = label;
                image_only.text = nullptr;
                uint32_t flags = FillLabel(button, &image_only, true, false);
                // The text is cleared after FillLabel, which works on the same label, and before
                // _ui_label_set, so that only the image is measured.
                image_only.text = nullptr;
                image_only.format.style_part = part;
                Margins(button, part, &image_only);
                _ui_label_set(&image_only, flags);
                if (separate) {
                    uiCompositeLabel text_only{};
                    flags = FillLabel(button, &text_only, true, false);
                    text_only.image = nullptr;
                    text_only.format.style_part = arrow;
                    Margins(button, arrow, &text_only);
                    _ui_label_set(&text_only, flags);
                    // kRight sets image and text side by side, kBottom stacks them. An image of 20
                    // x 20 and a text of 60 x 18 give 80 x 20 with a strip of 60, or 60 x 38 with
                    // a strip of 18.
                    if (alignment == kRight) {
                        width = image_only.width + text_only.width;
                        height = std::max(image_only.height, text_only.height);
                        arrow_size = text_only.width;
                    } else {
                        width = std::max(image_only.width, text_only.width);
                        height = image_only.height + text_only.height;
                        arrow_size = text_only.height;
                    }
                } else {
                    width = image_only.width;
                    height = image_only.height;
                    arrow_size = 0;
                }
            } else if (alignment == kRight || alignment == kBottom) {
                // The size of the label alone is kept. The stored 0 makes DrawLook and FadeTime
                // treat the button as having no strip.
                arrow_size = 0;
            } else if (!separate) {
                arrow_size = 0;
            } else if (alignment == kTop) {
                // The strip is added to the label: 60 x 20 with an arrow of 13 x 11 gives 60 x 31
                // for kTop and 73 x 20 otherwise. Only these two cases store the arrow's part.
                height += extent[1];
                arrow_size = extent[1];
                arrow_part = arrow;
            } else {
                width += extent[0];
                arrow_size = extent[0];
                arrow_part = arrow;
            }
        }
    }
    // Written on every path, so values from an earlier alignment or an earlier place in a menu do
    // not survive.
    Set(button, k_CascadeArrowSize, arrow_size);
    Set(button, k_CascadeArrowPart, arrow_part);
    size->width = width;
    size->height = height;
    if (minimum != nullptr) {
        *minimum = *size;
    }
    return 0;
}

// The pointer shows the button's Cursor while either part of it can be used.
void ApplyCursor(DBHandle button) {
    if (View* view = push_button::ViewOf(button); view != nullptr) {
        const bool usable = Int(button, uiattr::kSensitive) == 1 || Int(button, uiattr::kCascadeSensitive) == 1;
        _ui_view_set_cursor(view, usable ? static_cast<const char*>(_ui_attr_retrieve_ptr(button, uiattr::kCursor))
                                         : nullptr);
    }
}

int CreateParts(DBHandle button) {
    uiViewClass view_class;
    view_class.draw = Paint;
    // The table starts at UI_EVENT_ENTER, so types are stored relative to it, and a lower type
    // would index before its start. Handlers set for several types tell them apart by event->type
    // where it matters.
    auto handler = [&](uint32_t type, uiViewHandler fn) { view_class.handlers[type - UI_EVENT_ENTER] = fn; };
    handler(UI_EVENT_ENTER, Enter);
    handler(UI_EVENT_LEAVE, Leave);
    handler(UI_EVENT_MOTION, Motion);
    handler(UI_EVENT_BUTTON1_MOTION, Motion);
    handler(UI_EVENT_BUTTON1_PRESS, PressHandler);
    handler(UI_EVENT_BUTTON1_RELEASE, ReleaseHandler);
    handler(UI_EVENT_BUTTON2_PRESS, OtherPress);
    handler(UI_EVENT_BUTTON3_PRESS, OtherPress);
    handler(UI_EVENT_GRAB_LOST, GrabLost);
    handler(UI_EVENT_FOCUS_IN, FocusChange);
    handler(UI_EVENT_FOCUS_OUT, FocusChange);
    handler(UI_EVENT_KEY_PRESS, KeyPress);
    const int result = push_button::CreateView(button, view_class);
    // The cursor is set on the view and so needs it to exist. AttributeChanged repeats the call
    // when sensitivity or cursor change.
    ApplyCursor(button);
    return result;
}

void DestroyParts(DBHandle button) {
    // The grab and a running transition both refer to the view, so they are ended before
    // push_button::DestroyParts takes the parts away.
    SetGrab(button, 0);
    if (View* view = push_button::ViewOf(button); view != nullptr) {
        _ui_gfx_transition_stop(view, 0);
    }
    push_button::DestroyParts(button);
}

void AttributeChanged(DBHandle button, int attribute) {
    push_button::AttributeChanged(button, attribute);
    if (attribute == uiattr::kSensitive || attribute == uiattr::kCascadeSensitive || attribute == uiattr::kCursor) {
        ApplyCursor(button);
    }
    // The highlighted button takes the caret, so that what follows the caret finds it.
    if (View* view = push_button::ViewOf(button);
        view != nullptr && attribute == uiattr::k_Highlight && Int(button, uiattr::k_Highlight) != 0) {
        const uiRect empty{0, 0, 0, 0};
        _ui_view_set_caret_rect(view, &empty, nullptr);
    }
}

namespace {

// The buttons with a gallery menu that hold the grab; the last one is watched.
std::vector<DBHandle> galleries;
// Set while the watched button lets its own grab go, which is no loss.
bool letting_go = false;

void StopWatching(DBHandle button) {
    const auto at = std::find(galleries.begin(), galleries.end(), button);
    // A button that isn't listed is ignored, so callers need not know whether it was watched.
    if (at == galleries.end()) {
        return;
    }
    galleries.erase(at);
    // The filter is pushed when the list gets its first entry in SetGrab and popped when the last
    // one goes, so it is installed exactly while there is something to watch.
    if (galleries.empty()) {
        _uint_event_filter_pop(GalleryFilterEvent, nullptr);
    }
}

} // namespace

// Watches events for the innermost open gallery, whose grab comes and goes as the pointer leaves
// and enters the menu. It answers 1 for everything but the key that closes the menu, which gets 0.
int GalleryFilterEvent(const uiEvent* event, void*) {
    const uint32_t type = event->type;
    // The range test relies on the pointer event types being numbered without a gap between these
    // two.
    const bool pointer = type >= UI_EVENT_ENTER && type <= UI_EVENT_BUTTON3_RELEASE;
    if (galleries.empty() || !(pointer || type == UI_EVENT_KEY_PRESS || type == UI_EVENT_GRAB_LOST)) {
        return 1;
    }
    const DBHandle button = galleries.back();
    View* view = Valid(button) ? push_button::ViewOf(button) : nullptr;
    const DBHandle menu = Valid(button) ? Menu(button) : DB_NULL_HANDLE;
    // A button that was destroyed or has lost its view or menu is dropped here. The next event
    // then finds the one listed before it.
    if (view == nullptr || menu == DB_NULL_HANDLE) {
        StopWatching(button);
        return 1;
    }
    uiView* const grab = _ui_view_get_grab();
    if (type == UI_EVENT_GRAB_LOST) {
        // A loss caused by this code's own release is no reason to close. Only a loss from
        // elsewhere ends the menu.
        if (!letting_go && PostedFrom(button)) {
            CloseEvent(button, 0, -1, -1);
        }
        return 1;
    }
    if (type == UI_EVENT_KEY_PRESS) {
        // The key that closes has 1 in bits 16 to 23, such as 0x10000. If another view holds the
        // grab the key is left to it.
        if (((event->key >> 16) & 0xFF) == 1 && (grab == nullptr || grab == view)) {
            CloseEvent(button, 0, -1, -1);
            return 0;
        }
        return 1;
    }
    // Without a window there is no origin to turn the event's position into a screen point.
    if (event->window == nullptr) {
        return 1;
    }
    const int sx = event->window->x + event->x;
    const int sy = event->window->y + event->y;
    const DBHandle under = _ui_view_component_at_screen_point(sx, sy);
    // A focusable component within the gallery, other than the menu itself or a layout, gets the
    // focus directly, and the event goes on to it.
    if (under != DB_NULL_HANDLE && under != button && under != menu && InsideMenuOf(under, button) &&
        menu_pane::ClassOf(under) != UI_CLASS_LAYOUT && _ui_krn_is_focusable(under) == 1) {
        _ui_krn_set_focus(under);
        return 1;
    }
    if (OnActiveMenu(sx, sy)) {
        // Over the menu the button lets the grab go so that the gallery's own components can
        // receive the events. The flag covers the call, since the loss it causes may be reported
        // at once.
        if (grab == view) {
            letting_go = true;
            _ui_view_set_grab(view, 0);
            letting_go = false;
            DragOver(button, sx, sy);
        } else if (grab == nullptr) {
            DragOver(button, sx, sy);
            // A press arms the item only if no view held the grab when the event came. With the
            // button's own grab still in place this event only releases it.
            if (type == UI_EVENT_BUTTON1_PRESS) {
                GalleryArm(button, sx, sy, event->time);
            }
        }
        return 1;
    }
    // Off the menu with no grab anywhere, the button takes it back so that a press elsewhere still
    // reaches it. If the menu is no longer managed there is nothing left to dismiss and the watch
    // ends.
    if (grab == nullptr) {
        if (!menu_pane::Managed(menu)) {
            StopWatching(button);
        } else {
            _ui_view_set_grab(view, 1);
        }
    }
    return 1;
}

void SetGrab(DBHandle button, int on) {
    View* view = push_button::ViewOf(button);
    if (view == nullptr) {
        return;
    }
    if (on != 0) {
        // The pointer now belongs to the menu, so the button should not go on drawing as hovered
        // or pressed from old bits.
        view->pointer &= ~(push_button::kInside | push_button::kPressed);
        _ui_view_set_focus(view);
        if (const DBHandle menu = Menu(button); menu != DB_NULL_HANDLE && menu_pane::IsGallery(menu) &&
                                                std::find(galleries.begin(), galleries.end(), button) == galleries.end()) {
            // The filter goes in before the first entry is added, and the search above keeps a
            // button from being listed twice, so one StopWatching always undoes one SetGrab.
            if (galleries.empty()) {
                _uint_event_filter_push(GalleryFilterEvent, nullptr);
            }
            galleries.push_back(button);
        }
        // The attribute remembers that the queue is being watched, so repeated calls start and
        // stop WatchQueue in pairs.
        if (Int(button, k_CascadeGalleryGrab) == 0) {
            WatchQueue(button, 1);
            Set(button, k_CascadeGalleryGrab, 1);
        }
        _ui_view_set_grab(view, 1);
        return;
    }
    // A button still held down keeps its grab, because the release has to reach this view.
    // ReleaseHandler lets it go afterwards if no menu is open.
    if (Int(button, k_CascadeButtonPressed) != 0) {
        return;
    }
    StopWatching(button);
    if (_ui_view_get_grab() == view) {
        // Raised around the release so that GalleryFilterEvent does not take it for a loss and
        // close the menu.
        letting_go = true;
        _ui_view_set_grab(view, 0);
        letting_go = false;
    }
    if (Int(button, k_CascadeGalleryGrab) != 0) {
        WatchQueue(button, 0);
        Set(button, k_CascadeGalleryGrab, 0);
    }
}

int DrawForeground(DBHandle button, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    // Arguments that give no area or context lead to -1, and nothing is drawn.
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    // The button draws from its own corner: the context is moved to the rectangle for the drawing.
    const int32_t from_x = gc->origin_x;
    const int32_t from_y = gc->origin_y;
    const bool moved = area.x != 0 || area.y != 0;
    if (moved) {
        // The call takes the negated origin. With an origin of 10, 5 and an area at 30, 40 it gets
        // -40, -45, and after the drawing -10, -5 restores the old one.
        _ui_gfx_set_origin(gc, -(from_x + area.x), -(from_y + area.y));
    }
    // Draws directly, without a fade and without storing a record, so the look remembered for the
    // screen is left as it was.
    DrawLook(button, gc, area.width, area.height, ForegroundLook(button));
    if (moved) {
        _ui_gfx_set_origin(gc, -from_x, -from_y);
    }
    return 0;
}

ui_krn_rect ArrowRect(DBHandle button, int width, int height) {
    // The rectangle is relative to the button and has a zero extent when no positive arrow size is
    // stored.
    const uiRect strip = ArrowStrip(button, width, height);
    return ui_krn_rect{strip.x, strip.y, strip.width, strip.height};
}

} // namespace cascade_button
