// The seven command attributes of components: the attribute holding the resolved command, the one
// holding its name, and the action it runs on.
#pragma once

#include "ui/kernel/attr.h"

struct ui_krn_command_row {
    int id_attribute;
    int name_attribute;
    int action;
};

inline constexpr ui_krn_command_row kUiCommandRows[] = {
    {uiattr::k_ActivateCommandID, uiattr::kActivateCommand, 4},
    {uiattr::k_SelectCommandID, uiattr::kSelectCommand, 3},
    {uiattr::k_UpdateCommandID, uiattr::kUpdateCommand, 7},
    {uiattr::k_ExtActivateCommandID, uiattr::kExtActivateCommand, 16},
    {uiattr::k_ArmCommandID, uiattr::kArmCommand, 1},
    {uiattr::k_DisarmCommandID, uiattr::kDisarmCommand, 2},
    {uiattr::k_NoOpCommandID, uiattr::kNoOpCommand, 0},
};
// Item commands always run on ACTIVATE.
inline constexpr int kUiItemActivateAction = 4;
