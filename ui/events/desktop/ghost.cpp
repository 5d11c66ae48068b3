// Ghost sessions: the option words, ghost data files and ghost.txt, and replaying ghost lines. The
// file table is kept sorted by name, extension, size and file name, so that one file saved twice is
// written once.
#include "ui/events/desktop/ghost.h"

#include "ui/events/desktop/ghost_arguments.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/events/hidden_env.h"
#include "ui/events/trail/playback.h"
#include "ui/graphics/images/image.h"
#include "ui/resources/parser/search_path.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/tokens.h"
#include "coretools/build_code.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/events/settings/colors.h"
#include "ui/kernel/redraw_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr ui_hidden_name kOptionSwitch = ui_hide("UI_GHOST");
constexpr ui_hidden_name kDirectorySwitch = ui_hide("UI_GHOST_DIRECTORY");
constexpr size_t kOptionLength = 255;
constexpr size_t kWordLength = 63;
constexpr int kFileFound = 0;
constexpr int kFileData = 1;
constexpr int kCreate = 2;
constexpr int kCreateFromText = 3;
constexpr int kDestroy = 4;
constexpr int kManage = 5;
constexpr int kUnmanage = 6;
constexpr int kActivate = 7;
constexpr int kExit = 8;
constexpr int kModify = 9;
constexpr int kExecute = 10;
constexpr int kGlobalModify = 11;
constexpr int kGlobalExecute = 12;
constexpr int kBegin = 13;
constexpr int kEnd = 14;
constexpr int kPerform = 15;
constexpr int kTrailText = 16;
// The notifications whose callbacks are recorded: Resize, DestroyNotify, PreManageNotify,
// PostManageNotify, ChildResize, InstantiateNotify and CommandInitialize.
constexpr int kNotificationActions[] = {6, 43, 63, 64, 73, 75, 95};
// States of a pending callback.
constexpr int kBeginPending = 13;
constexpr int kBeginWritten = 14;
// Storage kinds of attribute values.
constexpr int kIntegerKind = 1;
constexpr int kTextKind = 3;
constexpr int kWideTextKind = 4;
constexpr int kBitKind = 6;
constexpr int kByteKind = 7;
constexpr int kShortKind = 8;

// Every integer storage kind is read and written as an integer.
int ValueKind(int attribute) {
    const int type = _ui_attr_data_type(attribute);
    return type == kBitKind || type == kByteKind || type == kShortKind ? kIntegerKind : type;
}
// The attribute ids a Modify line may replay.
constexpr int kFirstReplayedAttribute = 1;
constexpr int kLastReplayedAttribute = 775;
constexpr int kFirstReplayedAction = 1;
constexpr int kLastReplayedAction = 135;
constexpr int kTrailEndAction = 56;
constexpr int kCloseAction = 5;
constexpr int kOpenSpy = 6084;
constexpr int kFirstReplayedOperation = 2001;
constexpr int kLastReplayedOperation = 2448;
constexpr int kAddComponentOperation = 2053;
constexpr int kLoadCompiledResource = 6065;
constexpr int kStyleAttribute = 4045;
// The global attributes a session replays: integers, and the style's name as text.
constexpr int kGlobalIntegers[] = {4009, 4029, 4030, 4033, 4040, 4056};
const char16_t kDesktopName[] = u"UI Desktop";

// The global operations a session replays.
const ui_ghost_operation_row kGlobalOperations[] = {
    {6017, "SetColorRGB", {8, 10}, 0},
    {6019, "CopyColor", {8, 8}, 0},
    {6020, "ResetColor", {8}, 0},
    {6023, "RemoveColorScheme", {13}, 0},
    {6031, "SetImageInfo", {13, 22, 25}, 0},
    {6032, "RemoveImage", {13}, 0},
    {6045, "CreateDialogComponent", {13, 2}, 0},
    {6054, "DestroyDialogResource", {13}, 0},
    {6055, "SetTempColorScheme", {13, 8}, 0},
    {6070, "RemoveStyle", {13}, 0},
    {6079, "CreateVirtualDialogComponent", {13, 13, 13, 2}, 0},
    {6082, "SetStylePrefixes", {29, 32, 32}, 0},
};

const ui_ghost_operation_row* GlobalRow(int operation) {
    for (const ui_ghost_operation_row& row : kGlobalOperations) {
        if (row.code == operation) {
            return &row;
        }
    }
    return nullptr;
}

const char* const kKindNames[] = {"File",   "File",     "Create",   "Create",       "Destroy",       "Manage",
                                  "Unmanage", "Activate", "Exit",   "Modify",       "Execute",       "GlobalModify",
                                  "GlobalExecute", "Begin", "End", "Perform", "Trail"};
constexpr int kKinds = int(sizeof kKindNames / sizeof kKindNames[0]);

struct GhostFile {
    std::string file;
    std::u16string name;
    std::u16string extension;
    int32_t size;
    std::u16string path;
};

bool Before(const GhostFile& a, const GhostFile& b) {
    return std::tie(a.name, a.extension, a.size, a.file) < std::tie(b.name, b.extension, b.size, b.file);
}

// A callback the recorder is inside of; its Begin line is written only once it does something.
struct PendingCallback {
    int state;
    std::string device;
    std::string component;
    DBHandle handle;
    int action;
};

// The lines recorded inside one run of a callback, replayed at the next run that has none used.
struct LineList {
    std::vector<std::u16string> lines;
    bool used = false;
};

struct CallbackGroup {
    std::string device;
    std::string component;
    int action;
    std::vector<LineList> lists;
};

bool GroupBefore(const CallbackGroup& a, const CallbackGroup& b) {
    return std::tie(a.device, a.component, a.action) < std::tie(b.device, b.component, b.action);
}

struct GhostState {
    std::vector<PendingCallback> pending;
    std::vector<CallbackGroup> groups;
    // The group that collects the lines being read, by its key.
    std::optional<CallbackGroup> current;
    int nesting = 0;
    std::vector<GhostFile> files;
    int written = 0;
    FILE* text = nullptr;
    bool text_failed = false;
    const ui_ghost_device_calls* calls = nullptr;
    // The application's callbacks stop running once replayed devices stand in for them.
    bool callbacks_ended = false;
};

GhostState& ghost() {
    static GhostState* g = [] {
        auto* state = new GhostState;
        state->files.reserve(256);
        return state;
    }();
    return *g;
}

// The names a ghost line gives a component: its device's and its own (empty when it has none).
std::string DeviceName(DBHandle component) {
    char device[256] = "";
    _ui_krn_get_device_name(component, device);
    return device;
}

std::string ComponentName(DBHandle component) {
    const char* name = _ui_krn_component_name(component);
    return name != nullptr ? name : "";
}

const std::string& Option() {
    static const std::string option = [] {
        const char* value = _ui_getenv_hidden(kOptionSwitch);
        std::string text = value != nullptr ? std::string(value).substr(0, kOptionLength) : std::string();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    }();
    return option;
}

// The ghost directory with its separator, empty for the current one.
const std::string& Directory() {
    static const std::string directory = [] {
        const char* value = _ui_getenv_hidden(kDirectorySwitch);
        if (value == nullptr || *value == '\0' || btk_is_directory(value) != 1) {
            return std::string();
        }
        std::string text = value;
        if (text.back() != '/') {
            text += '/';
        }
        return text;
    }();
    return directory;
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Wide(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// An extension that keeps the ghost file's name inside the ghost directory: none, or "." and
// letters and digits.
bool ExtensionOk(const char16_t* extension) {
    if (extension == nullptr || *extension == 0) {
        return true;
    }
    const std::u16string_view text(extension);
    return text.size() > 1 && text.front() == u'.' && std::all_of(text.begin() + 1, text.end(), [](char16_t c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
           });
}

void WriteLine(const char* kind, std::initializer_list<std::u16string> values, const std::u16string& tail = {});

std::u16string Token(std::u16string_view text) {
    return _ui_parser_write_wstr(text);
}

std::u16string Token(const char* text) {
    return _ui_parser_write_str(text != nullptr ? text : "");
}

void WriteCallbackLine(const char* kind, const std::string& device, const std::string& component, int action) {
    WriteLine(kind, {Token(device.c_str()), Token(component.c_str()), Token(_ui_action_word(action)),
                     _ui_parser_write_int(action)});
}

// The Begin lines of the callbacks still pending, outermost first, with the names of that moment.
void WritePendingBegins() {
    for (PendingCallback& callback : ghost().pending) {
        if (callback.state != kBeginPending) {
            continue;
        }
        callback.device = DeviceName(callback.handle);
        callback.component = ComponentName(callback.handle);
        callback.state = kBeginWritten;
        WriteCallbackLine("Begin", callback.device, callback.component, callback.action);
    }
}

// A ghost line of text values; `tail`, when given, goes on a continuation line.
void WriteLine(const char* kind, std::initializer_list<std::u16string> values, const std::u16string& tail) {
    const std::string_view name = kind;
    if (name != "Begin" && name != "End") {
        WritePendingBegins();
    }
    std::u16string line = u"~ Ghost" + Wide(kind);
    for (const std::u16string& value : values) {
        line += value;
    }
    if (!tail.empty()) {
        line += u" \\\n" + tail;
    }
    line += u"\n";
    _ui_trail_write_text(line.c_str());
}

// Device lines: the device name, and for Create the resource name.
int RecordDevice(int kind, va_list* arguments) {
    const char* device = va_arg(*arguments, const char*);
    if (device == nullptr || *device == '\0') {
        return -1;
    }
    if (kind != kCreate && kind != kCreateFromText) {
        WriteLine(kKindNames[kind], {Token(device)});
        return 0;
    }
    const char* resource = va_arg(*arguments, const char*);
    if (resource == nullptr || *resource == '\0') {
        return -1;
    }
    if (kind == kCreateFromText) {
        const char* text = va_arg(*arguments, const char*);
        if (text == nullptr || *text == '\0' ||
            _ui_ghost_write_file(Wide(resource).c_str(), u".res", text, int32_t(std::strlen(text))) != 0) {
            return -1;
        }
    }
    WriteLine(kKindNames[kind], {Token(device), Token(resource)});
    return 0;
}

// Modify lines of the value types a trail writes as one token; a password field's Value as
// asterisks.
int RecordModify(va_list* arguments) {
    const auto component = DBHandle(va_arg(*arguments, uint32_t));
    const int attribute = va_arg(*arguments, int);
    const intptr_t value = va_arg(*arguments, intptr_t);
    if (_ui_krn_is_virtual(component) || _ui_krn_appl_attr_allowed(component, attribute) != 1) {
        return -1;
    }
    std::u16string written;
    switch (ValueKind(attribute)) {
    case kIntegerKind:
        written = _ui_parser_write_int(int32_t(value));
        break;
    case kTextKind:
        written = Token(reinterpret_cast<const char*>(value));
        break;
    case kWideTextKind: {
        const auto* text = reinterpret_cast<const char16_t*>(value);
        std::u16string shown = text != nullptr ? text : u"";
        if (attribute == uiattr::kValue && _ui_krn_has_attr(component, uiattr::kPassword) &&
            _ui_attr_retrieve_int(component, uiattr::kPassword) != 0) {
            shown.assign(shown.size(), u'*');
        }
        written = Token(shown);
        break;
    }
    default:
        // Doubles, arrays and pointers are not recorded here.
        return -1;
    }
    WriteLine("Modify",
              {Token(DeviceName(component).c_str()), Token(ComponentName(component).c_str()), Token(_ui_attr_name_text(component, attribute)),
               _ui_parser_write_int(attribute)},
              written);
    return 0;
}

// The recorded arguments continue the line, each on a line of its own.
std::u16string ArgumentTail(const std::vector<std::u16string>& texts) {
    std::u16string tail;
    for (size_t i = 0; i < texts.size(); ++i) {
        tail += (i > 0 ? u" \\\n" : u"") + texts[i];
    }
    return tail;
}

// Execute lines of operations the ghost table lists for the component's class.
int RecordExecute(va_list* arguments) {
    const auto component = DBHandle(va_arg(*arguments, uint32_t));
    const int operation = va_arg(*arguments, int);
    va_list* list = va_arg(*arguments, va_list*);
    if (component == DB_NULL_HANDLE || _ui_krn_is_virtual(component)) {
        return -1;
    }
    const int class_id = _ui_krn_get_class_id(component);
    const ui_ghost_operation_row* row = _ui_krn_ghost_operation_row(operation, class_id);
    if (row == nullptr) {
        return -1;
    }
    std::vector<std::u16string> texts;
    ui_krn_args cursor(list);
    if (!_ui_ghost_write_arguments(class_id, operation, row->kinds, &cursor, &texts)) {
        return -1;
    }
    WriteLine("Execute",
              {Token(DeviceName(component).c_str()), Token(ComponentName(component).c_str()), Token(row->name),
               _ui_parser_write_int(operation)},
              ArgumentTail(texts));
    return 0;
}

int RecordGlobalExecute(va_list* arguments) {
    const int operation = va_arg(*arguments, int);
    va_list* list = va_arg(*arguments, va_list*);
    const ui_ghost_operation_row* row = GlobalRow(operation);
    if (row == nullptr) {
        return -1;
    }
    std::vector<std::u16string> texts;
    ui_krn_args cursor(list);
    if (!_ui_ghost_write_arguments(0, operation, row->kinds, &cursor, &texts)) {
        return -1;
    }
    WriteLine("GlobalExecute", {Token(row->name), _ui_parser_write_int(operation)}, ArgumentTail(texts));
    return 0;
}

int RecordGlobalModify(va_list* arguments) {
    const int attribute = va_arg(*arguments, int);
    const intptr_t value = va_arg(*arguments, intptr_t);
    if (attribute == kStyleAttribute) {
        WriteLine("GlobalModify", {_ui_parser_write_int(attribute)}, Token(reinterpret_cast<const char*>(value)));
        return 0;
    }
    if (std::find(std::begin(kGlobalIntegers), std::end(kGlobalIntegers), attribute) == std::end(kGlobalIntegers)) {
        return -1;
    }
    WriteLine("GlobalModify", {_ui_parser_write_int(attribute)}, _ui_parser_write_int(int32_t(value)));
    return 0;
}

bool IsNotification(int action) {
    return std::find(std::begin(kNotificationActions), std::end(kNotificationActions), action) !=
           std::end(kNotificationActions);
}

// Begin, End and Perform of a notification's callbacks.
int RecordCallback(int kind, va_list* arguments) {
    const auto component = DBHandle(va_arg(*arguments, uint32_t));
    const int action = va_arg(*arguments, int);
    if (!IsNotification(action)) {
        return -1;
    }
    GhostState& g = ghost();
    if (kind == kBegin) {
        g.pending.push_back({kBeginPending, "", "", component, action});
        return 0;
    }
    if (kind == kEnd) {
        if (g.pending.empty() || g.pending.back().handle != component || g.pending.back().action != action) {
            return -1;
        }
        const PendingCallback callback = g.pending.back();
        g.pending.pop_back();
        if (callback.state == kBeginWritten) {
            WriteCallbackLine("End", callback.device, callback.component, callback.action);
        }
        return 0;
    }
    WriteCallbackLine("Perform", DeviceName(component), ComponentName(component), action);
    return 0;
}

int RecordFoundFile(va_list* arguments) {
    const auto* name = va_arg(*arguments, const char16_t*);
    const auto* extension = va_arg(*arguments, const char16_t*);
    const auto* path = va_arg(*arguments, const char16_t*);
    if (path == nullptr) {
        return -1;
    }
    FILE* file = btk_fopen(Narrow(path).c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    std::vector<char> data;
    char buffer[4096];
    for (size_t got; (got = btk_fread(buffer, 1, sizeof buffer, file)) > 0;) {
        data.insert(data.end(), buffer, buffer + got);
    }
    btk_fclose(file);
    if (data.size() > size_t(INT32_MAX)) {
        return -1;
    }
    return _ui_ghost_write_file(name, extension, data.data(), int32_t(data.size()));
}

int RecordFileData(va_list* arguments) {
    const auto* name = va_arg(*arguments, const char16_t*);
    const auto* extension = va_arg(*arguments, const char16_t*);
    const void* data = va_arg(*arguments, const void*);
    const int32_t size = va_arg(*arguments, int32_t);
    // Data in memory is a compiled resource.
    const bool resource = extension != nullptr && std::u16string_view(extension) == u".res";
    return _ui_ghost_write_file(name, resource ? u".crc" : extension, data, size);
}

int PlayFile(const char16_t* values) {
    std::u16string name;
    std::u16string extension;
    std::string file_name;
    if (!_ui_ghost_read_file_line(values, &name, &extension, &file_name)) {
        return -1;
    }
    GhostFile record{file_name, name, extension, 0, Wide(Directory() + file_name)};
    auto& files = ghost().files;
    const auto same = [&](const GhostFile& f) {
        return f.name == record.name && f.extension == record.extension && f.size == 0 && f.path == record.path;
    };
    if (std::any_of(files.begin(), files.end(), same)) {
        return -1;
    }
    files.insert(std::upper_bound(files.begin(), files.end(), record, Before), record);
    if (record.extension == u".crc" && _ui_compiled_resources_on() == 1) {
        // A compiled copy goes into the store at once; the resource reader would not look for it.
        int same = 0;
        _ui_krn_global_do_operation(kLoadCompiledResource, (Directory() + file_name).c_str(),
                                    Narrow(record.name).c_str(), &same);
    }
    return 0;
}

// The values of a line with its continuations (a backslash ending a line) joined: between values
// the break becomes a blank, inside a long text it goes, as the text was only broken for its width.
std::u16string Joined(const char16_t* values) {
    std::u16string text;
    bool quoted = false;
    for (const char16_t* c = values; *c != 0; ++c) {
        const char16_t* end = c[0] == u'\\' && c[1] == u'\r' ? c + 2 : c + 1;
        if (c[0] == u'\\' && *end == u'\n') {
            if (!quoted) {
                text += u' ';
            }
            c = end;
            continue;
        }
        if (quoted && c[0] == u'\\' && c[1] != 0) {
            text += c[0];
            text += c[1];
            ++c;
            continue;
        }
        if (*c == u'`' || *c == u'"') {
            quoted = !quoted;
        }
        text += *c;
    }
    return text;
}

// A text value that names something: present and not empty.
bool ReadName(const char16_t** cursor, std::string* name) {
    return _ui_parser_read_str(cursor, name) == 1 && !name->empty();
}

// The callbacks of the application stop once the replay makes what they would have made.
void EndCallbacksOnce() {
    GhostState& g = ghost();
    if (!g.callbacks_ended) {
        g.callbacks_ended = true;
        _ui_end_callback_processing();
    }
}

int PlayDevice(int kind, const char16_t* values) {
    GhostState& g = ghost();
    std::string device;
    std::string resource;
    if (g.calls == nullptr || !_ui_ghost_read_device_line(kind, values, &device, &resource)) {
        return -1;
    }
    switch (kind) {
    case kCreate:
    case kCreateFromText:
        EndCallbacksOnce();
        return g.calls->create(device.c_str(), resource.c_str());
    case kDestroy:
        return g.calls->destroy(device.c_str());
    case kManage:
        return g.calls->manage(device.c_str());
    case kUnmanage:
        return g.calls->unmanage(device.c_str());
    case kActivate:
        return g.calls->activate(device.c_str());
    default:
        return g.calls->exit(device.c_str(), 0) == 0 ? -2 : -1;
    }
}

int PlayModify(const char16_t* values) {
    GhostState& g = ghost();
    ui_ghost_modify_line line;
    if (g.calls == nullptr || !_ui_ghost_read_modify_line(values, &line)) {
        return -1;
    }
    const intptr_t value = line.type == kIntegerKind ? intptr_t(line.integer)
                           : line.type == kTextKind  ? reinterpret_cast<intptr_t>(line.text.c_str())
                                                     : reinterpret_cast<intptr_t>(line.wide.c_str());
    return g.calls->modify(line.device.c_str(), line.component.c_str(), line.attribute, value,
                           line.type == kIntegerKind ? 1 : 0);
}

// The named component of a line: the device itself for its own name.
DBHandle FindComponent(const std::string& device, const std::string& component) {
    const DBHandle dialog = _ui_krn_global_device_hash_find(device.c_str());
    return dialog == DB_NULL_HANDLE || component == device ? dialog : _ui_krn_find_instance(dialog, component.c_str());
}

// The values after the operation's name and number, split into the recorded arguments' texts.
bool ReadOperation(const char16_t** cursor, int32_t* operation) {
    std::string name;
    return _ui_parser_read_str(cursor, &name) == 1 && _ui_parser_read_int(cursor, operation) == 1;
}

// An operation over read-back words, through the kernel's variadic entries (classes may hand the
// list on as it is): the words travel as that many pointer-sized arguments.
constexpr int kCallWords = 48;

int GlobalVariadic(int operation, ...) {
    va_list list;
    va_start(list, operation);
    const int result = _ui_krn_global_do_voperation(operation, &list);
    va_end(list);
    return result;
}

int ComponentVariadic(DBHandle component, int operation, ...) {
    va_list list;
    va_start(list, operation);
    const int result = _ui_krn_do_operation(component, operation, &list);
    va_end(list);
    return result;
}

template <size_t... I> int GlobalWithWords(int operation, const intptr_t* w, std::index_sequence<I...>) {
    return GlobalVariadic(operation, w[I]...);
}

template <size_t... I>
int ComponentWithWords(DBHandle component, int operation, const intptr_t* w, std::index_sequence<I...>) {
    return ComponentVariadic(component, operation, w[I]...);
}

bool HasDouble(const ui_ghost_operation_row& row) {
    return std::find(std::begin(row.kinds), std::end(row.kinds), 12) != std::end(row.kinds);
}

int PlayExecute(const char16_t* values) {
    const std::u16string text = Joined(values);
    const char16_t* cursor = text.c_str();
    std::string device;
    std::string component;
    int32_t operation = 0;
    if (!ReadName(&cursor, &device) || !ReadName(&cursor, &component) || !ReadOperation(&cursor, &operation) ||
        operation < kFirstReplayedOperation || operation > kLastReplayedOperation) {
        return -1;
    }
    if (operation == kAddComponentOperation && Wide(device) == kDesktopName && Wide(component) == kDesktopName) {
        EndCallbacksOnce();
    }
    const DBHandle target = FindComponent(device, component);
    const int class_id = target != DB_NULL_HANDLE ? _ui_krn_get_class_id(target) : 0;
    const ui_ghost_operation_row* row = _ui_krn_ghost_operation_row(operation, class_id);
    ui_ghost_arguments arguments;
    if (target == DB_NULL_HANDLE || row == nullptr ||
        !_ui_ghost_read_arguments(class_id, operation, row->kinds, {cursor}, &arguments)) {
        return -1;
    }
    int result = 0;
    if (HasDouble(*row)) {
        // A double does not travel as a word of a variadic call; the flat words carry it.
        arguments.words.resize(arguments.words.size() + kCallWords, 0);
        ui_krn_args words(arguments.words.data());
        result = _ui_krn_do_operation_args(target, operation, &words);
    } else {
        if (arguments.words.size() > size_t(kCallWords)) {
            return -1;
        }
        arguments.words.resize(kCallWords, 0);
        result = ComponentWithWords(target, operation, arguments.words.data(), std::make_index_sequence<kCallWords>());
    }
    return result == -1 ? -1 : 0;
}

int PlayGlobalExecute(const char16_t* values) {
    const std::u16string text = Joined(values);
    const char16_t* cursor = text.c_str();
    int32_t operation = 0;
    const ui_ghost_operation_row* row = ReadOperation(&cursor, &operation) ? GlobalRow(operation) : nullptr;
    ui_ghost_arguments arguments;
    if (row == nullptr || !_ui_ghost_read_arguments(0, operation, row->kinds, {cursor}, &arguments) ||
        arguments.words.size() > size_t(kCallWords)) {
        return -1;
    }
    arguments.words.resize(kCallWords, 0);
    return GlobalWithWords(operation, arguments.words.data(), std::make_index_sequence<kCallWords>()) == -1 ? -1 : 0;
}

int PlayGlobalModify(const char16_t* values) {
    const std::u16string text = Joined(values);
    const char16_t* cursor = text.c_str();
    int32_t attribute = 0;
    if (_ui_parser_read_int(&cursor, &attribute) != 1) {
        return -1;
    }
    if (attribute == kStyleAttribute) {
        std::string style;
        if (_ui_parser_read_str(&cursor, &style) != 1 ||
            _ui_krn_global_modify(attribute, reinterpret_cast<intptr_t>(style.c_str()), 0) != 0) {
            return -1;
        }
        DBHandle* devices = nullptr;
        const int count = _ui_krn_get_device_list(&devices);
        if (devices != nullptr) {
            freemem(devices);
        }
        if (count <= 0) {
            _ui_color_mark_changed();
        }
        return 0;
    }
    int32_t value = 0;
    if (std::find(std::begin(kGlobalIntegers), std::end(kGlobalIntegers), attribute) == std::end(kGlobalIntegers) ||
        _ui_parser_read_int(&cursor, &value) != 1) {
        return -1;
    }
    return _ui_krn_global_modify(attribute, intptr_t(value), 0) != 0 ? -1 : 0;
}

std::vector<CallbackGroup>::iterator FindGroup(const std::string& device, const std::string& component, int action) {
    auto& groups = ghost().groups;
    const CallbackGroup key{device, component, action, {}};
    const auto at = std::lower_bound(groups.begin(), groups.end(), key, GroupBefore);
    return at != groups.end() && !GroupBefore(key, *at) ? at : groups.end();
}

bool SameGroup(const CallbackGroup& group, const std::string& device, const std::string& component, int action) {
    return group.device == device && group.component == component && group.action == action;
}

int PlayBegin(const char16_t* values) {
    GhostState& g = ghost();
    std::string device;
    std::string component;
    int32_t action = 0;
    if (!_ui_ghost_read_callback_line(values, &device, &component, &action)) {
        return -1;
    }
    auto group = FindGroup(device, component, action);
    if (group == g.groups.end()) {
        CallbackGroup created{device, component, action, {}};
        group = g.groups.insert(std::upper_bound(g.groups.begin(), g.groups.end(), created, GroupBefore), created);
    }
    group->lists.emplace_back();
    g.current = CallbackGroup{device, component, action, {}};
    g.nesting = 0;
    return 0;
}

int PlayEnd(const char16_t* values) {
    GhostState& g = ghost();
    std::string device;
    std::string component;
    int32_t action = 0;
    if (!_ui_ghost_read_callback_line(values, &device, &component, &action)) {
        return -1;
    }
    if (g.current && SameGroup(*g.current, device, component, action)) {
        g.current.reset();
    }
    return 0;
}

// While a group collects: true when the line was taken into it (or dropped), false for the End
// that closes it.
bool Collect(int kind, const char16_t* line) {
    GhostState& g = ghost();
    if (kind == kEnd) {
        std::string device;
        std::string component;
        int32_t action = 0;
        if (g.nesting == 0 && _ui_ghost_read_callback_line(_ui_ghost_line_values(line), &device, &component, &action) &&
            SameGroup(*g.current, device, component, action)) {
            return false;
        }
        --g.nesting;
    } else if (kind == kBegin) {
        ++g.nesting;
    }
    if (kind >= 0) {
        const auto group = FindGroup(g.current->device, g.current->component, g.current->action);
        if (group != g.groups.end() && !group->lists.empty()) {
            group->lists.back().lines.emplace_back(line);
        }
    }
    return true;
}

// The application's own callback runs: at its Begin the lines of its next recorded run are
// replayed, at its End the used runs are let go.
int LiveCallback(int kind, va_list* arguments) {
    const auto handle = DBHandle(va_arg(*arguments, uint32_t));
    const int action = va_arg(*arguments, int);
    if (!IsNotification(action)) {
        return -1;
    }
    GhostState& g = ghost();
    auto group = FindGroup(DeviceName(handle), ComponentName(handle), action);
    if (group == g.groups.end()) {
        return -1;
    }
    if (kind == kBegin) {
        const auto list = std::find_if(group->lists.begin(), group->lists.end(), [](const LineList& l) { return !l.used; });
        if (list == group->lists.end()) {
            return -1;
        }
        list->used = true;
        // Replaying may add groups and lists, so the lines are copied first.
        const std::vector<std::u16string> lines = list->lines;
        for (const std::u16string& line : lines) {
            _ui_ghost_replay_line(line.c_str());
        }
        return 0;
    }
    const auto unused = std::find_if(group->lists.begin(), group->lists.end(), [](const LineList& l) { return !l.used; });
    group->lists.erase(group->lists.begin(), unused);
    if (group->lists.empty()) {
        g.groups.erase(group);
    }
    return 0;
}

// A Perform line runs the action's callbacks on the named component at once.
int PlayPerform(const char16_t* values) {
    std::string device;
    std::string component;
    int32_t action = 0;
    if (!_ui_ghost_read_callback_line(values, &device, &component, &action)) {
        return -1;
    }
    const DBHandle target = FindComponent(device, component);
    if (target == DB_NULL_HANDLE) {
        return -1;
    }
    return _ui_krn_callback_regardless(target, action, nullptr, nullptr, nullptr, 1) == -1 ? -1 : 0;
}

int Play(int kind, const char16_t* values) {
    if (kind == kFileFound || kind == kFileData) {
        return PlayFile(values);
    }
    if (kind >= kCreate && kind <= kExit) {
        return PlayDevice(kind, values);
    }
    if (kind == kModify) {
        return PlayModify(values);
    }
    if (kind == kExecute) {
        return PlayExecute(values);
    }
    if (kind == kGlobalModify) {
        return PlayGlobalModify(values);
    }
    if (kind == kGlobalExecute) {
        return PlayGlobalExecute(values);
    }
    if (kind == kBegin) {
        return PlayBegin(values);
    }
    if (kind == kEnd) {
        return PlayEnd(values);
    }
    if (kind == kPerform) {
        return PlayPerform(values);
    }
    // Lines of the other kinds are not replayed.
    return -1;
}

// Closing a dialog left open at the end of the replay ends the program.
int ExitOnClose(void*, void*) {
    std::exit(0);
}

// The end of the trail: the dialogs still shown wait to be closed, without input from the trail;
// with none, or with the word "exit", the program ends.
int TrailEnded(void*, void*) {
    DBHandle* devices = nullptr;
    const int count = _ui_krn_get_device_list(&devices);
    bool shown = false;
    for (int i = 0; devices != nullptr && i < count; ++i) {
        if (_ui_krn_is_managed(devices[i]) == 1 && _ui_attr_retrieve_int(devices[i], uiattr::kMapped) != 0) {
            _ui_attr_modify_int(devices[i], uiattr::k_UserInput, 0);
            _ui_krn_set_action(devices[i], kCloseAction, reinterpret_cast<void*>(ExitOnClose), nullptr, nullptr);
            shown = true;
        }
    }
    if (devices != nullptr) {
        freemem(devices);
    }
    if (!shown || _ui_ghost_option("exit") != 0) {
        std::exit(0);
    }
    if (_ui_ghost_option("spy") != 0) {
        _ui_krn_global_do_operation(kOpenSpy);
    }
    return 0;
}

// The replay's end-of-trail handler stands alone.
void TakeTrailEnd() {
    while (_ui_krn_global_action_exists(kTrailEndAction) == 1 &&
           _ui_krn_global_remove_action(kTrailEndAction, nullptr) == 0) {
    }
    _ui_krn_global_add_action(kTrailEndAction, TrailEnded, nullptr, nullptr);
}

} // namespace

int _ui_ghost_trail_ended() {
    return TrailEnded(nullptr, nullptr);
}

bool _ui_ghost_read_device_line(int kind, const char16_t* values, std::string* device, std::string* resource) {
    const std::u16string text = Joined(values);
    const char16_t* cursor = text.c_str();
    resource->clear();
    if (kind < kCreate || kind > kExit || !ReadName(&cursor, device)) {
        return false;
    }
    return (kind != kCreate && kind != kCreateFromText) || ReadName(&cursor, resource);
}

bool _ui_ghost_read_callback_line(const char16_t* values, std::string* device, std::string* component,
                                  int32_t* action) {
    const std::u16string text = Joined(values);
    const char16_t* cursor = text.c_str();
    std::string word;
    return ReadName(&cursor, device) && ReadName(&cursor, component) && _ui_parser_read_str(&cursor, &word) == 1 &&
           _ui_parser_read_int(&cursor, action) == 1 && *action >= kFirstReplayedAction &&
           *action <= kLastReplayedAction;
}

int _ui_ghost_has_callback_lines(uint32_t component, int action) {
    if (_ui_ghost_playback_on() == 0) {
        return 0;
    }
    return FindGroup(DeviceName(DBHandle(component)), ComponentName(DBHandle(component)), action) !=
                   ghost().groups.end()
               ? 1
               : 0;
}

bool _ui_ghost_read_modify_line(const char16_t* values, ui_ghost_modify_line* line) {
    const std::u16string text = Joined(values);
    const char16_t* cursor = text.c_str();
    std::string attribute_name;
    if (!ReadName(&cursor, &line->device) || !ReadName(&cursor, &line->component) ||
        _ui_parser_read_str(&cursor, &attribute_name) != 1 || _ui_parser_read_int(&cursor, &line->attribute) != 1 ||
        line->attribute < kFirstReplayedAttribute || line->attribute > kLastReplayedAttribute) {
        return false;
    }
    line->type = ValueKind(line->attribute);
    switch (line->type) {
    case kIntegerKind:
        return _ui_parser_read_int(&cursor, &line->integer) == 1;
    case kTextKind:
        return _ui_parser_read_str(&cursor, &line->text) == 1;
    case kWideTextKind:
        return _ui_parser_read_wstr(&cursor, &line->wide) == 1;
    default:
        return false;
    }
}

void _ui_ghost_set_device_calls(const ui_ghost_device_calls* calls) {
    ghost().calls = calls;
}

int _ui_ghost_option(const char* word) {
    return word != nullptr && *word != '\0' && Option().find(word) != std::string::npos ? 1 : 0;
}

int _ui_ghost_playback_on() {
    static const int on = [] {
        const int play = _ui_ghost_option("play");
        if (play != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using ghost session playback");
        }
        return play;
    }();
    // Taken once the decision stands, since the action table may ask again.
    static bool trail_end_taken = false;
    if (on != 0 && !trail_end_taken) {
        trail_end_taken = true;
        TakeTrailEnd();
        // The replay writes no trail of its own.
        _ui_trail_output_enable(0);
        if (_ui_ghost_option("anim") != 0) {
            mouse_animation_set(1);
        }
        if (_ui_ghost_option("skip") != 0) {
            _ui_trail_set_offer_unknown(0);
        }
        // A replay finds the images the session saw, PNG files first, unless told otherwise.
        _ui_image_set_png_first(_ui_ghost_option("bif") != 0 ? 0 : 1);
    }
    return on;
}

int _ui_ghost_recording_on() {
    static const int on = [] {
        const int record = _ui_ghost_option("rec") != 0 && _ui_ghost_playback_on() == 0 ? 1 : 0;
        if (record != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using ghost session recording");
            // Ghost lines are trail lines.
            _ui_trail_output_enable(1);
        }
        return record;
    }();
    return on;
}

int _ui_ghost_write_file(const char16_t* name, const char16_t* extension, const void* data, int32_t size) {
    if (size <= 0 || data == nullptr || !ExtensionOk(extension)) {
        return -1;
    }
    GhostState& g = ghost();
    GhostFile record{"", name != nullptr ? name : u"", extension != nullptr ? extension : u"", size, u""};
    const auto kept = std::find_if(g.files.begin(), g.files.end(), [&](const GhostFile& f) {
        return f.name == record.name && f.extension == record.extension && f.size == record.size;
    });
    if (kept != g.files.end()) {
        return 0;
    }
    char file_name[64];
    std::snprintf(file_name, sizeof file_name, "ghost%06d%s", g.written + 1, Narrow(record.extension).c_str());
    record.file = file_name;
    FILE* file = btk_fopen((Directory() + record.file).c_str(), "wb");
    if (file == nullptr) {
        return -1;
    }
    const bool written = btk_fwrite(data, 1, size_t(size), file) == size_t(size);
    if (btk_fclose(file) != 0 || !written) {
        return -1;
    }
    ++g.written;
    g.files.insert(std::upper_bound(g.files.begin(), g.files.end(), record, Before), record);
    WriteLine("File", {Token(record.name), Token(record.extension), Token(Wide(record.file))});
    return 0;
}

int _ui_ghost_write_text(const char16_t* text) {
    GhostState& g = ghost();
    if (_ui_ghost_option("trail") == 0 || g.text_failed) {
        return -1;
    }
    if (g.text == nullptr) {
        g.text = btk_fopen((Directory() + "ghost.txt").c_str(), "w+");
        if (g.text == nullptr) {
            g.text_failed = true;
            return -1;
        }
        const std::string heading = Narrow(std::u16string(1, _ui_trail_comment_character())) + "UI Ghost Session\n";
        btk_fputs(heading.c_str(), g.text);
    }
    const std::string narrow = Narrow(text != nullptr ? text : u"");
    const bool written = btk_fputs(narrow.c_str(), g.text) >= 0;
    std::fflush(g.text);
    return written ? 0 : -1;
}

int _ui_ghost_record(int kind, va_list* arguments) {
    if (_ui_ghost_playback_on() != 0 && (kind == kBegin || kind == kEnd)) {
        return LiveCallback(kind, arguments);
    }
    if (_ui_ghost_recording_on() == 0) {
        return -1;
    }
    switch (kind) {
    case kFileFound:
        return RecordFoundFile(arguments);
    case kFileData:
        return RecordFileData(arguments);
    case kModify:
        return RecordModify(arguments);
    case kExecute:
        return RecordExecute(arguments);
    case kGlobalModify:
        return RecordGlobalModify(arguments);
    case kGlobalExecute:
        return RecordGlobalExecute(arguments);
    case kTrailText:
        return _ui_ghost_write_text(va_arg(*arguments, const char16_t*));
    case kBegin:
    case kEnd:
    case kPerform:
        return RecordCallback(kind, arguments);
    default:
        return kind >= kCreate && kind <= kExit ? RecordDevice(kind, arguments) : -1;
    }
}

bool _ui_ghost_classify(std::u16string_view line, int* kind) {
    *kind = -1;
    if (line.empty() || line.front() != u'~') {
        return false;
    }
    size_t at = 1;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t')) {
        ++at;
    }
    size_t end = at;
    while (end < line.size() && end - at < kWordLength && line[end] != u' ' && line[end] != u'\t' &&
           line[end] != u'\r' && line[end] != u'\n') {
        ++end;
    }
    const std::u16string_view word = line.substr(at, end - at);
    if (word == u"Command") {
        return false;
    }
    if (word.substr(0, 5) != u"Ghost") {
        return true;
    }
    const std::u16string_view rest = word.substr(5);
    for (int k = kKinds - 1; k >= 0; --k) {
        const std::string_view candidate = kKindNames[k];
        const bool same = rest.size() == candidate.size() &&
                          std::equal(rest.begin(), rest.end(), candidate.begin(), [](char16_t a, char b) {
                              return a < 0x80 && std::tolower(int(a)) == std::tolower(int(b));
                          });
        if (same) {
            *kind = k;
            break;
        }
    }
    return true;
}

bool _ui_ghost_file_name_ok(std::string_view name) {
    constexpr std::string_view prefix = "ghost";
    if (name.size() < prefix.size() + 8 || name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const std::string_view digits = name.substr(prefix.size(), 6);
    const std::string_view extension = name.substr(prefix.size() + 6);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    return std::all_of(digits.begin(), digits.end(), digit) && extension.front() == '.' &&
           std::all_of(extension.begin() + 1, extension.end(), alnum);
}

bool _ui_ghost_read_file_line(const char16_t* values, std::u16string* name, std::u16string* extension,
                              std::string* file_name) {
    std::u16string file;
    if (_ui_parser_read_wstr(&values, name) != 1 || _ui_parser_read_wstr(&values, extension) != 1 ||
        _ui_parser_read_wstr(&values, &file) != 1) {
        return false;
    }
    if (std::any_of(file.begin(), file.end(), [](char16_t c) { return c >= 0x80; })) {
        return false;
    }
    *file_name = Narrow(file);
    return _ui_ghost_file_name_ok(*file_name);
}

const char16_t* _ui_ghost_line_values(const char16_t* line) {
    const std::u16string_view text(line);
    const size_t word = text.find_first_not_of(u" \t", 1);
    const size_t values = word == std::u16string_view::npos ? std::u16string_view::npos : text.find_first_of(u" \t", word);
    const char16_t* cursor = values == std::u16string_view::npos ? line + text.size() : line + values;
    while (*cursor == u' ' || *cursor == u'\t') {
        ++cursor;
    }
    return cursor;
}

int _ui_ghost_replay_line(const char16_t* line) {
    if (_ui_ghost_playback_on() == 0 || line == nullptr) {
        return -1;
    }
    const std::u16string_view text(line);
    int kind = -1;
    if (!_ui_ghost_classify(text, &kind)) {
        return 0;
    }
    if (ghost().current && Collect(kind, line)) {
        return 0;
    }
    if (kind < 0) {
        // The trail's own line acts on what the replay has drawn so far.
        _ui_redraw_list_flush_all();
        return -1;
    }
    const char16_t* cursor = _ui_ghost_line_values(line);
    const int result = Play(kind, cursor);
    if (result != 0 && result != -2) {
        _ui_msg_error(UI_MSG_USER, "Unable to replay \"%s\"\n", Narrow(text).c_str());
    }
    return result == -2 ? -2 : 0;
}

const char16_t* _ui_ghost_find_file(const char16_t* name, const char16_t* extension) {
    if (_ui_ghost_playback_on() == 0) {
        return nullptr;
    }
    const std::u16string_view wanted_name = name != nullptr ? name : u"";
    const std::u16string_view wanted_extension = extension != nullptr ? extension : u"";
    for (const GhostFile& f : ghost().files) {
        if (f.name == wanted_name && f.extension == wanted_extension) {
            return f.path.c_str();
        }
    }
    return nullptr;
}
