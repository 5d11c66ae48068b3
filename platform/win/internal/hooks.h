// The CBT hook's side for the window manager: each step asks the calling thread's hooks first.
#pragma once

#include "platform/win/types.h"

#include <string>
#include <vector>

namespace plat::win::detail {

// Whether any CBT hook is installed, so that the common case costs one load.
bool cbt_hooked();
// Calls the calling thread's CBT hooks, newest first; true when they refuse the step. Call with
// no lock held.
bool cbt_refuses(int code, Wparam wp, Lparam lp);
// Removes every hook, giving a line for those left installed.
std::vector<std::string> clear_hooks();

} // namespace plat::win::detail
