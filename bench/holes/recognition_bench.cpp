// Hole recognition (surface records, regions and classification) on synthetic parts of 100 to
// 100,000 surfaces: through holes on a grid, each cylinder as two halves, in a plate whose two
// faces have an opening a hole. The reference does the same recognition written plainly over the
// surfaces' data (no selections, records or regions); the time per surface at each size shows how far
// recognition is from linear.
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "toolkit/api/ozm_calls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using kormo::Model;
using kormo::session;

void attach() {
    static bool attached = false;
    if (attached) {
        return;
    }
    setenv("TVQ_STARTUP", "NO", 1);
    kormo::Plugin plugin;
    plugin.name = "tvq100";
    plugin.app_id = 7;
    session().plugins.push_back(plugin);
    const auto& table = session().function_table();
    tvq::HostStart start;
    start.version = "31";
    start.build = "2012130";
    start.text_dir = "/nonexistent";
    start.exec_path = "";
    start.exec_path_wide = u"";
    start.application_id = 7;
    start.table = table.data();
    start.table_count = static_cast<int>(table.size());
    start.language_key = 3;
    tvq::attach_to_host(start, nullptr);
    attached = true;
}

kormo::Feature feature(int id, int type, const char* name) {
    kormo::Feature f;
    f.id = id;
    f.type = type;
    f.name = name;
    return f;
}

// A part with surfaces / 2 through holes of diameter 4 in a plate 10 thick, whose top and bottom
// faces have one inner loop a hole.
Model* part(int surfaces) {
    static std::map<int, Model*> made;
    if (made.count(surfaces)) {
        return made[surfaces];
    }
    auto m = std::make_unique<Model>();
    m->name = "BENCH_" + std::to_string(surfaces);
    int holes = surfaces / 2;
    int side = 1;
    while (side * side < holes) {
        ++side;
    }
    m->features.push_back(feature(1, 917, "PLATE"));
    m->csys.push_back({2, "CS0", 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    int id = 10;
    for (double z : {0.0, 10.0}) {
        kormo::Surface face;
        face.id = id++;
        face.feature = 1;
        face.origin = {0, 0, z};
        face.axis = {0, 0, z == 0 ? -1.0 : 1.0};
        double far = 10.0 * side;
        face.outer.points = {{-5, -5, z}, {far, -5, z}, {far, far, z}, {-5, far, z}};
        for (int h = 0; h < holes; ++h) {
            face.inner.push_back({true, {}, {10.0 * (h % side), 10.0 * (h / side), z}, 2});
        }
        m->surfaces.push_back(face);
    }
    for (int h = 0; h < holes; ++h) {
        int hole = id++;
        m->features.push_back(feature(hole, 911, "HOLE"));
        for (int half = 0; half < 2; ++half) {
            kormo::Surface s;
            s.id = id++;
            s.type = kormo::SurfaceType::cylinder;
            s.feature = hole;
            s.orientation = -1;
            s.same_group = hole;
            s.origin = {10.0 * (h % side), 10.0 * (h / side), 10};
            s.axis = {0, 0, -1};
            s.radius = 2;
            s.u0 = half * 180.0;
            s.u1 = s.u0 + 180.0;
            s.v0 = 0;
            s.v1 = 10;
            m->surfaces.push_back(s);
        }
    }
    made[surfaces] = &session().models.add(std::move(m));
    return made[surfaces];
}

void collect(Model* m, CGeometrie& g) {
    OzmMdl model = kormo::handle_of(m);
    OzmAsmcomppath path;
    OzmAsmcomppathInit(model, nullptr, 0, &path);
    OzmModelitem csys;
    OzmModelitemInit(model, 2, OZM_TYPE_CSYS, &csys);
    OzmSelectionAlloc(&path, &csys, &g.m_CsysSel);
    CUtilities::GetTransMatrixFromSelCsys(g.m_CsysSel, g.m_CsysMatrix, g.m_CsysMatrixInv);
    g.m_Model = model;
    OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &g.m_InnenRotFlListe);
    for (const kormo::Surface& s : m->surfaces) {
        OzmModelitem item;
        OzmSelection selection = nullptr;
        OzmModelitemInit(model, s.id, OZM_TYPE_SURFACE, &item);
        OzmSelectionAlloc(&path, &item, &selection);
        auto* record = new SInnenRotFl;
        if (CUtilities::GetRotFlFromSelSurface(selection, nullptr, record) == 0) {
            OzmArrayObjectAdd(&g.m_InnenRotFlListe, -1, 1, &record);
        } else {
            delete record;
        }
        OzmSelectionFree(&selection);
    }
}

void per_surface(benchmark::State& state) {
    state.counters["per_surface"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ours_recognition(benchmark::State& state) {
    attach();
    Model* m = part(int(state.range(0)));
    for (auto _ : state) {
        CGeometrie g;
        OzmArray holes = nullptr;
        OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes);
        CArray<SDefTypes> types;
        g.m_OzmEHolesList = &holes;
        g.m_pDefTypes = &types;
        collect(m, g);
        g.ErmittleFlaechenbereiche();
        g.GetHoleTypesFromAxes();
        int n = 0;
        OzmArraySizeGet(holes, &n);
        benchmark::DoNotOptimize(n);
        for (int i = 0; i < n; ++i) {
            delete static_cast<SHoleData**>(holes)[i];
        }
        OzmArrayFree(&holes);
        g.Clear();
        OzmSelectionFree(&g.m_CsysSel);
    }
    per_surface(state);
}

// The same recognition written plainly over the surfaces' data: the cylinders grouped by their axis
// line in a hash map, each group's turn around the axis summed and its two ends along the axis
// found, and a group that closes a full turn is a hole when both ends lie on a plane with an opening
// of its radius about the axis (looked up by the opening's centre).
struct PlainHole {
    double turn = 0;
    double low = 0, high = 0;
    double radius = 0;
    kormo::Vec3 origin, axis;
    bool seen = false;
};

long long AxisKey(double x, double y) {
    return (static_cast<long long>(std::llround(x * 1000)) << 32) ^ std::llround(y * 1000);
}

size_t plain_recognition(const Model& m) {
    std::unordered_map<long long, PlainHole> groups;
    std::unordered_map<long long, std::vector<std::pair<double, double>>> openings; // centre: z, radius
    for (const kormo::Surface& s : m.surfaces) {
        if (s.type == kormo::SurfaceType::plane) {
            for (const kormo::Loop& loop : s.inner) {
                openings[AxisKey(loop.center.x, loop.center.y)].emplace_back(loop.center.z, loop.radius);
            }
            continue;
        }
        if (s.type != kormo::SurfaceType::cylinder) {
            continue;
        }
        PlainHole& h = groups[AxisKey(s.origin.x, s.origin.y)];
        const double a = s.origin.z + s.axis.z * s.v0, b = s.origin.z + s.axis.z * s.v1;
        if (!h.seen) {
            h = {0, std::min(a, b), std::max(a, b), s.radius, s.origin, s.axis, true};
        }
        h.turn += s.u1 - s.u0;
        h.low = std::min(h.low, std::min(a, b));
        h.high = std::max(h.high, std::max(a, b));
    }
    size_t through = 0;
    for (const auto& [key, h] : groups) {
        if (h.turn < 359.999) {
            continue;
        }
        const auto found = openings.find(key);
        if (found == openings.end()) {
            continue;
        }
        bool at_low = false, at_high = false;
        for (const auto& [z, radius] : found->second) {
            at_low = at_low || (std::abs(z - h.low) < 1e-6 && std::abs(radius - h.radius) < 1e-6);
            at_high = at_high || (std::abs(z - h.high) < 1e-6 && std::abs(radius - h.radius) < 1e-6);
        }
        through += at_low && at_high;
    }
    return through;
}

void ref_recognition(benchmark::State& state) {
    Model* m = part(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain_recognition(*m));
    }
    per_surface(state);
}

BENCHMARK(ours_recognition)
    ->Name("ours/recognition")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ref_recognition)
    ->Name("ref/recognition")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace
