// The generic action queue of the main thread: a ring of {type, data} entries whose types register
// their process and discard functions. The ring grows and never refuses an entry.
#pragma once

#include <cstdint>

extern "C" {

typedef int (*aq_process_fn)(int type, void* data);
typedef void (*aq_discard_fn)(int type, void* data);
// Visits one entry: 0 goes on, 1 stops, 2 discards the entry.
typedef int (*aq_visit_fn)(int type, void* data, void* user_data);
// Asked before an entry is taken off; 0 keeps it queued.
typedef int (*aq_notify_fn)(void* data);

struct aq_saved_entry {
    int32_t type;
    void* data;
};
// A saved queue: its entries in order.
struct aq_saved_queue {
    int32_t count;
    aq_saved_entry* entries;
};

// The new type id, or -1.
int aq_register_action_type(const char* name, aq_process_fn process, aq_discard_fn discard);
// 1, or 0 for a type that is not registered.
int aq_enqueue_action(int type, void* data);
int aq_insert_action(int type, void* data);
// 1 and the head entry, 0 when empty.
int aq_peek_action(int* type, void** data);
int aq_peek_type(void);
// The head entry's process result; 0 when empty or a notification kept it.
int aq_process_next(void);
int aq_for_each(aq_visit_fn visitor, void* user_data);
int aq_queue_length(void);
// Moves every entry into a new saved queue and empties the queue; 0 for a null out pointer.
int aq_save_queue(aq_saved_queue** saved);
// Puts the saved entries ahead of the queued ones in their saved order and frees the saved queue.
int aq_restore_queue(aq_saved_queue* saved);
int aq_add_notification(aq_notify_fn function, void* data);
int aq_remove_notification(aq_notify_fn function);
}
