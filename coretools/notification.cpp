/*
 * Keeps lists of callbacks per application and event and calls them in the order they were added.
 * An application has to be added first; its key, an index into one process-wide table, then goes
 * into the other calls. Events come into being when a callback is added for them or for a higher
 * event number. A loop runs on a position held by the caller, so the table does not know who is
 * iterating. An event's counter tells such a position that the list may have changed, and the
 * ascending ids then show where to go on.
 */
#include "coretools/notification.h"

#include "coretools/dbg_err.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct NotifyRegistration {
    ozm_notify_fn callback;
    void* object;
    ozm_notify_cleanup_fn cleanup;
    int32_t id;
};

struct NotifyEvent {
    std::vector<NotifyRegistration> registrations; // ids ascend along the list
    // Raised by each add and by each removal that gets as far as searching the list, even one that
    // finds no match. A position holding another value must not rely on its index.
    int32_t counter = 0;
    // Never goes back, so the id of a removed registration is not handed out again.
    int32_t next_id = 0;
};

struct NotifyApplication {
    std::string name;
    std::vector<NotifyEvent> events;
};

std::vector<NotifyApplication>& notify_applications() {
    // Entries are never removed, so a key stays valid, but adding an application can move them. Do
    // not keep pointers from the two functions below across an add.
    static std::vector<NotifyApplication> table;
    return table;
}

NotifyApplication* notify_application(int32_t key) {
    auto& table = notify_applications();
    if (key < 0 || static_cast<size_t>(key) >= table.size()) {
        return nullptr;
    }
    return &table[static_cast<size_t>(key)];
}

NotifyEvent* notify_event(int32_t key, int32_t event) {
    NotifyApplication* app = notify_application(key);
    if (app == nullptr || event < 0 || static_cast<size_t>(event) >= app->events.size()) {
        return nullptr;
    }
    return &app->events[static_cast<size_t>(event)];
}

// Index -1 marks a loop that has handed out nothing yet, so the next step starts at the front
// whatever the counter says.
void fresh_position(int32_t key, int32_t event, Ozm_notify_pos* position) {
    *position = {key, event, -1, -1, -1};
}

int remove_registration(const char* name, int32_t key, int32_t event, ozm_notify_fn callback, bool filtered,
                        void* object) {
    if (callback == nullptr) {
        dbg_err_crash(name, "invalid NULL function");
        return 0;
    }
    NotifyApplication* app = notify_application(key);
    if (app == nullptr) {
        dbg_err_crash(name, "invalid application key %d", key);
        return 0;
    }
    if (event < 0 || static_cast<size_t>(event) >= app->events.size()) {
        dbg_info_msg(name, "event_id %d was never defined?", event);
        return 0;
    }
    NotifyEvent& e = app->events[static_cast<size_t>(event)];
    ++e.counter;
    // Searches from the newest and removes one match per call: with A, B, A registered as ids 0,
    // 1, 2, removing A takes id 2. The object is compared only when `filtered` is set.
    for (auto it = e.registrations.rbegin(); it != e.registrations.rend(); ++it) {
        if (it->callback != callback || (filtered && it->object != object)) {
            continue;
        }
        if (it->cleanup != nullptr) {
            // Runs before the erase because it receives the address of the object pointer stored
            // in the entry itself.
            it->cleanup(&it->object);
        }
        // The base() of a reverse iterator lies one element further on, so std::next is needed to
        // hit the match.
        e.registrations.erase(std::next(it).base());
        return 1;
    }
    dbg_info_msg(name, "failed to find func to remove");
    return 0;
}

} // namespace

extern "C" int32_t ozm_notification_add_application(const char* name) {
    // Blanks only are no name (the file layer's pfa_str_is_blank; that layer stands above).
    if (name == nullptr || name[std::strspn(name, " \t\n\r\v\f")] == 0) {
        dbg_info_msg("ozm_notification_add_application", "invalid app_name");
        return -1;
    }
    auto& table = notify_applications();
    for (const NotifyApplication& app : table) {
        if (app.name == name) {
            dbg_err_crash("ozm_notification_add_application", "attempted to duplicate application name %s!",
                          name);
            return -1;
        }
    }
    table.push_back({name, {}});
    return static_cast<int32_t>(table.size() - 1);
}

extern "C" int32_t ozm_notification_add(int32_t key, int32_t event, ozm_notify_fn callback, void* object,
                                        ozm_notify_cleanup_fn cleanup) {
    if (callback == nullptr) {
        dbg_err_crash("ozm_notification_add", "invalid NULL function");
        return -1;
    }
    NotifyApplication* app = notify_application(key);
    if (app == nullptr) {
        dbg_err_crash("ozm_notification_add", "invalid application key %d", key);
        return -1;
    }
    if (event < 0) {
        return -1;
    }
    // A first add for event 5 creates events 0 to 5, the others empty, so storage follows the
    // highest number used.
    if (app->events.size() <= static_cast<size_t>(event)) {
        app->events.resize(static_cast<size_t>(event) + 1);
    }
    NotifyEvent& e = app->events[static_cast<size_t>(event)];
    ++e.counter;
    const int32_t id = e.next_id++;
    e.registrations.push_back({callback, object, cleanup, id});
    return id;
}

extern "C" int ozm_notification_remove(int32_t key, int32_t event, ozm_notify_fn callback) {
    return remove_registration("ozm_notification_remove", key, event, callback, false, nullptr);
}

extern "C" int ozm_notification_remove_object(int32_t key, int32_t event, ozm_notify_fn callback,
                                              void* object) {
    return remove_registration("ozm_notification_remove_object", key, event, callback, true, object);
}

extern "C" void ozm_notifications_init_loop(int32_t key, int32_t event, Ozm_notify_pos* position) {
    if (position == nullptr) {
        dbg_err_crash("ozm_notifications_init_loop", "missing Ozm_notify_pos");
        return;
    }
    fresh_position(key, event, position);
}

// Returns 1 with the next registration, or 0 at the end or for an unknown event, with the outputs
// reset to null and -1. Each output pointer may itself be null.
extern "C" int ozm_notifications_get_next(int32_t key, int32_t event, Ozm_notify_pos* position,
                                          ozm_notify_fn* callback, int32_t* id, void** object) {
    if (callback != nullptr) {
        *callback = nullptr;
    }
    if (id != nullptr) {
        *id = -1;
    }
    if (object != nullptr) {
        *object = nullptr;
    }
    if (position == nullptr) {
        dbg_err_crash("ozm_notifications_get_next", "missing Ozm_notify_pos");
        return 0;
    }
    NotifyEvent* e = notify_event(key, event);
    if (e == nullptr) {
        return 0;
    }
    const auto& list = e->registrations;
    size_t next = 0;
    if (position->index >= 0) {
        if (e->counter == position->counter) {
            next = static_cast<size_t>(position->index) + 1;
        } else {
            // The list changed: go on after the last id handed out.
            const int32_t last = position->last_id;
            // Say ids 0, 1, 2, 3 are listed and id 1, at index 1, was handed out and then removed.
            // Index + 1 would now land on id 3, while the search for the first id above 1 finds id
            // 2.
            next = static_cast<size_t>(
                std::upper_bound(list.begin(), list.end(), last,
                                 [](int32_t value, const NotifyRegistration& r) { return value < r.id; }) -
                list.begin());
        }
    }
    if (next >= list.size()) {
        // Rewinding lets the same position start another loop.
        fresh_position(key, event, position);
        return 0;
    }
    const NotifyRegistration& r = list[next];
    // These three belong together: the index holds only for this counter value, and the id takes
    // over once the counter differs.
    position->counter = e->counter;
    position->index = static_cast<int32_t>(next);
    position->last_id = r.id;
    if (callback != nullptr) {
        *callback = r.callback;
    }
    if (id != nullptr) {
        *id = r.id;
    }
    if (object != nullptr) {
        *object = r.object;
    }
    return 1;
}

extern "C" void ozm_notifications_call_all(int32_t key, int32_t event) {
    Ozm_notify_pos position;
    fresh_position(key, event, &position);
    ozm_notify_fn callback = nullptr;
    int32_t id = -1;
    void* object = nullptr;
    while (ozm_notifications_get_next(key, event, &position, &callback, &id, &object)) {
        // The values were copied out beforehand, so a callback may add or remove registrations,
        // its own included. One added to this event meanwhile gets a higher id and is called in
        // the same pass.
        callback(id, object);
    }
}
