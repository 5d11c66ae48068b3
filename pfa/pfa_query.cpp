#include "pfa/pfa_query.h"

#include <sys/stat.h>

extern "C" int pfa_is_directory(const char* path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}
