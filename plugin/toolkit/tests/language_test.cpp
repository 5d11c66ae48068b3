/*
 * Picks the text language from environment variables and loads message catalogues for it from an
 * installation directory built afresh per test. Init finds the file for a language, reads its
 * records and keeps the texts by key without the common prefix; GetText then looks them up. A key
 * without a text is handed back as the text, so a dialog still has something to show.
 */
#include "plugin/base/tests/fake_host.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A missing value removes the variable, which is not the same as setting it to an empty text.
void set_env(const char* name, std::optional<const char*> value) {
    if (value) {
        setenv(name, *value, 1);
    } else {
        unsetenv(name);
    }
}

// OZM_LANG goes before LANG, case does not matter, and whatever follows a dot or @ is dropped. An
// unknown OZM_LANG gives usascii and does not fall through to LANG, as Klingon with de_DE shows.
// DEBUGMODE is passed on as it stands.
TEST(Language, EnvironmentValuesNormalise) {
    struct Case {
        std::optional<const char*> ozm_lang, lang;
        std::u16string expected;
    } cases[] = {
        {"de_DE", std::nullopt, u"german"},           {"de_DE.UTF-8", "ja_JP", u"german"},
        {std::nullopt, "de_DE.UTF-8", u"german"},     {std::nullopt, "fr_FR@euro", u"french"},
        {"DE_DE.ISO8859-1", std::nullopt, u"german"}, {"Klingon", "de_DE", u"usascii"},
        {"DEBUGMODE", std::nullopt, u"DEBUGMODE"},    {std::nullopt, "C.UTF-8", u"usascii"},
    };
    // Cleared first, so that values from the machine running the test cannot decide the outcome.
    set_env("LC_ALL", std::nullopt);
    set_env("LC_MESSAGES", std::nullopt);
    for (const Case& c : cases) {
        set_env("OZM_LANG", c.ozm_lang);
        set_env("LANG", c.lang);
        EXPECT_EQ(CKRZ_Language::DetermineLanguage(), c.expected) << (c.ozm_lang ? *c.ozm_lang : "-");
    }
    set_env("OZM_LANG", std::nullopt);
    set_env("LANG", std::nullopt);
    // LC_ALL is used when OZM_LANG and LANG are both unset, and pt_PT leads to the same language
    // directory as Brazilian Portuguese.
    set_env("LC_ALL", "pt_PT.UTF-8");
    EXPECT_EQ(CKRZ_Language::DetermineLanguage(), u"portuguese_br");
    set_env("LC_ALL", std::nullopt);
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        setenv("OZM_LANG", "de_DE.UTF-8", 1);
        fake_host::reset();
        // The tree lies below the working directory and is removed first, so no catalogue of an
        // earlier test can be found. The host is attached with this root afterwards.
        root = fs::current_path() / "install";
        fs::remove_all(root);
        fs::create_directories(root / "text" / "german");
        fs::create_directories(root / "text" / "usascii");
        ASSERT_EQ(fake_host::attach("31", "2012130", root.c_str(), 3), 0);
    }
    void write(const fs::path& file, const std::string& text) {
        // Binary mode keeps the line ends and UTF-8 bytes exactly as the test spells them.
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path root;
};

TEST_F(Catalogue, ReadsUtf8RecordsSkipsCommentsAndTakesAShortLastRecord) {
    // A record is a key, an English line, the translation and a closing line. The translation
    // starting with ! is left out, so 2 of 3 records count, and the last one is accepted without
    // its closing line. The final literal is split because the e would otherwise be read as a
    // further hex digit of \x9F.
    write(root / "text" / "german" / "tvq100_gui.txt",
          "tvq100_GUI_title\r\nTitle\r\nBohrungstabelle \xC3\xBC\xC3\x9F\r\n#\r\n"
          "tvq100_GUI_hidden\nHidden\n!Versteckt\n#\n"
          "tvq100_GUI_size\nSize\nGr\xC3\xB6\xC3\x9F"
          "e\n");
    CKRZ_Language catalogue;
    ASSERT_EQ(catalogue.Init(u"tvq100_gui.txt", u"tvq100_GUI_"), 0);
    EXPECT_EQ(catalogue.mSize, 2);
    char16_t text[256];
    // The key is given without the prefix passed to Init, and its case does not matter.
    EXPECT_EQ(catalogue.GetText(u"TITLE", text), 0);
    EXPECT_EQ(std::u16string(text), u"Bohrungstabelle \u00FC\u00DF");
    EXPECT_EQ(catalogue.GetText(u"size", text), 0);
    EXPECT_EQ(std::u16string(text), u"Gr\u00F6\u00DFe");
    EXPECT_EQ(catalogue.GetText(u"hidden", text), -28);
    EXPECT_EQ(std::u16string(text), u"hidden");
}

// A catalogue saved with a byte-order mark finds its first text; a mark cut short stays text.
TEST_F(Catalogue, AByteOrderMarkIsNoPartOfTheFirstKey) {
    struct Case {
        std::string start;
        int status;
    } cases[] = {{"\xEF\xBB\xBF", 0}, {"", 0}, {"\xEF\xBB", -28}};
    // The two-byte start becomes part of the first key, which is then not found (-28), while the
    // second record is read as usual in all three cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.size());
        write(root / "text" / "german" / "tvq100_gui.txt",
              c.start + "tvq100_GUI_first\nFirst\nErste\n#\ntvq100_GUI_second\nSecond\nZweite\n#\n");
        CKRZ_Language catalogue;
        ASSERT_EQ(catalogue.Init(u"tvq100_gui.txt", u"tvq100_GUI_"), 0);
        char16_t text[256];
        EXPECT_EQ(catalogue.GetText(u"first", text), c.status) << c.start.size();
        EXPECT_EQ(catalogue.GetText(u"second", text), 0);
        EXPECT_EQ(std::u16string(text), u"Zweite");
    }
}

int refused_alloc(int, int, int, int, OzmArray*) {
    return OZM_TK_OUT_OF_MEMORY;
}

// A host array that cannot be made ends the load with its status and a trail line.
TEST_F(Catalogue, AFailedArrayIsTrailed) {
    // Attaches again, since SetUp has already attached with a working array call.
    fake_host::reset();
    fake_host::offered()["OzmArrayAlloc_v"] = reinterpret_cast<void*>(&refused_alloc);
    ASSERT_EQ(fake_host::attach("31", "2012130", root.c_str(), 3), 0);
    // The level is global, so it is set back to 0 right after the load to keep later tests without
    // trail output.
    g_iTrailLevel = 1;
    CKRZ_Language catalogue;
    EXPECT_EQ(catalogue.Init(u"tvq100_gui.txt", u"tvq100_GUI_"), OZM_TK_OUT_OF_MEMORY);
    g_iTrailLevel = 0;
    const std::vector<std::u16string>& trail = fake_host::record().trail;
    EXPECT_NE(std::find(trail.begin(), trail.end(),
                        u"OzmArrayAlloc() in CKRZ_Language::Init(tvq100_gui.txt|tvq100_GUI_) returned "
                        u"OZM_TK_OUT_OF_MEMORY"),
              trail.end());
    char16_t text[256];
    EXPECT_EQ(catalogue.GetText(u"first", text), -1) << "nothing is loaded";
}

// No German file exists, so usascii answers first; once a file lies directly in the text
// directory, it wins over usascii. The second Init on the same object also shows that a new load
// replaces the old texts.
TEST_F(Catalogue, FallsBackToTheTextDirectoryThenUsascii) {
    write(root / "text" / "usascii" / "tvq100_opt.txt", "tvq100_OPT_a\nA\nfrom usascii\n\n");
    CKRZ_Language catalogue;
    ASSERT_EQ(catalogue.Init(u"tvq100_opt.txt", u"tvq100_OPT_"), 0);
    char16_t text[256];
    EXPECT_EQ(catalogue.GetText(u"a", text), 0);
    EXPECT_EQ(std::u16string(text), u"from usascii");
    write(root / "text" / "tvq100_opt.txt", "tvq100_OPT_a\nA\nfrom text\n\n");
    ASSERT_EQ(catalogue.Init(u"tvq100_opt.txt", u"tvq100_OPT_"), 0);
    EXPECT_EQ(catalogue.GetText(u"a", text), 0);
    EXPECT_EQ(std::u16string(text), u"from text");
}

// Both files exist and the environment still says German, so the English text can only come from
// the host's dialog_translation option being no.
TEST_F(Catalogue, DialogTranslationOffLoadsUsascii) {
    write(root / "text" / "german" / "tvq100_gui.txt", "tvq100_GUI_a\nA\ndeutsch\n\n");
    write(root / "text" / "usascii" / "tvq100_gui.txt", "tvq100_GUI_a\nA\nenglish\n\n");
    fake_host::record().config_options["dialog_translation"] = u"no";
    CKRZ_Language catalogue;
    ASSERT_EQ(catalogue.Init(u"tvq100_gui.txt", u"tvq100_GUI_"), 0);
    char16_t text[256];
    EXPECT_EQ(catalogue.GetText(u"a", text), 0);
    EXPECT_EQ(std::u16string(text), u"english");
}

// An object never initialised answers -1, one whose file was not found answers -28, though its
// Init had already reported -24. Callers can thus tell a missing load from a missing text.
TEST_F(Catalogue, MissingFileAndEmptyObjectAnswerWithTheKey) {
    CKRZ_Language empty;
    char16_t text[256];
    EXPECT_EQ(empty.GetText(u"x", text), -1);
    CKRZ_Language catalogue;
    EXPECT_EQ(catalogue.Init(u"absent.txt", u"tvq100_GUI_"), -24);
    EXPECT_EQ(catalogue.GetText(u"x", text), -28);
    EXPECT_EQ(std::u16string(text), u"x");
}

} // namespace
