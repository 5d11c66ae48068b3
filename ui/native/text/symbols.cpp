// The symbols of a component: symbol tokens into picture markup and back, the symbol images, and the
// caret step over tokens, pictures, surrogate pairs and Hebrew points.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/native/base/symbol_images.h"
#include "ui/native/text/markup_internal.h"
#include "ui/native/text/segments.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace ui_richtext;

namespace {

// Rewrites a component's symbols as picture markup and back, loads and destroys its symbol images,
// and moves a caret out of things that count as one unit. Both conversions first read the symbol
// table from the component's attributes, pairing name i with image i. One splits the text into
// segments, swaps the symbol segments and joins them again; the other parses the markup into text
// and spans, marks the matching pictures and writes it anew. When nothing was swapped, both hand
// out a copy of their input.
uiTextFormat ComponentFormat(DBHandle component) {
    uiTextFormat format{};
    format.style_part = -1;
    _ui_comp_get_symbols(component, &format);
    return format;
}

std::u16string Wide(const char* text) {
    char16_t* wide = ct_mbs_to_wcs_dup(text != nullptr ? text : "");
    std::u16string result = wide != nullptr ? wide : u"";
    freemem_and_clear(&wide);
    return result;
}

// The component's symbol images and their number; -1 when names and images differ in count.
int SymbolImages(DBHandle component, char*** images) {
    char** names = nullptr;
    const int name_count = _ui_attr_retrieve(component, uiattr::kSymbolNames, &names);
    const int image_count = _ui_attr_retrieve(component, uiattr::kSymbolImages, images);
    // Unequal counts are an error here, whereas _ui_comp_get_symbols falls back to no symbols.
    return name_count == image_count && image_count >= 0 ? image_count : -1;
}

} // namespace

int _ui_comp_get_formatted_text(DBHandle component, const char16_t* text, char16_t** out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    const uiTextFormat format = ComponentFormat(component);
    const int rtf = _ui_attr_retrieve_int(component, uiattr::kRichText) == 1;
    uiTextSegment* segments = nullptr;
    int count = 0;
    // Its status becomes the return value, but the steps below run whatever it is, so a text
    // without segments still yields a copy to free.
    const int status = _ui_richtext_segment(text, &format, &segments, &count);
    uiTextSpan picture = _ui_richtext_default_span();
    picture.style = UI_SPAN_PICTURE;
    int replaced = 0;
    for (int i = 0; i < count; ++i) {
        uiTextSegment& s = segments[i];
        if (s.kind != UI_SEGMENT_IMAGE || (s.span->style & UI_SPAN_PICTURE) != 0) {
            continue;
        }
        // Index and name share storage in the union, so the index has to be read before the name
        // is stored.
        const std::u16string image = Wide(format.symbol_images[s.index]);
        std::u16string markup;
        if (rtf) {
            markup = u"\\pict" + image + u" ";
        } else {
            markup = u"<IMG src=\"" + EscapePictureName(image.c_str(), image.size()) + u"\">";
        }
        s.name = ct_wcs_to_mbs_dup(markup.c_str());
        // The picture style tells that the union now holds an owned name. The span is a local
        // shared by the swapped segments, so they must be joined and freed before the function
        // ends.
        s.span = &picture;
        ++replaced;
    }
    if (replaced > 0) {
        _ui_richtext_join_segments(segments, count, &format, out);
    } else {
        *out = ct_wcsdup(text);
    }
    _ui_richtext_free_segments(&segments, count);
    return status;
}

int _ui_comp_get_symbol_text(DBHandle component, const char16_t* markup, char16_t** out) {
    if (markup == nullptr || out == nullptr) {
        return -1;
    }
    const uiTextFormat format = ComponentFormat(component);
    const int mode = _ui_attr_retrieve_int(component, uiattr::kRichText) == 1 ? 1 : 2;
    uiTextSpan first = _ui_richtext_default_span();
    char16_t* text = nullptr;
    if (_ui_richtext_read_markup(markup, &format, mode == 1 ? 0x20 : 0, &first, nullptr, &text) != 0) {
        return -1;
    }
    int matched = 0;
    size_t at = 0;
    const size_t length = ct_wcslen(text);
    for (uiTextSpan* span = &first; span != nullptr && at < length; span = span->next) {
        const size_t n = span->length > 0 && size_t(span->length) < length - at ? size_t(span->length) : length - at;
        if ((span->style & UI_SPAN_PICTURE) != 0 && format.symbol_images != nullptr) {
            char* name = ct_wcs_to_mbs_dup(std::u16string(text + at, n).c_str());
            // Searches from the end, so if images 0 and 2 have the same name the picture becomes
            // symbol number 3.
            for (int i = format.symbol_count - 1; name != nullptr && i >= 0; --i) {
                if (format.symbol_images[i] != nullptr && std::strcmp(name, format.symbol_images[i]) == 0) {
                    span->style |= UI_SPAN_SYMBOL;
                    // The number is stored one-based, since a 0 would end the text. The rest of
                    // the image name stays in place, so span lengths and later offsets still hold.
                    text[at] = char16_t(i + 1);
                    ++matched;
                    break;
                }
            }
            freemem_and_clear(&name);
        }
        at += n;
    }
    int status = 0;
    if (matched > 0) {
        status = mode == 1 ? _ui_richtext_write_rtf(text, &format, &first, nullptr, out)
                           : _ui_richtext_write_html(text, &format, &first, nullptr, out);
    } else {
        *out = ct_wcsdup(markup);
    }
    freemem_and_clear(&text);
    // `first` is a local variable, so the freeing starts at the span after it.
    _ui_richtext_free_spans(&first.next);
    return status;
}

int _ui_richtext_load_symbol_image(const char* name, int flags) {
    return _ui_symbol_image_load(name, flags);
}

// Succeeds even if no image could be loaded; -1 means that names and images do not pair up.
int _ui_comp_load_symbol_images(DBHandle component, int flags) {
    char** images = nullptr;
    const int image_count = SymbolImages(component, &images);
    if (image_count < 0) {
        return -1;
    }
    for (int i = image_count - 1; i >= 0; --i) {
        if (images[i] != nullptr && images[i][0] != 0) {
            // An image that cannot be loaded is skipped: the symbol then draws as nothing.
            (void)_ui_symbol_image_load(images[i], flags);
        }
    }
    return 0;
}

// Works by name from the current attribute, so an image taken off the list since loading is not
// destroyed here.
int _ui_comp_free_symbol_images(DBHandle component) {
    char** images = nullptr;
    const int image_count = SymbolImages(component, &images);
    if (image_count < 0) {
        return -1;
    }
    for (int i = 0; i < image_count; ++i) {
        if (images[i] != nullptr && images[i][0] != 0) {
            // Another component may have destroyed a shared image already.
            (void)_ui_image_destroy_by_name(images[i]);
        }
    }
    return 0;
}

// Runs in a fixed order, each stage starting from the caret the one before left: clamp to the
// text, surrogate pair or Hebrew point, token, picture. `forward` picks the far edge, otherwise
// the near one.
int _ui_richtext_step_caret(const char16_t* text, uiTextFormat* format, int forward) {
    if (text == nullptr || format == nullptr) {
        return 0;
    }
    const int32_t length = int32_t(ct_wcslen(text));
    int32_t caret = std::max(0, std::min(format->caret, length));
    if (caret > 0 && caret < length && IsHighSurrogate(text[caret - 1]) && IsLowSurrogate(text[caret])) {
        caret += forward ? 1 : -1;
    } else if (caret < length && IsHebrewPoint(text[caret])) {
        if (forward) {
            ++caret;
        } else if (caret > 0) {
            --caret;
        }
    }
    const bool links = format->highlight != nullptr && format->highlight->link_mark != 0;
    if ((links || format->symbol_count > 0) && format->token_start != 0 && format->token_end != 0) {
        // In x[ab]y with caret 3, the closing mark is found at 4 and the opening one at 1, so for
        // a known symbol ab the caret goes to 5 or back to 1.
        const char16_t* close = std::char_traits<char16_t>::find(text + caret, size_t(length - caret),
                                                                 format->token_end);
        int32_t open = -1;
        for (int32_t i = caret - 1; i >= 0; --i) {
            // A closing mark met first means that the caret stands after a finished token, not
            // inside one.
            if (text[i] == format->token_end) {
                break;
            }
            if (text[i] == format->token_start) {
                open = i;
                break;
            }
        }
        if (close != nullptr && open >= 0 && open < caret) {
            const int32_t end = int32_t(close - text);
            // Delimiters around ordinary words are not a token, and the caret may stay between
            // them.
            if (IsTokenBody(text + open + 1, size_t(end - open - 1), format)) {
                caret = forward ? end + 1 : open;
            }
        }
    }
    const uiTextSpan* spans = format->highlight != nullptr ? format->highlight->spans : nullptr;
    int32_t start = 0;
    for (const uiTextSpan* s = spans; s != nullptr && start < length; s = s->next) {
        const int32_t n = s->length > 0 && s->length < length - start ? s->length : length - start;
        // Strictly inside: for a picture at 3 with length 5, carets 3 and 8 stay while 4 to 7 move
        // to 8 or 3.
        if ((s->style & UI_SPAN_PICTURE) != 0 && caret > start && caret < start + n) {
            caret = forward ? start + n : start;
            break;
        }
        start += n;
    }
    format->caret = caret;
    return 0;
}
