// The instance handles a program hands the toolkit at start-up.
#include "ui/kernel/kernel_calls.h"

namespace {
ui_instance_handles_fn handles_callback = nullptr;
void* instance_handle = nullptr;
void* previous_handle = nullptr;
} // namespace

extern "C" {

void ui_take_instance_handles(ui_instance_handles_fn callback) {
    if (instance_handle == nullptr && callback != nullptr && handles_callback == nullptr) {
        handles_callback = callback;
        callback(&instance_handle, &previous_handle);
    }
}
}
