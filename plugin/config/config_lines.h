// Line reading and writing for the configuration files: lines of UTF-8 text, "\n" or "\r\n" ended,
// held as wide text, whole or in pieces of a given length.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tvq {

// The next line without its line end; false at the end of the file.
bool read_text_line(std::FILE* file, std::u16string& line);

// The next piece of a line: at most max_chars wide characters, its line end among them, so a longer
// line comes as several pieces; the line end is removed. False at the end of the file.
bool read_text_piece(std::FILE* file, std::u16string& line, std::size_t max_chars);

// holechart.log in the host's current directory; false when the host does not tell it.
bool log_file_path(std::u16string& path);

// Writes the text and a "\n".
void write_text_line(std::FILE* file, std::u16string_view text);

} // namespace tvq
