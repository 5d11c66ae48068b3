// Load notifications: a process-wide registry of named components ("rtlcore", "i18n") under
// notification codes, whose callbacks hear components being published and removed, also those
// published before the callback came. And btkRefCountable, the reference-counted base class.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct btkRtlContext;

constexpr int kBtkNtfCodeComponents = 1023;
constexpr int kBtkNtfPublished = 0x4000;
constexpr int kBtkNtfRemoved = 0x8000;
// The root context's service slot that holds the registry, so that every module shares it.
constexpr int kBtkServiceSlotNotifications = 0;

using btk_ntf_callback = int (*)(uint32_t id, int code, const char* component, void* owner, void* data,
                                 void* user, int event);
using btk_ntf_release = void (*)(void* data);
using btk_ntf_component_fn = void (*)(const char* component, void* owner, void* data, void* value);
using btk_ntf_value_fn = void (*)(void* value);

// Registration ids: bits 0-13 the code, bit 14 the same-module restriction, bits 15-31 a generation.
// Failures give -1 and a status code (35, 2, 112, 43) through error.
int64_t btk_ntf_add_callback(int code, const char* component, btk_ntf_callback callback, void* user,
                             btk_ntf_release release, int any_module, int32_t* error);
int64_t btk_ntf_add_source(int code, void* owner, const char* component, void* data, btk_ntf_release release,
                           int visible_to_all, int32_t* error);
int32_t btk_ntf_remove_callback(int64_t id);
int32_t btk_ntf_remove_source(int64_t id);

// One-shot registrations for a component of code 1023, run at its publication or at its removal.
int64_t btk_ntf_register(const char* component, btk_ntf_component_fn function, void* value,
                         btk_ntf_value_fn after, int32_t* error);
int64_t btk_ntf_register_removal(const char* component, btk_ntf_component_fn function, void* value,
                                 btk_ntf_value_fn after, int32_t* error);
int64_t btk_ntf_publish(const char* component, void* owner, void* data, btk_ntf_release release,
                        int32_t* error);
int32_t btk_ntf_unpublish(int64_t id);

// A module's end while others stay: its callbacks go and its sources are removed (announced as removed),
// so that no record names code or data of a module that is unloaded.
void btk_ntf_withdraw_module(btkRtlContext* module);

// Frees a registry left in a root context's notification slot when that context ends.
void btk_ntf_registry_free(void* registry);

// Publishes this module's "rtlcore" component (runtime initialisation); 0 or the status.
int32_t btk_rtl_publish_rtlcore();

class btkRefCountable {
public:
    btkRefCountable() = default;
    btkRefCountable(const btkRefCountable&) = delete;
    btkRefCountable& operator=(const btkRefCountable&) = delete;

    virtual int AddRef();
    // The new count; at 0 the result of OnLastRelease.
    virtual int Release();
    virtual ~btkRefCountable() = default;
    virtual int OnLastRelease();

    static void* operator new(size_t size);
    static void operator delete(void* block);

    int RefCount() const { return count_.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> count_{1};
};
