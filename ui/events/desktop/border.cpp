// Component borders: bevels in four colours of the colour layer's table, etched lines in two.
#include "ui/events/desktop/border.h"

#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"

namespace {

// Colour indices of the colour layer.
constexpr int32_t kHighlight = 16;
constexpr int32_t kShadow = 18;

// Per style: outer top-left, inner top-left, outer bottom-right, inner bottom-right.
using BevelColours = int32_t[4][4];
constexpr BevelColours kFlatBevels = {{18, 18, 16, 16}, {16, 16, 18, 18}, {18, 18, 16, 16}, {16, 16, 18, 18}};
constexpr BevelColours kDefaultBevels = {
    {18, 19, 16, 17}, {17, 16, 19, 18}, {18, 18, 16, 16}, {16, 16, 18, 18}};
constexpr BevelColours kModernBevels = {
    {18, 19, 16, 17}, {17, 16, 19, 18}, {19, 18, 16, 17}, {16, 17, 19, 18}};

constexpr int kSolid = 0;

const BevelColours& BevelsFor(int look_and_feel) {
    if (look_and_feel == 1) {
        return kFlatBevels;
    }
    if (look_and_feel >= 4 && look_and_feel <= 6) {
        return kModernBevels;
    }
    return kDefaultBevels;
}

// The colour layer's RGB of an index as a literal colour; the index itself while it has none.
int32_t Literal(int32_t index) {
    int32_t rgb = 0;
    // 0x1000000 marks an index without a colour yet.
    if (_ui_get_color_by_index(index, &rgb) != 0 || (rgb & 0x01000000) != 0) {
        return index;
    }
    return 0x01000000 | (rgb & 0x00FFFFFF);
}

// A pen of width 1 in the colour of the index, destroyed once its lines are drawn.
class BorderPen {
public:
    BorderPen(uiGC* gc, int32_t index) : pen_(_ui_gfx_create_pen(gc, Literal(index), kSolid, 1)) {}
    ~BorderPen() { _ui_gfx_destroy_pen(&pen_); }
    BorderPen(const BorderPen&) = delete;
    BorderPen& operator=(const BorderPen&) = delete;
    uiPen get() const { return pen_; }

private:
    uiPen pen_;
};

// `count` closed rectangles from left, top to right, bottom, each one pixel smaller on every side.
void EtchedRectangles(uiGC* gc, int32_t colour, int count, int left, int top, int right, int bottom) {
    if (count <= 0) {
        return;
    }
    const BorderPen pen(gc, colour);
    for (int i = 0; i < count; ++i) {
        const plat::win::Point points[5] = {{left + i, bottom - i},
                                            {left + i, top + i},
                                            {right - i, top + i},
                                            {right - i, bottom - i},
                                            {left + i, bottom - i}};
        _ui_gfx_draw_polyline(gc, pen.get(), points, 5);
    }
}

void Etched(uiGC* gc, const uiRect& r, int outer, int inner, int style) {
    const int32_t first = style == UI_BORDER_ETCHED_GROOVE ? kHighlight : kShadow;
    const int32_t second = style == UI_BORDER_ETCHED_GROOVE ? kShadow : kHighlight;
    EtchedRectangles(gc, first, outer, r.x + outer, r.y + outer, r.x + r.width - 1, r.y + r.height - 2);
    EtchedRectangles(gc, second, inner, r.x, r.y, r.x + r.width - inner - 1, r.y + r.height - inner - 2);
}

// Three-point lines, `count` of them from `step` lines inside the edge: top-left when `top_left`,
// else bottom-right.
void BevelLines(uiGC* gc, int32_t colour, int count, int step, const uiRect& r, bool top_left) {
    if (count <= 0) {
        return;
    }
    const BorderPen pen(gc, colour);
    const int right = r.x + r.width - 1;
    const int bottom = r.y + r.height - 1;
    for (int i = step; i < step + count; ++i) {
        plat::win::Point points[3];
        if (top_left) {
            points[0] = {r.x + i, bottom - i};
            points[1] = {r.x + i, r.y + i};
            points[2] = {right - 1 - i, r.y + i};
        } else {
            points[0] = {right - i, r.y + i};
            points[1] = {right - i, bottom - i};
            points[2] = {r.x + i, bottom - i};
        }
        _ui_gfx_draw_polyline(gc, pen.get(), points, 3);
    }
}

void Bevel(uiGC* gc, const uiRect& r, int outer, int inner, int style, int look_and_feel) {
    const int32_t* colours = BevelsFor(look_and_feel)[style];
    BevelLines(gc, colours[0], outer, 0, r, true);
    BevelLines(gc, colours[1], inner, outer, r, true);
    BevelLines(gc, colours[2], outer, 0, r, false);
    BevelLines(gc, colours[3], inner, outer, r, false);
}

} // namespace

int _ui_draw_border(plat::win::Hwnd window, uiGC* gc, const uiRect* rect, int width, int style) {
    if (style < 0 || style > UI_BORDER_ETCHED_RIDGE) {
        return -1;
    }
    uiGC own{};
    uiGC* context = gc;
    if (context == nullptr) {
        if (_ui_gfx_get_gc(window, 0, &own) != 0) {
            return -1;
        }
        context = &own;
    }
    uiRect area{};
    if (rect != nullptr && rect->width != 0 && rect->height != 0) {
        area = *rect;
    } else {
        _ui_gfx_get_size(context, &area);
    }
    const int look_and_feel = width == 1 ? 1 : _ui_get_look_and_feel();
    const bool outer_larger = style == 0 || style == 2 || style == UI_BORDER_ETCHED_GROOVE;
    const int outer = outer_larger ? width - width / 2 : width / 2;
    const int inner = width - outer;
    if (style >= UI_BORDER_ETCHED_GROOVE) {
        Etched(context, area, outer, inner, style);
    } else {
        Bevel(context, area, outer, inner, style, look_and_feel);
    }
    if (context == &own) {
        _ui_gfx_release_gc(&own);
    }
    return 0;
}
