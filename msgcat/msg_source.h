// The source-catalogue reader, for programs that read a message file of their own (the host
// stand-in reads a plug-in's message file with it): decoding the file into lines and reading its
// records. The message system's own loader reads source catalogues with it too.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace msg_detail {

// Decodes a text file (UTF-8, or UTF-16 / UTF-8 by byte-order mark) into lines without their ends.
std::vector<std::u16string> decode_lines(const std::string& bytes);

// One source-catalogue record (key line number, key, text, translation or empty with its line).
struct SourceRecord {
    int key_line;
    std::u16string key;
    std::u16string text;
    bool has_translation;
    int translation_line;
    std::u16string translation;
};
// Reads the records of a source catalogue, which take their texts from the lines; `missing` gets a
// key without text and the line that should have held it; `long_line` the number of each line cut
// to 4,095 characters.
void parse_source(std::vector<std::u16string> lines, const std::function<void(SourceRecord&)>& record,
                  const std::function<void(const std::u16string& key, int line)>& missing,
                  const std::function<void(int line)>& long_line);

// The translation's placeholders are those of the original: same arguments, same letters.
bool same_placeholders(const std::u16string& original, const std::u16string& translation);

} // namespace msg_detail
