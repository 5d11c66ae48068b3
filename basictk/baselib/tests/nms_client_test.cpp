#include "basictk/baselib/srcnet/nms_client.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/baselib/tests/nameserver_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const btkTimeVal kPoll = btkTimeVal::FromSeconds(0.05);
const btkTimeVal kLongWait = btkTimeVal::FromSeconds(10.0);

void use_port(int32_t port) {
    setenv("ROVARIDUDURO", std::to_string(port).c_str(), 1);
}

std::string error_text(const btkNMSStatus* status) {
    std::stringbuf text;
    btkBufferStream out(&text, nullptr);
    nms_error_text(out, status);
    return text.str();
}

void destroy_all(btkXArray<btkNMSRecord*>& records) {
    for (int32_t i = 0; i < records.Count(); ++i) {
        nms_record_destroy(records[i]);
    }
}

// A server in this process whose connections the test answers itself; it
// counts the connections it accepted.
class ScriptedServer {
public:
    using Handler = std::function<void(btkSocketStream&, const std::atomic<bool>& stop)>;

    explicit ScriptedServer(Handler handler) : handler_(std::move(handler)) {
        EXPECT_TRUE(server_.Listen(0, "localhost"));
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        thread_.join();
        for (std::thread& connection : connections_) {
            connection.join();
        }
    }
    int32_t Port() const { return server_.GetPort(); }
    int32_t Accepted() const { return accepted_.load(); }

private:
    // Each connection gets its own thread, so a client's idle pooled
    // connection never holds up the next one.
    void Run() {
        while (!stop_) {
            if (!server_.WaitForClient(kPoll)) {
                continue;
            }
            auto stream = std::make_shared<btkSocketStream>();
            if (server_.AcceptInto(stream.get(), kPoll)) {
                ++accepted_;
                connections_.emplace_back([this, stream] { handler_(*stream, stop_); });
            }
        }
    }

    btkServerSocket server_;
    Handler handler_;
    std::atomic<bool> stop_{false};
    std::atomic<int32_t> accepted_{0};
    std::vector<std::thread> connections_;
    std::thread thread_;
};

// Waits for the next request of a connection; false when the client left or the test ends.
bool next_request(btkSocketStream& stream, const std::atomic<bool>& stop) {
    while (!stop) {
        if (stream.Socket()->WaitReady(kPoll, BTK_SOCK_READ) == BTK_SOCK_READY) {
            return true;
        }
    }
    return false;
}

// Answers check requests with status 0 until the client leaves.
void answer_checks(btkSocketStream& stream, const std::atomic<bool>& stop) {
    unsigned char header[5];
    while (next_request(stream, stop) && stream.ReadBytes(header, 5) == 5) {
        unsigned char ok = 0;
        stream.WriteBytes(&ok, 1);
        stream.Flush();
    }
}

class NameServerClient : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("ROVARIDUDURO");
        unsetenv("ULMAR_NMS_TIMEOUT");
    }
    void TearDown() override {
        unsetenv("ROVARIDUDURO");
        unsetenv("ULMAR_NMS_TIMEOUT");
    }
};

TEST_F(NameServerClient, StandInServerAnswersCheckAndQueryWithItsRecords) {
    {
        std::ofstream file("records.txt");
        file << "# two sessions and a service\n"
                "type=kormo\nhost=vm\n@process=4711\n\n"
                "type=kormo\nhost=other\n@process=4712\n\n"
                "type=storage\nport=7001\n";
    }
    NameServerProcess server;
    ASSERT_TRUE(server.Start(NAMESERVER_PROGRAM, "records.txt"));
    use_port(server.Port());
    btkNMSClient* client = nms_connect(nullptr);

    btkNMSStatus* status = nms_check(client);
    EXPECT_EQ(status, nullptr) << error_text(status);

    btkNMSRecord* conditions = nms_record_create();
    nms_record_add(conditions, "type", "kormo");
    btkXArray<btkNMSRecord*> found;
    int32_t count = -1;
    status = nms_query(client, conditions, &found, &count);
    ASSERT_EQ(status, nullptr) << error_text(status);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(found.Count(), 2);
    EXPECT_STREQ(nms_record_find(found[0], "host"), "vm");
    EXPECT_EQ(found[0]->process_id, 4711);
    EXPECT_STREQ(nms_record_find(found[1], "host"), "other");
    EXPECT_EQ(found[1]->process_id, 4712);

    nms_record_add(conditions, "type", "storage");
    status = nms_query(client, conditions, nullptr, &count);
    EXPECT_EQ(status, nullptr) << error_text(status);
    EXPECT_EQ(count, 1);

    nms_record_add(conditions, "type", "viewer");
    status = nms_query(client, conditions, &found, &count);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(found.Count(), 2);
    EXPECT_EQ(error_text(status),
              "ERROR: NMS client: could not find a matching record in the NameServer database.\n");

    nms_status_destroy(status);
    destroy_all(found);
    nms_record_destroy(conditions);
    nms_disconnect(client);
}

TEST_F(NameServerClient, MissingServerGivesConnectFailureWithHostAndPort) {
    int32_t port = 0;
    {
        btkServerSocket gone;
        ASSERT_TRUE(gone.Listen(0, "localhost"));
        port = gone.GetPort();
    }
    use_port(port);
    btkNMSClient* client = nms_connect(nullptr);
    btkNMSStatus* status = nms_check(client);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->code, NMS_CONNECT_FAILED);
    EXPECT_EQ(error_text(status),
              "ERROR: NMS client: could not connect to the Name Server. (host 127.0.0.1, port " +
                  std::to_string(port) + ")\n");
    nms_status_destroy(status);
    nms_disconnect(client);
}

TEST_F(NameServerClient, SilentServerFailsWithinTheAnswerTimeout) {
    // A short answer time-out for this case only: the cases that expect an answer keep the default,
    // so a busy machine answering late never looks like a silent server.
    setenv("ULMAR_NMS_TIMEOUT", "0.3", 1);
    ScriptedServer server([](btkSocketStream& stream, const std::atomic<bool>& stop) {
        while (next_request(stream, stop)) {
            char request[64];
            int64_t received = 0;
            if (!stream.Socket()->Recv(request, sizeof request, &received, 0) || received == 0) {
                return;
            }
        }
    });
    use_port(server.Port());
    btkNMSClient* client = nms_connect(nullptr);
    btkNMSStatus* status = nms_check(client);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->code, NMS_NO_ANSWER);
    nms_status_destroy(status);

    int32_t count = -1;
    status = nms_query(client, nullptr, nullptr, &count);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->code, NMS_NO_MATCH);
    EXPECT_EQ(count, 0);
    nms_status_destroy(status);
    nms_disconnect(client);
}

TEST_F(NameServerClient, LocalClientReusesItsConnectionAndRemoteOneDoesNot) {
    ScriptedServer server(answer_checks);
    use_port(server.Port());
    // The machine's own short name makes a local client, as no name does.
    btkString own_name;
    bool named = btk_short_host_name(&own_name) == 1;
    btkNMSClient* local = nms_connect(named ? own_name.c_str() : nullptr);
    EXPECT_TRUE(local->local);
    EXPECT_STREQ(local->host.c_str(), "127.0.0.1");
    for (int i = 0; i < 2; ++i) {
        btkNMSStatus* status = nms_check(local);
        EXPECT_EQ(status, nullptr) << error_text(status);
    }
    EXPECT_EQ(server.Accepted(), 1);

    // The machine's address in numbers is another name than its short name.
    btkNMSClient* remote = nms_connect("127.0.0.1");
    EXPECT_FALSE(remote->local);
    for (int i = 0; i < 2; ++i) {
        btkNMSStatus* status = nms_check(remote);
        EXPECT_EQ(status, nullptr) << error_text(status);
    }
    EXPECT_EQ(server.Accepted(), 3);
    nms_disconnect(local);
    nms_disconnect(remote);
}

TEST_F(NameServerClient, PortComesFromTheSettingUnlessUnsetOrZero) {
    struct Case {
        const char* setting;
        int32_t port;
    };
    const Case cases[] = {{nullptr, 1239}, {"0", 1239}, {"4000", 4000}};
    for (const Case& c : cases) {
        if (c.setting != nullptr) {
            setenv("ROVARIDUDURO", c.setting, 1);
        } else {
            unsetenv("ROVARIDUDURO");
        }
        btkNMSClient* client = nms_connect(nullptr);
        EXPECT_EQ(client->port, c.port);
        EXPECT_TRUE(client->local);
        nms_disconnect(client);
    }
}

// Records what a query request carried and answers it with `answer`.
struct CapturedQuery {
    std::vector<unsigned char> request;
    std::vector<unsigned char> answer;
};

void capture_and_answer(CapturedQuery* capture, size_t request_size, btkSocketStream& stream,
                        const std::atomic<bool>& stop) {
    capture->request.resize(request_size);
    if (!next_request(stream, stop) ||
        stream.ReadBytes(capture->request.data(), static_cast<int64_t>(request_size)) !=
            static_cast<int64_t>(request_size)) {
        return;
    }
    stream.WriteBytes(capture->answer.data(), static_cast<int64_t>(capture->answer.size()));
    stream.Flush();
    // Whatever else the client sent would be a fault; the test reads it here.
    unsigned char extra = 0;
    stream.SetReadTimeout(btkTimeVal::FromSeconds(0.1));
    if (stream.ReadBytes(&extra, 1) == 1) {
        capture->request.push_back(extra);
    }
}

TEST_F(NameServerClient, QueryWireFormatBothWays) {
    CapturedQuery capture;
    // Status 0, one record: process 9, one pair "k" = "vv" with both lengths twice.
    capture.answer = {0, 0, 0, 0, 1, 0,   0, 0, 9, 0, 0, 0, 1, 0, 0,   0,
                      1, 0, 0, 0, 1, 'k', 0, 0, 0, 2, 0, 0, 0, 2, 'v', 'v'};
    ScriptedServer server([&](btkSocketStream& stream, const std::atomic<bool>& stop) {
        capture_and_answer(&capture, 13, stream, stop);
    });
    use_port(server.Port());
    btkNMSClient* client = nms_connect("127.0.0.1");
    btkXArray<btkNMSRecord*> found;
    int32_t count = 0;
    btkNMSRecord empty;
    btkNMSStatus* status = nms_query(client, &empty, &found, &count);
    ASSERT_EQ(status, nullptr) << error_text(status);
    nms_disconnect(client);

    const std::vector<unsigned char> request = {0x64, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(capture.request, request);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(found[0]->process_id, 9);
    EXPECT_STREQ(nms_record_find(found[0], "k"), "vv");
    destroy_all(found);
}

TEST_F(NameServerClient, ConditionPairsCarryTheirLengthsTwice) {
    CapturedQuery capture;
    capture.answer = {5};
    ScriptedServer server([&](btkSocketStream& stream, const std::atomic<bool>& stop) {
        capture_and_answer(&capture, 5 + 8 + 4 + 4 + 1 + 4 + 4 + 2, stream, stop);
    });
    use_port(server.Port());
    btkNMSClient* client = nms_connect("127.0.0.1");
    btkNMSRecord* conditions = nms_record_create(258);
    nms_record_add(conditions, "a", "bc");
    btkNMSStatus* status = nms_query(client, conditions, nullptr, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->code, NMS_NO_MATCH);
    nms_status_destroy(status);
    nms_record_destroy(conditions);
    nms_disconnect(client);

    const std::vector<unsigned char> request = {0x64, 0, 0, 0, 5, 0,   0, 1, 2, 0, 0, 0, 1, 0, 0,   0,
                                                1,    0, 0, 0, 1, 'a', 0, 0, 0, 2, 0, 0, 0, 2, 'b', 'c'};
    EXPECT_EQ(capture.request, request);
}

TEST_F(NameServerClient, ShortAnswerFailsAndDeliversNothing) {
    struct Case {
        const char* what;
        std::vector<unsigned char> answer;
    };
    const Case cases[] = {
        {"three records announced, one sent", {0, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 0}},
        {"a huge pair count and no pairs", {0, 0, 0, 0, 1, 0, 0, 0, 9, 0x7F, 0xFF, 0xFF, 0xFF}},
        {"a key longer than the answer",
         {0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0x10, 0, 0, 'k'}},
        {"no record count", {0}},
    };
    for (const Case& c : cases) {
        CapturedQuery capture;
        capture.answer = c.answer;
        ScriptedServer server([&](btkSocketStream& stream, const std::atomic<bool>& stop) {
            capture_and_answer(&capture, 13, stream, stop);
            stream.Close();
        });
        use_port(server.Port());
        btkNMSClient* client = nms_connect("127.0.0.1");
        btkXArray<btkNMSRecord*> found;
        int32_t count = -1;
        btkNMSStatus* status = nms_query(client, nullptr, &found, &count);
        ASSERT_NE(status, nullptr) << c.what;
        EXPECT_EQ(status->code, NMS_NO_ANSWER) << c.what;
        EXPECT_EQ(found.Count(), 0) << c.what;
        EXPECT_EQ(count, 0) << c.what;
        nms_status_destroy(status);
        nms_disconnect(client);
    }
}

TEST(NameServerRecord, KeepsSortedCopiesAndReplacesValues) {
    btkNMSRecord* record = nms_record_create(kNmsOwnProcess);
    EXPECT_EQ(record->process_id, static_cast<int32_t>(getpid()));
    char value[] = "first";
    EXPECT_TRUE(nms_record_add(record, "zeta", value));
    value[0] = 'F';
    EXPECT_TRUE(nms_record_add(record, "alpha", "1"));
    EXPECT_TRUE(nms_record_add(record, "\xC3\xA9t\xC3\xA9", "2"));
    EXPECT_FALSE(nms_record_add(record, "alpha", nullptr));
    EXPECT_TRUE(nms_record_add(record, "alpha", "3"));
    EXPECT_STREQ(nms_record_find(record, "zeta"), "first");
    EXPECT_STREQ(nms_record_find(record, "alpha"), "3");
    EXPECT_TRUE(nms_record_contains(record, "alpha"));
    EXPECT_FALSE(nms_record_contains(record, "beta"));
    EXPECT_EQ(nms_record_find(record, "beta"), nullptr);

    std::stringbuf text;
    btkBufferStream out(&text, nullptr);
    nms_print_record(out, record);
    EXPECT_EQ(text.str(),
              "{\n\talpha: 3\n\tzeta: first\n\t\xC3\xA9t\xC3\xA9: 2\n\nAssociated process, ID = " +
                  std::to_string(getpid()) + "\n}\n");

    nms_record_clear(record);
    EXPECT_EQ(record->pairs.Count(), 0);
    nms_record_destroy(record);
    btkNMSRecord* plain = nms_record_create();
    EXPECT_EQ(plain->process_id, 0);
    nms_record_destroy(plain);
}

TEST(NameServerRecord, ErrorTextsOfTheAnswerCodes) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {1, "internal error occured."},
        {3, "the request is not recognized."},
        {4, "this record already exist(s) in the NameServer database."},
        {6, "you are not authorized to perform this request."},
        {11, "using remote services is switched off"},
        {13, "too many service instances already running"},
        {99, "internal error occured."},
    };
    for (const Case& c : cases) {
        btkNMSStatus status;
        status.code = c.code;
        EXPECT_EQ(error_text(&status), std::string("ERROR: NMS client: ") + c.text + "\n");
    }
}

} // namespace
