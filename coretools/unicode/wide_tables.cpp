// Wide-string and Unicode tables. Built lazily by the first safe conversion without a lock: the
// first conversion (or SetUpTables) must finish before other threads convert.
#include "coretools/unicode/wide_tables.h"

#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/euc_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>

// Converts text between Unicode units and the wide characters of the current locale. The forward
// table holds the wide unit for each Unicode unit, with 0 for no equivalent, and the reverse pairs
// are derived from it, so the forward table has to be filled first. Units without an equivalent
// travel as three-symbol escapes between a begin and an end marker, which the opposite conversion
// decodes. When btk_unicode_enabled() is true, the sized entry points copy units and use neither
// table. The map parsers write locale codes into the forward table, and a separate group of
// functions strips context, bars and quotes from message texts.
uint16_t* uni2wchr_tbl = nullptr;

namespace {

using MapRow = unicode_map_row;
#include "coretools/unicode/mapping_tables.inc"

// Element of the reverse table: wide is the search key and uni the value a conversion gives out.
struct WcharPair {
    uint16_t wide;
    uint16_t uni;
};

// Unit 0xFFFF has no slot, so code that indexes the forward table with an arbitrary unit must test
// for it first.
constexpr int32_t kTableSize = 0xFFFF; // units 0..0xFFFE
// The position of a symbol is its value: '-' is 0, '0' is 1, 'A' is 11, '_' is 37 and 'z' is 63.
// Changing the order would make escapes already written decode to other units.
constexpr char16_t kAlphabet[] = u"-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
// Neither '%' nor '=' is in the alphabet, so an end marker cannot be mistaken for the start of a
// triplet.
constexpr std::u16string_view kBegin = u"=%%%";
constexpr std::u16string_view kEnd = u"%=";
constexpr int32_t kTableTrace = 8642633;

// Sorted by wide, because find_pair searches it by halving. It is replaced as a whole by
// fill_reverse_tbl; set__display_florin changes one uni in place, which leaves the order intact.
WcharPair* wchr2uni_tbl = nullptr;
int32_t wchr2uni_count = 0;
// Inverse of kAlphabet with 128 entries; 0xFFFF marks a code outside the alphabet. Codes above 127
// have to be refused before indexing.
uint16_t* safe2uni = nullptr;
// The wide unit that byte 0xA4 converts to. 0 means not looked up yet, and a nonzero value is kept
// for later rebuilds.
uint16_t florin_unit = 0;
int display_florin = 0;
int strip_mode = 1;
int ui_trans_special = 1;
int msg_trans = 1;
int ui_trans_general = 1;
int spare_switch = 1;

bool table_trace() {
    return run_mode_get() == kTableTrace;
}

// The table trace mode also turns on the conversion trace, but the second mode does not turn on
// the table trace.
bool conversion_trace() {
    const int32_t mode = run_mode_get();
    return mode == kTableTrace || mode == 288642633;
}

// Unicode value paired with florin_unit: the currency sign U+00A4 when the display switch is on,
// the euro sign U+20AC when it is off.
uint16_t florin_unicode() {
    return display_florin ? 0x00A4 : 0x20AC;
}

// The first unit of the byte 0xA4 as wide text, or 0 when it does not convert.
uint16_t florin_from_byte() {
    const char byte[2] = {static_cast<char>(0xA4), 0};
    char16_t wide[4] = {};
    return ct_mbs_to_wcs(wide, byte) == nullptr ? 0 : wide[0];
}

// The view ends at the terminator, so a marker that is cut off by the end of the text does not
// match. The length is measured anew on each call.
bool starts_with(const char16_t* text, std::u16string_view marker) {
    return std::u16string_view(text, std::char_traits<char16_t>::length(text)).starts_with(marker);
}

// Returns null when the unit has no pair, and also before the table is built, since the count is
// then 0 and the loop does not run.
const WcharPair* find_pair(uint16_t unit) {
    int32_t low = 0;
    int32_t high = wchr2uni_count - 1;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        if (unit == wchr2uni_tbl[mid].wide) {
            return &wchr2uni_tbl[mid];
        }
        if (unit > wchr2uni_tbl[mid].wide) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return nullptr;
}

// The forward table pointer serves as the "already built" sign for all the tables. The dump
// returns at once outside the table trace mode.
void build_tables_once() {
    if (uni2wchr_tbl == nullptr) {
        SetUpTables();
        dump_unicode_tables();
    }
}

void trace_units(const char* title, const char16_t* units, int32_t count, const char* cell) {
    ct_printf("%s", title);
    for (int32_t i = 0; i < count; ++i) {
        ct_printf(cell, units[i]);
    }
    ct_printf("\n");
    btk_fflush(btk_stdout());
}

// Stores the wide unit of a mapping row, reporting a replaced unit in the table trace.
void store(uint16_t uni, uint16_t wide) {
    if (table_trace() && uni2wchr_tbl[uni] != 0 && uni2wchr_tbl[uni] != wide) {
        redir_printf("UNICODE: for 0x%x value 0x%x overwrites by 0x%x\n", uni, uni2wchr_tbl[uni], wide);
    }
    uni2wchr_tbl[uni] = wide;
}

uint16_t row_unicode(const unicode_map_entry& entry, const MapRow& row) {
    return static_cast<uint16_t>(row.column[entry.unicode_column]);
}

// EUC bytes of a 16-bit EUC wide code, by its bits 15 and 7.
int euc_bytes(uint16_t code, char* out) {
    const auto high = static_cast<char>(code >> 8);
    const auto low = static_cast<char>(code & 0xFF);
    // Both bits set means two bytes as they are: 0xB0A1 gives B0 A1.
    if ((code & 0x8080) == 0x8080) {
        out[0] = high;
        out[1] = low;
        return 2;
    }
    // Bit 15 alone selects the three-byte form with prefix 0x8F, and the low byte gets its high
    // bit back: 0xB021 gives 8F B0 A1.
    if (code & 0x8000) {
        out[0] = static_cast<char>(0x8F);
        out[1] = high;
        out[2] = static_cast<char>(low | 0x80);
        return 3;
    }
    // Bit 7 alone selects the prefix 0x8E: 0x00B1 gives 8E B1. With neither bit set the code is
    // one ASCII byte.
    if (code & 0x80) {
        out[0] = static_cast<char>(0x8E);
        out[1] = low;
        return 2;
    }
    out[0] = static_cast<char>(low & 0x7F);
    return 1;
}

// Stores the row when the code's bytes convert whole into one wide unit.
bool euc_store(uint16_t code, const unicode_map_entry& entry, const MapRow& row) {
    char bytes[4] = {};
    const int n = euc_bytes(code, bytes);
    char16_t unit = 0;
    // A result other than n means the bytes were invalid or only part of them was used, so nothing
    // is stored.
    if (btk_mbtowc(&unit, bytes, static_cast<size_t>(n)) != n) {
        return false;
    }
    store(row_unicode(entry, row), unit);
    return true;
}

template <typename CodeOf>
void parse_euc_rows(const unicode_map_entry& entry, CodeOf code_of, const char* counts) {
    int32_t read = 0;
    int32_t failed = 0;
    // The last row of the table is neither converted nor counted.
    for (int32_t i = 0; i + 1 < entry.rows; ++i) {
        (euc_store(code_of(entry.table[i]), entry, entry.table[i]) ? read : failed) += 1;
    }
    if (table_trace()) {
        redir_printf(counts, read, failed);
    }
}

constexpr const char* kEucCounts = "\t [Read %d codes, Failed %d codes]\n";

template <size_t N> constexpr int32_t rows_of(const MapRow (&)[N]) {
    return static_cast<int32_t>(N);
}

// Drops escapes before bars and cuts at the last unescaped bar: the tail (after it) or null.
char16_t* wstr_cut_context(char16_t* text) {
    char16_t* source = ct_wcsdup(text);
    char16_t* out = text;
    char16_t* tail = nullptr;
    for (const char16_t* p = source; *p != 0; ++p) {
        if (*p == u'\\') {
            // A backslash at the very end has nothing to escape and is kept; going on would step
            // over the terminator.
            if (p[1] == 0) {
                *out++ = *p;
                break;
            }
            // The backslash is dropped only before a bar; otherwise both characters are copied
            // together. In \\| the second backslash is used up by the first, so the bar that
            // follows counts as unescaped.
            if (p[1] != u'|') {
                *out++ = *p;
            }
            *out++ = *++p;
            continue;
        }
        *out++ = *p;
        if (*p == u'|') {
            // Each later unescaped bar moves the tail on, so the last one decides.
            tail = out;
        }
    }
    *out = 0;
    freemem(source);
    return tail;
}

// Works in place: writing stays behind reading because at least the opening quote is skipped. Text
// after the closing quote is dropped, so 'it\'s' x becomes it's.
void wstr_unquote(char16_t* text) {
    const char16_t* p = text;
    while (*p != 0 && btk_iswspace(*p)) {
        ++p;
    }
    // Text that does not open with a quote is left whole, including its leading blanks.
    if (*p != u'\'') {
        return;
    }
    ++p;
    char16_t* out = text;
    for (; *p != 0 && *p != u'\''; ++p) {
        if (*p == u'\\') {
            if (p[1] == 0) {
                *out++ = *p;
                break;
            }
            // An escaped quote loses its backslash and does not end the text; other escapes keep
            // both characters.
            if (p[1] != u'\'') {
                *out++ = *p;
            }
            ++p;
        }
        *out++ = *p;
    }
    *out = 0;
}

// The part of a cut copy that the strip mode keeps (tail: after the last unescaped bar, or null): 0 the
// context before the bar, 1 the text after it without leading blanks, 2 the same or nothing without a
// bar; other modes keep the copy. The copy may be replaced (and freed) or freed (null).
char16_t* wstr_context_part(char16_t* copy, char16_t* tail, int mode) {
    if (mode == 0 && tail != nullptr) {
        // The tail points just after the bar, so this overwrites the bar and leaves the context.
        tail[-1] = 0;
    } else if ((mode == 1 || mode == 2) && tail != nullptr) {
        while (*tail != 0 && btk_iswspace(*tail)) {
            ++tail;
        }
        // The tail points into the copy, so the rest has to be duplicated before the copy is
        // freed.
        char16_t* rest = ct_wcsdup(tail);
        freemem_and_clear(&copy);
        copy = rest;
    } else if (mode == 2) {
        // Reached in mode 2 without a bar; the copy becomes null. Modes 0 and 1 without a bar keep
        // the whole text.
        freemem_and_clear(&copy);
    }
    return copy;
}

// The dumps print a few hundred thousand cells, and every print flushes the stream and asks whether
// a debugger listens: cells are formatted as ct_printf would and printed a few kilobytes at a time
// (less than the debugger's buffer takes).
class DumpText {
public:
    DumpText() = default;
    DumpText(const DumpText&) = delete;
    DumpText& operator=(const DumpText&) = delete;
    // Prints what is left below the chunk size, so a dump is complete once its object goes out of
    // scope.
    ~DumpText() { flush(); }

    void add(const char* format, ...) {
        va_list args;
        va_start(args, format);
        const char* text = ct_vsprintf(nullptr, format, args);
        va_end(args);
        if (text != nullptr) {
            text_ += text;
        }
        // Tested after the append, so a printed chunk can exceed the limit by the last piece
        // added.
        if (text_.size() >= kChunk) {
            flush();
        }
    }

    void flush() {
        if (!text_.empty()) {
            // Printed through "%s" so that a percent sign in the collected text is not read as a
            // format.
            redir_printf("%s", text_.c_str());
            text_.clear();
        }
    }

private:
    static constexpr size_t kChunk = 3072;
    std::string text_;
};

// One cell of the dumps' round-trip checks: the unit, its byte count, four bytes, the unit read back.
void dump_cell(DumpText& out, uint16_t unit, int count, const char* bytes, uint16_t back) {
    out.add("%6x", unit);
    out.add(" %1d", count);
    for (int k = 0; k < 4; ++k) {
        out.add(" %02x", static_cast<unsigned char>(bytes[k]));
    }
    out.add("%6x%s", back, back == unit ? "(OK)" : "(XX)");
}

void dump_round_trips(DumpText& out) {
    out.add("{,un}translatable wchar_t, per wctomb/mbtowc\n");
    // The counter is wider than 16 bits; a uint16_t could never exceed 0xFFFF and the loop would
    // not end.
    for (int32_t u = 0; u <= 0xFFFF; ++u) {
        char bytes[8] = {};
        char16_t back = 0;
        const int n = btk_wctomb(bytes, u);
        // When the unit has no byte form, n is not positive, and one byte of the zeroed buffer is
        // read back instead.
        btk_mbtowc(&back, bytes, n > 0 ? static_cast<size_t>(n) : 1);
        dump_cell(out, static_cast<uint16_t>(u), n, bytes, back);
        out.add(u % 2 == 1 ? "\n" : "  ");
    }
    out.add("{,un}translatable wchar_t, per wcstombs/mbstowcs\n");
    for (int32_t u = 0; u <= 0xFFFF; ++u) {
        const char16_t wide[2] = {static_cast<char16_t>(u), 0};
        char bytes[8] = {};
        char16_t back[2] = {};
        const long n = btk_wcstombs(bytes, wide, 4);
        // The limit of one unit leaves back[1] at zero, so the result stays terminated.
        btk_mbstowcs(back, bytes, 1);
        dump_cell(out, static_cast<uint16_t>(u), static_cast<int>(n), bytes, back[0]);
        out.add(u % 2 == 1 ? "\n" : "  ");
    }
    out.add("{,un}translatable wchar_t, per wstrtos/strtows\n");
    for (int32_t u = 0; u <= 0xFFFF; ++u) {
        const char16_t wide[2] = {static_cast<char16_t>(u), 0};
        char bytes[8] = {};
        char16_t back[6] = {};
        const bool to = ct_wcs_to_mbs(bytes, wide) != nullptr;
        const bool from = ct_mbs_to_wcs(back, bytes) != nullptr;
        out.add("%6x %c", u, to ? 'Y' : 'N');
        for (int k = 0; k < 4; ++k) {
            out.add(" %02x", static_cast<unsigned char>(bytes[k]));
        }
        out.add("  %c  %4x%s\n", from ? 'Y' : 'N', back[0], back[0] == u ? "(OK)" : "(XX)");
    }
}

} // namespace

extern "C" {

// A column index of -1 says that the table has no such column. The k_cp1250 table serves five
// entries that differ only in the number before the parser.
const unicode_map_entry unicode_map_list[UNICODE_MAP_COUNT] = {
    {k_jisx0201, rows_of(k_jisx0201), "%i %i", 1, -1, 0, -1, 1, unicode_parse_japanese_tbl, 0},
    {k_jisx0208, rows_of(k_jisx0208), "%i %i %i", 2, 1, 0, -1, 1, unicode_parse_japanese_tbl, 0},
    {k_jisx0212, rows_of(k_jisx0212), "%i %i", 1, 0, -1, -1, 1, unicode_parse_japanese_tbl, 1},
    {k_ksc5601, rows_of(k_ksc5601), "%i %i", 1, -1, -1, 0, 8, unicode_parse_euc_tbl, 0},
    {k_big5, rows_of(k_big5), "%i %i", 1, -1, -1, 0, 9, unicode_parse_chinese_tw_tbl, 0},
    {k_gb2312, rows_of(k_gb2312), "%i %i", 1, -1, -1, 0, 10, unicode_parse_chinese_cn_tbl, 0},
    {k_cp1251, rows_of(k_cp1251), "%i %i", 1, -1, -1, 0, 4, unicode_parse_sb_tbl, 0},
    {k_iso8859_8, rows_of(k_iso8859_8), "%i %i", 1, -1, -1, 0, 12, unicode_parse_sb_tbl, 0},
    {k_cp1253, rows_of(k_cp1253), "%i %i", 1, -1, -1, 0, 13, unicode_parse_sb_tbl, 0},
    {k_cp1254, rows_of(k_cp1254), "%i %i", 1, -1, -1, 0, 14, unicode_parse_sb_tbl, 0},
    {k_cp1250, rows_of(k_cp1250), "%i %i", 1, -1, -1, 0, 15, unicode_parse_sb_tbl, 0},
    {k_cp1250, rows_of(k_cp1250), "%i %i", 1, -1, -1, 0, 16, unicode_parse_sb_tbl, 0},
    {k_cp1250, rows_of(k_cp1250), "%i %i", 1, -1, -1, 0, 17, unicode_parse_sb_tbl, 0},
    {k_cp1250, rows_of(k_cp1250), "%i %i", 1, -1, -1, 0, 18, unicode_parse_sb_tbl, 0},
    {k_cp1250, rows_of(k_cp1250), "%i %i", 1, -1, -1, 0, 20, unicode_parse_sb_tbl, 0},
};

// Kept outside the list; it uses the same column layout, number and parser as the k_ksc5601 entry
// there.
const unicode_map_entry unicode_map_hangul11 = {
    k_ksc5601_hangul11, rows_of(k_ksc5601_hangul11), "%i %i", 1, -1, -1, 0, 8, unicode_parse_euc_tbl, 0};

void SetUpTables() {
    lang_get_language();
    // A second set-up rebuilds the tables in place of the first ones, whose blocks go back.
    if (uni2wchr_tbl != nullptr) {
        freemem_and_clear(&uni2wchr_tbl);
    }
    uni2wchr_tbl = static_cast<uint16_t*>(getmem(kTableSize * 2));
    // Zero means "no wide equivalent", so units that fail the round trip below need no further
    // marking.
    std::memset(uni2wchr_tbl, 0, kTableSize * 2);
    // Starts at 1 because 0 is the terminator and would give an empty string; conversions treat
    // unit 0 on its own.
    for (int32_t u = 1; u < kTableSize; ++u) {
        const char16_t wide[2] = {static_cast<char16_t>(u), 0};
        char bytes[5] = {};
        char16_t back[6] = {};
        // A unit counts as part of the locale only when it converts to bytes and comes back as
        // itself and nothing more. A replacement character or a split into several units fails
        // this test, and the unit is then escaped in conversions.
        if (ct_wcs_to_mbs(bytes, wide) != nullptr && ct_mbs_to_wcs(back, bytes) != nullptr && back[0] == u &&
            back[1] == 0) {
            uni2wchr_tbl[u] = static_cast<uint16_t>(u);
        }
    }
    // Has to follow the loop, since it collects the nonzero entries that the loop wrote.
    fill_reverse_tbl();
    if (safe2uni != nullptr) {
        dbg_err_crash("SetUpTables", "safe2uni already allocated!");
        freemem_and_clear(&safe2uni);
    }
    safe2uni = static_cast<uint16_t*>(getmem(128 * 2));
    std::fill_n(safe2uni, 128, 0xFFFF);
    // The count is fixed at 64 because the array also holds a terminator, which must not become a
    // symbol.
    for (int i = 0; i < 64; ++i) {
        const uint32_t code = kAlphabet[i];
        if (code > 127) {
            dbg_err_crash("SetUpTables", "SetUpTables: array index %d exceeds maximum value %d", int(code),
                          127);
            continue;
        }
        safe2uni[code] = static_cast<uint16_t>(i);
    }
}

void fill_reverse_tbl() {
    if (wchr2uni_tbl != nullptr) {
        dbg_err_crash("fill_reverse_tbl", "wchr2uni_tbl already allocated!");
        freemem_and_clear(&wchr2uni_tbl);
    }
    // Starts at 1 to reserve a spare slot for the florin pair, which may not be among the units of
    // the locale.
    int32_t count = 1;
    for (int32_t u = 0; u < kTableSize; ++u) {
        count += uni2wchr_tbl[u] != 0;
    }
    auto* pairs = static_cast<WcharPair*>(getmem(count * static_cast<int32_t>(sizeof(WcharPair))));
    int32_t n = 0;
    for (int32_t u = 0; u < kTableSize; ++u) {
        if (uni2wchr_tbl[u] != 0) {
            // The direction is turned here: the table value becomes the key and the index becomes
            // the Unicode value.
            pairs[n++] = {uni2wchr_tbl[u], static_cast<uint16_t>(u)};
        }
    }
    pairs[n] = {0, 0};
    if (florin_unit == 0) {
        florin_unit = florin_from_byte();
        if (florin_unit == 0) {
            dbg_order_msg("fill_reverse_tbl", "no wchar_t for florin (%x); using default", 0xA4);
            florin_unit = 0x00A4;
        }
    }
    // Looks for the florin among the n collected pairs; if it is absent, the result is the spare
    // slot at pairs[n]. With three pairs, a hit rewrites one of them and the count falls from 4 to
    // 3; a miss fills the fourth and the count stays 4.
    WcharPair* used =
        std::find_if(pairs, pairs + n, [](const WcharPair& p) { return p.wide == florin_unit; });
    if (used != pairs + n) {
        --count;
    }
    *used = {florin_unit, florin_unicode()};
    // find_pair depends on this order. The florin pair may have been put at the end, so sorting
    // has to come after it.
    std::stable_sort(pairs, pairs + count,
                     [](const WcharPair& a, const WcharPair& b) { return a.wide < b.wide; });
    wchr2uni_tbl = pairs;
    wchr2uni_count = count;
}

void dump_unicode_tables() {
    if (!table_trace() || uni2wchr_tbl == nullptr) {
        return;
    }
    DumpText out;
    out.add("\n\tFILLED UNICODE->WCHAR_T TABLE\n");
    for (int32_t u = 0; u < kTableSize; ++u) {
        if (u % 8 == 0) {
            out.add("%4x ", u);
        }
        out.add(u % 8 == 7 ? "%8x \n" : "%8x ", uni2wchr_tbl[u]);
    }
    out.add(
        "\n\tWCHAR_T->UNICODE TABLE\nINDEX   wchar_t  Uni   wchar_t  Uni   wchar_t  Uni   wchar_t  Uni\n");
    for (int32_t i = 0; i < wchr2uni_count; ++i) {
        if (i % 4 == 0) {
            out.add("%5d", i);
        }
        out.add(i % 4 == 3 ? " %8x %4x\n" : " %8x %4x", wchr2uni_tbl[i].wide, wchr2uni_tbl[i].uni);
    }
    out.add("\n\tEUC equivalents of supported wchar_t:\n");
    for (int32_t i = 0; i < wchr2uni_count; ++i) {
        char bytes[8] = {};
        char16_t back = 0;
        const int n = btk_wctomb(bytes, wchr2uni_tbl[i].wide);
        btk_mbtowc(&back, bytes, n > 0 ? static_cast<size_t>(n) : 1);
        out.add("%8x", wchr2uni_tbl[i].wide);
        out.add(" %1d", n);
        for (int k = 0; k < 4; ++k) {
            out.add(" %02x", static_cast<unsigned char>(bytes[k]));
        }
        out.add("   %8x%s", back, back == wchr2uni_tbl[i].wide ? "(OK)" : "(XX)");
        out.add(i % 2 == 1 ? "\n" : "  ");
    }
    dump_round_trips(out);
    out.add("\n\n");
}

int set__display_florin(int flag) {
    display_florin = flag != 0 ? 1 : 0;
    // Before the tables exist, storing the flag is enough, because fill_reverse_tbl reads it
    // through florin_unicode(). Afterwards the finished pair has to be changed here.
    if (wchr2uni_tbl != nullptr) {
        WcharPair* pair = const_cast<WcharPair*>(find_pair(florin_unit));
        if (pair == nullptr) {
            dbg_err_crash("set__display_florin", "could not find wchar_t %x in existing table", florin_unit);
        } else {
            pair->uni = florin_unicode();
        }
    }
    return display_florin;
}

int get__display_florin() {
    return display_florin;
}

// Copies up to the first zero, count units or capacity units, whichever comes first, and returns
// the number copied. If that equals the capacity, no terminator is written.
int32_t OzmUnicodeToWstr_cast(const char16_t* unicode, int32_t count, char16_t* wide, int32_t capacity) {
    if (unicode == nullptr || wide == nullptr) {
        dbg_err_crash("OzmUnicodeToWstr_cast",
                      unicode == nullptr ? "illegal NULL input" : "illegal NULL output");
        return -1;
    }
    int32_t n = 0;
    while (n < capacity && n < count && unicode[n] != 0) {
        wide[n] = unicode[n];
        ++n;
    }
    if (n < capacity) {
        wide[n] = 0;
    }
    return n;
}

// The terminator is written only when room is left: four units into a capacity of 4 return 4 and
// add no zero.
int32_t OzmWstrToUnicode_cast(const char16_t* wide, char16_t* unicode, int32_t capacity) {
    if (wide == nullptr || unicode == nullptr) {
        dbg_err_crash("OzmWstrToUnicode_cast",
                      wide == nullptr ? "illegal NULL input" : "illegal NULL output");
        return -1;
    }
    int32_t n = 0;
    while (n < capacity && wide[n] != 0) {
        unicode[n] = wide[n];
        ++n;
    }
    if (n < capacity) {
        unicode[n] = 0;
    }
    return n;
}

// Copies units without the tables and without decoding escapes; the one change is the florin unit,
// which becomes the euro sign while the display switch is off. The output needs room for the whole
// input and its terminator.
int32_t OzmWstrToUnicode_force(const char16_t* wide, char16_t* unicode) {
    // The florin unit is needed only for the replacement, and this path may run before
    // fill_reverse_tbl has looked it up.
    if (!display_florin && florin_unit == 0) {
        florin_unit = florin_from_byte();
        if (florin_unit == 0) {
            dbg_order_msg("(Windows)OzmWstrToUnicode_force", "no wchar_t for char %x", 0xA4);
            florin_unit = 0x00A4;
        }
    }
    int32_t n = 0;
    for (; wide[n] != 0; ++n) {
        unicode[n] = !display_florin && wide[n] == florin_unit ? u'\u20AC' : wide[n];
    }
    unicode[n] = 0;
    return n;
}

// Returns the number of units the input asks for, even beyond the capacity, which includes the
// terminator. With capacity 3, two units are written and a longer input still goes on counting, so
// a result below the capacity means that nothing was cut off.
int32_t OzmsafeWstrToSizedUnicode_low(const char16_t* wide, int escapes_expected, char16_t* unicode,
                                      int32_t capacity) {
    static constexpr const char* kName = "OzmsafeWstrToSizedUnicode_low";
    if (wide == nullptr || unicode == nullptr) {
        dbg_err_crash(kName, wide == nullptr ? "illegal NULL input" : "illegal NULL output");
        return -1;
    }
    build_tables_once();
    if (conversion_trace()) {
        trace_units("OzmsafeWstrToSizedUnicode_low:\n\tinput:", wide,
                    static_cast<int32_t>(std::char_traits<char16_t>::length(wide)), " %8x");
    }
    bool in_run = false;
    int32_t n = 0;
    char16_t* out = unicode;
    const char16_t* p = wide;
    // A symbol's value when its code is in range; -1 out of the alphabet, -2 above 127.
    auto symbol = [](char16_t c) { return c > 127 ? -2 : (safe2uni[c] == 0xFFFF ? -1 : safe2uni[c]); };
    while (*p != 0) {
        // The marker is skipped and the first triplet is decoded in the same pass, so p must not
        // rest on the terminator after the skip.
        if (starts_with(p, kBegin)) {
            if (in_run) {
                dbg_err_crash(kName, "BEGIN_SAFEMODE_MARK found in '%s' while in safemode", str_ret(p));
                break;
            }
            // An unexpected marker is reported, and if the report returns, the run is decoded all
            // the same.
            if (!escapes_expected) {
                dbg_err_crash(kName, "BEGIN_SAFEMODE_MARK found in allegedly unencoded widestring '%s'",
                              str_ret(p));
            }
            in_run = true;
            p += kBegin.size();
            if (*p == 0) {
                dbg_err_crash(kName, "no input after begin-encoding marker");
                break;
            }
        } else if (in_run && starts_with(p, kEnd)) {
            in_run = false;
            p += kEnd.size();
            if (*p == 0) {
                break;
            }
        }
        // Counted before the room test, so a unit is stored only if a place for the terminator
        // remains after it.
        ++n;
        if (in_run) {
            if (n >= capacity) {
                // Without room a triplet is stepped over unchecked; the zero test stops an
                // incomplete one at the end of the text.
                for (int k = 0; k < 3 && *p != 0; ++k) {
                    ++p;
                }
                continue;
            }
            int32_t value = 0;
            if (p[0] > 127) {
                dbg_err_crash(kName, "invalid input(0): %d", p[0]);
            } else {
                // The first symbol holds the top six bits. For 74B the values are 8, 5 and 12, and
                // 8 * 1024 + 5 * 32 + 12 is 0x20AC.
                value = safe2uni[p[0]] * 1024 & 0xFFFF;
            }
            if (p[1] == 0) {
                dbg_err_crash(kName, "input too short (1)");
                break;
            }
            const int s2 = symbol(p[1]);
            if (s2 == -2) {
                // The second and third symbols hold five bits each, so only '-' to 'U' (0 to 31)
                // may stand there; a larger value would spill into the bits of the symbol before
                // it.
                dbg_err_crash(kName, "invalid input(1): %d", p[1]);
            } else if (s2 < 0 || s2 > 31) {
                dbg_err_crash(kName, "invalid input(1a): %d", p[1]);
                break;
            } else {
                value += s2 * 32;
            }
            if (p[2] == 0) {
                dbg_err_crash(kName, "input too short(2)");
                break;
            }
            const int s3 = symbol(p[2]);
            if (s3 == -2) {
                dbg_err_crash(kName, "invalid input(2): %d", p[2]);
            } else if (s3 < 0 || s3 > 31) {
                dbg_err_crash(kName, "invalid input(1a): %d", p[2]);
                break;
            } else {
                value += s3;
            }
            *out++ = static_cast<char16_t>(value);
            p += 3;
            continue;
        }
        // Units beyond the room are counted without a lookup, so a unit without a pair ends the
        // conversion only while there is room.
        if (n < capacity) {
            const WcharPair* pair = find_pair(*p);
            if (pair == nullptr) {
                if (table_trace()) {
                    dbg_order_msg(kName, "no Unicode for wchar 0x%x", *p);
                }
                *out++ = 0;
                // The zero just written ends the text here, and the unit stays in the returned
                // count.
                break;
            }
            *out++ = pair->uni;
        }
        ++p;
    }
    *out = 0;
    // Also reached after the breaks inside a triplet, since they leave the run open.
    if (in_run) {
        dbg_err_crash(kName, "string ended in encoded mode");
    }
    if (conversion_trace()) {
        trace_units("\toutput:", unicode, static_cast<int32_t>(out - unicode), " %4x");
    }
    return n;
}

// Returns the full size without the terminator, whether or not it fitted. If the locale lacks
// U+20AC, A followed by it becomes A=%%%74B%=, which is 1 + 4 + 3 + 2 = 10 units and needs a
// capacity of 11. Capacity 0 gives a pure count, but the output pointer must still not be null.
int32_t OzmsafeUnicodeToSizedWstr_low(const char16_t* unicode, int32_t count, int escapes, char16_t* wide,
                                      int32_t capacity) {
    static constexpr const char* kName = "OzmsafeUnicodeToSizedWstr_low";
    if (unicode == nullptr || wide == nullptr) {
        dbg_err_crash(kName, unicode == nullptr ? "illegal NULL input" : "illegal NULL output");
        return -1;
    }
    build_tables_once();
    if (conversion_trace()) {
        trace_units("OzmsafeUnicodeToSizedWstr_low:\n\tinput:", unicode, count, " %4x");
    }
    bool in_run = false;
    int32_t m = 0;
    char16_t* out = wide;
    // Each piece goes out only while the running size stays below the capacity.
    auto piece = [&](std::u16string_view units) {
        m += static_cast<int32_t>(units.size());
        // The size only grows, so after the first piece that does not fit no later one is written.
        // The output is a prefix made of whole pieces, with room left for the terminator.
        if (m < capacity) {
            out = std::copy(units.begin(), units.end(), out);
        }
    };
    for (int32_t i = 0; i < count; ++i) {
        const char16_t u = unicode[i];
        // Unit 0xFFFF lies past the end of the table and is handled as having no equivalent; its
        // escape is zUU.
        const uint16_t w = u == 0xFFFF ? 0 : uni2wchr_tbl[u];
        // Zero in the table normally means no equivalent, but input unit 0 really is 0 and is
        // copied. The count, not a zero, ends the input.
        if (w != 0 || u == 0) {
            // The run is closed just before the first unit that needs no escape, so neighbouring
            // escaped units share one pair of markers.
            if (in_run) {
                in_run = false;
                piece(kEnd);
            }
            const char16_t unit = w;
            piece(std::u16string_view(&unit, 1));
            continue;
        }
        // Without escapes the conversion ends at the first unknown unit, and the part before it is
        // returned.
        if (!escapes) {
            dbg_order_msg(kName, "received out-of-locale Unicode %x", u);
            break;
        }
        if (!in_run) {
            in_run = true;
            piece(kBegin);
        }
        // Splits the 16 bits as 6 + 5 + 5, so the first index reaches 63 and the other two reach
        // 31.
        const char16_t triplet[3] = {kAlphabet[u >> 10], kAlphabet[(u >> 5) & 31], kAlphabet[u & 31]};
        piece(std::u16string_view(triplet, 3));
        if (table_trace()) {
            redir_printf("UNICODE -- unknown symbol 0x%x\n", u);
        }
    }
    // Input that ends with an escaped unit still has an open run, which the decoder would report.
    if (in_run) {
        piece(kEnd);
    }
    if (capacity > 0) {
        *out = 0;
    }
    if (conversion_trace()) {
        trace_units("\toutput:", wide, static_cast<int32_t>(out - wide), " %8x");
    }
    return m;
}

// Both branches copy units as they are, without tables or escapes, up to a zero or the given
// length. The output needs room for length + 1 units.
int32_t OzmUnicodeToWstr(int32_t length, const char16_t* unicode, char16_t* wide) {
    if (length < 0) {
        dbg_err_crash("OzmUnicodeToWstr", "illegal in_len");
        return -1;
    }
    if (btk_unicode_enabled()) {
        // INT32_MAX lifts the capacity limit, so the caller's buffer has to hold whatever the
        // length allows.
        return OzmUnicodeToWstr_cast(unicode, length, wide, INT32_MAX);
    }
    int32_t n = 0;
    for (; n < length && unicode[n] != 0; ++n) {
        wide[n] = unicode[n];
    }
    wide[n] = 0;
    return n;
}

int32_t OzmUnicodeToWstr2(int32_t length, const char16_t* unicode, char16_t* wide) {
    return OzmUnicodeToWstr(length, unicode, wide);
}

// The result differs by mode: the plain copy returns the units written, at most the capacity,
// while the escaping form returns the size needed, which can be larger.
int32_t OzmUnicodeToSizedWstr(const char16_t* unicode, int32_t count, char16_t* wide, int32_t capacity) {
    return btk_unicode_enabled() ? OzmUnicodeToWstr_cast(unicode, count, wide, capacity)
                                 : OzmsafeUnicodeToSizedWstr_low(unicode, count, 1, wide, capacity);
}

// Neither branch decodes escape markers; they are copied as ordinary text. Text with escapes has
// to go through the sized or safe forms.
int32_t OzmWstrToUnicode(const char16_t* wide, char16_t* unicode) {
    return btk_unicode_enabled() ? OzmWstrToUnicode_cast(wide, unicode, INT32_MAX)
                                 : OzmWstrToUnicode_force(wide, unicode);
}

// The first argument is ignored.
int32_t OzmWstrToUnicode3(intptr_t, const char16_t* wide, char16_t* unicode) {
    return OzmWstrToUnicode(wide, unicode);
}

// As with the opposite direction, the plain copy returns at most the capacity and can leave the
// text unterminated when full, while the decoding form returns the size needed.
int32_t OzmWstrToSizedUnicode(const char16_t* wide, char16_t* unicode, int32_t capacity) {
    return btk_unicode_enabled() ? OzmWstrToUnicode_cast(wide, unicode, capacity)
                                 : OzmsafeWstrToSizedUnicode_low(wide, 1, unicode, capacity);
}

// Uses tables and escapes whatever btk_unicode_enabled() says, unlike OzmUnicodeToSizedWstr.
int32_t OzmsafeUnicodeToSizedWstr(const char16_t* unicode, int32_t count, char16_t* wide, int32_t capacity) {
    return OzmsafeUnicodeToSizedWstr_low(unicode, count, 1, wide, capacity);
}

int32_t OzmsafeWstrToSizedUnicode(const char16_t* wide, char16_t* unicode, int32_t capacity) {
    return OzmsafeWstrToSizedUnicode_low(wide, 1, unicode, capacity);
}

// Brings each row to an EUC code, from the JIS column if there is one and otherwise from the
// Shift-JIS column. The forward table must already be allocated, as for the other parsers.
void unicode_parse_japanese_tbl(unicode_map_entry entry) {
    int32_t read = 0;
    int32_t failed = 0;
    for (int32_t i = 0; i + 1 < entry.rows; ++i) {
        const MapRow& row = entry.table[i];
        int32_t code =
            entry.jis_column >= 0 ? row.column[entry.jis_column] : row.column[entry.shift_jis_column];
        // Only two-byte Shift-JIS codes are turned into JIS; codes below 0x100 are single bytes
        // and go on unchanged.
        if (entry.jis_column < 0 && code >= 0x100) {
            auto lead = static_cast<uint8_t>(code >> 8);
            auto trail = static_cast<uint8_t>(code & 0xFF);
            shift_jis_to_jis(&lead, &trail);
            code = lead << 8 | trail;
        }
        code = entry.code_set_3 ? jis212_to_euc_code(static_cast<uint16_t>(code))
                                : jis_to_euc_code(static_cast<uint16_t>(code));
        (euc_store(static_cast<uint16_t>(code), entry, row) ? read : failed) += 1;
    }
    if (table_trace()) {
        redir_printf("\t(read %d codes, failed %d)\n", read, failed);
    }
}

void unicode_parse_euc_tbl(unicode_map_entry entry) {
    parse_euc_rows(
        entry, [&](const MapRow& row) { return static_cast<uint16_t>(row.column[entry.code_column]); },
        kEucCounts);
}

// The table holds 7-bit codes; adding 0x8080 sets both high bits, so 0x3021 becomes 0xB0A1 and
// euc_bytes gives two bytes.
void unicode_parse_chinese_cn_tbl(unicode_map_entry entry) {
    parse_euc_rows(
        entry,
        [&](const MapRow& row) { return static_cast<uint16_t>(row.column[entry.code_column] + 0x8080); },
        kEucCounts);
}

// The code is split straight into its lead and trail byte without the EUC step, and both bytes
// must be used up by the conversion. Failures are reported even outside the table trace.
void unicode_parse_chinese_tw_tbl(unicode_map_entry entry) {
    int32_t read = 0;
    int32_t failed = 0;
    for (int32_t i = 0; i + 1 < entry.rows; ++i) {
        const MapRow& row = entry.table[i];
        const int32_t code = row.column[entry.code_column];
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        char16_t unit = 0;
        if (btk_mbtowc(&unit, bytes, 2) == 2) {
            store(row_unicode(entry, row), unit);
            ++read;
        } else {
            dbg_order_msg("unicode_parse_chinese_tw_tbl", "Unable to convert char-#[%d] [%X] \n", i + 1,
                          code);
            ++failed;
        }
    }
    if (table_trace()) {
        redir_printf(kEucCounts, read, failed);
    }
}

void unicode_parse_sb_tbl(unicode_map_entry entry) {
    int32_t read = 0;
    int32_t failed = 0;
    for (int32_t i = 0; i + 1 < entry.rows; ++i) {
        const MapRow& row = entry.table[i];
        const char byte[2] = {static_cast<char>(row.column[entry.code_column] & 0xFF), 0};
        char16_t wide[4] = {};
        // A byte that does not convert stores nothing.
        if (ct_mbs_to_wcs(wide, byte) == nullptr) {
            ++failed;
            continue;
        }
        const uint16_t uni = row_unicode(entry, row);
        // Read before store() overwrites it. A row that replaces a different unit is counted as
        // failed, yet its new value is stored.
        const uint16_t before = uni2wchr_tbl[uni];
        (before == 0 || before == wide[0] ? read : failed) += 1;
        store(uni, wide[0]);
    }
    if (table_trace()) {
        redir_printf("\t(read %d codes, failed %d)\n", read, failed);
    }
}

// Maps units with a high byte of 0xF0 to 0xF8 and a low byte of 0x40 to 0xFC down by 0x40: 0xF040
// gives 0xF000 and 0xF8FC gives 0xF8BC. A unit outside these ranges, such as 0xF03F, gives 0.
uint16_t user_defined_unit_map(uint16_t unit) {
    const int high = unit >> 8;
    const int low = unit & 0xFF;
    return high >= 0xF0 && high <= 0xF8 && low >= 0x40 && low <= 0xFC ? static_cast<uint16_t>(unit - 0x40)
                                                                      : 0;
}

char16_t* wstr_strip_markers(const char16_t* text) {
    return wstr_strip_markers_mode(text, strip_mode);
}

// Returns a new text and leaves the input alone; null comes back for null input or for mode 2
// without a bar. Menu|'Open' gives Menu in mode 0 and Open in modes 1 and 2.
char16_t* wstr_strip_markers_mode(const char16_t* text, int mode) {
    if (text == nullptr) {
        return nullptr;
    }
    char16_t* copy = ct_wcsdup(text);
    // Mode 3 returns the copy before any step, so escapes, bars and quotes all stay.
    if (mode == 3) {
        return copy;
    }
    // The cut edits the copy in place and leaves its address unchanged, so both arguments refer to
    // the same block. The call may free that block, so only its result may be used afterwards.
    copy = wstr_context_part(copy, wstr_cut_context(copy), mode);
    if (copy != nullptr) {
        wstr_unquote(copy);
    }
    return copy;
}

// Sets the mode used by wstr_strip_markers. The value is not checked; one outside 0 to 3 keeps
// both sides of the bar but still drops escapes before bars and the outer quotes.
int set__strip_mode(int mode) {
    return strip_mode = mode;
}
int get__strip_mode() {
    return strip_mode;
}
// Stores and returns the flag as given, whereas set__display_florin reduces its flag to 0 or 1.
int set__ui_trans_special(int flag) {
    return ui_trans_special = flag;
}
int get__ui_trans_special() {
    return ui_trans_special;
}
int set__msg_trans(int flag) {
    return msg_trans = flag;
}
int get__msg_trans() {
    return msg_trans;
}
int set__ui_trans_general(int flag) {
    return ui_trans_general = flag;
}
int get__ui_trans_general() {
    return ui_trans_general;
}
int set__spare_switch(int flag) {
    return spare_switch = flag;
}
int get__spare_switch() {
    return spare_switch;
}

} // extern "C"
