// Font files for tests of the font set: a pinned face under another family name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::win::testing {

// The bytes of the pinned font file `file` (e.g. "DejaVuSans.ttf") with every spelling of `from` in
// it, one byte or UTF-16BE, replaced by `to` of the same length; empty when the file cannot be read.
std::vector<uint8_t> renamed_font(const std::string& file, const std::string& from, const std::string& to);

} // namespace plat::win::testing
