// The backdrop devices that the virtual screen switches ask for, made once the toolkit can make dialogs.
#pragma once

void _ui_install_backdrops();
