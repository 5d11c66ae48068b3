#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/tokens.h"

#include "basictk/baselib/sync.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/notification.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_intname.h"
#include "platform/clock/tick.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr size_t kCommentPiece = 257;
constexpr size_t kTagNameMax = 239;
constexpr int kDefaultTimeout = 60;

enum class TagState { ready, not_ready };

// The thread that ends the run when a tag is waited for too long, and the event that stops it.
struct Watchdog {
    std::thread thread;
    btkWinEvent wake;
};

struct Tag {
    std::string name;
    TagState state = TagState::not_ready;
    bool never_registered = true; // made by a sync line, not by the program
    bool in_use = true;
    bool unregister_when_written = false;
    int timeout = kDefaultTimeout; // seconds; -1 never
    int waiting = 0;               // read-ahead lines waiting for it while the loop waits
    int fresh = 0;                 // read-ahead lines naming it that nobody has waited on yet
    // Owned; a plain pointer, so that a watchdog still running at the process's end is no fault.
    Watchdog* watchdog = nullptr;
};

struct Entry {
    bool present = false;
    std::u16string text;
    int line = -1;
    int sync_line = -1;
    std::vector<size_t> tags;
};

struct Input {
    FILE* file = nullptr;
    std::string name; // of the open file
    int physical_lines = 0;
    int current_line = 0;
    int cr_mode = -1; // undecided
    Entry next;
    std::vector<Tag> tags;
    bool wait_printed = false;
    tc_comment_hook comment = nullptr;
    tc_fallback_hook fallback = nullptr;
    tc_status_hook status = nullptr;
    bool driven = false;
    bool continue_on = false;
    // The line handed out last, and whether the next read hands it out again.
    Entry handed;
    bool again = false;
    bool handed_again = false; // the line handed out last was a failed line given once more
};
// Lives as long as the process, as the watchdogs its tags own may: a run that ends on a time-out exits
// with its watchdogs still held.
Input& in = *new Input;

struct Output {
    FILE* file = nullptr;
    std::string name;
    std::vector<size_t> pending_tags; // sync lines due in front of the next text
    bool at_line_start = true;
    std::chrono::steady_clock::time_point clock_start;
    std::chrono::steady_clock::time_point last_timing;
    bool clock_started = false;
    int lines = 0; // pieces of text written
};
Output out;

constexpr size_t kVariableNameMax = 30;
constexpr size_t kVariableValueMax = 250;
constexpr size_t kSubstitutedMax = 260;
constexpr size_t kSyncLineMax = 258;

// Variables by name, kept sorted for the binary search.
std::vector<std::pair<std::u16string, std::u16string>> variables;

bool SwitchOn(const char* value) {
    return value != nullptr && (*value == 'T' || *value == 't' || *value == 'Y' || *value == 'y');
}

bool TimingOn() {
    static const bool on = SwitchOn(_ui_getenv_hidden(ui_hide("UI_TRAIL_TIMING")));
    return on;
}

bool TagMessagesOn() {
    static const bool on = SwitchOn(_ui_getenv_hidden(ui_hide("UI_TRAIL_TAG_MESSAGES")));
    return on;
}

// Tag time-outs are on in regression runs, else under a hidden switch.
bool TimeoutsOn() {
    static const bool on = SwitchOn(_ui_getenv_hidden(ui_hide("UI_TRAIL_TAG_TIMEOUT")));
    return run_mode_is_regression() != 0 || on;
}

int NewTagTimeout() {
    return kDefaultTimeout;
}

// Guards the look-ahead, the tag table and the pending output tags; peers mark tags ready from their
// own threads. The time-out lock guards only the expired tag, which watchdogs set; the two are never
// held together.
std::recursive_mutex& CoordinatorLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::mutex& TimeoutLock() {
    static std::mutex lock;
    return lock;
}
int timed_out_tag = -1;

using Locked = std::lock_guard<std::recursive_mutex>;

// Runs beside the main thread: touches nothing of the coordinator but the expired tag.
// The time-out runs on the window system's clock, which tests may run virtually: the wait is then
// cut into short slices, after each of which the clock is read again.
bool WokenBeforeTheTimeOut(Watchdog* watchdog, int seconds) {
    constexpr int32_t kVirtualSliceMs = 20;
    const bool virtual_clock = plat::clock::tick_mode() == plat::clock::TickMode::virtual_;
    const uint64_t deadline = plat::clock::tick_peek_ms() + uint64_t(seconds) * 1000;
    for (;;) {
        const uint64_t now = plat::clock::tick_peek_ms();
        if (now >= deadline) {
            return false;
        }
        const uint64_t left = deadline - now;
        const int32_t slice = int32_t(std::min<uint64_t>(left, virtual_clock ? kVirtualSliceMs : INT32_MAX));
        if (watchdog->wake.Wait(slice) == 0) {
            return true;
        }
    }
}

void tc_tag_watchdog(Watchdog* watchdog, int index, int seconds) {
    if (WokenBeforeTheTimeOut(watchdog, seconds)) {
        return;
    }
    {
        std::lock_guard<std::mutex> locked(TimeoutLock());
        timed_out_tag = index;
    }
    tc_wake_main_loop();
}

void StopWatchdog(Tag& tag) {
    if (tag.watchdog == nullptr) {
        return;
    }
    tag.watchdog->wake.Set();
    tag.watchdog->thread.join();
    delete tag.watchdog;
    tag.watchdog = nullptr;
}

// A watchdog runs while the loop waits for a tag that is not ready and may time out.
void ArmWatchdog(size_t i, bool stop) {
    Tag& tag = in.tags[i];
    const bool wanted = TimeoutsOn() && tag.state != TagState::ready && tag.waiting > 0 && tag.timeout != -1;
    if (stop || !wanted) {
        StopWatchdog(tag);
    }
    if (!wanted || tag.watchdog != nullptr) {
        return;
    }
    auto* watchdog = new Watchdog;
    if (!watchdog->wake.Create(false, false)) {
        delete watchdog;
        return;
    }
    try {
        watchdog->thread = std::thread(tc_tag_watchdog, watchdog, int(i), tag.timeout);
    } catch (const std::system_error&) {
        _ui_msg_debug(UI_MSG_INTERNAL, "%s: no watchdog for tag '%s'", "tc_arm_tag_watchdog", tag.name.c_str());
        delete watchdog;
        return;
    }
    tag.watchdog = watchdog;
}

// Every read-ahead line naming a tag counts until the loop waits on it.
void CountFresh(const Entry& entry) {
    for (const size_t i : entry.tags) {
        if (in.tags[i].in_use) {
            ++in.tags[i].fresh;
        }
    }
}

// One physical line with its LF removed, and the number of pieces of up to 259 bytes it came in;
// false at the end of input.
bool ReadPhysical(std::string& line, bool& had_lf, int& pieces) {
    line.clear();
    had_lf = false;
    pieces = 0;
    char piece[260];
    while (std::fgets(piece, sizeof piece, in.file) != nullptr) {
        ++pieces;
        line += piece;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            had_lf = true;
            return true;
        }
    }
    return !line.empty();
}

bool EndsWithContinuation(const std::string& line, size_t& cut) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    if (end == 0 || line[end - 1] != '\\') {
        return false;
    }
    cut = end - 1;
    return true;
}

// The physical line's variables replaced, as wide text and back, so that no character is split.
void SubstituteVariables(std::string& line, int number) {
    if (line.find("${") == std::string::npos) {
        return;
    }
    std::u16string wide = _ui_trail_widen_line(line);
    trl_substitute_variables(&wide, number);
    line = btk::u16::narrow(wide);
}

// One logical line as narrow text, with its LF; false at the end of input with nothing read. Every
// piece counts as a line read, except those of reserved and comment lines, which count once; the
// line's number is the count at its last piece.
bool tc_read_logical_line(std::string& logical, int& number) {
    logical.clear();
    bool any = false;
    std::string line;
    bool had_lf = false;
    int pieces = 0;
    while (ReadPhysical(line, had_lf, pieces)) {
        const size_t bytes = line.size() + (had_lf ? 1 : 0);
        if (bytes > 8 && line.compare(0, 8, "!mem_use") == 0) {
            ++in.physical_lines;
            continue;
        }
        if (!line.empty() && line[0] == '!' && in.comment != nullptr) {
            ++in.physical_lines;
            in.comment(line);
            continue;
        }
        in.physical_lines += pieces;
        number = in.physical_lines;
        any = true;
        if (in.cr_mode < 0) {
            in.cr_mode = line.find('\r') != std::string::npos ? 1 : 0;
        }
        if (in.cr_mode == 1 && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        SubstituteVariables(line, number);
        size_t cut = 0;
        if (had_lf && (line.empty() || line[0] != '!') && EndsWithContinuation(line, cut)) {
            logical.append(line, 0, cut);
            continue;
        }
        logical += line;
        if (had_lf) {
            logical += '\n';
        }
        return true;
    }
    return any;
}

constexpr size_t kTagRecordsMax = 256;
constexpr size_t kRegisteredTextMax = 4096;

void Unregister(size_t i) {
    Tag& tag = in.tags[i];
    if (TagMessagesOn()) {
        std::printf("!TrailTag %s unregistered\n", tag.name.c_str());
    }
    StopWatchdog(tag);
    tag = Tag{};
    tag.in_use = false;
}

// The tag of the name, made (not ready, as a sync line's) when it is new; -1 when the table is full
// or the name cannot be one. A sync line's tag named once more counts as registered from then on.
int RegisterTag(const std::string& name) {
    size_t free = in.tags.size();
    for (size_t i = 0; i < in.tags.size(); ++i) {
        Tag& tag = in.tags[i];
        if (tag.in_use && tag.name == name) {
            if (tag.never_registered) {
                tag.never_registered = false;
                tag.unregister_when_written = false;
                tag.timeout = NewTagTimeout();
                StopWatchdog(tag);
                if (TagMessagesOn()) {
                    std::printf("!TrailTag %s registered\n", tag.name.c_str());
                }
            }
            return int(i);
        }
        if (!tag.in_use && free == in.tags.size()) {
            free = i;
        }
    }
    if (name.size() > kTagNameMax) {
        _ui_msg_debug(UI_MSG_INTERNAL, "%s: Invalid tag name '%s'", "tc_register_tag", name.c_str());
        return -1;
    }
    if (free == in.tags.size()) {
        if (in.tags.size() >= kTagRecordsMax) {
            return -1;
        }
        in.tags.emplace_back();
    }
    in.tags[free] = Tag{name, TagState::not_ready, true};
    in.tags[free].timeout = NewTagTimeout();
    return int(free);
}

// The names at blanks and line ends, from the first 4096 characters; a name that gives no tag is left
// out of the list.
void RegisterTags(std::string_view names, std::vector<size_t>& list) {
    names = names.substr(0, kRegisteredTextMax);
    size_t at = 0;
    while (at < names.size()) {
        const size_t end = std::min(names.find_first_of(" \n", at), names.size());
        if (end > at) {
            const int index = RegisterTag(std::string(names.substr(at, end - at)));
            if (index >= 0) {
                list.push_back(size_t(index));
            }
        }
        at = end + 1;
    }
}

void tc_fill_lookahead(Entry& entry) {
    entry = Entry{};
    std::string logical;
    int number = 0;
    while (in.file != nullptr && tc_read_logical_line(logical, number)) {
        if (logical.compare(0, 6, "~ Sync") == 0) {
            RegisterTags(std::string_view(logical).substr(6), entry.tags);
            entry.sync_line = number;
            continue;
        }
        entry.present = true;
        // The whole logical line converts at once, so no character is split between pieces.
        entry.text = _ui_trail_widen_line(logical);
        entry.line = number;
        if (entry.sync_line < 0) {
            entry.sync_line = number;
        }
        return;
    }
}

bool tc_tags_ready(const Entry& entry) {
    return std::all_of(entry.tags.begin(), entry.tags.end(),
                       [](size_t i) { return in.tags[i].state == TagState::ready; });
}

// "Waiting" while a line's tags hold it, "Finished waiting" when they let it go; only in a run mode
// other than the normal one. Whether it was shown.
bool tc_print_wait_status(const Entry& entry, bool waiting) {
    if (run_mode_is_normal() != 0 || entry.tags.empty()) {
        return false;
    }
    std::printf("%d:: %s for trail %s: ", entry.sync_line, waiting ? "Waiting" : "Finished waiting",
                entry.tags.size() == 1 ? "tag" : "tags");
    for (size_t n = 0; n < entry.tags.size(); ++n) {
        const Tag& tag = in.tags[entry.tags[n]];
        std::printf("%s (%s)%s", tag.name.c_str(), tag.state == TagState::ready ? "READY" : "NOT_READY",
                    n + 1 < entry.tags.size() ? ", " : "\n");
    }
    std::fflush(stdout);
    return true;
}

void WriteBytes(std::string_view bytes) {
    btk_fwrite(bytes.data(), 1, bytes.size(), out.file);
}

// "~ Sync" lines naming the tags, as many names on a line as fit.
void WriteSyncTags(const std::vector<size_t>& tags) {
    std::string line = "~ Sync";
    bool named = false;
    for (const size_t i : tags) {
        if (i >= in.tags.size() || !in.tags[i].in_use) {
            continue;
        }
        const std::string& name = in.tags[i].name;
        if (6 + 1 + name.size() + 1 > kSyncLineMax) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: tag name '%s' too long to be output", "_tc_write_sync_tag",
                          name.c_str());
            continue;
        }
        if (line.size() + 1 + name.size() + 1 > kSyncLineMax) {
            WriteBytes(line + "\n");
            line = "~ Sync";
        }
        line += " " + name;
        named = true;
    }
    if (named) {
        WriteBytes(line + "\n");
    }
}

int64_t Milliseconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

} // namespace

FILE* tc_open_input_file(const std::string& name, const char* mode) {
    return btk_fopen(name.c_str(), mode);
}

bool tc_open_input(const std::string& name) {
    Locked locked(CoordinatorLock());
    // One input at a time: a second open while one is open is refused.
    if (in.file != nullptr) {
        return false;
    }
    in.file = tc_open_input_file(name, "r");
    if (in.file == nullptr) {
        return false;
    }
    in.name = name;
    in.physical_lines = 0;
    in.current_line = 0;
    in.cr_mode = -1;
    for (Tag& tag : in.tags) {
        StopWatchdog(tag);
    }
    in.tags.clear();
    // The look-ahead is filled before playback installs its comment hook: a directive on the first
    // line has no effect.
    in.comment = nullptr;
    tc_fill_lookahead(in.next);
    CountFresh(in.next);
    return true;
}

void tc_close_input() {
    Locked locked(CoordinatorLock());
    if (in.file != nullptr) {
        btk_fclose(in.file);
        in.file = nullptr;
    }
    in.next = Entry{};
    in.handed = Entry{};
    in.again = false;
    in.handed_again = false;
    in.cr_mode = -1;
    in.physical_lines = 0;
    // The current line number stays: the line that ended playback is named after the input closed.
    // Stepping belongs to the trail that asked for it.
    in.driven = false;
}

const std::string& tc_input_file_name() {
    static const std::string none;
    return in.file != nullptr ? in.name : none;
}

bool tc_input_open() {
    return in.file != nullptr || in.next.present;
}

bool tc_read_line(std::u16string* line) {
    if (in.again) {
        // The line the handlers were offered, once more; the look-ahead stays as it was.
        in.again = false;
        in.handed_again = true;
        *line = in.handed.text;
        in.current_line = in.handed.line;
        return true;
    }
    const bool may = tc_line_may_proceed();
    Locked locked(CoordinatorLock());
    if (!in.next.present) {
        tc_close_input();
        return false;
    }
    Entry taken = std::move(in.next);
    *line = taken.text;
    in.handed = Entry{true, std::move(taken.text), taken.line, taken.sync_line, {}};
    in.handed_again = false;
    in.current_line = taken.line;
    if (may) {
        // A tag lives until the line that waits for it has gone: a later sync line waits anew.
        for (auto i = taken.tags.rbegin(); i != taken.tags.rend(); ++i) {
            Tag& tag = in.tags[*i];
            if (!tag.in_use) {
                continue;
            }
            if (tag.fresh > 0) {
                --tag.fresh;
            } else if (tag.waiting > 0) {
                --tag.waiting;
            }
            ArmWatchdog(*i, false);
            tc_unregister_tag(int(*i));
        }
    }
    tc_fill_lookahead(in.next);
    CountFresh(in.next);
    if (!may) {
        // Handed out early: the next line waits for these tags as well.
        in.next.tags.insert(in.next.tags.end(), taken.tags.begin(), taken.tags.end());
    }
    return true;
}

bool tc_peek_line(std::u16string* line) {
    Locked locked(CoordinatorLock());
    if (!in.next.present) {
        if (line != nullptr) {
            line->clear();
        }
        return false;
    }
    if (line != nullptr) {
        *line = in.next.text;
    }
    return true;
}

int tc_current_line() {
    return in.current_line;
}

int tc_next_line() {
    return in.next.present ? in.next.line : 0;
}

bool tc_line_may_proceed() {
    if (thr_is_main_thread() != 0) {
        tc_check_timeout();
    }
    Locked locked(CoordinatorLock());
    if (!tc_input_open()) {
        return false;
    }
    // The waiting status shows once, and again only in front of a time-out's report; a line let go
    // shows it only with the tag messages.
    if (tc_tags_ready(in.next)) {
        if (TagMessagesOn()) {
            tc_print_wait_status(in.next, false);
        }
        return true;
    }
    if (!in.wait_printed) {
        in.wait_printed = tc_print_wait_status(in.next, true);
    }
    return false;
}

void tc_begin_wait() {
    Locked locked(CoordinatorLock());
    for (const size_t i : in.next.tags) {
        Tag& tag = in.tags[i];
        if (tag.in_use && tag.fresh > 0) {
            tag.waiting += tag.fresh;
            tag.fresh = 0;
            ArmWatchdog(i, false);
        }
    }
}

void tc_wake_main_loop() {
    _main_thread_wake();
}

void tc_check_timeout() {
    int index = -1;
    {
        std::lock_guard<std::mutex> locked(TimeoutLock());
        if (timed_out_tag < 0 || !TimeoutsOn()) {
            return;
        }
        index = std::exchange(timed_out_tag, -1);
    }
    {
        Locked locked(CoordinatorLock());
        in.wait_printed = false;
        tc_print_wait_status(in.next, true);
        if (size_t(index) < in.tags.size()) {
            const Tag& tag = in.tags[size_t(index)];
            std::printf("Trail tag %s timed out after %d seconds.%s\n", tag.name.c_str(), tag.timeout,
                        tag.never_registered ? " (The trail tag was never registered)\n" : "");
        }
        std::printf("This test is killed due to time out\n");
        std::fflush(stdout);
        // The run ends here: no watchdog may still run while the process's exit destroys what it uses.
        for (Tag& tag : in.tags) {
            StopWatchdog(tag);
        }
    }
    app_exit(1);
    // An exit hook that returns does not keep a timed-out run going.
    std::_Exit(1);
}

void tc_set_comment_hook(tc_comment_hook hook) {
    in.comment = hook;
}

void tc_set_fallback_hook(tc_fallback_hook hook) {
    in.fallback = hook;
}

void tc_set_status_hook(tc_status_hook hook) {
    in.status = hook;
}

int tc_call_status_hook(int code) {
    return in.status != nullptr ? in.status(code) : -1;
}

namespace {

struct Handler {
    tc_handler function;
    void* data;
    intptr_t value;
};

// Handlers are walked and called here, never through the registry's own calls.
void NotCalled(int32_t, void*) {}

void FreeHandler(void** object) {
    delete static_cast<Handler*>(*object);
    *object = nullptr;
}

int32_t HandlerApplication() {
    static const int32_t application = ozm_notification_add_application("trail_coordinator");
    return application;
}

constexpr int32_t kOfferedEvent = 0;

// Each handler of the event in registration order, until the visitor answers true.
template <typename Visit> void EachHandler(Visit visit) {
    Ozm_notify_pos position{};
    ozm_notifications_init_loop(HandlerApplication(), kOfferedEvent, &position);
    ozm_notify_fn callback = nullptr;
    int32_t id = 0;
    void* object = nullptr;
    while (ozm_notifications_get_next(HandlerApplication(), kOfferedEvent, &position, &callback, &id, &object) ==
           1) {
        if (object != nullptr && visit(static_cast<Handler*>(object))) {
            return;
        }
    }
}

bool DrivenSwitchOn() {
    // Looked up at each use: a test driver may set it while the program runs.
    return _ui_getenv_hidden(ui_hide("UI_TRAIL_DRIVEN")) != nullptr;
}

} // namespace

int tc_add_handler(tc_handler function, void* data, intptr_t value) {
    if (function == nullptr) {
        return -1;
    }
    auto* handler = new Handler{function, data, value};
    if (ozm_notification_add(HandlerApplication(), kOfferedEvent, NotCalled, handler, FreeHandler) < 0) {
        delete handler;
        return -1;
    }
    return 0;
}

int tc_remove_handler(tc_handler function, void* data) {
    Handler* found = nullptr;
    EachHandler([&](Handler* handler) {
        found = handler->function == function && handler->data == data ? handler : nullptr;
        return found != nullptr;
    });
    return found != nullptr &&
                   ozm_notification_remove_object(HandlerApplication(), kOfferedEvent, NotCalled, found) == 1
               ? 1
               : 0;
}

int tc_handle_unknown_line() {
    if (DrivenSwitchOn() && run_mode_is_active(-1) != 0) {
        in.driven = true;
        tc_call_status_hook(1);
    }
    bool called = false;
    EachHandler([&](Handler* handler) {
        handler->function(handler->data, handler->value);
        called = true;
        return false;
    });
    // A line that fails again once handed out again goes on to the fallback: handing it out for
    // ever would never let the trail move on.
    if (in.continue_on && in.handed.present && !in.handed_again) {
        in.again = true;
        return 1;
    }
    if (in.fallback != nullptr) {
        in.fallback();
        return 1;
    }
    return called ? 1 : 0;
}

int32_t tc_set_input_mode(int32_t mode) {
    static int32_t current = 1;
    const int32_t old = std::exchange(current, mode);
    pfa_set_input_mode(mode);
    return old;
}

bool tc_set_driven(bool on) {
    return std::exchange(in.driven, on);
}

bool tc_is_driven() {
    return in.driven;
}

bool tc_set_continue(bool on) {
    return std::exchange(in.continue_on, on);
}

bool tc_continue() {
    return in.continue_on;
}

bool tc_tag_ready(const std::string& name) {
    bool known = false;
    {
        Locked locked(CoordinatorLock());
        for (size_t i = 0; i < in.tags.size() && !known; ++i) {
            Tag& tag = in.tags[i];
            if (tag.in_use && tag.name == name) {
                tag.state = TagState::ready;
                tag.never_registered = false;
                ArmWatchdog(i, false);
                known = true;
            }
        }
        if (!known && in.tags.size() < kTagRecordsMax) {
            in.tags.push_back({name, TagState::ready, false});
        }
    }
    // A loop waiting for the tag looks again.
    tc_wake_main_loop();
    return known;
}

bool tc_open_output(const std::string& name) {
    if (out.file != nullptr) {
        return true;
    }
    if (!out.clock_started) {
        out.clock_start = out.last_timing = std::chrono::steady_clock::now();
        out.clock_started = true;
    }
    out.file = btk_fopen(name.c_str(), "w+");
    if (out.file == nullptr) {
        return false;
    }
    out.name = name;
    return true;
}

bool tc_output_open() {
    return out.file != nullptr;
}

const std::string& tc_output_file_name() {
    return out.name;
}

bool tc_write_line(std::u16string_view text) {
    if (out.file == nullptr) {
        return false;
    }
    std::vector<size_t> tags;
    {
        Locked locked(CoordinatorLock());
        tags = std::exchange(out.pending_tags, {});
    }
    if (TimingOn() && out.at_line_start) {
        const auto now = std::chrono::steady_clock::now();
        char comment[96];
        std::snprintf(comment, sizeof comment, "TRAIL_TIMING: session time %lld (ms), interval = %lld (ms)",
                      static_cast<long long>(Milliseconds(now - out.clock_start)),
                      static_cast<long long>(Milliseconds(now - out.last_timing)));
        out.last_timing = now;
        tc_write_comment(btk::u16::widen(comment));
    }
    if (TimingOn()) {
        out.at_line_start =
            !text.empty() && text.back() == u'\n' && (text.size() < 2 || text[text.size() - 2] != u'\\');
    }
    if (!tags.empty()) {
        Locked locked(CoordinatorLock());
        WriteSyncTags(tags);
        for (const size_t i : tags) {
            if (i < in.tags.size() && in.tags[i].unregister_when_written) {
                Unregister(i);
            }
        }
    }
    tc_put_line(out.file, &out.lines, text);
    return true;
}

int tc_put_line(FILE* output, int* counter, std::u16string_view text) {
    if (output == nullptr) {
        return 0;
    }
    const std::string bytes = btk::u16::narrow(text);
    btk_fwrite(bytes.data(), 1, bytes.size(), output);
    if (counter != nullptr) {
        ++*counter;
    }
    return 1;
}

void tc_tags_written(const int32_t* tags, int count) {
    Locked locked(CoordinatorLock());
    for (int i = 0; tags != nullptr && i < count; ++i) {
        if (tags[i] < 0 || size_t(tags[i]) >= in.tags.size() || !in.tags[size_t(tags[i])].in_use) {
            continue;
        }
        out.pending_tags.push_back(size_t(tags[i]));
        if (TagMessagesOn()) {
            std::printf("!TrailTag %s will be written to output\n", in.tags[size_t(tags[i])].name.c_str());
        }
    }
}

int tc_unregister_tag(int index) {
    Locked locked(CoordinatorLock());
    if (index < 0 || size_t(index) >= in.tags.size()) {
        return 0;
    }
    const size_t i = size_t(index);
    if (std::find(out.pending_tags.begin(), out.pending_tags.end(), i) != out.pending_tags.end()) {
        in.tags[i].unregister_when_written = true;
    } else if (in.tags[i].in_use) {
        Unregister(i);
    }
    return 1;
}

int tc_register_tag(const std::string& text, std::vector<size_t>* indices) {
    Locked locked(CoordinatorLock());
    std::vector<size_t> list;
    RegisterTags(text, list);
    if (indices != nullptr) {
        *indices = list;
    }
    return int(list.size());
}

bool tc_set_variable(std::u16string_view name, std::u16string_view value) {
    if (name.empty() || name.size() > kVariableNameMax || value.size() > kVariableValueMax) {
        return false;
    }
    const auto at =
        std::lower_bound(variables.begin(), variables.end(), name,
                         [](const auto& entry, std::u16string_view key) { return entry.first < key; });
    if (at != variables.end() && at->first == name) {
        at->second = value;
    } else {
        variables.emplace(at, std::u16string(name), std::u16string(value));
    }
    return true;
}

void trl_substitute_variables(std::u16string* line, int line_number) {
    if (variables.empty() || line->find(u"${") == std::u16string::npos) {
        return;
    }
    std::u16string result;
    bool found = false;
    size_t at = 0;
    for (size_t start = line->find(u"${"); start != std::u16string::npos; start = line->find(u"${", at)) {
        const size_t end = line->find(u'}', start + 2);
        if (end == std::u16string::npos) {
            break;
        }
        const std::u16string_view name = std::u16string_view(*line).substr(start + 2, end - start - 2);
        const auto entry =
            std::lower_bound(variables.begin(), variables.end(), name,
                             [](const auto& e, std::u16string_view key) { return e.first < key; });
        result.append(*line, at, start - at);
        if (!name.empty() && entry != variables.end() && entry->first == name) {
            result += entry->second;
            found = true;
        } else {
            result.append(*line, start, end + 1 - start);
        }
        at = end + 1;
    }
    if (!found) {
        return;
    }
    result.append(*line, at, std::u16string::npos);
    if (result.size() >= kSubstitutedMax) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: overflow in line %d, '%s'", "trl_substitute_variables",
                      line_number, btk::u16::narrow(*line).c_str());
        return;
    }
    *line = std::move(result);
}

bool tc_write_comment(std::u16string_view text) {
    if (out.file == nullptr) {
        return false;
    }
    for (;;) {
        const size_t end = std::min(text.find(u'\n'), text.size());
        std::u16string_view line = text.substr(0, end);
        do {
            const std::u16string_view piece = line.substr(0, kCommentPiece);
            tc_put_line(out.file, &out.lines, u"!" + std::u16string(piece) + u"\n");
            line.remove_prefix(piece.size());
        } while (!line.empty());
        if (end + 1 >= text.size()) {
            return true;
        }
        text.remove_prefix(end + 1);
    }
}

void tc_write_header(std::u16string_view text) {
    tc_write_comment(text);
}

void tc_flush_output() {
    if (out.file != nullptr) {
        std::fflush(out.file);
    }
}
