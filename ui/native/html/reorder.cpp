// Line reordering: a placed line is joined into one text (a run gives its fragment's characters, any
// other box one placeholder), put into visual order with one attached span per box, and each run
// gets the pieces it shows, left to right from the line's start.
#include "ui/native/html/reorder.h"

#include "ui/native/html/html_internal.h"
#include "ui/native/html/layout.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/text/text.h"
#include "ui/native/text/bidi.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using ui_html::text_length;

namespace {

// U+FFFC is the Unicode object replacement character. It is neutral to the bidi algorithm, so an
// image standing between right-to-left runs moves with them.
constexpr char16_t kPlaceholder = 0xFFFC;

// The characters of a run's fragment as {first, count}.
void fragment_range(const uiHtmlBox* run, int32_t fragment, int32_t* first, int32_t* count) {
    // fragment_chars holds one count per fragment, so a fragment starts at the sum of the counts
    // before it: counts 5, 3, 4 and fragment 2 give first 8 and count 4. Without the array the run
    // is a single fragment with the whole text. Both results are cut to the text's length, so the
    // append in _ui_html_reorder_line stays inside the text.
    const uiHtmlTextFields& t = run->u.text;
    const int32_t length = text_length(t.text);
    int32_t offset = 0;
    for (int32_t i = 0; i < fragment && t.fragment_chars != nullptr; ++i) {
        offset += std::max(0, t.fragment_chars[i]);
    }
    *first = std::min(offset, length);
    const int32_t n = t.fragment_chars != nullptr ? std::max(0, t.fragment_chars[fragment]) : length;
    *count = std::min(n, length - *first);
}

// A whole box comes with fragment -1 and has its place in fragments[0], hence the max.
const uiHtmlRect& rect_of(const uiHtmlLinePiece& item) {
    return item.box->fragments[std::max(0, item.fragment)];
}

// Made on first use and zeroed, so both counts start at 0. The run owns the record until
// _ui_html_free_reordering.
uiHtmlReordering* record_of(uiHtmlBox* run) {
    if (run->u.text.reordering == nullptr) {
        auto* r = static_cast<uiHtmlReordering*>(getmem(int32_t(sizeof(uiHtmlReordering))));
        std::memset(r, 0, sizeof(uiHtmlReordering));
        run->u.text.reordering = r;
    }
    return static_cast<uiHtmlReordering*>(run->u.text.reordering);
}

// Drops the pieces a record holds for one fragment (a line laid out again replaces them).
void drop_fragment(uiHtmlReordering* r, int32_t fragment) {
    // Fragment 0 has a group of its own while the later fragments share the other, so entries of
    // other fragments must survive. They close up in their old order, which keeps the pieces of
    // one fragment side by side, as _ui_html_reordered_pieces expects.
    uiHtmlReorderPiece* group = fragment == 0 ? r->first : r->later;
    int32_t* count = fragment == 0 ? &r->first_count : &r->later_count;
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; ++i) {
        if (group[i].fragment == fragment) {
            freemem_and_clear(&group[i].text);
        } else {
            group[kept++] = group[i];
        }
    }
    *count = kept;
}

struct Piece {
    int32_t item;
    std::u16string text;
    int32_t width;
};

} // namespace

void _ui_html_free_reordering(void** record) {
    auto* r = static_cast<uiHtmlReordering*>(*record);
    if (r == nullptr) {
        return;
    }
    for (int32_t i = 0; i < r->first_count; ++i) {
        freemem_and_clear(&r->first[i].text);
    }
    for (int32_t i = 0; i < r->later_count; ++i) {
        freemem_and_clear(&r->later[i].text);
    }
    freemem(r);
    *record = nullptr;
}

void _ui_html_reorder_line(const uiHtmlLinePiece* items, int32_t count) {
    if (count < 2) {
        return;
    }
    bool marked = false;
    for (int32_t i = 0; i < count; ++i) {
        marked = marked || (items[i].box->type == UI_HTML_BOX_TEXT && items[i].fragment >= 0 &&
                            (items[i].box->u.text.format & UI_HTML_REORDER) != 0);
    }
    if (!marked) {
        return;
    }
    // The joined text with one span per item that adds characters.
    std::u16string joined;
    std::vector<uiTextSpan> spans;
    for (int32_t i = 0; i < count; ++i) {
        const uiHtmlLinePiece& item = items[i];
        int32_t n = 1;
        if (item.box->type == UI_HTML_BOX_TEXT && item.fragment >= 0) {
            int32_t first = 0;
            fragment_range(item.box, item.fragment, &first, &n);
            // The old pieces go before the early returns further down. A line that needs no
            // reordering any more, or whose reordering fails, then draws its logical text again.
            drop_fragment(record_of(item.box), item.fragment);
            joined.append(item.box->u.text.text + first, size_t(n));
        } else {
            joined.push_back(kPlaceholder);
        }
        if (n > 0) {
            uiTextSpan span = _ui_richtext_default_span();
            // user[0] carries the item's index through the reordering, so each visual span can be
            // traced back to its box.
            span.user[0] = i;
            span.length = n;
            spans.push_back(span);
        }
    }
    if (spans.empty()) {
        return;
    }
    // Linked only when the vector is complete, since a push_back may move the elements and leave
    // earlier next pointers dangling.
    for (size_t i = 0; i + 1 < spans.size(); ++i) {
        spans[i].next = &spans[i + 1];
    }
    uiTextHighlight highlight{};
    highlight.spans = spans.data();
    uiTextFormat format{};
    format.style = format.style_part = format.style_state = -1;
    format.highlight = &highlight;
    char16_t* visual = nullptr;
    uiTextSpan* order = nullptr;
    if (_ui_richtext_bidi_reorder(joined.c_str(), &format, 0, &visual, &order) != 1 || visual == nullptr) {
        _ui_richtext_free_spans(&order);
        freemem_and_clear(&visual);
        return;
    }
    const bool same = joined == visual;
    // Visual pieces: each run of characters that came from one item.
    std::vector<Piece> pieces;
    int32_t at = 0;
    const int32_t length = int32_t(joined.size());
    for (const uiTextSpan* s = order; s != nullptr && at < length; s = s->next) {
        // The reordered chain has a span a character: neighbours from one item make one piece.
        int32_t n = s->length > 0 && s->next != nullptr ? std::min(s->length, length - at) : length - at;
        while (s->next != nullptr && s->next->user[0] == s->user[0] && at + n < length) {
            s = s->next;
            n += s->length > 0 && s->next != nullptr ? std::min(s->length, length - at - n) : length - at - n;
        }
        const int32_t item = std::clamp(s->user[0], 0, count - 1);
        const uiHtmlBox* box = items[item].box;
        Piece piece{item, std::u16string(visual + at, visual + at + n), 0};
        if (box->type == UI_HTML_BOX_TEXT && items[item].fragment >= 0) {
            piece.width = std::max(0, _ui_text_width(piece.text.c_str(), n, 0, _ui_html_box_font(box->u.text.font)));
        } else {
            piece.width = rect_of(items[item]).width;
        }
        pieces.push_back(piece);
        at += n;
    }
    _ui_richtext_free_spans(&order);
    freemem_and_clear(&visual);
    if (same) {
        return;
    }
    // Pieces are set side by side from the leftmost x of the line, whichever item stood there
    // before. With the line starting at 10, a fragment placed at x 50 whose piece comes first gets
    // dx 10 - 50 = -40.
    int32_t pen = rect_of(items[0]).x;
    for (int32_t i = 1; i < count; ++i) {
        pen = std::min(pen, rect_of(items[i]).x);
    }
    // A fragment whose pieces do not fit its record draws its logical text.
    std::vector<int32_t> refused(size_t(count), 0);
    for (const Piece& piece : pieces) {
        const uiHtmlLinePiece& item = items[piece.item];
        if (item.box->type == UI_HTML_BOX_TEXT && item.fragment >= 0 && refused[size_t(piece.item)] == 0) {
            uiHtmlReordering* r = record_of(item.box);
            uiHtmlReorderPiece* group = item.fragment == 0 ? r->first : r->later;
            int32_t* used = item.fragment == 0 ? &r->first_count : &r->later_count;
            if (*used < UI_HTML_REORDER_PIECES) {
                uiHtmlReorderPiece& p = group[(*used)++];
                p.fragment = item.fragment;
                p.dx = pen - rect_of(item).x;
                p.width = piece.width;
                p.text = static_cast<char16_t*>(getmem(int32_t(sizeof(char16_t) * (piece.text.size() + 1))));
                std::memcpy(p.text, piece.text.c_str(), sizeof(char16_t) * (piece.text.size() + 1));
            } else {
                // When the group is full, the pieces already stored for this fragment go too, and
                // the flag keeps its later ones out, so a fragment is drawn either wholly in
                // pieces or wholly as logical text. The pen still moves on by every width.
                refused[size_t(piece.item)] = 1;
                drop_fragment(r, item.fragment);
            }
        }
        pen += piece.width;
    }
}

// The result points into the run's record, so it holds only until the line is reordered again or
// the record is freed.
int32_t _ui_html_reordered_pieces(const uiHtmlBox* run, int32_t fragment, const uiHtmlReorderPiece** pieces) {
    *pieces = nullptr;
    if (run->type != UI_HTML_BOX_TEXT || run->u.text.reordering == nullptr) {
        return 0;
    }
    const auto* r = static_cast<const uiHtmlReordering*>(run->u.text.reordering);
    const uiHtmlReorderPiece* group = fragment == 0 ? r->first : r->later;
    const int32_t used = fragment == 0 ? r->first_count : r->later_count;
    int32_t begin = 0;
    while (begin < used && group[begin].fragment != fragment) {
        ++begin;
    }
    int32_t end = begin;
    while (end < used && group[end].fragment == fragment) {
        ++end;
    }
    *pieces = end > begin ? group + begin : nullptr;
    return end - begin;
}
