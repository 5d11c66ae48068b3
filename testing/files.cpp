#include "testing/files.h"

#include <fstream>
#include <sstream>

namespace ulmar::test {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace ulmar::test
