// The launch: command line, installation, start-file choice, restart
// registration, environment and product start; its result is the exit code.
#pragma once

int rvnMain(int argc, char** argv);
// Gives the UI toolkit the program's instance handles.
void rvnGetInstanceHandles(void** instance, void** previous);
