// Setting up the communication layer (own incoming channel, message module)
// and finding which peer channels hold input: RPC descriptors and pipes
// polled together with a time-out, ready inputs chosen in turn.
#pragma once

#include "toolkit/async/peer_db.h"

#include <cstdint>

extern "C" {

int comm_layer_initialize(int start_mode);
typedef int (*comm_layer_initializer)();
int comm_layer_initialize_via_hook();
void comm_set_layer_initializer(comm_layer_initializer initializer);
int comm_layer_is_on();
// Answers the previous value.
int comm_layer_set_on(int on);
int comm_layer_is_initialized();
int comm_layer_set_uninitialized();

enum : int32_t {
    kInputRpc = 1,
    kInputPipe = 2,
};

struct comm_input {
    int32_t kind;
    int32_t handle;
    int32_t ready;
    peer_handle peer;
};

// Fills the process's input array afresh: the RPC service descriptors, then the pipe peers.
void get_all_peer_inputs(int32_t* count, comm_input** array);
// 0 with the index of a ready input (-1 when none is ready), 1 on failure.
int comm_test_for_input(int32_t count, int32_t milliseconds, comm_input* array, int32_t* index);
// The number of ready inputs, 0, or -1 on failure.
int comm_detect_input(int32_t count, int32_t milliseconds, comm_input* array, int32_t* first);
int comm_choose_input(int32_t count, const comm_input* array);
int check_rpc_fds();
}
