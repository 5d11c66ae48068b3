// Text output and measurement over the font engine: whole-pixel pens, 8-bit coverage blended as
// dst += (colour - dst) x coverage / 255 with no gamma, and alpha 0 where glyphs land.
#include "platform/win/gdi.h"
#include "platform/win/internal/fonts.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/state.h"

#include <algorithm>
#include <utility>

namespace plat::win {

using namespace detail;

namespace {

// Looks up the context's current font and passes it to f along with the shared state and the
// device context. The callback can only return a Bool, so functions with another kind of result,
// such as GetTextFaceW and GetFontData, keep it in a local that their lambda sets by reference.
template <class F> Bool with_font(Hdc hdc, F f) {
    return detail::with_dc(hdc, Bool{0},
                           [&](GdiState& g, DeviceContext& dc) { return f(g, dc, current_font(g, dc)); });
}

// The character at text[i] and the units it takes: a surrogate pair is one character of two units, as
// in the font's character map; glyph indices are one unit each.
uint32_t code_at(const char16_t* text, int length, int i, bool is_index, int* units) {
    const uint32_t c = text[i];
    // The length test comes before text[i + 1] is read. A high surrogate that ends the text or has
    // no low half after it falls through and counts as one unit with its own value.
    if (!is_index && c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
        *units = 2;
        // For D83D DE00: 0x3D << 10 is 0xF400, the low half adds 0x200, and the sum with 0x10000
        // is U+1F600.
        return 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
    }
    *units = 1;
    return c;
}

// The pen's move over the character at text[i]: the spacing of each of its units when given, else its
// advance.
int step(const Font& font, const char16_t* text, int length, int i, bool is_index, const int32_t* dx,
         int* units) {
    // Needed even when dx is given, because it sets *units, by which the callers' loops move on.
    const uint32_t c = code_at(text, length, i, is_index, units);
    if (!dx)
        return advance(font, c, is_index);
    int w = 0;
    // A pair with spacings 7 and 0 moves the pen by 7. GetCharacterPlacementW fills lpDx in this
    // shape, so its array can be passed back as dx.
    for (int u = 0; u < *units; ++u)
        w += dx[i + u];
    return w;
}

// Sums the same steps that draw_text's pen takes, so alignment, background and underline agree
// with where the glyphs land. A length of zero gives 0.
int text_width(const Font& font, const char16_t* text, int length, bool is_index, const int32_t* dx) {
    int w = 0;
    int units = 1;
    for (int i = 0; i < length; i += units)
        w += step(font, text, length, i, is_index, dx, &units);
    return w;
}

// Mixes the three low bytes one by one in signed arithmetic, since s - d may be negative. With d =
// 200, s = 0 and coverage 128, -25600 / 255 truncates to -100 and the result is 100. Coverage 0
// gives d and 255 gives s exactly, so no byte spills into the next; the top byte comes out 0.
uint32_t blend(uint32_t dst, uint32_t colour, uint32_t coverage) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int d = static_cast<int>((dst >> (8 * c)) & 0xFF);
        const int s = static_cast<int>((colour >> (8 * c)) & 0xFF);
        out |= static_cast<uint32_t>(d + (s - d) * static_cast<int>(coverage) / 255) << (8 * c);
    }
    return out;
}

void draw_text(GdiState& g, DeviceContext& dc, const Font& font, int x, int y, Uint options, const Rect* rect,
               const char16_t* text, int length, const int32_t* dx) {
    const DcState& st = dc.state;
    const TextMetricW tm = text_metrics(font);
    const bool is_index = options & ETO_GLYPH_INDEX;
    const int width = text_width(font, text, length, is_index, dx);
    // Laid out in logical coordinates; each pixel then goes to the device pixel that is its image, so
    // a turned or mirrored world transform turns the text with it.
    Point origin{x, y};
    // TA_CENTER holds both horizontal bits, TA_RIGHT one of them, so the masked value has to be
    // compared whole: a plain test for TA_CENTER would also catch right-aligned text. Left
    // alignment leaves 0 and x stays as given.
    const Uint h_align = st.text_align & TA_CENTER;
    if (h_align == TA_RIGHT)
        origin.x -= width;
    else if (h_align == TA_CENTER)
        origin.x -= width / 2;
    // The same masking, as TA_BASELINE includes the bit of TA_BOTTOM. With y = 100, ascent 12 and
    // descent 3, the baseline is 100 for TA_BASELINE, 97 for TA_BOTTOM and 112 for top alignment.
    const Uint v_align = st.text_align & TA_BASELINE;
    const int baseline = v_align == TA_BASELINE ? origin.y
                         : v_align == TA_BOTTOM ? origin.y - tm.tmDescent
                                                : origin.y + tm.tmAscent;
    // Without turning or scaling, the transform is one constant shift, so whole glyph boxes can be
    // clipped at once below instead of mapping each pixel.
    const bool straight = st.world.linear_identity();
    const Point shift = to_device(st, 0, 0);
    auto device_pixel = [&](int lx, int ly) {
        if (straight)
            return Point{lx + shift.x, ly + shift.y};
        // Maps the whole unit square, not just its corner: mirrored, the span 5 to 6 becomes -6 to
        // -5, so the pixel's left edge is no longer the image of 5.
        const Rect r = to_device_rect(st, Rect{lx, ly, lx + 1, ly + 1});
        return Point{r.left, r.top};
    };
    Region area = drawable(g, dc);
    Rect device_rect{};
    if (rect) {
        device_rect = to_device_rect(st, *rect);
    }
    // The background fills run in R2_COPYPEN whatever mode the caller selected. The old mode goes
    // back right after them, ahead of the return for a missing surface, so that path keeps it too.
    const int rop = std::exchange(dc.state.rop2, R2_COPYPEN);
    if (rect && (options & ETO_OPAQUE))
        paint_region_colour(g, dc, Region(device_rect), st.bk);
    // Narrowing area here, after the opaque fill, limits the text background, the glyphs and the
    // underline together, since they all draw through area.
    if (rect && (options & ETO_CLIPPED))
        area = Region::combine(area, Region(device_rect), RGN_AND);
    if (st.bk_mode == OPAQUE)
        paint_region_colour(
            g, dc,
            Region::combine(Region(to_device_rect(st, Rect{origin.x, baseline - tm.tmAscent, origin.x + width,
                                                           baseline + tm.tmDescent})),
                            area, RGN_AND),
            st.bk);
    dc.state.rop2 = rop;
    Surface* s = target_surface(g, dc);
    if (!s)
        return;
    const uint32_t colour = colour_pixel(*s, st.text);
    int pen = origin.x;
    int units = 1;
    for (int i = 0; i < length; i += units) {
        // A character without a glyph draws nothing, but units is already set and the pen still
        // moves by its step.
        if (const Glyph* glyph = render_glyph(font, code_at(text, length, i, is_index, &units), is_index)) {
            const int gx = pen + glyph->left, gy = baseline - glyph->top;
            auto land = [&](int x, int y, uint8_t cov) {
                // One bit per pixel has no shades between, so coverage of 128 or more takes the
                // colour and anything less writes the old pixel back.
                const uint32_t v = s->bits_per_pixel == 1 ? (cov >= 128 ? colour : s->get(x, y))
                                                          : blend(s->get(x, y), colour, cov);
                s->put(x, y, v & 0x00FFFFFF);
            };
            if (straight) {
                // The glyph's box cut by each of the area's rectangles, which never overlap.
                const Rect box{gx + shift.x, gy + shift.y, gx + shift.x + glyph->width,
                               gy + shift.y + glyph->height};
                // Overlapping rectangles would blend a pixel twice, and blending is not
                // repeatable: 200 towards 0 at coverage 128 gives 100 the first time and 50 the
                // second.
                for (const Rect& r : area.rects()) {
                    // Where the two do not meet, left >= right or top >= bottom and the loops do
                    // not run. Otherwise px and py stay inside the box, which keeps the coverage
                    // index in range.
                    const int left = std::max(r.left, box.left), right = std::min(r.right, box.right);
                    const int top = std::max(r.top, box.top), bottom = std::min(r.bottom, box.bottom);
                    for (int py = top; py < bottom; ++py) {
                        const uint8_t* cov =
                            glyph->coverage.data() + static_cast<ptrdiff_t>(py - box.top) * glyph->width;
                        // Zero coverage is skipped rather than blended, because land would clear
                        // the top byte of a pixel the glyph does not touch.
                        for (int px = left; px < right; ++px)
                            if (const uint8_t c = cov[px - box.left])
                                land(px, py, c);
                    }
                }
            } else {
                for (int row = 0; row < glyph->height; ++row)
                    for (int col = 0; col < glyph->width; ++col) {
                        const uint8_t cov = glyph->coverage[static_cast<size_t>(row) * glyph->width + col];
                        const Point p = device_pixel(gx + col, gy + row);
                        if (cov && area.contains(p.x, p.y))
                            land(p.x, p.y, cov);
                    }
            }
        }
        pen += step(font, text, length, i, is_index, dx, &units);
    }
    if (font.log.lfUnderline || font.log.lfStrikeOut) {
        const int line_y = font.log.lfUnderline ? baseline + 1 : baseline - tm.tmAscent / 3;
        // Cut by area because the loop below writes straight to the surface with no test of its
        // own.
        const Region line = Region::combine(
            Region(to_device_rect(st, Rect{origin.x, line_y, origin.x + width, line_y + 1})), area, RGN_AND);
        for (const Rect& r : line.rects())
            for (int py = r.top; py < r.bottom; ++py)
                for (int px = r.left; px < r.right; ++px)
                    s->put(px, py, colour);
    }
}

} // namespace

Bool GetTextMetricsW(Hdc hdc, TextMetricW* out) {
    return with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        *out = text_metrics(font);
        // The metrics are written either way; the result tells whether the font has a face behind
        // it.
        return face_of(font) ? 1 : 0;
    });
}

int GetTextFaceW(Hdc hdc, int size, char16_t* out) {
    int result = 0;
    with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        const std::u16string name = face_name(face_of(font));
        // Asking for the size counts the terminator, copying does not: a five-letter name gives 6
        // for a null buffer, 5 when copied into ten places, and 3 when cut to fit four.
        if (!out) {
            result = static_cast<int>(name.size()) + 1;
            return 1;
        }
        const int n = std::min(static_cast<int>(name.size()), size - 1);
        if (n < 0)
            return 0;
        std::copy(name.begin(), name.begin() + n, out);
        out[n] = 0;
        result = n;
        return 1;
    });
    return result;
}

Bool GetTextExtentPoint32W(Hdc hdc, const char16_t* text, int length, Size* out) {
    return with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        out->cx = text_width(font, text, length, false, nullptr);
        out->cy = text_metrics(font).tmHeight;
        return 1;
    });
}

Bool GetCharWidth32W(Hdc hdc, Uint first, Uint last, int32_t* widths) {
    return with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        // The caller's array needs last - first + 1 entries, indexed from first.
        for (Uint c = first; c <= last; ++c)
            widths[c - first] = advance(font, c, false);
        return 1;
    });
}

Bool GetTextExtentExPointW(Hdc hdc, const char16_t* text, int length, int max_width, int32_t* fit,
                           int32_t* widths, Size* out) {
    return with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        int w = 0;
        int fitting = 0;
        int units = 1;
        // The loop does not stop at max_width, so widths and the total cover the whole text.
        // Advances 6, 7 and 8 with a limit of 15 give widths 6, 13 and 21, a fit of 2 and a cx of
        // 21.
        for (int i = 0; i < length; i += units) {
            w += step(font, text, length, i, false, nullptr, &units);
            // Both units of a surrogate pair get the width after the whole character, and fitting
            // never ends between them.
            for (int u = 0; widths && u < units; ++u)
                widths[i + u] = w;
            if (w <= max_width)
                fitting = i + units;
        }
        if (fit)
            *fit = fitting;
        if (out)
            *out = {w, text_metrics(font).tmHeight};
        return 1;
    });
}

Bool GetCharABCWidthsW(Hdc hdc, Uint first, Uint last, Abc* out) {
    return with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        for (Uint c = first; c <= last; ++c)
            out[c - first] = abc_widths(font, c, false);
        return 1;
    });
}

Dword GetCharacterPlacementW(Hdc hdc, const char16_t* text, int length, int, GcpResultsW* results, Dword) {
    Dword extent = 0;
    with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        int w = 0;
        // The character arrays have a place per unit, the glyphs one per character.
        const int room = results ? static_cast<int>(results->nGlyphs) : length;
        int glyphs = 0, fit = 0, units = 1;
        for (int i = 0; i < length; i += units) {
            const uint32_t c = code_at(text, length, i, false, &units);
            const int a = advance(font, c, false);
            // nGlyphs is the capacity on entry and the count on return. Once it is used up, the
            // arrays are left alone but the loop goes on, as the extent covers the whole text.
            if (results && glyphs < room) {
                for (int u = 0; u < units; ++u) {
                    if (results->lpOutString)
                        results->lpOutString[i + u] = text[i + u];
                    if (results->lpOrder)
                        results->lpOrder[i + u] = static_cast<Uint>(glyphs);
                    if (results->lpDx)
                        results->lpDx[i + u] = u == 0 ? a : 0;
                    if (results->lpCaretPos)
                        results->lpCaretPos[i + u] = w;
                }
                if (results->lpGlyphs)
                    results->lpGlyphs[glyphs] = static_cast<char16_t>(glyph_index(font, c));
                ++glyphs;
                // Counted in units, unlike glyphs: a letter followed by a surrogate pair gives 2
                // glyphs and a fit of 3.
                fit = i + units;
            }
            // Added after the caret position is stored, so each caret stands at its character's
            // left edge.
            w += a;
        }
        if (results) {
            results->nGlyphs = static_cast<Uint>(glyphs);
            results->nMaxFit = fit;
        }
        // Width in the low word, height in the high: 300 by 16 packs to 0x0010012C.
        extent = static_cast<Dword>(w & 0xFFFF) | static_cast<Dword>(text_metrics(font).tmHeight) << 16;
        return 1;
    });
    return extent;
}

Dword GetFontLanguageInfo(Hdc) {
    return 0; // no reordering, diacritics, glyph classes or kerning
}

// Reports no pairs and leaves the array untouched, in keeping with GetFontLanguageInfo.
Dword GetKerningPairsW(Hdc, Dword, KerningPair*) {
    return 0;
}

Dword GetFontData(Hdc hdc, Dword table, Dword offset, void* buffer, Dword size) {
    // Stays GDI_ERROR for an absent table or an offset beyond its end. An offset equal to the size
    // is accepted and gives 0.
    Dword result = GDI_ERROR;
    with_font(hdc, [&](GdiState&, DeviceContext&, const Font& font) {
        const std::vector<uint8_t> bytes = font_table(font, table);
        if (bytes.empty() || offset > bytes.size())
            return 0;
        const Dword available = static_cast<Dword>(bytes.size()) - offset;
        if (!buffer) {
            result = available;
            return 1;
        }
        // A 100-byte table read from offset 90 with room for 20 copies 10 bytes and returns 10.
        result = std::min(available, size);
        std::copy(bytes.begin() + offset, bytes.begin() + offset + result, static_cast<uint8_t*>(buffer));
        return 1;
    });
    return result;
}

Bool TextOutW(Hdc hdc, int x, int y, const char16_t* text, int length) {
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<Uint>(length), nullptr);
}

Bool ExtTextOutW(Hdc hdc, int x, int y, Uint options, const Rect* rect, const char16_t* text, Uint length,
                 const int32_t* dx) {
    return with_font(hdc, [&](GdiState& g, DeviceContext& dc, const Font& font) {
        draw_text(g, dc, font, x, y, options, rect, text, static_cast<int>(length), dx);
        return 1;
    });
}

} // namespace plat::win
