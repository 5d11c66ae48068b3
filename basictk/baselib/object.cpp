#include "basictk/baselib/object.h"

#include <cerrno>

uint32_t btk_fs_status_from_errno(int error) {
    switch (error) {
    case EIO:
    case ECANCELED:
        return BTK_FS_IO_FAILURE;
    case EDQUOT:
        return BTK_FS_QUOTA;
    case ENOSPC:
        return BTK_FS_DISK_FULL;
    case EBUSY:
    case ETXTBSY:
    case ENAMETOOLONG:
        return BTK_FS_BUSY_OR_TOO_LONG;
    case ENOENT:
    case ENOTDIR:
        return BTK_FS_NOT_FOUND;
    case EEXIST:
    case ENOTEMPTY:
        return BTK_FS_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
        return BTK_FS_ACCESS_DENIED;
    case EINTR:
        return BTK_FS_INTERRUPTED;
    default:
        return BTK_FS_OTHER;
    }
}
