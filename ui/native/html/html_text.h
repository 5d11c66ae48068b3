// Document bytes to the wide text of a text run: conversion by the document's character set,
// character entity references, white-space collapsing and the text transform. Also the names of
// character sets that META elements use and the HTML 4.01 character entities.
#pragma once

#include <cstdint>

struct uiHtmlStyle;

// The text of `bytes` (reads the record's `charset`, `pre` and `transform`); the caller frees it with
// freemem. `reorder`, when given, is set to 1 when the text needs reordering for display.
char16_t* _ui_html_convert_text(const uiHtmlStyle* style, const char* bytes, int32_t* reorder);
// 0 with the character set id of a name (compared ignoring case), -1 for a name not known (the
// caller then uses 37, Windows-1252).
int32_t _ui_html_charset_id(const char* name, int32_t* id);
// 1 with the character of an entity name (exact, whole), else 0.
int32_t _ui_html_entity_value(const char16_t* name, int32_t length, char16_t* character);

inline constexpr int32_t UI_HTML_DEFAULT_CHARSET = 37;

// The tables, for tests that check them whole.
struct uiHtmlCharsetName {
    const char* name;
    int32_t id;
};
struct uiHtmlEntity {
    const char* name;
    char16_t value;
};
const uiHtmlCharsetName* _ui_html_charset_table(int32_t* count);
const uiHtmlEntity* _ui_html_entity_table(int32_t* count);
