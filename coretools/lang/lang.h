// The session language: its code, the locale table that maps locale names
// and Windows language ids to codes (extended by the file ozm_i18n.res), and
// the C runtime's locale that goes with it.
#pragma once

#include <cstdint>

extern "C" {

// One row of the locale table.
struct lang_locale_entry {
    const char* name;     // the locale or language directory name ("german"); empty when none
    int32_t code;         // the language code
    int32_t runtime_name; // 1 when the name is one the C runtime takes as a locale
};

// The session language code, determined on first use.
int lang_get_language();
// Makes the code the session language; returns the previous code.
int lang_set_language(int code);
// Records the language of the file being saved; returns the previous value.
int lang_set_file_language(int code);
// The language last recorded for a saved file (0 until one is).
int lang_get_file_language();
// When set, a save in a non-English session records the session language
// whatever language the file had; returns the previous setting.
int lang_set_save_language_flag(int on);
int lang_save_language_flag();
// Determines the session language and the C runtime's locale; the code.
int lang_determine_locale();

int lang_is_generic(int code);
int lang_is_multibyte(int code);
int lang_is_hebrew(int code);
// The Windows code page of a language (-1: the session's); 0 for the
// process's own code page.
int lang_code_page(int code);
// 6 when CUSTOM_LOCALE_IS_MULTIBYTE says the custom locale is multibyte, else 11.
int lang_generic_code();
// 1 with CUSTOM_LOCALE_TEXT_DIR copied into out (32 bytes) in a generic
// session when the value is 1 to 31 characters long; else 0.
int lang_custom_locale_text_dir(char* out);

// The message catalogue's three translation switches, each 1 unless the application turned it off:
// help texts, messages (language folders for message files), labels and the other texts.
enum { LANG_TRANSLATE_HELP_TEXTS = 0, LANG_TRANSLATE_MESSAGES = 1, LANG_TRANSLATE_LABELS = 2 };
int lang_translate_help_texts();
int lang_translate_messages();
int lang_translate_labels();
// Sets one switch; its old value.
int lang_set_translate(int which, int on);

// The code of the first row named `name` (case ignored, leading blanks
// skipped); -2 for a blank name, -1 for no row or null.
int lang_code_from_name(const char* name);
// The first row of the code (with the runtime-name flag for the second
// form); a row with an empty name when there is none.
const lang_locale_entry* lang_get_locale_entry(int code);
const lang_locale_entry* lang_get_crt_locale_entry(int code);
int lang_code_known(int code);
// The code of an ozm_i18n.res keyword ("GERMAN"), -1 when unknown.
int lang_keyword_code(const char* keyword);

// Builds the locale table (once).
void lang_locale_init();
// Reads ozm_i18n.res into the table; 0 read, -1 not found.
int langLoadExtTbl(int keep);

// How the table reads ozm_i18n.res: through the file layer, which stands above
// this library and registers its reader before main (pfa/lang_file.cpp). Until
// a reader is registered the file is not found.
struct lang_file_reader {
    // The file opened for reading, or null.
    void* (*open)(const char* name);
    // 1 with at most `maximum` bytes read up to and with a newline; 0 at the end or on failure.
    int (*read_line)(void* file, int32_t maximum, char* line);
    void (*close)(void* file);
};
void lang_set_file_reader(const lang_file_reader* reader);
// The locale name that decides the language in the legacy running mode, or null.
const char* lang_get_env_lang();
}
