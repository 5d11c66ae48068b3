// The appearance dialog: the toolkit's colour schemes picked, their window elements recoloured, and
// the result saved under a name or deleted.
#pragma once

namespace scheme_editor {

inline constexpr const char* kDevice = "UI Appearance Dialog";
inline constexpr const char* kSaveDevice = "UI Save Scheme Dialog";
inline constexpr const char* kUnsaved = " - UNSAVED SCHEME - ";

} // namespace scheme_editor

extern "C" int ui_appearance_dialog(const char16_t* title);
