// A keyclass for sub-components of one class whose listed attributes the owner holds for them: made
// from the class's template beside the owner, once per kind, and kept by the caller.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The keyclass in `kept`, made on the first call; UI_NO_KEYCLASS when it cannot be made.
uint16_t _ui_krn_shared_keyclass(DBHandle owner, int class_id, const char* template_name,
                                 const int32_t* shared, int count, uint16_t* kept);
