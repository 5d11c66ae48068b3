/*
 * Binds every text conversion call to one encoding and one engine, then returns the engine's
 * status unchanged. Calls that take a code translate it with Select, session calls read the
 * session's charset, and the native calls to or from UTF-8 and UTF-16 first ask btk_native_is_utf8
 * whether the legacy engine is needed. Small helpers build a fresh context on the stack for each
 * call, so no conversion state passes from one call to the next. Converter handles do carry state:
 * open one first, then convert, query or reset it, and release it at the end. The language lookups
 * read a fixed table, by row directly and by code through an index sorted once.
 */
#include "coretools/unicode/entry_points.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/casemap.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/decode.h"
#include "coretools/unicode/encode.h"
#include "coretools/unicode/uconverter.h"
#include "coretools/unicode/utf8_crt.h"
#include "coretools/unicode/utf8_utf16.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

// The session encoding is read at every call, so a new session takes effect at once.
ENC_T SessionCode() {
    return btk_session_language.row.charset;
}

// Turns the negative pseudo codes into a code to hand to the engines. ENC_T_UNKNOWN falls back to
// the native encoding; ENC_T_RUNNING_MB gives UTF-8 in Unicode mode and the session's charset
// otherwise. Other values, including ones outside the table, pass through unchanged, so they are
// not validated here.
ENC_T Select(ENC_T code) {
    switch (code) {
    case ENC_T_UNKNOWN:
        return ENC_T_NATIVE;
    case ENC_T_RUNNING_MB:
        return btk_unicode_enabled() ? ENC_T_UTF8 : SessionCode();
    case ENC_T_SESSION_LEGACY:
        return SessionCode();
    default:
        return code;
    }
}

// The pair of euro bytes the decoding engines take as separate arguments. Both start at 0, so they
// hold defined values whatever btk_encoding_euro_bytes writes.
struct Euro {
    uint8_t first = 0;
    uint8_t second = 0;
};

Euro EuroOf(ENC_T code) {
    Euro e;
    btk_encoding_euro_bytes(code, &e.first, &e.second);
    return e;
}

// The euro bytes are looked up with the same code that goes into the context; the two must agree,
// or the engine would treat another encoding's byte as the euro sign. The code must already have
// gone through Select or be a real one.
int32_t ToWcs(ENC_T code, char16_t* out, int32_t capacity, int32_t* length, const char* in,
              int32_t in_length) {
    btkDecodeContext ctx{};
    ctx.code = code;
    const Euro e = EuroOf(code);
    return btk_legacy_to_wcs(out, capacity, length, in, in_length, &ctx, e.first, e.second);
}

// Same set-up as ToWcs, but no capacity is passed, as the engine delivers the text through result.
int32_t ToWcsDup(ENC_T code, char16_t** result, int32_t* length, const char* in, int32_t in_length) {
    btkDecodeContext ctx{};
    ctx.code = code;
    const Euro e = EuroOf(code);
    return btk_legacy_to_wcs_dup(result, length, in, in_length, &ctx, e.first, e.second);
}

int32_t ToMbs(ENC_T code, char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length) {
    btkDecodeContext ctx{};
    ctx.code = code;
    const Euro e = EuroOf(code);
    return btk_legacy_to_utf8(out, capacity, length, in, in_length, &ctx, e.first, e.second);
}

// Clears the caller's flag before the engine runs, so a 1 left from an earlier call cannot be
// taken for a loss in this one. The context keeps the pointer itself, so the flag must stay alive
// until the conversion returns. A null lossy is accepted here and stored as null.
btkEncodeContext EncodeContext(ENC_T code, int32_t substitution, int32_t* lossy) {
    if (lossy) {
        *lossy = 0;
    }
    btkEncodeContext ctx{};
    ctx.code = code;
    ctx.mode = substitution;
    ctx.data.lossy = lossy;
    return ctx;
}

int32_t FromWcs(ENC_T code, char* out, int32_t capacity, int32_t* length, const char16_t* in,
                int32_t in_length, int32_t substitution, int32_t* lossy) {
    btkEncodeContext ctx = EncodeContext(code, substitution, lossy);
    return btk_wcs_to_legacy_mb(out, capacity, length, in, in_length, &ctx, 0);
}

int32_t FromMbs(ENC_T code, char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                int32_t substitution, int32_t* lossy) {
    btkEncodeContext ctx = EncodeContext(code, substitution, lossy);
    return btk_utf8_to_legacy(out, capacity, length, in, in_length, &ctx, 0);
}

// EUC counterpart of EncodeContext, with the same reset of the flag. The substitution setting is
// narrowed to 16 bits, so only values from -32768 to 32767 arrive unchanged.
btkEucEncodeContext EucContext(int32_t substitution, int32_t* lossy) {
    if (lossy) {
        *lossy = 0;
    }
    btkEucEncodeContext ctx{};
    ctx.lossy = lossy;
    ctx.substitution = static_cast<int16_t>(substitution);
    return ctx;
}

// The rows sorted by language code, for the lookups by code.
const std::array<const btkLanguageRow*, kLanguageRows>& RowsByCode() {
    // Built once, on the first call; the language guarantees that concurrent first callers wait
    // for the same initialisation. The entries point into btk_language_table, and the order
    // reflects the codes at that moment, so changing a code in the table later would break the
    // binary search.
    static const auto rows = [] {
        std::array<const btkLanguageRow*, kLanguageRows> r{};
        for (int i = 0; i < kLanguageRows; ++i) {
            r[i] = &btk_language_table[i];
        }
        std::sort(r.begin(), r.end(),
                  [](const btkLanguageRow* a, const btkLanguageRow* b) { return a->code < b->code; });
        return r;
    }();
    return rows;
}

// Rows and codes of the two generic languages, which have no entry in the table. Row -2 pairs with
// code 11 and row -3 with code 6; btk_language_row_code and btk_language_code_row both use these
// pairs and must stay inverse to each other.
constexpr int32_t kGenericSingleByteRow = -2;
constexpr int32_t kGenericMultibyteRow = -3;
constexpr int32_t kGenericMultibyteCode = 6;
constexpr int32_t kGenericSingleByteCode = 11;

} // namespace

// Looks only at the is_unicode flag of record 0, the slot of ENC_T_NATIVE. The callers take a set
// flag to mean UTF-8, so setting it for the native record switches them all to the direct UTF-8
// routines.
bool btk_native_is_utf8() {
    return btk_encoding_table[0].is_unicode != 0;
}

int32_t btk_session_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                           int32_t in_length) {
    return ToWcs(SessionCode(), out, capacity, length, in, in_length);
}

int32_t btk_session_to_wcs_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length) {
    return ToWcsDup(SessionCode(), result, length, in, in_length);
}

int32_t btk_mbs_from_legacy(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length) {
    return ToMbs(SessionCode(), out, capacity, length, in, in_length);
}

int32_t btk_enc_to_wcs(ENC_T code, char16_t* out, int32_t capacity, int32_t* length, const char* in,
                       int32_t in_length) {
    return ToWcs(Select(code), out, capacity, length, in, in_length);
}

int32_t btk_enc_to_wcs_dup(ENC_T code, char16_t** result, int32_t* length, const char* in,
                           int32_t in_length) {
    return ToWcsDup(Select(code), result, length, in, in_length);
}

int32_t btk_enc_to_mbs(ENC_T code, char* out, int32_t capacity, int32_t* length, const char* in,
                       int32_t in_length) {
    return ToMbs(Select(code), out, capacity, length, in, in_length);
}

int32_t btk_native_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                          int32_t in_length) {
    // With a UTF-8 native encoding the text needs no table or converter, so the direct UTF-8 to
    // UTF-16 routine replaces the decoding engine.
    if (btk_native_is_utf8()) {
        return btkStrMultibyteToWideLow(out, capacity, length, in, in_length);
    }
    return ToWcs(ENC_T_NATIVE, out, capacity, length, in, in_length);
}

int32_t btk_native_to_mbs(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length) {
    // Source and target are both UTF-8 here, so a copy with the same capacity and length arguments
    // is enough.
    if (btk_native_is_utf8()) {
        return btk_native_copy(out, capacity, length, in, in_length);
    }
    return ToMbs(ENC_T_NATIVE, out, capacity, length, in, in_length);
}

int32_t btk_native_to_mbs_dup(char** result, int32_t* length, const char* in, int32_t in_length) {
    if (btk_native_is_utf8()) {
        return btk_native_dup(result, length, in, in_length);
    }
    // The code is not set: value initialisation leaves it 0, which is ENC_T_NATIVE. Renumbering
    // that constant would make this context disagree with the euro bytes fetched on the next line.
    btkDecodeContext ctx{};
    const Euro e = EuroOf(ENC_T_NATIVE);
    return btk_legacy_to_utf8_dup(result, length, in, in_length, &ctx, e.first, e.second);
}

int32_t btk_wcs_to_session(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                           int32_t in_length, int32_t substitution, int32_t* lossy) {
    return FromWcs(SessionCode(), out, capacity, length, in, in_length, substitution, lossy);
}

int32_t btk_wcs_to_enc(ENC_T code, char* out, int32_t capacity, int32_t* length, const char16_t* in,
                       int32_t in_length, int32_t substitution, int32_t* lossy) {
    return FromWcs(Select(code), out, capacity, length, in, in_length, substitution, lossy);
}

int32_t btk_wcs_to_native(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                          int32_t substitution, int32_t* lossy) {
    if (btk_native_is_utf8()) {
        // This branch bypasses EncodeContext, so the flag has to be cleared here too; otherwise
        // the caller would read an old value. The substitution setting plays no part on this path,
        // and lossy stays 0.
        if (lossy) {
            *lossy = 0;
        }
        return btkStrWideToMultibyte(out, capacity, length, in, in_length);
    }
    return FromWcs(ENC_T_NATIVE, out, capacity, length, in, in_length, substitution, lossy);
}

int32_t btk_mbs_to_legacy(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          int32_t substitution, int32_t* lossy) {
    return FromMbs(SessionCode(), out, capacity, length, in, in_length, substitution, lossy);
}

int32_t btk_mbs_to_enc(ENC_T code, char* out, int32_t capacity, int32_t* length, const char* in,
                       int32_t in_length, int32_t substitution, int32_t* lossy) {
    return FromMbs(Select(code), out, capacity, length, in, in_length, substitution, lossy);
}

int32_t btk_mbs_to_native(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          int32_t substitution, int32_t* lossy) {
    if (btk_native_is_utf8()) {
        // Cleared by hand for the same reason as in btk_wcs_to_native, since a UTF-8 to UTF-8 copy
        // never builds an encode context.
        if (lossy) {
            *lossy = 0;
        }
        return btk_native_copy(out, capacity, length, in, in_length);
    }
    return FromMbs(ENC_T_NATIVE, out, capacity, length, in, in_length, substitution, lossy);
}

int32_t btk_wcs_to_legacy(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                          int32_t in_length, int32_t substitution, int32_t* lossy) {
    btkEucEncodeContext ctx = EucContext(substitution, lossy);
    return btk_wcs_to_euc(out, capacity, length, in, in_length, &ctx, 0);
}

int32_t btk_wcs_from_legacy(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                            int32_t in_length) {
    btkEucDecodeContext ctx{};
    return btk_euc_to_wcs(out, capacity, length, in, in_length, &ctx);
}

// Not a recursion: the call below passes a context as fifth argument and so selects the engine's
// overload of the same name. Dropping that argument would make this function call itself.
int32_t btk_euc_to_wcs_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length) {
    btkEucDecodeContext ctx{};
    return btk_euc_to_wcs_dup(result, length, in, in_length, &ctx);
}

int32_t btk_euc_to_mbs(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length) {
    btkEucDecodeContext ctx{};
    return btk_euc_to_utf8(out, capacity, length, in, in_length, &ctx);
}

int32_t btk_mbs_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                       int32_t substitution, int32_t* lossy) {
    btkEucEncodeContext ctx = EucContext(substitution, lossy);
    return btk_utf8_to_euc(out, capacity, length, in, in_length, &ctx, 0);
}

int32_t btk_mbs_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                           int32_t substitution, int32_t* lossy) {
    btkEucEncodeContext ctx = EucContext(substitution, lossy);
    return btk_utf8_to_euc_dup(result, length, in, in_length, &ctx);
}

int32_t btk_native_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                          int32_t in_length) {
    btkTableContext ctx;
    return btk_legacy_to_euc(out, capacity, length, in, in_length, &ctx, 0);
}

int32_t btk_native_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length) {
    btkTableContext ctx;
    return btk_legacy_to_euc_dup(result, length, in, in_length, &ctx);
}

// Only the terminator bit of flags reaches the engine. For example, flags 3 (count on overflow
// plus no terminator) becomes 3 & 2 = 2, so the counting request has no effect through this entry.
int32_t btk_native_to_euc_flags(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                                int32_t in_length, uint32_t flags) {
    btkTableContext ctx;
    return btk_legacy_to_euc(out, capacity, length, in, in_length, &ctx, flags & BTK_CONV_NO_TERMINATOR);
}

int32_t btk_euc_to_native(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                          int32_t in_length) {
    btkTableContext ctx;
    return btk_euc_to_legacy(out, capacity, length, in, in_length, &ctx, 0);
}

int32_t btk_euc_to_native_dup(char** result, int32_t* length, const char16_t* in, int32_t in_length) {
    btkTableContext ctx;
    return btk_euc_to_legacy_dup(result, length, in, in_length, &ctx);
}

// Masks flags as btk_native_to_euc_flags does: BTK_CONV_NO_TERMINATOR is the one bit passed on,
// and the others are ignored without an error.
int32_t btk_euc_to_native_flags(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                                int32_t in_length, uint32_t flags) {
    btkTableContext ctx;
    return btk_euc_to_legacy(out, capacity, length, in, in_length, &ctx, flags & BTK_CONV_NO_TERMINATOR);
}

long btk_legacy_mbstowcs_entry(char16_t* out, const char* in, size_t capacity) {
    // The engine counts in int32_t. Clamping before the cast keeps a large size_t from turning
    // negative: a capacity of SIZE_MAX, used by callers that mean "no limit", becomes 2147483647.
    return btk_legacy_mbstowcs(out, in, static_cast<int32_t>(std::min<size_t>(capacity, INT32_MAX)));
}

long btk_legacy_wcstombs_entry(char* out, const char16_t* in, size_t capacity) {
    const auto n = static_cast<int32_t>(std::min<size_t>(capacity, INT32_MAX));
    return btk_native_is_utf8() ? btk_utf8_wcstombs(out, in, n) : btk_legacy_wcstombs(out, in, n);
}

// The context is zeroed and then initialised before either mapping uses it; keep that order.
int32_t btk_wcs_tolower(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                        int32_t in_length, int32_t simple) {
    btkCaseContext ctx{};
    btk_case_context_init(&ctx);
    return simple ? btk_case_wcs_lower_simple(out, capacity, length, in, in_length, &ctx, 0)
                  : btk_case_wcs_lower(out, capacity, length, in, in_length, &ctx, 0);
}

// Full uppercase mapping can lengthen the text, as U+00DF becomes the two units "SS", so a buffer
// as large as the input may be too small; the simple mapping works code point by code point.
int32_t btk_wcs_toupper(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                        int32_t in_length, int32_t simple) {
    btkCaseContext ctx{};
    btk_case_context_init(&ctx);
    return simple ? btk_case_wcs_upper_simple(out, capacity, length, in, in_length, &ctx, 0)
                  : btk_case_wcs_upper(out, capacity, length, in, in_length, &ctx, 0);
}

int32_t btk_wcs_casecmp(const char16_t* a, const char16_t* b, int32_t simple, int32_t mapping) {
    // A count of -1 means no limit: btk_wcs_ncasecmp then leaves both end pointers null.
    return btk_wcs_ncasecmp(a, b, -1, simple, mapping);
}

int32_t btk_wcs_ncasecmp(const char16_t* a, const char16_t* b, int32_t count, int32_t simple,
                         int32_t mapping) {
    const char16_t* a_end = nullptr;
    const char16_t* b_end = nullptr;
    // Each end is set at the terminator or after count units, whichever comes first, and nothing
    // beyond that is read. With count 3, "ab" ends after 2 units and "abcd" after 3. A count of 0
    // gives two empty ranges. The limit counts UTF-16 units, not code points.
    if (count >= 0) {
        int32_t na = 0;
        int32_t nb = 0;
        while (na < count && a[na]) {
            ++na;
        }
        while (nb < count && b[nb]) {
            ++nb;
        }
        a_end = a + na;
        b_end = b + nb;
    }
    // Full folding is decided first, so mapping has no influence unless simple is set.
    if (!simple) {
        return btk_wcs_casecmp_fold(a, a_end, b, b_end, BTK_CMP_FOLD_OPTIONS);
    }
    if (mapping == 1) {
        return btk_wcs_casecmp_upper(a, a_end, b, b_end, BTK_CMP_CODE_POINT_ORDER);
    }
    if (mapping == -1) {
        return btk_wcs_casecmp_lower(a, a_end, b, b_end, BTK_CMP_CODE_POINT_ORDER);
    }
    return btk_wcs_casecmp_simple_fold(a, a_end, b, b_end, BTK_CMP_FOLD_OPTIONS);
}

// Leaves *result either as an open converter or, once the argument check has passed, as null. A
// caller may therefore hand the variable to btk_release_converter after any outcome.
int32_t btk_open_converter(btkUConverter** result, ENC_T code, int32_t substitution) {
    if (result == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    *result = new (std::nothrow) btkUConverter(code, substitution);
    if (*result == nullptr) {
        return BTK_E_NO_MEMORY;
    }
    // A constructor cannot return a status, so a failed open shows only in IsOpen. The object
    // exists all the same and must be deleted before the error is returned.
    if (!(*result)->IsOpen()) {
        delete *result;
        *result = nullptr;
        return BTK_E_CHARCONV_INIT_ERROR;
    }
    return BTK_E_OK;
}

// Releasing nothing counts as success. The caller's variable is set to null after the delete, so a
// second release through the same variable does nothing; other copies of the pointer are left
// dangling.
int32_t btk_release_converter(btkUConverter** handle) {
    if (handle == nullptr || *handle == nullptr) {
        return BTK_E_OK;
    }
    delete *handle;
    *handle = nullptr;
    return BTK_E_OK;
}

// A null handle gives 0 here and in btk_converter_to_unicode_pending, whereas the two converting
// calls report BTK_E_INVALID_ARG for it.
int32_t btk_converter_from_unicode_pending(const btkUConverter* handle) {
    return handle ? handle->FromUnicodePending() : 0;
}

int32_t btk_converter_to_unicode_pending(const btkUConverter* handle) {
    return handle ? handle->ToUnicodePending() : 0;
}

int32_t btk_converter_to_unicode(btkUConverter* handle, char16_t** target, const char16_t* target_end,
                                 const char** source, const char* source_end, int32_t flush) {
    if (handle == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    return handle->ToUnicode(target, target_end, source, source_end, flush != 0);
}

int32_t btk_converter_from_unicode(btkUConverter* handle, char** target, const char* target_end,
                                   const char16_t** source, const char16_t* source_end, int32_t flush) {
    if (handle == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    return handle->FromUnicode(target, target_end, source, source_end, flush != 0);
}

void btk_converter_reset(btkUConverter* handle) {
    if (handle) {
        handle->Reset();
    }
}

// Note the order: the target converter comes first, the source converter after the output range.
// Neither handle is tested here; both go straight to the static ConvertPivot, with the int
// switches reduced to bool.
int32_t btk_converter_pivot(btkUConverter* to, char** target, const char* target_end, btkUConverter* from,
                            const char** source, int32_t source_length, int32_t reset, int32_t flush,
                            int32_t terminate) {
    return btkUConverter::ConvertPivot(to, target, target_end, from, source, source_length, reset != 0,
                                       flush != 0, terminate != 0);
}

int32_t btk_session_language_row() {
    return btk_session_language.row.row;
}

// Rows are numbered from 1, so row 1 reads index 0. The generic rows -3 and -2 give 6 and 11, and
// any other row, 0 included, gives -1.
int32_t btk_language_row_code(int32_t row) {
    if (row >= 1 && row <= kLanguageRows) {
        return btk_language_table[row - 1].code;
    }
    if (row == kGenericMultibyteRow) {
        return kGenericMultibyteCode;
    }
    return row == kGenericSingleByteRow ? kGenericSingleByteCode : -1;
}

int32_t btk_language_code_row(int32_t code) {
    const auto& rows = RowsByCode();
    const auto it = std::lower_bound(rows.begin(), rows.end(), code,
                                     [](const btkLanguageRow* r, int32_t c) { return r->code < c; });
    // lower_bound stops at the first code not below the wanted one, which may be the end or a
    // larger code, so both must be ruled out, the end first. The row number is read from the entry
    // because its position in the sorted index says nothing about its row.
    if (it != rows.end() && (*it)->code == code) {
        return (*it)->row;
    }
    // Reached only when the table has no such code, so a table entry with code 6 or 11 would win
    // over the generic row.
    if (code == kGenericMultibyteCode) {
        return kGenericMultibyteRow;
    }
    return code == kGenericSingleByteCode ? kGenericSingleByteRow : -1;
}

// A row outside the table, including -2 and -3, gives 0. That is also the value of ENC_T_NATIVE,
// so the result alone does not tell a caller that the row was invalid.
ENC_T btk_language_row_encoding(int32_t row) {
    return row >= 1 && row <= kLanguageRows ? btk_language_table[row - 1].charset : 0;
}

ENC_T btk_language_row_legacy(int32_t row) {
    return row >= 1 && row <= kLanguageRows ? btk_language_table[row - 1].legacy : 0;
}
