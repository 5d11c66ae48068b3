// The action queue's ring. A full ring grows by opening empty slots at its tail, which keeps every
// entry's order across the wrap-around.
#include "ui/kernel/action_queue.h"

#include "coretools/dbg_err.h"
#include "coretools/notification.h"

#include <string>
#include <vector>

namespace {

// Allocated by the first insertion, not at start-up. Until then the capacity is zero and nothing
// may take a remainder by it.
constexpr int kInitialCapacity = 256;
constexpr int kGrowth = 16;
constexpr int kNotifyEvent = 1;

// What a type id stands for: the id is the position in the types vector. Entries are only ever
// appended, so an id stays valid once handed out.
struct ActionType {
    aq_process_fn process;
    aq_discard_fn discard;
    std::string name;
};

struct Entry {
    int32_t type;
    void* data;
};

std::vector<ActionType> types;
std::vector<Entry> ring;
// Entry i of the queue lies at (head + i) modulo the capacity, for i below count. Slots outside
// that range hold stale or blank values.
int head = 0;
int count = 0;

int32_t NotifyApplication() {
    static const int32_t application = ozm_notification_add_application("action_queue");
    return application;
}

// Insertion checks the type here, so processing and discarding can index the types vector without
// a check of their own.
bool ValidType(const char* caller, int type) {
    if (type < 0 || type >= int(types.size())) {
        dbg_err_crash(caller, "Invalid action type, %d", type);
        return false;
    }
    return true;
}

int Capacity() {
    return int(ring.size());
}

// Room for one more entry; reports a full ring before growing it.
void MakeRoom(const char* caller) {
    if (ring.empty()) {
        ring.resize(kInitialCapacity);
    }
    if (count < Capacity()) {
        return;
    }
    dbg_err_crash(caller, "Too many actions (%d) on queue!!", count);
    // In a full ring the tail falls on the head. With capacity 256 and head 10, blanks fill slots
    // 10 to 25, the older entries move to 26 and up, the newest stay in 0 to 9, and the next tail
    // is (26 + 256) % 272 = 10.
    const int tail = (head + count) % Capacity();
    ring.insert(ring.begin() + tail, kGrowth, Entry{0, nullptr});
    head += kGrowth;
}

Entry& At(int index) {
    return ring[(head + index) % Capacity()];
}

void RemoveAt(int index) {
    // Closes the gap by moving each later entry one place forward, so order is kept and the head
    // does not move.
    for (int i = index; i + 1 < count; ++i) {
        At(i) = At(i + 1);
    }
    --count;
}

// The notification registry keeps callbacks of its own type; ours go through it unchanged.
ozm_notify_fn AsRegistered(aq_notify_fn function) {
    return reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(function));
}

aq_notify_fn AsNotify(ozm_notify_fn function) {
    return reinterpret_cast<aq_notify_fn>(reinterpret_cast<void (*)()>(function));
}

bool NotificationsAllow() {
    Ozm_notify_pos position;
    ozm_notifications_init_loop(NotifyApplication(), kNotifyEvent, &position);
    ozm_notify_fn callback = nullptr;
    int32_t id = 0;
    void* object = nullptr;
    while (
        ozm_notifications_get_next(NotifyApplication(), kNotifyEvent, &position, &callback, &id, &object)) {
        // The first callback that answers 0 vetoes, and those after it are not asked. With none
        // registered, processing is allowed.
        if (AsNotify(callback)(object) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int aq_register_action_type(const char* name, aq_process_fn process, aq_discard_fn discard) {
    types.push_back({process, discard, name != nullptr ? name : ""});
    return int(types.size()) - 1;
}

extern "C" int aq_enqueue_action(int type, void* data) {
    if (!ValidType("aq_enqueue_action", type)) {
        return 0;
    }
    // Must run before the slot is computed, since growing changes both the head and the capacity.
    MakeRoom("aq_enqueue_action");
    ring[(head + count) % Capacity()] = {type, data};
    ++count;
    return 1;
}

extern "C" int aq_insert_action(int type, void* data) {
    if (!ValidType("aq_insert_action", type)) {
        return 0;
    }
    MakeRoom("aq_insert_action");
    // An empty queue uses the head slot as it is. Otherwise the head steps back one, from slot 0
    // round to the last slot.
    if (count > 0) {
        head = head == 0 ? Capacity() - 1 : head - 1;
    }
    ring[head] = {type, data};
    ++count;
    return 1;
}

extern "C" int aq_peek_action(int* type, void** data) {
    if (count == 0) {
        return 0;
    }
    if (type != nullptr) {
        *type = ring[head].type;
    }
    if (data != nullptr) {
        *data = ring[head].data;
    }
    return 1;
}

extern "C" int aq_peek_type(void) {
    return count == 0 ? -1 : ring[head].type;
}

extern "C" int aq_process_next(void) {
    // A veto leaves the entry at the head for a later call, and the caller sees the same 0 as for
    // an empty queue.
    if (count == 0 || !NotificationsAllow()) {
        return 0;
    }
    // Copied out and unlinked before the process function runs, because that function may queue
    // more actions and so overwrite the slot or reallocate the ring.
    const Entry entry = ring[head];
    --count;
    head = (head + 1) % Capacity();
    return types[entry.type].process(entry.type, entry.data);
}

extern "C" int aq_for_each(aq_visit_fn visitor, void* user_data) {
    if (visitor == nullptr) {
        return 0;
    }
    for (int i = 0; i < count;) {
        const Entry entry = At(i);
        const int answer = visitor(entry.type, entry.data, user_data);
        if (answer == 1) {
            break;
        }
        // The index stays put after a removal, because the next entry has moved into it. The entry
        // is unlinked before its discard function runs.
        if (answer == 2) {
            RemoveAt(i);
            if (types[entry.type].discard != nullptr) {
                types[entry.type].discard(entry.type, entry.data);
            }
            continue;
        }
        ++i;
    }
    return 1;
}

extern "C" int aq_queue_length(void) {
    return count;
}

extern "C" int aq_save_queue(aq_saved_queue** saved) {
    if (saved == nullptr) {
        return 0;
    }
    auto* copy = new aq_saved_queue{count, new aq_saved_entry[size_t(count > 0 ? count : 1)]};
    for (int i = 0; i < count; ++i) {
        copy->entries[i] = {At(i).type, At(i).data};
    }
    // The live queue is emptied without calling discard: the data pointers now belong to the saved
    // copy. The ring keeps its capacity.
    count = 0;
    head = 0;
    *saved = copy;
    return 1;
}

extern "C" int aq_restore_queue(aq_saved_queue* saved) {
    if (saved == nullptr) {
        return 0;
    }
    const int room = ring.empty() ? kInitialCapacity : Capacity();
    // The ring is not grown for a restore: with capacity 256, 250 saved and 10 live entries are
    // refused. The saved queue is freed on refusal as well, so the caller must not use it again.
    if (room < saved->count + count) {
        dbg_err_crash("aq_restore_queue", "Not enough space to add restore actions!!");
        delete[] saved->entries;
        delete saved;
        return 0;
    }
    if (count > 0) {
        dbg_info_msg("aq_restore_queue",
                     "Warning! queue is not empty, restored actions will be added at the start.");
    }
    // Goes backwards because each insertion lands at the head: saved A, B, C are inserted as C, B,
    // A and come out as A, B, C, ahead of the live entries.
    for (int i = saved->count - 1; i >= 0; --i) {
        aq_insert_action(saved->entries[i].type, saved->entries[i].data);
    }
    delete[] saved->entries;
    delete saved;
    return 1;
}

extern "C" int aq_add_notification(aq_notify_fn function, void* data) {
    return ozm_notification_add(NotifyApplication(), kNotifyEvent, AsRegistered(function), data, nullptr) >= 0
               ? 1
               : 0;
}

extern "C" int aq_remove_notification(aq_notify_fn function) {
    return ozm_notification_remove(NotifyApplication(), kNotifyEvent, AsRegistered(function));
}
