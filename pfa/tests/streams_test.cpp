// Stream-to-stream copies up to a cookie, the hidden mark, and the C-level
// open calls, on real files of the standard file system.
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"
#include "pfa/tests/std_streams.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using pfa_test::close_stream;
using pfa_test::here;
using pfa_test::open_stream;

void Write(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

TEST(CopyThruCookie, StopsAtCookieNulOrEnd) {
    struct Case {
        std::string input;
        int32_t rc, found;
        std::string copied, rest;
    } cases[] = {
        {"ab##c", PFA_OK, 0, "ab", "c"},
        {"ab", PFA_NOT_FOUND, 1, "ab", ""},
        {"a#b#", PFA_NOT_FOUND, 1, "a#b#", ""},
        {std::string("ab\0cd", 5), PFA_OK, 0, "ab", "cd"},
        {"##x", PFA_OK, 0, "", "x"},
        {"", PFA_NOT_FOUND, 1, "", ""},
    };
    for (const Case& c : cases) {
        Write(here("cookie_in.txt"), c.input);
        pfa* in = open_stream(here("cookie_in.txt"), "rb");
        pfa* out = open_stream(here("cookie_out.txt"), "wb");
        ASSERT_TRUE(in && out);
        int32_t found = -1;
        EXPECT_EQ(pfaloc_call_FLFLPP(in, PfaCopyThruCookie, out, const_cast<char*>("##"), &found), c.rc);
        EXPECT_EQ(found, c.found);
        std::string rest;
        for (int ch; (ch = pfaloc_call_FL(in, PfaFgetc)) != -1;) {
            rest += char(ch);
        }
        EXPECT_EQ(rest, c.rest);
        close_stream(in);
        close_stream(out);
        EXPECT_EQ(ulmar::test::read_file(here("cookie_out.txt")), c.copied);
    }
}

TEST(CopyThruCookie, DescriptorStreamsAreRefused) {
    Write(here("fd_in.txt"), "abc");
    pfa* in = pfa_new_file_from_name(here("fd_in.txt").c_str());
    in->stream = new pfa_stream{in, nullptr, -4, 1};
    ASSERT_EQ(pfaloc_call_FLPII(in, PfaOpen, nullptr, O_RDONLY, 0), PFA_OK);
    pfa* out = open_stream(here("fd_out.txt"), "wb");
    int32_t found = -1;
    EXPECT_EQ(pfaloc_call_FLFLPP(in, PfaCopyThruCookie, out, const_cast<char*>("##"), &found), PFA_BAD_ARG);
    EXPECT_EQ(found, 0);
    close_stream(in);
    close_stream(out);
}

TEST(MakeHidden, DotNamesAreHiddenOthersCannotBe) {
    Write(here(".hidden.txt"), "x");
    Write(here("shown.txt"), "x");
    struct Case {
        std::string name;
        int32_t rc;
    } cases[] = {
        {here(".hidden.txt"), PFA_OK},
        {here("shown.txt"), PFA_FAILED},
        {here("missing.txt"), PFA_FAILED},
        {"far:/tmp/x.txt", PFA_BUSY},
    };
    for (const Case& c : cases) {
        pfa* f = pfa_new_file_from_name(c.name.c_str());
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(pfaloc_call_F(f, PfaMakeHidden), c.rc) << c.name;
        pfa_free_ozm_file(&f);
    }
    EXPECT_EQ(ulmar::test::read_file(here("shown.txt")), "x");
}

TEST(COpen, StreamAndDescriptor) {
    FILE* f = pfa_c_fopen(here("c_open.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("line\n", f);
    std::fclose(f);
    EXPECT_EQ(ulmar::test::read_file(here("c_open.txt")), "line\n");
    EXPECT_EQ(pfa_c_fopen(here("no/such/dir.txt").c_str(), "r"), nullptr);
    EXPECT_EQ(pfa_c_fopen(nullptr, "r"), nullptr);
    ::unlink(here("c_open2.txt").c_str());
    const int fd = pfa_c_open(here("c_open2.txt").c_str(), O_CREAT | O_WRONLY | O_EXCL, 0640);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_LT(pfa_c_open(here("c_open2.txt").c_str(), O_CREAT | O_WRONLY | O_EXCL, 0640), 0);
    EXPECT_LT(pfa_c_open(nullptr, O_RDONLY, 0), 0);
}

} // namespace
