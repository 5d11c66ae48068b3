// The machine's processor counts: the settings count as the runtime found them when it started, and
// without them the counts come from the processor topology as the runtime measured it at its start.
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

// Cores as distinct sibling sets of the online processors, read here on their own.
int32_t cores_of_the_machine() {
    std::set<std::string> sets;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    for (long cpu = 0; cpu < online; ++cpu) {
        std::ifstream in("/sys/devices/system/cpu/cpu" + std::to_string(cpu) +
                         "/topology/thread_siblings_list");
        std::string line;
        if (std::getline(in, line)) {
            sets.insert(line);
        }
    }
    return sets.empty() ? static_cast<int32_t>(online) : static_cast<int32_t>(sets.size());
}

TEST(MachineCounts, SettingsMadeAfterStartAreNotSeen) {
    ASSERT_EQ(std::getenv("R_NUM_PROCESSOR_CORES"), nullptr);
    ASSERT_EQ(std::getenv("R_NUM_CPU_THREADS"), nullptr);
    btk_rtl_ensure_init();
    setenv("R_NUM_PROCESSOR_CORES", "3", 1);
    setenv("R_NUM_CPU_THREADS", "5", 1);
    const int32_t cores = cores_of_the_machine();
    EXPECT_EQ(btk_num_processor_cores(), cores);
    EXPECT_EQ(btk_num_cpu_threads(),
              std::max<int32_t>(static_cast<int32_t>(sysconf(_SC_NPROCESSORS_ONLN)), cores));
    unsetenv("R_NUM_PROCESSOR_CORES");
    unsetenv("R_NUM_CPU_THREADS");
}

TEST(MachineCountsDeath, SettingsPresentAtStartHoldAfterTheyAreRemoved) {
    // The threadsafe style starts the test program afresh, so the settings are there when its runtime starts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("R_NUM_PROCESSOR_CORES", "3", 1);
    setenv("R_NUM_CPU_THREADS", "5", 1);
    EXPECT_EXIT(
        {
            btk_rtl_ensure_init();
            unsetenv("R_NUM_PROCESSOR_CORES");
            unsetenv("R_NUM_CPU_THREADS");
            std::exit(btk_num_processor_cores() == 3 && btk_num_cpu_threads() == 5 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    unsetenv("R_NUM_PROCESSOR_CORES");
    unsetenv("R_NUM_CPU_THREADS");
}

} // namespace
