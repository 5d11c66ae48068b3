// Documents of component texts: the marker test, creating and releasing documents with the images
// they own, the conversion to rich text spans, scaled images and the placeholder picture.
#include "ui/native/html/document.h"

#include "ui/native/html/html_internal.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/paint.h"
#include "ui/native/html/tags.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/text_origin.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Charset codes as the creation record holds them. 0 has no constant here: it stands for bytes of
// unknown encoding and turns into kUtf8 when a byte order mark is found.
constexpr int32_t kUtf8 = 1;
constexpr int32_t kWide = 2;

// The images a document holds: those it loaded by name and the scaled copies it made of them.
void collect_images(uiHtmlBox* doc, std::vector<uintptr_t>* loaded, std::vector<uintptr_t>* scaled) {
    // An explicit stack replaces recursion, so deeply nested markup cannot exhaust the call stack.
    // Handles are collected as met, so `loaded` can hold the same one several times.
    std::vector<uiHtmlBox*> pending{doc};
    auto add = [&](uintptr_t image, uintptr_t copy) {
        if (image != 0) {
            loaded->push_back(image);
        }
        // _ui_html_scaled_image returns its argument when it makes no copy. Such a handle belongs
        // to `loaded`; listing it as scaled too would remove a named image even when the caller
        // asked to keep those.
        if (copy != 0 && copy != image) {
            scaled->push_back(copy);
        }
    };
    while (!pending.empty()) {
        uiHtmlBox* box = pending.back();
        pending.pop_back();
        if (box->type == UI_HTML_BOX_ROOT) {
            add(box->u.root.background_image, box->u.root.scaled_background_image);
        } else if (box->type == UI_HTML_BOX_CELL) {
            add(box->u.cell.background_image, box->u.cell.scaled_background_image);
        } else if (box->type == UI_HTML_BOX_IMAGE) {
            add(box->u.image.image, 0);
        }
        for (int32_t i = 0; i < ui_html::child_count(box); ++i) {
            pending.push_back(box->children[i]);
        }
    }
}

void remove_image(uintptr_t image) {
    // Images are removed by name, so the handle is first turned back into one; a handle without a
    // name is skipped.
    if (const char* name = _ui_krn_image_name(DBHandle(uint32_t(image))); name != nullptr && name[0] != 0) {
        RemoveImage(name);
    }
}

bool same_ignoring_case(const char16_t* text, const char* ascii, int n) {
    for (int i = 0; i < n; ++i) {
        char16_t c = text[i];
        // Only `text` is folded to upper case, so `ascii` must be given in capitals. There is no
        // terminator test: the caller guarantees n readable characters.
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - u'a' + u'A');
        }
        if (c != char16_t(ascii[i])) {
            return false;
        }
    }
    return true;
}

// The nearest of the 16 basic colours of the colour table.
uint8_t nearest_basic_colour(int r, int g, int b) {
    // Stays 0 if no table entry can be read.
    uint8_t best = 0;
    int64_t best_distance = INT64_MAX;
    for (int32_t index = 0; index < 16; ++index) {
        int32_t rgb = 0;
        if (_ui_get_color_by_index(index, &rgb) != 0) {
            continue;
        }
        // Red is in the low byte. An entry 0x0000FF against (250, 10, 10) gives 25 + 100 + 100 =
        // 225.
        const int dr = (rgb & 0xFF) - r, dg = ((rgb >> 8) & 0xFF) - g, db = ((rgb >> 16) & 0xFF) - b;
        const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        // The strict comparison lets the lowest index win a tie.
        if (distance < best_distance) {
            best_distance = distance;
            best = uint8_t(index);
        }
    }
    return best;
}

} // namespace

// Called from the hover state when a listed document is finally freed.
void _ui_html_free_document(uiHtmlDoc doc, int free_images) {
    if (doc == nullptr) {
        return;
    }
    std::vector<uintptr_t> loaded;
    std::vector<uintptr_t> scaled;
    // The handles are stored in the boxes, so they must be gathered before the boxes are freed;
    // the images go afterwards, when no box of this document refers to them.
    collect_images(doc, &loaded, &scaled);
    _ui_html_free_boxes(&doc);
    for (const uintptr_t image : scaled) {
        remove_image(image);
    }
    if (free_images != 0) {
        // A picture used by several boxes appears once per box; sorting brings equal handles
        // together so that unique leaves one, and each is removed a single time.
        std::sort(loaded.begin(), loaded.end());
        loaded.erase(std::unique(loaded.begin(), loaded.end()), loaded.end());
        for (const uintptr_t image : loaded) {
            remove_image(image);
        }
    }
}

// Moves *text past the mark even when the answer is 0; callers also use it just for that.
int _ui_html_is_html(const char16_t** text) {
    if (text == nullptr || *text == nullptr) {
        return 0;
    }
    *text = text_origin_strip(*text);
    const char16_t* t = *text;
    // Ensures six characters exist before the comparison reads them: "<HTM" stops at index 4 with
    // 0.
    for (int i = 0; i < 6; ++i) {
        if (t[i] == 0) {
            return 0;
        }
    }
    return same_ignoring_case(t, "<HTML>", 6) ? 1 : 0;
}

int _ui_html_comp_text_is_html(DBHandle component, const char16_t* text) {
    // Only the local copy of `text` is moved here, so the caller's pointer still includes any
    // text-origin mark.
    return _ui_attr_retrieve_int(component, uiattr::kRichText) == 2 && _ui_html_is_html(&text) == 1 ? 1 : 0;
}

uiHtmlDoc _ui_html_create_document(const void* text, const uiHtmlStyle* creation) {
    if (text == nullptr || creation == nullptr) {
        return nullptr;
    }
    uiHtmlStyle style{};
    style.valign = UI_HTML_VALIGN_TOP;
    style.wrap = 1;
    style.border_colour = -1;
    style.decoration_colour = -1;
    // Takes the bytes in front of `font` and ignores the caller's values from there on. Moving a
    // field of uiHtmlStyle across that boundary changes whether callers can set it; the defaults
    // above survive just for fields the copy does not reach.
    std::memcpy(&style, creation, offsetof(uiHtmlStyle, font));
    style.font = UI_HTML_NO_HANDLE;
    if (style.base_font != UI_HTML_NO_HANDLE && style.base_font != 0) {
        const char* face = nullptr;
        int32_t bits = 0;
        double size = 0;
        if (_ui_font_get_info(style.base_font, &face, &bits, &size) == 0) {
            style.font_bits = uint32_t(bits) & (UI_HTML_FONT_BOLD | UI_HTML_FONT_ITALIC);
            // A font that reports no positive size leaves the caller's point size in force.
            if (size > 0) {
                style.point_size = size;
            }
        }
        // The base font is used as it is only when nothing is zoomed. At 150, say, `font` stays
        // UI_HTML_NO_HANDLE, while the weight, slant and size read above still describe the base
        // font.
        if (style.zoom <= 0 || style.zoom == 100) {
            style.font = style.base_font;
        }
    }
    style.fallback_data = nullptr;
    style.fallback = _ui_font_fallbacks(&style.fallback_data);
    // Translates the caller's alignment for images: middle becomes centred, top stays, and every
    // other value becomes baseline.
    style.image_valign = style.image_valign == UI_HTML_VALIGN_MIDDLE ? UI_HTML_VALIGN_CENTRED
                         : style.image_valign == UI_HTML_VALIGN_TOP  ? UI_HTML_VALIGN_TOP
                                                                     : UI_HTML_VALIGN_BASELINE;
    // Holds the markup tree while the boxes are built. The document outlives this arena, so boxes
    // must not keep pointers into it.
    btk_arena* arena = arena_create(nullptr, 4096, 4);
    if (arena == nullptr) {
        return nullptr;
    }
    uiMarkupNode* root = nullptr;
    if (style.charset == 0) {
        const auto* bytes = static_cast<const char*>(text);
        // strncmp stops at a terminator, so texts shorter than three bytes can be tested too.
        // Without the mark the charset stays 0 for the box builder.
        if (std::strncmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
            style.charset = kUtf8;
            bytes += 3;
        }
        root = markup_parse_text(arena, bytes);
    } else if (style.charset == kWide) {
        // Changes just the charset passed to the box builder; the text itself is still parsed as
        // char16_t below.
        if (btk_unicode_enabled()) {
            style.charset = kUtf8;
        }
        root = markup_parse_wide(arena, static_cast<const char16_t*>(text));
    } else {
        root = markup_parse_text(arena, static_cast<const char*>(text));
    }
    uiHtmlDoc doc = nullptr;
    if (root != nullptr) {
        _ui_html_build_boxes(root, &style, &doc);
    }
    arena_destroy(arena);
    return doc;
}

int _ui_html_to_spans(const char16_t* text, char16_t** out, uiTextSpan** spans, int32_t** lengths,
                      int32_t** numbers) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    // A neutral record: -1 marks margins, colours and style as not given, and no base font is
    // named.
    uiHtmlStyle creation{};
    creation.zoom = 100;
    creation.style = creation.style_part = -1;
    creation.margin_left = creation.margin_top = creation.margin_right = creation.margin_bottom = -1;
    creation.text_colour = creation.background_colour = creation.link_colour = -1;
    creation.base_font = UI_HTML_NO_HANDLE;
    creation.point_size = 9;
    creation.font_size = 7;
    creation.charset = kWide;
    uiHtmlDoc doc = _ui_html_create_document(text, &creation);
    if (doc == nullptr) {
        return -1;
    }
    _ui_html_number_boxes(doc, nullptr);
    const int result = _ui_html_to_richtext(doc, out, spans, lengths, numbers);
    // The document is temporary, but images it loaded by name are kept, since others may use them.
    _ui_html_release_document(&doc, 0);
    return result;
}

uintptr_t _ui_html_scaled_image(uintptr_t image, const uiHtmlStyle* style) {
    if (image == 0 || style == nullptr || style->zoom <= 0 || style->zoom == 100) {
        return image;
    }
    const char* name = _ui_krn_image_name(DBHandle(uint32_t(image)));
    uiImageFrame size{};
    size.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
    if (name == nullptr || GetImageInfo(name, &size, nullptr) != 0 || size.width <= 0 || size.height <= 0) {
        return image;
    }
    uiImageFrame copy{};
    if (_ui_image_get_rgba(name, &copy) != 0) {
        return image;
    }
    // Never reset, so successive copies get different names and one document's copy does not
    // replace another's.
    static int32_t counter = 0;
    char scaled_name[48];
    std::snprintf(scaled_name, sizeof scaled_name, "UI HTML Scaled Image %d", ++counter);
    copy.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    const int defined = _ui_image_define(scaled_name, &copy, nullptr);
    // The pixel buffer is released here whether or not the definition succeeded.
    freemem(copy.pixels);
    if (defined != 0) {
        return image;
    }
    auto zoomed = [&](int32_t n) {
        // The product is formed in 64 bits and truncated: 33 at zoom 150 gives 4950 / 100 = 49,
        // which then goes through the display scaling. The lower bound matters for tiny images: 1
        // at zoom 50 truncates to 0.
        return std::max(1, _ui_scaled_pixels(int32_t(int64_t(n) * style->zoom / 100)));
    };
    uiImageFrame resized{};
    resized.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
    resized.width = zoomed(size.width);
    resized.height = zoomed(size.height);
    // Defines the same name again with just the size flags, so the full-size picture defined above
    // is resized rather than supplied anew.
    _ui_image_define(scaled_name, &resized, nullptr);
    const uintptr_t made = _ui_image_handle_by_name(scaled_name);
    return made != 0 ? made : image;
}

uintptr_t _ui_html_placeholder_image() {
    static const char* const kName = "UI HTML Image";
    static uintptr_t made = 0;
    // The cached handle counts only while the name still leads to it; if the image was removed or
    // replaced, the picture is built again.
    if (made != 0 && _ui_image_handle_by_name(kName) == made) {
        return made;
    }
    made = 0;
    uiImageFrame file{};
    file.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    if (GetImageInfo("UI file image", &file, nullptr) != 0 || file.pixels == nullptr || file.width <= 0 ||
        file.height <= 0) {
        freemem(file.pixels);
        return 0;
    }
    // The file image as colour indices: palettes of 1 to 4 bits through the standard palettes,
    // deeper pictures reduced to the basic colours.
    const int32_t w = file.width, h = file.height;
    // 255 is also the index given to transparent pixels below, so a picture whose colours cannot
    // be read leaves an empty frame.
    std::vector<uint8_t> indices(size_t(w) * size_t(h), 255);
    const auto* source = static_cast<const uint8_t*>(file.pixels);
    if (file.depth <= 4) {
        const uint8_t* palette = _ui_image_standard_palette(file.depth);
        for (size_t i = 0; i < indices.size(); ++i) {
            // Each source byte holds one pixel, and the mask keeps the index within the palette:
            // at depth 2 the mask is 3, so a byte of 7 selects entry 3.
            indices[i] = palette != nullptr ? palette[source[i] & ((1 << file.depth) - 1)] : source[i];
        }
    } else if (file.depth <= 8) {
        std::memcpy(indices.data(), source, indices.size());
    } else {
        uiImageFrame rgba{};
        // The loop below runs over w * h pixels, so a buffer of another size must not be read.
        if (_ui_image_get_rgba("UI file image", &rgba) == 0 && rgba.pixels != nullptr && rgba.width == w &&
            rgba.height == h) {
            const auto* p = static_cast<const uint8_t*>(rgba.pixels);
            for (size_t i = 0; i < indices.size(); ++i, p += 4) {
                // Alpha is cut at half: 127 gives 255, 128 gives the nearest basic colour.
                indices[i] = p[3] < 128 ? 255 : nearest_basic_colour(p[0], p[1], p[2]);
            }
        }
        freemem(rgba.pixels);
    }
    // `source` points into this buffer, so it can be freed only once the indices are complete.
    freemem(file.pixels);
    // Two pixels on each side: one for the frame line and one left at 255 as a gap. A 16 by 16
    // picture becomes 20 by 20.
    const int32_t pw = w + 4, ph = h + 4;
    std::vector<uint8_t> pixels(size_t(pw) * size_t(ph), 255);
    for (int32_t x = 0; x < pw; ++x) {
        pixels[size_t(x)] = 18;
        pixels[size_t(ph - 1) * pw + x] = 17;
    }
    for (int32_t y = 0; y < ph; ++y) {
        pixels[size_t(y) * pw] = 18;
        pixels[size_t(y) * pw + pw - 1] = 17;
    }
    // The left column loop has just put 18 in the bottom left corner; this returns it to the
    // bottom line's 17. Index 18 thus covers the top and left edges, 17 the bottom and right with
    // both shared corners.
    pixels[size_t(ph - 1) * pw] = 17;
    for (int32_t y = 0; y < h; ++y) {
        // Skips two rows and two columns: with pw = 20 the first picture row starts at 2 * 20 + 2
        // = 42.
        std::memcpy(&pixels[size_t(y + 2) * pw + 2], &indices[size_t(y) * w], size_t(w));
    }
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    frame.width = pw;
    frame.height = ph;
    frame.depth = 8;
    frame.pixels = pixels.data();
    if (_ui_image_define(kName, &frame, nullptr) != 0) {
        return 0;
    }
    // If the lookup gives 0, `made` stays 0 and the next call tries again.
    made = _ui_image_handle_by_name(kName);
    return made;
}

int _ui_html_image_usable(uintptr_t image) {
    if (image == 0) {
        return 0;
    }
    // The key is checked before its flag is read, so the flag lookup runs on valid handles alone.
    const DBHandle handle = DBHandle(uint32_t(image));
    const bool marked =
        db_key_is_valid(handle) == 1 && (_ui_krn_image_get_flag(handle) & UI_IMAGE_PLACEHOLDER) != 0;
    return marked ? 0 : 1;
}
