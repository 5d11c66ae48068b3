// Per-thread message queues: sent, posted and input messages, WM_QUIT, and the WM_PAINT and WM_TIMER
// messages derived from update state and due timers, in that order of retrieval; the waits over the
// queue and over file descriptors.
#include "platform/clock/tick.h"
#include "platform/win/internal/extras.h"
#include "platform/win/internal/layouts.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/wm.h"
#include "platform/win/user.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <new>
#include <optional>

namespace plat::win {

namespace detail {

namespace {

// Set when the thread's queue has ended with its thread-local objects; trivially destructible, so
// that it still reads true afterwards (at process exit the main thread's end before the exit handlers).
thread_local bool owner_ended = false;

// Ends the thread's queue with the thread: its windows and timers go silently, and senders
// waiting on it get 0.
struct QueueOwner {
    std::shared_ptr<Queue> queue;
    ~QueueOwner() {
        owner_ended = true;
        if (!queue)
            return;
        std::deque<SentMessage*> pending;
        {
            std::lock_guard lock(user().mutex);
            drop_thread_windows(*queue);
            queue->timers.clear();
            queue->ended = true;
            pending.swap(queue->sent);
            user().queues.erase(queue->thread);
            for (SentMessage* m : pending) {
                if (m->notify) {
                    delete m;
                    continue;
                }
                m->failed = true;
                m->done = true;
                wake(*m->sender);
            }
        }
        ::close(queue->wake_fd);
    }
};

thread_local QueueOwner owner;

void drain(int fd) {
    uint64_t count = 0;
    // Only resets the counter; a failed read means nothing was pending.
    [[maybe_unused]] ssize_t got = ::read(fd, &count, sizeof count);
}

bool in_range(Uint msg, Uint first, Uint last) {
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

bool window_matches(Hwnd filter, Hwnd hwnd) {
    if (!filter)
        return true;
    if (filter == HWND_THREAD_ONLY)
        return hwnd == nullptr;
    return filter == hwnd;
}

Msg stamped(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    Msg m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = static_cast<Dword>(clock::tick_peek_ms());
    GetCursorPos(&m.pt);
    return m;
}

Uint input_bits(Uint msg) {
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST)
        return QS_KEY;
    return msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
}

std::optional<uint64_t> earliest_due(const Queue& q) {
    std::optional<uint64_t> due;
    for (const Timer& t : q.timers)
        if (!due || t.due < *due)
            due = t.due;
    if (const auto hover = hover_due(q); hover && (!due || *hover < *due))
        due = hover;
    return due;
}

// What the queue holds now, as QS_ bits (lock held).
Uint queue_status(const Queue& q) {
    Uint bits = 0;
    if (!q.sent.empty())
        bits |= QS_SENDMESSAGE;
    if (!q.posted.empty() || q.quit)
        bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    for (const Msg& m : q.input)
        bits |= input_bits(m.message);
    for (Hwnd hwnd : q.windows)
        if (const Window* w = find_window(hwnd); w && w->needs_paint)
            bits |= QS_PAINT;
    const uint64_t now = clock::tick_peek_ms();
    for (const Timer& t : q.timers)
        if (t.due <= now)
            bits |= QS_TIMER;
    if (const auto hover = hover_due(q); hover && *hover <= now)
        bits |= QS_TIMER;
    return bits;
}

thread_local Dword current_message_time = 0;
thread_local Point current_message_pos;

// Serves one message sent by another thread; false when none waits.
bool serve_one_sent(Queue& q) {
    SentMessage* m = nullptr;
    {
        std::lock_guard lock(user().mutex);
        if (q.sent.empty())
            return false;
        m = q.sent.front();
        q.sent.pop_front();
    }
    const Lresult result = deliver(m->msg.hwnd, m->msg.message, m->msg.wParam, m->msg.lParam, 'S', m->depth);
    if (m->notify) {
        delete m;
        return true;
    }
    std::lock_guard lock(user().mutex);
    m->result = result;
    m->done = true;
    wake(*m->sender);
    return true;
}

void serve_sent(Queue& q) {
    while (serve_one_sent(q)) {
    }
}

// Takes the next message that passes the filters, in retrieval order (lock held).
bool take(Queue& q, Msg* out, Hwnd filter, Uint first, Uint last, Uint remove, bool* input = nullptr) {
    const Uint types = remove >> 16 ? remove >> 16 : QS_ALLEVENTS;
    const bool removing = (remove & PM_REMOVE) != 0;
    auto from = [&](std::deque<Msg>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (window_matches(filter, it->hwnd) && in_range(it->message, first, last)) {
                *out = *it;
                if (removing)
                    list.erase(it);
                return true;
            }
        }
        return false;
    };
    if ((types & QS_POSTMESSAGE) && from(q.posted))
        return true;
    if ((types & QS_INPUT) && from(q.input)) {
        if (removing) {
            note_retrieved(q, *out);
            note_extra_info(out->lPrivate);
        }
        if (input)
            *input = true;
        return true;
    }
    if ((types & QS_POSTMESSAGE) && q.quit && in_range(WM_QUIT, first, last)) {
        *out = stamped(nullptr, WM_QUIT, static_cast<Wparam>(q.quit_code), 0);
        if (removing)
            q.quit = false;
        return true;
    }
    if ((types & QS_PAINT) && in_range(WM_PAINT, first, last)) {
        if (const Hwnd hwnd = next_paint_window(q, filter)) {
            *out = stamped(hwnd, WM_PAINT, 0, 0);
            return true; // stays until the window is validated
        }
    }
    if ((types & QS_TIMER) && in_range(WM_MOUSEHOVER, first, last) && take_hover(q, out, removing) &&
        window_matches(filter, out->hwnd))
        return true;
    if ((types & QS_TIMER) && in_range(WM_TIMER, first, last)) {
        const uint64_t now = clock::tick_peek_ms();
        for (Timer& t : q.timers) {
            if (t.due <= now && window_matches(filter, t.hwnd)) {
                *out = stamped(t.hwnd, WM_TIMER, t.id, reinterpret_cast<Lparam>(t.proc));
                if (removing)
                    t.due = now + t.interval;
                return true;
            }
        }
    }
    return false;
}

std::optional<Queue*> queue_of_thread(Dword thread) {
    auto it = user().queues.find(thread);
    if (it == user().queues.end())
        return std::nullopt;
    return it->second.get();
}

// The queue of a window's thread; none, with ERROR_INVALID_WINDOW_HANDLE, for a window that is gone
// (lock held).
Queue* queue_of_window(Hwnd hwnd) {
    const Window* w = find_window(hwnd);
    auto q = w ? queue_of_thread(w->thread) : std::nullopt;
    if (!q) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return *q;
}

// Queues a message for a window's thread or, without a window, for the calling thread (lock not held).
} // namespace

Bool post(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp, bool as_input) {
    Queue* target = hwnd ? nullptr : &own_queue();
    std::lock_guard lock(user().mutex);
    if (hwnd && !(target = queue_of_window(hwnd)))
        return 0;
    Msg m = stamped(hwnd, msg, wp, lp);
    if (as_input && !(msg >= WM_KEYFIRST && msg <= WM_KEYLAST))
        m.lPrivate = injected_extra_info();
    (as_input ? target->input : target->posted).push_back(m);
    note_arrival(*target, as_input ? input_bits(msg) : QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    wake(*target);
    return 1;
}

namespace {

// Blocks until a descriptor is readable, the queue holds what the mask asks for, or the time-out
// passes. Sent messages are served meanwhile. Returns WAIT_OBJECT_0 + i, WAIT_OBJECT_0 + count for
// the queue, WAIT_TIMEOUT or WAIT_FAILED. Without descriptors the thread sleeps on the queue's
// condition variable, which wakes much faster than a poll; with them it polls them and the queue's
// eventfd.
Dword wait_for(Queue& q, Dword count, const WaitHandle* handles, Dword timeout_ms, Dword mask,
               bool any_input) {
    clock::tick_note_progress();
    const bool is_virtual = clock::tick_mode() == clock::TickMode::virtual_;
    const std::optional<uint64_t> deadline =
        timeout_ms == INFINITE ? std::nullopt : std::optional<uint64_t>(clock::tick_peek_ms() + timeout_ms);
    std::vector<pollfd> fds(count + 1);
    for (Dword i = 0; i < count; ++i)
        fds[i] = pollfd{handles[i], POLLIN, 0};
    fds[count] = pollfd{q.wake_fd, POLLIN, 0};
    for (;;) {
        serve_sent(q);
        if (count) {
            if (::poll(fds.data(), count, 0) < 0 && errno != EINTR)
                return WAIT_FAILED;
            for (Dword i = 0; i < count; ++i)
                if (fds[i].revents & (POLLIN | POLLERR | POLLHUP))
                    return WAIT_OBJECT_0 + i;
        }
        std::unique_lock lock(user().mutex);
        if (!q.sent.empty())
            continue;
        const Uint status = queue_status(q);
        const bool fresh = q.arrivals != q.seen || (status & QS_TIMER);
        q.seen = q.arrivals;
        if ((status & mask & ~QS_SENDMESSAGE) && (any_input || fresh))
            return WAIT_OBJECT_0 + count;
        const uint64_t now = clock::tick_peek_ms();
        if (deadline && now >= *deadline)
            return WAIT_TIMEOUT;
        std::optional<uint64_t> until = deadline;
        if (const auto due = (mask & QS_TIMER) ? earliest_due(q) : std::nullopt;
            due && (!until || *due < *until))
            until = due;
        if (!count) {
            if (until && is_virtual)
                clock::tick_advance_to(*until); // nothing is ready, so time jumps to what the thread awaits
            else if (until)
                q.ready.wait_for(lock, std::chrono::milliseconds(*until - now));
            else
                q.ready.wait(lock);
            clock::tick_note_progress();
            continue;
        }
        q.polling = true;
        lock.unlock();
        int poll_ms = -1;
        if (until && is_virtual) {
            if (::poll(fds.data(), fds.size(), 0) == 0) {
                clock::tick_advance_to(*until);
                poll_ms = 0;
            }
        } else if (until) {
            poll_ms = static_cast<int>(std::min<uint64_t>(*until - now, 1u << 30));
        }
        const int polled = ::poll(fds.data(), fds.size(), poll_ms);
        lock.lock();
        q.polling = false;
        lock.unlock();
        if (polled < 0 && errno != EINTR)
            return WAIT_FAILED;
        clock::tick_note_progress();
        if (fds[count].revents & POLLIN)
            drain(q.wake_fd);
    }
}

} // namespace

Queue& own_queue() {
    return *own_queue_ptr();
}

std::shared_ptr<Queue> own_queue_ptr() {
    if (owner_ended) {
        // A later clean-up of the thread (an exit handler, a thread-local object made before the
        // queue) finds an ended queue with nothing in it: its windows and timers went with it. The
        // queue is never destroyed, so that it outlives the thread's destructors; not owned here.
        alignas(Queue) thread_local unsigned char storage[sizeof(Queue)];
        thread_local Queue* ended = nullptr;
        if (ended == nullptr) {
            ended = new (storage) Queue;
            ended->thread = static_cast<Dword>(::gettid());
            ended->ended = true;
        }
        return std::shared_ptr<Queue>(std::shared_ptr<Queue>(), ended);
    }
    if (!owner.queue) {
        auto q = std::make_shared<Queue>();
        q->thread = static_cast<Dword>(::gettid());
        q->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        std::lock_guard lock(user().mutex);
        user().queues[q->thread] = q;
        owner.queue = q;
    }
    return owner.queue;
}

void wake(Queue& q) {
    q.ready.notify_all();
    if (!q.polling)
        return;
    const uint64_t one = 1;
    // A full counter already wakes the reader.
    [[maybe_unused]] ssize_t put = ::write(q.wake_fd, &one, sizeof one);
}

namespace {

// gettid is a system call each time; the id is kept per thread, and forgotten in a forked child,
// whose one thread has a new id.
thread_local Dword cached_thread_id = 0;
[[maybe_unused]] const int forget_on_fork = ::pthread_atfork(nullptr, nullptr, [] { cached_thread_id = 0; });

} // namespace

Dword current_thread() {
    if (!cached_thread_id)
        cached_thread_id = static_cast<Dword>(::gettid());
    return cached_thread_id;
}

void drop_window_messages(Queue& q, Hwnd hwnd) {
    auto for_window = [&](const Msg& m) { return m.hwnd == hwnd; };
    std::erase_if(q.posted, for_window);
    std::erase_if(q.input, for_window);
}

Dword current_process_id() {
    return static_cast<Dword>(::getpid());
}

} // namespace detail

using namespace detail;

Dword GetCurrentThreadId() {
    return current_thread();
}

Bool PeekMessageW(Msg* msg, Hwnd hwnd, Uint first, Uint last, Uint remove) {
    Queue& q = own_queue();
    for (;;) {
        if (!(remove >> 16) || ((remove >> 16) & QS_SENDMESSAGE))
            serve_sent(q);
        Msg found;
        bool input = false;
        {
            std::lock_guard lock(user().mutex);
            q.seen = q.arrivals;
            // A peek is a look at the queue too: GetQueueStatus tells only of what came after it.
            q.fresh = 0;
            q.looked = ~Uint(0);
            if (!take(q, &found, hwnd, first, last, remove, &input))
                return 0;
        }
        if (remove & PM_REMOVE) {
            current_message_time = found.time;
            current_message_pos = found.pt;
            clock::tick_note_progress();
            // A press the window's WM_MOUSEACTIVATE answer eats is gone; the next message is due.
            if (input && !before_mouse_retrieval(found))
                continue;
        }
        if (msg)
            *msg = found;
        return 1;
    }
}

Bool GetMessageW(Msg* msg, Hwnd hwnd, Uint first, Uint last) {
    Queue& q = own_queue();
    while (!PeekMessageW(msg, hwnd, first, last, PM_REMOVE))
        if (wait_for(q, 0, nullptr, INFINITE, QS_ALLINPUT, false) == WAIT_FAILED)
            return -1;
    return msg->message == WM_QUIT ? 0 : 1;
}

Bool WaitMessage() {
    return wait_for(own_queue(), 0, nullptr, INFINITE, QS_ALLINPUT, false) != WAIT_FAILED;
}

Dword MsgWaitForMultipleObjectsEx(Dword count, const WaitHandle* handles, Dword timeout_ms, Dword wake_mask,
                                  Dword flags) {
    if (count && !handles) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return wait_for(own_queue(), count, handles, timeout_ms, wake_mask, (flags & MWMO_INPUTAVAILABLE) != 0);
}

Dword GetQueueStatus(Uint flags) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    const Uint now = queue_status(q);
    // Paint and due timers arrive by becoming due, so they count as new when the last look missed them.
    // Only what is still queued counts.
    const Uint fresh = (q.fresh | (now & ~q.looked & (QS_PAINT | QS_TIMER))) & now & flags;
    q.fresh &= ~flags;
    q.looked = (q.looked & ~flags) | (now & flags);
    return (now & flags) << 16 | fresh;
}

Bool PostMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    return post(hwnd, msg, wp, lp, false);
}

Bool PostThreadMessageW(Dword thread_id, Uint msg, Wparam wp, Lparam lp) {
    std::lock_guard lock(user().mutex);
    auto q = queue_of_thread(thread_id);
    if (!q) {
        set_last_error(ERROR_INVALID_THREAD_ID);
        return 0;
    }
    (*q)->posted.push_back(stamped(nullptr, msg, wp, lp));
    note_arrival(**q, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    wake(**q);
    return 1;
}

void PostQuitMessage(int exit_code) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    q.quit = true;
    q.quit_code = exit_code;
    note_arrival(q, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
}

Lresult SendMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    std::shared_ptr<Queue> self = own_queue_ptr();
    SentMessage sent;
    {
        std::lock_guard lock(user().mutex);
        Queue* target = queue_of_window(hwnd);
        if (!target)
            return 0;
        if (target != self.get()) {
            sent.msg = stamped(hwnd, msg, wp, lp);
            sent.depth = current_depth();
            sent.sender = self;
            target->sent.push_back(&sent);
            note_arrival(*target, QS_SENDMESSAGE);
            wake(*target);
        }
    }
    if (!sent.sender)
        return deliver(hwnd, msg, wp, lp, 'S', current_depth());
    // Serves sends to this thread while waiting, so a receiver that sends back does not deadlock.
    for (;;) {
        serve_sent(*self);
        std::unique_lock lock(user().mutex);
        if (sent.done)
            break;
        if (self->sent.empty())
            self->ready.wait(lock);
    }
    clock::tick_note_progress();
    if (sent.failed) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return sent.result;
}

Bool SendNotifyMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    Queue& self = own_queue();
    {
        std::lock_guard lock(user().mutex);
        Queue* target = queue_of_window(hwnd);
        if (!target)
            return 0;
        if (target != &self) {
            auto* sent = new SentMessage;
            sent->msg = stamped(hwnd, msg, wp, lp);
            sent->notify = true;
            sent->depth = current_depth();
            target->sent.push_back(sent);
            note_arrival(*target, QS_SENDMESSAGE);
            wake(*target);
            return 1;
        }
    }
    deliver(hwnd, msg, wp, lp, 'S', current_depth());
    return 1;
}

Bool TranslateMessage(const Msg* msg) {
    if (!msg)
        return 0;
    const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    if (!down && msg->message != WM_KEYUP && msg->message != WM_SYSKEYUP)
        return 0;
    if (!down)
        return 1;
    char16_t c = 0;
    if (msg->wParam == VK_PACKET) {
        c = static_cast<char16_t>((msg->lParam >> 16) & 0xFFFF);
    } else {
        uint8_t keys[256];
        Queue& q = own_queue();
        {
            std::lock_guard lock(user().mutex);
            std::copy(std::begin(q.keys), std::end(q.keys), keys);
        }
        char16_t out[2];
        if (ToUnicodeEx(static_cast<Uint>(msg->wParam), static_cast<Uint>((msg->lParam >> 16) & 0xFF), keys,
                        out, 2, 0, GetKeyboardLayout(0)) == 1)
            c = out[0];
    }
    if (!c)
        return 1;
    // The character goes to the head of the posted messages, so the next peek finds it.
    const Uint kind = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    Msg m = stamped(msg->hwnd, kind, c, msg->lParam);
    m.time = msg->time;
    m.pt = msg->pt;
    q.posted.push_front(m);
    note_arrival(q, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    return 1;
}

Lresult DispatchMessageW(const Msg* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TimerProc>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam, 'D', current_depth());
}

Dword GetMessagePos() {
    return static_cast<Dword>(make_lparam(current_message_pos.x, current_message_pos.y));
}

long GetMessageTime() {
    return static_cast<long>(static_cast<int32_t>(current_message_time));
}

uintptr_t SetTimer(Hwnd hwnd, uintptr_t id, Uint elapse_ms, TimerProc proc) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    if (hwnd) {
        const Window* w = find_window(hwnd);
        if (!w || w->thread != q.thread) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    const Uint interval = std::max<Uint>(elapse_ms, 10);
    const uint64_t due = clock::tick_peek_ms() + interval;
    if (!hwnd) {
        // A thread timer's id is chosen here, so ids never collide.
        id = user().next_thread_timer++;
    }
    for (Timer& t : q.timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = interval;
            t.due = due;
            t.proc = proc;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    q.timers.push_back(Timer{hwnd, id, interval, due, proc});
    return hwnd ? (id ? id : 1) : id;
}

Bool KillTimer(Hwnd hwnd, uintptr_t id) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    const auto gone = std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (!gone) {
        set_last_error(ERROR_TIMER_NOT_FOUND);
        return 0;
    }
    return 1;
}

Dword GetTickCount() {
    return static_cast<Dword>(clock::tick_ms());
}

uint64_t GetTickCount64() {
    return clock::tick_ms();
}

} // namespace plat::win
