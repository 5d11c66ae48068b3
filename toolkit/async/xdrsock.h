// An XDR stream straight over a connected TCP socket: reads go to the socket
// as asked, writes collect in an 8192-byte buffer that is sent when full, on
// an explicit flush or when the stream is destroyed.
#pragma once

#include <rpc/xdr.h>

extern "C" {

// Fills the handle and allocates its private block; 1, or 0 without memory.
int xdrsock_create(XDR* xdrs, int socket, enum xdr_op op);
// Sends the buffered bytes; 1 also when none wait, 0 when the send failed.
int xdrsock_flush(XDR* xdrs);
}
