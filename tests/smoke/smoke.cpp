// Reports which deliverables the build produced and the platform facts they
// rely on, so a fresh set-up can be checked at a glance.
#include "platform/paths/paths.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    const std::string build = argc > 1 ? argv[1] : "build";
    std::printf("home folder: %s\n", plat::home_dir().c_str());
    std::printf("temporary folder: %s\n", plat::temp_dir().c_str());
    for (const char* file : {"bin/runvane", "bin/kormo", "lib/tvq100.so"}) {
        const std::string path = build + "/" + file;
        std::error_code error;
        std::printf("%-16s %s\n", file, std::filesystem::exists(path, error) ? "built" : "not built yet");
    }
    return 0;
}
