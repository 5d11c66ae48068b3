// The operation trace of the debug-APIs switch: one line for the operation and one for each argument,
// each shown by its argument type code. Operations with outputs are traced after the call.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/kernel/detail/trace_text.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

constexpr int kMaxShownText = 1024;
constexpr int kInquireList = 3;
constexpr int kNestedOperation = 4;
constexpr int kLastListCode = 5;
constexpr int kOperationAttribute = 245;
constexpr int kActionAttribute = 246;
constexpr int kLabelMsgId = 455;
constexpr int kHelpTextMsgId = 456;

bool IsOut(int type) {
    static constexpr int kOut[] = {8,  9,   14,  15,  17,  21,  26,  28,  29,  34,  36,  37,
                                   47, 49,  52,  57,  59,  63,  68,  73,  78,  83,  85,  97,
                                   98, 103, 104, 109, 110, 112, 116, 117, 119, 123, 124, 126};
    for (int code : kOut) {
        if (code == type) {
            return true;
        }
    }
    return false;
}

bool AsksForAfter(int type) {
    return IsOut(type) || type == kInquireList || type == 31 || type == 39;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// The text is cut by its wide characters, never inside one: a cut UTF-8 sequence would show as junk.
std::string Quoted(std::u16string_view text) {
    if (int(text.size()) > kMaxShownText - 1) {
        return "\"" + btk::u16::to_utf8(btk::u16::cut(text, kMaxShownText)) + "...\"";
    }
    return "\"" + btk::u16::to_utf8(text) + "\"";
}

std::string NarrowText(const char* text) {
    return text == nullptr ? "NULL" : Quoted(btk::u16::widen_or_bytes(text));
}

std::string WideText(const char16_t* text) {
    return text == nullptr ? "NULL" : Quoted(btk::u16::view(text));
}

std::string PointerText(intptr_t word) {
    return uintptr_t(word) > 0xFFFF ? "(pointer value)" : Format("0x%04x", unsigned(word));
}

std::string FunctionText(intptr_t word) {
    if (word == 0) {
        return "NULL";
    }
    const char* name = _ui_function_name_of(reinterpret_cast<const void*>(word));
    return name != nullptr ? name : "(pointer value)";
}

std::string Ints(const int32_t* values, int family) {
    if (values == nullptr) {
        return "NULL";
    }
    switch (family) {
    case 50:
        return Format("(%d,%d)", values[0], values[1]);
    case 55:
        return Format("(%d,%d) %dx%d", values[0], values[1], values[2], values[3]);
    case 61:
        return Format("%dx%d", values[0], values[1]);
    case 66:
        return Format("(%d,%d) %dx%d (%d,%d) (%d,%d)", values[0], values[1], values[2], values[3], values[4],
                      values[5], values[6], values[7]);
    default:
        if (values[1] == 0) {
            return Format("%d", values[0]);
        }
        return values[0] == 0 ? Format("%d/%d", values[1], values[2])
                              : Format("%d %d/%d", values[0], values[1], values[2]);
    }
}

// The argument's text by its type code; an out argument is read through its pointer.
std::string ArgumentText(DBHandle component, int type, intptr_t word) {
    const bool out = IsOut(type);
    const auto deref_int = [&]() -> intptr_t {
        return out ? (word == 0 ? 0 : *reinterpret_cast<const int32_t*>(word)) : word;
    };
    switch (type) {
    case 6:
    case 8:
    case 9:
        return deref_int() != 0 ? "TRUE" : "FALSE";
    case 12:
    case 14:
    case 15:
    case 114:
    case 116:
    case 117:
    case 121:
    case 123:
    case 124:
        return Format("%d", int(deref_int()));
    case 19:
    case 21:
        return word == 0 ? "NULL" : Format("%g", *reinterpret_cast<const double*>(word));
    case 25:
    case 26:
    case 28:
    case 29:
        return NarrowText(out ? (word == 0 ? nullptr : *reinterpret_cast<const char* const*>(word))
                              : reinterpret_cast<const char*>(word));
    case 33:
    case 34:
    case 36:
    case 37:
        return WideText(out ? (word == 0 ? nullptr : *reinterpret_cast<const char16_t* const*>(word))
                            : reinterpret_cast<const char16_t*>(word));
    case 40:
        return Format("0x%xL", unsigned(word));
    case 45:
    case 47:
        return PointerText(out ? (word == 0 ? 0 : *reinterpret_cast<const intptr_t*>(word)) : word);
    case 50:
    case 51:
    case 52:
        return Ints(reinterpret_cast<const int32_t*>(word), 50);
    case 55:
    case 56:
    case 57:
        return Ints(reinterpret_cast<const int32_t*>(word), 55);
    case 61:
    case 62:
    case 63:
        return Ints(reinterpret_cast<const int32_t*>(word), 61);
    case 66:
    case 67:
    case 68:
        return Ints(reinterpret_cast<const int32_t*>(word), 66);
    case 71:
    case 72:
    case 73:
        return Ints(reinterpret_cast<const int32_t*>(word), 71);
    case 76:
    case 77:
    case 78:
        return "(node data)";
    case 81:
    case 87:
    case 91:
        return FunctionText(word);
    case 101:
    case 103:
    case 104: {
        const auto rgb = uint32_t(deref_int());
        return Format("RGB (%u,%u,%u)", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    }
    case 107:
    case 109:
    case 110: {
        const char* name = _ui_krn_attr_name(component, int(deref_int()));
        return name != nullptr ? name : "NULL";
    }
    case 128: {
        const char* name = _ui_krn_class_name(uintptr_t(word));
        return NarrowText(name);
    }
    default:
        return word != 0 ? "(arg)" : "NULL";
    }
}

int OutForm(int type) {
    switch (type) {
    case 6:
        return 8;
    case 12:
        return 14;
    case 25:
        return 26;
    case 33:
        return 34;
    case 45:
        return 47;
    default:
        return type;
    }
}

class Trace {
public:
    Trace(DBHandle component, ui_krn_args* arguments)
        : component_(component), arguments_(arguments),
          level_((_ui_krn_is_virtual(component) ? UI_MSG_INTERNAL : UI_MSG_APPLICATION) | UI_MSG_CONTINUED) {}

    void Line(const std::string& text) { _ui_msg_info(level_, "%s", text.c_str()); }
    void End() { EndMessage(level_ & ~UI_MSG_CONTINUED); }

    void Argument(int& index, const std::string& text) { Line(Format("    Arg [%d]: ", index++) + text); }

    // The fixed arguments of the row, then the list its last code announces.
    void Arguments(const ui_operation_row* row, int& index) {
        int n = 0;
        while (n < 16 && row->types[n] != 0) {
            ++n;
        }
        const int list = n > 0 && row->types[n - 1] <= kLastListCode ? row->types[n - 1] : 0;
        for (int i = 0; i < (list != 0 ? n - 1 : n); ++i) {
            const int type = row->types[i];
            Argument(index,
                     (IsOut(type) ? "(OUT) " : "") + ArgumentText(component_, type, arguments_->next_word()));
        }
        if (list >= 1 && list <= kInquireList) {
            AttributeList(list, index);
        } else if (list == kNestedOperation) {
            Nested(index);
        }
    }

    void Nested(int& index) {
        const int code = arguments_->next_int();
        const ui_operation_row* row = _ui_krn_operation_row(code);
        Line(row != nullptr ? Format("Execute UI_%s_Op", row->name) : Format("Execute %d", code));
        if (row != nullptr) {
            Arguments(row, index);
        }
    }

    void AttributeList(int list, int& index) {
        for (int id = arguments_->next_int(); id != 0; id = arguments_->next_int()) {
            const char* name = _ui_krn_attr_name(component_, id);
            Argument(index, name != nullptr ? name : Format("%d", id));
            if (id == kOperationAttribute) {
                Nested(index);
            } else if (id == kActionAttribute) {
                Argument(index, Format("%d", arguments_->next_int()));
                Argument(index, FunctionText(arguments_->next_word()));
                Argument(index, PointerText(arguments_->next_word()));
                Argument(index, PointerText(arguments_->next_word()));
            } else {
                Value(id, list == kInquireList, index);
            }
        }
    }

    void Value(int id, bool inquire, int& index) {
        int kind = DB_Int32;
        _ui_krn_attr_kind(id, &kind);
        const bool array = kind == DB_IntArray || kind == DB_FloatArray || kind == DB_AsciiArray ||
                           kind == DB_WcharArray || kind == DB_VoidArray || kind >= DB_Int1Array;
        if (array) {
            const intptr_t count = arguments_->next_word();
            Argument(index, Format("%d", int(inquire && count != 0 ? *reinterpret_cast<const int32_t*>(count)
                                                                   : count)));
            Argument(index, PointerText(arguments_->next_word()));
            return;
        }
        const intptr_t word = arguments_->next_word();
        int type = 12;
        if (kind == DB_Float) {
            type = 19;
        } else if (kind == DB_Ascii) {
            type = 25;
        } else if (kind == DB_Wchar) {
            type = 33;
        } else if (id == kLabelMsgId || id == kHelpTextMsgId) {
            type = 40;
        } else if (kind == DB_Void) {
            type = 45;
        } else if (kind == DB_Int1) {
            type = 6;
        }
        // An inquire list holds the caller's variables: the out form of the type.
        Argument(index, ArgumentText(component_, inquire ? OutForm(type) : type, word));
    }

private:
    static void EndMessage(int level, ...) {
        va_list none;
        va_start(none, level);
        _ui_msg_output(level, UI_MSG_TYPE_INFO, nullptr, none);
        va_end(none);
    }

    DBHandle component_;
    ui_krn_args* arguments_;
    int level_;
};

} // namespace

std::string ui_krn_trace_narrow_text(const char* text) {
    return NarrowText(text);
}

std::string ui_krn_trace_wide_text(const char16_t* text) {
    return WideText(text);
}


int _ui_krn_trace_operation(DBHandle component, int operation, ui_krn_args* arguments, int after) {
    const ui_operation_row* row = _ui_krn_operation_row(operation);
    Trace trace(component, arguments);
    const char* class_name = _ui_krn_get_type_name(component);
    const std::string head = Format("Execute %s <%s> ", class_name != nullptr ? class_name : "",
                                    _ui_msg_component_path(component));
    if (row == nullptr) {
        trace.Line(head + Format("private operation %d", operation));
        trace.End();
        return 0;
    }
    int n = 0;
    bool wants_after = false;
    while (n < 16 && row->types[n] != 0) {
        wants_after = wants_after || AsksForAfter(row->types[n]);
        ++n;
    }
    if (wants_after && after == 0) {
        return 1;
    }
    const std::string name = head + Format("UI_%s_Op", row->name);
    int index = 0;
    if (n == 1 && row->types[0] > kLastListCode) {
        trace.Line(name + ": " + ArgumentText(component, row->types[0], arguments->next_word()));
    } else {
        if (n != 1) {
            trace.Line(name);
        }
        trace.Arguments(row, index);
    }
    trace.End();
    return 0;
}
