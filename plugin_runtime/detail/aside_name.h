// The free name beside a target that a replacing move parks the old target under.
#pragma once

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <string>

namespace plugin_runtime_detail {

// Empty when none of the tried names is free.
inline std::string aside_name(const std::string& target) {
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        std::string name = target + ".~move" + std::to_string(i);
        if (btk_access(name.c_str(), kBtkAccessExists) != 0) {
            return name;
        }
    }
    return {};
}

} // namespace plugin_runtime_detail
