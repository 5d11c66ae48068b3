// The gate answers by the marks of an unload of libraries: open without one, shut while one is in
// progress, and a question asked while one is starting waits for its decision.
#include "basictk/rtlcore/srcwrappers/library_unload.h"

#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class UnloadGate : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(btk_rtl_ensure_init(), 0); }
};

TEST_F(UnloadGate, AnswersByTheStateOfTheUnload) {
    struct Case {
        const char* what;
        bool proceed;
        bool open_during;
    };
    const Case cases[] = {
        {"an unload in progress shuts the gate", true, false},
        {"an unload called off leaves it open", false, true},
    };
    EXPECT_TRUE(btk_library_unload_gate()) << "no unload";
    for (const Case& c : cases) {
        {
            btkLibraryUnload unload;
            unload.Proceed(c.proceed);
            EXPECT_EQ(btk_library_unload_gate(), c.open_during) << c.what;
        }
        EXPECT_TRUE(btk_library_unload_gate()) << c.what << ", once it ended";
    }
}

TEST_F(UnloadGate, AQuestionWhileAnUnloadStartsWaitsForItsDecision) {
    for (const bool proceed : {true, false}) {
        btkLibraryUnload unload;
        std::atomic<bool> answered{false};
        std::atomic<bool> answer{false};
        std::thread asker([&] {
            answer = btk_library_unload_gate();
            answered = true;
        });
        // The asker cannot answer before the decision below, however long it runs first.
        std::this_thread::yield();
        EXPECT_FALSE(answered.load());
        unload.Proceed(proceed);
        asker.join();
        EXPECT_EQ(answer.load(), !proceed);
    }
}

TEST_F(UnloadGate, OneUnloadAtATime) {
    std::atomic<bool> second_started{false};
    std::thread second;
    {
        btkLibraryUnload first;
        first.Proceed(true);
        second = std::thread([&] {
            btkLibraryUnload next;
            second_started = true;
        });
        std::this_thread::yield();
        EXPECT_FALSE(second_started.load()) << "the second waits until the first has ended";
    }
    second.join();
    EXPECT_TRUE(second_started.load());
    EXPECT_TRUE(btk_library_unload_gate());
}

} // namespace
