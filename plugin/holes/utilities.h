// CUtilities: the hole chart's text operations on values, limits, dates,
// parameter placeholders, configured paths, read lines and direction flags.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstddef>

class CUtilities {
public:
    virtual ~CUtilities() = default;

    // "<name>" and "<+name>" become the value (decimals -1: "%g").
    static int FormatValue(char16_t* text, std::size_t size, const char16_t* name, double value,
                           int decimals);
    // The first "<name;spec>" or "<+name;spec>"; -4 when there is none.
    static int FormatLimits(char16_t* text, std::size_t size, const char16_t* name, double value,
                            int decimals, int prefix_flag, const char16_t* prefix);
    // Today's local date in the pattern (dd, mm, month, mon, yyyy, yy).
    static int FormatDate(const char16_t* pattern, char16_t* out);
    static int ReplaceParamPlaceholder(const OzmModelitem* item, char16_t* text, std::size_t size);
    // One pass: "$NAME" parts become environment values; 0, or -12 when none did.
    static int ExpandConfigPath(const char16_t* path, char16_t* out, std::size_t size);
    static void StripLineEnd(char16_t* text, std::size_t size);
    // Flags +X, -X, +Y, -Y, +Z, -Z, "?".
    static int ParseDirections(const char16_t* text, int directions[7]);
};
