// Helpers of the rarer families' tests.
#pragma once

#include "platform/win/user.h"

namespace plat::win::testing {

// Dispatches what waits in the calling thread's queue.
inline void serve_queue() {
    Msg msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

} // namespace plat::win::testing
