// Application actions and timers on components, run from the action queue and the virtual clock.
#include "start.h"

#include "ui/kernel/api/ui_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kSetAppAction = 2365;
constexpr int kRemoveAppAction = 2247;
constexpr int kSetTimer = 2216;
constexpr int kTimerIsSet = 2089;
constexpr int kKillTimer = 2217;

std::vector<std::string> ran;

int Note(void* text, void* answer) {
    ran.push_back(static_cast<const char*>(text));
    return int(intptr_t(answer));
}

class Callbacks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }
    void SetUp() override {
        ran.clear();
        ASSERT_EQ(ui_testing::create_device("cb", "(Dialog cb (Components (CheckButton box)) (Resources))"),
                  0);
    }
    void TearDown() override { ui_testing::destroy_device("cb"); }

    static int TimerIsSet(const char* component, const char* name) {
        int flag = -1;
        EXPECT_EQ(ui_do_operation("cb", component, kTimerIsSet, name, &flag), 0);
        return flag;
    }
};

TEST_F(Callbacks, ApplicationActionsRunLaterInTheOrderAddedAndARemovedOneCallsNothing) {
    static char first[] = "first";
    static char second[] = "second";
    static char removed[] = "removed";
    for (char* text : {first, removed, second}) {
        ASSERT_EQ(ui_do_operation("cb", "box", kSetAppAction, Note, text, nullptr), 0);
    }
    ASSERT_EQ(ui_do_operation("cb", "box", kRemoveAppAction, Note, removed, nullptr), 0);
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the operation";
    ui_testing::run_until_idle();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Callbacks, ATimerAnsweringZeroIsGoneAfterOneFiringAndOneAnsweringOneStays) {
    static char once[] = "once";
    static char again[] = "again";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "once", 100, Note, once, nullptr), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "again", 100, Note, again, reinterpret_cast<void*>(1)),
              0);
    ui_testing::advance(100);
    ui_testing::advance(100);
    EXPECT_EQ(TimerIsSet("box", "once"), 0);
    EXPECT_EQ(TimerIsSet("box", "again"), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "once"), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "again"), 2);
    ASSERT_EQ(ui_do_operation("cb", "box", kKillTimer, "again"), 0);
    EXPECT_EQ(TimerIsSet("box", "again"), 0);
}

TEST_F(Callbacks, ASecondTimerOfOneNameIsRefusedUntilTheFirstIsKilled) {
    static char text[] = "t";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 1000, Note, text, reinterpret_cast<void*>(1)),
              0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 1000, Note, text, nullptr), -1);
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("SetTimer: A timer named \"tick\" already exists on"),
        std::string::npos);
    ASSERT_EQ(ui_do_operation("cb", "box", kKillTimer, "tick"), 0);
    EXPECT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 1000, Note, text, nullptr), 0);
}

} // namespace
