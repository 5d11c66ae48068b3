// The key index beside the message DB.
#include "coretools/msg/internal/key_index.h"
#include "coretools/msg/internal/key_units.h"
#include "coretools/msg/internal/msg_state.h"
#include "coretools/msg/msg.h"

#include <algorithm>

namespace msg_detail {

namespace {

// A probe this short costs less than the index's own hashing.
constexpr uint32_t kShortRun = 8;

// One value for all keys that compare equal: their folded letters and digits, or for a key without
// any, its units as they stand (such keys only equal themselves).
uint64_t identity_of(const char16_t* bare) {
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h = 14695981039346656037ull;
    const char16_t* p = bare;
    bool any = false;
    while (char16_t c = next_key_unit(p)) {
        any = true;
        h = (h ^ key_fold(c)) * kPrime;
    }
    if (!any) {
        h = 0x9E3779B97F4A7C15ull;
        for (p = bare; *p; ++p) {
            h = (h ^ *p) * kPrime;
        }
    }
    return h ^ (h >> 29);
}

long probe(const std::vector<Slot>& db, const char16_t* bare, size_t home, size_t limit) {
    size_t slot = home;
    for (size_t probes = 0; probes < limit && db[slot].key != nullptr; ++probes) {
        if (msg_key_equal(strip_class(db[slot].key), bare)) {
            return static_cast<long>(slot);
        }
        slot = slot + 1 == db.size() ? 0 : slot + 1;
    }
    return -1;
}

} // namespace

void KeyIndex::drop() {
    runs_.clear();
    buckets_.clear();
}

void KeyIndex::build(const std::vector<Slot>& db) {
    drop();
    const size_t size = db.size();
    auto empty = std::find_if(db.begin(), db.end(), [](const Slot& s) { return s.key == nullptr; });
    if (empty == db.end()) {
        runs_.assign(size, static_cast<uint32_t>(size));
    } else {
        runs_.assign(size, 0);
        size_t at = static_cast<size_t>(empty - db.begin());
        uint32_t run = 0;
        for (size_t step = 0; step < size; ++step) {
            at = at == 0 ? size - 1 : at - 1;
            run = db[at].key == nullptr ? 0 : run + 1;
            runs_[at] = run;
        }
    }
    if (std::none_of(runs_.begin(), runs_.end(), [](uint32_t run) { return run > kShortRun; })) {
        runs_.clear();
        return;
    }
    size_t keys = static_cast<size_t>(
        std::count_if(db.begin(), db.end(), [](const Slot& s) { return s.key != nullptr; }));
    size_t capacity = 16;
    while (capacity < 2 * keys) {
        capacity *= 2;
    }
    buckets_.assign(capacity, Bucket{});
    for (size_t slot = 0; slot < size; ++slot) {
        if (db[slot].key == nullptr) {
            continue;
        }
        uint64_t identity = identity_of(strip_class(db[slot].key));
        size_t at = identity & (capacity - 1);
        while (buckets_[at].slot >= 0) {
            at = (at + 1) & (capacity - 1);
        }
        buckets_[at] = {identity, static_cast<int32_t>(slot)};
    }
}

long KeyIndex::find(const std::vector<Slot>& db, const char16_t* bare, size_t home) const {
    if (runs_.empty()) {
        return probe(db, bare, home, db.size());
    }
    const size_t run = runs_[home];
    if (run <= kShortRun) {
        return probe(db, bare, home, run);
    }
    // Of the equal keys, a probe reaches the nearest one after home, if no empty slot comes first.
    const uint64_t identity = identity_of(bare);
    const size_t mask = buckets_.size() - 1;
    long best = -1;
    size_t best_distance = run;
    for (size_t at = identity & mask; buckets_[at].slot >= 0; at = (at + 1) & mask) {
        const Bucket& b = buckets_[at];
        if (b.identity != identity) {
            continue;
        }
        size_t slot = static_cast<size_t>(b.slot);
        size_t distance = slot >= home ? slot - home : slot + db.size() - home;
        if (distance < best_distance && msg_key_equal(strip_class(db[slot].key), bare)) {
            best = b.slot;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace msg_detail
