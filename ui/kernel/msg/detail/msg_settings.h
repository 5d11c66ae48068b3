// The channel's switches are read once per process; tests that change them ask for a second reading.
#pragma once

// Forgets the switches read so far and the expected-message list; the next message reads them again.
void ui_msg_forget_settings();
