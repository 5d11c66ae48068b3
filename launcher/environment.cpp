#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"
#include "launcher/start_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The operating system reads these as lists of folders separated by ":";
// the system's own lists keep ";".
bool is_os_path_list(const std::string& name) {
    return name == "PATH" || name == "LD_LIBRARY_PATH";
}

// A value that refers to itself would expand forever; no sound line needs
// more rounds than this.
const int kMaxExpansionRounds = 64;

// Whether "{$" comes somewhere before a "}" (the pattern "*{$*}*"), in one pass: the pattern
// matcher takes time that grows with the square of the text's length.
bool has_brace_reference(const std::string& text) {
    std::string_view t(text.c_str()); // as the matcher, the text ends at a zero byte
    size_t open = t.find("{$");
    return open != std::string_view::npos && t.find('}', open + 2) != std::string_view::npos;
}

bool needs_expansion(const std::string& text) {
    size_t percents = std::count(text.begin(), text.end(), '%');
    return percents > 1 || (text.size() >= 1 && text.front() == '%' && text.back() == '%') ||
           has_brace_reference(text);
}

bool expand_references(std::string& text) {
    for (int round = 0; needs_expansion(text); ++round) {
        if (round == kMaxExpansionRounds) {
            rvnLog("ERROR: references do not end in: ", text);
            return false;
        }
        int index = (text.compare(0, 1, "%") == 0 || text.compare(0, 2, "{$") == 0) ? 0 : 1;
        std::string variable;
        std::string reference;
        if (has_brace_reference(text)) {
            variable = rvn::sys::token(text, index, "{$}");
            reference = "{$" + variable + "}";
        } else {
            variable = rvn::sys::token(text, index, "%");
            reference = "%" + variable + "%";
        }
        std::string value;
        if (!rvn::sys::get_env(variable.c_str(), value)) {
            rvnLog("Failed to GetEnv ", variable);
            return false;
        }
        if (rvn::sys::replace(text, reference, value, 1) == 0 || reference == value) {
            rvnLog("ERROR: references do not end in: ", text);
            return false;
        }
    }
    return true;
}

} // namespace

bool rvnExpandValue(const std::string& line, std::string& out, int& operation, int whole_line) {
    std::string name;
    std::string text;
    if (whole_line != 0) {
        text = line;
    } else {
        size_t p = line.find('=');
        if (p == std::string::npos || p < 2) {
            return false;
        }
        std::string op = line.substr(p - 1, 2);
        size_t name_end = p;
        if (op == "-=" || op == "+=") {
            operation = op == "-=" ? RVN_OP_PREPEND : RVN_OP_APPEND;
            name_end = p - 1;
        } else if (op == ":=") {
            size_t c = line.find(':');
            if (c == p - 1) {
                return false;
            }
            bool negated = line[c + 1] == '!';
            size_t start = c + 1 + (negated ? 1 : 0);
            std::string variable = line.substr(start, p - 1 - start);
            bool set = rvn::sys::has_env(variable.c_str());
            if (negated == set) {
                return false;
            }
            rvnLog(variable, negated ? " was NOT defined continuing " : " was defined continuing ");
            operation = RVN_OP_SET;
            name_end = c;
        } else {
            operation = RVN_OP_SET;
        }
        name = line.substr(0, name_end);
        text = line.substr(p + 1);
    }
    bool ok = expand_references(text);
    out = whole_line != 0 ? text : name + "=" + text;
    return ok;
}

bool ACF_File::SetEnv(int operation, const std::string& assignment) {
    size_t eq = assignment.find('=');
    if (assignment.find("__") != std::string::npos || eq == std::string::npos) {
        return false;
    }
    std::string name = assignment.substr(0, eq);
    std::string value = assignment.substr(eq + 1);
    std::string current;
    std::string result = value;
    if (operation != RVN_OP_SET && rvn::sys::get_env(name.c_str(), current)) {
        const char* separator = is_os_path_list(name) ? ":" : ";";
        result = operation == RVN_OP_APPEND ? current + separator + value : value + separator + current;
    }
    rvnLog("set ", name, " = ", result);
    return rvn::sys::set_env(name, result) == 1;
}

void rvnGetMachineType(const std::string& /*directory*/, std::string& machine_type) {
    machine_type.clear();
    if (!rvn::sys::get_env("FORCE_KVX", machine_type)) {
        // One build per machine here; the folder test that chose between the
        // 32- and 64-bit builds of an installation has nothing to choose.
        machine_type = "x86e_linux64";
    }
}

bool ACF_File::rvnFindCommonFiles(std::string& directory) const {
    const char* kLocation = "COMMON_FILES_LOCATION=";
    for (const std::string& line : environment_lines) {
        if (line.compare(0, std::strlen(kLocation), kLocation) == 0) {
            std::string candidate = rvn::sys::join(line.substr(std::strlen(kLocation)), common_files);
            if (rvn::sys::exists(candidate)) {
                directory = candidate;
                return true;
            }
        }
    }
    std::string candidate = rvn::sys::join(rvn::sys::parent_of(load_point), common_files);
    rvnLog("CommonFilesDir test exists : ", candidate);
    if (rvn::sys::exists(candidate)) {
        directory = candidate;
        return true;
    }
    return false;
}

int ACF_File::Evaluate(const std::string& load_point_text, int wait_flag, const std::string& args) {
    load_point = load_point_text;
    std::string machine_type;
    std::string common_dir;
    if (!common_files.empty()) {
        rvnLog("Looking for MorvelCommon: [", common_files, "]");
        if (rvnFindCommonFiles(common_dir)) {
            rvnLog("Found MorvelCommon: [", common_dir, "]");
            rvnGetMachineType(common_dir, machine_type);
        }
    }
    if (machine_type.empty()) {
        rvnGetMachineType(load_point, machine_type);
    }
    rvnLog("KVX: [", machine_type, "]");
    if (machine_type.empty()) {
        if (!rvn::sys::get_env("ALT_KVX", machine_type)) {
            rvn::sys::get_env("OZM_MACHINE_TYPE", machine_type);
        }
        rvnLog("Get kvx from OZM_MACHINE_TYPE: ", machine_type);
    }
    SetEnv(RVN_OP_SET, "OZM_MACHINE_TYPE=" + machine_type);
    SetEnv(RVN_OP_SET, "PSF_NAME=" + rvn::sys::file_name_of(file));
    bool alt_root = rvn::sys::has_env("RVN_ALT_ROOT");
    if (!alt_root && !load_point.empty()) {
        SetEnv(RVN_OP_SET, "OZM_DIRECTORY=" + load_point);
        SetEnv(RVN_OP_SET, "MORVELAPP_DIRECTORY=" + load_point);
    }
    if (!common_files.empty()) {
        rvnLog("Looking for MorvelCommon: [", common_files, "]");
        if (rvnFindCommonFiles(common_dir)) {
            rvnLog("Found MorvelCommon: [", common_dir, "]");
            SetEnv(RVN_OP_SET, "MORVEL_COMMON_FILES=" + common_dir);
            if (!alt_root && !load_point.empty()) {
                std::string assignment;
                int operation = RVN_OP_SET;
                if (rvnExpandValue("OZM_DIRECTORY=%MORVEL_COMMON_FILES%", assignment, operation, 0)) {
                    SetEnv(operation, assignment);
                }
            }
        }
    }
    for (const std::string& line : environment_lines) {
        std::string assignment;
        int operation = RVN_OP_SET;
        if (!rvnExpandValue(line, assignment, operation, 0)) {
            rvnLog("ERROR: Unable to evaluate ", line);
        } else if (!assignment.empty()) {
            SetEnv(operation, assignment);
        }
    }
    for (const std::string& line : user_command_lines) {
        std::string command;
        int operation = RVN_OP_SET;
        if (rvnExpandValue(line, command, operation, 1) && !command.empty()) {
            StartCommand(command, std::string(), false, false, true);
        }
    }
    for (size_t i = 0; i < command_lines.size(); ++i) {
        std::string command;
        int operation = RVN_OP_SET;
        if (rvnExpandValue(command_lines[i], command, operation, 1) && !command.empty()) {
            StartCommand(command, args, i + 1 == command_lines.size(), wait_flag != 0, false);
        }
    }
    environment_lines.clear();
    user_command_lines.clear();
    command_lines.clear();
    return 1;
}
