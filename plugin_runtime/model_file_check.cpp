/*
 * Takes a file or folder handle, reads each file's header to decide whether it must be rewritten,
 * and reports the outcome on standard error. A folder is scanned and each chosen entry is handed
 * back to the same entry point, so nested folders are walked by recursion. When converting, a file
 * first passes the folder and disk space test, then the header test, and is then copied before the
 * old version is deleted. The by-name conversion stands apart: it makes the copy only, with no
 * space test, message or deletion.
 */
#include "plugin_runtime/model_file_check.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_line_ends.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "plugin_runtime/file_names.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Gives an empty string when the name cannot be had. The space check then sees an empty folder and
// refuses the file.
std::string full_name_of(pfa* object) {
    char name[4 * PFA_NAME_SIZE] = "";
    return pfa_get_full_name_mb(object, name) == PFA_OK ? std::string(name) : std::string();
}

// Whether the model file needs its line ends corrected; `release` gets its release text (empty for
// a file that is no model file).
bool needs_correcting(pfa* object, char* release) {
    release[0] = '\0';
    // A file that cannot be opened leaves `release` empty and returns false, the pair that the
    // caller reports as not recognized.
    if (pfa_fopen_mb(object, PFA_VERS_AS_NAMED, "rb") != PFA_OK) {
        return false;
    }
    int32_t status = 0;
    const bool needs = pfa_file_kind_from_header(object, &status, release) == 1;
    (void)pfa_close(object); // opened for reading only
    return needs;
}

void check_folder(pfa* folder, int check_only, int include_subdirectories) {
    int32_t count = 0;
    pfa** entries = nullptr;
    // PFA_SCAN_CALLER_OWNS leaves the entries to this function, hence the pfa_free_array after the
    // loop.
    if (pfa_scandir_pattern(folder, PFA_SCAN_FILES | PFA_SCAN_DIRS | PFA_SCAN_SORT | PFA_SCAN_CALLER_OWNS,
                            u"*", &count, &entries, 1) != PFA_OK) {
        redir_fprintf(stderr, "Could not open directory.\n");
        return;
    }
    // The walk relies on the null entry that ends the array, not on `count`.
    for (pfa** entry = entries; entry != nullptr && *entry != nullptr; ++entry) {
        // Files always pass; subfolders pass only with the flag, which is handed on and so holds
        // at any depth.
        if (pfa_is_dir(*entry) == 0 || include_subdirectories != 0) {
            ugc_check_convert(*entry, check_only, include_subdirectories);
        }
    }
    pfa_free_array(entries);
}

// The target is a duplicate of the source handle, so both carry the same name and the copy becomes
// a new version beside the old one.
void convert(pfa* object) {
    pfa* copy = pfa_dup(object);
    int32_t status = 0;
    char release[5] = "";
    // Both the result and the status must report success before the source is deleted; otherwise
    // the only good version could be lost.
    if (copy != nullptr && copy_converting_line_ends(object, copy, &status, release) == 1 &&
        status == PFA_OK) {
        (void)pfa_delete_file(object, 0); // a left-over uncorrected version is harmless
        redir_fprintf(stderr, "  ...File has been converted to %s\n", full_name_of(copy).c_str());
    } else {
        redir_fprintf(stderr, "...conversion failed\n");
    }
    pfa_free_ozm_file(&copy);
}

} // namespace

extern "C" {

// When either handle cannot be made the result is 0 and `status` and `release` are not written, so
// callers should set them beforehand.
int ugc_convert_by_name(const char* source, const char* target, int32_t* status, char* release) {
    pfa* from = pfa_new_file_from_name(source);
    pfa* to = pfa_new_file_from_name(target);
    int result = 0;
    if (from != nullptr && to != nullptr) {
        result = copy_converting_line_ends(from, to, status, release);
    }
    pfa_free_ozm_file(&from);
    pfa_free_ozm_file(&to);
    return result;
}

int ugc_convert_space_check(pfa* object, int64_t* needed) {
    *needed = 0;
    const std::filesystem::path folder = std::filesystem::path(full_name_of(object)).parent_path();
    std::error_code error;
    // The overload with an error code reports failure through `error` instead of throwing, which
    // matters under the C interface.
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (folder.empty() || btk_access(folder.c_str(), kBtkAccessWrite) != 0 || error) {
        return 0;
    }
    int64_t size = 0;
    if (pfa_get_file_size(object, &size) != PFA_OK) {
        return 0;
    }
    // An exact fit is enough. With 4096 bytes available a file of 4096 passes, while one of 5000
    // returns 0 with `needed` set to 5000.
    if (static_cast<uint64_t>(size) <= space.available) {
        return 1;
    }
    *needed = size;
    return 0;
}

void ugc_check_convert(pfa* object, int check_only, int include_subdirectories) {
    if (pfa_is_dir(object) != 0) {
        check_folder(object, check_only, include_subdirectories);
        return;
    }
    const std::string name = full_name_of(object);
    if (check_only == 0) {
        int64_t needed = 0;
        // Runs before the header is read, so a file that turns out to need no correction must pass
        // it too. `needed` above 0 selects the disk space message; 0 stands for the other
        // refusals.
        if (ugc_convert_space_check(object, &needed) == 0) {
            if (needed > 0) {
                char size[32];
                size_to_text(static_cast<uint64_t>(needed), size);
                redir_fprintf(stderr, "%s: insufficient disk space.  %s required.\n", name.c_str(), size);
            } else {
                redir_fprintf(stderr, "%s: no write permission to convert file.\n", name.c_str());
            }
            return;
        }
    }
    char release[5] = "";
    const bool needs = needs_correcting(object, release);
    // An empty release alone does not reject a file: one whose header asks for correction goes on,
    // with an empty description.
    if (release[0] == '\0' && !needs) {
        redir_fprintf(stderr, "%s: Not a recognized Ozm/Engineer file\n", name.c_str());
        return;
    }
    const std::string description = release[0] != '\0' ? std::string("Release ") + release : std::string();
    if (!needs) {
        redir_fprintf(stderr, "%s: Ozm/ENGINEER %s file.\n", name.c_str(), description.c_str());
        redir_fprintf(stderr, "  File format is correct and does not need to ");
        redir_fprintf(stderr, "be corrected.\n");
    } else if (check_only != 0) {
        redir_fprintf(stderr, "%s: Ozm/ENGINEER %s file. ", name.c_str(), description.c_str());
        redir_fprintf(stderr, "Invalid file format detected.\n");
        redir_fprintf(stderr, "  File needs to be corrected to allow ");
        redir_fprintf(stderr, "retrieval into Ozm/ENGINEER.\n");
        redir_fprintf(stderr, "  Temporary additional disk space may be ");
        redir_fprintf(stderr, "needed to correct file.\n");
    } else {
        redir_fprintf(stderr, "%s: Ozm/ENGINEER %s file.\n", name.c_str(), description.c_str());
        redir_fprintf(stderr, "  Invalid file format detected. File is being ");
        redir_fprintf(stderr, "converted.....\n");
        convert(object);
    }
}

} // extern "C"
