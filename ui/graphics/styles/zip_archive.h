// The file layer's archive handler for ZIP files, over libzip opened at first use.
#pragma once

#include "pfa/pfa_archive.h"

#include <cstdint>

// Largest archive file read into memory.
inline constexpr int64_t UI_ZIP_ARCHIVE_CAP = int64_t(64) << 20;
// A member larger than this may expand at most this many times its packed size.
inline constexpr int64_t UI_ZIP_RATIO_FLOOR = int64_t(64) << 10;
inline constexpr int64_t UI_ZIP_RATIO_CAP = 100;
// What an archive opened as a folder unpacks at most: members of one size, in all, and in number.
inline constexpr int64_t UI_ZIP_MEMBER_CAP = int64_t(16) << 20;
inline constexpr int64_t UI_ZIP_UNPACKED_CAP = int64_t(64) << 20;
inline constexpr int64_t UI_ZIP_MEMBER_COUNT_CAP = 4096;

// The handler that the toolkit installs at start-up.
const pfa_archive_handler* _ui_zip_archive_handler();
