// Restart registration and the hidden window: the launcher records the command
// line that restarts it (platform/restart), and keeps the hidden window
// "OzmeMainWindow" (platform/msgwindow) that takes a close request with an
// exit code and answers the end-of-session query while the launcher waits for
// the host program.
#pragma once

#include "launcher/command_line.h"

#include "platform/msgwindow/msgwindow.h"
#include "platform/process/process.h"

#include <string>

// Window messages the hidden window handles.
enum : unsigned {
    RVN_WM_DESTROY = plat::msgwin::kDestroy,
    RVN_WM_CLOSE = plat::msgwin::kClose,
    RVN_WM_QUERYENDSESSION = plat::msgwin::kQueryEndSession,
    RVN_WM_ENDSESSION = plat::msgwin::kEndSession
};

// Opens the hidden window; false (and a log line) when it cannot be made.
bool rvnCreateHiddenWindow();
long rvnHiddenWindowProc(unsigned message, long wparam, long lparam);
// Records the restart command line (RVN_RESTART_RECORD).
void rvnRegisterRestart(rvnRestartLine& line);
// Waits for the child to end while serving the hidden window's requests.
void rvnWaitServingWindow(plat::proc::Process& child);
