// Devices and their name hashes: every device (top-level dialog, the desktop, a virtual dialog) has a
// 509-bucket hash of the names of its non-virtual components; the global table finds devices by name.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The values of a Dialog's DialogStyle.
enum : int32_t { kDialogModeless = 1, kDialogParentModal = 2, kDialogApplicationModal = 3 };
// The Dialog's own attribute naming the dialog a docked dialog belongs to.
constexpr int kDialogDockedParent = 627;

// Per-device hashes; 0, or -1 after a report.
int _ui_krn_init_device_hash(DBHandle device);
int _ui_krn_device_hash_add(DBHandle device, DBHandle component);
int _ui_krn_add_to_device_hash(DBHandle component);
int _ui_krn_remove_from_device_hash(DBHandle device, DBHandle component);
int _ui_krn_remove_comp_from_device_hash(DBHandle component);
// 1 when the device has its name hash.
int _ui_krn_has_device_hash(DBHandle device);
// Deletes the device's hash, reporting each name still in it, and takes the device out of the
// global table.
void _ui_krn_delete_device_hash(DBHandle device);
// Puts a new, empty 127-bucket hash of devices in the instance root's _HashTable (kernel start-up,
// before the desktop is made); 0, or -1 after a report.
int _ui_krn_global_device_hash_init();
// Frees the global hash, and the hashes of the devices still in it, before the store goes (kernel close).
void _ui_krn_global_device_hash_release();
int _add_dialog_to_global_hash(DBHandle device);
int _remove_dialog_from_global_hash(DBHandle device);

// Lookups; the null handle when nothing is found.
DBHandle _ui_krn_get_device_value(DBHandle component);
DBHandle _ui_krn_get_real_device(DBHandle component);
DBHandle _ui_krn_device_by_name(const char* name);
DBHandle _ui_krn_get_sub_component(DBHandle component, int index);
// The number of top-level dialogs in instance order; the array (getmem, the caller's) when asked for.
int _ui_krn_get_device_list(DBHandle** devices);
DBHandle _ui_krn_first_device();
// The name of the component's device, copied into the buffer when one is given.
const char* _ui_krn_get_device_name(DBHandle component, char* buffer);
// 1 for a key of the instance database, 0 for one of the resource or place-holder databases, the null
// handle for a key outside them.
DBHandle _ui_krn_in_instance_db(DBHandle key);
// The structural parent; a top-level component gives itself.
DBHandle _ui_krn_get_device(DBHandle component);
// A Dialog's docked parent when it has one, else the structural parent.
DBHandle _ui_krn_get_dialog_parent(DBHandle component);
// The resource the component was built from (its _ResourceId).
DBHandle _ui_krn_get_resource(DBHandle component);
// For a key of the resource database, the resource dialog holding it; null for instance keys.
DBHandle _ui_krn_get_resource_dialog(DBHandle key);
// _ResSearchId of the component's device, 0 when absent.
int _ui_krn_get_search_id(DBHandle component);
const char* _ui_krn_component_name(DBHandle component);
// The number of sub-component slots, with the store's array; 0 and null when there are none.
int _ui_krn_get_sub_components(DBHandle component, const int32_t** slots);
DBHandle _ui_krn_get_sub_comp_copy(DBHandle component);
// The device that stands for the component in focus and placement: within a virtual dialog the
// outermost component of that dialog's part, inside popup menus the top popup ancestor.
DBHandle _ui_krn_get_top_device(DBHandle component);
// True when the component lies in a popup (it has a _PopupAncestor).
bool _ui_krn_has_popup_ancestor(DBHandle component);
// The top of the component's popup-ancestor chain (the popup that refers to itself), or null when the
// component lies in no popup.
DBHandle _ui_krn_get_popup_ancestor(DBHandle component);
// 1 when the component has a popup ancestor, else 0.
int _ui_krn_in_popup(DBHandle component);
// A cascade button's menu name: _ChildMenu, else PopupMenu (empty for none); null when unreadable.
const char* _ui_krn_cascade_menu_name(DBHandle button);
// The MenuPane of that name among the direct subkeys of the component's device.
DBHandle _ui_krn_find_menu(DBHandle component, const char* name);
// 1 when the component lies in a MenuPane (also through FlyOutButtons), with that pane in *menu when
// asked for; 0 when not, -1 when its parent or the parent's class cannot be had.
int _ui_krn_in_menu(DBHandle component, DBHandle* menu);
// The children (getmem, the caller's), sub-components only when asked, menus named by the component
// after its subkeys, a Dialog's own MenuPanes left out; the desktop lists the devices. Their number.
int _ui_krn_build_complete_child_list(DBHandle component, int with_sub_components, DBHandle** children);
int _ui_krn_build_child_list(DBHandle component, DBHandle** children);
// The cursor image the component shows: its own or the nearest sensitive ancestor's Cursor, else the
// arrow.
const char* _ui_krn_get_cursor(DBHandle component);

// The dialog newly shown devices are parented to: null, or a component of a container class. Always 0.
int _ui_krn_set_default_parent(DBHandle component);
DBHandle _ui_krn_default_parent();
// Parents a device being shown to the default parent; a parent-modal or application-modal one becomes
// the default parent in turn. 0 or -1.
int _ui_krn_parent_device(DBHandle device);
// Undoes the parenting of a device being hidden; 0 or -1.
int _ui_krn_reset_device_parent(DBHandle device);
