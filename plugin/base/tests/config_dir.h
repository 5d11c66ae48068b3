// Test helper: a configuration directory as an installation has it.
#pragma once

#include <filesystem>
#include <fstream>

namespace tvq::testing {

// The installation's list of further table formats, empty: no built-in default writes it, and
// without it the commands stop.
inline void install_format_list(const std::filesystem::path& config_dir) {
    std::filesystem::create_directories(config_dir / "holechart_formats");
    std::ofstream(config_dir / "holechart_formats" / "formate.txt");
}

} // namespace tvq::testing
