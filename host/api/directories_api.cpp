// The session's current directory: kormo's working directory, handed out with a trailing separator
// as the host does.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kormo::api {

int OzmDirectoryCurrentGet_v(int, char16_t* path) {
    if (!path) {
        return OZM_TK_BAD_INPUTS;
    }
    std::error_code failed;
    std::string dir = std::filesystem::current_path(failed).string();
    if (failed) {
        return OZM_TK_GENERAL_ERROR;
    }
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    // A path that an OzmPath cannot hold whole would name another directory.
    OzmPath whole{};
    if (!btk::u16::copy(whole, sizeof(OzmPath) / sizeof(char16_t), btk::u16::from_utf8(dir))) {
        return OZM_TK_LINE_TOO_LONG;
    }
    std::copy(std::begin(whole), std::end(whole), path);
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
