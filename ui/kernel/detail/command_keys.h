// The command's own key under CMD_ATTR_DB, shared by the command table and the command attributes.
#pragma once

#include "ui/kernel/commands.h"

// Found again when the kept handle no longer names it; the null handle on failure.
DBHandle _uicmd_command_key(uiCmdCommand* command);
