// The host's release as a number: the session's version text when it is a decimal number.
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <charconv>

namespace kormo::api {

int OzmEngineerReleaseNumericversionGet_v(int, int* version) {
    if (!version) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::string& text = session().settings.version;
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return OZM_TK_GENERAL_ERROR;
    }
    *version = number;
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
