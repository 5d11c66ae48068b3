// Texts as the traces show them: quoted, long ones cut with three dots, or NULL.
#pragma once

#include <string>

std::string ui_krn_trace_narrow_text(const char* text);
std::string ui_krn_trace_wide_text(const char16_t* text);
