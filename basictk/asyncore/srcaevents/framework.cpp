#include "basictk/asyncore/srcaevents/framework.h"

#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/ext_groups.h"
#include "basictk/baselib/streamsrc/logging.h"
#include "basictk/rtlcore/srcwrappers/library_unload.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "platform/module/module.h"

#include <array>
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

// One loaded extension library; its lock is only ever tried, so a tick never blocks on it. Counted:
// the registry holds one reference, and so does the binding of the module that added it.
struct ExtEntry {
    std::atomic<int32_t> refs{1};
    std::mutex lock;
    // Two texts that the library's user gives it (btk_dlext_set_texts), under the entry lock.
    std::u16string texts[2];
    plat::module::Library library;
    int32_t usageCount = 0;

    void AddRef() { refs.fetch_add(1); }
    void Release() {
        if (refs.fetch_sub(1) == 1) {
            delete this;
        }
    }
};

// The process's one registry of extension libraries, shared by the framework contexts of every
// module (each holds a reference) and run over by one unload timer.
struct ExtRegistry {
    ExtRegistry() { groups[0].push_back(std::make_unique<btkExtGroup>(nullptr)); }

    std::atomic<int32_t> refs{1};
    std::mutex listLock;
    // Two lists of entry groups, under the list lock; the first starts with one group without a name.
    std::array<std::vector<std::unique_ptr<btkExtGroup>>, 2> groups;
    std::vector<ExtEntry*> entries;
    btkEvTimer* unloadTimer = nullptr;

    void AddRef() { refs.fetch_add(1); }
    void Release();
};

// The framework context of one module. The root module's is kept in the process root's runtime
// context, where later modules find it: they share its registry and hold a reference on it.
struct FrameworkContext {
    std::atomic<int32_t> refCount{1};
    FrameworkContext* parent = this;
    bool debugFlag = false;
    ExtRegistry* registry = nullptr;
    // This module's bindings to entries: those it added, and those it handed a buffer to.
    // Each is owned by this context alone and holds a reference on its entry.
    struct Binding {
        // A block of getmem, freed with the binding.
        void* buffer = nullptr;
        ExtEntry* entry = nullptr;
    };
    std::vector<Binding> bindings;
    // Buffers handed to the context, freed with it.
    struct Buffers {
        intptr_t word;
        void* buffer;
        void* growable;
    };
    std::vector<Buffers> buffers;
    // Set-ups of this module that are not torn down yet.
    int32_t setups = 1;
    // The registrations of the unload timer's start and stop with the "asyncore" component, -1 when
    // none is left (a one-shot registration goes when it has run), and the component's publication.
    int64_t startId = -1;
    int64_t stopId = -1;
    int64_t published = -1;
};
// This module's context, and the guard of this module's view of it.
FrameworkContext* framework = nullptr;
std::mutex framework_guard;

// The slot of the process root's runtime context that holds the root framework context.
constexpr int kFrameworkContextSlot = 2;

void check_extensions(ExtRegistry& registry) {
    std::unique_lock<std::mutex> list(registry.listLock);
    for (size_t i = 0; i < registry.entries.size(); ++i) {
        ExtEntry* entry = registry.entries[i];
        entry->AddRef();
        list.unlock();
        std::unique_lock<std::mutex> held(entry->lock, std::try_to_lock);
        if (held.owns_lock() && entry->library) {
            using IsUsedFn = int (*)();
            using CleanupFn = void (*)(int);
            auto is_used = reinterpret_cast<IsUsedFn>(entry->library.symbol("DlExt_IsUsed"));
            // While another unload of libraries runs, the library waits for a later tick.
            if (is_used != nullptr && is_used() == 0 && btk_library_unload_gate()) {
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
        entry->Release();
        list.lock();
    }
}

void CheckExtensionLibraries(btkEvTimer*, int32_t, intptr_t, void* registry) {
    check_extensions(*static_cast<ExtRegistry*>(registry));
}

void start_unload_timer(ExtRegistry& registry) {
    const int32_t ms = btk_dlext_unload_interval_ms();
    const btkTimeVal period{ms / 1000, (ms % 1000) * 1000};
    btkEvTimer* timer = nullptr;
    if (CreateTimer(&timer, &period, &CheckExtensionLibraries, &registry, nullptr, btkEv::kThreaded)) {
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
    start_unload_timer(*framework->registry);
}

void StopUnloadTimer(const char*, void*, void*, void* context) {
    auto* framework = static_cast<FrameworkContext*>(context);
    framework->stopId = -1;
    stop_unload_timer(*framework->registry);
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
    framework->published = btk_ntf_publish(kComponent, framework, framework->registry, nullptr, &error);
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
    stop_unload_timer(*framework->registry);
}

void ExtRegistry::Release() {
    if (refs.fetch_sub(1) != 1) {
        return;
    }
    stop_unload_timer(*this);
    for (ExtEntry* entry : entries) {
        entry->Release();
    }
    delete this;
}

bool is_root_module() {
    const btkRtlContext* context = btk_rtl_context();
    return context == nullptr || context->root == nullptr || context->root == context;
}

FrameworkContext* new_root_context(btkRtlContext* root) {
    auto* made = new FrameworkContext;
    made->registry = new ExtRegistry;
    if (root != nullptr) {
        root->service_slots[kFrameworkContextSlot] = made;
    }
    return made;
}

void release_context(FrameworkContext* context) {
    if (context->refCount.fetch_sub(1) != 1) {
        return;
    }
    for (FrameworkContext::Binding& binding : context->bindings) {
        freemem(binding.buffer);
        binding.entry->Release();
    }
    for (FrameworkContext::Buffers& kept : context->buffers) {
        freemem(kept.buffer);
        xar_free(&kept.growable);
    }
    context->registry->Release();
    if (context->parent == context) {
        if (btkRtlContext* root = btk_asyncore_root_context();
            root != nullptr && root->service_slots[kFrameworkContextSlot] == context) {
            root->service_slots[kFrameworkContextSlot] = nullptr;
        }
    }
    delete context;
}

} // namespace

btkRtlContext* btk_asyncore_root_context() {
    btkRtlContext* context = btk_rtl_context();
    if (context == nullptr) {
        btk_rtl_ensure_init();
        context = btk_rtl_context();
    }
    return context == nullptr ? nullptr : context->root != nullptr ? context->root : context;
}

int32_t btk_asyncore_start() {
    return library_start().Start([] {
        // The library is one of the runtime's users until it stops.
        btk_rtl_bind_direct();
        btk_asyncore_module_record_take();
        // The dispatcher and its thread come up now, not in the middle of a first post.
        btk_thr_pool();
        return 0;
    });
}

void btk_asyncore_stop() {
    library_start().Stop([] {
        btk_asyncore_module_record_release();
        // The last user shuts the runtime down.
        btk_rtl_unbind();
    });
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
        ++framework->setups;
        return 0;
    }
    btkRtlContext* root = btk_asyncore_root_context();
    auto* shared = root != nullptr
                       ? static_cast<FrameworkContext*>(root->service_slots[kFrameworkContextSlot])
                       : nullptr;
    if (is_root_module()) {
        if (shared != nullptr) {
            shared->refCount.fetch_add(1);
            framework = shared;
        } else {
            framework = new_root_context(root);
        }
        publish_component(framework);
    } else {
        if (shared == nullptr) {
            shared = new_root_context(root);
        } else {
            shared->refCount.fetch_add(1);
        }
        framework = new FrameworkContext;
        framework->parent = shared;
        framework->registry = shared->registry;
        shared->registry->AddRef();
    }
    const char* flag = std::getenv("ZAVUZIVU");
    framework->debugFlag = flag != nullptr && flag[0] != '\0';
    return 0;
}

void asyncore_teardown() {
    FrameworkContext* mine = nullptr;
    {
        std::lock_guard<std::mutex> held(framework_guard);
        if (framework != nullptr && --framework->setups == 0) {
            mine = framework;
            framework = nullptr;
        }
    }
    if (mine != nullptr) {
        if (mine == mine->parent) {
            withdraw_component(mine);
        }
        FrameworkContext* parent = mine->parent;
        if (mine != parent) {
            release_context(mine);
        }
        release_context(parent);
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
    plat::module::Library library(path);
    if (!library) {
        return 43;
    }
    auto* entry = new ExtEntry;
    entry->library = std::move(library);
    if (handle != nullptr) {
        *handle = entry->library.handle();
    }
    // The module that added the library is bound to its entry.
    entry->AddRef();
    framework->bindings.push_back({.entry = entry});
    std::lock_guard<std::mutex> list(framework->registry->listLock);
    framework->registry->entries.push_back(entry);
    return 0;
}

namespace {

// Under the module's guard and the registry's list lock: the entry of the library, or null.
ExtEntry* entry_of(void* handle) {
    for (ExtEntry* entry : framework->registry->entries) {
        std::lock_guard<std::mutex> one(entry->lock);
        if (handle != nullptr && entry->library.handle() == handle) {
            return entry;
        }
    }
    return nullptr;
}

// Runs work on the entry of the library under the module's guard, the list lock and the entry lock:
// its answer; 43 when no entry holds the library; 33 before set-up.
template <typename Work> int32_t with_entry(void* handle, Work work) {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr) {
        return kNotInitialized;
    }
    std::lock_guard<std::mutex> list(framework->registry->listLock);
    ExtEntry* entry = entry_of(handle);
    if (entry == nullptr) {
        return 43;
    }
    std::lock_guard<std::mutex> one(entry->lock);
    return work(*entry);
}

} // namespace

int32_t btk_dlext_set_texts(void* handle, const char16_t* first, const char16_t* second) {
    return with_entry(handle, [&](ExtEntry& entry) {
        entry.texts[0] = first != nullptr ? first : u"";
        entry.texts[1] = second != nullptr ? second : u"";
        return 0;
    });
}

std::u16string btk_dlext_text(void* handle, int32_t which) {
    std::u16string text;
    if (which == 0 || which == 1) {
        with_entry(handle, [&](ExtEntry& entry) {
            text = entry.texts[which];
            return 0;
        });
    }
    return text;
}

int32_t btk_dlext_bind_buffer(void* handle, void* buffer) {
    return with_entry(handle, [&](ExtEntry& entry) {
        for (FrameworkContext::Binding& binding : framework->bindings) {
            if (binding.entry == &entry) {
                freemem(binding.buffer);
                binding.buffer = buffer;
                return 0;
            }
        }
        // A module that did not add the library is bound to it now, holding the entry as the adder does.
        entry.AddRef();
        framework->bindings.push_back({.buffer = buffer, .entry = &entry});
        return 0;
    });
}

int32_t btk_dlext_use(void* handle, int32_t delta) {
    return with_entry(handle, [&](ExtEntry& entry) {
        entry.usageCount += delta;
        return 0;
    });
}

int32_t btk_dlext_loaded_count() {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> list(framework->registry->listLock);
    int32_t count = 0;
    for (const auto& entry : framework->registry->entries) {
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
        registry = framework->registry;
    }
    check_extensions(*registry);
}

btkExtGroup* btk_dlext_group(int32_t list, const char16_t* name, bool make) {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr || list < 0 || list > 1) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(framework->registry->listLock);
    auto& groups = framework->registry->groups[static_cast<size_t>(list)];
    for (const auto& group : groups) {
        if (group->Named(name)) {
            return group.get();
        }
    }
    return make ? groups.emplace_back(std::make_unique<btkExtGroup>(name)).get() : nullptr;
}

int32_t btk_dlext_group_count(int32_t list) {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr || list < 0 || list > 1) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(framework->registry->listLock);
    return static_cast<int32_t>(framework->registry->groups[static_cast<size_t>(list)].size());
}

int32_t btk_asyncore_keep_buffers(intptr_t word, void* buffer, void* growable) {
    std::lock_guard<std::mutex> held(framework_guard);
    if (framework == nullptr) {
        return kNotInitialized;
    }
    framework->buffers.push_back({word, buffer, growable});
    return 0;
}
