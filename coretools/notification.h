// Named applications register callbacks per event and walk them with a
// position that stays sound while callbacks are added or removed.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*ozm_notify_fn)(int32_t registration_id, void* object);
// Called with the address of the registration's object when it is removed.
typedef void (*ozm_notify_cleanup_fn)(void** object);

// A walk's position, owned by the caller; fresh from ozm_notifications_init_loop.
struct Ozm_notify_pos {
    int32_t application;
    int32_t event;
    int32_t counter;
    int32_t index;
    int32_t last_id;
};

// The new application's key, or -1.
int32_t ozm_notification_add_application(const char* name);
// The registration's id, or -1.
int32_t ozm_notification_add(int32_t application, int32_t event, ozm_notify_fn callback, void* object,
                             ozm_notify_cleanup_fn cleanup);
// Remove the last-added registration of the callback (and object); 1 when one was removed.
int ozm_notification_remove(int32_t application, int32_t event, ozm_notify_fn callback);
int ozm_notification_remove_object(int32_t application, int32_t event, ozm_notify_fn callback, void* object);
void ozm_notifications_init_loop(int32_t application, int32_t event, Ozm_notify_pos* position);
// 1 and the next registration, 0 at the end.
int ozm_notifications_get_next(int32_t application, int32_t event, Ozm_notify_pos* position,
                               ozm_notify_fn* callback, int32_t* id, void** object);
void ozm_notifications_call_all(int32_t application, int32_t event);
}
