// The TextArea's key commands: caret movement by characters, words, rows, pages and ends, deletion,
// undo and redo, Select All, Tab and Return, and the insertion of a key's text.
#include "ui/inputs/detail/text_area.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop_services.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"

#include <algorithm>

namespace textarea {

namespace keys {

using namespace uiattr;

// A key code packs three fields: the character in bits 0-15, the key in bits 16-23 and the
// modifiers in bits 24-27. These are the values of the key field, so Ctrl+Left without a character
// is 0x02040000.
enum : uint32_t {
    kEscape = 1,
    kInsert = 2,
    kDelete = 3,
    kLeft = 4,
    kRight = 5,
    kUp = 6,
    kDown = 7,
    kBackKey = 8,
    kTab = 9,
    kPageUp = 10,
    kPageDown = 11,
    kHome = 12,
    kReturn = 13,
    kEnd = 14,
    kContextMenu = 27,
    kUndoKey = 149,
    kRedoKey = 150,
    kCopyKey = 151,
    kCutKey = 152,
    kPasteKey = 153,
};
// Modifier bits are mostly compared with == below, so Ctrl+Shift (3) matches neither the Ctrl nor
// the Shift commands.
enum : uint32_t { kShift = 1, kCtrl = 2, kAlt = 4 };

// The token delimiters are tested first, so they end a word whatever their code. Of the ASCII
// characters only letters, digits and * + - . @ _ count as word characters, which makes "a-b.c"
// one word; everything from 128 up counts too.
bool IsWordChar(DBHandle ta, char16_t c) {
    if (c == char16_t(Int(ta, k_TokenStart)) || c == char16_t(Int(ta, k_TokenEnd))) {
        return false;
    }
    if (c >= 128) {
        return true;
    }
    return !(c <= 41 || c == 44 || c == 47 || (c >= 58 && c <= 63) || (c >= 91 && c <= 94) || c == 96 ||
             c >= 123);
}

// Moves over characters of one kind; the text's line breaks count as non-word characters.
int Over(DBHandle ta, const std::u16string& text, int at, int step, bool word) {
    // A position lies between characters: forwards the test looks at text[at], backwards at
    // text[at - 1]. When that neighbour is of the other kind, the position comes back unchanged,
    // and move_caret relies on this.
    if (step > 0) {
        while (at < int(text.size()) && IsWordChar(ta, text[size_t(at)]) == word) {
            ++at;
        }
    } else {
        while (at > 0 && IsWordChar(ta, text[size_t(at - 1)]) == word) {
            --at;
        }
    }
    return at;
}

// Returns the position a number of rows away, kept within the text: from row 1 of 3, a page of 10
// rows down clamps 11 to row 2. If the row does not change, the caret position itself is returned,
// so Up on the first row does not jump to its start.
int Vertical(DBHandle ta, int rows) {
    const int row = Int(ta, k_CaretRow);
    const int last = int(lines_of(ta).text.size()) - 1;
    const int target = std::clamp(row + rows, 0, last);
    if (target == row) {
        return Int(ta, k_CaretPos);
    }
    const CaretRecord* caret = caret_record(ta);
    // The column is looked up by the caret's x and not by its character index, so the caret keeps
    // its place on screen between rows.
    const int x = caret != nullptr ? caret->x : 0;
    return row_column_to_position(ta, target, column_at_x(ta, target, x));
}

void Input(DBHandle ta) {
    fire_input(ta);
}

// Matches the small letter, the capital and the control code: for c (99) these are 99, 67 and 3.
bool IsLetter(char16_t c, char16_t lower) {
    return c == lower || c == lower - 32 || c == lower - 96;
}

} // namespace keys

using namespace keys;

// Returns 1 only when something reached the clipboard. An empty selection and a password field
// give 0 and leave the clipboard as it was.
int clipboard_copy(DBHandle ta) {
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    if (Int(ta, kPassword) != 0 || start == end) {
        return 0;
    }
    // Markup where the clipboard keeps it; where it does not, the characters are copied at least.
    if (is_rich(ta)) {
        const std::u16string markup = range_markup(ta, start, end);
        const int format = Int(ta, kRichText) == 1 ? UI_CLIPBOARD_RICH_TEXT : UI_CLIPBOARD_RICH_TEXT2;
        // The plain copy is skipped only if the call succeeded and the clipboard then reports the
        // format.
        if (_ui_set_clipboard(format, markup.c_str()) == 0 && _ui_clipboard_has(format) == 1) {
            return 1;
        }
    }
    const std::u16string text = joined_text(ta).substr(size_t(start), size_t(end - start));
    return _ui_set_clipboard(UI_CLIPBOARD_TEXT, text.c_str()) == 0 ? 1 : 0;
}

// Returns 1 only when text was inserted. Markup is tried first for rich text; if there is none,
// rich stays 0 and the plain characters are read instead.
int clipboard_paste(DBHandle ta) {
    if (Int(ta, kEditable) == 0) {
        return 0;
    }
    char16_t* got = nullptr;
    int rich = 0;
    if (is_rich(ta)) {
        const int format = Int(ta, kRichText) == 1 ? UI_CLIPBOARD_RICH_TEXT : UI_CLIPBOARD_RICH_TEXT2;
        rich = _ui_get_clipboard(format, &got) == 0 && got != nullptr ? 1 : 0;
    }
    if (rich == 0 && (_ui_get_clipboard(UI_CLIPBOARD_TEXT, &got) != 0 || got == nullptr)) {
        return 0;
    }
    // The text is copied into a string first, so the clipboard's buffer can be freed before any of
    // the later returns.
    std::u16string text = got;
    freemem(got);
    if (Int(ta, k_AllowReturn) == 0) {
        // Without line breaks only the first line is pasted: "one\ntwo" gives "one". With no
        // break, find returns npos and the whole text stays.
        text = text.substr(0, text.find(u'\n'));
    }
    if (Int(ta, k_AllowTab) == 0) {
        text = text.substr(0, text.find(u'\t'));
    }
    if (insert_text(ta, text, 0, 1, 1, rich) == 0) {
        return 0;
    }
    auto_complete(ta);
    Input(ta);
    return 1;
}

// Returns 1 when the caret or the selection changed, 0 when nothing moved or the key is no caret
// key.
int move_caret(DBHandle ta, uint32_t code, int repaint) {
    uint32_t key = (code >> 16) & 0xFF;
    const uint32_t modifiers = (code >> 24) & 0xF;
    // In right-to-left order the two arrows swap before anything else, so the word movement below
    // is mirrored as well.
    if (Int(ta, kReadingOrder) == 1 && (key == kLeft || key == kRight)) {
        key = key == kLeft ? kRight : kLeft;
    }
    const bool shift = (modifiers & kShift) != 0;
    const bool ctrl = (modifiers & kCtrl) != 0;
    // In a password field Ctrl moves by one character, so the caret does not show where words
    // begin.
    const bool words = ctrl && Int(ta, kPassword) == 0;
    const int caret = Int(ta, k_CaretPos);
    const int length = text_length(ta);
    const std::u16string text = joined_text(ta);
    int to = caret;
    switch (key) {
    case kLeft:
        // The inner call runs first and skips separators, the outer one the word before them. In
        // "ab cd" the caret goes from 5 to 3, then from 3 over the blank to 0.
        to = words ? Over(ta, text, Over(ta, text, caret, -1, false), -1, true) : std::max(caret - 1, 0);
        break;
    case kRight:
        if (!words) {
            to = std::min(caret + 1, length);
        } else if (!shift) {
            // Without Shift the caret stops at the start of the next word: in "ab cd" from 0 to 3.
            to = Over(ta, text, Over(ta, text, caret, 1, true), 1, false);
        } else {
            // With Shift it stops at the end of a word, leaving the blank unselected: from 0 to 2.
            // At 2 the first call does not move, so the blank and the next word are taken, up to
            // 5.
            to = Over(ta, text, caret, 1, true);
            if (to == caret) {
                to = Over(ta, text, Over(ta, text, caret, 1, false), 1, true);
            }
        }
        break;
    case kUp:
        to = Vertical(ta, -1);
        break;
    case kDown:
        to = Vertical(ta, 1);
        break;
    case kPageUp:
        to = Vertical(ta, -std::max(1, Int(ta, k_VisibleLines)));
        break;
    case kPageDown:
        to = Vertical(ta, std::max(1, Int(ta, k_VisibleLines)));
        break;
    case kHome:
        to = ctrl ? 0 : row_column_to_position(ta, Int(ta, k_CaretRow), 0);
        break;
    case kEnd:
        // The column is far beyond any real row and relies on row_column_to_position to bring it
        // back to the row's end.
        to = ctrl ? length : row_column_to_position(ta, Int(ta, k_CaretRow), 1 << 30);
        break;
    default:
        return 0;
    }
    to = adjust_position(ta, to, to >= caret);
    // Without Shift the anchor follows the caret and the selection collapses. With the anchor at 5
    // and the caret at 0, Left leaves the caret at 0 but still counts as a change, because the
    // anchor moves.
    const int anchor = shift ? Int(ta, k_SelAnchorPos) : to;
    if (to == caret && anchor == Int(ta, k_SelAnchorPos)) {
        return 0;
    }
    set_selection(ta, anchor, to);
    if (repaint != 0) {
        redraw(ta, 7);
    }
    return 1;
}

// Returns 1 when the key was used up, even if it changed nothing, and 0 when it is left to the
// caller.
int key_command(DBHandle ta, uint32_t code, int repaint, int* caret_only) {
    uint32_t key = (code >> 16) & 0xFF;
    uint32_t modifiers = (code >> 24) & 0xF;
    const char16_t character = char16_t(code & 0xFFFF);
    if (caret_only != nullptr) {
        *caret_only = 0;
    }
    // Dedicated keys and Ctrl letters are first rewritten to one older combination each, so the
    // switch handles every command once. Undo (149) becomes Alt+Backspace, and Ctrl+C becomes
    // Ctrl+Insert.
    if (key == kUndoKey || key == kRedoKey) {
        modifiers = key == kUndoKey ? kAlt : kCtrl;
        key = kBackKey;
    } else if (key == kCopyKey || (modifiers == kCtrl && IsLetter(character, u'c'))) {
        key = kInsert;
        modifiers = kCtrl;
    } else if (key == kCutKey || (modifiers == kCtrl && IsLetter(character, u'x'))) {
        key = kDelete;
        modifiers = kShift;
    } else if (key == kPasteKey || (modifiers == kCtrl && IsLetter(character, u'v'))) {
        key = kInsert;
        modifiers = kShift;
    }
    const bool editable = Int(ta, kEditable) != 0;
    switch (key) {
    case kEscape:
        if (Int(ta, k_Tokenising) != 0 && Int(ta, k_TokenStart) < 32) {
            Set(ta, k_Tokenising, 0);
            recompute_caret(ta);
            return 1;
        }
        return 0;
    case kInsert:
        if (modifiers == kCtrl) {
            clipboard_copy(ta);
            return 1;
        }
        if (modifiers == kShift && editable) {
            clipboard_paste(ta);
            return 1;
        }
        return 0;
    case kDelete:
        if (!editable) {
            return 0;
        }
        // The copy has to come before the deletion, which removes the selection it reads.
        if (modifiers == kShift) {
            clipboard_copy(ta);
        }
        if (delete_forward(ta, 1, 0, 1) != 0) {
            Input(ta);
        }
        return 1;
    case kLeft: case kRight: case kUp: case kDown: case kPageUp: case kPageDown: case kHome: case kEnd:
        if ((modifiers & kAlt) != 0) {
            return 0;
        }
        // The result is ignored: Left at the start of the text is still used up.
        move_caret(ta, code, repaint);
        return 1;
    case kBackKey: {
        if (!editable) {
            return 0;
        }
        const int changed = modifiers == kAlt ? undo(ta) : modifiers == kCtrl ? redo(ta) : backspace(ta, 1, 0);
        // Only an undo or redo with nothing to do beeps; a backspace without effect is silent.
        if (changed != 0) {
            Input(ta);
        } else if (modifiers == kAlt || modifiers == kCtrl) {
            beep();
        }
        return 1;
    }
    case kTab:
        if ((modifiers & kAlt) != 0) {
            return 0;
        }
        if (modifiers == 0 && editable && Int(ta, k_AllowTab) != 0) {
            if (insert_text(ta, u"\t", 0, 1, 1) != 0) {
                Input(ta);
            }
            return 1;
        }
        // An editable text that keeps the keyboard leaves a plain Tab to its dialog.
        if (modifiers == 0 && editable && Int(ta, kAllowKbdNavigate) == 0) {
            return 0;
        }
        // Tab with Shift or Ctrl gets here even where a plain Tab is typed as text, so focus can
        // still leave the field.
        _ui_focus_key(ta, code);
        return 1;
    case kReturn:
        if (modifiers != 0) {
            return 0;
        }
        if (Int(ta, k_AllowReturn) != 0) {
            if (insert_text(ta, u"\n", 0, 1, 1) != 0) {
                Input(ta);
            }
            return 1;
        }
        _ui_help_bubble_event(uint32_t(ta), UI_HELP_INPUT);
        if (Int(ta, kActivateOnReturn) != 0) {
            // The pending update is reported before the activation, so the application hears of
            // the latest text first.
            fire_pending_update(ta);
            _ui_krn_callback(ta, UI_ACTIVATE_ACTION);
            return 1;
        }
        return 0;
    default:
        break;
    }
    if (modifiers == kCtrl && (character == u'a' || character == u'A' || character == 1)) {
        set_selection(ta, 0, -1);
        redraw(ta, 7);
        return 1;
    }
    if (is_popup_menu_key(ta, code)) {
        post_popup_menu(ta, code);
        return 1;
    }
    // Token entry, with control characters as the token delimiters: keys become one token each.
    const auto token_start = char16_t(Int(ta, k_TokenStart));
    const auto token_end = char16_t(Int(ta, k_TokenEnd));
    const bool tokenising = Int(ta, k_Tokenising) != 0;
    // The start delimiter switches token entry on and the end delimiter switches it off. One that
    // fits the present state, such as a second start, is swallowed without effect.
    if (token_start < 32 && key != 0 && editable && (character == token_start || character == token_end)) {
        if ((character == token_start) != tokenising) {
            Set(ta, k_Tokenising, tokenising ? 0 : 1);
            recompute_caret(ta);
            redraw(ta, kPaintText | kPaintCaret);
        }
        return 1;
    }
    if ((key != 0 && character < 32) || (modifiers & kAlt) != 0 || character == 0) {
        return 0;
    }
    // During token entry a typed x goes in as three characters: the start delimiter, x and the end
    // delimiter.
    const std::u16string typed = tokenising && token_start < 32 && key != 0
                                     ? std::u16string{token_start, character, token_end}
                                     : std::u16string(1, character);
    if (insert_text(ta, typed, 0, 1, 1) != 0) {
        // A typed key completes as one inserted by operation does.
        auto_complete(ta);
        Input(ta);
        // The application's handlers may have destroyed the TextArea during the input action, so
        // the handle is checked before it is used again.
        if (db_key_is_valid(ta)) {
            hide_pointer_while_typing(ta);
        }
    }
    return 1;
}

} // namespace textarea
