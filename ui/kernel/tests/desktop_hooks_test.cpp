// The small hooks and stored values: modal hook, event filter, invisible pick mode, graph select
// flag, the bound input validation and the fixed answers.
#include "ui/kernel/desktop_hooks.h"

#include "coretools/bind.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises process-wide hooks and stored values through setters, getters and the numbered global
// operations. Each stub takes its answer from, or counts into, state the test owns, so a test
// changes that state and checks what the kernel function then returns. The hook and filter tests
// finish with null installed, because these settings outlive a single test.
int modal_answer = 0;
int ModalHook() {
    return modal_answer;
}

// Counts its calls through the data pointer and answers 7, not 1, for an even event, so the test
// can see the kernel turn any nonzero answer into 1.
int FilterRefusingOdd(void* event, void* data) {
    ++*static_cast<int*>(data);
    return *static_cast<int*>(event) % 2 == 0 ? 7 : 0;
}

// Answers 0 for accepted text, the reverse of parse_lf, which gives 1 for it. For "12a" strspn
// stops at 2 while strlen is 3, so the text is refused. An accepted text clears 8 bytes, so result
// must have room for them.
int AcceptsDigits(const char* text, void* result) {
    if (text == nullptr || *text == 0 || std::strspn(text, "0123456789") != std::strlen(text)) {
        return 1;
    }
    std::memset(result, 0, 8);
    return 0;
}

TEST(DesktopHooks, TheModalHookAnswersOnceInstalledByTheGlobalOperation) {
    EXPECT_EQ(_ui_modal_hook_active(), 0);
    EXPECT_EQ(_ui_krn_global_do_operation(6062, reinterpret_cast<void*>(&ModalHook)), 0);
    modal_answer = 3;
    EXPECT_EQ(_ui_modal_hook_active(), 3);
    modal_answer = 0;
    EXPECT_EQ(_ui_modal_hook_active(), 0);
    _ui_set_modal_hook(nullptr);
    // With the hook still installed this 1 would come back; the 0 below shows that null removed
    // it.
    modal_answer = 1;
    EXPECT_EQ(_ui_modal_hook_active(), 0);
}

TEST(DesktopHooks, TheEventFilterDecidesWithItsData) {
    int odd = 1;
    int even = 2;
    EXPECT_EQ(_ui_event_filter_allows(&odd), 1);
    int calls = 0;
    _ui_set_event_filter(&FilterRefusingOdd, &calls);
    EXPECT_EQ(_ui_event_filter_allows(&odd), 0);
    EXPECT_EQ(_ui_event_filter_allows(&even), 1);
    EXPECT_EQ(calls, 2);
    _ui_set_event_filter(nullptr, nullptr);
    EXPECT_EQ(_ui_event_filter_allows(&odd), 1);
}

TEST(DesktopHooks, InvisiblePickModeIsDecidedOnce) {
    EXPECT_EQ(_ui_krn_global_do_operation(6039, 1), 0);
    EXPECT_EQ(_ui_get_invisible_pick_mode(), 1);
    // The second request also reports success, yet the mode stays 1; neither it nor the later init
    // call replaces the first decision.
    EXPECT_EQ(_ui_krn_global_do_operation(6039, 0), 0);
    _ui_init_invisible_pick_mode(0);
    EXPECT_EQ(_ui_get_invisible_pick_mode(), 1);
}

TEST(DesktopHooks, TheGraphSelectFlagIsAGlobalAttribute) {
    // Starts at -1 so that reading 0 proves the inquiry wrote the value.
    int flag = -1;
    EXPECT_EQ(_ui_krn_global_inquire(4046, &flag, 0), 0);
    EXPECT_EQ(flag, 0);
    // The value travels in the pointer argument itself; nothing is dereferenced at address 5.
    EXPECT_EQ(_ui_krn_global_modify(4046, reinterpret_cast<void*>(intptr_t(5)), 0), 0);
    EXPECT_EQ(_ui_krn_global_inquire(4046, &flag, 0), 0);
    EXPECT_EQ(flag, 5);
    // The setter returns the value it replaces, here the 5 stored through the modify call.
    EXPECT_EQ(_ui_set_graph_select_flag(0), 5);
    EXPECT_EQ(_ui_get_graph_select_flag(), 0);
}

TEST(DesktopHooks, InputValidationGoesThroughTheBoundFunction) {
    ASSERT_EQ(
        ozm_bind("parse_lf", reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(&AcceptsDigits))),
        1);
    EXPECT_EQ(parse_lf("1234"), 1);
    EXPECT_EQ(parse_lf("12a"), 0);
    EXPECT_EQ(parse_lf(""), 0);
}

TEST(DesktopHooks, ExtensionPointsGiveTheirFixedAnswers) {
    EXPECT_EQ(_ui_foreign_window_hook(nullptr), 0);
    EXPECT_EQ(_ui_update_hook(), 0);
    EXPECT_EQ(_ui_key_hook(3), nullptr);
    EXPECT_EQ(_ui_help_text_hook("help", DB_NULL_HANDLE), 0);
    EXPECT_EQ(_ui_action_push_hook(), 0);
    EXPECT_EQ(_ui_palette_update_allowed(), 1);
}

} // namespace
