// Model-name, selection and component-path utilities over a small assembly answered in this program
// (tests/testlib_fake_host.cpp): top T holds A (component 10), A holds the subassembly S (1), S holds
// the parts P1 (2) and P2 (3).
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/elemtree_utils.h"
#include "toolkit/utils/testlib/model_names.h"
#include "toolkit/utils/testlib/model_utils.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/tests/testlib_fake_elements.h"
#include "toolkit/utils/tests/testlib_fake_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns a small number into a fake handle, so model(4) is 0x4000. The handles are non-null and
// differ from one another, which is enough to compare them or use them as map keys, but no object
// stands behind them, so they must not be dereferenced.
OzmMdl model(int n) {
    return reinterpret_cast<OzmMdl>(static_cast<intptr_t>(0x1000 * n));
}

const OzmMdl kTop = model(1);
const OzmMdl kA = model(2);
const OzmMdl kS = model(3);
const OzmMdl kP1 = model(4);
const OzmMdl kP2 = model(5);

// Replaces the whole fake host before filling it, so a test must call this first: anything it set
// on the host earlier, such as hidden features or model names, is lost here.
void build_assembly() {
    fake_host() = FakeHost{};
    // Feature type 1000 marks a component. Whatever the walks are to descend into must carry it.
    auto component = [](int id, OzmMdl owner) {
        return FakeItem{{OZM_TYPE_FEATURE, id, owner}, u"", 1000, false};
    };
    fake_host().model_features[kTop] = {component(10, kTop)};
    fake_host().model_features[kA] = {component(1, kA)};
    // Feature 7 is no component and stands between two that are. A path walk has to pass over it,
    // while the visible-feature test expects to get it back.
    fake_host().model_features[kS] = {component(2, kS), FakeItem{{OZM_TYPE_FEATURE, 7, kS}, u"", 923, false},
                                      component(3, kS)};
    fake_host().model_features[kP1] = {};
    fake_host().model_features[kP2] = {};
    // The map is keyed by component id alone, without the owner, so an id must be unique across
    // the whole assembly and not just within one model.
    fake_host().component_models = {{10, kA}, {1, kS}, {2, kP1}, {3, kP2}};
    // Type 1 is an assembly and 2 a part, the same numbers that the file-name parse gives for
    // "asm" and "prt".
    fake_host().model_types = {{kTop, 1}, {kA, 1}, {kS, 1}, {kP1, 2}, {kP2, 2}};
}

// Takes only the first table_num entries. What follows them in the table, such as the closing -1,
// is not part of the path.
std::vector<int> ids_of(const OzmAsmcomppath& path) {
    return std::vector<int>(path.comp_id_table, path.comp_id_table + path.table_num);
}

TEST(ModelUtils, FileNamesAndExtensions) {
    struct Case {
        const char* file;
        int result;
        const char* name;
    };
    // The folder and the extension are stripped and the case of the extension is ignored, so
    // "dir/sub/bolt.PRT" gives type 2 and "bolt". An unknown extension, a missing one and an empty
    // name all give -2, yet "x.abc" still yields the name "x".
    const Case cases[] = {
        {"dir/sub/bolt.PRT", 2, "bolt"}, {"bolt.prt2", -2, nullptr}, {".prt", -2, nullptr},
        {"frame.asm", 1, "frame"},       {"noext", -2, nullptr},     {"x.abc", -2, "x"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The parse gets a writable copy, as the table holds string literals.
        std::strcpy(buffer, c.file);
        char name[64] = "untouched";
        int type = 0;
        EXPECT_EQ(OzmUtilFileNameParse(buffer, name, &type), c.result) << c.file;
        // A null name in the table means that the content of the name buffer is left open for that
        // case.
        if (c.name) {
            EXPECT_STREQ(name, c.name) << c.file;
        }
    }
    EXPECT_STREQ(OzmUtilMdlTypeToExt(19), "lay");
    EXPECT_STREQ(OzmUtilMdlTypeToExt(7), "???");
    EXPECT_EQ(OzmUtilExtToMdlType("DGM"), 121);
}

TEST(ModelUtils, ComponentPathsDepthFirst) {
    build_assembly();
    OzmArray paths = nullptr;
    // The element size has to be that of a whole path record, because the collected paths are read
    // back below as a plain OzmAsmcomppath array.
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmAsmcomppath), 10, &paths), 0);
    OzmAsmcomppath path{};
    // The start path is owned by A and has no ids, so the results count from A and component 10,
    // which leads from the top to A, appears in none of them.
    path.owner = kA;
    ASSERT_EQ(OzmUtilAsmcompPathsCollect(kA, &path, 0, &paths), 0);
    int size = 0;
    OzmArraySizeGet(paths, &size);
    // One path comes from component 1 in A and two from components 2 and 3 in S; feature 7 adds
    // none. The assert guards the indexing that follows.
    ASSERT_EQ(size, 3);
    // This points into the array's own memory and is valid only until the array is freed.
    const auto* found = static_cast<OzmAsmcomppath*>(paths);
    EXPECT_EQ(ids_of(found[0]), (std::vector<int>{1}));
    EXPECT_EQ(ids_of(found[1]), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids_of(found[2]), (std::vector<int>{1, 3}));
    // The entry after the last id is -1: path {1, 2} has length 2, so the mark is at index 2.
    EXPECT_EQ(found[1].comp_id_table[2], -1);
    OzmArrayFree(&paths);
}

// The move works when the selection's own path is the tail of the longer one: {2} seen from S ends
// {10, 1, 2} seen from the top. The item stays the same and only the path and its owner change.
TEST(ModelUtils, SelectionMovesOntoADeeperPath) {
    build_assembly();
    // A surface of P1 selected inside S.
    OzmAsmcomppath inside_s{};
    // The temporary vector ends with this statement, so the path must not go on using its memory.
    OzmAsmcomppathInit(kS, std::vector<int>{2}.data(), 1, &inside_s);
    OzmSelection selection = nullptr;
    const OzmModelitem surface{OZM_TYPE_SURFACE, 40, kP1};
    ASSERT_EQ(OzmSelectionAlloc(&inside_s, &surface, &selection), 0);

    OzmAsmcomppath through_s{};
    // Component 10 leads to A, 1 to S and 2 to P1, so both paths end at the same part.
    OzmAsmcomppathInit(kTop, std::vector<int>{10, 1, 2}.data(), 3, &through_s);
    OzmSelection moved = nullptr;
    ASSERT_EQ(OzmUtilSelectionChangeAsmcomppath(selection, &moved, &through_s), 0);
    OzmAsmcomppath result{};
    OzmSelectionAsmcomppathGet(moved, &result);
    EXPECT_EQ(result.owner, kTop);
    EXPECT_EQ(ids_of(result), (std::vector<int>{10, 1, 2}));
    OzmModelitem item{};
    OzmSelectionModelitemGet(moved, &item);
    EXPECT_EQ(item.id, 40);

    OzmAsmcomppath elsewhere{};
    // Path {10, 5} is longer than {2} but ends in 5, so the selection's path is not its tail.
    OzmAsmcomppathInit(kTop, std::vector<int>{10, 5}.data(), 2, &elsewhere);
    EXPECT_EQ(OzmUtilSelectionChangeAsmcomppath(selection, &moved, &elsewhere), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(OzmUtilSelectionChangeAsmcomppath(selection, &moved, &inside_s), OZM_TK_E_NOT_FOUND)
        << "the new path must be longer than the selection's";
}

TEST(ModelUtils, SelectedSurfaceOnly) {
    build_assembly();
    OzmSelection selection = nullptr;
    const OzmModelitem surface{OZM_TYPE_SURFACE, 40, kP1};
    // With a null path the selection names the item in its own model, without any component above
    // it.
    OzmSelectionAlloc(nullptr, &surface, &selection);
    OzmSurface found = nullptr;
    EXPECT_EQ(OzmUtilSelectedSurfaceGet(selection, &found), 0);
    // The fake handle is the item's id as a pointer value, so surface 40 is expected as 40 and
    // curve 41 as 41.
    EXPECT_EQ(found, reinterpret_cast<OzmSurface>(40));
    const OzmModelitem curve{OZM_TYPE_CURVE, 41, kP1};
    OzmSelectionAlloc(nullptr, &curve, &selection);
    // A curve is refused by the surface getter with -1, and the curve getter below accepts the
    // same selection. The reverse is checked with a surface further down.
    EXPECT_EQ(OzmUtilSelectedSurfaceGet(selection, &found), -1);
    EXPECT_EQ(OzmUtilSelectedSurfaceGet(selection, nullptr), -1);
    OzmCurve found_curve = nullptr;
    EXPECT_EQ(OzmUtilSelectedCurveGet(selection, &found_curve), 0);
    EXPECT_EQ(found_curve, reinterpret_cast<OzmCurve>(41));
    OzmSelectionAlloc(nullptr, &surface, &selection);
    EXPECT_EQ(OzmUtilSelectedCurveGet(selection, &found_curve), -1);
    EXPECT_EQ(OzmUtilSelectedCurveGet(selection, nullptr), -1);
}

// The traversal calls back for every component path, a subassembly's components after it.
TEST(ModelUtils, AssemblyTraversalCallsBackForEveryPath) {
    build_assembly();
    std::vector<std::vector<int>> seen;
    // The record carries the caller's data, the callback and the path being walked. The lambda
    // captures nothing, since it must convert to a plain function pointer, and so it reaches the
    // list through the data pointer.
    OzmUtilAsmTravRecord record{&seen,
                                [](OzmAsmcomppath* path, void* data) {
                                    static_cast<std::vector<std::vector<int>>*>(data)->push_back(
                                        ids_of(*path));
                                    // Zero lets the walk go on to the next component.
                                    return 0;
                                },
                                {}};
    // The visit is called directly here, so the test has to set the owner itself;
    // OzmUtilAsmTraverse does that for its callers. The record is passed as the visit's data,
    // where the action finds the path to extend.
    record.path.owner = kTop;
    OzmUtilAsmcompVisit(kTop, OzmUtilAsmTravAction, &record);
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{10}, {10, 1}, {10, 1, 2}, {10, 1, 3}}));
    EXPECT_EQ(record.path.table_num, 0) << "every component dropped again";
}

// Points of datum-point features only, each a selection on the given path.
TEST(ModelUtils, DatumPointSelections) {
    build_assembly();
    // Feature 50 has type 931, a datum point, and 51 has another type and must be passed over.
    fake_host().model_features[kP1] = {FakeItem{{OZM_TYPE_FEATURE, 50, kP1}, u"", 931, false},
                                       FakeItem{{OZM_TYPE_FEATURE, 51, kP1}, u"", 917, false}};
    fake_host().geomitems = {FakeItem{{OZM_TYPE_POINT, 60, kP1}, u"", 0, false},
                             FakeItem{{OZM_TYPE_POINT, 61, kP1}, u"", 0, false}};
    OzmAsmcomppath path{};
    // Component 2 of S is P1, so this path fits the model whose points are collected.
    OzmAsmcomppathInit(kS, std::vector<int>{2}.data(), 1, &path);
    OzmArray selections = nullptr;
    OzmArrayAlloc(0, sizeof(OzmSelection), 10, &selections);
    EXPECT_EQ(OzmUtilDatumPointSelectionsGet(kP1, &path, &selections), 0);
    int count = 0;
    OzmArraySizeGet(selections, &count);
    // An assert rather than an expect, because the loop reads as many elements as the count says.
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        OzmModelitem item{};
        OzmAsmcomppath on{};
        OzmSelectionModelitemGet(static_cast<OzmSelection*>(selections)[i], &item);
        OzmSelectionAsmcomppathGet(static_cast<OzmSelection*>(selections)[i], &on);
        // The points have consecutive ids and are expected in the order in which the host lists
        // them: 60, then 61.
        EXPECT_EQ(item.id, 60 + i);
        EXPECT_EQ(ids_of(on), std::vector<int>{2});
    }
    OzmArrayFree(&selections);
}

// The collected component paths of an assembly, and of a part, which has none.
TEST(ModelUtils, CollectedComponentPathsAndTheirCount) {
    build_assembly();
    struct Case {
        OzmMdl assembly;
        int status;
        int count;
    };
    // The top has four paths, {10}, {10, 1}, {10, 1, 2} and {10, 1, 3}, and S has {2} and {3}. For
    // the part the count stays at its starting -1, which shows that a failed call does not write
    // it.
    for (const Case& c : {Case{kTop, 0, 4}, Case{kS, 0, 2}, Case{kP1, OZM_TK_E_NOT_FOUND, -1}}) {
        OzmArray paths = nullptr;
        int count = -1;
        EXPECT_EQ(OzmUtilCollectAsmcompPaths(c.assembly, &paths, &count), c.status);
        EXPECT_EQ(count, c.count);
        // Only on success does the caller own an array that it has to free.
        if (c.status == 0) {
            EXPECT_EQ(static_cast<OzmAsmcomppath*>(paths)[0].owner, c.assembly);
            OzmArrayFree(&paths);
        } else {
            EXPECT_EQ(paths, nullptr) << "the empty array is freed";
        }
    }
}

// The datum points of an assembly's components, each on its component's path; the selections freed
// one by one with the array.
TEST(ModelUtils, DatumPointSelectionsOfAnAssemblyAndTheirFree) {
    build_assembly();
    // Only P1 gets a datum-point feature and P2 keeps none, so both selections must lie on path
    // {2} and none on {3}.
    fake_host().model_features[kP1] = {FakeItem{{OZM_TYPE_FEATURE, 50, kP1}, u"", 931, false}};
    fake_host().geomitems = {FakeItem{{OZM_TYPE_POINT, 60, kP1}, u"", 0, false},
                             FakeItem{{OZM_TYPE_POINT, 61, kP1}, u"", 0, false}};
    OzmArray selections = nullptr;
    int count = 0;
    ASSERT_EQ(OzmUtilCollectDatumPointSelections(kS, &selections, &count), 0);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        OzmAsmcomppath on{};
        OzmSelectionAsmcomppathGet(static_cast<OzmSelection*>(selections)[i], &on);
        EXPECT_EQ(on.owner, kS);
        EXPECT_EQ(ids_of(on), std::vector<int>{2});
    }
    // Reset just before the call, so the counter shows only what the array free releases: one for
    // each of the two selections.
    fake_elements().freed_selections = 0;
    EXPECT_EQ(OzmUtilSelectionArrayFree(&selections), 0);
    EXPECT_EQ(selections, nullptr);
    EXPECT_EQ(fake_elements().freed_selections, 2);

    int none = -1;
    // P2 has neither components nor features. The call leaves the array pointer null and does not
    // touch the count.
    EXPECT_EQ(OzmUtilCollectDatumPointSelections(kP2, &selections, &none), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(selections, nullptr);
    EXPECT_EQ(none, -1);
}

// The traversal starts from an empty path of the assembly and hands the caller's data on.
TEST(ModelUtils, AssemblyTraverseFromAnEmptyPath) {
    build_assembly();
    std::vector<std::vector<int>> seen;
    // The record starts with null data on purpose: the callback writes through that pointer, so
    // the traversal has to put the caller's list there before the first call.
    OzmUtilAsmTravRecord record{nullptr,
                                [](OzmAsmcomppath* path, void* data) {
                                    static_cast<std::vector<std::vector<int>>*>(data)->push_back(
                                        ids_of(*path));
                                    return 0;
                                },
                                {}};
    // A stale length. If the traversal did not reset it, the first path would come back with four
    // ids instead of {1}.
    record.path.table_num = 3;
    EXPECT_EQ(OzmUtilAsmTraverse(kA, &seen, &record), 0);
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(record.path.owner, kA);
}

TEST(ModelUtils, VisibleFeaturesOnly) {
    build_assembly();
    // Hiding goes by feature id. Component 2 drops out and 7 and 3 remain in their order; feature
    // 7 shows that the collection is not limited to components.
    fake_host().hidden_features = {2};
    OzmArray features = nullptr;
    ASSERT_EQ(OzmUtilCollectVisibleFeatures(kS, &features), 0);
    int count = 0;
    OzmArraySizeGet(features, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(static_cast<OzmModelitem*>(features)[0].id, 7);
    EXPECT_EQ(static_cast<OzmModelitem*>(features)[1].id, 3);
    OzmArrayFree(&features);
}

TEST(ModelUtils, FileOpenFromTheCurrentFolder) {
    build_assembly();
    // The scripted answer of the file dialog, which the call hands back as a plain char string.
    fake_host().chosen_file = u"/parts/bolt.prt";
    char path[260] = {};
    EXPECT_EQ(OzmUtilFileOpen("*.prt", path), 0);
    EXPECT_STREQ(path, "/parts/bolt.prt");
    // The host notes the filter together with the start folder, here "." for the current one.
    EXPECT_EQ(fake_host().file_filters, std::vector<std::u16string>{u"*.prt in ."});
    // An empty choice stands for a user who closes the dialog without picking a file.
    fake_host().chosen_file.clear();
    EXPECT_EQ(OzmUtilFileOpen("*.prt", path), OZM_TK_USER_ABORT);
}

// A hidden datum plane (feature 80) made on two constraints: the reference of the first of type 0.
TEST(ModelUtils, OriginalGeometryOfAnInternalDatumPlane) {
    build_assembly();
    // build_assembly resets only the host, so the element trees and counters have to be reset
    // separately.
    fake_elements() = FakeElements{};
    OzmSelection placed_on = nullptr;
    OzmSelection other = nullptr;
    const OzmModelitem edge{OZM_TYPE_EDGE, 90, kP1};
    const OzmModelitem axis{OZM_TYPE_AXIS, 91, kP1};
    OzmSelectionAlloc(nullptr, &axis, &other);
    OzmSelectionAlloc(nullptr, &edge, &placed_on);
    // Builds the plane's element tree: 386 at the root, 410 below it, and two constraints 411,
    // each with a type 412 and a reference 413. The first constraint refers to the axis and the
    // second to the edge, so the result tells which one was used.
    auto tree_with = [&](int first_type, int second_type) {
        OzmUtilElemtreeRow rows[8] = {};
        const int levels[8] = {0, 1, 2, 3, 3, 2, 3, 3};
        const int ids[8] = {386, 410, 411, 412, 413, 411, 412, 413};
        for (int i = 0; i < 8; ++i) {
            // Only the 412 rows hold an integer; -1 marks a row without a value.
            rows[i] = {levels[i], ids[i], ids[i] == 412 ? OZM_VALUE_INT : -1, {}};
        }
        // Rows 3 and 6 are the two 412 elements, so these indexes must follow any change to the
        // level and id tables.
        rows[3].value.v.i = first_type;
        rows[6].value.v.i = second_type;
        OzmElement tree = nullptr;
        OzmUtilElemtreeCreate(rows, 8, nullptr, &tree);
        // The root's first child is 410, and its children are the constraints. Within a constraint
        // child 0 is the type and child 1 the reference.
        FakeElement* constraints = fake_element(tree)->children[0];
        OzmElementReferenceSet(reinterpret_cast<OzmElement>(constraints->children[0]->children[1]),
                               fake_reference(other));
        OzmElementReferenceSet(reinterpret_cast<OzmElement>(constraints->children[1]->children[1]),
                               fake_reference(placed_on));
        return tree;
    };
    fake_host().model_features[kP1] = {FakeItem{{OZM_TYPE_FEATURE, 80, kP1}, u"", 923, false}};
    // Links surface 70 to feature 80, which is how the selected plane leads to the hidden feature
    // and its tree.
    fake_host().geometry_features[70] = {OZM_TYPE_FEATURE, 80, kP1};
    fake_host().hidden_features = {80};
    const OzmModelitem plane{OZM_TYPE_SURFACE, 70, kP1};
    OzmSelection selection = nullptr;
    OzmSelectionAlloc(nullptr, &plane, &selection);

    // The first constraint has type 1 and is passed over although it has a reference too; the
    // second has type 0, so edge 90 is the answer and not axis 91.
    fake_elements().feature_trees[80] = tree_with(1, 0);
    OzmSelection out = nullptr;
    ASSERT_EQ(OzmUtilOriginalGeomSelection(selection, &out), 0);
    OzmModelitem item{};
    OzmSelectionModelitemGet(out, &item);
    EXPECT_EQ(item.id, 90);

    // The old tree is freed before its slot is overwritten, as the map holds the only handle to
    // it.
    OzmElementFree(&fake_elements().feature_trees[80]);
    fake_elements().feature_trees[80] = tree_with(1, 2);
    EXPECT_EQ(OzmUtilOriginalGeomSelection(selection, &out), OZM_TK_E_NOT_FOUND) << "no constraint of type 0";
    fake_host().hidden_features.clear();
    EXPECT_EQ(OzmUtilOriginalGeomSelection(selection, &out), OZM_TK_E_NOT_FOUND) << "a visible datum";
    OzmSelectionAlloc(nullptr, &edge, &selection);
    EXPECT_EQ(OzmUtilOriginalGeomSelection(selection, &out), OZM_TK_E_NOT_FOUND) << "not a surface";
    OzmElementFree(&fake_elements().feature_trees[80]);
}

} // namespace

namespace {

// The current model's names come back in lower case; without a current model, or for a model whose
// name cannot be read, the file utilities name no file of their own.
TEST(ModelUtils, ModelNamesNameTheTestFiles) {
    build_assembly();
    fake_host().model_names[kP1] = {u"BOLT_M8", u"PRT"};
    char name[TK_MODEL_NAME_BYTES] = "untouched";
    char extension[TK_MODEL_NAME_BYTES] = {};
    char file[TK_MODEL_NAME_BYTES + 8] = {};

    // A null handle asks for the current model, and the fresh host has none, so the name buffer
    // keeps its text.
    OzmMdl none = nullptr;
    EXPECT_EQ(OzmUtilModelnameGet(&none, name, extension), nullptr);
    EXPECT_STREQ(name, "untouched");
    // A null pointer gives "nomodel", while a pointer to a null handle with no current model to
    // fall back on gives "noname".
    EXPECT_STREQ(OzmTestQcrName(nullptr, ".qcr", file), "nomodel.qcr");
    EXPECT_STREQ(OzmTestQcrName(&none, ".qcr", file), "noname.qcr");

    fake_host().current = kP1;
    OzmMdl current = nullptr;
    // The call fills the null handle with the current model and returns the caller's own name
    // buffer.
    EXPECT_EQ(OzmUtilModelnameGet(&current, name, extension), name);
    EXPECT_EQ(current, kP1);
    EXPECT_STREQ(name, "bolt_m8");
    EXPECT_STREQ(extension, "prt");
    EXPECT_STREQ(OzmTestQcrName(&current, ".qcr", file), "bolt_m8.qcr");
}

// The file is made in the working folder under the model's name; one that cannot be made shows the
// user why.
TEST(ModelUtils, ModelFileOpensOrTellsTheUser) {
    build_assembly();
    fake_host().model_names[kP1] = {u"BOLT_M8", u"PRT"};
    OzmMdl part = kP1;
    char file_name[TK_MODEL_NAME_BYTES + 32] = {};
    FILE* file = OzmUtilMdlFileOpen(&part, ".inf", file_name, "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_STREQ(file_name, "bolt_m8.inf");
    // The file really is created in the working folder, so the test removes it again.
    std::remove(file_name);
    EXPECT_TRUE(fake_host().messages.empty());

    // The ending is added to the model's name, giving bolt_m8/no/such/folder.inf, a file in a
    // folder that does not exist, so opening it fails and one message is shown.
    EXPECT_EQ(OzmUtilMdlFileOpen(&part, "/no/such/folder.inf", file_name, "w"), nullptr);
    EXPECT_EQ(fake_host().messages, std::vector<std::string>{"gen_msg.txt: USER %0s"});

    // S has no entry among the model names. The call gives up without a message, so the count
    // stays at the one from before.
    OzmMdl nameless = kS;
    EXPECT_EQ(OzmUtilMdlFileOpen(&nameless, ".inf", file_name, "w"), nullptr);
    EXPECT_EQ(fake_host().messages.size(), 1u);
}

} // namespace
