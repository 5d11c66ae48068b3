#include "basictk/asyncore/srcsocktp/sock_links.h"

#include "basictk/asyncore/srcaevents/ev_pump.h"
#include "basictk/asyncore/tests/srcaevents/told_handler.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "platform/process/process.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMessages = 1000;
constexpr int kMessageSize = 16;

// Bytes a read gets without waiting.
int64_t buffered(btkIStream* input) {
    auto* stream = dynamic_cast<btkSocketStream*>(input);
    btkSocketStreamBuf* buffer = stream->EventBuffer()->Buffer();
    return buffer->InputEnd() - buffer->InputBegin();
}

// The connection that acceptor announced, its notices going to sink in mode; null when none.
btkConnectionImpl* take_connection(btkAcceptorImpl* acceptor, btkConnectionImpl::EventSink* sink,
                                   int32_t mode) {
    btkCommLinkImpl* link = nullptr;
    if (acceptor->TakePending(&link, nullptr) != 0) {
        return nullptr;
    }
    auto* connection = static_cast<btkConnectionImpl*>(link);
    connection->SetSink(sink, mode, nullptr);
    return connection;
}

// The receiving side: takes each connection the acceptor announces and reads whole messages.
struct Server : btkAcceptorImpl::EventSink, btkConnectionImpl::EventSink {
    void OnConnectionPending(btkAcceptorImpl* acceptor) override {
        btkConnectionImpl* connection = take_connection(acceptor, this, btkEv::kThreaded);
        if (connection == nullptr) {
            return;
        }
        std::lock_guard<std::mutex> held(guard);
        accepted = connection;
        changed.notify_all();
    }
    void OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) override {
        btkIStream* input = nullptr;
        const int32_t status = connection->OpenInput(&input, nullptr, nullptr);
        if (status != 0) {
            return;
        }
        // Whole messages only: a message started is read to its end.
        while (buffered(input) > 0) {
            char message[kMessageSize + 1] = {};
            if (input->ReadBytes(message, kMessageSize) != kMessageSize) {
                break;
            }
            char expected[kMessageSize + 1];
            std::snprintf(expected, sizeof expected, "message %08d", received);
            std::lock_guard<std::mutex> held(guard);
            wrong += std::strcmp(message, expected) != 0 ? 1 : 0;
            ++received;
            changed.notify_all();
        }
        input->Release();
        connection->ResetInputCountdown();
    }
    void OnConnectionEnd(btkConnectionImpl* connection) override {
        btkIStream* input = nullptr;
        std::lock_guard<std::mutex> held(guard);
        endStatus = connection->OpenInput(&input, nullptr, nullptr);
        ended = true;
        changed.notify_all();
    }
    void OnConnectionFinished(btkConnectionImpl*) override { count_finish(); }
    void OnAcceptorFinished(btkAcceptorImpl*) override { count_finish(); }
    void count_finish() {
        std::lock_guard<std::mutex> held(guard);
        ++finished;
        changed.notify_all();
    }
    // A generous guard against a hang; not a timing check.
    template <typename Done> bool wait(Done done) {
        std::unique_lock<std::mutex> held(guard);
        return changed.wait_for(held, std::chrono::seconds(60), done);
    }

    std::mutex guard;
    std::condition_variable changed;
    btkConnectionImpl* accepted = nullptr;
    int received = 0;
    int wrong = 0;
    bool ended = false;
    int32_t endStatus = -1;
    int finished = 0;
};

struct Client : btkConnectorImpl::EventSink {
    void OnConnected(btkConnectorImpl* connector) override {
        btkCommLinkImpl* link = nullptr;
        const int32_t status = connector->TakePending(&link, nullptr);
        std::lock_guard<std::mutex> held(guard);
        connection = status == 0 ? static_cast<btkConnectionImpl*>(link) : nullptr;
        done = true;
        changed.notify_all();
    }
    void OnConnectorFinished(btkConnectorImpl*) override {
        std::lock_guard<std::mutex> held(guard);
        finished = true;
        changed.notify_all();
    }
    std::mutex guard;
    std::condition_variable changed;
    btkConnectionImpl* connection = nullptr;
    bool done = false;
    bool finished = false;
};

// Connects to port, waits for the connection and sends the numbered messages.
bool connect_and_send(btkSockTransport& transport, Client& client, const std::string& port,
                      btkConnectorImpl** connector) {
    if (transport.CreateConnector(connector, ("otherhost" + port).c_str(), btkEv::kThreaded, nullptr) != 0 ||
        !(*connector)->SetSink(&client, btkEv::kThreaded, nullptr) || (*connector)->Start(0, 0) != 0) {
        return false;
    }
    {
        std::unique_lock<std::mutex> held(client.guard);
        if (!client.changed.wait_for(held, std::chrono::seconds(60), [&] { return client.done; }) ||
            client.connection == nullptr) {
            return false;
        }
    }
    for (int i = 0; i < kMessages; ++i) {
        btkOStream* output = nullptr;
        if (client.connection->OpenOutput(&output, false, nullptr, nullptr, false, nullptr) != 0) {
            return false;
        }
        // Room for any int: i stays below kMessages, so the text is kMessageSize bytes.
        char message[32];
        std::snprintf(message, sizeof message, "message %08d", i);
        output->WriteBytes(message, kMessageSize);
        output->Release(); // the message goes out now, in one piece
    }
    return true;
}

// An acceptor on a system-chosen loopback port, its endpoint printed; its port as ":port".
std::string listen(btkSockTransport& transport, Server& server, btkAcceptorImpl** acceptor) {
    if (transport.CreateAcceptor(acceptor, "127.0.0.1:0", btkEv::kThreaded, nullptr) != 0 ||
        !(*acceptor)->SetSink(&server, btkEv::kThreaded, nullptr) || (*acceptor)->Start(0, 0) != 0) {
        return "";
    }
    btkCommEndpoint* endpoint = nullptr;
    if ((*acceptor)->GetEndpoint(&endpoint) != 0) {
        return "";
    }
    const std::string hostPort = endpoint->GetHostPort().c_str();
    endpoint->Release();
    std::printf("acceptor endpoint %s\n", hostPort.c_str());
    return hostPort.substr(hostPort.rfind(':'));
}

// An acceptor of transport and a connector whose connection to it has sent the numbered messages.
bool connected_pair(btkSockTransport& transport, Server& server, Client& client, btkAcceptorImpl** acceptor,
                    btkConnectorImpl** connector) {
    server.AddRef();
    client.AddRef();
    const std::string port = listen(transport, server, acceptor);
    return !port.empty() && connect_and_send(transport, client, port, connector) &&
           server.wait([&] { return server.received == kMessages; });
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The checksum that sha256sum gives for a file.
std::string sha256_of(const std::string& path) {
    plat::proc::SpawnRequest request;
    request.argv = {"/bin/sh", "-c", "sha256sum \"$0\" > \"$0.sum\"", path};
    plat::proc::Process sum;
    if (plat::proc::spawn(request, sum) != plat::proc::Result::kOk ||
        sum.wait(-1) != plat::proc::Result::kOk) {
        return "";
    }
    const std::string line = read_file(path + ".sum");
    return line.substr(0, line.find(' '));
}

constexpr int64_t kSidebandSize = 50 << 20;

// Bytes that repeat only after a long way.
std::string pattern(int64_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int64_t i = 0; i < size; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>((i * 7919) >> 8);
    }
    return bytes;
}

std::string read_all(btkIStream* input) {
    std::string bytes;
    char piece[65536];
    for (int64_t got = 0; (got = input->ReadBytes(piece, sizeof piece)) > 0;) {
        bytes.append(piece, static_cast<size_t>(got));
    }
    return bytes;
}

// Writes a sideband stream of bytes on connection; its identifier, or empty.
std::string send_sideband(btkConnectionImpl* connection, const std::string& bytes) {
    btkOStream* output = nullptr;
    btkString id;
    if (connection->OpenOutput(&output, true, "big", &id, false, nullptr) != 0) {
        return "";
    }
    output->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    output->Release(); // queued for the tunnel's reader
    return id.c_str();
}

// A reader's connection to the writer at id's port, once the writer answered its greeting with id's
// tunnel and token; null when it did not.
btkSocketStream* join_tunnel(const btkSidebandId& id) {
    auto* stream = new btkSocketStream;
    stream->AddRef();
    btkNetAddress writer(id.port, "127.0.0.1");
    int32_t answer = -1;
    if (stream->Connect(writer, btkTimeVal{10, 0}) &&
        (stream->SetReadTimeout(btkTimeVal{60, 0}), btk_tunnel_write_hello(*stream, id.tunnel, id.token)) &&
        stream->Read(answer).IsGood() && answer == id.tunnel) {
        return stream;
    }
    stream->Close();
    stream->Release();
    return nullptr;
}

bool tunnel_answers(const btkSidebandId& id) {
    btkSocketStream* stream = join_tunnel(id);
    if (stream == nullptr) {
        return false;
    }
    stream->Close();
    stream->Release();
    return true;
}

// The client closes its connection, the server sees the peer close, and everything ends. The sinks
// live on the caller's stack: every notice to them has come before this returns.
void close_and_end(Server& server, Client& client, btkAcceptorImpl* acceptor, btkConnectorImpl* connector) {
    EXPECT_EQ(client.connection->Close(), 0);
    ASSERT_TRUE(server.wait([&] { return server.ended; }));
    EXPECT_EQ(server.endStatus, btkSock::kPeerClosed);
    client.connection->Release();
    server.accepted->Release();
    {
        std::lock_guard<std::mutex> held(acceptor->Lock());
        acceptor->RequestEnd();
    }
    EXPECT_TRUE(server.wait([&] { return server.finished == 2; }));
    {
        std::unique_lock<std::mutex> held(client.guard);
        EXPECT_TRUE(client.changed.wait_for(held, std::chrono::seconds(60), [&] { return client.finished; }));
    }
    acceptor->Release();
    connector->Release();
}

// Run as a child by the test below: sends to the parent's port, then waits to be killed.
TEST(SockLinks, SendsToAParentUntilKilled) {
    const char* port = std::getenv("ASYNCORE_PEER_PORT");
    if (port == nullptr) {
        GTEST_SKIP() << "only run by "
                        "SockLinks.AnotherProcessSendsMessagesAndASidebandStreamAndItsKillEndsTheConnection";
    }
    btkSockTransport transport;
    Client client;
    client.AddRef();
    btkConnectorImpl* connector = nullptr;
    ASSERT_TRUE(connect_and_send(transport, client, port, &connector));
    const std::string bytes = pattern(kSidebandSize);
    std::ofstream("peer_source.bin", std::ios::binary).write(bytes.data(), kSidebandSize);
    const std::string id = send_sideband(client.connection, bytes);
    ASSERT_FALSE(id.empty());
    // Renamed into place, so the parent never reads half an identifier.
    std::ofstream("peer_id.tmp") << id;
    std::rename("peer_id.tmp", "peer_id.txt");
    // Its parent kills it; should the parent end first, nobody will.
    const pid_t parent = getppid();
    ulmar::test::wait_until([parent] { return getppid() != parent; });
    std::_Exit(1); // not killed: the parent failed
}

TEST(SockLinks, AnotherProcessSendsMessagesAndASidebandStreamAndItsKillEndsTheConnection) {
    btkSockTransport transport;
    Server server;
    server.AddRef();
    btkAcceptorImpl* acceptor = nullptr;
    const std::string port = listen(transport, server, &acceptor);
    ASSERT_FALSE(port.empty());

    // Only the loopback address listens at the port.
    plat::proc::SpawnRequest listing;
    listing.argv = {"/bin/sh", "-c", "ss -ltn > listening.txt"};
    plat::proc::Process ss;
    ASSERT_EQ(plat::proc::spawn(listing, ss), plat::proc::Result::kOk);
    ASSERT_EQ(ss.wait(-1), plat::proc::Result::kOk);
    const std::string listening = read_file("listening.txt");
    EXPECT_NE(listening.find("127.0.0.1" + port + " "), std::string::npos) << listening;
    EXPECT_EQ(listening.find("0.0.0.0" + port + " "), std::string::npos) << listening;
    EXPECT_EQ(listening.find("*" + port + " "), std::string::npos) << listening;

    std::vector<std::string> environment;
    for (const char* name : {"ULMAR_REGISTRY_DIR", "XDG_RUNTIME_DIR", "HOME", "PATH"}) {
        if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    environment.push_back("ASYNCORE_PEER_PORT=" + port);
    plat::proc::SpawnRequest request;
    request.argv = {"/proc/self/exe", "--gtest_filter=SockLinks.SendsToAParentUntilKilled"};
    request.environment = &environment;
    // What an earlier run left must not pass for this peer's answer.
    std::remove("peer_id.txt");
    plat::proc::Process peer;
    ASSERT_EQ(plat::proc::spawn(request, peer), plat::proc::Result::kOk);
    // A failed check ends the test early: the peer goes with it rather than lingering.
    struct KillAtEnd {
        plat::proc::Process& process;
        ~KillAtEnd() {
            if (process.running()) {
                process.terminate();
                process.wait(-1);
            }
        }
    } killAtEnd{peer};
    ASSERT_TRUE(server.wait([&] { return server.received == kMessages; }));
    EXPECT_EQ(server.wrong, 0);

    // The peer's sideband stream, by the identifier it announced.
    std::string id;
    ulmar::test::wait_until([&id] { return !(id = read_file("peer_id.txt")).empty(); });
    ASSERT_FALSE(id.empty());
    btkIStream* input = nullptr;
    ASSERT_EQ(server.accepted->OpenInput(&input, nullptr, id.c_str()), 0);
    const std::string received = read_all(input);
    input->Release();
    std::ofstream("peer_received.bin", std::ios::binary)
        .write(received.data(), static_cast<int64_t>(received.size()));
    const std::string expected = sha256_of("peer_source.bin");
    EXPECT_EQ(expected.size(), 64u);
    EXPECT_EQ(sha256_of("peer_received.bin"), expected);
    for (const char* file : {"peer_source.bin", "peer_received.bin", "peer_id.txt"}) {
        std::remove(file);
    }

    ASSERT_EQ(peer.terminate(), plat::proc::Result::kOk);
    int code = 0;
    peer.wait(-1, &code);
    EXPECT_EQ(code, 128 + 9);
    ASSERT_TRUE(server.wait([&] { return server.ended; }));
    EXPECT_EQ(server.endStatus, btkSock::kPeerClosed);

    server.accepted->Release();
    {
        std::lock_guard<std::mutex> held(acceptor->Lock());
        acceptor->RequestEnd();
    }
    // The sinks live on this stack: every notice to them has come before the test returns.
    EXPECT_TRUE(server.wait([&] { return server.finished == 2; }));
    acceptor->Release();
}

TEST(SockLinks, ASidebandStreamArrivesWholeAndOnlyItsTokenJoinsTheTunnel) {
    btkSockTransport transport;
    Server server;
    Client client;
    btkAcceptorImpl* acceptor = nullptr;
    btkConnectorImpl* connector = nullptr;
    ASSERT_TRUE(connected_pair(transport, server, client, &acceptor, &connector));

    const std::string source = pattern(kSidebandSize);
    std::ofstream("sideband_source.bin", std::ios::binary).write(source.data(), kSidebandSize);
    const btkString id = send_sideband(client.connection, source).c_str();
    ASSERT_FALSE(id.IsEmpty());

    // A peer that knows the tunnel's port and id but not its token is closed without an answer; the
    // writer keeps waiting for the reader that has it.
    btkSidebandId announced;
    ASSERT_TRUE(btk_sideband_id_parse(id.c_str(), &announced));
    btkSidebandId forged = announced;
    forged.token[0] ^= 0x5A;
    EXPECT_FALSE(tunnel_answers(forged));

    btkIStream* input = nullptr;
    ASSERT_EQ(server.accepted->OpenInput(&input, nullptr, id.c_str()), 0);
    const std::string received = read_all(input);
    input->Release();
    ASSERT_EQ(static_cast<int64_t>(received.size()), kSidebandSize);
    std::ofstream("sideband_received.bin", std::ios::binary).write(received.data(), kSidebandSize);
    const std::string expected = sha256_of("sideband_source.bin");
    EXPECT_EQ(expected.size(), 64u);
    EXPECT_EQ(sha256_of("sideband_received.bin"), expected);
    std::remove("sideband_source.bin");
    std::remove("sideband_received.bin");
    btkIStream* again = nullptr;
    EXPECT_EQ(server.accepted->OpenInput(&again, nullptr, "1|2"), btkComm::kNotFound);

    close_and_end(server, client, acceptor, connector);
}

// The connection's notices of finished output, by the value they carry.
struct OutputTold : btkConnectionImpl::EventSink {
    void OnConnectionOutputCompleted(btkConnectionImpl*, void* value) override {
        std::lock_guard<std::mutex> held(guard);
        told.push_back(reinterpret_cast<intptr_t>(value));
        changed.notify_all();
    }
    void OnConnectionFinished(btkConnectionImpl*) override {
        std::lock_guard<std::mutex> held(guard);
        finished = true;
        changed.notify_all();
    }
    // What was told once value was (or after a generous guard against a hang).
    std::vector<intptr_t> WaitFor(intptr_t value) {
        std::unique_lock<std::mutex> held(guard);
        changed.wait_for(held, std::chrono::seconds(60),
                         [&] { return std::find(told.begin(), told.end(), value) != told.end(); });
        return told;
    }
    bool WaitForFinish() {
        std::unique_lock<std::mutex> held(guard);
        return changed.wait_for(held, std::chrono::seconds(60), [&] { return finished; });
    }
    std::mutex guard;
    std::condition_variable changed;
    std::vector<intptr_t> told;
    bool finished = false;
};

// A connected pair whose connector's connection has sent the numbered messages and tells of its
// finished output.
class ToldPair : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connected_pair(transport, server, client, &acceptor, &connector));
        output.AddRef();
        ASSERT_TRUE(client.connection->SetSink(&output, btkEv::kThreaded, nullptr));
        told_ = true;
    }
    // The sinks are this fixture's: the connection's last notice, its finish after the test has closed
    // it, must have come before the fixture goes.
    void TearDown() override {
        if (told_) {
            EXPECT_TRUE(output.WaitForFinish());
        }
    }

    btkSockTransport transport;
    Server server;
    Client client;
    btkAcceptorImpl* acceptor = nullptr;
    btkConnectorImpl* connector = nullptr;
    OutputTold output;
    bool told_ = false;
};

// A sent stream travels through a sideband whose identifier the send hands back: with its length it is
// read as the tunnel's reader takes it, with -1 it is copied at once. Only a stream that went over
// whole is told as sent.
TEST_F(ToldPair, ASentStreamGoesThroughTheSidebandItsSendNames) {

    struct Case {
        const char* what;
        int64_t size;
        int64_t length;
        intptr_t value;
        int64_t received;
    };
    const Case cases[] = {
        {"a source shorter than its length", 1000, 2000, 3, 1000},
        {"a known length", 300000, 300000, 1, 300000},
        {"a length of -1", 200000, -1, 2, 200000},
    };
    for (const Case& c : cases) {
        const std::string bytes = pattern(c.size);
        auto* source = new btkMemStream;
        source->AddRef();
        ASSERT_TRUE(source->OpenDefault());
        source->WriteBytes(bytes.data(), c.size);
        source->SeekRead(0);
        btkString id;
        ASSERT_EQ(client.connection->Send(source, c.length, true, "stream", &id, 1, c.value), 0) << c.what;
        source->Release();
        btkIStream* input = nullptr;
        ASSERT_EQ(server.accepted->OpenInput(&input, nullptr, id.c_str()), 0) << c.what;
        const std::string received = read_all(input);
        input->Release();
        EXPECT_EQ(static_cast<int64_t>(received.size()), c.received) << c.what;
        EXPECT_EQ(received, bytes.substr(0, received.size())) << c.what;
    }
    EXPECT_EQ(output.WaitFor(2), (std::vector<intptr_t>{1, 2}));
    // A frame announces its length in 32 bits.
    btkMemStream empty;
    empty.OpenDefault();
    btkString unsent;
    EXPECT_EQ(client.connection->Send(&empty, int64_t{1} << 32, true, "stream", &unsent, 0, 0),
              btkComm::kInvalidArg);

    close_and_end(server, client, acceptor, connector);
}

// An in-band message released with nothing in it still tells that it was written; a connection with
// no input waiting answers 166 to a reader.
TEST_F(ToldPair, AnEmptyMessageIsToldAsWrittenAndNoInputIsNoInput) {

    btkOStream* message = nullptr;
    const intptr_t value = 7;
    ASSERT_EQ(client.connection->OpenOutput(&message, false, nullptr, nullptr, true,
                                            reinterpret_cast<void*>(value)),
              0);
    message->Release();
    EXPECT_EQ(output.WaitFor(value), (std::vector<intptr_t>{value}));
    btkIStream* input = nullptr;
    EXPECT_EQ(server.accepted->OpenInput(&input, nullptr, nullptr), btkSock::kNoInput);
    EXPECT_EQ(input, nullptr);

    close_and_end(server, client, acceptor, connector);
}

struct Frame {
    int32_t sequence;
    std::string payload;
    bool chunked;
};

// A tunnel's writer made by hand: answers the first reader's greeting and sends it frames.
class HandWriter {
public:
    explicit HandWriter(std::vector<Frame> frames) {
        listening_ = server_.Listen(0, "127.0.0.1");
        thread_ = std::thread([this, frames = std::move(frames)] { serve(frames); });
    }
    ~HandWriter() { thread_.join(); }
    bool Listening() const { return listening_; }
    btkSidebandId Id(int32_t sequence) {
        btkSidebandId id;
        id.port = server_.GetPort();
        id.tunnel = 3;
        id.sequence = sequence;
        return id;
    }

private:
    void serve(const std::vector<Frame>& frames) {
        auto* stream = new btkSocketStream;
        stream->AddRef();
        int32_t tunnel = -1;
        unsigned char token[btkTunnel::kTokenSize];
        if (listening_ && server_.WaitForClient(btkTimeVal{60, 0}) &&
            server_.AcceptInto(stream, btkTimeVal{0, 0}) && btk_tunnel_read_hello(*stream, &tunnel, token)) {
            stream->Write(tunnel).Flush();
            for (const Frame& frame : frames) {
                btk_tunnel_write_frame(*stream, frame.sequence, frame.payload.data(),
                                       static_cast<int32_t>(frame.payload.size()), frame.chunked, 4096);
            }
        }
        stream->Close();
        stream->Release();
    }

    btkServerSocket server_;
    bool listening_ = false;
    std::thread thread_;
};

// One connection of a tunnel carries its frames; each reader gets its own frame whole, in whatever
// order the readers ask, while the frames that came first are few enough to keep.
TEST(SockLinks, AReaderGetsItsFrameWhateverTheOrderOfTheRequests) {
    std::vector<Frame> early;
    for (int32_t sequence = 100; sequence <= 100 + btkTunnel::kMaxEarlyFrames; ++sequence) {
        early.push_back({sequence, "early", false});
    }
    early.push_back({0, "late", false});
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        // Sequences in the order they are asked for, with what each reader gets.
        std::vector<std::pair<int32_t, std::string>> asks;
    };
    const std::string big = pattern(300000);
    const Case cases[] = {
        {"a payload in pieces", {{5, big, true}}, {{5, big}}},
        {"asked in the reverse order",
         {{1, "one", false}, {2, "two", true}, {3, "three", false}},
         {{3, "three"}, {1, "one"}, {2, "two"}}},
        {"more early frames than the reader keeps", early, {{0, ""}}},
    };
    for (const Case& c : cases) {
        HandWriter writer(c.frames);
        ASSERT_TRUE(writer.Listening());
        btkSidebandReaders readers;
        for (const auto& [sequence, expected] : c.asks) {
            btkIStream* input = readers.Open("big", btk_sideband_id_text(writer.Id(sequence)).c_str());
            ASSERT_NE(input, nullptr) << c.what << " " << sequence;
            EXPECT_EQ(read_all(input), expected) << c.what << " " << sequence;
            input->Release();
        }
    }
}

// A tunnel whose stream was handed over whole carries the next stream of its name; another name
// gets a tunnel of its own.
TEST(SockLinks, ASidebandTunnelIsTakenAgainByTheNextStreamOfItsName) {
    btkSidebandTunnels tunnels;
    btkSidebandReaders readers;
    const auto fetch = [&readers](const std::string& id) {
        btkIStream* input = readers.Open("big", id.c_str());
        if (input == nullptr) {
            return std::string("(refused)");
        }
        const std::string bytes = read_all(input);
        input->Release();
        return bytes;
    };
    std::string first;
    int32_t tunnel = -1;
    ASSERT_TRUE(tunnels.Open("big", &first, &tunnel));
    tunnels.Queue(tunnel, "first stream");
    EXPECT_EQ(fetch(first), "first stream");
    // Waits a while (a guard against a hang) for a transfer's end to show.
    const auto settle = [](const std::function<bool()>& shown) { ulmar::test::wait_until(shown); };
    settle([&] { return tunnels.Idle("big") != 0; });
    ASSERT_EQ(tunnels.Idle("big"), 1);
    // The first stream's pipe waits, reset, for the next.
    settle([&] { return readers.SparePipes() != 0; });
    EXPECT_EQ(readers.SparePipes(), 1);

    std::string second;
    ASSERT_TRUE(tunnels.Open("big", &second, &tunnel));
    EXPECT_EQ(tunnels.Idle("big"), 0);
    EXPECT_EQ(tunnels.Waiting(), 0) << "the tunnel's reader is still connected";
    btkSidebandId was;
    btkSidebandId now;
    ASSERT_TRUE(btk_sideband_id_parse(first.c_str(), &was));
    ASSERT_TRUE(btk_sideband_id_parse(second.c_str(), &now));
    EXPECT_EQ(now.port, was.port);
    EXPECT_EQ(now.tunnel, was.tunnel);
    EXPECT_EQ(now.sequence, was.sequence + 1);
    EXPECT_TRUE(btk_tunnel_token_equal(now.token, was.token));
    tunnels.Queue(tunnel, "second stream");
    EXPECT_EQ(fetch(second), "second stream");
    settle([&] { return readers.SparePipes() != 0; });
    EXPECT_EQ(readers.SparePipes(), 1) << "the second stream took the first one's pipe";

    std::string other;
    ASSERT_TRUE(tunnels.Open("other", &other, &tunnel));
    btkSidebandId apart;
    ASSERT_TRUE(btk_sideband_id_parse(other.c_str(), &apart));
    EXPECT_NE(apart.tunnel, was.tunnel);
}

// A reader that joins a tunnel and stops reading holds up only that tunnel: a stream of another name,
// sent in pieces to its end, still arrives.
TEST(SockLinks, AStalledReaderHoldsUpOnlyItsOwnTunnel) {
    btkSidebandTunnels tunnels;
    std::string slowId;
    int32_t slow = -1;
    ASSERT_TRUE(tunnels.Open("slow", &slowId, &slow));
    tunnels.Queue(slow, pattern(32 << 20));
    btkSidebandId slowTunnel;
    ASSERT_TRUE(btk_sideband_id_parse(slowId.c_str(), &slowTunnel));
    btkSocketStream* stalled = join_tunnel(slowTunnel);
    ASSERT_NE(stalled, nullptr);

    std::string fastId;
    int32_t fast = -1;
    ASSERT_TRUE(tunnels.Open("fast", &fastId, &fast));
    auto* source = new btkMemStream;
    source->AddRef();
    ASSERT_TRUE(source->OpenDefault());
    const std::string bytes = pattern(200000);
    source->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    source->SeekRead(0);
    tunnels.QueueStream(fast, source, btkTunnel::kChunked, {});
    source->Release();
    btkSidebandReaders readers;
    btkIStream* input = readers.Open("fast", fastId.c_str());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(read_all(input), bytes);
    input->Release();
    stalled->Close();
    stalled->Release();
}

// The write time-out of the tests below, restored when they end.
class SmallSendTimeout : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("ASYNCORE_SEND_TIMEOUT_MS", "300", 1); }
    void TearDown() override { ::unsetenv("ASYNCORE_SEND_TIMEOUT_MS"); }
};

// A reader that joins a tunnel and stops reading is dropped once its writes find it taking nothing
// for the time-out: its socket ends short of the stream, while another tunnel's stream arrives.
TEST_F(SmallSendTimeout, AStalledTunnelReaderIsDroppedAndOthersStillArrive) {
    btkSidebandTunnels tunnels;
    std::string slowId;
    int32_t slow = -1;
    ASSERT_TRUE(tunnels.Open("slow", &slowId, &slow));
    const int64_t size = 32 << 20;
    tunnels.Queue(slow, pattern(size));
    btkSidebandId slowTunnel;
    ASSERT_TRUE(btk_sideband_id_parse(slowId.c_str(), &slowTunnel));
    btkSocketStream* stalled = join_tunnel(slowTunnel);
    ASSERT_NE(stalled, nullptr);

    std::string fastId;
    int32_t fast = -1;
    ASSERT_TRUE(tunnels.Open("fast", &fastId, &fast));
    tunnels.Queue(fast, "the other stream");
    btkSidebandReaders readers;
    btkIStream* input = readers.Open("fast", fastId.c_str());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(read_all(input), "the other stream");
    input->Release();

    // Once the writer gave up (its tunnel is gone), reading gets what the socket held then, and the
    // end (its read time-out of 60 s bounds the wait).
    ASSERT_TRUE(ulmar::test::wait_until([&tunnels] { return tunnels.Count() == 1; }));
    int64_t got = 0;
    char piece[65536];
    for (int64_t n = 0; (n = stalled->ReadBytes(piece, sizeof piece)) > 0;) {
        got += n;
    }
    EXPECT_FALSE(stalled->IsTimedOut()) << "the writer never closed the tunnel";
    EXPECT_LT(got, size);
    stalled->Close();
    stalled->Release();
    EXPECT_EQ(tunnels.Idle("slow"), 0);
}

// What a connection whose peer never reads is told.
struct StalledSink : btkConnectionImpl::EventSink {
    void OnConnectionError(btkConnectionImpl*) override { tell(); }
    void OnConnectionEnd(btkConnectionImpl*) override { tell(); }
    void OnConnectionFinished(btkConnectionImpl*) override {
        std::lock_guard<std::mutex> held(guard);
        finished = true;
        changed.notify_all();
    }
    void tell() {
        std::lock_guard<std::mutex> held(guard);
        ended = true;
        changed.notify_all();
    }
    std::mutex guard;
    std::condition_variable changed;
    bool ended = false;
    bool finished = false;
};

// A peer that accepts a connection and never reads holds no other connection: while one thread's
// writes to it wait, another connection's messages all arrive; the stalled connection then ends with
// an error.
TEST_F(SmallSendTimeout, APeerThatNeverReadsIsDroppedAndHoldsNoOtherConnection) {
    btkServerSocket silent;
    ASSERT_TRUE(silent.Listen(0, "127.0.0.1"));
    btkSockTransport transport;
    Client stalledClient;
    stalledClient.AddRef();
    btkConnectorImpl* stalledConnector = nullptr;
    ASSERT_EQ(transport.CreateConnector(&stalledConnector,
                                        ("otherhost:" + std::to_string(silent.GetPort())).c_str(),
                                        btkEv::kThreaded, nullptr),
              0);
    ASSERT_TRUE(stalledConnector->SetSink(&stalledClient, btkEv::kThreaded, nullptr));
    ASSERT_EQ(stalledConnector->Start(0, 0), 0);
    {
        std::unique_lock<std::mutex> held(stalledClient.guard);
        ASSERT_TRUE(stalledClient.changed.wait_for(held, std::chrono::seconds(60),
                                                   [&] { return stalledClient.done; }));
    }
    ASSERT_NE(stalledClient.connection, nullptr);
    auto* accepted = new btkSocketStream;
    accepted->AddRef();
    ASSERT_TRUE(silent.AcceptInto(accepted, btkTimeVal{60, 0}));
    StalledSink told;
    told.AddRef();
    ASSERT_TRUE(stalledClient.connection->SetSink(&told, btkEv::kThreaded, nullptr));

    // Writes until the connection fails; the peer's socket fills after a few megabytes.
    std::thread writer([connection = stalledClient.connection] {
        const std::string piece(1 << 20, 'x');
        for (int i = 0; i < 4096; ++i) {
            btkOStream* output = nullptr;
            if (connection->OpenOutput(&output, false, nullptr, nullptr, false, nullptr) != 0) {
                return;
            }
            output->WriteBytes(piece.data(), static_cast<int64_t>(piece.size()));
            const bool good = output->IsGood();
            output->Release();
            if (!good) {
                return;
            }
        }
    });

    Server server;
    Client client;
    btkAcceptorImpl* acceptor = nullptr;
    btkConnectorImpl* connector = nullptr;
    ASSERT_TRUE(connected_pair(transport, server, client, &acceptor, &connector));
    EXPECT_EQ(server.wrong, 0);

    {
        std::unique_lock<std::mutex> held(told.guard);
        EXPECT_TRUE(told.changed.wait_for(held, std::chrono::seconds(60), [&] { return told.ended; }));
    }
    writer.join();
    close_and_end(server, client, acceptor, connector);
    stalledClient.connection->Close();
    stalledClient.connection->Release();
    {
        std::unique_lock<std::mutex> held(stalledClient.guard);
        EXPECT_TRUE(stalledClient.changed.wait_for(held, std::chrono::seconds(60),
                                                   [&] { return stalledClient.finished; }));
    }
    // The connection's last notice goes to a sink on this stack; it must have come before the return.
    {
        std::unique_lock<std::mutex> held(told.guard);
        EXPECT_TRUE(told.changed.wait_for(held, std::chrono::seconds(60), [&] { return told.finished; }));
    }
    stalledConnector->Release();
    accepted->Close();
    accepted->Release();
}

TEST(SockLinks, AConnectorsMessagesReachTheAcceptorsConnectionInOrderAndItsCloseEndsIt) {
    btkSockTransport transport;
    Server server;
    server.AddRef();
    btkAcceptorImpl* acceptor = nullptr;
    ASSERT_EQ(transport.CreateAcceptor(&acceptor, "127.0.0.1:0", btkEv::kThreaded, nullptr), 0);
    ASSERT_TRUE(acceptor->SetSink(&server, btkEv::kThreaded, nullptr));
    ASSERT_EQ(acceptor->Start(0, 0), 0);
    btkCommEndpoint* endpoint = nullptr;
    ASSERT_EQ(acceptor->GetEndpoint(&endpoint), 0);
    const std::string hostPort = endpoint->GetHostPort().c_str();
    endpoint->Release();
    const std::string port = hostPort.substr(hostPort.rfind(':'));

    Client client;
    client.AddRef();
    btkConnectorImpl* connector = nullptr;
    ASSERT_EQ(transport.CreateConnector(&connector, ("otherhost" + port).c_str(), btkEv::kThreaded, nullptr),
              0);
    ASSERT_TRUE(connector->SetSink(&client, btkEv::kThreaded, nullptr));
    ASSERT_EQ(connector->Start(0, 0), 0);
    {
        std::unique_lock<std::mutex> held(client.guard);
        ASSERT_TRUE(client.changed.wait_for(held, std::chrono::seconds(60), [&] { return client.done; }));
    }
    ASSERT_NE(client.connection, nullptr);
    ASSERT_TRUE(server.wait([&] { return server.accepted != nullptr; }));

    for (int i = 0; i < kMessages; ++i) {
        btkOStream* output = nullptr;
        ASSERT_EQ(client.connection->OpenOutput(&output, false, nullptr, nullptr, false, nullptr), 0);
        // Room for any int: i stays below kMessages, so the text is kMessageSize bytes.
        char message[32];
        std::snprintf(message, sizeof message, "message %08d", i);
        output->WriteBytes(message, kMessageSize);
        output->Release(); // the message goes out now, in one piece
    }
    ASSERT_TRUE(server.wait([&] { return server.received == kMessages; }));
    EXPECT_EQ(server.wrong, 0);

    close_and_end(server, client, acceptor, connector);
}

// Takes the acceptor's connection as a pump-bound one and reads its in-band messages from the pipe.
struct PumpReader : btkAcceptorImpl::EventSink, btkConnectionImpl::EventSink {
    // Asked by the acceptor's poll, which runs where the acceptor dispatches.
    bool OnMayAccept(btkAcceptorImpl*) override {
        std::lock_guard<std::mutex> held(guard);
        elsewhere += btk_thread_id() != pumpThread ? 1 : 0;
        ++asked;
        return true;
    }
    void OnConnectionPending(btkAcceptorImpl* acceptor) override {
        btkConnectionImpl* connection = take_connection(acceptor, this, btkEv::kPumpBound);
        if (connection == nullptr) {
            return;
        }
        std::lock_guard<std::mutex> held(guard);
        accepted = connection;
    }
    void OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) override {
        btkIStream* input = nullptr;
        const int32_t status = connection->OpenInput(&input, nullptr, nullptr);
        std::lock_guard<std::mutex> held(guard);
        elsewhere += btk_thread_id() != pumpThread ? 1 : 0;
        if (status != 0) {
            return;
        }
        fromSocket += dynamic_cast<btkSocketStream*>(input) != nullptr ? 1 : 0;
        while (connection->InputBuffered() >= kMessageSize) {
            char message[kMessageSize + 1] = {};
            if (input->ReadBytes(message, kMessageSize) != kMessageSize) {
                break;
            }
            char expected[kMessageSize + 1];
            std::snprintf(expected, sizeof expected, "message %08d", received);
            wrong += std::strcmp(message, expected) != 0 ? 1 : 0;
            ++received;
        }
        input->Release();
        connection->ResetInputCountdown();
    }
    void OnConnectionEnd(btkConnectionImpl* connection) override {
        btkIStream* input = nullptr;
        const int32_t status = connection->OpenInput(&input, nullptr, nullptr);
        std::lock_guard<std::mutex> held(guard);
        elsewhere += btk_thread_id() != pumpThread ? 1 : 0;
        endStatus = status;
        ended = true;
    }
    void OnConnectionFinished(btkConnectionImpl*) override { count_finish(); }
    void OnAcceptorFinished(btkAcceptorImpl*) override { count_finish(); }
    void count_finish() {
        std::lock_guard<std::mutex> held(guard);
        ++finished;
    }
    // Runs the pump until done holds, within a generous guard against a hang; not a timing check.
    template <typename Done> bool run_until(btkEvPump& pump, Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            {
                std::lock_guard<std::mutex> held(guard);
                if (done()) {
                    return true;
                }
            }
            pump.RunOnce(10);
        }
        return false;
    }

    std::mutex guard;
    int32_t pumpThread = btk_thread_id();
    btkConnectionImpl* accepted = nullptr;
    int received = 0;
    int wrong = 0;
    int elsewhere = 0;
    int asked = 0;
    int fromSocket = 0;
    bool ended = false;
    int32_t endStatus = -1;
    int finished = 0;
};

// A pump-bound acceptor is asked whether it may accept on the pump's thread, and a pump-bound
// connection's messages come through its pipe to a reader there; once the peer closed and the pipe is
// drained, the reader gets 226.
TEST(SockLinks, APumpBoundConnectionsMessagesAreReadFromItsPipeOnThePumpsThread) {
    btkEvPump pump;
    btkEvPump::SetDefault(&pump);
    btkSockTransport transport;
    PumpReader reader;
    reader.AddRef();
    btkAcceptorImpl* acceptor = nullptr;
    // A pump-bound object is made with a slot for its handler.
    btkEvBaseHandler* handler = nullptr;
    ASSERT_EQ(transport.CreateAcceptor(&acceptor, "127.0.0.1:0", btkEv::kPumpBound, &handler), 0);
    handler->Release();
    ASSERT_TRUE(acceptor->SetSink(&reader, btkEv::kThreaded, nullptr));
    ASSERT_EQ(acceptor->Start(0, 0), 0);
    btkCommEndpoint* endpoint = nullptr;
    ASSERT_EQ(acceptor->GetEndpoint(&endpoint), 0);
    const std::string hostPort = endpoint->GetHostPort().c_str();
    endpoint->Release();

    Client client;
    client.AddRef();
    btkConnectorImpl* connector = nullptr;
    ASSERT_TRUE(connect_and_send(transport, client, hostPort.substr(hostPort.rfind(':')), &connector));
    ASSERT_TRUE(reader.run_until(pump, [&] { return reader.received == kMessages; }));
    EXPECT_EQ(reader.wrong, 0);
    EXPECT_EQ(reader.fromSocket, 0) << "read from the pipe, not the socket";

    EXPECT_EQ(client.connection->Close(), 0);
    ASSERT_TRUE(reader.run_until(pump, [&] { return reader.ended; }));
    EXPECT_EQ(reader.endStatus, btkSock::kPeerClosed);
    EXPECT_EQ(reader.elsewhere, 0);
    EXPECT_GT(reader.asked, 0);
    client.connection->Release();
    reader.accepted->Release();
    {
        std::lock_guard<std::mutex> held(acceptor->Lock());
        acceptor->RequestEnd();
    }
    EXPECT_TRUE(reader.run_until(pump, [&] { return reader.finished == 2; }));
    {
        std::unique_lock<std::mutex> held(client.guard);
        EXPECT_TRUE(client.changed.wait_for(held, std::chrono::seconds(60), [&] { return client.finished; }));
    }
    acceptor->Release();
    connector->Release();
    btkEvPump::SetDefault(nullptr);
}

TEST(SockLinks, AShutdownClosesTheTransportsObjectsOnlyAndTellsTheCaller) {
    btkSockTransport transport;
    Server server;
    Client client;
    btkAcceptorImpl* acceptor = nullptr;
    btkConnectorImpl* connector = nullptr;
    ASSERT_TRUE(connected_pair(transport, server, client, &acceptor, &connector));
    // Another transport's acceptor is not this shut-down's business.
    btkSockTransport other;
    Server bystander;
    bystander.AddRef();
    btkAcceptorImpl* otherAcceptor = nullptr;
    ASSERT_FALSE(listen(other, bystander, &otherAcceptor).empty());

    ToldHandler done;
    EXPECT_EQ(transport.Shutdown(done.handler, 5, 6), 0);
    EXPECT_EQ(transport.Shutdown(nullptr, 0, 0), 164) << "a second shut-down changes nothing";
    EXPECT_TRUE(done.WaitFor(5));
    EXPECT_EQ(done.Value(), 6);
    // The acceptor and both ends of the connection close.
    EXPECT_TRUE(server.wait([&] { return server.finished == 2; }));
    // The client's connection has no sink to be told through; it was asked to end.
    const auto closing = [&client] {
        std::lock_guard<std::mutex> held(client.connection->Lock());
        return (client.connection->Flags() & (btkEvObj::kEnding | btkEvObj::kFinished)) != 0;
    };
    ulmar::test::wait_until(closing);
    EXPECT_TRUE(closing());
    {
        std::unique_lock<std::mutex> held(client.guard);
        EXPECT_TRUE(client.changed.wait_for(held, std::chrono::seconds(60), [&] { return client.finished; }));
    }
    EXPECT_EQ(otherAcceptor->GetStatus(), 0) << "still waiting for clients";
    EXPECT_EQ(bystander.finished, 0);

    {
        std::lock_guard<std::mutex> held(otherAcceptor->Lock());
        otherAcceptor->RequestEnd();
    }
    EXPECT_TRUE(bystander.wait([&] { return bystander.finished == 1; }));
    client.connection->Release();
    server.accepted->Release();
    for (btkRefCountable* object :
         std::initializer_list<btkRefCountable*>{acceptor, connector, otherAcceptor}) {
        object->Release();
    }
}

} // namespace
