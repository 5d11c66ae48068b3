// The List's geometry: cell, header and heading sizes, column stops, the division of its rectangle,
// the preferred size, the scroll ranges, where each item lies, what lies under a point, and scrolling.
// Every division by a cell size takes at least 1: a List of empty labels has cells of width 0.
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/resources/db/db.h"
#include "ui/kernel/dispatch.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"
#include "ui/native/base/label_position.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

namespace list {

namespace a = uiattr;

namespace {

// Parts of the List's style that the geometry asks about. Two button parts are reached by
// arithmetic rather than by name: kLeftButtonPart + 1 is the right-hand collapsed button and + 4
// the left-hand expanded one, so changing this value moves GroupButtonPart along with it.
enum : int { kItemPart = 68, kHeaderPart = 37, kCollapsedPart = 70, kLeftButtonPart = 71, kExpandedPart = 74 };

int Style(DBHandle list) {
    return Int(list, a::k_StyleID);
}

// Fills out with left, top, right and bottom, in that order: callers add 0 and 2 to widths, 1 and
// 3 to heights. When the style call fails all four become 0, so a caller can use its uninitialised
// array straight after the call.
void Margins(DBHandle list, int part, int32_t* out) {
    if (_ui_style_get_margins(Style(list), part, out) != 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
    }
}

DBHandle PartFont(DBHandle list, int part) {
    return _ui_style_get_font(Style(list), part, FontOf(list));
}

// Labels are measured and drawn in the part font we pass, which is already the style part's.
uint32_t TextFlags(DBHandle list) {
    return LabelFlags(list) | UI_RICH_OWN_FONT;
}

uiTextFormat Format(DBHandle list, int part) {
    uiTextFormat format{};
    // Symbol tokens in labels show as the symbols' images.
    _ui_comp_get_symbols(list, &format);
    // Set after the symbols are fetched, so these two fields hold whatever the call above writes
    // to the struct.
    format.style = Style(list);
    format.style_part = part;
    return format;
}

// Counts separators, not fields: "a\tb\tc" gives 2 for three columns, which is why ColumnStops
// adds 1. A null text counts as 0.
int Tabs(const char16_t* text) {
    int tabs = 0;
    for (; text != nullptr && *text != 0; ++text) {
        tabs += *text == u'\t' ? 1 : 0;
    }
    return tabs;
}

const char16_t* ColumnLabel(DBHandle list) {
    return static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kColumnLabel));
}

// The format, flags and font of one part read once, for measuring many texts.
struct Measurer {
    uiTextFormat format;
    uint32_t flags;
    DBHandle font;

    Measurer(DBHandle list, int part) : format(Format(list, part)), flags(TextFlags(list)), font(PartFont(list, part)) {}

    // An empty text measures 0 x 0, without even a line's height. HeaderHeight, CellSize and
    // GroupHeadingSize therefore set the font's character height as a floor of their own.
    ui_text_size operator()(const char16_t* text, const std::vector<int32_t>& stops) const {
        ui_text_size size{0, 0};
        if (text == nullptr || text[0] == 0) {
            return size;
        }
        if (_ui_richtext_html_document_hooks(text, flags) != nullptr) {
            // A document is one whole, not columns and lines.
            _ui_richtext_extent(text, &format, flags, font, &size);
            return size;
        }
        _ui_richtext_tabbed_extent(text, &format, flags, int(stops.size()), stops.data(), 0, font, &size);
        return size;
    }
};

// Tests for an empty text before building the Measurer, which saves the style, font and symbol
// lookups. Each call reads them anew, so a loop over many texts should keep one Measurer, as
// CellSize does.
ui_text_size Measure(DBHandle list, const char16_t* text, int part, const std::vector<int32_t>& stops) {
    if (text == nullptr || text[0] == 0) {
        return {0, 0};
    }
    return Measurer(list, part)(text, stops);
}

// The fixed stops (a trailing stretching one left out).
std::vector<int32_t> FixedStops(DBHandle list) {
    // Stops are the right edges of the columns, counted from the start of the first one, not
    // widths. A negative last entry marks the stretching column: {80, 150, -60} yields {80, 150}.
    // The size of the result is then also the index of the last column, which CellSize relies on.
    std::vector<int32_t> stops = IntVector(list, k_ListColumnStops);
    if (!stops.empty() && stops.back() < 0) {
        stops.pop_back();
    }
    return stops;
}

// A missing name and a negative size from the image calls both come out as 0, so the maxima taken
// over many images are not disturbed by one that has no size.
int ImageSize(const char* name, bool height) {
    if (name == nullptr || name[0] == 0) {
        return 0;
    }
    return std::max(0, height ? _ui_image_height(name) : _ui_image_width(name));
}

// The body: the items area less twice the inner frame.
void BodySize(DBHandle list, const Areas& areas, int* width, int* height) {
    const int shadow = Int(list, k_ListInnerShadow);
    *width = std::max(0, areas.items.width - 2 * shadow);
    *height = std::max(0, areas.items.height - 2 * shadow);
}

struct Ranges {
    int hmax = 0;
    int vmax = 0;
    int vpage = 0;
};

// Rounds up: 7 items at 3 a row give (7 + 2) / 3 = 3 rows. A divisor of 0 or less gives a itself,
// as if one item stood on each line.
int CeilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}

// The scroll maxima for a body of W x H, with the visible counts each mode pages by.
Ranges RangesFor(DBHandle list, int width, int height, int* visible_lines) {
    // The units depend on the mode. hmax counts columns when the List wraps vertically and pixels
    // otherwise; vmax and vpage count pixels while headings are shown and rows otherwise. Code
    // that moves a scroll position has to make the same distinction.
    Ranges r;
    const int items = ItemCount(list);
    const int cell_w = std::max(1, Int(list, k_ListCellWidth));
    const int cell_h = std::max(1, Int(list, k_ListCellHeight));
    if (WrappedVertical(list)) {
        const int rows = std::max(1, Int(list, a::kVisibleRows));
        const int columns = std::max(1, CeilDiv(items, rows));
        // With 5 columns and room for 2 the maximum is 3, which puts the last two in view. When
        // not even one cell fits, 5 - 0 would scroll past the end, so columns - 1 = 4 caps it and
        // the last column can still be brought to the front.
        r.hmax = std::max(0, std::min(columns - width / cell_w, columns - 1));
        *visible_lines = std::max(1, width / cell_w);
    } else {
        // Pixels by which the wider of a cell and a group heading sticks out of the body; 0 when
        // both fit.
        r.hmax = std::max(0, std::max(Int(list, k_ListCellWidth), Int(list, k_ListGroupWidth)) - width);
        *visible_lines = HorizontalMode(list) ? std::max(1, width / cell_w) : std::max(1, height / cell_h);
    }
    if (HeadingsShown(list)) {
        // Headings and cells differ in height, so rows can't serve as the scroll unit here. The
        // blocks' pixel heights are added up, starting at -1 for the items ahead of the first
        // group.
        int total = 0;
        for (int group = -1; group < GroupCount(list); ++group) {
            total += BlockHeight(list, group);
        }
        r.vpage = height;
        r.vmax = std::max(0, total - height);
    } else if (WrappedVertical(list)) {
        r.vpage = std::max(1, *visible_lines);
        r.vmax = 0;
    } else if (HorizontalMode(list)) {
        // visible_lines holds the cells across in this mode, so 10 items at 3 a row make 4 rows.
        // With 3 visible rows the maximum is then 1.
        const int rows = CeilDiv(items, std::max(1, *visible_lines));
        r.vpage = std::max(1, Int(list, a::kVisibleRows));
        r.vmax = std::max(0, rows - r.vpage);
    } else {
        r.vpage = std::max(1, *visible_lines);
        r.vmax = std::max(0, items - r.vpage);
    }
    return r;
}

// The lower bound is applied last and wins if high lies below low.
int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

} // namespace

void SplitColumnLabels(DBHandle list) {
    if ((Int(list, a::kListType) & 1) == 0) {
        _ui_attr_modify(list, k_ListColumnLabels, 0, 0);
        return;
    }
    // The labels of a tab List arrive as one string with tabs between them. The attribute is set
    // while the split array is still alive and the array is freed afterwards; the other order
    // would pass a dangling pointer. A failed split with a negative count is stored as 0.
    char16_t** fields = nullptr;
    const char16_t* label = ColumnLabel(list);
    const int count = label != nullptr && label[0] != 0 ? ct_wcs_split(label, u'\t', &fields) : 0;
    _ui_attr_modify(list, k_ListColumnLabels, intptr_t(fields), std::max(0, count));
    if (fields != nullptr) {
        ct_free_wcs_split(&fields);
    }
}

// Reads the separate labels that SplitColumnLabels stores, so that has to run first after the
// label changes. Without bit 1 of the type there is no header and its height is 0, which lets
// _ui_list_areas subtract it unconditionally.
void HeaderHeight(DBHandle list) {
    if ((Int(list, a::kListType) & 1) == 0) {
        SetInt(list, k_ListHeaderHeight, 0);
        return;
    }
    int height = 0;
    const int labels = Count(list, k_ListColumnLabels);
    for (int i = 0; i < labels; ++i) {
        height = std::max(height, Measure(list, Wides(list, k_ListColumnLabels)[i], kHeaderPart, {}).height);
    }
    // No labels, or only empty ones: the header still gets a line's height from the font.
    if (height == 0) {
        height = _ui_font_char_height(PartFont(list, kHeaderPart));
    }
    int32_t margins[4];
    Margins(list, kHeaderPart, margins);
    height += margins[1] + margins[3];
    // The style may give the header part a size of its own. It acts as a minimum for the height,
    // and a failed query leaves the measured height as it is.
    int32_t size[2] = {0, 0};
    if (_ui_style_get_part_size(Style(list), kHeaderPart, size) == 0) {
        height = std::max(height, size[1]);
    }
    SetInt(list, k_ListHeaderHeight, height);
}

// Builds one stop per column, with as many columns as the most tabs in the column label or an item
// label, or the number of TabStops, plus one. The parameter keep concerns the last stop alone;
// earlier stops that already exist are carried over either way. Wrapped Lists have no columns and
// are left untouched.
void ColumnStops(DBHandle list, bool keep) {
    if (Wrapped(list)) {
        return;
    }
    int tabs = Tabs(ColumnLabel(list));
    const int labels = Count(list, a::kLabels);
    for (int i = 0; i < labels; ++i) {
        tabs = std::max(tabs, Tabs(Wides(list, a::kLabels)[i]));
    }
    const std::vector<int32_t> tab_stops = IntVector(list, a::kTabStops);
    const int t = int(tab_stops.size());
    const int columns = std::max(tabs, t) + 1;
    const std::vector<int32_t> old = IntVector(list, k_ListColumnStops);
    const int w = AverageWidth(PartFont(list, kItemPart));
    int32_t margins[4];
    Margins(list, kItemPart, margins);
    const int m = margins[0] + margins[2];
    std::vector<int32_t> stops(columns, 0);
    for (int j = 0; j < columns - 1; ++j) {
        // The old last entry is left out because it may be the negative stretching one, which is
        // no usable edge once more columns follow it.
        if (j < int(old.size()) - 1) {
            stops[j] = old[j];
        } else if (j < t) {
            // TabStops are in average characters. A tab stop of 10 with characters 7 wide and
            // margins of 3 + 3 gives 10 * 7 + 6 = 76 pixels.
            stops[j] = tab_stops[j] * w + m;
        } else {
            // Columns past the TabStops go on from the last of them in steps of the default tab.
            // With one TabStop resolved to 76, a default tab of 8, w = 7 and m = 6, column 1 ends
            // at 1 * 7 * 8 + 6 + 76 = 138. stops[t - 1] is already filled, since t - 1 is below j.
            stops[j] = (j - t + 1) * w * Int(list, a::kDefaultTab) + m + (t > 0 ? stops[t - 1] : 0);
        }
    }
    // The last column stretches afresh unless the caller keeps it and the number of columns is
    // unchanged; with another number the old width would belong to a different column.
    stops[columns - 1] = keep && int(old.size()) == columns ? old.back() : kStretch;
    SetInts(list, k_ListColumnStops, stops);
    if ((Int(list, a::kListType) & 1) != 0) {
        std::vector<int32_t> arrows = IntVector(list, k_ListColumnArrows);
        // Existing arrows stay with their columns, added columns start at 0, which means no arrow,
        // and surplus ones are dropped, so there is one entry per stop.
        arrows.resize(columns, 0);
        SetInts(list, k_ListColumnArrows, arrows);
    } else {
        _ui_attr_modify(list, k_ListColumnArrows, 0, 0);
    }
    _ui_list_store_column_stops(list);
}

// Turns a stop into the pixel edge it has for the given body width, on the same scale as the
// stored stops. A column before the first gives 0, and one past the last gives the cell width.
int ResolvedStop(DBHandle list, int column, int body_width) {
    const std::vector<int32_t> stops = IntVector(list, k_ListColumnStops);
    if (column < 0 || stops.empty()) {
        return 0;
    }
    if (column >= int(stops.size())) {
        return Int(list, k_ListCellWidth);
    }
    const int v = stops[column];
    if (v >= 0) {
        return v;
    }
    // What remains of the body for the columns once the shadow, the check column and the leading
    // image have taken their room. A stop counts from behind those three.
    const int available = body_width - Int(list, k_ListInnerShadow) - Int(list, k_ListCheckWidth) -
                          Int(list, k_ListImageWidth);
    // A negative stop is a minimum width for the stretching column's edge. With 298 available,
    // -120 stretches to 298, while -400 stays 400 and makes the List scroll sideways. kStretch has
    // no minimum and takes what is available.
    return v == kStretch || -v < available ? available : -v;
}

// Computes the cell from the item labels, images, check images, margins and column stops, so
// ColumnStops has to run before it. The widths are worked out on each call, but the cell height is
// stored by the first one alone; it must be set back to 0 to have heights and image sizes measured
// again.
void CellSize(DBHandle list) {
    const std::vector<int32_t> stops = Wrapped(list) ? std::vector<int32_t>{} : FixedStops(list);
    int label_w = 0;
    int label_h = 0;
    // The reader and the measurer live outside the loop, so that the style, font and symbols are
    // read once and not for each item.
    const LabelReader labels(list);
    const Measurer measure(list, kItemPart);
    std::u16string storage;
    for (int i = 0; i < labels.items(); ++i) {
        const ui_text_size size = measure(labels.Of(i, &storage), stops);
        label_w = std::max(label_w, size.width);
        label_h = std::max(label_h, size.height);
    }
    // The spacing separates neighbouring cells across the List, which a List with one item per
    // line doesn't have.
    if (label_w > 0 && Wrapped(list)) {
        label_w += Int(list, k_ListLabelSpacing);
    }
    int32_t margins[4];
    Margins(list, kItemPart, margins);
    const bool check_list = (Int(list, a::kListType) & 2) != 0;
    // A stored cell height is at least 1, so 0 reliably means that nothing has been measured yet.
    const bool measured_before = Int(list, k_ListCellHeight) != 0;
    int image_w = 0;
    int image_h = 0;
    int check_w = 0;
    int check_h = 0;
    // The image attributes hold one of three things: the automatic marker, which counts as 0 here;
    // a measured size in the low 16 bits under the kMeasured flag, already in device pixels; or a
    // size to be scaled to the display. Scaling a measured size again would make the cells grow.
    auto stored = [&](int attribute) {
        const int32_t v = Int(list, attribute);
        if (v == kAutomaticSize) {
            return 0;
        }
        return (v & kMeasured) != 0 ? (v & 0xFFFF) : _ui_scale_by_dpi(v);
    };
    if (measured_before) {
        label_h = 0;
        image_w = stored(a::kImageWidth);
        image_h = stored(a::kImageHeight);
        // The stored check width already includes the left margin. It is taken over as it stands,
        // since adding the margin here would widen the cell with every call.
        check_w = check_list ? Int(list, k_ListCheckWidth) : 0;
    } else {
        // A line is as high as the font's characters and the symbols' images a label may show.
        int line_h = _ui_font_char_height(PartFont(list, kItemPart));
        const uiTextFormat symbols = Format(list, kItemPart);
        for (int i = 0; i < symbols.symbol_count && symbols.symbol_images != nullptr; ++i) {
            line_h = std::max(line_h, ImageSize(symbols.symbol_images[i], true));
        }
        // Gives a List of empty labels, or one without items, a usable line height.
        label_h = std::max(label_h, line_h);
        const int images = Count(list, a::kItemImage);
        int largest_w = 0;
        int largest_h = 0;
        for (int i = 0; i < images; ++i) {
            largest_w = std::max(largest_w, ImageSize(Texts(list, a::kItemImage)[i], false));
            largest_h = std::max(largest_h, ImageSize(Texts(list, a::kItemImage)[i], true));
        }
        for (const auto& [attribute, largest, out] :
             {std::tuple{a::kImageWidth, largest_w, &image_w}, std::tuple{a::kImageHeight, largest_h, &image_h}}) {
            const int32_t v = Int(list, attribute);
            // An automatic size, or one measured earlier, is replaced by the largest image; a size
            // set otherwise is kept and scaled for display. The flag stored with the result is
            // what tells the two apart next time.
            if (v == kAutomaticSize || (v & kMeasured) != 0) {
                if (images == 0) {
                    // Returning to the automatic marker, instead of storing a measured 0, leaves
                    // the attribute in the state it has before any image is given.
                    SetInt(list, attribute, kAutomaticSize);
                    *out = 0;
                } else {
                    SetInt(list, attribute, largest | kMeasured);
                    *out = largest;
                }
            } else {
                *out = _ui_scale_by_dpi(v);
            }
        }
        if (check_list) {
            // All three state images count, so that a change of an item's state can't alter the
            // width of the check column or outgrow the cell.
            for (const int attribute : {a::kUnselected_image, a::kSelected_image, a::kDont_care_image}) {
                const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(list, attribute));
                check_w = std::max(check_w, ImageSize(name, false));
                check_h = std::max(check_h, ImageSize(name, true));
            }
            // Across, the left margin alone is added, as the gap before the check image; down, the
            // full vertical margins are.
            check_w += margins[0];
            check_h += margins[1] + margins[3];
        }
    }
    // Image and label arranged by ButtonAlignment: side by side with the left margin's gap, or one
    // above the other with the top margin's; only an image before the label takes room before it.
    const bool both = image_w > 0 && label_w > 0;
    const int relation = ItemImageRelation(list);
    const bool stacked = relation == UI_LABEL_IMAGE_ABOVE || relation == UI_LABEL_IMAGE_BELOW;
    // The gap is the margin less one pixel and exists only between two things. An image of 16, a
    // label of 50 and a left margin of 4 give a gap of 3, an image width of 19 and a content width
    // of 69.
    const int gap_x = both && !stacked ? std::max(0, margins[0] - 1) : 0;
    const int gap_y = both && stacked ? std::max(0, margins[1] - 1) : 0;
    SetInt(list, k_ListImageWidth, relation == UI_LABEL_IMAGE_LEFT ? image_w + gap_x : 0);
    SetInt(list, k_ListCheckWidth, check_list ? check_w : 0);
    const int content_w = stacked ? std::max(image_w, label_w) : image_w + gap_x + label_w;
    const int content_h = stacked ? image_h + gap_y + label_h : std::max(image_h, label_h);
    // With the height already known, label_h was set to 0 above and content_h is no longer
    // meaningful, so it must not be stored.
    if (!measured_before) {
        SetInt(list, k_ListCellHeight, std::max(1, std::max(check_h, content_h)));
    }
    int width = content_w;
    if (!stops.empty()) {
        // stops holds the fixed edges alone, so its size is the index of the last column. That
        // column has no fixed edge, and its header label helps to decide how wide it must be at
        // least.
        const int last = int(stops.size());
        const char16_t* last_label = nullptr;
        if ((Int(list, a::kListType) & 1) != 0 && last < Count(list, k_ListColumnLabels)) {
            last_label = Wides(list, k_ListColumnLabels)[last];
        }
        const int last_w = Measure(list, last_label, kItemPart, {}).width;
        // check_w is taken off here and added back below, so it cancels out for the stops and
        // counts for the content. With a last stop of 150, a last label of 40, a check width of 20
        // and content of 160 this gives max(170, 160) = 170, and 190 in the end.
        width = std::max(stops.back() + last_w - check_w, content_w);
    }
    width += check_w;
    // A default column width is counted in average characters and includes the check column, as it
    // is compared with the complete width. It is exact when labels may be truncated and a minimum
    // otherwise, so that longer labels still show whole.
    if (Wrapped(list) && Int(list, a::kDefaultColumnWidth) > 0) {
        const int fixed = AverageWidth(PartFont(list, kItemPart)) * Int(list, a::kDefaultColumnWidth) + margins[0] +
                          margins[2];
        width = Int(list, a::kTruncateLabel) != 0 ? fixed : std::max(fixed, width);
    }
    SetInt(list, k_ListCellWidth, width);
    std::vector<int32_t> all = IntVector(list, k_ListColumnStops);
    // Records the natural width as a negative stop, less the check column because stops count from
    // behind it. This replaces kStretch from ColumnStops, and ResolvedStop then won't let the last
    // column shrink below its content.
    if (!all.empty() && all.back() < 0) {
        all.back() = -(width - check_w);
        SetInts(list, k_ListColumnStops, all);
    }
}

// One size serves all headings, since the scroll arithmetic uses a single heading height. A List
// that wraps vertically, or has no group labels, gets 0 x 0, and the zero height keeps headings
// out of the sums in BlockHeight.
void GroupHeadingSize(DBHandle list) {
    const int groups = Count(list, a::kGroupLabels);
    if (WrappedVertical(list) || groups == 0) {
        SetInt(list, k_ListGroupWidth, 0);
        SetInt(list, k_ListGroupHeight, 0);
        return;
    }
    int label_w = 0;
    int label_h = 0;
    for (int g = 0; g < groups; ++g) {
        const ui_text_size size = Measure(list, Wides(list, a::kGroupLabels)[g], kExpandedPart, {});
        label_w = std::max(label_w, size.width);
        label_h = std::max(label_h, size.height);
    }
    label_h = std::max(label_h, _ui_font_char_height(PartFont(list, kExpandedPart)));
    int image_w = 0;
    int image_h = 0;
    for (int g = 0; g < Count(list, a::kGroupImages); ++g) {
        image_w = std::max(image_w, ImageSize(Texts(list, a::kGroupImages)[g], false));
        image_h = std::max(image_h, ImageSize(Texts(list, a::kGroupImages)[g], true));
    }
    // An image, like the button further down, brings a gap of 8 scaled pixels with it; without one
    // neither takes room.
    if (image_w > 0) {
        image_w += _ui_scaled_pixels(8);
    }
    int button_w = 0;
    int button_h = 0;
    // The two pairs are the collapsed and the expanded button, with the left-hand part first in
    // each. The right-hand part is asked for only when the left-hand one has no image, and the
    // larger of the two states counts.
    for (const auto& [first, second] : {std::pair{71, 72}, std::pair{75, 76}}) {
        int32_t size[2] = {0, 0};
        if (_ui_style_image_size(Style(list), first, 0, nullptr, size) == 0 ||
            _ui_style_image_size(Style(list), second, 0, nullptr, size) == 0) {
            button_w = std::max(button_w, std::max(0, size[0]));
            button_h = std::max(button_h, size[1]);
        }
    }
    if (button_w > 0) {
        button_w += _ui_scaled_pixels(8);
    }
    int32_t collapsed[4];
    int32_t expanded[4];
    Margins(list, kCollapsedPart, collapsed);
    Margins(list, kExpandedPart, expanded);
    int32_t margins[4];
    // The larger margin of the collapsed and the expanded part is taken for each side, so a
    // heading keeps its size when its group is opened or closed.
    for (int side = 0; side < 4; ++side) {
        margins[side] = std::max(std::max(0, collapsed[side]), expanded[side]);
    }
    SetInt(list, k_ListGroupWidth, margins[0] + margins[2] + button_w + image_w + label_w);
    SetInt(list, k_ListGroupHeight, std::max(label_h, std::max(image_h, button_h)) + margins[1] + margins[3]);
}

// Group -1 stands for the items ahead of the first group and starts at 0. With start indices {3,
// 7} and 10 items, the blocks are 0 to 2, 3 to 6 and 7 to 9. An index beyond the items is cut to
// the item count, which leaves the group empty, and so does a group without an index.
int GroupFirstItem(DBHandle list, int group) {
    if (group < 0) {
        return 0;
    }
    const int count = Count(list, k_GroupItemIndices);
    return group < count ? std::min(Ints(list, k_GroupItemIndices)[group], ItemCount(list)) : ItemCount(list);
}

int GroupEnd(DBHandle list, int group) {
    const int groups = GroupCount(list);
    if (group + 1 < groups) {
        // If a group starts after its successor, the end is raised to its own start. The group is
        // then empty and doesn't get a negative length.
        return std::max(GroupFirstItem(list, group), GroupFirstItem(list, group + 1));
    }
    return ItemCount(list);
}

// A group without a stored state counts as expanded, and so does block -1, which has no heading
// that could open it again.
bool GroupExpanded(DBHandle list, int group) {
    return group < 0 || group >= Count(list, a::kGroupStates) ||
           static_cast<const int32_t*>(_ui_attr_retrieve_ptr(list, a::kGroupStates))[group] != 0;
}

// Groups without an entry are sensitive. A negative group is not, because there is no heading to
// act on.
bool GroupSensitive(DBHandle list, int group) {
    return group >= 0 && (group >= Count(list, k_GroupSensitivities) || Ints(list, k_GroupSensitivities)[group] != 0);
}

int PerRow(DBHandle list) {
    return std::max(1, Int(list, k_ListCellColumns));
}

// The pixel height of a heading plus the items under it; a collapsed group is its heading alone.
// With a heading of 20, cells 16 high and 7 items at 3 a row it is 20 + 3 * 16 = 68. The scroll
// range, the item positions and the hit test all add up these heights and would drift apart if one
// of them computed its own.
int BlockHeight(DBHandle list, int group) {
    const int heading = group >= 0 ? Int(list, k_ListGroupHeight) : 0;
    if (!GroupExpanded(list, group)) {
        return heading;
    }
    // The ungrouped block runs up to the first group's first item.
    const int first = GroupFirstItem(list, group);
    const int end = group < 0 ? (GroupCount(list) > 0 ? GroupFirstItem(list, 0) : ItemCount(list)) : GroupEnd(list, group);
    const int c = std::max(0, end - first);
    const int cell = Int(list, k_ListCellHeight);
    if (WrappedVertical(list)) {
        // Items run down first here, so the block is one full column high, or less when the items
        // don't fill it.
        return heading + std::min(Int(list, k_ListCellRows), c) * cell;
    }
    const int per_row = HorizontalMode(list) ? PerRow(list) : 1;
    return heading + CeilDiv(c, per_row) * cell;
}

// Tells whether one bar is needed for a body of the given size, with which being 0 for the
// horizontal and 1 for the vertical bar. A side the List doesn't have gives false, and a List that
// doesn't hide its bars gives true without looking at the contents.
bool _ui_list_bar_needed(DBHandle list, int width, int height, int which) {
    if ((_ui_list_scrollbar_sides(list) & (1 << which)) == 0) {
        return false;
    }
    if (Int(list, a::kScrollBarsWhenNeeded) == 0) {
        return true;
    }
    const int n = ItemCount(list);
    const int w = std::max(1, Int(list, k_ListCellWidth));
    const int h = std::max(1, Int(list, k_ListCellHeight));
    const bool wrapped_vertical = WrappedVertical(list);
    int rows = n;
    int columns = 1;
    if (HorizontalMode(list)) {
        // At least one cell is taken per row. The width test below can therefore ask for a
        // horizontal bar in this mode only when a single cell, or a group heading, is wider than
        // the body.
        columns = std::max(1, width / w);
        rows = std::max(1, CeilDiv(n, columns));
    } else if (wrapped_vertical) {
        rows = std::max(1, height / h);
        columns = std::max(1, CeilDiv(n, rows));
    }
    if (which == 0) {
        return width < Int(list, k_ListGroupWidth) || (!(wrapped_vertical && columns == 1) && width < columns * w);
    }
    if (HeadingsShown(list)) {
        int total = 0;
        for (int group = -1; group < GroupCount(list); ++group) {
            total += BlockHeight(list, group);
        }
        return height < total;
    }
    // A plain List with a single row gets no vertical bar, however low it is: scrolling by whole
    // rows could not show more of it.
    return (HorizontalMode(list) || rows > 1) && height < rows * h;
}

// Divides the rectangle into decoration, header, items and bars. It works from the stored
// measurements and writes nothing to the List, so it can be called for a trial size, as
// _ui_list_preferred_size does.
int _ui_list_areas(DBHandle list, int width, int height, Areas* areas) {
    width = std::max(0, width);
    height = std::max(0, height);
    const int left = Int(list, a::k_LeftDecorDim);
    const int top = Int(list, a::k_TopDecorDim);
    const int right = Int(list, a::k_RightDecorDim);
    const int bottom = Int(list, a::k_BottomDecorDim);
    const int header = Int(list, k_ListHeaderHeight);
    areas->inner = ui_krn_rect{left, top, std::max(0, width - right - left), std::max(0, height - bottom - top)};
    areas->header = ui_krn_rect{left, top, areas->inner.width, header};
    // The header's height comes off the items before the bars are considered. The header itself
    // keeps the inner width, so it also extends over a vertical bar.
    areas->items = ui_krn_rect{left, top + header, areas->inner.width, std::max(0, height - header - bottom - top)};
    const bool when_needed = Int(list, a::kScrollBarsWhenNeeded) != 0;
    const int shadow2 = 2 * Int(list, k_ListInnerShadow);
    // The body inside the inner shadow.
    auto need = [&](int w, int h, bool horizontal) {
        return _ui_list_bar_needed(list, std::max(0, w - shadow2), std::max(0, h - shadow2), horizontal ? 0 : 1);
    };
    const int hbar_h = Int(list, a::k_HorzScrollHeight);
    const int vbar_w = Int(list, a::k_VertScrollWidth);
    // Each bar takes room that may make the other one necessary. The horizontal bar is decided
    // first, the vertical one with the height that is left, and then the horizontal one once more
    // with the reduced width. No further round is needed, as by then both are shown.
    bool hneed = need(areas->items.width, areas->items.height, true);
    if (hneed) {
        areas->items.height = std::max(0, areas->items.height - hbar_h);
    }
    const bool vneed = need(areas->items.width, areas->items.height, false);
    if (vneed) {
        areas->items.width = std::max(0, areas->items.width - vbar_w);
        if (!hneed && when_needed && need(areas->items.width, areas->items.height, true)) {
            hneed = true;
            areas->items.height = std::max(0, areas->items.height - hbar_h);
        }
    }
    const int hb = hneed ? hbar_h : 0;
    const int vb = vneed ? vbar_w : 0;
    ui_krn_rect& items = areas->items;
    // A bar on the top (positions 1 to 3) or on the left (1, 4, 7) moves the items away from it; the
    // others stand below and to the right of them.
    const int position = Int(list, a::kScrollBarPosition);
    const bool bar_top = position >= 1 && position <= 3;
    const bool bar_left = position == 1 || position == 4 || position == 7;
    // The bar's place is taken before the items move. With the items at y = 30 and a bar 16 high
    // on top, the bar gets 30 and the items 46; computed after the move, the bar would cover the
    // items.
    const int hbar_y = bar_top ? items.y : items.y + items.height;
    const int vbar_x = bar_left ? items.x : items.x + items.width;
    if (bar_top) {
        items.y += hb;
    }
    if (bar_left) {
        items.x += vb;
    }
    // Built from the final items rectangle, so each bar is exactly as long as the side of the
    // items it runs along. A bar that isn't needed gets a thickness of 0.
    areas->hbar = ui_krn_rect{items.x, hbar_y, items.width, hb};
    areas->vbar = ui_krn_rect{vbar_x, items.y, vb, items.height};
    areas->hbar_needed = hneed;
    areas->vbar_needed = vneed;
    return 0;
}

// Brings the scroll attributes into line with the current size and contents. It reads the cell,
// heading and header sizes, so it belongs after the functions that measure them. A negative width
// or height means there is no size to work with yet, and everything stays as it is.
void ScrollRanges(DBHandle list) {
    const int width = Int(list, a::k_Width);
    const int height = Int(list, a::k_Height);
    if (width < 0 || height < 0) {
        return;
    }
    Areas areas{};
    _ui_list_areas(list, width, height, &areas);
    int w = 0;
    int h = 0;
    BodySize(list, areas, &w, &h);
    int lines = 0;
    const Ranges r = RangesFor(list, w, h, &lines);
    SetInt(list, a::k_VisibleLines, lines);
    if (HorizontalMode(list)) {
        // PerRow reads this value, and through it BlockHeight and the item positions.
        SetInt(list, k_ListCellColumns, lines);
    }
    if (WrappedVertical(list)) {
        SetInt(list, k_ListCellRows, std::max(1, Int(list, a::kVisibleRows)));
    }
    SetInt(list, k_ListHScrollMax, r.hmax);
    // Positions are fitted to the new ranges. If items were removed and the position was 12 with a
    // new maximum of 5, it becomes 5 and the view doesn't start behind the end.
    SetInt(list, k_ListHScrollPos, Clamp(Int(list, k_ListHScrollPos), 0, r.hmax));
    SetInt(list, k_ListVScrollMax, r.vmax);
    SetInt(list, k_ListVScrollSize, r.vpage);
    SetInt(list, k_ListVScrollPos, Clamp(Int(list, k_ListVScrollPos), 0, r.vmax));
}

// Works out the size from the rows and columns asked for, or from the contents with
// SizeByContents, then adds shadow, decoration, header and bars. Either output may be null.
void _ui_list_preferred_size(DBHandle list, ui_krn_size* size, ui_krn_size* minimum) {
    const int rows = std::max(Int(list, a::kVisibleRows), Int(list, a::kMinRows));
    const int columns = std::max(Int(list, a::kColumns), Int(list, a::kMinColumns));
    const int w = AverageWidth(PartFont(list, kItemPart));
    const int h = Int(list, k_ListCellHeight);
    const int s = Int(list, k_ListInnerShadow);
    const int sides = _ui_list_scrollbar_sides(list);
    const bool when_needed = Int(list, a::kScrollBarsWhenNeeded) != 0;
    // Permanent bars are counted from the start. Bars that appear when needed depend on the final
    // size and are added after the trial layout further down.
    const int hbar = !when_needed && (sides & 1) != 0 ? Int(list, a::k_HorzScrollHeight) : 0;
    const int vbar = !when_needed && (sides & 2) != 0 ? Int(list, a::k_VertScrollWidth) : 0;
    const int dec_w = Int(list, a::k_LeftDecorDim) + Int(list, a::k_RightDecorDim);
    const int dec_h = Int(list, a::k_TopDecorDim) + Int(list, a::k_BottomDecorDim);
    const int min_columns = Int(list, a::kMinColumns);
    const int min_rows = Int(list, a::kMinRows);
    // Without a minimum number of columns or rows the value stays 0 and does not pick up
    // decoration or bars, so it puts no limit on the width or height here.
    int min_w = min_columns < 1 ? 0 : vbar + min_columns * w + 2 * s + dec_w;
    int min_h = min_rows < 1 ? 0 : min_rows * h + hbar + 2 * s + dec_h;
    int width = 0;
    int height = 0;
    if (Int(list, a::kSizeByContents) == 0) {
        width = w * columns;
        if (Wrapped(list) && Int(list, a::kHorzCells) > 0) {
            width = std::max(width, Int(list, k_ListCellWidth) * Int(list, a::kHorzCells));
        }
        height = h * rows;
    } else {
        width = Int(list, k_ListCellWidth);
        int n = std::max(1, ItemCount(list));
        if (WrappedVertical(list)) {
            // With 10 items and 4 cells in a column, the width becomes 3 cells and n becomes 4,
            // the rows that make up the height. Without a number of cells everything stands in one
            // column.
            const int per_column = Int(list, a::kVertCells) < 1 ? n : Int(list, a::kVertCells);
            width *= CeilDiv(n, per_column);
            n = per_column;
        } else if (HorizontalMode(list)) {
            // The same turned round: 10 items at 4 a row give 4 cells across and 3 rows. Without a
            // number all items stand in one row.
            const int per_row = Int(list, a::kHorzCells) < 1 ? n : Int(list, a::kHorzCells);
            width *= per_row;
            n = CeilDiv(n, per_row);
        }
        width = std::max(width, Int(list, k_ListGroupWidth));
        if (Int(list, a::kMaxColumns) > 0) {
            width = std::min(width, Int(list, a::kMaxColumns) * w);
        }
        height = n * h + (HeadingsShown(list) ? GroupCount(list) * Int(list, k_ListGroupHeight) : 0);
    }
    width += 2 * s + vbar + dec_w;
    height += 2 * s + hbar + dec_h + Int(list, k_ListHeaderHeight);
    min_h += Int(list, k_ListHeaderHeight);
    if (when_needed) {
        Areas areas{};
        // A trial layout at the size found so far. Where it needs a bar, the bar's thickness is
        // added outside, so the contents keep the room that was computed for them.
        _ui_list_areas(list, width, height, &areas);
        if (areas.hbar_needed) {
            height += areas.hbar.height;
            min_h += min_h > 0 ? areas.hbar.height : 0;
        }
        if (areas.vbar_needed) {
            width += areas.vbar.width;
            min_w += min_w > 0 ? areas.vbar.width : 0;
        }
        width = std::max(width, min_w);
        height = std::max(height, min_h);
    }
    if (size != nullptr) {
        // Both results are held within 0 to 32767.
        size->width = Clamp(width, 0, 32767);
        size->height = Clamp(height, 0, 32767);
    }
    if (minimum != nullptr) {
        minimum->width = Clamp(min_w, 0, 32767);
        minimum->height = Clamp(min_h, 0, 32767);
    }
}

// Measures the whole List and settles its size. The order matters: the header height needs the
// split labels, the cell size needs the column stops, and the preferred size needs all of these.
// Unlike in _ui_list_preferred_size, both pointers must be valid here.
int list_get_size(DBHandle list, ui_krn_size* size, ui_krn_size* minimum) {
    SplitColumnLabels(list);
    HeaderHeight(list);
    GroupHeadingSize(list);
    ColumnStops(list, true);
    CellSize(list);
    _ui_list_scroll_bars(list, true);
    // A List without a usable size gets the preferred one; otherwise the size it has is reported
    // back unchanged.
    if (Int(list, a::k_Width) < 1 || Int(list, a::k_Height) < 1) {
        _ui_list_preferred_size(list, size, minimum);
        _ui_krn_set_min_size(list, minimum->width, minimum->height);
        _ui_krn_set_size(list, size->width, size->height);
    } else {
        size->width = Int(list, a::k_Width);
        size->height = Int(list, a::k_Height);
        minimum->width = Int(list, a::k_MinWidth);
        minimum->height = Int(list, a::k_MinHeight);
    }
    // Comes after the size has been settled, because the ranges follow from the List's width and
    // height.
    ScrollRanges(list);
    // Selection and focus are applied last, when cells and scroll ranges exist. The selected names
    // go first if there are some, otherwise the policy is applied.
    list_post_modify(list, Count(list, a::k_SelectedNames) > 0 ? a::k_SelectedNames : a::kSelectionPolicy);
    // The first of these attributes that is set to a non-empty text is applied, and the rest are
    // passed over.
    for (const int attribute : {a::kItemVisible, a::kFocus, a::k_FocusGroup, a::kEntryFocus}) {
        const char* text = nullptr;
        if (_ui_krn_has_attr(list, attribute) == 1 && _ui_attr_retrieve(list, attribute, &text) >= 0 &&
            text != nullptr && text[0] != 0) {
            list_post_modify(list, attribute);
            break;
        }
    }
    return 0;
}

// Walks the blocks from the top, adding their heights until it reaches the one that holds the
// code. with_origin includes the inner shadow, and scrolled subtracts the vertical position.
// Returns 0 with the rectangle, or -1 for a code without a place.
int _ui_list_position_rect(DBHandle list, int32_t code, bool with_origin, bool scrolled, ui_krn_rect* rect) {
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    const int shadow = Int(list, k_ListInnerShadow);
    int body_w = 0;
    int body_h = 0;
    BodySize(list, areas, &body_w, &body_h);
    const int cell_w = Int(list, k_ListCellWidth);
    const int cell_h = Int(list, k_ListCellHeight);
    int x = areas.items.x + (with_origin ? shadow : 0);
    int y = areas.items.y + (with_origin ? shadow : 0);
    if (scrolled) {
        // The stored position is in pixels while headings are shown and in rows otherwise, so only
        // the latter is multiplied by the cell height.
        y -= HeadingsShown(list) ? Int(list, k_ListVScrollPos) : Int(list, k_ListVScrollPos) * cell_h;
    }
    const int heading_h = Int(list, k_ListGroupHeight);
    for (int group = -1; group < GroupCount(list); ++group) {
        const int heading = group >= 0 && HeadingsShown(list) ? heading_h : 0;
        if (IsHeading(code) && group >= 0 && GroupOf(code) == group) {
            *rect = ui_krn_rect{x, y, body_w, heading};
            return 0;
        }
        const int first = GroupFirstItem(list, group);
        const int end = group < 0 ? (GroupCount(list) > 0 ? GroupFirstItem(list, 0) : ItemCount(list))
                                  : GroupEnd(list, group);
        if (!IsHeading(code) && code >= first && code < end && code >= 0) {
            if (!GroupExpanded(list, group)) {
                // An item of a collapsed group has no place. rect is left as it was, so a caller
                // must look at the result before using it.
                return -1;
            }
            const int k = code - first;
            int cx = x;
            int cy = y + heading;
            int w = cell_w;
            if (HorizontalMode(list)) {
                // With 3 cells a row, the item with k = 7 stands in column 1 of row 2.
                cx += (k % PerRow(list)) * cell_w;
                cy += (k / PerRow(list)) * cell_h;
            } else if (WrappedVertical(list)) {
                const int rows = std::max(1, Int(list, k_ListCellRows));
                // The horizontal position counts columns in this mode and is taken off regardless
                // of scrolled. With 4 rows and a position of 1, k = 9 lies in column 2, shown as
                // column 1, in row 1. The other modes scroll across by pixels, which this function
                // doesn't subtract.
                cx += (k / rows - Int(list, k_ListHScrollPos)) * cell_w;
                cy += (k % rows) * cell_h;
            } else {
                cy += k * cell_h;
                w = body_w;
            }
            *rect = ui_krn_rect{cx, cy, w, cell_h};
            return 0;
        }
        y += BlockHeight(list, group);
    }
    *rect = ui_krn_rect{0, 0, 0, 0};
    return -1;
}

// The counterpart of _ui_list_position_rect: it finds the heading or item under a point given in
// the List's coordinates. Where there is none, direction may tell where the point lies, using the
// numbers ScrolledTo understands: 4 and 6 back, 5 and 7 on, 14 the end.
HitResult _ui_list_hit_test(DBHandle list, int px, int py, bool clip) {
    HitResult hit;
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    const int shadow = Int(list, k_ListInnerShadow);
    int body_w = 0;
    int body_h = 0;
    BodySize(list, areas, &body_w, &body_h);
    const int body_x = areas.items.x + shadow;
    const int body_y = areas.items.y + shadow;
    const int cell_w = std::max(1, Int(list, k_ListCellWidth));
    const int cell_h = std::max(1, Int(list, k_ListCellHeight));
    const bool wrapped_vertical = WrappedVertical(list);
    // With clip, a point outside the body hits nothing. Only the axis along which the List scrolls
    // by items yields a direction, so a point beside a plain List leaves it at 0.
    if (clip && (px < body_x || py < body_y || px >= body_x + body_w || py >= body_y + body_h)) {
        if (wrapped_vertical) {
            hit.direction = px < body_x ? 4 : (px >= body_x + body_w ? 5 : 0);
        } else {
            hit.direction = py < body_y ? 6 : (py >= body_y + body_h ? 7 : 0);
        }
        return hit;
    }
    const int x = px - body_x;
    int y = py - body_y;
    // From here on y counts from the top of the contents, not of the visible body, as the block
    // heights do.
    y += HeadingsShown(list) ? Int(list, k_ListVScrollPos) : Int(list, k_ListVScrollPos) * cell_h;
    if (y < 0) {
        hit.direction = wrapped_vertical ? 0 : 6;
        return hit;
    }
    const int heading_h = HeadingsShown(list) ? Int(list, k_ListGroupHeight) : 0;
    int top = 0;
    for (int group = -1; group < GroupCount(list); ++group) {
        const int height = BlockHeight(list, group);
        // Blocks wholly above the point are skipped. That includes blocks of height 0, such as an
        // empty one ahead of the first group.
        if (y >= top + height) {
            top += height;
            continue;
        }
        if (group >= 0 && y < top + heading_h) {
            hit.code = kHeading + group;
            const std::vector<int32_t> button = IntVector(list, k_ListGroupButtonRect);
            if (button.size() >= 4) {
                // The button's rectangle is relative to the unscrolled heading. The point is
                // therefore shifted by the horizontal position across, and by the block's top
                // down.
                const int bx = x + Int(list, k_ListHScrollPos);
                const int by = y - top;
                hit.on_toggle = bx >= button[0] && bx < button[0] + button[2] && by >= button[1] &&
                                by < button[1] + button[3];
            }
            return hit;
        }
        if (!GroupExpanded(list, group)) {
            return hit;
        }
        const int first = GroupFirstItem(list, group);
        const int end = group < 0 ? (GroupCount(list) > 0 ? GroupFirstItem(list, 0) : ItemCount(list))
                                  : GroupEnd(list, group);
        const int row = (y - top - (group >= 0 ? heading_h : 0)) / cell_h;
        int index = row;
        if (wrapped_vertical) {
            // Items run down the columns. With x = 130, cells 60 wide, a scroll position of 1, 4
            // rows and row 2, the index is 2 + (2 + 1) * 4 = 14.
            index = row + (x / cell_w + Int(list, k_ListHScrollPos)) * std::max(1, Int(list, k_ListCellRows));
        } else if (HorizontalMode(list)) {
            // The space beside the last cell of a row belongs to no item. Without this test the
            // index would run on into the next row.
            if (x >= PerRow(list) * cell_w || x < 0) {
                return hit;
            }
            index = x / cell_w + row * PerRow(list);
        }
        // The last row or column may be partly filled. With 7 items at 3 a row, the two cells
        // after the last item give 7 and 8 and count as a point behind the items.
        if (index >= 0 && index < end - first) {
            hit.code = first + index;
            // Items without an entry show their check. A hidden check can't be toggled.
            const bool visible = hit.code >= Count(list, k_ListCheckVisible) ||
                                 Ints(list, k_ListCheckVisible)[hit.code] != 0;
            const int cx = x + Int(list, k_ListHScrollPos);
            const bool in_column = cx >= 0 && cx <= Int(list, k_ListCheckWidth) && Int(list, k_ListCheckWidth) > 0;
            // In a check List that neither selects nor drags, a click has no other use, so the
            // whole item toggles and not just the check column.
            const bool whole = Int(list, a::kListType) == kCheckList && Int(list, a::kValidDragSite) == 0 &&
                               Int(list, a::kSelectionPolicy) == kNoSelect;
            hit.on_toggle = (Int(list, a::kListType) & 2) != 0 && visible && (in_column || whole);
        } else {
            hit.direction = wrapped_vertical || HorizontalMode(list) ? 14 : 7;
        }
        return hit;
    }
    // The point lies below the last block.
    hit.direction = wrapped_vertical || HorizontalMode(list) ? 14 : 7;
    return hit;
}

HeaderHit _ui_list_header_column_at(DBHandle list, int px) {
    HeaderHit hit;
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    // Converts px to the scale of the column stops, which count from behind the shadow, the check
    // column and the image and don't move with scrolling.
    const int x = px - areas.header.x + Int(list, k_ListHScrollPos) - Int(list, k_ListImageWidth) -
                  Int(list, k_ListInnerShadow) - Int(list, k_ListCheckWidth);
    const int columns = Count(list, k_ListColumnStops);
    const int near = _ui_scaled_pixels(5);
    int body_w = 0;
    int body_h = 0;
    BodySize(list, areas, &body_w, &body_h);
    // Left of the first column lies the check column. In a tab List with checks its header stands
    // for all the items.
    if (Int(list, a::kListType) == kTabCheckList && x < 0) {
        hit.all_items = true;
        return hit;
    }
    int previous = 0;
    for (int column = 0; column < columns; ++column) {
        const int stop = ResolvedStop(list, column, body_w);
        // A border can be caught from both sides. With stops at 80 and 150 and a reach of 5, x =
        // 82 is already in column 1 but reports the border of column 0, as x = 77 does below. This
        // test must come before the plain one, which would answer column 1.
        if (column > 0 && x >= previous && x < previous + near) {
            hit.column = column - 1;
            hit.border = true;
            return hit;
        }
        if (x < stop) {
            hit.column = column;
            hit.border = x > stop - near;
            return hit;
        }
        previous = stop;
    }
    return hit;
}

// The column's right edge in the List's coordinates, moved by the horizontal scroll position; a
// negative column gives the start of the first one.
int _ui_list_column_x(DBHandle list, int column) {
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    int body_w = 0;
    int body_h = 0;
    BodySize(list, areas, &body_w, &body_h);
    const int stop = column < 0 ? 0 : ResolvedStop(list, column, body_w);
    return stop + Int(list, k_ListInnerShadow) + Int(list, a::k_LeftDecorDim) - Int(list, k_ListHScrollPos);
}

namespace {

// The position a scroll code asks for (bits 16 to 23 of the reason): 0 the given position, 4 and 6 a
// line back, 5 and 7 a line on, 10 and 11 a page, 12 the start, 14 the end; clamped into 0..max.
int ScrolledTo(int code, int current, int line, int amount, int page, int position, int max) {
    int next = current;
    switch (code) {
    case 0:
        next = position;
        break;
    case 4:
    case 6:
        next = current - amount * line;
        break;
    case 5:
    case 7:
        next = current + amount * line;
        break;
    case 10:
        // A page moves by at least 1, so that a List too small to show one whole line can still be
        // paged.
        next = current - std::max(1, page);
        break;
    case 11:
        next = current + std::max(1, page);
        break;
    case 12:
        next = 0;
        break;
    case 14:
        next = max;
        break;
    default:
        break;
    }
    // Callers may ask for more than there is: from 3, a page back of 10 gives -7, which becomes 0.
    return Clamp(next, 0, max);
}

// Stores a new position and repaints; 1 when it moved.
int MoveTo(DBHandle list, int attribute, int current, int next, int flags) {
    if (next == current) {
        return 0;
    }
    SetInt(list, attribute, next);
    _ui_list_redraw(list, flags);
    return 1;
}

} // namespace

// Moves the horizontal position according to the code in reason and returns 1 when it changed.
// When the List wraps vertically the position, the step and the page are in columns; otherwise
// they are in pixels, and a line is one average character.
int _ui_list_hscroll(DBHandle list, uint32_t reason, int amount, int position, bool redraw) {
    int code = int((reason >> 16) & 0xFF);
    // With control the line codes jump to the start or the end.
    if ((reason & kControl) != 0 && (code == 4 || code == 6)) {
        code = 12;
    } else if ((reason & kControl) != 0 && (code == 5 || code == 7)) {
        code = 14;
    }
    const int max = Int(list, k_ListHScrollMax);
    const int current = Int(list, k_ListHScrollPos);
    const bool wrapped_vertical = WrappedVertical(list);
    const int line = wrapped_vertical ? 1 : std::max(1, AverageWidth(PartFont(list, kItemPart)));
    // In pixel mode the maximum is the cell width less the body width, as long as no heading is
    // wider than the cell. Cell width less maximum therefore gives back the body: 500 - 200 = 300.
    const int page = wrapped_vertical ? Int(list, a::k_VisibleLines) : Int(list, k_ListCellWidth) - max;
    return MoveTo(list, k_ListHScrollPos, current, ScrolledTo(code, current, line, amount, page, position, max),
                  redraw ? 11 : 10);
}

// Derives the visible and laid out cell counts from a body that still includes the inner shadow.
// VisibleRows counts whole rows, while the cell rows and columns may also count one that is cut
// off at the edge.
void _ui_list_compute_visible_cells(DBHandle list, const ui_krn_rect& body) {
    const int shadow = Int(list, k_ListInnerShadow);
    const int w = std::max(0, body.width - 2 * shadow);
    const int h = std::max(0, body.height - 2 * shadow);
    const int cell_w = std::max(1, Int(list, k_ListCellWidth));
    const int cell_h = std::max(1, Int(list, k_ListCellHeight));
    const int rows = h / cell_h;
    int row_count = rows;
    int column_count = 1;
    if (HorizontalMode(list)) {
        const int per_row = w / cell_w;
        if (Wrapped(list)) {
            SetInt(list, a::kHorzCells, per_row);
        }
        const bool partial = h % cell_h != 0;
        // Bit 0x10000 marks a row that is partly in view, next to the cells per row in the low
        // bits. Readers that want the count have to mask it, as IntoViewTarget does.
        SetInt(list, a::k_VisibleLines, per_row | (partial ? 0x10000 : 0));
        row_count = partial ? rows + 1 : rows;
        column_count = per_row;
    } else if (!Wrapped(list)) {
        SetInt(list, a::k_VisibleLines, rows);
        // Includes a partial row: a height of 100 with cells of 16 gives 6 visible rows but 7 cell
        // rows.
        row_count = CeilDiv(h, cell_h);
    } else {
        const int columns = w / cell_w;
        const bool partial = w % cell_w != 0;
        SetInt(list, a::k_VisibleLines, columns | (partial ? 0x10000 : 0));
        // Here the partial cell is a column. The row count stays at the whole rows, since items
        // continue in the next column after the last row that fits.
        column_count = partial ? columns + 1 : columns;
        SetInt(list, a::kVertCells, rows);
    }
    SetInt(list, a::kVisibleRows, rows);
    // Both are divisors in the item arithmetic, so a body smaller than one cell still counts 1.
    SetInt(list, k_ListCellRows, std::max(1, row_count));
    SetInt(list, k_ListCellColumns, std::max(1, column_count));
}

// The expand button of a heading, relative to the heading: at the start of its content when the
// style has the left-hand button, else at the end of the cell; empty without a button image.
void _ui_list_group_button_rect(DBHandle list, const ui_krn_rect& body) {
    const int body_width = std::max(0, body.width - 2 * Int(list, k_ListInnerShadow));
    const int height = Int(list, k_ListGroupHeight);
    int32_t size[2] = {0, 0};
    const int part = GroupButtonPart(list, false);
    if (height <= 0 || _ui_style_get_part_size(Style(list), part, size) != 0 || size[0] <= 0) {
        _ui_attr_modify(list, k_ListGroupButtonRect, 0, 0);
        return;
    }
    // The band starts at 0, 0, which makes the result relative to the heading; one rectangle then
    // serves all of them.
    const uiRect band{0, 0, body_width, height};
    uiRect content = band;
    _ui_style_content_rect(Style(list), kCollapsedPart, &band, &content);
    const bool left = part == kLeftButtonPart;
    // At the end of the cell, or of the heading when the cell is narrower: never before its start.
    const int end = std::max(Int(list, k_ListCellWidth), content.x + content.width);
    const int x = left ? content.x : std::max(content.x, end - size[0]);
    // Centred in the content's height: with 20 for the content and 9 for the button, the button
    // starts 5 pixels below the content's top.
    SetInts(list, k_ListGroupButtonRect, {x, content.y + (content.height - size[1]) / 2, size[0], size[1]});
}

// A tab List has its image before the label whatever ButtonAlignment says, because its columns are
// laid out from behind the image.
int ItemImageRelation(DBHandle list) {
    if ((Int(list, a::kListType) & 1) != 0) {
        return UI_LABEL_IMAGE_LEFT;
    }
    return _ui_label_position_cells(Int(list, a::kButtonAlignment)).relation;
}

// Reads the image attributes by the same rules as the stored helper in CellSize: automatic is 0, a
// flagged value is in pixels in its low 16 bits, and other values are scaled. The two have to
// agree, or images and cells would differ in size.
int ItemImageSize(DBHandle list, bool height) {
    const int32_t v = Int(list, height ? a::kImageHeight : a::kImageWidth);
    if (v == kAutomaticSize) {
        return 0;
    }
    return (v & kMeasured) != 0 ? (v & 0xFFFF) : _ui_scale_by_dpi(v);
}

// The heading's button part: the left-hand variant when the style has it, else the right-hand one.
int GroupButtonPart(DBHandle list, bool expanded) {
    // Yields 71 or 72 for a collapsed group and 75 or 76 for an expanded one. These are the pairs
    // GroupHeadingSize measures.
    const int left = expanded ? kLeftButtonPart + 4 : kLeftButtonPart;
    return _ui_style_has_part(Style(list), left, 0) == 1 ? left : left + 1;
}

namespace {

// The width column i needs: its header cell in a tab List, and its field of every item's label.
int FittedWidth(DBHandle list, int column) {
    int widest = 0;
    int32_t margins[4];
    if ((Int(list, a::kListType) & 1) != 0) {
        const char16_t* label =
            column < Count(list, k_ListColumnLabels) ? Wides(list, k_ListColumnLabels)[column] : nullptr;
        Margins(list, kHeaderPart, margins);
        int cell = Measure(list, label, kHeaderPart, {}).width + margins[0] + margins[2];
        const int32_t arrow = column < Count(list, k_ListColumnArrows) ? Ints(list, k_ListColumnArrows)[column] : 0;
        // A sort arrow shares the header cell with the label, so its width is added. The value 1
        // uses the image of part 39 and other non-zero values that of part 41.
        if (arrow != 0) {
            int32_t size[2] = {0, 0};
            if (_ui_style_image_size(Style(list), arrow == 1 ? 39 : 41, 0, nullptr, size) == 0 && size[0] > 0) {
                cell += size[0];
            }
        }
        if (column == 0 && (Int(list, a::kListType) & 2) == 0) {
            cell += Int(list, k_ListInnerShadow);
        }
        widest = cell;
    }
    Margins(list, kItemPart, margins);
    std::u16string storage;
    for (int i = 0; i < ItemCount(list); ++i) {
        const char16_t* label = LabelOf(list, i, &storage);
        int field = 0;
        const char16_t* start = label;
        // Walks the label and cuts it at the tabs. In "a\tbb\tc" column 1 is "bb". The terminating
        // zero ends a field as a tab does, so the last one is measured too, and a label with too
        // few fields adds nothing.
        for (const char16_t* c = label; c != nullptr; ++c) {
            if (*c == u'\t' || *c == 0) {
                if (field == column) {
                    const std::u16string text(start, size_t(c - start));
                    widest = std::max(widest, Measure(list, text.c_str(), kItemPart, {}).width + margins[0] +
                                                  margins[2]);
                }
                if (*c == 0) {
                    break;
                }
                ++field;
                start = c + 1;
            }
        }
    }
    return widest;
}

} // namespace

// Gives a column a new width, or with fit the width its contents need, and lays the List out
// again. A column that doesn't exist is ignored.
void _ui_list_set_column_width(DBHandle list, int column, int width, bool fit, bool redraw) {
    std::vector<int32_t> stops = IntVector(list, k_ListColumnStops);
    if (column < 0 || column >= int(stops.size())) {
        return;
    }
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    int body_w = 0;
    int body_h = 0;
    BodySize(list, areas, &body_w, &body_h);
    const int left = column > 0 ? ResolvedStop(list, column - 1, body_w) : 0;
    int edge = std::max(0, left + width);
    if (fit) {
        edge = FittedWidth(list, column);
        // FittedWidth gives a width, while a stop is an edge, so the column's left edge is added.
        // The first column starts at 0 and in a List without a header makes room for the check
        // instead.
        if (column > 0) {
            edge += left;
        } else if (Int(list, k_ListHeaderHeight) < 1) {
            edge += Int(list, k_ListCheckWidth);
        }
    }
    const int delta = edge - ResolvedStop(list, column, body_w);
    // An unchanged edge ends here, which spares the new layout and the repaint.
    if (delta == 0) {
        return;
    }
    // Later edges move by the same amount, so the other fixed columns keep their widths. Widening
    // column 0 of {80, 150, -200} from 80 to 100 gives {100, 170, -200}: column 1 remains 70 wide.
    for (int j = column; j < int(stops.size()); ++j) {
        if (stops[j] >= 0) {
            stops[j] += delta;
        } else if (j == column) {
            stops[j] = -edge;
        }
    }
    SetInts(list, k_ListColumnStops, stops);
    _ui_list_store_column_stops(list);
    // The cell width follows from the stops and the horizontal range from the cell width, hence
    // this order. The cell height has normally been measured by now and doesn't change.
    CellSize(list);
    ScrollRanges(list);
    if (redraw) {
        // Laid out again, and the new widths shown at once.
        _ui_list_redraw(list, 32 | 1 | 8);
    }
}

// The resource the List was made from keeps the new stops, so a List made from it again shows the
// same widths; TabStops, kept in average characters, are written again from the stops.
void _ui_list_store_column_stops(DBHandle list) {
    const std::vector<int32_t> stops = IntVector(list, k_ListColumnStops);
    const DBHandle resource = _ui_krn_get_resource(list);
    // Without a valid resource apart from the List itself there is nothing more to write to; the
    // List's own attribute already has the stops.
    if (resource != DB_NULL_HANDLE && resource != list && db_key_is_valid(resource)) {
        _ui_attr_modify(resource, k_ListColumnStops, intptr_t(stops.data()), int(stops.size()));
    }
    // TabStops are rewritten only if the List has some. With a single stop there is no fixed edge
    // to derive them from.
    if (Count(list, a::kTabStops) == 0 || stops.size() < 2) {
        return;
    }
    int32_t margins[4];
    Margins(list, kItemPart, margins);
    const int w = std::max(1, AverageWidth(PartFont(list, kItemPart)));
    std::vector<int32_t> tabs;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        // Reverses the formula in ColumnStops and rounds to the nearest character: with w = 7 and
        // margins of 6, a stop of 76 gives (70 + 3) / 7 = 10 again, and 79 gives 10 as well. The
        // last stop is left out by the loop, since TabStops describe the edges before it.
        tabs.push_back((stops[i] - margins[0] - margins[2] + w / 2) / w);
    }
    SetInts(list, a::kTabStops, tabs);
}

} // namespace list

// Vertical scrolling by rows, or by pixels while headings are shown: 1 when it scrolled and asked for
// the bar's repaint only, 0 otherwise (with redraw the body repaints too).
int _ui_list_vscroll(DBHandle list, uint32_t reason, int amount, int position, bool redraw) {
    using namespace list;
    namespace a = uiattr;
    const int max = Int(list, k_ListVScrollMax);
    const int current = Int(list, k_ListVScrollPos);
    // With headings the position is in pixels, so a line is worth one cell height; otherwise it is
    // one row.
    const int line = HeadingsShown(list) ? std::max(1, Int(list, k_ListCellHeight)) : 1;
    const int page = Int(list, k_ListVScrollSize);
    // A step of several lines that would pass the page moves one line.
    if (amount > 1 && line * amount > page) {
        amount = 1;
    }
    const int moved = MoveTo(list, k_ListVScrollPos, current,
                             ScrolledTo(int((reason >> 16) & 0xFF), current, line, amount, page, position, max),
                             redraw ? 5 : 4);
    return moved != 0 && !redraw ? 1 : 0;
}

namespace list {

// The scroll target that brings a position into view, by rows or columns (by pixels with headings);
// false when it is in view already. With fully the position must show whole.
bool IntoViewTarget(DBHandle list, int32_t code, bool fully, bool* horizontal, int* target) {
    *horizontal = false;
    if (code < 0) {
        return false;
    }
    const int visible_rows = Int(list, a::kVisibleRows);
    // The mask removes the flag for a partly visible line; left in, it would make the List seem to
    // show thousands of lines.
    const int visible_lines = Int(list, a::k_VisibleLines) & 0xFFFF;
    if (HeadingsShown(list)) {
        ui_krn_rect rect{};
        // Asked for without origin and scrolling, because the target is a position within the
        // contents. Items of collapsed groups have no rectangle and cause no scrolling.
        if (_ui_list_position_rect(list, code, false, false, &rect) != 0) {
            return false;
        }
        Areas areas{};
        _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
        const int top = rect.y - areas.items.y;
        const int bottom = top + rect.height;
        const int band_top = Int(list, k_ListVScrollPos);
        const int band_bottom = band_top + Int(list, k_ListVScrollSize);
        // A position above the band is brought to its top, one below it to its bottom, so the List
        // scrolls no further than needed. With the band at 100 to 160 and an item at 150 to 170,
        // fully gives a target of 110; without it the visible part is enough and nothing moves.
        if (fully ? top < band_top : bottom <= band_top) {
            *target = top;
        } else if (fully ? bottom > band_bottom : top >= band_bottom) {
            *target = bottom - Int(list, k_ListVScrollSize);
        } else {
            return false;
        }
        return true;
    }
    // Without headings shown a heading has no row to scroll to.
    if (IsHeading(code)) {
        return false;
    }
    if (WrappedVertical(list)) {
        *horizontal = true;
        const int column = code / std::max(1, Int(list, k_ListCellRows));
        const int first = Int(list, k_ListHScrollPos);
        if (column < first) {
            *target = column;
        } else if (column >= first + (fully ? visible_lines : Int(list, k_ListCellColumns))) {
            *target = column - visible_lines + 1;
        } else {
            return false;
        }
        return true;
    }
    const bool across = HorizontalMode(list);
    const int row = across ? code / PerRow(list) : code;
    const int first = Int(list, k_ListVScrollPos);
    const int limit = across ? (fully ? visible_rows : Int(list, k_ListCellRows)) : (fully ? visible_rows : visible_lines);
    if (row < first) {
        *target = row;
    } else if (row >= first + limit) {
        *target = row - visible_rows + 1;
    } else {
        return false;
    }
    return true;
}

} // namespace list

int _ui_list_scroll_into_view(DBHandle list, int32_t code, bool fully, bool redraw) {
    bool horizontal = false;
    int target = 0;
    if (!list::IntoViewTarget(list, code, fully, &horizontal, &target)) {
        return 0;
    }
    // Reason 0 carries code 0, which takes the target as the new position and clamps it to the
    // range. The two branches report differently: the horizontal one returns 1 whenever the List
    // moved, the vertical one only when it moved without redraw.
    return horizontal ? list::_ui_list_hscroll(list, 0, 0, target, redraw) : _ui_list_vscroll(list, 0, 0, target, redraw);
}
