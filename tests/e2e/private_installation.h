// The example installation as a test's own: a copy in the test's scratch folder, with the programs
// and libraries linked rather than copied. A run writes its pictures, exports and logs into its
// installation, and the suite may run more than once at the same time.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace e2e {

// Made on the first call from the installation the build assembled; the same folder afterwards.
inline std::filesystem::path private_installation() {
    namespace fs = std::filesystem;
    static const fs::path copy = [] {
        const char* dir = std::getenv("ULMAR_BINARY_DIR");
        const fs::path shared = fs::absolute(std::string(dir != nullptr ? dir : ".") + "/inst");
        const fs::path mine = fs::absolute("inst");
        fs::remove_all(mine);
        fs::create_directories(mine);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shared)) {
            const fs::path to = mine / fs::relative(entry.path(), shared);
            if (entry.is_directory()) {
                fs::create_directories(to);
            } else if ((entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none ||
                       entry.path().extension() == ".so") {
                // Read only: linked, so that its own location still names the copy.
                fs::create_symlink(entry.path(), to);
            } else {
                fs::copy_file(entry.path(), to);
            }
        }
        return mine;
    }();
    return copy;
}

} // namespace e2e
