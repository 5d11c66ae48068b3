// Every suite of the program starts the toolkit alike: the command store lives in its DB store.
#pragma once

#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

inline bool StartToolkit() {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_CHECK_BUTTON, ui_testing::TestVariant::toggle}};
    return ui_testing::start(options);
}
