// The visit callbacks of hole recognition and the small comparisons and conversions beside them.
#include "plugin/holes/visit.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double kCompareTolerance = 0.0001;

double distance(const double* a, const double* b) {
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool is_active_feature(const OzmModelitem* feature) {
    int status = -1;
    return OzmFeatureStatusGet(feature, &status) == 0 && status == 0;
}

bool item_is_active(const OzmModelitem* item) {
    OzmBoolean inactive = 1;
    return OzmGeomitemIsInactive(item, &inactive) == 0 && !inactive;
}

} // namespace

int CVisit::CollectRotFlItems(OzmModelitem* item, int, void* data) {
    if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
        return OZM_TK_USER_ABORT;
    }
    if (!item_is_active(item) || CUtilities::IsGiValidRotFl(item, nullptr, nullptr) != 0) {
        return 0;
    }
    static_cast<CArray<OzmModelitem>*>(data)->Add(*item);
    return 0;
}

int CVisit::CollectParameters(OzmParameter* param, int, void* data) {
    auto& list = *static_cast<CArray<SParameter>*>(data);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (btk::u16::view(list[i].szName) == btk::u16::view(param->id)) {
            return 0;
        }
    }
    OzmParamvalue value;
    if (OzmParameterValueGet(param, &value) != 0) {
        return 0;
    }
    SParameter record;
    btk::u16::copy(record.szName, 32, btk::u16::view(param->id));
    char text[64];
    switch (value.type) {
    case OZM_PARAM_DOUBLE:
        record.iType = OZM_PARAM_DOUBLE;
        record.dValue = value.value.d_val;
        std::snprintf(text, sizeof text, "%lf", value.value.d_val);
        btk::u16::copy(record.szValueText, 81, btk::u16::widen(text));
        break;
    case OZM_PARAM_INTEGER:
        record.iType = OZM_PARAM_INTEGER;
        record.iValue = value.value.i_val;
        btk::u16::copy(record.szValueText, 81, btk::u16::number(value.value.i_val));
        break;
    case OZM_PARAM_STRING:
        record.iType = OZM_PARAM_STRING;
        btk::u16::copy(record.szValueText, 81, btk::u16::view(value.value.s_val));
        break;
    default:
        return 0;
    }
    list.Add(record);
    return 0;
}

int CVisit::ContourVisit(OzmContour contour, int, void* data) {
    auto* search = static_cast<SContourSearch*>(data);
    return OzmContourEdgeVisit(search->Surface, contour, ContourEdgeVisit, nullptr, data);
}

int CVisit::ContourEdgeVisit(OzmEdge edge, int, void* data) {
    auto* search = static_cast<SContourSearch*>(data);
    int type = 0;
    if (OzmEdgeTypeGet(edge, &type) != 0 || (type != 3 && type != 10 && type != 30)) {
        return 0;
    }
    OzmCurvedata curve;
    if (OzmEdgeDataGet(edge, &curve) != 0) {
        return 0;
    }
    const double* center = type == 3 ? curve.origin : curve.end1;
    double epsilon = std::max(g_Options.EPSILON_BORETABLE, 0.0001);
    if ((type == 3 || type == 10) && std::fabs(curve.radius - search->dRadius) > epsilon) {
        return 0;
    }
    double d = distance(center, search->Center);
    if (search->iMode == 0) {
        if (d > epsilon) {
            return 0;
        }
        search->Edge = edge;
        return OZM_TK_E_FOUND;
    }
    if (search->iMode == 1) {
        if (d < search->dBest) {
            search->dBest = d;
            search->Edge = edge;
        }
        return 0;
    }
    search->Edge = edge;
    return OZM_TK_E_FOUND;
}

int CVisit::FirstActiveFeature(OzmModelitem* feature, int, void* data) {
    int type = 0;
    if (!is_active_feature(feature) || OzmFeatureTypeGet(feature, &type) != 0 || type == 1104) {
        return 0;
    }
    *static_cast<OzmModelitem*>(data) = *feature;
    return OZM_TK_E_FOUND;
}

int CVisit::FirstActiveGeomitem(OzmModelitem* item, int, void* data) {
    if (!item_is_active(item)) {
        return 0;
    }
    *static_cast<OzmModelitem*>(data) = *item;
    // Curves go on, so the last active one is kept.
    return item->type == OZM_TYPE_CURVE ? 0 : OZM_TK_E_FOUND;
}

int CVisit::FirstItem(OzmModelitem* item, int, void* data) {
    *static_cast<OzmModelitem*>(data) = *item;
    return OZM_TK_USER_ABORT;
}

int CVisit::AppendModelitem(OzmModelitem* item, int, void* data) {
    static_cast<CArray<OzmModelitem>*>(data)->Add(*item);
    return 0;
}

int CVisit::FeatureByNameOrRole(OzmModelitem* feature, int, void* data) {
    auto* search = static_cast<SFeatureSearch*>(data);
    OzmName name;
    if (OzmModelitemNameGet(feature, name) != 0) {
        return 0;
    }
    char16_t role[256] = {};
    if (CKRZ_Parameter::LeseLang(feature, u"KRZ_OBJECT_ROLE", role) != 0) {
        role[0] = 0;
    }
    std::u16string_view wanted = btk::u16::view(search->szName);
    if (wanted != btk::u16::cut(btk::u16::view(name), 31) && wanted != btk::u16::view(role)) {
        return 0;
    }
    OzmModelitem item = *feature;
    if (search->iType != OZM_TYPE_FEATURE) {
        OzmModelitem found{};
        if (OzmFeatureGeomitemVisit(feature, search->iType,
                                    reinterpret_cast<OzmGeomitemVisitAction>(FirstActiveGeomitem), nullptr,
                                    &found) != OZM_TK_E_FOUND) {
            return OZM_TK_E_NOT_FOUND;
        }
        item = found;
    }
    if (int status = OzmSelectionAlloc(nullptr, &item, &search->Selection)) {
        return status;
    }
    return OZM_TK_E_FOUND;
}

bool CUtilities::CompareValue(int mode, double value, double limit, const char16_t* text,
                              const char16_t* required) {
    if (mode == 0) {
        return true;
    }
    if (limit < kNoLimit) {
        bool ok = true;
        switch (mode) {
        case 1:
            ok = std::fabs(value - limit) <= kCompareTolerance;
            break;
        case 2:
            ok = value > limit;
            break;
        case 3:
            ok = value < limit;
            break;
        case 4:
            ok = value >= limit;
            break;
        case 5:
            ok = value <= limit;
            break;
        default:
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return !text || !required || btk::u16::view(text) == btk::u16::view(required);
}

int CUtilities::CompareOperator(const char16_t* text) {
    std::u16string_view t = text ? btk::u16::view(text) : std::u16string_view();
    auto has = [&](char16_t c) { return t.find(c) != std::u16string_view::npos; };
    if (has(u'=')) {
        return has(u'>') ? 4 : has(u'<') ? 5 : 1;
    }
    return has(u'>') ? 2 : has(u'<') ? 3 : 0;
}

int CUtilities::IsSameSelection(OzmSelection a, OzmSelection b) {
    if (!a || !b) {
        return 0;
    }
    OzmModelitem ia, ib;
    OzmAsmcomppath pa, pb;
    if (OzmSelectionModelitemGet(a, &ia) != 0 || OzmSelectionModelitemGet(b, &ib) != 0 ||
        OzmSelectionAsmcomppathGet(a, &pa) != 0 || OzmSelectionAsmcomppathGet(b, &pb) != 0) {
        return 0;
    }
    bool same_item = (ia.type == ib.type && ia.id == ib.id && ia.owner == ib.owner) ||
                     (ia.type == OZM_MDL_PART && ib.type == OZM_MDL_PART);
    if (!same_item || pa.owner != pb.owner || pa.table_num != pb.table_num) {
        return 0;
    }
    for (int i = 0; i < pa.table_num; ++i) {
        if (pa.comp_id_table[i] != pb.comp_id_table[i]) {
            return 0;
        }
    }
    return 1;
}

int CUtilities::GetMergeReferenceModel(const OzmModelitem* feature, OzmMdl* model, int feature_type) {
    if (feature_type != 935 && feature_type != 1238) {
        return OZM_TK_INVALID_TYPE;
    }
    OzmArray parents = nullptr;
    if (OzmFeatureExternParentsGet(feature, 3, &parents) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    int count = 0;
    OzmArraySizeGet(parents, &count);
    int status = OZM_TK_GENERAL_ERROR;
    if (count == 1) {
        status = OzmExtRefMdlGet(static_cast<OzmModelitem*>(parents), model);
    }
    OzmExtRefInfoFree(&parents);
    return status;
}

void CUtilities::DirectionCosinesToAngles(const double* vector, double* angles) {
    for (int i = 0; i < 3; ++i) {
        angles[i] = std::acos(std::min(1.0, std::fabs(vector[i]))) * 180.0 / std::numbers::pi;
    }
}

void CUtilities::SetConeElement(SElement* element, const SFlaechenbereich* region) {
    if (region->iSurfaceCount < 1 || region->iSurfaceCount > 2) {
        return;
    }
    const SInnenRotFl* first = region->Surface(0);
    if (first->iSurfaceType != OZM_SRF_CONE) {
        return;
    }
    btk::u16::copy(element->szKind, 32, u"CONE");
    element->dValue = std::min(first->dDiameter, first->dDiameter2);
    element->dDepth = first->dConeAngle;
}

int CUtilities::IsGroupOfUdfPosRefAlreadyInList(OzmArray references, const OzmModelitem* feature) {
    OzmGroup own;
    if (int status = OzmFeatureGroupGet(feature, &own)) {
        return status;
    }
    int count = 0;
    OzmArraySizeGet(references, &count);
    for (int i = 0; i < count; ++i) {
        OzmSelection reference = static_cast<OzmSelection*>(references)[i];
        OzmModelitem item, owner_feature;
        if (OzmSelectionModelitemGet(reference, &item) != 0) {
            continue;
        }
        if (item.type == OZM_TYPE_FEATURE) {
            owner_feature = item;
        } else if (OzmGeomitemFeatureGet(&item, &owner_feature) != 0) {
            continue;
        }
        OzmGroup other;
        if (OzmFeatureGroupGet(&owner_feature, &other) == 0 && other.type == own.type && other.id == own.id) {
            return OZM_TK_E_FOUND;
        }
    }
    return 0;
}

int CGeometrie::ParametersMatch(const CArray<SParameter>& type_params,
                                const CArray<SParameter>& hole_params) {
    for (INT_PTR t = 0; t < type_params.GetSize(); ++t) {
        const SParameter& wanted = type_params[t];
        bool present = false;
        for (INT_PTR h = 0; h < hole_params.GetSize(); ++h) {
            const SParameter& has = hole_params[h];
            if (!btk::u16::unicode_equal_nocase(btk::u16::view(has.szName), btk::u16::view(wanted.szName))) {
                continue;
            }
            present = true;
            if (wanted.szRequired[0] != 0 &&
                !btk::u16::unicode_equal_nocase(btk::u16::view(has.szValueText),
                                                btk::u16::view(wanted.szRequired))) {
                return 0;
            }
        }
        if (!present && g_Options.PARAMETER_MUST_EXIST == 1) {
            return 0;
        }
    }
    return 1;
}

int CGeometrie::SolidFeatVisitUdfPosRef(OzmModelitem* feature, int, void* data) {
    auto* g = static_cast<CGeometrie*>(data);
    if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
        return OZM_TK_USER_ABORT;
    }
    int type = 0;
    OzmParameter mark;
    if (!is_active_feature(feature) || OzmFeatureTypeGet(feature, &type) != 0 ||
        OzmParameterInit(feature, u"KRZ_HC_IGNORE", &mark) == 0) {
        return 0;
    }
    std::u16string_view recognition = btk::u16::view(g_Options.UDF_RECOGNITION.GetString());
    OzmModelitem reference = *feature;
    if (type == 1000) {
        OzmMdl component = nullptr;
        OzmModelitem component_item;
        if (OzmAsmcompMdlGet(feature, &component) != 0 ||
            OzmMdlToModelitem(component, &component_item) != 0 ||
            OzmParameterInit(&component_item, u"KRZ_HC_IGNORE", &mark) == 0 ||
            g->m_CompPath.table_num >= OZM_MAX_ASSEMBLY_LEVEL) {
            return 0;
        }
        g->m_CompPath.comp_id_table[g->m_CompPath.table_num++] = feature->id;
        g->m_Model = component;
        int status = OzmSolidFeatVisit(
            component, reinterpret_cast<OzmFeatureVisitAction>(SolidFeatVisitUdfPosRef), nullptr, g);
        --g->m_CompPath.table_num;
        g->m_Model = feature->owner;
        return status == OZM_TK_USER_ABORT ? OZM_TK_USER_ABORT : 0;
    }
    if (type == 931 || type == 979) {
        OzmGroup group;
        if (OzmFeatureGroupGet(feature, &group) != 0) {
            return 0;
        }
        if (recognition == u"KRZ" && OzmParameterInit(feature, u"KRZ_REF", &mark) != 0) {
            return 0;
        }
        OzmModelitem head{OZM_TYPE_FEATURE, group.id, group.owner};
        if (OzmParameterInit(&head, u"KRZ_HC_IGNORE", &mark) == 0) {
            return 0;
        }
    } else if (type == 935 || type == 1238) {
        // A merge feature is a reference only when it brings a coordinate system or a point; a visit
        // that fails adds none.
        CArray<OzmModelitem> placements;
        OzmFeatureGeomitemVisit(feature, OZM_TYPE_CSYS, CVisit::AppendModelitem, nullptr, &placements);
        OzmFeatureGeomitemVisit(feature, OZM_TYPE_POINT, CVisit::AppendModelitem, nullptr, &placements);
        if (placements.GetSize() == 0) {
            return 0;
        }
    } else {
        return 0;
    }
    if (recognition == u"ALL" && g->m_UdfPosRefList &&
        CUtilities::IsGroupOfUdfPosRefAlreadyInList(g->m_UdfPosRefList, feature) == OZM_TK_E_FOUND) {
        return 0;
    }
    if (type == 931 || type == 979) {
        OzmModelitem found{};
        int wanted = type == 931 ? OZM_TYPE_POINT : OZM_TYPE_CSYS;
        if (OzmFeatureGeomitemVisit(feature, wanted, CKRZ_Tools::CVisit::FeatureGeomitemGetFirst, nullptr,
                                    &found) != OZM_TK_E_FOUND) {
            return 0;
        }
        reference = found;
    }
    OzmSelection selection = nullptr;
    if (OzmSelectionAlloc(&g->m_CompPath, &reference, &selection) == 0) {
        if (!g->m_UdfPosRefList) {
            OzmArrayAlloc(0, sizeof(OzmSelection), 1, &g->m_UdfPosRefList);
        }
        if (OzmArrayObjectAdd(&g->m_UdfPosRefList, -1, 1, &selection) == 0) {
            ++g->m_nUdfPosRef;
        }
    }
    return 0;
}
