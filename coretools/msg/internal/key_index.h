// An index beside the message DB for keys whose probe would run long (keys that differ only in a
// few digits share a few home slots). It answers with the slot a probe from the key's home slot
// would reach, without comparing the key with every slot on the way. Built after loading and never
// stored; a change to the DB drops it, and lookups then probe the DB itself.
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
    // The slot that probing from `home` reaches for `bare` (a key without its class prefix), or -1.
    long find(const std::vector<Slot>& db, const char16_t* bare, size_t home) const;

private:
    struct Bucket {
        uint64_t identity = 0;
        int32_t slot = -1;
    };
    std::vector<uint32_t> runs_; // occupied slots from each slot on, up to the first empty one
    std::vector<Bucket> buckets_;
};

} // namespace msg_detail
