// The native image layer: the window system's bitmaps, masks and cursors made from an image
// descriptor, drawn with state effects, and read back into pixels; one row of operations per display
// level. Without a display every make succeeds with a mark and drawing does nothing.
#include "coretools/dbg_err.h"
#include "platform/win/user_more.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace plat::win;
using namespace ui_images;

namespace {

// Makes, draws and reads back window-system bitmaps for a uiImageDesc, reached through a table row
// that _ui_image_driver picks by display level. The create steps turn d->pixels into d->colour,
// d->mask and d->luminance, and drawing selects one of these into a temporary context, so they
// must be made first. State effects work from the luminance bitmap, normal and faded drawing from
// the colour bitmap. The descriptor holds the handles between calls until the destroy steps clear
// them. Nine-part drawing goes cell by cell through the two section functions at the end.
constexpr int kWindowsLevel = 2;
constexpr int kNoDisplayLevel = 0;
// Paints the brush where the monochrome source is 0 and keeps the destination where it is 1.
constexpr Dword kPaintWhereClear = 0x00B8074A;
constexpr Dword kKeepDestination = 0x00AA0029;
constexpr int kInsensitiveHighlight = 16;
constexpr int kInsensitiveShadow = 18;
// The system values of the toolkit's display scaling and the system's DPI scaling, in 256ths.
constexpr int kToolkitScaleValue = 4064;
constexpr int kSystemScaleValue = 4070;

// A present object without a display.
template <typename T> T mark() {
    return reinterpret_cast<T>(uintptr_t(1));
}

// Tells whether a stored pixel shows. Depth 32 goes by alpha. Depth 24 goes by byte 3: bit 1 says
// bytes 0 to 2 are a direct colour and bit 2 then marks it transparent, while without bit 1 byte 0
// is a colour index. Index 255 is transparent, at lower depths too.
bool visible(const uint8_t* p, int depth) {
    if (depth == 32) {
        return p[3] != 0;
    }
    if (depth == 24) {
        return (p[3] & 1) ? (p[3] & 2) == 0 : p[0] != 255;
    }
    return p[0] != 255;
}

// Weighted grey value in integers; the weights add up to 1000, so the result stays within 0 to 255
// for byte inputs.
int brightness(int r, int g, int b) {
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// Indexed pixels are judged dark by this fixed list, not by their brightness, so the mean taken
// for direct colours plays no part for them.
bool dark_index(int index) {
    static constexpr int kDark[] = {0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 12,
                                    13, 18, 19, 21, 23, 25, 26, 29, 30, 33, 36};
    return std::find(std::begin(kDark), std::end(kDark), index) != std::end(kDark);
}

// A 1-bit bitmap with rows of whole 16-bit words; `set` says which pixels get bit 1, the padding is 1.
template <typename F> Hbitmap mono_bitmap(int width, int height, F set) {
    // Rounds up to whole words, as CreateBitmap expects: width 16 gives 2 bytes a row, width 17
    // gives 4.
    const int stride = (width + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(stride) * size_t(height), 0xFF);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!set(x, y)) {
                // The leftmost pixel is the highest bit: x = 10 clears 0x20 in the row's second
                // byte. Bits start at 1, so just the refused pixels need work.
                bits[size_t(y) * stride + size_t(x / 8)] &= uint8_t(~(0x80 >> (x & 7)));
            }
        }
    }
    return CreateBitmap(width, height, 1, 1, bits.data());
}

// Rows run top-down without padding. The 64-bit product keeps the offset from overflowing on large
// images.
const uint8_t* pixel_at(const uiImageDesc* d, int x, int y) {
    return static_cast<const uint8_t*>(d->pixels) +
           (int64_t(y) * d->width + x) * ui_image_pixel_bytes(d->depth);
}

// Builds the transparency mask with bit 1 for transparent and 0 for visible pixels, the sense that
// copy_image and the cursor code rely on. An existing mask is kept. The result is 0 even if
// nothing was made, so look at d->mask.
int _uint_image_create_mask(uiImageDesc* d) {
    if (d->mask != nullptr || d->height <= 0 || d->width <= 0 || d->pixels == nullptr) {
        return 0;
    }
    d->mask =
        mono_bitmap(d->width, d->height, [d](int x, int y) { return !visible(pixel_at(d, x, y), d->depth); });
    return 0;
}

// Splits the image into dark (bit 0) and other pixels (bit 1) for the state effects. A first pass
// finds the mean brightness of the visible direct colours, a second compares each pixel with it.
// Transparent pixels get bit 1 like light ones.
int _uint_image_create_luminance_mask(uiImageDesc* d) {
    if (d->luminance != nullptr || d->height <= 0 || d->width <= 0 || d->pixels == nullptr) {
        return 0;
    }
    int64_t sum = 0, count = 0;
    if (d->depth >= 24) {
        for (int y = 0; y < d->height; ++y) {
            for (int x = 0; x < d->width; ++x) {
                const uint8_t* p = pixel_at(d, x, y);
                if (d->depth == 32 && p[3] != 0) {
                    // Brightness is weighted by alpha, so faint pixels count as darker: 200 at
                    // alpha 128 counts as 100. The second pass must use the same formula for the
                    // comparison to hold.
                    sum += brightness(p[0], p[1], p[2]) * p[3] / 255;
                    ++count;
                } else if (d->depth == 24 && (p[3] & 1) && !(p[3] & 2)) {
                    sum += brightness(p[0], p[1], p[2]);
                    ++count;
                }
            }
        }
    }
    // Without any direct colour the count is 0, and the test avoids dividing by it.
    const int64_t mean = count > 0 ? sum / count : 0;
    d->luminance = mono_bitmap(d->width, d->height, [d, mean](int x, int y) {
        const uint8_t* p = pixel_at(d, x, y);
        bool dark = false;
        if (d->depth == 32) {
            // Equal to the mean counts as dark, so an image of one flat colour comes out wholly
            // dark and still shows when drawn with an effect.
            dark = p[3] != 0 && brightness(p[0], p[1], p[2]) * p[3] / 255 <= mean;
        } else if (d->depth == 24) {
            dark = (p[3] & 1) ? !(p[3] & 2) && brightness(p[0], p[1], p[2]) <= mean
                              : p[0] != 255 && dark_index(p[0]);
        } else {
            // Index 1 is dark except at depth 1, where it has to be the light one of the two
            // colours.
            dark = p[0] == 1 ? d->depth != 1 : p[0] != 255 && dark_index(p[0]);
        }
        return !dark;
    });
    return 0;
}

void report_failure(const uiImageDesc* d, const char* kind) {
    const char* name = d->name != nullptr ? d->name : "";
    // Read before the calls below, since they could replace the thread's last error.
    const int error = int(GetLastError());
    _ui_msg_error(UI_MSG_APPLICATION, "Failed to create %dx%d %s (%d) for \"%s\"", d->width, d->height, kind,
                  error, name);
    dbg_err_crash("_uint_image_create", "Failed to create %dx%d %s (%d) for \"%s\"", d->width, d->height,
                  kind, error, name);
}

// A compatible bitmap of the desktop filled from bottom-up rows of 32-bit pixels (B, G, R, A).
Hbitmap device_bitmap(Hdc desktop, int width, int height, const void* rows, int bits) {
    BitmapInfo info{};
    info.bmiHeader.biWidth = width;
    // A positive height declares the rows bottom-up, which is why the callers flip y when filling
    // them.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = uint16_t(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBitmap(desktop, &info.bmiHeader, CBM_INIT, rows, &info, DIB_RGB_COLORS);
}

// Makes d->colour from the pixels: a DIB section with premultiplied alpha for depth 32, otherwise
// a device bitmap. An existing bitmap is kept and gives 0. A missing size or missing pixels give
// -1, as does depth 32 when refuse_deep is set. Past these checks the result is 0 even if the
// system made no bitmap, so callers test d->colour as well.
int _uint_image_create(uiImageDesc* d, int refuse_deep, const int32_t* const* lists, const int32_t* counts,
               int colours, const uint8_t* palette) {
    if (d->colour != nullptr) {
        return 0;
    }
    if (d->width <= 0 || d->height <= 0 || d->pixels == nullptr) {
        return -1;
    }
    if (d->depth == 32 && refuse_deep) {
        return -1;
    }
    const Hdc desktop = GetDC(nullptr);
    if (d->depth == 32) {
        std::vector<uint8_t> rows(size_t(d->width) * size_t(d->height) * 4);
        for (int y = 0; y < d->height; ++y) {
            for (int x = 0; x < d->width; ++x) {
                const uint8_t* p = pixel_at(d, x, y);
                // Image row 0 goes to the last row of the buffer, and each pixel turns from R, G,
                // B, A into B, G, R, A.
                uint8_t* o = &rows[(size_t(d->height - 1 - y) * size_t(d->width) + size_t(x)) * 4];
                const int a = p[3];
                // AlphaBlend with AC_SRC_ALPHA needs colours already multiplied by alpha: red 200
                // at alpha 128 is stored as 100.
                o[0] = uint8_t(p[2] * a / 255), o[1] = uint8_t(p[1] * a / 255),
                o[2] = uint8_t(p[0] * a / 255);
                o[3] = uint8_t(a);
            }
        }
        BitmapInfo info{};
        info.bmiHeader.biWidth = d->width;
        info.bmiHeader.biHeight = d->height;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_BITFIELDS;
        // Red 0xFF0000, green 0xFF00, blue 0xFF, as the three masks after the header.
        info.bmiColors[0].rgbRed = 0xFF;
        info.bmiColors[1].rgbGreen = 0xFF;
        info.bmiColors[2].rgbBlue = 0xFF;
        void* bits = nullptr;
        d->colour = CreateDIBSection(desktop, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (d->colour != nullptr && bits != nullptr) {
            // Rows of 32-bit pixels need no padding, so the buffer matches the section's memory
            // byte for byte.
            std::memcpy(bits, rows.data(), rows.size());
        } else {
            report_failure(d, "DIB");
            // A device bitmap is the second choice; a second report follows if that fails too.
            d->colour = device_bitmap(desktop, d->width, d->height, rows.data(), 32);
            if (d->colour == nullptr) {
                report_failure(d, "DIB or DDB");
            }
        }
        ReleaseDC(nullptr, desktop);
        return 0;
    }
    // Every other depth goes through bottom-up 32-bit rows; transparent pixels stay black.
    std::vector<uint8_t> rows(size_t(d->width) * size_t(d->height) * 4, 0);
    // Takes a colour with red in the low byte, as Colorref has it, and stores blue first: 0x0000FF
    // becomes the bytes 0, 0, 255. Byte 3 stays 0.
    auto put = [&](int x, int y, uint32_t rgb) {
        uint8_t* o = &rows[(size_t(d->height - 1 - y) * size_t(d->width) + size_t(x)) * 4];
        o[0] = uint8_t(rgb >> 16), o[1] = uint8_t(rgb >> 8), o[2] = uint8_t(rgb);
    };
    if (d->depth == 24) {
        for (int y = 0; y < d->height; ++y) {
            for (int x = 0; x < d->width; ++x) {
                const uint8_t* p = pixel_at(d, x, y);
                // Bit 1 of byte 3 picks the direct colour, otherwise byte 0 goes through the
                // colour table. Transparent pixels of both kinds are skipped.
                if (p[3] & 1) {
                    if (!(p[3] & 2)) {
                        put(x, y, uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
                    }
                } else if (p[0] != 255) {
                    put(x, y, index_rgb(p[0]));
                }
            }
        }
    } else {
        // Lower depths are drawn from the lists, not from d->pixels: lists[colour] holds
        // counts[colour] pairs of x and y. A null list means that colour has no pixels.
        for (int colour = 0; colour < colours; ++colour) {
            // At depth 8, or without a palette, the list number is itself the colour index; below
            // that the palette translates it.
            const int index = d->depth >= 8 || palette == nullptr ? colour : palette[colour];
            const uint32_t rgb = index_rgb(index);
            for (int i = 0; lists != nullptr && lists[colour] != nullptr && i < counts[colour]; ++i) {
                put(lists[colour][2 * i], lists[colour][2 * i + 1], rgb);
            }
        }
    }
    d->colour = device_bitmap(desktop, d->width, d->height, rows.data(), 32);
    if (d->colour == nullptr) {
        report_failure(d, "DDB");
    }
    ReleaseDC(nullptr, desktop);
    return 0;
}

// Clears the handle after deleting, so a second call does nothing and the create steps can make a
// new bitmap.
void delete_bitmap(Hbitmap* bitmap) {
    if (*bitmap != nullptr) {
        DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

// Frees the three bitmaps but leaves d->cursor, which _uint_image_destroy_cursor handles.
int _uint_image_destroy(uiImageDesc* d) {
    delete_bitmap(&d->colour);
    delete_bitmap(&d->mask);
    delete_bitmap(&d->luminance);
    return 0;
}

// True when the descriptor names a system cursor. LoadCursorW hands those out shared, so they must
// not be destroyed.
bool shared_cursor(uiImageDesc* d) {
    int is_cursor = 0, large = 0;
    return _ui_system_resource_id(d, &is_cursor, &large) != 0 && is_cursor == 1;
}

// Sets d->cursor from a system cursor if the descriptor names one, otherwise from the image: a
// copy is fitted to the system's cursor size, padded if it doesn't fill it, and given to
// CreateIconIndirect. Returns -1 when no cursor results.
int _uint_image_create_cursor(uiImageDesc* d) {
    int is_cursor = 0, large = 0;
    const uintptr_t id = _ui_system_resource_id(d, &is_cursor, &large);
    if (id != 0 && is_cursor == 1) {
        d->cursor = LoadCursorW(nullptr, make_int_resource(uint16_t(id)));
        return d->cursor != nullptr ? 0 : -1;
    }
    const int cx = GetSystemMetrics(SM_CXCURSOR), cy = GetSystemMetrics(SM_CYCURSOR);
    // The copy shares the pixels, but its handles are cleared so that new bitmaps are made for the
    // fitted size and those of d stay untouched.
    uiImageDesc fitted = *d;
    fitted.colour = fitted.mask = fitted.luminance = nullptr;
    // Sizes are taken relative to a 32-pixel cursor: with a system size of 48, an image 32 wide is
    // fitted to 48 and one 16 wide to 24.
    _ui_image_desc_fit(&fitted, cx * d->width / 32, cy * d->height / 32, 1);
    if (_ui_image_create(&fitted) == -1 || fitted.colour == nullptr) {
        return -1;
    }
    // An opaque image keeps no mask; the cursor's own is made for the call.
    Hbitmap made_mask = nullptr;
    if (fitted.mask == nullptr) {
        _uint_image_create_mask(&fitted);
        made_mask = fitted.mask;
    }
    Hbitmap colour = fitted.colour, mask = fitted.mask;
    Hbitmap own_colour = nullptr, own_mask = nullptr;
    if (fitted.width != cx || fitted.height != cy) {
        // A cursor of the system's size: transparent and black outside the image's corner.
        const Hdc desktop = GetDC(nullptr);
        const Hdc from = CreateCompatibleDC(desktop), to = CreateCompatibleDC(desktop);
        // Mask bit 1 over black leaves the screen as it is, so the area beyond the image stays
        // see-through.
        own_mask = mono_bitmap(cx, cy, [](int, int) { return true; });
        // Made for the desktop context, because a fresh memory context holds a monochrome bitmap
        // and would give a monochrome one.
        own_colour = CreateCompatibleBitmap(desktop, cx, cy);
        const Hgdiobj old_to = SelectObject(to, own_colour);
        PatBlt(to, 0, 0, cx, cy, BLACKNESS);
        const Hgdiobj old_from = SelectObject(from, colour);
        BitBlt(to, 0, 0, fitted.width, fitted.height, from, 0, 0, SRCCOPY);
        SelectObject(to, own_mask);
        SelectObject(from, mask != nullptr ? mask : GetStockObject(0));
        if (mask != nullptr) {
            BitBlt(to, 0, 0, fitted.width, fitted.height, from, 0, 0, SRCCOPY);
        } else {
            // Without a mask the image area is set to 0, which makes it fully opaque.
            PatBlt(to, 0, 0, fitted.width, fitted.height, BLACKNESS);
        }
        // The bitmaps must leave the contexts before they are used for the cursor and deleted.
        SelectObject(from, old_from);
        SelectObject(to, old_to);
        DeleteDC(from);
        DeleteDC(to);
        ReleaseDC(nullptr, desktop);
        colour = own_colour;
        mask = own_mask;
    }
    IconInfo info;
    // Zero asks for a cursor rather than an icon, which makes the hot spot count. A negative hot
    // spot becomes 0 below.
    info.fIcon = 0;
    info.xHotspot = Dword(std::max(0, fitted.hot_x));
    info.yHotspot = Dword(std::max(0, fitted.hot_y));
    info.hbmMask = mask;
    info.hbmColor = colour;
    d->cursor = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps, so the temporary ones can go whether it succeeded or
    // not. Null handles are skipped.
    delete_bitmap(&own_colour);
    delete_bitmap(&own_mask);
    delete_bitmap(&made_mask);
    return d->cursor != nullptr ? 0 : -1;
}

// A shared system cursor is merely forgotten, an own one is destroyed. d->cursor ends up null in
// both cases.
int _uint_image_destroy_cursor(uiImageDesc* d) {
    if (d->cursor != nullptr && !shared_cursor(d)) {
        DestroyCursor(d->cursor);
    }
    d->cursor = nullptr;
    return 0;
}

// Paints the dark pixels of the luminance mask at (x, y) in one colour, leaving the light ones.
void paint_dark(Hdc dst, Hdc luminance, int x, int y, int width, int height, Colorref colour) {
    const Hbrush brush = CreateSolidBrush(colour);
    const Hgdiobj old = SelectObject(dst, brush);
    // When a monochrome bitmap is copied to a colour context, 0 bits take the text colour and 1
    // bits the background colour. Black and white give the raster operation clean all-0 and all-1
    // source values.
    const Colorref text = SetTextColor(dst, 0x000000), back = SetBkColor(dst, 0xFFFFFF);
    BitBlt(dst, x, y, width, height, luminance, 0, 0, kPaintWhereClear);
    SetTextColor(dst, text);
    SetBkColor(dst, back);
    // The brush must be out of the context before it can be deleted.
    SelectObject(dst, old);
    DeleteObject(brush);
}

// Without a buffer to fade in, half of the visible pixels (a checker) take the colour.
void checker_visible(Hdc dst, const uiImageDesc* d, Colorref colour) {
    const Hbitmap checker = mono_bitmap(d->width, d->height, [d](int x, int y) {
        // Bit 1 keeps the destination. The destination position is part of the sum, so the checker
        // lines up between neighbouring images: with d->x = 5 and d->y = 0, pixel (0, 0) is kept
        // and (1, 0) painted if visible.
        return ((d->x + x + d->y + y) & 1) != 0 || !visible(pixel_at(d, x, y), d->depth);
    });
    const Hdc mask_dc = CreateCompatibleDC(dst);
    const Hgdiobj old = SelectObject(mask_dc, checker);
    paint_dark(dst, mask_dc, d->x, d->y, d->width, d->height, colour);
    SelectObject(mask_dc, old);
    DeleteDC(mask_dc);
    DeleteObject(checker);
}

// A descriptor without a handle counts as not opaque, so it goes through blending or the mask.
bool entry_opaque(const uiImageDesc* d) {
    return d->handle != DB_NULL_HANDLE && (_ui_krn_image_get_flag(d->handle) & UI_IMAGE_OPAQUE) != 0;
}

// Copies the source context's bitmap at (x, y): plainly for an opaque image, blended for depth 32,
// else through the mask.
void copy_image(Hdc dst, const uiImageDesc* d, Hdc src, bool opaque) {
    const int x = d->x, y = d->y, w = d->width, h = d->height;
    // Tested before the depth, so an opaque image of depth 32 is copied without the cost of
    // blending.
    if (opaque) {
        BitBlt(dst, x, y, w, h, src, 0, 0, SRCCOPY);
    } else if (d->depth == 32) {
        // A constant alpha of 255 leaves the pixel's own alpha in charge. The source must be
        // premultiplied, as _uint_image_create stores it.
        AlphaBlend(dst, x, y, w, h, src, 0, 0, w, h, BlendFunction{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    } else if (d->mask != nullptr) {
        // Mask bit 1 takes the first operation and keeps the destination; bit 0 takes the second
        // and copies the source.
        MaskBlt(dst, x, y, w, h, src, 0, 0, d->mask, 0, 0, MAKEROP4(kKeepDestination, SRCCOPY));
    } else {
        BitBlt(dst, x, y, w, h, src, 0, 0, SRCCOPY);
    }
}

// Draws one image at (d->x, d->y) in the context d->gc. The first matching case wins: insensitive
// or dark-only, then inverted, then depth 1, then the colour bitmap, faded or plain. If the bitmap
// a case needs is absent, nothing is drawn and the result is still 0; -1 means there was no
// context to draw with.
int _uint_image_draw(uiImageDesc* d, int flags) {
    if (d->gc == nullptr || d->gc->dc == nullptr) {
        return -1;
    }
    const Hdc dst = d->gc->dc;
    const Hdc src = CreateCompatibleDC(dst);
    if (src == nullptr) {
        return -1;
    }
    const int x = d->x, y = d->y, w = d->width, h = d->height;
    if (flags & (UI_DRAW_INSENSITIVE | UI_DRAW_DARK_ONLY)) {
        if (d->luminance != nullptr) {
            const Hgdiobj old = SelectObject(src, d->luminance);
            const Colorref text = GetTextColor(dst);
            if ((flags & UI_DRAW_INSENSITIVE) == 0) {
                // Dark-only without insensitive paints the dark pixels in the context's current
                // text colour.
                paint_dark(dst, src, x, y, w, h, text);
            } else {
                if ((flags & UI_DRAW_DARK_ONLY) == 0) {
                    // The highlight goes one pixel down and right and is painted first, so the
                    // shadow covers most of it and an engraved edge remains. Dark-only leaves the
                    // highlight out.
                    paint_dark(dst, src, x + 1, y + 1, w, h, index_rgb(kInsensitiveHighlight));
                }
                paint_dark(dst, src, x, y, w, h, index_rgb(kInsensitiveShadow));
            }
            SetTextColor(dst, text);
            SelectObject(src, old);
        }
    } else if (flags & UI_DRAW_INVERTED) {
        if (d->luminance != nullptr) {
            const Hgdiobj old = SelectObject(src, d->luminance);
            const Colorref text = SetTextColor(dst, 0x000000), back = SetBkColor(dst, 0xFFFFFF);
            // XOR with black changes nothing and XOR with white inverts, so the destination flips
            // under light and transparent pixels and stays under dark ones.
            BitBlt(dst, x, y, w, h, src, 0, 0, SRCINVERT);
            SetTextColor(dst, text);
            SetBkColor(dst, back);
            SelectObject(src, old);
        }
    } else if (d->depth == 1 && d->luminance != nullptr) {
        const Hgdiobj old = SelectObject(src, d->luminance);
        // The context's own colours apply here: dark pixels take its text colour, the rest its
        // background colour.
        BitBlt(dst, x, y, w, h, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
    } else if (d->colour != nullptr) {
        const Hgdiobj old = SelectObject(src, d->colour);
        if (flags & UI_DRAW_FADED) {
            // Half strength over the background colour, then copied as the image would be.
            const Hbitmap buffer = CreateCompatibleBitmap(dst, w, h);
            if (buffer == nullptr) {
                // If no buffer can be made, the image is drawn at full strength and half of its
                // visible pixels are then covered with the background colour.
                copy_image(dst, d, src, entry_opaque(d));
                checker_visible(dst, d, GetBkColor(dst));
                SelectObject(src, old);
                DeleteDC(src);
                return 0;
            }
            const Hdc buffer_dc = CreateCompatibleDC(dst);
            const Hgdiobj old_buffer = SelectObject(buffer_dc, buffer);
            const Hbrush back = CreateSolidBrush(GetBkColor(dst));
            const Rect all{0, 0, w, h};
            FillRect(buffer_dc, &all, back);
            DeleteObject(back);
            // Only depth 32 has usable alpha in its pixels; the others keep byte 3 at 0 and would
            // vanish if it were read.
            const uint8_t format = d->depth == 32 ? AC_SRC_ALPHA : 0;
            // The constant alpha 128 is about half: a black opaque pixel over a white background
            // comes out as 127.
            if (!AlphaBlend(buffer_dc, 0, 0, w, h, src, 0, 0, w, h,
                            BlendFunction{AC_SRC_OVER, 0, 128, format})) {
                // The drawing layer blends what the system's blend refuses.
                uiGC into{};
                into.dc = buffer_dc;
                uiGC from{};
                from.dc = src;
                _ui_gfx_alpha_blend(&into, 0, 0, w, h, &from, 0, 0, w, h, 128, d->depth == 32 ? 0 : 1);
            }
            // The buffer now holds finished colours without meaningful alpha. Calling it depth 24
            // stops copy_image from blending again and leads it to the mask, so the background
            // filled in around the image isn't copied when a mask exists.
            uiImageDesc faded = *d;
            faded.depth = 24;
            copy_image(dst, &faded, buffer_dc, entry_opaque(d) || d->mask == nullptr);
            // The buffer has to be deselected before it is deleted.
            SelectObject(buffer_dc, old_buffer);
            DeleteObject(buffer);
            DeleteDC(buffer_dc);
        } else {
            copy_image(dst, d, src, entry_opaque(d));
        }
        SelectObject(src, old);
    }
    DeleteDC(src);
    return 0;
}

// Draws the source as a grid of three by three cells: corners unscaled, edges and middle stretched
// or tiled to fill dest. It takes opaque images of any depth and blended ones of depth 32; tiling
// needs an opaque image below depth 32. Other combinations return -1 before anything is drawn. The
// width and height of dest must not be negative, as std::clamp needs ordered bounds.
int _uint_image_draw_nine(uiGC* gc, const uiRect* dest, uiImageDesc* d, int flags, const uiRect* source, Hrgn clip,
                  const uiImageInsets* insets, int tile_across, int tile_down) {
    const bool opaque = (flags & UI_IMAGE_OPAQUE) != 0;
    if ((tile_across || tile_down) && !(opaque && d->depth < 32)) {
        return -1;
    }
    if (!opaque && d->depth < 32) {
        return -1;
    }
    if (gc == nullptr || gc->dc == nullptr || d->colour == nullptr) {
        return -1;
    }
    const bool blend = !opaque && d->depth == 32;
    const Hdc dst = gc->dc;
    const Hdc src_dc = CreateCompatibleDC(dst);
    const Hgdiobj old_bitmap = SelectObject(src_dc, d->colour);
    uiGC src{};
    src.dc = src_dc;
    // This mode drops or repeats rows and columns instead of combining their bits. The old mode is
    // put back at the end.
    const int old_mode = SetStretchBltMode(dst, COLORONCOLOR);
    // The context's clip and the extra clip narrow the current clip for the call.
    const Hrgn saved = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn gives 1 when a clip exists; otherwise the restore below passes null, which
    // removes clipping again.
    const bool had_clip = GetClipRgn(dst, saved) == 1;
    if (gc->region != nullptr) {
        _ui_gfx_and_logical_clip(gc, gc->region);
    }
    if (clip != nullptr) {
        _ui_gfx_and_logical_clip(gc, clip);
    }
    // A missing or empty source rectangle stands for the whole image.
    const uiRect s = source != nullptr && source->width > 0 && source->height > 0
                         ? *source
                         : uiRect{0, 0, d->width, d->height};
    const uiImageInsets in = insets != nullptr ? *insets : uiImageInsets{0, 0, 0, 0};
    // The left and top insets are served first, the right and bottom get what remains: width 10
    // with insets 8 and 6 gives 8 and 2, leaving no middle. Destination and source are limited
    // separately, so a small target doesn't shrink the source cells.
    const int dl = std::clamp(in.left, 0, dest->width), dr = std::clamp(in.right, 0, dest->width - dl);
    const int dt = std::clamp(in.top, 0, dest->height), db = std::clamp(in.bottom, 0, dest->height - dt);
    const int sl = std::clamp(in.left, 0, s.width), sr = std::clamp(in.right, 0, s.width - sl);
    const int st = std::clamp(in.top, 0, s.height), sb = std::clamp(in.bottom, 0, s.height - st);
    // With dest->x = 100, width 50 and insets 8 and 6, the columns start at 100, 108 and 144 and
    // are 8, 36 and 6 wide.
    const int dxs[3] = {dest->x, dest->x + dl, dest->x + dest->width - dr};
    const int dws[3] = {dl, dest->width - dl - dr, dr};
    const int dys[3] = {dest->y, dest->y + dt, dest->y + dest->height - db};
    const int dhs[3] = {dt, dest->height - dt - db, db};
    const int sxs[3] = {s.x, s.x + sl, s.x + s.width - sr};
    const int sws[3] = {sl, s.width - sl - sr, sr};
    const int sys[3] = {s.y, s.y + st, s.y + s.height - sb};
    const int shs[3] = {st, s.height - st - sb, sb};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            int w = dws[column], h = dhs[row], sw = sws[column], sh = shs[row];
            // Empty cells are skipped; this also keeps zero sizes away from the tiling code, which
            // divides by the cell size.
            if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
                continue;
            }
            int mode = 0;
            // Corners keep their scale: both sizes take the smaller value, so an oversized corner
            // is cut off, not squeezed.
            if (row != 1 && column != 1) {
                mode = 4;
                w = sw = std::min(w, sw);
                h = sh = std::min(h, sh);
            } else {
                const bool across = column == 1 && tile_across, down = row == 1 && tile_down;
                // Mode 1 repeats across, 2 down, 3 both ways, 0 stretches. An edge can tile just
                // along its length, so the top edge with tile_down alone is stretched. Blended
                // cells never tile, which matches the modes _uint_image_blend_section accepts.
                mode = across && down ? 3 : across ? 1 : down ? 2 : 0;
            }
            if (blend) {
                _uint_image_blend_section(gc, dxs[column], dys[row], w, h, &src, sxs[column], sys[row], sw,
                                          sh, mode);
            } else {
                _uint_image_copy_section(gc, dxs[column], dys[row], w, h, &src, sxs[column], sys[row], sw, sh,
                                         mode);
            }
        }
    }
    // SelectClipRgn works with a copy of the region, so the saved one can be deleted at once.
    SelectClipRgn(dst, had_clip ? saved : nullptr);
    DeleteObject(saved);
    SetStretchBltMode(dst, old_mode);
    SelectObject(src_dc, old_bitmap);
    DeleteDC(src_dc);
    if (gc->depth == 32 && d->depth < 32 && !blend) {
        // GDI left the drawn pixels without alpha.
        Hrgn drawn = _ui_gfx_create_rect_region(dest);
        if (clip != nullptr) {
            _ui_gfx_combine_region(&drawn, drawn, clip, 2);
        }
        _ui_gfx_fill_region(gc, ui_gfx_alpha_value(255), drawn);
        _ui_gfx_destroy_region(&drawn);
    }
    return 0;
}

// Reads a bitmap into newly allocated pixels. On input frame->depth says whether the caller
// accepts depth 32, so it is read before the frame is reset. After a failure the frame stays
// empty; after success its pixels belong to the caller.
int _uint_image_from_bitmap(Hbitmap bitmap, uiImageFrame* frame) {
    const bool accepts_deep = frame->depth > 24;
    *frame = uiImageFrame{0, 0, 0, 0, -1, -1, nullptr};
    BitmapDesc info{};
    if (bitmap == reinterpret_cast<Hbitmap>(intptr_t(-1)) || bitmap == nullptr ||
        GetObjectW(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight == 0) {
        return -1;
    }
    const int w = info.bmWidth, h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    BitmapInfo bi{};
    bi.bmiHeader.biWidth = w;
    // A negative height asks for top-down rows, the order pixel_at expects.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_BITFIELDS;
    std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
    const Hdc desktop = GetDC(nullptr);
    const int lines = GetDIBits(desktop, bitmap, 0, Uint(h), bgra.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, desktop);
    if (lines <= 0) {
        return -1;
    }
    bool has_alpha = false, partial = false;
    for (size_t i = 0; i < bgra.size(); i += 4) {
        has_alpha = has_alpha || bgra[i + 3] == 255;
        partial = partial || (bgra[i + 3] != 0 && bgra[i + 3] != 255);
    }
    // Depth 32 is chosen when the caller accepts it and the bitmap has both fully opaque and
    // partly transparent pixels. Alpha of just 0 and 255 fits depth 24, and alpha of 0 throughout
    // is taken as no alpha at all.
    const int depth = accepts_deep && has_alpha && partial ? 32 : 24;
    uint8_t* out = pixels_alloc(w, h, depth);
    if (out == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < bgra.size(); i += 4) {
        const int a = bgra[i + 3];
        // One offset serves both buffers, since depth 24 also takes four bytes a pixel here.
        uint8_t* o = out + i;
        o[0] = bgra[i + 2], o[1] = bgra[i + 1], o[2] = bgra[i];
        if (depth == 32) {
            if (a > 0 && a < 255) {
                for (int c = 0; c < 3; ++c) {
                    // Undoes the multiplication by alpha: 100 at alpha 128 becomes 199. The limit
                    // catches colours larger than their alpha, which would overflow the byte.
                    o[c] = uint8_t(std::min(255, o[c] * 255 / a));
                }
            }
            o[3] = uint8_t(a);
        } else {
            // 3 marks a transparent direct colour and 1 a visible one, as visible() reads them. If
            // no pixel has alpha 255, all are taken as visible.
            o[3] = has_alpha && a == 0 ? 3 : 1;
        }
    }
    *frame = uiImageFrame{0x17, w, h, depth, -1, -1, out};
    return 0;
}

int _uint_image_check_size(int* width, int* height) {
    // The system's size follows the system's DPI scaling; the toolkit's own scaling replaces it.
    const int toolkit = _ui_get_sys_value(kToolkitScaleValue), system = _ui_get_sys_value(kSystemScaleValue);
    // In 256ths: a toolkit value of 384 over a system value of 256 gives 384, so a size of 15
    // becomes 22. An unusable system value leaves the sizes as they are.
    const int ratio = system > 0 ? toolkit * 256 / system : 256;
    *width = GetSystemMetrics(SM_CXMENUCHECK) * ratio / 256;
    *height = GetSystemMetrics(SM_CYMENUCHECK) * ratio / 256;
    return 0;
}

// Finds a system picture, first as a shell icon, then as an icon or cursor resource, and sets the
// descriptor's size and hot spot. With a context it draws straight there and leaves both outputs
// alone. Without one it returns two bitmaps for the caller to delete.
int _uint_image_system(uiImageDesc* d, Hbitmap* over_black, Hbitmap* over_white) {
    int is_cursor = 0, large = 0;
    Hicon icon = _ui_shell_icon(d, &large);
    if (icon == nullptr) {
        const uintptr_t id = _ui_system_resource_id(d, &is_cursor, &large);
        if (id == 0) {
            return -1;
        }
        icon = is_cursor ? LoadCursorW(nullptr, make_int_resource(uint16_t(id)))
                         : LoadIconW(nullptr, make_int_resource(uint16_t(id)));
    }
    if (icon == nullptr) {
        return -1;
    }
    int w = GetSystemMetrics(is_cursor ? SM_CXCURSOR : large ? SM_CXICON : SM_CXSMICON);
    int h = GetSystemMetrics(is_cursor ? SM_CYCURSOR : large ? SM_CYICON : SM_CYSMICON);
    // -1 stands for no hot spot and remains for icons.
    d->hot_x = d->hot_y = -1;
    if (is_cursor) {
        IconInfo info;
        if (GetIconInfo(icon, &info)) {
            d->hot_x = int(info.xHotspot);
            d->hot_y = int(info.yHotspot);
            // GetIconInfo creates new bitmaps for the caller, which would pile up if not deleted
            // here.
            DeleteObject(info.hbmMask);
            DeleteObject(info.hbmColor);
        }
    }
    // Only a forced scaling above 100 % keeps the system's scaled size.
    if (_ui_get_user_scaling() <= kUnscaled) {
        w = unscale(w);
        h = unscale(h);
    }
    d->width = w;
    d->height = h;
    if (d->gc != nullptr && d->gc->dc != nullptr) {
        DrawIconEx(d->gc->dc, d->x, d->y, icon, w, h, 0, nullptr, DI_NORMAL);
        return 0;
    }
    const Hdc desktop = GetDC(nullptr);
    const Hdc dc = CreateCompatibleDC(desktop);
    Hbitmap pictures[2] = {CreateCompatibleBitmap(desktop, w, h), CreateCompatibleBitmap(desktop, w, h)};
    // Drawing over two backgrounds lets transparency be worked out: a pixel equal in both pictures
    // is opaque, one that shows each background is transparent.
    const Colorref backs[2] = {index_rgb(0), 0xFFFFFF};
    for (int i = 0; i < 2; ++i) {
        const Hgdiobj old = SelectObject(dc, pictures[i]);
        const Hbrush brush = CreateSolidBrush(backs[i]);
        const Rect all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
        // Each picture must leave the context, since a bitmap can be selected into just one
        // context at a time and the caller goes on using it.
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, desktop);
    *over_black = pictures[0];
    *over_white = pictures[1];
    return 0;
}

// Without a display: objects are marks, drawing does nothing, reading fails.
int none_create_mask(uiImageDesc* d) {
    d->mask = mark<Hbitmap>();
    return 0;
}
int none_create_luminance_mask(uiImageDesc* d) {
    d->luminance = mark<Hbitmap>();
    return 0;
}
// Neither size nor pixels are checked, unlike in _uint_image_create, so an empty image also gets
// its mark.
int none_create(uiImageDesc* d, int, const int32_t* const*, const int32_t*, int, const uint8_t*) {
    d->colour = mark<Hbitmap>();
    return 0;
}
// The marks aren't real handles, so they are cleared without any call to the system.
int none_destroy(uiImageDesc* d) {
    d->colour = d->mask = d->luminance = nullptr;
    return 0;
}
int none_create_cursor(uiImageDesc* d) {
    d->cursor = mark<Hcursor>();
    return 0;
}
int none_destroy_cursor(uiImageDesc* d) {
    d->cursor = nullptr;
    return 0;
}
int none_draw(uiImageDesc*, int) {
    return 0;
}
int none_draw_nine(uiGC*, const uiRect*, uiImageDesc*, int, const uiRect*, Hrgn, const uiImageInsets*, int,
                   int) {
    return 0;
}
// The frame is left as the caller passed it, without the reset that _uint_image_from_bitmap does.
int none_from_bitmap(Hbitmap, uiImageFrame*) {
    return -1;
}
int none_check_size(int*, int*) {
    return -1;
}
int none_system(uiImageDesc*, Hbitmap*, Hbitmap*) {
    return -1;
}

// Levels 1 and 3 have no image layer.
int absent_desc(uiImageDesc*) {
    return -1;
}
int absent_create(uiImageDesc*, int, const int32_t* const*, const int32_t*, int, const uint8_t*) {
    return -1;
}
int absent_draw(uiImageDesc*, int) {
    return -1;
}
int absent_draw_nine(uiGC*, const uiRect*, uiImageDesc*, int, const uiRect*, Hrgn, const uiImageInsets*, int,
                     int) {
    return -1;
}
int absent_from_bitmap(Hbitmap, uiImageFrame*) {
    return -1;
}
int absent_check_size(int*, int*) {
    return -1;
}
int absent_system(uiImageDesc*, Hbitmap*, Hbitmap*) {
    return -1;
}

// Indexed by display level, so the order of the rows matters, and the entries within a row must
// follow the member order of uiImageDriver.
constexpr uiImageDriver kRows[4] = {
    {none_create_mask, none_create_luminance_mask, none_create, none_destroy, none_create_cursor,
     none_destroy_cursor, none_draw, none_draw_nine, none_from_bitmap, none_check_size, none_system},
    {absent_desc, absent_desc, absent_create, absent_desc, absent_desc, absent_desc, absent_draw,
     absent_draw_nine, absent_from_bitmap, absent_check_size, absent_system},
    {_uint_image_create_mask, _uint_image_create_luminance_mask, _uint_image_create, _uint_image_destroy, _uint_image_create_cursor,
     _uint_image_destroy_cursor, _uint_image_draw, _uint_image_draw_nine, _uint_image_from_bitmap, _uint_image_check_size, _uint_image_system},
    {absent_desc, absent_desc, absent_create, absent_desc, absent_desc, absent_desc, absent_draw,
     absent_draw_nine, absent_from_bitmap, absent_check_size, absent_system},
};

// The brush origin offset of a tiled direction: the pattern starts at the destination's edge.
int tile_origin(int offset, int size) {
    // The result lies within one pattern length: with size 8, offset 13 gives 5 and offset -3 also
    // gives 5. Offset -8 gives 8, which equals 0 for a repeating pattern. The size must not be 0.
    return offset >= 0 ? offset % size : size - (-offset) % size;
}

} // namespace

// A level outside 0 to 3 gets row 1, whose operations return -1. The row is constant and lasts for
// the whole program, so the reference can be kept.
const uiImageDriver& _ui_image_driver() {
    const int level = _ui_sysdep_level();
    return kRows[level >= kNoDisplayLevel && level <= 3 ? level : 1];
}

// Copies one cell opaquely: mode 4 unscaled, mode 0 stretched, modes 1 to 3 tiled across, down or
// both. Tiling builds one tile as a bitmap and fills the target with it as a brush.
int _uint_image_copy_section(uiGC* dst, int x, int y, int width, int height, uiGC* src, int sx, int sy,
                             int swidth, int sheight, int mode) {
    if (mode == 4) {
        return BitBlt(dst->dc, x, y, width, height, src->dc, sx, sy, SRCCOPY) ? 0 : -1;
    }
    if (mode == 0) {
        return StretchBlt(dst->dc, x, y, width, height, src->dc, sx, sy, swidth, sheight, SRCCOPY) ? 0 : -1;
    }
    // The tile has the source's size where it repeats and the target's where it doesn't: mode 1
    // from 6x4 to 36x10 makes a tile of 6x10, laid six times.
    const int pw = mode == 2 ? width : swidth, ph = mode == 1 ? height : sheight;
    const Hdc pattern_dc = CreateCompatibleDC(src->dc);
    const Hbitmap pattern = CreateCompatibleBitmap(src->dc, pw, ph);
    if (pattern_dc == nullptr || pattern == nullptr) {
        DeleteDC(pattern_dc);
        return -1;
    }
    const Hgdiobj old_pattern = SelectObject(pattern_dc, pattern);
    StretchBlt(pattern_dc, 0, 0, pw, ph, src->dc, sx, sy, swidth, sheight, SRCCOPY);
    SelectObject(pattern_dc, old_pattern);
    Point window_origin{};
    GetWindowOrgEx(dst->dc, &window_origin);
    // The brush origin is in device units while x and y are logical, so the window origin is taken
    // off first: x = 23 with origin 10 gives 13.
    const int dx = x - window_origin.x, dy = y - window_origin.y;
    // In a direction that doesn't repeat, the tile is as large as the target and simply starts at
    // its edge.
    const int ox = mode == 1 || mode == 3 ? tile_origin(dx, pw) : dx;
    const int oy = mode == 2 || mode == 3 ? tile_origin(dy, ph) : dy;
    const Hbrush brush = CreatePatternBrush(pattern);
    Point old_origin{};
    SetBrushOrgEx(dst->dc, ox, oy, &old_origin);
    const Hgdiobj old_brush = SelectObject(dst->dc, brush);
    PatBlt(dst->dc, x, y, width, height, PATCOPY);
    // The brush and its origin are restored first, because a selected brush can't be deleted and
    // later pattern fills in this context rely on the origin.
    SelectObject(dst->dc, old_brush);
    SetBrushOrgEx(dst->dc, old_origin.x, old_origin.y, nullptr);
    DeleteObject(brush);
    DeleteObject(pattern);
    DeleteDC(pattern_dc);
    return 0;
}

// Blends one cell by its premultiplied alpha, stretched in mode 0 and unscaled in mode 4. The
// tiling modes return -1 and draw nothing.
int _uint_image_blend_section(uiGC* dst, int x, int y, int width, int height, uiGC* src, int sx, int sy,
                              int swidth, int sheight, int mode) {
    const BlendFunction blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (mode == 4) {
        // Taking the target size for the source makes the blend one to one, whatever source size
        // was passed.
        swidth = width;
        sheight = height;
    } else if (mode != 0) {
        return -1;
    }
    return AlphaBlend(dst->dc, x, y, width, height, src->dc, sx, sy, swidth, sheight, blend) ? 0 : -1;
}
