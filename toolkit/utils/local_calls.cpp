#include "toolkit/utils/local_calls.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/ctwcfun/ct_convert.h"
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

} // namespace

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

extern "C" int OzmParamvalueSet(OzmParamvalue* record, const void* value, int type) {
    if (!record || (!value && type != OZM_PARAM_VOID)) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (type) {
    case OZM_PARAM_DOUBLE:
        record->value.d_val = *static_cast<const double*>(value);
        break;
    case OZM_PARAM_STRING: {
        const auto* text = static_cast<const char16_t*>(value);
        std::size_t n = wide_length(text, 80);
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

extern "C" int OzmParamvalueValueGet(const OzmParamvalue* record, int type, void* out) {
    if (!record || !out || record->type != type) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (type) {
    case OZM_PARAM_DOUBLE:
        *static_cast<double*>(out) = record->value.d_val;
        return OZM_TK_NO_ERROR;
    case OZM_PARAM_STRING:
        std::memcpy(out, record->value.s_val, sizeof record->value.s_val);
        return OZM_TK_NO_ERROR;
    case OZM_PARAM_INTEGER:
    case OZM_PARAM_NOTE_ID:
        *static_cast<int*>(out) = record->value.i_val;
        return OZM_TK_NO_ERROR;
    case OZM_PARAM_BOOLEAN:
        *static_cast<short*>(out) = record->value.l_val;
        return OZM_TK_NO_ERROR;
    default:
        return OZM_TK_BAD_INPUTS;
    }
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
