/*
 * Answers 1 only for an exact 1 from btk_is_directory; null and empty paths give 0 without calling
 * it.
 */
#include "pfa/pfa_query.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

extern "C" int pfa_is_directory(const char* path) {
    return path && *path && btk_is_directory(path) == 1 ? 1 : 0;
}
