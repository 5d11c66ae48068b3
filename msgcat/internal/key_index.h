// An index beside the message DB. It answers with the slot a probe from the key's home slot would
// reach without reading the DB or the keys on the way. Bits per slot say which slots are filled and
// which start a long run; each key, in slot order, has its weighted sum and a record (its key, text
// and folded letters and digits), so that a probe passes keys that cannot be equal without reading
// them and a hit reads one record. For long runs (keys that differ only in a few digits share a few
// home slots) a hash table of the keys finds the nearest equal one. A filter of the keys' first
// letters and digits turns most misses away after folding only those. Most lookups spell a key as it
// is stored: a table of the stored spellings holds what the probe gives for each, found by a hash
// of the units themselves. Built after loading and never stored; a change to the DB drops it, and
// lookups then probe the DB itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace msg_detail {

struct Slot;
struct FoldedKey;

// A found entry: its key and text, and the class letter of a "%C" key (-1 for none).
struct KeyHit {
    const char16_t* key = nullptr;
    const char16_t* text = nullptr;
    int letter = -1;
};

class KeyIndex {
public:
    void build(const std::vector<Slot>& db);
    void drop();
    // The entry that probing from the home slot of `bare` (a key without its class prefix) reaches;
    // an empty one (no key) for none.
    KeyHit find(const std::vector<Slot>& db, const char16_t* bare) const;

private:
    // A key of the hash table: the high half of its identity (the low half places it) and its record.
    struct Bucket {
        uint32_t identity = 0;
        uint32_t record = kNoKey;
    };
    // A key's identity and its record, to be placed in buckets_.
    struct Placed {
        uint64_t identity;
        uint32_t record;
    };
    // A key's record in records_, followed by its folded units.
    struct Record {
        const char16_t* key;
        const char16_t* text;
        uint32_t back; // filled slots up to this one, from the first after an empty one
        uint32_t slot;
        uint16_t length; // folded units; kUnfolded where only the full comparison decides
        char16_t letter; // the class letter, 0 for none
    };
    // Each key's record, in 8-byte steps, and its weighted sum (equal for keys that compare equal),
    // so that a probe passes keys that cannot be equal without reading their records.
    struct KeyRef {
        uint32_t record;
        uint32_t tag;
    };
    // A stored key's spelling (without its class prefix) in spelled_: what a probe for it reaches,
    // then its units and a NUL, followed by zeros up to the next four units.
    struct Spelled {
        const char16_t* key;
        const char16_t* text;
        int32_t letter;
        uint32_t length;
    };
    // A spelling of spellings_: the high half of its hash (the low half places it) and where it is.
    struct Spelling {
        uint32_t tag = 0;
        uint32_t at = kNoKey;
    };
    static_assert(sizeof(Record) % 8 == 0 && sizeof(Spelled) % 8 == 0);
    static constexpr size_t kSpelledUnits = sizeof(Spelled) / sizeof(char16_t);
    // A stored spelling before what a probe for it reaches is known: its hash and place in spelled_,
    // and its key's record when that is the answer for certain (kNoKey where a probe must tell).
    struct Pending {
        uint64_t hash;
        uint32_t at;
        uint32_t length;
        uint32_t record;
    };
    static constexpr size_t kRecordWords = sizeof(Record) / 8;
    static constexpr uint16_t kUnfolded = 0xFFFF;
    static constexpr uint32_t kNoKey = 0xFFFFFFFF;

    // Sixty-four slots: which are filled, which start a long run (a probe from them asks buckets_),
    // and the filled slots before them.
    struct Group {
        uint64_t filled = 0;
        uint64_t long_runs = 0;
        uint32_t rank = 0;
    };

    bool filled(size_t slot) const { return (groups_[slot >> 6].filled >> (slot & 63) & 1) != 0; }
    // A key sum's slot: the sum modulo the DB's size.
    size_t home_of(uint32_t sum) const;
    // The home slot of a key without its class prefix whose sum is `sum`.
    size_t home_of(const char16_t* bare, uint32_t sum) const;
    // The filled slots before `slot`: the place of its key in keys_.
    uint32_t rank_of(size_t slot) const;
    Record record_at(uint32_t record) const;
    bool same(uint32_t record, const FoldedKey& query, const char16_t* bare) const;
    KeyHit hit(uint32_t record) const;
    // Whether some key may begin with the query's first letters and digits (false: none does).
    bool may_hold(const FoldedKey& query) const;
    // The entry that probing reaches for a key that the filter may hold.
    KeyHit reach(FoldedKey& query, const char16_t* bare) const;
    // What a probe gives for `bare` when it is spelled as a stored key; no key when it is not.
    KeyHit spelled(const char16_t* bare, size_t length, uint64_t hash) const;
    void place_buckets(const std::vector<Placed>& identities, size_t keys);
    Pending store_spelling(const char16_t* bare, uint32_t record);
    void spell(std::vector<Pending>& pending, const std::vector<Placed>& identities);

    std::vector<Group> groups_;
    std::vector<KeyRef> keys_; // in slot order
    std::vector<uint64_t> records_;
    std::vector<Bucket> buckets_;     // only when some run is long
    std::vector<uint64_t> prefixes_;  // two bits a key's first letters and digits
    std::vector<Spelling> spellings_; // every stored key's spelling, answered without folding it
    std::vector<uint64_t> starts_;    // a bit for each stored spelling's first four units
    std::vector<char16_t> spelled_;
    size_t size_ = 0;
    uint64_t reciprocal_ = 0; // 2^64 / size_, rounded up
};

} // namespace msg_detail
