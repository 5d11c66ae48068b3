// Selections the plug-in builds from component paths and model items, their copies, checks and
// drawing views; and the component paths themselves. A path is the top model and at most 25
// component ids, each naming a component of the assembly the ids before it lead to.
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

namespace {

// The model a path leads to, or the status that refuses the path.
int walk(const OzmAsmcomppath& path, Model** found) {
    Model* m = model_of(path.owner);
    if (!m || path.table_num < 0 || path.table_num > OZM_MAX_ASSEMBLY_LEVEL) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < path.table_num; ++i) {
        Model* next = nullptr;
        for (const Component& c : m->components) {
            if (c.id == path.comp_id_table[i]) {
                next = c.model;
            }
        }
        if (!next) {
            return OZM_TK_E_NOT_FOUND;
        }
        m = next;
    }
    *found = m;
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmAsmcomppathInit_v(int, OzmMdl owner, const int* ids, int count, OzmAsmcomppath* path) {
    if (!model_of(owner) || !path || count < 0 || count > OZM_MAX_ASSEMBLY_LEVEL || (count > 0 && !ids)) {
        return OZM_TK_BAD_INPUTS;
    }
    *path = OzmAsmcomppath{};
    path->owner = owner;
    for (int i = 0; i < count; ++i) {
        path->comp_id_table[i] = ids[i];
    }
    path->table_num = count;
    return OZM_TK_NO_ERROR;
}

int OzmAsmcomppathMdlGet_v(int, const OzmAsmcomppath* path, OzmMdl* model) {
    if (!path || !model) {
        return OZM_TK_BAD_INPUTS;
    }
    Model* m = nullptr;
    int status = walk(*path, &m);
    if (status == OZM_TK_NO_ERROR) {
        *model = handle_of(m);
    }
    return status;
}

int OzmSelectionAlloc_v(int app_id, const OzmAsmcomppath* path, const OzmModelitem* item,
                        OzmSelection* selection) {
    if (!item || !selection) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmModelitem checked;
    if (int status = OzmModelitemInit_v(app_id, item->owner, item->id, item->type, &checked)) {
        return status;
    }
    SelectionRecord record;
    record.item = *item;
    if (path) {
        // The item must belong to the model the path leads to.
        Model* m = nullptr;
        if (int status = walk(*path, &m)) {
            return status;
        }
        if (handle_of(m) != item->owner) {
            return OZM_TK_BAD_INPUTS;
        }
        record.path = *path;
    }
    *selection = session().add_selection(record);
    return OZM_TK_NO_ERROR;
}

int OzmSelectionAsmcomppathGet_v(int, OzmSelection selection, OzmAsmcomppath* path) {
    SelectionRecord* s = session().selection(selection);
    if (!s || !path) {
        return OZM_TK_BAD_INPUTS;
    }
    if (s->path.owner) {
        *path = s->path;
    } else {
        *path = OzmAsmcomppath{};
        path->owner = s->item.owner;
    }
    return OZM_TK_NO_ERROR;
}

int OzmSelectionCopy_v(int, OzmSelection from, OzmSelection* to) {
    SelectionRecord* s = session().selection(from);
    if (!s || !to) {
        return OZM_TK_BAD_INPUTS;
    }
    *to = session().add_selection(*s);
    return OZM_TK_NO_ERROR;
}

int OzmSelectionVerify_v(int app_id, OzmSelection selection) {
    SelectionRecord* s = session().selection(selection);
    if (!s) {
        return OZM_TK_BAD_INPUTS;
    }
    // A selection stays valid while its item is still in its model.
    OzmModelitem item;
    return OzmModelitemInit_v(app_id, s->item.owner, s->item.id, s->item.type, &item) == OZM_TK_NO_ERROR
               ? OZM_TK_NO_ERROR
               : OZM_TK_E_NOT_FOUND;
}

int OzmSelectionViewGet_v(int, OzmSelection selection, OzmView* view) {
    SelectionRecord* s = session().selection(selection);
    if (!s || !view) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!s->view) {
        return OZM_TK_E_NOT_FOUND;
    }
    *view = s->view;
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
