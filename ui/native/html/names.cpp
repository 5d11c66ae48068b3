// The character set names of META elements and the character entity references of HTML 4.01.
#include "ui/native/html/html_text.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Ordered as the C library's case-insensitive comparison orders them, for binary search. The ids
// are the encodings of the Unicode layer: 1 UTF-8, 2 and 3 UTF-16 little- and big-endian, 11 to 25
// ISO 8859, 30 Thai, 35 to 39 Windows code pages, 45 GB 2312, 46 Big5, 47 Shift_JIS, 48 EUC-KR,
// 50 EUC-JP, 51 GBK, 55 KOI8-R. "ibm819" is ISO 8859-1.
constexpr uiHtmlCharsetName kCharsets[] = {
    {"ANSI_X3.4-1968", 37}, {"ANSI_X3.4-1986", 37}, {"arabic", 16}, {"ascii", 37}, {"Big5", 46},
    {"chinese", 45}, {"cn-big5", 46}, {"CN-GB", 45}, {"cp367", 37}, {"cp819", 11}, {"csASCII", 37},
    {"csbig5", 46}, {"csEUCKR", 48}, {"csEUCPkdFmtJapanese", 50}, {"csGB2312", 45}, {"csGB231280", 45},
    {"csISO", 11}, {"csISO58GB231280", 45}, {"csISOLatin4", 14}, {"csISOLatin5", 19},
    {"csISOLatinArabic", 16}, {"csISOLatinCyrillic", 15}, {"csISOLatinGreek", 17}, {"csISOLatinHebrew", 18},
    {"csKOI8R", 55}, {"csKSC56011987", 48}, {"csShiftJIS", 47}, {"csWindows31J", 47}, {"cyrillic", 15},
    {"DOS-874", 30}, {"ECMA-114", 16}, {"ECMA-118", 17}, {"ELOT_928", 17}, {"EUC-JP", 50}, {"EUC-KR", 48},
    {"Extended_UNIX_Code_Packed_Format_for_Japanese", 50}, {"GB2312", 45}, {"GB2312-80", 45},
    {"GB231280", 45}, {"GB_2312-80", 45}, {"GBK", 51}, {"greek", 17}, {"greek8", 17}, {"hebrew", 18},
    {"IBM367", 37}, {"ibm819", 11}, {"ISO-8859-1", 11}, {"ISO-8859-11", 30}, {"ISO-8859-15", 25},
    {"ISO-8859-2", 12}, {"ISO-8859-3", 13}, {"ISO-8859-4", 14}, {"ISO-8859-5", 15}, {"ISO-8859-6", 16},
    {"ISO-8859-7", 17}, {"ISO-8859-8", 18}, {"ISO-8859-9", 19}, {"iso-ir-100", 11}, {"iso-ir-109", 13},
    {"iso-ir-110", 14}, {"iso-ir-126", 17}, {"iso-ir-127", 16}, {"iso-ir-138", 18}, {"iso-ir-144", 15},
    {"iso-ir-148", 19}, {"iso-ir-149", 48}, {"iso-ir-58", 45}, {"iso-ir-6", 37}, {"ISO646-US", 37},
    {"iso8859-1", 11}, {"ISO_646.irv:1991", 37}, {"iso_8859-1", 11}, {"ISO_8859-15", 25},
    {"iso_8859-1:1987", 11}, {"ISO_8859-3", 13}, {"ISO_8859-3:1988", 13}, {"ISO_8859-4", 14},
    {"ISO_8859-4:1988", 14}, {"ISO_8859-5", 15}, {"ISO_8859-5:1988", 15}, {"ISO_8859-6", 16},
    {"ISO_8859-6:1987", 16}, {"ISO_8859-7", 17}, {"ISO_8859-7:1987", 17}, {"ISO_8859-8", 18},
    {"ISO_8859-8:1988", 18}, {"ISO_8859-9", 19}, {"ISO_8859-9:1989", 19}, {"koi", 55}, {"koi8", 55},
    {"KOI8-R", 55}, {"koi8r", 55}, {"korean", 48}, {"ks_c_5601", 48}, {"ks_c_5601-1989", 48},
    {"ks_c_5601_1987", 48}, {"KSC5601", 48}, {"KSC_5601", 48}, {"l1", 11}, {"l3", 13}, {"l4", 14},
    {"l5", 19}, {"l9", 25}, {"Latin1", 11}, {"Latin3", 13}, {"Latin4", 14}, {"Latin5", 19}, {"Latin9", 25},
    {"ms_Kanji", 47}, {"Shift-JIS", 47}, {"Shift_JIS", 47}, {"SJIS", 47}, {"TIS-620", 30}, {"unicode", 2},
    {"unicodeFFFE", 3}, {"us", 37}, {"us-ascii", 37}, {"utf-16", 2}, {"UTF-8", 1}, {"UTF8", 1},
    {"UTF_8", 1}, {"visual", 18}, {"windows-1250", 35}, {"windows-1251", 36}, {"windows-1252", 37},
    {"windows-1253", 38}, {"windows-1254", 39}, {"windows-1255", 18}, {"windows-874", 30}, {"x-ansi", 37},
    {"x-cp1250", 35}, {"x-cp1251", 36}, {"x-euc", 50}, {"x-euc-jp", 50}, {"x-ms-cp932", 47}, {"x-sjis", 47},
    {"x-x-big5", 46},
};

// Sorted by name, byte-wise.
constexpr uiHtmlEntity kEntities[] = {
    {"AElig", 0x00C6}, {"Aacute", 0x00C1}, {"Acirc", 0x00C2}, {"Agrave", 0x00C0}, {"Alpha", 0x0391},
    {"Aring", 0x00C5}, {"Atilde", 0x00C3}, {"Auml", 0x00C4}, {"Beta", 0x0392}, {"Ccedil", 0x00C7},
    {"Chi", 0x03A7}, {"Dagger", 0x2021}, {"Delta", 0x0394}, {"ETH", 0x00D0}, {"Eacute", 0x00C9},
    {"Ecirc", 0x00CA}, {"Egrave", 0x00C8}, {"Epsilon", 0x0395}, {"Eta", 0x0397}, {"Euml", 0x00CB},
    {"Gamma", 0x0393}, {"Iacute", 0x00CD}, {"Icirc", 0x00CE}, {"Igrave", 0x00CC}, {"Iota", 0x0399},
    {"Iuml", 0x00CF}, {"Kappa", 0x039A}, {"Lambda", 0x039B}, {"Mu", 0x039C}, {"Ntilde", 0x00D1},
    {"Nu", 0x039D}, {"OElig", 0x0152}, {"Oacute", 0x00D3}, {"Ocirc", 0x00D4}, {"Ograve", 0x00D2},
    {"Omega", 0x03A9}, {"Omicron", 0x039F}, {"Oslash", 0x00D8}, {"Otilde", 0x00D5}, {"Ouml", 0x00D6},
    {"Phi", 0x03A6}, {"Pi", 0x03A0}, {"Prime", 0x2033}, {"Psi", 0x03A8}, {"Rho", 0x03A1},
    {"Scaron", 0x0160}, {"Sigma", 0x03A3}, {"THORN", 0x00DE}, {"Tau", 0x03A4}, {"Theta", 0x0398},
    {"Uacute", 0x00DA}, {"Ucirc", 0x00DB}, {"Ugrave", 0x00D9}, {"Upsilon", 0x03A5}, {"Uuml", 0x00DC},
    {"Xi", 0x039E}, {"Yacute", 0x00DD}, {"Yuml", 0x0178}, {"Zeta", 0x0396}, {"aacute", 0x00E1},
    {"acirc", 0x00E2}, {"acute", 0x00B4}, {"aelig", 0x00E6}, {"agrave", 0x00E0}, {"alefsym", 0x2135},
    {"alpha", 0x03B1}, {"amp", 0x0026}, {"and", 0x2227}, {"ang", 0x2220}, {"aring", 0x00E5},
    {"asymp", 0x2248}, {"atilde", 0x00E3}, {"auml", 0x00E4}, {"bdquo", 0x201E}, {"beta", 0x03B2},
    {"brvbar", 0x00A6}, {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0x00E7}, {"cedil", 0x00B8},
    {"cent", 0x00A2}, {"chi", 0x03C7}, {"circ", 0x02C6}, {"clubs", 0x2663}, {"cong", 0x2245},
    {"copy", 0x00A9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0x00A4}, {"dArr", 0x21D3},
    {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0x00B0}, {"delta", 0x03B4}, {"diams", 0x2666},
    {"divide", 0x00F7}, {"eacute", 0x00E9}, {"ecirc", 0x00EA}, {"egrave", 0x00E8}, {"empty", 0x2205},
    {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x03B5}, {"equiv", 0x2261}, {"eta", 0x03B7},
    {"eth", 0x00F0}, {"euml", 0x00EB}, {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x0192},
    {"forall", 0x2200}, {"frac12", 0x00BD}, {"frac14", 0x00BC}, {"frac34", 0x00BE}, {"frasl", 0x2044},
    {"gamma", 0x03B3}, {"ge", 0x2265}, {"gt", 0x003E}, {"hArr", 0x21D4}, {"harr", 0x2194},
    {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0x00ED}, {"icirc", 0x00EE}, {"iexcl", 0x00A1},
    {"igrave", 0x00EC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B}, {"iota", 0x03B9},
    {"iquest", 0x00BF}, {"isin", 0x2208}, {"iuml", 0x00EF}, {"kappa", 0x03BA}, {"lArr", 0x21D0},
    {"lambda", 0x03BB}, {"lang", 0x2329}, {"laquo", 0x00AB}, {"larr", 0x2190}, {"lceil", 0x2308},
    {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA},
    {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x003C}, {"macr", 0x00AF},
    {"mdash", 0x2014}, {"micro", 0x00B5}, {"middot", 0x00B7}, {"minus", 0x2212}, {"mu", 0x03BC},
    {"nabla", 0x2207}, {"nbsp", 0x00A0}, {"ndash", 0x2013}, {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0x00AC},
    {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0x00F1}, {"nu", 0x03BD}, {"oacute", 0x00F3},
    {"ocirc", 0x00F4}, {"oelig", 0x0153}, {"ograve", 0x00F2}, {"oline", 0x203E}, {"omega", 0x03C9},
    {"omicron", 0x03BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0x00AA}, {"ordm", 0x00BA},
    {"oslash", 0x00F8}, {"otilde", 0x00F5}, {"otimes", 0x2297}, {"ouml", 0x00F6}, {"para", 0x00B6},
    {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x03C6}, {"pi", 0x03C0},
    {"piv", 0x03D6}, {"plusmn", 0x00B1}, {"pound", 0x00A3}, {"prime", 0x2032}, {"prod", 0x220F},
    {"prop", 0x221D}, {"psi", 0x03C8}, {"quot", 0x0022}, {"rArr", 0x21D2}, {"radic", 0x221A},
    {"rang", 0x232A}, {"raquo", 0x00BB}, {"rarr", 0x2192}, {"rceil", 0x2309}, {"rdquo", 0x201D},
    {"real", 0x211C}, {"reg", 0x00AE}, {"rfloor", 0x230B}, {"rho", 0x03C1}, {"rlm", 0x200F},
    {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x0161}, {"sdot", 0x22C5},
    {"sect", 0x00A7}, {"shy", 0x00AD}, {"sigma", 0x03C3}, {"sigmaf", 0x03C2}, {"sim", 0x223C},
    {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283},
    {"sup1", 0x00B9}, {"sup2", 0x00B2}, {"sup3", 0x00B3}, {"supe", 0x2287}, {"szlig", 0x00DF},
    {"tau", 0x03C4}, {"there4", 0x2234}, {"theta", 0x03B8}, {"thetasym", 0x03D1}, {"thinsp", 0x2009},
    {"thorn", 0x00FE}, {"tilde", 0x02DC}, {"times", 0x00D7}, {"trade", 0x2122}, {"uArr", 0x21D1},
    {"uacute", 0x00FA}, {"uarr", 0x2191}, {"ucirc", 0x00FB}, {"ugrave", 0x00F9}, {"uml", 0x00A8},
    {"upsih", 0x03D2}, {"upsilon", 0x03C5}, {"uuml", 0x00FC}, {"weierp", 0x2118}, {"xi", 0x03BE},
    {"yacute", 0x00FD}, {"yen", 0x00A5}, {"yuml", 0x00FF}, {"zeta", 0x03B6}, {"zwj", 0x200D},
    {"zwnj", 0x200C},
};

} // namespace

// Returns 0 and sets *id when the name is in the table; returns -1 and leaves *id as it was
// otherwise. Case is ignored but nothing else is adjusted: LATIN1 gives 11, while utf-8 with a
// trailing blank is not found.
int32_t _ui_html_charset_id(const char* name, int32_t* id) {
    if (name == nullptr) {
        return -1;
    }
    const auto* end = std::end(kCharsets);
    // The table has to be in the order of the comparison that searches it. GB_2312-80 stands
    // before GBK, which holds when letters are folded to lower case, where "_" is below "k", but
    // not when they are folded to upper case. Place a new name by that rule; a row out of order
    // can hide itself and its neighbours from the search.
    const auto* found = std::lower_bound(std::begin(kCharsets), end, name, [](const uiHtmlCharsetName& row, const char* key) {
        return btk_stricmp(row.name, key) < 0;
    });
    // The search gives the first row that is not below the name, which need not be equal to it.
    // Latin2 is not in the table and lands on Latin3, so the second comparison rejects it. A name
    // beyond the last row lands on the end, which must be tested before the row is read.
    if (found == end || btk_stricmp(found->name, name) != 0) {
        return -1;
    }
    *id = found->id;
    // Success is 0 here, whereas _ui_html_entity_value reports success as 1 and failure as 0, so
    // the two results cannot be tested the same way.
    return 0;
}

// `name` is the bare name as counted text, without ampersand or semicolon, and needs no
// terminator. Returns 1 and sets *character on a match; returns 0 and leaves *character untouched
// otherwise. A numeric reference such as #160 has no row and gives 0, so it has to be handled
// elsewhere.
int32_t _ui_html_entity_value(const char16_t* name, int32_t length, char16_t* character) {
    // Names are ASCII and at most eight long; anything else is no entity.
    char key[9];
    // The upper limit keeps room for the terminator: thetasym, with length 8, fills key[0] to
    // key[7] and the zero goes to key[8]. A length of 9 would put the zero past the end of the
    // array.
    if (name == nullptr || length < 1 || length >= int32_t(sizeof key)) {
        return 0;
    }
    for (int32_t i = 0; i < length; ++i) {
        // Both tests protect the narrowing below. U+0161 cut to one byte would become "a", so that
        // character followed by mp would pass for amp. A zero inside the counted text would end
        // the key early, so lt followed by a zero and more characters would pass for lt.
        if (name[i] == 0 || name[i] >= 0x80) {
            return 0;
        }
        key[i] = char(name[i]);
    }
    // The array starts uninitialised and the loop copies no terminator, yet strcmp reads up to
    // one, both in the search and in the check after it.
    key[length] = 0;
    const auto* end = std::end(kEntities);
    // Case matters here, unlike in the character set lookup: dagger is U+2020 and Dagger is
    // U+2021. In byte order capitals come before small letters, so dArr stands before dagger, and
    // a new row has to follow that.
    const auto* found = std::lower_bound(std::begin(kEntities), end, key, [](const uiHtmlEntity& row, const char* k) {
        return std::strcmp(row.name, k) < 0;
    });
    // The whole name has to match; a known beginning is not enough. The name ampx lands on "and",
    // the row after amp, and gives 0, so a caller that wants to accept amp there has to ask again
    // with length 3.
    if (found == end || std::strcmp(found->name, key) != 0) {
        return 0;
    }
    *character = found->value;
    // One UTF-16 unit is enough for each result: the largest value in the table is 0x2666 (diams),
    // so no surrogate pairs arise.
    return 1;
}

// Hands out the static table itself, which lasts as long as the program and must not be freed. It
// has no closing row, so *count is the limit for a walk. Several names share an id, and a walk
// looking for an id meets them in name order: for 11 it finds cp819 before ISO-8859-1.
const uiHtmlCharsetName* _ui_html_charset_table(int32_t* count) {
    *count = int32_t(std::size(kCharsets));
    return kCharsets;
}

// Also the static table itself, without a closing row. The rows follow the names and not the
// characters, so finding the name for a character takes a walk over *count rows: 0x0022 (quot)
// stands far behind 0x0026 (amp).
const uiHtmlEntity* _ui_html_entity_table(int32_t* count) {
    *count = int32_t(std::size(kEntities));
    return kEntities;
}
