// The markup reader: tags, attributes and text runs into an element tree, with the implicit closing of
// elements whose end tag may be left out.
#include "ui/native/html/markup.h"

#include "ui/native/html/html_internal.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ui_html;

namespace {

constexpr int32_t kChildGrowth = 4;
constexpr int32_t kAttributeGrowth = 2;

// Sorted for binary search, compared case-sensitively (HTML names are upper-cased when read).
constexpr const char* kEmptyElements[] = {"AREA", "BASE", "BASEFONT", "BR",      "COL",  "FRAME", "HR",
                                          "IMG",  "INPUT", "ISINDEX", "LINK", "META", "PARAM"};
constexpr const char* kOptionalEnd[] = {"A",  "BODY",  "COLGROUP", "DD",     "DT", "HEAD",
                                        "HI", "HTML",  "LI",       "OPTION", "P",  "TBODY",
                                        "TD", "TFOOT", "TH",       "THEAD",  "TR"};

// The size is deduced from the array, so a new name needs no count, but it must go in at its
// strcmp position: in an unsorted list the search can miss entries without any error.
template <size_t N>
bool in_list(const char* const (&list)[N], const char* name) {
    return std::binary_search(std::begin(list), std::end(list), name,
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

bool is_empty_element(const uiMarkupNode* node) {
    // The list is upper case, so in XML mode, where names keep their case, br is not found here
    // and opens like any other element.
    return in_list(kEmptyElements, node->name);
}

bool is_end_tag(const uiMarkupNode* node) {
    // read_tag leaves the slash in the name, so the end tag of P arrives as a start node named /P.
    // attach passes the name without the slash to close and frees the node instead of linking it.
    return node->kind == UI_MARKUP_START && node->name[0] == '/';
}

// A start tag that receives children, or a processing instruction.
bool opens(const uiMarkupNode* node) {
    return (node->kind == UI_MARKUP_START && !is_end_tag(node) && !is_empty_element(node)) ||
           node->kind == UI_MARKUP_PI;
}

// Takes over `name`, which must come from the same arena or, without one, from the memory manager,
// because free_node releases it. The links, arrays and counts are not set here, yet append_child
// and read_tag build on them, so the allocation has to be zero-filled.
uiMarkupNode* new_node(btk_arena* arena, char* name, uint32_t kind, uint32_t xml) {
    auto* node = static_cast<uiMarkupNode*>(arena != nullptr ? arena_getmem(arena, sizeof(uiMarkupNode))
                                                             : getmem(sizeof(uiMarkupNode)));
    node->arena = arena;
    node->name = name;
    node->kind = kind;
    node->xml = xml;
    return node;
}

void free_node(uiMarkupNode* node) {
    if (node->arena != nullptr) {
        return;
    }
    for (int32_t i = 0; i < node->attribute_count; ++i) {
        markup_free_attribute(nullptr, &node->attributes[i]);
    }
    array_free(nullptr, &node->attributes);
    array_free(nullptr, &node->children);
    freemem_and_clear(&node->name);
    freemem(node);
}

// Without recursion: documents may nest deeper than the stack allows.
void free_tree(uiMarkupNode* root) {
    std::vector<uiMarkupNode*> pending{root};
    while (!pending.empty()) {
        uiMarkupNode* node = pending.back();
        pending.pop_back();
        // The children are queued before free_node releases the array that holds their pointers;
        // the other order would read freed memory.
        pending.insert(pending.end(), node->children, node->children + node->child_count);
        free_node(node);
    }
}

void append_child(uiMarkupNode* parent, uiMarkupNode* child) {
    // The array call is not given child_count, so the count is raised here, and only after a
    // successful append. free_tree and markup_find_element trust it as the length of `children`.
    if (array_append(parent->arena, &parent->children, sizeof(uiMarkupNode*), kChildGrowth, &child)) {
        ++parent->child_count;
        child->parent = parent;
    }
}

// A tag from the text between "<" and ">"; null when it makes no node. `xml` is the reader's mode and
// follows an "xml" processing instruction.
uiMarkupNode* read_tag(btk_arena* arena, const char* begin, const char* end, uint32_t* xml) {
    uint32_t kind = UI_MARKUP_START;
    // The marks are cut off before the name is read: br/ becomes br as an empty element, ?xml
    // version="1.0"? becomes xml version="1.0" as a processing instruction.
    if (end > begin && end[-1] == '/') {
        kind = UI_MARKUP_EMPTY;
        --end;
    } else if (end - begin >= 2 && begin[0] == '?' && end[-1] == '?') {
        kind = UI_MARKUP_PI;
        ++begin;
        --end;
    }
    char* name = nullptr;
    int32_t equals = 0;
    int32_t quoted = 0;
    const char* p = markup_read_token(arena, begin, end, 0, &name, &equals, &quoted);
    if (name == nullptr) {
        return nullptr;
    }
    // Declarations such as !DOCTYPE make no node. The same test drops a comment without a closing
    // mark, which markup_parse passes on as a tag whose name starts with !--.
    if (equals > 0 || quoted || name[0] == '!') {
        free_string(arena, &name);
        return nullptr;
    }
    // The mode changes before the node is made, so the instruction itself carries xml = 1 and
    // Reader::tag sees the change by comparing it with its own mode. The match is exact: ?XML does
    // not switch.
    if (!*xml && kind == UI_MARKUP_PI && std::strcmp(name, "xml") == 0) {
        *xml = 1;
    }
    if (!*xml && kind != UI_MARKUP_PI) {
        upper_in_place(name);
    }
    uiMarkupNode* node = new_node(arena, name, kind, *xml);
    uiMarkupAttribute pair{};
    // Reading stops at the first malformed pair and what follows is lost: a x=1 y==2 z=3 keeps X
    // alone. Attribute values keep their case in both modes.
    while (markup_read_attribute(arena, &p, end, 0, &pair)) {
        if (!*xml) {
            upper_in_place(pair.name);
        }
        if (array_append(arena, &node->attributes, sizeof(uiMarkupAttribute), kAttributeGrowth, &pair)) {
            ++node->attribute_count;
        } else {
            markup_free_attribute(arena, &pair);
        }
    }
    return node;
}

// Where the tag that starts after `lt` ends (its ">"), or null when it is abandoned; `restart` then
// holds the "<" at which scanning goes on, or null at the end of the text.
const char* tag_end(const char* p, const char* end, const char** restart) {
    *restart = nullptr;
    while (p < end && *p) {
        const char c = *p;
        if (c == '>') {
            return p;
        }
        if (c == '<') {
            *restart = p;
            return nullptr;
        }
        // A quoted stretch is skipped as a whole, so the ">" in title="x>y" does not end the tag.
        // A quote without a partner counts as an ordinary character; otherwise one stray
        // apostrophe would swallow the rest of the text.
        if (c == '"' || c == '\'') {
            const char* q = p + 1;
            while (q < end && *q && *q != c) {
                ++q;
            }
            p = (q < end && *q == c) ? q + 1 : p + 1;
            continue;
        }
        ++p;
    }
    return nullptr;
}

// Builds the tree from the text runs and tags that markup_parse feeds it in document order. `open`
// is the innermost element still taking children: attach moves it down, close moves it up, and
// while it is null text is dropped. Nodes are linked as they are read, so elements left open at
// the end of the input need no closing step.
struct Reader {
    explicit Reader(btk_arena* a) : arena(a) {}
    btk_arena* arena;
    uint32_t xml = 0;
    bool switched = false;
    uiMarkupNode* result = nullptr;
    uiMarkupNode* open = nullptr;
    std::vector<uiMarkupNode*> detached; // roots the result does not include, freed at the end

    void attach(uiMarkupNode* node) {
        if (open == nullptr) {
            if (opens(node)) {
                // Once the root is closed, a further opening tag starts a tree of its own, so that
                // its content has a parent. The result stays the first tree.
                if (result == nullptr) {
                    result = node;
                } else {
                    detached.push_back(node);
                }
                open = node;
            } else {
                free_tree(node);
            }
            return;
        }
        if (is_end_tag(node)) {
            close(node->name + 1);
            free_node(node);
            return;
        }
        // A start tag does not close the one before it: with LI, text, LI the second LI becomes a
        // child of the first. Moving `open` up is left to end tags.
        append_child(open, node);
        if (opens(node)) {
            open = node;
        }
    }

    void close(const char* name) {
        for (uiMarkupNode* e = open; e != nullptr; e = e->parent) {
            if (std::strcmp(e->name, name) == 0) {
                open = e->parent;
                return;
            }
            if (e->kind == UI_MARKUP_START && !in_list(kOptionalEnd, e->name) && !in_list(kEmptyElements, e->name)) {
                return;
            }
        }
    }

    void discard() {
        if (result != nullptr) {
            free_tree(result);
        }
        result = nullptr;
        open = nullptr;
    }

    void text(const char* begin, const char* end) {
        if (open != nullptr && end > begin) {
            if (char* copy = copy_bytes(arena, begin, int32_t(end - begin))) {
                append_child(open, new_node(arena, copy, UI_MARKUP_TEXT, xml));
            }
        }
    }

    void tag(const char* begin, const char* end) {
        uint32_t mode = xml;
        uiMarkupNode* node = read_tag(arena, begin, end, &mode);
        if (node == nullptr) {
            return;
        }
        bool forced = false;
        if (btk_stricmp(node->name, "HTML") == 0) {
            forced = true;
            // An HTML tag read in XML mode returns the reader to HTML mode. Its attributes were
            // read earlier and keep their case, which markup_find_attribute ignores.
            if (node->xml) {
                node->xml = 0;
                upper_in_place(node->name);
            }
        }
        // The first mode change or HTML tag throws away the tree so far, including the root
        // markup_parse supplies. If an xml instruction did that, a later HTML tag changes the mode
        // but is attached below the instruction, because `switched` is already set.
        if (node->xml != xml || forced) {
            xml = node->xml;
            if (!switched) {
                switched = true;
                discard();
            }
        }
        attach(node);
    }
};

} // namespace

const char* markup_read_token(btk_arena* arena, const char* position, const char* end, int colon,
                              char** token, int32_t* equals, int32_t* quoted) {
    const char* p = position;
    *token = nullptr;
    *quoted = 0;
    while (p < end && *p && is_space(static_cast<unsigned char>(*p))) {
        ++p;
    }
    if (p >= end || !*p) {
        return p;
    }
    if (*p == '"' || *p == '\'') {
        const char q = *p++;
        const char* start = p;
        while (p < end && *p && *p != q) {
            ++p;
        }
        *token = copy_bytes(arena, start, int32_t(p - start));
        // A missing closing quote leaves *quoted at 0, and the token is the rest of the range.
        if (p < end && *p == q) {
            *quoted = 1;
            ++p;
        }
    } else {
        const char* start = p;
        // *equals is input as well as output. It is 0 while a name is read, so "=" ends the name,
        // and 1 while its value is read, so href=a?b=c gives the value a?b=c.
        while (p < end && *p && *p != '\t' && *p != '\n' && *p != '\r' && *p != ' ' &&
               !(*equals == 0 && (*p == '=' || (colon && *p == ':')))) {
            ++p;
        }
        if (p > start) {
            *token = copy_bytes(arena, start, int32_t(p - start));
        }
    }
    // Blanks and separators may be mixed, so name = value reads like name=value, and a count of 2
    // tells the caller of a doubled "=". A zero byte is neither and ends the loop.
    while (p < end) {
        const char c = *p;
        if (c == '=' || (colon && c == ':')) {
            ++*equals;
        } else if (c != '\t' && c != '\n' && c != '\r' && c != ' ') {
            break;
        }
        ++p;
    }
    return p;
}

int markup_read_attribute(btk_arena* arena, const char** position, const char* end, int colon,
                          uiMarkupAttribute* pair) {
    char* name = nullptr;
    int32_t equals = 0;
    int32_t quoted = 0;
    const char* p = markup_read_token(arena, *position, end, colon, &name, &equals, &quoted);
    *position = p;
    if (name == nullptr) {
        return 0;
    }
    if (quoted || equals >= 2) {
        free_string(arena, &name);
        return 0;
    }
    char* value = nullptr;
    if (equals == 1) {
        *position = markup_read_token(arena, p, end, colon, &value, &equals, &quoted);
        if (value == nullptr) {
            free_string(arena, &name);
            return 0;
        }
    } else {
        // A name without "=", such as CHECKED, gets an empty string of its own, which can be
        // compared and freed like any other value.
        value = copy_bytes(arena, "", 0);
    }
    pair->name = name;
    pair->value = value;
    return 1;
}

void markup_free_attribute(btk_arena* arena, uiMarkupAttribute* pair) {
    free_string(arena, &pair->name);
    free_string(arena, &pair->value);
}

uiMarkupNode* markup_parse(btk_arena* arena, const char* bytes, int32_t length) {
    if (bytes == nullptr) {
        return nullptr;
    }
    const char* p = bytes;
    const char* end = bytes + (length < 0 ? std::strlen(bytes) : size_t(length));
    Reader reader(arena);
    {
        static const char kRoot[] = "HTML";
        uint32_t mode = 0;
        // The supplied root goes straight to attach. Through Reader::tag it would set `switched`,
        // and a real HTML tag could no longer replace it.
        reader.attach(read_tag(arena, kRoot, kRoot + 4, &mode));
    }
    // A zero byte ends the text even within the given length.
    while (p < end && *p) {
        const char* lt = p;
        while (lt < end && *lt && *lt != '<') {
            ++lt;
        }
        if (lt >= end || !*lt) {
            reader.text(p, lt);
            break;
        }
        // Seven is the length of the shortest comment. The search starts after the opening mark,
        // so its dashes cannot serve as part of the closing one.
        if (end - lt >= 7 && std::strncmp(lt, "<!--", 4) == 0) {
            const char* close = nullptr;
            for (const char* q = lt + 4; q + 3 <= end; ++q) {
                if (q[0] == '-' && q[1] == '-' && q[2] == '>') {
                    close = q;
                    break;
                }
            }
            if (close != nullptr) {
                reader.text(p, lt);
                p = close + 3;
                continue;
            }
        }
        const char* restart = nullptr;
        const char* gt = tag_end(lt + 1, end, &restart);
        // Text before the "<" is kept even when the tag is abandoned, while the characters from
        // that "<" up to `restart` are dropped.
        reader.text(p, lt);
        if (gt == nullptr) {
            if (restart == nullptr) {
                break;
            }
            p = restart;
            continue;
        }
        reader.tag(lt + 1, gt);
        p = gt + 1;
    }
    for (uiMarkupNode* root : reader.detached) {
        free_tree(root);
    }
    return reader.result;
}

uiMarkupNode* markup_parse_text(btk_arena* arena, const char* text) {
    return markup_parse(arena, text, -1);
}

uiMarkupNode* markup_parse_wide(btk_arena* arena, const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    char* bytes = arena != nullptr ? ct_arena_wcs_to_mbs_dup(arena, text) : ct_wcs_to_mbs_dup(text);
    if (bytes == nullptr) {
        return nullptr;
    }
    uiMarkupNode* root = markup_parse(arena, bytes, -1);
    if (arena == nullptr) {
        freemem(bytes);
    }
    return root;
}

void markup_free_tree(uiMarkupNode** root) {
    // The reader makes every node of a tree with the same arena, so the root's answers for all of
    // them.
    if (*root != nullptr && (*root)->arena == nullptr) {
        free_tree(*root);
    }
    *root = nullptr;
}

uiMarkupNode* markup_find_element(uiMarkupNode* root, const char* tag, const char* attribute,
                                  const char* value) {
    std::vector<uiMarkupNode*> pending;
    if (root != nullptr) {
        pending.push_back(root);
    }
    while (!pending.empty()) {
        uiMarkupNode* node = pending.back();
        pending.pop_back();
        bool match = true;
        // A text node keeps its text in `name`, so without the kind test the text "title" would
        // match the tag TITLE. With no criterion at all the root itself is returned.
        if (tag != nullptr && *tag) {
            match = node->kind != UI_MARKUP_TEXT && btk_stricmp(node->name, tag) == 0;
        }
        if (match && attribute != nullptr && *attribute) {
            const uiMarkupAttribute* pair = markup_find_attribute(node, attribute);
            match = pair != nullptr && (value == nullptr || !*value || std::strcmp(pair->value, value) == 0);
        }
        if (match) {
            return node;
        }
        // Pushed last to first, so the first child is on top and its whole subtree is visited
        // before its siblings. The pre-order result depends on this.
        for (int32_t i = node->child_count; i-- > 0;) {
            pending.push_back(node->children[i]);
        }
    }
    return nullptr;
}

uiMarkupAttribute* markup_find_attribute(const uiMarkupNode* node, const char* name) {
    for (int32_t i = 0; i < node->attribute_count; ++i) {
        // Duplicates stay in the array as read; the first one wins.
        if (btk_stricmp(node->attributes[i].name, name) == 0) {
            return &node->attributes[i];
        }
    }
    return nullptr;
}
