// One hole collection as the output dialog runs it, on a builder part in kormo's session shown in a
// drawing: geometric holes, a UDF hole and a die-design hole of the drawing's external data, the
// check against existing chart entries, the plug-in's axes in read-only and changing runs, the
// customer variants' cell texts, the hole listing and the points file.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/tests/block_recognizer.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/variants.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/toolkit/text.h"
#include "testing/files.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

// Registration in SetUpTestSuite, the attach in SetUp and set_app_context in the Escape test must
// all use the same id.
constexpr int app_id = 7;
// The external data slots below spell this id out as 900 in their text, so both have to change
// together.
constexpr int die_feature = 900;

// Brings the plug-in's UTF-16 fields to UTF-8, so that gtest can compare them with plain literals
// and print them on a failure.
std::string u8(const char16_t* text) {
    return btk::u16::narrow(btk::u16::view(text));
}

// A group's head names itself as group_head, as feature 800 does below; members name the head's
// id.
kormo::Feature feature_of_type(int id, int type, int group_head = 0) {
    kormo::Feature f;
    f.id = id;
    f.type = type;
    f.group_head = group_head;
    return f;
}

// The wall of a hole of the given depth down from `top`; its normal points into the material.
kormo::Surface hole_wall(int id, int feature, kormo::Vec3 top, double radius, double depth) {
    // The axis points down from `top`, so v grows with depth: a top at z 20 and a depth of 20
    // reach z 0. Orientation -1 is the hollow side, which IsGiValidRotFl keeps even when convex
    // surfaces are ignored.
    kormo::Surface s;
    s.id = id;
    s.type = kormo::SurfaceType::cylinder;
    s.feature = feature;
    s.orientation = -1;
    s.origin = top;
    s.axis = {0, 0, -1};
    s.radius = radius;
    s.v1 = depth;
    return s;
}

// The coordinate system of `model`, selected through the component ids of `top`.
OzmSelection csys_through(Model* top, std::vector<int> ids, Model* model, int csys_id) {
    // Empty `ids` give an empty path, which means that `model` is itself the top. The caller frees
    // the returned selection.
    OzmModelitem item;
    OzmAsmcomppath path;
    OzmSelection selection = nullptr;
    EXPECT_EQ(OzmModelitemInit(handle_of(model), csys_id, OZM_TYPE_CSYS, &item), 0);
    EXPECT_EQ(OzmAsmcomppathInit(handle_of(top), ids.data(), static_cast<int>(ids.size()), &path), 0);
    EXPECT_EQ(OzmSelectionAlloc(&path, &item, &selection), 0);
    return selection;
}

// The models and surface ids of the recognizer's collected surfaces, in list order.
std::vector<std::pair<OzmMdl, int>> collected(const CGeometrie& g) {
    // Relies on m_nInnenRotFl matching the list. Owner and id are compared together because
    // surface ids are unique only within one model.
    std::vector<std::pair<OzmMdl, int>> out;
    for (int i = 0; i < g.m_nInnenRotFl; ++i) {
        const SInnenRotFl* s = static_cast<SInnenRotFl**>(g.m_InnenRotFlListe)[i];
        out.emplace_back(s->Surface.owner, s->Surface.id);
    }
    return out;
}

// Runs each test against one part and one drawing that the whole suite shares. Options, types,
// working folder and hole list are set up anew for every test, but the two models are not, so a
// test that adds features, surfaces or slots to them has to take them away again. Otherwise later
// hole lists, and with them the golden comparison, change.
class Collection : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        block = &session().models.load(std::string(HOLES_FIXTURES) + "/collect_block.json");
        // A UDF placed by its reference coordinate system, and the feature of a die-design hole.
        kormo::Feature head;
        // Features 800 and 801 form one group with 800 as its head. The head's name UDF_M6 is what
        // the configured type "UDF#UDF_M6" added in SetUp refers to.
        head.id = 800;
        head.type = 1104;
        head.name = "UDF_M6";
        head.group_head = 800;
        kormo::Feature ref;
        ref.id = 801;
        ref.type = 979;
        ref.name = "REF";
        ref.group_head = 800;
        // The direction and the reference mark sit on the member that owns the coordinate system,
        // not on the head.
        ref.parameters.push_back({"KRZ_HC_UDF_DIR", 51, std::u16string(u"-Z")});
        ref.parameters.push_back({"KRZ_REF", 51, std::u16string(u"1")});
        kormo::Feature die;
        die.id = die_feature;
        die.type = 911;
        die.name = "DIE_HOLE";
        block->features.push_back(head);
        block->features.push_back(ref);
        block->features.push_back(die);
        // Appended behind the part's own coordinate systems, so csys.at(0) stays the one that
        // chart_csys selects. It belongs to feature 801, which ties the position (70, 10, 20) to
        // the UDF.
        block->csys.push_back({802, "REF_CS", 801, {70, 10, 20}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});

        auto drawing = tvq::testing::drawing_showing("COLLECT_DRW", "COLLECT_BLOCK");
        // The text holds the type name, the feature id and the view id, followed by one more
        // number; the _POS slot next to it holds the position. HOLE_1 belongs to view 1, the only
        // view of the drawing, and HOLE_2 to a view 2 that does not exist. These four slots are
        // what the tests return to with resize(4), so a fifth one here would need that number
        // changed as well.
        drawing->extdata.push_back({"KRZ_KRT_TVQ", "HOLE_1", std::u16string(u"DIE_D8#900#1#0")});
        drawing->extdata.push_back({"KRZ_KRT_TVQ", "HOLE_1_POS", std::u16string(u"70.5#30.25#20")});
        drawing->extdata.push_back({"KRZ_KRT_TVQ", "HOLE_2", std::u16string(u"DIE_D8#900#2#0")});
        drawing->extdata.push_back({"KRZ_KRT_TVQ", "HOLE_2_POS", std::u16string(u"1#2#3")});
        // The session takes ownership of the drawing; `sheet` only points to it.
        sheet = &session().models.add(std::move(drawing));
    }

    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        // The options are saved after the attach, so TearDown returns to the values a freshly
        // attached plug-in has.
        saved = g_Options;
        session().current = sheet;
        // The working folder moves to `dir`, which is why the tests look for holechart.log and the
        // points files there.
        dir = tvq::testing::start_folder / "holes_collect_run";
        tvq::testing::work_in_with_default_types(dir, types);
        // An ASSERT inside the helper leaves only the helper, so its failure has to be asked for
        // here to stop the test.
        ASSERT_FALSE(HasFatalFailure());
        tvq::testing::add_type(types, u"UDF_M6", u"UDF#UDF_M6");
        // DIE_D8 must stay the last type: DieDesignHoleTakesItsSlotsAndViewDirection removes it by
        // position.
        tvq::testing::add_type(types, u"DIE_D8", u"THRU");
    }

    // The message file and prefix are globals outside g_Options, so they are cleared separately
    // after the Escape test has set them. Holes and the cached selection belong to the fixture and
    // are freed even when a test stopped early.
    void TearDown() override {
        g_Options = saved;
        g_szMsgFile[0] = 0;
        g_szMsgPrefix[0] = 0;
        free_holes();
        if (csys) {
            OzmSelectionFree(&csys);
        }
        std::filesystem::current_path(tvq::testing::start_folder);
    }

    // Leaves `holes` null, so it may be called between two collections and again in TearDown.
    void free_holes() { tvq::testing::delete_holes(&holes); }

    // Made on first use and kept for the rest of the test. Tests pass it around freely and must
    // not free it.
    OzmSelection chart_csys() {
        if (!csys) {
            csys = tvq::testing::top_level_selection(block, block->csys.at(0).id, OZM_TYPE_CSYS, sheet);
        }
        return csys;
    }

    // The collection in the output dialog's order; the first status other than 0.
    int run(CGeometrie& g, OzmSelection chart = nullptr, OzmMdl drawing = nullptr) {
        // Null arguments stand for the shared part's coordinate system and the shared drawing.
        // Init receives the address of `holes`, so the steps that follow add to the fixture's
        // list.
        if (int s = g.Init(chart ? chart : chart_csys(), &holes, &types, nullptr,
                           drawing ? drawing : handle_of(sheet))) {
            return s;
        }
        if (int s = g.AlleUDFsErmittlen()) {
            return s;
        }
        if (int s = g.AddHoleFeatures()) {
            return s;
        }
        // With STAVOLEN on, the geometric search is left out and only UDFs and declared hole
        // features remain.
        if (!g_Options.STAVOLEN) {
            if (int s = g.CollectAllHoles()) {
                return s;
            }
        }
        // The check has to come last, since it compares the finished list with the entries already
        // in the drawing.
        return g.CheckAllHoles();
    }

    // n starts at 0, so a list that was never allocated counts as empty.
    int hole_count() const {
        int n = 0;
        OzmArraySizeGet(holes, &n);
        return n;
    }
    SHoleData* hole(int i) const { return static_cast<SHoleData**>(holes)[i]; }

    // One line per hole and an indented line per element. This format is compared with both the
    // golden file and the README of the examples, so changing a field or its decimals means
    // updating the two of them.
    std::string listing() const {
        std::string out;
        char line[256];
        for (int i = 0; i < hole_count(); ++i) {
            const SHoleData* h = hole(i);
            std::snprintf(line, sizeof line, "%s kind=%d dir=%s pos=(%.3f %.3f %.3f) new=%d\n",
                          u8(h->szTypeName).c_str(), h->iKind, u8(h->szDirection).c_str(), h->CsysPosition[0],
                          h->CsysPosition[1], h->CsysPosition[2], h->iNew);
            out += line;
            for (INT_PTR e = 0; e < h->Elements.GetSize(); ++e) {
                const SElement& el = h->Elements[e];
                std::snprintf(line, sizeof line, "  %s d=%.3f depth=%.3f\n", u8(el.szKind).c_str(), el.dValue,
                              el.dDepth);
                out += line;
            }
        }
        return out;
    }

    static Model* block;
    static Model* sheet;
    SOptions saved;
    CArray<SDefTypes> types;
    OzmArray holes = nullptr;
    OzmSelection csys = nullptr;
    std::filesystem::path dir;
};

Model* Collection::block = nullptr;
Model* Collection::sheet = nullptr;

// The whole text is compared: order, number of holes and values to three decimals all matter.
TEST_F(Collection, FullCollectionGivesTheGoldenHoleList) {
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    std::string expected = ulmar::test::read_file(std::string(HOLES_GOLDEN) + "/collect_block.holes");
    EXPECT_EQ(listing(), expected);
    g.Clear();
}

TEST_F(Collection, DebugLogNamesTheStepsAndCountsNewHoles) {
    // Tests share the folder, so an old log is removed first; otherwise text of an earlier test
    // could satisfy the searches below.
    std::filesystem::remove(dir / "holechart.log");
    g_Options.TVQ_DEBUG_INFO = 1;
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    std::string log = ulmar::test::read_file(dir / "holechart.log");
    EXPECT_NE(log.find("COLLECT ALL HOLES\n"), std::string::npos);
    EXPECT_NE(log.find("  CHECK THRU OR BLIND"), std::string::npos);
    EXPECT_NE(log.find("FOUND "), std::string::npos);
    char count[96];
    // Both numbers are the full count because the drawing carries no chart entries yet, which
    // makes every hole a new one.
    std::snprintf(count, sizeof count, "  Number of NEW Holes/UDFs = %d (%d)", hole_count(), hole_count());
    EXPECT_NE(log.find(count), std::string::npos) << log;
    g.Clear();
}

// Expects the UDF first and the die-design hole second, the order in which run calls
// AlleUDFsErmittlen and AddHoleFeatures. HOLE_2 adds nothing because its view is not in the
// drawing.
TEST_F(Collection, StavolenChartsOnlyDeclaredHoles) {
    g_Options.STAVOLEN = 1;
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    ASSERT_EQ(hole_count(), 2);
    EXPECT_EQ(u8(hole(0)->szTypeName), "UDF_M6");
    EXPECT_EQ(u8(hole(1)->szTypeName), "DIE_D8");
    g.Clear();
}

TEST_F(Collection, DieDesignHoleTakesItsSlotsAndViewDirection) {
    g_Options.STAVOLEN = 1;
    g_Options.SUPPRESS_UNKNOWN = 1;
    // Takes away DIE_D8, so the name in the slot no longer matches a configured type. The next
    // SetUp builds the type list again.
    types.RemoveAt(types.GetSize() - 1);
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    ASSERT_EQ(hole_count(), 2);
    const SHoleData* die = hole(1);
    EXPECT_EQ(die->iKind, HOLE_FEATURE);
    EXPECT_EQ(die->iFeatureId, die_feature);
    // The position is read as real numbers; the slot pair of view 2 is passed over.
    EXPECT_DOUBLE_EQ(die->CsysPosition[0], 70.5);
    EXPECT_DOUBLE_EQ(die->CsysPosition[1], 30.25);
    // Neither slot states a direction; it follows from the drawing's TOP view.
    EXPECT_EQ(u8(die->szDirection), "-Z");
    // An unknown type keeps its slot name inside the "? KRT-HOLE(...)" text. Because
    // SUPPRESS_UNKNOWN is on, the hole is also flagged and left out of the output, yet it stays in
    // the list.
    EXPECT_EQ(u8(die->szTypeName), "? KRT-HOLE(DIE_D8)");
    EXPECT_TRUE(die->iState & HOLE_STATE_UNKNOWN_SUPPRESSED);
    EXPECT_EQ(die->iOutput, 0);
    g.Clear();
}

TEST_F(Collection, DieDesignTypeNameIsCutToItsField) {
    g_Options.STAVOLEN = 1;
    // 40 characters are more than the field takes: the expected name keeps 31 of them between "?
    // KRT-HOLE(" and the closing bracket.
    const std::string long_name(40, 'W');
    sheet->extdata.push_back({"KRZ_KRT_TVQ", "HOLE_9", btk::u16::widen(long_name + "#900#1#0")});
    // Slot numbers may have gaps. HOLE_9 is still found after HOLE_1 and becomes the third hole.
    sheet->extdata.push_back({"KRZ_KRT_TVQ", "HOLE_9_POS", std::u16string(u"1#2#3")});
    sheet->touch();
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    ASSERT_EQ(hole_count(), 3);
    EXPECT_EQ(u8(hole(2)->szTypeName), "? KRT-HOLE(" + long_name.substr(0, 31) + ")");
    g.Clear();
    sheet->extdata.resize(4);
    sheet->touch();
}

// The first collection only serves to learn the name of hole 0, since the chart entry has to carry
// exactly that name. The second one then meets the entry and must recognise the hole.
TEST_F(Collection, ChartEntryOfTheDrawingMakesTheHoleKnown) {
    CGeometrie first;
    ASSERT_EQ(run(first), 0);
    std::string name = u8(hole(0)->szName);
    first.Clear();
    free_holes();
    char key[128];
    // The table slot's key contains the id of the chart's coordinate system, so it is built from
    // the part and not written out.
    std::snprintf(key, sizeof key, "0_0_%d_1|0", block->csys.at(0).id);
    sheet->extdata.push_back({"krz_hc", "tab_1_2", btk::u16::widen(key)});
    // The numbers in the slot name carry the ids: in not_1_2_3_4 the 2 becomes iTableId and the 3
    // iNoteId, while the value A1 is the note text. The _id slot holds the hole's name, and the
    // second number of "0 17" arrives as iNoteInt.
    sheet->extdata.push_back({"krz_hc", "not_1_2_3_4", std::u16string(u"A1")});
    sheet->extdata.push_back({"krz_hc", "not_1_2_3_id", btk::u16::widen(name)});
    sheet->extdata.push_back({"krz_hc", "not50_1_2_3_4", std::u16string(u"0 17")});
    sheet->touch();
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    EXPECT_EQ(hole(0)->iNew, 0);
    EXPECT_EQ(hole(0)->iTableId, 2);
    EXPECT_EQ(hole(0)->iNoteId, 3);
    EXPECT_EQ(u8(hole(0)->szNoteText), "A1");
    EXPECT_EQ(u8(hole(0)->szTableName), "tab_1_2");
    EXPECT_EQ(hole(0)->iNoteInt, 17);
    // The next hole stays new, which shows that one entry does not make the whole chart known.
    EXPECT_EQ(hole(1)->iNew, 1);
    g.Clear();
    sheet->extdata.resize(4);
    sheet->touch();
}

// Every collection hands the plug-in's axes back to their holes and deletes those left over.
TEST_F(Collection, ACollectionDeletesThePluginsOrphanedAxes) {
    kormo::Feature orphan;
    orphan.id = 950;
    orphan.type = 926;
    orphan.name = "TVQ_AXIS_1";
    // Has the form of a real axis mark, but no hole of the part has a surface 9999 that could
    // claim it.
    orphan.parameters.push_back({"KRZ_HC_NR", 51, std::u16string(u"TVQ_AXIS_SRF9999")});
    kormo::Feature other = orphan;
    other.id = 951;
    other.name = "OTHER";
    // Neither the feature's name nor the part after SRF fits a proper mark; the TVQ_ in the value
    // alone is enough for the deletion.
    other.parameters = {{"KRZ_HC_NR", 51, std::u16string(u"TVQ_AXIS_SRFX1")}};
    block->features.push_back(orphan);
    block->features.push_back(other);
    block->extdata.push_back({"KRZ_TVQ_MAX_ID", "AXIS", 4L});
    block->touch();

    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    g.Clear();
    // The collection itself removes both features and the counter slot, so this test has nothing
    // to take back from the shared part.
    EXPECT_EQ(block->feature(950), nullptr) << "the orphaned axis of the plug-in is deleted";
    EXPECT_EQ(block->feature(951), nullptr) << "its KRZ_HC_NR holds TVQ_ and names no hole";
    bool counter_kept = false;
    for (const kormo::ExtSlot& s : block->extdata) {
        counter_kept = counter_kept || s.class_name == "KRZ_TVQ_MAX_ID";
    }
    EXPECT_FALSE(counter_kept) << "no axis or point of the plug-in is left";
}

TEST_F(Collection, AxisFeatureReturnsToItsHole) {
    CGeometrie first;
    ASSERT_EQ(run(first), 0);
    ASSERT_EQ(hole(2)->iKind, HOLE_THRU);
    // Read before free_holes, which deletes the record that the id comes from.
    int surface = hole(2)->Elements[0].Surfaces[0].iSurfaceId;
    first.Clear();
    free_holes();
    kormo::Feature axis;
    axis.id = 960;
    axis.type = 926;
    axis.name = "TVQ_AXIS_2";
    // The surface id at the end of KRZ_HC_NR is the link between axis and hole. For surface 41 the
    // text would be TVQ_AXIS_SRF41.
    axis.parameters.push_back({"KRZ_HC_NR", 51, btk::u16::widen("TVQ_AXIS_SRF" + std::to_string(surface))});
    block->features.push_back(axis);
    block->touch();
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    EXPECT_EQ(hole(2)->AxisFeature.id, 960);
    // The neighbouring hole must get nothing, so the axis is matched by its surface and not handed
    // to several holes.
    EXPECT_EQ(hole(3)->AxisFeature.owner, nullptr);
    g.Clear();
    // Unlike an orphan, this axis survives the collection, and it is still the last feature.
    block->features.pop_back();
}

// The README of the examples states the hole list; it is read from its indented block.
TEST_F(Collection, ExamplePartCollectsToTheListItsReadmeStates) {
    Model& drawing = session().models.load(std::string(HOLES_EXAMPLES) + "/sample_drawing.json");
    // Loading the drawing brings its model into the session as well, where it is found by name.
    Model* part = session().models.find("SAMPLE_BLOCK");
    ASSERT_NE(part, nullptr);
    session().current = &drawing;
    OzmModelitem item;
    OzmSelection chart = nullptr;
    ASSERT_EQ(OzmModelitemInit(handle_of(part), part->csys.at(0).id, OZM_TYPE_CSYS, &item), 0);
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &item, &chart), 0);
    OzmArray views = nullptr;
    ASSERT_EQ(OzmDrawingViewsCollect(handle_of(&drawing), &views), 0);
    // The chart's selection needs a view of this drawing; the fixture's chart_csys would put it
    // into the shared one.
    ASSERT_EQ(OzmSelectionViewSet(static_cast<OzmView*>(views)[0], &chart), 0);
    OzmArrayFree(&views);
    CGeometrie g;
    ASSERT_EQ(run(g, chart, handle_of(&drawing)), 0);
    g.Clear();
    // Freed here because TearDown knows only the fixture's own selection.
    OzmSelectionFree(&chart);
    std::istringstream readme(ulmar::test::read_file(std::string(HOLES_EXAMPLES) + "/README.md"));
    std::string line, stated;
    bool inside = false;
    while (std::getline(readme, line)) {
        // Reading starts at the sentence that introduces the list, skips everything up to the
        // first indented line and stops at the first line after it without four spaces. Only those
        // four are cut off, so an element line with six keeps the two that listing writes. A blank
        // line within the block would end it early.
        if (line.rfind("The hole list of a collection", 0) == 0) {
            inside = true;
        } else if (inside && line.rfind("    ", 0) == 0) {
            stated += line.substr(4) + "\n";
        } else if (inside && !stated.empty()) {
            break;
        }
    }
    EXPECT_EQ(listing(), stated);
}

// "3e1" must arrive as 30, so exponents are read too. Two parts instead of three give
// OZM_TK_BAD_INPUTS, and the coordinates are then not looked at.
TEST(CollectionRoutines, SplitKeyReadsRealNumbers) {
    struct Case {
        const char16_t* text;
        int status;
        double x, y, z;
    } cases[] = {
        {u"1.5#-2#3e1", 0, 1.5, -2, 30}, {u"10#20#30", 0, 10, 20, 30}, {u"1#2", OZM_TK_BAD_INPUTS, 0, 0, 0}};
    for (const Case& c : cases) {
        double p[3] = {0, 0, 0};
        EXPECT_EQ(CExtdata::SplitKey(c.text, p), c.status);
        if (c.status == 0) {
            EXPECT_DOUBLE_EQ(p[0], c.x);
            EXPECT_DOUBLE_EQ(p[1], c.y);
            EXPECT_DOUBLE_EQ(p[2], c.z);
        }
    }
}

TEST_F(Collection, NoteSlotsInBothForms) {
    sheet->extdata.push_back({"krz_hc", "not_1_2_3_4", std::u16string(u"A1")});
    // The older form has three numbers in its name and carries the reference id in front of the
    // text: "7 B 2" means id 7 and text "B 2". In the four-number form the id is the last number
    // of the name.
    sheet->extdata.push_back({"krz_hc", "not_1_2_5", std::u16string(u"7 B 2")});
    sheet->extdata.push_back({"krz_hc", "not_1_x_5", std::u16string(u"7 B 2")});
    sheet->touch();
    CExtdata* link = CExtdata::Instance();
    // Init binds m_Class to the drawing, and the reads below need that class.
    ASSERT_EQ(CExtdata::Init(link, handle_of(sheet)), 0);
    SNoteSlot entry;
    // "a1" finds "A1": the comparison ignores case.
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_1_2_3_4", &link->m_Class, &entry, u"a1"), 0);
    EXPECT_EQ(entry.iRefId, 4);
    EXPECT_EQ(u8(entry.szKey), "4") << "no key slot: the reference id";
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_1_2_5", &link->m_Class, &entry, u"B 2"), 0);
    EXPECT_EQ(entry.iRefId, 7);
    EXPECT_TRUE(entry.bOldForm);
    // A readable slot with another text gives -26, while a name with a letter in place of a number
    // and a slot that does not exist both give -1.
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_1_2_3_4", &link->m_Class, &entry, u"A2"), -26);
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_1_x_5", &link->m_Class, &entry, nullptr), -1);
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_9_9_9_9", &link->m_Class, &entry, nullptr), -1);
    sheet->extdata.resize(4);
    sheet->touch();
}

TEST_F(Collection, PointsFileStaysInTheWorkingFolder) {
    // Points files are written only in debug mode, which the end of this test checks by switching
    // it off.
    g_Options.TVQ_DEBUG_INFO = 1;
    SHoleData h;
    SIntersection x;
    x.Name = u"HOLE 2";
    x.NearestPointCsys[0] = 12.5;
    x.FarthestPointCsys[0] = -1234.567;
    // The same intersection goes in twice, so the heading has to count 2.
    h.Intersections.Add(x);
    h.Intersections.Add(x);
    // Characters that do not suit a file name become underscores: "A 1.2" turns into A_1_2 and
    // "../x/y" into ___x_y. The second result contains no separator, so the file cannot land
    // outside the working folder. Without a coordinate system the name starts with OUTPUT_CSYS.
    struct Case {
        const char16_t* id;
        OzmSelection csys;
        const char* csys_name;
        const char* file;
    } cases[] = {{u"A 1.2", nullptr, "OUTPUT_CSYS", "OUTPUT_CSYS_A_1_2.pts"},
                 {u"../x/y", nullptr, "OUTPUT_CSYS", "OUTPUT_CSYS____x_y.pts"},
                 {u"A 1.2", chart_csys(), "CS0", "CS0_A_1_2.pts"}};
    for (const Case& c : cases) {
        btk::u16::copy(h.szNoteText, 256, btk::u16::view(c.id));
        CUtilities::WriteIntersectionPoints(&h, c.csys);
        std::filesystem::path file = dir / c.file;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        std::string text = ulmar::test::read_file(file);
        EXPECT_EQ(text.substr(0, text.find('\n')), "! 2 intersections found for " + u8(c.id));
        EXPECT_NE(text.find(std::string("! Output CSYS: ") + c.csys_name +
                            "\n!\n! Intersection with HOLE 2\n   12.50     0.00     0.00\n"
                            "-1234.57     0.00     0.00\n"),
                  std::string::npos)
            << text;
    }
    g_Options.TVQ_DEBUG_INFO = 0;
    // A file left by an earlier run would look like one written by the call below.
    std::filesystem::remove(dir / "OUTPUT_CSYS_Z.pts");
    btk::u16::copy(h.szNoteText, 256, u"Z");
    CUtilities::WriteIntersectionPoints(&h, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "OUTPUT_CSYS_Z.pts"));
}

// Two crossing holes: a vertical Ø6 and a horizontal Ø4 whose shared edge runs from z 8 to z 12.
TEST_F(Collection, CrossingHolesGiveOneReportAndAPointsFile) {
    auto part = std::make_unique<Model>();
    part->name = "CROSSING";
    kormo::Feature f;
    f.id = 1;
    f.type = 911;
    part->features.push_back(f);
    kormo::Surface a;
    a.id = 501;
    a.type = kormo::SurfaceType::cylinder;
    a.feature = 1;
    a.origin = {10, 10, 20};
    a.axis = {0, 0, -1};
    a.radius = 3;
    // Copied to keep type and feature; id, position, axis and radius are then changed.
    kormo::Surface b = a;
    b.id = 502;
    b.origin = {0, 10, 10};
    b.axis = {1, 0, 0};
    b.radius = 2;
    part->surfaces = {a, b};
    // The edge is a circle of radius 2 around (10, 10, 10) in the plane x = 10, so its highest
    // point is z 12 and its lowest z 8. It names both surfaces, which makes it their shared edge.
    kormo::Edge e;
    e.id = 503;
    e.type = kormo::EdgeType::arc;
    e.surfaces[0] = 502;
    e.surfaces[1] = 501;
    e.center = {10, 10, 10};
    e.axis = {1, 0, 0};
    e.x_dir = {0, 0, 1};
    e.radius = 2;
    part->edges.push_back(e);
    Model& m = session().models.add(std::move(part));
    OzmModelitem own, other;
    OzmSelection other_sel = nullptr;
    ASSERT_EQ(OzmModelitemInit(handle_of(&m), 501, OZM_TYPE_SURFACE, &own), 0);
    ASSERT_EQ(OzmModelitemInit(handle_of(&m), 502, OZM_TYPE_SURFACE, &other), 0);
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &other, &other_sel), 0);
    // The hole starts at z 20 and runs down. Depths are measured from there: z 12 is 8 deep and z
    // 8 is 12 deep, so the nearest point is the upper one.
    SHoleData h;
    h.Position[0] = 10;
    h.Position[1] = 10;
    h.Position[2] = 20;
    h.Direction[2] = -1;
    btk::u16::copy(h.szNoteText, 256, u"A1");
    // With the identity, output coordinates equal model coordinates and the expected points can be
    // read straight off the edge.
    OzmMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    SIntersection x;
    x.Name = u"B1";
    // Returns 1 when the range in x grew. x keeps its range between calls, so the same pair of
    // surfaces gives 0 the second time.
    ASSERT_EQ(h.IntersectionExtremes(identity, other_sel, &x, &own), 1);
    EXPECT_NEAR(x.dNearestDepth, 8, 1e-9);
    EXPECT_NEAR(x.dFarthestDepth, 12, 1e-9);
    EXPECT_NEAR(x.NearestPointCsys[2], 12, 1e-9);
    EXPECT_EQ(h.IntersectionExtremes(identity, other_sel, &x, &own), 0) << "nothing left to widen";
    OzmSelectionFree(&other_sel);
    h.Intersections.Add(x);

    std::filesystem::remove(dir / "holechart.log");
    g_Options.TVQ_DEBUG_INFO = 1;
    CUtilities::LogCollision(&h);
    CUtilities::WriteIntersectionPoints(&h, nullptr);
    std::string log = ulmar::test::read_file(dir / "holechart.log");
    // The first and the last match are the same position, so the message appears once only. The
    // next check makes sure that it appears at all.
    EXPECT_EQ(log.find("Kollision gefunden!"), log.rfind("Kollision gefunden!"));
    EXPECT_NE(log.find("\tA1: Kollision gefunden!\n\tB1\n\tSTART DEPTH:     8.00\n"), std::string::npos)
        << log;
    // The nearest point is written before the farthest, each with two decimals.
    EXPECT_EQ(ulmar::test::read_file(dir / "OUTPUT_CSYS_A1.pts"),
              "! 1 intersections found for A1\n! Output CSYS: OUTPUT_CSYS\n!\n"
              "! Intersection with B1\n   10.00    10.00    12.00\n"
              "   10.00    10.00     8.00\n");
}

TEST_F(Collection, HoleLineAndCollisionBlockInTheLog) {
    std::filesystem::remove(dir / "holechart.log");
    g_Options.TVQ_DEBUG_INFO = 1;
    SHoleData h;
    h.iKind = HOLE_THRU;
    btk::u16::copy(h.szTypeName, 256, u"T_Cy");
    btk::u16::copy(h.szDirection, 32, u"-Z");
    btk::u16::copy(h.szNoteText, 256, u"A1");
    h.CsysPosition[0] = 10;
    SIntersection x;
    x.Name = u"B2";
    x.dNearestDepth = 3;
    h.Intersections.Add(x);
    // The number is padded to three digits, 7 becoming 007, and the type name to 16 characters.
    // DIR shows zeros because only the direction's text was set, and POS comes from CsysPosition.
    CUtilities::LogHoleLine(&h, 7, u"NEW");
    CUtilities::LogCollision(&h);
    std::string log = ulmar::test::read_file(dir / "holechart.log");
    EXPECT_NE(
        log.find("  007. T_Cy            (THRU)      DIR: -Z (    0.00|    0.00|    0.00) POS(   10.00|    "
                 "0.00|    0.00) NEW"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("\n\tA1: Kollision gefunden!"), std::string::npos);
    EXPECT_NE(log.find("\tSTART DEPTH:     3.00"), std::string::npos);
}

// The type name's field is counted in characters, as in the wide original, not in bytes of UTF-8.
TEST_F(Collection, HoleLineFieldsCountCharacters) {
    g_Options.TVQ_DEBUG_INFO = 1;
    const std::string rest = " DIR: -Z (    0.00|    0.00|    0.00) POS(    0.00|    0.00|    0.00)";
    // A number of -1 leaves only a single space at the start, and kind 9, which has no name,
    // prints question marks. A null extra adds nothing, whereas an empty one still adds its
    // separating space. The question marks are escaped so that they cannot be read as a trigraph
    // together with the bracket.
    struct Case {
        const char16_t* type;
        int kind;
        int number;
        const char16_t* extra;
        std::string expected;
    } cases[] = {
        {u"Ø6 H7", HOLE_BLIND, -1, nullptr, " Ø6 H7           (BLIND)    " + rest},
        {u"Senkung für M8", HOLE_FEATURE, 12, u"", "  012. Senkung für M8  (UDF)      " + rest + " "},
        {u"T", 9, -1, u"x", " T               (\?\?\?)      " + rest + " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts without a log, because the whole file is compared with a single line.
        std::filesystem::remove(dir / "holechart.log");
        SHoleData h;
        h.iKind = c.kind;
        btk::u16::copy(h.szTypeName, 256, btk::u16::view(c.type));
        btk::u16::copy(h.szDirection, 32, u"-Z");
        CUtilities::LogHoleLine(&h, c.number, c.extra);
        EXPECT_EQ(ulmar::test::read_file(dir / "holechart.log"), c.expected + "\n");
    }
}

TEST_F(Collection, VjtCellTexts) {
    SHoleData h;
    h.CsysPosition[0] = 12.3456;
    SParameter tol;
    btk::u16::copy(tol.szName, 32, u"TOL_X");
    tol.iType = OZM_PARAM_STRING;
    h.Parameters.Add(tol);
    // The option names the parameter that holds the tolerance of column X; the cell text finds it
    // through this name.
    btk::u16::copy(g_Options.VJT_TOL_X, 256, u"TOL_X");
    // A plain "2" only sets the decimals, 12.3456 becoming 12.35, while "+0.05" and "H7" are also
    // appended. With VJT off, and for the columns TIEFE and NR, the buffer must still read "old".
    struct Case {
        int vjt;
        const char16_t* value;
        const char16_t* column;
        const char* expected;
    } cases[] = {{0, u"2", u"X", "old"},       {1, u"2", u"X", "12.35"},   {1, u"+0.05", u"X", "12.35 +0.05"},
                 {1, u"H7", u"X", "12.35 H7"}, {1, u"2", u"TIEFE", "old"}, {1, u"2", u"NR", "old"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.value));
        g_Options.VJT = c.vjt;
        btk::u16::copy(h.Parameters[0].szValueText, 81, btk::u16::view(c.value));
        char16_t out[64];
        btk::u16::copy(out, 64, u"old");
        CVjt::CellText(h, c.column, out, 64);
        EXPECT_EQ(u8(out), c.expected);
    }
    // The longest fraction counts: +0.05 has two decimals and -0.1 has one, which gives 2.
    EXPECT_EQ(CVjt::MaxDecimals(u"+0.05/-0.1"), 2);
}

TEST_F(Collection, ReversingTwiceRestoresTheHole) {
    CGeometrie g;
    ASSERT_EQ(run(g), 0);
    // A counterbore is used because its two cylinders differ, so a wrong element order after
    // reversing becomes visible.
    SHoleData* cbore = nullptr;
    for (int i = 0; i < hole_count(); ++i) {
        if (u8(hole(i)->szTypeName) == "T_CyCy") {
            cbore = hole(i);
        }
    }
    ASSERT_NE(cbore, nullptr);
    // A copy by value, as Reverse changes the hole in place.
    SHoleData copy = *cbore;
    ASSERT_EQ(cbore->Reverse(&types, nullptr, chart_csys()), 0);
    EXPECT_EQ(u8(cbore->szDirection), "+Z");
    // After one reversal the narrow bore of diameter 6 is met first.
    EXPECT_DOUBLE_EQ(cbore->Elements[0].dValue, 6);
    ASSERT_EQ(cbore->Reverse(&types, nullptr, chart_csys()), 0);
    EXPECT_EQ(u8(cbore->szDirection), u8(copy.szDirection));
    for (INT_PTR e = 0; e < copy.Elements.GetSize(); ++e) {
        EXPECT_DOUBLE_EQ(cbore->Elements[e].dValue, copy.Elements[e].dValue);
        // Start and end are computed anew on every reversal, hence a tolerance; the diameters are
        // expected to come back unchanged.
        EXPECT_NEAR(cbore->Elements[e].dStart, copy.Elements[e].dStart, 1e-9);
        EXPECT_NEAR(cbore->Elements[e].dEnd, copy.Elements[e].dEnd, 1e-9);
    }
    EXPECT_EQ(cbore->iReversed, 0);
    g.Clear();
}

// A part without holes: the listing counts no surface, no region is built and the collection
// succeeds; Escape during the surface walk, once confirmed, aborts it. The search is announced
// from the plug-in's message file.
TEST_F(Collection, PartWithoutHolesAndEscapeDuringTheWalk) {
    auto part = std::make_unique<Model>();
    part->name = "NO_HOLES";
    part->features = {feature_of_type(1, 917), feature_of_type(2, 979)};
    part->csys.push_back({3, "CS0", 2, {0, 0, 0}});
    Model& m = session().models.add(std::move(part));
    // Being static, the string outlives the test, and so does the pointer handed to
    // set_app_context.
    static const std::string text_dir = std::string(HOLES_EXAMPLES) + "/../plugin/entry";
    ASSERT_EQ(set_app_context(app_id, text_dir.c_str()), 0);
    btk::u16::copy(g_szMsgFile, 260, u"tvq100_msg.txt");
    btk::u16::copy(g_szMsgPrefix, 260, u"tvq100_MSG_");
    g_Options.TVQ_DEBUG_INFO = 1;
    // In the second script the answer 5 declines the abort and the walk goes on to its normal end;
    // in the third, 4 confirms it.
    struct Case {
        const char* script;
        int status;
    } cases[] = {{"", 0}, {"escape\nanswer 5\n", 0}, {"escape\nanswer 4\n", OZM_TK_USER_ABORT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(dir / "holechart.log");
        session().script = kormo::Script::parse(c.script, "abort.script");
        // The session's events pile up over all cases, so only those from here on belong to this
        // one.
        const std::size_t first_event = session().events().size();
        OzmSelection chart = csys_through(&m, {}, &m, 3);
        CGeometrie g;
        ASSERT_EQ(g.Init(chart, &holes, &types, nullptr, nullptr), 0);
        EXPECT_EQ(g.CollectAllHoles(), c.status);
        // A script read to its end proves that Escape was noticed and the question asked;
        // otherwise the first two cases could pass without it.
        EXPECT_TRUE(session().script.at_end());
        std::string log = ulmar::test::read_file(dir / "holechart.log");
        if (c.status == 0) {
            EXPECT_NE(log.find("  \nFOUND 0 VALID SURFACES\n\n\n"), std::string::npos) << log;
            EXPECT_EQ(g.m_nFlaechenbereiche, 0);
            EXPECT_EQ(hole_count(), 0);
        } else {
            // An aborted walk must not report a count of surfaces.
            EXPECT_EQ(log.find("FOUND"), std::string::npos) << log;
        }
        bool announced = false, none_found = false;
        for (std::size_t i = first_event; i < session().events().size(); ++i) {
            const std::string& e = session().events()[i];
            const bool ours = e.find(" message file=\"tvq100_msg.txt\"") != std::string::npos;
            announced = announced || (ours && e.find("key=\"tvq100_MSG_search_holes\"") != std::string::npos);
            none_found =
                none_found || (ours && e.find("key=\"tvq100_MSG_no_holes_found\"") != std::string::npos);
        }
        EXPECT_TRUE(announced);
        // "No holes found" belongs to a completed search, so it must not follow an abort, while
        // the announcement is expected in all three cases.
        EXPECT_EQ(none_found, c.status == 0);
        g.Clear();
        OzmSelectionFree(&chart);
    }
}

// An assembly with a cut of its own (surface 12) and one component, a part with a hole (surface 2):
// a chart in the component also takes the assembly's features, without entering its components a
// second time; a chart in the assembly, or in the part opened alone, has no parent pass.
TEST_F(Collection, ParentAssemblyFeaturesJoinOnce) {
    auto sub = std::make_unique<Model>();
    sub->name = "PASS_PART";
    sub->features = {feature_of_type(1, 911), feature_of_type(3, 979)};
    sub->surfaces = {hole_wall(2, 1, {10, 10, 20}, 3, 20)};
    sub->csys.push_back({4, "PART_CS", 3, {0, 0, 0}});
    Model& part = session().models.add(std::move(sub));
    auto top = std::make_unique<Model>();
    top->kind = kormo::ModelKind::assembly;
    top->name = "PASS_ASM";
    // Feature 20 is the component's own feature, and the component below uses the same id. That id
    // is also what the path {20} of the first case refers to.
    top->features = {feature_of_type(11, 911), feature_of_type(13, 979), feature_of_type(20, 1000)};
    top->surfaces = {hole_wall(12, 11, {30, 10, 20}, 2, 20)};
    top->csys.push_back({14, "ASM_CS", 13, {0, 0, 0}});
    kormo::Component component;
    component.id = 20;
    component.model = &part;
    top->components.push_back(component);
    Model& assembly = session().models.add(std::move(top));
    // The expected lists are ordered: surfaces of the searched model come first, then those of its
    // components or, in the component's case, of the parent.
    const std::pair<OzmMdl, int> part_hole{handle_of(&part), 2}, assembly_cut{handle_of(&assembly), 12};
    struct Case {
        const char* chart;
        Model* top;
        std::vector<int> ids;
        Model* model;
        int csys;
        std::vector<std::pair<OzmMdl, int>> surfaces;
    } cases[] = {{"in the component", &assembly, {20}, &part, 4, {part_hole, assembly_cut}},
                 {"in the assembly", &assembly, {}, &assembly, 14, {assembly_cut, part_hole}},
                 {"in the part alone", &part, {}, &part, 4, {part_hole}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chart);
        OzmSelection chart = csys_through(c.top, c.ids, c.model, c.csys);
        CGeometrie g;
        ASSERT_EQ(g.Init(chart, &holes, &types, nullptr, nullptr), 0);
        // GetRotFl is called without CollectAllHoles here, so the test has to allocate the list
        // itself.
        ASSERT_EQ(OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &g.m_InnenRotFlListe), 0);
        EXPECT_EQ(g.GetRotFl(), 0);
        EXPECT_EQ(collected(g), c.surfaces);
        // The parent pass changes model and path for a while. Later steps work with both, so they
        // must be back to the chart's values, with path lengths of 1, 0 and 0 for the three cases.
        EXPECT_EQ(g.m_Model, handle_of(c.model)) << "the parent pass restores the searched model";
        EXPECT_EQ(g.m_CompPath.table_num, static_cast<int>(c.ids.size()));
        EXPECT_EQ(g.m_bParentAssemblyPass, 0);
        g.Clear();
        OzmSelectionFree(&chart);
    }
}

// A hole feature inside the UDF's group (surface 804) is the UDF hole's, so its surface leaves the
// collection; it stays when the group hands it KRZ_HC_USE, or when no UDF was recognised.
TEST_F(Collection, SurfacesOfUdfMembersLeaveTheCollection) {
    // Feature 803 names 800 as its group head, which makes its surface 804 part of the UDF.
    block->features.push_back(feature_of_type(803, 911, 800));
    block->surfaces.push_back(hole_wall(804, 803, {60, 30, 20}, 2, 20));
    block->touch();
    struct Case {
        const char* name;
        bool use_flag;
        bool recognise_udfs;
        bool kept;
    } cases[] = {{"member of the UDF", false, true, false},
                 {"KRZ_HC_USE from the group", true, true, true},
                 {"no UDF recognised", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the saved options, or the "NO" of one would carry over to the
        // next.
        g_Options = saved;
        if (!c.recognise_udfs) {
            g_Options.UDF_RECOGNITION = u"NO";
        }
        g_Options.CONSIDER_PARAMETERS_FROM_PARENT = c.use_flag ? 1 : 0;
        kormo::Feature* head = nullptr;
        for (kormo::Feature& f : block->features) {
            head = f.id == 800 ? &f : head;
        }
        ASSERT_NE(head, nullptr);
        head->parameters.clear();
        if (c.use_flag) {
            head->parameters.push_back({"KRZ_HC_USE", 51, std::u16string(u"1")});
        }
        block->touch();
        CGeometrie g;
        ASSERT_EQ(g.Init(chart_csys(), &holes, &types, nullptr, nullptr), 0);
        // The UDFs have to be known before RemovePatternDuplicates runs, since it drops the
        // surfaces of their members.
        ASSERT_EQ(g.AlleUDFsErmittlen(), 0);
        ASSERT_EQ(OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &g.m_InnenRotFlListe), 0);
        ASSERT_EQ(g.GetRotFl(), 0);
        std::vector<std::pair<OzmMdl, int>> walked = collected(g);
        // The walk itself must still find surface 804; only then does its absence below show that
        // the removal took it.
        ASSERT_NE(std::find(walked.begin(), walked.end(), std::make_pair(handle_of(block), 804)),
                  walked.end());
        g.RemovePatternDuplicates();
        std::vector<std::pair<OzmMdl, int>> left = collected(g);
        bool kept = std::find(left.begin(), left.end(), std::make_pair(handle_of(block), 804)) != left.end();
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(left.size(), walked.size() - (c.kept ? 0 : 1)) << "only the member's surface goes";
        g.Clear();
        free_holes();
    }
    // Gives the shared part back as it was: no parameters on the UDF's head, and neither the added
    // feature nor its surface.
    for (kormo::Feature& f : block->features) {
        if (f.id == 800) {
            f.parameters.clear();
        }
    }
    block->features.pop_back();
    block->surfaces.pop_back();
    block->touch();
}

// One feature of three surfaces among the feature selections and one element of two surface
// records give five selections: the feature's surfaces newly selected in its path, then the
// element's own; an item of another type is passed over. The look-up copies a listed key's list.
TEST_F(Collection, HoleSurfaceSelectionsAndTheirLookUp) {
    auto part = std::make_unique<Model>();
    part->name = "SELECTIONS";
    part->features = {feature_of_type(1, 911), feature_of_type(5, 911), feature_of_type(8, 979)};
    // Feature 1 owns the surfaces 2 to 4 and feature 5 owns 6 and 7. The hole refers to the first
    // through a feature selection and to the second through surface records, so both ways are
    // covered.
    part->surfaces = {hole_wall(2, 1, {10, 10, 20}, 3, 5), hole_wall(3, 1, {10, 10, 15}, 2, 5),
                      hole_wall(4, 1, {10, 10, 10}, 1, 5), hole_wall(6, 5, {30, 10, 20}, 3, 5),
                      hole_wall(7, 5, {30, 10, 15}, 2, 5)};
    part->csys.push_back({9, "CS0", 8, {0, 0, 0}});
    Model& m = session().models.add(std::move(part));
    auto select = [&](int id, int type) {
        OzmModelitem item;
        OzmSelection selection = nullptr;
        EXPECT_EQ(OzmModelitemInit(handle_of(&m), id, type, &item), 0);
        EXPECT_EQ(OzmSelectionAlloc(nullptr, &item, &selection), 0);
        return selection;
    };
    SHoleData h;
    h.FeatureSelections.Add(select(1, OZM_TYPE_FEATURE));
    // A coordinate system among the feature selections must add no entry.
    h.FeatureSelections.Add(select(9, OZM_TYPE_CSYS));
    SElement element;
    for (int id : {6, 7}) {
        SInnenRotFl record;
        record.pSelection = select(id, OZM_TYPE_SURFACE);
        element.Surfaces.Add(record);
    }
    h.Elements.Add(element);
    std::vector<OzmSelection> list = CUtilities::GetHoleSurfaceSelections(&h);
    ASSERT_EQ(list.size(), 5u);
    // The feature's surfaces arrive in the part's order, with the ids 2, 3 and 4.
    for (int k = 0; k < 3; ++k) {
        OzmModelitem item;
        ASSERT_EQ(OzmSelectionModelitemGet(list[k], &item), 0);
        EXPECT_EQ(item.id, 2 + k);
        EXPECT_EQ(item.type, OZM_TYPE_SURFACE);
    }
    // The last two entries are the very pointers of the records, not copies. They stay valid only
    // as long as the hole does, and a caller must not free them.
    EXPECT_EQ(list[3], h.Elements[0].Surfaces[0].pSelection);
    EXPECT_EQ(list[4], h.Elements[0].Surfaces[1].pSelection);

    std::map<std::u16string, std::vector<OzmSelection>> by_key{{u"0_0_1", list}};
    // Starts with one entry, so that an untouched list can be told from an emptied one.
    std::vector<OzmSelection> out{nullptr};
    EXPECT_EQ(CUtilities::LookupHoleSurfaces(by_key, u"0_0_2", out), -1);
    EXPECT_EQ(out.size(), 1u) << "a missing key leaves the out list alone";
    // Returns the number of selections and replaces what the list held.
    EXPECT_EQ(CUtilities::LookupHoleSurfaces(by_key, u"0_0_1", out), 5);
    EXPECT_EQ(out, list);
    // Only the first three were newly allocated for the caller, so only they are freed from the
    // list.
    for (int k = 0; k < 3; ++k) {
        OzmSelectionFree(&list[k]);
    }
    for (INT_PTR i = 0; i < h.FeatureSelections.GetSize(); ++i) {
        OzmSelectionFree(&h.FeatureSelections[i]);
    }
}

} // namespace
