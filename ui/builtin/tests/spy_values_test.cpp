// UI Spy's text forms of values, and its attribute list and default comparison over live components.
#include "ui/builtin/spy_values.h"
#include "ui/builtin/tests/gated_button.h"
#include "ui/testing/fixture.h"

#include "ui/events/commands/commands.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

// A handle of no live key.
constexpr intptr_t kNoKey = 0x000FFFFE;

// Tests compare against these starting values, so ok's label "OK" and an unselected names list
// have to be back in place when a test ends.
const char kDialog[] = "(Dialog values (Components (PushButton ok) (InputPanel secret) (List names))"
                       " (Resources (ok.Label \"OK\") (secret.Password True) (names.Names \"a\" \"b\")"
                       " (.Layout (Grid (Rows 1 1 1) (Cols 1) ok secret names))))";

// The dialog is made once for the suite and not per test, so a change made by one test is seen by
// the next. That is why tests that modify a component finish by writing the old value back.
class SpyValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        ASSERT_EQ(ui_testing::create_device("values", kDialog), 0);
    }
    static DBHandle C(const char* name) { return ui_testing::component("values", name); }
    // The vector starts empty and is filled by the call, so a component that contributes nothing
    // gives an empty list. The tests on a bare key and on the null handle rely on this.
    static std::vector<dui_spy_attr_entry> List(DBHandle component) {
        std::vector<dui_spy_attr_entry> list;
        _dui_spy_attr_list(component, &list);
        return list;
    }
    // The result points into the list passed in. It may be compared with null on a temporary list,
    // but to read its fields the list has to be kept in a variable that lives as long.
    static const dui_spy_attr_entry* Find(const std::vector<dui_spy_attr_entry>& list, int attribute) {
        const auto at =
            std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.attribute == attribute; });
        return at != list.end() ? &*at : nullptr;
    }
    // The value functions take one pointer for all kinds of value. A number or a handle travels in
    // the pointer word itself, as packed here, while a double, a text or an array is passed by its
    // address.
    static const void* Word(intptr_t value) { return reinterpret_cast<const void*>(value); }
};

TEST(SpyTexts, ColourNames) {
    // The top byte picks the form. In 0x01336699 it is 1, and the colour is read from the low byte
    // up: 0x99 is 153, 0x66 is 102 and 0x33 is 51. User colours count from 128, so 130 gives (2),
    // and 136 is already past their end. An index may also have an empty name, which is not the
    // same as the null result for an index outside the tables.
    const struct {
        int32_t colour;
        const char* name; // null: no name
    } cases[] = {
        {0, "UI_COLOR_BLACK"},
        {23, "UI_COLOR_GREY_TEXT"},
        {44, "UI_COLOR_INACTIVE_TITLEBAR_GRADIENT"},
        {40, ""}, // an unnamed index
        {45, nullptr},
        {130, "UI_USER_DEFINED_COLOR (2)"},
        {136, nullptr},
        {200, nullptr},
        {255, "UI_COLOR_TRANSPARENT"},
        {-1, "UI_BAD_COLOR"},
        {0x01336699, "UI_COLOR_RGB (153, 102, 51)"},
        {0x03336699, "UI_COLOR_TRANSPARENT_RGB (153, 102, 51)"},
    };
    for (const auto& c : cases) {
        const char* name = _dui_spy_color_name(c.colour);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.colour;
        } else {
            ASSERT_NE(name, nullptr) << c.colour;
            EXPECT_STREQ(name, c.name) << c.colour;
        }
    }
}

TEST(SpyTexts, FontStylesSizesAndEncodings) {
    // The style is a set of bits: 0x0C is 0x08 (Bold) with 0x04 (Italic), and 0x16 is Light 0x10,
    // Italic 0x04 and Condensed 0x02, written in a fixed word order. In 0x28 both SemiBold 0x20
    // and Bold 0x08 are set and Bold wins. Bit 0x01 adds no word. With the low 24 bits all set the
    // text is empty, whatever the top byte holds.
    const struct {
        int32_t style;
        const char* text;
    } styles[] = {
        {0x0C, "Bold Italic"},     {0, "Regular"},   {0x20, "SemiBold"},
        {0x10, "Light"},           {0x28, "Bold"},   {0x16, "Light Condensed Italic"},
        {0x01, "Regular"},         {0x00FFFFFF, ""}, // any style
        {int32_t(0x19FFFFFF), ""},
    };
    for (const auto& s : styles) {
        EXPECT_EQ(_dui_spy_font_style_text(s.style), s.text) << s.style;
    }
    EXPECT_EQ(_dui_spy_font_size_text(0), "Scalable");
    EXPECT_EQ(_dui_spy_font_size_text(12), "12 point");
    EXPECT_EQ(_dui_spy_font_size_text(10.5), "10 point"); // rounded to even as printf does
    // The encoding sits in the top byte, so the 0x08 style bit in the first value does not disturb
    // the lookup. An encoding without a name gives an empty text and not null.
    EXPECT_STREQ(_dui_spy_font_encoding_name(0x19000008), "Western European (Windows)");
    EXPECT_STREQ(_dui_spy_font_encoding_name(0x64000000), "Symbolic");
    EXPECT_STREQ(_dui_spy_font_encoding_name(0x02000000), "");
}

TEST(SpyTexts, EnumerationNamesStayInsideTheirTables) {
    EXPECT_STREQ(_dui_spy_enum_name(a::kDialogStyle, 4), "UI_MESSAGE_MODELESS");
    EXPECT_STREQ(_dui_spy_enum_name(a::kGravity, 9), "UI_BOTTOM_RIGHT");
    EXPECT_STREQ(_dui_spy_enum_name(a::kCmdUpdateMode, 1), "UI_CMD_UPDATE_VISIBLE_ONLY");
    // One past or below a table's range gives null, as does an attribute that has no table, such
    // as the label below. A caller has to test the result before using it as text.
    EXPECT_EQ(_dui_spy_enum_name(a::kDialogStyle, 7), nullptr);
    EXPECT_EQ(_dui_spy_enum_name(a::kDialogStyle, -1), nullptr);
    EXPECT_EQ(_dui_spy_enum_name(a::kLabel, 0), nullptr);
}

TEST(SpyTexts, EscapesControlCharactersQuotesAndBackslashes) {
    EXPECT_EQ(_dui_spy_escape_text(u"say \"(hi)\"\t"), u"say \\\"(hi)\\\"\\t");
    EXPECT_EQ(_dui_spy_escape_text(u"a\\b\n\r\x1a\a"), u"a\\\\b\\n\\r\\z\\a");
    EXPECT_EQ(_dui_spy_escape_text(u"plain"), u"plain");
    EXPECT_EQ(_dui_spy_escape_text(u""), u"");
}

TEST(SpyTexts, Orderings) {
    EXPECT_LT(_dui_spy_compare_names("alpha", "Beta"), 0);
    EXPECT_LT(_dui_spy_compare_names("Label", "label"), 0); // equal without case: byte order
    EXPECT_EQ(_dui_spy_compare_names("x", "x"), 0);
    EXPECT_LT(_dui_spy_compare_labels(u"apple", u"Banana"), 0);
    EXPECT_LT(_dui_spy_compare_labels(u"Item", u"item"), 0);
    EXPECT_LT(_dui_spy_compare_labels(u"ab", u"abc"), 0);
}

TEST_F(SpyValues, ValueTextsByAttribute) {
    const DBHandle ok = C("ok");
    // Drop types are bits, so 5 is 4 + 1 and joins two names, while 16 matches no name and gives
    // an empty text. Background 200 has no colour name and falls back to its decimal number. The
    // flag texts are split into two literals because a hex escape takes in all hex digits that
    // follow: "\x011" would be one character.
    const struct {
        int attribute;
        intptr_t value;
        const char16_t* text;
    } cases[] = {
        {a::kValidDropTypes, 5, u"UI_DRAGDROP_TEXT | UI_DRAGDROP_FILES"},
        {a::kValidDropTypes, 0, u"UI_DRAGDROP_NOTHING"},
        {a::kValidDropTypes, 16, u""},
        {a::kForegroundColor, 23, u"UI_COLOR_GREY_TEXT"},
        {a::kBackgroundColor, 200, u"200"},
        {a::kAcceleratorCode, 0, u"None"},
        {a::kDialogStyle, 1, u"UI_MODELESS"},
        {a::kWidthGroup, -32768, u"UI_UNUSED"},
        // The null handle is the store's error handle.
        {a::k_Parent, intptr_t(int32_t(DB_NULL_HANDLE)), u"DB_HANDLE_ERROR"},
        {a::k_Parent, kNoKey, u"unknown"},
        {a::kFontStyle, 0x0C, u"Bold Italic"},
        {a::kSensitive, 1,
         u"\x01"
         u"1\x02"},
        {a::kSet, 2,
         u"\x01"
         u"2\x02"},
        {a::kSensitive, 3, u"3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_dui_spy_value_text(ok, c.attribute, Word(c.value), 1, dui_spy_list::attributes), c.text)
            << c.attribute << " " << c.value;
    }
    // A handle that is no key reads differently in the item list.
    EXPECT_EQ(_dui_spy_value_text(ok, a::k_Parent, Word(kNoKey), 1, dui_spy_list::items), u"<invalid>");
    // A valid handle: 8 hex digits and the key's name.
    const DBHandle dialog = C("values");
    char expected[64];
    std::snprintf(expected, sizeof expected, "%08x (values)", dialog);
    // The handle is written in lower case here. The texts compared are plain ASCII, so copying
    // them character by character into a narrow string loses nothing.
    const std::u16string parent =
        _dui_spy_value_text(ok, a::k_Parent, Word(intptr_t(dialog)), 1, dui_spy_list::attributes);
    EXPECT_EQ(std::string(parent.begin(), parent.end()), expected);
    const double number = 2.5;
    EXPECT_EQ(_dui_spy_value_text(ok, a::kDouble, &number, 1, dui_spy_list::attributes), u"2.5");
    // The count argument decides the text for an array: 3 gives "3 items", and 0 gives the empty
    // mark even though the pointer is valid.
    const int32_t elements[] = {1, 2, 3};
    EXPECT_EQ(_dui_spy_value_text(ok, a::k_RowForegroundColors, elements, 3, dui_spy_list::attributes),
              u"3 items");
    EXPECT_EQ(_dui_spy_value_text(ok, a::k_RowForegroundColors, elements, 0, dui_spy_list::attributes),
              u"- empty -");
    EXPECT_EQ(_dui_spy_value_text(ok, a::kLabel, u"say \"(hi)\"\t", 1, dui_spy_list::attributes),
              u"\"say \\\"(hi)\\\"\\t\"");
    EXPECT_EQ(_dui_spy_value_text(ok, a::kBitmap, nullptr, 1, dui_spy_list::attributes), u"\"\"");
    EXPECT_EQ(_dui_spy_value_text(ok, a::k_UserData, nullptr, 1, dui_spy_list::attributes), u"NULL");
    EXPECT_EQ(_dui_spy_value_text(ok, a::k_UserData, Word(0x1234), 1, dui_spy_list::attributes), u"0x00001234");
    EXPECT_EQ(_dui_spy_value_text(ok, a::k_ActivateCommandID, nullptr, 1, dui_spy_list::attributes),
              u"00000000 (<NULL CMD>)");
}

TEST_F(SpyValues, APasswordFieldsTextShowsAsAsterisks) {
    // The password has seven letters, hence seven asterisks in the line. The same text in a
    // button's label shows that the masking depends on the field and not on the text.
    ASSERT_EQ(ui_modify("values", "secret", a::kValue, u"hunter2", 0), 0);
    ASSERT_EQ(ui_modify("values", "ok", a::kLabel, u"hunter2", 0), 0);
    EXPECT_EQ(_dui_spy_attr_line(C("secret"), a::kValue, "Value"), u"Value\t\"*******\"");
    // Another field's text is shown as it is.
    EXPECT_EQ(_dui_spy_attr_line(C("ok"), a::kLabel, "Label"), u"Label\t\"hunter2\"");
    ASSERT_EQ(ui_modify("values", "secret", a::kPassword, 0, 0), 0);
    // The value is written again after the flag is cleared, so the next check does not depend on
    // what clearing the flag does to the text already held.
    ASSERT_EQ(ui_modify("values", "secret", a::kValue, u"hunter2", 0), 0);
    EXPECT_EQ(_dui_spy_attr_line(C("secret"), a::kValue, "Value"), u"Value\t\"hunter2\"");
    ASSERT_EQ(ui_modify("values", "secret", a::kPassword, 1, a::kValue, u"", 0), 0);
    ASSERT_EQ(ui_modify("values", "ok", a::kLabel, u"OK", 0), 0);
}

TEST_F(SpyValues, AttributeListMarksWhatDiffersFromTheClassDefault) {
    const DBHandle ok = C("ok");
    ASSERT_EQ(ui_modify("values", "ok", a::kLabel, u"Changed", 0), 0);
    const std::vector<dui_spy_attr_entry> list = List(ok);
    ASSERT_FALSE(list.empty());
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_LE(std::string(list[i - 1].name), std::string(list[i].name)) << "sorted by display name";
    }
    const dui_spy_attr_entry* label = Find(list, a::kLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->name, "Label");
    EXPECT_EQ(label->modified, 1);
    for (const auto& e : list) {
        EXPECT_NE(e.name[0], '_') << "display names lose their underscore: " << e.name;
    }
    // _Managed never shows as modified, whatever the class holds.
    if (const dui_spy_attr_entry* managed = Find(list, a::k_Managed)) {
        EXPECT_EQ(managed->modified, 0);
    }
    // Both possible values count as the default for this attribute, so the answer cannot come from
    // a comparison with one stored value.
    EXPECT_EQ(_dui_spy_attr_is_default(ok, a::k_Managed, Word(1), 1), 1);
    EXPECT_EQ(_dui_spy_attr_is_default(ok, a::k_Managed, Word(0), 1), 1);
    // WidthGroup's unused value counts as the default.
    EXPECT_EQ(_dui_spy_attr_is_default(ok, a::kWidthGroup, Word(-32768), 1), 1);
    EXPECT_EQ(_dui_spy_attr_is_default(ok, a::kWidthGroup, Word(3), 1), 0);
    // Texts compare as text, a null only with a null.
    EXPECT_EQ(_dui_spy_attr_is_default(ok, a::kLabel, u"Changed", 1), 0);
    ASSERT_EQ(ui_modify("values", "ok", a::kLabel, u"OK", 0), 0);
}

TEST_F(SpyValues, AModifiedSelectionIsLeftOutAndAnUnmodifiedOneListed) {
    const DBHandle names = C("names");
    const char* none[] = {nullptr};
    ASSERT_EQ(ui_modify("values", "names", a::k_SelectedNames, 0, none, 0), 0);
    // The list is a temporary that lives to the end of this statement, which is long enough for a
    // comparison with null. The entries read further down come from a named list instead.
    EXPECT_NE(Find(List(names), a::k_SelectedItems), nullptr) << "nothing selected: the class default";
    const char* first[] = {"a"};
    ASSERT_EQ(ui_modify("values", "names", a::k_SelectedNames, 1, first, 0), 0);
    EXPECT_EQ(Find(List(names), a::k_SelectedItems), nullptr) << "a selection is left out";
    // Other modified attributes stay listed: the names set in the resource.
    const std::vector<dui_spy_attr_entry> list = List(names);
    const dui_spy_attr_entry* items = Find(list, a::kNames);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->modified, 1);
    ASSERT_EQ(ui_modify("values", "names", a::k_SelectedNames, 0, none, 0), 0);
}

// Listing a component brings its command-driven state up to date first: a button whose command
// became unavailable shows as insensitive before any update pass has run.
TEST_F(SpyValues, AListedComponentsCommandsAreBroughtUpToDateFirst) {
    const DBHandle go = gated_button::make("spy_gate");
    ASSERT_NE(go, DB_NULL_HANDLE);
    // The button still reads as sensitive here, so the 0 read after listing shows that the listing
    // itself ran the update.
    ASSERT_EQ(_ui_attr_retrieve_int(go, a::kSensitive), 1);
    const uiCmdPaletteId before = _uicmd_get_update_palette();
    const std::vector<dui_spy_attr_entry> list = List(go);
    const dui_spy_attr_entry* sensitive = Find(list, a::kSensitive);
    ASSERT_NE(sensitive, nullptr);
    EXPECT_EQ(sensitive->modified, 1) << "insensitive differs from the class default";
    EXPECT_EQ(_ui_attr_retrieve_int(go, a::kSensitive), 0);
    EXPECT_EQ(_uicmd_get_update_palette(), before) << "the update palette is put back";
    ui_testing::destroy_device("gated");
}

TEST_F(SpyValues, AKeyWithoutValuesHasAnEmptyList) {
    const DBHandle bare = db_add_key("/", "spy_bare_key", DB_DIRECT_KEY);
    ASSERT_NE(bare, DB_NULL_HANDLE);
    EXPECT_TRUE(List(bare).empty());
    // The null handle is accepted and gives an empty list too, so a caller need not check it
    // first.
    EXPECT_TRUE(List(DB_NULL_HANDLE).empty());
    db_del_key(bare);
}

TEST_F(SpyValues, TheCacheCopiesTheComponentAndFindsItByName) {
    const DBHandle ok = C("ok");
    // Setting the cache copies the component to a key of its own. Lookup and resolve then give
    // that copy for the cached component; for another one lookup gives the null handle and resolve
    // gives the handle back unchanged.
    _dui_spy_cache_set(ok);
    const DBHandle copy = _dui_spy_cache_copy();
    ASSERT_NE(copy, DB_NULL_HANDLE);
    EXPECT_NE(copy, ok);
    EXPECT_EQ(_dui_spy_cache_lookup("values", "ok"), copy);
    EXPECT_EQ(_dui_spy_cache_lookup("values", "names"), DB_NULL_HANDLE);
    EXPECT_EQ(_dui_spy_resolve(ok), copy);
    EXPECT_EQ(_dui_spy_resolve(C("names")), C("names"));
    // The copy is a snapshot: a later change is not seen until the cache is set again.
    ASSERT_EQ(ui_modify("values", "ok", a::kLabel, u"Later", 0), 0);
    EXPECT_EQ(_dui_spy_attr_line(copy, a::kLabel, "Label"), u"Label\t\"OK\"");
    // Setting the null handle empties the cache and deletes the copy, so a copy's handle must not
    // be kept across a call that sets the cache.
    _dui_spy_cache_set(DB_NULL_HANDLE);
    EXPECT_FALSE(db_key_is_valid(copy));
    _dui_spy_cache_set(ok);
    EXPECT_EQ(_dui_spy_attr_line(_dui_spy_cache_copy(), a::kLabel, "Label"), u"Label\t\"Later\"");
    _dui_spy_cache_set(DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("values", "ok", a::kLabel, u"OK", 0), 0);
}

} // namespace
