/*
 * Keeps a table of 256 colour indices as device pixels and turns colours into pixels and back
 * through a driver picked by the system level. The pixels, the index map, the palette and the
 * depth are stored as database values, while the RGB table and the change flags sit in one static
 * state. _ui_krn_init_colors has to create the values before _ui_color_open can fill them. Later
 * edits alter pixels, map and RGB entries and raise a flag, which _ui_color_apply_changes turns
 * into one refresh. The hue, lightness and saturation conversions at the end use none of that
 * state.
 */
#include "ui/events/settings/colors.h"
#include "ui/events/settings/schemes.h"

#include "coretools/bind.h"
#include "platform/registry/registry.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/events/event_driver.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/msg/msg.h"

#include <array>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

namespace win = plat::win;

constexpr ui_hidden_name kVerboseSwitch = ui_hide("UI_COLOR_VERBOSE");

constexpr int kColors = 256;
constexpr int kBasic = 16;
constexpr int kFirstLogical = 16;
constexpr int kLastLogical = 44;
constexpr int kAnimated = 16;
constexpr int kColorUpdateAction = 74;
// Serves two purposes: it nudges values that fall just short of a rounding step, and it decides
// when a colour counts as grey.
constexpr double kEpsilon = 1e-9;

// Values of "UI_COLOR_CURRENT_COLORS" by their index.
enum StoreValue { kContext, kPalette, kDepth, kBasePixels, kSystemPixels, kCurrentPixels, kIndexMap };

// Red is in the low byte and blue in the third, as in a Windows COLORREF, so 0x000080 is a dark
// red and 0xFF0000 pure blue.
constexpr int32_t kNominal[kBasic] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};
// The basic colour each logical colour 16-44 follows by default.
constexpr int kDefaultBasic[] = {15, 7, 8, 0, 7, 0, 15, 8, 7, 0, 4, 15, 11, 0, 4,
                                 15, 7, 8, 7, 7, 0, 7,  7, 7, 7, 7, 12, 4,  8};
// This table and the next are read at index minus 16, so both need exactly 29 entries; a missing
// one would shift the colours after it.
static_assert(std::size(kDefaultBasic) == kLastLogical - kFirstLogical + 1);
// The system colour of each logical colour 16-44; -1 for the fixed pure blue.
constexpr int kSystemIndex[] = {20, 22, 16, 21, 15, 8,  5, 17, 4,  7,  13, 14, 24, 23, 2,
                                9,  10, 3,  19, 11, 18, 0, 15, 15, 15, 15, -1, 27, 28};
static_assert(std::size(kSystemIndex) == std::size(kDefaultBasic));
constexpr win::Colorref kPureBlue = 0xFF0000;

// The pixel arrays are not held here but in the values beneath the current key; rgb runs parallel
// to them by index. The animated pixels are kept because the Windows driver fills them only on its
// first run, and a later open needs them again.
struct State {
    DBHandle root = DB_NULL_HANDLE;
    DBHandle current = DB_NULL_HANDLE;
    DBHandle schemes = DB_NULL_HANDLE;
    std::array<int32_t, kColors> rgb{};
    // The identity until the colour manager's curve is built: colours asked for earlier stay as given.
    std::array<uint8_t, 256> degamma = [] {
        std::array<uint8_t, 256> identity{};
        for (size_t i = 0; i < identity.size(); ++i) {
            identity[i] = uint8_t(i);
        }
        return identity;
    }();
    std::array<int32_t, kAnimated> animated{};
    bool colors_changed = false;
    bool look_changed = false;
};

State& S() {
    static State state;
    return state;
}

// The switch is read once, at the first call; changing the environment after that has no effect. A
// value beginning with t or T turns it on.
bool Verbose() {
    static const bool verbose = [] {
        const char* text = _ui_getenv_hidden(kVerboseSwitch);
        return text != nullptr && (text[0] == 't' || text[0] == 'T');
    }();
    return verbose;
}

// Null stands both for a value that does not exist yet and for one that holds a null pointer, so
// callers cannot tell the two apart.
void* PointerValue(int name) {
    void* value = nullptr;
    if (S().current == DB_NULL_HANDLE || db_value_by_name(S().current, name) == DB_NULL_HANDLE) {
        return nullptr;
    }
    return db_inquire_value_by_name(S().current, name, &value, 0) != nullptr ? value : nullptr;
}

// The array's elements in place.
int32_t* ArrayValue(int name) {
    // Callers write through the returned pointer: _ui_color_map_index and its neighbours change
    // the stored array directly, without SetArray. Before the values exist the answer is null,
    // which those callers check for.
    void* elements = nullptr;
    int kind = 0;
    int size = 0;
    int count = 0;
    if (S().current == DB_NULL_HANDLE || db_value_by_name(S().current, name) == DB_NULL_HANDLE ||
        db_retrieve_value_and_info(S().current, name, &elements, &kind, &size, &count) == DB_NULL_HANDLE) {
        return nullptr;
    }
    return static_cast<int32_t*>(elements);
}

// The caller's array must hold at least count elements: 16 for the base colours and 256 for the
// other arrays.
int SetArray(int name, const int32_t* pixels, int count) {
    if (S().current == DB_NULL_HANDLE || pixels == nullptr) {
        return -1;
    }
    return db_modify_value_array_by_name(S().current, name, pixels, count) ? 0 : -1;
}

// The display driver's colour operations for one driver number.
struct ColorDriver {
    // The context, palette, depth and basic colours go in with their present values and come out
    // updated. A driver that fails returns -1.
    int (*init)(void** context, void** palette, int* depth, int32_t* basic, int32_t* animated, int verbose);
    int (*system_colors)(int32_t* table);
    // The pixel argument matters only when animate is set: it then names the palette cell to
    // recolour. Otherwise the result follows from rgb alone.
    int32_t (*to_pixel)(void* context, void* palette, int32_t pixel, int32_t rgb, int animate);
    int32_t (*to_color)(void* context, void* palette, int32_t pixel);
    int (*scheme_activated)(const ui_color_scheme* scheme);
    // The scheme the system shows already, -1 for none.
    int (*system_scheme)(ui_color_scheme* scheme);
    int (*high_contrast)();
};

int NoSystemColors(int32_t*) {
    return 0;
}
int32_t NoDisplayToPixel(void*, void*, int32_t, int32_t rgb, int) {
    return rgb;
}
int32_t NoDisplayToColor(void*, void*, int32_t pixel) {
    return pixel;
}
int NoScheme(const ui_color_scheme*) {
    return 0;
}
int NoSystemScheme(ui_color_scheme*) {
    return -1;
}
int NoHighContrast() {
    return 0;
}
int RefusedScheme(const ui_color_scheme*) {
    return -1;
}
// Leaves its arguments untouched, so after a refusal _ui_color_open writes back what it had passed
// in.
int RefusedInit(void**, void**, int*, int32_t*, int32_t*, int) {
    return -1;
}
int RefusedSystemColors(int32_t*) {
    return -1;
}
int32_t RefusedToPixel(void*, void*, int32_t, int32_t, int) {
    return -1;
}
int32_t RefusedToColor(void*, void*, int32_t) {
    return -1;
}

// Indexed by the system level: row 0 works without a display, row 2 is the Windows one, and rows 1
// and 3 refuse.
constexpr ColorDriver kDrivers[] = {
    {_ui_nodisplay_color_init, NoSystemColors, NoDisplayToPixel, NoDisplayToColor, NoScheme, NoSystemScheme,
     NoHighContrast},
    {RefusedInit, RefusedSystemColors, RefusedToPixel, RefusedToColor, RefusedScheme, NoSystemScheme,
     NoHighContrast},
    {_ui_init_color_mode, _uint_get_system_colors, _uint_color_to_pixel, _uint_pixel_to_color, NoScheme,
     NoSystemScheme, _ui_detect_high_contrast},
    {RefusedInit, RefusedSystemColors, RefusedToPixel, RefusedToColor, RefusedScheme, NoSystemScheme,
     NoHighContrast},
};

const ColorDriver& Driver() {
    const int level = _ui_sysdep_level();
    // A level outside 0 to 3 gets row 1, so 7 leads to the refusing driver and not to a read past
    // the table.
    return kDrivers[level >= 0 && level < 4 ? level : 1];
}

// The same curve is applied to each of the three colour bytes. The top byte passes through
// unchanged, so the RGB mark on a colour survives.
int32_t Degamma(int32_t rgb) {
    const std::array<uint8_t, 256>& d = S().degamma;
    return (rgb & ~0xFFFFFF) | d[rgb & 0xFF] | d[(rgb >> 8) & 0xFF] << 8 | d[(rgb >> 16) & 0xFF] << 16;
}

void ResetRgbTable() {
    S().rgb.fill(UI_COLOR_NONE);
    for (int i = 0; i < kBasic; ++i) {
        S().rgb[size_t(i)] = kNominal[i];
    }
}

// The colour manager's curve, when one is bound; else the identity.
void BuildDegamma() {
    if (ozm_is_bound("clrMgrGetDegammaRgb") == 0) {
        for (int i = 0; i < 256; ++i) {
            S().degamma[size_t(i)] = uint8_t(i);
        }
        return;
    }
    const auto curve = ozm_call_as<int (*)(double* components)>("clrMgrGetDegammaRgb");
    for (int i = 0; i < 256; ++i) {
        // The curve is sampled along the first component with the other two at 0, and the result
        // then serves all three channels. Values are rounded and clamped: an answer of 0.5 gives
        // 127.5 + 0.5, stored as 128.
        double components[3] = {double(i) / 255.0, 0.0, 0.0};
        curve(components);
        const double scaled = components[0] * 255.0 + 0.5 + kEpsilon;
        S().degamma[size_t(i)] = uint8_t(scaled < 0 ? 0 : scaled > 255 ? 255 : int(scaled));
    }
}

// The colour manager, when a display driver is active, may supply the context and palette; then the
// RGB table starts over and the degamma curve is built.
void _ui_clrmgr_query(void** context, void** palette) {
    // When the manager is not asked, context and palette keep the caller's nulls, and
    // _ui_color_open falls back on the stored ones.
    if (_ui_sysdep_level() > 0 && ozm_is_bound("clrMgrQueryDriverInfo") != 0) {
        ozm_call_as<int (*)(void** context, void** palette)>("clrMgrQueryDriverInfo")(context, palette);
    }
    // This happens whether or not the manager was asked, so each open drops the RGB entries set
    // above the basic 16.
    ResetRgbTable();
    BuildDegamma();
}

bool Follows(int index, int followed) {
    const int32_t* map = _ui_krn_color_get_index_map();
    return map != nullptr && map[index] == followed;
}

bool LookIsClassic() {
    return _ui_get_look_and_feel() == 1;
}

win::Lresult _uint_syscolor_change_proc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp);

// Gives one channel of a colour from its hue: it climbs from m1 to m2 over 0 to 60, stays at m2 up
// to 180, falls back by 240 and is m1 beyond. Callers shift the hue by 120 either way, so one turn
// of 360 is enough to bring it into range. For hue 0, red is asked at 120 and gets m2, while green
// at 0 and blue at 240 get m1.
double Component(double m1, double m2, double hue) {
    if (hue > 360) {
        hue -= 360;
    } else if (hue < 0) {
        hue += 360;
    }
    if (hue < 60) {
        return m1 + (m2 - m1) * hue / 60;
    }
    if (hue < 180) {
        return m2;
    }
    if (hue < 240) {
        return m1 + (m2 - m1) * (240 - hue) / 60;
    }
    return m1;
}

// Rounds to the nearest byte and clamps, so 0.5 becomes 128 and 1.2 becomes 255.
int Pack(double component) {
    const double scaled = component * 255.0 + 0.5 + kEpsilon;
    return scaled < 0 ? 0 : scaled > 255 ? 255 : int(scaled);
}

} // namespace

int _ui_krn_init_colors(DBHandle kernel_key) {
    State& s = S();
    s.root = db_add_key_by_handle(kernel_key, "UI_COLOR", DB_DIRECT_KEY);
    if (s.root == DB_NULL_HANDLE) {
        return -1;
    }
    s.current = db_add_key_by_handle(s.root, "UI_COLOR_CURRENT_COLORS", DB_DIRECT_KEY);
    s.schemes = db_add_key_by_handle(s.root, "UI_COLOR_SCHEMES", DB_DIRECT_KEY);
    if (s.current == DB_NULL_HANDLE || s.schemes == DB_NULL_HANDLE) {
        return -1;
    }
    // One array of 256 serves all four values, the 16 base pixels included. The -1 matters there:
    // _ui_init_color_mode takes a first base pixel of -1 to mean that it has not run before.
    std::vector<int32_t> unset(kColors, -1);
    void* none = nullptr;
    db_add_value(s.current, kContext, DB_Void, &none, 0);
    db_add_value(s.current, kPalette, DB_Void, &none, 0);
    db_add_value(s.current, kDepth, DB_Int32, db_int(0), 0);
    db_add_value(s.current, kBasePixels, DB_IntArray, unset.data(), kBasic);
    db_add_value(s.current, kSystemPixels, DB_IntArray, unset.data(), kColors);
    db_add_value(s.current, kCurrentPixels, DB_IntArray, unset.data(), kColors);
    db_add_value(s.current, kIndexMap, DB_IntArray, unset.data(), kColors);
    ResetRgbTable();
    return 0;
}

DBHandle _ui_krn_color_schemes_key() {
    return S().schemes;
}

void* _ui_krn_color_get_context() {
    return PointerValue(kContext);
}
void* _ui_krn_color_get_palette() {
    return PointerValue(kPalette);
}
int _ui_krn_color_get_depth() {
    int32_t depth = 0;
    if (S().current == DB_NULL_HANDLE || db_value_by_name(S().current, kDepth) == DB_NULL_HANDLE) {
        return 0;
    }
    return db_inquire_value_by_name(S().current, kDepth, &depth, 0) != nullptr ? depth : 0;
}
int32_t* _ui_krn_color_get_base_colors() {
    return ArrayValue(kBasePixels);
}
int32_t* _ui_krn_color_get_system_colors() {
    return ArrayValue(kSystemPixels);
}
int32_t* _ui_krn_color_get_colors() {
    return ArrayValue(kCurrentPixels);
}
int32_t* _ui_krn_color_get_index_map() {
    return ArrayValue(kIndexMap);
}
int32_t _ui_krn_color_by_index(int index) {
    const int32_t* pixels = _ui_krn_color_get_colors();
    if (pixels == nullptr) {
        return 0;
    }
    // An index outside the table reads entry 0 and is not reported.
    return pixels[index >= 0 && index < kColors ? index : 0];
}
int _ui_krn_color_set_context(void* context) {
    return S().current != DB_NULL_HANDLE && db_modify_value_by_name(S().current, kContext, &context, 0) ? 0
                                                                                                        : -1;
}
int _ui_krn_color_set_palette(void* palette) {
    return S().current != DB_NULL_HANDLE && db_modify_value_by_name(S().current, kPalette, &palette, 0) ? 0
                                                                                                        : -1;
}
int _ui_krn_color_set_depth(int depth) {
    return S().current != DB_NULL_HANDLE && db_modify_value_by_name(S().current, kDepth, db_int(depth), 0)
               ? 0
               : -1;
}
int _ui_krn_color_set_base_colors(const int32_t* pixels) {
    return SetArray(kBasePixels, pixels, kBasic);
}
int _ui_krn_color_set_system_colors(const int32_t* pixels) {
    return SetArray(kSystemPixels, pixels, kColors);
}
int _ui_krn_color_set_colors(const int32_t* pixels) {
    return SetArray(kCurrentPixels, pixels, kColors);
}

int _ui_color_open() {
    State& s = S();
    void* context = nullptr;
    void* palette = nullptr;
    _ui_clrmgr_query(&context, &palette);
    // What the colour manager supplied wins, and the stored values fill the gaps. On a second open
    // this brings back the palette made by the first.
    if (context == nullptr) {
        context = _ui_krn_color_get_context();
    }
    if (palette == nullptr) {
        palette = _ui_krn_color_get_palette();
    }
    int depth = _ui_krn_color_get_depth();
    std::array<int32_t, kBasic> basic{};
    if (const int32_t* stored = _ui_krn_color_get_base_colors(); stored != nullptr) {
        std::memcpy(basic.data(), stored, sizeof basic);
    } else {
        basic.fill(-1);
    }
    const int result =
        Driver().init(&context, &palette, &depth, basic.data(), s.animated.data(), Verbose() ? 1 : 0);
    if (result == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to get system dependent colors");
    }
    // Stored even when the driver failed; the result is handed to the caller only at the end.
    _ui_krn_color_set_context(context);
    _ui_krn_color_set_palette(palette);
    _ui_krn_color_set_depth(depth);
    _ui_krn_color_set_base_colors(basic.data());
    std::array<int32_t, kColors> table{};
    std::array<int32_t, kColors> map{};
    _ui_color_default_index_map(map.data());
    // User colours take their animated pixel, mapped ones the pixel of their basic colour, and the
    // rest basic colour 0. Index 17, for example, maps to 7 and so gets the pixel for 0xC0C0C0.
    for (int i = 0; i < kColors; ++i) {
        if (i >= UI_COLOR_FIRST_USER && i <= UI_COLOR_LAST_USER) {
            table[size_t(i)] = s.animated[size_t(i - UI_COLOR_FIRST_USER)];
        } else if (map[size_t(i)] >= 0) {
            table[size_t(i)] = basic[size_t(map[size_t(i)])];
        } else {
            table[size_t(i)] = basic[0];
        }
    }
    // Comes after the loop because it overwrites only entries 16 to 44, and under the classic look
    // none, so the mapped defaults must already be there.
    Driver().system_colors(table.data());
    // Both arrays start out equal, which is why _ui_color_is_changed answers 0 for each index
    // until something is edited.
    _ui_krn_color_set_system_colors(table.data());
    _ui_krn_color_set_colors(table.data());
    SetArray(kIndexMap, map.data(), kColors);
    if (_ui_color_init_schemes() != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to add the built-in color schemes");
    }
    return result;
}

// A value with the RGB bit is a colour and goes through the degamma curve and the driver; any
// other is taken as a table index. The transparent and bad markers are no real colours, so they
// are first replaced with a fixed one.
int32_t _ui_color_to_pixel(int32_t color) {
    if (color == UI_COLOR_TRANSPARENT || color == UI_COLOR_BAD) {
        color = ui_color_rgb(253, 236, 165);
    }
    if ((color & UI_COLOR_RGB) != 0) {
        return Driver().to_pixel(_ui_krn_color_get_context(), _ui_krn_color_get_palette(), 0, Degamma(color),
                                 0);
    }
    return _ui_krn_color_by_index(color);
}

int _ui_get_color_by_index(int index, int32_t* rgb) {
    const int i = index >= 0 && index < kColors ? index : 0;
    int32_t answer = S().rgb[size_t(i)];
    // On a Windows display the answer is worked out from the current pixel, so it is what the
    // device shows. Elsewhere it comes from the RGB table and can be UI_COLOR_NONE for an entry
    // without a colour.
    if (_ui_get_display_type() == UI_DISPLAY_WINDOWS) {
        answer = Driver().to_color(_ui_krn_color_get_context(), _ui_krn_color_get_palette(),
                                   _ui_krn_color_by_index(i));
    }
    if (rgb != nullptr) {
        *rgb = answer;
    }
    return 0;
}

int32_t _ui_color_pixel_to_rgb(int32_t pixel) {
    return Driver().to_color(_ui_krn_color_get_context(), _ui_krn_color_get_palette(), pixel);
}

int _ui_color_map_index(int logical, int target) {
    // Leaves out the basic colours 0 to 15 and the stretch from 128 to 143, which cannot be made
    // to follow another index.
    const bool logical_ok = (logical >= 16 && logical <= 127) || (logical >= 144 && logical <= 255);
    int32_t* pixels = _ui_krn_color_get_colors();
    int32_t* map = _ui_krn_color_get_index_map();
    if (target < 0 || target >= kColors || !logical_ok || pixels == nullptr || map == nullptr) {
        return -1;
    }
    State& s = S();
    if (pixels[logical] != pixels[target]) {
        pixels[logical] = pixels[target];
        s.colors_changed = true;
    }
    // Keeps the map one step deep: a basic or user colour is recorded itself, any other target
    // passes on what it follows. With the defaults, mapping 50 to 17 stores 7, so 50 follows basic
    // colour 7 and not 17. If the target follows nothing, -1 is stored and the RGB entry is copied
    // from the target.
    const bool own = target < kBasic || (target >= UI_COLOR_FIRST_USER && target <= UI_COLOR_LAST_USER);
    map[logical] = own ? target : map[target];
    const int32_t entry = map[logical] >= 0 ? s.rgb[size_t(map[logical])] : s.rgb[size_t(target)];
    if (s.rgb[size_t(logical)] != entry) {
        s.rgb[size_t(logical)] = entry;
        s.colors_changed = true;
    }
    return 0;
}

int _ui_color_reset_index(int index) {
    int32_t* pixels = _ui_krn_color_get_colors();
    const int32_t* system = _ui_krn_color_get_system_colors();
    int32_t* map = _ui_krn_color_get_index_map();
    if (index < kFirstLogical || index >= kColors || pixels == nullptr || system == nullptr ||
        map == nullptr) {
        return -1;
    }
    State& s = S();
    pixels[index] = system[index];
    // Entries up to 44 have a default basic colour to return to, and take its RGB entry as well.
    // Those above have none, so their map and RGB entries are cleared.
    if (index <= kLastLogical) {
        map[index] = kDefaultBasic[index - kFirstLogical];
        s.rgb[size_t(index)] = s.rgb[size_t(map[index])];
        s.colors_changed = true;
        return 0;
    }
    map[index] = -1;
    s.rgb[size_t(index)] = UI_COLOR_NONE;
    if (index < UI_COLOR_FIRST_USER || index > UI_COLOR_LAST_USER) {
        s.colors_changed = true;
        return 0;
    }
    // Indices that follow a user colour hold copies of its pixel and RGB entry, so the copies must
    // be renewed too. The user colour alone raises no flag; only a follower does.
    for (int i = 0; i < kColors; ++i) {
        if (map[i] == index) {
            pixels[i] = pixels[index];
            s.rgb[size_t(i)] = s.rgb[size_t(index)];
            s.colors_changed = true;
        }
    }
    return 0;
}

int _ui_color_set_index_rgb(int index, int32_t rgb) {
    int32_t* pixels = _ui_krn_color_get_colors();
    int32_t* map = _ui_krn_color_get_index_map();
    if (index < kFirstLogical || index >= UI_COLOR_FIRST_USER || pixels == nullptr || map == nullptr) {
        return -1;
    }
    State& s = S();
    // The RGB bit is added so that the value is read as a colour; without it, 7 would mean table
    // index 7.
    const int32_t pixel = _ui_color_to_pixel(rgb | UI_COLOR_RGB);
    if (pixels[index] != pixel) {
        pixels[index] = pixel;
        map[index] = -1;
        s.colors_changed = true;
    }
    // Checked apart from the pixel, since two different RGB values can end in the same pixel once
    // the degamma curve is applied.
    if (s.rgb[size_t(index)] != (rgb | UI_COLOR_RGB)) {
        s.rgb[size_t(index)] = rgb | UI_COLOR_RGB;
        s.colors_changed = true;
    }
    return 0;
}

int _ui_color_set_user_rgb(int index, int32_t rgb) {
    int32_t* pixels = _ui_krn_color_get_colors();
    if (index < UI_COLOR_FIRST_USER || index > UI_COLOR_LAST_USER || pixels == nullptr) {
        return -1;
    }
    State& s = S();
    s.rgb[size_t(index)] = rgb;
    // Asks the driver to animate. With a palette the cell is recoloured in place and the pixel
    // comes back unchanged, so followers, which hold the same pixel, need no update and the
    // function ends early. Without one a new pixel comes back and has to be copied to each
    // follower.
    const int32_t pixel = Driver().to_pixel(_ui_krn_color_get_context(), _ui_krn_color_get_palette(),
                                            pixels[index], Degamma(rgb), 1);
    if (pixel == pixels[index]) {
        return 0;
    }
    pixels[index] = pixel;
    for (int i = 0; i < kColors; ++i) {
        if (i != index && Follows(i, index)) {
            pixels[i] = pixel;
            s.colors_changed = true;
        }
    }
    return 0;
}

// Compares pixels, not RGB entries, and answers 0 for indices outside 16 to 127 and before the
// arrays exist.
int _ui_color_is_changed(int index) {
    const int32_t* pixels = _ui_krn_color_get_colors();
    const int32_t* system = _ui_krn_color_get_system_colors();
    if (index < kFirstLogical || index > 127 || pixels == nullptr || system == nullptr) {
        return 0;
    }
    return pixels[index] != system[index] ? 1 : 0;
}

void _ui_color_image_palette(const int32_t** palette, const int32_t** identity, const int32_t** basic_slots,
                             const int32_t** second_basic_slots, const int32_t** cube_slots) {
    struct Tables {
        std::array<int32_t, 256> palette{};
        std::array<int32_t, 256> identity{};
        std::array<int32_t, kBasic> basic{};
        std::array<int32_t, kBasic> second{};
        std::array<int32_t, 216> cube{};
    };
    // Built at the first call and kept for the life of the program: callers get pointers into it
    // and must not free them. The basic colours stay as the display gave them at that moment.
    static Tables t;
    static bool built = false;
    if (!built) {
        built = true;
        std::array<int32_t, kBasic> colors{};
        for (int i = 0; i < kBasic; ++i) {
            int32_t rgb = kNominal[i];
            // On Windows the slots take the colours the device really gave for the basic 16, with
            // the driver's mark masked off; otherwise the nominal ones.
            if (_ui_get_display_type() == UI_DISPLAY_WINDOWS && _ui_krn_color_get_base_colors() != nullptr) {
                rgb = Driver().to_color(_ui_krn_color_get_context(), _ui_krn_color_get_palette(),
                                        _ui_krn_color_get_base_colors()[i]) &
                      0xFFFFFF;
            }
            colors[size_t(i)] = rgb;
        }
        // The first eight ascend from the low slot, the last eight descend from the high one.
        for (int i = 0; i < 8; ++i) {
            // Each basic colour gets two slots: the first eight at 4 to 11 and 12 to 19, the last
            // eight at 251 down to 244 and 243 down to 236. That leaves 20 to 235 free for the
            // cube, while 0 to 3 and 252 to 255 stay 0.
            t.basic[size_t(i)] = 4 + i;
            t.basic[size_t(8 + i)] = 251 - i;
            t.second[size_t(i)] = 12 + i;
            t.second[size_t(8 + i)] = 243 - i;
        }
        for (int i = 0; i < kBasic; ++i) {
            t.palette[size_t(t.basic[size_t(i)])] = colors[size_t(i)];
            t.palette[size_t(t.second[size_t(i)])] = colors[size_t(i)];
        }
        // The slot equals 20 + 36r + 6g + b, with six steps of 51 for each channel. For r 1, g 0,
        // b 0 that is slot 56 with colour 0x000033; the last one is 235.
        int slot = 20;
        for (int r = 0; r < 6; ++r) {
            for (int g = 0; g < 6; ++g) {
                for (int b = 0; b < 6; ++b) {
                    t.cube[size_t(slot - 20)] = slot;
                    t.palette[size_t(slot++)] = (r * 51) | (g * 51) << 8 | (b * 51) << 16;
                }
            }
        }
        for (int i = 0; i < 256; ++i) {
            t.identity[size_t(i)] = i;
        }
    }
    if (palette != nullptr) {
        *palette = t.palette.data();
    }
    if (identity != nullptr) {
        *identity = t.identity.data();
    }
    if (basic_slots != nullptr) {
        *basic_slots = t.basic.data();
    }
    if (second_basic_slots != nullptr) {
        *second_basic_slots = t.second.data();
    }
    if (cube_slots != nullptr) {
        *cube_slots = t.cube.data();
    }
}

// The caller provides room for 256 entries. Basic colours map to themselves, 16 to 44 to their
// default, and -1 marks an index that follows nothing.
void _ui_color_default_index_map(int32_t* map) {
    for (int i = 0; i < kColors; ++i) {
        map[i] = i < kBasic ? i : i <= kLastLogical ? kDefaultBasic[i - kFirstLogical] : -1;
    }
}

void _ui_color_mark_changed() {
    S().colors_changed = true;
    S().look_changed = true;
}

// Leaves look_changed alone, so after _ui_color_mark_changed the next apply still sends a refresh.
void _ui_color_clear_changed() {
    S().colors_changed = false;
}

int _ui_color_driver_scheme_activated(const ui_color_scheme* scheme) {
    return Driver().scheme_activated(scheme);
}

int _ui_color_driver_system_scheme(ui_color_scheme* scheme) {
    return Driver().system_scheme(scheme);
}

int _ui_color_driver_high_contrast() {
    return Driver().high_contrast();
}

int _ui_color_apply_changes() {
    State& s = S();
    int mode = 1;
    bool look = false;
    if (s.look_changed) {
        // Both flags are cleared before the hooks run, so a change made during the refresh stays
        // pending for the next call. A change of look goes out as mode 3 and takes in any colour
        // change; colours alone go out as mode 1.
        s.look_changed = false;
        look = true;
        mode = 3;
    } else if (!s.colors_changed) {
        return 0;
    }
    s.colors_changed = false;
    if (const ui_settings_hooks& hooks = _ui_settings_hooks(); hooks.refresh_colors != nullptr) {
        hooks.refresh_colors(mode, look ? 1 : 0);
    } else if (hooks.global_action != nullptr) {
        hooks.global_action(kColorUpdateAction);
    }
    return 0;
}

// Reads red from bits 16 to 23 and blue from the low byte, the order in which
// _ui_color_doubles_to_rgb packs them.
void _ui_color_rgb_to_model(int32_t rgb, double* hls) {
    _ui_color_doubles_to_model(double((rgb >> 16) & 0xFF) / 255.0, double((rgb >> 8) & 0xFF) / 255.0,
                               double(rgb & 0xFF) / 255.0, hls);
}

void _ui_color_doubles_to_model(double r, double g, double b, double* hls) {
    // Ties go to red before green before blue.
    double max = r;
    int largest = 0;
    if (g > max) {
        max = g;
        largest = 1;
    }
    if (b > max) {
        max = b;
        largest = 2;
    }
    const double min = std::min(r, std::min(g, b));
    const double lightness = (max + min) / 2;
    double saturation = 0;
    // Skipping greys avoids a division by zero, as for black, where max + min is 0. Their
    // saturation stays 0 and their hue -1, meaning none.
    if (max - min > kEpsilon) {
        saturation = max + min <= 1 ? (max - min) / (max + min) : (max - min) / (2 - max - min);
    }
    double hue = -1;
    if (saturation >= kEpsilon) {
        const double delta = max - min;
        // The largest channel picks the sector. For 1, 0.5, 0 red leads and the hue is 60 * 0.5 =
        // 30, with lightness 0.5 and saturation 1. For 1, 0, 0.5 it comes to -30 and is turned to
        // 330.
        hue = largest == 0   ? 60 * (g - b) / delta
              : largest == 1 ? 60 * (2 + (b - r) / delta)
                             : 60 * (4 + (r - g) / delta);
        if (hue < 0) {
            hue += 360;
        }
    }
    hls[0] = hue;
    hls[1] = lightness;
    hls[2] = saturation;
}

void _ui_color_model_to_doubles(const double* hls, double* r, double* g, double* b) {
    const double h = hls[0];
    const double l = hls[1];
    const double s = hls[2];
    // A grey is settled from its lightness alone, so the hue of -1 that marks it is not used in
    // the calculation.
    if (s < kEpsilon) {
        *r = *g = *b = l;
        return;
    }
    // m2 is the highest channel and m1 the lowest. Hue 30, lightness 0.5 and saturation 1 give m2
    // = 1 and m1 = 0, and the three calls below return 1, 0.5 and 0.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    *r = Component(m1, m2, h + 120);
    *g = Component(m1, m2, h);
    *b = Component(m1, m2, h - 120);
}

int32_t _ui_color_doubles_to_rgb(double r, double g, double b) {
    // Red goes into the third byte and blue into the lowest, so 1, 0.5, 0 gives 0x3FFF8000.
    return int32_t(0x3F000000u | uint32_t(Pack(r)) << 16 | uint32_t(Pack(g)) << 8 | uint32_t(Pack(b)));
}

int32_t _ui_color_model_to_rgb(const double* hls) {
    double r = 0;
    double g = 0;
    double b = 0;
    _ui_color_model_to_doubles(hls, &r, &g, &b);
    return _ui_color_doubles_to_rgb(r, g, b);
}

int _ui_nodisplay_color_init(void**, void**, int* depth, int32_t* basic, int32_t* animated, int) {
    *depth = 24;
    for (int i = 0; i < kBasic; ++i) {
        basic[i] = kNominal[i];
    }
    for (int i = 0; i < kAnimated; ++i) {
        animated[i] = 0;
    }
    return 0;
}

int _ui_init_color_mode(void**, void** palette, int* depth, int32_t* basic, int32_t* animated, int verbose) {
    if (const ui_settings_hooks& hooks = _ui_settings_hooks(); hooks.add_app_window_handler != nullptr) {
        hooks.add_app_window_handler(win::WM_SYSCOLORCHANGE, _uint_syscolor_change_proc);
    }
    const win::Hdc dc = win::GetDC(nullptr);
    constexpr int kRasterCaps = 38;
    constexpr int kRcPalette = 0x0100;
    // Without a device context the screen is treated as 24 bits deep and without a palette.
    const int bits = dc != nullptr ? win::GetDeviceCaps(dc, win::BITSPIXEL) : 24;
    const bool palette_device = dc != nullptr && (win::GetDeviceCaps(dc, kRasterCaps) & kRcPalette) != 0;
    // Has to be read before the loop below overwrites the basic colours. On later runs the palette
    // and the animated pixels are left as they were.
    const bool first = basic[0] == -1;
    const bool true_color = *palette == nullptr && !palette_device;
    if (true_color) {
        *depth = bits < 32 ? 24 : 32;
        if (verbose) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using True Colors");
        }
    } else {
        *depth = bits < 14 ? 4 : 24;
        if (verbose) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using Logical Color Palette");
        }
    }
    for (int i = 0; i < kBasic; ++i) {
        const win::Colorref near =
            dc != nullptr ? win::GetNearestColor(dc, win::Colorref(kNominal[i])) : kNominal[i];
        // The mask also keeps an entry from ever being -1 again, which would make the next run
        // look like the first.
        basic[i] = int32_t(near & 0xFFFFFF);
        if (verbose) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using color RGB(%d,%d,%d) for color RGB(%d,%d,%d)",
                         basic[i] & 0xFF, (basic[i] >> 8) & 0xFF, (basic[i] >> 16) & 0xFF, kNominal[i] & 0xFF,
                         (kNominal[i] >> 8) & 0xFF, (kNominal[i] >> 16) & 0xFF);
        }
    }
    if (dc != nullptr) {
        win::ReleaseDC(nullptr, dc);
    }
    if (first) {
        if (true_color) {
            for (int i = 0; i < kAnimated; ++i) {
                animated[i] = 0;
            }
        } else {
            // The palette structure ends in a run of entries, so room is made for the header and
            // all 16. They start black and are marked reserved, without which AnimatePalette could
            // not change them later.
            std::vector<uint8_t> room(sizeof(win::LogPalette) + kAnimated * sizeof(win::PaletteEntry));
            auto* logical = reinterpret_cast<win::LogPalette*>(room.data());
            logical->palVersion = 0x300;
            logical->palNumEntries = kAnimated;
            for (int i = 0; i < kAnimated; ++i) {
                logical->palPalEntry[i] = {0, 0, 0, win::PC_RESERVED};
                animated[i] = UI_COLOR_RGB | i;
            }
            *palette = win::CreatePalette(logical);
        }
    }
    return 0;
}

int _uint_get_system_colors(int32_t* table) {
    // Under the classic look the table stays as the caller filled it, and success is still
    // returned.
    if (LookIsClassic()) {
        return 0;
    }
    for (int i = kFirstLogical; i <= kLastLogical; ++i) {
        // Index 42 has no system colour and gets pure blue; 16 asks for system colour 20.
        const int system = kSystemIndex[i - kFirstLogical];
        table[i] = int32_t(system >= 0 ? win::GetSysColor(system) & 0xFFFFFF : kPureBlue);
    }
    return 0;
}

int32_t _uint_color_to_pixel(void*, void* palette, int32_t pixel, int32_t rgb, int animate) {
    // Only the low 16 bits of the pixel name the cell. The pixel itself is returned, so whatever
    // is drawn with it changes colour without being drawn again.
    if (palette != nullptr && animate != 0) {
        const win::PaletteEntry entry{uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF),
                                      uint8_t((rgb >> 16) & 0xFF), win::PC_RESERVED};
        win::AnimatePalette(static_cast<win::Hpalette>(palette), win::Uint(pixel & 0xFFFF), 1, &entry);
        return pixel;
    }
    return rgb & 0xFFFFFF;
}

int32_t _uint_pixel_to_color(void*, void* palette, int32_t pixel) {
    // A top byte of 0x01 marks a palette index in a COLORREF, so the colour is looked up in the
    // palette. If there is no palette or the lookup fails, the low 24 bits are taken as the colour
    // itself.
    if ((uint32_t(pixel) >> 24) == 0x01 && palette != nullptr) {
        win::PaletteEntry entry{};
        if (win::GetPaletteEntries(static_cast<win::Hpalette>(palette), win::Uint(pixel & 0xFFFF), 1,
                                   &entry) == 1) {
            return UI_COLOR_RGB | entry.peRed | entry.peGreen << 8 | entry.peBlue << 16;
        }
    }
    return UI_COLOR_RGB | (pixel & 0xFFFFFF);
}

int _ui_color_verbose() {
    return Verbose() ? 1 : 0;
}

int _ui_detect_high_contrast() {
    win::HighContrastW contrast;
    if (win::SystemParametersInfoW(win::SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != 0 &&
        (contrast.dwFlags & win::HCF_HIGHCONTRASTON) != 0) {
        return 1;
    }
    // Else the user's appearance names a high-contrast scheme.
    plat::reg::Key key = nullptr;
    if (plat::reg::open_key_ex_a(plat::reg::kCurrentUser, "Control Panel\\Appearance", 0, plat::reg::kQueryValue,
                                 &key) != plat::reg::kSuccess) {
        return 0;
    }
    char text[256] = {};
    // One byte less than the buffer, because a registry string may come without its terminator;
    // the zeroed last byte then ends it.
    uint32_t size = sizeof text - 1;
    uint32_t type = 0;
    const int32_t status = plat::reg::query_value_ex_a(key, "Current", nullptr, &type, text, &size);
    plat::reg::close_key(key);
    // The 14 characters include the space at the end, so "High Contrast Black" matches in any
    // case, but the two words alone do not.
    return status == plat::reg::kSuccess && type == plat::reg::kSz && strncasecmp(text, "High Contrast ", 14) == 0
               ? 1
               : 0;
}

namespace {

win::Lresult _uint_syscolor_change_proc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message != win::WM_SYSCOLORCHANGE) {
        return win::DefWindowProcW(window, message, wp, lp);
    }
    int32_t* pixels = _ui_krn_color_get_colors();
    int32_t* system = _ui_krn_color_get_system_colors();
    if (pixels == nullptr || system == nullptr) {
        return 0;
    }
    std::array<int32_t, kColors> fresh{};
    // Starts from the current pixels because _uint_get_system_colors fills in only 16 to 44, or
    // nothing under the classic look; entries it leaves alone then compare as unchanged.
    std::memcpy(fresh.data(), pixels, sizeof fresh);
    _uint_get_system_colors(fresh.data());
    for (int i = 0; i < kColors; ++i) {
        // Only an index still showing the old system colour moves to the new one; a pixel the
        // application has set differently is kept. The test needs the old system values, so they
        // are replaced only after this loop.
        if (pixels[i] == system[i] && pixels[i] != fresh[size_t(i)]) {
            pixels[i] = fresh[size_t(i)];
        }
    }
    if (!LookIsClassic()) {
        for (int i = kFirstLogical; i <= kLastLogical; ++i) {
            system[i] = fresh[size_t(i)];
        }
    }
    // Only marks the change; the refresh goes out with the next _ui_color_apply_changes, as a
    // change of look.
    _ui_color_mark_changed();
    return 0;
}

} // namespace
