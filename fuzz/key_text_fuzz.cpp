// Key texts of resources and trails: the input, taken as UTF-16 units, is parsed to a key code, and
// the code's texts are parsed back; every word must stay inside the text and the shared buffers.
#include "ui/events/keyboard/keyboard.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    text = text.c_str();
    const uint32_t key = _ui_split_key_text(text.c_str());
    for (int symbolic : {0, 1}) {
        const std::u16string shown = _ui_key_to_text(key, symbolic, 0);
        _ui_split_key_text(shown.c_str());
    }
    _ui_key_name_lookup(text.c_str(), UI_KEY_NAMES, 1, 0);
    return 0;
}
