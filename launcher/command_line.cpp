/*
 * Turns argv and a few environment variables into the launch settings. The parser first records
 * every argument for a restart, then finds the installation from the program's path, and only then
 * sorts the arguments into files, switches and words passed on. The environment is applied last.
 * Besides its output parameters it changes the process's current folder and the shared flags
 * rvnRestartAware and rvnRestarted, so the order of the words matters.
 */
#include "launcher/command_line.h"

#include "launcher/globals.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"
#include "platform/paths/paths.h"

#include <cstdio>
#include <filesystem>

namespace {

bool is_absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string extension_upper(const std::string& path) {
    std::string name = rvn::sys::file_name_of(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : rvn::sys::to_upper(name.substr(dot + 1));
}

} // namespace

// Overflow is sticky: after one refused piece even a shorter one is refused, so the text never has
// a gap in the middle. At most 2047 characters fit.
bool rvnRestartLine::Append(const std::string& piece) {
    if (overflow || text.size() + piece.size() > kRestartLineSize - 1) {
        overflow = true;
        return false;
    }
    text += piece;
    return true;
}

std::string rvnShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            // A single quote cannot be escaped inside single quotes, so the quoting is closed, an
            // escaped quote added and the quoting reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string rvnSplitterQuote(const std::string& word) {
    if (word.find('"') == std::string::npos) {
        return "\"" + word + "\"";
    }
    if (word.find('\'') == std::string::npos) {
        return "'" + word + "'";
    }
    return word;
}

void rvnAppendArg(std::string& arguments, const std::string& word) {
    // An empty word is dropped, not passed on as ''.
    if (word.empty()) {
        return;
    }
    if (!arguments.empty()) {
        arguments += ' ';
    }
    arguments += rvnShellQuote(word);
}

void rvnMakeAbsolute(std::string& path, int keep_plain) {
    if (is_absolute(path)) {
        return;
    }
    if (!path.empty() && path.front() == '~') {
        path = plat::home_dir() + path.substr(1);
        return;
    }
    std::string rest = path;
    std::string base = rvn::sys::current_dir();
    bool removed = false;
    // Strips leading dot steps one at a time, moving the base up for each "..": from /home/a/b,
    // "../x.psf" leaves base /home/a and rest "x.psf". Dot steps further inside the path stay as
    // they are.
    for (;;) {
        if (rest == "." || rest.compare(0, 2, "./") == 0 || rest.compare(0, 2, ".\\") == 0) {
            rest.erase(0, std::min<size_t>(2, rest.size()));
            removed = true;
        } else if (rest == ".." || rest.compare(0, 3, "../") == 0 || rest.compare(0, 3, "..\\") == 0) {
            rest.erase(0, std::min<size_t>(3, rest.size()));
            base = rvn::sys::parent_of(base);
            removed = true;
        } else {
            break;
        }
    }
    // With keep_plain set, "x.psf" stays relative while "./x.psf" becomes absolute, since its dot
    // step was removed.
    if (keep_plain == 0 || removed) {
        path = rest.empty() ? base : rvn::sys::join(base, rest);
    }
}

bool rvnOpenWithFilePath(std::string& path) {
    return rvn::sys::get_env("MORVEL_OPENWITH_FILE_PATH", path);
}

bool rvnOpenWithIsPhaFormat() {
    static const bool set = rvn::sys::has_env("MORVEL_OPENWITH_IS_PHA_FORMAT");
    return set;
}

std::string rvnOwnProgramPath() {
    std::error_code ec;
    // The error_code overload reports failure without throwing; the caller then sees an empty
    // path.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// The arguments and restart_line are appended to, not cleared, so the caller passes them in empty.
// On a return of 0 restart_line is already filled, but no argument has been interpreted. With argc
// 0 only the environment at the end is looked at.
int rvnParseCommandLine(int argc, char** argv, std::string& load_point, std::string& application_type,
                        std::string& bin_dir, std::string& start_file, std::string& object_file, int& wait,
                        std::string& arguments, std::string& pha_file, std::string& url,
                        rvnRestartLine& restart_line) {
    wait = 0;
    if (argc > 0) {
        start_file.clear();
        pha_file.clear();
        object_file.clear();
        url.clear();
        std::string program = argv[0];
        rvnLog("argc = ", argc);
        for (int i = 0; i < argc; ++i) {
            rvnLog("argv[", i, "] = ", argv[i]);
        }
        for (int i = 1; i < argc; ++i) {
            // A word that does not fit marks the line as overflowing.
            restart_line.Append(rvnSplitterQuote(argv[i]) + " ");
        }
        // A program found through PATH has no folder in argv[0]: its own path
        // names the installation.
        if (program.find('/') == std::string::npos) {
            program = rvnOwnProgramPath();
        }
        if (!is_absolute(program)) {
            std::string cwd = rvn::sys::current_dir();
            if (!cwd.empty()) {
                program = rvn::sys::join(cwd, program);
            }
        }
        if (!is_absolute(program) || !rvn::sys::exists(program)) {
            return 0;
        }
        // Works on the text alone, without following links: /opt/app/bin/../bin/tool becomes
        // /opt/app/bin/tool. The folders derived below by taking parents depend on this.
        program = std::filesystem::path(program).lexically_normal().string();
        rvnMakeAbsolute(program, 0);
        std::string name = rvn::sys::file_name_of(program);
        if (rvn::sys::match_pattern(name, "*.*")) {
            // Cuts the extension by its position in the full path: for /opt/bin/tool.x, 15 - 6 + 4
            // = 13 leaves /opt/bin/tool.
            program.erase(program.size() - name.size() + name.find_last_of('.'));
        }
        rvnLog("runvane path = ", program);
        application_type = rvn::sys::to_lower(rvn::sys::file_name_of(program));
        std::string value;
        bool bin_from_env = rvn::sys::get_env("RVN_BIN_DIR", value);
        if (bin_from_env) {
            if (rvn::sys::is_directory(value)) {
                rvnLog("Using RVN_BIN_DIR: ", value);
                bin_dir = value;
            } else {
                rvnLog("Invalid RVN_BIN_DIR value: ", value);
                // A set but invalid value leaves the folder empty; the program's own folder is not
                // used instead.
                bin_dir.clear();
            }
        } else {
            bin_dir = rvn::sys::parent_of(program);
        }
        rvnLog("Bin = ", bin_dir);
        // OZM_DIRECTORY counts only together with RVN_BIN_DIR. Otherwise the load point is the
        // folder above bin: /opt/app for /opt/app/bin.
        if (bin_from_env && rvn::sys::get_env("OZM_DIRECTORY", value)) {
            rvnLog("Set Lp = OZM_DIRECTORY = ", value);
            load_point = value;
        } else {
            load_point = rvn::sys::parent_of(bin_dir);
        }
        std::string open_with;
        // The first matching branch takes the word, so the order of the tests decides. A first
        // .pha or .psf name that is no file is dropped here, while a second one falls through to
        // the later tests and may become the object file.
        for (int i = 1; i < argc; ++i) {
            std::string word = argv[i];
            std::string upper_ext = extension_upper(word);
            std::string lower = rvn::sys::to_lower(word);
            if (word == "-h" || word == "-help") {
                std::printf("Usage: %s [-h] [-help] [path to .pha file] [full path to .psf file] "
                            "[path to CAD object file] [-v Or ozm_wait] "
                            "[zero or more application specific agrs]\n",
                            argv[0]);
                std::printf("Please note that order of optional files matter\n");
                rvnExitProcess(0);
            } else if (pha_file.empty() && (upper_ext == "PHA" || upper_ext == "PHW")) {
                if (rvn::sys::is_file(word)) {
                    pha_file = word;
                }
            } else if (start_file.empty() && upper_ext == "PSF") {
                std::string entry = word;
                rvnMakeAbsolute(entry, 1);
                if (rvn::sys::is_file(entry)) {
                    start_file = entry;
                }
            } else if (object_file.empty() && rvn::sys::is_file(word) && upper_ext != "TXT" &&
                       !rvnOpenWithIsPhaFormat()) {
                object_file = word;
                // Unlike the .pha and .psf files, the object file is also passed on to the
                // product.
                rvnAppendArg(arguments, word);
            } else if (lower == "-v" || lower == "ozm_wait") {
                wait = 1;
                rvnRestartAware = false;
            } else if (url.empty() && lower == "-url" && i + 1 < argc) {
                // Takes the next word as the value, so it is not sorted itself. A "-url" in last
                // place has no value and is treated as an ordinary word.
                url = argv[++i];
            } else if (lower == "-restart") {
                rvnRestarted = true;
                if (i + 1 < argc) {
                    // Takes effect at once: relative names later on the line are looked up in the
                    // new folder, earlier ones were looked up in the old.
                    rvn::sys::change_dir(argv[++i]);
                }
            } else if (lower == "-batch_mode") {
                rvnRestartAware = false;
                rvnAppendArg(arguments, word);
            } else if (!rvnOpenWithFilePath(open_with)) {
                // Unrecognized words are passed on only when no open-with file is set; that file
                // is handled after the loop.
                rvnAppendArg(arguments, word);
            }
        }
        if (rvnOpenWithFilePath(open_with) && rvn::sys::is_file(open_with)) {
            if (rvnOpenWithIsPhaFormat()) {
                if (pha_file.empty()) {
                    pha_file = open_with;
                }
            } else {
                rvnAppendArg(arguments, open_with);
            }
        }
    }
    // Checked outside the argc test, so the variable forces waiting whatever the command line
    // says.
    if (rvn::sys::has_env("R_KORMO_WAIT")) {
        wait = 1;
        rvnRestartAware = false;
    }
    std::string curdir;
    if (rvn::sys::get_env("MORVEL_OPENWITH_CURDIR", curdir)) {
        // Done after the loop, so the relative names above were not looked up in this folder.
        rvn::sys::change_dir(curdir);
    }
    return 1;
}
