// The DrawingArea's drawing: the drawing operations the application calls, the drawing buffer that
// keeps the picture between repaints, UPDATE, the repaint of its two views, the kernel's background
// and foreground slots, the capture of the picture, and the text and image measuring operations.
#include "ui/surfaces/drawing_area_parts.h"
#include "ui/surfaces/surface_children.h"

#include "ui/events/desktop/border.h"
#include "ui/events/desktop/ghost.h"
#include "ui/events/startup_services.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"
#include "ui/native/paint.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace drawarea {
namespace {

using namespace uiattr;
using plat::win::Point;

// Copy reads the application's arrays through a cast of an untyped pointer to these structs. That
// works only while each struct is exactly its run of 32-bit integers without padding: three points
// are the six integers x, y, x, y, x, y.
static_assert(sizeof(Point) == 2 * sizeof(int32_t), "a point is two 32-bit integers");
static_assert(sizeof(uiRect) == 4 * sizeof(int32_t), "a rectangle is four 32-bit integers");
static_assert(sizeof(uiArc) == 8 * sizeof(int32_t), "an arc is eight 32-bit integers");

// ClearArea sets this mode before it fills, and DrawOn puts it back after each operation that set
// the area's own drawing mode, so that mode does not leak into the next use of the context.
constexpr int kCopyMode = 0;

// What one operation draws with.
enum class Tool { none, colours, mode, pen, brush };

// The copies of points, rectangles, arcs and image insets are made in one buffer of 16 elements per
// kind, kept from its first use on; a copy of more, or one made while the kind's buffer is taken (a
// second list of points, or a drawing operation started from inside another), gets a block of its own
// that goes with the call.
template <typename T> struct ScratchAllocator {
    using value_type = T;
    // These statics exist once per element type, so the points and ends of one Call compete for
    // the same buffer: the first to ask gets it and the other takes a heap block.
    static constexpr size_t kKept = 16;
    static inline T* kept = nullptr;
    static inline bool taken = false;

    ScratchAllocator() = default;
    // Containers may rebind an allocator to another type and need this conversion. An instance
    // holds no state, so there is nothing to carry over.
    template <typename U> ScratchAllocator(const ScratchAllocator<U>&) {}
    T* allocate(size_t n) {
        // A growing vector asks for its new block while it still holds the old one. One that sits
        // in the kept buffer therefore moves to the heap when it grows, and gives the buffer back
        // only after its elements have moved.
        if (n <= kKept && !taken) {
            // The block is made for the full 16 elements whatever n is, since later requests of up
            // to 16 reuse it without asking for its size. It is not given back to the heap.
            if (kept == nullptr) {
                kept = static_cast<T*>(::operator new(kKept * sizeof(T)));
            }
            taken = true;
            return kept;
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) {
        // The address alone tells the two kinds of block apart. The kept one is only marked free,
        // because the next call uses it again.
        if (p == kept) {
            taken = false;
            return;
        }
        ::operator delete(p);
    }
    // All instances share the same statics, so a block taken through one can be returned through
    // another; answering true lets vectors hand over their storage when they are moved or swapped.
    template <typename U> bool operator==(const ScratchAllocator<U>&) const { return true; }
};
template <typename T> using Scratch = std::vector<T, ScratchAllocator<T>>;

// One drawing call with its arguments read. The copies belong to the call: a drawing operation
// started from inside another finds nothing of the outer one's.
struct Call {
    int operation = 0;
    // The lists of one call run in parallel: ends[i] belongs to points[i], names[i] to points[i]
    // or to rects[i] and insets[i], texts[i] to points[i]. Read fills the lists that belong
    // together with the same count, and the drawing code indexes them without checking again.
    Scratch<Point> points;
    Scratch<Point> ends;
    Scratch<uiRect> rects;
    Scratch<uiImageInsets> insets;
    Scratch<uiArc> arcs;
    // Only the pointers are copied here; the characters stay in the application's memory and are
    // read while the operation runs.
    std::vector<const char*> names;
    std::vector<const char16_t*> texts;
    uiRect source{};
    Point destination{};
    int32_t flags = 0;
    int32_t direction = 0;
    int32_t first_colour = 0;
    int32_t second_colour = 0;
};

// Copies count elements into out, which is left as it was on failure. The copy is needed because
// Scale changes the values in place, and the application's own array must not change with them.
template <typename T, typename A> bool Copy(std::vector<T, A>* out, const void* from, int count) {
    if (count < 1) {
        return false;
    }
    if (from == nullptr) {
        return false;
    }
    const auto* first = static_cast<const T*>(from);
    out->assign(first, first + count);
    return true;
}

// Every next_int takes one argument off the list, so the order of these statements is the order in
// which the application passes them. Written as arguments of one function call, the reads would
// have no fixed order.
uiRect ReadRect(ui_krn_args* a) {
    uiRect r{};
    r.x = a->next_int();
    r.y = a->next_int();
    r.width = a->next_int();
    r.height = a->next_int();
    return r;
}

Point ReadPoint(ui_krn_args* a) {
    Point p;
    p.x = a->next_int();
    p.y = a->next_int();
    return p;
}

// The first four values are a rectangle and the last four are two points, and Scale treats them
// accordingly.
uiArc ReadArc(ui_krn_args* a) {
    uiArc arc{};
    arc.x = a->next_int();
    arc.y = a->next_int();
    arc.width = a->next_int();
    arc.height = a->next_int();
    arc.x1 = a->next_int();
    arc.y1 = a->next_int();
    arc.x2 = a->next_int();
    arc.y2 = a->next_int();
    return arc;
}

// Inner (x, y, w, h) against the destination's size W x H: the insets (x, y, W - x - w, H - y - h).
uiImageInsets InsetsOf(const uiRect& destination, const uiRect& inner) {
    // Inner is relative to the destination's corner, so the destination's x and y play no part.
    // For a destination of 100 by 40 and an inner rectangle (10, 5, 70, 25) the insets are 10, 5,
    // 100 - 10 - 70 = 20 and 40 - 5 - 25 = 10. An inner rectangle that reaches past the
    // destination gives a negative right or bottom inset.
    return uiImageInsets{inner.x, inner.y, destination.width - inner.x - inner.width,
                         destination.height - inner.y - inner.height};
}

// Reads the arguments as the operation's form; false for a count below 1 (or a missing array).
bool Read(int operation, ui_krn_args* a, Call* call) {
    call->operation = operation;
    switch (operation) {
    case UI_clear_area_Op:
        return true;
    case UI_copy_area_Op:
        call->source = ReadRect(a);
        call->destination = ReadPoint(a);
        return true;
    case UI_draw_point_Op:
        // A single form is stored as a list of one element, so that DrawOn handles it with the
        // same code as the form that takes an array.
        call->points.push_back(ReadPoint(a));
        return true;
    case UI_draw_line_Op:
        call->points.push_back(ReadPoint(a));
        call->ends.push_back(ReadPoint(a));
        return true;
    case UI_draw_lines_Op: {
        const void* starts = a->next_pointer();
        const void* ends = a->next_pointer();
        const int count = a->next_int();
        // Both arrays must be there with at least one element; if either copy fails, the whole
        // operation is refused before anything is drawn.
        return Copy(&call->points, starts, count) && Copy(&call->ends, ends, count);
    }
    case UI_draw_points_Op:
    case UI_draw_polyline_Op:
    case UI_draw_polygon_Op:
    case UI_fill_polygon_Op: {
        // The pointer is read in a statement of its own because it comes before the count in the
        // argument list, and the order in which the arguments of a call are evaluated is not
        // fixed.
        const void* points = a->next_pointer();
        return Copy(&call->points, points, a->next_int());
    }
    case UI_draw_rect_Op:
    case UI_fill_rect_Op:
    case UI_draw_ellipse_Op:
    case UI_fill_ellipse_Op:
    case UI_draw_shadow_rect_Op:
        call->rects.push_back(ReadRect(a));
        return true;
    case UI_draw_rects_Op:
    case UI_fill_rects_Op:
    case UI_draw_ellipses_Op:
    case UI_fill_ellipses_Op:
    case UI_draw_shadow_rects_Op: {
        const void* rects = a->next_pointer();
        return Copy(&call->rects, rects, a->next_int());
    }
    case UI_draw_arc_Op:
    case UI_fill_arc_Op:
        call->arcs.push_back(ReadArc(a));
        return true;
    case UI_draw_arcs_Op:
    case UI_fill_arcs_Op: {
        const void* arcs = a->next_pointer();
        return Copy(&call->arcs, arcs, a->next_int());
    }
    case UI_fill_gradient_rect_Op:
        call->rects.push_back(ReadRect(a));
        call->direction = a->next_int();
        call->first_colour = a->next_int();
        call->second_colour = a->next_int();
        return true;
    case UI_draw_image_Op:
        call->names.push_back(static_cast<const char*>(a->next_pointer()));
        call->points.push_back(ReadPoint(a));
        call->flags = a->next_int();
        return true;
    case UI_draw_images_Op: {
        const void* names = a->next_pointer();
        const void* points = a->next_pointer();
        const int count = a->next_int();
        call->flags = a->next_int();
        return Copy(&call->names, names, count) && Copy(&call->points, points, count);
    }
    case UI_stretch_image_Op: {
        call->names.push_back(static_cast<const char*>(a->next_pointer()));
        const uiRect destination = ReadRect(a);
        const uiRect inner = ReadRect(a);
        call->flags = a->next_int();
        call->rects.push_back(destination);
        // The insets are worked out in the application's units, before Scale runs. Scale then
        // converts the destination and the insets separately.
        call->insets.push_back(InsetsOf(destination, inner));
        return true;
    }
    case UI_stretch_images_Op: {
        const void* names = a->next_pointer();
        const void* destinations = a->next_pointer();
        const void* inners = a->next_pointer();
        const int count = a->next_int();
        call->flags = a->next_int();
        std::vector<uiRect> inner;
        // All three arrays are copied with the same count, which is what lets the loop below index
        // the destinations by the position in inner.
        if (!Copy(&call->names, names, count) || !Copy(&call->rects, destinations, count) ||
            !Copy(&inner, inners, count)) {
            return false;
        }
        for (size_t i = 0; i < inner.size(); ++i) {
            call->insets.push_back(InsetsOf(call->rects[i], inner[i]));
        }
        return true;
    }
    case UI_draw_string_Op:
        call->texts.push_back(static_cast<const char16_t*>(a->next_pointer()));
        call->points.push_back(ReadPoint(a));
        return true;
    case UI_draw_strings_Op: {
        const void* texts = a->next_pointer();
        const void* points = a->next_pointer();
        const int count = a->next_int();
        return Copy(&call->texts, texts, count) && Copy(&call->points, points, count);
    }
    default:
        return false;
    }
}

// Decides what DrawOn prepares. With none the context's colours and mode are left alone; with the
// others the foreground, background and drawing mode are set, and pen or brush adds an object in
// the foreground colour. The outlines are not listed but arrive through the default, and so would
// a new operation that is not added here.
Tool ToolOf(int operation) {
    switch (operation) {
    case UI_clear_area_Op:
    case UI_copy_area_Op:
    case UI_fill_gradient_rect_Op:
    case UI_draw_shadow_rect_Op:
    case UI_draw_shadow_rects_Op:
        return Tool::none;
    case UI_draw_image_Op:
    case UI_draw_images_Op:
    case UI_stretch_image_Op:
    case UI_stretch_images_Op:
        return Tool::colours;
    case UI_draw_point_Op:
    case UI_draw_points_Op:
    case UI_draw_string_Op:
    case UI_draw_strings_Op:
        return Tool::mode;
    case UI_fill_rect_Op:
    case UI_fill_rects_Op:
    case UI_fill_ellipse_Op:
    case UI_fill_ellipses_Op:
    case UI_fill_arc_Op:
    case UI_fill_arcs_Op:
    case UI_fill_polygon_Op:
        return Tool::brush;
    default:
        return Tool::pen;
    }
}

bool HighDpi(DBHandle area) {
    return Int(area, kHighDPIEnabled) != 0;
}

// Unless HighDPIEnabled, everything is in unscaled units: positions scale, sizes by the extent rule.
void Scale(DBHandle area, Call* call) {
    if (HighDpi(area)) {
        return;
    }
    const auto position = [](int32_t* v) { *v = _ui_scale_by_dpi(*v); };
    const auto extent = [](int32_t* v) { *v = _ui_scale_extent(*v); };
    // The loops run over whatever lists the call holds, so one routine serves all the forms; a
    // list the operation did not fill is empty. Flags, direction and colours are not lengths and
    // stay as they are.
    for (Point& p : call->points) {
        position(&p.x);
        position(&p.y);
    }
    for (Point& p : call->ends) {
        position(&p.x);
        position(&p.y);
    }
    for (uiRect& r : call->rects) {
        position(&r.x);
        position(&r.y);
        extent(&r.width);
        extent(&r.height);
    }
    // The insets follow the rule for positions, not the one for sizes, although they are distances
    // from the destination's edges.
    for (uiImageInsets& i : call->insets) {
        position(&i.left);
        position(&i.top);
        position(&i.right);
        position(&i.bottom);
    }
    for (uiArc& a : call->arcs) {
        position(&a.x);
        position(&a.y);
        extent(&a.width);
        extent(&a.height);
        position(&a.x1);
        position(&a.y1);
        position(&a.x2);
        position(&a.y2);
    }
    position(&call->source.x);
    position(&call->source.y);
    extent(&call->source.width);
    extent(&call->source.height);
    position(&call->destination.x);
    position(&call->destination.y);
}

// Both 0 and DB_NULL_HANDLE count as no font being set. The fallback is the first entry of the
// system font table, and only if that entry is the default font; otherwise the caller gets
// DB_NULL_HANDLE. Drawing and measuring both come here, so they agree on the font.
DBHandle FontOf(DBHandle area) {
    const auto font = DBHandle(uint32_t(Int(area, k_Font)));
    if (font != 0 && font != DB_NULL_HANDLE) {
        return font;
    }
    const UiSystemFontEntry* table = _ui_system_font_table();
    return table != nullptr && table[0].kind == UI_FONT_DEFAULT ? table[0].font : DB_NULL_HANDLE;
}

// A value other than 1 or 2, 0 included, means plain text.
uint32_t RichFlags(DBHandle area) {
    switch (Int(area, kRichText)) {
    case 2:
        return UI_RICH_HTML;
    case 1:
        return UI_RICH_RTF;
    default:
        return 0;
    }
}

// DrawStrings and NativeStringSize build their format here, so a measured string has the same
// settings as a drawn one.
uiTextFormat FormatOf(DBHandle area) {
    uiTextFormat format{};
    _ui_comp_get_symbols(area, &format);
    format.colour_override = -1;
    // No style part: the strings take the context's colours, that is _FGColor.
    format.style_part = -1;
    return format;
}

// The parent draws its background into the rectangle of a context whose origin is the drawing's
// corner, that is the frame's margins inside the component.
void ParentBackground(DBHandle area, uiGC* gc, const uiRect& rect) {
    // Callers may pass rectangles straight from the application, so an empty or negative size is
    // dropped here.
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    const Margins m = MarginsOf(area);
    const ui_krn_rect where{rect.x, rect.y, rect.width, rect.height};
    // The context starts at the drawing's corner, while the parent needs to know where the
    // component's corner lies. With a left margin of 3 and a top margin of 2 that corner is at
    // (-3, -2).
    const ui_krn_point corner{-m.left, -m.top};
    _ui_krn_parent_draw_background(area, &where, nullptr, &corner, gc);
}

void ParentBackground(DBHandle area, uiGC* gc, plat::win::Hrgn region) {
    // The first call, without a buffer, only asks for the number of rectangles; the second fills a
    // vector of exactly that size. A count of 0 or less leaves nothing to paint.
    const int count = _ui_gfx_get_region_rects(region, nullptr);
    if (count <= 0) {
        return;
    }
    std::vector<uiRect> rects(static_cast<size_t>(count));
    _ui_gfx_get_region_rects(region, rects.data());
    for (const uiRect& r : rects) {
        ParentBackground(area, gc, r);
    }
}

// The background of the rectangle: BackgroundColor, or the parent's.
void Background(DBHandle area, uiGC* gc, const uiRect& rect, int32_t colour) {
    // The order of the tests matters: a colour that stands for the parent's background is dealt
    // with first, and -1 after that means that nothing is painted, so what is already in the
    // context shows.
    if (ParentColour(colour)) {
        ParentBackground(area, gc, rect);
        return;
    }
    if (colour == -1) {
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, rect.x, rect.y, rect.width, rect.height);
}

// Moves each edge inwards: (10, 10, 20, 12) by 2 gives (12, 12, 16, 8). The result can have a zero
// or negative size, which the caller has to check.
uiRect Inset(const uiRect& r, int by) {
    return uiRect{r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

// Stands in for a rectangle's outline when there is no foreground colour: the parent's background
// is painted along the edges only. For (10, 10, 20, 12) and a line of 2 the strips are the top
// (10, 10, 20, 2), the bottom (10, 20, 20, 2), the left (10, 12, 2, 8) and the right (28, 12, 2,
// 8), so no corner is painted twice.
void RectOutlineBackground(DBHandle area, uiGC* gc, const uiRect& r, int line) {
    const int by = std::max(1, line);
    // When the strips of opposite edges would meet or overlap, nothing is left inside and the
    // whole rectangle is painted in one go.
    if (r.width <= 2 * by || r.height <= 2 * by) {
        ParentBackground(area, gc, r);
        return;
    }
    ParentBackground(area, gc, uiRect{r.x, r.y, r.width, by});
    ParentBackground(area, gc, uiRect{r.x, r.y + r.height - by, r.width, by});
    ParentBackground(area, gc, uiRect{r.x, r.y + by, by, r.height - 2 * by});
    ParentBackground(area, gc, uiRect{r.x + r.width - by, r.y + by, by, r.height - 2 * by});
}

// Takes over the region and destroys it, also when it could not be made and is null. The caller
// must not use or destroy its handle afterwards.
void RegionBackground(DBHandle area, uiGC* gc, plat::win::Hrgn region) {
    if (region != nullptr) {
        ParentBackground(area, gc, region);
    }
    _ui_gfx_destroy_region(&region);
}

int32_t ImageMode(DBHandle area, int32_t flags, bool stretched) {
    // When both bits are set 0x200 wins, so flags of 0x600 give UI_DRAW_INSENSITIVE without
    // UI_DRAW_FADED.
    int32_t mode = (flags & 0x200) != 0 ? UI_DRAW_INSENSITIVE : (flags & 0x400) != 0 ? UI_DRAW_FADED : 0;
    if (stretched || HighDpi(area)) {
        mode |= UI_DRAW_SCALED;
    }
    return mode;
}

// The colour is _BGColor, the one the drawing operations use, not the component's BackgroundColor;
// drawarea_catchup_background relies on this when it swaps _BGColor for a moment. The mode is set
// here because DrawOn leaves it alone for this operation.
int ClearArea(DBHandle area, uiGC* gc) {
    _ui_gfx_set_mode(gc, kCopyMode);
    const uiRect whole{0, 0, Int(area, k_DrawingAreaWidth), Int(area, k_DrawingAreaHeight)};
    Background(area, gc, whole, Int(area, k_BGColor));
    return 0;
}

int CopyArea(uiGC* gc, const Call& call) {
    const uiRect& s = call.source;
    if (s.width <= 0 || s.height <= 0) {
        return 0;
    }
    // The copy goes through an offscreen context of the source's size, so that source and
    // destination may overlap: moving a strip 100 wide by 10 to the right would otherwise read
    // pixels it had just written. If that context cannot be made, the picture stays as it is.
    uiGC scratch{};
    if (_ui_gfx_create_offscreen_gc(gc, s.width, s.height, &scratch) != 0) {
        return 0;
    }
    _ui_gfx_copy_area(&scratch, 0, 0, s.width, s.height, gc, s.x, s.y, 0);
    _ui_gfx_copy_area(gc, call.destination.x, call.destination.y, s.width, s.height, &scratch, 0, 0, 0);
    _ui_gfx_destroy_offscreen_gc(&scratch);
    return 0;
}

void DrawImages(DBHandle area, uiGC* gc, const Call& call, bool stretched) {
    const int search_id = _ui_krn_get_search_id(area);
    const int32_t mode = ImageMode(area, call.flags, stretched);
    for (size_t i = 0; i < call.names.size(); ++i) {
        const char* name = call.names[i];
        // A missing or empty name skips only that image; the index still moves on, so the later
        // names keep their own positions.
        if (name == nullptr || *name == '\0') {
            continue;
        }
        _ui_image_load(name, search_id);
        uiImageDesc desc;
        desc.name = name;
        desc.gc = gc;
        // The stretched form reads rects and insets, the other one points. Only the pair that
        // belongs to the operation is filled, so the flag must match the operation.
        if (stretched) {
            _ui_image_draw_in_rect(&desc, mode, &call.rects[i], nullptr, &call.insets[i], 0, 0);
        } else {
            desc.x = call.points[i].x;
            desc.y = call.points[i].y;
            _ui_image_draw(&desc, mode);
        }
    }
}

void DrawStrings(DBHandle area, uiGC* gc, const Call& call) {
    const uiTextFormat format = FormatOf(area);
    const uint32_t flags = RichFlags(area);
    const DBHandle font = FontOf(area);
    for (size_t i = 0; i < call.texts.size(); ++i) {
        if (call.texts[i] == nullptr || *call.texts[i] == u'\0') {
            continue;
        }
        // Only the position comes from the application. The width of 0x7FFF, that is 32767, and
        // the height of 0 are fixed, so the call has no box of its own to fit the text into.
        uiRect at{call.points[i].x, call.points[i].y, 0x7FFF, 0};
        _ui_richtext_draw(call.texts[i], &format, flags, font, &at, 0, 3, gc);
    }
}

// What the drawing attributes say for one call.
struct Look {
    int32_t foreground;
    int32_t background;
    int32_t mode;
    int32_t fill;
    int32_t line_style;
    int32_t line_width;
};

// The attributes are read once per operation, and the same Look then serves the buffer and the
// view. Making the buffer in between may run UPDATE, and what the application changes there does
// not affect the operation already under way.
Look LookOf(DBHandle area) {
    Look look{};
    look.foreground = Int(area, k_FGColor);
    look.background = Int(area, k_BGColor);
    look.mode = Int(area, kDrawingMode);
    look.fill = Int(area, kFillMode);
    look.line_style = Int(area, kLineStyle);
    look.line_width = Int(area, kLineWidth);
    // The line width follows the rule for sizes, as the rectangles do. It may still be 0 here; the
    // places that use it raise it to at least 1.
    if (!HighDpi(area)) {
        look.line_width = _ui_scale_extent(look.line_width);
    }
    return look;
}

bool NoColour(int32_t colour) {
    return colour == kNoColour;
}

// Draws one operation into one context: it sets the colours and mode, makes the pen or brush,
// draws, then undoes both. It expects a call that Read has filled and Scale has converted, and it
// does not change the call, so it can run twice for the buffer and the view.
void DrawOn(DBHandle area, uiGC* gc, const Call& call, const Look& look) {
    const Tool tool = ToolOf(call.operation);
    const bool coloured = tool != Tool::none;
    if (coloured) {
        // A colour of -1 leaves the context's own colour in place, but unlike kNoColour it still
        // counts as a colour below, so the pen or brush is made with it.
        if (look.foreground != -1 && !NoColour(look.foreground)) {
            _ui_gfx_set_foreground(gc, look.foreground);
        }
        if (look.background != -1 && !NoColour(look.background)) {
            _ui_gfx_set_background(gc, look.background);
        }
        _ui_gfx_set_mode(gc, look.mode);
    }
    uiPen pen = nullptr;
    uiBrush brush = nullptr;
    const bool has_colour = !NoColour(look.foreground);
    if (tool == Tool::pen && has_colour) {
        pen = _ui_gfx_create_pen(gc, look.foreground, look.line_style, std::max(1, look.line_width));
    }
    if (tool == Tool::brush && has_colour) {
        brush = _ui_gfx_create_brush(gc, look.foreground, look.fill);
    }
    // These tell a missing colour from a pen or brush that could not be made. Without a colour
    // some shapes are filled with the parent's background; after a failure nothing is drawn.
    const bool no_pen = tool == Tool::pen && !has_colour;
    const bool no_brush = tool == Tool::brush && !has_colour;
    const int count_points = int(call.points.size());
    switch (call.operation) {
    case UI_clear_area_Op:
        ClearArea(area, gc);
        break;
    case UI_copy_area_Op:
        CopyArea(gc, call);
        break;
    case UI_draw_point_Op:
    case UI_draw_points_Op:
        // Points, lines, polylines, polygon outlines and arc outlines have no substitute when the
        // colour is missing: they simply draw nothing.
        if (has_colour) {
            _ui_gfx_draw_points(gc, look.foreground, call.points.data(), count_points);
        }
        break;
    case UI_draw_line_Op:
    case UI_draw_lines_Op:
        if (pen != nullptr) {
            for (size_t i = 0; i < call.points.size(); ++i) {
                _ui_gfx_draw_line(gc, pen, call.points[i].x, call.points[i].y, call.ends[i].x, call.ends[i].y);
            }
        }
        break;
    case UI_draw_polyline_Op:
        if (pen != nullptr) {
            _ui_gfx_draw_polyline(gc, pen, call.points.data(), count_points);
        }
        break;
    case UI_draw_polygon_Op:
        if (pen != nullptr) {
            _ui_gfx_draw_polygon(gc, pen, call.points.data(), count_points);
        }
        break;
    case UI_draw_rect_Op:
    case UI_draw_rects_Op:
        if (pen != nullptr) {
            _ui_gfx_draw_rect(gc, pen, call.rects.data(), int(call.rects.size()));
        } else if (no_pen) {
            for (const uiRect& r : call.rects) {
                RectOutlineBackground(area, gc, r, look.line_width);
            }
        }
        break;
    case UI_fill_rect_Op:
    case UI_fill_rects_Op:
        if (brush != nullptr) {
            _ui_gfx_fill_rects(gc, brush, call.rects.data(), int(call.rects.size()));
        } else if (no_brush) {
            for (const uiRect& r : call.rects) {
                ParentBackground(area, gc, r);
            }
        }
        break;
    case UI_draw_ellipse_Op:
    case UI_draw_ellipses_Op:
        if (pen != nullptr) {
            _ui_gfx_draw_ellipse(gc, pen, call.rects.data(), int(call.rects.size()));
        } else if (no_pen) {
            for (const uiRect& r : call.rects) {
                // The outline without a colour is the ellipse's region combined with a second one
                // inset by the line width. For a rectangle of 20 by 12 and a line of 2 the inner
                // ellipse is 16 by 8. If the line leaves no inner size, the whole ellipse is
                // painted.
                const uiRect inner = Inset(r, std::max(1, look.line_width));
                plat::win::Hrgn ring = _ui_gfx_create_ellipse_region(&r);
                if (inner.width > 0 && inner.height > 0) {
                    plat::win::Hrgn hole = _ui_gfx_create_ellipse_region(&inner);
                    _ui_gfx_combine_region(&ring, ring, hole, 1);
                    _ui_gfx_destroy_region(&hole);
                }
                // The ring goes to RegionBackground, which destroys it, so only the inner region
                // is destroyed in this loop.
                RegionBackground(area, gc, ring);
            }
        }
        break;
    case UI_fill_ellipse_Op:
    case UI_fill_ellipses_Op:
        if (brush != nullptr) {
            _ui_gfx_fill_ellipse(gc, brush, call.rects.data(), int(call.rects.size()));
        } else if (no_brush) {
            for (const uiRect& r : call.rects) {
                RegionBackground(area, gc, _ui_gfx_create_ellipse_region(&r));
            }
        }
        break;
    case UI_draw_arc_Op:
    case UI_draw_arcs_Op:
        _ui_gfx_set_arc_direction(gc, Int(area, kArcDirection));
        if (pen != nullptr) {
            _ui_gfx_draw_arc(gc, pen, call.arcs.data(), int(call.arcs.size()));
        }
        break;
    case UI_fill_arc_Op:
    case UI_fill_arcs_Op: {
        // The fill mode and direction go both into the context, for the brush, and into the region
        // used without a colour, so both ways cover the same shape. The polygon's fill rule below
        // is handled alike.
        const int chord = Int(area, kArcFillMode);
        const int direction = Int(area, kArcDirection);
        _ui_gfx_set_arc_fill_mode(gc, chord);
        _ui_gfx_set_arc_direction(gc, direction);
        if (brush != nullptr) {
            _ui_gfx_fill_arc(gc, brush, call.arcs.data(), int(call.arcs.size()));
        } else if (no_brush) {
            for (const uiArc& arc : call.arcs) {
                RegionBackground(area, gc, _ui_gfx_create_arc_region(&arc, chord, direction));
            }
        }
        break;
    }
    case UI_fill_polygon_Op: {
        const int rule = Int(area, kPolygonFillMode);
        _ui_gfx_set_fill_rule(gc, rule);
        if (brush != nullptr) {
            _ui_gfx_fill_polygon(gc, brush, call.points.data(), count_points);
        } else if (no_brush) {
            RegionBackground(area, gc, _ui_gfx_create_polygon_region(call.points.data(), count_points, rule));
        }
        break;
    }
    case UI_fill_gradient_rect_Op:
        // Read stores exactly one rectangle for this operation, so the first element is there. The
        // colours come from the arguments, not from the area's attributes.
        _ui_gfx_fill_gradient(gc, &call.rects[0], nullptr, call.direction, call.first_colour, call.second_colour);
        break;
    case UI_draw_image_Op:
    case UI_draw_images_Op:
        DrawImages(area, gc, call, false);
        break;
    case UI_stretch_image_Op:
    case UI_stretch_images_Op:
        DrawImages(area, gc, call, true);
        break;
    case UI_draw_string_Op:
    case UI_draw_strings_Op:
        DrawStrings(area, gc, call);
        break;
    case UI_draw_shadow_rect_Op:
    case UI_draw_shadow_rects_Op:
        for (const uiRect& r : call.rects) {
            _ui_draw_border(gc->window, gc, &r, 2, Int(area, k_ShadowStyle));
        }
        break;
    default:
        break;
    }
    // The context outlives this operation: during UPDATE the same one takes all the drawings, and
    // the repaint goes on using it afterwards.
    if (coloured) {
        _ui_gfx_set_mode(gc, kCopyMode);
    }
    _ui_gfx_destroy_pen(&pen);
    _ui_gfx_destroy_brush(&brush);
}

uiGC* KeptBufferContext(DBHandle area) {
    return static_cast<uiGC*>(_ui_attr_retrieve_ptr(area, k_DrawingAreaBufferContext));
}

plat::win::Hbitmap BufferBitmap(DBHandle area) {
    return static_cast<plat::win::Hbitmap>(_ui_attr_retrieve_ptr(area, k_DrawingAreaBuffer));
}

// The buffer has two forms, of which drawarea_create_buffer stores one and sets the other to 0: a
// bitmap, or a whole offscreen context on the heap where the bitmap route failed.
bool HasBuffer(DBHandle area) {
    return KeptBufferContext(area) != nullptr || BufferBitmap(area) != nullptr;
}

// A context on the buffer: a copy of the kept offscreen context, or a new one over the bitmap.
struct BufferGC {
    // There is no destructor, so whoever gets an open one must call CloseBuffer. The compatible
    // flag marks a context made just for this use, which has to be destroyed; a copy of the kept
    // context shares its handles with the stored one and must be left alone.
    uiGC gc{};
    bool open = false;
    bool compatible = false;
};

BufferGC drawarea_get_buffer_gc(DBHandle area, uiGC* like) {
    BufferGC out;
    if (uiGC* kept = KeptBufferContext(area)) {
        out.gc = *kept;
        out.open = true;
        return out;
    }
    // The bitmap form needs a context to be compatible with. Without one the result comes back
    // with open false, and callers must test that before drawing.
    plat::win::Hbitmap bitmap = BufferBitmap(area);
    if (bitmap != nullptr && like != nullptr && _ui_gfx_create_compatible_gc(like, bitmap, &out.gc) == 0) {
        out.open = true;
        out.compatible = true;
    }
    return out;
}

void CloseBuffer(BufferGC* buffer) {
    if (buffer->compatible) {
        _ui_gfx_destroy_offscreen_gc(&buffer->gc);
    }
    buffer->open = false;
}

// A context of the content view in its own space, leaving the children out when ClipChildren.
struct ViewGC {
    uiGC gc{};
    bool open = false;
    // A null view, or one that gives no context, leaves open false, and the destructor then
    // releases nothing.
    ViewGC(uiView* view, int over_children) {
        open = view != nullptr && _ui_view_get_gc(view, nullptr, over_children, &gc) == 0;
    }
    ~ViewGC() {
        if (open) {
            _ui_view_release_gc(&gc);
        }
    }
    // A copy would release the same context a second time.
    ViewGC(const ViewGC&) = delete;
    ViewGC& operator=(const ViewGC&) = delete;
};

int drawarea_catchup_background(DBHandle area);

// Runs the application's UPDATE with its drawings sent to gc: while the attribute is set,
// drawarea_do_draw draws there and nowhere else. The former value is put back at the end, so an
// UPDATE nested in another returns to the outer context.
void drawarea_update(DBHandle area, uiGC* gc) {
    void* previous = _ui_attr_retrieve_ptr(area, k_DrawingAreaContext);
    Store(area, k_DrawingAreaContext, intptr_t(gc));
    _ui_krn_callback_with_data(area, UI_UPDATE_ACTION, 1);
    // An UPDATE that drew nothing still gets its background here. This must come before the
    // attribute is put back, as the clearing goes to the same context.
    drawarea_catchup_background(area);
    Store(area, k_DrawingAreaContext, intptr_t(previous));
}

// Ghost playback keeps the picture in a buffer while a trail plays, as DoubleBuffered does.
bool BufferWished(DBHandle area) {
    return Int(area, kDoubleBuffered) != 0 || (_ui_ghost_playback_on() != 0 && _ui_trail_playback_active() != 0);
}

// The background of the buffer: the parent's (the frame's margins as offset), or BackgroundColor.
void FillBuffer(DBHandle area, uiGC* gc, int width, int height) {
    Background(area, gc, uiRect{0, 0, width, height}, Int(area, kBackgroundColor));
}

// Replaces the buffer with one of the given size, fills it with the background and, if asked, lets
// UPDATE draw the picture into it. Returns -1 when there is no context to model it on or the
// buffer cannot be made.
int drawarea_create_buffer(DBHandle area, uiGC* given, int width, int height, int run_update) {
    // A drawing of zero size still gets a buffer of 1 by 1, so HasBuffer is true afterwards and it
    // is not tried again at each drawing.
    width = std::max(1, width);
    height = std::max(1, height);
    // The view's context is opened only when none is given. It has to stay open until the function
    // ends, because like may point into it.
    ViewGC view(given == nullptr ? surface_content_view(area) : nullptr, 1);
    uiGC* like = given != nullptr ? given : view.open ? &view.gc : nullptr;
    if (like == nullptr) {
        return -1;
    }
    // The old buffer goes only after a context has been found, so a call without one leaves it in
    // place. It must go before the new values are stored, which would overwrite its only handles.
    level_ops().destroy_buffer(area);
    plat::win::Hbitmap bitmap = _ui_gfx_create_bitmap(like, width, height);
    // A trial: the bitmap is kept only if a compatible context can be opened on it, as each later
    // use will do. Otherwise it is destroyed and an offscreen context is kept in its place.
    uiGC probe{};
    if (bitmap != nullptr && _ui_gfx_create_compatible_gc(like, bitmap, &probe) == 0) {
        _ui_gfx_destroy_offscreen_gc(&probe);
        Store(area, k_DrawingAreaBuffer, intptr_t(bitmap));
        Store(area, k_DrawingAreaBufferContext, 0);
    } else {
        _ui_gfx_destroy_bitmap(&bitmap);
        auto* kept = new uiGC{};
        if (_ui_gfx_create_offscreen_gc(like, width, height, kept) != 0) {
            delete kept;
            return -1;
        }
        Store(area, k_DrawingAreaBuffer, 0);
        Store(area, k_DrawingAreaBufferContext, intptr_t(kept));
    }
    BufferGC buffer = drawarea_get_buffer_gc(area, like);
    if (!buffer.open) {
        return -1;
    }
    // The background goes in first and UPDATE draws over it. While a buffer is wished,
    // drawarea_catchup_background paints nothing, so this is the only background such a picture
    // gets.
    FillBuffer(area, &buffer.gc, width, height);
    if (run_update != 0 && _ui_krn_action_is_set(area, UI_UPDATE_ACTION) == 1) {
        drawarea_update(area, &buffer.gc);
    }
    CloseBuffer(&buffer);
    return 0;
}

// Releases whichever form is stored and sets both attributes to 0, so a second call finds nothing
// to do. The kept context was made with new by drawarea_create_buffer, hence the delete after its
// contents are destroyed.
void drawarea_destroy_buffer(DBHandle area) {
    if (uiGC* kept = KeptBufferContext(area)) {
        _ui_gfx_destroy_offscreen_gc(kept);
        delete kept;
    }
    plat::win::Hbitmap bitmap = BufferBitmap(area);
    _ui_gfx_destroy_bitmap(&bitmap);
    Store(area, k_DrawingAreaBuffer, 0);
    Store(area, k_DrawingAreaBufferContext, 0);
}

// The buffer at the drawing size, made (with UPDATE run into it) when it is wished and missing.
void EnsureBuffer(DBHandle area, uiGC* like) {
    // The outcome is not reported: creating may fail, or do nothing at a level without drawing, so
    // callers ask HasBuffer afterwards. With a null like the buffer is modelled on the content
    // view.
    if (BufferWished(area) && !HasBuffer(area)) {
        level_ops().create_buffer(area, like, Int(area, k_DrawingAreaWidth), Int(area, k_DrawingAreaHeight), 1);
    }
}

int drawarea_do_draw(DBHandle area, uiView* content, int operation, ui_krn_args* arguments) {
    Call call;
    // The arguments are checked before the view, so a count below 1 gives -1 even where nothing
    // could be drawn, as NoDraw also does.
    if (!Read(operation, arguments, &call)) {
        return -1;
    }
    if (content == nullptr) {
        return 0;
    }
    // The first drawing after a repaint began lays the parent's background if it is still owed.
    // UI_clear_area_Op is left out because drawarea_catchup_background itself issues that
    // operation through this function.
    if (operation != UI_clear_area_Op) {
        drawarea_catchup_background(area);
    }
    // This changes the call in place, so it must run once only; the buffer and the view are then
    // both drawn from the converted values.
    Scale(area, &call);
    const Look look = LookOf(area);
    auto* update_gc = static_cast<uiGC*>(_ui_attr_retrieve_ptr(area, k_DrawingAreaContext));
    // While UPDATE runs its context is the one target: it is the buffer's when UPDATE fills the
    // buffer, the repaint's otherwise.
    if (update_gc != nullptr) {
        DrawOn(area, update_gc, call, look);
        return 0;
    }
    ViewGC view(content, Int(area, kClipChildren) != 0 ? 0 : 1);
    if (!view.open) {
        return 0;
    }
    // If the buffer is made here, UPDATE has already drawn the picture into it, and this operation
    // is then drawn on top.
    EnsureBuffer(area, &view.gc);
    if (HasBuffer(area)) {
        BufferGC buffer = drawarea_get_buffer_gc(area, &view.gc);
        if (buffer.open) {
            DrawOn(area, &buffer.gc, call, look);
            CloseBuffer(&buffer);
        }
        // With redrawing off the operation is kept in the buffer only and shows at the next
        // repaint. Without a buffer the attribute is not consulted, since the drawing would be
        // lost.
        if (Int(area, k_Redraw) == 0) {
            return 0;
        }
    }
    DrawOn(area, &view.gc, call, look);
    return 0;
}

// The rectangle must start inside the drawing size (unscaled) and is clipped to it, then scaled
// and clipped to the drawing in pixels.
int drawarea_capture(DBHandle area, uiView* content, const int32_t* rect, plat::win::Hbitmap* out) {
    if (rect == nullptr || out == nullptr || !HasBuffer(area)) {
        return -1;
    }
    const int width = Int(area, kDrawingWidth);
    const int height = Int(area, kDrawingHeight);
    if (rect[0] < 0 || rect[1] < 0 || rect[0] >= width || rect[1] >= height) {
        return -1;
    }
    // For a drawing of 200 by 100, the rectangle (150, 80, 100, 50) becomes (150, 80, 50, 20). A
    // negative width or height passes through here and is refused by the size test below.
    uiRect r{rect[0], rect[1], std::min(rect[2], width - rect[0]), std::min(rect[3], height - rect[1])};
    if (!HighDpi(area)) {
        r = uiRect{_ui_scale_by_dpi(r.x), _ui_scale_by_dpi(r.y), _ui_scale_extent(r.width),
                   _ui_scale_extent(r.height)};
    }
    // A second clip is needed because position and size are converted separately, and their sum
    // may pass the edge of the drawing in pixels.
    r.width = std::min(r.width, Int(area, k_DrawingAreaWidth) - r.x);
    r.height = std::min(r.height, Int(area, k_DrawingAreaHeight) - r.y);
    if (r.width <= 0 || r.height <= 0) {
        return -1;
    }
    ViewGC view(content, 1);
    if (!view.open) {
        return -1;
    }
    BufferGC buffer = drawarea_get_buffer_gc(area, &view.gc);
    if (!buffer.open) {
        return -1;
    }
    uiGC copy{};
    int result = -1;
    if (_ui_gfx_create_offscreen_gc(&view.gc, r.width, r.height, &copy) == 0) {
        _ui_gfx_copy_area(&copy, 0, 0, r.width, r.height, &buffer.gc, r.x, r.y, 0);
        // The bitmap is the caller's: the context goes without it.
        *out = copy.bitmap;
        copy.flags &= ~UI_GC_OWNS_BITMAP;
        _ui_gfx_destroy_offscreen_gc(&copy);
        result = 0;
    }
    CloseBuffer(&buffer);
    return result;
}

// The counterpart of Scale: the size is measured in pixels and given back in the application's
// units, or as it is when HighDPIEnabled is set. On failure the outputs are not touched.
int NativeStringSize(DBHandle area, const char16_t* text, int32_t* width, int32_t* height) {
    const uiTextFormat format = FormatOf(area);
    ui_text_size size{};
    if (_ui_richtext_extent(text, &format, RichFlags(area), FontOf(area), &size) != 0) {
        return -1;
    }
    *width = HighDpi(area) ? size.width : _ui_unscale_by_dpi(size.width);
    *height = HighDpi(area) ? size.height : _ui_unscale_by_dpi(size.height);
    return 0;
}

int NativeBaseline(DBHandle area, int32_t* baseline) {
    const int ascent = _ui_font_ascent(FontOf(area));
    if (ascent < 0) {
        return -1;
    }
    *baseline = HighDpi(area) ? ascent : _ui_unscale_by_dpi(ascent);
    return 0;
}

// Reads the arguments although it draws nothing, so that a wrong count or missing array gives -1
// here as well.
int NoDraw(DBHandle, uiView*, int operation, ui_krn_args* arguments) {
    Call call;
    return Read(operation, arguments, &call) ? 0 : -1;
}
int NoCapture(DBHandle, uiView*, const int32_t*, plat::win::Hbitmap*) {
    return -1;
}
// Reports success without making anything; HasBuffer stays false, and that is what the callers go
// by.
int NoBuffer(DBHandle, uiGC*, int, int, int) {
    return 0;
}
void NoDestroy(DBHandle) {}
int NoStringSize(DBHandle, const char16_t*, int32_t*, int32_t*) {
    return -1;
}
int NoBaseline(DBHandle, int32_t*) {
    return -1;
}

constexpr LevelOps kLevel0 = {NoDraw, NoCapture, NoBuffer, NoDestroy, NoStringSize, NoBaseline};
constexpr LevelOps kNative = {drawarea_do_draw,        drawarea_capture,    drawarea_create_buffer,
                              drawarea_destroy_buffer, NativeStringSize, NativeBaseline};

// The background is laid late: paint_content marks the drawing as empty, and the first drawing
// operation, or the end of UPDATE, comes here to paint what is owed.
int drawarea_catchup_background(DBHandle area) {
    if (Int(area, k_DrawingAreaEmpty) == 0) {
        return 0;
    }
    // The flag is cleared before anything is drawn, so the background is laid once per repaint and
    // a call that comes in meanwhile returns at once.
    Store(area, k_DrawingAreaEmpty, 0);
    // With a colour of its own the area was already filled by paint_content, and with a buffer by
    // FillBuffer.
    if (Int(area, kBackgroundColor) != kNoColour || BufferWished(area)) {
        return 0;
    }
    // ClearArea takes its colour from _BGColor, so that attribute holds kNoColour for the length
    // of the call and then gets the application's value back. The argument list is a dummy, as
    // this operation reads none.
    const int32_t saved = Int(area, k_BGColor);
    Store(area, k_BGColor, kNoColour);
    const intptr_t none[1] = {0};
    ui_krn_args arguments(none);
    level_ops().draw(area, surface_content_view(area), UI_clear_area_Op, &arguments);
    Store(area, k_BGColor, saved);
    return 0;
}

// The picture into the context's rectangle: from the buffer, else from UPDATE; -1 when nothing
// could draw it outside an expose.
int drawarea_draw_drawing(DBHandle area, const uiRect& rect, uiGC* gc, bool expose) {
    EnsureBuffer(area, gc);
    if (HasBuffer(area)) {
        BufferGC buffer = drawarea_get_buffer_gc(area, gc);
        if (buffer.open) {
            // The rectangle is in the drawing's own space, and the buffer starts at the same
            // corner, so source and destination positions are equal.
            _ui_gfx_copy_area(gc, rect.x, rect.y, rect.width, rect.height, &buffer.gc, rect.x, rect.y, 0);
            CloseBuffer(&buffer);
        }
        return 0;
    }
    if (_ui_krn_action_is_set(area, UI_UPDATE_ACTION) == 1) {
        if (expose) {
            drawarea_update(area, gc);
            return 0;
        }
        // Outside an expose UPDATE draws into an offscreen copy of what the context already holds,
        // which is then copied back whole. Starting from that content keeps the pixels UPDATE does
        // not touch.
        uiGC scratch{};
        const int width = Int(area, k_DrawingAreaWidth);
        const int height = Int(area, k_DrawingAreaHeight);
        if (_ui_gfx_create_offscreen_gc(gc, std::max(1, width), std::max(1, height), &scratch) != 0) {
            return -1;
        }
        _ui_gfx_copy_area(&scratch, 0, 0, width, height, gc, 0, 0, 0);
        drawarea_update(area, &scratch);
        _ui_gfx_copy_area(gc, 0, 0, width, height, &scratch, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&scratch);
        return 0;
    }
    // The -1 tells drawarea_draw_foreground that it has to fill the background itself; in an
    // expose paint_content has done that already.
    return expose ? 0 : -1;
}

// The values are handed to the style functions as part states, so they cannot be renumbered.
enum : int { kNormalState = 0, kHotState = 1, kFocusedState = 3, kDisabledState = 4 };

// In a popup the focused look is the hot one unless the style moves the part from normal to focused.
int FocusedLook(DBHandle area) {
    const int style = std::max(0, Int(area, k_StyleID));
    if (_ui_krn_in_popup(area) == 1 &&
        _ui_style_transition_kind(style, kFramePart, kNormalState, kFramePart, kFocusedState) <= 0) {
        return kHotState;
    }
    return kFocusedState;
}

int FrameState(DBHandle area) {
    // The order sets the priority: an insensitive area looks disabled whatever else holds. A
    // highlighted one is hot if it has the focus or if _FocusFollowsPointer is off; highlighted
    // without focus while that attribute is on, it looks normal. Focus without highlight goes to
    // FocusedLook.
    if (Int(area, kSensitive) == 0) {
        return kDisabledState;
    }
    uiView* content = surface_content_view(area);
    const bool focused = content != nullptr && _ui_view_get_focus() == content;
    if (Int(area, k_Highlight) != 0 && (focused || Int(area, k_FocusFollowsPointer) == 0)) {
        return kHotState;
    }
    return focused ? FocusedLook(area) : kNormalState;
}

// The frame (style part 192) over the rectangle less the drawing; nothing without margins.
void drawarea_draw_decoration(DBHandle area, const uiRect& rect, uiGC* gc) {
    const Margins m = MarginsOf(area);
    if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) {
        return;
    }
    _ui_style_draw_part(gc, std::max(0, Int(area, k_StyleID)), kFramePart, FrameState(area), &rect, nullptr,
                        nullptr);
}

} // namespace

// Only level 4 has real drawing. At any other level drawing calls succeed without effect, while
// capturing and measuring fail.
const LevelOps& level_ops_of(int level) {
    return level == 4 ? kNative : kLevel0;
}

const LevelOps& level_ops() {
    return level_ops_of(_ui_sysdep_class_level());
}

// Returns true when the operation belongs here, with its outcome in result; false leaves result
// untouched, so the caller can look elsewhere. A true return can still carry a failure of -1.
bool drawing_operation(DBHandle area, int operation, ui_krn_args* arguments, int* result) {
    switch (operation) {
    case UI_capture_sysdep_image_Op:
    case UI_capture_image_Op: {
        const auto* rect = static_cast<const int32_t*>(arguments->next_pointer());
        void* out = arguments->next_pointer();
        if (Managed(area)) {
            (void)drawarea_get_class_parts(area);
        }
        // Asked for after drawarea_get_class_parts, which brings the views into being; before that
        // there may be no content view to capture.
        uiView* content = surface_content_view(area);
        plat::win::Hbitmap bitmap = nullptr;
        if (!Managed(area) || content == nullptr || out == nullptr ||
            level_ops().capture(area, content, rect, &bitmap) != 0) {
            *result = -1;
            return true;
        }
        // This form hands the bitmap itself to the caller, who then owns it. The other form reads
        // the pixels into the caller's frame and destroys the bitmap whether or not the reading
        // worked.
        if (operation == UI_capture_sysdep_image_Op) {
            *static_cast<plat::win::Hbitmap*>(out) = bitmap;
            *result = 0;
            return true;
        }
        *result = _ui_image_get_pixels(bitmap, 1, static_cast<uiImageFrame*>(out)) == 0 ? 0 : -1;
        _ui_gfx_destroy_bitmap(&bitmap);
        return true;
    }
    case UI_get_image_size_Op: {
        const auto* name = static_cast<const char*>(arguments->next_pointer());
        auto* size = static_cast<int32_t*>(arguments->next_pointer());
        *result = -1;
        if (name != nullptr && *name != '\0' && size != nullptr &&
            _ui_image_load(name, _ui_krn_get_search_id(area)) == 0) {
            uiImageDesc desc;
            // The size is passed on as the image layer reports it, without the conversion to the
            // application's units that strings get. It is written only on success.
            desc.name = name;
            if (_ui_image_size_raw(&desc) == 0) {
                size[0] = desc.width;
                size[1] = desc.height;
                *result = 0;
            }
        }
        return true;
    }
    case UI_get_string_size_Op: {
        const auto* text = static_cast<const char16_t*>(arguments->next_pointer());
        auto* size = static_cast<int32_t*>(arguments->next_pointer());
        if (text == nullptr || size == nullptr) {
            *result = -1;
        } else if (*text == u'\0') {
            // An empty string is answered here and not measured, so it succeeds with 0 by 0 even
            // at a level where measuring fails.
            size[0] = 0;
            size[1] = 0;
            *result = 0;
        } else {
            *result = level_ops().string_size(area, text, &size[0], &size[1]);
        }
        return true;
    }
    case UI_get_string_baseline_Op: {
        // The first argument is not used, since the baseline depends on the font alone, but it
        // must be taken off the list to reach the output pointer.
        arguments->next_pointer();
        auto* baseline = static_cast<int32_t*>(arguments->next_pointer());
        *result = baseline != nullptr ? level_ops().baseline(area, baseline) : -1;
        return true;
    }
    case UI_set_font_Op: {
        // Without a name, or when no font is found, the result is -1 and the area keeps its
        // present font.
        const auto* name = static_cast<const char*>(arguments->next_pointer());
        const int style = arguments->next_int();
        const double size = arguments->next_double();
        // Through the graphics layer, which gives the font its native face: a record alone measures
        // and draws as the default font.
        const DBHandle font = name != nullptr ? _ui_font_get(name, style, size) : DB_NULL_HANDLE;
        *result = font != DB_NULL_HANDLE ? _ui_attr_modify(area, k_Font, intptr_t(uint32_t(font)), 0) : -1;
        return true;
    }
    // A new drawing operation has to be listed here as well as in Read and DrawOn, or it falls to
    // the default and is reported as not handled. An area that is not managed answers 0 before its
    // arguments are read, so a wrong count is not noticed then.
    case UI_clear_area_Op:
    case UI_copy_area_Op:
    case UI_draw_point_Op:
    case UI_draw_points_Op:
    case UI_draw_line_Op:
    case UI_draw_lines_Op:
    case UI_draw_polyline_Op:
    case UI_draw_rect_Op:
    case UI_draw_rects_Op:
    case UI_fill_rect_Op:
    case UI_fill_rects_Op:
    case UI_fill_gradient_rect_Op:
    case UI_draw_shadow_rect_Op:
    case UI_draw_shadow_rects_Op:
    case UI_draw_ellipse_Op:
    case UI_draw_ellipses_Op:
    case UI_fill_ellipse_Op:
    case UI_fill_ellipses_Op:
    case UI_draw_image_Op:
    case UI_draw_images_Op:
    case UI_stretch_image_Op:
    case UI_stretch_images_Op:
    case UI_draw_string_Op:
    case UI_draw_strings_Op:
    case UI_draw_arc_Op:
    case UI_draw_arcs_Op:
    case UI_fill_arc_Op:
    case UI_fill_arcs_Op:
    case UI_draw_polygon_Op:
    case UI_fill_polygon_Op:
        // Only a managed area draws, once its views exist; without them nothing is drawn.
        if (!Managed(area)) {
            *result = 0;
            return true;
        }
        (void)drawarea_get_class_parts(area);
        *result = level_ops().draw(area, surface_content_view(area), operation, arguments);
        return true;
    default:
        return false;
    }
}

// After each paint the ancestors whose children may overlap repaint what lies over the area.
void paint_outer(uiView* view, uiGC* gc) {
    drawarea_draw_decoration(view->component, uiRect{0, 0, view->width, view->height}, gc);
    _ui_krn_child_overlap_notify(view->component, 0);
}

void paint_content(uiView* view, uiGC* gc) {
    const DBHandle area = view->component;
    const uiRect rect{0, 0, view->width, view->height};
    const int32_t background = Int(area, kBackgroundColor);
    // Without a buffer the repaint starts from the background, as an erased window does.
    if (!BufferWished(area) && !ParentColour(background) && background != -1) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, rect.x, rect.y, rect.width, rect.height);
    }
    // Set before the drawing starts so that the first operation in UPDATE lays the parent's
    // background. If there is neither an UPDATE nor a buffer the flag is still set afterwards, and
    // the background is painted below.
    Store(area, k_DrawingAreaEmpty, 1);
    drawarea_draw_drawing(area, rect, gc, true);
    // A picture that drew nothing still owes the parent's background.
    if (Int(area, k_DrawingAreaEmpty) != 0 && !HasBuffer(area) && ParentColour(background)) {
        ParentBackground(area, gc, rect);
    }
    // Cleared in any case: a drawing operation after the repaint would otherwise find the flag and
    // lay the parent's background over the finished picture.
    Store(area, k_DrawingAreaEmpty, 0);
    _ui_krn_child_overlap_notify(area, 0);
}

int drawarea_draw_background(DBHandle area, DBHandle, const ui_krn_rect* rect, void*, const ui_krn_point* offset, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr || rect == nullptr) {
        return -1;
    }
    // The offset is where the drawing's corner lies in the context.
    const ui_krn_point corner = offset != nullptr ? *offset : ui_krn_point{0, 0};
    const uiRect wanted{rect->x, rect->y, rect->width, rect->height};
    if (HasBuffer(area)) {
        // The part of the wanted rectangle that the buffer covers. With the drawing's corner at
        // (10, 10), its size 200 by 100 and (0, 0, 50, 50) wanted, that is (10, 10, 40, 40),
        // copied from (0, 0) in the buffer. What lies outside the drawing is not painted.
        uiRect inside{std::max(wanted.x, corner.x), std::max(wanted.y, corner.y), 0, 0};
        inside.width = std::min(wanted.x + wanted.width, corner.x + Int(area, k_DrawingAreaWidth)) - inside.x;
        inside.height = std::min(wanted.y + wanted.height, corner.y + Int(area, k_DrawingAreaHeight)) - inside.y;
        if (inside.width <= 0 || inside.height <= 0) {
            return 0;
        }
        BufferGC buffer = drawarea_get_buffer_gc(area, gc);
        if (buffer.open) {
            _ui_gfx_copy_area(gc, inside.x, inside.y, inside.width, inside.height, &buffer.gc, inside.x - corner.x,
                              inside.y - corner.y, 0);
            CloseBuffer(&buffer);
        }
        return 0;
    }
    const int32_t background = Int(area, kBackgroundColor);
    if (ParentColour(background)) {
        const Margins m = MarginsOf(area);
        // The parent counts from the component's corner, which lies outside the drawing's by the
        // margins: a corner at (10, 10) with margins of 3 and 2 becomes (7, 8).
        const ui_krn_point outer{corner.x - m.left, corner.y - m.top};
        return _ui_krn_parent_draw_background(area, rect, nullptr, &outer, gc) == -1 ? -1 : 0;
    }
    if (background != -1) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, wanted.x, wanted.y, wanted.width, wanted.height);
    }
    return 0;
}

// The whole component into a context: the frame, the drawing in its place, then the children that
// show over it, each drawn into a copy of what lies under it.
int drawarea_draw_foreground(DBHandle area, void* target, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr) {
        return -1;
    }
    const auto* where = static_cast<const ui_krn_rect*>(target);
    const uiRect rect = where != nullptr ? uiRect{where->x, where->y, where->width, where->height}
                                         : uiRect{0, 0, Int(area, k_Width), Int(area, k_Height)};
    drawarea_draw_decoration(area, rect, gc);
    const Margins m = MarginsOf(area);
    // The frame fills the given rectangle, but the drawing keeps its own size from the attributes
    // and is only shifted by the margins.
    const uiRect inner{rect.x + m.left, rect.y + m.top, Int(area, k_DrawingAreaWidth), Int(area, k_DrawingAreaHeight)};
    if (inner.width <= 0 || inner.height <= 0) {
        return 0;
    }
    uiGC scratch{};
    // The picture is drawn offscreen because UPDATE and the buffer count from (0, 0), while its
    // place in this context starts at inner. The finished picture is then copied there in one
    // step.
    if (_ui_gfx_create_offscreen_gc(gc, inner.width, inner.height, &scratch) == 0) {
        const uiRect local{0, 0, inner.width, inner.height};
        const int32_t background = Int(area, kBackgroundColor);
        if (drawarea_draw_drawing(area, local, &scratch, false) == -1 && !ParentColour(background) && background != -1) {
            _ui_gfx_set_foreground(&scratch, background);
            _ui_gfx_fill_rect(&scratch, nullptr, 0, 0, inner.width, inner.height);
        }
        _ui_gfx_copy_area(gc, inner.x, inner.y, inner.width, inner.height, &scratch, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&scratch);
    }
    // The children come last, or the copied picture would cover them.
    surface_draw_children(area, gc, inner);
    return 0;
}

void drop_buffer(DBHandle area) {
    level_ops().destroy_buffer(area);
}

void buffer_wish_changed(DBHandle area) {
    // When the wish and the presence of a buffer agree there is nothing to do. Past this test a
    // buffer that exists is no longer wished, and one that is missing is.
    if (surface_parts(area) == nullptr || BufferWished(area) == HasBuffer(area)) {
        return;
    }
    if (HasBuffer(area)) {
        level_ops().destroy_buffer(area);
    } else {
        EnsureBuffer(area, nullptr);
    }
}

// A missing buffer is left to the first drawing or repaint: made while a new dialog is laid out,
// before its application has added UPDATE, it would keep a blank picture for good.
void buffer_resized(DBHandle area, bool size_changed) {
    if (surface_parts(area) == nullptr || !BufferWished(area) || !HasBuffer(area) || !size_changed) {
        return;
    }
    // EnsureBuffer makes a buffer only when there is none, so the old one has to go first. Its
    // picture is not carried over; UPDATE draws it again at the new size.
    level_ops().destroy_buffer(area);
    EnsureBuffer(area, nullptr);
}

} // namespace drawarea
