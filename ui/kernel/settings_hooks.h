// The kernel's answers to the settings below it (ui/events/settings), installed at start-up.
#pragma once

void _ui_krn_install_settings_hooks();
