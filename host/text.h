// Kept only while the plug-in's in-host test still names kormo::to_utf8; the host's own code calls
// btk::u16 (basictk/rtlcore/srcwrappers/u16text.h) directly.
#pragma once

#include "basictk/rtlcore/srcwrappers/u16text.h"

namespace kormo {
using btk::u16::to_utf8;
} // namespace kormo
