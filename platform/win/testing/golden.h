// Golden images for tests of drawing: tolerant comparison, difference images on a miss, rewriting
// with ULMAR_UPDATE_GOLDEN=1, and the stamp of the FreeType version and font checksums that text
// goldens were made with.
#pragma once

#include "platform/win/test.h"

#include <string>

namespace plat::win::testing {

// The goldens' folder: ULMAR_GOLDEN_DIR.
std::string golden_dir();

// Why text goldens cannot be compared on this machine (the stamp differs from the fonts and FreeType
// here), or empty when they can. Under ULMAR_UPDATE_GOLDEN=1 the stamp is rewritten first.
std::string text_stamp_mismatch();

// Empty when the image matches the golden `name`.png: a pixel matches when each channel is within 8,
// the image when at most 0.1 % of its pixels (at least 4) miss. A miss writes `name`.diff.png into
// the working folder and says how many pixels missed. ULMAR_UPDATE_GOLDEN=1 rewrites the golden.
std::string compare_golden(const test::Image& image, const std::string& name);

// SHA-256 of a file's bytes in lower-case hex, empty when it cannot be read.
std::string sha256_file(const std::string& path);

} // namespace plat::win::testing
