// What the resource tests share: one toolkit world per test program (the DB
// store with the kernel's classes and attributes, search paths over the
// fixture installation, the manager's roots), and canonical dumps of parse
// trees and DB subtrees that golden files hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ui_parse_node_t;
using DBHandle = uint32_t;

namespace restest {

// Sets the world up on first use, over the installation folder (empty: the fixture installation); the
// component DB key ("/UI/UI_COMPONENT_DB").
DBHandle World(const std::string& install = "");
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
