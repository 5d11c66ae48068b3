// Comparison of produced lines with golden files; ULMAR_UPDATE_GOLDEN=1 rewrites the files instead.
#pragma once

#include <string>
#include <vector>

namespace kormo::testing {

// Empty when the lines equal the golden file, else a description of the first difference.
std::string compare_golden(const std::string& golden_file, const std::vector<std::string>& lines);

std::vector<std::string> read_lines(const std::string& file);

} // namespace kormo::testing
