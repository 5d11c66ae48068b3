#include "plugin/ui/drawingarea.h"

#include <cstdlib>
#include <string>

namespace {

constexpr double kDimensionFontSize = 8;
constexpr int kShortDimension = 30; // up to this length the arrows stand outside the span
constexpr int kExtension = 15;
constexpr int kArrow = 5;

} // namespace

#define KRZ_AREA_CALL(call, ...)                                                                             \
    std::string dialog = m_DialogName.GetUtf8();                                                             \
    return call(dialog.c_str(), m_Name.GetUtf8() __VA_OPT__(, ) __VA_ARGS__)

int CKRZ_UIDrawingarea::SetFgColor(int color) {
    KRZ_AREA_CALL(OzmUIDrawingareaFgcolorSet, color);
}

int CKRZ_UIDrawingarea::SetLineStyle(int style) {
    KRZ_AREA_CALL(OzmUIDrawingareaLinestyleSet, style);
}

int CKRZ_UIDrawingarea::DrawLine(OzmUIPoint start, OzmUIPoint end) {
    KRZ_AREA_CALL(OzmUIDrawingareaLineDraw, &start, &end);
}

int CKRZ_UIDrawingarea::DrawPolygon(OzmUIPoint (&points)[5]) {
    KRZ_AREA_CALL(OzmUIDrawingareaPolygonDraw, points, 5);
}

int CKRZ_UIDrawingarea::FillPolygon(int count, OzmUIPoint* points) {
    KRZ_AREA_CALL(OzmUIDrawingareaPolygonFill, points, count);
}

int CKRZ_UIDrawingarea::DrawRectangle(OzmUIRectangle rectangle) {
    KRZ_AREA_CALL(OzmUIDrawingareaRectDraw, &rectangle);
}

int CKRZ_UIDrawingarea::FillRectangle(OzmUIRectangle rectangle) {
    KRZ_AREA_CALL(OzmUIDrawingareaRectFill, &rectangle);
}

int CKRZ_UIDrawingarea::SetBgColor() {
    KRZ_AREA_CALL(OzmUIDrawingareaBgcolorSet, KRZ_NO_COLOR);
}

int CKRZ_UIDrawingarea::Clear() {
    KRZ_AREA_CALL(OzmUIDrawingareaClear);
}

int CKRZ_UIDrawingarea::SetFontSize(double size) {
    KRZ_AREA_CALL(OzmUIDrawingareaFontsizeSet, size);
}

int CKRZ_UIDrawingarea::DrawString(const char16_t* text, OzmUIPoint position) {
    KRZ_AREA_CALL(OzmUIDrawingareaStringDraw, text, &position);
}

int CKRZ_UIDrawingarea::GetStringSize(const char16_t* text, OzmUISize* size) {
    KRZ_AREA_CALL(OzmUIDrawingareaStringsizeGet, text, size);
}

#undef KRZ_AREA_CALL

// The drawing calls' failures are ignored here and below: a picture that cannot be drawn stays as it is.
void CKRZ_UIDrawingarea::DrawLineStyled(int x, int y, int color, int style) {
    SetLineStyle(style);
    SetFgColor(color);
    DrawLine(m_Pen, OzmUIPoint{x, y});
    m_Pen = OzmUIPoint{x, y};
}

int CKRZ_UIDrawingarea::DrawRect(const SCorners& c, int fill, int frame, int style) {
    OzmUIRectangle rectangle{c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1};
    SetLineStyle(style);
    if (fill != KRZ_NO_COLOR) {
        SetFgColor(fill);
        FillRectangle(rectangle);
    }
    if (frame != KRZ_NO_COLOR) {
        SetFgColor(frame);
        DrawRectangle(rectangle);
    }
    return 0;
}

int CKRZ_UIDrawingarea::DrawDimension(int x1, int y1, int x2, int y2, int bottom, int right, int text_limit,
                                      int color, const char16_t* text) {
    if (x1 != x2 && y1 != y2) {
        return 0;
    }
    SetFontSize(kDimensionFontSize);
    SetFgColor(color);
    OzmUISize size{0, 0};
    GetStringSize(text, &size);
    int w = size.width, h = size.height;
    bool vertical = x1 == x2; // decided before the clamping below moves the points apart
    bool start_x = x1 >= 0, end_x = x2 <= right, start_y = y1 >= 0, end_y = y2 <= bottom;
    x1 = x1 < 0 ? 0 : x1;
    y1 = y1 < 0 ? 0 : y1;
    x2 = x2 > right ? right : x2;
    y2 = y2 > bottom ? bottom : y2;
    auto arrow = [&](OzmUIPoint a, OzmUIPoint b, OzmUIPoint c) {
        OzmUIPoint head[] = {a, b, c};
        FillPolygon(3, head);
    };
    if (vertical) {
        int d = y2 - y1;
        if (std::abs(d) > kShortDimension) {
            DrawLine({x1, y1}, {x1, y2});
            if (start_y) {
                arrow({x1, y1}, {x1 - kArrow, y1 + kArrow}, {x1 + kArrow, y1 + kArrow});
            }
            if (end_y) {
                arrow({x1, y2}, {x1 - kArrow, y2 - kArrow}, {x1 + kArrow, y2 - kArrow});
            }
        } else {
            DrawLine({x1, y1 - kExtension}, {x1, y2 + kExtension});
            if (start_y) {
                arrow({x1, y1}, {x1 - kArrow, y1 - kArrow}, {x1 + kArrow, y1 - kArrow});
            }
            if (end_y) {
                arrow({x1, y2}, {x1 - kArrow, y2 + kArrow}, {x1 + kArrow, y2 + kArrow});
            }
        }
        int t = y1 + d / 2 - h / 2;
        int y = t < 10 ? 10 : t > text_limit - 10 ? text_limit - 10 : d < 10 ? y1 - h - 2 : t;
        DrawString(text, {x1 - w - 4, y});
    } else {
        DrawLine({x1 - kExtension, y1}, {x2 + kExtension, y1});
        if (start_x) {
            arrow({x1 - 1, y1}, {x1 - 6, y1 - kArrow}, {x1 - 6, y1 + kArrow});
        }
        if (end_x) {
            arrow({x2 + 1, y1}, {x2 + 6, y1 + kArrow}, {x2 + 6, y1 - kArrow});
        }
        DrawString(text, {x2 + 5, y1 - h - 5});
    }
    return 0;
}
