// Transports and their endpoints as COMMAPI sees them, and the process-wide registry in which a
// transport is found by the scheme of a URL.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/rtlcore/srcwrappers/notify.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class btkEvHandler;
class btkIStream;
class btkOStream;

namespace btkComm {
constexpr int32_t kStreamFailed = 225;
constexpr int32_t kNoTransport = 298;
constexpr int32_t kNoMemory = 112;
constexpr int32_t kInvalidArg = 35;
constexpr int32_t kNotFound = 43;
} // namespace btkComm

// A place a transport can listen at or connect to, named by a URL.
class btkCommEndpoint : public virtual btkRefCountable {
public:
    virtual btkString GetHostPort() = 0;
    btkCommEndpoint* Duplicate() { return Clone(); }
    // The URL as a string; 225 when the stream failed.
    virtual int32_t Write(btkOStream& stream);
    // Null when no copy can be made.
    virtual btkCommEndpoint* Clone() = 0;
    virtual btkString GetURL() const = 0;
};

class btkEvObject;

// Keeps an event object subscribed to its transport's shut-down topic, which closes it. Held from
// the object's first pending operation to its finish, while the object holds itself alive: an object
// that was given up before it ran never subscribed.
class btkShutdownSubscription {
public:
    btkShutdownSubscription() = default;
    ~btkShutdownSubscription() { Unsubscribe(); }
    btkShutdownSubscription(const btkShutdownSubscription&) = delete;
    btkShutdownSubscription& operator=(const btkShutdownSubscription&) = delete;

    // Once, with the object lock held: the topic published with source as its data closes object.
    // False for a finished object or when no handler can be made.
    bool Subscribe(uintptr_t topic, const void* source, btkEvObject* object);
    // Without waiting: a close already handed to the handler still runs.
    void Unsubscribe();
    bool Subscribed() const { return handler_ != nullptr; }

private:
    btkEvHandler* handler_ = nullptr;
};

// A transport's shut-down: begun once by publishing its topic on the event bus, done when the last
// hold on it goes (the transport holds one itself); the caller's handler, if any, is then told.
class btkTransportShutdown {
public:
    btkTransportShutdown() = default;
    ~btkTransportShutdown();
    btkTransportShutdown(const btkTransportShutdown&) = delete;
    btkTransportShutdown& operator=(const btkTransportShutdown&) = delete;

    // Keeps handler (referenced) with (code, value) and publishes topic with source as its data: 0;
    // 164 when begun already, 1 without an event bus, 112 when the topic could not be published.
    int32_t Begin(uintptr_t topic, void* source, btkEvHandler* handler, intptr_t code, intptr_t value);
    void Hold() { holds_.fetch_add(1); }
    // True when that was the last hold; told then says whether a handler was posted (code, value).
    bool Release(bool* told);

private:
    std::mutex lock_;
    bool begun_ = false;
    btkEvHandler* handler_ = nullptr;
    intptr_t code_ = 0;
    intptr_t value_ = 0;
    std::atomic<int32_t> holds_{1};
};

class btkCommTransport : public virtual btkRefCountable {
public:
    // Closes what the transport made and tells target (code a, value b) when that is under way.
    virtual int32_t Shutdown(btkEvHandler* target, intptr_t a, intptr_t b) = 0;
    // The transport's own form of the address part of a URL.
    virtual btkString NormalizeAddress(const char* url) = 0;
    virtual btkString MakeURL(const char* address) = 0;
    // 0 with a new endpoint in out.
    virtual int32_t MakeEndpoint(btkCommEndpoint** out, const char* text) = 0;
};

// mask: class bits 1 to 15 (0 counts as 2); level 1 to 3 (0 counts as 1). Registering a scheme again
// replaces the older entry. The registry holds no reference: a transport unregisters before it goes.
int32_t RegisterTransport(int32_t* outId, btkCommTransport* transport, const char* scheme, int32_t mask,
                          int32_t level, intptr_t word);
// The entry's transport, or null for an unknown id.
btkCommTransport* UnregisterTransport(int32_t id);
// mask and level -1 match any entry.
btkCommTransport* FindTransport(const char* scheme, int32_t mask, int32_t level);
btkCommTransport* FindTransportByURL(const char* url, int32_t mask, int32_t level, btkString* rest);
// Reads a URL string and has the transport of its scheme make the endpoint; 298 for an unknown scheme.
int32_t ReadEndpoint(btkCommEndpoint** out, btkIStream* stream);
