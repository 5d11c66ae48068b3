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
    // Bytes of the source converter's encoding into the target converter's, through a UTF-16 pivot.
    static int32_t ConvertPivot(btkUConverter* to, char** target, const char* target_end, btkUConverter* from,
                                const char** source, int32_t source_length, bool reset, bool flush,
                                bool terminate);

    int32_t FromUnicodePending() const;
    int32_t ToUnicodePending() const;
    void Reset();

private:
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
