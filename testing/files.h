// Files in tests: what every test that checks a file's bytes needs.
#pragma once

#include <filesystem>
#include <string>

namespace ulmar::test {

// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

} // namespace ulmar::test
