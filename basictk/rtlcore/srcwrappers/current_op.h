// Which function a position of the wrapper table jumps to now, for callers
// that do the work of a known entry inline and must follow the table.
#pragma once

void* btk_rtl_current_op(int position);
