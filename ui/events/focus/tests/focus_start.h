// The toolkit of the focus tests: at the native layer with the test class working the keyboard, as
// buttons (standard buttons too) and labels.
#pragma once

#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

inline bool StartFocusToolkit() {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button},
                            {UI_CLASS_STD_BUTTON, ui_testing::TestVariant::button},
                            {UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
    options.keyboard = true;
    return ui_testing::start(options);
}
