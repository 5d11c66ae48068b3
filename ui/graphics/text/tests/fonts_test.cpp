// Fonts over the window system's font engine: the named fonts and their configuration (this program
// runs with UI_DEFAULT_FONT=+2 and the quality switch "F"), description strings, face lists and
// sizes, the driver's native fonts, the family name table and the global font operations.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/lang/lang.h"
#include "platform/win/gdi.h"
#include "platform/win/testing/fonts.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/text/font_cache.h"
#include "ui/graphics/text/font_driver.h"
#include "ui/graphics/text/font_internal.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/fonts.h"
#include "ui/resources/db/db.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Private fonts are registered before the toolkit opens; the open makes the font set, which loads them
// and reports each.
std::vector<uint8_t> private_image;
// Standard error of the toolkit's first start, kept because the messages about private fonts are
// printed during that start, before the test that checks them runs.
std::string startup_log;

// Google Test runs a global environment's SetUp ahead of the first fixture's, so the registrations
// below come before the first start() that this program makes.
class PrivateFontsFirst : public ::testing::Environment {
public:
    void SetUp() override {
        // The copy gets a family name the system does not have, so a later find of "privat sans"
        // can give that face only through this registration.
        private_image = plat::win::testing::renamed_font("DejaVuSans.ttf", "DejaVu Sans", "Privat Sans");
        _ui_font_add_private(u"privat", private_image.data(), private_image.size());
        // The same bytes again, this time without a name. The start-up log must then have a line
        // for "privat" and none for a nameless font.
        _ui_font_add_private(nullptr, private_image.data(), private_image.size());
        // With no data the first argument is taken as a file to load. The file does not exist, and
        // the toolkit must report that and still open.
        _ui_font_add_private(u"/no/such/font.ttf", nullptr, 0);
        ::testing::internal::CaptureStderr();
        // The capture has to begin before this call, since the loading messages come out while the
        // toolkit opens.
        ui_testing::start();
        startup_log = ::testing::internal::GetCapturedStderr();
    }
};
// Google Test owns the environment and deletes it. The constant exists to make the registration
// run during static initialization, before the tests are started.
const auto* const kPrivateFontsFirst = ::testing::AddGlobalTestEnvironment(new PrivateFontsFirst);

class Fonts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ui_testing::start()); }
    // Puts the language back after each test, so that a test which switches it and stops at a
    // failed assertion cannot change how later tests parse sizes.
    void TearDown() override { lang_set_language(0); }

    // Copies the face name into a string; a font whose information cannot be had gives "", which
    // then fails the comparison with a real name.
    static std::string Face(DBHandle font) {
        const char* face = nullptr;
        return _ui_font_get_info(int32_t(font), &face, nullptr, nullptr) == 0 ? face : "";
    }
    // The size stays 0 when the call fails, so a bad handle shows up as a wrong size rather than
    // as an uninitialized number.
    static double Size(DBHandle font) {
        double size = 0;
        _ui_font_get_info(int32_t(font), nullptr, nullptr, &size);
        return size;
    }
    // The mask drops the rest of the style word, such as the character set in its top byte, which
    // would otherwise upset comparisons with the UI_FONT_ constants.
    static int32_t Style(DBHandle font) { return _ui_font_style_word(font) & UI_FONT_ANY; }
    static DBHandle Named(int kind) { return _ui_krn_font_by_index(kind); }
    static DBHandle Base(double size, int32_t style = UI_FONT_STYLED) {
        return _ui_font_find("dejavu sans", style, size);
    }
};

TEST_F(Fonts, NamedFontsComeFromTheSystemAndTheConfiguration) {
    // The system's fonts are DejaVu Sans at 9 points (lfHeight -12 at 96 dpi), the fixed one Mono.
    // UI_DEFAULT_FONT=+2 applies to each kind that falls back to default, on that kind's own font.
    EXPECT_EQ(Face(Named(UI_FONT_DEFAULT)), "DejaVu Sans");
    // 9 points from the system and +2 from UI_DEFAULT_FONT make 11.
    EXPECT_EQ(Size(Named(UI_FONT_DEFAULT)), 11);
    EXPECT_EQ(Size(Named(UI_FONT_MENU)), 11) << "two points above the system's menu font";
    EXPECT_NE(Style(Named(UI_FONT_TITLEBAR)) & UI_FONT_BOLD, 0) << "the caption font is bold";
    EXPECT_EQ(Face(Named(UI_FONT_FIXED)), "DejaVu Sans Mono");
    EXPECT_EQ(Size(Named(UI_FONT_FIXED)), 9) << "the fixed kind has no fallback";
    // The kinds run from 0 to 6; the component operation further down refuses 7.
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_NE(_ui_font_native_handle(Named(kind)), nullptr) << kind;
    }
}

TEST_F(Fonts, ANewLookSetsTheNamedFontsAgain) {
    // Remembers the handle itself, not just face and size: the reset has to lead back to the very
    // same font.
    const DBHandle menu = Named(UI_FONT_MENU);
    ASSERT_EQ(_ui_krn_font_set_index(UI_FONT_MENU, Base(20)), 0);
    // Without this check the test would also pass if the replacement by the 20-point font had done
    // nothing.
    ASSERT_NE(Named(UI_FONT_MENU), menu);
    // Marking the colours as changed and applying the change is what resets the named fonts. It
    // also leaves the menu font at 11 points for the later tests that count on it, such as the
    // "menufont" description.
    _ui_color_mark_changed();
    EXPECT_EQ(_ui_color_apply_changes(), 0);
    EXPECT_EQ(Named(UI_FONT_MENU), menu) << "the configured menu font again";
    EXPECT_EQ(Size(Named(UI_FONT_MENU)), 11);
}

TEST_F(Fonts, PrivateFontsLoadAtStartUpOncePerImage) {
    // The name stands in quotes between "font" and "from" when there is one; the next check looks
    // for the form without a name, which the duplicate would have printed.
    EXPECT_NE(startup_log.find("Loaded private font \"privat\" from"), std::string::npos) << startup_log;
    EXPECT_EQ(startup_log.find("Loaded private font from"), std::string::npos)
        << "the same image twice is one entry";
    EXPECT_NE(startup_log.find("Failed to load private font \"/no/such/font.ttf\""), std::string::npos);
    EXPECT_EQ(Face(_ui_font_find("privat sans", UI_FONT_STYLED, 10)), "Privat Sans");
}

TEST_F(Fonts, NativeFontsOfTheComponentOperationAndBack) {
    ASSERT_EQ(ui_testing::create_device(
                  "native", "(Dialog native (Components (PushButton go)) (Resources (go.Label \"Go\")))"),
              0);
    // Operation 2083 takes a font kind and hands back the native font through the pointer; it must
    // be the same handle the font layer gives for that kind.
    void* native = nullptr;
    ASSERT_EQ(ui_do_operation("native", "go", 2083, UI_FONT_MENU, &native), 0);
    EXPECT_EQ(native, _ui_font_native_handle(Named(UI_FONT_MENU)));
    // 7 is one past the last kind, so the operation fails with -1.
    EXPECT_EQ(ui_do_operation("native", "go", 2083, 7, &native), -1);
    // The way out and the way back: exporting gives the same native handle, and looking that
    // handle up finds the font it was made from.
    EXPECT_EQ(_ui_font_export_native(Named(UI_FONT_MENU)), native);
    EXPECT_EQ(_ui_font_from_native(native), Named(UI_FONT_MENU)) << "the variant the native font describes";
    ui_testing::destroy_device("native");
}

// Each description is applied to a base font, and whatever it does not mention comes from the
// base: "bold italic" on 9 points stays DejaVu Sans at 9.
TEST_F(Fonts, DescriptionsOnABase) {
    const DBHandle base = Base(9);
    const DBHandle bold_base = Base(9, UI_FONT_STYLED | UI_FONT_BOLD);
    struct Case {
        DBHandle base;
        const char* spec;
        const char* face;
        int32_t style;
        double size;
    };
    // The comma matters: "bold, italic" ends up italic alone, while "bold italic" in one part
    // gives both. Sizes are bounded too: ">8<14" takes 20 down to 14 and 6 up to 8, and "-10" on 9
    // gives 4 instead of -1.
    const Case cases[] = {
        {base, "dejavu sans, bold, 12", "DejaVu Sans", UI_FONT_STYLED | UI_FONT_BOLD, 12},
        {base, "bold, italic", "DejaVu Sans", UI_FONT_STYLED | UI_FONT_ITALIC, 9},
        {base, "bold italic", "DejaVu Sans", UI_FONT_STYLED | UI_FONT_BOLD | UI_FONT_ITALIC, 9},
        {bold_base, "-bold", "DejaVu Sans", UI_FONT_STYLED, 9},
        {base, "-10", "DejaVu Sans", UI_FONT_STYLED, 4},
        {Base(20), ">8<14", "DejaVu Sans", UI_FONT_STYLED, 14},
        {Base(6), ">8<14", "DejaVu Sans", UI_FONT_STYLED, 8},
        {base, "dejavu serif, 10", "DejaVu Serif", UI_FONT_STYLED, 10},
        // A rejected second face makes the size after it be ignored.
        {base, "dejavu serif, dejavu sans mono, 14", "DejaVu Serif", UI_FONT_STYLED, 9},
        {base, "menufont", "DejaVu Sans", UI_FONT_STYLED, 11},
        {base, "no such face, 12", "DejaVu Sans", UI_FONT_STYLED, 12},
    };
    for (const Case& c : cases) {
        const DBHandle font = _ui_font_parse_spec(c.base, c.spec, nullptr);
        EXPECT_EQ(Face(font), c.face) << c.spec;
        EXPECT_EQ(Style(font), c.style) << c.spec;
        EXPECT_EQ(Size(font), c.size) << c.spec;
    }
    // Underline and strikeout are not part of the font found; they come back through the third
    // argument, which may be null, as in the loop above, when the caller does not want them.
    int32_t decoration = 0;
    _ui_font_parse_spec(base, "underlined strikeout", &decoration);
    EXPECT_EQ(decoration, UI_FONT_UNDERLINED | UI_FONT_STRIKEOUT);
}

TEST_F(Fonts, SubtractionIsSkippedInAJapaneseSession) {
    // With language 1 a leading minus leaves the size alone, so "-10" on 9 stays 9; with language
    // 0 the same text gives 4.
    lang_set_language(1);
    EXPECT_EQ(_ui_font_parse_size(9, "-10"), 9);
    lang_set_language(0);
    EXPECT_EQ(_ui_font_parse_size(9, "-10"), 4);
    EXPECT_EQ(_ui_font_parse_size(9, "+2"), 11);
    EXPECT_EQ(_ui_font_parse_size(9, "=12"), 12);
    // 0 tells the caller that the text is no size at all, so it can be tried as something else;
    // trailing letters are enough for that.
    EXPECT_EQ(_ui_font_parse_size(9, "12pt"), 0) << "not a size";
}

TEST_F(Fonts, StyleWordsSetAndClear) {
    struct Case {
        int32_t base;
        const char* token;
        int32_t style;
    };
    // A weight word replaces the weight and leaves the slant, and "roman" clears the slant. Words
    // in one token work together: "-condensed light" removes one bit and adds another. An unknown
    // word gives 0, which cannot be confused with a plain style because the recognized ones carry
    // UI_FONT_STYLED.
    const Case cases[] = {
        {0, "bold", UI_FONT_STYLED | UI_FONT_BOLD},
        {UI_FONT_BOLD, "semibold", UI_FONT_STYLED | UI_FONT_SEMIBOLD},
        {UI_FONT_BOLD | UI_FONT_ITALIC, "regular", UI_FONT_STYLED | UI_FONT_ITALIC},
        {UI_FONT_ITALIC, "roman", UI_FONT_STYLED},
        {UI_FONT_CONDENSED, "-condensed light", UI_FONT_STYLED | UI_FONT_LIGHT},
        {UI_FONT_BOLD, "dejavu", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_font_parse_style(c.base, c.token), c.style) << c.token;
    }
}

TEST_F(Fonts, FaceListsAndRoundedSizes) {
    // The list is tried from left to right: a missing face is passed over, and when both exist, as
    // in the next line, the first wins.
    EXPECT_EQ(Face(_ui_font_find("no such face, dejavu serif", UI_FONT_STYLED, 10)), "DejaVu Serif");
    EXPECT_EQ(Face(_ui_font_find("dejavu sans mono, dejavu serif", UI_FONT_STYLED, 10)), "DejaVu Sans Mono");
    // Sizes are brought to a coarser step: 8.54 becomes 8.5, but 12.7 goes down to 12 and neither
    // to 12.5 nor up to 13.
    EXPECT_EQ(Size(_ui_font_find("dejavu sans", UI_FONT_STYLED, 8.54)), 8.5);
    EXPECT_EQ(Size(_ui_font_find("dejavu sans", UI_FONT_STYLED, 12.7)), 12);
}

TEST_F(Fonts, HalfPointSizesMakeTheTruncatedNativeSize) {
    // 9.5 is kept as the font's size but cut to 9 for the native font: 9 × 96 / 72 = 12 pixels.
    // Uncut it would be 12.67, which rounds to 13.
    const DBHandle font = _ui_font_find("dejavu sans", UI_FONT_STYLED, 9.5);
    plat::win::LogFontW log;
    ASSERT_NE(_ui_font_native_handle(font), nullptr);
    // GetObjectW returns the number of bytes it stored and 0 on failure, so the fields of log are
    // read only after this has passed.
    ASSERT_GT(plat::win::GetObjectW(static_cast<plat::win::Hgdiobj>(_ui_font_native_handle(font)), sizeof log,
                                    &log),
              0);
    // A negative lfHeight asks for the height of the characters without the internal leading,
    // hence -12 and not 12.
    EXPECT_EQ(log.lfHeight, -12) << "9 points at 96 dpi";
    EXPECT_EQ(log.lfQuality, plat::win::NONANTIALIASED_QUALITY) << "the quality switch is F";
}

TEST_F(Fonts, DriverInitLogsTheSmoothingOfTheSwitch) {
    ::testing::internal::CaptureStderr();
    // Runs the driver's init once more by hand, because what it printed when the toolkit opened
    // went into the capture made there.
    _ui_font_driver().init();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Not using font smoothing"), std::string::npos) << log;
}

TEST_F(Fonts, DerivingAndMerging) {
    const DBHandle base = Base(10);
    // Face names compare without regard to case, and a request that changes nothing returns the
    // base's own handle instead of a second font.
    EXPECT_EQ(_ui_font_derive(base, "DEJAVU SANS", 0, 10), base) << "nothing changed";
    // A null face and a size of 0 mean "as in the base", so this changes the style alone.
    const DBHandle bold = _ui_font_derive(base, nullptr, UI_FONT_STYLED | UI_FONT_BOLD, 0);
    EXPECT_EQ(Style(bold), UI_FONT_STYLED | UI_FONT_BOLD);
    EXPECT_EQ(_ui_font_style_word(bold) >> 24, _ui_font_style_word(base) >> 24) << "the character set stays";
    const DBHandle serif12 = _ui_font_find("dejavu serif", UI_FONT_STYLED, 12);
    // Merging takes the face from the second font and the style and size from the first: bold
    // DejaVu Sans 10 with DejaVu Serif 12 gives bold DejaVu Serif 10.
    const DBHandle merged = _ui_font_merge(bold, serif12);
    EXPECT_EQ(Face(merged), "DejaVu Serif");
    EXPECT_EQ(Style(merged), UI_FONT_STYLED | UI_FONT_BOLD);
    EXPECT_EQ(Size(merged), 10);
    // Merging the same pair again finds the font made before, so repeated merges do not pile up
    // fonts.
    EXPECT_EQ(_ui_font_merge(bold, serif12), merged);
    EXPECT_EQ(_ui_font_merge(DB_NULL_HANDLE, serif12), DB_NULL_HANDLE);
}

TEST_F(Fonts, MetricsAreCachedAndNullFontsFail) {
    const DBHandle font = Base(9);
    ui_font_metrics m{};
    ASSERT_EQ(_ui_font_get_metrics(font, &m), 0);
    // The line height is the sum of the two values checked next, 12 + 3.
    EXPECT_EQ(m.line_height, 15) << "12 px DejaVu Sans: ascent 12, descent 3";
    EXPECT_EQ(_ui_font_ascent(font), 12);
    EXPECT_EQ(_ui_font_descent(font), 3);
    // -1 marks a failure here, which callers have to test for before adding a measurement to a
    // sum.
    EXPECT_EQ(_ui_font_char_width(DB_NULL_HANDLE), -1);
    EXPECT_EQ(_ui_font_ascent(DB_NULL_HANDLE), -1);
    const ui_unicode_range* ranges = nullptr;
    EXPECT_GT(_ui_font_unicode_ranges(font, &ranges), 0);
    ui_kerning_pair* pairs = nullptr;
    // 0 is a count and not a failure: there are simply no pairs for this font.
    EXPECT_EQ(_ui_font_kerning_pairs(font, &pairs), 0) << "the window system has no kerning pairs";
}

TEST_F(Fonts, NameTableGivesOtherFamilyNamesOnce) {
    // Records: {platform, encoding, language, name id, length, offset}; strings UTF-16BE.
    auto be16 = [](std::vector<uint8_t>& out, int v) {
        // Name tables are big-endian, so the high byte goes first whatever the machine's own order
        // is.
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    // The third name repeats the second on purpose, to show that a family found in two records is
    // listed once.
    const std::u16string names[] = {u"Sans", u"Sanses", u"Sanses", u"Ignored"};
    std::vector<uint8_t> strings;
    std::vector<int> offsets;
    for (const std::u16string& n : names) {
        // Offsets count bytes from the start of the string area: 0 for "Sans" (8 bytes), then 8,
        // 20 and 32.
        offsets.push_back(int(strings.size()));
        for (char16_t c : n)
            be16(strings, c);
    }
    // Each row holds platform, language, name id and an index into names; the encoding is added in
    // the loop as 1. "Sans" is the font's own name in another case and drops out, the two "Sanses"
    // become one, and the platform 1 record is passed over.
    const int records[][4] = {{3, 0x409, 1, 0}, {3, 0x407, 1, 1}, {0, 0x40C, 1, 2}, {1, 0x409, 1, 3}};
    std::vector<uint8_t> table;
    // The header is format 0, five records and the start of the string area: 6 bytes of header and
    // 5 × 12 of records give 66. The count includes the bad record added after the loop.
    be16(table, 0);
    be16(table, 5);
    be16(table, 6 + 5 * 12);
    for (int i = 0; i < 4; ++i) {
        const int* r = records[i];
        // Six 16-bit values make one 12-byte record; the length is in bytes, so it is twice the
        // number of UTF-16 units.
        for (int v : {r[0], 1, r[1], r[2], int(names[r[3]].size() * 2), offsets[size_t(r[3])]})
            be16(table, v);
    }
    // A record whose string lies past the table's end.
    for (int v : {3, 1, 0x409, 1, 40, 60000})
        be16(table, v);
    // The strings have to follow the fifth record directly, since the header promised them at byte
    // 66.
    table.insert(table.end(), strings.begin(), strings.end());
    EXPECT_EQ(_ui_font_name_table_families(table.data(), table.size(), "sans"),
              std::vector<std::string>{"Sanses"});
    // 20 bytes hold the header and one whole record (6 + 12 = 18) but not the second, though the
    // count still says five. The reader must go by the size it is given, not by the count.
    EXPECT_TRUE(_ui_font_name_table_families(table.data(), 20, "sans").empty()) << "records cut off";
}

TEST_F(Fonts, GlobalOperationsListFamiliesStylesAndSizes) {
    int count = 0;
    char** names = nullptr;
    // Operation 6027 allocates the array and each name in it; the caller frees the names first and
    // then the array.
    ASSERT_EQ(ui_global_do_operation(6027, 0, 0.0, &count, &names), 0);
    ASSERT_EQ(count, 4) << "the three DejaVu families and the private one";
    EXPECT_STREQ(names[0], "DejaVu Sans");
    EXPECT_STREQ(names[2], "DejaVu Serif");
    EXPECT_STREQ(names[3], "Privat Sans");
    for (int i = 0; i < count; ++i)
        freemem(names[i]);
    freemem(names);
    int32_t* styles = nullptr;
    // Here the result is one block of integers, so a single freemem is enough.
    ASSERT_EQ(ui_global_do_operation(6028, "dejavu sans", 0.0, &count, &styles), 0);
    EXPECT_GE(count, 2);
    EXPECT_TRUE(std::is_sorted(styles, styles + count));
    freemem(styles);
    EXPECT_EQ(ui_global_do_operation(6091, "no such family"), -1);
    EXPECT_EQ(ui_global_do_operation(6091, "DejaVu Serif"), 0);
    int listed = 0;
    _ui_font_list_get(&listed);
    EXPECT_EQ(listed, 1);
    // The second addition, differing in case alone, still reports success but leaves the list as
    // it was.
    EXPECT_EQ(ui_global_do_operation(6091, "dejavu serif"), 0);
    _ui_font_list_get(&listed);
    EXPECT_EQ(listed, 1) << "no duplicates";
    // Removing the family brings the list back to empty, so the test leaves no entry behind for
    // later ones.
    EXPECT_EQ(ui_global_do_operation(6092, "DejaVu Serif"), 0);
    _ui_font_list_get(&listed);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(ui_global_do_operation(6091, ""), -1);
}

TEST_F(Fonts, ComponentsTakeTheirFontFromTheirAttributes) {
    ASSERT_EQ(ui_testing::create_device("fonts",
                                        "(Dialog fonts (Components (PushButton go))"
                                        " (Resources (go.Label \"Go\") (go.FontName \"DejaVu Serif\")"
                                        " (go.FontSize 14)))"),
              0);
    const DBHandle go = ui_testing::component("fonts", "go");
    // Returns 1 when the component's font changes and 0 when it stays, as the second call below
    // shows.
    EXPECT_EQ(_ui_comp_reset_font(go), 1) << "the first resolution sets _Font";
    const char* face = nullptr;
    double size = 0;
    ASSERT_EQ(_ui_comp_font_info(go, &face, nullptr, &size), 0);
    EXPECT_STREQ(face, "DejaVu Serif");
    EXPECT_EQ(size, 14);
    EXPECT_EQ(_ui_comp_reset_font(go), 0) << "unchanged";
    // A null face and a style of 0 ask for no change there; the new size 16 in place of 14 is
    // enough to report one.
    EXPECT_EQ(_ui_comp_update_font(go, nullptr, 0, 16), 1);
    ui_testing::destroy_device("fonts");
}

// The end of the font set frees the cache records of the fonts that were measured and makes none for
// those never measured; a font measured after the set is made again starts with a fresh record.
TEST_F(Fonts, TheEndOfTheFontSetFreesTheCacheRecordsOfMeasuredFontsOnly) {
    const DBHandle measured = Named(UI_FONT_DEFAULT);
    ui_font_metrics metrics{};
    ASSERT_EQ(_ui_font_get_metrics(measured, &metrics), 0);
    // The "made" query looks for a record without creating one. _ui_krn_font_extent_cache, used at
    // the end of this test, could not tell the two cases apart.
    ASSERT_NE(_ui_krn_font_extent_cache_made(measured), nullptr);
    DBHandle unmeasured = DB_NULL_HANDLE;
    int count = 0;
    DBHandle* families = nullptr;
    _ui_krn_font_list(&count, &families);
    for (int i = 0; i < count && unmeasured == DB_NULL_HANDLE; ++i) {
        // Fonts are the subkeys of their family, so the search goes through each family's fonts
        // and both loops stop at the first one without a record.
        for (DBHandle f = db_first_subkey(families[i]); f != DB_NULL_HANDLE && unmeasured == DB_NULL_HANDLE;
             f = db_next_subkey(families[i], f)) {
            if (_ui_krn_font_extent_cache_made(f) == nullptr) {
                unmeasured = f;
            }
        }
    }
    freemem(families);
    // If every font had been measured already, the check after the end would prove nothing about
    // unmeasured ones.
    ASSERT_NE(unmeasured, DB_NULL_HANDLE);
    _ui_fonts_destroy();
    // The handles can still be asked about after the end: the font set lets go of the cache
    // records while the kernel's font objects stay.
    EXPECT_EQ(_ui_krn_font_extent_cache_made(measured), nullptr);
    EXPECT_EQ(_ui_krn_font_extent_cache_made(unmeasured), nullptr) << "made only to be let go";
    // The font set has to be started again here, as the tests that follow need fonts.
    ASSERT_EQ(_ui_fonts_start(), 0);
    const DBHandle again = Named(UI_FONT_DEFAULT);
    const auto* record = static_cast<const ui_font_cache*>(_ui_krn_font_extent_cache(again));
    ASSERT_NE(record, nullptr);
    // 0xFFFF stands for a width not yet measured; any other value would mean that the new record
    // had inherited old measurements.
    EXPECT_EQ(record->average_width, 0xFFFF) << "not measured yet";
}

// The end of the font set frees the templates its enumeration made; a set made again afterwards must
// give its fonts templates of its own, not leave them pointing at the freed ones. Kept last: the font
// set is made anew.
TEST_F(Fonts, AFontSetMadeAgainAfterItsEndGivesItsFontsTemplatesOfTheirOwn) {
    // Collects the fonts whose layer word is set, the word that points to the template; it is
    // called before the end, after it and after the new start.
    const auto with_templates = [] {
        std::vector<DBHandle> fonts;
        int count = 0;
        DBHandle* families = nullptr;
        _ui_krn_font_list(&count, &families);
        for (int i = 0; i < count; ++i) {
            for (DBHandle f = db_first_subkey(families[i]); f != DB_NULL_HANDLE;
                 f = db_next_subkey(families[i], f)) {
                void* layer_word = nullptr;
                _ui_krn_font_get_info(f, nullptr, nullptr, nullptr, &layer_word);
                if (layer_word != nullptr) {
                    fonts.push_back(f);
                }
            }
        }
        freemem(families);
        return fonts;
    };
    const std::vector<DBHandle> before = with_templates();
    // Makes sure there was something to clear; otherwise the empty list after the end would mean
    // nothing.
    ASSERT_FALSE(before.empty());
    _ui_fonts_destroy();
    EXPECT_TRUE(with_templates().empty()) << "a font still points at a freed template";
    ASSERT_EQ(_ui_fonts_start(), 0);
    const DBHandle font = Named(UI_FONT_DEFAULT); // makes the set again
    // The enumerated faces have theirs again; a derived font takes one when it is next asked for.
    EXPECT_FALSE(with_templates().empty());
    // Asking for the word is what gives a derived font its template, so it is asked for on this
    // font directly and not looked up in the list.
    void* layer_word = nullptr;
    _ui_krn_font_get_info(font, nullptr, nullptr, nullptr, &layer_word);
    EXPECT_NE(layer_word, nullptr);
    EXPECT_NE(_ui_krn_font_get_sysdep_handle(font), nullptr);
}

} // namespace
