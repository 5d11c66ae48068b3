// Single characters of the session's native text and wide characters, in both running modes (UTF-8,
// or the code page of the session language with EUC process codes for Japanese): conversions, EUC
// process codes and their byte forms, character readers and writers for files in the session's
// encoding, the checks when a file of another language is loaded or saved, the small Hebrew tests,
// and the scanner of message-format argument specifications.
#pragma once

#include <cstdint>
#include <cstdio>

struct pfa;

// Kinds of the message-format argument table.
enum : int32_t {
    MSG_ARG_NONE = 0,
    MSG_ARG_INT = 1,
    MSG_ARG_REAL = 2,
    MSG_ARG_WSTRING = 3,
    MSG_ARG_STRING = 4
};
struct msg_fmt_arg {
    int32_t kind;
    int64_t value;
};
struct msg_fmt_args {
    int32_t count;
    msg_fmt_arg args[10];
};

extern "C" {

// 1, 2 or 3 bytes written.
int euc_code_to_bytes(unsigned char* out, uint16_t code);
// Bytes used; 0 when `available` is below the character's byte count.
int euc_bytes_to_code(uint16_t* out, const unsigned char* bytes, int available);
uint16_t euc_code_set1(uint16_t value);
uint16_t euc_code_set3(uint16_t value);
// 1 below 0x80, 3 for 0x8F, else 2.
int native_char_length(unsigned char first);

// EUC mode: set anew with every session language, on for Japanese; a set value holds until the
// session language changes.
void euc_mode_set(int on);
int euc_mode_get();

// Byte count written (room for 4), or -1.
int ozm_wctomb(char* out, char16_t c);
// Bytes used, or -1; with a null `out` the byte count of the character. `available` -1: unknown.
int ozm_mbtowc(char16_t* out, const char* bytes, int available);
int ozm_mbtowc_any(char16_t* out, const char* bytes, int available);
// In a multibyte session a 16-bit legacy code becomes its wide character (in place); 1.
int wc16towc32(char16_t* c);
// In a multibyte session the process code of a wide character (without the EUC set bits); 1, or -1.
int unicode_to_process_code(uint16_t* out, char16_t c);
// The legacy wide code of a character in the session language.
uint16_t unicode_to_wchar(char16_t c);

// Reads one character through `next_byte` (the next byte, -1 at the end); 0xFFFF at the end or on
// an error.
char16_t fget_unicode_wc(int (*next_byte)(void* user), void* user);
char16_t fget_unicode_wc_file(FILE* stream);
char16_t fget_unicode_wc_pfa(pfa* file);
// Writes one character in the session's encoding through `put_byte`; the character.
char16_t put_unicode_wc(char16_t c, void (*put_byte)(int byte, void* user), void* user);
char16_t put_unicode_wc_file(char16_t c, FILE* stream);
char16_t put_unicode_wc_pfa(char16_t c, pfa* file);

// Warnings and locale switches for a file of another language; 1 when the locale was switched.
int lang_check_file_load(int file_language);
int lang_check_file_save(int file_language);
// 1 when the runtime locale and the session language became those of the code.
int lang_switch_locale(int language);
void lang_reset_locale();

int lang_code_is_hebrew(int language);
// Bytes 0xE0 to 0xFA; with `restricted` only in a Hebrew session.
int is_hebrew_letter_byte(unsigned char byte, int restricted);
int is_hebrew_letter(char16_t c);

// 0, or -30 for a malformed argument conversion.
int msg_fmt_scan_args(const char* format, msg_fmt_args* table);
int* msg_code_to_status(int code, int* status);
}
