// The geometry-item data a remote call hands back, decoded from a peer's bytes into a block of its own
// and freed again by the decoder's free mode.
#include "toolkit/async/version_skew.h"
#include "toolkit/utils/client/geomitem_data.h"

#include <cstdint>
#include <vector>

TK_MODULE_VERSION(340000000, "2019292");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> wire(data, data + size);
    XDR in;
    xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    OzmGeomitemdata* received = nullptr;
    xdr_ozm_geomitemdata_pointer(&in, &received);
    xdr_destroy(&in);
    if (received != nullptr) {
        OzmGeomitemdataFree(&received);
    }
    return 0;
}
