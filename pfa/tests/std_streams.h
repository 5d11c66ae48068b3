// Real files of the standard file-system location type, opened and closed through the location
// type's calls the way the file layer drives them: what the tests of that type share.
#pragma once

#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pfa_test {

// The name in the test's current folder, as an absolute path.
inline std::string here(const std::string& name) {
    return (std::filesystem::current_path() / name).string();
}

// A file object for the name with its stream open in the mode; null when the open fails.
inline pfa* open_stream(const std::string& name, const char* mode) {
    pfa* f = pfa_new_file_from_name(name.c_str());
    if (f == nullptr) {
        return nullptr;
    }
    f->stream = new pfa_stream{f, nullptr, -4, 1};
    char16_t opened[PFA_NAME_SIZE];
    if (pfaloc_call_FLPPIPII(f, PfaFopen, opened, const_cast<char*>(mode), 0, nullptr, 0, 0) != PFA_OK) {
        delete f->stream;
        f->stream = nullptr;
        pfa_free_ozm_file(&f);
        return nullptr;
    }
    f->flags |= PFA_F_OPEN;
    return f;
}

// Everything left to read from an open file object.
inline std::string read_all(pfa* file) {
    std::string text;
    char buffer[64];
    int32_t n = 0;
    while (pfa_read_file_low(file, sizeof buffer, &n, buffer, 0) == PFA_OK) {
        text.append(buffer, size_t(n));
    }
    return text;
}

// Closes the stream and frees the file object.
inline void close_stream(pfa* f) {
    EXPECT_EQ(pfaloc_call_FL(f, PfaCloseFile), PFA_OK);
    delete f->stream;
    f->stream = nullptr;
    f->flags &= ~PFA_F_OPEN;
    pfa_free_ozm_file(&f);
}

} // namespace pfa_test
