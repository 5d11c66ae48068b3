// Numbering drawing views comes with the tables; until then the command
// changes nothing.
#include "plugin/tables/tabelle.h"

void CTabelle::DefineViewNumber() {}
