// What every UI Spy view shares: the attributes of a component and whether each differs from its
// class default, the spy cache (a copy of the component being inspected), and the text forms in
// which values are shown. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

// One listed attribute: its id, its display name (the kernel's, not owned) and whether it differs
// from the class default.
struct dui_spy_attr_entry {
    int32_t attribute;
    const char* name;
    int32_t modified;
};

// printf into a text of up to 511 bytes.
std::string _dui_spy_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The key's name (a component's name, a device's name), empty for none.
std::string _dui_spy_key_name(DBHandle key);

// One value as the key holds it, not copied: integers as the word, a double in place, texts, arrays
// and addresses as the pointer, with the element count.
struct dui_spy_value {
    int kind = -1;
    int count = -1;
    union {
        int32_t word;
        double number;
        void* pointer;
    } slot{};
    // The value as the text forms take it: a word, the address of the double, or the pointer.
    const void* value() const;
};
// False when the key holds no value of the attribute or the attribute has no type.
bool _dui_spy_read_value(DBHandle key, int attribute, dui_spy_value* out);
bool _dui_spy_integer_kind(int kind);

// The component's attributes sorted by display name (byte order; an equal name goes in front).
int _dui_spy_attr_list(DBHandle component, std::vector<dui_spy_attr_entry>* list);
// 1 when the value (a scalar word, the address of a double, a text, or an array of `count` elements)
// equals the value of the component's class default, else 0.
int _dui_spy_attr_is_default(DBHandle component, int attribute, const void* value, int count);

// The spy cache: the component being inspected and a copy of its key under "/UI/UI_SPY_CACHE".
void _dui_spy_cache_set(DBHandle component);
// Brings the component's command-driven state up to date before it is read: through its popup
// ancestor's update and size, or through its own commands outside any palette update.
void _dui_spy_update_command_state(DBHandle component);
// The copy key when both names are those of the cached component, else the null handle.
DBHandle _dui_spy_cache_lookup(const char* device, const char* component);
DBHandle _dui_spy_cache_component();
DBHandle _dui_spy_cache_copy();
// The names the cache remembers for its component: its device's and its own; empty when none is cached.
void _dui_spy_cache_names(std::string* device, std::string* component);
// The key a view reads: a key that is the cached component or its copy resolves to the copy when the
// names match; any other key is itself.
DBHandle _dui_spy_resolve(DBHandle key);

// Text forms. Null where the value has no name.
const char* _dui_spy_enum_name(int attribute, int value);
const char* _dui_spy_color_name(int32_t colour);
std::string _dui_spy_font_style_text(int32_t style);
std::string _dui_spy_font_size_text(double size);
const char* _dui_spy_font_encoding_name(int32_t style);
// The text with control characters, double quotes and backslashes escaped.
std::u16string _dui_spy_escape_text(const std::u16string& text);

// Where a value text is shown: the properties list, or the item-attribute list (handles that are no
// key read "<invalid>", narrow texts are shown as they are).
enum class dui_spy_list { attributes, items };

// The value text of an attribute read from `key` (the value as the DB store holds it: a word, the
// address of a double, a text or an array, with its element count).
std::u16string _dui_spy_value_text(DBHandle key, int attribute, const void* value, int count,
                                   dui_spy_list list);
// The list line: the display name, a tab and the value text of the value `key` holds; empty when the
// key holds no such value.
std::u16string _dui_spy_attr_line(DBHandle key, int attribute, const char* display_name,
                                  dui_spy_list list = dui_spy_list::attributes);
// The display name: the kernel's name without its leading underscore ("ModalOveride" for 42).
const char* _dui_spy_display_name(DBHandle key, int attribute);

// The names of the loaded styles, by style index (the global list of style names).
std::vector<std::string> _dui_spy_style_names();

// Secret texts: a field with `Password` on shows its text as one asterisk a character.
bool _dui_spy_is_secret(DBHandle key, int attribute);
std::u16string _dui_spy_mask(const std::u16string& text);

// Orderings for sorting: names case-insensitively, then byte by byte; wide labels case-insensitively,
// then by code unit. Negative, 0 or positive.
int _dui_spy_compare_names(const char* a, const char* b);
int _dui_spy_compare_labels(const std::u16string& a, const std::u16string& b);
