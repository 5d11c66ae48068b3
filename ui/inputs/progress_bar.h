// The arithmetic of the ProgressBar: the range clamp, the filled length and the text over the bar.
#pragma once

#include <cstdint>
#include <string>

namespace progress_bar {

// The value that marks "not set yet".
constexpr int32_t kNoValue = 65535;
// The low four bits of ProgressStyle.
enum : int { kNumberStyle = 1, kPercentageStyle = 2, kChunkedStyle = 3 };

// Into the closed range between low and high, whichever is smaller; kNoValue stays.
int32_t clamp(int32_t value, int32_t low, int32_t high);
// The filled part of a content `length` long; with a chunk above 0 a fill short of the whole is
// rounded down to whole chunks.
int filled_length(int length, int32_t value, int32_t low, int32_t high, int chunk);
// "%d" of the value for the number style, "%d%%" of the share for the percentage style, else empty.
std::u16string text_of(int kind, int32_t value, int32_t low, int32_t high);

} // namespace progress_bar
