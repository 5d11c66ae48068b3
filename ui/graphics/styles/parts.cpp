// The part and state vocabulary of the looks.
#include "ui/graphics/styles/styles.h"

#include "ui/graphics/styles/internal.h"

#include <cctype>

namespace {

// Translates between the names and the numbers of parts and states, in both directions. A part
// number is its index in kParts, while a state name depends on the part, because Family first
// selects one of four rows of kStates. Lookups by name return -1 and lookups by number return null
// when nothing fits.
struct PartNames {
    const char* first;
    const char* second;
};

// The order of parts.def sets the part numbers, so the ranges in Family have to follow any change
// there.
constexpr PartNames kParts[UI_STYLE_PART_COUNT] = {
#define UI_STYLE_PART(id, first, second) {first, second},
#include "ui/graphics/styles/parts.def"
#undef UI_STYLE_PART
};

// State names by family: buttons, menu parts, items, every other part.
constexpr const char* kStates[4][UI_STYLE_STATE_COUNT] = {
    {"Normal", "Hot", "Pressed", "Focused", "Disabled", "Checked", "HotChecked", "Hover", "CheckedDisabled",
     "Activated", "CheckedActivated"},
    {"Normal", "Hot", "Pressed", "Focused", "Disabled", "Checked", "HotDisabled", "Hover", "CheckedDisabled",
     "Activated", "CheckedActivated"},
    {"Normal", "Hot", "SelectedNotFocus", "Focused", "Disabled", "HotSelected", "Selected", "Hover",
     "CheckedDisabled", "Activated", "CheckedActivated"},
    {"Normal", "Hot", "Pressed", "Focused", "Disabled", "ReadOnly", "Selected", "Hover", "CheckedDisabled",
     "Activated", "CheckedActivated"},
};

// The result is a row of kStates; parts not listed get row 3.
int Family(int part) {
    if (ui_style_in(part, {{0, 29}, {37, 38}, {40, 40}, {42, 54}, {124, 131}, {202, 211}, {219, 228}})) {
        return 0;
    }
    if (ui_style_in(part, {{30, 36}, {166, 166}})) {
        return 1;
    }
    if (part == 68 || part == 83 || part == 174) {
        return 2;
    }
    return 3;
}

struct IdentityMap {
    int32_t map[UI_STYLE_PART_COUNT];
    IdentityMap() {
        for (int i = 0; i < UI_STYLE_PART_COUNT; ++i) {
            map[i] = i;
        }
    }
};

} // namespace

const char* _ui_style_part_name(int part) {
    return part >= 0 && part < UI_STYLE_PART_COUNT ? kParts[part].first : nullptr;
}

int _ui_style_part_id(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < UI_STYLE_PART_COUNT; ++i) {
        // Without the test for an empty second name, an empty name would match the first part that
        // lacks one.
        if (ui_style_same_folded(kParts[i].first, name) ||
            (kParts[i].second[0] != '\0' && ui_style_same_folded(kParts[i].second, name))) {
            return i;
        }
    }
    return -1;
}

const char* _ui_style_state_name(int part, int state) {
    return state >= 0 && state < UI_STYLE_STATE_COUNT ? kStates[Family(part)][state] : nullptr;
}

int _ui_style_state_id(int part, const char* name) {
    if (name == nullptr) {
        return -1;
    }
    // Blended is a second name for state 7, so _ui_style_state_name gives it back as Hover.
    if (ui_style_same_folded(name, "Blended")) {
        return 7;
    }
    for (int state = 0; state < UI_STYLE_STATE_COUNT; ++state) {
        if (ui_style_same_folded(kStates[Family(part)][state], name)) {
            return state;
        }
    }
    return -1;
}

// States 4 and 8 are disabled in each family, but 6 only for menu parts, where it is HotDisabled;
// for buttons it is HotChecked.
int _ui_style_state_disabled(int part, int state) {
    return state == 4 || state == 8 || (state == 6 && Family(part) == 1) ? 1 : 0;
}

// For tables that were not compacted, where record and part number agree. The array is static and
// must not be freed.
const int32_t* _ui_style_identity_map() {
    static const IdentityMap identity;
    return identity.map;
}
