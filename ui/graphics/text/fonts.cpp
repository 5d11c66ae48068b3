// Font handles, their native objects and cached metrics, finding, deriving and merging fonts, and the
// font of a component. Description strings are in font_spec.cpp, the font set's life cycle and
// lists in font_set.cpp.
#include "ui/graphics/text/fonts.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/text/font_cache.h"
#include "ui/graphics/text/font_driver.h"
#include "ui/graphics/text/font_internal.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/fonts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One remembered result of _ui_font_merge. The order of the two handles counts: swapping the font
// that gives the style with the font that gives the face is another key.
struct MergeEntry {
    DBHandle style_font;
    DBHandle face_font;
    DBHandle result;
};
// Sorted ascending by style_font, then face_font. _ui_font_merge finds entries by binary search,
// so an entry may only be inserted at the position that search returns.
std::vector<MergeEntry> merge_cache;

// What hangs on the fonts' cache records, owned here so that it lives as long as the font set.
std::vector<std::unique_ptr<uint16_t[]>> wide_tables;
// Holds only lists with content; a font without ranges points to the static list of EmptyRanges
// instead. The same split applies to kerning_lists and EmptyKerning.
std::vector<std::unique_ptr<ui_range_list>> range_lists;
std::vector<std::unique_ptr<ui_kerning_list>> kerning_lists;

// The shared lists of fonts that report no ranges or no kerning pairs.
ui_range_list* EmptyRanges() {
    // A cache slot pointing here means the driver was asked and had nothing, while a null slot
    // means it was not asked yet. Without this difference such fonts would query the driver on
    // every call.
    static ui_range_list empty;
    return &empty;
}
ui_kerning_list* EmptyKerning() {
    static ui_kerning_list empty;
    return &empty;
}

// Returns a copy, and an empty string when the font has no family or the family has no name, so
// callers need no null test.
std::string FamilyName(DBHandle font) {
    DBHandle family = DB_NULL_HANDLE;
    _ui_krn_font_get_info(font, &family, nullptr, nullptr, nullptr);
    const char* name = family != DB_NULL_HANDLE ? db_key_name(family) : nullptr;
    return name != nullptr ? name : "";
}

double SizeOf(DBHandle font) {
    double size = 0;
    _ui_krn_font_get_info(font, nullptr, nullptr, &size, nullptr);
    return size;
}

void* TemplateOf(DBHandle font) {
    void* word = nullptr;
    _ui_krn_font_get_info(font, nullptr, nullptr, nullptr, &word);
    return word;
}

// Rounds down, to a tenth below 10 and to a whole number from 10 on: 9.57 gives 9.5 and 12.7 gives
// 12. The 1e-9 keeps a value that floating-point error left just under a step from dropping to the
// step below.
double RoundedSize(double size) {
    return size < 10 ? std::floor(size * 10 + 1e-9) / 10 : std::floor(size + 1e-9);
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Reduces a missing attribute, a stored 0 and a handle that is no longer valid to DB_NULL_HANDLE,
// so callers can compare against that one value.
DBHandle ComponentFont(DBHandle component) {
    const int32_t font = _ui_krn_has_attr(component, uiattr::k_Font) != 0
                             ? _ui_attr_retrieve_int(component, uiattr::k_Font)
                             : 0;
    return _ui_font_is_null(DBHandle(font)) ? DB_NULL_HANDLE : DBHandle(font);
}

} // namespace

// Zero counts as null besides DB_NULL_HANDLE because _ui_comp_rescale_font stores 0 in k_Font to
// mean no font. The validity test also catches handles whose key is gone.
bool _ui_font_is_null(DBHandle font) {
    return font == DB_NULL_HANDLE || font == 0 || db_key_is_valid(font) == 0;
}

// Splits at commas into lower-case, trimmed items, reading at most 1023 characters. Empty items
// are kept, so "Arial, ,Tahoma" gives "arial", "" and "tahoma", and null or empty text gives one
// empty item. The result therefore has at least one element.
std::vector<std::string> _ui_font_split_list(const char* text) {
    std::string all(text != nullptr ? text : "");
    if (all.size() > 1023) {
        all.resize(1023);
    }
    for (char& c : all) {
        // The cast matters for bytes above 127: where char is signed they would be negative, which
        // tolower does not accept.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    std::vector<std::string> items;
    size_t begin = 0;
    while (true) {
        const size_t comma = all.find(',', begin);
        items.push_back(
            Trimmed(all.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin)));
        if (comma == std::string::npos) {
            break;
        }
        begin = comma + 1;
    }
    return items;
}

ui_font_cache* _ui_font_cache(DBHandle font) {
    return _ui_font_is_null(font) ? nullptr : static_cast<ui_font_cache*>(_ui_krn_font_extent_cache(font));
}

void* _ui_font_named_native_entry(int kind) {
    return _ui_font_native_handle(_ui_krn_font_by_index(kind));
}

// Installed as a hook by ui_text_install. Each output may be null if not wanted, and a null font
// leaves them all untouched. The face points into a static buffer that the next call asking for a
// face overwrites, so a caller that keeps it must copy it.
int _ui_font_get_info_entry(int32_t font, const char** face, int32_t* style, double* size) {
    static std::string face_buffer;
    const DBHandle handle = DBHandle(font);
    if (_ui_font_is_null(handle)) {
        return -1;
    }
    if (face != nullptr) {
        face_buffer = FamilyName(handle);
        *face = face_buffer.c_str();
    }
    if (style != nullptr) {
        _ui_krn_font_get_info(handle, nullptr, style, nullptr, nullptr);
    }
    if (size != nullptr) {
        *size = SizeOf(handle);
    }
    return 0;
}

// Returns -1 for a null font. That value has every style bit set, so test for it before testing
// single bits.
int32_t _ui_font_style_word(DBHandle font) {
    int32_t style = -1;
    if (!_ui_font_is_null(font)) {
        _ui_krn_font_get_info(font, nullptr, &style, nullptr, nullptr);
    }
    return style;
}

void* _ui_font_native_handle(DBHandle font) {
    return _ui_font_is_null(font) ? nullptr : _ui_krn_font_get_sysdep_handle(font);
}

// Does nothing when the font already has a native object. The result is 0 even if the driver made
// none, so a caller that depends on the object must check the handle itself.
int _ui_font_ensure_native(DBHandle font, int32_t style, double size) {
    if (_ui_font_is_null(font) || _ui_krn_font_get_sysdep_handle(font) != nullptr) {
        return 0;
    }
    void* native = nullptr;
    _ui_font_driver().create(TemplateOf(font), style, size, &native);
    if (native != nullptr) {
        _ui_krn_font_set_sysdep_handle(font, native);
    }
    return 0;
}

// Matches with the size as given, whereas _ui_font_find rounds it first.
DBHandle _ui_font_get(const char* face, int32_t style, double size) {
    const DBHandle font = _ui_krn_font_match(face, style, size);
    _ui_font_ensure_native(font, style, size);
    return font;
}

DBHandle _ui_font_from_native(void* native) {
    const char* face = nullptr;
    // The style starts with the session language's character set in the high byte, so it holds a
    // usable value before the driver describes the font. A code of 2 gives 0x02000001. The shift
    // is done unsigned because codes from 128 up reach the sign bit.
    int32_t style =
        UI_FONT_STYLED | int32_t(uint32_t(_ui_font_charset_for_language(_ui_font_session_language())) << 24);
    double size = 0;
    if (_ui_font_driver().describe(native, &face, &style, &size) != 0 || face == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle font = _ui_krn_font_get(face, style, size, nullptr);
    // The native object is attached only if the registry's font has none yet; an existing one is
    // kept, since other users may already hold it.
    if (!_ui_font_is_null(font) && _ui_krn_font_get_sysdep_handle(font) == nullptr && native != nullptr) {
        _ui_krn_font_set_sysdep_handle(font, native);
    }
    return font;
}

// The driver gets the address of a local copy, so it can hand back a different object without
// changing the one stored for the font.
void* _ui_font_export_native(DBHandle font) {
    void* native = _ui_font_native_handle(font);
    _ui_font_driver().export_native(&native);
    return native;
}

// ---------------------------------------------------------------- metrics

int _ui_font_get_metrics(DBHandle font, ui_font_metrics* out) {
    return _ui_font_cached_metrics(font, _ui_font_cache(font), out);
}

int _ui_font_cached_metrics(DBHandle font, ui_font_cache* cache, ui_font_metrics* out) {
    if (cache == nullptr || out == nullptr) {
        return -1;
    }
    // 0xFFFF in either field marks a record that has not been measured; once both are filled the
    // driver is not asked again.
    if (cache->average_width != 0xFFFF && cache->line_height != 0xFFFF) {
        out->average_width = cache->average_width;
        out->line_height = cache->line_height;
        return 0;
    }
    *out = {0, 0};
    int32_t ascent = 0;
    const int result = _ui_font_driver().metrics(_ui_font_native_handle(font), out, &ascent);
    cache->average_width = uint16_t(out->average_width);
    cache->line_height = uint16_t(out->line_height);
    // The ascent has no place in ui_font_metrics, so it is kept only in the record, where
    // _ui_font_ascent reads it.
    cache->ascent = uint16_t(ascent);
    return result;
}

int _ui_font_char_width(DBHandle font) {
    ui_font_metrics m{};
    return _ui_font_get_metrics(font, &m) == -1 ? -1 : m.average_width;
}

int _ui_font_char_height(DBHandle font) {
    ui_font_metrics m{};
    return _ui_font_get_metrics(font, &m) == -1 ? -1 : m.line_height;
}

// Fetches the metrics first only to make sure the record is filled. A font without a record
// already ends there with -1, so the pointer used in the last line is not null.
int _ui_font_ascent(DBHandle font) {
    ui_font_metrics m{};
    if (_ui_font_get_metrics(font, &m) == -1) {
        return -1;
    }
    return _ui_font_cache(font)->ascent;
}

// What is left of the line height below the ascent: 16 and 13 give 3. The -1 is tested first so
// that it never enters the subtraction.
int _ui_font_descent(DBHandle font) {
    const int ascent = _ui_font_ascent(font);
    return ascent == -1 ? -1 : _ui_font_char_height(font) - ascent;
}

int _ui_font_unicode_ranges(DBHandle font, const ui_unicode_range** list) {
    return _ui_font_cached_unicode_ranges(font, _ui_font_cache(font), list);
}

// Asks the driver once per record and returns the number of ranges. The list stays owned by the
// cache, so callers must not free it or use it after the blocks are freed.
int _ui_font_cached_unicode_ranges(DBHandle font, ui_font_cache* cache, const ui_unicode_range** list) {
    if (cache == nullptr) {
        *list = nullptr;
        return 0;
    }
    auto* ranges = ui_font_cache_get<ui_range_list>(cache, UI_CACHE_RANGES);
    if (ranges == nullptr) {
        auto made = std::make_unique<ui_range_list>();
        if (_ui_font_driver().unicode_ranges(_ui_font_native_handle(font), made.get()) == -1 ||
            made->ranges.empty()) {
            ranges = EmptyRanges();
        } else {
            // The plain pointer is taken before ownership moves into range_lists. It stays good
            // when that vector grows, because only the owning pointers move, not the list itself.
            ranges = made.get();
            range_lists.push_back(std::move(made));
        }
        ui_font_cache_set(cache, UI_CACHE_RANGES, ranges);
    }
    *list = ranges->ranges.data();
    return int(ranges->ranges.size());
}

int _ui_font_kerning_pairs(DBHandle font, ui_kerning_pair** list) {
    return _ui_font_cached_kerning_pairs(font, _ui_font_cache(font), list);
}

// Works like the ranges, except that the list is handed out writable, so what a caller changes in
// a pair stays in the cache for later calls.
int _ui_font_cached_kerning_pairs(DBHandle font, ui_font_cache* cache, ui_kerning_pair** list) {
    if (cache == nullptr) {
        *list = nullptr;
        return 0;
    }
    auto* pairs = ui_font_cache_get<ui_kerning_list>(cache, UI_CACHE_KERNING);
    if (pairs == nullptr) {
        auto made = std::make_unique<ui_kerning_list>();
        if (_ui_font_driver().kerning_pairs(_ui_font_native_handle(font), made.get()) == -1 ||
            made->pairs.empty()) {
            pairs = EmptyKerning();
        } else {
            pairs = made.get();
            kerning_lists.push_back(std::move(made));
        }
        ui_font_cache_set(cache, UI_CACHE_KERNING, pairs);
    }
    *list = pairs->pairs.data();
    return int(pairs->pairs.size());
}

int _ui_font_pair_kerning(DBHandle font, ui_kerning_pair* pair, int measured_width) {
    return _ui_font_driver().pair_kerning(_ui_font_native_handle(font), pair, measured_width);
}

// The pair is identified by its address, so it must point into the list that
// _ui_font_kerning_pairs returned. Removing index 2 of 5 moves the last two pairs down by one, so
// a caller walking the list must lower its count and not step past the slot just refilled.
void _ui_font_drop_kerning_pair(DBHandle font, const ui_kerning_pair* pair) {
    ui_font_cache* cache = _ui_font_cache(font);
    auto* pairs = cache != nullptr ? ui_font_cache_get<ui_kerning_list>(cache, UI_CACHE_KERNING) : nullptr;
    // The empty list is shared by all fonts without pairs and must never be edited.
    if (pairs == nullptr || pairs == EmptyKerning()) {
        return;
    }
    const auto at = pairs->pairs.begin() + (pair - pairs->pairs.data());
    if (at >= pairs->pairs.begin() && at < pairs->pairs.end()) {
        pairs->pairs.erase(at);
    }
}

// One entry for each 16-bit value, all set to the fill. The table belongs to wide_tables until
// _ui_font_free_cache_blocks, so callers must not delete it.
uint16_t* _ui_font_new_table(uint16_t fill) {
    wide_tables.push_back(std::make_unique<uint16_t[]>(65536));
    std::fill_n(wide_tables.back().get(), 65536, fill);
    return wide_tables.back().get();
}

void _ui_font_free_cache(DBHandle font) {
    // A font never measured has no record, and none is made only to be let go.
    void* made = _ui_font_is_null(font) ? nullptr : _ui_krn_font_extent_cache_made(font);
    auto* cache = static_cast<ui_font_cache*>(made);
    if (cache == nullptr) {
        return;
    }
    for (const ui_font_cache_slot slot :
         {UI_CACHE_WIDE_ADVANCES, UI_CACHE_WIDE_OVERHANGS, UI_CACHE_RANGES, UI_CACHE_KERNING}) {
        // Clears only the pointers, before the record is released. The tables and lists stay in
        // their vectors, which own them.
        ui_font_cache_set<void>(cache, slot, nullptr);
    }
    _ui_krn_font_release_extent_cache(font);
}

// Frees everything the cache slots point to, so no record may still be used with its old slots
// afterwards; _ui_font_free_cache clears them. The shared empty lists are static and survive.
void _ui_font_free_cache_blocks() {
    wide_tables.clear();
    range_lists.clear();
    kerning_lists.clear();
}

// A hit is returned without checking that its handles are still valid, so the entries must not
// outlive the fonts they name.
void _ui_font_clear_merge_cache() {
    merge_cache.clear();
}

// ---------------------------------------------------------------- finding

DBHandle _ui_font_find(const char* faces, int32_t style, double size) {
    // Used for both the registry match and the native object, so the two agree: 11.2 and 11.8 both
    // ask for 11.
    const double rounded = RoundedSize(size);
    const std::vector<std::string> items = _ui_font_split_list(faces);
    DBHandle result = DB_NULL_HANDLE;
    for (size_t i = 0; i < items.size(); ++i) {
        const DBHandle family = _ui_krn_font_family_match(items[i].c_str());
        if (family == DB_NULL_HANDLE) {
            continue;
        }
        std::string name = db_key_name(family);
        for (char& c : name) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        const bool last = i + 1 == items.size();
        // An exact family name ends the search at once, even if an earlier item had matched in
        // part. Both sides are lower case here, as the list was lowered when split.
        if (!last && name == items[i]) {
            result = _ui_krn_font_match(db_key_name(family), style, rounded);
            break;
        }
        // A family whose name merely contains the item is kept provisionally, and only the first
        // such one. The last item is accepted under whatever name the registry matched, replacing
        // a provisional result; that result survives only if the last item has no family.
        if (last || (result == DB_NULL_HANDLE && name.find(items[i]) != std::string::npos)) {
            result = _ui_krn_font_match(db_key_name(family), style, rounded);
        }
    }
    if (!_ui_font_is_null(result) && _ui_krn_font_get_sysdep_handle(result) == nullptr) {
        void* native = nullptr;
        _ui_font_driver().create(TemplateOf(result), style, rounded, &native);
        if (native != nullptr) {
            _ui_krn_font_set_sysdep_handle(result, native);
        }
    }
    return result;
}

// A null or empty face, a style of 0 and a size of 0 or less each mean "keep the font's own". If
// nothing differs the same handle comes back without a search.
DBHandle _ui_font_derive(DBHandle font, const char* face, int32_t style, double size) {
    std::string current_face = FamilyName(font);
    int32_t current_style = _ui_font_style_word(font);
    double current_size = SizeOf(font);
    bool changed = false;
    if (face != nullptr && face[0] != 0 && btk_stricmp(face, current_face.c_str()) != 0) {
        current_face = face;
        changed = true;
    }
    if (style != 0) {
        // A new style replaces all the old style bits; only the character set is inherited, and
        // only if the new word has none. Bold (0x8) on 0x02000001 gives 0x02000008.
        const int32_t charset = (style & int32_t(0xFF000000)) != 0 ? 0 : current_style & int32_t(0xFF000000);
        current_style = style | charset;
        changed = true;
    }
    if (size > 0 && size != current_size) {
        current_size = size;
        changed = true;
    }
    return changed ? _ui_font_find(current_face.c_str(), current_style, current_size) : font;
}

// Takes the face from face_font and the style and size from style_font, with face_font filling in
// what style_font leaves open.
DBHandle _ui_font_merge(DBHandle style_font, DBHandle face_font) {
    const auto key = [](const MergeEntry& e) { return std::make_tuple(e.style_font, e.face_font); };
    const MergeEntry probe{style_font, face_font, DB_NULL_HANDLE};
    auto at = std::lower_bound(merge_cache.begin(), merge_cache.end(), probe,
                               [&](const MergeEntry& a, const MergeEntry& b) { return key(a) < key(b); });
    if (at != merge_cache.end() && at->style_font == style_font && at->face_font == face_font) {
        return at->result;
    }
    if (_ui_font_is_null(style_font)) {
        return DB_NULL_HANDLE;
    }
    const int32_t face_style = _ui_font_style_word(face_font);
    int32_t style = _ui_font_style_word(style_font);
    // Both 0 and -1 mean that no style is known, so the face font's word is used whole.
    if (style == 0 || style == -1) {
        style = face_style;
    }
    if ((style & int32_t(0xFF000000)) == 0) {
        style |= face_style & int32_t(0xFF000000);
    }
    const double face_size = SizeOf(face_font);
    const double style_size = SizeOf(style_font);
    const double size = style_size > 0 && style_size != face_size ? style_size : face_size;
    // If style and size already agree, the face font itself is the answer and no search is made.
    DBHandle result = face_font;
    if (style != face_style || size != face_size) {
        result = _ui_font_find(FamilyName(face_font).c_str(), style, size);
        if (_ui_font_is_null(result)) {
            // When no variant can be found the run keeps the text's own font, so the result is not
            // null for a valid style_font.
            result = style_font;
        }
    }
    // The position from the search above is valid only while nothing in between changes
    // merge_cache, so _ui_font_find must not merge fonts or clear this cache.
    merge_cache.insert(at, MergeEntry{style_font, face_font, result});
    return result;
}

DBHandle _ui_font_for_segment(DBHandle font, DBHandle segment_font) {
    return _ui_font_is_null(segment_font) ? font : _ui_font_merge(font, segment_font);
}

// ---------------------------------------------------------------- components

namespace {

// Starts from the component's font or, without one, from the named font of its class, and returns
// 1 only if a new handle was stored. An argument that is given wins over the stored attribute;
// null, empty or 0 means not given.
int UpdateComponentFont(DBHandle component, const char* face, int32_t style, double size) {
    const DBHandle current = ComponentFont(component);
    DBHandle base = current;
    if (base == DB_NULL_HANDLE) {
        const int32_t kind = _ui_krn_has_attr(component, uiattr::kFontClass) != 0
                                 ? _ui_attr_retrieve_int(component, uiattr::kFontClass)
                                 : UI_FONT_DEFAULT;
        base = _ui_krn_font_by_index(kind);
    }
    // The arguments and the stored style and size count only for a component that has kFontName;
    // otherwise the starting font is used as it is.
    if (_ui_krn_has_attr(component, uiattr::kFontName) != 0) {
        const char* stored_face =
            static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::kFontName));
        const char* use_face = face != nullptr && face[0] != 0 ? face : stored_face;
        const int32_t use_style = style != 0 ? style
                                  : _ui_krn_has_attr(component, uiattr::kFontStyle) != 0
                                      ? _ui_attr_retrieve_int(component, uiattr::kFontStyle)
                                      : 0;
        const bool changed = (use_face != nullptr && use_face[0] != 0) || use_style != 0;
        const double use_size = size > 0 ? size
                                : _ui_krn_has_attr(component, uiattr::kFontSize) != 0
                                    ? _ui_attr_retrieve_double(component, uiattr::kFontSize)
                                    : 0;
        if (use_size > 0 || changed) {
            base = _ui_font_derive(base, use_face, use_style, use_size);
        }
    }
    // Writing only a changed, valid handle avoids a needless attribute change and never replaces a
    // font with null.
    if (base != current && !_ui_font_is_null(base)) {
        _ui_attr_modify_int(component, uiattr::k_Font, intptr_t(int32_t(base)));
        return 1;
    }
    return 0;
}

} // namespace

int _ui_font_update_component(DBHandle component, const char* face, int32_t style, double size) {
    return UpdateComponentFont(component, face, style, size);
}

// With nothing given, the stored attributes decide, applied on top of the font the component has
// now.
int _ui_comp_reset_font(DBHandle component) {
    return _ui_comp_update_font(component, nullptr, 0, 0);
}

int _ui_comp_rescale_font(DBHandle component) {
    if (ComponentFont(component) == DB_NULL_HANDLE) {
        return 0;
    }
    // Must come before the update: otherwise the old font would be the starting point again, and
    // its size would carry over where no size is stored.
    _ui_attr_modify_int(component, uiattr::k_Font, 0);
    double size = 0;
    const bool high_dpi = _ui_krn_has_attr(component, uiattr::kHighDPIEnabled) != 0 &&
                          _ui_attr_retrieve_int(component, uiattr::kHighDPIEnabled) != 0;
    const double font_size = _ui_krn_has_attr(component, uiattr::kFontSize) != 0
                                 ? _ui_attr_retrieve_double(component, uiattr::kFontSize)
                                 : 0;
    // 256 stands for unscaled. If _ui_scaled_pixels(256) gives 384, a stored size of 8 becomes 8 *
    // 384 / 256 = 12. In the other cases the size stays 0, which means not given.
    if (_ui_get_user_scaling() != 256 && !high_dpi && font_size > 0) {
        size = font_size * _ui_scaled_pixels(256) / 256;
    }
    _ui_comp_update_font(component, nullptr, 0, size);
    return 0;
}

// Returns -1, with the outputs untouched, when the component has no valid font of its own; it does
// not fall back to the font of its class.
int _ui_comp_font_info(DBHandle component, const char** face, int32_t* style, double* size) {
    const DBHandle font = ComponentFont(component);
    return font == DB_NULL_HANDLE ? -1 : _ui_font_get_info(int32_t(font), face, style, size);
}
