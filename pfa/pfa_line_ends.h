// Model files written with "\r\n" line ends: the quick look at a file's first
// lines that tells whether its lines must be converted, and the copy into a
// new version that drops the carriage returns.
#pragma once

#include <cstdint>

struct pfa;

extern "C" {

// A quick look at a file's first line: the product tag (the ninth field, at
// most 4 characters, into `tag` of 5 bytes) and 1 when the model's lines end
// with "\r\n". The file is rewound; a failed read gives 0 with its status.
int pfa_file_kind_from_header(pfa* file, int32_t* status, char* tag);

// Opens the source; when its first lines ask for conversion, copies it into
// the next version of the destination with every CR of a CR LF pair dropped.
// 1 when the copy was made (status 0 at the end of the data, else the read's
// code); 0 otherwise with the failing step's status. `kind` (5 bytes, may be
// null) gets the product tag.
int copy_converting_line_ends(pfa* source, pfa* destination, int32_t* status, char* kind);
}
