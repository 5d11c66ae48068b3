// Dialog actions through the queue and the global actions: the queue grows past its first size and
// keeps the order of the callbacks, a global action keeps one record per function and refuses more
// functions than its table holds.
#include "ui/events/loop/tests/events_world.h"

#include "coretools/tests/core/report_capture.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/krn.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using events_test::EventsTest;
using kernel_test::Errors;

// Filled by Logged in the order the callbacks run, and emptied just before the pushes, so it holds
// one run's values.
std::vector<int> callback_log;

// The data pointer carries the number itself, cast through intptr_t, so there is nothing to own or
// free.
int Logged(void* data, void*) {
    callback_log.push_back(int(reinterpret_cast<intptr_t>(data)));
    return 0;
}

TEST_F(EventsTest, ThreeHundredQueuedActionsRunInOrder) {
    std::vector<DBHandle> buttons;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "b" + std::to_string(i);
        const DBHandle button = _ui_krn_create_component(dialog_, name.c_str(), UI_CLASS_PUSH_BUTTON, 0);
        ASSERT_NE(button, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_krn_add_action(button, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Logged),
                                     reinterpret_cast<void*>(intptr_t(i)), nullptr),
                  0);
        buttons.push_back(button);
    }
    // Starts the collection before the first push, because the whole list of reports is compared
    // at the end.
    core_test::collect_reports();
    callback_log.clear();
    for (DBHandle button : buttons) {
        ASSERT_EQ(_ui_krn_push_action_simple(button, UI_ACTIVATE_ACTION), 0);
    }
    // Pushing only queues: no callback has run yet, so all 300 are still pending.
    EXPECT_EQ(_ui_krn_actions_pending(), 300);
    while (_ui_krn_actions_pending() > 0) {
        _ui_krn_process_queued_action();
    }

    std::vector<int> expected;
    for (int i = 0; i < 300; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(callback_log, expected);
    // The reports come at 256 and then every 16 actions; the next would be at 304, past the 300
    // pushed. They are notices, not refusals, since each push still returned 0.
    EXPECT_EQ(core_test::reports(),
              (std::vector<std::string>{"aq_enqueue_action: Too many actions (256) on queue!!",
                                        "aq_enqueue_action: Too many actions (272) on queue!!",
                                        "aq_enqueue_action: Too many actions (288) on queue!!"}));
}

int counted = 0;

// N is not used in the body. It makes each instance a function with an address of its own, which
// is what the table tells records apart by.
template <int N> int Count(void*, void*) {
    ++counted;
    return 0;
}

template <size_t... N>
constexpr std::array<ui_krn_global_action_fn, sizeof...(N)> Functions(std::index_sequence<N...>) {
    return {Count<int(N)>...};
}

TEST_F(EventsTest, GlobalActionKeepsOneRecordPerFunctionAndAtMost256) {
    // One function more than the table takes, so functions[256] is the one to be refused.
    constexpr auto functions = Functions(std::make_index_sequence<257>());
    counted = 0;
    ASSERT_EQ(_ui_krn_global_add_action(UI_IDLE_ACTION, functions[0], nullptr, nullptr), 0);
    // The second add succeeds but makes no second record, so the call below counts 1 and not 2.
    ASSERT_EQ(_ui_krn_global_add_action(UI_IDLE_ACTION, functions[0], nullptr, nullptr), 0);
    _ui_krn_global_call_action(UI_IDLE_ACTION);
    EXPECT_EQ(counted, 1);

    // Starts at 1 because functions[0] is already in: 1 + 255 fills the 256 places.
    for (int i = 1; i < 256; ++i) {
        ASSERT_EQ(_ui_krn_global_add_action(UI_IDLE_ACTION, functions[size_t(i)], nullptr, nullptr), 0);
    }
    const std::string refused = Errors(
        [&] { EXPECT_EQ(_ui_krn_global_add_action(UI_IDLE_ACTION, functions[256], nullptr, nullptr), -1); });
    EXPECT_NE(refused.find("Too many funcs for global action 46"), std::string::npos) << refused;
    counted = 0;
    _ui_krn_global_call_action(UI_IDLE_ACTION);
    EXPECT_EQ(counted, 256);

    for (ui_krn_global_action_fn function : functions) {
        _ui_krn_global_remove_action(UI_IDLE_ACTION, function);
    }
    EXPECT_EQ(_ui_krn_global_action_exists(UI_IDLE_ACTION), 0);
}

} // namespace
