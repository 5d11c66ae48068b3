// Tracebacks: the call stack of every thread of the process, with symbols, source files and
// lines, written to a traceback file when the process faults.
#pragma once

#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <cstdint>
#include <cstdio>

// Writes one section per thread ("Main Thread %d" first, the faulting thread before the others)
// to `out`, at most `max_frames` frames each. 1 after writing, 0 when the threads could not be listed.
int btkWinTraceback(const btk_fault_record* fault, int32_t fault_thread, std::FILE* out, int max_frames);

// One frame's line of a traceback; `exact` for a faulting instruction's own address.
void btk_traceback_frame_line(const void* address, bool exact, char* line, size_t size);

// The folder traceback files go to: ULMAR_TRACEBACK_DIR, else "ulmar/tracebacks" under
// XDG_STATE_HOME (default ~/.local/state). Made private (0700) when written to.
const char* btk_traceback_folder();

// Writes a traceback file named after `file_name` (its last component) into the traceback folder,
// created exclusively; a name taken already gets ".1", ".2" ... The first caller of the process
// wins: later ones print the "skipped" line and return 0. 1 after writing.
int btk_traceback_write(const btk_fault_record* fault, int32_t thread_id, const char* file_name,
                        const sys_crash_header& header);

// Writes a traceback for every fault of the process (segmentation, bus, arithmetic, illegal
// instruction, abort) through the runtime's traceback hook, then lets the fault end the process.
void btk_traceback_install(const sys_crash_header& header);
