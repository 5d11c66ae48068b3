// CVjt: the VJT customer variant's cell texts of the X, Y, Z, DURCHMESSER and TIEFE columns, with
// the decimals or tolerance texts that the hole's parameters name.
#pragma once

#include <cstddef>

struct SHoleData;

class CVjt {
public:
    virtual ~CVjt() = default;

    // Leaves out as it was when the variant is off or the column is none of the five.
    static void CellText(SHoleData hole, const char16_t* column, char16_t* out, std::size_t size);
    // The longest run of digits right after a "." in the text.
    static int MaxDecimals(const char16_t* text);
};
