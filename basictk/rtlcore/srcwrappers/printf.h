// The runtime's own printf engine: one grammar (positional arguments, Windows size modifiers, wide
// strings as char16_t, path conversions) written to a stream sink, a narrow buffer or a wide buffer.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Operations of an output sink or an input source, in this order; the printf engine uses the first
// two, the scanf engine the last two.
struct btk_io_ops {
    int (*write)(void* sink, const char* bytes, int count);
    int (*finish)(void* sink);
    int (*push_back)(int byte, void* source);
    int (*refill)(void* source);
};

// Size argument meaning "no bound".
constexpr size_t kBtkUnbounded = static_cast<size_t>(-1);

// Formats piecewise into the sink; write is called for every piece, finish exactly once.
int btk_printf_stream_low(void* sink, const btk_io_ops* ops, const char* format, va_list args);

// At most size-1 bytes and a NUL; returns the full length. NULL with size 0 only counts; NULL with
// another size gives -1 (errno EINVAL). %n is refused as an invalid conversion.
int btk_vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// btk_vsnprintf for callers whose formats are their own and that ask for %n explicitly.
int btk_vsnprintf_store_count(char* buffer, size_t size, const char* format, va_list args);

// Wide format and output in 16-bit units; the buffer must be given with a size of 1 or more.
int btk_vswprintf(char16_t* buffer, size_t size, const char16_t* format, va_list args);

// The size-modifier parser shared with the scanf engine: consumes the modifier at *p and merges its
// size bits into *flags and the conversion classes it allows into *allowed.
void btk_printf_parse_size(const char** p, uint32_t* flags, uint32_t* allowed);

// Formatting errors go through the abort path when BTK_USE_STRICT_PRINTF is set (or force is set);
// otherwise they are tolerated.
void pfAbortLow(const char* instance, const char* message, bool force);
