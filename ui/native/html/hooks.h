// Puts the renderer behind the rich text layer's hooks for component texts that begin "<HTML>":
// their extent, drawing and plain text.
#pragma once

void ui_html_install();
