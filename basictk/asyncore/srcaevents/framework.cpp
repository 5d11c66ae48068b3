#include "basictk/asyncore/srcaevents/framework.h"

#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/baselib/streamsrc/logging.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "platform/module/module.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNotInitialized = 33;
constexpr int32_t kInProgress = 162;
constexpr int32_t kDefaultUnloadMs = 2000;

// A counted start: the work runs on the first start and the stop work on the last stop.
struct CountedStart {
    std::mutex guard;
    int32_t count = 0;
    int32_t status = kNotInitialized;

    template <typename Work> int32_t Start(Work work) {
        std::lock_guard<std::mutex> held(guard);
        if (++count == 1) {
            status = kInProgress;
            status = work();
        }
        return status;
    }
    template <typename Work> void Stop(Work work) {
        std::lock_guard<std::mutex> held(guard);
        if (count > 0 && --count == 0) {
            work();
            status = kNotInitialized;
        }
    }
};

CountedStart& library_start() {
    static CountedStart* start = new CountedStart;
    return *start;
}

CountedStart& log_start() {
    static CountedStart* start = new CountedStart;
    return *start;
}

struct AreaRow {
    const char* key;
    const char* description;
};
constexpr AreaRow kAreas[] = {
    {"CORE_COMMAPI_BASE", "Basic COMMAPI operations"},
    {"CORE_COMMAPI_LIFECYCLE", "COMMAPI objects lifecycle"},
    {"CORE_COMMAPI_STATES", "COMMAPI objects states and transitions"},
    {"CORE_COMMAPI_EVID", "COMMAPI events dispatch"},
    {"CORE_COMMAPI_RECOVERY", "COMMAPI recovery processing/handling"},
};
constexpr const char* kAllAreas = "CORE_COMMAPI_ALL";

struct LoggerRow {
    const char* name;
    const char* description;
    const char* parent; // null: a top-level logger of the log manager
};
constexpr LoggerRow kLoggers[] = {
    {"Core", "Framework logger", nullptr},
    {"CommApi", "Communication layer base logger", "Core"},
    {"Transport", "Communication transport logger", "CommApi"},
    {"Connector", "Connector base logger", "CommApi"},
    {"Acceptor", "Acceptor base logger", "CommApi"},
    {"Connection", "Connection base logger", "CommApi"},
    {"MsgTransport", "Message transport logger", "CommApi"},
    {"MCConnector", "MsgChannel connector base logger", "CommApi"},
    {"MCAcceptor", "MsgChannel acceptor base logger", "CommApi"},
    {"MsgChannel", "MsgChannel base logger", "CommApi"},
    {"MCMessager", "Messager base logger", "CommApi"},
};
constexpr size_t kLoggerCount = sizeof kLoggers / sizeof kLoggers[0];

struct LogState {
    btkLogArea* areas[6] = {};
    btkLogger* loggers[kLoggerCount] = {};
};
LogState log_state;

// One loaded extension library; its lock is only ever tried, so a tick never blocks on it.
struct ExtEntry {
    std::mutex lock;
    plat::module::Library library;
    int32_t usageCount = 0;
};

struct ExtRegistry {
    std::mutex listLock;
    std::vector<std::shared_ptr<ExtEntry>> entries;
    btkEvTimer* unloadTimer = nullptr;
};

struct FrameworkContext {
    int32_t refCount = 1;
    bool debugFlag = false;
    ExtRegistry registry;
    // The registrations of the unload timer's start and stop with the "asyncore" component, -1 when
    // none is left (a one-shot registration goes when it has run), and the component's publication.
    int64_t startId = -1;
    int64_t stopId = -1;
    int64_t published = -1;
};
FrameworkContext* framework = nullptr;
std::mutex framework_guard;

void check_extensions(ExtRegistry& registry) {
    std::unique_lock<std::mutex> list(registry.listLock);
    for (size_t i = 0; i < registry.entries.size(); ++i) {
        std::shared_ptr<ExtEntry> entry = registry.entries[i];
        list.unlock();
        std::unique_lock<std::mutex> held(entry->lock, std::try_to_lock);
        if (held.owns_lock() && entry->library) {
            using IsUsedFn = int (*)();
            using CleanupFn = void (*)(int);
            auto is_used = reinterpret_cast<IsUsedFn>(entry->library.symbol("DlExt_IsUsed"));
            if (is_used != nullptr && is_used() == 0) {
                auto cleanup = reinterpret_cast<CleanupFn>(entry->library.symbol("DlExt_Cleanup"));
                if (cleanup != nullptr) {
                    cleanup(0);
                    if (entry->usageCount == 0) {
                        entry->library.reset();
                    }
                }
            }
        }
        if (held.owns_lock()) {
            held.unlock();
        }
        list.lock();
    }
}

void on_unload_tick(btkEvTimer*, int32_t, intptr_t, void* registry) {
    check_extensions(*static_cast<ExtRegistry*>(registry));
}

void start_unload_timer(ExtRegistry& registry) {
    const int32_t ms = btk_dlext_unload_interval_ms();
    const btkTimeVal period{ms / 1000, (ms % 1000) * 1000};
    btkEvTimer* timer = nullptr;
    if (CreateTimer(&timer, &period, &on_unload_tick, &registry, nullptr, btkEv::kThreaded)) {
        registry.unloadTimer = timer;
        timer->StartHandler();
    }
}

void stop_unload_timer(ExtRegistry& registry) {
    if (registry.unloadTimer != nullptr) {
        registry.unloadTimer->Stop(true);
        registry.unloadTimer->Release();
        registry.unloadTimer = nullptr;
    }
}

constexpr const char* kComponent = "asyncore";

// The framework's component is published while it is set up: its publication starts the unload
// timer, its removal stops it.
void StartUnloadTimer(const char*, void*, void*, void* context) {
    auto* framework = static_cast<FrameworkContext*>(context);
    framework->startId = -1;
    start_unload_timer(framework->registry);
}

void StopUnloadTimer(const char*, void*, void*, void* context) {
    auto* framework = static_cast<FrameworkContext*>(context);
    framework->stopId = -1;
    stop_unload_timer(framework->registry);
}

void publish_component(FrameworkContext* framework) {
    int32_t error = 0;
    // Published already by another module, the component starts the timer within the registration,
    // and the id it cleared stays cleared.
    framework->startId = 0;
    const int64_t startId = btk_ntf_register(kComponent, &StartUnloadTimer, framework, nullptr, &error);
    if (framework->startId != -1) {
        framework->startId = startId;
    }
    framework->stopId = btk_ntf_register_removal(kComponent, &StopUnloadTimer, framework, nullptr, &error);
    framework->published = btk_ntf_publish(kComponent, framework, &framework->registry, nullptr, &error);
}

void withdraw_component(FrameworkContext* framework) {
    if (framework->published >= 0) {
        btk_ntf_unpublish(framework->published);
    }
    for (int64_t* id : {&framework->stopId, &framework->startId}) {
        if (*id >= 0) {
            btk_ntf_remove_callback(*id);
            *id = -1;
        }
    }
    // A stop registration that could not be made leaves the timer running.
    stop_unload_timer(framework->registry);
}

} // namespace

int32_t btk_asyncore_start() {
    return library_start().Start([] {
        // The dispatcher and its thread come up now, not in the middle of a first post.
        btk_thr_pool();
        return 0;
    });
}

void btk_asyncore_stop() {
    library_start().Stop([] {});
}

int32_t btk_asyncore_status() {
    std::lock_guard<std::mutex> held(library_start().guard);
    return library_start().status;
}

int32_t commapi_register_log_areas() {
    btkLogArea** areas = log_state.areas;
    for (size_t i = 0; i < 5; ++i) {
        areas[i] = btk_log_get_area(kAreas[i].key, kAreas[i].description);
    }
    // Recovery stays out of the group.
    areas[5] = btk_log_get_area_group(kAllAreas, "All log areas related to COMMAPI layer", areas[0], areas[1],
                                      areas[2], areas[3], nullptr);
    btkLogManager* manager = btkLogManager::Instance();
    for (size_t i = 0; i < kLoggerCount; ++i) {
        int32_t status = 0;
        btkLogger* parent = nullptr;
        for (size_t j = 0; j < i && kLoggers[i].parent != nullptr; ++j) {
            if (std::strcmp(kLoggers[j].name, kLoggers[i].parent) == 0) {
                parent = log_state.loggers[j];
            }
        }
        log_state.loggers[i] =
            parent != nullptr ? parent->GetChildLogger(kLoggers[i].name, kLoggers[i].description, &status)
                              : manager->GetLogger(kLoggers[i].name, kLoggers[i].description, &status);
    }
    return 0;
}

int32_t btk_commapi_log_start() {
    return log_start().Start([] { return commapi_register_log_areas(); });
}

int32_t btk_commapi_log_stop() {
    log_start().Stop([] {
        for (btkLogger*& logger : log_state.loggers) {
            if (logger != nullptr) {
                logger->Release();
                logger = nullptr;
            }
        }
    });
    return 0;
}

btkLogArea* btk_commapi_log_area(const char* key) {
    for (size_t i = 0; i < 5; ++i) {
        if (std::strcmp(kAreas[i].key, key) == 0) {
            return log_state.areas[i];
        }
    }
    return std::strcmp(key, kAllAreas) == 0 ? log_state.areas[5] : nullptr;
}

btkLogger* btk_commapi_logger(const char* name) {
    for (size_t i = 0; i < kLoggerCount; ++i) {
        if (std::strcmp(kLoggers[i].name, name) == 0) {
            return log_state.loggers[i];
        }
    }
    return nullptr;
}

int32_t btk_asyncore_setting_ms(const char* name, int32_t fallback) {
    const char* text = std::getenv(name);
    if (text != nullptr) {
        const long value = std::strtol(text, nullptr, 10);
        if (value > 0 && value < 86400000) {
            return static_cast<int32_t>(value);
        }
    }
    return fallback;
}

int32_t btk_dlext_unload_interval_ms() {
    return btk_asyncore_setting_ms("ASYNCORE_DLEXT_UNLOAD_MS", kDefaultUnloadMs);
}

int32_t asyncore_setup() {
    btk_asyncore_start();
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework != nullptr) {
        ++framework->refCount;
        return 0;
    }
    framework = new FrameworkContext;
    const char* flag = std::getenv("ZAVUZIVU");
    framework->debugFlag = flag != nullptr && flag[0] != '\0';
    publish_component(framework);
    return 0;
}

void asyncore_teardown() {
    FrameworkContext* last = nullptr;
    {
        std::lock_guard<std::mutex> held(framework_guard);
        if (framework != nullptr && --framework->refCount == 0) {
            last = framework;
            framework = nullptr;
        }
    }
    if (last != nullptr) {
        withdraw_component(last);
        delete last;
    }
    btk_asyncore_stop();
}

bool asyncore_debug_flag() {
    std::lock_guard<std::mutex> held(framework_guard);
    return framework != nullptr && framework->debugFlag;
}

int32_t btk_dlext_add(const char* path, void** handle) {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr) {
        return kNotInitialized;
    }
    auto entry = std::make_shared<ExtEntry>();
    entry->library = plat::module::Library(path);
    if (!entry->library) {
        return 43;
    }
    if (handle != nullptr) {
        *handle = entry->library.handle();
    }
    std::lock_guard<std::mutex> list(framework->registry.listLock);
    framework->registry.entries.push_back(std::move(entry));
    return 0;
}

int32_t btk_dlext_use(void* handle, int32_t delta) {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr) {
        return kNotInitialized;
    }
    std::lock_guard<std::mutex> list(framework->registry.listLock);
    for (const auto& entry : framework->registry.entries) {
        std::lock_guard<std::mutex> one(entry->lock);
        if (entry->library.handle() == handle) {
            entry->usageCount += delta;
            return 0;
        }
    }
    return 43;
}

int32_t btk_dlext_loaded_count() {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> list(framework->registry.listLock);
    int32_t count = 0;
    for (const auto& entry : framework->registry.entries) {
        std::lock_guard<std::mutex> one(entry->lock);
        count += entry->library ? 1 : 0;
    }
    return count;
}

void btk_dlext_check_now() {
    ExtRegistry* registry = nullptr;
    {
        std::lock_guard<std::mutex> held(framework_guard);
        if (framework == nullptr) {
            return;
        }
        registry = &framework->registry;
    }
    check_extensions(*registry);
}
