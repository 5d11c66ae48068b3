// The attribute trace: one block of lines per value that an inquire returns or a modify passes, while
// the debug-APIs switch is on.
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "ui/kernel/detail/trace_text.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstdarg>
#include <string>

namespace {

constexpr int kMaxItems = 256;

std::string Printed(const char* format, ...) {
    char buffer[64];
    va_list list;
    va_start(list, format);
    // Every format here is a number or a short word: 64 characters always hold it.
    btk_vsnprintf(buffer, sizeof buffer, format, list);
    va_end(list);
    return buffer;
}

// A text as the trace shows it: as the operation trace shows a text argument.
std::string TextValue(const void* text, bool wide) {
    return wide ? ui_krn_trace_wide_text(static_cast<const char16_t*>(text))
                : ui_krn_trace_narrow_text(static_cast<const char*>(text));
}

std::string AddressValue(int id, intptr_t value) {
    if (id == uiattr::k_LabelMsgID || id == uiattr::k_HelpTextMsgID) {
        return Printed("0x%xL", unsigned(value));
    }
    if (value == 0) {
        return "NULL";
    }
    if (uintptr_t(value) < 0x10000) {
        return Printed("0x%04x", unsigned(value));
    }
    return "(pointer value)";
}

// One plain value of a DB type code.
std::string PlainValue(int id, int type, intptr_t value) {
    switch (type) {
    case 2: {
        const double* given = reinterpret_cast<const double*>(value);
        return given != nullptr ? Printed("%g", *given) : "NULL";
    }
    case 3:
    case 4:
        return TextValue(reinterpret_cast<const void*>(value), type == 4);
    case 5:
        return AddressValue(id, value);
    case 6:
        return value != 0 ? "TRUE" : "FALSE";
    default:
        return Printed("%d", int(value));
    }
}

std::string ItemValue(int id, int element, const void* elements, int i) {
    switch (element) {
    case 2:
        return Printed("%g", static_cast<const double*>(elements)[i]);
    case 3:
    case 4:
        return TextValue(static_cast<const void* const*>(elements)[i], element == 4);
    case 5: {
        const intptr_t word = reinterpret_cast<intptr_t>(static_cast<void* const*>(elements)[i]);
        if (id == uiattr::k_LabelsMsgIDs || id == uiattr::k_ItemHelpTextMsgIDs) {
            return Printed("0x%xL", unsigned(word));
        }
        return AddressValue(id, word);
    }
    default: // integers; booleans print as numbers here
        return Printed("%d", static_cast<const int32_t*>(elements)[i]);
    }
}

} // namespace

int _ui_krn_attr_value_text(DBHandle component, int id, intptr_t value, int count, int inquire) {
    const int level =
        (_ui_krn_is_virtual(component) ? UI_MSG_INTERNAL : UI_MSG_APPLICATION) | UI_MSG_CONTINUED;
    int type = 0;
    _ui_krn_attr_data_type(id, &type);
    const bool array = (type & DB_KIND_ARRAY) != 0;
    // An inquire hands the caller's out-parameter: the value is what it now holds.
    intptr_t shown = value;
    if (inquire && value != 0 && type != 2) {
        shown = (array || type == 3 || type == 4 || type == 5) ? *reinterpret_cast<const intptr_t*>(value)
                                                               : *reinterpret_cast<const int32_t*>(value);
    }
    const std::string text =
        array ? Printed("%d %s", count, count == 1 ? "item" : "items") : PlainValue(id, type, shown);
    const char* class_name = _ui_krn_get_type_name(component);
    const std::string path = _ui_msg_component_path(component);
    const char* name = _ui_krn_attr_name(component, id);
    _ui_msg_info(level, "%s %s <%s> %s: %s", inquire ? "Inquire" : "Modify", class_name ? class_name : "",
                 path.c_str(), name ? name : "", text.c_str());
    const void* elements = reinterpret_cast<const void*>(shown);
    if (array && count > 0 && elements != nullptr) {
        const int element = type & ~DB_KIND_ARRAY;
        for (int i = 0; i < count && i < kMaxItems; ++i) {
            _ui_msg_info(level, "    Item [%d]: %s", i, ItemValue(id, element, elements, i).c_str());
        }
        if (count > kMaxItems) {
            _ui_msg_info(level, "    Item [%d] ... Item [%d]", kMaxItems, count - 1);
        }
    }
    _ui_msg_info(level & ~UI_MSG_CONTINUED, nullptr);
    return 0;
}
