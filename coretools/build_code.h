// What build of the maker's libraries is running.
#pragma once

extern "C" {

// The build code (letter, dash, two digits, dash, two digits), formatted once
// into a static buffer.
const char* build_code_string();
}
