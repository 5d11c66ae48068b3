// Threads whose input is attached (AttachThreadInput) share their focus, active window and capture.
#pragma once

#include "platform/win/internal/state.h"

namespace plat::win::detail {

// Whether two threads are attached, directly or through others (lock held).
bool input_attached(Dword a, Dword b);
// Gives the queues attached to q the focus, active window and capture that q holds (lock held).
void share_input(Queue& q);
void clear_attachments(); // lock held

} // namespace plat::win::detail
