// The plug-in's own start-up and shut-down, run by the attachment to the host
// once the host context and the directories are set.
#pragma once

extern "C" {

// Status 0, or the first failing step's. With TVQ_STARTUP=NO it does nothing.
int user_initialize(int argc, char** argv, const char* version, const char* build, char16_t* skew_message);

void user_terminate();
}
