// ZIP archives as folders of the file layer. The archive's bytes come through the file layer and
// libzip reads them from memory; every member read is bounded by the caller's cap and by the
// compression-ratio cap, whatever the archive's directory claims.
#include "ui/graphics/styles/zip_archive.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "platform/module/module.h"

#include <zip.h>

#include <map>
#include <mutex>
#include <string>

namespace {

struct ZipCalls {
    decltype(&::zip_source_buffer_create) zip_source_buffer_create;
    decltype(&::zip_source_free) zip_source_free;
    decltype(&::zip_open_from_source) zip_open_from_source;
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_name_locate) zip_name_locate;
    decltype(&::zip_stat_index) zip_stat_index;
    decltype(&::zip_fopen_index) zip_fopen_index;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_fclose) zip_fclose;
};

#define ULMAR_ZIP_BIND(call) plat::module::bind(library, #call, calls.call)

const ZipCalls* zip_calls() {
    static_assert(LIBZIP_VERSION_MAJOR == 1, "libzip 1.x has the run-time name libzip.so.4");
    static const ZipCalls* const calls =
        plat::module::open_calls<ZipCalls>("libzip.so.4", [](void* library, ZipCalls& calls) {
            return ULMAR_ZIP_BIND(zip_source_buffer_create) && ULMAR_ZIP_BIND(zip_source_free) &&
                   ULMAR_ZIP_BIND(zip_open_from_source) && ULMAR_ZIP_BIND(zip_discard) &&
                   ULMAR_ZIP_BIND(zip_name_locate) && ULMAR_ZIP_BIND(zip_stat_index) &&
                   ULMAR_ZIP_BIND(zip_fopen_index) && ULMAR_ZIP_BIND(zip_fread) && ULMAR_ZIP_BIND(zip_fclose);
        });
    return calls;
}

// An open archive: libzip reads from `bytes`, which therefore lives as long as it.
struct Archive {
    std::string bytes;
    zip_t* zip = nullptr;
};

std::mutex g_lock;
std::map<pfa*, Archive*>& archives() {
    static std::map<pfa*, Archive*> open;
    return open;
}

Archive* find(pfa* folder) {
    const auto it = archives().find(folder);
    return it == archives().end() ? nullptr : it->second;
}

// The whole file, refused when it is larger than the archive cap.
int32_t ReadFile(pfa* file, std::string* bytes) {
    char name[PFA_MB_SIZE] = {};
    if (pfa_get_full_name_mb(file, name) != 0) {
        return PFA_INVALID;
    }
    pfa* stream = pfa_fopen_name(name, "rb", 0);
    if (stream == nullptr) {
        return PFA_CANT_OPEN;
    }
    int32_t result = PFA_OK;
    char buffer[16384];
    for (;;) {
        const int32_t got = pfa_fread(buffer, 1, int32_t(sizeof buffer), stream);
        if (got <= 0) {
            break;
        }
        if (int64_t(bytes->size()) + got > UI_ZIP_ARCHIVE_CAP) {
            result = PFA_REFUSED;
            break;
        }
        bytes->append(buffer, size_t(got));
    }
    pfa_dispose(&stream);
    return result;
}

int32_t Open(pfa* file, pfa** folder) {
    const ZipCalls* zip = zip_calls();
    if (zip == nullptr) {
        return PFA_FAILED;
    }
    auto* archive = new Archive;
    if (const int32_t read = ReadFile(file, &archive->bytes); read != PFA_OK) {
        delete archive;
        return read;
    }
    zip_source_t* source =
        zip->zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, nullptr);
    if (source != nullptr) {
        archive->zip = zip->zip_open_from_source(source, ZIP_RDONLY, nullptr);
        if (archive->zip == nullptr) {
            zip->zip_source_free(source);
        }
    }
    if (archive->zip == nullptr) {
        delete archive;
        return PFA_FAILED;
    }
    *folder = pfa_dup(file);
    if (*folder == nullptr) {
        zip->zip_discard(archive->zip);
        delete archive;
        return PFA_NO_MEMORY;
    }
    const std::lock_guard<std::mutex> hold(g_lock);
    archives()[*folder] = archive;
    return PFA_OK;
}

bool TooTight(int64_t size, int64_t packed) {
    return size > UI_ZIP_RATIO_FLOOR && size > packed * UI_ZIP_RATIO_CAP;
}

int32_t ReadMember(pfa* folder, const char* member, int64_t cap, void** data, int64_t* size) {
    const std::lock_guard<std::mutex> hold(g_lock);
    Archive* archive = find(folder);
    if (archive == nullptr) {
        return PFA_INVALID;
    }
    const ZipCalls* zip = zip_calls();
    const zip_int64_t index = zip->zip_name_locate(archive->zip, member, ZIP_FL_NOCASE);
    zip_stat_t stat{};
    if (index < 0 || zip->zip_stat_index(archive->zip, zip_uint64_t(index), 0, &stat) != 0) {
        return PFA_NOT_FOUND;
    }
    const uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if ((stat.valid & need) != need || stat.size > uint64_t(cap) ||
        TooTight(int64_t(stat.size), int64_t(stat.comp_size))) {
        return PFA_REFUSED;
    }
    zip_file_t* entry = zip->zip_fopen_index(archive->zip, zip_uint64_t(index), 0);
    if (entry == nullptr) {
        return PFA_FAILED;
    }
    // The directory's sizes are not trusted: reading stops one byte past the cap.
    std::string bytes;
    char buffer[16384];
    int32_t result = PFA_OK;
    for (;;) {
        const zip_int64_t got = zip->zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) {
            result = PFA_FAILED;
            break;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, size_t(got));
        if (int64_t(bytes.size()) > cap || TooTight(int64_t(bytes.size()), int64_t(stat.comp_size))) {
            result = PFA_REFUSED;
            break;
        }
    }
    zip->zip_fclose(entry);
    if (result != PFA_OK) {
        return result;
    }
    *data = getmem(int32_t(bytes.size() + 1));
    std::memcpy(*data, bytes.data(), bytes.size());
    static_cast<char*>(*data)[bytes.size()] = '\0';
    *size = int64_t(bytes.size());
    return PFA_OK;
}

int32_t Close(pfa** folder) {
    Archive* archive = nullptr;
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        archive = find(*folder);
        if (archive == nullptr) {
            return PFA_INVALID;
        }
        archives().erase(*folder);
    }
    zip_calls()->zip_discard(archive->zip);
    delete archive;
    return pfa_free_ozm_file(folder);
}

const pfa_archive_handler kHandler = {Open, ReadMember, Close};

} // namespace

const pfa_archive_handler* _ui_zip_archive_handler() {
    return &kHandler;
}
