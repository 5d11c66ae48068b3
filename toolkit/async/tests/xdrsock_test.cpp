/*
 * Runs the socket stream over a connected pair of local sockets and watches from the far end when
 * bytes really leave. Encoded data collects in a buffer of 8192 bytes, which goes out when it is
 * full, flushed or destroyed.
 */
#include "toolkit/async/xdrsock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Owns both descriptors and closes them at the end of the scope; the streams have to be destroyed
// before that, as destroying one may still send.
struct SocketPair {
    int ends[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    ~SocketPair() {
        close(ends[0]);
        close(ends[1]);
    }
    // What the far end holds now, without waiting.
    size_t pending() {
        std::vector<char> data(65536);
        // Peeking leaves the bytes queued, so a later call counts them again together with the new
        // ones. An empty socket gives an error instead of a wait and counts as 0.
        const ssize_t got = recv(ends[1], data.data(), data.size(), MSG_DONTWAIT | MSG_PEEK);
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
};

TEST(SocketStream, WritesWaitForFlushFullBufferOrDestroy) {
    struct Case {
        size_t bytes;
        size_t sent_at_once;
    } cases[] = {{100, 0}, {8192, 8192}, {8192 + 12, 8192}, {3 * 8192 + 8, 3 * 8192}};
    for (const Case& c : cases) {
        SocketPair pair;
        XDR out;
        ASSERT_TRUE(xdrsock_create(&out, pair.ends[0], XDR_ENCODE));
        std::string data(c.bytes, 'z');
        ASSERT_TRUE(xdr_opaque(&out, data.data(), static_cast<u_int>(data.size())));
        EXPECT_EQ(pair.pending(), c.sent_at_once) << c.bytes;
        ASSERT_TRUE(xdrsock_flush(&out));
        EXPECT_EQ(pair.pending(), c.bytes);
        xdr_destroy(&out);
    }
    SocketPair pair;
    XDR out;
    ASSERT_TRUE(xdrsock_create(&out, pair.ends[0], XDR_ENCODE));
    int value = 7;
    ASSERT_TRUE(xdr_int(&out, &value));
    EXPECT_EQ(pair.pending(), 0u);
    xdr_destroy(&out);
    EXPECT_EQ(pair.pending(), 4u);
}

TEST(SocketStream, ReadsWhatTheOtherEndWroteAndFailsWhenItCloses) {
    SocketPair pair;
    XDR out, in;
    ASSERT_TRUE(xdrsock_create(&out, pair.ends[0], XDR_ENCODE));
    ASSERT_TRUE(xdrsock_create(&in, pair.ends[1], XDR_DECODE));
    int value = -123456;
    char* text = const_cast<char*>("across the socket");
    ASSERT_TRUE(xdr_int(&out, &value));
    ASSERT_TRUE(xdr_string(&out, &text, 100));
    ASSERT_TRUE(xdrsock_flush(&out));
    int got = 0;
    char* got_text = nullptr;
    ASSERT_TRUE(xdr_int(&in, &got));
    ASSERT_TRUE(xdr_string(&in, &got_text, 100));
    EXPECT_EQ(got, value);
    EXPECT_STREQ(got_text, text);
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_string), &got_text);
    xdr_destroy(&out);
    // Ends the sending direction, so the reader meets the end of the data instead of waiting for
    // more.
    shutdown(pair.ends[0], SHUT_WR);
    EXPECT_FALSE(xdr_int(&in, &got));
    xdr_destroy(&in);
}

} // namespace
