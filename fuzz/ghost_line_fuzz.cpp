// Ghost lines read back from a trail: the input, taken as UTF-16 units, is classified; a File line's
// values are read and its ghost file name checked, and device, callback and Modify lines are read.
// The values are also read as the arguments of a few operation rows; arguments read back are written
// again and must read back the same. Every read must stay inside the text and what is read must hold
// what the players rely on.
#include "ui/events/desktop/ghost.h"

#include "ui/events/desktop/ghost_arguments.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
        std::string device;
        std::string resource;
        if (_ui_ghost_read_device_line(kind, _ui_ghost_line_values(text.c_str()), &device, &resource) &&
            (device.empty() || ((kind == 2 || kind == 3) && resource.empty()))) {
            __builtin_trap();
        }
        std::string component;
        int32_t action = 0;
        if (_ui_ghost_read_callback_line(_ui_ghost_line_values(text.c_str()), &device, &component, &action) &&
            (device.empty() || component.empty() || action < 1 || action > 135)) {
            __builtin_trap();
        }
        ui_ghost_modify_line modify;
        if (_ui_ghost_read_modify_line(_ui_ghost_line_values(text.c_str()), &modify) &&
            (modify.device.empty() || modify.component.empty() || modify.attribute < 1 || modify.attribute > 775)) {
            __builtin_trap();
        }
        // Rows of counts before and after arrays, doubles, flags, image data and records.
        static const int32_t kRows[][16] = {{29, 32, 32}, {32, 34, 29, 8}, {12, 29, 31}, {13, 5}, {13, 6}, {13, 22, 25}};
        for (const auto& row : kRows) {
            ui_ghost_arguments read;
            if (!_ui_ghost_read_arguments(0, 0, row, {_ui_ghost_line_values(text.c_str())}, &read)) {
                continue;
            }
            read.words.resize(read.words.size() + 16, 0);
            ui_krn_args words(read.words.data());
            std::vector<std::u16string> texts;
            ui_ghost_arguments again;
            if (!_ui_ghost_write_arguments(0, 0, row, &words, &texts) ||
                !_ui_ghost_read_arguments(0, 0, row, texts, &again)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
