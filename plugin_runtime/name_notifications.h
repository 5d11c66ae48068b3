// Name-list notifications: callbacks registered by key (0 and 1 name-list changes, 2 renames) and
// called when the host reports a change. The host's own registration entries are found through a
// lookup of the host's table that the plug-in's base hands in, never through this library's binding,
// so that a registration cannot reach itself.
#pragma once

extern "C" {

typedef void (*name_list_callback)(int key, void* user_data, int a, void* p, int b);
// The host's registration entry of the two names below.
typedef int (*name_list_host_add_fn)(int key, name_list_callback callback, void* user_data);
typedef void* (*name_list_host_lookup_fn)(const char* name);

// Sets the lookup of "OzmNameListNotificationAdd" and "OzmNLRenameNotificationAdd" in the host.
void name_list_host_lookup_set(name_list_host_lookup_fn lookup);
// The first call registers forwarders with the host; a given callback is then registered. 1.
int OzmNameListNotificationAdd(int key, name_list_callback callback, void* user_data);
// 1 when a matching registration was made inactive.
int name_list_notification_remove(int key, name_list_callback callback, void* user_data);
void name_list_notify(int key, int a, void* p, int b);
}
