/*
 * Exercises the peer table and the text form of peer addresses. A peer is reached through a handle
 * made of an index and a serial, and the tests follow handles through adding, invalidating, reuse
 * of an entry and a full table. They also count which RPC clients are destroyed along with a peer.
 * The address tests need no table: they write an address as colon-separated fields, parse it back
 * and feed the parser malformed variants.
 */
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/async/peer_db.h"

#include <gtest/gtest.h>

#include <rpc/rpc.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace {

// The table outlives a single test, so it is emptied before and after each one; leftover peers
// would shift the indexes and fill counts the tests rely on.
class PeerTable : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(reset_all_peers(), 1); }
    void TearDown() override { reset_all_peers(); }
};

TEST_F(PeerTable, HandleOfAReusedEntryIsRefused) {
    peer_handle old = {};
    ASSERT_EQ(add_peer("Comm Peer", kCommTypePipes, 1, 0, 0, nullptr, 4, &old), 1);
    ASSERT_EQ(invalidate_peer(old), 1);
    // Walk the rotating index round until the entry comes back under a new serial.
    peer_handle reused = {-1, -1};
    // The peers added here stay in the table, so the freed entry must come round within
    // kPeerTableSize additions. The starting index of -1 matches no entry and lets the loop begin.
    for (int i = 0; i < kPeerTableSize && reused.index != old.index; ++i) {
        ASSERT_EQ(add_peer("Comm Peer", kCommTypePipes, 1, 0, 0, nullptr, 4, &reused), 1);
    }
    ASSERT_EQ(reused.index, old.index);
    EXPECT_NE(reused.serial, old.serial);
    int32_t value = 0;
    PeerChannelAddress address = {};
    EXPECT_EQ(peer_handle_valid(old), 0);
    EXPECT_EQ(get_peer_comm_type(old, &value), 0);
    EXPECT_EQ(set_peer_type(old, 2), 0);
    EXPECT_EQ(get_peer_mm_address(old, &address), 0);
    EXPECT_EQ(invalidate_peer(old), 0);
    // The refused calls through the old handle, invalidate_peer among them, must leave the new
    // occupant of the entry untouched.
    EXPECT_EQ(get_peer_comm_type(reused, &value), 1);
    EXPECT_EQ(value, kCommTypePipes);
}

// A client that counts its destruction.
int destroyed = 0;
// Frees nothing, because the clients it is called for live on the test's stack.
void count_destroy(CLIENT*) {
    ++destroyed;
}

// The message-module client a peer holds goes with the peer, whatever the peer's transport; so does
// an RPC peer's own client, at the reset of the table too.
TEST_F(PeerTable, InvalidatingAPeerDestroysTheClientsItHolds) {
    struct Case {
        int32_t comm_type;
        int expected; // clients destroyed
    };
    // An RPC peer gives up two clients, its message-module client and its own; a pipes peer is
    // given only the first. Both ways of removal must give the same count.
    const Case cases[] = {{kCommTypeRpc, 2}, {kCommTypePipes, 1}};
    for (const Case& c : cases) {
        for (const bool by_reset : {false, true}) {
            // Only cl_destroy is filled in, so a call through any other operation would go through
            // a null pointer.
            std::remove_pointer_t<decltype(CLIENT::cl_ops)> ops = {};
            ops.cl_destroy = &count_destroy;
            CLIENT clients[2] = {};
            for (CLIENT& client : clients) {
                client.cl_ops = &ops;
            }
            peer_handle peer = {};
            ASSERT_EQ(add_peer("Comm Peer", c.comm_type, 1, 0, 0, nullptr, 4, &peer), 1);
            unsigned char channel[kPeerChannelSize] = {};
            CLIENT* mm = &clients[0];
            // The channel is a raw byte block whose first bytes hold the CLIENT pointer itself,
            // not a copy of the client.
            std::memcpy(channel, &mm, sizeof mm);
            ASSERT_EQ(set_peer_mm_channel(peer, channel), 1);
            if (c.comm_type == kCommTypeRpc) {
                CLIENT* own = &clients[1];
                std::memcpy(channel, &own, sizeof own);
                ASSERT_EQ(set_peer_out_channel(peer, channel), 1);
            }
            destroyed = 0;
            if (by_reset) {
                ASSERT_EQ(reset_all_peers(), 1);
            } else {
                ASSERT_EQ(invalidate_peer(peer), 1);
            }
            EXPECT_EQ(destroyed, c.expected) << c.comm_type << (by_reset ? " by reset" : "");
        }
    }
}

TEST_F(PeerTable, HundredAndFirstPeerTakesAnEntryTheCollectorFrees) {
    peer_handle first = {};
    peer_handle handle = {};
    for (int i = 0; i < kPeerTableSize; ++i) {
        // Comm type 1 of version 0 outside any session: the collector may reuse such entries.
        ASSERT_EQ(add_peer("Comm Peer", kCommTypeRpc, 0, 0, 0, nullptr, 4, &handle), 1) << i;
        if (i == 0) {
            first = handle;
        }
    }
    peer_handle extra = {};
    ASSERT_EQ(add_peer("Comm Peer", kCommTypeRpc, 0, 0, 0, nullptr, 4, &extra), 1);
    EXPECT_EQ(peer_handle_valid(extra), 1);
    int valid = 0;
    for (int32_t i = 0; i < kPeerTableSize; ++i) {
        valid += peer_slot_in_use(i);
    }
    EXPECT_EQ(valid, kPeerTableSize);
    // Exactly one of two outcomes is accepted: the first handle is still valid and another entry
    // was taken (1 + 0), or the extra peer took the first one's entry and its handle went stale (0
    // + 1).
    EXPECT_EQ(peer_handle_valid(first) + (extra.index == first.index ? 1 : 0), 1);
}

// The limit is 63 characters, which with the terminator makes 64 bytes. A refused add also
// overwrites the handle, turning the zero index, which could name a real entry, into -1.
TEST_F(PeerTable, NamesLongerThanTheEntryAreRefused) {
    peer_handle handle = {};
    EXPECT_EQ(add_peer(std::string(64, 'n').c_str(), kCommTypePipes, 1, 0, 0, nullptr, 4, &handle), 0);
    EXPECT_EQ(handle.index, -1);
    EXPECT_EQ(add_peer(std::string(63, 'n').c_str(), kCommTypePipes, 1, 0, 0, nullptr, 4, &handle), 1);
}

// Program 0x40000123 is written in decimal as 1073742115. The bytes 192, 168, 7, 254 become
// C0A807FE, padded with zeros to eight bytes, so netaddr_length is what tells the reader that only
// four count. The parsed address and host are allocated for the caller, who releases both with
// freemem.
TEST(AddressText, ReadsWhatItWrites) {
    PeerChannelAddress address = {};
    unsigned char v4[4] = {192, 168, 7, 254};
    make_sunrpc_add(&address, 0x40000123, v4, 4);
    char text[600];
    ASSERT_EQ(GetIDByOzmEngineerAddress(&address, text), 1);
    EXPECT_NE(std::string(text).find("rpcnum:1073742115:rpcversion:2:netaddr:C0A807FE00000000:netaddr_length:4"),
              std::string::npos)
        << text;
    PeerChannelAddress* back = nullptr;
    char* host = nullptr;
    ASSERT_EQ(GetOzmEngineerAddressByID(text, nullptr, &back, &host), 1);
    EXPECT_EQ(peer_channel_address_match(&address, back), 1);
    freemem(back);
    freemem(host);
}

TEST(AddressText, Forms) {
    // The accepted rows show that fields may come in any order, that hex digits may be lower case
    // and that a 16-byte address takes 32 digits. The refused rows have, in turn, a three-digit
    // address, a G among the hex digits, no rpcversion and a program number that is not numeric.
    // Refused rows leave the expected values at zero, since they are not compared.
    struct Case {
        const char* text;
        bool ok;
        int32_t program = 0;
        int32_t length = 0;
        unsigned char first_byte = 0;
    } cases[] = {
        {"host:h:address_version:0:address_type:1:rpcnum:77:rpcversion:2:netaddr:0A0B0C0D00000000:netaddr_"
         "length:4",
         true, 77, 4, 0x0A},
        {"netaddr_length:4:netaddr:0a0b0c0d00000000:rpcversion:2:rpcnum:77:address_type:1:address_version:0:"
         "host:h",
         true, 77, 4, 0x0A},
        {"host:h:address_version:0:address_type:1:rpcnum:9:rpcversion:2:netaddr:"
         "20010DB8000000000000000000001234:"
         "netaddr_length:16",
         true, 9, 16, 0x20},
        {"host:h:address_version:0:address_type:1:rpcnum:77:rpcversion:2:netaddr:0AB:netaddr_length:4",
         false},
        {"host:h:address_version:0:address_type:1:rpcnum:77:rpcversion:2:netaddr:0G0B0C0D00000000:netaddr_"
         "length:4",
         false},
        {"host:h:address_version:0:address_type:1:rpcnum:77:netaddr:0A0B0C0D00000000:netaddr_length:4",
         false},
        {"host:h:address_version:0:address_type:1:rpcnum:x7:rpcversion:2:netaddr:0A0B0C0D00000000:netaddr_"
         "length:4",
         false},
    };
    for (const Case& c : cases) {
        PeerChannelAddress* address = nullptr;
        char* host = nullptr;
        ASSERT_EQ(GetOzmEngineerAddressByID(c.text, nullptr, &address, &host) == 1, c.ok) << c.text;
        if (!c.ok) {
            // A failed parse leaves the address pointer null, so this path has nothing to release.
            EXPECT_EQ(address, nullptr);
            continue;
        }
        EXPECT_STREQ(host, "h");
        EXPECT_EQ(address->program, c.program);
        EXPECT_EQ(address->length, c.length);
        EXPECT_EQ(address->address[0], c.first_byte);
        freemem(address);
        freemem(host);
    }
    // All the other fields are well formed here, so the 300-character host alone causes the
    // refusal.
    const std::string long_host =
        "host:" + std::string(300, 'h') +
        ":address_version:0:address_type:1:rpcnum:1:rpcversion:2:netaddr:0A0B0C0D00000000:"
        "netaddr_length:4";
    PeerChannelAddress* address = nullptr;
    char* host = nullptr;
    EXPECT_EQ(GetOzmEngineerAddressByID(long_host.c_str(), nullptr, &address, &host), 0);
}

} // namespace
