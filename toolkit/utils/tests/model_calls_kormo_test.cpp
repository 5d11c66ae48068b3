// kormo as the CAD session of a toolkit application that hands models over by handle, as sessions
// above 179,999 do, and by the pair (reference type, id) of older sessions; either way the
// application ends up with handles the session knows.
#include "toolkit/utils/tests/kormo_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    // A release text without a number counts as release 0: with build 179,999 the older form.
    const char* version;
    const char* build;
    // The dump's lines, in order: kormo reads BOLT_ASM's component BOLT first, so an older session
    // knows the part as solid 2, pair (2, 1), and the assembly as solid 5, pair (1, 2).
    std::vector<std::string> remote;
};

class ModelCallsKormo : public testing::TestWithParam<Case> {};

TEST_P(ModelCallsKormo, ModelsGoOverInTheSessionsForm) {
    const kormo_app::Run run(std::string("model-calls-") + GetParam().name);
    const kormo_app::fs::path dump = run.root() / "kormo.dump";
    const std::string kormo = std::string(ULMAR_KORMO) + " --dump " + dump.string() + " --open " +
                              TOOLKIT_UTILS_FIXTURES "/bolt_asm.json";
    const std::string out = run.output_of(
        {ULMAR_KORMO_APP, kormo, (run.root() / "app").string()},
        {std::string("KORMO_VERSION=") + GetParam().version, std::string("KORMO_BUILD=") + GetParam().build});
    EXPECT_NE(
        out.find("started=1 init=0 part=BOLT missing=-4 null=1 retrieve=0 assembly=BOLT_ASM display=0,0"),
        std::string::npos)
        << out;
    ASSERT_TRUE(kormo_app::wait_for_text(dump, "remote " + GetParam().remote.back()))
        << ulmar::test::read_file(dump);
    const std::string text = ulmar::test::read_file(dump);
    size_t at = 0;
    for (const std::string& line : GetParam().remote) {
        at = text.find("remote " + line + "\n", at);
        EXPECT_NE(at, std::string::npos) << "in order: " << line << "\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ModelCallsKormo,
    testing::Values(Case{"handles",
                         "34",
                         "2019292",
                         {"OzmSolidInit BOLT", "OzmSolidInit BOLT status=-4",
                          "OzmAssemblySimprepRetrieve BOLT_ASM rep=\"LIGHT\"", "OzmSolidDisplay BOLT_ASM",
                          "OzmSolidDisplay BOLT"}},
                    Case{"pairs",
                         "K-01",
                         "179999",
                         {"OzmSolidInit BOLT reference=(2, 1)", "OzmSolidInit BOLT status=-4",
                          "OzmAssemblySimprepRetrieve BOLT_ASM reference=(1, 2) rep=\"LIGHT\"",
                          "OzmSolidDisplay BOLT_ASM reference=(1, 2)",
                          "OzmSolidDisplay BOLT reference=(2, 1)"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
