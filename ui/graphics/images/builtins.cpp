// The image table at start-up and shut-down: the logo images from an embedded PNG file, the built-in
// images from their texts (the classic ones on a low-colour display with the classic looks), the
// system's own pictures in their place where it has them, and the pass that every two minutes
// releases the bitmaps of images nobody drew since the last one.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"

#include <cstring>
#include <unordered_map>

using namespace ui_images;

namespace {

struct BuiltinRow {
    const char* name;
    const char* classic;
    const char* rich;
};

#include "ui/graphics/images/builtin_images.inc"

static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == 79);

constexpr int kCleaningPeriod = 120000;
constexpr const char* kLogoIcon = "Ulmar logo icon";
// The logo's entries, made together from one picture.
constexpr const char* kLogoNames[] = {kLogoIcon, "Ulmar logo image", "Ulmar small logo image"};
constexpr const char* kScratch = "UI Icon";

void* cleaning_timer = nullptr;

void log_line(const char* format, const char* name) {
    if (_ui_image_log_enabled()) {
        _ui_msg_info(UI_MSG_INTERNAL, format, name != nullptr ? name : "");
    }
}

// Shut-down leaves a built-in's pixels with its static entry, and the release of the store then takes
// the entry. The buffers so left are kept here, each with the entry that held it, until a later start
// or shut-down finds the entry no longer holding it: its store is gone, and the buffer with it.
std::unordered_map<void*, DBHandle>& left_pixels() {
    static auto& left = *new std::unordered_map<void*, DBHandle>;
    return left;
}

bool is_logo(const char* name) {
    for (const char* logo : kLogoNames) {
        if (std::strcmp(name, logo) == 0) {
            return true;
        }
    }
    return false;
}

const BuiltinRow* builtin_row(const char* name) {
    for (const BuiltinRow& row : kBuiltins) {
        if (std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

bool layer_builtin(const char* name) {
    return name != nullptr && (is_logo(name) || builtin_row(name) != nullptr);
}

// The pixels a built-in's entry holds now, read straight from its store.
void* held_pixels(DBHandle image) {
    if (image == DB_NULL_HANDLE || image == 0 || !db_key_is_valid(image) ||
        !layer_builtin(_ui_krn_image_name(image))) {
        return nullptr;
    }
    void* data = nullptr;
    return db_inquire_value_by_name(image, 6, &data, 0) != nullptr ? data : nullptr;
}

// Frees the buffers left behind whose entries no longer hold them. A buffer freed or replaced through
// pixels_free has left the table already, so what is left here nothing else frees.
void free_orphaned_pixels() {
    auto& left = left_pixels();
    for (auto it = left.begin(); it != left.end();) {
        if (held_pixels(it->second) == it->first) {
            ++it;
            continue;
        }
        void* pixels = it->first;
        it = left.erase(it);
        freemem(pixels);
    }
}

// An entry made static that owns a copy of the descriptor's pixels, with the base image given.
void enter_static_copy(const char* name, const uiImageDesc& desc, DBHandle base) {
    uint8_t* copy = pixels_copy(desc.pixels, desc.width, desc.height, desc.depth);
    if (copy == nullptr) {
        return;
    }
    const DBHandle image = _ui_krn_image_add(name, 1);
    pixels_free(entry_read(image).pixels);
    _ui_krn_image_set_flag(image, UI_IMAGE_STATIC);
    _ui_krn_image_set_info(image, desc.width, desc.height, desc.depth, -1, copy);
    _ui_krn_image_set_related(image, base);
}

// The logo icon from the embedded PNG, and the 32- and 16-pixel images made from it; without the PNG
// library only the icon's entry stands, empty.
void enter_logo() {
    const DBHandle icon = _ui_krn_image_add(kLogoIcon, 1);
    pixels_free(entry_read(icon).pixels);
    _ui_krn_image_set_info(icon, 0, 0, 32, -1, nullptr);
    _ui_krn_image_set_flag(icon, UI_IMAGE_STATIC);
    uiImageDesc desc;
    desc.name = kLogoIcon;
    desc.handle = icon;
    if (_ui_image_load_file_data(&desc, kLogoPng, int32_t(sizeof kLogoPng)) != 0) {
        return;
    }
    _ui_krn_image_set_flag(icon, _ui_krn_image_get_flag(icon) | UI_IMAGE_STATIC);
    uiImageDesc work;
    desc_from_entry(icon, &work);
    if (work.width != 32 || work.height != 32) {
        _ui_image_desc_fit(&work, 32, 32, 1);
    }
    enter_static_copy("Ulmar logo image", work, icon);
    uiImageDesc small;
    desc_from_entry(icon, &small);
    if (_ui_image_desc_fit(&small, 16, 16, 1) == 1) {
        enter_static_copy("Ulmar small logo image", small, icon);
    }
}

const char* text_of(const BuiltinRow& row, int look, int display_bits) {
    const bool classic = (look == 5 || look == 6) && display_bits < 24;
    return classic && row.classic != nullptr ? row.classic : row.rich != nullptr ? row.rich : row.classic;
}

// The pixels of a built-in from its text; a text that cannot be read leaves the entry empty.
void decode_text(DBHandle image, const BuiltinRow& row, const char* text) {
    ui::image_files::Frame frame;
    uint8_t* pixels = nullptr;
    if (ui::image_files::_ui_image_text_read(text, std::strlen(text), frame) == 0) {
        pixels = pixels_copy(frame.pixels.data(), frame.width, frame.height, frame.depth);
    }
    if (pixels == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "Could not parse image \"%s\"", row.name);
        _ui_krn_image_set_info(image, 0, 0, 0, -1, nullptr);
        return;
    }
    const int32_t hotspot =
        (frame.flags & ui::image_files::kHotspot) ? frame.hot_y * frame.width + frame.hot_x : -1;
    _ui_krn_image_set_info(image, frame.width, frame.height, frame.depth, hotspot, pixels);
}

// Each row's text, as the look and the display choose it, read into a static entry of the row's name.
void enter_builtins() {
    const int look = _ui_get_look_and_feel();
    const int bits = display_depth();
    for (const BuiltinRow& row : kBuiltins) {
        const char* text = text_of(row, look, bits);
        if (text == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "Could not parse image \"%s\"", row.name);
            continue;
        }
        const DBHandle image = _ui_krn_image_add(row.name, 1);
        pixels_free(entry_read(image).pixels);
        _ui_krn_image_set_flag(image, UI_IMAGE_STATIC);
        decode_text(image, row, text);
    }
}

// The offset of a system picture of `system` pixels in a built-in of `builtin`, keeping the hotspot
// (when there is one) inside.
int fit_offset(int builtin, int system, int hotspot) {
    if (builtin >= system || hotspot < 0) {
        return (builtin - system) / 2;
    }
    const int half = builtin / 2;
    if (hotspot < half) {
        return 0;
    }
    if (system - hotspot >= half) {
        return half - hotspot;
    }
    return builtin - system;
}

// The system picture pasted into the built-in's size through the scratch image.
bool fit_system_picture(DBHandle image, const Entry& builtin, uiImageFrame& system) {
    std::vector<uint8_t> clear(size_t(builtin.width) * size_t(builtin.height), 255);
    uiImageFrame blank{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS,
                       builtin.width, builtin.height, 8, -1, -1, clear.data()};
    DBHandle scratch = _ui_krn_image_handle(kScratch);
    if (!entry_usable(scratch)) {
        scratch = _ui_image_add(kScratch, &blank);
        if (scratch == DB_NULL_HANDLE) {
            return false;
        }
        _ui_krn_image_set_flag(scratch, _ui_krn_image_get_flag(scratch) | UI_IMAGE_SCRATCH);
    } else if (_ui_image_modify(scratch, &blank, nullptr) != 0) {
        return false;
    }
    uiImageFrame depth{UI_FRAME_DEPTH, 0, 0, system.depth, -1, -1, nullptr};
    _ui_image_modify(scratch, &depth, nullptr);
    const bool hot = system.hot_x >= 0 && system.hot_y >= 0;
    const int dx = fit_offset(builtin.width, system.width, hot ? system.hot_x : -1);
    const int dy = fit_offset(builtin.height, system.height, hot ? system.hot_y : -1);
    uiImageFrame paste{0x97, system.width, system.height, system.depth, -1, -1, system.pixels};
    const uiRect at{dx, dy, system.width, system.height};
    if (_ui_image_modify(scratch, &paste, &at) != 0) {
        return false;
    }
    uiImageFrame fitted{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 0, 0, 0, -1, -1,
                        nullptr};
    if (get_info(kScratch, &fitted, nullptr) != 0) {
        return false;
    }
    _ui_image_destroy(scratch);
    pixels_free(system.pixels);
    system.pixels = fitted.pixels;
    system.width = fitted.width;
    system.height = fitted.height;
    system.depth = fitted.depth;
    if (hot) {
        system.hot_x += dx;
        system.hot_y += dy;
    }
    (void)image;
    return true;
}

int clean_tick(void*, void*) {
    return _ui_image_clean_cache();
}

} // namespace

namespace ui_images {

const char* builtin_text(const char* name, int look, int display_bits) {
    const BuiltinRow* row = builtin_row(name);
    return row != nullptr ? text_of(*row, look, display_bits) : nullptr;
}

} // namespace ui_images

namespace {

// The system picture of one built-in entry in place of its own.
void load_system_picture(DBHandle image) {
    if (!entry_usable(image)) {
        return;
    }
    uiImageDesc desc;
    desc_from_entry(image, &desc);
    plat::win::Hbitmap over_black = nullptr, over_white = nullptr;
    if (_ui_image_driver().system(&desc, &over_black, &over_white) != 0 || over_black == nullptr) {
        return;
    }
    uiImageFrame system{};
    const int made = _ui_image_pixels_from_pair(over_black, over_white, &system);
    plat::win::DeleteObject(over_black);
    if (over_white != nullptr) {
        plat::win::DeleteObject(over_white);
    }
    if (made != 0 || system.pixels == nullptr) {
        return;
    }
    system.hot_x = desc.hot_x;
    system.hot_y = desc.hot_y;
    if (system.hot_x < 0 || system.hot_y < 0) {
        system.hot_x = system.hot_y = -1;
    }
    const Entry builtin = entry_read(image);
    if ((system.width != builtin.width || system.height != builtin.height) &&
        !fit_system_picture(image, builtin, system)) {
        pixels_free(system.pixels);
        return;
    }
    pixels_free(builtin.pixels);
    const int32_t hotspot = system.hot_x >= 0 ? system.hot_y * system.width + system.hot_x : -1;
    _ui_krn_image_set_info(image, system.width, system.height, system.depth, hotspot, system.pixels);
}

} // namespace

void ui_images::forget_left_pixels(void* pixels) {
    auto& left = left_pixels();
    if (!left.empty()) {
        left.erase(pixels);
    }
}

int _ui_image_load_system_images() {
    for (const BuiltinRow& row : kBuiltins) {
        load_system_picture(_ui_krn_image_handle(row.name));
    }
    return 0;
}

int _ui_image_initialize() {
    free_orphaned_pixels();
    enter_logo();
    enter_builtins();
    _ui_image_load_system_images();
    const int look = _ui_get_look_and_feel();
    if (look >= 4 && look <= 6) {
        _ui_menu_scroll_images();
        _ui_menu_check_images();
        _ui_menu_cascade_images();
        _ui_menu_radio_images();
    }
    if (_ui_sysdep_class_level() != 0 && cleaning_timer == nullptr) {
        cleaning_timer = _ui_timer_add(kCleaningPeriod, clean_tick, nullptr, nullptr);
    }
    return 0;
}

int _ui_image_clean_cache() {
    DBHandle* keys = nullptr;
    const int count = _ui_krn_image_get_all(&keys);
    for (int i = 0; i < count; ++i) {
        const int32_t flags = _ui_krn_image_get_flag(keys[i]);
        uiImageDesc d;
        d.handle = keys[i];
        d.name = _ui_krn_image_name(keys[i]);
        entry_natives_get(keys[i], &d);
        const bool bitmaps = d.colour != nullptr || d.mask != nullptr || d.luminance != nullptr;
        if (flags & UI_IMAGE_CLEAN_MARK) {
            _ui_krn_image_set_flag(keys[i], flags & ~UI_IMAGE_CLEAN_MARK);
            if (bitmaps) {
                log_line("Cleaning image \"%s\"", d.name);
                _ui_image_driver().destroy(&d);
                entry_natives_store(keys[i], &d);
            }
        } else if (bitmaps) {
            _ui_krn_image_set_flag(keys[i], flags | UI_IMAGE_CLEAN_MARK);
        }
    }
    if (keys != nullptr) {
        freemem(keys);
    }
    return 1;
}

int _ui_image_destroy_all() {
    if (cleaning_timer != nullptr) {
        _ui_timer_kill(cleaning_timer);
        cleaning_timer = nullptr;
    }
    forget_watchers();
    free_orphaned_pixels();
    DBHandle* keys = nullptr;
    const int count = _ui_krn_image_get_all(&keys);
    for (int i = 0; i < count; ++i) {
        // A static entry's pixels stay with it.
        if ((_ui_krn_image_get_flag(keys[i]) & UI_IMAGE_STATIC) == 0) {
            const Entry e = entry_read(keys[i]);
            pixels_free(e.pixels);
            _ui_krn_image_set_info(keys[i], 0, 0, e.depth, e.hotspot, nullptr);
        } else if (void* pixels = held_pixels(keys[i]); pixels != nullptr) {
            left_pixels()[pixels] = keys[i];
        }
        uiImageDesc d;
        d.handle = keys[i];
        d.name = _ui_krn_image_name(keys[i]);
        entry_natives_get(keys[i], &d);
        if (d.colour != nullptr || d.mask != nullptr || d.luminance != nullptr) {
            log_line("Destroying image \"%s\"", d.name);
            _ui_image_driver().destroy(&d);
        }
        if (d.cursor != nullptr) {
            log_line("Destroying cursor \"%s\"", d.name);
            _ui_image_driver().destroy_cursor(&d);
        }
        entry_natives_store(keys[i], &d);
    }
    if (keys != nullptr) {
        freemem(keys);
    }
    return 0;
}
