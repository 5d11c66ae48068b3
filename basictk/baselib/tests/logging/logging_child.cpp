// A program that logs the way the system's programs do: it configures logging, makes "ozme" the main
// thread's logger and writes from the main thread and from four workers, each with its own logger under
// "Core" and inside an operation. The logging test starts it with its own environment and folder.
#include "basictk/baselib/streamsrc/logging.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 4;
constexpr int kRecordsPerWorker = 25;

void write(btkLogArea* area, LogLevelT level, const char* text) {
    if (btk_log_level_enabled(area, level)) {
        btkLogger::OStream* stream = btk_log_get_stream(area, level);
        stream->Printf("%s", text);
        stream->Release();
    }
}

void worker(btkLogManager* manager, btkLogArea* area, int index) {
    btkLogger* core = manager->GetLogger("Core", "core services", nullptr);
    const std::string name = "W" + std::to_string(index);
    btkLogger* logger = core->GetChildLogger(name.c_str(), "worker", nullptr);
    core->Release();
    btkLogger* previous = btkLogger::SetCurrent(logger);
    previous->Release();
    logger->StartOperation("job");
    for (int i = 0; i < kRecordsPerWorker; ++i) {
        if (btk_log_level_enabled(area, BTK_LOG_DEBUG)) {
            btkLogger::OStream* stream = btk_log_get_stream(area, BTK_LOG_DEBUG);
            stream->Printf("worker %d record %d", index, i);
            stream->Release();
        }
    }
    logger->FinishOperation();
    logger->Release();
}

} // namespace

int main() {
    int32_t status = 0;
    btkLogManager* manager = btk_log_configure(&status);
    if (status != 0) {
        std::fprintf(stderr, "configure: %d\n", status);
        return 2;
    }
    btkLogger* ozme = manager->GetLogger("ozme", "event log", nullptr);
    btkLogger* previous = btkLogger::SetCurrent(ozme);
    previous->Release();
    ozme->Release();

    btkLogArea* comm = btk_log_get_area("Core.Comm", "communication");
    btkLogArea* debugger = btk_log_get_area("DEBUGGER", "debugger hooks");
    btkLogArea* quiet = btk_log_get_area("Quiet", "switched off again");

    write(comm, BTK_LOG_DEBUG, "main starts");
    write(comm, BTK_LOG_TRACE, "more than the area allows");
    write(debugger, BTK_LOG_TRACE, "debugger trace");
    write(quiet, BTK_LOG_ERROR, "quiet area");
    write(nullptr, BTK_LOG_ERROR, "line one\nline two");

    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        workers.emplace_back(worker, manager, comm, i);
    }
    for (auto& thread : workers) {
        thread.join();
    }
    write(comm, BTK_LOG_INFO, "main ends");
    return 0;
}
