// Binding functions by name: case and length of names, the first binding
// staying, the zero stub and its warnings.
#include "coretools/bind.h"
#include "coretools/run_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

int answer_41(...) {
    return 41;
}
int answer_42(...) {
    return 42;
}

std::string captured(void (*body)()) {
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Declared first: nothing is bound before it runs.
TEST(Bind, NothingIsBoundBeforeTheFirstBinding) {
    EXPECT_EQ(ozm_is_bound("ui_event_loop"), 0);
    EXPECT_EQ(ozm_call("ui_event_loop")(), 0);
}

TEST(Bind, NamesCompareWithoutCase) {
    ASSERT_EQ(ozm_bind("Ui_Graphics_Callback", answer_41), 1);
    EXPECT_EQ(ozm_is_bound("UI_GRAPHICS_CALLBACK"), 1);
    EXPECT_EQ(ozm_call("UI_GRAPHICS_CALLBACK")(), 41);
    EXPECT_EQ(ozm_call("ui_graphics_callback")(), 41);
}

TEST(Bind, FirstBindingStaysAndNamesAreCutAt40) {
    const std::string stem(40, 'x');
    ASSERT_EQ(ozm_bind((stem + "first").c_str(), answer_41), 1);
    run_mode_set(0);
    EXPECT_EQ(captured([] { EXPECT_EQ(ozm_bind((std::string(40, 'X') + "second").c_str(), answer_42), 0); }),
              "");
    run_mode_set(7);
    const std::string second = stem + "second";
    static std::string name;
    name = second;
    EXPECT_EQ(captured([] { EXPECT_EQ(ozm_bind(name.c_str(), answer_42), 0); }),
              "W : ozm_bind : attempt to bind function \"" + second + "\" , which is already bound\n");
    run_mode_set(0);
    EXPECT_EQ(ozm_call(stem.c_str())(), 41);
}

TEST(Bind, UnboundNamesGiveTheZeroStub) {
    struct Case {
        int32_t mode;
        std::string output;
    };
    const Case cases[] = {
        {0, ""},
        {7, ""},
        {4321, "W : ozm_call : attempt to use  function \"never_bound\" , which wasn't bound\n"},
    };
    for (const Case& c : cases) {
        run_mode_set(c.mode);
        EXPECT_EQ(captured([] { EXPECT_EQ(ozm_call("never_bound"), stub_return_zero_address()); }), c.output);
    }
    run_mode_set(0);
    EXPECT_EQ(stub_return_zero(1, "two", 3.0), 0);
}

TEST(Bind, ManyNamesStayFindable) {
    for (int i = 0; i < 1200; ++i) {
        ASSERT_EQ(ozm_bind(("entry_" + std::to_string(i)).c_str(), i % 2 == 0 ? answer_41 : answer_42), 1);
    }
    for (int i = 0; i < 1200; ++i) {
        ASSERT_EQ(ozm_call(("ENTRY_" + std::to_string(i)).c_str())(), i % 2 == 0 ? 41 : 42);
    }
}

} // namespace
