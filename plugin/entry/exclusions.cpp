// The exclusion commands: the mark KRZ_HC_IGNORE = 1 that hole recognition leaves alone, set on
// selected items, removed from selected or from all marked items, and shown.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "platform/mfc/carray.h"
#include "plugin/entry/hc_main.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <string>
#include <vector>

namespace {

constexpr const char16_t* kMark = u"KRZ_HC_IGNORE";
constexpr int kAccepted = 1, kFailed = 9, kDone = 19, kShownMarks = 20;
constexpr int kSolidItem = 1000;

void message(const char16_t* key) {
    CKRZ_Text::MessageDisplay(key, g_szMsgFile);
}

void rehighlight(OzmSelection selection, int color) {
    OzmSelectionUnhighlight(selection);
    OzmSelectionHighlight(selection, color);
}

bool accepted_type(int type) {
    return type == OZM_MDL_ASSEMBLY || type == OZM_MDL_PART || type == OZM_TYPE_FEATURE ||
           type == OZM_TYPE_SURFACE || type == kSolidItem;
}

enum class Collection { none, kept, expanded };

// A preselected surface collection (collection type 2) stands for its surfaces, highlighted as
// accepted, in place of the collection; a collection of another type is kept as it is.
Collection expand_collection(OzmSelection entry, std::vector<OzmSelection>& surfaces) {
    OzmCollection collection = nullptr;
    if (OzmSelectionCollectionGet(entry, &collection) != 0) {
        return Collection::none;
    }
    int type = 0;
    OzmSelection* members = nullptr;
    int count = 0;
    Collection result = Collection::kept;
    if (OzmCollectionTypeGet(collection, &type) == 0 && type == 2 &&
        OzmSrfcollectionRegenerate(collection, &members, &count) == 0) {
        for (int i = 0; i < count; ++i) {
            OzmModelitem item{};
            if (OzmSelectionModelitemGet(members[i], &item) == 0 && item.type == OZM_TYPE_SURFACE) {
                OzmSelectionHighlight(members[i], kAccepted);
                surfaces.push_back(members[i]);
            }
        }
        OzmArrayFree(reinterpret_cast<OzmArray*>(&members));
        result = Collection::expanded;
    }
    OzmCollectionFree(&collection);
    return result;
}

// The user's items: the preselection walked from its end, the kinds the marks go on kept and
// highlighted; surface collections are expanded when asked, a collection of another type is kept,
// other entries are dropped. Without one the user selects (picked tells so). -3 when nothing is
// selected.
int selected_items(const char16_t* prompt, bool expand_collections, std::vector<OzmSelection>& items,
                   bool* picked = nullptr) {
    OzmSelection* buffer = nullptr;
    int count = 0;
    if (OzmSelbufferSelectionsGet(&buffer) == 0 && buffer && OzmArraySizeGet(buffer, &count) == 0) {
        for (int i = count - 1; i >= 0; --i) {
            OzmModelitem item{};
            OzmSelectionUnhighlight(buffer[i]);
            if (OzmSelectionModelitemGet(buffer[i], &item) == 0 && accepted_type(item.type)) {
                OzmSelectionHighlight(buffer[i], kAccepted);
                items.insert(items.begin(), buffer[i]);
                continue;
            }
            std::vector<OzmSelection> surfaces;
            Collection kind = expand_collections ? expand_collection(buffer[i], surfaces) : Collection::none;
            if (kind == Collection::expanded) {
                items.insert(items.end(), surfaces.begin(), surfaces.end());
            } else if (kind == Collection::kept) {
                items.insert(items.begin(), buffer[i]);
            }
        }
    }
    // The selections stay; only the buffer's array is the command's to free.
    if (buffer) {
        OzmArrayFree(reinterpret_cast<OzmArray*>(&buffer));
    }
    if (!items.empty()) {
        return 0;
    }
    message(prompt);
    OzmSelection* picks = nullptr;
    if (OzmSelect("surface,feature,component,prt_or_asm", -1, nullptr, nullptr, &picks, &count) != 0 ||
        count < 1) {
        return OZM_TK_USER_ABORT;
    }
    items.assign(picks, picks + count);
    if (picked) {
        *picked = true;
    }
    return 0;
}

// A surface carries a parameter only under a name.
int name_surface(const OzmModelitem& item) {
    char16_t name[81] = {};
    if (item.type != OZM_TYPE_SURFACE || OzmModelitemNameGet(&item, name) == 0) {
        return 0;
    }
    std::u16string given = (u"SURFACE_" + btk::u16::number(item.id)).substr(0, 31);
    return OzmModelitemNameSet(&item, given.c_str());
}

// Removes the mark of each item; the number that failed, each highlighted in colour 9, the others in
// done_color (none: unhighlighted).
int remove_marks(const std::vector<OzmSelection>& items, int done_color) {
    int failures = 0;
    for (OzmSelection selection : items) {
        OzmSelectionUnhighlight(selection);
        OzmModelitem item{};
        if (OzmSelectionModelitemGet(selection, &item) != 0 || CKRZ_Parameter::Loesche(&item, kMark) != 0) {
            OzmSelectionHighlight(selection, kFailed);
            ++failures;
        } else if (done_color) {
            OzmSelectionHighlight(selection, done_color);
        }
    }
    return failures;
}

std::vector<OzmSelection> as_vector(const CArray<OzmSelection>& list) {
    std::vector<OzmSelection> items;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        items.push_back(list[i]);
    }
    return items;
}

// The end of a command that changed items one by one: one message for all that failed.
int finish(int failures) {
    if (failures) {
        message(u"exclude_error");
    }
    return 0;
}

// The kept list of excludeshow, refilled by each call.
CArray<OzmSelection>& shown_marks() {
    static CArray<OzmSelection> list;
    return list;
}

// The drawing's views on its current sheet; none outside a drawing.
int views_on_sheet(std::vector<OzmView>& views) {
    OzmMdl current = nullptr;
    int type = 0;
    if (OzmMdlCurrentGet(&current) != 0 || OzmMdlTypeGet(current, &type) != 0 || type != OZM_MDL_DRAWING) {
        return 0;
    }
    int sheet = 0;
    if (int status = OzmDrawingCurrentSheetGet(current, &sheet)) {
        return status;
    }
    OzmArray all = nullptr;
    if (int status = OzmDrawingViewsCollect(current, &all)) {
        return status;
    }
    int count = 0;
    OzmArraySizeGet(all, &count);
    for (int i = 0; i < count; ++i) {
        OzmView view = static_cast<OzmView*>(all)[i];
        int view_sheet = 0;
        if (OzmDrawingViewSheetGet(current, view, &view_sheet) == 0 && view_sheet == sheet) {
            views.push_back(view);
        }
    }
    OzmArrayFree(&all);
    return 0;
}

// The view shows the entry when its model owns the entry's item, and for a part view also heads the
// entry's component path.
bool view_shows(OzmMdl drawing, OzmView view, OzmSelection entry) {
    OzmMdl shown = nullptr;
    int type = 0;
    OzmModelitem item{};
    if (OzmDrawingViewSolidGet(drawing, view, &shown) != 0 || OzmMdlTypeGet(shown, &type) != 0 ||
        OzmSelectionModelitemGet(entry, &item) != 0 || item.owner != shown) {
        return false;
    }
    if (type != OZM_MDL_PART) {
        return true;
    }
    OzmAsmcomppath path{};
    OzmMdl top = nullptr;
    return OzmSelectionAsmcomppathGet(entry, &path) != 0 || OzmAsmcomppathMdlGet(&path, &top) != 0 ||
           top == shown;
}

} // namespace

int HCMain::BohrtabellenExcludeSel() {
    const char16_t* log_name = u"HCMain::BohrtabellenExcludeSel()";
    const CKRZ_TrailScope trail(log_name);
    int window = 0;
    OzmWindowCurrentGet(&window);
    OzmWindowRepaint(window);
    std::vector<OzmSelection> items;
    if (int status = selected_items(u"exclude_sel", true, items)) {
        return status;
    }
    int failures = 0;
    for (OzmSelection selection : items) {
        OzmSelectionUnhighlight(selection);
        OzmModelitem item{};
        // An item that carries the mark already reports no change: a failure too.
        if (OzmSelectionModelitemGet(selection, &item) != 0 || name_surface(item) != 0 ||
            CKRZ_Parameter::Erzeuge(&item, 52, kMark, nullptr, 0, 1) != 0) {
            OzmSelectionHighlight(selection, kFailed);
            ++failures;
        }
    }
    return finish(failures);
}

int HCMain::BohrtabellenExcludeResetSel() {
    const char16_t* log_name = u"HCMain::BohrtabellenExcludeResetSel()";
    const CKRZ_TrailScope trail(log_name);
    CArray<OzmSelection> marks;
    if (int status = CUtilities::GetExcludeSelectionList(marks)) {
        return status;
    }
    if (marks.GetSize() == 0) {
        message(u"exclude_notfound");
        return OZM_TK_E_NOT_FOUND;
    }
    for (OzmSelection mark : as_vector(marks)) {
        if (OzmSelectionVerify(mark) == 0) {
            OzmSelectionHighlight(mark, kShownMarks);
        }
    }
    std::vector<OzmSelection> items;
    bool picked = false;
    if (int status = selected_items(u"exclude_ressel", false, items, &picked)) {
        return status;
    }
    // The marks shown in colour 20 stay up while the preselection is taken.
    if (picked) {
        int window = 0;
        OzmWindowCurrentGet(&window);
        OzmWindowRepaint(window);
    }
    return finish(remove_marks(items, 0));
}

int HCMain::BohrtabellenExcludeResetAll() {
    const char16_t* log_name = u"HCMain::BohrtabellenExcludeResetAll()";
    const CKRZ_TrailScope trail(log_name);
    CArray<OzmSelection> marks;
    if (int status = CUtilities::GetExcludeSelectionList(marks)) {
        return status;
    }
    for (INT_PTR i = marks.GetSize() - 1; i >= 0; --i) {
        if (OzmSelectionVerify(marks[i]) != 0) {
            marks.RemoveAt(i);
        } else {
            rehighlight(marks[i], kDone);
        }
    }
    if (marks.GetSize() == 0) {
        message(u"exclude_notfound");
        return OZM_TK_E_NOT_FOUND;
    }
    char16_t question[256] = {};
    CKRZ_Text::MessageToBuffer(u"excluderesall", g_szMsgFile, g_szMsgPrefix, question, 256);
    OzmArray buttons = nullptr;
    int pressed = 0;
    const int codes[2] = {4, 7};
    int status = OzmArrayAlloc(0, sizeof(int), 1, &buttons);
    if (status == 0) {
        status = OzmArrayObjectAdd(&buttons, -1, 2, const_cast<int*>(codes));
    }
    if (status == 0) {
        status = OzmUIMessageDialogDisplay(3, u"Tavolix", question, buttons, 7, &pressed);
    }
    if (buttons) {
        OzmArrayFree(&buttons);
    }
    if (status != 0 || pressed != 4) {
        return OZM_TK_USER_ABORT;
    }
    return finish(remove_marks(as_vector(marks), kDone));
}

int HCMain::BohrtabellenExcludeShow(int colour) {
    const char16_t* log_name = u"HCMain::BohrtabellenExcludeShow()";
    const CKRZ_TrailScope trail(log_name);
    CArray<OzmSelection>& marks = shown_marks();
    marks.RemoveAll();
    if (int status = CUtilities::GetExcludeSelectionList(marks)) {
        return status;
    }
    if (marks.GetSize() == 0) {
        message(u"60exclude_notfound");
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<OzmView> views;
    if (int status = views_on_sheet(views)) {
        return status;
    }
    OzmMdl current = nullptr;
    OzmMdlCurrentGet(&current);
    for (OzmSelection entry : as_vector(marks)) {
        if (OzmSelectionVerify(entry) != 0) {
            continue;
        }
        if (views.empty()) {
            rehighlight(entry, colour);
            continue;
        }
        for (OzmView view : views) {
            OzmSelection in_view = entry;
            if (view_shows(current, view, entry) && OzmSelectionViewSet(view, &in_view) == 0) {
                rehighlight(entry, colour);
            }
        }
    }
    return 0;
}
