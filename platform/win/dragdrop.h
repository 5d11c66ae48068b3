// Drag and drop between programs: the thread's OLE state. Initialising counts per thread, as the
// system does; nothing registers drop targets yet.
#pragma once

#include "platform/win/types.h"

namespace plat::win {

inline constexpr Hresult S_OK = 0;
inline constexpr Hresult S_FALSE = 1;

// S_OK for the thread's first initialisation, S_FALSE for each further one.
Hresult OleInitialize(void* reserved);
// Undoes one initialisation of the thread; more calls than initialisations do nothing.
void OleUninitialize();

} // namespace plat::win
