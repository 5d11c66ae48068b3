// Charset set-up and the Unicode layer's start and end: the session's language and locale, the C
// runtime's locale, the native encoding (encoding record 0), the euro byte and the legacy tables.
#pragma once

#include "coretools/unicode/encoding.h"

#include <cstdint>
#include <wctype.h>

struct UCaseMap;

struct btkLanguageRow {
    int32_t row;
    const char* name;
    const char* iso;
    int32_t code;
    const char* locale;  // language "_" country
    const char* runtime; // the C runtime's name of the locale on the original platform
    ENC_T charset;
    ENC_T legacy;
};

inline constexpr int kLanguageRows = 20;
extern const btkLanguageRow btk_language_table[kLanguageRows];

// The session record: the chosen row (or the generic values), with its locale pointing at the POSIX
// name, the compatible flag and the session's case-mapping object.
struct btkSessionLanguage {
    btkLanguageRow row;
    bool compatible;
    UCaseMap* casemap;
};
extern btkSessionLanguage btk_session_language;

// Session texts and flags.
struct btkSessionTexts {
    char language[4];
    char country[4];
    char posix_name[158];
    char detected_locale[160];
    char system_name[160];
    char native_encoding[61];
    bool unicode_locale;
    bool multibyte;
    bool invalid_for_os;
};
extern btkSessionTexts btk_session_texts;

// Class keys of the C runtime for the 12 class names and the 2 transforms.
extern wctype_t btk_class_keys[12];
extern wctrans_t btk_trans_keys[2];

// The "i18n" record: the routines other modules of the process reach the layer by.
struct btkI18nRecord {
    int32_t version;
    void* routines[12];
};
const btkI18nRecord* btk_i18n_record();

const btkLanguageRow* btk_language_by_locale(const char* locale);
const btkLanguageRow* btk_language_by_iso(const char* iso);
const btkLanguageRow* btk_language_by_name(const char* name);

// The layer's thread-local key (made by the start, deleted by the end; null outside them): the slot
// of the last temporary name handed out without a buffer on each thread.
class thrLocalObject;
thrLocalObject* btk_unicode_layer_key();

int32_t btk_unicode_layer_start();
int32_t btk_locale_setup(const char* ozm_lang);
void btk_unicode_layer_end();
int32_t btk_needs_separate_legacy_tables();
