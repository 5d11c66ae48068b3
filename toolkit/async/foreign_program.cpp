#include "toolkit/async/foreign_program.h"

#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/run_mode.h"
#include "platform/process/process.h"

#include <string>
#include <thread>

extern "C" int rpc_start_foreign_program(const char* exe, const char* data, int32_t program, int read_handle,
                                         int write_handle) {
    static int next_index = 0;
    plat::proc::SpawnRequest request;
    // Each text is one word of the child's command line, blanks and quotes included.
    if (exe != nullptr) {
        request.argv = {exe, std::to_string(program), data != nullptr ? data : "", std::to_string(read_handle),
                        std::to_string(write_handle)};
    }
    request.inherit = {read_handle, write_handle};
    request.new_group = true;
    plat::proc::Process process;
    if (exe == nullptr || plat::proc::spawn(request, process) != plat::proc::Result::kOk) {
        redir_printf("Can't spawn foreign program %s !\n", exe != nullptr ? exe : "");
        app_exit(3);
        return -1;
    }
    // Nobody waits for the server; a watcher collects its exit so that it leaves no zombie behind.
    std::thread([child = std::move(process)]() mutable { child.wait(-1); }).detach();
    return next_index++;
}
