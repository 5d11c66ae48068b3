// The TextArea's editing engine: every change of the text replaces the selection through
// insert_text; the selection setter, deletion, typing a key, find and replace and the operations.
#include "ui/inputs/detail/text_area.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/unicode/entry_points.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace textarea {

namespace ops {

using namespace uiattr;

// Operation codes that do_operation switches on; 2290 to 2293 are used there as plain numbers. On
// an area without span lists the rich codes are swapped for their plain counterparts, so both
// codes of such a pair must take the same arguments in the same order.
enum : int {
    kInsertText = 2046,
    kDeleteText = 2047,
    kBackspace = 2048,
    kSetSelection = 2049,
    kGetSelection = 2050,
    kSetCaretPosition = 2090,
    kGetCaretPosition = 2091,
    kSetSelectionPosition = 2094,
    kGetSelectionPosition = 2095,
    kReplaceText = 2096,
    kGetLineCount = 2097,
    kGetLineOffset = 2098,
    kGetLineLength = 2099,
    kGetLineText = 2100,
    kGetLineTextBuffer = 2102,
    kReplaceLineText = 2114,
    kFindText = 2117,
    kFindReplaceText = 2118,
    kUndo = 2126,
    kRedo = 2127,
    kInsertKey = 2173,
    kSetFont = 2121,
    kClipboardCopy = 2134,
    kClipboardCut = 2135,
    kClipboardPaste = 2136,
    kTakeFocusOnAction = 2137,
    kPopupMenuAllowed = 2172,
    kReplayAction = 2182,
    kPopupMenuPrepare = 2198,
    kGetRichSelection = 2252,
    kInsertRichText = 2253,
    kReplaceRichText = 2254,
    kGetLineRichLength = 2255,
    kGetLineRichText = 2256,
    kGetLineRichTextBuffer = 2257,
    kReplaceLineRichText = 2258,
    kGetLineRect = 2248,
    kGetDisplayText = 2309,
    kMoveCursor = 2185,
};
constexpr int kReplayPause = 50;
// Parts of a packed key code: the character in the low 16 bits, the key in bits 16 to 23, the
// modifiers from bit 24. Shift with Right is 1 << 24 | 5 << 16, or 0x01050000.
enum : uint32_t { kLeftKey = 4, kRightKey = 5, kShiftKey = 1 };

// The copy comes from getmem and is not freed in this file: it leaves through an operation's
// output pointer and belongs to whoever asked. The size counts the terminating zero, so "ab" takes
// 6 bytes.
char16_t* Copy(const std::u16string& text) {
    auto* copy = static_cast<char16_t*>(getmem(int32_t((text.size() + 1) * sizeof(char16_t))));
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return copy;
}

// The characters start..end, taken from the rows they lie on.
std::u16string Range(DBHandle ta, int start, int end) {
    const int length = text_length(ta);
    start = std::clamp(start, 0, length);
    // The end is clamped from the start upwards, so a reversed range such as 5..2 becomes 5..5 and
    // gives an empty text instead of a negative length.
    end = std::clamp(end, start, length);
    int row = 0;
    int column = 0;
    position_to_row_column(ta, start, &row, &column);
    const Lines& lines = lines_of(ta);
    std::u16string out;
    // Rows keep their newline, so it counts as a character. With rows "ab\n" and "cd", the range
    // 1..4 takes "b\n" from column 1 of the first row, then "c" from column 0 of the next. The
    // append stops at the row's end or at the characters still wanted, whichever comes first.
    for (size_t r = size_t(row), from = size_t(column); r < lines.text.size() && int(out.size()) < end - start;
         ++r, from = 0) {
        out.append(lines.text[r], from, size_t(end - start) - out.size());
    }
    return out;
}

// MOVE: at once while a trail is recorded, the kernel's global input flag is set and the area has the
// focus (the trail line then follows the caret move that made it); otherwise, with Tracking, queued
// through the kernel's callback path.
void HandleMove(DBHandle ta) {
    if (_ui_trail_recording_on() != 0 && ui_global_flag_b_get() != 0 && _ui_get_focus_component() == ta) {
        _ui_krn_callback_with_data(ta, UI_MOVE_ACTION, 1);
        return;
    }
    if (Int(ta, kTracking) != 0 && _ui_krn_action_is_set(ta, UI_MOVE_ACTION) == 1) {
        if (_ui_trail_recording_on() != 0) {
            Set(ta, k_Banding, 1);
        }
        _ui_krn_callback(ta, UI_MOVE_ACTION);
    }
}

// The text operations change the text as the application asks, never as typed input of a trail's
// change list: a TrailOutput of 2 is off while they run.
struct TrailOutputOff {
    // Remembers the mode found at construction, and only a 2 is changed and put back. Because
    // mark_changed also tests for 2, an operation's edit is not held back there on account of the
    // trail.
    explicit TrailOutputOff(DBHandle ta) : ta_(ta), was_(Int(ta, kTrailOutput)) {
        if (was_ == 2) {
            Set(ta, kTrailOutput, 0);
        }
    }
    ~TrailOutputOff() {
        if (was_ == 2) {
            Set(ta_, kTrailOutput, 2);
        }
    }
    DBHandle ta_;
    int was_;
};

// Decides the word edges for MatchAt. Punctuation is not blank, so "cat" is not found as a word in
// "cat, dog".
bool IsBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u' ';
}

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Caseless, the texts compare by full Unicode case folding; two ASCII characters that differ in
// lower case can never fold alike.
bool MatchAt(const std::u16string& text, const std::u16string& find, int at, bool match_case, bool words) {
    // The caller must ensure that at + find.size() does not pass the end of the text, as the index
    // is not checked here. Complete compares the sizes first, and find_replace stays at or below
    // last_start.
    for (size_t i = 0; i < find.size(); ++i) {
        const char16_t a = text[size_t(at) + i];
        const char16_t b = find[i];
        if (a == b) {
            continue;
        }
        // Cheap rejection first: most mismatches are plain ASCII and end here without a library
        // call. ASCII letters that differ only in case fall through and the loop goes on.
        if (match_case || (a < 0x80 && b < 0x80 && AsciiLower(a) != AsciiLower(b))) {
            return false;
        }
        // The first differing pair with a non-ASCII side hands the whole length of find to the
        // library. Its answer covers the remaining characters too, hence the break.
        if (a >= 0x80 || b >= 0x80) {
            if (btk_wcs_ncasecmp(text.c_str() + at, find.c_str(), int32_t(find.size()), 0, 0) != 0) {
                return false;
            }
            break;
        }
    }
    // The start and the end of the text count as word edges, so a match that fills the whole text
    // passes.
    if (words) {
        const size_t after = size_t(at) + find.size();
        if ((at > 0 && !IsBlank(text[size_t(at) - 1])) || (after < text.size() && !IsBlank(text[after]))) {
            return false;
        }
    }
    return true;
}

int Complete(DBHandle ta);

} // namespace ops

int auto_complete(DBHandle ta) {
    return ops::Complete(ta);
}

namespace ops {

int Complete(DBHandle ta) {
    const int least = Int(ta, kMatchLength);
    // A MatchLength of zero or less turns completion off, and so does a text of more than one row.
    if (least <= 0 || lines_of(ta).text.size() != 1) {
        return 0;
    }
    int p = 0;
    int end = 0;
    selection(ta, &p, &end);
    // Completion needs the selection to reach the end of the text and at least MatchLength
    // characters before it; p is the length of the typed prefix that entries are compared with.
    if (end != text_length(ta) || p < least) {
        return 0;
    }
    const std::u16string text = joined_text(ta);
    const auto* const* values = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(ta, kValues));
    const int count = values != nullptr ? std::max(0, _ui_attr_count(ta, kValues)) : 0;
    const bool match_case = Int(ta, kMatchCase) != 0;
    // The first matching entry in list order wins. Null entries count as empty, and entries
    // shorter than the prefix are passed over before MatchAt, which would otherwise read past
    // their end.
    for (int i = 0; i < count; ++i) {
        const std::u16string entry = values[i] != nullptr ? values[i] : u"";
        if (int(entry.size()) < p || !MatchAt(entry, text.substr(0, size_t(p)), 0, match_case, false)) {
            continue;
        }
        // With CompleteMatch the entry replaces everything, so the typed letters take the entry's
        // case: "be" against "Berlin" becomes "Berlin". Without it only the tail "rlin" is added
        // and the text reads "berlin".
        if (Int(ta, kCompleteMatch) != 0) {
            set_selection(ta, 0, -1);
            insert_text(ta, entry, 1, 1, 0);
        } else {
            set_selection(ta, -1, end);
            insert_text(ta, entry.substr(size_t(p)), 1, 1, 0);
        }
        // The anchor goes to the end and the caret back to the end of the prefix, so the added
        // tail is selected and the next typed character replaces it. For "berlin" after typing
        // "be" the anchor is 6 and the caret 2.
        set_selection(ta, text_length(ta), p);
        redraw(ta, kRelayout);
        return 1;
    }
    return 0;
}

// Takes the next argument, so it must be called at the point where the row stands in the argument
// list. A row out of range gives -1, and callers then leave their output untouched.
int Row(ui_krn_args* args, DBHandle ta) {
    const int row = args->next_int();
    return row >= 0 && row < int(lines_of(ta).text.size()) ? row : -1;
}

} // namespace ops

using namespace ops;

void beep() {
    _ui_message_beep(0);
}

// The anchor may lie on either side of the caret; callers get them in order, and an empty
// selection shows as start equal to end.
void selection(DBHandle ta, int* start, int* end) {
    const int caret = Int(ta, k_CaretPos);
    const int anchor = Int(ta, k_SelAnchorPos);
    *start = std::min(caret, anchor);
    *end = std::max(caret, anchor);
}

// Negative positions are shorthand: a negative anchor means the present caret, a negative caret
// the end of the text. So (0, -1) selects everything and (-1, -1) selects from the caret to the
// end. This places the selection without a MOVE; set_selection adds that.
void place_selection(DBHandle ta, int anchor, int caret) {
    const int length = text_length(ta);
    if (anchor < 0) {
        anchor = Int(ta, k_CaretPos);
    } else if (anchor == 0 && caret < 0) {
        caret = length;
    }
    if (caret < 0) {
        caret = length;
    }
    // Clamping comes first so that the position exists, then each end is moved out of any token it
    // falls inside. The two ends use opposite directions, so with the anchor before the caret a
    // partly covered token is taken whole.
    anchor = adjust_position(ta, std::clamp(anchor, 0, length), false);
    caret = adjust_position(ta, std::clamp(caret, 0, length), true);
    int row = 0;
    int column = 0;
    // Each position is stored together with its row and column. The three must change together,
    // and before recompute_caret and the scrolling run.
    position_to_row_column(ta, anchor, &row, &column);
    Set(ta, k_SelAnchorPos, anchor);
    Set(ta, k_SelAnchorRow, row);
    Set(ta, k_SelAnchorColumn, column);
    position_to_row_column(ta, caret, &row, &column);
    Set(ta, k_CaretPos, caret);
    Set(ta, k_CaretRow, row);
    Set(ta, k_CaretColumn, column);
    recompute_caret(ta);
    scroll_caret_into_view(ta, 0);
}

void set_selection(DBHandle ta, int anchor, int caret) {
    place_selection(ta, anchor, caret);
    HandleMove(ta);
}

// The one place where rows are edited. A nonzero force skips the Editable test; undo_mode 0
// records no history, 1 a step, 2 a step flagged as part of a group; caret_after chooses whether
// the caret ends behind the new text or at its start. The result is 0 when there was nothing to do
// or editing is not allowed, which callers use to skip mark_changed.
int insert_text(DBHandle ta, const std::u16string& given, int force, int undo_mode, int caret_after, int rich) {
    if (force == 0 && Int(ta, kEditable) == 0) {
        return 0;
    }
    std::u16string text = given;
    // Markup becomes its characters, with the spans of each new line kept for below.
    std::vector<SpanList> piece_spans;
    if (rich != 0 && is_rich(ta)) {
        std::vector<std::u16string> read;
        read_markup(ta, given, &read, &piece_spans);
        text.clear();
        // Joined with newlines and none after the last line, so that the split further down yields
        // one piece for each span list read here.
        for (size_t i = 0; i < read.size(); ++i) {
            text += read[i] + (i + 1 < read.size() ? u"\n" : u"");
        }
    }
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    // Replacing a selection is a deletion followed by an insertion. The nested call has an empty
    // text, so it does not enter this branch again.
    if (!text.empty() && start != end) {
        const int pending = Int(ta, k_TextAreaRedraw);
        const int compress = Int(ta, kCompressUndos);
        // While bit 0x100 is set, redraw requests from the nested deletion gather in this
        // attribute. Afterwards they are read without the bit and, if nothing was pending before,
        // issued as one redraw.
        Set(ta, k_TextAreaRedraw, pending | 0x100);
        Set(ta, kCompressUndos, 1);
        insert_text(ta, u"", force, undo_mode, caret_after, 0);
        // The application's CompressUndos setting is put back before the insertion is recorded;
        // only the deletion runs with it forced to 1.
        Set(ta, kCompressUndos, compress);
        const int collected = Int(ta, k_TextAreaRedraw) & ~0x100;
        Set(ta, k_TextAreaRedraw, pending);
        if (pending == 0) {
            redraw(ta, collected);
        }
        // The deletion has moved the caret and the anchor, so the old start and end no longer
        // hold.
        selection(ta, &start, &end);
    }
    if (text.empty() && start == end) {
        return 0;
    }
    // The limit is tested against the length without the selected characters. With MaxLen 10 and 7
    // characters left, inserting 5 finds room for 3 and only the first 3 go in; no beep sounds
    // unless nothing fits.
    const int left = text_length(ta) - (end - start);
    const int room = Int(ta, kMaxLen) - left;
    if (left + int(text.size()) > Int(ta, kMaxLen)) {
        if (room < 1) {
            beep();
            return 1;
        }
        size_t cut = size_t(room);
        // Never between the halves of a surrogate pair.
        if (cut < text.size() && text[cut] >= 0xDC00 && text[cut] < 0xE000) {
            --cut;
        }
        text.resize(cut);
        // Reached with room for one character when the text begins with a surrogate pair: stepping
        // back from its middle leaves nothing to insert.
        if (text.empty()) {
            beep();
            return 1;
        }
    }
    // The scroll position and right edge are taken now, before any row or width changes, and
    // handed to set_edit_view for the final set_selection.
    const EditView view_before{ta, Int(ta, k_HorzScroll), std::abs(Int(ta, k_RightPos))};
    int start_row = 0;
    int start_column = 0;
    int end_row = 0;
    int end_column = 0;
    // Rows and columns of the old text; they must be worked out before the rows are touched, and
    // everything down to the row replacement relies on them.
    position_to_row_column(ta, start, &start_row, &start_column);
    position_to_row_column(ta, end, &end_row, &end_column);
    if (undo_mode != 0) {
        // The characters about to go are read while they are still in the rows, since undo needs
        // both the removed and the inserted text.
        const std::u16string removed = Range(ta, start, end);
        undo_record(ta, start, end, &removed, int(text.size()), &text, undo_mode == 2 ? 1 : 0);
    }
    if (records_changes(ta)) {
        // Like the undo record, this gets start and end as they stand before the edit, and the
        // text after it was cut to MaxLen.
        record_change(ta, start, end, caret_after, text);
    }
    // The text is split at its newlines, which are dropped here and put back when the rows are
    // built. There is one piece more than there are newlines: "a\nb\n" gives "a", "b" and "", and
    // an empty text gives one empty piece, so n is at least 1.
    std::vector<std::u16string> pieces;
    for (size_t from = 0;;) {
        const size_t at = text.find(u'\n', from);
        if (at == std::u16string::npos) {
            pieces.push_back(text.substr(from));
            break;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    Lines& lines = lines_of(ta);
    // What stays of the first and last touched rows is copied, as those rows are overwritten
    // below. Inserting "X\nY" at column 2 of "hello" gives the rows "heX\n" and "Yllo"; deleting
    // from column 2 of "hello\n" to column 2 of "world" gives the single row "herld".
    const std::u16string before = lines.text[size_t(start_row)].substr(0, size_t(start_column));
    const std::u16string after = lines.text[size_t(end_row)].substr(size_t(end_column));
    const size_t n = pieces.size();
    std::vector<std::u16string> rows(n);
    for (size_t i = 0; i < n; ++i) {
        rows[i] = (i == 0 ? before : u"") + pieces[i] + (i + 1 < n ? u"\n" : after);
    }
    if (is_rich(ta)) {
        // Typed or plain text takes the base format; markup brings its own, cut as its text was.
        piece_spans.resize(n);
        // A piece without spans, as plain text has, is given base spans of its own length, so each
        // piece reaches splice_spans with a list that fits it.
        for (size_t i = 0; i < n; ++i) {
            if (piece_spans[i].empty()) {
                piece_spans[i] = base_spans(int(pieces[i].size()));
            }
            // Span lengths must not exceed the piece. Spans of 2 and 4 over a piece cut to 3
            // characters become 2 and 1, and later ones become 0.
            int left = int(pieces[i].size());
            for (uiTextSpan& span : piece_spans[i]) {
                span.length = std::min(span.length, left);
                left -= span.length;
            }
        }
        // The spans are spliced with the old rows and columns, so this stands before the row lists
        // change.
        splice_spans(ta, start_row, start_column, end_row, end_column, piece_spans);
    }
    const auto first = size_t(start_row);
    const auto replaced = size_t(end_row - start_row + 1);
    // The widths of the rows going away are given up; the new rows' are counted below.
    forget_widths(ta, int(first), int(replaced));
    std::vector<int32_t> lengths(n);
    for (size_t i = 0; i < n; ++i) {
        // A row's length leaves out its trailing newline: "ab\n" counts 2. Replacing a line relies
        // on this to keep the line break.
        lengths[i] = int32_t(rows[i].size()) - (!rows[i].empty() && rows[i].back() == u'\n' ? 1 : 0);
    }
    // The rows an edit keeps in number are replaced where they stand; only the difference moves the
    // rows after them.
    const size_t kept = std::min(replaced, n);
    // The text, lengths and widths lists run in parallel, one entry for each row, so every
    // overwrite, erase and insert below is done to all three. A width of 0 stands until
    // measure_row fills it in.
    for (size_t i = 0; i < kept; ++i) {
        lines.text[first + i] = std::move(rows[i]);
        lines.lengths[first + i] = lengths[i];
        lines.widths[first + i] = 0;
    }
    // Fewer rows than before: a deletion that joins rows 2 to 4 has replaced 3 and n 1, so row 2
    // is overwritten and rows 3 and 4 are erased.
    if (replaced > n) {
        lines.text.erase(lines.text.begin() + long(first + n), lines.text.begin() + long(first + replaced));
        lines.lengths.erase(lines.lengths.begin() + long(first + n), lines.lengths.begin() + long(first + replaced));
        lines.widths.erase(lines.widths.begin() + long(first + n), lines.widths.begin() + long(first + replaced));
    } else if (n > replaced) {
        // More rows than before: a newline typed in row 5 has replaced 1 and n 2, so row 5 is
        // overwritten and one row is inserted at 6. Only the rows from kept onwards are moved in,
        // as the earlier ones were already moved out of the vector.
        lines.text.insert(lines.text.begin() + long(first + kept), std::make_move_iterator(rows.begin() + long(kept)),
                          std::make_move_iterator(rows.end()));
        lines.lengths.insert(lines.lengths.begin() + long(first + kept), lengths.begin() + long(kept), lengths.end());
        lines.widths.insert(lines.widths.begin() + long(first + kept), n - kept, 0);
    }
    // Passes on the old and new row counts and the change in length, negative for a deletion. It
    // comes before row_column_to_position is asked about the new rows.
    rows_replaced(ta, int(first), int(replaced), int(n), int(text.size()) - (end - start));
    for (size_t i = 0; i < n; ++i) {
        measure_row(ta, int(first + i));
    }
    // Runs after the new rows are measured, because until then their widths are still 0.
    update_metrics(ta, false, int(first), int(n), true);
    int at = start;
    if (caret_after != 0) {
        const int row = start_row + int(n) - 1;
        // In a single-row insertion the column counts on from where the text began; after a
        // newline only the last piece counts. "X\nY" inserted at position 2 ends in the next row
        // at column 1, which is position 5.
        const int column = (n == 1 ? start_column : 0) + int(pieces.back().size());
        at = row_column_to_position(ta, row, column);
    }
    // Only the bare positions are set here, so that wrapping works with ones that fit the new
    // text. The rows and columns that belong to them follow in set_selection, once wrapping has
    // settled the rows.
    Set(ta, k_SelAnchorPos, at);
    Set(ta, k_CaretPos, at);
    scroll_limits(ta);
    // Wrapping keeps every position: only the rows change.
    wrap_lines(ta, start_row, start_row + int(n) - 1);
    set_edit_view(&view_before);
    set_selection(ta, at, at);
    // The view is a local variable, so the pointer must be cleared before this method returns.
    set_edit_view(nullptr);
    resize_by_contents(ta);
    Set(ta, uiattr::k_ValueChanged, 3);
    redraw(ta, kRelayout);
    return 1;
}

int delete_forward(DBHandle ta, int count, int force, int undo_mode) {
    if (force == 0 && Int(ta, kEditable) == 0) {
        return 0;
    }
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    const int to = std::min(end + count - (start != end ? 1 : 0), text_length(ta));
    // Nothing selected and the caret at the end of the text: there is nothing ahead to delete.
    if (to <= start) {
        return 0;
    }
    // Selecting the range first moves its ends out of tokens, so a token that is reached only in
    // part is deleted whole. It also lets insert_text do the removal and the history.
    set_selection(ta, start, to);
    return insert_text(ta, u"", force, undo_mode, 0);
}

// The mirror of delete_forward: a selection again counts as one character. With 3..6 selected a
// count of 1 removes the selection and a count of 2 also takes position 2. The start stops at 0.
int backspace(DBHandle ta, int count, int force) {
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    const int from = std::max(start + (start != end ? 1 : 0) - count, 0);
    if (from >= end) {
        return 0;
    }
    set_selection(ta, from, end);
    return insert_text(ta, u"", force, 1, 1);
}

// Notes that the text differs and decides when UPDATE is due. An area that is not editable, or has
// k_UserInput set, is left without any mark.
void mark_changed(DBHandle ta) {
    if (Int(ta, kEditable) == 0 || Int(ta, k_UserInput) != 0) {
        return;
    }
    Set(ta, k_Changed, 1);
    Set(ta, k_TextChanged, 1);
    if (_ui_get_focus_component() == ta || Int(ta, kTrailOutput) == 2) {
        return; // UPDATE follows at focus-out
    }
    // Without the focus there is no focus-out to wait for, so UPDATE goes out at once. The values
    // are rebuilt first so that a handler reads the new text, and k_Changed is cleared afterwards.
    // When the area is insensitive or a trail is playing back, the marks simply stay set.
    if (Int(ta, kSensitive) != 0 && _ui_trail_playback_active() == 0) {
        rebuild_values(ta);
        _ui_krn_callback(ta, UI_UPDATE_ACTION);
        Set(ta, k_Changed, 0);
    }
}

void fire_input(DBHandle ta) {
    mark_changed(ta);
    // Set again because mark_changed returns before setting it on an area that is not editable or
    // has k_UserInput set.
    Set(ta, k_TextChanged, 1);
    // INPUT only for someone who listens: its action, a component set, or the toolkit asking for
    // every input callback (the kernel's global input flag).
    if (_ui_krn_action_is_set(ta, UI_INPUT_ACTION) == 1 ||
        (_ui_krn_has_attr(ta, k_CompSetID) == 1 && Int(ta, k_CompSetID) > 0) || ui_global_flag_b_get() != 0) {
        if (_ui_trail_recording_on() != 0) {
            rebuild_values(ta);
        }
        _ui_krn_callback(ta, UI_INPUT_ACTION);
    }
}

// Turns a packed key code into text or a command. It returns 1 when the key was taken as text and
// 0 when it went to key_command. For 0x00000041 the key and modifiers are 0 and "A" is inserted.
int insert_key(DBHandle ta, uint32_t code) {
    Set(ta, k_KeyPressed, intptr_t(code));
    const char16_t character = char16_t(code & 0xFFFF);
    const uint32_t key = (code >> 16) & 0xFF;
    const uint32_t modifiers = (code >> 24) & 0xF;
    std::u16string text;
    if ((key <= 1 || (key >= 15 && key <= 148) || key >= 154) && character >= 32 && (modifiers & 4) == 0) {
        text = std::u16string(1, character);
    } else if (key == 9 && modifiers == 0 && (Int(ta, k_AllowTab) != 0 || Int(ta, kAllowKbdNavigate) == 0)) {
        // A plain Tab becomes a character if AllowTab is set or keyboard navigation is off;
        // otherwise it goes to key_command like any other key without text.
        text = u"\t";
    } else if (key == 13 && modifiers == 0 && Int(ta, k_AllowReturn) != 0) {
        text = u"\n";
    } else {
        int caret_only = 0;
        // k_KeyPressed is cleared only if key_command reports the key as handled; otherwise it
        // keeps the code.
        if (key_command(ta, code, 1, &caret_only) == 1) {
            Set(ta, k_KeyPressed, 0);
        }
        return 0;
    }
    insert_text(ta, text, 1, 1, 1);
    Set(ta, k_KeyPressed, 0);
    // Completion must follow the insertion, as it compares the text up to the caret, and precede
    // mark_changed, so that an UPDATE sent from there carries the completed text.
    const int completed = Complete(ta);
    mark_changed(ta);
    if (completed != 0 && _ui_krn_action_is_set(ta, UI_MOVE_ACTION) == 1) {
        _ui_krn_push_action_simple(ta, UI_MOVE_ACTION);
    }
    redraw(ta, kRelayout);
    return 1;
}

// Flag bits: 1 find only, 2 start beyond the selection, 8 all matches, 0x10 whole words, 0x20
// match case, 0x80 do not wrap. Find only overrides all. A direction of 1 searches forward. The
// return value is 0 either way; the outcome is in count.
int find_replace(DBHandle ta, const std::u16string& find, const std::u16string& replacement, int direction,
                 int flags, int* count) {
    rebuild_values(ta);
    const std::u16string text = joined_text(ta);
    // The last position where a match still fits: 7 for a text of 10 and a search of 3. Keeping
    // every start at or below it is what keeps MatchAt inside the text.
    const int last_start = int(text.size()) - int(find.size());
    int found = 0;
    if (find.empty() || last_start < 0) {
        if (count != nullptr) {
            *count = 0;
        }
        return 0;
    }
    const bool find_only = (flags & 1) != 0;
    const bool all = (flags & 8) != 0 && !find_only;
    const bool match_case = (flags & 0x20) != 0;
    const bool words = (flags & 0x10) != 0;
    const bool no_wrap = (flags & 0x80) != 0;
    int sel_start = 0;
    int sel_end = 0;
    selection(ta, &sel_start, &sel_end);
    if (all) {
        // The matches are collected before anything is replaced, so a replacement that contains
        // the search text is not searched again: "a" by "aa" ends after the original matches.
        std::vector<int> matches;
        for (int at = 0; at <= last_start;) {
            // Tokens are skipped as units: no match starts inside one.
            if (const int out = adjust_position(ta, at, true); out != at) {
                at = out;
                continue;
            }
            if (MatchAt(text, find, at, match_case, words)) {
                matches.push_back(at);
                // Matches do not overlap: "aa" is found once in "aaa".
                at += std::max(1, int(find.size()));
            } else {
                ++at;
            }
        }
        // Each match in turn, shifted by the replacements before it: selected, brought into view and
        // replaced as one group of the history (beyond MaxLen cut as typing would be; a rich text
        // keeps the formats around each).
        int shift = 0;
        for (const int at : matches) {
            set_selection(ta, at + shift, at + shift + int(find.size()));
            scroll_caret_into_view(ta, 0);
            const int before = text_length(ta);
            insert_text(ta, replacement, 1, 2, 1);
            // Measured from the text's real growth rather than the string sizes, because MaxLen
            // may cut a replacement. In "a b a" with "a" replaced by "xyz", the second match moves
            // from 4 to 6.
            shift += text_length(ta) - before;
        }
        found = int(matches.size());
    } else {
        // With flag 2 a repeated search passes the match that is still selected. For a selection
        // 3..6 it starts at 6 going forward and at 2 going backward; without the flag it starts at
        // 3.
        int start = (flags & 2) != 0 && direction == 1 ? sel_end : sel_start;
        if ((flags & 2) != 0 && direction == 0) {
            --start;
        }
        const bool forward = direction == 1;
        // The place where a search comes in again: the beginning going forward, the last possible
        // start, moved out of any token, going backward.
        const auto wrapped = [&] { return forward ? 0 : adjust_position(ta, last_start, false); };
        if (start > last_start || start < 0) {
            start = wrapped();
        }
        start = adjust_position(ta, start, forward);
        // Leaving a token can carry the start past the last possible match, so the range is
        // checked a second time.
        if (start > last_start) {
            start = wrapped();
        }
        const int stop = start;
        int at = start;
        // Every round moves at least one place and the range is finite: the stop point comes back
        // unless a step jumps over it, which the round count catches.
        for (size_t round = 0; round <= 2 * text.size() + 2; ++round) {
            if (MatchAt(text, find, at, match_case, words)) {
                found = 1;
                break;
            }
            int next = at + (forward ? 1 : -1);
            // Only a position inside the range is moved out of a token; the result may itself
            // leave the range, which the next test handles.
            if (next >= 0 && next <= last_start) {
                next = adjust_position(ta, next, forward);
            }
            if (next > last_start || next < 0) {
                if (no_wrap) {
                    break;
                }
                next = wrapped();
            }
            at = next;
            if (at == stop) {
                break;
            }
        }
        if (found != 0) {
            // The match is left selected, so insert_text replaces it, and a later search with flag
            // 2 can go on from its edge.
            set_selection(ta, at, at + int(find.size()));
            scroll_caret_into_view(ta, Int(ta, k_VisibleLines) / 3);
            if (!find_only) {
                insert_text(ta, replacement, 1, 1, 1);
            }
        }
    }
    if (found != 0) {
        // A pure search moves only the selection, so the text is not marked as changed.
        if (!find_only) {
            mark_changed(ta);
        }
        redraw(ta, kRelayout);
    }
    if (count != nullptr) {
        *count = found;
    }
    return 0;
}

namespace ops {

// A new font from a name, style and size; what is not given comes from the font attributes.
int SetFont(DBHandle ta, const char* name, int style, double size) {
    const char* face = name != nullptr && name[0] != 0 ? name
                                                       : static_cast<const char*>(_ui_attr_retrieve_ptr(ta, kFontName));
    // A style of 0 counts as not given, as does a size of zero or less, so neither can be
    // requested through this operation.
    if (style == 0) {
        style = Int(ta, kFontStyle);
    }
    if (size <= 0) {
        size = _ui_attr_retrieve_double(ta, kFontSize);
    }
    const DBHandle font = _ui_font_find(face != nullptr ? face : "", style, size);
    // A font that cannot be found leaves the present one in place.
    if (font == DB_NULL_HANDLE) {
        return -1;
    }
    // The work of font_changed is skipped when the lookup returns the font already in use.
    if (DBHandle(uint32_t(Int(ta, k_Font))) != font) {
        Set(ta, k_Font, intptr_t(font));
        font_changed(ta);
    }
    return 0;
}

// Tutorial playback shows each step: the pointer on the text area, which takes the focus, and a pause
// after each step.
void ShowReplay(DBHandle ta) {
    _ui_krn_do_operation_v(ta, kMoveCursor, Int(ta, k_Width) / 2, Int(ta, k_Height) / 2, 1);
    _ui_help_bubble_event(uint32_t(ta), UI_HELP_ENTER);
    replay_focus(ta);
}

void Pause() {
    _ui_delay(kReplayPause);
}

// The caret walked to a position with Left or Right (with Shift: the selection extended), a step
// each pause; it stops where a step no longer moves it.
void WalkCaret(DBHandle ta, int to, bool extend) {
    const bool mirrored = Int(ta, kReadingOrder) == 1;
    for (int caret = Int(ta, k_CaretPos); caret != to;) {
        const bool forward = caret < to;
        // In mirrored reading order the two keys trade places: moving forward through the text
        // then takes Left.
        const uint32_t key = forward != mirrored ? kRightKey : kLeftKey;
        move_caret(ta, (extend ? kShiftKey << 24 : 0) | key << 16, 1);
        Pause();
        const int now = Int(ta, k_CaretPos);
        // A step over a token can carry the caret past the target. Without this stop the next
        // round would walk back over it, and the loop could swing to and fro without end.
        if (now == caret || (forward ? now > to : now < to)) {
            break;
        }
        caret = now;
    }
}

void FocusOut(DBHandle ta) {
    if (_ui_krn_action_is_set(ta, UI_FOCUSOUT_ACTION) == 1) {
        _ui_krn_callback(ta, UI_FOCUSOUT_ACTION);
    }
}

// A new value replayed as the user would make it: the caret walks to where the text differs, selects
// the old characters there and types the new ones, a pause after each step.
void ReplayValue(DBHandle ta, const std::u16string& wanted) {
    rebuild_values(ta);
    ShowReplay(ta);
    const std::u16string now = joined_text(ta);
    // Finds the stretch that differs by trimming the common beginning and end. From "color" to
    // "colour" the prefix is 4 and the suffix 1, so nothing is selected and only "u" is typed.
    size_t prefix = 0;
    while (prefix < now.size() && prefix < wanted.size() && now[prefix] == wanted[prefix]) {
        ++prefix;
    }
    size_t suffix = 0;
    // The suffix may not run into the prefix: from "aa" to "aaa" the prefix already covers both
    // old characters, so the suffix stays 0 and one "a" is typed.
    while (suffix < now.size() - prefix && suffix < wanted.size() - prefix &&
           now[now.size() - 1 - suffix] == wanted[wanted.size() - 1 - suffix]) {
        ++suffix;
    }
    const int caret = Int(ta, k_CaretPos);
    // Drops any old selection so that the walk starts from the caret alone.
    set_selection(ta, caret, caret);
    WalkCaret(ta, adjust_position(ta, int(prefix), false), false);
    // The ends of the changed stretch are moved out of tokens in opposite directions, so that the
    // caret walks to places it can stand on.
    WalkCaret(ta, adjust_position(ta, int(now.size() - suffix), true), true);
    const std::u16string middle = wanted.substr(prefix, wanted.size() - prefix - suffix);
    int changed = 0;
    for (size_t i = 0; i < middle.size();) {
        // A surrogate pair is one character.
        const size_t n = i + 1 < middle.size() && middle[i] >= 0xD800 && middle[i] < 0xDC00 ? 2 : 1;
        // The first character typed replaces the selected old ones; the caret stays behind each,
        // so the next follows on.
        changed |= insert_text(ta, middle.substr(i, n), 1, 1, 1);
        redraw(ta, kRelayout);
        Pause();
        i += n;
    }
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    // Nothing to type means the old characters are only removed; a count of 1 covers exactly the
    // selection.
    if (middle.empty() && start != end) {
        changed |= delete_forward(ta, 1, 1, 1);
    }
    if (changed != 0) {
        mark_changed(ta);
    }
    FocusOut(ta);
    redraw(ta, kRelayout);
    rebuild_values(ta);
}

// A selection replayed: the caret walks to the anchor, then with Shift to the caret.
void ReplaySelection(DBHandle ta, int anchor, int caret) {
    ShowReplay(ta);
    const int length = text_length(ta);
    // Clamped and moved out of tokens as in place_selection, so that WalkCaret gets targets the
    // caret can reach. Negative values have no special meaning here and become 0.
    anchor = adjust_position(ta, std::clamp(anchor, 0, length), false);
    caret = adjust_position(ta, std::clamp(caret, 0, length), true);
    // If the anchor is elsewhere, the selection is collapsed onto it and walked over without
    // extending, which takes the anchor along. If it is already right, the caret is extended from
    // where it stands.
    if (Int(ta, k_SelAnchorPos) != anchor) {
        const int at = Int(ta, k_SelAnchorPos);
        set_selection(ta, at, at);
        WalkCaret(ta, anchor, false);
    }
    WalkCaret(ta, caret, true);
    Pause();
}

int ReplayAction(DBHandle ta, ui_krn_args* args, ui_inst_methods& super, int operation) {
    va_list storage;
    // The arguments are read through a fork, so that the parent class can still read them from the
    // beginning if the action is not one of the three handled here. The fork needs its own va_end.
    ui_krn_args cursor = args->fork(&storage);
    const int action = cursor.next_int();
    // 1 means not handled and leads to the parent class; 0 and -1 are final answers.
    int result = 1;
    if (action == UI_UPDATE_ACTION || action == UI_INPUT_ACTION || action == UI_MOVE_ACTION) {
        if (_ui_active_menu_top() != DB_NULL_HANDLE) {
            _ui_krn_dismiss_menus(ta);
        }
        if (action == UI_MOVE_ACTION) {
            const int anchor = cursor.next_int();
            const int caret = cursor.next_int();
            ReplaySelection(ta, anchor, caret);
            redraw(ta, 7);
            result = 0;
        } else {
            const auto* text = static_cast<const char16_t*>(cursor.next_pointer());
            // A masked trail value is never replayed into a password field; a value the class's
            // validation refuses is not typed either.
            const ui_inst_methods* own = _ui_krn_get_inst_methods(ta);
            if (own != nullptr && own->validate != nullptr &&
                own->validate(ta, kValue, reinterpret_cast<intptr_t>(text), 1) != 0) {
                result = -1;
            } else {
                if (text != nullptr && Int(ta, kPassword) == 0) {
                    ReplayValue(ta, text);
                }
                result = 0;
            }
        }
    }
    va_end(storage);
    if (result != 1) {
        return result;
    }
    return super.do_operation != nullptr ? super.do_operation(ta, operation, args) : -1;
}

} // namespace ops

int do_operation(DBHandle ta, int operation, ui_krn_args* args, ui_inst_methods& super) {
    // Lives until do_operation returns, so the trail mode is restored on each way out, after
    // mark_changed has run.
    std::optional<TrailOutputOff> trail_off;
    switch (operation) {
    case kInsertText: case kDeleteText: case kBackspace: case kSetSelection: case kSetCaretPosition:
    case kSetSelectionPosition: case kReplaceText: case kReplaceLineText: case kFindText:
    case kFindReplaceText: case kUndo: case kRedo: case kInsertKey: case kClipboardCut: case kClipboardPaste:
    case kInsertRichText: case kReplaceRichText: case kReplaceLineRichText: case 2291: case 2293:
        trail_off.emplace(ta);
        break;
    default:
        break;
    }
    // Common ending of the editing operations: the change is marked only if something was done,
    // while the redraw and the result 0 come in both cases.
    const auto changed = [&](int result) {
        if (result != 0) {
            mark_changed(ta);
        }
        redraw(ta, kRelayout);
        return 0;
    };
    // Without span lists the markup of a text is the text itself.
    if (!is_rich(ta)) {
        switch (operation) {
        case kGetRichSelection: operation = kGetSelection; break;
        case kInsertRichText: operation = kInsertText; break;
        case kReplaceRichText: operation = kReplaceText; break;
        case kGetLineRichLength: operation = kGetLineLength; break;
        case kGetLineRichText: operation = kGetLineText; break;
        case kGetLineRichTextBuffer: operation = kGetLineTextBuffer; break;
        case kReplaceLineRichText: operation = kReplaceLineText; break;
        default: break;
        }
    }
    switch (operation) {
    case kSetFont: {
        // The arguments are read into locals one by one because the list must be read in order,
        // and C++ does not fix the order in which a call's arguments are evaluated.
        const auto* name = static_cast<const char*>(args->next_pointer());
        const int style = args->next_int();
        const double size = args->next_double();
        return SetFont(ta, name, style, size);
    }
    case kClipboardCopy:
        // The clipboard operations are sent as packed key codes, so their work stays in
        // key_command. They return 0 whatever it answers.
        key_command(ta, (2u << 24) | (2u << 16), 1, nullptr);
        return 0;
    case kClipboardCut:
        key_command(ta, (1u << 24) | (3u << 16), 1, nullptr);
        return 0;
    case kClipboardPaste:
        key_command(ta, (1u << 24) | (2u << 16), 1, nullptr);
        return 0;
    case kTakeFocusOnAction: {
        va_list storage;
        // Forked because other actions leave the switch for the parent class, which must find the
        // arguments unread.
        ui_krn_args cursor = args->fork(&storage);
        const int action = cursor.next_int();
        auto* flag = static_cast<int32_t*>(cursor.next_pointer());
        va_end(storage);
        if (action == UI_ARM_ACTION || action == UI_FOCUS_ACTION || action == UI_UPDATE_ACTION) {
            // The answer is 1 only for UPDATE with no change waiting; ARM and FOCUS get 0.
            if (flag != nullptr) {
                *flag = action == UI_UPDATE_ACTION && Int(ta, k_Changed) == 0 ? 1 : 0;
            }
            return 0;
        }
        break;
    }
    case kPopupMenuAllowed: {
        auto* flag = static_cast<int32_t*>(args->next_pointer());
        if (flag != nullptr) {
            *flag = _ui_krn_get_popup_menu(ta) != DB_NULL_HANDLE && _ui_comp_can_get_input(ta) == 1 ? 1 : 0;
        }
        return 0;
    }
    case kPopupMenuPrepare:
        if (Int(ta, k_Shown) == 0) {
            prepare_popup_menu(ta, DBHandle(uint32_t(args->next_int())));
        }
        return 0;
    case kReplayAction:
        return ReplayAction(ta, args, super, operation);
    case 2290: case 2291: case 2292: case 2293:
        return format_operation(ta, operation, args);
    case kSetSelection:
        set_selection(ta, 0, -1);
        redraw(ta, 7);
        return 0;
    case kGetSelection:
    case kGetRichSelection: {
        auto** out = static_cast<char16_t**>(args->next_pointer());
        if (out == nullptr) {
            return -1;
        }
        int start = 0;
        int end = 0;
        selection(ta, &start, &end);
        *out = Copy(operation == kGetRichSelection ? range_markup(ta, start, end) : Range(ta, start, end));
        return 0;
    }
    case kInsertText:
    case kInsertRichText: {
        // A null text counts as empty, which makes the operation delete the selection.
        const auto* text = static_cast<const char16_t*>(args->next_pointer());
        return changed(insert_text(ta, text != nullptr ? text : u"", 1, 1, 1, operation == kInsertRichText));
    }
    case kInsertKey:
        insert_key(ta, uint32_t(args->next_int()));
        return 0;
    case kBackspace: {
        const int count = args->next_int();
        return changed(count >= 1 ? backspace(ta, count, 1) : 0);
    }
    case kDeleteText: {
        const int count = args->next_int();
        return changed(count >= 1 ? delete_forward(ta, count, 1, 1) : 0);
    }
    case kReplaceText:
    case kReplaceRichText: {
        const int start = args->next_int();
        const int end = args->next_int();
        const auto* text = static_cast<const char16_t*>(args->next_pointer());
        // The shorthand of place_selection holds here, so a start of 0 with an end of -1 replaces
        // the whole text.
        set_selection(ta, start, end);
        return changed(insert_text(ta, text != nullptr ? text : u"", 1, 1, 1, operation == kReplaceRichText));
    }
    case kSetSelectionPosition: {
        const int anchor = args->next_int();
        const int caret = args->next_int();
        set_selection(ta, anchor, caret);
        redraw(ta, 7);
        return 0;
    }
    case kGetSelectionPosition: {
        auto* start = static_cast<int*>(args->next_pointer());
        auto* end = static_cast<int*>(args->next_pointer());
        int s = 0;
        int e = 0;
        selection(ta, &s, &e);
        if (start != nullptr) {
            *start = s;
        }
        if (end != nullptr) {
            *end = e;
        }
        return 0;
    }
    case kSetCaretPosition: {
        const int position = args->next_int();
        // The -1 must be resolved before the call: set_selection would take a negative anchor as
        // the present caret and select from there to the end.
        const int at = position == -1 ? text_length(ta) : position;
        set_selection(ta, at, at);
        redraw(ta, 7);
        return 0;
    }
    case kGetCaretPosition: {
        auto* out = static_cast<int*>(args->next_pointer());
        if (out != nullptr) {
            *out = Int(ta, k_CaretPos);
        }
        return 0;
    }
    case kGetLineCount: {
        auto* out = static_cast<int*>(args->next_pointer());
        if (out == nullptr) {
            return -1;
        }
        *out = int(lines_of(ta).text.size());
        return 0;
    }
    case kGetLineOffset: case kGetLineLength: case kGetLineText: case kGetLineRichLength: case kGetLineRichText: {
        const int row = Row(args, ta);
        void* out = args->next_pointer();
        if (row < 0 || out == nullptr) {
            return 0;
        }
        const bool markup = operation == kGetLineRichLength || operation == kGetLineRichText;
        // The row's text includes its trailing newline, so GetLineLength answers 3 for "ab\n", one
        // more than the stored row length.
        const std::u16string line = markup ? row_markup(ta, row, true) : lines_of(ta).text[size_t(row)];
        if (operation == kGetLineOffset) {
            *static_cast<int*>(out) = row_column_to_position(ta, row, 0);
        } else if (operation == kGetLineLength || operation == kGetLineRichLength) {
            *static_cast<int*>(out) = int(line.size());
        } else {
            *static_cast<char16_t**>(out) = Copy(line);
        }
        return 0;
    }
    case kGetLineTextBuffer:
    case kGetLineRichTextBuffer: {
        const int row = Row(args, ta);
        auto* buffer = static_cast<char16_t*>(args->next_pointer());
        const int size = args->next_int();
        auto* out = static_cast<int*>(args->next_pointer());
        if (row < 0 || buffer == nullptr || size < 1) {
            return 0;
        }
        const std::u16string line =
            operation == kGetLineRichTextBuffer ? row_markup(ta, row, true) : lines_of(ta).text[size_t(row)];
        // The size counts characters including the terminating zero. A buffer of 5 gets the first
        // 4 characters of a longer line, and the count handed back is 5, with the zero included.
        const int copied = std::min(int(line.size()), size - 1);
        std::memcpy(buffer, line.data(), size_t(copied) * sizeof(char16_t));
        buffer[copied] = 0;
        if (out != nullptr) {
            *out = copied + 1;
        }
        return 0;
    }
    case kGetLineRect: {
        const int row = Row(args, ta);
        auto* out = static_cast<ui_krn_rect*>(args->next_pointer());
        if (row < 0 || out == nullptr) {
            return 0;
        }
        // Vertical scrolling counts rows, so row 7 with VertScroll 5 lies two line heights below
        // the first visible row; a row scrolled off above gets a smaller, possibly negative, y.
        const int line = Int(ta, k_ListItemHeight);
        *out = {Int(ta, k_LeftDecorDim) + Int(ta, k_ListInnerShadow) + Int(ta, k_HorzSpacing) - Int(ta, k_HorzScroll),
                Int(ta, k_TopDecorDim) + Int(ta, k_ListInnerShadow) + Int(ta, k_VertSpacing) +
                    (row - Int(ta, k_VertScroll)) * line,
                lines_of(ta).widths[size_t(row)], line};
        return 0;
    }
    case kReplaceLineText:
    case kReplaceLineRichText: {
        const int row = Row(args, ta);
        const auto* text = static_cast<const char16_t*>(args->next_pointer());
        if (row < 0) {
            return 0;
        }
        const int at = row_column_to_position(ta, row, 0);
        // The stored length leaves out the newline, so the line break survives and the next row is
        // not joined to this one.
        set_selection(ta, at, at + lines_of(ta).lengths[size_t(row)]);
        const int result = insert_text(ta, text != nullptr ? text : u"", 1, 1, 0, operation == kReplaceLineRichText);
        return changed(result);
    }
    case kFindText: {
        const auto* find = static_cast<const char16_t*>(args->next_pointer());
        const int direction = args->next_int();
        const int flags = args->next_int();
        auto* count = static_cast<int*>(args->next_pointer());
        // Bit 1 is forced on, so the empty replacement passed here is not used.
        return find_replace(ta, find != nullptr ? find : u"", u"", direction, flags | 1, count);
    }
    case kFindReplaceText: {
        const auto* find = static_cast<const char16_t*>(args->next_pointer());
        const auto* replacement = static_cast<const char16_t*>(args->next_pointer());
        const int direction = args->next_int();
        const int flags = args->next_int();
        auto* count = static_cast<int*>(args->next_pointer());
        return find_replace(ta, find != nullptr ? find : u"", replacement != nullptr ? replacement : u"", direction,
                            flags, count);
    }
    case kUndo:
    case kRedo:
        // An undo or redo that reports 0 is answered with a beep and -1, and nothing is marked as
        // changed.
        if ((operation == kUndo ? undo(ta) : redo(ta)) == 0) {
            beep();
            return -1;
        }
        mark_changed(ta);
        redraw(ta, kRelayout);
        return 0;
    case kGetDisplayText: {
        auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
        auto** text = static_cast<char16_t**>(args->next_pointer());
        auto** help = static_cast<char16_t**>(args->next_pointer());
        if (rect != nullptr) {
            *rect = {0, 0, Int(ta, k_Width), Int(ta, k_Height)};
        }
        // The Value and RichValue attributes read below may lag behind the rows until they are
        // rebuilt.
        rebuild_values(ta);
        // An empty area shows its label instead, and this is tested before the password case.
        if (text != nullptr) {
            // A password field's text never leaves it: asterisks stand for it.
            std::u16string shown = text_length(ta) == 0      ? std::u16string(Wide(ta, kLabel))
                                   : Int(ta, kPassword) != 0 ? std::u16string(size_t(text_length(ta)), u'*')
                                   : is_rich(ta)             ? std::u16string(Wide(ta, kRichValue))
                                                             : std::u16string(Wide(ta, kValue));
            *text = Copy(shown);
        }
        if (help != nullptr) {
            *help = Copy(Wide(ta, kHelpText));
        }
        return 0;
    }
    default:
        break;
    }
    // Reached by operations without a case above and by TakeFocusOnAction for other actions; in
    // both the argument list is still unread.
    return super.do_operation != nullptr ? super.do_operation(ta, operation, args) : -1;
}

} // namespace textarea
