#include "basictk/baselib/uuid.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string dashed(const unsigned char* uuid, int32_t upper = 0) {
    char text[37];
    int32_t length = 0;
    EXPECT_EQ(btkUuidToString(text, sizeof text, &length, uuid, BTK_UUID_DASHED, upper), 0);
    EXPECT_EQ(length, 36);
    return text;
}

// Reference values from Python's uuid module.
TEST(UuidNamed, EqualsTheKnownValues) {
    struct Case {
        int32_t version;
        const char* name_space;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {3, "ns:DNS", "python.org", "6fa459ea-ee8a-3ca4-894e-db77e160355e"},
        {5, "ns:DNS", "python.org", "886313e1-3b8a-5372-9b90-0c9aee199e5d"},
        {3, "ns:URL", "http://example.com/", "773536a8-4b7b-383d-9106-697d4d366254"},
        {5, "ns:URL", "http://example.com/", "0a300ee9-f9e4-5697-a51a-efc7fafaba67"},
        {5, "12345678-1234-5678-1234-567812345678", "name", "cb443bf2-f211-513f-b4be-ef73694775e9"},
    };
    for (const Case& c : cases) {
        unsigned char uuid[16];
        ASSERT_EQ(btkUuidCreateNamed(uuid, c.version, c.name_space, c.name), 0) << c.name;
        EXPECT_EQ(dashed(uuid), c.expected) << c.name_space << " " << c.name;
        EXPECT_EQ(uuid[6] >> 4, c.version);
        EXPECT_EQ(uuid[8] & 0xC0, 0x80);
    }
}

TEST(UuidNamed, RefusesBadArguments) {
    unsigned char uuid[16] = {};
    EXPECT_EQ(btkUuidCreateNamed(uuid, 4, "ns:DNS", "x"), 35);
    EXPECT_EQ(btkUuidCreateNamed(uuid, 3, nullptr, "x"), 35);
    EXPECT_EQ(btkUuidCreateNamed(uuid, 5, "ns:DNS", nullptr), 35);
    EXPECT_EQ(btkUuidCreateNamed(uuid, 5, "not a uuid", "x"), 35);
}

TEST(UuidCreate, VersionsBitsAndRandomNode) {
    unsigned char first[16];
    unsigned char second[16];
    for (int32_t multicast : {0, 1}) {
        ASSERT_EQ(btkUuidCreate(first, 1, multicast), 0);
        EXPECT_EQ(first[6] >> 4, 1);
        EXPECT_EQ(first[8] & 0xC0, 0x80);
        EXPECT_EQ(first[10] & 0x03, 0x03) << "multicast and locally administered";
    }
    ASSERT_EQ(btkUuidCreate(first, 4, 0), 0);
    ASSERT_EQ(btkUuidCreate(second, 4, 0), 0);
    EXPECT_EQ(first[6] >> 4, 4);
    EXPECT_EQ(btkUuidEqual(first, second), 0);
    EXPECT_EQ(btkUuidCreate(first, 2, 0), 35);
    EXPECT_EQ(btk_uuid_state(), 0);
}

TEST(UuidText, NilFormsAndBufferSizes) {
    const unsigned char nil[16] = {};
    EXPECT_EQ(dashed(nil), "00000000-0000-0000-0000-000000000000");
    char text[40];
    int32_t length = 0;
    ASSERT_EQ(btkUuidToString(text, sizeof text, &length, nil, BTK_UUID_DECIMAL, 0), 0);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(length, 1);

    unsigned char uuid[16];
    ASSERT_EQ(btkUuidFromString("6fa459ea-ee8a-3ca4-894e-db77e160355e", -1, BTK_UUID_DASHED, uuid, nullptr),
              0);
    EXPECT_EQ(btkUuidToString(text, 36, &length, uuid, BTK_UUID_DASHED, 0), 68);
    EXPECT_EQ(btkUuidToString(text, 32, &length, uuid, BTK_UUID_COMPACT, 0), 68);
    ASSERT_EQ(btkUuidToString(text, 33, &length, uuid, BTK_UUID_COMPACT, 1), 0);
    EXPECT_STREQ(text, "6FA459EAEE8A3CA4894EDB77E160355E");
    ASSERT_EQ(btkUuidToString(text, sizeof text, &length, uuid, BTK_UUID_DECIMAL, 0), 0);
    EXPECT_STREQ(text, "148397667964594677437660345472754136414");
    EXPECT_EQ(btkUuidToString(text, 39, &length, uuid, BTK_UUID_DECIMAL, 0), 68);
    EXPECT_EQ(btkUuidToString(text, sizeof text, &length, uuid, 3, 0), 35);
    EXPECT_EQ(btkUuidToString(text, sizeof text, &length, nullptr, 0, 0), 35);
}

TEST(UuidText, ParsesEachKindAndTellsWhereItStopped) {
    struct Case {
        const char* text;
        int32_t kind;
        int32_t status;
        int32_t consumed;
    };
    const Case cases[] = {
        {"6fa459ea-ee8a-3ca4-894e-db77e160355e}", BTK_UUID_DASHED, 0, 36},
        {"6FA459EAEE8A3CA4894EDB77E160355E", BTK_UUID_COMPACT, 0, 32},
        {"  148397667964594677437660345472754136414 tail", BTK_UUID_DECIMAL, 0, 41},
        {"6fa459ea-ee8a-3ca4-894e-db77e160355", BTK_UUID_DASHED, 37, 0},
        {"6fa459ea3ee8a-3ca4-894e-db77e160355e", BTK_UUID_DASHED, 35, 0},
        {"6fa459ea-ee8a-3ca4-894e-db77e160355g", BTK_UUID_DASHED, 35, 0},
        {"6fa459eaee8a3ca4894edb77e16035", BTK_UUID_COMPACT, 37, 0},
        {"", BTK_UUID_DECIMAL, 37, 0},
        {"x1", BTK_UUID_DECIMAL, 35, 0},
        {"6fa459ea-ee8a-3ca4-894e-db77e160355e", 7, 35, 0},
    };
    for (const Case& c : cases) {
        unsigned char uuid[16] = {};
        const char* end = nullptr;
        EXPECT_EQ(btkUuidFromString(c.text, -1, c.kind, uuid, &end), c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(end - c.text, c.consumed) << c.text;
            EXPECT_EQ(dashed(uuid), "6fa459ea-ee8a-3ca4-894e-db77e160355e") << c.text;
        }
    }
    unsigned char uuid[16];
    EXPECT_EQ(btkUuidFromString("6fa459ea-ee8a-3ca4-894e-db77e160355e", 35, BTK_UUID_DASHED, uuid, nullptr),
              37);
}

TEST(UuidCompare, OrdersByFieldsAndTreatsNullAsNil) {
    const unsigned char nil[16] = {};
    unsigned char low[16] = {};
    unsigned char high[16] = {};
    low[15] = 0x01;
    high[0] = 0x80;
    EXPECT_EQ(btkUuidCompare(low, high), -1);
    EXPECT_EQ(btkUuidCompare(high, low), 1);
    EXPECT_EQ(btkUuidCompare(nullptr, nil), 0);
    EXPECT_EQ(btkUuidCompare(nullptr, low), -1);
    EXPECT_EQ(btkUuidEqual(nullptr, nil), 1);
    EXPECT_EQ(btkUuidEqual(low, nullptr), 0);
    EXPECT_EQ(btkUuidEqual(low, low), 1);
    unsigned char copy[16];
    btkUuidCopy(copy, high);
    EXPECT_EQ(btkUuidEqual(copy, high), 1);
}

// Each start of the UUID support binds the runtime and its stop releases that binding: start and stop
// cycles leave the runtime's use count where it was. In a fresh process, where nothing started it yet.
TEST(UuidDeathTest, StartAndStopLeaveTheRuntimeUseCountAsItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            btk_rtl_ensure_init();
            const int32_t before = btk_rtl_use_count();
            for (int i = 0; i < 3; ++i) {
                btk_uuid_start();
                btk_uuid_stop();
            }
            std::_Exit(btk_rtl_use_count() == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
