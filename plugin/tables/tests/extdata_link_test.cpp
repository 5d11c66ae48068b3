// The chart's link object against a host whose slot listing fails: the failure reaches the caller
// and the user instead of passing for a drawing without charts.
#include "plugin/base/tests/fake_host.h"
#include "plugin/tables/extdata_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

int slot_names_fail(int, OzmExtdataClass*, int*, OzmName**) {
    return OZMEXTDATA_TK_ERROR;
}

TEST(ExtdataLink, FailedSlotListingFailsTheInit) {
    setenv("TVQ_STARTUP", "NO", 1);
    fake_host::reset();
    fake_host::offered()["OzmExtdataSlotNamesList_v"] = reinterpret_cast<void*>(&slot_names_fail);
    ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
    fake_host::record().extdata[u"krz_hc"][u"tab_1_10"] = u"0_1_17_1|+Z";
    CExtdata link;
    EXPECT_EQ(CExtdata::Init(&link, reinterpret_cast<OzmMdl>(0x2000)), -1);
    EXPECT_EQ(link.m_nSlots, 0);
    const std::vector<std::string>& shown = fake_host::record().messages;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& m) {
        return m.find("extdata_fehler") != std::string::npos;
    }));
}

} // namespace
