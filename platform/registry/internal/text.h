// Text helpers of the registry store: UTF-8/UTF-16 conversion, the case
// folding used to compare key and value names, and the file names they take.
#pragma once

#include <string>
#include <string_view>

namespace plat::reg::detail {

std::string utf8_from_utf16(std::u16string_view text);
std::u16string utf16_from_utf8(std::string_view text);

// A form of the name that compares equal for names that differ only in case.
std::string fold_case(std::string_view name);

// Names as file names: "%", "/" and a leading "." or "@" are percent-encoded,
// so no entry of the store can be taken for a name. Value files carry "@" in
// front, so a key and a value may share a name.
std::string key_file_name(std::string_view name);
std::string value_file_name(std::string_view name);
// The name held by a directory entry, or false when the entry holds none of
// the requested kind.
bool decode_key_file_name(std::string_view file, std::string& name);
bool decode_value_file_name(std::string_view file, std::string& name);

} // namespace plat::reg::detail
