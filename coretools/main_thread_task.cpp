#include "coretools/main_thread_task.h"

// The programs of this tree run their UI work on the thread that started
// them, so every task runs at once on the caller's thread.
extern "C" int MainThread_do_task(const char* /*name*/, MainThreadTask* record, int /*type*/) {
    if (record == nullptr || record->function == nullptr) {
        return 0;
    }
    record->function(record);
    return 1;
}
