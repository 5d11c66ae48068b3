// Drawing views and coordinate systems of a chart: the coordinate-system key turned back into a
// selection, the chart coordinate system of a view, the view of a selection, the matrices of a
// coordinate system, the view pick filter, detail deletion and the Escape key's abort.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/host_binding.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/geomitemdata.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kVkEscape = 0x1b;
constexpr int kKeyDown = 0x8000;
constexpr int kAbortButton = 4;
constexpr int kContinueButton = 5;

// The id the host gives a drawing view; -1 when it cannot tell.
int view_id_of(OzmMdl drawing, OzmView view) {
    int id = -1;
    return OzmDrawingViewIdGet(drawing, view, &id) == 0 ? id : -1;
}

// The view of the drawing whose id is wanted, or null.
OzmView find_view(OzmMdl drawing, int wanted) {
    OzmArray views = nullptr;
    if (OzmDrawingViewsCollect(drawing, &views) != 0) {
        return nullptr;
    }
    int count = 0;
    OzmArraySizeGet(views, &count);
    OzmView found = nullptr;
    for (int i = 0; i < count && !found; ++i) {
        OzmView v = static_cast<OzmView*>(views)[i];
        if (view_id_of(drawing, v) == wanted) {
            found = v;
        }
    }
    OzmArrayFree(&views);
    return found;
}

} // namespace

CKRZ_OzmExtdata& ViewExtdataCache() {
    static CKRZ_OzmExtdata cache;
    return cache;
}

OzmSelection CUtilities::CsysSelectionFromKey(char16_t* key) {
    std::size_t length = btk::u16::length(key);
    if (length <= 3) {
        return nullptr;
    }
    std::vector<char16_t*> numbers{key};
    for (std::size_t i = 0; i < length; ++i) {
        if (key[i] == u'_') {
            key[i] = 0;
            numbers.push_back(key + i + 1);
        }
    }
    if (numbers.size() < 2) {
        return nullptr;
    }
    auto number = [&](std::size_t i) {
        return i < numbers.size() ? std::atoi(btk::u16::narrow(btk::u16::view(numbers[i])).c_str()) : 0;
    };
    int count = number(0);
    // Counts read from the key are bounded by the deepest component path.
    if (count < 0 || count > OZM_MAX_ASSEMBLY_LEVEL || numbers.size() < static_cast<std::size_t>(count) + 4) {
        return nullptr;
    }
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(number(1 + i));
    }
    int csys_id = number(count + 2);
    int view_id = number(count + 3);

    OzmMdl drawing = nullptr;
    if (OzmMdlCurrentGet(&drawing) != 0) {
        return nullptr;
    }
    OzmView view = find_view(drawing, view_id);
    OzmMdl solid = nullptr;
    if (!view || OzmDrawingViewSolidGet(drawing, view, &solid) != 0) {
        return nullptr;
    }
    OzmAsmcomppath path;
    if (OzmAsmcomppathInit(solid, ids.data(), count, &path) != 0) {
        return nullptr;
    }
    OzmMdl owner = solid;
    if (count > 0 && OzmAsmcomppathMdlGet(&path, &owner) != 0) {
        return nullptr;
    }
    OzmModelitem csys;
    OzmSelection selection = nullptr;
    if (OzmModelitemInit(owner, csys_id, OZM_TYPE_CSYS, &csys) != 0 ||
        OzmSelectionAlloc(&path, &csys, &selection) != 0) {
        return nullptr;
    }
    if (OzmSelectionViewSet(view, &selection) != 0) {
        OzmSelectionFree(&selection);
        return nullptr;
    }
    return selection;
}

int CUtilities::GetViewCsysSelection(int view_id, OzmSelection* selection) {
    const CKRZ_OzmExtdata& cache = ViewExtdataCache();
    std::u16string wanted = u"tab_" + btk::u16::number(view_id) + u"_";
    for (INT_PTR c = 0; c < cache.mClasses.GetSize(); ++c) {
        const CKRZ_OzmExtdata::SClass& cls = cache.mClasses[c];
        for (INT_PTR s = 0; s < cls.Slots.GetSize(); ++s) {
            const CKRZ_OzmExtdata::SSlot& slot = cls.Slots[s];
            if (btk::u16::view(slot.tSlotName).find(wanted) == std::u16string_view::npos) {
                continue;
            }
            char16_t key[512];
            btk::u16::copy(key, 512, btk::u16::view(slot.tValue));
            OzmSelection found = CsysSelectionFromKey(key);
            if (found) {
                int status = OzmSelectionCopy(found, selection);
                OzmSelectionFree(&found);
                return status;
            }
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

int CUtilities::GetViewIDFromSelection(OzmMdl drawing, OzmSelection selection, int* view_id) {
    const char16_t* log_name = u"CUtilities::GetViewIDFromSelection";
    const CKRZ_TrailScope trail(log_name);
    OzmModelitem item;
    if (OzmSelectionModelitemGet(selection, &item) == 0 && item.type == 65) {
        *view_id = item.id;
        return 0;
    }
    *view_id = -1;
    OzmView view = nullptr;
    int status = OzmSelectionViewGet(selection, &view);
    if (status != 0 || !view) {
        return status != 0 ? status : OZM_TK_GENERAL_ERROR;
    }
    OzmMdl owner = nullptr;
    int type = 0;
    if ((status = OzmSelectionModelitemGet(selection, &item)) != 0 ||
        (status = OzmModelitemMdlGet(&item, &owner)) != 0 || (status = OzmMdlTypeGet(owner, &type)) != 0) {
        return status;
    }
    if (type != OZM_MDL_ASSEMBLY && type != OZM_MDL_PART) {
        CKRZ_Text::MessageDisplay(u"nicht_drawingmode", g_szMsgFile);
        return OZM_TK_INVALID_TYPE;
    }
    int id = view_id_of(drawing, view);
    if (id != -1) {
        *view_id = id;
    }
    return 0;
}

int CUtilities::GetTransMatrixFromSelCsys(OzmSelection csys, OzmMatrix matrix, OzmMatrix inverse) {
    const char16_t* log_name = u"CUtilities::GetTransMatrixFromSelCsys()";
    const CKRZ_TrailScope trail(log_name);
    // The wrapper also takes a picked datum feature for its coordinate system.
    CKRZ_Geomitemdata::SCsys top;
    int status = CKRZ_Geomitemdata::CSelection::CsysdataGet(csys, nullptr, &top);
    CKRZ_Text::TrailResult(u"CKRZ_Geomitemdata::CSelection::CsysdataGet()", log_name, status, status != 0);
    if (status == 0) {
        status = OzmMatrixInit(top.x, top.y, top.z, top.origin, matrix);
        CKRZ_Text::TrailResult(u"OzmMatrixInit()", log_name, status, status != 0);
    }
    if (status == 0 && !CKRZ_Tools::CCompute::MatrixInvert(matrix, inverse)) {
        status = OZM_TK_INVALID_MATRIX;
    }
    return status;
}

int CUtilities::ViewSelectFilter(OzmSelection selection, OzmMdl solid) {
    OzmMdl current = nullptr;
    int type = 0;
    if (OzmMdlCurrentGet(&current) != 0 || OzmMdlTypeGet(current, &type) != 0 || type != OZM_MDL_DRAWING) {
        return OZM_TK_INVALID_TYPE;
    }
    OzmView view = nullptr;
    if (int status = OzmSelectionViewGet(selection, &view)) {
        return status;
    }
    OzmMdl shown = nullptr;
    if (int status = OzmDrawingViewSolidGet(current, view, &shown)) {
        return status;
    }
    return shown == solid ? 0 : OZM_TK_INVALID_ITEM;
}

int CUtilities::DeleteDetail(OzmMdl drawing, int type, int id) {
    OzmModelitem item;
    int status = OzmModelitemInit(drawing, id, type, &item);
    const char* kind = "???";
    if (status == 0 && type == OZM_TYPE_DETAIL_NOTE) {
        kind = "NOTE";
        OzmDtlnoteErase(&item);
        status = OzmDtlnoteDelete(&item);
    } else if (status == 0 && type == OZM_TYPE_SYMBOL_INSTANCE) {
        kind = "SYMBOL_INSTANCE";
        OzmDtlsyminstErase(&item);
        status = OzmDtlsyminstDelete(&item);
    } else if (status == 0 || (type != OZM_TYPE_DETAIL_NOTE && type != OZM_TYPE_SYMBOL_INSTANCE)) {
        status = OZM_TK_BAD_INPUTS;
    }
    if (status == 0) {
        holes::log("  Delete detail (%s) - ID: %i", kind, id);
    } else {
        holes::log("  Delete detail (%s) failed - ID: %i", kind, id);
    }
    return status;
}

int CUtilities::CheckUserAbort() {
    using KeyState = int (*)(int, int, int*);
    // Looked up on each call: a host without the key query has the key up.
    auto key_state = reinterpret_cast<KeyState>(tk_host_function_lookup("OzmAsyncKeyStateGet_v"));
    int state = 0;
    if (!key_state || key_state(tk_application_id(), kVkEscape, &state) != 0 || !(state & kKeyDown)) {
        return 0;
    }
    char16_t text[512] = {};
    g_GuiLanguage.GetText(u"abort_search_process", text);
    int answer = 0;
    if (CKRZ_OzmE::UI::MessageDialogDisplay(3, u"Tavolix", text, &answer, kContinueButton, kAbortButton,
                                            kContinueButton) == 0 &&
        answer == kAbortButton) {
        OzmWindowRepaint(-1);
        return OZM_TK_USER_ABORT;
    }
    return 0;
}
