// What the harnesses share: a private folder for the parsers that read files (made once per process
// under the temporary folder, removed when the process ends) and the split of an input in two texts.
#pragma once

#include "testing/files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace fuzz {

inline const std::filesystem::path& scratch_dir() {
    static const ulmar::test::ScratchFolder folder("ulmar-fuzz");
    return folder.path();
}

// The input as the file `name` in the private folder: its name, or "" when it could not be written
// whole (a full disk), so that a harness that compares a parser's output with the input skips it.
inline std::string write_scratch(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path file = scratch_dir() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return out ? file.string() : std::string();
}

// Makes the private folder the current one, once, for parsers that read or write names relative to it.
inline void enter_scratch_dir() {
    static const bool entered = [] {
        if (chdir(scratch_dir().c_str()) != 0) {
            std::abort();
        }
        return true;
    }();
    (void)entered;
}

// The input up to its first NUL and the rest after it (empty when it holds none).
inline std::pair<std::string, std::string> split_at_nul(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = size ? std::memchr(bytes, 0, size) : nullptr;
    const size_t cut = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size;
    return {std::string(bytes, cut),
            cut < size ? std::string(bytes + cut + 1, size - cut - 1) : std::string()};
}

} // namespace fuzz
