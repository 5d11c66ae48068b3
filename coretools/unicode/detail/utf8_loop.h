// Which loop the UTF-8 to UTF-16 and UTF-16 to UTF-8 conversions run. The block loops run only where
// the CPU has AVX2; the tests force the older loops too, so that both are checked on any machine.
#pragma once

namespace btk_udetail {

enum class Utf8Loop { BlocksWhereAvailable, WithoutBlocks };

// Whether this CPU can run the block loop at all.
bool Utf8BlocksAvailable();

// Takes effect for the conversions that start after it; not meant for use while others run.
void SetUtf8Loop(Utf8Loop loop);

} // namespace btk_udetail
