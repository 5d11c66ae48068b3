// The launcher's reference expansion ("%VAR%", "{$VAR}", conditions) on one line of any text, as an
// assignment and as a whole line. A few variables are set so that references resolve, some of them
// to text that holds references again.
#include "launcher/start_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        setenv("FZ_PLAIN", "value", 1);
        setenv("FZ_NESTED", "{$FZ_PLAIN}/%FZ_PLAIN%", 1);
        setenv("FZ_LOOP", "{$FZ_LOOP}", 1);
        setenv("FZ_EMPTY", "", 1);
        return true;
    }();
    (void)ready;
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string out;
    int operation = 0;
    rvnExpandValue(line, out, operation, 0);
    rvnExpandValue(line, out, operation, 1);
    return 0;
}
