#include "toolkit/async/xdrsock.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

constexpr int32_t kSocketBufferSize = 8192;

struct SocketPrivate {
    int32_t socket;
    int32_t buffered;
    char buffer[kSocketBufferSize];
};

SocketPrivate* private_of(XDR* xdrs) {
    return static_cast<SocketPrivate*>(xdrs->x_private);
}

// A send may take fewer bytes than asked: it is repeated until all went or it fails.
bool sock_send_all(int socket, const char* data, size_t count) {
    while (count > 0) {
        const long sent = btk_send(socket, data, count, 0);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        count -= static_cast<size_t>(sent);
    }
    return true;
}

bool xdrsock_read(XDR* xdrs, char* data, u_int count) {
    SocketPrivate* block = private_of(xdrs);
    while (count > 0) {
        const long got = btk_recv(block->socket, data, count, 0);
        if (got <= 0) {
            return false;
        }
        data += got;
        count -= static_cast<u_int>(got);
    }
    return true;
}

bool xdrsock_write(XDR* xdrs, const char* data, u_int count) {
    SocketPrivate* block = private_of(xdrs);
    while (count > 0) {
        const u_int room = static_cast<u_int>(kSocketBufferSize - block->buffered);
        const u_int take = count < room ? count : room;
        std::memcpy(block->buffer + block->buffered, data, take);
        if (take == room) {
            if (!sock_send_all(block->socket, block->buffer, kSocketBufferSize)) {
                return false;
            }
            block->buffered = 0;
        } else {
            block->buffered += static_cast<int32_t>(take);
        }
        data += take;
        count -= take;
    }
    return true;
}

bool_t xdrsock_getlong(XDR* xdrs, long* value) {
    uint32_t word = 0;
    if (!xdrsock_read(xdrs, reinterpret_cast<char*>(&word), 4)) {
        return 0;
    }
    *value = static_cast<long>(static_cast<int32_t>(__builtin_bswap32(word)));
    return 1;
}

bool_t xdrsock_putlong(XDR* xdrs, const long* value) {
    const uint32_t word = __builtin_bswap32(static_cast<uint32_t>(*value));
    return xdrsock_write(xdrs, reinterpret_cast<const char*>(&word), 4);
}

bool_t xdrsock_getbytes(XDR* xdrs, char* data, u_int count) {
    return xdrsock_read(xdrs, data, count);
}

bool_t xdrsock_putbytes(XDR* xdrs, const char* data, u_int count) {
    return xdrsock_write(xdrs, data, count);
}

void xdrsock_destroy(XDR* xdrs) {
    if (xdrs->x_private == nullptr) {
        return;
    }
    xdrsock_flush(xdrs);
    freemem(xdrs->x_private);
    xdrs->x_private = nullptr;
}

// The operation table is declared inside the XDR record.
using XdrOps = std::remove_const_t<std::remove_pointer_t<decltype(XDR::x_ops)>>;

const XdrOps socket_ops = {
    xdrsock_getlong, xdrsock_putlong, xdrsock_getbytes, xdrsock_putbytes, nullptr,
    nullptr,         nullptr,         xdrsock_destroy,  nullptr,
};

} // namespace

extern "C" int xdrsock_create(XDR* xdrs, int socket, enum xdr_op op) {
    auto* block = static_cast<SocketPrivate*>(getmem(sizeof(SocketPrivate)));
    if (block == nullptr) {
        return 0;
    }
    block->socket = socket;
    block->buffered = 0;
    xdrs->x_op = op;
    xdrs->x_ops = &socket_ops;
    xdrs->x_public = nullptr;
    xdrs->x_private = block;
    xdrs->x_base = nullptr;
    xdrs->x_handy = 0;
    return 1;
}

extern "C" int xdrsock_flush(XDR* xdrs) {
    SocketPrivate* block = private_of(xdrs);
    if (block->buffered == 0) {
        return 1;
    }
    if (!sock_send_all(block->socket, block->buffer, static_cast<size_t>(block->buffered))) {
        return 0;
    }
    block->buffered = 0;
    return 1;
}
