// Files in tests, fuzz targets and benchmarks: a file's bytes, and a temporary folder of their own.
#pragma once

#include <filesystem>
#include <string>

namespace ulmar::test {

// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// A fresh folder `prefix-XXXXXX` under the temporary folder ($TMPDIR, else /tmp), removed with what it
// holds when the object goes: the object keeps the name of the folder it made and removes only that
// (an exit handler that reads a function-local static back runs after the static is gone). Aborts
// when no folder can be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace ulmar::test
