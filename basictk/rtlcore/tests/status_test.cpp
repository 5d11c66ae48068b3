/*
 * Checks three conversions between status codes, their names and system error numbers, each
 * against fixed values; the last one takes its input from errno instead of an argument.
 */
#include "basictk/rtlcore/srcwrappers/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(StatusNames, NamesCodesAndUnknowns) {
    struct Case {
        int32_t code;
        const char* name;
    };
    // Code 4 has the same name as the codes 506, 507 and -1, so E_UNKNOWN does not tell which code
    // it was.
    const Case cases[] = {
        {0, "E_OK"},
        {1, "E_ERROR"},
        {4, "E_UNKNOWN"},
        {33, "E_NOT_INITIALIZED"},
        {35, "E_INVALID_ARG"},
        {43, "E_NOT_FOUND"},
        {65, "E_OVERFLOW"},
        {112, "E_NO_MEMORY"},
        {162, "E_IN_PROGRESS"},
        {505, "E_CANT_GET_REG_VALUE"},
        {506, "E_UNKNOWN"},
        {507, "E_UNKNOWN"},
        {-1, "E_UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(btk_status_name(c.code), c.name) << c.code;
    }
}

TEST(StatusFromOsError, MapsWindowsNumbers) {
    struct Case {
        int32_t os_error;
        int32_t status;
    };
    // 0 gives 1, the same status as 99999: a system error of 0 does not become success.
    const Case cases[] = {{0, 1}, {2, 273}, {183, 261}, {5, 193}, {-1, 263}, {202, 144}, {99999, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(btk_status_from_os_error(c.os_error), c.status) << c.os_error;
    }
}

TEST(StatusFromLastError, MapsErrno) {
    errno = ENOENT;
    EXPECT_EQ(btk_status_from_last_error(), BTK_E_FILE_NOT_FOUND);
    errno = EACCES;
    EXPECT_EQ(btk_status_from_last_error(), BTK_E_ACCESS_DENIED);
    errno = 0;
    EXPECT_EQ(btk_status_from_last_error(), BTK_E_ERROR);
}

} // namespace
