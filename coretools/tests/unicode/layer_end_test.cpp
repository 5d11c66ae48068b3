// The Unicode layer's end takes back what its start published.
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/overrides.h"
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

int i18n_events[2] = {0, 0};

int count_i18n(uint32_t, int, const char*, void*, void*, void*, int event) {
    if (event == kBtkNtfPublished) {
        ++i18n_events[0];
    } else if (event == kBtkNtfRemoved) {
        ++i18n_events[1];
    }
    return 0;
}

TEST(UnicodeLayer, EndWithdrawsTheComponent) {
    ASSERT_EQ(btk_rtl_state(), BTK_E_OK);
    int32_t error = 0;
    ASSERT_GE(btk_ntf_add_callback(kBtkNtfCodeComponents, "i18n", count_i18n, nullptr, nullptr, 0, &error), 0)
        << error;
    EXPECT_EQ(i18n_events[0], 1) << "published by the start";
    btk_unicode_layer_end();
    EXPECT_EQ(i18n_events[1], 1);
    // A second end (the one at exit) changes nothing.
    btk_unicode_layer_end();
    EXPECT_EQ(i18n_events[1], 1);
}

// The end deletes the pool mutex (an unloaded module must leave it behind nowhere); a start makes it
// again, and conversions between the two run without it.
TEST(UnicodeLayer, EndDeletesThePoolMutexAndAStartMakesItAgain) {
    ASSERT_EQ(btk_unicode_layer_start(), 0);
    EXPECT_NE(btk_unicode_pool_mutex(), nullptr);
    btk_unicode_layer_end();
    EXPECT_EQ(btk_unicode_pool_mutex(), nullptr);
    { const btkUnicodePoolLock nothing_to_hold; }
    ASSERT_EQ(btk_unicode_layer_start(), 0);
    ASSERT_NE(btk_unicode_pool_mutex(), nullptr);
    { const btkUnicodePoolLock held; }
    btk_unicode_layer_end();
}

// A thread that keeps a temporary name in its slot and ends after the layer's end finds no key of
// the ended layer to read (the sanitizers saw it read the deleted one).
TEST(UnicodeLayer, AThreadEndingAfterTheEndLeavesTheDeletedKeyAlone) {
    // Started again after the end above, so that the thread's name lives in a slot of a live key.
    ASSERT_EQ(btk_unicode_layer_start(), 0);
    btk_unicode_install_overrides(btk_rtlcore_published_record());
    std::mutex guard;
    std::condition_variable changed;
    bool named = false, ended = false;
    std::thread worker([&] {
        EXPECT_NE(btk_tmpnam(nullptr), nullptr);
        std::unique_lock<std::mutex> hold(guard);
        named = true;
        changed.notify_all();
        changed.wait(hold, [&] { return ended; });
    });
    {
        std::unique_lock<std::mutex> hold(guard);
        changed.wait(hold, [&] { return named; });
    }
    EXPECT_NE(btk_unicode_layer_key(), nullptr);
    btk_unicode_layer_end();
    EXPECT_EQ(btk_unicode_layer_key(), nullptr);
    {
        std::lock_guard<std::mutex> hold(guard);
        ended = true;
    }
    changed.notify_all();
    worker.join();
}

} // namespace
