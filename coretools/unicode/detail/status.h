// Runtime status codes returned by the Unicode layer (the values of the runtime's status table).
#pragma once

#include <cstdint>

namespace btk_ustatus {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kError = 1;
inline constexpr int32_t kNotInitialized = 33;
inline constexpr int32_t kUnsupported = 34;
inline constexpr int32_t kInvalidArg = 35;
inline constexpr int32_t kInvalidFormat = 38;
inline constexpr int32_t kNotFound = 43;
inline constexpr int32_t kInitFailed = 44;
inline constexpr int32_t kOutOfRange = 66;
inline constexpr int32_t kBufferOverflow = 68;
inline constexpr int32_t kNoMemory = 112;
inline constexpr int32_t kAccessDenied = 193;
inline constexpr int32_t kInvalidCharSequence = 368;
inline constexpr int32_t kCharconvInitError = 371;
inline constexpr int32_t kParseError = 432;
} // namespace btk_ustatus
