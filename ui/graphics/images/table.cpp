// The image table over the kernel's image registry: finding (with scaled names), adding, inquiring,
// removing, sizes and flags, the list of names and the built-in images a visual style may replace.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/hidden_env.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"

#include <cstdio>
#include <cstring>

using namespace ui_images;

namespace {

constexpr ui_hidden_name kLogSwitch = ui_hide("UI_IMAGE_LOG");
// Scaled names come from resources: a size beyond this is refused rather than allocated.
constexpr int kLargestScaledSide = 4096;

// These numbers name the values that hold an image's native handles. They go straight to the
// database, so they have to agree with the registry's own numbering.
enum class Value { Colour = 7, Mask = 8, Luminance = 9, Cursor = 10 };

void store_pointer(DBHandle image, Value value, void* pointer) {
    db_modify_value_by_name(image, static_cast<int>(value), &pointer, 0);
}

// Reads "%dx%d" that ends the text, both above 0 and within the cap.
bool parse_size(const char* text, int* width, int* height) {
    int w = 0, h = 0, used = 0;
    // The %n is not part of sscanf's count, so 2 means that both numbers were read, and used then
    // tells where reading ended. "16x16" ends at 5, on the terminator; "16x16b" ends on the b and
    // is refused.
    if (std::sscanf(text, "%dx%d%n", &w, &h, &used) != 2 || text[used] != '\0') {
        return false;
    }
    if (w <= 0 || h <= 0 || w > kLargestScaledSide || h > kLargestScaledSide) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// Borrowed from the caller of _ui_image_set_style_hooks, so the table must outlive its use here.
// Null means that no style is active, and images keep their own look.
const ui_image_style_hooks* style_hooks = nullptr;

struct StyleRow {
    const char* image;
    int part;
};

// Part ids of the native look.
enum Part {
    kCheckButtonUnset = 4,
    kCheckButtonSet = 5,
    kCheckButtonMixed = 6,
    kRadioButtonUnset = 7,
    kRadioButtonSet = 8,
    kSplitButtonVertButton = 12,
    kSplitToolButtonHorzButton = 25,
    kSplitToolButtonVertButton = 26,
    kMenuHorzButton = 31,
    kMenuCheckButtonUnset = 32,
    kMenuCheckButtonSet = 33,
    kMenuCheckButtonMixed = 34,
    kMenuRadioButtonUnset = 35,
    kMenuRadioButtonSet = 36,
    kScrollBarUpButton = 45,
    kScrollBarDownButton = 49,
    kScrollBarLeftButton = 50,
    kScrollBarRightButton = 54,
    kOptionMenuButton = 56,
    kSpinBoxUpButton = 133,
    kSpinBoxDownButton = 134,
    kSizeBox = 199,
    kErrorImage = 234,
    kSmallErrorImage = 235,
    kWarningImage = 236,
    kSmallWarningImage = 237,
    kInfoImage = 238,
    kSmallInfoImage = 239,
    kQuestionImage = 240,
    kSmallQuestionImage = 241,
};

// Several names may share a part, as the sel and unsel cascade images do. The position of a row is
// also its position in style_handles, and row 0 doubles as the probe that tells whether the cached
// handles still hold.
constexpr StyleRow kStyleRows[] = {
    {"UI error image", kErrorImage},
    {"UI small error image", kSmallErrorImage},
    {"UI warning image", kWarningImage},
    {"UI small warning image", kSmallWarningImage},
    {"UI info image", kInfoImage},
    {"UI small info image", kSmallInfoImage},
    {"UI question image", kQuestionImage},
    {"UI small question image", kSmallQuestionImage},
    {"UI CheckButton unsel image", kCheckButtonUnset},
    {"UI CheckButton sel image", kCheckButtonSet},
    {"UI CheckButton mv image", kCheckButtonMixed},
    {"UI RadioGroup unsel image", kRadioButtonUnset},
    {"UI RadioGroup sel image", kRadioButtonSet},
    {"UI Cascade unsel image", kSplitButtonVertButton},
    {"UI Cascade sel image", kSplitButtonVertButton},
    {"UI FlyOutButton horz unsel image", kSplitToolButtonHorzButton},
    {"UI FlyOutButton horz sel image", kSplitToolButtonHorzButton},
    {"UI size box image", kSizeBox},
    {"UI FlyOutButton vert unsel image", kSplitToolButtonVertButton},
    {"UI FlyOutButton vert sel image", kSplitToolButtonVertButton},
    {"UI SpinBox up image", kSpinBoxUpButton},
    {"UI SpinBox down image", kSpinBoxDownButton},
    {"UI ScrollBar up image", kScrollBarUpButton},
    {"UI ScrollBar down image", kScrollBarDownButton},
    {"UI ScrollBar left image", kScrollBarLeftButton},
    {"UI ScrollBar right image", kScrollBarRightButton},
    {"UI OptionMenu image", kOptionMenuButton},
    {"UI Menu CheckButton unsel image", kMenuCheckButtonUnset},
    {"UI Menu CheckButton sel image", kMenuCheckButtonSet},
    {"UI Menu CheckButton mv image", kMenuCheckButtonMixed},
    {"UI Menu RadioGroup unsel image", kMenuRadioButtonUnset},
    {"UI Menu RadioGroup sel image", kMenuRadioButtonSet},
    {"UI Menu Cascade unsel image", kMenuHorzButton},
    {"UI Menu Cascade sel image", kMenuHorzButton},
    {"UI Menu ScrollBar up image", kScrollBarUpButton},
    {"UI Menu ScrollBar down image", kScrollBarDownButton},
};
constexpr int kStyleRowCount = sizeof kStyleRows / sizeof kStyleRows[0];
// Adding or removing a row has to be matched here, which guards against a row lost by accident.
static_assert(kStyleRowCount == 36);

// The handles of the 36 names, looked up together on first use while the first is still unknown.
DBHandle style_handles[kStyleRowCount];

void look_up_style_handles() {
    // A cached handle counts while it still names its image (the store may have been started anew).
    const DBHandle first = style_handles[0];
    // Validity alone is not enough, since a restarted store could give the same handle to another
    // image; the name settles it. While the first image is not registered the test fails, and the
    // 36 names are looked up again on each call.
    if (first != 0 && first != DB_NULL_HANDLE && db_key_is_valid(first) &&
        _ui_krn_image_name(first) != nullptr &&
        std::strcmp(_ui_krn_image_name(first), kStyleRows[0].image) == 0) {
        return;
    }
    for (int i = 0; i < kStyleRowCount; ++i) {
        style_handles[i] = _ui_krn_image_handle(kStyleRows[i].image);
    }
}

// Reads the pixel pointer before the entry goes, as it is found through the entry. Native handles
// are not released here; _ui_image_remove_entry calls _ui_image_destroy first.
void free_and_delete(DBHandle image) {
    pixels_free(entry_read(image).pixels);
    _ui_krn_image_remove(image);
}

} // namespace

namespace ui_images {

// A null handle yields a default Entry. Otherwise pixels points at the registry's own buffer, not
// at a copy, so it must not be used after the entry is removed or gets new pixels.
Entry entry_read(DBHandle image) {
    Entry e;
    if (image == DB_NULL_HANDLE || image == 0) {
        return e;
    }
    void* pixels = nullptr;
    e.flags = _ui_krn_image_get_flag(image);
    _ui_krn_image_get_info(image, &e.width, &e.height, &e.depth, &e.hotspot, &pixels);
    e.pixels = static_cast<uint8_t*>(pixels);
    return e;
}

// A placeholder has a handle and a name but no image behind it, so a non-null handle does not
// prove that there is something to draw. Validity is tested before the flag is read from the
// entry.
bool entry_usable(DBHandle image) {
    return image != DB_NULL_HANDLE && image != 0 && db_key_is_valid(image) &&
           (_ui_krn_image_get_flag(image) & UI_IMAGE_PLACEHOLDER) == 0;
}

void entry_natives_get(DBHandle image, uiImageDesc* desc) {
    void *colour = nullptr, *mask = nullptr, *luminance = nullptr, *cursor = nullptr;
    _ui_krn_image_get_native(image, &colour, &mask, &luminance, &cursor);
    desc->colour = static_cast<plat::win::Hbitmap>(colour);
    desc->mask = static_cast<plat::win::Hbitmap>(mask);
    desc->luminance = static_cast<plat::win::Hbitmap>(luminance);
    desc->cursor = static_cast<plat::win::Hcursor>(cursor);
}

// Writes the four handles as a set: one that is null in desc clears the stored one. To change a
// single handle, fill desc with entry_natives_get first.
void entry_natives_store(DBHandle image, const uiImageDesc* desc) {
    // The registry's setter skips null values, so clearing writes the values directly.
    store_pointer(image, Value::Colour, desc->colour);
    store_pointer(image, Value::Mask, desc->mask);
    store_pointer(image, Value::Luminance, desc->luminance);
    store_pointer(image, Value::Cursor, desc->cursor);
}

// Returns a copy of the list, so callers can remove entries while walking it. The image itself may
// be among its members, and an image without members gives an empty vector.
std::vector<DBHandle> entry_members(DBHandle image) {
    const int32_t* first = nullptr;
    const int count = _ui_krn_image_get_arrays(image, &first, nullptr);
    std::vector<DBHandle> out;
    for (int i = 0; first != nullptr && i < count; ++i) {
        out.push_back(static_cast<DBHandle>(first[i]));
    }
    return out;
}

// Replaces the member list and keeps the flag UI_IMAGE_HAS_MEMBERS in step with it. Existing
// delays are carried over by position.
void entry_set_members(DBHandle image, const std::vector<DBHandle>& members) {
    const int32_t* delays = nullptr;
    _ui_krn_image_get_arrays(image, nullptr, &delays);
    std::vector<int32_t> ids(members.begin(), members.end());
    std::vector<int32_t> kept_delays;
    if (delays != nullptr) {
        // Copied before the arrays are set, because delays points into the registry's storage. As
        // many delays are read as there are new members, so with delays present the new list must
        // not be longer than the old one.
        kept_delays.assign(delays, delays + members.size());
    }
    _ui_krn_image_set_arrays(image, int(ids.size()), ids.empty() ? nullptr : ids.data(),
                             delays != nullptr ? kept_delays.data() : nullptr);
    int32_t flags = _ui_krn_image_get_flag(image);
    flags = members.empty() ? flags & ~UI_IMAGE_HAS_MEMBERS : flags | UI_IMAGE_HAS_MEMBERS;
    _ui_krn_image_set_flag(image, flags);
}

// Fills the descriptor from the registry without copying pixels, so desc->pixels remains the
// registry's and must not be freed through the descriptor. The native handles are left alone;
// entry_natives_get reads those.
void desc_from_entry(DBHandle image, uiImageDesc* desc) {
    const Entry e = entry_read(image);
    desc->handle = image;
    desc->name = _ui_krn_image_name(image);
    desc->width = e.width;
    desc->height = e.height;
    desc->depth = e.depth;
    desc->pixels = e.pixels;
    // The hotspot is stored as one number, y * width + x, and negative when there is none. With
    // width 16, 37 unpacks to x = 5 and y = 2.
    if (e.hotspot >= 0 && e.width > 0) {
        desc->hot_x = e.hotspot % e.width;
        desc->hot_y = e.hotspot / e.width;
    } else {
        desc->hot_x = -1;
        desc->hot_y = -1;
    }
}

int64_t pixels_size(int64_t width, int64_t height, int depth) {
    if (width < 0 || height < 0) {
        return -1;
    }
    return width * height * ui_image_pixel_bytes(depth);
}

uint8_t* pixels_alloc(int64_t width, int64_t height, int depth) {
    const int64_t size = pixels_size(width, height, depth);
    // getmem takes a 32-bit size, so larger images are refused with null before the cast could cut
    // the number. An empty image asks for one byte instead of none.
    if (size < 0 || size > INT32_MAX - 16) {
        return nullptr;
    }
    return static_cast<uint8_t*>(getmem(int32_t(size > 0 ? size : 1)));
}

// The caller owns the result. With null pixels the block is allocated but not filled.
uint8_t* pixels_copy(const void* pixels, int64_t width, int64_t height, int depth) {
    uint8_t* copy = pixels_alloc(width, height, depth);
    if (copy != nullptr && pixels != nullptr) {
        std::memcpy(copy, pixels, size_t(pixels_size(width, height, depth)));
    }
    return copy;
}

void pixels_free(void* pixels) {
    if (pixels != nullptr) {
        // Told of the address before the memory is returned, while no new block can have the same
        // address.
        forget_left_pixels(pixels);
        freemem(pixels);
    }
}

void report_missing(const char* name) {
    _ui_msg_error(UI_MSG_INTERNAL, "Failed to find image \"%s\"", name != nullptr ? name : "");
}

int style_part_of(DBHandle image) {
    // Needed for correctness, not just speed: rows whose image is not registered hold
    // DB_NULL_HANDLE, so a null image would match the first of them.
    if (image == DB_NULL_HANDLE || image == 0) {
        return -1;
    }
    look_up_style_handles();
    for (int i = 0; i < kStyleRowCount; ++i) {
        if (style_handles[i] == image) {
            return kStyleRows[i].part;
        }
    }
    return -1;
}

// Gives the image that the active style puts in place of a built-in one. It is DB_NULL_HANDLE for
// images outside kStyleRows, without a hook, or when the hook has none; a 0 from the hook is
// turned into the same value, so callers test for one.
DBHandle style_image_of(DBHandle image) {
    const int part = style_part_of(image);
    if (part < 0 || style_hooks == nullptr || style_hooks->part_image == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle replacement = style_hooks->part_image(part);
    return replacement == 0 ? DB_NULL_HANDLE : replacement;
}

// The result -1 means that the style has no say and the caller should use the image's own size;
// otherwise it is the hook's result.
int style_image_size(DBHandle image, int32_t* width, int32_t* height) {
    const int part = style_part_of(image);
    if (part < 0 || style_hooks == nullptr || style_hooks->image_size == nullptr) {
        return -1;
    }
    return style_hooks->image_size(part, width, height);
}

int style_draw_image(DBHandle image, uiGC* gc, int x, int y, int width, int height) {
    const int part = style_part_of(image);
    if (part < 0 || style_hooks == nullptr || style_hooks->draw_image == nullptr) {
        return -1;
    }
    return style_hooks->draw_image(gc, part, x, y, width, height);
}

int load(const char* name, int search_id) {
    uiImageDesc desc;
    desc.name = name;
    return name != nullptr ? _dui_find_palette(&desc, name, search_id, 0, nullptr) : -1;
}

// frame->flags says which fields are wanted, and just those are filled. The name is looked up as
// it stands, so a scaled name not yet registered is not built as in _ui_image_find. Pixels are a
// fresh copy owned by the caller, and may be null despite the result 0 if the allocation was
// refused.
int get_info(const char* name, uiImageFrame* frame, const uiRect* rect) {
    if (name == nullptr || *name == '\0' || frame == nullptr) {
        return -1;
    }
    DBHandle image = _ui_krn_image_handle(name);
    if (!entry_usable(image)) {
        // With no flags set the call is a silent test whether the image exists.
        if (frame->flags != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "GetImageInfo: Failed to find image \"%s\"", name);
        }
        return -1;
    }
    const DBHandle replacement = style_image_of(image);
    // From here on size, depth and pixels are those of the style's replacement, if it has a usable
    // one.
    if (entry_usable(replacement)) {
        image = replacement;
    }
    const Entry e = entry_read(image);
    const int32_t asked = frame->flags;
    if (asked & UI_FRAME_WIDTH) {
        frame->width = e.width;
    }
    if (asked & UI_FRAME_HEIGHT) {
        frame->height = e.height;
    }
    if (asked & UI_FRAME_DEPTH) {
        frame->depth = e.depth;
    }
    if (asked & UI_FRAME_HOTSPOT) {
        // Truncating division: an image without hotspot gives a negative coordinate.
        frame->hot_x = e.width > 0 ? e.hotspot % e.width : -1;
        // A hotspot of -1 in an image 16 wide gives hot_x = -1 but hot_y = 0, and in one 1 wide
        // hot_x = 0 but hot_y = -1. Callers have to test both, whereas desc_from_entry sets both
        // to -1.
        frame->hot_y = e.width > 0 ? e.hotspot / e.width : -1;
    }
    if (asked & UI_FRAME_PIXELS) {
        const int bytes = ui_image_pixel_bytes(e.depth);
        if ((asked & UI_FRAME_RECT) && rect != nullptr) {
            // The corner is clamped into the image and the size cut at the far edge: x = 12 and
            // width 10 in an image 16 wide leave 4 columns. A negative width or height means up to
            // the edge. A negative x moves to 0 without shortening the width.
            const int x = rect->x < 0 ? 0 : rect->x > e.width ? e.width : rect->x;
            const int y = rect->y < 0 ? 0 : rect->y > e.height ? e.height : rect->y;
            int w = e.width - x, h = e.height - y;
            if (rect->width >= 0 && rect->width < w) {
                w = rect->width;
            }
            if (rect->height >= 0 && rect->height < h) {
                h = rect->height;
            }
            uint8_t* copy = pixels_alloc(w, h, e.depth);
            for (int row = 0; copy != nullptr && e.pixels != nullptr && row < h; ++row) {
                std::memcpy(copy + int64_t(row) * w * bytes,
                            e.pixels + (int64_t(y + row) * e.width + x) * bytes, size_t(w) * bytes);
            }
            frame->pixels = copy;
            // The full size stored earlier is replaced by the size of the cut, so that it
            // describes the pixels returned.
            if (asked & UI_FRAME_WIDTH) {
                frame->width = w;
            }
            if (asked & UI_FRAME_HEIGHT) {
                frame->height = h;
            }
        } else {
            frame->pixels = pixels_copy(e.pixels, e.width, e.height, e.depth);
        }
    }
    return 0;
}

int remove(const char* name) {
    const DBHandle image = name != nullptr ? _ui_krn_image_handle(name) : DB_NULL_HANDLE;
    // A name that a failed search left behind holds no image to remove.
    if (!entry_usable(image)) {
        _ui_msg_error(UI_MSG_APPLICATION, "RemoveImage: Failed to find image \"%s\"",
                      name != nullptr ? name : "");
        return -1;
    }
    // An image that belongs to a base is not removed under its own name, and no message is given;
    // _ui_image_remove_family goes through the base instead.
    if (_ui_krn_image_get_related(image) != DB_NULL_HANDLE) {
        return -1;
    }
    return _ui_image_remove_entry(image);
}

// With out null this just counts. Otherwise the array and each string in it are separate getmem
// blocks that the caller has to free, and *out is null when there are no images.
int get_names(char*** out) {
    DBHandle* keys = nullptr;
    const int count = _ui_krn_image_get_all(out != nullptr ? &keys : nullptr);
    if (out == nullptr) {
        return count;
    }
    *out = count > 0 ? static_cast<char**>(getmem(int32_t(sizeof(char*) * size_t(count)))) : nullptr;
    for (int i = 0; i < count && *out != nullptr; ++i) {
        const char* name = _ui_krn_image_name(keys[i]);
        const size_t length = name != nullptr ? std::strlen(name) : 0;
        char* copy = static_cast<char*>(getmem(int32_t(length + 1)));
        // Copies the terminator too; an entry without a name becomes an empty string, so the array
        // has no null gaps.
        std::memcpy(copy, name != nullptr ? name : "", length + 1);
        (*out)[i] = copy;
    }
    if (keys != nullptr) {
        freemem(keys);
    }
    return count;
}

} // namespace ui_images

void _ui_image_set_style_hooks(const ui_image_style_hooks* hooks) {
    style_hooks = hooks;
}

// Tries the whole name first, so a registered name that contains a colon wins over the scaled
// reading. Otherwise "icon:32x32" finds the base "icon" and returns its 32 by 32 variant. The
// handle may be that of a placeholder, so callers check it with entry_usable.
DBHandle _ui_image_find(const char* name) {
    if (name == nullptr || *name == '\0') {
        return DB_NULL_HANDLE;
    }
    const DBHandle whole = _ui_krn_image_handle(name);
    if (whole != DB_NULL_HANDLE) {
        return whole;
    }
    // The last colon counts, so "a:b:16x16" has the base "a:b". A name that starts with its last
    // colon has no base and is refused.
    const char* colon = std::strrchr(name, ':');
    int width = 0, height = 0;
    if (colon == nullptr || colon == name || !parse_size(colon + 1, &width, &height)) {
        return DB_NULL_HANDLE;
    }
    const DBHandle base = _ui_krn_image_find_prefix(name, int(colon - name));
    if (base == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    uiImageDesc desc;
    desc.handle = base;
    return _ui_image_variant(&desc, width, height, 1, 0);
}

// Registers a copy of the frame's pixels, so the caller keeps its own buffer. A name that already
// has an image returns that one unchanged and the new frame is ignored; a placeholder is filled in
// under its existing handle.
DBHandle _ui_image_add(const char* name, const uiImageFrame* frame) {
    constexpr int32_t kRequired = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    if (name == nullptr || *name == '\0' || frame == nullptr || (frame->flags & kRequired) != kRequired ||
        frame->width <= 0 || frame->height <= 0 || frame->depth <= 0 || frame->pixels == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle existing = _ui_krn_image_handle(name);
    if (existing != DB_NULL_HANDLE && (_ui_krn_image_get_flag(existing) & UI_IMAGE_PLACEHOLDER) == 0) {
        return existing;
    }
    // Copied before the name is registered, so a refused allocation leaves no empty entry behind.
    uint8_t* copy = pixels_copy(frame->pixels, frame->width, frame->height, frame->depth);
    if (copy == nullptr) {
        return DB_NULL_HANDLE;
    }
    // Packs the hotspot as desc_from_entry unpacks it: (5, 2) at width 16 becomes 2 * 16 + 5 = 37.
    const int32_t hotspot = (frame->flags & UI_FRAME_HOTSPOT) && frame->hot_x >= 0 && frame->hot_y >= 0
                                ? frame->hot_y * frame->width + frame->hot_x
                                : -1;
    const DBHandle image = existing != DB_NULL_HANDLE ? existing : _ui_krn_image_add(name, 0);
    if (image == DB_NULL_HANDLE) {
        pixels_free(copy);
        return DB_NULL_HANDLE;
    }
    // Clears the placeholder flag, without which entry_usable would go on refusing the image.
    _ui_krn_image_set_flag(image, 0);
    _ui_krn_image_set_info(image, frame->width, frame->height, frame->depth, hotspot, copy);
    return image;
}

// Removes an image together with its members; static images stay and give 0. The result is that of
// _ui_image_destroy.
int _ui_image_remove_entry(DBHandle image) {
    if (_ui_krn_image_get_flag(image) & UI_IMAGE_STATIC) {
        return 0;
    }
    // Has to come before the loop, which deletes the entries that hold the native handles.
    const int released = _ui_image_destroy(image);
    std::vector<DBHandle> members = entry_members(image);
    if (members.empty()) {
        members.push_back(image);
    }
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        free_and_delete(*it);
    }
    return released;
}

// Accepts a variant or its base: a variant leads to the base, whose removal takes the members
// along.
int _ui_image_remove_family(DBHandle image) {
    const DBHandle base = _ui_krn_image_get_related(image);
    return _ui_image_remove_entry(base != DB_NULL_HANDLE ? base : image);
}

int _ui_image_drop_variants(DBHandle image, int full_removal) {
    const std::vector<DBHandle> members = entry_members(image);
    // The members of an animated image are not scaled variants, so they are left in place.
    if (members.empty() || (_ui_krn_image_get_flag(image) & UI_IMAGE_ANIMATED)) {
        return -1;
    }
    for (DBHandle member : members) {
        if (member == image) {
            continue;
        }
        // Full removal goes through _ui_image_remove_entry, which calls _ui_image_destroy and
        // spares static images. The other way frees just the pixels and the entry, so native
        // handles must already be dealt with.
        if (full_removal) {
            _ui_image_remove_entry(member);
        } else {
            free_and_delete(member);
        }
    }
    // The list still names the removed entries, so it is emptied and the member flag cleared with
    // it.
    entry_set_members(image, {});
    return -1;
}

namespace {

// The descriptor's image: its handle, else found by its name (reported when missing).
DBHandle resolve_quiet(uiImageDesc* desc, bool report) {
    if (desc->handle != DB_NULL_HANDLE && desc->handle != 0) {
        return desc->handle;
    }
    if (desc->name == nullptr || *desc->name == '\0') {
        return DB_NULL_HANDLE;
    }
    // The handle found is kept in the descriptor, so later calls with it skip the search. A
    // descriptor reused for another name must have its handle reset first.
    desc->handle = _ui_image_find(desc->name);
    if (desc->handle == DB_NULL_HANDLE && report) {
        report_missing(desc->name);
    }
    return desc->handle;
}

// Finds the size in drawing order: the style's size if it replaces the image, else the stored one,
// scaled on request. A missing image or placeholder gives 0 by 0 and -1.
int size_of(uiImageDesc* desc, bool scaled) {
    const DBHandle image = resolve_quiet(desc, true);
    if (!entry_usable(image)) {
        desc->width = 0;
        desc->height = 0;
        return -1;
    }
    int32_t w = 0, h = 0;
    // The style's size is taken as it is, without scale, even when scaling was asked for. If the
    // hook answers -1, the stored size is used.
    if (style_image_of(image) != DB_NULL_HANDLE && style_image_size(image, &w, &h) != -1) {
        desc->width = w;
        desc->height = h;
        return 0;
    }
    const Entry e = entry_read(image);
    // Images flagged UI_IMAGE_UNSCALED keep their stored size in both modes.
    const bool scale_it = scaled && (e.flags & UI_IMAGE_UNSCALED) == 0;
    desc->width = scale_it ? scale(e.width) : e.width;
    desc->height = scale_it ? scale(e.height) : e.height;
    return 0;
}

int named_side(const char* name, bool width) {
    uiImageDesc desc;
    desc.name = name;
    if (size_of(&desc, true) == -1) {
        return -1;
    }
    return width ? desc.width : desc.height;
}

} // namespace

int _ui_image_size(uiImageDesc* desc) {
    return size_of(desc, true);
}

int _ui_image_size_raw(uiImageDesc* desc) {
    return size_of(desc, false);
}

int _ui_image_width(const char* name) {
    return named_side(name, true);
}

int _ui_image_height(const char* name) {
    return named_side(name, false);
}

int _ui_image_depth(const char* name) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    const DBHandle image = _ui_image_find(name);
    if (!entry_usable(image)) {
        report_missing(name);
        return -1;
    }
    return entry_read(image).depth;
}

int32_t _ui_image_flags(uiImageDesc* desc) {
    if ((desc->handle == DB_NULL_HANDLE || desc->handle == 0) &&
        (desc->name == nullptr || *desc->name == '\0')) {
        return 0;
    }
    const DBHandle image = resolve_quiet(desc, true);
    if (image == DB_NULL_HANDLE) {
        return 0;
    }
    const int32_t flags = _ui_krn_image_get_flag(image);
    void* colour = nullptr;
    _ui_krn_image_get_native(image, &colour, nullptr, nullptr, nullptr);
    // With a native colour bitmap the stored flags are taken as settled, and a placeholder has no
    // pixels to examine. Otherwise they are worked out anew from the entry.
    if ((flags & UI_IMAGE_PLACEHOLDER) || colour != nullptr) {
        return flags;
    }
    // A separate descriptor is filled, so the caller's one gains at most its handle.
    uiImageDesc fresh;
    desc_from_entry(image, &fresh);
    return _ui_image_update_flags(&fresh);
}

int _ui_image_style_index(DBHandle image) {
    return style_part_of(image);
}

DBHandle _ui_image_style_entry(DBHandle image) {
    return style_image_of(image);
}

int _ui_image_log_enabled() {
    // The variable is read on the first call and the answer kept, so later changes have no effect
    // while the program runs. A value starting with t or T switches logging on.
    static const int enabled = [] {
        const char* value = _ui_getenv_hidden(kLogSwitch);
        return value != nullptr && (value[0] == 't' || value[0] == 'T') ? 1 : 0;
    }();
    return enabled;
}

// The table for a depth has 2 to the power of depth entries, so an index must stay below that.
// Depths other than 1, 2 and 3 get the 16-entry table, which maps each index to itself. The tables
// are static and must not be freed.
const uint8_t* _ui_image_standard_palette(int depth) {
    static const uint8_t kDepth1[] = {0, 15};
    static const uint8_t kDepth2[] = {0, 8, 7, 15};
    static const uint8_t kDepth3[] = {0, 9, 10, 11, 12, 13, 14, 15};
    static const uint8_t kDepth4[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    switch (depth) {
    case 1:
        return kDepth1;
    case 2:
        return kDepth2;
    case 3:
        return kDepth3;
    default:
        return kDepth4;
    }
}

// Undoes _ui_image_standard_palette: at depth 2 that table holds 7 at position 2, and this one
// holds 2 at position 7. It has 16 entries at each depth, and values that the standard table lacks
// give 0.
const uint8_t* _ui_image_inverse_palette(int depth) {
    static const uint8_t kDepth1[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const uint8_t kDepth2[] = {0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 3};
    static const uint8_t kDepth3[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    switch (depth) {
    case 1:
        return kDepth1;
    case 2:
        return kDepth2;
    case 3:
        return kDepth3;
    default:
        return _ui_image_standard_palette(4);
    }
}
