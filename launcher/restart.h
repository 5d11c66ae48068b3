// Restart registration and the hidden window: the launcher records the command
// line that restarts it, and keeps a per-process socket (the hidden window
// "OzmeMainWindow") that takes a close request with an exit code and answers
// the end-of-session query while the launcher waits for the host program.
#pragma once

#include "launcher/command_line.h"

#include "platform/process/process.h"

#include <string>

// Window messages the hidden window handles.
enum : unsigned {
    RVN_WM_DESTROY = 0x02,
    RVN_WM_CLOSE = 0x10,
    RVN_WM_QUERYENDSESSION = 0x11,
    RVN_WM_ENDSESSION = 0x16
};

// Opens the hidden window; false (and a log line) when it cannot be made.
bool rvnCreateHiddenWindow();
long rvnHiddenWindowProc(unsigned message, long wparam, long lparam);
// Records the restart command line (RVN_RESTART_RECORD).
void rvnRegisterRestart(rvnRestartLine& line);
// Waits for the child to end while serving the hidden window's requests.
void rvnWaitServingWindow(plat::proc::Process& child);
