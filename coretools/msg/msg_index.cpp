// The key index beside the message DB.
#include "coretools/msg/internal/key_index.h"
#include "coretools/msg/internal/key_units.h"
#include "coretools/msg/internal/msg_state.h"
#include "coretools/msg/msg.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// The identity of a key whose folded units are at hand, four units a step. Keys that compare equal
// are either both folded or both not, so the two kinds of identity never meet.
uint64_t folded_identity(const char16_t* unit, size_t length) {
    uint64_t h = kBasis ^ length;
    size_t k = 0;
    for (; k + 4 <= length; k += 4) {
        uint64_t word;
        std::memcpy(&word, unit + k, sizeof word);
        h = (h ^ word) * kPrime;
    }
    uint64_t word = 0;
    std::memcpy(&word, unit + k, (length - k) * sizeof(char16_t));
    h = (h ^ word) * kPrime;
    // The product's low bits see only the inputs' low bits: the high ones are folded down.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

bool same_key(const char16_t* key, const char16_t* bare) {
    return msg_key_equal(strip_class(key), bare) != 0;
}

char16_t key_class_letter(const char16_t* key) {
    return key[0] == u'%' && key[1] == u'C' ? key[2] : 0;
}

} // namespace

// A key's letters and digits folded, as far as they fit; not `folded` where they do not (more than
// kUnits of them, a fold past 16 bits, none at all): then only the full comparison decides.
struct FoldedKey {
    static constexpr size_t kUnits = 128;
    char16_t unit[kUnits + 1];
    size_t length = 0;
    bool folded = false;
    uint32_t sum = 0; // key_sum of the key, where folded

    // The weight key_sum gives the letter or digit at `index`.
    static uint32_t weight_at(size_t index) { return 18 + 7 * static_cast<uint32_t>(index); }

    explicit FoldedKey(const char16_t* p) {
        size_t n = 0;
        uint32_t total = 0;
        for (;;) {
            // Plain ASCII without branches on the key's spelling: a unit that is no letter or digit
            // folds to 0, adds nothing to the sum and is overwritten by the next.
            if (const char16_t c = *p; c < 0x80 && c != u'%' && c != 0) {
                const char16_t f = kAsciiKeyUnits.folded[c];
                unit[n] = f;
                total += weight_at(n) * f;
                n += f != 0;
                ++p;
                if (n > kUnits) {
                    return;
                }
                continue;
            }
            const char16_t c = next_key_unit(p);
            if (c == 0) {
                break;
            }
            const uint32_t f = key_fold(c);
            if (f > 0xFFFF || n == kUnits) {
                return;
            }
            total += weight_at(n) * f;
            unit[n++] = static_cast<char16_t>(f);
        }
        length = n;
        folded = n > 0;
        sum = total;
    }

    uint64_t identity(const char16_t* bare) const {
        return folded ? folded_identity(unit, length) : identity_of(bare);
    }
};

void KeyIndex::drop() {
    filled_.clear();
    long_.clear();
    ranks_.clear();
    keys_.clear();
    records_.clear();
    buckets_.clear();
    size_ = 0;
}

uint32_t KeyIndex::rank_of(size_t slot) const {
    static constexpr auto kBits = [] {
        std::array<uint8_t, 256> bits{};
        for (size_t i = 1; i < bits.size(); ++i) {
            bits[i] = static_cast<uint8_t>(bits[i / 2] + (i & 1));
        }
        return bits;
    }();
    const uint32_t below = filled_[slot >> 3] & ((1u << (slot & 7)) - 1);
    return ranks_[slot >> 3] + kBits[below];
}

KeyIndex::Record KeyIndex::record_at(uint32_t record) const {
    Record r;
    std::memcpy(&r, records_.data() + record, sizeof r);
    return r;
}

KeyHit KeyIndex::hit(uint32_t record) const {
    const Record r = record_at(record);
    return {r.key, r.text, r.letter != 0 ? r.letter : -1};
}

bool KeyIndex::same(uint32_t record, const FoldedKey& query, const char16_t* bare) const {
    const Record r = record_at(record);
    if (r.length == kUnfolded || !query.folded) {
        return same_key(r.key, bare);
    }
    return r.length == query.length && std::memcmp(records_.data() + record + kRecordWords, query.unit,
                                                   query.length * sizeof(char16_t)) == 0;
}

void KeyIndex::build(const std::vector<Slot>& db) {
    drop();
    const size_t size = db.size();
    if (size == 0) {
        return;
    }
    std::vector<uint32_t> runs(size, 0);
    auto empty = std::find_if(db.begin(), db.end(), [](const Slot& s) { return s.key == nullptr; });
    if (empty == db.end()) {
        runs.assign(size, static_cast<uint32_t>(size));
    } else {
        size_t at = static_cast<size_t>(empty - db.begin());
        uint32_t run = 0;
        for (size_t step = 0; step < size; ++step) {
            at = at == 0 ? size - 1 : at - 1;
            run = db[at].key == nullptr ? 0 : run + 1;
            runs[at] = run;
        }
    }
    size_ = size;
    filled_.assign((size + 7) / 8, 0);
    ranks_.assign((size + 7) / 8, 0);
    uint32_t keys = 0;
    std::vector<uint64_t> identities;
    for (size_t slot = 0; slot < size; ++slot) {
        if (slot % 8 == 0) {
            ranks_[slot / 8] = keys;
        }
        if (db[slot].key == nullptr) {
            continue;
        }
        filled_[slot / 8] = static_cast<uint8_t>(filled_[slot / 8] | 1u << (slot % 8));
        const char16_t* bare = strip_class(db[slot].key);
        const FoldedKey folded(bare);
        const auto record = static_cast<uint32_t>(records_.size());
        const Record r{db[slot].key,
                       db[slot].text,
                       runs[slot],
                       static_cast<uint32_t>(slot),
                       folded.folded ? static_cast<uint16_t>(folded.length) : kUnfolded,
                       key_class_letter(db[slot].key)};
        const size_t units = folded.folded ? folded.length : 0;
        records_.resize(records_.size() + kRecordWords + (units * sizeof(char16_t) + 7) / 8);
        std::memcpy(records_.data() + record, &r, sizeof r);
        std::memcpy(records_.data() + record + kRecordWords, folded.unit, units * sizeof(char16_t));
        keys_.push_back({record, folded.folded ? folded.sum : key_sum(bare)});
        identities.push_back(folded.identity(bare));
        ++keys;
    }
    if (std::none_of(runs.begin(), runs.end(), [](uint32_t run) { return run > kShortRun; })) {
        return;
    }
    long_.assign(filled_.size(), 0);
    for (size_t slot = 0; slot < size; ++slot) {
        if (runs[slot] > kShortRun) {
            long_[slot / 8] = static_cast<uint8_t>(long_[slot / 8] | 1u << (slot % 8));
        }
    }
    // At most two thirds full, so that a probe of the table mostly stays in one cache line.
    size_t capacity = 16;
    while (capacity < size_t{keys} + keys / 2) {
        capacity *= 2;
    }
    buckets_.assign(capacity, Bucket{});
    for (uint32_t rank = 0; rank < keys; ++rank) {
        const uint64_t identity = identities[rank];
        size_t at = identity & (capacity - 1);
        while (buckets_[at].rank != kNoKey) {
            at = (at + 1) & (capacity - 1);
        }
        buckets_[at] = {static_cast<uint32_t>(identity >> 32), rank};
    }
}

KeyHit KeyIndex::find(const std::vector<Slot>& db, const char16_t* bare) const {
    const size_t size = db.size();
    if (size_ != size || size == 0) {
        size_t slot = key_hash_sized(bare, size);
        for (size_t probes = 0; probes < size && db[slot].key != nullptr; ++probes) {
            if (same_key(db[slot].key, bare)) {
                const char16_t letter = key_class_letter(db[slot].key);
                return {db[slot].key, db[slot].text, letter != 0 ? letter : -1};
            }
            slot = slot + 1 == size ? 0 : slot + 1;
        }
        return {};
    }
    const FoldedKey query(bare);
    const uint32_t sum = query.folded ? query.sum : key_sum(bare);
    // The key hash takes a class prefix off once more: a key that still starts with one has its home
    // from the rest.
    const char16_t* rest = strip_class(bare);
    const size_t home = (rest == bare ? sum : key_sum(rest)) % size;
    if (!bit(filled_, home)) {
        return {};
    }
    uint32_t rank = rank_of(home);
    if (long_.empty() || !bit(long_, home)) {
        // The run's keys follow one another in slot order, up to its wrap past the last slot.
        size_t slot = home;
        for (size_t probes = 0; probes < size && bit(filled_, slot); ++probes) {
            if (const KeyRef k = keys_[rank]; k.tag == sum && same(k.record, query, bare)) {
                return hit(k.record);
            }
            slot = slot + 1 == size ? 0 : slot + 1;
            rank = slot == 0 ? 0 : rank + 1;
        }
        return {};
    }
    const uint64_t identity = query.identity(bare);
    // Of the equal keys, a probe reaches the nearest one after home, if no empty slot comes first.
    const size_t mask = buckets_.size() - 1;
    uint32_t best = kNoKey;
    size_t best_distance = size;
    // The home's run, read once an identity matches: most misses never reach the home record.
    size_t run = 0;
    for (size_t at = identity & mask; buckets_[at].rank != kNoKey; at = (at + 1) & mask) {
        const Bucket& b = buckets_[at];
        if (b.identity != static_cast<uint32_t>(identity >> 32)) {
            continue;
        }
        if (run == 0) {
            run = record_at(keys_[rank].record).run;
        }
        const uint32_t record = keys_[b.rank].record;
        const size_t slot = record_at(record).slot;
        const size_t distance = slot >= home ? slot - home : slot + size - home;
        if (distance < run && distance < best_distance && same(record, query, bare)) {
            best = record;
            best_distance = distance;
        }
    }
    return best == kNoKey ? KeyHit{} : hit(best);
}

} // namespace msg_detail
