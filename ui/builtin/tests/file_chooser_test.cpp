// The file and directory choosers run as a user runs them: typed names and Enter, clicks on OK and on
// the message boxes' buttons, over a temporary tree mapped as drive t. Each run is driven by a
// script of steps that timers play inside the chooser's own blocking loop.
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/file_choosers.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace a = uiattr;

constexpr const char* kFiles = "UI File Select Dialog";
constexpr const char* kDirs = "UI Dir Select Dialog";
constexpr const char* kBox = "UI Message Dialog";

// The steps of one run, each played by a timer inside the running dialog; a run that outlives its
// script is left with -1, so a test never hangs.
std::vector<std::function<void()>> steps;
size_t next_step = 0;
bool ran_out = false;
const char* running = nullptr;

intptr_t script_number = 0;

int PlayStep(void* number, void*) {
    if (running == nullptr || reinterpret_cast<intptr_t>(number) != script_number) {
        return 0; // the run this step belongs to has ended
    }
    if (next_step < steps.size()) {
        steps[next_step++]();
        ui_set_timer(30, PlayStep, number, nullptr);
    } else {
        ran_out = true;
        ui_exit_device(kBox, 128);
        ui_exit_device(running, -1);
    }
    return 0;
}

void Script(const char* device, std::vector<std::function<void()>> script) {
    steps = std::move(script);
    next_step = 0;
    ran_out = false;
    running = device;
    ui_set_timer(30, PlayStep, reinterpret_cast<void*>(++script_number), nullptr);
}

std::u16string Text(const char* device, const char* component, int attribute) {
    char16_t* value = nullptr;
    if (ui_inquire(device, component, attribute, &value, 0) != 0 || value == nullptr) {
        return u"(none)";
    }
    std::u16string out(value);
    ui_free(attribute, &value, 0);
    return out;
}

std::vector<std::u16string> Labels(const char* device, const char* component) {
    int count = 0;
    char16_t** labels = nullptr;
    std::vector<std::u16string> out;
    if (ui_inquire(device, component, a::kLabels, &count, &labels, 0) == 0 && labels != nullptr) {
        for (int i = 0; i < count; ++i) {
            out.emplace_back(labels[i]);
        }
        ui_free(a::kLabels, count, &labels, 0);
    }
    return out;
}

std::string Utf8(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// The input of a step is queued for the running dialog's loop: the fixture's own input calls run a
// loop of their own, which would take the step's input inside the step.
// Types into the chooser's name field over its whole text, as after a click into it and a select-all.
std::function<void()> Type(const char* device, const std::u16string& text, bool enter = true) {
    return [=] {
        ui_do_operation(device, "name", 2049);
        plat::win::test::type_text(text);
        if (enter) {
            plat::win::test::key(plat::win::VK_RETURN);
        }
    };
}

// A press of the button, queued as its ACTIVATE for the running loop.
std::function<void()> Click(const char* device, const char* component) {
    return [=] { ui_push_action(device, component, UI_ACTIVATE_ACTION); };
}

// What the message box says when it is up; "(none)" when no box is shown.
std::function<void()> ReadBox(std::u16string* into) {
    return [=] { *into = Text(kBox, "message", a::kLabel); };
}

class Choosers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        root = fs::current_path() / "chooser_drive_t";
        fs::remove_all(root);
        fs::create_directories(root / "a" / "b" / "Cc");
        fs::create_directories(root / "a" / "b" / "aa");
        fs::create_directories(root / "a" / "b" / "B2");
        std::ofstream(root / "a" / "y.TXT") << "y\n";
        std::ofstream(root / "a" / "z.dat") << "z\n";
        setenv("PFA_DRIVES", ("T=" + root.string()).c_str(), 1);
        // One mount of a made-up source, so the drive labels in the pictures do not depend on the machine.
        const fs::path mounts = fs::current_path() / "chooser_mountinfo";
        std::ofstream(mounts) << "1 0 8:1 / / rw - ext4 testdisk rw\n";
        setenv("PFA_MOUNTINFO", mounts.c_str(), 1);
    }
    void TearDown() override { EXPECT_FALSE(ran_out) << "the script ended with the dialog still open"; }

    static char* OpenFile(const char* initial, int flags, const char* filter = "*") {
        const char* patterns[] = {"*", "*.txt"};
        const char16_t* labels[] = {u"All Files (*)", u"Text Files (*.txt)"};
        return ui_file_select_dialog(nullptr, 2, patterns, labels, filter, initial, nullptr, flags);
    }
    static std::u16string Folder() { return Text(kFiles, "dir", a::kLabel); }
    static inline fs::path root;
};

// The chooser's answer once it has returned; its script stops.
std::string Taken(char* chosen) {
    running = nullptr;
    std::string out = chosen != nullptr ? chosen : "(null)";
    std::free(chosen);
    return out;
}

TEST_F(Choosers, FolderListShowsTheOpenPathTheCurrentFolderAndItsSubfoldersSorted) {
    std::vector<std::u16string> folders;
    std::u16string shown;
    Script(kFiles, {[&] {
                        folders = Labels(kFiles, "dirs");
                        shown = Folder();
                    },
                    [] {
                        EXPECT_TRUE(ui_testing::expect_golden(
                            ui_testing::snapshot(ui_testing::component(kFiles, kFiles)), "file_chooser_t_a_b",
                            "the Open File dialog at t:/a/b/: \"b\" in the name field, an empty file list, the"
                            " folder list with t:/ and a under open-folder icons, b (selected) under the current"
                            " folder's icon and aa, B2, Cc under closed-folder icons below it, each level"
                            " indented, \"t:/a/b/\" over the folders, OK and Cancel at the"
                            " right; at the bottom the type menu and the drives menu showing the disk image"
                            " and \"t: testdisk\""));
                    },
                    Click(kFiles, "cancel")});
    EXPECT_EQ(Taken(OpenFile("t:/a/b/", 8)), "(null)");
    EXPECT_EQ(Utf8(shown), "t:/a/b/");
    EXPECT_EQ(folders, (std::vector<std::u16string>{u"<open> t:/", u" <open> a", u"  <current> b",
                                                    u"   <closed> aa", u"   <closed> B2", u"   <closed> Cc"}));
}

TEST_F(Choosers, TypedFolderNavigatesAndATypedPatternFiltersInPlace) {
    std::u16string after_folder;
    std::vector<std::u16string> files;
    std::u16string after_pattern;
    Script(kFiles, {Type(kFiles, u"a"), [&] { after_folder = Folder(); }, Type(kFiles, u"*.txt"),
                    [&] {
                        files = Labels(kFiles, "files");
                        after_pattern = Folder();
                    },
                    Click(kFiles, "cancel")});
    EXPECT_EQ(Taken(OpenFile("t:/", 8)), "(null)");
    EXPECT_EQ(Utf8(after_folder), "t:/a/");
    EXPECT_EQ(files, (std::vector<std::u16string>{u"y.TXT"}));
    EXPECT_EQ(Utf8(after_pattern), "t:/a/");
}

TEST_F(Choosers, FlagsDecideWhatIsAccepted) {
    struct Case {
        const char* what;
        int flags;
        const char16_t* typed;
        const char* box_answer; // the button pressed on the box, null when none must show
        const char* box_text;   // part of the box's text
        const char* result;     // below the drive root, "(null)" when the dialog was cancelled
    };
    const Case cases[] = {
        {"existing file", 8, u"y.TXT", nullptr, nullptr, "/a/y.TXT"},
        {"flags 0 take a missing file", 8, u"new.txt", nullptr, nullptr, "/a/new.txt"},
        {"flag 1 refuses a missing file", 1 | 8, u"gone.txt", "ok", "gone.txt\nFile not found.", "(null)"},
        {"flag 2 asks, Yes takes it", 2 | 8, u"gone.txt", "yes", "Cannot find the file gone.txt.", "/a/gone.txt"},
        {"flag 4 asks, No stays", 4 | 8, u"y.TXT", "no", "y.TXT already exists.", "(null)"},
        {"flag 4 asks, Yes replaces", 4 | 8, u"y.TXT", "yes", "y.TXT already exists.", "/a/y.TXT"},
    };
    for (const Case& c : cases) {
        std::u16string said = u"(none)";
        std::vector<std::function<void()>> script = {Type(kFiles, c.typed)};
        if (c.box_answer != nullptr) {
            script.push_back(ReadBox(&said));
            script.push_back(Click(kBox, c.box_answer));
        }
        script.push_back(Click(kFiles, "cancel"));
        Script(kFiles, script);
        const std::string chosen = Taken(OpenFile("t:/a/", c.flags));
        const std::string expected = std::string(c.result) == "(null)" ? "(null)" : std::string("t:") + c.result;
        EXPECT_EQ(chosen, expected) << c.what;
        if (c.box_text != nullptr) {
            EXPECT_NE(Utf8(said).find(c.box_text), std::string::npos) << c.what << ": " << Utf8(said);
        }
        steps.clear();
    }
}

TEST_F(Choosers, ChosenFileFolderBecomesTheCurrentDirectoryUnlessFlag8) {
    const fs::path before = fs::current_path();
    Script(kFiles, {Type(kFiles, u"y.TXT")});
    EXPECT_EQ(Taken(OpenFile("t:/a/", 8)), "t:/a/y.TXT");
    EXPECT_EQ(fs::current_path(), before);
    Script(kFiles, {Type(kFiles, u"y.TXT", false), Click(kFiles, "ok")});
    EXPECT_EQ(Taken(OpenFile("t:/a/", 0)), "t:/a/y.TXT");
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(root / "a"));
    fs::current_path(before);
}

TEST_F(Choosers, DirectoryChooserAcceptsFoldersAndAsksByTheFlags) {
    struct Case {
        const char* what;
        int flags;
        const char16_t* typed;
        const char* box_answer; // the button pressed on the box, null when none must show
        const char* box_text;   // part of the box's text
        const char* result;     // "(null)" when the dialog was cancelled
    };
    const Case cases[] = {
        {"an existing folder", 8, u"b", nullptr, nullptr, "t:/a/b/"},
        {"flag 2 asks, Yes takes it", 2 | 8, u"new", "yes", "Cannot find the directory new.", "t:/a/new"},
        {"flag 2 asks, No stays", 2 | 8, u"new", "no", "Cannot find the directory new.", "(null)"},
        {"a file is no folder", 8, u"y.TXT", "ok", "y.TXT is not a directory", "(null)"},
        {"flag 1 refuses a missing folder", 1 | 8, u"new", "ok", "new\nDirectory not found.", "(null)"},
        {"flags 0 refuse a missing folder", 8, u"new", nullptr, nullptr, "(null)"},
    };
    for (const Case& c : cases) {
        std::u16string said = u"(none)";
        std::vector<std::function<void()>> script = {Type(kDirs, c.typed)};
        if (c.box_answer != nullptr) {
            script.push_back(ReadBox(&said));
            script.push_back(Click(kBox, c.box_answer));
        }
        script.push_back(Click(kDirs, "cancel"));
        Script(kDirs, script);
        EXPECT_EQ(Taken(ui_dir_select_dialog(nullptr, "t:/a/", c.flags)), c.result) << c.what;
        if (c.box_text != nullptr) {
            EXPECT_NE(Utf8(said).find(c.box_text), std::string::npos) << c.what << ": " << Utf8(said);
        }
    }
}

TEST_F(Choosers, DirectoryChooserShowsTheFolderInItsNameField) {
    std::u16string name;
    Script(kDirs, {[&] { name = Text(kDirs, "name", a::kValue); },
                   [] {
                       EXPECT_TRUE(ui_testing::expect_golden(
                           ui_testing::snapshot(ui_testing::component(kDirs, kDirs)), "dir_chooser_t_a",
                           "the Choose Directory dialog at t:/a/: \"t:/a/\" in the name field, the folder list"
                           " with t:/ under an open-folder icon, a (selected) under the current folder's icon"
                           " and b under a closed-folder icon below it, OK and"
                           " Cancel at the right, the drives label at the bottom above the drives menu showing"
                           " the disk image and the whole \"t: testdisk\""));
                   },
                   Click(kDirs, "cancel")});
    EXPECT_EQ(Taken(ui_dir_select_dialog(nullptr, "t:/a/", 8)), "(null)");
    EXPECT_EQ(Utf8(name), "t:/a/");
}

// The drives menu shown again in a reused dialog: its field spans the menu, so the whole label shows
// beside the drive's image, and no run complains about the image sizes.
TEST_F(Choosers, DrivesMenuShowsTheWholeLabelInEveryRun) {
    int field = 0;
    int menu = 0;
    ::testing::internal::CaptureStderr();
    for (int run = 0; run < 2; ++run) {
        Script(kDirs, {[&] {
                           const DBHandle drives = ui_testing::component(kDirs, "drives");
                           const DBHandle shown = _ui_krn_get_sub_component(drives, 1);
                           field = _ui_attr_retrieve_int(shown, a::k_Width);
                           menu = _ui_attr_retrieve_int(drives, a::k_Width);
                       },
                       Click(kDirs, "cancel")});
        EXPECT_EQ(Taken(ui_dir_select_dialog(nullptr, "t:/a/", 8)), "(null)");
    }
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("Cannot modify"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Failed validating"), std::string::npos) << messages;
    // The field takes the menu's width but for its frame and drop-down button.
    EXPECT_GT(field, menu - 40);
}

// The first selection copies the name and switches the file list to browse selection.
TEST_F(Choosers, FirstSelectionCopiesTheNameAndSwitchesToBrowseSelection) {
    fs::create_directories(root / "many");
    for (int i = 10; i < 50; ++i) {
        std::ofstream(root / "many" / ("f" + std::to_string(i))) << i;
    }
    int before = 0, after = 0;
    std::u16string name;
    std::vector<std::string> selected;
    std::string in_view;
    Script(kFiles, {[&] {
                        ui_inquire(kFiles, "files", a::kSelectionPolicy, &before, 0);
                        // Scrolled down first and a row in view chosen: the switch keeps the rows in view.
                        ui_modify(kFiles, "files", a::kItemVisible, "f20", 0);
                        const char* chosen[] = {"f24"};
                        ui_modify(kFiles, "files", a::k_SelectedNames, 1, chosen, 0);
                        ui_push_action(kFiles, "files", UI_SELECT_ACTION);
                    },
                    [&] {
                        ui_inquire(kFiles, "files", a::kSelectionPolicy, &after, 0);
                        selected = ui_builtin::names_of(kFiles, "files", a::k_SelectedNames);
                        name = Text(kFiles, "name", a::kValue);
                        char* top = nullptr;
                        if (ui_inquire(kFiles, "files", a::kItemVisible, &top, 0) == 0 && top != nullptr) {
                            in_view = top;
                            ui_free(a::kItemVisible, &top, 0);
                        }
                    },
                    Click(kFiles, "cancel")});
    EXPECT_EQ(Taken(OpenFile("t:/many/", 8)), "(null)");
    fs::remove_all(root / "many");
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(selected, std::vector<std::string>{"f24"});
    EXPECT_EQ(Utf8(name), "f24");
    // f20 scrolled into view, then the chosen f24 at the bottom row: the switch keeps that top row.
    EXPECT_EQ(in_view, "f17");
}

// A drive chosen again reads its volume label anew: a renamed volume relabels its item.
TEST_F(Choosers, ChoosingADriveAgainShowsItsNewVolumeLabel) {
    const fs::path mounts = fs::current_path() / "chooser_mountinfo";
    std::vector<std::u16string> before, after;
    Script(kFiles, {[&] {
                        before = Labels(kFiles, "drives");
                        std::ofstream(mounts) << "1 0 8:1 / / rw - ext4 renamed rw\n";
                        const char* t[] = {"t:"};
                        ui_modify(kFiles, "drives", a::k_SelectedNames, 1, t, 0);
                        ui_push_action(kFiles, "drives", UI_SELECT_ACTION);
                    },
                    [&] { after = Labels(kFiles, "drives"); }, Click(kFiles, "cancel")});
    EXPECT_EQ(Taken(OpenFile("t:/a/", 8)), "(null)");
    std::ofstream(mounts) << "1 0 8:1 / / rw - ext4 testdisk rw\n";
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(Utf8(before[0]), "t: testdisk");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(Utf8(after[0]), "t: renamed");
}

TEST_F(Choosers, ChosenDriveShowsItsCurrentFolderAndATypedShareJoinsTheDrives) {
    fs::create_directories(root.parent_path() / "chooser_drive_u" / "sub");
    setenv("PFA_DRIVES", ("T=" + root.string() + ",U=" + (root.parent_path() / "chooser_drive_u").string()).c_str(),
           1);
    std::u16string shown;
    std::vector<std::u16string> drives;
    Script(kFiles, {[] {
                        const char* u[] = {"u:"};
                        ui_modify(kFiles, "drives", a::k_SelectedNames, 1, u, 0);
                        ui_push_action(kFiles, "drives", UI_SELECT_ACTION);
                    },
                    [&] {
                        shown = Folder();
                        drives = Labels(kFiles, "drives");
                    },
                    Click(kFiles, "cancel")});
    EXPECT_EQ(Taken(OpenFile("t:/a/", 8)), "(null)");
    setenv("PFA_DRIVES", ("T=" + root.string()).c_str(), 1);
    EXPECT_EQ(Utf8(shown), "u:/");
    EXPECT_EQ(drives.size(), 2u);
}

// A drive reached by typing its path while it is not in the menu joins the menu at the top with the
// remote image, selected; the drives listed before stay as they were.
TEST_F(Choosers, ATypedDriveMissingFromTheMenuJoinsItAtTheTop) {
    fs::create_directories(root.parent_path() / "chooser_drive_u");
    const std::string both = "T=" + root.string() + ",U=" + (root.parent_path() / "chooser_drive_u").string();
    std::vector<std::u16string> drives;
    std::vector<std::string> images, selected;
    std::u16string shown;
    Script(kFiles, {[&] { setenv("PFA_DRIVES", both.c_str(), 1); }, Type(kFiles, u"u:/"),
                    [&] {
                        shown = Folder();
                        drives = Labels(kFiles, "drives");
                        images = ui_builtin::names_of(kFiles, "drives", a::kItemImage);
                        selected = ui_builtin::names_of(kFiles, "drives", a::k_SelectedNames);
                    },
                    Click(kFiles, "cancel")});
    EXPECT_EQ(Taken(OpenFile("t:/a/", 8)), "(null)");
    setenv("PFA_DRIVES", ("T=" + root.string()).c_str(), 1);
    EXPECT_EQ(Utf8(shown), "u:/");
    EXPECT_EQ(drives, (std::vector<std::u16string>{u"u:", u"t: testdisk"}));
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images[0], "UI remote device image");
    EXPECT_EQ(selected, std::vector<std::string>{"u:"});
}

// A trail selects the subfolder b, opens it and presses OK: the chooser answers the folder opened.
TEST_F(Choosers, TrailOpensASubfolderAndChoosesIt) {
    ui_testing::TrailResult played;
    Script(kDirs, {[&] { played = ui_testing::play_trail(std::string(std::getenv("UI_BUILTIN_TRAILS")) +
                                                         "/dir_chooser_open.txt"); }});
    EXPECT_EQ(Taken(ui_dir_select_dialog(nullptr, "t:/a/", 8)), "t:/a/b/");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 3);
}

// A trail selects y.TXT in the file list and presses OK: the chooser answers the file's full name.
TEST_F(Choosers, TrailSelectsAFileAndChoosesIt) {
    ui_testing::TrailResult played;
    Script(kFiles, {[&] { played = ui_testing::play_trail(std::string(std::getenv("UI_BUILTIN_TRAILS")) +
                                                         "/file_choose.txt"); }});
    EXPECT_EQ(Taken(OpenFile("t:/a/", 8)), "t:/a/y.TXT");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 2);
}

TEST_F(Choosers, ViewersTakeTheLowestFreeNumber) {
    const std::u16string file = (root / "a" / "y.TXT").u16string();
    int exists = 0;
    ASSERT_EQ(ui_file_display_dialog(file.c_str(), 5, 20, 1), 0);
    ASSERT_EQ(ui_file_display_dialog(file.c_str(), 5, 20, 0), 0);
    for (const char* viewer : {"ui_file_dlg_1", "ui_file_dlg_2"}) {
        ASSERT_EQ(ui_global_do_operation(6006, viewer, viewer, &exists), 0);
        EXPECT_EQ(exists, 1) << viewer;
    }
    char* text = nullptr;
    ASSERT_EQ(ui_inquire("ui_file_dlg_1", "textarea", a::kString, &text, 0), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "y\n");
    ui_free(a::kString, &text, 0);
    EXPECT_EQ(Text("ui_file_dlg_2", "ui_file_dlg_2", a::kLabel), file);
    // The first viewer asked for the fixed font; both are modeless and read only.
    struct Expected {
        const char* viewer;
        int font_class;
    };
    for (const Expected& e : {Expected{"ui_file_dlg_1", 5}, Expected{"ui_file_dlg_2", 0}}) {
        int font_class = -1, editable = -1, columns = -1, style = -1;
        ASSERT_EQ(ui_inquire(e.viewer, "textarea", a::kFontClass, &font_class, a::kEditable, &editable,
                             a::kColumns, &columns, 0), 0);
        ASSERT_EQ(ui_inquire(e.viewer, e.viewer, a::kDialogStyle, &style, 0), 0);
        EXPECT_EQ(font_class, e.font_class) << e.viewer;
        EXPECT_EQ(editable, 0) << e.viewer;
        EXPECT_EQ(columns, 20) << e.viewer;
        EXPECT_EQ(style, 1) << e.viewer;
    }

    // Closing the first one frees its number for the next viewer.
    ASSERT_EQ(ui_push_action("ui_file_dlg_1", "ui_file_dlg_1", UI_CLOSE_ACTION), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_global_do_operation(6006, "ui_file_dlg_1", "ui_file_dlg_1", &exists), 0);
    EXPECT_EQ(exists, 0);
    ASSERT_EQ(ui_file_display_dialog(file.c_str(), 5, 20, 0), 0);
    ASSERT_EQ(ui_global_do_operation(6006, "ui_file_dlg_1", "ui_file_dlg_1", &exists), 0);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(ui_file_display_dialog((root / "missing.txt").u16string().c_str(), 5, 20, 0), -1);
    for (const char* viewer : {"ui_file_dlg_1", "ui_file_dlg_2"}) {
        ui_destroy_device(viewer);
    }
}

} // namespace
