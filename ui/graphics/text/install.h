// Puts the font layer behind the kernel's font calls and the start-up and shut-down of fonts.
#pragma once

// Called once before the toolkit opens (ui_initialize does it); later calls change nothing.
void ui_text_install();
