#include "plugin/toolkit/dtm_axis.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/feat_create.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

namespace {

enum : int {
    AXIS_TREE = 386,
    AXIS_FEATURE_TYPE = 387,
    AXIS_CONSTRAINTS = 2015,
    AXIS_CONSTRAINT = 2016,
    AXIS_CONSTR_TYPE = 2017,
    AXIS_CONSTR_REF = 2018,
};
constexpr int kDatumAxis = 926;
constexpr int kThrough = 1;

int compound(int id, OzmElement parent, OzmElement* element) {
    if (int status = OzmElementAlloc(id, element)) {
        return status;
    }
    if (!parent) {
        return 0;
    }
    int status = OzmElemtreeElementAdd(parent, nullptr, *element);
    if (status != 0) {
        OzmElementFree(element);
    }
    return status;
}

} // namespace

int CKRZ_DtmAxis::CreateThrough(OzmSelection surface, const char16_t* pattern, OzmModelitem* feature,
                                OzmSelection target) {
    const char16_t* log_name = u"CKRZ_DtmAxis::CreateThrough()";
    const CKRZ_TrailScope trail(log_name);
    OzmElement root = nullptr, constraints = nullptr, constraint = nullptr;
    int status = compound(AXIS_TREE, nullptr, &root);
    if (status == 0) {
        status = CKRZ_Tools::CElemtree::Add_INT(AXIS_FEATURE_TYPE, kDatumAxis, root);
    }
    if (status == 0) {
        status = compound(AXIS_CONSTRAINTS, root, &constraints);
    }
    if (status == 0) {
        status = compound(AXIS_CONSTRAINT, constraints, &constraint);
    }
    if (status == 0) {
        status = CKRZ_Tools::CElemtree::Add_INT(AXIS_CONSTR_TYPE, kThrough, constraint);
    }
    if (status == 0) {
        status = CKRZ_Tools::CElemtree::Add_SELECTION(AXIS_CONSTR_REF, surface, constraint);
    }
    OzmModelitem axis{};
    if (status == 0) {
        // The feature goes into the model of the target's item, or of the surface in its path.
        status =
            CKRZ_FeatCreate::CTools::Create(target ? target : surface, root, OZM_TYPE_AXIS, &axis, nullptr);
    }
    if (status == 0 && feature) {
        *feature = axis;
    }
    if (status == 0) {
        OzmModelitem item{};
        OzmSelectionModelitemGet(surface, &item);
        std::u16string name;
        if (pattern && pattern[0]) {
            char16_t text[64];
            btk::u16::copy(text, 32, btk::u16::view(pattern));
            CKRZ_Tools::CText::ReplaceAll(text, 64, u"<ID-AXIS>", btk::u16::number(axis.id).c_str());
            CKRZ_Tools::CText::ReplaceAll(text, 64, u"<ID-SRF>", btk::u16::number(item.id).c_str());
            name = btk::u16::cut(btk::u16::view(text), 31);
        } else {
            name = u"A_" + btk::u16::number(axis.id) + u"_SRF_" + btk::u16::number(item.id);
        }
        status = OzmModelitemNameSet(&axis, name.c_str());
        CKRZ_Text::TrailResult(u"CKRZ_OzmE::Modelitem::NameSet()", log_name, status, status != 0);
    }
    if (root) {
        OzmElementFree(&root);
    }
    return status;
}
