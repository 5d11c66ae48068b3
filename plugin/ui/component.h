// CKRZ_TKUIComponent: one component of a plug-in dialog and its value. So far
// the value is kept in the object; the dialog calls of the host come with the
// component library.
#pragma once

#include <string>

class CKRZ_TKUIComponent {
public:
    virtual ~CKRZ_TKUIComponent() = default;

    // The component's value (for a text area its whole text); 0.
    int SetValueText(const char16_t* text);
    std::u16string GetValue() const;

private:
    std::u16string value_;
};
