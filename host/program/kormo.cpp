// kormo: the stand-in host CAD session. Loads plug-ins, opens models and drawings from JSON, plays
// a session script as its user and writes the state dump at the end.
#include "host/dump.h"
#include "host/plugins.h"
#include "host/serve/serve.h"
#include "host/session.h"

#ifdef ULMAR_PRESENT_X11
#include "platform/win/present_x11/present.h"
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace kormo;

const char usage[] = R"(Usage: kormo [options] [plug-in.so ...] [model.json ...]

The stand-in host CAD session: loads plug-in libraries, opens models and drawings, plays a session
script as the user and writes the session's state at the end.

Options:
  -h, --help            show this text
  --plugin FILE         load the plug-in library FILE (so does any word ending in ".so")
  --register FILE       load the plug-ins that the registration file FILE names; the environment
                        variable KORMO_REGISTRATION names one too
  --open FILE           open a part, assembly or drawing (so does any word ending in ".json");
                        the last one opened is the current model
  --script FILE         play the session script FILE; without one the user gives no input
  --dump FILE           write the sorted state dump to FILE at the end ("-": standard output)
  --trail FILE          write the trail file FILE (default: trail.txt)
  --svg FILE            draw the sheets of the drawings into the SVG picture FILE at the end
  --dialogs DIR         write a PNG picture of every dialog the session showed into DIR
                        (DIR/<dialog>-<n>.png, as it was when the user pressed its last button)
  --show                show the dialogs on the X display ($DISPLAY) so that a person can use
                        them; a dialog the script gives no more input waits for that person
                        while the display's window is open
  --option NAME=VALUE   a configuration option the plug-in can read
  --list FILE           print the features, surfaces, edges and axes of a model and exit
  --serve               serve the asynchronous protocol after the script: programs connect to
                        this session and call it (until SIGTERM or --serve-sessions)
  --publish FILE        register the serving session in the name server's records file FILE
  --serve-sessions N    stop serving once N client sessions ended
  -rpc:HOST:PROG:DIR:-1 an application started this session: serve it and call it back
  -ppid PID             the launcher's process id (recorded)
  -restart              the launcher started this session again (recorded)

Settings (environment): KORMO_VERSION (default 31), KORMO_BUILD (2012130),
  KORMO_DISPLAY_VERSION (the version), KORMO_RUN_MODE (0), KORMO_UNICODE (1),
  KORMO_LANGUAGE_KEY (6).

Exit status: 0 the script ran through, 1 the script failed (for example it held no answer the
plug-in asked for), 2 a wrong command line or an unreadable file, 3 a plug-in did not start.
)";

bool ends_with(const std::string& s, const char* tail) {
    std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

[[noreturn]] void usage_error(const std::string& what) {
    std::cerr << "kormo: " << what << "\n(kormo --help describes the command line)\n";
    std::exit(exit_usage);
}

struct Options {
    std::vector<PluginSpec> plugins;
    std::vector<std::string> registrations;
    std::vector<std::string> opens;
    std::string script;
    std::string list;
    std::string dialogs;
    bool show = false;
    bool serve = false;
    ServeOptions serving;
};

Options parse(int argc, char** argv, Session& s) {
    Options o;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) {
            usage_error(std::string(argv[i]) + " needs a value");
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help" || a == "-help") {
            std::cout << usage;
            std::exit(exit_ok);
        } else if (a == "--plugin") {
            o.plugins.push_back({"", value(i), ""});
        } else if (a == "--register") {
            o.registrations.push_back(value(i));
        } else if (a == "--open") {
            o.opens.push_back(value(i));
        } else if (a == "--script") {
            o.script = value(i);
        } else if (a == "--dump") {
            s.dump_file = value(i);
        } else if (a == "--svg") {
            s.svg_file = value(i);
        } else if (a == "--dialogs") {
            o.dialogs = value(i);
        } else if (a == "--show") {
            o.show = true;
        } else if (a == "--trail") {
            s.settings.trail_file = value(i);
        } else if (a == "--option") {
            std::string v = value(i);
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                usage_error("--option takes NAME=VALUE");
            }
            s.settings.config_options[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--list") {
            o.list = value(i);
        } else if (a == "-ppid") {
            std::string pid = value(i);
            if (pid.find_first_not_of("0123456789") != std::string::npos) {
                usage_error("-ppid takes a process id");
            }
            s.launcher_words.push_back("-ppid " + pid);
        } else if (a == "-restart") {
            s.launcher_words.push_back("-restart");
        } else if (a == "--serve") {
            o.serve = true;
        } else if (a == "--publish") {
            o.serving.publish_file = value(i);
        } else if (a == "--serve-sessions") {
            std::string count = value(i);
            if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) {
                usage_error("--serve-sessions takes a number");
            }
            o.serving.sessions = std::stoi(count);
        } else if (a.rfind("-rpc:", 0) == 0) {
            o.serve = true;
            o.serving.start_argument = a;
        } else if (ends_with(a, ".so")) {
            o.plugins.push_back({"", a, ""});
        } else if (ends_with(a, ".json")) {
            o.opens.push_back(a);
        } else {
            usage_error("unknown word \"" + a + "\"");
        }
    }
    return o;
}

void run_command(Session& s, const Step& step) {
    const std::string& name = step.words[0];
    Command* c = s.command(name);
    std::string where = s.script.name() + ":" + std::to_string(step.line) + ": ";
    if (!c) {
        s.fail_script(where + "no command \"" + name + "\" is registered");
    }
    if (c->access) {
        int access = c->access(0);
        if (access != ACCESS_AVAILABLE) {
            s.fail_script(where + "the command \"" + name + "\" is not available now (access " +
                          std::to_string(access) + ")");
        }
    }
    s.record("command", name + " start");
    int status = c->action();
    s.record("command", name + " status=" + std::to_string(status));
}

Model& open_model(Session& s, const Step& step) {
    Model* m = s.models.find(step.words[0]);
    if (!m) {
        s.fail_script(s.script.name() + ":" + std::to_string(step.line) + ": no model \"" + step.words[0] +
                      "\" is open");
    }
    return *m;
}

// The user edits a model between commands.
void run_move(Session& s, const Step& step) {
    std::string where = s.script.name() + ":" + std::to_string(step.line) + ": ";
    Model* m = &open_model(s, step);
    if (!m->move_feature(step.number, {step.x, step.y, step.z})) {
        s.fail_script(where + "the model " + m->name + " has no feature " + std::to_string(step.number));
    }
    s.record("edit", "move " + m->name + " feature " + std::to_string(step.number) + " by " + step.words[2] +
                         " " + step.words[3] + " " + step.words[4]);
}

// A session started from an installation (the launcher names it in OZM_DIRECTORY) works in that
// folder, as the host does: the plug-in's log, exports and pictures land there and not wherever the
// user started it. Names from the command line keep meaning what they meant before.
void enter_installation(Options& o, Session& s) {
    const char* dir = std::getenv("OZM_DIRECTORY");
    if (!dir || !*dir) {
        return;
    }
    auto absolute = [](std::string& name) {
        if (!name.empty() && name != "-") {
            name = std::filesystem::absolute(name).string();
        }
    };
    for (PluginSpec& spec : o.plugins) {
        absolute(spec.exec_file);
        absolute(spec.text_dir);
    }
    for (std::string* name :
         {&s.dump_file, &s.svg_file, &s.settings.trail_file, &o.serving.publish_file, &o.dialogs}) {
        absolute(*name);
    }
    std::error_code failed;
    std::filesystem::current_path(dir, failed);
    if (failed) {
        std::cerr << "kormo: cannot work in the installation folder " << dir << ": " << failed.message()
                  << "\n";
    }
}

// With a display the window system's presenter shows the headless screen there and turns a
// person's clicks and keys into input; without one the dialogs stay headless.
void show_dialogs(Session& s) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::cerr << "kormo: --show: no display (DISPLAY is not set); the dialogs stay headless\n";
        return;
    }
#ifdef ULMAR_PRESENT_X11
    std::string why;
    if (plat::win::present::start("", &why)) {
        s.dialogs.set_person_present([] { return plat::win::present::presenting(); });
        return;
    }
    std::cerr << "kormo: --show: the dialogs stay headless: " << why << "\n";
#else
    (void)s;
    std::cerr << "kormo: --show: this kormo was built without the X display presenter\n";
#endif
}

} // namespace

int main(int argc, char** argv) {
#ifdef ULMAR_PRESENT_X11
    plat::win::present::start_from_environment();
#endif
    Session& s = session();
    s.settings.read_environment();
    s.argv.assign(argv, argv + argc);
    Options o = parse(argc, argv, s);

    if (!o.list.empty()) {
        try {
            for (const std::string& line : list_model(s.models.load(o.list))) {
                std::cout << line << "\n";
            }
        } catch (const LoadError& e) {
            std::cerr << "kormo: " << e.what() << "\n";
            return exit_usage;
        }
        return exit_ok;
    }

    try {
        for (const std::string& file : o.opens) {
            s.current = &s.models.load(file);
        }
        if (!o.script.empty()) {
            s.script = Script::read_file(o.script);
        }
        if (const char* reg = std::getenv("KORMO_REGISTRATION"); reg && *reg) {
            o.registrations.insert(o.registrations.begin(), reg);
        }
        std::vector<PluginSpec> specs;
        for (const std::string& file : o.registrations) {
            auto named = read_registration(file);
            specs.insert(specs.end(), named.begin(), named.end());
        }
        specs.insert(specs.end(), o.plugins.begin(), o.plugins.end());
        o.plugins = specs;
    } catch (const std::runtime_error& e) {
        std::cerr << "kormo: " << e.what() << "\n";
        return exit_usage;
    }

    enter_installation(o, s);
    if (!o.dialogs.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(o.dialogs, failed);
        if (failed) {
            std::cerr << "kormo: cannot make the folder " << o.dialogs << ": " << failed.message() << "\n";
            return exit_usage;
        }
        s.dialogs.set_picture_folder(o.dialogs);
    }
    if (o.show) {
        show_dialogs(s);
    }
    bool all_started = true;
    for (const PluginSpec& spec : o.plugins) {
        all_started = start_plugin(s, spec) && all_started;
    }

    while (!s.script.at_end()) {
        const Step& step = s.script.take();
        if (step.kind == StepKind::move) {
            run_move(s, step);
            continue;
        }
        if (step.kind == StepKind::activate) {
            s.current = &open_model(s, step);
            s.record("window", "activate " + s.current->name);
            continue;
        }
        if (step.kind != StepKind::command) {
            s.fail_script(s.script.name() + ":" + std::to_string(step.line) + ": \"" + step.source +
                          "\" answers no request of the plug-in");
        }
        run_command(s, step);
    }

    int served = exit_ok;
    if (o.serve) {
        served = serve(s, o.serving);
    }

    stop_plugins(s);
    s.close_trail();
    s.write_dump();
    s.write_svg();
    if (served != exit_ok) {
        return served;
    }
    return all_started ? exit_ok : exit_plugin_failed;
}
