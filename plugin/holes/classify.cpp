// Hole classification: every surface region becomes a found hole whose surfaces are cut into
// elements along the axis (with the planar faces of steps and bottoms), matched against the hole
// types, measured in chart coordinates and appended to the caller's hole list.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Serves for lengths, diameters and cone angles alike; most comparisons with it are strict, but
// cone_target's diameter joins and thread_b_name's span test let a difference of exactly this size
// pass.
constexpr double kElementTolerance = 0.0001;
constexpr double kColorTolerance = 0.005;

bool named(const SElement& e, std::u16string_view name) {
    return btk::u16::view(e.szKind) == name;
}

// A type element's kind as the hole's elements are compared with it.
std::u16string_view type_kind(const SElement& e) {
    // build_elements never makes a RADIUS element; it makes a CYLINDER whose value is a diameter.
    // A type asking for RADIUS is therefore matched against CYLINDER, and CheckHoleType halves the
    // value afterwards.
    return named(e, u"RADIUS") ? std::u16string_view(u"CYLINDER") : btk::u16::view(e.szKind);
}

// HOLE_BLIND_AS_THRU goes with the THRU types and never with the BLIND ones. A type whose kind
// text is neither word fits no hole.
bool kind_fits(const SDefTypes& type, int hole_kind) {
    std::u16string_view kind = btk::u16::view(type.szKind);
    return (kind == u"THRU" && (hole_kind == HOLE_THRU || hole_kind == HOLE_BLIND_AS_THRU)) ||
           (kind == u"BLIND" && hole_kind == HOLE_BLIND);
}

// CheckHoleType's look-ahead: it compares kind, element count and element names but no conditions,
// parameters or directions, so a true answer means a candidate and not a match. The counts are
// compared first because the loop indexes both element lists with the same j.
bool same_structure(const SDefTypes& type, const SHoleData& hole) {
    if (type.Elements.GetSize() != hole.Elements.GetSize() || !kind_fits(type, hole.iKind)) {
        return false;
    }
    for (INT_PTR j = 0; j < type.Elements.GetSize(); ++j) {
        if (type_kind(type.Elements[j]) != btk::u16::view(hole.Elements[j].szKind)) {
            return false;
        }
    }
    return true;
}

const char16_t* text_or_null(const CString& text) {
    return text.GetString();
}

// Operator i belongs to limit i+1: 0 to 2 test the value and its upper and lower tolerance, 3 to 5
// the depth and its upper and lower tolerance. Texts are handed over just for the value and the
// depth, and just when their operator is set. For a RADIUS element the value must already be
// halved.
bool conditions_met(const SElement& t, const SElement& h) {
    const int* op = t.iOperator;
    if (!CUtilities::CompareValue(op[0], h.dValue, t.dLimit1, op[0] ? h.szValueText : nullptr,
                                  op[0] ? text_or_null(t.Text1) : nullptr) ||
        !CUtilities::CompareValue(op[2], h.dValueTolLow, t.dLimit3, nullptr, nullptr) ||
        !CUtilities::CompareValue(op[1], h.dValueTolUp, t.dLimit2, nullptr, nullptr) ||
        !CUtilities::CompareValue(op[3], h.dDepth, t.dLimit4, op[3] ? h.szDepthText : nullptr,
                                  op[3] ? text_or_null(t.Text4) : nullptr) ||
        !CUtilities::CompareValue(op[5], h.dDepthTolLow, t.dLimit6, nullptr, nullptr) ||
        !CUtilities::CompareValue(op[4], h.dDepthTolUp, t.dLimit5, nullptr, nullptr)) {
        return false;
    }
    // Every wall surface of the element must carry the type's colour; one wall whose iColorState
    // is not 1 fails the type. Planes are passed over because add_planes has by now put shoulder
    // and bottom faces into the same list.
    if (t.iColorCheck == 1) {
        for (INT_PTR k = 0; k < h.Surfaces.GetSize(); ++k) {
            const SInnenRotFl& s = h.Surfaces[k];
            if (s.iSurfaceType == OZM_SRF_PLANE) {
                continue;
            }
            if (s.iColorState != 1) {
                return false;
            }
            for (int c = 0; c < 3; ++c) {
                if (std::fabs(s.Props.color_rgb[c] - t.Color[c]) > kColorTolerance) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The region surfaces that form one geometric surface with s, in found order; s alone when the host
// finds none.
void same_surface_group(const SFlaechenbereich* region, const SInnenRotFl& s, CArray<SInnenRotFl>& out) {
    // If the allocation or the search fails, found stays 0 and the fallback at the end applies.
    // Surfaces the host reports outside this region are ignored.
    OzmArray same = nullptr;
    int found = 0;
    if (OzmArrayAlloc(0, sizeof(OzmSurface), 1, &same) == 0 &&
        OzmSurfaceSameSrfsFind(s.pMdl, s.pSurface, &same) == 0) {
        OzmArraySizeGet(same, &found);
    }
    bool added = false;
    for (int f = 0; f < found; ++f) {
        OzmSurface handle = static_cast<OzmSurface*>(same)[f];
        for (int k = 0; k < region->iSurfaceCount; ++k) {
            if (region->Surface(k)->pSurface == handle) {
                out.Add(*region->Surface(k));
                added = true;
            }
        }
    }
    if (same) {
        OzmArrayFree(&same);
    }
    // This keeps an element's surface list from ever being empty, which first_radius, add_plane_at
    // and torus_target's neighbours in this code rely on when they read Surfaces[0].
    if (!added) {
        out.Add(s);
    }
}

// The feature whose dimensions give an element's tolerances: the external parent first, then the
// feature itself.
void element_tolerances(const SInnenRotFl& s, SElement& e) {
    // With a reference model the feature there stands for the surface's own one. An id of -1 means
    // that there is no feature, and then no tolerance is read.
    const OzmModelitem& own = s.pRefMdl ? s.RefFeature : s.Feature;
    OzmArray parents = nullptr;
    if (own.id != -1 && OzmFeatureExternParentsGet(&own, 1, &parents) == 0) {
        int count = 0;
        OzmArraySizeGet(parents, &count);
        OzmModelitem parent;
        if (count > 0 && OzmExtRefFeatGet(static_cast<OzmModelitem*>(parents), &parent) == 0 &&
            parent.id != -1) {
            CUtilities::GetGtolLimits(&parent, &e);
        }
        // Reached just when the host delivered the parents, so the array is released exactly when
        // there is one, whether or not its first entry could be resolved.
        OzmExtRefInfoFree(&parents);
    }
    if (own.id != -1) {
        CUtilities::GetGtolLimits(&own, &e);
    }
}

// Radius of the edge at which a shoulder plane is expected. A cone has two: as the outer element
// it meets the shoulder with its small end, as the inner one with its large end. A cone from 10 to
// 6 gives 3 as outer and 5 as inner. Other surfaces use the first wall's diameter. The element
// must have a surface.
double first_radius(const SElement& e, bool outer) {
    const SInnenRotFl& s = e.Surfaces[0];
    if (s.iSurfaceType == OZM_SRF_CONE) {
        return (outer ? e.dConeDiameterSmall : e.dConeDiameterLarge) / 2;
    }
    return s.dDiameter / 2;
}

// Visits the plane's contours with the wanted radius and centre; the callers take OZM_TK_E_FOUND
// as a hit and every other status as no such contour. The centre must be in the coordinates
// plane_centre delivers. The search record lives on the stack, for the length of the visit.
int contour_search(const SInnenRotFl& plane, double radius, const double* center) {
    CVisit::SContourSearch search;
    search.Surface = plane.pSurface;
    search.dRadius = radius;
    std::copy(center, center + 3, search.Center);
    search.iMode = 0;
    return OzmSurfaceContourVisit(plane.pSurface, CVisit::ContourVisit, nullptr, &search);
}

} // namespace

// The seven flags stand in the order of the names, so "-Z" reads flags[5] and the oblique "?"
// reads flags[6]. A direction text outside the list is refused.
int CGeometrie::IsDirectionAllowed(const char16_t* direction, const int* flags) {
    static const char16_t* names[7] = {u"+X", u"-X", u"+Y", u"-Y", u"+Z", u"-Z", u"?"};
    for (int i = 0; i < 7; ++i) {
        if (btk::u16::view(direction) == names[i]) {
            return flags[i] != 0 ? 1 : 0;
        }
    }
    return 0;
}

// Planes do not count, so a hole without any wall surface answers true. add_planes uses the answer
// to leave such holes without shoulder and bottom faces.
bool SHoleData::AllSurfacesPositive() const {
    for (INT_PTR e = 0; e < Elements.GetSize(); ++e) {
        for (INT_PTR k = 0; k < Elements[e].Surfaces.GetSize(); ++k) {
            const SInnenRotFl& s = Elements[e].Surfaces[k];
            bool wall_type = s.iSurfaceType == OZM_SRF_CYL || s.iSurfaceType == OZM_SRF_CONE ||
                             s.iSurfaceType == OZM_SRF_TORUS;
            if (wall_type && s.iOrientation == -1) {
                return false;
            }
        }
    }
    return true;
}

// The flag is set first and cleared at the end, so leaving at the first element without a wide
// enough wall keeps it set. One unabsorbed wall spanning more than the limit is enough for an
// element, and a hole without elements ends with the flag cleared. The result replaces what
// RunRegionChecks put into this flag.
void SHoleData::CheckPartialElements(double min_half_angle) {
    iSurfaceFlags |= HOLE_SRF_PARTIAL;
    for (INT_PTR e = 0; e < Elements.GetSize(); ++e) {
        bool whole = false;
        for (INT_PTR k = 0; k < Elements[e].Surfaces.GetSize() && !whole; ++k) {
            const SInnenRotFl& s = Elements[e].Surfaces[k];
            whole = s.iSurfaceType != OZM_SRF_PLANE && !s.iAbsorbed &&
                    s.dEndAngle - s.dStartAngle > min_half_angle;
        }
        if (!whole) {
            return;
        }
    }
    iSurfaceFlags &= ~HOLE_SRF_PARTIAL;
}

// Moves the hole's start back to the zero plane of the chart when it lies less than the limit
// beyond it, and lengthens the measures by the same amount. Needs CsysPosition, CsysDirection and
// the lengths, so it runs after chart_measures, diameters_and_length and thread_data. A limit of 0
// or less turns it off.
void SHoleData::ProjectToNull(const int* directions, OzmSelection csys) {
    double limit = g_Options.PROJECT_TO_NULL;
    if (!directions || limit <= 0 || Elements.GetSize() == 0) {
        return;
    }
    std::u16string_view dir = btk::u16::view(szDirection);
    double a = 0;
    int axis = -1;
    static const char16_t* names[6] = {u"+X", u"-X", u"+Y", u"-Y", u"+Z", u"-Z"};
    for (int i = 0; i < 6; ++i) {
        if (dir == names[i]) {
            // a is how far the hole starts beyond zero in its own direction. A "-Z" hole starting
            // at z = -5 gives a = 5; one starting at z = 5 gives -5 and is left alone.
            axis = i / 2;
            a = i % 2 == 0 ? CsysPosition[axis] : -CsysPosition[axis];
        }
    }
    if (axis < 0) {
        if (dir != u"?" || !directions[6]) {
            return;
        }
        // True when the chosen directions lie on axis k alone, in one or both senses. With +Z and
        // -X both chosen no axis qualifies, no zero plane can be picked for an oblique hole, and
        // the hole stays where it is.
        auto only = [&](int k) {
            for (int i = 0; i < 6; ++i) {
                if (directions[i] && i / 2 != k) {
                    return false;
                }
            }
            return directions[2 * k] || directions[2 * k + 1];
        };
        int plane = only(2) ? 2 : only(1) ? 1 : only(0) ? 0 : -1;
        if (plane < 0) {
            return;
        }
        // CsysDirection still follows the region's axis here, since apply_direction_sign runs
        // later; the sign is therefore multiplied in locally.
        double d[3] = {CsysDirection[0] * iDirectionSign, CsysDirection[1] * iDirectionSign,
                       CsysDirection[2] * iDirectionSign};
        double dn = d[plane];
        // A hole running practically parallel to the zero plane never meets it, and the division
        // below would blow up.
        if (std::fabs(dn) < 1e-6) {
            return;
        }
        // t leads along the direction to the plane and is negative when the plane lies behind the
        // start. With direction (0.6, 0, -0.8) and z = -4, t is -5 and a is 5; the start moves by
        // -3 in x and by 4 in z, which brings z to 0.
        double t = -CsysPosition[plane] / dn;
        a = -t * (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(a > 0 && a < limit)) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            CsysPosition[i] += t * d[i];
        }
    } else {
        if (!(a > 0 && a < limit)) {
            return;
        }
        CsysPosition[axis] = 0;
    }
    // Element measures count from the hole's start, which has just moved back by a. An element
    // from 0 to 20 with a = 5 now runs from 5 to 25.
    for (INT_PTR e = 0; e < Elements.GetSize(); ++e) {
        Elements[e].dStart += a;
        Elements[e].dEnd += a;
        Elements[e].dDepth += a;
    }
    for (double* value : {&dThreadDepth, &dLength, &dMaxDiameterEnd}) {
        // -1.0 marks a measure the hole does not have; adding to it would turn the mark into a
        // false length.
        if (*value != -1.0) {
            *value += a;
        }
    }
    // CsysPosition was the one moved, so the model position is computed again from it to keep the
    // two at the same point.
    OzmMatrix matrix, inverse;
    if (csys && CUtilities::GetTransMatrixFromSelCsys(csys, matrix, inverse) == 0) {
        CKRZ_Tools::CCompute::PointTransform(matrix, CsysPosition, Position);
    }
}

// Tries the types in list order. The first whose kind, count and element names fit lends the hole
// its name, texts, format and colours even if its conditions fail; it is final if all checks hold
// or no later type has the same structure. So of several failing candidates the last one is kept,
// with state flags saying what failed.
int CGeometrie::CheckHoleType(SHoleData* hole, CArray<SDefTypes>* types) {
    FileData::LogWrite(u"  CHECK HOLETYPE");
    // Stays as the name when no type gets past the comparison of the element names.
    btk::u16::copy(hole->szTypeName, 256, u"?");
    bool final_type = false;
    bool params_ok = true, conditions_ok = true, direction_ok = true;
    INT_PTR count = types ? types->GetSize() : 0;
    for (INT_PTR t = 0; t < count && !final_type; ++t) {
        const SDefTypes& type = (*types)[t];
        if (type.Elements.GetSize() != hole->Elements.GetSize() || !kind_fits(type, hole->iKind)) {
            continue;
        }
        // A RADIUS element turns the hole's element into a radius for good, also when this type is
        // not taken: later types and the look-ahead then see RADIUS, which no type element equals.
        bool names_differ = false;
        // Must be reset for each type: left false by an earlier candidate, it would stop the
        // element loop before its first step.
        conditions_ok = true;
        for (INT_PTR j = 0; j < type.Elements.GetSize() && conditions_ok; ++j) {
            const SElement& te = type.Elements[j];
            SElement& he = hole->Elements[j];
            if (type_kind(te) != btk::u16::view(he.szKind)) {
                names_differ = true;
                break;
            }
            if (named(te, u"RADIUS")) {
                btk::u16::copy(he.szKind, 32, u"RADIUS");
                // The type's limits for a RADIUS element are radii: a cylinder of diameter 8.5 is
                // compared as 4.25.
                he.dValue /= 2;
            }
            conditions_ok = conditions_met(te, he);
        }
        if (names_differ) {
            continue;
        }
        // Written before it is known whether the type is kept; a later candidate simply overwrites
        // all of it.
        hole->iMainElement = type.iMainElement;
        hole->iTypeInt = type.iTypeInt;
        btk::u16::copy(hole->szTypeName, 256, btk::u16::view(type.szName));
        for (int i = 0; i < 3; ++i) {
            hole->NcTexts[i] = type.NcTexts[i];
        }
        hole->UserFormat = type.UserFormat;
        for (INT_PTR j = 0; j < type.Elements.GetSize(); ++j) {
            SElement& target = hole->Elements[j];
            for (int n = 0; n < 6; ++n) {
                btk::u16::copy(target.szNames[n], 256, btk::u16::view(type.Elements[j].szNames[n]));
            }
            target.iColorState = type.Elements[j].iColorState;
            std::copy(type.Elements[j].Color, type.Elements[j].Color + 3, target.Color);
        }
        params_ok = ParametersMatch(type.Parameters, hole->Parameters) != 0;
        direction_ok =
            type.DirectionsUnrestricted() || IsDirectionAllowed(hole->szDirection, type.iDirections);
        bool later_candidate = false;
        if (!(conditions_ok && params_ok && direction_ok)) {
            // With two THRU types of CYLINDER and CONE, a failed condition on the first passes the
            // hole on to the second. If that fails too, nothing follows and it becomes the final
            // type.
            for (INT_PTR u = t + 1; u < count && !later_candidate; ++u) {
                later_candidate = same_structure((*types)[u], *hole);
            }
        }
        if (!later_candidate) {
            final_type = true;
        }
    }
    // The three results belong to the last type examined as a candidate, so they are turned into
    // state flags just when that type was kept.
    if (final_type) {
        if (!params_ok) {
            hole->iState |= HOLE_STATE_PARAMETERS_MISSING;
        }
        if (!conditions_ok) {
            hole->iState |= HOLE_STATE_CONDITIONS_FAILED;
        }
        if (!direction_ok) {
            hole->iState |= HOLE_STATE_DIRECTION_EXCLUDED;
        }
    }
    if (g_Options.TVQ_DEBUG_INFO) {
        int d = g_Options.DIGITS;
        holes::log("    TYPE = %s", btk::u16::narrow(hole->szTypeName).c_str());
        for (INT_PTR j = 0; j < hole->Elements.GetSize(); ++j) {
            const SElement& e = hole->Elements[j];
            holes::log("    %i) %s = %.*lf, T= %.*lf", static_cast<int>(j + 1),
                       btk::u16::narrow(e.szKind).c_str(), d, e.dValue, d, e.dDepth);
        }
        if (hole->Elements.GetSize() == 0) {
            holes::log("    NO ELEMENTS FOUND!");
        }
    }
    return 0;
}

namespace {

// The planes of the surface list, for the shoulder and bottom faces.
std::vector<SInnenRotFl*> planes_of(OzmArray surfaces) {
    // A null list gives no planes. The pointers refer to the list's own records and serve only as
    // long as those exist.
    std::vector<SInnenRotFl*> planes;
    int count = 0;
    if (surfaces) {
        OzmArraySizeGet(surfaces, &count);
    }
    for (int i = 0; i < count; ++i) {
        SInnenRotFl* s = static_cast<SInnenRotFl**>(surfaces)[i];
        if (s->iSurfaceType == OZM_SRF_PLANE) {
            planes.push_back(s);
        }
    }
    return planes;
}

// The hole's position, direction, name and feature from the region's axis and first surface.
void place_hole(const SFlaechenbereich* region, double r, SHoleData& hole) {
    // r is the reference distance along the axis: with axis point z = 2, direction +Z and r = 10
    // the hole sits at z = 12. Direction is taken over without the hole's sign, which
    // apply_direction_sign adds at the very end.
    for (int k = 0; k < 3; ++k) {
        hole.Position[k] = region->AxisPoint[k] + r * region->AxisDirection[k];
        hole.Direction[k] = region->AxisDirection[k];
    }
    const SInnenRotFl* first = region->Surface(0);
    hole.iSurfaceId = first->iSurfaceId;
    btk::u16::copy(hole.szName, 81, btk::u16::view(first->szIdPath));
    OzmModelitem surface_item, feature;
    // When the host knows no feature for the surface, the feature fields keep what the new record
    // held.
    if (OzmModelitemInit(first->pMdl, first->iSurfaceId, OZM_TYPE_SURFACE, &surface_item) == 0 &&
        OzmGeomitemFeatureGet(&surface_item, &feature) == 0) {
        hole.iFeatureId = feature.id;
        OzmFeatureNumberGet(&feature, &hole.iFeatureNumber);
    }
}

// One surface's kind, value and the element it extends, if any.
struct SurfaceKind {
    std::u16string kind;
    double value = 0;
    // Index into the hole's elements; -1 asks build_elements to start a new one.
    int target = -1;
};

// Looks back past trailing elements of the other kind, so a thread between two cylinders does not
// split them. After CYLINDER 10 and THREAD 12, a further cylinder of 10 extends element 0. A cone,
// torus or THREAD_B at the end stops the search, and the cylinder starts an element of its own.
int cylinder_target(const SHoleData& hole, const std::u16string& kind, double value) {
    std::u16string_view skip = kind == u"CYLINDER" ? u"THREAD" : u"CYLINDER";
    INT_PTR c = hole.Elements.GetSize() - 1;
    while (c >= 0 && named(hole.Elements[c], skip)) {
        --c;
    }
    if (c >= 0 && std::fabs(hole.Elements[c].dValue - value) < kElementTolerance &&
        named(hole.Elements[c], kind)) {
        return static_cast<int>(c);
    }
    return -1;
}

// A touching cone of the same angle is extended by this surface's diameters.
int cone_target(SHoleData& hole, const SInnenRotFl& sf) {
    // Joins two cones where the end diameter of one is the start of the other. After a cone from
    // 10 to 8, one of the same angle from 8 to 6 turns the element into 10 to 6. The diameters are
    // changed here already, so a returned index must be followed by the merge.
    double large = std::max(sf.dDiameter, sf.dDiameter2), small = std::min(sf.dDiameter, sf.dDiameter2);
    INT_PTR c = hole.Elements.GetSize() - 1;
    while (c >= 0 && (named(hole.Elements[c], u"THREAD") || named(hole.Elements[c], u"THREAD_B"))) {
        --c;
    }
    if (c < 0 || std::fabs(hole.Elements[c].dValue - sf.dConeAngle) >= kElementTolerance ||
        !named(hole.Elements[c], u"CONE")) {
        return -1;
    }
    SElement& cand = hole.Elements[c];
    if (std::fabs(cand.dConeDiameterSmall - large) <= kElementTolerance) {
        cand.dConeDiameterSmall = small;
        return static_cast<int>(c);
    }
    if (std::fabs(cand.dConeDiameterLarge - small) <= kElementTolerance) {
        cand.dConeDiameterLarge = large;
        return static_cast<int>(c);
    }
    return -1;
}

// Just the last element is considered: the torus must have the same radius and the same position
// as the surface added to it last, so pieces of one torus are joined and two equal ones at
// different depths are not.
int torus_target(const SHoleData& hole, const SInnenRotFl& sf) {
    INT_PTR n = hole.Elements.GetSize();
    if (n == 0) {
        return -1;
    }
    const SElement& cand = hole.Elements[n - 1];
    if (std::fabs(cand.dValue - sf.dTorusRadius) >= kElementTolerance || !named(cand, u"TORUS") ||
        cand.Surfaces.GetSize() == 0) {
        return -1;
    }
    const SInnenRotFl& last = cand.Surfaces[cand.Surfaces.GetSize() - 1];
    double dx = last.Position[0] - sf.Position[0], dy = last.Position[1] - sf.Position[1],
           dz = last.Position[2] - sf.Position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) < kElementTolerance ? static_cast<int>(n - 1) : -1;
}

// False for a surface type that makes no element.
bool surface_kind(SHoleData& hole, const SInnenRotFl& sf, SurfaceKind& out) {
    // What dValue means depends on the kind: a diameter for a cylinder, the cone angle for a cone,
    // the torus radius for a torus. The targets are looked up against the elements built so far,
    // so the surfaces must come in hole order.
    switch (sf.iSurfaceType) {
    case OZM_SRF_CYL:
        out.kind = sf.iThread == 1 ? u"THREAD" : u"CYLINDER";
        out.value = sf.dDiameter;
        out.target = cylinder_target(hole, out.kind, out.value);
        return true;
    case OZM_SRF_CONE:
        out.kind = sf.iThread == 1 ? u"THREAD" : u"CONE";
        out.value = sf.dConeAngle;
        out.target = cone_target(hole, sf);
        return true;
    case OZM_SRF_TORUS:
        out.kind = u"TORUS";
        out.value = sf.dTorusRadius;
        out.target = torus_target(hole, sf);
        return true;
    default:
        return false;
    }
}

// A surface's span along the hole, measured from the reference distance in the hole direction.
void span(const SInnenRotFl& sf, int s, double r, double* start, double* end) {
    *start = s == 1 ? sf.dAxialStart - r : r - sf.dAxialEnd;
    *end = s == 1 ? sf.dAxialEnd - r : r - sf.dAxialStart;
}

// A thread shorter than the plain surface of its type visited before it is a THREAD_B.
void thread_b_name(const SFlaechenbereich* region, const std::vector<int>& visited, const SInnenRotFl& sf,
                   int s, double r, double start, double end, std::u16string& kind) {
    // The nearest earlier plain surface of the same type decides alone; older ones are not looked
    // at. With the plain wall from 0 to 20 and the thread from 0 to 15, the wall reaches past the
    // thread and the kind becomes THREAD_B. Without such a wall the name stays.
    if (!sf.iThread || g_Options.CHECK_THREADLENGTH != 1) {
        return;
    }
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) {
        const SInnenRotFl* before = region->Surface(*it);
        if (before->iAbsorbed || before->iThread || before->iSurfaceType != sf.iSurfaceType) {
            continue;
        }
        double b_start = 0, b_end = 0;
        span(*before, s, r, &b_start, &b_end);
        if (b_start < start - kElementTolerance || b_end > end + kElementTolerance) {
            kind = u"THREAD_B";
        }
        return;
    }
}

// The element grows by the surface's length and is not set to the surface's end: 0 to 10 extended
// by a surface from 10 to 15 ends at 15. Its kind, value and tolerances stay those of the surface
// that started it.
void merge_into_element(const SFlaechenbereich* region, const SInnenRotFl& sf, SElement& e) {
    same_surface_group(region, sf, e.Surfaces);
    e.dEnd += std::fabs(sf.dAxialEnd - sf.dAxialStart);
    e.dDepth += std::fabs(sf.dAxialEnd - sf.dAxialStart);
}

int start_element(const SFlaechenbereich* region, const SInnenRotFl& sf, const SurfaceKind& kind,
                  double start, double end, SHoleData& hole) {
    SElement e;
    btk::u16::copy(e.szKind, 32, kind.kind);
    e.dStart = start;
    e.dEnd = end;
    // The depth counts from the hole's reference, not from the element's own start: an element
    // from 5 to 20 has depth 20.
    e.dDepth = end;
    e.dValue = kind.value;
    if (sf.iSurfaceType == OZM_SRF_CONE) {
        e.dConeDepth = end;
        e.dConeAngleFull = 2 * sf.dConeAngle;
        e.dConeDiameterLarge = std::max(sf.dDiameter, sf.dDiameter2);
        e.dConeDiameterSmall = std::min(sf.dDiameter, sf.dDiameter2);
    }
    if (g_Options.QUENTOR) {
        CUtilities::SetConeElement(&e, region);
    }
    element_tolerances(sf, e);
    same_surface_group(region, sf, e.Surfaces);
    // Added last, complete with its surfaces; the index handed back stays valid because elements
    // are appended and none is removed.
    return static_cast<int>(hole.Elements.Add(e));
}

// The region's surfaces in hole order become elements; answers the element of the last thread
// surface, -1 without one.
int build_elements(const SFlaechenbereich* region, int s, double r, SHoleData& hole) {
    int thread_element = -1;
    std::vector<int> visited;
    for (int v = 0; v < region->iSurfaceCount; ++v) {
        // Against the axis the surfaces are met from the far end: of three, the order is 2, 1, 0.
        int index = s == 1 ? v : region->iSurfaceCount - 1 - v;
        const SInnenRotFl* sf = region->Surface(index);
        if (sf->iAbsorbed) {
            continue;
        }
        double start = 0, end = 0;
        // For s = -1 the span is mirrored at r: with r = 30 a surface from 10 to 30 on the axis
        // runs from 0 to 20 in the hole.
        span(*sf, s, r, &start, &end);
        SurfaceKind kind;
        if (!surface_kind(hole, *sf, kind)) {
            continue;
        }
        // Comes after the target was chosen, so the new name matters just for a surface that
        // starts an element; a merged one keeps the element's kind.
        thread_b_name(region, visited, *sf, s, r, start, end, kind.kind);
        visited.push_back(index);
        int target = kind.target;
        if (target >= 0) {
            merge_into_element(region, *sf, hole.Elements[target]);
        } else {
            target = start_element(region, *sf, kind, start, end, hole);
        }
        if (sf->iThread == 1) {
            thread_element = target;
        }
    }
    return thread_element;
}

// The length of the cross product is the sine of the angle between two unit vectors, so it is near
// 0 when the plane's normal runs along the hole, in either sense.
bool perpendicular(const SHoleData& hole, const SInnenRotFl& plane, double eps) {
    const double* d = hole.Direction;
    const double* p = plane.Direction;
    double cross[3] = {d[1] * p[2] - d[2] * p[1], d[2] * p[0] - d[0] * p[2], d[0] * p[1] - d[1] * p[0]};
    return std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) <= eps;
}

// Where the hole axis meets the plane at element k's end, in the plane's assembly coordinates.
bool plane_centre(const SHoleData& hole, const SInnenRotFl& plane, const SElement& element, double eps,
                  double* center) {
    double hit[3];
    if (!CKRZ_Tools::CCompute::LinePlaneIntersect(plane.Position, plane.Direction, hole.Position,
                                                  hole.Direction, hit)) {
        return false;
    }
    // The distance has no sign, and it needs none: Direction still lacks the hole's sign here, so
    // a hole running against its axis is measured just as well.
    double dx = hit[0] - hole.Position[0], dy = hit[1] - hole.Position[1], dz = hit[2] - hole.Position[2];
    if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - element.dEnd) > eps) {
        return false;
    }
    OzmAsmcomppath path;
    OzmMatrix trf;
    if (OzmSelectionAsmcomppathGet(plane.pSelection, &path) != 0) {
        return false;
    }
    // A path without entries has no component transformation to fetch.
    if (path.table_num == 0) {
        CKRZ_Tools::CCompute::MatrixCopy(nullptr, trf);
    } else if (OzmAsmcomppathTrfGet(&path, 0, trf) != 0) {
        return false;
    }
    OzmPntTrfEval(hit, trf, center);
    return true;
}

// A plane at element k's end that closes both k and its partner is a shoulder face; at the last
// element of a blind hole, a bottom face.
void add_plane_at(SHoleData& hole, INT_PTR k, SInnenRotFl* plane, const double* center) {
    INT_PTR n = hole.Elements.GetSize();
    if (k + 1 < n) {
        // A thread lies on the wall of its neighbour and forms no step, so the element behind it
        // is the partner. When the thread is the last element there is none, and the plane is
        // dropped.
        INT_PTR partner = named(hole.Elements[k + 1], u"THREAD") ? k + 2 : k + 1;
        if (partner >= n) {
            return;
        }
        SElement& a = hole.Elements[k];
        SElement& b = hole.Elements[partner];
        bool a_outer = a.Surfaces[0].dDiameter > b.Surfaces[0].dDiameter;
        SElement& outer = a_outer ? a : b;
        SElement& inner = a_outer ? b : a;
        // The shoulder needs both edges. Between diameters 20 and 10 the plane must have contours
        // of radius 10 and 5 about the hole's centre, and it then goes to the element of 20. It is
        // appended, so Surfaces[0] remains a wall.
        if (contour_search(*plane, first_radius(outer, true), center) == OZM_TK_E_FOUND &&
            contour_search(*plane, first_radius(inner, false), center) == OZM_TK_E_FOUND) {
            outer.Surfaces.Add(*plane);
        }
    } else if (contour_search(*plane, hole.Elements[k].Surfaces[0].dDiameter / 2, center) == OZM_TK_E_FOUND) {
        hole.Elements[k].Surfaces.Add(*plane);
    }
}

void add_planes(SHoleData& hole, const std::vector<SInnenRotFl*>& planes) {
    // Faces are gathered just when holes are to be coloured and at least one wall has orientation
    // -1.
    if (!g_Options.COLOR_HOLES || hole.AllSurfacesPositive()) {
        return;
    }
    // One bound for both the sine in perpendicular and the distance in plane_centre; the floor
    // keeps a configured 0 from refusing planes over rounding.
    const double eps = std::max(g_Options.EPSILON_BORETABLE, 0.0001);
    INT_PTR n = hole.Elements.GetSize();
    // The end of the last element of a HOLE_THRU is open and has no bottom. Every other kind,
    // HOLE_BLIND_AS_THRU included, is searched there too.
    INT_PTR last = hole.iKind == HOLE_THRU ? n - 1 : n;
    for (INT_PTR k = 0; k < last; ++k) {
        for (SInnenRotFl* plane : planes) {
            double center[3];
            if (perpendicular(hole, *plane, eps) &&
                plane_centre(hole, *plane, hole.Elements[k], eps, center)) {
                add_plane_at(hole, k, plane, center);
            }
        }
    }
}

void chart_measures(SHoleData& hole, OzmMatrix inverse) {
    // Expects the inverse of the chart's matrix, the one that leads from the model to the chart.
    CKRZ_Tools::CCompute::PointTransform(inverse, hole.Position, hole.CsysPosition);
    for (double& c : hole.CsysPosition) {
        // Rounding remnants such as -3e-9 become a plain 0, and ProjectToNull then sees a start on
        // the zero plane and leaves it alone.
        if (std::fabs(c) < 1e-7) {
            c = 0;
        }
    }
    OzmVectorTrfEval(hole.Direction, inverse, hole.CsysDirection);
    // The angles are those of the region's axis, as the hole's sign is not yet in CsysDirection.
    CUtilities::DirectionCosinesToAngles(hole.CsysDirection, hole.AxisAngles);
}

void diameters_and_length(const SFlaechenbereich* region, SHoleData& hole) {
    // -1.0 stands for a measure that is absent. Setting the thread fields here means that
    // thread_data must run afterwards.
    hole.dMinDiameter = hole.dMaxDiameter = hole.dLength = hole.dMaxDiameterEnd = -1.0;
    hole.dThreadDiameter = hole.dThreadDepth = -1.0;
    if (region->dMinDiameter > 0) {
        hole.dMinDiameter = region->dMinDiameter;
    }
    // A maximum is entered just when it differs from the minimum: a plain hole of 8 gets
    // dMinDiameter 8 and keeps -1.0 as its maximum.
    if (region->dMaxDiameter > 0 && region->dMaxDiameter > region->dMinDiameter) {
        hole.dMaxDiameter = region->dMaxDiameter;
        hole.dMaxDiameterEnd = region->dMaxEnd;
    }
    double length = region->dAxialEnd - region->dAxialStart;
    hole.dLength = length < 0 ? -1.0 : length;
}

void thread_data(int thread_element, SHoleData& hole) {
    if (thread_element >= 0) {
        const SElement& t = hole.Elements[thread_element];
        hole.dThreadDiameter = t.dValue;
        hole.dThreadDepth = std::max(t.dStart, t.dEnd);
    }
}

// Must stay the last change to the directions: placing, the plane search and ProjectToNull all
// work with the unsigned axis.
void apply_direction_sign(int s, SHoleData& hole) {
    for (int k = 0; k < 3; ++k) {
        hole.Direction[k] *= s;
        hole.CsysDirection[k] *= s;
    }
}

} // namespace

void CGeometrie::RunRegionChecks(SFlaechenbereich* region, SHoleData* hole, int* sign, double* reference) {
    SameSurfacesFind(region);
    DiameterSummary(region);
    if (CheckLimitHoleDiameter(region) > 0) {
        hole->iSurfaceFlags |= HOLE_SRF_TOO_LARGE;
    }
    if (CheckMinHoleDiameter(region) > 0) {
        hole->iSurfaceFlags |= HOLE_SRF_TOO_SMALL;
    }
    if (CheckMinHalfAngle(region) > 0) {
        hole->iSurfaceFlags |= HOLE_SRF_PARTIAL;
    }
    CheckRadii(region, hole);
    CheckSlot(region, hole);
    CheckParameter(region, hole);
    LogElements(region);
    *sign = 1;
    // sign holds 1 beforehand, so it has a defined value whatever this check leaves. The status is
    // stored in m_Status and does not stop the hole.
    m_Status = CheckThruOrBlind(region, m_CsysSel, hole, sign);
    *reference = 0;
    // Takes the sign just determined and supplies the reference distance from which place_hole and
    // span measure, so it has to follow the thru or blind check.
    CheckDirection(region, hole, *sign, m_CsysMatrix, reference);
}

// The list stores a pointer to a heap record, which belongs to the list once added; on any failure
// it is deleted here. Running out of memory is reported with the number of holes so far and leaves
// m_Status alone, while other failures are stored there. A null list counts as bad input.
int CGeometrie::AppendHole(const SHoleData& hole, int appended) {
    auto* record = new SHoleData(hole);
    int status = m_OzmEHolesList ? OzmArrayObjectAdd(m_OzmEHolesList, -1, 1, &record) : OZM_TK_BAD_INPUTS;
    if (status == 0) {
        return 0;
    }
    delete record;
    if (status == OZM_TK_OUT_OF_MEMORY) {
        CKRZ_Text::MessageDisplay(u"OUT OF MEMORY", g_szMsgFile);
        CKRZ_Text::MessageDisplay(holes::format("NUMBER OF HOLES: %i", appended).c_str(), g_szMsgFile);
        return status;
    }
    m_Status = status;
    return status;
}

// Takes each region through checks, placing, elements, planes, type and measures, in an order
// where each step reads what earlier ones wrote. A hole that cannot be appended is skipped, and
// the call still answers 0; a user abort is the one other result.
int CGeometrie::GetHoleTypesFromAxes() {
    holes::log("\nGET HOLESTYPES FROM AXES");
    holes::log("------------------------");
    int regions = 0;
    if (m_FlaechenbereichsListe) {
        OzmArraySizeGet(m_FlaechenbereichsListe, &regions);
    }
    int appended = 0;
    // Taken from the whole surface list and not from a region, and collected once for all regions.
    const std::vector<SInnenRotFl*> planes = planes_of(m_InnenRotFlListe);
    for (int i = 0; i < regions; ++i) {
        // Asked before each region; holes appended until then stay in the caller's list.
        if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        holes::log("%s", "");
        holes::log("  CHECK AXIS %i/%i", i + 1, regions);
        holes::log("  ----------------------------------------");
        SFlaechenbereich* region = static_cast<SFlaechenbereich**>(m_FlaechenbereichsListe)[i];
        int size = 0;
        if (OzmArraySizeGet(region->Surfaces, &size) != 0) {
            continue;
        }
        SHoleData hole;
        int s = 1;
        double r = 0;
        RunRegionChecks(region, &hole, &s, &r);
        place_hole(region, r, hole);
        int thread_element = build_elements(region, s, r, hole);
        add_planes(hole, planes);
        hole.CheckPartialElements(g_Options.MIN_HALF_ANGLE);
        // Runs before ProjectToNull, so a type's depth condition sees the unprojected depth: 20 is
        // tested even if the chart later shows 25. It needs the planes' and elements' surfaces to
        // be complete for the colour check.
        CheckHoleType(&hole, m_pDefTypes);
        chart_measures(hole, m_CsysMatrixInv);
        diameters_and_length(region, hole);
        thread_data(thread_element, hole);
        hole.ProjectToNull(m_pDirections, m_CsysSel);
        apply_direction_sign(s, hole);
        // The record is a copy, so every change to the hole has to be made before this.
        int status = AppendHole(hole, appended);
        if (status == OZM_TK_OUT_OF_MEMORY) {
            // Further regions would need memory as well; the holes found so far are kept.
            break;
        }
        if (status == 0) {
            ++appended;
        }
    }
    if (appended == 0) {
        CKRZ_Text::MessageDisplay(u"no_holes_found", g_szMsgFile);
    }
    // Has to wait until the loop is over, which works on the regions and on the planes collected
    // above.
    FreeSurfaces();
    return 0;
}
