// The exclusion list: every item of the current model, or of the solids a drawing shows, that
// carries the mark KRZ_HC_IGNORE, as selections with their component paths.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <vector>

namespace {

CKRZ_Tools::SParamValue exclusion_mark() {
    CKRZ_Tools::SParamValue mark;
    mark.nParamType = OZM_PARAM_VOID;
    btk::u16::copy(mark.tParamName, 32, u"KRZ_HC_IGNORE");
    return mark;
}

} // namespace

int CUtilities::GetExcludeSelectionList(CArray<OzmSelection>& list) {
    const char16_t* log_name = u"CUtilities::GetExcludeSelectionList()";
    const CKRZ_TrailScope trail(log_name);
    list.RemoveAll();
    OzmMdl current = nullptr;
    int type = 0;
    if (int status = OzmMdlCurrentGet(&current)) {
        return status;
    }
    if (int status = OzmMdlTypeGet(current, &type)) {
        return status;
    }
    std::vector<OzmMdl> solids;
    if (type == OZM_MDL_ASSEMBLY || type == OZM_MDL_PART) {
        solids.push_back(current);
    } else if (type == OZM_MDL_DRAWING) {
        OzmArray shown = nullptr;
        if (int status = OzmDrawingSolidsCollect(current, &shown)) {
            return status;
        }
        int count = 0;
        OzmArraySizeGet(shown, &count);
        solids.assign(static_cast<OzmMdl*>(shown), static_cast<OzmMdl*>(shown) + count);
        OzmArrayFree(&shown);
    } else {
        CKRZ_Text::TrailFixedResult(u"MdlType not valid", log_name, u"OZM_TK_INVALID_TYPE");
        return OZM_TK_INVALID_TYPE;
    }
    if (solids.empty()) {
        CKRZ_Text::TrailFixedResult(u"MdlsVisit = 0", log_name, u"OZM_TK_INVALID_TYPE");
        return OZM_TK_INVALID_TYPE;
    }
    CKRZ_Tools::SVisitData data;
    data.ParamValues.Add(exclusion_mark());
    data.ObjTypes.Add(OZM_TYPE_SURFACE);
    data.nVisitGeomitems = 1;
    data.nIncludeCompMdl = 1;
    data.nRecurseComponents = 1;
    data.nActiveOnly = 1;
    for (OzmMdl solid : solids) {
        OzmModelitem item;
        if (OzmMdlToModelitem(solid, &item) != 0 ||
            OzmAsmcomppathInit(solid, nullptr, 0, &data.CompPath) != 0) {
            continue;
        }
        // One criterion and one object type for every solid: a second copy of the surface type would
        // visit each feature's surfaces once more and list each marked surface once a copy.
        INT_PTR before = data.Selections.GetSize();
        OzmSolidFeatVisit(solid, CKRZ_Tools::CVisit::SolidFeatGetByParamValues, nullptr, &data);
        if (data.Selections.GetSize() == before) {
            CKRZ_Text::TrailFixedResult(u"VisitData.SelList.GetSize() < 1", log_name, u"OZM_TK_CONTINUE");
            continue;
        }
        list.RemoveAll();
        list.Append(data.Selections);
    }
    return 0;
}
