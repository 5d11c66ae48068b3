// The thread's OLE initialisation count.
#include "platform/win/dragdrop.h"

namespace plat::win {

namespace {

thread_local int ole_initialisations = 0;

} // namespace

Hresult OleInitialize(void*) {
    return ++ole_initialisations == 1 ? S_OK : S_FALSE;
}

void OleUninitialize() {
    if (ole_initialisations > 0) {
        --ole_initialisations;
    }
}

} // namespace plat::win
