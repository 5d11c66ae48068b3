// The plug-in's dialogs as the dialog toolkit builds and draws them in kormo: the pictures the sample
// session leaves (compared with reviewed goldens), and dialogs whose resource file cannot be built.
#include "platform/process/process.h"
#include "platform/win/test.h"
#include "platform/win/testing/golden.h"
#include "testing/files.h"
#include "tests/e2e/private_installation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Starts the installed launcher or kormo as a child process in a freshly made folder and judges
// the session by what it leaves behind: exit status, error text, session dump and dialog pictures.
// A test first lays out that folder with a configuration, a registration file and a script as
// needed, then passes the command line to one shared runner, which returns the status and the
// error text. Pictures go to a helper that compares them with goldens under the same names. The
// cases with a broken resource file look for the error message and for the absence of a picture
// instead. The folders have fixed names under the current directory and are deleted at the start
// of a test, so two runs in the same directory would disturb each other.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    // Stays -1 when the program could not be started, so a failed start does not pass for a status
    // of 0 or 1.
    int exit_code = -1;
    std::string err;
};

// A program of the installation with the environment less the launcher's and kormo's settings.
ProgramRun run(const std::vector<std::string>& argv, const fs::path& folder,
        const std::vector<std::string>& more_env = {}) {
    // Built by copying so that the test process's own environment stays as it is. rfind with
    // position 0 matches only at the start of an entry: KORMO_UNICODE=1 is dropped, while
    // PATH=/opt/KORMO_x is kept.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("RVN_", 0) != 0 && entry.rfind("OZM_", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
            entry.rfind("TVQ_", 0) != 0) {
            env.push_back(entry);
        }
    }
    // Added after the filter, which would otherwise drop it for its RVN_ prefix. The caller's
    // entries come last and are not filtered, so a test can pass TVQ_ settings of its own.
    env.push_back("RVN_RESTART_RECORD=restart.record");
    env.insert(env.end(), more_env.begin(), more_env.end());
    const fs::path err_file = folder / "run.err";
    // The folder must exist already, because O_CREAT makes the file but not its directory. O_TRUNC
    // clears the text of an earlier run, and O_CLOEXEC keeps this descriptor from staying open in
    // the started program under its own number.
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int out = open((folder / "run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = argv;
    request.environment = &env;
    request.std_err = err;
    request.std_out = out;
    // Relative names in the arguments and settings, such as s.script or session.dump, are
    // therefore looked up in the test's folder.
    request.working_dir = folder.string();
    plat::proc::Process process;
    ProgramRun result;
    if (plat::proc::spawn(request, process) == plat::proc::Result::kOk) {
        process.wait(-1, &result.exit_code);
    }
    close(err);
    close(out);
    // Read only after the wait, so that the text holds what the program wrote up to its end. After
    // a failed start the file is empty and only the exit code of -1 tells of it.
    result.err = ulmar::test::read_file(err_file);
    return result;
}

fs::path installation() {
    return e2e::private_installation();
}

// A picture a session left and what a person sees in it.
struct Picture {
    // Serves twice: with .png added it is the file in the session's folder, and as it stands it
    // names the golden.
    const char* name;
    // Plays no part in the comparison; it is printed when a picture differs, so that the reader
    // knows what should be seen.
    const char* shows;
};

// Each picture in the folder against its reviewed golden.
void expect_goldens(const fs::path& folder, const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures) {
        const plat::win::test::Image image =
            plat::win::test::load_png((folder / (std::string(p.name) + ".png")).string());
        // A picture that gives no width ends this helper, and the pictures after it are not
        // compared. The calling test itself goes on, since ASSERT only returns from the function
        // it stands in. A mere difference is recorded below and the loop continues.
        ASSERT_GT(image.width, 0) << p.name;
        const std::string miss = plat::win::testing::compare_golden(image, p.name);
        EXPECT_TRUE(miss.empty()) << p.name << " (" << p.shows << "): " << miss;
    }
}

// The sample session through the launcher leaves one picture per dialog shown, as the user saw it
// when pressing its last button.
TEST(DialogPictures, TheSampleSessionLeavesThePicturesOfItsDialogs) {
    const fs::path inst = installation();
    const fs::path folder = fs::absolute("dialog_pictures");
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The launcher's session leaves its pictures in the installation, not in the test's folder.
    // Old ones have to go first, or the checks for existence below could be met by an earlier run.
    fs::remove_all(inst / "dialogs");
    const ProgramRun r = run({(inst / "bin/runvane").string(), "-v", (inst / "bin/runvane.psf").string()}, folder);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Create, update and export each show both dialogs.
    for (const char* dialog : {"tvq_user_select", "tvq_config_output"}) {
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(fs::exists(inst / "dialogs" / (std::string(dialog) + "-" + std::to_string(n) + ".png")))
                << dialog << " " << n;
        }
    }
    // Asked only after the exit status and the files have been checked, so those checks count even
    // where the pictures cannot be compared. A text that is not empty is the reason shown for the
    // skip.
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    expect_goldens(inst / "dialogs", {
        {"tvq_user_select-1", "the directions dialog titled \"Tavolix - directions\": the check buttons +X, -X, "
                              "+Y, -Y, +Z, -Z in two columns with +X, +Z and -Z checked (+X focused, a dotted "
                              "frame around its label only), Others below them, "
                              "the table format's option menu showing Std-Format greyed (the plug-in makes "
                              "it insensitive with one format) and OK and Cancel"},
        {"tvq_config_output-1", "the output dialog titled \"Create hole chart\": the hole list with the columns "
                                "NR, TYPE, DIR, X, Y and Z at the widths the plug-in fits to their texts and "
                                "its four holes 006 T_Cy, 001 B_CyCo, 007 T_CyCy and "
                                "004 T_CoCy in view, each row's "
                                "first cell a narrow button with the green tick of its status, "
                                "the buttons "
                                "Change direction, Ignore, Axes, Points, Points and axes, the check buttons "
                                "In the chart, Show ignored holes, Show holes with errors, the message list "
                                "and Help, OK and Cancel (nothing under them: the cell templates do not show)"},
    });
}

// The configuration dialog on each of its four pages and the question of the exclusion command,
// driven by kormo's script, as the user sees them when pressing their last button.
TEST(DialogPictures, TheConfigurationPagesAndAMessageBoxArePictured) {
    const fs::path inst = installation();
    const fs::path folder = fs::absolute("configuration_pictures");
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The session gets a copy, so the installation's configuration is not the one it works on.
    fs::copy(inst / "config", folder / "config", fs::copy_options::recursive);
    // The paths go through string() because a path streamed directly is written in quotation
    // marks.
    std::ofstream(folder / "tvq100.reg") << "name tvq100\nexec_file " << (inst / "x86e_linux64/tvq100.so").string()
                                         << "\ntext_dir " << inst.string() << "\nend\n";
    std::string script;
    // The dialog is opened, switched to a page and cancelled once per page. The order of this list
    // decides the picture numbers: options gives tvq_cfg_main-1 and threadnames gives
    // tvq_cfg_main-4, so a page added in the middle would shift the goldens after it.
    for (const char* page : {"options", "holetypes", "tableformats", "threadnames"}) {
        script += std::string("command tvq100_MNU_options\nset tvq_cfg_main main_tab ") + page +
                  "\naction tvq_cfg_main main_tab\naction tvq_cfg_main cancel_btn\n";
    }
    // One feature is marked first, because the command that removes all marks asks its question
    // only when there is a mark. The answer 7 declines.
    script += "command tvq100_MNU_excludesel\npick feature 22 SAMPLE_BLOCK\ncommand tvq100_MNU_excluderesall\nanswer 7\n";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before kormo reads it.
    std::ofstream(folder / "s.script") << script;
    // A relative configuration folder, so that the pictures do not show where the test runs.
    const ProgramRun r = run({(inst / "bin/kormo").string(), "--register", "tvq100.reg", "--open",
                              (inst / "models/sample_drawing.json").string(), "--script", "s.script", "--dialogs",
                              "pictures", "--dump", "session.dump"},
                             folder, {"TVQ_USER_CONFIG_PATH=config"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string dump = ulmar::test::read_file(folder / "session.dump");
    EXPECT_NE(dump.find("message=\"Remove the mark from every excluded item?\" default=7 pressed=7"), std::string::npos)
        << dump;
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    expect_goldens(folder / "pictures", {
        {"tvq_cfg_main-1", "the configuration dialog titled \"Tavolix - configuration\": the folder menu "
                           "\"config\", the page buttons Options, Hole types, Table formats, Thread names with "
                           "Options open: the options in three columns (name, value, description), the first "
                           "heading chosen, the Option field and the Value menu, and Help, OK, Cancel"},
        {"tvq_cfg_main-2", "the Hole types page: the hole types, each with its through or blind icon, with T_Cy "
                           "chosen and its name, Up, Down, New, "
                           "Delete, Copy, the Through/Blind/UDF choice, the Elements and UDF page buttons over "
                           "the element table (a cylinder row: status button, element menu, D, D_To, D_Tu, T), "
                           "the format fields, the parameter list with New and Delete, the direction check "
                           "buttons +X to Others in a row and the type picture drawn when the page showed: the "
                           "through cylinder in white between grey walls, its diameter D with arrows, D_To "
                           "above D_Tu in the smaller font beside it, apart, and the depth T"},
        {"tvq_cfg_main-3", "the Table formats page: the format Std-Format chosen and its name, the column table "
                           "(Heading, Width, Format, Sort order, Justification menus, Font size; rows headed by "
                           "their names 49 to 54) with NR, TYPE, X, Y, D, T, the hole types list with every type's "
                           "check box ticked and its through or blind icon, All and None, "
                           "and the tree of column values from root, Standard values open"},
        {"tvq_cfg_main-4", "the Thread names page: the text of thread names and diameters, one a line"},
        {"message_dialog-1", "the question box titled \"Tavolix\": the question image, \"Remove the mark from "
                             "every excluded item?\" in its text field, Yes and Cancel at the bottom right"},
    });
}

// A copy of the plug-in's text folder in which one resource file is broken as `edit` says.
fs::path broken_text(const fs::path& folder, const std::string& resource, const std::string& from,
                     const std::string& to) {
    // Keeps the name text below the folder, as in the installation, so that the folder can be
    // given as text_dir in the installation's place.
    const fs::path text = folder / "text";
    fs::copy(installation() / "text", text, fs::copy_options::recursive);
    const fs::path file = text / "resource" / (resource + ".res");
    std::string source = ulmar::test::read_file(file);
    const std::size_t at = source.find(from);
    // A plain EXPECT, since ASSERT cannot be used in a function that returns a value. The test on
    // the position below is therefore needed as well: replace would throw on npos. Only the first
    // occurrence is changed.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        source.replace(at, from.size(), to);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << source;
    // The caller needs this path to look for it in the error message.
    return file;
}

// A dialog the toolkit cannot build from its resource file ends the session with status 1 and a
// message naming the file and the component; nothing is shown blank.
TEST(DialogPictures, ADialogThatCannotBeBuiltEndsKormoNamingTheFileAndTheComponent) {
    struct Case {
        const char* name;
        // Must occur in the resource file character for character, or the case fails in
        // broken_text.
        const char* from;
        const char* to;
        const char* component_message;
    };
    // The first case swaps the class of a component for an unknown one; the second keeps the label
    // line and adds an image that does not exist, so the class is still valid and only the image
    // fails.
    const Case cases[] = {
        {"unknown_class", "(CheckButton check_others)", "(FancyButton check_others)",
         "No such component (check_others)"},
        {"missing_image", "(ok_btn.Label \"OK\")", "(ok_btn.Label \"OK\")\n    (ok_btn.Bitmap \"tvq_images/none.gif\")",
         "the component ok_btn names the image tvq_images/none.gif, which is not there"},
    };
    const fs::path inst = installation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::absolute(std::string("broken_") + c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(inst / "config", folder / "config", fs::copy_options::recursive);
        const fs::path file = broken_text(folder, "tvq_user_select", c.from, c.to);
        std::ofstream(folder / "tvq100.reg") << "name tvq100\nexec_file " << (inst / "x86e_linux64/tvq100.so").string()
                                             << "\ntext_dir " << folder.string() << "\nend\n";
        // The dialog is due once the coordinate system is picked. The two lines for its check
        // button and OK would let the session go on if the dialog were built after all, and the
        // checks below would then fail.
        std::ofstream(folder / "s.script") << "command tvq100_MNU_create\npick csys 21 SAMPLE_BLOCK\n"
                                              "set tvq_user_select check_minus_z 1\naction tvq_user_select ok_btn\n";
        const ProgramRun r = run({(inst / "bin/kormo").string(), "--register", "tvq100.reg", "--open",
                           (inst / "models/sample_drawing.json").string(), "--script", "s.script", "--dialogs",
                           "pictures"},
                          folder, {"TVQ_USER_CONFIG_PATH=" + (folder / "config").string()});
        EXPECT_EQ(r.exit_code, 1) << r.err;
        // Status 1 alone is not enough, as kormo also ends with it when a script lacks an answer.
        // The message has to name the broken copy by its full path, which also shows that the
        // session read that copy and not the installation's file.
        EXPECT_NE(r.err.find("the dialog tvq_user_select cannot be built from its resource file " + file.string()),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.component_message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(folder / "pictures" / "tvq_user_select-1.png"));
    }
}

} // namespace
