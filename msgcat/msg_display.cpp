// Showing messages: lookup and formatting on the calling thread, display and trail on the main one.
#include "basictk/baselib/stack_trace.h"
#include "coretools/bind.h"
#include "coretools/dbg_err.h"
#include "coretools/main_thread_task.h"
#include "coretools/run_mode.h"
#include "msgcat/internal/msg_state.h"
#include "msgcat/msg.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

using namespace msg_detail;

namespace {

msg_display_fn display_function = nullptr;
// Bound by the UI side under "msg_put_in_trl"; looked up until it is there.
using trail_writer_fn = int (*)(const char16_t* line, int class_letter);
std::atomic<trail_writer_fn> trail_writer{nullptr};

trail_writer_fn bound_trail_writer() {
    trail_writer_fn writer = trail_writer.load();
    if (writer == nullptr && ozm_is_bound("msg_put_in_trl")) {
        writer = ozm_call_as<trail_writer_fn>("msg_put_in_trl");
        trail_writer.store(writer);
    }
    return writer;
}

// The arguments travel in the task record: from another thread the main
// thread runs on a copy of it.
struct ShowArguments {
    char16_t* text;
    int class_letter;
    int32_t id;
};
static_assert(sizeof(ShowArguments) <= sizeof(MainThreadTask::arguments));

} // namespace

// The show task, on the main thread: display and trail, then the text copy goes.
extern "C" void msg_show_task(MainThreadTask* record) {
    ShowArguments a;
    std::memcpy(&a, record->arguments, sizeof a);
    msg_put_in_trl(a.text, a.class_letter, a.id);
    std::free(a.text);
}

extern "C" int msg_show_in_message_area(int class_letter, const char16_t* tmpl, const void*, int32_t id,
                                        va_list args) {
    // Looked up on the first message only, as the hook is bound at start-up.
    static const auto stop_action = ozm_bound_or_null<int (*)()>("stop_action");
    if (stop_action != nullptr) {
        stop_action();
    }
    char16_t buffer[260];
    if (msg_fmt_va(buffer, 260, tmpl, args) != 0) {
        return -1;
    }
    size_t n = std::char_traits<char16_t>::length(buffer) + 1;
    ShowArguments a{static_cast<char16_t*>(std::malloc(n * sizeof(char16_t))), class_letter, id};
    std::memcpy(a.text, buffer, n * sizeof(char16_t));
    MainThreadTask task{msg_show_task};
    std::memcpy(task.arguments, &a, sizeof a);
    // Without a way to the main thread the message is dropped silently.
    if (!MainThread_do_task("process_message", &task, WT_TASK_ASYNC | 0x80)) {
        std::free(a.text);
    }
    return 0;
}

extern "C" int msg_show_lookup(int by_id, const void* key, va_list args) {
    MessageLock guard;
    int letter = -1;
    const char16_t* tmpl = nullptr;
    int32_t id = -1;
    if (!msg_lookup(by_id, key, &letter, &tmpl, &id)) {
        return -1;
    }
    return msg_show_in_message_area(letter, tmpl, key, id, args);
}

extern "C" void msg_display_function_set(msg_display_fn display) {
    display_function = display;
}

extern "C" int msg_print_key(const char* key, ...) {
    va_list args;
    va_start(args, key);
    int result = msg_show_lookup(0, key, args);
    va_end(args);
    return result;
}

extern "C" int msg_print_id(int32_t id, ...) {
    va_list args;
    va_start(args, id);
    int result = msg_show_lookup(1, &id, args);
    va_end(args);
    return result;
}

extern "C" int msg_put_in_trl(const char16_t* text, int class_letter, int32_t) {
    static char16_t buffer[263];
    std::u16string shown;
    if (run_mode_get() == 674257) {
        char16_t prefix[4];
        msg_class_prefix(class_letter, prefix);
        shown = std::u16string(prefix) + std::u16string(text).substr(0, 260);
    } else {
        shown = text;
    }
    size_t n = std::min<size_t>(shown.size(), 262);
    std::memcpy(buffer, shown.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    char16_t* alternative = msg_cut_alt(buffer);
    int shown_class = class_letter == 'L' ? 'D' : class_letter;
    if (display_function != nullptr) {
        display_function(buffer, 0, shown_class, 0);
    } else {
        dbg_order_msg("msg_putwstr", "Function is NULL");
    }
    if (trail_writer_fn writer = bound_trail_writer(); writer != nullptr) {
        std::u16string line =
            alternative != nullptr ? std::u16string(buffer) + u" [" + alternative + u"]" : buffer;
        writer(line.c_str(), shown_class);
    }
    return 1;
}

extern "C" int msg_breakpoint() {
    static const int depth = [] {
        const char* value = std::getenv("VOZ_BREAKPOINT_STACK_DEPTH");
        return value != nullptr && *value != '\0' ? std::atoi(value) : 0;
    }();
    if (depth > 0) {
        stack_trace_dump(depth);
    }
    return 0;
}
