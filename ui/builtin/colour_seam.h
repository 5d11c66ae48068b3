// What the colour and RGB dialogs share between them: the grids of colour cells and the word form of a
// value passed as action data.
#pragma once

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <cstdint>
#include <vector>

namespace builtin_colour {

// Fills two rows of colour cells of a drawing area with the colour indices from the first one, each
// in a shadow frame, the area cleared to no colour first and shown when all are drawn.
inline void DrawCells(const char* device, const char* area, int columns, int first_index, int cell_width,
                      int cell_height) {
    constexpr int kNoColour = 255;
    ui_modify(device, area, uiattr::k_Redraw, 0, uiattr::k_FGColor, 0, uiattr::k_BGColor, kNoColour,
              uiattr::k_ShadowStyle, 0, 0);
    ui_do_operation(device, area, 2055);
    std::vector<int32_t> rects;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x = 2 + column * (cell_width + 5);
            const int y = 2 + row * (cell_height + 5);
            ui_modify(device, area, uiattr::k_FGColor, first_index + row * columns + column, 0);
            ui_do_operation(device, area, 2063, x, y, cell_width, cell_height);
            rects.insert(rects.end(), {x, y, cell_width, cell_height});
        }
    }
    ui_do_operation(device, area, 2129, rects.data(), int(rects.size() / 4));
    ui_modify(device, area, uiattr::k_Redraw, 1, 0);
}

inline void* Word(int value) {
    return reinterpret_cast<void*>(intptr_t(value));
}

} // namespace builtin_colour
