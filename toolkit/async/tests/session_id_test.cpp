#include "toolkit/async/session_id.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// One test: the identifiers count from the process's first one.
TEST(SessionIds, CountFromFourAndKeepTheCurrentOne) {
    Session_Id current = {};
    EXPECT_EQ(ozm_session_id_current_valid(), 0);
    EXPECT_EQ(ozm_session_id_get_current(&current), 0);
    EXPECT_EQ(current.sequence, 0);

    Session_Id first = {}, second = {};
    ASSERT_EQ(ozm_session_id_new(&first), 1);
    ASSERT_EQ(ozm_session_id_new(&second), 1);
    EXPECT_EQ(ozm_session_id_new(nullptr), 0);
    EXPECT_EQ(first.sequence, 4);
    EXPECT_EQ(second.sequence, 6);
    EXPECT_EQ(first.process_id, getpid());
    EXPECT_EQ(first.address, second.address);
    EXPECT_LT(first.microseconds, 1000000u);

    EXPECT_EQ(ozm_session_id_set_current(second.sequence, second.process_id, second.address, 77u), 77u);
    EXPECT_EQ(ozm_session_id_current_valid(), 1);
    EXPECT_EQ(ozm_session_id_get_current(nullptr), 0);
    ASSERT_EQ(ozm_session_id_get_current(&current), 1);
    EXPECT_EQ(current.sequence, 6);
    EXPECT_EQ(current.microseconds, 77u);

    ozm_session_id_set_current(0, 1, 1, 1);
    EXPECT_EQ(ozm_session_id_current_valid(), 0);
}

} // namespace
