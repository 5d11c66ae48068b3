// The version services: the reported version and the at-least check agree on Windows 10.0.
#include "platform/osversion/osversion.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

TEST(OsVersion, ReportsAndVerifiesTenZero) {
    plat::osver::Version v;
    ASSERT_TRUE(plat::osver::get_version_ex(&v));
    EXPECT_EQ(v.major, 10);
    EXPECT_EQ(v.minor, 0);
    EXPECT_EQ(v.platform_id, 2);
    EXPECT_EQ(v.product_type, 1);
    utsname name{};
    uname(&name);
    EXPECT_STREQ(v.service_pack, name.release);
    EXPECT_FALSE(plat::osver::get_version_ex(nullptr));

    struct Case {
        int32_t major;
        int32_t minor;
        bool at_least;
    };
    const Case cases[] = {{6, 2, true}, {6, 3, true}, {10, 0, true}, {10, 1, false}, {11, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(plat::osver::verify_version_at_least(c.major, c.minor), c.at_least)
            << c.major << "." << c.minor;
    }
    EXPECT_TRUE(plat::osver::shell_scaling_present());
}

} // namespace
