/*
 * Holds the process-wide title behind a mutex and the option word in an atomic, for C callers to
 * read and set.
 */
#include "coretools/app_options.h"

#include <atomic>
#include <mutex>
#include <string>

namespace {

std::mutex title_lock;
std::string& Title() {
    static std::string title;
    return title;
}
std::atomic<int32_t> global_option{1};

} // namespace

extern "C" const char* app_title_get() {
    std::lock_guard<std::mutex> hold(title_lock);
    // The pointer leads into the stored string, so it holds only until the next app_title_set.
    return Title().c_str();
}

extern "C" void app_title_set(const char* title) {
    std::lock_guard<std::mutex> hold(title_lock);
    Title() = title != nullptr ? title : "";
}

extern "C" int32_t ui_global_option_get() {
    return global_option.load();
}

extern "C" int32_t ui_global_option_set(int32_t value) {
    return global_option.exchange(value);
}
