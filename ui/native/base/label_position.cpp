/*
 * Splits a position code into its decimal digits. The cells and the relation come from the
 * normalized three-digit form, while the parts shown come from the last digit of the raw
 * four-digit code.
 */
#include "ui/native/base/label_position.h"

namespace {

constexpr int32_t kDefaultCode = 551;

} // namespace

int32_t _ui_label_normalize_position(int32_t code) {
    if (code <= 0 || code >= 10000) {
        return kDefaultCode;
    }
    if (code < 10) {
        // One digit names both cells, with relation 1: 5 gives 551.
        return code * 110 + 1;
    }
    if (code < 100) {
        return code * 10 + 1;
    }
    // The fourth digit plays no part in the cells: 5512 gives 551.
    return code < 1000 ? code : code / 10;
}

uiLabelCells _ui_label_position_cells(int32_t code) {
    const int32_t normal = _ui_label_normalize_position(code);
    const int image = int(normal / 100);
    int text = int(normal / 10 % 10);
    int relation = int(normal % 10);
    if (text == 0) {
        text = image;
    }
    if (relation < UI_LABEL_IMAGE_LEFT || relation > UI_LABEL_IMAGE_BELOW) {
        relation = UI_LABEL_IMAGE_LEFT;
    }
    return {image - 1, text - 1, relation};
}

uiLabelParts _ui_label_position_parts(int32_t code, bool in_menu) {
    if (code < 1000 || code > 9999) {
        return {true, true, true};
    }
    const int d = int(code % 10);
    return {d % 3 != 0, in_menu || d % 3 != 2, d < 4};
}

int _ui_label_decode_position(int32_t code, int flags) {
    const bool shown = _ui_label_position_parts(code, (flags & UI_LABEL_IN_MENU) != 0).text;
    return shown ? flags | 1 : flags & ~1;
}
