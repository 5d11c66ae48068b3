#include "toolkit/async/callback_trace.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "platform/clock/clock.h"

#include <cstdarg>
#include <ctime>
#include <string>

namespace {

struct CallbackEntry {
    ozm_xdr_coder coder;
    ozm_cb_display_fn display;
    void* argument;
};

CallbackEntry input_table[kCallbackSlots];
CallbackEntry output_table[kCallbackSlots];
int trace_flags = 0;

const char* const callback_names[kCallbackSlots] = {
    nullptr,
#define CALLBACK_NAME(number, name) #name,
#include "toolkit/async/callback_names.def"
#undef CALLBACK_NAME
    nullptr,
};

// Sides of the two tables: input records go from the CAD session to the foreign program.
struct Sides {
    const char* sender;
    const char* receiver;
    const char* receive_word;
};
constexpr Sides kInputSides = {"Ozm/E", "Foreign program", "Received"};
constexpr Sides kOutputSides = {"Foreign program", "Ozm/E", "Receiving"};

void trace_line(const char* side, const char* name, const char* word) {
    const plat::clock::WallTime now = plat::clock::wall_now();
    const std::time_t seconds = static_cast<std::time_t>(now.seconds);
    std::tm local = {};
    localtime_r(&seconds, &local);
    char stamp[32];
    btk_strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    redir_printf("%s %s : [%s] (%s)\n", stamp, side, name, word);
}

bool_t dispatch(XDR* xdrs, void* record, int number, const CallbackEntry* table, const Sides& sides,
                bool output) {
    if (number < 0 || number >= kCallbackSlots) {
        return 0;
    }
    const CallbackEntry& entry = table[number];
    const char* name = callback_names[number];
    const bool tracing = (trace_flags & kTraceRecords) != 0 && name != nullptr;
    if (tracing && xdrs->x_op == XDR_ENCODE) {
        trace_line(sides.sender, name, "Sending");
        if ((trace_flags & kTraceData) != 0 && entry.display != nullptr) {
            redir_printf("Data...\n");
            entry.display(record, entry.argument);
            redir_printf("Done displaying data in %s\n", sides.sender);
        }
        btk_fflush(btk_stdout());
    }
    const bool_t ok = entry.coder == nullptr || entry.coder(xdrs, record);
    if (!tracing) {
        return ok;
    }
    if (ok) {
        if (xdrs->x_op == XDR_DECODE) {
            trace_line(sides.receiver, name, sides.receive_word);
            if (output) {
                redir_printf("-------------------------------------------------\n");
            }
        }
        return 1;
    }
    const char* side = xdrs->x_op == XDR_ENCODE ? sides.sender : sides.receiver;
    const char* word = xdrs->x_op == XDR_ENCODE   ? "Sending"
                       : xdrs->x_op == XDR_DECODE ? "Receiving"
                                                  : "Freeing";
    redir_printf("%s : [%s] (%s) Failed\n", side, name, word);
    return 0;
}

// Commas in a text would split the log's fields: each becomes "@" in a copy.
std::string without_commas(const char* text) {
    std::string copy = text != nullptr ? text : "";
    for (char& c : copy) {
        if (c == ',') {
            c = '@';
        }
    }
    return copy;
}

// A wide text's copy with its commas turned to "@".
std::u16string without_commas(const char16_t* text) {
    std::u16string copy = text != nullptr ? text : u"";
    for (char16_t& c : copy) {
        if (c == u',') {
            c = u'@';
        }
    }
    return copy;
}

// The system's own printf grammar (%ws for wide text), so no compiler format check.
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[2048];
    btk_vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

extern "C" {

int ozm_cb_table_set(int input, int number, ozm_xdr_coder coder, ozm_cb_display_fn display, void* argument) {
    if (number < 0 || number >= kCallbackSlots) {
        return 0;
    }
    (input ? input_table : output_table)[number] = {coder, display, argument};
    return 1;
}

const char* ozm_cb_name(int number) {
    return number >= 0 && number < kCallbackSlots ? callback_names[number] : nullptr;
}

bool_t ozm_cb_xdr_in(XDR* xdrs, void* record, int number) {
    return dispatch(xdrs, record, number, input_table, kInputSides, false);
}

bool_t ozm_cb_xdr_out(XDR* xdrs, void* record, int number) {
    return dispatch(xdrs, record, number, output_table, kOutputSides, true);
}

int ozm_set_trace_flags(int flags) {
    trace_flags = flags;
    return trace_flags;
}

void OzmTk_print_log(int type, ...) {
    va_list args;
    va_start(args, type);
    std::string line;
    bool separated = false;
    for (; type != kLogEnd; type = va_arg(args, int)) {
        if (type >= kLogInt && type <= kLogTexts) {
            if (separated) {
                line += ", ";
            }
            separated = true;
        }
        switch (type) {
        case kLogInt:
        case kLogBool:
        case kLogCommand: {
            const char* name = va_arg(args, const char*);
            const int value = va_arg(args, int);
            const char* kind = type == kLogInt ? "int" : type == kLogBool ? "bool" : "cmd_id";
            line += formatted("%s, %s, %d", without_commas(name).c_str(), kind, value);
            break;
        }
        case kLogText: {
            const char* name = va_arg(args, const char*);
            const char* text = va_arg(args, const char*);
            line += text != nullptr ? formatted("%s, char*, \"%s\"", without_commas(name).c_str(),
                                                without_commas(text).c_str())
                                    : formatted("%s, char*, 0", without_commas(name).c_str());
            break;
        }
        case kLogWideText: {
            const char* name = va_arg(args, const char*);
            const char16_t* text = va_arg(args, const char16_t*);
            line += formatted("%s, wchar_t*, \"%ws\"", without_commas(name).c_str(),
                              without_commas(text).c_str());
            break;
        }
        case kLogTexts: {
            const char* name = va_arg(args, const char*);
            const int count = va_arg(args, int);
            const char* const* texts = va_arg(args, const char* const*);
            line += formatted("char**, %d, ", count);
            for (int i = 0; i < count && texts != nullptr; ++i) {
                line += formatted("%s, char*, \"%s\"", without_commas(name).c_str(),
                                  without_commas(texts[i]).c_str());
            }
            break;
        }
        case kLogEmpty:
            break;
        case kLogPlain:
            line += without_commas(va_arg(args, const char*));
            break;
        default:
            va_end(args);
            dbg_err_crash("OzmTk_print_log", "Param type unsupported");
            return;
        }
    }
    va_end(args);
    redir_printf("%s\n", line.c_str());
}

} // extern "C"
