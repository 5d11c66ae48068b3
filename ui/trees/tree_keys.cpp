// The Tree's keys: type-ahead search over the shown labels, and the keys of the attribute window that
// move its selected cell. Case is folded per code point, so surrogate pairs and folds that change
// the length compare as whole characters.
#include "ui/events/settings/display.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_ops.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <string>

namespace {

using namespace uiattr;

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
    status = U_ZERO_ERROR;
    u_strFoldCase(out.data(), n, text.data(), int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) ? out : text;
}

// The first code point of the text (a whole surrogate pair), or empty.
std::u16string FirstChar(const std::u16string& text) {
    if (text.empty()) {
        return text;
    }
    const bool pair = text.size() > 1 && U16_IS_LEAD(text[0]) && U16_IS_TRAIL(text[1]);
    return text.substr(0, pair ? 2 : 1);
}

// The label as it reads: leading spaces are no part of it.
std::u16string LabelText(const uiGraphNode* n) {
    std::u16string text = n->label != nullptr ? n->label : u"";
    const size_t start = text.find_first_not_of(u' ');
    return start == std::u16string::npos ? std::u16string() : text.substr(start);
}

bool Shown(const uiGraphNode* n) {
    return n != nullptr && (n->flags & kNodeVisible) != 0;
}

// The shown node after n in display order, from the root again after the last.
uiGraphNode* NextWrapped(TreeData* data, uiGraphNode* n) {
    for (uiGraphNode* m = n != nullptr ? _ui_graph_next_node(n) : nullptr; m != nullptr; m = _ui_graph_next_node(m)) {
        if (Shown(m)) {
            return m;
        }
    }
    return Shown(data->root) ? data->root : nullptr;
}

bool Matches(const uiGraphNode* n, const std::u16string& typed, bool all_same) {
    if ((n->flags & kNodeSensitive) == 0) {
        return false;
    }
    const std::u16string label = LabelText(n);
    if (all_same) {
        return !label.empty() && Fold(FirstChar(label)) == Fold(FirstChar(typed));
    }
    const std::u16string want = Fold(typed);
    return Fold(label).compare(0, want.size(), want) == 0;
}

// From the node after the current one (or from the current one itself once more than one character
// was typed) through the shown nodes, from the root again after the last, ending before the current.
uiGraphNode* Search(TreeData* data, const std::u16string& typed, bool all_same) {
    uiGraphTop* g = data->graph;
    uiGraphNode* current = Shown(g->current) ? g->current : nullptr;
    uiGraphNode* stop = current != nullptr ? current : (Shown(data->root) ? data->root : nullptr);
    if (stop == nullptr) {
        return nullptr;
    }
    // Repeating one character steps through the labels that start with it.
    const bool from_current = !all_same && typed.size() > FirstChar(typed).size();
    uiGraphNode* n = current == nullptr || from_current ? stop : NextWrapped(data, current);
    const uiGraphNode* begin = n;
    while (n != nullptr && !(n == stop && current != nullptr && !from_current)) {
        if (Matches(n, typed, all_same)) {
            return n;
        }
        n = NextWrapped(data, n);
        if (n == begin || n == stop) {
            break;
        }
    }
    return nullptr;
}

} // namespace

int tree_type_ahead(TreeData* data, uint32_t key, uint32_t time) {
    const DBHandle tree = data->component;
    const char16_t ch = char16_t(key & 0xFFFF);
    const uint32_t value = (key >> 16) & 0xFF;
    if (_ui_attr_retrieve_int(tree, kKeyboardAutoScroll) == 0 || ch == 0 ||
        !(value == 0 || (value >= 32 && (key & 0x800000) == 0)) || (key & 0xE000000) != 0) {
        return 0;
    }
    if (!data->typed_keys.empty() && time - data->typed_time > uint32_t(_ui_get_caret_blink_time())) {
        data->typed_keys.clear();
    }
    // The second unit of a pair completes the character the first began.
    const bool continues = U16_IS_TRAIL(ch) && !data->typed_keys.empty() && U16_IS_LEAD(data->typed_keys.back());
    data->typed_keys += ch;
    data->typed_time = time;
    std::u16string last = continues ? data->typed_keys.substr(data->typed_keys.size() - 2) : std::u16string(1, ch);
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
    if (found == nullptr && data->typed_keys.size() > last.size()) {
        data->typed_keys = last;
        found = Search(data, last, true);
    }
    if (found == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    if (found != g->current) {
        tree_set_current_node(tree, found->name);
        _ui_graph_make_node_visible(g, found, 0, 1);
    }
    return 1;
}

int tree_key_event(TreeData* data, uint32_t key, uint32_t time) {
    return tree_type_ahead(data, key, time);
}
