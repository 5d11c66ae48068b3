#include "platform/handles/handles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(Handles, PipeCarriesBytesAndItsEndsAreInherited) {
    int in = -1, out = -1;
    ASSERT_TRUE(plat::handles::create_pipe(&in, &out, 2048));
    EXPECT_EQ(fcntl(in, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(fcntl(out, F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_EQ(write(out, "abc", 3), 3);
    char got[4] = {};
    ASSERT_EQ(read(in, got, 3), 3);
    EXPECT_STREQ(got, "abc");
    close(in);
    close(out);
}

TEST(Handles, FlushOfAFileAndOfNoHandle) {
    char name[] = "flushXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(plat::handles::flush(fd));
    close(fd);
    unlink(name);
    EXPECT_FALSE(plat::handles::flush(-1));
}

} // namespace
