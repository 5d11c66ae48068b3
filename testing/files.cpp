#include "testing/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ulmar::test {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) {
        std::abort();
    }
    path_ = name;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored; // a folder left behind is no reason to fail the run
    std::filesystem::remove_all(path_, ignored);
}

} // namespace ulmar::test
