// Formatted component texts: a wide text plus a chain of spans, the format context that travels with
// it, and the two markup languages that carry it outside the toolkit (HTML-like tags and RTF-like
// control words), with their writers, readers and the entry points that choose between them.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// Style bits of a span.
inline constexpr uint32_t UI_SPAN_BOLD = 0x1;
inline constexpr uint32_t UI_SPAN_ITALIC = 0x2;
inline constexpr uint32_t UI_SPAN_UNDERLINE = 0x4;
inline constexpr uint32_t UI_SPAN_STRIKE = 0x8;
inline constexpr uint32_t UI_SPAN_SUPER = 0x10;
inline constexpr uint32_t UI_SPAN_SUB = 0x20;
inline constexpr uint32_t UI_SPAN_CAPS = 0x40;
inline constexpr uint32_t UI_SPAN_PICTURE = 0x80;
inline constexpr uint32_t UI_SPAN_SPELLING = 0x100;
inline constexpr uint32_t UI_SPAN_USER1 = 0x10000; // user tag k (1..8) is UI_SPAN_USER1 << (k - 1)
inline constexpr uint32_t UI_SPAN_USER_BITS = 0xFF0000;
inline constexpr uint32_t UI_SPAN_SYMBOL = 0x1000000;

// The formatting of the next run of characters. A length of 0, below 0 or not below what is left of
// the text covers the rest of it.
struct uiTextSpan {
    int32_t fg;
    int32_t bg;
    uint32_t style;
    int32_t user[8];
    int32_t length;
    uiTextSpan* next;
};

// The formatting of editable texts that does not come from markup: links, keywords, attached spans.
struct uiTextHighlight {
    char16_t link_mark;
    int32_t link_colour;
    uint32_t keyword_count;
    char16_t** keywords;
    int32_t* keyword_fg;
    int32_t* keyword_bg;
    uint8_t separators[128];
    uiTextSpan* spans;
};

// What a text carries of the component it belongs to.
struct uiTextFormat {
    char16_t token_start;
    char16_t token_end;
    int32_t symbol_count;
    char** symbol_names;
    char** symbol_images;
    int32_t carried;
    int32_t colour_override;
    int32_t caret;
    int32_t style;
    int32_t style_part;
    int32_t style_state;
    uiTextHighlight* highlight;
    int32_t search_id; // the resource search for the images of an HTML text; 0 none
};

// fg -1, bg -1, no style, user values 0, length 0, no next.
uiTextSpan _ui_richtext_default_span();

// Writers: 0, the markup in *out (getmem). `state`, when given, holds on entry the span open in what
// was written before (null: the default span) and on return the span open at the end.
int _ui_richtext_write_html(const char16_t* text, const uiTextFormat* format, const uiTextSpan* first,
                            const uiTextSpan** state, char16_t** out);
int _ui_richtext_write_rtf(const char16_t* text, const uiTextFormat* format, const uiTextSpan* first,
                           const uiTextSpan** state, char16_t** out);
// Readers: 0, the text in *out (getmem). `first` is the formatting at the start; further spans are
// allocated and freed with _ui_richtext_free_spans; the last span (length 0) goes to *last.
int _ui_richtext_read_html(const char16_t* markup, const uiTextFormat* format, uiTextSpan* first,
                           uiTextSpan** last, char16_t** out);
int _ui_richtext_read_rtf(const char16_t* markup, const uiTextFormat* format, uiTextSpan* first,
                          uiTextSpan** last, char16_t** out);
// Frees the chain from *chain on and clears the pointer; -1 without a pointer.
int _ui_richtext_free_spans(uiTextSpan** chain);

// A colour from 2, 3, 4 or 6 hexadecimal digits (bit 24 set), -1 otherwise.
int32_t _ui_richtext_parse_color(const char16_t* digits, int count);
// 0 when all of at most 8 characters (a NUL ends early) are hexadecimal digits, -1 otherwise.
int _ui_richtext_parse_hex(const char16_t* digits, int count, uint32_t* value);

// Mode 1 the RTF-like language, any other the HTML-like one; -1 without text or output.
int _ui_richtext_to_markup(const char16_t* text, int mode, const uiTextSpan* first, const uiTextSpan** state,
                           char16_t** out);
int _ui_richtext_from_markup(const char16_t* markup, int mode, uiTextSpan* first, uiTextSpan** last,
                             char16_t** out);
// The reader of the drawing flags (0x20 the RTF-like one, else the HTML-like one).
int _ui_richtext_read_markup(const char16_t* markup, const uiTextFormat* format, uint32_t flags,
                             uiTextSpan* first, uiTextSpan** last, char16_t** out);

// The token delimiters and symbols of a component into the first five fields of *out; the names and
// images point into the component's attributes.
int _ui_comp_get_symbols(DBHandle component, uiTextFormat* out);

// Texts that begin "<HTML>" under the HTML-like flag are documents of the HTML renderer, which installs
// itself here; without it they are rich text like any other.
struct uiRect;
struct uiGC;
struct ui_text_size;
struct uiHtmlBox;
struct ui_richtext_html_hooks {
    // Whether the renderer takes the text as a document.
    int (*is_html)(const char16_t* text);
    // The document's size laid out for size->width (0 or less: 65535).
    int (*extent)(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                  ui_text_size* size);
    // Draws the document in the rectangle, clipped to the area when given; the rectangle's size
    // becomes the document's. Without a graphics context the document is only laid out and kept for
    // the link hit testing of the current frame.
    int (*draw)(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, uiRect* rect,
                const uiRect* area, uiGC* gc);
    // The document's text without its markup (getmem).
    int (*plain_text)(const char16_t* text, char16_t** out);
    // A new document of the text, laid out for the width (0 or less: 65535); the caller releases it.
    uiHtmlBox* (*document)(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                           int32_t width);
};
void _ui_richtext_set_html_hooks(const ui_richtext_html_hooks* hooks);
// The renderer's document of a text that is one (see above), laid out for the width (0 or less:
// 65535), for the caller to release through the renderer; null for any other text or without the
// renderer.
uiHtmlBox* _ui_richtext_html_document(const char16_t* text, const uiTextFormat* format, uint32_t flags,
                                      DBHandle font, int32_t width);
// The installed hooks when the flags ask for HTML-like markup and the text begins "<HTML>" as a
// document the renderer takes, else null.
const ui_richtext_html_hooks* _ui_richtext_html_document_hooks(const char16_t* text, uint32_t flags);
