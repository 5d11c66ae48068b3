#include "plugin_runtime/pfu_process.h"

#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "platform/handles/handles.h"
#include "platform/process/process.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

bool is_white(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Skips leading white space, cuts at the first line end and drops trailing white space.
char* trimmed_command(char* line) {
    while (is_white(*line)) {
        ++line;
    }
    line[std::strcspn(line, "\r\n")] = '\0';
    for (size_t n = std::strlen(line); n > 0 && is_white(line[n - 1]); --n) {
        line[n - 1] = '\0';
    }
    return line;
}

int start_child(char* command_line, int std_in, int std_out, int std_err, PFU_Process** process) {
    *process = nullptr;
    plat::proc::SpawnRequest request;
    request.argv = sys_split_words(trimmed_command(command_line));
    request.std_in = std_in;
    request.std_out = std_out;
    request.std_err = std_err;
    plat::proc::Process child;
    int error = 0;
    if (plat::proc::spawn(request, child, &error) != plat::proc::Result::kOk) {
        return pfu_errno_status(error);
    }
    auto* made = static_cast<PFU_Process*>(getmem(sizeof(PFU_Process)));
    made->kind = 1;
    made->pid = child.pid();
    made->handle = new plat::proc::Process(std::move(child));
    *process = made;
    return 1;
}

int handle_of(PF_File_Ptr stream) {
    return stream != nullptr ? stream->handle : PF_NULL_Handle;
}

void close_all(const int* handles, int n) {
    for (int i = 0; i < n; ++i) {
        if (handles[i] != PF_NULL_Handle) {
            btk_close(handles[i]);
        }
    }
}

} // namespace

extern "C" {

int pfu_spawn(char* command_line, int std_in, int std_out, int std_err, PFU_Process** process, int flags) {
    (void)flags; // hidden windows and detached consoles do not exist here
    return start_child(command_line, std_in, std_out, std_err, process);
}

int pfu_spawn_with_files(char* command_line, PF_File_Ptr input, PF_File_Ptr output, PF_File_Ptr error,
                         PFU_Process** process) {
    return pfu_spawn(command_line, handle_of(input), handle_of(output), handle_of(error), process, 1);
}

int pfu_spawn_piped(char* command_line, int ignored, int write_buffer_size, int read_buffer_size,
                    PF_File_Ptr* to_child, PF_File_Ptr* from_child, PFU_Process** process, int flags) {
    (void)ignored;
    // Child's input read end, our write end; our read end, the child's output write end.
    int ends[4] = {PF_NULL_Handle, PF_NULL_Handle, PF_NULL_Handle, PF_NULL_Handle};
    if ((to_child != nullptr && !plat::handles::create_pipe(&ends[0], &ends[1], 0)) ||
        (from_child != nullptr && !plat::handles::create_pipe(&ends[2], &ends[3], 0))) {
        const int status = pfu_errno_status(errno);
        close_all(ends, 4);
        return status;
    }
    const int status = pfu_spawn(command_line, ends[0], ends[3], ends[3], process, flags);
    if (status != 1) {
        close_all(ends, 4);
        return status;
    }
    const int childs_ends[2] = {ends[0], ends[3]};
    close_all(childs_ends, 2);
    if (to_child != nullptr) {
        pfu_fdopen(ends[1], PF_NULL_Descriptor, nullptr, 2, PFU_PIPE, PFU_TEXT, write_buffer_size, to_child);
    }
    if (from_child != nullptr) {
        pfu_fdopen(ends[2], PF_NULL_Descriptor, nullptr, 1, PFU_PIPE, PFU_TEXT, read_buffer_size, from_child);
    }
    return 1;
}

int pfu_spawn_piped_default(char* command_line, int ignored, int write_buffer_size, int read_buffer_size,
                            PF_File_Ptr* to_child, PF_File_Ptr* from_child, PFU_Process** process) {
    return pfu_spawn_piped(command_line, ignored, write_buffer_size, read_buffer_size, to_child, from_child,
                           process, 1);
}

int pfu_spawn_simple(char* command_line, PFU_Process** process) {
    return pfu_spawn_piped_default(command_line, 0, 0, 0, nullptr, nullptr, process);
}

int pfu_process_wait(PFU_Process* process, int* exit_code) {
    if (process == nullptr || process->handle == nullptr) {
        fatal_error("pfu_process_wait", "NULL process");
        return 4;
    }
    int code = -1;
    const plat::proc::Result ended = process->handle->wait(-1, &code);
    if (exit_code != nullptr) {
        *exit_code = code;
    }
    return ended == plat::proc::Result::kOk ? 1 : 4;
}

int pfu_process_free(PFU_Process** process) {
    if (process == nullptr || *process == nullptr) {
        return 2;
    }
    int status = 1;
    if ((*process)->handle != nullptr) {
        status = pfu_process_wait(*process, nullptr);
        delete (*process)->handle;
    }
    freemem_and_clear(process);
    return status;
}

} // extern "C"
