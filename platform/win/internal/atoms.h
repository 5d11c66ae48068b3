// The atom table's side for resets.
#pragma once

#include <cstddef>

namespace plat::win::detail {

size_t atoms_in_use();
void clear_atoms();

} // namespace plat::win::detail
