// The test collection's record of toolkit calls: a run mode chosen from the
// environment (silent, report, crash, statistic, crash report), the
// regression-test log file with its header, one report per checked call, a
// count per call and status, the expected failures and the short error names.
#pragma once

#include <cstdio>

extern "C" {

enum : int {
    TK_RUN_SILENT = 1,
    TK_RUN_REPORT = 2,
    TK_RUN_CRASH = 3,
    TK_RUN_STATISTIC = 4,
    TK_RUN_CRASH_REPORT = 5,
};

// Decided on the first call from R_OZMDEV_REGRESS or OZMTOOL_DEBUG (the latter prints a banner).
int tk_test_run_mode();
// Opens the log (OZMTOOL_LOG_DIR, OZMTOOL_LOG_FILE or the name, else "regtest") and writes its header;
// 0. Nothing in the silent mode.
int tk_test_log_start(const char* log_name, const char* version, const char* build);
// "r" opens; "a" and "a+" open an existing file or make a new one with the UTF-8 mark; "w", "w+", "wt",
// "w+t" make the file with the mark; any other mode gives null.
FILE* tk_test_marked_open(const char* file_name, const char* mode);
// One checked toolkit call; `failed` is the caller's verdict, cleared for the expected failures.
int tk_test_call_report(const char* call, const char* caller, int status, int failed);
// Writes the text, then closes and reopens the log so that it is on disk.
int tk_test_log_write(const char* text);
// Writes the counts (statistic mode) and closes the log.
int tk_test_log_close();
// The short name of a status ("NOT_FOUND"), or its number; 0.
int tk_test_error_name(int status, char* out);
// Remembers the trail file named by a "+trail:" argument (the last one from the second on); 0.
int tk_test_trail_scan(int count, char** arguments);

// Ends the host session; answered by the hand-written client calls. Weak here: without them the
// crash path aborts the process.
int OzmEngineerAbort() __attribute__((weak));
}
