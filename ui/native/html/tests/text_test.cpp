// Document bytes to text-run text: entities, white space, transforms and character sets.
#include "ui/native/html/html_doc.h"
#include "ui/native/html/html_text.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/unicode/encoding.h"
#include "ui/graphics/text/text.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Checks the path from document bytes to UTF-16 text, mostly through convert, which fills a style
// record, runs _ui_html_convert_text and frees its buffer. Table rows cover references and white
// space, and further tests cover reordering, case transforms and character sets. The character set
// names are also compared with ICU's converters, and the entity table with a fixture file. The
// right-to-left letters are process-wide state, so the test that installs them also takes them
// out.
std::u16string convert(const char* bytes, int32_t charset = 0, int32_t pre = 0, int32_t transform = 0) {
    uiHtmlStyle style{};
    style.zoom = 100;
    style.charset = charset;
    style.pre = pre;
    style.transform = transform;
    char16_t* text = _ui_html_convert_text(&style, bytes, nullptr);
    std::u16string out = text != nullptr ? std::u16string(text) : u"<none>";
    freemem_and_clear(&text);
    return out;
}

struct TextCase {
    const char* what;
    const char* bytes;
    std::u16string text;
    // Last and with a default, so only rows about PRE need to give it.
    int32_t pre = 0;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.what;
}

// The numeric rows sit on the limits: 57343 is 0xDFFF, the last surrogate; 1114111 is 0x10FFFF,
// the last code point, and 1114112 is one past it. "&#12a;" stays because "a" is no decimal digit.
const TextCase kTextCases[] = {
    {"values below 33 stay as written", "&#32;&#9;", u"&#32;&#9;"},
    {"decimal and hexadecimal references", "&#65;&#x42;&#X43;", u"ABC"},
    {"no digits is no reference", "&#;&#x;&#12a;", u"&#;&#x;&#12a;"},
    {"a no-break space survives collapsing", "a&nbsp; &nbsp;b", u"a\u00a0 \u00a0b"},
    {"entity names are case-sensitive", "&AMP;&amp;&Amp;", u"&AMP;&&Amp;"},
    {"an & before & or a blank, or never closed, stays", "a & b &&lt; &gt", u"a & b &< &gt"},
    {"tab, two spaces and a line feed give one space", "a\t  \nb", u"a b"},
    {"in PRE each blank is a space and a line feed stays", "a\t  \nb", u"a   \nb", 1},
    {"a surrogate value is refused", "&#xD800;&#57343;", u"&#xD800;&#57343;"},
    {"values above 0xFFFF become a pair", "&#x1F600;&#1114111;", u"\U0001F600\U0010FFFF"},
    {"values past the last code point are refused", "&#x110000;&#1114112;", u"&#x110000;&#1114112;"},
    {"a long digit run saturates and is refused", "&#99999999999999999999999999999999965;",
     u"&#99999999999999999999999999999999965;"},
    {"UTF-8 text is read as such", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
};

class TextCases : public testing::TestWithParam<TextCase> {};

TEST_P(TextCases, ConvertsTheBytes) {
    const TextCase& c = GetParam();
    EXPECT_EQ(convert(c.bytes, 0, c.pre), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Text, TextCases, testing::ValuesIn(kTextCases));

// The bytes D7 90 and the reference 1488 both name U+05D0, a Hebrew letter, so the rows show that
// the flag depends on the decoded text and on the installed letters, not on how the letter was
// written.
TEST(HtmlText, OnlyRightToLeftLettersTheRuntimeKnowsMarkATextForReordering) {
    struct Case {
        const char* bytes;
        int rtl_letters;
        int32_t reorder;
    } const cases[] = {
        {"plain words", 1, 0},
        {"a \xD7\x90", 0, 0},    // the runtime's own test knows no right-to-left letter
        {"a \xD7\x90", 1, 1},
        {"a &#1488;", 1, 1},        // also when it comes from a reference
        {"&#1488;", 0, 0},
    };
    for (const Case& c : cases) {
        _ui_text_install_rtl_letters(c.rtl_letters);
        uiHtmlStyle style{};
        style.zoom = 100;
        style.charset = 1;
        // Starts at -1 so that a result of 0 proves the function wrote it.
        int32_t reorder = -1;
        char16_t* text = _ui_html_convert_text(&style, c.bytes, &reorder);
        // Reset before the checks, so the setting does not reach the next case or another test.
        _ui_text_install_rtl_letters(0);
        EXPECT_EQ(reorder, c.reorder) << c.bytes << " with letters " << c.rtl_letters;
        freemem_and_clear(&text);
    }
}

TEST(HtmlText, TransformsCapitaliseEveryWordOrChangeEveryCharacter) {
    // The double blank collapses before the words are capitalised, so word starts are found in the
    // decoded text.
    EXPECT_EQ(convert("hello big  w\xc3\xb6rld", 0, 0, 1), u"Hello Big W\u00f6rld");
    // The two bytes of the o with umlaut become one character before the transform, which is why
    // it changes case as well.
    EXPECT_EQ(convert("hello W\xc3\xb6rld", 0, 0, 2), u"HELLO W\u00d6RLD");
    EXPECT_EQ(convert("HELLO W\xc3\x96rld", 0, 0, 3), u"hello w\u00f6rld");
}

TEST(HtmlText, BytesConvertByTheDocumentsCharacterSet) {
    struct Case {
        const char* name;
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"ISO-8859-1", "\xe9", u"\u00e9"},
        {"windows-1252", "\x80", u"\u20ac"},
        {"csISOLatin5", "\xfd", u"\u0131"}, // ISO 8859-9, not Cyrillic
        {"koi8-r", "\xc1", u"\u0430"},
        {"Shift_JIS", "\x82\xa0", u"\u3042"},
        {"GB2312", "a\xa3\xa0z", u"a\u3000z"}, // the stray full-width blank is mended
        {"no-such-set", "\x80", u"\u20ac"},  // Windows-1252
    };
    for (const Case& c : cases) {
        // The lookup leaves the id alone for an unknown name, so "no-such-set" converts with this
        // default and byte 80 reads as the euro sign.
        int32_t id = UI_HTML_DEFAULT_CHARSET;
        _ui_html_charset_id(c.name, &id);
        EXPECT_EQ(convert(c.bytes, id), c.text) << c.name;
    }
}

TEST(HtmlText, CharsetNamesCompareIgnoringCase) {
    // A name has to match as a whole: "latin5" is known, while its beginning "latin" is not.
    struct Case {
        const char* name;
        int32_t rc;
        int32_t id;
    } cases[] = {
        {"latin5", 0, 19}, {"CSISOLATIN5", 0, 19}, {"IBM819", 0, 11}, {"utf-8", 0, 1},
        {"unicodeFFFE", 0, 3}, {"x-x-big5", 0, 46}, {"ANSI_X3.4-1968", 0, 37}, {"latin", -1, -7},
        {"", -1, -7},
    };
    for (const Case& c : cases) {
        // A value that no row expects on success, so the failing rows show that the id was left
        // untouched.
        int32_t id = -7;
        EXPECT_EQ(_ui_html_charset_id(c.name, &id), c.rc) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
}

// ICU's own name of the converter a name opens, or "" when ICU does not know the name.
std::string icu_name(const char* name) {
    // ICU calls return at once when the status already holds a failure, so it has to start at
    // U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    // U_FAILURE is false for ICU's warnings, so a converter opened with a warning still counts.
    if (U_FAILURE(status) || converter == nullptr) {
        return "";
    }
    // The returned name belongs to the converter, so it is copied into a string before the close.
    std::string out = ucnv_getName(converter, &status);
    ucnv_close(converter);
    return out;
}

TEST(HtmlText, EveryCharsetNameOpensTheConverterOfItsId) {
    // Names that ICU opens as another converter than their id's: ASCII as Windows-1252, "unicode"
    // and "utf-16" with the little-endian byte order, Windows-1255 as ISO 8859-8, the Thai names as
    // Windows-874, the KS C 5601 names as EUC-KR, the GB 2312 names as EUC-CN, EUC-JP as the layer's
    // own EUC-JP table.
    const std::set<std::string> wider = {
        "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ascii", "cp367", "csASCII", "IBM367", "iso-ir-6",
        "ISO_646.irv:1991", "ISO646-US", "us", "us-ascii", "unicode", "utf-16", "windows-1255", "TIS-620",
        "ISO-8859-11", "windows-874", "csKSC56011987", "iso-ir-149", "ks_c_5601", "ks_c_5601-1989",
        "ks_c_5601_1987", "KSC_5601", "KSC5601", "korean", "chinese", "csISO58GB231280", "GB2312-80",
        "GB231280", "GB_2312-80", "iso-ir-58", "csEUCPkdFmtJapanese", "EUC-JP",
        "Extended_UNIX_Code_Packed_Format_for_Japanese", "x-euc-jp"};
    int32_t count = 0;
    const uiHtmlCharsetName* table = _ui_html_charset_table(&count);
    // The list of names holds 138 rows, "ibm819" twice; a lookup gives its ISO 8859-1 row.
    EXPECT_EQ(count, 137);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = table[i].name;
        int32_t id = 0;
        // ASSERT, because without an id the record lookup below would say nothing about this name.
        ASSERT_EQ(_ui_html_charset_id(name, &id), 0) << name;
        // The lookup has to lead back to the row's own id; a name listed twice with different ids
        // would fail here.
        EXPECT_EQ(id, table[i].id) << name;
        const btkEncodingRecord* record = btk_encoding_record(id);
        ASSERT_TRUE(record != nullptr && record->name != nullptr) << name << " " << id;
        const std::string own = icu_name(record->name);
        EXPECT_NE(own, "") << name << " names " << record->name << ", which ICU cannot open";
        const std::string icu = icu_name(name);
        // Keeps the exception list exact: a listed name must open another converter than its id's,
        // or the entry fails as stale. A change in ICU's aliases can therefore call for a change
        // to the set above.
        if (wider.count(name) && (icu.empty() || icu == own)) {
            ADD_FAILURE() << name << " is listed as opened otherwise, but ICU agrees or does not know it";
        }
        // An unlisted name that ICU does not know passes here, since there is nothing to compare.
        if (!icu.empty() && !wider.count(name)) {
            EXPECT_EQ(icu, own) << name;
        }
    }
}

TEST(HtmlText, TheEntitiesAreThoseOfHtml401) {
    std::ifstream fixture(std::string(HTML_FIXTURES) + "/entities.txt");
    ASSERT_TRUE(fixture) << "entities.txt";
    std::map<std::string, int> expected;
    for (std::string line; std::getline(fixture, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        int value = 0;
        // Name first, then a decimal value, parted by blanks, as in "amp 38".
        fields >> name >> value;
        expected[name] = value;
    }
    // Guards against a cut fixture; a name given twice would also lower the count, because the map
    // keeps one entry for it.
    ASSERT_EQ(expected.size(), 252u);
    int32_t count = 0;
    const uiHtmlEntity* table = _ui_html_entity_table(&count);
    // Comparing maps ignores the order of the table and reports both lacking and surplus names.
    std::map<std::string, int> ours;
    for (int32_t i = 0; i < count; ++i) {
        ours[table[i].name] = table[i].value;
    }
    EXPECT_EQ(ours, expected);
    for (const auto& [name, value] : expected) {
        const std::u16string wide = btk::u16::widen(name);
        char16_t c = 0;
        EXPECT_EQ(_ui_html_entity_value(wide.data(), int32_t(wide.size()), &c), 1) << name;
        EXPECT_EQ(int(c), value) << name;
        // The same entity again through the whole conversion, where the lookup gets a slice of the
        // text between "&" and ";".
        EXPECT_EQ(convert(("&" + name + ";").c_str()), std::u16string(1, char16_t(value))) << name;
    }
    char16_t c = 0;
    // "apos" is not among the 252 names of the fixture.
    EXPECT_EQ(_ui_html_entity_value(u"apos", 4, &c), 0);
    // Only the first three characters count, so the name needs no terminator; "am" below shows
    // that a mere beginning does not match.
    EXPECT_EQ(_ui_html_entity_value(u"ampx", 3, &c), 1); // a length that cuts the name
    EXPECT_EQ(_ui_html_entity_value(u"am", 2, &c), 0);
}

} // namespace
