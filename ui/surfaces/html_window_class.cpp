// The HTMLWindow class: registration, attributes and defaults, creation, modify, validate and
// inquire, the document's life, its text and selection, links, the operations and item inquiry.
#include "ui/surfaces/html_window.h"
#include "ui/surfaces/detail/html_window_internal.h"
#include "ui/surfaces/html_window_find.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "pfa/pfa_file.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/html/document.h"
#include "ui/native/html/paint.h"
#include "ui/native/html/resolve.h"
#include "ui/native/text/richtext.h"
#include "ui/resources/parser/search_path.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace htmlwin {

int Int(DBHandle w, int attribute) {
    return _ui_attr_retrieve_int(w, attribute);
}

// Writes straight to the attribute store and does not pass through GenericModify, so
// htmlwin_validate and htmlwin_post_modify are not asked for. The class uses it for its own
// bookkeeping; a change that needs a new layout or a repaint must request that itself.
void Set(DBHandle w, int attribute, intptr_t value) {
    _ui_attr_modify(w, attribute, value, 0);
}

bool Managed(DBHandle w) {
    return _ui_krn_is_managed(w) == 1;
}

// Null while the window has no view parts. SysModify and htmlwin_destroy test for that before they
// call into the view code.
Parts* PartsOf(DBHandle w) {
    return static_cast<Parts*>(_ui_attr_retrieve_ptr(w, uiattr::k_ClassParts));
}

} // namespace htmlwin

namespace {

using namespace uiattr;
using namespace htmlwin;

// The operation numbers htmlwin_do_operation switches on. kIsResourceAttrOp is answered there too,
// although kOperations does not list it.
enum : int32_t {
    kSetSelectionOp = 2049,
    kGetSelectionOp = 2050,
    kReplaceTextOp = 2096,
    kItemFromPositionOp = 2101,
    kFindTextOp = 2117,
    kSetFontOp = 2121,
    kClipboardCopyOp = 2134,
    kItemInquireOp = 2202,
    kItemRetrieveOp = 2203,
    kGetRichSelectionOp = 2252,
    kItemIndexInquireOp = 2280,
    kItemIndexRetrieveOp = 2281,
    kIsResourceAttrOp = 2354,
};

// The UI_ATTR_NONE row closes the table, so new rows go above it.
const ui_class_attr_name kAttrNames[] = {
    {k_HTMLSelecting, "_HTMLSelecting"},
    {k_HTMLSelectingWords, "_HTMLSelectingWords"},
    {k_HTMLReplay, "_HTMLReplay"},
    {k_HTMLMaxWidth, "_HTMLMaxWidth"},
    {k_HTMLMaxHeight, "_HTMLMaxHeight"},
    {k_HTMLX, "_HTMLX"},
    {k_HTMLY, "_HTMLY"},
    {k_HTMLWidth, "_HTMLWidth"},
    {k_HTMLHeight, "_HTMLHeight"},
    {k_HTMLHScrollPos, "_HTMLHScrollPos"},
    {k_HTMLHScrollMax, "_HTMLHScrollMax"},
    {k_HTMLHScrollHeight, "_HTMLHScrollHeight"},
    {k_HTMLVScrollPos, "_HTMLVScrollPos"},
    {k_HTMLVScrollMax, "_HTMLVScrollMax"},
    {k_HTMLVScrollWidth, "_HTMLVScrollWidth"},
    {k_HTMLEncoding, "_HTMLEncoding"},
    {k_HTMLCaretPos, "_HTMLCaretPos"},
    {k_HTMLSelAnchorPos, "_HTMLSelAnchorPos"},
    {k_ListInnerShadow, "_ListInnerShadow"},
    {k_HTMLCursor, "_HTMLCursor"},
    {k_HTMLDisplayTree, "_HTMLDisplayTree"},
    {k_HTMLObject, "_HTMLObject"},
    {k_HTMLScrollTimer, "_HTMLScrollTimer"},
    {k_HTMLDisplayList, "_HTMLDisplayList"},
    {UI_ATTR_NONE, nullptr},
};

// A default is held in an intptr_t, which is no place for a double, so the table stores this
// constant's address. It must therefore have static storage.
const double kFontSize12 = 12.0;
// The face the window system has; it matches faces by name and falls back to its sans face.
const char kDefaultFace[] = "DejaVu Serif";

// Strings and the font size are given by address, everything else by value. Anchor and caret both
// at 0 mean that nothing is selected, and a focus item of -1 means that no item has the focus.
const ui_attr_default kDefaults[] = {
    {kAttachLeft, 1},
    {kAttachRight, 1},
    {kAttachTop, 1},
    {kAttachBottom, 1},
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_Width, -1},
    {k_Height, -1},
    {kWidthGroup, 0},
    {kHeightGroup, 0},
    {kFileName, ui_default_empty_text},
    {k_Link, ui_default_empty_text},
    {k_HTMLCursor, ui_default_empty_text},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kString, ui_default_empty_text},
    {kWideString, ui_default_empty_wide},
    {kHelpText, ui_default_empty_wide},
    {kDefaultHelpText, ui_default_empty_wide},
    {k_HTMLDisplayTree, 0},
    {k_HTMLDisplayList, 0},
    {k_HTMLObject, 0},
    {k_HTMLSelAnchorPos, 0},
    {k_HTMLCaretPos, 0},
    {k_FocusItem, -1},
    {kSelectionVisible, 1},
    {k_HTMLSelecting, 0},
    {k_HTMLSelectingWords, 0},
    {k_HTMLScrollTimer, 0},
    {k_ClassParts, 0},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kVisible, 1},
    {kMapped, 0},
    {kStyleAware, 0},
    {k_StyleID, 0},
    {kFontClass, 0},
    {k_Font, ui_default_no_handle},
    {kFontName, reinterpret_cast<intptr_t>(kDefaultFace)},
    {kFontStyle, 1},
    {kFontSize, reinterpret_cast<intptr_t>(&kFontSize12)},
    {kForegroundColor, 21},
    {kBackgroundColor, 22},
    {kLinkColor, 42},
    {kModalOverride, 0},
    {k_UserData, 0},
    {kValidDropSite, 1},
    {kValidDropTypes, 0},
    {k_HTMLEncoding, 0},
    {k_HTMLMaxWidth, 0},
    {k_HTMLMaxHeight, 0},
    {k_HTMLHScrollPos, 0},
    {k_HTMLVScrollPos, 0},
    {k_HTMLX, 0},
    {k_HTMLY, 0},
    {k_HTMLWidth, 0},
    {k_HTMLHeight, 0},
    {k_HTMLHScrollMax, 0},
    {k_HTMLVScrollMax, 0},
    {k_HTMLHScrollHeight, 0},
    {k_HTMLVScrollWidth, 0},
    {k_ListInnerShadow, 0},
    {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0},
    {k_RightDecorDim, 0},
    {k_BottomDecorDim, 0},
    {kDecorated, 1},
    {kColumns, 32},
    {kMinColumns, 1},
    {kMaxColumns, 0},
    {kSizeByContents, 0},
    {kRows, 16},
    {kMinRows, 1},
    {kMaxRows, 0},
    {kScrollBarsWhenNeeded, 1},
    {kScrollBarPosition, 9},
    {k_Redraw, 1},
    {kAllowMouseWheel, 1},
    {kGravity, 1},
    {kActivateCommand, ui_default_empty_text},
    {k_ActivateCommandID, 0},
    {k_Highlight, 0},
    {k_ZoomLevel, 100},
    {k_HTMLReplay, 0},
    {UI_ATTR_NONE, 0},
};

// Being listed does not make an attribute writable: htmlwin_validate refuses kValue, k_Name,
// kRichText and kRichValue, which can only be inquired.
const int32_t kApplicationAttrs[] = {
    kWidthGroup,     kHeightGroup,     kString,          kWideString,     kScrollBarsWhenNeeded,
    kScrollBarPosition, kHelpText,     kDefaultHelpText, kColumns,        kMinColumns,
    kMaxColumns,     kSizeByContents,  kRows,            kMinRows,        kMaxRows,
    kDecorated,      k_Redraw,         kFileName,        k_Name,          k_Link,
    kItemVisible,    kFocus,           kMouseInput,      kSensitive,      kVisible,
    kMapped,         kCursor,          kStyle,           kStyleAware,     kFontClass,
    kFontName,       kFontStyle,       kFontSize,        kValidDropSite,  kValidDropTypes,
    kGravity,        kSelectionVisible, kForegroundColor, kBackgroundColor, kLinkColor,
    kModalOverride,  k_UserData,       kActivateCommand, k_ActivateCommandID, k_ZoomLevel,
    kAllowMouseWheel, kRichText,       kValue,           kRichValue,
};
// Adding or removing an attribute above breaks the build until this number is changed with it.
static_assert(std::size(kApplicationAttrs) == 49, "the application attributes of an HTMLWindow");

const int32_t kOperations[] = {
    kSetFontOp,        kSetSelectionOp,     kGetSelectionOp,     kGetRichSelectionOp,
    kReplaceTextOp,    kFindTextOp,         kClipboardCopyOp,    kItemInquireOp,
    kItemIndexInquireOp, kItemRetrieveOp,   kItemIndexRetrieveOp, kItemFromPositionOp,
};

const int32_t kItemArgs[] = {k_Index,          k_Name,          kLabel, kBitmap,    kHelpText,
                             kForegroundColor, kBackgroundColor, k_Link, kPopupMenu, k_Rectangle};
// The four item operations accept the same attributes. Each id in kItemArgs needs a case in
// htmlwin_item_inquire, whose default branch fails the whole request.
const ui_arg_attr_decl kArgAttrs[] = {
    {kItemIndexInquireOp, kItemArgs, int32_t(std::size(kItemArgs))},
    {kItemInquireOp, kItemArgs, int32_t(std::size(kItemArgs))},
    {kItemIndexRetrieveOp, kItemArgs, int32_t(std::size(kItemArgs))},
    {kItemRetrieveOp, kItemArgs, int32_t(std::size(kItemArgs))},
};

const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION};
// The activate action is registered with the link as its value; PlayedLinkShown checks that value
// before the window acts on it.
const int32_t kTrailAttrs[] = {k_Link};

// The method table as it was before this class put its own functions in. htmlwin_do_operation and
// htmlwin_destroy pass on to it, and both allow for an empty slot.
ui_inst_methods inherited{};

// A stored null reads as an empty string, so callers can look at the first character without a
// null test. Wide does the same for wide text.
const char* Text(DBHandle w, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(w, attribute));
    return text != nullptr ? text : "";
}

const char16_t* Wide(DBHandle w, int attribute) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(w, attribute));
    return text != nullptr ? text : u"";
}

// Gives an empty string for null input and for a failed conversion alike, so a caller cannot tell
// the two apart. The converter's buffer is copied and freed here.
std::u16string Widen(const char* text) {
    char16_t* wide = nullptr;
    int32_t count = 0;
    if (text == nullptr || btk_mbs_to_wcs_alloc(&wide, &count, text, int32_t(std::strlen(text))) != 0 ||
        wide == nullptr) {
        return {};
    }
    std::u16string result(wide);
    freemem(wide);
    return result;
}

// The way back from Widen, with the same rule: a failed conversion gives an empty string.
std::string Narrow(const std::u16string& text) {
    char* narrow = nullptr;
    int32_t count = 0;
    if (btk_wcs_to_native_alloc(&narrow, &count, text.c_str(), int32_t(text.size())) != 0 || narrow == nullptr) {
        return {};
    }
    std::string result(narrow);
    freemem(narrow);
    return result;
}

const char* Path(DBHandle w) {
    return _ui_msg_component_path(w);
}

// The full path of the file a name finds along the component's resource search path; false when it
// finds none.
bool FindPage(DBHandle w, const char* name, std::string* path) {
    char16_t found[UI_FIND_PATH_MAX + 1] = {};
    pfa* file = _ui_find_file(_ui_resource_search_path(_ui_krn_get_search_id(w)), name, "", "r", found);
    if (file == nullptr) {
        return false;
    }
    // The search hands back an open file, but only its existence and path are wanted, so it is
    // closed at once. A null path argument makes the call a plain existence test.
    pfa_dispose(&file);
    if (path != nullptr) {
        *path = Narrow(found);
    }
    return true;
}

// The folder of the page FileName names; empty when it names none, so that no link or image of the
// document resolves.
std::string BaseFolder(DBHandle w) {
    const char* name = Text(w, kFileName);
    std::string path;
    if (name[0] == '\0' || !FindPage(w, name, &path)) {
        return {};
    }
    // "/docs/help/start.html" gives "/docs/help". A path without a slash gives an empty folder,
    // which LiveLink treats as no folder at all.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Null and empty names pass because they mean "no page"; any other name must be found on the
// search path. Both htmlwin_validate and htmlwin_create_instance apply this rule.
bool NamesFile(DBHandle w, const char* name) {
    return name == nullptr || name[0] == '\0' || FindPage(w, name, nullptr);
}

// Looks without building. Code that must not cause a parse, such as ClearSelection and
// htmlwin_release_document, uses this; code that needs the boxes calls htmlwin_document.
Document* Stored(DBHandle w) {
    return static_cast<Document*>(_ui_attr_retrieve_ptr(w, k_HTMLDisplayTree));
}

// The runs' starts in the exported text. Characters the export writes before the first run (a list
// marker) belong to no run and are counted ahead of it.
void htmlwin_get_text(Document* d) {
    char16_t* text = nullptr;
    int32_t* lengths = nullptr;
    int32_t* numbers = nullptr;
    // If the export fails, the text and the run lists stay empty. TextOffset, TextPosition and
    // FindText each have a path for that case.
    if (_ui_html_to_richtext(d->doc, &text, nullptr, &lengths, &numbers) != 0) {
        return;
    }
    // The array's count includes the closing null character, which is left out here; the max keeps
    // an empty array from giving -1.
    d->text.assign(text, size_t(std::max(0, xar_count(&text) - 1)));
    const int32_t runs = std::min(xar_count(&lengths), xar_count(&numbers));
    int64_t total = 0;
    for (int32_t i = 0; i < runs; ++i) {
        total += lengths[i];
    }
    // The runs are taken to fill the end of the text. With "1. Hello" and one run of 5 characters,
    // 8 - 5 = 3, so the run starts at 3 and the marker "1. " lies before it.
    int64_t at = std::max<int64_t>(0, int64_t(d->text.size()) - total);
    for (int32_t i = 0; i < runs; ++i) {
        // run_start and run_item grow in step, one entry a run. TextOffset and TextPosition search
        // them by halving, which needs both lists in ascending order.
        d->run_start.push_back(at);
        d->run_item.push_back(numbers[i]);
        at += lengths[i];
    }
    xar_free(&text);
    xar_free(&lengths);
    xar_free(&numbers);
}

// Counts char16_t units up to the closing null. A box that is not text, or has none, counts as 0,
// which makes the clamps in TextOffset and TextPosition yield offset 0.
int32_t TextLength(const uiHtmlBox* box) {
    if (box == nullptr || box->type != UI_HTML_BOX_TEXT || box->u.text.text == nullptr) {
        return 0;
    }
    int32_t n = 0;
    while (box->u.text.text[n] != 0) {
        ++n;
    }
    return n;
}

// The offset in the document text of a position (item, offset within it): a position in an item that
// is no text run stands where the next run begins.
int64_t TextOffset(const Document* d, int32_t item, int32_t offset) {
    const auto& runs = d->run_item;
    // Finds the first run whose item number is not below the one asked for. With runs for items 2
    // and 5 starting at 0 and 10, item 3 gives 10, item 5 with offset 4 gives 14, and item 9 gives
    // the end of the text.
    const auto it = std::lower_bound(runs.begin(), runs.end(), item);
    if (it == runs.end()) {
        return int64_t(d->text.size());
    }
    const size_t k = size_t(it - runs.begin());
    const int64_t start = d->run_start[k];
    if (*it != item) {
        return start;
    }
    // The clamp lets callers pass an offset beyond the run, such as the INT32_MAX that SelectAll
    // sets, and get the run's end.
    return start + std::clamp<int64_t>(offset, 0, TextLength(d->items[size_t(item)]));
}

// The position (item, offset) of an offset in the text, in the run that holds it.
void TextPosition(const Document* d, int64_t at, int32_t* item, int32_t* offset) {
    *item = 0;
    *offset = 0;
    // Without runs the answer stays item 0, offset 0. A caller that indexes the items with it must
    // know that there is at least one.
    if (d->run_start.empty()) {
        return;
    }
    // The first run starting after the offset is found and the one before it taken. With starts 0
    // and 10, offset 9 is in the first run and offset 10 opens the second. An offset ahead of the
    // first run, inside a list marker, becomes that run's start.
    const auto it = std::upper_bound(d->run_start.begin(), d->run_start.end(), at);
    const size_t k = it == d->run_start.begin() ? 0 : size_t(it - d->run_start.begin()) - 1;
    *item = d->run_item[k];
    *offset = int32_t(std::clamp<int64_t>(at - d->run_start[k], 0, TextLength(d->items[size_t(*item)])));
}

// The selection's two ends as offsets in the text, the earlier first; equal ends when there is none.
void SelectionOffsets(DBHandle w, const Document* d, int64_t* low, int64_t* high) {
    // The anchor item supplies its start offset and the caret item its end offset. Either may come
    // first in the document, so the two are sorted at the end.
    const int32_t anchor = Int(w, k_HTMLSelAnchorPos);
    const int32_t caret = Int(w, k_HTMLCaretPos);
    const int32_t count = int32_t(d->items.size());
    int32_t a_start = 0, a_end = 0, c_start = 0, c_end = 0;
    // The indexes may outlast the document they were made for, as Relayout keeps them, so each is
    // checked against the present item count. One out of range counts as offset 0.
    if (anchor >= 0 && anchor < count) {
        _ui_html_get_selection(d->items[size_t(anchor)], &a_start, &a_end);
    }
    if (caret >= 0 && caret < count) {
        _ui_html_get_selection(d->items[size_t(caret)], &c_start, &c_end);
    }
    const int64_t from = anchor >= 0 && anchor < count ? TextOffset(d, anchor, a_start) : 0;
    const int64_t to = caret >= 0 && caret < count ? TextOffset(d, caret, c_end) : 0;
    *low = std::min(from, to);
    *high = std::max(from, to);
}

// Each kind of box keeps its selection in its own member of u, so the type decides which fields
// are written. Boxes of other types are left untouched.
void ClearItemSelections(Document* d) {
    for (uiHtmlBox* box : d->items) {
        if (box->type == UI_HTML_BOX_TEXT) {
            box->u.text.selection_start = box->u.text.selection_end = 0;
        } else if (box->type == UI_HTML_BOX_IMAGE) {
            box->u.image.selection_start = box->u.image.selection_end = 0;
        } else if (box->type == UI_HTML_BOX_RULE) {
            box->u.rule.selection_start = box->u.rule.selection_end = 0;
        }
    }
}

// Selects the text from `from` to `to` (offsets in the text): anchor at the first, caret at the second.
void SelectOffsets(DBHandle w, Document* d, int64_t from, int64_t to) {
    // The old marks go first; otherwise items selected earlier but outside the new range would
    // stay marked.
    ClearItemSelections(d);
    int32_t anchor = 0, anchor_offset = 0, caret = 0, caret_offset = 0;
    TextPosition(d, from, &anchor, &anchor_offset);
    TextPosition(d, to, &caret, &caret_offset);
    // When both ends fall in one item it receives both offsets in a single call. Otherwise the
    // anchor item gets only the start and the caret item only the end, with -1 for the end that
    // lies elsewhere. The document must have at least one item.
    _ui_html_set_selection(d->items[size_t(anchor)], anchor_offset, anchor == caret ? caret_offset : -1);
    if (caret != anchor) {
        _ui_html_set_selection(d->items[size_t(caret)], -1, caret_offset);
    }
    Set(w, k_HTMLSelAnchorPos, anchor);
    Set(w, k_HTMLCaretPos, caret);
}

// Also valid without a document: the two positions are reset and nothing is parsed.
void ClearSelection(DBHandle w) {
    if (Document* d = Stored(w)) {
        ClearItemSelections(d);
    }
    Set(w, k_HTMLSelAnchorPos, 0);
    Set(w, k_HTMLCaretPos, 0);
}

// An item of that name, looked for from the end (the later of two wins), without regard to case.
int32_t ItemByName(DBHandle w, const char* name) {
    Document* d = htmlwin_document(w);
    if (d == nullptr || name == nullptr || name[0] == '\0') {
        return -1;
    }
    // The index is lowered inside the test, so the unsigned counter runs from the last item down
    // to 0 without wrapping. Items without a name are passed over.
    for (size_t i = d->items.size(); i-- > 0;) {
        const char* own = d->items[i]->name;
        if (own != nullptr && btk_stricmp(own, name) == 0) {
            return int32_t(i);
        }
    }
    return -1;
}

void FullRefresh(DBHandle w) {
    htmlwin_refresh(w, kRefreshAll);
}

// A new layout after the font or the text changed, keeping the selection and the focus.
void Relayout(DBHandle w) {
    Set(w, k_HTMLWidth, 0);
    // The document is dropped rather than altered: the next htmlwin_document call parses kString
    // again with the current font, zoom, colours and page folder. The anchor, caret and focus
    // attributes keep their numbers.
    htmlwin_release_document(w, false);
    FullRefresh(w);
}

void ResolveFont(DBHandle w) {
    (void)_ui_comp_update_font(w, Text(w, kFontName), Int(w, kFontStyle), _ui_attr_retrieve_double(w, kFontSize));
}

int SetFont(DBHandle w, ui_krn_args* args) {
    // The arguments have to be read in this order: name, style, size.
    const auto* name = static_cast<const char*>(args->next_pointer());
    const int32_t style = args->next_int();
    const double size = args->next_double();
    // Only an answer of 1 leads to a new layout. The operation itself reports success either way.
    if (_ui_comp_update_font(w, name, style, size) == 1) {
        Relayout(w);
    }
    return 0;
}

// A link set from outside is taken only while a trail plays, and only when the document shows it as
// a link that resolves: a trail cannot make the window follow a link of its own choosing.
bool PlayedLinkShown(DBHandle w, const char* link) {
    // Outside playback every link is refused, even an empty one.
    if (_ui_trail_playback_active() != 1 || link == nullptr) {
        return false;
    }
    // An empty link clears the attribute and leads nowhere, so it needs no counterpart in the
    // document.
    if (link[0] == '\0') {
        return true;
    }
    // Building the document comes before the loop because LiveLink reads the page folder from the
    // stored document only.
    const Document* d = htmlwin_document(w);
    if (d == nullptr) {
        return false;
    }
    for (const uiHtmlBox* item : d->items) {
        const char* live = LiveLink(w, item);
        // The whole link must match exactly, fragment and letter case included: "a.html#top" does
        // not pass for a document that shows only "a.html".
        if (live != nullptr && std::strcmp(live, link) == 0) {
            return true;
        }
    }
    return false;
}

// Runs once the value is in the store, whether it came through GenericModify or
// htmlwin_modify_notify. Its work is to bring the document, layout and view in line with the new
// value; only a refused link makes it fail.
int htmlwin_post_modify(DBHandle w, int attribute) {
    switch (attribute) {
    case kFontName:
    case kFontStyle:
    case kFontSize:
    case kFontClass:
    case k_ZoomLevel:
    // Links and images resolve below the new page's folder.
    case kFileName:
        Relayout(w);
        return 0;
    case kScrollBarsWhenNeeded:
    case kScrollBarPosition:
        if (Managed(w)) {
            htmlwin_create_scrollbars(w, false);
            FullRefresh(w);
        }
        return 0;
    case kLinkColor:
    case kBackgroundColor:
        // htmlwin_document copies both colours into the document's style, so a document already
        // built still holds the old ones. It is dropped even while the window is unmanaged, so
        // that a later build picks up the new colours.
        htmlwin_release_document(w, false);
        if (Managed(w)) {
            Set(w, k_HTMLWidth, 0);
            FullRefresh(w);
        }
        return 0;
    case kForegroundColor:
        if (Managed(w)) {
            htmlwin_refresh(w, kRefreshContent);
        }
        return 0;
    case kString: {
        const int gravity = Int(w, kGravity);
        // The gravity picks the scroll start: 3 gives -1 across and 0 down, 7 gives 0 and -1, 9
        // gives -1 for both, and other values give 0 for both. htmlwin_init_instance applies the
        // same rule.
        Set(w, k_HTMLHScrollPos, gravity == 3 || gravity == 9 ? -1 : 0);
        Set(w, k_HTMLVScrollPos, gravity == 7 || gravity == 9 ? -1 : 0);
        Set(w, k_HTMLWidth, 0);
        // The full reset is needed here because anchor, caret and focus are item numbers of the
        // old text and would point at unrelated items in the new one.
        htmlwin_release_document(w, true);
        FullRefresh(w);
        return 0;
    }
    case k_Link:
        // A played trail stores the value and tells the class: the same rule as for a modify.
        if (!PlayedLinkShown(w, Text(w, k_Link))) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s on HTMLWindow: %s", _ui_attr_name_text(w, k_Link),
                          Path(w));
            // The refused value is already stored by now, so it is wiped; left there, a later
            // htmlwin_activate_link would act on it.
            Set(w, k_Link, intptr_t(""));
            return -1;
        }
        // The replay mark is set only for playback in tutorial mode and only for the length of the
        // activation, so it has to be cleared again right after.
        Set(w, k_HTMLReplay, _ui_trail_playback_active() == 1 && _ui_trail_tutorial_mode() == 1 ? 1 : 0);
        // Passing false moves to the link's target without raising the activate callback from
        // here.
        htmlwin_activate_link(w, false);
        Set(w, k_HTMLReplay, 0);
        return 0;
    case kSensitive:
        for (const int index : {0, 1}) {
            if (const DBHandle bar = _ui_krn_get_sub_component(w, index); bar != DB_NULL_HANDLE) {
                // Sub-component 0 is the horizontal bar and 1 the vertical one. A bar becomes
                // sensitive only if the window is and there is something to scroll: with a range
                // of 0 it stays insensitive in a sensitive window.
                const int range = Int(w, index == 0 ? k_HTMLHScrollMax : k_HTMLVScrollMax);
                _ui_krn_modify(bar, kSensitive, intptr_t(Int(w, kSensitive) != 0 && range != 0 ? 1 : 0), 0);
            }
        }
        htmlwin_refresh(w, kRefreshContent);
        return 0;
    case kHelpText:
        // Keeps the window's own help text apart, because htmlwin_document and
        // htmlwin_release_document set kHelpText back from this copy.
        Set(w, kDefaultHelpText, intptr_t(Wide(w, kHelpText)));
        return 0;
    case kDecorated:
        if (Managed(w)) {
            SetDecorations(w);
        }
        return 0;
    case kVisible:
    case kMapped:
        // A change of one flag looks at the other: for kVisible the kMapped value is read, and the
        // reverse. The kernel is told only while that other flag is 0.
        if (Managed(w) && Int(w, attribute == kVisible ? kMapped : kVisible) == 0) {
            _ui_krn_child_changed(w);
        }
        return 0;
    case k_Redraw:
        FullRefresh(w);
        return 0;
    case k_Highlight:
        InvalidateFrame(w);
        return 0;
    default:
        return 0;
    }
}

int htmlwin_validate(DBHandle w, int attribute, intptr_t value, int) {
    // These four are derived from the document or its link, so a program can read them but not
    // store them.
    bool refused = attribute == kValue || attribute == k_Name || attribute == kRichText || attribute == kRichValue;
    if (attribute == k_Link) {
        refused = !PlayedLinkShown(w, reinterpret_cast<const char*>(value));
    } else if (attribute == kFileName) {
        refused = !NamesFile(w, reinterpret_cast<const char*>(value));
    }
    if (refused) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s on HTMLWindow: %s", _ui_attr_name_text(w, attribute),
                      Path(w));
        return -1;
    }
    return 0;
}

// Before the view parts exist there is nothing to adjust, and the stored attribute value is
// enough.
int SysModify(DBHandle w, int attribute) {
    if (PartsOf(w) != nullptr) {
        htmlwin_view_modify(w, attribute);
    }
    return 0;
}

// The common way to store an attribute: it hands the kernel's generic modify this class's check,
// its follow-up work and its view update.
int GenericModify(DBHandle w, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(w, attribute, value, count, htmlwin_validate, nullptr, htmlwin_post_modify, SysModify);
}

int StoreWide(DBHandle w, const char16_t* text) {
    // The encoding mark must be set before the text is stored: storing kString refreshes the
    // window, and htmlwin_document reads the mark when it chooses the charset.
    Set(w, k_HTMLEncoding, 1);
    const std::string narrow = Narrow(text != nullptr ? text : u"");
    // The wide text is kept only in this narrow form under kString; an inquiry of kWideString
    // widens it again.
    return GenericModify(w, kString, intptr_t(narrow.c_str()), 0);
}

int ModifyFocus(DBHandle w, const char* name) {
    // The lookup builds the document if there is none yet. An unknown or empty name changes
    // nothing and gives -1.
    const int32_t index = ItemByName(w, name);
    if (index < 0) {
        return -1;
    }
    Set(w, k_FocusItem, index);
    // Focus and selection are not shown together after this call: the selection is dropped before
    // the item is scrolled into view and the content repainted.
    ClearSelection(w);
    htmlwin_show_item(w, index, 0, false);
    htmlwin_refresh(w, kRefreshContent);
    return 0;
}

int htmlwin_modify(DBHandle w, int attribute, intptr_t value, int count) {
    // kFocus and kItemVisible name an item to act on and are never stored under those ids. The two
    // text attributes differ in the encoding mark they leave behind, 0 for kString and 1 for
    // kWideString.
    switch (attribute) {
    case kFocus:
        return ModifyFocus(w, reinterpret_cast<const char*>(value));
    case kItemVisible:
        return ModifyItemVisible(w, reinterpret_cast<const char*>(value));
    case kString:
        Set(w, k_HTMLEncoding, 0);
        return GenericModify(w, attribute, value, count);
    case kWideString:
        return StoreWide(w, reinterpret_cast<const char16_t*>(value));
    default:
        return GenericModify(w, attribute, value, count);
    }
}

int htmlwin_force_modify(DBHandle, int attribute, intptr_t, int) {
    // Only kWideString answers 1. Its own slot does not follow the text, since StoreWide puts that
    // under kString.
    return attribute == kWideString ? 1 : 0;
}

// Serves values that were stored without htmlwin_modify. htmlwin_validate is not called on this
// way, which is why htmlwin_post_modify checks a link once more.
int htmlwin_modify_notify(DBHandle w, int attribute) {
    _ui_genclass_modify_notify(w, attribute, SysModify);
    return htmlwin_post_modify(w, attribute);
}

// Results leave the class as copies, so what a caller holds does not point into a document that
// may be released.
char16_t* NewWide(const std::u16string& text) {
    return ct_wcsdup(text.c_str());
}

// The text from `from` to `to` as markup: the renderer's spans of the document cut to the range.
std::u16string Markup(const Document* d, int64_t from, int64_t to) {
    // The range must lie within the text, as substr throws for a start beyond its end. A reversed
    // range counts as empty. This plain text is also the answer whenever no markup can be made.
    const std::u16string plain = d->text.substr(size_t(from), size_t(std::max<int64_t>(0, to - from)));
    char16_t* text = nullptr;
    uiTextSpan* spans = nullptr;
    int32_t* lengths = nullptr;
    if (plain.empty() || _ui_html_to_richtext(d->doc, &text, &spans, &lengths, nullptr) != 0) {
        return plain;
    }
    const int32_t count = std::min(xar_count(&spans), xar_count(&lengths));
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        total += lengths[i];
    }
    std::vector<uiTextSpan> cut;
    auto add = [&](const uiTextSpan& span, int64_t begin, int64_t end) {
        // Length of the part of the span that lies in the range. A span from 10 to 20 and a range
        // from 15 to 18 give 18 - 15 = 3; a span outside gives 0 or less and is skipped.
        const int64_t overlap = std::min(end, to) - std::max(begin, from);
        if (overlap > 0) {
            cut.push_back(span);
            cut.back().length = int32_t(overlap);
        }
    };
    // What the export writes before its first span (a list marker) has the default format.
    int64_t at = std::max<int64_t>(0, int64_t(d->text.size()) - total);
    add(_ui_richtext_default_span(), 0, at);
    for (int32_t i = 0; i < count; ++i) {
        add(spans[i], at, at + lengths[i]);
        at += lengths[i];
    }
    xar_free(&text);
    xar_free(&spans);
    xar_free(&lengths);
    if (cut.empty()) {
        return plain;
    }
    // The spans are chained only after the last push_back. Growing the vector may move its
    // elements, which would leave earlier next pointers dangling.
    for (size_t i = 0; i < cut.size(); ++i) {
        cut[i].next = i + 1 < cut.size() ? &cut[i + 1] : nullptr;
    }
    cut.back().length = 0; // the last span covers the rest
    char16_t* out = nullptr;
    if (_ui_richtext_to_markup(plain.c_str(), 0, cut.data(), nullptr, &out) != 0 || out == nullptr) {
        return plain;
    }
    std::u16string markup = out;
    freemem(out);
    return markup;
}

int htmlwin_inquire(DBHandle w, int attribute, void* out, int* count) {
    switch (attribute) {
    case kValue:
    case kRichValue: {
        if (out == nullptr) {
            return -1;
        }
        const Document* d = htmlwin_document(w);
        // The value is the document's exported text, not the markup in kString. Rich text is the
        // whole range passed through Markup, and a window without a document gives an empty
        // string.
        const std::u16string text = d == nullptr             ? std::u16string()
                                    : attribute == kRichValue ? Markup(d, 0, int64_t(d->text.size()))
                                                              : d->text;
        *static_cast<char16_t**>(out) = NewWide(text);
        return 0;
    }
    case kFocus: {
        if (out == nullptr) {
            return -1;
        }
        const int32_t focus = Int(w, k_FocusItem);
        // No focus, an index out of range and an item without a name all give an empty string.
        const uiHtmlBox* item = Item(w, focus);
        *static_cast<char**>(out) = _ui_attr_copy_text(item != nullptr && item->name != nullptr ? item->name : "");
        return 0;
    }
    case kItemVisible:
        if (out == nullptr) {
            return -1;
        }
        *static_cast<char**>(out) = _ui_attr_copy_text("");
        return 0;
    case kWideString:
        if (out == nullptr) {
            return -1;
        }
        *static_cast<char16_t**>(out) = NewWide(Widen(Text(w, kString)));
        return 0;
    case k_Name:
        // k_Name is another way to ask for the current link.
        return htmlwin_inquire(w, k_Link, out, count);
    case kRichText:
        if (out == nullptr) {
            return -1;
        }
        *static_cast<int32_t*>(out) = 2;
        return 0;
    default:
        if (_ui_genclass_inquire(w, attribute, out, count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "htmlwin_inquire",
                          _ui_attr_name_text(w, attribute), Path(w));
            return -1;
        }
        return 0;
    }
}

// ---------------------------------------------------------------- operations

int ReplaceText(DBHandle w, ui_krn_args* args) {
    // Both positions count characters of the markup in kString, tags included, not of the text on
    // display.
    int64_t start = args->next_int();
    int64_t end = args->next_int();
    const auto* text = static_cast<const char16_t*>(args->next_pointer());
    if (text == nullptr) {
        return 0;
    }
    std::u16string value = Widen(Text(w, kString));
    const int64_t n = int64_t(value.size());
    start = std::clamp<int64_t>(start, 0, n);
    // A negative end means the end of the text, and reversed ends are swapped. For 10 characters,
    // start 7 and end 3 replace the 4 from position 3; start 7 and end -1 replace the last 3. An
    // empty replacement deletes.
    end = end < 0 ? n : std::clamp<int64_t>(end, 0, n);
    const int64_t from = std::min(start, end);
    value.replace(size_t(from), size_t(std::max(start, end) - from), text);
    const std::string narrow = Narrow(value);
    // Stored directly instead of through GenericModify, so the work done for a new kString is left
    // out: the scroll position, selection indexes and focus are kept.
    _ui_attr_modify(w, kString, intptr_t(narrow.c_str()), 0);
    // Must come before the new layout, which parses the text by this mark.
    Set(w, k_HTMLEncoding, 1);
    Relayout(w);
    return 0;
}

int FindText(DBHandle w, ui_krn_args* args) {
    const auto* find = static_cast<const char16_t*>(args->next_pointer());
    const int direction = args->next_int();
    const int32_t flags = args->next_int();
    auto* found = static_cast<int32_t*>(args->next_pointer());
    // Cleared first, so that each early return below reports "not found". The operation returns 0
    // whether or not there is a match.
    if (found != nullptr) {
        *found = 0;
    }
    Document* d = htmlwin_document(w);
    if (find == nullptr || find[0] == 0 || d == nullptr || d->text.empty()) {
        return 0;
    }
    int64_t low = 0, high = 0;
    // The search is given the present selection. As a match becomes the new selection, a repeated
    // call starts from the last one found.
    SelectionOffsets(w, d, &low, &high);
    const std::u16string pattern(find);
    const int64_t at = _ui_htmlwin_search(d->text, pattern, low, high, direction, flags);
    if (at < 0) {
        return 0;
    }
    // The match is taken to be as long as the pattern: 4 characters found at 20 select offsets 20
    // to 24.
    SelectOffsets(w, d, at, at + int64_t(pattern.size()));
    htmlwin_show_item(w, Int(w, k_HTMLCaretPos), 33, false);
    htmlwin_refresh(w, kRefreshContent);
    if (found != nullptr) {
        *found = 1;
    }
    return 0;
}

int SelectAll(DBHandle w) {
    Document* d = htmlwin_document(w);
    if (d != nullptr && !d->items.empty()) {
        ClearItemSelections(d);
        const int32_t last = int32_t(d->items.size()) - 1;
        // The selection runs backwards: the anchor is the far end of the last item and the caret
        // the start of the first. TextOffset clamps INT32_MAX to the run's length, and
        // SelectionOffsets puts the ends in order.
        _ui_html_set_selection(d->items[size_t(last)], INT32_MAX, -1);
        _ui_html_set_selection(d->items[0], -1, 0);
        Set(w, k_HTMLSelAnchorPos, last);
        Set(w, k_HTMLCaretPos, 0);
    }
    htmlwin_refresh(w, kRefreshContent);
    return 0;
}

// The four colour fields of an item, in the order the item inquiry counts them; -1 where the kind has
// no colour there.
void ColourFields(const uiHtmlBox* box, int32_t fields[4]) {
    // Kinds with fewer than four colours leave the rest at -1, and so does a type without a case
    // below.
    fields[0] = fields[1] = fields[2] = fields[3] = -1;
    switch (box->type) {
    case UI_HTML_BOX_TEXT:
        fields[2] = box->u.text.colour;
        fields[3] = box->u.text.background_colour;
        break;
    case UI_HTML_BOX_IMAGE:
        fields[2] = box->u.image.colour;
        fields[3] = box->u.image.background_colour;
        break;
    case UI_HTML_BOX_RULE:
        fields[3] = box->u.rule.colour;
        break;
    case UI_HTML_BOX_TABLE:
        fields[0] = box->u.table.background_colour;
        fields[1] = box->u.table.dark_border;
        break;
    case UI_HTML_BOX_ROW:
        fields[0] = box->u.row.dark_border;
        break;
    case UI_HTML_BOX_CELL:
        fields[0] = box->u.cell.background_colour;
        fields[2] = box->u.cell.dark_border;
        break;
    case UI_HTML_BOX_LIST:
        fields[2] = box->u.list.colour;
        break;
    case UI_HTML_BOX_ITEM:
        fields[2] = box->u.item.marker_colour;
        break;
    case UI_HTML_BOX_ROOT:
        fields[0] = box->u.root.text_colour;
        fields[1] = box->u.root.background_colour;
        break;
    default:
        break;
    }
}

// Maps foreground and background to the slots ColourFields filled, which differ by kind: a cell's
// pair is in 2 and 0, a table's in 1 and 0, and a rule has only a foreground, in 3. A slot moved
// there must be moved here too.
int32_t ItemColour(const uiHtmlBox* box, bool foreground) {
    int32_t fields[4];
    ColourFields(box, fields);
    switch (box->type) {
    case UI_HTML_BOX_TEXT:
    case UI_HTML_BOX_IMAGE:
        return foreground ? fields[2] : fields[3];
    case UI_HTML_BOX_CELL:
        return foreground ? fields[2] : fields[0];
    case UI_HTML_BOX_LIST:
    case UI_HTML_BOX_ITEM:
        return foreground ? fields[2] : -1;
    case UI_HTML_BOX_RULE:
        return foreground ? fields[3] : -1;
    case UI_HTML_BOX_TABLE:
        return foreground ? fields[1] : fields[0];
    case UI_HTML_BOX_ROW:
        return foreground ? fields[0] : -1;
    case UI_HTML_BOX_ROOT:
        return foreground ? fields[0] : fields[1];
    default:
        return -1;
    }
}

int htmlwin_item_inquire(DBHandle w, int32_t index, ui_krn_args* args, bool retrieve) {
    const uiHtmlBox* item = Item(w, index);
    if (item == nullptr) {
        return -1;
    }
    std::vector<intptr_t> returned;
    int status = 0;
    // The arguments are pairs of attribute id and output pointer, ended by id 0.
    for (int id = _ui_krn_next_attr("htmlwin_item_inquire", w, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr("htmlwin_item_inquire", w, args, &status)) {
        void* out = args->next_pointer();
        // The pointer has been read already, so skipping a null one keeps the pairs in step.
        if (out == nullptr) {
            continue;
        }
        // The pairs are noted as they are filled because the retrieve form passes the list on
        // afterwards.
        returned.push_back(id);
        returned.push_back(intptr_t(out));
        auto text = [&](const char* value) { *static_cast<char**>(out) = _ui_attr_copy_text(value != nullptr ? value : ""); };
        switch (id) {
        case k_Index:
            *static_cast<int32_t*>(out) = index;
            break;
        case k_Name:
            text(item->name);
            break;
        case kLabel:
            *static_cast<char16_t**>(out) = NewWide(item->type == UI_HTML_BOX_TEXT && item->u.text.text != nullptr
                                                        ? std::u16string(item->u.text.text)
                                                        : std::u16string());
            break;
        case kBitmap: {
            // A box that is no image, or has no image handle, gives an empty name.
            const char* name = item->type == UI_HTML_BOX_IMAGE && item->u.image.image != 0
                                   ? _ui_krn_image_name(DBHandle(uint32_t(item->u.image.image)))
                                   : nullptr;
            text(name);
            break;
        }
        case kHelpText:
            *static_cast<char16_t**>(out) = NewWide(item->title != nullptr ? std::u16string(item->title) : std::u16string());
            break;
        case k_Link:
            text(item->href);
            break;
        case kPopupMenu:
            text(item->on_context_menu);
            break;
        case kForegroundColor:
        case kBackgroundColor:
            *static_cast<int32_t*>(out) = ItemColour(item, id == kForegroundColor);
            break;
        case k_Rectangle: {
            ui_krn_rect rect{0, 0, 0, 0};
            if (Managed(w)) {
                // From document to window coordinates: add the view's origin and take off the
                // scroll position. An item at x 40 with origin 5 and scroll 30 is at 15. An
                // unmanaged window gives an empty rectangle.
                rect = {item->x + Int(w, k_HTMLX) - Int(w, k_HTMLHScrollPos),
                        item->y + Int(w, k_HTMLY) - Int(w, k_HTMLVScrollPos), item->width, item->height};
            }
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        default:
            returned.resize(returned.size() - 2);
            // One unknown attribute fails the request, but outputs filled before it keep their
            // values.
            status = -1;
            break;
        }
    }
    if (status != 0) {
        return -1;
    }
    if (retrieve) {
        // The closing 0 ends the list for the scan. It is reached only when every attribute was
        // answered.
        returned.push_back(0);
        _ui_krn_scan_arg_list(returned.data());
    }
    return 0;
}

int SelectionOut(DBHandle w, ui_krn_args* args, bool rich) {
    auto** out = static_cast<char16_t**>(args->next_pointer());
    if (out == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL pointer to store selected text: %s", "htmlwin_do_operation", Path(w));
        return -1;
    }
    *out = NewWide(SelectionText(w, rich));
    return 0;
}

int ItemFromPosition(DBHandle w, ui_krn_args* args) {
    const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
    auto** out = static_cast<char**>(args->next_pointer());
    Document* d = htmlwin_document(w);
    if (d == nullptr || point == nullptr || out == nullptr) {
        return -1;
    }
    // The reverse of the k_Rectangle sum: with origin 5 and scroll 30, a point at x 15 is looked
    // up at 15 + 30 - 5 = 40 in the document.
    const uiHtmlBox* box = _ui_html_box_at(d->doc, point->x + Int(w, k_HTMLHScrollPos) - Int(w, k_HTMLX),
                                           point->y + Int(w, k_HTMLVScrollPos) - Int(w, k_HTMLY));
    if (box == nullptr) {
        return -1;
    }
    *out = _ui_attr_copy_text(box->name != nullptr ? box->name : "");
    return 0;
}

int htmlwin_do_operation(DBHandle w, int operation, ui_krn_args* args) {
    switch (operation) {
    case kSetSelectionOp:
        return SelectAll(w);
    case kGetSelectionOp:
    case kGetRichSelectionOp:
        return SelectionOut(w, args, operation == kGetRichSelectionOp);
    case kReplaceTextOp:
        return ReplaceText(w, args);
    case kFindTextOp:
        return FindText(w, args);
    case kSetFontOp:
        return SetFont(w, args);
    case kClipboardCopyOp:
        // Copying goes through the key handler with a key code put together here, so the operation
        // and the keyboard share one path.
        htmlwin_key(w, (uint32_t(2) << 16) | 0x2000000u, true);
        return 0;
    case kItemInquireOp:
    case kItemRetrieveOp: {
        const auto* name = static_cast<const char*>(args->next_pointer());
        // A name that is not found becomes index -1, for which Item gives null and the inquiry
        // fails.
        return htmlwin_item_inquire(w, ItemByName(w, name), args, operation == kItemRetrieveOp);
    }
    case kItemIndexInquireOp:
    case kItemIndexRetrieveOp: {
        const int32_t index = args->next_int();
        if (index < 0 || index >= ItemCount(w)) {
            return -1;
        }
        return htmlwin_item_inquire(w, index, args, operation == kItemIndexRetrieveOp);
    }
    case kItemFromPositionOp:
        return ItemFromPosition(w, args);
    case kIsResourceAttrOp: {
        // The attribute is read through a separate cursor, so that for anything but kString the
        // inherited method gets the arguments from their start.
        ui_krn_args_peek peek(*args);
        const int attribute = peek.cursor.next_int();
        if (attribute == kString) {
            if (auto* flag = static_cast<int32_t*>(peek.cursor.next_pointer())) {
                *flag = 0;
            }
            return 0;
        }
        break;
    }
    default:
        break;
    }
    // Operations this class does not settle go to the method it replaced, or fail when there is
    // none.
    return inherited.do_operation != nullptr ? inherited.do_operation(w, operation, args) : -1;
}

// ---------------------------------------------------------------- life cycle

int htmlwin_init_instance(DBHandle, DBHandle w, const char*) {
    if (Wide(w, kHelpText)[0] != 0) {
        Set(w, kDefaultHelpText, intptr_t(Wide(w, kHelpText)));
    }
    if (const char16_t* wide = Wide(w, kWideString); wide[0] != 0) {
        // The text is copied before StoreWide writes to the attribute store it came from. The slot
        // is then emptied, as the text now lives under kString; wide text given at creation thus
        // replaces narrow text.
        const std::u16string copy(wide);
        StoreWide(w, copy.c_str());
        Set(w, kWideString, intptr_t(u""));
    }
    _ui_style_comp_update(w);
    // Comes after the style update, so that the font is made from the attributes as the style left
    // them.
    ResolveFont(w);
    const int gravity = Int(w, kGravity);
    Set(w, k_HTMLHScrollPos, gravity == 3 || gravity == 9 ? -1 : 0);
    Set(w, k_HTMLVScrollPos, gravity == 7 || gravity == 9 ? -1 : 0);
    return 0;
}

int htmlwin_create_instance(DBHandle w) {
    // A resource's page is held to the rule a modify is: found on the search path, or none at all.
    if (!NamesFile(w, Text(w, kFileName))) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s on HTMLWindow: %s", _ui_attr_name_text(w, kFileName),
                      Path(w));
        // A page that cannot be found is reported and dropped, but creation goes on: the window
        // shows its text without a folder for links and images.
        Set(w, kFileName, intptr_t(""));
    }
    if (const char* cursor = Text(w, kCursor); cursor[0] != '\0') {
        // A cursor that cannot be loaded leaves the default one in place.
        (void)_ui_image_load_user(cursor, _ui_krn_get_search_id(w), 1);
    }
    return 0;
}

int htmlwin_destroy(DBHandle w, intptr_t word) {
    // The timer goes first, so that no tick reaches views or a document already taken down. The
    // cursor name is read while the attributes still stand, and the inherited destroy comes last.
    KillScrollTimer(w);
    if (PartsOf(w) != nullptr) {
        htmlwin_destroy_views(w);
    }
    htmlwin_release_document(w, true);
    // Another component may show the same cursor: only its last user frees it.
    (void)_ui_image_drop_user(Text(w, kCursor));
    _ui_attr_reset_class_parts(w);
    return inherited.destroy != nullptr ? inherited.destroy(w, word) : 0;
}

} // namespace

namespace htmlwin {

// For callers that must not start a parse; null means that no document is built at the moment.
Document* CurrentDocument(DBHandle w) {
    return Stored(w);
}

// Builds the document on first use and keeps it in k_HTMLDisplayTree until
// htmlwin_release_document. Empty markup and a failed parse give null; a failure is not
// remembered, so the next call tries again.
Document* htmlwin_document(DBHandle w) {
    if (Document* d = Stored(w)) {
        return d;
    }
    const char* text = Text(w, kString);
    if (text[0] == '\0') {
        return nullptr;
    }
    auto* d = new Document();
    // The folder is kept in the Document because the style below points at its characters, which
    // must stay put while that pointer is used.
    d->base_dir = BaseFolder(w);
    uiHtmlStyle style{};
    style.zoom = Int(w, k_ZoomLevel);
    style.style = style.style_part = -1;
    style.margin_left = style.margin_top = style.margin_right = style.margin_bottom = -1;
    style.text_colour = Int(w, kForegroundColor);
    style.background_colour = Int(w, kBackgroundColor);
    style.link_colour = Int(w, kLinkColor);
    const int32_t font = Int(w, k_Font);
    style.base_font = font != 0 ? font : UI_HTML_NO_HANDLE;
    // A font size of 0 or less falls back to 12 points.
    style.point_size = _ui_attr_retrieve_double(w, kFontSize) > 0 ? _ui_attr_retrieve_double(w, kFontSize) : 12.0;
    style.font_size = 7;
    style.base_dir = d->base_dir.empty() ? nullptr : d->base_dir.c_str();
    style.image_context = _ui_krn_get_search_id(w);
    style.charset = Int(w, k_HTMLEncoding) != 0 ? 1 : 0;
    d->doc = _ui_html_create_document(text, &style);
    if (d->doc == nullptr) {
        delete d;
        return nullptr;
    }
    uiHtmlBox** boxes = nullptr;
    const int32_t count = _ui_html_number_boxes(d->doc, &boxes);
    // An item's index everywhere in this class is its place in this list. Only the array of
    // pointers is copied and freed; the boxes belong to the document.
    d->items.assign(boxes, boxes + count);
    freemem(boxes);
    htmlwin_get_text(d);
    Set(w, k_HTMLDisplayTree, intptr_t(d));
    _ui_attr_modify(w, k_HTMLDisplayList, intptr_t(d->items.data()), int(d->items.size()));
    Set(w, k_HTMLObject, 0);
    // A new document has no current link yet, and the help text goes back to the window's own.
    Set(w, k_Link, intptr_t(""));
    Set(w, kHelpText, intptr_t(Wide(w, kDefaultHelpText)));
    return d;
}

void htmlwin_release_document(DBHandle w, bool reset) {
    Document* d = Stored(w);
    if (d != nullptr) {
        // The attributes are cleared before the memory is freed, so that Stored cannot return a
        // document that is being deleted.
        Set(w, k_HTMLDisplayTree, 0);
        _ui_attr_modify(w, k_HTMLDisplayList, 0, 0);
        // Images stay in the image table by name: other components may show them too.
        _ui_html_release_document(&d->doc, 0);
        delete d;
        Set(w, k_HTMLObject, 0);
        Set(w, k_Link, intptr_t(""));
        Set(w, kHelpText, intptr_t(Wide(w, kDefaultHelpText)));
    }
    // Done even when no document is stored. Callers pass true when the item numbers lose their
    // meaning, and false when the same text will be parsed again.
    if (reset) {
        Set(w, k_HTMLSelAnchorPos, 0);
        Set(w, k_HTMLCaretPos, 0);
        Set(w, k_FocusItem, -1);
    }
}

// Builds the document if needed and answers null for an index out of range. The box is valid only
// until the document is released, which a change of font, text or page does.
uiHtmlBox* Item(DBHandle w, int32_t index) {
    Document* d = htmlwin_document(w);
    if (d == nullptr || index < 0 || index >= int32_t(d->items.size())) {
        return nullptr;
    }
    return d->items[size_t(index)];
}

int32_t ItemCount(DBHandle w) {
    const Document* d = htmlwin_document(w);
    return d != nullptr ? int32_t(d->items.size()) : 0;
}

const char* LiveLink(DBHandle w, const uiHtmlBox* item) {
    if (item == nullptr || item->href == nullptr || item->href[0] == '\0') {
        return nullptr;
    }
    const char* link = item->href;
    // A link within the page needs no file, so it is live even when the page folder is unknown.
    if (link[0] == '#') {
        return link;
    }
    const Document* d = Stored(w);
    if (d == nullptr || d->base_dir.empty()) {
        return nullptr;
    }
    const char* hash = std::strchr(link, '#');
    // Only the file part is resolved: for "guide.html#top" that is "guide.html". The link is still
    // returned whole, as a pointer into the item.
    const std::string file = hash != nullptr ? std::string(link, hash) : std::string(link);
    char* resolved = _ui_html_resolve_name(d->base_dir.c_str(), file.c_str());
    if (resolved == nullptr) {
        return nullptr;
    }
    // The resolver may hand back the very pointer it was given. That memory belongs to the local
    // string and must not be freed.
    if (resolved != file.c_str()) {
        freemem(resolved);
    }
    return link;
}

int htmlwin_activate_link(DBHandle w, bool with_action) {
    // A copy is needed: looking for the target may build a document, and htmlwin_document empties
    // k_Link when it does.
    const std::string link = Text(w, k_Link);
    if (link.empty()) {
        return 0;
    }
    if (const size_t hash = link.find('#'); hash != std::string::npos) {
        // "guide.html#step2" looks for an item named "step2" in the document shown now; no other
        // page is loaded here. A target that is missing is ignored, and the function still returns
        // 1.
        ModifyItemVisible(w, link.c_str() + hash + 1);
    }
    if (with_action) {
        _ui_krn_callback(w, UI_ACTIVATE_ACTION);
    }
    return 1;
}

std::u16string SelectionText(DBHandle w, bool rich) {
    Document* d = htmlwin_document(w);
    if (d == nullptr) {
        return {};
    }
    int64_t low = 0, high = 0;
    SelectionOffsets(w, d, &low, &high);
    return rich ? Markup(d, low, high) : d->text.substr(size_t(low), size_t(high - low));
}

int ModifyItemVisible(DBHandle w, const char* name) {
    const int32_t index = ItemByName(w, name);
    if (index < 0) {
        return -1;
    }
    // The scroll position is first put one past k_HTMLMaxHeight, so that showing the item starts
    // from the same place wherever the window was scrolled before.
    Set(w, k_HTMLVScrollPos, Int(w, k_HTMLMaxHeight) + 1);
    htmlwin_show_item(w, index, 0, true);
    return 0;
}

} // namespace htmlwin

int _ui_htmlwin_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                            ui_inst_methods* methods) {
    static const char* const kName = "_ui_htmlwin_get_methods";
    _ui_krn_register_class_attrs(class_key, kAttrNames);
    if (_ui_krn_add_class_table(class_key, nullptr, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
    _ui_trail_register_class_action(UI_CLASS_HTML_WINDOW, UI_ACTIVATE_ACTION, int(std::size(kTrailAttrs)), kTrailAttrs);
    if (_ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // The table must be saved before the assignments below. Afterwards it would hold this class's
    // own functions, and passing an operation on would call htmlwin_do_operation again without
    // end.
    inherited = *methods;
    creation->init_instance = htmlwin_init_instance;
    creation->create_instance = htmlwin_create_instance;
    methods->force_modify = htmlwin_force_modify;
    methods->modify = htmlwin_modify;
    methods->inquire = htmlwin_inquire;
    methods->do_operation = htmlwin_do_operation;
    methods->destroy = htmlwin_destroy;
    methods->modify_notify = htmlwin_modify_notify;
    methods->validate = htmlwin_validate;
    htmlwin::FillSlots(methods);
    return 0;
}
