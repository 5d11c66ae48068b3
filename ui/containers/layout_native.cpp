// The Layout's native level: one lightweight view in its parent's view, the group frame with its
// title, and the view's reactions to the pointer and to attribute changes.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "ui/containers/detail/layout_internal.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/shared_methods.h"
#include "ui/kernel/superclass.h"
#include "ui/native/paint.h"

#include <algorithm>

namespace layout {
namespace {

// Bit 24 marks a value as a colour in itself, not an index into the colour table, so kShadow comes
// to 0x1808080. Without the bit the number would be looked up as an index.
constexpr int32_t kLiteralColour = 1 << 24;
constexpr int32_t kShadow = kLiteralColour | 0x808080;
constexpr int32_t kHighlight = kLiteralColour | 0xFFFFFF;
// Crossing details of enter and leave: from or into a child view, and virtual crossings.
constexpr int32_t kCrossingChild = 4;
constexpr int32_t kCrossingVirtual = 2;
// The drawing layer's combination code for the intersection of two regions.
constexpr int kIntersect = 2;
// The drawing layer's code for a region less another (its 4 is the exclusive or).
constexpr int kDifference = 1;

// Reads back the three-entry array that _uint_layout_create stores. A failed read gives null, and
// so does the 0 that NativeDestroy writes, so a null result means that the layout has no view at
// the moment.
void** PartsOf(DBHandle layout) {
    void** parts = nullptr;
    return _ui_attr_retrieve(layout, uiattr::k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

} // namespace

// A font handle of 0 and the null handle both count as "no font of its own". The value passes
// through uint32_t first, so a handle with its top bit set is not sign-extended on its way to
// DBHandle.
DBHandle FontOf(DBHandle layout) {
    const auto font = DBHandle(uint32_t(Int(layout, uiattr::k_Font)));
    if (font != 0 && font != DB_NULL_HANDLE) {
        return font;
    }
    // The toolkit's default font: the first entry of the system font table.
    const UiSystemFontEntry* table = _ui_system_font_table();
    // Only the first entry is looked at, and only if it is of the default kind. With no table, or
    // another kind in front, the caller gets the null handle and not some other font.
    return table != nullptr && table[0].kind == UI_FONT_DEFAULT ? table[0].font : DB_NULL_HANDLE;
}

namespace {

// The overlap notice is sent even when there is no view to invalidate.
void Repaint(DBHandle layout) {
    if (uiView* view = ViewOf(layout)) {
        _ui_view_invalidate(view, nullptr);
    }
    _ui_krn_child_overlap_notify(layout, 0);
}

// The cursor depends on two attributes, kSensitive and kCursor, so a change of either must come
// through here. An insensitive layout and an empty cursor name both end as null, which drops a
// cursor set earlier.
void ApplyCursor(DBHandle layout) {
    const char* cursor = Int(layout, uiattr::kSensitive) != 0 ? Text(layout, uiattr::kCursor) : nullptr;
    if (uiView* view = ViewOf(layout)) {
        _ui_view_set_cursor(view, cursor != nullptr && *cursor != '\0' ? cursor : nullptr);
    }
}

// The classic etched group frame: a shadow line with a highlight line inside it, the top edge
// broken where the title stands.
void DrawEtchedFrame(uiGC* gc, const uiRect& frame, int32_t gap_left, int32_t gap_right) {
    const int32_t left = frame.x;
    const int32_t top = frame.y;
    const int32_t right = frame.x + frame.width;
    const int32_t bottom = frame.y + frame.height;
    // The inner top line is width - 3 long and the inner left line height - 3. A frame 2 wide
    // would ask for a line of length -1, so anything under 4 in either direction draws nothing.
    if (frame.width < 4 || frame.height < 4) {
        return;
    }
    // Draws one horizontal line from "from" up to but not including "to", leaving out the gap.
    // With 0 to 99 and a gap of 30 to 60 it fills 0 to 29 and 60 to 98. A gap whose right end is
    // not beyond its left means an unbroken line. It also sets the foreground colour that the side
    // and bottom lines after each call rely on.
    const auto top_edge = [&](int32_t colour, int32_t y, int32_t from, int32_t to) {
        _ui_gfx_set_foreground(gc, colour);
        if (gap_right <= gap_left) {
            _ui_gfx_fill_rect(gc, nullptr, from, y, to - from, 1);
            return;
        }
        // The min and max hold both pieces inside the line when the gap reaches past one of its
        // ends.
        if (gap_left > from) {
            _ui_gfx_fill_rect(gc, nullptr, from, y, std::min(gap_left, to) - from, 1);
        }
        if (gap_right < to) {
            _ui_gfx_fill_rect(gc, nullptr, std::max(gap_right, from), y, to - std::max(gap_right, from), 1);
        }
    };
    // For a frame at 0,0 of 100 by 50 the shadow runs along y 0 and 48 and x 0 and 98, and the
    // highlight along y 1 and 49 and x 1 and 99. The two calls of top_edge must stay ahead of
    // their groups of lines, as they choose the colour.
    top_edge(kShadow, top, left, right - 1);
    _ui_gfx_fill_rect(gc, nullptr, left, top, 1, bottom - top - 1);
    _ui_gfx_fill_rect(gc, nullptr, left, bottom - 2, right - left - 1, 1);
    _ui_gfx_fill_rect(gc, nullptr, right - 2, top, 1, bottom - top - 1);
    top_edge(kHighlight, top + 1, left + 1, right - 2);
    _ui_gfx_fill_rect(gc, nullptr, left + 1, top + 1, 1, bottom - top - 3);
    _ui_gfx_fill_rect(gc, nullptr, left, bottom - 1, right - left, 1);
    _ui_gfx_fill_rect(gc, nullptr, right - 1, top, 1, bottom - top);
}

// Paints the frame and then the title over the gap left for it. Draw calls it with the view's own
// origin, layout_draw_foreground with a rectangle anywhere in the target, so every position is
// offset by the area's x and y.
void DrawGroupFrame(DBHandle layout, uiGC* gc, const uiRect& area) {
    const int32_t b = Int(layout, k_LayoutBorderOffset);
    Title title{};
    const bool has_title = GetTitle(layout, area.width, &title);
    uiRect frame = area;
    if (has_title && title.height > 0) {
        // Lowers the top edge to run through the middle of the title while the bottom edge stays
        // put. With a title 16 high and b = 2 the drop is 8 - 1 = 7: y grows by 7 and the height
        // shrinks by 7.
        const int32_t drop = title.height / 2 - b / 2;
        frame.y += drop;
        frame.height -= drop;
    }
    const int style = StyleOf(layout);
    if (style != 0) {
        // The region limits the style part to the border: the frame, less its content, less the
        // title's place. Without it the part would also paint over the background already drawn
        // inside. If the content rectangle can't be had, the region keeps the frame's interior.
        plat::win::Hrgn ring = _ui_gfx_create_rect_region(&frame);
        uiRect content{};
        if (_ui_style_content_rect(style, kGroupFramePart, &frame, &content) == 0) {
            _ui_gfx_combine_region_rect(&ring, &content, kDifference);
        }
        if (has_title) {
            // The cut starts at area.y, not frame.y, because the title stays at the top of the
            // area while the frame has been lowered.
            const uiRect cut{area.x + title.x, area.y, title.width, title.height};
            _ui_gfx_combine_region_rect(&ring, &cut, kDifference);
        }
        const int state = Int(layout, uiattr::kSensitive) != 0 ? 0 : 4;
        _ui_style_draw_part(gc, style, kGroupFramePart, state, &frame, nullptr, ring);
        // The region belongs to this function and has to be released once the part is drawn.
        _ui_gfx_destroy_region(&ring);
    } else {
        // The chosen look draws the classic etched frame around its 4b margins (see the margins).
        const int32_t gap_left = has_title ? area.x + title.x : 0;
        // Without a title both gap ends are 0, which DrawEtchedFrame takes as an unbroken top
        // edge.
        DrawEtchedFrame(gc, frame, gap_left, has_title ? gap_left + title.width : 0);
    }
    if (!has_title) {
        return;
    }
    // A colour index (21, the default, is the window text colour) goes through the colour table.
    _ui_gfx_set_foreground(gc, Int(layout, uiattr::kForegroundColor));
    // The rectangle is 4b wider than the label's measured text, since GetTitle adds that padding
    // to the width.
    title.label.rect = uiRect{area.x + title.x, area.y, title.width, title.height};
    // The underline shows only while the dialog asks for accelerator cues.
    _ui_label_draw(gc, &title.label,
                   title.flags | (_ui_comp_hides_accel_cues(layout) != 0 ? UI_LABEL_HIDE_MNEMONIC : 0));
}

void Draw(uiView* view, uiGC* gc) {
    const DBHandle layout = view->component;
    // A running style transition paints the frame itself.
    if (_ui_gfx_transition_draw(gc) == 1) {
        _ui_krn_child_overlap_notify(layout, 0);
        return;
    }
    const uiRect area{0, 0, view->width, view->height};
    // The background through the class's own slot: the layout's colour (or its parent's background)
    // under its style part.
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(layout);
    // The class slot is used and not DrawBackground directly, so whatever the slot holds takes
    // part. Neither region nor offset is passed, which makes the view's top left corner the
    // origin.
    if (methods != nullptr && methods->draw_background != nullptr) {
        const ui_krn_rect whole{0, 0, area.width, area.height};
        methods->draw_background(layout, DB_NULL_HANDLE, &whole, nullptr, nullptr, gc);
    }
    if (Int(layout, uiattr::kDecorated) != 0) {
        DrawGroupFrame(layout, gc, area);
    }
    _ui_krn_child_overlap_notify(layout, 0);
}

// The kernel's default background paints through this: the colour over the rectangle, kept inside
// the asked region and the context's own clip.
int FillBackground(void* paint, int32_t colour, const ui_krn_rect* area, void* region) {
    auto* gc = static_cast<uiGC*>(paint);
    const uiRect rect{area->x, area->y, area->width, area->height};
    // The value read back is a finished pixel value, so it is restored with the pixel setter. The
    // ordinary setter would treat it as a colour index or a literal colour again.
    const uint32_t previous = _ui_gfx_get_foreground(gc);
    _ui_gfx_set_foreground(gc, colour);
    int result = 0;
    // Only a clipped fill needs a region. The fill starts as the rectangle and is cut by the asked
    // region and then by the context's own, so it covers what all of them share. Both of those
    // stay untouched, and only the temporary one is destroyed.
    if (region != nullptr || gc->region != nullptr) {
        plat::win::Hrgn fill = _ui_gfx_create_rect_region(&rect);
        if (region != nullptr) {
            _ui_gfx_combine_region(&fill, fill, static_cast<plat::win::Hrgn>(region), kIntersect);
        }
        if (gc->region != nullptr) {
            _ui_gfx_combine_region(&fill, fill, gc->region, kIntersect);
        }
        result = _ui_gfx_fill_region(gc, nullptr, fill);
        _ui_gfx_destroy_region(&fill);
    } else {
        result = _ui_gfx_fill_rect(gc, nullptr, rect.x, rect.y, rect.width, rect.height);
    }
    _ui_gfx_set_foreground_pixel(gc, previous);
    // Only -1 counts as a failure; any other result of the drawing call is reported as 0.
    return result == -1 ? -1 : 0;
}

// Asks whether the style has a look of its own for state 1, the value Entered puts into
// k_DisplayFlags. If not, the pointer changes nothing visible and the repaint is spared.
bool StyleHoverPart(DBHandle layout) {
    const int style = StyleOf(layout);
    return _ui_style_has_part(style, layout_style_part(layout), 1) != 0;
}

// Runs a crossing action only outside trail playback and only if one is set. The test for exactly
// 1 keeps an error answer from counting as "set".
void RunAction(DBHandle layout, int action) {
    if (_ui_trail_playback_active() == 0 && _ui_krn_action_is_set(layout, action) == 1) {
        _ui_krn_callback_with_data(layout, action, 0);
    }
}

// The two tests differ on purpose of meaning: one compares the whole detail, the other checks a
// bit. Detail 4 leaves the state alone but reaches the help bubble, detail 2 changes the state
// without the bubble, and detail 0 does both.
int Entered(uiView* view, uiEvent* event) {
    const DBHandle layout = view->component;
    if (event->detail != kCrossingChild) {
        // The flag is stored before the repaint, since DrawBackground reads it as the state of the
        // part.
        Set(layout, uiattr::k_DisplayFlags, 1);
        if (StyleHoverPart(layout)) {
            Repaint(layout);
        }
        RunAction(layout, UI_ENTER_ACTION);
    }
    if ((event->detail & kCrossingVirtual) == 0) {
        _ui_help_bubble_event(uint32_t(layout), UI_HELP_ENTER);
    }
    return 0;
}

// Mirrors Entered in reverse: the help bubble hears of the leave first, then the state goes back
// to 0 and the exit action runs last.
int Left(uiView* view, uiEvent* event) {
    const DBHandle layout = view->component;
    if ((event->detail & kCrossingVirtual) == 0) {
        _ui_help_bubble_event(uint32_t(layout), UI_HELP_LEAVE);
    }
    if (event->detail != kCrossingChild) {
        Set(layout, uiattr::k_DisplayFlags, 0);
        if (StyleHoverPart(layout)) {
            Repaint(layout);
        }
        RunAction(layout, UI_EXIT_ACTION);
    }
    return 0;
}

int Moved(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(view->component), UI_HELP_MOVE);
    return 0;
}

int Pressed(uiView* view, uiEvent* event) {
    // A press acts during playback too: only the pointer's crossings are the user's alone.
    const DBHandle layout = view->component;
    // The handler is installed for buttons 1 and 3 only, so a press that is not button 1 is button
    // 3.
    const int action = event->type == UI_EVENT_BUTTON1_PRESS ? UI_LBUTTON_ARM_ACTION : UI_RBUTTON_ARM_ACTION;
    if (_ui_krn_action_is_set(layout, action) == 1) {
        _ui_krn_callback_with_data(layout, action, 0);
    }
    return 0;
}

} // namespace

// Negative ids are raised to 0, so callers need only tell 0, drawn with the etched group frame,
// from a positive style.
int StyleOf(DBHandle layout) {
    return std::max(0, Int(layout, uiattr::k_StyleID));
}

// Four values of kSystemFunction fix the part and override k_StylePartID. For the rest the
// attribute decides, with -1 standing for "not set".
int layout_style_part(DBHandle layout) {
    switch (Int(layout, uiattr::kSystemFunction)) {
    case 1:
        return 212;
    case 33:
        return 213;
    case 65:
        return 229;
    case 97:
        return 230;
    default: {
        const int32_t part = Int(layout, uiattr::k_StylePartID);
        return part == -1 ? kDefaultPart : part;
    }
    }
}

// Builds and measures the title. The x it yields is relative to the layout's left edge, and the
// title's top is the layout's top. On false the Title may be partly filled and must not be used.
// It holds pointers to the text and image name, not copies, so DrawGroupFrame and DisplayText each
// build a fresh one.
bool GetTitle(DBHandle layout, int32_t layout_width, Title* title) {
    const char16_t* text = Wide(layout, uiattr::kLabel);
    if (text == nullptr || *text == u'\0') {
        return false;
    }
    *title = Title{};
    uiCompositeLabel& label = title->label;
    label.text = text;
    const char* image = Text(layout, uiattr::kBitmap);
    label.image = image != nullptr && *image != '\0' ? image : nullptr;
    label.position = Int(layout, uiattr::kButtonAlignment);
    label.text_colour = -1;
    label.image_fg = -1;
    label.image_bg = -1;
    label.format.token_start = char16_t(Int(layout, uiattr::k_TokenStart));
    label.format.token_end = char16_t(Int(layout, uiattr::k_TokenEnd));
    label.format.style = StyleOf(layout);
    label.format.style_part = kGroupFramePart;
    label.font = FontOf(layout);
    const int32_t rich = Int(layout, uiattr::kRichText);
    title->flags = rich == 1 ? UI_LABEL_RTF : rich == 2 ? UI_LABEL_HTML : 0;
    int shows_image = 0;
    int shows_text = 0;
    int shows_shortcut = 0;
    _ui_label_position_flags(&label, title->flags, &shows_image, &shows_text, &shows_shortcut);
    // A label that shows only its image gives no title at all. The width and height used below are
    // valid only after _ui_label_set has returned 0.
    if (shows_text == 0 || _ui_label_set(&label, title->flags) != 0) {
        return false;
    }
    const int32_t b = Int(layout, k_LayoutBorderOffset);
    title->width = label.width + 4 * b;
    title->height = label.height;
    // A title that does not fit beside the frame's corners starts at the left whatever the alignment.
    const int32_t alignment = title->width >= layout_width - 10 * b ? 0 : Int(layout, uiattr::kAlignment);
    // With b = 2, a layout 200 wide and a title 80 wide, the limit is 180 and the alignment holds.
    // Right gives 2 + (200 - 12 - 80) = 110, centre 2 + 120 / 2 = 62 and left 7b = 14.
    switch (alignment) {
    case 1:
        title->x = b + (layout_width - 6 * b - title->width);
        break;
    case 2:
        title->x = b + (layout_width - title->width) / 2;
        break;
    default:
        title->x = b + 6 * b;
        break;
    }
    return true;
}

// Fills four values, of which index 1 is the top, the side with the title. The result is the group
// frame's margins, if decorated, plus those of the layout's own style part; the caller's array
// must have room for all four.
void DecorationMargins(DBHandle layout, int32_t* margins) {
    std::fill(margins, margins + 4, 0);
    const int style = StyleOf(layout);
    if (Int(layout, uiattr::kDecorated) != 0) {
        const int32_t b = Int(layout, k_LayoutBorderOffset);
        const int32_t t = Int(layout, k_LabelOffset);
        if (style != 0) {
            _ui_style_get_margins(style, kGroupFramePart, margins);
            // A label offset replaces the style's top margin and is not added to it: t = 16 and b
            // = 2 give 18. With t at 0 the style's own top margin stands.
            if (t > 0) {
                margins[1] = t + b;
            }
        } else {
            // The chosen look's group part has margins too thin for the title standing 7b in:
            // its classic frame keeps 4b all round.
            margins[0] = margins[2] = margins[3] = 4 * b;
            margins[1] = t + b;
        }
    }
    // Starts at zero so that a query which writes nothing adds nothing. This part counts for
    // undecorated layouts too.
    int32_t own[4] = {};
    _ui_style_get_margins(style, layout_style_part(layout), own);
    for (int side = 0; side < 4; ++side) {
        margins[side] += own[side];
    }
}

void InstallBackgroundFill() {
    // Static, because the superclass is handed the address and may use it long after this function
    // has returned.
    static const ui_superclass_paint_hooks kHooks{FillBackground};
    _ui_superclass_set_paint_hooks(&kHooks);
}

int DrawBackground(DBHandle layout, DBHandle child, const ui_krn_rect* area, void* region,
                   const ui_krn_point* offset, void* paint, const ui_inst_methods& super) {
    const auto inherited = [&] {
        return super.draw_background != nullptr
                   ? super.draw_background(layout, child, area, region, offset, paint)
                   : 0;
    };
    const int style = StyleOf(layout);
    const int part = layout_style_part(layout);
    // A default part that the style doesn't define leaves the inherited background alone. A part
    // chosen by the system function or by attribute goes on without this check.
    if (part == kDefaultPart && _ui_style_has_part(style, part, 0) == 0) {
        return inherited();
    }
    const int state = Int(layout, uiattr::k_DisplayFlags);
    int result = 0;
    // When the part's flag is 0 the inherited background goes down first, beneath the part.
    // Otherwise the part is drawn without it.
    if (_ui_style_part_flag(style, part, state) == 0) {
        result = inherited();
    }
    // Style 0 is the chosen look, a style like any other.
    if (paint == nullptr) {
        return result;
    }
    // The part is laid out over the whole layout and merely clipped to the asked area. A request
    // for a patch of 20 by 20 in a layout of 200 by 100 thus shows the matching piece of the full
    // picture, not a small copy of it.
    const uiRect whole{offset != nullptr ? offset->x : 0, offset != nullptr ? offset->y : 0,
                       Int(layout, uiattr::k_Width), Int(layout, uiattr::k_Height)};
    const uiRect clip = area != nullptr ? uiRect{area->x, area->y, area->width, area->height} : whole;
    return _ui_style_draw_part(static_cast<uiGC*>(paint), style, part, state, &whole, &clip,
                               static_cast<plat::win::Hrgn>(region));
}

// Draws the layout and its children into a given target without using their views: colour, style
// part, group frame, then each shown child on top. Positions come from the attributes alone.
int layout_draw_foreground(DBHandle layout, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    // A background colour of 255 means none of its own, so what the target already holds stays
    // visible.
    if (const int32_t colour = Int(layout, uiattr::kBackgroundColor); colour != 255) {
        FillBackground(gc, colour, &area, nullptr);
    }
    const uiRect rect{area.x, area.y, area.width, area.height};
    const int style = StyleOf(layout);
    const int part = layout_style_part(layout);
    if (!(part == kDefaultPart && _ui_style_has_part(style, part, 0) == 0)) {
        const int drawn = _ui_style_draw_part(gc, style, part, Int(layout, uiattr::k_DisplayFlags), &rect,
                                              nullptr, nullptr);
        // A failed style part ends the drawing here, before the frame and the children.
        if (drawn != 0) {
            return drawn;
        }
    }
    if (Int(layout, uiattr::kDecorated) != 0) {
        DrawGroupFrame(layout, gc, rect);
    }
    // Popups included; a child without a Visible value counts as shown.
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_complete_child_list(layout, 0, &children);
    for (int i = 0; i < count && children != nullptr; ++i) {
        const DBHandle child = children[i];
        if (_ui_krn_has_attr(child, uiattr::kVisible) == 1 && Int(child, uiattr::kVisible) == 0) {
            continue;
        }
        // A child's position is relative to the layout, so the area's origin is added: an area at
        // 50,40 puts a child at 10,20 on 60,60. The result of a child's drawing is not looked at,
        // so the others are still drawn.
        ui_krn_rect at{area.x + Int(child, uiattr::k_X), area.y + Int(child, uiattr::k_Y),
                       Int(child, uiattr::k_Width), Int(child, uiattr::k_Height)};
        _ui_krn_draw_foreground(child, &at, gc);
    }
    // The list was allocated for this call and must be freed even when the count is 0.
    if (children != nullptr) {
        freemem(children);
    }
    return 0;
}

uiView* ViewOf(DBHandle layout) {
    void** parts = PartsOf(layout);
    return parts != nullptr ? static_cast<uiView*>(parts[0]) : nullptr;
}

bool Realized(DBHandle layout) {
    return PartsOf(layout) != nullptr;
}

// Creates the view inside the parent's nursery and records it in k_ClassParts. Each failure undoes
// what was made up to that point, so the layout is left either fully realized or without a view.
int _uint_layout_create(DBHandle layout) {
    void* nursery = nullptr;
    const DBHandle parent = _ui_krn_logical_parent(layout);
    if (_ui_krn_get_nursery(parent, layout, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    // The handler table is indexed from UI_EVENT_ENTER, hence the subtraction in each line.
    uiViewClass view_class;
    view_class.draw = Draw;
    view_class.handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = Entered;
    view_class.handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = Left;
    view_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = Moved;
    view_class.handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = Pressed;
    view_class.handlers[UI_EVENT_BUTTON3_PRESS - UI_EVENT_ENTER] = Pressed;
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return -1;
    }
    // Draw and the event handlers find their layout through this field, so it is set before the
    // view joins its parent.
    view->component = layout;
    // Without a background of its own the parent shows through.
    _ui_view_set_opaque(view, 0);
    if (_ui_view_reparent(static_cast<uiView*>(nursery), view, 1, nullptr) != 0) {
        _ui_view_destroy(&view);
        return -1;
    }
    // All three entries are the same view, and ViewOf and NativeDestroy use the first. The array
    // now belongs to the attribute until NativeDestroy deletes it; if storing it fails, array and
    // view are both released here.
    void** parts = new void* [3] { view, view, view };
    if (_ui_attr_modify(layout, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(&view);
        return -1;
    }
    // The current mouse and cursor settings are applied by hand, as attribute changes made before
    // there was a view are ignored. ApplyCursor looks the view up through k_ClassParts, so it can
    // only work after that is stored.
    _ui_view_set_mouse_transparent(view, Int(layout, uiattr::kMouseInput) == 0 ? 1 : 0);
    ApplyCursor(layout);
    return 0;
}

int NativeHide(DBHandle layout) {
    if (uiView* view = ViewOf(layout)) {
        // The second argument says "hidden": 1 hides the view and 0 shows it.
        _ui_view_show(view, 1);
    }
    return 0;
}

// May be called again without harm: once the attribute is cleared PartsOf gives null and the call
// ends with 0. The clearing also makes Realized false.
int NativeDestroy(DBHandle layout) {
    void** parts = PartsOf(layout);
    if (parts == nullptr) {
        return 0;
    }
    auto* view = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&view);
    delete[] parts;
    Set(layout, uiattr::k_ClassParts, 0);
    return 0;
}

// Carries a changed attribute over to the view. Without a view there is nothing to do and the
// answer is success, because creation reads the attributes it needs itself.
int _uint_layout_attr_changed(DBHandle layout, int attribute) {
    uiView* view = ViewOf(layout);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible: {
        const uint32_t hidden = Int(layout, uiattr::kVisible) != 0 ? 0 : 1;
        // Acts only on a real change, so storing the same visibility again causes no needless
        // overlap notice.
        if (view->hidden != hidden) {
            _ui_view_show(view, int(hidden));
            _ui_krn_child_overlap_notify(layout, 0);
        }
        break;
    }
    // Sensitivity decides both the cursor and the state the group frame is drawn in, so both are
    // refreshed.
    case uiattr::kSensitive:
        ApplyCursor(layout);
        Repaint(layout);
        break;
    case uiattr::kBitmap:
    case uiattr::kLabel:
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
        Repaint(layout);
        break;
    case uiattr::kCursor:
        ApplyCursor(layout);
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(layout, uiattr::kMouseInput) == 0 ? 1 : 0);
        break;
    default:
        break;
    }
    return 0;
}

// Unlike the other native operations, this one answers -1 when there is no view. A layout that is
// meant to be visible is also shown here, after it has its place.
int NativeSetGeometry(DBHandle layout, int x, int y, int width, int height) {
    uiView* view = ViewOf(layout);
    if (view == nullptr) {
        return -1;
    }
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(view, &rect, 1, 1);
    if (Int(layout, uiattr::kVisible) != 0) {
        _ui_view_show(view, 0);
    }
    _ui_krn_child_overlap_notify(layout, 0);
    return 0;
}

const ui_layout_sysdep* layout_sysdep() {
    static constexpr ui_layout_sysdep kViews{_uint_layout_create, NativeHide, NativeDestroy,
                                             _uint_layout_attr_changed, NativeSetGeometry};
    // At class level 0 there is no native table, so callers must be ready for null, as
    // layout_sysdep_attr_changed is.
    return _ui_sysdep_class_level() == 0 ? nullptr : &kViews;
}

int layout_sysdep_attr_changed(DBHandle layout, int attribute) {
    const ui_layout_sysdep* ops = layout_sysdep();
    return ops != nullptr && Realized(layout) ? ops->attr_changed(layout, attribute) : 0;
}

} // namespace layout
