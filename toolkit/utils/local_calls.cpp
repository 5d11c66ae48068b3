/*
 * Gives toolkit callers a C-linkage layer of text and value helpers that check their arguments,
 * hand the harder work to the basic layers and turn the outcome into a toolkit status. The charset
 * conversions share one route: a wrapper names a converter, a template checks the lengths and
 * calls it, and one table maps its status. The variadic print and scan calls go through their list
 * forms in the same way. Parameter records and tagged values are stored with a type word that
 * tells later readers how to take the bytes. Nothing is kept between calls, so the order of calls
 * matters only where a record must be filled before it is read.
 */
#include "toolkit/utils/local_calls.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/unicode/casemap.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/utf8_utf16.h"
#include "toolkit/api/ozm_calls.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The bound is tested before the unit is read, so text[max] is never touched. A result equal to
// max means that no terminator was found in the first max units; callers use this both to cut text
// and to refuse it.
std::size_t wide_length(const char16_t* text, std::size_t max) {
    std::size_t n = 0;
    while (n < max && text[n]) {
        ++n;
    }
    return n;
}

// There is no bound here, so the text must be terminated. Use wide_length for a fixed field that
// may be full.
std::size_t whole_length(const char16_t* text) {
    std::size_t n = 0;
    while (text[n]) {
        ++n;
    }
    return n;
}

// The case-mapped copy of the source through the Unicode layer (a mapping may lengthen the text).
int case_copy(char16_t* destination, const char16_t* source, bool upper) {
    if (!destination || !source) {
        return OZM_TK_BAD_INPUTS;
    }
    // The context has to be initialised before either mapping call receives it.
    btkCaseContext context;
    btk_case_context_init(&context);
    char16_t* mapped = nullptr;
    int32_t length = 0;
    const int32_t in_length = static_cast<int32_t>(whole_length(source));
    const int32_t status = upper ? btk_case_wcs_upper_dup(&mapped, &length, source, in_length, &context)
                                 : btk_case_wcs_lower_dup(&mapped, &length, source, in_length, &context);
    if (status != 0 || !mapped) {
        freemem(mapped);
        return OZM_TK_GENERAL_ERROR;
    }
    // The mapped text lives in its own block, so destination may be the same buffer as source. No
    // capacity is passed in: the caller must provide room for the mapped length plus the
    // terminator, which can be more than the source took.
    std::memcpy(destination, mapped, static_cast<std::size_t>(length) * sizeof(char16_t));
    destination[length] = 0;
    freemem(mapped);
    return OZM_TK_NO_ERROR;
}

// The Unicode layer's conversion status as a toolkit status.
int conversion_status(int32_t status) {
    // Wrong arguments and malformed text both come back as bad inputs, so a caller can't tell them
    // apart. A destination that is too small has its own status, and a converter status not listed
    // here becomes the general error.
    switch (status) {
    case BTK_E_OK:
        return OZM_TK_NO_ERROR;
    case BTK_E_INVALID_ARG:
    case BTK_E_OUT_OF_RANGE:
    case BTK_E_INVALID_CHAR_SEQUENCE:
        return OZM_TK_BAD_INPUTS;
    case BTK_E_BUFFER_OVERFLOW:
        return OZM_TK_LINE_TOO_LONG;
    default:
        return OZM_TK_GENERAL_ERROR;
    }
}

// A null source is the converter's to judge; a given one needs a length.
bool conversion_refused(const void* source, int source_length, const void* destination,
                        int destination_length) {
    // A source length of -1 or 0 is refused for a non-null source, so these calls neither measure
    // a terminated string nor convert an empty one. A destination length of 0 passes and reaches
    // the converter as a capacity of 0; -1 passes too, but -2 does not.
    return destination == nullptr || destination_length < -1 || (source != nullptr && source_length <= 0);
}

// -1 is an unbounded destination.
int32_t capacity_of(int destination_length) {
    // Relies on conversion_refused having run first: any other negative length would go through
    // unchanged as a capacity.
    return destination_length == -1 ? INT32_MAX : destination_length;
}

// The two shapes a converter must have to go through the templates below. The first takes a
// substitution value and reports whether it was used; the second has neither. A converter with a
// different parameter list needs an adapter such as wide_to_bytes.
template <typename In, typename Out>
using ToConverter = int32_t (*)(Out*, int32_t, int32_t*, const In*, int32_t, int32_t, int32_t*);
template <typename In, typename Out>
using FromConverter = int32_t (*)(Out*, int32_t, int32_t*, const In*, int32_t);

template <typename In, typename Out>
int convert_to(ToConverter<In, Out> convert, const In* source, int source_length, Out* destination,
               int destination_length, int substitution, int* substituted) {
    // A refused call returns before substituted is written, so the caller's flag keeps its old
    // value in that case.
    if (conversion_refused(source, source_length, destination, destination_length)) {
        return OZM_TK_BAD_INPUTS;
    }
    // The converted length is received because the converter asks for it, but it is not passed on:
    // the caller learns the status and not how many units were written.
    int32_t length = 0;
    int32_t lossy = 0;
    const int32_t status = convert(destination, capacity_of(destination_length), &length, source,
                                   source_length, substitution, &lossy);
    // The flag is set after the converter has run, even when it failed, and is reduced to 0 or 1.
    // Callers that don't need it pass null.
    if (substituted != nullptr) {
        *substituted = lossy != 0 ? 1 : 0;
    }
    return conversion_status(status);
}

template <typename In, typename Out>
int convert_from(FromConverter<In, Out> convert, const In* source, int source_length, Out* destination,
                 int destination_length) {
    if (conversion_refused(source, source_length, destination, destination_length)) {
        return OZM_TK_BAD_INPUTS;
    }
    // As in convert_to, the length stays local and only the mapped status goes back.
    int32_t length = 0;
    return conversion_status(
        convert(destination, capacity_of(destination_length), &length, source, source_length));
}

// The byte form has no charset, so nothing is ever substituted.
int32_t wide_to_bytes(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                      int32_t, int32_t* lossy) {
    *lossy = 0;
    // The mode must be the same as in bytes_to_wide, since the two are the opposite directions of
    // one byte form.
    return btkStrWideToMultibyteEx(out, capacity, length, in, in_length, BTK_CONV_RAW_ESCAPES);
}

// Supplies the fixed mode argument, which leaves the five parameters that convert_from can call.
int32_t bytes_to_wide(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length) {
    return btkStrMultibyteToWideEx(out, capacity, length, in, in_length, BTK_CONV_RAW_ESCAPES);
}

} // namespace

// In this and the following conversions, the template arguments give the source unit first and the
// destination unit second, while the converter itself takes its destination first. Each call that
// can substitute goes through convert_to, and its reverse through convert_from.
extern "C" int tk_wcs_to_legacy_wcs(const char16_t* source, int source_length, char16_t* destination,
                                    int destination_length, int substitution, int* substituted) {
    return convert_to<char16_t, char16_t>(btk_wcs_to_legacy, source, source_length, destination,
                                          destination_length, substitution, substituted);
}

extern "C" int tk_legacy_wcs_to_wcs(const char16_t* source, int source_length, char16_t* destination,
                                    int destination_length) {
    return convert_from<char16_t, char16_t>(btk_wcs_from_legacy, source, source_length, destination,
                                            destination_length);
}

extern "C" int tk_wcs_to_session_mbs(const char16_t* source, int source_length, char* destination,
                                     int destination_length, int substitution, int* substituted) {
    return convert_to<char16_t, char>(btk_wcs_to_session, source, source_length, destination,
                                      destination_length, substitution, substituted);
}

extern "C" int tk_session_mbs_to_wcs(const char* source, int source_length, char16_t* destination,
                                     int destination_length) {
    return convert_from<char, char16_t>(btk_session_to_wcs, source, source_length, destination,
                                        destination_length);
}

extern "C" int tk_wcs_to_native_mbs(const char16_t* source, int source_length, char* destination,
                                    int destination_length, int substitution, int* substituted) {
    return convert_to<char16_t, char>(btk_wcs_to_native, source, source_length, destination,
                                      destination_length, substitution, substituted);
}

extern "C" int tk_native_mbs_to_wcs(const char* source, int source_length, char16_t* destination,
                                    int destination_length) {
    return convert_from<char, char16_t>(btk_native_to_wcs, source, source_length, destination,
                                        destination_length);
}

// The substitution value is accepted to match the sibling calls but has no effect. Once the
// arguments pass the check, a non-null substituted receives 0.
extern "C" int tk_wcs_to_bytes(const char16_t* source, int source_length, char* destination,
                               int destination_length, int substitution, int* substituted) {
    return convert_to<char16_t, char>(wide_to_bytes, source, source_length, destination, destination_length,
                                      substitution, substituted);
}

extern "C" int tk_bytes_to_wcs(const char* source, int source_length, char16_t* destination,
                               int destination_length) {
    return convert_from<char, char16_t>(bytes_to_wide, source, source_length, destination,
                                        destination_length);
}

// Both sides are narrow here, so the compiler can't catch a converter of the wrong direction; the
// choice of function is all that separates this call from its reverse.
extern "C" int tk_mbs_to_legacy_mbs(const char* source, int source_length, char* destination,
                                    int destination_length, int substitution, int* substituted) {
    return convert_to<char, char>(btk_mbs_to_legacy, source, source_length, destination, destination_length,
                                  substitution, substituted);
}

extern "C" int tk_legacy_mbs_to_mbs(const char* source, int source_length, char* destination,
                                    int destination_length) {
    return convert_from<char, char>(btk_mbs_from_legacy, source, source_length, destination,
                                    destination_length);
}

extern "C" int tk_mbs_to_native_mbs(const char* source, int source_length, char* destination,
                                    int destination_length, int substitution, int* substituted) {
    return convert_to<char, char>(btk_mbs_to_native, source, source_length, destination, destination_length,
                                  substitution, substituted);
}

extern "C" int tk_native_mbs_to_mbs(const char* source, int source_length, char* destination,
                                    int destination_length) {
    return convert_from<char, char>(btk_native_to_mbs, source, source_length, destination,
                                    destination_length);
}

extern "C" int OzmWstringLength(const char16_t* string, int* length) {
    if (!string || !length) {
        return OZM_TK_BAD_INPUTS;
    }
    *length = static_cast<int>(whole_length(string));
    return OZM_TK_NO_ERROR;
}

// The return value is a status; the order goes to result as -1, 0 or 1. Units are compared by
// number, without regard to locale or case. For "ab" and "abc", a length of -1 gives -1, because
// the terminator is less than 'c' at index 2, while a length of 2 gives 0. A length of 0 compares
// nothing and also gives 0.
extern "C" int OzmWstringCmp(const char16_t* first, const char16_t* second, int length, int* result) {
    if (!first || !second || !result || length < -1) {
        return OZM_TK_BAD_INPUTS;
    }
    *result = 0;
    for (int i = 0; length == -1 || i < length; ++i) {
        if (first[i] != second[i]) {
            *result = first[i] < second[i] ? -1 : 1;
            break;
        }
        // The two units are equal at this point, so testing one of them shows that both strings
        // end here. Without this stop the loop would read past the terminators.
        if (first[i] == 0) {
            break;
        }
    }
    return OZM_TK_NO_ERROR;
}

// With -1 the whole string is copied with its terminator. With a given length exactly that many
// units are written and no terminator is added: copying 2 units of "abcd" writes 'a' and 'b' and
// leaves destination[2] as it was.
extern "C" int OzmWstringCpy(const char16_t* source, char16_t* destination, int length) {
    if (!source || !destination || length < -1) {
        return OZM_TK_BAD_INPUTS;
    }
    // The source is measured even when a length is given, so it must be terminated in either case.
    const std::size_t available = whole_length(source);
    // A length beyond the end of the text is refused instead of being padded or shortened; a
    // length equal to the text is accepted.
    if (length != -1 && static_cast<std::size_t>(length) > available) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::size_t units = length == -1 ? available + 1 : static_cast<std::size_t>(length);
    // memmove allows the two ranges to overlap, for example when text is shifted within one
    // buffer.
    std::memmove(destination, source, units * sizeof(char16_t));
    return OZM_TK_NO_ERROR;
}

// Unlike OzmWstringCpy, this terminates the result for a given length too. Appending 2 units of
// "cde" to "ab" gives "abcd". The destination must already hold a terminated string and have room
// for the added units and the terminator.
extern "C" int OzmWstringCat(const char16_t* source, char16_t* destination, int length) {
    if (!source || !destination || length < -1) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::size_t available = whole_length(source);
    if (length != -1 && static_cast<std::size_t>(length) > available) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::size_t units = length == -1 ? available : static_cast<std::size_t>(length);
    // The unit count is fixed before anything is written. A string can therefore be appended to
    // itself, although the move overwrites the terminator that source was measured by.
    char16_t* end = destination + whole_length(destination);
    std::memmove(end, source, units * sizeof(char16_t));
    end[units] = 0;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmWstringUpperCopy(char16_t* destination, const char16_t* source) {
    return case_copy(destination, source, true);
}

extern "C" int OzmWstringLowerCopy(char16_t* destination, const char16_t* source) {
    return case_copy(destination, source, false);
}

// Null comes back just for a null argument. When the conversion fails, out is still returned, but
// as an empty string. No size is passed, so the caller must provide enough room.
extern "C" char* OzmWstringToString(char* out, const char16_t* text) {
    if (!out || !text) {
        return nullptr;
    }
    if (!ct_wcs_to_mbs(out, text)) {
        out[0] = 0;
    }
    return out;
}

// Lets a caller confirm that it was built with the same wide character width. The real size is
// stored even when the check fails, so with two-byte units a size of 4 gives the general error and
// 2 in out.
extern "C" int OzmWideCharSizeCheck(int size, int* out) {
    if (out) {
        *out = static_cast<int>(sizeof(char16_t));
    }
    return size == static_cast<int>(sizeof(char16_t)) ? OZM_TK_NO_ERROR : OZM_TK_GENERAL_ERROR;
}

// Each variadic form collects its arguments and calls its list form.
#define OZM_VARIADIC(name, list_form, last, ...)                                                             \
    extern "C" int name(__VA_ARGS__, ...) {                                                                  \
        va_list arguments;                                                                                   \
        va_start(arguments, last);                                                                           \
        const int result = list_form;                                                                        \
        va_end(arguments);                                                                                   \
        return result;                                                                                       \
    }

// The list forms pass the caller's va_list straight to the engine. Once the engine has read from
// it, its state is indeterminate, so a caller that needs the arguments again must make a va_copy
// first.
extern "C" int OzmVprintf(const char* format, va_list arguments) {
    return btk_vprintf(format, arguments);
}
extern "C" int OzmVwprintf(const char16_t* format, va_list arguments) {
    return btk_vwprintf(format, arguments);
}
extern "C" int OzmVfprintf(FILE* stream, const char* format, va_list arguments) {
    return btk_vfprintf(stream, format, arguments);
}
extern "C" int OzmVfwprintf(FILE* stream, const char16_t* format, va_list arguments) {
    return btk_vfwprintf(stream, format, arguments);
}
// No size is given here, so the buffer must be large enough for the complete output; OzmVsnprintf
// is the bounded form.
extern "C" int OzmVsprintf(char* buffer, const char* format, va_list arguments) {
    return btk_vsprintf(buffer, format, arguments);
}
extern "C" int OzmVsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
    return btk_vsnprintf(buffer, size, format, arguments);
}
extern "C" int OzmVswprintf(char16_t* buffer, size_t size, const char16_t* format, va_list arguments) {
    return btk_vswprintf(buffer, size, format, arguments);
}
extern "C" int OzmVscanf(const char* format, va_list arguments) {
    return btk_vscanf(format, arguments);
}
extern "C" int OzmVwscanf(const char16_t* format, va_list arguments) {
    return btk_vwscanf(format, arguments);
}
extern "C" int OzmVfscanf(FILE* stream, const char* format, va_list arguments) {
    return btk_vfscanf(stream, format, arguments);
}
extern "C" int OzmVfwscanf(FILE* stream, const char16_t* format, va_list arguments) {
    return btk_vfwscanf(stream, format, arguments);
}
extern "C" int OzmVsscanf(const char* text, const char* format, va_list arguments) {
    return btk_vsscanf(text, format, arguments);
}
extern "C" int OzmVswscanf(const char16_t* text, const char16_t* format, va_list arguments) {
    return btk_vswscanf(text, format, arguments);
}

// The third macro argument must be the last named parameter, because va_start begins reading after
// it. The second is an expression over the parameter names and the local arguments list, so those
// names have to match. The result is held in a local so that va_end runs before the return.
OZM_VARIADIC(OzmPrintf, OzmVprintf(format, arguments), format, const char* format)
OZM_VARIADIC(OzmWprintf, OzmVwprintf(format, arguments), format, const char16_t* format)
OZM_VARIADIC(OzmFprintf, OzmVfprintf(stream, format, arguments), format, FILE* stream, const char* format)
OZM_VARIADIC(OzmFwprintf, OzmVfwprintf(stream, format, arguments), format, FILE* stream,
             const char16_t* format)
OZM_VARIADIC(OzmSprintf, OzmVsprintf(buffer, format, arguments), format, char* buffer, const char* format)
OZM_VARIADIC(OzmSnprintf, OzmVsnprintf(buffer, size, format, arguments), format, char* buffer, size_t size,
             const char* format)
// Unbounded: the engine takes the largest size.
OZM_VARIADIC(OzmSwprintf, OzmVswprintf(buffer, static_cast<size_t>(-1), format, arguments), format,
             char16_t* buffer, const char16_t* format)
OZM_VARIADIC(OzmScanf, OzmVscanf(format, arguments), format, const char* format)
OZM_VARIADIC(OzmWscanf, OzmVwscanf(format, arguments), format, const char16_t* format)
OZM_VARIADIC(OzmFscanf, OzmVfscanf(stream, format, arguments), format, FILE* stream, const char* format)
OZM_VARIADIC(OzmFwscanf, OzmVfwscanf(stream, format, arguments), format, FILE* stream, const char16_t* format)
OZM_VARIADIC(OzmSscanf, OzmVsscanf(text, format, arguments), format, const char* text, const char* format)
OZM_VARIADIC(OzmSwscanf, OzmVswscanf(text, format, arguments), format, const char16_t* text,
             const char16_t* format)

#undef OZM_VARIADIC

extern "C" char16_t* OzmStringToWstring(char16_t* out, const char* text) {
    if (!out || !text) {
        return nullptr;
    }
    if (!ct_mbs_to_wcs(out, text)) {
        out[0] = 0;
    }
    return out;
}

// A null out makes this a test of whether the text converts, and size is then ignored. A length of
// -1 reads up to the terminator, while 0 is accepted as empty text.
extern "C" int tk_multibyte_to_wide(char16_t* out, int size, const char* text, int length) {
    if (!text || length < -1 || (out && size <= 0)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string_view in =
        length == -1 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
    // The conversion is completed in a temporary string first, so text that can't be converted
    // leaves out untouched.
    const std::optional<std::u16string> wide = btk::u16::try_widen(in);
    if (!wide) {
        return OZM_TK_GENERAL_ERROR;
    }
    if (!out) {
        return OZM_TK_NO_ERROR;
    }
    return btk::u16::copy(out, static_cast<std::size_t>(size), *wide) ? OZM_TK_NO_ERROR
                                                                      : OZM_TK_LINE_TOO_LONG;
}

// The type decides what value must point to: a double, terminated wide text, an int, or a short
// for a boolean. A void parameter needs no value and leaves the value area as it was.
extern "C" int OzmParamvalueStore(OzmParamvalue* record, const void* value, int type) {
    if (!record || (!value && type != OZM_PARAM_VOID)) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (type) {
    case OZM_PARAM_DOUBLE:
        record->value.d_val = *static_cast<const double*>(value);
        break;
    case OZM_PARAM_STRING: {
        // The value area holds one line; a longer text is cut to it.
        const auto* text = static_cast<const char16_t*>(value);
        // At most 80 units are kept and the terminator goes after them, so the area needs 81
        // units. A text of 100 units is stored as its first 80; a surrogate pair that straddles
        // the limit is split.
        const std::size_t n = wide_length(text, 80);
        std::memcpy(record->value.s_val, text, n * sizeof(char16_t));
        record->value.s_val[n] = 0;
        break;
    }
    case OZM_PARAM_INTEGER:
    case OZM_PARAM_NOTE_ID:
        record->value.i_val = *static_cast<const int*>(value);
        break;
    case OZM_PARAM_BOOLEAN:
        record->value.l_val = *static_cast<const short*>(value);
        break;
    case OZM_PARAM_VOID:
        break;
    default:
        return OZM_TK_BAD_INPUTS;
    }
    // The type is written last, after the switch has accepted it, so an unknown type leaves the
    // whole record unchanged.
    record->type = type;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmParamvalueSet(OzmParamvalue* record, const void* value, int type) {
    return OzmParamvalueStore(record, value, type);
}

extern "C" int OzmParamvalueTypeRead(const OzmParamvalue* record, int* type) {
    if (!record || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = record->type;
    return OZM_TK_NO_ERROR;
}

// The type asked for must be exactly the stored one. An integer can't be read as a note id,
// although both are kept in the same field.
extern "C" int OzmParamvalueRead(const OzmParamvalue* record, int type, void* out) {
    if (!record || !out || record->type != type) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (type) {
    case OZM_PARAM_DOUBLE:
        *static_cast<double*>(out) = record->value.d_val;
        return OZM_TK_NO_ERROR;
    case OZM_PARAM_STRING: {
        // The bounded scan stops at 80 units even if the stored text has no terminator. The
        // caller's buffer must hold up to 81 units, since nothing here tells the call its size.
        const std::size_t n = wide_length(record->value.s_val, 80);
        std::memcpy(out, record->value.s_val, n * sizeof(char16_t));
        static_cast<char16_t*>(out)[n] = 0;
        return OZM_TK_NO_ERROR;
    }
    case OZM_PARAM_INTEGER:
    case OZM_PARAM_NOTE_ID:
        *static_cast<int*>(out) = record->value.i_val;
        return OZM_TK_NO_ERROR;
    case OZM_PARAM_BOOLEAN:
        *static_cast<short*>(out) = record->value.l_val;
        return OZM_TK_NO_ERROR;
    // Nothing is written for a void parameter, yet out must still be non-null to get past the
    // first check.
    case OZM_PARAM_VOID:
        return OZM_TK_NO_ERROR;
    // Reached when the record itself carries an unknown type and the caller asks for that same
    // type.
    default:
        return OZM_TK_BAD_INPUTS;
    }
}

extern "C" int OzmParamvalueValueGet(const OzmParamvalue* record, int type, void* out) {
    return OzmParamvalueRead(record, type, out);
}

// Returns 1 or 0, not a toolkit status. The accepted types are the ones that OzmParamvalueStore
// and OzmParamvalueRead handle, so a new type has to be added to all three switches.
extern "C" int tk_paramvalue_type_check(int type) {
    switch (type) {
    case OZM_PARAM_DOUBLE:
    case OZM_PARAM_STRING:
    case OZM_PARAM_INTEGER:
    case OZM_PARAM_BOOLEAN:
    case OZM_PARAM_NOTE_ID:
    case OZM_PARAM_VOID:
        return 1;
    default:
        return 0;
    }
}

namespace {

// These numbers are stored in the record's kind word, so changing one changes what readers of
// existing records see.
enum : int32_t { kTaggedText = 1, kTaggedInteger = 3, kTaggedBlock24 = 4, kTaggedBlock40 = 5 };

// A null out is allowed and only checks the payload. The byte count isn't compared with the room
// in the record, so each caller must keep it within the payload. Bytes after the copied part keep
// their former content.
int tagged_init(int32_t kind, const void* payload, std::size_t bytes, OzmTaggedValue* out) {
    if (payload == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    if (out != nullptr) {
        out->kind = kind;
        std::memcpy(&out->payload, payload, bytes);
    }
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" int tk_tagged_text_init(const char16_t* text, OzmTaggedValue* out) {
    constexpr std::size_t kUnits = sizeof(OzmTaggedValue::payload.text) / sizeof(char16_t);
    // The scan reaches the limit when there is no terminator in the first kUnits units, so the
    // longest accepted text has kUnits - 1 units. This also makes the unbounded whole_length below
    // stop within the same range, and the copy with its terminator fits the field exactly at most.
    if (text == nullptr || wide_length(text, kUnits) >= kUnits) {
        return OZM_TK_BAD_INPUTS;
    }
    return tagged_init(kTaggedText, text, (whole_length(text) + 1) * sizeof(char16_t), out);
}

extern "C" int tk_tagged_integer_init(const int32_t* value, OzmTaggedValue* out) {
    return tagged_init(kTaggedInteger, value, sizeof(int32_t), out);
}

// The size comes from the payload member, so the block must have at least that many readable
// bytes. A null block is refused in tagged_init.
extern "C" int tk_tagged_block24_init(const void* block, OzmTaggedValue* out) {
    return tagged_init(kTaggedBlock24, block, sizeof(OzmTaggedValue::payload.block24), out);
}

extern "C" int tk_tagged_block40_init(const void* block, OzmTaggedValue* out) {
    return tagged_init(kTaggedBlock40, block, sizeof(OzmTaggedValue::payload.block40), out);
}

extern "C" int tk_argument_by_label_get(OzmArgument* arguments, const char16_t* label, OzmValueData* value) {
    int count = 0;
    // The pointers are tested before the array is asked for its size, and a failure to get that
    // size is reported as bad inputs.
    if (!label || !value || OzmArraySizeGet(arguments, &count) != 0) {
        return OZM_TK_BAD_INPUTS;
    }
    // Labels are compared in array order and the first match wins, so a later argument with the
    // same label is not reached. With an empty array or no match, value is left unchanged and the
    // result is the not-found status.
    for (int i = 0; i < count; ++i) {
        if (btk::u16::view(arguments[i].label) == btk::u16::view(label)) {
            *value = arguments[i].value;
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}
