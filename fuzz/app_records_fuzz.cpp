// The application side of the client's records, decoding bytes from a CAD session: byte 0 picks the
// record. Case 0 is the start callback's argument record alone; cases 1 and 2 are a callback request and
// a callback reply over the application's callback rows; case 3 is a callback request decoded by the
// non-allocating form into a record whose caller-host buffer has the size in byte 1. What a coder decoded
// is released with the same coder in free mode.
#include "toolkit/async/app/app_services.h"
#include "toolkit/async/callback_trace.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/version_skew.h"

#include <cstdint>
#include <vector>

TK_MODULE_VERSION(340000000, "2019292");

namespace {

// The rows an application's server set-up fills: its own and its callback row.
void set_up_rows() {
    rpc_register_start_coders();
    for (int32_t index : {0, kRpcCallbackInterfaceBase}) {
        rpc_table_entry* row = get_rpc_table_entry16(index);
        row->set_up_mark = kRpcRowSetUp;
        row->sc_request = rpc_request_coder;
        row->sc_reply = rpc_reply_coder;
        row->cs_request = ozm_cb_xdr_in;
        row->cs_reply = ozm_cb_xdr_out;
        row->sc_request_size = rpc_max_request_size;
        row->sc_reply_size = rpc_max_reply_size;
        row->cs_request_size = kCallbackArgumentBytes;
        row->cs_reply_size = kCallbackResultBytes;
    }
}

XDR freer() {
    XDR x;
    xdrmem_create(&x, nullptr, 0, XDR_FREE);
    return x;
}

template <typename Coder> void decode_and_free(XDR* in, void* cell, Coder coder) {
    coder(in, cell);
    XDR x = freer();
    coder(&x, cell);
}

void existing_request(XDR* in, u_int host_size) {
    std::vector<char> host(host_size);
    std::vector<char> data(kCallbackArgumentBytes);
    rpc_call_header_cs record = {};
    record.caller_host = host_size > 0 ? host.data() : nullptr;
    record.data = data.data();
    rpc_call_header_cs* cell = &record;
    xdr_client_to_server_in16_existing(in, &cell, host_size);
    // The record and its blocks are the caller's; only what the callback's coder allocated goes.
    XDR x = freer();
    ozm_cb_xdr_in(&x, record.data, static_cast<int>(record.function_number));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (set_up_rows(), true);
    (void)ready;
    if (size < 2) {
        return 0;
    }
    std::vector<char> wire(data + 2, data + size);
    XDR in;
    xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    switch (data[0] % 4) {
    case 0: {
        rpc_user_initialize_args args = {};
        decode_and_free(&in, &args, xdr_user_initialize_args);
        break;
    }
    case 1: {
        rpc_call_header_cs* request = nullptr;
        decode_and_free(&in, &request, xdr_client_to_server_in16);
        break;
    }
    case 2: {
        rpc_reply_record* reply = nullptr;
        decode_and_free(&in, &reply, xdr_client_to_server_out16);
        break;
    }
    default:
        existing_request(&in, data[1]);
        break;
    }
    return 0;
}
