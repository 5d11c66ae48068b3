// The reference painting of the rows a List or Table shows: each cell's background filled and its label
// drawn, clipped to the cell, with the window system's calls into an offscreen bitmap of the body's
// size in the default GUI font. It paints what the component paints, without the component.
#pragma once

#include "platform/win/gdi.h"

#include <string>
#include <vector>

namespace bench_lists {

class RowPainter {
public:
    RowPainter(int width, int height) : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
        namespace win = plat::win;
        screen_ = win::GetDC(nullptr);
        dc_ = win::CreateCompatibleDC(screen_);
        bitmap_ = win::CreateCompatibleBitmap(screen_, width_, height_);
        old_bitmap_ = win::SelectObject(dc_, bitmap_);
        old_font_ = win::SelectObject(dc_, win::GetStockObject(win::DEFAULT_GUI_FONT));
        background_ = win::CreateSolidBrush(0xFFFFFF);
    }
    ~RowPainter() {
        namespace win = plat::win;
        win::DeleteObject(background_);
        win::SelectObject(dc_, old_font_);
        win::SelectObject(dc_, old_bitmap_);
        win::DeleteObject(bitmap_);
        win::DeleteDC(dc_);
        win::ReleaseDC(nullptr, screen_);
    }
    RowPainter(const RowPainter&) = delete;
    RowPainter& operator=(const RowPainter&) = delete;

    // Paints `rows` rows of `columns` cells from cells[first * columns] on (row-major).
    void Paint(const std::vector<std::u16string>& cells, size_t first, int rows, int columns) {
        namespace win = plat::win;
        const win::Rect all{0, 0, width_, height_};
        win::FillRect(dc_, &all, background_);
        const int row_height = height_ / (rows > 0 ? rows : 1);
        const int cell_width = width_ / (columns > 0 ? columns : 1);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const size_t at = (first + size_t(row)) * size_t(columns) + size_t(column);
                if (at >= cells.size()) {
                    return;
                }
                const std::u16string& label = cells[at];
                const win::Rect cell{column * cell_width, row * row_height, (column + 1) * cell_width,
                                     (row + 1) * row_height};
                win::ExtTextOutW(dc_, cell.left + 2, cell.top, win::ETO_OPAQUE | win::ETO_CLIPPED, &cell,
                                 label.data(), win::Uint(label.size()), nullptr);
            }
        }
    }

private:
    int width_;
    int height_;
    plat::win::Hdc screen_{};
    plat::win::Hdc dc_{};
    plat::win::Hbitmap bitmap_{};
    plat::win::Hgdiobj old_bitmap_{};
    plat::win::Hgdiobj old_font_{};
    plat::win::Hbrush background_{};
};

} // namespace bench_lists
