// A setting read from the environment as a string, empty when unset.
#pragma once

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <string>

namespace zst_internal {

inline std::string setting(const char* name) {
    const char* value = btk_getenv(name);
    return value != nullptr ? value : "";
}

} // namespace zst_internal
