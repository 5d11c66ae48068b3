// The part property table: allocation with the unset values, compaction and glyph drawing.
#include "ui/graphics/styles/props.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Manages the table of part properties that the looks draw from. _ui_style_props_alloc creates one
// record for each part with its unset values, and _ui_style_props_compact moves the defined
// records to the front and returns a map from part to record. _ui_style_props_trim_images shortens
// background images whose middle repeats one row or column. _ui_style_props_draw_image finds the
// record through the map, picks a glyph or the caller's image, places it and draws it plain,
// glowing or tinted.
bool Disabled(int part, int state) {
    return _ui_style_state_disabled(part, state) != 0;
}

// Falls back to state 0 when the state has no value of its own. The result can still be empty, so
// callers test it again.
int32_t Or0(const int32_t* field, int state, int32_t empty) {
    return field[state] != empty ? field[state] : field[0];
}

// An image of the table with the smallest and largest sizing margins (left, top, right, bottom) of the
// records that use it.
struct ImageUse {
    DBHandle image;
    int32_t least[4];
    int32_t most[4];
};

// The pixels of a width x height image of `bytes` per pixel with the columns (or, transposed, rows)
// [keep_front, size - keep_back) cut out, when every one of [from, to] equals the one at from.
bool CutAlike(const uint8_t* pixels, int width, int height, int bytes, bool columns, int from, int to,
              int keep_front, int keep_back, std::vector<uint8_t>* out) {
    const int size = columns ? width : height;
    // There is nothing to gain when the kept ends cover the whole size, and nothing to compare
    // when the margins leave no middle.
    if (size <= keep_front + keep_back || from < 0 || to >= size || from > to) {
        return false;
    }
    const auto at = [&](int x, int y) { return pixels + (size_t(y) * size_t(width) + size_t(x)) * size_t(bytes); };
    const int across = columns ? height : width;
    // Each line of the middle is compared with the first one, pixel by pixel; one difference
    // leaves the image whole.
    for (int line = from + 1; line <= to; ++line) {
        for (int i = 0; i < across; ++i) {
            const uint8_t* a = columns ? at(from, i) : at(i, from);
            const uint8_t* b = columns ? at(line, i) : at(i, line);
            if (std::memcmp(a, b, size_t(bytes)) != 0) {
                return false;
            }
        }
    }
    const int kept = keep_front + keep_back;
    const int new_width = columns ? kept : width;
    const int new_height = columns ? height : kept;
    out->assign(size_t(new_width) * size_t(new_height) * size_t(bytes), 0);
    for (int y = 0; y < new_height; ++y) {
        for (int x = 0; x < new_width; ++x) {
            int sx = x;
            int sy = y;
            int& moved = columns ? sx : sy;
            if (moved >= keep_front) {
                moved += size - kept;
            }
            std::memcpy(out->data() + (size_t(y) * size_t(new_width) + size_t(x)) * size_t(bytes), at(sx, sy),
                        size_t(bytes));
        }
    }
    return true;
}

} // namespace

void _ui_style_props_trim_images(uiStylePartProps* table, int count) {
    std::vector<ImageUse> uses;
    for (int r = 0; r < count; ++r) {
        const uiStylePartProps& p = table[r];
        for (int s = 0; s < UI_STYLE_STATE_COUNT; ++s) {
            const DBHandle image = p.bg_image[s];
            if (image == DB_NULL_HANDLE) {
                continue;
            }
            // uses is kept sorted by handle, so one search finds either the image's record or the
            // place to insert it.
            auto it = std::lower_bound(uses.begin(), uses.end(), image,
                                       [](const ImageUse& u, DBHandle h) { return u.image < h; });
            if (it == uses.end() || it->image != image) {
                ImageUse fresh{image, {0, 0, 0, 0}, {0, 0, 0, 0}};
                for (int k = 0; k < 4; ++k) {
                    // A negative margin counts as 0. The first use sets both limits, and later
                    // uses can only widen them.
                    fresh.least[k] = fresh.most[k] = std::max(0, p.sizing_margins[k]);
                }
                uses.insert(it, fresh);
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                it->least[k] = std::min(it->least[k], std::max(0, p.sizing_margins[k]));
                it->most[k] = std::max(it->most[k], std::max(0, p.sizing_margins[k]));
            }
        }
    }
    for (const ImageUse& use : uses) {
        if (_ui_krn_image_name(use.image) == nullptr || (_ui_krn_image_get_flag(use.image) & UI_IMAGE_STATIC) != 0) {
            continue;
        }
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        void* data = nullptr;
        if (_ui_krn_image_get_info(use.image, &width, &height, &depth, nullptr, &data) != 0 || data == nullptr ||
            width < 1 || height < 1) {
            continue;
        }
        const int bytes = ui_image_pixel_bytes(depth);
        // Works on a copy, so the image's own pixels aren't touched while cutting. The size
        // assumes rows without padding.
        std::vector<uint8_t> pixels(static_cast<const uint8_t*>(data),
                                    static_cast<const uint8_t*>(data) + size_t(width) * size_t(height) * size_t(bytes));
        bool changed = false;
        std::vector<uint8_t> cut;
        // Comparing between the least margins and keeping the most margins plus one column suits
        // every record that shares the image. With left and right margins of 3 in one record and 4
        // in another, columns 3 to 16 of a 20 wide image must be alike, and 5 + 4 = 9 columns
        // remain.
        if (CutAlike(pixels.data(), width, height, bytes, true, use.least[0], width - 1 - use.least[2],
                     use.most[0] + 1, use.most[2], &cut)) {
            pixels.swap(cut);
            width = use.most[0] + 1 + use.most[2];
            changed = true;
        }
        // Runs on the result of the column cut, so width has to be up to date by now.
        if (CutAlike(pixels.data(), width, height, bytes, false, use.least[1], height - 1 - use.least[3],
                     use.most[1] + 1, use.most[3], &cut)) {
            pixels.swap(cut);
            height = use.most[1] + 1 + use.most[3];
            changed = true;
        }
        if (changed) {
            uiImageFrame frame{};
            frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_PIXELS;
            frame.width = width;
            frame.height = height;
            frame.depth = depth;
            frame.hot_x = -1;
            frame.hot_y = -1;
            frame.pixels = pixels.data();
            _ui_image_modify(use.image, &frame, nullptr);
        }
    }
}

uiStylePartProps* _ui_style_props_alloc() {
    // The caller owns the array and releases it with delete[]. The () clears plain fields that
    // aren't set below.
    auto* table = new uiStylePartProps[UI_STYLE_PART_COUNT]();
    uiStylePartProps& first = table[0];
    for (int state = 0; state < UI_STYLE_STATE_COUNT; ++state) {
        first.fg[state] = UI_STYLE_NO_COLOR;
        first.bg[state] = UI_STYLE_NO_COLOR;
        first.shadow[state] = UI_STYLE_NO_COLOR;
        // An unset glow is transparent, unlike the other colours, and the drawing code tests for
        // exactly this value.
        first.glow[state] = UI_STYLE_TRANSPARENT;
        first.glyph[state] = DB_NULL_HANDLE;
        first.bg_image[state] = DB_NULL_HANDLE;
        first.offset[state][0] = -1;
        first.offset[state][1] = -1;
    }
    for (int side = 0; side < 4; ++side) {
        first.content_margins[side] = -1;
        first.glyph_margins[side] = -1;
    }
    first.glyph_position = 5;
    // The first record serves as the pattern for the others, so it has to be complete before this
    // loop.
    for (int part = 1; part < UI_STYLE_PART_COUNT; ++part) {
        table[part] = first;
    }
    return table;
}

// Returns a new array that the caller owns, or null with the table unchanged when more than 240
// parts are defined. If parts 2 and 5 are defined, they become records 0 and 1, record 2 holds the
// unset values for all other parts, and count is 3.
int32_t* _ui_style_props_compact(uiStylePartProps* table, const uint8_t* defined, int* count) {
    int used = 0;
    for (int part = 0; part < UI_STYLE_PART_COUNT; ++part) {
        used += defined[part] != 0 ? 1 : 0;
    }
    *count = UI_STYLE_PART_COUNT;
    if (used > 240) {
        return nullptr;
    }
    auto* map = new int32_t[UI_STYLE_PART_COUNT];
    // Every record of an undefined part holds the unset values, so any one of them serves all.
    int shared = 0;
    // Ends only at an undefined part, so the limit of 240 has to stay below UI_STYLE_PART_COUNT.
    while (defined[shared] != 0) {
        ++shared;
    }
    // Copied before the moves, which may overwrite this very record.
    const uiStylePartProps unset = table[shared];
    int next = 0;
    for (int part = 0; part < UI_STYLE_PART_COUNT; ++part) {
        if (defined[part] != 0) {
            // next is never ahead of part, so no defined record is overwritten before it has been
            // moved.
            table[next] = table[part];
            map[part] = next++;
        }
    }
    table[next] = unset;
    // The records left behind share texts with the moved ones; they hold nothing of their own now.
    for (int stale = next + 1; stale < UI_STYLE_PART_COUNT; ++stale) {
        table[stale].font = nullptr;
        table[stale].font_cache = nullptr;
    }
    // Needs a second pass, because the place of the shared record is known only after all moves.
    for (int part = 0; part < UI_STYLE_PART_COUNT; ++part) {
        if (defined[part] == 0) {
            map[part] = next;
        }
    }
    *count = next + 1;
    return map;
}

void _ui_style_props_place(const uiStylePartProps& props, int state, const uiRect* rect, int32_t width,
                           int32_t height, int32_t* x, int32_t* y) {
    uiRect area = *rect;
    const int32_t* m = props.glyph_margins;
    // All four at -1 means that no margins were given; a single negative one counts as 0.
    if (m[0] != -1 || m[1] != -1 || m[2] != -1 || m[3] != -1) {
        const int32_t left = _ui_scale_by_dpi(m[0] > 0 ? m[0] : 0);
        const int32_t top = _ui_scale_by_dpi(m[1] > 0 ? m[1] : 0);
        const int32_t right = _ui_scale_by_dpi(m[2] > 0 ? m[2] : 0);
        const int32_t bottom = _ui_scale_by_dpi(m[3] > 0 ? m[3] : 0);
        const uiRect shrunk{rect->x + left, rect->y + top, rect->width - left - right,
                            rect->height - top - bottom};
        // Margins that would leave too little room for the image are ignored as a whole.
        if (shrunk.width >= width && shrunk.height >= height) {
            area = shrunk;
        }
    }
    const int position = props.glyph_position >= 1 && props.glyph_position <= 9 ? props.glyph_position : 5;
    // Column and row run from 0 to 2, and the free space is multiplied by them and halved.
    // Position 6 gives column 2 and row 1; an image 16 wide in an area of 100 then starts at 84,
    // the right edge.
    const int column = (position - 1) % 3;
    const int row = (position - 1) / 3;
    // State 8 uses the offset of state 5. Offsets of zero or less, the unset -1 included, move
    // nothing.
    const int32_t* offset = props.offset[state == 8 ? 5 : state];
    const int32_t dx = offset[0] > 0 ? _ui_scale_by_dpi(offset[0]) : 0;
    const int32_t dy = offset[1] > 0 ? _ui_scale_by_dpi(offset[1]) : 0;
    *x = area.x + (area.width - width) * column / 2 + dx;
    *y = area.y + (area.height - height) * row / 2 + dy;
}

// Returns -1 when the style has nothing to draw for this part and state or the image has no usable
// size.
int _ui_style_props_draw_image(uiGC* gc, void* data, const int32_t* map, int part, int state,
                               const char* image, int flags, const uiRect* rect) {
    if (part < 0 || part >= UI_STYLE_PART_COUNT || state < 0 || state >= UI_STYLE_STATE_COUNT) {
        return -1;
    }
    const uiStylePartProps& p = static_cast<uiStylePartProps*>(data)[map[part]];
    // Has to come before the lookups below, so that colours and offset are those of state 4 as
    // well.
    if (state == 8 && p.glyph[8] == DB_NULL_HANDLE) {
        state = 4;
    }
    const bool disabled = Disabled(part, state);
    uiImageDesc desc{};
    bool tinted = false;
    bool glow = false;
    const DBHandle glyph = p.glyph[state] != DB_NULL_HANDLE ? p.glyph[state] : p.glyph[0];
    if ((image == nullptr || image[0] == '\0') && glyph != DB_NULL_HANDLE) {
        desc.handle = glyph;
        const int source = _ui_image_style_index(glyph);
        // A glyph with a style index of its own gives way to the image found for that index, if
        // there is one.
        if (source >= 0) {
            const DBHandle replaced = _ui_style_part_image(0, source, state);
            if (replaced != DB_NULL_HANDLE) {
                desc.handle = replaced;
            }
        }
    } else if (image != nullptr && image[0] != '\0') {
        const int32_t glow_colour = Or0(p.glow, state, UI_STYLE_TRANSPARENT);
        // An image passed by name is handled here only for a glow or for the tint of a disabled
        // state. The tint asks for a colour of this exact state, without the fallback to state 0.
        if (!disabled && glow_colour != UI_STYLE_TRANSPARENT) {
            glow = true;
        } else if (disabled && (flags & 0x10000) == 0 && p.fg[state] != UI_STYLE_NO_COLOR) {
            tinted = true;
        } else {
            return -1;
        }
        desc.name = image;
    } else {
        return -1;
    }
    if (_ui_image_size(&desc) != 0 || desc.width <= 0) {
        return -1;
    }
    // A null name means that the glyph was chosen by handle; it is tinted only if its depth is 1.
    if (desc.name == nullptr) {
        // The size leaves the descriptor's depth unset: it is the entry's.
        int32_t depth = 0;
        tinted = _ui_krn_image_get_info(desc.handle, nullptr, nullptr, &depth, nullptr, nullptr) == 0 && depth == 1;
    }
    if ((flags & 0x40000) != 0) {
        _ui_style_props_place(p, state, rect, desc.width, desc.height, &desc.x, &desc.y);
    } else {
        desc.x = rect->x + (rect->width - desc.width) / 2;
        desc.y = rect->y + (rect->height - desc.height) / 2;
    }
    desc.gc = gc;
    const int draw_flags = flags & UI_DRAW_SCALED;
    if (!tinted) {
        if (glow) {
            return _ui_style_draw_glow(&desc, draw_flags, Or0(p.glow, state, UI_STYLE_TRANSPARENT));
        }
        return _ui_image_draw(&desc, draw_flags);
    }
    // Everything below may change the foreground of the caller's gc, so each way out has to pass
    // the restore at the end.
    const uint32_t saved = _ui_gfx_get_foreground(gc);
    const int32_t shadow = Or0(p.shadow, state, UI_STYLE_NO_COLOR);
    if (shadow != UI_STYLE_NO_COLOR && shadow != UI_STYLE_TRANSPARENT) {
        // The shadow is drawn first, from a copy moved right and down, so that the image itself
        // lands on top at its own place.
        uiImageDesc moved = desc;
        moved.x += _ui_scale_by_dpi(1);
        moved.y += _ui_scale_by_dpi(1);
        _ui_gfx_set_foreground(gc, shadow);
        _ui_image_draw(&moved, draw_flags | UI_DRAW_DARK_ONLY);
    }
    int result = 0;
    int32_t text = Or0(p.fg, state, UI_STYLE_NO_COLOR);
    if (disabled) {
        if (text == UI_STYLE_NO_COLOR) {
            // A disabled image needs some colour to be drawn with, so the general lookup steps in
            // when the record has none.
            text = _ui_style_get_fg_color(0, part, state);
        }
        result = _ui_style_draw_disabled(&desc, draw_flags, text);
    } else {
        if (text != UI_STYLE_NO_COLOR) {
            _ui_gfx_set_foreground(gc, text);
        }
        result = _ui_image_draw(&desc, draw_flags | UI_DRAW_DARK_ONLY);
    }
    _ui_gfx_set_foreground_pixel(gc, saved);
    return result;
}
