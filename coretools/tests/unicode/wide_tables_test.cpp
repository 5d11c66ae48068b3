// The wide-character tables in the Unicode running mode: the cast forms, the generated mapping
// tables against ICU's uconv, the marker stripper and the small helpers.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/wide_tables.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs ICU's command-line converter through files in the working directory. The unnamed ofstream
// is destroyed at the end of its statement, so tables.in is flushed and closed before the command
// reads it. With the substitute callback a code ICU cannot convert yields a substitute character
// instead of ending the run, which keeps the output in step with the input. Each call overwrites
// both files.
std::string Uconv(const char* from, const char* to, const std::string& bytes) {
    std::ofstream("tables.in", std::ios::binary) << bytes;
    const std::string cmd =
        std::string("uconv -f '") + from + "' -t '" + to + "' --callback substitute tables.in > tables.out";
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    return ulmar::test::read_file("tables.out");
}

// Splits a 16-bit value into two bytes, high byte first: 0x0416 becomes 04 16. The same order
// serves double-byte codes sent to uconv and the UTF-16BE units it returns, so both sides of the
// comparison are built here. Bits above the sixteenth are lost.
std::string Units16(uint32_t unit) {
    return {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
}

// One mapping table with the ICU converter to check it against. The bytes function turns a row
// into the input that converter expects, since some tables hold row-cell codes rather than encoded
// bytes. first_row and last_code are values of column 0, not row indexes.
struct TableCase {
    int entry;
    const char* icu;
    std::string (*bytes)(const unicode_map_row& row);
    int first_row;
    uint32_t last_code;
    uint32_t last_unicode;
    // Rows where glibc's published mapping and ICU's differ (ICU follows the vendors' code pages).
    std::set<uint32_t> differing;
};

std::string Byte(const unicode_map_row& row) {
    return std::string(1, static_cast<char>(row.column[0]));
}
std::string Double(const unicode_map_row& row) {
    return Units16(static_cast<uint32_t>(row.column[0]));
}
// Setting the top bit of both bytes turns a row-cell code into EUC: 0x2121 becomes A1 A1.
std::string EucOfRowCell(const unicode_map_row& row) {
    return Units16(static_cast<uint32_t>(row.column[0]) | 0x8080);
}
// Takes the JIS code from column 1, because column 0 of this table holds Shift_JIS, which the
// EUC-JP converter would misread. JIS 0x2122 becomes A1 A2.
std::string Euc0208(const unicode_map_row& row) {
    return Units16(static_cast<uint32_t>(row.column[1]) | 0x8080);
}
// In EUC-JP the byte 8F announces a JIS X 0212 character, so 0x222F becomes the three bytes 8F A2
// AF.
std::string Euc0212(const unicode_map_row& row) {
    return "\x8F" + EucOfRowCell(row);
}

TEST(MappingTables, MatchUconvAndRoundTripEveryCode) {
    const TableCase cases[] = {
        {0, "Shift_JIS", Byte, 0x20, 0xDF, 0xFF9F, {0x5C, 0x7E}},
        {1, "EUC-JP", Euc0208, 0x8140, 0xEAA4, 0x7199, {0x815F, 0x8160, 0x8161, 0x817C, 0x8191, 0x8192, 0x81CA}},
        {2, "EUC-JP", Euc0212, 0x222F, 0x6D63, 0x9FA5, {}},
        {3, "EUC-KR", Double, 0xB0A1, 0xC8FE, 0xD79D, {}},
        {4, "Big5", Double, 0xA140, 0xF9D5, 0x9F98, {0xA15A, 0xA1C3, 0xA1C5, 0xA1FE, 0xA240, 0xA2CC, 0xA2CE}},
        {5, "GB2312", EucOfRowCell, 0x2121, 0x777E, 0x9F44, {0x212C, 0x2327}},
        {6, "windows-1251", Byte, 0, 0xFF, 0x44F, {}},
        {7, "ISO-8859-8", Byte, 0, 0xFE, 0x200F, {}},
        // Bytes the code page leaves undefined map to their own number here; ICU has no mapping.
        {8, "windows-1253", Byte, 0, 0xFF, 0xFF, {0xD2, 0xFF}},
        {9, "windows-1254", Byte, 0, 0xFF, 0xFF, {}},
        {10, "windows-1250", Byte, 0, 0xFF, 0x2D9, {}},
    };
    for (const TableCase& c : cases) {
        const unicode_map_entry& entry = unicode_map_list[c.entry];
        SCOPED_TRACE(c.icu);
        // entry.rows counts the all-zero end row too, so the last real row is at rows - 1. The
        // assertion below keeps that index and the later division by text.size() valid.
        const int32_t rows = entry.rows - 1;
        ASSERT_GT(rows, 100);
        const unicode_map_row& end = entry.table[rows];
        // The OR of the three columns is zero only if each of them is zero.
        EXPECT_EQ(end.column[0] | end.column[1] | end.column[2], 0);
        EXPECT_EQ(entry.table[0].column[0], c.first_row);
        EXPECT_EQ(static_cast<uint32_t>(entry.table[rows - 1].column[0]), c.last_code);
        EXPECT_EQ(static_cast<uint32_t>(entry.table[rows - 1].column[entry.unicode_column]), c.last_unicode);
        std::string text;
        std::map<uint32_t, int> uses;
        for (int32_t i = 0; i < rows; ++i) {
            // Code 0 is left out of the text and of the use counts. The comparing loop below has
            // to skip the same rows, or its position in the decoded text would drift.
            if (entry.table[i].column[0] != 0) {
                text += c.bytes(entry.table[i]);
                ++uses[static_cast<uint32_t>(entry.table[i].column[entry.unicode_column])];
            }
        }
        // A text of a few KB: the codes repeated.
        const size_t copies = 4096 / text.size() + 1;
        // The 158 one-byte codes of entry 0 give 4096 / 158 + 1 = 26 copies, 4108 bytes. A table
        // whose text is already longer than 4096 bytes gives one copy.
        std::string repeated;
        for (size_t k = 0; k < copies; ++k) {
            repeated += text;
        }
        const std::string decoded = Uconv(c.icu, "UTF-16BE", repeated);
        // Equal copies must decode to equal lengths. Without that, the cut into copies below would
        // fall at arbitrary places, so the test stops here.
        ASSERT_EQ(decoded.size() % copies, 0u);
        const std::string once = decoded.substr(0, decoded.size() / copies);
        // A copy that decodes differently because of where it lies in the input fails here; only
        // the first copy is then compared with the table.
        for (size_t k = 1; k < copies; ++k) {
            EXPECT_EQ(decoded.compare(k * once.size(), once.size(), once), 0);
        }
        for (int32_t i = 0, at = 0; i < rows; ++i) {
            const unicode_map_row& row = entry.table[i];
            if (row.column[0] == 0) {
                continue;
            }
            const auto unicode = static_cast<uint32_t>(row.column[entry.unicode_column]);
            // at counts the rows that went into the text, not i, and advances even for rows listed
            // as differing. The offset relies on every code decoding to exactly one UTF-16 unit of
            // two bytes.
            const std::string icu = once.substr(2 * static_cast<size_t>(at++), 2);
            // A differing row skips only the comparison with ICU; its use count is still checked.
            if (c.differing.count(static_cast<uint32_t>(row.column[0])) == 0) {
                EXPECT_EQ(icu, Units16(unicode)) << std::hex << row.column[0];
            }
            // Each Unicode unit goes back to its one code, but for the published duplicates.
            const int expected_uses = unicode == 0xFFFD ? 7 : unicode == 0x2225 && c.entry == 5 ? 2 : 1;
            // The duplicates are the seven Big5 codes that map to U+FFFD, such as 0xA15A, and the
            // GB 2312 codes 0x212C and 0x214E, which both map to U+2225.
            EXPECT_EQ(uses[unicode], expected_uses) << std::hex << unicode;
        }
    }
}

// Rows the published tables are known by, and the row counts of the tables (without the end row).
TEST(MappingTables, HoldThePublishedRowsAndCounts) {
    struct Row {
        int entry;
        int32_t code;
        int32_t unicode; // -1: no row for the code
    };
    const Row rows[] = {
        {0, 0x5C, 0x00A5},   {0, 0x7E, 0x203E},   {0, 0xA1, 0xFF61},   {0, 0xDF, 0xFF9F},
        {1, 0x8140, 0x3000}, {1, 0x815F, 0x005C}, {1, 0x8160, 0x301C}, {1, 0x8191, 0x00A2},
        {1, 0xEAA4, 0x7199}, {2, 0x222F, 0x02D8}, {2, 0x6D63, 0x9FA5}, {3, 0xB0A1, 0xAC00},
        {3, 0xC8FE, 0xD79D}, {4, 0xA140, 0x3000}, {4, 0xF9D5, 0x9F98}, {4, 0xF9D6, -1},
        {4, 0xA15A, 0xFFFD}, {4, 0xA1C3, 0xFFFD}, {4, 0xA1C5, 0xFFFD}, {4, 0xA1FE, 0xFFFD},
        {4, 0xA240, 0xFFFD}, {4, 0xA2CC, 0xFFFD}, {4, 0xA2CE, 0xFFFD}, {5, 0x2121, 0x3000},
        {5, 0x777E, 0x9F44}, {5, 0x212C, 0x2225}, {5, 0x214E, 0x2225}, {6, 0x98, -1},
        {6, 0x00, 0x0000},   {7, 0xA1, -1},       {7, 0xDF, 0x2017},   {7, 0xFE, 0x200F},
        {8, 0xFF, 0x00FF},
    };
    for (const Row& r : rows) {
        const unicode_map_entry& entry = unicode_map_list[r.entry];
        int32_t found = -1;
        // The bound leaves out the end row. Its code is 0 as well, so searching it would make the
        // lookup of byte 0 in entry 6 succeed even if the table had no such row.
        for (int32_t i = 0; i + 1 < entry.rows; ++i) {
            if (entry.table[i].column[0] == r.code) {
                found = entry.table[i].column[entry.unicode_column];
                break;
            }
        }
        EXPECT_EQ(found, r.unicode) << r.entry << " " << std::hex << r.code;
    }
    EXPECT_EQ(unicode_map_list[1].table[1].column[1], 0x2122) << "the JIS column beside Shift_JIS";
    // The counts leave out the end row, so entry 0 has rows == 159. A count of -1 leaves that
    // table's size unchecked.
    const int32_t counts[] = {158, 6879, 6067, 2350, -1, 7445, 255, 220, 256, 256, 256};
    for (int i = 0; i < 11; ++i) {
        if (counts[i] >= 0) {
            EXPECT_EQ(unicode_map_list[i].rows - 1, counts[i]) << i;
        }
    }
}

TEST(MappingTables, ListTheLanguagesOfTheirSessions) {
    // Indexed by position in unicode_map_list, so this array needs a value for each of the
    // UNICODE_MAP_COUNT entries. The first three share language 1: Japanese is spread over three
    // tables.
    const int languages[] = {1, 1, 1, 8, 9, 10, 4, 12, 13, 14, 15, 16, 17, 18, 20};
    for (int i = 0; i < UNICODE_MAP_COUNT; ++i) {
        EXPECT_EQ(unicode_map_list[i].language, languages[i]) << i;
    }
    EXPECT_EQ(unicode_map_list[2].code_set_3, 1);
    // Two languages, 15 and 20, use the same rows through separate entries.
    EXPECT_EQ(unicode_map_list[14].table, unicode_map_list[10].table);
    const unicode_map_entry& apart = unicode_map_hangul11;
    ASSERT_EQ(apart.rows, unicode_map_list[3].rows);
    // The first and last values fit an unbroken run over the 2350 rows: 0x3400 + 2349 = 0x3D2D.
    // The last real row is at rows - 2, just before the end row.
    EXPECT_EQ(apart.table[0].column[1], 0x3400);
    EXPECT_EQ(apart.table[apart.rows - 2].column[0], 0xC8FE);
    EXPECT_EQ(apart.table[apart.rows - 2].column[1], 0x3D2D);
}

TEST(WideTables, CastFormsCopyUnitsInTheUnicodeRunningMode) {
    char16_t out[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    // The capacity cuts the copy to three units and no terminator is added: out[3] still holds its
    // x.
    EXPECT_EQ(OzmWstrToSizedUnicode(u"abcde", out, 3), 3);
    EXPECT_EQ(std::u16string(out, 4), u"abcx");
    // Here a terminator does follow the two units, since reading out as a string ends after "ab"
    // although it held "abcx" before.
    EXPECT_EQ(OzmUnicodeToWstr(2, u"abcde", out), 2);
    EXPECT_EQ(std::u16string(out), u"ab");
    EXPECT_EQ(OzmUnicodeToWstr(-1, u"abc", out), -1);
    EXPECT_EQ(OzmUnicodeToWstr_cast(nullptr, 3, out, 8), -1);
    EXPECT_EQ(OzmWstrToUnicode_cast(u"a", nullptr, 8), -1);
    EXPECT_EQ(OzmWstrToUnicode(u"\u20AC\u0416", out), 2);
    EXPECT_EQ(std::u16string(out), u"\u20AC\u0416");
    // The safe forms use the tables in both modes: a lone surrogate is escaped.
    const char16_t lone[] = {u'A', 0xD800};
    char16_t escaped[16];
    // The sum is 1 for the A, 4 for the opening marker =%%%, 3 for the digits of the unit and 2
    // for the closing %=. The length is passed because lone has no terminator.
    EXPECT_EQ(OzmsafeUnicodeToSizedWstr(lone, 2, escaped, 16), 1 + 4 + 3 + 2);
    EXPECT_EQ(std::u16string(escaped), u"A=%%%q--%=");
}

// In these cases mode 0 gives the part before the last bar, while modes 1 and 2 give the part
// after it. With no bar, mode 1 returns the whole text and mode 2 returns null. A bar that is
// escaped or inside quotes does not separate. Mode 1 also drops leading spaces, the outer quotes
// and whatever follows the closing quote; mode 3 leaves quotes and backslashes in place.
TEST(WideTables, StripsContextsAndQuotes) {
    struct Case {
        const char16_t* text;
        int mode;
        const char16_t* result; // nullptr: none
    } cases[] = {
        {u"menu|  'Open \\'file\\''", 1, u"Open 'file'"},
        {u"plain text", 1, u"plain text"},
        {u"plain text", 2, nullptr},
        {u"a|b|c", 0, u"a|b"},
        {u"a\\|b", 0, u"a|b"},
        {u"a\\|b|c", 2, u"c"},
        {u"'x\\' y|z'", 3, u"'x\\' y|z'"},
        {u"  'quoted' rest", 1, u"quoted"},
    };
    for (const Case& c : cases) {
        // The result belongs to the caller, which gives it back with freemem at the end of the
        // loop body.
        char16_t* out = wstr_strip_markers_mode(c.text, c.mode);
        if (c.result == nullptr) {
            EXPECT_EQ(out, nullptr);
        } else {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::u16string(out), c.result) << c.mode;
        }
        freemem(out);
    }
    EXPECT_EQ(get__strip_mode(), 1);
    // The form without a mode argument gives what mode 1 gives: context and quotes are both gone.
    char16_t* out = wstr_strip_markers(u"ctx|'text'");
    EXPECT_EQ(std::u16string(out), u"text");
    freemem(out);
}

TEST(WideTables, MapsUserDefinedUnitsAndKeepsSwitches) {
    // Accepted units move down by 0x40, as in 0xF8FC - 0x40 = 0xF8BC. A result of 0 means the unit
    // lies outside the range.
    EXPECT_EQ(user_defined_unit_map(0xF040), 0xF000);
    EXPECT_EQ(user_defined_unit_map(0xF8FC), 0xF8BC);
    EXPECT_EQ(user_defined_unit_map(0xF03F), 0);
    EXPECT_EQ(user_defined_unit_map(0xF940), 0);
    EXPECT_EQ(get__msg_trans(), 1);
    EXPECT_EQ(get__ui_trans_special(), 1);
    EXPECT_EQ(get__ui_trans_general(), 1);
    EXPECT_EQ(get__spare_switch(), 1);
    set__msg_trans(0);
    EXPECT_EQ(get__msg_trans(), 0);
    // The switch outlives this test, so it goes back to the value it started with.
    set__msg_trans(1);
}

// Lets each test that needs the tables run alone or after others: the pointer is null until the
// first set-up, and later calls keep the tables already in use.
void BuildTablesOnce() {
    if (uni2wchr_tbl == nullptr) {
        SetUpTables();
    }
}

// Targets in the private use area, which the Unicode running mode's tables map to themselves.
struct EucRow {
    // Same order as the columns of unicode_map_row; columns left out of an initializer are 0.
    int32_t columns[3];
    // Must equal the value in the column that unicode_column selects, because the test reads and
    // resets the table at this index.
    uint16_t target;
    uint16_t stored; // 0: the row fails and leaves the entry
};

struct ParserCase {
    const char* what;
    unicode_map_parser parser;
    // Indexes into a row's columns, copied into the entry the parser receives; -1 marks a column
    // the table does not have.
    int32_t unicode_column, jis_column, shift_jis_column, code_column, code_set_3;
    std::vector<EucRow> rows;
    const char* counts;
};

// Each parser turns a row's code into EUC bytes and reads them with the runtime's mbtowc, which is
// UTF-8 here: a code whose EUC bytes are a UTF-8 character stores that character, others fail.
TEST(MappingTables, EucParsersStoreTheUnitOfEachRowsBytes) {
    BuildTablesOnce();
    // Most successes lead to the bytes C3 A9, UTF-8 for U+00E9. GB 2312 0x4329 | 0x8080 gives
    // 0xC3A9, and Shift_JIS 0x9248 is JIS 0x4329, which gives the same. With the JIS X 0212 prefix
    // 8F in front, that code fails, as no UTF-8 character starts with 8F. 0x2121 becomes A1 A1 and
    // fails for the same reason.
    const ParserCase cases[] = {
        {"EUC codes by their bits 15 and 7",
         unicode_parse_euc_tbl,
         1,
         -1,
         -1,
         0,
         0,
         {{{0x0041, 0xE001}, 0xE001, u'A'},
          {{0xC3A9, 0xE002}, 0xE002, 0xE9},
          {{0x4321, 0xE003}, 0xE003, u'!'},
          {{0xB0A1, 0xE004}, 0xE004, 0},
          {{0x00C1, 0xE005}, 0xE005, 0},
          {{0xC321, 0xE006}, 0xE006, 0}},
         "\t [Read 3 codes, Failed 3 codes]\n"},
        {"GB 2312 row-cell codes gain 0x8080",
         unicode_parse_chinese_cn_tbl,
         1,
         -1,
         -1,
         0,
         0,
         {{{0x4329, 0xE011}, 0xE011, 0xE9}, {{0x2121, 0xE012}, 0xE012, 0}},
         "\t [Read 1 codes, Failed 1 codes]\n"},
        {"Big5 codes as two bytes",
         unicode_parse_chinese_tw_tbl,
         1,
         -1,
         -1,
         0,
         0,
         {{{0xC3A9, 0xE021}, 0xE021, 0xE9}, {{0xA140, 0xE022}, 0xE022, 0}},
         "\t [Read 1 codes, Failed 1 codes]\n"},
        {"JIS codes from their column",
         unicode_parse_japanese_tbl,
         2,
         1,
         0,
         -1,
         0,
         {{{0, 0x4329, 0xE031}, 0xE031, 0xE9}, {{0, 0x41, 0xE032}, 0xE032, u'A'}},
         "\t(read 2 codes, failed 0)\n"},
        {"JIS X 0212 codes take the third code set",
         unicode_parse_japanese_tbl,
         1,
         0,
         -1,
         -1,
         1,
         {{{0x4329, 0xE041}, 0xE041, 0}},
         "\t(read 0 codes, failed 1)\n"},
        {"Shift_JIS codes turned into JIS",
         unicode_parse_japanese_tbl,
         1,
         -1,
         0,
         -1,
         0,
         {{{0x9248, 0xE051}, 0xE051, 0xE9}, {{0x8140, 0xE052}, 0xE052, 0}},
         "\t(read 1 codes, failed 1)\n"},
    };
    for (const ParserCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unicode_map_row> table;
        for (const EucRow& row : c.rows) {
            table.push_back({{row.columns[0], row.columns[1], row.columns[2]}});
            // Clearing the entry first makes a failed row visible, since the entry then stays 0,
            // and leaves no earlier unit to be reported as overwritten.
            uni2wchr_tbl[row.target] = 0;
        }
        table.push_back({{0, 0, 0}});
        // Built only after the last push_back, because the entry keeps a pointer into the vector
        // and growth could move the rows. The size passed includes the end row.
        const unicode_map_entry entry{table.data(),  static_cast<int32_t>(table.size()),
                                      "%i %i",       c.unicode_column,
                                      c.jis_column,  c.shift_jis_column,
                                      c.code_column, 1,
                                      c.parser,      c.code_set_3};
        // The parser prints its counts in this mode. The former mode is put back before the
        // checks.
        const int32_t previous = run_mode_set(8642633);
        ::testing::internal::CaptureStdout();
        entry.parser(entry);
        const std::string trace = ::testing::internal::GetCapturedStdout();
        run_mode_set(previous);
        for (const EucRow& row : c.rows) {
            EXPECT_EQ(uni2wchr_tbl[row.target], row.stored) << std::hex << row.columns[0];
            // Puts back the self-mapping of the Unicode running mode, because later tests use the
            // same tables. The expectation above does not return on failure, so this line is still
            // reached.
            uni2wchr_tbl[row.target] = row.target;
        }
        EXPECT_NE(trace.find(c.counts), std::string::npos) << trace;
    }
}

TEST(MappingTables, AStoreOverADifferentUnitIsTracedAndMade) {
    BuildTablesOnce();
    const unicode_map_row table[] = {{{0x41, 0xE061, 0}}, {{0x42, 0xE062, 0}}, {{0, 0, 0}}};
    const unicode_map_entry entry{table, 3, "%i %i", 1, -1, -1, 0, 1, unicode_parse_euc_tbl, 0};
    // The first entry holds 0x5A where its row will store 0x41, which is a real change. The second
    // already holds 0x42, the unit its row stores, so it must leave no trace line.
    uni2wchr_tbl[0xE061] = u'Z';
    uni2wchr_tbl[0xE062] = u'B';
    const int32_t previous = run_mode_set(8642633);
    ::testing::internal::CaptureStdout();
    unicode_parse_euc_tbl(entry);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    run_mode_set(previous);
    EXPECT_EQ(uni2wchr_tbl[0xE061], u'A');
    EXPECT_NE(trace.find("UNICODE: for 0xe061 value 0x5a overwrites by 0x41\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("0xe062"), std::string::npos) << "an equal unit is no overwrite";
    uni2wchr_tbl[0xE061] = 0xE061;
    uni2wchr_tbl[0xE062] = 0xE062;
}

TEST(WideTables, DumpsTheTablesOnlyInTheTableTraceMode) {
    BuildTablesOnce();
    ::testing::internal::CaptureStdout();
    dump_unicode_tables();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    const int32_t previous = run_mode_set(8642633);
    ::testing::internal::CaptureStdout();
    dump_unicode_tables();
    const std::string dump = ::testing::internal::GetCapturedStdout();
    run_mode_set(previous);
    // In the Unicode running mode every unit but the surrogates stands for itself; the pairs start
    // at U+0001, so pair 160 is U+00A1, and the florin unit 0xA4 stands for the euro sign.
    const std::string parts[] = {
        "\n\tFILLED UNICODE->WCHAR_T TABLE\n",
        "   0        0        1        2        3        4        5        6        7 \n",
        "  40       40       41       42       43       44       45       46       47 \n",
        "d800        0        0        0        0        0        0        0        0 \n",
        "\n\tWCHAR_T->UNICODE TABLE\nINDEX   wchar_t  Uni   wchar_t  Uni   wchar_t  Uni   wchar_t  Uni\n",
        "  160       a1   a1       a2   a2       a3   a3       a4 20ac\n",
        "\n\tEUC equivalents of supported wchar_t:\n",
        "      41 1 41 00 00 00         41(OK)  ",
        "{,un}translatable wchar_t, per wctomb/mbtowc\n",
        "    41 1 41 00 00 00    41(OK)",
        "{,un}translatable wchar_t, per wcstombs/mbstowcs\n",
        "{,un}translatable wchar_t, per wstrtos/strtows\n",
    };
    size_t at = 0;
    for (const std::string& part : parts) {
        // Each search starts where the previous part ended, so the parts have to appear in this
        // order and a repeated text cannot match the same place twice.
        const size_t found = dump.find(part, at);
        // Stops the test because adding the part's size to npos would wrap round to a small
        // offset.
        ASSERT_NE(found, std::string::npos) << "missing in order: " << part;
        at = found + part.size();
    }
    EXPECT_EQ(dump.substr(dump.size() - 2), "\n\n");
}

} // namespace

// A second set-up builds the tables anew in the blocks the first ones gave back.
TEST(WideTables, SecondSetUpGivesTheFirstTablesBack) {
    // The tables must exist before the first reading; otherwise the set-up below would add their
    // blocks and the counts could not match.
    BuildTablesOnce();
    int32_t blocks_before = 0, blocks_after = 0;
    int64_t bytes_before = 0, bytes_after = 0, overhead = 0, peak = 0;
    ASSERT_EQ(memmgr_statistics(&blocks_before, &bytes_before, &overhead, &peak), 0);
    SetUpTables();
    ASSERT_EQ(memmgr_statistics(&blocks_after, &bytes_after, &overhead, &peak), 0);
    // Equal blocks and bytes show that the new tables replaced the old ones without leaving them
    // allocated. The overhead and peak figures are read but not compared.
    EXPECT_EQ(blocks_after, blocks_before);
    EXPECT_EQ(bytes_after, bytes_before);
    ASSERT_NE(uni2wchr_tbl, nullptr);
    EXPECT_EQ(uni2wchr_tbl[u'A'], u'A');
}
