// The font registry (families and font keys in their order, matching, the built-in choices) and the
// image registry.
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/name_hash.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

std::vector<std::string> Names(DBHandle key) {
    std::vector<std::string> names;
    for (DBHandle k = db_first_subkey(key); k != DB_NULL_HANDLE; k = db_next_subkey(key, k)) {
        names.push_back(db_key_name(k));
    }
    return names;
}

using FontsTest = KernelTest;

TEST_F(FontsTest, FontKeysStayInSizeAndStyleOrder) {
    const DBHandle family = _ui_krn_font_family_get("Face");
    _ui_krn_font_family_get_font(family, 5, 12, nullptr);
    _ui_krn_font_family_get_font(family, 0, 10, nullptr);
    const DBHandle twelve = _ui_krn_font_family_get_font(family, 3, 12, nullptr);
    EXPECT_EQ(Names(family), (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_EQ(_ui_krn_font_family_get_font(family, 3, 12, nullptr), twelve);
    EXPECT_EQ(db_num_subkeys(family), 3);
    // A style word with the top bit set sorts first at equal size.
    _ui_krn_font_family_get_font(family, int32_t(0x80000000u), 12, nullptr);
    EXPECT_EQ(Names(family), (std::vector<std::string>{"1", "3", "2", "0"}));
}

// Each font has its own extent record, made fresh (every width unmeasured) on first need. Asking
// again answers the record the font key holds now: after the value was replaced, and after the store
// was set up anew with the same handles.
TEST_F(FontsTest, AFontsExtentRecordIsTheOneItsKeyHoldsNow) {
    const auto make = [] {
        const DBHandle family = _ui_krn_font_family_get("Face");
        return std::pair{_ui_krn_font_family_get_font(family, 0, 10, nullptr),
                         _ui_krn_font_family_get_font(family, 0, 12, nullptr)};
    };
    const auto fresh = [](void* record) {
        return record != nullptr && static_cast<uint16_t*>(record)[0] == 0xFFFF &&
               static_cast<uint16_t*>(record)[3] == 0xFFFF;
    };
    const auto [ten, twelve] = make();
    void* record = _ui_krn_font_extent_cache(ten);
    ASSERT_TRUE(fresh(record));
    EXPECT_EQ(_ui_krn_font_extent_cache(ten), record);
    EXPECT_NE(_ui_krn_font_extent_cache(twelve), record);
    static_cast<uint16_t*>(record)[0] = 0x1234; // as if measured

    uint16_t replacement[3 + 2 * 256 + 32] = {};
    void* other = replacement;
    db_modify_value_by_name(ten, 4, &other, 0);
    EXPECT_EQ(_ui_krn_font_extent_cache(ten), other) << "replaced";

    db_modify_value_by_name(ten, 4, &record, 0);
    ASSERT_EQ(_ui_krn_font_extent_cache(ten), record);
    // Without the font layer's shut-down the records are the test's to free.
    _ui_krn_font_release_extent_cache(ten);
    _ui_krn_font_release_extent_cache(twelve);
    EXPECT_EQ(_ui_krn_font_extent_cache_made(ten), nullptr);
    TearDown();
    SetUp();
    const auto [again, unused] = make();
    ASSERT_EQ(again, ten) << "the new store hands out the same handles";
    EXPECT_TRUE(fresh(_ui_krn_font_extent_cache(again))) << "set up anew";
    _ui_krn_font_release_extent_cache(again);
}

TEST_F(FontsTest, MatchingPrefersTheCloserStyleThenMakesSizes) {
    const DBHandle family = _ui_krn_font_family_get("Helvetica");
    _ui_krn_font_family_get_font(family, 0, 10, nullptr);
    const DBHandle bold14 = _ui_krn_font_family_get_font(family, UI_FONT_STYLE_BOLD, 14, nullptr);
    EXPECT_EQ(_ui_krn_font_match("helvetica", UI_FONT_STYLE_BOLD, 11), bold14);

    void* layer_word = reinterpret_cast<void*>(intptr_t(2));
    const DBHandle scalable = _ui_krn_font_family_get(("Scalable"));
    _ui_krn_font_family_get_font(scalable, 0, 0, layer_word);
    const DBHandle made = _ui_krn_font_match("Scalable", 0, 11);
    ASSERT_NE(made, DB_NULL_HANDLE);
    double size = 0;
    void* word = nullptr;
    DBHandle made_family = DB_NULL_HANDLE;
    _ui_krn_font_get_info(made, &made_family, nullptr, &size, &word);
    EXPECT_EQ(made_family, scalable);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(word, layer_word);
    EXPECT_EQ(_ui_krn_font_match("Scalable", 0, 11), made);
}

TEST_F(FontsTest, FamilyMatchByCaseThenContainmentThenFallbacks) {
    // A face no family holds: the first of the fall-back faces that one holds, else the first family.
    const DBHandle zeta = _ui_krn_font_family_get("Zeta");
    EXPECT_EQ(_ui_krn_font_family_match("no such face"), zeta);
    const DBHandle courier = _ui_krn_font_family_get("Courier New");
    _ui_krn_font_family_get("Terminal");
    EXPECT_EQ(_ui_krn_font_family_match("no such face"), courier);

    _ui_krn_font_family_get("Arial Wide");
    const DBHandle arial = _ui_krn_font_family_get("ARIAL");
    EXPECT_EQ(_ui_krn_font_family_match("arial"), arial);
    const DBHandle narrow = _ui_krn_font_family_get("Arial Narrow");
    EXPECT_EQ(_ui_krn_font_family_match("rial "), narrow);
    EXPECT_EQ(_ui_krn_font_family_match("no such face"), arial);
    const DBHandle sans = _ui_krn_font_family_get("Sans Serif");
    EXPECT_EQ(_ui_krn_font_family_match("no such face"), sans);
    const DBHandle helvetica = _ui_krn_font_family_get("Helvetica");
    EXPECT_EQ(_ui_krn_font_family_match("no such face"), helvetica);
}

int Cyrillic(int) {
    return 0x0F;
}
int NoCharset(int) {
    return 0xFC;
}

// A request that names no character set takes the one of the toolkit's language: another face's
// keys of other sets are passed over, the named face's own keys are not.
TEST_F(FontsTest, ARequestWithoutACharacterSetTakesTheLanguagesOne) {
    const DBHandle family = _ui_krn_font_family_get("Helvetica");
    const DBHandle western = _ui_krn_font_family_get_font(family, 0x0B000000, 10, nullptr);
    const DBHandle cyrillic = _ui_krn_font_family_get_font(family, 0x0F000000, 14, nullptr);
    const struct {
        int (*map)(int);
        const char* face;
        DBHandle answer;
    } rows[] = {{nullptr, "helv", western},
                {Cyrillic, "helv", cyrillic},
                {NoCharset, "helv", western},
                {Cyrillic, "helvetica", western}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.face);
        _ui_krn_set_font_charset_map(row.map);
        EXPECT_EQ(_ui_krn_font_match(row.face, 0, 10), row.answer);
    }
    _ui_krn_set_font_charset_map(nullptr);
}

TEST_F(FontsTest, BuiltinChoicesAndTheApplicationList) {
    EXPECT_EQ(_ui_krn_font_by_index(1), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_font_by_index(7), DB_NULL_HANDLE);
    const DBHandle font =
        _ui_krn_font_get("helvetica", UI_FONT_STYLE_BOLD | UI_FONT_STYLE_ITALIC, 9.5, nullptr);
    const std::string report = Errors([&] { _ui_krn_font_set_index(1, font); });
    EXPECT_NE(report.find("Using \"helvetica\" bold italic 9.5 point as the menu font"), std::string::npos)
        << report;
    EXPECT_EQ(_ui_krn_font_by_index(1), font);
    EXPECT_EQ(_ui_krn_appl_font_add(font), 0);
    EXPECT_EQ(_ui_krn_appl_font_add(font), 0);
    const int32_t* keys = nullptr;
    ASSERT_EQ(_ui_krn_font_index_array(&keys), 1);
    EXPECT_EQ(DBHandle(keys[0]), font);
    EXPECT_EQ(_ui_krn_appl_font_remove(font), 0);
    EXPECT_EQ(_ui_krn_font_index_array(&keys), 0);
}

} // namespace

namespace {

using ImagesTest = kernel_test::KernelTest;

TEST_F(ImagesTest, NamesKeysAndValues) {
    const DBHandle image = _ui_krn_image_add("arrow", 1);
    ASSERT_NE(image, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_image_add("arrow", 0), image);
    EXPECT_EQ(_ui_krn_image_get_flag(image), 1);
    EXPECT_EQ(_ui_krn_image_handle("arrow"), image);
    EXPECT_STREQ(_ui_krn_image_name(image), "arrow");
    int pixels = 0;
    ASSERT_EQ(_ui_krn_image_set_info(image, 10, 10, 24, 0, &pixels), 0);
    ASSERT_EQ(_ui_krn_image_set_info(image, 10, 10, 24, 0, nullptr), 0);
    void* data = nullptr;
    int32_t width = 0;
    _ui_krn_image_get_info(image, &width, nullptr, nullptr, nullptr, &data);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(data, &pixels) << "a null data pointer with a real size keeps the pixels";
    const int32_t first[] = {1, 2, 3};
    ASSERT_EQ(_ui_krn_image_set_arrays(image, 3, first, nullptr), 0);
    const int32_t* a = nullptr;
    const int32_t* b = nullptr;
    EXPECT_EQ(_ui_krn_image_get_arrays(image, &a, &b), 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(b, nullptr);
    const std::string number = db_key_name(image);
    EXPECT_EQ(_ui_krn_image_remove(image), 0);
    EXPECT_EQ(_ui_krn_image_handle("arrow"), DB_NULL_HANDLE);
    const DBHandle again = _ui_krn_image_add("arrow", 0);
    EXPECT_NE(std::string(db_key_name(again)), number) << "numbers are never given twice";
    EXPECT_EQ(_ui_krn_image_get_all(nullptr), 1);
}

// The registry of a store that was released holds entries for keys that are gone. A start anew gives
// them back to the shared entry pool, so a second run of as many images takes no more entries.
TEST_F(ImagesTest, AStartAnewReusesTheNameEntriesOfTheLastStart) {
    // More names than the pool holds, so that the first run has used the pool up.
    const int count = _ui_name_hash_pool_size() + 1;
    const auto add_all = [count] {
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(_ui_krn_image_add(("image " + std::to_string(i)).c_str(), 0), DB_NULL_HANDLE);
        }
    };
    add_all();
    const int32_t made = _ui_name_hash_pool_size();
    TearDown();
    SetUp();
    add_all();
    EXPECT_EQ(_ui_name_hash_pool_size(), made);
    EXPECT_EQ(_ui_krn_image_get_all(nullptr), count);
    EXPECT_NE(_ui_krn_image_handle("image 0"), DB_NULL_HANDLE);
}

} // namespace
