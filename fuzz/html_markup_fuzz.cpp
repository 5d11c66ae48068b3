// HTML and XML text of component labels and documents: the markup reader in both of its memory modes,
// the element search, and the conversion of every text run by a few character sets.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/native/html/html_doc.h"
#include "ui/native/html/html_text.h"
#include "ui/native/html/markup.h"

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
    }
    arena_destroy(arena);
    return 0;
}
