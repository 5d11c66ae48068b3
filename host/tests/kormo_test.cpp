// kormo as a process: the command line, a plug-in loaded from the command line or a registration
// file, commands run by the script, clear failures when the script runs out, and the state dump.
#include "host/session.h"
#include "host/tests/golden.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

// Starts the kormo program as a child process and checks its exit status, its two output streams
// and the files it writes. The tests go through kormo() to run(), which spawns the program, waits
// for it and reads both streams back into a KormoRun. Scripts, models and registration files are
// written to the working directory under fixed names, and so are the streams, so two test
// processes must not share that directory at the same time. The drawing tests hold sample_holes
// against the picture, first as numbers in the SVG and then as pixels of a browser's screenshot.
extern char** environ;

namespace kormo {
namespace {

struct KormoRun {
    // Stays -1 when the program could not be spawned or was ended by a signal; no test expects -1,
    // so both cases fail the status checks.
    int status = -1;
    std::string out;
    std::string err;
};

void write_file(const std::string& file, const std::string& text) {
    // An existing file is replaced, and the stream closes on return, so the text is on disk before
    // a child process opens it.
    std::ofstream out(file);
    out << text;
}

// Runs a program with the arguments and this environment plus env; its output goes to kormo.out and
// kormo.err in the working directory.
KormoRun run(const std::string& program, std::vector<std::string> args, std::vector<std::string> env = {}) {
    // The program name becomes argv[0]. It must go in before the pointers are collected, as an
    // insertion can move the strings they point into.
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    // posix_spawnp takes no count: a null pointer marks the end of the arguments, and below it
    // marks the end of the environment.
    argv.push_back(nullptr);
    std::vector<std::string> env_copy;
    for (char** e = environ; *e; ++e) {
        env_copy.push_back(*e);
    }
    // The additions go behind the inherited entries and replace none of them. The pointers are
    // taken only after this, because a growing vector would leave them dangling.
    env_copy.insert(env_copy.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : env_copy) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The files are opened in the child as its descriptors 1 and 2, so the test's own output is
    // untouched. O_TRUNC drops what the run before wrote.
    posix_spawn_file_actions_addopen(&actions, 1, "kormo.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "kormo.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    KormoRun r;
    // A name without a slash, such as "chromium", is looked up in PATH; a path is used as it
    // stands.
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        // WEXITSTATUS has a meaning only after a normal exit, hence the test with WIFEXITED first.
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read after waitpid, when the child has ended and its output is complete.
    r.out = ulmar::test::read_file("kormo.out");
    r.err = ulmar::test::read_file("kormo.err");
    return r;
}

KormoRun kormo(std::vector<std::string> args, std::vector<std::string> env = {}) {
    return run(HOST_KORMO, std::move(args), std::move(env));
}

const std::string sample_part = std::string(HOST_EXAMPLES) + "/sample_part.json";

TEST(Kormo, HelpDescribesTheCommandLine) {
    KormoRun r = kormo({"--help"});
    EXPECT_EQ(r.status, 0);
    // Each word is looked for by itself, so the help's wording and layout can change without
    // breaking the test.
    for (const char* word :
         {"--plugin", "--register", "--open", "--script", "--dump", "-ppid", "-restart", "Exit status"}) {
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
}

TEST(Kormo, RefusesAWrongCommandLine) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The last three cases rely on files of these names being absent from the working directory.
    const Case cases[] = {
        {{"--frob"}, "unknown word \"--frob\""},
        {{"--script"}, "--script needs a value"},
        {{"-ppid", "12x"}, "-ppid takes a process id"},
        {{"--open", "missing.json"}, "missing.json: cannot open"},
        {{"--script", "missing.script"}, "missing.script: cannot open"},
        {{"--register", "missing.dat"}, "missing.dat: cannot open"},
    };
    for (const Case& c : cases) {
        KormoRun r = kormo(c.args);
        // Status 2 means a wrong command line or an unreadable input file, apart from 1 for a
        // script that fails and 3 for a plug-in that does not load or start.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Kormo, RefusesABrokenModelFileWithAMessage) {
    struct Case {
        const char* json;
        const char* message;
    };
    // 1e999 is well-formed JSON but lies beyond a double's range, about 1.8e308, and is refused as
    // well. The other two files name m.json inside m.json, once as a drawing's model and once as
    // an assembly's component, so the shortest possible cycle is tried for both kinds of
    // reference.
    const Case cases[] = {
        {R"({"x": 1e999})", "m.json: not JSON"},
        {R"({"kind": "drawing", "name": "D", "models": ["m.json"]})",
         "m.json: the model refers back to itself"},
        {R"({"kind": "assembly", "name": "A", "components": [{"id": 1, "model": "m.json"}]})",
         "m.json: the model refers back to itself"},
    };
    for (const Case& c : cases) {
        write_file("m.json", c.json);
        KormoRun r = kormo({"--open", "m.json"});
        EXPECT_EQ(r.status, 2) << c.json;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // --list has to refuse the same file with the same status; the message is checked for
        // --open alone.
        r = kormo({"--list", "m.json"});
        EXPECT_EQ(r.status, 2) << c.json;
    }
}

TEST(Kormo, RunsAPluginsCommandsAndDumpsTheSession) {
    // A "command" step starts a command, and the steps after it answer its requests in order:
    // test_read_two takes the text and then the quit, test_ask takes the button 4 and then the
    // mouse position. A step added or moved here shifts the answers of the command around it.
    write_file("hello.script",
               "# the test plug-in's commands\ncommand test_hello\ncommand test_ray\n"
               "command test_read_two\ntext first words\nquit\n"
               "# surface 6 is refused by the plug-in's filter, the user picks again\n"
               "command test_pick\npick surface 6\npick surface 7\npick feature 22 SAMPLE_BLOCK\n"
               "command test_save_as\nfile out/chart.txt\ncommand test_ask\nanswer 4\nmouse 1 10 20\n");
    // The plug-in's message file lies in the fixtures' text folder.
    write_file("test_plugin.dat",
               std::string("exec_file ") + HOST_TEST_PLUGIN + "\ntext_dir " + HOST_FIXTURES + "/text\nend\n");
    KormoRun r = kormo({"--register", "test_plugin.dat", "--open", sample_part, "--script", "hello.script",
                        "--dump", "session.dump", "--trail", "session.trail", "-ppid", "4711", "-restart"});
    // A failed run stops the test here with the program's error text, before the dump and the
    // trail are compared.
    ASSERT_EQ(r.status, 0) << r.err;
    std::string diff = testing::compare_golden(std::string(HOST_GOLDEN) + "/plugin_session.dump",
                                               testing::read_lines("session.dump"));
    EXPECT_TRUE(diff.empty()) << diff;
    // The trail is compared as a whole, so one additional message would fail the test too.
    EXPECT_EQ(ulmar::test::read_file("session.trail"), "!hello from the test plug-in\n!terminated\n");
}

TEST(Kormo, FailsClearlyWhenTheScriptCannotAnswer) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"command test_read_two\ntext only one\n", "OzmMessageStringRead asks for input (\"text\" or "
                                                   "\"quit\" or \"escape\"), but the script s.script has no "
                                                   "more steps"},
        {"command test_read_two\ncommand test_hello\n",
         "OzmMessageStringRead asks for input (\"text\" or \"quit\" or \"escape\"), but the next step, "
         "s.script:2, is "
         "\"command test_hello\""},
        {"command test_hello\ntext nobody asked\n",
         "s.script:2: \"text nobody asked\" answers no request of the plug-in"},
        {"command no_such_command\n", "s.script:1: no command \"no_such_command\" is registered"},
        {"command test_never\n", "s.script:1: the command \"test_never\" is not available now (access 1)"},
        {"command test_pick\n",
         "OzmSelect(\"surface,feature\") asks for input (\"pick\" or \"pick-point\" or "
         "\"escape\"), but the script s.script has no more steps"},
        {"command test_pick\ntext no pick\n",
         "OzmSelect(\"surface,feature\") asks for input (\"pick\" or "
         "\"pick-point\" or \"escape\"), but the next step, s.script:2, is "
         "\"text no pick\""},
        {"command test_pick\npick surface 99999\n",
         "s.script:2: \"pick surface 99999\" names no item of the model SAMPLE_BLOCK"},
        {"command test_pick\npick csys 21\n",
         "s.script:2: \"pick csys 21\" does not fit the selection filter \"surface,feature\""},
        {"command test_pick\npick-point 10 10\n",
         "s.script:2: \"pick-point 10 10\" needs a drawing as the current "
         "model"},
        {"command test_save_as\n",
         "OzmFileMdlnameSave asks for input (\"file\" or \"escape\"), but the script "
         "s.script has no more steps"},
        {"command test_ask\n",
         "OzmUIMessageDialogDisplay with the message \"Go on?\" and the buttons 4 5 asks "
         "for input (\"answer\" or \"escape\"), but the script s.script has no more steps"},
        {"command test_ask\nanswer 2\n", "s.script:2: the dialog \"Go on?\" has no button 2"},
        {"command test_ask\nanswer 5\n",
         "OzmMouseTrack asks for input (\"mouse\" or \"escape\"), but the script "
         "s.script has no more steps"},
    };
    KormoRun r = kormo({"--plugin", HOST_TEST_PLUGIN, "--open", sample_part}, {});
    EXPECT_EQ(r.status, 0) << "without a script no command runs";
    // Another script name and no open model: the message must carry the name given on the command
    // line, and test_read_two must get as far as its request without a model.
    write_file("read.script", "command test_read_two\n");
    r = kormo({"--plugin", HOST_TEST_PLUGIN, "--script", "read.script"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("but the script read.script has no more steps"), std::string::npos) << r.err;
    for (const Case& c : cases) {
        write_file("s.script", c.script);
        // Each case runs in a process of its own, so no state of one failure reaches the next. The
        // script keeps the name s.script, which the expected messages contain.
        KormoRun r = kormo({"--plugin", HOST_TEST_PLUGIN, "--open", sample_part, "--script", "s.script",
                            "--dump", "failed.dump"});
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(ulmar::test::read_file("failed.dump").find("failure"), std::string::npos)
            << "the dump is written on failure too";
    }
}

TEST(Kormo, LoadsPluginsNamedInARegistrationFile) {
    write_file("plugins.dat", std::string("# plug-ins of this session\nname testplug\nexec_file ") +
                                  HOST_TEST_PLUGIN + "\ntext_dir text\nend\n");
    // With "-" the dump goes to standard output, so it is found in r.out and not in a file.
    KormoRun r = kormo({"--register", "plugins.dat", "--dump", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("plugin testplug app=1 start=0 version=312012130"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("command test_hello app=1"), std::string::npos) << r.out;

    // The file stops right after the line that opens the block, which is refused before any
    // plug-in is loaded: status 2, not 3.
    write_file("broken.dat", "name testplug\n");
    r = kormo({"--register", "broken.dat"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("broken.dat: the last block has no \"end\""), std::string::npos) << r.err;
}

TEST(Kormo, ReportsAPluginThatDoesNotStart) {
    // KORMO_VERSION is set for the child alone; the test's own environment stays as it was. The
    // dump must still appear on standard output although the plug-in's start returned -96.
    KormoRun r = kormo({"--plugin", HOST_TEST_PLUGIN, "--dump", "-"}, {"KORMO_VERSION=30"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("did not start: status -96 (host version)"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("start=-96 skew=\"host version\""), std::string::npos) << r.out;

    // A library that cannot be loaded shares status 3 with one that loads but refuses to start;
    // the error text tells them apart.
    r = kormo({"--plugin", "no_such_plugin.so"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("cannot load the plug-in"), std::string::npos) << r.err;
}

TEST(Kormo, DumpOfTheUnchangedSampleDrawingEqualsItsGolden) {
    // No plug-in and no script take part, so a difference from the golden file comes from loading
    // or dumping the model.
    KormoRun r =
        kormo({"--open", std::string(HOST_EXAMPLES) + "/sample_drawing.json", "--dump", "drawing.dump"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string diff = testing::compare_golden(std::string(HOST_GOLDEN) + "/sample_drawing.dump",
                                               testing::read_lines("drawing.dump"));
    EXPECT_TRUE(diff.empty()) << diff;
}

// The sample part's holes as the view TOP shows them: the view maps the part's x and y onto the
// sheet 40 mm further on; the side hole's axis starts at (0, 35).
struct HoleCircle {
    // In sample_holes these are the part's coordinates in mm with y upwards; circles_in returns
    // the picture's coordinates with y downwards.
    double x, y;
};
// The order counts, since the drawing test compares circle by circle in the order of the picture.
// The centre (60, 50) stands here twice on purpose: each of the two holes there has a circle of
// its own, which makes 11 in all.
const HoleCircle sample_holes[] = {{15, 15}, {35, 15}, {55, 15}, {75, 15}, {95, 15}, {15, 50},
                                   {35, 50}, {60, 50}, {60, 50}, {90, 50}, {0, 35}};
// Added to both coordinates: the hole at (15, 15) lies at (55, 55) on the sheet and, with y turned
// over, at (55, 210 - 55) = (55, 155) in the picture.
constexpr double view_offset = 40;
constexpr double sheet_height = 210; // the picture's y runs down from the sheet's top
// Used for the browser's screenshot only: the picture's point (55, 155) is expected at pixel (220,
// 620).
constexpr double pixels_per_mm = 4;

std::vector<HoleCircle> circles_in(const std::string& svg) {
    std::vector<HoleCircle> found;
    // The search goes on one character past the last match; from the match itself it would find
    // the same circle forever.
    for (std::size_t at = svg.find("<circle class=\"hole\""); at != std::string::npos;
         at = svg.find("<circle class=\"hole\"", at + 1)) {
        // Takes the first such attribute at or behind the circle's start, so every hole circle has
        // to carry both cx and cy. stod stops at the closing quote: from cx="55" it reads 55.
        auto value = [&](const char* key) {
            std::size_t k = svg.find(key, at);
            return std::stod(svg.substr(k + std::strlen(key)));
        };
        found.push_back({value("cx=\""), value("cy=\"")});
    }
    return found;
}

TEST(Kormo, DrawsTheSampleDrawingWithItsHoles) {
    std::string drawing = std::string(HOST_EXAMPLES) + "/sample_drawing.json";
    KormoRun r = kormo({"--open", drawing, "--svg", "sample.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string svg = ulmar::test::read_file("sample.svg");
    std::vector<HoleCircle> circles = circles_in(svg);
    // An ASSERT, because the loop below uses the circle's index for sample_holes and must not run
    // past its end.
    ASSERT_EQ(circles.size(), std::size(sample_holes));
    for (std::size_t i = 0; i < circles.size(); ++i) {
        // For the side hole at (0, 35) this gives x = 40 and y = 210 - 75 = 135.
        EXPECT_DOUBLE_EQ(circles[i].x, view_offset + sample_holes[i].x) << i;
        EXPECT_DOUBLE_EQ(circles[i].y, sheet_height - (view_offset + sample_holes[i].y)) << i;
    }
    for (const char* shown : {">TOP<", ">SAMPLE BLOCK<", ">ALL DIMENSIONS IN MM<", "class=\"frame\""}) {
        EXPECT_NE(svg.find(shown), std::string::npos) << shown;
    }
}

TEST(Kormo, WritesThePictureAfterAScriptFailureToo) {
    // No command runs before this pick, so it answers no request and the script fails at its first
    // step.
    write_file("fails.script", "pick surface 7\n");
    std::string drawing = std::string(HOST_EXAMPLES) + "/sample_drawing.json";
    // A picture left by an earlier run would otherwise pass the check without a new one being
    // written.
    std::remove("failed.svg");
    KormoRun r = kormo({"--open", drawing, "--script", "fails.script", "--svg", "failed.svg"});
    EXPECT_EQ(r.status, exit_script_failed);
    EXPECT_EQ(circles_in(ulmar::test::read_file("failed.svg")).size(), std::size(sample_holes));
}

// A browser renders the picture: each hole's circle shows in blue around its centre.
TEST(Kormo, TheSamplePictureRendersInABrowser) {
    // If chromium cannot be started, the status is not 0 and the test is skipped, not failed.
    if (run("chromium", {"--version"}).status != 0) {
        GTEST_SKIP()
            << "chromium is not installed (scripts/install-deps.sh installs it); the picture is not rendered";
    }
    std::string drawing = std::string(HOST_EXAMPLES) + "/sample_drawing.json";
    std::string svg = std::string(HOST_PICTURE_DIR) + "/sample_drawing.svg";
    std::string png = std::string(HOST_PICTURE_DIR) + "/sample_drawing.png";
    ASSERT_EQ(kormo({"--open", drawing, "--svg", svg}).status, 0);
    // The old screenshot goes first, so that reading it below proves this run wrote one.
    std::remove(png.c_str());
    KormoRun shot = run("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                     "--user-data-dir=chromium-profile", "--window-size=1188,920",
                                     "--screenshot=" + png, "file://" + svg});
    ASSERT_EQ(shot.status, 0) << shot.err;
    png_image image{};
    // libpng's simplified reader wants the version before the first call and the format between
    // the two calls. The buffer is sized after that, because PNG_IMAGE_SIZE depends on the width
    // and height just read and on the format.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str())) << png;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which the index (y * width + x) * 3 below
    // relies on.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // Searches a square reaching 8 mm to each side of the centre: for (55, 155) the pixels 188 to
    // 251 across and 588 to 651 down. One blue pixel is enough, so line width and smoothing do not
    // matter.
    auto blue_near = [&](double cx, double cy) {
        int x0 = static_cast<int>((cx - 8) * pixels_per_mm), x1 = static_cast<int>((cx + 8) * pixels_per_mm);
        int y0 = static_cast<int>((cy - 8) * pixels_per_mm), y1 = static_cast<int>((cy + 8) * pixels_per_mm);
        // Cut to the image, so a square that reaches over its edge reads no pixel outside the
        // buffer. min<int> turns the unsigned height into an int before the comparison.
        for (int y = std::max(0, y0); y < std::min<int>(image.height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min<int>(image.width, x1); ++x) {
                const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
                // Much blue and little red: white has full red and black has no blue, so neither
                // the paper nor black lines count.
                if (p[2] > 150 && p[0] < 120) {
                    return true;
                }
            }
        }
        return false;
    };
    for (const HoleCircle& h : sample_holes) {
        EXPECT_TRUE(blue_near(view_offset + h.x, sheet_height - (view_offset + h.y))) << h.x << " " << h.y;
    }
    // The counter-check: a picture that is blue all over would pass the loop above. The hole
    // furthest right lies at x = 135, well away from this square.
    EXPECT_FALSE(blue_near(250, 30)) << "a part of the sheet without holes";
}

} // namespace
} // namespace kormo
