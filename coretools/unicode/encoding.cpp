/*
 * Maps encoding codes to records and keeps at most one idle ICU converter per record for reuse. A
 * caller takes a converter, owns it while converting and returns it under the same code; the slot
 * swaps are guarded by one process-wide mutex that can be deleted and started again. The remaining
 * functions resolve symbolic codes and translate ICU and engine statuses into the layer's own
 * codes.
 */
#include "coretools/unicode/encoding.h"

#include "basictk/rtlcore/srcwrappers/status.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "basictk/baselib/sync.h"
#include "basictk/rtlcore/srcmtbase/locks.h"

#include <atomic>
#include <cstdlib>

namespace {

// The four helpers fill in the constant part of a record. The two pointers after name and alias
// start out null, so no entry begins with a cached converter.
constexpr btkEncodingRecord Unicode(const char* name, uint8_t multibyte) {
    return {name, nullptr, nullptr, nullptr, 1, multibyte, 0, 0, 0};
}
constexpr btkEncodingRecord SingleByte(const char* name) {
    return {name, nullptr, nullptr, nullptr, 0, 0, 0, 0x80, 0};
}
constexpr btkEncodingRecord Multibyte(const char* name, uint8_t euro, const char* alias = nullptr) {
    return {name, alias, nullptr, nullptr, 0, 1, 0, euro, 0};
}
constexpr btkEncodingRecord Stateful(const char* name) {
    return {name, nullptr, nullptr, nullptr, 0, 1, 1, 0, 0};
}

// The pool mutex: 0 not made yet, 1 live, 2 deleted by the layer's end. A module that is unloaded
// ends its layer, so the mutex must not outlive it.
btk_once_flag g_pool_once;
btk_rtl_handle g_pool_handle;
// Kept apart from the once flag because the flag can fire only once: it cannot tell a live mutex
// from a deleted one, nor make a second.
std::atomic<int> g_pool_state{0};

void* CreatePoolMutex(void* handle) {
    // Without the mutex every later lock would act on an empty handle; the layer cannot run then.
    if (rtl_mutex_init(static_cast<btk_rtl_handle*>(handle), 0) != 0)
        std::abort();
    // Published only after the mutex is initialized.
    g_pool_state.store(1, std::memory_order_release);
    return nullptr;
}

// Held only while the pool slots (and the break-iterator cache) are swapped.
using PoolLock = btkUnicodePoolLock;

// Only the presence of the variable counts, not its value.
bool ReadUnicodeMode() {
    return std::getenv("BTK_UNICODE_DISABLED") == nullptr;
}

} // namespace

// Creates the mutex on first use. After deletion it returns null, which btkUnicodePoolLock takes
// as "do not lock".
btk_rtl_handle* btk_unicode_pool_mutex() {
    if (g_pool_state.load(std::memory_order_acquire) == 2) {
        return nullptr;
    }
    btk_call_once(&g_pool_once, &g_pool_handle, CreatePoolMutex, nullptr);
    return &g_pool_handle;
}

// Both run on the process's first thread while no other thread converts.
void btk_unicode_pool_mutex_start() {
    // After a deletion the once flag is already spent, so the mutex is created directly; on a
    // first start the usual path does it.
    if (g_pool_state.load(std::memory_order_acquire) == 2) {
        CreatePoolMutex(&g_pool_handle);
    } else {
        btk_unicode_pool_mutex();
    }
}

void btk_unicode_pool_mutex_delete() {
    if (g_pool_state.load(std::memory_order_acquire) == 1) {
        // The state changes before the mutex is destroyed, so that later locks get null rather
        // than a dead handle. States 0 and 2 are left alone, which makes a repeated call harmless.
        g_pool_state.store(2, std::memory_order_release);
        rtl_mutex_destroy(&g_pool_handle);
    }
}

btkUnicodePoolLock::btkUnicodePoolLock() : mutex_(btk_unicode_pool_mutex()) {
    if (mutex_ != nullptr) {
        rtl_mutex_lock(mutex_);
    }
}

btkUnicodePoolLock::~btkUnicodePoolLock() {
    if (mutex_ != nullptr) {
        rtl_mutex_unlock(mutex_);
    }
}

// Indexed by encoding code, so the position of an entry is its meaning: the empty slots must stay,
// and nothing may be inserted between entries. A slot without a name has no converter and
// btk_converter_open refuses it. The table is writable because the records also hold the cached
// converters.
btkEncodingRecord btk_encoding_table[kEncodingCount] = {
    /* 0 */ {nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0},
    /* 1 */ Unicode("UTF8", 1),
    /* 2 */ Unicode("UTF-16LE", 0),
    /* 3 */ Unicode("UTF-16BE", 0),
    /* 4 */ Unicode("UTF-32LE", 0),
    /* 5 */ Unicode("UTF-32BE", 0),
    {},
    {},
    {},
    {},
    {},
    /* 11 */ SingleByte("ISO-8859-1"),
    SingleByte("ISO-8859-2"),
    SingleByte("ISO-8859-3"),
    SingleByte("ISO-8859-4"),
    SingleByte("ISO-8859-5"),
    SingleByte("ISO-8859-6"),
    SingleByte("ISO-8859-7"),
    SingleByte("ISO-8859-8"),
    /* 19 */ SingleByte("ISO-8859-9"),
    {},
    {},
    {},
    {},
    {},
    /* 25 */ SingleByte("ISO-8859-15"),
    {},
    {},
    {},
    {},
    /* 30 */ SingleByte("CP874"),
    {},
    {},
    {},
    {},
    /* 35 */ SingleByte("CP1250"),
    SingleByte("CP1251"),
    SingleByte("CP1252"),
    SingleByte("CP1253"),
    /* 39 */ SingleByte("CP1254"),
    {},
    {},
    {},
    {},
    {},
    /* 45 */ Multibyte("GB2312", 0x80),
    /* 46 */ Multibyte("BIG5", 0x80),
    /* 47 */ Multibyte("SJIS", 0),
    /* 48 */ Multibyte("EUC-KR", 0x80),
    /* 49 */ Multibyte("EUC-JP", 0x80),
    /* 50 */ Multibyte("IBM-954_P101-2007", 0x80, "EUC-JP"),
    /* 51 */ Multibyte("GBK", 0),
    {},
    {},
    {},
    /* 55 */ SingleByte("KOI-8R"),
    {},
    {},
    {},
    {},
    /* 60 */ Stateful("ISO-2022-JP"),
    /* 61 */ Stateful("ISO-2022-JP-1"),
    /* 62 */ Stateful("ISO-2022-JP-2"),
};

void (*btk_encoding_spare_deleter)(void*) = nullptr;
// Until it is changed, the session's legacy encoding is slot 11, ISO-8859-1.
ENC_T btk_session_legacy_code = 11;
// Read when a converter is opened, so a change does not reach converters already cached.
bool btk_always_fallback = false;

bool btk_unicode_mode() {
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool enabled = ReadUnicodeMode();
    return enabled;
}

// Replaces symbolic codes in a single step; the code it yields is not resolved again. Range
// checking is left to btk_encoding_record.
ENC_T btk_encoding_resolve(ENC_T code) {
    switch (code) {
    case ENC_T_SESSION_LEGACY:
        return btk_session_legacy_code;
    case ENC_T_RUNNING_MB:
        return btk_unicode_mode() ? ENC_T_UTF8 : btk_session_legacy_code;
    case ENC_T_UNKNOWN:
        return ENC_T_NATIVE;
    default:
        return code;
    }
}

// Returns null for a code outside the table, but an unused slot gives a record whose name is null,
// so callers may have to check both.
btkEncodingRecord* btk_encoding_record(ENC_T code) {
    code = btk_encoding_resolve(code);
    if (code < 0 || code >= kEncodingCount)
        return nullptr;
    return &btk_encoding_table[code];
}

// The second byte, 0xA4, is given only for named single-byte encodings. As the table is set up
// here, code 11 yields 0x80 and 0xA4, code 45 yields 0x80 and 0, and code 47 or an unknown code
// yields 0 twice.
void btk_encoding_euro_bytes(ENC_T code, uint8_t* first, uint8_t* second) {
    const btkEncodingRecord* r = btk_encoding_record(code);
    *first = r ? r->euro_byte : 0;
    *second = (r && r->name && !r->is_multibyte && !r->is_unicode) ? 0xA4 : 0;
}

// The caller owns the converter returned. Warnings from ICU are negative and do not count as
// failures; success is reported as plain U_ZERO_ERROR.
UConverter* btk_converter_open(const btkEncodingRecord* record, int32_t* icu_status) {
    UErrorCode status = U_ZERO_ERROR;
    if (record == nullptr || record->name == nullptr) {
        *icu_status = U_FILE_ACCESS_ERROR;
        return nullptr;
    }
    UConverter* cnv = ucnv_open(record->name, &status);
    if (U_FAILURE(status)) {
        if (cnv)
            ucnv_close(cnv);
        *icu_status = status;
        return nullptr;
    }
    // The stop callbacks make ICU report a character it cannot convert instead of replacing it.
    // Stateful encodings keep ICU's default callbacks, which substitute.
    if (!record->is_stateful) {
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status)) {
            ucnv_close(cnv);
            *icu_status = status;
            return nullptr;
        }
    }
    if (record->use_fallback || btk_always_fallback)
        ucnv_setFallback(cnv, true);
    *icu_status = U_ZERO_ERROR;
    return cnv;
}

bool btk_converter_take(UConverter** converter, ENC_T code, int32_t* icu_status) {
    *converter = nullptr;
    btkEncodingRecord* record = btk_encoding_record(code);
    if (record == nullptr) {
        *icu_status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    {
        // Emptying the slot under the lock gives the converter a single owner. If two threads want
        // the same encoding, the first gets the cached converter and the second finds null and
        // opens its own, outside the lock.
        PoolLock lock;
        *converter = record->cached;
        record->cached = nullptr;
    }
    if (*converter == nullptr)
        *converter = btk_converter_open(record, icu_status);
    else
        *icu_status = U_ZERO_ERROR;
    return *converter != nullptr;
}

// Takes back ownership. The code must resolve to the same record as when the converter was taken,
// or it would be cached under another encoding. Nothing is reset here, so callbacks changed during
// use stay with a cached converter.
void btk_converter_return(UConverter* converter, ENC_T code) {
    if (converter == nullptr)
        return;
    btkEncodingRecord* record = btk_encoding_record(code);
    if (record != nullptr) {
        PoolLock lock;
        if (record->cached == nullptr) {
            record->cached = converter;
            return;
        }
    }
    // Reached when the slot is already occupied or the code has no record; the lock has been
    // released by then.
    ucnv_close(converter);
}

// Empties each slot under the lock and frees the contents outside it. Converters in use at that
// moment are not in the table and remain with their owners.
void btk_converter_pool_release() {
    for (btkEncodingRecord& record : btk_encoding_table) {
        UConverter* cnv;
        void* spare;
        {
            PoolLock lock;
            cnv = record.cached;
            spare = record.spare;
            record.cached = nullptr;
            record.spare = nullptr;
        }
        if (cnv)
            ucnv_close(cnv);
        if (spare && btk_encoding_spare_deleter)
            btk_encoding_spare_deleter(spare);
    }
}

int32_t btk_icu_status_to_status(int32_t icu_status) {
    // ICU warnings are negative, so they count as success along with zero.
    if (icu_status <= 0)
        return BTK_E_OK;
    switch (icu_status) {
    case U_ILLEGAL_ARGUMENT_ERROR:
        return BTK_E_INVALID_ARG;
    case U_MISSING_RESOURCE_ERROR:
    case U_FILE_ACCESS_ERROR:
    case U_INVALID_TABLE_FILE:
        return BTK_E_NOT_FOUND;
    case U_INVALID_FORMAT_ERROR:
    case U_INVALID_TABLE_FORMAT:
        return BTK_E_INVALID_FORMAT;
    case U_MESSAGE_PARSE_ERROR:
    case U_PARSE_ERROR:
        return BTK_E_PARSE_ERROR;
    case U_MEMORY_ALLOCATION_ERROR:
        return BTK_E_NO_MEMORY;
    case U_INDEX_OUTOFBOUNDS_ERROR:
        return BTK_E_OUT_OF_RANGE;
    case U_INVALID_CHAR_FOUND:
    case U_TRUNCATED_CHAR_FOUND:
    case U_ILLEGAL_CHAR_FOUND:
    case U_ILLEGAL_ESCAPE_SEQUENCE:
    case U_UNSUPPORTED_ESCAPE_SEQUENCE:
        return BTK_E_INVALID_CHAR_SEQUENCE;
    case U_BUFFER_OVERFLOW_ERROR:
    case U_NO_SPACE_AVAILABLE:
        return BTK_E_BUFFER_OVERFLOW;
    case U_UNSUPPORTED_ERROR:
        return BTK_E_UNSUPPORTED;
    case U_NO_WRITE_PERMISSION:
        return BTK_E_ACCESS_DENIED;
    default:
        return BTK_E_ERROR;
    }
}

// Only -7 and -12 have a meaning of their own here; every other negative value becomes an invalid
// character sequence, and zero or above is success.
int32_t btk_engine_status_to_status(int32_t engine_status) {
    if (engine_status >= 0)
        return BTK_E_OK;
    if (engine_status == -7)
        return BTK_E_BUFFER_OVERFLOW;
    if (engine_status == -12)
        return BTK_E_NO_MEMORY;
    return BTK_E_INVALID_CHAR_SEQUENCE;
}
