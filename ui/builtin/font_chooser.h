// The font chooser: a family, an encoding, a style and a size from the toolkit's fonts, with a sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace font_chooser {

inline constexpr const char* kDevice = "UI Font Select Dialog";

// The label of an encoding byte; empty for one the table does not know.
std::u16string encoding_label(int encoding_byte);

// The label of a style's flags ("Bold Italic", "Regular" ...).
std::u16string style_label(int32_t flags);

// The index of the value nearest to the wanted one, the first on a tie; -1 for none.
int nearest(const std::vector<double>& values, double wanted);

} // namespace font_chooser

extern "C" int ui_font_select_dialog(const char16_t* title, char** family, int* code, double* size);
