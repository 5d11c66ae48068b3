// The XDR coder of a file-access name: its five name fields as fixed vectors
// of XDR characters, then the version and the object type.
#pragma once

#include <rpc/xdr.h>

struct pfa;

extern "C" {

// Field sizes in characters, terminator included.
enum : u_int {
    kPfaXdrLocationChars = 32,
    kPfaXdrDirChars = 256,
    kPfaXdrNameChars = 32,
    kPfaXdrExtChars = 4,
};

// Decode allocates the record when *file is null; free frees it and clears
// the pointer. A part that does not fit its field fails the coder.
bool_t xdr_pfa_name(XDR* xdrs, pfa** file);
}
