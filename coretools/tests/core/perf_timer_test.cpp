// Performance timer events: the built-in catalogue, the granularity filter, the user's choice
// of events, the monitor hook on the test clock, and the regions a bound agent is asked to open.
// The same tests run once plainly and once with fine granularity and an agent named.
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "coretools/bind.h"
#include "coretools/perf_timer.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

bool agent_run() {
    const char* name = std::getenv("PSM_AGENTNAME");
    return name != nullptr && name[0] != '\0';
}

struct Region {
    int32_t flags;
    std::string class_text;
    std::string method_text;
    std::string finish_message;
    bool finished = false;
};
std::vector<Region> g_regions;

int agent_start(int32_t* result, int32_t flags, const char* class_text, const char* method_text,
                const char*) {
    g_regions.push_back({flags, class_text, method_text, {}});
    *result = static_cast<int32_t>(g_regions.size());
    return 1;
}

int agent_finish(int32_t handle, const char* message) {
    Region& region = g_regions.at(static_cast<size_t>(handle - 1));
    region.finished = true;
    region.finish_message = message != nullptr ? message : "";
    return 1;
}

// A monitor that counts its timers' runs and times them on the process clock.
PerfTimerStatRecord g_stats;
int monitor_start(PerfTimer* timer, int32_t id) {
    timer->hook_data = &g_stats;
    timer->stats = &g_stats;
    return id + 1000;
}
void monitor_stop(PerfTimer* timer) {
    g_stats.elapsed_ns += perf_timer_elapsed_ns(timer);
    g_stats.count += 1;
}
const PerfTimerHooks kMonitor = {monitor_start, monitor_stop};

// Declared first: nothing has made the catalogue before it.
TEST(PerfTimerQuiet, StartWithoutReceiversCostsNothing) {
    if (agent_run())
        GTEST_SKIP() << "an agent is named in this run";
    PerfTimer timer;
    timer.agent_handle = 7;
    EXPECT_EQ(perf_timer_start(&timer, 7), 0);
    EXPECT_EQ(timer.agent_handle, 0);
    perf_timer_stop(&timer);
    EXPECT_EQ(PerfTimerStat::existing(), nullptr);
}

class PerfTimerCatalogue : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The scratch folder is the working folder; the catalogue reads its choice from there.
        std::ofstream("user_timers.cfg") << "  RETRIEVE_named_PART\nnot_an_event\tshade_create\n";
        ozm_bind("DynaTraceStart", reinterpret_cast<ozm_bound_fn>(agent_start));
        ozm_bind("DynaTraceFinish", reinterpret_cast<ozm_bound_fn>(agent_finish));
    }
};

TEST_F(PerfTimerCatalogue, BuiltInRowsAndColumns) {
    const PerfTimerStat& stat = PerfTimerStat::instance();
    EXPECT_EQ(stat.events().size(), 128u);
    for (int32_t id = 125; id <= 129; ++id)
        EXPECT_EQ(stat.find(id), nullptr) << id;

    struct Case {
        int32_t id;
        const char* name;
        const char* description;
        int32_t agent_mode;
        int32_t level;
    };
    const Case cases[] = {
        {0, "Thread", "Thread", 1, 1},
        {2, "is_obj_in_memory", "Object in memory", 1, 1},
        {3, "get_name_list_id", nullptr, 2, 2},
        {6, "retrieve_named_assembly", "Assembly Retrieval", 0, 1},
        {24, "restore_ft_ref_prts", nullptr, 0, 1},
        {25, "parse_id_tab_w_func_n_static", nullptr, 1, 2},
        {42, "ozm_dl_create_display_list_", nullptr, 1, 2},
        {43, "ugc_readstruct", "Reading UGC Structure", 2, 2},
        {71, "DmaCompMoveFindSelInSelData", "dma comp move", 1, 1},
        {90, "DmaCompMoveCollectCompReposBackup", "dma comp move", 1, 1},
        {124, "shd_part_create", nullptr, 1, 1},
        {130, "save_ui_main", "File Save: Save Part", 0, 1},
        {132, "main_thread_OzmFileSel", "File Selection: Browse File", 0, 1},
    };
    for (const Case& c : cases) {
        const PerfTimerEvent* event = stat.find(c.id);
        ASSERT_NE(event, nullptr) << c.id;
        EXPECT_EQ(event->name, c.name);
        if (c.description != nullptr) {
            EXPECT_EQ(event->description, c.description) << c.id;
        }
        EXPECT_EQ(event->agent_mode, c.agent_mode) << c.id;
        EXPECT_EQ(event->level, c.level) << c.id;
        EXPECT_EQ(stat.find(c.name), event) << c.name;
    }
    for (int32_t id = 91; id <= 110; ++id)
        EXPECT_EQ(stat.find(id)->description.rfind("sts ", 0), 0u) << id;
    for (int32_t id = 113; id <= 124; ++id) {
        EXPECT_EQ(stat.find(id)->description.rfind("Graphics: ", 0), 0u) << id;
    } // Outside the shared "dma comp move" rows every event has a description of its own.
    std::set<std::string> seen;
    for (const PerfTimerEvent* event : stat.events()) {
        EXPECT_FALSE(event->description.empty()) << event->id;
        if (event->id < 71 || event->id > 90) {
            EXPECT_TRUE(seen.insert(event->description).second) << event->id << " " << event->description;
        }
    }
}

TEST_F(PerfTimerCatalogue, GranularityDecidesWhichEventsAreEnabled) {
    const PerfTimerStat& stat = PerfTimerStat::instance();
    const bool fine = std::getenv("PERF_GRANULARITY") != nullptr;
    EXPECT_EQ(stat.granularity(), fine ? 1 : 3);
    for (const PerfTimerEvent* event : stat.events()) {
        const bool coarse = event->id == 3 || event->id == 25 || event->id == 42 || event->id == 43;
        EXPECT_EQ(event->enabled, (fine && coarse) ? 0 : 1) << event->id;
    }
}

TEST_F(PerfTimerCatalogue, ConfigurationChoosesEventsByNameWithoutCase) {
    const PerfTimerStat& stat = PerfTimerStat::instance();
    EXPECT_FALSE(stat.all_selected());
    for (const PerfTimerEvent* event : stat.events()) {
        const bool chosen = event->id == 7 || event->id == 39;
        EXPECT_EQ(event->options[1], chosen ? 1 : 0) << event->name;
    }
}

TEST_F(PerfTimerCatalogue, ElapsedAndPercentage) {
    PerfTimerStat& stat = PerfTimerStat::instance();
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {{65, "  1:05 "}, {3725, " 1:2:05  "}, {59, "  0:59 "}, {3600 + 61, " 1:1:01  "}};
    for (const Case& c : cases)
        EXPECT_STREQ(stat.FormatElapsed(c.seconds * 1000000000), c.text) << c.seconds;
    // Rounded to whole seconds, and 0 hands back the last text unchanged.
    EXPECT_STREQ(stat.FormatElapsed(9500000000), "  0:10 ");
    EXPECT_STREQ(stat.FormatElapsed(0), "  0:10 ");

    EXPECT_EQ(stat.Percentage(1, 3), 33u);
    EXPECT_EQ(stat.Percentage(2, 3), 66u);
    EXPECT_EQ(stat.Percentage(5, 0), 100u);
}

TEST_F(PerfTimerCatalogue, RegistrationRefusesNullAndDuplicates) {
    std::vector<std::string> crashes;
    static std::vector<std::string>* sink = &crashes;
    btk_set_crash_hook([](const char* message) {
        sink->push_back(message);
        return 1;
    });
    const size_t before = PerfTimerStat::instance().events().size();
    EXPECT_EQ(RegisterNewPerfPerfTimerEvent(nullptr), 0);
    // A refused event stays the caller's.
    const auto same_id = std::make_unique<PerfTimerEvent>(7, "fresh_name", 1, "x", 0);
    const auto same_name = std::make_unique<PerfTimerEvent>(200, "Retrieve_Named_Part", 1, "x", 0);
    EXPECT_EQ(RegisterNewPerfPerfTimerEvent(same_id.get()), 0);
    EXPECT_EQ(RegisterNewPerfPerfTimerEvent(same_name.get()), 0);
    EXPECT_EQ(RegisterNewPerfPerfTimerEvent(new PerfTimerEvent(201, "my_event", 1, "Mine", 0)), 1);
    PerfTimer timer;
    PerfTimerStat::instance().GetTimerEvent(&timer, 126);
    btk_set_crash_hook(nullptr);

    EXPECT_EQ(PerfTimerStat::instance().events().size(), before + 1);
    ASSERT_EQ(crashes.size(), 4u);
    EXPECT_EQ(crashes[0], "RegisterNewPerfPerfTimerEvent:  Wrong input");
    EXPECT_EQ(crashes[1], "PerfTimer with such Id or description already exists");
    EXPECT_EQ(crashes[2], crashes[1]);
    EXPECT_EQ(crashes[3], "PerfTimerStat::GetTimerEvent - Wrong PerfTimerEventId");
    EXPECT_EQ(timer.agent_handle, 0);
}

TEST_F(PerfTimerCatalogue, MonitorTimesEventsOnTheTestClock) {
    plat::clock::VirtualClock clock({1000, 0});
    perf_timer_hooks_set(&kMonitor);
    g_stats = {};
    g_regions.clear();
    for (int run = 0; run < 3; ++run) {
        PerfTimer timer;
        EXPECT_EQ(perf_timer_start(&timer, 130), 1130);
        clock.advance(1500000000);
        perf_timer_stop(&timer);
    }
    perf_timer_hooks_set(nullptr);
    EXPECT_EQ(g_stats.count, 3);
    EXPECT_EQ(g_stats.elapsed_ns, 4500000000);
    if (!agent_run()) {
        EXPECT_TRUE(g_regions.empty());
        return;
    }
    ASSERT_EQ(g_regions.size(), 3u);
    EXPECT_TRUE(g_regions[2].finished);
    EXPECT_EQ(g_regions[2].finish_message, "Elapsed = 4500000000 Count=3");
}

TEST_F(PerfTimerCatalogue, AgentRegionTextsComeFromTheEvent) {
    if (!agent_run())
        GTEST_SKIP() << "no agent is named in this run";
    PerfTimerStat::instance().Register(new PerfTimerEvent(210, "with_extra", 1, "Described", 1, "Owner"));
    PerfTimerStat::instance().Register(new PerfTimerEvent(211, "no_class", 1, "", 0));
    struct Case {
        int32_t id;
        int32_t flags;
        const char* class_text;
        const char* method_text;
    };
    const Case cases[] = {
        {130, 0, "File Save", "Save Part::save_ui_main"},
        {113, 32, "Graphics", "HLR creation::create_object_tree-HLR"},
        {6, 0, "Assembly Retrieval", "retrieve_named_assembly"},
        {210, 32, "Owner", "Described::with_extra"},
        {211, 0, "no_class", "no_class"},
    };
    for (const Case& c : cases) {
        g_regions.clear();
        PerfTimer timer;
        perf_timer_start(&timer, c.id);
        ASSERT_EQ(g_regions.size(), 1u) << c.id;
        EXPECT_EQ(g_regions[0].flags, c.flags) << c.id;
        EXPECT_EQ(g_regions[0].class_text, c.class_text) << c.id;
        EXPECT_EQ(g_regions[0].method_text, c.method_text) << c.id;
        perf_timer_stop(&timer);
        EXPECT_TRUE(g_regions[0].finished) << c.id;
        EXPECT_EQ(g_regions[0].finish_message, "") << c.id;
    }
    // Mode 2 opens no region.
    g_regions.clear();
    PerfTimer timer;
    perf_timer_start(&timer, 43);
    EXPECT_TRUE(g_regions.empty());
    EXPECT_EQ(timer.agent_handle, 0);
}

// An event handed to the catalogue is the catalogue's: it goes when the process exits.
class PerfTimerEventTellingItsEnd : public PerfTimerEvent {
public:
    PerfTimerEventTellingItsEnd() : PerfTimerEvent(220, "telling_its_end", 1, "Ends", 2) {}
    ~PerfTimerEventTellingItsEnd() override { std::fputs("event 220 destroyed\n", stderr); }
};

TEST(PerfTimerCatalogueDeathTest, TheCatalogueDestroysItsEventsAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RegisterNewPerfPerfTimerEvent(new PerfTimerEventTellingItsEnd);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "event 220 destroyed");
}

TEST(PerfTimerGranularity, FromTheEnvironment) {
    EXPECT_EQ(perf_granularity_get(), std::getenv("PERF_GRANULARITY") != nullptr ? 1 : 3);
}

} // namespace
