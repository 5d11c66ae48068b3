// The action queue's ring: it grows past its first size in steps, reporting each time it is full, and
// hands the entries back in the order they came, also when the ring had wrapped round.
#include "coretools/tests/core/report_capture.h"
#include "ui/kernel/action_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<int> processed;

int Record(int, void* data) {
    processed.push_back(int(reinterpret_cast<intptr_t>(data)));
    return 1;
}

int TestType() {
    static const int type = aq_register_action_type("queue test", Record, nullptr);
    return type;
}

void Drain() {
    while (aq_queue_length() > 0) {
        aq_process_next();
    }
}

std::vector<int> Numbers(int from, int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        numbers.push_back(from + i);
    }
    return numbers;
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(TestType(), 0);
        Drain();
        processed.clear();
        core_test::collect_reports();
    }
};

TEST_F(QueueTest, ThreeHundredActionsGrowTheRingAndKeepTheirOrder) {
    struct Case {
        const char* name;
        int moved_head;
    };
    for (const Case& c : {Case{"from the start", 0}, Case{"wrapped round", 100}}) {
        SCOPED_TRACE(c.name);
        // Moves the head into the ring so that the entries wrap round its end.
        for (int i = 0; i < c.moved_head; ++i) {
            aq_enqueue_action(TestType(), nullptr);
            aq_process_next();
        }
        processed.clear();
        core_test::reports().clear();
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(aq_enqueue_action(TestType(), reinterpret_cast<void*>(intptr_t(i))), 1);
        }
        EXPECT_EQ(aq_queue_length(), 300);
        Drain();
        EXPECT_EQ(processed, Numbers(0, 300));
        const std::vector<std::string> expected{"aq_enqueue_action: Too many actions (256) on queue!!",
                                                "aq_enqueue_action: Too many actions (272) on queue!!",
                                                "aq_enqueue_action: Too many actions (288) on queue!!"};
        // A ring that grew for the first case stays grown for the second.
        if (c.moved_head == 0) {
            EXPECT_EQ(core_test::reports(), expected);
        } else {
            EXPECT_TRUE(core_test::reports().empty());
        }
    }
}

TEST_F(QueueTest, RestoredEntriesComeBeforeTheQueuedOnes) {
    for (int i = 0; i < 3; ++i) {
        aq_enqueue_action(TestType(), reinterpret_cast<void*>(intptr_t(i)));
    }
    aq_saved_queue* saved = nullptr;
    ASSERT_EQ(aq_save_queue(&saved), 1);
    EXPECT_EQ(aq_queue_length(), 0);
    aq_enqueue_action(TestType(), reinterpret_cast<void*>(intptr_t(3)));
    aq_insert_action(TestType(), reinterpret_cast<void*>(intptr_t(4)));
    aq_restore_queue(saved);
    Drain();
    EXPECT_EQ(processed, (std::vector<int>{0, 1, 2, 4, 3}));
}

} // namespace
