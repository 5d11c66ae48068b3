// Drawing text through the graphics contexts: whole texts and tab columns, and the text driver's
// output slot over the window system, which keeps the alpha byte of 32-bit surfaces right (plain GDI
// text zeroes it) and draws in the other raster modes through a monochrome mask.
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/text_origin.h"
#include "coretools/unicode/entry_points.h"
#include "platform/win/gdi.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/text/font_driver.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/graphics/text/text_internal.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/native.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace plat::win;

namespace {

// Text enters through the plain or the tabbed call, and the tabbed one sends its columns back
// through the plain one. There the text is cut if asked, put in visual order, converted when
// Unicode mode is off, and handed to the driver row chosen by the system level. The window-system
// row sets font, background mode and alignment on the context, takes one of three routes by raster
// mode and depth, then puts the context's state back. Underline and strike bars are filled
// afterwards, whatever the driver returned. The glyph buffer is the one piece of mutable state
// shared between calls.
constexpr int kGlyphBufferSize = 1024;
constexpr Dword kGcpReorder = 0x0002;
constexpr Dword kGcpGlyphShape = 0x0010;
constexpr uint8_t kTrueTypeFlag = 0x04;

// The shared glyph buffer; its size is negated while a line uses it.
struct GlyphBuffer {
    char16_t glyphs[kGlyphBufferSize];
    // The sign is the lock and the magnitude the capacity, so a positive value means free. A line
    // that finds it negative takes a temporary vector instead of overwriting glyphs still in use.
    int size = kGlyphBufferSize;
} glyph_buffer;

// A 32-bit top-down DIB section selected into a memory context of its own.
class Surface {
public:
    Surface(int width, int height) : width_(width), height_(height) {
        BitmapInfo info;
        info.bmiHeader.biWidth = width;
        // The negative height puts row 0 at the top, which pixel() relies on when it computes
        // offsets from y.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint8_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = bitmap_ != nullptr ? SelectObject(dc_, bitmap_) : nullptr;
    }
    ~Surface() {
        // GDI will not delete a bitmap that is still selected into a context, so the old one goes
        // back first, then the context is deleted, then the bitmap.
        if (previous_ != nullptr) {
            SelectObject(dc_, previous_);
        }
        DeleteDC(dc_);
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
    }
    // A copy would own the same handles and free them twice.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // Must be checked before pixel() is used: without a section the bits pointer stays null.
    bool ok() const { return bitmap_ != nullptr && bits_ != nullptr; }
    Hdc dc() const { return dc_; }
    // Rows of 4-byte pixels need no padding, so the stride is simply width * 4. In a surface 10
    // wide, pixel (3, 2) lies at byte (2 * 10 + 3) * 4 = 92.
    uint8_t* pixel(int x, int y) const { return bits_ + (size_t(y) * size_t(width_) + size_t(x)) * 4; }

private:
    int width_, height_;
    Hbitmap bitmap_ = nullptr;
    uint8_t* bits_ = nullptr;
    Hdc dc_ = nullptr;
    Hgdiobj previous_ = nullptr;
};

// How gdi_draw wants the bands drawn: the DrawTextW format bits, or glyph indices, in which case
// the format bits are not used.
struct LineFormat {
    Uint format = 0;
    bool glyphs = false;
};

// One band: the display copy drawn with DrawTextW, or shaped and drawn as glyph indices.
void DrawLine(Hdc dc, const char16_t* text, size_t length, uint32_t flags, const LineFormat& f, Rect band) {
    // An empty line draws nothing, but DrawBands has already given it a band, so the lines below
    // keep their place.
    if (length == 0) {
        return;
    }
    const char16_t* copy = _ui_text_display_copy(text, int32_t(length), flags | UI_TEXT_STRAIGHT_QUOTES,
                                                 f.glyphs ? 0 : 1, u"\r\n");
    const int n = int(std::char_traits<char16_t>::length(copy));
    if (!f.glyphs) {
        // Without clipping, parts of letters that reach past the band, such as slanted ends, are
        // still drawn.
        DrawTextW(dc, copy, n, &band, f.format | DT_NOCLIP);
        return;
    }
    // Shaping can yield more glyphs than characters, hence half as many again plus 16. A copy of
    // 672 characters needs 1024 and still fits the shared buffer; 673 needs 1025 and goes to the
    // vector.
    const int needed = n * 3 / 2 + 16;
    std::vector<char16_t> temporary;
    char16_t* glyphs = nullptr;
    const bool shared = glyph_buffer.size > 0 && glyph_buffer.size >= needed;
    if (shared) {
        glyphs = glyph_buffer.glyphs;
        glyph_buffer.size = -glyph_buffer.size;
    } else {
        temporary.resize(size_t(needed));
        glyphs = temporary.data();
    }
    GcpResultsW results;
    results.lpGlyphs = glyphs;
    results.nGlyphs = Uint(needed);
    // Shaping is requested without the reorder flag, so the characters keep the order they already
    // have. The call replaces nGlyphs, the capacity on entry, with the number of glyphs produced,
    // and that number is what the output call takes.
    GetCharacterPlacementW(dc, copy, n, 0, &results, kGcpGlyphShape);
    // Glyph indices bypass GDI's own language processing, which would otherwise reorder text that
    // is already in visual order.
    ExtTextOutW(dc, band.left, band.top, ETO_GLYPH_INDEX, nullptr, glyphs, results.nGlyphs, nullptr);
    if (shared) {
        glyph_buffer.size = -glyph_buffer.size;
    }
}

// Draws every band of the text into dc at (x, y).
void DrawBands(Hdc dc, const ui_text_draw& call, int lines, const LineFormat& f, int x, int y) {
    const std::u16string text(call.text);
    // Reordered or right-to-left text of several lines is drawn line by line in bands of equal
    // height: 45 pixels for 3 lines gives bands at y, y + 15 and y + 30. Other text goes out in a
    // single call.
    if ((call.flags & (UI_TEXT_RTL | UI_TEXT_VISUAL)) && lines > 1) {
        const int band_height = call.height / lines;
        size_t begin = 0;
        for (int line = 0; line < lines; ++line) {
            // The last line has no newline; find then returns npos and the minimum turns it into
            // the end of the text. The line count must be the number of newlines plus one, or
            // begin would run past the text.
            const size_t end = std::min(text.find(u'\n', begin), text.size());
            const Rect band{x, y + line * band_height, x + call.width + 1, y + (line + 1) * band_height};
            DrawLine(dc, text.c_str() + begin, end - begin, call.flags, f, band);
            begin = end + 1;
        }
        return;
    }
    DrawLine(dc, text.c_str(), text.size(), call.flags, f, Rect{x, y, x + call.width + 1, y + call.height});
}

// The window-system draw slot. Everything it changes on the caller's context (font, background
// mode, text alignment, colours) is saved first and restored before returning, because the context
// belongs to the caller.
int gdi_draw(const ui_text_draw& call) {
    uiGC* gc = call.gc;
    const Hdc dc = gc->dc;
    const int lines =
        1 + int(std::count(call.text, call.text + std::char_traits<char16_t>::length(call.text), u'\n'));
    void* native = _ui_font_native_handle(call.font);
    const Hgdiobj previous_font =
        native != nullptr ? SelectObject(dc, static_cast<Hgdiobj>(native)) : nullptr;
    const int previous_mode = SetBkMode(dc, TRANSPARENT);
    LineFormat f;
    // Alignment matters here between lines of different width. A single line starts at the left of
    // its box whatever the alignment says.
    f.format = lines > 1 && call.alignment == 1   ? DT_RIGHT
               : lines > 1 && call.alignment == 2 ? DT_CENTER
                                                  : DT_LEFT;
    TextMetricW tm;
    GetTextMetricsW(dc, &tm);
    const bool true_type = (tm.tmPitchAndFamily & kTrueTypeFlag) != 0;
    // Mnemonic text stays on the DrawTextW route, since that call interprets the ampersand and
    // draws the underline. With the hide flag the ampersand is still consumed but no underline
    // appears; without the mnemonic flag it prints as an ordinary character.
    if (call.flags & UI_TEXT_MNEMONIC) {
        if (call.flags & UI_TEXT_HIDE_MNEMONIC) {
            f.format |= DT_HIDEPREFIX;
        }
    } else {
        f.format |= DT_NOPREFIX;
        const bool newer = _uint_get_os_version() > 0x601;
        // Asks whether GDI would reorder text in this font's language. If so, text that is already
        // ordered has to go out as glyph indices.
        const bool reordering = (call.flags & (UI_TEXT_RTL | UI_TEXT_VISUAL)) != 0 &&
                                (GetFontLanguageInfo(dc) & kGcpReorder) != 0;
        f.glyphs = true_type && (((call.flags & UI_TEXT_GLYPHS) && newer) || reordering);
    }
    Uint previous_align = 0;
    if (f.glyphs) {
        // ExtTextOutW places text by the context's alignment, while DrawTextW places it by its
        // format bits, so the alignment is changed for the glyph route alone.
        previous_align = SetTextAlign(dc, call.alignment == 1   ? TA_RIGHT
                                          : call.alignment == 2 ? TA_CENTER
                                                                : TA_LEFT);
    }
    // GDI text output ignores the binary raster mode, so any mode other than plain copying has to
    // be imitated with a bitmap.
    const int rop = GetROP2(dc);
    // One extra column leaves room for a last letter that reaches just past the measured width.
    // DrawBands widens its rectangles by the same pixel.
    const int w = call.width + 1;
    const int h = call.height;
    // Surfaces below 32 bits carry no alpha byte, so GDI can draw on them directly.
    if (rop == R2_COPYPEN && gc->depth < 32) {
        DrawBands(dc, call, lines, f, call.x, call.y);
    } else if (rop == R2_COPYPEN && w > 0 && h > 0) {
        // Three buffers: a receives the text in its real colour over a copy of the target, b
        // receives it white on black as a coverage map, and saved keeps the target's original
        // pixels and alpha. If one of them cannot be made, nothing is drawn and the result is
        // still 0.
        Surface a(w, h), b(w, h), saved(w, h);
        if (a.ok() && b.ok() && saved.ok()) {
            BitBlt(a.dc(), 0, 0, w, h, dc, call.x, call.y, SRCCOPY);
            BitBlt(saved.dc(), 0, 0, w, h, dc, call.x, call.y, SRCCOPY);
            PatBlt(b.dc(), 0, 0, w, h, BLACKNESS);
            // Setting an alignment returns the old one, so this pair of calls reads the current
            // value and puts it straight back. The buffers need the same alignment for glyph
            // output to land where it would on the target.
            const Uint align = SetTextAlign(dc, 0);
            SetTextAlign(dc, align);
            for (Surface* s : {&a, &b}) {
                if (native != nullptr) {
                    SelectObject(s->dc(), static_cast<Hgdiobj>(native));
                }
                SetBkMode(s->dc(), TRANSPARENT);
                SetTextAlign(s->dc(), align);
            }
            SetTextColor(a.dc(), GetTextColor(dc));
            // White text on black turns the brightness of each pixel of b into the text's coverage
            // there.
            SetTextColor(b.dc(), 0xFFFFFF);
            DrawBands(a.dc(), call, lines, f, 0, 0);
            DrawBands(b.dc(), call, lines, f, 0, 0);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    uint8_t* pa = a.pixel(x, y);
                    const uint8_t* pb = b.pixel(x, y);
                    const uint8_t* ps = saved.pixel(x, y);
                    // On an opaque pixel GDI's blending in a is already right; just the alpha byte
                    // needs setting again.
                    if (ps[3] == 255) {
                        pa[3] = 255;
                        continue;
                    }
                    // The weights add up to 1024, so the shift by 10 maps white to exactly 255 and
                    // black to 0.
                    const int v = (306 * pb[0] + 601 * pb[1] + 117 * pb[2]) >> 10;
                    // No text touched this pixel: the colour in a is still the target's, and the
                    // original alpha returns.
                    if (v == 0) {
                        pa[3] = ps[3];
                    } else if (v >= 255) {
                        pa[3] = 255;
                    } else {
                        // An edge pixel over a translucent target is blended by hand, and its
                        // alpha never drops below what was there. With coverage 128 over an empty
                        // pixel (colour 0, alpha 0) and 100 in a, the first step gives 100 * 128 /
                        // 255 = 50, the second 50 * 128 / 255 = 25, and alpha becomes 128.
                        const int alpha = std::max(v, int(ps[3]));
                        for (int c = 0; c < 3; ++c) {
                            const int s = ps[c];
                            pa[c] = uint8_t(s + (pa[c] * alpha / 255 - s) * alpha / 255);
                        }
                        pa[3] = uint8_t(alpha);
                    }
                }
            }
            BitBlt(dc, call.x, call.y, w, h, a.dc(), 0, 0, SRCCOPY);
        }
    } else if (w > 0 && h > 0) {
        // In the mask, background bits are 1 and text bits 0. Copying a monochrome bitmap to a
        // colour context turns 0 bits into that context's text colour and 1 bits into its
        // background colour, so the switch below chooses colours as well as a raster operation.
        const Hbitmap mask = CreateBitmap(w, h, 1, 1, nullptr);
        const Hdc mask_dc = CreateCompatibleDC(nullptr);
        const Hgdiobj previous_mask = SelectObject(mask_dc, mask);
        PatBlt(mask_dc, 0, 0, w, h, WHITENESS);
        if (native != nullptr) {
            SelectObject(mask_dc, static_cast<Hgdiobj>(native));
        }
        SetBkMode(mask_dc, TRANSPARENT);
        SetTextColor(mask_dc, 0);
        DrawBands(mask_dc, call, lines, f, 0, 0);
        // Both colours are read before the switch replaces them, and are restored after the copy.
        const Colorref text_colour = GetTextColor(dc);
        const Colorref background = GetBkColor(dc);
        Dword raster = SRCCOPY;
        switch (rop) {
        case R2_NOT:
            // White under an exclusive-or inverts the target beneath the letters, and black leaves
            // the surroundings unchanged.
            SetTextColor(dc, 0xFFFFFF);
            SetBkColor(dc, 0);
            raster = SRCINVERT;
            break;
        case R2_XORPEN:
            // Combining text and background colour beforehand makes the text come out in its own
            // colour on that background. Black on white gives 0xFFFFFF, which turns a white target
            // pixel into 0.
            SetTextColor(dc, background ^ text_colour);
            SetBkColor(dc, 0);
            raster = SRCINVERT;
            break;
        case R2_MASKPEN:
            raster = SRCAND;
            break;
        case R2_MERGEPEN:
            raster = SRCPAINT;
            break;
        default:
            break;
        }
        BitBlt(dc, call.x, call.y, w, h, mask_dc, 0, 0, raster);
        SetTextColor(dc, text_colour);
        SetBkColor(dc, background);
        // The mask has to leave the context before it can be deleted.
        SelectObject(mask_dc, previous_mask);
        DeleteDC(mask_dc);
        DeleteObject(mask);
    }
    if (f.glyphs) {
        SetTextAlign(dc, previous_align);
    }
    SetBkMode(dc, previous_mode);
    if (previous_font != nullptr) {
        SelectObject(dc, previous_font);
    }
    return 0;
}

int none_draw(const ui_text_draw&) {
    return 0;
}

int failing_draw(const ui_text_draw&) {
    return -1;
}

int failing_metrics(uint32_t, DBHandle, int, int, uint16_t*, uint16_t*) {
    return -1;
}

// The text without its origin mark and in visual order, flag 0x8 added when it was reordered.
const char16_t* Prepared(const char16_t* text, uint32_t* flags, std::unique_ptr<char16_t[]>* owned) {
    text = text_origin_strip(text);
    char16_t* ordered = nullptr;
    if (_ui_text_visual_order(text, *flags, &ordered) == 1) {
        *flags |= UI_TEXT_VISUAL;
        owned->reset(ordered);
        return ordered;
    }
    return text;
}

bool Drawable(const char16_t* text, const uiGC* gc) {
    return text != nullptr && gc != nullptr && gc->dc != nullptr;
}

} // namespace

ui_text_driver _ui_text_gdi_driver() {
    return {_ui_text_gdi_char_metrics, gdi_draw};
}

const ui_text_driver& _ui_text_driver() {
    // The rows are static because a reference to one of them is returned and must stay valid. The
    // first row draws nothing and succeeds; the failing one returns -1 for both slots.
    static const ui_text_driver none{_ui_text_none_char_metrics, none_draw};
    static const ui_text_driver failing{failing_metrics, failing_draw};
    static const ui_text_driver gdi = _ui_text_gdi_driver();
    return _ui_driver_row(_ui_sysdep_level(), none, gdi, failing);
}

int _ui_gfx_draw_text(const char16_t* text, uint32_t flags, DBHandle font, ui_text_point position,
                      ui_text_size size, int alignment, uiGC* gc) {
    if (!Drawable(text, gc)) {
        return -1;
    }
    // The cut is made before reordering, so that it removes the logical end of the text. The flag
    // is cleared for the inner call, which keeps the recursion to one level.
    if (flags & UI_TEXT_ELLIPSIS) {
        std::unique_ptr<char16_t[]> cut(_ui_text_ellipsize(text, flags, font, size.width));
        return _ui_gfx_draw_text(cut.get(), flags & ~UI_TEXT_ELLIPSIS, font, position, size, alignment, gc);
    }
    std::unique_ptr<char16_t[]> owned;
    text = Prepared(text, &flags, &owned);
    std::vector<char16_t> legacy;
    if (!_ui_text_unicode_mode()) {
        const int32_t n = int32_t(std::char_traits<char16_t>::length(text));
        // Room for two units per character and a terminator. If the conversion fails or reports a
        // length outside that range, the unconverted text is drawn. The vector must live until the
        // driver has returned.
        legacy.assign(size_t(2 * n + 1), 0);
        int32_t length = 0;
        int32_t lossy = 0;
        if (btk_wcs_to_legacy(legacy.data(), 2 * n + 1, &length, text, n, 0, &lossy) == 0 && length >= 0 &&
            length <= 2 * n) {
            legacy[size_t(length)] = 0;
            text = legacy.data();
        }
    }
    // For right-to-left text the position is the right edge: x = 200 with width 60 draws from 140.
    // The bars below use the moved position too.
    if (flags & UI_TEXT_RTL) {
        position.x -= size.width;
    }
    const int result = _ui_text_driver().draw(
        {text, flags, font, position.x, position.y, size.width, size.height, alignment, gc});
    const int thickness = _ui_scaled_pixels(1);
    if (flags & UI_TEXT_UNDERLINE) {
        _ui_gfx_fill_rect(gc, nullptr, position.x, position.y + _ui_font_ascent(font) + 1, size.width,
                          thickness);
    }
    if (flags & UI_TEXT_STRIKE) {
        _ui_gfx_fill_rect(gc, nullptr, position.x, position.y + _ui_font_char_height(font) / 2, size.width,
                          thickness);
    }
    return result;
}

int _ui_gfx_draw_text_tabbed(const char16_t* text, uint32_t flags, int stop_count, const int32_t* stops,
                             int tab_argument, DBHandle font, ui_text_point position, int alignment,
                             uiGC* gc) {
    if (!Drawable(text, gc)) {
        return -1;
    }
    // Text with a newline is not split into columns at all; it is measured and drawn as one block.
    if (std::char_traits<char16_t>::find(text, std::char_traits<char16_t>::length(text), u'\n') != nullptr) {
        ui_text_size size{};
        _ui_text_extent(text, UI_TEXT_TO_END, flags, font, &size);
        return _ui_gfx_draw_text(text, flags, font, position, size, alignment, gc);
    }
    std::unique_ptr<char16_t[]> owned;
    text = Prepared(text, &flags, &owned);
    int gap = 0;
    int tab_width = 0;
    // The argument has two meanings. With the gap flag it is the space kept free before the next
    // column; otherwise it is a tab width, where a negative value counts character widths: -8 with
    // a width of 7 becomes -56.
    if (flags & UI_TEXT_GAP) {
        gap = tab_argument;
    } else {
        tab_width = tab_argument < 0 ? tab_argument * std::max(_ui_font_char_width(font), 0) : tab_argument;
    }
    // Right-to-left columns advance leftwards from the position, and the plain call then moves
    // each one left by its own width.
    const int direction = (flags & UI_TEXT_RTL) ? -1 : 1;
    const uint32_t draw_flags = flags & ~UI_TEXT_GAP;
    std::vector<std::u16string> columns;
    const std::u16string all(text);
    size_t begin = 0;
    // There is at least one column, and a text ending in a tab gets an empty last one.
    while (true) {
        const size_t tab = all.find(u'\t', begin);
        columns.push_back(
            all.substr(begin, tab == std::u16string::npos ? std::u16string::npos : tab - begin));
        if (tab == std::u16string::npos) {
            break;
        }
        begin = tab + 1;
    }
    const int n = int(columns.size());
    std::vector<ui_text_size> sizes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        _ui_text_extent(columns[size_t(i)].c_str(), UI_TEXT_TO_END,
                        draw_flags | (i + 1 < n ? UI_TEXT_MORE : 0), font, &sizes[size_t(i)]);
    }
    std::vector<int> widths;
    for (const ui_text_size& size : sizes) {
        widths.push_back(size.width);
    }
    const std::vector<int> offsets = _ui_text_tab_offsets(widths, stop_count, stops, tab_width);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        std::u16string column = columns[size_t(i)];
        ui_text_size size = sizes[size_t(i)];
        const bool last = i + 1 == n;
        // A column may fill the distance to the next start less the gap: with stops at 80 and 160
        // and a gap of 6, the first two columns get 74 pixels. The last column has no neighbour
        // and is never cut here.
        const int room = last ? size.width : offsets[size_t(i + 1)] - offsets[size_t(i)] - gap;
        std::unique_ptr<char16_t[]> cut;
        if (!last && size.width > room) {
            cut.reset(_ui_text_ellipsize(column.c_str(), draw_flags, font, std::max(room, 0)));
            column = cut.get();
            size.width = std::max(room, 0);
        }
        const uint32_t column_flags = draw_flags | (last ? 0 : UI_TEXT_MORE);
        const int x = position.x + direction * offsets[size_t(i)];
        // A backspace splits a column in two: the part before it sits at the column's start, the
        // part after it ends where the next column begins. With the next column at 120 and a
        // second part 30 wide, that part starts at 90. The last column has no next start, so it is
        // not split.
        const size_t backspace = column.find(u'\b');
        if (backspace != std::u16string::npos && !last) {
            const std::u16string before = column.substr(0, backspace);
            const std::u16string after = column.substr(backspace + 1);
            ui_text_size before_size{}, after_size{};
            _ui_text_extent(before.c_str(), UI_TEXT_TO_END, column_flags, font, &before_size);
            _ui_text_extent(after.c_str(), UI_TEXT_TO_END, column_flags, font, &after_size);
            _ui_gfx_draw_text(before.c_str(), column_flags, font, {x, position.y}, before_size, alignment,
                              gc);
            const int next = position.x + direction * offsets[size_t(i + 1)];
            result = _ui_gfx_draw_text(after.c_str(), column_flags, font,
                                       {next - direction * after_size.width, position.y}, after_size,
                                       alignment, gc);
            continue;
        }
        // The value returned in the end is that of the last draw; results of earlier columns are
        // overwritten.
        result = _ui_gfx_draw_text(column.c_str(), column_flags, font, {x, position.y}, size, alignment, gc);
    }
    return result;
}

std::vector<int> _ui_text_tab_offsets(const std::vector<int>& widths, int stop_count, const int32_t* stops,
                                      int tab_width) {
    const int n = int(widths.size());
    std::vector<int> offsets(size_t(n) + 1, 0);
    int sum = 0;
    for (int i = 1; i <= n; ++i) {
        sum += widths[size_t(i - 1)];
        int offset = 0;
        if (stop_count > 0) {
            // Stops are taken as given, however wide the columns are. Past the last stop the tab
            // width counts on: stops 50 and 120 with a tab width of 40 put offset 3 at 160.
            offset = i <= stop_count ? stops[i - 1] : stops[stop_count - 1] + tab_width * (i - stop_count);
        } else if (tab_width > 0) {
            offset = tab_width * i;
        } else if (tab_width < 0) {
            // The end of the previous column moves on to the next multiple; an end on one moves a whole step.
            const int step = -tab_width;
            const int end = offsets[size_t(i - 1)] + widths[size_t(i - 1)];
            // With a step of 40, an end at 70 moves to 80, and an end at 80 moves to 120.
            offset = end - end % step + step;
        } else {
            offset = sum;
        }
        offsets[size_t(i)] = offset;
    }
    return offsets;
}

// The first font in the given order that covers the character wins, so the order is the priority.
// The null handle stands both for "no special font needed" (ASCII, white space) and for "no font
// has it"; callers cannot tell these apart.
DBHandle _ui_font_for_char(char16_t character, int count, const DBHandle* fonts) {
    if (character < 128 || u_isUWhiteSpace(character)) {
        return DB_NULL_HANDLE;
    }
    for (int i = 0; i < count; ++i) {
        const ui_unicode_range* ranges = nullptr;
        const int n = _ui_font_unicode_ranges(fonts[i], &ranges);
        const ui_unicode_range* end = ranges + n;
        // Needs ranges sorted by their first character. The search finds the first range starting
        // after the character, so the one before it is the sole candidate, and its last character
        // decides.
        const ui_unicode_range* at = std::upper_bound(
            ranges, end, character, [](char16_t c, const ui_unicode_range& r) { return c < r.first; });
        if (at != ranges && character <= at[-1].last) {
            return fonts[i];
        }
    }
    return DB_NULL_HANDLE;
}
