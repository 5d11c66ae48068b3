// Power events as the system broadcasts them to top-level windows.
#pragma once

#include "platform/win/types.h"

namespace plat::win {

inline constexpr Uint WM_POWERBROADCAST = 0x0218;
inline constexpr Wparam PBT_APMQUERYSUSPEND = 0x0000;
inline constexpr Wparam PBT_APMQUERYSUSPENDFAILED = 0x0002;
inline constexpr Wparam PBT_APMSUSPEND = 0x0004;
inline constexpr Wparam PBT_APMRESUMECRITICAL = 0x0006;
inline constexpr Wparam PBT_APMRESUMESUSPEND = 0x0007;
inline constexpr Wparam PBT_APMPOWERSTATUSCHANGE = 0x000A;
inline constexpr Wparam PBT_APMRESUMEAUTOMATIC = 0x0012;
inline constexpr Wparam PBT_POWERSETTINGCHANGE = 0x8013;
inline constexpr Lresult BROADCAST_QUERY_DENY = 0x424D5144;

namespace test {

// Sends WM_POWERBROADCAST with the event to each top-level window of the process, top first. A
// suspend query stops at the first window answering BROADCAST_QUERY_DENY, which is returned, and
// the windows asked before it hear PBT_APMQUERYSUSPENDFAILED; granted, PBT_APMSUSPEND follows to
// every window. Every other event returns 1.
Lresult power_broadcast(Wparam event, Lparam data);

} // namespace test

} // namespace plat::win
