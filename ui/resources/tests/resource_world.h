// What the resource tests share: one toolkit world per test program (the DB
// store with the kernel's classes and attributes, search paths over the
// fixture installation, the manager's roots), and canonical dumps of parse
// trees and DB subtrees that golden files hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/kernel/methods.h"

struct ui_parse_node_t;

namespace restest {

// Sets the world up on first use, over the installation folder (empty: the fixture installation); the
// component DB key ("/UI/UI_COMPONENT_DB").
DBHandle World(const std::string& install = "");
// Before the world is made: the kernel's start-up makes the manager's roots, with the desktop device
// among the devices, so that dialogs can be made through the kernel.
void UseKernelStartUp();
// Before the world is made: the class of that id is set up by this function instead of the world's.
void OverrideClassSetup(int class_id, ui_get_methods_fn setup);
// The world's set-ups of the Dialog class, of the containers, of the simple classes and of CascadeButton, for
// an override to extend.
int DialogClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i);
int ContainerClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i);
int SimpleClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i);
int CascadeClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i);
// The fixture folder (tests/fixtures) and the installation inside it.
std::string Fixtures();
// The file's bytes.
std::string ReadText(const std::string& path);
// The names of the components whose classes heard a destroy notification, in order.
std::vector<std::string>& Notified();
// A parse tree: one line per component, attribute and grid, children indented.
std::string DumpTree(const ui_parse_node_t* root);
// A DB subtree: keys indented, then their values by name, handles of keys shown as paths.
std::string DumpKeys(DBHandle key);

} // namespace restest
