// Visual order of placed lines that hold right-to-left text: the pieces each text run draws instead of
// its logical characters.
#pragma once

#include "ui/native/html/html_doc.h"

#include <cstdint>

inline constexpr int32_t UI_HTML_REORDER_PIECES = 5;

struct uiHtmlReorderPiece {
    int32_t fragment;
    int32_t dx;       // from the fragment's x, so placing needs no update
    int32_t width;
    char16_t* text;   // owned
};

// A run's record: pieces of its first fragment and of its further fragments.
struct uiHtmlReordering {
    int32_t first_count, later_count;
    uiHtmlReorderPiece first[UI_HTML_REORDER_PIECES];
    uiHtmlReorderPiece later[UI_HTML_REORDER_PIECES];
};

// One item of a placed line: a text run's fragment or (fragment -1) a whole box, at its final x.
struct uiHtmlLinePiece {
    uiHtmlBox* box;
    int32_t fragment;
};

// Frees a run's record and its texts; clears the pointer.
void _ui_html_free_reordering(void** record);
// Reorders one placed line of boxes (left to right) when it has more than one and a run marked for
// reordering; the runs' records get their visual pieces.
void _ui_html_reorder_line(const uiHtmlLinePiece* items, int32_t count);
// The pieces a run draws for a fragment instead of its text; 0 when it draws its text.
int32_t _ui_html_reordered_pieces(const uiHtmlBox* run, int32_t fragment, const uiHtmlReorderPiece** pieces);
