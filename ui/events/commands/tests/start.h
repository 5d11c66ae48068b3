// Every suite of the program starts the toolkit alike: the command store lives in its DB store.
#pragma once

#include "ui/events/startup_services.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

inline bool StartToolkit() {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_CHECK_BUTTON, ui_testing::TestVariant::toggle}};
    if (!ui_testing::start(options)) {
        return false;
    }
    // The first suite names the trail the program records; the name holds until the file opens.
    _ui_trail_set_output_file("commands_recorded.txt");
    return true;
}
