// HTML and XML text of component labels and documents: the markup reader in both of its memory modes,
// the element search, the conversion of text runs by a few character sets, the box builder, and the
// layout at 400 pixels with hit testing and the text export.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "fuzz/support.h"
#include "ui/native/html/html_doc.h"
#include "ui/native/html/html_text.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/paint.h"
#include "ui/native/html/tags.h"
#include "ui/graphics/text/text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void convert_texts(const uiMarkupNode* root) {
    uiHtmlStyle style{};
    style.zoom = 100;
    std::vector<const uiMarkupNode*> pending{root};
    int32_t converted = 0;
    while (!pending.empty() && converted < 64) {
        const uiMarkupNode* node = pending.back();
        pending.pop_back();
        if (node->kind == UI_MARKUP_TEXT) {
            style.charset = (converted % 3 == 0) ? 0 : (converted % 3 == 1) ? 45 : 47;
            style.pre = converted & 1;
            style.transform = converted % 4;
            int32_t reorder = 0;
            char16_t* text = _ui_html_convert_text(&style, node->name, &reorder);
            freemem_and_clear(&text);
            ++converted;
        }
        pending.insert(pending.end(), node->children, node->children + node->child_count);
    }
}

// Lays the boxes out at 400 pixels, places them, hit-tests the middle and exports the text.
void lay_out_and_export(uiHtmlBox* boxes) {
    if (boxes == nullptr) {
        return;
    }
    _ui_html_layout(boxes, 400);
    const uiHtmlRect at{0, 0, 400, 0};
    _ui_html_place(boxes, &at);
    _ui_html_box_at(boxes, 200, boxes->height / 2);
    _ui_html_box_near(boxes, 200, boxes->height / 2);
    char16_t* text = nullptr;
    uiTextSpan* spans = nullptr;
    int32_t* lengths = nullptr;
    int32_t* numbers = nullptr;
    if (_ui_html_to_richtext(boxes, &text, &spans, &lengths, &numbers) == 0) {
        xar_free(&text);
        xar_free(&spans);
        xar_free(&lengths);
        xar_free(&numbers);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    uiMarkupNode* root = markup_parse(nullptr, text.data(), int32_t(text.size()));
    if (root != nullptr) {
        markup_find_element(root, "td", "nowrap", nullptr);
        convert_texts(root);
    }
    markup_free_tree(&root);

    btk_arena* arena = arena_create(nullptr, 4096, 4);
    uiMarkupNode* in_arena = markup_parse(arena, text.data(), int32_t(text.size()));
    if (in_arena != nullptr) {
        markup_find_element(in_arena, nullptr, "href", "x");
        uiHtmlStyle style{};
        style.zoom = 100;
        style.margin_left = style.margin_top = style.margin_right = style.margin_bottom = -1;
        style.text_colour = style.background_colour = style.link_colour = style.border_colour = -1;
        style.decoration_colour = style.valign = -1;
        style.base_font = style.font = UI_HTML_NO_HANDLE;
        style.point_size = 9;
        style.font_size = 7;
        style.wrap = 1;
        style.base_dir = fuzz::scratch_dir().c_str();
        uiHtmlBox* boxes = nullptr;
        // Inputs of odd length know right-to-left letters, so their lines are put into visual order.
        _ui_text_install_rtl_letters(int(size & 1));
        _ui_html_build_boxes(in_arena, &style, &boxes);
        lay_out_and_export(boxes);
        _ui_html_free_boxes(&boxes);
        _ui_text_install_rtl_letters(0);
    }
    arena_destroy(arena);
    return 0;
}
