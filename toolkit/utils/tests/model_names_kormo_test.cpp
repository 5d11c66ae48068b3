// kormo as the CAD session of a toolkit application that runs the test collection's model-name
// utilities and the multi-CAD report over the asynchronous protocol: the current model's name and
// extension come back in lower case and name the test's file; a handle the session does not hold
// names no model; the report's block shows the model's folder and its own file type, and kormo copies it.
#include "platform/process/process.h"
#include "testing/files.h"
#include "testing/processes.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(ModelNamesKormo, CurrentModelNamesTheTestFile) {
    const fs::path root = fs::absolute("model-names-kormo");
    fs::remove_all(root);
    fs::create_directories(root / "app" / "text" / "resource");
    std::ofstream(root / "app" / "text" / "resource" / "remote_dialog.res")
        << "(Dialog remote_dialog\n  (Components (PushButton ok) (DrawingArea area) (List holes))\n"
           "  (Resources (.Label \"Remote\") (ok.Label \"OK\")\n"
           "    (holes.Names \"h1\" \"h2\") (holes.Labels \"First\" \"Second\")\n"
           "    (.Layout (Grid (Rows 1 1 1) (Cols 1) ok area holes))))\n";
    // The message modules' sockets live in the runtime folder: a short path, as socket names are.
    char runtime[] = "/tmp/model-names-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("OZM", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
            entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("R_OZMDEV_REGRESS=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    env.push_back("ULMAR_REGISTRY_DIR=" + root.string());
    env.push_back("OZM_COMM_MSG_EXE=" + std::string(ULMAR_MSG_MODULE));
    env.push_back("KORMO_VERSION=34");
    env.push_back("KORMO_BUILD=2019292");
    // The report mode writes every call into the test log.
    env.push_back("R_OZMDEV_REGRESS=no_crash");
    const fs::path out_file = root / "app.out";
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = {ULMAR_MODEL_NAMES_APP,
                    std::string(ULMAR_KORMO) + " --dump " + (root / "kormo.dump").string(),
                    (root / "app").string(), std::string(TESTLIB_FIXTURES) + "/bracket.json"};
    request.environment = &env;
    request.working_dir = root.string();
    request.std_out = out;
    request.std_err = out;
    request.new_group = true;
    plat::proc::Process process;
    int code = -1;
    ASSERT_EQ(plat::proc::spawn(request, process), plat::proc::Result::kOk);
    process.wait(-1, &code);
    close(out);

    const std::string text = ulmar::test::read_file(out_file);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("load=0 shown=0 same=1 got=yes name=bracket_a7 extension=prt file=bracket_a7.inf"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("stranger=noname.inf"), std::string::npos) << text;
    EXPECT_NE(text.find("dialog=-4\n"), std::string::npos)
        << "the session answers not found (-4), not undelivered (-11): " << text;
    const std::string block =
        "      ++ Model name: BRACKET_A7 \n      ++ Model Type: PART \n      ++ Model path: " +
        std::string(TESTLIB_FIXTURES) +
        "/ \n      ++ Model extention: PRT \n      ++ Model File Type: OZM_MDLFILE_PART \n\n";
    EXPECT_NE(text.find(block), std::string::npos) << text;
    // kormo writes its dump as it ends, after the application's last call.
    std::string dump;
    ulmar::test::wait_until([&] {
        dump = ulmar::test::read_file(root / "kormo.dump");
        return dump.find("copy BRACKET_A7 as new_name1BRACKET_A7") != std::string::npos;
    });
    EXPECT_NE(dump.find("copy BRACKET_A7 as new_name1BRACKET_A7"), std::string::npos) << dump;
    // kormo and the message modules (detached) are ended before their runtime folder goes.
    EXPECT_TRUE(ulmar::test::end_runtime_users(runtime)) << "processes of the test still run";
    std::error_code ignored;
    fs::remove_all(runtime, ignored);
    EXPECT_NE(dump.find("remote_dialog create resource=remote_dialog status=0"), std::string::npos) << dump;
    // The drawing area holds the rectangle and both polygons; a polygon of no points kormo refuses.
    EXPECT_NE(text.find("polygon=0 fill=0\nempty=-2\n"), std::string::npos) << text;
    EXPECT_NE(dump.find("component area drawing=3\n"), std::string::npos) << dump;
    // The dialog calls whose arguments are wide texts out and records of words travel too; "abcd" is
    // measured by the toolkit in the drawing area's font.
    for (const char* line : {"create=0\n", "title=0 Remote\n", "title block=runtime\n", "added=0\n",
                             "rect=0\n", "size=0 30x15\n", "children=0 ok area holes added\n",
                             "names=0 h1 h2\n", "labels=0 First Second\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    // Actions travel as callback indexes: kormo keeps the index and calls the application back when
    // it shows the dialog; the action ends the dialog through a call of its own.
    for (const char* line : {"pressed=0\n", "unknown=-4\n", "on_show=0\n",
                             "action dialog=remote_dialog component=remote_dialog\nran=0 exit=7 shows=1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    EXPECT_NE(dump.find("remote callback 302 index=1 remote_dialog remote_dialog\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("dialog remote_dialog ended status=7"), std::string::npos) << dump;
    // A message dialog reaches the session with its texts and button codes; without a script to
    // answer it, the session says what it asked. An answer without a place to go is refused at home.
    EXPECT_NE(text.find("no_answer=-2\n"), std::string::npos) << text;
    EXPECT_NE(dump.find("OzmUIMessageDialogDisplay with the message \"Keep the chart?\" and the buttons 6 7 asks "
                        "for input"),
              std::string::npos)
        << dump;
}

} // namespace
