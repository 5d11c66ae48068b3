// The streaming converter: converts text that arrives in pieces between an encoding and UTF-16,
// honouring symbol escapes, Unicode escapes and the euro bytes even when a piece ends inside one.
#pragma once

#include "coretools/unicode/contexts.h"
#include "coretools/unicode/encoding.h"

#include <cstdint>
#include <string>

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

    int32_t ToUnicodeAt(char16_t** target, const char16_t* target_end, const char** source,
                        const char* source_end, bool flush, int32_t* offsets, int32_t position);
    // The steps of one ToUnicodeAt call.
    class ToUnicodeCall;
    bool Plain() const { return code_ >= 1 && code_ <= 5; }
    bool DrainToUnicode(char16_t** target, const char16_t* target_end, int32_t* status);
    bool DrainFromUnicode(char** target, const char* target_end, int32_t* status);
    void FixUnits(char16_t* from, char16_t* to) const;

    UConverter* converter_ = nullptr;
    ENC_T code_;
    uint8_t is_multibyte_ = 0;
    int32_t substitution_;
    uint8_t euro1_ = 0, euro2_ = 0;
    std::string held_bytes_;     // an escape (or its start) that a piece ended in
    std::u16string held_units_;  // a symbol escape (or its start) of UTF-16 input
    std::u16string out_units_;   // units of a decided escape that did not fit the target yet
    std::string out_bytes_;      // bytes of a decided escape that did not fit the target yet
    bool to_overflow_ = false;   // ICU holds to-Unicode output that did not fit
    bool from_overflow_ = false; // ICU holds from-Unicode output that did not fit
    btkDecodeCallbackData to_data_{};
    btkEncodeCallbackData from_data_{};
};
