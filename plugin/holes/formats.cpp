// Tolerance templates, direction-set texts, view angles from a matrix, and the translation between
// column placeholders and column titles.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/utilities.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Builds tolerance and direction texts, turns a view matrix into angles and maps column names both
// ways. Tolerance texts hold placeholders instead of numbers: name d1 with decimals 2 becomes
// <d1;2>, and null decimals give <d1>. The numeric limits serve only to choose signs and form.
// FormatTolerance picks the form, and the symmetric form falls back to the two-limit form when the
// limits differ in size.
std::u16string ph(const char16_t* name, const char16_t* decimals) {
    std::u16string text = u"<" + std::u16string(btk::u16::view(name));
    if (decimals) {
        text += u";" + std::u16string(btk::u16::view(decimals));
    }
    return text + u">";
}

// The lower limit gets a plus only if the upper one does: 0.2 and 0.1 give a plus on both, 0.2 and
// -0.1 only on the upper.
std::u16string lim_text(const char16_t* u, double upper, const char16_t* l, double lower, const char16_t* d) {
    bool plus = g_Options.TOL_ADD_PLUS == 1 && upper > 0;
    std::u16string up = (plus ? u"+" : u"") + ph(u, d);
    std::u16string low = (plus && lower > 0 ? u"+" : u"") + ph(l, d);
    if (g_Options.TOL_IN_TWO_LINES) {
        return u"@+" + up + u"@#@-" + low + u"@#";
    }
    return up + u"/" + low;
}

std::u16string symlim_text(const char16_t* u, double upper, const char16_t* l, double lower,
                           const char16_t* d) {
    // Limits of 0.1 and -0.1 add up to 0 and share one placeholder after the sign; 0.2 and -0.1 do
    // not. The tolerance absorbs rounding in the sum.
    if (std::fabs(upper + lower) >= 1e-7) {
        return lim_text(u, upper, l, lower, d);
    }
    return (g_Options.SYMLIM_ADD_BLANK ? u"\u00b1 " : u"\u00b1") + ph(u, d);
}

// The two lists are parallel: entry k of one belongs to entry k of the other.
int translate(const char16_t (*from)[81], const char16_t (*to)[81], const char16_t* text, char16_t* out) {
    for (int k = 0; k < 19; ++k) {
        if (btk::u16::view(from[k]) == btk::u16::view(text)) {
            btk::u16::copy(out, 256, btk::u16::view(to[k]));
            return 0;
        }
    }
    // An unknown text is passed through unchanged, so out is filled even when the status is an
    // error.
    btk::u16::copy(out, 256, btk::u16::view(text));
    return OZM_TK_E_NOT_FOUND;
}

} // namespace

int CUtilities::FormatTolerance(const char16_t* form, const char16_t* upper_text, double upper,
                                const char16_t* lower_text, double lower, const char16_t* decimals,
                                char16_t* out, std::size_t size) {
    std::u16string_view f = btk::u16::view(form);
    std::u16string text;
    if (f == u"LIM") {
        text = lim_text(upper_text, upper, lower_text, lower, decimals);
    } else if (f == u"(LIM)") {
        // The inner text is cut before the closing bracket is added, so this cut cannot remove the
        // bracket.
        text = u"(" +
               std::u16string(btk::u16::cut(lim_text(upper_text, upper, lower_text, lower, decimals), 255)) +
               u")";
    } else if (f == u"SYMLIM") {
        text = symlim_text(upper_text, upper, lower_text, lower, decimals);
    } else if (f == u"(SYMLIM)") {
        text =
            u"(" +
            std::u16string(btk::u16::cut(symlim_text(upper_text, upper, lower_text, lower, decimals), 255)) +
            u")";
    } else {
        // The form must match exactly, including case; otherwise out is left untouched.
        return OZM_TK_INVALID_TYPE;
    }
    btk::u16::copy(out, size, text);
    return 0;
}

int CUtilities::DirectionToText(const int* directions, char16_t* out, std::size_t size) {
    // Z first, then X and Y, then "?"; flags are in the order +X, -X, +Y, -Y, +Z, -Z, "?".
    static const int order[] = {4, 5, 0, 1, 2, 3, 6};
    static const char16_t* names[] = {u"+X", u"-X", u"+Y", u"-Y", u"+Z", u"-Z", u"?"};
    std::u16string text;
    // Reads seven flags, so the array must hold that many. With +X and -Z set the text is "-Z+X".
    for (int i : order) {
        if (directions[i]) {
            text += names[i];
        }
    }
    btk::u16::copy(out, size, text);
    return 0;
}

// Reads m as a flat matrix with four values per row and gives degrees in the order x, y, z.
int CUtilities::ParseViewParameter(const double* m, double* angles) {
    double x = 0, y = 0, z = 0;
    auto z_of_gimbal = [&]() {
        if (m[5] != 0) {
            return -std::atan2(m[4], m[5]);
        }
        return m[4] > 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
    };
    // Here the cosine stays near 0.1 or above, so the divisions hold. For example, m[2] of -0.5
    // gives y = 30 degrees.
    if (std::fabs(std::fabs(m[2]) - 1) > 0.005) {
        y = std::asin(-m[2]);
        double c = std::cos(y);
        z = std::atan2(m[1] / c, m[0] / c);
        x = std::atan2(m[6] / c, m[10] / c);
    } else if (std::fabs(m[2] + 1) < 0.005) {
        // Near 90 degrees x and z turn about the same axis, so x stays 0 and z takes the whole
        // rotation. An m[2] of -0.998 is set to exactly 90.
        y = std::numbers::pi / 2;
        z = z_of_gimbal();
    } else {
        y = -std::numbers::pi / 2;
        z = z_of_gimbal();
    }
    angles[0] = x * 180 / std::numbers::pi;
    angles[1] = y * 180 / std::numbers::pi;
    angles[2] = z * 180 / std::numbers::pi;
    return 0;
}

// The result is a column title, not an index; ColumnNameToIndexRead is the reverse lookup.
int CUtilities::ColumnNameToIndex(const char16_t* placeholder, char16_t* out) {
    return translate(g_Options.szColumnPlaceholders, g_Options.szColumnTitles, placeholder, out);
}

int CUtilities::ColumnNameToIndexRead(const char16_t* title, char16_t* out) {
    return translate(g_Options.szColumnTitles, g_Options.szColumnPlaceholders, title, out);
}
