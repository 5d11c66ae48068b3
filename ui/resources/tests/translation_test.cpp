// Translation files: the fixture file's numbers and UTF-16 lookups, and the
// entry whose last line has no line feed.
#include "ui/resources/manager/translations.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Translations : public ::testing::Test {
protected:
    void SetUp() override {
        restest::World();
        ::testing::internal::CaptureStderr();
        loaded = _ui_trans_start("lookups");
        messages = ::testing::internal::GetCapturedStderr();
    }
    void TearDown() override { _ui_trans_close(); }

    int loaded = 0;
    std::string messages;
};

TEST_F(Translations, BrokenLastEntryIsLostAndFailsTheFile) {
    EXPECT_EQ(loaded, -1);
    EXPECT_NE(messages.find("ui_merge ERROR: invalid char in lookups"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Translation for 'Lost' is lost!"), std::string::npos) << messages;
    EXPECT_EQ(_ui_trans_string("lost.Label", "Lost"), nullptr);
    EXPECT_EQ(_ui_trans_entry_count(), 4);
}

TEST_F(Translations, HeaderAndIdLinesGiveTheNumbers) {
    ASSERT_EQ(_ui_trans_file_count(), 1);
    EXPECT_STREQ(_ui_trans_file_name(0), "lookups");
    EXPECT_EQ(_ui_trans_file_number(0), 5);
    EXPECT_EQ(_ui_trans_file_base(0), 10);
    EXPECT_EQ(_ui_trans_entry_number(_ui_trans_entry_by_resid("l1.Label")), 12);
    EXPECT_EQ(_ui_trans_entry_number(_ui_trans_entry_by_resid("ok.Label")), 14);
}

struct Lookup {
    const char* what;
    const char* resource_id;
    const char* source;
    const char16_t* expected; // null: no translation
};

TEST_F(Translations, LooksUpByResourceIdThenBySource) {
    const Lookup lookups[] = {
        {"by resource id", "l1.Label", "Name:", u"Ihr Name:"},
        {"escapes in both lines", "l1.HelpText", "First line\nsecond",
         u"Erste Zeile\nzweite\tmit Tab \\ und \\q"},
        {"an empty translation gives the source", "ok.Label", "OK", u"OK"},
        {"entry without resource id, by source", "other.Label", "Plain", u"Schlicht"},
        {"trailing white space still matches", "l1.Label", "Name:  ", u"Ihr Name:"},
        {"a suffix of the source matches", "l1.Label", "Your Name:", u"Ihr Name:"},
        {"another source passes the id over", "l1.Label", "Plain", u"Schlicht"},
        {"unknown text", "l1.Label", "Surname", nullptr},
        {"white space only stays", "x.Label", "  ", u"  "},
        {"empty stays empty", "x.Label", "", u""},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.what);
        const char16_t* got = _ui_trans_string(lookup.resource_id, lookup.source);
        if (!lookup.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::u16string(got), std::u16string(lookup.expected));
        }
    }
}

TEST_F(Translations, AcceleratorsAreNeverTranslated) {
    EXPECT_EQ(_ui_trans_attr_text("l1.Accelerator", "Name:", 209), nullptr);
    const char16_t* label = _ui_trans_attr_text("l1.Label", "Name:", 2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"Ihr Name:");
}

} // namespace
