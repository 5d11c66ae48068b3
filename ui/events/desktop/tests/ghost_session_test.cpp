// A whole ghost session: this program records one ("rec trail") and then runs itself again with
// "play exit", which replays the recorded trail in a program that does nothing of its own and must
// end successfully with the same values.
#include "ui/events/desktop/ghost.h"

#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"
#include "ui/testing/test_class.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kTrail = "session_trail.txt";
const char* const kReplayed = "replayed.txt";
// The ghost directory the test's environment names.
const fs::path kDirectory = "ghost_session";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += char(*text);
    }
    return out;
}

// What the replay has made so far: the name's Value and the dialog's width, or "none" without the
// dialog.
void WriteReplayed() {
    const DBHandle name = ui_testing::component("login", "name");
    std::ofstream out(kReplayed);
    if (name == DB_NULL_HANDLE) {
        out << "none";
        return;
    }
    out << Narrow(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(name, uiattr::kValue))) << "\n"
        << _ui_attr_retrieve_int(ui_testing::component("login", "login"), uiattr::k_Width);
}

// The recorded trail as logical lines, handed to playback one at a time; before each the replay's
// state so far is kept, as the end of the trail ends the program.
std::vector<std::u16string> logical_lines;
size_t next_line = 0;

const char16_t* NextLine() {
    WriteReplayed();
    return next_line < logical_lines.size() ? logical_lines[next_line++].c_str() : nullptr;
}

void ReadLogicalLines() {
    std::ifstream in(kTrail);
    std::u16string line;
    for (std::string physical; std::getline(in, physical);) {
        const bool continued = !physical.empty() && physical.back() == '\\';
        line += std::u16string(physical.begin(), physical.end() - (continued ? 1 : 0));
        if (!continued) {
            logical_lines.push_back(line + u"\n");
            line.clear();
        }
    }
}

int Rename(void*, void*) {
    return ui_modify("login", "name", uiattr::kValue, u"Ada Lovelace", 0);
}

void Start() {
    ui_trail_install();
    ui_testing::install_test_class(UI_CLASS_TEXT_AREA, ui_testing::TestVariant::text_field);
}

TEST(GhostSession, ARecordedSessionReplaysInAFreshProgram) {
    if (_ui_ghost_playback_on() != 0) {
        // The replaying run: the trail does everything; its end ends the program.
        Start();
        ASSERT_TRUE(ui_testing::start());
        ReadLogicalLines();
        _ui_trail_set_line_source(NextLine);
        ui_testing::play_trail(kTrail);
        FAIL() << "the end of the trail should have ended the program";
    }
    fs::remove_all(kDirectory);
    fs::create_directories(kDirectory);
    std::remove(kTrail);
    std::remove(kReplayed);
    std::ofstream("login.res") << "(Dialog login (Components (TextArea name) (PushButton ok)) (Resources))";
    Start();
    ASSERT_EQ(_ui_trail_set_output_file(kTrail), 0);
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_ghost_recording_on(), 1);

    // The application: it creates the dialog from its file, fills the name, places the dialog
    // and shows it; the user then presses ok, whose callback changes the name again.
    ASSERT_EQ(ui_create_device("login", "login"), 0);
    ASSERT_EQ(ui_modify("login", "name", uiattr::kValue, u"Ada", 0), 0);
    ASSERT_EQ(ui_do_operation("login", "login", 2002, 10, 20, 333, 222), 0);
    ASSERT_EQ(ui_manage_device("login"), 0);
    int activate = 1;
    while (activate < 96 && std::string(_ui_action_word(activate)) != "Activate") {
        ++activate;
    }
    ASSERT_EQ(ui_set_action("login", "ok", activate, Rename, nullptr, nullptr), 0);
    std::ofstream("t.txt") << "!UI trail file version 1\n~ Activate `login` `ok`\n";
    const ui_testing::TrailResult user = ui_testing::play_trail("t.txt");
    ASSERT_TRUE(user.ok()) << user.failed_line;
    ui_testing::run_until_idle();
    const int width = _ui_attr_retrieve_int(ui_testing::component("login", "login"), uiattr::k_Width);
    tc_flush_output();

    const std::string trail = Read(kTrail);
    const std::string value = std::to_string(uiattr::kValue);
    const std::string lines[] = {
        "~ GhostFile `login` `.res` `ghost000001.res`\n",
        "~ GhostCreate `login` `login`\n",
        "~ GhostModify `login` `name` `Value` " + value + " \\\n `Ada`\n",
        "~ GhostExecute `login` `login` `DialogReconfigure` 2002 \\\n 10 \\\n 20 \\\n 333 \\\n 222\n",
        "~ GhostManage `login`\n",
        "~ GhostModify `login` `name` `Value` " + value + " \\\n `Ada Lovelace`\n",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = trail.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "in:\n" << trail;
        at = found != std::string::npos ? found + line.size() : at;
    }
    EXPECT_EQ(Read(kDirectory / "ghost.txt").rfind("!UI Ghost Session\n", 0), 0u);

    // The replay reads the dialog from its ghost copy only.
    fs::remove("login.res");
    setenv("UI_GHOST", "play exit", 1);
    const std::string command = fs::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=GhostSession.ARecordedSessionReplaysInAFreshProgram > replay.log 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << Read("replay.log");
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read("replay.log");
    EXPECT_EQ(Read(kReplayed), "Ada Lovelace\n" + std::to_string(width));
    EXPECT_EQ(Read("replay.log").find("Unable to replay"), std::string::npos) << Read("replay.log");
}

} // namespace
