#include "basictk/asyncore/srccommapi/msg_peer.h"

#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A transport of the tests' own scheme, whose endpoints are their URL.
class UrlEndpoint : public btkCommEndpoint {
public:
    explicit UrlEndpoint(const char* url) : url_(url) {}
    btkString GetHostPort() override { return url_; }
    btkCommEndpoint* Clone() override { return new UrlEndpoint(url_.c_str()); }
    btkString GetURL() const override { return url_; }

private:
    btkString url_;
};

class UrlTransport : public btkCommTransport {
public:
    int32_t Shutdown(btkEvHandler*, intptr_t, intptr_t) override { return 0; }
    btkString NormalizeAddress(const char* url) override { return btkString(url); }
    btkString MakeURL(const char* address) override { return btkString(address); }
    int32_t MakeEndpoint(btkCommEndpoint** out, const char* text) override {
        *out = new UrlEndpoint(text);
        return 0;
    }
};

class Peers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterTransport(&id_, &transport_, "tst", 0, 0, 0), 0);
        ASSERT_TRUE(stream_.OpenDefault(btkBinarySerializer::Instance()));
    }
    void TearDown() override { EXPECT_EQ(UnregisterTransport(id_), &transport_); }

    // The stream's bytes from the start, ready to be read.
    btkIStream* rewound() {
        stream_.SeekRead(0);
        return &stream_;
    }

    UrlTransport transport_;
    int32_t id_ = -1;
    btkMemStream stream_;
};

TEST(TransportRegistry, FindsByScheme_ClassAndLevel_AndALaterRegistrationReplaces) {
    UrlTransport first;
    UrlTransport second;
    int32_t first_id = -1;
    int32_t second_id = -1;
    ASSERT_EQ(RegisterTransport(&first_id, &first, "net", 0x3, 1, 0), 0);
    EXPECT_EQ(FindTransport("net", -1, -1), &first);
    ASSERT_EQ(RegisterTransport(&second_id, &second, "net", 0x5, 2, 0), 0);
    EXPECT_NE(first_id, second_id);
    EXPECT_EQ(UnregisterTransport(first_id), nullptr);
    struct Case {
        const char* scheme;
        int32_t mask;
        int32_t level;
        bool found;
    };
    const Case cases[] = {
        {"net", -1, -1, true}, {"net", 0x4, 2, true}, {"net", 0x2, -1, false}, {"net", 0, -1, false},
        {"net", -1, 3, false}, {"ne", -1, -1, false}, {"n", -1, -1, false},    {"net", 16, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindTransport(c.scheme, c.mask, c.level), c.found ? &second : nullptr)
            << c.scheme << " " << c.mask << " " << c.level;
    }
    EXPECT_EQ(FindTransportByURL("net://host:7/x", -1, -1, nullptr), &second);
    EXPECT_EQ(UnregisterTransport(second_id), &second);
    EXPECT_EQ(FindTransport("net", -1, -1), nullptr);
    EXPECT_EQ(RegisterTransport(nullptr, &first, "x", 0, 0, 0), btkComm::kInvalidArg);
    EXPECT_EQ(RegisterTransport(nullptr, &first, "net", 16, 0, 0), btkComm::kInvalidArg);
    EXPECT_EQ(RegisterTransport(nullptr, &first, "net", 0, 4, 0), btkComm::kInvalidArg);
}

// Schemes that begin alike share a bucket and are still told apart; an id never given finds nothing.
TEST(TransportRegistry, SchemesBeginningAlikeAreToldApart) {
    UrlTransport nets;
    UrlTransport net;
    int32_t nets_id = -1;
    int32_t net_id = -1;
    ASSERT_EQ(RegisterTransport(&nets_id, &nets, "nets", 0, 0, 0), 0);
    ASSERT_EQ(RegisterTransport(&net_id, &net, "net", 0, 0, 0), 0);
    EXPECT_EQ(FindTransport("net", -1, -1), &net);
    EXPECT_EQ(FindTransport("nets", -1, -1), &nets);
    EXPECT_EQ(UnregisterTransport(net_id + 1000), nullptr);
    EXPECT_EQ(UnregisterTransport(net_id), &net);
    EXPECT_EQ(FindTransport("nets", -1, -1), &nets);
    EXPECT_EQ(UnregisterTransport(nets_id), &nets);
}

TEST_F(Peers, NameIsThePartAfterTheLastSlashAndItsIdThatTextsDigits) {
    struct Case {
        const char* address;
        const char* name;
        bool hexName;
    };
    const Case cases[] = {
        {"mtp://d/i/0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef", true},
        {"no-slashes-at-all", "no-slashes-at-all", false},
        {"mtp://d/i/", "", false},
        {"mtp://d/i/0123456789abcdef0123456789abcdeX", "0123456789abcdef0123456789abcdeX", false},
    };
    for (const Case& c : cases) {
        btkMsgPeer peer;
        ASSERT_EQ(peer.SetAddress(c.address), 0) << c.address;
        EXPECT_STREQ(peer.GetName(nullptr).c_str(), c.name) << c.address;
        unsigned char id[16];
        peer.GetId(id);
        const unsigned char expected[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                            0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
        const unsigned char nil[16] = {};
        EXPECT_EQ(std::memcmp(id, c.hexName ? expected : nil, 16), 0) << c.address;
    }
    btkMsgPeer peer;
    EXPECT_EQ(peer.SetAddress(""), btkComm::kInvalidArg);
    EXPECT_EQ(peer.SetAddress(nullptr), btkComm::kInvalidArg);
    EXPECT_STREQ(peer.GetName(nullptr).c_str(), "");
}

TEST_F(Peers, WritesAndReadsBackEveryFieldAndItsEndpoints) {
    btkMsgPeer peer;
    peer.word1 = 0xFFFE;
    peer.word2 = 7;
    peer.text = "about";
    ASSERT_EQ(peer.SetAddress("mtp://a/b/c"), 0);
    auto* endpoint = new UrlEndpoint("tst://127.0.0.1:7000");
    peer.AddEndpoint(endpoint);
    endpoint->Release();
    peer.SetData("\x00\x01\x02", 3);
    ASSERT_EQ(peer.Write(&stream_), 0);

    btkMsgPeer* read = nullptr;
    ASSERT_EQ(ReadPeer(&read, rewound()), 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->word1, 0xFFFE);
    EXPECT_EQ(read->word2, 7);
    EXPECT_STREQ(read->text.c_str(), "about");
    EXPECT_STREQ(read->Address().c_str(), "mtp://a/b/c");
    ASSERT_EQ(read->EndpointCount(), 1);
    EXPECT_STREQ(read->Endpoint(0)->GetURL().c_str(), "tst://127.0.0.1:7000");
    EXPECT_EQ(read->Data(), (std::vector<unsigned char>{0, 1, 2}));
    btkCommTransport* transport = nullptr;
    EXPECT_EQ(read->FindEndpoint(-1, -1, &transport), read->Endpoint(0));
    EXPECT_EQ(transport, &transport_);

    btkMsgPeer* copy = read->Clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->EndpointCount(), 1);
    EXPECT_NE(copy->Endpoint(0), read->Endpoint(0));
    EXPECT_STREQ(copy->GetName(nullptr).c_str(), "c");
    copy->Release();
    read->Release();
}

// Bytes in the peer's serialized form, as a remote side might send them.
std::string peer_bytes(int32_t endpoints, const std::string& endpointBytes, int32_t dataSize,
                       const std::string& data) {
    btkMemStream stream;
    stream.OpenDefault(btkBinarySerializer::Instance());
    stream.Write(int16_t{1}).Write(int16_t{2}).Write("t").Write("mtp://a/b/c").Write(endpoints);
    stream.WriteBytes(endpointBytes.data(), static_cast<int64_t>(endpointBytes.size()));
    stream.Write(dataSize).WriteBytes(data.data(), static_cast<int64_t>(data.size()));
    stream.SeekRead(0);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

std::string url_string(const std::string& url) {
    const auto length = static_cast<int32_t>(url.size());
    return std::string(reinterpret_cast<const char*>(&length), 4) + url;
}

TEST_F(Peers, ReadRefusesCountsAndSizesBeyondTheLimitsAndUnknownSchemes) {
    const std::string one = url_string("tst://h:1");
    const std::string two_counted = peer_bytes(2, one, 0, "");
    struct Case {
        const char* what;
        std::string bytes;
        int32_t status;
    };
    const Case cases[] = {
        {"well formed", peer_bytes(1, one, 2, "xy"), 0},
        {"negative endpoint count", peer_bytes(-1, "", 0, ""), btkMsg::kBadSize},
        {"endpoint count past the limit", peer_bytes(0x7FFFFFFF, "", 0, ""), btkMsg::kBadSize},
        {"data size past the limit", peer_bytes(0, "", 0x7FFFFFF0, ""), btkMsg::kBadSize},
        {"negative data size", peer_bytes(0, "", -5, ""), btkMsg::kBadSize},
        {"data shorter than announced", peer_bytes(0, "", 100, "abc"), btkComm::kStreamFailed},
        {"fewer endpoints than counted", two_counted.substr(0, two_counted.size() - 4),
         btkComm::kStreamFailed},
        {"an endpoint of an unknown scheme", peer_bytes(1, url_string("zzz://h:1"), 0, ""),
         btkComm::kNoTransport},
        {"cut short inside the header", peer_bytes(0, "", 0, "").substr(0, 7), btkComm::kStreamFailed},
    };
    for (const Case& c : cases) {
        btkMemStream stream;
        ASSERT_TRUE(stream.OpenDefault(btkBinarySerializer::Instance()));
        stream.WriteBytes(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        stream.SeekRead(0);
        btkMsgPeer* peer = nullptr;
        EXPECT_EQ(ReadPeer(&peer, &stream), c.status) << c.what;
        EXPECT_EQ(peer == nullptr, c.status != 0) << c.what;
        if (peer != nullptr) {
            peer->Release();
        }
    }
    btkMsgPeer* filled = new btkMsgPeer;
    EXPECT_EQ(ReadPeer(&filled, rewound()), btkComm::kInvalidArg);
    EXPECT_EQ(ReadPeer(nullptr, rewound()), btkComm::kInvalidArg);
    filled->Release();
}

} // namespace
