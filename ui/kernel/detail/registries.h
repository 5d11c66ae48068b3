// Start-up steps of the kernel's registries and of its view of the resource layer.
#pragma once

#include "ui/kernel/kernel.h"

// Fonts and images under the kernel key; 0 or -1.
int _ui_krn_init_fonts(DBHandle kernel_key);
int _ui_krn_init_images(DBHandle kernel_key);
// The hash of devices by name; 0 or -1.
int _ui_krn_create_device_hash();
// Forgets the desktop (the store is being released).
void _ui_krn_release_desktop();
// The hooks that the resource layer installed.
const ui_krn_resource_hooks& ui_krn_resources();
const ui_krn_manager_hooks& ui_krn_manager();
// Registers the built-in classes and builds their keyclass table; 0 or -1.
int _ui_krn_register_classes();
