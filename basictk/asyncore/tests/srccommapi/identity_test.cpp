#include "basictk/asyncore/srccommapi/identity.h"

#include "basictk/baselib/streamsrc/registry_node.h"
#include "basictk/baselib/uuid.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

    // The registry's id is the device id only on a machine without a network adapter to name it.
    char address[18];
    if (!btk_adapter_address_text(address)) {
        char device[kBtkIdTextSize] = {};
        ASSERT_TRUE(btk_device_id_get(device));
        EXPECT_STREQ(device, first);
    }
}

btk_net_adapter adapter(const char* name, const char* address, int32_t kind, bool on_pci) {
    btk_net_adapter a = {};
    std::strncpy(a.name, name, sizeof a.name - 1);
    unsigned bytes[8] = {};
    a.address_length = std::sscanf(address, "%x:%x:%x:%x:%x:%x:%x:%x", &bytes[0], &bytes[1], &bytes[2],
                                   &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7]);
    for (int i = 0; i < a.address_length; ++i) {
        a.address[i] = static_cast<unsigned char>(bytes[i]);
    }
    a.kind = kind;
    a.on_pci = on_pci;
    return a;
}

// The adapter that names the machine: a PCI one with a six-byte address, Ethernet before wireless,
// the smallest address of the kind chosen.
TEST(DeviceIdentity, TheAdapterChosenIsTheSmallestPciEthernetElseWireless) {
    struct Case {
        const char* what;
        std::vector<btk_net_adapter> adapters;
        const char* chosen; // null: none
    };
    const Case cases[] = {
        {"none", {}, nullptr},
        {"loopback and virtual only",
         {adapter("lo", "00:00:00:00:00:00", 0, false), adapter("ifb0", "22:99:59:65:69:fe", 6, false)},
         nullptr},
        {"smallest Ethernet",
         {adapter("eth1", "0a:00:00:00:00:02", 6, true), adapter("eth0", "0a:00:00:00:00:01", 6, true),
          adapter("wlan0", "00:00:00:00:00:01", 71, true)},
         "0a-00-00-00-00-01"},
        {"compared as unsigned bytes",
         {adapter("eth0", "80:00:00:00:00:00", 6, true), adapter("eth1", "7f:ff:ff:ff:ff:ff", 6, true)},
         "7f-ff-ff-ff-ff-ff"},
        {"wireless without Ethernet",
         {adapter("wlan0", "aa:bb:cc:dd:ee:ff", 71, true), adapter("tun0", "01:02:03:04:05:06", 0, true)},
         "aa-bb-cc-dd-ee-ff"},
        {"eight-byte addresses do not count", {adapter("ib0", "01:02:03:04:05:06:07:08", 6, true)}, nullptr},
    };
    for (const Case& c : cases) {
        char out[18] = {};
        const bool found = btk_adapter_choose(c.adapters.data(), static_cast<int>(c.adapters.size()), out);
        EXPECT_EQ(found, c.chosen != nullptr) << c.what;
        if (c.chosen != nullptr) {
            EXPECT_STREQ(out, c.chosen) << c.what;
        }
    }
}

// With an adapter the device id is the name-based id of its address text, the same in every process.
TEST(DeviceIdentity, AnAdaptersAddressNamesTheDevice) {
    char address[18];
    if (!btk_adapter_address_text(address)) {
        GTEST_SKIP() << "this machine has no PCI network adapter";
    }
    unsigned char id[16];
    ASSERT_EQ(btkUuidCreateNamed(id, 5, "00000000-0000-0000-0000-000000000000", address), 0);
    char expected[kBtkIdTextSize];
    ASSERT_TRUE(btk_id_to_text(id, expected));
    char device[kBtkIdTextSize] = {};
    ASSERT_TRUE(btk_device_id_get(device));
    EXPECT_STREQ(device, expected) << address;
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
