// The dialog toolkit's trail playback: any text read as a trail file, line by line, each action line
// parsed and looked up. No device exists, so every action line ends in a lookup report.
#include "fuzz/support.h"
#include "ui/events/trail/playback.h"
#include "ui/events/startup_services.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::write_scratch("trail_fuzz_input.txt", data, size);
    if (_ui_trail_set_input_file(path.c_str()) != 0 || _ui_krn_open_trail() != 0) {
        return 0;
    }
    while (_ui_trail_play_step() != 0) {
    }
    return 0;
}
