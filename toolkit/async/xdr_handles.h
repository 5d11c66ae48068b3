// XDR streams over file and pipe handles: the file stream reads and writes
// each item at once, the pipe stream through a 320-byte buffer; named files
// opened as streams.
#pragma once

#include <rpc/xdr.h>

extern "C" {

void xdrfile_create(XDR* xdrs, int handle, enum xdr_op op);
// 1 with the buffer record, 0 without memory.
int xdrpipe_create(XDR* xdrs, int handle, enum xdr_op op);
// 1 when the pipe stream holds unread bytes.
int xdrpipe_has_input(XDR* xdrs);
// Writes the waiting bytes; 1 when none wait afterwards.
int xdrpipe_flush(XDR* xdrs);

// Read: an existing file as a decoding pipe stream; write: a new file (never an existing one) as an
// encoding file stream. 1 with the handle and a stream record from getmem.
int xdrfile_open_read(const char* name, int* handle, XDR** stream, int* flag);
int xdrfile_open_write(const char* name, int* handle, XDR** stream, int* flag);
// Closes the handle and frees the stream record; 1 when the handle closed.
int xdrfile_close(int handle, XDR* stream);
}
