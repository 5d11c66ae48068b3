// Events a thread can wait for (a socket turning readable or writable, a pipe
// or standard input with data, a process that ended, an application
// condition) and the wait list that waits until any of them fires.
#pragma once

#include "basictk/baselib/inc/containers.h"
#include "basictk/baselib/timeval.h"

#include <cstdint>

class btkSelectEvent;
class btkMOEvent;
class btkAlwaysEvent;
class btkAppEvent;

// The wait object of an event: which mechanism watches it, and whether the
// last wait saw it fire.
class btkBaseEvent {
public:
    virtual btkSelectEvent* AsSelectEvent() { return nullptr; }
    virtual btkMOEvent* AsMOEvent() { return nullptr; }
    virtual btkAlwaysEvent* AsAlwaysEvent() { return nullptr; }
    virtual btkAppEvent* AsAppEvent() { return nullptr; }
    virtual ~btkBaseEvent() = default;

    bool Fired() const { return fired_ != 0; }
    void SetFired(bool fired) { fired_ = fired ? 1 : 0; }

private:
    int32_t fired_ = 0;
};

// Readiness of a socket in one direction.
class btkSelectEvent : public btkBaseEvent {
public:
    enum Direction : int32_t { kReadable = 0, kWritable = 1, kException = 2 };

    btkSelectEvent(int socket, int32_t direction) : socket_(socket), direction_(direction) {}
    btkSelectEvent* AsSelectEvent() override { return this; }
    int Socket() const { return socket_; }
    int32_t Direction() const { return direction_; }

private:
    int socket_;
    int32_t direction_;
};

class btkSOCKETEvent : public btkSelectEvent {
public:
    using btkSelectEvent::btkSelectEvent;
};

class btkRdSOCKETEvent : public btkSOCKETEvent {
public:
    explicit btkRdSOCKETEvent(int socket) : btkSOCKETEvent(socket, kReadable) {}
};

class btkWrSOCKETEvent : public btkSOCKETEvent {
public:
    explicit btkWrSOCKETEvent(int socket) : btkSOCKETEvent(socket, kWritable) {}
};

// A descriptor that is not a socket: a pipe, standard input or a plain
// descriptor such as a process's pidfd.
class btkMOEvent : public btkBaseEvent {
public:
    enum Mode : int32_t { kPipe = 0, kConsoleInput = 1, kHandle = 2 };

    btkMOEvent(int handle, int32_t mode) : handle_(handle), mode_(mode) {}
    btkMOEvent* AsMOEvent() override { return this; }
    int Handle() const { return handle_; }
    int32_t Mode() const { return mode_; }

private:
    int handle_;
    int32_t mode_;
};

// The end of a process, through its pidfd.
class btkPROCESSEvent : public btkMOEvent {
public:
    explicit btkPROCESSEvent(int process_handle)
        : btkMOEvent(process_handle, kHandle), process_(process_handle) {}
    int ProcessHandle() const { return process_; }

private:
    int process_;
};

class btkAlwaysEvent : public btkBaseEvent {
public:
    btkAlwaysEvent* AsAlwaysEvent() override { return this; }
};

// Polled by the wait with the current slice; true when it fired.
class btkAppEvent : public btkBaseEvent {
public:
    btkAppEvent* AsAppEvent() override { return this; }
    virtual bool Poll(const btkTimeVal& slice) = 0;
};

// What a caller holds and puts into a wait list; owns its wait object.
class btkEvent {
public:
    explicit btkEvent(btkBaseEvent* wait_object = nullptr) : wait_(wait_object) {}
    btkEvent(const btkEvent&) = delete;
    btkEvent& operator=(const btkEvent&) = delete;

    // May veto a firing that the wait saw.
    virtual bool Confirm() { return true; }
    // Called before every wait.
    virtual void Prepare() {}
    virtual ~btkEvent() { delete wait_; }

    btkBaseEvent* WaitObject() const { return wait_; }
    // Replaces (and deletes) the wait object.
    void SetWaitObject(btkBaseEvent* wait_object);
    bool Fired() const { return wait_ != nullptr && wait_->Fired(); }

    // The last kind number handed out; NewKind gives the next one.
    static int32_t CurrentKind;
    static int32_t NewKind();

    // Events to wait for; the list does not own them.
    class List : public btkXArray<btkEvent*> {
    public:
        // Waits until at least one event fires or `timeout` passes; the
        // number of fired events, 0 at time-out. Application events are
        // polled every `poll_step`, shared among the kinds of events.
        int32_t Wait(const btkTimeVal& timeout, const btkTimeVal& poll_step);
    };

private:
    btkBaseEvent* wait_;
};

// Waits for one event with a poll step of 10 ms; true when it fired.
bool WaitForEvent(btkEvent* event, const btkTimeVal& timeout);
