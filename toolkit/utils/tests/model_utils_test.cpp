// Model-name, selection and component-path utilities over a small assembly answered in this program
// (tests/testlib_fake_host.cpp): top T holds A (component 10), A holds the subassembly S (1), S holds
// the parts P1 (2) and P2 (3).
#include "toolkit/utils/testlib/model_names.h"
#include "toolkit/utils/testlib/model_utils.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/tests/testlib_fake_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

OzmMdl model(int n) {
    return reinterpret_cast<OzmMdl>(static_cast<intptr_t>(0x1000 * n));
}

const OzmMdl kTop = model(1);
const OzmMdl kA = model(2);
const OzmMdl kS = model(3);
const OzmMdl kP1 = model(4);
const OzmMdl kP2 = model(5);

void build_assembly() {
    fake_host() = FakeHost{};
    auto component = [](int id, OzmMdl owner) {
        return FakeItem{{OZM_TYPE_FEATURE, id, owner}, u"", 1000, false};
    };
    fake_host().model_features[kTop] = {component(10, kTop)};
    fake_host().model_features[kA] = {component(1, kA)};
    fake_host().model_features[kS] = {component(2, kS), FakeItem{{OZM_TYPE_FEATURE, 7, kS}, u"", 923, false},
                                      component(3, kS)};
    fake_host().model_features[kP1] = {};
    fake_host().model_features[kP2] = {};
    fake_host().component_models = {{10, kA}, {1, kS}, {2, kP1}, {3, kP2}};
    fake_host().model_types = {{kTop, 1}, {kA, 1}, {kS, 1}, {kP1, 2}, {kP2, 2}};
}

std::vector<int> ids_of(const OzmAsmcomppath& path) {
    return std::vector<int>(path.comp_id_table, path.comp_id_table + path.table_num);
}

TEST(ModelUtils, FileNamesAndExtensions) {
    struct Case {
        const char* file;
        int result;
        const char* name;
    };
    const Case cases[] = {
        {"dir/sub/bolt.PRT", 2, "bolt"}, {"bolt.prt2", -2, nullptr}, {".prt", -2, nullptr},
        {"frame.asm", 1, "frame"},       {"noext", -2, nullptr},     {"x.abc", -2, "x"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::strcpy(buffer, c.file);
        char name[64] = "untouched";
        int type = 0;
        EXPECT_EQ(OzmUtilFileNameParse(buffer, name, &type), c.result) << c.file;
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
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmAsmcomppath), 10, &paths), 0);
    OzmAsmcomppath path{};
    path.owner = kA;
    ASSERT_EQ(OzmUtilAsmcompPathsCollect(kA, &path, 0, &paths), 0);
    int size = 0;
    OzmArraySizeGet(paths, &size);
    ASSERT_EQ(size, 3);
    const auto* found = static_cast<OzmAsmcomppath*>(paths);
    EXPECT_EQ(ids_of(found[0]), (std::vector<int>{1}));
    EXPECT_EQ(ids_of(found[1]), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids_of(found[2]), (std::vector<int>{1, 3}));
    EXPECT_EQ(found[1].comp_id_table[2], -1);
    OzmArrayFree(&paths);
}

TEST(ModelUtils, SelectionMovesOntoADeeperPath) {
    build_assembly();
    // A surface of P1 selected inside S.
    OzmAsmcomppath inside_s{};
    OzmAsmcomppathInit(kS, std::vector<int>{2}.data(), 1, &inside_s);
    OzmSelection selection = nullptr;
    const OzmModelitem surface{OZM_TYPE_SURFACE, 40, kP1};
    ASSERT_EQ(OzmSelectionAlloc(&inside_s, &surface, &selection), 0);

    OzmAsmcomppath through_s{};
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
    OzmAsmcomppathInit(kTop, std::vector<int>{10, 5}.data(), 2, &elsewhere);
    EXPECT_EQ(OzmUtilSelectionChangeAsmcomppath(selection, &moved, &elsewhere), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(OzmUtilSelectionChangeAsmcomppath(selection, &moved, &inside_s), OZM_TK_E_NOT_FOUND)
        << "the new path must be longer than the selection's";
}

TEST(ModelUtils, SelectedSurfaceOnly) {
    build_assembly();
    OzmSelection selection = nullptr;
    const OzmModelitem surface{OZM_TYPE_SURFACE, 40, kP1};
    OzmSelectionAlloc(nullptr, &surface, &selection);
    OzmSurface found = nullptr;
    EXPECT_EQ(OzmUtilSelectedSurfaceGet(selection, &found), 0);
    EXPECT_EQ(found, reinterpret_cast<OzmSurface>(40));
    const OzmModelitem curve{OZM_TYPE_CURVE, 41, kP1};
    OzmSelectionAlloc(nullptr, &curve, &selection);
    EXPECT_EQ(OzmUtilSelectedSurfaceGet(selection, &found), -1);
    EXPECT_EQ(OzmUtilSelectedSurfaceGet(selection, nullptr), -1);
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

    OzmMdl none = nullptr;
    EXPECT_EQ(OzmUtilModelnameGet(&none, name, extension), nullptr);
    EXPECT_STREQ(name, "untouched");
    EXPECT_STREQ(OzmTestQcrName(nullptr, ".qcr", file), "nomodel.qcr");
    EXPECT_STREQ(OzmTestQcrName(&none, ".qcr", file), "noname.qcr");

    fake_host().current = kP1;
    OzmMdl current = nullptr;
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
    std::remove(file_name);
    EXPECT_TRUE(fake_host().messages.empty());

    EXPECT_EQ(OzmUtilMdlFileOpen(&part, "/no/such/folder.inf", file_name, "w"), nullptr);
    EXPECT_EQ(fake_host().messages, std::vector<std::string>{"gen_msg.txt: USER %0s"});

    OzmMdl nameless = kS;
    EXPECT_EQ(OzmUtilMdlFileOpen(&nameless, ".inf", file_name, "w"), nullptr);
    EXPECT_EQ(fake_host().messages.size(), 1u);
}

} // namespace
