// The table of styles and the query chain with its built-in defaults.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "ui/events/event_driver.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/refresh.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/internal.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/look_driver.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/name_hash.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One slot of the style table. It owns lookup, and owns file only where that is a separate copy,
// which FreeEntry tells by comparing the pointers. In slots from 2 up the record's name is owned
// as well and is freed on unload.
struct Entry {
    uiStyle record{};
    char* lookup = nullptr; // null for a freed index
    char* file = nullptr;   // the lookup name itself, or a copy of the unprefixed name
};

// Never destroyed: it lives to the process's end, so the names its entries own are still reachable
// after the static objects are gone (the shut-down at exit does not release styles).
std::vector<Entry>& table = *new std::vector<Entry>;
// Maps lookup names to table indexes and is made when the first name is entered. Style 0's lookup
// name "Default" is never entered, so a search for it finds style 0 only through other checks.
ui_name_hash_t* names = nullptr;
// A copy of the record given to _ui_style_set_looks. It has no index of its own; queries reach it
// as the last link of Chain.
uiStyle fallback{};
bool have_fallback = false;
// The array is kept by pointer, not copied, so it must outlive the style manager's use of it.
const uiLookChoice* looks = nullptr;
int look_count = 0;
int (*glass_install)(const char*, uiStyle*) = nullptr;
ui_style_user_reader_fn user_reader = nullptr;
std::string user_file;   // the style file given by the user (attribute 4045), empty when none
bool style0_user = false; // style 0 is the user-defined style, whose table and name are its own
// Kept so that dropping the user's style file can set up the same look again without being told
// the code.
int last_look_code = 5;   // the look code of the last set-up
constexpr ui_hidden_name kStyleFileSwitch = ui_hide("UI_STYLE_FILE");
ui_style_reader_fn reader = nullptr;
ui_style_release_fn release = nullptr;
std::string prefix; // the file prefix of style 0's look, empty when none

// Means "no colour": DrawPart leaves out a fill or an outline whose colour is this value.
constexpr int32_t kNoColor = -1;

// While the style manager draws or measures, the built-in images its looks draw are plain images; the
// image table's hooks would otherwise hand them back to the look that is drawing them.
int style_depth = 0;
// A counter rather than a flag, because drawing can enter again while an outer call is active; the
// hooks wake only when the outermost scope ends. Copying is forbidden since a copy would count
// down twice.
struct StyleScope {
    StyleScope() { ++style_depth; }
    ~StyleScope() { --style_depth; }
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;
};
// Names a look or a colour scheme in place of the look-and-feel (values as _ui_style_switch_code).
constexpr ui_hidden_name kVisualStyleSwitch = ui_hide("UI_VISUAL_STYLE");
// Title-bar buttons of the toolkit's own title bars: on the right, or on the left where the look has
// a left close button.
constexpr ui_hidden_name kButtonsRightSwitch = ui_hide("UI_TITLE_BUTTONS_RIGHT");
constexpr ui_hidden_name kButtonsLeftSwitch = ui_hide("UI_TITLE_BUTTONS_LEFT");
// A background or text colour with this value is skipped, both when painting and when style 0's
// colours are taken over.
constexpr int32_t UI_STYLE_TRANSPARENT_COLOR = 255;

// The copy comes from getmem, so its owner must give it back with freemem.
char* Copy(const char* text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(getmem(int32_t(length + 1)));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// The records a query asks in turn: the style, style 0 and the fallback look.
int Chain(int index, const uiStyle** out) {
    // out needs room for three records. An index that is out of range or not loaded is passed
    // over, so asking for such a style gives style 0 and the fallback. The pointers lead into the
    // vector and hold only until the table changes size.
    if (table.empty()) {
        return 0;
    }
    int count = 0;
    if (index >= 0 && index < int(table.size()) && table[size_t(index)].record.loaded != 0) {
        out[count++] = &table[size_t(index)].record;
    }
    // Index 0 was already taken above, so style 0 is not asked twice.
    if (index != 0 && table[0].record.loaded != 0) {
        out[count++] = &table[0].record;
    }
    if (have_fallback) {
        out[count++] = &fallback;
    }
    return count;
}

// Asks each record's slot until one answers 0.
template <typename Slot, typename... Args> bool Ask(int index, Slot uiStyle::*slot, Args... args) {
    // A null slot or any answer but 0 passes the question to the next record. Results come back
    // through pointers among args, and a slot that declines may have written there, so callers set
    // their defaults after a false answer instead of relying on the initial value.
    const uiStyle* chain[3];
    const int count = Chain(index, chain);
    for (int i = 0; i < count; ++i) {
        const uiStyle& record = *chain[i];
        if (record.*slot != nullptr && (record.*slot)(record.data, record.part_map, args...) == 0) {
            return true;
        }
    }
    return false;
}

// Selects the parts whose margins and sizes grow through _ui_touch_extra. Without the display flag
// the answer is false for all parts and the metrics stay as the look gave them.
bool Touch(int part) {
    return (_ui_get_display_flags() & 0x400) != 0 &&
           ui_style_in(part,
                       {{0, 31},    {37, 38},   {40, 40},   {42, 54},   {56, 57},   {60, 61},   {68, 68},
                        {70, 72},   {74, 76},   {83, 83},   {90, 90},   {97, 100},  {104, 107}, {111, 114},
                        {118, 121}, {124, 126}, {128, 130}, {133, 134}, {163, 163}, {166, 166}, {173, 176},
                        {178, 178}, {180, 180}, {182, 182}, {184, 189}, {202, 211}, {215, 215}, {219, 228},
                        {232, 232}});
}

// DefaultFg and DefaultBg share this list, so a part added here gets both the button text colour
// and the button face. Part 46, a scroll track, is left out and takes colour 37 in DefaultBg.
bool ButtonFamily(int part) {
    return ui_style_in(part, {{0, 29},
                              {37, 38},
                              {40, 40},
                              {42, 45},
                              {47, 47},
                              {49, 50},
                              {52, 52},
                              {54, 54},
                              {56, 57},
                              {60, 61},
                              {97, 100},
                              {104, 107},
                              {111, 114},
                              {118, 121}});
}

// Answers a colour index for a part no look has answered for. A part in state 4 or 8 of the button
// family gets 23 in place of 36; menu part 31 gives 25 at rest, 27 in states 1 and 2, and 23 in
// state 6.
int32_t DefaultFg(int part, int state) {
    if (ButtonFamily(part)) {
        return state == 4 || state == 8 ? 23 : 36;
    }
    if (part >= 31 && part <= 36) {
        return state == 1 || state == 2 ? 27 : state == 6 ? 23 : 25;
    }
    if (ui_style_in(part, {{136, 139}, {141, 144}, {148, 151}, {153, 156}})) {
        return 27;
    }
    if (ui_style_in(part, {{55, 55},
                           {58, 59},
                           {62, 66},
                           {78, 81},
                           {85, 88},
                           {93, 93},
                           {132, 132},
                           {168, 171},
                           {190, 190},
                           {192, 192}})) {
        return 21;
    }
    if (part == 84) {
        return state == 5 ? 19 : 17;
    }
    if (ui_style_in(part, {{101, 101},
                           {108, 108},
                           {115, 115},
                           {122, 122},
                           {124, 131},
                           {133, 135},
                           {140, 140},
                           {147, 147},
                           {152, 152},
                           {175, 176}})) {
        return 18;
    }
    if (part == 200 || part == 212 || part == 213) {
        return 31;
    }
    if (part == 217 || part == 229 || part == 230) {
        return 34;
    }
    return kNoColor;
}

// The background partner of DefaultFg. The two must stay in step, because _ui_style_part_is_flat
// compares them: button part 0 gives 36 on 20. State matters only for parts 31 to 36, which turn
// from 24 to 26 in states 1, 2 and 6.
int32_t DefaultBg(int part, int state) {
    if (ButtonFamily(part) ||
        ui_style_in(
            part,
            {{93, 93}, {95, 95}, {101, 102}, {108, 109}, {115, 116}, {122, 131}, {133, 134}, {190, 190}})) {
        return 20;
    }
    if (part >= 31 && part <= 36) {
        return state == 1 || state == 2 || state == 6 ? 26 : 24;
    }
    if (part == 136 || part == 141 || part == 148 || part == 153) {
        return 26;
    }
    // The scroll-bar tracks, with the same colour index the classic look reads for them.
    if (part == 46 || part == 48 || part == 51 || part == 53) {
        return 37;
    }
    if (ui_style_in(part, {{58, 58},
                           {62, 62},
                           {78, 81},
                           {132, 132},
                           {135, 135},
                           {140, 140},
                           {147, 147},
                           {152, 152},
                           {168, 171},
                           {192, 192}})) {
        return 22;
    }
    if (part == 137 || part == 142 || part == 149 || part == 154) {
        return 9;
    }
    if (part == 138 || part == 143 || part == 150 || part == 155) {
        return 11;
    }
    if (part == 139 || part == 144 || part == 151 || part == 156) {
        return 14;
    }
    switch (part) {
    case 212:
    case 213:
        return 30;
    case 214:
    case 216:
        return 32;
    case 229:
    case 230:
        return 33;
    case 231:
    case 233:
        return 35;
    default:
        return kNoColor;
    }
}

// One width for all four sides, in unscaled pixels. With margins set, some parts get room that is
// not border: part 37 has border 0 but margin 1, part 215 border 0 but margin 4, while part 101
// has 3 for both.
int DefaultEdge(int part, bool margins) {
    if (margins &&
        (ui_style_in(part, {{37, 38}, {40, 40}, {42, 44}, {200, 200}, {212, 213}, {217, 217}, {229, 230}}))) {
        return 1;
    }
    if (ui_style_in(part, {{55, 55},
                           {58, 59},
                           {62, 66},
                           {78, 81},
                           {85, 88},
                           {132, 132},
                           {135, 135},
                           {140, 140},
                           {147, 147},
                           {152, 152},
                           {168, 171},
                           {190, 190},
                           {192, 192}})) {
        return 1;
    }
    if (ui_style_in(part, {{93, 93}, {124, 131}, {133, 134}})) {
        return 2;
    }
    if (part == 101 || part == 108 || part == 115 || part == 122) {
        return 3;
    }
    if (margins && (part == 215 || part == 232)) {
        return 4;
    }
    return 0;
}

// Most entries fix one axis only: part 10 gets width 13 and height 0, part 14 the reverse. An axis
// without a default stays 0.
void DefaultSize(int part, int32_t* out) {
    out[0] = 0;
    out[1] = 0;
    if (part >= 4 && part <= 8) {
        out[0] = 4;
        out[1] = 2;
    } else if (ui_style_in(part, {{10, 12}, {17, 19}, {24, 26}, {133, 134}})) {
        out[0] = 13;
    } else if (ui_style_in(part, {{14, 15}, {21, 22}, {28, 29}})) {
        out[1] = 13;
    } else if (part == 43) {
        out[0] = 16;
    } else if (part >= 124 && part <= 126) {
        out[0] = 9;
    } else if (part >= 128 && part <= 130) {
        out[1] = 9;
    } else if (part >= 141 && part <= 144) {
        out[0] = 11;
    } else if (part >= 153 && part <= 156) {
        out[1] = 11;
    } else if (part == 178) {
        out[0] = 7;
    } else if (part == 182) {
        out[1] = 7;
    }
    // The table above is in unscaled pixels, so scaling happens once, here. Sizes that a look
    // answers do not pass through this function.
    out[0] = _ui_scale_by_dpi(out[0]);
    out[1] = _ui_scale_by_dpi(out[1]);
}

// Nothing to animate: one end has no part (-1), or both ends are the same part in the same state.
bool TransitionPointless(int from_part, int from_state, int to_part, int to_state) {
    return from_part == -1 || to_part == -1 || (from_part == to_part && from_state == to_state);
}

// The pointers must be compared before lookup is freed, or a shared name would be freed twice. The
// record is left alone; its contents are the caller's business.
void FreeEntry(Entry& entry) {
    if (entry.file != entry.lookup) {
        freemem(entry.file);
    }
    freemem(entry.lookup);
    entry.lookup = nullptr;
    entry.file = nullptr;
}

} // namespace

// Answers the index to ask, not the record that has the part. The fallback has no index, so a part
// found only there gives 0, and queries on 0 reach it through Chain. With no table set up the
// answer is -1.
int _ui_style_find_part_style(int index, int part, int state) {
    // has_part answers 0 for yes, like the other slots, while _ui_style_has_part turns that into
    // 1.
    const auto has = [part, state](const uiStyle& record) {
        return record.loaded != 0 && record.has_part != nullptr &&
               record.has_part(record.data, record.part_map, part, state) == 0;
    };
    if (table.empty()) {
        return -1;
    }
    if (index >= 0 && index < int(table.size()) && has(table[size_t(index)].record)) {
        return index;
    }
    if (has(table[0].record) || (have_fallback && has(fallback))) {
        return 0;
    }
    return -1;
}

int _ui_style_has_part(int index, int part, int state) {
    return _ui_style_find_part_style(index, part, state) != -1 ? 1 : 0;
}

// Calls the is_opaque slot. A part nobody answers for counts as 1.
int _ui_style_part_flag(int index, int part, int state) {
    int out = 1;
    return Ask(index, &uiStyle::is_opaque, part, state, &out) ? out : 1;
}

// A look's own answer wins. Otherwise the listed parts are flat only when text and background
// colours agree: part 0 at rest compares 36 with 20 and gives 0. Parts in neither check, such as
// 5, are flat.
int _ui_style_part_is_flat(int index, int part, int state) {
    int out = 1;
    if (Ask(index, &uiStyle::is_flat, part, state, &out)) {
        return out;
    }
    if (part == 167) {
        return 0;
    }
    // The check and radio buttons (4-8) are not of this set: their colours say nothing about flatness.
    if (ui_style_in(part, {{0, 3},     {9, 29},    {37, 38},   {40, 40},   {42, 45},   {47, 47},
                           {49, 50},   {52, 52},   {54, 54},   {55, 66},   {78, 81},   {85, 88},
                           {93, 93},   {97, 101},  {104, 108}, {111, 115}, {118, 122}, {124, 135},
                           {140, 140}, {147, 147}, {152, 152}, {168, 171}, {190, 190}, {192, 192}})) {
        return _ui_style_get_fg_color(index, part, state) == _ui_style_get_bg_color(index, part, state) ? 1
                                                                                                        : 0;
    }
    return 1;
}

// Four widths in the order left, top, right, bottom. The built-in width is used unscaled, unlike
// the margins below. The answer is 0 in every case, so out is always filled.
int _ui_style_get_border(int index, int part, int32_t* out) {
    if (!Ask(index, &uiStyle::border_widths, part, out)) {
        const int edge = DefaultEdge(part, false);
        out[0] = out[1] = out[2] = out[3] = edge;
    }
    return 0;
}

// A look's margins are taken as they are; only the built-in ones are scaled here.
// _ui_style_content_rect and _ui_style_outer_rect both build on this, so they stay exact
// opposites.
int _ui_style_get_margins(int index, int part, int32_t* out) {
    if (!Ask(index, &uiStyle::content_margins, part, out)) {
        const int edge = _ui_scale_by_dpi(DefaultEdge(part, true));
        out[0] = out[1] = out[2] = out[3] = edge;
    }
    // Margins grow by half of what a size would: if _ui_touch_extra turned 4 into 10, the margin
    // would become 7. Parts 133 and 134 keep their margins, although their sizes do grow in
    // _ui_style_get_part_size.
    if (Touch(part) && part != 133 && part != 134) {
        for (int side = 0; side < 4; ++side) {
            out[side] = (out[side] + _ui_touch_extra(out[side])) / 2;
        }
    }
    return 0;
}

// With margins 8, 4, 8, 4 the rectangle {10, 10, 100, 30} becomes {18, 14, 84, 22}. The result is
// not clamped: a width of 10 would give -6, and the part drawing answers -1 for such a rectangle.
int _ui_style_content_rect(int index, int part, const uiRect* rect, uiRect* out) {
    int32_t margins[4];
    _ui_style_get_margins(index, part, margins);
    *out = {rect->x + margins[0], rect->y + margins[1], rect->width - margins[0] - margins[2],
            rect->height - margins[1] - margins[3]};
    return 0;
}

// Undoes _ui_style_content_rect for the same part: with margins 8, 4, 8, 4 the content {18, 14,
// 84, 22} gives back {10, 10, 100, 30}.
int _ui_style_outer_rect(int index, int part, const uiRect* rect, uiRect* out) {
    int32_t margins[4];
    _ui_style_get_margins(index, part, margins);
    *out = {rect->x - margins[0], rect->y - margins[1], rect->width + margins[0] + margins[2],
            rect->height + margins[1] + margins[3]};
    return 0;
}

// Touch enlargement applies to a look's sizes and to the defaults alike, after either has been
// filled in.
int _ui_style_get_part_size(int index, int part, int32_t* out) {
    if (!Ask(index, &uiStyle::part_size, part, out)) {
        DefaultSize(part, out);
    }
    if (Touch(part)) {
        out[0] = _ui_touch_extra(out[0]);
        out[1] = _ui_touch_extra(out[1]);
    }
    return 0;
}

int _ui_style_image_size(int index, int part, int state, const char* image, int32_t* out) {
    // Needed before the plain measuring below: the image layer can call back through
    // HookImageSize, which would lead here again for the same image. With the scope held the hook
    // declines.
    const StyleScope scope;
    // A built-in image that stands for a part the style has is measured as that part's own image.
    const DBHandle handle = image != nullptr ? _ui_image_find(image) : DB_NULL_HANDLE;
    // d is the part this image stands for, or negative when it stands for none. The image is
    // measured as that part only if the style chain has it in state 0, and then the image name is
    // left out of the question.
    const int d = handle != DB_NULL_HANDLE ? _ui_image_style_index(handle) : -1;
    const bool as_part = d >= 0 && _ui_style_has_part(index, d, 0) != 0;
    if (as_part ? Ask(index, &uiStyle::image_size, d, static_cast<const char*>(nullptr), state, out)
                : Ask(index, &uiStyle::image_size, part, image, state, out)) {
        return 0;
    }
    // Nobody draws it for the part: the image's own size.
    uiImageDesc desc;
    // A request without an image name has no size of its own to fall back on, so it fails here.
    desc.name = image;
    if (image == nullptr || _ui_image_size(&desc) != 0) {
        return -1;
    }
    out[0] = desc.width;
    out[1] = desc.height;
    return 0;
}

// Falls back to plain text measuring in the given font. In that case out is written even when
// measuring fails, and the caller gets the measuring call's own result.
int _ui_style_text_extent(int index, int part, DBHandle font, const char16_t* text, int32_t length,
                          uint32_t flags, int32_t* out) {
    if (Ask(index, &uiStyle::text_extent, part, font, text, length, flags, out)) {
        return 0;
    }
    ui_text_size size{};
    const int result = _ui_text_extent(text, length, flags, font, &size);
    out[0] = size.width;
    out[1] = size.height;
    return result;
}

// When no look answers, the title parts use kernel font 4 instead of the caller's font; any other
// part keeps default_font.
DBHandle _ui_style_get_font(int index, int part, DBHandle default_font) {
    DBHandle font = default_font;
    if (Ask(index, &uiStyle::part_font, part, &font)) {
        return font;
    }
    if (part == 200 || part == 212 || part == 213 || part == 217 || part == 229 || part == 230) {
        return _ui_krn_font_by_index(4);
    }
    return default_font;
}

// The shift of a part's content in a state, such as the one pixel right and down that the classic
// look sets for a pressed button. No answer means no shift.
int _ui_style_get_content_offset(int index, int part, int state, int32_t* out) {
    if (!Ask(index, &uiStyle::content_offset, part, state, out)) {
        out[0] = 0;
        out[1] = 0;
    }
    return 0;
}

// The default depends on the state too, so it is worked out only after the whole chain has
// declined.
int32_t _ui_style_get_fg_color(int index, int part, int state) {
    int32_t colour = kNoColor;
    return Ask(index, &uiStyle::fg_color, part, state, &colour) ? colour : DefaultFg(part, state);
}

int32_t _ui_style_get_bg_color(int index, int part, int state) {
    int32_t colour = kNoColor;
    return Ask(index, &uiStyle::bg_color, part, state, &colour) ? colour : DefaultBg(part, state);
}

// A null handle means that no record in the chain names an image, not that an error occurred.
DBHandle _ui_style_part_image(int index, int part, int state) {
    DBHandle image = DB_NULL_HANDLE;
    return Ask(index, &uiStyle::part_image, part, state, &image) ? image : DB_NULL_HANDLE;
}

// Unlike the time below, the kind does not depend on trails or modal hooks, so a transition can
// have a kind and still take no time.
int _ui_style_transition_kind(int index, int from_part, int from_state, int to_part, int to_state) {
    if (TransitionPointless(from_part, from_state, to_part, to_state)) {
        return 0;
    }
    int out = 0;
    return Ask(index, &uiStyle::can_transition, from_part, from_state, to_part, to_state, &out) ? out : 0;
}

// Answers 0, an immediate change, during trail playback, in non-interactive runs and while a modal
// hook is active, without asking any look.
int _ui_style_transition_time(int index, int from_part, int from_state, int to_part, int to_state) {
    if (TransitionPointless(from_part, from_state, to_part, to_state) || _ui_trail_playback_active() != 0 ||
        _ui_trail_noninteractive() != 0 || _ui_modal_hook_active() != 0) {
        return 0;
    }
    int out = 0;
    return Ask(index, &uiStyle::transition_time, from_part, from_state, to_part, to_state, &out) ? out : 0;
}

// The right and bottom edges are outside: for x 10 and width 5, columns 10 to 14 can hit. Looks
// are asked only about points within the rectangle, and without an answer the whole rectangle
// counts as hit.
int _ui_style_hit_test(int index, int part, int state, const uiRect* rect, const uiPoint* point) {
    if (point->x < rect->x || point->y < rect->y || point->x >= rect->x + rect->width ||
        point->y >= rect->y + rect->height) {
        return 0;
    }
    int out = 1;
    return Ask(index, &uiStyle::hit_test, part, state, rect, point, &out) ? out : 1;
}

// Shrinks opposite margins that together exceed the size, so that afterwards they add up to
// exactly that size. Axis 0 pairs left with right, axis 1 top with bottom; margins that fit are
// copied unchanged.
void _ui_style_fit_margins(const int32_t* size, const int32_t* margins, int32_t* out) {
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t length = size[axis];
        const int32_t low = margins[axis];
        const int32_t high = margins[axis + 2];
        out[axis] = low;
        out[axis + 2] = high;
        if (length >= low + high) {
            continue;
        }
        // The smaller margin is kept if the length holds it twice, and the larger one takes the
        // rest: length 10 with margins 8 and 4 gives 6 and 4. A shorter length is halved, with an
        // odd pixel going to the far side: 7 gives 3 and 4.
        const int32_t smaller = low < high ? low : high;
        if (length < 2 * smaller) {
            out[axis] = length / 2;
            out[axis + 2] = length - length / 2;
        } else if (low == smaller) {
            out[axis + 2] = length - smaller;
        } else {
            out[axis] = length - smaller;
        }
    }
}

void _ui_style_set_reader(ui_style_reader_fn function) {
    reader = function;
}

void _ui_style_set_release(ui_style_release_fn function) {
    release = function;
}

// The record is copied but what it points to is shared, so its name and part table must stay
// valid. A null look removes the last link from Chain.
void _ui_style_set_looks(const uiLookChoice* choices, int count, const uiStyle* look) {
    looks = choices;
    look_count = count;
    have_fallback = look != nullptr;
    fallback = look != nullptr ? *look : uiStyle{};
    // _ui_style_find_part_style tests this field on the fallback as on any other record, so
    // without it the fallback's parts would not be found.
    fallback.loaded = 1;
}

// Counts slots, not loaded styles: styles 0 and 1 and freed slots in the middle are included.
int _ui_style_count() {
    return int(table.size());
}

// The pointer leads into the table and must not be kept across a load or unload. A valid index may
// still give a record that is not loaded.
uiStyle* _ui_style_record(int index) {
    return index >= 0 && index < int(table.size()) ? &table[size_t(index)].record : nullptr;
}

// A name whose load failed is found too, so callers that need a usable style must also check
// loaded. A null name, or no names entered so far, gives -1.
int _ui_style_lookup(const char* name) {
    if (names == nullptr || name == nullptr) {
        return -1;
    }
    const uint32_t value = _ui_name_hash_get(names, name, int32_t(std::strlen(name)));
    return value == DB_NULL_HANDLE ? -1 : int(value);
}

// Loads a style file once per lookup name and answers its index, or -1. It needs the table that
// _ui_style_init makes. There is no count of loads: a second load answers the same index, and a
// single unload then ends the style for all its users.
int _ui_style_load(const char* name, int style_aware, int search_id, const char* text) {
    if (name == nullptr || table.empty()) {
        return -1;
    }
    // With the prefix "dark_" the name "tabs" is entered as "dark_tabs", so the same file name can
    // be loaded once for each look's prefix. The reader still receives the name without the
    // prefix.
    const std::string lookup = style_aware != 0 && !prefix.empty() ? prefix + name : std::string(name);
    int index = _ui_style_lookup(lookup.c_str());
    uint32_t style_sum = 0;
    uint32_t image_sum = 0;
    if (index != -1) {
        const uiStyle& known = table[size_t(index)].record;
        if (known.loaded != 0) {
            return index;
        }
        // A failed load is not read again until the search lists change.
        if (reader != nullptr) {
            // Called without text or record, only to get the present sums of the search lists.
            // Equal sums mean that another try would search the same places, so the call gives up
            // without a new message.
            reader(name, search_id, nullptr, nullptr, &style_sum, &image_sum);
            if (style_sum == known.style_list_sum && image_sum == known.image_list_sum) {
                return -1;
            }
        }
    }
    uiStyle record{};
    // Without a reader the result is 1, which takes the "could not open" path below.
    const int read = reader != nullptr ? reader(name, search_id, text, &record, &style_sum, &image_sum) : 1;
    if (read == 0) {
        record.loaded = 1;
        record.in_use = 0;
        // Later code hands the map to every slot, so a reader that leaves it out gets the
        // one-to-one map.
        if (record.part_map == nullptr) {
            record.part_map = _ui_style_identity_map();
        }
        _ui_msg_info(2, "Loaded visual style from %s", lookup.c_str());
    } else if (read == -1) {
        _ui_msg_error(4, "Could not parse style definition file '%s'", name);
    } else {
        _ui_msg_error(4, "Could not open style definition file '%s'", name);
        // Kept in the entry although nothing was loaded: the next call for this name compares them
        // with the current lists.
        record.style_list_sum = style_sum;
        record.image_list_sum = image_sum;
    }
    // A new name gets an entry even when its load failed, so that the sums have a place. The
    // search begins at 2 because 0 and 1 are reserved, and it fills the first freed slot before
    // the table grows.
    if (index == -1) {
        index = 2;
        while (index < int(table.size()) && table[size_t(index)].lookup != nullptr) {
            ++index;
        }
        if (index == int(table.size())) {
            table.emplace_back();
        }
        Entry& entry = table[size_t(index)];
        entry.lookup = Copy(lookup.c_str());
        // A text comparison, not one of pointers: only a prefixed name gets a second copy,
        // otherwise both fields share one.
        entry.file = lookup != name ? Copy(name) : entry.lookup;
        if (names == nullptr) {
            names = _ui_name_hash_create(31);
        }
        _ui_name_hash_insert(names, entry.lookup, uint32_t(index));
    }
    // Stored last, when the slot surely exists. On a retry this replaces the failed record in the
    // same slot, so the index of a name does not change.
    table[size_t(index)].record = record;
    return record.loaded != 0 ? index : -1;
}

// Styles 0 and 1 cannot be unloaded here; their names may be static text that must not reach
// freemem.
int _ui_style_unload(int index) {
    if (index < 2 || index >= int(table.size()) || table[size_t(index)].lookup == nullptr) {
        return -1;
    }
    Entry& entry = table[size_t(index)];
    // An entry left by a failed load has no data to release, but its name must still go.
    if (entry.record.loaded != 0) {
        if (release != nullptr) {
            release(&entry.record);
        }
        freemem(entry.record.name);
        _ui_msg_info(2, "Unloaded visual style from %s", entry.lookup);
    }
    // Must come before FreeEntry, since the hash is searched by the text that FreeEntry gives
    // back.
    _ui_name_hash_remove(names, entry.lookup, uint32_t(index));
    FreeEntry(entry);
    // Clears loaded, so a caller still holding this index falls through to style 0 in Chain.
    entry.record = uiStyle{};
    // Only the last slot can be dropped. A freed slot in the middle stays empty, because closing
    // the gap would change the indexes of the styles after it.
    if (index == int(table.size()) - 1) {
        table.pop_back();
    }
    return 0;
}

// The name inside the style's record, which can differ from its lookup name and can be null even
// for a valid index.
const char* _ui_style_name(int index) {
    return index >= 0 && index < int(table.size()) ? table[size_t(index)].record.name : nullptr;
}

// The name as the caller gave it to _ui_style_load, without the prefix. Empty text, never null,
// stands for a style that has no file, which includes styles 0 and 1.
const char* _ui_style_file_name(int index) {
    return index >= 2 && index < int(table.size()) && table[size_t(index)].record.loaded != 0 &&
                   table[size_t(index)].file != nullptr
               ? table[size_t(index)].file
               : "";
}

// Lists every entry with a lookup name, so failed loads and "Default" are among them. With a null
// out it only counts. The caller frees each copied name as well as the list.
int _ui_style_names(char*** out) {
    int count = 0;
    for (const Entry& entry : table) {
        count += entry.lookup != nullptr ? 1 : 0;
    }
    if (out != nullptr) {
        // Null-terminated, as callers given only the list need its end.
        *out = static_cast<char**>(getmem(int32_t(sizeof(char*) * size_t(count + 1))));
        int at = 0;
        for (const Entry& entry : table) {
            if (entry.lookup != nullptr) {
                (*out)[at++] = Copy(entry.lookup);
            }
        }
        (*out)[at] = nullptr;
    }
    return count;
}

namespace {
void RecomputePrefix();

// Style 0's menu, help and title fonts become the toolkit's named fonts.
void ApplyStyleZeroFonts() {
    // Each font is asked for with the present one as default, so a style that says nothing about a
    // menu or help font leaves it as it was and no new font is set.
    static const struct {
        int kind;
        int part;
    } kFonts[] = {{UI_FONT_MENU, 30}, {UI_FONT_POPUPHELP, 194}, {UI_FONT_TITLEBAR, 200}};
    for (const auto& font : kFonts) {
        const DBHandle current = _ui_krn_font_by_index(font.kind);
        const DBHandle wanted = _ui_style_get_font(0, font.part, current);
        if (wanted != DB_NULL_HANDLE && wanted != current) {
            _ui_font_set_named(font.kind, wanted);
        }
    }
}

// Style 0's fonts and colours become the toolkit's, so native menus, help balloons and titles match.
void ApplyStyleZero() {
    // A font set made after the style manager takes style 0's fonts as soon as it is made.
    if (_ui_fonts_ready() != 0) {
        ApplyStyleZeroFonts();
    } else {
        _ui_fonts_set_made_hook(ApplyStyleZeroFonts);
    }
    int32_t* pixels = _ui_krn_color_get_colors();
    // There is no colour table yet, so the colours cannot be taken over.
    if (pixels == nullptr) {
        return;
    }
    // Each row names the toolkit colour to replace, the part it comes from, and whether to take
    // that part's text colour or its background.
    static const struct {
        int index;
        int part;
        bool text;
    } kColours[] = {{29, 194, true}, {36, 0, true}, {28, 194, false}};
    for (const auto& colour : kColours) {
        const int32_t value = colour.text ? _ui_style_get_fg_color(0, colour.part, 0)
                                          : _ui_style_get_bg_color(0, colour.part, 0);
        // A style that answers the entry's own index asks for no change: part 0 without a look's
        // answer gives 36 for entry 36. No colour and the transparent one are skipped as well.
        if (value == -1 || value == UI_STYLE_TRANSPARENT_COLOR || value == colour.index) {
            continue;
        }
        const int32_t pixel = _ui_color_to_pixel(value);
        if (pixels[colour.index] != pixel) {
            pixels[colour.index] = pixel;
        }
    }
}
// A switch that is present but empty counts as not set.
bool SwitchSet(const ui_hidden_name& name) {
    const char* value = _ui_getenv_hidden(name);
    return value != nullptr && value[0] != '\0';
}

// The house styles and the classic look with a named scheme draw their own title bars; dialogs
// default to them.
void ApplyDialogDefaults(int switch_code) {
    // A house style is known only by how style 0's name begins, so renaming such a style changes
    // the dialog defaults.
    const char* name = _ui_style_name(0);
    const bool house = name != nullptr && std::strncmp(name, "Ulmar Morvel ", 13) == 0;
    if (house) {
        _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kLabelAlignment, 2, 1);
        _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kSystemMenuButton, 0, 1);
        _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kCloseButton, 1, 1);
    }
    // Without a house style, no switch (-1) or code 6 leaves the dialog defaults untouched. A
    // house style goes on regardless of the switch.
    if (!house && (switch_code == -1 || switch_code == 6)) {
        return;
    }
    _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kSystemTitleBar, 0, 1);
    // The right-hand switch wins when both are set. The left-hand one counts only if style 0 has
    // part 210.
    if (SwitchSet(kButtonsRightSwitch)) {
        _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kButtonAlignment, 1, 1);
    } else if (_ui_style_has_part(0, 210, 0) != 0 && SwitchSet(kButtonsLeftSwitch)) {
        _ui_krn_global_attr_set(UI_CLASS_DIALOG, uiattr::kButtonAlignment, 0, 1);
    }
}
} // namespace

// Frees what a user-defined style 0 holds.
void ReleaseUserStyle() {
    // Built-in looks also sit in slot 0, but their names are static and their tables are shared,
    // so only a style read from a file may be released. The flag tells the two apart.
    if (style0_user && !table.empty()) {
        if (release != nullptr) {
            release(&table[0].record);
        }
        freemem(table[0].record.name);
        table[0].record = uiStyle{};
    }
    style0_user = false;
}

void _ui_style_set_user_reader(ui_style_user_reader_fn reader_fn) {
    user_reader = reader_fn;
}

// The same name again does nothing. Before the first set-up the name is only stored, and
// _ui_style_init picks it up later.
int _ui_style_set_user_file(const char* name) {
    const std::string given = name != nullptr ? name : "";
    if (given == user_file) {
        return 0;
    }
    // Stored before the call below, because _ui_style_init reads user_file and would otherwise
    // load the old style again.
    user_file = given;
    // An empty name unloads the user-defined style: the chosen look becomes style 0 again at once.
    if (given.empty() && style0_user && !table.empty()) {
        return _ui_style_init(last_look_code);
    }
    // A running toolkit takes the new file at the next pass of its event loop.
    if (!given.empty() && !table.empty() && _ui_krn_get_device_list(nullptr) > 0) {
        _ui_request_settings_refresh();
    }
    return 0;
}

const char* _ui_style_user_file() {
    return user_file.c_str();
}

void _ui_style_set_glass(int (*install)(const char* scheme, uiStyle* record)) {
    glass_install = install;
}

// Chooses and installs style 0, then style 1, then passes style 0's fonts, colours, prefix and
// dialog defaults on to the toolkit. It can run again at any time: loaded styles from index 2 up
// keep their slots. When no look installs it answers -1 and the styles in the table stay as they
// were.
int _ui_style_init(int look_code) {
    last_look_code = look_code;
    const char* scheme = nullptr;
    const char* switched = _ui_getenv_hidden(kVisualStyleSwitch);
    int code =
        switched != nullptr && switched[0] != '\0' ? _ui_style_switch_code(switched, &scheme) : look_code;
    // Remembers what the switch asked for, apart from code, which high contrast may still change.
    // -1 means no switch, and ApplyDialogDefaults relies on that.
    const int switch_code = switched != nullptr && switched[0] != '\0' ? code : -1;
    uiStyle chosen{};
    bool installed = false;
    bool user = false;
    // A style file given by switch, or else (without high contrast or a style switch) by the user.
    const char* style_file = _ui_getenv_hidden(kStyleFileSwitch);
    // The file named by the switch comes first, even before high contrast. If it cannot be read,
    // the choice goes on as if it had not been given.
    if (user_reader != nullptr && style_file != nullptr && style_file[0] != '\0') {
        user = installed = user_reader(style_file, -1, &chosen) == 0;
    }
    if (!installed && _ui_style_high_contrast() != 0) {
        // High contrast overrides both the style switch and the requested code, and the user's own
        // file is not tried.
        code = 5;
    } else if (!installed && (switched == nullptr || switched[0] == '\0') && user_reader != nullptr &&
               !user_file.empty()) {
        user = installed = user_reader(user_file.c_str(), 0, &chosen) == 0;
    }
    // The second pass tries code 5, the plain classic look. If code 6 is asked for but the themed
    // installer answers -1, pass 0 ends without a look and pass 1 installs the classic one.
    for (int pass = 0; pass < 2 && !installed; ++pass) {
        const int wanted = pass == 0 ? code : 5;
        for (int i = 0; i < look_count && !installed; ++i) {
            if (looks[i].code == wanted) {
                // Reset for each try, so that nothing a failed installer wrote reaches the next
                // one.
                chosen = uiStyle{};
                installed = looks[i].install(scheme, &chosen) == 0;
            }
        }
    }
    if (!installed) {
        return -1;
    }
    if (!user) {
        _ui_msg_info(4, "Using %s visual style", chosen.name != nullptr ? chosen.name : "");
    }
    // The old user style goes only now, when its successor is ready, and before slot 0 is
    // overwritten and its pointers are lost. The release also clears style0_user, so the new value
    // must be set after it.
    ReleaseUserStyle();
    style0_user = user;
    // Slots 0 and 1 are reserved from here on, which is why loaded styles start at 2. Later
    // set-ups do not shrink the table.
    if (table.size() < 2) {
        table.resize(2);
    }
    chosen.loaded = 1;
    chosen.in_use = 1;
    table[0].record = chosen;
    // Given once and kept through later set-ups, whatever look fills the slot.
    if (table[0].lookup == nullptr) {
        table[0].lookup = Copy("Default");
        table[0].file = table[0].lookup;
    }
    // Style 1 is the composited-frame look while the desktop is composited; else it never answers.
    table[1].record = uiStyle{};
    if (glass_install != nullptr && glass_install(nullptr, &table[1].record) == 0) {
        table[1].record.name = const_cast<char*>("Glass");
        _ui_msg_info(4, "Using %s visual style", "Glass");
    } else {
        // Clears whatever a failed installer may have written, leaving null slots that Ask and the
        // drawing calls pass over.
        table[1].record = uiStyle{};
    }
    table[1].record.loaded = 1;
    table[1].record.in_use = 1;
    // Style 1 is looked up by its record's name.
    if (table[1].lookup != nullptr) {
        if (names != nullptr) {
            _ui_name_hash_remove(names, table[1].lookup, 1);
        }
        FreeEntry(table[1]);
    }
    if (table[1].record.name != nullptr && table[1].record.name[0] != '\0') {
        table[1].lookup = Copy(table[1].record.name);
        table[1].file = table[1].lookup;
        if (names == nullptr) {
            names = _ui_name_hash_create(31);
        }
        _ui_name_hash_insert(names, table[1].lookup, 1);
    }
    // These three steps read style 0's name, parts, fonts and colours, so they must follow the
    // filling of slot 0.
    ApplyStyleZero();
    RecomputePrefix();
    ApplyDialogDefaults(switch_code);
    return 0;
}

// Releases all styles and names but keeps the registered readers, looks, hooks and the user's file
// name, so a later _ui_style_init can start afresh.
void _ui_style_shutdown() {
    ReleaseUserStyle();
    // From the top down, so that an unload can drop the last slot without disturbing the indexes
    // still to come.
    for (int index = int(table.size()) - 1; index >= 2; --index) {
        _ui_style_unload(index);
    }
    for (Entry& entry : table) {
        FreeEntry(entry);
    }
    table.clear();
    if (names != nullptr) {
        _ui_name_hash_delete(&names, 0);
    }
    prefix.clear();
}

namespace {

// Parts the built-in painting leaves blank. Drawing one still succeeds, so a caller cannot tell
// from the answer that nothing was painted.
bool NothingDrawn(int part) {
    return ui_style_in(part, {{4, 8},
                              {30, 30},
                              {39, 39},
                              {41, 41},
                              {67, 77},
                              {82, 84},
                              {89, 92},
                              {94, 94},
                              {96, 96},
                              {103, 103},
                              {110, 110},
                              {117, 117},
                              {145, 146},
                              {157, 167},
                              {172, 189},
                              {191, 191},
                              {193, 211},
                              {214, 228},
                              {231, 241}});
}

// Parts the built-in painting fills without an outline, among them the menu items 31 to 36 and the
// scroll tracks 46, 48, 51 and 53.
bool FillOnly(int part) {
    return ui_style_in(part, {{31, 36},
                              {46, 46},
                              {48, 48},
                              {51, 51},
                              {53, 53},
                              {95, 95},
                              {102, 102},
                              {109, 109},
                              {116, 116},
                              {123, 123},
                              {136, 139},
                              {141, 144},
                              {148, 151},
                              {153, 156}});
}

// The drawing layer's combination code for the intersection of two regions (1 is the difference).
constexpr int kIntersectRegions = 2;

bool Drawable(int32_t colour) {
    return colour != -1 && colour != UI_STYLE_TRANSPARENT_COLOR;
}

// Offers the part to each record in turn and paints a plain fill and outline if all decline. Looks
// get the full rect plus a clip region, so their images are laid out for the whole part even when
// only a piece shows. An empty rectangle or a missing device context gives -1.
int DrawPart(uiGC* gc, int index, int part, int state, const uiRect* rect, const uiRect* clip_rect,
             plat::win::Hrgn clip_region, int flags) {
    if (gc == nullptr || gc->dc == nullptr || rect->width <= 0 || rect->height <= 0) {
        return -1;
    }
    uiRect area = *rect;
    if (clip_rect != nullptr) {
        const int32_t left = std::max(rect->x, clip_rect->x);
        const int32_t top = std::max(rect->y, clip_rect->y);
        const int32_t right = std::min(rect->x + rect->width, clip_rect->x + clip_rect->width);
        const int32_t bottom = std::min(rect->y + rect->height, clip_rect->y + clip_rect->height);
        // Nothing of the part is visible, which counts as drawn.
        if (right <= left || bottom <= top) {
            return 0;
        }
        area = {left, top, right - left, bottom - top};
    }
    // Stays null when the caller gave no clip. Otherwise it is this function's own region,
    // destroyed at the end, while clip_region remains the caller's.
    plat::win::Hrgn clip = nullptr;
    if (clip_rect != nullptr || clip_region != nullptr) {
        clip = _ui_gfx_create_rect_region(&area);
        if (clip_region != nullptr) {
            _ui_gfx_combine_region(&clip, clip, clip_region, kIntersectRegions);
        }
    }
    const uiStyle* chain[3];
    const int count = Chain(index, chain);
    int answer = -1;
    for (int i = 0; i < count && answer != 0; ++i) {
        if (chain[i]->draw_part != nullptr) {
            answer =
                chain[i]->draw_part(gc, chain[i]->data, chain[i]->part_map, part, state, flags, rect, clip);
        }
    }
    // The built-in painting always answers 0, even if it leaves the part blank.
    if (answer != 0) {
        answer = 0;
        // The temporary clip holds for the fill and the outline as well, then the context's own returns.
        plat::win::Hrgn kept = nullptr;
        bool narrowed = false;
        if (clip != nullptr) {
            kept = plat::win::CreateRectRgn(0, 0, 0, 0);
            // GetClipRgn answers 1 only if the context has a clip region. Otherwise kept becomes
            // null, and selecting null at the end removes the temporary clip again.
            if (plat::win::GetClipRgn(gc->dc, kept) != 1) {
                plat::win::DeleteObject(kept);
                kept = nullptr;
            }
            narrowed = _ui_gfx_and_logical_clip(gc, clip) == 0;
        }
        const uint32_t saved = _ui_gfx_get_foreground(gc);
        const int32_t bg = _ui_style_get_bg_color(index, part, state);
        if (NothingDrawn(part)) {
        } else if (part == 212 || part == 213 || part == 229 || part == 230) {
            // The title parts fade from their background to a second colour: 212 and 213 end in
            // 43, 229 and 230 in 44.
            if (Drawable(bg)) {
                _ui_gfx_fill_gradient(gc, &area, clip, 0, bg, part <= 213 ? 43 : 44);
            }
        } else {
            if (Drawable(bg)) {
                _ui_gfx_set_foreground(gc, bg);
                // The fill uses the clipped area, but the outline below follows the full rect;
                // outlining the area would draw false edges along the clip.
                _ui_gfx_fill_rect(gc, nullptr, area.x, area.y, area.width, area.height);
            }
            const int32_t fg = _ui_style_get_fg_color(index, part, state);
            if (!FillOnly(part) && Drawable(fg)) {
                _ui_gfx_set_foreground(gc, fg);
                const uiRect outline{rect->x, rect->y, rect->width - 1, rect->height - 1};
                _ui_gfx_draw_rect(gc, nullptr, &outline, 1);
            }
        }
        // Restored as a pixel value, since that is what was saved; the context leaves with the
        // foreground it came with.
        _ui_gfx_set_foreground_pixel(gc, saved);
        if (narrowed) {
            plat::win::SelectClipRgn(gc->dc, kept);
        }
        if (kept != nullptr) {
            plat::win::DeleteObject(kept);
        }
    }
    _ui_gfx_destroy_region(&clip);
    return answer;
}

} // namespace

int _ui_style_draw_part(uiGC* gc, int index, int part, int state, const uiRect* rect, const uiRect* clip_rect,
                        plat::win::Hrgn clip_region) {
    const StyleScope scope;
    return DrawPart(gc, index, part, state, rect, clip_rect, clip_region, 0);
}

// Differs from _ui_style_draw_part in the flag 1, which goes unchanged to the looks' draw_part and
// has no effect on the built-in painting.
int _ui_style_draw_part_ex(uiGC* gc, int index, int part, int state, const uiRect* rect,
                           const uiRect* clip_rect, plat::win::Hrgn clip_region) {
    const StyleScope scope;
    return DrawPart(gc, index, part, state, rect, clip_rect, clip_region, 1) == 0 ? 0 : -1;
}

// The looks get the flags whole, whereas the plain drawing receives only the low 16 bits.
int _ui_style_draw_text(uiGC* gc, int index, int part, int state, DBHandle font, const char16_t* text,
                        uint32_t flags, const uiRect* rect) {
    const uiStyle* chain[3];
    const int count = Chain(index, chain);
    for (int i = 0; i < count; ++i) {
        if (chain[i]->draw_text != nullptr &&
            chain[i]->draw_text(gc, chain[i]->data, chain[i]->part_map, part, state, font, text, flags,
                                rect) == 0) {
            return 0;
        }
    }
    // Help and title parts switch to their own text colour for the plain drawing; other parts, and
    // part 194 with flag 0x10000, use the foreground the context already has. The old one is put
    // back afterwards.
    const uint32_t saved = _ui_gfx_get_foreground(gc);
    if (part == 194 && (flags & 0x10000) == 0) {
        _ui_gfx_set_foreground(gc, 29);
    } else if (part == 200 || part == 212 || part == 213) {
        _ui_gfx_set_foreground(gc, 31);
    } else if (part == 217 || part == 229 || part == 230) {
        _ui_gfx_set_foreground(gc, 34);
    }
    const int result =
        _ui_gfx_draw_text(text, flags & 0xFFFF, font, {rect->x, rect->y}, {rect->width, rect->height}, 0, gc);
    _ui_gfx_set_foreground_pixel(gc, saved);
    return result;
}

int _ui_style_set_window_shape(plat::win::Hwnd window, int index, int part, int state, const uiRect* rect) {
    // The first look that answers 0 has shaped the window, and the later ones are not asked.
    const uiStyle* chain[3];
    const int count = Chain(index, chain);
    for (int i = 0; i < count; ++i) {
        if (chain[i]->set_window_shape != nullptr &&
            chain[i]->set_window_shape(window, chain[i]->data, chain[i]->part_map, part, state, rect) == 0) {
            return 0;
        }
    }
    // No look shapes it: the display driver's default shape, and its answer.
    return _ui_look_driver()->default_window_shape(window, rect, nullptr) == 0 ? 0 : -1;
}

namespace {

// {look name, file prefix} pairs; the prefix of the pair named like style 0 applies.
std::vector<std::pair<std::string, std::string>> prefixes;

// Runs whenever style 0 or the list of pairs changes. The first pair with a matching name wins,
// and no match leaves the prefix empty. Styles already loaded keep the lookup names they were
// entered under.
void RecomputePrefix() {
    prefix.clear();
    const char* look = table.empty() ? nullptr : table[0].record.name;
    for (const auto& [name, file_prefix] : prefixes) {
        if (look != nullptr && name == look) {
            prefix = file_prefix;
            return;
        }
    }
}

} // namespace

int _ui_style_set_prefixes(int count, const char* const* looks, const char* const* file_prefixes) {
    // All arguments are checked before the old list is cleared, so a rejected call changes
    // nothing. A count of 0 is valid and removes all prefixes. Here looks is the list of look
    // names, not the installer table of the same name above.
    if (count < 0 || (count > 0 && looks == nullptr)) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (looks[i] == nullptr || looks[i][0] == '\0') {
            return -1;
        }
    }
    prefixes.clear();
    for (int i = 0; i < count; ++i) {
        // A missing list or a null entry stands for an empty prefix.
        const char* p = file_prefixes != nullptr && file_prefixes[i] != nullptr ? file_prefixes[i] : "";
        prefixes.emplace_back(looks[i], p);
    }
    RecomputePrefix();
    return 0;
}

// Never null. The text belongs to the manager and changes with the next set-up or prefix list.
const char* _ui_style_prefix() {
    return prefix.c_str();
}

// Looks up by lookup name, so a style loaded with a prefix must be named with that prefix.
int _ui_style_unload_named(const char* name) {
    const int index = name != nullptr ? _ui_style_lookup(name) : -1;
    return index >= 2 ? _ui_style_unload(index) : -1;
}

// Lists each named image of the style's part table once, in the order first met, and answers how
// many there are. The caller frees the names and the list, which ends with a null.
int _ui_style_images(int index, char*** names) {
    if (index < 0 || index >= int(table.size()) || table[size_t(index)].record.loaded == 0 ||
        !_ui_style_is_classic_record(&table[size_t(index)].record) || names == nullptr) {
        return -1;
    }
    const uiStyle& record = table[size_t(index)].record;
    // Only the table-driven looks hold data: a part property table behind the part map.
    const auto* props = static_cast<const uiStylePartProps*>(record.data);
    std::vector<DBHandle> seen;
    for (int part = 0; part < UI_STYLE_PART_COUNT; ++part) {
        // The map turns a part into its row of the table. A negative entry means the style lacks
        // the part, and it must be skipped before it is used as an index.
        const int32_t at = record.part_map != nullptr ? record.part_map[part] : part;
        if (at < 0) {
            continue;
        }
        for (int s = 0; s < UI_STYLE_STATE_COUNT; ++s) {
            for (const DBHandle image : {props[at].glyph[s], props[at].bg_image[s]}) {
                if (image != DB_NULL_HANDLE && std::find(seen.begin(), seen.end(), image) == seen.end() &&
                    _ui_krn_image_name(image) != nullptr) {
                    seen.push_back(image);
                }
            }
        }
    }
    *names = static_cast<char**>(getmem(int32_t(sizeof(char*) * (seen.size() + 1))));
    for (size_t i = 0; i < seen.size(); ++i) {
        (*names)[i] = Copy(_ui_krn_image_name(seen[i]));
    }
    (*names)[seen.size()] = nullptr;
    return int(seen.size());
}

int _ui_style_images_named(const char* name, char*** names, int* count) {
    if (count == nullptr) {
        return -1;
    }
    int index = 0;
    const char* own = table.empty() ? nullptr : table[0].record.name;
    // An empty name or style 0's own record name means style 0, which the name hash does not hold.
    // Any other name is looked up, and an unknown one becomes -1, which _ui_style_images rejects.
    if (name != nullptr && name[0] != '\0' && (own == nullptr || std::strcmp(name, own) != 0)) {
        index = _ui_style_lookup(name);
    }
    const int found = _ui_style_images(index, names);
    if (found < 0) {
        return -1;
    }
    *count = found;
    return 0;
}

int _ui_style_draw_image(uiGC* gc, int index, int part, int state, const char* image, int flags,
                         const uiRect* rect) {
    const StyleScope scope;
    // image may be replaced or set to null below, but the plain drawing at the end still needs the
    // name that was asked for.
    const char* first = image;
    // A built-in image that stands for a part the style draws is drawn as that part.
    const DBHandle handle = image != nullptr ? _ui_image_find(image) : DB_NULL_HANDLE;
    const int d = handle != DB_NULL_HANDLE ? _ui_image_style_index(handle) : -1;
    if (d >= 0 && (_ui_style_has_part(index, d, state) != 0 || _ui_style_has_part(index, d, 0) != 0)) {
        // The part takes over unless the state is disabled and the style has nothing of its own
        // for it. In that case the part's image is passed by name with the caller's part kept, so
        // the looks still receive an image for the disabled state.
        if (_ui_style_state_disabled(d, state) == 0 || _ui_style_has_part(index, d, state) != 0) {
            part = d;
            image = nullptr;
        } else {
            const DBHandle own = _ui_style_part_image(index, d, state);
            const char* own_name = own != DB_NULL_HANDLE ? _ui_krn_image_name(own) : nullptr;
            if (own_name != nullptr) {
                image = own_name;
            }
        }
    }
    // The looks see the part and image as settled above; the first to answer 0 ends the call.
    const uiStyle* chain[3];
    const int count = Chain(index, chain);
    for (int i = 0; i < count; ++i) {
        if (chain[i]->draw_image != nullptr &&
            chain[i]->draw_image(gc, chain[i]->data, chain[i]->part_map, part, state, image, flags, rect) == 0) {
            return 0;
        }
    }
    // A request for a part alone has no image to draw instead, so it fails when no look draws it.
    if (first == nullptr) {
        return -1;
    }
    uiImageDesc desc;
    desc.name = first;
    desc.gc = gc;
    // An already scaled request is drawn at its stored size, so it is centred by that size too.
    const int sized = (flags & 0x40) != 0 ? _ui_image_size_raw(&desc) : _ui_image_size(&desc);
    if (sized != 0 || desc.width <= 0 || desc.height <= 0) {
        return -1;
    }
    // Centred in rect: an image 16 wide in a width of 20 starts 2 pixels in. A larger image sticks
    // out on both sides.
    desc.x = rect->x + (rect->width - desc.width) / 2;
    desc.y = rect->y + (rect->height - desc.height) / 2;
    const int plain = flags & ~(1 | 8);
    // A disabled state draws the image in its disabled form with the part's text colour, unless
    // flag 0x10000 asks for it as it is. Flag bits 1 and 8 are not passed on in either case.
    if (_ui_style_state_disabled(part, state) != 0 && (flags & 0x10000) == 0) {
        return _ui_style_draw_disabled(&desc, plain, _ui_style_get_fg_color(index, part, state));
    }
    return _ui_image_draw(&desc, plain);
}

namespace {

// The hooks answer for style 0 and only from outside the style manager. While a StyleScope is held
// they decline, so a look that draws a built-in image gets the plain image and not itself again.
DBHandle HookPartImage(int part) {
    return style_depth == 0 && !table.empty() ? _ui_style_part_image(0, part, 0) : DB_NULL_HANDLE;
}

int HookImageSize(int part, int32_t* width, int32_t* height) {
    int32_t size[2] = {0, 0};
    // On failure the caller's width and height are not touched.
    if (style_depth != 0 || table.empty() || _ui_style_image_size(0, part, 0, nullptr, size) != 0) {
        return -1;
    }
    *width = size[0];
    *height = size[1];
    return 0;
}

int HookDrawImage(uiGC* gc, int part, int x, int y, int width, int height) {
    if (style_depth != 0 || table.empty()) {
        return -1;
    }
    const uiRect rect{x, y, width, height};
    // No image name is passed, so a part that no look draws answers -1 instead of falling back to
    // an image.
    return _ui_style_draw_image(gc, 0, part, 0, nullptr, 0, &rect);
}

} // namespace

const ui_image_style_hooks* _ui_style_image_hooks() {
    // Static because the caller receives only a pointer, which stays valid for the whole run.
    static const ui_image_style_hooks hooks = {HookPartImage, HookImageSize, HookDrawImage};
    return &hooks;
}
