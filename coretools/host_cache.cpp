/*
 * Looks up host names through the system resolver and keeps the answers in one process-wide table,
 * from which the least recently used host is dropped when it is full. ozm_gethostbyname is the
 * only way into the table; the functions for the local host and for address bytes go through it
 * and walk the chain it returns. Chains belong to the table, so callers must not free them, and a
 * pointer kept for long can be ended by a later lookup that evicts its host. sockaddr_fill stands
 * apart and uses no cache.
 */
#include "coretools/host_cache.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/run_mode.h"
#include "platform/clock/clock.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kHostCacheSize = 30;
constexpr int32_t kHostTraceRunMode = 7027883;

struct HostEntry {
    addrinfo* chain = nullptr;
    std::string name; // lower case
    int64_t last_use = 0;
    uint64_t order = 0; // breaks ties of last_use within one second
};

// Entries 0 to used - 1 are filled, and used never falls, since eviction reuses a slot in place.
// last_name and last_index describe the latest successful lookup and must change together;
// last_index is -1 until there is one.
struct HostCache {
    HostEntry entries[kHostCacheSize];
    int used = 0;
    std::string last_name;
    int last_index = -1;
    uint64_t clock = 0;
};

HostCache& host_cache() {
    static HostCache cache;
    return cache;
}

std::atomic<int32_t> socket_starts{0};

// Fits only chains made by copy_chain, whose parts are separate heap blocks; a chain from the
// resolver goes back through btk_freeaddrinfo. The successor is read before its node is freed.
void free_chain(addrinfo* chain) {
    while (chain != nullptr) {
        addrinfo* next = chain->ai_next;
        std::free(chain->ai_canonname);
        std::free(chain->ai_addr);
        std::free(chain);
        chain = next;
    }
}

// A deep copy whose parts the cache owns; each address keeps its own length.
addrinfo* copy_chain(const addrinfo* source) {
    addrinfo* first = nullptr;
    // link is the place where the next node's address goes, at first the head itself, so the first
    // node needs no special case. calloc leaves ai_next null, which keeps the chain terminated at
    // every step.
    addrinfo** link = &first;
    for (; source != nullptr; source = source->ai_next) {
        auto* copy = static_cast<addrinfo*>(std::calloc(1, sizeof(addrinfo)));
        if (copy == nullptr) {
            break;
        }
        copy->ai_flags = source->ai_flags;
        copy->ai_family = source->ai_family;
        copy->ai_socktype = source->ai_socktype;
        copy->ai_protocol = source->ai_protocol;
        if (source->ai_canonname != nullptr) {
            copy->ai_canonname = strdup(source->ai_canonname);
        }
        if (source->ai_addr != nullptr && source->ai_addrlen > 0) {
            copy->ai_addr = static_cast<sockaddr*>(std::malloc(source->ai_addrlen));
            if (copy->ai_addr != nullptr) {
                std::memcpy(copy->ai_addr, source->ai_addr, source->ai_addrlen);
                // The length is set only once the bytes are there, so a node without an address
                // keeps length 0; readers of the chain skip nodes whose ai_addr is null.
                copy->ai_addrlen = source->ai_addrlen;
            }
        }
        *link = copy;
        link = &copy->ai_next;
    }
    return first;
}

// Must run on every hit as well as after a fill, or a host in constant use would look old and be
// evicted. Of two entries touched in the same second with order 7 and 8, the one with 7 goes
// first.
void host_touch(HostCache& cache, HostEntry& entry) {
    entry.last_use = plat::clock::wall_now().seconds;
    entry.order = ++cache.clock;
}

void host_trace(const char* text) {
    if (run_mode_get() == kHostTraceRunMode) {
        redir_printf("%s", text);
    }
}

} // namespace

extern "C" int wsa_startup() {
    ++socket_starts;
    return 1;
}

extern "C" int32_t wsa_started() {
    return socket_starts.load();
}

extern "C" const addrinfo* ozm_gethostbyname(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::string lower = name;
    for (char& c : lower) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which bytes above 127 become where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (run_mode_get() == kHostTraceRunMode) {
        redir_printf("ozm_gethostbyname( %s ): ", lower.c_str());
    }
    HostCache& cache = host_cache();
    // Repeated lookups of one host skip the scan of the table.
    if (cache.last_index >= 0 && lower == cache.last_name) {
        host_trace("cache HIT (matched last)\n");
        host_touch(cache, cache.entries[cache.last_index]);
        return cache.entries[cache.last_index].chain;
    }
    // Whole names: hosts that share a first label are different hosts.
    int index = -1;
    for (int i = 0; i < cache.used; ++i) {
        if (cache.entries[i].name == lower) {
            index = i;
            break;
        }
    }
    if (index >= 0) {
        host_trace("cache HIT\n");
    } else {
        wsa_startup();
        addrinfo hints{};
        hints.ai_flags = AI_CANONNAME;
        // Asks for IPv4 and IPv6 addresses alike, so a chain can mix both families.
        hints.ai_family = AF_UNSPEC;
        addrinfo* found = nullptr;
        const int status = btk_getaddrinfo(lower.c_str(), nullptr, &hints, &found);
        host_trace("cache MISS\n");
        // A failure is not stored: the next call for this name asks the resolver again, and the
        // table and the last match stay as they were.
        if (status != 0 || found == nullptr) {
            return nullptr;
        }
        if (cache.used < kHostCacheSize) {
            index = cache.used++;
        } else {
            // With all slots taken, the entry with the smallest last_use, then the smallest order,
            // gives up its slot. Freeing its chain ends every pointer handed out for that host.
            index = 0;
            for (int i = 1; i < kHostCacheSize; ++i) {
                const HostEntry& e = cache.entries[i];
                const HostEntry& best = cache.entries[index];
                if (e.last_use < best.last_use || (e.last_use == best.last_use && e.order < best.order)) {
                    index = i;
                }
            }
            free_chain(cache.entries[index].chain);
        }
        HostEntry& entry = cache.entries[index];
        entry.chain = copy_chain(found);
        btk_freeaddrinfo(found);
        entry.name = lower;
    }
    host_touch(cache, cache.entries[index]);
    cache.last_name = lower;
    cache.last_index = index;
    return cache.entries[index].chain;
}

extern "C" const addrinfo* local_host_addrinfo() {
    char name[256] = {};
    // The array starts zeroed and the call is told of 255 bytes, which leaves the last byte as a
    // terminator even for a cut name.
    if (btk_gethostname(name, sizeof name - 1) != 0) {
        return nullptr;
    }
    return ozm_gethostbyname(name);
}

// The first complete IPv4 or IPv6 address in chain order wins: if an IPv6 node comes first, the
// result is 16 even when an IPv4 node follows. When 0 is returned, out has not been written.
extern "C" int32_t host_address_bytes(const char* name, unsigned char* out) {
    const addrinfo* info = ozm_gethostbyname(name);
    for (; info != nullptr; info = info->ai_next) {
        if (info->ai_addr == nullptr) {
            continue;
        }
        if (info->ai_family == AF_INET && info->ai_addrlen >= sizeof(sockaddr_in)) {
            std::memcpy(out, &reinterpret_cast<const sockaddr_in*>(info->ai_addr)->sin_addr, 4);
            return 4;
        }
        if (info->ai_family == AF_INET6 && info->ai_addrlen >= sizeof(sockaddr_in6)) {
            std::memcpy(out, &reinterpret_cast<const sockaddr_in6*>(info->ai_addr)->sin6_addr, 16);
            return 16;
        }
    }
    return 0;
}

// Tries the nodes in turn until one converts. NI_NUMERICHOST yields the address digits without a
// reverse name lookup.
extern "C" int local_host_numeric_name(char* out) {
    out[0] = '\0';
    const addrinfo* info = local_host_addrinfo();
    for (; info != nullptr; info = info->ai_next) {
        if (info->ai_addr != nullptr &&
            btk_getnameinfo(info->ai_addr, info->ai_addrlen, out, 1025, nullptr, 0, NI_NUMERICHOST) == 0) {
            return 1;
        }
    }
    return 0;
}

// The 128 bytes are cleared even for a count that is refused. The address is built in a local and
// copied, so out needs no alignment; port and the other fields stay zero, for the caller to fill
// in.
extern "C" int32_t sockaddr_fill(const unsigned char* bytes, int32_t count, void* out) {
    std::memset(out, 0, 128);
    if (count == 4) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        std::memcpy(&address.sin_addr, bytes, 4);
        std::memcpy(out, &address, sizeof address);
        return sizeof address;
    }
    if (count == 16) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        std::memcpy(&address.sin6_addr, bytes, 16);
        std::memcpy(out, &address, sizeof address);
        return sizeof address;
    }
    return 0;
}
