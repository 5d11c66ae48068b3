// Heap-ordered priority queues over 32-bit values (typically indices into the caller's table): the
// plain queue, and the indexed queue that reports every position change so that any value can be
// deleted by its current heap position.
#pragma once

#include <cstdint>

extern "C" {

// Negative when a orders before b (for direction 0).
typedef int32_t (*pqueue_compare_fn)(void* user_data, uint32_t a, uint32_t b);
typedef void (*pqueue_position_fn)(void* user_data, uint32_t value, int32_t position);

struct pqueue {
    pqueue_compare_fn compare;
    void* user_data;
    int32_t direction; // 0 smallest first, 1 largest first
    uint32_t* heap;    // growable array
    int32_t capacity;
    int32_t count;
};

struct pqueued {
    pqueue_compare_fn compare;
    void* user_data;
    pqueue_position_fn position;
    int32_t direction;
    uint32_t* heap;
    int32_t capacity;
    int32_t count;
};

pqueue* pqueue_create(pqueue_compare_fn compare, void* user_data, int32_t capacity, int32_t direction);
int32_t pqueue_push(pqueue* queue, uint32_t value);
int pqueue_is_empty(const pqueue* queue);
int32_t pqueue_inquire_smallest(const pqueue* queue);
int32_t pqueue_pop(pqueue* queue);
void pqueue_free(pqueue** queue);

pqueued* pqueued_create(pqueue_compare_fn compare, void* user_data, pqueue_position_fn position,
                        int32_t capacity, int32_t direction);
int32_t pqueued_push(pqueued* queue, uint32_t value);
int pqueued_is_empty(const pqueued* queue);
int32_t pqueued_inquire_top(const pqueued* queue);
int32_t pqueued_pop(pqueued* queue);
int32_t pqueued_del(pqueued* queue, int32_t position);
void pqueued_free(pqueued** queue);
}
