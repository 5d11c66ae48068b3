// The task export against kormo's host functions inside the test program: the arguments it refuses
// before any output, and the outputs of a run, on the six-hole plate of the end-to-end tests.
#include "host/session.h"
#include "plugin/base/tests/config_dir.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"
#include "plugin/entry/tavolix.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Typed values: 1 integer, 2 double, 5 wide string, 6 selection.
OzmValueData real(double value) {
    return {.type = 2, .v = {.d = value}};
}

OzmValueData whole(int value) {
    return {.type = 1, .v = {.i = value}};
}

OzmValueData text(const char16_t* value) {
    return {.type = 5, .v = {.w = const_cast<char16_t*>(value)}};
}

OzmValueData picked(OzmSelection selection) {
    return {.type = 6, .v = {.r = selection}};
}

struct Argument {
    std::u16string label;
    OzmValueData value;
};

// The dialogs' fixture: the plug-in in kormo's session with the installation's resources and messages.
class Tavolix : public dialogs_test::KormoDialogs {
protected:
    static void SetUpTestSuite() {
        KormoDialogs::SetUpTestSuite();
        // The built-in configuration in the test's own folder, as the commands would leave it.
        std::filesystem::create_directories("config");
        tvq::testing::install_format_list("config");
        setenv("TVQ_USER_CONFIG_PATH", std::filesystem::absolute("config").c_str(), 1);
        plate = &kormo::session().models.load(std::string(TVQ_E2E_FIXTURES) + "/six_holes.json");
        kormo::session().current = plate; // the host's window shows it
    }

    void SetUp() override {
        KormoDialogs::SetUp();
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
        FileData::ReadDefOptions(g_Options);
        g_Options.SHOW_DIALOG = 0;
    }

    OzmSelection select(int type, int id) {
        OzmModelitem item{type, id, kormo::handle_of(plate)};
        OzmSelection selection = nullptr;
        EXPECT_EQ(OzmSelectionAlloc(nullptr, &item, &selection), 0);
        return selection;
    }

    // The status of the export on the arguments; the outputs' labels in out.
    int execute(const std::vector<Argument>& arguments, std::vector<std::u16string>& out) {
        OzmArray inputs = nullptr;
        EXPECT_EQ(OzmArrayAlloc(0, sizeof(OzmArgument), 4, &inputs), 0);
        for (const Argument& a : arguments) {
            OzmArgument argument{};
            std::copy(a.label.begin(), a.label.end(), argument.label);
            argument.value = a.value;
            OzmArrayObjectAdd(&inputs, -1, 1, &argument);
        }
        OzmArray outputs = nullptr;
        EXPECT_EQ(OzmArrayAlloc(0, sizeof(OzmArgument), 4, &outputs), 0);
        int status = ExecuteTavolix::Execute(static_cast<OzmArgument*>(inputs), &outputs);
        int count = 0;
        OzmArraySizeGet(outputs, &count);
        auto* results = static_cast<OzmArgument*>(outputs);
        for (int i = 0; i < count; ++i) {
            out.emplace_back(results[i].label);
            if (i == 1) {
                column_count = results[i].value.v.i;
            }
            // The cells' texts are the host's copies and go back to it.
            if (results[i].value.type == 5) {
                OzmWstringFree(results[i].value.v.w);
            }
        }
        OzmArrayFree(&outputs);
        OzmArrayFree(&inputs);
        return status;
    }

    int column_count = -1;
    static inline kormo::Model* plate = nullptr;
};

TEST_F(Tavolix, WrongArgumentsEndTheCallBeforeAnyOutput) {
    OzmSelection csys = select(OZM_TYPE_CSYS, 21);
    OzmSelection surface = select(OZM_TYPE_SURFACE, 23);
    const Argument version{u"version", real(10.0)};
    const Argument sel_csys{u"sel_csys", picked(csys)};
    const Argument table{u"table_name", text(u"Std-Format")};
    const Argument directions{u"directions", text(u"-z")};
    struct Case {
        const char* what;
        std::vector<Argument> arguments;
        int status;
    };
    const Case cases[] = {
        {"no version", {sel_csys, table, directions}, OZM_TK_E_NOT_FOUND},
        {"version as an integer", {{u"version", whole(10)}, sel_csys, table, directions}, OZM_TK_BAD_INPUTS},
        {"a newer interface", {{u"version", real(10.5)}, sel_csys, table, directions}, -58},
        {"no coordinate system", {version, table, directions}, OZM_TK_E_NOT_FOUND},
        {"a surface for the coordinate system",
         {version, {u"sel_csys", picked(surface)}, table, directions},
         OZM_TK_BAD_INPUTS},
        {"the table name as a number",
         {version, sel_csys, {u"table_name", real(1)}, directions},
         OZM_TK_BAD_INPUTS},
        {"no directions", {version, sel_csys, table}, OZM_TK_E_NOT_FOUND},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> out;
        EXPECT_EQ(execute(c.arguments, out), c.status) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    OzmSelectionFree(&csys);
    OzmSelectionFree(&surface);
}

// The chart of the six holes along -Z in the built-in format: "version", "column_count", then per hole
// one cell per column, labelled with the column's title.
TEST_F(Tavolix, TheOutputsAreTheVersionTheColumnCountAndTheCells) {
    OzmSelection csys = select(OZM_TYPE_CSYS, 21);
    std::vector<std::u16string> out;
    ASSERT_EQ(execute({{u"version", real(9.0)},
                       {u"sel_csys", picked(csys)},
                       {u"table_name", text(u"Std-Format")},
                       {u"directions", text(u"-z")}},
                      out),
              0);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], u"version");
    EXPECT_EQ(out[1], u"column_count");
    ASSERT_EQ(column_count, 16);
    ASSERT_EQ(out.size(), 2u + 16u * 6u);
    EXPECT_EQ(out[2], u"NR");
    EXPECT_EQ(out[3], u"TYPE");
    EXPECT_EQ(out[2 + 16], u"NR") << "the second row begins with the first column again";
    EXPECT_EQ(g_pDlg_Ui, nullptr) << "the run deletes its dialog";
    OzmSelectionFree(&csys);
}

} // namespace
