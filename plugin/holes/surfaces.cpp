// Surfaces that hole recognition may use (exclusion marks, hidden layers, surface types, convex
// faces), the exclusion list, and surface records filled from a selected surface.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A quarter turn in radians plus 0.0001. A torus patch whose v range is pi/2 up to rounding
// therefore still counts as a quarter and gets the exact test in IsGiValidRotFl.
constexpr double kQuarterTurn = 1.5708963267948965;
constexpr const char16_t* kIgnoreMark = u"KRZ_HC_IGNORE";

// The presence of the parameter is enough: its value is not read, so a mark set to "NO" excludes
// the item as well. Any failure of OzmParameterInit counts as unmarked.
bool carries_mark(const OzmModelitem* item) {
    OzmParameter param;
    return OzmParameterInit(item, kIgnoreMark, &param) == 0;
}

// This test alone does not make a thread. GetRotFlFromSelSurface combines it with the quilt check,
// so a solid surface of these types passes through without a thread flag.
bool is_thread_feature_type(int type) {
    static const int types[] = {911, 935, 942, 948, 1070, 1084, 1097, 1238};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Quilt surfaces of these feature types are threads; others of the thread types are refused.
bool accepted_quilt_type(int type) {
    // Of the eight types above, 911, 1238, 948 and 1070 pass at once and 942 depends on the
    // option. That leaves 935, 1084 and 1097, which are refused when they lie on a quilt.
    if (type == 911 || type == 1238 || type == 948 || type == 1070) {
        return true;
    }
    return type == 942 && g_Options.ALLOW_SURF_AS_THREAD;
}

// Trails every status it is given, successes too, and turns it into a bool. Calls joined by ||
// then stop at the first failure, while the caller's status variable still holds that call's
// value.
struct SRecordTrail {
    const char16_t* name = u"CUtilities::GetRotFlFromSelSurface()";
    // The call's status, trailed; true when it failed.
    bool failed(int status, const char16_t* callee) const {
        CKRZ_Text::TrailResult(callee, name, status, status != 0);
        return status != 0;
    }
};

} // namespace

// Returns 0 for a usable surface. The outputs may be null and are written only once the type has
// been accepted, so on an early refusal they keep what the caller had in them.
int CUtilities::IsGiValidRotFl(const OzmModelitem* item, int* surface_type, int* orientation) {
    if (!item || item->type != OZM_TYPE_SURFACE || carries_mark(item)) {
        return OZM_TK_INVALID_TYPE;
    }
    // A mark on the head of the feature's group excludes the surfaces of its members too. A
    // feature without a group fails the second call and simply goes on to the next check.
    OzmModelitem feature, group;
    if (OzmGeomitemFeatureGet(item, &feature) == 0 && OzmFeatureGroupGet(&feature, &group) == 0) {
        OzmModelitem head{OZM_TYPE_FEATURE, group.id, group.owner};
        if (carries_mark(&head)) {
            return OZM_TK_INVALID_TYPE;
        }
    }
    if (g_Options.IGNORE_SURFACES_ON_HIDDEN_LAYERS) {
        int hidden = 0;
        // The surface is refused only when the query succeeds and reports a hidden layer; a failed
        // query leaves it in.
        if (CKRZ_OzmE::Layer::HiddenItemsCollect(item, &hidden) == 0 && hidden) {
            return OZM_TK_INVALID_TYPE;
        }
    }
    OzmSurface surface = nullptr;
    int type = 0;
    if (OzmGeomitemToSurface(item, &surface) != 0 || OzmSurfaceTypeGet(surface, &type) != 0) {
        return OZM_TK_INVALID_TYPE;
    }
    switch (type) {
    case OZM_SRF_CYL:
    case OZM_SRF_CONE:
    case OZM_SRF_TORUS:
    case OZM_SRF_REVOLVED:
        break;
    case OZM_SRF_PLANE:
        if (!g_Options.COLOR_HOLES) {
            return OZM_TK_INVALID_TYPE;
        }
        break;
    default:
        // With COLOR_HOLES on, any other type is accepted, but the function returns before
        // surface_type and orientation are written. Callers must not take those two as set by this
        // call.
        return g_Options.COLOR_HOLES ? 0 : OZM_TK_INVALID_TYPE;
    }
    if (surface_type) {
        *surface_type = type;
    }
    OzmSurfacedata data;
    if (OzmSurfaceDataGet(surface, &data) != 0) {
        return OZM_TK_INVALID_TYPE;
    }
    // -1 marks a hollow face, whose normal points towards the axis, and 1 a convex one.
    int turned = data.orientation;
    if (type == OZM_SRF_TORUS) {
        // A patch that runs over more than a quarter turn in v is taken as convex without
        // evaluating a point.
        if (data.uv_max[1] - data.uv_min[1] > kQuarterTurn) {
            turned = 1;
        } else {
            // Up to a quarter turn, the normal at the middle of the patch decides. With the origin
            // at (0,0,0), the point at (5,0,0) and the normal (1,0,0), d is -5: the normal leads
            // away from the centre and the result is 1. A d of 0 or more gives -1.
            double uv[2] = {(data.uv_min[0] + data.uv_max[0]) / 2, (data.uv_min[1] + data.uv_max[1]) / 2};
            double point[3], normal[3];
            if (OzmSurfaceXyzdataEval(surface, uv, point, normal) != 0) {
                return OZM_TK_INVALID_TYPE;
            }
            double to_origin[3] = {data.origin[0] - point[0], data.origin[1] - point[1],
                                   data.origin[2] - point[2]};
            double d = normal[0] * to_origin[0] + normal[1] * to_origin[1] + normal[2] * to_origin[2];
            turned = d < 0 ? 1 : -1;
        }
    }
    if (orientation) {
        *orientation = turned;
    }
    OzmQuilt quilt;
    // A non-zero status means that the surface lies on no quilt. Convex faces are therefore
    // refused on solids only; quilt surfaces and planes stay.
    if (g_Options.IGNORE_CONVEX_SURFACES == 1 && turned != -1 && type != OZM_SRF_PLANE &&
        OzmSurfaceQuiltGet(item->owner, surface, &quilt) != 0) {
        return OZM_TK_INVALID_TYPE;
    }
    return 0;
}

// Fills r step by step and returns the first failing status, so after a failure r is partly filled
// and must not be used as a record. The selection stays the caller's; r gets a copy of its own.
int CUtilities::GetRotFlFromSelSurface(OzmSelection selection, const OzmModelitem* reference,
                                       SInnenRotFl* r) {
    SRecordTrail trail;
    const CKRZ_TrailScope scope(trail.name);
    double factor = 1.0;
    OzmAsmcomppath path;
    // The factor stays 1 unless the surface is reached through at least one component, since only
    // then can its model's units differ from those of the path's owner. A failed conversion also
    // falls back to 1 and does not end the call.
    if (g_Options.CONVERT_UNITS == 1) {
        OzmMdl model = nullptr;
        if (CKRZ_Selection::MdlGet(selection, &model) == 0 &&
            OzmSelectionAsmcomppathGet(selection, &path) == 0 && path.table_num > 0 &&
            CKRZ_Tools::GetUnitFactor(model, path.owner, &factor) != 0) {
            factor = 1.0;
        }
    }
    int status = OzmSelectionModelitemGet(selection, &r->Surface);
    if (trail.failed(status, u"OzmSelectionModelitemGet")) {
        return status;
    }
    // A refusal is an ordinary result here and is returned without being trailed.
    if ((status = IsGiValidRotFl(&r->Surface, &r->iSurfaceType, &r->iOrientation)) != 0) {
        return status;
    }
    if (trail.failed(status = OzmGeomitemFeatureGet(&r->Surface, &r->Feature), u"OzmGeomitemFeatureGet") ||
        trail.failed(status = OzmFeatureTypeGet(&r->Feature, &r->iFeatType), u"OzmFeatureTypeGet") ||
        trail.failed(status = OzmGeomitemToSurface(&r->Surface, &r->pSurface), u"OzmGeomitemToSurface") ||
        trail.failed(status = OzmSurfaceIdGet(r->pSurface, &r->iSurfaceId), u"OzmSurfaceIdGet")) {
        return status;
    }
    // A record that is filled a second time gives up its former selection before the pointer is
    // overwritten.
    if (r->pSelection) {
        OzmSelectionFree(&r->pSelection);
    }
    // The path is read again from the copy, because the unit step above fills it only with
    // CONVERT_UNITS on. The key and the transformation below depend on it.
    if (trail.failed(status = OzmSelectionCopy(selection, &r->pSelection), u"OzmSelectionCopy") ||
        trail.failed(status = OzmSelectionAsmcomppathGet(r->pSelection, &path),
                     u"OzmSelectionAsmcomppathGet")) {
        return status;
    }
    FormatComppathKey(&path, r->iSurfaceId, r->szIdPath);
    if (trail.failed(status = OzmModelitemMdlGet(&r->Feature, &r->pMdl), u"OzmModelitemMdlGet") ||
        trail.failed(status = OzmMdlNameGet(r->pMdl, r->szMdlName), u"OzmMdlNameGet")) {
        return status;
    }
    OzmSurfacedata data;
    if (trail.failed(status = OzmSurfaceDataGet(r->pSurface, &data), u"OzmSurfaceDataGet")) {
        return status;
    }
    r->dStartAngle = data.uv_min[0];
    r->dEndAngle = data.uv_max[0];
    switch (r->iSurfaceType) {
    case OZM_SRF_CYL:
        r->dDiameter = r->dDiameter2 = 2 * data.radius * factor;
        break;
    // v is the distance from the apex along the axis, so the diameter at v is 2 * tan(half angle)
    // * v. For 45 degrees and v from 2 to 5 the ends measure 4 and 10: dDiameter gets 10,
    // dDiameter2 gets 4 and dConeAngle 45, the half angle in degrees.
    case OZM_SRF_CONE: {
        double d1 = std::fabs(2 * std::tan(data.half_angle) * data.uv_min[1]);
        double d2 = std::fabs(2 * std::tan(data.half_angle) * data.uv_max[1]);
        r->dDiameter = std::max(d1, d2) * factor;
        r->dDiameter2 = std::min(d1, d2) * factor;
        r->dConeAngle = std::fabs(data.half_angle) * 180.0 / std::numbers::pi;
        break;
    }
    // Here dDiameter is the smaller end, the reverse of the cone. With radius 5, radius2 1 and v
    // from 0 to pi/2 the ends measure 12 and 10, so dDiameter is 10 and dDiameter2 is 12.
    case OZM_SRF_TORUS: {
        double d1 = std::fabs(2 * (data.radius + data.radius2 * std::cos(data.uv_min[1])));
        double d2 = std::fabs(2 * (data.radius + data.radius2 * std::cos(data.uv_max[1])));
        r->dDiameter = std::min(d1, d2) * factor;
        r->dDiameter2 = std::max(d1, d2) * factor;
        r->dTorusRadius = data.radius2;
        break;
    }
    // A plane has no diameter; both fields keep what the record held.
    case OZM_SRF_PLANE:
        break;
    // OZM_SRF_REVOLVED passes IsGiValidRotFl but ends here, as no diameter is derived for it. By
    // now r already holds its selection copy.
    default:
        return OZM_TK_GENERAL_ERROR;
    }
    double min_point[3], max_point[3];
    // The extremes are taken along the surface's own axis e3, in model coordinates, so they mark
    // the two ends of the face in the drilling direction.
    if (trail.failed(status = OzmSurfaceExtremesEval(r->pSurface, data.e3, min_point, max_point),
                     u"OzmSurfaceExtremesEval")) {
        return status;
    }
    OzmMatrix to_top;
    // A failed transformation is trailed but does not end the call; to_top is then filled by
    // MatrixCopy.
    if (int trf = OzmAsmcomppathTrfGet(&path, 1, to_top)) {
        CKRZ_Text::TrailResult(u"OzmAsmcomppathTrfGet", trail.name, trf, true);
        CKRZ_Tools::CCompute::MatrixCopy(nullptr, to_top);
    }
    OzmPntTrfEval(min_point, to_top, r->Min);
    OzmPntTrfEval(max_point, to_top, r->Max);
    OzmPntTrfEval(data.origin, to_top, r->Position);
    // The axis goes through the vector transformation, which leaves out the shift that the points
    // need, and is brought back to unit length afterwards.
    OzmVectorTrfEval(data.e3, to_top, r->Direction);
    CKRZ_Tools::CCompute::VectorNormalize(r->Direction);

    if (reference) {
        r->RefItem = *reference;
        if (trail.failed(status = OzmGeomitemFeatureGet(reference, &r->RefFeature),
                         u"OzmGeomitemFeatureGet") ||
            trail.failed(status = OzmModelitemMdlGet(&r->RefFeature, &r->pRefMdl), u"OzmModelitemMdlGet") ||
            trail.failed(status = OzmMdlNameGet(r->pRefMdl, r->szRefMdlName), u"OzmMdlNameGet")) {
            return status;
        }
    }
    OzmQuilt quilt;
    // The quilt call succeeds only for a surface on a quilt. There type 911 sets iThread, while
    // 935 makes the whole call fail with OZM_TK_NOT_VALID.
    if (is_thread_feature_type(r->iFeatType) && OzmSurfaceQuiltGet(r->pMdl, r->pSurface, &quilt) == 0) {
        if (!accepted_quilt_type(r->iFeatType)) {
            return OZM_TK_NOT_VALID;
        }
        r->iThread = 1;
    }
    if (g_Options.iColorCheck) {
        double rgb[3] = {0, 0, 0};
        int state = ozmdb_get_surface_props(2, r->iSurfaceId, rgb, 0);
        // State 2 leads to a second query with the last argument 1, whose state and colour replace
        // those of the first.
        if (state == 2) {
            state = ozmdb_get_surface_props(2, r->iSurfaceId, rgb, 1);
        }
        r->iColorState = state;
        std::copy(rgb, rgb + 3, r->Props.color_rgb);
    }
    return 0;
}

// Only the first surface of each element counts. Elements with the diameters 6/6 and 10/4 give 10
// and 4. Either output may be null, and OZM_TK_E_NOT_FOUND is raised only for a value that was
// asked for, or for an empty list.
int CUtilities::GetDiameterRange(const CArray<SElement>& elements, double* largest, double* smallest) {
    if (elements.GetSize() == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    double high = 0, low = kNoLimit;
    for (INT_PTR i = 0; i < elements.GetSize(); ++i) {
        if (elements[i].Surfaces.GetSize() == 0) {
            continue;
        }
        const SInnenRotFl& s = elements[i].Surfaces[0];
        for (double d : {s.dDiameter, s.dDiameter2}) {
            high = std::max(high, d);
            // Zero is skipped for the smallest value, otherwise a plane without a diameter would
            // always win.
            if (d > 0 && d < low) {
                low = d;
            }
        }
    }
    if (largest) {
        if (high <= 0) {
            return OZM_TK_E_NOT_FOUND;
        }
        *largest = high;
    }
    if (smallest) {
        if (low >= kNoLimit) {
            return OZM_TK_E_NOT_FOUND;
        }
        *smallest = low;
    }
    return 0;
}

// Joins the component ids and the id with underscores: the path 20, 7 and surface 2 give "20_7_2".
// A null or empty path gives the id alone. The buffer behind out must hold 81 characters.
void FormatComppathKey(const OzmAsmcomppath* path, int id, char16_t* out) {
    std::u16string key;
    for (int i = 0; path && i < path->table_num; ++i) {
        key += btk::u16::number(path->comp_id_table[i]) + u"_";
    }
    key += btk::u16::number(id);
    btk::u16::copy(out, 81, key);
}
