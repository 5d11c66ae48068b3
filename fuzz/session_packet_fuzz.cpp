// Session packets from a peer: the bytes decode as one packet (header, session and request checks,
// origin peer, the interface's data), which is then released with the same coder in free mode.
// Byte 0 picks the message-module mode and whether the current session is the fixed one.
#include "toolkit/async/message_module.h"
#include "toolkit/async/session_packet.h"
#include "toolkit/async/version_skew.h"

#include <cstdint>
#include <vector>

TK_MODULE_VERSION(340000000, "2019292");

namespace {

bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

bool_t code_ints(XDR* x, void* object) {
    void** array = static_cast<void**>(object);
    return xdr_ozm_xarray_cnt(x, array, sizeof(int), code_int, -1);
}

bool_t code_text(XDR* x, void* object) {
    return xdr_ozm_wstring(x, static_cast<char16_t**>(object));
}

ozm_xdr_coder coder_for(int32_t function) {
    return function == 1 ? code_ints : function == 2 ? code_text : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = comm_register_request_coder_generator(0, 0, coder_for) &&
                                   comm_register_reply_coder_generator(0, 0, coder_for);
    (void)registered;
    if (size < 1) {
        return 0;
    }
    set_mm_mode(data[0] & 1 ? 3 : 1);
    if (data[0] & 2) {
        ozm_session_id_set_current(1, 1, 1, 1);
    } else {
        ozm_session_id_set_current(4, 100, 0x0100007f, 7);
    }
    std::vector<char> wire(data + 1, data + size);
    XDR in;
    xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    void* request = nullptr;
    void* reply = nullptr;
    comm17_packet packet = {};
    packet.request_data = &request;
    packet.reply_data = &reply;
    if (xdr_comm17_packet(&in, &packet) && packet.header.data_kind != kDataSkip) {
        XDR freer;
        xdrmem_create(&freer, nullptr, 0, XDR_FREE);
        xdr_comm17_packet(&freer, &packet);
    }
    return 0;
}
