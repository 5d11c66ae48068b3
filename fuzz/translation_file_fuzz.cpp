// Fuzz target: translation file text into the translation table and lookups in it.
#include "ui/resources/manager/translations.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    _ui_trans_read_text("fuzz", reinterpret_cast<const char*>(data), static_cast<int64_t>(size));
    _ui_trans_string("l1.Label", "Name:");
    _ui_trans_string(nullptr, "Plain");
    _ui_trans_file_info("l1.Label");
    _ui_trans_close();
    return 0;
}
