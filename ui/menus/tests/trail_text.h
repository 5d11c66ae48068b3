// The trail the toolkit writes, read back by the menu tests: its size now, and the action lines
// written since then without the file's header lines, or every byte written since then.
#pragma once

#include "ui/events/trail/recording.h"

#include <fstream>
#include <iterator>
#include <string>

namespace menus_testing {

inline std::streamoff TrailSize() {
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary | std::ios::ate);
    return in ? std::streamoff(in.tellg()) : 0;
}

inline std::string TrailSince(std::streamoff from) {
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary);
    in.seekg(from);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '!') {
            text += line + "\n";
        }
    }
    return text;
}

inline std::string TrailBytesSince(std::streamoff from) {
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary);
    in.seekg(from);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace menus_testing
