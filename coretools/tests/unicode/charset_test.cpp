// Charset set-up in a process whose code set is a legacy one: the native byte tables, the EUC tables
// built from the session's legacy charset and the counts the status report gives for them. Each case
// runs this binary again as a child under a locale compiled here with localedef.
#include "coretools/unicode/charset.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/legacy_tables.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// In the child: what the set-up made, one "key=value" a line, after the status report.
void Print(const char* key, int value) {
    if (value < 0)
        std::printf("%s=none\n", key);
    else
        std::printf("%s=%04X\n", key, unsigned(value));
}

void DumpSetup() {
    const btkSessionTexts& t = btk_session_texts;
    std::printf("native=%s\n", t.native_encoding);
    std::printf("separate=%d\n", btk_needs_separate_legacy_tables());
    auto euc_of = [](uint8_t byte) {
        uint8_t b[1] = {byte};
        const btkMbEucEntry* e = btk_mb_lookup_euc(b, b + 1);
        return e ? int(e->euc) : -1;
    };
    auto cp_of = [](uint16_t euc) {
        const btkEucUnicodeEntry* e = btk_euc_lookup_unicode(euc);
        return e ? int(e->cp) : -1;
    };
    auto euc_for = [](uint32_t cp) {
        const btkEucUnicodeEntry* e = btk_unicode_lookup_euc(cp);
        return e ? int(e->euc) : -1;
    };
    char key[16];
    for (int b : {0x41, 0xA4, 0xA6, 0xC1}) {
        std::snprintf(key, sizeof(key), "byte%02X", b);
        Print(key, euc_of(uint8_t(b)));
    }
    for (int c : {0x41, 0xA4, 0xA6, 0x160, 0x20AC, 0x2500, 0x2553}) {
        std::snprintf(key, sizeof(key), "euc%04X", c);
        Print(key, cp_of(uint16_t(c)));
    }
    for (int c : {0xA4, 0xA6, 0x160, 0x402, 0x20AC}) {
        std::snprintf(key, sizeof(key), "cp%04X", c);
        Print(key, euc_for(uint32_t(c)));
    }
    bool sorted = true;
    for (int32_t i = 1; i < btk_euc_table_size; ++i)
        sorted = sorted && btk_euc_to_unicode[i - 1].euc <= btk_euc_to_unicode[i].euc &&
                 btk_unicode_to_euc[i - 1].cp <= btk_unicode_to_euc[i].cp;
    std::printf("sorted=%d\n", sorted ? 1 : 0);
}

std::map<std::string, std::string> Parse(const std::string& out) {
    std::map<std::string, std::string> m;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find(" = ");
        size_t sep = eq != std::string::npos ? eq : line.find('=');
        if (sep != std::string::npos)
            m[line.substr(0, sep)] = line.substr(sep + (eq != std::string::npos ? 3 : 1));
    }
    return m;
}

std::string RunChild(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof(buf), p)) > 0;)
        out.append(buf, n);
    EXPECT_EQ(0, pclose(p)) << cmd;
    return out;
}

std::string g_self;

std::string Cwd() {
    char buf[4096];
    return getcwd(buf, sizeof(buf)) ? buf : ".";
}

class LegacyCodeSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        available_ = true;
        for (const char* spec : {"de_DE ISO-8859-15", "ru_RU KOI8-R", "ja_JP EUC-JP"}) {
            std::string s = spec, locale = s.substr(0, s.find(' ')), charmap = s.substr(s.find(' ') + 1);
            std::string cmd = "mkdir -p locales && localedef -i " + locale + " -f " + charmap + " locales/" +
                              locale + "." + charmap + " >/dev/null 2>&1";
            // localedef warns about some charmaps and still writes the locale.
            if (std::system(cmd.c_str()) == -1)
                available_ = false;
            if (std::system(("test -d locales/" + locale + "." + charmap).c_str()) != 0)
                available_ = false;
        }
    }
    static std::map<std::string, std::string> Child(const std::string& lang) {
        return Parse(RunChild("env -u LC_ALL -u LC_CTYPE -u OZM_LANG LOCPATH=" + Cwd() + "/locales LANG=" +
                              lang + " BTK_UNICODE_PRINT_INIT_STATUS=1 CHARSET_TEST_CHILD=1 " + g_self +
                              " --gtest_filter=Child.DumpSetup"));
    }
    static bool available_;
};
bool LegacyCodeSet::available_ = false;

TEST(Child, DumpSetup) {
    if (!std::getenv("CHARSET_TEST_CHILD"))
        GTEST_SKIP() << "runs only as the child of the legacy code-set cases";
    DumpSetup();
}

struct Case {
    const char* lang;
    std::map<std::string, std::string> expected;
};

TEST_F(LegacyCodeSet, BuildsTablesFromTheLegacyCharset) {
    if (!available_)
        GTEST_SKIP() << "localedef or the locale sources (Debian package locales) are missing";
    // byteXX: the EUC code of a native byte; eucXXXX: the code point an EUC code decodes to;
    // cpXXXX: the EUC code a code point encodes to.
    const Case cases[] = {
        // Latin-9 native, Latin-1 legacy: the byte tables read Latin-9, the EUC tables hold Latin-1 and
        // the eight Latin-9 letters Latin-1 lacks; legacy U+00A4 has no Latin-9 form and keeps its code,
        // while encoding it gives the native 0xA4 character, the euro sign.
        {"de_DE.ISO-8859-15",
         {{"native encoding", "ISO-8859-15"},
          {"is Unicode locale", "FALSE"},
          {"is compatible to Ulmar-assumed native (ISO-8859-1)", "FALSE"},
          {"language", "german (supported by Ulmar)"},
          {"separate", "1"},
          {"fallback wide chars", "0"},
          {"extra wide chars", "8"},
          {"byteA4", "20AC"},
          {"byteA6", "0160"},
          {"euc00A4", "00A4"},
          {"euc00A6", "00A6"},
          {"euc0160", "0160"},
          {"euc20AC", "20AC"},
          {"cp00A4", "20AC"},
          {"cp0160", "0160"},
          {"sorted", "1"}}},
        // KOI8-R native, CP1251 legacy: box-drawing characters come in as extras; legacy letters KOI8-R
        // lacks (U+0402) keep their code points; the native 0xA4 character decodes to the euro sign.
        {"ru_RU.KOI8-R",
         {{"native encoding", "KOI8-R"},
          {"is Unicode locale", "FALSE"},
          {"fallback conversion", "TRUE (on-demand)"},
          {"separate", "1"},
          {"fallback wide chars", "0"},
          {"extra wide chars", "58"},
          {"byteC1", "0430"},
          {"byteA4", "2553"},
          {"euc2553", "20AC"},
          {"euc2500", "2500"},
          {"euc0160", "none"},
          {"cp0402", "0402"},
          {"sorted", "1"}}},
        // EUC-JP native is compatible with the legacy EUC-JP, but the assumed charset is Shift_JIS: the
        // legacy characters that the native mapping turns into other codes are the fallback ones.
        {"ja_JP.EUC-JP",
         {{"native encoding", "EUC-JP"},
          {"is compatible to Ulmar-assumed native (SJIS)", "TRUE"},
          {"language", "japanese (supported by Ulmar), multibyte"},
          {"separate", "1"},
          {"fallback wide chars", "8"},
          {"extra wide chars", "65"},
          {"byte41", "0041"},
          {"byteA4", "none"},
          {"cp00A6", "FFE4"},
          {"euc0041", "0041"},
          {"sorted", "1"}}},
    };
    for (const Case& c : cases) {
        auto got = Child(c.lang);
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(value, got[key]) << c.lang << ": " << key;
    }
}

// The C locales skip ICU's start and its converter aliases; their set-up must read as it did with them.
TEST(Utf8CodeSet, CLocalesAreUnicodeLocalesThatNoLegacyCharsetStandsFor) {
    for (const char* lang : {"C", "POSIX", "C.UTF-8"}) {
        auto got = Parse(RunChild(std::string("env -u LC_ALL -u LC_CTYPE -u OZM_LANG LANG=") + lang +
                                  " BTK_UNICODE_PRINT_INIT_STATUS=1 CHARSET_TEST_CHILD=1 " + g_self +
                                  " --gtest_filter=Child.DumpSetup"));
        EXPECT_EQ(got["native encoding"], "UTF-8") << lang;
        EXPECT_EQ(got["is Unicode locale"], "TRUE") << lang;
        EXPECT_EQ(got["is compatible to Ulmar-assumed native (ISO-8859-1)"], "FALSE") << lang;
        EXPECT_EQ(got["fallback conversion"], "TRUE (on-demand)") << lang;
        EXPECT_EQ(got["POSIX name for locale"], "en_US") << lang;
        EXPECT_EQ(got["language"], "usascii (supported by Ulmar), multibyte") << lang;
        EXPECT_EQ(got["separate"], "1") << lang;
    }
}

// What the set-up takes for granted instead of asking ICU, checked against ICU's own answers: the
// UTF-8 converter is none of the table's other charsets and has none of their names among its
// aliases, and every converter counts its own name among its aliases.
TEST(Utf8CodeSet, IcuAgreesWithTheShortcutsOfTheSetUp) {
    UErrorCode err = U_ZERO_ERROR;
    const uint16_t utf8_aliases = ucnv_countAliases("UTF-8", &err);
    ASSERT_TRUE(U_SUCCESS(err) && utf8_aliases > 0);
    auto alias_of = [](const char* converter, const char* name) {
        UErrorCode e = U_ZERO_ERROR;
        const uint16_t n = ucnv_countAliases(converter, &e);
        for (uint16_t i = 0; i < n && U_SUCCESS(e); ++i)
            if (ucnv_compareNames(ucnv_getAlias(converter, i, &e), name) == 0)
                return true;
        return false;
    };
    int opened = 0;
    for (const btkEncodingRecord& record : btk_encoding_table) {
        if (record.name == nullptr)
            continue;
        UErrorCode e = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open(record.name, &e);
        if (U_SUCCESS(e)) {
            ++opened;
            const char* canonical = ucnv_getName(cnv, &e);
            EXPECT_TRUE(alias_of(canonical, canonical)) << record.name;
            if (!record.is_unicode) {
                EXPECT_STRNE(canonical, "UTF-8") << record.name;
                EXPECT_NE(ucnv_getType(cnv), UCNV_UTF8) << record.name;
            }
        }
        if (cnv)
            ucnv_close(cnv);
        if (!record.is_unicode) {
            EXPECT_FALSE(alias_of("UTF-8", record.name)) << record.name;
            EXPECT_FALSE(record.alias && alias_of("UTF-8", record.alias)) << record.name;
        }
    }
    EXPECT_GT(opened, 30);
}

} // namespace

int main(int argc, char** argv) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    g_self = n > 0 ? std::string(self, size_t(n)) : argv[0];
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
