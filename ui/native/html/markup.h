// The element tree of HTML and XML text and the reader that makes it: elements, text runs and
// processing instructions with their attributes, in the document's byte encoding. Also the token and
// attribute readers that the style sheet reader shares.
#pragma once

#include <cstdint>

struct btk_arena;

inline constexpr uint32_t UI_MARKUP_TEXT = 0;
inline constexpr uint32_t UI_MARKUP_START = 1;
inline constexpr uint32_t UI_MARKUP_EMPTY = 2; // written with a closing "/"
inline constexpr uint32_t UI_MARKUP_PI = 3;    // written between "?" and "?"

struct uiMarkupAttribute {
    char* name;
    char* value;
};

struct uiMarkupNode {
    btk_arena* arena; // where the node, its strings and arrays come from; null: the memory manager
    uiMarkupNode* parent;
    uiMarkupNode** children;
    int32_t child_count;
    char* name; // tag name, or the text of a text node
    uiMarkupAttribute* attributes;
    int32_t attribute_count;
    uint32_t xml; // 1: read in XML mode, names keep their case
    uint32_t kind;
};

// A negative length reads to the terminating zero. With an arena the tree lives as long as it.
uiMarkupNode* markup_parse(btk_arena* arena, const char* bytes, int32_t length);
uiMarkupNode* markup_parse_text(btk_arena* arena, const char* text);
// The wide text in the running mode's multibyte encoding, parsed.
uiMarkupNode* markup_parse_wide(btk_arena* arena, const char16_t* text);
// Frees a tree made without an arena; clears the pointer either way.
void markup_free_tree(uiMarkupNode** root);

// The first node in pre-order that matches every non-empty criterion: tag name and attribute name
// ignoring case, attribute value exactly.
uiMarkupNode* markup_find_element(uiMarkupNode* root, const char* tag, const char* attribute,
                                  const char* value);
uiMarkupAttribute* markup_find_attribute(const uiMarkupNode* node, const char* name);

// One token from [position, end): quoted, or up to a blank (or "=", and ":" with the colon flag, when
// *equals is 0 on entry). *token is null when there is none; the "=" (and ":") passed after the token
// are added to *equals. Gives the position after the token and its trailing blanks.
const char* markup_read_token(btk_arena* arena, const char* position, const char* end, int colon,
                              char** token, int32_t* equals, int32_t* quoted);
// One name and value; 1 when a pair was read, 0 when reading stops.
int markup_read_attribute(btk_arena* arena, const char** position, const char* end, int colon,
                          uiMarkupAttribute* pair);
// Frees the strings of a pair read without an arena.
void markup_free_attribute(btk_arena* arena, uiMarkupAttribute* pair);
