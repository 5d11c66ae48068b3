#include "launcher/properties.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(EzPropSet, ReadsIntegersAndBooleansFromText) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"1", 1},
        {"true", 1},
        {"FaLsE", 0},
        {"12abc", -32767},
        {" -5", -5},
        {"", 0},
        // Out of range: held at the 32-bit limits, not cut to their low bits.
        {"4294967297", INT32_MAX},
        {"-4294967297", INT32_MIN},
    };
    for (const Case& c : cases) {
        EzPropSet set;
        set.SetText("p", "x");
        set.SetText("p", c.text);
        int value = 99;
        EXPECT_EQ(set.GetInt("p", value), 0) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(EzPropSet, MissingNamesAndEmptyValues) {
    EzPropSet set;
    int value = 42;
    EXPECT_EQ(set.GetInt("missing", value), -1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(set.Get("missing"), "");
    set.SetText("empty", "");
    EXPECT_EQ(set.Get("empty"), "");
    EXPECT_EQ(set.GetInt("empty", value), 0);
    EXPECT_EQ(value, -32767);
    set.SetInt("pha_mode", 1);
    EXPECT_EQ(set.GetInt("pha_mode", value), 1);
    EXPECT_EQ(value, 1);
    set.SetText("Name", "upper");
    set.SetText("name", "lower");
    EXPECT_EQ(set.Get("Name"), "upper");
    EXPECT_EQ(set.Get("name"), "lower");
}

TEST(EzPropSet, ListsAccumulateAndMergeKeepsOwnValuesFirst) {
    EzPropSet set;
    set.SetList("l", {"a"});
    set.SetList("l", {"b", "c"});
    ASSERT_EQ(set.at(0).values(), (rvnTextList{"a", "b", "c"}));

    EzPropSet own;
    own.SetText("ApplType", "mine");
    EzPropSet other;
    other.SetText("ApplType", "theirs");
    other.SetText("extra", "e");
    own.Merge(other);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own.Get("ApplType"), "mine");
    EXPECT_EQ(own.at(0).values(), (rvnTextList{"mine", "theirs"}));
    EXPECT_EQ(own.Get("extra"), "e");
}

TEST(EzPropSet, AddTakesNewNamesAndCopiesIntoExistingOnes) {
    EzPropSet set;
    set.Add(std::make_unique<EzProp>("k", std::string("one")));
    set.Add(std::make_unique<EzProp>("k", rvnTextList{"two", "three"}));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.at(0).values(), (rvnTextList{"two", "three"}));
}

TEST(PathsDiffer, ComparesExactlyWithCase) {
    struct Case {
        const char* first;
        const char* second;
        bool differ;
    };
    for (const Case& c : {Case{"", "", false}, Case{"/opt/a.psf", "/opt/a.psf", false},
                          Case{"/opt/a.psf", "/opt/A.psf", true}, Case{"/opt/a.psf", "", true},
                          Case{"/opt/a.psf", "/opt/a.psf/", true}}) {
        EXPECT_EQ(rvnPathsDiffer(c.first, c.second), c.differ) << c.first << " | " << c.second;
    }
}
