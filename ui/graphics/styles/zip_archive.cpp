// ZIP archives as folders of the file layer. The archive's bytes come through the file layer and
// libzip reads them from memory; every member read is bounded by the caller's cap and by the
// compression-ratio cap, whatever the archive's directory claims. So that the folder can be listed
// and its entries opened like files, the archive's top-level members are unpacked into a private
// temporary folder, which the close removes.
#include "ui/graphics/styles/zip_archive.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_rmdir.h"
#include "pfa/pfa_stdio.h"
#include "platform/module/module.h"

#include <zip.h>

#include <cstring>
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
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_get_name) zip_get_name;
};

#define ULMAR_ZIP_BIND(call) plat::module::bind(library, #call, calls.call)

const ZipCalls* zip_calls() {
    static_assert(LIBZIP_VERSION_MAJOR == 1, "libzip 1.x has the run-time name libzip.so.4");
    static const ZipCalls* const calls =
        plat::module::open_calls<ZipCalls>("libzip.so.4", [](void* library, ZipCalls& calls) {
            return ULMAR_ZIP_BIND(zip_source_buffer_create) && ULMAR_ZIP_BIND(zip_source_free) &&
                   ULMAR_ZIP_BIND(zip_open_from_source) && ULMAR_ZIP_BIND(zip_discard) &&
                   ULMAR_ZIP_BIND(zip_name_locate) && ULMAR_ZIP_BIND(zip_stat_index) &&
                   ULMAR_ZIP_BIND(zip_fopen_index) && ULMAR_ZIP_BIND(zip_fread) && ULMAR_ZIP_BIND(zip_fclose) &&
                   ULMAR_ZIP_BIND(zip_get_num_entries) && ULMAR_ZIP_BIND(zip_get_name);
        });
    return calls;
}

// An open archive: libzip reads from `bytes`, which therefore lives as long as it; `unpacked` is
// the private folder of its members.
struct Archive {
    std::string bytes;
    zip_t* zip = nullptr;
    std::string unpacked;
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

bool TooTight(int64_t size, int64_t packed) {
    return size > UI_ZIP_RATIO_FLOOR && size > packed * UI_ZIP_RATIO_CAP;
}

// The member at index read whole into `bytes`, within the cap and the compression-ratio cap.
int32_t ReadIndex(zip_t* archive, zip_int64_t index, int64_t cap, std::string* out) {
    const ZipCalls* zip = zip_calls();
    zip_stat_t stat{};
    if (index < 0 || zip->zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0) {
        return PFA_NOT_FOUND;
    }
    const uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if ((stat.valid & need) != need || stat.size > uint64_t(cap) ||
        TooTight(int64_t(stat.size), int64_t(stat.comp_size))) {
        return PFA_REFUSED;
    }
    zip_file_t* entry = zip->zip_fopen_index(archive, zip_uint64_t(index), 0);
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
    if (result == PFA_OK) {
        *out = std::move(bytes);
    }
    return result;
}

int32_t ReadMember(pfa* folder, const char* member, int64_t cap, void** data, int64_t* size) {
    const std::lock_guard<std::mutex> hold(g_lock);
    Archive* archive = find(folder);
    if (archive == nullptr) {
        return PFA_INVALID;
    }
    std::string bytes;
    const zip_int64_t index = zip_calls()->zip_name_locate(archive->zip, member, ZIP_FL_NOCASE);
    if (const int32_t read = ReadIndex(archive->zip, index, cap, &bytes); read != PFA_OK) {
        return read;
    }
    *data = getmem(int32_t(bytes.size() + 1));
    std::memcpy(*data, bytes.data(), bytes.size());
    static_cast<char*>(*data)[bytes.size()] = '\0';
    *size = int64_t(bytes.size());
    return PFA_OK;
}

// A member name that stays inside the folder as one plain file: no folder part, no "." or "..".
bool PlainName(const char* name) {
    if (name == nullptr || *name == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    // ';' would read as a version of the file layer's names.
    return std::strpbrk(name, "/\\;") == nullptr;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    // The folder is new and only this user's, so nothing in it can be a link planted by another.
    pfa* stream = pfa_fopen_name(path.c_str(), "wb", 0);
    if (stream == nullptr) {
        return false;
    }
    const bool written = bytes.empty() || pfa_stdio_fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    pfa_dispose(&stream);
    return written;
}

void RemoveFolder(const std::string& path) {
    pfa* folder = pfa_new_dir_from_name(path.c_str());
    if (folder != nullptr) {
        // A folder left behind costs only space in the temporary folder.
        (void)pfa_delete_dir(folder, 1, 1);
        pfa_free_ozm_file(&folder);
    }
}

// Unpacks the top-level members into a new private folder. Members in sub-folders, members the caps
// refuse and those past the total cap are left out; a member whose name is not a plain file name is
// never written.
int32_t Unpack(Archive* archive) {
    const ZipCalls* zip = zip_calls();
    char reserved[260] = {};
    if (ozm_tempnam(nullptr, "uizip", nullptr, reserved) == 0) {
        return PFA_FAILED;
    }
    std::string folder = std::string(reserved) + ".d";
    const bool made = btk_sys_mkdir(folder.c_str(), 0700) == 0;
    btk_unlink(reserved);
    if (!made) {
        return PFA_FAILED;
    }
    const zip_int64_t count = zip->zip_get_num_entries(archive->zip, 0);
    int64_t total = 0;
    for (zip_int64_t i = 0; i < count && i < UI_ZIP_MEMBER_COUNT_CAP; ++i) {
        const char* name = zip->zip_get_name(archive->zip, zip_uint64_t(i), 0);
        std::string bytes;
        if (!PlainName(name) || ReadIndex(archive->zip, i, UI_ZIP_MEMBER_CAP, &bytes) != PFA_OK) {
            continue;
        }
        total += int64_t(bytes.size());
        if (total > UI_ZIP_UNPACKED_CAP) {
            break;
        }
        // A second member of the same name is left out: the first is what a member read finds.
        (void)WriteAll(folder + "/" + name, bytes);
    }
    archive->unpacked = std::move(folder);
    return PFA_OK;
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
    if (const int32_t unpacked = Unpack(archive); unpacked != PFA_OK) {
        zip->zip_discard(archive->zip);
        delete archive;
        return unpacked;
    }
    *folder = pfa_new_dir_from_name(archive->unpacked.c_str());
    if (*folder == nullptr) {
        RemoveFolder(archive->unpacked);
        zip->zip_discard(archive->zip);
        delete archive;
        return PFA_NO_MEMORY;
    }
    const std::lock_guard<std::mutex> hold(g_lock);
    archives()[*folder] = archive;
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
    RemoveFolder(archive->unpacked);
    delete archive;
    return pfa_free_ozm_file(folder);
}

const pfa_archive_handler kHandler = {Open, ReadMember, Close};

} // namespace

const pfa_archive_handler* _ui_zip_archive_handler() {
    return &kHandler;
}
