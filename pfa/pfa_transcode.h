// Text streams whose file encoding differs from the program's own: the
// encoding of a stream (decided from a byte-order mark, set on the object or
// the default for new files) and the switches that govern the conversion.
#pragma once

#include <cstdint>

struct pfa;

// Encoding codes beyond the converter table's own.
enum : int32_t {
    PFA_ENC_RAW = -3,
    PFA_ENC_UNKNOWN = -4,
};

// Before the stream has decided: stores the encoding (9 for a directory).
// After: -3 stops converting, anything else is refused with 8. 11 invalid.
int32_t pfa_put_encode(pfa* file, int32_t encoding);
// Switches a converting stream to pass bytes through; the object's encoding
// becomes -3.
int32_t pfa_stop_transcoding(pfa* file);
int pfa_is_transcoding(pfa* file);

// UTF-8 in the Unicode running mode, else the session's legacy encoding.
int32_t pfa_internal_encoding();
// Encoding of new text files: UTF-8 in the Unicode running mode or with
// PFA_WRITE_UNICODE set, else the session's legacy encoding.
int32_t pfa_default_write_encoding();
// The concrete converter code of an encoding code (-4 is reported and taken
// as -2). Files without a mark are in the process code page, UTF-8 here.
int32_t pfa_normalize_encoding(int32_t code);
