// Serious internal errors: one call through which the libraries report a
// state that must not occur; the run mode decides whether the process stops.
#pragma once

extern "C" {

// Reports "name:  message"; 1 when the report was handled and the caller may
// go on, 0 when reporting is off; does not return when the run mode stops.
int dbg_err_crash(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
}
