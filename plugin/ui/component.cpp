#include "plugin/ui/component.h"

int CKRZ_TKUIComponent::SetValueText(const char16_t* text) {
    value_ = text ? text : u"";
    return 0;
}

std::u16string CKRZ_TKUIComponent::GetValue() const {
    return value_;
}
