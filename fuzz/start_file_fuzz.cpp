// A start file (.psf) read and every line it holds expanded as the launcher would (environment lines
// as assignments, commands as whole lines); the same bytes read as an application description file
// (.pha).
#include "fuzz/support.h"
#include "launcher/properties.h"
#include "launcher/selection.h"
#include "launcher/start_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::write_scratch("fz.psf", data, size);
    ACF_File start(path, "/opt/ulmar");
    std::string out;
    int operation = 0;
    for (const std::string& line : start.environment_lines) {
        rvnExpandValue(line, out, operation, 0);
    }
    for (const auto* lines : {&start.command_lines, &start.user_command_lines}) {
        for (const std::string& line : *lines) {
            rvnExpandValue(line, out, operation, 1);
        }
    }
    EzPropSet properties;
    rvnReadPhaFile(path, properties);
    return 0;
}
