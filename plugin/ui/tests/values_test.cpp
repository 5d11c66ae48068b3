// Text values and ";"-lists: splitting, list building, numbers and truth texts, the item caches of a
// list value, growth of the buffers, and the natural order that sorts table rows.
#include "plugin/ui/lists.h"
#include "plugin/ui/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The splitter hands back an array it allocated, so the items are copied into strings before
// KRZ_FreeStringArray releases it; the result stays valid on its own.
std::vector<std::u16string> split(const char16_t* list) {
    char16_t** items = nullptr;
    int count = 0;
    KRZ_SplitListWide(list, &items, &count);
    std::vector<std::u16string> out(items, items + count);
    KRZ_FreeStringArray(count, items);
    return out;
}

// The narrow twin of split; KRZ_FreeStringArray takes either item type, with the count first.
std::vector<std::string> split_utf8(const char* list) {
    char** items = nullptr;
    int count = 0;
    KRZ_SplitListUtf8(list, &items, &count);
    std::vector<std::string> out(items, items + count);
    KRZ_FreeStringArray(count, items);
    return out;
}

TEST(Lists, SplitsOnSeparatorRunsWithoutTrimming) {
    struct Case {
        const char16_t* list;
        std::vector<std::u16string> items;
    };
    // A run of separators acts as one, and separators at either end add no item, so ";x;" gives
    // just "x". A list with no text at all still gives one empty item, never zero items, and
    // blanks stay: "a; " has " " as its second item.
    const Case cases[] = {
        {u"", {u""}},     {u";;", {u""}},         {u"a;;b", {u"a", u"b"}}, {u" a ; b ", {u" a ", u" b "}},
        {u";x;", {u"x"}}, {u"a; ", {u"a", u" "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.list), c.items) << std::string(c.list, c.list + std::u16string(c.list).size());
    }
    EXPECT_EQ(split_utf8("\xc3\xa4;;b"), (std::vector<std::string>{"\xc3\xa4", "b"}));
    EXPECT_EQ(split_utf8(";"), (std::vector<std::string>{""}));
}

TEST(Lists, TokensAndMembership) {
    struct Case {
        const char16_t* text;
        int index;
        const char16_t* token;
    };
    // Indexes count from 0 over tokens that hold text, so in ",,a,,b" token 1 is "b". An index
    // below 0 or past the last token gives an empty text.
    const Case cases[] = {
        {u"a,b,c", 1, u"b"}, {u"a,b,c", 3, u""}, {u"a,b,c", -1, u""}, {u",,a,,b", 1, u"b"}, {u"", 0, u""},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that a call which left the buffer alone for a bad index would fail
        // the comparison.
        char16_t out[32] = u"stale";
        EXPECT_EQ(std::u16string(KRZ_GetToken(c.text, c.index, u",", out)), c.token) << c.index;
    }
    // The second argument is a set of separator characters: "a, b;;c" breaks at "," and at ";;"
    // into three tokens. Unlike the splitter, the counter reports 0 for a text of separators only.
    EXPECT_EQ(KRZ_CountTokens(u"a, b;;c", u",;"), 3);
    EXPECT_EQ(KRZ_CountTokens(u";;", u";"), 0);
    EXPECT_EQ(KRZ_IsInList(u"Alpha;beta", u"BETA"), 1);
    EXPECT_EQ(KRZ_IsInList(u"Alpha;beta", u"bet"), 0);
    EXPECT_EQ(KRZ_IsInList(u"Alpha; beta", u"beta"), 0); // items keep their blanks
}

TEST(Values, ListBuilding) {
    CKRZ_Value v;
    v.AddListItem(u"");
    EXPECT_EQ(std::u16string(v.GetWide()), u"");
    v.AddListItem(u"a");
    // The empty item and the null together add just one item, a single blank. A blank survives
    // splitting as an item, where an empty one would merge into the separator run.
    v.AddListItem(u"");
    v.AddListItem(nullptr);
    EXPECT_EQ(std::u16string(v.GetWide()), u"a; ");
    v.AddListItemUtf8("\xc3\xa9");
    EXPECT_EQ(std::u16string(v.GetWide()), u"a; ;\u00e9");

    const char16_t* items[] = {u"x", u"", u"z"};
    CKRZ_Value list;
    // The count rules, not the array: with 0 none of the three items is read into the value.
    list.SetList(0, items);
    EXPECT_EQ(std::u16string(list.GetWide()), u"");
    // SetList writes an empty item as nothing, unlike AddListItem, so "x;;z" would split into two
    // items and not three.
    list.SetList(3, items);
    EXPECT_EQ(std::u16string(list.GetWide()), u"x;;z");
    const char* narrow[] = {"p", "q"};
    list.SetListUtf8(2, narrow);
    EXPECT_EQ(std::u16string(list.GetWide()), u"p;q");
}

TEST(Values, NumbersAndTruthTexts) {
    struct IntCase {
        const char16_t* text;
        int value;
    };
    // Reading stops at the first character that cannot belong to the number, so "12abc" gives 12.
    // A leading blank and a sign are accepted; a text without digits, even a lone "-", gives 0.
    const IntCase ints[] = {{u"12abc", 12}, {u"abc", 0}, {u" -7", -7}, {u"+4", 4}, {u"", 0}, {u"-", 0}};
    for (const IntCase& c : ints) {
        CKRZ_Value v;
        v.SetWide(c.text);
        EXPECT_EQ(v.GetInt(), c.value);
    }
    struct YesCase {
        const char16_t* text;
        bool yes;
    };
    // Whole words count, in either language: "YES" is true, but "YES " with its trailing blank is
    // not, and neither is "1".
    const YesCase yes[] = {{u"ja", true},    {u"y", true},  {u"YES", true}, {u"j", true},
                           {u"YES ", false}, {u"1", false}, {u"", false},   {u"NO", false}};
    for (const YesCase& c : yes) {
        CKRZ_Value v;
        v.SetWide(c.text);
        EXPECT_EQ(v.IsYes(), c.yes);
    }
    CKRZ_Value v;
    // The argument must stay an integer: as a bool, 2 would turn into true and write YES instead
    // of NO.
    v.SetBool(2);
    EXPECT_EQ(std::u16string(v.GetWide()), u"NO");
    v.SetBool(1);
    EXPECT_EQ(std::u16string(v.GetWide()), u"YES");
    v.SetBool(true);
    EXPECT_EQ(std::u16string(v.GetWide()), u"YES");
    v.SetInt(-42);
    EXPECT_EQ(std::u16string(v.GetWide()), u"-42");
}

TEST(Values, ComparisonsAndNullArguments) {
    CKRZ_Value v("Name");
    EXPECT_EQ(v.Compare(u"NAME"), 0);
    // Compare ignores letter case and orders by the first difference, here "e" before "f". Equals
    // and Differs below do respect case.
    EXPECT_LT(v.Compare(u"namf"), 0);
    EXPECT_EQ(v.CompareUtf8(nullptr), -1);
    EXPECT_TRUE(v.Equals(u"Name"));
    EXPECT_FALSE(v.Equals(u"NAME"));
    EXPECT_TRUE(v.Differs(u"NAME"));
    EXPECT_TRUE(v.Differs(nullptr));
    EXPECT_FALSE(v.EqualsUtf8(nullptr));
    // A null argument leaves the text as it was in all three calls; it does not clear it.
    v.SetWide(nullptr);
    v.SetUtf8(nullptr);
    v.Append(nullptr);
    EXPECT_TRUE(v.EqualsUtf8("Name"));
    v.SetUtf8("\xff"); // invalid input becomes U+FFFD
    EXPECT_EQ(std::u16string(v.GetWide()), u"\ufffd");
}

TEST(Values, GrowsToTheExactLengthAndKeepsItsCopies) {
    CKRZ_Value v;
    EXPECT_EQ(v.Capacity(), 256);
    std::u16string long_text(300, u'x');
    v.SetWide(long_text.c_str());
    // 300 characters and the terminator. Appending two more makes 303, so growth goes to the exact
    // need, without spare room.
    EXPECT_EQ(v.Capacity(), 301);
    v.Append(u"yz");
    EXPECT_EQ(v.Capacity(), 303);
    EXPECT_EQ(std::u16string(v.GetWide()), long_text + u"yz");
    v.SetWide(u"short");
    EXPECT_EQ(v.Capacity(), 303);        // never shrinks
    std::u16string wide(200, u'\u20ac'); // three UTF-8 bytes each
    v.SetWide(wide.c_str());
    // 200 characters fit the wide buffer but become 600 bytes, so the UTF-8 text needs a buffer
    // sized by its own length.
    std::string utf8 = v.GetUtf8();
    EXPECT_EQ(utf8.size(), 600u);
    // The copy is separate from the text, so writing to it leaves the value alone. It still
    // belongs to the value and is not deleted here.
    char16_t* copy = v.GetWideCopy();
    copy[0] = u'!';
    EXPECT_EQ(v.GetWide()[0], u'\u20ac');
    v.SetWide(copy); // the value's own copy as argument
    EXPECT_EQ(v.GetWide()[0], u'!');
    EXPECT_EQ(v.GetWideCopy()[0], u'!');
}

TEST(Values, ListItemCachesFollowTheText) {
    CKRZ_ValArray list;
    // -1 means not split yet, which is distinct from any real count; GetWideItems does the first
    // split.
    EXPECT_EQ(list.WideCount(), -1);
    list.SetWide(u"a;b");
    char16_t** first = list.GetWideItems();
    ASSERT_EQ(list.WideCount(), 2);
    list.SetWide(u"A;B"); // a change of letter case alone keeps the cached items
    EXPECT_EQ(list.GetWideItems(), first);
    EXPECT_EQ(std::u16string(list.GetWideItems()[0]), u"a");
    // The search runs over the cached "a" and "b" and ignores case, so "B" is found at 1 although
    // the cache is older than the text.
    EXPECT_EQ(list.IndexOf(u"B"), 1);
    // "a;c" differs from the text by more than case, so the items are split anew; the pointers in
    // first are not used after this.
    list.SetWide(u"a;c");
    char16_t** rebuilt = list.GetWideItems();
    EXPECT_EQ(std::u16string(rebuilt[1]), u"c");
    char** utf8 = list.GetUtf8Items();
    ASSERT_EQ(list.Utf8Count(), 2);
    EXPECT_EQ(std::string(utf8[1]), "c");
    EXPECT_EQ(list.IndexOf(u"x"), -1);

    CKRZ_ValArray fresh;
    fresh.SetWide(u"one;Two");
    EXPECT_EQ(fresh.IndexOf(u"two"), 1); // the first search splits
}

TEST(Lists, NaturalOrder) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int result;
    };
    // The sign is the reverse of strcmp: 1 means a comes first, -1 means b does. Numbers compare
    // by value, so Row9 precedes Row10, and with their fraction: 1.5 comes after 1.25, though 5 is
    // less than 25.
    const Case cases[] = {
        {u"Row9", u"Row10", 1}, {u"Row10", u"Row9", -1}, {u"-5", u"3", 1},     {u"1.5", u"1.25", -1},
        {u"a-5", u"a3", 1},     {u"abc", u"ABC", 0},     {u"", u"", 0},        {u"x", u"", -1},
        {u"A2b", u"a2c", 1},    {u"B", u"a", -1},        {u"Row", u"Row1", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KRZ_CompareNatural(c.a, c.b), c.result)
            << std::string(c.a, c.a + std::u16string(c.a).size()) << " "
            << std::string(c.b, c.b + std::u16string(c.b).size());
    }
    std::vector<std::u16string> rows = {u"Row9", u"row10", u"Row2"};
    // "> 0" means a comes first, giving ascending order. Equal texts yield false, as std::sort
    // requires of its predicate.
    std::sort(rows.begin(), rows.end(), [](const std::u16string& a, const std::u16string& b) {
        return KRZ_CompareNatural(a.c_str(), b.c_str()) > 0;
    });
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Row2", u"Row9", u"row10"}));
}

TEST(Lists, ConversionsOfWholeTexts) {
    char16_t wide[16] = u"keep";
    Utf8ToWide(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"keep");
    Utf8ToWide(wide, "\xc3\xa4x");
    EXPECT_EQ(std::u16string(wide), u"\u00e4x");
    char narrow[16] = "keep";
    WideToUtf8(narrow, nullptr);
    EXPECT_EQ(std::string(narrow), "keep");
    // A lone surrogate has no UTF-8 form and becomes U+FFFD, the three bytes EF BF BD.
    WideToUtf8(narrow, u"\u00e4\xd800");
    EXPECT_EQ(std::string(narrow), "\xc3\xa4\xef\xbf\xbd");
}

} // namespace
