// Attached input: threads joined by AttachThreadInput keep one focus, one active window and one
// capture, copied to each of them whenever one changes.
#include "platform/win/internal/attach.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plat::win {

namespace detail {

namespace {

std::vector<std::pair<Dword, Dword>>& attachments() {
    static auto* pairs = new std::vector<std::pair<Dword, Dword>>;
    return *pairs;
}

// The threads attached to `thread`, itself included.
std::vector<Dword> group_of(Dword thread) {
    std::vector<Dword> group{thread};
    for (size_t i = 0; i < group.size(); ++i)
        for (const auto& [a, b] : attachments())
            for (Dword other : {a == group[i] ? b : 0, b == group[i] ? a : 0})
                if (other && std::find(group.begin(), group.end(), other) == group.end())
                    group.push_back(other);
    return group;
}

Queue* queue_for(Dword thread) {
    auto it = user().queues.find(thread);
    return it == user().queues.end() || it->second->ended ? nullptr : it->second.get();
}

// After a detach: each thread keeps what belongs to its own group.
void keep_own(Queue& q) {
    const std::vector<Dword> group = group_of(q.thread);
    auto own = [&](Hwnd& h) {
        const Window* w = find_window(h);
        if (!w || std::find(group.begin(), group.end(), w->thread) == group.end())
            h = nullptr;
    };
    own(q.focus);
    own(q.active);
    own(q.capture);
}

} // namespace

bool input_attached(Dword a, Dword b) {
    if (a == b)
        return true;
    const std::vector<Dword> group = group_of(a);
    return std::find(group.begin(), group.end(), b) != group.end();
}

void share_input(Queue& q) {
    for (Dword thread : group_of(q.thread))
        if (Queue* other = queue_for(thread); other && other != &q) {
            other->focus = q.focus;
            other->active = q.active;
            other->capture = q.capture;
        }
}

void clear_attachments() {
    attachments().clear();
}

} // namespace detail

using namespace detail;

Bool AttachThreadInput(Dword attach, Dword attach_to, Bool join) {
    std::lock_guard lock(user().mutex);
    Queue* from = queue_for(attach);
    Queue* to = queue_for(attach_to);
    if (!from || !to || attach == attach_to) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& pairs = attachments();
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) {
        return (p.first == attach && p.second == attach_to) || (p.first == attach_to && p.second == attach);
    });
    if (join) {
        if (pair == pairs.end())
            pairs.emplace_back(attach, attach_to);
        share_input(*to); // the thread attached to keeps its state
        return 1;
    }
    if (pair == pairs.end()) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<Dword> affected = group_of(attach);
    pairs.erase(pair);
    for (Dword thread : affected)
        if (Queue* q = queue_for(thread))
            keep_own(*q);
    return 1;
}

} // namespace plat::win
