// The result record of a hand-written client call, freed through its decoder when it goes out of
// scope, and the copy of a fixed wide text out of it.
#pragma once

#include "toolkit/async/rpc_call.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tk_client {

template <typename Result> struct Reply {
    int32_t function;
    Result result = {};
    explicit Reply(int32_t f) : function(f) {}
    ~Reply() { rpc_stub_release(function, &result); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    // By the prod flag; true when a reply arrived.
    bool send(void* arguments) { return rpc_stub_call(function, arguments, &result) != 0; }
    // Always the ordinary path.
    bool send_ordinary(void* arguments) { return rpc_stub_call_ordinary(function, arguments, &result) != 0; }
};

template <size_t N> void copy_wide(char16_t* out, const char16_t (&text)[N]) {
    std::copy(std::begin(text), std::end(text), out);
    out[N - 1] = 0;
}

} // namespace tk_client
