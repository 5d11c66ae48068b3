// The message system: catalogues of keyed and numbered texts loaded once by msg_init, lookup by
// key and by 32-bit id, formatting of "%0".."%9" placeholders, and display through the main thread.
#pragma once

#include <cstdarg>
#include <cstdint>

struct pfa;
struct MainThreadTask;

extern "C" {

// Starts the message system with the index file of that base name; a second call is a serious
// internal error. Start-up stops when the index is missing or errors went to msgerror.txt.
void msg_init(const char16_t* index_name);
int OzmIDMsgInit(const char16_t* index_name);
// 0 done, 4 file not found, 105 already loaded; with count_only set only sizes the DB.
int msg_addfile(const char16_t* name, int count_only);
// Reads the header of the open catalogue and hands it to the loader of its kind; an ID-based file is
// opened again along the search list.
void msg_load_file_by_kind(pfa* file, const char16_t* name, const char16_t* search_list);
// The loaders of compiled (header: its first 92 bytes), ID-based and source catalogues.
void msg_load_hash_file(const char16_t* name, pfa* file, const char* header);
void msg_load_ID_file(const char16_t* search_list, const char16_t* name);
void msg_load_source_file(pfa* file, const char16_t* name);
// The round trip of a compiled file's texts (index: three words a message, the text offset second)
// through the running mode's multibyte form.
void msgfile_doublecheck(int32_t count, const int32_t* index, const char16_t* text_block);
// 1 when the file's index and text are loaded (loading them now), 0 on failure.
int msg_read_ID_file(int32_t file_number);
// 1 no release word, 2 the release text matches, 0 refused.
int msg_check_release(const char* field);
uint32_t msg_key_hash(const char16_t* key);
int msg_key_equal(const char16_t* a, const char16_t* b);
int msg_getplace(const char16_t* key, const char16_t* file_name, int line);
void msg_hash_resize(int new_size);
// 1 appended to msgerror.txt, 0 when the log cannot be opened.
int msg_append_error(const char16_t* text);
void msg_close_error_log();

// 1 found; the text is always the calling thread's buffer (message text or error text).
int msg_translate(int32_t id, char16_t** text);
// The DB's text (do not free), or null; the class letter (-1 none) goes to class_out.
const char16_t* msg_find_by_key(const char16_t* key, int* class_out, int report);
// By id (key points at an int32_t id) or by multibyte key; 1 found.
int msg_lookup(int by_id, const void* key, int* class_out, const char16_t** text, int32_t* id_out);
const char* msg_key_to_narrow_text(const char* key);
int report_missing_trans_entry(const char16_t* item, const char16_t* source);
int msg_class_prefix(int class_letter, char16_t* buffer);

// Argument words: each a pointer (to an int32_t for d, to a double for f, e, g) or a string.
// 0 formatted, -1 error; at most n - 1 characters and a NUL.
int msg_fmt_va(char16_t* buffer, int n, const char16_t* format, va_list args);
int msg_fmt_words(char16_t* buffer, int n, const char16_t* format, const intptr_t words[10]);
int msg_fmt_parse_flags(const char16_t* at, char16_t* flags, const char16_t** after);
void msg_fmt_choose_float_format(char* format, double value);
int msg_fmt_colour_specs(char16_t* text);
char16_t* msg_cut_alt(char16_t* text);
// Errors found in the placeholders of a text; the first 50 are kept for msg_check_format_error.
int msg_check_format(const char* text, int strict);
int msg_check_format_error(int i, int* code, int* column);
const char* msg_check_format_text(int code);

// Formats message `id` into the buffer (at most `size` wide characters with the terminator; a
// negative size means 1,040), substituting up to ten arguments; null when the message is not found.
char16_t* msg_get_fmt_text(char16_t* buffer, int size, int32_t id, intptr_t a1, intptr_t a2, intptr_t a3,
                           intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
                           intptr_t a10);

// 0 shown, -1 not found or not formatted.
int msg_print_key(const char* key, ...);
int msg_print_id(int32_t id, ...);
// The show task of a formatted message, run on the main thread.
void msg_show_task(MainThreadTask* record);
// The worker of both: under the message lock, the lookup (key, or a pointer to the id) and the show.
int msg_show_lookup(int by_id, const void* key, va_list args);
// Formats the template and hands the text to the main thread; -1 when formatting fails.
int msg_show_in_message_area(int class_letter, const char16_t* tmpl, const void* key, int32_t id,
                             va_list args);
int msg_put_in_trl(const char16_t* text, int class_letter, int32_t id);
// A stack trace of VOZ_BREAKPOINT_STACK_DEPTH frames on standard error when that is set; 0.
int msg_breakpoint();

// The message area's display function; null removes it. The UI side binds the trail writer
// ("msg_put_in_trl": text, class letter), the hook run before each message ("stop_action") and the
// trail comment writer of keyed lookups ("trl_comment_ws": text) by name (coretools/bind.h).
typedef void (*msg_display_fn)(const char16_t* text, int zero, int class_letter, intptr_t extra);
void msg_display_function_set(msg_display_fn display);
}
