// The check-and-convert pass over model files written with "\r\n" line ends: it tells for each file
// (or each file of a folder) whether it is a model file and whether its line ends must be corrected,
// and unless only checking converts it into a new version and removes the uncorrected one. Its
// messages go to standard error.
#pragma once

#include <cstdint>

struct pfa;

extern "C" {

// Copies the source into a new version of the target without the carriage returns of its line ends
// when its header asks for it; 1 when the copy was made. `release` (5 bytes) gets the release text.
int ugc_convert_by_name(const char* source, const char* target, int32_t* status, char* release);
void ugc_check_convert(pfa* object, int check_only, int include_subdirectories);
// 1 when the file's folder is writable and has room for a copy; else 0 with `needed` the file's size
// when only the room is missing, 0 otherwise.
int ugc_convert_space_check(pfa* object, int64_t* needed);
}
