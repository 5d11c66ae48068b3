#include "pfa/pfa_curdir.h"

#include "pfa/internal/wtext.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

#include <mutex>
#include <unistd.h>

namespace {

pfa current_dir;
std::once_flag current_once;

} // namespace

pfa* pfa_current_dir_object() {
    std::call_once(current_once, [] {
        pfa_init_record(&current_dir);
        char buffer[PFA_MB_SIZE];
        if (getcwd(buffer, sizeof(buffer)) == nullptr) {
            return;
        }
        const std::u16string wide = pfa_text::ToWide(buffer);
        if (pfa_parse_components(wide.c_str(), 1, 0, 1, &current_dir, PFA_LOC_STD_FS) == PFA_OK) {
            pfa_put_obj_type(&current_dir, PFA_TYPE_DIR);
        }
    });
    return &current_dir;
}

int pfa_is_local_host(pfa* file) {
    if (!pfa_is_valid(file) || (file->loc_type != PFA_LOC_STD_FS && file->loc_type != PFA_LOC_NONE)) {
        return 0;
    }
    return pfa_comp_len(file, 0) == 0 ? 1 : 0;
}
