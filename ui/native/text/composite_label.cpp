/*
 * Measures, places and draws a label made of an image, a text and, in menus, a shortcut text.
 * _ui_label_set measures the parts and stores the preferred size; _ui_label_layout measures them
 * unless told to keep the sizes, then places them inside label.rect; _ui_label_draw runs that
 * layout on a private copy and paints the result. Part positions are relative to label.rect, and
 * drawing adds its origin. The state shared by these steps is shown_text, which is null, the text
 * pointer itself, or an allocated wrapped or truncated copy that has to be freed. Parts that the
 * position code hides are emptied for the duration of a step, so the helpers only test for empty
 * parts.
 */
#include "ui/native/text/composite_label.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/native/base/label_position.h"
#include "ui/native/text/layout.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kMacDisplay = 23;
constexpr int32_t kDefaultImageBackground = 15;
constexpr int32_t kFrameColour = 19;

bool Has(uint32_t flags, uint32_t flag) {
    return (flags & flag) != 0;
}

bool NonEmpty(const char16_t* text) {
    return text != nullptr && text[0] != u'\0';
}

bool NonEmpty(const char* text) {
    return text != nullptr && text[0] != '\0';
}

// A style_part of -1 means the label has no style part. The style calls in this file are made only
// when this returns true, and plain drawing takes over otherwise.
bool Styled(const uiCompositeLabel& label) {
    return label.format.style_part != -1;
}

// Zero and positive gaps are pixels already; a negative gap is a size still to be scaled. So 4
// stays 4, while -4 becomes _ui_scaled_pixels(4).
int Gap(int32_t gap) {
    return gap < 0 ? _ui_scaled_pixels(-gap) : gap;
}

// HTML wins when both markup flags are set.
uint32_t MarkupFlags(uint32_t flags) {
    return Has(flags, UI_LABEL_HTML) ? UI_RICH_HTML : Has(flags, UI_LABEL_RTF) ? UI_RICH_RTF : 0;
}

// Wrapping, measuring and truncating use this same set, and DrawTexts starts from the same flags.
// If they differed, the measured size would no longer match what is painted.
uint32_t MeasureFlags(uint32_t flags) {
    return UI_TEXT_MNEMONIC | MarkupFlags(flags);
}

bool AllMarginsZero(const uiCompositeLabel& label) {
    return label.margin_left == 0 && label.margin_top == 0 && label.margin_right == 0 &&
           label.margin_bottom == 0;
}

// Left and top inset, and the horizontal and vertical sums of the margins (or of the padding).
struct Insets {
    int left, top, across, down;
};

// Padding counts only while all four margins are zero; one margin that is not zero switches it off
// on every side. Padding 4 with no margins gives {4, 4, 8, 8}, but with margin_left 3 the result
// is {3, 0, 3, 0}.
Insets InsetsOf(const uiCompositeLabel& label) {
    if (AllMarginsZero(label)) {
        return {label.padding, label.padding, 2 * label.padding, 2 * label.padding};
    }
    return {label.margin_left, label.margin_top, label.margin_left + label.margin_right,
            label.margin_top + label.margin_bottom};
}

// The comparison with label.text keeps the text itself from being freed, since shown_text may
// simply point to it. It therefore has to run while label.text still holds the pointer that
// shown_text may be equal to.
void FreeShownCopy(uiCompositeLabel& label) {
    if (label.shown_text != nullptr && label.shown_text != label.text) {
        freemem(label.shown_text);
    }
    label.shown_text = nullptr;
}

// Takes ownership of the copy. A null copy makes shown_text point to the text itself, which
// FreeShownCopy later recognises and leaves alone.
void ReplaceShown(uiCompositeLabel& label, char16_t* copy) {
    FreeShownCopy(label);
    label.shown_text = copy != nullptr ? copy : const_cast<char16_t*>(label.text);
}

// Falls back to the full text when nothing has been measured yet or the copy has been released.
const char16_t* Shown(const uiCompositeLabel& label) {
    return label.shown_text != nullptr ? label.shown_text : label.text;
}

// The parts the position code hides are set aside while the label is measured or placed.
class HiddenParts {
public:
    // Saves all three parts before emptying any, so the destructor can put them back. Instances
    // may nest on one label: _ui_label_draw holds one while _ui_label_layout makes another, and
    // the inner one saves and restores the values that are already emptied.
    HiddenParts(uiCompositeLabel& label, uint32_t flags) : label_(label) {
        int image = 0, text = 0, shortcut = 0;
        _ui_label_position_flags(&label, flags, &image, &text, &shortcut);
        image_ = label.image;
        text_ = label.text;
        shortcut_ = label.shortcut;
        if (image == 0) {
            label.image = nullptr;
        }
        if (text == 0) {
            // Only while the real text is in place can a copy be told from the text itself.
            FreeShownCopy(label);
            label.text = nullptr;
        }
        if (shortcut == 0) {
            label.shortcut = 0;
        }
    }
    ~HiddenParts() {
        label_.image = image_;
        label_.text = text_;
        label_.shortcut = shortcut_;
    }
    HiddenParts(const HiddenParts&) = delete;
    HiddenParts& operator=(const HiddenParts&) = delete;

private:
    uiCompositeLabel& label_;
    const char* image_;
    const char16_t* text_;
    uint32_t shortcut_;
};

// The size argument carries the width in and the measured extent out; a width of zero or less goes
// in as 0. Empty text and a failed measurement both give {0, 0}, so the width passed in is never
// mistaken for a result.
ui_text_size TextSize(const uiCompositeLabel& label, const char16_t* text, uint32_t text_flags, int width) {
    ui_text_size size{width > 0 ? width : 0, 0};
    if (!NonEmpty(text) || _ui_richtext_extent(text, &label.format, text_flags, label.font, &size) != 0) {
        return {0, 0};
    }
    return size;
}

// A key without a text gives an empty string, which measures as {0, 0} and is not drawn.
std::u16string ShortcutText(uint32_t key) {
    const char16_t* text = _ui_key_to_text(key, _ui_get_display_type() == kMacDisplay ? 1 : 0, 1);
    return text != nullptr ? text : u"";
}

// The size is cleared first, so a missing image or a failed query leaves 0 by 0 and not the size
// of an earlier image.
void MeasureImage(uiCompositeLabel& label) {
    label.image_width = 0;
    label.image_height = 0;
    if (!NonEmpty(label.image)) {
        return;
    }
    if (Styled(label)) {
        int32_t size[2] = {0, 0};
        if (_ui_style_image_size(label.format.style, label.format.style_part, label.format.style_state,
                                 label.image, size) == 0) {
            label.image_width = size[0];
            label.image_height = size[1];
        }
        return;
    }
    uiImageDesc desc;
    desc.name = label.image;
    if (_ui_image_size(&desc) == 0) {
        label.image_width = desc.width;
        label.image_height = desc.height;
    }
}

// Fills the image, text and shortcut sizes and sets shown_text again from label.text, so a copy
// truncated by an earlier layout does not carry over. Place and DrawTexts rely on these values.
void Measure(uiCompositeLabel& label, uint32_t flags) {
    MeasureImage(label);
    const uint32_t text_flags = MeasureFlags(flags);
    // Wrapping starts from label.text and not from the shown copy, so a changed wrap_width takes
    // effect on the whole text.
    if (label.wrap_width > 0 && NonEmpty(label.text)) {
        ReplaceShown(label,
                     _ui_richtext_wrap(label.text, &label.format, text_flags, label.font, label.wrap_width));
    } else {
        ReplaceShown(label, nullptr);
    }
    const ui_text_size text = TextSize(label, Shown(label), text_flags, label.wrap_width);
    label.text_width = text.width;
    label.text_height = text.height;
    label.shortcut_width = 0;
    label.shortcut_height = 0;
    // The shortcut is plain text, so it is measured without mnemonic or markup flags, just as
    // DrawTexts draws it.
    if (Has(flags, UI_LABEL_MENU) && label.shortcut != 0) {
        const std::u16string key = ShortcutText(label.shortcut);
        const ui_text_size size = TextSize(label, key.c_str(), 0, 0);
        label.shortcut_width = size.width;
        label.shortcut_height = size.height;
    }
}

enum class Arrangement { stacked, side_by_side, diagonal };

// The cells (0 to 8) and relation the label is placed by, after the menu and right-cell flags.
uiLabelCells CellsOf(const uiCompositeLabel& label, uint32_t flags) {
    uiLabelCells cells = _ui_label_position_cells(label.position);
    constexpr int kMiddleRight = 5;
    if (Has(flags, UI_LABEL_MENU)) {
        // Cells are numbered row by row, so cell / 3 is the row, cell % 3 the column, and cell / 3
        // * 3 the left cell of the same row: 5 becomes 3, and 7 becomes 6.
        cells.image = Has(flags, UI_LABEL_IMAGE_RIGHT_CELL) ? kMiddleRight : cells.image / 3 * 3;
        cells.text = cells.text / 3 * 3;
        cells.relation = UI_LABEL_IMAGE_LEFT;
    } else if (Has(flags, UI_LABEL_IMAGE_RIGHT_CELL)) {
        cells.image = kMiddleRight;
    }
    return cells;
}

// Parts in one cell are arranged by their relation, parts in different cells by what the cells
// share. Cells 1 and 7 share column 1 and are stacked, 3 and 5 share row 1 and stand side by side,
// 0 and 8 share neither and are diagonal.
Arrangement ArrangementOf(const uiLabelCells& cells) {
    if (cells.image == cells.text) {
        return cells.relation == UI_LABEL_IMAGE_ABOVE || cells.relation == UI_LABEL_IMAGE_BELOW
                   ? Arrangement::stacked
                   : Arrangement::side_by_side;
    }
    if (cells.image % 3 == cells.text % 3) {
        return Arrangement::stacked;
    }
    return cells.image / 3 == cells.text / 3 ? Arrangement::side_by_side : Arrangement::diagonal;
}

// Needs the sizes from Measure. A gap is added only between an image and a text, and only along an
// axis on which they follow one another. The shortcut's size stays in its own fields and is not
// added to the width.
void PreferredSize(uiCompositeLabel& label, uint32_t flags) {
    const Insets insets = InsetsOf(label);
    int width = insets.across;
    int height = insets.down;
    const bool image = NonEmpty(label.image);
    const bool text = NonEmpty(label.text);
    const int gap_x = Gap(label.gap_x);
    const int gap_y = Gap(label.gap_y);
    if (image && text) {
        switch (ArrangementOf(CellsOf(label, flags))) {
        case Arrangement::stacked:
            width += std::max(label.image_width, label.text_width);
            height += label.image_height + label.text_height + gap_y;
            break;
        case Arrangement::diagonal:
            width += label.image_width + label.text_width + gap_x;
            height += label.image_height + label.text_height + gap_y;
            break;
        case Arrangement::side_by_side:
            width += label.image_width + label.text_width + gap_x;
            height += std::max(label.image_height, label.text_height);
            break;
        }
    } else if (image) {
        width += label.image_width;
        height += label.image_height;
    } else if (text) {
        width += label.text_width;
        height += label.text_height;
    } else if (Styled(label)) {
        // With neither image nor text, the size of the style part replaces the insets instead of
        // adding to them. If the style reports no positive size, the insets alone remain.
        int32_t size[2] = {0, 0};
        if (_ui_style_get_part_size(label.format.style, label.format.style_part, size) == 0 && size[0] > 0 &&
            size[1] > 0) {
            width = size[0];
            height = size[1];
        }
    }
    label.width = width;
    label.height = height;
}

// Along one axis: when the part in the lower column (or row) reaches into the other one plus the gap,
// an upper part in the centre cell moves on past it, a lower part before an upper one at the far edge
// moves back to end one gap before it.
void ResolveOverlap(int lower_cell, int upper_cell, int32_t& lower, int lower_size, int32_t& upper, int gap) {
    // With lower at 0, size 40 and gap 4, an upper part in the centre at 30 is below 44 and moves
    // to 44. With upper at the far edge at 60 and lower at 30, the limit is 74, so lower moves
    // back to 60 - 4 - 40 = 16.
    if (lower_cell >= upper_cell || upper >= lower + lower_size + gap) {
        return;
    }
    if (upper_cell == 1) {
        upper = lower + lower_size + gap;
    } else if (upper_cell == 2) {
        lower = upper - gap - lower_size;
    }
}

// Handles parts that share a cell by aligning them as one block. Only the coordinate along the
// relation's axis is written; the other one keeps the value Place gave it. In a width of 100, an
// image of 16, a gap of 4 and a text of 40 form a block of 60; in column 1 it starts at 20, with
// the text at 40 when the image is on the left.
void PlaceGroup(uiCompositeLabel& label, const uiLabelCells& cells, const Insets& insets, int available_width,
                int available_height, int gap_x, int gap_y) {
    const int column = cells.image % 3;
    const int row = cells.image / 3;
    switch (cells.relation) {
    case UI_LABEL_IMAGE_LEFT:
    case UI_LABEL_IMAGE_RIGHT: {
        const int group = label.image_width + gap_x + label.text_width;
        const int x = insets.left + (available_width - group) * column / 2;
        const bool image_first = cells.relation == UI_LABEL_IMAGE_LEFT;
        label.image_x = image_first ? x : x + label.text_width + gap_x;
        label.text_x = image_first ? x + label.image_width + gap_x : x;
        break;
    }
    default: {
        const int group = label.image_height + gap_y + label.text_height;
        const int y = insets.top + (available_height - group) * row / 2;
        const bool image_first = cells.relation == UI_LABEL_IMAGE_ABOVE;
        label.image_y = image_first ? y : y + label.text_height + gap_y;
        label.text_y = image_first ? y + label.image_height + gap_y : y;
        break;
    }
    }
}

// Works in a fixed order: shorten the text to the room it has, align each part in its own cell,
// settle overlaps, then add the style's offset. The alignment uses the sizes left by the
// shortening, so that has to come first.
void Place(uiCompositeLabel& label, uint32_t flags) {
    const Insets insets = InsetsOf(label);
    const int available_width = label.rect.width - insets.across;
    const int available_height = label.rect.height - insets.down;
    const int gap_x = Gap(label.gap_x);
    const int gap_y = Gap(label.gap_y);
    const bool menu = Has(flags, UI_LABEL_MENU);
    const bool image = NonEmpty(label.image);
    const bool text = NonEmpty(label.text);
    uiLabelCells cells = CellsOf(label, flags);
    const Arrangement arrangement = ArrangementOf(cells);

    // An image beside or diagonal to the text takes its width and one gap from the text; a stacked
    // image leaves the full width.
    int room = available_width;
    if (image && arrangement != Arrangement::stacked) {
        room -= label.image_width + gap_x;
    }
    if (!menu && text && label.text_width > room) {
        const uint32_t text_flags = MeasureFlags(flags);
        // Text that has document hooks is not cut. It gets the whole available width, and its
        // height is measured again at that width.
        if (_ui_richtext_html_document_hooks(label.text, text_flags) != nullptr) {
            const ui_text_size size = TextSize(label, Shown(label), text_flags, available_width);
            label.text_width = available_width;
            label.text_height = size.height;
        } else if (!Has(flags, UI_LABEL_NO_TRUNCATE)) {
            // The new text is made from the current shown text before ReplaceShown frees that
            // copy, so the two steps must stay in this order. When no new text comes back, the
            // full text is shown.
            ReplaceShown(label,
                         _ui_richtext_truncate(Shown(label), &label.format, text_flags, label.font, room));
            const ui_text_size size = TextSize(label, Shown(label), text_flags, 0);
            label.text_width = size.width;
            label.text_height = size.height;
            // A shortened text about fills its room, so a shared cell moves to the left column of
            // its row, for example from 4 to 3. Any pixels left over then stay on the right and
            // are not split between both sides.
            if (cells.image == cells.text) {
                cells.image = cells.text = cells.text / 3 * 3;
            }
        }
    }

    // In a menu text_x belongs to the caller and is not computed here. The same goes for
    // shortcut_x, which this code only reads.
    if (!menu) {
        // Multiplying the free space by the column and halving it gives left, centre and right
        // alignment: with 100 available and a text of 40, columns 0, 1 and 2 give 0, 30 and 60.
        // The rows work the same way.
        label.text_x = insets.left + (available_width - label.text_width) * (cells.text % 3) / 2;
    }
    label.text_y = insets.top + (available_height - label.text_height) * (cells.text / 3) / 2;
    // A menu with an image column centres the image in that column, not in the whole width: a 16
    // pixel image in a column of 20 starts 2 pixels after the left inset.
    if (menu && label.image_column > 0 && !Has(flags, UI_LABEL_IMAGE_RIGHT_CELL)) {
        label.image_x = insets.left + (label.image_column - label.image_width) / 2;
    } else {
        label.image_x = insets.left + (available_width - label.image_width) * (cells.image % 3) / 2;
    }
    label.image_y = insets.top + (available_height - label.image_height) * (cells.image / 3) / 2;

    if (!menu && image && text) {
        if (cells.image != cells.text) {
            const int image_column = cells.image % 3, text_column = cells.text % 3;
            const int image_row = cells.image / 3, text_row = cells.text / 3;
            // Each axis is checked in both directions because either part may be the lower one.
            // The call whose first cell is not the smaller returns at once, so at most one call of
            // a pair moves something, and neither does when the parts share that column or row.
            ResolveOverlap(text_column, image_column, label.text_x, label.text_width, label.image_x, gap_x);
            ResolveOverlap(image_column, text_column, label.image_x, label.image_width, label.text_x, gap_x);
            ResolveOverlap(text_row, image_row, label.text_y, label.text_height, label.image_y, gap_y);
            ResolveOverlap(image_row, text_row, label.image_y, label.image_height, label.text_y, gap_y);
        } else {
            PlaceGroup(label, cells, insets, available_width, available_height, gap_x, gap_y);
        }
    }

    if (Styled(label)) {
        // Pressed buttons shift their content.
        int32_t offset[2] = {0, 0};
        _ui_style_get_content_offset(label.format.style, label.format.style_part, label.format.style_state,
                                     offset);
        label.text_x += offset[0];
        label.text_y += offset[1];
        label.image_x += offset[0];
        label.image_y += offset[1];
    }
}

// Restores the context's colours when drawing ends.
class SavedColours {
public:
    // Holds pixel values, while the drawing code sets its colours by number, so the destructor
    // restores them with the pixel setters.
    explicit SavedColours(uiGC* gc)
        : gc_(gc), foreground_(_ui_gfx_get_foreground(gc)), background_(_ui_gfx_get_background(gc)) {}
    ~SavedColours() {
        _ui_gfx_set_foreground_pixel(gc_, foreground_);
        _ui_gfx_set_background_pixel(gc_, background_);
    }
    SavedColours(const SavedColours&) = delete;
    SavedColours& operator=(const SavedColours&) = delete;
    uint32_t background() const { return background_; }

private:
    uiGC* gc_;
    uint32_t foreground_;
    uint32_t background_;
};

// A text_colour of -1 means the label has none. If the style has colour 2 in the normal state and
// 7 in the current one, the style's 7 stays; if both are 2, or the current state has none, the
// label's colour is used.
bool ColourWins(const uiCompositeLabel& label) {
    if (label.text_colour == -1) {
        return false;
    }
    if (!Styled(label)) {
        return true;
    }
    // A style that colours this state differently from the normal one keeps its colour.
    const int32_t state =
        _ui_style_get_fg_color(label.format.style, label.format.style_part, label.format.style_state);
    return state == -1 || state == _ui_style_get_fg_color(label.format.style, label.format.style_part, 0);
}

// The plain fill borrows the foreground and puts it back, because DrawLaidOut has already set the
// text colour there.
void FillBackground(uiGC* gc, const uiCompositeLabel& label, uint32_t background) {
    if (Styled(label) && _ui_style_draw_part(gc, label.format.style, label.format.style_part,
                                             label.format.style_state, &label.rect, nullptr, nullptr) == 0) {
        return;
    }
    const uint32_t foreground = _ui_gfx_get_foreground(gc);
    _ui_gfx_set_foreground_pixel(gc, background);
    _ui_gfx_fill_rect(gc, nullptr, label.rect.x, label.rect.y, label.rect.width, label.rect.height);
    _ui_gfx_set_foreground_pixel(gc, foreground);
}

// The bold form of the font for an emphasised item, or the font itself when it is bold already or
// cannot be made bold (*overstrike is then set).
DBHandle EmphasisFont(DBHandle font, bool* overstrike) {
    const char* face = nullptr;
    int32_t style = 0;
    double size = 0;
    *overstrike = true;
    if (_ui_font_get_info(int32_t(font), &face, &style, &size) != 0 || (style & UI_FONT_BOLD) != 0) {
        return font;
    }
    const DBHandle bold = _ui_font_derive(font, nullptr, style | UI_FONT_BOLD, size);
    if (bold == DB_NULL_HANDLE) {
        return font;
    }
    *overstrike = false;
    return bold;
}

void DrawTexts(uiGC* gc, const uiCompositeLabel& label, uint32_t flags, uint32_t colour_flag) {
    const bool emphasis = Has(flags, UI_LABEL_EMPHASIS) && Has(flags, UI_LABEL_MENU);
    bool overstrike = false;
    const DBHandle font = emphasis ? EmphasisFont(label.font, &overstrike) : label.font;
    const char16_t* text = Shown(label);
    uint32_t text_flags = UI_TEXT_MNEMONIC | MarkupFlags(flags) | colour_flag;
    if (label.shown_text != nullptr) {
        text_flags |= UI_TEXT_ELLIPSIS;
    }
    if (Has(flags, UI_LABEL_HIDE_MNEMONIC)) {
        text_flags |= UI_TEXT_HIDE_MNEMONIC;
    }
    const std::u16string key =
        Has(flags, UI_LABEL_MENU) && label.shortcut != 0 ? ShortcutText(label.shortcut) : std::u16string();
    const int x = label.rect.x, y = label.rect.y;
    // When the font could not be made bolder, the texts are drawn a second time one pixel to the
    // right to look heavier. Otherwise the loop runs once.
    for (int shift = 0; shift <= (emphasis && overstrike ? 1 : 0); ++shift) {
        if (!key.empty()) {
            // The shortcut takes its vertical position and height from the text, so both sit on
            // the same line.
            uiRect at{x + label.shortcut_x + shift, y + label.text_y, label.shortcut_width,
                      label.text_height};
            _ui_richtext_draw(key.c_str(), &label.format, colour_flag, font, &at, 0, 0, gc);
        }
        if (NonEmpty(text)) {
            uiRect at{x + label.text_x + shift, y + label.text_y, label.text_width, label.text_height};
            _ui_richtext_draw(text, &label.format, text_flags, font, &at, label.text_align, 0, gc);
        }
    }
}

void DrawImage(uiGC* gc, const uiCompositeLabel& label, uint32_t flags) {
    // Only an image of depth 1 takes its colours from the context. For both image colours, -1 and
    // 255 mean not set: the foreground then comes from the style, or stays as it is when there is
    // none, and the background becomes kDefaultImageBackground.
    if (_ui_image_depth(label.image) == 1) {
        int32_t foreground = label.image_fg;
        if (foreground == -1 || foreground == 255) {
            foreground = Styled(label) ? _ui_style_get_fg_color(label.format.style, label.format.style_part,
                                                                label.format.style_state)
                                       : -1;
        }
        if (foreground != -1) {
            _ui_gfx_set_foreground(gc, foreground);
        }
        const bool default_bg = label.image_bg == -1 || label.image_bg == 255;
        _ui_gfx_set_background(gc, default_bg ? kDefaultImageBackground : label.image_bg);
    }
    const int image_flags = Has(flags, UI_LABEL_INSENSITIVE) ? UI_DRAW_INSENSITIVE : 0;
    const int x = label.rect.x + label.image_x;
    const int y = label.rect.y + label.image_y;
    // The style draws the image in the part's state (a disabled state greys it in the part's text
    // colour); the image layer draws it when there is no style part or the style cannot.
    const uiRect box{x, y, label.image_width, label.image_height};
    if (Styled(label) &&
        _ui_style_draw_image(gc, label.format.style, label.format.style_part, label.format.style_state,
                             label.image, image_flags, &box) == 0) {
        return;
    }
    uiImageDesc desc;
    desc.name = label.image;
    desc.x = x;
    desc.y = y;
    desc.gc = gc;
    _ui_image_draw(&desc, image_flags);
}

// Rectangles that do not meet give a width or height of 0, never a negative one. Clipping x -2,
// width 24 to x 0, width 20 gives x 0, width 20.
uiRect Clip(const uiRect& r, const uiRect& to) {
    const int left = std::max(r.x, to.x), top = std::max(r.y, to.y);
    const int right = std::min(r.x + r.width, to.x + to.width),
              bottom = std::min(r.y + r.height, to.y + to.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// A filled label with a style part and no frame gets the focus just inside its edge. Any other
// label gets it around the text, or around the image when no text is shown, clipped so that it
// does not leave the label's rectangle.
void DrawFocus(uiGC* gc, const uiCompositeLabel& label, uint32_t flags) {
    const uiRect& r = label.rect;
    if (Styled(label) && Has(flags, UI_LABEL_FILL) && !Has(flags, UI_LABEL_FRAME)) {
        const int inset = _ui_scaled_pixels(3);
        const uiRect focus{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset};
        _ui_gfx_draw_focus_rect(gc, &focus);
        return;
    }
    const int grow = _ui_scaled_pixels(2);
    const bool text = NonEmpty(Shown(label));
    const uiRect around =
        text ? uiRect{r.x + label.text_x, r.y + label.text_y, label.text_width, label.text_height}
             : uiRect{r.x + label.image_x, r.y + label.image_y, label.image_width, label.image_height};
    const uiRect focus =
        Clip({around.x - grow, around.y - grow, around.width + 2 * grow, around.height + 2 * grow}, r);
    _ui_gfx_draw_focus_rect(gc, &focus);
}

void DrawFrame(uiGC* gc, const uiRect& r) {
    const int w = _ui_scaled_pixels(2);
    const uint32_t foreground = _ui_gfx_get_foreground(gc);
    _ui_gfx_set_foreground(gc, kFrameColour);
    // The left and right sides leave out the corners that the top and bottom already cover: for a
    // height of 10 and a line of 2 they are 6 high.
    const uiRect sides[] = {{r.x, r.y, r.width, w},
                            {r.x, r.y + r.height - w, r.width, w},
                            {r.x, r.y + w, w, r.height - 2 * w},
                            {r.x + r.width - w, r.y + w, w, r.height - 2 * w}};
    _ui_gfx_fill_rects(gc, nullptr, sides, 4);
    _ui_gfx_set_foreground_pixel(gc, foreground);
}

// Expects a placed label. Later steps paint over earlier ones, so the background comes first and
// the frame last. The text goes before the image because an image of depth 1 changes the
// foreground, which is restored only when this function ends.
void DrawLaidOut(uiGC* gc, const uiCompositeLabel& label, uint32_t flags) {
    const SavedColours saved(gc);
    uint32_t colour_flag = 0;
    if (ColourWins(label)) {
        _ui_gfx_set_foreground(gc, label.text_colour);
        colour_flag = UI_RICH_COLOUR_SET;
    }
    if (Has(flags, UI_LABEL_FILL)) {
        FillBackground(gc, label, saved.background());
    }
    DrawTexts(gc, label, flags, colour_flag);
    if (NonEmpty(label.image)) {
        DrawImage(gc, label, flags);
    }
    if (Has(flags, UI_LABEL_FOCUS) && !Has(flags, UI_LABEL_MENU)) {
        DrawFocus(gc, label, flags);
    }
    if (Has(flags, UI_LABEL_FRAME)) {
        DrawFrame(gc, label.rect);
    }
}

} // namespace

// Each output may be null when the caller does not need it. With a null label the result is -1 and
// the outputs are left unwritten.
int _ui_label_position_flags(const uiCompositeLabel* label, uint32_t flags, int* image, int* text,
                             int* shortcut) {
    if (label == nullptr) {
        return -1;
    }
    const uiLabelParts parts = _ui_label_position_parts(label->position, Has(flags, UI_LABEL_MENU));
    if (image != nullptr) {
        *image = parts.image ? 1 : 0;
    }
    if (text != nullptr) {
        *text = parts.text ? 1 : 0;
    }
    if (shortcut != nullptr) {
        *shortcut = parts.shortcut ? 1 : 0;
    }
    return 0;
}

// Leaves the sizes in the label but no shown copy, so the caller has nothing to free afterwards.
// Positions are reset until a layout sets them, except text_x in a menu, which is the caller's.
int _ui_label_set(uiCompositeLabel* label, uint32_t flags) {
    if (label == nullptr) {
        return -1;
    }
    {
        const HiddenParts hidden(*label, flags);
        Measure(*label, flags);
        PreferredSize(*label, flags);
    }
    FreeShownCopy(*label);
    label->text_y = 0;
    label->image_x = 0;
    label->image_y = 0;
    if (!Has(flags, UI_LABEL_MENU)) {
        label->text_x = 0;
    }
    return 0;
}

// With UI_LABEL_KEEP_SIZES the part sizes and shown_text must already be filled in by an earlier
// measurement. A wrapped or truncated copy stays in the label after the call, where a later draw
// with the same flag can use it.
int _ui_label_layout(uiCompositeLabel* label, uint32_t flags) {
    if (label == nullptr) {
        return -1;
    }
    const HiddenParts hidden(*label, flags);
    if (!Has(flags, UI_LABEL_KEEP_SIZES)) {
        Measure(*label, flags);
    }
    Place(*label, flags);
    return 0;
}

// The caller's label is not changed. A null label or an empty rectangle draws nothing and still
// returns 0.
int _ui_label_draw(uiGC* gc, const uiCompositeLabel* label, uint32_t flags) {
    if (label == nullptr || label->rect.width <= 0 || label->rect.height <= 0) {
        return 0;
    }
    uiCompositeLabel copy = *label;
    // A copy of the shown text that the caller holds stays the caller's.
    if (copy.shown_text != nullptr && copy.shown_text != copy.text) {
        // Layout may free or replace shown_text, so the working label needs its own duplicate.
        // Without kept sizes the text is measured again anyway, and null is enough.
        copy.shown_text = Has(flags, UI_LABEL_KEEP_SIZES) ? ct_wcsdup(copy.shown_text) : nullptr;
    }
    uiGC offscreen{};
    // If the offscreen context cannot be created, the label is drawn straight to gc.
    const bool buffered =
        Has(flags, UI_LABEL_OFFSCREEN) &&
        _ui_gfx_create_offscreen_gc(gc, label->rect.width, label->rect.height, &offscreen) == 0;
    uiGC* target = gc;
    if (buffered) {
        // What lies under the label shows through where it does not paint.
        _ui_gfx_copy_area(&offscreen, 0, 0, label->rect.width, label->rect.height, gc, label->rect.x,
                          label->rect.y, 0);
        // Part positions are relative to the rectangle, so moving its origin to 0, 0 is all that
        // drawing into the offscreen image needs. The copy back uses the caller's label, which
        // still has the real origin.
        copy.rect.x = 0;
        copy.rect.y = 0;
        target = &offscreen;
    }
    {
        // Must last through DrawLaidOut. _ui_label_layout puts its own hidden parts back when it
        // returns, and without this outer guard they would be painted.
        const HiddenParts hidden(copy, flags);
        _ui_label_layout(&copy, flags);
        DrawLaidOut(target, copy, flags);
    }
    if (buffered) {
        _ui_gfx_copy_area(gc, label->rect.x, label->rect.y, label->rect.width, label->rect.height, &offscreen,
                          0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
    FreeShownCopy(copy);
    return 0;
}

// Goes through the same layout as drawing, so the rectangle handed to _ui_richtext_draw_html is
// the one the text has on screen. Labels whose text has no document hooks return before any
// layout.
int _ui_label_list_links(const uiCompositeLabel* label, uint32_t flags) {
    if (label == nullptr || label->rect.width <= 0 || label->rect.height <= 0 ||
        _ui_richtext_html_document_hooks(label->text, MeasureFlags(flags)) == nullptr) {
        return 0;
    }
    uiCompositeLabel copy = *label;
    if (copy.shown_text != nullptr && copy.shown_text != copy.text) {
        // The caller's copy is only forgotten here, not duplicated. Shown then gives the full text
        // unless the layout makes a new copy, and that one is freed at the end.
        copy.shown_text = nullptr;
    }
    {
        const HiddenParts hidden(copy, flags);
        _ui_label_layout(&copy, flags);
        if (NonEmpty(Shown(copy))) {
            uiRect at{copy.rect.x + copy.text_x, copy.rect.y + copy.text_y, copy.text_width, copy.text_height};
            _ui_richtext_draw_html(Shown(copy), &copy.format, MeasureFlags(flags), copy.font, &at, nullptr, nullptr);
        }
    }
    FreeShownCopy(copy);
    return 0;
}
