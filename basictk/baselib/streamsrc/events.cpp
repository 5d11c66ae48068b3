#include "basictk/baselib/streamsrc/events.h"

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
    const int64_t milli = (micro + 999) / 1000;
    return milli > INT_MAX ? INT_MAX : static_cast<int>(milli);
}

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
    default:
        return (returned & (BTK_POLLPRI | BTK_POLLERR)) != 0;
    }
}

// One poll over every descriptor; a failing poll counts as nothing ready.
int32_t event_poll_pass(std::vector<btk_pollfd>& fds, const std::vector<btkBaseEvent*>& events,
                        const btkTimeVal& wait) {
    for (btk_pollfd& entry : fds) {
        entry.revents = 0;
    }
    if (btk_poll(fds.data(), fds.size(), event_poll_timeout(wait)) <= 0) {
        return 0;
    }
    int32_t fired = 0;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (event_poll_fires(events[i], fds[i].revents)) {
            events[i]->SetFired(true);
            ++fired;
        }
    }
    return fired;
}

} // namespace

void btkEvent::SetWaitObject(btkBaseEvent* wait_object) {
    if (wait_object != wait_) {
        delete wait_;
        wait_ = wait_object;
    }
}

int32_t btkEvent::NewKind() {
    thr_lib_lock();
    const int32_t kind = ++CurrentKind;
    thr_lib_unlock();
    return kind;
}

int32_t btkEvent::List::Wait(const btkTimeVal& timeout, const btkTimeVal& poll_step) {
    if (Count() == 0) {
        if (!timeout.IsNoLimit()) {
            timeout.Sleep();
        }
        return 0;
    }
    std::vector<btk_pollfd> fds;
    std::vector<btkBaseEvent*> fd_events;
    std::vector<btkAlwaysEvent*> always;
    std::vector<btkAppEvent*> apps;
    for (int32_t i = 0; i < Count(); ++i) {
        btkEvent* event = (*this)[i];
        if (event == nullptr) {
            continue;
        }
        event->Prepare();
        btkBaseEvent* object = event->WaitObject();
        if (object == nullptr) {
            continue;
        }
        object->SetFired(false);
        btkSelectEvent* socket = object->AsMOEvent() == nullptr ? object->AsSelectEvent() : nullptr;
        if (object->AsMOEvent() != nullptr ||
            (socket != nullptr && socket->Direction() >= 0 && socket->Direction() <= 2)) {
            const int fd = socket != nullptr ? socket->Socket() : object->AsMOEvent()->Handle();
            fds.push_back(btk_pollfd{fd, event_poll_mask(object), 0});
            fd_events.push_back(object);
        } else if (btkAlwaysEvent* each = object->AsAlwaysEvent()) {
            always.push_back(each);
        } else if (btkAppEvent* app = object->AsAppEvent()) {
            apps.push_back(app);
        }
    }

    // Descriptors of every sort share one poll, so they make one kind.
    const int32_t kinds = static_cast<int32_t>(apps.size()) + (fds.empty() ? 0 : 1);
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
        int32_t fired = fds.empty() ? 0 : event_poll_pass(fds, fd_events, wait);
        if (fired > 0) {
            wait = btkTimeVal();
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
        if (fds.empty()) {
            const btkTimeVal slice_end = pass_start + wait;
            const btkTimeVal now = btkTimeVal::Now();
            if (slice_end.LaterThan(now)) {
                (slice_end - now).Sleep();
            }
        }
        const btkTimeVal now = btkTimeVal::Now();
        if (!unlimited && !deadline.LaterThan(now)) {
            if (wait.Equals(0) || kinds < 2) {
                return 0;
            }
            // One last look at everything without waiting.
            wait = btkTimeVal();
            continue;
        }
        wait = slice;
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
