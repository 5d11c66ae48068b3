// Hole recognition's feature and drawing queries: feature types, states, numbers, groups (a group is
// named by its head feature), user-defined features (a UDF's name is its head feature's name),
// patterns, external references to other models, parameter visits, the views, solids,
// sheets and text height of drawings, detail deletion, local groups, surface colours (surfaces carry
// none) and the Escape key, which a script's "escape" step holds down for one query.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace kormo::api {

namespace {

// The functions here answer queries and make edits directly on the models held in the session. A
// call resolves its handle to a Model through model_of, feature_of or drawing_of, refuses bad
// arguments before writing any output, then finds the item by id and copies the result into the
// caller's storage. List queries fill an OzmArray that the caller owns once the call succeeds.
// Besides the models, the calls share the session's script and selections and a map of text
// heights kept for the life of the process.
constexpr int escape_key = 0x1b;
constexpr int left_button_key = 0x01;
// Bit 15, which GetAsyncKeyState sets while a key is down. Held in an int it is the positive
// number 32768, so it has to be tested as a bit and not by its sign.
constexpr int key_down = 0x8000;
constexpr int group_feature_type = 1104;
constexpr double default_text_height = 3.5;

// Drawing text heights set in the session; a drawing not set has the default.
std::map<const Model*, double>& text_heights() {
    // Built on the first call and keyed by the model's address, so two drawings with the same name
    // keep separate heights.
    static std::map<const Model*, double> heights;
    return heights;
}

// Null covers several cases: no item, an unknown owner, an item that is not a feature, or an id
// the model lacks. Callers that must tell a null argument from a missing feature test their own
// pointer as well. The model is handed out before the id is looked up, so it can be set although
// the result is null.
const Feature* feature_of(const OzmModelitem* item, Model** model = nullptr) {
    Model* m = item ? model_of(item->owner) : nullptr;
    if (!m || item->type != OZM_TYPE_FEATURE) {
        return nullptr;
    }
    if (model) {
        *model = m;
    }
    return m->feature(item->id);
}

// A view handle is the address of the View record in its drawing. The handle is only compared and
// not dereferenced, so one from another drawing gives null. It matches only as long as the record
// stays at that address.
const View* view_of(const Model& drawing, OzmView view) {
    for (const View& v : drawing.views) {
        if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
            return &v;
        }
    }
    return nullptr;
}

// A part or assembly handle gives null just as an unknown one does, so callers need a single test.
Model* drawing_of(OzmMdl drawing) {
    Model* d = model_of(drawing);
    return d && d->kind == ModelKind::drawing ? d : nullptr;
}

// Removes the first match only. The later elements move down one place, so pointers and handles to
// them must not be kept across this call.
template <typename T> bool erase_by_id(std::vector<T>& items, int id) {
    auto it = std::find_if(items.begin(), items.end(), [&](const T& x) { return x.id == id; });
    if (it == items.end()) {
        return false;
    }
    items.erase(it);
    return true;
}

} // namespace

// The lookup may run before the argument check because feature_of accepts null. A null pointer
// then gives bad inputs, while an item with an unknown owner or another type counts as not found;
// the status, number and group getters below split the cases the same way.
int OzmFeatureTypeGet_v(int, const OzmModelitem* feature, int* type) {
    const Feature* f = feature_of(feature);
    if (!type || !feature) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!f) {
        return OZM_TK_E_NOT_FOUND;
    }
    *type = f->type;
    return OZM_TK_NO_ERROR;
}

// 0 active, 1 suppressed, 2 any other state.
int OzmFeatureStatusGet_v(int, const OzmModelitem* feature, int* status) {
    // The state is compared as exact, case-sensitive text: "active" gives 0 and "suppressed" gives
    // 1, but "Active" would give 2.
    const Feature* f = feature_of(feature);
    if (!status || !feature) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!f) {
        return OZM_TK_E_NOT_FOUND;
    }
    *status = f->status == "active" ? 0 : f->status == "suppressed" ? 1 : 2;
    return OZM_TK_NO_ERROR;
}

int OzmFeatureNumberGet_v(int, const OzmModelitem* feature, int* number) {
    const Feature* f = feature_of(feature);
    if (!number || !feature) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!f) {
        return OZM_TK_E_NOT_FOUND;
    }
    *number = f->number;
    return OZM_TK_NO_ERROR;
}

int OzmFeatureGroupGet_v(int, const OzmModelitem* feature, OzmGroup* group) {
    const Feature* f = feature_of(feature);
    if (!group || !feature) {
        return OZM_TK_BAD_INPUTS;
    }
    // A group_head of 0 means the feature is in no group. A head made by OzmLocalGroupCreate_v
    // carries its own id there, so asking for the head's group gives the group it heads.
    if (!f || f->group_head == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    *group = OzmGroup{OZM_TYPE_GROUP, f->group_head, feature->owner};
    return OZM_TK_NO_ERROR;
}

// The head first, then the members in model order.
int OzmGroupFeaturesCollect_v(int, const OzmGroup* group, OzmArray* features) {
    Model* m = group ? model_of(group->owner) : nullptr;
    if (!m || !features || group->type != OZM_TYPE_GROUP) {
        return OZM_TK_BAD_INPUTS;
    }
    // The id only has to name a feature. One that no other feature has as its group_head gives an
    // array holding just that feature.
    if (!m->feature(group->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (int status = arrays::alloc(0, sizeof(OzmModelitem), 1, features)) {
        return status;
    }
    OzmModelitem head{OZM_TYPE_FEATURE, group->id, group->owner};
    arrays::add(features, -1, 1, &head);
    for (const Feature& f : m->features) {
        // The head can carry its own id as group_head, so without the second test it would be
        // listed twice.
        if (f.group_head == group->id && f.id != group->id) {
            OzmModelitem member{OZM_TYPE_FEATURE, f.id, group->owner};
            if (int status = arrays::add(features, -1, 1, &member)) {
                // A failed append releases the array, so the caller gets either a full list or
                // nothing to free.
                arrays::free_array(features);
                return status;
            }
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmUdfNameGet_v(int, const OzmGroup* group, char16_t* name) {
    Model* m = group ? model_of(group->owner) : nullptr;
    if (!m || !name || group->type != OZM_TYPE_GROUP) {
        return OZM_TK_BAD_INPUTS;
    }
    const Feature* head = m->feature(group->id);
    if (!head) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The limit is counted in char16_t units, not bytes, and the caller's buffer must have room
    // for a whole OzmName.
    btk::u16::copy(name, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(head->name));
    return OZM_TK_NO_ERROR;
}

// Feature patterns (0) are the model's patterns; group patterns (1) do not occur in its models.
int OzmFeaturePatternGet_v(int, const OzmModelitem* feature, int group_pattern, OzmPattern* pattern) {
    const Feature* f = feature_of(feature);
    if (!pattern || !feature) {
        return OZM_TK_BAD_INPUTS;
    }
    // A pattern_head of 0 means the feature is in no pattern; otherwise it is the id of the
    // pattern's leading feature, which becomes the id of the returned handle.
    if (!f || group_pattern != 0 || f->pattern_head == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    *pattern = OzmPattern{OZM_TYPE_FEATURE, f->pattern_head, feature->owner};
    return OZM_TK_NO_ERROR;
}

int OzmPatternHeaderGet_v(int, const OzmPattern* pattern, OzmModelitem* leader) {
    Model* m = pattern ? model_of(pattern->owner) : nullptr;
    if (!m || !leader) {
        return OZM_TK_BAD_INPUTS;
    }
    // The pattern's id is already its leader's feature id, so pattern 17 leads to feature 17 once
    // that feature is known to exist.
    if (!m->feature(pattern->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    *leader = OzmModelitem{OZM_TYPE_FEATURE, pattern->id, pattern->owner};
    return OZM_TK_NO_ERROR;
}

// A feature's references of one kind, each as the item it names: the referenced feature (id -1 when
// the reference names the model alone) in the referenced model, which is null while its file is missing.
int OzmFeatureExternParentsGet_v(int, const OzmModelitem* feature, int type, OzmArray* parents) {
    const Feature* f = feature_of(feature);
    // Unlike the getters above, a feature that cannot be resolved is bad input here, not a missing
    // item.
    if (!f || !parents) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = arrays::alloc(0, sizeof(OzmModelitem), 1, parents)) {
        return status;
    }
    // When no reference has the wanted type the call still succeeds with an empty array, which the
    // caller has to free as well.
    for (const ExternalRef& ref : f->references) {
        if (ref.type != type) {
            continue;
        }
        OzmModelitem parent{OZM_TYPE_FEATURE, ref.feature, ref.model ? handle_of(ref.model) : nullptr};
        if (int status = arrays::add(parents, -1, 1, &parent)) {
            arrays::free_array(parents);
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmExtRefFeatGet_v(int, const OzmModelitem* parent, OzmModelitem* feature) {
    if (!parent || !feature) {
        return OZM_TK_BAD_INPUTS;
    }
    // The null owner and the id -1 are the marks OzmFeatureExternParentsGet_v leaves for a missing
    // model and for a reference to a model alone. Past those, the feature must still exist in its
    // model.
    if (!parent->owner || parent->id == -1 || !feature_of(parent)) {
        return OZM_TK_E_NOT_FOUND;
    }
    *feature = *parent;
    return OZM_TK_NO_ERROR;
}

int OzmExtRefMdlGet_v(int, const OzmModelitem* parent, OzmMdl* model) {
    if (!parent || !model) {
        return OZM_TK_BAD_INPUTS;
    }
    // The id is not looked at, so a reference that names only a model, with id -1, still gives
    // that model.
    if (!parent->owner || !model_of(parent->owner)) {
        return OZM_TK_E_NOT_FOUND;
    }
    *model = parent->owner;
    return OZM_TK_NO_ERROR;
}

int OzmExtRefInfoFree_v(int, OzmArray* parents) {
    return parents ? arrays::free_array(parents) : OZM_TK_BAD_INPUTS;
}

// The parameters of a model, feature or geometry item in their order; ends with the action's first
// status other than 0.
int OzmParameterVisit_v(int, const OzmModelitem* owner, OzmParameterFilter filter, OzmParameterAction action,
                        void* data) {
    Model* m = owner ? model_of(owner->owner) : nullptr;
    if (!m || !action) {
        return OZM_TK_BAD_INPUTS;
    }
    // The list is copied, so the action may add, change or delete parameters without upsetting the
    // loop; it sees them as they were at the start. An owner that is neither a feature nor of the
    // model's own kind leaves the list empty, and the visit succeeds without calling the action.
    std::vector<Parameter> params;
    if (owner->type == OZM_TYPE_FEATURE) {
        const Feature* f = m->feature(owner->id);
        if (!f) {
            return OZM_TK_E_NOT_FOUND;
        }
        params = f->parameters;
    } else if (owner->type == static_cast<int>(m->kind)) {
        params = m->parameters;
    }
    for (const Parameter& p : params) {
        // The handle lives for one turn of the loop, so a filter or action that wants to keep it
        // must copy it.
        OzmParameter handle{*owner, {}};
        btk::u16::copy(handle.id, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(p.name));
        if (filter && filter(&handle, data) != 0) {
            continue;
        }
        if (int status = action(&handle, OZM_TK_NO_ERROR, data)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmDrawingViewsCollect_v(int, OzmMdl drawing, OzmArray* views) {
    Model* d = drawing_of(drawing);
    if (!d || !views) {
        return OZM_TK_BAD_INPUTS;
    }
    // A drawing without views is reported before the array is allocated, so the caller has nothing
    // to free.
    if (d->views.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (int status = arrays::alloc(0, sizeof(OzmView), 1, views)) {
        return status;
    }
    for (View& v : d->views) {
        auto handle = reinterpret_cast<OzmView>(&v);
        if (int status = arrays::add(views, -1, 1, &handle)) {
            arrays::free_array(views);
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmDrawingViewIdGet_v(int, OzmMdl drawing, OzmView view, int* id) {
    Model* d = drawing_of(drawing);
    // The view is looked for in this drawing alone; one that belongs to another drawing is bad
    // input.
    const View* v = d ? view_of(*d, view) : nullptr;
    if (!v || !id) {
        return OZM_TK_BAD_INPUTS;
    }
    *id = v->id;
    return OZM_TK_NO_ERROR;
}

int OzmSelectionViewSet_v(int, OzmView view, OzmSelection* selection) {
    SelectionRecord* s = selection ? session().selection(*selection) : nullptr;
    if (!s) {
        return OZM_TK_BAD_INPUTS;
    }
    // A null view is accepted and clears the selection's view. Any other handle names no drawing
    // of its own, so it is searched for in every open drawing before it is stored.
    if (view) {
        bool known = false;
        for (const auto& m : session().models.models()) {
            known = known || (m->kind == ModelKind::drawing && view_of(*m, view));
        }
        if (!known) {
            return OZM_TK_BAD_INPUTS;
        }
    }
    s->view = view;
    return OZM_TK_NO_ERROR;
}

// Each model the drawing shows, once, in the order the drawing names them.
int OzmDrawingSolidsCollect_v(int, OzmMdl drawing, OzmArray* solids) {
    Model* d = drawing_of(drawing);
    if (!d || !solids) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = arrays::alloc(0, sizeof(OzmMdl), 1, solids)) {
        return status;
    }
    std::vector<Model*> shown;
    for (const std::string& file : d->drawing_models) {
        // The name is tried as it stands first, then as the tail of each open model's file path.
        // With "arm.prt" (7 characters) and "/w/arm.prt" (10), the comparison starts at position
        // 3. The size test has to come first, because the unsigned subtraction would wrap for a
        // shorter path. The test of m keeps the first match.
        Model* m = session().models.find(file);
        for (const auto& candidate : session().models.models()) {
            if (!m && candidate->file.size() >= file.size() &&
                candidate->file.compare(candidate->file.size() - file.size(), file.size(), file) == 0) {
                m = candidate.get();
            }
        }
        // A name that matches no open model is left out without an error.
        if (m && std::find(shown.begin(), shown.end(), m) == shown.end()) {
            shown.push_back(m);
        }
    }
    // Models known only through a view follow those the drawing lists by name; the same search of
    // shown keeps a model from appearing twice.
    for (const View& v : d->views) {
        Model* m = session().models.find(v.model);
        if (m && std::find(shown.begin(), shown.end(), m) == shown.end()) {
            shown.push_back(m);
        }
    }
    for (Model* m : shown) {
        OzmMdl handle = handle_of(m);
        arrays::add(solids, -1, 1, &handle);
    }
    return OZM_TK_NO_ERROR;
}

// The first sheet is current.
int OzmDrawingCurrentSheetGet_v(int, OzmMdl drawing, int* sheet) {
    Model* d = drawing_of(drawing);
    if (!d || !sheet) {
        return OZM_TK_BAD_INPUTS;
    }
    // A nonzero d->sheet is the answer, and 0 falls back on the first listed sheet. The list is
    // checked beforehand because front() on an empty one is undefined.
    if (d->sheets.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *sheet = d->sheet ? d->sheet : d->sheets.front().number;
    return OZM_TK_NO_ERROR;
}

// The sheet's scale on the diagonal.
int OzmDrawingSheetTrfGet_v(int, OzmMdl drawing, int sheet, OzmMatrix matrix) {
    Model* d = drawing_of(drawing);
    if (!d || !matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const Sheet& s : d->sheets) {
        if (s.number == sheet) {
            // Only the first three diagonal elements are overwritten, so a scale of 0.5 gives 0.5
            // three times while the fourth element and the rest keep the values a new Transform
            // has.
            Transform t;
            for (int i = 0; i < 3; ++i) {
                t.m[i][i] = s.scale;
            }
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    matrix[i][j] = t.m[i][j];
                }
            }
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

int OzmDtlnoteErase_v(int, const OzmModelitem* note) {
    Model* d = note ? drawing_of(note->owner) : nullptr;
    if (!d || note->type != OZM_TYPE_DETAIL_NOTE) {
        return OZM_TK_BAD_INPUTS;
    }
    // This only reports whether the note exists: it stays in the drawing and nothing is recorded.
    // OzmDtlnoteDelete_v is the call that removes it.
    return std::any_of(d->notes.begin(), d->notes.end(), [&](const Note& n) { return n.id == note->id; })
               ? OZM_TK_NO_ERROR
               : OZM_TK_E_NOT_FOUND;
}

int OzmDtlnoteDelete_v(int, const OzmModelitem* note) {
    Model* d = note ? drawing_of(note->owner) : nullptr;
    if (!d || note->type != OZM_TYPE_DETAIL_NOTE) {
        return OZM_TK_BAD_INPUTS;
    }
    // The removal comes first, so an unknown id returns with the layers, the model and the session
    // record unchanged.
    if (!erase_by_id(d->notes, note->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    d->drop_from_layers(OZM_TYPE_DETAIL_NOTE, note->id);
    d->touch();
    session().record("delete", d->name + " note " + std::to_string(note->id));
    return OZM_TK_NO_ERROR;
}

int OzmDtlsyminstErase_v(int, const OzmModelitem* instance) {
    Model* d = instance ? drawing_of(instance->owner) : nullptr;
    if (!d || instance->type != OZM_TYPE_SYMBOL_INSTANCE) {
        return OZM_TK_BAD_INPUTS;
    }
    // As for notes, the instance is looked up but kept.
    return std::any_of(d->symbols.begin(), d->symbols.end(),
                       [&](const Symbol& s) { return s.id == instance->id; })
               ? OZM_TK_NO_ERROR
               : OZM_TK_E_NOT_FOUND;
}

int OzmDtlsyminstDelete_v(int, const OzmModelitem* instance) {
    Model* d = instance ? drawing_of(instance->owner) : nullptr;
    if (!d || instance->type != OZM_TYPE_SYMBOL_INSTANCE) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!erase_by_id(d->symbols, instance->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The item type goes with the id because notes and symbols are separate lists, and nothing
    // here keeps a note and a symbol from having the same id.
    d->drop_from_layers(OZM_TYPE_SYMBOL_INSTANCE, instance->id);
    d->touch();
    session().record("delete", d->name + " symbol " + std::to_string(instance->id));
    return OZM_TK_NO_ERROR;
}

// A new group feature (type 1104) after the model's last feature heads the listed features.
int OzmLocalGroupCreate_v(int, OzmMdl model, OzmArray feature_ids, const char16_t* name, OzmGroup* group) {
    Model* m = model_of(model);
    int count = 0;
    // The tests run from left to right, so arrays::size has filled count before it is compared; a
    // nonzero status from it also refuses the call.
    if (!m || !feature_ids || !name || !group || arrays::size(feature_ids, &count) || count < 1) {
        return OZM_TK_BAD_INPUTS;
    }
    // The array handle points straight at its elements, which must be ints; the element size is
    // not checked.
    const int* ids = static_cast<const int*>(feature_ids);
    // All ids are checked before anything changes, so a call with one unknown id leaves the model
    // as it was.
    for (int i = 0; i < count; ++i) {
        if (!m->feature(ids[i])) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    // The new id is one above the highest used by any feature, surface, edge, axis, point or
    // coordinate system, so it clashes with none of them. With features up to 12 and edges up to
    // 40, the head becomes 41.
    int head_id = 1;
    auto take = [&](int id) { head_id = std::max(head_id, id + 1); };
    for (const Feature& f : m->features) {
        take(f.id);
    }
    for (const Surface& s : m->surfaces) {
        take(s.id);
    }
    for (const Edge& e : m->edges) {
        take(e.id);
    }
    for (const Axis& a : m->axes) {
        take(a.id);
    }
    for (const Point& p : m->points) {
        take(p.id);
    }
    for (const Csys& c : m->csys) {
        take(c.id);
    }
    Feature head;
    head.id = head_id;
    head.type = group_feature_type;
    head.name = btk::u16::to_utf8(name);
    // The head belongs to its own group, which lets OzmFeatureGroupGet_v answer for it too.
    head.group_head = head_id;
    m->create_feature(head);
    for (int i = 0; i < count; ++i) {
        // Members are looked up by id after the head is created, so no pointer is held across an
        // insertion that may move the records. A feature already in another group passes to this
        // one, and an id listed twice just gets the same value again.
        for (Feature& f : m->features) {
            if (f.id == ids[i]) {
                f.group_head = head_id;
            }
        }
    }
    *group = OzmGroup{OZM_TYPE_GROUP, head_id, model};
    return OZM_TK_NO_ERROR;
}

// This call and the other lower-case ones return 1 for success and 0 for refusal, the reverse of
// the OZM_TK statuses, where 0 means no error.
int ozm_get_drawing_text_height_v(int, OzmMdl drawing, double* height) {
    Model* d = drawing_of(drawing);
    if (!d || !height) {
        return 0;
    }
    // A find is used because indexing the map would insert a height of 0 for a drawing that was
    // only asked about.
    auto it = text_heights().find(d);
    *height = it == text_heights().end() ? default_text_height : it->second;
    return 1;
}

int ozm_set_drawing_text_height_v(int, OzmMdl drawing, double height) {
    Model* d = drawing_of(drawing);
    if (!d || height <= 0) {
        return 0;
    }
    text_heights()[d] = height;
    session().record("textheight", d->name + " " + std::to_string(height));
    return 1;
}

// Answers 0 for any surface and leaves the buffer untouched, so colours stored by
// ozmdb_set_surface_props_v cannot be read back through it.
int ozmdb_get_surface_props_v(int, int, int, double*, int) {
    return 0;
}

// The property record as plug-ins pass it: the transparency at byte 40, then red, green and blue.
int ozmdb_set_surface_props_v(int, OzmMdl owner, int item_kind, int surface_id, int, void* props) {
    Model* m = model_of(owner);
    // Only item kind 2 leads to a surface lookup; any other kind is refused like an unknown
    // surface.
    Surface* s = m && item_kind == 2 ? m->surface(surface_id) : nullptr;
    if (!s || !props) {
        return 0;
    }
    // Four doubles take 32 bytes, so bytes 40 to 71 are read and the record must be at least 72
    // bytes long. The copy avoids reading doubles through a pointer that may not be aligned for
    // them.
    double values[4];
    std::memcpy(values, static_cast<const char*>(props) + 40, sizeof values);
    s->coloured = true;
    s->transparency = values[0];
    s->colour = {values[1], values[2], values[3]};
    m->touch();
    session().record("colour", m->name + " surface " + std::to_string(surface_id) + " " + vec(s->colour) +
                                   " transparency=" + num(s->transparency));
    return 1;
}

// kormo's models hold solid and quilt surfaces only, none of a datum plane.
int OzmSurfaceIsDatumPlane_v(int, const OzmModelitem* surface, OzmBoolean* datum_plane) {
    Model* m = surface ? model_of(surface->owner) : nullptr;
    if (!m || !datum_plane || surface->type != OZM_TYPE_SURFACE) {
        return OZM_TK_BAD_INPUTS;
    }
    // The surface must exist before the fixed answer is given, so a wrong id is still reported.
    if (!m->surface(surface->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    *datum_plane = 0;
    return OZM_TK_NO_ERROR;
}

// GetAsyncKeyState's answer: the Escape key is down when the script's next step is "escape", the left
// mouse button while the last mouse event was played as held.
int OzmAsyncKeyStateGet_v(int, int virtual_key, int* state) {
    if (!state) {
        return OZM_TK_BAD_INPUTS;
    }
    *state = 0;
    Session& s = session();
    // The mouse button is answered from session state before the script is looked at, so asking
    // about it uses up no step.
    if (virtual_key == left_button_key) {
        *state = s.left_button_down ? key_down : 0;
        return OZM_TK_NO_ERROR;
    }
    // Peeking leaves the step in place, and it is taken only when Escape is the key asked about.
    // With the steps "escape" and then a click, the first Escape query gives 0x8000 and the second
    // gives 0. Queries for other keys give 0 and leave the script where it is.
    const Step* next = s.script.peek();
    if (virtual_key == escape_key && next && next->kind == StepKind::escape) {
        s.script.take();
        *state = key_down;
    }
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
