// The OptionMenu's sizes and views: the frame view under the parent's nursery with the button view in
// it, the rectangles of the input field, the one-row list and the button, the preferred size, drawing
// in the frame and button parts' states (a raised button and a sunken field where the style draws
// neither), and the drop-down: its window placed on the screen, shown with a slide or fade, holding
// the pointer grab, and the pointer handling of the button and of the drop-down.
#include "ui/menus/detail/option_menu.h"

#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/draw/gc.h"
#include "ui/inputs/value_look.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/menus/option_menu_layout.h"
#include "ui/native/paint.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <string>

namespace option_menu {

using namespace uiattr;

namespace {

// Part numbers handed to the style. The menu uses one of two parallel sets: 55 to 58 for the plain
// form and 59 to 62 for the editable one. FramePart, ButtonPart and DropDownPart choose between
// them.
enum Part : int {
    kFramePart = 55,
    kButtonPart = 56,
    kFlatButtonPart = 57,
    kDropDownPart = 58,
    kComboFramePart = 59,
    kComboButtonPart = 60,
    kComboFlatButtonPart = 61,
    kComboDropDownPart = 62,
};
// States in the numbering passed to the style. ButtonState and FrameState turn the menu's
// attributes into one of these, and the plain look drawn here tests the same values.
enum State : int { kNormal = 0, kHot = 1, kPressed = 2, kFocused = 3, kDisabled = 4, kSelected = 6, kHover = 7 };
// Pointer state of the button view, kept in ButtonView::bits and mirrored in _DisplayFlags. A
// button held with the pointer over it has both bits, 1 | 2 = 3; held with the pointer dragged
// away it has only 2.
enum : uint32_t { kHoverBit = 1, kPressedBit = 2 };
// Not activatable: the keyboard stays with the dialog while the drop-down is up.
enum : uint32_t { kPopupWindowFlags = UI_WIN_SAVE_BITS };
// Colour numbers used by the plain look, passed to _ui_gfx_set_foreground in the same way as the
// menu's own background colour.
enum : int32_t { kLightShadow = 16, kLighterShadow = 17, kDarkShadow = 18, kVeryDarkShadow = 19, kFace = 20 };
// Stands for no colour. A frameless menu whose background has this value is left unpainted, and a
// plain framed one falls back to kFace.
constexpr int32_t kNoColour = 255;
constexpr const char* kArrowImage = "UI OptionMenu image";

// PartMargins and PlainMargins fill this by position, so the order left, top, right, bottom has to
// match the four numbers the style returns.
struct Margins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Rectangles relative to the menu's own top left corner. Input and list are alternatives over the
// same space, since only one of them is visible at a time, and the button lies to their right.
struct Layout {
    Rect input;
    Rect list;
    Rect button;
};

int StyleOf(DBHandle menu) {
    return Int(menu, k_StyleID);
}

bool Decorated(DBHandle menu) {
    return Int(menu, kDecorated) != 0;
}

bool Editable(DBHandle menu) {
    return Int(menu, kEditable) != 0;
}

int FramePart(DBHandle menu) {
    return Editable(menu) ? kComboFramePart : kFramePart;
}

int ButtonPart(DBHandle menu) {
    if (Editable(menu)) {
        return Decorated(menu) ? kComboButtonPart : kComboFlatButtonPart;
    }
    return Decorated(menu) ? kButtonPart : kFlatButtonPart;
}

int DropDownPart(DBHandle menu) {
    return Editable(menu) ? kComboDropDownPart : kDropDownPart;
}

// Whether the style draws the part; where it does not, the class draws its plain look.
bool Styled(DBHandle menu, int part) {
    // Only the normal state is asked about, so a part counts as styled or plain as a whole and its
    // look does not switch between the two when its state changes.
    return _ui_style_has_part(StyleOf(menu), part, kNormal) == 1;
}

int Scaled(int n) {
    return _ui_scaled_pixels(n);
}

// The plain look: a two-pixel sunken field, a raised button inside it and a one-pixel drop-down frame.
Margins PlainMargins(int part) {
    // The drop-down has a one-pixel edge because PaintPopup draws it as a flat line. The other
    // parts need two pixels, one for each ring that Bevel draws.
    const int n = part == kDropDownPart || part == kComboDropDownPart ? 1 : 2;
    return {n, n, n, n};
}

Margins PartMargins(DBHandle menu, int part) {
    // Without decoration the frame and the button take no margins, but the drop-down keeps its
    // own: it is a separate window and needs its edge either way.
    if (!Decorated(menu) && part != kDropDownPart && part != kComboDropDownPart) {
        return {};
    }
    if (!Styled(menu, part)) {
        return PlainMargins(part);
    }
    int32_t m[4] = {0, 0, 0, 0};
    _ui_style_get_margins(StyleOf(menu), part, m);
    return {m[0], m[1], m[2], m[3]};
}

int ButtonWidth(DBHandle menu) {
    const int part = ButtonPart(menu);
    int32_t size[2] = {0, 0};
    // The style's width is used only if the call succeeds and gives a positive number. Otherwise
    // the button is as wide as a scroll bar, and at least one pixel, so layouts do not divide the
    // space with a zero or negative button.
    if (Styled(menu, part) && _ui_style_get_part_size(StyleOf(menu), part, size) == 0 && size[0] > 0) {
        return size[0];
    }
    return std::max(1, _ui_get_scrollbar_width());
}

bool ComputeLayout(DBHandle menu, int width, int height, Layout* out) {
    if (width < 0 || height < 0) {
        // A menu without a size yet has no layout. The output is still filled, with rectangles far
        // outside the view and of negative size, and callers have to test the result before
        // placing anything.
        const Rect none{-32768, -32768, -1, -1};
        *out = {none, none, none};
        return false;
    }
    const int button_width = ButtonWidth(menu);
    // Starts from the frameless case, where both fields cover the menu. For example, a decorated
    // 100 by 24 menu with margins of 2 and a 17-pixel button gives an input at x 2, 96 wide, cut
    // to 79; the button starts at 100 - 17 - 2 = 81, exactly where the input ends.
    Layout layout{{0, 0, width, height}, {0, 0, width, height}, {}};
    if (Decorated(menu)) {
        const Margins combo = PartMargins(menu, kComboFramePart);
        const Margins option = PartMargins(menu, kFramePart);
        // The left and right margins are the larger of the two forms' margins, so the text column
        // is the same whether the menu is editable or not. Top and bottom stay separate for each
        // form.
        const int x = std::max(combo.left, option.left);
        const int w = width - std::max(combo.right, option.right) - x;
        layout.input = {x, combo.top, w, height - combo.top - combo.bottom};
        layout.list = {x, option.top, w, height - option.top - option.bottom};
    }
    layout.input.width -= button_width;
    layout.list.width -= button_width;
    const Margins button = PartMargins(menu, ButtonPart(menu));
    layout.button = {width - button_width - button.right, button.top, button_width,
                     height - button.bottom - button.top};
    *out = layout;
    return true;
}

} // namespace

int DisplayHighlightStyle(DBHandle menu) {
    const int part = Decorated(menu) ? kFramePart : kComboFramePart;
    return _ui_style_get_bg_color(StyleOf(menu), part, kSelected) == kNoColour ? 2 : Int(menu, kHighlightStyle);
}

bool HasFocus(DBHandle menu) {
    // The focus may be on the menu itself or on a direct child such as the input field or the
    // display list. Both count as the menu having it.
    const DBHandle focus = _ui_krn_get_real_component(_ui_get_focus_component());
    return focus != DB_NULL_HANDLE && (focus == menu || db_parent_key(focus) == menu);
}

namespace {

uint32_t ButtonBits(DBHandle menu) {
    // Before the views exist there is no button to ask, which reads as no bits set.
    const Parts* parts = PartsOf(menu);
    return parts != nullptr && parts->button != nullptr ? parts->button->bits : 0;
}

bool HotAllowed(DBHandle menu) {
    // When the focus follows the pointer, the hot look is kept for the menu that has the focus.
    // Otherwise the pointer alone is enough.
    return HasFocus(menu) || Int(menu, k_FocusFollowsPointer) == 0;
}

int ButtonState(DBHandle menu) {
    // The tests run from strongest to weakest: insensitive, pressed, hot, open, highlighted.
    // Pressed needs exactly both bits, so dragging off a held button leaves bits 2 and the state
    // falls through to open, highlighted or normal.
    const uint32_t bits = uint32_t(Int(menu, k_DisplayFlags));
    if (Int(menu, kSensitive) == 0) {
        return kDisabled;
    }
    if (bits == (kHoverBit | kPressedBit)) {
        return kPressed;
    }
    if ((bits & kHoverBit) != 0 && HotAllowed(menu)) {
        return kHot;
    }
    if (Int(menu, k_Shown) != 0) {
        return kSelected;
    }
    return Int(menu, k_Highlight) != 0 ? kHover : kNormal;
}

int FrameState(DBHandle menu) {
    const uint32_t bits = uint32_t(Int(menu, k_DisplayFlags));
    if (Int(menu, kSensitive) == 0) {
        return kDisabled;
    }
    // Unlike in ButtonState, open comes before hot here: the frame keeps its selected look while
    // the drop-down is up, wherever the pointer is.
    if (Int(menu, k_Shown) != 0) {
        return kSelected;
    }
    if (bits != 0 && HotAllowed(menu)) {
        return kHot;
    }
    if (Int(menu, k_Highlight) != 0) {
        return kHover;
    }
    // A style that defines no transition from normal to focused gets the hot state for a focused
    // frame. A plain frame gets kFocused, which DrawFramePart does not look at when it draws the
    // unstyled field.
    if (HasFocus(menu)) {
        const int part = FramePart(menu);
        return Styled(menu, part) && _ui_style_transition_kind(StyleOf(menu), part, kNormal, part, kFocused) <= 0
                   ? kHot
                   : kFocused;
    }
    return kNormal;
}

void Fill(uiGC* gc, int32_t colour, int x, int y, int w, int h) {
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, x, y, w, h);
}

// Two rings of the 3D shades: raised (light above and left) or sunken.
void Bevel(uiGC* gc, const uiRect& r, bool sunken) {
    // Two rings need two pixels on each side, so a rectangle under 4 by 4 is left without a bevel.
    if (r.width < 4 || r.height < 4) {
        return;
    }
    const int32_t outer_lit = sunken ? kDarkShadow : kLighterShadow;
    const int32_t outer_dark = sunken ? kLightShadow : kVeryDarkShadow;
    const int32_t inner_lit = sunken ? kVeryDarkShadow : kLightShadow;
    const int32_t inner_dark = sunken ? kLighterShadow : kDarkShadow;
    // The lit lines stop one pixel short and the dark lines run the full length, so the top right
    // and bottom left corners are dark. In a rectangle 10 wide the top line covers 0 to 8 and the
    // right column is 9; the inner ring covers 1 to 7 and column 8.
    Fill(gc, outer_lit, r.x, r.y, r.width - 1, 1);
    Fill(gc, outer_lit, r.x, r.y, 1, r.height - 1);
    Fill(gc, outer_dark, r.x, r.y + r.height - 1, r.width, 1);
    Fill(gc, outer_dark, r.x + r.width - 1, r.y, 1, r.height);
    Fill(gc, inner_lit, r.x + 1, r.y + 1, r.width - 3, 1);
    Fill(gc, inner_lit, r.x + 1, r.y + 1, 1, r.height - 3);
    Fill(gc, inner_dark, r.x + 1, r.y + r.height - 2, r.width - 2, 1);
    Fill(gc, inner_dark, r.x + r.width - 2, r.y + 1, 1, r.height - 2);
}

void DrawFramePart(DBHandle menu, uiGC* gc, int x, int y) {
    const uiRect r{x, y, Int(menu, k_Width), Int(menu, k_Height)};
    // Without decoration the frame is just the background colour, and with kNoColour nothing is
    // drawn, so what was already in the context stays visible.
    if (!Decorated(menu)) {
        if (const int32_t background = Int(menu, kBackgroundColor); background != kNoColour) {
            Fill(gc, background, r.x, r.y, r.width, r.height);
        }
        return;
    }
    const int part = FramePart(menu);
    if (Styled(menu, part)) {
        _ui_style_draw_part(gc, StyleOf(menu), part, FrameState(menu), &r, nullptr, nullptr);
        return;
    }
    const bool sensitive = Int(menu, kSensitive) != 0;
    const int32_t background = Int(menu, kBackgroundColor);
    // The menu's own background is used only while it is sensitive. A disabled plain field is
    // filled with the face colour, which is how it is told apart without a style.
    Fill(gc, sensitive && background != kNoColour ? background : kFace, r.x, r.y, r.width, r.height);
    Bevel(gc, r, true);
}

// A styled part whose flag is 0 does not cover its rectangle: what lies behind it is drawn first.
bool SeeThrough(DBHandle menu, int part, int state) {
    // The flag is read for the part in its current state, so the same part can cover its rectangle
    // in one state and let the background through in another.
    return Decorated(menu) && Styled(menu, part) && _ui_style_part_flag(StyleOf(menu), part, state) == 0;
}

// The frame's background, then the editable form's image left of the input field. Asked by the frame's
// own view, the parent's background goes behind a frame that does not cover it.
void DrawFrame(DBHandle menu, uiGC* gc, int x, int y, bool asked = false) {
    // Only the views' own paint calls pass asked. DrawForeground leaves it false, because there
    // the caller supplies a context that may already hold what lies behind.
    if (asked && SeeThrough(menu, FramePart(menu), FrameState(menu))) {
        const ui_krn_rect area{x, y, Int(menu, k_Width), Int(menu, k_Height)};
        _ui_krn_parent_draw_background(menu, &area, nullptr, nullptr, gc);
    }
    DrawFramePart(menu, gc, x, y);
    const auto* bitmap = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kBitmap));
    // GetSize sets k_LeftPos to the room kept for the image, and to 0 for alignments that hide it,
    // so this test also suppresses the image in that case.
    if (Editable(menu) && Int(menu, k_LeftPos) > 0 && bitmap != nullptr && bitmap[0] != 0) {
        int32_t size[2] = {0, 0};
        _ui_style_image_size(StyleOf(menu), FramePart(menu), kNormal, bitmap, size);
        // Centred vertically: a 16-pixel image in a 24-pixel menu starts 4 pixels down. The one
        // scaled pixel on the left is the same one that GetSize adds to the image's width.
        const uiRect at{x + Int(menu, k_LeftDecorDim) + Scaled(1), y + (Int(menu, k_Height) - size[1]) / 2, size[0],
                        size[1]};
        _ui_style_draw_image(gc, StyleOf(menu), FramePart(menu), Int(menu, kSensitive) != 0 ? kNormal : kDisabled,
                             bitmap, 0, &at);
    }
}

void DrawButton(DBHandle menu, uiGC* gc, const uiRect& r) {
    const int part = ButtonPart(menu);
    const int state = ButtonState(menu);
    if (Styled(menu, part)) {
        if (const int32_t colour = _ui_style_get_fg_color(StyleOf(menu), part, state); colour >= 0) {
            _ui_gfx_set_foreground(gc, colour);
        }
        _ui_style_draw_part(gc, StyleOf(menu), part, state, &r, nullptr, nullptr);
        return;
    }
    Fill(gc, kFace, r.x, r.y, r.width, r.height);
    // An open drop-down keeps the plain button sunken even after the pointer button is released.
    const bool pressed = state == kPressed || state == kSelected;
    // A flat button has no edge at rest and gains one only when hot, pressed or open.
    if (Decorated(menu) || state == kHot || pressed) {
        Bevel(gc, r, pressed);
    }
    // The arrow moves one pixel right and down with the sunken edge, so the button appears to be
    // pushed in.
    const int shift = pressed ? 1 : 0;
    const uiRect glyph{r.x + shift, r.y + shift, r.width, r.height};
    _ui_style_draw_image(gc, StyleOf(menu), part, state == kDisabled ? kDisabled : kNormal, kArrowImage, 0, &glyph);
}

void PaintFrame(uiView* view, uiGC* gc) {
    // Painting goes through an off-screen buffer because the parent's background, the frame and
    // the image are laid over each other; drawn directly, the layers would flicker.
    value_look::draw_buffered(gc, [&](uiGC* into) { DrawFrame(view->component, into, 0, 0, true); });
    // A window drawn over the menu by an ancestor must be drawn again above the new pixels.
    _ui_krn_child_overlap_notify(view->component, 0);
}

void PaintButton(uiView* view, uiGC* gc) {
    const DBHandle menu = view->component;
    value_look::draw_buffered(gc, [&](uiGC* into) {
        if (SeeThrough(menu, ButtonPart(menu), ButtonState(menu))) {
            // The button view lies inside the frame view: the frame goes behind it at the button's offset.
            DrawFrame(menu, into, -view->x, -view->y, true);
        }
        DrawButton(menu, into, uiRect{0, 0, view->width, view->height});
    });
    _ui_krn_child_overlap_notify(menu, 0);
}

void PaintPopup(uiView* view, uiGC* gc) {
    const DBHandle menu = view->component;
    const int part = DropDownPart(menu);
    const uiRect r{0, 0, view->width, view->height};
    if (Styled(menu, part)) {
        _ui_style_draw_part(gc, StyleOf(menu), part, kNormal, &r, nullptr, nullptr);
        return;
    }
    // The whole view is filled with the edge colour. OpenNative places the list one pixel inside
    // it, so once the list has painted only a one-pixel frame remains visible.
    Fill(gc, kVeryDarkShadow, 0, 0, r.width, r.height);
}

void Repaint(uiView* view) {
    if (view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

// The view's pointer bits into _DisplayFlags; true when they changed.
bool CopyBits(DBHandle menu) {
    // While the menu is insensitive the view goes on tracking the pointer, but _DisplayFlags keeps
    // its last value and nothing is repainted. ButtonState and FrameState test kSensitive first,
    // so the stale flags do not show.
    if (Int(menu, kSensitive) == 0) {
        return false;
    }
    const int bits = int(ButtonBits(menu));
    if (bits == Int(menu, k_DisplayFlags)) {
        return false;
    }
    Set(menu, k_DisplayFlags, bits);
    RefreshViews(menu);
    return true;
}

bool InsideView(uiView* view, int x, int y) {
    // The point is passed by value, so the event keeps its window coordinates while the copy is
    // turned into the view's own. The right and bottom edges are exclusive: in a view 17 wide, x
    // 16 is inside and 17 is not.
    _ui_view_translate_coords(view, nullptr, &x, &y);
    return x >= 0 && y >= 0 && x < view->width && y < view->height;
}

int ButtonEnter(uiView* base, uiEvent*) {
    auto* view = static_cast<ButtonView*>(base);
    // Only the hover bit changes on entering and leaving. A held press keeps its bit, so dragging
    // off the button and back restores the pressed look without a new press.
    view->bits |= kHoverBit;
    CopyBits(view->component);
    _ui_help_bubble_event(view->component, UI_HELP_ENTER);
    return 0;
}

int ButtonLeave(uiView* base, uiEvent*) {
    auto* view = static_cast<ButtonView*>(base);
    view->bits &= ~kHoverBit;
    CopyBits(view->component);
    _ui_help_bubble_event(view->component, UI_HELP_LEAVE);
    return 0;
}

// The popup list's view under a screen point, when the drop-down is open.
uiView* PopupInnerAt(DBHandle menu, int x, int y) {
    const Parts* parts = PartsOf(menu);
    if (parts == nullptr || parts->popup == nullptr) {
        return nullptr;
    }
    const uiNativeWindow* window = parts->popup->window;
    // Screen to window to view. With the drop-down's window at 300, 200, a screen point of 310,
    // 220 becomes 10, 20 before the view's own translation.
    int px = x - (window != nullptr ? window->x : 0);
    int py = y - (window != nullptr ? window->y : 0);
    _ui_view_translate_coords(parts->popup, nullptr, &px, &py);
    if (px < 0 || py < 0 || px >= parts->popup->width || py >= parts->popup->height) {
        return nullptr;
    }
    uiView* at = _ui_view_at_point(parts->popup, px, py);
    // A point on the popup's margin hits the popup view itself and counts as no inner view.
    // Callers therefore treat the drop-down's edge like the area outside the list.
    return at != parts->popup ? at : nullptr;
}

int ButtonMotion(uiView* base, uiEvent* event) {
    auto* view = static_cast<ButtonView*>(base);
    const DBHandle menu = view->component;
    const uint32_t before = view->bits;
    // Hover is worked out from the position as well as from enter and leave, because during a grab
    // motion is also reported from outside the button.
    view->bits = InsideView(view, event->x, event->y) ? (view->bits | kHoverBit) : (view->bits & ~kHoverBit);
    if (event->type == UI_EVENT_BUTTON1_MOTION && (view->bits & kPressedBit) != 0 && Int(menu, k_Shown) != 0) {
        // Dragged from the button into the list: the list takes the press from here. The event's
        // point is in the button's window.
        const uiNativeWindow* from = _ui_view_root_window(view);
        if (from != nullptr && PopupInnerAt(menu, event->x + from->x, event->y + from->y) != nullptr) {
            // The button gives up its grab and its pressed bit before the drop-down takes the
            // pointer. With that bit cleared, a later release reaching ButtonRelease returns at
            // once and does not end the press a second time.
            _ui_view_set_grab(view, 0);
            view->bits &= ~kPressedBit;
            Set(menu, k_Highlight, 0);
            CopyBits(menu);
            GrabForDropDown(menu);
            return 0;
        }
    }
    if (before != view->bits) {
        CopyBits(menu);
    }
    // The help bubble follows the pointer only when no press is in progress, as the press has
    // already reported input to it.
    if ((view->bits & kPressedBit) == 0) {
        _ui_help_bubble_event(menu, UI_HELP_MOVE);
    }
    return 0;
}

int ButtonPress(uiView* base, uiEvent* event) {
    auto* view = static_cast<ButtonView*>(base);
    const DBHandle menu = view->component;
    // Reported before the sensitivity test, so a press on a disabled menu also counts as input for
    // the help bubble.
    _ui_help_bubble_event(menu, UI_HELP_INPUT);
    if (Int(menu, kSensitive) == 0) {
        return 0;
    }
    if (!HasFocus(menu)) {
        _ui_update_focus(menu);
    }
    // The grab keeps motion and the release coming to the button when the pointer leaves it.
    // ButtonRelease or the drag into the list in ButtonMotion gives it up.
    _ui_view_set_grab(view, 1);
    view->bits = InsideView(view, event->x, event->y) ? (kHoverBit | kPressedBit) : kPressedBit;
    CopyBits(menu);
    if (Int(menu, k_Shown) == 0) {
        if (Int(menu, kAutoOpen) != 0) {
            SetShown(menu, 1, true);
        } else {
            // Without automatic opening the press only arms the menu through k_InCallback. The
            // open action runs later, from ButtonRelease, or from PressOutside if the press ends
            // up there.
            Set(menu, k_InCallback, 1);
        }
    }
    return 0;
}

int ButtonRelease(uiView* base, uiEvent* event) {
    auto* view = static_cast<ButtonView*>(base);
    const DBHandle menu = view->component;
    // A release without a press that began here is ignored. This includes a press already handed
    // to the drop-down's list.
    if ((view->bits & kPressedBit) == 0) {
        return 0;
    }
    _ui_view_set_grab(view, 0);
    view->bits = InsideView(view, event->x, event->y) ? uint32_t{kHoverBit} : 0u;
    Set(menu, k_Highlight, 0);
    CopyBits(menu);
    RefreshViews(menu);
    // Three endings: an open drop-down takes over the grab from the button, an armed press runs
    // the open action, and otherwise the drop-down was closed in the meantime and the selection is
    // restored.
    if (Int(menu, k_Shown) != 0) {
        GrabForDropDown(menu);
    } else if (Int(menu, k_InCallback) != 0) {
        // Disarmed before the callback, so code run by the callback finds no pending press and
        // cannot set off the same action again.
        Set(menu, k_InCallback, 0);
        _ui_krn_callback(menu, UI_OPEN_ACTION);
    } else {
        RestoreSelection(menu);
    }
    return 0;
}

int TellHelp(uiView* base, uiEvent*) {
    _ui_help_bubble_event(base->component, UI_HELP_INPUT);
    return 0;
}

int FrameFocus(uiView* base, uiEvent* event) {
    const DBHandle menu = base->component;
    if (event->type == UI_EVENT_FOCUS_IN) {
        _ui_focus_in(menu);
    }
    RefreshViews(menu);
    return 0;
}

int FrameKey(uiView* base, uiEvent* event) {
    // A key the menu has used is zeroed in the event, so whoever reads the event afterwards finds
    // no key in it.
    if (Keyboard(base->component, event->key, 1)) {
        event->key = 0;
    }
    return 0;
}

// A press outside the drop-down's list: an armed press opens, else the drop-down closes.
void PressOutside(DBHandle menu) {
    if (Int(menu, k_InCallback) != 0) {
        Set(menu, k_InCallback, 0);
        _ui_krn_callback(menu, UI_OPEN_ACTION);
        return;
    }
    SetShown(menu, 0, true);
    RestoreSelection(menu);
}

// Screen coordinates of an event at a view of the drop-down (its window's coordinates).
void ScreenPoint(uiView* view, const uiEvent* event, int* x, int* y) {
    int vx = event->x;
    int vy = event->y;
    const uiNativeWindow* window = _ui_view_root_window(view);
    *x = vx + (window != nullptr ? window->x : 0);
    *y = vy + (window != nullptr ? window->y : 0);
}

// Sends a copy of the event to the inner view, in that view's window coordinates.
void Pass(uiView* to, const uiEvent* event, uint32_t type) {
    // The type is changed on a copy, since one pointer event may be passed on several times under
    // different types, as PopupMotion does with leave, enter, motion and press.
    uiEvent copy = *event;
    copy.type = type;
    _ui_view_call_handler(to, &copy);
}

int PopupMotion(uiView* base, uiEvent* event) {
    const DBHandle menu = base->component;
    Parts* parts = PartsOf(menu);
    if (parts == nullptr) {
        return 0;
    }
    int x = 0;
    int y = 0;
    ScreenPoint(base, event, &x, &y);
    uiView* inner = PopupInnerAt(menu, x, y);
    // The popup view holds the grab and receives the motion in place of the views inside it.
    // Crossings between them are therefore worked out here by comparing with parts->entered and
    // passed on as leave and enter events, leave first.
    if (inner != parts->entered) {
        if (parts->entered != nullptr) {
            Pass(parts->entered, event, UI_EVENT_LEAVE);
        }
        // Cleared between leave and enter, so the drag test below does not act on an item from the
        // view just left. It passes a press only once an item number of 0 or more has been stored
        // again.
        Set(menu, k_LastEnteredItemId, -1);
        parts->entered = inner;
        if (inner != nullptr) {
            Pass(inner, event, UI_EVENT_ENTER);
        }
    }
    if (inner != nullptr) {
        Pass(inner, event, UI_EVENT_MOTION);
        // Dragging with the button held sends a press at each move over an item, so the choice
        // follows the pointer without a separate click.
        if (event->type == UI_EVENT_BUTTON1_MOTION && Int(menu, k_LastEnteredItemId) >= 0) {
            Pass(inner, event, UI_EVENT_BUTTON1_PRESS);
        }
    }
    return 0;
}

int PopupPress(uiView* base, uiEvent* event) {
    const DBHandle menu = base->component;
    int x = 0;
    int y = 0;
    ScreenPoint(base, event, &x, &y);
    uiView* inner = PopupInnerAt(menu, x, y);
    // Either button closes the drop-down, or fires an armed open, when pressed outside the list.
    // Inside it only the first button is passed on and the second does nothing.
    if (inner == nullptr) {
        PressOutside(menu);
        return 0;
    }
    if (event->type == UI_EVENT_BUTTON1_PRESS) {
        // The popup's grab is given up before the list sees the press, so it does not hold the
        // pointer while the list handles it.
        _ui_view_set_grab(base, 0);
        Pass(inner, event, UI_EVENT_BUTTON1_PRESS);
    }
    return 0;
}

int PopupRelease(uiView* base, uiEvent* event) {
    const DBHandle menu = base->component;
    Set(menu, k_Highlight, 0);
    int x = 0;
    int y = 0;
    ScreenPoint(base, event, &x, &y);
    // A release outside the list leaves the grab in place. After a click on the button the
    // drop-down thus stays open and goes on waiting for a press.
    if (uiView* inner = PopupInnerAt(menu, x, y); inner != nullptr) {
        _ui_view_set_grab(base, 0);
        Pass(inner, event, UI_EVENT_BUTTON1_RELEASE);
    }
    return 0;
}

int PopupGrabLost(uiView* base, uiEvent*) {
    const DBHandle menu = base->component;
    if (PartsOf(menu) == nullptr) {
        PressOutside(menu);
    }
    return 0;
}

int Realize(DBHandle menu) {
    void* nursery = nullptr;
    // The views need a parent view to live in. If the parent cannot supply one, nothing is created
    // and the menu stays without Parts; Resize tries again the next time it is called.
    if (_ui_krn_get_nursery(db_parent_key(menu), menu, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass frame_class;
    frame_class.draw = PaintFrame;
    // The handler table begins at UI_EVENT_ENTER, so an event type is turned into an index by
    // subtracting it. Types below that value have no slot.
    auto frame_handler = [&](uint32_t type, uiViewHandler fn) { frame_class.handlers[type - UI_EVENT_ENTER] = fn; };
    frame_handler(UI_EVENT_FOCUS_IN, FrameFocus);
    frame_handler(UI_EVENT_FOCUS_OUT, FrameFocus);
    frame_handler(UI_EVENT_KEY_PRESS, FrameKey);
    uiViewClass button_class;
    button_class.draw = PaintButton;
    auto button_handler = [&](uint32_t type, uiViewHandler fn) {
        button_class.handlers[type - UI_EVENT_ENTER] = fn;
    };
    button_handler(UI_EVENT_ENTER, ButtonEnter);
    button_handler(UI_EVENT_MOTION, ButtonMotion);
    button_handler(UI_EVENT_LEAVE, ButtonLeave);
    button_handler(UI_EVENT_BUTTON1_PRESS, ButtonPress);
    button_handler(UI_EVENT_BUTTON1_MOTION, ButtonMotion);
    button_handler(UI_EVENT_BUTTON1_RELEASE, ButtonRelease);
    button_handler(UI_EVENT_BUTTON2_PRESS, TellHelp);
    button_handler(UI_EVENT_BUTTON3_PRESS, TellHelp);
    uiView* frame = _ui_view_create(sizeof(uiView), &frame_class);
    auto* button = static_cast<ButtonView*>(_ui_view_create(sizeof(ButtonView), &button_class));
    if (frame == nullptr || button == nullptr) {
        _ui_view_destroy(&frame);
        uiView* doomed = button;
        _ui_view_destroy(&doomed);
        return -1;
    }
    // The handlers and paint functions find the menu only through this field, so it is set before
    // the views are put into the tree.
    frame->component = menu;
    button->component = menu;
    button->bits = 0;
    _ui_view_reparent(static_cast<uiView*>(nursery), frame, 0, nullptr);
    _ui_view_reparent(frame, button, 1, nullptr);
    // Only the button is shown here. The frame stays hidden until Resize has given it a place, so
    // it does not flash up at an unset position.
    _ui_view_show(button, 0);
    auto* parts = new Parts{frame, button, nullptr, nullptr};
    // The attribute holds the pointer that PartsOf returns and is the only link from the menu to
    // its views. If it cannot be stored, everything made here is taken down again, the button
    // before the frame that contains it.
    if (_ui_attr_modify(menu, k_ClassParts, intptr_t(parts), 0) != 0) {
        delete parts;
        uiView* doomed = button;
        _ui_view_destroy(&doomed);
        _ui_view_destroy(&frame);
        return -1;
    }
    // Attributes set before the views existed had nothing to act on, as NativeModify returns
    // without Parts. They are applied now that the pointer is stored.
    NativeModify(menu, kMouseInput);
    NativeModify(menu, kCursor);
    return 0;
}

// The popup list measured at a number of visible rows (0: its natural height); its height and width.
ui_krn_size MeasurePopup(DBHandle popup, int rows) {
    // With 0 the row count is left alone and the list measures itself under its current settings.
    if (rows > 0) {
        // A managed List refuses VisibleRows through its modify: the measure stores it straight.
        Set(popup, kVisibleRows, rows);
        _ui_krn_modify_notify(popup, kVisibleRows);
    }
    ui_krn_size size{-1, -1};
    ui_krn_size minimum{-1, -1};
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(popup);
    // A cleared size makes the list compute its own instead of reporting the one it holds. It is
    // not put back here; OpenNative gives the list its final size. Without a get_size method the
    // result stays -1 by -1.
    Set(popup, k_Width, -1);
    Set(popup, k_Height, -1);
    if (methods != nullptr && methods->get_size != nullptr) {
        methods->get_size(popup, &size, &minimum);
    }
    return size;
}

DropDownMeasures Measure(DBHandle menu, DBHandle popup) {
    DropDownMeasures m;
    const Margins margins = PartMargins(menu, DropDownPart(menu));
    m.left = margins.left;
    m.top = margins.top;
    m.right = margins.right;
    m.bottom = margins.bottom;
    m.pixel = Scaled(1);
    // These two settings are saved because the measurements below overwrite them. The order
    // matters: the row measurements need sizing by contents off, and the natural size needs it on
    // together with the original row count.
    const int by_contents = Int(popup, kSizeByContents);
    const int rows = Int(popup, kVisibleRows);
    _ui_krn_modify(popup, kSizeByContents, 0, 0);
    // Heights at two rows and at one are taken so that the height of a row can be separated from
    // the list's fixed edges: 36 and 20 would mean 16 for a row and 4 for the edges.
    m.two_rows_height = MeasurePopup(popup, 2).height;
    m.one_row_height = MeasurePopup(popup, 1).height;
    Set(popup, kVisibleRows, rows);
    _ui_krn_modify(popup, kSizeByContents, 1, 0);
    const ui_krn_size natural = MeasurePopup(popup, 0);
    m.natural_height = natural.height;
    m.natural_width = natural.width;
    // With scroll bars no longer shown only when needed, the width includes the room they take,
    // which the natural width above leaves out.
    _ui_krn_modify(popup, kScrollBarsWhenNeeded, 0, 0);
    m.scrolled_width = MeasurePopup(popup, 0).width;
    _ui_krn_modify(popup, kScrollBarsWhenNeeded, 1, kSizeByContents, by_contents, 0);
    return m;
}

} // namespace

Parts* PartsOf(DBHandle menu) {
    // Null before Realize and after DestroyParts. The functions here that can run at those times
    // test for it.
    return static_cast<Parts*>(_ui_attr_retrieve_ptr(menu, k_ClassParts));
}

bool ScreenOrigin(DBHandle menu, int* x, int* y) {
    const Parts* parts = PartsOf(menu);
    uiNativeWindow* window = parts != nullptr ? _ui_view_root_window(parts->frame) : nullptr;
    // Without views, or with views not yet in a window, there is no position on the screen. The
    // outputs are then left untouched.
    if (window == nullptr) {
        return false;
    }
    int vx = 0;
    int vy = 0;
    _ui_view_translate_coords(_ui_view_root(parts->frame), parts->frame, &vx, &vy);
    *x = window->x + vx;
    *y = window->y + vy;
    return true;
}

bool DropDownScreenRect(DBHandle menu, int32_t* out) {
    const DBHandle popup = Sub(menu, kPopupList);
    int x = 0;
    int y = 0;
    if (popup == DB_NULL_HANDLE || !ScreenOrigin(menu, &x, &y)) {
        return false;
    }
    const Rect component{x, y, Int(menu, k_Width), Int(menu, k_Height)};
    // The monitor is looked up from the menu's own rectangle, so on several screens the drop-down
    // is fitted to the one the menu is on.
    ui_monitor_rect on{x, y, component.width, component.height};
    ui_monitor_rect monitor{};
    _ui_get_comp_screen_rect(DB_NULL_HANDLE, &on, &monitor, nullptr, nullptr, nullptr);
    const Rect screen{monitor.x, monitor.y, monitor.width, monitor.height};
    // Measuring changes the popup list's settings for a moment and clears its stored size, so this
    // is more than a query. The result is written as x, y, width, height.
    const Rect r = drop_down_rect(component, screen, Measure(menu, popup));
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
    return true;
}

void OpenNative(DBHandle menu, bool animate) {
    Parts* parts = PartsOf(menu);
    const DBHandle popup = Sub(menu, kPopupList);
    int32_t r[4] = {0, 0, 0, 0};
    if (parts == nullptr || popup == DB_NULL_HANDLE || !DropDownScreenRect(menu, r)) {
        return;
    }
    // The window and its view are made once per opening. A call while the drop-down already exists
    // only places, scrolls and shows it again.
    if (parts->popup == nullptr) {
        uiWindowCallbacks callbacks;
        uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), &callbacks, kPopupWindowFlags, nullptr);
        uiViewClass popup_class;
        popup_class.draw = PaintPopup;
        auto handler = [&](uint32_t type, uiViewHandler fn) { popup_class.handlers[type - UI_EVENT_ENTER] = fn; };
        handler(UI_EVENT_MOTION, PopupMotion);
        handler(UI_EVENT_BUTTON1_MOTION, PopupMotion);
        handler(UI_EVENT_BUTTON1_PRESS, PopupPress);
        handler(UI_EVENT_BUTTON2_PRESS, PopupPress);
        handler(UI_EVENT_BUTTON1_RELEASE, PopupRelease);
        handler(UI_EVENT_GRAB_LOST, PopupGrabLost);
        uiView* view = window != nullptr ? _ui_view_create(sizeof(uiView), &popup_class) : nullptr;
        if (view == nullptr) {
            // parts->popup is set only after both the window and the view exist and are joined, so
            // a failure here leaves the menu as it was, without a drop-down.
            if (window != nullptr) {
                _uint_window_release(&window);
            }
            return;
        }
        window->component = menu;
        view->component = menu;
        // The frame has a cursor only while the menu is sensitive, as NativeModify sets it. The
        // drop-down follows the frame's state instead of testing kSensitive itself.
        _ui_view_set_cursor(view, _ui_view_get_cursor(parts->frame) != DB_NULL_HANDLE
                                      ? static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kCursor))
                                      : nullptr);
        _ui_view_show(view, 0);
        _ui_view_set_native_window(view, window);
        parts->popup = view;
    }
    const uiRect whole{0, 0, r[2], r[3]};
    _ui_view_set_geometry(parts->popup, &whole, 1, 1);
    const uiRect screen{r[0], r[1], r[2], r[3]};
    _uint_window_set_rect(parts->popup->window, &screen);
    uiRect content = whole;
    if (const int part = DropDownPart(menu); Styled(menu, part)) {
        _ui_style_content_rect(StyleOf(menu), part, &whole, &content);
    } else {
        const Margins m = PlainMargins(part);
        // The list goes inside the plain edge: a drop-down of 120 by 80 leaves it 118 by 78 at 1,
        // 1.
        content = {m.left, m.top, r[2] - m.left - m.right, r[3] - m.top - m.bottom};
    }
    Set(popup, k_Resized, 0);
    // The list's scroll bars turn insensitive as it is placed, and the kernel then moves the focus off
    // everything the menu holds: it stays where it was.
    const bool focused = HasFocus(menu);
    _ui_krn_resize(popup, content.x, content.y, content.width, content.height);
    if (focused && !HasFocus(menu)) {
        SetFocus(menu);
    }
    // The selection scrolled into view on opening, once the list has the rows it shows.
    if (const auto* current = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, k_TreeCurrentNode));
        current != nullptr && current[0] != 0) {
        _ui_krn_modify(popup, kItemVisible, current, 0);
    }
    _ui_view_invalidate(parts->popup, nullptr);
    int slide = 0;
    int fade = 0;
    int origin_x = 0;
    int origin_y = 0;
    ScreenOrigin(menu, &origin_x, &origin_y);
    if (animate && _ui_trail_playback_active() == 0 && _ui_get_animation_setting(8, &slide, &fade) != 0) {
        // The slide direction depends on which side the drop-down landed: 2 when its bottom is at
        // or above the menu's top, else 8. With the menu at y 500, one at 380 and 120 high ends at
        // 500 and counts as above. A fade passes 0 as its direction and 200 in place of 100.
        const int direction = r[1] + r[3] <= origin_y ? 2 : 8;
        _uint_window_show(parts->popup->window, 0, fade != 0 ? 200 : 100, fade != 0 ? 0 : direction);
    } else {
        _uint_window_show(parts->popup->window, 0, 0, 0);
    }
    // Taken last, when the window is placed and shown, so pointer events go to a drop-down that is
    // already in its final position.
    GrabForDropDown(menu);
}

void CloseNative(DBHandle menu) {
    Parts* parts = PartsOf(menu);
    if (parts == nullptr) {
        return;
    }
    if (const DBHandle popup = Sub(menu, kPopupList); popup != DB_NULL_HANDLE) {
        // The list's own views lie inside the popup view, so they go first. The entered pointer
        // refers to one of them and is cleared right after.
        _ui_krn_unrealize(popup);
    }
    parts->entered = nullptr;
    if (parts->popup == nullptr) {
        return;
    }
    // The grab is given up before its view is destroyed, and only if the popup still holds it; by
    // now the list or the button may have it.
    if (_ui_view_get_grab() == parts->popup) {
        _ui_view_set_grab(parts->popup, 0);
    }
    uiNativeWindow* window = parts->popup->window;
    if (window != nullptr) {
        // Hidden first, then separated from the view and the menu, then released, so that nothing
        // reaches the menu through a window on its way out.
        _uint_window_show(window, 1, 0, 0);
        _ui_view_set_native_window(parts->popup, nullptr);
        window->component = DB_NULL_HANDLE;
        _uint_window_release(&window);
    }
    _ui_view_destroy(&parts->popup);
}

void GrabForDropDown(DBHandle menu) {
    Parts* parts = PartsOf(menu);
    if (parts == nullptr || parts->popup == nullptr) {
        return;
    }
    // In the plain form the keyboard focus goes to the frame, where FrameKey handles the keys
    // while the list is open. The editable form leaves it in the input field so that typing
    // continues.
    if (!Editable(menu) && _ui_get_popup_autoclose() != 0) {
        _ui_view_set_focus(parts->frame);
    }
    _ui_view_set_grab(parts->popup, 1);
}

void RefreshViews(DBHandle menu) {
    if (Parts* parts = PartsOf(menu); parts != nullptr) {
        Repaint(parts->frame);
        Repaint(parts->button);
    }
    // The display list paints itself, so invalidating the menu's two views does not refresh it. It
    // is asked separately, and only once it is realized.
    if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE && _ui_krn_is_realized(list) == 1) {
        _ui_krn_modify(list, k_Redraw, 1, 0);
    }
}

// Tells the parent of the menu's new size. A parent that finds the size it already holds does not place
// the menu again: it is then asked to, so that the parts inside follow what changed.
void TellParentOfSize(DBHandle menu) {
    // Cleared so that the test below can tell whether the parent placed the menu in answer to
    // child_changed.
    Set(menu, k_Resized, 0);
    _ui_krn_child_changed(menu);
    if (_ui_krn_is_resized(menu) == 0) {
        _ui_krn_child_resize(menu, nullptr);
    }
    // Views still placed for the old size are placed for the size the menu now has.
    if (const Parts* parts = PartsOf(menu);
        parts != nullptr && parts->frame != nullptr && parts->frame->width != Int(menu, k_Width)) {
        Resize(menu, Int(menu, k_X), Int(menu, k_Y), Int(menu, k_Width), Int(menu, k_Height));
    }
}

void StoreMargins(DBHandle menu) {
    const Margins m = Decorated(menu) ? PartMargins(menu, FramePart(menu)) : Margins{};
    // A decorated menu records at least one pixel on each side even where the style reports 0, and
    // an undecorated one records 0 throughout.
    const auto at_least_one = [&](int32_t value) { return Decorated(menu) ? std::max(1, value) : 0; };
    const int32_t left = at_least_one(m.left);
    const int32_t top = at_least_one(m.top);
    const int32_t right = at_least_one(m.right);
    const int32_t bottom = at_least_one(m.bottom);
    // The change in total margin is added to the size, so the room for the content stays the same.
    // Going from 2 to 3 on each side gives 6 - 4 = 2, and a width of 100 becomes 102; switching
    // the frame off shrinks the menu in the same way.
    const int grow_x = left + right - Int(menu, k_LeftDecorDim) - Int(menu, k_RightDecorDim);
    const int grow_y = top + bottom - Int(menu, k_TopDecorDim) - Int(menu, k_BottomDecorDim);
    // On the first call no margins are recorded yet, so there is no earlier frame to compare with
    // and the size is left alone.
    const bool had = Int(menu, k_LeftDecorDim) + Int(menu, k_TopDecorDim) + Int(menu, k_RightDecorDim) +
                         Int(menu, k_BottomDecorDim) !=
                     0;
    Set(menu, k_LeftDecorDim, left);
    Set(menu, k_TopDecorDim, top);
    Set(menu, k_RightDecorDim, right);
    Set(menu, k_BottomDecorDim, bottom);
    if (had && (grow_x != 0 || grow_y != 0) && Int(menu, k_Width) >= 0 && Int(menu, k_Height) >= 0) {
        const int width = Int(menu, k_Width);
        const int height = Int(menu, k_Height);
        Set(menu, k_Width, width + grow_x);
        Set(menu, k_Height, height + grow_y);
        TellParentOfSize(menu);
    }
}

int GetSize(DBHandle menu, ui_krn_size* size, ui_krn_size* minimum) {
    ui_krn_size preferred{Int(menu, k_Width), Int(menu, k_Height)};
    // A size is computed only if the width or height is negative. Otherwise the stored size is
    // returned, but the image room, the sub-components and their visibility are still brought up
    // to date.
    const bool computing = preferred.width < 0 || preferred.height < 0;
    const bool editable = Editable(menu);
    if (computing) {
        PostModify(menu, editable ? kValue : k_MixedValue);
    }
    const auto* bitmap = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kBitmap));
    const bool has_bitmap = bitmap != nullptr && bitmap[0] != 0;
    int image_width = Int(menu, kImageWidth);
    int image_height = Int(menu, kImageHeight);
    // A size measured here is stored with kComputedMark added, so a 16-pixel image is kept as the
    // mark plus 16. It is recognised next time and measured again, while a size set explicitly is
    // used as it stands.
    const auto automatic = [](int value) { return value == kAutomaticSize || value >= kComputedMark; };
    if (!has_bitmap) {
        // An explicit image size reserves its room even without an image, which keeps the text
        // aligned with that of menus that have one.
        image_width = automatic(image_width) ? 0 : image_width + Scaled(1);
        image_height = automatic(image_height) ? 0 : image_height;
    } else {
        int32_t measured[2] = {0, 0};
        _ui_style_image_size(StyleOf(menu), FramePart(menu), kNormal, bitmap, measured);
        if (automatic(image_width)) {
            Set(menu, kImageWidth, measured[0] + kComputedMark);
            image_width = measured[0];
        }
        if (automatic(image_height)) {
            Set(menu, kImageHeight, measured[1] + kComputedMark);
            image_height = measured[1];
        }
        image_width += Scaled(1);
    }
    // Four-digit alignments ending in 0, 3, 6 or 9 show no image beside the text.
    if (const int alignment = Int(menu, kButtonAlignment);
        alignment >= 1000 && alignment <= 9999 && (alignment % 10) % 3 == 0) {
        image_width = 0;
    }
    Set(menu, k_LeftPos, image_width);
    // Kept apart because image_height is overwritten below with the popup's in the plain form,
    // while the height of the editable form still needs the menu's own image.
    const int own_image_height = image_height;
    const DBHandle input = Sub(menu, kInput);
    const DBHandle list = Sub(menu, kDisplayList);
    const DBHandle popup = Sub(menu, kPopupList);
    // A part whose size a content change cleared is measured again: the height below takes the field's.
    for (const DBHandle sub : {input, popup}) {
        if (sub != DB_NULL_HANDLE &&
            (_ui_krn_is_managed(sub) != 1 || Int(sub, k_Width) < 0 || Int(sub, k_Height) < 0)) {
            _ui_krn_manage(sub);
        }
    }
    if (!editable && popup != DB_NULL_HANDLE) {
        // Inquired: a List keeps a size it measured itself marked in its stored value.
        int32_t popup_width = 0;
        int32_t popup_height = 0;
        _ui_krn_class_inquire(popup, kImageWidth, &popup_width, kImageHeight, &popup_height, 0);
        image_width = std::max(0, int(popup_width));
        image_height = std::max(0, int(popup_height));
    }
    Set(menu, k_SelectedImageWidth, image_width);
    if (list != DB_NULL_HANDLE) {
        // Without an image on the selected item the display list reserves no width for it but
        // keeps the height, so its row does not change height from one selection to another.
        _ui_krn_modify(list, kImageWidth, Int(menu, k_HasSelectedImage) != 0 ? image_width : 0, kImageHeight,
                       image_height, 0);
        if (computing || _ui_krn_is_managed(list) != 1) {
            _ui_krn_modify(list, kVisibleRows, 1, 0);
            _ui_krn_manage(list);
        }
    }
    ui_krn_size least{Int(menu, k_MinWidth), Int(menu, k_MinHeight)};
    if (computing && list != DB_NULL_HANDLE && input != DB_NULL_HANDLE) {
        // Sized by contents, the width comes from the part that holds them: the input field when
        // editable, otherwise the popup list with its items. If not, the display list's own width
        // decides.
        const DBHandle source = Int(menu, kSizeByContents) != 0 ? (editable ? input : popup) : list;
        preferred.width = Int(source, k_Width);
        least.width = Int(source, k_MinWidth);
        if (source != input) {
            // Resize insets the display list by one scaled pixel on each side, so that is added
            // here. With a scale of 1, a list 100 wide, margins of 2, a 17-pixel button and no
            // image ask for 102 + 4 + 17 = 123, from which Resize gets back to 100.
            preferred.width += 2 * Scaled(1);
            least.width += 2 * Scaled(1);
        }
        const bool decorated = Decorated(menu);
        const Margins combo = decorated ? PartMargins(menu, kComboFramePart) : Margins{};
        const Margins option = decorated ? PartMargins(menu, kFramePart) : Margins{};
        const int extra = std::max(combo.left, option.left) + std::max(combo.right, option.right) +
                          ButtonWidth(menu) + Int(menu, k_LeftPos);
        preferred.width += extra;
        least.width += extra;
        // The taller of the two forms wins, whichever is in use, so switching between editable and
        // plain keeps the height. A list of 20 and an input of 21, both with 4 pixels of margin,
        // give 25, which is also the minimum.
        preferred.height = std::max(Int(list, k_Height) + option.top + option.bottom,
                                    std::max(own_image_height, Int(input, k_Height)) + combo.top + combo.bottom);
        least.height = preferred.height;
    }
    *size = preferred;
    if (minimum != nullptr) {
        *minimum = least;
    }
    // Exactly one of the two fields is shown over the shared space. DrawForeground relies on this
    // when it draws whichever is visible.
    if (input != DB_NULL_HANDLE) {
        _ui_krn_modify(input, kVisible, editable ? 1 : 0, 0);
    }
    if (list != DB_NULL_HANDLE) {
        _ui_krn_modify(list, kVisible, editable ? 0 : 1, 0);
    }
    RefreshCompletion(menu);
    return 0;
}

void SizeChanged(DBHandle menu, bool content_change) {
    if (_ui_krn_is_managed(menu) != 1) {
        return;
    }
    const int old_width = Int(menu, k_Width);
    const int old_height = Int(menu, k_Height);
    const int columns = Int(menu, kColumns);
    // The measurement is made at the minimum number of columns, and the real number is put back
    // afterwards.
    Set(menu, kColumns, Int(menu, kMinColumns));
    // Clearing all four sizes makes GetSize compute afresh; with a size still stored it would
    // simply return that one.
    for (const DBHandle component : {menu, Sub(menu, kInput), Sub(menu, kDisplayList), Sub(menu, kPopupList)}) {
        if (component != DB_NULL_HANDLE) {
            Set(component, k_Width, -1);
            Set(component, k_Height, -1);
        }
    }
    ui_krn_size size{-1, -1};
    ui_krn_size minimum{-1, -1};
    // Measured during a content change, the display list does not show the half-made state.
    const DBHandle list = Sub(menu, kDisplayList);
    const int redraw = list != DB_NULL_HANDLE ? Int(list, k_Redraw) : 0;
    if (content_change && redraw != 0) {
        _ui_krn_class_modify(list, k_Redraw, 0, 0);
    }
    GetSize(menu, &size, &minimum);
    if (content_change && redraw != 0) {
        _ui_krn_class_modify(list, k_Redraw, redraw, 0);
    }
    Set(menu, kColumns, columns);
    if (content_change && Int(menu, kSizeByContents) == 0) {
        // A content change may widen the menu but not narrow it unless it is sized by its
        // contents: at 120 wide, a measured 90 stays 120 and a measured 150 becomes 150.
        size.width = std::max(size.width, old_width);
    }
    _ui_krn_set_min_size(menu, minimum.width, minimum.height);
    // The old size is put back over the -1 from above, so what follows starts from the size the
    // menu really had and not from an unset one.
    Set(menu, k_Width, old_width);
    Set(menu, k_Height, old_height);
    const bool same = size.width == old_width && size.height == old_height;
    if (!same) {
        _ui_krn_set_size(menu, size.width, size.height);
        if (size.width != old_width) {
            Set(menu, k_InitWidth, size.width);
        }
        if (size.height != old_height) {
            Set(menu, k_InitHeight, size.height);
        }
    }
    if (Int(menu, kVisible) == 0 && Int(menu, kMapped) == 0) {
        return;
    }
    if (same && PartsOf(menu) != nullptr) {
        // The parts were measured afresh at their natural sizes: the parent places the menu again at
        // the size it keeps, which gives them their places back.
        Set(menu, k_Resized, 0);
        _ui_krn_child_resize(menu, nullptr);
    } else if (!same) {
        _ui_krn_child_changed(menu);
    }
}

int Resize(DBHandle menu, int x, int y, int width, int height) {
    if (PartsOf(menu) == nullptr) {
        // The views are made at the first placement, when the parent is known and a rectangle is
        // given. Sensitivity is applied here as Realize does not do it through this name.
        if (Realize(menu) != 0) {
            return 0;
        }
        NativeModify(menu, kSensitive);
    }
    Layout layout;
    if (!ComputeLayout(menu, width, height, &layout)) {
        return -1;
    }
    Parts* parts = PartsOf(menu);
    const uiRect frame{x, y, width, height};
    _ui_view_set_geometry(parts->frame, &frame, 1, 1);
    const uiRect button{layout.button.x, layout.button.y, layout.button.width, layout.button.height};
    _ui_view_set_geometry(parts->button, &button, 1, 1);
    const int left = Int(menu, k_LeftPos);
    if (const DBHandle input = Sub(menu, kInput); input != DB_NULL_HANDLE) {
        // The field keeps its own height and is centred: 16 high in a space of 20 starts 2 pixels
        // down. It also starts after the image and is narrower by that amount.
        const int h = std::max(0, Int(input, k_Height));
        _ui_krn_resize(input, layout.input.x + left, layout.input.y + (layout.input.height - h) / 2,
                       std::max(0, layout.input.width - left), h);
    }
    if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE) {
        const int h = std::max(0, Int(list, k_Height));
        _ui_krn_resize(list, layout.list.x + Scaled(1), layout.list.y + (layout.list.height - h) / 2,
                       std::max(0, layout.list.width - 2 * Scaled(1)), h);
    }
    // The frame is shown only after it and its contents have been placed.
    if (Int(menu, kVisible) != 0 && parts->frame->hidden != 0) {
        _ui_view_show(parts->frame, 0);
    }
    Repaint(parts->frame);
    return 0;
}

int ChildResized(DBHandle menu, DBHandle child) {
    const int width = Int(menu, k_Width);
    const int height = Int(menu, k_Height);
    // Before the menu is managed and sized there is no layout to compare the child with, and
    // GetSize will measure the child anyway.
    if (_ui_krn_is_managed(menu) != 1 || width < 0 || height < 0) {
        return 0;
    }
    Layout layout;
    ComputeLayout(menu, width, height, &layout);
    if (child == Sub(menu, kInput)) {
        const int wanted = layout.input.width - Int(menu, k_LeftPos);
        // The menu takes over the field's change so that the field fits again. With 80 wanted and
        // a field now 90, a menu of 120 becomes 130; a further call for the same field then finds
        // a difference of 0 and stops.
        if (const int difference = Int(child, k_Width) - wanted; difference != 0) {
            Set(menu, k_Width, width + difference);
            Set(child, k_Resized, 0);
            TellParentOfSize(menu);
        }
    } else if (child == Sub(menu, kDisplayList) && _ui_krn_is_realized(menu) == 1 &&
               Int(child, k_Width) != layout.list.width - 2 * Scaled(1)) {
        Set(child, k_Resized, 0);
        Resize(menu, Int(menu, k_X), Int(menu, k_Y), width, height);
    }
    return 0;
}

int SetFocus(DBHandle menu) {
    const bool editable = Editable(menu);
    // While the plain form's drop-down is open the focus stays where it is, so the list is not cut
    // off from the keyboard.
    if (!editable && Int(menu, k_Shown) != 0) {
        return 0;
    }
    const DBHandle target = Sub(menu, editable ? kInput : kDisplayList);
    const ui_inst_methods* methods = target != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(target) : nullptr;
    if (methods != nullptr && methods->set_focus != nullptr && _ui_krn_is_realized(target) == 1) {
        return methods->set_focus(target);
    }
    if (Parts* parts = PartsOf(menu); parts != nullptr) {
        // When the field cannot take the focus, for instance because it is not realized, the frame
        // takes it and handles the keys through FrameKey.
        _ui_view_set_focus(parts->frame);
    }
    return 0;
}

int GetNursery(DBHandle menu, DBHandle child, void** nursery) {
    Parts* parts = PartsOf(menu);
    if (parts == nullptr) {
        return -1;
    }
    // The popup list lives in the drop-down's view, which exists only while that is open, so at
    // other times realizing the list fails with -1. The other children go into the frame.
    if (child == Sub(menu, kPopupList)) {
        *nursery = parts->popup;
        return parts->popup != nullptr ? 0 : -1;
    }
    *nursery = parts->frame;
    return 0;
}

void DestroyParts(DBHandle menu) {
    Parts* parts = PartsOf(menu);
    if (parts == nullptr) {
        return;
    }
    // Runs first because it still needs Parts. The views then go from the inside out, the button
    // before the frame that holds it, and the button's grab is released before it disappears.
    CloseNative(menu);
    uiView* button = parts->button;
    if (_ui_view_get_grab() == button) {
        _ui_view_set_grab(button, 0);
    }
    _ui_view_destroy(&button);
    _ui_view_destroy(&parts->frame);
    delete parts;
    _ui_attr_modify(menu, k_ClassParts, 0, 0);
}

int Unrealize(DBHandle menu) {
    // The positions from kInput to kPopupList have to be consecutive for this loop. The children
    // go first because their views lie inside the ones DestroyParts removes.
    for (int position = kInput; position <= kPopupList; ++position) {
        if (const DBHandle sub = Sub(menu, position); sub != DB_NULL_HANDLE) {
            _ui_krn_unrealize(sub);
        }
    }
    DestroyParts(menu);
    return 0;
}

int RefreshColors(DBHandle menu, int flags) {
    if (flags == 2) {
        // A new style may bring other margins, so they are read again, and StoreMargins adjusts
        // the menu's size if they differ.
        StoreMargins(menu);
        if (Parts* parts = PartsOf(menu); parts != nullptr) {
            Repaint(parts->frame);
        }
    }
    return 0;
}

// Behind a sub-component: the frame part over the menu's rectangle moved by the offset, or without a
// frame the background colour over the asked area, drawn into the asking child's context.
int DrawBackground(DBHandle menu, DBHandle, const ui_krn_rect* area, void*, const ui_krn_point* offset, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr) {
        return -1;
    }
    const int x = offset != nullptr ? offset->x : 0;
    const int y = offset != nullptr ? offset->y : 0;
    if (!Decorated(menu)) {
        if (const int32_t background = Int(menu, kBackgroundColor); background != kNoColour) {
            const ui_krn_rect whole{x, y, Int(menu, k_Width), Int(menu, k_Height)};
            // Given an area, only that part is filled; without one, the whole menu moved by the
            // offset. A framed menu ignores the area and draws its full frame part.
            const ui_krn_rect& r = area != nullptr ? *area : whole;
            Fill(gc, background, r.x, r.y, r.width, r.height);
        }
        return 0;
    }
    DrawFramePart(menu, gc, x, y);
    return 0;
}

int DrawForeground(DBHandle menu, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    const int x = area.x;
    const int y = area.y;
    // Draws the menu without using its views, into the given context at the area's corner. Frame,
    // button and visible field follow from back to front, so this also works for a menu that has
    // not been realized.
    DrawFrame(menu, gc, x, y);
    Layout layout;
    if (ComputeLayout(menu, Int(menu, k_Width), Int(menu, k_Height), &layout) && layout.button.width > 0 &&
        layout.button.height > 0) {
        DrawButton(menu, gc, uiRect{x + layout.button.x, y + layout.button.y, layout.button.width,
                                    layout.button.height});
    }
    for (const int position : {kDisplayList, kInput}) {
        const DBHandle sub = Sub(menu, position);
        if (sub != DB_NULL_HANDLE && Int(sub, kVisible) != 0) {
            ui_krn_rect at{x + Int(sub, k_X), y + Int(sub, k_Y), Int(sub, k_Width), Int(sub, k_Height)};
            _ui_krn_draw_foreground(sub, &at, gc);
        }
    }
    return 0;
}

void NativeModify(DBHandle menu, int attribute) {
    Parts* parts = PartsOf(menu);
    // Before the views exist there is nothing to change, and the attribute keeps the value until
    // Realize and Resize apply it.
    if (parts == nullptr) {
        return;
    }
    switch (attribute) {
    case kVisible:
        _ui_view_show(parts->frame, Int(menu, kVisible) == 0);
        _ui_krn_child_overlap_notify(menu, 0);
        break;
    case kSensitive:
    case kCursor:
        // An insensitive menu loses its cursor, so both attributes lead here and either change
        // gives the same result from the current values.
        _ui_view_set_cursor(parts->frame, Int(menu, kSensitive) != 0
                                              ? static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kCursor))
                                              : nullptr);
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(parts->frame, Int(menu, kMouseInput) == 0);
        break;
    default:
        break;
    }
}

} // namespace option_menu
