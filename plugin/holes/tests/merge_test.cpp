// A part that takes another model's geometry through a merge feature: the merged model's UDF hole is
// moved into the part, renamed after the merge feature and given the part's own surfaces; geometric
// recognition reads tolerances from the merged model's features; and what is missing (the merged
// model, its coordinate system, a single reference) keeps those holes out.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/tests/block_recognizer.h"
#include "plugin/holes/utilities.h"
#include "testing/files.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 11;
constexpr int merge_id = 7;
constexpr int merge_csys_id = 8;
// This number comes back in several places: as the second half of the hole name 7_42, as the
// hole's iSurfaceId and at the end of the chart entry's name in the last test.
constexpr int merged_point_id = 42;

std::string u8(const char16_t* text) {
    return btk::u16::narrow(btk::u16::view(text));
}

kormo::Feature& feature_named(Model& m, const std::string& name) {
    auto it = std::find_if(m.features.begin(), m.features.end(),
                           [&](const kormo::Feature& f) { return f.name == name; });
    EXPECT_NE(it, m.features.end()) << name;
    return *it;
}

kormo::Feature& feature_of(Model& m, int id) {
    auto it = std::find_if(m.features.begin(), m.features.end(),
                           [&](const kormo::Feature& f) { return f.id == id; });
    return *it;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class MergeHoles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        part = &session().models.load(std::string(HOLES_FIXTURES) + "/merge_part.json");
        // Looked up by name once the part is loaded, with no load of its own here. SetUp checks
        // the pointer before a test uses it.
        insert = session().models.find("MERGE_INSERT");
        // The pin of the part is the merged model's pin, standing in the part as the merge feature's.
        const int pin = feature_named(*part, "MERGED_PIN").id;
        // Surfaces and axes both change owner from the pin to the merge feature. The surface ids
        // are kept as well, since the first test checks that the hole's selections are exactly
        // these.
        for (kormo::Surface& s : part->surfaces) {
            if (s.feature == pin) {
                s.feature = merge_id;
                merge_surfaces.insert(s.id);
            }
        }
        for (kormo::Axis& a : part->axes) {
            if (a.feature == pin) {
                a.feature = merge_id;
            }
        }

        sheet = &session().models.add(tvq::testing::drawing_showing("MERGE_DRW", "MERGE_PART"));
    }

    void SetUp() override {
        ASSERT_NE(insert, nullptr);
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        // The drawing is made current again for each test, as the chart's coordinate system is
        // selected through it.
        session().current = sheet;
        dir = tvq::testing::start_folder / "holes_merge_run";
        tvq::testing::work_in_with_default_types(dir, types);
        ASSERT_FALSE(HasFatalFailure());
        // Without this entry the default types would be the whole list; the first test expects the
        // merged hole to carry this type name.
        tvq::testing::add_type(types, u"UDF_PIN", u"UDF#UDF_PIN");
    }

    void TearDown() override {
        g_Options = saved;
        free_holes();
        // Both selections are made on first use, so a test that did not ask for one leaves it null
        // and there is nothing to free.
        for (OzmSelection* s : {&csys, &merge}) {
            if (*s) {
                OzmSelectionFree(s);
            }
        }
        std::filesystem::current_path(tvq::testing::start_folder);
    }

    // Callers count on the handle being null afterwards: merge_holes allocates an array only then,
    // and TearDown calls this again after tests that have already freed their holes.
    void free_holes() { tvq::testing::delete_holes(&holes); }

    OzmSelection select(int id, int type) { return tvq::testing::top_level_selection(part, id, type); }

    // The part's first coordinate system in the drawing's view, as the output dialog selects it.
    OzmSelection chart_csys() {
        // Made once and handed out again, so all calls in a test share one selection. It belongs
        // to the fixture and callers must not free it.
        if (!csys) {
            csys = tvq::testing::top_level_selection(part, part->csys.at(0).id, OZM_TYPE_CSYS, sheet);
        }
        return csys;
    }

    // Runs the merge search directly, without a CGeometrie, and returns its status. An array that
    // already exists is reused, so holes from an earlier call stay in it unless free_holes comes
    // first.
    int merge_holes() {
        if (!merge) {
            merge = select(merge_id, OZM_TYPE_FEATURE);
        }
        if (!holes) {
            EXPECT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes), 0);
        }
        return CUtilities::AddOzmEHolesFromSelUdfPosRefInMergeFeat(merge, chart_csys(), &types, &holes);
    }

    int hole_count() const {
        // Starting from zero gives a count of none if the call writes nothing.
        int n = 0;
        OzmArraySizeGet(holes, &n);
        return n;
    }
    SHoleData* hole(int i) const { return static_cast<SHoleData**>(holes)[i]; }

    // Looked up anew on each call instead of being kept, because adding a second reference can
    // reallocate the vector and leave an old element reference dangling.
    static kormo::ExternalRef& reference() { return feature_of(*part, merge_id).references.at(0); }

    // These models are shared by the whole suite, so a test that edits one has to undo the edit
    // before the next test runs.
    static Model* part;
    static Model* insert;
    static Model* sheet;
    static std::set<int> merge_surfaces;
    SOptions saved;
    CArray<SDefTypes> types;
    OzmArray holes = nullptr;
    OzmSelection csys = nullptr;
    OzmSelection merge = nullptr;
    std::filesystem::path dir;
};

Model* MergeHoles::part = nullptr;
Model* MergeHoles::insert = nullptr;
Model* MergeHoles::sheet = nullptr;
std::set<int> MergeHoles::merge_surfaces;

TEST_F(MergeHoles, MergedUdfHoleIsMovedRenamedAndReselected) {
    CGeometrie g;
    ASSERT_EQ(g.Init(chart_csys(), &holes, &types, nullptr, handle_of(sheet)), 0);
    ASSERT_EQ(g.AlleUDFsErmittlen(), 0);
    ASSERT_EQ(hole_count(), 1) << "the merge feature's UDF, found in the merged model";
    const SHoleData* h = hole(0);
    EXPECT_EQ(u8(h->szTypeName), "UDF_PIN");
    EXPECT_EQ(h->iKind, HOLE_FEATURE);
    EXPECT_EQ(u8(h->szName), "7_42") << "the merge feature's key and the merged reference point";
    EXPECT_EQ(h->iSurfaceId, merged_point_id);
    EXPECT_EQ(h->MergeFeature.id, merge_id);
    EXPECT_EQ(h->MergeFeature.owner, handle_of(part));
    // The same three numbers are expected in both position fields, so the chart's coordinate
    // system must leave the moved point's coordinates unchanged.
    const double expected[3] = {60, 30, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(h->Position[i], expected[i], 1e-9) << "moved by the merge feature's placement";
        EXPECT_NEAR(h->CsysPosition[i], expected[i], 1e-9);
    }

    // Each half of the merged pin coincides with both halves of the part's: four selections, all of
    // the part's surfaces in the chart's view, none of the merged model's.
    ASSERT_EQ(h->FeatureSelections.GetSize(), 4);
    OzmView chart_view = nullptr;
    ASSERT_EQ(OzmSelectionViewGet(chart_csys(), &chart_view), 0);
    // A multiset keeps duplicates, which the check below needs: two merged halves times two
    // surfaces of the part give four selections, with each surface id in there twice.
    std::multiset<int> ids;
    for (INT_PTR k = 0; k < h->FeatureSelections.GetSize(); ++k) {
        OzmModelitem item;
        ASSERT_EQ(OzmSelectionModelitemGet(h->FeatureSelections[k], &item), 0);
        EXPECT_EQ(item.type, OZM_TYPE_SURFACE);
        EXPECT_EQ(item.owner, handle_of(part));
        EXPECT_TRUE(merge_surfaces.count(item.id)) << item.id;
        ids.insert(item.id);
        OzmView view = nullptr;
        EXPECT_EQ(OzmSelectionViewGet(h->FeatureSelections[k], &view), 0);
        EXPECT_EQ(view, chart_view);
    }
    for (int id : merge_surfaces) {
        EXPECT_EQ(ids.count(id), 2u) << "surface " << id << " once for each merged half";
    }
    g.Clear();
}

TEST_F(MergeHoles, WhatKeepsTheMergedHolesOut) {
    kormo::Csys& merge_csys = *std::find_if(part->csys.begin(), part->csys.end(),
                                            [](const kormo::Csys& c) { return c.id == merge_csys_id; });
    kormo::Feature& point = feature_named(*insert, "PNT_PIN");
    const int block = feature_named(*part, "BLOCK").id;
    // This refers to the vector itself, so it stays valid while the cases below add and remove
    // elements.
    auto& references = feature_of(*part, merge_id).references;
    // Each case breaks one condition, expects a particular status and an empty array, then undoes
    // its change. The status tells the causes apart: an unusable merge is a general error, a
    // usable one without a hole left is not found, and a feature of the wrong kind is an invalid
    // type.
    const struct {
        const char* what;
        int feature;
        std::function<void()> change, undo;
        int expected;
    } cases[] = {
        {"a second reference to a merged model", merge_id, [&] { references.push_back(references[0]); },
         [&] { references.pop_back(); }, OZM_TK_GENERAL_ERROR},
        {"the merged model missing from the session", merge_id, [&] { reference().model = nullptr; },
         [&] { reference().model = insert; }, OZM_TK_GENERAL_ERROR},
        {"a merge feature without a coordinate system", merge_id, [&] { merge_csys.feature = 0; },
         [&] { merge_csys.feature = merge_id; }, OZM_TK_GENERAL_ERROR},
        {"a merged UDF the search passes over", merge_id,
         [&] {
             // The parameter goes on the point in the merged model, not on the part's merge
             // feature. The merge itself stays readable, hence not found instead of a general
             // error.
             point.parameters.push_back({"KRZ_HC_IGNORE", 51, std::u16string(u"1")});
         },
         [&] { point.parameters.pop_back(); }, OZM_TK_E_NOT_FOUND},
        {"a feature that merges nothing", block, [] {}, [] {}, OZM_TK_INVALID_TYPE},
    };
    for (const auto& c : cases) {
        c.change();
        OzmSelection feature = select(c.feature, OZM_TYPE_FEATURE);
        // Each round starts with an empty array of its own, so a hole left by one case cannot be
        // counted in the next.
        ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes), 0);
        EXPECT_EQ(CUtilities::AddOzmEHolesFromSelUdfPosRefInMergeFeat(feature, chart_csys(), &types, &holes),
                  c.expected)
            << c.what;
        EXPECT_EQ(hole_count(), 0) << c.what;
        OzmSelectionFree(&feature);
        c.undo();
        free_holes();
    }
    // The same call on the restored models must succeed. This shows that the empty results above
    // came from the changes and not from a setup that yields no hole at all.
    EXPECT_EQ(merge_holes(), 0) << "everything restored";
    EXPECT_EQ(hole_count(), 1);
}

TEST_F(MergeHoles, GeometricHoleReadsItsToleranceFromTheMergedModel) {
    // The cases below count warnings in the log written during recognition. TearDown puts the
    // saved options back.
    g_Options.TVQ_DEBUG_INFO = 1;
    auto& references = feature_of(*part, merge_id).references;
    // The hole is found in all three cases; what varies is whether its tolerance can be read. A
    // missing model gives zero, an empty fit and two warnings, while a second reference gives the
    // same empty values without a warning.
    const struct {
        const char* what;
        std::function<void()> change, undo;
        double tolerance;
        const char* fit;
        std::size_t warnings;
    } cases[] = {
        {"the merged model in the session", [] {}, [] {}, 0.012, "H7", 0},
        {"the merged model missing", [&] { reference().model = nullptr; },
         [&] { reference().model = insert; }, 0, "", 2},
        {"two references", [&] { references.push_back(references[0]); }, [&] { references.pop_back(); }, 0,
         "", 0},
    };
    for (const auto& c : cases) {
        // The log is removed first so that the counts belong to this case alone. Removing a file
        // that does not exist yet is no error.
        std::filesystem::remove(dir / "holechart.log");
        c.change();
        CGeometrie g;
        ASSERT_EQ(g.Init(chart_csys(), &holes, &types, nullptr, nullptr), 0);
        ASSERT_EQ(g.CollectAllHoles(), 0);
        // The change is undone before the results are checked, since a failing ASSERT there leaves
        // the test at once and would otherwise leave the shared part altered.
        c.undo();
        ASSERT_EQ(hole_count(), 1) << c.what;
        const SHoleData* h = hole(0);
        ASSERT_GT(h->Elements.GetSize(), 0) << c.what;
        const SElement& e = h->Elements[0];
        EXPECT_EQ(e.dValueTolUp, c.tolerance) << c.what;
        EXPECT_EQ(u8(e.szValueText), c.fit) << c.what;
        for (INT_PTR s = 0; s < e.Surfaces.GetSize(); ++s) {
            // The expected fit doubles as a flag. Its first character is zero for an empty string,
            // so surfaces must point to the merged model when a fit is expected and to no model
            // otherwise.
            EXPECT_EQ(e.Surfaces[s].pRefMdl, c.fit[0] ? handle_of(insert) : nullptr) << c.what;
        }
        const std::string log = ulmar::test::read_file(dir / "holechart.log");
        EXPECT_EQ(occurrences(log, "!WARNING! FOR MERGE FEAT 7 IN MDL MERGE_PART REFERENCE MDL NOT FOUND"),
                  c.warnings)
            << c.what << ": once for each of the merge feature's surfaces";
        EXPECT_EQ(occurrences(log, "!WARNING! TOLERANCES, PARAMETERS AND THREADS FROM THE REFERENCE MDL CAN "
                                   "NOT BE SHOWN"),
                  c.warnings)
            << c.what;
        // The records are freed after the last use of h and e, which point into them, and the next
        // round then starts with no array.
        g.Clear();
        free_holes();
    }
}

TEST_F(MergeHoles, ChartEntryOfAMergedHoleIsFoundByItsReferenceId) {
    // The entry's reference text is not the hole's name; its number and id are the merged point's.
    char key[64];
    // The key is built from the part's actual coordinate system id, so the table entry refers to
    // the one chart_csys selects. With an id of 5 it would read 0_0_5_1|0.
    std::snprintf(key, sizeof key, "0_0_%d_1|0", part->csys.at(0).id);
    sheet->extdata.push_back({"krz_hc", "tab_1_2", btk::u16::widen(key)});
    // The entry's name carries note 3 and point 42. Its id text below is OLD_42 while the hole is
    // called 7_42, so comparing whole names finds nothing and only the 42 is shared.
    sheet->extdata.push_back({"krz_hc", "not_1_2_3_42", std::u16string(u"A1")});
    sheet->extdata.push_back({"krz_hc", "not_1_2_3_id", std::u16string(u"OLD_42")});
    sheet->touch();
    // The same chart entries are read twice. With the merge feature set, the hole is matched to
    // note 3 and is not new; without it, the same hole counts as new and gets -1.
    for (bool merged : {true, false}) {
        CGeometrie g;
        ASSERT_EQ(g.Init(chart_csys(), &holes, &types, nullptr, handle_of(sheet)), 0);
        ASSERT_EQ(g.AlleUDFsErmittlen(), 0);
        ASSERT_EQ(hole_count(), 1);
        if (!merged) {
            // Blanking the merge feature after the search and before the check changes this one
            // field; name, point id and position stay the same, so the different outcome can come
            // from nothing else.
            hole(0)->MergeFeature = OzmModelitem{};
        }
        ASSERT_EQ(g.CheckAllHoles(), 0);
        EXPECT_EQ(hole(0)->iNew, merged ? 0 : 1) << (merged ? "merged" : "a UDF of the part's own");
        EXPECT_EQ(hole(0)->iNoteId, merged ? 3 : -1);
        g.Clear();
        free_holes();
    }
    // The drawing is shared by the suite, so the chart entries are taken off again to keep them
    // from matching holes in another test.
    sheet->extdata.clear();
    sheet->touch();
}

} // namespace
