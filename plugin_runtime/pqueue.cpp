/*
 * Keeps 32-bit values in binary heaps stored as arrays, with the children of position p at 2p+1
 * and 2p+2 and the next value to pop at position 0. A push opens a slot at the end and moves the
 * value up; a pop takes position 0, puts the last value there and moves it down. Both kinds of
 * queue share creation, growth, peeking and popping through templates, but each sifts with its own
 * code, because the indexed one reports new positions to its owner. The order of values already
 * stored must not change from outside, since nothing here sorts them again.
 */
#include "plugin_runtime/pqueue.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"

namespace {

// Without a compare function the wrapped difference is read as signed: 3 against 5 gives -2. That
// order holds while the values lie less than 2^31 apart.
template <typename Queue> int32_t compare_values(const Queue* q, uint32_t x, uint32_t y) {
    if (q->compare != nullptr) {
        return q->compare(q->user_data, x, y);
    }
    return static_cast<int32_t>(x - y);
}

template <typename Queue>
Queue* create_queue(pqueue_compare_fn compare, void* user_data, int32_t capacity, int32_t direction) {
    auto* q = static_cast<Queue*>(getmem(sizeof(Queue)));
    q->compare = compare;
    q->user_data = user_data;
    q->direction = direction;
    const int32_t count = capacity > 0 ? capacity : 0;
    q->heap = static_cast<uint32_t*>(xar_alloc(count, sizeof(uint32_t), capacity > 0 ? capacity : 1));
    q->capacity = count;
    q->count = 0;
    return q;
}

// Room for one more value at position count.
template <typename Queue> void make_room(Queue* q) {
    // The capacity is the number of slots in the heap array and must grow in step with it. Pops
    // lower only the count, so the slots they free are reused before the array grows again.
    if (q->count == q->capacity) {
        xar_extend(&q->heap, 1);
        ++q->capacity;
    }
}

template <typename Queue> void free_queue(Queue** queue) {
    if (queue == nullptr || *queue == nullptr) {
        return;
    }
    // The array pointer lives inside the queue, so the array goes first.
    xar_free(&(*queue)->heap);
    freemem_and_clear(queue);
}

// True when x must stay above y in a queue of this direction (x comes before or equals y).
bool before_or_equal(const pqueue* q, uint32_t x, uint32_t y) {
    const int32_t c = compare_values(q, x, y);
    return q->direction == 1 ? c >= 0 : c <= 0;
}

// The second child is compared with the better of parent and first child, so the value swapped up
// precedes both others. With smallest first, {9, 4, 2} prefers position 1, then position 2, and
// becomes {2, 4, 9}.
void pqueue_sift_down(pqueue* q, int32_t b) {
    for (;;) {
        int32_t preferred = b;
        const int32_t first = 2 * b + 1;
        const int32_t second = first + 1;
        if (first < q->count && !before_or_equal(q, q->heap[b], q->heap[first])) {
            preferred = first;
        }
        if (second < q->count && !before_or_equal(q, q->heap[preferred], q->heap[second])) {
            preferred = second;
        }
        if (preferred == b) {
            return;
        }
        const uint32_t swap = q->heap[b];
        q->heap[b] = q->heap[preferred];
        q->heap[preferred] = swap;
        b = preferred;
    }
}

// Multiplying a comparison by this sign gives one test for both directions: a positive product
// means that the first value belongs below the second.
int32_t sign_of(const pqueued* q) {
    return q->direction == 1 ? -1 : 1;
}

void report(const pqueued* q, uint32_t value, int32_t position) {
    if (q->position != nullptr) {
        q->position(q->user_data, value, position);
    }
}

// Moves the value at position p up to its place; -1 for a position in the lower half.
int32_t pqueued_sift_up(pqueued* q, int32_t p) {
    // A push passes the last position and a deletion a former leaf; both lie in the upper half, so
    // neither is refused here.
    if (p < q->count / 2) {
        return -1;
    }
    const uint32_t value = q->heap[p];
    const int32_t s = sign_of(q);
    while (p > 0) {
        const int32_t parent = (p - 1) / 2;
        if (s * compare_values(q, q->heap[parent], value) <= 0) {
            break;
        }
        q->heap[p] = q->heap[parent];
        // Each ancestor that moves down is reported at once, the rising value only when its place
        // is final, so the owner's positions are complete only after the return.
        report(q, q->heap[p], p);
        p = parent;
    }
    q->heap[p] = value;
    report(q, value, p);
    return p;
}

// The child of p that comes first; -1 for a leaf.
int32_t first_child(const pqueued* q, int32_t p) {
    const int32_t first = 2 * p + 1;
    if (first >= q->count) {
        return -1;
    }
    const int32_t second = first + 1;
    if (second < q->count && sign_of(q) * compare_values(q, q->heap[first], q->heap[second]) > 0) {
        return second;
    }
    return first;
}

int32_t pqueued_sift_down(pqueued* q, int32_t start) {
    if (start != 0) {
        return -1;
    }
    const uint32_t value = q->heap[0];
    int32_t p = 0;
    for (int32_t child = first_child(q, p); child >= 0; child = first_child(q, p)) {
        if (sign_of(q) * compare_values(q, value, q->heap[child]) <= 0) {
            break;
        }
        q->heap[p] = q->heap[child];
        report(q, q->heap[p], p);
        p = child;
    }
    q->heap[p] = value;
    report(q, value, p);
    return p;
}

template <typename Queue> bool empty(const Queue* q) {
    return q == nullptr || q->count == 0;
}

template <typename Queue> int32_t peek(const Queue* q, const char* label) {
    if (empty(q)) {
        dbg_order_msg(label, "queue is empty");
        return -1;
    }
    return static_cast<int32_t>(q->heap[0]);
}

// Both queues report under one label.
template <typename Queue, typename SiftDown> int32_t pop(Queue* q, SiftDown sift_down) {
    if (empty(q)) {
        dbg_err_crash("pqueue_pop", "queue is empty");
        return -1;
    }
    const uint32_t front = q->heap[0];
    // The count drops before the sift, so the vacated last slot is no longer taken for a child.
    // The popped value itself gets no position report.
    --q->count;
    if (q->count > 0) {
        q->heap[0] = q->heap[q->count];
        sift_down(q, 0);
    }
    return static_cast<int32_t>(front);
}

} // namespace

extern "C" pqueue* pqueue_create(pqueue_compare_fn compare, void* user_data, int32_t capacity,
                                 int32_t direction) {
    return create_queue<pqueue>(compare, user_data, capacity, direction);
}

extern "C" int32_t pqueue_push(pqueue* q, uint32_t value) {
    make_room(q);
    int32_t p = q->count++;
    // An unknown direction gives no order to sift by; the value is still stored and counted, at
    // the end.
    if (q->direction != 0 && q->direction != 1) {
        dbg_err_crash("pqueue_push", "unknown direction");
        q->heap[p] = value;
        return p;
    }
    // Parents move down into the hole and the value is written once. With smallest first, pushing
    // 1 onto {2, 5, 4} moves 5 to position 3 and 2 to position 1, giving {1, 2, 4, 5}. An equal
    // parent stops the climb.
    while (p > 0) {
        const int32_t parent = (p - 1) / 2;
        if (before_or_equal(q, q->heap[parent], value)) {
            break;
        }
        q->heap[p] = q->heap[parent];
        p = parent;
    }
    q->heap[p] = value;
    return p;
}

extern "C" int pqueue_is_empty(const pqueue* q) {
    return empty(q) ? 1 : 0;
}

extern "C" int32_t pqueue_inquire_smallest(const pqueue* q) {
    return peek(q, "pqueue_inquire_smallest");
}

extern "C" int32_t pqueue_pop(pqueue* q) {
    return pop(q, &pqueue_sift_down);
}

extern "C" void pqueue_free(pqueue** queue) {
    free_queue(queue);
}

extern "C" pqueued* pqueued_create(pqueue_compare_fn compare, void* user_data, pqueue_position_fn position,
                                   int32_t capacity, int32_t direction) {
    pqueued* q = create_queue<pqueued>(compare, user_data, capacity, direction);
    // The shared creation does not know this field, so it is set before the queue is handed out. A
    // null function turns the reports off.
    q->position = position;
    return q;
}

extern "C" int32_t pqueued_push(pqueued* q, uint32_t value) {
    make_room(q);
    const int32_t p = q->count++;
    q->heap[p] = value;
    return pqueued_sift_up(q, p);
}

extern "C" int pqueued_is_empty(const pqueued* q) {
    return empty(q) ? 1 : 0;
}

extern "C" int32_t pqueued_inquire_top(const pqueued* q) {
    return peek(q, "pqueued_inquire_top");
}

extern "C" int32_t pqueued_pop(pqueued* q) {
    return pop(q, &pqueued_sift_down);
}

// The hole sinks to a leaf by pulling up the preferred child at each level, then the last value
// fills it and climbs if needed. Deleting position 0 of {1, 4, 2, 9, 5} pulls 2 up, puts 5 at
// position 2 and leaves {2, 4, 5, 9}. The position must be the current one, as last reported; the
// removed value is not reported.
extern "C" int32_t pqueued_del(pqueued* q, int32_t position) {
    if (q == nullptr || position < 0 || position >= q->count) {
        dbg_err_crash("pqueued_del", "out of bounds");
        return -1;
    }
    const uint32_t removed = q->heap[position];
    int32_t hole = position;
    for (int32_t child = first_child(q, hole); child >= 0; child = first_child(q, hole)) {
        q->heap[hole] = q->heap[child];
        report(q, q->heap[hole], hole);
        hole = child;
    }
    --q->count;
    // When the hole ended in the last slot, dropping the count has already removed it.
    if (hole != q->count) {
        q->heap[hole] = q->heap[q->count];
        pqueued_sift_up(q, hole);
    }
    return static_cast<int32_t>(removed);
}

extern "C" void pqueued_free(pqueued** queue) {
    free_queue(queue);
}
