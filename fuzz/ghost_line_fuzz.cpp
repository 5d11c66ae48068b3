// Ghost lines read back from a trail: the input, taken as UTF-16 units, is classified, and a File
// line's values are read and its ghost file name checked; every read must stay inside the text.
#include "ui/events/desktop/ghost.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    text = text.c_str();
    int kind = -1;
    if (_ui_ghost_classify(text, &kind) && kind >= 0) {
        std::u16string name;
        std::u16string extension;
        std::string file;
        if (_ui_ghost_read_file_line(_ui_ghost_line_values(text.c_str()), &name, &extension, &file) &&
            !_ui_ghost_file_name_ok(file)) {
            __builtin_trap();
        }
    }
    return 0;
}
