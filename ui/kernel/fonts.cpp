/*
 * Keeps a tree of fonts in the store, one key per face with its font keys beneath it, and answers
 * requests for a face, style and size from that tree. _ui_krn_init_fonts must run first, as the
 * other functions work on the two root handles it sets. Registration finds or adds a family and
 * then a font in sorted position; matching scans the families for the nearest font and may
 * register a new one through the same path. Beside the tree, the root key holds the built-in
 * choices and the application's font list, and font keys carry lazily made extent records.
 */
#include "ui/kernel/fonts.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFamilyKeyclass = 0xFFFF;
// A font key holds five values: 0 the style word, 1 the size, 2 the layer word, 3 the system
// handle and 4 the extent record. _ui_krn_font_family_get_font adds all five when it makes the
// key, so the setters can simply modify them by name.
constexpr int32_t kFontKeyclass = 0xFFFE;
constexpr int kBuiltinOrder[] = {0, 1, 6, 2, 3, 4, 5};
constexpr int kBuiltinCount = 7;
// The faces tried, in this order, when no family holds the requested name.
constexpr const char* kFallbackFaces[] = {"helvetica", "sans serif", "arial", "courier", "times", "terminal"};
// A language's code that names no character set.
constexpr int kNoCharset = 0xFC;
// Comes to 6 + 1024 + 64 = 1094 bytes: three leading 16-bit words, a table of 512 words, and 64
// bytes after it.
constexpr size_t kExtentCacheBytes = 3 * 2 + 2 * 256 * 2 + 16 * 4;
// The font key's value that holds its extent record.
constexpr int kExtentCacheValue = 4;
// Codes in one row are accepted for one another by Equivalent; rows with two codes are filled up
// with 0.
constexpr int kCharsetGroups[][3] = {{0x0B, 0x19, 0x25}, {0x0C, 0x23, 0}, {0x0E, 0x2A, 0},
                                     {0x0F, 0x24, 0},    {0x10, 0x29, 0}, {0x11, 0x26, 0},
                                     {0x12, 0x28, 0},    {0x13, 0x27, 0}, {0x2F, 0x31, 0}};

// Both handles stay null until _ui_krn_init_fonts sets them.
DBHandle font_root = DB_NULL_HANDLE;
DBHandle fonts_key = DB_NULL_HANDLE;
void (*font_demand)() = nullptr;
int (*charset_map)(int language) = nullptr;

// A null text becomes the empty string, which MatchFamilyOnce then finds inside every family name.
std::string Lower(const char* text) {
    std::string out = text != nullptr ? text : "";
    ct_strlwr(out.data());
    return out;
}

// A missing value reads as 0, which as a style word means no style bits and no character set.
int32_t IntValue(DBHandle key, int name) {
    int32_t value = 0;
    return db_inquire_value_by_name(key, name, &value, 0) != nullptr ? value : 0;
}

// Size 0 is also what a font without a fixed size stores; _ui_krn_font_match lets such a font
// stand for any size.
double SizeOf(DBHandle font) {
    double size = 0;
    return db_inquire_value_by_name(font, 1, &size, 0) != nullptr ? size : 0;
}

void* PointerValue(DBHandle key, int name) {
    void* value = nullptr;
    return db_inquire_value_by_name(key, name, &value, 0) != nullptr ? value : nullptr;
}

// The setting is read once, on the first call, so a later change of the environment has no effect
// in this process.
bool TraceFonts() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_FONT_TRACE"));
        return value != nullptr && (value[0] == 't' || value[0] == 'T');
    }();
    return on;
}

// A request for 0x19 accepts a stored 0x25, as both are in the first row, but not 0x23. The test
// for requested != 0 keeps a request for set 0 from matching through the zeros that fill up the
// shorter rows.
bool Equivalent(int requested, int stored) {
    if (requested == stored) {
        return true;
    }
    for (const auto& group : kCharsetGroups) {
        const bool has_requested =
            std::find(std::begin(group), std::end(group), requested) != std::end(group);
        const bool has_stored = std::find(std::begin(group), std::end(group), stored) != std::end(group);
        if (has_requested && has_stored && requested != 0) {
            return true;
        }
    }
    return false;
}

// -1, 0, 1 as the (size, style) of a stored key compares with the request.
int Compare(DBHandle font, double size, int32_t style) {
    const double stored = SizeOf(font);
    if (stored != size) {
        return stored < size ? -1 : 1;
    }
    const int32_t word = IntValue(font, 0);
    return word == style ? 0 : word < style ? -1 : 1;
}

// Expects a lowercase name, which is why the fallback faces are spelled that way. An equal name
// wins at once; otherwise the alphabetically first family containing the name does, whatever the
// key order. For "courier", "courier 10 pitch" is taken before "courier new". An empty name gives
// the alphabetically first family of all.
DBHandle MatchFamilyOnce(const std::string& wanted) {
    DBHandle candidate = DB_NULL_HANDLE;
    std::string candidate_name;
    for (DBHandle family = db_first_subkey(fonts_key); family != DB_NULL_HANDLE;
         family = db_next_subkey(fonts_key, family)) {
        const std::string name = Lower(db_key_name(family));
        if (name == wanted) {
            return family;
        }
        if (name.find(wanted) != std::string::npos &&
            (candidate == DB_NULL_HANDLE || name < candidate_name)) {
            candidate = family;
            candidate_name = name;
        }
    }
    return candidate;
}

} // namespace

// Value 0 of the root is the application's font list, empty at first. Built-in choice i lives in
// value i + 1, so choices 0 to 6 take values 1 to 7, and each starts as the null handle. Answers
// -1 as soon as one addition to the store fails.
int _ui_krn_init_fonts(DBHandle kernel_key) {
    font_root = db_add_key_by_handle(kernel_key, "UI_FONT", kFamilyKeyclass);
    if (font_root == DB_NULL_HANDLE ||
        db_add_value(font_root, 0, DB_IntArray, nullptr, 0) == DB_NULL_HANDLE) {
        return -1;
    }
    for (const int index : kBuiltinOrder) {
        if (db_add_value(font_root, index + 1, DB_Int32, db_int(intptr_t(DB_NULL_HANDLE)), 0) ==
            DB_NULL_HANDLE) {
            return -1;
        }
    }
    fonts_key = db_add_key_by_handle(font_root, "UI_FONT_FONTS", kFamilyKeyclass);
    return fonts_key != DB_NULL_HANDLE ? 0 : -1;
}

void _ui_krn_set_font_demand(void (*demand)()) {
    font_demand = demand;
}

void _ui_krn_set_font_charset_map(int (*charset_of_language)(int language)) {
    charset_map = charset_of_language;
}

// The demand callback runs on every call, before the index is even checked, so the callback itself
// has to notice that its work is already done. An index outside 0 to 6 gives the null handle, as
// does a choice that was never set.
DBHandle _ui_krn_font_by_index(int index) {
    if (font_demand != nullptr) {
        font_demand();
    }
    if (index < 0 || index >= kBuiltinCount || db_value_by_name(font_root, index + 1) == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    return DBHandle(IntValue(font_root, index + 1));
}

// An index out of range is named "default", like index 0.
const char* _ui_krn_font_index_name(int index) {
    static const char* const kNames[] = {"default",  "menu",  "popuphelp", "message",
                                         "titlebar", "fixed", "desktop"};
    return index >= 1 && index < kBuiltinCount ? kNames[index] : kNames[0];
}

// Does not run the demand callback, so that callback can fill the choices through this function.
// An index out of range is ignored and still answers 0.
int _ui_krn_font_set_index(int index, DBHandle font) {
    if (index < 0 || index >= kBuiltinCount) {
        return 0;
    }
    db_modify_value_by_name(font_root, index + 1, db_int(intptr_t(font)), 0);
    const int32_t style = IntValue(font, 0);
    // For the message, bold hides semibold and semibold hides light when several bits are set; "
    // regular" appears when none of the five style bits is.
    const char* weight = style & UI_FONT_STYLE_BOLD       ? " bold"
                         : style & UI_FONT_STYLE_SEMIBOLD ? " semibold"
                         : style & UI_FONT_STYLE_LIGHT    ? " light"
                                                          : "";
    constexpr int32_t kStyled = UI_FONT_STYLE_CONDENSED | UI_FONT_STYLE_ITALIC | UI_FONT_STYLE_BOLD |
                                UI_FONT_STYLE_LIGHT | UI_FONT_STYLE_SEMIBOLD;
    _ui_msg_info(UI_MSG_INTERNAL, "Using \"%s\"%s%s%s%s %.1f point as the %s font\n",
                 db_key_name(db_parent_key(font)), weight,
                 style & UI_FONT_STYLE_CONDENSED ? " condensed" : "",
                 style & UI_FONT_STYLE_ITALIC ? " italic" : "", (style & kStyled) == 0 ? " regular" : "",
                 SizeOf(font), _ui_krn_font_index_name(index));
    return 0;
}

// Any of the four out pointers may be null when the caller does not want that part.
int _ui_krn_font_get_info(DBHandle font, DBHandle* family, int32_t* style, double* size, void** layer_word) {
    if (family != nullptr) {
        *family = db_parent_key(font);
    }
    if (style != nullptr) {
        *style = IntValue(font, 0);
    }
    if (size != nullptr) {
        *size = SizeOf(font);
    }
    if (layer_word != nullptr) {
        *layer_word = PointerValue(font, 2);
    }
    return 0;
}

void* _ui_krn_font_get_sysdep_handle(DBHandle font) {
    return PointerValue(font, 3);
}

// The value is the pointer itself, so its address is passed. An earlier handle is overwritten
// here, not released.
int _ui_krn_font_set_sysdep_handle(DBHandle font, void* handle) {
    db_modify_value_by_name(font, 3, &handle, 0);
    return 0;
}

int _ui_krn_font_set_layer_word(DBHandle font, void* layer_word) {
    db_modify_value_by_name(font, 2, &layer_word, 0);
    return 0;
}

// Makes the record on first use and stores its pointer in the font key, so later calls find the
// same block. Null comes back for an invalid key or when memory runs out; the latter is tried
// again on the next call.
void* _ui_krn_font_extent_cache(DBHandle font) {
    // Every string measured asks for its font's record: the last few answers are kept while the
    // store's count of changes to this value (and of removed keys) stays, as an answer read again
    // would be the same. The toolkit's store is used from one thread, and so is this.
    struct Kept {
        DBHandle font;
        uint64_t epoch;
        void* cache;
    };
    static Kept kept[4] = {};
    // Handles that differ by a multiple of 4 share a slot and displace each other, which costs
    // just a fresh read of the store. An unused slot has a null cache and so never counts as a
    // hit.
    Kept& entry = kept[font % 4];
    if (entry.cache != nullptr && entry.font == font && entry.epoch == db_value_epoch(kExtentCacheValue)) {
        return entry.cache;
    }
    void* cache = PointerValue(font, kExtentCacheValue);
    if (cache == nullptr && db_key_is_valid(font)) {
        cache = getmem(int32_t(kExtentCacheBytes));
        if (cache != nullptr) {
            auto* words = static_cast<uint16_t*>(cache);
            words[0] = words[1] = 0xFFFF;
            std::fill(words + 3, words + 3 + 2 * 256, uint16_t(0xFFFF));
            db_modify_value_by_name(font, kExtentCacheValue, &cache, 0);
        }
    }
    if (cache != nullptr) {
        // The epoch has to be read after the record was stored, since storing it moves the count;
        // an earlier reading would make this entry stale from the start.
        entry = {font, db_value_epoch(kExtentCacheValue), cache};
    }
    return cache;
}

void* _ui_krn_font_extent_cache_made(DBHandle font) {
    return db_key_is_valid(font) ? PointerValue(font, kExtentCacheValue) : nullptr;
}

// Pointers obtained earlier from _ui_krn_font_extent_cache are dangling after this call. The key's
// value is cleared before the block is freed, so no lookup can return freed memory.
void _ui_krn_font_release_extent_cache(DBHandle font) {
    void* cache = _ui_krn_font_extent_cache_made(font);
    if (cache == nullptr) {
        return;
    }
    // The change of the value also retires the answers kept above.
    void* none = nullptr;
    db_modify_value_by_name(font, kExtentCacheValue, &none, 0);
    freemem(cache);
}

// The caller frees the block with freemem. No subkeys gives count 0 and null keys; if the
// allocation fails, keys is null while count stays above 0, so test keys before reading it.
int _ui_krn_subkey_list(DBHandle key, int* count, DBHandle** keys) {
    const int n = db_num_subkeys(key);
    *count = n > 0 ? n : 0;
    *keys = *count > 0 ? static_cast<DBHandle*>(getmem(int32_t(sizeof(DBHandle) * size_t(*count)))) : nullptr;
    for (int i = 0; *keys != nullptr && i < *count; ++i) {
        (*keys)[i] = db_subkey_by_index(key, i);
    }
    return 0;
}

int _ui_krn_font_list(int* count, DBHandle** keys) {
    _ui_krn_subkey_list(fonts_key, count, keys);
    if (*keys != nullptr) {
        // The comparison is by bytes and respects case, so "Zapf" sorts before "arial", unlike the
        // lowercase comparison used in matching.
        std::stable_sort(*keys, *keys + *count, [](DBHandle a, DBHandle b) {
            return std::string(db_key_name(a)) < std::string(db_key_name(b));
        });
    }
    return 0;
}

DBHandle _ui_krn_font_find(const char* face) {
    return face != nullptr ? db_subkey_by_name(fonts_key, face) : DB_NULL_HANDLE;
}

// Finds or adds the family. A null face adds nothing and gives the null handle.
DBHandle _ui_krn_font_family_get(const char* face) {
    const DBHandle found = _ui_krn_font_find(face);
    if (found != DB_NULL_HANDLE || face == nullptr) {
        return found;
    }
    if (TraceFonts()) {
        _ui_msg_info(UI_MSG_INTERNAL, "Adding font \"%s\"\n", face);
    }
    return db_add_key_by_handle(fonts_key, face, kFamilyKeyclass);
}

// Finds or adds the font by binary search, which relies on the family's keys staying sorted as
// Compare orders them. Nothing here changes a font's size or style once its key is made; doing so
// would break the search.
DBHandle _ui_krn_font_family_get_font(DBHandle family, int32_t style, double size, void* layer_word) {
    int low = 0;
    int high = db_num_subkeys(family) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const DBHandle probe = db_subkey_by_index(family, middle);
        const int order = Compare(probe, size, style);
        if (order == 0) {
            if (layer_word != nullptr && PointerValue(probe, 2) == nullptr) {
                // The end of an earlier font set freed its template: take the one this set offers.
                db_modify_value_by_name(probe, 2, &layer_word, 0);
            }
            return probe;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // The search has ended with low at the place where the new font belongs. The key's name is the
    // number of fonts before the addition, so it tells the order of creation and not the position.
    const int count = db_num_subkeys(family);
    const DBHandle font = db_add_key_by_handle(family, std::to_string(count).c_str(), kFontKeyclass);
    void* none = nullptr;
    if (font == DB_NULL_HANDLE || db_add_value(font, 0, DB_Int32, db_int(style), 0) == DB_NULL_HANDLE ||
        db_add_value(font, 1, DB_Float, &size, 0) == DB_NULL_HANDLE ||
        db_add_value(font, 2, DB_Void, &layer_word, 0) == DB_NULL_HANDLE ||
        db_add_value(font, 3, DB_Void, &none, 0) == DB_NULL_HANDLE ||
        db_add_value(font, 4, DB_Void, &none, 0) == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    // The new key was added at the end, at index count. With 10, 12 and 14 point regular stored, a
    // request for 12 point bold ends with low = 2, and key "3" moves from index 3 to before the 14
    // point font.
    if (low < count) {
        db_move_key_by_index(family, DB_BEFORE, low, count);
    }
    return font;
}

DBHandle _ui_krn_font_get(const char* face, int32_t style, double size, void* layer_word) {
    const DBHandle family = _ui_krn_font_family_get(face);
    return family != DB_NULL_HANDLE ? _ui_krn_font_family_get_font(family, style, size, layer_word)
                                    : DB_NULL_HANDLE;
}

// Tries the name, then the fallback faces, then whatever family comes first, so the null handle
// means that no family is registered. A null or empty face never reaches the fallbacks, as it
// already matches some family when there is one.
DBHandle _ui_krn_font_family_match(const char* face) {
    const DBHandle found = MatchFamilyOnce(Lower(face));
    if (found != DB_NULL_HANDLE) {
        return found;
    }
    for (const char* fallback : kFallbackFaces) {
        const DBHandle family = MatchFamilyOnce(fallback);
        if (family != DB_NULL_HANDLE) {
            return family;
        }
    }
    return db_first_subkey(fonts_key);
}

// Finds the nearest stored font and, if that is a template for any style or any size, registers a
// concrete font from it. A match can therefore add a key to the store.
DBHandle _ui_krn_font_match(const char* face, int32_t style, double size) {
    const DBHandle first = _ui_krn_font_family_match(face);
    if (first == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    const bool exact = face != nullptr && btk_stricmp(db_key_name(first), face) == 0;
    const std::string wanted = Lower(face);
    // The top byte of the style word is the character set and the low 24 bits are the style:
    // 0x0B000008 asks for set 0x0B in bold. From here on a requested_set of 0 accepts any set.
    const int given_set = (style >> 24) & 0xFF;
    // A request without a character set wants the one of the toolkit's language.
    int requested_set = given_set;
    if (requested_set == 0 && charset_map != nullptr) {
        requested_set = charset_map(_ui_check_language()) & 0xFF;
        if (requested_set == kNoCharset) {
            requested_set = 0;
        }
    }
    const int32_t requested_style = style & UI_FONT_ANY_STYLE;
    DBHandle best = DB_NULL_HANDLE;
    // Pass 0 looks in the matched family and then in families whose name contains the wanted one;
    // pass 1 looks in all families; pass 2 does so too but drops the character set test. A later
    // pass runs only if the earlier ones found nothing.
    for (int pass = 0; pass < 3 && best == DB_NULL_HANDLE; ++pass) {
        double best_distance = -1;
        int32_t best_style_distance = 1;
        auto visit = [&](DBHandle family) {
            for (DBHandle font = db_first_subkey(family); font != DB_NULL_HANDLE;
                 font = db_next_subkey(family, font)) {
                int32_t word = IntValue(font, 0);
                // A font for any style takes on the requested one, so its style distance is 0; its
                // character set byte is kept for the test below.
                if ((word & UI_FONT_ANY_STYLE) == UI_FONT_ANY_STYLE) {
                    word = (word & ~UI_FONT_ANY_STYLE) | requested_style;
                }
                const double stored = SizeOf(font) == 0 ? size : SizeOf(font);
                const int stored_set = (word >> 24) & 0xFF;
                // A face asked for by its exact name, ignoring case, is kept whatever its
                // character set, provided the request named no set of its own.
                if (pass < 2 && requested_set != 0 && !Equivalent(requested_set, stored_set) &&
                    !((given_set == 0 || given_set == kNoCharset) && exact && family == first)) {
                    continue;
                }
                const double d = std::fabs(stored - size);
                // The style distance is the plain difference of the style words: for bold (8),
                // regular (0) and light (0x10) are both 8 away and semibold (0x20) is 24 away.
                const int32_t t = std::abs((word & UI_FONT_ANY_STYLE) - requested_style);
                // Being nearer in either size or style is enough to replace the best so far, and
                // both distances are then taken from the new font, so the visiting order matters.
                // For 12 point bold, 12 regular (0 and 8) gives way to a following 14 bold (2 and
                // 0).
                if (best == DB_NULL_HANDLE || d < best_distance || t < best_style_distance) {
                    best = font;
                    best_distance = d;
                    best_style_distance = t;
                }
            }
        };
        // If the matched family offers any acceptable font, no other family is looked at, even if
        // one holds a closer size or style.
        visit(first);
        if (best != DB_NULL_HANDLE) {
            break;
        }
        for (DBHandle family = db_first_subkey(fonts_key); family != DB_NULL_HANDLE;
             family = db_next_subkey(fonts_key, family)) {
            if (family != first &&
                (pass > 0 || Lower(db_key_name(family)).find(wanted) != std::string::npos)) {
                visit(family);
            }
        }
    }
    if (best == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    const DBHandle family = db_parent_key(best);
    const int32_t word = IntValue(best, 0);
    const double stored = SizeOf(best);
    void* layer_word = PointerValue(best, 2);
    // The template's set is joined with the requested style: 0x0BFFFFFF at size 0, asked for style
    // 8 at 12 point, becomes 0x0B000008 at 12. The new font shares the template's layer word, and
    // repeating the request finds the same key again.
    if ((word & UI_FONT_ANY_STYLE) == UI_FONT_ANY_STYLE) {
        return _ui_krn_font_family_get_font(family, (word & ~UI_FONT_ANY_STYLE) | requested_style,
                                            stored == 0 ? size : stored, layer_word);
    }
    if (stored != 0) {
        return best;
    }
    return _ui_krn_font_family_get_font(family, word, size, layer_word);
}

// Both callers below finish reading the array before they change it, and do not free it.
int _ui_krn_font_index_array(const int32_t** keys) {
    int32_t* stored = nullptr;
    const DBHandle value = db_value_by_name(font_root, 0);
    int n = 0;
    db_value_info_count(value, &n);
    db_retrieve_value(value, &stored);
    *keys = stored;
    return n;
}

// A font already in the list is not added again, so a handle appears there at most once.
int _ui_krn_appl_font_add(DBHandle font) {
    const int32_t* keys = nullptr;
    const int n = _ui_krn_font_index_array(&keys);
    for (int i = 0; i < n; ++i) {
        if (DBHandle(keys[i]) == font) {
            return 0;
        }
    }
    const int32_t key = int32_t(font);
    db_append_to_value_array(db_value_by_name(font_root, 0), &key, 1);
    return 0;
}

// Removing one entry is enough, since additions refuse duplicates. A font that is not in the list
// also answers 0.
int _ui_krn_appl_font_remove(DBHandle font) {
    const int32_t* keys = nullptr;
    const int n = _ui_krn_font_index_array(&keys);
    for (int i = n - 1; i >= 0; --i) {
        if (DBHandle(keys[i]) == font) {
            db_remove_from_value_array(db_value_by_name(font_root, 0), i, 1);
            return 0;
        }
    }
    return 0;
}
