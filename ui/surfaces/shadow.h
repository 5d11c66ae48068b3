// The Shadow class: an input-catching overlay over another component of its dialog (its associate)
// that turns pointer and key input there into its own actions, tracks the component under the
// pointer and carries the move gesture and the rubber, outline and sizing bands.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

int _ui_shadow_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                           ui_inst_methods* methods);
