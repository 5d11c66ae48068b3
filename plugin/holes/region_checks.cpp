// The checks of a surface region before it is cut into elements: halves of one surface, the
// diameter summary, diameter limits, partial surfaces, slots and radii, through or blind with the
// entry side, and the direction against the chart axes.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// One absolute tolerance for lengths, angles in radians and direction components alike.
constexpr double kCheckTolerance = 0.0001;

bool near(double a, double b) {
    return std::fabs(a - b) <= kCheckTolerance;
}

// Two records count as the same only if both diameters, position, direction and axial range agree.
// Equal axes with opposite directions do not match.
bool duplicate(const SInnenRotFl& a, const SInnenRotFl& b) {
    return near(a.dDiameter, b.dDiameter) && near(a.dDiameter2, b.dDiameter2) &&
           near(a.Position[0], b.Position[0]) && near(a.Position[1], b.Position[1]) &&
           near(a.Position[2], b.Position[2]) && near(a.Direction[0], b.Direction[0]) &&
           near(a.Direction[1], b.Direction[1]) && near(a.Direction[2], b.Direction[2]) &&
           near(a.dAxialStart, b.dAxialStart) && near(a.dAxialEnd, b.dAxialEnd);
}

// Puts the surfaces of a run [from, from + count) into the given order: the run is removed from the
// host array and copies of its records are inserted in the new order; the old records are freed.
void reorder(SFlaechenbereich* region, int from, const std::vector<int>& order) {
    // The order holds offsets within the run: with {2, 3, 0, 1} the third old record becomes the
    // first new one.
    std::vector<SInnenRotFl*> old, moved;
    for (std::size_t k = 0; k < order.size(); ++k) {
        old.push_back(region->Surface(from + int(k)));
    }
    for (int k : order) {
        moved.push_back(new SInnenRotFl(*old[std::size_t(k)]));
    }
    const int count = int(order.size());
    // Points to the set of records the array holds in the end; the other set is freed below. It
    // starts with the old ones, because a failed removal leaves them in place.
    std::vector<SInnenRotFl*>* keep = &old;
    if (OzmArrayObjectRemove(&region->Surfaces, from, count) == 0) {
        // A failed insert puts the old records back, in their old order.
        if (OzmArrayObjectAdd(&region->Surfaces, from, count, moved.data()) == 0) {
            keep = &moved;
        } else if (OzmArrayObjectAdd(&region->Surfaces, from, count, old.data()) != 0) {
            // Neither set got back into the array, so both are freed.
            keep = nullptr;
        }
    }
    for (std::vector<SInnenRotFl*>* records : {&old, &moved}) {
        if (records != keep) {
            for (SInnenRotFl* record : *records) {
                delete record;
            }
        }
    }
}

// True for a run of cylinders only or cones only whose first "plain" surfaces have iThread 0 and
// the rest 1, so 4 and 2 ask for 0, 0, 1, 1. The caller must make sure that the run lies within
// the region.
bool same_kind_run(SFlaechenbereich* region, int from, int count, int plain) {
    int type = region->Surface(from)->iSurfaceType;
    if (type != OZM_SRF_CYL && type != OZM_SRF_CONE) {
        return false;
    }
    for (int k = 0; k < count; ++k) {
        const SInnenRotFl* s = region->Surface(from + k);
        if (s->iSurfaceType != type || (k < plain ? s->iThread != 0 : s->iThread != 1)) {
            return false;
        }
    }
    return true;
}

// The value of the element that the ids lead to from the tree's root, one child per id.
bool value_at(OzmElement tree, int parent_id, int id, OzmValueData* out) {
    OzmElempath path = nullptr;
    if (OzmElempathAlloc(&path) != 0) {
        return false;
    }
    const OzmElempathItem items[2] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, parent_id}, {OZM_ELEM_PATH_ITEM_TYPE_ID, id}};
    OzmElement element = nullptr;
    OzmValue value = nullptr;
    // Each step needs the result of the one before and the chain stops at the first failure; out
    // is to be read only on true. The path is freed in both cases.
    const bool found = OzmElempathDataSet(path, items, 2) == 0 && OzmElemtreeElementGet(tree, path, &element) == 0 &&
                       OzmElementValueGet(element, &value) == 0 && OzmValueDataGet(value, out) == 0;
    OzmElempathFree(&path);
    return found;
}

} // namespace

// Brings the parts of one surface together: the first one met is marked iMerged and takes over the
// axial range, the others are marked iAbsorbed. The angle, radius and slot checks read these
// marks, so it has to run before them.
int CGeometrie::SameSurfacesFind(SFlaechenbereich* region) {
    int n = region->iSurfaceCount;
    for (int i = 0; i < n; ++i) {
        SInnenRotFl* s = region->Surface(i);
        // Already belongs to an earlier surface; handling it again would mark the pair the other
        // way round as well.
        if (s->iAbsorbed) {
            continue;
        }
        OzmArray same = nullptr;
        if (OzmArrayAlloc(0, sizeof(OzmSurface), 1, &same) != 0) {
            continue;
        }
        // Stays -1 when the host's search fails, so the comparison of records below is then left
        // out too.
        int found = -1;
        if (OzmSurfaceSameSrfsFind(s->pMdl, s->pSurface, &same) == 0) {
            OzmArraySizeGet(same, &found);
            for (int f = 0; f < found; ++f) {
                OzmSurface other = static_cast<OzmSurface*>(same)[f];
                // The host's list can contain the surface itself, which is not a second part.
                if (other == s->pSurface) {
                    continue;
                }
                s->iMerged = 1;
                for (int k = 0; k < n; ++k) {
                    SInnenRotFl* o = region->Surface(k);
                    if (k != i && o->pSurface == other) {
                        o->iAbsorbed = 1;
                        // The remaining record has to cover both parts: 0 to 10 and 2 to 12 become
                        // 0 to 12.
                        s->dAxialEnd = std::max(s->dAxialEnd, o->dAxialEnd);
                        s->dAxialStart = std::min(s->dAxialStart, o->dAxialStart);
                    }
                }
            }
        }
        OzmArrayFree(&same);
        // The host knows only one surface here, so the records themselves are compared. The axial
        // range needs no widening, since duplicates agree in it within the tolerance.
        if (found == 1 && n > 1) {
            for (int j = 0; j < n; ++j) {
                SInnenRotFl* o = region->Surface(j);
                if (j != i && duplicate(*s, *o)) {
                    s->iMerged = 1;
                    o->iAbsorbed = 1;
                }
            }
        }
    }
    return 0;
}

// Refreshes iSurfaceCount, which the other checks loop over, and the diameters that
// CheckThruOrBlind uses, so it has to run before them. Without a cylinder or cone the smallest
// diameter stays kNoLimit and the largest 0.
int CGeometrie::DiameterSummary(SFlaechenbereich* region) {
    int status = OzmArraySizeGet(region->Surfaces, &region->iSurfaceCount);
    region->dMinDiameter = kNoLimit;
    region->dMaxDiameter = 0;
    region->dMinStart = region->dMaxStart = kNoLimit;
    region->dMinEnd = region->dMaxEnd = -kNoLimit;
    for (int k = 0; k < region->iSurfaceCount; ++k) {
        const SInnenRotFl* s = region->Surface(k);
        if (s->iSurfaceType != OZM_SRF_CYL && s->iSurfaceType != OZM_SRF_CONE) {
            continue;
        }
        double d = s->dDiameter;
        if (d < region->dMinDiameter || near(d, region->dMinDiameter)) {
            region->dMinDiameter = d;
            region->dMinStart = std::min(region->dMinStart, s->dAxialStart);
            region->dMinEnd = std::max(region->dMinEnd, s->dAxialEnd);
        }
        if (d > region->dMaxDiameter || near(d, region->dMaxDiameter)) {
            // A larger diameter starts its range afresh, an equal one widens it. Diameter 8 from 0
            // to 5, then 12 from 5 to 8 and 12 from 20 to 23 end with 12 from 5 to 23.
            if (d > region->dMaxDiameter) {
                region->dMaxStart = s->dAxialStart;
                region->dMaxEnd = s->dAxialEnd;
            } else {
                region->dMaxStart = std::min(region->dMaxStart, s->dAxialStart);
                region->dMaxEnd = std::max(region->dMaxEnd, s->dAxialEnd);
            }
            region->dMaxDiameter = d;
        }
    }
    return status;
}

// Returns how many elements are too large, so 0 means passed. A diameter equal to the limit
// passes, and a cone is judged by its first diameter only.
int CGeometrie::CheckLimitHoleDiameter(SFlaechenbereich* region) {
    holes::log("  CHECK LIMIT_HOLE_DIAMETER");
    int count = 0, d = g_Options.DIGITS;
    for (int k = 0; k < region->iSurfaceCount; ++k) {
        double dm = region->Surface(k)->dDiameter;
        if (dm > g_Options.LIMIT_HOLE_DIAMETER) {
            holes::log("    ELEMENT %i: %.*lf > LIMIT_HOLE_DIAMETER", k + 1, d, dm);
            ++count;
        } else {
            holes::log("    ELEMENT %i: %.*lf = OK", k + 1, d, dm);
        }
    }
    return count;
}

// The counterpart for the lower limit; here too an equal diameter passes and the number of misses
// is returned.
int CGeometrie::CheckMinHoleDiameter(SFlaechenbereich* region) {
    holes::log("  CHECK MIN_HOLE_DIAMETER");
    int count = 0, d = g_Options.DIGITS;
    for (int k = 0; k < region->iSurfaceCount; ++k) {
        double dm = region->Surface(k)->dDiameter;
        if (g_Options.MIN_HOLE_DIAMETER > dm) {
            holes::log("    ELEMENT %i: %.*lf < MIN_HOLE_DIAMETER", k + 1, d, dm);
            ++count;
        } else {
            holes::log("    ELEMENT %i: %.*lf = OK", k + 1, d, dm);
        }
    }
    return count;
}

int CGeometrie::CheckMinHalfAngle(SFlaechenbereich* region) {
    holes::log("  CHECK MIN_HALF_ANGLE");
    int count = 0, d = g_Options.DIGITS;
    for (int k = 0; k < region->iSurfaceCount; ++k) {
        const SInnenRotFl* s = region->Surface(k);
        // The angle of a merged surface covers only one of its parts and says nothing about the
        // whole, so it is not compared.
        if (s->iMerged) {
            holes::log("    ELEMENT %i: TWO SURF", k + 1);
            continue;
        }
        // The extent around the axis in radians; CheckRadii and CheckSlot compare the same
        // difference with PI/2 and PI.
        double e = s->dEndAngle - s->dStartAngle;
        if (g_Options.MIN_HALF_ANGLE > e) {
            holes::log("    ELEMENT %i: %.*lf < MIN_HALF_ANGLE", k + 1, d, e);
            ++count;
        } else {
            holes::log("    ELEMENT %i: %.*lf = OK", k + 1, d, e);
        }
    }
    return count;
}

namespace {

// The line is a printf format that must take an int, a precision and a double, in this order.
void check_extent(SFlaechenbereich* region, SHoleData* hole, double wanted, const char* line) {
    int count = 0;
    for (int k = 0; k < region->iSurfaceCount; ++k) {
        const SInnenRotFl* s = region->Surface(k);
        if (s->iMerged || s->iAbsorbed) {
            continue;
        }
        double e = s->dEndAngle - s->dStartAngle;
        if (std::fabs(e - wanted) < kCheckTolerance) {
            holes::log(line, k + 1, g_Options.DIGITS, e);
            ++count;
        }
    }
    // The hole is ignored only if each surface has the wanted extent. Merged and absorbed ones are
    // not counted but are part of the total, so a single one keeps the hole. An empty region would
    // match 0 with 0 and is excluded.
    if (region->iSurfaceCount > 0 && count == region->iSurfaceCount) {
        hole->iIgnore = 1;
    }
}

} // namespace

int CGeometrie::CheckRadii(SFlaechenbereich* region, SHoleData* hole) {
    if (g_Options.IGNORE_RADII) {
        holes::log("  CHECK RADII");
        check_extent(region, hole, std::numbers::pi / 2, "    ELEMENT %i: %.*lf = PI/2 -> IGNORE RADII");
    }
    return 0;
}

// The two halves of a full hole also measure PI each; only the marks from SameSurfacesFind keep
// such a hole from being taken for a slot.
int CGeometrie::CheckSlot(SFlaechenbereich* region, SHoleData* hole) {
    if (g_Options.IGNORE_SLOTS) {
        holes::log("  CHECK SLOT");
        check_extent(region, hole, std::numbers::pi, "    ELEMENT %i: %.*lf = PI -> IGNORE SLOT");
    }
    return 0;
}

// Surfaces of other types are part of the count in the heading but get no line of their own.
int CGeometrie::LogElements(SFlaechenbereich* region) {
    if (!g_Options.TVQ_DEBUG_INFO) {
        return 0;
    }
    int d = g_Options.DIGITS;
    holes::log("  %i ELEMENTS FOUND:", region->iSurfaceCount);
    for (int k = 0; k < region->iSurfaceCount; ++k) {
        const SInnenRotFl* s = region->Surface(k);
        if (s->iSurfaceType == OZM_SRF_CYL) {
            holes::log("    SRF_CYL(%i) DM %.*lf (von %.*lf bis %.*lf)", s->iSurfaceId, d, s->dDiameter, d,
                       s->dAxialStart, d, s->dAxialEnd);
        } else if (s->iSurfaceType == OZM_SRF_CONE) {
            holes::log("    SRF_CONE(%i) DM %.*lf|%.*lf (von %.*lf bis %.*lf) ANGLE %.*lf", s->iSurfaceId, d,
                       s->dDiameter, d, s->dDiameter2, d, s->dAxialStart, d, s->dAxialEnd, d, s->dConeAngle);
        } else if (s->iSurfaceType == OZM_SRF_TORUS) {
            holes::log("    SRF_TORUS(%i) DM %.*lf|%.*lf (von %.*lf bis %.*lf) RADIUS %.*lf", s->iSurfaceId,
                       d, s->dDiameter, d, s->dDiameter2, d, s->dAxialStart, d, s->dAxialEnd, d,
                       s->dTorusRadius);
        }
    }
    return 0;
}

// Sends a ray along the axis and looks at where it meets the solid outside the region's axial
// range. A hit there closes that end; the open end is the entry side. Sign 1 means entry at
// dAxialStart, -1 entry at dAxialEnd. When it aborts, the kind stays HOLE_UNDECIDED and the sign
// is not set.
int CGeometrie::CheckThruOrBlind(SFlaechenbereich* region, OzmSelection csys, SHoleData* hole, int* sign) {
    holes::log("  CHECK THRU OR BLIND");
    hole->iKind = HOLE_UNDECIDED;
    OzmAsmcomppath path;
    if (OzmSelectionAsmcomppathGet(csys, &path) != 0) {
        return OZM_TK_USER_ABORT;
    }
    OzmMatrix trf;
    if (OzmAsmcomppathTrfGet(&path, 0, trf) != 0) {
        CKRZ_Tools::CCompute::MatrixCopy(nullptr, trf);
    }
    OzmRay ray;
    // The ray is cast in the path's owner, so the axis has to be moved into its coordinates first.
    OzmPntTrfEval(region->AxisPoint, trf, ray.start_point);
    OzmVectorTrfEval(region->AxisDirection, trf, ray.dir_vector);
    OzmSelection* hits = nullptr;
    int count = 0;
    int status =
        OzmSolidRayIntersectionCompute(path.owner, 0.001 * region->dMinDiameter, &ray, &hits, &count);
    // A ray the host refuses leaves the hole undecided; any other failure counts no hits.
    if (status == OZM_TK_BAD_INPUTS) {
        return OZM_TK_USER_ABORT;
    }
    bool beyond = false, before = false;
    // The nearest hit behind the end and the nearest one before the start; without a hit they keep
    // values that no depth reaches.
    double c = kNoLimit, d = -kNoLimit;
    if (status == 0) {
        for (int i = 0; i < count; ++i) {
            double depth = 0;
            if (OzmSelectionDepthGet(hits[i], &depth) != 0) {
                continue;
            }
            // A hit exactly on the end counts as beyond, as for a bottom that begins where the
            // cylinder stops. Hits inside the range set neither flag.
            if (depth >= region->dAxialEnd - kCheckTolerance) {
                beyond = true;
                c = std::min(c, depth);
            }
            if (depth <= region->dAxialStart + kCheckTolerance) {
                before = true;
                d = std::max(d, depth);
            }
        }
        OzmArrayFree(reinterpret_cast<OzmArray*>(&hits));
    }
    int s = 1;
    if (!beyond && !before) {
        hole->iKind = HOLE_THRU;
        // Two plain cylinders followed by two threaded ones that start further along the axis: the
        // thread sits towards the far end, so the hole is taken from there.
        if (region->iSurfaceCount == 4 && same_kind_run(region, 0, 4, 2) &&
            region->Surface(0)->iSurfaceType == OZM_SRF_CYL &&
            region->Surface(2)->dAxialStart > region->Surface(0)->dAxialStart + kCheckTolerance) {
            s = -1;
        }
        // The largest diameter reaches further than the smallest, as with a bore from 0 to 15 and
        // a counterbore from 15 to 20; the wide side is the entry, so the direction is turned.
        if (region->dMaxEnd > region->dMinEnd + kCheckTolerance) {
            s = -1;
        }
    } else if (before && !beyond) {
        hole->iKind = HOLE_BLIND;
        s = -1;
    } else if (beyond && !before) {
        hole->iKind = HOLE_BLIND;
        s = 1;
    } else {
        hole->iKind = HOLE_BLIND;
        s = c < d ? 1 : -1;
    }
    // The region's feature is named whatever the option; only the placement side depends on it.
    if (region->iFeatureId >= 0 &&
        OzmModelitemInit(m_Model, region->iFeatureId, OZM_TYPE_FEATURE, &region->HoleFeature) == 0 &&
        g_Options.CHECK_HOLE_PLACEMENT_SURF_FOR_SIDE == 1) {
        OzmAsmcomppath surface_path;
        OzmMatrix surface_trf;
        int type = 0, direction = 0;
        if (OzmSelectionAsmcomppathGet(region->Surface(0)->pSelection, &surface_path) == 0) {
            if (surface_path.table_num == 0 || OzmAsmcomppathTrfGet(&surface_path, 1, surface_trf) != 0) {
                CKRZ_Tools::CCompute::MatrixCopy(nullptr, surface_trf);
            }
            // Overrides the side found by the ray only when the feature yields a clear direction;
            // on failure the sign from above stays.
            if (OzmFeatureTypeGet(&region->HoleFeature, &type) == 0 &&
                HoleFeatureDirection(region, &direction, region->AxisDirection, surface_trf, type) == 0) {
                s = direction;
            }
        }
    }
    // The depth is a multiple of the largest diameter: with 2 and a diameter of 10, a hole ending
    // at 30 counts as through if the next material lies beyond 50. Exactly 50 stays blind, and so
    // does a hole with hits on both sides. The sign is not changed.
    if (hole->iKind == HOLE_BLIND && g_Options.MIN_THRU_DEPTH > 0) {
        double extra = g_Options.MIN_THRU_DEPTH * region->dMaxDiameter;
        if (beyond && !before && region->dAxialEnd + extra < c) {
            hole->iKind = HOLE_BLIND_AS_THRU;
        } else if (before && !beyond && region->dAxialStart - extra > d) {
            hole->iKind = HOLE_BLIND_AS_THRU;
        }
    }
    // Seen from the other side, the threaded surfaces have to come first. This must follow the
    // sign's final value, because the option above can still change it.
    if (s == -1) {
        for (int k = 0; k + 4 <= region->iSurfaceCount; ++k) {
            // Plain, plain, thread, thread becomes thread, thread, plain, plain; the run at k then
            // no longer fits the pattern and is not turned back.
            if (same_kind_run(region, k, 4, 2)) {
                reorder(region, k, {2, 3, 0, 1});
            }
        }
        for (int k = 0; k + 3 <= region->iSurfaceCount; ++k) {
            // The same for one plain surface followed by two threaded ones: the plain one moves to
            // the end.
            if (same_kind_run(region, k, 3, 1)) {
                reorder(region, k, {1, 2, 0});
            }
        }
    }
    *sign = s;
    hole->iDirectionSign = s;
    if (hole->iKind == HOLE_BLIND) {
        holes::log(s == 1 ? "    BLIND HOLE, positive direction" : "    BLIND HOLE, negative direction");
    } else if (hole->iKind == HOLE_BLIND_AS_THRU) {
        holes::log("    BLIND HOLE CHANGE TO THRU HOLE");
    } else {
        holes::log("    THRU HOLE");
    }
    return 0;
}

// Derives the entry side from the plane on which the feature was placed. A non-zero result leaves
// the direction untouched, and the caller then keeps its own.
int CGeometrie::HoleFeatureDirection(SFlaechenbereich* region, int* direction, const double* axis,
                                     OzmMatrix path_trf, int feature_type) {
    if (feature_type != 911) {
        return OZM_TK_E_NOT_FOUND;
    }
    OzmElement tree = nullptr;
    if (OzmFeatureElemtreeCreate(&region->HoleFeature, &tree) != 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    // From here on each return has to go through this, since it frees the element tree.
    auto finish = [&](int status) {
        OzmElementFree(&tree);
        return status;
    };
    OzmValueData placement{}, reference{};
    if (!value_at(tree, 1340, 696, &placement)) {
        return finish(OZM_TK_E_NOT_FOUND);
    }
    if (placement.v.i == 4) {
        return finish(-58);
    }
    OzmModelitem item;
    if (!value_at(tree, 1340, 1341, &reference) || reference.type != OZM_VALUE_SELECTION ||
        OzmSelectionVerify(reference.v.r) != 0 || OzmSelectionModelitemGet(reference.v.r, &item) != 0) {
        return finish(OZM_TK_E_NOT_FOUND);
    }
    // An axis gives no side to enter from, so a second reference must supply the plane; it is
    // looked up only for placement value 5.
    if (item.type == OZM_TYPE_AXIS) {
        if (placement.v.i != 5 || !value_at(tree, 1340, 1677, &reference) ||
            reference.type != OZM_VALUE_SELECTION || OzmSelectionModelitemGet(reference.v.r, &item) != 0) {
            return finish(OZM_TK_E_NOT_FOUND);
        }
    }
    OzmSurface plane = nullptr;
    OzmSurfacedata data;
    if (item.type != OZM_TYPE_SURFACE || OzmGeomitemToSurface(&item, &plane) != 0 ||
        OzmSurfaceDataGet(plane, &data) != 0 || data.type != OZM_SRF_PLANE) {
        return finish(OZM_TK_E_NOT_FOUND);
    }
    // The orientation turns e3 to the side that the surface faces.
    double own[3] = {data.orientation * data.e3[0], data.orientation * data.e3[1],
                     data.orientation * data.e3[2]};
    double normal[3];
    // Brings the normal into the same coordinates as the axis; the product below is only
    // meaningful then.
    OzmVectorTrfEval(own, path_trf, normal);
    double p = normal[0] * axis[0] + normal[1] * axis[1] + normal[2] * axis[2];
    // A product of -1 means that the axis runs against the normal, into the material from the
    // placement plane, so the hole is entered in the axis direction; 1 means the reverse. A
    // slanted plane gives no direction.
    if (near(p, -1)) {
        *direction = 1;
    } else if (near(p, 1)) {
        *direction = -1;
    } else {
        return finish(OZM_TK_E_NOT_FOUND);
    }
    return finish(0);
}

// Names the chart axis that the hole runs along and returns the axial value of the entry side as
// the reference: dAxialStart for sign 1, otherwise dAxialEnd.
int CGeometrie::CheckDirection(SFlaechenbereich* region, SHoleData* hole, int sign, OzmMatrix m,
                               double* reference) {
    holes::log("  CHECK DIRECTION");
    *reference = sign == 1 ? region->dAxialStart : region->dAxialEnd;
    // Stays in place when the hole is parallel to none of the chart axes.
    btk::u16::copy(hole->szDirection, 32, u"?");
    static const char16_t* names[3][2] = {{u"+X", u"-X"}, {u"+Y", u"-Y"}, {u"+Z", u"-Z"}};
    const double* v = region->AxisDirection;
    for (int axis = 0; axis < 3; ++axis) {
        // The rows of m serve as the chart's axes. With axis (0, 0, 1), sign -1 and a third row of
        // (0, 0, 1) the product is -1 and the text becomes "-Z".
        double p = sign * (v[0] * m[axis][0] + v[1] * m[axis][1] + v[2] * m[axis][2]);
        if (near(p, 1)) {
            btk::u16::copy(hole->szDirection, 32, names[axis][0]);
            break;
        }
        if (near(p, -1)) {
            btk::u16::copy(hole->szDirection, 32, names[axis][1]);
            break;
        }
    }
    holes::log("    %s", btk::u16::narrow(hole->szDirection).c_str());
    return 0;
}
