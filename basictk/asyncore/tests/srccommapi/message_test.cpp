#include "basictk/asyncore/srccommapi/msg_message.h"
#include "basictk/asyncore/srccommapi/msg_transport_base.h"

#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace {

// A memory stream holding bytes, owned by its references as the streams a message keeps are.
btkMemStream* stream_of(const std::string& bytes) {
    auto* stream = new btkMemStream;
    stream->AddRef();
    stream->OpenDefault(btkBinarySerializer::Instance());
    stream->WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->SeekRead(0);
    return stream;
}

std::string written(btkMessage& message, int32_t* status) {
    btkMemStream out;
    out.OpenDefault(btkBinarySerializer::Instance());
    *status = message.Write(&out);
    out.SeekRead(0);
    std::string bytes(static_cast<size_t>(out.Size()), '\0');
    out.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

TEST(MessageBody, SetCopiesTheAnnouncedBytesOrRefusesAShortInput) {
    struct Case {
        const char* what;
        std::string input;
        int32_t size;
        int32_t status;
        std::string body;
    };
    const Case cases[] = {
        {"exact size", "abcd", 4, 0, "abcd"},
        {"fewer bytes wanted than there are", "abcdef", 3, 0, "abc"},
        {"everything to the end", "abcdef", -1, 0, "abcdef"},
        {"input shorter than announced", "abcd", 10, btkMsg::kBodyShort, ""},
    };
    for (const Case& c : cases) {
        btkMemStream* input = stream_of(c.input);
        btkMessage message;
        EXPECT_EQ(message.Set(input, c.size), c.status) << c.what;
        input->Release();
        EXPECT_EQ(message.Size(), static_cast<int32_t>(c.body.size())) << c.what;
        int32_t status = -1;
        EXPECT_EQ(written(message, &status), c.body) << c.what;
        EXPECT_EQ(status, 0) << c.what;
    }
    btkMessage message;
    EXPECT_EQ(message.Set(nullptr, 3), btkComm::kInvalidArg);
    EXPECT_EQ(message.Attach(nullptr, 3), btkComm::kInvalidArg);
}

TEST(MessageBody, AttachedBodyIsReadAtWriteAndTakenStreamLeavesTheMessageEmpty) {
    btkMemStream* input = stream_of("");
    btkMessage message;
    ASSERT_EQ(message.Attach(input, 4), 0);
    EXPECT_EQ(input->RefCount(), 2);
    // Written after the attach: the bytes are read only when the message is written.
    input->WriteBytes("0123456789", 10);
    int32_t status = -1;
    EXPECT_EQ(written(message, &status), "0123");
    EXPECT_EQ(status, 0);
    btkIStream* taken = nullptr;
    ASSERT_EQ(message.TakeStream(&taken), 0);
    EXPECT_EQ(taken, static_cast<btkIStream*>(input));
    EXPECT_EQ(message.Size(), 0);
    EXPECT_EQ(written(message, &status), "");
    EXPECT_EQ(message.TakeStream(nullptr), btkComm::kInvalidArg);
    taken->Release();
    input->Release();
}

class TestTransport : public btkMsgTransportImplBase {
public:
    const char* GetScheme() override { return "mtp"; }
};

TEST(MessageAddress, EmptyPartsComeFromTheTransportsIdentityAndAFreshName) {
    TestTransport transport;
    const std::string hex = "[0-9a-f]{32}";
    struct Case {
        const char* name;
        const char* instance;
        const char* device;
        std::string pattern;
    };
    const std::string device = transport.DeviceText();
    const std::string instance = transport.InstanceText();
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "mtp://" + device + "/" + instance + "/" + hex},
        {"", "", "", "mtp://" + device + "/" + instance + "/" + hex},
        {"named", "inst", "dev", "mtp://dev/inst/named"},
        {"named", nullptr, "dev", "mtp://dev/" + instance + "/named"},
    };
    for (const Case& c : cases) {
        btkMsgPeer* peer = nullptr;
        ASSERT_EQ(transport.MakeAddress(&peer, c.name, c.instance, c.device), 0) << c.pattern;
        EXPECT_TRUE(std::regex_match(peer->Address().c_str(), std::regex(c.pattern)))
            << peer->Address().c_str();
        peer->Release();
    }
    btkMsgPeer* first = nullptr;
    btkMsgPeer* second = nullptr;
    ASSERT_EQ(transport.MakeAddress(&first, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(transport.MakeAddress(&second, nullptr, nullptr, nullptr), 0);
    EXPECT_STRNE(first->GetName(nullptr).c_str(), second->GetName(nullptr).c_str());
    EXPECT_EQ(transport.MakeAddress(&first, nullptr, nullptr, nullptr), btkComm::kInvalidArg);
    first->Release();
    second->Release();

    unsigned char id[16];
    ASSERT_EQ(transport.GetInstanceId(id), 0);
    unsigned char parsed[16];
    ASSERT_TRUE(btk_id_from_text(instance.c_str(), parsed));
    EXPECT_EQ(std::memcmp(id, parsed, 16), 0);
    EXPECT_EQ(transport.GetDeviceId(nullptr), btkComm::kInvalidArg);
    // Each transport is a new instance of the same device.
    TestTransport other;
    EXPECT_STREQ(other.DeviceText(), device.c_str());
    EXPECT_STRNE(other.InstanceText(), instance.c_str());
}

} // namespace
