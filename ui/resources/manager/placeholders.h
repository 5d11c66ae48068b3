// Placeholders of live dialogs: a PHolder component names a layout of another resource file (or, by
// the file name ".", of its dialog's own resource) that takes its place at run time. The fix-up loads
// the file into the placeholder root, copies the layout into the dialog where the placeholder stands,
// renames what the placeholder's naming asks for, and hands the placeholder's actions, stored values
// and grid cells to the new layout. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct ui_parse_context_t;
using DBHandle = uint32_t;

// Fills the placeholder from the layout res_name of the file; the new layout's key, or null with the
// placeholder left as it was (its name and its entry in the device's name hash restored).
DBHandle _ui_fixup_pholder_refs(DBHandle pholder, const char* file_name, const char* res_name, int copy);
// The layout of that name from the placeholder file (loaded and built into the placeholder root when
// it is not there yet), or null.
DBHandle _ui_res_preload_placeholder(const char* file_name, const char* layout, int unused, int32_t search_id,
                                     ui_parse_context_t* context);
// The parts of a placeholder's name: the prefix before its last ".", its own name after it, and the
// suffix that the scrolled layouts it is an instance of add; 0, or -1 when a prefixed placeholder has
// no device.
int _ui_get_info_about_pholder(DBHandle pholder, std::string* prefix, std::string* name, std::string* suffix);
// Search visitors (user: the name): 0 (match) for a Tab or MenuBar whose Names hold the name, and for a
// PHolder of that name; 1 otherwise.
int _ui_container_has_sublayout(DBHandle component, void* name);
int _ui_mgr_pholder_filter(DBHandle component, void* name);
// Copies the placeholder's stored values (its ".values" subkey) to the new component; 0, or -1 when
// there are none.
int _ui_pholder_copy_values(DBHandle component, DBHandle pholder);
// In the Tab that lists the page, the page's empty label, its image and help text from the layout;
// 0 or -1.
int _ui_pholder_set_tab_texts(DBHandle layout, const char* page);

// Visitor of _ui_mgr_descend_database: loads the images a component names; always 1.
int _ui_mgr_preload_comp_images(DBHandle key, void* user);
