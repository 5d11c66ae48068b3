// The SpinBox's native side: a frame view under the parent's nursery with the text area and the two
// arrow-button views inside it, their places, the box's frame and buttons drawn by the style (with
// cross-fades between button looks), and the pointer on the buttons feeding the spin events.
#include "ui/inputs/detail/spin_box.h"
#include "ui/inputs/spin_box.h"
#include "ui/inputs/value_look.h"

#include "ui/events/help_bubble.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdint>

namespace spinbox {

using namespace uiattr;

namespace {

// The two bits are independent: a button held while the pointer is dragged off it keeps kHeld
// without kOver.
constexpr uint32_t kOver = 1;
constexpr uint32_t kHeld = 2;
// Colour indexes of the arrows the style does not draw.
constexpr int32_t kText = 36;
constexpr int32_t kGreyText = 23;
constexpr int32_t kEmbossColour = 16;

// An arrow button's view: which button, and where the pointer and the left button are.
struct ButtonView : uiView {
    // 0 or 1. It is added to kUpPart for the style part, and to 1 for the view's slot in the array
    // that part() reads.
    int index;
    uint32_t bits;
};

int Style(DBHandle box) {
    return Int(box, k_StyleID);
}

// The array of three views that CreateParts stored: the frame, then the two buttons. Null before
// the first successful resize and again after destroy_parts.
void** Parts(DBHandle box) {
    void** parts = nullptr;
    return _ui_attr_retrieve(box, k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

// A null view is accepted, so callers can hand over the result of part() before the views exist.
void Repaint(uiView* view) {
    if (view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

void RepaintAll(DBHandle box) {
    for (int i = 0; i < 3; ++i) {
        Repaint(part(box, i));
    }
}

bool Decorated(DBHandle box) {
    return Int(box, kDecorated) != 0;
}

// An undecorated box gets four zeros without the style being asked.
void Margins(DBHandle box, int style_part, int32_t* out) {
    std::fill(out, out + 4, 0);
    if (Decorated(box)) {
        _ui_style_get_margins(Style(box), style_part, out);
    }
}

// The margins as store_frame_margins last wrote them, not what the style asks for now. Layout and
// drawing both use these, so the frame strips and the parts inside them stay in agreement until
// refresh_colors moves both to new values.
void StoredMargins(DBHandle box, int32_t* out) {
    out[0] = Int(box, k_LeftDecorDim);
    out[1] = Int(box, k_TopDecorDim);
    out[2] = Int(box, k_RightDecorDim);
    out[3] = Int(box, k_BottomDecorDim);
}

// Focus on the inner text area counts as focus on the box. The null test comes first because a box
// without a text area would otherwise match when nothing has the focus, both handles being
// DB_NULL_HANDLE.
bool HasFocus(DBHandle box) {
    const DBHandle focus = _ui_get_focus_component();
    return focus != DB_NULL_HANDLE && (focus == box || focus == TextArea(box));
}

// Pressed needs both bits. With the bits at 3 the look is kPressed, at 1 or 2 it is kHot (a held
// button dragged off is only hot), at 0 it is kNormal. A box that takes no input shows kDisabled
// whatever the bits say.
int ButtonState(DBHandle box, uint32_t bits) {
    if (!TakesInput(box)) {
        return kDisabled;
    }
    const bool over = (bits & kOver) != 0;
    const bool held = (bits & kHeld) != 0;
    return over && held ? kPressed : over || held ? kHot : kNormal;
}

// The look PaintButton drew last, for drawing done without the pointer bits. An entry of -1 means
// the button was not painted yet; the look then follows from whether the box takes input.
int RememberedState(DBHandle box, int index) {
    int32_t* states = nullptr;
    const int count = _ui_attr_retrieve(box, k_StyleStates, &states);
    const int known = states != nullptr && count > index ? states[index] : -1;
    return known >= 0 ? known : TakesInput(box) ? kNormal : kDisabled;
}

void Remember(DBHandle box, int index, int state) {
    // The attribute is written as a pair, so the other button's state is copied over first;
    // leaving that out would reset it to -1 and lose its next cross-fade.
    int32_t states[2] = {-1, -1};
    int32_t* old = nullptr;
    const int count = _ui_attr_retrieve(box, k_StyleStates, &old);
    for (int i = 0; old != nullptr && i < std::min(count, 2); ++i) {
        states[i] = old[i];
    }
    states[index] = state;
    _ui_attr_modify(box, k_StyleStates, intptr_t(states), 2);
}

// A solid arrow of three rows (1, 3 and 5 pixels) pointing up or down, centred in the rectangle.
void DrawArrow(uiGC* gc, int index, int32_t colour, const uiRect& rect) {
    // The glyph is 5 by 3 pixels. In a rectangle at 0,0 of 17 by 11, left is 6 and top is 4, so
    // the arrow covers columns 6 to 10 and rows 4 to 6.
    const int left = rect.x + (rect.width - 5) / 2;
    const int top = rect.y + (rect.height - 3) / 2;
    _ui_gfx_set_foreground(gc, colour);
    for (int row = 0; row < 3; ++row) {
        // Half the row's width without the middle pixel. The up arrow takes 0, 1, 2, giving widths
        // 1, 3, 5; the down arrow takes 2, 1, 0, giving 5, 3, 1. Column left + 2 is the tip in
        // both.
        const int half = index == kUpButton ? row : 2 - row;
        _ui_gfx_fill_rect(gc, nullptr, left + 2 - half, top + row, 2 * half + 1, 1);
    }
}

// An arrow button in its look; a style without the part gets a raised face that sinks while pressed
// and a black arrow, grey and embossed while disabled.
void DrawButton(uiGC* gc, DBHandle box, int index, int state, const uiRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    const int style = Style(box);
    const int style_part = kUpPart + index;
    value_look::draw_part(gc, style, style_part, state, rect, nullptr, state == kPressed);
    // Where the style has the part, its own drawing is the whole button, and a second arrow must
    // not go over it.
    if (_ui_style_has_part(style, style_part, state) == 1) {
        return;
    }
    // DrawArrow changes the foreground. The caller goes on with the same context, as
    // draw_foreground does for the other button and the text, so the old pixel value is put back
    // at the end.
    const uint32_t saved = _ui_gfx_get_foreground(gc);
    const int shift = state == kPressed ? 1 : 0;
    const uiRect glyph{rect.x + shift, rect.y + shift, rect.width, rect.height};
    if (state == kDisabled) {
        // The light copy goes first, one pixel right and down. The grey arrow then covers most of
        // it and leaves just the embossed edge showing.
        DrawArrow(gc, index, kEmbossColour, uiRect{glyph.x + 1, glyph.y + 1, glyph.width, glyph.height});
        DrawArrow(gc, index, kGreyText, glyph);
    } else {
        DrawArrow(gc, index, kText, glyph);
    }
    _ui_gfx_set_foreground_pixel(gc, saved);
}

// The order sets the priority: insensitive, then focus, then the pointer. A focused box therefore
// does not change its frame look when the pointer enters.
int FrameState(DBHandle box) {
    if (Int(box, kSensitive) == 0) {
        return kDisabled;
    }
    if (HasFocus(box)) {
        // Inside a popup, a style without a focused frame gets the hot look in its place, so the
        // focus still shows.
        const bool popup = _ui_krn_in_popup(box) == 1;
        return popup && _ui_style_has_part(Style(box), kFramePart, kFocused) != 1 ? kHot : kFocused;
    }
    return (Int(box, k_DisplayFlags) & 1) != 0 ? kHot : kNormal;
}

// The frame around the rectangle's inner part, which the text and buttons cover.
void DrawFrame(uiGC* gc, DBHandle box, const uiRect& rect, bool with_background) {
    int32_t m[4];
    StoredMargins(box, m);
    // Without margins there is no strip to paint, and the parent's background is not asked for
    // either.
    if (m[0] == 0 && m[1] == 0 && m[2] == 0 && m[3] == 0) {
        return;
    }
    const int state = FrameState(box);
    const int style = Style(box);
    // The parent's background must come before the strips, or it would cover them. PaintFrame asks
    // for it; draw_foreground paints into a context handed to it and does not.
    if (with_background && _ui_style_part_flag(style, kFramePart, state) == 0) {
        const ui_krn_rect area{rect.x, rect.y, rect.width, rect.height};
        _ui_krn_parent_draw_background(box, &area, nullptr, nullptr, gc);
    }
    const int inner_bottom = rect.y + rect.height - m[3];
    // Top and bottom run the full width and the sides fit between them, so no corner is painted
    // twice. For a box of 100 by 24 at 0,0 with margins of 2, they are 0,0 100x2; 0,22 100x2; 0,2
    // 2x20 and 98,2 2x20.
    const uiRect strips[4] = {
        {rect.x, rect.y, rect.width, m[1]},
        {rect.x, inner_bottom, rect.width, m[3]},
        {rect.x, rect.y + m[1], m[0], rect.height - m[1] - m[3]},
        {rect.x + rect.width - m[2], rect.y + m[1], m[2], rect.height - m[1] - m[3]},
    };
    for (const uiRect& strip : strips) {
        // Margins larger than the box give negative sizes: at height 3 with margins of 2 the side
        // strips would be -1 high. Those are skipped.
        if (strip.width > 0 && strip.height > 0) {
            // The part gets the full rectangle as its place and the strip separately, so the four
            // pieces join into one frame.
            value_look::draw_part(gc, style, kFramePart, state, rect, &strip);
        }
    }
}

// Painting.

// A window an ancestor keeps over the box is drawn again above what changed.
void TellAncestors(DBHandle box) {
    _ui_krn_child_overlap_notify(box, 0);
}

void PaintFrame(uiView* view, uiGC* gc) {
    const DBHandle box = view->component;
    // A result of 1 means a running transition has painted the view, and drawing the frame again
    // would spoil it. The ancestors still have to hear that pixels changed.
    if (_ui_gfx_transition_draw(gc) == 1) {
        TellAncestors(box);
        return;
    }
    // store_frame_margins keeps this at 1 while a margin is non-zero, so 0 means there is no frame
    // to draw.
    if (Int(box, k_ListOuterShadow) == 0) {
        return;
    }
    // The frame and its background are composed off screen, over what the view shows now, and
    // copied in one go: no flicker.
    uiGC off{};
    // An empty view does not get as far as creating the off-screen context. If creation fails, the
    // frame is drawn straight into the view instead.
    if (view->width > 0 && view->height > 0 && _ui_gfx_create_offscreen_gc(gc, view->width, view->height, &off) == 0) {
        // The frame covers just the border, yet the whole area is copied back below. Without this
        // first copy the inner part would come back with whatever the off-screen area held.
        _ui_gfx_copy_area(&off, 0, 0, view->width, view->height, gc, 0, 0, 0);
        DrawFrame(&off, box, uiRect{0, 0, view->width, view->height}, true);
        _ui_gfx_copy_area(gc, 0, 0, view->width, view->height, &off, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&off);
    } else {
        DrawFrame(gc, box, uiRect{0, 0, view->width, view->height}, true);
    }
    TellAncestors(box);
}

void PaintButton(uiView* view, uiGC* gc) {
    if (_ui_gfx_transition_draw(gc) == 1) {
        TellAncestors(view->component);
        return;
    }
    auto* button = static_cast<ButtonView*>(view);
    const DBHandle box = view->component;
    const int state = ButtonState(box, button->bits);
    const uiRect area{0, 0, view->width, view->height};
    int32_t* states = nullptr;
    const int count = _ui_attr_retrieve(box, k_StyleStates, &states);
    // The look on screen before this paint, read before Remember overwrites it below.
    const int old = states != nullptr && count > button->index ? states[button->index] : -1;
    const int style_part = kUpPart + button->index;
    // A fade needs a known earlier look that differs from the new one, and no trail playback.
    // resize stores -1 for both buttons before creating the views, so the first paint appears at
    // once.
    const int duration = old >= 0 && old != state && _ui_trail_playback_active() == 0
                             ? _ui_style_transition_time(Style(box), style_part, old, style_part, state)
                             : 0;
    if (duration > 0) {
        _ui_gfx_cross_fade(gc, area, duration,
                           [&](uiGC* into, bool now) { DrawButton(into, box, button->index, now ? state : old, area); });
    } else {
        value_look::draw_buffered(gc, [&](uiGC* into) { DrawButton(into, box, button->index, state, area); });
    }
    // Stored after the drawing: the next paint fades from this look, and draw_foreground repeats
    // it through RememberedState.
    Remember(box, button->index, state);
    TellAncestors(box);
}

// Pointer events.

void Help(DBHandle box, int event) {
    _ui_help_bubble_event(uint32_t(box), event);
}

// A crossing is worth a repaint just when there is a frame and the style has a hot look for it.
bool FrameLooksHot(DBHandle box) {
    return Int(box, k_ListOuterShadow) != 0 && _ui_style_has_part(Style(box), kFramePart, kHot) == 1;
}

int FrameCrossing(uiView* view, uiEvent* event) {
    const DBHandle box = view->component;
    // Crossings into and out of the text and the buttons inside the frame.
    if (event->detail == UI_CROSSING_INFERIOR) {
        return 0;
    }
    const bool enter = event->type == UI_EVENT_ENTER;
    // A box that is insensitive or has k_UserInput set does not follow the pointer: k_DisplayFlags
    // keeps its last value.
    const bool live = Int(box, kSensitive) != 0 && Int(box, k_UserInput) == 0;
    if (!enter && (event->detail & UI_CROSSING_VIRTUAL) == 0) {
        Help(box, UI_HELP_LEAVE);
    }
    if (live) {
        // Bit 0 is what FrameState reads as the pointer being over the box.
        Store(box, k_DisplayFlags, enter ? 1 : 0);
    }
    if (enter && (event->detail & UI_CROSSING_VIRTUAL) == 0) {
        Help(box, UI_HELP_ENTER);
    }
    // A leave on a box that is not live changed nothing above, so it needs no repaint.
    if ((enter || live) && FrameLooksHot(box)) {
        Repaint(view);
    }
    return 0;
}

// The event's position is translated first, as the comparison is with the view's own size. The far
// edges are outside: in a view 16 wide, x from 0 to 15 is inside and 16 is not.
bool Inside(uiView* view, const uiEvent* event) {
    int x = event->x;
    int y = event->y;
    _ui_view_translate_coords(view, nullptr, &x, &y);
    return x >= 0 && y >= 0 && x < view->width && y < view->height;
}

// The pointer bits after the event; true when they changed.
bool Track(ButtonView* button, bool over, bool held) {
    // The result lets the motion handlers repaint when the pointer crosses the edge rather than on
    // every motion event.
    const uint32_t bits = (over ? kOver : 0) | (held ? kHeld : 0);
    if (bits == button->bits) {
        return false;
    }
    button->bits = bits;
    return true;
}

bool Held(const ButtonView* button) {
    return (button->bits & kHeld) != 0;
}

int ButtonCrossing(uiView* view, uiEvent* event) {
    auto* button = static_cast<ButtonView*>(view);
    // Registered for enter and leave alike, so whatever is not an enter is a leave. A crossing
    // says nothing about the mouse button, hence the held bit is carried over.
    Track(button, event->type == UI_EVENT_ENTER, Held(button));
    Repaint(view);
    return 0;
}

int ButtonMotion(uiView* view, uiEvent* event) {
    auto* button = static_cast<ButtonView*>(view);
    const DBHandle box = view->component;
    // While this view has the grab, ButtonDrag keeps the bits; here they follow the pointer
    // without a grab.
    if (_ui_view_get_grab() == view || !TakesInput(box)) {
        return 0;
    }
    if (Track(button, Inside(view, event), Held(button))) {
        Repaint(view);
    }
    if (!Held(button)) {
        Help(box, UI_HELP_MOVE);
    }
    return 0;
}

int ButtonPress(uiView* view, uiEvent*) {
    auto* button = static_cast<ButtonView*>(view);
    const DBHandle box = view->component;
    if (!TakesInput(box)) {
        return 0;
    }
    // Focus already in the text area stays there: HasFocus counts it, so clicking an arrow does
    // not pull the focus out of the text.
    if (!HasFocus(box)) {
        _ui_krn_set_focus(box);
    }
    // With the grab, the drag and the release reach this view even when the pointer has left it.
    // ButtonDrag does nothing without it.
    _ui_view_set_grab(view, 1);
    Help(box, UI_HELP_INPUT);
    // The press arrived in this view, so the pointer is taken as over it without a test.
    Track(button, true, true);
    Repaint(view);
    // Armed here and disarmed in ButtonRelease or ButtonGrabLost with the same index.
    spin_arm(box, button->index);
    return 0;
}

int ButtonDrag(uiView* view, uiEvent* event) {
    auto* button = static_cast<ButtonView*>(view);
    if (_ui_view_get_grab() != view || !TakesInput(view->component)) {
        return 0;
    }
    // Held stays set for the whole drag. Sliding off takes the bits from 3 to 2, which shows kHot,
    // and sliding back gives 3 and kPressed again.
    if (Track(button, Inside(view, event), true)) {
        Repaint(view);
    }
    return 0;
}

int ButtonRelease(uiView* view, uiEvent* event) {
    auto* button = static_cast<ButtonView*>(view);
    const DBHandle box = view->component;
    // The grab goes with the release even when the box was made insensitive while held: a grab
    // kept would hold the pointer of the whole dialog.
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    if (!TakesInput(box)) {
        // Both bits are cleared without looking at the pointer, so a box made sensitive again
        // starts from the normal look until the next pointer event.
        Track(button, false, false);
        Repaint(view);
        return 0;
    }
    Track(button, Inside(view, event), false);
    Repaint(view);
    spin_disarm(box, button->index);
    return 0;
}

int ButtonOtherPress(uiView* view, uiEvent*) {
    const DBHandle box = view->component;
    // The other mouse buttons just tell the help bubble; they do not arm the spin. During a
    // left-button hold even that is left out.
    if (_ui_view_get_grab() != view && TakesInput(box)) {
        Help(box, UI_HELP_INPUT);
    }
    return 0;
}

// The grab went away without a normal release. The held bit is dropped and the spin disarmed here,
// since no release need follow; without this the button would stay pressed. The over bit is kept
// because the pointer may not have moved.
int ButtonGrabLost(uiView* view, uiEvent*) {
    auto* button = static_cast<ButtonView*>(view);
    Track(button, (button->bits & kOver) != 0, false);
    Repaint(view);
    spin_disarm(view->component, button->index);
    return 0;
}

// Returns 0 with all three views stored under the box, or -1 with none kept. After a failure
// part() still gives null, so the next resize tries again.
int CreateParts(DBHandle box) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(box), box, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass frame_class;
    frame_class.draw = PaintFrame;
    // Handler slots are counted from UI_EVENT_ENTER, which is therefore slot 0. The loop for the
    // buttons below uses the same subtraction.
    frame_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = FrameCrossing;
    frame_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = FrameCrossing;
    uiViewClass button_class;
    button_class.draw = PaintButton;
    const struct {
        uint32_t type;
        uiViewHandler handler;
    } handlers[] = {
        {UI_EVENT_ENTER, ButtonCrossing},           {UI_EVENT_MOTION, ButtonMotion},
        {UI_EVENT_LEAVE, ButtonCrossing},           {UI_EVENT_BUTTON1_PRESS, ButtonPress},
        {UI_EVENT_BUTTON1_MOTION, ButtonDrag},      {UI_EVENT_BUTTON1_RELEASE, ButtonRelease},
        {UI_EVENT_BUTTON2_PRESS, ButtonOtherPress}, {UI_EVENT_BUTTON3_PRESS, ButtonOtherPress},
        {UI_EVENT_GRAB_LOST, ButtonGrabLost},
    };
    for (const auto& h : handlers) {
        button_class.handlers[h.type - UI_EVENT_ENTER] = h.handler;
    }
    uiView* frame = _ui_view_create(sizeof(uiView), &frame_class);
    // The button handlers cast their view to ButtonView, so these two must be created with that
    // size.
    uiView* buttons[2] = {_ui_view_create(sizeof(ButtonView), &button_class),
                          _ui_view_create(sizeof(ButtonView), &button_class)};
    if (frame == nullptr || buttons[0] == nullptr || buttons[1] == nullptr) {
        _ui_view_destroy(&frame);
        _ui_view_destroy(&buttons[0]);
        _ui_view_destroy(&buttons[1]);
        return -1;
    }
    // Painting and event handlers find the box through this field, so it is set before the view
    // joins the tree.
    frame->component = box;
    _ui_view_set_opaque(frame, 0);
    _ui_view_reparent(static_cast<uiView*>(nursery), frame, 0, nullptr);
    for (int i = 0; i < 2; ++i) {
        auto* button = static_cast<ButtonView*>(buttons[i]);
        button->component = box;
        button->index = i;
        button->bits = 0;
        _ui_view_set_opaque(button, 0);
        _ui_view_reparent(frame, button, 0, nullptr);
        // The buttons are shown once, here. Afterwards hiding and showing the box switches the
        // frame alone, and the buttons inside follow it.
        _ui_view_show(button, 0);
    }
    // The box owns this array through the attribute until destroy_parts deletes it. If it can't be
    // stored, the array and the views are released at once, buttons before frame.
    void** parts = new void* [3] { frame, buttons[0], buttons[1] };
    if (_ui_attr_modify(box, k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(&buttons[0]);
        _ui_view_destroy(&buttons[1]);
        _ui_view_destroy(&frame);
        return -1;
    }
    // native_update does nothing while there are no views, so a kMouseInput value set earlier has
    // to be applied here.
    _ui_view_set_mouse_transparent(frame, Int(box, kMouseInput) == 0);
    return 0;
}

} // namespace

// Index 0 is the frame, 1 and 2 are the buttons. The index is not checked, so it must stay in that
// range.
uiView* part(DBHandle box, int index) {
    void** parts = Parts(box);
    return parts != nullptr ? static_cast<uiView*>(parts[index]) : nullptr;
}

// What the style asks for now; refresh_colors compares it with the stored margins.
void frame_margins(DBHandle box, int32_t* out) {
    Margins(box, kFramePart, out);
}

void store_frame_margins(DBHandle box, const int32_t* m) {
    Store(box, k_LeftDecorDim, m[0]);
    Store(box, k_TopDecorDim, m[1]);
    Store(box, k_RightDecorDim, m[2]);
    Store(box, k_BottomDecorDim, m[3]);
    // Written together with the margins, so the flag that PaintFrame and FrameLooksHot test can't
    // disagree with them.
    Store(box, k_ListOuterShadow, m[0] != 0 || m[1] != 0 || m[2] != 0 || m[3] != 0 ? 1 : 0);
}

int button_width(DBHandle box) {
    int32_t up[2] = {0, 0};
    int32_t down[2] = {0, 0};
    _ui_style_get_part_size(Style(box), kUpPart, up);
    _ui_style_get_part_size(Style(box), kDownPart, down);
    // Both buttons share one column, so the wider one decides: widths of 16 and 18 give 18.
    return std::max(up[0], down[0]);
}

// Shared by resize and draw_foreground, so a drawn copy has the same places as the views. The
// rectangles are relative to the box's top left corner. False means there is no usable layout, and
// out must not be used.
bool compute_layout(DBHandle box, int width, int height, spin_box::Layout* out) {
    int32_t frame[4];
    int32_t up[4];
    int32_t down[4];
    StoredMargins(box, frame);
    Margins(box, kUpPart, up);
    Margins(box, kDownPart, down);
    return spin_box::layout(width, height, frame, button_width(box), up, down, Int(box, kAlignment) == 0,
                            out);
}

int native_update(DBHandle box, int attribute) {
    uiView* frame = part(box, 0);
    // A change made before the views exist is not lost: CreateParts and resize read the attributes
    // when they set the views up.
    if (frame == nullptr) {
        return 0;
    }
    switch (attribute) {
    case kVisible: {
        const bool hidden = Int(box, kVisible) == 0;
        if (hidden != (frame->hidden != 0)) {
            _ui_view_show(frame, hidden ? 1 : 0);
        }
        TellAncestors(box);
        break;
    }
    case kSensitive:
    case kEditable:
        RepaintAll(box);
        TellAncestors(box);
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(frame, Int(box, kMouseInput) == 0);
        break;
    default:
        break;
    }
    return 0;
}

void destroy_parts(DBHandle box) {
    void** parts = Parts(box);
    if (parts == nullptr) {
        return;
    }
    // Buttons first: they lie inside the frame.
    for (const int i : {2, 1, 0}) {
        auto* view = static_cast<uiView*>(parts[i]);
        // Stopped before the view is destroyed, so that no running fade is left with a view that
        // is gone.
        _ui_gfx_transition_stop(view, 0);
        _ui_view_destroy(&view);
    }
    delete[] parts;
    // With the attribute at zero, part() gives null, a second call returns early, and a later
    // resize builds new views.
    _ui_attr_modify(box, k_ClassParts, 0, 0);
}

void refresh(DBHandle box, int flags) {
    if ((flags & 2) != 0) {
        Repaint(part(box, 0));
    }
}

int resize(DBHandle box, int x, int y, int width, int height) {
    if (part(box, 0) == nullptr) {
        // Unknown looks are stored before the views can paint, so the first paint does not fade
        // from a look left by earlier views.
        const int32_t unknown[2] = {-1, -1};
        _ui_attr_modify(box, k_StyleStates, intptr_t(unknown), 2);
        if (CreateParts(box) != 0) {
            // Failing to create the views is not an error for the caller: the box stays without
            // them until a later resize succeeds.
            return 0;
        }
        native_update(box, kSensitive);
    }
    spin_box::Layout l{};
    if (!compute_layout(box, width, height, &l)) {
        return -1;
    }
    uiView* frame = part(box, 0);
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(frame, &rect, 1, 1);
    const spin_box::Rect* places[2] = {&l.up, &l.down};
    for (int i = 0; i < 2; ++i) {
        // The buttons are children of the frame, so the layout's places are used without adding x
        // and y.
        const uiRect at{places[i]->x, places[i]->y, places[i]->width, places[i]->height};
        _ui_view_set_geometry(part(box, 1 + i), &at, 1, 1);
    }
    // Shown after the geometry is set, so the frame does not appear at an earlier place first.
    if (Int(box, kVisible) != 0 && frame->hidden != 0) {
        _ui_view_show(frame, 0);
    }
    TellAncestors(box);
    if (const DBHandle ta = TextArea(box); ta != DB_NULL_HANDLE) {
        _ui_krn_resize(ta, l.text.x, l.text.y, l.text.width, l.text.height);
    }
    return 0;
}

// The text area goes into the frame, beside the buttons; another child gets the second button's
// view. Before the views exist the result is -1 with a null nursery.
int get_nursery(DBHandle box, DBHandle child, void** nursery) {
    void** parts = Parts(box);
    if (parts == nullptr) {
        *nursery = nullptr;
        return -1;
    }
    *nursery = child == TextArea(box) ? parts[0] : parts[2];
    return 0;
}

// Draws the box into a given context from its attributes and does not need the views.
int draw_foreground(DBHandle box, void* target, void* paint) {
    const auto* area = static_cast<const ui_krn_rect*>(target);
    auto* gc = static_cast<uiGC*>(paint);
    if (area == nullptr || gc == nullptr) {
        return -1;
    }
    const uiRect rect{area->x, area->y, area->width, area->height};
    DrawFrame(gc, box, rect, false);
    spin_box::Layout l{};
    if (!compute_layout(box, rect.width, rect.height, &l)) {
        return -1;
    }
    const spin_box::Rect* places[2] = {&l.up, &l.down};
    for (int i = 0; i < 2; ++i) {
        // The layout starts at 0,0, so the area's origin is added: a button at 80,2 in an area at
        // 10,20 is drawn at 90,22.
        const uiRect at{rect.x + places[i]->x, rect.y + places[i]->y, places[i]->width, places[i]->height};
        DrawButton(gc, box, i, RememberedState(box, i), at);
    }
    if (const DBHandle ta = TextArea(box); ta != DB_NULL_HANDLE) {
        const ui_krn_rect text{rect.x + l.text.x, rect.y + l.text.y, l.text.width, l.text.height};
        _ui_krn_draw_foreground(ta, const_cast<ui_krn_rect*>(&text), gc);
    }
    return 0;
}

int refresh_colors(DBHandle box, int flags) {
    // Either of the bits 4 and 8 stops the whole refresh, even when bit 2 is set too.
    if ((flags & (4 | 8)) != 0 || part(box, 0) == nullptr) {
        return 0;
    }
    refresh(box, flags);
    if ((flags & 2) == 0) {
        return 0;
    }
    int32_t old[4];
    int32_t now[4];
    StoredMargins(box, old);
    frame_margins(box, now);
    if (std::equal(old, old + 4, now)) {
        return 0;
    }
    // The old margins were read above, before this overwrites them, and the new ones must be
    // stored before the resize, because compute_layout works from the stored values.
    store_frame_margins(box, now);
    value_component::resize_by_margins(box, old, now);
    return 0;
}

} // namespace spinbox
