// Fixture installations for runvane: a folder with bin/, start files, a probe
// program that records its arguments, working folder and environment (written
// whole, then renamed into place) and ends with 7, and a way to run a program
// there with a chosen environment.
#pragma once

#include "platform/process/process.h"

#include <map>
#include <string>
#include <vector>

struct RunResult {
    int exit_code = -1;
    // The run outlived its bound and was ended: a dialog waited for a person.
    bool timed_out = false;
    int pid = 0;
    std::string out;
    std::string err;
};

struct ProbeRecord {
    std::string cwd;
    // The name of the process that started the probe.
    std::string parent;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    // False when the probe did not run.
    bool Read(const std::string& path);
};

class Installation {
public:
    // Makes a fresh folder of that name under the working folder.
    explicit Installation(const std::string& name);

    // bin/runvane as a link to the built program.
    void AddRunvane();
    // bin/<name> as the probe.
    void AddProbe(const std::string& name);
    void AddFile(const std::string& relative, const std::string& text);

    // Runs the program with the test's environment less the launcher's
    // variables, plus `env` ("NAME=value"); waits for its end, at most
    // `bound_ms`: a run that outlives it is ended and fails the test unless
    // `expect_timeout` is set.
    RunResult Run(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {}, int bound_ms = 30000,
                  bool expect_timeout = false) const;

    // Starts the program the same way and returns at once; standard output
    // and error go to run.out and run.err in the installation.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, plat::proc::Process& process) const;

    std::string root;
    std::string bin;
    std::string probe_out;
};

// The build's output folder (ULMAR_BINARY_DIR).
std::string BinaryDir();
