// The style sheets of HTML documents: rules read from STYLE elements and LINK files, chosen for an
// element by its tag, id and class, and the declarations of the thirteen properties understood, which
// act on the style record that the box builder passes down. Also the colour syntax that HTML
// attributes share.
#pragma once

#include <cstdint>

struct btk_arena;
struct uiHtmlStyle;

// Both point into the sheet text, which the document keeps while its boxes are built.
struct uiCssRule {
    char* selector;
    char* declarations;
};

// Reads every rule of the text (terminators are written into it) and adds each usable one to the
// record's sheet, which stays sorted by selector wherever the rules come from.
void _ui_css_add_rules(btk_arena* arena, char* text, uiHtmlStyle* style);
// Reads the file named relative to the base directory and adds its rules; -1 when the name is
// refused or the file cannot be read. The text is kept in the arena, which is required.
int32_t _ui_css_load_sheet(btk_arena* arena, const char* base_dir, const char* file_name, uiHtmlStyle* style);
// Applies the rules for the tag, "#id", tag "#id", ".class" and their combinations, in that order.
void _ui_css_apply_selectors(btk_arena* arena, const char* tag, const char* id, const char* cls,
                             uiHtmlStyle* style);
void _ui_css_apply_declarations(btk_arena* arena, const char* text, uiHtmlStyle* style);
int32_t _ui_css_rule_count(btk_arena* arena, const uiHtmlStyle* style);
// Frees a sheet made without an arena.
void _ui_css_free_sheet(btk_arena* arena, uiHtmlStyle* style);

// 0 with a toolkit colour (0x01BBGGRR) from a name, "#RRGGBB" and its shorter forms, or "rgb(r,g,b)";
// else -1. Lower-case hexadecimal digits are upper-cased in place.
int32_t _ui_html_parse_colour(char* text, int32_t* colour);
