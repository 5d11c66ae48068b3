// Links in the List's HTML labels: the label painted under the pointer is laid out as a document
// where it was drawn and its box under the point is asked for a link. One document is kept, so that
// pointer motion over the same label does not lay it out again.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr_store.h"
#include "ui/lists/detail/list.h"
#include "ui/native/html/document.h"
#include "ui/native/html/html_doc.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/paint.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"

#include <cstring>
#include <string>
#include <vector>

namespace list {

namespace a = uiattr;

namespace {

enum : int { kItemPart = 68, kExpandedPart = 74, kCollapsedPart = 70 };

// The one laid-out label: its text and where it was painted.
struct CachedLabel {
    std::u16string text;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int part = 0;
    uiHtmlDoc doc = nullptr;
};

CachedLabel& Cache() {
    static CachedLabel* cache = new CachedLabel;
    return *cache;
}

uiHtmlDoc LaidOut(DBHandle list, const char16_t* text, int part, const int32_t* rect) {
    CachedLabel& c = Cache();
    if (c.doc != nullptr && c.text == text && c.part == part && c.x == rect[0] && c.y == rect[1] &&
        c.width == rect[2] && c.height == rect[3]) {
        return c.doc;
    }
    _ui_html_release_document(&c.doc, 0);
    c = CachedLabel{text, rect[0], rect[1], rect[2], rect[3], part, nullptr};
    uiTextFormat format{};
    format.style = Int(list, a::k_StyleID);
    format.style_part = part;
    c.doc = _ui_richtext_html_document(text, &format, UI_RICH_HTML,
                                       _ui_style_get_font(format.style, part, FontOf(list)), rect[2]);
    if (c.doc != nullptr) {
        const uiHtmlRect at{rect[0], rect[1], 0, 0};
        _ui_html_place(c.doc, &at);
    }
    return c.doc;
}

// The label of a position code and the style part it is drawn in.
const char16_t* Label(DBHandle list, int32_t code, std::u16string* storage, int* part) {
    if (IsHeading(code)) {
        const int group = GroupOf(code);
        *part = GroupExpanded(list, group) ? kExpandedPart : kCollapsedPart;
        return group < Count(list, a::kGroupLabels) ? Wides(list, a::kGroupLabels)[group] : nullptr;
    }
    *part = kItemPart;
    return code >= 0 && code < ItemCount(list) ? LabelOf(list, code, storage) : nullptr;
}

} // namespace

uint32_t LabelFlags(DBHandle list) {
    const int32_t rich = Int(list, a::kRichText);
    return rich == 1 ? UI_RICH_RTF : (rich == 2 ? UI_RICH_HTML : 0);
}

bool LabelHoldsLink(DBHandle list, const char* target) {
    if (target == nullptr || target[0] == 0) {
        return false;
    }
    const std::vector<int32_t> rects = IntVector(list, k_ListLabelRects);
    for (size_t i = 0; i + 5 <= rects.size(); i += 5) {
        int part = kItemPart;
        std::u16string storage;
        const char16_t* text = Label(list, rects[i], &storage, &part);
        if (text == nullptr || _ui_html_comp_text_is_html(list, text) != 1) {
            continue;
        }
        const uiHtmlDoc doc = LaidOut(list, text, part, &rects[i + 1]);
        uiHtmlBox** boxes = nullptr;
        const int32_t count = doc != nullptr ? _ui_html_number_boxes(doc, &boxes) : 0;
        bool found = false;
        for (int32_t b = 0; b < count && !found; ++b) {
            found = boxes[b]->href != nullptr && std::strcmp(boxes[b]->href, target) == 0;
        }
        freemem(boxes);
        if (found) {
            return true;
        }
    }
    return false;
}

bool LinkAt(DBHandle list, int32_t code, int x, int y) {
    const std::vector<int32_t> rects = IntVector(list, k_ListLabelRects);
    const int32_t* rect = nullptr;
    for (size_t i = 0; i + 5 <= rects.size(); i += 5) {
        if (rects[i] == code) {
            rect = &rects[i + 1];
            break;
        }
    }
    if (rect == nullptr || x < rect[0] || y < rect[1] || x >= rect[0] + rect[2] || y >= rect[1] + rect[3]) {
        return false;
    }
    std::u16string storage;
    int part = kItemPart;
    const char16_t* text = Label(list, code, &storage, &part);
    if (text == nullptr || _ui_html_comp_text_is_html(list, text) != 1) {
        return false;
    }
    const uiHtmlDoc doc = LaidOut(list, text, part, rect);
    // A link is the anchor around the leaf under the point.
    for (const uiHtmlBox* box = doc != nullptr ? _ui_html_box_at(doc, x, y) : nullptr; box != nullptr;
         box = box->parent) {
        if (box->href != nullptr && box->href[0] != 0) {
            _ui_attr_modify(list, a::k_Link, intptr_t(box->href), 0);
            _ui_attr_modify(list, k_ListLinkHelpText, intptr_t(box->title != nullptr ? box->title : u""), 0);
            return true;
        }
    }
    return false;
}

} // namespace list
