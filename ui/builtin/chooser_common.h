// What the built-in dialogs share: their texts from the message catalogue, the dialog made once from
// its resource text and reused, an empty dialog added under the desktop, the title of a run, and the
// action that leaves a dialog with a value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui_builtin {

// Longest filter, pattern, path or message text a chooser takes; a longer one is refused, never cut.
constexpr int kMaxChooserText = 1023;

// The catalogue's text of the message, else the built-in text.
const char16_t* catalogue_text(int32_t id, const char16_t* built_in);

// The title of a run: the given one unless null or empty, else the catalogue's text of `id`, else
// the built-in text.
const char16_t* title_or_default(const char16_t* title, int32_t id, const char16_t* built_in);

// Creates the device from the resource text the first time it is asked for; the dialog then lives
// for the rest of the process. True when the device exists.
bool make_dialog_once(const char* device, const char* resource_name, const char* resource_text);

// Realizes and sizes the dialog's components, then manages it (the public call alone leaves a
// dialog made from resource text unsized). 0 or -1.
int manage_dialog(const char* device);

// Adds an empty Dialog of that name under "UI Desktop" (the built-in dialogs assembled component by
// component). True when it was added.
bool add_desktop_dialog(const char* device);

// The names a list-like component answers for the attribute (its names, its selected names), as copies.
std::vector<std::string> names_of(const char* device, const char* component, int attribute);

// A dialog's 32-by-32 icon, painted on a transparent square.
class DialogIcon {
public:
    static constexpr int kSide = 32;
    // Fills the rectangle [x0, x1) x [y0, y1) with the colour (red, green, blue).
    void fill(int x0, int y0, int x1, int y1, uint32_t rgb);
    // A one-pixel frame round the rectangle [x0, x1) x [y0, y1).
    void frame(int x0, int y0, int x1, int y1, uint32_t rgb);
    // Defines the image under the name (the caller does it once a process).
    void define(const char* name) const;

private:
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(size_t(kSide) * kSide * 4, 0);
};

// An action function: ui_exit_device(device, value), the device name as data 1 and the value as
// data 2 (an intptr_t).
int exit_dialog_action(void* device, void* value);

// A FOCUSIN action function: the dialog's default button follows the focus (the component of the
// action being processed), "cancel" while it has it, else "ok"; the device name as data 1.
int default_follows_focus_action(void* device, void* unused);

} // namespace ui_builtin
