// The font driver rows: fixed answers without a display, failures for the levels without a driver,
// and the window system's font engine at level 2 (smoothing, enumeration of the installed faces into
// the font registry, the system fonts, creating, describing and measuring fonts, Unicode ranges,
// kerning pairs and private fonts).
#include "ui/graphics/text/font_driver.h"

#include "coretools/ctwcfun/ct_convert.h"
#include "modelformat/wcs_compare.h"
#include "platform/registry/registry.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace plat::win;

namespace {

// Requests for fonts go through a row of functions that _ui_font_driver picks by the system level.
// In the window system's row, gdi_init enumerates the installed faces and VariantCallback enters
// each variant in the kernel's registry with a LogFontW as its template; gdi_create later turns
// such a template, a style and a size into a native font. gdi_describe goes the other way, which
// HandleOf uses to find registry handles for the system fonts. Native fonts travel as void
// pointers holding an Hfont. The quality switch and screen resolution are read once and kept.
constexpr ui_hidden_name kQualitySwitch = ui_hide("UI_FONT_QUALITY");
constexpr Uint kTrueTypePitch = 0x04; // TMPF_TRUETYPE
// Stored in lfItalic of a template to say that gdi_create may set slant and weight from the
// requested style; it is replaced there before the system sees the structure.
constexpr uint8_t kAnyStyleMarker = 255;

// The parameter pack is deduced from the slot being filled, so one template serves slots of
// different signatures.
template <class... A> int fail(A...) {
    return -1;
}
template <class... A> int zero(A...) {
    return 0;
}

// ----------------------------------------------------------------- no display

int none_system_fonts(UiSystemFontEntry* table) {
    // The table must end with an entry of kind UI_FONT_KIND_END, the only thing that stops the
    // walk.
    for (UiSystemFontEntry* e = table; e->kind != UI_FONT_KIND_END; ++e) {
        e->font = _ui_krn_font_get("default", UI_FONT_STYLED, 10.0, nullptr);
    }
    return 0;
}

int none_metrics(void*, ui_font_metrics* out, int32_t* ascent) {
    out->average_width = 10;
    out->line_height = 10;
    if (ascent != nullptr) {
        *ascent = 8;
    }
    return 0;
}

// Reports success with a null native font, so callers cannot take a zero result as proof that a
// font exists.
int none_create(const void*, int32_t, double, void** native) {
    *native = nullptr;
    return 0;
}

int none_describe(void*, const char** face, int32_t* style, double* size) {
    *face = "default";
    *style = UI_FONT_STYLED;
    *size = 0;
    return 0;
}

// The initialisers are positional and must follow the member order of ui_font_driver, as in the
// other rows.
ui_font_driver NoDisplayRow() {
    return {zero,
            zero,
            none_system_fonts,
            fail,
            none_metrics,
            fail,
            fail,
            [](void*, ui_kerning_pair*, int) { return 1; },
            none_create,
            zero,
            zero,
            none_describe};
}

ui_font_driver FailingRow() {
    // The eighth slot, the pair kerning check, answers 0 instead of -1.
    return {fail, fail, fail, fail, fail, fail, fail, zero, fail, fail, fail, fail};
}

// ----------------------------------------------------------------- the window system

int ScreenDpi() {
    // Measured on the first call and kept for the life of the process; 96 stands in when the
    // device reports nothing usable.
    static const int dpi = [] {
        const Hdc dc = GetDC(nullptr);
        const int value = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int MulDiv(int a, int b, int c) {
    // Multiplies in double, so the product cannot overflow an int, and rounds to the nearest: 12
    // points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, and 15 pixels are 11.25, so 11
    // points.
    return c == 0 ? -1 : int(std::lround(double(a) * b / c));
}

std::string Utf8(const char16_t* text) {
    // One UTF-16 unit needs at most three bytes in UTF-8; the extra byte is for the terminator.
    std::string out(std::char_traits<char16_t>::length(text) * 3 + 1, '\0');
    ct_wcs_to_mbs(out.data(), text);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Holds the font selected into a memory context of the screen for the scope.
class SelectedFont {
public:
    explicit SelectedFont(Hfont font) : dc_(_uint_get_compatible_dc(nullptr)) {
        previous_ = SelectObject(dc_, font);
    }
    ~SelectedFont() {
        // The old font goes back in before the context is released, so the caller's font is no
        // longer selected anywhere and can be deleted.
        SelectObject(dc_, previous_);
        _uint_release_compatible_dc(dc_);
    }
    // A copy would restore and release the same context a second time.
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
    Hdc dc() const { return dc_; }

private:
    Hdc dc_;
    Hgdiobj previous_ = nullptr;
};

// The result goes into the top byte of the style word, so each code has to fit in eight bits.
// Character sets not listed share 0xFC.
int CharsetCode(uint8_t charset) {
    switch (charset) {
    case ANSI_CHARSET:
    case DEFAULT_CHARSET:
        return 0x19;
    case SYMBOL_CHARSET:
        return 0x64;
    case SHIFTJIS_CHARSET:
        return 0x2F;
    case HANGUL_CHARSET:
        return 0x30;
    case GB2312_CHARSET:
        return 0x2D;
    case CHINESEBIG5_CHARSET:
        return 0x2E;
    case GREEK_CHARSET:
        return 0x26;
    case TURKISH_CHARSET:
        return 0x27;
    case HEBREW_CHARSET:
        return 0x28;
    case ARABIC_CHARSET:
        return 0x29;
    case BALTIC_CHARSET:
        return 0x2A;
    case RUSSIAN_CHARSET:
        return 0x24;
    case THAI_CHARSET:
        return 0x1E;
    case EASTEUROPE_CHARSET:
        return 0x23;
    default:
        return 0xFC;
    }
}

// Face, style word and size of a logical font with its metrics.
struct Description {
    std::string face;
    int32_t style = 0;
    double size = 0;
};

Description Describe(const LogFontW& log, const TextMetricW& metrics) {
    Description d;
    d.face = Utf8(log.lfFaceName);
    int32_t style = UI_FONT_STYLED;
    // Weights from 301 to 599 set no weight bit and count as regular.
    if (log.lfWeight >= 700) {
        style |= UI_FONT_BOLD;
    } else if (log.lfWeight >= 600) {
        style |= UI_FONT_SEMIBOLD;
    } else if (log.lfWeight <= 300) {
        style |= UI_FONT_LIGHT;
    }
    if (log.lfItalic != 0) {
        style |= UI_FONT_ITALIC;
    }
    // Shifted as unsigned because codes from 0x80 up reach the sign bit; such a style word is
    // negative as an int32_t.
    d.style = style | int32_t(uint32_t(CharsetCode(log.lfCharSet)) << 24);
    // A negative lfHeight is the character height itself; otherwise it is worked out from the
    // metrics without the internal leading. A height of -16 at 96 dots per inch gives 16 * 72 / 96
    // = 12 points.
    const int height = log.lfHeight < 0 ? -log.lfHeight : metrics.tmHeight - metrics.tmInternalLeading;
    d.size = MulDiv(height, 72, ScreenDpi());
    return d;
}

int gdi_describe(void* native, const char** face, int32_t* style, double* size) {
    // The face name handed out points here and lasts until the next successful call.
    static std::string face_buffer;
    LogFontW log;
    // On failure the three outputs are left as they were.
    if (native == nullptr || GetObjectW(static_cast<Hgdiobj>(native), sizeof log, &log) == 0) {
        return -1;
    }
    TextMetricW metrics;
    {
        const SelectedFont selected(static_cast<Hfont>(native));
        GetTextMetricsW(selected.dc(), &metrics);
    }
    const Description d = Describe(log, metrics);
    face_buffer = d.face;
    *face = face_buffer.c_str();
    *style = d.style;
    *size = d.size;
    return 0;
}

// An image in memory takes precedence over a name, which is looked at only without an image. With
// neither, the call fails.
int gdi_add_private(const char16_t* name, const void* image, size_t size) {
    if (image != nullptr && size != 0) {
        Dword count = 0;
        // The handle is only tested, not kept, so the fonts stay loaded until the process ends.
        const void* handle = AddFontMemResourceEx(image, Dword(size), nullptr, &count);
        return handle != nullptr && count > 0 ? 0 : -1;
    }
    if (name != nullptr) {
        return AddFontResourceExW(name, FR_PRIVATE, nullptr) > 0 ? 0 : -1;
    }
    return -1;
}

// ---- enumeration

struct FaceVisit {
    std::vector<std::string> alternatives;
};

// Enters one variant of a face under its own name and under each alternative name, each time with
// a separate template.
int VariantCallback(const LogFontW* font, const TextMetricW* metrics, Dword type, Lparam data) {
    const auto* visit = reinterpret_cast<const FaceVisit*>(data);
    const Description d = Describe(*font, *metrics);
    std::vector<std::string> names{d.face};
    names.insert(names.end(), visit->alternatives.begin(), visit->alternatives.end());
    for (const std::string& name : names) {
        // Templates are the font layer's to free (std::free), once per enumerated face.
        auto* copy = static_cast<LogFontW*>(std::malloc(sizeof(LogFontW)));
        *copy = *font;
        int32_t style = d.style;
        double size = d.size;
        const bool true_type = (type & TRUETYPE_FONTTYPE) != 0;
        const bool raster = (type & (RASTER_FONTTYPE | DEVICE_FONTTYPE)) == RASTER_FONTTYPE;
        if (true_type) {
            // Outline fonts scale, so height and width are cleared and the size is entered as 0;
            // gdi_create fills in the height from the size requested.
            copy->lfHeight = 0;
            copy->lfWidth = 0;
            size = 0;
        }
        // Only a plain variant is marked as fit for any style. One that is already bold or italic
        // keeps its own weight and slant, and so does a device font that is not TrueType.
        if ((true_type || raster) && (style & UI_FONT_ANY) == UI_FONT_STYLED) {
            copy->lfItalic = kAnyStyleMarker;
            style |= UI_FONT_ANY;
        }
        void* kept = nullptr;
        const DBHandle variant = _ui_krn_font_get(name.c_str(), style, size, copy);
        _ui_krn_font_get_info(variant, nullptr, nullptr, nullptr, &kept);
        if (variant == DB_NULL_HANDLE || kept != copy) {
            std::free(copy); // the variant was entered before, with a template of its own
        }
    }
    // A nonzero result keeps the enumeration going.
    return 1;
}

std::vector<std::string> NameTableOf(const LogFontW& log, const char* face) {
    const Hfont font = CreateFontIndirectW(&log);
    std::vector<std::string> names;
    if (font == nullptr) {
        return names;
    }
    {
        const SelectedFont selected(font);
        // GetFontData expects the first letter of the tag in the lowest byte.
        constexpr Dword kNameTag = 'n' | 'a' << 8 | 'm' << 16 | 'e' << 24;
        const Dword size = GetFontData(selected.dc(), kNameTag, 0, nullptr, 0);
        if (size != GDI_ERROR && size > 0) {
            std::vector<uint8_t> table(size);
            // The first call only asked for the size; the table is parsed only if the second
            // delivers exactly that many bytes.
            if (GetFontData(selected.dc(), kNameTag, 0, table.data(), size) == size) {
                names = _ui_font_name_table_families(table.data(), table.size(), face);
            }
        }
    }
    // Comes after the inner scope, whose end takes the font out of the context.
    DeleteObject(font);
    return names;
}

int FaceCallback(const LogFontW* font, const TextMetricW*, Dword type, Lparam) {
    // Names starting with '@' are the system's variants for vertical writing; they are passed over
    // and the enumeration goes on.
    if (font->lfFaceName[0] == u'@') {
        return 1;
    }
    LogFontW copy = *font;
    copy.lfPitchAndFamily =
        copy.lfCharSet == HEBREW_CHARSET || copy.lfCharSet == ARABIC_CHARSET ? 8 : DEFAULT_PITCH;
    FaceVisit visit;
    if (type & TRUETYPE_FONTTYPE) {
        visit.alternatives = NameTableOf(*font, Utf8(font->lfFaceName).c_str());
    }
    const Hdc dc = GetDC(nullptr);
    // The copy still holds the face name and character set, so this inner enumeration visits the
    // variants of that one face.
    EnumFontFamiliesExW(dc, &copy, VariantCallback, reinterpret_cast<Lparam>(&visit), 0);
    ReleaseDC(nullptr, dc);
    return 1;
}

const char* SmoothingText(int quality) {
    switch (quality) {
    case NONANTIALIASED_QUALITY:
        return "Not using font smoothing";
    case CLEARTYPE_QUALITY:
        return "Using ClearType font smoothing";
    default:
        return "Using anti-aliased font smoothing";
    }
}

int gdi_init() {
    // Zero means that the switch makes no choice and the system settings decide. The value worked
    // out here serves the message; gdi_create asks for the switch again and leaves the template's
    // quality alone when it is 0.
    int quality = _uiv_gfx_font_quality();
    if (quality == 0) {
        int smoothing = 0;
        int type = 0;
        SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
        quality = smoothing == 0 ? NONANTIALIASED_QUALITY
                  : SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0) != 0 &&
                            type == FE_FONTSMOOTHINGCLEARTYPE
                      ? CLEARTYPE_QUALITY
                      : ANTIALIASED_QUALITY;
    }
    _ui_msg_info(UI_MSG_INTERNAL, "%s", SmoothingText(quality));
    const Hdc dc = GetDC(nullptr);
    LogFontW gui;
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    // The stock font names one character set; DEFAULT_CHARSET widens the enumeration to all sets
    // of its face.
    gui.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &gui, FaceCallback, 0, 0);
    LogFontW all;
    all.lfCharSet = DEFAULT_CHARSET;
    all.lfPitchAndFamily = DEFAULT_PITCH;
    EnumFontFamiliesExW(dc, &all, FaceCallback, 0, 0);
    ReleaseDC(nullptr, dc);
    return 0;
}

// ---- system fonts

bool RegistryLogFont(const char16_t* value, LogFontW* out) {
    plat::reg::Key key = nullptr;
    if (plat::reg::open_key_ex_w(plat::reg::kCurrentUser, u"Control Panel\\Desktop\\WindowMetrics", 0,
                                 plat::reg::kRead, &key) != plat::reg::kSuccess) {
        return false;
    }
    uint32_t type = 0;
    LogFontW log;
    uint32_t size = sizeof log;
    const bool read =
        plat::reg::query_value_ex_w(key, value, nullptr, &type, &log, &size) == plat::reg::kSuccess &&
        type == plat::reg::kBinary;
    plat::reg::close_key(key);
    if (read) {
        *out = log;
    }
    return read;
}

bool ConsoleFace(std::string* face) {
    plat::reg::Key key = nullptr;
    if (plat::reg::open_key_ex_w(plat::reg::kLocalMachine,
                                 u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Console\\TrueTypeFont", 0,
                                 plat::reg::kRead, &key) != plat::reg::kSuccess) {
        return false;
    }
    uint32_t type = 0;
    char16_t name[256] = {};
    // One character less than the buffer, which was zeroed: a registry string may come without a
    // terminator, and the last element then still ends it.
    uint32_t size = sizeof name - sizeof(char16_t);
    const bool read =
        plat::reg::query_value_ex_w(key, u"0", nullptr, &type, name, &size) == plat::reg::kSuccess &&
        type == plat::reg::kSz && name[0] != 0;
    plat::reg::close_key(key);
    if (read) {
        *face = Utf8(name);
    }
    return read;
}

// A font handle for a temporary native font, which is deleted.
DBHandle HandleOf(Hfont native, bool owned) {
    const char* face = nullptr;
    int32_t style = 0;
    double size = 0;
    DBHandle font = DB_NULL_HANDLE;
    if (native != nullptr && gdi_describe(native, &face, &style, &size) == 0) {
        font = _ui_krn_font_match(face, style, size);
        if (font != DB_NULL_HANDLE) {
            _ui_font_ensure_native(font, style, size);
        }
    }
    if (owned && native != nullptr) {
        DeleteObject(static_cast<Hgdiobj>(native));
    }
    return font;
}

DBHandle FromLogFont(const LogFontW* log) {
    return log != nullptr ? HandleOf(CreateFontIndirectW(log), true) : DB_NULL_HANDLE;
}

int gdi_system_fonts(UiSystemFontEntry* table) {
    NonClientMetricsW metrics;
    // The system call goes by this size, so it has to be set beforehand.
    metrics.cbSize = sizeof metrics;
    LogFontW menu_log, status_log, message_log, caption_log, icon_log;
    // These point into the local structures above and stay null for a font that no source
    // provides.
    const LogFontW *menu = nullptr, *status = nullptr, *message = nullptr, *caption = nullptr,
                   *icon = nullptr;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0) {
        menu = &metrics.lfMenuFont;
        status = &metrics.lfStatusFont;
        message = &metrics.lfMessageFont;
        caption = &metrics.lfCaptionFont;
    } else {
        menu = RegistryLogFont(u"MenuFont", &menu_log) ? &menu_log : nullptr;
        status = RegistryLogFont(u"StatusFont", &status_log) ? &status_log : nullptr;
        message = RegistryLogFont(u"MessageFont", &message_log) ? &message_log : nullptr;
        caption = RegistryLogFont(u"CaptionFont", &caption_log) ? &caption_log : nullptr;
    }
    // The registry is consulted only when the system call fails.
    if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon_log, &icon_log, 0) != 0 ||
        RegistryLogFont(u"IconFont", &icon_log)) {
        icon = &icon_log;
    }
    // The old-style switch (system value 4069) keeps the stock font.
    DBHandle default_font = DB_NULL_HANDLE;
    // From system version 0x600 on the message font becomes the default; earlier versions, or a
    // failed match, lead to the stock font below.
    if (message != nullptr && _uint_get_os_version() >= 0x600 && _ui_get_sys_value(4069) == 0) {
        default_font = FromLogFont(message);
    }
    if (default_font == DB_NULL_HANDLE) {
        default_font = HandleOf(GetStockObject(DEFAULT_GUI_FONT), false);
    }
    // Without a default there is nothing to fall back on, so the table is left untouched.
    if (default_font == DB_NULL_HANDLE) {
        return -1;
    }
    // From here on a font that could not be found becomes the default, so no entry of the table
    // gets the null handle.
    auto or_default = [&](DBHandle font) { return font != DB_NULL_HANDLE ? font : default_font; };
    const DBHandle menu_font = or_default(FromLogFont(menu));
    const DBHandle status_font = or_default(FromLogFont(status));
    const DBHandle message_font = or_default(FromLogFont(message));
    const DBHandle caption_font = or_default(FromLogFont(caption));
    const DBHandle icon_font = or_default(FromLogFont(icon));
    DBHandle fixed_font = DB_NULL_HANDLE;
    std::string console;
    if (ConsoleFace(&console)) {
        double size = 0;
        _ui_krn_font_get_info(default_font, nullptr, nullptr, &size, nullptr);
        // One point larger than the default, cut to tenths: 8.25 gives 9.25 * 10 = 92.5, cut to
        // 92, hence 9.2.
        fixed_font = _ui_font_get(console.c_str(), UI_FONT_STYLED, std::trunc((size + 1) * 10) / 10);
    }
    if (fixed_font == DB_NULL_HANDLE) {
        fixed_font = or_default(HandleOf(GetStockObject(SYSTEM_FIXED_FONT), false));
    }
    for (UiSystemFontEntry* e = table; e->kind != UI_FONT_KIND_END; ++e) {
        switch (e->kind) {
        case UI_FONT_DEFAULT:
            e->font = default_font;
            break;
        case UI_FONT_MENU:
            e->font = menu_font;
            break;
        case UI_FONT_POPUPHELP:
            // The system uses its status font for tooltips as well.
            e->font = status_font;
            break;
        case UI_FONT_MESSAGE:
            e->font = message_font;
            break;
        case UI_FONT_TITLEBAR:
            e->font = caption_font;
            break;
        case UI_FONT_FIXED:
            e->font = fixed_font;
            break;
        // Kinds without a case of their own take the icon font.
        default:
            e->font = icon_font;
            break;
        }
    }
    return 0;
}

// ---- measuring and making fonts

int gdi_metrics(void* native, ui_font_metrics* out, int32_t* ascent) {
    const Hdc dc = GetDC(nullptr);
    const Hgdiobj previous = native != nullptr ? SelectObject(dc, static_cast<Hgdiobj>(native)) : nullptr;
    TextMetricW tm;
    const bool measured = GetTextMetricsW(dc, &tm) != 0;
    if (previous != nullptr) {
        SelectObject(dc, previous);
    }
    ReleaseDC(nullptr, dc);
    if (!measured) {
        return 0;
    }
    out->line_height = tm.tmHeight;
    // The width is an estimate, not the system's average: the ascent for TrueType, otherwise twice
    // the average plus one, limited by the widest character. An average of 6 gives 13, which a
    // maximum of 11 cuts to 11.
    const int other = (tm.tmPitchAndFamily & kTrueTypePitch) != 0 ? tm.tmAscent : 2 * tm.tmAveCharWidth + 1;
    out->average_width = std::min(tm.tmMaxCharWidth, other);
    if (ascent != nullptr) {
        *ascent = tm.tmAscent;
    }
    return 0;
}

int gdi_unicode_ranges(void* native, ui_range_list* out) {
    const SelectedFont selected(static_cast<Hfont>(native));
    const Dword bytes = GetFontUnicodeRanges(selected.dc(), nullptr);
    if (bytes == 0) {
        return -1;
    }
    std::vector<uint8_t> block(bytes);
    auto* set = reinterpret_cast<GlyphSet*>(block.data());
    GetFontUnicodeRanges(selected.dc(), set);
    const WcRange* runs = set->ranges; // more follow the one the structure declares
    for (Dword i = 0; i < set->cRanges; ++i) {
        const WcRange& r = runs[i];
        // An empty run would end one below its start, or wrap around at zero.
        if (r.cGlyphs == 0) {
            continue;
        }
        // Both ends are inclusive: a low of 0x20 with 95 glyphs ends at 0x7E.
        const ui_unicode_range range{r.wcLow, uint16_t(r.wcLow + r.cGlyphs - 1)};
        // The list is kept sorted by first character and must arrive that way. Of two ranges with
        // the same start the earlier entry stays.
        auto at = std::lower_bound(
            out->ranges.begin(), out->ranges.end(), range,
            [](const ui_unicode_range& a, const ui_unicode_range& b) { return a.first < b.first; });
        if (at == out->ranges.end() || at->first != range.first) {
            out->ranges.insert(at, range);
        }
    }
    return out->ranges.empty() ? -1 : 0;
}

int gdi_kerning_pairs(void* native, ui_kerning_list* out) {
    const SelectedFont selected(static_cast<Hfont>(native));
    const Dword count = GetKerningPairsW(selected.dc(), 0, nullptr);
    if (count == 0) {
        return -1;
    }
    std::vector<KerningPair> pairs(count);
    GetKerningPairsW(selected.dc(), count, pairs.data());
    for (const KerningPair& p : pairs) {
        if (p.iKernAmount == 0) {
            continue;
        }
        // Amounts are kept in sixteenths of a pixel, so -1 becomes -16.
        const ui_kerning_pair pair{p.wFirst, p.wSecond, int16_t(p.iKernAmount * 16), 0};
        auto less = [](const ui_kerning_pair& a, const ui_kerning_pair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        };
        // Keeps the list ordered by first and then second character, with no pair entered twice.
        auto at = std::lower_bound(out->pairs.begin(), out->pairs.end(), pair, less);
        if (at == out->pairs.end() || less(pair, *at)) {
            out->pairs.insert(at, pair);
        }
    }
    return out->pairs.empty() ? -1 : 0;
}

// Compares a listed pair with what DrawTextW really measures; width must be in sixteenths of a
// pixel. Returns 1 when the pair is settled, with its amount corrected if need be, and 0 when it
// is left as it was with checked cleared.
int gdi_pair_kerning(void* native, ui_kerning_pair* pair, int width) {
    const SelectedFont selected(static_cast<Hfont>(native));
    const char16_t text[2] = {char16_t(pair->first), char16_t(pair->second)};
    Rect rect{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing, and DT_NOPREFIX makes an ampersand count as a
    // character.
    DrawTextW(selected.dc(), text, 2, &rect, DT_CALCRECT | DT_NOPREFIX);
    const int w = (rect.right - rect.left) * 16;
    if (w == width) {
        pair->checked = 1;
        return 1;
    }
    if (w + pair->amount == width || w <= width) {
        pair->checked = 0;
        return 0;
    }
    // Reached only when the text is wider than width, so the new amount is negative. With a width
    // of 192, a measured 208 and an amount of -32, 208 - 32 misses 192 and the amount becomes -16;
    // had it been -16 already, the test above would have returned 0.
    pair->amount = int16_t(width - w);
    pair->checked = 1;
    return 1;
}

// Returns 0 even if no font was made, so the caller has to look at native for null.
int gdi_create(const void* template_font, int32_t style, double size, void** native) {
    *native = nullptr;
    if (template_font == nullptr) {
        return 0;
    }
    LogFontW log = *static_cast<const LogFontW*>(template_font);
    // Only marked templates follow the style. Without a weight bit the template's own weight
    // stays, and bold wins over semibold and light.
    if (log.lfItalic == kAnyStyleMarker) {
        log.lfItalic = (style & UI_FONT_ITALIC) != 0 ? 1 : 0;
        if (style & UI_FONT_BOLD) {
            log.lfWeight = 700;
        } else if (style & UI_FONT_SEMIBOLD) {
            log.lfWeight = 600;
        } else if (style & UI_FONT_LIGHT) {
            log.lfWeight = 300;
        }
    }
    // Fixed-size templates keep their height. For the others the size is cut to whole points, so
    // 9.2 counts as 9 and gives -12 at 96 dots per inch; the minus sign asks for character height
    // without internal leading.
    if (log.lfHeight == 0 && size > 0) {
        // Sizes come from resource text: one beyond any real font stays a number an int can hold.
        log.lfHeight = -MulDiv(int(std::min(size, 32767.0)), ScreenDpi(), 72);
    }
    if (const int quality = _uiv_gfx_font_quality()) {
        log.lfQuality = uint8_t(quality);
    }
    *native = CreateFontIndirectW(&log);
    return 0;
}

int gdi_destroy(void* native) {
    if (native != nullptr) {
        DeleteObject(static_cast<Hgdiobj>(native));
    }
    return 0;
}

// Font tables store numbers with the high byte first; two bytes must be readable at p.
uint16_t BigEndian16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

} // namespace

int _uiv_gfx_font_quality() {
    static const int quality = [] {
        const char* value = _ui_getenv_hidden(kQualitySwitch);
        // Only the first letter of the value counts, in either case; anything else, or no value,
        // gives 0 for no preference. The answer is fixed at the first call.
        switch (value != nullptr ? value[0] : 0) {
        case 'C':
        case 'c':
            return int(CLEARTYPE_QUALITY);
        case 'F':
        case 'f':
            return int(NONANTIALIASED_QUALITY);
        case 'T':
        case 't':
            return int(ANTIALIASED_QUALITY);
        default:
            return 0;
        }
    }();
    return quality;
}

// Collects the family names a font carries besides face, such as those in other languages, in
// table order and without repeats. A malformed table yields the names found up to then.
std::vector<std::string> _ui_font_name_table_families(const uint8_t* table, size_t size, const char* face) {
    std::vector<std::string> names;
    if (table == nullptr || size < 6) {
        return names;
    }
    const size_t count = BigEndian16(table + 2);
    const size_t storage = BigEndian16(table + 4);
    std::u16string wide_face;
    if (face != nullptr) {
        std::vector<char16_t> buffer(std::strlen(face) + 1);
        if (ct_mbs_to_wcs(buffer.data(), face) != nullptr) {
            wide_face = buffer.data();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + i * 12;
        // The count comes from the table itself, so each 12-byte record is checked against the
        // real size: 30 bytes hold two records, at 6 and 18, and a third ends the loop.
        if (at + 12 > size) {
            break;
        }
        const uint8_t* record = table + at;
        const uint16_t platform = BigEndian16(record);
        const uint16_t language = BigEndian16(record + 4);
        const uint16_t name_id = BigEndian16(record + 6);
        const size_t length = BigEndian16(record + 8);
        const size_t offset = BigEndian16(record + 10);
        // Name 1 is the family name, and platforms 0 and 3 store it as big-endian UTF-16, the form
        // decoded below.
        if (name_id != 1 || (platform != 0 && platform != 3) || length == 0 || language == 0) {
            continue;
        }
        // The start is tested first, because the subtraction would wrap around if storage plus
        // offset lay beyond the table.
        if (storage + offset > size || length > size - storage - offset) {
            continue;
        }
        std::u16string name;
        // An odd last byte is ignored, so a length of 1 produces an empty name, which is skipped.
        for (size_t k = 0; k + 1 < length; k += 2) {
            name += char16_t(BigEndian16(table + storage + offset + k));
        }
        if (name.empty() || btk_wcs_compare_folded(name.c_str(), wide_face.c_str()) == 0) {
            continue;
        }
        std::string narrow(name.size() * 3 + 1, '\0');
        if (ct_wcs_to_mbs(narrow.data(), name.c_str()) == nullptr) {
            continue;
        }
        narrow.resize(std::strlen(narrow.c_str()));
        if (std::find(names.begin(), names.end(), narrow) == names.end()) {
            names.push_back(narrow);
        }
    }
    return names;
}

ui_font_driver _ui_font_gdi_driver() {
    return {gdi_add_private,    gdi_init,          gdi_system_fonts, gdi_system_fonts, gdi_metrics,
            gdi_unicode_ranges, gdi_kerning_pairs, gdi_pair_kerning, gdi_create,       zero,
            gdi_destroy,        gdi_describe};
}

// The rows are built once and the reference stays valid until the process ends; the level is asked
// for on each call, so a change of level takes effect at the next one.
const ui_font_driver& _ui_font_driver() {
    static const ui_font_driver none = NoDisplayRow();
    static const ui_font_driver failing = FailingRow();
    static const ui_font_driver gdi = _ui_font_gdi_driver();
    return _ui_driver_row(_ui_sysdep_level(), none, gdi, failing);
}
