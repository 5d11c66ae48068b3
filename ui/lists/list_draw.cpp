// How a List paints itself: the frame, the items with their highlight, check boxes, images and
// labels, the group headings (a scrolled-away heading pinned half-transparent at the top), the column
// header and the text of an empty list. Only the rows inside the target are visited.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/native/base/label_position.h"
#include "ui/native/routing.h"
#include "ui/lists/detail/list.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace list {

namespace a = uiattr;

namespace {

// Numbers of the style parts a List is drawn with. The frame has three more variants, 64 to 66,
// which _ui_list_frame_part picks by the scroll bars in use.
enum : int32_t {
    kFramePart = 63,
    kBodyPart = 67,
    kItemPart = 68,
    kHeaderPart = 37,
    kCollapsedPart = 70,
    kExpandedPart = 74,
};
// kNoColour is an index that paints nothing. As an item's colour it means the fallback, as the
// List's background it means the parent shows through, and as a pixel in an indexed image it means
// transparent.
enum : int32_t { kNoColour = 255, kDisabledText = 23, kHighlightBg = 26, kHighlightText = 27, kFace = 20 };
// State numbers passed to the style. The numbers are read per part: 2 is a selected row whose
// selection is not to be shown, but Heading also passes a plain 2 for a group button that is held
// down.
enum : int { kNormal = 0, kHot = 1, kSelectedHidden = 2, kFocusState = 3, kDisabled = 4, kHotSelected = 5,
             kSelected = 6 };

int Style(DBHandle list) {
    return Int(list, a::k_StyleID);
}

// Colours are indexes of the colour table or literal colours; the context takes pixels.
void SetColour(uiGC* gc, int32_t colour) {
    _ui_gfx_set_foreground_pixel(gc, uint32_t(_ui_color_to_pixel(colour)));
}

// Only an answer of exactly 1 counts, so any other result is treated as a part the style doesn't
// have and leads to the plain drawing.
bool HasPart(DBHandle list, int part, int state) {
    return _ui_style_has_part(Style(list), part, state) == 1;
}

// Takes context coordinates, so callers subtract the origin first. An empty or negative size draws
// nothing, which lets callers pass the result of a subtraction without checking it.
void Fill(uiGC* gc, int32_t colour, int x, int y, int width, int height) {
    if (width > 0 && height > 0) {
        SetColour(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
    }
}

// Builds the text settings for one part and state. The symbols are fetched first and the fields
// below are set afterwards, so their values hold whatever the fetch left in them.
uiTextFormat Format(DBHandle list, int part, int state) {
    uiTextFormat format{};
    // Symbol tokens in labels show as the symbols' images.
    _ui_comp_get_symbols(list, &format);
    format.colour_override = -1;
    format.style = Style(list);
    format.style_part = part;
    format.style_state = state;
    return format;
}

// Labels are measured and drawn in the part font we pass, which is already the style part's.
uint32_t TextFlags(DBHandle list) {
    return LabelFlags(list) | UI_RICH_OWN_FONT;
}

// Width of a label in the given font, 0 for a null or empty one. Tab stops count only for ordinary
// text; an HTML document is measured as a whole. DrawText chooses between the two by the same
// test, and the two must stay in step, or highlights and recorded label rectangles would no longer
// fit the drawn text.
int TextWidth(DBHandle list, const char16_t* text, const std::vector<int32_t>& stops, DBHandle font) {
    ui_text_size size{0, 0};
    if (text != nullptr && text[0] != 0) {
        const uiTextFormat format = Format(list, kItemPart, 0);
        if (_ui_richtext_html_document_hooks(text, TextFlags(list)) != nullptr) {
            _ui_richtext_extent(text, &format, TextFlags(list), font, &size);
        } else {
            _ui_richtext_tabbed_extent(text, &format, TextFlags(list), int(stops.size()), stops.data(), 0, font,
                                       &size);
        }
    }
    return size.width;
}

// Draws a label inside box, which is in the target's coordinates. The text calls get a changeable
// copy of box as well as box itself, so the caller's rectangle keeps its values.
void DrawText(DBHandle list, uiGC* gc, const char16_t* text, const std::vector<int32_t>& stops, DBHandle font,
              int32_t colour, const uiRect& box, int horizontal) {
    if (text == nullptr || text[0] == 0) {
        return;
    }
    const uiTextFormat format = Format(list, kItemPart, 0);
    uiRect rect = box;
    // The colour is set on the context before the text is drawn, so it must not be moved below
    // either of the two draw calls.
    SetColour(gc, colour);
    if (_ui_richtext_html_document_hooks(text, TextFlags(list)) != nullptr) {
        // A document is drawn whole where it was measured, in the label's box.
        const uiTextDrawRequest request{text, &format, TextFlags(list), font, &rect, horizontal, 5, &box, gc};
        _ui_richtext_draw_ex(&request);
        return;
    }
    _ui_richtext_draw_tabbed(text, &format, TextFlags(list), int(stops.size()), stops.data(), 0, font, &rect,
                             horizontal, 5, &box, gc);
}

// An item's own colour from a per-item array that may be shorter than the List. With the array
// {12, 255} and a fallback of 21, item 0 gets 12, item 1 gets 21 because 255 means no colour, and
// item 2 gets 21 because it has no entry.
int32_t ItemColour(DBHandle list, int attribute, int item, int32_t fallback) {
    if (item < Count(list, attribute)) {
        const int32_t colour = Ints(list, attribute)[item];
        if (colour != -1 && colour != kNoColour) {
            return colour;
        }
    }
    return fallback;
}

// The state is the index into the three image attributes: 0 unselected, 1 selected, 2 undecided.
// Values outside are clamped, so 5 shows the undecided image and -3 the unselected one. The image
// names come from attributes and can differ from List to List.
const char* CheckImage(DBHandle list, int state) {
    static const int kImages[3] = {a::kUnselected_image, a::kSelected_image, a::kDont_care_image};
    return static_cast<const char*>(_ui_attr_retrieve_ptr(list, kImages[std::clamp(state, 0, 2)]));
}

// Because this one name is defined anew for each selected image, the result of SelectedImage has
// to be drawn before the function is called again. Item does so at once.
constexpr const char* kSelectedImage = "UI List Selected Image";

// The item image as a selected row shows it: every colour halfway to the highlight colour. One image
// of that name serves every row; a failure draws the image itself.
const char* SelectedImage(const char* name, int32_t highlight) {
    // A literal colour already holds its three colour bytes. An index is looked up first, and only
    // 0 to 254 are accepted; anything else leaves the image untinted.
    int32_t rgb = highlight;
    if ((highlight & UI_COLOR_RGB) == 0) {
        if (highlight < 0 || highlight >= kNoColour) {
            return name;
        }
        _ui_get_color_by_index(highlight, &rgb);
    }
    // An image that is not loaded is left to the drawing, which passes over it quietly (a probe that
    // asks for nothing reports nothing).
    if (uiImageFrame probe{}; GetImageInfo(name, &probe, nullptr) != 0) {
        return name;
    }
    uiImageFrame frame{};
    // The flags say which fields are wanted; the pixels come back in a buffer that this function
    // has to free.
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    if (GetImageInfo(name, &frame, nullptr) != 0 || frame.pixels == nullptr || frame.width <= 0 ||
        frame.height <= 0) {
        // The buffer may have arrived even though its size is unusable, so it is released here
        // too.
        freemem_and_clear(&frame.pixels);
        return name;
    }
    // Images of less than 24 bits are widened, so that the loop below can step through four bytes
    // per pixel in every case.
    if (frame.depth < 24) {
        void* wide = nullptr;
        if (_ui_image_convert_depth(frame.depth, 24, frame.pixels, &wide, frame.width, frame.height, 0) != 24) {
            freemem_and_clear(&frame.pixels);
            return name;
        }
        frame.pixels = wide;
        frame.depth = 24;
    }
    // The lowest byte comes first, in the same order as the colour bytes of a pixel, so tint[c]
    // and pixel[c] always belong together.
    const int tint[3] = {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
    auto* pixel = static_cast<uint8_t*>(frame.pixels);
    // The count is taken in 64 bits, since width times height of a large image could exceed 32.
    for (int64_t i = int64_t(frame.width) * frame.height; i > 0; --i, pixel += 4) {
        // At a depth of 24 the fourth byte holds flags. Without bit 1 the first byte is a colour
        // index: 255 is transparent and skipped, any other is replaced by its three colour bytes
        // and marked with 1, as the pixel is no longer an index. With bit 2 set the pixel is
        // skipped. At greater depths a fourth byte of 0 means there is nothing to tint.
        if (frame.depth == 24) {
            if ((pixel[3] & 1) == 0) {
                if (pixel[0] == kNoColour) {
                    continue;
                }
                int32_t colour = 0;
                _ui_get_color_by_index(pixel[0], &colour);
                pixel[0] = uint8_t(colour & 0xFF);
                pixel[1] = uint8_t((colour >> 8) & 0xFF);
                pixel[2] = uint8_t((colour >> 16) & 0xFF);
                pixel[3] = 1;
            } else if ((pixel[3] & 2) != 0) {
                continue;
            }
        } else if (pixel[3] == 0) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Halving before adding keeps the sum within a byte: the largest is 127 + 127 = 254. A
            // tint of 51 over a pixel value of 200 gives 25 + 100 = 125.
            pixel[c] = uint8_t(tint[c] / 2 + pixel[c] / 2);
        }
    }
    const bool made = _ui_image_define(kSelectedImage, &frame, nullptr) == 0;
    freemem_and_clear(&frame.pixels);
    return made ? kSelectedImage : name;
}

// An item past the end of the state array counts as 0, which CheckImage turns into the unselected
// image.
int32_t ItemState(DBHandle list, int item) {
    return item < Count(list, a::k_ItemStates)
               ? static_cast<const int32_t*>(_ui_attr_retrieve_ptr(list, a::k_ItemStates))[item]
               : 0;
}

// Holds what stays the same during one painting. Heading and Item are given positions in List
// coordinates and subtract the origin only when they draw. While they draw they also collect
// rectangles, which _ui_list_draw_items stores in the List at the end.
struct Painter {
    DBHandle list = DB_NULL_HANDLE;
    uiGC* gc = nullptr;
    // The List point that lies at the context's (0, 0). For the offscreen rows it is the corner of
    // the items area.
    int ox = 0;
    int oy = 0;
    bool focus = false;
    bool record = false;
    // Flat groups of five numbers: position code, x, y, width and height, in List coordinates. An
    // item's code is its index, a heading's is kHeading plus the group.
    std::vector<int32_t> label_rects;
    std::vector<int32_t> stops;
    // Must be in ascending order, since both Selected and GroupHoldsSelection search it by
    // halving.
    std::vector<int32_t> selection;
    DBHandle font = DB_NULL_HANDLE;
    int32_t background = 0;
    int body_x = 0;
    int body_y = 0;
    int body_w = 0;
    int body_h = 0;
    // The cell components' slots, and the rectangles this painting records for them.
    std::vector<int32_t> child_items;
    // Runs parallel to child_items: slot i lies at position child_items[i] in column
    // child_columns[i], and its rectangle takes the four numbers from child_rects[i * 4].
    std::vector<int32_t> child_columns;
    std::vector<int32_t> child_rects;
    // Counts the open-ended last column too, which stops no longer contains. RecordChildren needs
    // it to tell the last column from the others.
    int column_count = 0;

    bool Selected(int item) const {
        return std::binary_search(selection.begin(), selection.end(), item);
    }

    // The rectangle of each component placed at the position: a heading's band, an item's whole row
    // for column -1, else the column's span (from the label for column 0, to the row's end for the
    // last), one pixel larger on each side.
    void RecordChildren(int32_t code, int x, int y, int width, int height, int label_x) {
        // All slots are searched, because a row can hold several components. With label_x 40,
        // stops {80, 150} and three columns, column 1 runs from 40 + 80 = 120 to 40 + 150 = 190
        // and is recorded as x 119 and width 72, before the origin is subtracted.
        for (size_t i = 0; i < child_items.size() && i < child_columns.size(); ++i) {
            if (child_items[i] != code) {
                continue;
            }
            const int column = child_columns[i];
            int32_t* rect = &child_rects[i * 4];
            // On a heading the column is ignored and the band is taken as it is, without the extra
            // pixel on each side.
            if (IsHeading(code)) {
                rect[0] = x - ox, rect[1] = y - oy, rect[2] = width, rect[3] = height;
                continue;
            }
            int left = x;
            int right = x + width;
            if (column >= 0) {
                // A column without a stop falls back to the row's width.
                const auto stop = [&](int c) { return c < int(stops.size()) ? stops[size_t(c)] : width; };
                left = column == 0 ? label_x : label_x + stop(column - 1);
                right = column >= column_count - 1 ? x + width : label_x + stop(column);
            }
            rect[0] = left - 1 - ox;
            rect[1] = y - 1 - oy;
            // The width is held at 0 before the two extra pixels are added, so a column whose
            // stops are out of order still gets a rectangle of width 2.
            rect[2] = std::max(0, right - left) + 2;
            rect[3] = height + 2;
        }
    }

    // Draws one heading band onto target, whose origin is (tx, ty). The target is passed
    // separately because the pinned heading goes to its own offscreen context. Rectangles are
    // recorded only when drawing on the painter's own context, so the pinned copy never counts as
    // a second heading.
    void Heading(int group, int x, int y, int width, int height, uiGC* target, int tx, int ty) {
        if (record && target == gc) {
            RecordChildren(kHeading + group, x, y, width, height, x);
        }
        const bool expanded = GroupExpanded(list, group);
        const int part = expanded ? kExpandedPart : kCollapsedPart;
        const bool hot = Int(list, k_ListHotItem) == kHeading + group;
        const bool button_hot = hot && Int(list, k_ListGroupMenuHot) != 0;
        const bool button_pressed = hot && Int(list, k_ListGroupMenuDown) != 0;
        const bool holds_selection = GroupHoldsSelection(group);
        int state = kNormal;
        // The order decides: a disabled group or List wins over everything. A collapsed group then
        // shows a selection hidden inside it. The plain hot look comes last and is held back while
        // the pointer is on the group button, so that only the button lights up.
        if (!GroupSensitive(list, group) || !Sensitive(list)) {
            state = kDisabled;
        } else if (!expanded && holds_selection) {
            state = hot ? kHotSelected : kSelected;
        } else if (hot && !button_hot && !button_pressed) {
            state = kHot;
        }
        const uiRect band{x - tx, y - ty, width, height};
        _ui_style_draw_part(target, Style(list), part, state, &band, nullptr, nullptr);
        // Starts as the whole band, which remains in use if the style sets nothing smaller.
        uiRect content = band;
        _ui_style_content_rect(Style(list), part, &band, &content);
        // The font is taken from the expanded part in both cases, so a label keeps its width when
        // the group is opened or closed.
        const DBHandle heading_font = _ui_style_get_font(Style(list), kExpandedPart, FontOf(list));
        int left = content.x + _ui_scaled_pixels(4);
        const std::vector<int32_t> button = IntVector(list, k_ListGroupButtonRect);
        // The button's rectangle is relative to the band, so one set of four numbers serves all
        // groups. A group without items gets no button, as there is nothing to open.
        if (button.size() >= 4 && GroupEnd(list, group) > GroupFirstItem(list, group)) {
            const int button_part = GroupButtonPart(list, expanded);
            int button_state = kNormal;
            if (state == kDisabled) {
                button_state = kDisabled;
            } else if (button_pressed) {
                button_state = 2;
            } else if (button_hot) {
                button_state = kHot;
            }
            const uiRect box{band.x + button[0], band.y + button[1], button[2], button[3]};
            _ui_style_draw_part(target, Style(list), button_part, button_state, &box, nullptr, nullptr);
            if (button_part == 71 || button_part == 75) {
                // The left-hand button: the heading's content follows it.
                left = box.x + box.width + _ui_scaled_pixels(8);
            }
        }
        if (group < Count(list, a::kGroupImages)) {
            const char* image = Texts(list, a::kGroupImages)[group];
            if (image != nullptr && image[0] != 0) {
                // The image gets a square as high as the content. Without an image, left stays
                // where it is and the label moves up, so no gap appears.
                const uiRect box{left, content.y, content.height, content.height};
                _ui_style_draw_image(target, Style(list), -1, state, image, 0, &box);
                left += content.height + _ui_scaled_pixels(8);
            }
        }
        if (group < Count(list, a::kGroupLabels)) {
            const char16_t* label = Wides(list, a::kGroupLabels)[group];
            const uiRect box{left, content.y, std::max(0, content.x + content.width - left), content.height};
            const int32_t colour = state == kDisabled ? kDisabledText : Int(list, a::kForegroundColor);
            DrawText(list, target, label, {}, heading_font, colour, box, 0);
            // The label may be wider than the space left, so the recorded width and the start of
            // the trailing mark use the part that is visible.
            const int w = std::min(TextWidth(list, label, {}, heading_font), box.width);
            if (record && target == gc) {
                label_rects.insert(label_rects.end(), {kHeading + group, box.x + ox, y, w, height});
            }
            left = box.x + w + _ui_scaled_pixels(8);
        }
        // The trailing mark fills the room left after the label, vertically centred.
        const int mark_part = expanded ? 77 : 73;
        // Here the selection wins over the disabled look, and an expanded group shows it too, in
        // contrast to the state of the band above.
        const int mark_state = holds_selection ? kSelected : (state == kDisabled ? kDisabled : kNormal);
        if (HasPart(list, mark_part, mark_state) && left < content.x + content.width) {
            int32_t size[2] = {0, 0};
            // The style's own height is used only if the call succeeds with a positive value, and
            // never exceeds the content. With a content height of 20 and a mark of 8, the mark
            // starts 6 pixels down.
            const int mark_h = _ui_style_get_part_size(Style(list), mark_part, size) == 0 && size[1] > 0
                                   ? std::min(int(size[1]), content.height)
                                   : content.height;
            const uiRect mark{left, content.y + (content.height - mark_h) / 2, content.x + content.width - left, mark_h};
            _ui_style_draw_part(target, Style(list), mark_part, mark_state, &mark, nullptr, nullptr);
        }
    }

    // Whether one of the group's items is selected.
    bool GroupHoldsSelection(int group) const {
        // Finds the first selected item at or after the group's first and checks that it comes
        // before the group's end, which is itself outside. With {2, 7} selected, a group of items
        // 3 to 6 has the end 7: the search finds 7, which is not below 7, so the group holds no
        // selection.
        const auto first = std::lower_bound(selection.begin(), selection.end(), GroupFirstItem(list, group));
        return first != selection.end() && *first < GroupEnd(list, group);
    }

    // Paints one cell from back to front: background, highlight, check box, image, label and focus
    // rectangle. The highlight is settled before the image and the label because it decides the
    // tint of one and the colour of the other.
    void Item(int item, int x, int y, int width, int height) {
        const bool sensitive = Sensitive(list);
        const bool selectable = list_item_selectable(list, item);
        // The item's own colour comes first, then the alternate colour on odd items, then the
        // List's background. Odd refers to the index in the whole List, so the stripes don't start
        // again in each group.
        const int32_t own_bg =
            ItemColour(list, a::kItemBackgroundColors, item,
                       (item % 2 == 1 && Int(list, a::kAlternateColor) != kNoColour) ? Int(list, a::kAlternateColor)
                                                                                     : background);
        // Equal colours are left alone, since _ui_list_draw_items has already painted the
        // background. Filling here as well would cover a body part drawn by the style or the
        // parent's background.
        if (own_bg != background) {
            Fill(gc, own_bg, x - ox, y - oy, width, height);
        }
        int32_t text = selectable ? ItemColour(list, a::kItemForegroundColors, item, Int(list, a::kForegroundColor))
                                  : kDisabledText;
        if (!sensitive) {
            text = kDisabledText;
        }
        const bool selected = Selected(item);
        const bool menu_open = Int(list, k_ListGroupMenuShown) != 0;
        // -1 stands for an ordinary row. The order of the tests matters: disabled comes first, and
        // hot counts only if the style has a look for it, so that otherwise a selected row under
        // the pointer still appears selected. While the group menu is open, a selected row that is
        // not hot gets no highlight.
        int state = -1;
        if (!sensitive || !selectable) {
            state = kDisabled;
        } else if (Int(list, k_ListHotItem) == item && HasPart(list, kItemPart, kHot)) {
            state = selected ? kHotSelected : kHot;
        } else if (focus && Int(list, a::k_FocusItem) == item && !selected) {
            state = kFocusState;
        } else if (selected && !menu_open) {
            state = Int(list, a::kSelectionVisible) != 0 ? kSelected : kSelectedHidden;
        }
        const int check_w = Int(list, k_ListCheckWidth);
        const int image_w = Int(list, k_ListImageWidth);
        // From the left, a row consists of the check box column, the image column and the label.
        // Their widths are the same for all rows, so labels line up even where an item has no
        // image.
        const int label_x = x + check_w + image_w;
        std::u16string storage;
        const char16_t* label = LabelOf(list, item, &storage);
        const int room = std::max(0, x + width - label_x);
        // A label with a tab has several columns and is not shortened, and neither is an HTML
        // document. The measuring comes last in the condition, as it is needed only for the labels
        // that remain.
        if (Int(list, a::kTruncateLabel) != 0 && label != nullptr && std::u16string_view(label).find(u'\t') ==
                                                                      std::u16string_view::npos &&
            _ui_richtext_html_document_hooks(label, TextFlags(list)) == nullptr && TextWidth(list, label, stops, font) > room) {
            // One column's label is shortened to the cell.
            const uiTextFormat format = Format(list, kItemPart, 0);
            if (char16_t* cut = _ui_richtext_truncate(label, &format, TextFlags(list), font, room); cut != nullptr) {
                // The shortened text is copied and its buffer freed at once. The label must then
                // be pointed at storage again, since the assignment may have moved the text it
                // referred to before.
                storage = cut;
                freemem(cut);
                label = storage.c_str();
            }
        }
        const int label_w = std::min(TextWidth(list, label, stops, font), room);
        // Hot without selected is not a highlight in this sense: it has no box, and the image
        // keeps its colours.
        const bool highlight = sensitive && (state == kSelected || state == kSelectedHidden || state == kHotSelected);
        int32_t highlight_colour = -1;
        if (highlight) {
            // A selection that is not to be shown in full uses the grey of the face and keeps the
            // normal text colour.
            int32_t box_bg = state == kSelectedHidden ? kFace : kHighlightBg;
            int32_t box_fg = state == kSelectedHidden ? Int(list, a::kForegroundColor) : kHighlightText;
            const bool item_box = Int(list, a::kHighlightStyle) == kHighlightItem;
            const bool box_look = item_box || _ui_krn_is_virtual(list) == 1;
            if (box_look && _ui_get_look_and_feel() == 1) {
                // The flat look highlights in inverse video.
                box_bg = text;
                box_fg = own_bg;
            }
            highlight_colour = box_bg;
            if (box_look) {
                if (item_box) {
                    // The box reaches one pixel past the label on each side, the same measure as
                    // the focus rectangle below, so the two coincide.
                    Fill(gc, box_bg, label_x - 1 - ox, y - oy, label_w + 2, height);
                } else {
                    Fill(gc, box_bg, x - ox, y - oy, width, height);
                }
                text = box_fg;
            } else if (HasPart(list, kItemPart, state)) {
                const uiRect row{x - ox, y - oy, width, height};
                _ui_style_draw_part(gc, Style(list), kItemPart, state, &row, nullptr, nullptr);
                // The style decides about the text colour as well, because it has to be readable
                // on the part just drawn. The background colour is kept for tinting the image; if
                // the style has none and returns a negative value, the image stays untinted.
                text = _ui_style_get_fg_color(Style(list), kItemPart, state);
                highlight_colour = _ui_style_get_bg_color(Style(list), kItemPart, state);
            } else {
                // A look without an item part highlights the row as a filled box.
                Fill(gc, box_bg, x - ox, y - oy, width, height);
                text = box_fg;
            }
        } else if (sensitive && (state == kHot || state == kFocusState) &&
                   Int(list, a::kHighlightStyle) != kHighlightItem && HasPart(list, kItemPart, state)) {
            // The whole-row look shows the hot and the focus item where the style draws them.
            const uiRect row{x - ox, y - oy, width, height};
            _ui_style_draw_part(gc, Style(list), kItemPart, state, &row, nullptr, nullptr);
            // A negative result means the style names no colour, and the item's own text colour
            // stays.
            if (const int32_t colour = _ui_style_get_fg_color(Style(list), kItemPart, state); colour >= 0) {
                text = colour;
            }
        }
        // Bit 2 of the list type stands for check boxes. An item with no entry in the visible
        // array shows its box, and one with no entry in the sensitive array has a usable one.
        if ((Int(list, a::kListType) & 2) != 0 && check_w > 0 &&
            (item >= Count(list, k_ListCheckVisible) || Ints(list, k_ListCheckVisible)[item] != 0)) {
            const bool check_sensitive = item >= Count(list, k_ListCheckSensitive) ||
                                         Ints(list, k_ListCheckSensitive)[item] != 0;
            // Only the box turns grey when the check alone is insensitive; the label keeps its
            // colour. Which of the three images appears depends on the item's state, not on this
            // one.
            const int check_state = !sensitive || !selectable || !check_sensitive
                                        ? kDisabled
                                        : (Int(list, k_ListHotItem) == item ? kHot : kNormal);
            const uiRect box{x - ox, y - oy, check_w, height};
            _ui_style_draw_image(gc, Style(list), -1, check_state, CheckImage(list, ItemState(list, item)), 0, &box);
        }
        // The image stands before, after, above or below the label, as the cell was measured.
        const int relation = ItemImageRelation(list);
        // To the left of the label, the picture has the whole image column to itself. In the other
        // arrangements its own size counts, since the label shares the space with it.
        const int own_w = relation == UI_LABEL_IMAGE_LEFT ? image_w : ItemImageSize(list, false);
        const int own_h = ItemImageSize(list, true);
        int32_t margins[4] = {0, 0, 0, 0};
        _ui_style_get_margins(Style(list), kItemPart, margins);
        // The check box column is not part of the space in which image and label are arranged.
        const int content_w = std::max(0, Int(list, k_ListCellWidth) - check_w);
        const int gap_x = std::max(0, margins[0] - 1);
        const int gap_y = own_h > 0 ? std::max(0, margins[1] - 1) : 0;
        uiRect box{label_x - ox, y - oy, std::max(0, x + width - label_x), height};
        uiRect picture{x + check_w - ox, y - oy, own_w, height};
        // In a cell of 120 with a check box column of 20, the content is 100 wide. A picture of 16
        // then starts 84 into it, and with a left margin of 3 the label gets at most 100 - 16 - 2
        // = 82.
        if (relation == UI_LABEL_IMAGE_RIGHT && own_w > 0) {
            picture.x = x + check_w + std::max(0, content_w - own_w) - ox;
            box.width = std::max(0, std::min(box.width, content_w - own_w - gap_x));
        } else if (relation == UI_LABEL_IMAGE_ABOVE || relation == UI_LABEL_IMAGE_BELOW) {
            picture = uiRect{x + check_w - ox, y - oy, content_w, own_h};
            // The label gets the height that the picture and the gap leave. Above the label, the
            // picture pushes the label box down; below it, the picture itself moves to the lower
            // edge of the cell.
            box.height = std::max(0, height - own_h - gap_y);
            if (relation == UI_LABEL_IMAGE_ABOVE) {
                box.y += own_h + gap_y;
            } else {
                picture.y += height - own_h;
            }
        }
        if (own_w > 0 && item < Count(list, a::kItemImage)) {
            const char* image = Texts(list, a::kItemImage)[item];
            if (image != nullptr && image[0] != 0) {
                // A highlight colour of -1 means that no highlight was drawn, so the image is used
                // as it is.
                const char* shown = highlight_colour >= 0 ? SelectedImage(image, highlight_colour) : image;
                _ui_style_draw_image(gc, Style(list), -1, sensitive ? kNormal : kDisabled, shown, 0, &picture);
            }
        }
        DrawText(list, gc, label, stops, font, text, box, Int(list, a::kLabelAlignment));
        // Drawn after the label so that nothing covers it. It follows the highlight style: around
        // the label alone or around the whole row.
        if (focus && Int(list, a::k_FocusItem) == item && _ui_comp_hides_focus_cues(list) == 0) {
            const uiRect around = Int(list, a::kHighlightStyle) == kHighlightItem
                                      ? uiRect{label_x - 1 - ox, y - oy, label_w + 2, height}
                                      : uiRect{x - ox, y - oy, width, height};
            _ui_gfx_draw_focus_rect(gc, &around);
        }
        if (record) {
            // What is recorded is the width of the visible label and the full height of the cell.
            label_rects.insert(label_rects.end(), {item, label_x, y, label_w, height});
            RecordChildren(item, x, y, width, height, label_x);
        }
    }
};

} // namespace

// Returns -1 for a List whose four decoration widths are all 0, and otherwise a frame part that
// matches the scroll bars in use. At position 9 this is 66 with both bars, 64 with the horizontal
// one, 65 with the vertical one and 63 with none. Positions 6 and 8 look at one bar each. The
// areas must have been computed beforehand, as they say which bars are needed.
int _ui_list_frame_part(DBHandle list, const Areas& areas) {
    const bool decorated = Int(list, a::k_LeftDecorDim) != 0 || Int(list, a::k_TopDecorDim) != 0 ||
                           Int(list, a::k_RightDecorDim) != 0 || Int(list, a::k_BottomDecorDim) != 0;
    if (!decorated) {
        return -1;
    }
    const int position = Int(list, a::kScrollBarPosition);
    if (position == 6 && areas.vbar_needed) {
        return 65;
    }
    if (position == 8 && areas.hbar_needed) {
        return 64;
    }
    if (position == 9) {
        return areas.hbar_needed && areas.vbar_needed ? 66 : (areas.hbar_needed ? 64 : (areas.vbar_needed ? 65 : 63));
    }
    return kFramePart;
}

// The order is disabled, hot, focused, normal, so a focused List under the pointer looks hot. The
// part may be -1, in which case the focus look is asked for with the plain frame part.
int _ui_list_frame_state(DBHandle list, int part) {
    if (!Sensitive(list)) {
        return kDisabled;
    }
    const bool focused = _ui_get_focus_component() == list;
    // A List that takes the focus from the pointer shows no hover while another component holds it.
    if (Int(list, a::k_Highlight) != 0 && (focused || _ui_krn_focus_follows_pointer(list) == 0)) {
        return kHot;
    }
    // The focus look only where the kernel gives the focused state; a popup without it stays normal.
    return focused && _ui_focus_visual_state(list, Style(list), part >= 0 ? part : kFramePart) == kFocusState
               ? kFocusState
               : kNormal;
}

// The part depends on which scroll bars are needed, so the areas are worked out anew from the
// current size before the style is asked.
bool _ui_list_frame_draws(DBHandle list, int state) {
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    const int part = _ui_list_frame_part(list, areas);
    return part >= 0 && HasPart(list, part, state);
}

namespace {

// The parent paints under the rectangle, given in List coordinates on a context whose origin lies at
// the List's point (origin_x, origin_y).
void ParentBackground(DBHandle list, uiGC* gc, int origin_x, int origin_y, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // The area is the context's, where the List's corner stands at minus the origin.
    const ui_krn_rect where{x - origin_x, y - origin_y, width, height};
    // With the origin at (10, 20), the List's corner lies at (-10, -20) in the context, and the
    // List point (10, 20) falls on (0, 0). Both the area and the corner are moved in the same way,
    // so that the parent's pattern continues without a seam.
    const ui_krn_point corner{-origin_x, -origin_y};
    _ui_krn_parent_draw_background(list, &where, nullptr, &corner, gc);
}

} // namespace

void _ui_list_draw_frame(DBHandle list, uiGC* gc, int origin_x, int origin_y, bool with_background) {
    const int width = std::max(0, Int(list, a::k_Width));
    const int height = std::max(0, Int(list, a::k_Height));
    Areas areas{};
    _ui_list_areas(list, width, height, &areas);
    const int part = _ui_list_frame_part(list, areas);
    const int state = _ui_list_frame_state(list, part);
    // The whole List in context coordinates, even if the context shows only a piece of it.
    const uiRect rect{-origin_x, -origin_y, width, height};
    if (with_background) {
        // Three cases: the style draws the frame with its background; a List without decoration
        // fills its own colour; a decorated List whose style has no such part lets the parent show
        // through.
        if (part >= 0 && HasPart(list, part, state)) {
            _ui_style_draw_part(gc, Style(list), part, state, &rect, nullptr, nullptr);
        } else if (part < 0) {
            // The inherited background: the List's own colour, the parent's under 255.
            const int32_t background = Int(list, a::kBackgroundColor);
            if (background == kNoColour) {
                ParentBackground(list, gc, origin_x, origin_y, 0, 0, width, height);
            } else {
                Fill(gc, background, rect.x, rect.y, width, height);
            }
        } else {
            ParentBackground(list, gc, origin_x, origin_y, 0, 0, width, height);
        }
    }
    // The square where the two scroll bars meet belongs to neither of them and is painted here,
    // but only while both are needed and have a size.
    if (areas.hbar.height > 0 && areas.vbar.width > 0 && areas.hbar_needed && areas.vbar_needed && with_background) {
        if (Int(list, a::kBackgroundColor) == kNoColour) {
            ParentBackground(list, gc, origin_x, origin_y, areas.vbar.x, areas.hbar.y, areas.vbar.width,
                             areas.hbar.height);
        } else {
            int32_t corner = _ui_style_get_bg_color(Style(list), 95, state);
            // The corner's colour is used only if the style has that part and gives a colour for
            // it; otherwise the face colour is taken.
            if (corner < 0 || !HasPart(list, 95, state)) {
                corner = kFace;
            }
            Fill(gc, corner, areas.vbar.x - origin_x, areas.hbar.y - origin_y, areas.vbar.width, areas.hbar.height);
        }
    }
}

// Paints the rows and headings that touch target, which is in List coordinates. First comes the
// background, then the blocks from top to bottom, and last the pinned heading on top of them. With
// record set, the rectangles of labels and cell components are stored too, so a caller that paints
// only a piece must leave it off.
void _ui_list_draw_items(DBHandle list, uiGC* gc, const ui_krn_rect& target, int origin_x, int origin_y, bool has_focus,
               bool record) {
    Painter p{};
    p.list = list;
    p.gc = gc;
    p.ox = origin_x;
    p.oy = origin_y;
    p.focus = has_focus;
    p.record = record;
    const bool sensitive = Sensitive(list);
    p.background = Int(list, a::kBackgroundColor);
    // A disabled List takes its background from the disabled frame, if the style has one.
    if (!sensitive && HasPart(list, kFramePart, kDisabled)) {
        p.background = _ui_style_get_bg_color(Style(list), kFramePart, kDisabled);
    }
    const int body_state = sensitive ? kNormal : kDisabled;
    const bool body_part = HasPart(list, kBodyPart, body_state);
    // A background part that covers the whole target leaves nothing to fill under it.
    if (!body_part || _ui_style_part_flag(Style(list), kBodyPart, body_state) == 0) {
        if (p.background == kNoColour) {
            ParentBackground(list, gc, origin_x, origin_y, target.x, target.y, target.width, target.height);
        } else {
            Fill(gc, p.background, target.x - origin_x, target.y - origin_y, target.width, target.height);
        }
    }
    // Changed only after the parent has painted. From here on a real colour is needed, for inverse
    // video and under the pinned heading. Rows without a colour of their own take this same value
    // and are therefore not filled, so the parent's background stays visible beneath them.
    if (p.background == kNoColour) {
        p.background = kFace;
    }
    if (body_part) {
        const uiRect body{target.x - origin_x, target.y - origin_y, target.width, target.height};
        _ui_style_draw_part(gc, Style(list), kBodyPart, body_state, &body, nullptr, nullptr);
    }
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    const int shadow = Int(list, k_ListInnerShadow);
    // The inner shadow takes its width from all four sides, which is why the sizes lose it twice.
    p.body_x = areas.items.x + shadow;
    p.body_y = areas.items.y + shadow;
    p.body_w = std::max(0, areas.items.width - 2 * shadow);
    p.body_h = std::max(0, areas.items.height - 2 * shadow);
    p.stops = IntVector(list, k_ListColumnStops);
    // A negative last stop marks a column that runs to the end of the row. It is no place for a
    // tab, so it is removed here, while column_count below still includes it.
    if (!p.stops.empty() && p.stops.back() < 0) {
        p.stops.pop_back();
    }
    p.selection = IntVector(list, a::k_SelectedItems);
    p.font = _ui_style_get_font(Style(list), kItemPart, FontOf(list));
    if (record) {
        // Every slot's rectangle is recorded again: a component whose cell is not painted has none.
        p.child_items = IntVector(list, k_ListChildItems);
        p.child_columns = IntVector(list, k_ListChildColumns);
        // Four zeros per slot, so the rectangle of a component whose cell isn't reached has no
        // size. The shorter of the two arrays sets the number, just as in RecordChildren.
        p.child_rects.assign(std::min(p.child_items.size(), p.child_columns.size()) * 4, 0);
        p.column_count = Count(list, k_ListColumnStops);
    }
    const int items = ItemCount(list);
    const int groups = GroupCount(list);
    // Without items and groups, the List shows its label in the body. The focus rectangle appears
    // only if there is no label text. The recorded rectangles are cleared as well, or those of the
    // last full painting would remain.
    if (items == 0 && groups == 0) {
        const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kLabel));
        if (label != nullptr && label[0] != 0) {
            const uiRect box{p.body_x - origin_x, p.body_y - origin_y, p.body_w, p.body_h};
            DrawText(list, gc, label, {}, p.font, sensitive ? Int(list, a::kForegroundColor) : kDisabledText, box, 2);
        } else if (has_focus) {
            const uiRect box{p.body_x - origin_x, p.body_y - origin_y, p.body_w, p.body_h};
            _ui_gfx_draw_focus_rect(gc, &box);
        }
        if (record) {
            _ui_attr_modify(list, k_ListLabelRects, 0, 0);
            SetInts(list, k_ListChildRects, p.child_rects);
        }
        return;
    }
    const int cell_w = Int(list, k_ListCellWidth);
    // The height is 0 by default, and the first visible row is found by dividing by it, hence at
    // least 1.
    const int cell_h = std::max(1, Int(list, k_ListCellHeight));
    const bool headings = HeadingsShown(list);
    const int heading_h = headings ? Int(list, k_ListGroupHeight) : 0;
    // The vertical position counts pixels while headings are shown and rows otherwise. With cells
    // 18 high, position 3 without headings and position 54 with them both start the content 54
    // pixels above the body.
    int y = p.body_y - (headings ? Int(list, k_ListVScrollPos) : Int(list, k_ListVScrollPos) * cell_h);
    const int view_top = std::max(target.y, p.body_y);
    const int view_bottom = std::min(target.y + target.height, p.body_y + p.body_h);
    const bool wrapped_vertical = WrappedVertical(list);
    const bool horizontal = HorizontalMode(list);
    // -2 means that no heading has scrolled away yet. It can't be confused with a group, since the
    // loop begins at -1.
    int top_group = -2;
    // Pass -1 covers the items that stand before the first group, or all items if there are no
    // groups. The loop ends at the first block below the view.
    for (int group = -1; group < groups && y < view_bottom; ++group) {
        const int block = BlockHeight(list, group);
        // A block that ends exactly at the upper edge is also skipped. Its height must still be
        // added, because the positions of all later blocks depend on it.
        if (y + block <= view_top) {
            y += block;
            continue;
        }
        if (group >= 0 && heading_h > 0) {
            if (y + heading_h > view_top) {
                // The band is as wide as the body, or wider if the group width asks for more.
                p.Heading(group, p.body_x, y, std::max(p.body_w, Int(list, k_ListGroupWidth)), heading_h, gc, origin_x,
                          origin_y);
            }
            // The first block still in view whose heading starts above the body is the one to pin.
            // Later blocks start below the upper edge, so at most one is found.
            if (top_group == -2 && y < p.body_y) {
                top_group = group;
            }
        }
        if (GroupExpanded(list, group)) {
            const int first = GroupFirstItem(list, group);
            // For the pass before the groups, the items end where group 0 begins.
            const int end = group < 0 ? (groups > 0 ? GroupFirstItem(list, 0) : items) : GroupEnd(list, group);
            const int items_top = y + (group >= 0 ? heading_h : 0);
            if (wrapped_vertical) {
                const int rows = std::max(1, Int(list, k_ListCellRows));
                for (int k = 0; first + k < end; ++k) {
                    // The items run down the columns here, and the horizontal position counts
                    // columns, not pixels. With 5 rows, k = 12 stands in column 2, row 2; with one
                    // column scrolled away it is drawn one cell width from the body's left edge.
                    const int x = p.body_x + (k / rows - Int(list, k_ListHScrollPos)) * cell_w;
                    if (x + cell_w > p.body_x && x < p.body_x + p.body_w) {
                        p.Item(first + k, x, items_top + (k % rows) * cell_h, cell_w, cell_h);
                    }
                }
            } else {
                const int per_row = horizontal ? PerRow(list) : 1;
                // Goes straight to the first row in view, so a long List costs no more than a
                // short one. With the items starting at 46, the view at 100 and cells of 18, this
                // is 54 / 18 = 3. If the items start below the view's top, the result is held at
                // 0.
                const int first_row = std::max(0, (view_top - items_top) / cell_h);
                for (int row = first_row; items_top + row * cell_h < view_bottom; ++row) {
                    for (int column = 0; column < per_row; ++column) {
                        // Here the items run along the rows. Without horizontal wrapping there is
                        // one per row, and the item index follows directly from the row.
                        const int item = first + row * per_row + column;
                        if (item >= end) {
                            break;
                        }
                        const int x = p.body_x + (horizontal ? column * cell_w : 0) - Int(list, k_ListHScrollPos);
                        // A single-column row is stretched to the body's width, so its highlight
                        // reaches the edge; a wider cell keeps its width and can be scrolled.
                        p.Item(item, x, items_top + row * cell_h, horizontal ? cell_w : std::max(p.body_w, cell_w),
                               cell_h);
                    }
                    // Ends the loop when the next row would begin past the last item, even if
                    // there is still room below.
                    if (first + (row + 1) * per_row >= end) {
                        break;
                    }
                }
            }
        }
        y += block;
    }
    // The heading of the group at the top, scrolled out of sight, stays pinned half-transparent.
    if (Int(list, a::kShowGroupHeading) != 0 && heading_h > 0 && top_group >= 0 && p.body_w > 0) {
        uiGC offscreen{};
        // If no offscreen context can be had, the pinned heading is left out and the rest of the
        // painting stays as it is.
        if (_ui_gfx_create_offscreen_gc(gc, p.body_w, heading_h, &offscreen) == 0) {
            // The heading's part may leave areas open, so the ground is filled before it is drawn
            // and blended.
            Fill(&offscreen, p.background, 0, 0, p.body_w, heading_h);
            const bool saved = p.record;
            p.record = false;
            // The body's corner is passed as position and as origin, so the heading lands at (0,
            // 0) of the offscreen context.
            p.Heading(top_group, p.body_x, p.body_y, p.body_w, heading_h, &offscreen, p.body_x, p.body_y);
            p.record = saved;
            _ui_gfx_alpha_blend(gc, p.body_x - origin_x, p.body_y - origin_y, p.body_w, heading_h, &offscreen, 0, 0,
                                p.body_w, heading_h, 128, 1);
            _ui_gfx_destroy_offscreen_gc(&offscreen);
        }
    }
    if (record) {
        // Stored once at the end, after all rows have added their rectangles, and replaces those
        // of the painting before.
        SetInts(list, k_ListLabelRects, p.label_rects);
        SetInts(list, k_ListChildRects, p.child_rects);
    }
}

// Draws the column header, or nothing if the areas give it no size. The columns start and end
// where those of the rows do, because both use the same widths and stops.
void _ui_list_draw_header(DBHandle list, uiGC* gc, int origin_x, int origin_y) {
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    const ui_krn_rect& header = areas.header;
    if (header.height <= 0 || header.width <= 0) {
        return;
    }
    const bool sensitive = Sensitive(list);
    const int state = sensitive ? kNormal : kDisabled;
    // What no cell covers shows the parent's background.
    ParentBackground(list, gc, origin_x, origin_y, header.x, header.y, header.width, header.height);
    const DBHandle font = _ui_style_get_font(Style(list), kHeaderPart, FontOf(list));
    // The header moves sideways with the rows, so a column's heading stays above its cells.
    int x = header.x - Int(list, k_ListHScrollPos);
    const int check_w = Int(list, k_ListCheckWidth) + Int(list, k_ListInnerShadow);
    if (Int(list, a::kListType) == kTabCheckList) {
        const int count = CheckCountableCount(list);
        const int total = Int(list, k_ListCheckState);
        // The stored total is compared with the number of items that can be checked. With 4 of
        // them, a total of 4 shows the selected image, -4 the unselected one and anything between
        // the undecided one. With none and a total of 0, the unselected image appears, drawn as
        // disabled.
        const int image = total == count && count > 0 ? 1 : (total == -count ? 0 : 2);
        const uiRect box{x - origin_x, header.y - origin_y, check_w, header.height};
        if (HasPart(list, kHeaderPart, state)) {
            _ui_style_draw_part(gc, Style(list), kHeaderPart, state, &box, nullptr, nullptr);
        }
        _ui_style_draw_image(gc, Style(list), -1, count == 0 || !sensitive ? kDisabled : kNormal,
                             CheckImage(list, image), 0, &box);
        x += check_w;
    } else {
        x += Int(list, k_ListInnerShadow);
    }
    const int columns = Count(list, k_ListColumnStops);
    // The same width the rows have, so that the open-ended last column resolves to the same edge
    // here.
    const int body_w = std::max(0, areas.items.width - 2 * Int(list, k_ListInnerShadow));
    const std::vector<int32_t> arrows = IntVector(list, k_ListColumnArrows);
    int left = x;
    for (int column = 0; column < columns; ++column) {
        // The first column also covers the image column.
        const int right = x + Int(list, k_ListImageWidth) + ResolvedStop(list, column, body_w);
        const int arrow = column < int(arrows.size()) ? arrows[column] : 0;
        // A sorted column uses a cell part of its own: 38 for arrow 1 and 40 for any other value
        // but 0. The arrow images that belong to them are 39 and 41.
        const int part = arrow == 0 ? kHeaderPart : (arrow == 1 ? 38 : 40);
        const uiRect cell{left - origin_x, header.y - origin_y, std::max(0, right - left), header.height};
        if (HasPart(list, part, state)) {
            _ui_style_draw_part(gc, Style(list), part, state, &cell, nullptr, nullptr);
        } else {
            // A look without header cells parts the columns with a line.
            SetColour(gc, 19);
            _ui_gfx_fill_rect(gc, nullptr, cell.x + cell.width - 1, cell.y, 1, cell.height);
        }
        // There can be fewer labels than columns; the remaining cells are drawn without text.
        if (column < Count(list, k_ListColumnLabels)) {
            const int align = Int(list, a::kAlignment);
            const int horizontal = align == 1 ? 1 : (align == 2 ? 2 : 0);
            // Three scaled pixels stay free on each side, so the width loses six.
            const uiRect text{cell.x + _ui_scaled_pixels(3), cell.y, std::max(0, cell.width - _ui_scaled_pixels(6)),
                              cell.height};
            uiRect at = text;
            const uiTextFormat format = Format(list, kHeaderPart, state);
            SetColour(gc, sensitive ? Int(list, a::kForegroundColor) : kDisabledText);
            _ui_richtext_draw_tabbed(Wides(list, k_ListColumnLabels)[column], &format, TextFlags(list), 0, nullptr, 0,
                                     font, &at, horizontal, 5, &text, gc);
        }
        // The sort arrow stands at the end of the cell, where the arrow part has an image.
        const int arrow_part = arrow == 0 ? -1 : (arrow == 1 ? 39 : 41);
        int32_t arrow_size[2] = {0, 0};
        if (arrow_part >= 0 && _ui_style_image_size(Style(list), arrow_part, state, nullptr, arrow_size) == 0 &&
            arrow_size[0] > 0 && arrow_size[1] > 0) {
            // In a cell of width 100, an arrow 12 wide starts at 88. If the cell is narrower than
            // the arrow, it starts at the cell's left edge and is limited to its width.
            const uiRect mark{cell.x + std::max(0, cell.width - int(arrow_size[0])),
                              cell.y + (cell.height - int(arrow_size[1])) / 2, std::min(cell.width, int(arrow_size[0])),
                              int(arrow_size[1])};
            _ui_style_draw_part(gc, Style(list), arrow_part, state, &mark, nullptr, nullptr);
        }
        // The next cell begins exactly where this one ended, so neither a gap nor an overlap can
        // arise.
        left = right;
    }
    // The space to the right of the last column gets an empty header cell, if the style has that
    // part.
    if (const int rest = header.x + header.width - left; rest > 0 && HasPart(list, kHeaderPart, state)) {
        const uiRect after{left - origin_x, header.y - origin_y, rest, header.height};
        _ui_style_draw_part(gc, Style(list), kHeaderPart, state, &after, nullptr, nullptr);
    }
    // Drawn last, so that the dividing line to the rows runs across the full width and over the
    // cells.
    SetColour(gc, 19);
    _ui_gfx_fill_rect(gc, nullptr, header.x - origin_x, header.y + header.height - 1 - origin_y, header.width, 1);
}

} // namespace list

namespace list {

// The background the List shows under the asker: its frame for itself and its scroll bars, its rows
// for a component in a cell, so that the component stands on its row's background. The offset places
// the List's coordinates in the target's.
int list_draw_background(DBHandle list, DBHandle asker, const ui_krn_rect* area, void* target,
                   const ui_krn_point* offset, void* paint) {
    // The asker's context comes as the paint word; the target is its clip region.
    (void)target;
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr || area == nullptr || offset == nullptr) {
        return -1;
    }
    // The offset says where the List's corner lies in the target, while the drawing functions
    // subtract an origin, hence the change of sign.
    const int origin_x = -offset->x;
    const int origin_y = -offset->y;
    // Sub-components 0 and 1 are the scroll bars. They and the List itself stand on the frame; any
    // other asker is treated as a component in a cell.
    if (asker == list || asker == _ui_krn_get_sub_component(list, 0) || asker == _ui_krn_get_sub_component(list, 1)) {
        _ui_list_draw_frame(list, gc, origin_x, origin_y, true);
        return 0;
    }
    // A cell component lies in the body view: its place is measured from the items area.
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    const int cell_x = origin_x + areas.items.x;
    const int cell_y = origin_y + areas.items.y;
    // The area moves into List coordinates by the same amount that is then passed as the origin. A
    // point at x 5 of the area thus becomes 5 + cell_x and is drawn at 5 again.
    const ui_krn_rect rect{area->x + cell_x, area->y + cell_y, area->width, area->height};
    // Without focus and without recording: only a small area is painted here, and storing its
    // rectangles would wipe out those of the other rows.
    _ui_list_draw_items(list, gc, rect, cell_x, cell_y, false, false);
    return 0;
}

// The whole List into the target at the painted area: frame, the scroll bars' foregrounds, header,
// and the rows painted offscreen and copied in one operation.
int list_draw_foreground(DBHandle list, void* target, void* paint) {
    ui_krn_rect rect{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &rect, &gc)) {
        return -1;
    }
    const ui_krn_rect* area = &rect;
    _ui_list_draw_frame(list, gc, -area->x, -area->y, false);
    for (const int index : {0, 1}) {
        if (const DBHandle bar = _ui_krn_get_sub_component(list, index);
            bar != DB_NULL_HANDLE && Int(bar, uiattr::kVisible) != 0) {
            // A scroll bar's position is relative to the List, so the corner of the painted area
            // is added to it.
            ui_krn_rect at{area->x + Int(bar, uiattr::k_X), area->y + Int(bar, uiattr::k_Y), Int(bar, uiattr::k_Width),
                           Int(bar, uiattr::k_Height)};
            _ui_krn_draw_foreground(bar, &at, gc);
        }
    }
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, uiattr::k_Width)), std::max(0, Int(list, uiattr::k_Height)), &areas);
    if (areas.header.height > 0) {
        _ui_list_draw_header(list, gc, -area->x, -area->y);
    }
    const ui_krn_rect& items = areas.items;
    uiGC offscreen{};
    if (items.width > 0 && items.height > 0 && _ui_gfx_create_offscreen_gc(gc, items.width, items.height, &offscreen) == 0) {
        Parts* parts = PartsOf(list);
        // The focus counts if it lies on the view that shows the rows. A List without its parts is
        // painted as unfocused.
        const bool focused = parts != nullptr && _ui_view_get_focus() == parts->body;
        // The items area's corner is the origin, so it falls on (0, 0) offscreen. This call
        // records the rectangles, as it goes through the whole visible area.
        _ui_list_draw_items(list, &offscreen, items, items.x, items.y, focused, true);
        // The offscreen picture begins at the items area's corner, so it is copied from (0, 0) to
        // that corner's place in the target.
        _ui_gfx_copy_area(gc, area->x + items.x, area->y + items.y, items.width, items.height, &offscreen, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
    return 0;
}

} // namespace list
