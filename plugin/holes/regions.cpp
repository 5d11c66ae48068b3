// Surface regions: the collected surfaces merged into axes, runs of touching surfaces along each
// axis with thread surfaces placed after the core they are cut into, one region per run worth a
// hole; and the parameters of a region's features.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Smallest excess of a thread's diameter over its core's, and the margin within which two core
// candidates count as equally wide: a thread of 10.0 accepts a core of 8.5 but not one of 10.0.
constexpr double kThreadTolerance = 0.0001;

// One run of touching surfaces along an axis.
struct SBereich {
    // Stays -2 when no member of the run names a feature, because ids of -1 are passed over when
    // it is filled.
    int feature_id = -2;
    OzmArray surfaces = nullptr; // ints: indexes into the surface list, in axis order
    double start = 0, end = 0;
};

// One axis of the temporary list, stored by value in `m_TempBohrachsen`.
struct SBohrachse {
    OzmArray fl_index_arr = nullptr;         // ints: surfaces on the axis, in the order they were found
    OzmArray fl_bereich_zuord_arr = nullptr; // ints, one per surface: -1 while in no run, 1 once in one
    OzmPoint3d point;
    OzmVector direction;
    OzmArray bereich_arr = nullptr; // SBereich records by value
};

// A null handle or a failed size query counts as empty, so loops over arrays that were not
// allocated simply do nothing.
int size_of(OzmArray array) {
    int n = 0;
    if (array && OzmArraySizeGet(array, &n) != 0) {
        n = 0;
    }
    return n;
}

// The handle is used as the address of the first element, so T must be the type whose size was
// given to OzmArrayAlloc. Fetch the pointer again after adding to an array, as the loops below do.
template <class T>
T* items(OzmArray array) {
    return static_cast<T*>(array);
}

double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double cross_length(const double* a, const double* b) {
    double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    return std::sqrt(x * x + y * y + z * z);
}

// Whether a surface lies on an axis: parallel, and its position at the axis's point or on its line.
bool on_axis(const SBohrachse& a, const SInnenRotFl& s, double eps) {
    // For unit directions the cross product's length is the sine of the angle between them. It has
    // no sign, so opposite directions count as parallel too.
    if (cross_length(a.direction, s.Direction) > eps) {
        return false;
    }
    double d[3] = {a.point[0] - s.Position[0], a.point[1] - s.Position[1], a.point[2] - s.Position[2]};
    // With a unit direction the second term is the distance from the surface's position to the
    // line. For an axis through the origin along z and a position of (0, 0, 50), the points are 50
    // apart but the cross product is 0, so the surface is on the axis.
    return std::sqrt(dot3(d, d)) < eps || cross_length(d, a.direction) < eps;
}

// The axes by the foot of their line (its point nearest the origin) on a grid of cells wider than
// the distance between the feet of a surface's line and of any axis it lies on: with unit
// directions at most eps * (1 + R + eps) for positions within R of the origin. So the first axis a
// surface lies on is among the axes of the 27 cells around the surface's own foot, and merging
// stays linear in the surfaces. Without unit directions, finite positions or a tolerance of at least
// 0.00001 every axis shares one cell, which is the plain scan.
class AxisGrid {
public:
    AxisGrid(const std::vector<SInnenRotFl*>& all, double eps) : eps_(eps) {
        double reach = 0;
        bool regular = std::isfinite(eps) && eps >= 1e-5;
        for (const SInnenRotFl* s : all) {
            double length = std::sqrt(dot3(s->Direction, s->Direction));
            const double distance = std::sqrt(dot3(s->Position, s->Position));
            // One irregular surface turns the grid off for all of them, since the bound on the
            // distance between feet holds only if every direction and position meets it.
            regular = regular && std::fabs(length - 1) <= 1e-9 && std::isfinite(distance);
            reach = std::max(reach, distance);
        }
        // Twice the bound, plus a little for rounding, so two matching feet differ by at most one
        // cell in each coordinate. With eps 0.0001 and a reach of 100 the feet are at most about
        // 0.0101 apart and a cell is about 0.0202 wide.
        cell_ = 2 * eps * (1 + reach + eps) + 1e-9 * (1 + reach);
        gridded_ = regular && std::isfinite(cell_) && cell_ > 0;
    }

    // The first of the axes that the surface lies on, or -1.
    int find(const SBohrachse* axes, const SInnenRotFl& s) const {
        int first = -1;
        if (!gridded_) {
            scan(0, axes, s, first);
            return first;
        }
        Cell c = cell_of(s.Position, s.Direction);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    // `first` is carried from cell to cell and only ever lowered, so the result is
                    // the lowest matching index whatever the order in which the 27 cells are
                    // visited.
                    scan(key({c.x + dx, c.y + dy, c.z + dz}), axes, s, first);
                }
            }
        }
        return first;
    }

    // Must be called with rising indexes, and for a new axis before the next find: scan relies on
    // ascending lists, and a later surface can only join an axis that is already entered.
    void add(const SBohrachse& axis, int index) {
        cells_[gridded_ ? key(cell_of(axis.point, axis.direction)) : 0].push_back(index);
    }

private:
    struct Cell {
        std::int64_t x, y, z;
    };

    Cell cell_of(const double* point, const double* direction) const {
        // Taking away the part along the direction leaves the foot: point (3, 4, 50) with
        // direction (0, 0, 1) gives (3, 4, 0). Reversing the direction changes the sign of both
        // factors, so opposite directions give the same foot.
        double along = dot3(point, direction);
        auto at = [&](int k) {
            return static_cast<std::int64_t>(std::floor((point[k] - along * direction[k]) / cell_));
        };
        return {at(0), at(1), at(2)};
    }

    // Feet lie within R of the origin, so cells within 1 / (2 eps) on each axis: 21 bits for an eps
    // of at least 0.00001.
    static std::uint64_t key(Cell c) {
        // The offset of 1048576 makes negative cell numbers positive before they are packed into
        // 21 bits each: cell -3 becomes 1048573. Without it the sign bits would spill into the
        // neighbouring fields.
        constexpr std::int64_t offset = 1 << 20;
        return (std::uint64_t(c.x + offset) << 42) | (std::uint64_t(c.y + offset) << 21) |
               std::uint64_t(c.z + offset);
    }

    // A cell's axes are in ascending order: the first the surface lies on is the cell's answer.
    void scan(std::uint64_t at, const SBohrachse* axes, const SInnenRotFl& s, int& first) const {
        // Looked up with find, not with the index operator, so probing empty neighbour cells adds
        // no entries to the map.
        auto it = cells_.find(at);
        if (it == cells_.end()) {
            return;
        }
        for (int index : it->second) {
            // The list ascends, so nothing from here on can beat the match already held. With
            // `first` at 4 and a cell holding 2 and 7, axis 2 is still tested and 7 ends the scan.
            if (first >= 0 && index >= first) {
                return;
            }
            if (on_axis(axes[index], s, eps_)) {
                first = index;
                return;
            }
        }
    }

    double eps_;
    double cell_ = 0;
    bool gridded_ = false;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

bool is_plane(const SInnenRotFl& s) {
    return s.iSurfaceType == OZM_SRF_PLANE;
}

// The run member a thread surface is cut into, or -1.
int thread_core(const int* run, int run_size, const std::vector<SInnenRotFl*>& all, const SInnenRotFl& thread) {
    // A position within the run, not an index into `all`; the caller inserts the thread right
    // behind it.
    int chosen = -1;
    for (int k = 0; k < run_size; ++k) {
        const SInnenRotFl& m = *all[run[k]];
        // A core has the thread's surface type, is narrower by at least the tolerance, has a
        // second diameter no larger than the thread's first, and overlaps or meets the thread
        // along the axis. The axial test has no slack here, unlike the one for joining a run.
        bool fits = m.iSurfaceType == thread.iSurfaceType &&
                    thread.dDiameter - m.dDiameter >= kThreadTolerance && m.dDiameter2 <= thread.dDiameter &&
                    m.dAxialStart <= thread.dAxialEnd && thread.dAxialStart <= m.dAxialEnd;
        if (!fits) {
            continue;
        }
        if (chosen < 0) {
            chosen = k;
            continue;
        }
        const SInnenRotFl& c = *all[run[chosen]];
        // A later candidate replaces the chosen one unless both its diameters differ and at least
        // one is smaller. After 8.5/8.5, a candidate of 6/6 is turned down and one of 9/9 is
        // taken; an equal one is taken as well, so ties go to the last.
        bool both_differ = std::fabs(m.dDiameter - c.dDiameter) > kThreadTolerance &&
                           std::fabs(m.dDiameter2 - c.dDiameter2) > kThreadTolerance;
        bool smaller = m.dDiameter < c.dDiameter || m.dDiameter2 < c.dDiameter2;
        if (!(both_differ && smaller)) {
            chosen = k;
        }
    }
    return chosen;
}

const char* model_type_text(OzmMdl model) {
    // Zero matches no case, so a query that leaves the value untouched ends in "?".
    int type = 0;
    OzmMdlTypeGet(model, &type);
    switch (type) {
    case 1:
        return "ASM";
    case 2:
        return "PRT";
    case 4:
        return "DRW";
    case 11:
        return "SEC";
    case 33:
        return "FRM";
    default:
        return "?";
    }
}

void visit_parameters(const OzmModelitem* owner, SHoleData* hole) {
    OzmParameterVisit(owner, nullptr, CVisit::CollectParameters, &hole->Parameters);
}

// The feature of the first external parent of reference type 1, or none.
bool external_parent(const OzmModelitem* feature, OzmModelitem* parent_feature) {
    OzmArray parents = nullptr;
    if (OzmFeatureExternParentsGet(feature, 1, &parents) != 0) {
        return false;
    }
    int count = 0;
    OzmArraySizeGet(parents, &count);
    // The parent is looked up before the array is freed, because the array's first element is the
    // input of the lookup.
    bool found = count > 0 && OzmExtRefFeatGet(static_cast<OzmModelitem*>(parents), parent_feature) == 0;
    OzmExtRefInfoFree(&parents);
    return found;
}

} // namespace

int CGeometrie::ErmittleFlaechenbereiche() {
    const char16_t* log_name = u"CGeometrie::ErmittleFlaechenbereiche()";
    const CKRZ_TrailScope trail(log_name);
    holes::log("%s", "");
    holes::log("  MERGE SURFACES TO AXES");
    holes::log("  ----------------------");
    // The lower limit also keeps eps above the 0.00001 that AxisGrid needs for its cells: a
    // setting of 0 becomes 0.0001.
    const double eps = std::max(g_Options.EPSILON_BORETABLE, 0.0001);

    OzmArray m_TempBohrachsen = nullptr;
    int status = OzmArrayAlloc(0, sizeof(SBohrachse), 1, &m_TempBohrachsen);
    CKRZ_Text::TrailResult(u"OzmArrayAlloc()", log_name, status, status != 0);
    if (status != 0) {
        return status;
    }
    // Every way out frees the axes, their runs and the runs' surface arrays.
    struct AxesGuard {
        // A reference, not a copy of the handle: adding an axis passes the handle's address and
        // may change it, and the destructor must free the array as it stands at the end.
        OzmArray& axes;
        ~AxesGuard() {
            for (int i = 0, n = size_of(axes); i < n; ++i) {
                SBohrachse& a = items<SBohrachse>(axes)[i];
                for (int r = 0, runs = size_of(a.bereich_arr); r < runs; ++r) {
                    OzmArrayFree(&items<SBereich>(a.bereich_arr)[r].surfaces);
                }
                OzmArrayFree(&a.fl_index_arr);
                OzmArrayFree(&a.fl_bereich_zuord_arr);
                OzmArrayFree(&a.bereich_arr);
            }
            OzmArrayFree(&axes);
        }
    } guard{m_TempBohrachsen};

    // Only the pointers are copied. The axial extents written further down therefore land in the
    // surfaces of `m_InnenRotFlListe` themselves.
    std::vector<SInnenRotFl*> all;
    if (m_InnenRotFlListe) {
        const int count = size_of(m_InnenRotFlListe);
        all.assign(items<SInnenRotFl*>(m_InnenRotFlListe), items<SInnenRotFl*>(m_InnenRotFlListe) + count);
    }
    // An existing list is kept and new regions are appended to it, so the final count and the
    // return value cover earlier entries too.
    if (!m_FlaechenbereichsListe) {
        if (int alloc = OzmArrayAlloc(0, sizeof(SFlaechenbereich*), 1, &m_FlaechenbereichsListe)) {
            return alloc;
        }
    }

    AxisGrid grid(all, eps);
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        const SInnenRotFl& s = *all[i];
        const int found = grid.find(items<SBohrachse>(m_TempBohrachsen), s);
        if (found >= 0) {
            // The address of the field inside the list is passed, so that a handle changed by the
            // add is stored where the axis is kept.
            if (int add = OzmArrayObjectAdd(&items<SBohrachse>(m_TempBohrachsen)[found].fl_index_arr, -1, 1, &i)) {
                CKRZ_Text::TrailResult(u"OzmArrayObjectAdd(m_TempBohrachsen[].fl_index_arr)", log_name, add, true);
            }
            continue;
        }
        SBohrachse tmp_bohrachse;
        // The first surface found on an axis fixes its point and direction for good; surfaces that
        // join later do not shift it. The order of the surface list therefore decides the
        // reference point of all axial values.
        std::copy(s.Position, s.Position + 3, tmp_bohrachse.point);
        std::copy(s.Direction, s.Direction + 3, tmp_bohrachse.direction);
        if (OzmArrayAlloc(0, sizeof(int), 1, &tmp_bohrachse.fl_index_arr) != 0) {
            FileData::LogWrite(u"    Failed (Alloc)");
            continue;
        }
        if (int add = OzmArrayObjectAdd(&tmp_bohrachse.fl_index_arr, -1, 1, &i)) {
            CKRZ_Text::TrailResult(u"OzmArrayObjectAdd(tmp_bohrachse.fl_index_arr)", log_name, add, true);
        }
        // The record is copied with its handles, so after a successful add the index array belongs
        // to the list and the local copy must not free it. Only the failure path does.
        if (int add = OzmArrayObjectAdd(&m_TempBohrachsen, -1, 1, &tmp_bohrachse)) {
            CKRZ_Text::TrailResult(u"OzmArrayObjectAdd(m_TempBohrachsen)", log_name, add, true);
            OzmArrayFree(&tmp_bohrachse.fl_index_arr);
            continue;
        }
        const int added = size_of(m_TempBohrachsen) - 1;
        grid.add(items<SBohrachse>(m_TempBohrachsen)[added], added);
    }

    const int axes_count = size_of(m_TempBohrachsen);
    for (int ax = 0; ax < axes_count; ++ax) {
        if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        SBohrachse& a = items<SBohrachse>(m_TempBohrachsen)[ax];
        int n = 0;
        status = OzmArraySizeGet(a.fl_index_arr, &n);
        CKRZ_Text::TrailResult(u"OzmArraySizeGet(m_TempBohrachsen[].fl_index_arr)", log_name, status, status != 0);
        if (status != 0) {
            continue;
        }
        // This pointer can be held through the whole loop body because no surface is added to an
        // axis once the merging above is done.
        int* index = items<int>(a.fl_index_arr);
        for (int k = 0; k < n; ++k) {
            SInnenRotFl& s = *all[index[k]];
            double dmin[3] = {s.Min[0] - a.point[0], s.Min[1] - a.point[1], s.Min[2] - a.point[2]};
            double dmax[3] = {s.Max[0] - a.point[0], s.Max[1] - a.point[1], s.Max[2] - a.point[2]};
            // Projects the two box corners onto the axis, measured from its point. They swap when
            // the direction runs downwards, hence min and max: with point z 10, direction (0, 0,
            // -1) and a box from z 0 to 5, p is 10 and q is 5, so the extent is 5 to 10.
            const double p = dot3(dmin, a.direction), q = dot3(dmax, a.direction);
            s.dAxialStart = std::min(p, q);
            s.dAxialEnd = std::max(p, q);
        }
        if (OzmArrayAlloc(n, sizeof(int), 1, &a.fl_bereich_zuord_arr) != 0) {
            FileData::LogWrite(u"    Failed (Alloc - fl_bereich_zuord_arr)");
            continue;
        }
        if (OzmArrayAlloc(0, sizeof(SBereich), 1, &a.bereich_arr) != 0) {
            FileData::LogWrite(u"    Failed (Alloc - bereich_arr)");
            continue;
        }
        int* assigned = items<int>(a.fl_bereich_zuord_arr);
        std::fill(assigned, assigned + n, -1);
        // Each turn builds one run around a seed. The seed is marked at once, so the number of
        // free surfaces falls every turn and the loop ends.
        for (;;) {
            int seed = -1;
            // Surfaces that are neither thread nor plane seed first, so that runs grow from
            // possible cores. Only when these are used up does the second search take leftover
            // threads and planes.
            for (int k = 0; k < n && seed < 0; ++k) {
                const SInnenRotFl& s = *all[index[k]];
                if (assigned[k] == -1 && s.iThread == 0 && !is_plane(s)) {
                    seed = k;
                }
            }
            for (int k = 0; k < n && seed < 0; ++k) {
                if (assigned[k] == -1) {
                    seed = k;
                }
            }
            if (seed < 0) {
                break;
            }
            SBereich run;
            if (OzmArrayAlloc(0, sizeof(int), 1, &run.surfaces) != 0) {
                FileData::LogWrite(u"    Failed (Alloc)");
                return OZM_TK_GENERAL_ERROR;
            }
            OzmArrayObjectAdd(&run.surfaces, -1, 1, &index[seed]);
            run.start = all[index[seed]]->dAxialStart;
            run.end = all[index[seed]]->dAxialEnd;
            assigned[seed] = 1;
            // Every surface added can widen the span and bring others within reach, so the sweep
            // repeats until one adds nothing. With a seed from 0 to 10 and the list holding 20 to
            // 30 before 10 to 20, the first is refused, the second extends the run to 20, and the
            // next pass takes the first.
            for (bool added = true; added;) {
                added = false;
                // Pass 1 takes plain surfaces only and pass 2 admits threads, so the cores within
                // reach are normally in the run before a thread looks for one.
                for (int pass = 1; pass <= 2; ++pass) {
                    for (int k = 0; k < n; ++k) {
                        const SInnenRotFl& s = *all[index[k]];
                        // Planes never join a run, so each ends up as the seed of its own. Gaps of
                        // up to eps between the extents still count as touching.
                        const bool candidate = assigned[k] == -1 && !is_plane(s) && (pass == 2 || s.iThread == 0) &&
                                               s.dAxialStart <= run.end + eps && run.start - eps <= s.dAxialEnd;
                        if (!candidate) {
                            continue;
                        }
                        const int members = size_of(run.surfaces);
                        const int* member = items<int>(run.surfaces);
                        int at = members;
                        if (s.iThread == 0) {
                            // Inserts before the first member that starts later, which puts equal
                            // starts behind those already there: a surface starting at 5 goes to
                            // position 3 among starts 0, 5, 5, 9.
                            at = static_cast<int>(std::find_if(member, member + members,
                                                               [&](int m) {
                                                                   return all[m]->dAxialStart > s.dAxialStart;
                                                               }) -
                                                  member);
                        } else {
                            const int core = thread_core(member, members, all, s);
                            if (core < 0) {
                                btk::u16::copy(m_szLine, 256, holes::format("  IGNORE THREAD %i!", s.iSurfaceId));
                                FileData::LogWrite(m_szLine);
                                // The thread stays unassigned: later sweeps try it again, so the
                                // message can repeat, and if no run takes it, it becomes a seed
                                // itself.
                                continue;
                            }
                            at = core + 1;
                        }
                        if (OzmArrayObjectAdd(&run.surfaces, at, 1, &index[k]) != 0) {
                            // Leaves `added` alone, so a surface whose insertion keeps failing
                            // cannot hold the sweep in an endless loop.
                            continue;
                        }
                        assigned[k] = 1;
                        run.start = std::min(run.start, s.dAxialStart);
                        run.end = std::max(run.end, s.dAxialEnd);
                        added = true;
                    }
                }
            }
            const int members = size_of(run.surfaces);
            // The first member in run order that names a feature decides, and for each member the
            // feature in the referenced model goes before its own.
            for (int k = 0; k < members; ++k) {
                const SInnenRotFl& s = *all[items<int>(run.surfaces)[k]];
                if (s.pRefMdl && s.RefFeature.id != -1) {
                    run.feature_id = s.RefFeature.id;
                    break;
                }
                if (s.Feature.id != -1) {
                    run.feature_id = s.Feature.id;
                    break;
                }
            }
            // Once added, the run's surface array is reached through the axis and freed by the
            // guard; after a failed add it has to be freed here.
            if (OzmArrayObjectAdd(&a.bereich_arr, -1, 1, &run) != 0) {
                OzmArrayFree(&run.surfaces);
            }
        }
    }

    for (int ax = 0; ax < axes_count; ++ax) {
        const SBohrachse& a = items<SBohrachse>(m_TempBohrachsen)[ax];
        const int runs = size_of(a.bereich_arr);
        const SBereich* run = items<SBereich>(a.bereich_arr);
        // Judged over all runs of the axis together: one surface that is neither plane nor thread
        // is enough, while an axis of planes and threads alone yields no region.
        bool worth = false;
        for (int r = 0; r < runs; ++r) {
            for (int k = 0, members = size_of(run[r].surfaces); k < members; ++k) {
                const SInnenRotFl& s = *all[items<int>(run[r].surfaces)[k]];
                worth = worth || (!is_plane(s) && s.iThread == 0);
            }
        }
        if (!worth) {
            continue;
        }
        for (int r = 0; r < runs; ++r) {
            const int members = size_of(run[r].surfaces);
            const int* member = items<int>(run[r].surfaces);
            const SInnenRotFl& only = *all[member[0]];
            // A lone plane or a lone cylindrical thread makes no region even on an axis that
            // qualifies. A lone thread of another surface type still does.
            if (members == 1 && (is_plane(only) || (only.iSurfaceType == OZM_SRF_CYL && only.iThread))) {
                continue;
            }
            auto* region = new SFlaechenbereich;
            std::copy(a.point, a.point + 3, region->AxisPoint);
            std::copy(a.direction, a.direction + 3, region->AxisDirection);
            region->iFeatureId = run[r].feature_id;
            region->dAxialStart = run[r].start;
            region->dAxialEnd = run[r].end;
            if (OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &region->Surfaces) != 0) {
                delete region;
                FileData::LogWrite(u"    Failed (Alloc)");
                return OZM_TK_GENERAL_ERROR;
            }
            for (int k = 0; k < members; ++k) {
                // The region gets its own copy of each surface record, taken after the axial
                // extents were set, so changes to the collected list do not reach it.
                auto* copy = new SInnenRotFl(*all[member[k]]);
                OzmArrayObjectAdd(&region->Surfaces, -1, 1, &copy);
            }
            region->iSurfaceCount = members;
            if (int add = OzmArrayObjectAdd(&m_FlaechenbereichsListe, -1, 1, &region)) {
                CKRZ_Text::TrailResult(u"OzmArrayObjectAdd(m_FlaechenbereichsListe)", log_name, add, true);
            }
        }
    }
    // Set before the debug output, so the count is already valid if the user aborts during the
    // listing.
    m_nFlaechenbereiche = size_of(m_FlaechenbereichsListe);

    if (g_Options.TVQ_DEBUG_INFO) {
        int d = g_Options.DIGITS;
        for (int i = 0; i < m_nFlaechenbereiche; ++i) {
            if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
                return OZM_TK_USER_ABORT;
            }
            const SFlaechenbereich* r = static_cast<SFlaechenbereich**>(m_FlaechenbereichsListe)[i];
            holes::log("  %3i. POS(%.*lf|%.*lf|%.*lf)", i + 1, d, r->AxisPoint[0], d, r->AxisPoint[1], d,
                       r->AxisPoint[2]);
            holes::log("       DIR(%.*lf|%.*lf|%.*lf)", d, r->AxisDirection[0], d, r->AxisDirection[1], d,
                       r->AxisDirection[2]);
            holes::log("       %i SURFACE FOUND:", r->iSurfaceCount);
            for (int k = 0; k < r->iSurfaceCount; ++k) {
                const SInnenRotFl* s = r->Surface(k);
                char16_t type_name[64] = {};
                CKRZ_Text::SurfaceTypeName(s->iSurfaceType, type_name);
                holes::log(s->iThread == 1 ? "           %s (THREAD) in %s.%s (ID=%s)"
                                           : "           %s in %s.%s (ID=%s)",
                           btk::u16::narrow(type_name).c_str(), btk::u16::narrow(s->szMdlName).c_str(),
                           model_type_text(s->pMdl), btk::u16::narrow(s->szIdPath).c_str());
            }
        }
        holes::log("    Number of axis-areas found = %i\n", m_nFlaechenbereiche);
    }
    return m_nFlaechenbereiche == 0 ? OZM_TK_E_NOT_FOUND : 0;
}

int CGeometrie::CheckParameter(SFlaechenbereich* region, SHoleData* hole) {
    FileData::LogWrite(u"  CHECK PARAMETER");
    for (int k = 0; k < region->iSurfaceCount; ++k) {
        SInnenRotFl* s = region->Surface(k);
        // Starts as a failure, so the surface's own feature supplies the name unless the
        // referenced feature has already given one. Every surface writes to the same field, so the
        // last one with a name wins.
        int named = OZM_TK_E_NOT_FOUND;
        if (s->pRefMdl) {
            if (s->RefFeature.owner) {
                named = OzmModelitemNameGet(&s->RefFeature, hole->szFeatureName);
                visit_parameters(&s->RefFeature, hole);
            }
            if (s->RefItem.owner) {
                visit_parameters(&s->RefItem, hole);
            }
        }
        if (s->Feature.owner) {
            if (named != 0) {
                OzmModelitemNameGet(&s->Feature, hole->szFeatureName);
            }
            visit_parameters(&s->Feature, hole);
        }
        if (s->Surface.owner) {
            visit_parameters(&s->Surface, hole);
        }
        OzmModelitem parent;
        // For this feature type the parameters of its first external parent are collected as well,
        // after those of the surface's own items.
        if (s->iFeatType == 947 && external_parent(&s->Feature, &parent)) {
            visit_parameters(&parent, hole);
        }
    }
    // A separate sweep, so the pattern parameters are asked for only after the direct parameters
    // of every surface have been collected.
    if (g_Options.CONSIDER_PARAMETERS_FROM_PARENT) {
        for (int k = 0; k < region->iSurfaceCount; ++k) {
            SInnenRotFl* s = region->Surface(k);
            if (s->RefFeature.owner) {
                CUtilities::GetPatternParameters(&s->RefFeature, hole->Parameters);
            }
            if (s->Feature.owner) {
                CUtilities::GetPatternParameters(&s->Feature, hole->Parameters);
            }
            OzmModelitem parent;
            if (s->iFeatType == 947 && external_parent(&s->Feature, &parent)) {
                CUtilities::GetPatternParameters(&parent, hole->Parameters);
            }
        }
    }
    for (INT_PTR i = 0; i < hole->Parameters.GetSize(); ++i) {
        const SParameter& p = hole->Parameters[i];
        // The name alone marks the hole as ignored; the parameter's value is not looked at. The
        // flag is only set here, never cleared.
        if (btk::u16::view(p.szName) == u"KRZ_NOCHART") {
            hole->iIgnore = 1;
        }
        if (g_Options.TVQ_DEBUG_INFO) {
            btk::u16::copy(region->szLine, 256,
                           holes::format("    %s=%s", btk::u16::narrow(p.szName).c_str(),
                                         btk::u16::narrow(p.szValueText).c_str()));
            FileData::LogWrite(region->szLine);
        }
    }
    // Finding no parameters is only logged; the result is still 0.
    if (hole->Parameters.GetSize() == 0) {
        FileData::LogWrite(u"    NO PARAMETER FOUND");
    }
    return 0;
}
