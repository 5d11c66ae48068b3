#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/ev_queues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Owner : btkRefCountable {
    explicit Owner(int* destroyed) : destroyed_(destroyed) {}
    ~Owner() override { ++*destroyed_; }
    int* destroyed_;
};

struct Delivered {
    std::string log;
    btkNtfSideQueue* queue = nullptr;
    EvQueueEventT* moveTo = nullptr; // where the queue goes while its first node is handled
};

void record_value(btkEvHandler*, int32_t, uintptr_t code, intptr_t value, void*, void*, void* data) {
    auto* seen = static_cast<Delivered*>(data);
    seen->log += std::to_string(code) + ":" + std::to_string(value) + ",";
    if (seen->moveTo != nullptr && value == 1) {
        seen->queue->AttachTo(seen->moveTo);
    }
}

// Delivers what a pump-bound handler's queue holds and counts the markers among it.
int drive(btkEvHandler* handler) {
    auto* record = static_cast<EvQueueEventT*>(handler->Record());
    int markers = 0;
    btkNtfNode* node = nullptr;
    while (record->NextNode(&node)) {
        markers += (node->flags.load() & btkNtf::kMarkerNode) != 0 ? 1 : 0;
        record->DeliverNode(node, false);
    }
    return markers;
}

EvQueueEventT* record_of(btkEvHandler* handler) {
    return static_cast<EvQueueEventT*>(handler->Record());
}

TEST(SideQueue, NodesPushedBeforeAttachingArriveThroughOneMarker) {
    int destroyed = 0;
    auto* owner = new Owner(&destroyed);
    auto* queue = new btkNtfSideQueue(owner);
    owner->Release(); // the queue's reference keeps it
    Delivered seen;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &record_value, &seen, nullptr, 0, btkEv::kPumpBound));
    for (intptr_t value = 1; value <= 3; ++value) {
        queue->PushNode(btkNtfMakeNode(7, value, nullptr, nullptr, nullptr, 0));
    }
    EXPECT_EQ(drive(handler), 0);
    queue->AttachTo(record_of(handler));
    EXPECT_EQ(drive(handler), 1);
    EXPECT_EQ(seen.log, "7:1,7:2,7:3,");
    // Later pushes wake the record again with a marker of their own.
    queue->PushNode(btkNtfMakeNode(7, 4, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(drive(handler), 1);
    EXPECT_EQ(seen.log, "7:1,7:2,7:3,7:4,");
    queue->AttachTo(nullptr);
    EXPECT_EQ(destroyed, 0);
    queue->Release();
    EXPECT_EQ(destroyed, 1);
    handler->Release();
    btkNtfEmptyNodeCache();
}

TEST(SideQueue, MovingItWhileItDrainsHandsTheRestToTheNewRecord) {
    int destroyed = 0;
    auto* owner = new Owner(&destroyed);
    auto* queue = new btkNtfSideQueue(owner);
    owner->Release();
    Delivered first;
    Delivered second;
    btkEvHandler* from = nullptr;
    btkEvHandler* to = nullptr;
    ASSERT_TRUE(CreateHandler(&from, &record_value, &first, nullptr, 0, btkEv::kPumpBound));
    ASSERT_TRUE(CreateHandler(&to, &record_value, &second, nullptr, 0, btkEv::kPumpBound));
    first.queue = queue;
    first.moveTo = record_of(to);
    queue->AttachTo(record_of(from));
    for (intptr_t value = 1; value <= 3; ++value) {
        queue->PushNode(btkNtfMakeNode(7, value, nullptr, nullptr, nullptr, 0));
    }
    drive(from);
    EXPECT_EQ(first.log, "7:1,");
    // The new record got exactly one marker, from the drain that saw the move.
    EXPECT_EQ(drive(to), 1);
    EXPECT_EQ(second.log, "7:2,7:3,");
    // Nothing is left for the old record.
    EXPECT_EQ(drive(from), 0);
    queue->AttachTo(nullptr);
    queue->Release();
    EXPECT_EQ(destroyed, 1);
    from->Release();
    to->Release();
    btkNtfEmptyNodeCache();
}

} // namespace
