#include "pfa/pfa_file.h"

#include "pfa/internal/wtext.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

#include <cstring>
#include <new>
#include <string>

namespace {

bool FileValid(const pfa* file) {
    return file != nullptr && file->magic == PFA_MAGIC;
}

} // namespace

extern "C" pfa* pfa_fopen_name(const char* name, const char* mode, int32_t version_request) {
    if (name == nullptr || *name == 0 || mode == nullptr || std::strlen(name) >= size_t(PFA_NAME_SIZE)) {
        return nullptr;
    }
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') {
        return nullptr;
    }
    pfa* file = pfa_new_for_open(name, mode, &version_request);
    if (file == nullptr) {
        return nullptr;
    }
    auto* stream = new (std::nothrow) pfa_stream{file, nullptr, -4, std::strchr(mode, 'b') != nullptr};
    if (stream == nullptr) {
        pfa_free_ozm_file(&file);
        return nullptr;
    }
    file->stream = stream;
    char16_t opened[PFA_NAME_SIZE] = {};
    if (pfaloc_call_FLPPIPII(file, PfaFopen, opened, const_cast<char*>(mode), version_request, nullptr, 0,
                             0) != PFA_OK) {
        delete stream;
        file->stream = nullptr;
        pfa_free_ozm_file(&file);
        return nullptr;
    }
    file->flags |= PFA_F_OPEN | PFA_F_EXACT_CASE;
    return file;
}

extern "C" int32_t pfa_close(pfa* file) {
    if (!FileValid(file)) {
        return PFA_INVALID;
    }
    const bool was_open = (file->flags & PFA_F_OPEN) && file->stream;
    int32_t rc = PFA_OK;
    if (was_open) {
        rc = pfaloc_call_FL(file, PfaCloseFile) == PFA_OK ? PFA_OK : PFA_FAILED;
        delete file->stream;
        file->stream = nullptr;
    }
    file->flags &= ~PFA_F_OPEN;
    pfa_free_ozm_file(&file);
    return was_open ? rc : PFA_NOT_OPEN;
}

extern "C" int32_t pfa_read_file_low(pfa* file, int32_t maximum, int32_t* count, char* buffer, int32_t stop) {
    if (count) {
        *count = 0;
    }
    if (!FileValid(file)) {
        return PFA_INVALID;
    }
    if (!(file->flags & PFA_F_OPEN) || file->stream == nullptr) {
        return PFA_NOT_OPEN;
    }
    if (maximum <= 0 || buffer == nullptr) {
        return PFA_OK;
    }
    int32_t n = 0;
    int32_t rc = PFA_OK;
    if (stop == '\n') {
        // A line read terminates its text: read into room for that, then copy.
        std::string line(size_t(maximum) + 1, '\0');
        rc = pfaloc_call_FLPPI(file, PfaFgets, line.data(), &n, maximum + 1);
        std::memcpy(buffer, line.data(), size_t(n));
    } else {
        rc = pfaloc_call_FLPPI(file, PfaReadFile, buffer, &n, maximum);
    }
    if (n < maximum) {
        buffer[n] = 0;
    }
    if (count) {
        *count = n;
    }
    if (rc == PFA_EOF || (rc == PFA_OK && n == 0)) {
        return PFA_EOF;
    }
    return rc == PFA_OK ? PFA_OK : rc;
}
