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

constexpr double kThreadTolerance = 0.0001;

struct SBereich {
    int iFeatureId = -2;
    std::vector<int> Surfaces; // indexes into the surface list, in axis order
    double dStart = 0, dEnd = 0;
};

struct SBohrachse {
    std::vector<int> Indexes;  // surfaces on the axis, in the order they were found
    std::vector<int> Assigned; // -1 while in no run
    OzmPoint3d Point;
    OzmVector Direction;
    std::vector<SBereich> Runs;
};

double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double cross_length(const double* a, const double* b) {
    double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    return std::sqrt(x * x + y * y + z * z);
}

// Whether a surface lies on an axis: parallel, and its position at the axis's point or on its line.
bool on_axis(const SBohrachse& a, const SInnenRotFl& s, double eps) {
    if (cross_length(a.Direction, s.Direction) > eps) {
        return false;
    }
    double d[3] = {a.Point[0] - s.Position[0], a.Point[1] - s.Position[1], a.Point[2] - s.Position[2]};
    return std::sqrt(dot3(d, d)) < eps || cross_length(d, a.Direction) < eps;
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
            regular = regular && std::fabs(length - 1) <= 1e-9 && std::isfinite(distance);
            reach = std::max(reach, distance);
        }
        cell_ = 2 * eps * (1 + reach + eps) + 1e-9 * (1 + reach);
        gridded_ = regular && std::isfinite(cell_) && cell_ > 0;
    }

    // The first of the axes that the surface lies on, or -1.
    int find(const std::vector<SBohrachse>& axes, const SInnenRotFl& s) const {
        int first = -1;
        if (!gridded_) {
            scan(0, axes, s, first);
            return first;
        }
        Cell c = cell_of(s.Position, s.Direction);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    scan(key({c.x + dx, c.y + dy, c.z + dz}), axes, s, first);
                }
            }
        }
        return first;
    }

    void add(const SBohrachse& axis, int index) {
        cells_[gridded_ ? key(cell_of(axis.Point, axis.Direction)) : 0].push_back(index);
    }

private:
    struct Cell {
        std::int64_t x, y, z;
    };

    Cell cell_of(const double* point, const double* direction) const {
        double along = dot3(point, direction);
        auto at = [&](int k) {
            return static_cast<std::int64_t>(std::floor((point[k] - along * direction[k]) / cell_));
        };
        return {at(0), at(1), at(2)};
    }

    // Feet lie within R of the origin, so cells within 1 / (2 eps) on each axis: 21 bits for an eps
    // of at least 0.00001.
    static std::uint64_t key(Cell c) {
        constexpr std::int64_t offset = 1 << 20;
        return (std::uint64_t(c.x + offset) << 42) | (std::uint64_t(c.y + offset) << 21) |
               std::uint64_t(c.z + offset);
    }

    // A cell's axes are in ascending order: the first the surface lies on is the cell's answer.
    void scan(std::uint64_t at, const std::vector<SBohrachse>& axes, const SInnenRotFl& s, int& first) const {
        auto it = cells_.find(at);
        if (it == cells_.end()) {
            return;
        }
        for (int index : it->second) {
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
int thread_core(const std::vector<int>& run, const std::vector<SInnenRotFl*>& all,
                const SInnenRotFl& thread) {
    int chosen = -1;
    for (std::size_t k = 0; k < run.size(); ++k) {
        const SInnenRotFl& m = *all[run[k]];
        bool fits = m.iSurfaceType == thread.iSurfaceType &&
                    thread.dDiameter - m.dDiameter >= kThreadTolerance && m.dDiameter2 <= thread.dDiameter &&
                    m.dAxialStart <= thread.dAxialEnd && thread.dAxialStart <= m.dAxialEnd;
        if (!fits) {
            continue;
        }
        if (chosen < 0) {
            chosen = static_cast<int>(k);
            continue;
        }
        const SInnenRotFl& c = *all[run[chosen]];
        bool both_differ = std::fabs(m.dDiameter - c.dDiameter) > kThreadTolerance &&
                           std::fabs(m.dDiameter2 - c.dDiameter2) > kThreadTolerance;
        bool smaller = m.dDiameter < c.dDiameter || m.dDiameter2 < c.dDiameter2;
        if (!(both_differ && smaller)) {
            chosen = static_cast<int>(k);
        }
    }
    return chosen;
}

const char* model_type_text(OzmMdl model) {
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
    const double eps = std::max(g_Options.EPSILON_BORETABLE, 0.0001);

    std::vector<SInnenRotFl*> all;
    if (m_InnenRotFlListe) {
        int count = 0;
        OzmArraySizeGet(m_InnenRotFlListe, &count);
        all.assign(static_cast<SInnenRotFl**>(m_InnenRotFlListe),
                   static_cast<SInnenRotFl**>(m_InnenRotFlListe) + count);
    }
    if (!m_FlaechenbereichsListe) {
        if (int status = OzmArrayAlloc(0, sizeof(SFlaechenbereich*), 1, &m_FlaechenbereichsListe)) {
            return status;
        }
    }
    std::vector<SBohrachse> axes;
    AxisGrid grid(all, eps);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        const SInnenRotFl& s = *all[i];
        int found = grid.find(axes, s);
        if (found >= 0) {
            axes[found].Indexes.push_back(static_cast<int>(i));
        } else {
            SBohrachse axis;
            std::copy(s.Position, s.Position + 3, axis.Point);
            std::copy(s.Direction, s.Direction + 3, axis.Direction);
            axis.Indexes.push_back(static_cast<int>(i));
            axes.push_back(axis);
            grid.add(axes.back(), static_cast<int>(axes.size()) - 1);
        }
    }

    for (SBohrachse& a : axes) {
        if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        for (int i : a.Indexes) {
            SInnenRotFl& s = *all[i];
            double dmin[3] = {s.Min[0] - a.Point[0], s.Min[1] - a.Point[1], s.Min[2] - a.Point[2]};
            double dmax[3] = {s.Max[0] - a.Point[0], s.Max[1] - a.Point[1], s.Max[2] - a.Point[2]};
            double p = dot3(dmin, a.Direction), q = dot3(dmax, a.Direction);
            s.dAxialStart = std::min(p, q);
            s.dAxialEnd = std::max(p, q);
        }
        a.Assigned.assign(a.Indexes.size(), -1);
        for (;;) {
            int seed = -1;
            for (std::size_t k = 0; k < a.Indexes.size() && seed < 0; ++k) {
                const SInnenRotFl& s = *all[a.Indexes[k]];
                if (a.Assigned[k] == -1 && s.iThread == 0 && !is_plane(s)) {
                    seed = static_cast<int>(k);
                }
            }
            for (std::size_t k = 0; k < a.Indexes.size() && seed < 0; ++k) {
                if (a.Assigned[k] == -1) {
                    seed = static_cast<int>(k);
                }
            }
            if (seed < 0) {
                break;
            }
            SBereich run;
            run.Surfaces.push_back(a.Indexes[seed]);
            run.dStart = all[a.Indexes[seed]]->dAxialStart;
            run.dEnd = all[a.Indexes[seed]]->dAxialEnd;
            a.Assigned[seed] = 1;
            for (bool added = true; added;) {
                added = false;
                for (int pass = 1; pass <= 2; ++pass) {
                    for (std::size_t k = 0; k < a.Indexes.size(); ++k) {
                        const SInnenRotFl& s = *all[a.Indexes[k]];
                        bool candidate = a.Assigned[k] == -1 && !is_plane(s) &&
                                         (pass == 2 || s.iThread == 0) && s.dAxialStart <= run.dEnd + eps &&
                                         run.dStart - eps <= s.dAxialEnd;
                        if (!candidate) {
                            continue;
                        }
                        if (s.iThread == 0) {
                            auto at = std::find_if(run.Surfaces.begin(), run.Surfaces.end(), [&](int m) {
                                return all[m]->dAxialStart > s.dAxialStart;
                            });
                            run.Surfaces.insert(at, a.Indexes[k]);
                        } else {
                            int core = thread_core(run.Surfaces, all, s);
                            if (core < 0) {
                                btk::u16::copy(m_szLine, 256,
                                               holes::format("  IGNORE THREAD %i!", s.iSurfaceId));
                                FileData::LogWrite(m_szLine);
                                continue;
                            }
                            run.Surfaces.insert(run.Surfaces.begin() + core + 1, a.Indexes[k]);
                        }
                        a.Assigned[k] = 1;
                        run.dStart = std::min(run.dStart, s.dAxialStart);
                        run.dEnd = std::max(run.dEnd, s.dAxialEnd);
                        added = true;
                    }
                }
            }
            for (int m : run.Surfaces) {
                const SInnenRotFl& s = *all[m];
                if (s.pRefMdl && s.RefFeature.id != -1) {
                    run.iFeatureId = s.RefFeature.id;
                    break;
                }
                if (s.Feature.id != -1) {
                    run.iFeatureId = s.Feature.id;
                    break;
                }
            }
            a.Runs.push_back(run);
        }
    }

    for (const SBohrachse& a : axes) {
        bool worth = false;
        for (const SBereich& run : a.Runs) {
            for (int m : run.Surfaces) {
                worth = worth || (!is_plane(*all[m]) && all[m]->iThread == 0);
            }
        }
        if (!worth) {
            continue;
        }
        for (const SBereich& run : a.Runs) {
            const SInnenRotFl& only = *all[run.Surfaces.front()];
            if (run.Surfaces.size() == 1 &&
                (is_plane(only) || (only.iSurfaceType == OZM_SRF_CYL && only.iThread))) {
                continue;
            }
            auto* region = new SFlaechenbereich;
            std::copy(a.Point, a.Point + 3, region->AxisPoint);
            std::copy(a.Direction, a.Direction + 3, region->AxisDirection);
            region->iFeatureId = run.iFeatureId;
            region->dAxialStart = run.dStart;
            region->dAxialEnd = run.dEnd;
            if (OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &region->Surfaces) != 0) {
                delete region;
                FileData::LogWrite(u"    Failed (Alloc)");
                return OZM_TK_GENERAL_ERROR;
            }
            for (int m : run.Surfaces) {
                auto* copy = new SInnenRotFl(*all[m]);
                OzmArrayObjectAdd(&region->Surfaces, -1, 1, &copy);
            }
            region->iSurfaceCount = static_cast<int>(run.Surfaces.size());
            if (int status = OzmArrayObjectAdd(&m_FlaechenbereichsListe, -1, 1, &region)) {
                CKRZ_Text::TrailResult(u"OzmArrayObjectAdd(m_FlaechenbereichsListe)", log_name, status, true);
            }
        }
    }
    m_nFlaechenbereiche = 0;
    if (m_FlaechenbereichsListe) {
        OzmArraySizeGet(m_FlaechenbereichsListe, &m_nFlaechenbereiche);
    }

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
        if (s->iFeatType == 947 && external_parent(&s->Feature, &parent)) {
            visit_parameters(&parent, hole);
        }
    }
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
    if (hole->Parameters.GetSize() == 0) {
        FileData::LogWrite(u"    NO PARAMETER FOUND");
    }
    return 0;
}
