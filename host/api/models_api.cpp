// The current model, model types, ray queries and the selections they hand out.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kormo::api {

namespace {

struct NameListNotice {
    int key;
    OzmNameListCallback callback;
    void* user_data;
};

std::vector<NameListNotice>& name_list_notices() {
    static std::vector<NameListNotice> notices;
    return notices;
}

int add_notice(int key, OzmNameListCallback callback, void* user_data) {
    if (!callback) {
        return OZM_TK_BAD_INPUTS;
    }
    name_list_notices().push_back({key, callback, user_data});
    session().record("notice", "name list key=" + std::to_string(key) + " registered");
    return OZM_TK_NO_ERROR;
}

// Tells every callback of the key, in registration order: a the model's type, p its wide name.
void notify_name_list(int key, const Model& model, const std::u16string& name) {
    for (const NameListNotice& notice : name_list_notices()) {
        if (notice.key == key) {
            notice.callback(key, notice.user_data, static_cast<int>(model.kind),
                            const_cast<char16_t*>(name.c_str()), 0);
        }
    }
}

} // namespace

int OzmNameListNotificationAdd_v(int, int key, OzmNameListCallback callback, void* user_data) {
    return key == 0 || key == 1 ? add_notice(key, callback, user_data) : OZM_TK_BAD_INPUTS;
}

int OzmNLRenameNotificationAdd_v(int, int key, OzmNameListCallback callback, void* user_data) {
    return key == 2 ? add_notice(key, callback, user_data) : OZM_TK_BAD_INPUTS;
}

int OzmMdlCurrentGet_v(int, OzmMdl* model) {
    if (!model) {
        return OZM_TK_BAD_INPUTS;
    }
    Model* current = session().current;
    if (!current) {
        return OZM_TK_BAD_CONTEXT;
    }
    *model = handle_of(current);
    return OZM_TK_NO_ERROR;
}

int OzmMdlTypeGet_v(int, OzmMdl model, int* type) {
    Model* m = model_of(model);
    if (!m || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = static_cast<int>(m->kind);
    return OZM_TK_NO_ERROR;
}

// The model's own name, as the file-name utilities use it.
int OzmMdlMdlnameGet_v(int, OzmMdl model, char16_t* name) {
    Model* m = model_of(model);
    if (!m || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    btk::u16::copy(name, sizeof(OzmFileName) / sizeof(char16_t), btk::u16::from_utf8(m->name));
    return OZM_TK_NO_ERROR;
}

// The extension of the model's type, in capitals as the host writes its file names.
int OzmMdlExtensionGet_v(int, OzmMdl model, char16_t* extension) {
    Model* m = model_of(model);
    if (!m || !extension) {
        return OZM_TK_BAD_INPUTS;
    }
    const char16_t* text = m->kind == ModelKind::assembly  ? u"ASM"
                           : m->kind == ModelKind::drawing ? u"DRW"
                                                           : u"PRT";
    btk::u16::copy(extension, sizeof(OzmFileName) / sizeof(char16_t), text);
    return OZM_TK_NO_ERROR;
}

// The folder of the model's file with its separator; a model made in the session is in kormo's
// working folder.
int OzmMdlDirectoryPathGet_v(int, OzmMdl model, char16_t* path) {
    Model* m = model_of(model);
    if (!m || !path) {
        return OZM_TK_BAD_INPUTS;
    }
    std::filesystem::path folder =
        m->file.empty() ? std::filesystem::current_path() : std::filesystem::absolute(m->file).parent_path();
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return btk::u16::copy(path, sizeof(OzmPath) / sizeof(char16_t), btk::u16::from_utf8(text))
               ? OZM_TK_NO_ERROR
               : OZM_TK_LINE_TOO_LONG;
}

// Every model here is of the host's own format: its file type is its model type.
int OzmMdlFiletypeGet_v(int, OzmMdl model, int* file_type) {
    Model* m = model_of(model);
    if (!m || !file_type) {
        return OZM_TK_BAD_INPUTS;
    }
    *file_type = static_cast<int>(m->kind);
    return OZM_TK_NO_ERROR;
}

// A copy of the model under the new name, kept in the session (-5 for a name a model has).
int OzmMdlnameCopy_v(int, OzmMdl model, const char16_t* new_name) {
    Model* m = model_of(model);
    if (!m || !new_name || !new_name[0]) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::string name = btk::u16::to_utf8(new_name);
    if (session().models.find(name)) {
        return OZM_TK_E_FOUND;
    }
    auto copy = std::make_unique<Model>(*m);
    copy->name = name;
    copy->file.clear();
    copy->ray_index_cache = {};
    copy->lookup_cache = {};
    const Model& added = *copy;
    session().models.add(std::move(copy));
    session().record("copy", m->name + " as " + name);
    // The copy is a new name in the session's list of models.
    notify_name_list(0, added, new_name);
    return OZM_TK_NO_ERROR;
}

namespace {

Model* named_model(const char16_t* name, OzmMdlType type) {
    Model* m = name ? session().models.find(btk::u16::to_utf8(name)) : nullptr;
    return m && static_cast<int>(m->kind) == static_cast<int>(type) ? m : nullptr;
}

bool known_type(OzmMdlType type) {
    return type == OZM_MDL_PART || type == OZM_MDL_ASSEMBLY;
}

} // namespace

// An empty solid of that name, kept in the session (-5 for a name a model has).
int OzmSolidMdlnameCreate_v(int, const char16_t* name, OzmMdlType type, OzmMdl* model) {
    if (!name || !name[0] || !model || !known_type(type)) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::string text = btk::u16::to_utf8(name);
    if (session().models.find(text)) {
        return OZM_TK_E_FOUND;
    }
    auto made = std::make_unique<Model>();
    made->name = text;
    made->kind = static_cast<ModelKind>(type);
    Model& added = session().models.add(std::move(made));
    session().record("create", text);
    notify_name_list(0, added, name);
    *model = handle_of(&added);
    return OZM_TK_NO_ERROR;
}

// A model of the session by name and type.
int OzmMdlnameInit_v(int, const char16_t* name, OzmMdlType type, OzmMdl* model) {
    if (!name || !model) {
        return OZM_TK_BAD_INPUTS;
    }
    Model* m = named_model(name, type);
    if (!m) {
        return OZM_TK_E_NOT_FOUND;
    }
    *model = handle_of(m);
    return OZM_TK_NO_ERROR;
}

// The session's model of that name, else the model file "<name>.json" of the working folder.
int OzmMdlnameRetrieve_v(int, const char16_t* name, OzmMdlType type, OzmMdl* model) {
    if (!name || !name[0] || !model) {
        return OZM_TK_BAD_INPUTS;
    }
    Model* m = named_model(name, type);
    if (!m) {
        try {
            Model& loaded = session().models.load(btk::u16::to_utf8(name) + ".json");
            m = static_cast<int>(loaded.kind) == static_cast<int>(type) ? &loaded : nullptr;
        } catch (const LoadError&) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    if (!m) {
        return OZM_TK_E_NOT_FOUND;
    }
    *model = handle_of(m);
    return OZM_TK_NO_ERROR;
}

// Features are placed at once and the tree is not drawn, so both are only recorded.
int OzmSolidRegenerate_v(int, OzmMdl solid, int flags) {
    Model* m = model_of(solid);
    if (!m || (m->kind != ModelKind::part && m->kind != ModelKind::assembly)) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("regenerate", m->name + " flags=" + std::to_string(flags));
    return OZM_TK_NO_ERROR;
}

int OzmTreetoolRefresh_v(int, OzmMdl model) {
    Model* m = model_of(model);
    if (!m) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("tree", m->name);
    return OZM_TK_NO_ERROR;
}

int OzmSolidRayIntersectionCompute_v(int, OzmMdl solid, double aperture_radius, OzmRay* ray,
                                     OzmSelection** hits, int* count) {
    Model* m = model_of(solid);
    if (!m || m->kind != ModelKind::part || !ray || !hits || !count || aperture_radius < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    Vec3 origin{ray->start_point[0], ray->start_point[1], ray->start_point[2]};
    Vec3 direction{ray->dir_vector[0], ray->dir_vector[1], ray->dir_vector[2]};
    if (length(direction) == 0) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<RayHit> found =
        intersect_ray(m->surfaces, m->ray_index(), origin, direction, aperture_radius);
    *count = static_cast<int>(found.size());
    if (found.empty()) {
        *hits = nullptr;
        return OZM_TK_E_NOT_FOUND;
    }
    void* array = nullptr;
    int status = arrays::alloc(0, sizeof(OzmSelection), 1, &array);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    for (const RayHit& h : found) {
        SelectionRecord record;
        record.item = {OZM_TYPE_SURFACE, h.surface, solid};
        record.depth = h.depth;
        record.point = h.point;
        OzmSelection sel = session().add_selection(record);
        arrays::add(&array, -1, 1, &sel);
    }
    *hits = static_cast<OzmSelection*>(array);
    return OZM_TK_NO_ERROR;
}

int OzmSelectionModelitemGet_v(int, OzmSelection selection, OzmModelitem* item) {
    SelectionRecord* s = session().selection(selection);
    if (!s || !item) {
        return OZM_TK_BAD_INPUTS;
    }
    *item = s->item;
    return OZM_TK_NO_ERROR;
}

int OzmSelectionDepthGet_v(int, OzmSelection selection, double* depth) {
    SelectionRecord* s = session().selection(selection);
    if (!s || !depth) {
        return OZM_TK_BAD_INPUTS;
    }
    *depth = s->depth;
    return OZM_TK_NO_ERROR;
}

int OzmSelectionPoint3dGet_v(int, OzmSelection selection, double* point) {
    SelectionRecord* s = session().selection(selection);
    if (!s || !point) {
        return OZM_TK_BAD_INPUTS;
    }
    point[0] = s->point.x;
    point[1] = s->point.y;
    point[2] = s->point.z;
    return OZM_TK_NO_ERROR;
}

int OzmSelectionFree_v(int, OzmSelection* selection) {
    if (!selection) {
        return OZM_TK_BAD_INPUTS;
    }
    if (session().selections.erase(reinterpret_cast<const SelectionRecord*>(*selection)) == 0) {
        return OZM_TK_BAD_INPUTS;
    }
    *selection = nullptr;
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
