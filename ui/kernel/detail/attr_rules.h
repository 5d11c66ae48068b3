// The simple value rules that the attribute declarations carry as flags.
#pragma once

#include <cstdint>

enum : uint32_t {
    UI_TWO_STATE = 1u << 0,
    UI_THREE_STATE = 1u << 1,
    UI_NON_NEGATIVE = 1u << 2,
    UI_POSITIVE = 1u << 3,
    UI_NOT_NULL = 1u << 4,
    UI_DOUBLE_RANGE = 1u << 5,
    UI_ANY_VALUE = 1u << 6,
};

// The flags of an attribute id (0 for ids without a declaration).
uint32_t ui_krn_attr_rule_flags(int id);
