// Session identifiers: four 32-bit words (sequence number, process id, IPv4
// address, microseconds) that make a session unique across processes and
// computers, and the identifier of the session the process works in now.
#pragma once

#include <cstdint>

extern "C" {

struct Session_Id {
    int32_t sequence;
    int32_t process_id;
    int32_t address;
    uint32_t microseconds;
};

// 1 with a new identifier, 0 without an output.
int ozm_session_id_new(Session_Id* out);
// Makes these words the current identifier; answers word 4.
uint32_t ozm_session_id_set_current(int32_t sequence, int32_t process_id, int32_t address,
                                    uint32_t microseconds);
// 1 with a copy of the current identifier when it is valid and an output is given.
int ozm_session_id_get_current(Session_Id* out);
int ozm_session_id_current_valid();
}
