// Puts the rich text behind the kernel's seam: the operations get_formatted_text and get_symbol_text.
#pragma once

void ui_richtext_install();
