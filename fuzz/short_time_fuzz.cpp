// The short time record's text form: the input (up to its first NUL) is parsed, and a record that
// parses is written back as text and must parse again to the same fields.
#include "plugin_runtime/date_time.h"
#include "support.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [text, rest] = fuzz::split_at_nul(data, size);
    short_time_record record{};
    if (short_time_parse(text.c_str(), &record) == 1) {
        char again[64];
        short_time_text(&record, again);
        short_time_record back{};
        if (short_time_parse(again, &back) != 1 || std::memcmp(&back.sec, &record.sec, 5) != 0 ||
            back.year != record.year) {
            std::abort();
        }
    }
    return 0;
}
