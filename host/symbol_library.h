// The installation's symbol library: one definition a file, "<name>.sym" in the library directory.
#pragma once

#include "host/model.h"

#include <string_view>

namespace kormo {

// Lines "vartext <name>" and "line <x1> <y1> <x2> <y2>"; "#" begins a comment, blank lines are
// skipped. False, with the line's number in the message, for any other line.
bool parse_symbol_definition(std::string_view text, SymbolDef& definition, std::string& message);

} // namespace kormo
