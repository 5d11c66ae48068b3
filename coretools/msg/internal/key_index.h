// An index beside the message DB. It answers with the slot a probe from the key's home slot would
// reach without reading the keys on the way: a tag per slot (the key's weighted sum before the
// table size) lets a short probe skip keys that cannot be equal, and for long runs (keys that
// differ only in a few digits share a few home slots) a hash table of the keys finds the nearest
// equal one. Built after loading and never stored; a change to the DB drops it, and lookups then
// probe the DB itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace msg_detail {

struct Slot;

class KeyIndex {
public:
    void build(const std::vector<Slot>& db);
    void drop();
    // The entry that probing from the home slot of `bare` (a key without its class prefix) reaches;
    // an empty one (no key) for none.
    Slot find(const std::vector<Slot>& db, const char16_t* bare) const;

private:
    // Eight bytes a slot, so that the table stays in the nearer caches; the DB's entry is read only
    // where the tag matches.
    struct SlotInfo {
        uint32_t tag; // the weighted sum of the slot's key, equal for keys that compare equal
        uint32_t run; // filled slots from this one on, up to the first empty one
    };
    struct Bucket {
        uint64_t identity = 0;
        const char16_t* key = nullptr;
        const char16_t* text = nullptr;
        int32_t slot = -1;
    };
    std::vector<SlotInfo> slots_;
    std::vector<Bucket> buckets_; // only when some run is long
};

} // namespace msg_detail
