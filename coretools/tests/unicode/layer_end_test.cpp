// The Unicode layer's end takes back what its start published.
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/charset.h"
#include <gtest/gtest.h>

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

} // namespace
