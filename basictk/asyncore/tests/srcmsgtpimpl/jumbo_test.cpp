// Bodies above BTK_MTP_JUMBO_MSG_SIZE bytes (4096 unless it is set) leave the in-band message for a
// sideband stream of the connection, which the envelope names with the body's size. The second
// registration of this test sets the variable to 0, which sends every body inline.
#include "basictk/asyncore/tests/srcmsgtpimpl/mtp_nodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(MtpJumbo, BodiesAboveTheLimitGoThroughASidebandWithTheirSize) {
    const char* limit = std::getenv("BTK_MTP_JUMBO_MSG_SIZE");
    const bool off = limit != nullptr && std::strtol(limit, nullptr, 10) <= 0;
    auto* connection = new KeepingConnection;
    connection->AddRef();
    btkMsgPeer* local = mtp_peer("jumbo-local");
    btkMsgPeer* remote = mtp_peer("jumbo-remote");
    // Lasting, as the other channels of these tests.
    auto* channel = new btkMsgTChannel(btkEv::kThreaded, connection, remote, local, nullptr, 0);
    ASSERT_TRUE(channel->MakeEventHandler(nullptr));

    struct Case {
        int32_t size;
        bool sideband;
    };
    const Case cases[] = {{4096, false}, {4097, !off}, {100000, !off}};
    for (const Case& c : cases) {
        const std::string bytes(static_cast<size_t>(c.size), 'j');
        std::stringbuf buffer(bytes);
        btkBufferStream body(&buffer, nullptr);
        btkMsgEnvelopeImpl* envelope = nullptr;
        ASSERT_EQ(channel->NewMessage(&envelope, &body, c.size), 0);
        ASSERT_EQ(channel->Send(envelope, 0), 0) << c.size;
        envelope->Release();

        std::lock_guard<std::mutex> held(channel->Lock());
        const std::string wire = connection->LastOutput();
        btkMsgEnvelopeImpl sent;
        ASSERT_EQ(sent.Decode(reinterpret_cast<const unsigned char*>(wire.data()), wire.size()), 0) << c.size;
        EXPECT_EQ(sent.IsJumbo(), c.sideband) << c.size;
        EXPECT_EQ(sent.GetBodySize(), static_cast<uint32_t>(c.size)) << c.size;
        if (c.sideband) {
            ASSERT_FALSE(connection->sidebands.empty());
            EXPECT_EQ(connection->sidebands.back(), c.size);
            EXPECT_EQ(sent.JumboRoute(), "route-" + std::to_string(connection->sidebands.size()));
            EXPECT_EQ(sent.Body(), nullptr);
        } else {
            EXPECT_EQ(mtp_body_of(&sent), bytes) << c.size;
        }
    }
    {
        std::lock_guard<std::mutex> held(channel->Lock());
        EXPECT_EQ(connection->sidebands.size(), off ? 0U : 2U);
        // The channel's end gives back its hold on the transport.
        channel->RequestError();
    }
    local->Release();
    remote->Release();
}

} // namespace
