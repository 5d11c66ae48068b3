// The further visits of the collectors, the item reads of their tests and the animation calls,
// answered over FakeHost::visits and the maps beside it.
#include "toolkit/utils/tests/testlib_fake_host.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/simprep_data.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The visit over the named list: each item made into what the visit hands out, the filter first,
// the first action status other than 0 ends it; -4 when nothing was handed out.
template <class Make, class Call> int fake_visit(const std::string& visit, Make make, Call call) {
    // Indexing by name adds an empty list when none was set, so such a visit ends with -4. The
    // reference stays valid while entries for other names are added, but an action must not change
    // this same list during the walk.
    const std::vector<FakeItem>& items = fake_host().visits[visit];
    for (const FakeItem& known : items) {
        // The item is built afresh for each step and lives only until the next one. A callback
        // that wants to keep it has to copy it, and what a callback writes into it does not reach
        // the list.
        auto handed = make(known);
        if (const int status = call(handed)) {
            return status;
        }
    }
    // The answer depends on the list, not on how many actions ran: with two items that the filter
    // both skips, the result is 0, not -4.
    return items.empty() ? OZM_TK_E_NOT_FOUND : OZM_TK_NO_ERROR;
}

// The filter's -7 skips an item; another non-zero answer ends the visit.
template <class Filter, class Action, class Item>
int filtered(Filter filter, Action action, Item item, void* data) {
    // A null filter lets each item through to the action.
    if (filter) {
        const int verdict = filter(item, data);
        if (verdict != 0) {
            // The skip becomes 0 because fake_visit reads 0 as "go on"; -7 passed on as it is
            // would end the whole visit at the first skipped item.
            return verdict == OZM_TK_CONTINUE ? 0 : verdict;
        }
    }
    return action(item, data);
}

// Serves the visits whose action takes a status between the item and the data. The inner lambda
// fills that place with 0, which lets the two-argument filtered call a three-argument action.
int model_item_visit(const char* visit, OzmModelitemVisitAction action, OzmModelitemFilterAction filter,
                     void* data) {
    return fake_visit(
        visit, [](const FakeItem& known) { return known.item; },
        [&](OzmModelitem& item) {
            return filtered(
                filter, [&](OzmModelitem* it, void* d) { return action(it, 0, d); }, &item, data);
        });
}

// The handle is the id itself in pointer form, not an address, so it must never be dereferenced.
// An id of 0 gives a null handle. Going through intptr_t widens the int to pointer size first, and
// the same route leads back to the id.
template <class Handle> Handle handle_of_id(const FakeItem& known) {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(known.item.id));
}

// Copies the terminator too: a name of 5 characters moves 6 units, 12 bytes. There is no length
// check, so the target buffer must have room for the name and its terminator.
void copy_name(const FakeItem& known, char16_t* out) {
    std::memcpy(out, known.name.c_str(), (known.name.size() + 1) * sizeof(char16_t));
}

// The type of out comes from the map's value type, so one lookup serves both the int and the
// double maps.
template <class Map, class Key> int read_entry(const Map& map, Key key, decltype(map.begin()->second)* out) {
    const auto found = map.find(key);
    if (found == map.end()) {
        // A missing key leaves *out as the caller had it.
        return OZM_TK_E_NOT_FOUND;
    }
    *out = found->second;
    return OZM_TK_NO_ERROR;
}

// Animation records: what each holds.
struct FakeAnimObject {
    // Only the selection handle is stored; the selection itself stays with whoever made it.
    OzmSelection pick;
};
struct FakeAnimFrame {
    // Plain pointers without ownership: deleting a frame frees no object, and deleting a movie
    // frees no frame. Each record needs its own delete call, and one that is still listed should
    // be taken out of the list before it is deleted.
    std::vector<FakeAnimObject*> objects;
};
struct FakeAnimMovie {
    std::vector<FakeAnimFrame*> frames;
};

// The caller names the record type, as it cannot be deduced from the handle. The count goes up
// here and down in deleted, so anim_records is back at 0 once each record made has been deleted.
template <class T, class Handle> T* made(Handle* out) {
    ++fake_host().anim_records;
    T* record = new T{};
    *out = reinterpret_cast<Handle>(record);
    return record;
}

template <class T> int deleted(T* record) {
    // A null handle is refused before the count changes, so a failed delete does not upset the
    // balance.
    if (!record) {
        return OZM_TK_BAD_INPUTS;
    }
    --fake_host().anim_records;
    delete record;
    return OZM_TK_NO_ERROR;
}

// Takes out the first match only, so an item added twice needs two removals. The record itself
// stays alive and still has to be deleted.
template <class T> int removed(std::vector<T*>& list, T* item) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == item) {
            list.erase(it);
            // Returning at once matters, since erase has made the loop's iterator invalid.
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

// The action must not add to or remove from the list being walked, since that would invalidate the
// loop's iterators. To empty a list, collect its items first and remove them after the visit.
template <class T, class Action> int visit_list(const std::vector<T*>& list, Action action, void* data) {
    for (T* item : list) {
        if (const int status = action(item, data)) {
            return status;
        }
    }
    return list.empty() ? OZM_TK_E_NOT_FOUND : OZM_TK_NO_ERROR;
}

// Undoes the cast in made. A null handle stays null, which deleted checks for; the other calls use
// the pointer directly and need a live record.
FakeAnimMovie* movie_of(OzmAnimmovie movie) {
    return reinterpret_cast<FakeAnimMovie*>(movie);
}
FakeAnimFrame* frame_of(OzmAnimframe frame) {
    return reinterpret_cast<FakeAnimFrame*>(frame);
}
FakeAnimObject* object_of(OzmAnimobject object) {
    return reinterpret_cast<FakeAnimObject*>(object);
}

} // namespace

// The model argument is ignored, so all models share one list under this name.
extern "C" int OzmSolidQuiltVisit(OzmMdl, OzmQuiltVisitAction action, OzmQuiltFilterAction filter,
                                  void* data) {
    return model_item_visit("OzmSolidQuiltVisit", action, filter, data);
}

extern "C" int OzmSolidSimprepVisit(OzmMdl, OzmModelitemVisitAction action, OzmModelitemFilterAction filter,
                                    void* data) {
    return model_item_visit("OzmSolidSimprepVisit", action, filter, data);
}

extern "C" int OzmProcstepVisit(OzmMdl, OzmModelitemVisitAction action, OzmModelitemFilterAction filter,
                                void* data) {
    return model_item_visit("OzmProcstepVisit", action, filter, data);
}

extern "C" int OzmSolidExpldstateVisit(OzmMdl, OzmModelitemVisitAction action,
                                       OzmModelitemFilterAction filter, void* data) {
    return model_item_visit("OzmSolidExpldstateVisit", action, filter, data);
}

extern "C" int OzmMdlNoteVisit(OzmMdl, OzmModelitemVisitAction action, OzmModelitemFilterAction filter,
                               void* data) {
    return model_item_visit("OzmMdlNoteVisit", action, filter, data);
}

extern "C" int OzmExtobjVisit(OzmMdl, const char16_t* class_name, OzmModelitemVisitAction action,
                              OzmModelitemFilterAction filter, void* data) {
    // Noted before the visit starts, so the class is on record even when there is nothing to
    // visit. The class name must not be null, as a string is built from it.
    fake_host().extobj_classes.emplace_back(class_name);
    return model_item_visit("OzmExtobjVisit", action, filter, data);
}

extern "C" int OzmSolidRelsetVisit(OzmMdl, OzmRelsetVisitAction action, OzmModelitemFilterAction filter,
                                   void* data) {
    // This action takes no status argument, so it goes to filtered without the wrapping that
    // model_item_visit does.
    return fake_visit(
        "OzmSolidRelsetVisit", [](const FakeItem& known) { return known.item; },
        [&](OzmModelitem& item) { return filtered(filter, action, &item, data); });
}

extern "C" int OzmSolidXsecVisit(OzmMdl solid, OzmXsecVisitAction action, OzmXsecFilterAction filter,
                                 void* data) {
    return fake_visit(
        "OzmSolidXsecVisit",
        [&](const FakeItem& known) {
            // The section belongs to the solid the visit was called with, whatever owner the
            // listed item has.
            OzmXsec section{solid, {}};
            copy_name(known, section.name);
            return section;
        },
        [&](OzmXsec& section) { return filtered(filter, action, &section, data); });
}

extern "C" int OzmSolidAnalysisVisit(OzmMdl, OzmAnalysisVisitAction action, OzmAnalysisFilterAction filter,
                                     void* data) {
    // The callbacks get the item's id in handle form; the wrapper adds the status argument, always
    // 0.
    return fake_visit("OzmSolidAnalysisVisit", handle_of_id<OzmAnalysis>, [&](OzmAnalysis analysis) {
        return filtered(
            filter, [&](OzmAnalysis a, void* d) { return action(a, 0, d); }, analysis, data);
    });
}

extern "C" int OzmWindowsVisit(OzmWindowVisitAction action, OzmWindowFilterAction filter, void* data) {
    return fake_visit(
        "OzmWindowsVisit", [](const FakeItem& known) { return known.item.id; },
        [&](int window) { return filtered(filter, action, window, data); });
}

extern "C" int OzmFamtableInstanceVisit(const OzmFamtable* table, OzmFaminstanceVisitAction action,
                                        OzmFaminstanceFilterAction filter, void* data) {
    return fake_visit(
        "OzmFamtableInstanceVisit",
        [&](const FakeItem& known) {
            // The owner is read from the table for each item, so an empty list never touches the
            // table pointer.
            OzmFaminstance instance{table->owner, {}};
            copy_name(known, instance.name);
            return instance;
        },
        [&](OzmFaminstance& instance) {
            return filtered(
                filter, [&](OzmFaminstance* i, void* d) { return action(i, 0, d); }, &instance, data);
        });
}

extern "C" int OzmFamtableItemVisit(const OzmFamtable* table, OzmFamtableItemVisitAction action,
                                    OzmFamtableItemFilterAction filter, void* data) {
    return fake_visit(
        "OzmFamtableItemVisit",
        [&](const FakeItem& known) {
            // Two types travel in one record: the listed item's feature type goes before the
            // string and its model item type after it.
            OzmFamtableItem item{table->owner, known.feature_type, {}, known.item.type};
            copy_name(known, item.string);
            return item;
        },
        [&](OzmFamtableItem& item) {
            return filtered(
                filter, [&](OzmFamtableItem* i, void* d) { return action(i, 0, d); }, &item, data);
        });
}

extern "C" int OzmMfgToolVisit(OzmMdl mfg, OzmMfgToolVisitAction action, OzmMfgToolFilterAction filter,
                               void* data) {
    return fake_visit(
        "OzmMfgToolVisit",
        [&](const FakeItem& known) {
            // The tool's type is set from the feature type here, and OzmToolTypeGet later reads it
            // from the record without looking at the list again.
            OzmTool tool{known.feature_type, {}, mfg};
            copy_name(known, tool.tool_id);
            return tool;
        },
        [&](OzmTool& tool) { return filtered(filter, action, &tool, data); });
}

// A tool without a name has no type to tell.
extern "C" int OzmToolTypeGet(const OzmTool* tool, int* type) {
    if (tool->tool_id[0] == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    *type = tool->type;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSimprepdataGet(const OzmSimprep* simprep, OzmSimprepdata** data) {
    // The set is shared with the geometry items, so a geometry item and a simplified
    // representation with the same id are both without data.
    if (fake_host().dataless.count(simprep->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    // Zeroed first so that the buffer is a valid empty name even if the name read, whose status is
    // not checked, writes nothing.
    OzmName name = {};
    OzmModelitemNameGet(simprep, name);
    return OzmSimprepdataAlloc(name, 0, 0, data);
}

extern "C" int OzmExtobjRefVisit(const OzmExtobj* object, OzmExtobjRefVisitAction action,
                                 OzmExtobjRefFilterAction filter, void* data) {
    // An object id without an entry gets an empty list and so ends in -4.
    const std::vector<FakeItem>& refs = fake_host().extobj_refs[object->id];
    for (std::size_t i = 0; i < refs.size(); ++i) {
        OzmExtobjRef reference = refs[i].item;
        // Any non-zero filter answer skips the reference here, unlike in filtered, where only -7
        // does.
        if (filter && filter(&reference, data) != 0) {
            continue;
        }
        // The index is the place in the full list, skipped references included: if the first of
        // three is filtered out, the action sees 1 and 2.
        if (const int status = action(&reference, refs[i].feature_type, 0, static_cast<int>(i), data)) {
            return status;
        }
    }
    return refs.empty() ? OZM_TK_E_NOT_FOUND : OZM_TK_NO_ERROR;
}

// A reference's type is what its feature type says; a reference to an inactive item has none.
extern "C" int OzmExtobjReftypeGet(const OzmExtobjRef* reference, int* type) {
    // The search runs over the references of all objects and matches by id alone, in ascending
    // order of object id. An inactive match does not end it, so an active reference with the same
    // id under a later object still answers.
    for (const auto& [object, refs] : fake_host().extobj_refs) {
        for (const FakeItem& known : refs) {
            if (known.item.id == reference->id && !known.inactive) {
                *type = known.feature_type;
                return OZM_TK_NO_ERROR;
            }
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmCurveTypeGet(OzmCurve curve, int* type) {
    return read_entry(fake_host().curve_types, static_cast<int>(reinterpret_cast<intptr_t>(curve)), type);
}

extern "C" int OzmCurveCompVisit(OzmCurve curve, OzmCurveCompVisitAction action,
                                 OzmCurveCompFilterAction filter, void* data) {
    int index = 0;
    return fake_visit("OzmCurveCompVisit", handle_of_id<OzmCurve>, [&](OzmCurve component) {
        // Counted before the filter runs, so a skipped component still uses up its index and the
        // later ones keep their positions.
        const int at = index++;
        const OzmBoolean flip =
            fake_host().flipped.count(static_cast<int>(reinterpret_cast<intptr_t>(component))) ? 1 : 0;
        if (filter && filter(curve, component, at, flip, data) != 0) {
            // Zero keeps the walk going; the filter's own answer would end it.
            return 0;
        }
        return action(curve, component, at, flip, 0, data);
    });
}

// Looked up by the handle's address, so a test has to key the map with the same pointer that the
// visit hands out.
extern "C" int OzmContourTraversalGet(OzmContour contour, int* traversal) {
    return read_entry(fake_host().traversals, static_cast<void*>(contour), traversal);
}

extern "C" int OzmEdgeIdGet(OzmEdge edge, int* id) {
    return read_entry(fake_host().edge_ids, static_cast<void*>(edge), id);
}

extern "C" int OzmEdgeLengthEval(OzmEdge edge, double* length) {
    return read_entry(fake_host().edge_lengths, static_cast<void*>(edge), length);
}

extern "C" int OzmEdgeTypeGet(OzmEdge edge, int* type) {
    return read_entry(fake_host().edge_types, static_cast<void*>(edge), type);
}

extern "C" int OzmFeatureIsNcseq(const OzmModelitem* feature, OzmBoolean* is_ncseq) {
    *is_ncseq = fake_host().ncseq_features.count(feature->id) ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

// The record is allocated with new and passes to the caller. It is made only after the lookup
// succeeds, so a failed call leaves nothing to release.
extern "C" int OzmAxisDataGet(const OzmModelitem* axis, OzmGeomitemdata** data) {
    const auto found = fake_host().axis_ends.find(axis->id);
    if (found == fake_host().axis_ends.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *data = new OzmGeomitemdata{};
    (*data)->obj_type = OZM_TYPE_AXIS;
    // The six numbers are the first end followed by the second: 0, 0, 0, 0, 0, 10 gives end1 (0,
    // 0, 0) and end2 (0, 0, 10). The entry must hold at least six values, as the copies do not
    // check.
    std::memcpy((*data)->curve.end1, found->second.data(), 3 * sizeof(double));
    std::memcpy((*data)->curve.end2, found->second.data() + 3, 3 * sizeof(double));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSurfaceDataGet(OzmSurface surface, OzmSurfacedata* data) {
    const auto found = fake_host().plane_normals.find(surface);
    if (found == fake_host().plane_normals.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *data = OzmSurfacedata{};
    // A surface counts as a plane simply by having a normal on record; the fields not set here
    // stay zero.
    data->type = OZM_SRF_PLANE;
    std::memcpy(data->e3, found->second.data(), 3 * sizeof(double));
    return OZM_TK_NO_ERROR;
}

// Models have no layers here, which is a success with an empty array rather than -4.
extern "C" int OzmMdlLayersCollect(OzmMdl, OzmArray* layers) {
    return OzmArrayAlloc(0, sizeof(OzmLayer), 1, layers);
}

extern "C" int OzmModelitemMdlGet(const OzmModelitem* item, OzmMdl* model) {
    *model = item->owner;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAnimmovieCreate(OzmMdl, OzmAnimmovie* movie) {
    made<FakeAnimMovie>(movie);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAnimmovieDelete(OzmAnimmovie movie) {
    return deleted(movie_of(movie));
}

extern "C" int OzmAnimframeCreate(OzmMatrix, OzmAnimframe* frame) {
    made<FakeAnimFrame>(frame);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAnimframeDelete(OzmAnimframe frame) {
    return deleted(frame_of(frame));
}

// The matrix is ignored; only the picked selection is kept.
extern "C" int OzmAnimobjectCreate(OzmSelection object, OzmMatrix, OzmAnimobject* animobject) {
    made<FakeAnimObject>(animobject)->pick = object;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAnimobjectDelete(OzmAnimobject object) {
    return deleted(object_of(object));
}

extern "C" int OzmAnimframeObjAdd(OzmAnimframe frame, OzmAnimobject object) {
    // Nothing checks for duplicates, so adding the same object twice lists it twice.
    frame_of(frame)->objects.push_back(object_of(object));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAnimframeObjRemove(OzmAnimframe frame, OzmAnimobject object) {
    return removed(frame_of(frame)->objects, object_of(object));
}

extern "C" int OzmAnimmovieFrameAdd(OzmAnimmovie movie, OzmAnimframe frame) {
    movie_of(movie)->frames.push_back(frame_of(frame));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAnimmovieFrameRemove(OzmAnimmovie movie, OzmAnimframe frame) {
    return removed(movie_of(movie)->frames, frame_of(frame));
}

extern "C" int OzmBatchAnimationStart(OzmAnimmovie movie, OzmAnimationFrameNotify, OzmAnimationEndNotify,
                                      void*) {
    // Stores the frame count at the moment of the call: a movie with 3 frames adds 3, and removing
    // frames afterwards does not alter it. Neither notify function is called.
    fake_host().played.push_back(static_cast<int>(movie_of(movie)->frames.size()));
    return OZM_TK_NO_ERROR;
}

// The filter is ignored, so the action sees each frame in the order added until it answers
// non-zero; a movie without frames gives -4.
extern "C" int OzmAnimmovieFrameVisit(OzmAnimmovie movie, OzmAnimframeVisitAction action,
                                      OzmAnimframeFilterAction, void* data) {
    return visit_list(
        movie_of(movie)->frames,
        [&](FakeAnimFrame* frame, void* d) { return action(reinterpret_cast<OzmAnimframe>(frame), d); },
        data);
}

extern "C" int OzmAnimframeObjVisit(OzmAnimframe frame, OzmAnimobjectVisitAction action,
                                    OzmAnimobjectFilterAction, void* data) {
    return visit_list(
        frame_of(frame)->objects,
        [&](FakeAnimObject* object, void* d) { return action(reinterpret_cast<OzmAnimobject>(object), d); },
        data);
}
