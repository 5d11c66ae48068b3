// The themed look: parts measured, coloured and drawn by the visual-styles library through the theme
// part table. A part without a usable theme record answers -1, so the classic look takes it.
#include "ui/graphics/styles/themed.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "platform/win/winpos.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/theme.h"
#include "ui/events/settings/window_services.h"
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/styles/internal.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/theme.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/native.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace themed_look {

namespace win = plat::win;

// Answers a style's questions about toolkit parts, such as sizes, margins, colours, fonts, hit
// tests and drawing, by passing them to the Windows theme library. A part and state are usually
// remapped, looked up in the part table, turned into a theme state and checked by Usable before
// the library is called; when that fails the answer is -1. Measurements are taken unscaled and
// brought to the current ratio as a last step, so values already scaled are combined only after
// it. Drawing, hit testing and regions share the balloon and frame helpers, which keeps their
// geometry the same. The init function at the end loads the table, then fills the caller's style
// record.
constexpr int TMT_FONT = 210;
constexpr int TMT_PROGRESSCHUNKSIZE = 2411;
constexpr int TMT_PROGRESSSPACESIZE = 2412;
constexpr int TMT_SIZINGMARGINS = 3601;
constexpr int TMT_FILLCOLOR = 3802;
constexpr int TMT_TEXTCOLOR = 3803;
constexpr int TMT_FILLTYPE = 4003;
constexpr int TMT_TRANSITIONDURATIONS = 6000;
// Stored in a record's font field to remember that the theme has no font for it; 0 there means
// nobody has asked yet.
constexpr DBHandle kNoFont = 0x80000001u;

// Fixed point with 8 fractional bits, so 256 means 1 and 384 means 1.5.
int g_ratio = 256;

// Margins are found by laying a part out in this 100 by 100 square and seeing how far its content
// is moved in from each side.
const win::Rect kReference{100, 100, 200, 200};

// A fixed number of pixels as the ratio asks: scaled for the display when the ratio is 1.
int Scaled(int n) {
    // Callers pass the result through Ratio afterwards, so only one of the two scalings takes
    // effect. At ratio 256 a 4 is scaled for the display and Ratio leaves it alone; at 512 it
    // stays 4 here and Ratio makes it 8.
    return g_ratio == 256 ? _ui_scaled_pixels(n) : n;
}
int Ratio(int n) {
    // The shift rounds down: 5 at ratio 384 is 1920 >> 8, which is 7.
    return (n * g_ratio) >> 8;
}

// The remapped part number travels with the record, because opening a theme by number and drawing
// the split-button extras need the number after mapping.
struct Record {
    uiThemePart* p;
    int part;
};

Record Mapped(int part, int state) {
    // Works on the function's own copy, so callers can still test the part number they were given.
    // The record is null when the number is out of range.
    _uint_theme_map_part(&part, state);
    return {_ui_theme_part(part), part};
}

// A record with a class, not glyph-only, whose theme opens and defines the part.
win::Htheme Usable(const uiThemePart* p, int theme_state) {
    if (p == nullptr || p->class_name == nullptr || p->class_name[0] == u'\0' ||
        (p->part < 0 && p->glyph_part > 0)) {
        return nullptr;
    }
    // The index comes from pointer arithmetic, so p has to point into the live part table; a copy
    // of a record would give a meaningless number.
    const win::Htheme theme = _uint_theme_handle(int(p - _ui_theme_part(0)));
    if (theme == nullptr || theme == UI_THEME_UNOPENED) {
        return nullptr;
    }
    // A part counts as defined when the theme knows it in general (state 0) or in this very state.
    // Theme part 0 is not checked.
    if (p->part != 0 && _uint_theme_is_part_defined(theme, p->part, 0) == 0 &&
        _uint_theme_is_part_defined(theme, p->part, theme_state) == 0) {
        return nullptr;
    }
    return theme;
}

// A device context of the part's theme window for one measuring call.
class WindowDc {
public:
    // The record's window is set only once its theme is open, so the theme has to be fetched
    // before one of these is made. Given a null window, GetDC would hand out the whole screen's
    // context.
    explicit WindowDc(const uiThemePart* p) : window_(p->window), dc_(win::GetDC(window_)) {}
    ~WindowDc() { win::ReleaseDC(window_, dc_); }
    win::Hdc get() const { return dc_; }

private:
    // Declared before dc_ because members are initialised in this order and dc_ is obtained from
    // it.
    win::Hwnd window_;
    win::Hdc dc_;
};

// The part's record and, when it is usable, its theme for state 0.
const uiThemePart* StateZero(int part, win::Htheme* theme) {
    // Callers test the theme alone: a null record always gives a null theme, so a theme that is
    // not null means the record can be used.
    const uiThemePart* p = _ui_theme_part(part);
    *theme = Usable(p, p != nullptr ? _ui_theme_state(p->states, 0) : 0);
    return p;
}

int HasPart(void*, const int32_t*, int part, int state) {
    const Record r = Mapped(part, state);
    const uiThemePart* p = r.p;
    // Each record has entries for states 0 to 10, and the tests below index them directly.
    if (p == nullptr || p->class_name == nullptr || state < 0 || state > 10) {
        return -1;
    }
    // Answered from the table alone, without opening a theme. State 0 counts even when its entry
    // is zero; other states need an entry of their own.
    if (p->part >= 0 && (p->states[state] != 0 || state == 0)) {
        return 0;
    }
    // Here the glyph alone makes the part present, and its entry has to be filled even for state
    // 0.
    return p->glyph_part > 0 && p->glyph_states[state] != 0 ? 0 : -1;
}

int IsOpaque(void*, const int32_t*, int part, int state, int* out) {
    const Record r = Mapped(part, state);
    const int ts = r.p != nullptr ? _ui_theme_state(r.p->states, state) : 0;
    const win::Htheme theme = Usable(r.p, ts);
    if (theme == nullptr) {
        // With no theme the question goes unanswered and out is left untouched, which differs from
        // answering 0.
        return -1;
    }
    *out = _uint_theme_is_partially_transparent(theme, r.p->part, ts) == 0 ? 1 : 0;
    return 0;
}

int IsFlat(void*, const int32_t*, int part, int state, int* out) {
    const Record r = Mapped(part, state);
    const int ts = r.p != nullptr ? _ui_theme_state(r.p->states, state) : 0;
    const win::Htheme theme = Usable(r.p, ts);
    if (theme == nullptr) {
        return -1;
    }
    // Only a fill type that can be read and is 0 counts as flat. A theme that does not state one
    // gives 0, not an error.
    int fill = -1;
    *out = _uint_theme_enum_value(theme, r.p->part, ts, TMT_FILLTYPE, &fill) == 0 && fill == 0 ? 1 : 0;
    return 0;
}

// Margins {left, top, right, bottom} as the part's layout turns them.
void Arrange(int layout, int32_t* m) {
    // With {1, 2, 3, 4}, layout 1 gives {1, 4, 3, 2}, layout 2 {2, 1, 4, 3}, layout 3 {4, 1, 2, 3}
    // and layout 4 {2, 3, 4, 1}. These are the same turns DrawTurned makes with the pixels, so the
    // two have to change together.
    const int32_t l = m[0], t = m[1], r = m[2], b = m[3];
    switch (layout) {
    case 1:
        m[1] = b;
        m[3] = t;
        break;
    case 2:
        m[0] = t, m[1] = l, m[2] = b, m[3] = r;
        break;
    case 3:
        m[0] = b, m[1] = l, m[2] = t, m[3] = r;
        break;
    case 4:
        m[0] = t, m[1] = r, m[2] = b, m[3] = l;
        break;
    default:
        break;
    }
}

// Declared early because BorderWidths needs the frame's margins.
int ContentMargins(void*, const int32_t*, int part, int32_t* out);

// A balloon's stem: its theme state and true size, and where it stands on the balloon's rectangle,
// 16 pixels in from the left (195, 197) or right side, above (195, 196) or below the body, which it
// overlaps by one pixel.
struct Stem {
    int state = 0;
    win::Size size{};
};
Stem BalloonStem(win::Htheme theme, win::Hdc dc, const uiThemePart* p, int state, int theme_state) {
    Stem stem;
    // State indexes the array directly, so it has to be from 0 to 10. A zero entry means the stem
    // uses the same theme state as the body.
    stem.state = p->glyph_states[state] != 0 ? p->glyph_states[state] : theme_state;
    _uint_theme_part_size(theme, dc, p->glyph_part, stem.state, nullptr, win::TS_TRUE, &stem.size);
    return stem;
}
win::Rect StemBox(int part, const win::Rect& rect, const win::Size& size) {
    // In a rectangle from 0,0 to 200,100 with a stem of 20 by 30, part 195 gets 16,0 to 36,30 and
    // part 198 gets 164,70 to 184,100. The rectangle passed in must be the whole one, before
    // MakeRoomForStem has shortened it.
    const int32_t x = part == 195 || part == 197 ? rect.left + 16 : rect.right - 16 - size.cx;
    return part == 195 || part == 196 ? win::Rect{x, rect.top, x + size.cx, rect.top + size.cy}
                                      : win::Rect{x, rect.bottom - size.cy, x + size.cx, rect.bottom};
}
void MakeRoomForStem(int part, const win::Size& size, win::Rect* body) {
    (part == 195 || part == 196 ? body->top : body->bottom) += part == 195 || part == 196 ? size.cy - 1 : 1 - size.cy;
}
// The height of the caption strip of a window with a caption and a sizing border.
int32_t CaptionStrip() {
    // Growing an empty rectangle to a window's outline pushes its top above zero by the height
    // wanted.
    win::Rect strip{};
    win::AdjustWindowRectEx(&strip, win::WS_CAPTION | win::WS_THICKFRAME, 0, 0);
    return -strip.top;
}

int BorderWidths(void*, const int32_t*, int part, int32_t* out) {
    win::Htheme theme = nullptr;
    const uiThemePart* p = StateZero(part, &theme);
    if (theme == nullptr) {
        return -1;
    }
    // The sizing margins are the starting point for every part; frames and captions correct them
    // below.
    win::Margins m;
    WindowDc dc(p);
    if (_uint_theme_margins(theme, dc.get(), p->part, 0, TMT_SIZINGMARGINS, &kReference, &m) != 0) {
        return -1;
    }
    out[0] = m.cxLeftWidth, out[1] = m.cyTopHeight, out[2] = m.cxRightWidth, out[3] = m.cyBottomHeight;
    Arrange(p->layout, out);
    // Both kinds of frame start from the sizing margins but have to be at least as wide as the
    // edges that are drawn. The edges' sizes come from the theme, so nothing is scaled yet.
    if (part == 214 || part == 231) {
        // A frame's borders are its edges (the window class's parts 7, 8 and 9) and its caption.
        win::Size own{}, edge[3] = {};
        _uint_theme_part_size(theme, dc.get(), p->part, 0, nullptr, win::TS_TRUE, &own);
        for (int i = 0; i < 3; ++i) {
            _uint_theme_part_size(theme, dc.get(), 7 + i, 0, nullptr, win::TS_TRUE, &edge[i]);
        }
        win::Margins side[2] = {};
        for (int i = 0; i < 2; ++i) {
            _uint_theme_margins(theme, dc.get(), 7 + i, 0, TMT_SIZINGMARGINS, &kReference, &side[i]);
        }
        out[0] = std::max<int32_t>(out[0], edge[0].cx);
        // The caption's own height plus the larger top margin of the two side edges. With a
        // caption of 22 and margins of 3 and 4 the top border is 26.
        out[1] = own.cy + std::max(side[0].cyTopHeight, side[1].cyTopHeight);
        out[2] = std::max<int32_t>(out[2], edge[1].cx);
        out[3] = edge[2].cy + std::max(side[0].cyBottomHeight, side[1].cyBottomHeight);
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = Ratio(out[i]);
    }
    int32_t frame[4] = {};
    // DrawPart widens captions by the frame's margins, so their borders give that much back on the
    // left, top and right. The margins already include the ratio, which is why this follows the
    // loop.
    if (ui_style_in(part, {{212, 213}, {229, 230}}) && ContentMargins(nullptr, nullptr, 214, frame) == 0) {
        out[0] -= frame[0], out[1] -= frame[1], out[2] -= frame[2];
    }
    return 0;
}

// Each pair is an inclusive range of part numbers, so a single part is written twice. The margins
// run left, top, right, bottom.
struct Fixed {
    std::initializer_list<std::pair<int, int>> parts;
    int margins[4];
};
// ContentMargins takes the first entry that holds the part. These margins are used as written and
// are not turned by the part's layout.
const Fixed kFixedMargins[] = {
    {{{0, 2}, {9, 9}, {13, 13}, {16, 16}, {20, 20}}, {8, 4, 8, 4}},
    {{{3, 3}, {23, 23}, {27, 27}, {91, 91}, {190, 190}}, {4, 4, 4, 4}},
    {{{4, 8}, {37, 38}, {40, 40}, {42, 44}}, {2, 2, 2, 2}},
    {{{10, 12}, {17, 19}}, {3, 4, 8, 4}},
    {{{14, 15}, {21, 22}}, {8, 3, 8, 4}},
    {{{24, 26}}, {3, 4, 4, 4}},
    {{{28, 29}}, {4, 3, 4, 4}},
    {{{57, 57}, {61, 61}}, {0, 0, 0, 0}},
    {{{97, 100}}, {6, 3, 6, 2}},
    {{{104, 107}}, {6, 2, 6, 3}},
    {{{111, 114}}, {6, 3, 4, 3}},
    {{{118, 121}}, {4, 3, 6, 3}},
};

// Gives the margins before the ratio is applied; ContentMargins does that for its own fixed
// numbers and for these alike.
int Measured(int part, int32_t* out) {
    win::Htheme theme = nullptr;
    const uiThemePart* p = StateZero(part, &theme);
    if (theme == nullptr) {
        return -1;
    }
    win::Rect content{};
    WindowDc dc(p);
    if (_uint_theme_content_rect(theme, dc.get(), p->part, 0, &kReference, &content) != 0) {
        return -1;
    }
    // Content from 103,102 to 196,197 in the reference square gives margins of 3, 2, 4 and 3.
    out[0] = content.left - kReference.left;
    out[1] = content.top - kReference.top;
    out[2] = kReference.right - content.right;
    out[3] = kReference.bottom - content.bottom;
    Arrange(p->layout, out);
    // Judged on the rectangle as the theme gave it, before anything was turned. It is true when
    // the theme reports no margins at all.
    const bool whole = content.left == kReference.left && content.top == kReference.top &&
                       content.right == kReference.right && content.bottom == kReference.bottom;
    if (part == 30 || part == 92) {
        std::fill(out, out + 4, 0);
    } else if (whole &&
               ui_style_in(part, {{63, 66}, {78, 81}, {85, 88}, {132, 132}, {168, 171}, {192, 192}})) {
        // A part whose content is all of it keeps its content inside its sizing margins.
        win::Margins m;
        // When the theme has no sizing margins either, the zeros found above stand.
        if (_uint_theme_margins(theme, dc.get(), p->part, 0, TMT_SIZINGMARGINS, &kReference, &m) == 0) {
            out[0] = m.cxLeftWidth, out[1] = m.cyTopHeight, out[2] = m.cxRightWidth,
            out[3] = m.cyBottomHeight;
            Arrange(p->layout, out);
        }
    } else if (whole && (part == 70 || part == 74)) {
        out[0] = Scaled(9), out[1] = Scaled(2), out[2] = Scaled(5), out[3] = Scaled(2);
    } else if (part == 166) {
        // The menu-bar button's content rectangle mirrored in the reference rectangle.
        std::swap(out[0], out[2]);
        std::swap(out[1], out[3]);
    } else if (part >= 195 && part <= 198) {
        // The content has to clear the stem as well as the body's margin. A stem 20 high on part
        // 195 adds 19 to the top at ratio 256 on an unscaled display, because stem and body share
        // a row.
        const Stem stem = BalloonStem(theme, dc.get(), p, 0, _ui_theme_state(p->states, 0));
        out[part <= 196 ? 1 : 3] += stem.size.cy - Scaled(1);
    } else if (part == 161) {
        std::fill(out, out + 4, Scaled(3));
    } else if (part == 165) {
        out[0] = out[1] = out[2] = 0, out[3] = 1;
    } else if (part == 167 || part == 177 || part == 181 || part == 212) {
        std::fill(out, out + 4, Scaled(1));
    } else if (ui_style_in(part, {{101, 101}, {108, 108}, {115, 115}, {122, 122}})) {
        // Halves the left and top margins and takes one from the bottom; the right one stays as
        // measured.
        out[0] /= 2, out[1] /= 2, out[3] -= 1;
    }
    return 0;
}

int ContentMargins(void*, const int32_t*, int part, int32_t* out) {
    // This part gets no margins from the theme, so the question is passed on.
    if (part == 68) {
        return -1;
    }
    // Several parts borrow the margins of a related one. The replacement comes first, so the fixed
    // table and the theme are both asked about the borrowed part.
    if (part == 56 || part == 60) {
        part = 59;
    } else if (part == 133 || part == 134) {
        part = 132;
    } else if (ui_style_in(part, {{200, 201}, {213, 213}, {217, 218}, {229, 230}})) {
        part = 212;
    } else if (ui_style_in(part, {{214, 215}, {231, 232}})) {
        // A frame's margins are those of a window with a border and a sizing frame.
        win::Rect frame{};
        win::AdjustWindowRectEx(&frame, win::WS_BORDER | win::WS_THICKFRAME, 0, 0);
        // Growing an empty rectangle leaves negative left and top values, so those two are negated
        // to get widths. The top holds no caption, since the style asks for none.
        const int32_t sides[4] = {-frame.left, -frame.top, frame.right, frame.bottom};
        for (int i = 0; i < 4; ++i) {
            out[i] = Ratio(sides[i]);
        }
        return 0;
    }
    bool fixed = false;
    for (const Fixed& f : kFixedMargins) {
        // Looked up before the theme is, so these parts have an answer even when their theme
        // cannot be opened.
        if (ui_style_in(part, f.parts)) {
            for (int i = 0; i < 4; ++i) {
                out[i] = Scaled(f.margins[i]);
            }
            fixed = true;
            break;
        }
    }
    if (!fixed && Measured(part, out) != 0) {
        return -1;
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = Ratio(out[i]);
    }
    return 0;
}

// Declared early because the size of an icon part is needed well before the drawing code where
// IconPart is defined.
bool IconPart(const uiThemePart* p, int* icon, bool* small);

// The system's icon size for a class-less icon part, scaled by the ratio; false for any other part.
bool IconSize(const uiThemePart* p, int32_t* out) {
    int icon = 0;
    bool small = false;
    // The results are left untouched when the part is not an icon, so the caller can go on to
    // another way of measuring.
    if (!IconPart(p, &icon, &small)) {
        return false;
    }
    out[0] = Ratio(win::GetSystemMetrics(small ? win::SM_CXSMICON : win::SM_CXICON));
    out[1] = Ratio(win::GetSystemMetrics(small ? win::SM_CYSMICON : win::SM_CYICON));
    return true;
}

int PartSize(void*, const int32_t*, int part, int32_t* out) {
    // Pieces that share one size are measured as a single representative. From here on the tests
    // see the replaced number, so part 10 follows the path of 26 and part 231 that of 214.
    if (ui_style_in(part, {{10, 12}, {17, 19}, {24, 25}})) {
        part = 26;
    } else if (ui_style_in(part, {{202, 204}, {206, 206}, {219, 223}})) {
        part = 205;
    } else if (part == 213 || part == 229 || part == 230) {
        part = 212;
    } else if (part == 231) {
        part = 214;
    }
    win::Htheme theme = nullptr;
    const uiThemePart* p = StateZero(part, &theme);
    if (theme == nullptr) {
        // The message-box images without a class are the system's icons.
        return IconSize(p, out) ? 0 : -1;
    }
    win::Size size{};
    WindowDc dc(p);
    const auto true_size = [&](win::Size* into) {
        // On failure the size may not have been written, so each user of this gives up instead of
        // going on with zeros.
        return _uint_theme_part_size(theme, dc.get(), p->part, 0, nullptr, win::TS_TRUE, into) == 0;
    };
    // The width of a vertical bar and the height of a horizontal one: the thickness the user set,
    // which scroll bar parts follow instead of the theme's own size.
    const int vscroll = win::GetSystemMetrics(win::SM_CXVSCROLL);
    const int hscroll = win::GetSystemMetrics(win::SM_CYHSCROLL);
    if (p->layout == 7 || p->layout == 8) {
        // Progress chunks: one chunk and its gap along the bar.
        int chunk = 0;
        int space = 0;
        // A value the theme lacks stays 0. Chunks of 6 with gaps of 2 in a bar 15 high give 8 by
        // 15 for layout 7; layout 8 puts the 8 in the height.
        _uint_theme_int(theme, p->part, 0, TMT_PROGRESSCHUNKSIZE, &chunk);
        _uint_theme_int(theme, p->part, 0, TMT_PROGRESSSPACESIZE, &space);
        win::Size own{};
        if (!true_size(&own)) {
            return -1;
        }
        size = p->layout == 7 ? win::Size{chunk + space, own.cy} : win::Size{own.cx, chunk + space};
    } else if (ui_style_in(part, {{45, 45}, {47, 47}, {49, 49}})) {
        // These parts are square, with the system's bar thickness on both sides, and nothing is
        // asked of the theme.
        size = {vscroll, vscroll};
    } else if (ui_style_in(part, {{46, 46}, {48, 48}, {56, 57}, {60, 61}})) {
        win::Size own{};
        if (!true_size(&own)) {
            return -1;
        }
        size = {vscroll, own.cy};
    } else if (ui_style_in(part, {{50, 50}, {52, 52}, {54, 54}})) {
        size = {hscroll, hscroll};
    } else if (part == 51 || part == 53) {
        win::Size own{};
        if (!true_size(&own)) {
            return -1;
        }
        size = {own.cx, hscroll};
    } else if (part == 141) {
        // One pixel wide with a height of 0; part 153 is the same the other way round.
        size = {1, 0};
    } else if (part == 153) {
        size = {0, 1};
    } else {
        const win::ThemeSize kind = p->layout == 15 ? win::TS_MIN : win::TS_TRUE;
        if (_uint_theme_part_size(theme, dc.get(), p->part, 0, nullptr, kind, &size) != 0) {
            return -1;
        }
        // An answer of exactly 100 by 100 is not trusted as the part's own, and the minimum size
        // is asked for instead. If that fails the original is put back, since size was passed as
        // the output of the failed call.
        if (size.cx == 100 && size.cy == 100 &&
            _uint_theme_part_size(theme, dc.get(), p->part, 0, nullptr, win::TS_MIN, &size) != 0) {
            size = {100, 100};
        }
        // Layouts 2 to 4 are drawn transposed, so width and height change places. Layout 1 is only
        // mirrored and keeps its size.
        if (p->layout >= 2 && p->layout <= 4) {
            std::swap(size.cx, size.cy);
        }
        if (p->layout >= 10 && p->layout <= 13) {
            // A piece cut from a whole part loses the sizing margin of its cut side.
            win::Margins m;
            if (_uint_theme_margins(theme, dc.get(), p->part, 0, TMT_SIZINGMARGINS, &kReference, &m) == 0) {
                // A piece 20 wide under layout 10 with a left sizing margin of 3 measures 17.
                // DrawPart adds the same margin back outside the rectangle, where it is clipped
                // away.
                size.cx -= p->layout == 10 ? m.cxLeftWidth : p->layout == 12 ? m.cxRightWidth : 0;
                size.cy -= p->layout == 11 ? m.cyTopHeight : p->layout == 13 ? m.cyBottomHeight : 0;
            }
        }
    }
    if (part == 26) {
        // A narrower arrow is first raised to 12 and then given 2 more, so the least width is 14
        // at ratio 256 on an unscaled display.
        size.cx = std::max<int32_t>(size.cx, Scaled(12));
        if (size.cx > 0) {
            size.cx += Scaled(2);
        }
    } else if (part == 43) {
        size.cx = std::max<int32_t>(size.cx, Scaled(16));
    } else if (part == 124 || part == 133 || part == 134) {
        size.cx = std::max<int32_t>(size.cx, Scaled(part == 124 ? 11 : 15));
    } else if (part == 205) {
        // Under composition the compositor draws the buttons at its own size; else the frame's.
        if (_uint_composition_enabled() != 0) {
            size = {Scaled(31), Scaled(17)};
        } else {
            int32_t button[2] = {};
            // Element 5 is the close button, and its size stands for all the caption buttons. It
            // comes from a hidden window and is 0 by 0 until the system has given one.
            _uint_caption_button_size(5, button);
            size = {button[0], button[1]};
        }
    } else if (part == 214) {
        // The frame holds its side edges and its bottom edge (the window class's parts 7, 8 and 9).
        win::Size edge[3] = {};
        for (int i = 0; i < 3; ++i) {
            _uint_theme_part_size(theme, dc.get(), 7 + i, 0, nullptr, win::TS_TRUE, &edge[i]);
        }
        // Heights stack up as caption, taller side edge and bottom edge. The width has to hold the
        // caption, both sides next to each other, or the bottom edge, whichever is largest.
        size.cy += std::max(edge[0].cy, edge[1].cy) + edge[2].cy;
        size.cx = std::max({size.cx, edge[0].cx + edge[1].cx, edge[2].cx});
    }
    out[0] = Ratio(size.cx);
    out[1] = Ratio(size.cy);
    // The margins fetched below already include the ratio, so they are combined with the scaled
    // size and not with the raw one.
    int32_t m[4] = {};
    // DrawPart draws the button inside these margins, so the part has to be larger than the button
    // by the same amount.
    if (part == 205 && ContentMargins(nullptr, nullptr, 212, m) == 0) {
        out[0] += m[0] + m[2];
        out[1] += m[1] + m[3];
    } else if (part == 212) {
        if (ContentMargins(nullptr, nullptr, 214, m) == 0) {
            // The caption is drawn wider than its rectangle by the frame's side margins, so its
            // own width leaves them out, but never falls below 0.
            out[0] = std::max(0, out[0] - m[0] - m[2]);
        }
        // The height is the system's caption height as it is, with no ratio applied, and replaces
        // whatever the theme measured.
        out[1] = win::GetSystemMetrics(win::SM_CYCAPTION);
    } else if (part == 214 && ContentMargins(nullptr, nullptr, 214, m) == 0) {
        // A frame is never smaller than its own margins, so the area inside cannot become
        // negative.
        out[0] = std::max(out[0], m[0] + m[2]);
        out[1] = std::max(out[1], m[1] + m[3]);
    }
    return 0;
}

const uiThemePart* AliasRecord(int part) {
    const uiThemePart* p = _ui_theme_part(part);
    // A negative alias means the part stands for itself. Only one step is taken: the alias of an
    // alias is not followed.
    return p != nullptr && p->alias >= 0 ? _ui_theme_part(p->alias) : p;
}

bool SameFont(const win::LogFontW& a, const win::LogFontW& b) {
    // Only height, width, weight, the three style marks and the face name are compared.
    // Differences in character set or quality do not keep the theme's text from being used.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           std::u16string_view(a.lfFaceName) == std::u16string_view(b.lfFaceName);
}

// The theme's font equals the toolkit font.
bool ThemeFont(win::Htheme theme, const uiThemePart* p, int state, DBHandle font) {
    // The theme measures and draws its text in its own font. Its answers are right for a toolkit
    // font only when the two are the same, so anything else is left to the classic look.
    void* native = _ui_font_native_handle(font);
    win::LogFontW wanted, given;
    if (native == nullptr || win::GetObjectW(static_cast<win::Hgdiobj>(native), sizeof wanted, &wanted) == 0) {
        return false;
    }
    WindowDc dc(p);
    return _uint_theme_font(theme, dc.get(), p->part, state, TMT_FONT, &given) == 0 && SameFont(wanted, given);
}

std::u16string Displayed(const char16_t* text, int32_t length, uint32_t flags) {
    // A negative length means the text ends at its zero.
    std::u16string s = length >= 0 ? std::u16string(text, size_t(length)) : std::u16string(text);
    if ((flags & 1u) != 0) {
        s.erase(std::remove(s.begin(), s.end(), u'&'), s.end());
    }
    // Only one line end is dropped, after the ampersands. With flag 1, "&Open\r\n" becomes "Open".
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, u"\r\n") == 0) {
        s.resize(s.size() - 2);
    }
    return s;
}

int TextExtent(void*, const int32_t*, int part, DBHandle font, const char16_t* text, int32_t length,
               uint32_t flags, int32_t* out) {
    const uiThemePart* p = AliasRecord(part);
    const int ts = p != nullptr ? _ui_theme_state(p->states, 0) : 0;
    const win::Htheme theme = Usable(p, ts);
    // Both conditions have to hold for a theme answer: the part is usable and the caller's font is
    // the theme's own. DrawText makes the same test, so text is measured and drawn by the same
    // look.
    if (theme == nullptr || !ThemeFont(theme, p, ts, font)) {
        return -1;
    }
    std::u16string s = Displayed(text, length, flags);
    const bool empty = s.empty();
    // Empty text still needs the height of a line, so an M is measured in its place and its width
    // is reported as 0.
    if (empty) {
        s.assign(1, u'M');
    }
    win::Rect extent{};
    WindowDc dc(p);
    if (_uint_theme_text_extent(theme, dc.get(), p->part, ts, s.c_str(), int(s.size()), 0xC00, nullptr,
                                &extent) != 0) {
        return -1;
    }
    out[0] = empty ? 0 : extent.right - extent.left;
    out[1] = extent.bottom - extent.top;
    return 0;
}

int PartFont(void*, const int32_t*, int part, DBHandle* out) {
    const uiThemePart* alias = AliasRecord(part);
    const win::Htheme theme = Usable(alias, alias != nullptr ? _ui_theme_state(alias->states, 0) : 0);
    if (theme == nullptr) {
        return -1;
    }
    // The font is kept in the alias's record, so all parts with that alias share it. The table
    // itself is not const, which makes the write legal.
    uiThemePart* p = const_cast<uiThemePart*>(alias);
    if (p->font == 0) {
        win::LogFontW lf;
        WindowDc dc(p);
        // Set before the theme is asked, so that any failure below is remembered and not repeated
        // at each call. Loading the table or losing the theme clears it.
        p->font = kNoFont;
        if (_uint_theme_font(theme, dc.get(), p->part, _ui_theme_state(p->states, 0), TMT_FONT, &lf) == 0) {
            if (win::Hfont made = win::CreateFontIndirectW(&lf); made != nullptr) {
                const DBHandle font = _ui_font_from_native(made);
                // A font that already has its native object does not adopt this one.
                if (font == 0 || _ui_font_native_handle(font) != made) {
                    win::DeleteObject(made);
                }
                // By now the native font belongs to the toolkit font or has been deleted, so
                // nothing here has to free it later.
                p->font = font != 0 ? font : kNoFont;
            }
        }
    }
    if (p->font == kNoFont) {
        return -1;
    }
    *out = p->font;
    return 0;
}

int ContentOffset(void*, const int32_t*, int part, int state, int32_t* out) {
    // In the other states the content does not move by this look's rule, and the question is
    // passed on.
    if (state != 2 && state != 5 && state != 6 && state != 8 && state != 9 && state != 10) {
        return -1;
    }
    if (ui_style_in(part, {{0, 2}, {9, 22}, {45, 45}, {49, 50}, {54, 54}, {56, 57}, {60, 61}, {133, 134}, {166, 166}})) {
        // A zero offset is an answer in itself: it says that the content stays put, where -1 would
        // let the classic look decide.
        out[0] = out[1] = 0;
        return 0;
    }
    if (ui_style_in(part, {{3, 3}, {23, 29}, {37, 38}, {40, 40}, {42, 44}})) {
        // One pixel right and down, scaled for the display whatever the ratio is; Scaled and Ratio
        // play no part here.
        out[0] = out[1] = _ui_scaled_pixels(1);
        return 0;
    }
    return -1;
}

int32_t ToolkitColour(win::Colorref c) {
    // The extra bit marks a colour whose bytes are in the system's order: 0x0000FF becomes
    // 0x010000FF. DrawText tests the bit before it passes a colour to the theme. It also keeps a
    // real colour from being mistaken for -1.
    return int32_t(0x01000000u | (c & 0xFFFFFFu));
}

// The colour of a property for the part in the state; -1 when unreadable or equal to Normal's.
int ThemeColour(const uiThemePart* p, int state, int property, int32_t* out) {
    // There are two kinds of no. A return of -1 means there is no usable theme; a return of 0 with
    // -1 in out means that the theme has no special colour for this state. A state whose colour
    // equals that of state 0 is reported the second way, while state 0 itself always gives its
    // colour when that can be read.
    const int ts = _ui_theme_state(p->states, state);
    const win::Htheme theme = Usable(p, ts);
    if (theme == nullptr) {
        return -1;
    }
    win::Colorref c = 0, normal = 0;
    if (_uint_theme_color(theme, p->part, ts, property, &c) != 0) {
        *out = -1;
    } else if (state != 0 && _uint_theme_color(theme, p->part, _ui_theme_state(p->states, 0), property,
                                               &normal) == 0 &&
               normal == c) {
        *out = -1;
    } else {
        *out = ToolkitColour(c);
    }
    return 0;
}

// A colour of a theme part of the record's class, or of the list view's "disabled item" for lists and
// tables, which have no disabled text of their own.
int ClassColour(int record, int theme_part, int theme_state, int property, int32_t* out) {
    // The record only selects the class and its open theme. The theme part and state are the
    // caller's and are not checked for being defined.
    const win::Htheme theme = _uint_theme_handle(record);
    if (theme == nullptr || theme == UI_THEME_UNOPENED) {
        return -1;
    }
    win::Colorref c = 0;
    *out = _uint_theme_color(theme, theme_part, theme_state, property, &c) == 0 ? ToolkitColour(c) : -1;
    return 0;
}

int FgColor(void*, const int32_t*, int part, int state, int32_t* out) {
    const uiThemePart* own = _ui_theme_part(part);
    if (own == nullptr) {
        return -1;
    }
    if (part >= 4 && part <= 8) {
        // Check and radio marks take the colours of their glyphs.
        return ClassColour(part, own->glyph_part, _ui_theme_state(own->glyph_states, state), TMT_TEXTCOLOR, out);
    }
    if (part == 63 || part == 78) {
        // Only state 4 has a colour here, read from theme part 1 in state 4 of the class of record
        // 68.
        return state == 4 ? ClassColour(68, 1, 4, TMT_TEXTCOLOR, out) : -1;
    }
    if (part == 66) {
        // DrawText writes this case in the context's own colour, so no theme colour is offered. In
        // other states the part uses the colours of part 68.
        if (state == 4) {
            return -1;
        }
        part = 68;
    }
    // The alias is still subject to the lists below, so a part whose alias is in none of them ends
    // without a colour.
    if (own->alias >= 0 && ui_style_in(part, {{3, 3}, {23, 29}, {91, 91}})) {
        part = own->alias;
    }
    if (ui_style_in(part, {{37, 38}, {40, 40}, {42, 44}, {97, 100}, {104, 107}, {111, 114}, {118, 121}}) &&
        (state == 4 || state == 8)) {
        // In these two states the parts take the colour of part 2. Mapped leaves that number alone
        // in state 4 but turns it into 3 in state 8.
        part = 2;
    } else if (ui_style_in(part, {{55, 55}, {59, 59}, {85, 85}, {90, 90}, {132, 132}})) {
        // These parts have a colour of their own only in states 4 and 5, and then it is the one of
        // part 90.
        if (state != 4 && state != 5) {
            return -1;
        }
        part = 90;
    } else if (!ui_style_in(part, {{0, 2}, {9, 22}, {30, 30}, {37, 38}, {40, 40}, {42, 44}, {68, 68},
                                   {83, 83}, {92, 93}, {97, 100}, {104, 107}, {111, 114}, {118, 121},
                                   {166, 166}, {174, 174}, {194, 194}})) {
        return -1;
    }
    // Mapping comes last, so the lists above speak of part numbers before the change to
    // tool-button parts.
    const Record r = Mapped(part, state);
    return r.p != nullptr ? ThemeColour(r.p, state, TMT_TEXTCOLOR, out) : -1;
}

int BgColor(void*, const int32_t*, int part, int state, int32_t* out) {
    // The same group as in FgColor, again answered by part 90, so text and background of a state
    // come from one record.
    if (ui_style_in(part, {{55, 55}, {59, 59}, {85, 85}, {90, 90}, {132, 132}})) {
        if (state == 6 && part == 55) {
            *out = 255;
            return 0;
        }
        if (state != 4 && state != 5) {
            return -1;
        }
        part = 90;
    } else if (part == 63 || part == 78) {
        // Reads the fill colour of the same theme part and state that FgColor reads the text
        // colour from.
        return state == 4 ? ClassColour(68, 1, 4, TMT_FILLCOLOR, out) : -1;
    } else if (!ui_style_in(part, {{68, 68}, {83, 83}, {93, 93}, {174, 174}})) {
        return -1;
    }
    const Record r = Mapped(part, state);
    return r.p != nullptr ? ThemeColour(r.p, state, TMT_FILLCOLOR, out) : -1;
}

// Both theme states of a change between two parts, when the theme has an answer for it.
bool TransitionStates(int from_part, int from_state, int to_part, int to_state, const uiThemePart** p, int* a,
                      int* b, win::Htheme* theme) {
    // Each end is mapped with its own state, since a change of state alone can move one of them to
    // another record.
    Record from = Mapped(from_part, from_state);
    Record to = Mapped(to_part, to_state);
    if (from.p == nullptr || to.p == nullptr) {
        return false;
    }
    *p = to.p;
    // A transition is a change of state inside one theme part. Two different parts, or glyph-only
    // records with -1, have none.
    if (to.p->part == from.p->part && to.p->part >= 0) {
        *a = _ui_theme_state(from.p->states, from_state);
        *b = _ui_theme_state(to.p->states, to_state);
    } else {
        return false;
    }
    *theme = Usable(to.p, *b);
    // Two toolkit states can lead to the same theme state, and then there is nothing to animate.
    // Both states have to be defined, so that each end can be drawn.
    return *theme != nullptr && *a != *b && _uint_theme_is_part_defined(*theme, to.p->part, *a) != 0 &&
           _uint_theme_is_part_defined(*theme, to.p->part, *b) != 0;
}

int CanTransition(void*, const int32_t*, int fp, int fs, int tp, int ts, int* out) {
    const uiThemePart* p = nullptr;
    int a = 0, b = 0;
    win::Htheme theme = nullptr;
    if (!TransitionStates(fp, fs, tp, ts, &p, &a, &b, &theme)) {
        return -1;
    }
    *out = 1;
    return 0;
}

int TransitionTime(void*, const int32_t*, int fp, int fs, int tp, int ts, int* out) {
    const uiThemePart* p = nullptr;
    int a = 0, b = 0;
    win::Htheme theme = nullptr;
    win::Dword duration = 0;
    // The duration is in milliseconds. A missing one counts as no answer, even when the states
    // would allow a transition.
    if (!TransitionStates(fp, fs, tp, ts, &p, &a, &b, &theme) ||
        _uint_theme_transition_duration(theme, p->part, a, b, TMT_TRANSITIONDURATIONS, &duration) != 0) {
        return -1;
    }
    *out = int(duration);
    return 0;
}

win::Rect NativeRect(const uiRect* r) {
    // Right and bottom lie one past the last pixel: x 10 with width 5 gives 10 to 15.
    return {r->x, r->y, r->x + r->width, r->y + r->height};
}

// A 32-bit top-down surface of its own.
struct Surface {
    Surface(win::Hdc like, int width, int height) : w(width), h(height) {
        win::BitmapInfo info;
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory, which is what lets at() find a row
        // by multiplying.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biBitCount = 32;
        dc = win::CreateCompatibleDC(like);
        // When this fails bits stays null, and each user has to check it before touching pixels.
        // The destructor copes with that case.
        bitmap = win::CreateDIBSection(dc, &info, 0, &bits, nullptr, 0);
        old = bitmap != nullptr ? win::SelectObject(dc, bitmap) : nullptr;
    }
    ~Surface() {
        // A bitmap cannot be deleted while it is selected, so the old one goes back into the
        // context first.
        if (bitmap != nullptr) {
            win::SelectObject(dc, old);
            win::DeleteObject(bitmap);
        }
        win::DeleteDC(dc);
    }
    // Rows follow each other without padding, because every pixel takes four bytes. The
    // coordinates are not checked.
    uint32_t* at(int x, int y) const { return static_cast<uint32_t*>(bits) + size_t(y) * size_t(w) + size_t(x); }
    int w, h;
    win::Hdc dc = nullptr;
    win::Hbitmap bitmap = nullptr;
    win::Hgdiobj old = nullptr;
    void* bits = nullptr;
};

// Layout 9: the moving block (the glyph part) cut to the shape of the track (the part), whose alpha
// it takes; the track itself is not drawn.
win::Hresult DrawCutToShape(win::Htheme theme, win::Hdc dc, int part, int state, int block_part, int block_state,
                            const win::Rect& box) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    // Nothing to draw counts as success, so the caller does not fall back to another look for an
    // empty rectangle.
    if (w <= 0 || h <= 0) {
        return 0;
    }
    Surface shape(dc, w, h), block(dc, w, h);
    if (shape.bits == nullptr || block.bits == nullptr) {
        return -1;
    }
    // Both surfaces start fully transparent, so pixels the theme leaves alone end with an alpha of
    // 0 and do not show.
    std::memset(shape.bits, 0, size_t(w) * size_t(h) * 4);
    std::memset(block.bits, 0, size_t(w) * size_t(h) * 4);
    const win::Rect inside{0, 0, w, h};
    // The track is drawn only to obtain its alpha. If that fails there is no shape to cut to, and
    // the failure is passed on.
    const win::Hresult drawn = _uint_theme_draw_background(theme, shape.dc, part, state, &inside, &inside);
    if (drawn != 0) {
        return drawn;
    }
    _uint_theme_draw_background(theme, block.dc, block_part, block_state, &inside, &inside);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // AlphaBlend expects colours already multiplied by their alpha. A block value of 200
            // under a shape alpha of 128 becomes 100, with 128 as its alpha.
            const uint32_t a = *shape.at(x, y) >> 24;
            auto* px = reinterpret_cast<uint8_t*>(block.at(x, y));
            px[0] = uint8_t(px[0] * a / 255), px[1] = uint8_t(px[1] * a / 255), px[2] = uint8_t(px[2] * a / 255);
            px[3] = uint8_t(a);
        }
    }
    win::BlendFunction blend;
    blend.AlphaFormat = win::AC_SRC_ALPHA;
    win::AlphaBlend(dc, box.left, box.top, w, h, block.dc, 0, 0, w, h, blend);
    return 0;
}

// Layouts 1-4: the part drawn upright (transposed for 2-4) and turned into place: 1 mirrored top to
// bottom, 2 transposed, 3 transposed and mirrored left to right, 4 transposed and mirrored top to bottom.
win::Hresult DrawTurned(win::Htheme theme, win::Hdc dc, int part, int state, const win::Rect& box, int layout) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0) {
        return 0;
    }
    // For these layouts the upright surface swaps width and height, so the theme draws the part in
    // its natural direction before it is turned.
    const bool transposed = layout != 1;
    Surface upright(dc, transposed ? h : w, transposed ? w : h);
    Surface turned(dc, w, h);
    if (upright.bits == nullptr || turned.bits == nullptr) {
        return -1;
    }
    // Start from what is there, so that a part with transparent pixels keeps its background.
    win::BitBlt(turned.dc, 0, 0, w, h, dc, box.left, box.top, win::SRCCOPY);
    // The background is turned by the same mapping that is used to turn the result back. Pixels
    // the theme leaves transparent therefore return to where they came from.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = layout == 1 ? x : layout == 3 ? y : layout == 4 ? h - 1 - y : y;
            const int sy = layout == 1 ? h - 1 - y : layout == 3 ? w - 1 - x : x;
            *upright.at(sx, sy) = *turned.at(x, y);
        }
    }
    const win::Rect inside{0, 0, upright.w, upright.h};
    const win::Hresult drawn = _uint_theme_draw_background(theme, upright.dc, part, state, &inside, &inside);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // In a box 10 wide and 4 high under layout 3, the pixel at 9,0 comes from 0,0 of the
            // upright surface and the one at 0,0 from 0,9, so the upright top edge ends up on the
            // right. This mapping has to stay the same as in the loop above.
            const int sx = layout == 1 ? x : layout == 3 ? y : layout == 4 ? h - 1 - y : y;
            const int sy = layout == 1 ? h - 1 - y : layout == 3 ? w - 1 - x : x;
            *turned.at(x, y) = *upright.at(sx, sy);
        }
    }
    win::BitBlt(dc, box.left, box.top, w, h, turned.dc, 0, 0, win::SRCCOPY);
    return drawn;
}

// Declared early because DrawPart ends by calling DrawSplitExtras, which draws the arrow through
// DrawPart again. That second call is for part 26, which has no extras, so it goes no deeper.
int DrawPart(uiGC* gc, void* data, const int32_t* map, int part, int state, int flags, const uiRect* rect,
             win::Hrgn clip);

// What split buttons' pieces draw besides their theme part: the fly-out arrow image, the drop-down
// arrow of the vertical pieces, and the separators between the pieces.
void DrawSplitExtras(uiGC* gc, int part, int state, const uiRect* rect) {
    if (part == 11 || part == 18 || part == 25) {
        _ui_style_draw_image(gc, 0, part, state, "UI FlyOutButton horz unsel image", 0, rect);
    } else if (ui_style_in(part, {{12, 12}, {15, 15}, {19, 19}, {22, 22}, {29, 29}})) {
        // The arrow knows only a disabled and a normal look here: states 4 and 8 give 4, all
        // others 0. No clip is passed because the context still carries the outer call's clip.
        DrawPart(gc, nullptr, nullptr, 26, state == 4 || state == 8 ? 4 : 0, 0, rect, nullptr);
    }
    int32_t m[4] = {};
    int32_t size[2] = {};
    if (ui_style_in(part, {{10, 12}, {17, 19}})) {
        ContentMargins(nullptr, nullptr, part, m);
        _ui_style_get_part_size(0, 160, size);
        // A vertical line at the left edge, shortened by the top and bottom margins. With both at
        // 4, a piece 30 high gets a line of 22.
        const uiRect line{rect->x, rect->y + m[1], size[0], rect->height - m[1] - m[3]};
        _ui_style_draw_part(gc, 0, 160, 0, &line, nullptr, nullptr);
    } else if (ui_style_in(part, {{14, 15}, {21, 22}}) || ((part == 28 || part == 29) && state != 0 && state != 4)) {
        const int separator = part >= 28 ? 179 : 159;
        ContentMargins(nullptr, nullptr, part, m);
        _ui_style_get_part_size(0, separator, size);
        // A horizontal line at the top edge, shortened by the left and right margins; its
        // thickness is the separator part's height.
        const uiRect line{rect->x + m[0], rect->y, rect->width - m[0] - m[2], size[1]};
        _ui_style_draw_part(gc, 0, separator, 0, &line, nullptr, nullptr);
    }
}

int DrawPart(uiGC* gc, void*, const int32_t*, int part, int state, int, const uiRect* rect, win::Hrgn clip) {
    if (part == 26 && state == 8) {
        state = 4; // the drop-down arrow has no checked-disabled look of its own
    }
    const Record r = Mapped(part, state);
    const int ts = r.p != nullptr ? _ui_theme_state(r.p->states, state) : 0;
    const win::Htheme theme = Usable(r.p, ts);
    // Nothing has been changed in the context up to here, so returning needs no clean-up. After
    // the clip is set, each way out has to restore it.
    if (theme == nullptr || gc == nullptr || gc->dc == nullptr) {
        return -1;
    }
    win::Rect box = NativeRect(rect);
    win::Rect clip_box = box;
    win::Hrgn saved = nullptr;
    if (clip != nullptr) {
        saved = win::CreateRectRgn(0, 0, 0, 0);
        // An answer of 1 means the context had a clip. Otherwise saved becomes null, and selecting
        // null at the end removes clipping altogether, which is how the context was.
        if (win::GetClipRgn(gc->dc, saved) != 1) {
            win::DeleteObject(saved);
            saved = nullptr;
        }
        _ui_gfx_and_logical_clip(gc, clip);
    }
    // Kept because a balloon's stem is placed by the full rectangle, while box is about to shrink
    // to the body.
    const win::Rect whole = box;
    int32_t m[4] = {};
    Stem stem;
    if (part == 100 || part == 107 || part == 114 || part == 121) {
        box.bottom += 1; // both-sided tabs reach over the pane's edge
    } else if (part >= 195 && part <= 198) {
        stem = BalloonStem(theme, gc->dc, r.p, state, ts);
        // The body gives up the stem's height less one row. The stem itself is drawn later with
        // the glyph, on top of the body.
        MakeRoomForStem(part, stem.size, &box);
    } else if (ui_style_in(part, {{202, 206}, {219, 223}}) && ContentMargins(nullptr, nullptr, 212, m) == 0) {
        // A caption button is drawn inside the caption's margins, the same ones PartSize added
        // around it.
        box = {box.left + m[0], box.top + m[1], box.right - m[2], box.bottom - m[3]};
    } else if ((part == 212 || part == 229) && ContentMargins(nullptr, nullptr, 214, m) == 0) {
        // The caption grows over the frame's left, top and right margins so that it meets the
        // outer edge. BorderWidths takes those margins off again.
        box = {box.left - m[0], box.top - m[1], box.right + m[2], box.bottom};
    } else if (part == 214 || part == 231) {
        ContentMargins(nullptr, nullptr, 214, m);
        // Only when a clip was given is the old one restored at the end. Without one, cutting the
        // inside out of the context would outlast this call.
        if (clip != nullptr) {
            win::ExcludeClipRect(gc->dc, box.left + m[0], box.top + m[1], box.right - m[2], box.bottom - m[3]);
        }
        // The caption strip with the frame part itself, then the edges with the window's edge parts.
        const int32_t strip = std::min<int32_t>(box.bottom, box.top + CaptionStrip());
        const win::Rect caption{box.left, box.top, box.right, strip};
        const win::Hresult drawn = _uint_theme_draw_background(theme, gc->dc, r.p->part, ts, &caption, &caption);
        const int edge_state = part == 214 && state != 4 ? 1 : 2;
        const win::Rect edges[3] = {{box.left, strip, box.left + m[0], box.bottom},
                                    {box.right - m[2], strip, box.right, box.bottom},
                                    {box.left, box.bottom - m[3], box.right, box.bottom}};
        for (int i = 0; i < 3; ++i) {
            // A narrow or low frame can leave an edge without any area, and then it is not drawn.
            if (edges[i].right > edges[i].left && edges[i].bottom > edges[i].top) {
                _uint_theme_draw_background(theme, gc->dc, 7 + i, edge_state, &edges[i], &edges[i]);
            }
        }
        // Frames return from here, so the clip is restored now and not by the code at the end of
        // the function.
        if (clip != nullptr) {
            win::SelectClipRgn(gc->dc, saved);
            if (saved != nullptr) {
                win::DeleteObject(saved);
            }
        }
        // Only the caption's result decides; a failed edge does not send the frame to another
        // look.
        return drawn == 0 ? 0 : -1;
    }
    // Taken after the adjustments above but before the cut side is extended. With a left margin of
    // 3 under layout 10, the part is laid out 3 pixels further left and those columns are clipped
    // away, so the piece shows no border there.
    clip_box = box;
    // The cut edge of a split button's piece lies outside the rectangle.
    if (r.p->layout >= 10 && r.p->layout <= 13) {
        win::Margins m;
        if (_uint_theme_margins(theme, gc->dc, r.p->part, ts, TMT_SIZINGMARGINS, &box, &m) == 0) {
            box.left -= r.p->layout == 10 ? m.cxLeftWidth : 0;
            box.top -= r.p->layout == 11 ? m.cyTopHeight : 0;
            box.right += r.p->layout == 12 ? m.cxRightWidth : 0;
            box.bottom += r.p->layout == 13 ? m.cyBottomHeight : 0;
        }
    }
    // A zero entry lets the glyph follow the theme state of its part.
    const int glyph_state = r.p->glyph_states[state] != 0 ? r.p->glyph_states[state] : ts;
    const win::Hresult drawn =
        r.p->layout >= 1 && r.p->layout <= 4 ? DrawTurned(theme, gc->dc, r.p->part, ts, box, r.p->layout)
        : r.p->layout == 9 ? DrawCutToShape(theme, gc->dc, r.p->part, ts, r.p->glyph_part, glyph_state, box)
                           : _uint_theme_draw_background(theme, gc->dc, r.p->part, ts, &box, &clip_box);
    // A tint of -1 means none. Recolouring works on the pixels already in the rectangle and comes
    // before the glyph, which therefore keeps the theme's own colours.
    if (drawn == 0 && r.p->tint != -1) {
        const int32_t t = r.p->tint;
        _uint_theme_recolour(gc->dc, &clip_box, win::Colorref(t & 0xFFFFFF));
    }
    // Layout 9 has already used its glyph as the moving block, so it must not be drawn a second
    // time.
    if (drawn == 0 && r.p->glyph_part > 0 && r.p->layout != 9) {
        const int gs = glyph_state;
        win::Rect glyph = clip_box;
        if (part == 38 || part == 40) {
            // Sort arrows at their true size, centred at the top.
            win::Size size{};
            _uint_theme_part_size(theme, gc->dc, r.p->glyph_part, gs, nullptr, win::TS_TRUE, &size);
            // An arrow 9 wide in a header 50 wide starts 20 pixels in, since the odd pixel is
            // rounded away.
            const int32_t left = box.left + (box.right - box.left - size.cx) / 2;
            glyph = {left, box.top, left + size.cx, box.top + size.cy};
        } else if (part >= 195 && part <= 198) {
            glyph = StemBox(part, whole, stem.size);
        }
        _uint_theme_draw_background(theme, gc->dc, r.p->glyph_part, gs, &glyph, &glyph);
    }
    if (drawn == 0) {
        // Takes the mapped number, so part 14 in state 5 gets the extras of part 28. The rectangle
        // is the caller's original one, not the extended box.
        DrawSplitExtras(gc, r.part, state, rect);
    }
    // Restored only after the extras, which have to be clipped like the part itself.
    if (clip != nullptr) {
        win::SelectClipRgn(gc->dc, saved);
        if (saved != nullptr) {
            win::DeleteObject(saved);
        }
    }
    return drawn == 0 ? 0 : -1;
}

// Text on a 32-bit surface, which the theme's text drawing leaves without alpha: drawn once in its colour
// over a copy of the background and once white on black for its coverage, which gives the alpha
// and blends the edges over the background.
win::Hresult DrawTextWithAlpha(win::Htheme theme, win::Hdc dc, int part, int state, const std::u16string& text,
                               win::Dword format, const win::Rect& box, win::DttOpts options, win::Hgdiobj font) {
    // One column more than the rectangle is copied, while the text is laid out in the original
    // width. A glyph reaching one pixel past the right side therefore keeps its edge.
    const int w = box.right - box.left + 1, h = box.bottom - box.top;
    if (w <= 1 || h <= 0) {
        return 0;
    }
    Surface saved(dc, w, h), coloured(dc, w, h), coverage(dc, w, h);
    if (saved.bits == nullptr || coloured.bits == nullptr || coverage.bits == nullptr) {
        return -1;
    }
    win::BitBlt(saved.dc, 0, 0, w, h, dc, box.left, box.top, win::SRCCOPY);
    // Starting from the background gives the theme real pixels to smooth its letters against.
    std::memcpy(coloured.bits, saved.bits, size_t(w) * size_t(h) * 4);
    win::Rect inside{0, 0, w - 1, h};
    const win::Hgdiobj old_coloured = win::SelectObject(coloured.dc, font);
    const win::Hresult drawn =
        _uint_theme_draw_text(theme, coloured.dc, part, state, text.c_str(), int(text.size()), format, &inside, &options);
    // The font belongs to the caller and must not stay selected in a surface that is about to go.
    win::SelectObject(coloured.dc, old_coloured);
    if (drawn != 0) {
        return drawn;
    }
    win::PatBlt(coverage.dc, 0, 0, w, h, win::BLACKNESS);
    options.dwFlags |= 0x1; // DTT_TEXTCOLOR
    options.crText = 0xFFFFFF;
    // Set afresh so that both passes lay the text out in the same rectangle, even if the first
    // call changed it.
    inside = {0, 0, w - 1, h};
    const win::Hgdiobj old_coverage = win::SelectObject(coverage.dc, font);
    _uint_theme_draw_text(theme, coverage.dc, part, state, text.c_str(), int(text.size()), format, &inside, &options);
    win::SelectObject(coverage.dc, old_coverage);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto* out = reinterpret_cast<uint8_t*>(coloured.at(x, y));
            const auto* back = reinterpret_cast<const uint8_t*>(saved.at(x, y));
            const auto* white = reinterpret_cast<const uint8_t*>(coverage.at(x, y));
            // On an opaque background the coloured result is already right. Only its alpha, which
            // the text drawing does not keep, has to be put back.
            if (back[3] == 255) {
                out[3] = 255;
                continue;
            }
            // Blue, green, red in memory order.
            const int n = (306 * white[2] + 601 * white[1] + 117 * white[0]) >> 10;
            // The weights add up to 1024, so full white gives a coverage of 255. The alpha is
            // never lowered: text only makes a pixel more opaque than its background was.
            out[3] = uint8_t(std::max<int>(back[3], n));
            // Only partly covered pixels are worked out again. With a background of 40, a coloured
            // value of 200 and a coverage of 128, the 200 is first cut to 100 and then mixed to
            // 70.
            if (n > 0 && n < 255) {
                for (int c = 0; c < 3; ++c) {
                    const int b = back[c];
                    out[c] = uint8_t(b + (out[c] * n / 255 - b) * n / 255);
                }
            }
        }
    }
    win::BitBlt(dc, box.left, box.top, w, h, coloured.dc, 0, 0, win::SRCCOPY);
    return 0;
}

int DrawText(uiGC* gc, void*, const int32_t*, int part, int state, DBHandle font, const char16_t* text,
             uint32_t flags, const uiRect* rect) {
    if (ui_style_in(part, {{37, 38}, {40, 40}, {42, 44}, {97, 100}, {104, 107}, {111, 114}, {118, 121}}) &&
        state == 4) {
        int32_t colour = -1;
        // These parts are not written by the theme in state 4. The theme's colour is put into the
        // context and -1 returned, so the look that writes the text next uses that colour.
        if (FgColor(nullptr, nullptr, part, state, &colour) == 0 && colour != -1 && gc != nullptr) {
            _ui_gfx_set_foreground(gc, colour);
        }
        return -1;
    }
    if (part == 90 || gc == nullptr || gc->dc == nullptr) {
        return -1;
    }
    if (ui_style_in(part, {{136, 136}, {141, 141}, {148, 148}, {153, 153}})) {
        // Success without drawing anything, so no other look writes text on these parts either.
        return 0;
    }
    const uiThemePart* p = AliasRecord(part);
    // With this flag the theme writes only in states 4 and 8; in the others the text is left to
    // the classic look.
    if ((flags & 0x10000u) != 0 && state != 4 && state != 8) {
        return -1;
    }
    int ts = p != nullptr ? _ui_theme_state(p->states, state) : 0;
    if (p != nullptr && p->part < 0 && p->glyph_part > 0) {
        ts = _ui_theme_state(p->glyph_states, state);
    }
    const win::Htheme theme = Usable(p, ts);
    if (theme == nullptr || !ThemeFont(theme, p, ts, font)) {
        return -1;
    }
    // The length is given as -1, so the text has to end with a zero.
    const std::u16string s = Displayed(text, -1, flags);
    win::Rect box = NativeRect(rect);
    win::DttOpts options;
    if (ui_style_in(part, {{66, 66}, {70, 70}, {74, 74}}) && state == 4) {
        // A disabled group header is written in the context's own text colour.
        options.dwFlags = 0x1; // DTT_TEXTCOLOR
        options.crText = win::Colorref(_ui_gfx_get_foreground(gc) & 0xFFFFFF);
    } else if (ui_style_in(part, {{200, 201}, {212, 213}, {217, 218}, {229, 230}})) {
        const int32_t colour = _ui_style_get_fg_color(0, part, state);
        // Only colours in the system's byte order can go to the theme as they are. Any other value
        // leaves the choice of colour to the theme.
        if (colour >= 0 && (colour & 0x01000000) != 0) {
            options.dwFlags = 0x1; // DTT_TEXTCOLOR
            options.crText = win::Colorref(colour & 0xFFFFFF);
        }
    }
    // Flags of 0 give 0x800 and flags of 0x11 give 0x100000.
    const win::Dword format = (flags & 1u) == 0 ? 0x800u : ((flags & 0x10u) << 16);
    const auto native = static_cast<win::Hgdiobj>(_ui_font_native_handle(font));
    win::Hresult drawn = -1;
    // Only a 32-bit surface has an alpha channel to look after, so others are drawn on directly
    // and spared the three extra surfaces.
    if (gc->depth < 32) {
        const win::Hgdiobj previous = win::SelectObject(gc->dc, native);
        drawn = _uint_theme_draw_text(theme, gc->dc, p->part, ts, s.c_str(), int(s.size()), format, &box, &options);
        win::SelectObject(gc->dc, previous);
    } else {
        drawn = DrawTextWithAlpha(theme, gc->dc, p->part, ts, s, format, box, options, native);
    }
    if (drawn != 0) {
        return -1;
    }
    // Underline one row below the font's height and strike-through across the middle, the width of the
    // rectangle.
    if ((flags & 0x40u) != 0) {
        _ui_gfx_fill_rect(gc, nullptr, rect->x, rect->y + _ui_font_char_height(font) + 1, rect->width, 1);
    }
    if ((flags & 0x80u) != 0) {
        _ui_gfx_fill_rect(gc, nullptr, rect->x, rect->y + rect->height / 2, rect->width, 1);
    }
    return 0;
}

// The message-box images draw the system's stock icons: big ones in `part`, small ones in `glyph_part`.
bool IconPart(const uiThemePart* p, int* icon, bool* small) {
    // Only a null class marks an icon; an empty one means a part that draws nothing.
    if (p == nullptr || p->class_name != nullptr) {
        return false;
    }
    *small = p->part <= 0;
    *icon = *small ? p->glyph_part : p->part;
    // The two outputs are written even when the answer is false, so they mean something only when
    // it is true.
    return *icon > 0;
}

win::Hicon StockIcon(int icon) {
    // The number is passed in place of a name, as Windows allows for its own icons. Icons loaded
    // this way are shared and need no freeing.
    return win::LoadIconW(nullptr, reinterpret_cast<const char16_t*>(uintptr_t(icon)));
}

int ImageSize(void*, const int32_t*, int part, const char* image, int state, int32_t* out) {
    const uiThemePart* p = _ui_theme_part(part);
    // Images asked for by name are not the theme's, so the caller gets no size from here.
    if (image != nullptr || p == nullptr) {
        return -1;
    }
    if (IconSize(p, out)) {
        return 0;
    }
    // An empty class is a part that draws nothing, and its size of 0 by 0 is a real answer.
    if (p->class_name != nullptr && p->class_name[0] == u'\0') {
        out[0] = out[1] = 0;
        return 0;
    }
    if (p->class_name != nullptr && p->glyph_part > 0) {
        const win::Htheme theme = _uint_theme_handle(part);
        if (theme == nullptr || theme == UI_THEME_UNOPENED) {
            return -1;
        }
        const int gs = p->glyph_states[0] != 0 ? p->glyph_states[0] : p->states[0];
        win::Size size{};
        // The theme was opened just above, which is what gives the record the window used here.
        WindowDc dc(p);
        if (_uint_theme_part_size(theme, dc.get(), p->glyph_part, gs, nullptr, win::TS_TRUE, &size) != 0) {
            return -1;
        }
        if (p->part >= 0) {
            const win::Rect content{0, 0, size.cx, size.cy};
            win::Rect extent{};
            // The glyph's size is treated as content and the part is asked how large it has to be
            // around it. The larger measure wins in each direction.
            if (_uint_theme_extent(theme, dc.get(), p->part, _ui_theme_state(p->states, 0), &content, &extent) ==
                0) {
                size.cx = std::max<int32_t>(size.cx, extent.right - extent.left);
                size.cy = std::max<int32_t>(size.cy, extent.bottom - extent.top);
            }
        }
        out[0] = Ratio(size.cx);
        out[1] = Ratio(size.cy);
        return 0;
    }
    // Menu check and radio marks ask their partner once.
    const int partner = part == 32 || part == 34 ? 33 : part == 33 ? 32 : part == 35 ? 36 : part == 36 ? 35 : -1;
    // A state of -1 marks the second question and stops it from going back. Part 32 asks 33, and
    // if 33 has no glyph either the answer is -1 instead of a return to 32.
    return partner >= 0 && state != -1 ? ImageSize(nullptr, nullptr, partner, nullptr, -1, out) : -1;
}

int PartImage(void*, const int32_t*, int part, int state, DBHandle* out) {
    const Record r = Mapped(part, state);
    const uiThemePart* p = r.p;
    if (p == nullptr) {
        return -1;
    }
    *out = DB_NULL_HANDLE;
    int icon = 0;
    bool small = false;
    // Success with a null handle says that there is an image but that DrawImage has to draw it.
    if (IconPart(p, &icon, &small)) {
        return StockIcon(icon) != nullptr ? 0 : -1;
    }
    if (p->class_name == nullptr || p->class_name[0] == u'\0' || p->glyph_part <= 0) {
        return -1;
    }
    // The glyph is drawn together with its part, so it exists wherever the part does and the theme
    // is not asked.
    if (p->part >= 0) {
        return 0;
    }
    const win::Htheme theme = _uint_theme_handle(r.part);
    const int gs = _ui_theme_state(p->glyph_states, state);
    // A glyph-only part counts as present when the theme defines it in general or in this state.
    return theme != nullptr && theme != UI_THEME_UNOPENED &&
                   (_uint_theme_is_part_defined(theme, p->glyph_part, 0) != 0 ||
                    _uint_theme_is_part_defined(theme, p->glyph_part, gs) != 0)
               ? 0
               : -1;
}

int HitTest(void*, const int32_t*, int part, int state, const uiRect* rect, const uiPoint* point, int* out) {
    const Record r = Mapped(part, state);
    const int ts = r.p != nullptr ? _ui_theme_state(r.p->states, state) : 0;
    const win::Htheme theme = Usable(r.p, ts);
    if (theme == nullptr) {
        return -1;
    }
    WindowDc dc(r.p);
    const win::Point at{point->x, point->y};
    const auto within = [&](const win::Rect& b) {
        // Right and bottom edges are outside, so two rectangles that touch never both contain a
        // point.
        return at.x >= b.left && at.x < b.right && at.y >= b.top && at.y < b.bottom;
    };
    const auto hits = [&](int theme_part, int theme_state, const win::Rect& b) {
        uint16_t code = 0;
        // When the theme cannot answer, the point counts as a hit, because it is already known to
        // be in the rectangle.
        return _uint_theme_hit_test(theme, dc.get(), theme_part, theme_state, 0, &b, nullptr, at, &code) != 0 ||
                       code != 0
                   ? 1
                   : 0;
    };
    const win::Rect whole{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    // Reduced below to the balloon's body or the frame's caption strip. What is left of the whole
    // is tested afterwards, piece by piece.
    win::Rect box = whole;
    const bool balloon = part >= 195 && part <= 198;
    const bool frame = part == 214 || part == 231;
    Stem stem;
    int32_t margins[4] = {};
    if (balloon) {
        stem = BalloonStem(theme, dc.get(), r.p, state, ts);
        MakeRoomForStem(part, stem.size, &box);
    } else if (frame) {
        // Cut in the same way as in DrawPart, so what can be clicked matches what is drawn. Only
        // the theme parts asked about the frame are different ones.
        box.bottom = std::min<int32_t>(box.bottom, box.top + CaptionStrip());
        ContentMargins(nullptr, nullptr, 214, margins);
    }
    if (within(box)) {
        *out = hits(frame ? 30 : r.p->part, ts, box);
        return 0;
    }
    *out = 0;
    if (balloon) {
        // Built from the whole rectangle, since box no longer contains the stem apart from the
        // shared row.
        const win::Rect stem_box = StemBox(part, whole, stem.size);
        if (within(stem_box)) {
            *out = hits(r.p->glyph_part, stem.state, stem_box);
        }
    } else if (frame) {
        const int32_t right = rect->x + rect->width, bottom = rect->y + rect->height;
        // The sides run down to the bottom and come first in the list. A point in the lower left
        // corner is therefore tested against the left edge only.
        const struct {
            int theme_part;
            win::Rect edge;
        } edges[] = {{32, {rect->x, box.bottom, rect->x + margins[0], bottom}},
                     {34, {right - margins[2], box.bottom, right, bottom}},
                     {36, {rect->x, bottom - margins[3], right, bottom}}};
        for (const auto& e : edges) {
            if (within(e.edge)) {
                *out = hits(e.theme_part, ts, e.edge);
                break;
            }
        }
    }
    return 0;
}

int PartRegion(void*, const int32_t*, int part, int state, const uiRect* rect, win::Hrgn* out) {
    const Record r = Mapped(part, state);
    const int ts = r.p != nullptr ? _ui_theme_state(r.p->states, state) : 0;
    const win::Htheme theme = Usable(r.p, ts);
    if (theme == nullptr) {
        return -1;
    }
    const win::Rect whole{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    // For a balloon the body's region is taken without the stem, which is asked for separately and
    // joined on.
    win::Rect box = whole;
    win::Hrgn region = nullptr;
    WindowDc dc(r.p);
    const bool balloon = part >= 195 && part <= 198;
    Stem stem;
    if (balloon) {
        stem = BalloonStem(theme, dc.get(), r.p, state, ts);
        MakeRoomForStem(part, stem.size, &box);
    }
    if (_uint_theme_background_region(theme, dc.get(), r.p->part, ts, &box, &region) != 0 || region == nullptr) {
        return -1;
    }
    if (balloon) {
        const win::Rect stem_box = StemBox(part, whole, stem.size);
        win::Hrgn stem_region = nullptr;
        // Without a region for the stem the body's shape is used alone.
        if (_uint_theme_background_region(theme, dc.get(), r.p->glyph_part, stem.state, &stem_box, &stem_region) == 0 &&
            stem_region != nullptr) {
            win::CombineRgn(region, region, stem_region, win::RGN_OR);
            win::DeleteObject(stem_region);
        }
    }
    win::Hrgn plain = win::CreateRectRgnIndirect(&whole);
    // A region that is just the rectangle brings nothing, so it is freed and -1 returned. On
    // success the region passes to the caller.
    const bool same = win::EqualRgn(region, plain) != 0;
    win::DeleteObject(plain);
    if (same) {
        win::DeleteObject(region);
        return -1;
    }
    *out = region;
    return 0;
}

int SetWindowShape(win::Hwnd window, void*, const int32_t*, int part, int state, const uiRect* rect) {
    win::Hrgn region = nullptr;
    // A rectangular part also ends here, and then the window is left as it was.
    if (PartRegion(nullptr, nullptr, part, state, rect, &region) != 0) {
        return -1;
    }
    _ui_gfx_set_layered(window, 0, 0);
    _uint_set_window_region(window, region, 1);
    return 0;
}

int DrawImage(uiGC* gc, void*, const int32_t*, int part, int state, const char* image, int, const uiRect* rect) {
    const Record r = Mapped(part, state);
    const uiThemePart* p = r.p;
    // Images given by name are not drawn by the theme. The other tests guard the context used
    // below.
    if (image != nullptr || p == nullptr || gc == nullptr || gc->dc == nullptr) {
        return -1;
    }
    int icon = 0;
    bool small = false;
    if (IconPart(p, &icon, &small)) {
        const win::Hicon handle = StockIcon(icon);
        // The icon is stretched to the rectangle, so it need not have the size IconSize reported.
        return handle != nullptr && win::DrawIconEx(gc->dc, rect->x, rect->y, handle, rect->width, rect->height, 0,
                                                    nullptr, 7) != 0
                   ? 0
                   : -1;
    }
    if (p->class_name == nullptr || p->class_name[0] == u'\0' || p->glyph_part <= 0) {
        return -1;
    }
    if (p->part >= 0) {
        return 0; // the part and its glyph are drawn together by draw_part
    }
    const win::Htheme theme = _uint_theme_handle(r.part);
    const int gs = _ui_theme_state(p->glyph_states, state);
    // Here the theme state itself has to be defined, since it is the one about to be drawn.
    if (theme == nullptr || theme == UI_THEME_UNOPENED || _uint_theme_is_part_defined(theme, p->glyph_part, gs) == 0) {
        return -1;
    }
    const win::Rect box{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    return _uint_theme_draw_background(theme, gc->dc, p->glyph_part, gs, &box, &box) == 0 ? 0 : -1;
}

// Filled by position, so the order has to follow the fields of uiStyle exactly. A null stands for
// an operation this look does not offer.
const uiStyle kThemed = {
    HasPart,   IsOpaque,      IsFlat,         BorderWidths, ContentMargins, nullptr,        PartSize,
    ImageSize, TextExtent,    PartFont,       ContentOffset, FgColor,       BgColor,        PartImage,
    CanTransition, TransitionTime, HitTest,   PartRegion,   SetWindowShape, DrawPart,       DrawImage,
    DrawText,  nullptr,       nullptr,        nullptr,      1,              0,              0,
    0,
};

// Outlives the init call because the style record keeps a pointer to it. Each init that can read
// the theme's name writes it again.
char g_name[1600];

} // namespace themed_look


void _ui_themed_set_ratio(int ratio) {
    // Lasts until the next init, which works the ratio out again from the system values.
    themed_look::g_ratio = ratio;
}

constexpr win::Uint kCompositionChanged = 0x031E;

int _ui_look_themed_init(const char*, uiStyle* record) {
    // Checked before anything else, so a failed init leaves the caller's record and the part table
    // as they were.
    if (_uint_theme_is_active() == 0) {
        return -1;
    }
    // Closes the themes opened under the previous setting, so that parts are looked up afresh.
    _ui_theme_parts_load();
    // Before 6.0 the name has no suffix.
    const char* suffix = _uint_os_version() < 0x600                ? ""
                         : _uint_composition_enabled() != 0 ? " Glass"
                                                            : " Basic";
    char16_t file[1024] = {}, colour[1024] = {}, size[1024] = {};
    // If the name cannot be read, the look is still set up and keeps the name it had, which is
    // empty the first time.
    if (_uint_theme_current_name(file, 1024, colour, 1024, size, 1024) == 0) {
        // The theme file's name part, as the file layer splits it (no folder, no extension).
        char path[1560] = {};
        char base[1560] = {};
        if (pfa_wstrtos(file, path, int32_t(sizeof path)) >= 0) {
            pfa* object = pfa_new_file_from_name(path);
            if (object != nullptr) {
                pfa_get_file_name_mixed_case_mb(object, PFA_P_NAME, base);
                pfa_dispose(&object);
            }
        }
        char colour_name[1560] = {};
        pfa_wstrtos(colour, colour_name, int32_t(sizeof colour_name));
        // A base of "Plain" and a colour of "Blue" on system 0x601 without composition give "Plain
        // Basic (Blue)". A longer result is cut to the buffer.
        std::snprintf(themed_look::g_name, sizeof themed_look::g_name, "%s%s (%s)", base, suffix, colour_name);
    }
    *record = themed_look::kThemed;
    record->name = themed_look::g_name;
    const int divisor = _ui_get_sys_value(4070);
    // Values of 144 and 96 give 384, a ratio of 1.5. A divisor of 0 or less falls back to 256.
    themed_look::g_ratio = divisor > 0 ? _ui_get_sys_value(4064) * 256 / divisor : 256;
    // The caption buttons change size when composition goes on or off.
    static bool listening = false;
    // The handler is added once for the life of the process, however often the look is set up. If
    // adding it fails the flag stays false and the next init tries again.
    if (!listening && _uint_app_window_add_handler(kCompositionChanged, _uint_caption_composition_changed) == 0) {
        listening = true;
    }
    return 0;
}
