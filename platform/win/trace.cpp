// The trace of message deliveries that tests read: one line per call of a window procedure.
#include "platform/win/internal/trace.h"
#include "platform/win/internal/extras.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/wm.h"
#include "platform/win/messages.h"
#include "platform/win/winpos.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace plat::win::detail {

namespace {

// The mutex guards lines. The flag is atomic instead, so tracing() can be asked on each delivery
// without taking the lock.
struct Trace {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::atomic<bool> on{false};
};

Trace& trace() {
    // Allocated once and never freed, so messages delivered while static objects are being
    // destroyed at exit still find a live mutex and vector.
    static Trace* t = new Trace;
    return *t;
}

struct MessageName {
    Uint id;
    const char* name;
};

constexpr MessageName kMessageNames[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_GETICON, "WM_GETICON"},
    {WM_SETICON, "WM_SETICON"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_CANCELMODE, "WM_CANCELMODE"},
    {WM_INPUTLANGCHANGEREQUEST, "WM_INPUTLANGCHANGEREQUEST"},
    {WM_INPUTLANGCHANGE, "WM_INPUTLANGCHANGE"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_TIMER, "WM_TIMER"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_USER, "WM_USER"},
    {WM_APP, "WM_APP"},
};

std::string parameter(Uint msg, Lparam lp) {
    // Comes first so that a null pointer shows as 0 and not as a placeholder for something it
    // points to.
    if (!lp)
        return "0";
    // Pointers would differ from run to run; the trace names what they point to.
    if (msg == WM_NCCREATE || msg == WM_CREATE)
        return "{CREATESTRUCT}";
    if (msg == WM_TIMER)
        return "{TIMERPROC}";
    if (msg == WM_SETTEXT)
        return "{TEXT}";
    if (msg == WM_GETTEXT)
        return "{BUFFER}";
    return std::to_string(lp);
}

} // namespace

std::string message_name(Uint msg) {
    // The table goes first, so WM_USER and WM_APP themselves print bare rather than with "+0".
    for (const MessageName& m : kMessageNames)
        if (m.id == msg)
            return m.name;
    if (std::string name = wm_message_name(msg); !name.empty())
        return name;
    if (std::string name = extras_message_name(msg); !name.empty())
        return name;
    // Message 0x8005 becomes WM_APP+5, and below, 0x0401 becomes WM_USER+1. Values from 0xC000 up,
    // where registered messages lie, go on to the hex form.
    if (msg >= WM_APP && msg < 0xC000)
        return "WM_APP+" + std::to_string(msg - WM_APP);
    if (msg >= WM_USER && msg < WM_APP)
        return "WM_USER+" + std::to_string(msg - WM_USER);
    // Four digits is a minimum; the longest result, eight digits with the prefix and terminator,
    // takes 11 of the 16 places.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", msg);
    return hex;
}

bool tracing() {
    // Relaxed is enough because the flag guards no data; the lines are reached under the mutex.
    return trace().on.load(std::memory_order_relaxed);
}

// Does not look at the flag itself, so asking tracing() first is up to the caller. Each level of
// depth indents by two spaces, which shows nested deliveries.
void trace_delivery(int depth, char kind, int window_number, Uint msg, Wparam wp, Lparam lp) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += kind;
    line += " #" + std::to_string(window_number) + " " + message_name(msg) + " " + std::to_string(wp) + " " +
            (wm_parameter(msg, wp, lp).empty() ? parameter(msg, lp) : wm_parameter(msg, wp, lp));
    Trace& t = trace();
    // Taken only once the text is complete, so the name lookups run outside the lock.
    std::lock_guard lock(t.mutex);
    t.lines.push_back(std::move(line));
}

void trace_start() {
    Trace& t = trace();
    std::lock_guard lock(t.mutex);
    // Drops lines left from an earlier run before recording is switched on.
    t.lines.clear();
    t.on = true;
}

std::vector<std::string> trace_lines_take() {
    Trace& t = trace();
    std::lock_guard lock(t.mutex);
    std::vector<std::string> lines;
    // Empties the store but leaves tracing on, so the next call returns just the lines added since
    // this one.
    lines.swap(t.lines);
    return lines;
}

} // namespace plat::win::detail
