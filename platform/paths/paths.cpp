#include "platform/paths/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

bool copy_file(const std::string& from, const std::string& to, bool overwrite) {
    struct stat target {};
    if (!overwrite && ::lstat(to.c_str(), &target) == 0) {
        return false;
    }
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    std::string part = to + ".part" + std::to_string(::getpid());
    int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char buffer[16384];
    while (ok) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
    }
    ::close(in);
    if (out >= 0) {
        ok = ::close(out) == 0 && ok;
    }
    if (ok && !overwrite) {
        // Without overwrite a file that appeared meanwhile stays: link fails where rename would replace.
        ok = ::link(part.c_str(), to.c_str()) == 0;
        ::unlink(part.c_str());
        return ok;
    }
    if (ok) {
        ok = std::rename(part.c_str(), to.c_str()) == 0;
    }
    if (!ok && out >= 0) {
        ::unlink(part.c_str());
    }
    return ok;
}

} // namespace plat
