// The presenter under the virtual clock, which it refuses: nothing would move on its own there.
#include "platform/win/present_x11/present.h"

#include <gtest/gtest.h>

namespace plat::win {
namespace {

TEST(PresenterClock, RefusesTheVirtualClock) {
    std::string why;
    EXPECT_FALSE(present::start(":0", &why));
    EXPECT_NE(why.find("virtual clock"), std::string::npos) << why;
    EXPECT_FALSE(present::presenting());
}

} // namespace
} // namespace plat::win
