// The message module's answers and requests: byte 0 picks the record (reply or request), the rest
// decodes as one record, which is then released with the same coder in free mode.
#include "toolkit/async/mm_records.h"
#include "toolkit/async/version_skew.h"

#include <cstdint>
#include <vector>

TK_MODULE_VERSION(340000000, "2019292");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    std::vector<char> wire(data + 1, data + size);
    XDR in;
    xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    if (data[0] & 1) {
        mm_request request = {};
        xdr_mm_request(&in, &request);
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_mm_request), reinterpret_cast<char*>(&request));
    } else {
        mm_reply reply = {};
        xdr_mm_reply(&in, &reply);
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_mm_reply), reinterpret_cast<char*>(&reply));
    }
    return 0;
}
