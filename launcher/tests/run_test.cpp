// runvane on fixture installations: choice of the start file, environment,
// arguments, log, URL check, exit codes, restart awareness and the hidden window.
#include "launcher/tests/fixture.h"
#include "testing/files.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/msgwindow/msgwindow.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A process exit status keeps only its low eight bits, so a launcher that ends with -2 is seen as
// 254. The cast to signed char turns 254 back into -2 and 255 into -1, and leaves small codes such
// as 7 as they are.
int code(int exit_status) {
    return static_cast<signed char>(exit_status);
}

// The size check has to come first: with a tail longer than the arguments, the iterator arithmetic
// would step before the start of the vector. Words in front of the tail are not looked at, so a
// caller that cares about them must name them too or compare the whole list.
bool ends_with(const std::vector<std::string>& args, const std::vector<std::string>& tail) {
    return args.size() >= tail.size() && std::equal(tail.begin(), tail.end(), args.end() - tail.size());
}

// An installation whose bin folder has runvane, the probe and two start
// files of different application types.
Installation two_types(const std::string& name) {
    // The marker of main.psf spells the type "RunVane" while the program's file is "runvane", so
    // the tests that start it also show that the match disregards case. Removing main.psf leaves
    // an installation with no matching start file, because other.psf has a different type.
    Installation inst(name);
    inst.AddRunvane();
    inst.AddProbe("probe");
    // Each ENV line exercises one rule of the start file: plain setting, appending with "+=",
    // prepending with "-=", expansion of %NAME% and of {$NAME}, a value that holds "=" itself, and
    // a list variable. Their order matters, since RVT_PCT reads what the two RVT_SET lines have
    // built.
    inst.AddFile("bin/main.psf", "! Ulmar - PSF: RunVane\n"
                                 "DESC=The matching configuration\n"
                                 "ENV=RVT_SET=one\n"
                                 "ENV=RVT_SET+=two\n"
                                 "ENV=RVT_PRE=back\n"
                                 "ENV=RVT_PRE-=front\n"
                                 "ENV=RVT_PCT=%RVT_SET%\n"
                                 "ENV=RVT_BRACE={$OZM_MACHINE_TYPE}/lib\n"
                                 "ENV=RVT_WITH_EQ=a=b\n"
                                 "ENV=PATH+=/rvt/bin\n"
                                 "RUN=\"" +
                                     inst.bin + "/probe\" main\n");
    inst.AddFile("bin/other.psf", "! Ulmar - PSF: other\n"
                                  "RUN=" +
                                      inst.bin + "/probe other\n");
    return inst;
}

} // namespace

TEST(Runvane, ChoosesTheMatchingStartFileAndStartsItsCommand) {
    Installation inst = two_types("choose");
    std::string log = inst.root + "/log/run.log";
    // One argument that mixes a separator, a command substitution, backquotes and both kinds of
    // quote. If a shell evaluated it on the way to the probe, the touch would leave the file
    // "hacked" behind and the argument would no longer arrive as it was given.
    std::string tricky = "a;b $(touch " + inst.root + "/hacked) \"q' `x`";
    // With "-v" the launcher ends with the status of the command it started, which is 7 for the
    // probe.
    RunResult r = inst.Run(inst.bin + "/runvane", {"-v", "extra", "two words", tricky}, {"RVN_LOG=" + log});
    EXPECT_EQ(code(r.exit_code), 7) << r.err;
    ProbeRecord probe;
    ASSERT_TRUE(probe.Read(inst.probe_out));
    // The words of the RUN line come first and the user's arguments follow in their order. The
    // launcher's own "-v" does not turn up between them.
    EXPECT_TRUE(ends_with(probe.args, {"main", "extra", "two words", tricky}));
    EXPECT_FALSE(std::filesystem::exists(inst.root + "/hacked"));
    EXPECT_EQ(probe.cwd, inst.root);
    // "one" followed by "+=two" gives "one;two", and "back" followed by "-=front" gives
    // "front;back". RVT_PCT is expanded after both RVT_SET lines and so holds the joined value.
    // RVT_WITH_EQ shows that the first "=" alone parts name and value.
    const std::map<std::string, std::string> expected = {
        {"RVT_SET", "one;two"},
        {"RVT_PRE", "front;back"},
        {"RVT_PCT", "one;two"},
        {"RVT_BRACE", "x86e_linux64/lib"},
        {"RVT_WITH_EQ", "a=b"},
        {"PSF_NAME", "main.psf"},
        {"OZM_DIRECTORY", inst.root},
        {"MORVELAPP_DIRECTORY", inst.root},
        {"OZM_MACHINE_TYPE", "x86e_linux64"},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(probe.env[name], value) << name;
    }
    // PATH is joined with ":", unlike the RVT variables above, which are joined with ";".
    EXPECT_TRUE(probe.env["PATH"].ends_with(":/rvt/bin")) << probe.env["PATH"];

    std::string text = ulmar::test::read_file(log);
    // The pieces are looked up independently, so this checks that they are present but not their
    // order.
    for (const char* line :
         {" |      Welcome to Ulmar Orbanel  | \n", " -------------------------------------------- \n",
          " RunVane build info: ", "Using Loadpoint: [", "CmdLine: [", "ExitCode = 7\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_NE(text.find("Using Loadpoint: [" + inst.root + "]\n"), std::string::npos);
    // The start file of the other type must leave no trace in the log, neither by its name nor by
    // its command.
    EXPECT_EQ(text.find("other"), std::string::npos);
    EXPECT_NE(r.out.find("Orbanel LogFile: " + log), std::string::npos);
}

TEST(Runvane, HelpPrintsTheUsageAndEnds) {
    Installation inst = two_types("help");
    RunResult r = inst.Run(inst.bin + "/runvane", {"-h"});
    EXPECT_EQ(r.exit_code, 0);
    // rfind with position 0 can match at the very start alone, so this is a prefix test: the usage
    // has to be the first thing printed.
    EXPECT_EQ(r.out.rfind("Usage: " + inst.bin + "/runvane [-h] [-help]", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Please note that order of optional files matter\n"), std::string::npos);
    // The matching start file is there, so a missing probe record means that help ended the run
    // before anything was started.
    EXPECT_FALSE(std::filesystem::exists(inst.probe_out));
}

TEST(Runvane, EndsEarlyWithItsOwnCodes) {
    // "-uitrailout" without a file name makes the UI start fail.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        // Deletes main.psf, so that other.psf remains and nothing matches the launcher's type.
        bool remove_matching;
        int expected;
        const char* last_line;
    };
    // The codes tell how far the launcher came: -1 when the bin folder cannot be used, -2 when
    // nothing matches and the UI does not start, and -3 when nothing matches but the UI is up and
    // can show the error. The last two cases differ just in their trail option.
    const Case cases[] = {
        {"bad_bin",
         {"-v"},
         {"RVN_BIN_DIR=/nonexistent/rvt"},
         false,
         -1,
         "Exiting because Bin dir is empty: \n"},
        {"no_match", {"-v", "-uitrailout"}, {}, true, -2, "Exiting with exit code -2\n"},
        // The error box waits for its one button, "ok", which the trail presses.
        {"no_match_ui_up", {"-v", "-uitrail", "answer.txt"}, {}, true, -3, "Exiting with exit code -3\n"},
    };
    for (const Case& c : cases) {
        Installation inst = two_types(c.name);
        if (c.remove_matching) {
            std::filesystem::remove(inst.bin + "/main.psf");
        }
        // Written for every case, though the third alone names it.
        inst.AddFile("answer.txt", "~Activate `UI Message Dialog` ok\n");
        std::string log = inst.root + "/run.log";
        std::vector<std::string> env = c.env;
        env.push_back("RVN_LOG=" + log);
        RunResult r = inst.Run(inst.bin + "/runvane", c.args, env);
        EXPECT_EQ(code(r.exit_code), c.expected) << c.name;
        std::string text = ulmar::test::read_file(log);
        // Comparing the end of the log, and not just searching it, shows that nothing more was
        // logged after the reason for ending.
        EXPECT_TRUE(text.ends_with(c.last_line)) << c.name << "\n" << text;
        EXPECT_FALSE(std::filesystem::exists(inst.probe_out)) << c.name;
    }
}

TEST(Runvane, SeveralMatchingStartFilesNeedTheUi) {
    Installation inst = two_types("two_matching");
    // Together with main.psf this makes two files of the launcher's type, so it can no longer
    // choose by itself.
    inst.AddFile("bin/second.psf", "! Ulmar - PSF: runvane\nRUN=" + inst.bin + "/probe second\n");
    std::string log = inst.root + "/run.log";
    RunResult r = inst.Run(inst.bin + "/runvane", {"-v", "-uitrailout"}, {"RVN_LOG=" + log});
    EXPECT_EQ(code(r.exit_code), -2);
    EXPECT_TRUE(ulmar::test::read_file(log).ends_with("Exiting with exit code -2 (2)\n"));

    // The toolkit shows the configuration dialog from the installation's resource; a trail chooses
    // the second start file, as the dialog lists them, and runvane runs that one.
    std::string listed[2];
    size_t row = 0;
    // The directory is read in no guaranteed order, so the test finds out which file comes second
    // instead of assuming it. The trail below names its row by this path, and the expected probe
    // word is derived from the same entry, so the test holds for either order.
    for (const auto& entry : std::filesystem::directory_iterator(inst.bin)) {
        const std::string path = entry.path().string();
        std::ifstream psf(path);
        std::string marker;
        std::getline(psf, marker);
        // Both spellings of the type count as matching here, as they do for the launcher. The
        // bound on row keeps a further match from writing past the two-element array.
        if (path.ends_with(".psf") && (marker.ends_with("runvane") || marker.ends_with("RunVane")) &&
            row < 2) {
            listed[row++] = path;
        }
    }
    // This has to stop the test: the trail and the expectations below are built from listed[1],
    // which would be empty if fewer than two files were found.
    ASSERT_EQ(row, 2u);
    inst.AddFile("choose_second.txt", "!UI trail file version 1\n"
                                      "~ Select `rvn_ui` `List1` 1 `" +
                                          listed[1] +
                                          "`\n"
                                          "~ Activate `rvn_ui` `Start`\n");
    // Without graphics ("-nographics") the same trail answers the same dialog.
    for (const char* graphics : {"", "-nographics"}) {
        std::vector<std::string> args = {"-v", "-uitrail", inst.root + "/choose_second.txt"};
        // An empty string would reach the launcher as an argument of its own, so the option is
        // added when there is one.
        if (*graphics != '\0') {
            args.push_back(graphics);
        }
        RunResult shown = inst.Run(inst.bin + "/runvane", args, {"RVN_LOG=" + log});
        EXPECT_EQ(code(shown.exit_code), 7) << graphics << shown.err;
        ProbeRecord second_started;
        ASSERT_TRUE(second_started.Read(inst.probe_out)) << graphics << shown.out;
        ASSERT_FALSE(second_started.args.empty());
        EXPECT_EQ(second_started.args.front(), listed[1].ends_with("second.psf") ? "second" : "main")
            << graphics;
        // Without this, the next round could read the record of the previous one and pass although
        // nothing was started.
        std::filesystem::remove(inst.probe_out);
    }
    // With only the compiled resource of the installation the toolkit shows the same dialog from it.
    const std::string text = inst.root + "/text/resource/rvn_ui.res";
    // The text resource is moved away, not deleted, because the later runs in this test use the
    // same installation and get it back below.
    std::filesystem::rename(text, inst.root + "/rvn_ui.res.kept");
    RunResult compiled = inst.Run(inst.bin + "/runvane", {"-v", "-uitrail", inst.root + "/choose_second.txt"},
                                  {"RVN_LOG=" + log});
    EXPECT_EQ(code(compiled.exit_code), 7) << compiled.err;
    EXPECT_TRUE(std::filesystem::exists(inst.probe_out)) << compiled.out;
    std::filesystem::remove(inst.probe_out);
    std::filesystem::rename(inst.root + "/rvn_ui.res.kept", text);

    // The installation's style file, named before the toolkit starts, is the dialog's style.
    inst.AddFile("cancel.txt", "!UI trail file version 1\n~ Activate `rvn_ui` `Cancel`\n");
    RunResult styled = inst.Run(inst.bin + "/runvane", {"-v", "-uitrail", inst.root + "/cancel.txt"},
                                {"RVN_LOG=" + log, "UI_MSG_AUDIENCE=QUORVANT"});
    EXPECT_EQ(code(styled.exit_code), 1) << styled.err;
    EXPECT_NE(styled.err.find("Using Orbanel visual style from " + inst.root +
                              "/bin/zov/text/compiled_resource/zovsetup.sdf"),
              std::string::npos)
        << styled.err;

    // Cancel ends the run as cancelled; closing the window accepts with nothing chosen, so nothing
    // starts and the run ends normally.
    struct Ending {
        const char* line;
        int expected;
    };
    for (const Ending& e :
         {Ending{"~ Activate `rvn_ui` `Cancel`\n", 1}, Ending{"~ Close `rvn_ui` `rvn_ui`\n", 0}}) {
        inst.AddFile("cancel.txt", std::string("!UI trail file version 1\n") + e.line);
        RunResult ended = inst.Run(inst.bin + "/runvane", {"-v", "-uitrail", inst.root + "/cancel.txt"},
                                   {"RVN_LOG=" + log});
        EXPECT_EQ(code(ended.exit_code), e.expected) << e.line << ended.err;
        // The runs above removed their probe records, so a record found here could only come from
        // the run that was cancelled or closed.
        EXPECT_FALSE(std::filesystem::exists(inst.probe_out)) << e.line;
    }

    // The scripted program under the launcher's name, so that it has the
    // launcher's application type.
    std::filesystem::create_directories(inst.root + "/scripted");
    std::string scripted = inst.root + "/scripted/runvane";
    std::filesystem::create_symlink(BinaryDir() + "/tests/scripted_runvane", scripted);
    std::string rows = inst.root + "/rows.txt";
    // The scripted program lies outside the installation's bin folder, so RVN_BIN_DIR has to tell
    // it where the start files are. "select 1" counts rows from zero: the probe word expected
    // below belongs to the second line of the rows file.
    RunResult chosen = inst.Run(
        scripted, {"-v"},
        {"RVN_BIN_DIR=" + inst.bin, "RVN_TEST_UI_SCRIPT=select 1;press Start", "RVN_TEST_UI_ROWS=" + rows});
    EXPECT_EQ(code(chosen.exit_code), 7) << chosen.err;
    std::ifstream in(rows);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // An empty second line would mean that the dialog offered fewer than two rows, and then there
    // would be nothing to compare the started file with.
    ASSERT_FALSE(second.empty());
    ProbeRecord probe;
    ASSERT_TRUE(probe.Read(inst.probe_out));
    ASSERT_FALSE(probe.args.empty());
    EXPECT_EQ(probe.args.front(), second.ends_with("second.psf") ? "second" : "main");

    struct Case {
        const char* script;
        int expected;
        const char* last_line;
    };
    // The two endings also differ in the log's wording: the cancelled run writes "exit code 1",
    // the normal one "exit code = 0". The second script clears the selection before closing, so no
    // row can be left chosen.
    const Case cases[] = {
        {"press Cancel", 1, "Exiting with exit code 1\n"},
        {"select-none;close", 0, "Exiting with exit code = 0\n"},
    };
    for (const Case& c : cases) {
        // The run that chose a row has left a record, which would make the check for "nothing
        // started" fail.
        std::filesystem::remove(inst.probe_out);
        RunResult r = inst.Run(
            scripted, {"-v"},
            {"RVN_BIN_DIR=" + inst.bin, std::string("RVN_TEST_UI_SCRIPT=") + c.script, "RVN_LOG=" + log});
        EXPECT_EQ(code(r.exit_code), c.expected) << c.script;
        EXPECT_TRUE(ulmar::test::read_file(log).ends_with(c.last_line)) << c.script;
        EXPECT_FALSE(std::filesystem::exists(inst.probe_out)) << c.script;
    }

    // With the UI up and nothing to choose from, the user is told so.
    Installation empty("no_configuration");
    RunResult none = empty.Run(scripted, {"-v"}, {"RVN_BIN_DIR=" + empty.bin, "RVN_LOG=" + log});
    EXPECT_EQ(code(none.exit_code), -3);
    EXPECT_TRUE(ulmar::test::read_file(log).ends_with("Exiting with exit code -3\n"));
}

// A dialog that cannot be built is told on standard error in the toolkit's words (the resource's
// file, the line and the component), and the run ends as a cancelled choice does, without a window.
TEST(Runvane, ATrailLineThatCannotBePlayedLeavesTheDialogToAPersonOrEndsWithoutOne) {
    Installation inst = two_types("trail_fails");
    // A second matching start file is what brings up the dialog; with main.psf alone the launcher
    // would start it without asking.
    inst.AddFile("bin/second.psf", "! Ulmar - PSF: runvane\nRUN=" + inst.bin + "/probe second\n");
    // "Begin" is not one of the buttons that the other trails press, which are "Start" and
    // "Cancel", so this line cannot be played on the dialog.
    inst.AddFile("wrong.txt", "!UI trail file version 1\n~ Activate `rvn_ui` `Begin`\n");
    const std::vector<std::string> args = {"-v", "-uitrail", inst.root + "/wrong.txt"};
    // On the screen the session goes back to the user after the trail: the dialog stays up.
    RunResult shown = inst.Run(inst.bin + "/runvane", args, {}, 3000, true);
    EXPECT_TRUE(shown.timed_out) << shown.err;
    // Without graphics nobody can take over: the toolkit says so and the run ends as failed.
    std::vector<std::string> headless = args;
    headless.push_back("-nographics");
    RunResult ended = inst.Run(inst.bin + "/runvane", headless);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(code(ended.exit_code), 1);
    EXPECT_NE(ended.err.find("Unable to continue processing input - Exiting.\n"), std::string::npos)
        << ended.err;
    EXPECT_FALSE(std::filesystem::exists(inst.probe_out));
}

TEST(Runvane, ADialogThatCannotBeBuiltIsToldWithItsFileAndLine) {
    struct Case {
        const char* name;
        // Written as the text resource after the installation's own two forms have been removed.
        const char* resource; // null: the installation has none
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"missing_resource", nullptr, {"Could not open resource file 'rvn_ui'\n"}},
        {"unknown_class",
         "(Dialog rvn_ui\n"
         "  (Components (List List1) (PushButtn Start) (PushButton Cancel))\n"
         "  (Resources\n"
         "    (Start.Label \"Start\")\n"
         "    (.Layout (Grid (Rows 1 0) (Cols 1 1) (Size 1 2) List1 Start Cancel))))\n",
         {"rvn_ui.res Line 2: Unknown keyword 'PushButtn'\n",
          "rvn_ui.res Line 4: No such component (Start).\n",
          "Failed to create device: rvn_ui, from resource file: rvn_ui\n"}},
    };
    for (const Case& c : cases) {
        Installation inst = two_types(c.name);
        inst.AddFile("bin/second.psf", "! Ulmar - PSF: runvane\nRUN=" + inst.bin + "/probe second\n");
        // Both forms have to go. With the text resource missing, the toolkit would build the
        // dialog from the compiled one and the run would not fail.
        std::filesystem::remove(inst.root + "/text/resource/rvn_ui.res");
        std::filesystem::remove(inst.root + "/text/compiled_resource/rvn_ui_default_resources.so");
        if (c.resource != nullptr) {
            inst.AddFile("text/resource/rvn_ui.res", c.resource);
        }
        std::string log = inst.root + "/run.log";
        RunResult r = inst.Run(inst.bin + "/runvane", {"-v"}, {"RVN_LOG=" + log});
        EXPECT_EQ(code(r.exit_code), 1) << c.name;
        // The launcher's own sentence goes to standard output, while the toolkit's details are
        // looked for on standard error.
        EXPECT_NE(r.out.find("The configuration dialog could not be shown.\n"), std::string::npos) << c.name;
        for (const std::string& told : c.told) {
            EXPECT_NE(r.err.find(told), std::string::npos) << c.name << ": " << told << r.err;
        }
        EXPECT_TRUE(ulmar::test::read_file(log).ends_with("Exiting with exit code 1\n")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(inst.probe_out)) << c.name;
    }
}

// Under an X server the dialog is presented on its display, and the trail still answers it.
TEST(Runvane, PresentsItsDialogOnADisplay) {
#ifndef RUNVANE_PRESENTS
    // GTEST_SKIP returns from the test, so in a build without the presenter the rest is still
    // compiled but does not run.
    GTEST_SKIP() << "runvane is built without the X11 presenter (apt-get install libx11-dev)";
#endif
    const char* const xvfb_run = "/usr/bin/xvfb-run";
    // Both programs are checked because xvfb-run is just a script that starts the Xvfb server.
    if (!std::filesystem::exists(xvfb_run) || !std::filesystem::exists("/usr/bin/Xvfb")) {
        GTEST_SKIP() << "xvfb is not installed (apt-get install xvfb)";
    }
    Installation inst = two_types("on_display");
    inst.AddFile("bin/second.psf", "! Ulmar - PSF: runvane\nRUN=" + inst.bin + "/probe second\n");
    inst.AddFile("cancel.txt", "!UI trail file version 1\n~ Activate `rvn_ui` `Cancel`\n");
    std::string log = inst.root + "/run.log";
    RunResult r;
    // xvfb-run answers 5 in place of the command's status when it cannot remove its own temporary
    // folder, which happens now and then on a busy machine; that run says nothing about runvane.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt starts without a log, so the text read after the loop belongs to the last
        // attempt.
        std::filesystem::remove(log);
        // "-a" lets xvfb-run pick a free display number, so that a server already running on the
        // machine does not collide with this one. This is why the log check below stops at
        // "display :" and names no number.
        r = inst.Run(xvfb_run, {"-a", "-s", "-screen 0 1280x1024x24", "env", "RVN_LOG=" + log,
                                inst.bin + "/runvane", "-v", "-uitrail", inst.root + "/cancel.txt"});
        // The run is repeated when both the status 5 and xvfb-run's message are there. A 5 without
        // the message ends the loop and fails the check below, and so does a cleanup problem that
        // lasts through the third attempt.
        if (code(r.exit_code) != 5 || r.err.find("problem while cleaning up") == std::string::npos) {
            break;
        }
    }
    EXPECT_EQ(code(r.exit_code), 1) << r.err;
    const std::string text = ulmar::test::read_file(log);
    EXPECT_NE(text.find("Showing the dialogs on display :"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("Exiting with exit code 1\n")) << text;
}

TEST(Runvane, LogSinkFollowsTheEnvironment) {
    Installation inst = two_types("sink");
    std::string old_log = inst.root + "/old.log";
    // This text must be gone after the run that logs to the same path, which shows that a log is
    // written anew and not appended to.
    inst.AddFile("old.log", "left from an earlier run\n");
    // Makes "logdir" an existing folder with something in it, so that a launcher which removed or
    // replaced it to write its log would be noticed at the end.
    inst.AddFile("logdir/keep", "");
    struct Case {
        std::vector<std::string> env;
        const char* file;
        const char* out_piece;
        const char* err_piece;
    };
    // In order: the log goes to standard output, replaces an existing file, is created along with
    // its missing folders, and cannot be written because its path is a folder. The last case still
    // expects 7, so a log that cannot be opened does not keep the command from starting.
    const Case cases[] = {
        {{"RVN_COUTHOOK=1", "TMPDIR=" + inst.root}, nullptr, "CmdLine: [", nullptr},
        {{"RVN_LOG=" + old_log}, "old.log", "Orbanel LogFile: ", nullptr},
        {{"RVN_LOG=" + inst.root + "/new/deeper/run.log"}, "new/deeper/run.log", nullptr, nullptr},
        {{"RVN_LOG=" + inst.root + "/logdir"}, nullptr, nullptr, " ERROR: Unable to write to: "},
    };
    for (const Case& c : cases) {
        RunResult r = inst.Run(inst.bin + "/runvane", {"-v"}, c.env);
        EXPECT_EQ(code(r.exit_code), 7);
        if (c.file != nullptr) {
            std::string text = ulmar::test::read_file(inst.root + "/" + c.file);
            // The log begins with a newline and a ruler. Finding them at position 0 means that
            // nothing stands in front of them.
            EXPECT_EQ(text.rfind("\n --------", 0), 0u) << c.file;
            EXPECT_EQ(text.find("earlier run"), std::string::npos) << c.file;
            EXPECT_TRUE(text.ends_with("ExitCode = 7\n")) << c.file;
        }
        if (c.out_piece != nullptr) {
            EXPECT_NE(r.out.find(c.out_piece), std::string::npos) << r.out;
        }
        if (c.err_piece != nullptr) {
            EXPECT_NE(r.err.find(c.err_piece), std::string::npos) << r.err;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(inst.root + "/logdir/keep"));
    // The first case sets TMPDIR to the installation's root, so a log file made there in spite of
    // the redirection to standard output would be found here.
    EXPECT_FALSE(std::filesystem::exists(inst.root + "/runvaner.log"));
}

TEST(Runvane, KeepsOnlyHttpUrlsUpToTheirLimit) {
    std::string base = "https://example.com/";
    struct Case {
        std::string url;
        bool kept;
    };
    // The base has 20 characters, so the first URL is 20 + 4076 = 4096 long and kept, and the
    // second is one longer and refused. The third has 20 + 1 + 4075 = 4096 characters, with one
    // that takes two bytes, and is kept: the limit counts characters, not bytes.
    const Case cases[] = {
        {base + std::string(4096 - base.size(), 'a'), true},
        {base + std::string(4097 - base.size(), 'a'), false},
        // 4,096 characters in 4,097 bytes.
        {base + "\xc3\xa9" + std::string(4095 - base.size(), 'a'), true},
        {"ftp://example.com/file", false},
        {"http://example.com/", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        Installation inst = two_types("url" + std::to_string(n++));
        std::string log = inst.root + "/run.log";
        RunResult r = inst.Run(inst.bin + "/runvane", {"-v", "-url", c.url, "after"}, {"RVN_LOG=" + log});
        EXPECT_EQ(code(r.exit_code), 7);
        ProbeRecord probe;
        ASSERT_TRUE(probe.Read(inst.probe_out));
        std::string text = ulmar::test::read_file(log);
        if (c.kept) {
            EXPECT_EQ(probe.env["PHA_STARTUP_URL"], c.url);
            // An accepted URL travels in the environment: its value leaves the arguments, and
            // "-url" moves behind the remaining words.
            EXPECT_TRUE(ends_with(probe.args, {"after", "-url"})) << c.url.size();
        } else {
            // Here count tells a variable that is absent from one that is set but empty.
            EXPECT_EQ(probe.env.count("PHA_STARTUP_URL"), 0u);
            // A refused URL takes its option with it, and the launch goes on with the remaining
            // words; the log is where the refusal is told.
            EXPECT_TRUE(ends_with(probe.args, {"main", "after"}));
            EXPECT_NE(text.find("ERROR: illegal url value = [" + c.url + "]\n"), std::string::npos);
        }
    }
}

namespace {

// The probe runs under the name "kormo" here. In the runs without "-v", the tests built on this
// installation see the launcher pass its process id, register a restart and open its hidden
// window.
Installation with_kormo(const std::string& name) {
    Installation inst(name);
    inst.AddRunvane();
    inst.AddProbe("kormo");
    inst.AddFile("bin/main.psf", "! Ulmar - PSF: runvane\nRUN=" + inst.bin + "/kormo -session\n");
    return inst;
}

} // namespace

TEST(Runvane, TellsTheHostProgramItsParentAndARestart) {
    Installation inst = with_kormo("restart");
    std::string record = inst.root + "/restart.record";
    // The space in the folder's name checks that the restart line keeps it together as one word.
    std::string dir = inst.root + "/restart dir";
    std::filesystem::create_directories(dir);
    RunResult r = inst.Run(inst.bin + "/runvane", {"arg one"}, {"RVN_RESTART_RECORD=" + record});
    // Without "-v" the launcher does not pass on the probe's 7.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ProbeRecord probe;
    ASSERT_TRUE(probe.Read(inst.probe_out));
    // The number after "-ppid" is the launcher's own process id, not that of the test.
    EXPECT_TRUE(ends_with(probe.args, {"-session", "arg one", "-ppid", std::to_string(r.pid)}));
    // The registered line is what a restart would be given: the user's arguments, quoted where
    // they hold a space, then "-restart" and the working folder. "-ppid" stays out of it, since
    // the number would be stale by then.
    EXPECT_EQ(ulmar::test::read_file(record), "\"arg one\" -restart \"" + inst.root + "\"\n");

    std::filesystem::remove(inst.probe_out);
    const std::string log = inst.root + "/again.log";
    // This plays the launch after a restart. The folder behind "-restart" becomes the command's
    // working folder and leaves its arguments, while "-restart" itself is passed on behind the
    // parent's id.
    RunResult again = inst.Run(inst.bin + "/runvane", {"arg one", "-restart", dir},
                               {"RVN_RESTART_RECORD=" + record, "RVN_LOG=" + log});
    EXPECT_EQ(again.exit_code, 0);
    // Arguments, parent, restart, then the mark of a command not waited for, in this order.
    EXPECT_NE(ulmar::test::read_file(log).find("-session 'arg one' -ppid " + std::to_string(again.pid) +
                                               " -restart &]\n"),
              std::string::npos)
        << ulmar::test::read_file(log);
    ProbeRecord restarted;
    ASSERT_TRUE(restarted.Read(inst.probe_out));
    EXPECT_TRUE(ends_with(restarted.args, {"arg one", "-ppid", std::to_string(again.pid), "-restart"}));
    EXPECT_EQ(restarted.cwd, dir);
    // The arguments already hold "-restart" and its folder, so they are registered again as they
    // came, each in quotes and followed by a space, and no second "-restart" is added.
    EXPECT_EQ(ulmar::test::read_file(record), "\"arg one\" \"-restart\" \"" + dir + "\" \n");

    std::filesystem::remove(inst.probe_out);
    RunResult waited = inst.Run(inst.bin + "/runvane", {"-v"});
    EXPECT_EQ(code(waited.exit_code), 7);
    ProbeRecord plain;
    ASSERT_TRUE(plain.Read(inst.probe_out));
    // A run with "-v" adds nothing behind "-session": neither the parent's id nor a restart mark.
    EXPECT_TRUE(ends_with(plain.args, {"-session"}));
}

// The splitter cannot quote a word with both kinds of quote; it goes as it is and the run still registers.
TEST(Runvane, RegistersARestartForAWordWithBothKindsOfQuote) {
    Installation inst = with_kormo("restart_quotes");
    std::string record = inst.root + "/restart.record";
    RunResult r = inst.Run(inst.bin + "/runvane", {"say \"it's\""}, {"RVN_RESTART_RECORD=" + record});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The word stands in the line without quotes around it, whereas "arg one" in the test above
    // gets them for its space.
    EXPECT_EQ(ulmar::test::read_file(record), "say \"it's\" -restart \"" + inst.root + "\"\n");
}

TEST(Runvane, RefusesARestartLineThatDoesNotFit) {
    Installation inst = with_kormo("restart_long");
    std::string record = inst.root + "/restart.record";
    std::string log = inst.root + "/run.log";
    RunResult r = inst.Run(inst.bin + "/runvane", {std::string(2100, 'x')},
                           {"RVN_RESTART_RECORD=" + record, "RVN_LOG=" + log});
    // Only the registration is refused. The launch itself goes on and ends normally, and no
    // shortened line is recorded.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_NE(ulmar::test::read_file(log).find("ERROR: Application failed to REGISTER for RESTART\n"
                                               "ERROR: The specified command line is too long\n"),
              std::string::npos);
}

namespace {

// Starts runvane on the installation and waits until its host program runs; the hidden window's socket
// is then where the launcher listens. The host program goes on until `release` exists.
struct WaitingLaunch {
    std::string release;
    std::string socket_path;
    plat::proc::Process process;
};

bool start_waiting(Installation& inst, WaitingLaunch& launch) {
    // The path has to be fixed before the start, because the host program learns it from its
    // environment.
    launch.release = inst.root + "/release";
    const std::string runtime = inst.root + "/run";
    std::filesystem::create_directories(runtime);
    // The runtime folder lies inside the installation, so the socket does not mix with those of a
    // launcher that the same user runs elsewhere.
    if (!inst.Start(inst.bin + "/runvane", {},
                    {"PROBE_RELEASE=" + launch.release, "XDG_RUNTIME_DIR=" + runtime,
                     "RVN_RESTART_RECORD=" + inst.root + "/record"},
                    launch.process)) {
        return false;
    }
    // The socket's name holds the launcher's process id and so can be put together only after the
    // start. For user 1000 and process 4321 it is run/runvane-1000/OzmeMainWindow-4321.
    launch.socket_path = runtime + "/runvane-" + std::to_string(btk_user_id()) + "/OzmeMainWindow-" +
                         std::to_string(launch.process.pid());
    ulmar::test::wait_until([&inst] { return std::filesystem::exists(inst.probe_out); });
    return true;
}

// Lets the host program end and answers the launcher's exit code.
int release_and_wait(WaitingLaunch& launch) {
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // wait begins. Waiting first would block, as the launcher stays as long as its host program
    // does.
    std::ofstream(launch.release) << "go";
    // Starts at -1 so that a wait which delivers no status cannot be taken for the expected 7.
    int exit_code = -1;
    launch.process.wait(-1, &exit_code);
    return exit_code;
}

} // namespace

TEST(Runvane, HiddenWindowTakesTheExitCodeOfACloseRequest) {
    Installation inst = with_kormo("window");
    WaitingLaunch launch;
    ASSERT_TRUE(start_waiting(inst, launch));
    const std::string& socket_path = launch.socket_path;
    bool listening = std::filesystem::exists(socket_path);
    // This does not stop the test on failure: the host program is still waiting for its release
    // file, and the test has to reach release_and_wait to let it end.
    EXPECT_TRUE(listening) << socket_path;
    if (listening) {
        // The order matters. The first three requests are answered and leave the window listening,
        // so that the next can still be sent; WM_CLOSE takes the socket away and must come last.
        // The 7 behind it is the exit code that the launcher is to end with.
        EXPECT_EQ(plat::msgwin::send_request(socket_path, "WM_QUERYENDSESSION"), "1");
        EXPECT_EQ(plat::msgwin::send_request(socket_path, "WM_ENDSESSION"), "0");
        EXPECT_EQ(plat::msgwin::send_request(socket_path, "WM_DESTROY"), "0");
        EXPECT_EQ(plat::msgwin::send_request(socket_path, "WM_CLOSE 7"), "0");
        // The socket is gone once the close request is answered, although the host program has not
        // been released yet and the launcher is still waiting for it.
        EXPECT_FALSE(std::filesystem::exists(socket_path));
    }
    const int exit_code = release_and_wait(launch);
    EXPECT_EQ(exit_code, 7);
}

// A host program started without a shell (its command is plain words) and that is no shell script
// is waited for all the same, and a close request still gives the launcher its exit code.
TEST(Runvane, AHostProgramStartedWithoutAShellIsWaitedFor) {
    Installation inst("direct");
    inst.AddRunvane();
    // "kormo" is the Python interpreter here, so the child's image is no shell.
    ASSERT_EQ(std::system("command -v python3 >/dev/null 2>&1"), 0) << "python3 is needed";
    std::filesystem::create_symlink("/usr/bin/python3", inst.bin + "/kormo");
    // The script writes its record first, because start_waiting looks for that file to know that
    // the host is up. It then polls for the release file up to 1000 times with 0.02 seconds
    // between, about 20 seconds, so it ends by itself if the test never releases it. It ends with
    // 0, so a 7 can come from the close request alone.
    inst.AddFile("bin/hold.py", "import os, sys, time\n"
                                "open(os.environ['PROBE_OUT'], 'w').write(' '.join(sys.argv[1:]))\n"
                                "for i in range(1000):\n"
                                "    if os.path.exists(os.environ['PROBE_RELEASE']): break\n"
                                "    time.sleep(0.02)\n");
    inst.AddFile("bin/main.psf",
                 "! Ulmar - PSF: runvane\nRUN=" + inst.bin + "/kormo " + inst.bin + "/hold.py\n");
    WaitingLaunch launch;
    ASSERT_TRUE(start_waiting(inst, launch));
    const std::string& socket_path = launch.socket_path;
    bool listening = std::filesystem::exists(socket_path);
    EXPECT_TRUE(listening) << socket_path;
    if (listening) {
        EXPECT_EQ(plat::msgwin::send_request(socket_path, "WM_CLOSE 7"), "0");
    }
    const int exit_code = release_and_wait(launch);
    EXPECT_EQ(exit_code, 7) << "the launcher waited for the host program and took the close request's code";
}

TEST(Runvane, WithoutRestartAwarenessThereIsNoWindowAndNoWait) {
    Installation inst = with_kormo("suppressed");
    std::string log = inst.root + "/run.log";
    std::string runtime = inst.root + "/run";
    std::filesystem::create_directories(runtime);
    RunResult r =
        inst.Run(inst.bin + "/runvane", {},
                 {"ULMAR_SUPPRESS_RESTART_AWARE=1", "RVN_LOG=" + log, "XDG_RUNTIME_DIR=" + runtime});
    EXPECT_EQ(r.exit_code, 0);
    std::string text = ulmar::test::read_file(log);
    EXPECT_NE(text.find("Application Restart not activated/supported by OS.\n"), std::string::npos);
    EXPECT_EQ(text.find("Invalid Process ID"), std::string::npos);
    EXPECT_TRUE(text.ends_with("Exiting with exit code = 0\n"));
    // Not even the folder that would hold the socket is made.
    EXPECT_FALSE(std::filesystem::exists(runtime + "/runvane-" + std::to_string(btk_user_id())));
    // The launcher has ended without waiting for its command, so the probe may not have written
    // its record yet. Reading it at once would make the test depend on timing.
    ulmar::test::wait_until([&inst] { return std::filesystem::exists(inst.probe_out); });
    ProbeRecord probe;
    ASSERT_TRUE(probe.Read(inst.probe_out));
    EXPECT_TRUE(ends_with(probe.args, {"-session"}));
}

TEST(Runvane, PhaFileChoosesTheTypeAndTheStartFile) {
    Installation inst("pha");
    inst.AddRunvane();
    inst.AddProbe("probe");
    // Two start files share the type "Viewer", so the type alone does not decide between them and
    // the name in the .pha file has to.
    for (const char* name : {"alpha", "beta"}) {
        inst.AddFile(std::string("bin/") + name + ".psf",
                     "! Ulmar - PSF: Viewer\nRUN=" + inst.bin + "/probe " + name + "\n");
    }
    inst.AddFile("bin/own.psf", "! Ulmar - PSF: runvane\nRUN=" + inst.bin + "/probe own\n");
    struct Case {
        const char* pha;
        const char* started;
        // Null means that the case does not check the variable, not that it has to be absent.
        const char* url;
    };
    // "viewer.pha" stands for the type "Viewer", and "BETA" finds beta.psf, so neither case nor a
    // missing extension matters; the second case gives the full file name. The third names no
    // start file and gets the launcher's own type, and its URL arrives without the space behind
    // "=".
    const Case cases[] = {
        {"pha_type=viewer.pha\npsf_filename=BETA\ndisplay_url = http://example.com/a\n", "beta", nullptr},
        {"pha_type=Viewer.pha\npsf_filename=alpha.psf\n", "alpha", nullptr},
        {"pha_type=ozme.pha\ndisplay_url= http://example.com/b\n", "own", "http://example.com/b"},
    };
    for (const Case& c : cases) {
        inst.AddFile("app.pha", c.pha);
        // All cases share one installation, so a record left by the previous case could stand in
        // for a start that did not happen.
        std::filesystem::remove(inst.probe_out);
        RunResult r = inst.Run(inst.bin + "/runvane", {"-v", inst.root + "/app.pha"});
        EXPECT_EQ(code(r.exit_code), 7) << c.pha;
        ProbeRecord probe;
        ASSERT_TRUE(probe.Read(inst.probe_out)) << c.pha;
        ASSERT_FALSE(probe.args.empty());
        EXPECT_EQ(probe.args.front(), c.started) << c.pha;
        if (c.url != nullptr) {
            EXPECT_EQ(probe.env["PHA_STARTUP_URL"], c.url);
        }
    }
}

// The toolkit client (libtirpc and the Kerberos libraries behind it) is loaded only when a launch
// needs it, and the C++ runtime, ICU, uuid and Xlib are in the program itself: the command of a plain
// start sees none of them in runvane's memory. (The font libraries are mapped: the toolkit's open
// makes its font set.)
TEST(Runvane, PlainStartMapsNoClientLibraries) {
    Installation inst("plain_maps");
    inst.AddRunvane();
    const std::string maps = inst.root + "/maps.txt";
    // The redirection and $PPID need a shell, and that shell's parent is runvane, so cat copies
    // the memory map of the launcher while it waits for the command. The exit status 0 checked
    // below is the one of cat.
    inst.AddFile("bin/plain.psf", "! Ulmar - PSF: runvane\nRUN=cat /proc/$PPID/maps > \"" + maps + "\"\n");
    RunResult r = inst.Run(inst.bin + "/runvane", {"-v"});
    EXPECT_EQ(code(r.exit_code), 0) << r.err;
    const std::string text = ulmar::test::read_file(maps);
    // Guards the checks below: in an empty file, or in the map of another process, none of the
    // libraries would be found and they would pass without having shown anything.
    ASSERT_NE(text.find("/bin/runvane"), std::string::npos) << text;
    // Stays empty in a build that loads the client libraries at the start, so the loop below then
    // checks nothing.
    std::vector<const char*> unmapped;
#ifndef RUNVANE_LOADS_RPC_AT_START
    unmapped = {"libtirpc", "libgssapi_krb5", "libkrb5"};
#endif
    for (const char* library : unmapped) {
        EXPECT_EQ(text.find(library), std::string::npos) << library;
    }
#ifdef RUNVANE_UNMAPPED_RUNTIME
    // The runtime libraries linked into the program from their archives: no shared copy joins them.
    std::istringstream runtime(RUNVANE_UNMAPPED_RUNTIME);
    for (std::string library; runtime >> library;) {
        // The slash and the dot bind the search to a whole file name: "libX11" finds
        // "/libX11.so.6" but not "/libX11-xcb.so.1".
        EXPECT_EQ(text.find("/" + library + "."), std::string::npos) << library;
    }
#endif
}

// A copy of the program without the installation's lib/ folder cannot hand the model to a session:
// it says so in its log and starts the product.
TEST(Runvane, WithoutTheConnectModuleTheProductStarts) {
    Installation inst("no_connect_module");
    // The program is copied alone and not added with AddRunvane, so that lib/ stays without the
    // module. Its new name gives it the type "ozme", which the start file below matches.
    std::filesystem::copy_file(BinaryDir() + "/bin/runvane", inst.bin + "/ozme");
    inst.AddProbe("probe");
    inst.AddFile("bin/ozme.psf", "! Ulmar - PSF: ozme\nRUN=" + inst.bin + "/probe started\n");
    // The model file given as an argument is what makes the launcher try to reach a session before
    // it starts the product.
    inst.AddFile("part.prt", "{}");
    const std::string log = inst.root + "/run.log";
    RunResult r = inst.Run(inst.bin + "/ozme", {"-v", inst.root + "/part.prt"}, {"RVN_LOG=" + log});
    EXPECT_EQ(code(r.exit_code), 7) << r.err;
    ProbeRecord probe;
    ASSERT_TRUE(probe.Read(inst.probe_out));
    const std::string text = ulmar::test::read_file(log);
    EXPECT_NE(text.find("Unable to load the connect module: " + inst.root + "/lib/runvane_connect.so"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("rvnPreLaunchApp set launch_app to [1]"), std::string::npos) << text;
}

// A command of plain words starts without a shell; one that needs the shell (quotes, variables, an
// assignment in front) or cannot be started directly (a script without "#!") goes through it, with
// the same arguments and environment either way.
TEST(Runvane, OnlyACommandThatNeedsTheShellGoesThroughIt) {
    struct Case {
        const char* run;
        // The name of the process that started the probe: "runvane" for a direct start, "sh" when
        // the command went through a shell.
        const char* parent;
        std::vector<std::string> args;
    } cases[] = {
        {"{bin}/probe plain words -x=1 50%", "runvane", {"plain", "words", "-x=1", "50%"}},
        {"{bin}/probe \"two words\"", "sh", {"two words"}},
        {"{bin}/probe $RVT_WORD", "sh", {"expanded"}},
        {"RVT_FRONT=1 {bin}/probe front", "sh", {"front"}},
        {"{bin}/bare bare", "sh", {"bare"}},
    };
    for (const Case& c : cases) {
        Installation inst("plain_words");
        inst.AddRunvane();
        inst.AddProbe("probe");
        // The same probe without its "#!" line: only a shell runs it.
        std::string bare = ulmar::test::read_file(inst.bin + "/probe");
        // Cuts off everything up to and including the first newline, which is the "#!" line.
        inst.AddFile("bin/bare", bare.substr(bare.find('\n') + 1));
        // The new file needs its execute bits. Without them the direct start would fail for lack
        // of permission and not for the missing "#!" line, and the shell could not run it either.
        std::filesystem::permissions(inst.bin + "/bare", std::filesystem::perms::owner_all);
        std::string run = c.run;
        // The 5 is the length of "{bin}". Each command holds the mark once; without it, find would
        // answer npos and replace would throw.
        run.replace(run.find("{bin}"), 5, inst.bin);
        // RVT_WORD is set by the start file, so the case with "$RVT_WORD" also shows that the
        // shell sees the ENV lines.
        inst.AddFile("bin/plain.psf", "! Ulmar - PSF: runvane\nENV=RVT_WORD=expanded\nRUN=" + run + "\n");
        RunResult r = inst.Run(inst.bin + "/runvane", {"-v"});
        EXPECT_EQ(code(r.exit_code), 7) << c.run << r.err;
        ProbeRecord probe;
        ASSERT_TRUE(probe.Read(inst.probe_out)) << c.run;
        EXPECT_EQ(probe.parent, c.parent) << c.run;
        // The whole list is compared here, not just its tail, so a word added by either way of
        // starting would be noticed. The "50%" of the first case has to arrive unchanged, although
        // "%" also marks variables in ENV lines.
        EXPECT_EQ(probe.args, c.args) << c.run;
    }
}
