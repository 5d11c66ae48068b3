// The host session kormo stands in for: its settings, the loaded plug-ins and models, the registered
// commands, the scripted user and the recorders that the state dump reads. One per process; the
// host functions reach it through session().
#pragma once

#include "host/dialogs.h"
#include "host/model.h"
#include "host/script.h"
#include "toolkit/api/host_table.h"
#include "toolkit/api/ozm_types.h"

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kormo {

// What the session says of itself; defaults satisfy the plug-in's version-skew check.
struct Settings {
    std::string version = "31";
    std::string build = "2012130";
    std::string display_version = "31";
    int run_mode = 0;
    bool unicode = true;
    int language_key = 6;
    std::map<std::string, std::string> config_options;
    std::string trail_file = "trail.txt";
    std::vector<std::string> omitted_functions; // host names left out of the function table

    // Reads KORMO_VERSION, KORMO_BUILD, KORMO_DISPLAY_VERSION, KORMO_RUN_MODE, KORMO_UNICODE,
    // KORMO_LANGUAGE_KEY and KORMO_OMIT_FUNCTIONS over the defaults.
    void read_environment();
};

struct Plugin {
    std::string name;
    std::string path;
    std::string text_dir;
    int app_id = 0;
    void* handle = nullptr;
    bool started = false;
    int start_status = 0;
    std::string skew_message;
    int version_info = 0;      // what the plug-in told the host of its version
    std::string resource_path; // what the plug-in stored as its resource path
};

struct Command {
    std::string name;
    int app_id = 0;
    OzmCmdActionFunc action = nullptr;
    OzmCmdAccessFunc access = nullptr;
    int priority = 0;
    std::string icon;
    std::string icon_dir;
    std::string label, help, description;
    std::string menu_file;
    std::string text_dir;
};

// A selection the host handed out (picks, ray hits); it lives until it is freed or the session ends.
struct SelectionRecord {
    OzmModelitem item{};
    double depth = 0;
    Vec3 point;
    OzmAsmcomppath path{};  // no owner: the item's own model, no component ids
    OzmView view = nullptr; // the drawing view the selection was made in
    int table_row = -1;     // a drawing table's row (from 0) for a row selection, -1 for the whole table
};

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { close_trail(); }

    Settings settings;
    ModelStore models;
    Model* current = nullptr;
    std::vector<Plugin> plugins;
    std::vector<std::unique_ptr<Command>> commands;
    std::vector<std::string> launcher_words; // "-ppid <pid>", "-restart"
    std::vector<std::string> argv;
    Script script;
    bool left_button_down = false; // after the last mouse event the script played
    // Keyed by address, which is the handle the plug-in holds.
    std::unordered_map<const SelectionRecord*, std::unique_ptr<SelectionRecord>> selections;
    ui::Engine dialogs;
    // Texts handed to plug-ins, which keep the pointers for the whole session.
    std::deque<std::string> kept_texts;
    std::deque<std::u16string> kept_wide_texts;

    // The function table handed to plug-ins: the generated one without the omitted functions.
    const std::vector<OzmHostFunctionEntry>& function_table();

    // Recorders: each event is one line of the dump, numbered in the order it happened.
    void record(const std::string& kind, const std::string& what);
    const std::vector<std::string>& events() const { return events_; }

    void trail_comment(const std::string& text);
    void close_trail();

    Plugin* plugin(int app_id);
    Command* command(const std::string& name);
    SelectionRecord* selection(OzmSelection handle);
    OzmSelection add_selection(const SelectionRecord& record);

    // The next step of the script for a request of the plug-in. When the script holds no step of
    // an accepted kind next, the session fails with a message naming the request and what it asked:
    // `asked`, or the prompt last shown in the message area.
    const Step& input(const char* request, std::initializer_list<StepKind> accepted,
                      const std::string& asked = {});
    std::string prompt; // the text the message area shows, empty after a clear

    // Ends the process with the script failure status after writing what is recorded.
    [[noreturn]] void fail_script(const std::string& message);

    // Where the dump goes at the end (also on a failure); empty: no dump.
    std::string dump_file;
    void write_dump();
    // Where the picture of the drawings goes at the end (also on a failure); empty: none.
    std::string svg_file;
    void write_svg();

private:
    std::vector<std::string> events_;
    std::vector<OzmHostFunctionEntry> table_;
    std::FILE* trail_ = nullptr;
};

Session& session();

Model* model_of(OzmMdl handle);
inline OzmMdl handle_of(Model* model) {
    return reinterpret_cast<OzmMdl>(model);
}

// Exit statuses of kormo.
enum ExitStatus { exit_ok = 0, exit_script_failed = 1, exit_usage = 2, exit_plugin_failed = 3 };

} // namespace kormo
