#include "plugin_runtime/status_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct Row {
    int32_t code;
    const char* name;
};

constexpr Row kTable[] = {
#define STATUS_CODE(code, name) {(code), #name},
#include "plugin_runtime/status_codes.def"
#undef STATUS_CODE
};

TEST(StatusCodeNames, EveryCodeOfTheTableHasItsName) {
    std::set<int32_t> codes;
    int e = 0;
    int ulmar = 0;
    int w = 0;
    for (const Row& row : kTable) {
        EXPECT_STREQ(status_code_name(row.code), row.name) << row.code;
        EXPECT_TRUE(codes.insert(row.code).second) << "code listed twice: " << row.code;
        const std::string name = row.name;
        e += name.rfind("E_", 0) == 0;
        ulmar += name.rfind("ULMAR_E_", 0) == 0;
        w += name.rfind("W_", 0) == 0;
    }
    EXPECT_EQ(codes.size(), 339u);
    EXPECT_EQ(e, 293);
    EXPECT_EQ(ulmar, 45);
    EXPECT_EQ(w, 1);
}

TEST(StatusCodeNames, NamedCodesAnswerTheirIdentifier) {
    const Row cases[] = {{0, "E_NO_ERROR"},      {-1, "E_NOT_EXIST"},
                         {-2, "E_BAD_IDX_FLAG"}, {106, "E_CIRCULAR_REFERENCE"},
                         {2048, "W_BAD_PARAM"},  {397, "ULMAR_E_NO_INTRCH_MAP_EXP_UPD"},
                         {26, "ULMAR_E_ABORT"},  {4, "E_NOT_FOUND"},
                         {92, "E_INVALID_INPUT"}};
    for (const Row& c : cases) {
        EXPECT_STREQ(status_code_name(c.code), c.name) << c.code;
    }
    EXPECT_EQ(E_CIRCULAR_REFERENCE, 106);
}

TEST(StatusCodeNames, CodesWithoutARowAreUnknown) {
    const int32_t gaps[] = {164, 166, 169, 191, 199,  300,  304, 313,
                            333, 340, 393, 398, 2047, 2049, -3,  -1000};
    for (int32_t code : gaps) {
        EXPECT_STREQ(status_code_name(code), "Unknown error macro.") << code;
    }
}

} // namespace
