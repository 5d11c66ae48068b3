// Surface collections: a selection of a collection answers the collection (a handle the caller frees
// with OzmCollectionFree), its type and, regenerated, a selection of each of its surfaces.
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <set>

namespace kormo::api {

namespace {

// Hands out small heap handles for surface collections and resolves them again on each use. A
// handle stores the model and the collection's id instead of a pointer to the collection, so a
// model or collection that can no longer be found gives null. The set of live handles decides
// which addresses may be dereferenced. A caller gets a handle from a selection, asks for its type
// or surfaces, and finally frees it.
struct CollectionHandle {
    OzmMdl model = nullptr;
    int id = 0;
};

std::set<CollectionHandle*>& handles() {
    static std::set<CollectionHandle*> all;
    return all;
}

const SurfaceCollection* collection_of(OzmCollection collection) {
    auto* handle = reinterpret_cast<CollectionHandle*>(collection);
    // Membership is tested on the address alone, before the handle is read, so a freed or foreign
    // handle isn't touched.
    if (!handles().count(handle)) {
        return nullptr;
    }
    Model* m = model_of(handle->model);
    if (!m) {
        return nullptr;
    }
    for (const SurfaceCollection& c : m->collections) {
        if (c.id == handle->id) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace

int OzmSelectionCollectionGet_v(int, OzmSelection selection, OzmCollection* collection) {
    const SelectionRecord* record = session().selection(selection);
    if (!record || !collection) {
        return OZM_TK_BAD_INPUTS;
    }
    if (record->item.type != collection_item_type) {
        return OZM_TK_BAD_CONTEXT;
    }
    // Each call makes a new handle, even for the same collection, and each one needs its own free.
    auto* handle = new CollectionHandle{record->item.owner, record->item.id};
    handles().insert(handle);
    *collection = reinterpret_cast<OzmCollection>(handle);
    return OZM_TK_NO_ERROR;
}

int OzmCollectionTypeGet_v(int, OzmCollection collection, int* type) {
    const SurfaceCollection* c = collection_of(collection);
    if (!c || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = c->type;
    return OZM_TK_NO_ERROR;
}

int OzmSrfcollectionRegenerate_v(int, OzmCollection collection, OzmSelection** surfaces, int* count) {
    const SurfaceCollection* c = collection_of(collection);
    if (!c || !surfaces || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    if (c->type != 2) {
        return OZM_TK_INVALID_TYPE;
    }
    // Reading the handle directly is fine here, because collection_of has just found it in the
    // set.
    OzmMdl model = reinterpret_cast<CollectionHandle*>(collection)->model;
    OzmArray array = nullptr;
    if (int status = arrays::alloc(0, sizeof(OzmSelection), 1, &array)) {
        return status;
    }
    Session& s = session();
    for (int id : c->surfaces) {
        SelectionRecord record;
        record.item = OzmModelitem{OZM_TYPE_SURFACE, id, model};
        OzmSelection made = s.add_selection(record);
        // On failure the partly filled array is released and the caller's outputs stay unwritten.
        if (int status = arrays::add(&array, -1, 1, &made)) {
            arrays::free_array(&array);
            return status;
        }
    }
    *surfaces = static_cast<OzmSelection*>(array);
    *count = static_cast<int>(c->surfaces.size());
    return OZM_TK_NO_ERROR;
}

int OzmCollectionFree_v(int, OzmCollection* collection) {
    auto* handle = collection ? reinterpret_cast<CollectionHandle*>(*collection) : nullptr;
    // Erasing from the set comes first and doubles as the check: a handle that isn't registered
    // erases nothing and is refused before the delete.
    if (!handle || !handles().erase(handle)) {
        return OZM_TK_BAD_INPUTS;
    }
    delete handle;
    *collection = nullptr;
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
