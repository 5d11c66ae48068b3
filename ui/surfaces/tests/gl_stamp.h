// GL goldens are compared only with the renderer that made them, recorded in tests/golden/GL_STAMP.
#pragma once

#include "ui/surfaces/gl/gl_window.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace gl_stamp {

// Why GL goldens cannot be compared here (another renderer made them), empty when they can; under
// ULMAR_UPDATE_GOLDEN=1 the stamp is rewritten first.
inline std::string Mismatch() {
    const char* dir = std::getenv("ULMAR_GOLDEN_DIR");
    const std::string path = std::string(dir != nullptr ? dir : "") + "/GL_STAMP";
    const std::string here = ui_gl_renderer() + "\n";
    const char* update = std::getenv("ULMAR_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path) << here;
    }
    std::ifstream in(path);
    std::stringstream recorded;
    recorded << in.rdbuf();
    return recorded.str() == here ? "" : "GL goldens were made with " + recorded.str() + "here: " + here;
}

} // namespace gl_stamp
