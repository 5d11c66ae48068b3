// The style manager of the style-file tests: the built-in looks as style 0 and the reader of style files.
#pragma once

#include "ui/graphics/styles/style_file.h"
#include "ui/graphics/styles/styles.h"

#include <gtest/gtest.h>

namespace styles_test {

inline void StartStyleReader() {
    _ui_style_install_looks();
    ASSERT_EQ(_ui_style_init(5), 0);
    _ui_style_set_reader(_ui_style_file_reader);
    _ui_style_set_release(_ui_style_file_release);
}

inline void StopStyleReader() {
    _ui_style_shutdown();
    _ui_style_set_reader(nullptr);
    _ui_style_set_release(nullptr);
}

} // namespace styles_test
