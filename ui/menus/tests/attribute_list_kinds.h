// An attribute list with a value of every kind that matters to a reader (Int16, Int1, Int8, an array
// and an Int32 after it, a wide text last) for the add operations, and the check of what arrived.
#pragma once

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <gtest/gtest.h>

#include <string>

namespace attribute_list_kinds {

inline int Add(const char* device, const char* parent, const char* name) {
    static const char* symbols[] = {"a", "b"};
    return ui_do_operation(device, parent, 2053, name, "PushButton", uiattr::kLeftOffset, 8, uiattr::kVisible, 0,
                           uiattr::kButtonStyle, 4, uiattr::kSymbolNames, 2, symbols, uiattr::kAcceleratorCode,
                           0x3460046, uiattr::kLabel, u"Added", 0);
}

inline void ExpectEveryPair(DBHandle item) {
    struct Case {
        const char* what;
        int attribute;
        int32_t expected;
    };
    const Case cases[] = {
        {"Int16", uiattr::kLeftOffset, 8},
        {"Int1", uiattr::kVisible, 0},
        {"Int8", uiattr::kButtonStyle, 4},
        {"Int32 after an array", uiattr::kAcceleratorCode, 0x3460046},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_attr_retrieve_int(item, c.attribute), c.expected) << c.what;
    }
    char** names = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(item, uiattr::kSymbolNames, &names), 2) << "an array with its count";
    EXPECT_STREQ(names[1], "b");
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(item, uiattr::kLabel));
    EXPECT_EQ(std::u16string(label != nullptr ? label : u""), u"Added") << "the last pair, a wide text";
}

} // namespace attribute_list_kinds
