// The font set as programs see it: enumeration of faces, styles and character sets, private fonts
// from files and memory images, and the characters a font covers.
#include "platform/win/gdi.h"
#include "platform/win/internal/fonts.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/state.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat::win {

using namespace detail;

namespace {

// `bit` is tested against a face's code-page mask, `charset` is matched with the caller's request,
// and `name` is reported as elfScript.
struct Script {
    int bit;
    uint8_t charset;
    const char16_t* name;
};
// Code-page bits of the OS/2 table and the character sets they stand for.
constexpr Script kScripts[] = {
    {0, ANSI_CHARSET, u"Western"},          {1, EASTEUROPE_CHARSET, u"Central European"},
    {2, RUSSIAN_CHARSET, u"Cyrillic"},      {3, GREEK_CHARSET, u"Greek"},
    {4, TURKISH_CHARSET, u"Turkish"},       {5, HEBREW_CHARSET, u"Hebrew"},
    {6, ARABIC_CHARSET, u"Arabic"},         {7, BALTIC_CHARSET, u"Baltic"},
    {8, VIETNAMESE_CHARSET, u"Vietnamese"}, {16, THAI_CHARSET, u"Thai"},
    {17, SHIFTJIS_CHARSET, u"Japanese"},    {18, GB2312_CHARSET, u"CHINESE_GB2312"},
    {19, HANGUL_CHARSET, u"Hangul"},        {20, CHINESEBIG5_CHARSET, u"CHINESE_BIG5"},
    {21, JOHAB_CHARSET, u"Johab"},          {31, SYMBOL_CHARSET, u"Symbol"}};

// The character sets of a face: those of its code-page bits, Western when it names none.
std::vector<const Script*> scripts_of(uint32_t code_pages) {
    std::vector<const Script*> out;
    // A mask of 0x5 has bits 0 and 2, giving Western and Cyrillic. The pointers go into the
    // constant table, so they stay valid after the return.
    for (const Script& s : kScripts)
        if (code_pages & (1u << s.bit))
            out.push_back(&s);
    if (out.empty())
        out.push_back(&kScripts[0]);
    return out;
}

// Folds ASCII letters only; other letters must match exactly.
char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool same_name(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    // Both names must end together, so a name that merely begins with the other is no match.
    return i == a.size() && !b[i];
}

// `room` counts the final 0 and must be at least 1: a room of 32 keeps 31 characters and cuts the
// rest.
void copy_name(char16_t* out, size_t room, const std::u16string& name) {
    const size_t n = std::min(name.size(), room - 1);
    std::copy_n(name.data(), n, out);
    out[n] = 0;
}

std::string utf8(const char16_t* text) {
    std::string out;
    for (size_t i = 0; text[i]; ++i) {
        uint32_t c = text[i];
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        // Reading text[i + 1] stays inside the string, since text[i] is not the final 0. A
        // surrogate without its partner is encoded by itself in three bytes.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds tighter than the `|`: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
            // 0xA9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Held by value, so the reports can be built in full before the first callback runs.
struct Reported {
    EnumLogFontExW log;
    TextMetricW metrics;
};

// The face as the enumeration reports it: 12 points at 96 dpi, the face's own weight, upright.
Reported describe(const FaceEntry& entry, const Script& script) {
    Reported r;
    LogFontW& lf = r.log.elfLogFont;
    // 12 * 96 / 72 = 16 pixels, negative so that it is taken as the em height and not as the
    // height of the cell.
    lf.lfHeight = -16;
    lf.lfWeight = entry.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = script.charset;
    lf.lfOutPrecision = 3; // OUT_STROKE_PRECIS: outline faces
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    // A fixed pitch is tested first, so a face that is both mono and serif reports FF_MODERN.
    lf.lfPitchAndFamily = entry.mono    ? FIXED_PITCH | FF_MODERN
                          : entry.serif ? VARIABLE_PITCH | FF_ROMAN
                                        : VARIABLE_PITCH | FF_SWISS;
    copy_name(lf.lfFaceName, 32, entry.family);
    const std::u16string style = entry.bold ? u"Bold" : u"Book";
    copy_name(r.log.elfFullName, 64, entry.bold ? entry.family + u" Bold" : entry.family);
    copy_name(r.log.elfStyle, 32, style);
    copy_name(r.log.elfScript, 32, script.name);
    Font font;
    font.log = lf;
    // Set directly, so that the metrics are those of this very face and not of one matched by
    // name.
    font.face = entry.face;
    r.metrics = text_metrics(font);
    // text_metrics always says ANSI_CHARSET; the report must carry the character set it is made
    // for.
    r.metrics.tmCharSet = script.charset;
    return r;
}

} // namespace

// Gathers every report first, then calls the program. Returns the last callback's value, or 1 when
// there was nothing to report; a callback stops the enumeration by returning 0.
int EnumFontFamiliesExW(Hdc, const LogFontW* font, FontEnumProcW proc, Lparam data, Dword) {
    if (!font || !proc) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::vector<FaceEntry> faces = list_faces();
    const bool one_face = font->lfFaceName[0] != 0;
    std::vector<Reported> reports;
    if (one_face) {
        // Every style of the face, in each of its character sets (or the one asked for).
        for (const FaceEntry& entry : faces) {
            if (!same_name(entry.family, font->lfFaceName))
                continue;
            // DEFAULT_CHARSET accepts each of the face's character sets; any other value keeps
            // just the one that matches, perhaps none.
            for (const Script* script : scripts_of(entry.code_pages))
                if (font->lfCharSet == DEFAULT_CHARSET || font->lfCharSet == script->charset)
                    reports.push_back(describe(entry, *script));
        }
    } else {
        // One report per family and character set, from its regular face when it has one.
        std::vector<std::u16string> seen;
        for (const FaceEntry& entry : faces) {
            // The first entry of a family speaks for all of it, so later styles are passed over.
            if (std::find(seen.begin(), seen.end(), entry.family) != seen.end())
                continue;
            seen.push_back(entry.family);
            // Stays on the entry at hand when the family has bold faces only.
            const FaceEntry* chosen = &entry;
            for (const FaceEntry& other : faces)
                if (other.family == entry.family && !other.bold) {
                    chosen = &other;
                    break;
                }
            for (const Script* script : scripts_of(chosen->code_pages))
                if (font->lfCharSet == DEFAULT_CHARSET || font->lfCharSet == script->charset)
                    reports.push_back(describe(*chosen, *script));
        }
    }
    // No lock is held while the program's callback runs.
    int result = 1;
    for (const Reported& r : reports) {
        result = proc(&r.log.elfLogFont, &r.metrics, TRUETYPE_FONTTYPE, data);
        if (result == 0)
            break;
    }
    return result;
}

// Returns the number of faces added, 0 when the file gives none.
int AddFontResourceExW(const char16_t* name, Dword, void*) {
    if (!name || !name[0]) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Required by the call but not used afterwards, as a font added from a file is removed by its
    // path.
    uintptr_t id = 0;
    return add_private_faces(utf8(name), nullptr, 0, &id);
}

// Undoes one addition of the file, so a file added twice has to be removed twice. The id of 0 is
// ignored because a path is given.
Bool RemoveFontResourceExW(const char16_t* name, Dword, void*) {
    if (!name)
        return 0;
    const std::string path = utf8(name);
    return remove_private_faces(0, &path) ? 1 : 0;
}

// The image is copied, so the caller may free `data` after the call. `count` is set to 0 when no
// face could be added.
void* AddFontMemResourceEx(const void* data, Dword size, void*, Dword* count) {
    if (!data || size == 0 || !count) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    uintptr_t id = 0;
    const int added = add_private_faces(std::string(), data, size, &id);
    *count = static_cast<Dword>(added);
    // The handle is the source's number, not an address. Numbers start at 1, so a successful
    // addition never looks like null.
    return added > 0 ? reinterpret_cast<void*>(id) : nullptr;
}

Bool RemoveFontMemResourceEx(void* handle) {
    return handle && remove_private_faces(reinterpret_cast<uintptr_t>(handle), nullptr) ? 1 : 0;
}

// Called twice by a program: first with no buffer to learn the size, then with a buffer of at
// least that many bytes.
Dword GetFontUnicodeRanges(Hdc hdc, GlyphSet* out) {
    Font font;
    // Only the description and the face are copied out, since a Font holds once-flags and cannot
    // be copied whole. Calling face_of here also settles the face of a stock font, which is
    // matched on first use.
    const bool found = with_dc(hdc, false, [&](GdiState& g, DeviceContext& dc) {
        const Font& current = current_font(g, dc);
        font.log = current.log;
        font.face = face_of(current);
        return true;
    });
    if (!found)
        return 0;
    const std::vector<std::pair<uint32_t, uint32_t>> ranges = unicode_ranges(font);
    // GlyphSet already declares one range, so the size covers one even when the font has none;
    // three ranges give the header plus 3 * sizeof(WcRange).
    const size_t count = std::max<size_t>(ranges.size(), 1);
    const Dword bytes = static_cast<Dword>(offsetof(GlyphSet, ranges) + count * sizeof(WcRange));
    if (!out)
        return bytes;
    out->cbThis = bytes;
    out->flAccel = 0;
    out->cRanges = static_cast<Dword>(ranges.size());
    out->cGlyphsSupported = 0;
    // The ranges run on past the one the structure declares.
    WcRange* run = out->ranges;
    for (size_t i = 0; i < ranges.size(); ++i) {
        run[i].wcLow = static_cast<char16_t>(ranges[i].first);
        run[i].cGlyphs = static_cast<uint16_t>(ranges[i].second);
        out->cGlyphsSupported += ranges[i].second;
    }
    return bytes;
}

} // namespace plat::win
