// Segments of a formatted text: runs that share one span and one font, images that stand for symbol
// tokens or pictures, links and keywords; the symbols of a component, the conversions between symbol
// tokens and picture markup, symbol images, and the caret step that keeps a caret out of tokens.
#pragma once

#include "ui/native/text/richtext.h"

#include <cstdint>

enum : int32_t {
    UI_SEGMENT_TEXT = 0,
    UI_SEGMENT_IMAGE = 1, // a picture when its span has UI_SPAN_PICTURE, else a symbol
    UI_SEGMENT_LINK = 2,
    UI_SEGMENT_KEYWORD = 3,
};

struct uiTextSegment {
    union {
        char16_t* text; // text: owned; link: owned copy of the token body, link mark included
        char* name;     // picture: owned image name
        intptr_t index; // symbol: the symbol index; keyword: the keyword index
    };
    int32_t kind;
    DBHandle font; // the run's own font, DB_NULL_HANDLE for the caller's
    const uiTextSpan* span;
};

// A character that stands for a symbol by itself.
struct uiCharSymbol {
    char16_t character;
    int32_t index;
};

// The segments of the text (getmem array) and their count; -1 with none when the text or an output is
// missing or nothing came out.
int _ui_richtext_segment(const char16_t* text, const uiTextFormat* format, uiTextSegment** out, int* count);
void _ui_richtext_free_segments(uiTextSegment** segments, int count);
// The number of source characters the segment stands for; -1 for an unknown kind.
int _ui_richtext_segment_length(const uiTextSegment* segment, const uiTextFormat* format);
// What is measured and drawn of a text, link or keyword segment; an empty text otherwise.
const char16_t* _ui_richtext_segment_text(const uiTextSegment* segment, const uiTextFormat* format);
// The source text of the segments (getmem) in *out; -1 without out.
int _ui_richtext_join_segments(const uiTextSegment* segments, int count, const uiTextFormat* format,
                               char16_t** out);
// The characters that are symbols by themselves, sorted, ended by an entry of character 0 (getmem);
// null when the context has no token start and every symbol name is one character.
uiCharSymbol* _ui_richtext_char_symbols(const uiTextFormat* format);

// The bodies of the component operations get_formatted_text (symbol tokens into picture markup) and
// get_symbol_text (pictures of symbol images back into tokens); 0, -1 without text or output.
int _ui_comp_get_formatted_text(DBHandle component, const char16_t* text, char16_t** out);
int _ui_comp_get_symbol_text(DBHandle component, const char16_t* markup, char16_t** out);

// Symbol images of a component (`SymbolImages`), loaded with the image search of the flags.
int _ui_comp_load_symbol_images(DBHandle component, int flags);
int _ui_richtext_load_symbol_image(const char* name, int flags);
int _ui_comp_free_symbol_images(DBHandle component);

// Moves the context's caret off surrogate halves, Hebrew points, tokens and pictures; 0.
int _ui_richtext_step_caret(const char16_t* text, uiTextFormat* format, int forward);
