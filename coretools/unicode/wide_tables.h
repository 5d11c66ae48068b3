// The host toolkit's two text shapes: wide strings in the session's wide form and Unicode texts
// (UTF-16 units). In the Unicode running mode they are the same; in the legacy one the tables record
// which Unicode units the session represents, map the florin unit (the wide form of byte 0xA4) to
// the euro or the currency sign, and carry any other unit in the safe form ("=%%%" triplets "%=").
// Also the mapping tables per session language, the process switches of the text translation, the
// marker stripper and the table dumps of run mode 8642633.
#pragma once

#include <cstdint>

extern "C" {

// Capacities count units including the terminator.
int32_t OzmUnicodeToWstr(int32_t length, const char16_t* unicode, char16_t* wide);
int32_t OzmUnicodeToWstr2(int32_t length, const char16_t* unicode, char16_t* wide);
int32_t OzmUnicodeToSizedWstr(const char16_t* unicode, int32_t count, char16_t* wide, int32_t capacity);
int32_t OzmWstrToUnicode(const char16_t* wide, char16_t* unicode);
int32_t OzmWstrToUnicode3(intptr_t ignored, const char16_t* wide, char16_t* unicode);
int32_t OzmWstrToSizedUnicode(const char16_t* wide, char16_t* unicode, int32_t capacity);
int32_t OzmsafeUnicodeToSizedWstr(const char16_t* unicode, int32_t count, char16_t* wide, int32_t capacity);
int32_t OzmsafeWstrToSizedUnicode(const char16_t* wide, char16_t* unicode, int32_t capacity);

int32_t OzmUnicodeToWstr_cast(const char16_t* unicode, int32_t count, char16_t* wide, int32_t capacity);
int32_t OzmWstrToUnicode_cast(const char16_t* wide, char16_t* unicode, int32_t capacity);
int32_t OzmWstrToUnicode_force(const char16_t* wide, char16_t* unicode);
// The safe form: results count the whole conversion (decode: units, encode: wide units without the
// terminator) whether or not it fitted; -1 for a null text or output.
int32_t OzmsafeWstrToSizedUnicode_low(const char16_t* wide, int escapes_expected, char16_t* unicode,
                                      int32_t capacity);
int32_t OzmsafeUnicodeToSizedWstr_low(const char16_t* unicode, int32_t count, int escapes, char16_t* wide,
                                      int32_t capacity);

void SetUpTables();
void fill_reverse_tbl();
void dump_unicode_tables();

// Unicode unit to session wide unit (0: none), 65,535 entries; null until the tables are built.
extern uint16_t* uni2wchr_tbl;

int set__display_florin(int flag);
int get__display_florin();

// The per-language mapping list: rows of three integers ascending by the first, ended by a zero row.
struct unicode_map_row {
    int32_t column[3];
};
struct unicode_map_entry;
typedef void (*unicode_map_parser)(unicode_map_entry entry);
struct unicode_map_entry {
    const unicode_map_row* table;
    int32_t rows; // with the end row
    const char* format;
    int32_t unicode_column;
    int32_t jis_column;
    int32_t shift_jis_column;
    int32_t code_column;
    int32_t language;
    unicode_map_parser parser;
    int32_t code_set_3;
};
inline constexpr int32_t UNICODE_MAP_COUNT = 15;
extern const unicode_map_entry unicode_map_list[UNICODE_MAP_COUNT];
// Hangul codes to the Hangul block of Unicode 1.1, kept apart from the list.
extern const unicode_map_entry unicode_map_hangul11;

void unicode_parse_japanese_tbl(unicode_map_entry entry);
void unicode_parse_euc_tbl(unicode_map_entry entry);
void unicode_parse_chinese_tw_tbl(unicode_map_entry entry);
void unicode_parse_chinese_cn_tbl(unicode_map_entry entry);
void unicode_parse_sb_tbl(unicode_map_entry entry);

// unit - 0x40 for a high byte 0xF0..0xF8 and a low byte 0x40..0xFC, else 0.
uint16_t user_defined_unit_map(uint16_t unit);

// A new text (getmem; the caller frees it) or null.
char16_t* wstr_strip_markers(const char16_t* text);
char16_t* wstr_strip_markers_mode(const char16_t* text, int mode);
int set__strip_mode(int mode);
int get__strip_mode();

int set__ui_trans_special(int flag);
int get__ui_trans_special();
int set__msg_trans(int flag);
int get__msg_trans();
int set__ui_trans_general(int flag);
int get__ui_trans_general();
int set__spare_switch(int flag);
int get__spare_switch();
}
