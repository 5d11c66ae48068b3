// The drawing side's records and handle tables, guarded by one mutex. Functions here expect the lock
// held unless they say otherwise.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/region.h"
#include "platform/win/internal/state.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat::win::detail {

struct Face;

// Pixels of a bitmap: 32-bit B, G, R, A or 1 bit per pixel, most significant bit first.
// Zero-filled bytes from calloc: a large block comes as the kernel's zero pages, so a surface that
// nothing draws on (the screen of a program that shows no window) costs no memory.
class ZeroedBytes {
public:
    ZeroedBytes() = default;
    ZeroedBytes(const ZeroedBytes& other) { copy_from(other); }
    ZeroedBytes& operator=(const ZeroedBytes& other) {
        if (this != &other) {
            copy_from(other);
        }
        return *this;
    }
    ZeroedBytes(ZeroedBytes&&) noexcept = default;
    ZeroedBytes& operator=(ZeroedBytes&&) noexcept = default;

    // `n` zero bytes; the value is always 0 (the form of std::vector's assign).
    void assign(size_t n, uint8_t) {
        bytes_.reset(static_cast<uint8_t*>(std::calloc(n != 0 ? n : 1, 1)));
        if (!bytes_) {
            throw std::bad_alloc();
        }
        size_ = n;
    }
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    void copy_from(const ZeroedBytes& other) {
        assign(other.size_, 0);
        if (other.size_ != 0) {
            std::memcpy(bytes_.get(), other.bytes_.get(), other.size_);
        }
    }
    std::unique_ptr<uint8_t, Free> bytes_;
    size_t size_ = 0;
};

struct Surface {
    int width = 1;
    int height = 1;
    int bits_per_pixel = 1;
    int stride = 2;
    bool bottom_up = false;
    bool dib = false;
    ZeroedBytes own;
    uint8_t* bits = nullptr;
    Hdc selected_in = nullptr;
    bool stock = false;

    // A view of the screen in virtual-screen coordinates may be reached at negative rows and columns.
    uint8_t* row(int y) const { return bits + static_cast<ptrdiff_t>(bottom_up ? height - 1 - y : y) * stride; }
    // Colour pixels as 0x00RRGGBB-style words with alpha on top (B, G, R, A in memory); monochrome
    // pixels as 0 or 0x00FFFFFF.
    uint32_t get(int x, int y) const;
    void put(int x, int y, uint32_t value);
};

struct Pen {
    Uint style = PS_SOLID;
    int width = 1;
    Colorref colour = 0;
    bool stock = false;
    bool dc_pen = false;
};

struct Brush {
    Uint style = BS_SOLID;
    Colorref colour = 0;
    bool stock = false;
    bool dc_brush = false;
    // Pattern brushes: an 8 x 8 (or the bitmap's size) copy, monochrome or colour.
    int pattern_w = 0;
    int pattern_h = 0;
    bool pattern_mono = false;
    std::vector<uint32_t> pattern;
};

struct Font {
    LogFontW log;
    // Read through face_of: a stock font matches its face on first use, so that a device context
    // alone does not open the font libraries.
    const Face* face = nullptr;
    bool stock = false;
    bool match_on_use = false;
    mutable std::once_flag matched;
    // Read through text_metrics: worked out from the face's tables once, as the font never changes.
    mutable TextMetricW metrics;
    mutable std::once_flag measured;
};

struct Palette {
    std::vector<PaletteEntry> entries;
    bool stock = false;
};

struct RegionObject {
    Region region;
};

// A world transform of GM_ADVANCED: one of the eight axis-aligned turns and mirrors (a signed
// permutation) and a whole-pixel translation. x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct WorldTransform {
    int m11 = 1;
    int m12 = 0;
    int m21 = 0;
    int m22 = 1;
    int dx = 0;
    int dy = 0;
    bool linear_identity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1; }
};

struct DcState {
    Hbitmap bitmap = nullptr;
    Hpen pen = nullptr;
    Hbrush brush = nullptr;
    Hfont font = nullptr;
    Hpalette palette = nullptr;
    Colorref text = 0;
    Colorref bk = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fill_mode = ALTERNATE;
    int arc_direction = AD_COUNTERCLOCKWISE;
    int stretch_mode = BLACKONWHITE;
    Uint text_align = 0;
    Point window_org;
    Point viewport_org;
    int graphics_mode = GM_COMPATIBLE;
    WorldTransform world;
    Point brush_org;
    Point position;
    Colorref dc_pen = 0;
    Colorref dc_brush = 0xFFFFFF;
    std::optional<Region> clip; // device coordinates
};

// A top-level window's retained pixels (32-bit, top-down, its window rectangle's size, alpha 0 but
// where UpdateLayeredWindow put it) and how the compositor lays it on what is below.
// A layered window either has attributes (SetLayeredWindowAttributes), and draws as any window, or
// has its pictures pushed (UpdateLayeredWindow), and its own drawing shows nowhere; taking the
// layered style away and back forgets which.
enum class LayeredMode { none, attributes, pushed };

struct Store {
    Surface pixels;
    LayeredMode mode = LayeredMode::none;
    int layered_resets = 0;  // the window's count when the mode was set
    Dword layered_flags = 0; // LWA_ALPHA, LWA_COLORKEY
    uint8_t layered_alpha = 255;
    Colorref layered_key = 0;
    bool per_pixel_alpha = false; // premultiplied, from UpdateLayeredWindow with AC_SRC_ALPHA
};

// A visible top-level window as the screen was last composed from it.
struct SceneEntry {
    uintptr_t hwnd = 0;
    Point origin; // of its store on the screen
    Region shape; // screen coordinates
    bool layered = false;
    int layered_resets = 0;
};

struct DeviceContext {
    bool memory = false;
    bool screen = false;
    Hwnd window = nullptr;
    DcState state;
    std::vector<DcState> saved;
    bool in_path = false;
    std::optional<Region> path; // device coordinates, the union of the figures traced

    // A window's context (store.cpp): its top-level's store, a view of it whose origin is the
    // device origin, what may be drawn in device coordinates, and where the origin is on the screen.
    std::shared_ptr<Store> store;
    mutable Surface view;
    Region visible;
    Point screen_origin;
};

struct GdiState {
    std::mutex mutex;
    HandleTable<DeviceContext> window_dcs{OBJ_DC};
    HandleTable<DeviceContext> memory_dcs{OBJ_MEMDC};
    HandleTable<Surface> bitmaps{OBJ_BITMAP};
    HandleTable<Pen> pens{OBJ_PEN};
    HandleTable<Brush> brushes{OBJ_BRUSH};
    HandleTable<Font> fonts{OBJ_FONT};
    HandleTable<RegionObject> regions{OBJ_REGION};
    HandleTable<Palette> palettes{OBJ_PAL};
    Hbitmap stock_bitmap = nullptr;
    Hgdiobj stock[20] = {};
    std::unique_ptr<Surface> screen;

    // The pixel side (store.cpp, compositor.cpp): stores by top-level window, the screen's place in
    // virtual coordinates, the scene it was composed from and what must be composed again.
    std::map<uintptr_t, std::shared_ptr<Store>> stores;
    Rect virtual_screen{0, 0, 1280, 1024};
    std::vector<SceneEntry> scene;
    Region damage; // screen coordinates
};

GdiState& gdi();
// Creates the stock objects and the screen after a start or a reset.
void ensure_stock(GdiState& g);
DeviceContext* find_dc(GdiState& g, Hdc hdc);
// A surface that reads and writes another's pixels with its origin at (x, y) of it.
Surface view_of(Surface& s, int x, int y);
// A new context: a memory one, a window's (its store set by the caller) or the screen's.
Hdc new_dc(GdiState& g, bool memory, Hwnd hwnd);
// Sizes the screen to the monitors' bounding rectangle, all of it to be composed.
void resize_screen(GdiState& g);
// The surface drawn into by a context: its bitmap, the screen, or null (a window without a store).
Surface* target_surface(GdiState& g, const DeviceContext& dc);
// Where drawing may reach, in device coordinates: the surface within the application clip.
Region drawable(GdiState& g, const DeviceContext& dc);

inline Point to_device(const DcState& s, int x, int y) {
    const WorldTransform& w = s.world;
    const int px = w.m11 * x + w.m21 * y + w.dx, py = w.m12 * x + w.m22 * y + w.dy;
    return {px - s.window_org.x + s.viewport_org.x, py - s.window_org.y + s.viewport_org.y};
}
// A logical rectangle's device rectangle (the image of its pixels, corners ordered), and back.
Rect to_device_rect(const DcState& s, const Rect& r);
Rect to_logical_rect(const DcState& s, const Rect& r);
// A logical region's device region.
Region to_device_region(const DcState& s, const Region& r);
// The logical pixel whose image is the device pixel (x, y).
Point to_logical_pixel(const DcState& s, int x, int y);

// Paints a device region with a brush under the context's ROP2, clipped to what is drawable. GDI
// primitives leave alpha 0 where they draw.
void paint_region(GdiState& g, DeviceContext& dc, const Region& area, const Brush& brush);
void paint_region_colour(GdiState& g, DeviceContext& dc, const Region& area, Colorref colour);
// The pen or brush a context draws with, with DC_PEN and DC_BRUSH resolved.
const Pen* current_pen(GdiState& g, const DeviceContext& dc, Pen& scratch);
const Brush* current_brush(GdiState& g, const DeviceContext& dc, Brush& scratch);
// The 20 static colours of the default palette, as 0x00BBGGRR.
inline constexpr Colorref kDefaultPalette[20] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
    0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
// The colour a COLORREF stands for: a palette index (0x01000000 | i) gives the default palette's
// entry, any other form its low 24 bits.
Colorref resolve_colour(Colorref c);
// The colour's nearest monochrome value on a 1-bit surface, else its pixel word with alpha 0.
uint32_t colour_pixel(const Surface& s, Colorref colour);
uint32_t brush_pixel(const Brush& b, const DcState& s, const Surface& surface, int x, int y);
const Font& current_font(GdiState& g, const DeviceContext& dc);

// Runs f(g, dc) under the lock (not held before); `fail`, with error 6, when the handle is no context.
template <class R, class F> R with_dc(Hdc hdc, R fail, F f) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    if (!dc) {
        set_last_error(ERROR_INVALID_HANDLE);
        return fail;
    }
    return f(g, *dc);
}

// The store's layered mode as the window's style stands (both locks held).
LayeredMode layered_mode(Store& store, const Window& top);
// Composes the damaged parts of the screen from the scene (lock held).
void compose(GdiState& g);
// Takes the scene afresh from the window tree, damaging what moved, appeared or went (USER lock held,
// then the GDI lock).
void refresh_scene(GdiState& g);
// Marks a screen area for composition.
void damage_screen(GdiState& g, const Region& area);
// Counts the screen's damages, so that a watcher can tell when to read it again.
uint64_t screen_changes();
// A top-level window's store, sized to its rectangle (made or resized as needed, keeping the pixels
// that still fit at the top left).
std::shared_ptr<Store> store_for(GdiState& g, uintptr_t hwnd, int width, int height);

std::vector<std::string> gdi_leaks(); // lock not held
void clear_gdi();                     // lock not held

} // namespace plat::win::detail
