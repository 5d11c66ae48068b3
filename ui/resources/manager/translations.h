// Translations of dialog texts: one process-wide table of the entries of the
// translation files of a resource (and of the files it includes), looked up by
// resource id ("component.Attribute" or "component.Attribute.item") and by
// source text. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct ui_parse_context_t;
struct ui_attr_record_t;
using DBHandle = uint32_t;

// A file record of the table: the name it was loaded under, its numbers, the entries it added.
struct ui_trans_file_t {
    std::string name;
    int32_t number = 0;
    int32_t base = 10;
    int32_t count = 0;
};

// Replaces the table by a new one and reads the file (name without ".txt"); 0 or -1.
int _ui_trans_init(const char* file_name, const char* directory);
int _ui_trans_start(const char* file_name);
// Reads a further file into the table; -1 when there is no table.
int _ui_trans_add_file(const char* file_name);
// Appends a file found along the translation search paths and its entries; 0, or -1 on failure.
int read_trans_file(const char* file_name, const char* directory);
// Appends the entries of a translation text of size bytes (stopping at a NUL) as the file name; 0 or -1.
int _ui_trans_read_text(const char* file_name, const char* text, int64_t size);
int free_trans();
int _ui_trans_close();

// The wide form of a narrow (UTF-8) text; empty for null.
std::u16string _ui_trans_wide(const char* text);

// The translation in a shared wide buffer (valid until the next lookup), or null.
const char16_t* _ui_trans_string(const char* resource_id, const char* source);
// The translation of one attribute text, or null when there is none or it is not to be translated.
const char16_t* _ui_trans_attr_text(const char* key, const char* text, int32_t attribute);
int32_t _ui_trans_entry_by_resid(const char* resource_id);
int32_t _ui_trans_entry_by_source(const char* text);
int32_t _ui_trans_file_of_entry(int32_t entry);
// The file record of a key: the only file, else the file of the entry found by resource id, else by
// source text, else the first file; null without a table.
const ui_trans_file_t* _ui_trans_file_record(const char* key);
// The text of a translation file (name without ".txt") from the user folders, the translation
// libraries or the translation folders, NUL-terminated and owned by the caller (freemem), and its size.
// `expected` (may be null) is cleared when the text came from a translation folder while the
// translation diagnostics ask for libraries.
char* _ui_trans_find_file(const char* name, int64_t* size, bool* expected = nullptr);
// 0 when, once trailing white space is dropped from both, the shorter text ends the longer; else 1.
int _ui_trans_text_matches(const char* entry_source, const char* text);
const char* _ui_trans_file_info(const char* key);

// Numbers of the table, for messages and tests: the file's number and base number, the entry's number.
int32_t _ui_trans_file_count();
const char* _ui_trans_file_name(int32_t file);
int32_t _ui_trans_file_number(int32_t file);
int32_t _ui_trans_file_base(int32_t file);
int32_t _ui_trans_entry_count();
int32_t _ui_trans_entry_number(int32_t entry);

// Array item keys.
void _ui_trans_note_name_arrays(const ui_attr_record_t* records, int32_t count);
// Writes "component.Attribute.item" (with records) or "component.Attribute"; nothing without a component
// name. The buffer holds at least 1024 characters.
void _ui_trans_item_key(char* buffer, const char* component, const char* class_name, int32_t attribute,
                        const ui_attr_record_t* records, int32_t item);
const char* trans_get_array_item_name(const char* class_name, const ui_attr_record_t* records,
                                      int32_t attribute, int32_t item);

// Compiled resources: the key of an item of a component key's array ("component.Attribute.item"), or of
// a scalar ("component.Attribute") without a key.
void _ui_trans_item_key_compiled(char* buffer, const char* component, int32_t attribute, DBHandle key,
                                 int32_t item);
const char* trans_get_array_item_name_for_compiled(DBHandle component, int32_t attribute, int32_t item);
// Translates one wide text read from a compiled resource (owned, freemem): a message reference from the
// catalogue, any other text through the table; a non-empty result replaces it. 1, or 0 without a slot.
int _ui_trans_fix_value(const char* component, int32_t attribute, DBHandle key, int32_t item,
                        char16_t** value);
// A table of the catalogue texts of the message ids, looked up by the strings; 0, or -1 when a string is
// missing or a message has no text.
int _ui_trans_create_specific(const char* const* lookups, const int32_t* ids, int32_t count);

// Starts the table of a resource from its file name and adds the files the parse included; 0.
int _ui_trans_load_for_resource(const ui_parse_context_t* context, const char* resource_path);

// Translates strings from translation files: the table starts with the first file, takes each further
// one, and every string (by its context as resource id when contexts are given) becomes an owned wide
// text (freemem) of its translation or of itself; the table is closed again. 0.
int _ui_trans_translate_strings(int file_count, const char* const* files, int count,
                                const char* const* contexts, const char* const* strings, char16_t** texts);

// 1 while help texts carry the label prefix (the kernel's label-marking word, global attribute 4032,
// is not 0), else 0.
int _ui_help_label_option();
