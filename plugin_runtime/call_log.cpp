/*
 * Writes an indented trace of calls to one log file and flushes after each line, so that the text
 * is out before a later crash. Entry and return move a shared depth counter, and the name pushed
 * on entry is compared with the one given on return, so the two calls must come in pairs. Depth is
 * counted even with no log open; opening a log starts depth and names afresh.
 */
#include "plugin_runtime/call_log.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "pfa/pfa_file.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDepth = 100;
constexpr size_t kMaxNames = 100;

pfa* g_log = nullptr;
// The log file's name, at most 260 characters.
char g_log_name[261] = {};
int g_depth = 0;
std::vector<std::string> g_names;

// Depths 0 to 100 are written; deeper calls are still counted but leave no line.
bool logging() {
    return g_log != nullptr && g_depth <= kMaxDepth;
}

void prefix() {
    pfa_fputs(g_log, "llog:|");
    for (int i = 0; i < g_depth; ++i) {
        pfa_fputs(g_log, "...|");
    }
}

// One line at the current depth: the function name and a blank first when given, then the text.
void write_line(const char* function, const char* format, va_list arguments) {
    prefix();
    if (function != nullptr) {
        pfa_fprintf(g_log, "%s ", function);
    }
    pfa_vfprintf(g_log, format, arguments);
    pfa_fputs(g_log, "\n");
    pfa_fflush(g_log);
}

} // namespace

extern "C" {

int llog_open(const char* file_name) {
    // The variable only has to be present; its value is not looked at.
    if (g_log != nullptr || btk_getenv("OZM_LLOG") == nullptr) {
        return 0;
    }
    g_log = pfa_fopen_name(file_name, "w", PFA_VERS_AS_NAMED);
    if (g_log == nullptr) {
        return 0;
    }
    std::snprintf(g_log_name, sizeof g_log_name, "%s", file_name);
    g_names.clear();
    g_depth = 0;
    return 1;
}

void llog_close() {
    pfa_dispose(&g_log);
}

void llog_flush() {
    if (g_log != nullptr) {
        pfa_fflush(g_log);
    }
}

int llog_is_open() {
    return g_log != nullptr ? 1 : 0;
}

void llog_enter(const char* function) {
    if (logging()) {
        llog_stack_push(function);
        prefix();
        pfa_fprintf(g_log, "%s\n", function);
        pfa_fflush(g_log);
    }
    ++g_depth;
}

void llog_print(const char* format, ...) {
    if (!logging()) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    write_line(nullptr, format, arguments);
    va_end(arguments);
}

void llog_return(const char* function, const char* format, ...) {
    // Lowering the depth first gives the return line the indentation of its entry line: a function
    // entered at depth 2 logs its own lines at 3 and its return at 2 again.
    --g_depth;
    if (!logging()) {
        return;
    }
    if (g_names.empty() || g_names.back() != function) {
        dbg_err_crash("llog_return", "function name does not match stack");
    }
    llog_stack_pop(nullptr, 0);
    va_list arguments;
    va_start(arguments, format);
    write_line(function, format, arguments);
    va_end(arguments);
}

int llog_stack_push(const char* name) {
    if (name == nullptr || *name == '\0' || g_names.size() >= kMaxNames) {
        return 0;
    }
    g_names.emplace_back(name);
    return 1;
}

int llog_stack_pop(char* buffer, int32_t size) {
    if (g_names.empty()) {
        return 0;
    }
    if (buffer != nullptr && size > 0) {
        // One byte is kept for the terminator, which std::string::copy does not add: "abcdef" with
        // size 4 gives "abc", and size 1 gives an empty string.
        const std::string top = g_names.back().substr(0, static_cast<size_t>(size - 1));
        top.copy(buffer, top.size());
        buffer[top.size()] = '\0';
    }
    g_names.pop_back();
    return 1;
}
}
