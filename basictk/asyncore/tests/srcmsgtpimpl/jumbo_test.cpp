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
    KeptChannel kept("jumbo-local", "jumbo-remote");
    ASSERT_TRUE(kept.made);
    btkMsgTChannel* channel = kept.channel;
    KeepingConnection* connection = kept.connection;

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
    }
    kept.End();
}

} // namespace
