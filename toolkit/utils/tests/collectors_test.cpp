// The test collection's collectors, filters and searches over a small solid answered in this program
// (tests/testlib_fake_host.cpp), in the report run mode so that the log shows what ran.
#include "toolkit/utils/simprep_data.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/collection_tests.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/elemtree_utils.h"
#include "toolkit/utils/testlib/test_log.h"
#include "toolkit/utils/tests/test_log_support.h"
#include "toolkit/utils/tests/testlib_fake_elements.h"
#include "toolkit/utils/tests/testlib_fake_host.h"

#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Gives one made-up handle value for the model under test. This file never reads through it; it
// serves as an identity, stored in the items built below and passed to the calls under test. A
// second model needs another value, as the assembly at 0x5100 in a later test shows.
OzmMdl solid() {
    return reinterpret_cast<OzmMdl>(0x5000);
}

// Builds a feature as the fake host keeps it: the model item, its name, its feature type and a
// closing flag that marks the item as inactive. False leaves the feature active. The name is moved
// in, so the caller's argument is spent.
FakeItem feature(int id, std::u16string name, int type) {
    return {{OZM_TYPE_FEATURE, id, solid()}, std::move(name), type, false};
}

// Same record as for a feature, but the feature type stays 0, since the coordinate system tests
// compare ids, names and item types.
FakeItem csys(int id, std::u16string name) {
    return {{OZM_TYPE_CSYS, id, solid()}, std::move(name), 0, false};
}

// One report line: call and caller padded to 37 columns, the status with a space for its sign.
std::string report(std::string call, std::string caller, int status) {
    // The larger of the two sizes keeps a call name longer than 37 characters whole, so the
    // columns after it shift to the right instead of the name being cut. "OzmCsysVisitAction" has
    // 18 characters and gets 19 spaces.
    call.resize(std::max<size_t>(call.size(), 37), ' ');
    // Unlike the call, the caller is forced to exactly 37 columns, so a longer caller name would
    // lose its tail here.
    caller.resize(37, ' ');
    // The extra space stands where a minus sign would, which lines up the digits: 37 + 1 + 37
    // columns are followed by " 0" or "-4", giving 77 characters either way. No line end is added,
    // because the expected text is compared with lines that are already split.
    return call + " " + caller + (status < 0 ? "" : " ") + std::to_string(status);
}

// Gives every test its own log folder, an open report log and a fake host with the same five
// features. Tests add what they need to the fake host, run a call, then compare its result, the
// log and, where one is written, the "visitcollect.dat" text.
class Collectors : public testing::Test {
protected:
    void SetUp() override {
        // An empty folder name counts as a failure. A fatal check in SetUp makes the framework
        // skip the test body, so no test runs against a log that did not start.
        folder_ = fresh_log_folder("collect");
        ASSERT_FALSE(folder_.empty());
        ASSERT_EQ(tk_test_log_start("collect", "1", "2"), 0);
        // The fake host is one object shared by all tests, so it is replaced as a whole here.
        // Otherwise items, picks, answers and counters from an earlier test would leak into the
        // next one.
        fake_host() = FakeHost{};
        // The order matters, as results are compared in visit order and one test copies the first
        // three by index. Types repeat on purpose: 1000 belongs to features 2 and 5, 949 to 3 and
        // 4. Feature 3 has no name, so name searches must cope with an empty one.
        fake_host().features = {feature(1, u"PLANE_A", 923), feature(2, u"Bolt", 1000), feature(3, u"", 949),
                                feature(4, u"Curve", 949), feature(5, u"Nut", 1000)};
    }
    // Runs even when a test stops at a failed ASSERT, so the next SetUp can start its own log.
    void TearDown() override { tk_test_log_close(); }

    // Reads the whole file again at each call while the log is still open, so a copy taken earlier
    // does not grow with later reports. The file name follows from the name "collect" given to
    // tk_test_log_start in SetUp.
    std::vector<std::string> log_lines() const { return lines_of(file_bytes(folder_ + "/collect.log")); }

    // The collection tests write "visitcollect.dat" into the current folder.
    void open_visitcollect() const {
        // The output is opened under a relative name, so the current folder has to be the test's
        // own at that moment. The folder belongs to the whole process and is put back at once; the
        // open file is not affected by the move back.
        const std::filesystem::path scratch = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        tk_collection_output_open();
        std::filesystem::current_path(scratch);
    }
    std::string visitcollect() const {
        // Closing first makes sure that everything written has reached the file before it is read.
        // Hence this is called once, after the last collection run of a test; a later run would
        // have no open output to write to.
        tk_collection_output_close();
        return file_bytes(folder_ + "/visitcollect.dat");
    }

    std::string folder_;
};

// Checks both the collected records and the exact sequence of reports. For three systems that is
// one line for the allocation, a filter line and an action line per system, and the visit's own
// line last: 1 + 3 * 2 + 1 = 8.
TEST_F(Collectors, SolidCsysInVisitOrderWithTheirReports) {
    fake_host().csys = {csys(11, u"CS0"), csys(12, u"CS1"), csys(13, u"ACS")};
    OzmArray array = nullptr;
    ASSERT_EQ(OzmUtilCollectSolidCsys(solid(), &array), 0);
    int size = 0;
    OzmArraySizeGet(array, &size);
    ASSERT_EQ(size, 3);
    // The array holds whole OzmCsys records side by side, so it can be indexed directly. The
    // pointer is valid until OzmArrayFree below, which is why all reads come before it.
    const auto* items = static_cast<OzmCsys*>(array);
    EXPECT_EQ(items[0].id, 11);
    EXPECT_EQ(items[2].id, 13);
    EXPECT_EQ(items[1].type, OZM_TYPE_CSYS);
    OzmArrayFree(&array);

    const std::vector<std::string> lines = log_lines();
    const std::vector<std::string> expected = {
        report("OzmArrayAlloc()", "OzmUtilCollectSolidCsys()", 0),
        report("OzmCsysFilterAction", "OzmUtilDefaultFilter", 0),
        report("OzmCsysVisitAction", "OzmUtilCollect2ParamDBVisitAction", 0),
        report("OzmCsysFilterAction", "OzmUtilDefaultFilter", 0),
        report("OzmCsysVisitAction", "OzmUtilCollect2ParamDBVisitAction", 0),
        report("OzmCsysFilterAction", "OzmUtilDefaultFilter", 0),
        report("OzmCsysVisitAction", "OzmUtilCollect2ParamDBVisitAction", 0),
        report("OzmSolidCsysVisit", "OzmUtilCollectSolidCsys()", 0),
    };
    // This has to be a fatal check: with fewer lines than expected, the iterator arithmetic below
    // would step in front of the vector's beginning.
    ASSERT_GE(lines.size(), expected.size());
    // Compares the tail of the log, so whatever the log holds before the collector's own reports
    // does not matter.
    EXPECT_EQ(std::vector<std::string>(lines.end() - expected.size(), lines.end()), expected);
}

TEST_F(Collectors, EmptyVisitFreesTheArray) {
    // A non-null starting value proves that the collector itself wrote the null. Had the array
    // begun as null, an output left untouched would pass as well.
    OzmArray array = reinterpret_cast<OzmArray>(1);
    EXPECT_EQ(OzmUtilCollectSolidCsys(solid(), &array), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(array, nullptr);
    // The visit's status of -4 must be the last report: nothing more is logged after an empty
    // visit, although the array allocated before it is given up. The null output that follows is
    // refused with OZM_TK_BAD_INPUTS.
    EXPECT_EQ(log_lines().back(), report("OzmSolidCsysVisit", "OzmUtilCollectSolidCsys()", -4));
    EXPECT_EQ(OzmUtilCollectSolidCsys(solid(), nullptr), OZM_TK_BAD_INPUTS);
}

// Runs three collectors over the five features of SetUp. They share one signature, so a plain
// function pointer is enough. Type 1000 picks {2, 5} and type 949 picks {3, 4}, in visit order;
// the unfiltered collector keeps all five.
TEST_F(Collectors, FeatureFiltersByType) {
    struct Case {
        int (*collect)(OzmMdl, OzmArray*);
        std::vector<int> ids;
    };
    const Case cases[] = {
        {OzmUtilCollectAllFeatures, {1, 2, 3, 4, 5}},
        {OzmUtilCollectAsmcomps, {2, 5}},
        {OzmUtilCollectDtmCurveFeatures, {3, 4}},
    };
    for (const Case& c : cases) {
        OzmArray array = nullptr;
        ASSERT_EQ(c.collect(solid(), &array), 0);
        int size = 0;
        OzmArraySizeGet(array, &size);
        std::vector<int> ids;
        for (int i = 0; i < size; ++i) {
            ids.push_back(static_cast<OzmModelitem*>(array)[i].id);
        }
        EXPECT_EQ(ids, c.ids);
        OzmArrayFree(&array);
    }
}

// The first axis carries the inactive flag and the second does not, so the built-in filter must
// drop 7 and hand 8 to the action. The feature argument may be null here because the items come
// from the fake host's list.
TEST_F(Collectors, ActiveGeometryItemsOnly) {
    fake_host().geomitems = {{{OZM_TYPE_AXIS, 7, solid()}, u"A_1", 0, true},
                             {{OZM_TYPE_AXIS, 8, solid()}, u"A_2", 0, false}};
    OzmArray array = nullptr;
    // The test drives the visit itself, so it must create the array that the collecting action
    // appends to. It starts with no elements, and its element size has to match the record the
    // action adds.
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmModelitem), 1, &array), 0);
    ASSERT_EQ(OzmUtilGeomitemactiveVisit(
                  nullptr, OZM_TYPE_AXIS,
                  [](OzmModelitem* item, int status, void* data) {
                      // The lambda captures nothing; the array reaches the action through the data
                      // pointer, which is why its address is the last argument of the visit.
                      return OzmUtilCollectItemPtrVisitAction(item, status, data);
                  },
                  &array),
              0);
    int size = 0;
    OzmArraySizeGet(array, &size);
    ASSERT_EQ(size, 1);
    EXPECT_EQ(static_cast<OzmModelitem*>(array)[0].id, 8);
    OzmArrayFree(&array);
}

// Contours are handles, so the array's elements are the pointer values themselves and not records
// behind them. The invented values 0x10 and 0x20 are compared and never followed by the test.
TEST_F(Collectors, HandlesAreCollectedByValue) {
    fake_host().handles = {reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20)};
    OzmArray array = nullptr;
    ASSERT_EQ(OzmUtilCollectSurfaceContours(nullptr, &array), 0);
    int size = 0;
    OzmArraySizeGet(array, &size);
    ASSERT_EQ(size, 2);
    EXPECT_EQ(static_cast<OzmContour*>(array)[1], reinterpret_cast<OzmContour>(0x20));
    OzmArrayFree(&array);
}

// Searches with a name in another case, first lower case against "Bolt", then upper case against
// "Acs". The visit counter shows that a match ends the walk: PLANE_A and Bolt are visited, the
// remaining three features are not.
TEST_F(Collectors, FindByNameIgnoresCaseAndStopsAtTheFirstMatch) {
    OzmModelitem found{};
    fake_host().visited = 0;
    ASSERT_EQ(OzmUtilFindFeatureByName(solid(), u"bolt", &found), 0);
    EXPECT_EQ(found.id, 2);
    EXPECT_EQ(fake_host().visited, 2) << "the visit ends at the first accepted feature";
    EXPECT_EQ(OzmUtilFindFeatureByName(solid(), u"missing", &found), OZM_TK_E_NOT_FOUND);

    fake_host().csys = {csys(11, u"CS0"), csys(12, u"Acs")};
    OzmModelitem cs{};
    // Cleared just before the search so that the count covers this one call: CS0 once, Acs once in
    // the filter and once more in the action, 3 in all.
    fake_host().conversions = 0;
    ASSERT_EQ(OzmUtilFindCsysByName(solid(), u"ACS", &cs), 0);
    EXPECT_EQ(cs.id, 12);
    EXPECT_EQ(cs.type, OZM_TYPE_CSYS);
    // Each visited system is turned into its geometry item by the filter, the one found again by the
    // action.
    EXPECT_EQ(fake_host().conversions, 3);
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmCsysToGeomitem", "OzmUtilGeomitemByNameVisitAction", 0)),
              lines.end());
}

// Combines a filter with a stopping action. Ids 100 to 102 are inactive and filtered out, 103 is
// the first to reach the action, which fills the record and stops the visit. All ten items share
// the name "A", so it is the filter that decides which one is found.
TEST_F(Collectors, FindActionStopsAVisitOfTenItems) {
    for (int id = 100; id < 110; ++id) {
        fake_host().geomitems.push_back({{OZM_TYPE_AXIS, id, solid()}, u"A", 0, id < 103});
    }
    testlib::FindRecord find{{}, u"A"};
    fake_host().visited = 0;
    const int status = OzmFeatureGeomitemVisit(
        nullptr, OZM_TYPE_AXIS,
        [](OzmModelitem* item, int status, void* data) {
            return OzmUtilFindModelitemVisitAction(item, status, data);
        },
        OzmUtilGeomitemactiveFilterAction, &find);
    // The action's stop status comes back as the visit's own result, so callers must read
    // OZM_TK_USER_ABORT as "found" here and not as an error. Filtered items still count as
    // visited: 3 dropped + 1 found = 4.
    EXPECT_EQ(status, OZM_TK_USER_ABORT);
    EXPECT_EQ(find.item.id, 103);
    EXPECT_EQ(fake_host().visited, 4);
}

// The type already set in the result tells the action what kind of item it is being handed. A
// curve is refused and the result's id stays 0. A surface is accepted, and the stop status reports
// success.
TEST_F(Collectors, GeomitemByNameRefusesOtherTypes) {
    OzmModelitem result{OZM_TYPE_CURVE, 0, solid()};
    OzmModelitem visited{OZM_TYPE_CURVE, 5, solid()};
    EXPECT_EQ(OzmUtilGeomitemByNameVisitAction(&visited, 0, &result), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(result.id, 0);
    OzmModelitem surface{OZM_TYPE_SURFACE, 0, solid()};
    // For a surface the first argument is the handle itself, not a pointer to a model item. The
    // fake host turns a handle's numeric value into the id, so 42 comes back as id 42.
    EXPECT_EQ(OzmUtilGeomitemByNameVisitAction(reinterpret_cast<void*>(42), 0, &surface), OZM_TK_USER_ABORT);
    EXPECT_EQ(surface.id, 42);
    EXPECT_EQ(surface.type, OZM_TYPE_SURFACE);
}

TEST_F(Collectors, RecordVariantsAppendWholeRecords) {
    OzmArray refs = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(testlib::ExtobjRefRecord), 1, &refs), 0);
    OzmModelitem reference{OZM_TYPE_FEATURE, 9, solid()};
    // The numbers differ so that a mix-up shows: 3 ends up in the record's first field and 4 in
    // its second, while the 99 between them is not checked in the record.
    ASSERT_EQ(OzmUtilCollectExtobjRefVisitAction(&reference, 3, 99, 4, &refs), 0);
    // The reference points into the array's own storage, so it must not be used after
    // OzmArrayFree.
    const auto& record = static_cast<testlib::ExtobjRefRecord*>(refs)[0];
    EXPECT_EQ(record.reference.id, 9);
    EXPECT_EQ(record.first, 3);
    EXPECT_EQ(record.second, 4);
    OzmArrayFree(&refs);

    OzmArray parts = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(testlib::CurveCompRecord), 1, &parts), 0);
    int curve = 0;
    int component = 0;
    // The addresses of two local integers serve as curve and component handles. The record must
    // keep the component's address, the index 2 and the flip value 1, each taken from its own
    // argument.
    ASSERT_EQ(OzmUtilCollectCurveCompVisitAction(&curve, &component, 2, 1, 0, &parts), 0);
    const auto& part = static_cast<testlib::CurveCompRecord*>(parts)[0];
    EXPECT_EQ(part.component, &component);
    EXPECT_EQ(part.index, 2);
    EXPECT_EQ(part.flip, 1);
    OzmArrayFree(&parts);
}

// Runs the same collection test with three systems and then with none. The empty run returns
// OZM_TK_E_NOT_FOUND yet still writes a count line of 0, unlike several other collection tests
// below, which leave just their heading.
TEST_F(Collectors, SolidCsysTestWritesNamesToVisitcollect) {
    fake_host().csys = {csys(11, u"CS0"), csys(12, u"CS1"), csys(13, u"ACS")};
    open_visitcollect();
    OzmMdl model = solid();
    EXPECT_EQ(OzmTestCollectSolidCsys(&model, 0), 0);
    fake_host().csys.clear();
    EXPECT_EQ(OzmTestCollectSolidCsys(&model, 0), OZM_TK_E_NOT_FOUND);
    // The byte order mark appears once, at the head of the file, while every run adds a blank line
    // and its heading. Later expected texts follow the same pattern.
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Solid CSYS\nNumber of solid csys:\t3\nCS0\nCS1\nACS\n"
                              "\n# Solid CSYS\nNumber of solid csys:\t0\n");
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmModelitemNameGet()", "OzmTestCollectSolidCsys()", 0)),
              lines.end());
}

// A part gets two lists, all features and visible ones; an assembly gets a third with its
// components. With 3 and 4 hidden, the part shows 5 and then 3 features, the assembly 3, 2 and 1,
// the last being the feature of type 1000.
TEST_F(Collectors, SolidFeaturesListsAllVisibleAndComponents) {
    fake_host().hidden_features = {3, 4};
    // Features without an entry here come out as active. Status 5 is written as suppressed, while
    // 42 has no name and must fall back to "unknown" instead of failing the run.
    fake_host().feature_statuses = {{2, 5}, {5, 42}};
    const OzmMdl assembly = reinterpret_cast<OzmMdl>(0x5100);
    fake_host().model_types[assembly] = OZM_MDL_ASSEMBLY;
    // Gives the assembly its own feature list, so it does not fall back on the five of the part.
    // Hiding goes by feature id, so feature 3 is hidden in this model too.
    fake_host().model_features[assembly] = {fake_host().features[0], fake_host().features[1],
                                            fake_host().features[2]};
    open_visitcollect();
    OzmMdl part = solid();
    EXPECT_EQ(OzmTestCollectSolidFeatures(&part, 0), 0);
    OzmMdl whole = assembly;
    EXPECT_EQ(OzmTestCollectSolidFeatures(&whole, 0), 0);
    const std::string plane = "Id 1,\ttype 923,\tstatus: OZM_FEAT_ACTIVE\n";
    const std::string bolt = "Id 2,\ttype 1000,\tstatus: OZM_FEAT_SUPPRESSED\n";
    const std::string curve = "Id 3,\ttype 949,\tstatus: OZM_FEAT_ACTIVE\n";
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Solid features\nNumber of features:\t5\n" +
                                  plane + bolt + curve + "Id 4,\ttype 949,\tstatus: OZM_FEAT_ACTIVE\n" +
                                  "Id 5,\ttype 1000,\tstatus: unknown\n" + "Number of features:\t3\n" +
                                  plane + bolt + "Id 5,\ttype 1000,\tstatus: unknown\n" +
                                  "\n# Solid features\nNumber of features:\t3\n" + plane + bolt + curve +
                                  "Number of features:\t2\n" + plane + bolt + "Number of features:\t1\n" +
                                  bolt);
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmFeatureVisibilityGet", "OzmUtilFeatvisFilterAction", 0)),
              lines.end());
    // The last report is the release of an array, so the collection test gives back what it
    // collected before it returns.
    EXPECT_EQ(lines.back(), report("OzmArrayFree()", "OzmTestCollectSolidFeatures()", 0));
}

TEST_F(Collectors, VisibleFeatureSearchSkipsHiddenOnes) {
    // Hides the feature that carries the name, so the search fails although "Bolt" exists. The
    // plain feature search in an earlier test finds the same feature, which marks the difference
    // between the two.
    fake_host().hidden_features = {2};
    OzmModelitem found{};
    EXPECT_EQ(OzmUtilFindFeatvisByName(solid(), u"BOLT", &found), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(log_lines().back(), report("OzmSolidFeatVisit", "OzmUtilFindFeatvisByName", -4));
    ASSERT_EQ(OzmUtilFindFeatvisByName(solid(), u"nut", &found), 0);
    EXPECT_EQ(found.id, 5);
    OzmArray visible = nullptr;
    // Replaces the hidden set instead of adding to it, so feature 2 is visible again. With 1 and 3
    // hidden, features 2, 4 and 5 remain, hence the size of 3.
    fake_host().hidden_features = {1, 3};
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmModelitem), 1, &visible), 0);
    EXPECT_EQ(OzmUtilFeatvisVisit(
                  solid(),
                  [](OzmModelitem* item, int status, void* data) {
                      return OzmUtilCollectItemPtrVisitAction(item, status, data);
                  },
                  &visible),
              0);
    int size = 0;
    OzmArraySizeGet(visible, &size);
    EXPECT_EQ(size, 3);
    OzmArrayFree(&visible);
}

TEST_F(Collectors, ElementsOfTheSelectedFeatureWithIdsAndValues) {
    // The fake element trees live in an object of their own, which SetUp does not reset, so the
    // test has to do it.
    fake_elements() = FakeElements{};
    // The first number of a row is its depth: the root at 0 and two elements at 1 beneath it. The
    // value type is given twice, in the row and in its value, and the lines below keep the two in
    // step.
    OzmUtilElemtreeRow rows[] = {{0, TK_ELEM_FEATURE_TREE, TK_ELEM_NO_VALUE, {}},
                                 {1, 387, OZM_VALUE_INT, {}},
                                 {1, 11, OZM_VALUE_DOUBLE, {}}};
    rows[0].value.type = TK_ELEM_NO_VALUE;
    rows[1].value.type = OZM_VALUE_INT;
    rows[1].value.v.i = 931;
    rows[2].value.type = OZM_VALUE_DOUBLE;
    rows[2].value.v.d = 2.5;
    OzmElement tree = nullptr;
    ASSERT_EQ(OzmUtilElemtreeCreate(rows, 3, nullptr, &tree), 0);
    // Trees are looked up by feature id. Feature 40 has one and feature 41 has none, which gives
    // the case of a valid pick without elements.
    fake_elements().feature_trees[40] = tree;
    const OzmModelitem point{OZM_TYPE_FEATURE, 40, solid()};
    const OzmModelitem plain{OZM_TYPE_FEATURE, 41, solid()};
    OzmSelection picked = nullptr;
    OzmSelection other = nullptr;
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &point, &picked), 0);
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &plain, &other), 0);

    open_visitcollect();
    // No pick, two picks, a feature without a tree, then the feature.
    EXPECT_EQ(OzmTestCollectElemtreeElements(nullptr, 0), OZM_TK_GENERAL_ERROR);
    // Two picks are refused like no pick at all: the collection test wants exactly one feature.
    fake_host().picks = {picked, other};
    EXPECT_EQ(OzmTestCollectElemtreeElements(nullptr, 0), OZM_TK_GENERAL_ERROR);
    fake_host().picks = {other};
    EXPECT_EQ(OzmTestCollectElemtreeElements(nullptr, 0), OZM_TK_E_NOT_FOUND);
    fake_host().picks = {picked};
    EXPECT_EQ(OzmTestCollectElemtreeElements(nullptr, 0), 0);
    // The three failed runs leave a bare heading each. In the last run the root, which has no
    // value, is written as "unknown", the integer as 931 and the double with six decimals as
    // 2.500000.
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Elements\n\n# Elements\n\n# Elements\n"
                              "\n# Elements\nNumber of elements:\t3\nID: 386\t- unknown\nID: 387\t- 931\n"
                              "ID: 11\t- 2.500000\n");
    // Four entries for four runs: the feature is asked for in every run, including those that fail
    // afterwards.
    EXPECT_EQ(fake_host().select_filters, std::vector<std::string>(4, "feature"));
    EXPECT_EQ(fake_host().messages.back(), "gen_msg.txt: TEST %0s");
    EXPECT_EQ(log_lines().back(), report("OzmElementFree()", "OzmTestCollectElemtreeElements()", 0));
    // The test created this tree, so the test frees it, after the last run that reads it.
    OzmElementFree(&fake_elements().feature_trees[40]);
}

// The result follows the edge search, not the feature search. The first run misses the hidden Bolt
// but finds edge E_2 and returns 0; the second finds Nut but not E_9 and returns
// OZM_TK_E_NOT_FOUND. The written names keep their stored case, whatever case was typed.
TEST_F(Collectors, FindByNameReportsFeatureAndEdge) {
    fake_host().hidden_features = {2};
    fake_host().geomitems = {{{OZM_TYPE_EDGE, 21, solid()}, u"E_1", 0, false},
                             {{OZM_TYPE_EDGE, 22, solid()}, u"E_2", 0, false}};
    const OzmModelitem plane{OZM_TYPE_FEATURE, 1, solid()};
    OzmSelection picked = nullptr;
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &plane, &picked), 0);
    fake_host().picks = {picked};
    open_visitcollect();
    OzmMdl model = solid();
    // A hidden feature is not found, yet the edge search goes on.
    fake_host().answers = {u"bolt", u"e_2"};
    EXPECT_EQ(OzmTestFindByName(&model, 0), 0);
    fake_host().answers = {u"NUT", u"E_9"};
    EXPECT_EQ(OzmTestFindByName(&model, 0), OZM_TK_E_NOT_FOUND);
    // No name typed, no model.
    EXPECT_EQ(OzmTestFindByName(&model, 0), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(OzmTestFindByName(nullptr, 0), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Features by name\nFeature is not found\nEdge found:\tE_2\n"
                              "\n# Features by name\nVisible feature found:\tNut\nEdge is not found\n"
                              "\n# Features by name\n\n# Features by name\n");
    // 3 + 3 + 1 = 7: the run with a null model ends before it prompts at all, though it still
    // writes its heading.
    EXPECT_EQ(fake_host().messages.size(), 7u) << "three prompts a run, one when no name is typed";
}

// Covers an item type with a known name, one without (44), and an axis that has neither a name nor
// readable data. The last still gives a line, an empty name followed by "unknown", so the number
// of lines matches the count of 4.
TEST_F(Collectors, FeatureGeomitemsWithNamesAndTypeNames) {
    fake_host().geomitems = {{{OZM_TYPE_SURFACE, 31, solid()}, u"F_1", 0, false},
                             {{OZM_TYPE_EDGE, 32, solid()}, u"E_1", 0, false},
                             {{44, 33, solid()}, u"Odd", 0, false},
                             {{OZM_TYPE_AXIS, 34, solid()}, u"", 0, false}};
    fake_host().dataless = {34};
    const OzmModelitem plane{OZM_TYPE_FEATURE, 1, solid()};
    OzmSelection picked = nullptr;
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &plane, &picked), 0);
    open_visitcollect();
    EXPECT_EQ(OzmTestCollectFeatureGeomitems(nullptr, 0), OZM_TK_GENERAL_ERROR);
    fake_host().picks = {picked};
    EXPECT_EQ(OzmTestCollectFeatureGeomitems(nullptr, 0), 0);
    fake_host().geomitems.clear();
    EXPECT_EQ(OzmTestCollectFeatureGeomitems(nullptr, 0), OZM_TK_E_NOT_FOUND);
    // A failed per-item call still writes its line with what was obtained.
    EXPECT_EQ(visitcollect(),
              "\xEF\xBB\xBF"
              "\n# Feature geomitems\n"
              "\n# Feature geomitems\nNumber of geomitems:\t4\nF_1\tOZM_SURFACE\nE_1\tOZM_EDGE\n"
              "Odd\tunknown\n\tunknown\n"
              "\n# Feature geomitems\n");
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmGeomitemdataGet()", "OzmTestCollectFeatureGeomitems()", -4)),
              lines.end());
}

// Without the menu file the run fails and must leave no menu behind. With it, the two presses run
// one collection test and then leave the menu.
TEST_F(Collectors, CollectionMenuRunsTheTestsUntilDone) {
    fake_host().csys = {csys(11, u"CS0")};
    OzmMdl model = solid();
    const std::filesystem::path scratch = std::filesystem::current_path();
    // The collection opens "visitcollect.dat" itself under its relative name, so the whole run
    // happens inside the test's folder. Up to the line that restores the folder the checks are
    // non-fatal; an ASSERT would return early and leave the process in the wrong place.
    std::filesystem::current_path(folder_);
    EXPECT_EQ(OzmTestCollection(&model), OZM_TK_GENERAL_ERROR) << "no menu file";
    EXPECT_TRUE(fake_host().menus.empty());
    fake_host().menu_files["collection.mnu"] = {"Solid Csys", "Solid Features", "Feature Geomitems",
                                                "Elements",   "Find By Name",   "Done Collect"};
    // Presses are replayed in order as menu name, slash and button. The one that leaves the menu
    // must come last.
    fake_host().presses = {"COLLECTION/Solid Csys", "COLLECTION/Done Collect"};
    EXPECT_EQ(OzmTestCollection(&model), 0);
    std::filesystem::current_path(scratch);
    EXPECT_EQ(fake_host().menus["COLLECTION"].type, 0);
    EXPECT_EQ(fake_host().menus["COLLECTION"].actions.size(), 7u);
    EXPECT_TRUE(fake_host().open_menus.empty());
    // Read directly from the file and not through visitcollect(), since the collection run has
    // opened this output by itself.
    EXPECT_EQ(file_bytes(folder_ + "/visitcollect.dat"), "\xEF\xBB\xBF"
                                                         "\n# Solid CSYS\nNumber of solid csys:\t1\nCS0\n");
}

// Kind 9 is written as linear, 3 as radial, and 17 has no name. An empty model gives 0 here, where
// most collection tests return OZM_TK_E_NOT_FOUND, and a null model is an error; both leave just
// the heading.
TEST_F(Collectors, DimensionsWithSymbolTypeAndValue) {
    const int dimension = 8;
    fake_host().dimensions = {{{dimension, 1, solid()}, u"d0", 9, false},
                              {{dimension, 2, solid()}, u"rd12", 3, false},
                              {{dimension, 3, solid()}, u"ang", 17, false}};
    fake_host().dimension_values = {{1, 25.0}, {2, 3.125}, {3, -45.5}};
    open_visitcollect();
    OzmMdl model = solid();
    EXPECT_EQ(OzmTestCollectDimensions(&model, 0), 0);
    fake_host().dimensions.clear();
    EXPECT_EQ(OzmTestCollectDimensions(&model, 0), 0) << "none";
    EXPECT_EQ(OzmTestCollectDimensions(nullptr, 0), OZM_TK_GENERAL_ERROR);
    // The symbol is right-aligned in 10 columns, the type in 20 and the value in 8, each after one
    // space. 3.125 is exact in binary and lies midway between two results; it is expected as 3.12,
    // not 3.13.
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Dimensions\nNumber of dimensions:\t3\n"
                              "Dim         d0          OZM_DIM_LIN    25.00\n"
                              "Dim       rd12          OZM_DIM_RAD     3.12\n"
                              "Dim        ang              unknown   -45.50\n"
                              "\n# Dimensions\n\n# Dimensions\n");
    OzmArray array = nullptr;
    // This collector differs from the others: with nothing found it still hands out an allocated,
    // empty array. Its caller must therefore free the array on OZM_TK_E_NOT_FOUND as well.
    EXPECT_EQ(OzmUtilCollectDimensions(solid(), 0, &array), OZM_TK_E_NOT_FOUND);
    ASSERT_NE(array, nullptr) << "the empty array stays allocated";
    OzmArrayFree(&array);
}

// Ids and types are missing or odd on purpose. The handle without an id is written as -1 and type
// 99 as "unknown", and neither failure stops the remaining surfaces from being listed.
TEST_F(Collectors, SolidSurfacesWithIdsAndTypeNames) {
    void* const plane = reinterpret_cast<void*>(0x10);
    void* const odd = reinterpret_cast<void*>(0x20);
    void* const spline = reinterpret_cast<void*>(0x30);
    fake_host().handles = {plane, odd, spline};
    fake_host().surface_ids = {{plane, 7}, {odd, 8}};
    fake_host().surface_types = {{plane, 34}, {odd, 99}, {spline, 45}};
    open_visitcollect();
    OzmMdl model = solid();
    EXPECT_EQ(OzmTestCollectSolidSurfaces(&model, 0), 0);
    fake_host().handles.clear();
    EXPECT_EQ(OzmTestCollectSolidSurfaces(&model, 0), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Solid surfaces\nNumber of solid surfaces:\t3\n"
                              "ID 7:\tOZM_SRF_PLANE\nID 8:\tunknown\nID -1:\tOZM_SRF_B_SPL\n"
                              "\n# Solid surfaces\n");
    EXPECT_EQ(log_lines().back(), report("OzmSolidSurfaceVisit", "OzmUtilCollectSolidSurfaces()", -4));
}

// An axis without a name gives an empty line, so the lines still match the count of 2. The names
// are read without a report per axis, and the count over lines beginning with the call's name must
// be 0.
TEST_F(Collectors, SolidAxisNamesWithoutPerItemReports) {
    fake_host().geomitems = {{{OZM_TYPE_AXIS, 7, solid()}, u"A_1", 0, false},
                             {{OZM_TYPE_AXIS, 8, solid()}, u"", 0, false}};
    open_visitcollect();
    OzmMdl model = solid();
    EXPECT_EQ(OzmTestCollectSolidAxis(&model, 0), 0);
    fake_host().geomitems.clear();
    EXPECT_EQ(OzmTestCollectSolidAxis(&model, 0), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Solid axis\nNumber of solid axis:\t2\nA_1\n\n"
                              "\n# Solid axis\n");
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("OzmModelitemNameGet()") == 0; }),
              0);
    EXPECT_EQ(lines.back(), report("OzmSolidAxisVisit", "OzmUtilCollectSolidAxys()", -4));
}

} // namespace

namespace {

// Shorter builder for items of any type. The last number is the feature type slot, which later
// tests fill with whatever integer a visit needs, such as a tool's type or a reference's type.
FakeItem item_of(int type, int id, std::u16string name = u"", int feature_type = 0) {
    return {{type, id, solid()}, std::move(name), feature_type, false};
}

// Makes a selection of one item by type and id. The allocation status is not passed on, so a
// failed allocation shows up as a null pick in the test that uses it.
OzmSelection pick_of(int type, int id) {
    const OzmModelitem item{type, id, solid()};
    OzmSelection pick = nullptr;
    OzmSelectionAlloc(nullptr, &item, &pick);
    return pick;
}

// One table drives fourteen collectors through the same contract: items found, nothing found, null
// output. The visit's name has two uses, as the key under which the fake host looks up its items
// and as the call name expected in the log.
TEST_F(Collectors, TemplateCollectorsKeepWhatTheirVisitHandsOutAndFreeOnNothing) {
    // Declared before the cases because two of their lambdas hold it by reference, so it has to
    // outlive them. Those captures are also why the cases use std::function instead of a plain
    // function pointer.
    const OzmFamtable table{OZM_TYPE_FAMILY_TABLE, 1, solid()};
    struct Case {
        const char* visit;
        std::function<int(OzmArray*)> collect;
        std::string caller;
        int width;
    };
    const Case cases[] = {
        {"OzmSolidQuiltVisit", [](OzmArray* a) { return OzmUtilCollectSolidQuilts(solid(), a); },
         "OzmUtilCollectSolidQuilts()", sizeof(OzmQuilt)},
        {"OzmSolidSimprepVisit", [](OzmArray* a) { return OzmUtilCollectSolidSimpreps(solid(), a); },
         "OzmUtilCollectSolidSimpreps()", sizeof(OzmSimprep)},
        {"OzmProcstepVisit", [](OzmArray* a) { return OzmUtilCollectProcstep(solid(), a); },
         "OzmUtilCollectProcstep()", sizeof(OzmProcstep)},
        {"OzmSolidExpldstateVisit", [](OzmArray* a) { return OzmUtilCollectExplstate(solid(), a); },
         "OzmUtilCollectExplstate()", sizeof(OzmExpldstate)},
        {"OzmMdlNoteVisit", [](OzmArray* a) { return OzmUtilCollectModelNotes(solid(), a); },
         "OzmUtilCollectModelNotes()", sizeof(OzmNote)},
        {"OzmExtobjVisit", [](OzmArray* a) { return OzmUtilCollectExtobj(solid(), u"Mekvora", a); },
         "OzmUtilCollectExtobj()", sizeof(OzmExtobj)},
        {"OzmSolidRelsetVisit", [](OzmArray* a) { return OzmUtilCollectRelset(solid(), a); },
         "OzmUtilCollectRelset()", sizeof(OzmRelset)},
        {"OzmSolidXsecVisit", [](OzmArray* a) { return OzmUtilCollectSolidXsec(solid(), a); },
         "OzmUtilCollectSolidXsec()", sizeof(OzmXsec)},
        {"OzmSolidAnalysisVisit", [](OzmArray* a) { return OzmUtilCollectSolidAnalysis(solid(), a); },
         "OzmUtilCollectSolidAnalysis()", sizeof(OzmAnalysis)},
        {"OzmWindowsVisit", [](OzmArray* a) { return OzmUtilCollectWindowIds(a); },
         "OzmUtilCollectWindowIds()", sizeof(int)},
        {"OzmMfgToolVisit", [](OzmArray* a) { return OzmUtilCollectMfgTools(solid(), a); },
         "OzmUtilCollectMfgTools()", sizeof(OzmTool)},
        {"OzmFamtableInstanceVisit", [&](OzmArray* a) { return OzmUtilCollectFamtableInstance(&table, a); },
         "OzmUtilCollectFamtableInstance()", sizeof(OzmFaminstance)},
        {"OzmFamtableItemVisit", [&](OzmArray* a) { return OzmUtilCollectFamtableItem(&table, a); },
         "OzmUtilCollectFamtableItem()", sizeof(OzmFamtableItem)},
        {"OzmCurveCompVisit",
         [](OzmArray* a) { return OzmUtilCollectCurveComponents(reinterpret_cast<OzmCurve>(70), a); },
         "OzmUtilCollectCurveComponents()", sizeof(testlib::CurveCompRecord)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visit);
        fake_host().visits[c.visit] = {item_of(309, 41, u"FIRST", 8), item_of(309, 42, u"SECOND", 1)};
        OzmArray array = nullptr;
        ASSERT_EQ(c.collect(&array), 0);
        int size = 0;
        OzmArraySizeGet(array, &size);
        EXPECT_EQ(size, 2);
        OzmArrayFree(&array);
        EXPECT_EQ(log_lines().back(), report(c.visit, c.caller, 0));

        // Emptying the same entry turns the second round into a visit with no items. The collector
        // must then free its array and set the output to null, which the non-null starting value
        // below makes visible.
        fake_host().visits[c.visit].clear();
        array = reinterpret_cast<OzmArray>(1);
        EXPECT_EQ(c.collect(&array), OZM_TK_E_NOT_FOUND);
        EXPECT_EQ(array, nullptr);
        EXPECT_EQ(log_lines().back(), report(c.visit, c.caller, -4));
        EXPECT_EQ(c.collect(nullptr), OZM_TK_BAD_INPUTS);
    }
    // Model items and records are kept whole, handles and window ids by value.
    fake_host().visits["OzmSolidQuiltVisit"] = {item_of(OZM_TYPE_QUILT, 7, u"Q")};
    fake_host().visits["OzmSolidXsecVisit"] = {item_of(0, 1, u"XSEC_A")};
    fake_host().visits["OzmWindowsVisit"] = {item_of(0, 3)};
    OzmArray quilts = nullptr;
    OzmArray sections = nullptr;
    OzmArray windows = nullptr;
    ASSERT_EQ(OzmUtilCollectSolidQuilts(solid(), &quilts), 0);
    ASSERT_EQ(OzmUtilCollectSolidXsec(solid(), &sections), 0);
    ASSERT_EQ(OzmUtilCollectWindowIds(&windows), 0);
    EXPECT_EQ(static_cast<OzmQuilt*>(quilts)[0].id, 7);
    // The name is wrapped in a string so that the comparison goes by text and not by address.
    EXPECT_EQ(std::u16string(static_cast<OzmXsec*>(sections)[0].name), u"XSEC_A");
    EXPECT_EQ(static_cast<int*>(windows)[0], 3);
    for (OzmArray* array : {&quilts, &sections, &windows}) {
        OzmArrayFree(array);
    }
    EXPECT_EQ(fake_host().extobj_classes.front(), u"Mekvora");
}

// Each reference is stored with two numbers: the type read for it and its position in the visit,
// counted from 0. For the second reference that gives 5 and 1.
TEST_F(Collectors, ExtobjReferencesKeepTheirTypeAndIndex) {
    const OzmExtobj object{OZM_TYPE_EXTOBJ, 1, solid()};
    // References are looked up by the external object's id, which is why the key is the 1 given to
    // the object above.
    fake_host().extobj_refs[1] = {item_of(OZM_TYPE_FEATURE, 31, u"", 3),
                                  item_of(OZM_TYPE_FEATURE, 32, u"", 5)};
    OzmArray references = nullptr;
    ASSERT_EQ(OzmUtilCollectExtobjReferences(&object, &references), 0);
    int size = 0;
    OzmArraySizeGet(references, &size);
    ASSERT_EQ(size, 2);
    const auto& second = static_cast<testlib::ExtobjRefRecord*>(references)[1];
    EXPECT_EQ(second.reference.id, 32);
    EXPECT_EQ(second.first, 5);
    EXPECT_EQ(second.second, 1);
    OzmArrayFree(&references);
}

// Builds the simplified representation data with the toolkit's own functions instead of filling
// the fake host, then collects its items. Features 11 and 12 are added in that order, so index 1
// must hold 12.
TEST_F(Collectors, SimprepDataItemsAreWalkedInThisProcess) {
    OzmSimprepdata* data = nullptr;
    ASSERT_EQ(OzmSimprepdataAlloc(u"REP", 0, 0, &data), 0);
    OzmSimprepaction action{};
    for (int feature : {11, 12}) {
        OzmSimprepitem item{};
        ASSERT_EQ(OzmSimprepdataitemFill(nullptr, -1, feature, &action, &item), 0);
        ASSERT_EQ(OzmSimprepdataitemAdd(data, &item), 0);
    }
    OzmArray items = nullptr;
    ASSERT_EQ(OzmUtilCollectSimprepdataItems(data, &items), 0);
    int size = 0;
    OzmArraySizeGet(items, &size);
    ASSERT_EQ(size, 2);
    EXPECT_EQ(static_cast<OzmSimprepitem*>(items)[1].feature_id, 12);
    OzmArrayFree(&items);
    OzmSimprepdataFree(&data);
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(lines.back(), report("OzmSolidSimprepVisit()", "OzmUtilCollectSolidSimpreps()", 0));
    EXPECT_NE(std::find(lines.begin(), lines.end(), report("OzmFunction", "OzmUtilDefaultFilter", 0)),
              lines.end());
}

// An axis direction is its second end minus its first. Axis 8 runs from z = 4 to z = 1, so it
// points along -z, yet it is parallel to (0, 0, 1). Axis 10 has no ends: the filter's call fails
// with -4 and the axis is left out of every result.
TEST_F(Collectors, AxesByVectorTakeEitherSenseAndRefuseOtherSurfaces) {
    fake_host().geomitems = {item_of(OZM_TYPE_AXIS, 7, u"A_X"), item_of(OZM_TYPE_AXIS, 8, u"A_MINUS_Z"),
                             item_of(OZM_TYPE_AXIS, 9, u"A_XY"), item_of(OZM_TYPE_AXIS, 10, u"NO_DATA")};
    fake_host().axis_ends = {{7, {0, 0, 0, 5, 0, 0}}, {8, {0, 0, 4, 0, 0, 1}}, {9, {1, 1, 0, 2, 2, 0}}};
    // The axis from its first end to its second; mode 0 parallel, 1 perpendicular.
    struct Case {
        std::vector<double> vector;
        int mode;
        std::vector<int> ids;
    };
    // The last vector is close to the diagonal of axis 9 but not parallel: their cosine is (0.6 +
    // 0.8) / 1.414, about 0.99, so a loose tolerance would wrongly accept it. Keep an empty case
    // last, since the check of the final log line below expects a visit that found nothing.
    const Case cases[] = {
        {{0, 0, 1}, 0, {8}},
        {{0, 0, 1}, 1, {7, 9}},
        {{1, 0, 0}, 0, {7}},
        {{0.6, 0.8, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        OzmArray axes = nullptr;
        const int status = OzmUtilCollectSolidAxisByVector(solid(), c.vector.data(), c.mode, &axes);
        std::vector<int> ids;
        int size = 0;
        // The size is read on success alone. On failure the array may be null, so size stays 0 and
        // the loop over it does not run.
        if (status == 0) {
            OzmArraySizeGet(axes, &size);
        }
        for (int i = 0; i < size; ++i) {
            ids.push_back(static_cast<OzmModelitem*>(axes)[i].id);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(status, c.ids.empty() ? OZM_TK_E_NOT_FOUND : 0);
        if (axes) {
            OzmArrayFree(&axes);
        }
    }
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(lines.back(), report("OzmSolidAxisVisit", "OzmUtilCollectSolidAxisByVector", -4));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmAxisDataGet", "OzmUtilAxisByVectorFilterAction", -4)),
              lines.end());

    void* const cylinder = reinterpret_cast<void*>(0x40);
    // Type 36 is not a plane, so there is no normal to compare with. The call must refuse it and
    // leave the array null.
    fake_host().surface_types[cylinder] = 36;
    OzmArray axes = nullptr;
    EXPECT_EQ(OzmUtilCollectSolidAxisByPlane(solid(), static_cast<OzmSurface>(cylinder), 0, &axes),
              OZM_TK_BAD_INPUTS);
    EXPECT_EQ(axes, nullptr);
}

// Feature selection here goes by the fake host's list of ids, not by feature type. The searches
// after it show how a name is matched for axes and for surfaces, which are visited as handles.
TEST_F(Collectors, NcSequenceFeaturesAndSearchesOfAxesAndSurfaces) {
    fake_host().ncseq_features = {3, 5};
    OzmArray features = nullptr;
    ASSERT_EQ(OzmUtilCollectNcseqFeatures(solid(), &features), 0);
    int size = 0;
    OzmArraySizeGet(features, &size);
    EXPECT_EQ(size, 2);
    OzmArrayFree(&features);
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmFeatureFilterAction", "OzmUtilCollectNCSeqFeatFilter", 0)),
              lines.end());

    // The surface item's id equals the numeric value of the second handle below, 0x20. That is how
    // the visited handle is tied to the name "TOP"; handle 0x10 has no such item and so cannot
    // match.
    fake_host().geomitems = {item_of(OZM_TYPE_AXIS, 7, u"A_1"), item_of(OZM_TYPE_AXIS, 8, u"A_2"),
                             item_of(OZM_TYPE_SURFACE, 0x20, u"TOP")};
    fake_host().handles = {reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20)};
    OzmModelitem found{};
    ASSERT_EQ(OzmUtilFindAxisByName(solid(), u"a_2", &found), 0);
    EXPECT_EQ(found.id, 8);
    // A search that finds its item stops the visit, and the stop status -3 is what gets logged.
    EXPECT_EQ(log_lines().back(), report("OzmSolidAxisVisit", "OzmUtilFindCsysByName()", -3));
    ASSERT_EQ(OzmUtilFindSurfaceByName(solid(), u"Top", &found), 0);
    EXPECT_EQ(found.id, 0x20);
    EXPECT_EQ(found.type, OZM_TYPE_SURFACE);
    EXPECT_EQ(OzmUtilFindSurfaceByName(solid(), u"BOTTOM", &found), OZM_TK_E_NOT_FOUND);
    // Here the visit runs to its end and logs 0 although the search returns OZM_TK_E_NOT_FOUND.
    // The missing result comes from nothing having matched, not from the visit's status.
    EXPECT_EQ(log_lines().back(), report("OzmSolidSurfaceVisit", "OzmUtilFindCsysByName()", 0));
}

// Four collection tests write into one file, so the expected text follows the order of the calls.
// The null runs for notes and tools still add their headings, as does the final quilt run, which
// finds nothing.
TEST_F(Collectors, QuiltsSimprepsNotesAndToolsWriteTheirLines) {
    fake_host().visits["OzmSolidQuiltVisit"] = {item_of(OZM_TYPE_QUILT, 1, u"Q_1"),
                                                item_of(OZM_TYPE_QUILT, 2)};
    fake_host().visits["OzmSolidSimprepVisit"] = {item_of(OZM_TYPE_SIMP_REP, 1, u"MASTER"),
                                                  item_of(OZM_TYPE_SIMP_REP, 2, u"LIGHT"),
                                                  item_of(OZM_TYPE_SIMP_REP, 3, u"LOST")};
    // Makes the data of the third representation unreadable: it is counted but leaves an empty
    // line where its name would be.
    fake_host().dataless = {3};
    fake_host().visits["OzmMdlNoteVisit"] = {item_of(OZM_TYPE_NOTE, 1, u"NOTE_1")};
    // Tool type 1 is written as a drill and 8 as a mill. The fourth tool also has type 1 but no
    // name, and it comes out as "unknown".
    fake_host().visits["OzmMfgToolVisit"] = {item_of(0, 1, u"T1", 1), item_of(0, 2, u"T2", 8),
                                             item_of(0, 3, u"T3", 4096), item_of(0, 4, u"", 1)};
    open_visitcollect();
    OzmMdl model = solid();
    fake_host().conversions = 0;
    EXPECT_EQ(OzmTestCollectSolidQuilts(&model, 0), 0);
    EXPECT_EQ(fake_host().conversions, 2) << "each quilt is named by its geometry item";
    EXPECT_EQ(OzmTestCollectSolidSimpreps(&model, 0), 0);
    EXPECT_EQ(OzmTestCollectModelNotes(&model, 0), 0);
    EXPECT_EQ(OzmTestCollectModelNotes(nullptr, 0), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(OzmTestCollectMfgTools(&model, 0), 0);
    EXPECT_EQ(OzmTestCollectMfgTools(nullptr, 0), OZM_TK_GENERAL_ERROR);
    fake_host().visits.clear();
    EXPECT_EQ(OzmTestCollectSolidQuilts(&model, 0), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Solid quilts\nNumber of solid quilts:\t2\nQ_1\n\n"
                              "\n# Solid simprep\nNumber of simp reps:\t3\nMASTER\nLIGHT\n\n"
                              "\n# Model notes\nNumber of notes:\t1\nNOTE_1\n"
                              "\n# Model notes\n"
                              "\n# Manufacturing tools\nNumber of mfg tools:\t4\n"
                              "OZM_TOOL_DRILL\nOZM_TOOL_MILL\nunknown\nunknown\n"
                              "\n# Manufacturing tools\n"
                              "\n# Solid quilts\n");
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmSimprepdataGet()", "OzmTestCollectSolidSimpreps()", -4)),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        report("OzmModelitemNameGet()", "OzmTestCollectSolidQuilts()", -4)),
              lines.end());
    // Two quilts, two conversions: the quilt without a name is converted as well, and it is the
    // name call after it that fails.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         report("OzmQuiltToGeomitem()", "OzmTestCollectSolidQuilts()", 0)),
              2);
}

TEST_F(Collectors, ExternalObjectsWithTheirReferenceTypes) {
    fake_host().visits["OzmExtobjVisit"] = {item_of(OZM_TYPE_EXTOBJ, 1), item_of(OZM_TYPE_EXTOBJ, 2)};
    FakeItem unreadable = item_of(OZM_TYPE_FEATURE, 32, u"", 5);
    // For a reference this flag makes its type unreadable. Both references are still counted, so
    // the text says 2 but lists one type.
    unreadable.inactive = true;
    fake_host().extobj_refs[1] = {item_of(OZM_TYPE_FEATURE, 31, u"", 3), unreadable};
    open_visitcollect();
    OzmMdl model = solid();
    EXPECT_EQ(OzmTestCollectExtobj(&model, 0), 0);
    EXPECT_EQ(OzmTestCollectExtobj(nullptr, 0), OZM_TK_GENERAL_ERROR);
    // The second object has no references: it gets no lines.
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# External objects\nNumber of external objects:\t2\n"
                              "\t2 external object references:\n\tref type: 3\n"
                              "\n# External objects\n");
    // Comparing the whole list proves that the class was asked for once, which means the run with
    // a null model never reached the visit.
    EXPECT_EQ(fake_host().extobj_classes, std::vector<std::u16string>{u"Mekvora"});
}

// Curve type 41 passes as a composite and type 2 is refused. The surface pick uses id 70 as well,
// so it is the pick's item type that turns it down, not its id. Component 72 is second in the
// visit, hence "Index 1, flipped".
TEST_F(Collectors, CurveComponentsOfACompositeOnly) {
    fake_host().curve_types = {{70, 41}, {80, 2}};
    fake_host().visits["OzmCurveCompVisit"] = {item_of(OZM_TYPE_CURVE, 71), item_of(OZM_TYPE_CURVE, 72),
                                               item_of(OZM_TYPE_CURVE, 73)};
    fake_host().flipped = {72};
    open_visitcollect();
    fake_host().picks = {pick_of(OZM_TYPE_CURVE, 80)};
    EXPECT_EQ(OzmTestCollectCurveComponents(nullptr, 0), OZM_TK_GENERAL_ERROR);
    fake_host().picks = {pick_of(OZM_TYPE_SURFACE, 70)};
    EXPECT_EQ(OzmTestCollectCurveComponents(nullptr, 0), OZM_TK_GENERAL_ERROR) << "not a curve";
    fake_host().picks = {pick_of(OZM_TYPE_CURVE, 70)};
    EXPECT_EQ(OzmTestCollectCurveComponents(nullptr, 0), 0);
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Curve components\n\n# Curve components\n"
                              "\n# Curve components\nNumber of curve components:\t3\n"
                              "Index 0\nIndex 1, flipped\nIndex 2\n");
    EXPECT_EQ(fake_host().select_filters, std::vector<std::string>(3, "curve"));
}

TEST_F(Collectors, ContoursWithTraversalAndEdges) {
    void* const outer = reinterpret_cast<void*>(0x10);
    void* const inner = reinterpret_cast<void*>(0x20);
    void* const unread = reinterpret_cast<void*>(0x30);
    void* const odd = reinterpret_cast<void*>(0x40);
    void* const line = reinterpret_cast<void*>(0x110);
    void* const arc = reinterpret_cast<void*>(0x120);
    fake_host().handles = {outer, inner, unread, odd};
    // Traversal 1 is written as external and -1 as internal. The third contour has no entry, so
    // its call fails and gives "Erroneous", while 7 is read but has no meaning to the writer and
    // gives "Undefined".
    fake_host().traversals = {{outer, 1}, {inner, -1}, {odd, 7}};
    // An edge block appears for the outer contour alone; a contour with no edges gets just its own
    // line. Lengths are written with six decimals, so 3.14159265 becomes 3.141593.
    fake_host().contour_edges = {{outer, {line, arc}}, {inner, {}}, {unread, {}}, {odd, {}}};
    fake_host().edge_ids = {{line, 5}, {arc, 6}};
    fake_host().edge_lengths = {{line, 10.0}, {arc, 3.14159265}};
    fake_host().edge_types = {{line, 2}, {arc, 3}};
    open_visitcollect();
    EXPECT_EQ(OzmTestCollectContours(nullptr, 0), OZM_TK_GENERAL_ERROR) << "no pick";
    fake_host().picks = {pick_of(OZM_TYPE_SURFACE, 90)};
    EXPECT_EQ(OzmTestCollectContours(nullptr, 0), 0);
    fake_host().handles.clear();
    // With no contours the status is the general error, where many other collection tests return
    // OZM_TK_E_NOT_FOUND.
    EXPECT_EQ(OzmTestCollectContours(nullptr, 0), OZM_TK_GENERAL_ERROR) << "no contours";
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Contours\n"
                              "\n# Contours\nNumber of contours:\t4\n"
                              "Contour: External\n\t2 edges: \n"
                              "\tID: 5,\tType: OZM_ENT_LINE, \tLen: 10.000000\n"
                              "\tID: 6,\tType: OZM_ENT_ARC, \tLen: 3.141593\n"
                              "Contour: Internal\nContour: Erroneous\nContour: Undefined\n"
                              "\n# Contours\n");
}

// An axis parallel to a plane is perpendicular to its normal. Against (0, 0, 1), axes 7 and 9 give
// a product of 0 and are kept; axis 8 points along -z, gives -3 and is dropped.
TEST_F(Collectors, AxesParallelToThePickedPlane) {
    // The handle's value is the id used for the pick further down. The fake host maps one to the
    // other, so both must change together.
    void* const plane = reinterpret_cast<void*>(90);
    fake_host().surface_types = {{plane, 34}, {reinterpret_cast<void*>(91), 36}};
    fake_host().plane_normals = {{plane, {0, 0, 1}}};
    fake_host().geomitems = {item_of(OZM_TYPE_AXIS, 7, u"A_X"), item_of(OZM_TYPE_AXIS, 8, u"A_Z"),
                             item_of(OZM_TYPE_AXIS, 9, u"A_XY")};
    fake_host().axis_ends = {{7, {0, 0, 0, 5, 0, 0}}, {8, {0, 0, 0, 0, 0, -3}}, {9, {1, 1, 0, 2, 2, 0}}};
    open_visitcollect();
    fake_host().picks = {pick_of(OZM_TYPE_SURFACE, 90)};
    EXPECT_EQ(OzmTestCollectSolidAxisByPlane(nullptr, 0), 0);
    fake_host().picks = {pick_of(OZM_TYPE_SURFACE, 91)};
    EXPECT_EQ(OzmTestCollectSolidAxisByPlane(nullptr, 0), OZM_TK_BAD_INPUTS) << "a cylinder";
    EXPECT_EQ(visitcollect(),
              "\xEF\xBB\xBF"
              "\n# Solid axis by plane\nNumber solid axis parallel to selected plane:\t2\nA_X\nA_XY\n"
              "\n# Solid axis by plane\n");
}

// Two picked parts over ten frames give ten lines, each with two objects, numbered from 0. Without
// a pick the run stops after its heading.
TEST_F(Collectors, AnimationOfTenFramesIsPlayedCountedAndTakenApart) {
    open_visitcollect();
    EXPECT_EQ(OzmTestCollectAnimation(nullptr, 0), OZM_TK_GENERAL_ERROR) << "no pick";
    fake_host().picks = {pick_of(OZM_MDL_PART, 1), pick_of(OZM_MDL_PART, 2)};
    EXPECT_EQ(OzmTestCollectAnimation(nullptr, 0), 0);
    std::string frames;
    for (int i = 0; i < 10; ++i) {
        frames += std::to_string(i) + "\t2\n";
    }
    EXPECT_EQ(visitcollect(), "\xEF\xBB\xBF"
                              "\n# Animation frames & objects\n"
                              "\n# Animation frames & objects\nNumber of anim frames: 10\n"
                              "Frame #\tNumber of objs in frame\n" +
                                  frames);
    // One entry means that one movie was played, and its value is the number of frames it had.
    EXPECT_EQ(fake_host().played, std::vector<int>{10});
    EXPECT_EQ(fake_host().anim_records, 0) << "every movie, frame and object is deleted";
    // The movie is deleted last, after its frames and objects have been taken out of it and
    // listed.
    EXPECT_EQ(log_lines().back(), report("OzmAnimmovieDelete()", "OzmTestCollectAnimation()", 0));
}

} // namespace
