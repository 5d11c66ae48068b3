#include "basictk/asyncore/srccommapi/identity.h"

#include "basictk/baselib/streamsrc/registry_node.h"
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool is_id_text(const char* text) {
    if (std::strlen(text) != 32) {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DeviceIdentity, RegistryValueIsMadeOnceWithItsKeysAndReadAfterwards) {
    char first[kBtkIdTextSize] = {};
    char second[kBtkIdTextSize] = {};
    ASSERT_TRUE(btk_device_id_from_registry(first));
    EXPECT_TRUE(is_id_text(first)) << first;
    ASSERT_TRUE(btk_device_id_from_registry(second));
    EXPECT_STREQ(first, second);

    btkUserRegistry user;
    ASSERT_TRUE(user.Open());
    btkRegistryKey morvel;
    ASSERT_TRUE(morvel.OpenSubKey(user, "Software\\Ulmar\\Morvel"));
    btkString stored;
    ASSERT_TRUE(morvel.GetText("DeviceID", stored));
    EXPECT_STREQ(stored.c_str(), first);

    char device[kBtkIdTextSize] = {};
    ASSERT_TRUE(btk_device_id_get(device));
    EXPECT_STREQ(device, first);
}

TEST(DeviceIdentity, IdTextsParseOnlyAsThirtyTwoHexDigits) {
    struct Case {
        const char* text;
        bool parses;
    };
    const Case cases[] = {
        {"0123456789abcdef0123456789ABCDEF", true},
        {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdef0", false},
        {"0123456789abcdef-123456789abcdef", false},
        {"", false},
    };
    for (const Case& c : cases) {
        unsigned char id[16];
        EXPECT_EQ(btk_id_from_text(c.text, id), c.parses) << c.text;
    }
    char a[kBtkIdTextSize];
    char b[kBtkIdTextSize];
    ASSERT_TRUE(btk_random_id_text(a));
    ASSERT_TRUE(btk_random_id_text(b));
    EXPECT_TRUE(is_id_text(a));
    EXPECT_STRNE(a, b);
}

// Run as a child by the test below: writes the device id where the parent asks.
TEST(DeviceIdentity, WritesItsDeviceIdForAParentRun) {
    const char* path = std::getenv("ASYNCORE_DEVICE_ID_OUT");
    if (path == nullptr) {
        GTEST_SKIP() << "only run by DeviceIdentity.StaysTheSameAcrossRuns";
    }
    char device[kBtkIdTextSize] = {};
    ASSERT_TRUE(btk_device_id_get(device));
    std::ofstream(path) << device;
}

TEST(DeviceIdentity, StaysTheSameAcrossRuns) {
    std::string ids[2];
    for (int run = 0; run < 2; ++run) {
        const std::string path = "device_id_run" + std::to_string(run);
        std::vector<std::string> environment;
        for (const char* name : {"ULMAR_REGISTRY_DIR", "XDG_RUNTIME_DIR", "HOME", "PATH"}) {
            if (const char* value = std::getenv(name)) {
                environment.push_back(std::string(name) + "=" + value);
            }
        }
        environment.push_back("ASYNCORE_DEVICE_ID_OUT=" + path);
        plat::proc::SpawnRequest request;
        request.argv = {"/proc/self/exe", "--gtest_filter=DeviceIdentity.WritesItsDeviceIdForAParentRun"};
        request.environment = &environment;
        plat::proc::Process child;
        ASSERT_EQ(plat::proc::spawn(request, child), plat::proc::Result::kOk);
        int code = -1;
        ASSERT_EQ(child.wait(-1, &code), plat::proc::Result::kOk);
        EXPECT_EQ(code, 0);
        ids[run] = read_file(path);
    }
    EXPECT_TRUE(is_id_text(ids[0].c_str())) << ids[0];
    EXPECT_EQ(ids[0], ids[1]);
}

} // namespace
