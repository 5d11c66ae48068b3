#include "plugin_runtime/sys_services.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// The value the alarm handler receives.
constexpr int kAlarmValue = 10;

int g_crash_mode = 0;
int g_crash_lock = 0;
bool g_allow_crash_read = false;
int g_noninteractive = 0;
std::atomic<alarm_handler_fn> g_alarm_handler{nullptr};

// One pending alarm; the waiting thread holds it too, so it outlives a cancel.
struct Alarm {
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    int seconds = 0;
};

bool is_always(const char* value) {
    const char* word = "ALWAYS";
    for (; *value != '\0' && *word != '\0'; ++value, ++word)
        if (std::toupper(static_cast<unsigned char>(*value)) != *word)
            return false;
    return *value == '\0' && *word == '\0';
}

std::mutex g_alarm_mutex;
std::shared_ptr<Alarm> g_alarm;

void* run_alarm(void* argument) {
    std::unique_ptr<std::shared_ptr<Alarm>> holder(static_cast<std::shared_ptr<Alarm>*>(argument));
    const std::shared_ptr<Alarm> alarm = *holder;
    bool cancelled = false;
    {
        std::unique_lock<std::mutex> lock(alarm->mutex);
        cancelled = alarm->wake.wait_for(lock, std::chrono::seconds(alarm->seconds),
                                         [&] { return alarm->cancelled; });
    }
    const alarm_handler_fn handler = g_alarm_handler.load();
    if (!cancelled && handler != nullptr)
        handler(kAlarmValue);
    std::lock_guard<std::mutex> lock(g_alarm_mutex);
    if (g_alarm == alarm)
        g_alarm.reset();
    return nullptr;
}

void cancel(const std::shared_ptr<Alarm>& alarm) {
    std::lock_guard<std::mutex> lock(alarm->mutex);
    alarm->cancelled = true;
    alarm->wake.notify_all();
}

} // namespace

extern "C" {

int crash_mode_get() {
    if (g_crash_mode == 0 && !g_allow_crash_read) {
        g_allow_crash_read = true;
        if (const char* value = std::getenv("ALLOW_CRASH"))
            g_crash_mode = is_always(value) ? 3 : 2;
    }
    return g_crash_mode != 0 ? g_crash_mode : 3;
}

int crash_mode_set(int mode) {
    return crash_mode_set_locked(mode, 0);
}

int crash_mode_set_locked(int mode, int lock) {
    const int previous = g_crash_mode;
    if (g_crash_lock == 0 || (g_crash_lock == 1 && lock == 1)) {
        g_crash_mode = mode;
        g_crash_lock = lock;
    }
    return previous;
}

void noninteractive_flag_set(int flag) {
    g_noninteractive = flag;
}

int noninteractive_flag_get() {
    return g_noninteractive;
}

double round_half_up(double x) {
    return std::trunc(x + 0.5);
}

void sys_nop() {}

int sys_true() {
    return 1;
}

int sys_minus_one() {
    return -1;
}

int user_id_get() {
    return 0;
}

int group_id_get() {
    return 0;
}

alarm_handler_fn signal_set(int number, alarm_handler_fn handler) {
    if (number != ALARM_SIGNAL)
        return nullptr;
    g_alarm_handler.store(handler);
    return handler;
}

int alarm_start(int seconds) {
    auto alarm = std::make_shared<Alarm>();
    alarm->seconds = seconds > 0 ? seconds : 0;
    {
        std::lock_guard<std::mutex> lock(g_alarm_mutex);
        if (g_alarm)
            cancel(g_alarm);
        g_alarm = alarm;
    }
    auto* holder = new std::shared_ptr<Alarm>(alarm);
    if (!btk_thread_start_detached(run_alarm, holder, 0)) {
        delete holder;
        std::fputs("Failed to create timer thread.\n", stdout);
        std::lock_guard<std::mutex> lock(g_alarm_mutex);
        if (g_alarm == alarm)
            g_alarm.reset();
    }
    return 0;
}

void alarm_cancel() {
    std::shared_ptr<Alarm> alarm;
    {
        std::lock_guard<std::mutex> lock(g_alarm_mutex);
        alarm.swap(g_alarm);
    }
    if (!alarm) {
        std::fputs("No alarm to terminate.\n", stdout);
        return;
    }
    cancel(alarm);
}

} // extern "C"
