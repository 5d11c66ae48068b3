// The user's desktop settings in the registry, as the control panel writes them.
#pragma once

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kernel_test {

// Stores the text under "Control Panel\Desktop", or removes the value for a null text.
inline void SetDesktopText(const char* value_name, const char* text) {
    plat::reg::Key key = nullptr;
    ASSERT_EQ(plat::reg::create_key_ex_a(plat::reg::kCurrentUser, "Control Panel\\Desktop", 0, nullptr, 0,
                                         plat::reg::kAllAccess, nullptr, &key, nullptr),
              plat::reg::kSuccess);
    if (text != nullptr) {
        EXPECT_EQ(plat::reg::set_value_ex_a(key, value_name, 0, plat::reg::kSz, text,
                                            uint32_t(std::strlen(text) + 1)),
                  plat::reg::kSuccess);
    } else {
        plat::reg::delete_value_a(key, value_name);
    }
    plat::reg::close_key(key);
}

} // namespace kernel_test
