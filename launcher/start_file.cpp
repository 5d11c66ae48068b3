#include "launcher/start_file.h"

#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"

#include <cstring>

namespace {

std::string trimmed(const std::string& line) {
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    size_t end = line.find_last_not_of(" \t\n\r");
    return line.substr(begin, end - begin + 1);
}

// The text after `keyword` when the line begins with it and at least `min`
// characters (not bytes) follow.
bool keyword_value(const std::string& line, const char* keyword, size_t min, std::string& value,
                   bool& matched) {
    size_t n = std::strlen(keyword);
    matched = line.compare(0, n, keyword) == 0;
    if (!matched || rvn::sys::char_count(line.substr(n)) < min) {
        return false;
    }
    value = line.substr(n);
    return true;
}

} // namespace

ACF_File::ACF_File(const std::string& path, const char* load_point_text) : file(path) {
    if (load_point_text != nullptr) {
        load_point = load_point_text;
    }
    Read();
}

void ACF_File::Read() {
    std::vector<std::string> lines;
    if (!rvn::sys::read_lines(file, lines)) {
        rvnLog("Failed to Read ", file);
        return;
    }
    bool user_section = false;
    for (const std::string& raw : lines) {
        std::string line = trimmed(raw);
        std::string value;
        bool matched = false;
        if (keyword_value(line, "ENV=", 2, value, matched) || matched) {
            if (!value.empty()) {
                environment_lines.push_back(value);
            }
        } else if (keyword_value(line, "RUN=", 2, value, matched) || matched) {
            if (!value.empty()) {
                (user_section ? user_command_lines : command_lines).push_back(value);
            }
        } else if (line.compare(0, 4, "PSF=") == 0) {
            continue;
        } else if (keyword_value(line, "DESC=", 1, value, matched) || matched) {
            if (matched && !value.empty()) {
                description = value;
            }
        } else if (keyword_value(line, "PRODUCT=", 2, value, matched) || matched) {
            if (!value.empty()) {
                product = value;
            }
        } else if (keyword_value(line, "SHIPCODE=", 1, value, matched) || matched) {
            if (!value.empty()) {
                ship_code = "=" + value;
            }
        } else if (keyword_value(line, "MORVEL_COMMON_FILES=", 2, value, matched) || matched) {
            if (!value.empty()) {
                common_files = value;
            }
        } else if (size_t marker = line.find("Ulmar - PSF"); marker != std::string::npos) {
            std::string rest = line.substr(marker + std::strlen("Ulmar - PSF"));
            size_t colon = rest.find(':');
            if (colon != std::string::npos) {
                application_type = rest.substr(colon + 1);
            } else if (!rest.empty()) {
                application_type = rest;
            }
            std::erase(application_type, ' ');
        } else if (line.find("USER - PSF") != std::string::npos) {
            user_section = true;
        }
    }
}

void ACF_File::SetLaunchArgs(const std::string& load_point_text, int wait_flag, const std::string& args) {
    load_point = load_point_text;
    wait = wait_flag;
    arguments = args;
}
