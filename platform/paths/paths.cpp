#include "platform/paths/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {
namespace {

const char* non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string home_dir() {
    if (const char* home = non_empty_env("HOME")) {
        return without_trailing_slashes(home);
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return without_trailing_slashes(found->pw_dir);
    }
    return "/";
}

std::string temp_dir() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        if (const char* value = non_empty_env(name)) {
            return without_trailing_slashes(value);
        }
    }
    return "/tmp";
}

std::string runtime_dir() {
    const char* run = non_empty_env("XDG_RUNTIME_DIR");
    return run != nullptr ? std::string(run) : temp_dir();
}

std::string join_path(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string expand_home(const std::string& path) {
    if (path == "~") {
        return home_dir();
    }
    if (path.rfind("~/", 0) == 0) {
        std::string home = home_dir();
        return (home == "/" ? std::string() : home) + path.substr(1);
    }
    return path;
}

} // namespace plat
