// One start file (".psf"): the environment lines, the commands to run, the
// description and the application type of one configuration, read when the
// record is made; evaluating it sets the environment and starts its commands.
#pragma once

#include "platform/process/process.h"

#include <string>
#include <vector>

class ACF_File {
public:
    // Reads the file; `load_point` may be null.
    ACF_File(const std::string& path, const char* load_point);
    virtual ~ACF_File() = default;

    void Read();
    void SetLaunchArgs(const std::string& load_point, int wait, const std::string& arguments);
    // Sets the environment and starts the commands; 1.
    int Evaluate(const std::string& load_point, int wait, const std::string& arguments);
    // Starts one expanded command line; 1 when started (or skipped for a
    // missing program), 0 when it could not start. A waited-for last command
    // ends the process with its exit code.
    int StartCommand(const std::string& command, const std::string& arguments, bool last, bool wait,
                     bool user);
    // Applies one assignment "name=value" with the operation of rvnExpandValue.
    bool SetEnv(int operation, const std::string& assignment);

    std::string description;
    std::string product;
    std::string application_type;
    std::string common_files;
    std::string ship_code;
    std::string file;
    std::vector<std::string> environment_lines;
    std::vector<std::string> user_command_lines;
    std::vector<std::string> command_lines;
    int wait = 0;
    std::string load_point;
    std::string arguments;
    // The process started for the host CAD program, recorded on restart-aware runs.
    int child_process_id = 0;
    plat::proc::Process child;
    // Whether that child is the shell running the command, or the program itself (a command of plain
    // words is started without a shell).
    bool child_through_shell = false;

private:
    bool rvnFindCommonFiles(std::string& directory) const;
};

// Assignment operations of an environment line.
enum { RVN_OP_SET = 1, RVN_OP_APPEND = 2, RVN_OP_PREPEND = 3 };

// Expands references ("%VAR%", "{$VAR}"). With whole_line 0 the line is an
// assignment and `out` becomes name "=" expanded value; with 1 the whole line
// is expanded. False for a malformed line, a failed condition, an undefined
// reference or a reference that keeps expanding.
bool rvnExpandValue(const std::string& line, std::string& out, int& operation, int whole_line);

// The machine type of an installation directory ("x86e_linux64" here).
void rvnGetMachineType(const std::string& directory, std::string& machine_type);
