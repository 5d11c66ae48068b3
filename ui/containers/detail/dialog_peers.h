// What the Dialog's methods call in the grid engine, sizing, placement and the stacking of dialogs.
// Those live in files of their own; the Dialog reaches them only through these headers.
#pragma once

#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/dialog_placement.h"
#include "ui/containers/dialog_sizing.h"
#include "ui/containers/grid_layout.h"
