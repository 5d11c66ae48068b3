// A small libtirpc server in a child process for the client tests: it listens on 127.0.0.2 (so a
// client that always went to 127.0.0.1 would miss it), registers its port in the port map and serves
// until it is killed.
#pragma once

#include <cstdint>

constexpr uint32_t kTestProgram = 0x40000124;
constexpr uint32_t kTestVersion = 1;

enum TestProcedure : uint32_t {
    kProcNull = 0,
    kProcIncrement = 1,
    kProcCloseConnection = 2,
    kProcEchoPacket = 3,
    kProcNeverReply = 4,
    kProcSlowIncrement = 5,
};

// kProcSlowIncrement answers only once this file exists (in the current folder): the client leaves
// it when it has begun to wait.
constexpr const char* kClientWaitingFile = "rpc-client-waiting";

// The interface and function whose request and reply data are one int behind a pointer.
constexpr int32_t kPacketInterface = 0;
constexpr int32_t kPacketFunction = 7;
void register_packet_coders();

struct TestServer {
    int pid = -1;
    uint16_t port = 0;
    TestServer();
    ~TestServer();
};
