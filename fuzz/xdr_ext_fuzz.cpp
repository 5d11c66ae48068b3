// The toolkit client's XDR coders decoding bytes from a peer: byte 0 picks the coder (and for wide
// strings the peer version), the rest is the wire data in a memory stream. What a coder decoded is
// released with the same coder in free mode.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/async/xdr_ext.h"
#include "toolkit/async/xdr_pfa_name.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Runs one XDR coder per input over a private copy of the bytes after the first. Byte 0 is split:
// its low seven bits, modulo 12, select the switch case, and its top bit sets peer_version. That
// variable is shared with the function bound by name on the first run, so it has to be set before
// a coder runs. Apart from the in-place string, the cases go through decode_and_free, which calls
// the coder once to decode and once to release.
TK_MODULE_VERSION(340000000, "2019292");

namespace {

int32_t peer_version = 0;
int answer_peer_version() {
    return peer_version;
}

bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

// The decode result is not checked, so the free pass also runs after a failed decode and works on
// whatever is in object. The caller must therefore initialise object first. The second stream has
// no buffer because XDR_FREE transfers no bytes.
template <class Object, class Coder> void decode_and_free(XDR* in, Object* object, Coder coder) {
    coder(in, object);
    XDR freer;
    xdrmem_create(&freer, nullptr, 0, XDR_FREE);
    coder(&freer, object);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bound =
        ozm_bind("get_cur_frnpgm_version", reinterpret_cast<ozm_bound_fn>(answer_peer_version));
    (void)bound;
    if (size < 1) {
        return 0;
    }
    std::vector<char> wire(data + 1, data + size);
    XDR in;
    xdrmem_create(&in, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
    // Byte 0x81 gives version 400000000 and case 1, as 0x81 & 0x7f is 1.
    peer_version = (data[0] & 0x80) != 0 ? 400000000 : 0;
    switch ((data[0] & 0x7f) % 12) {
    case 0: {
        char* text = nullptr;
        decode_and_free(&in, &text, [](XDR* x, char** t) { return xdr_ozm_string(x, t, 1000); });
        break;
    }
    case 1: {
        char16_t* text = nullptr;
        decode_and_free(&in, &text, xdr_ozm_wstring);
        break;
    }
    case 2: {
        // This coder is given an existing block with room for 12 units; what text points to after
        // the free pass is released separately.
        char16_t* text = static_cast<char16_t*>(getmem(24));
        decode_and_free(&in, &text, xdr_ozm_wstring2);
        freemem(text);
        break;
    }
    case 3: {
        void* array = nullptr;
        // Kept outside the lambda so that the free pass sees the count the decode stored.
        u_int count = 0;
        decode_and_free(&in, &array,
                        [&](XDR* x, void** a) { return xdr_array_ulmar(x, a, &count, 4, code_int); });
        break;
    }
    case 4: {
        void* object = nullptr;
        decode_and_free(&in, &object, [](XDR* x, void** o) { return xdr_ozm_pointer(x, o, 4, code_int); });
        break;
    }
    case 5: {
        // Decoded into the stack, so no free pass follows.
        char buffer[40];
        xdr_ozm_string_inplace(&in, buffer, sizeof buffer);
        break;
    }
    case 6: {
        void* array = nullptr;
        decode_and_free(&in, &array,
                        [](XDR* x, void** a) { return xdr_ozm_xarray_cnt(x, a, 4, code_int, -1); });
        break;
    }
    case 7: {
        void* array = nullptr;
        decode_and_free(&in, &array,
                        [](XDR* x, void** a) { return xdr_ozm_xarray_opt(x, a, 4, code_int, -1); });
        break;
    }
    case 9: {
        void* har = nullptr;
        decode_and_free(&in, &har, [](XDR* x, void** h) { return xdr_ozm_har(x, h, 4, code_int, -1); });
        break;
    }
    case 10: {
        void* array = nullptr;
        decode_and_free(&in, &array, [](XDR* x, void** a) {
            return xdr_ozm_pointer_xarray(x, a, 4, code_int, code_int, -1);
        });
        break;
    }
    case 11: {
        pfa* file = nullptr;
        decode_and_free(&in, &file, xdr_pfa_name);
        break;
    }
    // Remainder 8 lands here, for example from byte 0 equal to 8 or 20.
    default: {
        char* text = nullptr;
        decode_and_free(&in, &text, [](XDR* x, char** t) {
            return xdr_ozm_chararray_string(x, t, reinterpret_cast<ozm_xdr_coder>(xdr_u_int),
                                            reinterpret_cast<ozm_xdr_coder>(xdr_char));
        });
        break;
    }
    }
    return 0;
}
