#include "toolkit/async/handle_io.h"
#include "toolkit/async/xdr_handles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(HandleIo, CountsAndMissingHandles) {
    int in = -1, out = -1;
    ASSERT_EQ(nt_pipe_create(&in, &out), 0);
    char data[16] = "abcdefg";
    int bytes = 0;
    struct Case {
        const char* what;
        int answer;
        int expected;
    } cases[] = {
        {"file write of no items", nt_file_write(data, 1, 0, out), -1},
        {"pipe write of no items", nt_pipe_write_1(data, 1, 0, out, &bytes), 0},
        {"file write without handle", nt_file_write(data, 1, 4, -1), -1},
        {"pipe write without buffer", nt_pipe_write_1(nullptr, 1, 4, out, &bytes), -1},
        {"file read of no items", nt_file_read(data, 0, 3, in), 0},
        {"file read without handle", nt_file_read(data, 1, 3, -1), -1},
        {"whole items written", nt_file_write(data, 3, 2, out), 2},
        {"bytes written", nt_pipe_write_1(data, 1, 3, out, &bytes), 3},
        {"whole items read", nt_file_read(data, 3, 3, in), 3},
        {"seek without handle", nt_file_seek(-1, 0, 0), -1},
        {"tell without handle", static_cast<int>(nt_file_tell(-1)), -1},
        {"flush", nt_file_flush(out), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
    }
    close(in);
    close(out);
}

TEST(PipeStream, CarriesRecordsLongerThanItsBuffer) {
    int in = -1, out = -1;
    ASSERT_EQ(nt_pipe_create(&in, &out), 0);
    XDR writer, reader;
    ASSERT_TRUE(xdrpipe_create(&writer, out, XDR_ENCODE));
    ASSERT_TRUE(xdrpipe_create(&reader, in, XDR_DECODE));
    std::string text(1000, 'p');
    char* sent = text.data();
    int number = 0x12345678;
    ASSERT_TRUE(xdr_int(&writer, &number));
    ASSERT_TRUE(xdr_string(&writer, &sent, 2000));
    ASSERT_TRUE(xdr_int(&writer, &number));
    ASSERT_EQ(xdrpipe_flush(&writer), 1);
    EXPECT_EQ(xdrpipe_has_input(&reader), 0);
    int got = 0;
    char* got_text = nullptr;
    ASSERT_TRUE(xdr_int(&reader, &got));
    EXPECT_EQ(got, number);
    EXPECT_EQ(xdrpipe_has_input(&reader), 1);
    ASSERT_TRUE(xdr_string(&reader, &got_text, 2000));
    EXPECT_EQ(std::string(got_text), text);
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_string), &got_text);
    ASSERT_TRUE(xdr_int(&reader, &got));
    EXPECT_EQ(got, number);
    xdr_destroy(&writer);
    close(out);
    EXPECT_FALSE(xdr_int(&reader, &got)) << "the writer is gone";
    xdr_destroy(&reader);
    close(in);
}

TEST(NamedFileStream, WritesANewFileAndReadsItBack) {
    const std::string name = "records-" + std::to_string(getpid()) + ".xdr";
    int handle = -1;
    int flag = 0;
    XDR* stream = nullptr;
    EXPECT_EQ(xdrfile_open_write(name.c_str(), &handle, &stream, nullptr), 0);
    ASSERT_EQ(xdrfile_open_write(name.c_str(), &handle, &stream, &flag), 1);
    double value = 2.75;
    ASSERT_TRUE(xdr_double(stream, &value));
    EXPECT_EQ(xdr_getpos(stream), 8u);
    ASSERT_EQ(xdrfile_close(handle, stream), 1);
    EXPECT_EQ(xdrfile_open_write(name.c_str(), &handle, &stream, &flag), 0) << "an existing file is kept";

    ASSERT_EQ(xdrfile_open_read(name.c_str(), &handle, &stream, &flag), 1);
    double back = 0;
    ASSERT_TRUE(xdr_double(stream, &back));
    EXPECT_EQ(back, value);
    EXPECT_FALSE(xdr_double(stream, &back));
    ASSERT_EQ(xdrfile_close(handle, stream), 1);
    EXPECT_EQ(xdrfile_open_read("missing.xdr", &handle, &stream, &flag), 0);
    unlink(name.c_str());
}

// Each of name, handle, stream and flag must be given; a refused open creates no file and fills
// neither output.
TEST(NamedFileStream, EveryArgumentIsNeeded) {
    const std::string name = "needed-" + std::to_string(getpid()) + ".xdr";
    using Open = int (*)(const char*, int*, XDR**, int*);
    const Open opens[] = {&xdrfile_open_write, &xdrfile_open_read};
    for (Open open : opens) {
        int handle = -1;
        int flag = 0;
        XDR* stream = nullptr;
        EXPECT_EQ(open(nullptr, &handle, &stream, &flag), 0);
        EXPECT_EQ(open(name.c_str(), nullptr, &stream, &flag), 0);
        EXPECT_EQ(open(name.c_str(), &handle, nullptr, &flag), 0);
        EXPECT_EQ(open(name.c_str(), &handle, &stream, nullptr), 0);
        EXPECT_EQ(handle, -1);
        EXPECT_EQ(stream, nullptr);
        EXPECT_NE(access(name.c_str(), F_OK), 0) << "no file made";
    }
}

TEST(FileStream, PositionsMoveTheFilePointer) {
    char name[] = "positionsXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    XDR stream;
    xdrfile_create(&stream, fd, XDR_ENCODE);
    int values[3] = {1, 2, 3};
    for (int& v : values) {
        ASSERT_TRUE(xdr_int(&stream, &v));
    }
    EXPECT_EQ(xdr_getpos(&stream), 12u);
    ASSERT_TRUE(xdr_setpos(&stream, 4));
    stream.x_op = XDR_DECODE;
    int got = 0;
    ASSERT_TRUE(xdr_int(&stream, &got));
    EXPECT_EQ(got, 2);
    xdr_destroy(&stream);
    close(fd);
    unlink(name);
}

} // namespace
