// Holes of user-defined features that stand in a model a merge feature brings in: found by a
// second recognizer in the merged model, moved into the current model's coordinates, renamed, and
// given the selections of the merge feature's matching surfaces.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <cstdio>

namespace {

using Compute = CKRZ_Tools::CCompute;

// Applied to each surface parameter, coordinate and normal component separately, not to a
// distance: a difference of 0.00005 passes, 0.0002 does not.
constexpr double kMergeTolerance = 0.0001;

// Builds a matrix from the axes and origin of a coordinate system. The geometry data is freed
// whether or not OzmMatrixInit() succeeds, and each failure comes back as the same general error.
int csys_matrix(const OzmModelitem* item, OzmMatrix matrix) {
    OzmCsys csys;
    OzmGeomitemdata* data = nullptr;
    if (OzmGeomitemToCsys(item, &csys) != 0 || OzmCsysDataGet(&csys, &data) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    int status = OzmMatrixInit(data->csys.x_vector, data->csys.y_vector, data->csys.z_vector,
                               data->csys.origin, matrix);
    OzmGeomitemdataFree(&data);
    return status == 0 ? 0 : OZM_TK_GENERAL_ERROR;
}

bool surface_of(const OzmModelitem& item, OzmSurface* surface, int* type) {
    return OzmGeomitemToSurface(&item, surface) == 0 && OzmSurfaceTypeGet(*surface, type) == 0;
}

// Whether merged surface b and merge-feature surface a are one surface after the transform.
bool same_surface(const OzmModelitem& b, const OzmModelitem& a, OzmMatrix merge) {
    OzmSurface sb = nullptr, sa = nullptr;
    int tb = 0, ta = 0;
    // Surfaces of different types are ruled out before anything is evaluated.
    if (!surface_of(b, &sb, &tb) || !surface_of(a, &sa, &ta) || tb != ta) {
        return false;
    }
    const double origin[3] = {0, 0, 0};
    double p[3];
    // The origin of b's model and its transformed image p are the same place in both models, so on
    // equal surfaces they must lead to the same parameters. Points and normals at those parameters
    // are then compared as well, because equal parameters alone can occur on different surfaces.
    Compute::PointTransform(merge, origin, p);
    double uv_b[2], uv_a[2];
    if (OzmSurfaceParamEval(sb, origin, uv_b) != 0 || OzmSurfaceParamEval(sa, p, uv_a) != 0 ||
        std::fabs(uv_b[0] - uv_a[0]) > kMergeTolerance || std::fabs(uv_b[1] - uv_a[1]) > kMergeTolerance) {
        return false;
    }
    double pb[3], nb[3], pa[3], na[3], tpb[3], tnb[3];
    if (OzmSurfaceXyzdataEval(sb, uv_b, pb, nb) != 0 || OzmSurfaceXyzdataEval(sa, uv_a, pa, na) != 0) {
        return false;
    }
    Compute::PointTransform(merge, pb, tpb);
    Compute::VectorTransform(merge, nb, tnb);
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(tpb[i] - pa[i]) > kMergeTolerance || std::fabs(tnb[i] - na[i]) > kMergeTolerance) {
            return false;
        }
    }
    return true;
}

} // namespace

// Uses two coordinate systems that are taken to coincide: csys in the merged model, and the first
// active one that the merge feature owns in the current model. The product leads out of the first
// frame and into the second.
int CUtilities::MergeMdlToCurrMdlMatrix(const OzmModelitem* merge, OzmMatrix matrix,
                                        const OzmModelitem* csys) {
    OzmMatrix merged, merged_inv, placed;
    if (csys_matrix(csys, merged) != 0 || !CKRZ_Tools::CCompute::MatrixInvert(merged, merged_inv)) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem own{};
    // Success here is OZM_TK_E_FOUND, the sign that the visit stopped at a coordinate system. A
    // visit that ends with 0 has found none.
    if (OzmFeatureGeomitemVisit(merge, OZM_TYPE_CSYS,
                                reinterpret_cast<OzmGeomitemVisitAction>(CVisit::FirstActiveGeomitem),
                                nullptr, &own) != OZM_TK_E_FOUND ||
        csys_matrix(&own, placed) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    Compute::MatrixMultiply(merged_inv, placed, matrix);
    return 0;
}

// Runs a second recognizer on the merged model with the caller's own hole list, then reworks just
// the records it appended. For a merge inside a merge, the inner call has already brought its
// holes into the merged model's coordinates, and this call takes them one level further out.
int CUtilities::AddOzmEHolesFromSelUdfPosRefInMergeFeat(OzmSelection merge_sel, OzmSelection csys,
                                                        CArray<SDefTypes>* types, OzmArray* holes) {
    const char16_t* log_name = u"CUtilities::AddOzmEHolesFromSelUdfPosRefInMergeFeat()";
    const CKRZ_TrailScope trail(log_name);
    OzmAsmcomppath path;
    OzmModelitem merge;
    if (int s = OzmSelectionVerify(merge_sel)) {
        return s;
    }
    if (int s = OzmSelectionVerify(csys)) {
        return s;
    }
    if (int s = OzmSelectionAsmcomppathGet(merge_sel, &path)) {
        return s;
    }
    if (int s = CKRZ_Selection::FeatureGet(merge_sel, &merge)) {
        return s;
    }
    int type = 0;
    OzmFeatureTypeGet(&merge, &type);
    OzmMdl merged_model = nullptr;
    int status = GetMergeReferenceModel(&merge, &merged_model, type);
    CKRZ_Text::TrailResult(u"GetMdlFromMergeFeat()", log_name, status, status != 0);
    // An invalid type is passed on unchanged so that the caller can tell it from the other
    // failures, which become a general error.
    if (status == OZM_TK_INVALID_TYPE) {
        return status;
    }
    if (status != 0 || !merged_model) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem merged_csys{};
    // The visit reports a hit as OZM_TK_USER_ABORT, so that value means success here and not a
    // user's abort.
    const bool found =
        OzmSolidCsysVisit(merged_model, reinterpret_cast<OzmCsysVisitAction>(CVisit::FirstItem), nullptr,
                          &merged_csys) == OZM_TK_USER_ABORT;
    OzmMatrix to_current;
    status = found ? MergeMdlToCurrMdlMatrix(&merge, to_current, &merged_csys) : OZM_TK_GENERAL_ERROR;
    CKRZ_Text::TrailResult(u"GetTansMatrixFromMergeMdlToCurrMdl()", log_name, status, status != 0);
    if (status != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmMatrix path_trf, combined;
    Compute::MatrixCopy(nullptr, path_trf);
    if (OzmAsmcomppathTrfGet(&path, 1, path_trf) != 0) {
        CKRZ_Text::TrailComment(u"OzmAsmcomppathTrfGet() failed");
        // The start value is put back because path_trf goes into the product even when the query
        // failed.
        Compute::MatrixCopy(nullptr, path_trf);
    }
    Compute::MatrixMultiply(to_current, path_trf, combined);
    CGeometrie merged;
    status = merged.Init(csys, holes, types, nullptr, nullptr);
    CKRZ_Text::TrailResult(u"GeoMerge.Init()", log_name, status, status != 0);
    if (status != 0) {
        return status;
    }
    // Set after Init(), so that the model and path of the merged model replace whatever it stored.
    // The path has the merged model as owner and -1 in each component id.
    merged.m_Model = merged_model;
    merged.m_CompPath = OzmAsmcomppath{};
    merged.m_CompPath.owner = merged_model;
    for (int& id : merged.m_CompPath.comp_id_table) {
        id = -1;
    }
    // The counts before and after the search mark the new records: with 4 and 6, the loop below
    // changes indices 4 and 5 and leaves the caller's earlier holes alone.
    int before = 0;
    OzmArraySizeGet(*holes, &before);
    status = merged.AlleUDFsErmittlen();
    CKRZ_Text::TrailResult(u"GeoMerge.AlleUDFsErmittlen()", log_name, status, status != 0);
    if (status != 0) {
        merged.Clear();
        return status;
    }
    int after = 0;
    OzmArraySizeGet(*holes, &after);
    if (after == before) {
        merged.Clear();
        return OZM_TK_E_NOT_FOUND;
    }
    CArray<OzmModelitem> merge_surfaces;
    OzmFeatureGeomitemVisit(&merge, OZM_TYPE_SURFACE, CKRZ_Tools::CVisit::CollectItems, nullptr,
                            &merge_surfaces);
    OzmView view = nullptr;
    if (OzmSelectionViewGet(csys, &view) != 0) {
        view = nullptr;
    }
    // The data pointer is read only now, since adding holes during the search may have moved the
    // array.
    auto** list = static_cast<SHoleData**>(*holes);
    for (int h = before; h < after; ++h) {
        SHoleData* hole = list[h];
        hole->MergeFeature = merge;
        // Results go through v so that no transform reads a vector it is writing.
        double v[3];
        Compute::PointTransform(combined, hole->Position, v);
        Compute::PointCopy(v, hole->Position);
        Compute::VectorTransform(combined, hole->Direction, v);
        Compute::PointCopy(v, hole->Direction);
        Compute::VectorTransform(combined, hole->UdfOrientation, v);
        Compute::PointCopy(v, hole->UdfOrientation);
        // Must follow the three transforms above and precede the text and angles below, which are
        // built from the chart directions.
        TransformHoleToChartCsys(hole, csys);
        VectorDirectionText(hole->CsysDirection, hole->szDirection);
        DirectionCosinesToAngles(hole->CsysDirection, hole->AxisAngles);
        DirectionCosinesToAngles(hole->UdfCsysOrientation, hole->UdfAngles);
        char16_t key[81] = {};
        FormatComppathKey(&path, merge.id, key);
        // The reference item's id ends the name, so item 57 gives "..._57". entry_belongs()
        // compares that last number with iSurfaceId, hence the same id is stored there. 80
        // characters leave room for the terminator.
        btk::u16::copy(
            hole->szName, 81,
            btk::u16::cut(holes::format("%s_%i", btk::u16::narrow(key).c_str(), hole->RefItem.id), 80));
        hole->iSurfaceId = hole->RefItem.id;
        // Without surfaces on the merge feature there is nothing to match, and the hole keeps the
        // selections it was found with.
        if (merge_surfaces.GetSize() == 0) {
            continue;
        }
        // The count is fixed here because the loop appends to the same array, and the new entries
        // must not be visited as old ones.
        const INT_PTR old_count = hole->FeatureSelections.GetSize();
        for (INT_PTR k = 0; k < old_count; ++k) {
            OzmModelitem member;
            if (CKRZ_Selection::FeatureGet(hole->FeatureSelections[k], &member) != 0) {
                continue;
            }
            CArray<OzmModelitem> own;
            OzmFeatureGeomitemVisit(&member, OZM_TYPE_SURFACE, CKRZ_Tools::CVisit::CollectItems, nullptr,
                                    &own);
            for (INT_PTR b = 0; b < own.GetSize(); ++b) {
                for (INT_PTR a = 0; a < merge_surfaces.GetSize(); ++a) {
                    OzmSelection selection = nullptr;
                    // to_current, without the path transform, is enough: the merge surfaces lie in
                    // the merge feature's own model, and the new selection carries the path
                    // itself. A selection is allocated only after a match.
                    if (!same_surface(own[b], merge_surfaces[a], to_current) ||
                        OzmSelectionAlloc(&path, &merge_surfaces[a], &selection) != 0) {
                        continue;
                    }
                    if (view) {
                        OzmSelectionViewSet(view, &selection);
                    }
                    hole->FeatureSelections.Add(selection);
                }
            }
        }
        // The old selections are released before RemoveAt() drops their handles. With 2 old and 3
        // new entries, the new ones move to indices 0 to 2; if no surface matched, the hole is
        // left with none.
        for (INT_PTR k = 0; k < old_count; ++k) {
            OzmSelectionFree(&hole->FeatureSelections[k]);
        }
        hole->FeatureSelections.RemoveAt(0, old_count);
    }
    merged.Clear();
    return 0;
}
