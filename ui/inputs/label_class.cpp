// The Label class: a text, an image or both (or one of several named alternatives) drawn as a
// composite label; its mnemonic hands the keyboard to the component its Focus names.
#include "ui/inputs/input_classes.h"
#include "ui/inputs/value_component.h"

#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/shared_methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/html/document.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Starting values for a new label, closed by the UI_ATTR_NONE entry. They work together with the
// code below: Alignment 2 with ButtonAlignment 0 makes Placement answer 551, BackgroundColor 255
// equals kNoColour so DrawForeground leaves the background alone, and the token marks 60 and 62
// become the characters < and > in Fill.
const ui_attr_default kLabelDefaults[] = {
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kVisible, 1},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 255},
    {uiattr::k_UserData, 0},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::k_ImageFG, -1},
    {uiattr::k_ImageBG, -1},
    {uiattr::kNames, 0},
    {uiattr::kLabels, 0},
    {uiattr::kItemImage, 0},
    {uiattr::k_ItemImageFG, 0},
    {uiattr::k_ItemImageBG, 0},
    {uiattr::k_SelectedNames, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::kAlignment, 2},
    {uiattr::kWrap, 0},
    {uiattr::kTruncateLabel, 1},
    {uiattr::kColumns, 0},
    {uiattr::kMaxColumns, 0},
    {uiattr::kFocus, ui_default_empty_text},
    {uiattr::kButtonAlignment, 0},
    {uiattr::kResizeable, 0},
    {uiattr::kDecorated, 0},
    {uiattr::kMapped, 0},
    {uiattr::kUseStandardHeight, 1},
    {uiattr::kAlwaysAvailable, 1},
    {uiattr::kNoOpCommand, ui_default_empty_text},
    {uiattr::k_NoOpCommandID, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_HTMLID, ui_default_empty_text},
    {uiattr::k_HTMLAction, ui_default_empty_text},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_Font, 0},
    {uiattr::k_Highlight, 0},
    {uiattr::k_SelectedItems, 0},
    {uiattr::k_SelectedName, ui_default_empty_text},
    {uiattr::k_SelectedItem, 0},
    {UI_ATTR_NONE, 0},
};


// The attributes registered as the application's own. Size, attachment, k_ClassParts, k_StyleID
// and k_Font have defaults above but are left out here. FontSize is the reverse case: it is listed
// here and has no entry in the defaults.
const int32_t kApplicationAttrs[] = {
    uiattr::kWidthGroup,     uiattr::kHeightGroup,     uiattr::kHelpText,        uiattr::kVisible,
    uiattr::kMouseInput,     uiattr::kSensitive,       uiattr::kCursor,          uiattr::kStyle,
    uiattr::kStyleAware,     uiattr::kFontClass,       uiattr::kFontName,        uiattr::kFontStyle,
    uiattr::kFontSize,       uiattr::kForegroundColor, uiattr::kBackgroundColor, uiattr::k_UserData,
    uiattr::kValidDropSite,  uiattr::kValidDropTypes,  uiattr::kLabel,           uiattr::kRichText,
    uiattr::kBitmap,         uiattr::k_ImageFG,        uiattr::k_ImageBG,        uiattr::kNames,
    uiattr::kLabels,         uiattr::kItemImage,       uiattr::k_ItemImageFG,    uiattr::k_ItemImageBG,
    uiattr::k_SelectedNames, uiattr::k_SelectedItems,  uiattr::k_SelectedName,   uiattr::k_SelectedItem,
    uiattr::kSymbolNames,    uiattr::kSymbolImages,    uiattr::k_TokenStart,     uiattr::k_TokenEnd,
    uiattr::kAlignment,      uiattr::kWrap,            uiattr::kTruncateLabel,   uiattr::kColumns,
    uiattr::kMaxColumns,     uiattr::kFocus,           uiattr::kButtonAlignment, uiattr::kResizeable,
    uiattr::kDecorated,      uiattr::kMapped,          uiattr::kUseStandardHeight, uiattr::kAlwaysAvailable,
    uiattr::kNoOpCommand,    uiattr::k_NoOpCommandID,  uiattr::kModalOverride,   uiattr::k_HTMLID,
    uiattr::k_HTMLAction,
};
// The number is written out so that adding or dropping an attribute fails to compile until the
// count is changed on purpose.
static_assert(std::size(kApplicationAttrs) == 53, "the application attributes of a label");

// DoOperation answers the two size operations itself; kSetFontOp is offered in kOperations too but
// goes on to the inherited method.
enum : int32_t { kGetImageSizeOp = 2073, kGetStringSizeOp = 2074, kSetFontOp = 2121 };
const int32_t kOperations[] = {kSetFontOp, kGetImageSizeOp, kGetStringSizeOp};
// The alternatives' texts and images follow the names.
const int kPerName[] = {uiattr::kLabels, uiattr::kItemImage, uiattr::k_ItemImageFG, uiattr::k_ItemImageBG};

// Colour indices. MenuLook compares a label's colours with the window pair and swaps in the menu
// pair. 21 is also the default ForegroundColor, so an untouched label in a menu ends up with 25.
constexpr int32_t kWindowText = 21;
constexpr int32_t kMenuText = 25;
constexpr int32_t kWindowBackground = 20;
constexpr int32_t kMenuBackground = 24;
// A BackgroundColor of this value means that the label has no background of its own. DrawLabel
// then draws one just for the view's own painting.
constexpr int32_t kNoColour = 255;
// Style parts that Fill falls back on when the style has no "Text" part (3) or no "MenuText" part
// (30).
constexpr int kToolButtonPart = 3;
constexpr int kMenuButtonPart = 30;

// The methods as they stood before the label put its own in the table, copied by
// _ui_label_get_methods. An entry may be null, so each use tests it first.
ui_inst_methods super{};

int Int(DBHandle label, int attribute) {
    return _ui_attr_retrieve_int(label, attribute);
}

// Stores a single value, hence the count of 0; lists are stored with their length. This goes
// straight to the attribute store and not through Modify, so callers that change the text look
// after the mnemonic themselves.
void Set(DBHandle label, int attribute, intptr_t value) {
    _ui_attr_modify(label, attribute, value, 0);
}

// Length of a list attribute, usable directly as a loop bound: an unset list counts as 0, and so
// does a negative answer.
int Count(DBHandle label, int attribute) {
    return _ui_attr_retrieve_ptr(label, attribute) != nullptr ? std::max(0, _ui_attr_count(label, attribute)) : 0;
}

const char* Path(DBHandle label) {
    return _ui_msg_component_path(label);
}

bool InMenu(DBHandle label) {
    DBHandle menu = DB_NULL_HANDLE;
    return _ui_krn_in_menu(label, &menu) == 1;
}

// The layout code of text and image. A nonzero ButtonAlignment is used as it stands; otherwise the
// code follows from Alignment: 1 gives 661, 2 gives 551 and anything else 441.
int32_t Placement(DBHandle label) {
    if (const int32_t code = Int(label, uiattr::kButtonAlignment); code != 0) {
        return code;
    }
    const int32_t alignment = Int(label, uiattr::kAlignment);
    return alignment == 1 ? 661 : alignment == 2 ? 551 : 441;
}

// Finds the mnemonic of the text as it is stored now, or 0 if there is none. Because it reads the
// stored Label and ButtonAlignment, code that changes either has to call it once before the change
// to unregister the old letter and once after it to register the new one.
uint32_t ShownMnemonic(DBHandle label) {
    uiCompositeLabel record{};
    record.position = Placement(label);
    int image = 0;
    int text = 0;
    int shortcut = 0;
    // The position decides whether text is drawn at all. If it is not, `text` stays 0, the loop
    // below does not run and the label has no mnemonic, whatever its Label holds.
    _ui_label_position_flags(&record, InMenu(label) ? UI_LABEL_MENU : 0, &image, &text, &shortcut);
    const auto* shown = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(label, uiattr::kLabel));
    for (size_t i = 0; text != 0 && shown != nullptr && shown[i] != 0 && shown[i + 1] != 0; ++i) {
        // A doubled ampersand stands for a literal one and is stepped over as a pair. In "Save &&
        // &quit" the pair is skipped and the q after the single mark gives Q. A lone mark at the
        // very end names no letter, as the loop stops before it.
        if (shown[i] == u'&' && shown[i + 1] == u'&') {
            ++i;
        } else if (shown[i] == u'&') {
            const char16_t letter = shown[i + 1];
            // Just a to z are raised to capitals; any other character is returned as it is.
            return letter >= u'a' && letter <= u'z' ? uint32_t(letter - u'a' + u'A') : uint32_t(letter);
        }
    }
    return 0;
}

// The label's own k_Font wins. Its default 0, like the null handle, means that none is set, and
// the font of the FontClass index is used.
DBHandle FontOf(DBHandle label) {
    const auto font = DBHandle(uint32_t(Int(label, uiattr::k_Font)));
    return font != 0 && font != DB_NULL_HANDLE ? font : _ui_krn_font_by_index(Int(label, uiattr::kFontClass));
}

// Answers 0 when the metrics cannot be read, so widths counted in columns come to nothing instead
// of to a random size.
int AverageWidth(DBHandle font) {
    ui_font_metrics metrics{0, 0};
    return _ui_font_get_metrics(font, &metrics) == 0 ? metrics.average_width : 0;
}

// In a menu the label stands in the pane's columns: its image in the image column, its text at the
// label column (wrapped to that column's width with Wrap), as the pane's buttons do.
void MenuColumns(DBHandle label, uiCompositeLabel* record) {
    // Fills in the record just when the label is in a menu whose k_MenuPos has at least five
    // values; otherwise the columns stay as Fill left them.
    DBHandle menu = DB_NULL_HANDLE;
    const int32_t* pos = nullptr;
    if (_ui_krn_in_menu(label, &menu) != 1 || menu == DB_NULL_HANDLE ||
        _ui_attr_retrieve(menu, uiattr::k_MenuPos, &pos) < 5 || pos == nullptr) {
        return;
    }
    // With positions 4, 2, 24 and 120 the image column is 6 and the text starts at 24. With Wrap
    // set, lines break at a width of 120; a third width of 0 or less leaves the wrapping alone.
    record->image_column = pos[0] + pos[1];
    record->text_x = pos[2];
    if (Int(label, uiattr::kWrap) != 0 && pos[3] > 0) {
        record->wrap_width = pos[3];
    }
}

// Turns the label's attributes into the record the composite label code works on and returns the
// matching flags. Drawing, measuring and link listing all start here, so they agree on font,
// margins and wrapping. The record is reset first, holds the retrieved text and image pointers and
// not copies of them, and has no rectangle yet: callers that draw or list links set it.
uint32_t Fill(DBHandle label, uiCompositeLabel* record) {
    *record = uiCompositeLabel{};
    record->text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(label, uiattr::kLabel));
    const char* image = static_cast<const char*>(_ui_attr_retrieve_ptr(label, uiattr::kBitmap));
    // An empty image name is turned into null, so later code has one test for "no image".
    record->image = image != nullptr && image[0] != 0 ? image : nullptr;
    record->image_fg = Int(label, uiattr::k_ImageFG);
    record->image_bg = Int(label, uiattr::k_ImageBG);
    record->font = FontOf(label);
    record->position = Placement(label);
    record->text_align = Int(label, uiattr::kAlignment);
    record->text_colour = Int(label, uiattr::kForegroundColor);
    record->format.token_start = char16_t(Int(label, uiattr::k_TokenStart));
    record->format.token_end = char16_t(Int(label, uiattr::k_TokenEnd));
    const int style = Int(label, uiattr::k_StyleID);
    record->format.style = style;
    // The style part depends on where the label stands: in a menu "MenuText", with Decorated
    // "Status", otherwise "Text". The menu case is tested first, so Decorated has no effect on the
    // part there. Margins are taken over for the first two cases and stay 0 for plain text.
    int part = -1;
    bool margins = false;
    if (InMenu(label)) {
        const int text_part = _ui_style_part_id("MenuText");
        part = _ui_style_has_part(style, text_part, 0) == 1 ? text_part : kMenuButtonPart;
        margins = true;
    } else if (Int(label, uiattr::kDecorated) != 0) {
        part = _ui_style_part_id("Status");
        margins = true;
    } else {
        const int text_part = _ui_style_part_id("Text");
        part = _ui_style_has_part(style, text_part, 0) == 1 ? text_part : kToolButtonPart;
    }
    record->format.style_part = part;
    // The state is 0 for a label that takes input and 4 for an insensitive one. DrawLabel asks for
    // the part's fill in this same state.
    record->format.style_state = Int(label, uiattr::kSensitive) != 0 ? 0 : 4;
    int32_t edges[4] = {0, 0, 0, 0};
    // If the style cannot supply margins the record keeps its zeros.
    if (margins && _ui_style_get_margins(style, part, edges) == 0) {
        record->margin_left = edges[0];
        record->margin_top = edges[1];
        record->margin_right = edges[2];
        record->margin_bottom = edges[3];
    }
    // MaxColumns limits the line width in average characters of the font the style part uses: 40
    // columns at an average of 6 give a wrap width of 240. In a menu it is ignored, since the
    // pane's columns set the width there.
    if (const int32_t most = Int(label, uiattr::kMaxColumns); most > 0 && !InMenu(label)) {
        record->wrap_width = most * AverageWidth(_ui_style_get_font(style, part, record->font));
    }
    // Comes after the reset and the general settings, so that the pane's wrap width is the one
    // that stays.
    MenuColumns(label, record);
    record->gap_x = -4;
    record->gap_y = -4;
    // The label counts as insensitive until the Sensitive attribute clears the flag further down.
    uint32_t flags = UI_LABEL_FILL | UI_LABEL_INSENSITIVE;
    if (InMenu(label)) {
        flags |= UI_LABEL_MENU;
    }
    if (Int(label, uiattr::kTruncateLabel) == 0) {
        flags |= UI_LABEL_NO_TRUNCATE;
    }
    // RichText 1 selects RTF and 2 HTML; with any other value the text gets neither flag.
    if (const int32_t rich = Int(label, uiattr::kRichText); rich == 1 || rich == 2) {
        flags |= rich == 1 ? UI_LABEL_RTF : UI_LABEL_HTML;
    }
    if (_ui_comp_display_allows_output(label) == 1) {
        flags |= UI_LABEL_HIDE_MNEMONIC;
    }
    if (Int(label, uiattr::kSensitive) != 0) {
        flags &= ~UI_LABEL_INSENSITIVE;
    }
    return flags;
}

// The native view, or null while the label is not realized. Several methods use the null answer as
// their test for "no view yet".
uiView* ViewOf(DBHandle label) {
    void** parts = nullptr;
    return _ui_attr_retrieve(label, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView*>(parts[0])
               : nullptr;
}

// Without a view there is nothing to invalidate; the new content is then read from the attributes
// at the first painting.
void Repaint(DBHandle label) {
    if (uiView* view = ViewOf(label); view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

// The label the pointer is in; its drawing starts a frame of the link hit testing.
DBHandle pointer_in = DB_NULL_HANDLE;

// Judges the stored text through the HTML code and does not look at RichText itself.
bool HtmlText(DBHandle label) {
    return _ui_html_comp_text_is_html(label, static_cast<const char16_t*>(_ui_attr_retrieve_ptr(label, uiattr::kLabel))) ==
           1;
}

// A window an ancestor keeps over the label is drawn again above it.
void TellAncestors(DBHandle label) {
    _ui_krn_child_overlap_notify(label, 0);
}

// `painting`: the view paints itself, so the background is drawn even where the label has no colour.
void DrawLabel(uiGC* gc, DBHandle label, const uiRect& rect, bool painting) {
    // Shared by Paint, which passes `painting` as true, and DrawForeground, which passes false.
    // The record is built afresh for each drawing, so a changed attribute needs no more than a
    // repaint to show.
    uiCompositeLabel record{};
    const uint32_t flags = Fill(label, &record);
    // A style part filled in the label's state paints the background itself.
    const bool part_fills = record.format.style_part >= 0 &&
                            _ui_style_part_flag(record.format.style, record.format.style_part,
                                                record.format.style_state) != 0 &&
                            _ui_style_has_part(record.format.style, record.format.style_part,
                                               record.format.style_state) == 1;
    // The inherited background is drawn first, beneath text and image. It is skipped when the
    // style part fills the area, or when the label has no colour and is not painting its own view.
    if (!part_fills && (painting || Int(label, uiattr::kBackgroundColor) != kNoColour) &&
        super.draw_background != nullptr) {
        const ui_krn_rect whole{rect.x, rect.y, rect.width, rect.height};
        const ui_krn_point origin{0, 0};
        super.draw_background(label, label, &whole, nullptr, &origin, gc);
    }
    record.rect = rect;
    // Drawing an HTML text sets down its link rectangles. For the label under the pointer the old
    // ones are cleared before the drawing and the hover state is worked out again after it, so
    // that links that have moved or gone do not stay active. Both tests use this one value, which
    // keeps the two calls paired.
    const bool frame = label == pointer_in && HtmlText(label);
    if (frame) {
        _ui_html_clear_hover(0, 0);
    }
    _ui_label_draw(gc, &record, flags);
    if (frame) {
        _ui_html_refresh_hover();
    }
}

// Composed off screen over what the view shows and copied in one go.
void Paint(uiView* view, uiGC* gc) {
    const DBHandle label = view->component;
    const uiRect area{0, 0, view->width, view->height};
    uiGC off{};
    // An empty area, or an off-screen surface that cannot be made, leads to drawing straight onto
    // the view: the result is the same picture without the single copy.
    if (area.width > 0 && area.height > 0 && _ui_gfx_create_offscreen_gc(gc, area.width, area.height, &off) == 0) {
        // What is already on the view is copied in first. The view is not opaque, so places the
        // label leaves unpainted must keep what lies beneath; without this copy the copy back
        // would overwrite them.
        _ui_gfx_copy_area(&off, 0, 0, area.width, area.height, gc, 0, 0, 0);
        DrawLabel(&off, label, area, true);
        _ui_gfx_copy_area(gc, 0, 0, area.width, area.height, &off, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&off);
    } else {
        DrawLabel(gc, label, area, true);
    }
    // Done last, once the label's pixels are on the view, so that an overlapping window is redrawn
    // over them and not under them.
    TellAncestors(label);
}

// Draws the label into a surface handed in by the caller instead of its own view. Arguments that
// give no surface and area are answered with -1 and nothing is drawn. The background appears here
// just when BackgroundColor is set or the style part fills it.
int DrawForeground(DBHandle label, void* target, void* paint) {
    uiGC* gc = nullptr;
    uiRect area{};
    if (!value_component::foreground_args(target, paint, &gc, &area)) {
        return -1;
    }
    DrawLabel(gc, label, area, false);
    return 0;
}

// What the help bubbles hear of the pointer over the label: a press hides the bubble.
int HelpEventOf(uint32_t type) {
    switch (type) {
    case UI_EVENT_ENTER:
        return UI_HELP_ENTER;
    case UI_EVENT_LEAVE:
        return UI_HELP_LEAVE;
    case UI_EVENT_BUTTON1_PRESS:
    case UI_EVENT_BUTTON3_PRESS:
        return UI_HELP_INPUT;
    default:
        return UI_HELP_MOVE;
    }
}

// The links of an HTML text follow the pointer while the label takes input; the help bubbles hear
// the pointer always.
int Pointer(uiView* view, uiEvent* event) {
    const DBHandle label = view->component;
    // Sent before the sensitivity test, so an insensitive label still brings up its help text.
    _ui_help_bubble_event(uint32_t(label), HelpEventOf(event->type));
    if (Int(label, uiattr::kSensitive) == 0 || Int(label, uiattr::k_UserInput) != 0) {
        return 0;
    }
    // Motion keeps this value; the other event types replace it below.
    int action = UI_MOVE_ACTION;
    switch (event->type) {
    case UI_EVENT_ENTER:
        action = UI_ENTER_ACTION;
        pointer_in = label;
        break;
    case UI_EVENT_LEAVE:
        action = UI_EXIT_ACTION;
        // Cleared just if it still names this label. If the pointer's entry into another label is
        // handled before this leave, that label's mark survives.
        if (pointer_in == label) {
            pointer_in = DB_NULL_HANDLE;
        }
        break;
    case UI_EVENT_BUTTON1_PRESS:
        action = UI_LBUTTON_ARM_ACTION;
        break;
    case UI_EVENT_BUTTON3_PRESS:
        action = UI_RBUTTON_ARM_ACTION;
        break;
    default:
        break;
    }
    // Positions are passed on as the view reports them, which fits the link rectangles because
    // those are laid out in a rectangle starting at 0, 0.
    _ui_html_hover_event(label, action, event->x, event->y);
    // The links are listed without any drawing, using the same record and the same full-view
    // rectangle as Paint. A link under the pointer can so be found at once, without waiting for
    // the label's next painting.
    if (action == UI_ENTER_ACTION && HtmlText(label)) {
        // The link rectangles of the label as it now stands.
        uiCompositeLabel record{};
        const uint32_t flags = Fill(label, &record);
        record.rect = uiRect{0, 0, view->width, view->height};
        _ui_html_clear_hover(0, 0);
        _ui_label_list_links(&record, flags);
        _ui_html_refresh_hover();
    }
    return 0;
}

// The alternative of that index becomes the shown text and image.
int ShowAlternative(DBHandle label, int index) {
    // Each list is checked against its own length. A label with Names and Labels but no images
    // changes its text and keeps its Bitmap; one with images alone keeps its text.
    const int texts = Count(label, uiattr::kLabels);
    if (index < texts) {
        const auto* const* labels = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(label, uiattr::kLabels));
        // The old letter has to be removed while the old text is still stored, because
        // ShownMnemonic works it out from there. The new letter is read back the same way after
        // the change.
        if (const uint32_t letter = ShownMnemonic(label); letter != 0) {
            _ui_krn_remove_mnemonic(label, letter);
        }
        _ui_attr_modify(label, uiattr::kLabel, intptr_t(labels[index]), 0);
        if (const uint32_t letter = ShownMnemonic(label); letter != 0) {
            _ui_krn_set_mnemonic(label, letter);
        }
    }
    if (index < Count(label, uiattr::kItemImage)) {
        const auto* const* images = static_cast<char* const*>(_ui_attr_retrieve_ptr(label, uiattr::kItemImage));
        // Each colour list goes to the colour of the one shown image: the entry at the same index
        // is stored before the Bitmap itself. A list too short for the index leaves that colour as
        // it was.
        for (const auto& [from, to] : {std::pair{uiattr::k_ItemImageFG, uiattr::k_ImageFG},
                                       std::pair{uiattr::k_ItemImageBG, uiattr::k_ImageBG}}) {
            if (index < Count(label, from)) {
                Set(label, to, static_cast<const int32_t*>(_ui_attr_retrieve_ptr(label, from))[index]);
            }
        }
        _ui_attr_modify(label, uiattr::kBitmap, intptr_t(images[index]), 0);
    }
    Repaint(label);
    return 0;
}

// Compares exactly, with case. With duplicate names the first one is found; a null name, a null
// list or no match gives -1.
int IndexOfName(DBHandle label, const char* name) {
    const auto* const* names = static_cast<char* const*>(_ui_attr_retrieve_ptr(label, uiattr::kNames));
    const int count = Count(label, uiattr::kNames);
    for (int i = 0; names != nullptr && name != nullptr && i < count; ++i) {
        if (names[i] != nullptr && std::strcmp(names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

// Brings the shown text and image into line with the selected name. No selection is no error and
// changes nothing. A selected name that Names does not hold gives an internal error and -1, which
// PostModify passes on.
int SelectNamed(DBHandle label) {
    if (Count(label, uiattr::k_SelectedNames) < 1) {
        return 0;
    }
    const char* name = static_cast<char* const*>(_ui_attr_retrieve_ptr(label, uiattr::k_SelectedNames))[0];
    const int index = IndexOfName(label, name);
    if (index < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to find label of selection for Label: %s", "label_modify",
                      Path(label));
        return -1;
    }
    return ShowAlternative(label, index);
}

// Every per-name list that has entries has one for each name; the first name is selected.
int FirstAlternative(DBHandle label) {
    // Run from InitResource and again from InitInstance. Nothing is stored unless all the lists
    // fit.
    const int names = Count(label, uiattr::kNames);
    int result = 0;
    for (const int attribute : kPerName) {
        // An empty list is allowed: with three Names, no item images is fine while two are an
        // error. The loop goes on after a mismatch, so each wrong list gets its own message.
        if (const int count = Count(label, attribute); count > 0 && count != names) {
            _ui_msg_error(1, "Number of: %s does not match number of Names for Label: %s",
                          _ui_attr_name_text(label, attribute), db_key_name(label));
            result = -1;
        }
    }
    if (result == 0 && names > 0) {
        const auto* const* list = static_cast<char* const*>(_ui_attr_retrieve_ptr(label, uiattr::kNames));
        // The whole Names list is passed with a count of 1, so that just its first entry becomes
        // the selection.
        _ui_attr_modify(label, uiattr::k_SelectedNames, intptr_t(list), 1);
        if (Count(label, uiattr::kLabels) > 0) {
            Set(label, uiattr::kLabel, intptr_t(static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(label, uiattr::kLabels))[0]));
        }
        if (const int images = Count(label, uiattr::kItemImage); images > 0) {
            Set(label, uiattr::kBitmap, intptr_t(static_cast<char* const*>(_ui_attr_retrieve_ptr(label, uiattr::kItemImage))[0]));
            // Images without colour lists get lists of -1, the same value as the defaults of
            // k_ImageFG and k_ImageBG, one entry per image. ShowAlternative then has a colour to
            // store for each index and a colour from an earlier alternative does not linger.
            for (const int colours : {uiattr::k_ItemImageFG, uiattr::k_ItemImageBG}) {
                if (Count(label, colours) == 0) {
                    std::vector<int32_t> none(size_t(images), -1);
                    _ui_attr_modify(label, colours, intptr_t(none.data()), images);
                }
            }
        }
    }
    return result;
}

// Gives a label in a menu the menu's font class and colours. Colours are changed only from the
// window pair: 21 becomes 25 and 20 becomes 24, while any other colour is kept. Running it twice
// does no harm, since 25 and 24 no longer match.
void MenuLook(DBHandle label) {
    if (InMenu(label)) {
        Set(label, uiattr::kFontClass, 1);
        if (Int(label, uiattr::kForegroundColor) == kWindowText) {
            Set(label, uiattr::kForegroundColor, kMenuText);
        }
        if (Int(label, uiattr::kBackgroundColor) == kWindowBackground) {
            Set(label, uiattr::kBackgroundColor, kMenuBackground);
        }
    }
}

int InitResource(DBHandle label, DBHandle) {
    MenuLook(label);
    // The resource's own values may reach the key after this step: the lists are checked again then.
    return FirstAlternative(label);
}

// Checks the lists first and gives up with -1 before any mnemonic is registered.
int InitInstance(DBHandle, DBHandle label, const char*) {
    if (FirstAlternative(label) != 0) {
        return -1;
    }
    // Whether the label is in a menu is known only once it has its place.
    MenuLook(label);
    // MenuLook may just have changed the font class and colours, so the style and the font are
    // brought up to date after it and not before.
    _ui_style_comp_update(label);
    _ui_comp_rescale_font(label);
    if (const uint32_t letter = ShownMnemonic(label); letter != 0) {
        _ui_krn_set_mnemonic(label, letter);
    }
    return 0;
}

// The images the label shows: its cursor first, then its bitmap, the alternatives' images and the
// symbols' images.
std::vector<std::pair<std::string, bool>> ShownImages(DBHandle label) {
    // Names are copied into strings, so the result does not depend on the attributes staying as
    // they are. The flag marks the cursor, which CreateInstance loads differently. Empty names are
    // left out; a name used in two places is listed twice.
    std::vector<std::pair<std::string, bool>> names;
    const auto one = [&](int attribute, bool cursor) {
        if (const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(label, attribute));
            name != nullptr && name[0] != 0) {
            names.emplace_back(name, cursor);
        }
    };
    const auto each = [&](int attribute) {
        char** list = nullptr;
        // A negative count from a failed lookup simply keeps the loop from running.
        const int count = _ui_attr_retrieve(label, attribute, &list);
        for (int i = 0; list != nullptr && i < count; ++i) {
            if (list[i] != nullptr && list[i][0] != 0) {
                names.emplace_back(list[i], false);
            }
        }
    };
    one(uiattr::kCursor, true);
    one(uiattr::kBitmap, false);
    each(uiattr::kItemImage);
    each(uiattr::kSymbolImages);
    return names;
}

// Loads each image under the label's own search id. Destroy walks the same kind of list to drop
// them again.
int CreateInstance(DBHandle label) {
    const int search = _ui_krn_get_search_id(label);
    for (const auto& [name, cursor] : ShownImages(label)) {
        (void)_ui_image_load_user(name.c_str(), search, cursor ? 1 : 0); // a missing image shows nothing
    }
    return 0;
}

// Looks at a new value while the old one is still stored; -1 refuses it and 0 lets it pass.
// Attributes without a case of their own are accepted.
int Validate(DBHandle label, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case uiattr::kLabel:
    case uiattr::kButtonAlignment:
        // The text and the layout code both decide which letter is shown. The old letter goes
        // here, while it can still be worked out, and PostModify registers the new one.
        if (const uint32_t letter = ShownMnemonic(label); letter != 0) {
            _ui_krn_remove_mnemonic(label, letter);
        }
        return 0;
    case uiattr::kDecorated:
        // Decorated changes the style part and the margins, so it can be set just until the label
        // is managed.
        if (_ui_krn_is_managed(label) == 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing : %s",
                          _ui_attr_name_text(label, attribute), Path(label));
            return -1;
        }
        return 0;
    case uiattr::kNames: {
        const auto* const* names = reinterpret_cast<char* const*>(value);
        int result = 0;
        // Each null entry is reported with its index, counted from 0, before the list as a whole
        // is refused. An empty list passes.
        for (int i = 0; i < count; ++i) {
            if (names == nullptr || names[i] == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying Label: %s",
                              _ui_attr_name_text(label, attribute), i, Path(label));
                result = -1;
            }
        }
        return result;
    }
    case uiattr::kLabels:
    case uiattr::kItemImage:
    case uiattr::k_ItemImageFG:
    case uiattr::k_ItemImageBG:
        // Stricter than FirstAlternative: with three Names, a list of three passes but an empty
        // one is refused. To change the number of alternatives, Names therefore has to be set
        // before its lists.
        if (count != Count(label, uiattr::kNames)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, modifying Label: %s",
                          _ui_attr_name_text(label, attribute), _ui_attr_name_text(label, uiattr::kNames),
                          Path(label));
            return -1;
        }
        return 0;
    case uiattr::k_SelectedNames: {
        // The tests build on one another: exactly one name, a name that is not null and can be
        // printed, Names that are not empty, and last a match among them. Each failure has its own
        // message.
        if (count != 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select %d labels(s) in Label: %s (single select only)",
                          count, Path(label));
            return -1;
        }
        const auto* const* names = reinterpret_cast<char* const*>(value);
        if (names == nullptr || names[0] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "No name found, modifying selection for Label: %s", Path(label));
            return -1;
        }
        if (Count(label, uiattr::kNames) == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select %s in empty Label: %s", names[0], Path(label));
            return -1;
        }
        if (IndexOfName(label, names[0]) < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select non-existent entry: %s, in Label: %s", names[0],
                          Path(label));
            return -1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

int GetSize(DBHandle label, ui_krn_size* size, ui_krn_size* minimum);

// A managed Resizeable label takes the size of its new content and tells its parent.
void ResizeToContent(DBHandle label) {
    if (_ui_krn_is_managed(label) != 1 || Int(label, uiattr::kResizeable) == 0) {
        return;
    }
    ui_krn_size size{0, 0};
    GetSize(label, &size, nullptr);
    // Stops when the content measures the same as before, so the parent is not asked to lay out
    // again for nothing.
    if (size.width == Int(label, uiattr::k_Width) && size.height == Int(label, uiattr::k_Height)) {
        return;
    }
    // Current, initial and minimum width are all set to the new size, and the heights likewise,
    // before the parent hears of it. A smaller content can thus shrink the label too.
    for (const int attribute : {uiattr::k_Width, uiattr::k_InitWidth, uiattr::k_MinWidth}) {
        Set(label, attribute, size.width);
    }
    for (const int attribute : {uiattr::k_Height, uiattr::k_InitHeight, uiattr::k_MinHeight}) {
        Set(label, attribute, size.height);
    }
    _ui_krn_child_changed(label);
}

// The labels watching the animation of their Bitmap, with the image each watches.
std::map<DBHandle, std::string>& Watched() {
    // The map keeps its own copy of each image name. Ending a watch needs the name it was started
    // with, and that must not depend on what Bitmap holds by then.
    static std::map<DBHandle, std::string> watched;
    return watched;
}

int NativeModify(DBHandle label, int attribute);

// Called for each new frame with the label's handle as its context. k_ImageFG is not changed: it
// serves to reach the default branch of NativeModify, which repaints the view and tells the
// ancestors.
int NewFrame(void* label, void*) {
    NativeModify(DBHandle(uintptr_t(label)), uiattr::k_ImageFG);
    return 1;
}

// Does nothing for a label that watches no animation, so callers need not ask first. The image,
// callback and context match those given when the watch began, and the entry is erased last
// because its name is still needed for the call.
void StopAnimation(DBHandle label) {
    const auto found = Watched().find(label);
    if (found == Watched().end()) {
        return;
    }
    _ui_image_unwatch_animation(found->second.c_str(), NewFrame, reinterpret_cast<void*>(uintptr_t(label)), nullptr);
    Watched().erase(found);
}

// A realized label shown and sensitive follows the frames of an animated Bitmap.
void WatchAnimation(DBHandle label) {
    // Any earlier watch is ended first, so a label has at most one. This also makes the method fit
    // for each change of Bitmap, Visible or Sensitive: it stops, tests the conditions again and
    // starts if they hold.
    StopAnimation(label);
    const auto* image = static_cast<const char*>(_ui_attr_retrieve_ptr(label, uiattr::kBitmap));
    if (image == nullptr || image[0] == 0 || ViewOf(label) == nullptr || Int(label, uiattr::kVisible) == 0 ||
        Int(label, uiattr::kSensitive) == 0) {
        return;
    }
    // A label is entered just when the watch was accepted, so an entry in the map means there is a
    // watch to end.
    if (_ui_image_watch_animation(image, NewFrame, reinterpret_cast<void*>(uintptr_t(label)), nullptr) == 0) {
        Watched()[label] = image;
    }
}

// The old Bitmap's animation is left before the new one is stored.
int PreModify(DBHandle label, int attribute, intptr_t, int) {
    if (attribute == uiattr::kBitmap) {
        StopAnimation(label);
    }
    return 0;
}

// Follows up a value that is already stored: mnemonics, size, animation and the shown alternative.
int PostModify(DBHandle label, int attribute) {
    switch (attribute) {
    case uiattr::kLabel:
    case uiattr::kButtonAlignment:
        // Counterpart of the removal in Validate, now reading the new text or layout code.
        if (const uint32_t letter = ShownMnemonic(label); letter != 0) {
            _ui_krn_set_mnemonic(label, letter);
        }
        ResizeToContent(label);
        return 0;
    case uiattr::kBitmap:
        // A new image may need another size. The animation is taken up again here because
        // PreModify ended the old one.
        ResizeToContent(label);
        WatchAnimation(label);
        return 0;
    case uiattr::kStyleAware:
    case uiattr::k_TokenStart:
    case uiattr::k_TokenEnd:
    case uiattr::kSymbolImages:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kMaxColumns:
    case uiattr::kFontClass:
    case uiattr::kStyle:
        ResizeToContent(label);
        return 0;
    case uiattr::kVisible:
    case uiattr::kMapped:
        // Of the two attributes just Visible bears on the animation; a managed label reports both.
        if (attribute == uiattr::kVisible) {
            WatchAnimation(label);
        }
        if (_ui_krn_is_managed(label) == 1) {
            _ui_attr_visibility_changed(label, attribute);
        }
        return 0;
    case uiattr::kSensitive:
        WatchAnimation(label);
        return 0;
    case uiattr::kNames:
        if (Count(label, uiattr::kNames) > 0) {
            // New Names put the selection back on their first entry, and SelectNamed then shows
            // the text and image at index 0, as far as there are lists for them.
            _ui_attr_modify(label, uiattr::k_SelectedNames, intptr_t(_ui_attr_retrieve_ptr(label, uiattr::kNames)), 1);
            return SelectNamed(label);
        }
        return 0;
    case uiattr::kLabels:
    case uiattr::k_SelectedNames:
    case uiattr::kItemImage:
    case uiattr::k_ItemImageFG:
    case uiattr::k_ItemImageBG:
        // The alternative is shown again because its text, image or colours may be what has just
        // changed, not only the selection.
        return SelectNamed(label);
    default:
        return 0;
    }
}

// Carries a stored attribute over to the native view. Without a view it does nothing: Realize
// applies cursor and mouse input, and painting reads the other attributes afresh.
int NativeModify(DBHandle label, int attribute) {
    uiView* view = ViewOf(label);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible:
        // The second argument means hidden, hence the comparison with 0. Resize passes a plain 0
        // to show the view.
        _ui_view_show(view, Int(label, uiattr::kVisible) == 0);
        TellAncestors(label);
        break;
    case uiattr::kCursor:
    case uiattr::kSensitive:
        // An insensitive label gives up its own cursor. The Cursor attribute stays stored and
        // comes back when the label is made sensitive again.
        _ui_view_set_cursor(view, Int(label, uiattr::kSensitive) != 0
                                      ? static_cast<const char*>(_ui_attr_retrieve_ptr(label, uiattr::kCursor))
                                      : nullptr);
        // Sensitivity also changes the style state that Fill picks, so the label is drawn again; a
        // new cursor alone needs no repaint.
        if (attribute == uiattr::kSensitive) {
            _ui_view_invalidate(view, nullptr);
            TellAncestors(label);
        }
        break;
    case uiattr::kMouseInput:
        // The view's flag is the opposite of the attribute: MouseInput 0 makes it transparent to
        // the mouse.
        _ui_view_set_mouse_transparent(view, Int(label, uiattr::kMouseInput) == 0);
        break;
    default:
        _ui_view_invalidate(view, nullptr);
        TellAncestors(label);
        break;
    }
    return 0;
}

// Splits a change among four steps: Validate and PreModify deal with the old value, PostModify
// with the stored one and NativeModify with the view.
int Modify(DBHandle label, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(label, attribute, value, count, Validate, PreModify, PostModify, NativeModify);
}

// Measures the shown content and each alternative and answers the largest width and the largest
// height. Alternatives of 40 by 12 and 60 by 10 give at least 60 by 12, so switching between them
// does not change the size.
int GetSize(DBHandle label, ui_krn_size* size, ui_krn_size* minimum) {
    uiCompositeLabel record{};
    const uint32_t flags = Fill(label, &record);
    // Works on a copy, so that each measurement starts from the same font, margins and wrapping
    // and leaves the record as it was.
    auto measure = [&](const char16_t* text, const char* image) {
        uiCompositeLabel copy = record;
        copy.text = text;
        copy.image = image != nullptr && image[0] != 0 ? image : nullptr;
        // With neither text nor image there is nothing for the style part to surround, so it is
        // left out of the measurement.
        if ((copy.text == nullptr || copy.text[0] == 0) && copy.image == nullptr) {
            copy.format.style_part = -1;
        }
        _ui_label_set(&copy, flags);
        return ui_krn_size{copy.width, copy.height};
    };
    ui_krn_size answer = measure(record.text, record.image);
    // Columns sets a least width, not a fixed one: 20 columns at an average of 6 make 120, so
    // content 90 wide is raised to 120 and content 150 wide stays at 150. The font is that of the
    // style part where there is one, the one the text is drawn in.
    if (const int32_t columns = Int(label, uiattr::kColumns); columns > 0) {
        const DBHandle font = record.format.style_part >= 0
                                  ? _ui_style_get_font(record.format.style, record.format.style_part, record.font)
                                  : record.font;
        answer.width = std::max(answer.width, columns * AverageWidth(font));
    }
    const int names = Count(label, uiattr::kNames);
    const auto* const* texts = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(label, uiattr::kLabels));
    const auto* const* images = static_cast<char* const*>(_ui_attr_retrieve_ptr(label, uiattr::kItemImage));
    for (int i = 0; i < names; ++i) {
        // A list shorter than Names counts as having no text or image for the remaining entries.
        const ui_krn_size one = measure(i < Count(label, uiattr::kLabels) ? texts[i] : nullptr,
                                        i < Count(label, uiattr::kItemImage) ? images[i] : nullptr);
        answer.width = std::max(answer.width, one.width);
        answer.height = std::max(answer.height, one.height);
    }
    if (InMenu(label)) {
        // Never smaller than the menu's check mark, as every item of a pane.
        int check_width = 0;
        int check_height = 0;
        _ui_get_menu_metrics(nullptr, &check_width, &check_height);
        answer.width = std::max(answer.width, check_width);
        answer.height = std::max(answer.height, check_height);
    }
    *size = answer;
    // The label does not shrink below its content, so both answers are equal. Callers such as
    // ResizeToContent pass null when they have no use for the minimum.
    if (minimum != nullptr) {
        *minimum = answer;
    }
    return 0;
}

// The mnemonic belongs to the component that Focus names.
int MnemonicSlot(DBHandle label, int key) {
    // The label does not take the key itself. With Focus empty, or naming no component under the
    // label's device, the answer is 0.
    const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(label, uiattr::kFocus));
    if (name == nullptr || name[0] == 0) {
        return 0;
    }
    const DBHandle target = _ui_krn_find_instance(_ui_krn_get_device_value(label), name);
    return target != DB_NULL_HANDLE ? _ui_krn_call_mnemonic(target, key) : 0;
}

// Makes the native view; Resize calls it when the label has none. On failure it returns -1 and
// leaves nothing behind, so a later Resize can try again.
int Realize(DBHandle label) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(label), label, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass view_class;
    view_class.draw = Paint;
    for (const uint32_t type : {UI_EVENT_ENTER, UI_EVENT_LEAVE, UI_EVENT_MOTION, UI_EVENT_BUTTON1_PRESS,
                                UI_EVENT_BUTTON3_PRESS}) {
        // The handler table is indexed by the distance from UI_EVENT_ENTER, which puts the enter
        // event in slot 0. All five event types share one handler, which tells them apart by their
        // type.
        view_class.handlers[type - UI_EVENT_ENTER] = Pointer;
    }
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return -1;
    }
    // Paint and Pointer get nothing but the view and find their label through this field, so it is
    // set before the view is put in place.
    view->component = label;
    // The label may leave places unpainted, and what lies beneath has to show there; Paint counts
    // on this.
    _ui_view_set_opaque(view, 0);
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 0, nullptr);
    // All three parts are the same view. The array belongs to the label from here on and is
    // deleted in Unrealize; ViewOf reads its first entry.
    void** parts = new void* [3] { view, view, view };
    if (_ui_attr_modify(label, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        // The attribute did not take the array, so Unrealize would not find it: both array and
        // view are released here.
        delete[] parts;
        _ui_view_destroy(&view);
        return -1;
    }
    // Values set before there was a view are applied now. Cursor goes through NativeModify so that
    // the rule for insensitive labels holds here too.
    _ui_view_set_mouse_transparent(view, Int(label, uiattr::kMouseInput) == 0);
    NativeModify(label, uiattr::kCursor);
    return 0;
}

// Undoes Realize and may be called again or on a label that has no view. The animation is ended
// first, so no frame arrives for a view that is gone, and pointer_in gives up the label even if no
// leave event came.
int Unrealize(DBHandle label) {
    StopAnimation(label);
    if (pointer_in == label) {
        pointer_in = DB_NULL_HANDLE;
    }
    void** parts = nullptr;
    if (_ui_attr_retrieve(label, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 0;
    }
    // The view is read out before the array is deleted. Clearing the attribute afterwards makes
    // ViewOf answer null, which lets Resize realize the label anew.
    auto* view = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&view);
    delete[] parts;
    _ui_attr_modify(label, uiattr::k_ClassParts, 0, 0);
    return 0;
}

// Takes down the view, then the images, then the mnemonic. The last two are worked out from the
// label's attributes, which is why the inherited destroy comes at the very end.
int Destroy(DBHandle label, intptr_t word) {
    Unrealize(label);
    for (const auto& shown : ShownImages(label)) {
        (void)_ui_image_drop_user(shown.first.c_str()); // another component may still show it
    }
    if (const uint32_t letter = ShownMnemonic(label); letter != 0) {
        _ui_krn_remove_mnemonic(label, letter);
    }
    return super.destroy != nullptr ? super.destroy(label, word) : 0;
}

int Resize(DBHandle label, int x, int y, int width, int height) {
    // The first call with a place for the label is what creates its view. If that fails, the size
    // is let go and 0 is returned.
    if (ViewOf(label) == nullptr && Realize(label) != 0) {
        return 0;
    }
    uiView* view = ViewOf(label);
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(view, &rect, 1, 1);
    // The view is shown only when the label is visible and the view still hidden, so a mere move
    // or resize does not show it again.
    if (Int(label, uiattr::kVisible) != 0 && view->hidden != 0) {
        _ui_view_show(view, 0);
    }
    TellAncestors(label);
    // WatchAnimation gives up while there is no view, so a Bitmap set before realizing is taken up
    // here. The look into the map keeps each further resize from restarting a running watch.
    if (Int(label, uiattr::kVisible) != 0 && Int(label, uiattr::kSensitive) != 0 && Watched().count(label) == 0) {
        WatchAnimation(label);
    }
    return 0;
}

int DoOperation(DBHandle label, int operation, ui_krn_args* args) {
    // Anything but the two size questions goes to the inherited method, or fails with -1 if there
    // is none.
    if (operation != kGetStringSizeOp && operation != kGetImageSizeOp) {
        return super.do_operation != nullptr ? super.do_operation(label, operation, args) : -1;
    }
    // The arguments are taken in order: first the text or image name to measure, then where to put
    // the size. Either being null gives -1.
    const void* what = args->next_pointer();
    auto* out = static_cast<ui_krn_size*>(args->next_pointer());
    if (what == nullptr || out == nullptr) {
        return -1;
    }
    uiCompositeLabel record{};
    // The text or image handed in is measured as if this label showed it, with its font, rich text
    // setting and wrapping. The label's own content is replaced in the record alone, and the one
    // not asked about is set to null.
    const uint32_t flags = Fill(label, &record);
    record.text = operation == kGetStringSizeOp ? static_cast<const char16_t*>(what) : nullptr;
    record.image = operation == kGetImageSizeOp ? static_cast<const char*>(what) : nullptr;
    _ui_label_set(&record, flags);
    // An image is answered with its bare size. A text in a menu gets the side margins added to its
    // width, so 50 with margins of 3 and 5 gives 58; the height stays that of the text.
    if (operation == kGetImageSizeOp) {
        *out = {record.image_width, record.image_height};
    } else {
        *out = {record.text_width + (InMenu(label) ? record.margin_left + record.margin_right : 0),
                record.text_height};
    }
    return 0;
}

} // namespace

// Sets up the class: registers attributes, operations and trail lists, then replaces the methods
// the label does differently. A failure to register the defaults or the application attributes
// ends it with -1 before any method is changed.
int _ui_label_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                          ui_inst_methods* methods) {
    if (_ui_krn_add_class_table(class_key, nullptr, kLabelDefaults, "_ui_label_get_methods") != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", "_ui_label_get_methods");
        return -1;
    }
    // Ties the per-name lists to Names, whose length Validate and FirstAlternative hold them to.
    _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kLabels, 1);
    for (const int attribute : {uiattr::kItemImage, uiattr::k_ItemImageFG, uiattr::k_ItemImageBG}) {
        _ui_krn_add_dependent_attr(class_key, uiattr::kNames, attribute, 0);
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    // The link of an HTML label that an HTML action names goes to the trail with the action.
    static const int32_t kHtmlTrailAttrs[] = {uiattr::k_HTMLID, uiattr::k_HTMLAction};
    for (const int action : {UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION,
                             UI_HTML_RBUTTON_ARM_ACTION}) {
        _ui_trail_register_class_action_list(UI_CLASS_LABEL, action, 2, kHtmlTrailAttrs);
    }
    // The copy must be made before the assignments below. Taken later, super.destroy would be
    // Destroy itself and would call itself without end.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->do_operation = DoOperation;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->mnemonic = MnemonicSlot;
    methods->get_size = GetSize;
    methods->unrealize = Unrealize;
    methods->draw_foreground = DrawForeground;
    return 0;
}
