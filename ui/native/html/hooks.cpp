// Component texts that begin "<HTML>": measured, drawn and turned into plain text by the renderer,
// behind the rich text layer's hooks.
#include "ui/native/html/hooks.h"

#include "ui/native/html/document.h"
#include "ui/native/html/html_doc.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/paint.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/text/text.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <cstring>

namespace {

// A new document of a component text, in the component's font, without margins, laid out for the
// width.
uiHtmlBox* document(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                    int32_t width) {
    if (text == nullptr) {
        return nullptr;
    }
    _ui_html_is_html(&text);
    uiHtmlStyle style{};
    style.zoom = 100;
    style.style = format != nullptr ? format->style : -1;
    style.style_part = format != nullptr ? format->style_part : -1;
    style.style_state = format != nullptr ? format->style_state : 0;
    style.image_context = format != nullptr ? format->search_id : 0;
    style.text_colour = style.background_colour = style.link_colour = -1;
    style.base_font = font != 0 ? int32_t(font) : UI_HTML_NO_HANDLE;
    style.point_size = 9;
    style.font_size = 7;
    style.charset = 2;
    style.image_valign = UI_HTML_VALIGN_MIDDLE;
    // The text flags' underline, line-through and ellipsis, and the caller's own upper bits.
    style.format = (flags & 0xFFFF0000u) | ((flags & 0x40) ? UI_HTML_UNDERLINE : 0) |
                   ((flags & 0x80) ? UI_HTML_LINE_THROUGH : 0) | ((flags & 0x400) ? UI_HTML_ELLIPSIS : 0);
    uiHtmlDoc doc = _ui_html_create_document(text, &style);
    if (doc != nullptr) {
        _ui_html_layout(doc, width > 0 ? width : UI_HTML_NO_WIDTH);
    }
    return doc;
}

// The document of a component text for one measuring or drawing, through the rich text layer's one
// way to a document. Released when it goes: a document drawn in the current frame stays for hit
// testing until the next frame starts.
class TextDocument {
public:
    TextDocument(const char16_t* text, const uiTextFormat* format, DBHandle font, uint32_t flags,
                 int32_t width)
        : doc_(_ui_richtext_html_document(text, format, flags | UI_RICH_HTML, font, width)) {}
    ~TextDocument() { _ui_html_release_document(&doc_, 0); }
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    uiHtmlBox* PlaceAt(int32_t x, int32_t y) {
        if (doc_ == nullptr) {
            return nullptr;
        }
        const uiHtmlRect at{x, y, 0, 0};
        _ui_html_place(doc_, &at);
        return doc_;
    }
    uiHtmlBox* doc() const { return doc_; }

private:
    uiHtmlBox* doc_ = nullptr;
};

int is_html(const char16_t* text) {
    return _ui_html_is_html(&text);
}

int extent(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, ui_text_size* size) {
    if (text == nullptr || size == nullptr) {
        return -1;
    }
    TextDocument document(text, format, font, flags, size->width);
    const uiHtmlBox* doc = document.PlaceAt(0, 0);
    size->width = doc != nullptr ? doc->width : 0;
    size->height = doc != nullptr ? doc->height : 0;
    return 0;
}

// A document larger than its rectangle is drawn through a buffer of the visible part, so that nothing
// spills over the rectangle; the buffer starts as what the context shows there.
int draw_clipped(uiHtmlDoc doc, const uiRect& rect, const uiRect* area, uiGC* gc) {
    uiRect visible{rect.x, rect.y, std::min(rect.width, doc->width), std::min(rect.height, doc->height)};
    if (area != nullptr) {
        const int32_t left = std::max(visible.x, area->x);
        const int32_t top = std::max(visible.y, area->y);
        const int32_t right = std::min(visible.x + visible.width, area->x + area->width);
        const int32_t bottom = std::min(visible.y + visible.height, area->y + area->height);
        visible = {left, top, right - left, bottom - top};
    }
    // Listed at the rectangle, as it would be drawn directly, so hit testing finds it there.
    _ui_html_number_boxes(doc, nullptr);
    _ui_html_list_drawn(doc, &visible, nullptr);
    if (visible.width <= 0 || visible.height <= 0) {
        return 0;
    }
    uiGC buffer{};
    if (_ui_gfx_create_offscreen_gc(gc, visible.width, visible.height, &buffer) != 0) {
        return -1;
    }
    _ui_gfx_copy_area(&buffer, 0, 0, visible.width, visible.height, gc, visible.x, visible.y, 0);
    _ui_gfx_set_foreground_pixel(&buffer, _ui_gfx_get_foreground(gc));
    _ui_gfx_set_background_pixel(&buffer, _ui_gfx_get_background(gc));
    const uiRect inside{0, 0, visible.width, visible.height};
    const uiHtmlRect shift{-visible.x, -visible.y, 0, 0};
    const int result = _ui_html_paint_unlisted(&buffer, doc, &inside, &shift);
    _ui_gfx_copy_area(gc, visible.x, visible.y, visible.width, visible.height, &buffer, 0, 0, 0);
    _ui_gfx_destroy_offscreen_gc(&buffer);
    return result;
}

int draw(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, uiRect* rect,
         const uiRect* area, uiGC* gc) {
    if (text == nullptr || rect == nullptr) {
        return -1;
    }
    TextDocument document(text, format, font, flags, rect->width);
    const uiHtmlBox* doc = document.PlaceAt(rect->x, rect->y);
    if (doc == nullptr) {
        rect->width = rect->height = 0;
        return 0;
    }
    const uiRect clip = area != nullptr ? *area : uiRect{rect->x, rect->y, doc->width, doc->height};
    int result = 0;
    const bool smaller = rect->width > 0 && rect->height > 0 &&
                         (rect->width < doc->width || rect->height < doc->height);
    if (gc != nullptr && smaller) {
        result = draw_clipped(document.doc(), *rect, area, gc);
    } else if (gc != nullptr) {
        result = _ui_html_paint(gc, document.doc(), &clip, nullptr, -1, -1);
    } else {
        _ui_html_number_boxes(document.doc(), nullptr);
        _ui_html_list_drawn(document.doc(), &clip, nullptr);
    }
    rect->width = doc->width;
    rect->height = doc->height;
    return result;
}

int plain_text(const char16_t* text, char16_t** out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    _ui_html_is_html(&text);
    char16_t* exported = nullptr;
    int32_t length = 0;
    if (_ui_html_to_spans(text, &exported, nullptr, nullptr, nullptr) == 0) {
        length = xar_count(&exported) - 1;
    }
    *out = static_cast<char16_t*>(getmem(int32_t(sizeof(char16_t)) * (length + 1)));
    if (length > 0) {
        std::memcpy(*out, exported, sizeof(char16_t) * size_t(length));
    }
    (*out)[std::max(length, 0)] = 0;
    if (exported != nullptr) {
        xar_free(&exported);
    }
    return 0;
}

constexpr ui_richtext_html_hooks kHooks = {is_html, extent, draw, plain_text, document};

// Whether markup bytes hold an element of the name anywhere in their tree: how the images tell an SVG
// file.
int holds_element(const char* bytes, int32_t size, const char* element) {
    uiMarkupNode* root = markup_parse(nullptr, bytes, size);
    const int found =
        root != nullptr && markup_find_element(root, element, nullptr, nullptr) != nullptr ? 1 : 0;
    markup_free_tree(&root);
    return found;
}

} // namespace

void ui_html_install() {
    _ui_richtext_set_html_hooks(&kHooks);
    _ui_image_set_markup_test(holds_element);
}
