// What the programs that record and replay a kept trail share: the folder of the kept trails, a
// file's bytes, and a callback that only lets an action be heard (and so recorded).
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kept_trails {

inline std::string Trails() {
    const char* trails = std::getenv("UI_LISTS_TRAILS");
    return trails != nullptr ? trails : ".";
}

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int Heard(void*, void*) {
    return 0;
}

} // namespace kept_trails
