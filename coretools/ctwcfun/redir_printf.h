// redir_printf and redir_fprintf live in the base library, so that its own diagnostics reach them.
#pragma once

#include "basictk/baselib/redir_printf.h"
