/*
 * Checks the registry of extension libraries, its groups and buffers, and the counted starts and
 * stops of the framework around it. Real test modules are loaded from a directory named in the
 * environment; whether one is still loaded is read from the process's memory map, and its
 * clean-ups are counted through an environment variable. The test clock holds the unload timer
 * back until a test advances it. Set-ups and starts are counted for the whole process, so a test
 * must balance its own: others begin by expecting the stopped state, 33.
 */
#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ext_groups.h"
#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/asyncore/tests/srcaevents/test_clock.h"
#include "basictk/rtlcore/srcwrappers/library_unload.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "platform/module/module.h"
#include "testing/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// For "unused" the name ends in /libasyncore_dlext_unused.so. The directory variable must be set,
// as a string cannot be built from null.
std::string module_path(const char* kind) {
    return std::string(std::getenv("ASYNCORE_TEST_MODULE_DIR")) + "/libasyncore_dlext_" + kind + ".so";
}

// Searches for the full path, so it asks the system itself whether the library is loaded,
// independently of the registry's own bookkeeping.
bool mapped(const std::string& path) {
    return ulmar::test::read_file("/proc/self/maps").find(path) != std::string::npos;
}

// The count lives in the environment because that can still be read after the library has been
// unloaded, when none of its variables can. An unset variable counts as 0.
int cleanups() {
    const char* text = std::getenv("DLEXT_CLEANUPS");
    return text != nullptr ? std::atoi(text) : 0;
}

// The library counts as one user of the base runtime from its start to its stop; when it is the last
// one its stop shuts the runtime down (state 33). Run apart: the runtime is gone afterwards.
TEST(FrameworkLibrary, IsARuntimeUserUntilItStopsAndTheLastUserShutsTheRuntimeDown) {
    // This style starts the test program anew for the child, so threads already running in this
    // process do not disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code names the step that failed: 1 when a start did not add exactly one user, 2
    // when the stop did not give it back or already shut the runtime down, 3 when the runtime went
    // down with the library still holding it, 4 when the last stop left it up. The loop before the
    // first start undoes starts left over from elsewhere and is bounded in case the state is never
    // reached.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 100 && btk_asyncore_status() != 33; ++i)
                btk_asyncore_stop();
            // A first start in a process whose runtime is not up yet also makes the runtime's own
            // clean-up entry for this module, which holds the runtime too: one round first.
            btk_asyncore_start();
            btk_asyncore_stop();
            const int32_t before = btk_rtl_use_count();
            btk_asyncore_start();
            if (btk_rtl_use_count() != before + 1)
                _exit(1);
            btk_asyncore_stop();
            if (btk_rtl_use_count() != before || btk_rtl_state() == 33)
                _exit(2);
            btk_asyncore_start();
            // Every other user lets go, so the library is the last.
            while (btk_rtl_use_count() > 1)
                btk_rtl_unbind();
            if (btk_rtl_state() == 33)
                _exit(3);
            btk_asyncore_stop();
            _exit(btk_rtl_state() == 33 && btk_rtl_use_count() == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

class Extensions : public ::testing::Test {
protected:
    void SetUp() override {
        // Holds the unload timer back, so that only the test's own checks run.
        asyncore_test_clock();
        // Clean-ups counted in an earlier test must not show up in this one.
        unsetenv("DLEXT_CLEANUPS");
        ASSERT_EQ(asyncore_setup(), 0);
    }
    void TearDown() override { asyncore_teardown(); }
};

TEST_F(Extensions, OnlyAnUnusedLibraryWithACleanUpAndNoUsersIsUnloaded) {
    struct Case {
        const char* kind;
        int32_t users;
        bool unloaded;
        int cleanups;
    };
    // The second row separates two things: the clean-up has run once although one user remains,
    // but the library stays mapped until that user is gone. The "used" and "no_cleanup" libraries
    // stay mapped even with no users, and no clean-up is counted for them.
    const Case cases[] = {
        {"unused", 0, true, 1},
        {"unused", 1, false, 1},
        {"used", 0, false, 0},
        {"no_cleanup", 0, false, 0},
    };
    for (const Case& c : cases) {
        // Each row counts from zero, as the rows share the variable.
        unsetenv("DLEXT_CLEANUPS");
        const std::string path = module_path(c.kind);
        void* handle = nullptr;
        ASSERT_EQ(btk_dlext_add(path.c_str(), &handle), 0) << path;
        if (c.users != 0) {
            ASSERT_EQ(btk_dlext_use(handle, c.users), 0);
        }
        ASSERT_TRUE(mapped(path)) << c.kind;
        btk_dlext_check_now();
        EXPECT_EQ(!mapped(path), c.unloaded) << c.kind << " with " << c.users << " users";
        EXPECT_EQ(cleanups(), c.cleanups) << c.kind << " with " << c.users << " users";
        if (c.users != 0) {
            // Once its users are gone the next check unloads it.
            ASSERT_EQ(btk_dlext_use(handle, -c.users), 0);
            btk_dlext_check_now();
            EXPECT_FALSE(mapped(path)) << c.kind;
        }
    }
}

std::atomic<int> heard{0};
void hear(uintptr_t, intptr_t, void*, uint32_t) {
    ++heard;
}

TEST_F(Extensions, ASecondModuleSharesTheRegistryDispatcherAndBusOfTheFirst) {
    // The second module carries its own entry points, looked up by name below, so its calls into
    // the framework come from another shared library than this test.
    const std::string second_path =
        std::string(std::getenv("ASYNCORE_TEST_MODULE_DIR")) + "/libasyncore_second_module.so";
    // Never closed: a module is not unloaded while the process may still run its code.
    void* second = plat::module::open(second_path.c_str());
    ASSERT_NE(second, nullptr) << plat::module::last_error();
    auto setup = reinterpret_cast<int (*)()>(plat::module::symbol(second, "second_setup"));
    auto teardown = reinterpret_cast<void (*)()>(plat::module::symbol(second, "second_teardown"));
    auto add = reinterpret_cast<int (*)(const char*)>(plat::module::symbol(second, "second_add"));
    auto loaded = reinterpret_cast<int (*)()>(plat::module::symbol(second, "second_loaded_count"));
    ASSERT_TRUE(setup != nullptr && teardown != nullptr && add != nullptr && loaded != nullptr);
    // A second binding on top of the fixture's. Its teardown further down therefore leaves the
    // context, and the entries in it, alive.
    ASSERT_EQ(setup(), 0);
    const std::string used = module_path("used");
    ASSERT_EQ(btk_dlext_add(used.c_str(), nullptr), 0);
    EXPECT_EQ(loaded(), 1) << "the second module sees what the first added";
    const std::string unused = module_path("unused");
    ASSERT_EQ(add(unused.c_str()), 0);
    EXPECT_EQ(btk_dlext_loaded_count(), 2) << "and the first what the second added";
    // One dispatcher and one bus for the process: what the second module publishes reaches a
    // listener registered here.
    auto dispatcher = reinterpret_cast<void* (*)()>(plat::module::symbol(second, "second_dispatcher"));
    auto publish =
        reinterpret_cast<bool (*)(uintptr_t, intptr_t)>(plat::module::symbol(second, "second_publish"));
    ASSERT_TRUE(dispatcher != nullptr && publish != nullptr);
    // Equal pointers prove one shared dispatcher; settling it below therefore also covers what the
    // second module published.
    EXPECT_EQ(dispatcher(), btk_thr_pool());
    heard = 0;
    ASSERT_EQ(GetEventBus()->Register(4711, 2, &hear, nullptr, nullptr), 0);
    ASSERT_TRUE(publish(4711, 2));
    btk_thr_pool()->Settle();
    EXPECT_EQ(heard.load(), 1);
    EXPECT_TRUE(GetEventBus()->Unregister(4711, 2));
    // Drops only the second module's binding. The library it added is still listed afterwards and
    // goes with the next check, like one added here.
    teardown();
    EXPECT_EQ(btk_dlext_loaded_count(), 2) << "an entry outlives the binding of the module that added it";
    btk_dlext_check_now();
    EXPECT_FALSE(mapped(unused));
    EXPECT_TRUE(mapped(used));
}

TEST_F(Extensions, AnUnloadOfLibrariesInProgressHoldsTheCheckBack) {
    const std::string path = module_path("unused");
    ASSERT_EQ(btk_dlext_add(path.c_str(), nullptr), 0);
    {
        // The unload in progress lasts as long as this object: the check inside the block does
        // nothing, and the same check after it unloads the library.
        btkLibraryUnload other;
        other.Proceed(true);
        btk_dlext_check_now();
        EXPECT_TRUE(mapped(path));
        EXPECT_EQ(cleanups(), 0) << "no clean-up while the gate is shut";
    }
    btk_dlext_check_now();
    EXPECT_FALSE(mapped(path));
    EXPECT_EQ(cleanups(), 1);
}

// Walks the list in either direction, so that a removal from the middle can be checked from both
// ends.
std::vector<std::u16string> firsts(btkExtGroup& group, bool backwards) {
    std::vector<std::u16string> seen;
    auto& items = group.ItemList();
    if (backwards) {
        for (auto at = items.rbegin(); at != items.rend(); ++at) {
            seen.push_back(at->First());
        }
    } else {
        for (const btkExtGroupItem& item : items) {
            seen.push_back(item.First());
        }
    }
    return seen;
}

TEST_F(Extensions, GroupsKeepCopiedNamesAndTheirItemsInOrder) {
    // List 0 starts with one group, the unnamed one; list 1 starts empty.
    EXPECT_EQ(btk_dlext_group_count(0), 1);
    EXPECT_EQ(btk_dlext_group_count(1), 0);
    btkExtGroup* unnamed = btk_dlext_group(0, nullptr, false);
    ASSERT_NE(unnamed, nullptr) << "the registry starts with a group without a name";
    EXPECT_EQ(unnamed->Name(), nullptr);
    EXPECT_TRUE(unnamed->ItemList().empty());

    // A writable array rather than a literal, so that it can be changed after the call to show
    // that the group does not refer to it.
    char16_t name[] = u"tools";
    btkExtGroup* tools = btk_dlext_group(1, name, true);
    ASSERT_NE(tools, nullptr);
    name[0] = u'T';
    EXPECT_EQ(std::u16string(tools->Name()), u"tools") << "the name is a copy";
    EXPECT_EQ(btk_dlext_group(1, u"tools", true), tools) << "found, not made again";
    // Names are compared with their case: "Tools" does not find "tools", and without the create
    // flag nothing is made.
    EXPECT_EQ(btk_dlext_group(1, u"Tools", false), nullptr);
    EXPECT_EQ(btk_dlext_group(0, u"tools", false), nullptr) << "the two lists are apart";
    // There are only lists 0 and 1; another index gives null even when creation is asked for.
    EXPECT_EQ(btk_dlext_group(2, u"tools", true), nullptr);
    EXPECT_EQ(btk_dlext_group_count(1), 1);

    // The references are used after further items have been added, so an item must stay where it
    // is while its group grows.
    btkExtGroupItem& a = tools->Add(u"a", u"first");
    btkExtGroupItem& b = tools->Add(u"b", nullptr);
    tools->Add(u"c", u"third");
    b.List(2).push_back(u"kept with its item");
    // A null second text reads back as an empty one.
    EXPECT_EQ(b.Second(), u"");
    EXPECT_EQ(a.Second(), u"first");
    EXPECT_TRUE(tools->Remove(b));
    EXPECT_EQ(firsts(*tools, false), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_EQ(firsts(*tools, true), (std::vector<std::u16string>{u"c", u"a"}));
    btkExtGroupItem& other = unnamed->Add(u"x", u"y");
    EXPECT_FALSE(tools->Remove(other)) << "an item of another group";
}

// The number of blocks the memory manager has handed out and not got back. Taken before and after,
// it shows whether something was left unfreed.
int32_t live_blocks() {
    int32_t blocks = 0;
    int64_t bytes = 0;
    int64_t overhead = 0;
    int64_t peak = 0;
    memmgr_statistics(&blocks, &bytes, &overhead, &peak);
    return blocks;
}

// Does without the fixture, because the first expectations need the framework not yet set up.
TEST(ExtensionGroups, GroupsItemsAndBuffersGoWithTheFrameworkContext) {
    asyncore_test_clock();
    EXPECT_EQ(btk_asyncore_keep_buffers(0, nullptr, nullptr), 33) << "before set-up";
    // Even with the create flag there is no registry to hold a group yet.
    EXPECT_EQ(btk_dlext_group(0, nullptr, true), nullptr);
    // The counts are compared with these starting values rather than with zero, as other code may
    // hold items or blocks of its own.
    const int64_t items_before = btkExtGroupItem::Live();
    const int32_t blocks_before = live_blocks();

    ASSERT_EQ(asyncore_setup(), 0);
    btk_dlext_group(1, u"g", true)->Add(u"a", u"b");
    btk_dlext_group(0, nullptr, false)->Add(u"c", nullptr);
    EXPECT_EQ(btkExtGroupItem::Live(), items_before + 2);
    // The context takes the buffers over: the test never frees them, yet the block count must be
    // back at its start after the teardown.
    ASSERT_EQ(btk_asyncore_keep_buffers(7, getmem(64), xar_alloc(4, 8, 4)), 0);
    ASSERT_EQ(btk_asyncore_keep_buffers(8, getmem(16), nullptr), 0);
    asyncore_teardown();

    EXPECT_EQ(btkExtGroupItem::Live(), items_before);
    EXPECT_EQ(live_blocks(), blocks_before) << "the buffers were freed with the context";
    ASSERT_EQ(asyncore_setup(), 0);
    // The group "g" made before the teardown is gone, so list 1 counts 0 again.
    EXPECT_EQ(btk_dlext_group_count(1), 0) << "a new registry";
    asyncore_teardown();
}

TEST(ExtensionGroups, EntryTextsAndTheBindingsBufferGoWithTheirEntryAndContext) {
    asyncore_test_clock();
    // Its address stands for a handle that no entry has. The same call answers 33 while there is
    // no registry and 43 once there is one to search.
    int anything = 0;
    EXPECT_EQ(btk_dlext_set_texts(&anything, u"a", u"b"), 33) << "before set-up";
    EXPECT_EQ(btk_dlext_bind_buffer(&anything, nullptr), 33) << "before set-up";
    const int32_t blocks_before = live_blocks();

    ASSERT_EQ(asyncore_setup(), 0);
    const std::string path = module_path("used");
    void* handle = nullptr;
    ASSERT_EQ(btk_dlext_add(path.c_str(), &handle), 0);
    EXPECT_EQ(btk_dlext_set_texts(&anything, u"a", u"b"), 43) << "no entry holds it";
    EXPECT_EQ(btk_dlext_bind_buffer(&anything, nullptr), 43) << "no entry holds it";
    std::u16string first = u"name";
    ASSERT_EQ(btk_dlext_set_texts(handle, first.c_str(), nullptr), 0);
    // Changing the source after the call shows whether the entry kept its own copy.
    first[0] = u'N';
    EXPECT_EQ(btk_dlext_text(handle, 0), u"name") << "copied";
    EXPECT_EQ(btk_dlext_text(handle, 1), u"");
    // There are only texts 0 and 1; another index reads as empty, not as an error.
    EXPECT_EQ(btk_dlext_text(handle, 2), u"");
    ASSERT_EQ(btk_dlext_set_texts(handle, u"x", u"y"), 0);
    EXPECT_EQ(btk_dlext_text(handle, 1), u"y") << "replaced";

    // Taken after the texts were set, so that only the buffers can change the count.
    const int32_t blocks_set_up = live_blocks();
    ASSERT_EQ(btk_dlext_bind_buffer(handle, getmem(32)), 0);
    // Two buffers are handed in but the count rises by one: binding the second frees the first.
    // The caller must not use a buffer again once another has replaced it.
    ASSERT_EQ(btk_dlext_bind_buffer(handle, getmem(16)), 0);
    EXPECT_EQ(live_blocks(), blocks_set_up + 1) << "the replaced buffer was freed";
    asyncore_teardown();
    EXPECT_EQ(live_blocks(), blocks_before) << "the binding freed its buffer with the context";
}

TEST_F(Extensions, MissingLibraryIsRefused) {
    EXPECT_EQ(btk_dlext_add("/nonexistent/libnothing.so", nullptr), 43);
}

TEST(ExtensionTimer, UnusedLibraryIsGoneWithinTheIntervalOfItsSetting) {
    // The interval comes from a setting; the test is only meaningful when that setting is in
    // force.
    ASSERT_EQ(btk_dlext_unload_interval_ms(), 100);
    asyncore_test_clock();
    ASSERT_EQ(asyncore_setup(), 0);
    const std::string path = module_path("unused");
    ASSERT_EQ(btk_dlext_add(path.c_str(), nullptr), 0);
    ASSERT_TRUE(mapped(path));
    // Moves the test clock by one whole interval instead of sleeping, so the timer's check falls
    // due without any real waiting.
    asyncore_advance_ms(btk_dlext_unload_interval_ms());
    EXPECT_FALSE(mapped(path));
    asyncore_teardown();
}

// The record is reached through the root context's slot and only tested for null: null means that
// it has been freed.
void* module_record_slot() {
    return btk_asyncore_root_context()->service_slots[3];
}

// Two holds are taken in each round, one by the set-up and one by the extra start. The teardown
// drops the first and the record stays; the stop drops the second and the slot becomes null. The
// second round shows that nothing left from the first hinders a new start.
TEST(ExtensionTimer, TheLastStopFreesTheModuleRecordAndANewStartWorksAgain) {
    asyncore_test_clock();
    const std::string path = module_path("unused");
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(asyncore_setup(), 0);
        ASSERT_NE(module_record_slot(), nullptr) << "round " << round;
        // A second module's start keeps the record alive past the first one's stop.
        ASSERT_EQ(btk_asyncore_start(), 0);
        ASSERT_EQ(btk_dlext_add(path.c_str(), nullptr), 0);
        ASSERT_TRUE(mapped(path));
        // The unload timer runs on the dispatcher, which is a new one in the second round.
        asyncore_advance_ms(btk_dlext_unload_interval_ms());
        EXPECT_FALSE(mapped(path)) << "round " << round;
        asyncore_teardown();
        EXPECT_NE(module_record_slot(), nullptr) << "round " << round;
        btk_asyncore_stop();
        EXPECT_EQ(module_record_slot(), nullptr) << "round " << round;
    }
}

int published_seen = 0;
int removed_seen = 0;
void count_published(const char*, void*, void*, void*) {
    ++published_seen;
}
void count_removed(const char*, void*, void*, void*) {
    ++removed_seen;
}

TEST(ExtensionTimer, TheFrameworkComponentIsPublishedWhileSetUp) {
    asyncore_test_clock();
    int32_t error = 0;
    // Registered before the set-up, so that the counter sees the component being published.
    ASSERT_GE(btk_ntf_register("asyncore", &count_published, nullptr, nullptr, &error), 0);
    ASSERT_GE(btk_ntf_register_removal("asyncore", &count_removed, nullptr, nullptr, &error), 0);
    ASSERT_EQ(asyncore_setup(), 0);
    EXPECT_EQ(published_seen, 1);
    // A second module's set-up shares the first one's context and publishes nothing more.
    ASSERT_EQ(asyncore_setup(), 0);
    asyncore_teardown();
    EXPECT_EQ(removed_seen, 0);
    asyncore_teardown();
    EXPECT_EQ(removed_seen, 1) << "the last tear-down withdraws the component, which stops the timer";
    EXPECT_EQ(published_seen, 1);
}

// Two starts need two stops: the status is still 0 after the first stop and returns to 33 with the
// second.
TEST(FrameworkStart, StatusWordFollowsTheCountedStartsAndStops) {
    EXPECT_EQ(btk_asyncore_status(), 33);
    EXPECT_EQ(btk_asyncore_start(), 0);
    EXPECT_EQ(btk_asyncore_start(), 0);
    btk_asyncore_stop();
    EXPECT_EQ(btk_asyncore_status(), 0);
    btk_asyncore_stop();
    EXPECT_EQ(btk_asyncore_status(), 33);
}

} // namespace

namespace {

// Log starts are counted as well: after two of them the first stop leaves the loggers in place,
// and the second takes them away, so that "Core" is no longer found.
TEST(FrameworkStart, LogStartMakesEveryCommapiLoggerOnce) {
    ASSERT_EQ(btk_commapi_log_start(), 0);
    EXPECT_EQ(btk_commapi_log_start(), 0) << "a later start answers the first one's status";
    for (const char* name : {"Core", "CommApi", "Transport", "Connector", "Acceptor", "Connection",
                             "MsgTransport", "MCConnector", "MCAcceptor", "MsgChannel", "MCMessager"}) {
        EXPECT_NE(btk_commapi_logger(name), nullptr) << name;
    }
    // An unknown name gives null rather than a new logger.
    EXPECT_EQ(btk_commapi_logger("Nobody"), nullptr);
    EXPECT_EQ(btk_commapi_log_stop(), 0);
    EXPECT_NE(btk_commapi_logger("Core"), nullptr) << "still started once";
    EXPECT_EQ(btk_commapi_log_stop(), 0);
    EXPECT_EQ(btk_commapi_logger("Core"), nullptr);
}

} // namespace
