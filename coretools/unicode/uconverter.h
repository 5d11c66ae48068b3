// The streaming converter: converts text that arrives in pieces between an encoding and UTF-16,
// honouring symbol escapes, Unicode escapes and the euro bytes even when a piece ends inside one.
#pragma once

#include "coretools/unicode/contexts.h"
#include "coretools/unicode/encoding.h"

#include <cstdint>

class btkUConverter {
public:
    // substitution: 0 error, -1 Unicode escape, -2 the symbol escape of "o", other: its low byte.
    btkUConverter(ENC_T code, int32_t substitution);
    virtual ~btkUConverter();
    btkUConverter(const btkUConverter&) = delete;
    btkUConverter& operator=(const btkUConverter&) = delete;

    // A new converter of the same encoding and substitution, or null when it has no ICU converter.
    virtual btkUConverter* Clone() const;

    bool IsOpen() const { return converter_ != nullptr; }
    ENC_T Code() const { return code_; }

    // UTF-16 to the encoding; flush marks the last piece. 68 asks for more target room.
    int32_t FromUnicode(char** target, const char* target_end, const char16_t** source,
                        const char16_t* source_end, bool flush);
    // The encoding to UTF-16.
    int32_t ToUnicode(char16_t** target, const char16_t* target_end, const char** source,
                      const char* source_end, bool flush);
    // As ToUnicode; each unit written gets in offsets (advanced) the position of its source byte,
    // counted from the running position (advanced by the bytes taken), or -1 for a unit that comes
    // from bytes held over from an earlier call. A null offsets array makes it ToUnicode.
    int32_t ToUnicodeWithOffsets(char16_t** target, const char16_t* target_end, const char** source,
                                 const char* source_end, bool flush, int32_t** offsets, int32_t* position);
    // Bytes of the source converter's encoding into the target converter's, through a UTF-16 pivot of
    // 512 units inside the call (source_length 0: up to the NUL).
    static int32_t ConvertPivot(btkUConverter* to, char** target, const char* target_end, btkUConverter* from,
                                const char** source, int32_t source_length, bool reset, bool flush,
                                bool terminate);
    // The same over the caller's pivot and its read and write positions, so that units the target could
    // not take wait there for the next call.
    static int32_t ConvertPivotWith(btkUConverter* to, char** target, const char* target_end,
                                    btkUConverter* from, const char** source, int32_t source_length,
                                    char16_t* pivot_start, char16_t** pivot_source, char16_t** pivot_target,
                                    char16_t* pivot_limit, bool reset, bool flush, bool terminate);

    int32_t FromUnicodePending() const;
    int32_t ToUnicodePending() const;
    void Reset();

private:
    static constexpr int32_t kPivotUnits = 512;
    static constexpr int32_t kByteBufferSize = 80;
    static constexpr int32_t kUnitBufferSize = 26;
    static constexpr int32_t kWideBufferSize = 18;

    int32_t ToUnicodeAt(char16_t** target, const char16_t* target_end, const char** source,
                        const char* source_end, bool flush, int32_t* offsets, int32_t position);
    // The steps of one to-Unicode and one from-Unicode call.
    class ToUnicodeCall;
    class FromUnicodeCall;
    bool Plain() const { return code_ >= 1 && code_ <= 5; }
    void FixUnits(char16_t* from, char16_t* to) const;

    UConverter* converter_ = nullptr;
    ENC_T code_;
    uint8_t is_multibyte_ = 0;
    int32_t substitution_;
    uint8_t euro1_ = 0, euro2_ = 0;

    // To Unicode. State 0 scanning; 1 bytes held from an earlier call that opened no escape are
    // scanned again ahead of the input; 2 the byte buffer holds a symbol escape, complete (it ends in
    // 0x02) and being emitted, or not yet decided; 3 it holds the start of a Unicode escape, or units
    // decoded from one wait in the unit buffer. Bytes after a complete escape, still to be scanned
    // again, follow it in the byte buffer.
    int32_t to_state_ = 0;
    uint8_t bytes_[kByteBufferSize] = {};
    int32_t bytes_read_ = 0, bytes_write_ = 0;
    char16_t units_[kUnitBufferSize] = {};
    int32_t units_read_ = 0, units_write_ = 0;
    uint16_t escape_unit_ = 0; // the unit being assembled from a triplet's symbols
    uint16_t escape_high_ = 0; // a high surrogate waiting for its low half
    // Bytes at the start of what comes next (the held bytes, else the input) that the last call
    // scanned as part of a run ICU did not take; they go straight to ICU.
    int32_t to_carry_ = 0;
    bool to_full_ = false;           // the last ICU call stopped on a full target
    bool to_first_ordinary_ = false; // in state 1 the first held byte opened no escape

    // From Unicode. State 0 scanning; 1 held units that opened no symbol escape are scanned again ahead
    // of the source; 2 the wide buffer holds a symbol escape, complete and being emitted, or undecided.
    int32_t from_state_ = 0;
    char16_t wide_[kWideBufferSize] = {};
    int32_t wide_read_ = 0, wide_write_ = 0;
    int32_t from_carry_ = 0;
    bool from_full_ = false;
    bool from_first_ordinary_ = false;

    btkDecodeCallbackData to_data_{};
    btkEncodeCallbackData from_data_{};
};
