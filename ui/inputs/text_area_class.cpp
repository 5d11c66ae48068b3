// The TextArea class: its attribute names and defaults, application attributes, operations and trail
// actions; modify and inquire with their reactions; creation, unmanaging and destruction.
#include "ui/inputs/detail/text_area.h"
#include "ui/inputs/value_component.h"
#include "ui/inputs/input_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/text/segments.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace textarea::slots {

using namespace uiattr;

// The part number handed to the style lookup in ReadDecoration; the class number below it is the
// key under which GetMethods registers the LINK action's attribute list.
constexpr int kTextAreaPart = 85;
constexpr int kTextAreaClass = 32;

// The names of the class's own attributes. Each entry needs a matching default at the end of
// kDefaults, and the UI_ATTR_NONE entry has to stay last because the table is passed on without a
// count.
const ui_class_attr_name kAttrNames[] = {
    {k_Tokenising, "_Tokenising"},       {k_TextAreaCanDraw, "_TextAreaCanDraw"},
    {k_TextAreaRedraw, "_TextAreaRedraw"}, {k_ValueLength, "_ValueLength"},
    {k_ListInnerShadow, "_ListInnerShadow"}, {k_HorzSpacing, "_HorzSpacing"},
    {k_VertSpacing, "_VertSpacing"},     {k_TextAreaFormat, "_TextAreaFormat"},
    {k_ValueLengths, "_ValueLengths"},   {k_ValueWidths, "_ValueWidths"},
    {k_ValueLines, "_ValueLines"},       {k_ValueStyles, "_ValueStyles"},
    {k_ChangeList, "_ChangeList"},       {k_CaretTimer, "_CaretTimer"},
    {k_UndoBuffer, "_UndoBuffer"},       {k_DependentData, "_DependentData"},
    {UI_ATTR_NONE, nullptr},
};

// No size of its own: the font class's.
const double kUnsetFontSize = 0.0;

// A value sits in one pointer-wide slot, whatever its type: numbers directly, texts and the font
// size as addresses. What an address points to must therefore have static storage, as
// kUnsetFontSize has. UI_ATTR_NONE ends the table.
const ui_attr_default kDefaults[] = {
    {kWidthGroup, 0}, {kHeightGroup, 0}, {kLabel, ui_default_empty_wide}, {kValue, ui_default_empty_wide},
    {kRichText, 0}, {kRichValue, ui_default_empty_wide}, {kValues, 0}, {kMatchLength, 0}, {kMatchCase, 1},
    {kCompleteMatch, 0}, {kMaxLen, 32}, {kEditable, 1}, {kScrollBarsWhenNeeded, 0}, {kScrollBarPosition, 9},
    {kHelpText, ui_default_empty_wide}, {kGravity, 1}, {kReadingOrder, 0}, {kSymbolNames, 0},
    {kSymbolImages, 0}, {k_TokenStart, 60}, {k_TokenEnd, 62}, {kColumns, 16}, {kMinColumns, 4}, {kRows, 4},
    {kMinRows, 1}, {kCaretVisible, 1}, {kSelectionVisible, 0}, {k_TextChanged, 0}, {kDecorated, 1},
    {k_Redraw, 1}, {kPassword, 0}, {k_PasswordChar, 9679}, {kSizeByContents, 0}, {kMaxColumns, 0},
    {kAutoHighlight, 0}, {kAutoCopy, 0}, {kActivateOnReturn, 0}, {k_AllowReturn, 1}, {k_AllowTab, 1},
    {k_KeyPressed, 0}, {kUndoBufferSize, 1}, {kCompressUndos, 1}, {kAllowKbdNavigate, 1}, {kWrap, 0},
    {kFixedWidth, 1}, {kFixedHeight, 1}, {kMouseInput, 1}, {kSensitive, 1}, {kAutoSensitive, 0},
    {kVisible, 1}, {kMapped, 0}, {kCursor, reinterpret_cast<intptr_t>("UI ibeam cursor image")},
    {kStyle, ui_default_empty_text}, {kStyleAware, 0}, {kFontClass, 0}, {kFontName, ui_default_empty_text},
    {kFontStyle, 0}, {kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)}, {kValidDropSite, 1},
    {kValidDropTypes, 0}, {kForegroundColor, 21}, {kBackgroundColor, 22}, {kModalOverride, 0}, {k_UserData, 0},
    {k_TokenLink, 0}, {kLinkColor, 42},
    {k_Link, ui_default_empty_text}, {kReservedWords, 0}, {kReservedFGColors, 0}, {kReservedBGColors, 0},
    {kReservedDelimiters, ui_default_empty_wide}, {kTracking, 0}, {kAllowMouseWheel, 1}, {k_CaretRow, 0},
    {k_CaretColumn, 0}, {k_SelAnchorRow, 0}, {k_SelAnchorColumn, 0},
    // Not application attributes.
    {kAttachLeft, 1}, {kAttachRight, 1}, {kAttachTop, 1}, {kAttachBottom, 1}, {kHorzOffset, -1},
    {kVertOffset, -1}, {kTopOffset, -1}, {kBottomOffset, -1}, {kLeftOffset, -1}, {kRightOffset, -1},
    {k_Width, -1}, {k_Height, -1}, {k_ClassParts, 0}, {k_StyleID, 0}, {k_Font, 0}, {k_ValueChanged, 0},
    {k_ListItemHeight, 0}, {k_MaxWidth, 0}, {k_MaxHeight, 0}, {k_HorzScroll, 0}, {k_VertScroll, 0},
    {k_LeftPos, 0}, {k_RightPos, 0}, {k_TopPos, 0}, {k_BottomPos, 0}, {k_HorzScrollHeight, 0},
    {k_VertScrollWidth, 0}, {k_Changed, 0}, {k_CaretPos, 0}, {k_SelAnchorPos, 0}, {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0}, {k_RightDecorDim, 0}, {k_BottomDecorDim, 0}, {k_VisibleLines, 0}, {k_Shown, 0},
    {k_Highlight, 0}, {k_Banding, 0}, {k_DisplayFlags, 0}, {kInheritPopupMenu, 0},
    // The class's own.
    {k_Tokenising, 0}, {k_TextAreaCanDraw, 0}, {k_TextAreaRedraw, 0}, {k_ValueLength, 0},
    {k_ListInnerShadow, 0}, {k_HorzSpacing, 2}, {k_VertSpacing, 2}, {k_TextAreaFormat, 0},
    {k_ValueLengths, 0}, {k_ValueWidths, 0}, {k_ValueLines, 0}, {k_ValueStyles, 0}, {k_ChangeList, 0},
    {k_CaretTimer, 0}, {k_UndoBuffer, 0}, {k_DependentData, 0},
    {UI_ATTR_NONE, 0},
};

// What an application may name on a text area. String and WideString have no default above because
// they are other names for Value: Modify and Inquire translate them. The list has no end marker;
// its size is passed along, and the assertion below makes a change of the list a deliberate one.
const int32_t kApplicationAttrs[] = {
    kWidthGroup, kHeightGroup, kLabel, kValue, kWideString, kString, kRichText, kRichValue, kValues,
    kMatchLength, kMatchCase, kCompleteMatch, kMaxLen, kEditable, kReadOnly, kScrollBarsWhenNeeded,
    kScrollBarPosition, kHelpText, kGravity, kReadingOrder, kSymbolNames, kSymbolImages, k_TokenStart,
    k_TokenEnd, kColumns, kMinColumns, kRows, kMinRows, kCaretVisible, kSelectionVisible, k_TextChanged,
    kDecorated, k_Redraw, kPassword, k_PasswordChar, kSizeByContents, kMaxColumns, kAutoHighlight, kAutoCopy,
    kActivateOnReturn, k_AllowReturn, k_AllowTab, k_KeyPressed, kUndoBufferSize, kCompressUndos,
    kAllowKbdNavigate, kWrap, kFixedWidth, kFixedHeight, kMouseInput, kSensitive, kAutoSensitive, kVisible,
    kMapped, kCursor, kStyle, kStyleAware, kFontClass, kFontName, kFontStyle, kFontSize, kValidDropSite,
    kValidDropTypes, kForegroundColor, kBackgroundColor, kModalOverride, k_UserData, kActivateCommand,
    k_ActivateCommandID, k_TokenLink, kLinkColor, k_Link, kReservedWords, kReservedFGColors, kReservedBGColors,
    kReservedDelimiters, kTracking, kAllowMouseWheel, k_CaretRow, k_CaretColumn, k_SelAnchorRow,
    k_SelAnchorColumn,
};
static_assert(std::size(kApplicationAttrs) == 82, "the application attributes of a text area");

// The operation codes announced for the class; DoOperation hands them to do_operation. A code
// added here also needs its handling there, and the asserted count has to follow.
const int32_t kOperations[] = {2049, 2050, 2252, 2046, 2253, 2173, 2048, 2047, 2096, 2254, 2293, 2292, 2094,
                               2095, 2090, 2091, 2291, 2290, 2097, 2248, 2098, 2099, 2255, 2100, 2256, 2102,
                               2257, 2114, 2258, 2117, 2118, 2121, 2126, 2127, 2134, 2135, 2136};
static_assert(std::size(kOperations) == 37, "the operations of a text area");

const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION, UI_INPUT_ACTION, UI_KEY_ACTION,      UI_UPDATE_ACTION,
                                 UI_LINK_ACTION,     UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION, UI_MOVE_ACTION,
                                 UI_ARM_ACTION,      UI_FOCUS_ACTION};

// The inherited methods, copied in GetMethods before this class puts its own in their place. One
// copy serves all text areas; a member may be null, so the calls in this file test it first.
ui_inst_methods super{};

const char* Path(DBHandle ta) {
    return _ui_msg_component_path(ta);
}

bool Managed(DBHandle ta) {
    // A result other than 1 counts as not managed.
    return _ui_krn_is_managed(ta) == 1;
}

// Caret and anchor at the start, or at the end of the text when the gravity keeps the bottom.
void PlaceCaretForGravity(DBHandle ta) {
    const int gravity = Int(ta, kGravity);
    // With a text of 12 characters, gravity 7 or 9 gives position 12 and the other values give 0.
    // Anchor and caret get the same position, so nothing is selected.
    const int at = gravity == 7 || gravity == 9 ? text_length(ta) : 0;
    set_selection(ta, at, at);
}

// Fills the four decoration widths from the style in k_StyleID, so a changed style must be
// resolved with _ui_style_comp_update first. An undecorated area, or a failed lookup, gets zeros
// on all four sides, whatever the lookup may have written before it failed.
void ReadDecoration(DBHandle ta) {
    int32_t edges[4] = {0, 0, 0, 0};
    if (Int(ta, kDecorated) == 0 || _ui_style_get_margins(Int(ta, k_StyleID), kTextAreaPart, edges) != 0) {
        std::fill(std::begin(edges), std::end(edges), 0);
    }
    Set(ta, k_LeftDecorDim, edges[0]);
    Set(ta, k_TopDecorDim, edges[1]);
    Set(ta, k_RightDecorDim, edges[2]);
    Set(ta, k_BottomDecorDim, edges[3]);
}

// The text split again and measured (line height too when asked): a rich text from RichValue, so
// that its formats stay, unless Value was just given.
void Resplit(DBHandle ta, bool line_height, bool from_value = false) {
    // Value alone carries no formats, so a rich text is split from it just when the caller says
    // that Value is the newer of the two. A caller whose text has been edited needs rebuild_values
    // first, or the split would bring back the older stored text.
    if (is_rich(ta) && !from_value) {
        split_markup(ta, Wide(ta, kRichValue));
    } else {
        split_text(ta, Wide(ta, kValue));
    }
    // Measuring needs the split lines, and wrapping needs their widths, so the order of these
    // steps is fixed.
    measure(ta, line_height);
    publish_lines(ta);
    wrap_lines(ta, 0, -1);
}

// The last step after the lines have changed: scroll limits and caret are brought up to date
// first, then the area either takes a size from its contents or, when resize_by_contents returns
// false, is laid out within the size it has.
void ResizeByContentsOrRelayout(DBHandle ta) {
    scroll_limits(ta);
    recompute_caret(ta);
    if (!resize_by_contents(ta)) {
        relayout(ta);
    }
}

// Rows and Columns change the natural size; the parent is told.
void NaturalSizeChanged(DBHandle ta, bool height, bool preferred) {
    if (!Managed(ta)) {
        return;
    }
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    natural_size(ta, &size, &minimum);
    const int current = Int(ta, height ? k_Height : k_Width);
    const int wanted = height ? size.height : size.width;
    const int least = height ? minimum.height : minimum.width;
    // Example for heights: the area is 80 high, the natural height becomes 120 and the minimum 40.
    // A change of Rows (preferred) sets the height to 120. A change of MinRows stores just the
    // minimum 40, unless the area stood exactly at its minimum: then it grows to the natural
    // height too.
    if (current != wanted && (preferred || least == current)) {
        Set(ta, height ? k_InitHeight : k_InitWidth, wanted);
        Set(ta, height ? k_Height : k_Width, wanted);
    } else {
        Set(ta, height ? k_MinHeight : k_MinWidth, least);
    }
    // The parent is told in both cases, since a new minimum can change its layout as much as a new
    // size.
    _ui_krn_child_resized(db_parent_key(ta), ta);
}

// Shortens a text that exceeds a lowered MaxLen; a text that fits keeps its caret and its undo
// buffer.
void CutToMaxLen(DBHandle ta) {
    const int most = Int(ta, kMaxLen);
    if (most >= text_length(ta)) {
        return;
    }
    // Edits live in the lines, and Value may lag behind them; it is brought up to date before it
    // is cut.
    rebuild_values(ta);
    std::u16string text = Wide(ta, kValue);
    // A negative MaxLen counts as 0 and empties the text.
    size_t cut = size_t(std::max(most, 0));
    // Never between the halves of a surrogate pair.
    if (cut > 0 && cut < text.size() && text[cut] >= 0xDC00 && text[cut] < 0xE000) {
        // MaxLen counts UTF-16 units. For two letters, one surrogate pair and two more letters, a
        // MaxLen of 3 points at the second half of the pair (index 3), so the cut moves back to 2
        // and the whole pair goes.
        --cut;
    }
    cut = size_t(adjust_position(ta, int(cut), false));
    text.resize(cut);
    // A rich text keeps the formats of the characters that remain.
    if (is_rich(ta)) {
        // The markup is taken from the lines while they still hold the uncut text; after Resplit
        // the formats could no longer be read from there.
        const std::u16string markup = range_markup(ta, 0, int(cut));
        _ui_attr_modify(ta, kRichValue, intptr_t(markup.c_str()), 0);
    }
    _ui_attr_modify(ta, kValue, intptr_t(text.c_str()), 0);
    // Both values are already cut here, so it does not matter which of them Resplit reads:
    // RichValue for a rich text, Value otherwise.
    Resplit(ta, false);
    set_selection(ta, int(cut), int(cut));
    // The undo buffer belongs to the longer text and is dropped with it.
    undo_free(ta);
    ResizeByContentsOrRelayout(ta);
}

// The four row and column attributes become the selection.
void SelectionFromRowsAndColumns(DBHandle ta) {
    // Turns a row and column into a text position, tolerating rows outside the text. With three
    // lines, row 5 gives the end of the text and row -1 gives 0. With no lines at all the last row
    // is -1, so row 0 gives the end of the text as well.
    const auto position = [&](int row_attr, int column_attr) {
        const int row = Int(ta, row_attr);
        const int last = int(lines_of(ta).text.size()) - 1;
        if (row > last) {
            return text_length(ta);
        }
        return row < 0 ? 0 : row_column_to_position(ta, row, Int(ta, column_attr));
    };
    // All four attributes are read each time, though a modify changes one of them. Setting the
    // caret's row and then its column therefore passes through a selection made of the new row and
    // the old column.
    set_selection(ta, position(k_SelAnchorRow, k_SelAnchorColumn), position(k_CaretRow, k_CaretColumn));
    redraw(ta, 7);
}

// The reactions of the component after an attribute has been stored, so Int and Wide read the new
// value here. Modify and ModifyNotify both end in it, after the views have been told through
// NativeModify.
int PostModify(DBHandle ta, int attribute) {
    switch (attribute) {
    case kLabel:
        // A new label needs a repaint just while the area is empty; with text in it the label
        // makes no difference to the picture.
        if (text_length(ta) == 0) {
            redraw(ta, kPaintText);
        }
        return 0;
    case kSelectionVisible:
    case kForegroundColor:
    case kLinkColor:
    case kReservedWords:
    case kReservedFGColors:
    case kReservedBGColors:
    case kReservedDelimiters:
    case kAutoSensitive:
        redraw(ta, kPaintText);
        return 0;
    case kVisible:
    case kMapped:
        // The other attribute of the pair is the one tested: a change of Visible is reported while
        // Mapped is 0, and a change of Mapped while Visible is 0, in both cases for a managed
        // area.
        if (Int(ta, attribute == kVisible ? kMapped : kVisible) == 0 && Managed(ta)) {
            _ui_attr_visibility_changed(ta, attribute);
        }
        return 0;
    case kSensitive:
        // Sub component 0 takes its range from k_RightPos, 1 from k_BottomPos. A bar with range 0
        // has nothing to scroll and stays insensitive even when the area becomes sensitive again.
        for (int bar = 0; bar < 2; ++bar) {
            if (const DBHandle sub = _ui_krn_get_sub_component(ta, bar); sub != DB_NULL_HANDLE) {
                const int range = Int(ta, bar == 0 ? k_RightPos : k_BottomPos);
                _ui_krn_class_modify(sub, kSensitive, Int(ta, kSensitive) != 0 && range != 0 ? 1 : 0, 0);
            }
        }
        // An insensitive area must not go on with what its timers drive.
        if (Int(ta, kSensitive) == 0) {
            stop_timers(ta);
        }
        undo_free(ta);
        redraw(ta, kPaintText);
        return 0;
    case kRows:
    case kMinRows:
        NaturalSizeChanged(ta, true, attribute == kRows);
        return 0;
    case kColumns:
    case kMinColumns:
        NaturalSizeChanged(ta, false, attribute == kColumns);
        return 0;
    case kMaxLen:
        CutToMaxLen(ta);
        return 0;
    case kEditable:
        undo_free(ta);
        redraw(ta, kPaintText);
        return 0;
    case kStyle:
    case kStyleAware:
        // The order matters: the edited text is saved into the values, then the style is resolved,
        // then its margins are read, and then the text is split again and measured with a new line
        // height.
        rebuild_values(ta);
        _ui_style_comp_update(ta);
        ReadDecoration(ta);
        Resplit(ta, true);
        ResizeByContentsOrRelayout(ta);
        return 0;
    case kWrap:
        if (wraps(ta)) {
            wrap_lines(ta, 0, -1);
        } else {
            unwrap_lines(ta);
        }
        relayout(ta);
        return 0;
    case kTracking:
        // Without tracking no caret move may stay pending, or ActionNotify would still raise MOVE
        // for it while a trail is recorded.
        if (Int(ta, kTracking) == 0) {
            Set(ta, k_Banding, 0);
        }
        return 0;
    case k_Redraw:
    case kBackgroundColor:
        redraw(ta, kRelayoutLook | kPaintText);
        return 0;
    case k_TokenStart:
    case k_TokenEnd:
    case k_TokenLink:
        // New token settings change how markup is read, so the area goes on as if it had been
        // given a new text: edits are saved first, then the text is split again, the caret placed
        // anew and the undo buffer dropped.
        rebuild_values(ta);
        [[fallthrough]];
    case kValue:
    case kRichValue:
        // Records which side the new text came from: 1 for RichValue, 2 for the other attributes
        // that arrive here.
        Set(ta, k_ValueChanged, attribute == kRichValue ? 1 : 2);
        Set(ta, k_TextChanged, 0);
        Set(ta, k_Banding, 0);
        // A plain Value given to a rich area has to win over the older RichValue; for RichValue
        // and the token attributes the markup stays the source.
        Resplit(ta, false, attribute == kValue);
        rebuild_values(ta);
        PlaceCaretForGravity(ta);
        undo_free(ta);
        ResizeByContentsOrRelayout(ta);
        return 0;
    case kPassword:
        // Switching password mode in either direction empties both values, so a text typed as a
        // password does not turn up readable afterwards. Value and RichValue then agree, which is
        // why k_ValueChanged goes back to 0.
        _ui_attr_modify(ta, kValue, intptr_t(u""), 0);
        _ui_attr_modify(ta, kRichValue, intptr_t(u""), 0);
        Set(ta, k_ValueChanged, 0);
        Resplit(ta, false, true);
        PlaceCaretForGravity(ta);
        undo_free(ta);
        ResizeByContentsOrRelayout(ta);
        return 0;
    case kScrollBarPosition:
    case kScrollBarsWhenNeeded:
    case kReadingOrder:
        if (Managed(ta)) {
            ensure_scroll_bars(ta);
            ResizeByContentsOrRelayout(ta);
        }
        return 0;
    case kFontName:
    case kFontStyle:
    case kFontSize:
    case kFontClass:
    case kSymbolImages:
        font_changed(ta);
        return 0;
    case k_SelAnchorRow:
    case k_SelAnchorColumn:
    case k_CaretRow:
    case k_CaretColumn:
        SelectionFromRowsAndColumns(ta);
        return 0;
    case kCaretVisible:
        recompute_caret(ta);
        redraw(ta, kPaintText);
        return 0;
    case kGravity:
        scroll_limits(ta);
        recompute_caret(ta);
        redraw(ta, -1);
        return 0;
    case k_PasswordChar:
        // Another password character can have another width, so the current text is saved, split
        // and measured again before the caret is placed. The line height stays as it was.
        rebuild_values(ta);
        Resplit(ta, false);
        recompute_caret(ta);
        redraw(ta, kPaintText);
        return 0;
    case kUndoBufferSize:
        undo_trim(ta);
        return 0;
    case kRichText:
        // RichText already holds the new setting here; k_TextAreaFormat is passed along as the
        // format recorded for the area so far.
        rich_text_changed(ta, Int(ta, k_TextAreaFormat));
        return 0;
    default:
        return 0;
    }
}

} // namespace textarea::slots

namespace textarea {

// An action run at once with data 1; in tutorial mode the trail shows it, so the area's own raise
// would repeat it.
void FireAtOnce(DBHandle ta, int action) {
    if (_ui_trail_tutorial_mode() == 0) {
        _ui_krn_callback_with_data(ta, action, 1);
    }
}

void fire_pending_update(DBHandle ta) {
    if (Int(ta, uiattr::k_Changed) != 0) {
        // The flag is cleared before the action runs, so a callback that leads back here does not
        // raise the same UPDATE twice. In tutorial mode the flag is cleared as well, although
        // FireAtOnce raises nothing.
        Set(ta, uiattr::k_Changed, 0);
        if (_ui_trail_recording_on() != 0) {
            // While recording, the trail has to show the edited text, so Value is brought up to
            // date before the action.
            rebuild_values(ta);
        }
        FireAtOnce(ta, UI_UPDATE_ACTION);
    }
}

// A new font or symbol set: the lines measured again and the caret placed as for a new text; a
// one-row area grows or shrinks by the change of its line height.
void font_changed(DBHandle ta) {
    // Read before Resplit, which measures the new font and overwrites it.
    const int line_before = Int(ta, uiattr::k_ListItemHeight);
    rebuild_values(ta);
    slots::Resplit(ta, true);
    slots::PlaceCaretForGravity(ta);
    recompute_caret(ta);
    const int growth = Int(ta, uiattr::k_ListItemHeight) - line_before;
    // Example: a one-row area 24 high whose line height goes from 16 to 20 becomes 28 high. A line
    // height of 0 before means that nothing had been measured yet, so the difference would be no
    // growth at all.
    if (Int(ta, uiattr::kRows) == 1 && growth != 0 && line_before > 0 && slots::Managed(ta) &&
        Int(ta, uiattr::k_Height) > 0) {
        const int height = Int(ta, uiattr::k_Height) + growth;
        Set(ta, uiattr::k_InitHeight, height);
        Set(ta, uiattr::k_Height, height);
        scroll_limits(ta);
        _ui_krn_child_resized(db_parent_key(ta), ta);
        // The parent has been told of the new height, so the resize by contents and the relayout
        // below are left out.
        return;
    }
    slots::ResizeByContentsOrRelayout(ta);
}

} // namespace textarea

namespace textarea::slots {

// Checks the three names of the plain text and lets other attributes pass. A null text is refused;
// a text longer than MaxLen is reported but still accepted.
int Validate(DBHandle ta, int attribute, intptr_t value, int) {
    if (attribute != kValue && attribute != kWideString && attribute != kString) {
        return 0;
    }
    if (value == 0) {
        return -1;
    }
    // The length is counted after the conversion, in UTF-16 units: an accented letter of two UTF-8
    // bytes counts once, a character outside the basic plane twice.
    const std::u16string text = attribute == kString ? utf8_to_wide(reinterpret_cast<const char*>(value))
                                                     : std::u16string(reinterpret_cast<const char16_t*>(value));
    if (const int most = Int(ta, kMaxLen); int(text.size()) > most) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - new value of length %d is longer than maxlen (%d) characters for component: %s",
                      "textarea_validate", int(text.size()), most, Path(ta));
    }
    return 0;
}

int NativeModify(DBHandle ta, int attribute);

// Checks, stores, then reacts. Validation comes before the conversion because it tells from the
// attribute whether the value points to UTF-8 or to UTF-16 text.
int Modify(DBHandle ta, int attribute, intptr_t value, int count) {
    if (Validate(ta, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed validating attributes for TextArea: %s", "textarea_modify",
                      Path(ta));
        return -1;
    }
    // Declared outside the branch because value points into it until the text has been stored.
    std::u16string converted;
    if (attribute == kString) {
        converted = utf8_to_wide(reinterpret_cast<const char*>(value));
        value = intptr_t(converted.c_str());
    }
    // From here on the text has one name, so storing and both reactions need to know kValue alone.
    if (attribute == kString || attribute == kWideString) {
        attribute = kValue;
    }
    if (_ui_genclass_modify(ta, attribute, value, count, nullptr, nullptr, nullptr, NativeModify) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying attributes of TextArea: %s", "textarea_modify",
                      Path(ta));
        return -1;
    }
    if (PostModify(ta, attribute) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed in post modifying of attributes for TextArea: %s",
                      "textarea_modify", Path(ta));
        return -1;
    }
    return 0;
}

int ForceModify(DBHandle, int attribute, intptr_t, int) {
    return attribute == kValue || attribute == kString || attribute == kWideString ? 1 : 0;
}

// Typing changes the lines, and the attributes derived from them are brought up to date on demand.
// Each way of reading them therefore has to come through here first, or it would return the text
// from before the last edits.
void RebuildFor(DBHandle ta, int attribute) {
    if (attribute == kValue || attribute == kString || attribute == kWideString || attribute == kRichValue) {
        rebuild_values(ta);
    }
    if (attribute == k_ValueLines || attribute == k_ValueLengths || attribute == k_ValueWidths) {
        flush_lines(ta);
    }
}

int Inquire(DBHandle ta, int attribute, void* value, int* count) {
    RebuildFor(ta, attribute);
    if (attribute == kString && value != nullptr) {
        const std::string text = wide_to_utf8(Wide(ta, kValue));
        // The caller gets a copy of its own from getmem, including the final zero: a text of 5
        // UTF-8 bytes takes 6. The local string it is copied from ends with this call.
        auto* copy = static_cast<char*>(getmem(int32_t(text.size() + 1)));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        *static_cast<char**>(value) = copy;
        return 0;
    }
    // WideString is read as Value, while a failure is still reported under the name the caller
    // asked for.
    if (_ui_genclass_inquire(ta, attribute == kWideString ? kValue : attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "textarea_inquire",
                      _ui_attr_name_text(ta, attribute), Path(ta));
        return -1;
    }
    return 0;
}

int InquireNotify(DBHandle ta, int attribute) {
    RebuildFor(ta, attribute);
    return 0;
}

// The same reactions as in Modify, in the same order, for a value that has already been stored; it
// is neither checked nor converted here.
int ModifyNotify(DBHandle ta, int attribute) {
    _ui_genclass_modify_notify(ta, attribute, NativeModify);
    return PostModify(ta, attribute);
}

// Entry 0 of the class parts is the frame view, entry 1 the text view within the same array.
// Before the views exist the attribute is null and so is the result, so callers have to test it;
// the index itself is not checked.
uiView* View(DBHandle ta, int which) {
    void** parts = nullptr;
    return _ui_attr_retrieve(ta, k_ClassParts, &parts) >= 0 && parts != nullptr ? static_cast<uiView*>(parts[which])
                                                                                 : nullptr;
}

void ResetCursor(DBHandle ta) {
    if (uiView* text = View(ta, 1); text != nullptr) {
        // Insensitivity comes first: such an area gets no cursor of its own even while a link is
        // highlighted. Next comes the link cursor, and the application's cursor applies when
        // neither holds.
        const char* cursor = Int(ta, kSensitive) == 0 ? nullptr
                             : Int(ta, k_Highlight) != 0
                                 ? "UI link cursor image"
                                 : static_cast<const char*>(_ui_attr_retrieve_ptr(ta, kCursor));
        _ui_view_set_cursor(text, cursor);
    }
}

int NativeModify(DBHandle ta, int attribute) {
    uiView* frame = View(ta, 0);
    uiView* text = View(ta, 1);
    // Without views there is nothing to tell; the value is in the attribute store already.
    if (frame == nullptr) {
        return 0;
    }
    switch (attribute) {
    case kVisible:
        _ui_view_show(frame, Int(ta, kVisible) == 0);
        break;
    case kSensitive:
    case kCursor:
    case k_Highlight:
        ResetCursor(ta);
        break;
    case kEditable:
        _ui_view_set_text_input(text, Int(ta, kEditable));
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(frame, Int(ta, kMouseInput) == 0);
        break;
    default:
        break;
    }
    return 0;
}

// Loads the cursor that Destroy drops again, and reads the margins a first time; InitInstance
// reads them again once the style has been resolved.
int CreateInstance(DBHandle ta) {
    value_component::load_cursor(ta);
    ReadDecoration(ta);
    Set(ta, k_ListInnerShadow, 0);
    return 0;
}

int InitInstance(DBHandle, DBHandle ta, const char*) {
    // Style, font and symbol images have to be settled before Resplit below, since the measured
    // line height and widths depend on them.
    _ui_style_comp_update(ta);
    _ui_comp_rescale_font(ta);
    _ui_comp_load_symbol_images(ta, _ui_krn_get_search_id(ta));
    ReadDecoration(ta);
    // Made once per area and kept as a bare pointer in the attribute; Destroy deletes it.
    if (caret_record(ta) == nullptr) {
        _ui_attr_modify(ta, k_DependentData, intptr_t(new CaretRecord{}), 0);
    }
    // The gaps follow the display's scale; the horizontal one half the touch display's extra too.
    const int horizontal = _ui_scale_by_dpi(Int(ta, k_HorzSpacing));
    // The average of the scaled gap and the touch value, rounded down: 2 and 5 give 3. The result
    // replaces the unscaled gap it was computed from, so a second run on the same area would scale
    // it again.
    Set(ta, k_HorzSpacing, (horizontal + _ui_touch_extra(horizontal)) / 2);
    Set(ta, k_VertSpacing, _ui_scale_by_dpi(Int(ta, k_VertSpacing)));
    Set(ta, k_TextAreaFormat, Int(ta, kRichText));
    const bool from_markup = is_rich(ta) && Wide(ta, kRichValue)[0] != 0;
    // A rich area whose RichValue is empty starts from Value, so a plain text given at creation is
    // not lost.
    Resplit(ta, true, !from_markup);
    // Value follows the lines read from the markup when it is asked for.
    if (from_markup) {
        Set(ta, k_ValueChanged, 1);
    }
    scroll_limits(ta);
    set_selection(ta, 0, 0);
    // Keys reach the trail only when the application marks KEY.
    _ui_krn_set_trail_flag(ta, UI_KEY_ACTION, 0);
    return 0;
}

// A new look: repainted; with the look changed (2) the frame's margins are read again, and a change
// of them grows or shrinks the area by the difference.
int RefreshColors(DBHandle ta, int flags) {
    if ((flags & (4 | 8)) != 0 || View(ta, 0) == nullptr) {
        return 0;
    }
    redraw(ta, kRelayoutLook | kPaintText);
    if ((flags & 2) == 0) {
        return 0;
    }
    // The old margins are copied before ReadDecoration overwrites them; without the copy there
    // would be no difference to resize by.
    const int32_t old[4] = {Int(ta, k_LeftDecorDim), Int(ta, k_TopDecorDim), Int(ta, k_RightDecorDim),
                            Int(ta, k_BottomDecorDim)};
    ReadDecoration(ta);
    const int32_t now[4] = {Int(ta, k_LeftDecorDim), Int(ta, k_TopDecorDim), Int(ta, k_RightDecorDim),
                            Int(ta, k_BottomDecorDim)};
    if (!std::equal(old, old + 4, now)) {
        value_component::resize_by_margins(ta, old, now);
    }
    return 0;
}

int DrawBackground(DBHandle ta, DBHandle child, const ui_krn_rect* area, void* region, const ui_krn_point* offset,
                   void* paint) {
    return draw_background(ta, child, area, region, offset, paint, super);
}

int Unmanage(DBHandle ta) {
    // Drawing is switched off first, then the pointer grab and the hidden pointer are given back,
    // so that an area taken off the screen does not hold on to them. The inherited method comes
    // last.
    Set(ta, k_TextAreaCanDraw, 0);
    release_grab(ta);
    release_hidden_pointer(ta);
    return super.unmanage != nullptr ? super.unmanage(ta) : 0;
}

int Destroy(DBHandle ta, intptr_t word) {
    // The timers stop first, so none of them can reach an area that is half taken down. The
    // inherited destroy comes last because the steps before it still read and write the area's
    // attributes.
    stop_timers(ta);
    release_grab(ta);
    release_hidden_pointer(ta);
    unrealize(ta);
    value_component::drop_cursor(ta);
    _ui_comp_free_symbol_images(ta);
    delete caret_record(ta);
    // Cleared right after the delete, so that a later caret_record finds null instead of a freed
    // record.
    _ui_attr_modify(ta, k_DependentData, 0, 0);
    undo_free(ta);
    forget_changes(ta);
    forget_lines(ta);
    return super.destroy != nullptr ? super.destroy(ta, word) : 0;
}

// While the dialog is blocked: never the middle button, and keys and typed text only when the text
// cannot change.
int AllowEvent(DBHandle ta, void* data) {
    // Without a message there is nothing to judge, and the event is allowed.
    if (data == nullptr) {
        return 1;
    }
    // The kernel hands on the native message; the native layer tells its kind.
    uiEvent event{};
    _uint_event_input_source(static_cast<const plat::win::Msg*>(data), &event);
    switch (event.type) {
    case UI_EVENT_BUTTON2_PRESS:
    case UI_EVENT_BUTTON2_RELEASE:
        return 0;
    case UI_EVENT_KEY_PRESS:
    case UI_EVENT_KEY_RELEASE:
    case UI_EVENT_TEXT:
        return Int(ta, kEditable) == 0 ? 1 : 0;
    default:
        return 1;
    }
}

int SetFocus(DBHandle ta) {
    uiView* text = View(ta, 1);
    if (text == nullptr) {
        return 0;
    }
    focus_view(text);
    // A focus move between views of one window reports nothing: the text is told, as a press tells it.
    if (_ui_get_focus_component() != ta) {
        // Reached when the move of the native focus has not made this area the focus component. If
        // it has, a second focus-in would be handled for the same change.
        uiEvent in{};
        in.type = UI_EVENT_FOCUS_IN;
        _ui_view_call_handler(text, &in);
    }
    return 0;
}

// Pending actions flushed before another component acts: the UPDATE of an edit and, while a trail
// is recorded, the MOVE of a tracked caret, each at once.
int ActionNotify(DBHandle ta) {
    // UPDATE goes before MOVE, so the trail shows the changed text before the caret's place in it.
    fire_pending_update(ta);
    if (Int(ta, k_Banding) != 0 && _ui_trail_recording_on() != 0) {
        Set(ta, k_Banding, 0);
        FireAtOnce(ta, UI_MOVE_ACTION);
    }
    return 0;
}

int DoOperation(DBHandle ta, int operation, ui_krn_args* args) {
    return do_operation(ta, operation, args, super);
}

int Resize(DBHandle ta, int x, int y, int width, int height) {
    return resize(ta, x, y, width, height);
}

// The scroll bars live in the frame view.
int GetNursery(DBHandle ta, DBHandle, void** nursery) {
    *nursery = View(ta, 0);
    // Before the frame view exists there is no place for a scroll bar, and the request fails.
    return *nursery != nullptr ? 0 : -1;
}

int Unrealize(DBHandle ta) {
    Set(ta, k_TextAreaCanDraw, 0);
    release_grab(ta);
    release_hidden_pointer(ta);
    return unrealize(ta);
}

int WriteTrailData(DBHandle ta, void* action) {
    // The action number travels in the pointer itself; it is not an address and must not be
    // dereferenced.
    return write_trail_data(ta, int(intptr_t(action)), super);
}

int ReadTrailData(DBHandle ta, intptr_t action, intptr_t data) {
    return read_trail_data(ta, int(action), reinterpret_cast<const char16_t*>(data), super);
}

int PreCallback(DBHandle ta, int action) {
    return pre_callback(ta, action, super);
}

int GetMethods(DBHandle class_key, ui_creation_methods* creation, ui_inst_methods* methods) {
    // The attribute table is added first, and either failure returns before a method is replaced,
    // so the inherited methods are then still in place.
    if (_ui_krn_add_class_table(class_key, kAttrNames, kDefaults, "_ui_textarea_get_methods") != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", "_ui_textarea_get_methods");
        return -1;
    }
    // Both colour lists go with the reserved words, so they are declared dependent on them.
    _ui_krn_add_dependent_attr(class_key, kReservedWords, kReservedFGColors, 0);
    _ui_krn_add_dependent_attr(class_key, kReservedWords, kReservedBGColors, 0);
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    // Static, so the list remains valid after this function has returned.
    static const int32_t kLinkAttrs[] = {k_Link};
    _ui_trail_register_class_action_list(kTextAreaClass, UI_LINK_ACTION, 1, kLinkAttrs);
    _ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // The copy has to be made before the assignments below. Taken later, it would hold this
    // class's own methods, and Destroy, for instance, would call itself without end. Members that
    // are not assigned below keep the inherited method.
    super = *methods;
    creation->create_instance = CreateInstance;
    creation->init_instance = InitInstance;
    methods->force_modify = ForceModify;
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->do_operation = DoOperation;
    methods->unmanage = Unmanage;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->set_focus = SetFocus;
    methods->allow_event = AllowEvent;
    methods->modify_notify = ModifyNotify;
    methods->inquire_notify = InquireNotify;
    methods->validate = Validate;
    methods->get_size = get_size;
    methods->draw_foreground = draw_foreground;
    methods->refresh_colors = RefreshColors;
    methods->draw_background = DrawBackground;
    methods->action_notify = ActionNotify;
    methods->unrealize = Unrealize;
    methods->get_nursery = GetNursery;
    methods->mousewheel = mouse_wheel;
    methods->write_trail_data = WriteTrailData;
    methods->read_trail_data = ReadTrailData;
    methods->pre_callback = PreCallback;
    return 0;
}

} // namespace textarea::slots

// The entry point outside the namespace. The class methods are left as they come in, since a text
// area changes just the creation and instance methods.
int _ui_textarea_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                             ui_inst_methods* methods) {
    return textarea::slots::GetMethods(class_key, creation, methods);
}
