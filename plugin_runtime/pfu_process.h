// Child processes of the pfu layer: a command line started with chosen standard handles, with the
// handles of pfu streams, or with pipes to its input and from its output. The process record keeps
// the child so that it can be waited for; freeing the record waits for the child and collects it, so
// no child is left behind unreaped.
#pragma once

#include "plugin_runtime/pfu_streams.h"

#include <cstdint>

namespace plat::proc {
class Process;
}

struct PFU_Process {
    int kind; // always 1: a child process
    int32_t pid;
    plat::proc::Process* handle;
};

extern "C" {

// The command line (blank-separated words, a word in quotes kept whole) is trimmed in place: leading
// white space skipped, cut at the first line end, trailing white space removed. It is started as
// argument words, never through a shell. A handle of PF_NULL_Handle gives the child ours. The flags
// ask for windows and consoles this platform does not have; they are accepted.
int pfu_spawn(char* command_line, int std_in, int std_out, int std_err, PFU_Process** process, int flags);
int pfu_spawn_with_files(char* command_line, PF_File_Ptr input, PF_File_Ptr output, PF_File_Ptr error,
                         PFU_Process** process);
// The child's standard output and standard error go to one pipe; the caller's ends come back as text
// streams (null outs: no pipe, the child keeps ours).
int pfu_spawn_piped(char* command_line, int ignored, int write_buffer_size, int read_buffer_size,
                    PF_File_Ptr* to_child, PF_File_Ptr* from_child, PFU_Process** process, int flags);
int pfu_spawn_piped_default(char* command_line, int ignored, int write_buffer_size, int read_buffer_size,
                            PF_File_Ptr* to_child, PF_File_Ptr* from_child, PFU_Process** process);
int pfu_spawn_simple(char* command_line, PFU_Process** process);

// Waits without limit for the child to end; `exit_code` (may be null) gets its exit code (128 + the
// signal number when a signal ended it). 1, or 4 for a null record.
int pfu_process_wait(PFU_Process* process, int* exit_code);
// Waits for the child (close the streams to it first, or it may wait for more input), frees the record
// and clears the pointer. 1, or 2 for a null pointer.
int pfu_process_free(PFU_Process** process);
}
