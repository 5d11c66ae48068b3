// A keyclass for sub-components of one class whose listed attributes the owner holds for them: made
// from the class's template beside the owner, once per kind, and kept by the caller.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The keyclass in `kept`, made on the first call; UI_NO_KEYCLASS when it cannot be made.
uint16_t _ui_krn_shared_keyclass(DBHandle owner, int class_id, const char* template_name,
                                 const int32_t* shared, int count, uint16_t* kept);

// The instance keyclass of the class, made on demand from a scratch virtual instance "." under the
// parent when no instance of the class has been set up yet; UI_NO_KEYCLASS after a report.
uint16_t _ui_krn_make_inst_keyclass(DBHandle parent, int class_id);
// A copy of the class's instance keyclass in which the listed attributes are shared; UI_NO_KEYCLASS
// after a report.
uint16_t _ui_krn_make_shared_attr_keyclass(DBHandle parent, int class_id, int count, const int32_t* attributes);
