// The entry of the test modules: runs the version-skew check inside the module, as a module that
// carries the toolkit client would at its start.
#pragma once

extern "C" {
typedef int (*skew_check_fn)(const char* release, const char* build, const char* path, char16_t* message);
}
