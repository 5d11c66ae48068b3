// Message-format argument specifications: the scanner must stay inside the format, answer 0 or -30,
// count only argument numbers 0 to 9, and clear every entry from the count on.
#include "plugin_runtime/codepage_chars.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string format(reinterpret_cast<const char*>(data), size);
    msg_fmt_args table{};
    const int result = msg_fmt_scan_args(format.c_str(), &table);
    if (result != 0 && result != -30)
        std::abort();
    if (result == 0) {
        if (table.count < 0 || table.count > 10)
            std::abort();
        for (int i = table.count; i < 10; ++i)
            if (table.args[i].kind != MSG_ARG_NONE || table.args[i].value != 0)
                std::abort();
    }
    return 0;
}
