// Colour scheme texts: every scheme in the input is read in turn, the text pointer moving only forward
// inside the text; a scheme read whole writes a text that reads back to the same window colours.
#include "ui/events/settings/schemes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* at = text.c_str();
    const char* end = at + std::strlen(at);
    while (*at != '\0') {
        const char* before = at;
        ui_color_scheme record{};
        const int result = _ui_parse_color_scheme(&at, &record);
        if (at <= before || at > end) {
            __builtin_trap();
        }
        if (result != 0 || record.name == nullptr) {
            continue;
        }
        char* written = nullptr;
        if (_ui_write_color_scheme(&record, &written) != 0) {
            __builtin_trap();
        }
        ui_color_scheme again{};
        const char* from = written;
        if (_ui_parse_color_scheme(&from, &again) != 0 ||
            std::memcmp(again.window, record.window, sizeof record.window) != 0) {
            __builtin_trap();
        }
        freemem(written);
    }
    return 0;
}
