// Numbered names for the benchmarks of this folder, and their words as the operations take them.
#pragma once

#include <string>
#include <vector>

namespace bench_names {

inline std::vector<std::string> Names(const char* prefix, int count) {
    std::vector<std::string> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

inline std::vector<const char*> Words(const std::vector<std::string>& names) {
    std::vector<const char*> words;
    words.reserve(names.size());
    for (const std::string& name : names) {
        words.push_back(name.c_str());
    }
    return words;
}

} // namespace bench_names
