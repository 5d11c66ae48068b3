/*
 * Recycles notification nodes through a free list per thread, so that a parked node can be reused
 * without an allocator call or a lock. A node leaves btkNtfTakeNode wiped and with one reference;
 * further references are counted on its owner, and the last release runs the callback and parks
 * the node with the releasing thread, which need not be the one that made it. The process-wide
 * counter moves on malloc and free, not on parking.
 */
#include "basictk/asyncore/srcaevents/ev_node.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<int64_t> live_nodes{0};

// The calling thread's free list; what it still holds when the thread ends is freed.
struct NodeCache {
    btkNtfNode* first = nullptr;
    int32_t count = 0;
    ~NodeCache() { btkNtfEmptyNodeCache(); }
};
thread_local NodeCache node_cache;

// The memset overwrites both atomics as raw bytes, so they are constructed again in place. Flags
// of 1 mean one reference and no option bits.
void wipe(btkNtfNode* node) {
    std::memset(static_cast<void*>(node), 0, sizeof *node);
    new (&node->next) std::atomic<void*>(nullptr);
    new (&node->flags) std::atomic<uint32_t>(1);
    node->owner = node;
    node->handlerData = -1;
}

void park_or_free(btkNtfNode* node, bool recycle) {
    if (recycle) {
        node->next.store(node_cache.first, std::memory_order_relaxed);
        node_cache.first = node;
        ++node_cache.count;
        return;
    }
    live_nodes.fetch_sub(1, std::memory_order_relaxed);
    std::free(node);
}

} // namespace

btkNtfNode* btkNtfTakeNode() {
    btkNtfNode* node = node_cache.first;
    if (node != nullptr) {
        node_cache.first = static_cast<btkNtfNode*>(node->next.load(std::memory_order_relaxed));
        --node_cache.count;
    } else {
        node = static_cast<btkNtfNode*>(std::malloc(sizeof(btkNtfNode)));
        if (node == nullptr) {
            return nullptr;
        }
        live_nodes.fetch_add(1, std::memory_order_relaxed);
    }
    wipe(node);
    return node;
}

btkNtfNode* btkNtfMakeNode(uintptr_t code, intptr_t value, void* target, void* userData,
                           btkNtfReleaseFn releaseCb, uint32_t bits) {
    btkNtfNode* node = btkNtfTakeNode();
    if (node == nullptr) {
        return nullptr;
    }
    node->code = code;
    node->value = value;
    node->target = target;
    node->userData = userData;
    node->releaseCb = releaseCb;
    // The mask drops count bits passed by the caller: 0x80003 becomes 0x80000, and with the first
    // reference 0x80001.
    node->flags.store((bits & btkNtf::kMakerBits) | 1, std::memory_order_relaxed);
    return node;
}

void btkNtfAddRef(btkNtfNode* node) {
    node->owner->flags.fetch_add(1, std::memory_order_relaxed);
}

bool btkNtfReleaseNode(btkNtfNode* node, bool recycle) {
    btkNtfNode* owner = node->owner != nullptr ? node->owner : node;
    // fetch_sub yields the value before the decrement, so a masked count of 1 means this was the
    // last reference.
    const uint32_t before = owner->flags.fetch_sub(1, std::memory_order_acq_rel);
    if ((before & btkNtf::kCountMask) != 1) {
        return false;
    }
    if (owner->releaseCb != nullptr) {
        // With null user data the callback runs just for a non-null target whose node carries
        // kReleaseTargetOnly.
        if (owner->userData != nullptr) {
            owner->releaseCb(owner->userData, owner->target);
        } else if (owner->target != nullptr && (before & btkNtf::kReleaseTargetOnly) != 0) {
            owner->releaseCb(nullptr, owner->target);
        }
    }
    park_or_free(owner, recycle);
    return true;
}

void btkNtfFreeNode(btkNtfNode* node) {
    btkNtfReleaseNode(node, false);
}

void btkNtfEmptyNodeCache() {
    btkNtfNode* node = node_cache.first;
    node_cache.first = nullptr;
    node_cache.count = 0;
    while (node != nullptr) {
        // The link must be read before the node is freed.
        btkNtfNode* next = static_cast<btkNtfNode*>(node->next.load(std::memory_order_relaxed));
        park_or_free(node, false);
        node = next;
    }
}

int32_t btkNtfCachedNodes() {
    return node_cache.count;
}

int64_t btkNtfLiveNodes() {
    return live_nodes.load(std::memory_order_relaxed);
}
