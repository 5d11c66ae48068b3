// Animations: movies of a model, frames (a view matrix and the objects placed in it) and animation
// objects (a selected item with its placement). Handles are the records' addresses and are looked up
// before use; deleting a frame or an object takes it out of every movie or frame that holds it. A
// batch run calls the frame callback for each frame in order, then the end callback, and is
// recorded as "animation <model> frames=<count>".
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kormo::api {

namespace {

// Keeps movies, frames and objects as heap records in one process-wide store whose maps own them,
// while movies list frames and frames list objects through plain pointers. A create call fills a
// record, moves it into the map of its kind and hands out its address. Later calls search that map
// for the handle, so an unknown one gives OZM_TK_BAD_INPUTS without being dereferenced. Visits and
// batch runs walk copies of the lists, in the order the entries were added.
struct AnimObjectRecord {
    OzmModelitem item{};
    OzmMatrix placement{};
};

// The object pointers are borrowed from the store, so one object may stand in several frames and
// outlives a frame that is deleted.
struct AnimFrameRecord {
    OzmMatrix view{};
    std::vector<AnimObjectRecord*> objects;
};

struct AnimMovieRecord {
    Model* model = nullptr;
    std::vector<AnimFrameRecord*> frames;
};

// The key is the record's own address. The record sits in its own heap block, so a handle stays
// valid however much the map grows.
template <class T> using Owned = std::unordered_map<const void*, std::unique_ptr<T>>;

struct AnimationStore {
    Owned<AnimMovieRecord> movies;
    Owned<AnimFrameRecord> frames;
    Owned<AnimObjectRecord> objects;
};

// The store is built on the first call and shared by every application, since the callers ignore
// their application id.
AnimationStore& animations() {
    static AnimationStore store;
    return store;
}

// A null handle also ends as null here, because no record is stored under a null key.
template <class T> T* anim_lookup(Owned<T>& owned, const void* handle) {
    const auto found = owned.find(handle);
    return found == owned.end() ? nullptr : found->second.get();
}

template <class T> T* anim_made(Owned<T>& owned, std::unique_ptr<T> record) {
    // The address is taken before the move, which leaves the unique_ptr empty.
    T* kept = record.get();
    owned.emplace(kept, std::move(record));
    return kept;
}

// Does nothing when the item is absent, so the delete functions can run it over every list without
// checking first.
template <class T> void anim_drop(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Adds once; -5 when the item is there already.
template <class T> int anim_add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) != list.end()) {
        return OZM_TK_E_FOUND;
    }
    list.push_back(item);
    return OZM_TK_NO_ERROR;
}

// Removes; -4 when the item is not there.
template <class T> int anim_remove(std::vector<T*>& list, const T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    // Erasing one entry is enough, because anim_add never lets the same pointer in twice.
    list.erase(found);
    return OZM_TK_NO_ERROR;
}

// The visit over a copy, so that an action may change the list it walks.
template <class T, class Handle, class Action, class Filter>
int anim_visit(const std::vector<T*>& list, Action action, Filter filter, void* data) {
    const std::vector<T*> items = list;
    for (T* item : items) {
        const auto handle = reinterpret_cast<Handle>(item);
        // A nonzero filter result skips only this item and is never returned to the caller.
        if (filter && filter(handle, data) != 0) {
            continue;
        }
        // The first nonzero action result ends the visit and becomes its result. With items A, B
        // and C, a filter skipping A and an action answering 0 for B and -1 for C, the visit
        // returns -1.
        if (int status = action(handle, data)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmAnimmovieCreate_v(int, OzmMdl model, OzmAnimmovie* movie) {
    Model* m = model_of(model);
    if (!m || !movie) {
        return OZM_TK_BAD_INPUTS;
    }
    auto record = std::make_unique<AnimMovieRecord>();
    record->model = m;
    *movie = reinterpret_cast<OzmAnimmovie>(anim_made(animations().movies, std::move(record)));
    return OZM_TK_NO_ERROR;
}

int OzmAnimmovieDelete_v(int, OzmAnimmovie movie) {
    // Only the movie's record goes; its frames stay in the store and may belong to other movies. A
    // null or unknown handle erases nothing and counts as bad input.
    return animations().movies.erase(movie) == 1 ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

int OzmAnimframeCreate_v(int, OzmMatrix view, OzmAnimframe* frame) {
    if (!view || !frame) {
        return OZM_TK_BAD_INPUTS;
    }
    auto record = std::make_unique<AnimFrameRecord>();
    // OzmMatrix is an array type, so the parameter is only a pointer: the size has to come from
    // the type, and the copy frees the caller to reuse its matrix.
    std::memcpy(record->view, view, sizeof(OzmMatrix));
    *frame = reinterpret_cast<OzmAnimframe>(anim_made(animations().frames, std::move(record)));
    return OZM_TK_NO_ERROR;
}

int OzmAnimframeDelete_v(int, OzmAnimframe frame) {
    AnimFrameRecord* f = anim_lookup(animations().frames, frame);
    if (!f) {
        return OZM_TK_BAD_INPUTS;
    }
    // The pointers must leave the movies before the record is erased, or a movie would keep the
    // address of freed memory.
    for (auto& [handle, movie] : animations().movies) {
        anim_drop(movie->frames, static_cast<const AnimFrameRecord*>(f));
    }
    animations().frames.erase(frame);
    return OZM_TK_NO_ERROR;
}

int OzmAnimobjectCreate_v(int, OzmSelection object, OzmMatrix placement, OzmAnimobject* animobject) {
    const SelectionRecord* s = session().selection(object);
    if (!s || !placement || !animobject) {
        return OZM_TK_BAD_INPUTS;
    }
    auto record = std::make_unique<AnimObjectRecord>();
    // The item is copied out of the selection record, so the object doesn't refer back to the
    // selection afterwards.
    record->item = s->item;
    std::memcpy(record->placement, placement, sizeof(OzmMatrix));
    *animobject = reinterpret_cast<OzmAnimobject>(anim_made(animations().objects, std::move(record)));
    return OZM_TK_NO_ERROR;
}

int OzmAnimobjectDelete_v(int, OzmAnimobject object) {
    AnimObjectRecord* o = anim_lookup(animations().objects, object);
    if (!o) {
        return OZM_TK_BAD_INPUTS;
    }
    // Same order as for frames: first out of every frame, then out of the store.
    for (auto& [handle, frame] : animations().frames) {
        anim_drop(frame->objects, static_cast<const AnimObjectRecord*>(o));
    }
    animations().objects.erase(object);
    return OZM_TK_NO_ERROR;
}

int OzmAnimframeObjAdd_v(int, OzmAnimframe frame, OzmAnimobject object) {
    AnimFrameRecord* f = anim_lookup(animations().frames, frame);
    AnimObjectRecord* o = anim_lookup(animations().objects, object);
    return f && o ? anim_add(f->objects, o) : OZM_TK_BAD_INPUTS;
}

int OzmAnimframeObjRemove_v(int, OzmAnimframe frame, OzmAnimobject object) {
    AnimFrameRecord* f = anim_lookup(animations().frames, frame);
    AnimObjectRecord* o = anim_lookup(animations().objects, object);
    return f && o ? anim_remove(f->objects, static_cast<const AnimObjectRecord*>(o)) : OZM_TK_BAD_INPUTS;
}

int OzmAnimmovieFrameAdd_v(int, OzmAnimmovie movie, OzmAnimframe frame) {
    AnimMovieRecord* m = anim_lookup(animations().movies, movie);
    AnimFrameRecord* f = anim_lookup(animations().frames, frame);
    return m && f ? anim_add(m->frames, f) : OZM_TK_BAD_INPUTS;
}

int OzmAnimmovieFrameRemove_v(int, OzmAnimmovie movie, OzmAnimframe frame) {
    AnimMovieRecord* m = anim_lookup(animations().movies, movie);
    AnimFrameRecord* f = anim_lookup(animations().frames, frame);
    return m && f ? anim_remove(m->frames, static_cast<const AnimFrameRecord*>(f)) : OZM_TK_BAD_INPUTS;
}

int OzmBatchAnimationStart_v(int, OzmAnimmovie movie, OzmAnimationFrameNotify frame_notify,
                             OzmAnimationEndNotify end_notify, void* data) {
    AnimMovieRecord* m = anim_lookup(animations().movies, movie);
    if (!m) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::vector<AnimFrameRecord*> frames = m->frames;
    // Indexes start at 0, so three frames are reported as 0, 1 and 2. Without a frame callback the
    // loop is skipped, yet the end callback still runs and the record still says frames=3.
    for (std::size_t i = 0; i < frames.size() && frame_notify; ++i) {
        frame_notify(reinterpret_cast<OzmAnimframe>(frames[i]), static_cast<int>(i), data);
    }
    if (end_notify) {
        end_notify(data);
    }
    session().record("animation", m->model->name + " frames=" + std::to_string(frames.size()));
    return OZM_TK_NO_ERROR;
}

int OzmAnimmovieFrameVisit_v(int, OzmAnimmovie movie, OzmAnimframeVisitAction action,
                             OzmAnimframeFilterAction filter, void* data) {
    AnimMovieRecord* m = anim_lookup(animations().movies, movie);
    if (!m || !action) {
        return OZM_TK_BAD_INPUTS;
    }
    // The record and handle types are spelled out because Handle appears in no parameter of
    // anim_visit and can't be deduced.
    return anim_visit<AnimFrameRecord, OzmAnimframe>(m->frames, action, filter, data);
}

int OzmAnimframeObjVisit_v(int, OzmAnimframe frame, OzmAnimobjectVisitAction action,
                           OzmAnimobjectFilterAction filter, void* data) {
    AnimFrameRecord* f = anim_lookup(animations().frames, frame);
    if (!f || !action) {
        return OZM_TK_BAD_INPUTS;
    }
    return anim_visit<AnimObjectRecord, OzmAnimobject>(f->objects, action, filter, data);
}

} // namespace kormo::api
