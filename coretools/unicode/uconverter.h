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
    // The steps of one to-Unicode and one from-Unicode call, over the scan both share.
    template <class Derived, class Unit, int32_t Size> class ScanCall;
    class ToUnicodeCall;
    class FromUnicodeCall;
    bool Plain() const { return code_ >= 1 && code_ <= 5; }
    void FixUnits(char16_t* from, char16_t* to) const;

    UConverter* converter_ = nullptr;
    ENC_T code_;
    uint8_t is_multibyte_ = 0;
    int32_t substitution_;
    uint8_t euro1_ = 0, euro2_ = 0;

    // One direction's stream state. To Unicode: 0 scanning; 1 bytes held from an earlier call that
    // opened no escape are scanned again ahead of the input; 2 the buffer holds a symbol escape,
    // complete (it ends in 0x02) and being emitted, or not yet decided; 3 it holds the start of a
    // Unicode escape, or (the buffer empty) units decoded from one wait in the unit buffer. From
    // Unicode: 0, 1 and 2 alike over UTF-16 units.
    template <class Unit, int32_t Size> struct Direction {
        int32_t state = 0;
        Unit buffer[Size] = {};
        int32_t read = 0, write = 0;
        // Units at the start of what comes next (the held text, else the input) that the last call
        // scanned as part of a run ICU did not take; they go straight to ICU.
        int32_t carry = 0;
        bool full = false;           // the last ICU call stopped on a full target
        bool first_ordinary = false; // in state 1 the first held unit opened no escape
        int32_t Held() const { return write - read; }
        void Clear() { read = write = 0; }
    };

    Direction<char, kByteBufferSize> to_;
    char16_t units_[kUnitBufferSize] = {};
    int32_t units_read_ = 0, units_write_ = 0;
    uint16_t escape_unit_ = 0; // the unit being assembled from a triplet's symbols
    uint16_t escape_high_ = 0; // a high surrogate waiting for its low half
    Direction<char16_t, kWideBufferSize> from_;

    btkDecodeCallbackData to_data_{};
    btkEncodeCallbackData from_data_{};
};
