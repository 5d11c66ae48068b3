// Application actions, timers and trail actions on components: records kept in the real component's
// _TimerTrailList, run from the action queue (application actions), the timer service (timers) or
// trail playback (trail actions), freed with the component.
#include "ui/events/commands/commands.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps callback records on components and brings events from three sources to them. The kernel
// gets one table of hooks: Operation registers, queries and removes records, Destroyed frees them,
// and ReplayedAction binds the playback functions. Application actions are matched to their
// records by counting what is still queued, while timers and trail actions are found by name. An
// action timer joins two paths, as its firing queues a copy of its record as an application action
// that later runs the timer. Callbacks may remove records or destroy the component, so RunTimer
// looks its record up again after the call.
constexpr int kApplicationAction = 136;
constexpr int kSetAppAction = 2365;
constexpr int kAppActionIsSet = 2446;
constexpr int kRemoveAppAction = 2247;
constexpr int kSetTimer = 2216;
constexpr int kSetTimerAction = 2369;
constexpr int kTimerIsSet = 2089;
constexpr int kKillTimer = 2217;
constexpr int kGetTimerTrailOutput = 2374;
constexpr int kSetTimerTrailOutput = 2375;
constexpr int kSetTrailAction = 2260;
constexpr int kTrailActionIsSet = 2093;
constexpr int kRemoveTrailAction = 2246;
constexpr int kWriteTrail = 2262;
constexpr int kReadTrail = 2261;

// The kind also decides the place in the list: application records go in at the front, the other
// two at the end.
enum Kind : uint16_t { kApplication = 1, kTimer = 2, kTrail = 3 };
// These are bits: a plain timer starts with 1, an action timer with 1 | 2 = 3, and switching trail
// output off leaves the action timer at 2.
enum : uint16_t { kTrailOutput = 1, kActionTimer = 2 };

// One shape serves all three kinds. The component's list owns a record from Keep until Take or
// Destroyed; the raw pointers held by the toolkit timer and by owner do not keep it alive.
struct Record {
    Kind kind;
    uint16_t flags;
    std::string name;
    void* timer = nullptr;   // the running toolkit timer
    Record* owner = nullptr; // an action timer's record, for the application action it queued
    ui_krn_action_fn function;
    void* data;
    void* data2;
    // Counted from 1 for timers and copied into the application records they queue; 0 in other
    // records. It tells a timer from a later one allocated at the same address.
    uint64_t id = 0;
    DBHandle component;
};

uint64_t next_timer_id = 0;

// The component's records as its _TimerTrailList holds them: pointers to records the list owns. The
// front is the newest application action; timers and trail actions are appended.
std::vector<Record*> ListOf(DBHandle component) {
    // The result is a snapshot that later changes to the attribute do not reach. As long as
    // nothing changes, an index in it is also the index in the attribute, and Take relies on that.
    std::vector<Record*> list;
    if (!db_key_is_valid(component) || _ui_krn_has_attr(component, uiattr::k_TimerTrailList) != 1) {
        return list;
    }
    void* elements = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_TimerTrailList, &elements);
    auto* const* records = static_cast<Record* const*>(elements);
    for (int i = 0; records != nullptr && i < count; ++i) {
        list.push_back(records[i]);
    }
    return list;
}

// The list takes the record (at the front, or appended); false, with the record freed, when the
// component keeps no list.
bool Keep(DBHandle component, std::unique_ptr<Record> record, bool front) {
    // The raw pointer goes into the attribute, and ownership follows by release only once the
    // insert has succeeded.
    Record* kept = record.get();
    if (_ui_krn_has_attr(component, uiattr::k_TimerTrailList) != 1 ||
        _ui_attr_insert_array(component, uiattr::k_TimerTrailList, &kept, 1, front ? 0 : -1) != 0) {
        return false;
    }
    record.release();
    return true;
}

// Reads the id only from a record that is in the list, so the given pointer may already be
// dangling. If the callback of timer 7 kills it and sets a new one that lands at the same address
// as timer 8, asking for 7 answers false.
bool Holds(DBHandle component, const Record* record, uint64_t id) {
    const std::vector<Record*> list = ListOf(component);
    return std::any_of(list.begin(), list.end(), [&](const Record* each) { return each == record && each->id == id; });
}

// Timers and trail actions are looked up by kind, so one of each may share a name.
Record* FindNamed(DBHandle component, Kind kind, const char* name) {
    // The name must not be null, because it is compared with a std::string; callers test that
    // first. Application records have no name and are reached by position or by function and data.
    const std::vector<Record*> list = ListOf(component);
    for (auto at = list.rbegin(); at != list.rend(); ++at) {
        if ((*at)->kind == kind && (*at)->name == name) {
            return *at;
        }
    }
    return nullptr;
}

Record* FindTimer(DBHandle component, const char* name) {
    return FindNamed(component, kTimer, name);
}

// Hands ownership to the caller, or null when the record is not listed or cannot be removed. A
// caller that ignores the result frees the record on the spot.
std::unique_ptr<Record> Take(DBHandle component, const Record* record) {
    const std::vector<Record*> list = ListOf(component);
    const auto at = std::find(list.begin(), list.end(), record);
    if (at == list.end() ||
        _ui_attr_remove_array(component, uiattr::k_TimerTrailList, 1, int(at - list.begin())) != 0) {
        return nullptr;
    }
    return std::unique_ptr<Record>(*at);
}

int KillTimer(DBHandle component, const char* name) {
    Record* timer = name != nullptr && name[0] != '\0' ? FindTimer(component, name) : nullptr;
    if (timer == nullptr) {
        // Without a name the format has a single place to fill, so the path moves to the front and
        // the last argument is surplus.
        _ui_msg_error(UI_MSG_APPLICATION,
                      name == nullptr || name[0] == '\0'
                          ? "KillTimer: No timer name given for %s"
                          : "KillTimer: A timer named \"%s\" does not exist on %s",
                      name == nullptr || name[0] == '\0' ? _ui_msg_component_path(component) : name,
                      _ui_msg_component_path(component));
        return -1;
    }
    // The toolkit timer has the record as its data, so it is stopped before the record is freed.
    // The pointer is null when the toolkit timer is ending by itself.
    if (timer->timer != nullptr) {
        _ui_timer_kill(timer->timer);
    }
    // Dropping the result frees the record. When RunTimer is the caller, name points into that
    // record, so neither name nor timer may be used after this.
    Take(component, timer);
    return 0;
}

// Calls a record's function, between entering and leaving notes while callbacks are traced.
int Call(const char* kind, ui_krn_action_fn function, void* data, void* data2) {
    // Looked up once, before the call, so the entering and leaving notes appear together or not at
    // all.
    const char* name =
        _ui_debug_functions_on() != 0 ? _ui_function_name_of(reinterpret_cast<const void*>(function)) : nullptr;
    if (name != nullptr) {
        _ui_msg_info(UI_MSG_APPLICATION, "Entering component %s callback %s()\n", kind, name);
    }
    const int result = function(data, data2);
    if (name != nullptr) {
        _ui_msg_info(UI_MSG_APPLICATION, "Leaving component %s callback %s()\n", kind, name);
    }
    return result;
}

// A firing goes to the trail as the component's timer action naming the timer, when its trail flag is on.
void WriteTimerLine(const Record* timer) {
    const DBHandle component = timer->component;
    if ((timer->flags & kTrailOutput) == 0 || !db_key_is_valid(component) ||
        _ui_krn_get_trail_flag(component, UI_TIMER_ACTION) == 0) {
        return;
    }
    // TimerReplayed finds the timer through this attribute, so it must hold the name before the
    // action is written.
    _ui_attr_modify(component, uiattr::k_TrailName, reinterpret_cast<intptr_t>(timer->name.c_str()), 0);
    _ui_trail_write_action(uint32_t(component), UI_TIMER_ACTION);
}

// Runs a timer's function; false when the timer ended.
bool RunTimer(Record* timer, bool from_toolkit_timer) {
    // Copied out first, because the callback may kill the timer or destroy the component. After
    // the call the record must not be read until Holds has found it again.
    const DBHandle component = timer->component;
    const uint64_t id = timer->id;
    _ui_krn_push_retrieve_frame();
    const int result = Call("timer", timer->function, timer->data, timer->data2);
    _ui_krn_pop_retrieve_frame();
    // A timer that is gone counts as ended, and nothing is left to kill. The same holds when the
    // callback replaced it with a new timer of the same name.
    if (!db_key_is_valid(component) || !Holds(component, timer, id)) {
        return false;
    }
    if (result != 0) {
        return true;
    }
    if (from_toolkit_timer) {
        // The toolkit timer stops by itself on 0.
        timer->timer = nullptr;
    }
    // For a firing toolkit timer the pointer was cleared above, so this only drops the record. For
    // a run from the queue or from playback it also stops the toolkit timer, which is still going.
    KillTimer(component, timer->name.c_str());
    return false;
}

int Application(void* data, void*) {
    // The data is the component's key, not a pointer to a record, so the record is chosen only now
    // from the list as it stands.
    const auto component = DBHandle(reinterpret_cast<intptr_t>(data));
    const std::vector<Record*> list = ListOf(component);
    const int count =
        int(std::count_if(list.begin(), list.end(), [](const Record* r) { return r->kind == kApplication; }));
    const int pending = _ui_krn_count_queued_actions(component, kApplicationAction);
    // The records run in the order they were added: the oldest is at the end.
    int wanted = count - pending;
    Record* record = nullptr;
    // Counts application records from the oldest. With C, B, A in the list, A the oldest, and two
    // actions still queued, wanted is 3 - 2 = 1 and A is picked. On the next run it is 2 - 1 = 1,
    // and B follows.
    for (auto at = list.rbegin(); at != list.rend() && wanted > 0; ++at) {
        if ((*at)->kind == kApplication && --wanted == 0) {
            record = *at;
        }
    }
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Application: An application action does not exist on %s",
                      _ui_msg_component_path(component));
        return -1;
    }
    // Taken out before its function runs. The list then matches the queue if that function pushes
    // further actions, and destroying the component cannot free the record in use.
    std::unique_ptr<Record> taken = Take(component, record);
    if (taken == nullptr) {
        return -1;
    }
    if ((taken->flags & kActionTimer) != 0) {
        // This record only stands for a firing of its owner. The timer may have been killed while
        // the action waited, so owner is used only after Holds confirms address and id; otherwise
        // the firing is dropped.
        Record* timer = taken->owner;
        if (timer != nullptr && Holds(component, timer, taken->id)) {
            // Written before the run, since the callback may free the timer.
            WriteTimerLine(timer);
            RunTimer(timer, false);
        }
        return 0;
    }
    // A null function marks an action that was taken back; its record is used up without a call.
    return taken->function != nullptr ? Call("application", taken->function, taken->data, taken->data2) : 0;
}

int TimerFired(void* data, void*) {
    auto* timer = static_cast<Record*>(data);
    if ((timer->flags & kActionTimer) != 0) {
        // The copy keeps the flags and id, by which Application recognises it and checks that
        // owner is still the same timer. The name and the toolkit timer stay with the owner alone.
        auto queued = std::make_unique<Record>(*timer);
        queued->kind = kApplication;
        queued->name.clear();
        queued->timer = nullptr;
        queued->owner = timer;
        // The record goes in before the action is queued, because Application expects to find it.
        // If it cannot be kept, this firing is dropped and the timer goes on.
        if (Keep(timer->component, std::move(queued), true)) {
            _ui_krn_push_action(timer->component, kApplicationAction, 0, 0);
        }
        // Keeps the toolkit timer going; whether the timer ends is decided later, when Application
        // runs its function.
        return 1;
    }
    WriteTimerLine(timer);
    return RunTimer(timer, true) ? 1 : 0;
}

// Playback of a timer line: the timer named by _TrailName runs at once, an action timer too, and
// nothing goes to the trail.
int TimerReplayed(void* data, void*) {
    const auto component = DBHandle(reinterpret_cast<intptr_t>(data));
    if (!db_key_is_valid(component)) {
        return 0;
    }
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::k_TrailName));
    Record* timer = name != nullptr && name[0] != '\0' ? FindTimer(component, name) : nullptr;
    if (timer == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Timer: A timer named \"%s\" does not exist on %s",
                      name != nullptr ? name : "", _ui_msg_component_path(component));
        return 0;
    }
    // No toolkit timer waits for this answer, so false is passed and a function that answers 0 has
    // its toolkit timer stopped by KillTimer.
    return RunTimer(timer, false) ? 1 : 0;
}

int PushApplication(DBHandle component, Record record) {
    // Kept before the action is queued, at the front as the newest, which is the order Application
    // counts by.
    if (!Keep(component, std::make_unique<Record>(std::move(record)), true)) {
        return -1;
    }
    _ui_krn_class_set_action(component, kApplicationAction, reinterpret_cast<void*>(Application),
                             reinterpret_cast<void*>(intptr_t(component)), nullptr);
    return _ui_krn_push_action(component, kApplicationAction, 0, 0) == -1 ? -1 : 0;
}

int SetTimer(DBHandle component, bool action_timer, ui_krn_args* arguments) {
    // Each read moves on to the next argument, so the five are read in the caller's order before
    // anything is tested.
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    const int duration = arguments->next_int();
    auto function = reinterpret_cast<ui_krn_action_fn>(arguments->next_pointer());
    void* data = arguments->next_pointer();
    void* data2 = arguments->next_pointer();
    const char* path = _ui_msg_component_path(component);
    if (name == nullptr || name[0] == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "SetTimer: No timer name given for %s", path);
        return -1;
    }
    if (duration <= 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "SetTimer: Timer duration must be > 0 for %s", path);
        return -1;
    }
    if (function == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "SetTimer: No timer function given for %s", path);
        return -1;
    }
    // Killing, querying and playback know a timer only by its name, so a second timer of that name
    // is refused, not replaced.
    if (FindTimer(component, name) != nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "SetTimer: A timer named \"%s\" already exists on %s", name, path);
        return -1;
    }
    auto record = std::make_unique<Record>(
        Record{kTimer, uint16_t(action_timer ? kTrailOutput | kActionTimer : kTrailOutput), name, nullptr,
               nullptr, function, data, data2, ++next_timer_id, component});
    // Fetched before the move empties the unique_ptr; it stays usable because the list then owns
    // the record.
    Record* timer = record.get();
    if (!Keep(component, std::move(record), false)) {
        return -1;
    }
    // Bound for plain and action timers alike, so that a timer line played back can reach either.
    _ui_krn_class_set_action(component, UI_TIMER_ACTION, reinterpret_cast<void*>(TimerReplayed),
                             reinterpret_cast<void*>(intptr_t(component)), nullptr);
    if (action_timer) {
        _ui_krn_class_set_action(component, kApplicationAction, reinterpret_cast<void*>(Application),
                                 reinterpret_cast<void*>(intptr_t(component)), nullptr);
    }
    // Started last, since the toolkit timer gets the bare record as its data: by then the list
    // owns the record and the actions are bound.
    timer->timer = _ui_timer_add_ui(duration, TimerFired, timer, nullptr);
    return 0;
}

bool Empty(const char* name) {
    return name == nullptr || name[0] == '\0';
}

// Playback of a trail action line: the line set _TrailName and _TrailData; the record of that name
// gets its data back through read_trail.
int Trail(void* data, void*) {
    const auto component = DBHandle(reinterpret_cast<intptr_t>(data));
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::k_TrailName));
    if (Empty(name)) {
        return 0;
    }
    Record* record = FindNamed(component, kTrail, name);
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Trail: A trail action named \"%s\" does not exist on %s", name,
                      _ui_msg_component_path(component));
        return -1;
    }
    // The record is not read after the call, so the function may remove its own trail action.
    return Call("trail", record->function, record->data, record->data2);
}

int SetTrailAction(DBHandle component, const char* name, ui_krn_args* arguments) {
    auto function = reinterpret_cast<ui_krn_action_fn>(arguments->next_pointer());
    void* data = arguments->next_pointer();
    void* data2 = arguments->next_pointer();
    const char* path = _ui_msg_component_path(component);
    if (Empty(name)) {
        _ui_msg_error(UI_MSG_APPLICATION, "SetTrailAction: No trail name given for %s", path);
        return -1;
    }
    Record* existing = FindNamed(component, kTrail, name);
    if (function == nullptr) {
        // A null function takes the trail action away.
        if (existing == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "SetTrailAction: A trail action named \"%s\" does not exist on %s",
                          name, path);
            return -1;
        }
        // Dropping the result frees the record. The component's trail action stays bound, and
        // playing back a line with this name then ends in Trail's error message.
        Take(component, existing);
        return 0;
    }
    // To change the function or its data, the caller first removes the trail action with a null
    // function, then sets it again.
    if (existing != nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "SetTrailAction: A trail action named \"%s\" already exists on %s",
                      name, path);
        return -1;
    }
    if (!Keep(component,
              std::make_unique<Record>(Record{kTrail, 0, name, nullptr, nullptr, function, data, data2, 0, component}),
              false)) {
        return -1;
    }
    // One binding serves all trail actions of the component, because Trail picks the record by
    // name. An action that is already set is left as it is.
    if (_ui_krn_action_is_set(component, UI_TRAIL_ACTION) != 1) {
        _ui_krn_class_set_action(component, UI_TRAIL_ACTION, reinterpret_cast<void*>(Trail),
                                 reinterpret_cast<void*>(intptr_t(component)), nullptr);
    }
    return 0;
}

int WriteTrail(DBHandle component, const char* name, const char16_t* text) {
    const char* path = _ui_msg_component_path(component);
    if (Empty(name)) {
        _ui_msg_error(UI_MSG_APPLICATION, "WriteTrail: No trail name given for %s", path);
        return -1;
    }
    if (text == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "WriteTrail: No trail data given for %s", path);
        return -1;
    }
    // Playback needs a record of this name, so a line that could not be matched even now is
    // refused.
    if (FindNamed(component, kTrail, name) == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "WriteTrail: A trail action named \"%s\" does not exist on %s", name,
                      path);
        return -1;
    }
    // The line carries these two attributes, so both are set before the action is written.
    _ui_attr_modify(component, uiattr::k_TrailName, reinterpret_cast<intptr_t>(name), 0);
    _ui_attr_modify(component, uiattr::k_TrailData, reinterpret_cast<intptr_t>(text), 0);
    return _ui_trail_write_action(uint32_t(component), UI_TRAIL_ACTION) == 0 ? 0 : -1;
}

int ReadTrail(DBHandle component, const char* name, const char16_t** out) {
    const char* path = _ui_msg_component_path(component);
    const auto* current = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::k_TrailName));
    // Null and empty count as the same name here. Asking for "size" while the attribute holds
    // "color" fails; an empty name gets past this test only when the attribute is empty too, and
    // is then refused below.
    if (std::string(name != nullptr ? name : "") != std::string(current != nullptr ? current : "")) {
        _ui_msg_error(UI_MSG_APPLICATION, "ReadTrail: Trail data does not match name for %s", path);
        return -1;
    }
    if (out == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "ReadTrail: No trail data given for %s", path);
        return -1;
    }
    if (Empty(name)) {
        _ui_msg_error(UI_MSG_APPLICATION, "ReadTrail: No trail name given for %s", path);
        return -1;
    }
    // No copy is made here: the caller gets the attribute's pointer, or a static empty text when
    // there is none, so on success the result is never null.
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, uiattr::k_TrailData));
    *out = text != nullptr ? text : u"";
    return 0;
}

// The name comes first in all five operations, and each branch reads what follows it. The return
// value says that the operation was handled; its outcome goes into result.
bool TrailOperation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    const char* path = _ui_msg_component_path(component);
    switch (operation) {
    case kSetTrailAction:
        *result = SetTrailAction(component, name, arguments);
        return true;
    case kWriteTrail:
        *result = WriteTrail(component, name, static_cast<const char16_t*>(arguments->next_pointer()));
        return true;
    case kReadTrail:
        *result = ReadTrail(component, name, static_cast<const char16_t**>(arguments->next_pointer()));
        return true;
    case kTrailActionIsSet: {
        auto* flag = static_cast<int*>(arguments->next_pointer());
        if (Empty(name)) {
            _ui_msg_error(UI_MSG_APPLICATION, "TrailActionIsSet: No trail name given for %s", path);
            *result = -1;
            return true;
        }
        // The caller may pass a null flag; the query then answers 0 without writing anything.
        if (flag != nullptr) {
            *flag = FindNamed(component, kTrail, name) != nullptr ? 1 : 0;
        }
        *result = 0;
        return true;
    }
    // Operation lets only kRemoveTrailAction get this far. A trail operation added there needs its
    // own case here, or it would be handled as a removal.
    default: {
        Record* record = Empty(name) ? nullptr : FindNamed(component, kTrail, name);
        if (record == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          Empty(name) ? "RemoveTrailAction: No trail name given for %s"
                                      : "RemoveTrailAction: A trail action named \"%s\" does not exist on %s",
                          Empty(name) ? path : name, path);
            *result = -1;
            return true;
        }
        Take(component, record);
        *result = 0;
        return true;
    }
    }
}

// An operation that is not listed answers false before any argument is read, so the argument list
// is left untouched.
bool Operation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    switch (operation) {
    case kSetAppAction:
    case kAppActionIsSet:
    case kRemoveAppAction:
    case kSetTimer:
    case kSetTimerAction:
    case kTimerIsSet:
    case kKillTimer:
    case kGetTimerTrailOutput:
    case kSetTimerTrailOutput:
    case kSetTrailAction:
    case kTrailActionIsSet:
    case kRemoveTrailAction:
    case kWriteTrail:
    case kReadTrail:
        break;
    default:
        return false;
    }
    // They live on the real component: a sub-component's go to its nearest non-virtual ancestor.
    component = _ui_krn_get_real_component(component);
    if (operation == kSetTrailAction || operation == kTrailActionIsSet || operation == kRemoveTrailAction ||
        operation == kWriteTrail || operation == kReadTrail) {
        return TrailOperation(component, operation, arguments, result);
    }
    const char* path = _ui_msg_component_path(component);
    if (operation == kSetTimer || operation == kSetTimerAction) {
        *result = SetTimer(component, operation == kSetTimerAction, arguments);
        return true;
    }
    if (operation == kSetAppAction || operation == kAppActionIsSet || operation == kRemoveAppAction) {
        // Application actions have no name: function, data and data2 together identify one, and
        // all three operations begin with them.
        auto function = reinterpret_cast<ui_krn_action_fn>(arguments->next_pointer());
        void* data = arguments->next_pointer();
        void* data2 = arguments->next_pointer();
        static const char* const kNoFunction[] = {"PushCallback: No callback function given for %s",
                                                  "CallbackIsSet: No callback function given for %s",
                                                  "PopCallback: No callback function given for %s"};
        const int which = operation == kSetAppAction ? 0 : operation == kAppActionIsSet ? 1 : 2;
        if (function == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, kNoFunction[which], path);
            *result = -1;
            return true;
        }
        if (operation == kSetAppAction) {
            *result = PushApplication(
                component,
                Record{kApplication, 0, {}, nullptr, nullptr, function, data, data2, 0, component});
            return true;
        }
        const std::vector<Record*> list = ListOf(component);
        Record* match = nullptr;
        // Searches from the oldest, the end that Application runs first. The test for flags 0
        // leaves out copies queued by action timers, and a record already taken back no longer
        // matches. An action pushed twice therefore takes two removals, the older one going first.
        for (auto at = list.rbegin(); at != list.rend() && match == nullptr; ++at) {
            const Record& r = **at;
            if (r.kind == kApplication && r.flags == 0 && r.function == function && r.data == data &&
                r.data2 == data2) {
                match = *at;
            }
        }
        if (operation == kAppActionIsSet) {
            if (auto* flag = static_cast<int*>(arguments->next_pointer())) {
                *flag = match != nullptr ? 1 : 0;
            }
            *result = 0;
            return true;
        }
        if (match == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "PopCallback: An application action does not exist on %s",
                          path);
        } else {
            // Only the function is cleared, because the queued action cannot be recalled here and
            // Application pairs by count. With three records and three queued actions, freeing one
            // would leave 2 records against 2 pending on the first run: wanted would be 0 and
            // nothing would run.
            match->function = nullptr;
        }
        *result = 0;
        return true;
    }
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (operation == kKillTimer) {
        *result = KillTimer(component, name);
        return true;
    }
    Record* timer = name != nullptr && name[0] != '\0' ? FindTimer(component, name) : nullptr;
    if (operation == kTimerIsSet) {
        auto* flag = static_cast<int*>(arguments->next_pointer());
        if (name == nullptr || name[0] == '\0') {
            _ui_msg_error(UI_MSG_APPLICATION, "TimerIsSet: No timer name given for %s", path);
            *result = -1;
        } else {
            if (flag != nullptr) {
                *flag = timer != nullptr ? 1 : 0;
            }
            *result = 0;
        }
        return true;
    }
    if (operation == kGetTimerTrailOutput) {
        auto* flag = static_cast<int*>(arguments->next_pointer());
        *result = timer != nullptr && flag != nullptr ? (*flag = timer->flags & kTrailOutput, 0) : -1;
        return true;
    }
    const int on = arguments->next_int();
    if (timer != nullptr) {
        // Leaves the action timer bit alone. WriteTimerLine reads the timer's own flags when it
        // runs, so the change also holds for a firing that is already queued.
        timer->flags = uint16_t(on != 0 ? timer->flags | kTrailOutput : timer->flags & ~kTrailOutput);
    }
    *result = timer != nullptr ? 0 : -1;
    return true;
}

// From the last record to the first: a running timer is stopped, the record freed; the superclass
// clears the list after this.
void Destroyed(DBHandle component) {
    const std::vector<Record*> list = ListOf(component);
    for (auto at = list.rbegin(); at != list.rend(); ++at) {
        Record* record = *at;
        // Only what this component made: a list copied with its key would name another's records.
        if (record->component != component) {
            continue;
        }
        // The toolkit timer would otherwise fire later with a freed record as its data.
        if (record->kind == kTimer && record->timer != nullptr) {
            _ui_timer_kill(record->timer);
        }
        // Balances the release in Keep, which gave the record to the list.
        delete record;
    }
    if (!list.empty()) {
        // All entries go, including those of records that belong to another component, so no
        // pointer to a freed record stays in the list.
        _ui_attr_remove_array(component, uiattr::k_TimerTrailList, int(list.size()), 0);
    }
}

void ReplayedAction(DBHandle component, int action) {
    // Any action other than UI_TRAIL_ACTION gets the timer playback. Both functions take the
    // component's key and look for the record only when they run, so the binding may be made
    // before a record exists.
    void* function = action == UI_TRAIL_ACTION ? reinterpret_cast<void*>(Trail)
                                               : reinterpret_cast<void*>(TimerReplayed);
    _ui_krn_class_set_action(component, action, function, reinterpret_cast<void*>(intptr_t(component)), nullptr);
}

// Lives as long as the program, so the address given to the kernel stays valid.
constexpr ui_krn_callback_hooks kCallbackHooks{Operation, Destroyed, ReplayedAction};

} // namespace

// The hook table is the kernel's only way into this code, so this has to run before the first
// timer, trail or application action is set.
void ui_callbacks_install() {
    _ui_krn_set_callback_hooks(&kCallbackHooks);
}
