/*
 * Writes named values to a model in the fake host and reads them back through a cache. A class
 * holds slots and a slot holds one text; the static COzmE calls go to the host, while GetValue
 * answers from what Init read. A cache therefore has to be initialised before it is asked, and
 * again to see later changes.
 */
#include "plugin/base/tests/fake_host.h"
#include "plugin/toolkit/extdata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class Extdata : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
    }
    // A made-up handle that just tells the fake host which model is meant; nothing lies at this
    // address.
    OzmMdl model = reinterpret_cast<OzmMdl>(0x2000);
};

// Registering the same class twice succeeds and fills the record both times. Names may have 31
// characters and values 511, which leaves room for the terminator in 32 and 512; one more gives
// -6.
TEST_F(Extdata, RegisterCreateAndWriteWithTheirLimits) {
    OzmExtdataClass cls = {};
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::ClassRegister(model, u"krz_hc", &cls), 0);
    cls = {};
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::ClassRegister(model, u"krz_hc", &cls), 0);
    EXPECT_EQ(std::u16string(cls.class_name), u"krz_hc");
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::ClassRegister(model, std::u16string(32, u'c').c_str(), &cls), -6);
    OzmExtdataSlot slot = {};
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::SlotCreate(&cls, std::u16string(31, u's').c_str(), &slot), 0);
    EXPECT_EQ(slot.slot_id, -1);
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::SlotCreate(&cls, std::u16string(32, u's').c_str(), &slot), -6);
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::SlotWrite(&slot, std::u16string(511, u'v').c_str()), 0);
    // The count is taken before the overlong write, to show that the length is checked before the
    // host is called.
    int calls = fake_host::record().extdata_calls;
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::SlotWrite(&slot, std::u16string(512, u'v').c_str()), -6);
    EXPECT_EQ(fake_host::record().extdata_calls, calls);
}

TEST_F(Extdata, CacheAnswersByExactNamesAsOfItsInit) {
    CKRZ_OzmExtdata cache;
    char16_t value[512];
    EXPECT_EQ(cache.GetValue(u"KRZ_TVQ_MAX_ID", u"MAXID", value), -1);
    ASSERT_EQ(cache.Init(model), 0);
    // A model without data is the same to the caller as a cache never initialised: -1.
    EXPECT_EQ(cache.GetValue(u"KRZ_TVQ_MAX_ID", u"MAXID", value), -1);

    fake_host::record().extdata[u"KRZ_TVQ_MAX_ID"][u"MAXID"] = u"17";
    fake_host::record().extdata[u"krz_hc"][u"tab_1_2"] = u"0_CSYS_5";
    ASSERT_EQ(cache.Init(model), 0);
    EXPECT_EQ(cache.mClassSize, 2);
    EXPECT_EQ(cache.GetValue(u"KRZ_TVQ_MAX_ID", u"MAXID", value), 0);
    EXPECT_EQ(std::u16string(value), u"17");
    // Names are compared with their case, so KRZ_HC does not find krz_hc and gives -4.
    EXPECT_EQ(cache.GetValue(u"KRZ_HC", u"tab_1_2", value), -4);
    EXPECT_EQ(cache.GetValue(u"krz_hc", u"tab_1_2", value), 0);

    // The slot is taken from the cache but written straight to the host: the host then holds the
    // new text while the cache still answers with the old one.
    OzmExtdataSlot slot = cache.mClasses[1].Slots[0].Slot;
    EXPECT_EQ(CKRZ_OzmExtdata::COzmE::SlotWrite(&slot, u"changed"), 0);
    EXPECT_EQ(cache.GetValue(u"krz_hc", u"tab_1_2", value), 0);
    EXPECT_EQ(std::u16string(value), u"0_CSYS_5");
    EXPECT_EQ(fake_host::record().extdata[u"krz_hc"][u"tab_1_2"], u"changed");

    EXPECT_EQ(cache.ClassUnregister(u"krz_hc"), 0);
    EXPECT_EQ(fake_host::record().extdata.count(u"krz_hc"), 0u);
    // Removing a class that does not exist counts as done, so callers need not look for it first.
    EXPECT_EQ(cache.ClassUnregister(u"absent"), 0);
}

} // namespace
