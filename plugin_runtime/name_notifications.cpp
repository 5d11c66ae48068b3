/*
 * Keeps a process-wide linked list of callbacks and calls those whose key matches an event. The
 * first registration also hooks two forwarders into the host; from then on a host event enters
 * through a forwarder, goes to name_list_notify and fans out over the list. The host lookup must
 * be set before that first registration, because the hooking is tried once only. The list has no
 * locking.
 */
#include "plugin_runtime/name_notifications.h"

namespace {

// Nodes are never freed; inactive ones are reused.
struct name_list_notification {
    name_list_notification* next;
    name_list_callback callback;
    int key;
    void* user_data;
    bool active;
};

name_list_notification* g_head = nullptr;
name_list_host_lookup_fn g_lookup = nullptr;
bool g_forwarding = false;

// The last argument is not passed on; list changes reach the callbacks with 0 in its place.
void forward_list_change(int key, void*, int a, void* p, int) {
    name_list_notify(key, a, p, 0);
}

// Reports under key 2 whatever key the host passes.
void forward_rename(int, void*, int a, void* p, int b) {
    name_list_notify(2, a, p, b);
}

name_list_host_add_fn host_entry(const char* name) {
    return g_lookup != nullptr ? reinterpret_cast<name_list_host_add_fn>(g_lookup(name)) : nullptr;
}

void register_forwarders() {
    // Set before the host is called, so a registration made from within that call does not hook
    // the forwarders again.
    g_forwarding = true;
    if (name_list_host_add_fn add = host_entry("OzmNameListNotificationAdd")) {
        add(0, forward_list_change, nullptr);
        add(1, forward_list_change, nullptr);
    }
    if (name_list_host_add_fn add = host_entry("OzmNLRenameNotificationAdd")) {
        add(2, forward_rename, nullptr);
    }
}

} // namespace

extern "C" {

void name_list_host_lookup_set(name_list_host_lookup_fn lookup) {
    g_lookup = lookup;
}

int OzmNameListNotificationAdd(int key, name_list_callback callback, void* user_data) {
    if (!g_forwarding) {
        register_forwarders();
    }
    // A null callback adds no node but still hooks the forwarders and returns 1.
    if (callback == nullptr) {
        return 1;
    }
    // Duplicates are not looked for: the same callback registered twice is called twice, and each
    // removal clears one of the two.
    name_list_notification* node = g_head;
    while (node != nullptr && node->active) {
        node = node->next;
    }
    if (node == nullptr) {
        node = new name_list_notification{g_head, nullptr, 0, nullptr, false};
        g_head = node;
    }
    node->callback = callback;
    node->key = key;
    node->user_data = user_data;
    node->active = true;
    return 1;
}

int name_list_notification_remove(int key, name_list_callback callback, void* user_data) {
    for (name_list_notification* node = g_head; node != nullptr; node = node->next) {
        if (node->active && node->callback == callback && node->key == key && node->user_data == user_data) {
            // The node stays linked, so a callback may remove itself while name_list_notify is
            // walking the list.
            node->active = false;
            return 1;
        }
    }
    return 0;
}

void name_list_notify(int key, int a, void* p, int b) {
    for (name_list_notification* node = g_head; node != nullptr; node = node->next) {
        if (node->active && node->key == key) {
            node->callback(key, node->user_data, a, p, b);
        }
    }
}
}
