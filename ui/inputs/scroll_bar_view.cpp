// The ScrollBar's native side: the split of its rectangle by the style's part sizes, the track view
// with the arrow and thumb views inside it, the look of each part, and the pointer and key input that
// drives the value model.
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/inputs/detail/scroll_bar.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/instances.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"

#include <algorithm>

namespace scroll_bar {
namespace {

// State numbers handed to the style with a part number. kHot is the look of the part under the
// pointer; kHover is the look of an arrow or thumb while the pointer is over another part of a
// highlighted bar.
enum : int { kNormal = 0, kHot = 1, kPressedState = 2, kDisabled = 4, kHover = 7 };

// Style parts: increasing arrow, decreasing arrow, thumb, track towards the top or left, track towards
// the bottom or right.
struct Parts {
    int increasing;
    int decreasing;
    int thumb;
    int first_track;
    int second_track;
};
// Each orientation uses five consecutive numbers, 45 to 49 and 50 to 54. GetSize walks these
// ranges by number, so a change here has to be made there too.
constexpr Parts kVerticalParts{45, 49, 47, 46, 48};
constexpr Parts kHorizontalParts{54, 50, 52, 51, 53};

// Slots of _StyleStates.
enum : int { kFirstArrowSlot = 0, kFirstTrackSlot = 1, kThumbSlot = 2, kSecondTrackSlot = 3, kSecondArrowSlot = 4 };

const Parts& PartsOf(DBHandle bar) {
    return Vertical(bar) ? kVerticalParts : kHorizontalParts;
}

// k_KeyPressed and the results of AreaKey hold this shifted form, so a comparison with a bare kind
// such as kPageUp has to go through ui_key_value first.
uint32_t KeyCode(uint32_t kind) {
    return kind << UI_KEY_VALUE_SHIFT;
}

bool Sensitive(DBHandle bar) {
    return Int(bar, uiattr::kSensitive) != 0;
}

int StyleOf(DBHandle bar) {
    return Int(bar, uiattr::k_StyleID);
}

// The part's preferred size {width, height}; 0, 0 when the style gives none.
void PartSize(DBHandle bar, int part, int32_t* size) {
    // Cleared before the call and again after a failure, so a partly written size cannot reach the
    // layout.
    size[0] = size[1] = 0;
    if (_ui_style_get_part_size(StyleOf(bar), part, size) != 0) {
        size[0] = size[1] = 0;
    }
}

// The part's length along the bar. With kButtonAspect set it is scaled to keep the style's
// proportions: on a vertical bar 24 thick, a part of 16 by 20 becomes 20 * 24 / 16 = 30 long. The
// product is formed in 64 bits before the division, which rounds down.
int32_t AlongAxis(DBHandle bar, int part, int32_t thickness) {
    int32_t size[2];
    PartSize(bar, part, size);
    const bool vertical = Vertical(bar);
    int64_t along = vertical ? size[1] : size[0];
    const int64_t preferred = vertical ? size[0] : size[1];
    if (Int(bar, uiattr::kButtonAspect) != 0 && preferred > 0) {
        along = along * thickness / preferred;
    }
    return int32_t(along);
}

// Element 0 of the array is the track view and element 1 points to an array of the other three
// views, indexed by role minus one. CreateParts builds this layout and DestroyParts takes it
// apart.
View* ViewAt(void** parts, Role role) {
    if (parts == nullptr) {
        return nullptr;
    }
    if (role == kTrack) {
        return static_cast<View*>(parts[0]);
    }
    return static_cast<View**>(parts[1])[role - 1];
}

// Null while no parts exist, which is how the functions below notice that there is nothing to
// draw, move or destroy.
void** PartsArray(DBHandle bar) {
    void** parts = nullptr;
    return _ui_attr_retrieve(bar, uiattr::k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

// The track view draws the track, each part view its part over it.
void Repaint(uiView* view) {
    // Callers pass the results of TrackOf and PartOf unchecked, so null has to be accepted here.
    if (view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

// Bar coordinates of an event's point: events come in the coordinates of the view tree's window, and
// the track view (the part views' parent) is the bar's origin.
void ToBar(const View* view, int32_t* x, int32_t* y) {
    // Even for an arrow or the thumb the result is relative to the track, not to the view itself;
    // code that needs view coordinates subtracts the view's own x and y afterwards, as SetHovered
    // does.
    uiView* track = view->role == kTrack ? const_cast<View*>(view) : view->parent;
    int wx = *x;
    int wy = *y;
    _ui_view_translate_coords(track, nullptr, &wx, &wy);
    *x = wx;
    *y = wy;
}

// Compares the value with the range's end after Snap, not with the raw end, because the page takes
// up part of the range: the limit passed to Snap is the number of intervals less the page.
bool AtEnd(DBHandle bar, bool increasing) {
    const Range range = RangeOf(bar);
    const int32_t end = increasing ? range.max : range.min;
    const int64_t highest = range.intervals - PageOf(bar);
    return Int(bar, uiattr::kInteger) == Snap(range, end, highest);
}

int ArrowState(DBHandle bar, bool increasing, uint32_t p) {
    if (!Sensitive(bar)) {
        return kDisabled;
    }
    // With kAutoSensitive an arrow that cannot move the value further looks disabled while the
    // rest of the bar keeps its normal look.
    if (Int(bar, uiattr::kAutoSensitive) != 0 && AtEnd(bar, increasing)) {
        return kDisabled;
    }
    const bool highlight = Int(bar, uiattr::k_Highlight) != 0;
    // Both bits are needed for the pressed look. An arrow held down while the pointer has slid off
    // it has only kPressed, and falls to kHot on a highlighted bar or kNormal on a plain one.
    if (p == (kHovered | kPressed)) {
        return kPressedState;
    }
    if (p != 0 || !highlight) {
        return (p & kHovered) != 0 || highlight ? kHot : kNormal;
    }
    return kHover;
}

int ThumbState(DBHandle bar, uint32_t p) {
    if (!Sensitive(bar)) {
        return kDisabled;
    }
    // Unlike an arrow, the thumb keeps its pressed look when the pointer leaves it, since a drag
    // goes on outside its rectangle.
    if ((p & kPressed) != 0) {
        return kPressedState;
    }
    if ((p & kHovered) != 0) {
        return kHot;
    }
    return Int(bar, uiattr::k_Highlight) != 0 ? kHover : kNormal;
}

// One view serves both track segments, so its pointer bits cannot tell which one is meant. The key
// in k_KeyPressed does: with page up stored, the segment that pages down stays kNormal even while
// the view is pressed.
int TrackState(DBHandle bar, uint32_t page_key, uint32_t p) {
    if (!Sensitive(bar)) {
        return kDisabled;
    }
    if (ui_key_value(uint32_t(Int(bar, uiattr::k_KeyPressed))) != page_key) {
        return kNormal;
    }
    if ((p & kPressed) != 0) {
        return kPressedState;
    }
    return (p & kHovered) != 0 ? kHot : kNormal;
}

void StoreState(DBHandle bar, int slot, int state) {
    // The attribute is rewritten as a whole, so the other four slots are copied over first. A slot
    // of -1 means that the part has not been drawn yet.
    int32_t states[5] = {-1, -1, -1, -1, -1};
    if (const auto* old = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(bar, uiattr::k_StyleStates));
        old != nullptr && _ui_attr_count(bar, uiattr::k_StyleStates) >= 5) {
        std::copy(old, old + 5, states);
    }
    states[slot] = state;
    _ui_attr_modify(bar, uiattr::k_StyleStates, intptr_t(states), 5);
}

void DrawPart(DBHandle bar, uiGC* gc, int part, int state, const uiRect& rect) {
    // The layout gives a part without room an empty rectangle, and an insensitive track has an
    // empty second segment; neither reaches the style.
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    _ui_style_draw_part(gc, StyleOf(bar), part, state, &rect, nullptr, nullptr);
}

// The two track segments in the states the track view's pointer bits give; -1, -1 when none shows.
void DrawSegments(const View* track_view, uiGC* gc, int* first_out, int* second_out) {
    const DBHandle bar = track_view->component;
    const int32_t top = Int(bar, uiattr::k_TopPos);
    const int32_t track = Int(bar, uiattr::k_MaxWidth);
    const int32_t before = Int(bar, uiattr::k_LeftPos);
    const int32_t after = Int(bar, uiattr::k_RightPos);
    // The paging lengths must fit in the track, and a bar with menu arrows (k_LabelPos above 0)
    // shows no track. The outs then keep the caller's -1.
    if (track < before + after || Int(bar, uiattr::k_LabelPos) > 0) {
        return;
    }
    const Parts& parts = PartsOf(bar);
    const bool vertical = Vertical(bar);
    // An insensitive track is drawn as one piece: the first segment takes the whole length and the
    // second none.
    const int32_t first = Sensitive(bar) ? before : track;
    const int32_t second = Sensitive(bar) ? after : 0;
    // Towards the increasing end the track pages up.
    const uint32_t first_key = vertical ? kPageUp : kPageDown;
    const uint32_t second_key = vertical ? kPageDown : kPageUp;
    const int first_state = TrackState(bar, first_key, track_view->pointer);
    const int second_state = TrackState(bar, second_key, track_view->pointer);
    const int width = track_view->width;
    const int height = track_view->height;
    // The first segment starts at the track's start and the second ends at its end, which leaves
    // the thumb's gap between them. With top 17, track 200, before 50 and after 110 on a vertical
    // bar, they cover 17 to 67 and 107 to 217.
    const uiRect first_rect = vertical ? uiRect{0, top, width, first} : uiRect{top, 0, first, height};
    const uiRect second_rect = vertical ? uiRect{0, top + track - second, width, second}
                                        : uiRect{top + track - second, 0, second, height};
    DrawPart(bar, gc, parts.first_track, first_state, first_rect);
    DrawPart(bar, gc, parts.second_track, second_state, second_rect);
    *first_out = first_state;
    *second_out = second_state;
}

void PaintTrack(uiView* base, uiGC* gc) {
    auto* view = static_cast<View*>(base);
    int first = -1;
    int second = -1;
    DrawSegments(view, gc, &first, &second);
    // A first state of -1 means that nothing was drawn, so the stored states stay as they were.
    if (first >= 0) {
        StoreState(view->component, kFirstTrackSlot, first);
        StoreState(view->component, kSecondTrackSlot, second);
    }
}

// The menu look of a vertical bar's arrows: an image at k_LabelPos, centred in the view's height.
// A view 20 high with an image 8 high puts it at y 6. Horizontal bars and the thumb draw nothing
// here.
void PaintMenuArrow(DBHandle bar, uiGC* gc, View* view, int part, int state) {
    if (!Vertical(bar) || view->role == kThumb) {
        return;
    }
    uiImageDesc image{};
    image.name = view->role == kIncreasing ? "UI Menu ScrollBar up image" : "UI Menu ScrollBar down image";
    image.gc = gc;
    // The call fills in the width and height used below; when it fails there is no size to place
    // the image with, so nothing is drawn.
    if (_ui_image_size(&image) != 0) {
        return;
    }
    const uiRect rect{Int(bar, uiattr::k_LabelPos), (view->height - image.height) / 2, image.width,
                      image.height};
    _ui_style_draw_image(gc, StyleOf(bar), part, state, image.name, 0, &rect);
}

// A part view's look over what the view tree painted beneath it: a change of state the style times
// cross-fades from the state drawn last.
void PaintPart(uiView* base, uiGC* gc) {
    // A result of 1 ends the paint here, before the state is worked out or stored again.
    if (_ui_gfx_transition_draw(gc) == 1) {
        return;
    }
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    const Parts& parts = PartsOf(bar);
    const bool vertical = Vertical(bar);
    int part = parts.thumb;
    int state = 0;
    int slot = kThumbSlot;
    if (view->role == kThumb) {
        state = ThumbState(bar, view->pointer);
    } else {
        // The slots run from top or left to bottom or right, so the slot depends on both flags.
        // They are equal for a vertical bar's increasing arrow and a horizontal bar's decreasing
        // one, and both of these take the first slot.
        const bool increasing = view->role == kIncreasing;
        part = increasing ? parts.increasing : parts.decreasing;
        state = ArrowState(bar, increasing, view->pointer);
        // The increasing arrow is at the top of a vertical bar, at the right of a horizontal one.
        slot = increasing == vertical ? kFirstArrowSlot : kSecondArrowSlot;
    }
    // Menu arrows return before the state is stored, so they neither start a fade nor alter
    // _StyleStates.
    if (Int(bar, uiattr::k_LabelPos) > 0) {
        PaintMenuArrow(bar, gc, view, part, state);
        return;
    }
    const auto* stored = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(bar, uiattr::k_StyleStates));
    const int old = stored != nullptr && _ui_attr_count(bar, uiattr::k_StyleStates) >= 5 ? stored[slot] : -1;
    // A part not drawn before (old is -1) or one whose state has not changed gets duration 0 and
    // so no timed fade.
    const int duration =
        old >= 0 && old != state ? _ui_style_transition_time(StyleOf(bar), part, old, part, state) : 0;
    const uiRect area{0, 0, view->width, view->height};
    _ui_gfx_cross_fade(gc, area, duration,
                       [&](uiGC* into, bool now) { DrawPart(bar, into, part, now ? state : old, area); });
    // Stored after the old state has been read and used, as the starting look for the next change.
    StoreState(bar, slot, state);
}

// Updates the hovered bit from the event's point and leaves the pressed bit alone. The right and
// bottom edges are outside: in a view 16 wide, x 15 is inside and x 16 is not.
void SetHovered(View* view, int32_t x, int32_t y) {
    ToBar(view, &x, &y);
    // The track's origin is the bar's origin; a part view has its own offset within it.
    if (view->role != kTrack) {
        x -= view->x;
        y -= view->y;
    }
    const bool inside = x >= 0 && y >= 0 && x < view->width && y < view->height;
    view->pointer = inside ? (view->pointer | kHovered) : (view->pointer & ~kHovered);
}

// The increasing arrow answers for the whole bar: a style with a kHover look for it turns on
// k_Highlight, which also changes the other arrow and the thumb.
bool HasHoverLook(DBHandle bar) {
    return _ui_style_has_part(StyleOf(bar), PartsOf(bar).increasing, kHover) == 1;
}

// Takes the event's own coordinates and translates them itself, so a caller must not pass a point
// that has already been through ToBar.
void Remember(DBHandle bar, const View* view, int32_t x, int32_t y) {
    if (TrackView* track = TrackOf(bar); track != nullptr) {
        ToBar(view, &x, &y);
        track->last_x = x;
        track->last_y = y;
    }
}

// A button held down over another view: the crossing belongs to that press.
bool PressedElsewhere(const View* view) {
    const uiView* pressed = _ui_view_get_pressed();
    return pressed != nullptr && pressed != view && _ui_view_pressed_buttons() != 0;
}

int Enter(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    // A view that holds the grab follows the pointer through Drag instead, so crossings during its
    // own press change nothing here.
    if (!Sensitive(bar) || _ui_view_get_grab() == view || PressedElsewhere(view)) {
        return 0;
    }
    SetHovered(view, event->x, event->y);
    // An enter event counts as being over the view even when its point falls just outside the
    // rectangle.
    view->pointer |= kHovered;
    int32_t x = event->x;
    int32_t y = event->y;
    ToBar(view, &x, &y);
    // Records which area the pointer is in. TrackState reads it to choose the lit segment and Drag
    // to decide whether repeating may go on; over the thumb it is 0.
    _ui_attr_modify(bar, uiattr::k_KeyPressed, intptr_t(AreaKey(bar, view->role, x, y)), 0);
    const bool highlight = HasHoverLook(bar);
    if (highlight) {
        _ui_attr_modify(bar, uiattr::k_Highlight, 1, 0);
    }
    Fire(bar, UI_ENTER_ACTION);
    // Setting the highlight changes the look of the arrows and the thumb together, so all views
    // are redrawn; without it only this view has changed.
    highlight ? RepaintAll(bar) : Repaint(view);
    _ui_help_bubble_event(bar, UI_HELP_ENTER);
    return 0;
}

int Leave(uiView* base, uiEvent*) {
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    if (!Sensitive(bar) || _ui_view_get_grab() == view || PressedElsewhere(view)) {
        return 0;
    }
    view->pointer &= ~kHovered;
    _ui_help_bubble_event(bar, UI_HELP_LEAVE);
    _ui_attr_modify(bar, uiattr::k_KeyPressed, 0, 0);
    // Reads what Enter stored instead of asking the style again, so a highlight that was set is
    // removed even if the style has changed in between.
    const bool highlight = Int(bar, uiattr::k_Highlight) != 0;
    if (highlight) {
        _ui_attr_modify(bar, uiattr::k_Highlight, 0, 0);
    }
    Fire(bar, UI_EXIT_ACTION);
    highlight ? RepaintAll(bar) : Repaint(view);
    return 0;
}

// Handles movement without a grab; Drag also comes here for a held button that belongs to another
// view.
int Motion(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    if (!Sensitive(bar)) {
        return 0;
    }
    const uint32_t before = view->pointer;
    SetHovered(view, event->x, event->y);
    // Moving from one track segment to the other need not leave the track view, so the stored key
    // is brought up to date here. Over a place without a key, the last one stays.
    if (view->role == kTrack) {
        int32_t x = event->x;
        int32_t y = event->y;
        ToBar(view, &x, &y);
        const uint32_t key = AreaKey(bar, kTrack, x, y);
        if (key != 0 && key != uint32_t(Int(bar, uiattr::k_KeyPressed))) {
            _ui_attr_modify(bar, uiattr::k_KeyPressed, intptr_t(key), 0);
            Repaint(view);
        }
    } else if (before != view->pointer) {
        Repaint(view);
    }
    _ui_help_bubble_event(bar, UI_HELP_MOVE);
    return 0;
}

int Press(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    if (!Sensitive(bar)) {
        return 0;
    }
    // Taken before anything else, since Drag treats movement as part of this press only while the
    // view holds the grab.
    _ui_view_set_grab(view, 1);
    SetHovered(view, event->x, event->y);
    view->pointer |= kPressed;
    Repaint(view);
    // A bar without kKeyboardInput is operated by the pointer without taking the focus from the
    // component that has it.
    if (Int(bar, uiattr::kKeyboardInput) != 0 && _ui_get_focus_component() != bar) {
        _ui_krn_set_focus(bar);
    }
    int32_t x = event->x;
    int32_t y = event->y;
    ToBar(view, &x, &y);
    TrackView* track = TrackOf(bar);
    // The press is noted on the track view, whichever view was hit, so that code which knows only
    // the bar can find its role and position.
    if (track != nullptr) {
        track->pressing = true;
        track->pressed = view->role;
        track->last_x = x;
        track->last_y = y;
    }
    _ui_help_bubble_event(bar, UI_HELP_INPUT);
    if (view->role == kThumb) {
        Fire(bar, UI_ARM_ACTION);
        // The anchor is the pointer's distance from the thumb's start. With top 17, before 50 and
        // the pointer at 75 it is 75 - 67 = 8, and DragThumbTo subtracts it so that the thumb does
        // not jump to the pointer.
        const int32_t along = Vertical(bar) ? y : x;
        _ui_attr_modify(bar, uiattr::k_SelAnchorPos,
                        intptr_t(along - (Int(bar, uiattr::k_TopPos) + Int(bar, uiattr::k_LeftPos))), 0);
        return 0;
    }
    // An arrow or track press steps at once as well as starting the repeat. A key of 0, for a
    // point outside the usable areas, does neither.
    if (const uint32_t key = AreaKey(bar, view->role, x, y); key != 0) {
        StartRepeat(bar);
        KeyStep(bar, key);
    }
    return 0;
}

// Continues the press begun by Press: the thumb follows the pointer, while an arrow or track
// segment repeats as long as the pointer stays in its area.
int Drag(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    if (!Sensitive(bar) || _ui_view_get_grab() != view) {
        return Motion(base, event);
    }
    if (view->role != kTrack) {
        const uint32_t before = view->pointer;
        SetHovered(view, event->x, event->y);
        if (before != view->pointer) {
            Repaint(view);
        }
    }
    int32_t x = event->x;
    int32_t y = event->y;
    ToBar(view, &x, &y);
    // Gets the untranslated event point because Remember translates it itself; x and y are already
    // in bar coordinates.
    Remember(bar, view, event->x, event->y);
    if (view->role == kThumb) {
        DragThumbTo(bar, x, y);
        return 0;
    }
    const uint32_t key = AreaKey(bar, view->role, x, y);
    // Sliding off the pressed area stops the repeat, and sliding back steps at once and starts it
    // again. On the track the borders move with the thumb, so once it has reached the pointer
    // AreaKey gives 0 and the next movement stops the repeat.
    if (key != 0 && key == uint32_t(Int(bar, uiattr::k_KeyPressed))) {
        if (!Repeating(bar)) {
            StartRepeat(bar);
            KeyStep(bar, key);
        }
    } else if (Repeating(bar)) {
        StopRepeat(bar);
    }
    return 0;
}

// The common end of a press, whether by button release or by loss of the grab. ReleasePointer runs
// last, when the grab, the pressed bit and the track's pressing flag are already cleared.
void EndPress(View* view, bool with_grab_back) {
    const DBHandle bar = view->component;
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    // ForwardedPress leaves here the view that held the grab before. The attribute is cleared
    // first, so the grab is returned at most once; after a lost grab the entry is dropped without
    // taking the grab back.
    if (auto* dependent = static_cast<uiView*>(_ui_attr_retrieve_ptr(bar, k_DependentData));
        dependent != nullptr) {
        _ui_attr_modify(bar, k_DependentData, 0, 0);
        if (with_grab_back) {
            _ui_view_set_grab(dependent, 1);
        }
    }
    view->pointer &= ~kPressed;
    if (TrackView* track = TrackOf(bar); track != nullptr) {
        track->pressing = false;
    }
    Repaint(view);
    ReleasePointer(bar, view->role == kThumb);
}

int ReleaseButton(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // A release without a press on this view, or one after GrabLost has already ended the press,
    // is ignored.
    if ((view->pointer & kPressed) == 0) {
        return 0;
    }
    SetHovered(view, event->x, event->y);
    EndPress(view, true);
    return 0;
}

int GrabLost(uiView* base, uiEvent*) {
    auto* view = static_cast<View*>(base);
    if ((view->pointer & kPressed) != 0) {
        // No pointer position is used here, so the view is taken as not hovered until another
        // pointer event says otherwise.
        view->pointer &= ~kHovered;
        EndPress(view, false);
    }
    return 0;
}

// Ignored during this view's own press. The repeat is stopped and the pointer's place stored
// before the menu opens, so the value does not go on stepping beneath it; key 0 asks for the menu
// at the pointer.
int RightPress(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    if (!Sensitive(bar) || _ui_view_get_grab() == view) {
        return 0;
    }
    StopRepeat(bar);
    Remember(bar, view, event->x, event->y);
    OpenContextMenu(bar, 0);
    _ui_help_bubble_event(bar, UI_HELP_INPUT);
    return 0;
}

// The middle button does not act on the value; it is reported to the help bubble as input, unless
// this view is in the middle of a press.
int MiddlePress(uiView* base, uiEvent*) {
    if (_ui_view_get_grab() != base) {
        _ui_help_bubble_event(static_cast<View*>(base)->component, UI_HELP_INPUT);
    }
    return 0;
}

int KeyPress(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle bar = view->component;
    const uint32_t key = event->key;
    // An insensitive bar leaves the key in the event untouched.
    if (key == 0 || !Sensitive(bar)) {
        return 0;
    }
    // Cleared to mark the key as taken before any handling starts; the local copy is used from
    // here on.
    event->key = 0;
    _ui_help_bubble_event(bar, UI_HELP_INPUT);
    // The bar's own keys come first, then Tab moves the focus, and what is left goes to the
    // general key dispatch.
    if (KeyStep(bar, key)) {
        return 0;
    }
    if (ui_key_value(key) == UI_KEY_TAB) {
        _ui_krn_move_focus(bar, int(key));
    } else {
        _ui_dispatch_key(bar, key);
    }
    return 0;
}

// There is no sensitivity test, unlike in KeyPress: a bar made insensitive while a key is down
// still gets the release that ends it.
int KeyRelease(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    if (event->key != 0) {
        ReleaseKey(view->component, event->key);
    }
    return 0;
}

int FocusChange(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    if (event->type == UI_EVENT_FOCUS_IN) {
        _ui_focus_in(view->component);
    } else {
        _ui_focus_out(view->component);
    }
    Repaint(view);
    return 0;
}

// Creates one view and attaches it to its parent; null when creation fails. The track gets no
// focus or key handlers, because keyboard input goes to the part views, with FocusThumb choosing
// the thumb.
View* NewView(DBHandle bar, Role role, uiView* parent) {
    uiViewClass view_class;
    view_class.draw = role == kTrack ? PaintTrack : PaintPart;
    // The handler table starts at UI_EVENT_ENTER, so an event type has to be made relative to it
    // before it is used as an index.
    auto handler = [&](uint32_t type, uiViewHandler fn) { view_class.handlers[type - UI_EVENT_ENTER] = fn; };
    handler(UI_EVENT_ENTER, Enter);
    handler(UI_EVENT_LEAVE, Leave);
    handler(UI_EVENT_MOTION, Motion);
    handler(UI_EVENT_BUTTON1_PRESS, Press);
    handler(UI_EVENT_BUTTON1_MOTION, Drag);
    handler(UI_EVENT_BUTTON1_RELEASE, ReleaseButton);
    handler(UI_EVENT_BUTTON2_PRESS, MiddlePress);
    handler(UI_EVENT_BUTTON3_PRESS, RightPress);
    handler(UI_EVENT_GRAB_LOST, GrabLost);
    if (role != kTrack) {
        handler(UI_EVENT_FOCUS_IN, FocusChange);
        handler(UI_EVENT_FOCUS_OUT, FocusChange);
        handler(UI_EVENT_KEY_PRESS, KeyPress);
        handler(UI_EVENT_KEY_RELEASE, KeyRelease);
    }
    // The track needs the larger size: the cast to TrackView below and in TrackOf relies on its
    // extra fields being there.
    auto* view = static_cast<View*>(_ui_view_create(role == kTrack ? sizeof(TrackView) : sizeof(View), &view_class));
    if (view == nullptr) {
        return nullptr;
    }
    view->role = role;
    view->pointer = 0;
    if (role == kTrack) {
        auto* track = static_cast<TrackView*>(view);
        track->last_x = track->last_y = 0;
        track->pressed = kTrack;
        track->pressing = false;
    }
    view->component = bar;
    // The parts show the track or the bar's parent through where the style leaves them open.
    _ui_view_set_opaque(view, 0);
    _ui_view_reparent(parent, view, 0, nullptr);
    return view;
}

void ApplyCursorAndInput(DBHandle bar) {
    TrackView* track = TrackOf(bar);
    if (track == nullptr) {
        return;
    }
    // Both settings are made on the track view alone. An insensitive bar gets a null cursor in
    // place of the one in kCursor.
    _ui_view_set_mouse_transparent(track, Int(bar, uiattr::kMouseInput) == 0);
    _ui_view_set_cursor(track, Sensitive(bar) ? static_cast<const char*>(_ui_attr_retrieve_ptr(bar, uiattr::kCursor))
                                              : nullptr);
}

int GetSize(DBHandle bar, ui_krn_size* size, ui_krn_size* minimum) {
    const auto font_handle = DBHandle(uint32_t(Int(bar, uiattr::k_Font)));
    // A font handle of 0 or the null handle counts as unset, and the font class supplies the font
    // instead.
    const DBHandle font = font_handle != 0 && font_handle != DB_NULL_HANDLE
                              ? font_handle
                              : _ui_krn_font_by_index(Int(bar, uiattr::kFontClass));
    ui_font_metrics metrics{0, 0};
    _ui_font_get_metrics(font, &metrics);
    const bool vertical = Vertical(bar);
    // kLength counts average character widths: a length of 20 in a font averaging 7 gives 140
    // along the bar. Across it, the thickest of the five style parts decides.
    const int32_t along = Int(bar, uiattr::kLength) * metrics.average_width;
    const int first = vertical ? 45 : 50;
    int32_t across = 0;
    for (int part = first; part < first + 5; ++part) {
        int32_t part_size[2];
        PartSize(bar, part, part_size);
        across = std::max(across, vertical ? part_size[0] : part_size[1]);
    }
    *size = vertical ? ui_krn_size{across, along} : ui_krn_size{along, across};
    // The preferred size is also the smallest one; a caller that does not need a minimum passes
    // null.
    if (minimum != nullptr) {
        *minimum = *size;
    }
    return 0;
}

int Resize(DBHandle bar, int x, int y, int width, int height) {
    // The parts are made at the first sizing, not with the component. If that fails the call still
    // returns 0 and a later resize tries again.
    if (TrackOf(bar) == nullptr && CreateParts(bar) != 0) {
        return 0;
    }
    PlaceParts(bar, x, y, width, height);
    return 0;
}

// The state a part was last drawn in, or the fallback when the list is absent or too short, or the
// slot still holds -1.
int StoredState(DBHandle bar, int slot, int fallback) {
    const auto* states = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(bar, uiattr::k_StyleStates));
    return states != nullptr && _ui_attr_count(bar, uiattr::k_StyleStates) >= 5 && states[slot] >= 0 ? states[slot]
                                                                                                     : fallback;
}

// The whole bar into a context at a rectangle (a capture of the component): the track over the
// rectangle, then the arrows and the thumb, each in the state it was last drawn in.
int DrawForeground(DBHandle bar, void* target, void* paint) {
    const auto* area = static_cast<const ui_krn_rect*>(target);
    auto* gc = static_cast<uiGC*>(paint);
    if (area == nullptr || gc == nullptr) {
        return -1;
    }
    const Geometry g = Layout(bar, area->width, area->height);
    const Parts& parts = PartsOf(bar);
    const bool vertical = Vertical(bar);
    // Layout works from the bar's own origin; the capture rectangle may start elsewhere, so each
    // piece is shifted by its corner.
    const auto at = [area](const ui_krn_rect& r) { return uiRect{area->x + r.x, area->y + r.y, r.width, r.height}; };
    const uiRect whole{area->x, area->y, area->width, area->height};
    // The track is one piece here, in the first segment's state, and the pieces drawn after it
    // cover their places.
    const int first = Sensitive(bar) ? StoredState(bar, kFirstTrackSlot, kNormal) : kDisabled;
    DrawPart(bar, gc, parts.first_track, first, whole);
    // The state given for each piece is a fallback, worked out as if no pointer were over it; a
    // state stored by an earlier paint takes precedence.
    const struct {
        ui_krn_rect rect;
        int part;
        int slot;
        int state;
    } pieces[] = {
        {g.increasing, parts.increasing, vertical ? kFirstArrowSlot : kSecondArrowSlot, ArrowState(bar, true, 0)},
        {g.decreasing, parts.decreasing, vertical ? kSecondArrowSlot : kFirstArrowSlot, ArrowState(bar, false, 0)},
        {g.thumb, parts.thumb, kThumbSlot, ThumbState(bar, 0)},
    };
    for (const auto& piece : pieces) {
        if (piece.rect.width > 0 && piece.rect.height > 0) {
            DrawPart(bar, gc, piece.part, StoredState(bar, piece.slot, piece.state), at(piece.rect));
        }
    }
    return 0;
}

int SetFocus(DBHandle bar) {
    return FocusThumb(bar);
}

int RefreshColors(DBHandle, int) {
    // The bar's parts take their colours from the style at each paint.
    return 0;
}

} // namespace

// The thumb follows the pointer pixel by pixel; the value follows by steps, snapped at the release.
void DragThumbTo(DBHandle bar, int32_t x, int32_t y) {
    const bool vertical = Vertical(bar);
    const int32_t top = Int(bar, uiattr::k_TopPos);
    const int32_t before = Int(bar, uiattr::k_LeftPos);
    const int32_t after = Int(bar, uiattr::k_RightPos);
    const int32_t anchor = Int(bar, uiattr::k_SelAnchorPos);
    // The room the thumb can move in. The two paging lengths trade against each other below, but
    // their sum stays the same.
    const int32_t free_space = before + after;
    // The thumb's distance from the low end of the range, which is the bottom of a vertical bar
    // and the left of a horizontal one. With top 17, before 50, after 110 and anchor 8, y 75 gives
    // 17 + 160 + 8 - 75 = 110, and moving up to 65 gives 120.
    const int64_t d = vertical ? int64_t(top) + free_space + anchor - y : int64_t(x) - top - anchor;
    const int32_t value = DragValue(RangeOf(bar), d, free_space, PageOf(bar));
    // The thumb's new start, kept within its track however far the pointer goes. In that example y
    // 65 gives 57, so before becomes 40 and after 120.
    const int32_t start = std::clamp((vertical ? y : x) - anchor, top, top + free_space);
    // The thumb has not moved by a pixel, or is held at an end, so neither the views nor the value
    // need an update.
    if (start == top + before) {
        return;
    }
    // Both lengths are stored before the repaint, because DrawSegments and AreaKey read them to
    // find the segments.
    _ui_attr_modify(bar, uiattr::k_LeftPos, intptr_t(start - top), 0);
    _ui_attr_modify(bar, uiattr::k_RightPos, intptr_t(free_space - (start - top)), 0);
    if (View* thumb = PartOf(bar, kThumb); thumb != nullptr) {
        _ui_view_move(thumb, vertical ? 0 : start, vertical ? start : 0, 1, 1);
    }
    Repaint(TrackOf(bar));
    // Several pixels can fall within one step, so the value is stored only when it differs, and
    // reported during the drag only with kTracking set.
    if (value != Int(bar, uiattr::kInteger)) {
        StoreValue(bar, value);
        if (Int(bar, uiattr::kTracking) != 0) {
            TrackingUpdate(bar);
        }
    }
}

// Gathers the style's part sizes and the value model into Compute's input, then stores the
// resulting lengths as attributes. Hit testing, track drawing and dragging work from those
// attributes, so a change of size, range or value takes effect there only after this has run.
Geometry Layout(DBHandle bar, int32_t width, int32_t height) {
    const bool vertical = Vertical(bar);
    const Parts& parts = PartsOf(bar);
    GeometryInput in;
    in.vertical = vertical;
    in.width = width;
    in.height = height;
    const int32_t thickness = vertical ? width : height;
    // A set item height replaces the style's measurements: both arrows and the thumb become that
    // long, and the thumb has no margins.
    if (const int32_t item = Int(bar, uiattr::k_ListItemHeight); item > 0) {
        in.decreasing = in.increasing = in.thumb = item;
        in.thumb_margins = 0;
    } else {
        in.decreasing = AlongAxis(bar, parts.decreasing, thickness);
        in.increasing = AlongAxis(bar, parts.increasing, thickness);
        in.thumb = AlongAxis(bar, parts.thumb, thickness);
        int32_t margins[4] = {0, 0, 0, 0};
        // Only the two margins along the bar count, elements 1 and 3 for a vertical bar and 0 and
        // 2 for a horizontal one. Margins of 3, 5, 3, 5 add up to 10 and 6.
        if (_ui_style_get_margins(StyleOf(bar), parts.thumb, margins) == 0) {
            in.thumb_margins = vertical ? margins[1] + margins[3] : margins[0] + margins[2];
        }
    }
    in.sensitive = Sensitive(bar);
    const Range range = RangeOf(bar);
    in.intervals = range.intervals;
    in.page = PageOf(bar);
    in.step = StepOfValue(bar);
    const Geometry g = Compute(in);
    _ui_attr_modify(bar, uiattr::k_MaxWidth, g.max_width, 0);
    _ui_attr_modify(bar, uiattr::k_LeftPos, g.left_pos, 0);
    _ui_attr_modify(bar, uiattr::k_RightPos, g.right_pos, 0);
    _ui_attr_modify(bar, uiattr::k_TopPos, g.top_pos, 0);
    _ui_attr_modify(bar, uiattr::k_BottomPos, g.bottom_pos, 0);
    return g;
}

// Turns a point in bar coordinates into the key its area stands for, or 0. On a vertical bar with
// top 17, track 200, bottom 17, before 50 and after 110, y 16 is up, 17 to 66 page up, 67 to 106
// the thumb (0), 107 to 216 page down and 217 to 233 down.
uint32_t AreaKey(DBHandle bar, Role role, int32_t x, int32_t y) {
    const bool vertical = Vertical(bar);
    // A point beside the bar has no key, even when its position along the bar matches an area.
    if (vertical ? (x < 0 || x >= Int(bar, uiattr::k_Width)) : (y < 0 || y >= Int(bar, uiattr::k_Height))) {
        return 0;
    }
    const int32_t along = vertical ? y : x;
    const int32_t top = Int(bar, uiattr::k_TopPos);
    const int32_t track = Int(bar, uiattr::k_MaxWidth);
    const int32_t bottom = Int(bar, uiattr::k_BottomPos);
    const int32_t before = Int(bar, uiattr::k_LeftPos);
    const int32_t after = Int(bar, uiattr::k_RightPos);
    // The end is excluded, so a pixel on a border belongs to just one area.
    const auto in = [along](int32_t from, int32_t to) { return along >= from && along < to; };
    switch (role) {
    case kIncreasing:
        if (vertical ? in(0, top) : in(top + track, top + track + bottom)) {
            return KeyCode(kUp);
        }
        return 0;
    case kDecreasing:
        if (vertical ? in(top + track, top + track + bottom) : in(0, top)) {
            return KeyCode(kDown);
        }
        return 0;
    case kTrack:
        // With no length left between the segments for a thumb, the track does not page.
        if (before + after >= track) {
            return 0;
        }
        if (in(top, top + before)) {
            return KeyCode(vertical ? kPageUp : kPageDown);
        }
        if (in(top + track - after, top + track)) {
            return KeyCode(vertical ? kPageDown : kPageUp);
        }
        return 0;
    // The thumb has no key: it is dragged, not stepped.
    default:
        return 0;
    }
}

// Null before CreateParts and after DestroyParts; callers test for it.
TrackView* TrackOf(DBHandle bar) {
    return static_cast<TrackView*>(ViewAt(PartsArray(bar), kTrack));
}

View* PartOf(DBHandle bar, Role role) {
    return ViewAt(PartsArray(bar), role);
}

// Builds the track under the parent's nursery and the arrows and thumb inside the track. Returns
// 0, or -1 with nothing kept when the nursery, the track or the storing of the array fails.
int CreateParts(DBHandle bar) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(bar), bar, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    // Marks all five parts as not yet drawn, so a first paint does not fade from the states of
    // earlier views.
    const int32_t never[5] = {-1, -1, -1, -1, -1};
    _ui_attr_modify(bar, uiattr::k_StyleStates, intptr_t(never), 5);
    View* track = NewView(bar, kTrack, static_cast<uiView*>(nursery));
    if (track == nullptr) {
        return -1;
    }
    // Zeroed, and an arrow or thumb that cannot be created stays null; PartOf's callers check for
    // that.
    auto** views = new View* [3] {};
    for (const Role role : {kIncreasing, kDecreasing, kThumb}) {
        views[role - 1] = NewView(bar, role, track);
    }
    void** parts = new void* [3] { track, views, track };
    // Once stored, the arrays and views belong to the bar until DestroyParts. If storing fails
    // they are still owned here and are undone, the inner views before the track that contains
    // them.
    if (_ui_attr_modify(bar, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        for (int i = 0; i < 3; ++i) {
            uiView* doomed = views[i];
            _ui_view_destroy(&doomed);
        }
        delete[] views;
        uiView* doomed = track;
        _ui_view_destroy(&doomed);
        return -1;
    }
    ApplyCursorAndInput(bar);
    return 0;
}

namespace {

uiRect ToUi(const ui_krn_rect& r) {
    return uiRect{r.x, r.y, r.width, r.height};
}

// Geometry rectangles are relative to the bar, as is the track view these views sit in, so no
// offset is added. The last argument of _ui_view_show is nonzero to hide, which is what happens to
// a part with an empty rectangle.
void PlaceInside(DBHandle bar, const Geometry& g) {
    for (const auto& [role, rect] :
         {std::pair{kIncreasing, g.increasing}, std::pair{kDecreasing, g.decreasing}, std::pair{kThumb, g.thumb}}) {
        if (View* view = PartOf(bar, role); view != nullptr) {
            const uiRect r = ToUi(rect);
            _ui_view_set_geometry(view, &r, 1, 1);
            _ui_view_show(view, r.width > 0 && r.height > 0 ? 0 : 1);
        }
    }
}

} // namespace

void PlaceParts(DBHandle bar, int32_t x, int32_t y, int32_t width, int32_t height) {
    TrackView* track = TrackOf(bar);
    if (track == nullptr) {
        return;
    }
    // A fade under way would go on at the old place.
    _ui_gfx_transition_stop(track, 0);
    for (const Role role : {kIncreasing, kDecreasing, kThumb}) {
        if (View* part = PartOf(bar, role); part != nullptr) {
            _ui_gfx_transition_stop(part, 0);
        }
    }
    // Runs before any view is placed: it supplies the inner rectangles and refreshes the stored
    // lengths that the next paint reads.
    const Geometry g = Layout(bar, width, height);
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(track, &rect, 1, 1);
    PlaceInside(bar, g);
    // Sizing a bar whose kVisible is 0 places its views but leaves them hidden.
    if (Int(bar, uiattr::kVisible) != 0 && track->hidden != 0) {
        _ui_view_show(track, 0);
    }
}

// Used when the thumb's place or length may have changed but the bar's size has not, so only the
// thumb view is placed again. The track is repainted because its segments end at the thumb.
void UpdateThumb(DBHandle bar) {
    TrackView* track = TrackOf(bar);
    // While k_Redraw is 0 the layout attributes are left as they are too, not just the views.
    if (track == nullptr || Int(bar, uiattr::k_Redraw) == 0) {
        return;
    }
    const Geometry g = Layout(bar, Int(bar, uiattr::k_Width), Int(bar, uiattr::k_Height));
    if (View* thumb = PartOf(bar, kThumb); thumb != nullptr) {
        const uiRect r = ToUi(g.thumb);
        _ui_view_set_geometry(thumb, &r, 1, 1);
        _ui_view_show(thumb, r.width > 0 && r.height > 0 ? 0 : 1);
    }
    Repaint(track);
}

void RepaintAll(DBHandle bar) {
    Repaint(TrackOf(bar));
    for (const Role role : {kIncreasing, kDecreasing, kThumb}) {
        Repaint(PartOf(bar, role));
    }
}

// Destroys the inner views first, then the track that contains them. A second call finds no array
// and does nothing.
void DestroyParts(DBHandle bar) {
    void** parts = PartsArray(bar);
    if (parts == nullptr) {
        return;
    }
    auto** views = static_cast<View**>(parts[1]);
    for (int i = 0; i < 3; ++i) {
        uiView* view = views[i];
        // The grab is given up before the view is destroyed, so it is not left pointing at freed
        // memory.
        if (_ui_view_get_grab() == view) {
            _ui_view_set_grab(view, 0);
        }
        _ui_view_destroy(&view);
    }
    delete[] views;
    uiView* track = static_cast<uiView*>(parts[0]);
    if (_ui_view_get_grab() == track) {
        _ui_view_set_grab(track, 0);
    }
    _ui_view_destroy(&track);
    delete[] parts;
    // Has to follow the deletes: PartsArray would otherwise go on handing out the freed array.
    _ui_attr_modify(bar, uiattr::k_ClassParts, 0, 0);
}

// Brings the views into line after an attribute has changed. Before the parts exist there is
// nothing to do, since creation, layout and painting read the attributes themselves.
void AttributeChanged(DBHandle bar, int attribute) {
    TrackView* track = TrackOf(bar);
    if (track == nullptr) {
        return;
    }
    switch (attribute) {
    case uiattr::kVisible:
        _ui_view_show(track, Int(bar, uiattr::kVisible) == 0);
        break;
    case uiattr::kSensitive:
        // The cursor depends on sensitivity as well as on kCursor, so it is set again along with
        // the repaint.
        ApplyCursorAndInput(bar);
        RepaintAll(bar);
        // A window an ancestor keeps over the bar is drawn again above it.
        _ui_krn_child_overlap_notify(bar, 0);
        break;
    case uiattr::kStyleAware:
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
    case uiattr::kStyle:
    case uiattr::kAutoSensitive:
        RepaintAll(bar);
        _ui_krn_child_overlap_notify(bar, 0);
        break;
    case uiattr::kCursor:
    case uiattr::kMouseInput:
        ApplyCursorAndInput(bar);
        break;
    default:
        break;
    }
}

int FocusThumb(DBHandle bar) {
    // The thumb stands for the whole bar in keyboard focus, since the track view handles no keys.
    // Without a thumb the focus stays where it is.
    if (View* thumb = PartOf(bar, kThumb); thumb != nullptr) {
        _ui_view_set_focus(thumb);
    }
    return 0;
}

// Starts a press at a point in bar coordinates on behalf of another view.
void ForwardedPress(DBHandle bar, int32_t x, int32_t y) {
    TrackView* track = TrackOf(bar);
    if (track == nullptr) {
        return;
    }
    // The holder is remembered and its grab released so that Press can take its own; EndPress
    // hands the grab back when the button is released.
    if (uiView* holder = _ui_view_get_grab(); holder != nullptr) {
        _ui_attr_modify(bar, k_DependentData, intptr_t(holder), 0);
        _ui_view_set_grab(holder, 0);
    }
    // A press event through the window layer, so that its button tracking holds the button for the
    // release that ends the press.
    uiEvent press;
    press.type = UI_EVENT_BUTTON1_PRESS;
    press.window = _ui_view_nearest_window(track);
    if (press.window == nullptr || press.window->view == nullptr) {
        return;
    }
    // Event handlers expect window coordinates, so the bar's point is converted from the track to
    // the window's view; ToBar reverses this when the press arrives.
    int32_t wx = x;
    int32_t wy = y;
    _ui_view_translate_coords(press.window->view, track, &wx, &wy);
    press.x = wx;
    press.y = wy;
    _uint_dispatch_event(&press);
}

// Fills in the five methods that deal with views and leaves the table's other entries as they are.
void ShareViewMethods(ui_inst_methods* methods) {
    methods->refresh_colors = RefreshColors;
    methods->resize = Resize;
    methods->set_focus = SetFocus;
    methods->get_size = GetSize;
    methods->draw_foreground = DrawForeground;
}

} // namespace scroll_bar
