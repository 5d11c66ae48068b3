// Calls that tests can make fail a number of times, so that callers' fall-backs get exercised.
#pragma once

#include "platform/win/test.h"

namespace plat::win::detail {

// True when the next call of this kind is to fail; counts the failure off.
bool fail_now(test::FailOp op);
void clear_failures();

} // namespace plat::win::detail
