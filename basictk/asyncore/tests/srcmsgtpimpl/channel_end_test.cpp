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

// The close step sends one VCLOSE per attempt, and gives up after the second.
TEST(MtpChannelEnd, TheCloseStepSendsItsVCloseAtMostTwice) {
    KeptChannel kept("closing-local", "closing-remote");
    ASSERT_TRUE(kept.made);
    const auto sent_closes = [&] {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        return kept.connection->outputs.size();
    };
    {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        kept.channel->RequestEnd();
    }
    ASSERT_TRUE(mtp_wait_until([&] { return sent_closes() == 1; }));
    {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        EXPECT_EQ(kept.channel->Execute(), btkEvObj::kPending) << "the second attempt";
    }
    ASSERT_TRUE(mtp_wait_until([&] { return sent_closes() == 2; }));
    {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        btkMsgEnvelopeImpl sent;
        const std::string wire = kept.connection->LastOutput();
        ASSERT_EQ(sent.Decode(reinterpret_cast<const unsigned char*>(wire.data()), wire.size()), 0);
        EXPECT_EQ(sent.GetKind(), btkMtp::kVClose);
        EXPECT_STREQ(sent.GetSourceName().c_str(), kept.local->GetName(nullptr).c_str());
        EXPECT_STREQ(sent.GetDestinationName().c_str(), kept.remote->GetName(nullptr).c_str());
        EXPECT_EQ(kept.channel->Execute(), 0) << "no third attempt";
    }
    kept.channel->OnConnectionError(kept.connection);
    EXPECT_TRUE(mtp_wait_until([&] { return (kept.channel->Flags() & btkEvObj::kFinished) != 0; }));
    EXPECT_EQ(sent_closes(), 2U);
}

// A connection that ends with nothing asked of the channel, and no policy to recover it, tells every
// handler with virtual channels over it that its peers have closed.
TEST(MtpChannelEnd, AConnectionEndingUnaskedTellsEveryHandlerItsPeersClosed) {
    KeptChannel kept("unasked-local", "unasked-remote");
    ASSERT_TRUE(kept.made);
    Answers& first = mtp_lasting<Answers>();
    Answers& second = mtp_lasting<Answers>();
    btkMsgPeer* from = mtp_peer("unasked-asker");
    btkMsgPeer* to = mtp_peer("unasked-service");
    btkMsgPeer* other = mtp_peer("unasked-other");
    btkMsgEnvelopeImpl* requests[] = {btkMsgEnvelopeImpl::MakeControl(btkMtp::kVConnect, 0, from, to),
                                      btkMsgEnvelopeImpl::MakeControl(btkMtp::kVConnect, 0, from, other)};
    ASSERT_EQ(kept.channel->ConnectVC(requests[0], first.handler, false), 0);
    ASSERT_EQ(kept.channel->ConnectVC(requests[1], second.handler, false), 0);
    kept.channel->OnConnectionEnd(kept.connection);
    EXPECT_TRUE(first.WaitFor(btkMtp::kPostPeersClosed));
    EXPECT_TRUE(second.WaitFor(btkMtp::kPostPeersClosed));
    EXPECT_TRUE(mtp_wait_until([&] { return (kept.channel->Flags() & btkEvObj::kFinished) != 0; }));
    for (btkMsgEnvelopeImpl* request : requests) {
        request->Release();
    }
    for (btkMsgPeer* peer : {from, to, other}) {
        peer->Release();
    }
}

} // namespace
