// Opening, line reading and closing of files through file-access objects:
// the calls the text layer needs to read its own files (locale extensions,
// message sources).
#pragma once

#include "pfa/pfa.h"

#include <cstdint>

extern "C" {

// Opens the file of a multibyte name with a C-style mode ("r", "rb", "w" ...);
// null when it cannot be opened (the object is then disposed).
pfa* pfa_fopen_name(const char* name, const char* mode, int32_t version_request);

// 11 for an invalid object, 10 when it is not open; else 0 (1 when the close
// itself failed). The object is freed in every case but 11.
int32_t pfa_close(pfa* file);

// Reads at most `maximum` bytes into the buffer, stopping after `stop` when
// it is '\n'; 0 with data, 5 at end of file with no data, 11 / 10 as above.
// When fewer than `maximum` bytes were read a NUL follows them.
int32_t pfa_read_file_low(pfa* file, int32_t maximum, int32_t* count, char* buffer, int32_t stop);
}
