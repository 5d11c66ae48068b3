// The call path's record coders decoding bytes from a peer: byte 0 picks the coder. Cases 0 and 1 are
// the generic request (a session calling an application) and reply (a session answering) records
// over one set-up interface row; cases 2 and 3 are the per-function argument and result coders, the
// function number in bytes 1 and 2. What a coder decoded is released with the same coder in free mode.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/version_skew.h"

#include <cstdint>
#include <vector>

TK_MODULE_VERSION(340000000, "2019292");

namespace {

void set_up_row() {
    rpc_table_entry* row = get_rpc_table_entry16(0);
    row->set_up_mark = kRpcRowSetUp;
    row->sc_request = rpc_request_coder;
    row->sc_reply = rpc_reply_coder;
    row->cs_request = rpc_request_coder;
    row->cs_reply = rpc_reply_coder;
    row->sc_request_size = row->cs_request_size = rpc_max_request_size;
    row->sc_reply_size = row->cs_reply_size = rpc_max_reply_size;
}

template <typename Coder> void decode_and_free(XDR* in, void* cell, Coder coder) {
    coder(in, cell);
    XDR freer;
    xdrmem_create(&freer, nullptr, 0, XDR_FREE);
    coder(&freer, cell);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (set_up_row(), true);
    (void)ready;
    if (size < 3) {
        return 0;
    }
    const int function = (data[1] << 8 | data[2]) % kRpcFunctionCount;
    std::vector<char> wire(data + 3, data + size);
    XDR in;
    xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    switch (data[0] % 4) {
    case 0: {
        rpc_call_header_cs* request = nullptr;
        decode_and_free(&in, &request, xdr_client_to_server_in16);
        break;
    }
    case 1: {
        rpc_reply_record* reply = nullptr;
        decode_and_free(&in, &reply, xdr_server_to_client_out16);
        break;
    }
    default: {
        const bool arguments = data[0] % 4 == 2;
        std::vector<char> record(static_cast<size_t>(arguments ? rpc_max_request_size : rpc_max_reply_size));
        auto coder = [arguments, function](XDR* x, void* cell) {
            return arguments ? rpc_request_coder(x, cell, function) : rpc_reply_coder(x, cell, function);
        };
        decode_and_free(&in, record.data(), coder);
        break;
    }
    }
    return 0;
}
