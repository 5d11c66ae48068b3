#include "launcher/globals.h"

#include <cstdio>
#include <cstdlib>

bool rvnRestartAware = false;
bool rvnRestarted = false;
int rvnExitCode = 0;
int rvnArgc = 0;
char** rvnArgv = nullptr;
std::string rvnLoadPoint;

void rvnExitProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}
