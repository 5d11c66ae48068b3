/*
 * Plays the host inside the test process: functions with the host's signatures answer the
 * plug-in's calls from one shared Record and log there what they are given. reset() empties the
 * record and offers these functions by host name, build_table() flattens the offer into an array,
 * and attach() hands that array to the plug-in. A test calls reset() first, then adjusts offered()
 * or puts its answers in the record, then attaches. Most lookups go by name alone, so models and
 * owners share one set of parameters and data classes.
 */
#include "plugin/base/tests/fake_host.h"

#include "toolkit/api/ozm_types.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fake_host {

namespace {

// Storage behind the pointer that attach() hands to the plug-in. Each build_table() refills it and
// may move the entries, so a pointer from an earlier build must not be used.
std::vector<OzmHostFunctionEntry> table;

int unicode_enabled(int, OzmBoolean* enabled) {
    *enabled = 1;
    return 0;
}
// Returns 1, unlike its neighbours, which return 0. The number received is kept so that a test can
// check it.
int pass_version_info(int, int version) {
    record().passed_version = version;
    return 1;
}
int run_mode_get(int, int* mode) {
    *mode = 0;
    return 0;
}
// Fails and leaves the text pointer untouched, so with this host the plug-in has to start without
// a display version.
int display_version_get(int, char**) {
    return -1;
}
int undo_bypass(int) {
    return 0;
}
int resource_path_store(int, const char16_t* path) {
    record().resource_paths.emplace_back(path);
    return 0;
}
int trail_write(int, const char16_t* comment) {
    record().trail.emplace_back(comment);
    return 0;
}

// Host arrays: a header in front of the elements, as the host lays them out.
struct ArrayHeader {
    int count;
    int element_size;
    // The two ints take 8 bytes; these 8 more bring the header to 16, so the elements behind it
    // stay aligned for any ordinary type.
    long long padding;
};

// A host array handle points at the first element, so the plug-in can index it like a C array, and
// the header lies just before it. The handle must be non-null and come from array_alloc or
// array_add.
ArrayHeader* header_of(OzmArray array) {
    return static_cast<ArrayHeader*>(array) - 1;
}

// Three elements of 8 bytes take 16 + 24 = 40 bytes, and the handle points 16 bytes in. calloc
// leaves the elements zeroed.
int array_alloc(int, int count, int element_size, int, OzmArray* array) {
    auto* header =
        static_cast<ArrayHeader*>(std::calloc(1, sizeof(ArrayHeader) + std::size_t(count * element_size)));
    header->count = count;
    header->element_size = element_size;
    *array = header + 1;
    return 0;
}
// The block has to be released from its header, the address calloc or realloc returned, not from
// the handle. The handle is cleared, so array_size then answers -2.
int array_free(int, OzmArray* array) {
    std::free(header_of(*array));
    *array = nullptr;
    return 0;
}
int array_size(int, OzmArray array, int* size) {
    if (!array) {
        return -2;
    }
    *size = header_of(array)->count;
    return 0;
}
// A negative index appends; otherwise the new elements go in before index, which must not exceed
// the current count. With 3 elements, index 1 and count 2, the block grows to 5, old elements 1
// and 2 move to 3 and 4, and the new ones fill 1 and 2. realloc may move the block, so the handle
// is rewritten and copies of the old one are stale; objects must not point into the array itself.
int array_add(int, OzmArray* array, int index, int count, void* objects) {
    ArrayHeader* header = header_of(*array);
    int n = header->count;
    int at = index < 0 ? n : index;
    std::size_t size = std::size_t(header->element_size);
    header =
        static_cast<ArrayHeader*>(std::realloc(header, sizeof(ArrayHeader) + size * std::size_t(n + count)));
    auto* data = reinterpret_cast<char*>(header + 1);
    // The tail can overlap its new place, as when two elements move up by one, so this has to be
    // memmove.
    std::memmove(data + size * std::size_t(at + count), data + size * std::size_t(at),
                 size * std::size_t(n - at));
    std::memcpy(data + size * std::size_t(at), objects, size * std::size_t(count));
    header->count = n + count;
    *array = header + 1;
    return 0;
}
// An option the test has not set gives -4 and leaves value untouched. No capacity is passed in, so
// the caller's buffer must hold the text and its terminating zero.
int configopt_get(int, const char* option, char16_t* value) {
    auto found = record().config_options.find(option);
    if (found == record().config_options.end()) {
        return -4;
    }
    std::copy(found->second.begin(), found->second.end(), value);
    value[found->second.size()] = 0;
    return 0;
}

// Makes a handle only for a name that is already in the record, else -4. The owner is copied into
// the handle but takes no part in the lookup.
int parameter_init(int, const OzmModelitem* owner, const char16_t* name, OzmParameter* param) {
    if (!record().parameters.count(name)) {
        return -4;
    }
    param->owner = *owner;
    std::u16string n(name);
    std::copy(n.begin(), n.end(), param->id);
    param->id[n.size()] = 0;
    return 0;
}
int parameter_create(int, const OzmModelitem* owner, const char16_t* name, const OzmParamvalue* value,
                     OzmParameter* param) {
    // Stored first because parameter_init refuses unknown names. An existing parameter of that
    // name is overwritten, not reported.
    record().parameters[name] = *value;
    return parameter_init(0, owner, name, param);
}
// at() throws std::out_of_range for a name that is no longer in the record, so using a handle
// after parameter_delete shows up as an exception, not as a status. parameter_set behaves the same
// way.
int parameter_get(int, const OzmParameter* param, OzmParamvalue* value) {
    *value = record().parameters.at(param->id);
    return 0;
}
int parameter_set(int, OzmParameter* param, const OzmParamvalue* value) {
    record().parameters.at(param->id) = *value;
    return 0;
}
int parameter_delete(int, OzmParameter* param) {
    return record().parameters.erase(param->id) ? 0 : -4;
}
// Returns at once with button 6, whichever buttons were asked for, and keeps only the message
// text.
int dialog_display(int, int, const char16_t*, const char16_t* message, OzmArray, int, int* pressed) {
    record().dialogs.emplace_back(message);
    *pressed = 6;
    return 0;
}

// A selection of this host: a component path and an item.
struct FakeSelection {
    OzmAsmcomppath path;
    OzmModelitem item;
};

// The handle is the address of a heap object that lives until selection_free. A null path leaves
// the component path zeroed; item must not be null.
int selection_alloc(int, const OzmAsmcomppath* path, const OzmModelitem* item, OzmSelection* selection) {
    auto* s = new FakeSelection{};
    if (path) {
        s->path = *path;
    }
    s->item = *item;
    *selection = reinterpret_cast<OzmSelection>(s);
    return 0;
}
int selection_item(int, OzmSelection selection, OzmModelitem* item) {
    *item = reinterpret_cast<FakeSelection*>(selection)->item;
    return 0;
}
int selection_path(int, OzmSelection selection, OzmAsmcomppath* path) {
    *path = reinterpret_cast<FakeSelection*>(selection)->path;
    return 0;
}
// The copy is independent of its source, so each of the two handles needs its own selection_free.
int selection_copy(int, OzmSelection from, OzmSelection* to) {
    *to = reinterpret_cast<OzmSelection>(new FakeSelection(*reinterpret_cast<FakeSelection*>(from)));
    return 0;
}
// Clearing the handle makes a second free harmless, since deleting a null pointer does nothing.
int selection_free(int, OzmSelection* selection) {
    delete reinterpret_cast<FakeSelection*>(*selection);
    *selection = nullptr;
    return 0;
}
// The count is checked before anything is written, so a refused call leaves path as it was. A
// count of 0 is accepted and gives a path with no component ids.
int path_init(int, OzmMdl owner, const int* ids, int count, OzmAsmcomppath* path) {
    if (count < 0 || count > OZM_MAX_ASSEMBLY_LEVEL) {
        return -2;
    }
    *path = OzmAsmcomppath{};
    path->owner = owner;
    std::copy(ids, ids + count, path->comp_id_table);
    path->table_num = count;
    return 0;
}
// Answers the owner whatever ids the path holds: for ids 4 and 7 it is still the top model, as
// this host keeps no component models.
int path_model(int, const OzmAsmcomppath* path, OzmMdl* model) {
    *model = path->owner;
    return 0;
}
int item_init(int, OzmMdl model, int id, int type, OzmModelitem* item) {
    *item = OzmModelitem{type, id, model};
    return 0;
}

// Messages: keys the message file holds, as "key" -> text.
int message_to_buffer(int, char16_t* line, const char16_t*, const char* key, const void* arg0, const void*,
                      const void*, const void*, const void*, const void*, const void*, const void*,
                      const void*, const void*, const char*) {
    // An unknown key gives -28 and leaves line untouched, so a test can exercise the plug-in's
    // handling of a missing message.
    auto found = record().message_file.find(key);
    if (found == record().message_file.end()) {
        return -28;
    }
    std::u16string text = found->second;
    // The argument is read as wide text here, while message_display reads it as narrow text; the
    // void pointer does not tell them apart. A text "Hole" with argument "A1" becomes "Hole [A1]".
    if (arg0) {
        text += u" [" + std::u16string(static_cast<const char16_t*>(arg0)) + u"]";
    }
    std::copy(text.begin(), text.end(), line);
    line[text.size()] = 0;
    return 0;
}
// Records the key, not the message's text, so tests need no message file for it. Key "not_found"
// with argument "x.txt" is kept as "not_found|x.txt", and without an argument as the bare key.
int message_display(int, const char16_t*, const char* key, const void* arg0, const void*, const void*,
                    const void*, const void*, const void*, const void*, const void*, const void*, const void*,
                    const char*) {
    std::string shown = key;
    if (arg0) {
        shown += std::string("|") + static_cast<const char*>(arg0);
    }
    record().messages.push_back(shown);
    return 0;
}
int message_clear(int) {
    return 0;
}

// The handle is filled before the status is known, so a class that already exists still yields a
// usable handle along with the "exists" status. Its slots are kept, because try_emplace does not
// replace an entry. The call is counted either way.
int extdata_class_register(int, OzmMdl model, const char16_t* name, OzmExtdataClass* cls) {
    cls->p_model = model;
    std::u16string n(name);
    std::copy(n.begin(), n.end(), cls->class_name);
    cls->class_name[n.size()] = 0;
    record().extdata_calls++;
    return record().extdata.try_emplace(name).second ? 0 : OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS;
}
// Drops the class with all its slots and values. Unlike registration, this does not raise
// extdata_calls.
int extdata_class_unregister(int, OzmExtdataClass* cls) {
    return record().extdata.erase(cls->class_name) ? 0 : OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS;
}
// Builds the list as a host array, so the caller can release it with array_free. An empty list
// still gives a non-null pointer, with count 0. Each name must fit an OzmName with its terminating
// zero.
int names_array(const std::vector<std::u16string>& names, int* count, OzmName** out) {
    OzmArray array = nullptr;
    array_alloc(0, int(names.size()), sizeof(OzmName), 1, &array);
    auto* slots = static_cast<OzmName*>(array);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::copy(names[i].begin(), names[i].end(), slots[i]);
        slots[i][names[i].size()] = 0;
    }
    *count = int(names.size());
    *out = slots;
    return 0;
}
int extdata_class_names(int, OzmMdl, int* count, OzmName** names) {
    std::vector<std::u16string> list;
    for (auto& [name, slots] : record().extdata) {
        list.push_back(name);
    }
    return names_array(list, count, names);
}
// The class must be registered, or at() throws. A new slot starts with empty text and an existing
// one keeps its value. The slot handle is not filled, though reading and writing go by its p_class
// and slot_name, so the caller has to set both.
int extdata_slot_create(int, OzmExtdataClass* cls, const char16_t* name, OzmExtdataSlot*) {
    record().extdata_calls++;
    return record().extdata.at(cls->class_name).try_emplace(name).second ? 0
                                                                         : OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS;
}
int extdata_slot_names(int, OzmExtdataClass* cls, int* count, OzmName** names) {
    std::vector<std::u16string> list;
    for (auto& [name, value] : record().extdata.at(cls->class_name)) {
        list.push_back(name);
    }
    return names_array(list, count, names);
}
// Type and size are ignored: data is read as zero-terminated wide text. A slot that was never
// created comes into being here, but its class must exist.
int extdata_slot_write(int, OzmExtdataSlot* slot, int, int, int, const void* data) {
    record().extdata_calls++;
    record().extdata.at(slot->p_class->class_name)[slot->slot_name] = static_cast<const char16_t*>(data);
    return 0;
}
// Hands out a copy that the caller releases through extdata_free. The size counts characters
// without the terminating zero, so "abc" reports 3. An unknown class or slot throws.
int extdata_slot_read(int, OzmExtdataSlot* slot, int, int* type, int* size, void** data) {
    const std::u16string& value = record().extdata.at(slot->p_class->class_name).at(slot->slot_name);
    auto* copy = new char16_t[value.size() + 1];
    std::copy(value.begin(), value.end(), copy);
    copy[value.size()] = 0;
    *type = OZM_EXTDATA_WIDE_STRING;
    *size = int(value.size());
    *data = copy;
    return 0;
}
// Fits only the new[] copies from extdata_slot_read; name lists come from calloc and go through
// array_free.
int extdata_free(int, void** data) {
    delete[] static_cast<char16_t*>(*data);
    *data = nullptr;
    return 0;
}

} // namespace

// Created on first use. reset() assigns to this same object, so a reference a test holds stays
// valid and sees the cleared state.
Record& record() {
    static Record r;
    return r;
}

std::map<std::string, void*>& offered() {
    static std::map<std::string, void*> functions;
    return functions;
}

// Also wipes the options, parameters and message texts a test has put in, so those are set after
// this call.
void reset() {
    record() = Record();
    offered().clear();
    // The cast drops the signature, so the compiler cannot check it: each function's parameters
    // must match the type through which the plug-in calls that name.
    offered()["OzmToolkitUnicodeencodingIsEnabled_v"] = reinterpret_cast<void*>(&unicode_enabled);
    offered()["ozmdev_pass_version_info_v"] = reinterpret_cast<void*>(&pass_version_info);
    offered()["OzmRunmodeGet_v"] = reinterpret_cast<void*>(&run_mode_get);
    offered()["OzmEngineerDisplayversionGet_v"] = reinterpret_cast<void*>(&display_version_get);
    offered()["OzmUndoclearBypassInitialize_v"] = reinterpret_cast<void*>(&undo_bypass);
    offered()["OzmUIResourcepathStore_v"] = reinterpret_cast<void*>(&resource_path_store);
    offered()["OzmTrailfileCommentWrite_v"] = reinterpret_cast<void*>(&trail_write);
    offered()["OzmArrayAlloc_v"] = reinterpret_cast<void*>(&array_alloc);
    offered()["OzmArrayFree_v"] = reinterpret_cast<void*>(&array_free);
    offered()["OzmArraySizeGet_v"] = reinterpret_cast<void*>(&array_size);
    offered()["OzmArrayObjectAdd_v"] = reinterpret_cast<void*>(&array_add);
    offered()["OzmConfigoptGet_v"] = reinterpret_cast<void*>(&configopt_get);
    offered()["OzmParameterInit_v"] = reinterpret_cast<void*>(&parameter_init);
    offered()["OzmParameterCreate_v"] = reinterpret_cast<void*>(&parameter_create);
    offered()["OzmParameterValueGet_v"] = reinterpret_cast<void*>(&parameter_get);
    offered()["OzmParameterValueSet_v"] = reinterpret_cast<void*>(&parameter_set);
    offered()["OzmParameterDelete_v"] = reinterpret_cast<void*>(&parameter_delete);
    offered()["OzmUIMessageDialogDisplay_v"] = reinterpret_cast<void*>(&dialog_display);
    offered()["OzmMessageToBuffer_v"] = reinterpret_cast<void*>(&message_to_buffer);
    offered()["OzmMessageDisplay_v"] = reinterpret_cast<void*>(&message_display);
    offered()["OzmMessageClear_v"] = reinterpret_cast<void*>(&message_clear);
    offered()["OzmExtdataClassRegister_v"] = reinterpret_cast<void*>(&extdata_class_register);
    offered()["OzmExtdataClassUnregister_v"] = reinterpret_cast<void*>(&extdata_class_unregister);
    offered()["OzmExtdataClassNamesList_v"] = reinterpret_cast<void*>(&extdata_class_names);
    offered()["OzmExtdataSlotCreate_v"] = reinterpret_cast<void*>(&extdata_slot_create);
    offered()["OzmExtdataSlotNamesList_v"] = reinterpret_cast<void*>(&extdata_slot_names);
    offered()["OzmExtdataSlotWrite_v"] = reinterpret_cast<void*>(&extdata_slot_write);
    offered()["OzmExtdataSlotRead_v"] = reinterpret_cast<void*>(&extdata_slot_read);
    offered()["OzmExtdataFree_v"] = reinterpret_cast<void*>(&extdata_free);
    offered()["OzmSelectionAlloc_v"] = reinterpret_cast<void*>(&selection_alloc);
    offered()["OzmSelectionModelitemGet_v"] = reinterpret_cast<void*>(&selection_item);
    offered()["OzmSelectionAsmcomppathGet_v"] = reinterpret_cast<void*>(&selection_path);
    offered()["OzmSelectionCopy_v"] = reinterpret_cast<void*>(&selection_copy);
    offered()["OzmSelectionFree_v"] = reinterpret_cast<void*>(&selection_free);
    offered()["OzmAsmcomppathInit_v"] = reinterpret_cast<void*>(&path_init);
    offered()["OzmAsmcomppathMdlGet_v"] = reinterpret_cast<void*>(&path_model);
    offered()["OzmModelitemInit_v"] = reinterpret_cast<void*>(&item_init);
}

const std::vector<OzmHostFunctionEntry>& build_table() {
    table.clear();
    // std::map orders its keys as strcmp does for these ASCII names.
    for (auto& [name, function] : offered()) {
        // The entry borrows the map's key, so erasing a name from offered(), or calling reset(),
        // leaves the table's name pointers dangling until the next build.
        table.push_back({function, name.c_str()});
    }
    return table;
}

int attach(const char* version, const char* build, const char* text_dir, int language_key,
           char16_t* skew_message, const char* exec_path) {
    // Lets a test attach repeatedly: the earlier binding is dropped before build_table()
    // overwrites the table it was given.
    tvq::detach_from_host();
    const std::vector<OzmHostFunctionEntry>& entries = build_table();
    tvq::HostStart start;
    start.version = version;
    start.build = build;
    start.skew_message = skew_message;
    // A host's texts live as long as it does; callers may pass a temporary's.
    static std::string kept_text_dir, kept_exec_path;
    // The member stays null for a null argument, so a test can tell a missing directory from an
    // empty one. The next attach() overwrites the kept texts.
    kept_text_dir = text_dir ? text_dir : "";
    start.text_dir = text_dir ? kept_text_dir.c_str() : nullptr;
    if (exec_path) {
        kept_exec_path = exec_path;
        exec_path = kept_exec_path.c_str();
    }
    start.exec_path = exec_path;
    start.exec_path_wide = u"";
    start.application_id = 7;
    start.table = entries.data();
    start.table_count = static_cast<int>(entries.size());
    start.language_key = language_key;
    return tvq::attach_to_host(start, nullptr);
}

} // namespace fake_host

// Every serious-error report passes here first (the test links with
// --wrap=dbg_err_crash), is kept, and goes on to the real reporter.
extern "C" int __real_dbg_err_crash(const char* name, const char* format, ...);
// The linker sends calls of dbg_err_crash here, and the __real_ name reaches the original. Name
// "X" with format "bad %d" and 3 is kept as "X:  bad 3"; a null name or format counts as empty in
// that line, and the message is cut at 511 bytes.
extern "C" int __wrap_dbg_err_crash(const char* name, const char* format, ...) {
    char message[512] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    std::string line = std::string(name ? name : "") + ":  " + message;
    fake_host::record().reports.push_back(line);
    // The arguments are already used up, so the finished text is passed on. It goes through "%s"
    // because a percent sign in it would otherwise be taken as a conversion.
    return __real_dbg_err_crash(name, "%s", message);
}
