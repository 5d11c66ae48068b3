// The system's records and constants that the runtime's system entries take: file status (struct stat
// and its mode tests), open and "at" flags, directory entries, file-system, host and time records.
// Code above the runtime reads them here instead of naming the system's headers itself, so a port
// finds them in one place; the calls themselves go through the entries of wrappers.h.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/utsname.h>
