// A Tree from resource text: the input is the resource lines of a dialog holding one Tree "t" (node
// types, columns, widths, sash and indent values, anything else), created, realized without a
// display and destroyed.
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
bool started = false;
}

// The toolkit starts once, before the first input: what start-up keeps is not the inputs' doing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ui_testing::StartOptions options;
    options.level = 0;
    started = ui_testing::start(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!started) {
        return 0;
    }
    // A device's resource text is read once per name.
    static int made = 0;
    const std::string device = "fz" + std::to_string(++made);
    const std::string resources(reinterpret_cast<const char*>(data), size);
    const std::string text = "(Dialog " + device + " (Components (Tree t)) (Resources " + resources + "))";
    if (ui_testing::create_device(device, text) == 0) {
        ui_testing::destroy_device(device);
    }
    return 0;
}
