/*
 * Reports internal errors at several severities, in two groups with separate state. The debug
 * reports print through ct_printf, depending on the run mode and the switches; the serious kind
 * can also call hooks, ask a confirm callback and abort the process. The fatal and level errors
 * share one locked state and write to a log file or an error stream. Serious reports have one busy
 * mark and the fatal group another, and a report that finds its mark set is dropped. Settings hold
 * for the whole process.
 */
#include "coretools/dbg_err.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/printf.h"

#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/run_mode.h"
#include "coretools/trail_input.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr size_t kTextSize = 260;

int reporting_switch = 0;
int suppress_switch = 0;
std::atomic<int> error_setting{0};
// Reports from other threads or from inside a callback are dropped while one
// is handled.
std::atomic<int> busy_flag{0};
// Here and in confirm_mode, -1 means undecided; the first serious report to get through fixes both
// for the rest of the process. If that report comes in run mode 0, crash_mode becomes 0 and later
// ones do not crash, even in another mode.
int crash_mode = -1;
int confirm_mode = -1;
dbg_err_confirm_fn confirm_callback = nullptr;
void (*crash_log_hook)(const char16_t*, char) = nullptr;
void (*continue_log_hook)(const char*, const char*) = nullptr;
std::atomic<int> signal_mode{0};
char last_order_text[kTextSize] = {};
char last_info_text[kTextSize] = {};

// The message formatted by the system's own engine, without trailing line feeds.
std::string format_message(const char* format, va_list arguments) {
    const char* formatted = ct_vsprintf(nullptr, format, arguments);
    std::string text = formatted != nullptr ? formatted : "";
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// Keeps the text for repeat suppression; true when it differs from the last.
bool differs_and_store(char (&last)[kTextSize], const std::string& text) {
    // Only the last text counts: A, B, A is printed three times, but A, A once. The name is not
    // compared, so the same text under another name is a repeat. The stored copy holds 259
    // characters, and only texts up to that length are recognised.
    if (std::strncmp(last, text.c_str(), kTextSize) == 0) {
        return false;
    }
    std::snprintf(last, kTextSize, "%s", text.c_str());
    return true;
}

void log_crash_text(const std::string& text) {
    if (crash_log_hook == nullptr) {
        return;
    }
    std::u16string wide(text.size() + 1, u'\0');
    if (ct_mbs_to_wcs(wide.data(), text.c_str()) != nullptr) {
        crash_log_hook(wide.c_str(), 'E');
    }
}

struct FatalState {
    std::mutex mutex;
    std::atomic<int> busy{0};
    int crash = 0;
    int (*veto)(const char*) = nullptr;
    int log = 0;
    std::string log_name;
    bool first_write = true;
};

FatalState& fatal_state() {
    // Never deleted, so the state can still be used while static objects are destroyed at exit.
    static FatalState* state = new FatalState;
    return *state;
}

} // namespace

extern "C" {

int dbg_err_crash(const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = dbg_err_crash_v(name, format, arguments);
    va_end(arguments);
    return result;
}

int dbg_err_crash_v(const char* name, const char* format, va_list arguments) {
    if (reporting_switch == 0 || suppress_switch != 0) {
        return 0;
    }
    int expected = 0;
    if (!busy_flag.compare_exchange_strong(expected, 1)) {
        return 0;
    }
    int32_t mode = run_mode_get();
    if (crash_mode < 0) {
        crash_mode = mode != 0 ? 1 : 0;
    }
    if (confirm_mode < 0) {
        // With confirm_mode 0 a crash goes ahead unasked. Input-driven runs do not ask, modes 9029
        // and -151 ask only if the environment variable exists, whatever its value, and the other
        // modes ask.
        if (input_driven_get() != 0) {
            confirm_mode = 0;
        } else if (mode == 9029 || mode == -151) {
            confirm_mode = std::getenv("DBG_ERR_SHOW_DIALOG") != nullptr ? 1 : 0;
        } else {
            confirm_mode = 1;
        }
    }
    std::string crash_text;
    std::string message;
    bool have_message = false;
    if (mode != 0 && name != nullptr) {
        crash_text = std::string(name) + "  :";
        if (format != nullptr) {
            message = format_message(format, arguments);
            have_message = true;
            ct_printf("%s:  %s\n", name, message.c_str());
            crash_text += message;
            if (crash_text.size() > kTextSize - 1) {
                crash_text.resize(kTextSize - 1);
            }
        } else {
            ct_printf("%s:  \n", name);
        }
    }
    // In crash mode the process stops when no confirmation is wanted, no callback is set or the
    // callback returns nonzero; a zero from it lets the program go on. The callback gets a null
    // message when the report had no name or no format.
    bool crash = crash_mode == 1 && run_mode_get() != 0 &&
                 (confirm_mode == 0 || confirm_callback == nullptr ||
                  confirm_callback(name, have_message ? message.c_str() : nullptr) != 0);
    if (crash) {
        log_crash_text(crash_text);
        log_crash_text("dbg_err_crash() -- crashing out in ORDER_DEBUG ONLY.");
        ct_printf("dbg_err_crash() -- crashing out in ORDER_DEBUG ONLY.\n");
        raise_noncontinuable();
    }
    ct_printf("dbg_err_crash() -- continuing from serious error (%s).\n", "ORDER_DEBUG");
    if (continue_log_hook != nullptr) {
        continue_log_hook("dummy message", "dbg_err_crash() - continuing from serious error (ORDER_DEBUG).");
    }
    busy_flag.store(0);
    return 1;
}

int dbg_order_msg(const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = dbg_order_msg_v(name, format, arguments);
    va_end(arguments);
    return result;
}

// Returns 0 only when reporting is off; a repeat, a missing name or run mode 0 prints nothing and
// still gives 1.
int dbg_order_msg_v(const char* name, const char* format, va_list arguments) {
    if (reporting_switch == 0) {
        return 0;
    }
    if (run_mode_get() == 0 || name == nullptr) {
        return 1;
    }
    if (format == nullptr) {
        ct_printf("%s:   (ORDER_DEBUG)\n", name);
        return 1;
    }
    std::string message = format_message(format, arguments);
    if (differs_and_store(last_order_text, message)) {
        ct_printf("%s:  %s (ORDER_DEBUG)\n", name, message.c_str());
    }
    return 1;
}

int dbg_info_msg(const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = dbg_info_msg_v(name, format, arguments);
    va_end(arguments);
    return result;
}

int dbg_info_msg_v(const char* name, const char* format, va_list arguments) {
    if (run_mode_get() == 0) {
        return 0;
    }
    if (format != nullptr) {
        std::string text = format_message(format, arguments);
        if (differs_and_store(last_info_text, text)) {
            if (name != nullptr) {
                ct_printf("%s:  %s (INFO MESSAGE)\n", name, text.c_str());
            } else {
                ct_printf("%s\n", text.c_str());
            }
        }
    } else if (name != nullptr) {
        ct_printf("%s:  (INFO MESSAGE)\n", name);
    }
    return 1;
}

int dbg_err_reporting_enabled() {
    return reporting_switch;
}

void raise_noncontinuable() {
    // abort need not flush open streams, so buffered reports could be lost without this.
    std::fflush(nullptr);
    std::abort();
}

// In signal mode this returns 0 only if SIGSEGV is handled or ignored, and the exit handlers are
// not run from here. Otherwise they run before app_exit.
int serious_internal_error() {
    if (signal_mode.load() != 0) {
        std::raise(SIGSEGV);
        return 0;
    }
    ct_printf("Serious internal error; cannot continue.\n");
    exit_handlers_run(APP_EXIT_SERIOUS);
    app_exit(2);
    return 0;
}

void serious_error_signal_mode_set(int flag) {
    signal_mode.store(flag);
}

int AbortIfInMTSafeSet(const char* name) {
    if (thr_mt_safe_static_find(name) == 0) {
        return 0;
    }
    return dbg_err_crash("AbortIfInMTSafeSet", "The program uses static/global data (%s) in an unproper way",
                         name);
}

namespace {

// Without the file layer the log goes through stdio.
const fatal_error_log_calls kStdioLog = {
    [](const char* name, const char* mode) -> void* { return std::fopen(name, mode); },
    [](void* file, const char* text) { std::fputs(text, static_cast<std::FILE*>(file)); },
    [](void* file) { std::fclose(static_cast<std::FILE*>(file)); },
    []() -> void* { return stderr; },
};

// Writes the heading and the formatted text to the fatal-error log when logging is on.
void write_error_log(FatalState& state, const char* heading, const char* format, va_list arguments) {
    if (state.log == 0) {
        return;
    }
    const fatal_error_log_calls* layer = fatal_error_log_files != nullptr ? fatal_error_log_files() : &kStdioLog;
    // The first report written to a file replaces its old content, and later ones append. With no
    // name, or when opening fails, the text goes to the layer's error stream, which is not closed,
    // and first_write stays as it was.
    void* file = state.log_name.empty() ? nullptr : layer->open(state.log_name.c_str(), state.first_write ? "w" : "a");
    void* out = file != nullptr ? file : layer->error_stream();
    layer->write(out, heading);
    if (format != nullptr) {
        char buffer[1000];
        btk_vsnprintf(buffer, sizeof buffer, format, arguments);
        layer->write(out, buffer);
    }
    layer->write(out, "\n");
    if (file != nullptr) {
        layer->close(file);
        state.first_write = false;
    }
}

} // namespace

int fatal_error(const char* name, const char* format, ...) {
    FatalState& state = fatal_state();
    // Tested before the lock because the mutex is not recursive: a report made from inside the
    // veto callback or the log layer returns here instead of waiting for itself.
    if (state.busy.load() != 0) {
        return 0;
    }
    std::unique_lock<std::mutex> lock(state.mutex);
    state.busy.store(1);
    // A nonzero answer from the veto callback lets the stop go ahead, and zero prevents it. The
    // question comes before the log is written, but the process stops only after the lock is
    // released.
    bool stop = state.crash != 0 && (state.veto == nullptr || state.veto(name) != 0);
    char heading[1000];
    std::snprintf(heading, sizeof heading, "\n*** FATAL ERROR in %s : ***\n\t", name != nullptr ? name : "");
    va_list arguments;
    va_start(arguments, format);
    write_error_log(state, heading, format, arguments);
    va_end(arguments);
    // Cleared while the lock is held; after unlocking, this could wipe the mark a waiting thread
    // had just set.
    state.busy.store(0);
    lock.unlock();
    if (stop) {
        raise_noncontinuable();
    }
    return 1;
}

// Writes to the same log as fatal_error under the same lock, but does not stop the process or ask
// the veto callback. Level 'A' gives the heading "A-LEVEL ERROR".
void level_error(const char* name, char level, const char* format, ...) {
    FatalState& state = fatal_state();
    if (state.busy.load() != 0) {
        return;
    }
    std::unique_lock<std::mutex> lock(state.mutex);
    state.busy.store(1);
    char heading[1000];
    std::snprintf(heading, sizeof heading, "\n*** %c-LEVEL ERROR in %s : ***\n\t", level,
                  name != nullptr ? name : "");
    va_list arguments;
    va_start(arguments, format);
    write_error_log(state, heading, format, arguments);
    va_end(arguments);
    state.busy.store(0);
}

void dbg_err_reporting_set(int on) {
    reporting_switch = on;
}

int dbg_err_setting() {
    return error_setting.load();
}

int dbg_err_setting_set(int value) {
    return error_setting.exchange(value);
}

// Returns the former value so that a caller can restore it. Only dbg_err_crash is silenced; order
// and info messages do not look at this switch.
int dbg_err_suppress_set(int on) {
    int old = suppress_switch;
    suppress_switch = on;
    return old;
}

dbg_err_confirm_fn dbg_err_confirm_callback_set(dbg_err_confirm_fn callback) {
    dbg_err_confirm_fn old = confirm_callback;
    confirm_callback = callback;
    return old;
}

void dbg_err_crash_log_hook_set(void (*hook)(const char16_t*, char)) {
    crash_log_hook = hook;
}

// Sends a text to the crash log hook without printing or crashing, whatever the reporting switches
// say. The text is cut to 259 characters, as in dbg_err_crash_v.
void fatal_crash_log_hook(const char* name, const char* format, ...) {
    if (crash_log_hook == nullptr || format == nullptr) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::string text = std::string(name != nullptr ? name : "") + "  :" + format_message(format, arguments);
    va_end(arguments);
    if (text.size() > kTextSize - 1) {
        text.resize(kTextSize - 1);
    }
    log_crash_text(text);
}

void dbg_err_continue_log_hook_set(void (*hook)(const char*, const char*)) {
    continue_log_hook = hook;
}

void fatal_error_crash_set(int on) {
    fatal_state().crash = on;
}

void fatal_error_veto_set(int (*veto)(const char*)) {
    fatal_state().veto = veto;
}

void fatal_error_log_set(int on, const char* file_name) {
    fatal_state().log = on;
    fatal_state().log_name = file_name != nullptr ? file_name : "";
}
}
