// Command values: making, copying, freeing, setting and comparing the typed values of commands.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

// Makes a deep copy: a new array of the same length in which each text is duplicated and null
// slots stay null. The copy shares no storage with the source, so each must be released through
// FreeTexts. A null array gives a null copy, while an empty one still goes through xar_alloc with
// a count of 0.
char** CopyTexts(char** texts) {
    if (texts == nullptr) {
        return nullptr;
    }
    const int32_t count = xar_count(&texts);
    char** copy = static_cast<char**>(xar_alloc(count, int32_t(sizeof(char*)), 3));
    for (int32_t i = 0; i < count; ++i) {
        copy[i] = texts[i] != nullptr ? ct_strdup(texts[i]) : nullptr;
    }
    return copy;
}

void FreeTexts(char*** texts) {
    if (*texts == nullptr) {
        return;
    }
    // The texts go first, because their pointers and the count can be read only while the array
    // itself still exists.
    for (int32_t i = 0; i < xar_count(texts); ++i) {
        if ((*texts)[i] != nullptr) {
            freemem((*texts)[i]);
        }
    }
    xar_free(texts);
    *texts = nullptr;
}

// Null sorts before any text; two nulls are equal.
template <class Compare> int CompareNullable(const void* a, const void* b, Compare compare) {
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    // The callback runs only once both pointers are known to be non-null, so it may read them
    // freely.
    const int difference = compare();
    // Reduces the result to -1, 0 or 1; a raw difference of 32 becomes 1. Text comparisons thereby
    // stay clear of the -2 that uicmd_value_compare returns for errors.
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

int CompareTexts(const char* a, const char* b) {
    // strcmp compares as unsigned bytes.
    return CompareNullable(a, b, [&] { return std::strcmp(a, b); });
}

// Guards the setters: a mismatch is reported under the caller's name and the value is left as it
// was. The type must therefore be set, usually by uicmd_init_value, before a setter is used.
bool TypedAs(const uiCmdValue* value, uint32_t type, const char* caller, const char* format) {
    if (value->type == type) {
        return true;
    }
    _ui_msg_error(UI_MSG_INTERNAL, format, caller);
    return false;
}

} // namespace

// Frees nothing, so it is meant for a value that owns no text or array yet; a pointer already held
// would be overwritten. An unlisted type is stored, but the data stays as it was.
uiCmdValue* uicmd_init_value(uiCmdValue* value, uint32_t type) {
    value->type = type;
    switch (type) {
    case UI_CMD_VAL_NONE:
    case UI_CMD_VAL_DOUBLE:
        value->data.number = 0;
        value->extra[0] = -1;
        value->extra[1] = -1;
        break;
    case UI_CMD_VAL_INT:
    case UI_CMD_VAL_BOOL:
    case UI_CMD_VAL_STRING:
    case UI_CMD_VAL_WSTRING:
    case UI_CMD_VAL_STRING_ARRAY:
        std::memset(&value->data, 0, sizeof value->data);
        break;
    default:
        break;
    }
    return value;
}

// Releases what the type says the value owns; numbers and flags own nothing. The type itself is
// kept, which lets the setters free the old payload and store a new one under the same type.
void uicmd_free_value(uiCmdValue* value) {
    if (value == nullptr) {
        return;
    }
    switch (value->type) {
    case UI_CMD_VAL_STRING:
        freemem_and_clear(&value->data.text);
        break;
    case UI_CMD_VAL_WSTRING:
        freemem_and_clear(&value->data.wide);
        break;
    case UI_CMD_VAL_STRING_ARRAY:
        FreeTexts(&value->data.texts);
        break;
    default:
        break;
    }
}

void uicmd_copy_value(uiCmdValue* destination, const uiCmdValue* source) {
    // Must run before the type is overwritten, since the old type decides how the old payload is
    // freed. With a null source this is all that happens, and the destination keeps its type.
    uicmd_free_value(destination);
    if (source == nullptr) {
        return;
    }
    destination->type = source->type;
    switch (source->type) {
    case UI_CMD_VAL_STRING:
        destination->data.text = source->data.text != nullptr ? ct_strdup(source->data.text) : nullptr;
        break;
    case UI_CMD_VAL_WSTRING:
        destination->data.wide = source->data.wide != nullptr ? ct_wcsdup(source->data.wide) : nullptr;
        break;
    case UI_CMD_VAL_STRING_ARRAY:
        destination->data.texts = CopyTexts(source->data.texts);
        break;
    case UI_CMD_VAL_DOUBLE:
        destination->data.number = source->data.number;
        destination->extra[0] = source->extra[0];
        destination->extra[1] = source->extra[1];
        break;
    default:
        // Integers, flags and other types without owned memory are copied bit for bit.
        destination->data = source->data;
        break;
    }
}

void uicmd_set_char_value(uiCmdValue* value, const char* text) {
    if (TypedAs(value, UI_CMD_VAL_STRING, "uicmd_set_char_value",
                "%s: Command value are is not type UI_CMD_VAL_STRING")) {
        uicmd_free_value(value);
        value->data.text = text != nullptr ? ct_strdup(text) : nullptr;
    }
}

void uicmd_set_wchar_value(uiCmdValue* value, const char16_t* text) {
    if (TypedAs(value, UI_CMD_VAL_WSTRING, "uicmd_set_wchar_value",
                "%s: Command value are is not type UI_CMD_VAL_WSTRING")) {
        uicmd_free_value(value);
        value->data.wide = text != nullptr ? ct_wcsdup(text) : nullptr;
    }
}

void uicmd_set_char_array_value(uiCmdValue* value, char** texts) {
    if (TypedAs(value, UI_CMD_VAL_STRING_ARRAY, "uicmd_set_char_value",
                "%s: Command value are is not type UI_CMD_VAL_STRING_ARRAY")) {
        uicmd_free_value(value);
        value->data.texts = CopyTexts(texts);
    }
}

// The sign gives the order. Integers and array lengths return their plain difference, so 7 against
// 4 gives 3, while doubles and texts give only -1, 0 or 1. The arguments are shallow copies: their
// texts still belong to the caller and are not freed here.
int uicmd_value_compare(uiCmdValue a, uiCmdValue b) {
    static const char* const kName = "uicmd_value_compare";
    if (a.type != b.type) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Values are not of the same type", kName);
        return -2;
    }
    switch (a.type) {
    case UI_CMD_VAL_INT:
    case UI_CMD_VAL_BOOL:
        return a.data.integer - b.data.integer;
    case UI_CMD_VAL_DOUBLE:
        // When either number is NaN both tests fail, so the result is 0.
        return a.data.number < b.data.number ? -1 : (a.data.number > b.data.number ? 1 : 0);
    case UI_CMD_VAL_STRING:
        return CompareTexts(a.data.text, b.data.text);
    case UI_CMD_VAL_WSTRING:
        return CompareNullable(a.data.wide, b.data.wide, [&] { return ct_wcscmp(a.data.wide, b.data.wide); });
    case UI_CMD_VAL_STRING_ARRAY: {
        // A null array counts as length 0 and so equals an empty one.
        const int32_t count_a = a.data.texts != nullptr ? xar_count(&a.data.texts) : 0;
        const int32_t count_b = b.data.texts != nullptr ? xar_count(&b.data.texts) : 0;
        if (count_a != count_b) {
            // Length outranks content: {"z"} sorts before {"a", "b"} because 1 - 2 is -1.
            return count_a - count_b;
        }
        for (int32_t i = 0; i < count_a; ++i) {
            const int difference = CompareTexts(a.data.texts[i], b.data.texts[i]);
            if (difference != 0) {
                return difference;
            }
        }
        return 0;
    }
    default:
        // UI_CMD_VAL_NONE has no case above, so comparing two such values also ends here.
        _ui_msg_error(UI_MSG_INTERNAL, "%s: unrecognized data type for value", kName);
        return -2;
    }
}
