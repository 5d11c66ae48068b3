// Default stream 0 and its output hook, apart from the sink: the connect module carries its own copy
// of this unit and hands its messages to the launcher's hook.
#include "launcher/log.h"

namespace {

rvnLogHook stream_hook = nullptr;

} // namespace

void rvnLogSetHook(rvnLogHook hook) {
    stream_hook = hook;
}

rvnLogHook rvnLogGetHook() {
    return stream_hook;
}

void rvnLogHandOver(const std::string& text) {
    if (stream_hook != nullptr) {
        stream_hook(text.c_str());
    }
}
