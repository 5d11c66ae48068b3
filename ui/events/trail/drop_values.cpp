// Where a drop happened and what was dropped, as action lines carry it: the pointer in thousandths
// of the component (and of the item under it), the corner, the key state and the dragged data's type,
// then the data itself; the drag-over form stops after the key state.
#include "ui/events/trail/format.h"
#include "ui/graphics/base/images.h"
#include "ui/events/trail/readers.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/native/base/dnd.h"
#include "ui/native/base/window_services.h"

#include <string>
#include <utility>
#include <vector>

namespace {

enum : int { kIntArray = 0x101, kWideText = 4, kText = 3, kTextArray = 0x103 };

// The name a dragged image is written and read under.
constexpr const char* kDragImage = "UI Drag & Drop image";

int32_t PerMille(int64_t value, int32_t size) {
    return size >= 1 ? int32_t(value * 1000 / size) : 0;
}

// Rounded to the nearest pixel, so that a written point comes back where it was.
int32_t FromPerMille(int32_t value, int32_t size) {
    if (size < 1) {
        return 0;
    }
    const int64_t scaled = int64_t(value) * size;
    return int32_t((scaled >= 0 ? scaled + 500 : scaled - 500) / 1000);
}

// The drag's pointer relative to the component. The drag layer keeps the pointer measured from the
// origin of the target it tells (a delivered drop, and a replayed one alike), so the origin is added
// back before the component's own corner is taken off.
// The drag's pointer on the screen: its position from the origin of the target, plus that origin.
void ScreenPointer(int64_t* x, int64_t* y) {
    int32_t px = 0;
    int32_t py = 0;
    int32_t ox = 0;
    int32_t oy = 0;
    _ui_dnd_get_position(&px, &py);
    _ui_dnd_get_origin(&ox, &oy);
    *x = int64_t(px) + ox;
    *y = int64_t(py) + oy;
}

void RelativePointer(DBHandle component, int32_t* x, int32_t* y) {
    int64_t px = 0;
    int64_t py = 0;
    ScreenPointer(&px, &py);
    int sx = 0;
    int sy = 0;
    _ui_get_comp_screen_pos(component, &sx, &sy);
    *x = int32_t(px - sx);
    *y = int32_t(py - sy);
}

int WriteDropValues(DBHandle component, const ui_krn_rect* item, bool with_data, int last) {
    int32_t x = 0;
    int32_t y = 0;
    RelativePointer(component, &x, &y);
    ui_trail_value values;
    values.type = kIntArray;
    values.ints = {PerMille(x, _ui_attr_retrieve_int(component, uiattr::k_Width)),
                   PerMille(y, _ui_attr_retrieve_int(component, uiattr::k_Height))};
    if (item != nullptr) {
        values.ints.push_back(PerMille(int64_t(x) - item->x, item->width));
        values.ints.push_back(PerMille(int64_t(y) - item->y, item->height));
    }
    values.ints.push_back(_ui_dnd_get_corner());
    values.ints.push_back(_ui_dnd_get_key_state());
    const int type = _ui_dnd_get_type();
    if (with_data) {
        values.ints.push_back(type);
    }
    values.count = int(values.ints.size());
    const bool data = with_data && (type == UI_DND_TEXT || type == UI_DND_IMAGE || type == UI_DND_FILES ||
                                    type == UI_DND_COMPONENT);
    if (_ui_trail_write_value_by_type(values, kIntArray, 1, data ? -1 : last) != 0) {
        return -1;
    }
    if (!data) {
        return 0;
    }
    ui_trail_value value;
    intptr_t held = 0;
    int count = 0;
    switch (type) {
    case UI_DND_TEXT:
        value.type = kWideText;
        _ui_dnd_get_kind_data(UI_DND_DATA_TEXT, &held, &count);
        value.wide_texts.emplace_back(held != 0 ? reinterpret_cast<const char16_t*>(held) : u"");
        break;
    case UI_DND_IMAGE: {
        // An image the image text cannot hold still gives a readable line: an empty text.
        value.type = kText;
        std::string text;
        const ui_dnd_state& state = _ui_dnd_state();
        if (state.image.pixels == nullptr || _ui_image_frame_to_text(kDragImage, &state.image, &text) != 0) {
            text.clear();
        }
        value.texts.push_back(std::move(text));
        break;
    }
    case UI_DND_FILES: {
        value.type = kTextArray;
        _ui_dnd_get_kind_data(UI_DND_DATA_FILES, &held, &count);
        const auto* names = reinterpret_cast<const char* const*>(held);
        for (int i = 0; names != nullptr && i < count; ++i) {
            value.texts.emplace_back(names[i] != nullptr ? names[i] : "");
        }
        break;
    }
    default:
        value.type = kTextArray;
        for (const int kind : {int(UI_DND_DATA_DEVICE), int(UI_DND_DATA_COMPONENT)}) {
            _ui_dnd_get_kind_data(kind, &held, &count);
            value.texts.emplace_back(held != 0 ? reinterpret_cast<const char*>(held) : "");
        }
        break;
    }
    value.count = int(value.type == kTextArray ? value.texts.size() : 1);
    return _ui_trail_write_value_by_type(value, value.type, 0, last);
}

// The pointer back in pixels of the component from thousandths of it. The state left is that of a
// drop the drag layer delivers: the origin is the component's corner and the pointer is measured from it.
void SetPointer(DBHandle component, int32_t x, int32_t y, bool absolute) {
    if (!absolute) {
        x = FromPerMille(x, _ui_attr_retrieve_int(component, uiattr::k_Width));
        y = FromPerMille(y, _ui_attr_retrieve_int(component, uiattr::k_Height));
    }
    int sx = 0;
    int sy = 0;
    _ui_get_comp_screen_pos(component, &sx, &sy);
    _ui_dnd_set_origin(sx, sy);
    _ui_dnd_set_position(x, y);
}

} // namespace

int _ui_trail_write_drop_position(DBHandle component, const ui_krn_rect* item, int last) {
    return WriteDropValues(component, item, true, last);
}

int _ui_trail_write_drop_position_rel(DBHandle component, const ui_krn_rect* item, int last) {
    return WriteDropValues(component, item, false, last);
}

int _ui_trail_read_drop_position(DBHandle component, const char16_t** cursor, int32_t item[2]) {
    ui_trail_value values;
    if (_ui_trail_read_value_by_type(&values, cursor, kIntArray) < 3) {
        return -1;
    }
    const std::vector<int32_t>& v = values.ints;
    const size_t n = v.size();
    item[0] = item[1] = -32768;
    // 3 {x, y, type} absolute; 4 {x, y, corner, type}; 5 adds the key state; 7 and more the item.
    int corner = 1;
    int key_state = 0;
    int type = 0;
    if (n == 3) {
        type = v[2];
    } else if (n == 4) {
        corner = v[2], type = v[3];
    } else if (n < 7) {
        corner = v[2], key_state = v[3], type = v[4];
    } else {
        item[0] = v[2], item[1] = v[3], corner = v[4], key_state = v[5], type = v[6];
    }
    if (type != UI_DND_NONE && type != UI_DND_TEXT && type != UI_DND_IMAGE && type != UI_DND_FILES &&
        type != UI_DND_COMPONENT) {
        return -1;
    }
    // The data of the type; setting the type drops what was held.
    ui_trail_value data;
    const int data_type = type == UI_DND_TEXT ? kWideText : type == UI_DND_IMAGE ? kText : kTextArray;
    if (type != UI_DND_NONE && _ui_trail_read_value_by_type(&data, cursor, data_type) < 0) {
        return -1;
    }
    uiImageFrame image{};
    std::vector<uint8_t> pixels;
    if (type == UI_DND_IMAGE &&
        (data.texts.empty() || _ui_image_text_to_frame(kDragImage, data.texts[0].c_str(), &image, &pixels) != 0)) {
        // An image text that does not parse (an empty one among them) carries no image.
        image = uiImageFrame{};
    }
    image.flags |= UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    _ui_dnd_set_type(type);
    if (image.pixels != nullptr) {
        _ui_dnd_store_image(&image);
    }
    if (type == UI_DND_TEXT && !data.wide_texts.empty()) {
        _ui_dnd_set_kind_data(UI_DND_DATA_TEXT, intptr_t(data.wide_texts[0].c_str()), 1);
    } else if (type == UI_DND_FILES) {
        _ui_dnd_store_files(data.texts);
    } else if (type == UI_DND_COMPONENT && data.texts.size() == 2) {
        _ui_dnd_set_kind_data(UI_DND_DATA_DEVICE, intptr_t(data.texts[0].c_str()), 1);
        _ui_dnd_set_kind_data(UI_DND_DATA_COMPONENT, intptr_t(data.texts[1].c_str()), 1);
    }
    SetPointer(component, v[0], v[1], n == 3);
    _ui_dnd_set_corner(corner);
    _ui_dnd_set_key_state(key_state);
    return 0;
}

int _ui_trail_read_drop_position_rel(DBHandle component, const char16_t** cursor, int32_t item[2]) {
    ui_trail_value values;
    if (_ui_trail_read_value_by_type(&values, cursor, kIntArray) < 2) {
        return -1;
    }
    const std::vector<int32_t>& v = values.ints;
    const size_t n = v.size();
    item[0] = item[1] = -32768;
    int corner = 1;
    int key_state = 0;
    if (n == 3) {
        corner = v[2];
    } else if (n == 4 || n == 5) {
        corner = v[2], key_state = v[3];
    } else if (n >= 6) {
        item[0] = v[2], item[1] = v[3], corner = v[4], key_state = v[5];
    }
    SetPointer(component, v[0], v[1], n == 2);
    _ui_dnd_set_corner(corner);
    _ui_dnd_set_key_state(key_state);
    return 0;
}

int _ui_trail_write_screen_position(DBHandle) {
    int64_t x = 0;
    int64_t y = 0;
    ScreenPointer(&x, &y);
    int width = 0;
    int height = 0;
    _ui_get_screen_size(&width, &height);
    ui_trail_value values;
    values.type = kIntArray;
    values.ints = {PerMille(x, width), PerMille(y, height), _ui_dnd_get_key_state()};
    values.count = int(values.ints.size());
    return _ui_trail_write_value_by_type(values, kIntArray, 1, 1);
}

int _ui_trail_read_screen_position(DBHandle, const char16_t** cursor) {
    ui_trail_value values;
    if (_ui_trail_read_value_by_type(&values, cursor, kIntArray) < 2 || values.ints.size() < 2) {
        return -1;
    }
    int width = 0;
    int height = 0;
    _ui_get_screen_size(&width, &height);
    _ui_dnd_set_origin(0, 0);
    _ui_dnd_set_position(FromPerMille(values.ints[0], width), FromPerMille(values.ints[1], height));
    _ui_dnd_set_corner(1);
    _ui_dnd_set_key_state(values.ints.size() >= 3 ? values.ints[2] : 0);
    return 0;
}
