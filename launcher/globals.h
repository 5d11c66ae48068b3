// Process-wide state of one launch: the restart flags, the exit code a close
// request sets, the launcher's arguments and its load point.
#pragma once

#include <string>

// The launcher takes part in restart registration.
extern bool rvnRestartAware;
// This run was started with "-restart".
extern bool rvnRestarted;
// The exit code of a normal end, set by a close request to the hidden window.
extern int rvnExitCode;

// The argument count and vector as rvnMain received them.
extern int rvnArgc;
extern char** rvnArgv;
// The installation directory of this launch (RVN_ALT_ROOT may replace it).
extern std::string rvnLoadPoint;

// Ends the process with the code, flushing the standard streams first.
[[noreturn]] void rvnExitProcess(int code);
