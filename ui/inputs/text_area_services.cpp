// The TextArea's answers to the system's text services: the questions about its look, caret,
// selection, text and geometry, and the edits of a composition or a replaced range.
#include "ui/inputs/detail/text_area.h"
#include "ui/inputs/text_area_services.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/attr_access.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace textarea {

namespace {

using namespace uiattr;

constexpr uint32_t Code(uint32_t key, uint32_t modifiers) {
    return (modifiers << 24) | (key << 16);
}

int LineHeight(DBHandle ta) {
    return std::max(1, Int(ta, k_ListItemHeight));
}

// A range from the services held to the text; they pass start and length unchecked.
void Clamp(DBHandle ta, int32_t start, int32_t length, int* from, int* to) {
    const int64_t end_of_text = text_length(ta);
    const int64_t first = std::clamp<int64_t>(start, 0, end_of_text);
    *from = int(first);
    *to = int(std::clamp<int64_t>(first + std::max<int64_t>(length, 0), first, end_of_text));
}

// A range given with a negative start or length leaves the selection as it is.
void SelectGiven(DBHandle ta, const textarea_text_request& request) {
    if (request.start >= 0 && request.length >= 0) {
        int from = 0;
        int to = 0;
        Clamp(ta, request.start, request.length, &from, &to);
        set_selection(ta, from, to);
    }
}

// The composed text replaces the selection and its last character stays selected until the next
// composition or the committed text takes its place.
int Compose(DBHandle ta, const std::u16string& text) {
    const int redraw_on = Int(ta, k_Redraw);
    Set(ta, k_Redraw, 0);
    const int inserted = text_input(ta, text);
    if (inserted == 0 || !db_key_is_valid(ta)) {
        if (db_key_is_valid(ta)) {
            Set(ta, k_Redraw, redraw_on);
        }
        return inserted;
    }
    // Left and Right swap from right to left, so back is Right there.
    const bool mirrored = Int(ta, kReadingOrder) == 1;
    key_event(ta, Code(mirrored ? 5 : 4, 0));
    if (!db_key_is_valid(ta)) {
        return 1;
    }
    Set(ta, k_Redraw, redraw_on);
    key_event(ta, Code(mirrored ? 4 : 5, 1));
    return 1;
}

int Replace(DBHandle ta, textarea_text_request* request, bool repaint_while_inserting) {
    const int redraw_on = Int(ta, k_Redraw);
    Set(ta, k_Redraw, 0);
    SelectGiven(ta, *request);
    if (repaint_while_inserting) {
        Set(ta, k_Redraw, redraw_on);
    }
    const int inserted = text_input(ta, request->text);
    if (!db_key_is_valid(ta)) {
        return inserted;
    }
    Set(ta, k_Redraw, redraw_on);
    if (inserted != 0) {
        request->code = 0;
    }
    return 1;
}

// The part of a range on its first row, in the text view.
void RangeBox(DBHandle ta, textarea_text_request* request) {
    int from = 0;
    int to = 0;
    Clamp(ta, request->start, request->length, &from, &to);
    int row = 0;
    int column = 0;
    position_to_row_column(ta, from, &row, &column);
    const int end_column = std::min(column + (to - from), int(lines_of(ta).lengths[size_t(row)]));
    const int left_x = x_of_column(ta, row, column);
    const int right_x = x_of_column(ta, row, std::max(column, end_column));
    const int shadow = std::max(0, Int(ta, k_ListInnerShadow));
    const int left = shadow + Int(ta, k_HorzSpacing);
    if (Int(ta, kReadingOrder) == 1) {
        // Mirrored as the caret is: a row ends at the view's right edge.
        const int row_width = lines_of(ta).widths[size_t(row)];
        const int view_width = std::max(0, Int(ta, k_LeftPos)) + 2 * left;
        request->x = view_width - left - (row_width - left_x) + Int(ta, k_HorzScroll);
    } else {
        request->x = left_x - Int(ta, k_HorzScroll) + left;
    }
    request->width = right_x - left_x;
    request->y = shadow + Int(ta, k_VertSpacing) + (row - Int(ta, k_VertScroll)) * LineHeight(ta);
    request->height = LineHeight(ta);
    request->start = from;
    request->length = std::max(column, end_column) - column;
}

} // namespace

int text_service_request(DBHandle ta, textarea_text_request* request) {
    if (!db_key_is_valid(ta) || request == nullptr) {
        return 0;
    }
    const bool password = Int(ta, kPassword) != 0;
    switch (request->code) {
    case 3:
        request->value = LineHeight(ta);
        return 1;
    case 4:
        request->value = Int(ta, kForegroundColor);
        return 1;
    case 5:
        request->value = Int(ta, kBackgroundColor);
        return 1;
    case 6:
        request->value = intptr_t(content_font(ta));
        return 1;
    case 7:
        if (Int(ta, kReadingOrder) != int(request->value)) {
            _ui_krn_class_modify(ta, kReadingOrder, request->value, 0);
        }
        return 1;
    case 8:
        show_caret(ta, false);
        show_caret(ta, true);
        return 1;
    case 9:
    case 10:
        show_caret(ta, request->code == 10);
        return 1;
    case 11:
        // A composition would show the characters of a password field.
        return password ? 0 : Compose(ta, request->text);
    case 12:
        return text_input(ta, request->text);
    case 13: {
        int from = 0;
        int to = 0;
        selection(ta, &from, &to);
        request->start = from;
        request->length = to - from;
        return 1;
    }
    case 14:
        SelectGiven(ta, *request);
        return 1;
    case 15: {
        // The service goes on from the caret alone: the selection collapses there.
        const int caret = Int(ta, k_CaretPos);
        if (Int(ta, k_SelAnchorPos) != caret) {
            set_selection(ta, caret, caret);
        }
        request->start = caret;
        request->length = 0;
        return 1;
    }
    case 16:
    case 18:
        return Replace(ta, request, request->code == 18);
    case 17: {
        if (password) {
            return 0;
        }
        int from = 0;
        int to = 0;
        Clamp(ta, request->start, request->length, &from, &to);
        request->text = joined_text(ta).substr(size_t(from), size_t(to - from));
        request->start = from;
        request->length = to - from;
        return 1;
    }
    case 19:
        if (password) {
            return 0;
        }
        request->start = position_at(ta, request->x, request->y);
        request->length = 0;
        return 1;
    case 20:
        if (password) {
            return 0;
        }
        RangeBox(ta, request);
        return 1;
    default:
        return 0;
    }
}

} // namespace textarea

int textarea_text_service_request(DBHandle ta, textarea_text_request* request) {
    return textarea::text_service_request(ta, request);
}
