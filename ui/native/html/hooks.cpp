// Component texts that begin "<HTML>": measured, drawn and turned into plain text by the renderer,
// behind the rich text layer's hooks.
#include "ui/native/html/hooks.h"

#include "ui/native/html/html_doc.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/paint.h"
#include "ui/native/html/tags.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/text/text.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <cstring>

namespace {

// A document read from a component text, in the component's font, without margins.
class TextDocument {
public:
    TextDocument(const char16_t* text, const uiTextFormat* format, DBHandle font) {
        arena_ = arena_create(nullptr, 4096, 4);
        uiMarkupNode* root = markup_parse_wide(arena_, text);
        uiHtmlStyle style{};
        style.zoom = 100;
        style.style = format != nullptr ? format->style : -1;
        style.style_part = format != nullptr ? format->style_part : -1;
        style.style_state = format != nullptr ? format->style_state : 0;
        style.text_colour = style.background_colour = style.link_colour = -1;
        style.border_colour = style.decoration_colour = -1;
        style.base_font = font != 0 ? int32_t(font) : UI_HTML_NO_HANDLE;
        style.font = UI_HTML_NO_HANDLE;
        style.point_size = 9;
        double size = 0;
        if (font != 0 && _ui_font_get_info(int32_t(font), nullptr, nullptr, &size) == 0 && size > 0) {
            style.point_size = size;
        }
        style.font_size = 7;
        style.image_valign = UI_HTML_VALIGN_BASELINE;
        style.valign = -1;
        style.wrap = 1;
        _ui_html_build_boxes(root, &style, &doc_);
    }
    ~TextDocument() {
        _ui_html_free_boxes(&doc_);
        arena_destroy(arena_);
    }
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    uiHtmlBox* LayOut(int32_t width, int32_t x, int32_t y) {
        if (doc_ == nullptr) {
            return nullptr;
        }
        _ui_html_layout(doc_, width > 0 ? width : UI_HTML_NO_WIDTH);
        const uiHtmlRect at{x, y, 0, 0};
        _ui_html_place(doc_, &at);
        return doc_;
    }
    uiHtmlBox* doc() const { return doc_; }

private:
    btk_arena* arena_ = nullptr;
    uiHtmlBox* doc_ = nullptr;
};

int is_html(const char16_t* text) {
    return text != nullptr ? 1 : 0;
}

int extent(const char16_t* text, const uiTextFormat* format, uint32_t, DBHandle font, ui_text_size* size) {
    if (text == nullptr || size == nullptr) {
        return -1;
    }
    TextDocument document(text, format, font);
    const uiHtmlBox* doc = document.LayOut(size->width, 0, 0);
    size->width = doc != nullptr ? doc->width : 0;
    size->height = doc != nullptr ? doc->height : 0;
    return 0;
}

int draw(const char16_t* text, const uiTextFormat* format, uint32_t, DBHandle font, uiRect* rect, const uiRect* area,
         uiGC* gc) {
    if (text == nullptr || rect == nullptr) {
        return -1;
    }
    TextDocument document(text, format, font);
    const uiHtmlBox* doc = document.LayOut(rect->width, rect->x, rect->y);
    if (doc == nullptr) {
        rect->width = rect->height = 0;
        return 0;
    }
    const uiRect clip = area != nullptr ? *area : uiRect{rect->x, rect->y, doc->width, doc->height};
    const int result = _ui_html_paint(gc, document.doc(), &clip, nullptr, -1, -1);
    rect->width = doc->width;
    rect->height = doc->height;
    return result;
}

int plain_text(const char16_t* text, char16_t** out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    TextDocument document(text, nullptr, 0);
    char16_t* exported = nullptr;
    int32_t length = 0;
    if (document.doc() != nullptr && _ui_html_to_richtext(document.doc(), &exported, nullptr, nullptr, nullptr) == 0) {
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

constexpr ui_richtext_html_hooks kHooks = {is_html, extent, draw, plain_text};

} // namespace

void ui_html_install() {
    _ui_richtext_set_html_hooks(&kHooks);
}
