// A path in the pfu layer's neutral form, for comparing with what the layer reports.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

namespace plugin_runtime_test {

inline std::string neutral_path(const std::filesystem::path& path) {
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '|');
    return text;
}

} // namespace plugin_runtime_test
