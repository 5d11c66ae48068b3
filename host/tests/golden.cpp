#include "host/tests/golden.h"

#include <cstdlib>
#include <fstream>

namespace kormo::testing {

std::vector<std::string> read_lines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string compare_golden(const std::string& golden_file, const std::vector<std::string>& lines) {
    if (const char* update = std::getenv("ULMAR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream out(golden_file);
        for (const auto& l : lines) {
            out << l << "\n";
        }
        return {};
    }
    std::vector<std::string> golden = read_lines(golden_file);
    for (std::size_t i = 0; i < std::max(golden.size(), lines.size()); ++i) {
        std::string want = i < golden.size() ? golden[i] : "(end)";
        std::string got = i < lines.size() ? lines[i] : "(end)";
        if (want != got) {
            return golden_file + ":" + std::to_string(i + 1) + ":\n  expected: " + want +
                   "\n  produced: " + got;
        }
    }
    return {};
}

} // namespace kormo::testing
