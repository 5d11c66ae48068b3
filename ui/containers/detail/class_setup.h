// What every container class's set-up does first: its own attribute names and defaults on the class
// key, then its application attributes.
#pragma once

#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

// 0, or -1 after the kernel's or "<setup>: Failed to set application attributes" report.
int _ui_container_class_setup(DBHandle class_key, const ui_class_attr_name* names, const ui_attr_default* defaults,
                              const int32_t* application, int count, const char* setup);
