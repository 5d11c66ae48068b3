#include "host/nameserver/records.h"

#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kProcessKey = "@process";

void close_block(NameServerRecord* current, bool* open, std::vector<NameServerRecord>* out) {
    if (*open) {
        out->push_back(*current);
        *current = NameServerRecord{};
        *open = false;
    }
}

} // namespace

bool parse_records(const std::string& text, std::vector<NameServerRecord>* out, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    NameServerRecord current;
    bool open = false;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            close_block(&current, &open, out);
            continue;
        }
        if (line[0] == '#') {
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            *error = "line " + std::to_string(number) + ": expected key=value";
            return false;
        }
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == kProcessKey) {
            char* end = nullptr;
            long id = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0') {
                *error = "line " + std::to_string(number) + ": the process id is not a number";
                return false;
            }
            current.process_id = static_cast<int32_t>(id);
        } else {
            current.pairs.emplace_back(key, value);
        }
        open = true;
    }
    close_block(&current, &open, out);
    return true;
}

bool record_matches(const NameServerRecord& record, const btkNMSRecord& conditions) {
    if (conditions.process_id != 0 && conditions.process_id != record.process_id) {
        return false;
    }
    for (int32_t i = 0; i < conditions.pairs.Count(); ++i) {
        const auto& wanted = conditions.pairs.PairAt(i);
        bool found = false;
        for (const auto& [key, value] : record.pairs) {
            if (key == wanted.key.c_str() && value == wanted.value.c_str()) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}
