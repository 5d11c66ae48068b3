// A transport channel over a connection that keeps its output: its sends while it recovers, and a
// connection error while it ends.
#include "basictk/asyncore/tests/srcmsgtpimpl/mtp_nodes.h"

#include <gtest/gtest.h>

namespace {

// Agrees to recover and then does nothing, so the channel stays recovering.
struct StallingPolicy : btkMsgRecoveryPolicy {
    StallingPolicy() { AddRef(); }
    bool StartRecovery(int32_t* cookie, btkMsgTChannel*, btkMsgRecoveryFactory*) override {
        *cookie = 1;
        return true;
    }
    bool AcceptRecovery(int32_t, btkMsgTChannel*) override { return false; }
};

TEST(MtpChannelEnd, WhileTheChannelRecoversSendsGoNowhereAndSucceed) {
    KeptChannel kept("stalled-local", "stalled-remote");
    ASSERT_TRUE(kept.made);
    StallingPolicy& policy = mtp_lasting<StallingPolicy>();
    ASSERT_EQ(kept.channel->SetRecoveryPolicy(&policy), 0);
    kept.channel->OnConnectionEnd(kept.connection);
    ASSERT_TRUE(mtp_wait_until([&] {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        return kept.channel->Recovering();
    }));
    btkMsgEnvelopeImpl* notice =
        btkMsgEnvelopeImpl::MakeControl(btkMtp::kVAccept, 0, kept.local, kept.remote);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(kept.channel->SendAnnouncement(notice), 0);
    notice->Release();
    {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        EXPECT_EQ(kept.connection->Written(), 0) << "nothing reached the connection";
    }
    // The program ends with the channel still recovering.
    kept.channel->SetRecoveryPolicy(nullptr);
}

// The connection failing while the channel waits for the answer to its close ends the channel: the
// end goes on without that answer.
TEST(MtpChannelEnd, AConnectionErrorDuringTheEndFinishesTheChannel) {
    KeptChannel kept("ending-local", "ending-remote");
    ASSERT_TRUE(kept.made);
    {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        kept.channel->RequestEnd();
    }
    ASSERT_TRUE(mtp_wait_until([&] {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        return kept.connection->Written() > 0;
    })) << "the close went out";
    kept.channel->OnConnectionError(kept.connection);
    EXPECT_TRUE(mtp_wait_until([&] { return (kept.channel->Flags() & btkEvObj::kFinished) != 0; }));
}

} // namespace
