// The Tab's button strip: its style metrics, the size of each button, the page area for an outer
// size and back, the distribution of the buttons over rows, the rectangle and part of every button,
// the scrolled single row with its private scroll bar, and the hit test.
#include "ui/containers/detail/tab.h"

#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/text/composite_label.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace tab {
namespace {

// The class the strip's scroll bar is made of: the one place that names it.
constexpr int kScrollBarClass = UI_CLASS_SCROLL_BAR;

// Any nonzero answer from the style counts as having the part; the callers then take the style's
// own values instead of the classic ones.
bool StyleHas(DBHandle tab, int part) {
    return _ui_style_has_part(StyleOf(tab), part, 0) != 0;
}

// The classic look draws tabs itself: its margins for the parts a style does not give.
void ClassicMargins(int side, int role, int32_t* m) {
    // Margins run left, top, right, bottom. Clearing them first is what gives the body part its
    // zero margins, since its case below returns without writing.
    std::fill(m, m + 4, 0);
    switch (role) {
    case kStrip:
        // Two pixels along the strip and on its outer edge, one towards the page.
        m[0] = m[1] = m[2] = m[3] = 2;
        (side == kTop ? m[3] : side == kBottom ? m[1] : side == kLeft ? m[2] : m[0]) = 1;
        return;
    case kPage:
        m[0] = m[1] = m[2] = m[3] = 2;
        return;
    case kBody:
        return;
    // Every other role, the buttons in all their variants, gets 6 pixels left and right and 3
    // above and below.
    default:
        m[0] = m[2] = 6;
        m[1] = m[3] = 3;
        return;
    }
}

// Turns a style part back into a role for ClassicMargins. The two fixed parts that PagePart and
// BodyPart fall back to do not depend on Base(tab), so they are converted by a constant of their
// own.
int RoleOf(DBHandle tab, int part) {
    if (part == kTabPagePart || part == kTabBodyPart) {
        return part - 96;
    }
    return part - Base(tab);
}

// Adds the half-open range [from, to), cut off at the end of the list, in 64 bits so that many
// long buttons cannot overflow the total.
int64_t Sum(const std::vector<int32_t>& values, size_t from, size_t to) {
    int64_t total = 0;
    for (size_t i = from; i < to && i < values.size(); ++i) {
        total += values[i];
    }
    return total;
}

} // namespace

// The Tab's own font wins; both 0 and DB_NULL_HANDLE count as unset. After that only the first
// entry of the system table is tried, and only if it is of the default kind, so the result can
// still be DB_NULL_HANDLE.
DBHandle FontOf(DBHandle tab) {
    const auto font = DBHandle(uint32_t(Int(tab, uiattr::k_Font)));
    if (font != 0 && font != DB_NULL_HANDLE) {
        return font;
    }
    const UiSystemFontEntry* table = _ui_system_font_table();
    return table != nullptr && table[0].kind == UI_FONT_DEFAULT ? table[0].font : DB_NULL_HANDLE;
}

// The choice between style and classic look is made for each part separately, so one Tab can mix
// both. The array must hold four values.
void PartMargins(DBHandle tab, int part, int32_t* margins) {
    if (StyleHas(tab, part)) {
        std::fill(margins, margins + 4, 0);
        _ui_style_get_margins(StyleOf(tab), part, margins);
        return;
    }
    ClassicMargins(Side(tab), RoleOf(tab, part), margins);
}

// Only a style can give an offset; a part it does not have keeps 0, 0.
void ContentOffset(DBHandle tab, int part, int32_t* offset) {
    offset[0] = offset[1] = 0;
    if (StyleHas(tab, part)) {
        _ui_style_get_content_offset(StyleOf(tab), part, 0, offset);
    }
}

// Falls back to the fixed part when the style lacks the one at this Tab's base. PartMargins
// accepts either, because RoleOf maps both to a role.
int PagePart(DBHandle tab) {
    const int part = Base(tab) + kPage;
    return StyleHas(tab, part) ? part : kTabPagePart;
}

int BodyPart(DBHandle tab) {
    const int part = Base(tab) + kBody;
    return StyleHas(tab, part) ? part : kTabBodyPart;
}

// Gives left, top, right and bottom, all zero for an undecorated Tab. Metrics does not call this
// but reads the four decor attributes, so those have to be current before any layout.
void tab_calc_decor_dims(DBHandle tab, int32_t* dims) {
    std::fill(dims, dims + 4, 0);
    if (Decorated(tab)) {
        PartMargins(tab, PagePart(tab), dims);
    }
}

// Gathers the strip's margins (ml to mb), its content offset (cx, cy) and, for a decorated Tab,
// the decor widths around the page (dl to db). The values are read afresh on each call, so a
// result should not be kept across a change of style or side.
StripMetrics Metrics(DBHandle tab) {
    StripMetrics m;
    int32_t margins[4];
    PartMargins(tab, Base(tab) + kStrip, margins);
    m.ml = margins[0];
    m.mt = margins[1];
    m.mr = margins[2];
    m.mb = margins[3];
    int32_t offset[2];
    ContentOffset(tab, Base(tab) + kStrip, offset);
    m.cx = offset[0];
    m.cy = offset[1];
    if (Decorated(tab)) {
        m.dl = Int(tab, uiattr::k_LeftDecorDim);
        m.dt = Int(tab, uiattr::k_TopDecorDim);
        m.dr = Int(tab, uiattr::k_RightDecorDim);
        m.db = Int(tab, uiattr::k_BottomDecorDim);
    }
    return m;
}

// The bar is the Tab's sub component 0. Zero, null and no longer valid handles all become
// DB_NULL_HANDLE, so callers need only that one test.
DBHandle ScrollBar(DBHandle tab) {
    const DBHandle bar = _ui_krn_get_sub_component(tab, 0);
    return bar != DB_NULL_HANDLE && bar != 0 && db_key_is_valid(bar) != 0 ? bar : DB_NULL_HANDLE;
}

namespace {

bool BarVisible(DBHandle tab) {
    const DBHandle bar = ScrollBar(tab);
    return bar != DB_NULL_HANDLE && Int(bar, uiattr::kVisible) != 0;
}

// Without a bar the result is an empty rectangle, which tab_place_scroll_bar takes as nothing to
// place.
ui_krn_rect tab_calc_scroll_rect(DBHandle tab, const ui_krn_rect& outer) {
    const DBHandle bar = ScrollBar(tab);
    if (bar == DB_NULL_HANDLE) {
        return {};
    }
    const StripMetrics m = Metrics(tab);
    const int32_t width = std::max(0, Int(bar, uiattr::k_Width));
    const int32_t height = std::max(0, Int(bar, uiattr::k_Height));
    switch (Side(tab)) {
    case kTop:
        // The bar sits at the far end of the strip, two pixels inside the decor. With an outer
        // width of 300, a right decor of 4 and a bar 32 wide, x is 300 - 4 - 32 - 2 = 262, and the
        // bar ends at 294.
        return {outer.width - m.dr - width - 2, m.dt + 2, width, height};
    case kBottom:
        return {outer.width - m.dr - width - 2, outer.height - height - m.db - 2, width, height};
    case kRight:
        return {outer.width - width - 2, outer.height - height - 2, width, height};
    default:
        return {width + 2, outer.height - height - 2, width, height};
    }
}

// The room the scroll bar takes along the strip.
int32_t BarRoom(DBHandle tab) {
    // Visibility is not asked: the room is reserved as soon as a bar exists, so the outer size
    // computed from a page does not jump when the bar appears.
    const DBHandle bar = ScrollBar(tab);
    if (bar == DB_NULL_HANDLE) {
        return 0;
    }
    return (Horizontal(tab) ? std::max(0, Int(bar, uiattr::k_Width)) : std::max(0, Int(bar, uiattr::k_Height))) + 6;
}

// The visible buttons' minimum lengths: all, or while the scroll bar shows, those of its range.
std::vector<int32_t> tab_visible_min_widths(DBHandle tab) {
    std::vector<int32_t> lengths = Ints(tab, k_TabButtonMinWidths);
    if (!BarVisible(tab)) {
        return lengths;
    }
    const DBHandle bar = ScrollBar(tab);
    const int first = std::clamp(Int(bar, uiattr::kInteger), 0, int(lengths.size()));
    // The bar's maximum is the number of hidden buttons, so the rest are visible. With 8 buttons,
    // maximum 3 and position 2, the result is the 5 lengths of buttons 2 to 6. The clamps keep the
    // range inside the list when the bar's values are older than the buttons.
    const int count = std::clamp(int(lengths.size()) - Int(bar, uiattr::kMaxInteger), 0, int(lengths.size()) - first);
    return std::vector<int32_t>(lengths.begin() + first, lengths.begin() + first + count);
}

// Fills rows greedily; start is the fixed cost that every row pays again. With start 10, limit 100
// and three buttons of 40, the sums go 50, 90, 130, so the third button opens row 2. An empty list
// counts as one row.
int CountRows(const std::vector<int32_t>& lengths, int64_t start, int64_t limit) {
    int rows = 1;
    int64_t running = start;
    for (const int32_t length : lengths) {
        running += length;
        if (running > limit) {
            ++rows;
            running = length + start;
        }
    }
    return rows;
}

} // namespace

// Describes one button's label and returns the flags that _ui_label_set needs with it. The label
// points into *text, so text must outlive the label and stay unchanged while it is used.
uint32_t ButtonLabel(DBHandle tab, int item, ButtonText* text, uiCompositeLabel* label) {
    const std::vector<std::u16string> labels = WStrs(tab, uiattr::kLabels);
    const std::vector<std::string> images = Strs(tab, uiattr::kItemImage);
    const DBHandle page = PageOf(tab, item);
    text->text = item >= 0 && item < int(labels.size()) ? labels[item] : u"";
    // The Tab's own image list decides for every index it covers, even with an empty string; the
    // page's bitmap is used only for buttons beyond the end of that list.
    text->image = item >= 0 && item < int(images.size()) ? images[item]
                  : page != DB_NULL_HANDLE                ? Text(page, uiattr::kBitmap)
                                                          : "";
    int32_t margins[4];
    PartMargins(tab, Base(tab) + kButton, margins);
    *label = uiCompositeLabel{};
    label->margin_left = margins[0];
    label->margin_top = margins[1];
    label->margin_right = margins[2];
    label->margin_bottom = margins[3];
    label->font = FontOf(tab);
    label->position = Side(tab) == kLeft ? 441 : Side(tab) == kRight ? 661 : 551;
    label->text_colour = -1;
    label->image_fg = -1;
    label->image_bg = -1;
    label->format.style = StyleOf(tab);
    label->format.style_part = -1;
    label->text = text->text.c_str();
    // An empty image name is passed as null rather than as an empty string.
    label->image = text->image.empty() ? nullptr : text->image.c_str();
    // The text format is a property of the page, not of the Tab, so buttons of one strip can mix
    // plain, RTF and HTML labels. A button without a page is plain.
    const int32_t rich = page != DB_NULL_HANDLE ? Int(page, uiattr::kRichText) : 0;
    return rich == 2 ? UI_LABEL_HTML : rich == 1 ? UI_LABEL_RTF : 0;
}

// Measures every label and stores natural lengths, minimum lengths and the common thickness. The
// row and rectangle calculations read these attributes instead of measuring, so this has to run
// first after a change of labels, font or style. An undecorated Tab keeps whatever was stored.
void tab_calc_btn_sizes(DBHandle tab) {
    if (!Decorated(tab)) {
        return;
    }
    const int count = int(WStrs(tab, uiattr::kLabels).size());
    // Labels may shrink only in a horizontal strip without a scroll bar; a bar deals with lack of
    // room by hiding buttons instead.
    const bool truncate = Int(tab, uiattr::kTruncateLabel) != 0 && Horizontal(tab) && ScrollBar(tab) == DB_NULL_HANDLE;
    std::vector<int32_t> widths;
    std::vector<int32_t> minimum;
    int32_t thickness = 0;
    for (int i = 0; i < count; ++i) {
        ButtonText text;
        uiCompositeLabel label;
        const uint32_t flags = ButtonLabel(tab, i, &text, &label);
        _ui_label_set(&label, flags);
        int32_t least = 0;
        if (truncate) {
            // Measuring a copy without text gives the length that margins and image need, the
            // least a truncated button can have.
            uiCompositeLabel bare = label;
            bare.text = u"";
            _ui_label_set(&bare, flags);
            least = bare.width;
        }
        const int32_t length = Horizontal(tab) ? label.width : label.height;
        widths.push_back(length);
        // Without truncation the minimum equals the natural length, so the shrinking in
        // tab_calc_btn_rects has nothing to take away. The std::min keeps the minimum from
        // exceeding the natural length.
        minimum.push_back(truncate ? std::min(least, length) : length);
        // The thickest label sets the thickness of all buttons, so all rows are equally thick and
        // a row's place is a plain multiple of it.
        thickness = std::max(thickness, Horizontal(tab) ? label.height : label.width);
    }
    PutInts(tab, k_TabButtonWidths, widths);
    PutInts(tab, k_TabButtonMinWidths, minimum);
    Set(tab, k_TabButtonHeight, thickness);
}

// Mode 0 derives the outer size from the page size, mode 1 the page from the outer size. A
// negative rows asks for the rows to be counted, which mode 0 does in any case. Returns the number
// of rows, 0 when there is no strip.
int tab_calc_areas(DBHandle tab, int mode, int rows, ui_krn_rect* outer, ui_krn_rect* page) {
    // Without decoration or measured buttons the page and the outer area coincide. Mode 0 then
    // leaves the page's position untouched.
    if (!Decorated(tab) || Ints(tab, k_TabButtonWidths).empty()) {
        if (mode == 0) {
            outer->width = page->width;
            outer->height = page->height;
        } else {
            *page = {0, 0, outer->width, outer->height};
        }
        return 0;
    }
    // Along the strip and across it: x and width for a top or bottom strip, y and height otherwise.
    const StripMetrics m = Metrics(tab);
    const bool horizontal = Horizontal(tab);
    const int side = Side(tab);
    const bool leading = side == kTop || side == kLeft; // the strip before the page across
    // These are references: writing outer_along changes the width or the height of the caller's
    // rectangle, depending on the side. That lets the arithmetic below serve all four sides.
    int32_t& outer_along = horizontal ? outer->width : outer->height;
    int32_t& outer_across = horizontal ? outer->height : outer->width;
    int32_t& page_along = horizontal ? page->width : page->height;
    int32_t& page_across = horizontal ? page->height : page->width;
    int32_t& page_along_at = horizontal ? page->x : page->y;
    int32_t& page_across_at = horizontal ? page->y : page->x;
    const int32_t decor_along = horizontal ? m.dl + m.dr : m.dt + m.db;
    const int32_t strip_along = horizontal ? m.ml + m.cx + m.mr : m.mt + m.cy + m.mb;
    const int32_t decor_start = horizontal ? m.dt : m.dl;
    const int32_t decor_end = horizontal ? m.db : m.dr;
    // The strip's margin on the edge away from the page; page_margin is the one that faces the
    // page.
    const int32_t outer_margin = side == kTop ? m.mt : side == kBottom ? m.mb : side == kLeft ? m.ml : m.mr;
    const int32_t page_margin = side == kTop ? m.mb : side == kBottom ? m.mt : side == kLeft ? m.mr : m.ml;
    const int32_t h = Int(tab, k_TabButtonHeight);
    if (mode == 1) {
        // This must precede the row count only in the sense of the page's length; the count itself
        // works on the outer length, which is an input in this mode.
        page_along = outer_along - decor_along;
    }
    if (rows < 0 || mode == 0) {
        const std::vector<int32_t> lengths = tab_visible_min_widths(tab);
        if (mode == 0) {
            // At least as long as the longest single button with the room of the scroll bar.
            outer_along = page_along + decor_along;
            const int32_t room = BarRoom(tab);
            for (auto it = lengths.rbegin(); it != lengths.rend(); ++it) {
                outer_along = std::max<int32_t>(outer_along, *it + strip_along + room);
            }
            // The outer length may have grown to hold the longest button, so the page is stretched
            // to match it.
            page_along = outer_along - decor_along;
        }
        // A strip with its scroll bar never wraps, shown or not.
        rows = ScrollBar(tab) != DB_NULL_HANDLE ? 1 : CountRows(lengths, strip_along, outer_along);
    }
    // The outer margin counts only for a single row. With buttons 22 thick and a margin of 2, one
    // row takes 24 and three rows take 66. tab_calc_btn_rects places its rows by the same rule, so
    // both must change together.
    const int32_t t = rows >= 2 ? rows * h : h + outer_margin;
    // On the side of the strip the gap to the page is the smaller of decor and strip margin; on
    // the opposite side it is the full decor. For a top strip with decor 2 and page margin 1, g is
    // 1 and f is 2.
    const int32_t g = leading ? std::min(decor_start, page_margin) : decor_start;
    const int32_t f = leading ? decor_end : std::min(page_margin, decor_end);
    if (mode == 0) {
        outer_across = page_across + t + f + g;
    }
    page_along_at = horizontal ? m.dl : m.dt;
    page_across_at = leading ? t + g : g;
    // In mode 0 this only gives back the value it started from. In mode 1, with outer height 200,
    // t 24, g 1 and f 2, the page starts at 25 and is 173 high, ending 2 above the outer edge.
    page_across = outer_across - t - f - g;
    return rows;
}

// The best distribution by a search whose work is polynomial: the narrowest widest row is the
// smallest row sum bound that admits a division into the rows; the most even is then the largest
// smallest row that still admits one; of the divisions within both, the walk in descending order
// of the first rows would find first the greatest, which a greedy pass over a suffix table gives.
std::vector<int32_t> DistributeRows(const std::vector<int32_t>& lengths, int rows, int64_t available) {
    const int n = int(lengths.size());
    std::vector<int32_t> first(size_t(std::max(rows, 0)), 1);
    // A row may not be empty, so fewer buttons than rows, or no rows at all, give an empty list.
    if (rows < 1 || n < rows) {
        return {};
    }
    // The fallback division: one button in every row but the first, which takes the rest. Five
    // buttons in three rows give {3, 1, 1}.
    first[0] = n - rows + 1;
    // Prefix sums make the length of any run of buttons one subtraction.
    std::vector<int64_t> prefix(size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        prefix[i + 1] = prefix[i] + lengths[i];
    }
    auto segment = [&](int from, int to) { return prefix[to] - prefix[from]; };
    // can[i][r]: buttons i.. fill exactly r rows whose sums lie within [low, high].
    std::vector<std::vector<char>> can(size_t(n) + 1, std::vector<char>(size_t(rows) + 1, 0));
    // Rebuilds the whole table for one pair of bounds, working from the last button back so that
    // can[j] is ready when can[i] needs it. Returns whether all buttons fit into exactly the given
    // number of rows.
    auto fill = [&](int64_t low, int64_t high) {
        for (auto& row : can) {
            std::fill(row.begin(), row.end(), 0);
        }
        can[n][0] = 1;
        for (int i = n - 1; i >= 0; --i) {
            for (int r = 1; r <= rows; ++r) {
                // The upper limit leaves at least one button for each of the r - 1 rows that
                // follow.
                for (int j = i + 1; j <= n - (r - 1); ++j) {
                    const int64_t sum = segment(i, j);
                    if (sum > high) {
                        break;
                    }
                    if (sum >= low && can[j][r - 1] != 0) {
                        can[i][r] = 1;
                        break;
                    }
                }
            }
        }
        return can[0][rows] != 0;
    };
    // Both the widest and the narrowest row of any division are sums of consecutive buttons, so
    // these sums are the only bounds worth trying. Sorted and without duplicates they can be
    // searched by halving.
    std::vector<int64_t> sums;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            sums.push_back(segment(i, j));
        }
    }
    std::sort(sums.begin(), sums.end());
    sums.erase(std::unique(sums.begin(), sums.end()), sums.end());
    // Far below any row sum, so the first search has in effect no lower bound.
    const int64_t lowest = std::numeric_limits<int64_t>::min() / 4;
    // The smallest bound on the widest row (the last candidate always admits a division).
    size_t lo = 0;
    size_t hi = sums.size() - 1;
    // Halving works because a division that keeps within one bound also keeps within every larger
    // one.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (fill(lowest, sums[mid])) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    const int64_t widest = sums[lo];
    // The largest smallest row under that bound.
    size_t low_index = 0;
    // The narrowest row cannot exceed the widest, so the search ends at the bound just found.
    // Index 0, the smallest sum of all, always admits a division.
    size_t high_index = lo;
    while (low_index < high_index) {
        // Rounding up is needed because the success branch sets low_index to mid; rounded down,
        // two neighbouring indices would repeat forever.
        const size_t mid = (low_index + high_index + 1) / 2;
        if (fill(sums[mid], widest)) {
            low_index = mid;
        } else {
            high_index = mid - 1;
        }
    }
    const int64_t narrowest = sums[low_index];
    const int64_t spread = widest - narrowest;
    // The best division is used only if its widest row is shorter than the space. An exact fit
    // passes too, provided the narrowest row is longer than zero, which is what spread < available
    // then means. Otherwise the fallback division is returned.
    if (!(widest < available || (widest == available && spread < available))) {
        return first;
    }
    // The table still holds the last bounds the search tried, which need not be the final ones, so
    // it is filled again before the walk.
    fill(narrowest, widest);
    std::vector<int32_t> best;
    int at = 0;
    for (int r = rows; r >= 1; --r) {
        // Tries the longest row first and accepts it only if the remaining buttons can still fill
        // the remaining rows. Because of that table test no choice has to be taken back.
        for (int j = n - (r - 1); j > at; --j) {
            const int64_t sum = segment(at, j);
            if (sum >= narrowest && sum <= widest && can[j][r - 1] != 0) {
                best.push_back(j - at);
                at = j;
                break;
            }
        }
    }
    return int(best.size()) == rows ? best : first;
}

// Stores the number of rows and the number of buttons in each. It needs the lengths from
// tab_calc_btn_sizes, and tab_calc_btn_rects and tab_row_rotation read the layout it leaves.
void tab_calc_rows(DBHandle tab, const ui_krn_rect& outer) {
    ui_krn_rect out = outer;
    ui_krn_rect page{};
    const int rows = tab_calc_areas(tab, 1, -1, &out, &page);
    Set(tab, uiattr::k_VisibleLines, rows);
    const std::vector<int32_t> widths = Ints(tab, k_TabButtonWidths);
    const std::vector<int32_t> minimum = Ints(tab, k_TabButtonMinWidths);
    // An empty layout stands for no strip: later steps read it as zero rows and produce no
    // rectangles.
    if (rows < 1 || widths.empty() || widths.size() != minimum.size()) {
        PutInts(tab, k_TabButtonLayout, {});
        return;
    }
    const StripMetrics m = Metrics(tab);
    // The room of one row without the strip's margins and content offset, the space the buttons
    // themselves can share.
    const int64_t available = Horizontal(tab) ? int64_t(outer.width) - m.mr - m.cx - m.ml
                                              : int64_t(outer.height) - m.mb - m.cy - m.mt;
    if (rows == 1) {
        // A single row takes all buttons whether they fit or not; shrinking or scrolling deals
        // with the excess later.
        PutInts(tab, k_TabButtonLayout, {int32_t(minimum.size())});
        return;
    }
    // CountRows can give more rows than there are buttons: one button longer than the limit
    // already counts 2. The cap matters because DistributeRows returns nothing for such a request.
    PutInts(tab, k_TabButtonLayout, DistributeRows(minimum, std::min(rows, int(minimum.size())), available));
}

// Finds the rotation that puts the selected button's row next to the page. With 3 rows and the
// selection in row 1 the result is 0, and tab_calc_btn_rects places rows 0, 1, 2 at 0, 2, 1
// counted from the outer edge, so row 1 is innermost.
int tab_row_rotation(DBHandle tab) {
    const std::vector<int32_t> layout = Ints(tab, k_TabButtonLayout);
    const int rows = int(layout.size());
    if (rows == 0) {
        return 0;
    }
    const int selected = Selected(tab);
    // With nothing selected s stays at rows, which gives the same rotation as a selection in row
    // 0.
    int s = rows;
    if (selected >= 0) {
        int total = 0;
        for (int r = 0; r < rows; ++r) {
            total += layout[r];
            if (total > selected) {
                s = r;
                break;
            }
        }
    }
    return (rows + s - 1) % rows;
}

// Builds the rectangles from the stored lengths and layout without measuring anything. They are
// unscrolled: a strip with a bar needs VisibleRange or tab_calc_scrolled_btns afterwards. On false
// the outer area, the page and the selection are still filled in.
bool tab_calc_btn_rects(DBHandle tab, Buttons* b) {
    *b = Buttons{};
    const std::vector<int32_t> layout = Ints(tab, k_TabButtonLayout);
    const int rows = int(layout.size());
    b->outer = {0, 0, Int(tab, uiattr::k_Width), Int(tab, uiattr::k_Height)};
    // Passing the stored row count keeps the page consistent with the layout; a negative value
    // would count the rows anew.
    tab_calc_areas(tab, 1, rows, &b->outer, &b->page);
    b->selected = Selected(tab);
    const std::vector<int32_t> widths = Ints(tab, k_TabButtonWidths);
    const std::vector<int32_t> minimum = Ints(tab, k_TabButtonMinWidths);
    const int count = rows < 1 ? 0 : int(widths.size());
    if (count == 0 || minimum.size() != widths.size()) {
        return false;
    }
    b->rects.assign(size_t(count), ui_krn_rect{});
    b->parts.assign(size_t(count), Base(tab) + kButton);
    const StripMetrics m = Metrics(tab);
    const int32_t t = Int(tab, k_TabButtonHeight);
    const int rotation = tab_row_rotation(tab);
    const int side = Side(tab);
    const int base = Base(tab);
    int k = 0;
    for (int r = 0; r < rows && k < count; ++r) {
        // Limits the row to the buttons that are left, so a layout longer than the button list
        // cannot index past its end.
        const int in_row = std::min<int>(layout[r], count - k);
        // The row's place counted from the outer edge; rows - 1 is the one at the page.
        const int q = (rotation + rows - r) % rows;
        if (!Horizontal(tab)) {
            int32_t x = q * t;
            int32_t per = 0;
            int32_t rem = 0;
            // Only a single row keeps the outer margin, matching the thickness in tab_calc_areas.
            // Several rows start at the edge and are stretched to the full length instead.
            if (rows == 1) {
                x += side == kLeft ? m.ml : m.mr;
            } else {
                const int64_t free_space = int64_t(b->outer.height) - m.mb - m.cy - m.mt - Sum(widths, k, k + in_row);
                // The free space is shared evenly and the remainder goes one pixel each to the
                // first buttons. With 10 pixels over 4 buttons, per is 2 and rem is 2, so they
                // grow by 3, 3, 2, 2.
                per = int32_t(free_space / std::max(in_row, 1));
                rem = int32_t(free_space - int64_t(in_row) * per);
            }
            // Places are counted from the outer edge, so a right strip mirrors them.
            if (side == kRight) {
                x = b->outer.width - x - t;
            }
            int32_t y = m.mt + m.cy;
            for (int i = k; i < k + in_row; ++i) {
                const int32_t extra = rem > 0 ? 1 : 0;
                rem -= extra;
                const int32_t length = widths[i] + extra + per;
                b->rects[i] = {x, y, t, length};
                y += length;
            }
        } else {
            int32_t y = q * t;
            std::vector<int32_t> length(widths.begin() + k, widths.begin() + k + in_row);
            const int64_t avail = int64_t(b->outer.width) - m.cx - m.mr - m.ml - Sum(widths, k, k + in_row);
            int32_t per = 0;
            int32_t rem = 0;
            // The natural lengths do not fit: every button starts from its minimum and the space
            // left over is then handed back. If even the minimums do not fit, they stay and the
            // row runs past its end.
            if (avail < 0) {
                for (int i = 0; i < in_row; ++i) {
                    length[i] = minimum[k + i];
                }
                int64_t free_space = int64_t(b->outer.width) - m.cx - m.mr - m.ml - Sum(minimum, k, k + in_row);
                if (free_space >= 0) {
                    // The states are 0 for a button that can still grow, 1 for one that gets its
                    // natural length, and 2 for one that stays at its present length.
                    std::vector<char> fixed(size_t(in_row), 0);
                    const int sel = b->selected - k;
                    // The selected button is served first: it gets its natural length if the space
                    // allows, otherwise all the space there is.
                    if (sel >= 0 && sel < in_row) {
                        const int32_t shortfall = widths[b->selected] - minimum[b->selected];
                        if (shortfall <= free_space) {
                            fixed[sel] = 1;
                            free_space -= shortfall;
                        } else {
                            length[sel] += int32_t(free_space);
                            free_space = 0;
                            std::fill(fixed.begin(), fixed.end(), 2); // nothing else grows
                        }
                    }
                    auto open = [&]() { return int(std::count(fixed.begin(), fixed.end(), 0)); };
                    int32_t share = 0;
                    int32_t left = 0;
                    bool grown = true;
                    // Each pass offers the open buttons an equal share. One that needs no more
                    // than its share gets its natural length, and the pass restarts because the
                    // others' share has changed. Natural lengths 30, 80, 80 with minimum 20 in 150
                    // pixels leave 90 to share: the first takes 10, the others 40 each, giving 30,
                    // 60, 60.
                    while (grown && free_space >= 1 && open() > 0) {
                        grown = false;
                        const int mcount = open();
                        share = int32_t(free_space / mcount);
                        left = int32_t(free_space - int64_t(mcount) * share);
                        for (int i = 0; i < in_row; ++i) {
                            if (fixed[i] != 0) {
                                continue;
                            }
                            const int32_t extra = left > 0 ? 1 : 0;
                            left -= extra;
                            if (widths[k + i] <= length[i] + extra + share) {
                                fixed[i] = 1;
                                // Only what the button really needs is taken, so the unused part
                                // of its share goes to the others.
                                free_space -= widths[k + i] - minimum[k + i];
                                grown = true;
                                break;
                            }
                        }
                    }
                    const int mcount = open();
                    // The buttons still open cannot reach their natural length; they divide what
                    // is left, the first ones taking the odd pixels.
                    share = mcount > 0 ? int32_t(std::max<int64_t>(free_space, 0) / mcount) : 0;
                    left = mcount > 0 ? int32_t(std::max<int64_t>(free_space, 0) - int64_t(mcount) * share) : 0;
                    for (int i = 0; i < in_row; ++i) {
                        if (fixed[i] == 1) {
                            length[i] = widths[k + i];
                        } else if (fixed[i] == 0) {
                            const int32_t extra = left > 0 ? 1 : 0;
                            left -= extra;
                            length[i] += extra + share;
                        }
                    }
                }
            } else if (rows > 1) {
                per = int32_t(avail / std::max(in_row, 1));
                rem = int32_t(avail - int64_t(in_row) * per);
            }
            if (rows == 1) {
                y += side == kTop ? m.mt : m.mb;
            }
            // Mirrored like the right strip, since y was counted from the outer edge.
            if (side == kBottom) {
                y = b->outer.height - y - t;
            }
            int32_t x = m.ml + m.cx;
            for (int i = 0; i < in_row; ++i) {
                int32_t size = length[i];
                if (avail >= 0 && rows > 1) {
                    const int32_t extra = rem > 0 ? 1 : 0;
                    rem -= extra;
                    size += extra + per;
                }
                b->rects[k + i] = {x, y, size, t};
                x += size;
            }
        }
        // The parts: the first and last button of the row touch its ends.
        const int32_t outer_length = Horizontal(tab) ? b->outer.width : b->outer.height;
        const int32_t start_margin = Horizontal(tab) ? m.ml : m.mt;
        const int32_t end_margin = Horizontal(tab) ? m.mr : m.mb;
        const int32_t offset = Horizontal(tab) ? m.cx : m.cy;
        const int32_t row_length = outer_length - offset - start_margin - end_margin;
        for (int i = k; i < k + in_row; ++i) {
            const ui_krn_rect& rect = b->rects[i];
            const int32_t start = Horizontal(tab) ? rect.x : rect.y;
            const int32_t length = Horizontal(tab) ? rect.width : rect.height;
            if (i == k) {
                // A first button that alone fills the row touches both ends and gets the part for
                // that.
                b->parts[i] = base + (length < row_length ? kFirstButton : kBothButton);
            } else if (i == k + in_row - 1) {
                // The last button gets the end part only if it reaches the end of the strip. In a
                // single row with room to spare it stays an ordinary button.
                b->parts[i] = base + (start + length >= outer_length - end_margin ? kLastButton : kButton);
            } else {
                b->parts[i] = base + kButton;
            }
        }
        k += in_row;
    }
    b->first = 0;
    b->count = count;
    return true;
}

// --- The scrolled strip ---------------------------------------------------------------------------

namespace {

int32_t LengthOf(DBHandle tab, const ui_krn_rect& rect) {
    return Horizontal(tab) ? rect.width : rect.height;
}

// Sums button lengths over [from, to); limits outside the list are cut off, which the loops that
// step beyond an end rely on.
int64_t Lengths(DBHandle tab, const Buttons& b, int from, int to) {
    int64_t total = 0;
    for (int i = std::max(from, 0); i < to && i < int(b.rects.size()); ++i) {
        total += LengthOf(tab, b.rects[i]);
    }
    return total;
}

// The length the buttons may fill between the decor, less the bar and 4 pixels when the bar is to
// be counted.
int64_t tab_strip_length(DBHandle tab, const ui_krn_rect& outer, bool with_bar) {
    const StripMetrics m = Metrics(tab);
    const DBHandle bar = ScrollBar(tab);
    if (Horizontal(tab)) {
        return int64_t(outer.width) - m.dr - m.dl -
               (with_bar && bar != DB_NULL_HANDLE ? std::max(0, Int(bar, uiattr::k_Width)) + 4 : 0);
    }
    return int64_t(outer.height) - m.db - m.dt -
           (with_bar && bar != DB_NULL_HANDLE ? std::max(0, Int(bar, uiattr::k_Height)) + 4 : 0);
}

void tab_show_scroll_bar(DBHandle tab, bool show) {
    const DBHandle bar = ScrollBar(tab);
    // Leaving when the state already matches also ends any repetition: the resize request below
    // can lead back to a layout, which then finds the bar as wanted.
    if (bar == DB_NULL_HANDLE || (Int(bar, uiattr::kVisible) != 0) == show) {
        return;
    }
    tab_set_child_visible(tab, bar, show);
    if (show) {
        // The parent gives the Tab its size again, so that the strip is laid out with the bar.
        ui_krn_size request{Int(tab, uiattr::k_Width), Int(tab, uiattr::k_Height)};
        _ui_krn_child_resize(tab, &request);
    }
}

// Sets the bar's maximum to the number of hidden buttons and limits the position to it. *position
// is read and written back; null means the bar's present position. Returns -1, with position 0, if
// there is no bar or hidden is negative.
int tab_set_scroll_range(DBHandle tab, int hidden, int* position) {
    const DBHandle bar = ScrollBar(tab);
    if (hidden < 0 || bar == DB_NULL_HANDLE) {
        if (position != nullptr) {
            *position = 0;
        }
        return -1;
    }
    const int pos = std::min(position != nullptr ? *position : Int(bar, uiattr::kInteger), hidden);
    // A changed range goes out in one call with redraw off until the end, so the bar is not drawn
    // with a new maximum and an old position. If nothing changed the bar is not touched.
    if (hidden != Int(bar, uiattr::kMaxInteger)) {
        _ui_krn_class_modify(bar, uiattr::k_Redraw, 0, uiattr::kMaxInteger, hidden, uiattr::kIntervals, hidden,
                             uiattr::kInteger, pos, uiattr::k_Redraw, 1, 0);
    } else if (pos != Int(bar, uiattr::kInteger)) {
        _ui_krn_class_modify(bar, uiattr::kInteger, pos, 0);
    }
    // tab_calc_scrolled_btns compares the next position with this one to learn the direction of
    // the scroll.
    Set(tab, k_PrevScrollVal, pos);
    if (position != nullptr) {
        *position = pos;
    }
    return 0;
}

// Moves the visible buttons back so that the first of them starts where the strip does. It reads
// the position from the bar, so tab_set_scroll_range must come first, and it must run only once
// for each set of rectangles, since a second call would shift them again.
int tab_update_btn_rects(DBHandle tab, Buttons* b, int visible) {
    const DBHandle bar = ScrollBar(tab);
    if (bar == DB_NULL_HANDLE || Int(bar, uiattr::kVisible) == 0) {
        return 0;
    }
    const int p = Int(bar, uiattr::kInteger);
    if (p == 0) {
        return 0;
    }
    if (b->rects.empty() || visible < 1 || p < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Bad button rectangles data for scrolled Tab", "tab_update_btn_rects");
        return -1;
    }
    // The buttons of the single row lie end to end, so the lengths before the first visible one
    // are exactly the distance. Lengths 50, 60, 70 at position 1 give a shift of 50.
    const int32_t shift = int32_t(Lengths(tab, *b, 0, p));
    for (int i = p; i < p + visible && i < int(b->rects.size()); ++i) {
        (Horizontal(tab) ? b->rects[i].x : b->rects[i].y) -= shift;
    }
    return 0;
}

// Fits the visible range to the present size: it decides whether the bar is needed, then lets the
// range grow or shrink around the current position.
int tab_calc_scroll_resized_btns(DBHandle tab, Buttons* b) {
    const int n = int(b->rects.size());
    const int sel = b->selected;
    if (b->outer.width < 1 || b->outer.height < 1 || sel >= n || ScrollBar(tab) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to update buttons for scrolled Tab %s",
                      "tab_calc_scroll_resized_btns", Path(tab));
        return -1;
    }
    const DBHandle bar = ScrollBar(tab);
    const int64_t full = tab_strip_length(tab, b->outer, false);
    const int64_t total = Lengths(tab, *b, 0, n);
    // The test uses the strip's length without the bar, so the bar does not cause its own
    // appearance by taking room.
    tab_show_scroll_bar(tab, total > full);
    if (Int(bar, uiattr::kVisible) == 0) {
        b->first = 0;
        b->count = n;
        return 0;
    }
    int vc = n - Int(bar, uiattr::kMaxInteger);
    int pos = Int(bar, uiattr::kInteger);
    int end = std::min(n, pos + vc);
    const int64_t avail = tab_strip_length(tab, b->outer, true);
    if (Lengths(tab, *b, pos, end) < avail) {
        // There is room to spare, so buttons are added on the right first, and on the left only
        // once the last button is reached.
        while (end < n && Lengths(tab, *b, pos, end + 1) <= avail) {
            ++end;
        }
        if (end == n) {
            // The loop steps one past the last position that fits, and the line after it steps
            // back. Six buttons of 50 in 220 pixels, starting at 3 with end 6, go down to 1, where
            // 250 is too long, so the position becomes 2.
            while (pos >= 0 && Lengths(tab, *b, pos, n) <= avail) {
                --pos;
            }
            pos += 1;
        }
        vc = end - pos;
    } else {
        // Too long: buttons are dropped on the left, but not beyond the selected one, and then on
        // the right. At least one button remains.
        while (pos < sel && Lengths(tab, *b, pos, end) >= avail) {
            ++pos;
        }
        if (pos == sel && end - pos > 1) {
            while (end - pos > 1 && Lengths(tab, *b, sel, end) >= avail) {
                --end;
            }
        }
        vc = end - pos;
    }
    tab_set_scroll_range(tab, n - vc, &pos);
    tab_update_btn_rects(tab, b, vc);
    b->first = pos;
    // Here count is the index after the last visible button, not their number; the hit test walks
    // from count - 1 down to first.
    b->count = pos + vc;
    return 0;
}

// Recomputes the visible range after the bar has moved. Since buttons differ in length, the number
// that fits changes with the position, and so the bar's range is set again.
int tab_calc_scrolled_btns(DBHandle tab, Buttons* b) {
    const int n = int(b->rects.size());
    const DBHandle bar = ScrollBar(tab);
    if (b->outer.width < 1 || b->outer.height < 1 || bar == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to update buttons after scroll for Tab %s",
                      "tab_calc_scrolled_btns", Path(tab));
        return -1;
    }
    const int pos = Int(bar, uiattr::kInteger);
    const int max = Int(bar, uiattr::kMaxInteger);
    const int prev = Int(tab, k_PrevScrollVal);
    const int64_t avail = tab_strip_length(tab, b->outer, true);
    int first = pos;
    int vc = n - max;
    // Scrolling forward keeps the right end: the range is filled leftwards from the new end, so
    // the button that came in is shown whole. With lengths 50, 50, 50, 50, 150, 50, room for 220,
    // maximum 2 and position 1, the end is 5; 150 and 50 fit, so the position becomes 3 with 2
    // buttons visible.
    if (prev < pos) {
        const int end = std::min(n, pos - max + n);
        int64_t total = 0;
        first = end;
        while (first > 0 && total + LengthOf(tab, b->rects[first - 1]) <= avail) {
            total += LengthOf(tab, b->rects[--first]);
        }
        // Space left over once the first button is reached, or before a longer one, is offered to
        // the buttons on the right.
        int last = end;
        while (last < n && total + LengthOf(tab, b->rects[last]) <= avail) {
            total += LengthOf(tab, b->rects[last++]);
        }
        vc = last - first;
    } else if (pos < prev) {
        int64_t total = 0;
        int last = pos;
        while (last < n && total + LengthOf(tab, b->rects[last]) <= avail) {
            total += LengthOf(tab, b->rects[last++]);
        }
        first = pos;
        vc = last - first;
    }
    // A button longer than the whole strip still counts as visible, otherwise the range would be
    // empty.
    vc = std::max(vc, 1);
    tab_set_scroll_range(tab, n - vc, &first);
    Set(tab, k_PrevScrollVal, first);
    tab_update_btn_rects(tab, b, vc);
    Set(tab, k_TabResized, 1);
    b->first = first;
    b->count = first + vc;
    return 0;
}

// Handles the bar's actions; data carries the Tab's handle and data2 the action, as
// tab_update_scroll_bar registers them. A move of the bar redraws the Tab, while arm and disarm go
// on to the Tab's own callback if it has one.
int tab_scroll_action(void* data, void* data2) {
    const auto tab = DBHandle(uintptr_t(data));
    const int action = int(intptr_t(data2));
    if (action == UI_UPDATE_ACTION) {
        Set(tab, k_TabResized, 0);
        tab_redraw(tab);
    } else if (_ui_krn_class_has_action(tab, action) == 1) {
        _ui_krn_callback(tab, action);
    }
    return 0;
}

} // namespace

namespace {

// The scroll bar's position and the number of buttons it hides.
std::pair<int, int> tab_scroll_values(DBHandle tab) {
    const DBHandle bar = ScrollBar(tab);
    if (bar == DB_NULL_HANDLE) {
        return {0, 0};
    }
    return {Int(bar, uiattr::kInteger), Int(bar, uiattr::kMaxInteger)};
}

// The visible range without a scroll: a resize that leaves the selected button outside the range
// scrolls it in, anything else fits the range to the new size.
int tab_calc_visible_btns(DBHandle tab, Buttons* b) {
    const int sel = b->selected;
    if (b->outer.width < 1 || b->outer.height < 1 || sel >= int(b->rects.size()) ||
        ScrollBar(tab) == DB_NULL_HANDLE) {
        return 0;
    }
    const int n = int(b->rects.size());
    auto [pos, max] = tab_scroll_values(tab);
    // The index of the last visible button: with 8 buttons, maximum 3 and position 2 it is 6.
    const int last = n - max - 1 + pos;
    const bool changed =
        b->outer.width != Int(tab, k_PrevOuterWidth) || b->outer.height != Int(tab, k_PrevOuterHeight);
    // Storing the size makes the next call with the same size count as unchanged, so a user can
    // scroll the selected button out of view without it being pulled back.
    Set(tab, k_PrevOuterWidth, b->outer.width);
    Set(tab, k_PrevOuterHeight, b->outer.height);
    if (changed && sel >= 0 && (sel < pos || sel > last)) {
        // Moves just far enough: a button on the left becomes the first, one on the right the
        // last. With position 2, last 6 and button 7 selected, the position becomes 3.
        pos = sel < pos ? sel : pos + sel - last;
        // This also stores the position as the previous one, so tab_calc_scrolled_btns sees no
        // movement and keeps the number of visible buttons.
        tab_set_scroll_range(tab, max, &pos);
        return tab_calc_scrolled_btns(tab, b);
    }
    return tab_calc_scroll_resized_btns(tab, b);
}

} // namespace

// Expects the rectangles of tab_calc_btn_rects and narrows them to the visible range. Without a
// bar, or if a calculation below gives up early, the range stays at all buttons.
void VisibleRange(DBHandle tab, Buttons* b, bool after_scroll) {
    b->first = 0;
    b->count = int(b->rects.size());
    if (ScrollBar(tab) == DB_NULL_HANDLE) {
        return;
    }
    if (after_scroll) {
        tab_calc_scrolled_btns(tab, b);
        return;
    }
    tab_calc_visible_btns(tab, b);
}

// Creates, keeps or destroys the bar according to the Tab's state. An undecorated Tab or one with
// fewer than two items has none.
void tab_update_scroll_bar(DBHandle tab, bool manage) {
    DBHandle bar = ScrollBar(tab);
    const int items = int(Strs(tab, uiattr::kNames).size());
    if (!Decorated(tab) || items < 2) {
        if (bar != DB_NULL_HANDLE) {
            _ui_krn_destroy_sub_tree(bar);
        }
        return;
    }
    if (bar == DB_NULL_HANDLE) {
        // Attribute and value alternate, and the loop below keeps or drops them as pairs. The
        // first maximum, items - 1, leaves one button visible until a layout computes the real
        // range.
        const intptr_t pairs[] = {uiattr::kOrientation, Horizontal(tab) ? 0 : 1, uiattr::kLength, 1,
                                  uiattr::kMinInteger, 0, uiattr::kMaxInteger, items - 1, uiattr::kIntervals,
                                  items - 1, uiattr::kLineIntervals, 1, uiattr::kPageIntervals, 0,
                                  uiattr::kAllowMouseWheel, 0, uiattr::kKeyboardInput, 0, uiattr::kAlwaysAvailable,
                                  1, uiattr::kLength, 2, uiattr::kInteger, 0, uiattr::kTracking, 1,
                                  uiattr::kAutoSensitive, 1};
        const char* class_name = _ui_krn_class_name(uintptr_t(kScrollBarClass));
        std::vector<intptr_t> kept;
        for (size_t i = 0; i + 1 < std::size(pairs); i += 2) {
            // Attributes the scroll bar's class does not have are left out, so the list may name
            // more than the class supports.
            if (class_name != nullptr && _ui_krn_class_has_attr(class_name, int(pairs[i])) == 1) {
                kept.push_back(pairs[i]);
                kept.push_back(pairs[i + 1]);
            }
        }
        // The zero ends the attribute list.
        kept.push_back(0);
        bar = _ui_krn_create_sub_component(tab, kScrollName, kScrollBarClass, -1, 0, kept.data());
        if (bar == DB_NULL_HANDLE) {
            return;
        }
        _ui_krn_create_instance(bar);
        _ui_krn_manage_sub_tree(bar);
        // The handle travels inside the pointer itself and is not an address; tab_scroll_action
        // converts it back the same way.
        void* owner = reinterpret_cast<void*>(uintptr_t(tab));
        for (const int action : {UI_UPDATE_ACTION, UI_ARM_ACTION, UI_DISARM_ACTION}) {
            _ui_krn_set_action(bar, action, reinterpret_cast<void*>(tab_scroll_action), owner,
                               reinterpret_cast<void*>(intptr_t(action)));
        }
        return;
    }
    if (manage && Int(bar, uiattr::k_InitWidth) < 1) {
        _ui_krn_manage_sub_tree(bar);
    }
}

// Puts a visible bar at its place for the given outer area. A bar without width or height is
// hidden directly, without the resize request that tab_show_scroll_bar makes.
void tab_place_scroll_bar(DBHandle tab, const ui_krn_rect& outer) {
    const DBHandle bar = ScrollBar(tab);
    if (bar == DB_NULL_HANDLE) {
        return;
    }
    const ui_krn_rect rect = tab_calc_scroll_rect(tab, outer);
    if (rect.width <= 0 || rect.height <= 0) {
        if (Int(bar, uiattr::kVisible) != 0) {
            tab_set_child_visible(tab, bar, false);
        }
        return;
    }
    if (Int(bar, uiattr::kVisible) != 0) {
        Set(tab, k_TabResized, 1);
        _ui_krn_resize(bar, rect.x, rect.y, rect.width, rect.height);
    }
}

void tab_sync_scroll_sensitivity(DBHandle tab) {
    const DBHandle bar = ScrollBar(tab);
    // Only a visible bar that differs is modified, so repeated calls cost no updates.
    if (bar != DB_NULL_HANDLE && Int(bar, uiattr::kVisible) != 0 &&
        Int(bar, uiattr::kSensitive) != Int(tab, uiattr::kSensitive)) {
        _ui_krn_class_modify(bar, uiattr::kSensitive, Int(tab, uiattr::kSensitive), 0);
    }
}

// Returns the index of the button under the point, or -1. The rectangles are computed anew on each
// call, so the answer follows the stored layout.
int tab_item_at_point(DBHandle tab, int x, int y) {
    Buttons b;
    if (!tab_calc_btn_rects(tab, &b)) {
        return -1;
    }
    // With a bar the rectangles must be shifted and the range narrowed first, or the point would
    // be compared with unscrolled places. This can also set the bar's range.
    if (ScrollBar(tab) != DB_NULL_HANDLE) {
        tab_calc_scrolled_btns(tab, &b);
    }
    for (int i = b.count - 1; i >= b.first; --i) {
        const ui_krn_rect& r = b.rects[i];
        // The right and bottom edges do not belong to a button, so a point on the border of two
        // neighbours hits only the second.
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) {
            return i;
        }
    }
    return -1;
}

// Gives the button's place before any scroll shift, and an empty rectangle for an unknown item or
// a Tab without a strip.
ui_krn_rect tab_item_rect(DBHandle tab, int item) {
    Buttons b;
    if (!tab_calc_btn_rects(tab, &b) || item < 0 || item >= int(b.rects.size())) {
        return {};
    }
    return b.rects[item];
}

} // namespace tab
