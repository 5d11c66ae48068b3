// The key index beside the message DB.
#include "coretools/msg/internal/key_index.h"
#include "coretools/msg/internal/key_units.h"
#include "coretools/msg/internal/msg_state.h"
#include "coretools/msg/msg.h"

#include <algorithm>

namespace msg_detail {

namespace {

// A probe this short costs less than the hash table's own probing.
constexpr uint32_t kShortRun = 8;
constexpr uint64_t kPrime = 1099511628211ull;
constexpr uint64_t kBasis = 14695981039346656037ull;

uint64_t finish(uint64_t h) {
    return h ^ (h >> 29);
}

// A key without letters or digits only equals itself: its identity is taken from its units.
uint64_t raw_identity(const char16_t* bare) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const char16_t* p = bare; *p; ++p) {
        h = (h ^ *p) * kPrime;
    }
    return finish(h);
}

// One value for all keys that compare equal: a hash of their folded letters and digits.
uint64_t identity_of(const char16_t* bare) {
    uint64_t h = kBasis;
    const char16_t* p = bare;
    bool any = false;
    while (char16_t c = next_key_unit(p)) {
        any = true;
        h = (h ^ key_fold(c)) * kPrime;
    }
    return any ? finish(h) : raw_identity(bare);
}

bool same_key(const char16_t* key, const char16_t* bare) {
    return msg_key_equal(strip_class(key), bare) != 0;
}

} // namespace

void KeyIndex::drop() {
    slots_.clear();
    buckets_.clear();
}

void KeyIndex::build(const std::vector<Slot>& db) {
    drop();
    const size_t size = db.size();
    if (size == 0) {
        return;
    }
    slots_.assign(size, SlotInfo{0, 0});
    size_t keys = 0;
    for (size_t slot = 0; slot < size; ++slot) {
        if (db[slot].key != nullptr) {
            slots_[slot] = {key_sum(strip_class(db[slot].key)), 0};
            ++keys;
        }
    }
    auto empty = std::find_if(db.begin(), db.end(), [](const Slot& s) { return s.key == nullptr; });
    if (empty == db.end()) {
        for (SlotInfo& info : slots_) {
            info.run = static_cast<uint32_t>(size);
        }
    } else {
        size_t at = static_cast<size_t>(empty - db.begin());
        uint32_t run = 0;
        for (size_t step = 0; step < size; ++step) {
            at = at == 0 ? size - 1 : at - 1;
            run = db[at].key == nullptr ? 0 : run + 1;
            slots_[at].run = run;
        }
    }
    if (std::none_of(slots_.begin(), slots_.end(),
                     [](const SlotInfo& info) { return info.run > kShortRun; })) {
        return;
    }
    size_t capacity = 16;
    while (capacity < 2 * keys) {
        capacity *= 2;
    }
    buckets_.assign(capacity, Bucket{});
    for (size_t slot = 0; slot < size; ++slot) {
        if (db[slot].key == nullptr) {
            continue;
        }
        const uint64_t identity = identity_of(strip_class(db[slot].key));
        size_t at = identity & (capacity - 1);
        while (buckets_[at].slot >= 0) {
            at = (at + 1) & (capacity - 1);
        }
        buckets_[at] = {identity, db[slot].key, db[slot].text, static_cast<int32_t>(slot)};
    }
}

Slot KeyIndex::find(const std::vector<Slot>& db, const char16_t* bare) const {
    const size_t size = db.size();
    if (slots_.size() != size || size == 0) {
        size_t slot = key_hash_sized(bare, size);
        for (size_t probes = 0; probes < size && db[slot].key != nullptr; ++probes) {
            if (same_key(db[slot].key, bare)) {
                return db[slot];
            }
            slot = slot + 1 == size ? 0 : slot + 1;
        }
        return {};
    }
    // The key hash takes a class prefix off once more: a key that still starts with one has its home
    // from the rest.
    const uint32_t sum = key_sum(bare);
    const char16_t* rest = strip_class(bare);
    const size_t home = (rest == bare ? sum : key_sum(rest)) % size;
    // Most keys are found at their home slot: its entry is fetched while the run and tags are read.
    __builtin_prefetch(&db[home]);
    const size_t run = slots_[home].run;
    if (run <= kShortRun || buckets_.empty()) {
        size_t slot = home;
        for (size_t probes = 0; probes < run; ++probes) {
            if (slots_[slot].tag == sum && same_key(db[slot].key, bare)) {
                return db[slot];
            }
            slot = slot + 1 == size ? 0 : slot + 1;
        }
        return {};
    }
    const uint64_t identity = identity_of(bare);
    // Of the equal keys, a probe reaches the nearest one after home, if no empty slot comes first.
    const size_t mask = buckets_.size() - 1;
    const Bucket* best = nullptr;
    size_t best_distance = run;
    for (size_t at = identity & mask; buckets_[at].slot >= 0; at = (at + 1) & mask) {
        const Bucket& b = buckets_[at];
        if (b.identity != identity) {
            continue;
        }
        const auto slot = static_cast<size_t>(b.slot);
        const size_t distance = slot >= home ? slot - home : slot + size - home;
        if (distance < best_distance && same_key(b.key, bare)) {
            best = &b;
            best_distance = distance;
        }
    }
    return best == nullptr ? Slot{} : Slot{best->key, best->text};
}

} // namespace msg_detail
