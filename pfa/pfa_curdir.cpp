#include "pfa/pfa_curdir.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/notification.h"
#include "pfa/internal/wtext.h"
#include "pfa/name_chars.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"
#include "pfa/reg_dword.h"

#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

pfa current_dir;
std::once_flag current_once;
std::mutex curdir_lock;

void FillFromWorkingFolder() {
    char buffer[PFA_MB_SIZE];
    if (btk_getcwd(buffer, sizeof(buffer) - 2) == nullptr) {
        return;
    }
    add_dir_delim(buffer, int32_t(sizeof(buffer)), PFA_SEP_MB, 0);
    const std::u16string wide = btk::u16::widen(buffer);
    if (pfa_parse_components(wide.c_str(), 1, 0, 1, &current_dir, PFA_LOC_STD_FS) == PFA_OK) {
        pfa_put_obj_type(&current_dir, PFA_TYPE_DIR);
    }
    current_dir.version = 0;
}

struct HostNames {
    std::string name;
    std::u16string wide;
    std::string canonical;
};

std::string CanonicalOf(const char* host) {
    char canonical[1025] = {};
    return btk_canonical_host_name(host, canonical, sizeof canonical) == 0 ? std::string(canonical)
                                                                           : std::string();
}

HostNames& LocalHost() {
    static HostNames names = [] {
        HostNames n;
        char buffer[260] = {};
        if (btk_gethostname(buffer, sizeof(buffer) - 1) == 0) {
            n.name = buffer;
        }
        n.wide = btk::u16::widen(n.name.c_str());
        return n;
    }();
    return names;
}

struct StdStream {
    const char* name;
    pfa* object = nullptr;
    bool tried = false;
};

StdStream std_out{"stdio://out"};
StdStream std_err{"stdio://err"};

pfa* SharedStream(StdStream& s) {
    {
        std::lock_guard<std::mutex> hold(curdir_lock);
        if (!s.tried) {
            s.tried = true;
            s.object = pfa_fopen_name(s.name, "w", 0);
        }
    }
    if (s.object && !pfa_is_open(s.object) && pfa_fopen_mb(s.object, 0, "w") != PFA_OK) {
        return nullptr;
    }
    return s.object;
}

// Asks the current-directory hooks; the first that answers non-zero with an
// object gives it.
pfa* AskCurrentDirHooks(int32_t event, pfa* dir) {
    struct Ask {
        pfa* dir;
        pfa* result;
    } ask{dir, nullptr};
    pfa_notify_each(
        event,
        [](void (*hook)(), int32_t id, void* data, void* context) -> int32_t {
            using Hook = int (*)(int32_t id, void* data, pfa* current, pfa** result);
            auto* a = static_cast<Ask*>(context);
            pfa* result = nullptr;
            if (reinterpret_cast<Hook>(hook)(id, data, a->dir, &result) != 0 && result) {
                a->result = result;
                return 1;
            }
            return 0;
        },
        &ask);
    return ask.result;
}

// A drive-relative name ("C:x.txt") is taken below the drive's current
// directory: the working folder when it lies under the drive's root, else
// the root itself.
int32_t AbsoluteOnDrive(pfa* file) {
    char16_t device[PFA_NAME_SIZE] = {};
    char16_t path[PFA_NAME_SIZE] = {};
    if (pfa_get_device(file, device) != PFA_OK || device[0] == 0 || pfa_get_dir_path(file, path) != PFA_OK) {
        return PFA_FAILED;
    }
    std::string root = pfafs_drive_root(device[0]);
    if (root.empty()) {
        return PFA_INVALID;
    }
    if (root.back() != '/') {
        root += '/';
    }
    char cwd[PFA_MB_SIZE] = {};
    if (btk_getcwd(cwd, sizeof(cwd) - 2) == nullptr) {
        return PFA_FAILED;
    }
    std::string here = std::string(cwd) + "/";
    std::string below = here.rfind(root, 0) == 0 ? here.substr(root.size()) : std::string();
    std::string text = btk::u16::narrow(device) + ":/" + below + btk::u16::narrow(path);
    return pfa_put_location_mb(file, text.c_str(), PFA_LOC_STD_FS);
}

} // namespace

pfa* pfa_current_dir_object() {
    std::call_once(current_once, [] {
        pfa_init_record(&current_dir);
        FillFromWorkingFolder();
    });
    return &current_dir;
}

pfa* pfa_get_current_dir() {
    pfa* current = pfa_current_dir_object();
    pfa* answer = AskCurrentDirHooks(PFA_EVENT_GET_CURRENT_DIR, current);
    return answer ? answer : current;
}

int32_t pfa_reset_current_dir(pfa* dir) {
    pfa* target = pfa_current_dir_object();
    std::lock_guard<std::mutex> hold(curdir_lock);
    if (pfa_is_valid(dir) && pfa_is_absolute(dir)) {
        pfa_copy(dir, target);
        target->flags &= ~PFA_F_OPEN;
        target->stream = nullptr;
        return PFA_OK;
    }
    pfa_clear(target);
    pfa_init_record(target);
    FillFromWorkingFolder();
    return PFA_OK;
}

int32_t pfa_set_current_dir(pfa* dir) {
    if (pfa* replaced = AskCurrentDirHooks(PFA_EVENT_SET_CURRENT_DIR, pfa_current_dir_object())) {
        dir = replaced;
    }
    if (!pfa_is_valid(dir) || !pfa_is_dir(dir) ||
        !(dir->loc_type == PFA_LOC_STD_FS || (dir->loc_type == PFA_LOC_UNC && pfa_unc_cwd_allowed()))) {
        return PFA_INVALID;
    }
    if (pfa_is_local_host(dir) != 1) {
        return PFA_REFUSED;
    }
    char16_t text[PFA_NAME_SIZE] = {};
    int32_t type = 0;
    if (pfa_get_location_string(dir, text, &type, PfaGetLocationString) != PFA_OK) {
        return PFA_NO_NAME;
    }
    if (dir->loc_type == PFA_LOC_UNC) {
        if (btk_chdir(btk::u16::narrow(text).c_str()) != 0) {
            return PFA_FAILED;
        }
        pfa_reset_current_dir(dir);
        return PFA_OK;
    }
    pfa* absolute = pfa_dup(dir);
    if (absolute == nullptr || pfa_make_absolute(absolute) != PFA_OK) {
        pfa_free_ozm_file(&absolute);
        return PFA_NO_NAME;
    }
    std::string path;
    if (pfafs_system_name(absolute, &path) != PFA_OK) {
        pfa_free_ozm_file(&absolute);
        return PFA_NO_NAME;
    }
    if (!path.empty() && btk_chdir(path.c_str()) != 0) {
        pfa_free_ozm_file(&absolute);
        return PFA_FAILED;
    }
    pfa_reset_current_dir(absolute);
    pfa_free_ozm_file(&absolute);
    return PFA_OK;
}

int32_t pfa_make_absolute(pfa* file) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    char16_t path[PFA_NAME_SIZE] = {};
    if (pfa_get_dir_path(file, path) == PFA_OK && std::u16string(path).find(u"..") != std::u16string::npos) {
        pfa_put_dir_path(file, path);
    }
    if (is_drive_relative(file)) {
        return AbsoluteOnDrive(file);
    }
    if (pfa_is_absolute(file)) {
        return PFA_OK;
    }
    const uint32_t exact = file->flags & PFA_F_EXACT_CASE;
    const int32_t rc = pfa_resolve_relative(pfa_get_current_dir(), file);
    file->flags = (file->flags & ~PFA_F_EXACT_CASE) | exact;
    return rc;
}

pfa* pfa_new_dir_of(pfa* file) {
    pfa* dir = pfa_is_valid(file) ? pfa_dup(file) : nullptr;
    if (dir == nullptr || pfa_is_dir(dir)) {
        return dir;
    }
    pfa_comp_set_text(dir, PFA_C_NAME, u"");
    pfa_comp_set_text(dir, PFA_C_EXT, u"");
    dir->version = 0;
    dir->obj_type = PFA_TYPE_DIR;
    return dir;
}

int32_t pfa_get_parent_dir(pfa* file, pfa* out) {
    if (!pfa_is_valid(file) || !pfa_is_valid(out)) {
        return PFA_INVALID;
    }
    if (out != file) {
        pfa_copy(file, out);
        out->stream = nullptr;
        out->flags &= ~PFA_F_OPEN;
    }
    if (pfa_is_dir(out) && !pfa_has_location_part(out, nullptr)) {
        if (out->loc_type != PFA_LOC_STD_FS && out->loc_type != PFA_LOC_NONE) {
            return PFA_UNRESOLVABLE;
        }
        pfa_copy(pfa_get_current_dir(), out);
    }
    pfa_make_absolute(out);
    if (pfa_is_dir(out)) {
        char16_t path[PFA_NAME_SIZE] = {};
        pfa_get_dir_path(out, path);
        std::u16string text = path;
        while (text.size() > 1 && pfa_text::IsSep(text.back())) {
            text.pop_back();
        }
        if (text.empty() || text == u"/") {
            const int32_t rc = pfaloc_call_FF(out, PfaMakeParent, out);
            return rc == PFA_OK ? PFA_OK : PFA_UNRESOLVABLE;
        }
        const size_t cut = text.find_last_of(u"/\\");
        if (cut == std::u16string::npos) {
            return PFA_NOT_FOUND;
        }
        text.resize(cut + 1);
        pfa_put_dir_path(out, text.c_str());
    } else {
        pfa_comp_set_text(out, PFA_C_NAME, u"");
    }
    pfa_comp_set_text(out, PFA_C_EXT, u"");
    pfa_comp_set_text(out, PFA_C_ITER, u"");
    out->obj_type = PFA_TYPE_DIR;
    out->version = 0;
    return PFA_OK;
}

pfa* pfa_new_parent_dir(pfa* file) {
    pfa* out = nullptr;
    if (pfa_alloc_ozm_file(&out) != PFA_OK) {
        return nullptr;
    }
    if (pfa_get_parent_dir(file, out) != PFA_OK) {
        pfa_free_ozm_file(&out);
    }
    return out;
}

int32_t pfa_subdir(pfa* dir, const char16_t* relative, pfa* out) {
    if (!pfa_is_valid(dir) || !pfa_is_dir(dir) || relative == nullptr || !pfa_is_valid(out)) {
        return PFA_BAD_ARG;
    }
    if (out != dir && pfa_copy(dir, out) != PFA_OK) {
        return PFA_INVALID;
    }
    return pfa_append_rel_path(dir, out, relative);
}

int32_t pfa_relative_dir(pfa* a, pfa* b, pfa* out) {
    if (!pfa_is_valid(a) || !pfa_is_valid(b) || !pfa_is_valid(out) || !pfa_is_dir(a) || !pfa_is_dir(b) ||
        a->loc_type != b->loc_type) {
        return PFA_INVALID;
    }
    pfa_clear(out);
    pfa_init_record(out);
    out->obj_type = PFA_TYPE_FILE;
    char16_t host_a[PFA_NAME_SIZE] = {}, host_b[PFA_NAME_SIZE] = {};
    pfa_get_host(a, host_a);
    pfa_get_host(b, host_b);
    const std::u16string ha = host_a, hb = host_b;
    if (btk::u16::compare_nocase(std::u16string_view(ha.data(), ha.size()),
                                 std::u16string_view(hb.data(), hb.size())) != 0) {
        const std::u16string& only = ha.empty() ? hb : ha;
        const std::u16string local = pfa_local_host_wname();
        if (!(ha.empty() != hb.empty()) ||
            btk::u16::compare_nocase(std::u16string_view(only.data(), only.size()),
                                     std::u16string_view(local.data(), local.size())) != 0) {
            return PFA_FAILED;
        }
    }
    char16_t dev_a[PFA_NAME_SIZE] = {}, dev_b[PFA_NAME_SIZE] = {}, dev_c[PFA_NAME_SIZE] = {};
    pfa_get_device(a, dev_a);
    pfa_get_device(b, dev_b);
    pfa_get_device(pfa_current_dir_object(), dev_c);
    const std::u16string da = dev_a, db = dev_b, dc = dev_c;
    if (btk::u16::compare_nocase(std::u16string_view(da.data(), da.size()),
                                 std::u16string_view(db.data(), db.size())) != 0) {
        const std::u16string& other = da.empty() ? db : da;
        if (!(da.empty() != db.empty()) ||
            btk::u16::compare_nocase(std::u16string_view(other.data(), other.size()),
                                     std::u16string_view(dc.data(), dc.size())) != 0) {
            return PFA_FAILED;
        }
    }
    char16_t path_a[PFA_NAME_SIZE] = {}, path_b[PFA_NAME_SIZE] = {};
    pfa_get_dir_path(a, path_a);
    pfa_get_dir_path(b, path_b);
    std::u16string pa = path_a;
    if (pa.empty() || pa[0] != u'/') {
        pa.insert(pa.begin(), u'/');
    }
    const std::u16string pb = path_b;
    if (pb.rfind(pa, 0) != 0) {
        return PFA_FAILED;
    }
    out->loc_type = a->loc_type;
    pfa_put_dir_path(out, pb.substr(pa.size()).c_str());
    out->obj_type = PFA_TYPE_DIR;
    return PFA_OK;
}

int pfa_is_local_host(pfa* file) {
    if (!pfa_is_valid(file)) {
        return -1;
    }
    if (file->loc_type != PFA_LOC_NONE && file->loc_type != PFA_LOC_STD_FS && file->loc_type != 5) {
        return 1;
    }
    char host[PFA_MB_SIZE] = {};
    pfa_get_host_mb(file, host);
    if (host[0] == 0 || host[1] == 0 || strcasecmp(host, LocalHost().name.c_str()) == 0) {
        return 1;
    }
    const std::string canonical = CanonicalOf(host);
    if (canonical.empty()) {
        return 0;
    }
    HostNames& local = LocalHost();
    {
        std::lock_guard<std::mutex> hold(curdir_lock);
        if (local.canonical.empty()) {
            local.canonical = CanonicalOf(local.name.c_str());
        }
    }
    return strcasecmp(canonical.c_str(), local.canonical.c_str()) == 0 ? 1 : 0;
}

const char* pfa_local_host_name() {
    return LocalHost().name.c_str();
}

const char16_t* pfa_local_host_wname() {
    return LocalHost().wide.c_str();
}

pfa* pfa_get_stdout() {
    return SharedStream(std_out);
}

pfa* pfa_get_stderr() {
    return SharedStream(std_err);
}

int pfa_unc_cwd_allowed() {
    uint32_t value = 0;
    return reg_read_dword(plat::reg::kCurrentUser, "Software\\Microsoft\\Command Processor",
                          "DisableUNCCheck", &value) &&
           value != 0;
}
