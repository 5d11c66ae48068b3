// Position codes of composite labels: which cell of a 3 x 3 grid the image and the text take, how
// they stand to each other in one cell, and which of image, text and shortcut a code shows. The kernel
// asks through the decoder whether a component's `ButtonAlignment` lets its label text show.
#pragma once

#include <cstdint>

enum { UI_LABEL_IN_MENU = 8 };

// How an image stands to its text when both share a cell.
enum {
    UI_LABEL_IMAGE_LEFT = 1,
    UI_LABEL_IMAGE_RIGHT = 2,
    UI_LABEL_IMAGE_ABOVE = 3,
    UI_LABEL_IMAGE_BELOW = 4,
};

// A code reduced to three digits: image cell, text cell (each 1 to 9, 1 top left, row by row) and the
// relation; codes outside 1 to 9999 and malformed ones give 551.
int32_t _ui_label_normalize_position(int32_t code);

// The cells and relation of a code; the cells 0 to 8. A text cell digit 0 means the image's cell and a
// relation outside 1 to 4 counts as 1.
struct uiLabelCells {
    int image;
    int text;
    int relation;
};
uiLabelCells _ui_label_position_cells(int32_t code);

// Which parts a code shows: a four-digit code's last digit d shows the image when d % 3 is not 0, the
// text when d % 3 is not 2 (always in menus) and the shortcut when d is below 4; others show all.
struct uiLabelParts {
    bool image;
    bool text;
    bool shortcut;
};
uiLabelParts _ui_label_position_parts(int32_t code, bool in_menu);

// The flags with 1 added when the code lets the text show (with UI_LABEL_IN_MENU it always does), and
// 1 removed when it hides it.
int _ui_label_decode_position(int32_t code, int flags);
