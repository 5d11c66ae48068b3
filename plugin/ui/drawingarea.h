// CKRZ_UIDrawingarea wraps a host drawing area: colours, line styles, lines from a pen position,
// polygons, framed or filled rectangles, strings, and vertical or horizontal dimension lines with
// arrow heads and their text.
#pragma once

#include "plugin/ui/container.h"

// The colour number that stands for no colour in the drawing operations.
constexpr int KRZ_NO_COLOR = 255;

class CKRZ_UIDrawingarea : public CKRZ_UIComponentContainer, public CKRZ_UITempComponent {
public:
    struct SCorners {
        int x1, y1, x2, y2;
    };

    CKRZ_UIDrawingarea() { m_iContainer = KRZ_CONTAINER_DRAWINGAREA; }
    using CKRZ_TKUIComponent::DeleteChildren;

    int SetFgColor(int color);
    int SetLineStyle(int style);
    int DrawLine(OzmUIPoint start, OzmUIPoint end);
    int DrawPolygon(OzmUIPoint (&points)[5]);
    int FillPolygon(int count, OzmUIPoint* points);
    int DrawRectangle(OzmUIRectangle rectangle);
    int FillRectangle(OzmUIRectangle rectangle);
    // A line from the pen to (x, y) in that colour and style; the pen moves to (x, y).
    void DrawLineStyled(int x, int y, int color, int style);
    // Filled unless the fill colour is KRZ_NO_COLOR, framed unless the frame colour is; 0.
    int DrawRect(const SCorners& corners, int fill, int frame, int style);
    // A vertical (x1 = x2) or horizontal (y1 = y2) dimension line clamped to the area's right and bottom
    // limits, with its text; other points draw nothing. 0.
    int DrawDimension(int x1, int y1, int x2, int y2, int bottom, int right, int text_limit, int color,
                      const char16_t* text);

    // The host's colour number 255 as background.
    int SetBgColor();
    int Clear();
    int SetFontSize(double size);
    int DrawString(const char16_t* text, OzmUIPoint position);
    int GetStringSize(const char16_t* text, OzmUISize* size);

    OzmUIPoint m_Pen{0, 0};
};
