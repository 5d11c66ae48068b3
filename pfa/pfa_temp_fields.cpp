/*
 * Creates temporary files and folders for an object, and converts an object's path between its
 * components and five fixed-size text fields. The temporary name comes from creating the entry on
 * disk and parsing its path back into the same object, so that object ends up naming something
 * that exists. The two field functions work as a pair: a name or extension too long for its field
 * travels whole at the end of the folder field, and the reverse function splits it off again.
 */
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "pfa/obj_type.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A null field is skipped. Longer text is cut to capacity - 1 bytes, so a 40-byte node in a field
// of 32 keeps 31 bytes and the terminator.
void CopyField(char* out, size_t capacity, const std::string& text) {
    if (out == nullptr) {
        return;
    }
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

std::string CompMb(const pfa* file, int i) {
    return btk::u16::narrow(std::u16string_view(pfa_comp_ptr(file, i), size_t(pfa_comp_len(file, i))));
}

bool Empty(const char* text) {
    return text == nullptr || text[0] == 0;
}

// The object's own folder when a new file may be written there.
std::string TempFolder(pfa* file) {
    std::string own;
    if (file->obj_type != PFA_TYPE_FILE && pfa_is_local_host(file) &&
        pfafs_system_name(file, &own) == PFA_OK) {
        // A file contributes its parent folder with the slash kept; a bare name without a slash
        // stands for ".".
        if (!pfa_is_dir(file)) {
            const size_t cut = own.rfind('/');
            own = cut == std::string::npos ? std::string(".") : own.substr(0, cut + 1);
        }
        if (!own.empty() && btk_access(own.c_str(), kBtkAccessWrite) == 0) {
            return own;
        }
    }
    for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) {
            return value;
        }
    }
    return "/tmp";
}

} // namespace

int32_t pfa_make_temp_name(pfa* file, int32_t type) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    std::string dir = TempFolder(file);
    // TempFolder has no path that returns an empty string, which back() relies on.
    if (dir.back() != '/') {
        dir += '/';
    }
    std::string suffix;
    const char* ext = type == PFA_TYPE_DIR ? nullptr : obj_type_get_ext(type);
    if (ext && ext[0]) {
        suffix = "." + std::string(ext);
        for (char& c : suffix) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // The name is taken by creating it exclusively, so no other process can
    // claim it before the caller opens it.
    std::string made = dir + "pfaXXXXXX" + suffix;
    // The creating call writes the chosen characters over the X's, so it needs a writable,
    // terminated copy.
    std::vector<char> text(made.begin(), made.end());
    text.push_back(0);
    if (type == PFA_TYPE_DIR) {
        if (btk_mkdtemp(text.data()) == nullptr) {
            return PFA_FAILED;
        }
    } else {
        const int fd = btk_mkostemps(text.data(), int(suffix.size()));
        if (fd < 0) {
            return PFA_FAILED;
        }
        // Only the descriptor goes; the empty file stays on disk and keeps the name taken.
        btk_close(fd);
    }
    made = text.data();
    if (type == PFA_TYPE_DIR) {
        made += '/';
    }
    const std::u16string wide = btk::u16::widen(made.c_str());
    const int32_t rc =
        pfa_w_parse_to_ozm_file_private(file, nullptr, wide.c_str(), type == PFA_TYPE_DIR ? 1 : 0);
    if (rc != PFA_OK) {
        return rc;
    }
    pfa_put_obj_type(file, type);
    // The name was made in mixed case; composition must not fold it.
    pfa_set_exact_case(file, 1);
    return PFA_OK;
}

int32_t pfa_to_fixed_fields(pfa* file, char* node, char* device, char* dir, char* name, char* type) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    const std::string base = CompMb(file, PFA_C_NAME);
    const std::string ext = CompMb(file, PFA_C_EXT);
    CopyField(node, 32, CompMb(file, PFA_C_LOC1));
    CopyField(device, 32, CompMb(file, PFA_C_LOC2));
    const std::string path = CompMb(file, PFA_C_LOC3);
    // "bolt" and "prt" fit and go to name and type. With "step", four characters, dir receives the
    // path followed by "bolt.step", and name and type are empty.
    if (base.size() >= 32 || ext.size() > 3) {
        CopyField(dir, 260, path + base + (ext.empty() ? "" : "." + ext));
        CopyField(name, 32, "");
        CopyField(type, 4, "");
    } else {
        CopyField(dir, 260, path);
        CopyField(name, 32, base);
        CopyField(type, 4, ext);
    }
    return PFA_OK;
}

int32_t pfa_from_fixed_fields(pfa* file, const char* node, const char* device, const char* dir,
                              const char* name, const char* type) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    auto set = [&](int i, const std::string& text) {
        return pfa_comp_set_text(file, i, btk::u16::widen(text.c_str()).c_str());
    };
    int32_t rc = set(PFA_C_LOC1, node ? node : "");
    rc = rc == PFA_OK ? set(PFA_C_LOC2, device ? device : "") : rc;
    const std::string path = dir ? dir : "";
    std::string p = path, n = name ? name : "", t = type ? type : "";
    // Undoes that folding: dir "/tmp/bolt.step" without name and type gives "/tmp/", "bolt" and
    // "step". A trailing slash, or a name or type given by the caller, leaves dir whole.
    if (!(path.empty() || path.back() == '/' || !Empty(name) || !Empty(type))) {
        const size_t cut = path.rfind('/');
        p = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
        n = cut == std::string::npos ? path : path.substr(cut + 1);
        const size_t dot = n.rfind('.');
        t.clear();
        if (dot != std::string::npos) {
            t = n.substr(dot + 1);
            n.resize(dot);
        }
    }
    rc = rc == PFA_OK ? set(PFA_C_LOC3, p) : rc;
    rc = rc == PFA_OK ? set(PFA_C_NAME, n) : rc;
    if (rc != PFA_OK) {
        return rc;
    }
    if (file->loc_type == PFA_LOC_NONE) {
        file->loc_type = PFA_LOC_STD_FS;
    }
    return pfa_put_ext(file, btk::u16::widen(t.c_str()).c_str());
}
