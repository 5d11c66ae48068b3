// The dialogs a resource file describes, as the headless dialog engine needs them: each component's
// name, host class, children, items and labels. The one place where kormo reads a resource file.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kormo::ui {

struct ResourceComponent {
    std::string name;
    std::string kind;                   // the host class name: "PushButton", "Layout", "Tab", ...
    std::u16string label;               // the component's text (a layout's is its tab page label)
    std::string image;                  // the picture it shows (Bitmap), empty for none
    std::vector<std::string> names;     // item names of lists, option menus and radio groups
    std::vector<std::u16string> labels; // their labels
    std::vector<ResourceComponent> children;
};

struct ResourceDialog {
    std::string name;
    std::u16string title;
    std::vector<ResourceComponent> children;
};

struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ResourceError naming the file for one that cannot be read or is malformed.
std::vector<ResourceDialog> read_dialog_resources(const std::string& file);

} // namespace kormo::ui
