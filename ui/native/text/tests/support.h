// What the rich-text tests share: taking over a text the layer hands out, and a format context with
// symbols by name whose images are "<name>.png" unless given.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/native/text/richtext.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace richtext_test {

inline std::u16string Take(char16_t* text) {
    std::u16string result = text != nullptr ? text : u"";
    freemem_and_clear(&text);
    return result;
}

struct Symbols {
    Symbols(char16_t start, char16_t end, std::vector<std::string> names_in, std::vector<std::string> images_in = {})
        : names(std::move(names_in)), images(std::move(images_in)) {
        for (size_t i = images.size(); i < names.size(); ++i) {
            images.push_back(names[i] + ".png");
        }
        for (size_t i = 0; i < names.size(); ++i) {
            name_ptrs.push_back(names[i].data());
            image_ptrs.push_back(images[i].data());
        }
        format.token_start = start;
        format.token_end = end;
        format.symbol_count = int32_t(names.size());
        format.symbol_names = name_ptrs.data();
        format.symbol_images = image_ptrs.data();
        format.style_part = -1;
    }
    Symbols(const Symbols&) = delete;
    Symbols& operator=(const Symbols&) = delete;

    std::vector<std::string> names;
    std::vector<std::string> images;
    std::vector<char*> name_ptrs;
    std::vector<char*> image_ptrs;
    uiTextFormat format{};
};

// A format context with a chain of spans attached, each {style, length}; the last covers the rest.
struct Attached {
    explicit Attached(std::vector<std::pair<uint32_t, int32_t>> runs) {
        for (const auto& [style, length] : runs) {
            uiTextSpan span = _ui_richtext_default_span();
            span.style = style;
            span.length = length;
            spans.push_back(span);
        }
        spans.back().length = 0;
        for (size_t i = 0; i + 1 < spans.size(); ++i) {
            spans[i].next = &spans[i + 1];
        }
        highlight.spans = spans.data();
        format.highlight = &highlight;
        format.style_part = -1;
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

    std::vector<uiTextSpan> spans;
    uiTextHighlight highlight{};
    uiTextFormat format{};
};

} // namespace richtext_test
