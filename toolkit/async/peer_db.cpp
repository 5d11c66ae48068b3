#include "toolkit/async/peer_db.h"

#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/host_cache.h"
#include "platform/clock/clock.h"
#include "toolkit/async/mm_records.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/transport.h"

#include <rpc/rpc.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kNameChars = 64;
constexpr int64_t kLivenessPassSeconds = 30;
constexpr size_t kMaxFieldChars = 259;
constexpr int kShortTextAddressBytes = 8;
constexpr int kTextAddressBytes = 16;

// A channel field may hold a client's pointer in its first bytes: pointer-aligned, so that the leak
// checker sees the client as held.
struct PeerEntry {
    int32_t in_use;
    char16_t name[kNameChars];
    int32_t comm_type;
    int32_t peer_type;
    int32_t comm_version;
    int32_t compat_prodded;
    int32_t compat_value;
    alignas(void*) unsigned char out_channel[kPeerChannelSize];
    PeerChannelAddress out_request_address;
    alignas(void*) unsigned char out_ack_channel[kPeerChannelSize];
    PeerChannelAddress mm_address;
    int32_t mm_address_initialized;
    alignas(void*) unsigned char mm_channel[kPeerChannelSize];
    int32_t adder1;
    int32_t adder2;
    int32_t reserved;
    peer_handle handle;
    int32_t incarnation;
};

PeerEntry peers[kPeerTableSize];
int32_t next_free_index = 0;
int32_t add_count = 0;
int32_t collector_start = 0;
int32_t serial_counter = 0;
peer_handle last_added = {-1, -1};
peer_handle last_input = {-1, -1};

// The entry of a valid handle, else null.
PeerEntry* entry_of(peer_handle peer) {
    if (peer.index < 0 || peer.index >= kPeerTableSize) {
        return nullptr;
    }
    PeerEntry& entry = peers[peer.index];
    if (!entry.in_use || entry.handle.index != peer.index || entry.handle.serial != peer.serial) {
        return nullptr;
    }
    return &entry;
}

// The client handle a channel holds in its first word.
CLIENT* client_in(const unsigned char* channel) {
    CLIENT* client = nullptr;
    std::memcpy(&client, channel, sizeof client);
    return client;
}

void put_client(unsigned char* channel, CLIENT* client) {
    std::memcpy(channel, &client, sizeof client);
}

void destroy_client_in(unsigned char* channel) {
    if (CLIENT* client = client_in(channel)) {
        clnt_destroy(client);
        put_client(channel, nullptr);
    }
}

void log_level(int level, const char* area, const char* format, int a, int b = 0) {
    ozm_log_printf(kNetLogModule, level, area, format, a, b);
}

void clear_entry(int32_t index) {
    peers[index] = PeerEntry{};
}

bool entry_free_or_reusable(const PeerEntry& entry, int level) {
    return !entry.in_use || (entry.comm_type == kCommTypeRpc && entry.comm_version == level &&
                             !session_stack_holds_peer(entry.handle.index));
}

char hex_digit(unsigned value) {
    return "0123456789ABCDEF"[value & 15];
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The value after "key:" up to the next ':' or the end; false when the key is missing or the value
// too long.
bool field_of(const char* text, const char* key, char* value) {
    const char* found = std::strstr(text, key);
    if (found == nullptr) {
        return false;
    }
    const char* start = found + std::strlen(key);
    const char* end = std::strchr(start, ':');
    const size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    if (length > kMaxFieldChars) {
        return false;
    }
    std::memcpy(value, start, length);
    value[length] = '\0';
    return true;
}

bool decimal_of(const char* text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

void id_error(const char* text) {
    ozm_log_printf(kNetLogModule, kNetLogLevel, "GetOzmEngineerAddressByID", "%s", text);
}

} // namespace

extern "C" {

int peer_handle_valid(peer_handle peer) {
    return entry_of(peer) != nullptr;
}

int peer_slot_in_use(int32_t index) {
    return index >= 0 && index < kPeerTableSize && peers[index].in_use;
}

int add_peer(const char* name, int32_t comm_type, int32_t comm_version, int32_t adder1, int32_t adder2,
             const PeerChannelAddress* mm_address, int32_t peer_type, peer_handle* out) {
    if (out == nullptr) {
        return 0;
    }
    *out = {-1, -1};
    if (name != nullptr && std::strlen(name) >= kNameChars) {
        return 0;
    }
    if (comm_type == kCommTypeRpc && comm_version != 0 && (peer_type == 1 || peer_type == 2) &&
        mm_address != nullptr) {
        peer_handle known = {};
        if (get_peer_by_mm_address(mm_address, &known)) {
            if (peer_is_alive(known, 0)) {
                *out = known;
                return 1;
            }
        }
    }
    if (add_count % 5 == 0) {
        peerdb_garbage_collect();
    }
    ++add_count;
    int32_t index = -1;
    for (int step = 0; step < kPeerTableSize; ++step) {
        const int32_t candidate = (next_free_index + step) % kPeerTableSize;
        if (!peers[candidate].in_use) {
            index = candidate;
            break;
        }
    }
    if (index < 0) {
        index = peerdb_garbage_collect();
        if (index < 0) {
            return 0;
        }
    }
    clear_entry(index);
    PeerEntry& entry = peers[index];
    entry.in_use = 1;
    if (name != nullptr && ct_mbs_to_wcs(entry.name, name) == nullptr) {
        entry.name[0] = 0;
    }
    entry.comm_type = comm_type;
    entry.comm_version = comm_version;
    entry.adder1 = adder1;
    entry.adder2 = adder2;
    entry.reserved = 0;
    if (mm_address != nullptr) {
        entry.mm_address = *mm_address;
    }
    entry.peer_type = peer_type;
    if (serial_counter == 0) {
        serial_counter = sys_get_pid();
    }
    entry.handle = {index, serial_counter++};
    entry.mm_address_initialized = 1;
    next_free_index = (index + 1) % kPeerTableSize;
    last_added = entry.handle;
    *out = entry.handle;
    return 1;
}

int add_session_peer(const char* name, const PeerChannelAddress* mm_address, peer_handle* out) {
    return add_peer(name, kCommTypeRpc, -1, -1, -1, mm_address, 1, out);
}

int invalidate_peer(peer_handle peer) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr) {
        return 0;
    }
    if (entry->comm_type == kCommTypeRpc) {
        destroy_client_in(entry->out_channel);
    } else if (entry->comm_type == kCommTypePipes) {
        comm_pipe_record_close(entry->out_channel);
    } else if (entry->comm_type != 0) {
        log_level(kNetLogLevel, "invalidate_peer", "Unrecognized comm type %d", entry->comm_type);
    }
    // A peer's message module is reached over RPC whatever the peer's own transport.
    destroy_client_in(entry->mm_channel);
    if (last_input.index == peer.index && last_input.serial == peer.serial) {
        clear_last_input_peer();
    }
    clear_entry(peer.index);
    return 1;
}

int reset_all_peers() {
    int ok = 1;
    for (int32_t i = 0; i < kPeerTableSize; ++i) {
        if (peers[i].in_use && !invalidate_peer(peers[i].handle)) {
            log_level(kNetLogLevel, "reset_all_peers", "error invalidating peer at entry %d\n", i);
            ok = 0;
            break;
        }
    }
    next_free_index = 0;
    serial_counter = 0;
    return ok;
}

int peerdb_garbage_collect() {
    // Liveness probes may each wait for a message module: once its time is up the pass ends at the
    // first free entry.
    const int64_t deadline = plat::clock::wall_now().seconds + kLivenessPassSeconds;
    int32_t candidate = -1;
    int32_t examined = collector_start;
    for (int step = 0; step < kPeerTableSize; ++step) {
        examined = (collector_start + step) % kPeerTableSize;
        PeerEntry& entry = peers[examined];
        if (!entry.in_use) {
            if (candidate < 0) {
                candidate = examined;
            }
        } else if (!peer_is_alive(entry.handle, 0)) {
            if (entry.in_use && !invalidate_peer(entry.handle)) {
                log_level(kNetLogLevel, "peerdb_garbage_collect", "error invalidating peer at entry %d\n",
                          examined);
            } else if (candidate < 0) {
                candidate = examined;
            }
        }
        if (candidate >= 0 && plat::clock::wall_now().seconds > deadline) {
            break;
        }
    }
    collector_start = (examined + 1) % kPeerTableSize;
    if (candidate >= 0) {
        return candidate;
    }
    for (int level = 0; level <= 1; ++level) {
        for (int step = 0; step < kPeerTableSize; ++step) {
            const int32_t index = (collector_start + step) % kPeerTableSize;
            PeerEntry& entry = peers[index];
            if (!entry_free_or_reusable(entry, level)) {
                continue;
            }
            if (entry.in_use && !invalidate_peer(entry.handle)) {
                log_level(kNetLogLevel, "peerdb_garbage_collect", "error invalidating peer at entry %d\n",
                          index);
                continue;
            }
            collector_start = (index + 1) % kPeerTableSize;
            return index;
        }
    }
    return -1;
}

int get_peer_by_mm_address(const PeerChannelAddress* address, peer_handle* out) {
    *out = {-1, -1};
    for (PeerEntry& entry : peers) {
        if (!entry.in_use || !peer_channel_address_match(&entry.mm_address, address)) {
            continue;
        }
        CLIENT* client = client_in(entry.mm_channel);
        if (client == nullptr) {
            *out = entry.handle;
            return 1;
        }
        // A cached channel to the peer's message module: the module must still answer for it.
        mm_request request = {};
        request.type = SM_TYPE_ARE_YOU_ALIVE;
        const mm_reply* reply = mm_are_you_alive_1(&request, client);
        if (reply != nullptr && reply->type > 0 && reply->type != SM_TYPE_ERROR) {
            *out = entry.handle;
            return 1;
        }
        invalidate_peer(entry.handle);
    }
    return 0;
}

int get_peer_by_req_address(const PeerChannelAddress* address, peer_handle* out) {
    *out = {-1, -1};
    for (PeerEntry& entry : peers) {
        if (entry.in_use && peer_channel_address_match(&entry.out_request_address, address)) {
            *out = entry.handle;
            return 1;
        }
    }
    return 0;
}

int get_compat_peer(peer_handle* out) {
    *out = {-1, -1};
    for (PeerEntry& entry : peers) {
        if (entry.in_use && entry.peer_type == kPeerTypeCompat) {
            *out = entry.handle;
            return 1;
        }
    }
    return 0;
}

int peer_next_in_use(int32_t index, peer_handle* out) {
    *out = {-1, -1};
    for (int32_t i = index + 1; i >= 0 && i < kPeerTableSize; ++i) {
        if (peers[i].in_use) {
            *out = peers[i].handle;
            return 1;
        }
    }
    return 0;
}

#define PEER_GETTER(name, field)                                                                             \
    int name(peer_handle peer, int32_t* out) {                                                               \
        PeerEntry* entry = entry_of(peer);                                                                   \
        if (entry == nullptr || out == nullptr) {                                                            \
            return 0;                                                                                        \
        }                                                                                                    \
        *out = entry->field;                                                                                 \
        return 1;                                                                                            \
    }
#define PEER_SETTER(name, field)                                                                             \
    int name(peer_handle peer, int32_t value) {                                                              \
        PeerEntry* entry = entry_of(peer);                                                                   \
        if (entry == nullptr) {                                                                              \
            return 0;                                                                                        \
        }                                                                                                    \
        entry->field = value;                                                                                \
        return 1;                                                                                            \
    }
#define PEER_CHANNEL(getter, setter, field)                                                                  \
    int getter(peer_handle peer, void* out) {                                                                \
        PeerEntry* entry = entry_of(peer);                                                                   \
        if (entry == nullptr || out == nullptr) {                                                            \
            return 0;                                                                                        \
        }                                                                                                    \
        std::memcpy(out, entry->field, kPeerChannelSize);                                                    \
        return 1;                                                                                            \
    }                                                                                                        \
    int setter(peer_handle peer, const void* channel) {                                                      \
        PeerEntry* entry = entry_of(peer);                                                                   \
        if (entry == nullptr || channel == nullptr) {                                                        \
            return 0;                                                                                        \
        }                                                                                                    \
        std::memcpy(entry->field, channel, kPeerChannelSize);                                                \
        return 1;                                                                                            \
    }

PEER_GETTER(get_peer_comm_type, comm_type)
PEER_GETTER(get_peer_type, peer_type)
PEER_SETTER(set_peer_type, peer_type)
PEER_GETTER(get_peer_mm_addr_initialized, mm_address_initialized)
PEER_SETTER(set_peer_mm_addr_initialized, mm_address_initialized)
PEER_CHANNEL(get_peer_out_ack_channel, set_peer_out_ack_channel, out_ack_channel)
PEER_CHANNEL(get_peer_mm_channel, set_peer_mm_channel, mm_channel)

int get_peer_comm_version(peer_handle peer, int32_t* out) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || out == nullptr) {
        return 0;
    }
    log_level(0, "get_peer_comm_version", "returning peer version %d", entry->comm_version);
    *out = entry->comm_version;
    return 1;
}

int set_peer_comm_version(peer_handle peer, int32_t version) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr) {
        return 0;
    }
    log_level(0, "set_peer_comm_version", "resetting comm version from %d to %d", entry->comm_version,
              version);
    entry->comm_version = version;
    return 1;
}

int get_peer_compat_info(peer_handle peer, int32_t* prodded, int32_t* value) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || prodded == nullptr || value == nullptr) {
        return 0;
    }
    *prodded = entry->compat_prodded;
    *value = entry->compat_value;
    return 1;
}

int set_peer_compat_info(peer_handle peer, int32_t prodded, int32_t value) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr) {
        return 0;
    }
    entry->compat_prodded = prodded;
    entry->compat_value = value;
    return 1;
}

int get_peer_out_request_address(peer_handle peer, PeerChannelAddress* out) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || out == nullptr) {
        return 0;
    }
    *out = entry->out_request_address;
    return 1;
}

int set_peer_out_request_channel(peer_handle peer, const PeerChannelAddress* address) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || address == nullptr) {
        return 0;
    }
    if (std::memcmp(&entry->out_request_address, address, sizeof *address) == 0) {
        return 1;
    }
    entry->out_request_address = *address;
    entry->out_request_address.address_type = kAddressRpc;
    if (entry->comm_type == kCommTypeRpc) {
        destroy_client_in(entry->out_channel);
    }
    return 1;
}

int set_peer_out_channel(peer_handle peer, const void* channel) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || channel == nullptr) {
        return 0;
    }
    std::memcpy(entry->out_channel, channel, kPeerChannelSize);
    return 1;
}

int get_peer_out_channel(peer_handle peer, void* out) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || out == nullptr) {
        return 0;
    }
    if (entry->comm_type != kCommTypeRpc) {
        std::memcpy(out, entry->out_channel, kPeerChannelSize);
        return 1;
    }
    if (client_in(entry->out_channel) == nullptr) {
        if (entry->out_request_address.address_type == kAddressUninitialized) {
            ozm_log_printf(kNetLogModule, kNetLogLevel, "get_peer_out_channel", "%s",
                           "out request address UNINITIALIZED\n");
            return 0;
        }
        CLIENT* client = peer_client_create(&entry->out_request_address);
        if (client == nullptr) {
            return 0;
        }
        put_client(entry->out_channel, client);
    } else {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "get_peer_out_channel", "%s",
                       "returning existing client handle \n");
    }
    std::memcpy(out, entry->out_channel, kPeerChannelSize);
    return 1;
}

int get_peer_mm_address(peer_handle peer, PeerChannelAddress* out) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || out == nullptr) {
        return 0;
    }
    *out = entry->mm_address;
    return 1;
}

int set_peer_mm_address(peer_handle peer, const PeerChannelAddress* address) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || address == nullptr) {
        return 0;
    }
    entry->mm_address = *address;
    entry->mm_address.address_type = kAddressRpc;
    return 1;
}

int get_peer_incarnation_number(peer_handle peer, int32_t* out) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr || out == nullptr) {
        return 0;
    }
    char text[600] = {};
    GetIDByOzmEngineerAddress(&entry->mm_address, text);
    ozm_log_printf(kNetLogModule, kNetLogLevel, "get_peer_incarnation_number",
                   "msg module=%s at incarnation = %ld\n", text, static_cast<long>(entry->incarnation));
    *out = entry->incarnation;
    return 1;
}

int set_peer_incarnation_number(peer_handle peer, int32_t incarnation) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr) {
        return 0;
    }
    char text[600] = {};
    GetIDByOzmEngineerAddress(&entry->mm_address, text);
    ozm_log_printf(kNetLogModule, kNetLogLevel, "set_peer_incarnation_number",
                   "msg module=%s at incarnation = %ld\n", text, static_cast<long>(incarnation));
    entry->incarnation = incarnation;
    return 1;
}

int peer_uses_message_module(peer_handle peer) {
    PeerEntry* entry = entry_of(peer);
    return entry != nullptr && (entry->peer_type == 1 || entry->peer_type == 2);
}

int peer_is_direct(peer_handle peer) {
    PeerEntry* entry = entry_of(peer);
    return entry != nullptr && entry->peer_type == 2 && entry->comm_version > 1;
}

int peer_is_alive(peer_handle peer, int tolerant) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr) {
        return 0;
    }
    if (entry->peer_type != 1 && entry->peer_type != 2) {
        return 1;
    }
    if (!entry->mm_address_initialized) {
        return 0;
    }
    if (client_in(entry->mm_channel) == nullptr) {
        CLIENT* client = peer_client_create(&entry->mm_address);
        if (client == nullptr) {
            return 0;
        }
        put_client(entry->mm_channel, client);
    }
    const int32_t incarnation = check_alive(peer);
    if (incarnation == 0) {
        if (!tolerant) {
            invalidate_peer(peer);
        }
        return 0;
    }
    if (entry->incarnation == 0 || entry->incarnation == 1 || entry->incarnation == incarnation) {
        entry->incarnation = incarnation;
        return 1;
    }
    if (tolerant) {
        entry->incarnation = incarnation;
        return 1;
    }
    invalidate_peer(peer);
    return 0;
}

int peer_ensure_comm_version(peer_handle peer) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr) {
        return 0;
    }
    if (entry->comm_version != -1) {
        return 1;
    }
    unsigned char channel[kPeerChannelSize];
    if (!get_peer_out_channel(peer, channel)) {
        entry->comm_version = 1;
        return 0;
    }
    if (entry->peer_type == 1 || entry->peer_type == 2) {
        int32_t version = 0;
        if (entry->mm_address_initialized && request_peer_comm_version(&entry->mm_address, &version)) {
            entry->comm_version = version;
            return 1;
        }
        entry->comm_version = 1;
        return 0;
    }
    entry->comm_version = 1;
    return 1;
}

void set_last_input_peer(peer_handle peer) {
    last_input = peer;
}

int get_last_input_peer(peer_handle* out) {
    if (out == nullptr || last_input.index < 0) {
        return 0;
    }
    *out = last_input;
    return 1;
}

void clear_last_input_peer() {
    last_input = {-1, -1};
}

int peer_channel_address_match(const PeerChannelAddress* a, const PeerChannelAddress* b) {
    if (a->address_version != b->address_version || a->address_type != b->address_type ||
        a->program != b->program || a->version != b->version || a->length != b->length) {
        return 0;
    }
    const size_t length = a->length > 0 && a->length <= 32 ? static_cast<size_t>(a->length) : 0;
    if (std::memcmp(a->address, b->address, length) != 0) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "peer_channel_address_match", "%s", "memcmp failed");
        return 0;
    }
    return 1;
}

int make_sunrpc_add(PeerChannelAddress* out, int32_t program, const unsigned char* raw, int32_t length) {
    *out = {};
    out->address_version = 0;
    out->address_type = kAddressRpc;
    out->program = program;
    out->version = 2;
    if (raw == nullptr) {
        char host[261] = {};
        length = btk_gethostname(host, 260) == 0 ? host_address_bytes(host, out->address) : 0;
    } else if (length > 0 && length <= 32) {
        std::memcpy(out->address, raw, static_cast<size_t>(length));
    } else {
        length = 0;
    }
    out->length = length;
    if (length == 0) {
        out->address_type = kAddressUninitialized;
    }
    return 1;
}

int make_sunrpc_add_byname(PeerChannelAddress* out, int32_t program, const char* host) {
    unsigned char bytes[32] = {};
    const int32_t length = host != nullptr ? host_address_bytes(host, bytes) : 0;
    if (length == 0) {
        return 0;
    }
    return make_sunrpc_add(out, program, bytes, length);
}

int GetIDByOzmEngineerAddress(const PeerChannelAddress* address, char* out) {
    char host[261] = {};
    if (btk_gethostname(host, 260) != 0) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "GetIDByOzmEngineerAddress", "%s",
                       "Can not get host name");
        return 0;
    }
    // Eight bytes hold an IPv4 address; an IPv6 one needs all sixteen.
    const int bytes = address->length > kShortTextAddressBytes ? kTextAddressBytes : kShortTextAddressBytes;
    char digits[2 * kTextAddressBytes + 1];
    for (int i = 0; i < bytes; ++i) {
        digits[2 * i] = hex_digit(address->address[i] >> 4);
        digits[2 * i + 1] = hex_digit(address->address[i]);
    }
    digits[2 * bytes] = '\0';
    btk_sprintf(
        out,
        "host:%s:address_version:%d:address_type:%d:rpcnum:%ld:rpcversion:%d:netaddr:%s:netaddr_length:%d",
        host, address->address_version, address->address_type, static_cast<long>(address->program),
        address->version, digits, address->length);
    return 1;
}

int OzmEngineerConnectIdExtract(peer_handle peer, char* out) {
    PeerEntry* entry = entry_of(peer);
    if (entry == nullptr) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "OzmEngineerConnectIdExtract", "%s", "Invalid handle");
        return 0;
    }
    return GetIDByOzmEngineerAddress(&entry->mm_address, out);
}

int GetOzmEngineerAddressByID(const char* text, char* /*work*/, PeerChannelAddress** out, char** host) {
    if (text == nullptr || out == nullptr || host == nullptr) {
        return 0;
    }
    char fields[7][kMaxFieldChars + 1];
    const char* keys[7] = {"host:",       "address_version:", "address_type:",  "rpcnum:",
                           "rpcversion:", "netaddr:",         "netaddr_length:"};
    for (int i = 0; i < 7; ++i) {
        if (!field_of(text, keys[i], fields[i])) {
            id_error("Wrong ascii id format");
            return 0;
        }
    }
    long numbers[4] = {};
    const int number_fields[4] = {1, 2, 3, 4};
    long length = 0;
    for (int i = 0; i < 4; ++i) {
        if (!decimal_of(fields[number_fields[i]], &numbers[i])) {
            id_error("Wrong ascii id format");
            return 0;
        }
    }
    if (!decimal_of(fields[6], &length) || length < 0 || length > kTextAddressBytes) {
        id_error("Wrong ascii id format");
        return 0;
    }
    const size_t digits = std::strlen(fields[5]);
    if (digits != 2 * kShortTextAddressBytes && digits != 2 * kTextAddressBytes) {
        id_error("Wrong net address");
        return 0;
    }
    unsigned char bytes[kTextAddressBytes] = {};
    for (size_t i = 0; i < digits; i += 2) {
        const int high = hex_value(fields[5][i]);
        const int low = hex_value(fields[5][i + 1]);
        if (high < 0 || low < 0) {
            id_error("Wrong net address");
            return 0;
        }
        bytes[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    if (static_cast<size_t>(length) > digits / 2) {
        id_error("Wrong net address");
        return 0;
    }
    *host = static_cast<char*>(getmem(static_cast<int32_t>(std::strlen(fields[0]) + 1)));
    *out = static_cast<PeerChannelAddress*>(getmem(sizeof(PeerChannelAddress)));
    if (*host == nullptr || *out == nullptr) {
        id_error("Not enough memory");
        freemem_and_clear(host);
        freemem_and_clear(out);
        return 0;
    }
    std::strcpy(*host, fields[0]);
    (*out)->address_version = static_cast<int32_t>(numbers[0]);
    (*out)->address_type = static_cast<int32_t>(numbers[1]);
    (*out)->program = static_cast<int32_t>(numbers[2]);
    (*out)->version = static_cast<int32_t>(numbers[3]);
    std::memcpy((*out)->address, bytes, sizeof bytes);
    (*out)->length = static_cast<int32_t>(length);
    return 1;
}

} // extern "C"
