// The table of encodings, their resolution from encoding codes, the pool of opened ICU converters and
// the mapping of ICU and engine results to runtime status codes.
#pragma once

#include <cstdint>

struct UConverter;
struct btk_rtl_handle;

typedef int32_t ENC_T;

inline constexpr ENC_T ENC_T_NATIVE = 0;
inline constexpr ENC_T ENC_T_UTF8 = 1;
inline constexpr ENC_T ENC_T_UTF16LE = 2;
inline constexpr ENC_T ENC_T_UTF16BE = 3;
inline constexpr ENC_T ENC_T_UTF32LE = 4;
inline constexpr ENC_T ENC_T_UTF32BE = 5;
inline constexpr ENC_T ENC_T_SESSION_LEGACY = -1;
inline constexpr ENC_T ENC_T_RUNNING_MB = -2;
inline constexpr ENC_T ENC_T_UNKNOWN = -4;
inline constexpr int kEncodingCount = 63;

// Flag bits of the conversion routines that take a flags word.
inline constexpr uint32_t BTK_CONV_COUNT_ON_OVERFLOW = 1;
inline constexpr uint32_t BTK_CONV_NO_TERMINATOR = 2;
inline constexpr uint32_t BTK_CONV_RAW_ESCAPES = 0x40000000;

struct btkEncodingRecord {
    const char* name;  // ICU converter name; null for a code without encoding
    const char* alias; // second name of the same encoding
    UConverter* cached;
    void* spare; // deleted at shut-down through btk_encoding_spare_deleter
    uint8_t is_unicode;
    uint8_t is_multibyte;
    uint8_t is_stateful;
    uint8_t euro_byte;
    uint8_t use_fallback;
};

extern btkEncodingRecord btk_encoding_table[kEncodingCount];
extern void (*btk_encoding_spare_deleter)(void*);

// The session's legacy encoding code and the always-fallback switch, set by the charset set-up.
extern ENC_T btk_session_legacy_code;
extern bool btk_always_fallback;

// Non-zero in the Unicode running mode (BTK_UNICODE_DISABLED not set).
bool btk_unicode_mode();

ENC_T btk_encoding_resolve(ENC_T code);
// The record of a code after resolution, or null for a code outside the table.
btkEncodingRecord* btk_encoding_record(ENC_T code);
// The two euro bytes of an encoding: euro_byte, and 0xA4 for a single-byte encoding.
void btk_encoding_euro_bytes(ENC_T code, uint8_t* first, uint8_t* second);

// The runtime mutex of the converter pool and the break-iterator cache, created on first use and by
// the layer's start; null once the layer's end deleted it, until the next start makes it again.
btk_rtl_handle* btk_unicode_pool_mutex();
// The layer's start (re)makes the mutex, its end deletes it.
void btk_unicode_pool_mutex_start();
void btk_unicode_pool_mutex_delete();

// Holds the pool mutex for a scope; nothing to hold after the layer's end.
class btkUnicodePoolLock {
public:
    btkUnicodePoolLock();
    ~btkUnicodePoolLock();
    btkUnicodePoolLock(const btkUnicodePoolLock&) = delete;
    btkUnicodePoolLock& operator=(const btkUnicodePoolLock&) = delete;

private:
    btk_rtl_handle* mutex_;
};

UConverter* btk_converter_open(const btkEncodingRecord* record, int32_t* icu_status);
bool btk_converter_take(UConverter** converter, ENC_T code, int32_t* icu_status);
void btk_converter_return(UConverter* converter, ENC_T code);
// Closes every pooled converter and spare object (shut-down of the layer).
void btk_converter_pool_release();

int32_t btk_icu_status_to_status(int32_t icu_status);
int32_t btk_engine_status_to_status(int32_t engine_status);
