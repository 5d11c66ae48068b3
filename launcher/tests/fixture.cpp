#include "launcher/tests/fixture.h"
#include "launcher/tests/messages.h"

#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/process/process.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace fs = std::filesystem;

std::string BinaryDir() {
    const char* dir = std::getenv("ULMAR_BINARY_DIR");
    return dir != nullptr ? dir : ".";
}

bool ProbeRecord::Read(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("cwd=", 0) == 0) {
            cwd = line.substr(4);
        } else if (line.rfind("parent=", 0) == 0) {
            parent = line.substr(7);
        } else if (line.rfind("arg=", 0) == 0) {
            args.push_back(line.substr(4));
        } else if (line.rfind("env=", 0) == 0) {
            size_t eq = line.find('=', 4);
            if (eq != std::string::npos) {
                env[line.substr(4, eq - 4)] = line.substr(eq + 1);
            }
        }
    }
    return true;
}

Installation::Installation(const std::string& name) {
    root = (fs::current_path() / name).string();
    fs::remove_all(root);
    bin = root + "/bin";
    fs::create_directories(bin);
    probe_out = root + "/probe.out";
    InstallLauncherMessages(root);
    InstallLauncherResources(root);
}

void Installation::AddRunvane() {
    fs::create_symlink(BinaryDir() + "/bin/runvane", bin + "/runvane");
}

void Installation::AddProbe(const std::string& name) {
    AddFile("bin/" + name,
            "#!/bin/sh\n"
            "# Records what it was started with, then ends with 7.\n"
            "{ printf 'cwd=%s\\n' \"$(pwd)\"\n"
            "  printf 'parent=%s\\n' \"$(cat /proc/$PPID/comm)\"\n"
            "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
            "  env | sed 's/^/env=/'; } > \"$PROBE_OUT.part\"\n"
            "mv \"$PROBE_OUT.part\" \"$PROBE_OUT\"\n"
            "if [ -n \"$PROBE_RELEASE\" ]; then\n"
            "  i=0\n"
            "  while [ ! -e \"$PROBE_RELEASE\" ] && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done\n"
            "fi\n"
            "exit 7\n");
    fs::permissions(bin + "/" + name, fs::perms::owner_all);
}

void Installation::AddFile(const std::string& relative, const std::string& text) {
    fs::path path = fs::path(root) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

bool Installation::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, plat::proc::Process& process) const {
    static const char* const kCleared[] = {"RVN_",
                                           "ULMAR_SUPPRESS_RESTART_AWARE",
                                           "OZM_",
                                           "MORVEL_",
                                           "R_KORMO_WAIT",
                                           "PHA_STARTUP_URL",
                                           "PROBE_",
                                           "APPL_STARTUP_LOG",
                                           "FORCE_KVX",
                                           "ALT_KVX",
                                           "ZOV_SKIP_CRT_CHECK",
                                           "DISPLAY",
                                           "ULMAR_WIN_PRESENT"};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        bool keep = true;
        for (const char* prefix : kCleared) {
            keep = keep && entry.rfind(prefix, 0) != 0;
        }
        if (keep) {
            environment.push_back(entry);
        }
    }
    std::vector<std::string> overrides = env;
    overrides.push_back("PROBE_OUT=" + probe_out);
    for (const std::string& entry : overrides) {
        std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        environment.push_back(entry);
    }

    std::string out_path = root + "/run.out";
    std::string err_path = root + "/run.err";
    int out = btk_sys_open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = btk_sys_open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    plat::proc::SpawnRequest request;
    request.argv.push_back(program);
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.environment = &environment;
    request.working_dir = root;
    request.std_out = out;
    request.std_err = err;
    bool started = plat::proc::spawn(request, process) == plat::proc::Result::kOk;
    btk_close(out);
    btk_close(err);
    return started;
}

RunResult Installation::Run(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, int bound_ms, bool expect_timeout) const {
    plat::proc::Process process;
    RunResult result;
    if (Start(program, args, env, process)) {
        result.pid = process.pid();
        if (process.wait(bound_ms, &result.exit_code) == plat::proc::Result::kTimeout) {
            // A trail line that could not be played hands the dialog to a person, who never comes here.
            result.timed_out = true;
            process.terminate();
            process.wait(-1, &result.exit_code);
            if (!expect_timeout) {
                ADD_FAILURE() << program << " did not end within " << bound_ms
                              << " ms: its dialog waits for a person (a trail line it could not play?)";
            }
        }
    }
    result.out = ulmar::test::read_file(root + "/run.out");
    result.err = ulmar::test::read_file(root + "/run.err");
    return result;
}
