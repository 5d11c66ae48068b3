/*
 * Tests the base classes for connections, acceptors, connectors and transports through small
 * fakes, without sockets or extra threads. The handlers are pump-bound, so posted signals stay
 * queued until the test drives the handler, and a sink that writes a text log shows which events
 * came and in what order. A test with a sink lets the object's end be delivered before it releases
 * the object and then the handler. State changes such as ending or finishing are made under the
 * object's lock, while opening streams and taking links are called without it. The transport tests
 * check what is handed out on success and on failure, and one runs in a separate process to watch
 * loggers start and stop.
 */
#include "basictk/asyncore/srccommapi/comm_link.h"

#include "basictk/asyncore/srcaevents/framework.h"

#include "basictk/baselib/streamsrc/memstream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

using namespace btkEvObj;

// Stands for a failure in the subclass; the transport base must hand this status back unchanged.
constexpr int32_t kPortInUse = 291;

// Hands every node queued for a pump-bound handler to it, as its pump would.
void drive(btkEvHandler* handler) {
    auto* record = static_cast<EvQueueEventT*>(handler->Record());
    btkNtfNode* node = nullptr;
    // Asks for the next node on every turn, so a node queued while another is being delivered is
    // delivered in the same call.
    while (record->NextNode(&node)) {
        record->DeliverNode(node, false);
    }
}

bool plain_handler(btkEvHandler** out) {
    return CreateHandler(out, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound);
}

// Each fake does its work step at once (or leaves it pending) and counts its pending operations.
// The most derived class starts the event object (a virtual base): pump-bound.
template <typename Base> class Fake : public Base {
public:
    // With handlerOk false this fails and leaves the out pointer alone, which is how a test makes
    // handler creation fail after the object itself exists.
    bool MakeEventHandler(btkEvBaseHandler** out) override {
        btkEvHandler* handler = nullptr;
        if (!handlerOk || !plain_handler(&handler)) {
            return false;
        }
        *out = handler;
        return true;
    }
    bool handlerOk = true;
    intptr_t GetContextWord() override { return 0; }
    void OnPendingBegin() override { ++armed; }
    void OnPendingEnd() override { ++disarmed; }
    // With kOk the work step is over at once. With kPending the object stays between active and
    // finished until it is ended again, a state that a test can then examine.
    int32_t Execute() override { return executeResult; }
    int32_t executeResult = kOk;
    // Both counters only go up, so a test sees how many operations were begun and ended, not just
    // how many remain.
    int armed = 0;
    int disarmed = 0;
};

class FakeConnection : public Fake<btkConnectionImpl> {
public:
    FakeConnection() : btkEvObject(btkEv::kPumpBound) {}
    int32_t DoOpenOutput(btkOStream** out, bool, const char*, btkString*, bool, void*) override {
        *out = memory();
        return 0;
    }
    int32_t DoSend(btkIStream*, int64_t, bool, const char*, btkString*, intptr_t, intptr_t) override {
        return 0;
    }
    int32_t DoOpenInput(btkIStream** out, const char*, const char*) override {
        *out = memory();
        return 0;
    }
    // The class is named in the call because a plain OnSignal here would call itself.
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override {
        return btkCommLinkImpl::OnSignal(value, userData, handlerData);
    }

private:
    // The reference taken here passes to whoever receives the stream, so each stream opened
    // through the fake needs one Release from the test.
    static btkMemStream* memory() {
        auto* stream = new btkMemStream;
        stream->AddRef();
        stream->OpenDefault();
        return stream;
    }
};

class FakeAcceptor : public Fake<btkAcceptorImpl> {
public:
    FakeAcceptor() : btkEvObject(btkEv::kPumpBound) {}
    int32_t DoStart(intptr_t, intptr_t) override { return startResult; }
    // The fake makes no connections of its own; the acceptor test supplies them through
    // AddPending.
    int32_t MakeConnection(btkConnectionImpl**) override { return btkComm::kNotConnected; }
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override {
        return btkCLInstantiatorImpl::OnSignal(value, userData, handlerData);
    }
    int32_t startResult = kOk;
};

class FakeConnector : public Fake<btkConnectorImpl> {
public:
    FakeConnector() : btkEvObject(btkEv::kPumpBound) {}
    int32_t DoStart(intptr_t, intptr_t) override { return kOk; }
    // Clears the out pointer before it reports that there is no link, so a caller cannot pick up
    // an old value.
    int32_t PopPending(btkCommLinkImpl** out) override {
        *out = nullptr;
        return btkComm::kNotConnected;
    }
    int32_t MakeConnection(btkConnectionImpl**) override { return btkComm::kNotConnected; }
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override {
        return btkCLInstantiatorImpl::OnSignal(value, userData, handlerData);
    }
};

// One sink serves all three kinds, and each event adds a name and a comma. Comparing the whole log
// therefore checks order and number at once: a repeated or extra event makes the text differ.
struct Heard : btkConnectionImpl::EventSink, btkAcceptorImpl::EventSink, btkConnectorImpl::EventSink {
    void OnConnectionInputOpened(btkConnectionImpl*, btkIStream*) override { log += "opened,"; }
    void OnConnectionInputPending(btkConnectionImpl*, intptr_t) override { log += "input,"; }
    void OnConnectionOutputCompleted(btkConnectionImpl*, void* value) override {
        log += "output:" + std::to_string(reinterpret_cast<intptr_t>(value)) + ",";
    }
    void OnConnectionFinished(btkConnectionImpl*) override { log += "finished,"; }
    void OnConnectionPending(btkAcceptorImpl*) override { log += "pending,"; }
    void OnAcceptorFinished(btkAcceptorImpl*) override { log += "acceptor-finished,"; }
    void OnConnected(btkConnectorImpl*) override { log += "connected,"; }
    void OnConnectorFinished(btkConnectorImpl*) override { log += "connector-finished,"; }
    std::string log;
};

// Takes the object's lock itself. The mutex is not recursive, so a caller must not already hold
// it.
void finish(btkEvObject* object) {
    std::lock_guard<std::mutex> held(object->Lock());
    object->RequestFinish();
}

void release(btkIStream* stream) {
    stream->Release();
}

TEST(Connection, AnnouncesOnlyTheInputOpenedWhenItsCountdownRunsOut) {
    auto* connection = new FakeConnection;
    Heard heard;
    // The sink is a local variable, so the test takes a reference that it never gives back;
    // balanced releases by the connection then cannot bring the count to zero.
    heard.AddRef();
    // A connection is waiting from its creation, whereas the acceptor test sees this state after
    // Start.
    EXPECT_EQ(connection->Flags(), kWaiting);
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(connection->SetSink(&heard, btkEv::kPumpBound, &handler));
    struct Step {
        const char* what;
        int32_t countdown; // 0 resets, -1 leaves it
        const char* heard;
    };
    // The rows build on each other. An announcement uses the countdown up, so the second input is
    // silent. A reset makes the next input count again, and a countdown of 1 lets one input pass
    // before the following one is announced.
    const Step steps[] = {
        {"the first input after creation is announced", -1, "opened,"},
        {"the second is not", -1, ""},
        {"after a reset the next one is", 0, "opened,"},
        {"with a countdown of 1 the next one is not", 1, ""},
        {"and the one after it is", -1, "opened,"},
    };
    for (const Step& step : steps) {
        if (step.countdown == 0) {
            connection->ResetInputCountdown();
        } else if (step.countdown > 0) {
            connection->SetInputCountdown(step.countdown);
        }
        heard.log.clear();
        btkIStream* input = nullptr;
        ASSERT_EQ(connection->OpenInput(&input, nullptr, nullptr), 0) << step.what;
        // No drive is needed before this check: the opened event reaches the sink during OpenInput
        // and not through the queue.
        EXPECT_EQ(heard.log, step.heard) << step.what;
        release(input);
    }
    // Zero is not a valid countdown; going back to announcing the next input has its own call,
    // ResetInputCountdown.
    EXPECT_EQ(connection->SetInputCountdown(0), btkComm::kInvalidArg);
    btkIStream* filled = nullptr;
    ASSERT_EQ(connection->OpenInput(&filled, nullptr, nullptr), 0);
    // The out pointer still holds the stream of the call before. It is refused instead of
    // overwritten, which would lose that stream's reference, so a single release is enough.
    EXPECT_EQ(connection->OpenInput(&filled, nullptr, nullptr), btkComm::kInvalidArg);
    release(filled);
    finish(connection);
    drive(handler);
    connection->Release();
    handler->Release();
    btkNtfEmptyNodeCache();
}

TEST(Connection, RefusesOutputWhileEndingAndWhenFinished) {
    auto* connection = new FakeConnection;
    // Keeps the first End from completing: it leaves the connection ending, and the second End
    // takes it to finished.
    connection->executeResult = kPending;
    struct Step {
        const char* what;
        bool end;
        int32_t status;
    };
    const Step steps[] = {
        {"active", false, 0},
        {"ending with its work step pending", true, btkComm::kEnding},
        {"finished once the pending end completes", true, btkComm::kNotConnected},
    };
    for (const Step& step : steps) {
        if (step.end) {
            // The lock covers only End and is dropped with this block, before the connection is
            // called again below.
            std::lock_guard<std::mutex> held(connection->Lock());
            connection->End(false);
        }
        btkOStream* output = nullptr;
        EXPECT_EQ(connection->OpenOutput(&output, false, nullptr, nullptr, false, nullptr), step.status)
            << step.what;
        btkMemStream body;
        body.OpenDefault();
        EXPECT_EQ(connection->Send(&body, 0, false, nullptr, nullptr, 0, 0), step.status) << step.what;
        // A refused open leaves the pointer null, so only the active step has a stream to release.
        if (output != nullptr) {
            output->Release();
        }
    }
    EXPECT_EQ(connection->GetStatus(), btkComm::kNotConnected);
    connection->Release();
}

TEST(Connection, InputAndOutputSignalsReachTheSinkAndRearmTheInput) {
    auto* connection = new FakeConnection;
    Heard heard;
    heard.AddRef();
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(connection->SetSink(&heard, btkEv::kPumpBound, &handler));
    {
        // Both signals are posted under one hold of the lock, and they must be delivered in the
        // order in which they were posted.
        std::lock_guard<std::mutex> held(connection->Lock());
        connection->NotifyInput(nullptr, 0);
        connection->NotifyOutputDone(reinterpret_cast<void*>(intptr_t{7}));
    }
    // Nothing is heard yet, because a pump-bound handler's signals wait for drive.
    EXPECT_EQ(heard.log, "");
    drive(handler);
    EXPECT_EQ(heard.log, "input,output:7,");
    // Only the input signal arms the input again.
    EXPECT_EQ(connection->armed, 1);
    EXPECT_EQ(connection->PendingCount(), 1);
    // The input is still armed at this point, so this also covers finishing with an operation
    // outstanding. The log must gain only the finished event.
    finish(connection);
    drive(handler);
    EXPECT_EQ(heard.log, "input,output:7,finished,");
    connection->Release();
    handler->Release();
    btkNtfEmptyNodeCache();
}

TEST(Acceptor, StartsOnceAndHandsOverPendingConnectionsInOrder) {
    auto* acceptor = new FakeAcceptor;
    Heard heard;
    heard.AddRef();
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(acceptor->SetSink(&heard, btkEv::kPumpBound, &handler));
    btkCommLinkImpl* link = nullptr;
    // Taking from an acceptor with nothing pending, even before Start, is an ordinary refusal and
    // leaves the link null.
    EXPECT_EQ(acceptor->TakePending(&link, nullptr), btkComm::kNotConnected);
    EXPECT_EQ(link, nullptr);

    EXPECT_EQ(acceptor->Start(0, 0), kOk);
    EXPECT_EQ(acceptor->Flags(), kWaiting);
    EXPECT_EQ(acceptor->armed, 1);
    // A second Start has its own status, different from the kFailed that an ended acceptor gives
    // at the close of this test.
    EXPECT_EQ(acceptor->Start(0, 0), btkComm::kAlreadyStarted);

    FakeConnection* connections[2] = {new FakeConnection, new FakeConnection};
    {
        std::lock_guard<std::mutex> held(acceptor->Lock());
        for (FakeConnection* connection : connections) {
            acceptor->AddPending(connection);
        }
        // The lock is held here, hence this variant; the connector test calls NotifyPending
        // without holding it. One signal covers both connections, so whoever hears it has to take
        // links until none is left.
        acceptor->NotifyPendingUnlocked();
    }
    drive(handler);
    EXPECT_EQ(heard.log, "pending,");
    for (FakeConnection* expected : connections) {
        btkCommLinkImpl* taken = nullptr;
        btkEvBaseHandler* linkHandler = nullptr;
        // Links come out first in, first out. Asking for the handler as well hands over a
        // reference to it, which is released separately from the link.
        ASSERT_EQ(acceptor->TakePending(&taken, &linkHandler), 0);
        EXPECT_EQ(taken, static_cast<btkCommLinkImpl*>(expected));
        EXPECT_NE(linkHandler, nullptr);
        // Once it has been taken, a connection has begun exactly one pending operation.
        EXPECT_EQ(expected->armed, 1);
        linkHandler->Release();
        finish(taken);
        taken->Release();
    }
    EXPECT_EQ(acceptor->PendingCount(), 0);

    btkCommEndpoint* endpoint = nullptr;
    // The fake acceptor has no endpoint to offer, and that is reported as a status.
    EXPECT_EQ(acceptor->GetEndpoint(&endpoint), btkComm::kNoEndpoint);
    {
        std::lock_guard<std::mutex> held(acceptor->Lock());
        acceptor->RequestEnd();
    }
    drive(handler);
    EXPECT_EQ(heard.log, "pending,acceptor-finished,");
    EXPECT_EQ(acceptor->Start(0, 0), kFailed);
    acceptor->Release();
    handler->Release();
    btkNtfEmptyNodeCache();
}

TEST(Connector, FinishesAfterItsOneConnection) {
    auto* connector = new FakeConnector;
    Heard heard;
    heard.AddRef();
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(connector->SetSink(&heard, btkEv::kPumpBound, &handler));
    ASSERT_EQ(connector->Start(0, 0), kOk);
    // The single notification leads to both events: a connector finishes by itself after its
    // connection, so this test never calls finish.
    connector->NotifyPending();
    drive(handler);
    EXPECT_EQ(heard.log, "connected,connector-finished,");
    EXPECT_EQ(connector->Flags() & kFinished, kFinished);
    EXPECT_EQ(connector->disarmed, 1);
    connector->Release();
    handler->Release();
    btkNtfEmptyNodeCache();
}

// Makes the objects its test case asks for.
class FakeTransport : public btkTransportImplBase {
public:
    int32_t Shutdown(btkEvHandler*, intptr_t, intptr_t) override { return 0; }
    btkString NormalizeAddress(const char* url) override { return btkString(url); }
    btkString MakeURL(const char* address) override { return btkString(address); }
    int32_t MakeEndpoint(btkCommEndpoint**, const char*) override { return btkComm::kNoTransport; }
    int32_t DoCreateAcceptor(btkAcceptorImpl** out, const char*, intptr_t) override {
        // On failure the out pointer is not written, so what the caller sees depends on the base
        // class alone.
        if (makeStatus != 0) {
            return makeStatus;
        }
        auto* acceptor = new FakeAcceptor;
        // Passes the setting on, so that the failure comes only when a handler is wanted for an
        // acceptor that has already been made.
        acceptor->handlerOk = handlerOk;
        made = acceptor;
        *out = acceptor;
        return 0;
    }
    int32_t DoCreateConnector(btkConnectorImpl**, const char*, intptr_t) override { return makeStatus; }
    int32_t makeStatus = 0;
    bool handlerOk = true;
    FakeAcceptor* made = nullptr;
};

TEST(TransportBase, CreatesAcceptorsWithTheirHandlerOrLeavesNothingBehind) {
    struct Case {
        const char* what;
        intptr_t context;
        bool slot;
        int32_t makeStatus;
        bool handlerOk;
        int32_t status;
    };
    // The caller must give a context or a handler slot: 5 with no slot is accepted, 0 with no slot
    // is not. The last two rows fail at different stages, before and after the acceptor exists,
    // and must both leave the caller with null pointers.
    const Case cases[] = {
        {"with a handler slot", 0, true, 0, true, 0},
        {"with a context and no slot", 5, false, 0, true, 0},
        {"neither context nor slot", 0, false, 0, true, btkComm::kInvalidArg},
        {"the subclass fails", 5, true, kPortInUse, true, kPortInUse},
        {"no handler can be made", 5, true, 0, false, btkComm::kNoMemory},
    };
    for (const Case& c : cases) {
        // The transport lives until the end of the row and so outlasts the acceptor it created.
        FakeTransport transport;
        transport.makeStatus = c.makeStatus;
        transport.handlerOk = c.handlerOk;
        btkAcceptorImpl* acceptor = nullptr;
        btkEvBaseHandler* handler = nullptr;
        EXPECT_EQ(transport.CreateAcceptor(&acceptor, "127.0.0.1:0", c.context, c.slot ? &handler : nullptr),
                  c.status)
            << c.what;
        EXPECT_EQ(acceptor != nullptr, c.status == 0) << c.what;
        // A handler is handed out only when a slot was given and the call succeeded; the caller
        // then owns a reference to it.
        EXPECT_EQ(handler != nullptr, c.status == 0 && c.slot) << c.what;
        if (acceptor != nullptr) {
            acceptor->Start(0, 0);
            finish(acceptor);
            acceptor->Release();
        }
        if (handler != nullptr) {
            handler->Release();
        }
    }
    FakeTransport transport;
    btkConnectorImpl* connector = nullptr;
    btkEvBaseHandler* handler = nullptr;
    // Context and slot are valid and only the address is null. The fake would return 0, so this
    // status is the base class's own.
    EXPECT_EQ(transport.CreateConnector(&connector, nullptr, 5, &handler), btkComm::kInvalidArg);
}

// The first transport starts the COMMAPI loggers and leaves their stop for the exit; a clean-up
// registered before that transport runs after the stop. Run apart: a fresh process.
TEST(TransportBase, TheFirstTransportStartsTheLoggersAndTheExitStopsThem) {
    // In this style the child process runs the test program anew instead of going on from a fork,
    // so loggers started by earlier tests do not exist in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code names the step that went wrong: 2 for a logger before any transport, 3 for
    // none after one, 4 for a logger still there at the end. The final 0 comes from the exit
    // handler, whose _exit replaces the status given to std::exit.
    EXPECT_EXIT(
        {
            std::atexit([] { _exit(btk_commapi_logger("Connection") == nullptr ? 0 : 4); });
            if (btk_commapi_logger("Connection") != nullptr)
                _exit(2);
            { FakeTransport transport; }
            if (btk_commapi_logger("Connection") == nullptr)
                _exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CommLinks, NameTheirEventsByKind) {
    auto* connection = new FakeConnection;
    auto* acceptor = new FakeAcceptor;
    struct Case {
        btkEvObject* object;
        int32_t code;
        const char* name;
    };
    // The same number means different things to different kinds: 4161 is INPUT_PENDING for a
    // connection and UNKNOWN for an acceptor. A code that a kind does not use gives a name too,
    // never null.
    const Case cases[] = {
        {connection, 4160, "UNKNOWN"},          {connection, 4161, "INPUT_PENDING"},
        {connection, 4162, "OUTPUT_COMPLETED"}, {connection, 1, "UNKNOWN"},
        {acceptor, 4160, "CONNECTION_PENDING"}, {acceptor, 4161, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.object->GetEventName(c.code), c.name) << c.code;
    }
    finish(connection);
    connection->Release();
    // The acceptor is started before it is finished, as in the transport test; the connection is
    // already waiting when it is made and has no such step.
    acceptor->Start(0, 0);
    finish(acceptor);
    acceptor->Release();
}

} // namespace
