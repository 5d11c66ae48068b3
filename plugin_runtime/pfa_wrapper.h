// The wrapper location type: a location whose objects stand for files of another location. Each
// wrapped object carries, in an extension slot of its own, the application-info object that names the
// real file, and the wrapper's methods forward to it.
#pragma once

#include "pfa/pfa.h"

#include <cstdint>

extern "C" {

// Sets up the location type and installs the wrapper's methods on it.
int32_t pfawrap_register(int32_t type);
// The application-info object of a wrapped object, or NULL.
pfa* pfawrap_get_appinfo_pfa(pfa* wrapped);
// Hangs the application-info object on the wrapped object; the slot owns it from then on.
int32_t pfawrap_set_appinfo_pfa(pfa* wrapped, pfa* appinfo);
// The slot's destructor.
void pfawrap_free_appinfo(void* appinfo);
}
