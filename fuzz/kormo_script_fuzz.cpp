// kormo's session scripts: any text parsed as a script and walked step by step. A script that
// cannot be read must end in the script's own error.
#include "host/script.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        kormo::Script script = kormo::Script::parse(text, "fz.script");
        while (!script.at_end()) {
            script.take();
        }
    } catch (const kormo::ScriptError&) {
    }
    return 0;
}
