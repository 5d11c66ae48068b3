#include "ui/kernel/name_hash.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

constexpr uint32_t kNullHandle = 0x80000001u;
constexpr int32_t kFirstBlock = 500;
constexpr int32_t kLaterBlock = 250;

struct PoolBlock {
    PoolBlock* next;
    ui_name_hash_entry_t* first;
    int32_t count;
};

struct Pool {
    ui_name_hash_entry_t* free = nullptr;
    PoolBlock* blocks = nullptr;
    int32_t made = 0;
};
Pool& pool() {
    static Pool p;
    return p;
}

ui_name_hash_entry_t* TakeEntry() {
    Pool& p = pool();
    if (p.free == nullptr) {
        const int32_t count = p.blocks ? kLaterBlock : kFirstBlock;
        auto* block = static_cast<PoolBlock*>(
            getmem(int32_t(sizeof(PoolBlock) + sizeof(ui_name_hash_entry_t) * size_t(count))));
        if (block == nullptr) {
            return nullptr;
        }
        block->first = reinterpret_cast<ui_name_hash_entry_t*>(block + 1);
        block->count = count;
        block->next = p.blocks;
        p.blocks = block;
        p.made += count;
        for (int32_t i = count - 1; i >= 0; --i) {
            block->first[i].next = p.free;
            p.free = &block->first[i];
        }
    }
    ui_name_hash_entry_t* entry = p.free;
    p.free = entry->next;
    return entry;
}

void GiveBack(ui_name_hash_entry_t* entry) {
    Pool& p = pool();
    entry->next = p.free;
    entry->name = nullptr;
    p.free = entry;
}

// Hashes at most max_length bytes (up to the terminator); length gets the number hashed.
uint32_t Hash(const char* name, int32_t max_length, int32_t bucket_count, int32_t* length, bool* high) {
    uint32_t h = 0;
    int32_t n = 0;
    *high = false;
    for (; n < max_length && name[n]; ++n) {
        const int32_t c = static_cast<signed char>(name[n]);
        *high = *high || c < 0;
        h = (h * 64 + uint32_t(c)) % uint32_t(bucket_count);
    }
    *length = n;
    return h;
}

} // namespace

ui_name_hash_t* _ui_name_hash_create(int32_t bucket_count) {
    if (bucket_count <= 0) {
        return nullptr;
    }
    auto* table = static_cast<ui_name_hash_t*>(getmem(sizeof(ui_name_hash_t)));
    if (table == nullptr) {
        return nullptr;
    }
    table->buckets = static_cast<ui_name_hash_entry_t**>(getmem(int32_t(sizeof(void*)) * bucket_count));
    if (table->buckets == nullptr) {
        freemem(table);
        return nullptr;
    }
    table->bucket_count = bucket_count;
    return table;
}

int _ui_name_hash_delete(ui_name_hash_t** ref, int report_left) {
    if (ref == nullptr || *ref == nullptr) {
        return 0;
    }
    ui_name_hash_t* table = *ref;
    for (int32_t b = 0; b < table->bucket_count; ++b) {
        ui_name_hash_entry_t* entry = table->buckets[b];
        while (entry) {
            ui_name_hash_entry_t* next = entry->next;
            if (report_left) {
                _ui_msg_error(4, "%s: Entry '%s' still on hash queue", "_ui_name_hash_delete", entry->name);
            }
            GiveBack(entry);
            entry = next;
        }
    }
    freemem(table->buckets);
    freemem(table);
    *ref = nullptr;
    return 0;
}

int _ui_name_hash_insert(ui_name_hash_t* table, const char* name, uint32_t value) {
    int32_t length = 0;
    bool high = false;
    const uint32_t bucket = Hash(name, INT32_MAX, table->bucket_count, &length, &high);
    ui_name_hash_entry_t* entry = TakeEntry();
    if (entry == nullptr) {
        return -1;
    }
    entry->name = name;
    entry->length = length;
    entry->value = value;
    entry->next = table->buckets[bucket];
    table->buckets[bucket] = entry;
    return 0;
}

ui_name_hash_entry_t* _ui_name_hash_find_entry(ui_name_hash_t* table, const char* name, int32_t max_length) {
    if (static_cast<unsigned char>(name[0]) == 0xFF) {
        dbg_err_crash("_ui_name_hash_find_entry", "Memory has been freed");
    }
    int32_t length = 0;
    bool high = false;
    const uint32_t bucket = Hash(name, max_length, table->bucket_count, &length, &high);
    for (ui_name_hash_entry_t* entry = table->buckets[bucket]; entry; entry = entry->next) {
        if (entry->length == length && std::memcmp(entry->name, name, size_t(length)) == 0) {
            return entry;
        }
    }
    if (high) {
        _ui_msg_info(4, "%s: Potential for uninitialized memory", "_ui_name_hash_entry_from_name");
    }
    return nullptr;
}

uint32_t _ui_name_hash_get(ui_name_hash_t* table, const char* name, int32_t max_length) {
    const ui_name_hash_entry_t* entry = _ui_name_hash_find_entry(table, name, max_length);
    return entry ? entry->value : kNullHandle;
}

int _ui_name_hash_remove(ui_name_hash_t* table, const char* name, uint32_t value) {
    int32_t length = 0;
    bool high = false;
    const uint32_t bucket = Hash(name, INT32_MAX, table->bucket_count, &length, &high);
    for (ui_name_hash_entry_t** link = &table->buckets[bucket]; *link; link = &(*link)->next) {
        ui_name_hash_entry_t* entry = *link;
        if (entry->length == length && entry->value == value &&
            std::memcmp(entry->name, name, size_t(length)) == 0) {
            *link = entry->next;
            GiveBack(entry);
            return 0;
        }
    }
    _ui_msg_error(4, "%s: Could not find entry <%s> on hash table", "_ui_name_hash_remove", name);
    return -1;
}

void _ui_name_hash_set_entry(ui_name_hash_entry_t* entry, uint32_t value, const char* name) {
    entry->name = name;
    entry->length = int32_t(std::strlen(name));
    entry->value = value;
}

int32_t _ui_name_hash_pool_size() {
    return pool().made;
}
