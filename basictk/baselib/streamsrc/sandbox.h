// The record-and-replay sandbox as its callers reach it: the calling thread's
// controller, the mode, and the recording or replaying of one call's result
// and output. Until the controller is built, nothing records or replays.
#pragma once

#include <cstdint>

class btkSbController;

// The calling thread's controller, or null when the sandbox is off.
btkSbController* btk_sb_get_controller();
// Bit 0 record, bit 1 replay.
int btk_sb_get_mode();
// Records the result and `size` bytes of output of the call `name`.
void btk_sb_record_call(btkSbController* controller, const char* name, const char* arguments,
                        const void* output, int32_t size, int32_t result);
// The recorded result of the call, its output copied into `output`.
int32_t btk_sb_replay_call(btkSbController* controller, const char* name, const char* arguments, void* output,
                           int32_t size);
