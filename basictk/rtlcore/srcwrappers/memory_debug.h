// The memory manager's side of memory-debug tracking: the hook table that leads every debug record, the
// manager queries a tracker needs, and the break, fatal and not-released reports with their hooks.
#pragma once

#include <cstdint>

struct btk_memmgr;

extern "C" {

// The first fields of every debug record a manager keeps; an absent hook is skipped.
struct memmgr_debug_hooks {
    void (*start)(btk_memmgr* mgr, int32_t tracking_id);
    uint32_t (*alloc)(btk_memmgr* mgr, void* record, void* block, const char* owner);
    uint32_t (*realloc)(btk_memmgr* mgr, void* record, uint32_t* slot_id, void* block, const char* owner);
    void (*release)(btk_memmgr* mgr, void* record, uint32_t slot_id);
    void (*check)(btk_memmgr* mgr, void* record);
    void (*pause)(btk_memmgr* mgr, void* record, int on);
    void (*owner_text)(btk_memmgr* mgr, void* record, uint32_t slot_id, char* buffer);
    void (*destroy)(btk_memmgr* mgr, void* record);
};

// The managers' kind; 2 for both styles of this runtime.
int memmgr_kind();
// The address of the manager's debug-record field and 1; 0 and NULL when the style keeps none.
int memmgr_debug_record_slot(btk_memmgr* mgr, void*** out);
// visitor(manager, index, user, 0) for every manager, the highest index first, the shared one as 0.
typedef int (*memmgr_visitor_fn)(btk_memmgr* mgr, int32_t index, void* user, int flag);
void memmgr_visit_all(memmgr_visitor_fn visitor, void* user, int flag);
// 1 when the manager is shared between threads; the pooled managers answer 0.
int memmgr_is_shared(btk_memmgr* mgr);
// Every manager's check hook, then the pools' consistency walk.
int memmgr_check_all();
// Strict checking: on while the run-mode code is non-zero.
int memmgr_strict();
// The break hook, then the process stops.
[[noreturn]] void memmgr_break();
// "label:  message", the break hook, then the process stops.
[[noreturn]] void memmgr_fatal(const char* label, const char* message);
// "<size> bytes at <address> won't get released. <text>" and the not-released hook.
void debug_memory_not_released(uint32_t size, const void* block, const char* text);
// Install a hook (NULL removes it); each gives the previous one.
typedef void (*memmgr_plain_hook)();
memmgr_plain_hook memmgr_set_break_hook(memmgr_plain_hook hook);
memmgr_plain_hook memmgr_set_not_released_hook(memmgr_plain_hook hook);
}
