// The hole chart from end to end: kormo runs the plug-in's create, update and export commands on a
// plate with six holes, played by a session script, and the drawing's state and the text exports
// are compared with golden files (ULMAR_UPDATE_GOLDEN=1 rewrites them).
#include "host/tests/golden.h"
#include "platform/process/process.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Table placement with one pick, the three exports under their default names, the log on.
constexpr const char* kOptions = "ONE_PICK_PLACEMENT YES\nCREATE_DRW_FILE 3\nCREATE_TAB_FILE 3\n"
                                 "CREATE_NC_FILE 3\nTVQ_DEBUG_INFO YES\n";

// The answers to the chart's coordinate system and directions: CS0 picked, the holes' -Z.
const std::string kChooseCs0 = "pick csys 21 SIX_PLATE\n"
                               "set tvq_user_select check_minus_z 1\n"
                               "action tvq_user_select ok_btn\n";

// The create command's answers: the coordinate system and directions, OK, the table's place.
const std::string kCreate =
    "command tvq100_MNU_create\n" + kChooseCs0 + "action tvq_config_output ok_btn\nmouse 1 150 150\n";

struct KormoRun {
    int exit_code = -1;
    std::vector<std::string> dump;
    std::string err;
    fs::path folder;
};

std::string today_pattern_free(std::string line) {
    static const std::regex date("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}");
    return std::regex_replace(line, date, "<DATE>");
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(today_pattern_free(line));
    }
    return lines;
}

// kormo with the plug-in on the model in a folder of its own, with a fresh configuration.
KormoRun run_kormo(const std::string& name, const std::string& model, const std::string& script,
                   const std::string& more_options = "") {
    KormoRun run;
    run.folder = fs::absolute(name);
    fs::remove_all(run.folder);
    fs::create_directories(run.folder / "config/holechart_formats");
    std::ofstream(run.folder / "config/holechart_options.cfg") << kOptions << more_options;
    // An installation's empty list of further formats: without it the commands stop.
    std::ofstream(run.folder / "config/holechart_formats/formate.txt");
    std::ofstream(run.folder / "session.script") << script;
    std::ofstream(run.folder / "tvq100.reg")
        << "name tvq100\nexec_file " << E2E_PLUGIN << "\ntext_dir " << E2E_TEXT_DIR << "\nend\n";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("TVQ_", 0) != 0 && entry.rfind("KORMO_", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("TVQ_USER_CONFIG_PATH=" + (run.folder / "config").string());
    int err = open((run.folder / "kormo.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = {
        E2E_KORMO,  "--register",     "tvq100.reg", "--open",    std::string(E2E_FIXTURES) + "/" + model,
        "--script", "session.script", "--dump",     "kormo.dump"};
    request.environment = &env;
    request.working_dir = run.folder.string();
    request.std_err = err;
    plat::proc::Process process;
    if (plat::proc::spawn(request, process) == plat::proc::Result::kOk) {
        process.wait(-1, &run.exit_code);
    }
    close(err);
    run.dump = lines_of(ulmar::test::read_file(run.folder / "kormo.dump"));
    run.err = ulmar::test::read_file(run.folder / "kormo.err");
    return run;
}

bool starts_with(const std::string& line, const std::string& head) {
    return line.rfind(head, 0) == 0;
}

// What the golden files hold: the models' state, and of the events the commands with their status,
// the script's edits and the messages; not the dialogs' components, graphics and cell writes, which
// the state shows.
std::vector<std::string> chart_lines(const KormoRun& run) {
    std::vector<std::string> kept;
    for (const std::string& line : run.dump) {
        static const std::regex event("event [0-9]+ (command|edit|window|message|note|delete|failure) .*");
        if (starts_with(line, "model ") || std::regex_match(line, event)) {
            kept.push_back(line);
        }
    }
    return kept;
}

std::vector<std::string> model_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (starts_with(line, "model ")) {
            kept.push_back(line);
        }
    }
    return kept;
}

std::vector<std::string> model_lines(const KormoRun& run) {
    return model_lines(run.dump);
}

// The model lines without the models' version counters.
std::vector<std::string> content_lines(const KormoRun& run) {
    static const std::regex version(" version=[0-9]+");
    std::vector<std::string> kept;
    for (const std::string& line : model_lines(run)) {
        kept.push_back(std::regex_replace(line, version, ""));
    }
    return kept;
}

void expect_golden(const std::string& golden, const std::vector<std::string>& lines) {
    std::string diff = kormo::testing::compare_golden(std::string(E2E_GOLDEN) + "/" + golden, lines);
    EXPECT_TRUE(diff.empty()) << diff;
}

void expect_golden_file(const std::string& golden, const fs::path& produced) {
    ASSERT_TRUE(fs::exists(produced)) << produced;
    expect_golden(golden, lines_of(ulmar::test::read_file(produced)));
}

bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(HoleChart, CreateWritesOneRowPerHoleWithNotesSlotsParametersAndExports) {
    KormoRun run = run_kormo("create", "six_holes_drw.json", kCreate);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_create status=0"));
    expect_golden("create.dump", chart_lines(run));
    expect_golden_file("create_TAB.txt", run.folder / "SIX_PLATE_CS0_TAB.txt");
    expect_golden_file("create_NC.txt", run.folder / "SIX_PLATE_CS0_NC.txt");
    expect_golden_file("create_DRW.txt", run.folder / "SIX_PLATE_DRW_DRW.txt");
}

// THRU_B (feature 30) moves by 5 mm in x and y; the update rewrites its row and marks it.
TEST(HoleChart, UpdateAfterOneHoleMovedRewritesItsRow) {
    KormoRun run = run_kormo("update", "six_holes_drw.json",
                             kCreate + "move SIX_PLATE 30 5 5 0\n"
                                       "command tvq100_MNU_update\n"
                                       "action tvq_user_select ok_btn\n"
                                       "action tvq_config_output ok_btn\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_update status=0"));
    expect_golden("update.dump", chart_lines(run));
}

TEST(HoleChart, ExportAloneWritesTheTabAndNcExports) {
    KormoRun run =
        run_kormo("export", "six_holes.json",
                  "command tvq100_MNU_export\n" + kChooseCs0 + "action tvq_config_output ok_btn\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_export status=0"));
    expect_golden_file("export_TAB.txt", run.folder / "SIX_PLATE_CS0_TAB.txt");
    expect_golden_file("export_NC.txt", run.folder / "SIX_PLATE_CS0_NC.txt");
    // The DRW file lists a drawing's tables; a part has none.
    EXPECT_FALSE(fs::exists(run.folder / "SIX_PLATE_DRW.txt"));
}

TEST(HoleChart, CancelInTheOutputDialogLeavesTheDrawingUnchanged) {
    KormoRun before = run_kormo("before", "six_holes_drw.json", "");
    KormoRun cancelled =
        run_kormo("cancel", "six_holes_drw.json",
                  "command tvq100_MNU_create\n" + kChooseCs0 + "action tvq_config_output cancel_btn\n");
    ASSERT_EQ(cancelled.exit_code, 0) << cancelled.err;
    EXPECT_TRUE(has_line(cancelled.dump, "command tvq100_MNU_create status=-3"));
    EXPECT_TRUE(has_line(cancelled.dump, "key=\"tvq100_MSG_benutzerabbruch\""));
    // The collection registers the die-design class on the drawing, which only its version shows.
    EXPECT_EQ(content_lines(cancelled), content_lines(before));
}

// The coordinate system is picked in a drawing that shows the part in no view: the chart has no view
// and the command ends before anything is collected.
TEST(HoleChart, ADrawingWithoutAViewOfThePartIsRefused) {
    KormoRun before = run_kormo("no_view_before", "no_view_drw.json", "");
    KormoRun run =
        run_kormo("no_view", "no_view_drw.json", "command tvq100_MNU_create\npick csys 21 SIX_PLATE\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_create status=-4"));
    EXPECT_NE(ulmar::test::read_file(run.folder / "holechart.log").find("  GET VIEW ID FAILED"),
              std::string::npos);
    EXPECT_FALSE(has_line(run.dump, "tvq100_MSG_search_holes"));
    EXPECT_EQ(model_lines(run), model_lines(before));
}

// Commands that end without a chart, each with its message and status, the drawing unchanged.
TEST(HoleChart, CommandsWithoutAChartToWorkOnSaySoAndChangeNothing) {
    struct Case {
        const char* name;
        const char* script;
        const char* status;
        const char* message;
    };
    const Case cases[] = {
        {"update_without_chart", "command tvq100_MNU_update\n", "command tvq100_MNU_update status=-1",
         "key=\"tvq100_MSG_no_tab_for_update\""},
        {"options_cancelled", "command tvq100_MNU_options\naction tvq_cfg_main cancel_btn\n",
         "command tvq100_MNU_options status=-3", "key=\"tvq100_MSG_benutzerabbruch\""},
        {"create_cancelled_pick", "command tvq100_MNU_create\nescape\n",
         "command tvq100_MNU_create status=-3", ""},
    };
    KormoRun before = run_kormo("commands_before", "six_holes_drw.json", "");
    for (const Case& c : cases) {
        KormoRun run = run_kormo(c.name, "six_holes_drw.json", c.script);
        ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_TRUE(has_line(run.dump, c.status)) << c.name;
        EXPECT_TRUE(has_line(run.dump, c.message)) << c.name;
        EXPECT_EQ(model_lines(run), model_lines(before)) << c.name;
    }
}

// With SHOW_DIALOG off the holes are collected and charted at once: the same chart, no output dialog.
TEST(HoleChart, WithoutTheOutputDialogCreateMakesTheSameChart) {
    KormoRun run =
        run_kormo("create_at_once", "six_holes_drw.json",
                  "command tvq100_MNU_create\n" + kChooseCs0 + "mouse 1 150 150\n", "SHOW_DIALOG NO\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_create status=0"));
    EXPECT_FALSE(has_line(run.dump, "dialog tvq_config_output shown"));
    EXPECT_EQ(model_lines(run),
              model_lines(kormo::testing::read_lines(std::string(E2E_GOLDEN) + "/create.dump")));
}

// The row highlight reads the notes of the row's cells, which the host makes on the first read.
std::vector<std::string> without_cell_notes(const std::vector<std::string>& lines) {
    static const std::regex cell_note("model .* table [0-9]+ cell [0-9]+ [0-9]+ note [0-9]+");
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (!std::regex_match(line, cell_note)) {
            kept.push_back(line);
        }
    }
    return kept;
}

// The table hangs down from (150 150) one unit a row: the first hole's row (row 3, id "001") and the
// header row that names the columns.
const std::string kPickRow001 = "pick-point 152 147.5\n";
const std::string kPickHeaderRow = "pick-point 152 148.5\n";

// The id typed again and the id of another hole are refused, a free one is taken: in the cell, the
// note and the note's link.
TEST(HoleChart, ChangeIdRefusesTakenIdsAndRewritesCellNoteAndLink) {
    KormoRun run = run_kormo("change_id", "six_holes_drw.json",
                             kCreate + "command tvq100_MNU_change_id\n" + kPickRow001 + "text 001\n" +
                                 kPickRow001 + "text 002\n" + kPickRow001 + "text 007\nescape\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "text=\"The id 001 is taken already.\""));
    EXPECT_TRUE(has_line(run.dump, "text=\"The id 002 is taken already.\""));
    EXPECT_TRUE(has_line(run.dump, "text=\"Id 001 becomes 007.\""));
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_change_id status=-3"));
    expect_golden("change_id.dump", model_lines(run));
}

TEST(HoleChart, ChangeIdWithTheNoteFrameFramesTheNewId) {
    KormoRun run = run_kormo("change_id_frame", "six_holes_drw.json",
                             kCreate + "command tvq100_MNU_change_id\n" + kPickRow001 + "text 007\n" +
                                 kPickRow001 + "quit\n",
                             "ADD_NOTE_FRAME 1\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "model SIX_PLATE_DRW note 1 line 0001 \"@[007@]\""));
    EXPECT_TRUE(has_line(run.dump, "model SIX_PLATE_DRW table 1 cell 0003 0001 line 0001 \"007\""));
    // Quitting the id prompt ends the command as a user abort.
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_change_id status=-3"));
}

// The row's note and the row are highlighted in colour 19; the header row has no note and the user
// picks again; nothing changes.
TEST(HoleChart, ShowNoteHighlightsTheNoteOfThePickedRow) {
    KormoRun created = run_kormo("show_note_before", "six_holes_drw.json", kCreate);
    KormoRun run =
        run_kormo("show_note", "six_holes_drw.json",
                  kCreate + "command tvq100_MNU_show_note\n" + kPickHeaderRow + kPickRow001 + "escape\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "highlight type=68 id=1 model=SIX_PLATE_DRW color=19"));
    EXPECT_TRUE(has_line(run.dump, "highlight type=84 id=1 model=SIX_PLATE_DRW row=2 color=19"));
    EXPECT_FALSE(has_line(run.dump, "highlight type=84 id=1 model=SIX_PLATE_DRW row=1 color=19"));
    EXPECT_NE(ulmar::test::read_file(run.folder / "holechart.log").find("  SLOT NOT FOUND"),
              std::string::npos);
    EXPECT_EQ(without_cell_notes(model_lines(run)), without_cell_notes(model_lines(created)));
}

// Deleting the drawing's only chart, by its table or by its view, takes the table, its notes, links
// and parameters and the link class.
TEST(HoleChart, DeleteRemovesTheChartWithItsNotesLinksAndParameters) {
    struct Case {
        const char* name;
        std::string picks;
        std::string options;
    };
    const Case cases[] = {
        {"delete_table", kPickRow001, ""},
        {"delete_view", "pick-point 50 50\n", ""},
    };
    for (const Case& c : cases) {
        KormoRun run = run_kormo(c.name, "six_holes_drw.json",
                                 kCreate + "command tvq100_MNU_delete\n" + c.picks + "escape\n", c.options);
        ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_delete status=0")) << c.name;
        EXPECT_TRUE(has_line(run.dump, "key=\"tvq100_MSG_fertig\"")) << c.name;
        expect_golden("delete.dump", model_lines(run));
    }
}

// A table beside the chart that is no hole chart: change_id and show_note say so and prompt again,
// delete with STAVOLEN refuses the table pick (STAVOLEN's recognition makes no chart of the plate, so
// that run has none, and its link then answers -4 after the last pick); nothing changes.
TEST(HoleChart, CommandsOnATableThatIsNoChartChangeNothing) {
    struct Case {
        const char* name;
        std::string script;
        std::string options;
        const char* message;
        const char* status;
    };
    const std::string pick_plain = "pick-point 202 147.5\n";
    const Case cases[] = {
        {"plain_change_id", kCreate + "command tvq100_MNU_change_id\n" + pick_plain + "escape\n", "",
         "key=\"tvq100_MSG_no_tvq_tab\"", "command tvq100_MNU_change_id status=-3"},
        {"plain_show_note", kCreate + "command tvq100_MNU_show_note\n" + pick_plain + "escape\n", "",
         "key=\"tvq100_MSG_no_tvq_tab\"", "command tvq100_MNU_show_note status=-3"},
        {"plain_delete_stavolen", "command tvq100_MNU_delete\n" + pick_plain + "escape\n", "STAVOLEN 1\n",
         "key=\"tvq100_MSG_viewonly\"", "command tvq100_MNU_delete status=-4"},
    };
    for (const Case& c : cases) {
        const std::string before_script = c.options.empty() ? kCreate : "";
        KormoRun before = run_kormo(std::string(c.name) + "_before", "plain_table_drw.json", before_script);
        KormoRun run = run_kormo(c.name, "plain_table_drw.json", c.script, c.options);
        ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_TRUE(has_line(run.dump, c.message)) << c.name;
        EXPECT_TRUE(has_line(run.dump, c.status)) << c.name;
        EXPECT_EQ(model_lines(run), model_lines(before)) << c.name;
    }
}

// Rows "001" and "003" are picked (and "001" again), then "006": they follow it in pick order, the
// table keeps its nine rows.
TEST(HoleChart, MoveRowsPutsThePickedRowsBehindTheTargetRowInPickOrder) {
    KormoRun run = run_kormo("movetabrows", "six_holes_drw.json",
                             kCreate + "command tvq100_MNU_movetabrows\n" + kPickRow001 +
                                 "pick-point 152 145.5\n" + kPickRow001 + "done\npick-point 152 142.5\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_movetabrows status=0"));
    expect_golden("movetabrows.dump", model_lines(run));
}

// After the first row only rows of its table can be picked: the plain table's row is refused.
TEST(HoleChart, MoveRowsRefusesRowsOfAnotherTable) {
    KormoRun run = run_kormo("movetabrows_other", "plain_table_drw.json",
                             kCreate + "command tvq100_MNU_movetabrows\n" + kPickRow001 +
                                 "pick-point 202 147.5\ndone\nescape\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(
        run.dump, "input select filter=\"table_row\" type=84 id=1 model=PLAIN_TABLE_DRW row=2 refused="));
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_movetabrows status=-3"));
}

TEST(HoleChart, MoveTablesPlacesThePickedTableAtTheClick) {
    KormoRun run =
        run_kormo("movetabs", "six_holes_drw.json",
                  kCreate + "command tvq100_MNU_movetabs\n" + kPickRow001 + "done\nmouse 1 200 200\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_movetabs status=0"));
    EXPECT_TRUE(has_line(run.dump, "model SIX_PLATE_DRW table 1 sheet=1 origin=(200 200) rows=9 columns=16"));
}

// A table selected before the command is moved without a prompt for tables.
TEST(HoleChart, MoveTablesTakesAPreselectedTable) {
    KormoRun run = run_kormo("movetabs_preselected", "six_holes_drw.json",
                             kCreate + "command tvq100_MNU_movetabs\npreselect table 1\nmouse 1 210 190\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_movetabs status=0"));
    EXPECT_FALSE(has_line(run.dump, "key=\"tvq100_MSG_60sel_tabs_to_move\""));
    EXPECT_TRUE(has_line(run.dump, "model SIX_PLATE_DRW table 1 sheet=1 origin=(210 190) rows=9 columns=16"));
}

// The plate's holes do not meet: a message dialog says so, no table is made, the status is 0. A view
// without a chart has no coordinate system to recognise in: -4 before anything is collected.
TEST(HoleChart, IntersectWithoutCollisionsOrWithoutAChartMakesNoTable) {
    const std::string intersect = "command tvq100_MNU_intersect\npick feature 30 SIX_PLATE\n";
    KormoRun created = run_kormo("intersect_before", "six_holes_drw.json", kCreate);
    KormoRun run = run_kormo("intersect", "six_holes_drw.json", kCreate + intersect + "answer 6\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "dialog type=2 title=\"Tavolix\" message=\"No intersections found.\""));
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_intersect status=0"));
    EXPECT_EQ(model_lines(run), model_lines(created));

    KormoRun plain = run_kormo("intersect_no_chart", "six_holes_drw.json", intersect);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_TRUE(has_line(plain.dump, "command tvq100_MNU_intersect status=-4"));
    EXPECT_FALSE(has_line(plain.dump, "tvq100_MSG_search_holes"));
}

// Marks in the part: two holes marked (a second mark of one is a failure), one unmarked by selection,
// all removed only after a yes; with nothing marked each command says so.
TEST(HoleChart, ExclusionMarksAreSetShownAndRemoved) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    const std::string mark = "model SIX_PLATE feature 30 parameter KRZ_HC_IGNORE type=52 1";
    const Case cases[] = {
        {"exclude_twice",
         "command tvq100_MNU_excludesel\npick feature 30\npick feature 38\n"
         "command tvq100_MNU_excludesel\npick feature 30\ncommand tvq100_MNU_excludeshow\n",
         {"highlight type=3 id=30 model=SIX_PLATE color=9", "key=\"tvq100_MSG_exclude_error\"",
          "command tvq100_MNU_excludeshow status=0", "highlight type=3 id=38 model=SIX_PLATE color=19", mark},
         {}},
        {"exclude_reset_one",
         "command tvq100_MNU_excludesel\npick feature 30\npick feature 38\n"
         "command tvq100_MNU_excluderessel\npick feature 30\n",
         {"highlight type=3 id=30 model=SIX_PLATE color=20", "command tvq100_MNU_excluderessel status=0",
          "model SIX_PLATE feature 38 parameter KRZ_HC_IGNORE type=52 1"},
         {mark}},
        {"exclude_reset_all_no",
         "command tvq100_MNU_excludesel\npick feature 30\ncommand tvq100_MNU_excluderesall\nanswer 7\n",
         {"command tvq100_MNU_excluderesall status=-3", mark},
         {}},
        {"exclude_reset_all_yes",
         "command tvq100_MNU_excludesel\npick feature 30\ncommand tvq100_MNU_excluderesall\nanswer 4\n"
         "command tvq100_MNU_excludeshow\n",
         {"command tvq100_MNU_excluderesall status=0", "key=\"tvq100_MSG_60exclude_notfound\"",
          "command tvq100_MNU_excludeshow status=-4"},
         {mark}},
        {"exclude_nothing_marked",
         "command tvq100_MNU_excluderessel\ncommand tvq100_MNU_excluderesall\n",
         {"key=\"tvq100_MSG_exclude_notfound\"", "command tvq100_MNU_excluderessel status=-4",
          "command tvq100_MNU_excluderesall status=-4"},
         {}},
    };
    for (const Case& c : cases) {
        KormoRun run = run_kormo(c.name, "six_holes.json", c.script);
        ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(has_line(run.dump, line)) << c.name << ": " << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_FALSE(has_line(run.dump, line)) << c.name << ": " << line;
        }
    }
}

// A preselected surface collection stands for its surfaces: both halves of THRU_B are named and
// marked; a collection of another type stays one item, which takes no mark (colour 9), and an edge is
// dropped. The golden file holds the selections, highlights, names, messages and the marks.
TEST(HoleChart, ExcludeselMarksTheSurfacesOfAPreselectedCollection) {
    KormoRun run = run_kormo("exclude_collection", "six_holes_collections.json",
                             "command tvq100_MNU_excludesel\npreselect collection 200\npreselect feature 38\n"
                             "preselect collection 201\npreselect edge 25\ncommand tvq100_MNU_excludeshow\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> kept;
    for (const std::string& line : run.dump) {
        static const std::regex event("event [0-9]+ (command|input|highlight|name|message) .*");
        if (starts_with(line, "model SIX_PLATE_COLL ") || std::regex_match(line, event)) {
            kept.push_back(line);
        }
    }
    expect_golden("exclude_collection.dump", kept);
}

// A script without the answer fails with what the plug-in asked: the prompt it showed, or the
// dialog's message and buttons.
TEST(HoleChart, AMissingAnswerNamesThePromptOrTheDialog) {
    struct Case {
        const char* name;
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {"missing_pick", "command tvq100_MNU_excludesel\n",
         "OzmSelect(\"surface,feature,component,prt_or_asm\") after the prompt \"Select the surfaces, "
         "features, "
         "components or models that hole recognition leaves alone.\" asks for input"},
        {"missing_answer",
         "command tvq100_MNU_excludesel\npick feature 30\ndone\ncommand tvq100_MNU_excluderesall\n",
         "\" and the buttons 4 7 asks for input (\"answer\" or \"escape\")"},
    };
    for (const Case& c : cases) {
        KormoRun run = run_kormo(c.name, "six_holes.json", c.script);
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    KormoRun run = run_kormo("missing_buttons", "six_holes.json", cases[1].script);
    EXPECT_NE(run.err.find("\" and the buttons 4 7 asks for input (\"answer\" or \"escape\")"),
              std::string::npos)
        << run.err;
}

// Five notes of one leader each in the view TOP, one of two leaders, one in the view SIDE and one on the
// second sheet (fixtures/notes_drw.json).
const std::string kPickNotes = "pick note 1\npick note 2\npick note 3\npick note 4\npick note 5\n";

// The line from (20 130) to (120.5 133) snaps to the horizontal; its end is dragged to (140 131), again
// snapped, and the right button applies. Each of the five slots, 30 apart, takes the free note whose
// leader point lies at the largest angle back from the line's direction; the note of two leaders stays.
TEST(HoleChart, NotesArrangeSpreadsTheNotesAlongTheDrawnLine) {
    KormoRun run = run_kormo("notes_arrange", "notes_drw.json",
                             "command tvq100_MNU_notes_arrange\n" + kPickNotes +
                                 "pick note 6\nmouse 0 10 10\nmouse 1 20 130\nmouse 1 120.5 133\n"
                                 "mouse 1 120 130 held\nmouse 0 140 131 held\nmouse 4 140 131\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "text=\"6 selected items are used.\""));
    // The preview draws the snapped line while the end is picked.
    EXPECT_TRUE(has_line(run.dump, "graphics line (120.5 130 0)"));
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_notes_arrange status=0"));
    expect_golden("notes_arrange.dump", chart_lines(run));
}

// Exactly two notes take the line's two ends; the table in the preselection counts among the items
// used and is no note. With one note and the table preselected the user is asked to pick.
TEST(HoleChart, NotesArrangeTakesAPreselectionOfTwoNotesAsItStands) {
    KormoRun run = run_kormo("notes_arrange_preselected", "notes_drw.json",
                             "command tvq100_MNU_notes_arrange\npreselect note 1\npreselect note 4\n"
                             "preselect table 1\nmouse 1 10 0\nmouse 1 10 50\nmouse 4 0 0\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "text=\"3 selected items are used.\""));
    EXPECT_FALSE(has_line(run.dump, "tvq100_MSG_60sel_notes_arrange"));
    EXPECT_TRUE(has_line(run.dump, "model NOTES_DRW note 1 sheet=1 attach type=1 view=1 point=(10 50 0)"));
    EXPECT_TRUE(has_line(run.dump, "model NOTES_DRW note 4 sheet=1 attach type=1 view=1 point=(10 0 0)"));

    KormoRun asked = run_kormo("notes_arrange_asked", "notes_drw.json",
                               "command tvq100_MNU_notes_arrange\npreselect note 1\npreselect table 1\n"
                               "pick note 6\npick note 7\n");
    ASSERT_EQ(asked.exit_code, 0) << asked.err;
    EXPECT_TRUE(has_line(asked.dump, "input selection buffer cleared"));
    EXPECT_TRUE(has_line(asked.dump, "tvq100_MSG_60sel_notes_arrange"));
    // Of the picks only the note in the view SIDE has one leader: too few to arrange.
    EXPECT_TRUE(has_line(asked.dump, "tvq100_MSG_60min_2_notes"));
    EXPECT_TRUE(has_line(asked.dump, "command tvq100_MNU_notes_arrange status=0"));
}

// Aborts while the line is drawn: the middle button at the start, the right button before the end is
// picked, the middle button while adjusting; no note moves.
TEST(HoleChart, NotesArrangeAbortedLeavesTheNotes) {
    struct Case {
        const char* name;
        const char* mice;
    };
    const Case cases[] = {
        {"arrange_abort_start", "mouse 2 20 130\n"},
        {"arrange_abort_end", "mouse 1 20 130\nmouse 4 60 60\n"},
        {"arrange_abort_adjust", "mouse 1 20 130\nmouse 1 120 130\nmouse 2 0 0\n"},
    };
    KormoRun before = run_kormo("arrange_before", "notes_drw.json", "");
    for (const Case& c : cases) {
        KormoRun run =
            run_kormo(c.name, "notes_drw.json", "command tvq100_MNU_notes_arrange\n" + kPickNotes + c.mice);
        ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_notes_arrange status=-3")) << c.name;
        EXPECT_TRUE(has_line(run.dump, "key=\"tvq100_MSG_benutzerabbruch\"")) << c.name;
        EXPECT_EQ(model_lines(run), model_lines(before)) << c.name;
    }
}

// The view TOP (110 by 70) is cut into its four side regions: two notes go above it, one to each other
// side, each on its side's line 12 outside the outline, in the middles of equal parts. The notes of
// two leaders, of the view SIDE and of the second sheet stay.
TEST(HoleChart, NotesAutoPlacesTheViewsNotesAroundIt) {
    KormoRun run =
        run_kormo("notes_auto", "notes_drw.json", "command tvq100_MNU_notes_auto\npick-point 80 70\ndone\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "preselected type=68 id=5 model=NOTES_DRW view=1"));
    EXPECT_FALSE(has_line(run.dump, "preselected type=68 id=6"));
    EXPECT_FALSE(has_line(run.dump, "preselected type=68 id=7"));
    expect_golden("notes_auto.dump", chart_lines(run));
}

// The user's changes to the preselection: one note deselected leaves it out; one deselected and another
// picked keeps the count, so all five are arranged and the other pick is ignored. A view on the second
// sheet has no note on the current sheet (-4), and no view picked ends the command (-3); after a
// failure the window's view is put back.
TEST(HoleChart, NotesAutoFollowsTheUsersSelection) {
    struct Case {
        const char* name;
        std::string script;
        const char* status;
        std::vector<std::string> lines;
    };
    const std::string command = "command tvq100_MNU_notes_auto\n";
    const std::string note3_right = "model NOTES_DRW note 3 sheet=1 attach type=1 view=1 point=(147 70 0)";
    const std::string note3_stays = "model NOTES_DRW note 3 sheet=1 attach type=1 view=1 point=(150 20 0)";
    const Case cases[] = {
        {"auto_deselect",
         command + "pick-point 80 70\npick note 3\ndone\n",
         "status=0",
         {note3_stays, "model NOTES_DRW note 4 sheet=1 attach type=1 view=1 point=(80 23 0)"}},
        {"auto_deselect_and_pick",
         command + "pick-point 80 70\npick note 3\npick note 7\ndone\n",
         "status=0",
         {note3_right, "model NOTES_DRW note 7 sheet=1 attach type=1 view=2 point=(210 120 0)"}},
        {"auto_other_sheet",
         command + "pick-point 320 320\n",
         "status=-4",
         {note3_stays, "window pan-zoom 1 (1 0 0) (0 1 0) (0 0 1) (0 0 0)"}},
        {"auto_no_view", command + "escape\n", "status=-3", {note3_stays}},
    };
    for (const Case& c : cases) {
        KormoRun run = run_kormo(c.name, "notes_drw.json", c.script);
        ASSERT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_TRUE(has_line(run.dump, std::string("command tvq100_MNU_notes_auto ") + c.status)) << c.name;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(has_line(run.dump, line)) << c.name << ": " << line;
        }
    }
}

// The side hole (6 mm, along +X at z 10) runs through the down hole (10 mm, along -Z at x 20): the
// down hole meets it from depth 20 - 13 to 20 - 7, the side hole meets the down hole from x 20 - 5 to
// 20 + 5. The third hole meets neither and gets no row.
TEST(HoleChart, IntersectListsWhereTwoCrossingHolesMeet) {
    KormoRun run =
        run_kormo("intersect_crossing", "crossing_holes_drw.json",
                  "command tvq100_MNU_create\npick csys 21 CROSS_PLATE\n"
                  "set tvq_user_select check_minus_z 1\nset tvq_user_select check_plus_x 1\n"
                  "action tvq_user_select ok_btn\naction tvq_config_output ok_btn\nmouse 1 150 150\n"
                  "command tvq100_MNU_intersect\npick feature 22 CROSS_PLATE\nmouse 1 150 100\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(has_line(run.dump, "command tvq100_MNU_intersect status=0"));
    std::vector<std::string> table;
    for (const std::string& line : model_lines(run)) {
        if (line.find(" table 2 ") != std::string::npos) {
            table.push_back(line);
        }
    }
    expect_golden("intersect.dump", table);
}

// The points files give the meeting points in chart coordinates: the chart's coordinate system lies at
// the block's corner, 10 mm to the -X side of the model's origin, so every chart x is the model x
// plus 10 (the holes meet between model x 15 and 25).
TEST(HoleChart, IntersectionPointsAreInChartCoordinates) {
    KormoRun run =
        run_kormo("intersect_offset", "crossing_offset_drw.json",
                  "command tvq100_MNU_create\npick csys 21 CROSS_OFFSET\n"
                  "set tvq_user_select check_minus_z 1\nset tvq_user_select check_plus_x 1\n"
                  "action tvq_user_select ok_btn\naction tvq_config_output ok_btn\nmouse 1 150 150\n"
                  "command tvq100_MNU_intersect\npick feature 22 CROSS_OFFSET\nmouse 1 150 100\n",
                  "TVQ_DEBUG_INFO 1\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_TRUE(has_line(run.dump, "command tvq100_MNU_intersect status=0"));
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(run.folder)) {
        if (entry.path().extension() != ".pts") {
            continue;
        }
        ++files;
        for (const std::string& line : lines_of(ulmar::test::read_file(entry.path()))) {
            if (line.empty() || line[0] == '!') {
                continue;
            }
            const double x = std::stod(line);
            EXPECT_GT(x, 24.9) << entry.path().filename() << ": " << line;
            EXPECT_LT(x, 35.1) << entry.path().filename() << ": " << line;
        }
    }
    EXPECT_EQ(files, 2);
}

