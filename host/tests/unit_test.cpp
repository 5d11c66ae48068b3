// The host's own rules: arrays, the function table against the declaration list, the part
// builder's expansion, ray queries, the script grammar and the JSON reader's errors.
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/model.h"
#include "host/script.h"
#include "host/session.h"
#include "host/tests/golden.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <set>

namespace kormo {
namespace {

TEST(FunctionTable, IsSortedByStrcmpWithHostSuffixes) {
    const OzmHostFunctionEntry* table = api::host_function_table();
    int count = api::host_function_count();
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        std::string name = table[i].name;
        EXPECT_NE(table[i].function, nullptr) << name;
        bool suffix = (name.size() > 2 && name.compare(name.size() - 2, 2, "_v") == 0) ||
                      (name.size() > 5 && name.compare(name.size() - 5, 5, "_plus") == 0);
        EXPECT_TRUE(suffix) << name;
        if (i > 0) {
            EXPECT_LT(std::strcmp(table[i - 1].name, table[i].name), 0) << table[i - 1].name << " / " << name;
        }
    }
}

TEST(FunctionTable, OffersExactlyWhatTheListMarksForTheHost) {
    std::ifstream in(HOST_API_LIST);
    ASSERT_TRUE(in);
    std::set<std::string> expected;
    std::regex line(R"(^(\w+)\S*\s+\S+\s+yes\s+.*?\b(\w+)\s*\(.*$)");
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!l.empty() && l[0] != '#' && std::regex_match(l, m, line)) {
            expected.insert(m[1] == "plus" ? m[2].str() : m[2].str() + "_v");
        }
    }
    std::set<std::string> offered;
    for (int i = 0; i < api::host_function_count(); ++i) {
        offered.insert(api::host_function_table()[i].name);
    }
    EXPECT_EQ(offered, expected);
}

TEST(HostArrays, FollowTheToolkitRules) {
    void* a = nullptr;
    ASSERT_EQ(arrays::alloc(0, 4, 1, &a), 0);
    int n = -1;
    EXPECT_EQ(arrays::size(a, &n), 0);
    EXPECT_EQ(n, 0);

    int values[] = {1, 2, 3};
    EXPECT_EQ(arrays::add(&a, 0, 3, values), 0);
    int four = 4;
    EXPECT_EQ(arrays::add(&a, 3, 1, &four), 0) << "an index equal to the size appends";
    EXPECT_EQ(arrays::add(&a, 5, 1, &four), OZM_TK_BAD_INPUTS) << "size + 1 is refused";
    int zero = 0;
    EXPECT_EQ(arrays::add(&a, 0, 1, &zero), 0) << "inserts in front";
    arrays::size(a, &n);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::vector<int>(static_cast<int*>(a), static_cast<int*>(a) + 5),
              (std::vector<int>{0, 1, 2, 3, 4}));

    EXPECT_EQ(arrays::remove(&a, -1, 5), OZM_TK_BAD_INPUTS) << "-1 needs a count below the size";
    EXPECT_EQ(arrays::remove(&a, -1, 2), 0);
    EXPECT_EQ(arrays::remove(&a, 1, 5), OZM_TK_BAD_INPUTS) << "a range past the end";
    EXPECT_EQ(arrays::remove(&a, 0, 1), 0);
    arrays::size(a, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(static_cast<int*>(a)[0], 1);
    EXPECT_EQ(arrays::remove(&a, 0, 2), 0) << "index 0 with the whole size empties it";
    arrays::size(a, &n);
    EXPECT_EQ(n, 0);

    EXPECT_EQ(arrays::free_array(&a), 0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(arrays::free_array(&a), 0) << "freeing through the cleared variable again";
    n = 7;
    EXPECT_EQ(arrays::size(nullptr, &n), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(n, 0);
}

TEST(HostArrays, RefuseMoreThanTheByteLimit) {
    void* a = nullptr;
    EXPECT_EQ(arrays::alloc(2047984 / 8 + 1, 8, 1, &a), OZM_TK_OUT_OF_MEMORY);
    ASSERT_EQ(arrays::alloc(2047984 / 8, 8, 1, &a), 0);
    double one = 1;
    EXPECT_EQ(arrays::add(&a, -1, 1, &one), OZM_TK_OUT_OF_MEMORY);
    arrays::free_array(&a);
    EXPECT_EQ(arrays::alloc(1, 4, 1, nullptr), OZM_TK_BAD_INPUTS);
}

Model& sample_part(ModelStore& store) {
    return store.load(std::string(HOST_EXAMPLES) + "/sample_part.json");
}

TEST(PartBuilder, ExpandsTheSamplePartAsTheGoldenListing) {
    ModelStore store;
    std::string diff = testing::compare_golden(std::string(HOST_GOLDEN) + "/sample_part.listing",
                                               list_model(sample_part(store)));
    EXPECT_TRUE(diff.empty()) << diff;
}

// A 6 mm hole along +X runs through a 10 mm hole along -Z: where they cross, four curves (one per pair
// of halves, two on each side of the wide hole) lie on both cylinders; the hole beside them meets none.
TEST(PartBuilder, CrossingHolesMeetInCurvesOnBothCylinders) {
    std::ofstream("crossing.json")
        << R"({"kind": "part", "name": "CROSSING", "builder": {"block": {"size": [60, 40, 20]}, "holes": [
             {"name": "DOWN", "position": [20, 20, 20], "axis": [0, 0, -1],
              "stages": [{"cylinder": {"diameter": 10, "depth": "thru"}}]},
             {"name": "SIDE", "position": [0, 20, 10], "axis": [1, 0, 0],
              "stages": [{"cylinder": {"diameter": 6, "depth": "thru"}}]},
             {"name": "APART", "position": [50, 10, 20], "axis": [0, 0, -1],
              "stages": [{"cylinder": {"diameter": 6, "depth": "thru"}}]}]}})";
    ModelStore store;
    Model& m = store.load("crossing.json");
    auto distance_from_axis = [](const Surface& s, Vec3 p) {
        Vec3 w = p - s.origin;
        return length(w - s.axis * dot(w, s.axis));
    };
    int curves = 0;
    std::set<std::pair<int, int>> pairs;
    for (const Edge& e : m.edges) {
        if (e.type != EdgeType::curve) {
            continue;
        }
        ++curves;
        pairs.insert({e.surfaces[0], e.surfaces[1]});
        const Surface* side = m.surface(e.surfaces[0]);
        const Surface* down = m.surface(e.surfaces[1]);
        ASSERT_TRUE(side && down);
        EXPECT_EQ(side->radius, 3);
        EXPECT_EQ(down->radius, 5);
        for (Vec3 p : e.points) {
            EXPECT_NEAR(distance_from_axis(*side, p), 3, 1e-9);
            EXPECT_NEAR(distance_from_axis(*down, p), 5, 1e-9);
        }
    }
    EXPECT_EQ(curves, 4);
    EXPECT_EQ(pairs.size(), 4u) << "each pair of halves once";
}

TEST(ModelChanges, MoveTheVersionStampAndShowInTheDump) {
    Model m;
    m.name = "P";
    Feature block;
    block.id = 1;
    block.type = 917;
    block.name = "BLOCK";
    m.features.push_back(block);
    Feature axis;
    axis.id = 2;
    axis.type = 926;
    axis.name = "A_9";
    m.create_feature(axis);
    EXPECT_EQ(m.version, 2);
    EXPECT_TRUE(m.delete_feature(1));
    EXPECT_FALSE(m.delete_feature(1));
    EXPECT_EQ(m.version, 3);
    Session s;
    s.models.add(std::make_unique<Model>(m));
    std::vector<std::string> lines = dump_lines(s);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "model P created feature 2 type=926 name=\"A_9\" status=active number=2",
                         "model P deleted feature 1 type=917 name=\"BLOCK\" status=active number=0",
                         "model P kind part units=mm version=3",
                     }));
}

// What a ray hit, by the name of the surface's feature and its type, for tables of expected hits.
struct Hit {
    std::string feature;
    SurfaceType type;
    double depth;
};

std::vector<Hit> shoot(const Model& m, Vec3 origin, Vec3 direction) {
    std::vector<Hit> out;
    for (const RayHit& h : intersect_ray(m.surfaces, origin, direction, 0.001)) {
        const Surface* s = m.surface(h.surface);
        out.push_back({m.feature(s->feature)->name, s->type, h.depth});
    }
    return out;
}

void expect_hits(const std::vector<Hit>& got, const std::vector<Hit>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].feature, want[i].feature) << what << " hit " << i;
        EXPECT_EQ(got[i].type, want[i].type) << what << " hit " << i;
        EXPECT_NEAR(got[i].depth, want[i].depth, 1e-3) << what << " hit " << i;
    }
}

TEST(RayQueries, AlongEachSampleHoleAxisHitTheMaterialBeyondIt) {
    ModelStore store;
    const Model& m = sample_part(store);
    constexpr auto plane = SurfaceType::plane;
    constexpr auto cone = SurfaceType::cone;
    struct Case {
        std::string hole;
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        {"THRU", {}},
        {"BLIND_TIP", {{"BLIND_TIP", cone, 17.4034}, {"BLOCK", plane, 30}}},
        {"COUNTERBORE", {}},
        {"COUNTERSINK", {}},
        {"THREAD_THRU", {}},
        {"THREAD_BLIND", {{"THREAD_BLIND", cone, 22.5537}, {"BLOCK", plane, 30}}},
        {"BLIND_FLAT", {{"BLIND_FLAT", plane, 12}, {"BLOCK", plane, 30}}},
        {"COAXIAL_TOP", {{"COAXIAL_TOP", plane, 10}, {"COAXIAL_BOTTOM", plane, 20}}},
        {"COAXIAL_BOTTOM", {{"COAXIAL_BOTTOM", plane, 10}, {"COAXIAL_TOP", plane, 20}}},
        {"CBORE_BLIND", {{"CBORE_BLIND", cone, 22.4034}, {"BLOCK", plane, 30}}},
        {"SIDE_THRU", {}},
    };
    for (const Case& c : cases) {
        const Axis* axis = nullptr;
        for (const Axis& a : m.axes) {
            if (m.feature(a.feature)->name == c.hole) {
                axis = &a;
            }
        }
        ASSERT_NE(axis, nullptr) << c.hole;
        expect_hits(shoot(m, axis->origin, axis->direction), c.hits, c.hole);
    }
}

// A moved hole takes its surfaces, edges, axis and the openings it cut into the faces along: the
// line through its old place meets the block, the line through its new place passes.
TEST(ModelChanges, AMovedHoleTakesItsGeometryAndOpeningsAlong) {
    ModelStore store;
    Model& m = sample_part(store);
    const long version = m.version;
    ASSERT_TRUE(m.move_feature(22, {5, 0, 0})); // THRU at (15 15)
    EXPECT_FALSE(m.move_feature(999, {1, 0, 0}));
    EXPECT_EQ(m.version, version + 1);
    expect_hits(shoot(m, {20, 15, 30}, {0, 0, -1}), {}, "new place");
    expect_hits(shoot(m, {15, 15, 30}, {0, 0, -1}),
                {{"BLOCK", SurfaceType::plane, 0}, {"BLOCK", SurfaceType::plane, 30}}, "old place");
    for (const Axis& a : m.axes) {
        if (a.feature == 22) {
            EXPECT_DOUBLE_EQ(a.origin.x, 20);
        }
    }
    // The neighbour's opening stays where it was.
    expect_hits(shoot(m, {55, 15, 30}, {0, 0, -1}), {}, "COUNTERBORE");
}

TEST(RayQueries, CrossHoleWallsAndGiveSignedDepths) {
    ModelStore store;
    const Model& m = sample_part(store);
    constexpr auto plane = SurfaceType::plane;
    constexpr auto cyl = SurfaceType::cylinder;
    expect_hits(shoot(m, {-10, 15, 10}, {1, 0, 0}),
                {{"BLOCK", plane, 10},
                 {"THRU", cyl, 21.7},
                 {"THRU", cyl, 28.3},
                 {"COUNTERBORE", cyl, 61.7},
                 {"COUNTERBORE", cyl, 68.3},
                 {"COUNTERSINK", cyl, 81.8},
                 {"COUNTERSINK", cyl, 88.2},
                 {"THREAD_THRU", cyl, 101.6},
                 {"THREAD_THRU", cyl, 108.4},
                 {"BLOCK", plane, 130}},
                "across the first row of holes, below the blind one");
    expect_hits(shoot(m, {5, 5, 10}, {0, 0, -1}), {{"BLOCK", plane, -20}, {"BLOCK", plane, 10}},
                "from inside the block");
    expect_hits(shoot(m, {5, 5, 100}, {0, 0, 0}), {}, "no direction");
}

// A plate at z = 0 with 400 round openings of radius 1 on a grid 3 apart, a square opening beside
// them and a long slot between the first two columns: a ray down through a point meets the plate
// unless the point lies in an opening by more than the aperture.
TEST(RayQueries, PassThroughThePlanesOpeningsAmongMany) {
    Surface plate;
    plate.id = 1;
    plate.outer.points = {{-5, -5, 0}, {110, -5, 0}, {110, 70, 0}, {-5, 70, 0}};
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            plate.inner.push_back({true, {}, {3.0 * i, 3.0 * j, 0}, 1});
        }
    }
    plate.inner.push_back({false, {{100, 0, 0}, {102, 0, 0}, {102, 2, 0}, {100, 2, 0}}, {}, 0});
    plate.inner.push_back({false, {{1.25, 0, 0}, {1.75, 0, 0}, {1.75, 57, 0}, {1.25, 57, 0}}, {}, 0});
    const std::vector<Surface> surfaces{plate};
    struct Case {
        double x, y;
        bool hits;
    };
    const Case cases[] = {
        {15, 21, false},     // an opening's centre
        {15.9995, 21, true}, // inside by less than the aperture: on its edge
        {15.998, 21, false}, // inside by more
        {16.5, 21, true},    // between openings
        {0, 0, false},       // the first opening
        {57, 57, false},     // the last
        {58.5, 58.5, true},  // past the grid of openings
        {101, 1, false},     // the square opening
        {103, 1, true},      // beside it
        {1.5, 10, false},    // the slot
        {2.1, 10, true},     // between the slot and the next column
        {-4, 69, true},      // a corner of the plate
        {-6, 0, false},      // off the plate
    };
    for (const Case& c : cases) {
        std::vector<RayHit> hits = intersect_ray(surfaces, {c.x, c.y, 10}, {0, 0, -1}, 0.001);
        ASSERT_EQ(hits.size(), c.hits ? 1u : 0u) << c.x << " " << c.y;
        if (c.hits) {
            EXPECT_NEAR(hits[0].depth, 10, 1e-9) << c.x << " " << c.y;
        }
    }
}

TEST(Script, ReadsEveryStep) {
    Script s = Script::parse("# a comment\n"
                             "command tvq100_MNU_create\n"
                             "\n"
                             "pick surface 42 BLOCK\n"
                             "pick-point 10.5 -3\n"
                             "mouse 1 20 30.25\n"
                             "text  two  words \r\n"
                             "quit\n"
                             "answer 4\n"
                             "file /tmp/out.txt\n"
                             "escape\n"
                             "set dlg input 12 mm\n"
                             "action dlg ok\n"
                             "exit-dialog dlg 1\n"
                             "move BLOCK 22 5 0 -1.5\n"
                             "activate BLOCK\n",
                             "t.script");
    const StepKind kinds[] = {
        StepKind::command, StepKind::pick,        StepKind::pick_point, StepKind::mouse,   StepKind::text,
        StepKind::quit,    StepKind::answer,      StepKind::file,       StepKind::escape,  StepKind::set,
        StepKind::action,  StepKind::exit_dialog, StepKind::move,       StepKind::activate};
    ASSERT_EQ(s.size(), std::size(kinds));
    std::vector<Step> steps;
    for (StepKind k : kinds) {
        steps.push_back(s.take());
        EXPECT_EQ(steps.back().kind, k) << steps.back().source;
    }
    EXPECT_EQ(steps[0].words[0], "tvq100_MNU_create");
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].words[0], "surface");
    EXPECT_EQ(steps[1].number, 42);
    EXPECT_DOUBLE_EQ(steps[2].x, 10.5);
    EXPECT_DOUBLE_EQ(steps[2].y, -3);
    EXPECT_EQ(steps[3].number, 1);
    EXPECT_DOUBLE_EQ(steps[3].y, 30.25);
    EXPECT_EQ(steps[4].rest, " two  words ") << "text keeps its blanks";
    EXPECT_EQ(steps[6].number, 4);
    EXPECT_EQ(steps[7].rest, "/tmp/out.txt");
    EXPECT_EQ(steps[9].rest, "dlg input 12 mm");
    EXPECT_EQ(steps[11].number, 1);
    EXPECT_EQ(steps[12].number, 22);
    EXPECT_DOUBLE_EQ(steps[12].x, 5);
    EXPECT_DOUBLE_EQ(steps[12].z, -1.5);
    EXPECT_EQ(steps[13].words[0], "BLOCK");
    EXPECT_TRUE(s.at_end());
}

TEST(Script, NamesTheLineItCannotRead) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"command a\nfrobnicate\n", "s:2: unknown step \"frobnicate\""},
        {"command\n", "s:1: wrong number of arguments for \"command\""},
        {"pick surface forty\n", "s:1: \"forty\" is not a whole number"},
        {"mouse 1 2\n", "s:1: wrong number of arguments for \"mouse\""},
        {"pick-point 1 y\n", "s:1: \"y\" is not a number"},
        {"quit now\n", "s:1: wrong number of arguments for \"quit\""},
        {"move BLOCK 22 5 0\n", "s:1: wrong number of arguments for \"move\""},
        {"move BLOCK hole 5 0 0\n", "s:1: \"hole\" is not a whole number"},
    };
    for (const Case& c : cases) {
        try {
            Script::parse(c.text, "s");
            ADD_FAILURE() << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ModelFiles, ErrorsNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"kind": "part"})", "bad.json: missing \"name\""},
        {R"({"kind": "sketch", "name": "A"})", "bad.json.kind: kinds are part, assembly and drawing"},
        {R"({"kind": "part", "name": "A", "colour": 1})", "bad.json: unknown key \"colour\""},
        {R"({"kind": "part", "name": "A", "surfaces": [{"id": 1, "type": "blob"}]})",
         "bad.json.surfaces[0].type: surface types are plane, cylinder, cone and torus"},
        {R"({"kind": "part", "name": "A", "parameters": [{"name": "P", "type": 52, "value": 1.5}]})",
         "bad.json.parameters[0].value: an integer parameter holds an integer"},
        {R"({"kind": "part", "name": "A", "builder": {"block": {"size": [10, 10, 10]},
             "holes": [{"position": [5, 5, 5], "axis": [0, 0, -1], "stages": [{"cylinder": {"diameter": 2, "depth": 1}}]}]}})",
         "bad.json.builder.holes[0]: hole HOLE_1 does not start on a face of the block"},
        {R"({"kind": "part", "name": "A", "builder": {"block": {"size": [10, 10, 10]},
             "holes": [{"position": [5, 5, 10], "axis": [0, 0, -1], "stages": [{"countersink": {"diameter": 4, "angle": 90}}]}]}})",
         "bad.json.builder.holes[0].stages: a countersink is followed by a cylinder"},
        {R"({"kind": "part", "name": "A", "builder": {"block": {"size": [10, 10, 10]},
             "holes": [{"position": [5, 5, 10], "axis": [0, 0, -1], "stages": [{"drill": {}}]}]}})",
         "bad.json.builder.holes[0].stages[0]: a stage is a cylinder, counterbore, countersink, cone or tip"},
        {R"({"kind": "part", "name": "A", "features": [{"id": 1, "type": 917}, {"id": 1, "type": 911}]})",
         "bad.json: the id 1 is used twice"},
        {R"({"kind": "drawing", "name": "D", "views": [{"id": 1, "model": "GHOST"}]})",
         "bad.json.views[0].model: no model GHOST is loaded"},
        {"{", "not JSON"},
        {R"({"kind": "part", "name": "A", "x": 1e999})", "bad.json: not JSON"},
        {R"({"kind": "drawing", "name": "D", "models": ["bad.json"]})",
         "bad.json: the model refers back to itself"},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out("bad.json");
            out << c.json;
        }
        ModelStore store;
        try {
            store.load("bad.json");
            ADD_FAILURE() << c.json;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace kormo
