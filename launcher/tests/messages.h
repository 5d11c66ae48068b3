// The launcher's message files (index and ID-based catalogue), written at build time from the
// example installation's message list, and its dialog resource and style file, copied into a
// fixture installation.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline void InstallLauncherMessages(const std::string& root) {
    namespace fs = std::filesystem;
    const char* build = std::getenv("ULMAR_BINARY_DIR");
    fs::path from = fs::path(build != nullptr ? build : ".") / "tests/launcher_text";
    fs::path to = fs::path(root) / "text/usascii";
    fs::create_directories(to);
    for (const char* file : {"rvnmsg.ndx", "rvnmsg.msg"}) {
        fs::copy_file(from / file, to / file, fs::copy_options::overwrite_existing);
    }
}

// text/resource/rvn_ui.res and bin/zov/text/compiled_resource/zovsetup.sdf, as the build assembles them.
inline void InstallLauncherResources(const std::string& root) {
    namespace fs = std::filesystem;
    const char* build = std::getenv("ULMAR_BINARY_DIR");
    fs::copy(fs::path(build != nullptr ? build : ".") / "launcher_resources", root,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
