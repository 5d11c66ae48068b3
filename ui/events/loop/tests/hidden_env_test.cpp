// Switches kept under scrambled names, looked up from several threads at once (as trail peers do).
#include "ui/events/hidden_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr ui_hidden_name kSwitches[] = {
    ui_hide("UI_HIDDEN_TEST_A"), ui_hide("UI_HIDDEN_TEST_B"), ui_hide("UI_HIDDEN_TEST_C"),
    ui_hide("UI_HIDDEN_TEST_D"), ui_hide("UI_HIDDEN_TEST_E"), ui_hide("UI_HIDDEN_TEST_F"),
};

// Each thread reads its own switch over and over; none ever sees another's name or value.
TEST(HiddenSwitches, ThreadsLookingUpAtOnceEachGetTheirOwnValue) {
    const char* names[] = {"UI_HIDDEN_TEST_A", "UI_HIDDEN_TEST_B", "UI_HIDDEN_TEST_C",
                           "UI_HIDDEN_TEST_D", "UI_HIDDEN_TEST_E", "UI_HIDDEN_TEST_F"};
    constexpr size_t kCount = std::size(kSwitches);
    for (size_t i = 0; i < kCount; ++i) {
        ::setenv(names[i], ("value " + std::to_string(i)).c_str(), 1);
    }
    ::unsetenv("UI_HIDDEN_TEST_UNSET");
    EXPECT_EQ(_ui_getenv_hidden(ui_hide("UI_HIDDEN_TEST_UNSET")), nullptr);

    int wrong[kCount] = {};
    std::vector<std::thread> readers;
    for (size_t i = 0; i < kCount; ++i) {
        readers.emplace_back([i, &wrong] {
            const std::string expected = "value " + std::to_string(i);
            for (int round = 0; round < 2000; ++round) {
                const char* value = _ui_getenv_hidden(kSwitches[i]);
                wrong[i] += value == nullptr || expected != value ? 1 : 0;
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    for (size_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(wrong[i], 0) << names[i];
        ::unsetenv(names[i]);
    }
}

} // namespace
