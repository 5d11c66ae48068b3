// Performance timer events: a catalogue of named events that code paths bracket with
// perf_timer_start/perf_timer_stop, forwarded to an optional monitor hook table and to a
// profiling agent bound by name. With neither present a start or stop costs a flag test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a monitor fills for the agent's closing message.
struct PerfTimerStatRecord {
    int64_t elapsed_ns = 0;
    int32_t count = 0;
};

// Caller-owned timer record.
struct PerfTimer {
    void* hook_data = nullptr;               // null when no hook serves this timer
    int64_t start_ns = 0;                    // clock reading at the last start
    PerfTimerStatRecord* stats = nullptr;    // filled by the hook
    int32_t agent_handle = 0;                // 0 when no agent region is open
};

class PerfTimerEvent {
public:
    PerfTimerEvent(int32_t id, std::string name, int32_t level, std::string description, int32_t agent_mode,
                   std::string extra = {});
    virtual ~PerfTimerEvent();

    int32_t id;
    std::string name;
    int32_t level;
    std::string description;
    std::string extra;
    uint8_t options[2] = {0, 0};   // options[1]: chosen in the configuration file
    uint8_t enabled = 1;           // 0 when the level is above the granularity
    int32_t agent_mode;            // 0 reported, 1 reported with flag 32, 2 not reported
};

class PerfTimerStat {
public:
    // The process's catalogue, made on first call.
    static PerfTimerStat& instance();
    // The catalogue when it was made already, else null.
    static PerfTimerStat* existing();

    virtual const char* FormatElapsed(int64_t ns);
    virtual uint64_t Percentage(uint64_t part, uint64_t total);
    virtual ~PerfTimerStat();

    void GetTimerEvent(PerfTimer* timer, int32_t id);
    // False when the id or the name is taken; the event is then not kept.
    bool Register(PerfTimerEvent* event);

    const PerfTimerEvent* find(int32_t id) const;
    const PerfTimerEvent* find(const char* name) const;
    const std::vector<PerfTimerEvent*>& events() const { return events_; }
    int32_t granularity() const { return granularity_; }
    bool all_selected() const { return all_selected_; }

    static constexpr int32_t kEventIds = 133;

private:
    PerfTimerStat();
    std::vector<PerfTimerEvent*> events_;
    std::vector<PerfTimerEvent*> by_id_;
    std::vector<PerfTimerEvent*> by_name_;
    int32_t granularity_;
    bool all_selected_ = true;
};

// The operations of an outside performance monitor; nothing here installs one.
struct PerfTimerHooks {
    int (*start)(PerfTimer* timer, int32_t id);
    void (*stop)(PerfTimer* timer);
};

// Installs a monitor (null removes it). The table must outlive its use.
void perf_timer_hooks_set(const PerfTimerHooks* hooks);

// Nanoseconds on the process clock: clock_gettime, or the virtual clock a test installed.
int64_t perf_timer_now_ns();
// Nanoseconds since the timer's last start, for a monitor's statistics.
int64_t perf_timer_elapsed_ns(const PerfTimer* timer);

int RegisterNewPerfPerfTimerEvent(PerfTimerEvent* event);
int perf_timer_start(PerfTimer* timer, int32_t id);
void perf_timer_stop(PerfTimer* timer);
// PERF_GRANULARITY: FINE 1, ROUGH 2, anything else 3.
int perf_granularity_get();

int32_t DynaTraceStart(int32_t flags, const char* class_text, const char* method_text, const char* format, ...);
void DynaTraceFinish(int32_t* handle, const char* format, ...);
