/*
 * Vets or makes the folder first, then creates the file by a path inside it.
 */
#include "basictk/rtlcore/srcwrappers/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

int btk_private_folder(const char* folder) {
    if (::mkdir(folder, 0700) != 0 && errno != EEXIST) return -1;
    struct stat status;
    // EEXIST says only that the name is taken; lstat describes a link itself, so S_ISDIR rejects
    // it.
    if (::lstat(folder, &status) != 0) return -1;
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        errno = EACCES;
        return -1;
    }
    // An existing 0755 folder leaves 055 here and is narrowed to 0700.
    if ((status.st_mode & 077) != 0 && ::chmod(folder, 0700) != 0) return -1;
    return 0;
}

int btk_private_file_create(const char* folder, const char* name) {
    if (btk_private_folder(folder) != 0) return -1;
    const std::string path = std::string(folder) + "/" + name;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}
