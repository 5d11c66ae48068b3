#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"

#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/tests/srcaevents/test_clock.h"
#include "basictk/asyncore/tests/srcaevents/told_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string instance_of(btkMsgTransportImpl& transport) {
    btkMsgPeer* peer = nullptr;
    if (transport.MakeAddress(&peer, "probe", nullptr, nullptr) != 0) {
        return "";
    }
    const std::string address = peer->Address().c_str();
    peer->Release();
    const size_t device = address.find('/', 6);
    return address.substr(device + 1, address.rfind('/') - device - 1);
}

TEST(MsgTransport, StartTakesTheInstanceOfAPeerOnlyWhenItIsThirtyTwoHexDigits) {
    asyncore_test_clock();
    btkMsgTransportImpl transport;
    EXPECT_STREQ(transport.GetScheme(), "mtp");
    unsigned char idBefore[16];
    ASSERT_EQ(transport.GetInstanceId(idBefore), 0);
    const std::string own = instance_of(transport);
    ASSERT_EQ(own.size(), 32u);
    const std::string earlier = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* what;
        std::string address;
        std::string expected;
    };
    const Case cases[] = {
        {"a longer field is not cut to size", "mtp://dev/" + earlier + "00/x", own},
        {"a field that is not hex", "mtp://dev/0123456789abcdefg123456789abcdef/x", own},
        {"no instance field", "mtp://dev", own},
        {"an earlier process's instance", "mtp://dev/" + earlier + "/x", earlier},
    };
    for (const Case& c : cases) {
        btkMsgPeer peer;
        ASSERT_EQ(peer.SetAddress(c.address.c_str()), 0);
        EXPECT_EQ(transport.Start(&peer), 0) << c.what;
        EXPECT_EQ(instance_of(transport), c.expected) << c.what;
    }
    unsigned char idAfter[16];
    ASSERT_EQ(transport.GetInstanceId(idAfter), 0);
    EXPECT_EQ(std::memcmp(idBefore, idAfter, sizeof idBefore), 0) << "the instance id stays";
}

TEST(MsgTransport, TheRecoveryWindowClosesWhenItsTimeHasPassed) {
    asyncore_test_clock();
    setenv("ASYNCORE_MTP_RECOVERY_MS", "50", 1);
    btkMsgTransportImpl transport;
    EXPECT_FALSE(transport.RecoveryWindowOpen()) << "closed until started";
    ASSERT_EQ(transport.Start(nullptr), 0);
    EXPECT_TRUE(transport.RecoveryWindowOpen());
    asyncore_advance_ms(30);
    // A further start moves the window's end on.
    ASSERT_EQ(transport.Start(nullptr), 0);
    asyncore_advance_ms(30);
    EXPECT_TRUE(transport.RecoveryWindowOpen()) << "past the first start's end";
    asyncore_advance_ms(30);
    EXPECT_FALSE(transport.RecoveryWindowOpen());
    unsetenv("ASYNCORE_MTP_RECOVERY_MS");
}

std::atomic<int> topics_heard{0};
void hear_topic(uintptr_t, intptr_t, void*, uint32_t) {
    ++topics_heard;
}

TEST(MsgTransport, ShutdownWaitsForTheLastHoldOrTellsItsHandler) {
    ASSERT_EQ(GetEventBus()->Register(btkMtp::kShutdownTopic, 0, &hear_topic, nullptr, nullptr), 0);
    const int heardBefore = topics_heard.load();
    {
        // No subscriber holds it up: the handler is told at once.
        btkMsgTransportImpl transport;
        ToldHandler told;
        EXPECT_EQ(transport.Shutdown(told.handler, 7, 8), 0);
        EXPECT_TRUE(told.WaitFor(7));
        EXPECT_EQ(told.Value(), 8);
        EXPECT_EQ(transport.Shutdown(nullptr, 0, 0), btkMtp::kFinished);
    }
    {
        // A subscriber still open: the handler hears only after its hold goes.
        btkMsgTransportImpl transport;
        transport.AcquireShutdownHold();
        ToldHandler told;
        EXPECT_EQ(transport.Shutdown(told.handler, 9, 10), 0);
        btk_thr_pool()->Settle();
        EXPECT_EQ(told.Code(), 0u);
        transport.ReleaseShutdownHold();
        EXPECT_TRUE(told.WaitFor(9));
        EXPECT_EQ(told.Value(), 10);
    }
    {
        // Without a handler the caller waits for the last hold.
        btkMsgTransportImpl transport;
        transport.AcquireShutdownHold();
        std::thread subscriber([&transport] {
            btk_thr_pool()->Settle();
            transport.ReleaseShutdownHold();
        });
        EXPECT_EQ(transport.Shutdown(nullptr, 0, 0), 0);
        subscriber.join();
    }
    {
        // A hold that is never given back ends the wait with its time-out; the hold stays taken.
        setenv("BTK_MTP_TIMEOUT_ON_SHUTDOWN", "1", 1);
        btkMsgTransportImpl transport;
        transport.AcquireShutdownHold();
        EXPECT_EQ(transport.Shutdown(nullptr, 0, 0), 131);
        unsetenv("BTK_MTP_TIMEOUT_ON_SHUTDOWN");
        transport.ReleaseShutdownHold();
    }
    btk_thr_pool()->Settle();
    EXPECT_EQ(topics_heard.load() - heardBefore, 4) << "each shut-down published its topic once";
    EXPECT_TRUE(GetEventBus()->Unregister(btkMtp::kShutdownTopic, 0));
    EXPECT_EQ(btk_msg_transport(), btk_msg_transport());
}

} // namespace
