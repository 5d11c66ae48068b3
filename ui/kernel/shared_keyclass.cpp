// Keyclasses whose sub-components read the listed attributes through their owner.
#include "ui/kernel/shared_keyclass.h"

#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"

#include <vector>

uint16_t _ui_krn_shared_keyclass(DBHandle owner, int class_id, const char* template_name,
                                 const int32_t* shared, int count, uint16_t* kept) {
    if (*kept != UI_NO_KEYCLASS) {
        return *kept;
    }
    const DBHandle klass = _ui_krn_get_class_by_id(class_id);
    const DBHandle scratch = klass != DB_NULL_HANDLE
                                 ? db_copy_node(db_parent_key(owner), template_name, DB_DIRECT_KEY, klass)
                                 : DB_NULL_HANDLE;
    uint16_t made = UI_NO_KEYCLASS;
    if (scratch != DB_NULL_HANDLE && _ui_krn_add_instance_attrs(scratch) == 0) {
        std::vector<int32_t> attributes = _ui_krn_add_kernel_defaults(scratch);
        attributes.insert(attributes.end(), shared, shared + count);
        if (db_add_keyclass(scratch, &made) == 1 &&
            db_set_shared_values(made, int(attributes.size()), attributes.data()) == 1) {
            *kept = made;
        }
    }
    if (scratch != DB_NULL_HANDLE) {
        db_del_key(scratch);
    }
    return *kept;
}
