// Between an image entry and its native objects: making them on first use, releasing them, fitting a
// descriptor to a size, defining images from caller pixels, reading pixels back from native bitmaps
// (with transparency from two drawings of one picture) and the system's own icons and cursors.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/modules.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>
#include <vector>

using namespace ui_images;

namespace {

// Ties an image name to a numbered system resource. The handle starts at 0 and is filled in by
// look_up, so that later searches compare handles instead of names.
struct SystemRow {
    const char* image;
    uint16_t id;
    int large;
    DBHandle handle;
};

// The large and the small image of a pair share one id and differ only in the large field.
SystemRow system_icons[] = {
    {"UI error image", 32513, 1, 0},    {"UI small error image", 32513, 0, 0},
    {"UI warning image", 32515, 1, 0},  {"UI small warning image", 32515, 0, 0},
    {"UI info image", 32516, 1, 0},     {"UI small info image", 32516, 0, 0},
    {"UI question image", 32514, 1, 0}, {"UI small question image", 32514, 0, 0},
};

// Some ids also occur in system_icons: 32514 is the question icon there and the busy cursor here.
// An id therefore means nothing without knowing which table it came from.
SystemRow system_cursors[] = {
    {"UI arrow cursor image", 32512, 1, 0},     {"UI app starting cursor image", 32650, 1, 0},
    {"UI busy cursor image", 32514, 1, 0},      {"UI ibeam cursor image", 32513, 1, 0},
    {"UI illegal cursor image", 32648, 1, 0},   {"UI help cursor image", 32651, 1, 0},
    {"UI horz size cursor image", 32644, 1, 0}, {"UI vert size cursor image", 32645, 1, 0},
    {"UI all size cursor image", 32646, 1, 0},  {"UI NWSE size cursor image", 32642, 1, 0},
    {"UI NESW size cursor image", 32643, 1, 0},
};

// The folder and shell library icons: each fetched once and kept for the process.
struct ShellRow {
    // The meaning of id depends on the table: a folder number in folder_icons, an icon resource
    // number of the shell library in library_icons. The open field is read for folders only.
    const char* image;
    int id;
    int large;
    int open;
    DBHandle handle;
    plat::win::Hicon icon;
    bool fetched;
};

constexpr plat::win::Uint kShellSmallIcon = 0x1, kShellOpenIcon = 0x2, kShellPidl = 0x8, kShellIcon = 0x100;

ShellRow folder_icons[] = {
    {"UI dir open image", 0x38, 0, 1, 0, nullptr, false},
    {"UI dir closed image", 0x38, 0, 0, 0, nullptr, false},
    {"UI dir current image", 0x38, 0, 1, 0, nullptr, false},
    {"UI desktop image", 0x00, 0, 0, 0, nullptr, false},
    {"UI host image", 0x11, 0, 0, 0, nullptr, false},
    {"UI network image", 0x12, 0, 0, 0, nullptr, false},
};

ShellRow library_icons[] = {
    {"UI file select image", 235, 1, 0, 0, nullptr, false},
    {"UI file image", 2, 0, 0, 0, nullptr, false},
    {"UI floppy device image", 7, 0, 0, 0, nullptr, false},
    {"UI fixed device image", 9, 0, 0, 0, nullptr, false},
    {"UI cdrom device image", 12, 0, 0, 0, nullptr, false},
    {"UI remote device image", 10, 0, 0, 0, nullptr, false},
    {"UI memory device image", 13, 0, 0, 0, nullptr, false},
    {"UI removable device image", 8, 0, 0, 0, nullptr, false},
    {"UI floppy 5.25 device image", 6, 0, 0, 0, nullptr, false},
};

// A cached handle counts while it still names its row's image (the store may have been started anew).
bool still_names(DBHandle handle, const char* name) {
    // The validity test comes before the name is asked for, so the kernel is not queried with a
    // key that the store no longer knows. A key that was reused for another image fails the name
    // comparison.
    if (handle == 0 || handle == DB_NULL_HANDLE || !db_key_is_valid(handle)) {
        return false;
    }
    const char* current = _ui_krn_image_name(handle);
    return current != nullptr && std::strcmp(current, name) == 0;
}

// The first row stands for the whole table: if its handle still names its image, all rows are
// taken as current, otherwise all are looked up again. Rows must therefore be refreshed together,
// never singly.
template <size_t N> void look_up(SystemRow (&rows)[N]) {
    if (still_names(rows[0].handle, rows[0].image)) {
        return;
    }
    for (SystemRow& row : rows) {
        row.handle = _ui_krn_image_handle(row.image);
    }
}

void info_line(const char* format, const char* name) {
    if (_ui_image_log_enabled()) {
        _ui_msg_info(UI_MSG_INTERNAL, format, name != nullptr ? name : "");
    }
}

// The cursor is left out on purpose, because it is released through a driver call of its own.
bool holds_bitmaps(const uiImageDesc& d) {
    return d.colour != nullptr || d.mask != nullptr || d.luminance != nullptr;
}

// The observation pair (over black, over white) of a channel to its alpha and value; built once.
const std::vector<uint16_t>& pair_table() {
    // Indexed by black * 256 + white, with alpha in the high byte of an entry and the value in the
    // low byte. Since w - b is exactly 255 - a, a cell belongs to a single alpha, and only
    // rounding lets several values share it. Alpha 128 with value 200 gives b 100 and w 227;
    // values 200 and 201 both land there. Cells that no pair reaches stay 0.
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> t(65536, 0);
        for (int a = 1; a <= 255; ++a) {
            for (int v = 0; v <= 255; ++v) {
                const int b = a * v / 255, w = ((255 - a) * 255 + a * v) / 255;
                // The first pass counts the pairs that fall into a cell. The largest count is 255,
                // for alpha 1 with values 0 to 254, so a count is always below 256 and cannot be
                // mistaken for a finished entry, which is at least 256.
                ++t[size_t(b * 256 + w)];
            }
        }
        for (int a = 1; a <= 255; ++a) {
            for (int v = 0; v <= 255; ++v) {
                const int b = a * v / 255, w = ((255 - a) * 255 + a * v) / 255;
                uint16_t& entry = t[size_t(b * 256 + w)];
                if (entry >= 256) {
                    continue;
                }
                // Taking two off the count at every visit makes the middle candidate the one that
                // is stored. A count of 5 goes to 3, then to 1, and the third pair is kept; a
                // count of 1 or 2 keeps the first pair.
                if (entry <= 2) {
                    entry = uint16_t(a * 256 + v);
                } else {
                    entry = uint16_t(entry - 2);
                }
            }
        }
        return t;
    }();
    return table;
}

} // namespace

// Fills the descriptor with the image's native objects and makes them if the entry has no colour
// bitmap yet. The image is given by handle or, failing that, by name, and the handle found is left
// in the descriptor. When natives exist already, the size, depth and pixels of the descriptor are
// not touched.
int _ui_image_create(uiImageDesc* desc) {
    if ((desc->handle == DB_NULL_HANDLE || desc->handle == 0) &&
        (desc->name == nullptr || *desc->name == '\0')) {
        return -1;
    }
    if (desc->handle == DB_NULL_HANDLE || desc->handle == 0) {
        desc->handle = _ui_image_find(desc->name);
        if (desc->handle == DB_NULL_HANDLE) {
            report_missing(desc->name);
            return -1;
        }
    }
    const DBHandle image = desc->handle;
    if (!entry_usable(image)) {
        desc->colour = desc->mask = desc->luminance = nullptr;
        return -1;
    }
    // The entry's full set is kept in a separate descriptor, so that storing the new colour and
    // mask below writes the entry's other natives, such as its cursor, back unchanged.
    uiImageDesc natives;
    entry_natives_get(image, &natives);
    desc->colour = natives.colour;
    desc->mask = natives.mask;
    desc->luminance = natives.luminance;
    int result = 0;
    if (desc->colour == nullptr) {
        const Entry e = entry_read(image);
        if ((e.flags & UI_IMAGE_SCRATCH) == 0) {
            info_line("Creating image \"%s\"", _ui_krn_image_name(image));
        }
        desc->width = e.width;
        desc->height = e.height;
        desc->depth = e.depth;
        desc->pixels = e.pixels;
        const int32_t flags = _ui_image_update_flags(desc);
        // A mask is needed only if the image has transparent pixels. It is made before the colour
        // bitmap, so the driver's create call already finds it in the descriptor.
        if ((flags & UI_IMAGE_OPAQUE) == 0 && desc->mask == nullptr) {
            _ui_image_driver().create_mask(desc);
        }
        result = _ui_image_make_native(desc, 0);
        natives.colour = desc->colour;
        natives.mask = desc->mask;
        entry_natives_store(image, &natives);
    }
    // The flags are read anew here because the steps above may have changed them.
    const int32_t flags = _ui_krn_image_get_flag(image);
    if (flags & UI_IMAGE_CLEAN_MARK) {
        _ui_krn_image_set_flag(image, flags & ~UI_IMAGE_CLEAN_MARK);
    }
    return result;
}

// Hands the descriptor's pixels to the driver, first reduced if the display has fewer than 24
// bits. The reduction is temporary: pixels and depth are back at their old values on return, and
// just the natives made by the driver remain. If no copy can be allocated, the deep pixels go to
// the driver as they are.
int _ui_image_make_native(uiImageDesc* desc, int refuse_deep) {
    void* kept_pixels = desc->pixels;
    const int kept_depth = desc->depth;
    void* reduced = nullptr;
    if (desc->depth >= 24 && display_depth() < 24) {
        // An 8-bit display gets depth 16, which the code below treats as 256 colour indices; other
        // shallow displays get their own depth.
        const int target = display_depth() == 8 ? 16 : display_depth();
        uint8_t* copy = pixels_copy(desc->pixels, desc->width, desc->height, desc->depth);
        if (copy != nullptr) {
            desc->depth =
                _ui_image_convert_depth(desc->depth, target, copy, &reduced, desc->width, desc->height, 1);
            desc->pixels = reduced;
        }
    }
    int result = 0;
    if (desc->depth < 24) {
        // Palette pixels go to the driver grouped by colour, as lists of (x, y) positions.
        const int bits = desc->depth == 16 ? 8 : desc->depth;
        const int colours = 1 << bits;
        std::vector<std::vector<int32_t>> lists(static_cast<size_t>(colours));
        const auto* px = static_cast<const uint8_t*>(desc->pixels);
        for (int y = 0; y < desc->height && px != nullptr; ++y) {
            for (int x = 0; x < desc->width; ++x) {
                const int value = px[int64_t(y) * desc->width + x];
                // 255 marks a transparent pixel, which belongs to no colour list and so is never
                // drawn.
                if (value == 255) {
                    continue;
                }
                // The mask keeps the index inside the lists whatever the pixel holds: at depth 4
                // there are 16 lists, and a value of 19 goes to list 3.
                auto& list = lists[size_t(value & (colours - 1))];
                list.push_back(x);
                list.push_back(y);
            }
        }
        // The list addresses are taken only after all positions are in, since a growing vector may
        // move its data. Counts are in points, half the number of stored integers. The lists live
        // until this function returns.
        std::vector<const int32_t*> heads(static_cast<size_t>(colours));
        std::vector<int32_t> counts(static_cast<size_t>(colours));
        for (size_t i = 0; i < lists.size(); ++i) {
            heads[i] = lists[i].data();
            counts[i] = int32_t(lists[i].size() / 2);
        }
        result = _ui_image_driver().create(desc, 0, heads.data(), counts.data(), colours,
                                           _ui_image_standard_palette(desc->depth));
    } else {
        result =
            _ui_image_driver().create(desc, refuse_deep, nullptr, nullptr, 0, _ui_image_standard_palette(4));
    }
    if (reduced != nullptr) {
        pixels_free(reduced);
    }
    desc->pixels = kept_pixels;
    desc->depth = kept_depth;
    return result;
}

// Releases the native objects of an image and its members; the entries and their pixels stay, so
// _ui_image_create can make the natives again. Static images keep theirs, and that counts as
// success.
int _ui_image_destroy(DBHandle image) {
    if (image == DB_NULL_HANDLE || image == 0) {
        return -1;
    }
    const int32_t flags = _ui_krn_image_get_flag(image);
    if (flags & UI_IMAGE_STATIC) {
        return 0;
    }
    std::vector<DBHandle> members = entry_members(image);
    if (members.empty()) {
        members.push_back(image);
    }
    // Members go in reverse, so the image itself, element 0, is released last. The flags tested in
    // the loop are those of the image asked for, not of the member.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        uiImageDesc d;
        d.handle = *it;
        d.name = _ui_krn_image_name(*it);
        entry_natives_get(*it, &d);
        if (holds_bitmaps(d)) {
            if ((flags & UI_IMAGE_SCRATCH) == 0) {
                info_line("Destroying image \"%s\"", d.name);
            }
            _ui_image_driver().destroy(&d);
        }
        if (d.cursor != nullptr) {
            info_line("Destroying cursor \"%s\"", d.name);
            _ui_image_driver().destroy_cursor(&d);
        }
        entry_natives_store(*it, &d);
    }
    return 0;
}

// Points the descriptor at the image or at a variant nearer to the wanted size, and returns 1 only
// for an exact match. A variant of another size is still taken over, with 0 returned, so the
// caller must read the size from the descriptor.
int _ui_image_desc_fit(uiImageDesc* desc, int width, int height, int flag) {
    const Entry e = entry_read(desc->handle);
    auto take = [desc](const Entry& from) {
        desc->width = from.width;
        desc->height = from.height;
        desc->depth = from.depth;
        desc->pixels = from.pixels;
    };
    if (e.width == width && e.height == height) {
        take(e);
        return 1;
    }
    const DBHandle variant = _ui_image_variant(desc, width, height, flag, 1);
    if (variant == DB_NULL_HANDLE || variant == desc->handle) {
        take(e);
        return e.width == width && e.height == height ? 1 : 0;
    }
    const Entry v = entry_read(variant);
    const bool had_hotspot = desc->hot_x >= 0 && desc->hot_y >= 0;
    desc->handle = variant;
    desc->name = _ui_krn_image_name(variant);
    take(v);
    // These natives belong to the image left behind, whose entry still holds them, so they are
    // dropped here without being released.
    desc->colour = desc->mask = desc->luminance = nullptr;
    desc->cursor = nullptr;
    // A descriptor that had a hotspot keeps having one: the variant's own, or else its centre.
    // With width 32, a stored hotspot of 100 gives x 4 and y 3.
    if (had_hotspot) {
        if (v.hotspot >= 0 && v.width > 0) {
            desc->hot_x = v.hotspot % v.width;
            desc->hot_y = v.hotspot / v.width;
        } else {
            desc->hot_x = v.width / 2;
            desc->hot_y = v.height / 2;
        }
    }
    return v.width == width && v.height == height ? 1 : 0;
}

int _ui_image_get_pixels(plat::win::Hbitmap bitmap, int opaque, uiImageFrame* frame) {
    if (bitmap == nullptr || frame == nullptr) {
        return -1;
    }
    // The depth is set before the driver call, as a request for 24-bit pixels.
    if (opaque) {
        frame->depth = 24;
    }
    const int result = _ui_image_driver().from_bitmap(bitmap, frame);
    if (result == 0 && opaque && frame->depth == 24 && frame->pixels != nullptr) {
        auto* p = static_cast<uint8_t*>(frame->pixels);
        for (int64_t i = 0; i < int64_t(frame->width) * frame->height; ++i) {
            // In 24-bit pixels, which take four bytes each, the fourth byte is 1 for opaque and 3
            // for transparent. Clearing bit 1 turns 3 into 1, and _ui_image_pixels_from_pair
            // relies on this when it compares whole pixels.
            p[i * 4 + 3] &= uint8_t(~2);
        }
    }
    return result;
}

// Recovers transparency by comparing one picture drawn over black and over white: what is opaque
// looks the same in both, what is clear shows the background. The result is built in place in the
// black drawing's buffer, which passes to the caller. If the white drawing is unusable or differs
// in size, the black one is returned as an opaque picture.
int _ui_image_pixels_from_pair(plat::win::Hbitmap over_black, plat::win::Hbitmap over_white,
                               uiImageFrame* frame) {
    uiImageFrame black{0, 0, 0, 24, -1, -1, nullptr}, white{0, 0, 0, 24, -1, -1, nullptr};
    const bool have_black = _ui_image_get_pixels(over_black, 1, &black) == 0;
    const bool have_white = _ui_image_get_pixels(over_white, 1, &white) == 0;
    *frame = black;
    if (!have_black || !have_white || black.width != white.width || black.height != white.height) {
        pixels_free(white.pixels);
        if (!have_black) {
            *frame = uiImageFrame{0, 0, 0, 0, -1, -1, nullptr};
        }
        return have_black ? 0 : -1;
    }
    const int64_t count = int64_t(black.width) * black.height;
    auto* b = static_cast<uint8_t*>(black.pixels);
    const auto* w = static_cast<const uint8_t*>(white.pixels);
    // Equal drawings mean that nothing shows through, so the picture stays opaque at depth 24.
    if (std::memcmp(b, w, size_t(count) * 4) == 0) {
        pixels_free(white.pixels);
        return 0;
    }
    static const uint8_t kBlack[4] = {0, 0, 0, 1}, kWhite[4] = {255, 255, 255, 1};
    bool deep = false;
    // One pixel that is neither equal in both drawings nor plain black against white is partly
    // transparent, and that is enough to need a real alpha channel. Without one, the clear mark of
    // the 24-bit format will do.
    for (int64_t i = count - 1; i >= 0 && !deep; --i) {
        const uint8_t *pb = b + i * 4, *pw = w + i * 4;
        if (std::memcmp(pb, pw, 4) != 0 &&
            !(std::memcmp(pb, kBlack, 4) == 0 && std::memcmp(pw, kWhite, 4) == 0)) {
            deep = true;
        }
    }
    // The table stays empty when deep is false. The branch that indexes it is not reached then,
    // because a pixel that gets there would have set deep.
    const std::vector<uint16_t>& table = deep ? pair_table() : std::vector<uint16_t>{};
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* pb = b + i * 4;
        const uint8_t* pw = w + i * 4;
        if (std::memcmp(pb, kBlack, 4) == 0 && std::memcmp(pw, kWhite, 4) == 0) {
            if (deep) {
                std::memset(pb, 0, 4);
            } else {
                pb[3] = 3;
            }
        } else if (std::memcmp(pb, pw, 4) == 0) {
            if (deep) {
                pb[3] = 255;
            }
        } else {
            // Each channel is solved by itself, but alpha is taken from the first one alone. A
            // first channel of 100 over black and 227 over white finds 32968, which is alpha 128
            // and value 200.
            const uint16_t r = table[size_t(pb[0]) * 256 + pw[0]];
            const uint16_t g = table[size_t(pb[1]) * 256 + pw[1]];
            const uint16_t bl = table[size_t(pb[2]) * 256 + pw[2]];
            pb[0] = uint8_t(r), pb[1] = uint8_t(g), pb[2] = uint8_t(bl), pb[3] = uint8_t(r >> 8);
        }
    }
    if (deep) {
        frame->depth = 32;
    }
    pixels_free(white.pixels);
    return 0;
}

// Returns the shell's icon for an image, or null if the image is in neither table or the fetch
// failed. The icon stays in its row and is handed out again on later calls, so a caller must not
// destroy it. The large output is written only when a row matches.
plat::win::Hicon _ui_shell_icon(uiImageDesc* desc, int* large) {
    if ((desc->handle == DB_NULL_HANDLE || desc->handle == 0) && desc->name != nullptr) {
        desc->handle = _ui_krn_image_handle(desc->name);
    }
    if (desc->handle == DB_NULL_HANDLE || desc->handle == 0) {
        return nullptr;
    }
    // The first folder row vouches for both tables, so they are renewed together. Icons already
    // fetched are kept, as they do not depend on the handles.
    if (!still_names(folder_icons[0].handle, folder_icons[0].image)) {
        for (ShellRow& row : folder_icons) {
            row.handle = _ui_krn_image_handle(row.image);
        }
        for (ShellRow& row : library_icons) {
            row.handle = _ui_krn_image_handle(row.image);
        }
    }
    for (ShellRow& row : folder_icons) {
        if (row.handle != desc->handle) {
            continue;
        }
        if (!row.fetched) {
            // Set before the attempt, so a failed fetch is remembered as a null icon and not tried
            // again.
            row.fetched = true;
            plat::win::ItemIdList* items = nullptr;
            if (plat::win::SHGetFolderLocation(nullptr, row.id, nullptr, 0, &items) >= 0 &&
                items != nullptr) {
                // The window system hands out no item lists, so none is ever left to release here.
                plat::win::ShFileInfoW info;
                // The item list flag tells the shell that the first argument is not a path, which
                // is why the cast below is valid. An open small folder gives 0x100 + 0x8 + 0x2 +
                // 0x1 = 0x10B.
                const plat::win::Uint flags = kShellIcon | kShellPidl | (row.open ? kShellOpenIcon : 0) |
                                              (row.large ? 0 : kShellSmallIcon);
                plat::win::SHGetFileInfoW(reinterpret_cast<const char16_t*>(items), 0, &info, sizeof info,
                                          flags);
                row.icon = info.hIcon;
            }
        }
        *large = row.large;
        return row.icon;
    }
    for (ShellRow& row : library_icons) {
        if (row.handle != desc->handle) {
            continue;
        }
        if (!row.fetched) {
            row.fetched = true;
            plat::win::Hicon icon = nullptr;
            // A negative index selects an icon by resource id instead of by position. Only the
            // wanted size gets a pointer, so no second icon is created that would have to be
            // destroyed.
            plat::win::ExtractIconExW(u"SHELL32.DLL", -row.id, row.large ? &icon : nullptr,
                                      row.large ? nullptr : &icon, 1);
            row.icon = icon;
        }
        *large = row.large;
        return row.icon;
    }
    return nullptr;
}

// Returns the system's resource id for an image, or 0 if it is not one of the system's own. As
// icon and cursor ids overlap, the caller needs is_cursor to know what to load; both outputs are
// written only on a match.
uintptr_t _ui_system_resource_id(uiImageDesc* desc, int* is_cursor, int* large) {
    if ((desc->handle == DB_NULL_HANDLE || desc->handle == 0) && desc->name != nullptr) {
        desc->handle = _ui_krn_image_handle(desc->name);
    }
    // An empty handle must stop here, or it could match a row whose image was not found.
    if (desc->handle == DB_NULL_HANDLE || desc->handle == 0) {
        return 0;
    }
    look_up(system_icons);
    look_up(system_cursors);
    for (const SystemRow& row : system_icons) {
        if (row.handle == desc->handle) {
            *is_cursor = 0;
            *large = row.large;
            return row.id;
        }
    }
    for (const SystemRow& row : system_cursors) {
        if (row.handle == desc->handle) {
            *is_cursor = 1;
            *large = 1;
            return row.id;
        }
    }
    return 0;
}

namespace ui_images {

int destroy_by_name(const char* name) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    const DBHandle image = _ui_image_find(name);
    return image == DB_NULL_HANDLE ? -1 : _ui_image_destroy(image);
}

// A missing image or a placeholder is added as new; a usable one is modified in place. Despite its
// name, out is an input: the rectangle to modify, ignored when the image is added.
int define(const char* name, uiImageFrame* frame, void* out) {
    if (name == nullptr || *name == '\0' || frame == nullptr) {
        return -1;
    }
    const DBHandle image = _ui_krn_image_handle(name);
    if (!entry_usable(image)) {
        return _ui_image_add(name, frame) != DB_NULL_HANDLE ? 0 : -1;
    }
    return _ui_image_modify(image, frame, static_cast<const uiRect*>(out));
}

// Releases the bitmaps of images deeper than 7 bits whose colours are not fixed, so that
// _ui_image_create makes them afresh on next use. Cursors are not released here. The system images
// are loaded again at the end, and that call decides the result.
int refresh_all() {
    DBHandle* keys = nullptr;
    const int count = _ui_krn_image_get_all(&keys);
    for (int i = 0; i < count; ++i) {
        const Entry e = entry_read(keys[i]);
        if (e.depth <= 7 || (e.flags & UI_IMAGE_FIXED_COLOURS)) {
            continue;
        }
        uiImageDesc d;
        entry_natives_get(keys[i], &d);
        if (!holds_bitmaps(d)) {
            continue;
        }
        info_line("Refreshing image \"%s\"", _ui_krn_image_name(keys[i]));
        _ui_image_driver().destroy(&d);
        entry_natives_store(keys[i], &d);
    }
    // The kernel allocates the key array for the caller, who has to free it.
    if (keys != nullptr) {
        freemem(keys);
    }
    return _ui_image_load_system_images();
}

} // namespace ui_images
