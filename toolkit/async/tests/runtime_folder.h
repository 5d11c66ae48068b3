#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// A socket name holds at most 107 bytes and the test work folders can be deep, so a test program's
// runtime folder lives in /tmp under a short name. The process that made it removes it when it ends;
// forked children that exit leave it alone. A message module still ending then may write its registry
// keys again, leaving a few empty folders.
inline std::string make_runtime_folder(const char* stem) {
    static std::string folder;
    if (!folder.empty()) {
        return folder;
    }
    std::string name = std::string("/tmp/") + stem + "-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        return "";
    }
    folder = name;
    static const pid_t maker = getpid();
    static struct Remover {
        ~Remover() {
            if (getpid() == maker) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        }
    } remover;
    return folder;
}
