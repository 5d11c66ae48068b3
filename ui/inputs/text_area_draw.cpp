// The TextArea's measuring, layout, scroll limits, scroll bars, natural size, repaint batching and
// painting of frame, body, text, selection, placeholder and caret.
#include "ui/inputs/detail/text_area.h"

#include "ui/events/help_bubble.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/instances.h"
#include "ui/native/text/hittest.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace textarea {

namespace paint {

using namespace uiattr;

// The scroll bars are ScrollBar sub-components.
constexpr int kScrollBarClass = UI_CLASS_SCROLL_BAR;
// Indexed by the bar index used throughout: 0 is the horizontal bar, 1 the vertical one. The same
// index selects the sub-component in Bar and travels in the callback word of BarCallback.
const char* const kBarNames[2] = {".TextAreaHorzScroll", ".TextAreaVertScroll"};
// Measuring, drawing, selection boxes and hit tests all pass this same tab setting. If one of them
// used another value, text after a tab would be drawn at one place and measured or clicked at
// another.
constexpr int kTabSetting = -8;
constexpr int kFramePart = 85;
constexpr int kHorzScrollPart = 86;
constexpr int kVertScrollPart = 87;
constexpr int kBothScrollPart = 88;
constexpr int kBodyPart = 89;
constexpr int kContentPart = 90;
constexpr int kScrolledAreaPart = 95;
// A background with this value is not filled. ColoursOf keeps it through the insensitive and
// read-only states, so a see-through area stays see-through in them.
constexpr int kNoColour = 255;
// Key numbers of the kernel's key codes (bits 16-23).
enum : int { kKeyLeft = 4, kKeyRight = 5, kKeyUp = 6, kKeyDown = 7, kKeyPageUp = 10, kKeyPageDown = 11,
             kKeyHome = 12, kKeyEnd = 14 };

// Places inside the component, counted from its top left corner. A bar that is not shown keeps a
// width or height of 0, which PlaceBar takes as the sign to hide it.
struct Rects {
    ui_krn_rect text{0, 0, 0, 0};
    ui_krn_rect horz{0, 0, 0, 0};
    ui_krn_rect vert{0, 0, 0, 0};
};


// The format context of every measuring, drawing and hit test: tokens and symbols, links and the
// reserved words. Main thread only; rebuilt at each call.
struct FormatContext {
    uiTextFormat format{};
    uiTextHighlight highlight{};
    // Storage for the row's spans. The highlight points into it, so it has to live as long as the
    // format that was handed out.
    SpanList chain;
};

// With a row of a rich text, its spans and their colours go along.
uiTextFormat Format(DBHandle ta, int row = -1) {
    // The returned format points at the highlight and span chain in this static object, so the
    // next call changes what an earlier format refers to. Finish with one row's format before
    // asking for the next, and expect copies of a format to share the same highlight.
    static FormatContext context;
    context = FormatContext{};
    uiTextFormat& format = context.format;
    _ui_comp_get_symbols(ta, &format);
    format.colour_override = -1;
    format.caret = -1;
    format.style = Int(ta, k_StyleID);
    format.style_part = -1;
    uiTextHighlight& h = context.highlight;
    h.link_mark = char16_t(Int(ta, k_TokenLink));
    h.link_colour = Int(ta, kLinkColor);
    auto** words = static_cast<char16_t**>(_ui_attr_retrieve_ptr(ta, kReservedWords));
    const int count = words != nullptr ? std::max(0, _ui_attr_count(ta, kReservedWords)) : 0;
    if (count > 0) {
        h.keyword_count = uint32_t(count);
        h.keywords = words;
        // A colour list shorter than the words is not read past its end: the words go uncoloured.
        const auto colours = [&](int attribute) {
            auto* list = static_cast<int32_t*>(_ui_attr_retrieve_ptr(ta, attribute));
            return list != nullptr && _ui_attr_count(ta, attribute) >= count ? list : nullptr;
        };
        h.keyword_fg = colours(kReservedFGColors);
        h.keyword_bg = colours(kReservedBGColors);
        // The character is used directly as an index into the separator table, so delimiters
        // outside 32 to 126 are skipped.
        for (const char16_t* d = Wide(ta, kReservedDelimiters); *d != 0; ++d) {
            if (*d >= 32 && *d <= 126) {
                h.separators[*d] = 1;
            }
        }
    }
    // A row of -1, or a row without a span chain, gives a format without spans. With spans the
    // colour override becomes 0 in place of -1; PaintText sets it back to -1 in its copy for
    // selected characters.
    if (const uiTextSpan* chain = row >= 0 ? row_chain(ta, row, &context.chain) : nullptr; chain != nullptr) {
        h.spans = const_cast<uiTextSpan*>(chain);
        format.colour_override = 0;
    }
    // The highlight is attached when there is a link mark, a reserved word or a span to handle, so
    // plain text does not carry one.
    if (h.link_mark != 0 || h.keyword_count > 0 || h.spans != nullptr) {
        format.highlight = &h;
    }
    return format;
}

// Width in pixels of a displayed string, using the font and tab setting that PaintText draws with.
// Pass the row for rich text so that its spans count in the measuring; an empty string is 0
// without building a format.
int Width(DBHandle ta, const std::u16string& text, int row = -1) {
    if (text.empty()) {
        return 0;
    }
    const uiTextFormat format = Format(ta, row);
    ui_text_size size{0, 0};
    _ui_richtext_tabbed_extent(text.c_str(), &format, 0, 0, nullptr, kTabSetting, content_font(ta), &size);
    return size.width;
}

int Shadow(DBHandle ta) {
    return std::max(0, Int(ta, k_ListInnerShadow));
}

int InnerH(DBHandle ta) {
    return Shadow(ta) + Int(ta, k_HorzSpacing);
}

int InnerV(DBHandle ta) {
    return Shadow(ta) + Int(ta, k_VertSpacing);
}

// Positions form a grid of three: 1 to 3 put the horizontal bar at the top, 7 to 9 at the bottom,
// and 3, 6 and 9 put the vertical bar on the right. With reading order 1 left and right change
// places, so 9 becomes 7, while 2, 5 and 8 stay as they are.
int MirroredPosition(DBHandle ta) {
    const int p = Int(ta, kScrollBarPosition);
    if (Int(ta, kReadingOrder) != 1) {
        return p;
    }
    switch (p) {
    case 1: return 3;
    case 3: return 1;
    case 4: return 6;
    case 6: return 4;
    case 7: return 9;
    case 9: return 7;
    default: return p;
    }
}

// The middle row of positions, 4 to 6, has no horizontal bar.
bool WantsHorz(int p) {
    return p <= 3 || p >= 7;
}

// The middle column of positions has no vertical bar, so position 5 has neither bar.
bool WantsVert(int p) {
    return p != 2 && p != 5 && p != 8;
}

int LineCount(DBHandle ta) {
    return int(lines_of(ta).text.size());
}

// Divides a component of the given size into text and bars: the decoration comes off first, then
// the thickness of the bars to be shown. It also stores k_VisibleLines, so a call changes state
// even if the returned rectangles are dropped; scroll_limits and ApplyLayout read that value
// straight afterwards.
Rects Layout(DBHandle ta, int width, int height) {
    Rects r;
    const int left = Int(ta, k_LeftDecorDim);
    const int top = Int(ta, k_TopDecorDim);
    r.text = {left, top, std::max(0, width - left - Int(ta, k_RightDecorDim)),
              std::max(0, height - top - Int(ta, k_BottomDecorDim))};
    r.horz = {left, top, 0, 0};
    r.vert = {left, top, 0, 0};
    const int p = MirroredPosition(ta);
    const int horz_thickness = Int(ta, k_HorzScrollHeight);
    const int vert_thickness = Int(ta, k_VertScrollWidth);
    bool horz = WantsHorz(p);
    bool vert = WantsVert(p);
    // One bar takes room from the other, so the horizontal bar is decided twice. With a text
    // rectangle 200 by 100, 5 of padding on each side, bars 15 thick and content 180 by 120, 190
    // is wide enough at first, but 90 is too low, so the vertical bar comes; that leaves 175, and
    // now the horizontal bar is needed too. The vertical choice needs no second look, since a
    // horizontal bar takes away more height.
    if (Int(ta, kScrollBarsWhenNeeded) != 0) {
        const bool wanted_horz = horz;
        horz = horz && r.text.width - 2 * InnerH(ta) < Int(ta, k_MaxWidth);
        const int height_left = r.text.height - (horz ? horz_thickness : 0);
        vert = vert && height_left - 2 * InnerV(ta) < Int(ta, k_MaxHeight);
        horz = wanted_horz && r.text.width - (vert ? vert_thickness : 0) - 2 * InnerH(ta) < Int(ta, k_MaxWidth);
    }
    if (vert) {
        r.vert.width = vert_thickness;
        r.text.width = std::max(0, r.text.width - vert_thickness);
        // On the right the bar starts where the narrowed text ends. On the left the bar keeps its
        // starting place and the text moves over by the bar's thickness.
        if (p == 3 || p == 6 || p == 9) {
            r.vert.x = r.text.x + r.text.width;
        } else {
            r.text.x += vert_thickness;
        }
    }
    if (horz) {
        r.horz.height = horz_thickness;
        r.text.height = std::max(0, r.text.height - horz_thickness);
        if (p <= 3) {
            r.text.y += horz_thickness;
        } else {
            r.horz.y = r.text.y + r.text.height;
        }
    }
    // The bars take their start and length from the finished text rectangle, so this has to follow
    // both cuts above. Done earlier, a bar would run into the corner where the two meet.
    r.horz.x = r.text.x;
    r.horz.width = horz ? r.text.width : 0;
    r.vert.y = r.text.y;
    r.vert.height = vert ? r.text.height : 0;
    // Whole rows only: a height of 100 with 5 of padding above and below and lines of 16 gives 90
    // / 16 = 5. The lower bound of 1 avoids a division by zero while the line height is still 0.
    const int line = std::max(1, Int(ta, k_ListItemHeight));
    Set(ta, k_VisibleLines, std::max(0, (r.text.height - 2 * InnerV(ta)) / line));
    return r;
}

// Reads the array that realize stores: 0 is the frame, 1 the text view inside it. The result is
// null before realize and after unrealize, and resize and redraw use that to tell whether the
// component has views.
uiView* View(DBHandle ta, int which) {
    void** parts = nullptr;
    return _ui_attr_retrieve(ta, k_ClassParts, &parts) >= 0 && parts != nullptr ? static_cast<uiView*>(parts[which])
                                                                                 : nullptr;
}

DBHandle Bar(DBHandle ta, int index) {
    return _ui_krn_get_sub_component(ta, index);
}

// Compares before modifying, so refreshing a bar whose values have not changed sends it no class
// modify.
void SetIfDifferent(DBHandle bar, int attribute, int value) {
    if (_ui_attr_retrieve_int(bar, attribute) != value) {
        _ui_krn_class_modify(bar, attribute, intptr_t(value), 0);
    }
}

// Copies the scroll state into the horizontal bar. With nothing to scroll, or with an insensitive
// text area, the bar is made insensitive and its other values are left as they were.
void UpdateHorzBar(DBHandle ta) {
    const DBHandle bar = Bar(ta, 0);
    if (bar == DB_NULL_HANDLE) {
        return;
    }
    // scroll_caret_into_view may store the limit negated as a mark, so its size is what counts
    // here.
    const int limit = std::abs(Int(ta, k_RightPos));
    if (Int(ta, kSensitive) == 0 || limit == 0) {
        SetIfDifferent(bar, kSensitive, 0);
        return;
    }
    SetIfDifferent(bar, kSensitive, 1);
    const int range = std::max(Int(ta, k_MaxWidth), 1);
    // The page is the part of the widest row that fits: a width of 500 with a limit of 300 gives a
    // page of 200 and a bar from 0 to 500. With reading order 1 the ends are turned round, to 300
    // and -200, which is still a span of 500.
    const int page = std::max(Int(ta, k_MaxWidth) - limit, 1);
    // The bar's redraw is off while the values that depend on each other change one by one, and it
    // goes back on last.
    SetIfDifferent(bar, k_Redraw, 0);
    SetIfDifferent(bar, kMinInteger, Int(ta, kReadingOrder) == 1 ? range - page : 0);
    SetIfDifferent(bar, kMaxInteger, Int(ta, kReadingOrder) == 1 ? -page : range);
    SetIfDifferent(bar, kIntervals, range);
    SetIfDifferent(bar, kPageIntervals, page);
    SetIfDifferent(bar, kInteger, Int(ta, k_HorzScroll));
    SetIfDifferent(bar, k_Redraw, 1);
}

// Runs the vertical bar from the line count down to 0, the maximum that ensure_scroll_bars gives
// it. Its position is the page plus the first row: 100 lines with a limit of 80 and first row 30
// give a page of 20 and a position of 50. BarCallback takes the same page off again to get back to
// 30. A hidden bar is skipped, so PlaceBar has to run before this.
void UpdateVertBar(DBHandle ta) {
    const DBHandle bar = Bar(ta, 1);
    if (bar == DB_NULL_HANDLE || Int(bar, kVisible) == 0) {
        return;
    }
    const int limit = std::abs(Int(ta, k_BottomPos));
    if (Int(ta, kSensitive) == 0 || limit == 0) {
        SetIfDifferent(bar, kSensitive, 0);
        return;
    }
    SetIfDifferent(bar, kSensitive, 1);
    const int lines = std::max(LineCount(ta), 1);
    SetIfDifferent(bar, k_Redraw, 0);
    SetIfDifferent(bar, kMinInteger, lines);
    SetIfDifferent(bar, kIntervals, lines);
    SetIfDifferent(bar, kPageIntervals, std::max(LineCount(ta) - limit, 1));
    SetIfDifferent(bar, kInteger, (LineCount(ta) - limit) + Int(ta, k_VertScroll));
    SetIfDifferent(bar, k_Redraw, 1);
}

// Shows, hides and places a bar from its rectangle. A bar with an empty rectangle is hidden and
// not resized, so it keeps its last geometry.
void PlaceBar(DBHandle ta, int index, const ui_krn_rect& rect) {
    const DBHandle bar = Bar(ta, index);
    if (bar == DB_NULL_HANDLE) {
        return;
    }
    const bool shown = rect.width > 0 && rect.height > 0;
    if ((Int(bar, kVisible) != 0) != shown) {
        _ui_krn_class_modify(bar, kVisible, intptr_t(shown ? 1 : 0), 0);
    }
    if (shown) {
        _ui_krn_resize(bar, rect.x, rect.y, rect.width, rect.height);
    }
}

// The bar's position scrolls the text: its Integer, less the page for the vertical bar.
int BarCallback(void* data, void*) {
    // The word holds the text area's handle shifted left by one, with the bar index in the lowest
    // bit. ensure_scroll_bars packs it the same way, so the two must change together.
    const auto word = uintptr_t(data);
    const DBHandle ta = DBHandle(uint32_t(word >> 1));
    const int index = int(word & 1);
    const DBHandle bar = Bar(ta, index);
    if (bar == DB_NULL_HANDLE) {
        return 0;
    }
    if (index == 0) {
        scroll_horizontal(ta, 0, 0, Int(bar, kInteger), 1);
    } else {
        scroll_vertical(ta, 0, 0, Int(bar, kInteger) - Int(bar, kPageIntervals), 1);
    }
    return 0;
}

// Stores the bar's own size across its direction: the height of the horizontal bar, the width of
// the vertical one. If the size cannot be had, the old thickness stays, and ensure_scroll_bars
// asks again as long as it is 0.
void TakeBarThickness(DBHandle ta, int index) {
    const DBHandle bar = Bar(ta, index);
    ui_krn_size size{0, 0};
    ui_krn_size second{0, 0};
    if (bar != DB_NULL_HANDLE && _ui_krn_get_size(bar, &size, &second) == 0) {
        Set(ta, index == 0 ? k_HorzScrollHeight : k_VertScrollWidth, index == 0 ? size.height : size.width);
    }
}

bool HasFocus(DBHandle ta) {
    return _ui_get_focus_component() == ta;
}

// Carries the current layout over to the text view and the bars and publishes the visible row
// count as kRows. A component without a positive size is left alone.
void ApplyLayout(DBHandle ta) {
    const int width = Int(ta, k_Width);
    const int height = Int(ta, k_Height);
    if (width < 1 || height < 1) {
        return;
    }
    const Rects r = Layout(ta, width, height);
    Set(ta, kRows, Int(ta, k_VisibleLines));
    uiView* frame = View(ta, 0);
    uiView* text = View(ta, 1);
    if (frame != nullptr && text != nullptr) {
        const uiRect inner{r.text.x, r.text.y, r.text.width, r.text.height};
        _ui_view_set_geometry(text, &inner, 1, 1);
    }
    PlaceBar(ta, 0, r.horz);
    PlaceBar(ta, 1, r.vert);
}

// Colours of a paint: text, background, selected text, selected background.
struct Colours {
    int32_t text;
    int32_t background;
    int32_t selected_text;
    int32_t selected_background;
};

// A negative colour from the style means that it has none for this part and state, and the
// caller's fallback is used.
int32_t StyleFg(int style, int state, int32_t fallback) {
    const int32_t colour = _ui_style_get_fg_color(style, kContentPart, state);
    return colour >= 0 ? colour : fallback;
}

int32_t StyleBg(int style, int part, int state, int32_t fallback) {
    const int32_t colour = _ui_style_get_bg_color(style, part, state);
    return colour >= 0 ? colour : fallback;
}

// Starts from the component's own colours and lets the state override them. Insensitive is tested
// before read-only, so an area that is both gets the insensitive look, and its selected text then
// takes the same colour as the rest. A text colour of -1 asks for the style's colour.
Colours ColoursOf(DBHandle ta) {
    const int style = Int(ta, k_StyleID);
    Colours c{Int(ta, kForegroundColor), Int(ta, kBackgroundColor), StyleFg(style, 6, 27),
              StyleBg(style, kContentPart, 6, 26)};
    if (c.text == -1) {
        c.text = StyleFg(style, 0, 21);
    }
    if (Int(ta, kSensitive) == 0) {
        c.text = c.selected_text = StyleFg(style, 4, 23);
        if (c.background != kNoColour) {
            c.background = StyleBg(style, kContentPart, 4, 20);
        }
    } else if (Int(ta, kEditable) == 0) {
        c.text = StyleFg(style, 5, c.text);
        if (c.background != kNoColour) {
            c.background = StyleBg(style, kContentPart, 5, 20);
        }
    }
    return c;
}

// The order of the tests is the order of precedence: insensitive beats focus, and focus beats the
// display flag.
int State(DBHandle ta) {
    if (Int(ta, kSensitive) == 0) {
        return 4;
    }
    if (HasFocus(ta)) {
        return 3;
    }
    return (Int(ta, k_DisplayFlags) & 1) != 0 ? 1 : 0;
}

// Chooses the frame's look from the bars that are really visible, not merely from the position.
// Positions 6, 8 and 9 have frame parts of their own; for the others the plain frame is used even
// with bars shown. At position 9 with only the vertical bar visible, for example, the result is
// the vertical part.
int FramePart(DBHandle ta) {
    const int p = MirroredPosition(ta);
    const DBHandle horz = Bar(ta, 0);
    const DBHandle vert = Bar(ta, 1);
    const bool h = horz != DB_NULL_HANDLE && Int(horz, kVisible) != 0 && WantsHorz(p);
    const bool v = vert != DB_NULL_HANDLE && Int(vert, kVisible) != 0 && WantsVert(p);
    if (p == 6 && v) {
        return kVertScrollPart;
    }
    if (p == 8 && h) {
        return kHorzScrollPart;
    }
    if (p == 9) {
        return h && v ? kBothScrollPart : h ? kHorzScrollPart : v ? kVertScrollPart : kFramePart;
    }
    return kFramePart;
}

// Without decoration on any side there is no frame to draw, and the view stays empty.
void PaintFrame(uiView* view, uiGC* gc) {
    const DBHandle ta = view->component;
    const uiRect all{0, 0, view->width, view->height};
    const int style = Int(ta, k_StyleID);
    if (Int(ta, k_LeftDecorDim) + Int(ta, k_TopDecorDim) + Int(ta, k_RightDecorDim) + Int(ta, k_BottomDecorDim) > 0) {
        _ui_style_draw_part(gc, style, FramePart(ta), State(ta), &all, nullptr, nullptr);
    }
}

// Paints in layers, each over the one before: background, body part, then either the placeholder
// or the rows with their selection, and the caret last. Coordinates start at the text view's own
// corner, which lets draw_foreground call it with another context by moving that context's origin.
void PaintText(uiView* view, uiGC* gc) {
    const DBHandle ta = view->component;
    Set(ta, k_TextAreaCanDraw, 1);
    const int style = Int(ta, k_StyleID);
    const Colours colours = ColoursOf(ta);
    const uiRect all{0, 0, view->width, view->height};
    const int body_state = Int(ta, kSensitive) == 0 ? 4 : Int(ta, kEditable) == 0 ? 5 : 0;
    if (colours.background != kNoColour) {
        _ui_gfx_set_foreground(gc, StyleBg(style, kScrolledAreaPart, State(ta), colours.background));
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
    }
    if (_ui_style_has_part(style, kBodyPart, body_state) == 1) {
        _ui_style_draw_part(gc, style, kBodyPart, body_state, &all, nullptr, nullptr);
    }
    const DBHandle font = content_font(ta);
    uiTextFormat format = Format(ta);
    const int line = std::max(1, Int(ta, k_ListItemHeight));
    const int left = InnerH(ta);
    const int top = InnerV(ta);
    const bool mirrored = Int(ta, kReadingOrder) == 1;
    // Without text there are no rows to compose, so the placeholder is centred vertically in the
    // view and the painting ends here.
    if (Int(ta, k_MaxWidth) < 1 && text_length(ta) == 0) {
        const std::u16string placeholder = Wide(ta, kLabel);
        if (!placeholder.empty()) {
            _ui_gfx_set_foreground(gc, 23);
            uiRect rect{left, std::max(0, (view->height - line) / 2), std::max(0, view->width - 2 * left), line};
            // A rich text area's placeholder is markup of its kind.
            const int kind = Int(ta, kRichText);
            const uint32_t markup = kind == 1 ? UI_RICH_RTF : kind != 0 ? UI_RICH_HTML : 0;
            _ui_richtext_draw(placeholder.c_str(), &format, markup, font, &rect, mirrored ? 1 : 0, 3, gc);
        }
        return;
    }
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    // The selection shows while the area has the focus, or without it if kSelectionVisible is set.
    // A password field does not show one, which keeps the selection boxes from telling anything
    // about its characters.
    const bool show_selection =
        start != end && (HasFocus(ta) || Int(ta, kSelectionVisible) != 0) && Int(ta, kPassword) == 0;
    const int first = Int(ta, k_VertScroll);
    // One row more than the whole visible rows, so that a last row cut off by the lower edge is
    // still painted; the line count bounds it at the end of the text.
    const int last = std::min(LineCount(ta), first + Int(ta, k_VisibleLines) + 1);
    const Lines& lines = lines_of(ta);
    // The rows are composed off-screen, as wide as the view, when nothing shows through them.
    uiGC offscreen{};
    const bool composed = colours.background != kNoColour && _ui_style_has_part(style, kBodyPart, body_state) != 1 &&
                          view->width > 0 && view->height > 0 &&
                          _ui_gfx_create_offscreen_gc(gc, view->width, view->height, &offscreen) == 0;
    // If the off-screen context cannot be made, the rows go directly to the view. Selected rows
    // then still get their background, but their characters keep the normal colours.
    uiGC* target = composed ? &offscreen : gc;
    if (composed) {
        // The background is filled again because the copy at the end replaces the view's whole
        // area, including what was filled on the view itself above.
        _ui_gfx_set_foreground(target, StyleBg(style, kScrolledAreaPart, State(ta), colours.background));
        _ui_gfx_fill_rect(target, nullptr, 0, 0, view->width, view->height);
    }
    // Text position of the row being painted, needed to turn the selection's positions into
    // columns. The loop keeps it in step by adding the stored length of each row.
    int row_start = row_column_to_position(ta, first, 0);
    for (int row = first; row < last; ++row) {
        const std::u16string shown = displayed_line(ta, row);
        // Spans differ from row to row, so a rich text needs a new format for each. Other texts
        // use the one built before the loop.
        if (is_rich(ta)) {
            format = Format(ta, row);
        }
        // Selected characters take the selected colour, not their spans' colours.
        uiTextFormat selected_format = format;
        selected_format.colour_override = -1;
        const int y = top + (row - first) * line;
        const int width = lines.widths[size_t(row)];
        // A mirrored row is placed from the right edge and scrolling moves it to the right: in a
        // view of 300 with 5 of padding, a row 100 wide starts at 195, and at 215 once scrolled by
        // 20. Otherwise scrolling moves the row to the left.
        const int x = mirrored ? view->width - left - width + Int(ta, k_HorzScroll) : left - Int(ta, k_HorzScroll);
        const int row_length = lines.lengths[size_t(row)];
        // The selection is cut down to this row. With the row starting at 20 and 10 long, a
        // selection from 15 to 26 gives columns 0 to 6; a row outside the selection gets two equal
        // ends and no boxes.
        const int from = std::clamp(start - row_start, 0, row_length);
        const int to = std::clamp(end - row_start, 0, row_length);
        uiRect rect{x, y, std::max(width, 1), line};
        const uiSelectionRange* ranges = nullptr;
        int count = 0;
        if (show_selection && from < to) {
            // The selected part of a row may come back as several boxes, so each is filled
            // separately. This comes before the text, which would otherwise be covered.
            count = _ui_richtext_selection_ranges(shown.c_str(), &format, 0, 0, nullptr, kTabSetting, font, from, to,
                                                 &ranges);
            _ui_gfx_set_foreground(target, colours.selected_background);
            for (int i = 0; i < count; ++i) {
                _ui_gfx_fill_rect(target, nullptr, x + ranges[i].x, y, ranges[i].width, line);
            }
        }
        // A fully selected row can be drawn once in the selected colour. A partly selected one is
        // drawn in its normal colours first and then once more, clipped to the boxes.
        const bool whole = count > 0 && from == 0 && to == row_length;
        if (!shown.empty()) {
            _ui_gfx_set_foreground(target, whole && composed ? colours.selected_text : colours.text);
            _ui_richtext_draw_tabbed(shown.c_str(), whole && composed ? &selected_format : &format, 0, 0, nullptr,
                                     kTabSetting, font, &rect, 0, 3, nullptr, target);
        }
        // A partly selected row: its selected characters again in the selected colour, clipped to
        // their boxes (the clip can be lifted again only off-screen).
        if (composed && count > 0 && !whole) {
            const std::vector<uiRect> boxes = [&] {
                std::vector<uiRect> out;
                for (int i = 0; i < count; ++i) {
                    out.push_back({x + ranges[i].x, y, ranges[i].width, line});
                }
                return out;
            }();
            _ui_gfx_set_foreground(target, colours.selected_text);
            for (const uiRect& box : boxes) {
                _ui_gfx_set_clip_rects(target, &box, 1);
                _ui_richtext_draw_tabbed(shown.c_str(), &selected_format, 0, 0, nullptr, kTabSetting, font, &rect, 0,
                                         3, nullptr, target);
            }
            // Without lifting the clip here, the next row would be drawn only inside the last box
            // of this one.
            _ui_gfx_set_clip_rects(target, nullptr, 0);
        }
        row_start += int(lines.text[size_t(row)].size());
    }
    if (composed) {
        // The finished rows reach the view in one copy, after which the off-screen context is
        // given back.
        _ui_gfx_copy_area(gc, 0, 0, view->width, view->height, &offscreen, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
    const CaretRecord* caret = caret_record(ta);
    // The caret is inverted onto the view after the copy, which would otherwise wipe it out. Its
    // row must be among those just painted.
    if (caret != nullptr && !caret->hidden && HasFocus(ta) && Int(ta, kCaretVisible) != 0 && caret->row >= first &&
        caret->row < last) {
        // In a mirrored row the caret is found from the right end: with a view of 300, padding of
        // 5, a row 100 wide and the caret at 40, 300 - 5 - 60 = 235, which is 40 past the row's
        // start at 195.
        const int x = mirrored ? view->width - left - (lines.widths[size_t(caret->row)] - caret->x) + Int(ta, k_HorzScroll)
                               : caret->x - Int(ta, k_HorzScroll) + left;
        const uiRect rect{x, top + (caret->row - first) * line, caret->width, caret->height};
        _ui_gfx_invert_rect(gc, &rect);
    }
}

} // namespace paint

using namespace paint;

// Gives the caret's rectangle in the text view by the same arithmetic as PaintText, so a change to
// one belongs in the other. Without a caret record, or with a row outside the measured lines, the
// box is all zeros. Focus and visibility play no part.
void caret_box(DBHandle ta, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    const CaretRecord* caret = caret_record(ta);
    const Lines& lines = lines_of(ta);
    *x = *y = *width = *height = 0;
    if (caret == nullptr || caret->row < 0 || size_t(caret->row) >= lines.widths.size()) {
        return;
    }
    const int left = InnerH(ta);
    // k_LeftPos is the text width without its padding, so adding the padding on both sides gives
    // the view's width back without needing a view.
    const int view_width = std::max(0, Int(ta, k_LeftPos)) + 2 * left;
    *x = Int(ta, kReadingOrder) == 1
             ? view_width - left - (lines.widths[size_t(caret->row)] - caret->x) + Int(ta, k_HorzScroll)
             : caret->x - Int(ta, k_HorzScroll) + left;
    *y = InnerV(ta) + (caret->row - Int(ta, k_VertScroll)) * std::max(1, Int(ta, k_ListItemHeight));
    *width = caret->width;
    *height = caret->height;
}

// The component's own font comes first, then the font of its font class; the style has the last
// word and may exchange either for the content part.
DBHandle content_font(DBHandle ta) {
    const auto own = DBHandle(uint32_t(Int(ta, k_Font)));
    const DBHandle base = own != 0 && own != DB_NULL_HANDLE ? own : _ui_krn_font_by_index(Int(ta, kFontClass));
    return _ui_style_get_font(Int(ta, k_StyleID), kContentPart, base);
}

// Gives 0 if the metrics cannot be had. scroll_horizontal and ensure_scroll_bars therefore raise
// the result to at least 1.
int average_width(DBHandle ta) {
    ui_font_metrics metrics{0, 0};
    return _ui_font_get_metrics(content_font(ta), &metrics) == 0 ? metrics.average_width : 0;
}

// Measures the displayed text in front of the column. A column outside the row is moved to the
// nearest end.
int x_of_column(DBHandle ta, int row, int column) {
    const std::u16string shown = displayed_line(ta, row);
    return Width(ta, shown.substr(0, size_t(std::clamp(column, 0, int(shown.size())))), row);
}

int line_width(DBHandle ta, const std::u16string& text) {
    return Width(ta, text);
}

// Renews a single row's width and nothing else. The width counts still hold the old width, so an
// edit has to call forget_widths before this and update_metrics after it. A row outside the list
// is ignored.
void measure_row(DBHandle ta, int row) {
    Lines& lines = lines_of(ta);
    if (row >= 0 && row < int(lines.widths.size())) {
        lines.widths[size_t(row)] = Width(ta, displayed_line(ta, row), row);
    }
}

namespace paint {

// Every row's width counted again; the widest of them.
int CountWidths(Lines& lines) {
    lines.width_counts.clear();
    for (const int32_t width : lines.widths) {
        ++lines.width_counts[width];
    }
    // The map is ordered by width, so its last key is the widest row.
    return lines.width_counts.empty() ? 0 : lines.width_counts.rbegin()->first;
}

} // namespace paint

// Takes the rows' present widths out of the counts. It has to run while lines.widths still holds
// the old values, or it would lower the count of the wrong width.
void forget_widths(DBHandle ta, int first, int count) {
    Lines& lines = lines_of(ta);
    for (int row = first; row < first + count && row < int(lines.widths.size()); ++row) {
        const auto it = lines.width_counts.find(lines.widths[size_t(row)]);
        // A count that reaches 0 is erased, since an entry left behind would still be taken for
        // the widest row.
        if (it != lines.width_counts.end() && --it->second <= 0) {
            lines.width_counts.erase(it);
        }
    }
}

// Brings the content's size up to date after rows have changed. Without a rescan it adds the new
// widths of the given rows and leaves the others alone: with two rows of 100 and one of 250,
// changing the 250 to 90 drops that entry, adds 90 and finds 100 as the widest. With a rescan the
// counts are built anew, so no forget_widths is needed before it.
void update_metrics(DBHandle ta, bool rescan, int first, int count, bool edited) {
    Lines& lines = lines_of(ta);
    int widest = 0;
    if (rescan) {
        widest = CountWidths(lines);
    } else {
        for (int row = first; row < first + count && row < int(lines.widths.size()); ++row) {
            ++lines.width_counts[lines.widths[size_t(row)]];
        }
        widest = lines.width_counts.empty() ? 0 : lines.width_counts.rbegin()->first;
    }
    Set(ta, k_MaxWidth, widest);
    Set(ta, k_MaxHeight, int(lines.text.size()) * Int(ta, k_ListItemHeight));
    if (!edited) {
        publish_lines(ta);
    }
}

// Measures all rows again and, if asked, the line height too. Returns by how much the line height
// changed, which is 0 when it was not measured.
int measure(DBHandle ta, bool line_height) {
    Lines& lines = lines_of(ta);
    for (int row = 0; row < int(lines.text.size()); ++row) {
        measure_row(ta, row);
    }
    const int widest = CountWidths(lines);
    int change = 0;
    // A stored height of 0 means that it has not been measured yet, so it is measured even when
    // the caller did not ask.
    if (line_height || Int(ta, k_ListItemHeight) == 0) {
        const int old = Int(ta, k_ListItemHeight);
        // A line is as tall as the content font's characters or the tallest symbol image.
        int tallest = _ui_font_char_height(content_font(ta));
        uiTextFormat symbols{};
        _ui_comp_get_symbols(ta, &symbols);
        for (int i = 0; i < symbols.symbol_count; ++i) {
            if (symbols.symbol_images[i] != nullptr && symbols.symbol_images[i][0] != 0) {
                tallest = std::max(tallest, _ui_image_height(symbols.symbol_images[i]));
            }
        }
        const int height = std::max(1, _ui_touch_extra(tallest));
        Set(ta, k_ListItemHeight, height);
        change = height - old;
    }
    Set(ta, k_MaxWidth, widest);
    // Uses the line height just stored, so it has to stay below the block that measures it.
    Set(ta, k_MaxHeight, int(lines.text.size()) * Int(ta, k_ListItemHeight));
    publish_lines(ta);
    return change;
}

// Works out how far the text can scroll and fits the current scroll to it. The results are kept
// for the other methods: k_LeftPos is the text width, k_TopPos the visible rows, k_RightPos and
// k_BottomPos the largest horizontal and vertical scroll. The old widths and row counts are read
// first, because the gravity steps need them after Layout has stored new ones.
void scroll_limits(DBHandle ta) {
    const int width = Int(ta, k_Width);
    const int height = Int(ta, k_Height);
    if (width < 0 || height < 0) {
        return;
    }
    const int old_text_width = Int(ta, k_LeftPos);
    const int old_visible = Int(ta, k_TopPos);
    const Rects r = Layout(ta, width, height);
    const int text_width = std::max(0, r.text.width - 2 * InnerH(ta));
    const int most_h = std::max(Int(ta, k_MaxWidth) - text_width, 0);
    const int gravity = Int(ta, kGravity);
    int h = Int(ta, k_HorzScroll);
    // These gravities hold the right edge of the view in place: at scroll 50 with 200 visible the
    // edge is at 250, so when the width shrinks to 150 the scroll becomes 100. An old width of 0
    // means there was no earlier view to hold on to.
    if ((gravity == 3 || gravity == 9) && old_text_width > 0) {
        h = old_text_width + h - text_width;
    }
    const int visible = Int(ta, k_VisibleLines);
    const int most_v = std::max(LineCount(ta) - visible, 0);
    int v = Int(ta, k_VertScroll);
    // The same for the lower edge, counted in rows.
    if ((gravity == 7 || gravity == 9) && old_visible > 0) {
        v = old_visible + v - visible;
    }
    Set(ta, k_RightPos, most_h);
    Set(ta, k_HorzScroll, std::clamp(h, 0, most_h));
    Set(ta, k_LeftPos, text_width);
    Set(ta, k_BottomPos, most_v);
    Set(ta, k_VertScroll, std::clamp(v, 0, most_v));
    Set(ta, k_TopPos, visible);
    // On the first layout there was no width to place the caret in, so it is brought into view
    // now. This must follow the stores above, which scroll_caret_into_view reads.
    if (old_text_width == 0) {
        scroll_caret_into_view(ta, 0);
    }
}

// Renews the caret record from the stored row and column. Call it before scroll_caret_into_view,
// which works from the record's x. A column past the end of the displayed row is moved back to its
// end, and an invisible caret leaves the record as it was.
void recompute_caret(DBHandle ta) {
    CaretRecord* caret = caret_record(ta);
    if (caret == nullptr || Int(ta, kCaretVisible) == 0) {
        return;
    }
    const int row = Int(ta, k_CaretRow);
    const std::u16string shown = displayed_line(ta, row);
    const int column = std::min(Int(ta, k_CaretColumn), int(shown.size()));
    caret->x = Width(ta, shown.substr(0, size_t(column)));
    caret->row = row;
    caret->width = Int(ta, k_Tokenising) != 0 ? 8 : 1;
    caret->height = Int(ta, k_ListItemHeight);
}

namespace {
const EditView* edit_view = nullptr;
} // namespace

// Keeps the pointer without copying or owning what it points to, so the caller's object has to
// live until this is called again with another one or null.
void set_edit_view(const EditView* before) {
    edit_view = before;
}

// Scrolls vertically, then horizontally, as far as the caret needs, and paints nothing itself. The
// margin is a number of rows to keep between the caret and the upper or lower edge. With 10
// visible rows from row 0 and no margin, a caret in row 12 makes row 3 the first, so that the
// caret is in the last visible row.
void scroll_caret_into_view(DBHandle ta, int margin) {
    const int visible = Int(ta, k_VisibleLines);
    const int row = Int(ta, k_CaretRow);
    int first = Int(ta, k_VertScroll);
    if (row < first + margin) {
        first = row - margin;
    } else if (visible > 0 && row > first + visible - margin - 1) {
        first = row + margin - visible + 1;
    }
    Set(ta, k_VertScroll, std::clamp(first, 0, std::abs(Int(ta, k_BottomPos))));
    const CaretRecord* caret = caret_record(ta);
    if (caret == nullptr) {
        return;
    }
    const int text_width = Int(ta, k_LeftPos);
    // The distance left beside the caret when scrolling, so that the next few characters do not
    // scroll again. Half the text width is its limit, which keeps the caret inside a narrow view.
    const int gap = std::min(4 * average_width(ta), text_width / 2);
    // After an edit in a view scrolled to its end, the view stays while the caret is in it, beyond a
    // limit that shrank, which is kept negated until the view scrolls back.
    const bool at_end = edit_view != nullptr && edit_view->ta == ta && edit_view->offset > 0 &&
                        edit_view->offset == edit_view->limit;
    // With the view at 300, its old limit, and 200 visible, a caret at 450 is still in sight: the
    // scroll stays at 300 and the limit is stored as -300, even if the shorter text would now
    // allow less.
    if (at_end && caret->x < edit_view->offset + text_width) {
        Set(ta, k_HorzScroll, edit_view->offset);
        Set(ta, k_RightPos, -edit_view->offset);
        return;
    }
    const int offset = Int(ta, k_HorzScroll);
    if (caret->x <= offset) {
        const int new_offset = std::max(caret->x - gap, 0);
        // Scrolling back uses up the kept limit. At 300 with -300 kept, moving to 260 leaves 260;
        // if the true limit from scroll_limits is 200, -260 is stored, and once the rest is no
        // larger than the true limit, that one stays. scroll_limits may change k_HorzScroll, which
        // is why the old offset was read before and the new one is stored after.
        if (const int kept = Int(ta, k_RightPos); kept < 0) {
            scroll_limits(ta);
            const int larger = -kept - (offset - new_offset);
            if (larger > Int(ta, k_RightPos)) {
                Set(ta, k_RightPos, -larger);
            }
        }
        Set(ta, k_HorzScroll, new_offset);
    } else if (caret->x >= offset + text_width) {
        // Puts the caret the gap away from the right edge: a caret at 230 with 200 visible and a
        // gap of 28 scrolls to 58. The limit may cut this short at the end of the widest row.
        Set(ta, k_HorzScroll, std::min(caret->x + gap - text_width, std::abs(Int(ta, k_RightPos))));
    }
    if (at_end) {
        Set(ta, k_RightPos, -std::abs(Int(ta, k_RightPos)));
    }
}

// The single way to a repaint. While k_TextAreaRedraw is not 0, requests are only gathered into
// it, so a batch of changes ends in one repaint by whoever clears it and calls this with the
// gathered flags.
void redraw(DBHandle ta, int flags) {
    if (const int pending = Int(ta, k_TextAreaRedraw); pending != 0) {
        Set(ta, k_TextAreaRedraw, pending | flags);
        return;
    }
    // With redrawing off or no views yet, the request is dropped and not remembered.
    if (Int(ta, k_Redraw) == 0 || View(ta, 0) == nullptr || flags == 0) {
        return;
    }
    // A new layout may move or hide anything, so the text and both bars are refreshed with it. The
    // layout goes first because UpdateVertBar looks at the visibility it sets.
    if ((flags & (kRelayout | kRelayoutLook)) != 0) {
        if (Int(ta, k_Width) >= 1 && Int(ta, k_Height) >= 1) {
            ApplyLayout(ta);
        }
        flags |= kPaintHorzBar | kPaintVertBar | kPaintText;
    }
    if (Int(ta, k_Width) < 0 || Int(ta, k_Height) < 0) {
        return;
    }
    if ((flags & kPaintCaret) != 0 && !HasFocus(ta)) {
        flags &= ~kPaintCaret;
    }
    // Both views are invalidated as a whole, even for the caret alone; PaintText then draws the
    // caret afresh with everything under it.
    if ((flags & (kPaintText | 64 | kPaintCaret)) != 0) {
        _ui_view_invalidate(View(ta, 0), nullptr);
        _ui_view_invalidate(View(ta, 1), nullptr);
    }
    if ((flags & kPaintHorzBar) != 0) {
        UpdateHorzBar(ta);
    }
    if ((flags & kPaintVertBar) != 0) {
        UpdateVertBar(ta);
    }
}

// To be used after the content's size has changed. The limits come first, since the caret's
// scrolling is held within them, and the repaint comes last with both settled.
void relayout(DBHandle ta) {
    scroll_limits(ta);
    if (_ui_krn_is_managed(ta) == 1) {
        scroll_caret_into_view(ta, 0);
    }
    redraw(ta, kRelayout);
}

// Asks the parent for a size that fits the content, and returns whether a different size was asked
// for, not whether it was granted. An unmanaged area, or one with both sizes fixed, asks for
// nothing.
bool resize_by_contents(DBHandle ta) {
    if (_ui_krn_is_managed(ta) != 1) {
        return false;
    }
    ui_krn_size natural{0, 0};
    ui_krn_size least{0, 0};
    natural_size(ta, &natural, &least);
    int screen_width = 0;
    int screen_height = 0;
    _ui_get_screen_size(&screen_width, &screen_height);
    const bool shrink = Int(ta, kSizeByContents) != 0;
    // Works on the difference between content and visible part, so frame, padding and bars need no
    // counting. At a size of 220 with 200 visible, content of 300 gives 320; content of 150 gives
    // 170 if shrinking is on and leaves 220 if not. The screen size limits the result unless it is
    // unknown, that is 0 or less.
    const auto grown = [&](int current, int content, int visible, int floor, int screen) {
        const int overflow = content > visible ? content - visible : shrink ? content - visible : 0;
        const int wanted = std::max(floor, current + overflow);
        return screen > 0 ? std::min(wanted, screen) : wanted;
    };
    const int width = Int(ta, k_Width);
    const int height = Int(ta, k_Height);
    int new_width = width;
    int new_height = height;
    if (Int(ta, kFixedWidth) == 0) {
        new_width = grown(width, Int(ta, k_MaxWidth), Int(ta, k_LeftPos), least.width, screen_width);
    }
    if (Int(ta, kFixedHeight) == 0) {
        new_height = grown(height, Int(ta, k_MaxHeight), Int(ta, k_TopPos) * Int(ta, k_ListItemHeight), least.height,
                           screen_height);
    }
    if (new_width == width && new_height == height) {
        return false;
    }
    ui_krn_size size{new_width, new_height};
    _ui_krn_child_resize(ta, &size);
    // A parent that keeps the size lays the component out again all the same.
    if (Int(ta, k_Width) == width && Int(ta, k_Height) == height) {
        Set(ta, k_Resized, 0);
        _ui_krn_child_changed(ta);
    }
    return true;
}

// Works out the size the area would like to have, from its rows and columns or, with
// kSizeByContents, from its content. The minimum pointer may be null, the size pointer may not.
int natural_size(DBHandle ta, ui_krn_size* size, ui_krn_size* minimum) {
    const int rows = std::max(Int(ta, kRows), Int(ta, kMinRows));
    const int columns = std::max(Int(ta, kColumns), Int(ta, kMinColumns));
    const int cw = average_width(ta);
    const int line = std::max(1, Int(ta, k_ListItemHeight));
    const int p = MirroredPosition(ta);
    int bar_w = 0;
    int bar_h = 0;
    // Room is set aside for bars that are shown permanently. Bars that come when needed are not
    // counted.
    if (Int(ta, kScrollBarsWhenNeeded) == 0) {
        bar_h = WantsHorz(p) ? Int(ta, k_HorzScrollHeight) : 0;
        bar_w = WantsVert(p) ? Int(ta, k_VertScrollWidth) : 0;
    }
    // Adds what surrounds the text: for a text width of 160 with padding of 5, a bar of 15 and
    // decoration of 2 on each side, the outer width is 160 + 10 + 15 + 4 = 189.
    const auto outer = [&](int width, int height) {
        return ui_krn_size{width + 2 * InnerH(ta) + bar_w + Int(ta, k_LeftDecorDim) + Int(ta, k_RightDecorDim),
                           height + 2 * InnerV(ta) + bar_h + Int(ta, k_TopDecorDim) + Int(ta, k_BottomDecorDim)};
    };
    int width = cw * columns;
    int height = line * rows;
    if (Int(ta, kSizeByContents) != 0) {
        width = Int(ta, k_MaxWidth);
        if (const int most = Int(ta, kMaxColumns); most >= 1) {
            width = std::min(width, cw * most);
        }
        height = Int(ta, k_MaxHeight);
    }
    const ui_krn_size least = outer(cw * Int(ta, kMinColumns), line * Int(ta, kMinRows));
    ui_krn_size natural = outer(width, height);
    natural.width = std::max(natural.width, least.width);
    natural.height = std::max(natural.height, least.height);
    *size = natural;
    if (minimum != nullptr) {
        *minimum = least;
    }
    return 0;
}

// Creates the bars that the position asks for and that do not exist yet, so it can be called
// repeatedly. A bar that the position no longer wants is not destroyed here; Layout gives it an
// empty rectangle and it is hidden.
void ensure_scroll_bars(DBHandle ta) {
    const int p = MirroredPosition(ta);
    for (int index = 0; index < 2; ++index) {
        if (!(index == 0 ? WantsHorz(p) : WantsVert(p))) {
            continue;
        }
        DBHandle bar = Bar(ta, index);
        if (bar == DB_NULL_HANDLE) {
            // Attribute and value in turn. The vertical bar starts with its ends reversed, 100
            // down to 0, and UpdateVertBar later changes only the minimum.
            const intptr_t pairs[] = {kButtonAspect, 0, kOrientation, index, kLength, 1,
                                      kMinInteger, index == 0 ? 0 : 100, kMaxInteger, index == 0 ? 100 : 0,
                                      kIntervals, 100, kLineIntervals, index == 0 ? std::max(1, average_width(ta)) : 1,
                                      kPageIntervals, 0, kTracking, 1, kAllowMouseWheel, 0, kKeyboardInput, 0,
                                      kAlwaysAvailable, 1};
            const char* class_name = _ui_krn_class_name(uintptr_t(kScrollBarClass));
            std::vector<intptr_t> kept;
            for (size_t i = 0; i + 1 < std::size(pairs); i += 2) {
                // Attributes that the scroll bar class does not have are left out together with
                // their values, so the list stays in pairs up to the closing 0.
                if (class_name != nullptr && _ui_krn_class_has_attr(class_name, int(pairs[i])) == 1) {
                    kept.push_back(pairs[i]);
                    kept.push_back(pairs[i + 1]);
                }
            }
            kept.push_back(0);
            bar = _ui_krn_create_sub_component(ta, kBarNames[index], kScrollBarClass, -1, index, kept.data());
            if (bar == DB_NULL_HANDLE) {
                continue;
            }
            _ui_krn_create_instance(bar);
            _ui_krn_manage_sub_tree(bar);
            _ui_krn_set_action(bar, UI_UPDATE_ACTION, reinterpret_cast<void*>(BarCallback),
                               reinterpret_cast<void*>((uintptr_t(uint32_t(ta)) << 1) | uintptr_t(index)), nullptr);
            TakeBarThickness(ta, index);
        } else if (Int(ta, index == 0 ? k_HorzScrollHeight : k_VertScrollWidth) == 0) {
            TakeBarThickness(ta, index);
        }
    }
}

// Creates the frame view in the parent's nursery and the text view inside the frame. Returns -1 if
// there is no nursery or a step fails, with the views taken down again. The frame is not shown
// here; resize does that once it has a geometry.
int realize(DBHandle ta) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(ta), ta, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass frame_class;
    frame_class.draw = PaintFrame;
    fill_frame_view_class(&frame_class);
    uiViewClass text_class;
    text_class.draw = PaintText;
    fill_text_view_class(&text_class);
    uiView* frame = _ui_view_create(sizeof(uiView), &frame_class);
    uiView* text = _ui_view_create(sizeof(uiView), &text_class);
    if (frame == nullptr || text == nullptr) {
        _ui_view_destroy(&frame);
        _ui_view_destroy(&text);
        return -1;
    }
    frame->component = ta;
    text->component = ta;
    _ui_view_set_opaque(frame, 0);
    _ui_view_set_opaque(text, 0);
    _ui_view_reparent(static_cast<uiView*>(nursery), frame, 0, nullptr);
    _ui_view_reparent(frame, text, 0, nullptr);
    _ui_view_show(text, 0);
    // The attribute owns this array until unrealize deletes it. The frame stands in slots 0 and 2,
    // so it must be destroyed through one of them only.
    void** parts = new void* [3] { frame, text, frame };
    if (_ui_attr_modify(ta, k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(&text);
        _ui_view_destroy(&frame);
        return -1;
    }
    _ui_view_set_mouse_transparent(frame, Int(ta, kMouseInput) == 0);
    _ui_view_set_text_input(text, Int(ta, kEditable));
    _ui_view_set_cursor(text, Int(ta, kSensitive) != 0 ? static_cast<const char*>(_ui_attr_retrieve_ptr(ta, kCursor))
                                                       : nullptr);
    return 0;
}

// Undoes realize, the text view before the frame that contains it. Clearing k_ClassParts last
// makes View return null, so a later resize builds the views again. An area that was not realized
// returns 0 after its bars have been dealt with.
int unrealize(DBHandle ta) {
    Set(ta, k_TextAreaCanDraw, 0);
    for (int index = 0; index < 2; ++index) {
        if (const DBHandle bar = Bar(ta, index); bar != DB_NULL_HANDLE) {
            _ui_krn_unrealize(bar);
        }
    }
    void** parts = nullptr;
    if (_ui_attr_retrieve(ta, k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 0;
    }
    auto* text = static_cast<uiView*>(parts[1]);
    auto* frame = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&text);
    _ui_view_destroy(&frame);
    delete[] parts;
    _ui_attr_modify(ta, k_ClassParts, 0, 0);
    return 0;
}

// Creates the views on first use, then takes over the new size. If they cannot be created, it
// returns before storing the size, so the next resize tries again.
int resize(DBHandle ta, int x, int y, int width, int height) {
    if (View(ta, 0) == nullptr) {
        if (realize(ta) != 0) {
            return 0;
        }
        for (int index = 0; index < 2; ++index) {
            if (const DBHandle bar = Bar(ta, index); bar != DB_NULL_HANDLE) {
                const int range = Int(ta, index == 0 ? k_RightPos : k_BottomPos);
                _ui_krn_class_modify(bar, kSensitive, intptr_t(Int(ta, kSensitive) != 0 && range != 0 ? 1 : 0), 0);
            }
        }
    }
    Set(ta, k_Width, width);
    Set(ta, k_Height, height);
    uiView* frame = View(ta, 0);
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(frame, &rect, 1, 1);
    if (Int(ta, kVisible) != 0 && frame->hidden != 0) {
        _ui_view_show(frame, 0);
    }
    const int text_width = Int(ta, k_LeftPos);
    scroll_limits(ta);
    // Wrapping depends on the text width, which scroll_limits has just renewed, so the lines are
    // wrapped again only if it changed. A change in height alone keeps them.
    if (Int(ta, k_LeftPos) != text_width) {
        wrap_lines(ta, 0, -1);
    }
    ApplyLayout(ta);
    redraw(ta, kPaintHorzBar | kPaintVertBar | kPaintText);
    return 0;
}

// The background asked for at the area's origin (`offset`): the frame part for the bars shown, the
// parent's background under it when the style has no look for it, and the text rectangle filled
// unless the background is see-through. A frameless area leaves it to the superclass.
int draw_background(DBHandle ta, DBHandle child, const ui_krn_rect* area, void* region, const ui_krn_point* offset,
                    void* paint, const ui_inst_methods& super) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr) {
        return -1;
    }
    const int left = Int(ta, k_LeftDecorDim);
    const int top = Int(ta, k_TopDecorDim);
    const int right = Int(ta, k_RightDecorDim);
    const int bottom = Int(ta, k_BottomDecorDim);
    // Without decoration there is no frame part to draw. A superclass without a method of its own
    // counts as success.
    if (left + top + right + bottom <= 0) {
        return super.draw_background != nullptr ? super.draw_background(ta, child, area, region, offset, paint) : 0;
    }
    const int x = offset != nullptr ? offset->x : 0;
    const int y = offset != nullptr ? offset->y : 0;
    const int style = Int(ta, k_StyleID);
    const int part = FramePart(ta);
    const int state = State(ta);
    if (_ui_style_has_part(style, part, state) != 1) {
        _ui_krn_parent_draw_background(ta, area, region, offset, paint);
    }
    const uiRect whole{x, y, Int(ta, k_Width), Int(ta, k_Height)};
    _ui_style_draw_part(gc, style, part, state, &whole, nullptr, nullptr);
    if (Int(ta, kBackgroundColor) != kNoColour) {
        _ui_gfx_set_foreground(gc, StyleBg(style, kScrolledAreaPart, state, 20));
        // Fills everything inside the decoration, including the ground under the scroll bars.
        _ui_gfx_fill_rect(gc, nullptr, x + left, y + top, std::max(0, whole.width - left - right),
                          std::max(0, whole.height - top - bottom));
    }
    return 0;
}

// Into another context (an offscreen, a print): the shown scroll bars with their own drawing, then the
// text as its view paints it, from the text view's corner.
int draw_foreground(DBHandle ta, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    for (int index = 0; index < 2; ++index) {
        const DBHandle bar = Bar(ta, index);
        // Hidden bars and bars without a size have nothing to show. The others are placed by their
        // own position within the target area.
        if (bar == DB_NULL_HANDLE || Int(bar, kVisible) == 0 || Int(bar, k_Width) <= 0 || Int(bar, k_Height) <= 0) {
            continue;
        }
        ui_krn_rect at{area.x + Int(bar, k_X), area.y + Int(bar, k_Y), Int(bar, k_Width), Int(bar, k_Height)};
        _ui_krn_draw_foreground(bar, &at, gc);
    }
    uiView* text = View(ta, 1);
    if (text == nullptr || text->width <= 0 || text->height <= 0) {
        return 0;
    }
    const int32_t from_x = gc->origin_x;
    const int32_t from_y = gc->origin_y;
    // Moves the origin to the text view's corner, since PaintText draws from 0, 0. The old origin
    // is put back afterwards, so the caller's later drawing is not displaced.
    _ui_gfx_set_origin(gc, -(from_x + area.x + text->x), -(from_y + area.y + text->y));
    PaintText(text, gc);
    _ui_gfx_set_origin(gc, -from_x, -from_y);
    return 0;
}

// Prepares the text before giving a size, and the order matters: the lines must exist to be
// measured, the bars must have their thickness before scroll_limits lays out, and wrapping needs
// the text width that scroll_limits stores. A component that already has a size keeps it;
// otherwise the natural size is given.
int get_size(DBHandle ta, ui_krn_size* size, ui_krn_size* minimum) {
    rebuild_values(ta);
    // A rich text's lines stand as they are: splitting Value would lose their formats.
    if (lines_of(ta).styles.empty()) {
        split_text(ta, Wide(ta, kValue));
    }
    measure(ta, false);
    ensure_scroll_bars(ta);
    scroll_limits(ta);
    wrap_lines(ta, 0, -1);
    const int width = Int(ta, k_Width);
    const int height = Int(ta, k_Height);
    if (width >= 1 && height >= 1) {
        *size = {width, height};
        if (minimum != nullptr) {
            *minimum = {Int(ta, k_MinWidth), Int(ta, k_MinHeight)};
        }
        return 0;
    }
    return natural_size(ta, size, minimum);
}

// The key number in the code gives the direction, so the sign of the count is dropped. Returns 1
// where there was something to scroll, even if the text already stood at its end, and 0 otherwise.
int mouse_wheel(DBHandle ta, intptr_t, intptr_t, intptr_t code, intptr_t count) {
    _ui_help_bubble_event(uint32_t(ta), UI_HELP_INPUT);
    const int key = int((code >> 16) & 0xFF);
    const int amount = int(count < 0 ? -count : count);
    if (key == kKeyLeft || key == kKeyRight) {
        scroll_horizontal(ta, key, amount, 0, 1);
        return Int(ta, k_RightPos) != 0 ? 1 : 0;
    }
    if (Int(ta, k_BottomPos) != 0) {
        scroll_vertical(ta, key, amount, 0, 1);
        return 1;
    }
    // With no rows to scroll, an up or down turn moves the text sideways instead: up goes left,
    // anything else right.
    if (Int(ta, k_RightPos) != 0) {
        scroll_horizontal(ta, key == kKeyUp ? kKeyLeft : kKeyRight, amount, 0, 1);
        return 1;
    }
    return 0;
}

// The reverse of x_of_column: x is counted from the start of the row's text, without padding or
// scroll. Positions beyond the text give its nearest end.
int column_at_x(DBHandle ta, int row, int x) {
    const std::u16string shown = displayed_line(ta, row);
    if (shown.empty()) {
        return 0;
    }
    const uiTextFormat format = Format(ta, row);
    const int column = _ui_richtext_index_at_tabbed(shown.c_str(), &format, 0, 0, nullptr, kTabSetting,
                                                    content_font(ta), x);
    return std::clamp(column, 0, int(shown.size()));
}

// Moves the first visible row by a key, or to `value` when the key is 0. Returns 1 if the row
// changed, otherwise 0 without a repaint. Mode 1 repaints text and bar; another mode refreshes the
// bar alone.
int scroll_vertical(DBHandle ta, int key, int count, int value, int mode) {
    const int visible = Int(ta, k_VisibleLines);
    const int old = Int(ta, k_VertScroll);
    // A count larger than the view counts as a single row: with 5 visible rows, a count of 8 moves
    // by 1, so no text is skipped unseen.
    const int step = count > visible ? 1 : count;
    int next = old;
    switch (key) {
    case kKeyLeft: case kKeyUp: next = old - step; break;
    case kKeyRight: case kKeyDown: next = old + step; break;
    case kKeyPageUp: next = old - visible; break;
    case kKeyPageDown: next = old + visible; break;
    case kKeyHome: next = 0; break;
    case kKeyEnd: next = Int(ta, k_BottomPos); break;
    case 0: next = value; break;
    default: break;
    }
    next = std::clamp(next, 0, std::abs(Int(ta, k_BottomPos)));
    if (next == old) {
        return 0;
    }
    Set(ta, k_VertScroll, next);
    redraw(ta, mode == 1 ? kPaintText | kPaintVertBar : kPaintVertBar);
    return 1;
}

// The horizontal counterpart of scroll_vertical, in pixels: a count of 3 with an average character
// of 7 moves by 21, and a page is the visible text width. The limit is taken without its sign,
// because scroll_caret_into_view may have stored it negated.
int scroll_horizontal(DBHandle ta, int key, int count, int value, int mode) {
    const int old = Int(ta, k_HorzScroll);
    const int step = count * std::max(1, average_width(ta));
    const int limit = std::abs(Int(ta, k_RightPos));
    int next = old;
    switch (key) {
    case kKeyLeft: case kKeyUp: next = old - step; break;
    case kKeyRight: case kKeyDown: next = old + step; break;
    case kKeyPageUp: next = old - Int(ta, k_LeftPos); break;
    case kKeyPageDown: next = old + Int(ta, k_LeftPos); break;
    case kKeyHome: next = 0; break;
    case kKeyEnd: next = limit; break;
    case 0: next = value; break;
    default: break;
    }
    next = std::clamp(next, 0, limit);
    if (next == old) {
        return 0;
    }
    Set(ta, k_HorzScroll, next);
    redraw(ta, mode == 1 ? kPaintText | kPaintHorzBar : kPaintHorzBar);
    return 1;
}

} // namespace textarea
