/*
 * Waits for a list of events by polling their descriptors in turn. List::Wait sorts the wait
 * objects into sockets, other handles, always-firing and application events, then repeats passes
 * that mark what fired, ask the fired events to Confirm(), and return once at least one agrees or
 * the time is up. The first pass does not wait; later ones wait one slice per kind. Handle waits
 * go through the sandbox's record and replay, socket waits do not. A descriptor's index ties
 * together its poll entry, its returned bits and its event.
 */
#include "basictk/baselib/streamsrc/events.h"

#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <cerrno>
#include <climits>
#include <vector>

int32_t btkEvent::CurrentKind = 0;

namespace {

// The poll(2) time-out of a wait: -1 without limit, else milliseconds rounded
// up so a short slice does not turn into a busy loop.
int event_poll_timeout(const btkTimeVal& wait) {
    if (wait.IsNoLimit()) {
        return -1;
    }
    const int64_t micro = int64_t{wait.seconds} * 1000000 + wait.microseconds;
    if (micro <= 0) {
        return 0;
    }
    // Rounding up turns 1500 microseconds into 2 ms and 1 microsecond into 1 ms, not into the 0
    // that would make poll return at once.
    const int64_t milli = (micro + 999) / 1000;
    return milli > INT_MAX ? INT_MAX : static_cast<int>(milli);
}

// AsMOEvent() is asked first because AsSelectEvent() is null for such an event. The default case
// means exception data, since Wait admits directions 0 to 2 only.
short event_poll_mask(btkBaseEvent* event) {
    if (event->AsMOEvent() != nullptr) {
        return BTK_POLLIN;
    }
    switch (event->AsSelectEvent()->Direction()) {
    case btkSelectEvent::kReadable:
        return BTK_POLLIN;
    case btkSelectEvent::kWritable:
        return BTK_POLLOUT;
    default:
        return BTK_POLLPRI;
    }
}

// Whether the returned events fire the wait object. A readable socket also
// fires at its end or on an error, as select reports them; a pipe or standard
// input fires when its writer is gone, so the reader sees the end of the data.
bool event_poll_fires(btkBaseEvent* event, short returned) {
    if ((returned & BTK_POLLNVAL) != 0) {
        return false;
    }
    if (event->AsMOEvent() != nullptr) {
        return (returned & (BTK_POLLIN | BTK_POLLHUP | BTK_POLLERR)) != 0;
    }
    switch (event->AsSelectEvent()->Direction()) {
    case btkSelectEvent::kReadable:
        return (returned & (BTK_POLLIN | BTK_POLLHUP | BTK_POLLERR)) != 0;
    case btkSelectEvent::kWritable:
        return (returned & (BTK_POLLOUT | BTK_POLLHUP | BTK_POLLERR)) != 0;
    // poll reports hang-up and error unasked; in this direction a hang-up alone does not fire.
    default:
        return (returned & (BTK_POLLPRI | BTK_POLLERR)) != 0;
    }
}

// What a poll saw: its result, the errno it left and each descriptor's returned events.
struct EventPollOutcome {
    int32_t result = 0;
    int32_t error = 0;
    std::vector<short> returned;
};

EventPollOutcome event_poll_now(std::vector<btk_pollfd>& fds, const btkTimeVal& wait) {
    // A failing poll may leave the entries untouched, so old bits are cleared first and cannot be
    // taken for new ones.
    for (btk_pollfd& entry : fds) {
        entry.revents = 0;
    }
    EventPollOutcome outcome;
    errno = 0;
    outcome.result = btk_poll(fds.data(), fds.size(), event_poll_timeout(wait));
    outcome.error = errno;
    for (const btk_pollfd& entry : fds) {
        outcome.returned.push_back(entry.revents);
    }
    return outcome;
}

// The handle wait under the sandbox: replayed from, or recorded as, the event
// "WaitForMultipleObjects" (result, errno and what each descriptor returned).
EventPollOutcome event_poll_handles(std::vector<btk_pollfd>& fds, const btkTimeVal& wait) {
    btkSbController* controller = btk_sb_get_mode() != 0 ? btk_sb_get_controller() : nullptr;
    if (controller == nullptr) {
        return event_poll_now(fds, wait);
    }
    btk_sb_guard(1);
    const int mode = btk_sb_get_mode();
    // The record is errno followed by each descriptor's returned bits in list order; two
    // descriptors make three values, 12 bytes. The poll result travels beside it.
    std::vector<int32_t> record(fds.size() + 1, 0);
    const auto size = static_cast<int32_t>(record.size() * sizeof(int32_t));
    EventPollOutcome outcome;
    if ((mode & BTK_SB_REPLAY) != 0) {
        // Replay does not poll, so the descriptors' real state plays no part.
        outcome.result = btk_sb_replay_call(controller, "WaitForMultipleObjects",
                                            static_cast<int32_t>(fds.size()), record.data(), size);
        outcome.error = record[0];
        for (size_t i = 0; i < fds.size(); ++i) {
            outcome.returned.push_back(static_cast<short>(record[i + 1]));
        }
    } else {
        outcome = event_poll_now(fds, wait);
    }
    if ((mode & BTK_SB_RECORD) != 0) {
        record[0] = outcome.error;
        for (size_t i = 0; i < fds.size(); ++i) {
            record[i + 1] = outcome.returned[i];
        }
        btk_sb_record_call(controller, "WaitForMultipleObjects", static_cast<int32_t>(fds.size()),
                           record.data(), size, outcome.result);
    }
    btk_sb_guard(0);
    // Restored because the calls since the poll may have changed errno.
    errno = outcome.error;
    return outcome;
}

// Fires the wait objects whose descriptors the poll found ready; a failing
// poll counts as nothing ready.
int32_t event_fire_ready(const EventPollOutcome& outcome, const std::vector<btkBaseEvent*>& events) {
    if (outcome.result <= 0) {
        return 0;
    }
    int32_t fired = 0;
    for (size_t i = 0; i < events.size() && i < outcome.returned.size(); ++i) {
        if (event_poll_fires(events[i], outcome.returned[i])) {
            events[i]->SetFired(true);
            ++fired;
        }
    }
    return fired;
}

// One descriptor list of a wait: the sockets, or the other handles.
struct EventDescriptors {
    std::vector<btk_pollfd> fds;
    std::vector<btkBaseEvent*> events;
    void Add(int fd, btkBaseEvent* event) {
        fds.push_back(btk_pollfd{fd, event_poll_mask(event), 0});
        events.push_back(event);
    }
};

} // namespace

void btkEvent::SetWaitObject(btkBaseEvent* wait_object) {
    // Setting the object already held must not delete it.
    if (wait_object != wait_) {
        delete wait_;
        wait_ = wait_object;
    }
}

// The increment and the read share one lock, so two threads calling this cannot get the same
// number; the first is 1.
int32_t btkEvent::NewKind() {
    thr_lib_lock();
    const int32_t kind = ++CurrentKind;
    thr_lib_unlock();
    return kind;
}

int32_t btkEvent::List::Wait(const btkTimeVal& timeout, const btkTimeVal& poll_step) {
    // A list without entries has nothing to watch: it sleeps out a limited timeout, and without a
    // limit returns 0 at once instead of blocking for good.
    if (Count() == 0) {
        if (!timeout.IsNoLimit()) {
            timeout.Sleep();
        }
        return 0;
    }
    EventDescriptors sockets;
    EventDescriptors handles;
    std::vector<btkAlwaysEvent*> always;
    std::vector<btkAppEvent*> apps;
    for (int32_t i = 0; i < Count(); ++i) {
        btkEvent* event = (*this)[i];
        // Null entries and events without a wait object join no set, yet the wait still runs out
        // its timeout for them.
        if (event == nullptr) {
            continue;
        }
        // Prepare comes first because it may set a new wait object. The pointers gathered here are
        // used on every pass, so the wait objects must not be replaced before Wait returns.
        event->Prepare();
        btkBaseEvent* object = event->WaitObject();
        if (object == nullptr) {
            continue;
        }
        object->SetFired(false);
        if (btkMOEvent* handle = object->AsMOEvent()) {
            handles.Add(handle->Handle(), object);
        } else if (btkSelectEvent* socket = object->AsSelectEvent()) {
            // A direction outside the three joins no set.
            if (socket->Direction() >= 0 && socket->Direction() <= 2) {
                sockets.Add(socket->Socket(), object);
            }
        } else if (btkAlwaysEvent* each = object->AsAlwaysEvent()) {
            always.push_back(each);
        } else if (btkAppEvent* app = object->AsAppEvent()) {
            apps.push_back(app);
        }
    }

    // The kinds are waited on one after another, each application event being a kind of its own,
    // so the step is divided: a socket and one application event with a 10 ms step get 5 ms each.
    const int32_t kinds = static_cast<int32_t>(apps.size()) + (sockets.fds.empty() ? 0 : 1) +
                          (handles.fds.empty() ? 0 : 1);
    const bool once = timeout.Equals(0);
    btkTimeVal slice;
    if (!once) {
        slice = poll_step.Equals(0) ? timeout : poll_step;
        if (kinds > 0) {
            slice = slice / kinds;
        }
    }
    const bool unlimited = timeout.IsNoLimit();
    const btkTimeVal deadline = unlimited ? timeout : btkTimeVal::Now() + timeout;
    btkTimeVal wait;
    for (;;) {
        const btkTimeVal pass_start = btkTimeVal::Now();
        int32_t fired = 0;
        if (!sockets.fds.empty()) {
            fired += event_fire_ready(event_poll_now(sockets.fds, wait), sockets.events);
        }
        if (fired > 0) {
            wait = btkTimeVal();
        }
        if (!handles.fds.empty()) {
            fired += event_fire_ready(event_poll_handles(handles.fds, wait), handles.events);
        }
        for (btkAlwaysEvent* each : always) {
            each->SetFired(true);
            ++fired;
        }
        for (btkAppEvent* app : apps) {
            if (app->Poll(wait)) {
                app->SetFired(true);
                ++fired;
            }
        }
        if (fired > 0) {
            int32_t confirmed = 0;
            for (int32_t i = 0; i < Count(); ++i) {
                btkEvent* event = (*this)[i];
                if (event == nullptr || !event->Fired()) {
                    continue;
                }
                // Clearing the flag lets a vetoed event fire again on a later pass. Confirmed ones
                // keep their flag, which the caller can read with Fired().
                if (event->Confirm()) {
                    ++confirmed;
                } else {
                    event->WaitObject()->SetFired(false);
                }
            }
            if (confirmed > 0) {
                return confirmed;
            }
        }
        if (once) {
            return 0;
        }
        // No poll has used up the slice, so the rest of it is slept; otherwise the loop would
        // spin.
        if (sockets.fds.empty() && handles.fds.empty()) {
            const btkTimeVal slice_end = pass_start + wait;
            const btkTimeVal now = btkTimeVal::Now();
            if (slice_end.LaterThan(now)) {
                (slice_end - now).Sleep();
            }
        }
        const btkTimeVal now = btkTimeVal::Now();
        if (!unlimited && !deadline.LaterThan(now)) {
            // With two or more kinds, one checked early in the pass may have become ready while a
            // later one waited. The zero wait then makes the next pass the last.
            if (wait.Equals(0) || kinds < 2) {
                return 0;
            }
            // One last look at everything without waiting.
            wait = btkTimeVal();
            continue;
        }
        wait = slice;
        // The slice is cut to the time left: with 3 ms to go, a 5 ms slice becomes 3 ms.
        if (!unlimited && !slice.IsNoLimit() && (now + slice).LaterThan(deadline)) {
            wait = deadline - now;
        }
    }
}

bool WaitForEvent(btkEvent* event, const btkTimeVal& timeout) {
    btkEvent::List list;
    list.Append(event);
    return list.Wait(timeout, btkTimeVal{0, 10000}) > 0;
}
