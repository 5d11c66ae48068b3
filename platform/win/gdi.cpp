// Device contexts and drawing objects as handle records. A new memory context holds the stock 1 x 1
// monochrome bitmap, and a bitmap is selected into one context at a time. Stock objects are made
// first after a start or reset, so their handles are the same on every run.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/monitors.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/sysvalues.h"
#include "platform/win/user.h"

#include <cstring>
#include <utility>

namespace plat::win {

using namespace detail;

namespace detail {

// Returns 0x00RRGGBB for 1- and 24-bit surfaces and the stored word, top byte included, for the
// 4-byte format. Coordinates are not checked, so x and y must lie inside the surface. One-bit rows
// keep the leftmost pixel in the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
uint32_t Surface::get(int x, int y) const {
    const uint8_t* r = row(y);
    if (bits_per_pixel == 1)
        return (r[x >> 3] >> (7 - (x & 7))) & 1 ? 0x00FFFFFFu : 0u;
    if (bits_per_pixel == 24) {
        const uint8_t* p = r + 3 * x;
        return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
    }
    // Copying through memcpy avoids assuming that the row bytes are aligned or typed as uint32_t.
    uint32_t v;
    std::memcpy(&v, r + 4 * x, 4);
    return v;
}

// The inverse of get, with the same layouts and the same need for coordinates inside the surface.
void Surface::put(int x, int y, uint32_t value) {
    uint8_t* r = row(y);
    if (bits_per_pixel == 1) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        // Any non-zero colour bit sets the pixel, so even dark grey would turn white here. The
        // brightness threshold belongs to colour_pixel, which has to run before the value arrives.
        if (value & 0x00FFFFFF)
            r[x >> 3] |= bit;
        else
            r[x >> 3] &= static_cast<uint8_t>(~bit);
        return;
    }
    if (bits_per_pixel == 24) { // no alpha to keep
        uint8_t* p = r + 3 * x;
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        return;
    }
    std::memcpy(r + 4 * x, &value, 4);
}

// The state is created on first use and never destroyed, so it stays valid for code that still
// runs during static destruction. Users lock its mutex before touching the tables.
GdiState& gdi() {
    static GdiState* state = new GdiState;
    return *state;
}

namespace {

// The flag is set before the object enters its table. DeleteObject and gdi_leaks both rely on it
// to leave stock objects alone.
template <class T> Hgdiobj add_stock(HandleTable<T>& table, std::unique_ptr<T> object) {
    object->stock = true;
    return to_handle<Hgdiobj>(table.add(std::move(object)));
}

std::unique_ptr<Brush> solid(Colorref c) {
    auto b = std::make_unique<Brush>();
    b->colour = c;
    return b;
}

std::unique_ptr<Pen> pen_of(Uint style, Colorref c) {
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->colour = c;
    return p;
}

} // namespace

Hfont make_stock_font(GdiState& g, int height, int weight, uint8_t pitch, const char16_t* face);

// Builds the stock set once; the caller holds g.mutex. A non-null stock_bitmap is the mark that
// the work is done, and it is set before the other objects are made, so a nested call would return
// at once. clear_gdi nulls it to have the set rebuilt. Reordering the additions below changes the
// handles they receive.
void ensure_stock(GdiState& g) {
    if (g.stock_bitmap)
        return;
    auto mono = std::make_unique<Surface>();
    // Two bytes are one row of a one-pixel-wide monochrome bitmap, since such rows are padded to
    // 16 bits. The bits pointer refers to this vector's buffer, so the vector must not be resized
    // afterwards.
    mono->own.assign(2, 0);
    mono->bits = mono->own.data();
    mono->stock = true;
    g.stock_bitmap = to_handle<Hbitmap>(g.bitmaps.add(std::move(mono)));
    g.stock[WHITE_BRUSH] = add_stock(g.brushes, solid(0xFFFFFF));
    g.stock[LTGRAY_BRUSH] = add_stock(g.brushes, solid(0xC0C0C0));
    g.stock[GRAY_BRUSH] = add_stock(g.brushes, solid(0x808080));
    g.stock[DKGRAY_BRUSH] = add_stock(g.brushes, solid(0x404040));
    g.stock[BLACK_BRUSH] = add_stock(g.brushes, solid(0));
    auto null_brush = solid(0);
    null_brush->style = BS_NULL;
    g.stock[NULL_BRUSH] = add_stock(g.brushes, std::move(null_brush));
    g.stock[WHITE_PEN] = add_stock(g.pens, pen_of(PS_SOLID, 0xFFFFFF));
    g.stock[BLACK_PEN] = add_stock(g.pens, pen_of(PS_SOLID, 0));
    g.stock[NULL_PEN] = add_stock(g.pens, pen_of(PS_NULL, 0));
    // The white given here is only a starting value. The dc_brush flag makes current_brush replace
    // it with the colour held by each context, and the pen below works the same way through
    // current_pen.
    auto dc_brush = solid(0xFFFFFF);
    dc_brush->dc_brush = true;
    g.stock[DC_BRUSH] = add_stock(g.brushes, std::move(dc_brush));
    auto dc_pen = pen_of(PS_SOLID, 0);
    dc_pen->dc_pen = true;
    g.stock[DC_PEN] = add_stock(g.pens, std::move(dc_pen));
    auto palette = std::make_unique<Palette>();
    // A Colorref holds red in its low byte, then green, then blue, which gives the order of the
    // shifts.
    for (Colorref c : kDefaultPalette)
        palette->entries.push_back(PaletteEntry{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                                static_cast<uint8_t>(c >> 16), 0});
    g.stock[DEFAULT_PALETTE] = add_stock(g.palettes, std::move(palette));
    g.stock[SYSTEM_FONT] = make_stock_font(g, -12, FW_NORMAL, VARIABLE_PITCH, u"DejaVu Sans");
    g.stock[DEFAULT_GUI_FONT] = make_stock_font(g, -12, FW_NORMAL, VARIABLE_PITCH, u"DejaVu Sans");
    g.stock[SYSTEM_FIXED_FONT] = make_stock_font(g, -12, FW_NORMAL, FIXED_PITCH, u"DejaVu Sans Mono");
    resize_screen(g);
}

// Returns null when the handle is in neither table. The pointer belongs to the table, so it is
// good only while the lock is held and the context has not been removed.
DeviceContext* find_dc(GdiState& g, Hdc hdc) {
    const uintptr_t v = handle_value(hdc);
    if (DeviceContext* dc = g.memory_dcs.get(v))
        return dc;
    return g.window_dcs.get(v);
}

// Finds the pixels behind a context: the selected bitmap for a memory context, the composed screen
// for a screen context, the window's view where a store exists. Otherwise the result is null. For
// the latter two the pointer refers to dc.view, inside the context itself.
Surface* target_surface(GdiState& g, const DeviceContext& dc) {
    if (dc.memory)
        return g.bitmaps.get(handle_value(dc.state.bitmap));
    if (dc.screen) { // what is read or drawn over must be the screen as it stands, at its present size
        compose(g);
        // The view is shifted by the negated origin of the virtual screen, because monitors may
        // lie left of or above zero. With left = -1920 the shift is 1920.
        dc.view = view_of(*g.screen, -g.virtual_screen.left, -g.virtual_screen.top);
    }
    return dc.screen || dc.store ? &dc.view : nullptr;
}

// Gives the area where drawing may land, in the context's own device coordinates, and empty when
// there is no surface. It is more than a query: for a window with a store it also marks the whole
// area as damaged, so it is meant for calls that are about to draw.
Region drawable(GdiState& g, const DeviceContext& dc) {
    const Surface* s = target_surface(g, dc);
    if (!s)
        return {};
    Region area = dc.memory   ? Region(Rect{0, 0, s->width, s->height})
                  : dc.screen ? Region(g.virtual_screen)
                              : dc.visible;
    // No clip means no limit, whereas a clip that is present but empty leaves nothing to draw on.
    if (dc.state.clip)
        area = Region::combine(area, *dc.state.clip, RGN_AND);
    if (dc.store && !area.empty()) { // what a window may draw there must reach the screen
        // A copy is moved to screen coordinates, since the area returned must stay relative to the
        // window.
        Region on_screen = area;
        on_screen.offset(dc.screen_origin.x, dc.screen_origin.y);
        damage_screen(g, on_screen);
    }
    return area;
}

// Returns the selected pen, or null if its handle no longer resolves. DC_PEN is one object shared
// by every context, so the context's colour goes into a copy in the caller's scratch pen, which
// must outlive the use of the result.
const Pen* current_pen(GdiState& g, const DeviceContext& dc, Pen& scratch) {
    const Pen* p = g.pens.get(handle_value(dc.state.pen));
    if (p && p->dc_pen) {
        scratch = *p;
        scratch.colour = dc.state.dc_pen;
        return &scratch;
    }
    return p;
}

// Works like current_pen: for DC_BRUSH the result points into scratch, for other brushes into the
// table.
const Brush* current_brush(GdiState& g, const DeviceContext& dc, Brush& scratch) {
    const Brush* b = g.brushes.get(handle_value(dc.state.brush));
    if (b && b->dc_brush) {
        scratch = *b;
        scratch.colour = dc.state.dc_brush;
        return &scratch;
    }
    return b;
}

Colorref resolve_colour(Colorref c) {
    // The index is taken modulo the table size, so one past the end wraps round instead of reading
    // outside the table.
    if ((c >> 24) == 0x01) // a palette index: the true-colour device takes the default palette's entry
        return kDefaultPalette[(c & 0xFFFF) % std::size(kDefaultPalette)];
    return c & 0x00FFFFFF; // PALETTERGB and DIBINDEX values keep their colour bits
}

// Turns a Colorref, with red lowest, into a pixel value, with blue lowest: 0x000080FF becomes
// 0x00FF8000. On a one-bit surface the result is white when the three channels add up to at least
// 384; this same colour gives 255 + 128 + 0 = 383 and so becomes black.
uint32_t colour_pixel(const Surface& s, Colorref colour) {
    const Colorref c = resolve_colour(colour);
    const uint32_t r = c & 0xFF, gr = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (s.bits_per_pixel == 1)
        return r + gr + b >= 3 * 128 ? 0x00FFFFFFu : 0u;
    return b | gr << 8 | r << 16;
}

// Gives the pixel a brush puts at device point (x, y). BS_NULL gets no special treatment here and
// would yield the brush's colour, so the decision not to paint has to be made before this call.
uint32_t brush_pixel(const Brush& b, const DcState& s, const Surface& surface, int x, int y) {
    if (b.style != BS_PATTERN || b.pattern.empty())
        return colour_pixel(surface, b.colour);
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again. With a width of 8, an x three pixels left of the origin gives -3,
    // then 5, which is the right column of the tile.
    const int px = ((x - s.brush_org.x) % b.pattern_w + b.pattern_w) % b.pattern_w;
    const int py = ((y - s.brush_org.y) % b.pattern_h + b.pattern_h) % b.pattern_h;
    const uint32_t v = b.pattern[static_cast<size_t>(py) * b.pattern_w + px];
    if (b.pattern_mono) // set bits take the background colour, clear ones the text colour
        return colour_pixel(surface, v ? s.bk : s.text);
    // Pattern values have blue lowest, so the channels are swapped into a Colorref before
    // colour_pixel applies its black or white threshold.
    if (surface.bits_per_pixel == 1)
        return colour_pixel(surface, rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    return v & 0x00FFFFFF;
}

} // namespace detail

namespace {

// Copies handles out of the stock table, so ensure_stock must have run first, as it does in
// new_dc.
DcState fresh_state(GdiState& g) {
    DcState s;
    s.bitmap = g.stock_bitmap;
    s.pen = g.stock[BLACK_PEN];
    s.brush = g.stock[WHITE_BRUSH];
    s.font = g.stock[SYSTEM_FONT];
    s.palette = g.stock[DEFAULT_PALETTE];
    return s;
}

// Looks the handle up in one table after another and answers from the first that knows it. Regions
// carry no stock flag, so they, like unknown handles, give false.
bool is_stock(GdiState& g, uintptr_t v) {
    if (const Surface* s = g.bitmaps.get(v))
        return s->stock;
    if (const Pen* p = g.pens.get(v))
        return p->stock;
    if (const Brush* b = g.brushes.get(v))
        return b->stock;
    if (const Font* f = g.fonts.get(v))
        return f->stock;
    if (const Palette* p = g.palettes.get(v))
        return p->stock;
    return false;
}

// Whether any context has the object selected.
bool in_use(GdiState& g, Hgdiobj object) {
    // Bitmaps are not compared here because their selected_in field already tells who holds them.
    // Regions need no check either, as selecting one copies it into the clip.
    bool used = false;
    auto check = [&](const DeviceContext& dc) {
        auto uses = [&](const DcState& s) {
            return s.pen == object || s.brush == object || s.font == object || s.palette == object;
        };
        if (uses(dc.state))
            used = true;
    };
    g.window_dcs.for_each(check);
    g.memory_dcs.for_each(check);
    return used;
}

// Frees the context's current bitmap for use elsewhere. The owner is compared first, so a bitmap
// held by another context is left alone, and stock bitmaps never have an owner. The handle in
// dc.state stays as it was; the caller replaces it or discards the context.
void unselect_bitmap(GdiState& g, const DeviceContext& dc, Hdc hdc) {
    if (Surface* b = g.bitmaps.get(handle_value(dc.state.bitmap)); b && b->selected_in == hdc)
        b->selected_in = nullptr;
}

} // namespace

namespace detail {

// Needs g.mutex held by the caller. A context that is neither a memory context nor tied to a
// window stands for the whole screen.
Hdc new_dc(GdiState& g, bool memory, Hwnd hwnd) {
    ensure_stock(g);
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = memory;
    dc->window = hwnd;
    dc->screen = !memory && !hwnd;
    dc->state = fresh_state(g);
    return to_handle<Hdc>(memory ? g.memory_dcs.add(std::move(dc)) : g.window_dcs.add(std::move(dc)));
}

} // namespace detail

// The window argument is ignored. Only the window table is searched, so a memory context gives 0
// and has to go through DeleteDC.
int ReleaseDC(Hwnd, Hdc hdc) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    return g.window_dcs.remove(handle_value(hdc)) ? 1 : 0;
}

Hdc CreateCompatibleDC(Hdc reference) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    // The reference is only checked for validity. Null is accepted, and nothing is copied from the
    // reference into the new context.
    if (reference && !find_dc(g, reference)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return new_dc(g, true, nullptr);
}

Bool DeleteDC(Hdc hdc) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    // Removal hands over ownership, which keeps the record alive until the end of the function.
    // Its bitmap handle is still needed to release the bitmap, which would otherwise stay marked
    // as selected and could not be deleted.
    std::unique_ptr<DeviceContext> dc = g.memory_dcs.remove(handle_value(hdc));
    if (!dc)
        dc = g.window_dcs.remove(handle_value(hdc));
    if (!dc) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    unselect_bitmap(g, *dc, hdc);
    return 1;
}

// Pushes a copy of the whole state and returns its level, counted from 1, so that 0 can mean
// failure.
int SaveDC(Hdc hdc) {
    return with_dc(hdc, 0, [](GdiState&, DeviceContext& dc) {
        dc.saved.push_back(dc.state);
        return static_cast<int>(dc.saved.size());
    });
}

Bool RestoreDC(Hdc hdc, int saved) {
    return with_dc(hdc, 0, [&](GdiState& g, DeviceContext& dc) {
        const int n = static_cast<int>(dc.saved.size());
        // Positive values name a level from 1, negative ones count back from the newest. With
        // three saved states, 2 gives index 1 and -1 gives index 2; 0 gives -1 and is refused.
        const int index = saved < 0 ? n + saved : saved - 1;
        if (index < 0 || index >= n)
            return 0;
        const DcState restored = dc.saved[static_cast<size_t>(index)];
        // The saved bitmap may since have been deleted or selected into another context. Both are
        // tested before anything changes, so a refused restore leaves the context and its saved
        // states as they were.
        if (restored.bitmap != dc.state.bitmap) {
            Surface* b = g.bitmaps.get(handle_value(restored.bitmap));
            if (!b || (b->selected_in && b->selected_in != hdc))
                return 0;
            unselect_bitmap(g, dc, hdc);
            if (!b->stock)
                b->selected_in = hdc;
        }
        dc.state = restored;
        // Drops the restored level together with those above it: restoring level 2 of three leaves
        // one.
        dc.saved.resize(static_cast<size_t>(index));
        return 1;
    });
}

// The table that knows the handle decides what is selected. Pens, brushes, fonts and bitmaps
// return the handle they replace, which callers use to put it back later.
Hgdiobj SelectObject(Hdc hdc, Hgdiobj object) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    const uintptr_t v = handle_value(object);
    if (!dc) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (g.pens.get(v))
        return std::exchange(dc->state.pen, object);
    if (g.brushes.get(v))
        return std::exchange(dc->state.brush, object);
    if (g.fonts.get(v))
        return std::exchange(dc->state.font, object);
    if (g.palettes.get(v))
        return nullptr; // palettes go through SelectPalette
    // The region is copied into the clip, so the caller may change or delete it afterwards. The
    // result is the region's kind cast to a handle, not an earlier object, and must not be
    // selected back.
    if (const RegionObject* r = g.regions.get(v)) {
        dc->state.clip = r->region;
        return to_handle<Hgdiobj>(static_cast<uint32_t>(r->region.kind()));
    }
    Surface* b = g.bitmaps.get(v);
    // Bitmaps go only into memory contexts, and only if free or already held by this one.
    if (!dc->memory || !b || (b->selected_in && b->selected_in != hdc)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Hbitmap previous = dc->state.bitmap;
    // The old bitmap is released before the new one is marked. In the other order, selecting the
    // same bitmap again would clear the mark just set.
    unselect_bitmap(g, *dc, hdc);
    // The stock bitmap starts out in every new memory context, so it cannot have a single owner.
    if (!b->stock)
        b->selected_in = hdc;
    dc->state.bitmap = object;
    return previous;
}

Bool DeleteObject(Hgdiobj object) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const uintptr_t v = handle_value(object);
    if (is_stock(g, v))
        return 1; // stock objects outlive every caller
    // Bitmaps are settled here through selected_in, because in_use below does not cover them. A
    // selected bitmap stays alive and the call fails.
    if (const Surface* b = g.bitmaps.get(v)) {
        if (b->selected_in)
            return 0;
        g.bitmaps.remove(v);
        return 1;
    }
    if (in_use(g, object))
        return 0;
    // Evaluation stops at the first table that gives up an object; a handle unknown to all of them
    // ends as 0.
    return g.pens.remove(v) || g.brushes.remove(v) || g.fonts.remove(v) || g.regions.remove(v) ||
                   g.palettes.remove(v)
               ? 1
               : 0;
}

Dword GetObjectType(Hgdiobj object) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const uintptr_t v = handle_value(object);
    if (g.bitmaps.get(v))
        return OBJ_BITMAP;
    if (g.memory_dcs.get(v))
        return OBJ_MEMDC;
    if (g.window_dcs.get(v))
        return OBJ_DC;
    if (g.pens.get(v))
        return OBJ_PEN;
    if (g.brushes.get(v))
        return OBJ_BRUSH;
    if (g.fonts.get(v))
        return OBJ_FONT;
    if (g.regions.get(v))
        return OBJ_REGION;
    if (g.palettes.get(v))
        return OBJ_PAL;
    set_last_error(ERROR_INVALID_HANDLE);
    return 0;
}

int GetObjectW(Hgdiobj object, int size, void* out) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const uintptr_t v = handle_value(object);
    // Shared by the record types below: a null buffer asks for the size, a buffer that is too
    // small gets 0 and no partial data. The null test comes first, so a size query works with any
    // value of size.
    auto give = [&](const auto& record) {
        const int n = static_cast<int>(sizeof record);
        if (!out)
            return n;
        if (size < n)
            return 0;
        std::memcpy(out, &record, sizeof record);
        return n;
    };
    if (const Surface* s = g.bitmaps.get(v)) {
        BitmapDesc d;
        d.bmWidth = s->width;
        d.bmHeight = s->height;
        // Monochrome rows are rounded up to whole 16-bit words: 17 pixels give (17 + 15) / 16 * 2
        // = 4 bytes.
        d.bmWidthBytes = s->bits_per_pixel == 1 ? (s->width + 15) / 16 * 2 : s->width * s->bits_per_pixel / 8;
        d.bmBitsPixel = static_cast<uint16_t>(s->bits_per_pixel);
        // The pixel address is given out for DIB sections alone; other bitmaps report null.
        d.bmBits = s->dib ? s->bits : nullptr;
        return give(d);
    }
    if (const Pen* p = g.pens.get(v)) {
        LogPen l;
        l.lopnStyle = p->style;
        l.lopnWidth.x = p->width;
        l.lopnColor = p->colour;
        return give(l);
    }
    if (const Brush* b = g.brushes.get(v)) {
        LogBrush l;
        l.lbStyle = b->style;
        l.lbColor = b->colour;
        return give(l);
    }
    if (const Font* f = g.fonts.get(v))
        return give(f->log);
    set_last_error(ERROR_INVALID_HANDLE);
    return 0;
}

Hgdiobj GetStockObject(int index) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    ensure_stock(g);
    // The bound of 20 takes in DC_PEN, the highest stock index, at 19.
    return index >= 0 && index < 20 ? g.stock[index] : nullptr;
}

Hgdiobj GetCurrentObject(Hdc hdc, Uint type) {
    return with_dc(hdc, Hgdiobj{}, [&](GdiState&, DeviceContext& dc) -> Hgdiobj {
        switch (type) {
        case OBJ_PEN:
            return dc.state.pen;
        case OBJ_BRUSH:
            return dc.state.brush;
        case OBJ_FONT:
            return dc.state.font;
        case OBJ_BITMAP:
            return dc.state.bitmap;
        default:
            return nullptr;
        }
    });
}

int GetDeviceCaps(Hdc hdc, int index) {
    return with_dc(hdc, 0, [&](GdiState& g, DeviceContext& dc) {
        // The surface is fetched for memory contexts only, so asking about a screen context does
        // not cause the screen to be composed. Window and screen contexts report the primary
        // monitor.
        const Surface* s = dc.memory ? target_surface(g, dc) : nullptr;
        const Monitor primary = monitors().front();
        switch (index) {
        case HORZRES:
            return s ? s->width : primary.rect.right - primary.rect.left;
        case VERTRES:
            return s ? s->height : primary.rect.bottom - primary.rect.top;
        case BITSPIXEL:
            return s ? s->bits_per_pixel : 32;
        case PLANES:
            return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return primary.dpi;
        default:
            return 0;
        }
    });
}

Bool GdiFlush() {
    return 1; // drawing is never batched
}

Hpen CreatePen(int style, int width, Colorref colour) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    // Even a call that needs no stock object builds them first, so that the caller's pen cannot
    // take a handle meant for one of them.
    ensure_stock(g);
    auto p = std::make_unique<Pen>();
    p->style = static_cast<Uint>(style);
    // Zero and negative widths become one pixel.
    p->width = width < 1 ? 1 : width;
    p->colour = colour;
    return to_handle<Hpen>(g.pens.add(std::move(p)));
}

// Takes solid and null brushes only and ignores the custom dash array. CreatePen locks the mutex
// itself, so this function locks it only after that call has returned.
Hpen ExtCreatePen(Dword style, Dword width, const LogBrush* brush, Dword, const Dword*) {
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Hpen pen = CreatePen(static_cast<int>(style), static_cast<int>(width), brush->lbColor);
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    // A null brush makes the pen draw nothing, whatever line style was asked for.
    if (brush->lbStyle == BS_NULL)
        g.pens.get(handle_value(pen))->style = PS_NULL;
    return pen;
}

Hbrush CreateSolidBrush(Colorref colour) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    ensure_stock(g);
    return to_handle<Hbrush>(g.brushes.add(solid(colour)));
}

Hbrush CreatePatternBrush(Hbitmap bitmap) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const Surface* s = g.bitmaps.get(handle_value(bitmap));
    if (!s) {
        set_last_error(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto b = std::make_unique<Brush>();
    b->style = BS_PATTERN;
    b->pattern_w = s->width;
    b->pattern_h = s->height;
    b->pattern_mono = s->bits_per_pixel == 1;
    // The pixels are copied row by row, the order in which brush_pixel indexes them. Later drawing
    // on the bitmap, or deleting it, does not affect the brush.
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            b->pattern.push_back(s->get(x, y));
    return to_handle<Hbrush>(g.brushes.add(std::move(b)));
}

namespace {

// Runs f on the context's state, with fail as the answer for a handle that is not a context. T is
// taken from fail, so the type of that argument also fixes the return type.
template <class T, class F> T set_state(Hdc hdc, T fail, F f) {
    return with_dc(hdc, fail, [&](GdiState&, DeviceContext& dc) { return f(dc.state); });
}

// The member pointer lets one function serve both origins. A null out still succeeds and just
// writes nothing.
Bool get_point(Hdc hdc, Point* out, Point DcState::*member) {
    return set_state(hdc, 0, [&](DcState& s) {
        if (out)
            *out = s.*member;
        return 1;
    });
}

Bool set_point(Hdc hdc, int x, int y, Point* previous, Point DcState::*member) {
    return set_state(hdc, 0, [&](DcState& s) {
        // The old value has to be written out before the new one replaces it.
        if (previous)
            *previous = s.*member;
        s.*member = {x, y};
        return 1;
    });
}

} // namespace

Colorref SetDCPenColor(Hdc hdc, Colorref c) {
    // Failure is CLR_INVALID because 0 is a valid colour, black. The colour keeps its top byte,
    // which resolve_colour examines when a pixel is made.
    return set_state(hdc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.dc_pen, c); });
}
Colorref SetDCBrushColor(Hdc hdc, Colorref c) {
    return set_state(hdc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.dc_brush, c); });
}
Bool SetBrushOrgEx(Hdc hdc, int x, int y, Point* previous) {
    return set_point(hdc, x, y, previous, &DcState::brush_org);
}
Colorref SetTextColor(Hdc hdc, Colorref c) {
    // The top byte is dropped before storing, so what is read back later is a plain 24-bit colour.
    return set_state(hdc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.text, c & 0xFFFFFF); });
}
Colorref GetTextColor(Hdc hdc) {
    return set_state(hdc, CLR_INVALID, [&](DcState& s) { return s.text; });
}
Colorref SetBkColor(Hdc hdc, Colorref c) {
    return set_state(hdc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.bk, c & 0xFFFFFF); });
}
Colorref GetBkColor(Hdc hdc) {
    return set_state(hdc, CLR_INVALID, [&](DcState& s) { return s.bk; });
}
int SetBkMode(Hdc hdc, int mode) {
    return set_state(hdc, 0, [&](DcState& s) { return std::exchange(s.bk_mode, mode); });
}
int GetBkMode(Hdc hdc) {
    return set_state(hdc, 0, [&](DcState& s) { return s.bk_mode; });
}
int SetROP2(Hdc hdc, int mode) {
    // Checked before the context is looked up; a mode out of range returns 0 and leaves the
    // current one in place.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return set_state(hdc, 0, [&](DcState& s) { return std::exchange(s.rop2, mode); });
}
int GetROP2(Hdc hdc) {
    return set_state(hdc, 0, [&](DcState& s) { return s.rop2; });
}
int SetPolyFillMode(Hdc hdc, int mode) {
    return set_state(hdc, 0, [&](DcState& s) { return std::exchange(s.fill_mode, mode); });
}
int SetArcDirection(Hdc hdc, int direction) {
    return set_state(hdc, 0, [&](DcState& s) { return std::exchange(s.arc_direction, direction); });
}
int GetArcDirection(Hdc hdc) {
    return set_state(hdc, 0, [&](DcState& s) { return s.arc_direction; });
}
int SetStretchBltMode(Hdc hdc, int mode) {
    return set_state(hdc, 0, [&](DcState& s) { return std::exchange(s.stretch_mode, mode); });
}
Uint SetTextAlign(Hdc hdc, Uint align) {
    return set_state(hdc, 0u, [&](DcState& s) { return std::exchange(s.text_align, align); });
}
Bool SetWindowOrgEx(Hdc hdc, int x, int y, Point* previous) {
    return set_point(hdc, x, y, previous, &DcState::window_org);
}
Bool GetWindowOrgEx(Hdc hdc, Point* out) {
    return get_point(hdc, out, &DcState::window_org);
}
Bool SetViewportOrgEx(Hdc hdc, int x, int y, Point* previous) {
    return set_point(hdc, x, y, previous, &DcState::viewport_org);
}
Bool GetViewportOrgEx(Hdc hdc, Point* out) {
    return get_point(hdc, out, &DcState::viewport_org);
}

Hpalette CreatePalette(const LogPalette* palette) {
    if (!palette || palette->palVersion != 0x300) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    ensure_stock(g);
    auto p = std::make_unique<Palette>();
    // Reads palNumEntries entries starting inside the header structure, so the caller must have
    // allocated that many behind it. They are copied, and the caller's block may be freed
    // afterwards.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return to_handle<Hpalette>(g.palettes.add(std::move(p)));
}

Hpalette SelectPalette(Hdc hdc, Hpalette palette, Bool) {
    return with_dc(hdc, Hpalette{}, [&](GdiState& g, DeviceContext& dc) -> Hpalette {
        // Anything but a live palette is refused with null, and the current palette stays
        // selected.
        if (!g.palettes.get(handle_value(palette)))
            return nullptr;
        return std::exchange(dc.state.palette, palette);
    });
}

Uint RealizePalette(Hdc hdc) {
    // No entries are ever remapped, so a valid context always gets 0, while GDI_ERROR marks a bad
    // one.
    return with_dc(hdc, GDI_ERROR, [](GdiState&, DeviceContext&) { return Uint{0}; });
}

Uint GetPaletteEntries(Hpalette palette, Uint start, Uint count, PaletteEntry* out) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const Palette* p = g.palettes.get(handle_value(palette));
    if (!p)
        return 0;
    const Uint size = static_cast<Uint>(p->entries.size());
    // Without a buffer the answer is the palette's full size, whatever start and count say.
    if (!out)
        return size;
    Uint n = 0;
    // Stops at the end of the palette: of 20 entries, start 18 and count 5 copy two and return 2.
    for (; n < count && start + n < size; ++n)
        out[n] = p->entries[start + n];
    return n;
}

Bool AnimatePalette(Hpalette palette, Uint start, Uint count, const PaletteEntry* entries) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Palette* p = g.palettes.get(handle_value(palette));
    if (!p || !entries)
        return 0;
    // Only entries flagged PC_RESERVED change.
    constexpr uint8_t kReserved = 0x01;
    // The source is indexed from 0 and the palette from start, so with start 10 the third source
    // entry goes to slot 12. An unflagged slot is skipped together with its source entry, which
    // keeps the rest in step. The copy includes peFlags, so a new entry without the flag fixes
    // that slot against later calls.
    for (Uint n = 0; n < count && start + n < p->entries.size(); ++n) {
        if (p->entries[start + n].peFlags & kReserved)
            p->entries[start + n] = entries[n];
    }
    return 1;
}

Colorref GetNearestColor(Hdc hdc, Colorref colour) {
    // The context is only checked for validity; the colour itself does not depend on it.
    return with_dc(hdc, CLR_INVALID, [&](GdiState&, DeviceContext&) { return resolve_colour(colour); });
}

namespace detail {

// Lists by kind what is still alive, one line for each kind with a count above zero, so an empty
// result means nothing was left behind. Stock objects are not counted. Contexts and regions have
// no stock flag and are counted apart from the rest.
std::vector<std::string> gdi_leaks() {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    std::vector<std::string> lines;
    int dcs = 0;
    auto count = [](const auto& table) {
        int n = 0;
        table.for_each([&](const auto& object) { n += object.stock ? 0 : 1; });
        return n;
    };
    g.window_dcs.for_each([&](const DeviceContext&) { ++dcs; });
    g.memory_dcs.for_each([&](const DeviceContext&) { ++dcs; });
    if (dcs)
        lines.push_back(std::to_string(dcs) + " device context(s)");
    const std::pair<const char*, int> objects[] = {{"bitmap(s)", count(g.bitmaps)},
                                                   {"pen(s)", count(g.pens)},
                                                   {"brush(es)", count(g.brushes)},
                                                   {"font(s)", count(g.fonts)},
                                                   {"palette(s)", count(g.palettes)}};
    for (const auto& [name, n] : objects)
        if (n)
            lines.push_back(std::to_string(n) + " " + name);
    int regions = 0;
    g.regions.for_each([&](const RegionObject&) { ++regions; });
    if (regions)
        lines.push_back(std::to_string(regions) + " region(s)");
    return lines;
}

// Empties every table under one lock, stock objects included, so all handles given out earlier
// become stale.
void clear_gdi() {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    g.window_dcs.clear();
    g.memory_dcs.clear();
    g.bitmaps.clear();
    g.pens.clear();
    g.brushes.clear();
    g.fonts.clear();
    g.regions.clear();
    g.palettes.clear();
    // This makes the next ensure_stock build the set again. Were it left set, that call would
    // return early and the stock handles would refer to objects that no longer exist.
    g.stock_bitmap = nullptr;
    for (Hgdiobj& s : g.stock)
        s = nullptr;
    g.screen.reset();
    g.stores.clear();
    g.scene.clear();
    g.damage = Region();
}

} // namespace detail

} // namespace plat::win

namespace plat::win::detail {

// Gives an existing brush the protection of a stock object: DeleteObject then reports success
// without removing it, and gdi_leaks passes over it. Handles that are not brushes are ignored, and
// clear_gdi still destroys the brush.
void mark_stock(Hgdiobj object) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    if (Brush* b = g.brushes.get(handle_value(object)))
        b->stock = true;
}

} // namespace plat::win::detail
