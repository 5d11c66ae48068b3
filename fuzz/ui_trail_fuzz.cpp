// Trail files as the coordinator reads them: any text split into logical lines, each line's tokens,
// numbers and arrays read the way playback and the class readers read them.
#include "fuzz/support.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/tokens.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::write_scratch("trail_fuzz_input.txt", data, size);
    if (!tc_open_input(path)) {
        return 0;
    }
    std::u16string line;
    while (tc_read_line(&line)) {
        const char16_t* at = line.c_str();
        for (int kind = 1; kind <= 4 && at != nullptr && *at != 0; ++kind) {
            ui_trail_value value;
            std::u16string token;
            int32_t number = 0;
            if (_ui_parser_read_wstr(&at, &token) != 1 && _ui_parser_read_int(&at, &number) != 1 &&
                _ui_parser_build_read_array(&at, &value, kind) < 0) {
                break;
            }
        }
    }
    tc_close_input();
    return 0;
}
