/*
 * Answers the host's calls for models, items, selections, messages and menus from lists a test has
 * filled, and records what the code under test asked for. All state sits in the one object behind
 * fake_host(): visits run over its item lists, prompts consume its queued answers, and menus
 * consume its queued presses. Handles are addresses of its entries or plain ids in pointer form,
 * so they mean something only to the calls here. Nothing in this code empties the object between
 * tests.
 */
#include "toolkit/utils/tests/testlib_fake_host.h"

#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

FakeHost& fake_host() {
    static FakeHost host;
    return host;
}

namespace {

// Looks an item up by type and id and returns the stored entry with its name, feature type and
// flags. The pointer leads into the fake host's own lists, so it holds only until that list
// changes.
const FakeItem* find_item(const OzmModelitem* item) {
    std::vector<const std::vector<FakeItem>*> lists = {&fake_host().features, &fake_host().csys,
                                                       &fake_host().geomitems, &fake_host().dimensions};
    for (const auto& [model, features] : fake_host().model_features) {
        lists.push_back(&features);
    }
    for (const auto& [visit, items] : fake_host().visits) {
        lists.push_back(&items);
    }
    for (const auto* list : lists) {
        for (const FakeItem& known : *list) {
            // The owner is not compared, so if two models each have a feature 5, the first list
            // that holds one answers for both. The common lists come before those kept per model.
            if (known.item.type == item->type && known.item.id == item->id) {
                return &known;
            }
        }
    }
    return nullptr;
}

// Runs the host's visit protocol over a list: a filter verdict of OZM_TK_CONTINUE skips the item,
// 0 accepts it, and anything else ends the visit as its result. A non-zero status from the action
// also ends it.
template <class Action, class Filter>
int visit_items(std::vector<FakeItem>& items, Action action, Filter filter, void* data) {
    int accepted = 0;
    for (FakeItem& known : items) {
        // Counted before the filter, so skipped items count too: with three items of which the
        // filter skips one, `visited` rises by 3 while the action runs twice.
        ++fake_host().visited;
        // The callbacks get the address of a copy, so they can't change the stored item, and must
        // not keep the pointer beyond the call.
        OzmModelitem item = known.item;
        if (filter) {
            const int verdict = filter(&item, data);
            if (verdict == OZM_TK_CONTINUE) {
                continue;
            }
            if (verdict != 0) {
                return verdict;
            }
        }
        ++accepted;
        const int status = action(&item, 0, data);
        if (status != 0) {
            return status;
        }
    }
    // A list whose items were all skipped answers the same as an empty one.
    return accepted == 0 ? OZM_TK_E_NOT_FOUND : OZM_TK_NO_ERROR;
}

// Here each non-zero filter verdict merely skips the handle, and a visit with everything skipped
// still succeeds; only an empty list is not found. Surfaces, contours and edges all draw on the
// same `handles` list.
template <class Handle, class Action, class Filter>
int visit_handles(Action action, Filter filter, void* data) {
    if (fake_host().handles.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    for (void* handle : fake_host().handles) {
        if (filter && filter(static_cast<Handle>(handle), data) != 0) {
            continue;
        }
        const int status = action(static_cast<Handle>(handle), 0, data);
        if (status != 0) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

} // namespace

// Treats the point as a row vector, with the shift in row 3 of the matrix. Under an identity with
// the shift 10, 20, 30 the point 1, 0, 0 becomes 11, 20, 30.
extern "C" int OzmPntTrfEval(const double* point, OzmMatrix matrix, double* result) {
    ++fake_host().transform_calls;
    // Each result entry is written while the point is still needed for the next one, so the two
    // must be separate arrays.
    for (int j = 0; j < 3; ++j) {
        result[j] =
            point[0] * matrix[0][j] + point[1] * matrix[1][j] + point[2] * matrix[2][j] + matrix[3][j];
    }
    return OZM_TK_NO_ERROR;
}

// Leaves out row 3, because a direction turns and scales but does not shift: with the matrix of
// the example above, 1, 0, 0 stays 1, 0, 0.
extern "C" int OzmVectorTrfEval(const double* vector, OzmMatrix matrix, double* result) {
    ++fake_host().transform_calls;
    for (int j = 0; j < 3; ++j) {
        result[j] = vector[0] * matrix[0][j] + vector[1] * matrix[1][j] + vector[2] * matrix[2][j];
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSelectionAsmcomppathGet(OzmSelection selection, OzmAsmcomppath* path) {
    *path = selection ? reinterpret_cast<FakeSelection*>(selection)->path : OzmAsmcomppath{};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSelectionModelitemGet(OzmSelection selection, OzmModelitem* item) {
    // Null is refused here, while the component path of a null selection is an empty path with
    // success.
    if (!selection) {
        return OZM_TK_BAD_INPUTS;
    }
    *item = reinterpret_cast<FakeSelection*>(selection)->item;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSelect(const char* filter, int, OzmArray, OzmSelFunctions*, OzmSelection** picks,
                         int* count) {
    // Recorded before the picks are checked, so a test sees the filter even when the selection
    // ends in an abort. The picks returned are the fake host's own storage and not the caller's to
    // free.
    fake_host().select_filters.emplace_back(filter);
    if (fake_host().picks.empty()) {
        return OZM_TK_USER_ABORT;
    }
    *picks = fake_host().picks.data();
    *count = static_cast<int>(fake_host().picks.size());
    return OZM_TK_NO_ERROR;
}

// Only `obj_type` is filled in; the rest of the structure stays zeroed. The caller owns it and
// gives it back through OzmGeomitemdataFree.
extern "C" int OzmGeomitemdataGet(const OzmModelitem* item, OzmGeomitemdata** data) {
    if (fake_host().dataless.count(item->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    *data = new OzmGeomitemdata{};
    (*data)->obj_type = item->type;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmGeomitemdataFree(OzmGeomitemdata** data) {
    delete *data;
    *data = nullptr;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSolidDimensionVisit(OzmMdl, OzmBoolean, OzmDimensionVisitAction action,
                                      OzmDimensionFilterAction, void* data) {
    for (FakeItem& dimension : fake_host().dimensions) {
        // The action's status is dropped and the filter is never asked, so every dimension is
        // visited, and `visited` does not count them.
        action(&dimension.item, 0, data);
    }
    return fake_host().dimensions.empty() ? OZM_TK_E_NOT_FOUND : OZM_TK_NO_ERROR;
}

extern "C" int OzmDimensionSymbolGet(const OzmDimension* dimension, char16_t* symbol) {
    return OzmModelitemNameGet(dimension, symbol);
}

// Dimensions are stored as ordinary items, so their type is kept in the field that holds the
// feature type for features.
extern "C" int OzmDimensionTypeGet(const OzmDimension* dimension, int* type) {
    return OzmFeatureTypeGet(dimension, type);
}

extern "C" int OzmDimensionValueGet(const OzmDimension* dimension, double* value) {
    *value = fake_host().dimension_values[dimension->id];
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSelectionAlloc(const OzmAsmcomppath* path, const OzmModelitem* item,
                                 OzmSelection* selection) {
    // The handle is the address of the stored entry, so `selections` has to be a container that
    // keeps its entries in place when one is added. A null path becomes an empty one.
    fake_host().selections.push_back({path ? *path : OzmAsmcomppath{}, *item});
    *selection = reinterpret_cast<OzmSelection>(&fake_host().selections.back());
    return OZM_TK_NO_ERROR;
}

// The id itself serves as the handle: id 42 becomes the pointer value 42, and OzmSurfaceToGeomitem
// turns it back into 42. Such a handle must never be dereferenced.
extern "C" int OzmGeomitemToSurface(const OzmModelitem* item, OzmSurface* surface) {
    *surface = reinterpret_cast<OzmSurface>(static_cast<intptr_t>(item->id));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAsmcompMdlGet(const OzmModelitem* component, OzmMdl* model) {
    const auto found = fake_host().component_models.find(component->id);
    if (found == fake_host().component_models.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *model = found->second;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMdlTypeGet(OzmMdl model, int* type) {
    // A model a test has not listed answers 2, so only models of another type need an entry.
    const auto found = fake_host().model_types.find(model);
    *type = found != fake_host().model_types.end() ? found->second : 2;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAsmcomppathInit(OzmMdl owner, const int* ids, int count, OzmAsmcomppath* path) {
    *path = OzmAsmcomppath{};
    path->owner = owner;
    // The count is not checked against the table, so the caller must pass no more ids than
    // `comp_id_table` holds.
    for (int i = 0; i < count; ++i) {
        path->comp_id_table[i] = ids[i];
    }
    path->table_num = count;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAsmcomppathMdlGet(const OzmAsmcomppath* path, OzmMdl* model) {
    OzmMdl at = path->owner;
    for (int i = 0; i < path->table_num; ++i) {
        const OzmModelitem component{OZM_TYPE_FEATURE, path->comp_id_table[i], at};
        // Each step replaces `at` with the component's model, which becomes the owner for the next
        // id. For the ids 3, 7 the answer is the model of 7; an empty table gives the path's
        // owner.
        if (OzmAsmcompMdlGet(&component, &at) != 0) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    *model = at;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAsmcomppathTrfGet(const OzmAsmcomppath*, OzmBoolean, OzmMatrix matrix) {
    // The size is taken from the type, since `matrix` is only a pointer here. Every path gets the
    // same transform.
    std::memcpy(matrix, fake_host().path_transform, sizeof(OzmMatrix));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSolidCsysVisit(OzmMdl, OzmCsysVisitAction action, OzmCsysFilterAction filter, void* data) {
    return visit_items(fake_host().csys, action, filter, data);
}

extern "C" int OzmSolidAxisVisit(OzmMdl, OzmGeomitemVisitAction action, OzmGeomitemFilterAction filter,
                                 void* data) {
    return visit_items(fake_host().geomitems, action, filter, data);
}

extern "C" int OzmSolidFeatVisit(OzmMdl solid, OzmFeatureVisitAction action, OzmFeatureFilterAction filter,
                                 void* data) {
    const auto found = fake_host().model_features.find(solid);
    // A model with its own list never falls back to the common features, even when that list is
    // empty; the visit is then not found.
    return visit_items(found != fake_host().model_features.end() ? found->second : fake_host().features,
                       action, filter, data);
}

// The feature and the requested type are ignored: the visit runs over the same `geomitems` as the
// axis visit, and narrowing is left to the filter.
extern "C" int OzmFeatureGeomitemVisit(const OzmModelitem*, int, OzmGeomitemVisitAction action,
                                       OzmGeomitemFilterAction filter, void* data) {
    return visit_items(fake_host().geomitems, action, filter, data);
}

extern "C" int OzmFeatureTypeGet(const OzmModelitem* feature, int* type) {
    const FakeItem* known = find_item(feature);
    if (!known) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = known->feature_type;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmModelitemNameGet(const OzmModelitem* item, char16_t* name) {
    const FakeItem* known = find_item(item);
    // A known item without a name answers like an unknown one, so callers can't tell the two
    // apart.
    if (!known || known->name.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The copy includes the terminating zero. The buffer's size is not known here, so the test's
    // names must fit the caller's buffer.
    std::memcpy(name, known->name.c_str(), (known->name.size() + 1) * sizeof(char16_t));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmGeomitemIsInactive(const OzmModelitem* item, OzmBoolean* inactive) {
    // An item not found in any list counts as active, so only inactive ones need to be set up.
    const FakeItem* known = find_item(item);
    *inactive = known && known->inactive ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSurfaceToGeomitem(OzmMdl model, OzmSurface surface, OzmModelitem* item) {
    *item = {OZM_TYPE_SURFACE, static_cast<int>(reinterpret_cast<intptr_t>(surface)), model};
    return OZM_TK_NO_ERROR;
}

// A visited axis, coordinate system or quilt stands for itself; the conversion is counted.
extern "C" int OzmAxisToGeomitem(OzmMdl, OzmAxis axis, OzmModelitem* item) {
    ++fake_host().conversions;
    *item = axis;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmCsysToGeomitem(OzmMdl, OzmCsys csys, OzmModelitem* item) {
    ++fake_host().conversions;
    *item = csys;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmQuiltToGeomitem(OzmMdl, OzmQuilt quilt, OzmModelitem* item) {
    ++fake_host().conversions;
    *item = quilt;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSolidSurfaceVisit(OzmMdl, OzmSurfaceVisitAction action, OzmSurfaceFilterAction filter,
                                    void* data) {
    return visit_handles<OzmSurface>(action, filter, data);
}

extern "C" int OzmSurfaceIdGet(OzmSurface surface, int* id) {
    // Looks in a table instead of decoding the handle, so an id made into a handle by
    // OzmGeomitemToSurface is found only if the test also listed that handle.
    const auto found = fake_host().surface_ids.find(surface);
    if (found == fake_host().surface_ids.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *id = found->second;
    return OZM_TK_NO_ERROR;
}

// A surface without an entry gets a zero type, and the lookup adds that entry to the table.
extern "C" int OzmSurfaceTypeGet(OzmSurface surface, int* type) {
    *type = fake_host().surface_types[surface];
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSurfaceContourVisit(OzmSurface, OzmContourVisitAction action, OzmContourFilterAction filter,
                                      void* data) {
    return visit_handles<OzmContour>(action, filter, data);
}

extern "C" int OzmContourEdgeVisit(OzmSurface, OzmContour contour, OzmEdgeVisitAction action,
                                   OzmEdgeFilterAction filter, void* data) {
    // A contour with an entry here visits just its own edges, without asking the filter. The
    // others share the common handles, with the filter applied.
    const auto own = fake_host().contour_edges.find(contour);
    if (own == fake_host().contour_edges.end()) {
        return visit_handles<OzmEdge>(action, filter, data);
    }
    for (void* edge : own->second) {
        if (const int status = action(static_cast<OzmEdge>(edge), 0, data)) {
            return status;
        }
    }
    return own->second.empty() ? OZM_TK_E_NOT_FOUND : OZM_TK_NO_ERROR;
}

extern "C" int OzmQuiltSurfaceVisit(const OzmQuilt*, OzmSurfaceVisitAction action,
                                    OzmSurfaceFilterAction filter, void* data) {
    return visit_handles<OzmSurface>(action, filter, data);
}

extern "C" int OzmParameterVisit(const OzmModelitem*, OzmParameterFilter, OzmParameterAction, void*) {
    return OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmMessageStringRead(int max_length, char16_t* text) {
    auto& answers = fake_host().answers;
    if (answers.empty()) {
        return OZM_TK_GENERAL_ERROR;
    }
    // Cut to `max_length` characters, so the buffer needs room for one more, the terminator. It
    // has to be a copy, because the next statement removes the answer from the queue.
    const std::u16string answer = answers.front().substr(0, static_cast<size_t>(max_length));
    answers.erase(answers.begin());
    std::memcpy(text, answer.c_str(), (answer.size() + 1) * sizeof(char16_t));
    // An empty answer is used up as well and reported as an error, so the next read goes on to the
    // following answer.
    return answer.empty() ? OZM_TK_GENERAL_ERROR : OZM_TK_NO_ERROR;
}

extern "C" int OzmMessageDisplay(const char16_t* file, const char* key, ...) {
    std::string name;
    for (const char16_t* c = file; *c != 0; ++c) {
        name += static_cast<char>(*c);
    }
    // Recorded as file and key, such as "msg.txt: DONE". The further arguments are not read, so
    // tests can check which message was shown but not its values.
    fake_host().messages.push_back(name + ": " + key);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMdlCurrentGet(OzmMdl* model) {
    if (!fake_host().current) {
        return OZM_TK_E_NOT_FOUND;
    }
    *model = fake_host().current;
    return OZM_TK_NO_ERROR;
}

namespace {

// Serves both the name and the extension, kept as a pair for each model. The text goes out with
// its terminator, so the caller's buffer must hold it.
int model_text(OzmMdl model, bool extension, char16_t* out) {
    const auto found = fake_host().model_names.find(model);
    if (found == fake_host().model_names.end()) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::u16string& text = extension ? found->second.second : found->second.first;
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" int OzmMdlMdlnameGet(OzmMdl model, char16_t* name) {
    return model_text(model, false, name);
}

extern "C" int OzmMdlExtensionGet(OzmMdl model, char16_t* extension) {
    return model_text(model, true, extension);
}

namespace {

// A number from the next answer; an empty or unreadable answer, or one outside the range, fails.
template <class T> int read_number(const T* range, T* value) {
    auto& answers = fake_host().answers;
    if (answers.empty()) {
        return OZM_TK_GENERAL_ERROR;
    }
    const std::string text(answers.front().begin(), answers.front().end());
    // Removed before it is parsed, so a bad answer is not offered again at the next prompt.
    answers.erase(answers.begin());
    std::istringstream in(text);
    T number{};
    // The whole text must be the number: for an integer "12" passes, while "12x" and "3.5" leave
    // characters unread and fail. Both ends of the range are allowed, and a null range allows any
    // number.
    if (!(in >> number) || !in.eof() || (range && (number < range[0] || number > range[1]))) {
        return OZM_TK_GENERAL_ERROR;
    }
    *value = number;
    return OZM_TK_NO_ERROR;
}

FakeMenu* menu_of(const char* name) {
    const auto found = fake_host().menus.find(name);
    return found == fake_host().menus.end() ? nullptr : &found->second;
}

bool has_button(const FakeMenu& menu, const std::string& button) {
    return std::find(menu.buttons.begin(), menu.buttons.end(), button) != menu.buttons.end();
}

int close_top(int status) {
    auto& open = fake_host().open_menus;
    if (open.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The status is kept under the menu's name before the pop, because OzmMenuProcess asks for it
    // once the menu is no longer open.
    fake_host().closed_with[open.back()] = status;
    open.pop_back();
    return OZM_TK_NO_ERROR;
}

// Makes the check that menu and button exist in one place, so the changes passed in can rely on
// the button being there.
template <class Change> int change_button(const char* menu, const char* button, Change change) {
    FakeMenu* m = menu_of(menu);
    if (!m || !has_button(*m, button)) {
        return OZM_TK_E_NOT_FOUND;
    }
    change(*m, std::string(button));
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" int OzmMessageIntegerRead(const int* range, int* value) {
    return read_number(range, value);
}

extern "C" int OzmMessageDoubleRead(const double* range, double* value) {
    return read_number(range, value);
}

extern "C" int OzmMenuFromStringsRegister(const char* menu, const char16_t*, char16_t** names, char16_t**,
                                          int* id) {
    FakeMenu made;
    // The list of names ends with an empty string, not with a null pointer.
    for (int i = 0; names[i][0] != 0; ++i) {
        made.buttons.emplace_back(names[i], names[i] + std::char_traits<char16_t>::length(names[i]));
    }
    // Registering a name again replaces the menu with its actions and marks. The id is the number
    // of menus, so it does not grow in that case.
    fake_host().menus[menu] = made;
    *id = static_cast<int>(fake_host().menus.size());
    return OZM_TK_NO_ERROR;
}

// A menu file holds the buttons its test put in `menu_files`.
extern "C" int OzmMenuFileRegister(const char* menu, const char* file, int* id) {
    const auto found = fake_host().menu_files.find(file);
    if (found == fake_host().menu_files.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    FakeMenu made;
    made.buttons = found->second;
    fake_host().menus[menu] = made;
    *id = static_cast<int>(fake_host().menus.size());
    return OZM_TK_NO_ERROR;
}

// A menu's own name stands for closing it from its title.
extern "C" int OzmMenubuttonActionSet(const char* menu, const char* button, OzmMenubuttonAction action,
                                      void* data, int value) {
    FakeMenu* m = menu_of(menu);
    if (!m || (std::string(menu) != button && !has_button(*m, button))) {
        return OZM_TK_E_NOT_FOUND;
    }
    m->actions[button] = {action, data, value};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMenubuttonDelete(const char* menu, const char* button) {
    return change_button(menu, button, [](FakeMenu& m, const std::string& b) {
        // The search can't miss, since change_button has already found the button. Its action goes
        // too, so a later press of it does nothing.
        m.buttons.erase(std::find(m.buttons.begin(), m.buttons.end(), b));
        m.actions.erase(b);
    });
}

extern "C" int OzmMenuCreate(int type, const char* menu, int*) {
    FakeMenu* m = menu_of(menu);
    if (!m) {
        return OZM_TK_E_NOT_FOUND;
    }
    m->type = type;
    // Only opens the menu; its presses are handled in OzmMenuProcess. The last menu pushed is the
    // one that the delete calls close.
    fake_host().open_menus.push_back(menu);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMenuProcess(const char* menu, int* status) {
    auto& open = fake_host().open_menus;
    auto is_open = [&] { return std::find(open.begin(), open.end(), menu) != open.end(); };
    // The state is asked again after each press, because a menu closes only through an action that
    // calls one of the delete calls. That action may also open and process a menu of its own.
    while (is_open()) {
        if (fake_host().presses.empty()) {
            // Ends the loop when the test has queued too few presses; otherwise a menu that nobody
            // closes would keep it running forever.
            return OZM_TK_GENERAL_ERROR;
        }
        const std::string press = fake_host().presses.front();
        // Taken off the queue before the action runs, so a menu processed inside that action
        // continues with the following press.
        fake_host().presses.pop_front();
        // "MAIN/Done" splits into the menu MAIN and the button Done. Without a slash the position
        // plus one wraps to 0, so "MAIN" alone means the button MAIN of the menu MAIN, which is
        // the close action of its title.
        const size_t slash = press.find('/');
        if (FakeMenu* m = menu_of(press.substr(0, slash).c_str())) {
            const auto bound = m->actions.find(press.substr(slash + 1));
            if (bound != m->actions.end()) {
                bound->second.action(bound->second.data, bound->second.value);
            }
        }
    }
    *status = fake_host().closed_with[menu];
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMenuDelete() {
    // A menu closed without a status reports an error from OzmMenuProcess, which sets it apart
    // from one closed by OzmMenuDeleteWithStatus with 0.
    return close_top(OZM_TK_GENERAL_ERROR);
}

extern "C" int OzmMenuHold() {
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMenuDeleteWithStatus(int status) {
    return close_top(status);
}

extern "C" int OzmMenuModeSet(const char* menu, int mode) {
    FakeMenu* m = menu_of(menu);
    return m ? (m->mode = mode, OZM_TK_NO_ERROR) : OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmMenuDatamodeSet(const char* menu, int mode) {
    FakeMenu* m = menu_of(menu);
    return m ? (m->data_mode = mode, OZM_TK_NO_ERROR) : OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmMenubuttonHighlight(const char* menu, const char* button) {
    return change_button(menu, button, [](FakeMenu& m, const std::string& b) { m.highlighted.insert(b); });
}

extern "C" int OzmMenubuttonUnhighlight(const char* menu, const char* button) {
    return change_button(menu, button, [](FakeMenu& m, const std::string& b) { m.highlighted.erase(b); });
}

extern "C" int OzmMenubuttonActivate(const char* menu, const char* button) {
    return change_button(menu, button, [](FakeMenu& m, const std::string& b) { m.active[b] = true; });
}

// Only noted for tests to read: OzmMenuProcess does not look at `active`, so a queued press of
// this button still runs its action.
extern "C" int OzmMenubuttonDeactivate(const char* menu, const char* button) {
    return change_button(menu, button, [](FakeMenu& m, const std::string& b) { m.active[b] = false; });
}

extern "C" int OzmMdlDirectoryPathGet(OzmMdl, char16_t* path) {
    // The size of the literal includes its terminator, so 9 characters are copied for the 8
    // visible ones.
    std::memcpy(path, u"/models/", sizeof(u"/models/"));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMdlFiletypeGet(OzmMdl model, int* file_type) {
    const auto found = fake_host().file_types.find(model);
    // Without a file type of its own a model answers with its model type, which is 2 if that isn't
    // listed either.
    return found != fake_host().file_types.end() ? (*file_type = found->second, OZM_TK_NO_ERROR)
                                                 : OzmMdlTypeGet(model, file_type);
}

extern "C" int OzmMdlnameCopy(OzmMdl, const char16_t* new_name) {
    // The name is recorded even when `copy_status` makes the copy fail, so a test can check what
    // was attempted.
    fake_host().copies.emplace_back(new_name);
    return fake_host().copy_status;
}

extern "C" int OzmAsmcompMdlMdlnameGet(const OzmModelitem* component, int* file_type, char16_t* name) {
    OzmMdl model = nullptr;
    // A component without a model is still a success, with the name MISSING and the type -1, so
    // callers have to look at the type and not at the status.
    if (OzmAsmcompMdlGet(component, &model) != 0) {
        std::memcpy(name, u"MISSING", sizeof(u"MISSING"));
        *file_type = -1;
        return OZM_TK_NO_ERROR;
    }
    OzmMdlFiletypeGet(model, file_type);
    return model_text(model, false, name);
}

extern "C" int OzmGeomitemToCurve(const OzmModelitem* item, OzmCurve* curve) {
    *curve = reinterpret_cast<OzmCurve>(static_cast<intptr_t>(item->id));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmGeomitemFeatureGet(const OzmModelitem* geometry, OzmModelitem* feature) {
    const auto found = fake_host().geometry_features.find(geometry->id);
    if (found == fake_host().geometry_features.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *feature = found->second;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmFeatureStatusGet(const OzmModelitem* feature, int* status) {
    // Features without an entry have status 0, just as those not listed as hidden count as visible
    // below.
    const auto found = fake_host().feature_statuses.find(feature->id);
    *status = found != fake_host().feature_statuses.end() ? found->second : 0;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmFeatureVisibilityGet(const OzmModelitem* feature, OzmBoolean* visible) {
    *visible = fake_host().hidden_features.count(feature->id) ? 0 : 1;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSelectionCopy(OzmSelection from, OzmSelection* to) {
    // The new entry is a copy, so a later change to the original selection does not reach it.
    // `from` is read unchecked and must not be null.
    fake_host().selections.push_back(*reinterpret_cast<FakeSelection*>(from));
    *to = reinterpret_cast<OzmSelection>(&fake_host().selections.back());
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmFileMdlnameOpen(const char16_t*, const char16_t* filter, const char16_t* start_dir,
                                  OzmArray, OzmArray, const char16_t*, char16_t* chosen_path) {
    // Recorded before the choice is looked at, so an aborted dialog leaves its trace too: "*.asm"
    // started in "/models/" gives "*.asm in /models/".
    fake_host().file_filters.push_back(std::u16string(filter) + u" in " + start_dir);
    if (fake_host().chosen_file.empty()) {
        return OZM_TK_USER_ABORT;
    }
    const std::u16string& chosen = fake_host().chosen_file;
    std::memcpy(chosen_path, chosen.c_str(), (chosen.size() + 1) * sizeof(char16_t));
    return OZM_TK_NO_ERROR;
}
