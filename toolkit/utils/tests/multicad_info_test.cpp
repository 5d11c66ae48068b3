// The multi-CAD file report over a small assembly answered in this program (tests/testlib_fake_host.cpp):
// top TOP holds the SolidWorks part SWP (component 60), a datum feature and the subassembly SUB (61),
// which holds the part INNER (62) and a component whose model is not loaded (63). Also the key tables.
#include "toolkit/utils/testlib/key_names.h"
#include "toolkit/utils/testlib/multicad_info.h"

#include "toolkit/utils/tests/test_log_support.h"
#include "toolkit/utils/tests/testlib_fake_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

OzmMdl report_model(int n) {
    return reinterpret_cast<OzmMdl>(static_cast<intptr_t>(0x7000 + n));
}

const OzmMdl kTopAsm = report_model(1);
const OzmMdl kSwPart = report_model(2);
const OzmMdl kSubAsm = report_model(3);
const OzmMdl kInner = report_model(4);

FakeItem report_feature(int id, OzmMdl owner, int type) {
    return FakeItem{{OZM_TYPE_FEATURE, id, owner}, u"", type, false};
}

std::string block(const std::string& name, const std::string& type, const std::string& extension,
                  const std::string& file_type, bool refused) {
    return "      ++ Model name: " + name + " \n      ++ Model Type: " + type +
           " \n      ++ Model path: /models/ \n      ++ Model extention: " + extension +
           " \n      ++ Model File Type: " + file_type + " \n" +
           (refused ? "      ++ OzmMdlnameCopy is not supported for this file \n" : "") + "\n";
}

void build_report_assembly() {
    fake_host() = FakeHost{};
    fake_host().model_names = {{kTopAsm, {u"TOP", u"ASM"}},
                               {kSwPart, {u"SWP", u"SLDPRT"}},
                               {kSubAsm, {u"SUB", u"ASM"}},
                               {kInner, {u"INNER", u"PRT"}}};
    fake_host().model_types = {{kTopAsm, 1}, {kSwPart, 2}, {kSubAsm, 1}, {kInner, 2}};
    fake_host().file_types = {{kSwPart, 886}};
    fake_host().model_features[kTopAsm] = {report_feature(60, kTopAsm, 1000),
                                           report_feature(64, kTopAsm, 923),
                                           report_feature(61, kTopAsm, 1000)};
    fake_host().model_features[kSubAsm] = {report_feature(62, kSubAsm, 1000),
                                           report_feature(63, kSubAsm, 1000)};
    fake_host().model_features[kSwPart] = {};
    fake_host().model_features[kInner] = {};
    fake_host().component_models = {{60, kSwPart}, {61, kSubAsm}, {62, kInner}};
}

TEST(KeyNames, NamesAndUnknownKeys) {
    struct Case {
        int (*lookup)(int, char*);
        int key;
        const char* name;
    };
    const Case cases[] = {
        {OzmUtilObjtypeStr, 25, "CSYS"},
        {OzmUtilObjtypeStr, -1, "TYPE_UNUSED"},
        {OzmUtilMdlfileTypeStr, 886, "OZM_MDLFILE_SW_PART"},
        {OzmUtilMdlfileTypeStr, 1015, "OZM_MDLFILE_CATIA_CGR"},
        {OzmUtilMdlfileTypeStr, 999, "**UNKNOWN : 999 **"},
        {OzmUtilSrftypeStr, 48, "Cylindrical Spline"},
        {OzmUtilCrvtypeStr, 41, "Composite"},
        {OzmUtilMdlSubtypeStr, -20, "Cast"},
        {OzmUtilCompScopeStr, 3, "None"},
        {OzmUtilGtolTypeStr, 42, "Total run out"},
        {OzmUtilMaterialCondStr, 4, "Default - RFS"},
        {OzmUtilArrowTypeStr, 5, "**UNKNOWN : 5 **"},
        {OzmUtilGtolPlacementStr, 7, "Geometric tolerance"},
        {OzmUtilGtolRefItemStr, -1, "None"},
        {OzmUtilDatumRefOrderStr, 3, "Tertiary"},
        {OzmUtilZonePlacementStr, 0, "None"},
        {OzmUtilZonePlacementStr, -2, "**UNKNOWN : -2 **"},
        // The keys the host's calls give fall on the run from 911; a twin name keeps its type's key.
        {OzmUtilFeattypeStr, 0, "FIRST_FEAT"},
        {OzmUtilFeattypeStr, 911, "HOLE"},
        {OzmUtilFeattypeStr, 923, "DATUM"},
        {OzmUtilFeattypeStr, 931, "DATUM_POINT"},
        {OzmUtilFeattypeStr, 932, "IMPORT"},
        {OzmUtilFeattypeStr, 935, "MERGE"},
        {OzmUtilFeattypeStr, 936, "MOLD"},
        {OzmUtilFeattypeStr, 937, "SAW"},
        {OzmUtilFeattypeStr, 949, "CURVE"},
        {OzmUtilFeattypeStr, 979, "CSYS"},
        {OzmUtilFeattypeStr, 980, "CHANNEL"},
        {OzmUtilFeattypeStr, 981, "AREA_NIBBLE"},
        {OzmUtilFeattypeStr, 1000, "COMPONENT"},
        {OzmUtilFeattypeStr, 1002, "FIXSETUP"},
        {OzmUtilFeattypeStr, 1238, "MERGE"},
        {OzmUtilFeattypeStr, 2000, "USER_FEAT"},
        // The later types from 1003 in their order, the twin "SUBHARNESS" with two keys.
        {OzmUtilFeattypeStr, 1003, "FLAT_PAT"},
        {OzmUtilFeattypeStr, 1032, "SUBHARNESS"},
        {OzmUtilFeattypeStr, 1033, "SUBHARNESS"},
        {OzmUtilFeattypeStr, 1034, "SMT_OPTIMIZE"},
        {OzmUtilFeattypeStr, 1066, "THREAD"},
        {OzmUtilFeattypeStr, 1067, "**UNKNOWN : 1067 **"},
    };
    for (const Case& c : cases) {
        char text[64] = {};
        EXPECT_EQ(c.lookup(c.key, text), 0);
        EXPECT_STREQ(text, c.name) << c.key;
    }
}

// A part refused the copy: its five lines, the refusal and the blank line; the copy names count on.
TEST(MultiCadInfo, PartBlockAndCopyNames) {
    build_report_assembly();
    fake_host().copy_status = OZM_TK_UNSUPPORTED;
    EXPECT_EQ(printed([](FILE* f) { OzmUtilMultiCADFileInfoWrite(kSwPart, f); }),
              block("SWP", "PART", "SLDPRT", "OZM_MDLFILE_SW_PART", true));
    fake_host().copy_status = OZM_TK_NO_ERROR;
    EXPECT_EQ(printed([](FILE* f) { OzmUtilMultiCADFileInfoWrite(kInner, f); }),
              block("INNER", "PART", "PRT", "OZM_MDLFILE_PART", false));
    ASSERT_EQ(fake_host().copies.size(), 2u);
    // The counter lives as long as the process; the second name follows the first.
    const std::string first(fake_host().copies[0].begin(), fake_host().copies[0].end());
    const std::string second(fake_host().copies[1].begin(), fake_host().copies[1].end());
    ASSERT_EQ(first.rfind("new_name", 0), 0u);
    const int n = std::stoi(first.substr(8));
    EXPECT_EQ(first, "new_name" + std::to_string(n) + "SWP");
    EXPECT_EQ(second, "new_name" + std::to_string(n + 1) + "INNER");
}

// The top block, then per component its two lines and its model's block, a subassembly's components
// after its own block; an unloaded component gets its two lines only.
TEST(MultiCadInfo, AssemblyComponentsDepthFirst) {
    build_report_assembly();
    const std::string text = printed([](FILE* f) { OzmMultiCADFileInfo(kTopAsm, f); });
    const std::string expected =
        block("TOP", "ASSEMBLY", "ASM", "OZM_MDLFILE_ASSEMBLY", false) +
        "    ++ Component name: SWP \n    ++ Component type: OZM_MDLFILE_SW_PART \n" +
        block("SWP", "PART", "SLDPRT", "OZM_MDLFILE_SW_PART", false) +
        "    ++ Component name: SUB \n    ++ Component type: OZM_MDLFILE_ASSEMBLY \n" +
        block("SUB", "ASSEMBLY", "ASM", "OZM_MDLFILE_ASSEMBLY", false) +
        "    ++ Component name: INNER \n    ++ Component type: OZM_MDLFILE_PART \n" +
        block("INNER", "PART", "PRT", "OZM_MDLFILE_PART", false) +
        "    ++ Component name: MISSING \n    ++ Component type: OZM_MDLFILE_UNUSED \n";
    EXPECT_EQ(text, expected);
}

} // namespace
