#include "toolkit/utils/local_calls.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/unicode/casemap.h"
#include "toolkit/api/ozm_calls.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

std::size_t wide_length(const char16_t* text, std::size_t max) {
    std::size_t n = 0;
    while (n < max && text[n]) {
        ++n;
    }
    return n;
}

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
    std::memcpy(destination, mapped, static_cast<std::size_t>(length) * sizeof(char16_t));
    destination[length] = 0;
    freemem(mapped);
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" int OzmWstringLength(const char16_t* string, int* length) {
    if (!string || !length) {
        return OZM_TK_BAD_INPUTS;
    }
    *length = static_cast<int>(whole_length(string));
    return OZM_TK_NO_ERROR;
}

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
        if (first[i] == 0) {
            break;
        }
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmWstringCpy(const char16_t* source, char16_t* destination, int length) {
    if (!source || !destination || length < -1) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::size_t available = whole_length(source);
    if (length != -1 && static_cast<std::size_t>(length) > available) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::size_t units = length == -1 ? available + 1 : static_cast<std::size_t>(length);
    std::memmove(destination, source, units * sizeof(char16_t));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmWstringCat(const char16_t* source, char16_t* destination, int length) {
    if (!source || !destination || length < -1) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::size_t available = whole_length(source);
    if (length != -1 && static_cast<std::size_t>(length) > available) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::size_t units = length == -1 ? available : static_cast<std::size_t>(length);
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

extern "C" char* OzmWstringToString(char* out, const char16_t* text) {
    if (!out || !text) {
        return nullptr;
    }
    if (!ct_wcs_to_mbs(out, text)) {
        out[0] = 0;
    }
    return out;
}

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

extern "C" int tk_multibyte_to_wide(char16_t* out, int size, const char* text, int length) {
    if (!text || length < -1 || (out && size <= 0)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string_view in =
        length == -1 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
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

extern "C" int OzmParamvalueRead(const OzmParamvalue* record, int type, void* out) {
    if (!record || !out || record->type != type) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (type) {
    case OZM_PARAM_DOUBLE:
        *static_cast<double*>(out) = record->value.d_val;
        return OZM_TK_NO_ERROR;
    case OZM_PARAM_STRING: {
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
    case OZM_PARAM_VOID:
        return OZM_TK_NO_ERROR;
    default:
        return OZM_TK_BAD_INPUTS;
    }
}

extern "C" int OzmParamvalueValueGet(const OzmParamvalue* record, int type, void* out) {
    return OzmParamvalueRead(record, type, out);
}

extern "C" int tk_argument_by_label_get(OzmArgument* arguments, const char16_t* label, OzmValueData* value) {
    int count = 0;
    if (!label || !value || OzmArraySizeGet(arguments, &count) != 0) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < count; ++i) {
        if (btk::u16::view(arguments[i].label) == btk::u16::view(label)) {
            *value = arguments[i].value;
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}
