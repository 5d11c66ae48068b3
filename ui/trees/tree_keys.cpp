// The Tree's keys: type-ahead search over the shown labels, and the keys of the attribute window that
// move its selected cell. Case is folded per code point, so surrogate pairs and folds that change
// the length compare as whole characters.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_ops.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <string>

namespace {

using namespace uiattr;

// Sizes the result with a first call that writes nothing, since folding can lengthen text: "ß" is
// one unit and folds to "ss", two. A text that can't be folded comes back as it was, so callers
// always have something to compare.
std::u16string Fold(const std::u16string& text) {
    if (text.empty()) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(nullptr, 0, text.data(), int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (n <= 0) {
        return text;
    }
    std::u16string out(size_t(n), u'\0');
    // The sizing call ends with a buffer overflow status, and ICU does nothing when handed a
    // failed status, so it has to be reset here. Filling exactly n units leaves only a "not
    // terminated" warning, which U_SUCCESS accepts.
    status = U_ZERO_ERROR;
    u_strFoldCase(out.data(), n, text.data(), int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) ? out : text;
}

// The first code point of the text (a whole surrogate pair), or empty.
std::u16string FirstChar(const std::u16string& text) {
    if (text.empty()) {
        return text;
    }
    // A lead unit without its trail counts as a character of one unit, so the result is never
    // longer than the text.
    const bool pair = text.size() > 1 && U16_IS_LEAD(text[0]) && U16_IS_TRAIL(text[1]);
    return text.substr(0, pair ? 2 : 1);
}

// The node's text as it reads: its displayed text without markup or symbols, leading spaces left out.
std::u16string LabelText(uiGraphNode* n) {
    uiGraphTop* g = n->graph;
    std::u16string text = _ui_graph_get_node_label(g, n);
    // Flags of 0 mean the label is taken literally, and the conversion is skipped. If the
    // conversion fails, the raw label is kept and still takes part in the search.
    if (const uint32_t flags = tree_text_flags(g); flags != 0 && !text.empty()) {
        uiTextFormat format{};
        const bool symbols = _ui_comp_get_symbols(DBHandle(uintptr_t(g->component)), &format) == 0;
        char16_t* plain = nullptr;
        if (_ui_richtext_plain_text(text.c_str(), symbols ? &format : nullptr, flags, &plain) == 0 && plain != nullptr) {
            text = plain;
        }
        // The plain text was copied into the string above, so the buffer can go here, on success
        // and failure alike.
        freemem(plain);
    }
    // Only the space character is skipped, not tabs or other blanks. A label of nothing but spaces
    // becomes empty.
    const size_t start = text.find_first_not_of(u' ');
    return start == std::u16string::npos ? std::u16string() : text.substr(start);
}

// Tests the visible flag alone. A node with kNodeHiddenRow still passes, so code that needs a real
// row to land on must ask Selectable or test that flag too.
bool ShownRow(const uiGraphNode* n) {
    return n != nullptr && (n->flags & kNodeVisible) != 0;
}

// The shown node after n in display order, from the root again after the last.
uiGraphNode* NextWrapped(TreeData* data, uiGraphNode* n) {
    // Steps over nodes that aren't shown. A null n goes straight to the root, and the result is
    // null only when the root isn't shown either. With a single shown node the result is that node
    // again, which is why Search has to watch for coming full circle.
    for (uiGraphNode* m = n != nullptr ? _ui_graph_next_node(n) : nullptr; m != nullptr; m = _ui_graph_next_node(m)) {
        if (ShownRow(m)) {
            return m;
        }
    }
    return ShownRow(data->root) ? data->root : nullptr;
}

// Insensitive nodes don't match. With all_same only the first characters are compared, so "aaa"
// matches "Apple"; otherwise the whole typed text must be a prefix, so "ab" matches "Abc" but not
// "Apple".
bool Matches(uiGraphNode* n, const std::u16string& typed, bool all_same) {
    if ((n->flags & kNodeSensitive) == 0) {
        return false;
    }
    const std::u16string label = LabelText(n);
    if (all_same) {
        return !label.empty() && Fold(FirstChar(label)) == Fold(FirstChar(typed));
    }
    const std::u16string want = Fold(typed);
    // Both sides are folded before the lengths are used, because folding can change them. A label
    // shorter than the typed text compares as unequal, as compare cuts the range at the label's
    // end.
    return Fold(label).compare(0, want.size(), want) == 0;
}

// From the node after the current one (or from the current one itself once more than one character
// was typed) through the shown nodes, from the root again after the last, ending before the current.
uiGraphNode* Search(TreeData* data, const std::u16string& typed, bool all_same) {
    uiGraphTop* g = data->graph;
    uiGraphNode* current = ShownRow(g->current) ? g->current : nullptr;
    // Without a shown current node the walk starts at the root and is allowed to test it. With
    // neither there is nothing to search.
    uiGraphNode* stop = current != nullptr ? current : (ShownRow(data->root) ? data->root : nullptr);
    if (stop == nullptr) {
        return nullptr;
    }
    // Repeating one character steps through the labels that start with it.
    const bool from_current = !all_same && typed.size() > FirstChar(typed).size();
    uiGraphNode* n = current == nullptr || from_current ? stop : NextWrapped(data, current);
    const uiGraphNode* begin = n;
    // When stepping on from a current node, meeting it again means that all the others failed, and
    // it isn't tested itself. In the other two cases the walk begins on stop, so that node must be
    // let through once.
    while (n != nullptr && !(n == stop && current != nullptr && !from_current)) {
        if (Matches(n, typed, all_same)) {
            return n;
        }
        n = NextWrapped(data, n);
        // Ends the walk after one round; NextWrapped wraps to the root and would otherwise go on
        // for good when nothing matches.
        if (n == begin || n == stop) {
            break;
        }
    }
    return nullptr;
}

} // namespace

// Returns 1 when a node matches, even if it is already the current one, and 0 when the key is no
// text or finds nothing. On 0 tree_key_input goes on to the KEY action.
int tree_type_ahead(TreeData* data, uint32_t key, uint32_t time) {
    const DBHandle tree = data->component;
    const char16_t ch = char16_t(key & 0xFFFF);
    const uint32_t value = (key >> 16) & 0xFF;
    // Takes a key only if it carries a character, its code is 0 or from 32 to 127, and no modifier
    // bit but the lowest (0x1000000, Shift) is set. So 0x01410041 is text, while 0x02410041, with
    // Ctrl, is not.
    if (_ui_attr_retrieve_int(tree, kKeyboardAutoScroll) == 0 || ch == 0 ||
        !(value == 0 || (value >= 32 && (key & 0x800000) == 0)) || (key & 0xE000000) != 0) {
        return 0;
    }
    // The subtraction is unsigned, so the elapsed time stays right when the clock wraps past its
    // 32-bit limit. A pause longer than the blink time starts a new word.
    if (!data->typed_keys.empty() && time - data->typed_time > uint32_t(_ui_get_caret_blink_time())) {
        data->typed_keys.clear();
    }
    // The second unit of a pair completes the character the first began.
    const bool continues = U16_IS_TRAIL(ch) && !data->typed_keys.empty() && U16_IS_LEAD(data->typed_keys.back());
    data->typed_keys += ch;
    data->typed_time = time;
    // The character just completed: two units after a finished pair, else one. The steps below
    // move by its length, so a repeated pair counts as one repeated character.
    std::u16string last = continues ? data->typed_keys.substr(data->typed_keys.size() - 2) : std::u16string(1, ch);
    // True when everything typed is one character repeated. "aa" keeps it true and steps on to the
    // next label with "a"; "ab" makes it false and asks for the prefix "ab".
    bool all_same = true;
    for (size_t i = 0; i + last.size() <= data->typed_keys.size(); i += last.size()) {
        if (data->typed_keys.compare(i, last.size(), last) != 0) {
            all_same = false;
            break;
        }
    }
    if (data->typed_keys.size() % last.size() != 0) {
        all_same = false;
    }
    uiGraphNode* found = Search(data, data->typed_keys, all_same);
    // If the longer text finds nothing, it is dropped and the last character starts afresh: with
    // "ab" unmatched, the search steps to the next label with "b". A single character that fails
    // stays in typed_keys, which lets the second unit of a pair join the first.
    if (found == nullptr && data->typed_keys.size() > last.size()) {
        data->typed_keys = last;
        found = Search(data, last, true);
    }
    if (found == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    // A match on the current node changes and scrolls nothing, yet the key still counts as used.
    if (found != g->current) {
        tree_set_current_node(tree, found->detail()->name);
        _ui_graph_make_node_visible(g, found, 0, 1);
    }
    return 1;
}

namespace {

// Where the keyboard may put the current node: shown, sensitive and with a row of its own. A root
// with kNodeHiddenRow fails here although ShownRow accepts it.
bool Selectable(const uiGraphNode* n) {
    return ShownRow(n) && (n->flags & kNodeSensitive) != 0 && (n->flags & kNodeHiddenRow) == 0;
}
// A node that merely indicates children counts as expandable even while its ring holds none.
bool Expandable(const uiGraphNode* n) {
    return n->ring.child_count > 0 || (n->flags & kNodeIndicateChildren) != 0;
}

uiGraphNode* NextShown(uiGraphNode* n) {
    return tree_next_shown(n);
}
uiGraphNode* PrevShown(uiGraphNode* n) {
    return tree_prev_shown(n);
}

// The last node in display order: the last shown child of the last shown child, down to the bottom.
uiGraphNode* LastShown(TreeData* data) {
    uiGraphNode* n = ShownRow(data->root) ? data->root : nullptr;
    // Goes down only through expanded nodes, since the children of a collapsed one aren't in the
    // display order. It stops at the first node with no shown child, and returns null only when
    // the root isn't shown.
    while (n != nullptr && (n->flags & kNodeExpanded) != 0) {
        uiGraphNode* pick = nullptr;
        for (uiGraphNode* c = _ui_graph_last_child(n); c != nullptr && pick == nullptr; c = _ui_graph_prev_sibling(c)) {
            pick = ShownRow(c) ? c : nullptr;
        }
        if (pick == nullptr) {
            break;
        }
        n = pick;
    }
    return n;
}

// A null n or the node that is already current makes no call and still returns 1, so a key at the
// end of the tree counts as handled.
int MakeCurrent(uiGraphTop* g, uiGraphNode* n, int modifiers) {
    if (n != nullptr && n != g->current) {
        _ui_graph_set_current_node(g, n, 1, modifiers != 0 ? 0 : 1);
    }
    return 1;
}

// One page from the node: the last selectable node passed while the rows stay within the pane.
uiGraphNode* PageFrom(uiGraphTop* g, uiGraphNode* from, bool down) {
    // The starting row's height is taken off so that it and the chosen row both fit in one pane.
    // With a window of 300, a scroll bar of 16 and rows of 20 the page is 264, and the move is 13
    // rows (260).
    const int page = g->window_height - from->height - g->hbar_height;
    uiGraphNode* chosen = nullptr;
    for (uiGraphNode* n = down ? NextShown(from) : PrevShown(from); n != nullptr; n = down ? NextShown(n) : PrevShown(n)) {
        if ((down ? n->y - from->y : from->y - n->y) > page) {
            break;
        }
        // Rows that can't be selected are passed over without ending the page. If no selectable
        // row lies in reach, the result is null and the caller stays where it is.
        if (Selectable(n)) {
            chosen = n;
        }
    }
    return chosen;
}

} // namespace

namespace {

// The chosen node becomes current (extending only without modifiers) and is scrolled into view.
int FinishNav(uiGraphTop* g, uiGraphNode* n, int modifiers) {
    MakeCurrent(g, n, modifiers);
    if (n != nullptr) {
        _ui_graph_make_node_visible(g, n, 0, 1);
    }
    return 1;
}

// Climbs by first parents past the ones that can't be selected. Below a root with a hidden row
// this ends in null, and the current node stays.
uiGraphNode* SelectableParent(uiGraphNode* c) {
    uiGraphNode* p = _ui_tree_first_parent(c);
    while (p != nullptr && !Selectable(p)) {
        p = _ui_tree_first_parent(p);
    }
    return p;
}

} // namespace

// As in the other moves, 0 means there is no current node to start from, not that nothing moved.
int tree_nav_parent(uiGraphTop* g, int modifiers) {
    return g->current != nullptr ? FinishNav(g, SelectableParent(g->current), modifiers) : 0;
}

namespace {

// The next (or previous) selectable node in display order from the node itself.
uiGraphNode* SelectableFrom(uiGraphNode* n, bool forward) {
    while (n != nullptr && !Selectable(n)) {
        n = forward ? NextShown(n) : PrevShown(n);
    }
    return n;
}

} // namespace

int tree_nav_next(uiGraphTop* g, int modifiers) {
    return g->current != nullptr ? FinishNav(g, SelectableFrom(NextShown(g->current), true), modifiers) : 0;
}

int tree_nav_previous(uiGraphTop* g, int modifiers) {
    return g->current != nullptr ? FinishNav(g, SelectableFrom(PrevShown(g->current), false), modifiers) : 0;
}

int tree_nav_first(uiGraphTop* g, int modifiers) {
    TreeData* data = tree_data_of_graph(g);
    if (g->current == nullptr || data == nullptr) {
        return 0;
    }
    // With a hidden root row this lands on the first selectable node after the root.
    return FinishNav(g, SelectableFrom(data->root, true), modifiers);
}

int tree_nav_last(uiGraphTop* g, int modifiers) {
    TreeData* data = tree_data_of_graph(g);
    if (g->current == nullptr || data == nullptr) {
        return 0;
    }
    // Starts at the very last shown node and walks back if that one is insensitive.
    return FinishNav(g, SelectableFrom(LastShown(data), false), modifiers);
}

int tree_nav_page_down(uiGraphTop* g, int modifiers) {
    return g->current != nullptr ? FinishNav(g, PageFrom(g, g->current, true), modifiers) : 0;
}

int tree_nav_page_up(uiGraphTop* g, int modifiers) {
    return g->current != nullptr ? FinishNav(g, PageFrom(g, g->current, false), modifiers) : 0;
}

int tree_nav_collapse_or_parent(uiGraphTop* g, int modifiers) {
    uiGraphNode* c = g->current;
    if (c == nullptr) {
        return 0;
    }
    // Both tests are needed: a node can carry the expanded flag without having children, and for
    // it the key should go to the parent instead of collapsing nothing.
    if ((c->flags & kNodeExpanded) != 0 && Expandable(c)) {
        return tree_expander_step(g, c, 0);
    }
    return tree_nav_parent(g, modifiers);
}

// A collapsed node is opened first and the current node stays; the next press then enters it. Only
// direct children are tried, so if none is selectable, or the node is a leaf, nothing moves.
int tree_nav_expand_or_child(uiGraphTop* g, int modifiers) {
    uiGraphNode* c = g->current;
    if (c == nullptr) {
        return 0;
    }
    if ((c->flags & kNodeExpanded) == 0 && Expandable(c)) {
        return tree_expander_step(g, c, 1);
    }
    uiGraphNode* n = _ui_graph_first_child(c);
    while (n != nullptr && !Selectable(n)) {
        n = _ui_graph_next_sibling(n);
    }
    return FinishNav(g, n, modifiers);
}

int tree_nav_step(TreeData* data, int code, int modifiers) {
    uiGraphTop* g = data->graph;
    switch (code) {
    case 4:
        return tree_nav_collapse_or_parent(g, modifiers);
    case 5:
        return tree_nav_expand_or_child(g, modifiers);
    case 6:
        return tree_nav_previous(g, modifiers);
    case 7:
        return tree_nav_next(g, modifiers);
    case 8:
        return tree_nav_parent(g, modifiers);
    case 10:
        return tree_nav_page_up(g, modifiers);
    case 11:
        return tree_nav_page_down(g, modifiers);
    case 12:
        return tree_nav_first(g, modifiers);
    case 14:
        return tree_nav_last(g, modifiers);
    default:
        // A code without a move leaves the current node alone and reports only whether there is
        // one.
        return g->current != nullptr ? 1 : 0;
    }
}

// Returns 1 only if the current node changed. Opening or closing a node therefore gives 0 although
// the key did something, and tree_key_input ignores the result for that key.
int _ui_graph_process_key(uiGraphTop* g, int code, int modifiers) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr || (g->flags & kGraphRootFixed) == 0) {
        return 0;
    }
    _ui_help_bubble_event(uint32_t(data->component), UI_HELP_INPUT);
    constexpr int kShift = 1, kCtrl = 2;
    if (code == 8 && (modifiers & kCtrl) != 0) {
        return 0;
    }
    const int p = g->selection_policy;
    uiGraphNode* before = g->current;
    // Range selection needs Shift without Ctrl, policy 4 or 5, and an anchor that is still shown.
    // Otherwise the key is a plain move.
    const bool range =
        (modifiers & kShift) != 0 && (modifiers & kCtrl) == 0 && (p == 4 || p == 5) && ShownRow(g->anchor);
    // Saved before the move, because changing the current node may change the anchor as well.
    uiGraphNode* anchor = g->anchor;
    if (range) {
        _ui_tree_begin_hold(data);
    }
    tree_nav_step(data, code, modifiers);
    if (range) {
        if (g->current != before || g->anchor != anchor) {
            // The saved anchor has to be back before the selection runs, or the range would start
            // from wherever the move left it. The flags pass on the low three modifier bits, Shift
            // among them.
            g->anchor = anchor;
            int flags = modifiers & 7;
            _ui_tree_select_by_click(data, g->current, &flags);
        }
        // Pairs with the begin above under the same unchanged condition, so a hold can't be left
        // open, even when the key moved nothing.
        _ui_tree_end_hold(data);
    }
    // Comes after the hold has ended and compares with the node from before the move, so a key
    // that goes nowhere sends no select.
    if ((p == 2 || p == 4 || p == 5) && g->current != before) {
        _ui_tree_dispatch_select(g, 134);
    }
    return g->current != before ? 1 : 0;
}

namespace {

// The KEY action with the key word; 1 when the Tree has one.
int RunKeyAction(TreeData* data, uint32_t key) {
    const DBHandle tree = data->component;
    // The key word is stored first, because the callback may read it. It is stored even when no
    // action is set.
    _ui_attr_modify(tree, k_KeyPressed, int32_t(key), 0);
    if (_ui_krn_action_is_set(tree, UI_KEY_ACTION) != 1) {
        return 0;
    }
    _ui_krn_callback(tree, UI_KEY_ACTION);
    return 1;
}

} // namespace

namespace {

bool ColumnShown(const TreeColumn* c) {
    return (c->flags & kColumnVisible) != 0 && (c->flags & kColumnDefault) == 0;
}

// The columns form a ring with data->columns as its head, which is no real column and ends the
// walk. At the edge c itself comes back, so callers see "no move" by comparing pointers.
TreeColumn* NextColumn(TreeData* data, TreeColumn* c, bool forward) {
    for (TreeColumn* m = forward ? c->next : c->prev; m != &data->columns; m = forward ? m->next : m->prev) {
        if (ColumnShown(m)) {
            return m;
        }
    }
    return c;
}

// Walks inwards from one end of the ring past the columns that aren't shown; null when none is.
TreeColumn* EdgeColumn(TreeData* data, bool first) {
    for (TreeColumn* m = first ? data->columns.next : data->columns.prev; m != &data->columns;
         m = first ? m->next : m->prev) {
        if (ColumnShown(m)) {
            return m;
        }
    }
    return nullptr;
}

const char* Text(DBHandle tree, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute));
    return text != nullptr ? text : "";
}

// An action of the attribute window, after a pending delayed select.
void CellAction(TreeData* data, int action) {
    _ui_tree_dispatch_select(data->graph, 0);
    _ui_krn_callback(data->component, action);
}

} // namespace

// Moves the offset by amount within 0 and h_max. The pixels are shifted by the distance really
// moved: from 30 by 50 with a maximum of 60 the offset becomes 60 and the shift is -30, not -50.
int _ui_tree_attr_window_scroll_h(TreeData* data, int amount) {
    const int before = data->h_offset;
    // The inner max keeps the upper bound from falling below 0, as std::clamp is undefined when
    // its bounds are reversed.
    data->h_offset = std::clamp(before + amount, 0, std::max(0, data->h_max));
    tree_sysdep()->scroll_attr_window(data, 11, before - data->h_offset);
    // Runs after h_offset has its new value, since the cells are to be laid out for the new
    // position.
    _ui_tree_layout_attr_window(data, 0);
    return 1;
}

namespace {

// The attribute window scrolls sideways so that the column shows: whole when it fits, else from its
// left edge.
void ShowColumn(TreeData* data, const TreeColumn* column) {
    // The column's left edge in unscrolled pixels, the sum of the shown columns before it.
    int left = 0;
    for (TreeColumn* m = data->columns.next; m != &data->columns && m != column; m = m->next) {
        if (ColumnShown(m)) {
            left += m->width_pixels;
        }
    }
    const int room = data->pane_width - data->graph->attr_vbar_width;
    int target = data->h_offset;
    // With a room of 200, an offset of 0 and a column of 60 pixels at 180, the right edge at 240
    // sticks out and the target becomes 40. A column wider than the room is aligned on its left
    // edge instead.
    if (left < data->h_offset || column->width_pixels > room) {
        target = left;
    } else if (left + column->width_pixels > data->h_offset + room) {
        target = left + column->width_pixels - room;
    }
    if (target != data->h_offset) {
        _ui_tree_attr_window_scroll_h(data, target - data->h_offset);
        tree_sysdep()->redraw_headers(data);
    }
}

} // namespace

// Returns 0 when the key isn't for a cell, and tree_key_input then goes on with it. Cell keys need
// both a selected node and a selected column that still exist.
int _ui_tree_attr_window_key(TreeData* data, uint32_t key) {
    const DBHandle tree = data->component;
    uiGraphTop* g = data->graph;
    uiGraphNode* node = _ui_graph_find_node(g, Text(tree, k_TreeCellSelNode));
    TreeColumn* column = _ui_tree_col_find(data, Text(tree, k_TreeCellSelCol));
    if (node == nullptr || column == nullptr) {
        return 0;
    }
    const int code = int((key >> 16) & 0xFF);
    // The toolkit's Ctrl bit of the key word.
    const bool ctrl = (key & 0x2000000) != 0;
    uiGraphNode* n = node;
    TreeColumn* c = column;
    // Moves one row and passes over hidden rows only, so insensitive nodes can hold the selected
    // cell. The page move goes through PageFrom and stops on selectable nodes alone. Both return n
    // when there is no such row.
    auto step = [&](bool down) {
        for (uiGraphNode* m = down ? NextShown(n) : PrevShown(n); m != nullptr; m = down ? NextShown(m) : PrevShown(m)) {
            if ((m->flags & kNodeHiddenRow) == 0) {
                return m;
            }
        }
        return n;
    };
    auto page = [&](bool down) {
        uiGraphNode* m = PageFrom(g, n, down);
        return m != nullptr ? m : n;
    };
    switch (code) {
    case 4:
        c = NextColumn(data, c, false);
        break;
    case 5:
        c = NextColumn(data, c, true);
        break;
    case 6:
        n = ctrl ? page(false) : step(false);
        break;
    case 7:
        n = ctrl ? page(true) : step(true);
        break;
    case 10:
        n = page(false);
        break;
    case 11:
        n = page(true);
        break;
    case 12:
        n = ShownRow(data->root) ? data->root : n;
        c = EdgeColumn(data, true) != nullptr ? EdgeColumn(data, true) : c;
        break;
    case 14:
        n = LastShown(data) != nullptr ? LastShown(data) : n;
        c = EdgeColumn(data, false) != nullptr ? EdgeColumn(data, false) : c;
        break;
    case 3: // Del
    case 8: // Backspace
    case 13:
        // A key the dialog holds as an accelerator is left to it.
        if (_ui_krn_handles_key(tree, key) != 0) {
            return 0;
        }
        CellAction(data, code == 13 ? UI_TREE_CELL_ACTIVATE_ACTION : UI_TREE_CELL_DELETE_ACTION);
        return 1;
    default:
        if (_ui_attr_retrieve_int(tree, kTreeKeyboardInput) == 0) {
            return 0;
        }
        {
            // The key word split in two: its low 24 bits with code and character, then the four
            // modifier bits. 0x02410061 gives 0x410061 and 2. The whole word is stored in
            // k_KeyPressed as well.
            const int32_t pressed[2] = {int32_t(key & 0xFFFFFF), int32_t((key >> 24) & 0xF)};
            _ui_attr_modify(tree, k_TreeKeyPressed, intptr_t(pressed), 2);
        }
        _ui_attr_modify(tree, k_KeyPressed, int32_t(key), 0);
        CellAction(data, UI_KEY_ACTION);
        return 1;
    }
    if (n != node) {
        _ui_graph_make_node_visible(g, n, 0, 1);
    }
    if (c != column) {
        ShowColumn(data, c);
    }
    if (n != node || c != column) {
        // The cell is moved before the action runs, so the callback finds the new selection in
        // place. At an edge nothing changed, so no action is sent, but the key is still used up.
        _ui_tree_set_cell_selected(data, n->detail()->name, c->name);
        CellAction(data, UI_TREE_CELL_SELECT_ACTION);
    }
    return 1;
}

namespace {

constexpr int kPopupKey = 27;
constexpr int kItemRetrieveOp = 2203, kScreenPositionOp = 2005, kMenuSetLocationOp = 2295;

// The current node's popup menu, or the Tree's; none when neither names a live menu.
DBHandle KeyPopupMenu(TreeData* data) {
    const DBHandle tree = data->component;
    uiGraphNode* c = data->graph->current;
    if (c != nullptr && c->detail()->extra().popup_menu != int32_t(0x80000001u) && c->detail()->extra().popup_menu != 0 &&
        db_key_is_valid(DBHandle(uint32_t(c->detail()->extra().popup_menu))) != 0) {
        return DBHandle(uint32_t(c->detail()->extra().popup_menu));
    }
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, kPopupMenu));
    return name != nullptr && name[0] != '\0' ? _ui_krn_find_menu(tree, name) : DB_NULL_HANDLE;
}

// The menu key (27 without modifiers), or the menu's own key, opens the menu at the current node's
// row and hands the key on to the menu; false when the key opens nothing.
bool PostKeyPopup(TreeData* data, uint32_t key) {
    const DBHandle tree = data->component;
    const DBHandle menu = KeyPopupMenu(data);
    if (menu == DB_NULL_HANDLE) {
        return false;
    }
    const uint32_t own = uint32_t(_ui_attr_retrieve_int(menu, kAcceleratorCode));
    const bool menu_key = ((key >> 16) & 0xFF) == kPopupKey && ((key >> 24) & 0x7) == 0;
    // The comparison drops the low 16 bits, so code and modifiers must agree while the character
    // may differ. An accelerator of 0 means the menu has no key.
    if (!menu_key && (own == 0 || (own >> 16) != (key >> 16))) {
        return false;
    }
    _ui_help_bubble_event(uint32_t(tree), 2);
    if (uiGraphNode* c = data->graph->current; c != nullptr) {
        int32_t rect[4] = {0, 0, 0, 0};
        int32_t x = 0, y = 0;
        if (_ui_krn_do_operation_v(tree, kItemRetrieveOp, c->detail()->name, k_Rectangle, rect, 0) == 0 &&
            _ui_krn_do_operation_v(tree, kScreenPositionOp, &x, &y) == 0) {
            const ui_krn_rect row{rect[0] + x, rect[1] + y, rect[2], rect[3]};
            // The point is the row's lower left corner on the screen. A row at 4,40 of height 18
            // in a Tree at 100,200 gives 104,258. If either query fails, no place is set and the
            // menu still opens.
            const ui_krn_point at{row.x, row.y + row.height};
            _ui_krn_do_operation_v(menu, kMenuSetLocationOp, &at, &row);
        }
    }
    // The location has to be set before this call, and the accelerator call follows it so that the
    // menu is already under way when it gets the key.
    _ui_krn_process_button3(tree, menu);
    _ui_krn_call_accelerator(menu, int(key));
    return true;
}

} // namespace

// Takes each key in a fixed order and returns 1 once something has used it. In the attribute
// window the cell keys come first and type-ahead is not reached; in the tree the moves come first,
// then Return and Space, plus and minus, the popup menu, type-ahead and last the KEY action.
int tree_key_input(TreeData* data, int attr_window, uint32_t key, uint32_t time) {
    uiGraphTop* g = data->graph;
    const DBHandle tree = data->component;
    const int code = int((key >> 16) & 0xFF);
    const int modifiers = int((key >> 24) & 0xF);
    const char16_t ch = char16_t(key & 0xFFFF);
    uiGraphNode* c = g->current;
    // A current root without a row of its own counts as no current node, so the keys below don't
    // act on something the user can't see.
    if (c != nullptr && c == data->root && (c->flags & kNodeHiddenRow) != 0) {
        c = nullptr;
    }
    if (code == 9) {
        _ui_focus_key(tree, key);
        return 1;
    }
    if (attr_window != 0) {
        // Only codes from 1 to 31 are tried as cell keys; keys that type text go on to the cell
        // input below.
        if (code != 0 && code < 32 && _ui_tree_attr_window_key(data, key) != 0) {
            return 1;
        }
        // A key without a character is the Tree's, but for one the dialog holds as an accelerator.
        if ((key & 0xFFFF) == 0 && _ui_krn_handles_key(tree, key) == 0) {
            RunKeyAction(data, key);
            return 1;
        }
        if (ch >= 32 && _ui_attr_retrieve_int(tree, kTreeKeyboardInput) != 0) {
            // The array lives to the end of this block, so its address stays valid through the
            // callback.
            const char16_t text[2] = {ch, 0};
            _ui_attr_modify(tree, k_TreeCellInput, intptr_t(text), 0);
            _ui_tree_dispatch_select(g, 0);
            _ui_krn_callback(tree, UI_TREE_CELL_INPUT_ACTION);
            return 1;
        }
        return RunKeyAction(data, key);
    }
    switch (code) {
    case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 12: case 14:
        // Falls out of the switch so that Ctrl with this code can still reach the popup and the
        // KEY action; _ui_graph_process_key would refuse it.
        if (code == 8 && modifiers == 2) {
            break;
        }
        // A Backspace a keyboard macro takes is used up.
        if (code == 8 && _ui_keyboard_macro_input() != 0) {
            return 1;
        }
        if (c != nullptr) {
            _ui_graph_process_key(g, code, modifiers);
        }
        return 1;
    case 13:
        // Modifier 4 alone is left to others. Any other modified Return is given up only if the
        // dialog holds it as an accelerator, and a plain one is taken without asking.
        if (modifiers == 4 || (modifiers != 0 && _ui_krn_handles_key(tree, key) != 0)) {
            return 0;
        }
        if (_ui_attr_retrieve_int(tree, kActivateOnReturn) != 0) {
            if (c != nullptr) {
                _ui_graph_process_activate_action(g, c, nullptr, 0, 0, 0);
            }
        } else {
            _ui_krn_press_default_button(tree);
        }
        return 1;
    case 32:
        if (modifiers == 4 || (modifiers != 0 && _ui_krn_handles_key(tree, key) != 0)) {
            return 0;
        }
        if (c != nullptr) {
            int result = 0;
            // A key has no pointer position, so the node's own x and y stand in for it. Every path
            // of this case returns, so a space with code 32 doesn't join the type-ahead text.
            _ui_graph_process_select_action(g, c, nullptr, c->x, c->y, 0, 0, &result);
            _ui_tree_dispatch_select(g, 131);
        }
        return 1;
    default:
        break;
    }
    const bool plus = code == 43 || ch == u'+';
    const bool minus = code == 45 || ch == u'-';
    // Shift is allowed, as many keyboards need it for a plus. The command hook is asked last, so
    // it sees the key only when the current node could really open or close.
    if ((plus || minus) && (modifiers & 6) == 0 && c != nullptr && Expandable(c) && _ui_key_command_hook(key) == 0) {
        const bool expanded = (c->flags & kNodeExpanded) != 0;
        if (plus && !expanded) {
            // Replays the key as code 5 without modifiers or character. The node is collapsed and
            // expandable here, so that key opens it and can't step into a child. A plus on an open
            // node isn't replayed and goes on to the type-ahead.
            return tree_key_input(data, 0, uint32_t(5) << 16, time);
        }
        if (minus && expanded) {
            return tree_key_input(data, 0, uint32_t(4) << 16, time);
        }
    }
    // Goes before the type-ahead, since a menu's own key may be one that also types a character.
    if (PostKeyPopup(data, key)) {
        return 1;
    }
    if (tree_type_ahead(data, key, time) != 0) {
        return 1;
    }
    return RunKeyAction(data, key);
}
