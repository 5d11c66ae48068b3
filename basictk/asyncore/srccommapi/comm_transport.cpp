/*
 * Finds transports by URL scheme in one process-wide registry, and carries a transport's shut-down
 * to the objects subscribed to it. Registering puts an entry into three kinds of table and
 * unregistering takes it out again; FindTransportByURL and ReadEndpoint split a URL and go through
 * FindTransport. For a shut-down, btkTransportShutdown publishes a topic on the event bus,
 * on_shutdown matches topic and source against a shared subscriber list, and each matching object
 * is closed on its own handler. A mutex guards the subscriber list; the registry has no lock and
 * relies on when it is changed.
 */
#include "basictk/asyncore/srccommapi/comm_transport.h"

#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/ev_object.h"

#include "basictk/baselib/srcnet/url.h"
#include "basictk/baselib/streamsrc/streams.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct TransportEntry {
    int32_t id;
    std::string scheme;
    int32_t mask;
    int32_t level;
    intptr_t word;
    btkCommTransport* transport;
};

// Registration happens at start-up and shut-down while no lookup runs, as transports come and go with
// the framework; lookups in between only read. Entries are found by the first two characters of
// their scheme (each bucket sorted by scheme), by id, and by every class their mask holds.
struct Registry {
    static constexpr int kBuckets = 128 * 128;
    static constexpr int kClasses = 15;
    std::vector<TransportEntry*>* buckets[kBuckets] = {};
    std::map<uint32_t, TransportEntry*> byId;
    std::vector<TransportEntry*> byClass[kClasses];
};

Registry& registry() {
    static auto* made = new Registry; // lives as long as the process
    return *made;
}

// Needs a scheme that passed valid_scheme: two characters of at most 127 give 0 to 16383, which
// just fits kBuckets. "ht" gives 104 * 128 + 116 = 13428. Case counts, so "HT" is another bucket.
int bucket_of(const char* scheme) {
    return static_cast<unsigned char>(scheme[0]) * 128 + static_cast<unsigned char>(scheme[1]);
}

bool by_scheme(const TransportEntry* a, const TransportEntry* b) {
    return a->scheme < b->scheme;
}

void insert_sorted(std::vector<TransportEntry*>& into, TransportEntry* entry) {
    into.insert(std::upper_bound(into.begin(), into.end(), entry, by_scheme), entry);
}

void remove_from(std::vector<TransportEntry*>& from, const TransportEntry* entry) {
    from.erase(std::remove(from.begin(), from.end(), entry), from.end());
}

std::atomic<int32_t> next_id{0};

// Guards bucket_of, which reads two characters and uses them as an array index: a shorter scheme
// or a byte above 127 must not get that far.
bool valid_scheme(const char* scheme) {
    if (scheme == nullptr || std::strlen(scheme) < 2) {
        return false;
    }
    for (const char* c = scheme; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) > 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t btkCommEndpoint::Write(btkOStream& stream) {
    stream.Write(GetURL());
    return stream.IsFailed() ? btkComm::kStreamFailed : 0;
}

int32_t RegisterTransport(int32_t* outId, btkCommTransport* transport, const char* scheme, int32_t mask,
                          int32_t level, intptr_t word) {
    if (!valid_scheme(scheme) || mask < 0 || mask >= 16 || level < 0 || level > 3) {
        return btkComm::kInvalidArg;
    }
    Registry& r = registry();
    std::vector<TransportEntry*>*& bucket = r.buckets[bucket_of(scheme)];
    if (bucket == nullptr) {
        bucket = new std::vector<TransportEntry*>;
    }
    const int32_t id = next_id.fetch_add(1, std::memory_order_relaxed);
    // The defaults are resolved here, so a stored mask or level is never 0 and lookups can compare
    // them directly.
    auto* entry = new TransportEntry{id, scheme, mask == 0 ? 2 : mask, level == 0 ? 1 : level, word, transport};
    // A scheme registered again replaces the older entry in every table.
    const auto same = std::find_if(bucket->begin(), bucket->end(),
                                   [scheme](const TransportEntry* e) { return e->scheme == scheme; });
    // The older entry goes before the new one is inserted, which keeps at most one entry per
    // scheme in a bucket. UnregisterTransport erases from this same bucket, so the iterator must
    // not be used after the call.
    if (same != bucket->end()) {
        (void)UnregisterTransport((*same)->id); // the older transport is its owner's to end
    }
    r.byId[static_cast<uint32_t>(id)] = entry;
    insert_sorted(*bucket, entry);
    // An entry is listed under each class number whose bits its mask contains: mask 6 goes under
    // 2, 4 and 6, but not under 3 or 7, which need bit 1 as well.
    for (int k = 1; k <= Registry::kClasses; ++k) {
        if ((entry->mask & k) == k) {
            insert_sorted(r.byClass[k - 1], entry);
        }
    }
    if (outId != nullptr) {
        *outId = id;
    }
    return 0;
}

// Hands the transport back without releasing it. An id whose entry was replaced or already removed
// gives null, since ids are not reused while the counter runs.
btkCommTransport* UnregisterTransport(int32_t id) {
    Registry& r = registry();
    if (id < 0 || id >= next_id.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    const auto it = r.byId.find(static_cast<uint32_t>(id));
    if (it == r.byId.end()) {
        return nullptr;
    }
    TransportEntry* entry = it->second;
    r.byId.erase(it);
    // Classes that never held the entry are left as they were, so the mask need not be checked.
    // The entry must be out of all tables before it is deleted below.
    for (auto& array : r.byClass) {
        remove_from(array, entry);
    }
    if (std::vector<TransportEntry*>* bucket = r.buckets[bucket_of(entry->scheme.c_str())]) {
        remove_from(*bucket, entry);
    }
    btkCommTransport* transport = entry->transport;
    delete entry;
    return transport;
}

btkCommTransport* FindTransport(const char* scheme, int32_t mask, int32_t level) {
    if (!valid_scheme(scheme) || mask >= 16 || mask < -1 || level > 3 || level < -1) {
        return nullptr;
    }
    const std::vector<TransportEntry*>* bucket = registry().buckets[bucket_of(scheme)];
    if (bucket == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(bucket->begin(), bucket->end(),
                                    [scheme](const TransportEntry* e) { return e->scheme == scheme; });
    if (found == bucket->end()) {
        return nullptr;
    }
    const int32_t wanted_mask = mask == 0 ? 2 : mask;
    const int32_t wanted_level = level == 0 ? 1 : level;
    const TransportEntry& entry = **found;
    // The entry must have all wanted bits and at least the wanted level. An entry with mask 3 and
    // level 2 is found for mask 0 (taken as 2) and level 0 (taken as 1), but not for mask 4 or
    // level 3.
    if ((mask != -1 && (entry.mask & wanted_mask) != wanted_mask) ||
        (level != -1 && entry.level < wanted_level)) {
        return nullptr;
    }
    return entry.transport;
}

btkCommTransport* FindTransportByURL(const char* url, int32_t mask, int32_t level, btkString* rest) {
    if (url == nullptr) {
        return nullptr;
    }
    btkString scheme;
    btkString host;
    btkString path;
    int32_t port = -1;
    if (!btk_url_split(btkString(url), &scheme, &host, &port, nullptr, nullptr, &path)) {
        return nullptr;
    }
    btkCommTransport* transport = FindTransport(scheme.c_str(), mask, level);
    // The whole URL is passed on, not the split parts. Without a matching transport, rest keeps
    // its old value.
    if (transport != nullptr && rest != nullptr) {
        *rest = transport->NormalizeAddress(url);
    }
    return transport;
}

int32_t ReadEndpoint(btkCommEndpoint** out, btkIStream* stream) {
    if (out == nullptr || *out != nullptr || stream == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (stream->IsFailed()) {
        return btkComm::kStreamFailed;
    }
    std::string url;
    stream->Read(url);
    if (stream->IsFailed()) {
        return btkComm::kStreamFailed;
    }
    // Any class and level will do here: the scheme alone decides which transport makes the
    // endpoint.
    btkCommTransport* transport = FindTransportByURL(url.c_str(), -1, -1, nullptr);
    if (transport == nullptr) {
        return btkComm::kNoTransport;
    }
    return transport->MakeEndpoint(out, url.c_str());
}

btkTransportShutdown::~btkTransportShutdown() {
    if (handler_ != nullptr) {
        handler_->Release();
    }
}

int32_t btkTransportShutdown::Begin(uintptr_t topic, void* source, btkEvHandler* handler, intptr_t code,
                                    intptr_t value) {
    // Checked before anything is stored, so a call without a bus leaves the shut-down unbegun and
    // can be repeated.
    btkEvBusImpl* bus = GetEventBus();
    if (bus == nullptr) {
        return 1;
    }
    {
        std::lock_guard<std::mutex> held(lock_);
        if (begun_) {
            return 164;
        }
        if (handler != nullptr) {
            handler->AddRef();
        }
        handler_ = handler;
        code_ = code;
        value_ = value;
        begun_ = true;
    }
    constexpr uint32_t kDelivery = 0x18000000;
    // Published after the lock is let go, as Release takes the same non-recursive mutex and may be
    // reached from whatever the publication sets off.
    return bus->Publish(topic, 0, source, nullptr, nullptr, kDelivery) ? 0 : btkComm::kNoMemory;
}

bool btkTransportShutdown::Release(bool* told) {
    *told = false;
    // fetch_sub returns the count before the decrement, so 1 marks the last hold. With the initial
    // hold and two calls to Hold, the third Release is the one that returns true.
    if (holds_.fetch_sub(1) != 1) {
        return false;
    }
    btkEvHandler* handler = nullptr;
    {
        // Orders this read after Begin stored what it was given.
        std::lock_guard<std::mutex> held(lock_);
        handler = handler_;
    }
    if (handler != nullptr) {
        *told = handler->Post(nullptr, static_cast<uintptr_t>(code_), value_, nullptr, nullptr, 0, nullptr);
    }
    return true;
}

namespace {

// The objects that listen for their transport's shut-down. An entry stands only while its object
// runs, and a running object holds itself alive, so a reference may be taken under the lock.
struct ShutdownSubscriber {
    uintptr_t topic;
    const void* source;
    btkEvHandler* handler;
    btkEvObject* object;
};
struct ShutdownSubscribers {
    std::mutex lock;
    std::vector<ShutdownSubscriber> entries;
    std::set<uintptr_t> listening;
};
ShutdownSubscribers& shutdown_subscribers() {
    static auto* all = new ShutdownSubscribers; // used by objects that may outlive static destruction
    return *all;
}

void release_subscriber(void* object, void*) {
    static_cast<btkEvObject*>(object)->Release();
}

// A transport's shut-down, published on the bus: each of its objects is told on its own handler.
void on_shutdown(uintptr_t topic, intptr_t, void* source, uint32_t) {
    std::vector<ShutdownSubscriber> told;
    {
        std::lock_guard<std::mutex> held(shutdown_subscribers().lock);
        for (const ShutdownSubscriber& entry : shutdown_subscribers().entries) {
            if (entry.topic == topic && entry.source == source) {
                // Both references are taken under the lock, so an Unsubscribe running right after
                // it cannot free what the copied entry points to.
                entry.handler->AddRef();
                entry.object->AddRef();
                told.push_back(entry);
            }
        }
    }
    for (const ShutdownSubscriber& entry : told) {
        // Done outside the lock: dropping a last reference could destroy an object whose
        // subscription calls Unsubscribe, which takes that lock. The object's reference travels
        // with the post and release_subscriber gives it back; when the post fails, it is dropped
        // here.
        if (!entry.handler->Post(nullptr, topic, 0, entry.object, &release_subscriber, 0, nullptr)) {
            entry.object->Release();
        }
        entry.handler->Release();
    }
}

void close_subscriber(btkEvHandler*, int32_t, uintptr_t, intptr_t, void* object, void*, void*) {
    if (object != nullptr) {
        static_cast<btkEvObject*>(object)->Close();
    }
}

} // namespace

bool btkShutdownSubscription::Subscribe(uintptr_t topic, const void* source, btkEvObject* object) {
    if (handler_ != nullptr) {
        return true;
    }
    // A finished object no longer holds itself alive: its entry could outlive it.
    if ((object->Flags() & btkEvObj::kFinished) != 0) {
        return false;
    }
    if (!CreateHandler(&handler_, &close_subscriber, nullptr, nullptr, 0, btkEv::kThreaded)) {
        return false;
    }
    ShutdownSubscribers& all = shutdown_subscribers();
    std::lock_guard<std::mutex> held(all.lock);
    // One bus registration serves all subscribers of a topic; on_shutdown tells them apart by
    // source.
    if (all.listening.insert(topic).second) {
        // Already registered by an earlier copy of this code in the process is as good.
        GetEventBus()->Register(topic, 0, &on_shutdown, nullptr, nullptr);
    }
    all.entries.push_back({topic, source, handler_, object});
    return true;
}

void btkShutdownSubscription::Unsubscribe() {
    if (handler_ == nullptr) {
        return;
    }
    {
        ShutdownSubscribers& all = shutdown_subscribers();
        std::lock_guard<std::mutex> held(all.lock);
        btkEvHandler* handler = handler_;
        all.entries.erase(
            std::remove_if(all.entries.begin(), all.entries.end(),
                           [handler](const ShutdownSubscriber& entry) { return entry.handler == handler; }),
            all.entries.end());
    }
    // The entry is already gone from the list, so no later shut-down can pick up this handler.
    // Clearing the pointer afterwards makes a second call, such as the destructor's, do nothing.
    handler_->Stop(false);
    handler_->Release();
    handler_ = nullptr;
}
