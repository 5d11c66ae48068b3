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

// Delivers what a pump-bound handler's queue holds; the markers in flight before, each of which holds
// a reference on the side queue beside its owner's. Every drain gives its reference back at its end.
int drive(btkEvHandler* handler, btkNtfSideQueue* queue) {
    auto* record = static_cast<EvQueueEventT*>(handler->Record());
    const int markers = queue->RefCount() - 1;
    btkNtfNode* node = nullptr;
    while (record->NextNode(&node)) {
        EXPECT_EQ(node->flags.load() & btkNtf::kMarkerNode, 0u) << "markers stay inside the dispatch";
        record->DeliverNode(node, false);
    }
    record->UnwindStack();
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
    EXPECT_EQ(drive(handler, queue), 0);
    queue->AttachTo(record_of(handler));
    EXPECT_EQ(drive(handler, queue), 1);
    EXPECT_EQ(seen.log, "7:1,7:2,7:3,");
    // Later pushes wake the record again with a marker of their own.
    queue->PushNode(btkNtfMakeNode(7, 4, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(drive(handler, queue), 1);
    EXPECT_EQ(seen.log, "7:1,7:2,7:3,7:4,");
    queue->AttachTo(nullptr);
    EXPECT_EQ(destroyed, 0);
    queue->Release();
    EXPECT_EQ(destroyed, 1);
    handler->Release();
    btkNtfEmptyNodeCache();
}

// One side queue and two pump-bound records it can move between; at the end the queue goes, and its
// owner with it, exactly once.
class SideQueueMove : public ::testing::Test {
protected:
    void SetUp() override {
        auto* owner = new Owner(&destroyed);
        queue = new btkNtfSideQueue(owner);
        owner->Release(); // the queue's reference keeps it
        ASSERT_TRUE(CreateHandler(&from, &record_value, &first, nullptr, 0, btkEv::kPumpBound));
        ASSERT_TRUE(CreateHandler(&to, &record_value, &second, nullptr, 0, btkEv::kPumpBound));
    }
    void TearDown() override {
        queue->AttachTo(nullptr);
        queue->Release();
        EXPECT_EQ(destroyed, 1);
        from->Release();
        to->Release();
        btkNtfEmptyNodeCache();
    }
    void Push(intptr_t first_value, intptr_t last_value) {
        for (intptr_t value = first_value; value <= last_value; ++value) {
            queue->PushNode(btkNtfMakeNode(7, value, nullptr, nullptr, nullptr, 0));
        }
    }

    int destroyed = 0;
    btkNtfSideQueue* queue = nullptr;
    Delivered first;
    Delivered second;
    btkEvHandler* from = nullptr;
    btkEvHandler* to = nullptr;
};

TEST_F(SideQueueMove, MovingItWhileItDrainsHandsTheRestToTheNewRecord) {
    first.queue = queue;
    first.moveTo = record_of(to);
    queue->AttachTo(record_of(from));
    Push(1, 3);
    drive(from, queue);
    EXPECT_EQ(first.log, "7:1,");
    // The new record got exactly one marker, from the drain that saw the move.
    EXPECT_EQ(drive(to, queue), 1);
    EXPECT_EQ(second.log, "7:2,7:3,");
    // Nothing is left for the old record, which dropped the queue from its stack.
    EXPECT_EQ(record_of(from)->stackDepth, 0);
    EXPECT_EQ(drive(from, queue), 0);
    EXPECT_EQ(queue->RefCount(), 1) << "every drain gave its reference back";
}

// A run that ends in the middle of a side queue keeps it on its stack while it is still attached, as
// the next run's first queue; once the queue moved on, the old record drops it and its reference.
TEST_F(SideQueueMove, AQueueLeftOnTheStackStaysWhileAttachedAndGoesOnceMoved) {
    EvQueueEventT* record = record_of(from);
    Push(1, 4);
    queue->AttachTo(record); // one marker
    btkNtfNode* node = nullptr;
    ASSERT_TRUE(record->NextNode(&node));
    EXPECT_EQ(node->value, 1);
    EXPECT_EQ(record->stackDepth, 1);
    EXPECT_TRUE(queue->DrainedHereBy(record));
    record->DeliverNode(node, false);
    ASSERT_TRUE(record->PeekNode(&node));
    EXPECT_EQ(node->value, 2);
    ASSERT_TRUE(record->NextNode(&node)) << "a peeked node stays at the head of its own queue";
    EXPECT_EQ(node->value, 2);
    record->DeliverNode(node, false);

    record->UnwindStack();
    EXPECT_EQ(record->stackDepth, 1) << "still attached: kept for the next run";
    EXPECT_FALSE(queue->DrainedHereBy(record));
    EXPECT_EQ(queue->RefCount(), 2) << "the owner's and the kept drain's";
    ASSERT_TRUE(record->NextNode(&node));
    EXPECT_EQ(node->value, 3);
    record->DeliverNode(node, false);
    record->UnwindStack();

    queue->AttachTo(record_of(to));
    EXPECT_EQ(queue->RefCount(), 3) << "the new record's marker beside the kept drain";
    EXPECT_FALSE(record->NextNode(&node));
    EXPECT_EQ(record->stackDepth, 0);
    EXPECT_EQ(queue->RefCount(), 2);
    EXPECT_EQ(drive(to, queue), 1);
    EXPECT_EQ(first.log, "7:1,7:2,7:3,");
    EXPECT_EQ(second.log, "7:4,");
    EXPECT_EQ(queue->RefCount(), 1);
}

} // namespace
