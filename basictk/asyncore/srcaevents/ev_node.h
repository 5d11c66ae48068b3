// Notification nodes: the fixed-size records that the framework pushes between threads, with their
// reference count, release callback and the per-thread cache that recycles them.
#pragma once

#include <atomic>
#include <cstdint>

using btkNtfReleaseFn = void (*)(void* userData, void* target);

struct btkNtfNode {
    std::atomic<void*> next; // the queue's link; must stay the first word
    btkNtfNode* owner;       // carries the count and the release callback; normally the node itself
    uintptr_t code;          // the notification code, or the function of a function node
    intptr_t value;
    std::atomic<uint32_t> flags; // bits 0..18 the count, the others below
    void* target;
    void* sideQueue;
    void* userData;
    intptr_t handlerData; // -1: the record's user data is handed to the callback
    btkNtfReleaseFn releaseCb;
};

namespace btkNtf {
constexpr uint32_t kCountMask = 0x7FFFF;
constexpr uint32_t kTargetOnly = 0x80000;     // a target that no subscription takes is not delivered
constexpr uint32_t kMatchCodeOnly = 0x100000; // subscriptions compare the code with value 0
constexpr uint32_t kClearOnConsume = 0x200000;
constexpr uint32_t kReleaseTargetOnly = 0x400000;
constexpr uint32_t kFunctionNode = 0x1000000;
constexpr uint32_t kMarkerNode = 0x4000000;
constexpr uint32_t kMakerBits = 0x1F80000;
} // namespace btkNtf

// A zero-filled node with the count 1 from the calling thread's cache or the system allocator; null when
// none can be had.
btkNtfNode* btkNtfTakeNode();
btkNtfNode* btkNtfMakeNode(uintptr_t code, intptr_t value, void* target, void* userData,
                           btkNtfReleaseFn releaseCb, uint32_t bits);
// Lowers the owner's count; at zero runs the release callback and recycles the node into this thread's
// cache (recycle) or frees it. True when the node was released.
bool btkNtfReleaseNode(btkNtfNode* node, bool recycle = true);
void btkNtfFreeNode(btkNtfNode* node);
void btkNtfAddRef(btkNtfNode* node);
// Frees the nodes parked in the calling thread's cache (the end of a dispatch run).
void btkNtfEmptyNodeCache();
// Nodes held by the calling thread's cache, and nodes allocated in the process and not yet freed (cached ones
// count).
int32_t btkNtfCachedNodes();
int64_t btkNtfLiveNodes();
