#include "plugin_runtime/debugmem.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "pfa/pfa_name.h"
#include "plugin_runtime/appname.h"
#include "plugin_runtime/file_access.h"
#include "plugin_runtime/search_trees.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kChunkSlots = 16384;
constexpr int32_t kChunkBytes = kChunkSlots * static_cast<int32_t>(sizeof(debugmem_slot));
constexpr int32_t kOwnerNodeSize = 64;
constexpr int32_t kOwnerChunkLimit = 2048;
constexpr int32_t kArenaChunk = 65435;
constexpr int32_t kMaxTrackers = 4;
constexpr const char* kManagerOwner = "~memmgr";
static_assert(sizeof(debugmem_slot) == 64);
static_assert(sizeof(debugmem_owner) <= kOwnerNodeSize);

struct AppTracker {
    debugmem_on_alloc_fn on_alloc;
    debugmem_on_release_fn on_release;
    debugmem_print_fn print;
    debugmem_compare_fn compare;
    void* user;
};

AppTracker g_trackers[kMaxTrackers];
int32_t g_tracker_count = 0;
int32_t g_watch_id = -1;
char g_watch_owner[256] = "";

// Stands in the manager's field while a record is set up, so that nothing is recorded meanwhile.
debugmem_record g_placeholder{};

debugmem_record* record_of(btk_memmgr* mgr) {
    void** field = nullptr;
    if (memmgr_debug_record_slot(mgr, &field) == 0 || *field == nullptr) {
        return nullptr;
    }
    auto* record = static_cast<debugmem_record*>(*field);
    return record->hooks.alloc == &debugmem_alloc ? record : nullptr;
}

// A consistency message: reported and stopped in strict mode only.
void inconsistent(const char* label, const char* format, uint32_t a = 0, uint32_t b = 0) {
    if (memmgr_strict() != 0) {
        memmgr_info(label, format, a, b);
        memmgr_break();
    }
}

const debugmem_owner_key* key_of(const debugmem_owner* owner) {
    return static_cast<const debugmem_owner_key*>(owner->node.data);
}

const char* owner_name(const debugmem_slot* slot) {
    return slot != nullptr && slot->owner != nullptr ? key_of(slot->owner)->name : nullptr;
}

int owner_key_compare(const void* a, const void* b) {
    const auto* x = static_cast<const debugmem_owner_key*>(a);
    const auto* y = static_cast<const debugmem_owner_key*>(b);
    if (const int c = std::strcmp(x->name, y->name); c != 0) {
        return c;
    }
    return x->id < y->id ? -1 : (x->id > y->id ? 1 : 0);
}

char* arena_copy(debugmem_record* record, const char* text) {
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(arena_getmem(record->arena, static_cast<int32_t>(n)));
    std::memcpy(copy, text, n);
    return copy;
}

debugmem_owner* insert_owner(debugmem_record* record, const char* name, int32_t id) {
    auto* key = static_cast<debugmem_owner_key*>(arena_getmem(record->arena, sizeof(debugmem_owner_key)));
    key->name = name;
    key->id = id;
    auto* node = static_cast<rbtree_node*>(
        node_pool_alloc(&record->owners->store, kOwnerChunkLimit, kOwnerNodeSize, nullptr));
    if (node == nullptr) {
        return nullptr;
    }
    node->data = key;
    rbtree_insert_node(record->owners, node, kOwnerNodeSize, &owner_key_compare);
    return reinterpret_cast<debugmem_owner*>(node);
}

debugmem_owner* owner_lookup(debugmem_record* record, const char* name, int32_t id) {
    if (id == record->default_id && std::strcmp(name, "-") == 0) {
        return record->default_owner;
    }
    const debugmem_owner_key key{name, id};
    if (rbtree_node* node = rbtree_find(record->owners, &key, &owner_key_compare); node != nullptr) {
        return reinterpret_cast<debugmem_owner*>(node);
    }
    return insert_owner(record, name, id);
}

debugmem_slot* reserve_slot(btk_memmgr* mgr, debugmem_record* record, uint32_t* id) {
    if (record->free_head != 0) {
        *id = record->free_head;
        debugmem_slot* slot = debugmem_slot_access(mgr, record, *id, 1);
        if (slot != nullptr) {
            record->free_head = slot->request_id;
            slot->request_id = 0;
        }
        return slot;
    }
    *id = record->slot_count;
    return debugmem_slot_access(mgr, record, *id, 1);
}

void check_for_known_leak(debugmem_owner* owner, const debugmem_slot* slot) {
    debugmem_known_leak* leak = owner->leaks;
    if (leak == nullptr || static_cast<uint32_t>(leak->request_id) != slot->request_id) {
        return;
    }
    const char* name = key_of(owner)->name;
    if (static_cast<uint32_t>(leak->size) != slot->size) {
        memmgr_info("debugmem_check_for_known_leak",
                    "Problem reproducing results: %s request id %d size doesn't match", name,
                    leak->request_id);
    }
    char text[280];
    btk_snprintf(text, sizeof text, "(owner: %s)", name);
    debug_memory_not_released(slot->size, slot->block, text);
    owner->leaks = leak->next;
}

void release_slot(btk_memmgr* mgr, debugmem_record* record, uint32_t id, bool chained) {
    while (id != 0) {
        debugmem_slot* slot = debugmem_slot_access(mgr, record, id, 0);
        if (slot == nullptr) {
            return;
        }
        // A slot released twice stays off the free list the second time.
        if (slot->block == nullptr && !chained) {
            inconsistent("debugmem_release_slot", "slot id %u not valid?", id);
            return;
        }
        const uint32_t predecessor = slot->predecessor;
        for (int32_t i = 0; i < g_tracker_count; ++i) {
            g_trackers[i].on_release(&slot->tracker[i], g_trackers[i].user);
        }
        std::memset(slot, 0, sizeof *slot);
        slot->request_id = record->free_head;
        record->free_head = id;
        id = predecessor;
        chained = true;
    }
}

bool watched(const debugmem_record* record, const char* owner) {
    return (g_watch_id == -1 || g_watch_id == record->tracking_id) &&
           (g_watch_owner[0] == '\0' || std::strcmp(g_watch_owner, owner) == 0);
}

void load_known_leaks(debugmem_record* record) {
    char file_name[32];
    btk_snprintf(file_name, sizeof file_name, "memmgr%d.dat", record->tracking_id);
    FILE* file = btk_fopen(file_name, "r");
    if (file == nullptr) {
        return;
    }
    debugmem_owner* current = record->default_owner;
    char line[512];
    char name[256];
    int32_t owner_id = 0;
    int32_t request_id = 0;
    int32_t size = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // A line longer than the buffer does not convert: its tail must not pass for a line of its own.
        if (std::strchr(line, '\n') == nullptr && !std::feof(file)) {
            break;
        }
        if (debugmem_parse_known_leak(line, name, sizeof name, &owner_id, &request_id, &size) == 0) {
            break;
        }
        const debugmem_owner_key* key = key_of(current);
        if (owner_id != key->id || std::strcmp(name, key->name) != 0) {
            current = owner_lookup(record, arena_copy(record, name), owner_id);
            if (current == nullptr) {
                break;
            }
        }
        auto* leak =
            static_cast<debugmem_known_leak*>(arena_getmem(record->arena, sizeof(debugmem_known_leak)));
        *leak = {current->leaks, request_id, size};
        current->leaks = leak;
    }
    record->leaks_loaded = 1;
    btk_fclose(file);
}

// Owner name, owner id, then request id descending: the order of a known-leak file.
int file_order(const void* a, const void* b) {
    const auto* x = static_cast<const debugmem_slot*>(a);
    const auto* y = static_cast<const debugmem_slot*>(b);
    if (const int c = owner_key_compare(key_of(x->owner), key_of(y->owner)); c != 0) {
        return c;
    }
    return x->request_id > y->request_id ? -1 : (x->request_id < y->request_id ? 1 : 0);
}

int group_compare(const debugmem_slot* x, const debugmem_slot* y) {
    const bool x_missing = x == nullptr || x->owner == nullptr;
    const bool y_missing = y == nullptr || y->owner == nullptr;
    if (x_missing || y_missing) {
        return x_missing == y_missing ? 0 : (x_missing ? -1 : 1);
    }
    if (const int c = owner_key_compare(key_of(x->owner), key_of(y->owner)); c != 0) {
        return c;
    }
    for (int32_t i = 0; i < g_tracker_count; ++i) {
        if (g_trackers[i].compare == nullptr) {
            continue;
        }
        const int c = g_trackers[i].compare(const_cast<void**>(&x->tracker[i]),
                                            const_cast<void**>(&y->tracker[i]), g_trackers[i].user);
        if (c != 0) {
            return c;
        }
    }
    return 0;
}

int summary_order(const void* a, const void* b) {
    const auto* x = static_cast<const debugmem_slot*>(a);
    const auto* y = static_cast<const debugmem_slot*>(b);
    if (const int c = group_compare(x, y); c != 0) {
        return c;
    }
    return x->request_id > y->request_id ? -1 : (x->request_id < y->request_id ? 1 : 0);
}

// Every tracked manager paused while the report files are written: what writing them takes (the
// files' buffers, what the file wrappers set up on first use) is no block of the application.
class PausedManager {
public:
    PausedManager() {
        // The calling thread's manager, which the writing allocates on, starts its record on its first
        // block; started now, it is paused with the others.
        btk_memmgr* own = memmgr_current();
        if (own != nullptr && record_of(own) == nullptr && record_of(memmgr_shared()) != nullptr) {
            memmgr_debug_tracking_start(own, -1);
        }
        memmgr_visit_all(&pause_one, this, 0);
    }
    ~PausedManager() {
        for (int32_t i = count_ - 1; i >= 0; --i) {
            debugmem_pause(paused_[i].mgr, paused_[i].record, 0);
        }
    }
    PausedManager(const PausedManager&) = delete;
    PausedManager& operator=(const PausedManager&) = delete;

private:
    static int pause_one(btk_memmgr* mgr, int32_t, void* self, int) {
        auto* scope = static_cast<PausedManager*>(self);
        debugmem_record* record = record_of(mgr);
        if (record != nullptr && scope->count_ < kMostManagers) {
            debugmem_pause(mgr, record, 1);
            scope->paused_[scope->count_++] = {mgr, record};
        }
        return 0;
    }
    // The memory manager makes at most 64 managers.
    static constexpr int32_t kMostManagers = 64;
    struct Paused {
        btk_memmgr* mgr;
        debugmem_record* record;
    };
    Paused paused_[kMostManagers] = {};
    int32_t count_ = 0;
};

// Every used slot of the manager's record that the report files list, into the tree.
void collect_slots(btk_memmgr* mgr, debugmem_record* record, rbtree* tree, bool duplicates_fatal,
                   rbtree_compare_fn order) {
    for (uint32_t id = 1; id < record->slot_count; ++id) {
        debugmem_slot* slot = debugmem_slot_access(mgr, record, id, 0);
        if (slot == nullptr || slot->block == nullptr || slot->owner == nullptr ||
            std::strcmp(owner_name(slot), kManagerOwner) == 0) {
            continue;
        }
        if (rbtree_insert(tree, slot, order) == nullptr && duplicates_fatal) {
            memmgr_info("debugmem_write_unreleased", "slot %u duplicates an owner's request", id);
            memmgr_break();
        }
    }
}

int write_unreleased_of(btk_memmgr* mgr, int32_t, void*, int) {
    debugmem_record* record = record_of(mgr);
    if (record == nullptr) {
        return 0;
    }
    char file_name[32];
    btk_snprintf(file_name, sizeof file_name, "memmgr%d.dat", record->tracking_id);
    FILE* file = btk_fopen(file_name, "w");
    if (file == nullptr) {
        return 0;
    }
    rbtree* tree = rbtree_create(0);
    collect_slots(mgr, record, tree, true, &file_order);
    for (rbtree_node* node = rbtree_successor(tree, nullptr); node != nullptr;
         node = rbtree_successor(tree, node)) {
        const auto* slot = static_cast<const debugmem_slot*>(node->data);
        btk_fprintf(file, "%s %d %d %d\n", owner_name(slot), key_of(slot->owner)->id,
                    static_cast<int32_t>(slot->request_id), static_cast<int32_t>(slot->size));
    }
    btk_fclose(file);
    rbtree_destroy(tree);
    return 0;
}

int collect_for_summary(btk_memmgr* mgr, int32_t, void* tree, int) {
    if (debugmem_record* record = record_of(mgr); record != nullptr) {
        collect_slots(mgr, record, static_cast<rbtree*>(tree), false, &summary_order);
    }
    return 0;
}

void write_group(FILE* file, const debugmem_slot* last, int64_t bytes, int32_t count) {
    btk_fprintf(file, "\n%s %d %d %d\n", owner_name(last), static_cast<int32_t>(last->request_id),
                static_cast<int32_t>(bytes), count);
    for (int32_t i = 0; i < g_tracker_count; ++i) {
        if (g_trackers[i].print != nullptr) {
            g_trackers[i].print(file, const_cast<void**>(&last->tracker[i]), g_trackers[i].user);
        }
    }
}

int freeze_one(btk_memmgr* mgr, int32_t, void*, int) {
    if (debugmem_record* record = record_of(mgr); record != nullptr && record->state == 1) {
        record->state = 2;
    }
    return 0;
}

int discard_one(btk_memmgr* mgr, int32_t, void*, int) {
    debugmem_record* record = record_of(mgr);
    if (record == nullptr) {
        return 0;
    }
    void** field = nullptr;
    memmgr_debug_record_slot(mgr, &field);
    *field = nullptr;
    tree_destroy(&record->owners);
    if (record->slot_chunks != nullptr) {
        xar_free(&record->slot_chunks);
    }
    objdata_free(&record->object_data);
    arena_destroy(record->arena);
    return 0;
}

} // namespace

extern "C" debugmem_slot* debugmem_slot_access(btk_memmgr* mgr, debugmem_record* record, uint32_t id,
                                               int add) {
    if (id > record->slot_count) {
        inconsistent("debugmem_slot_access", "tried to access slot %u before adding slot %u", id,
                     record->slot_count);
        return nullptr;
    }
    if (id == record->slot_count) {
        if (add == 0) {
            inconsistent("debugmem_slot_access", "unintentionally tried to access next slot");
            return nullptr;
        }
        if (id % kChunkSlots == 0) {
            // The chunk and the chunk list come from the tracked manager: not recorded.
            debugmem_pause(mgr, record, 1);
            auto* chunk = static_cast<char*>(arena_getmem(record->arena, kChunkBytes));
            if (chunk != nullptr) {
                if (record->slot_chunks == nullptr) {
                    record->slot_chunks = static_cast<char**>(memmgr_xar_alloc(mgr, 0, sizeof(char*), 16));
                }
                xar_append(&record->slot_chunks, 1, &chunk);
            }
            debugmem_pause(mgr, record, 0);
            if (chunk == nullptr) {
                inconsistent("debugmem_slot_access", "no chunk for slot %u", id);
                return nullptr;
            }
        }
        ++record->slot_count;
    }
    return reinterpret_cast<debugmem_slot*>(record->slot_chunks[id / kChunkSlots]) + id % kChunkSlots;
}

extern "C" void memmgr_debug_tracking_start(btk_memmgr* mgr, int32_t tracking_id) {
    void** field = nullptr;
    if (memmgr_debug_record_slot(mgr, &field) == 0) {
        return;
    }
    auto* old = static_cast<debugmem_record*>(*field);
    if (old == &g_placeholder) {
        return;
    }
    *field = &g_placeholder;
    debugmem_record* record = old;
    if (record == nullptr) {
        btk_arena* arena = arena_create(mgr, kArenaChunk, 4 | (memmgr_is_shared(mgr) == 0 ? 1 : 0));
        record = new (arena_getmem(arena, sizeof(debugmem_record))) debugmem_record{};
        record->arena = arena;
    } else if (memmgr_strict() != 0) {
        memmgr_info("memmgr_debug_tracking_start", "starting %d again?", tracking_id);
        memmgr_break();
    }
    record->tracking_id = tracking_id;
    record->default_id = 0;
    record->hooks = {&memmgr_debug_tracking_start,
                     &debugmem_alloc,
                     &debugmem_realloc,
                     &debugmem_release,
                     &debugmem_check,
                     &debugmem_pause,
                     &debugmem_slot_owner_text,
                     &debugmem_destroy_record};
    // Slots of an earlier start still point into its owner table, so that table stays.
    record->owners = tree_create_sized(0, kOwnerChunkLimit, kOwnerNodeSize, mgr);
    record->default_owner = insert_owner(record, arena_copy(record, "-"), 0);
    record->leaks_loaded = 0;
    if (record->slot_count == 0) {
        uint32_t reserved = 0;
        reserve_slot(mgr, record, &reserved);
    }
    if (tracking_id >= 0) {
        load_known_leaks(record);
    }
    record->state = 1;
    *field = record;
}

extern "C" uint32_t debugmem_alloc(btk_memmgr* mgr, void* raw, void* block, const char* owner) {
    auto* record = static_cast<debugmem_record*>(raw);
    if (owner == nullptr) {
        owner = kManagerOwner;
    }
    if (record->busy.load() != 0 || record->state != 1) {
        return 0;
    }
    debugmem_pause(mgr, record, 1);
    uint32_t id = 0;
    debugmem_slot* slot = reserve_slot(mgr, record, &id);
    debugmem_owner* who = slot != nullptr ? owner_lookup(record, owner, 0) : nullptr;
    if (who == nullptr) {
        inconsistent("debugmem_alloc", "failed to reserve slot");
        debugmem_pause(mgr, record, 0);
        return 0;
    }
    slot->owner = who;
    slot->request_id = static_cast<uint32_t>(who->requests++);
    slot->block = block;
    slot->size = static_cast<uint32_t>(getmem_size(block));
    if (watched(record, owner)) {
        for (int32_t i = 0; i < g_tracker_count; ++i) {
            g_trackers[i].on_alloc(&slot->tracker[i], g_trackers[i].user, block, mgr);
        }
    }
    debugmem_pause(mgr, record, 0);
    check_for_known_leak(who, slot);
    return id;
}

extern "C" uint32_t debugmem_realloc(btk_memmgr* mgr, void* raw, uint32_t* slot_id, void* block,
                                     const char* owner) {
    auto* record = static_cast<debugmem_record*>(raw);
    const uint32_t old_id = *slot_id;
    debugmem_slot* old = old_id != 0 ? debugmem_slot_access(mgr, record, old_id, 0) : nullptr;
    if (old != nullptr && old->owner != nullptr) {
        owner = key_of(old->owner)->name;
    }
    const uint32_t id = debugmem_alloc(mgr, record, block, owner);
    *slot_id = id;
    if (old == nullptr) {
        return id;
    }
    old->block = nullptr;
    if (id != 0) {
        debugmem_slot_access(mgr, record, id, 0)->predecessor = old_id;
    } else {
        // Not recorded anew: nothing will release the superseded slot later.
        release_slot(mgr, record, old_id, true);
    }
    return id;
}

extern "C" void debugmem_release(btk_memmgr* mgr, void* record, uint32_t slot_id) {
    release_slot(mgr, static_cast<debugmem_record*>(record), slot_id, false);
}

extern "C" void debugmem_check(btk_memmgr* mgr, void* raw) {
    auto* record = static_cast<debugmem_record*>(raw);
    debugmem_pause(mgr, record, 1);
    bool failed = false;
    uint32_t used = 0;
    uint32_t total = 0;
    for (uint32_t id = 1; id < record->slot_count; ++id) {
        const debugmem_slot* slot = debugmem_slot_access(mgr, record, id, 0);
        if (slot == nullptr) {
            failed = true;
            inconsistent("debugmem_check", "failed to find slot %u", id);
            continue;
        }
        if (slot->block == nullptr) {
            continue;
        }
        if (memmgr_of_block(slot->block) == mgr) {
            ++used;
            total += slot->size;
        } else {
            failed = true;
            inconsistent("debugmem_check", "slot %u corrupted?", id);
        }
    }
    debugmem_pause(mgr, record, 0);
    if (!failed) {
        memmgr_info("debugmem_check", " The chain of %u areas checks OK. ", used);
        memmgr_info("debugmem_check", " Application size of tracked memory: %u ", total);
    }
}

extern "C" void debugmem_pause(btk_memmgr*, void* raw, int on) {
    auto* record = static_cast<debugmem_record*>(raw);
    if (on != 0) {
        if (record->busy.load() > 10) {
            memmgr_info("debugmem_pause", "fishy busy counter");
        }
        record->busy.fetch_add(1);
        return;
    }
    if (record->busy.load() > 0) {
        record->busy.fetch_sub(1);
        return;
    }
    memmgr_info("debugmem_pause", "busy counter going negative?");
    memmgr_break();
}

extern "C" void debugmem_slot_owner_text(btk_memmgr* mgr, void* raw, uint32_t slot_id, char* buffer) {
    auto* record = static_cast<debugmem_record*>(raw);
    const debugmem_slot* slot = debugmem_slot_access(mgr, record, slot_id, 0);
    if (const char* name = owner_name(slot); name != nullptr) {
        std::strcpy(buffer, name);
    }
}

// The record lives in its private arena, which the managers of this runtime never hand back early.
extern "C" void debugmem_destroy_record(btk_memmgr*, void*) {}

extern "C" void debugmem_control(const char16_t* command) {
    if (command == nullptr) {
        return;
    }
    if (command[0] == u'o' && command[1] == u'n' && command[2] == 0) {
        debugmem_start_current();
        return;
    }
    switch (command[0]) {
    case u'f':
        debugmem_freeze_all();
        break;
    case u'c':
        memmgr_check_all();
        break;
    case u'r':
        debugmem_write_unreleased();
        break;
    case u's':
        debugmem_write_owner_summary();
        break;
    case u'u':
        appname_register_tracker();
        break;
    default:
        break;
    }
}

extern "C" void debugmem_start_current() {
    if (memmgr_kind() == 2) {
        memmgr_debug_tracking_start(memmgr_shared(), 0);
    }
}

extern "C" int debugmem_freeze_all() {
    if (memmgr_kind() != 2) {
        return memmgr_kind();
    }
    memmgr_visit_all(&freeze_one, nullptr, 0);
    return 0;
}

extern "C" void debugmem_discard_all() {
    if (memmgr_kind() == 2) {
        memmgr_visit_all(&discard_one, nullptr, 0);
    }
}

extern "C" void debugmem_write_unreleased() {
    if (memmgr_kind() == 2) {
        const PausedManager paused;
        memmgr_visit_all(&write_unreleased_of, nullptr, 0);
    }
}

extern "C" void debugmem_write_owner_summary() {
    if (memmgr_kind() != 2) {
        return;
    }
    // Paused before the file is opened: the file's own buffers are no blocks of the application.
    const PausedManager paused;
    FILE* file = btk_fopen("memowner.dat", "w");
    if (file == nullptr) {
        return;
    }
    rbtree* tree = rbtree_create(0);
    memmgr_visit_all(&collect_for_summary, tree, 0);
    const debugmem_slot* last = nullptr;
    int64_t bytes = 0;
    int32_t count = 0;
    for (rbtree_node* node = rbtree_successor(tree, nullptr); node != nullptr;
         node = rbtree_successor(tree, node)) {
        const auto* slot = static_cast<const debugmem_slot*>(node->data);
        if (last != nullptr && group_compare(last, slot) != 0) {
            write_group(file, last, bytes, count);
            bytes = 0;
            count = 0;
        }
        last = slot;
        bytes += slot->size;
        ++count;
    }
    if (last != nullptr) {
        write_group(file, last, bytes, count);
    }
    btk_fclose(file);
    rbtree_destroy(tree);
}

extern "C" void debugmem_finish() {
    if (memmgr_kind() != 2) {
        return;
    }
    debugmem_write_unreleased();
    debugmem_write_owner_summary();
    pfa* from = pfa_new_file_from_name("memowner.dat");
    pfa* to = pfa_new_file_from_name("unreleased.memory");
    // Without the copy the summary still stands in memowner.dat.
    pfa_copy_file(from, 0, to, 0);
    pfa_free_ozm_file(&from);
    pfa_free_ozm_file(&to);
}

extern "C" void debugmem_set_watch(const char* text) {
    if (text != nullptr && std::isdigit(static_cast<unsigned char>(text[0])) != 0) {
        g_watch_id = static_cast<int32_t>(std::strtol(text, nullptr, 10));
        g_watch_owner[0] = '\0';
        return;
    }
    g_watch_id = -1;
    if (text == nullptr || std::strcmp(text, "true") == 0) {
        g_watch_owner[0] = '\0';
    } else {
        btk_snprintf(g_watch_owner, sizeof g_watch_owner, "%s", text);
    }
}

extern "C" void debugmem_add_app_tracker(debugmem_on_alloc_fn on_alloc, debugmem_on_release_fn on_release,
                                         debugmem_print_fn print, debugmem_compare_fn compare, void* user) {
    if (g_tracker_count >= kMaxTrackers) {
        dbg_err_crash("debugmem_add_app_tracker", "limit of %d applications already reached", kMaxTrackers);
        return;
    }
    g_trackers[g_tracker_count++] = {on_alloc, on_release, print, compare, user};
}

extern "C" int debugmem_objdata_get(btk_memmgr* mgr, int32_t key, int create, void*** slot) {
    void** field = nullptr;
    if (memmgr_debug_record_slot(mgr, &field) == 0) {
        return 0;
    }
    if (*field == nullptr) {
        if (create == 0) {
            return 0;
        }
        memmgr_debug_tracking_start(mgr, -1);
        if (debugmem_record* record = record_of(mgr); record != nullptr) {
            record->state = 0;
        }
    }
    debugmem_record* record = record_of(mgr);
    if (record == nullptr) {
        return 0;
    }
    // The record's own data is no allocation of the application: it lies on the record's manager and
    // is made while the record is paused, so it is never tracked.
    debugmem_pause(mgr, record, 1);
    if (record->object_data == nullptr && create != 0) {
        record->object_data = static_cast<objdata_pair*>(memmgr_xar_alloc(mgr, 0, sizeof(objdata_pair), 4));
    }
    void** value = objdata_slot_get(&record->object_data, key, create);
    debugmem_pause(mgr, record, 0);
    if (value == nullptr) {
        return 0;
    }
    *slot = value;
    return 1;
}

extern "C" void debugmem_pause_manager(btk_memmgr* mgr, int on) {
    if (debugmem_record* record = record_of(mgr); record != nullptr) {
        debugmem_pause(mgr, record, on);
    }
}

extern "C" int debugmem_parse_known_leak(const char* line, char* name, int32_t name_size, int32_t* owner_id,
                                         int32_t* request_id, int32_t* size) {
    if (name_size < 2) {
        return 0;
    }
    char format[32];
    btk_snprintf(format, sizeof format, "%%%ds %%d %%d %%d", name_size - 1);
    return btk_sscanf(line, format, name, owner_id, request_id, size) == 4 ? 1 : 0;
}
