// The resource text reader: a state machine over the characters of a text
// that builds function and argument nodes and calls each keyword's parse
// function when its object closes; include directives and whole-text parses.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/parse_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBuffer = 256;
constexpr int32_t kMaxWord = 255;
// A function name's block holds the longest name it may be changed to ("Layout" read as "ScrLayout").
constexpr size_t kNameRoom = sizeof "ScrLayout";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

enum State {
    kBetween = 0,
    kAfterOpen = 1,
    kName = 2,
    kArguments = 4,
    kArgument = 5,
    kInclude = 7,
    kIncludeOpen = 8,
    kIncludeName = 9,
};

// A dropped object's result: the node of an attribute reference, read and then left out.
bool IsSkipped(const ui_parse_node_t* node) {
    return node->kind == UI_PN_ATTRIBUTE && node->type == -1;
}

void SetClusterOfList(ui_parse_node_t* node, int32_t cluster) {
    node->cluster = cluster;
    if (node->kind == UI_PN_COMPONENT_LIST) {
        for (auto* member = static_cast<ui_parse_node_t*>(node->payload); member; member = member->next) {
            member->cluster = cluster;
        }
    }
}

// The records that kept attribute lines wrote into their components, in reading order.
struct KeptRecord {
    const ui_parse_context_t* context;
    ui_attr_record_t* record;
};
std::vector<KeptRecord>& KeptRecords() {
    static std::vector<KeptRecord> kept;
    return kept;
}

// The component-list and grid stacks and the kept records as an object found them. An object that
// is dropped or fails takes back what its inner objects put on them: their nodes and values go with
// its cluster.
struct StackMarks {
    int32_t list_top;
    int32_t grid_top;
    GridStrip* top_pair[2];
    size_t kept;

    explicit StackMarks(const ui_parse_context_t* context)
        : list_top(context->list_top),
          grid_top(context->grid_top), top_pair{grid_top >= 1 ? context->grids[grid_top - 1] : nullptr,
                                                grid_top >= 1 ? context->grids[grid_top] : nullptr},
          kept(KeptRecords().size()) {}

    void Restore(ui_parse_context_t* context) const {
        context->list_top = list_top;
        context->grid_top = grid_top;
        if (grid_top >= 1) {
            context->grids[grid_top - 1] = top_pair[0];
            context->grids[grid_top] = top_pair[1];
        }
        std::vector<KeptRecord>& records = KeptRecords();
        for (size_t i = std::min(kept, records.size()); i < records.size(); ++i) {
            if (records[i].context == context) {
                // Refused, and holding nothing of the memory that goes.
                ui_attr_record_t& r = *records[i].record;
                r.id = UI_ATTR_REFUSED;
                r.kind = UI_AK_INTEGER;
                r.int_value = 0;
                r.real_value = 0;
                r.string_value = nullptr;
                r.grid = nullptr;
                r.count = 0;
                r.int_array = nullptr;
                r.real_array = nullptr;
                r.string_array = nullptr;
            }
        }
        if (kept < records.size()) {
            records.resize(kept);
        }
    }
};

// One object being read: where the reader stands in the text, its state, the function node, the
// argument being read and the include name. Each state's step takes the current character and
// answers false when the object fails (the step has reported why).
struct Reader {
    ui_parse_context_t* context;
    int32_t cluster;
    int depth;
    const char* path;
    const char* p;       // the current character
    const char* counted; // the characters before it have had their newlines counted
    int64_t left;
    int state = kBetween;
    ui_parse_node_t* result = nullptr;
    bool done = false;
    ui_parse_node_t* function = nullptr;
    ui_parse_node_t* last = nullptr; // last node of the argument chain
    int32_t argc = 0;
    ui_parse_node_t* argument = nullptr;
    // The name or argument being read, which a block of its own length takes once it ends: its
    // characters here, or all of them in `spill` once a quoted string outgrows this.
    char word[kBuffer];
    int32_t length = 0;
    std::string spill;
    char* include = nullptr;
    int32_t include_length = 0;
    int include_position = 0;

    // Not an aggregate, so that the word's characters are not cleared for every object.
    Reader(ui_parse_context_t* context_, int32_t cluster_, int depth_, const char* path_, const char* at,
           int64_t left_)
        : context(context_), cluster(cluster_), depth(depth_), path(path_), p(at), counted(at), left(left_) {}

    int Line() const { return context->line; }

    void Advance() {
        ++p;
        --left;
    }

    // Reads to the end of the object or of the text; false when the object failed.
    bool Run() {
        while (left > 0 && !done) {
            CountLine();
            const char c = *p;
            if (c == '!' && !InQuotedString()) {
                SkipComment();
                continue;
            }
            if (!Step(c)) {
                return false;
            }
        }
        if (!done && state != kBetween) {
            _ui_msg_error(1, "Unexpected end of file found");
            return false;
        }
        return true;
    }

    bool Step(char c) {
        switch (state) {
        case kBetween:
            return BetweenObjects(c);
        case kAfterOpen:
            return AfterOpen(c);
        case kName:
            return FunctionName(c);
        case kArguments:
            return Arguments(c);
        case kArgument:
            return InQuotedString() ? QuotedText(c) : WordText(c);
        case kInclude:
            return IncludeWord(c);
        case kIncludeOpen:
            return IncludeOpen(c);
        case kIncludeName:
            return IncludeName(c);
        }
        return true;
    }

    // The line number rises once for every newline the reader has passed.
    void CountLine() {
        if (p > counted) {
            if (p[-1] == '\n') {
                ++context->line;
            }
            counted = p;
        }
    }

    bool InQuotedString() const { return state == kArgument && argument->type == UI_ARG_QUOTED; }

    // "!" to the end of the line, the newline included.
    void SkipComment() {
        while (left > 0 && *p != '\n') {
            Advance();
        }
        if (left > 0) {
            Advance();
        }
    }

    // State 0: white space, an include directive or the "(" of an object.
    bool BetweenObjects(char c) {
        if (IsSpace(c)) {
            Advance();
        } else if (c == '#') {
            state = kInclude;
            include_position = 0;
            Advance();
        } else if (c == '(') {
            state = kAfterOpen;
            Advance();
        } else {
            _ui_msg_error(1, "Line %d: Expected '('", Line());
            return false;
        }
        return true;
    }

    // State 1: the function node starts with the first character of its name.
    bool AfterOpen(char c) {
        if (IsSpace(c)) {
            Advance();
            return true;
        }
        if (c == '(') {
            _ui_msg_error(1, "Line %d: Function name missing", Line());
            return false;
        }
        if (c == ')') {
            _ui_msg_error(1, "Line %d: Unexpected ')' (Function name missing).", Line());
            return false;
        }
        function = _ui_parse_new_node(UI_PN_FUNCTION, 0, cluster, context);
        if (!function) {
            _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
            return false;
        }
        Restart();
        Put(c);
        state = kName;
        Advance();
        return true;
    }

    // State 2: the function name, looked up once white space or ")" ends it.
    bool FunctionName(char c) {
        if (!IsSpace(c) && c != ')') {
            if (length >= kMaxWord) {
                _ui_msg_error(1, "Line %d: Function name too long", Line());
                return false;
            }
            Put(c);
            Advance();
            TakeWordRun();
            return true;
        }
        function->text = Word(kNameRoom);
        return function->text && LookUp() && EndWord(c);
    }

    // After a name or a word: ")" closes the object, white space leads to its arguments.
    bool EndWord(char c) {
        Advance();
        if (c == ')') {
            return CloseObject();
        }
        state = kArguments;
        return true;
    }

    // State 4: white space, the ")" that closes the object, a nested object or an argument.
    bool Arguments(char c) {
        if (IsSpace(c)) {
            Advance();
            return true;
        }
        if (c == ')') {
            Advance();
            return CloseObject();
        }
        if (c == '(') {
            return NestedObject();
        }
        return StartArgument(c);
    }

    // A nested object, read with a cluster of its own that joins this object's once it succeeded.
    bool NestedObject() {
        int nested_status = 0;
        ui_parse_node_t* nested = _ui_parse_object(path, &p, &left, -1, &nested_status, context, depth + 1);
        counted = p;
        if (!nested) {
            return false;
        }
        const int32_t from = nested->cluster;
        if (IsSkipped(nested)) {
            DeleteCluster(context->clusters, from);
            return true;
        }
        if (!ClusterMerge(context->clusters, from, cluster)) {
            return false;
        }
        SetClusterOfList(nested, cluster);
        Append(nested);
        return true;
    }

    // An argument node: a quoted string (the quote not stored) or a bare word that starts with c.
    bool StartArgument(char c) {
        argument =
            _ui_parse_new_node(UI_PN_ARGUMENT, c == '"' ? UI_ARG_QUOTED : UI_ARG_WORD, cluster, context);
        if (!argument) {
            _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
            return false;
        }
        Restart();
        if (c != '"') {
            Put(c);
        }
        state = kArgument;
        Advance();
        return true;
    }

    // State 5, quoted string: \" is a quote, another quote ends the string, carriage returns go.
    bool QuotedText(char c) {
        if (c == '"' && p[-1] == '\\' && length > 0 && Last() == '\\') {
            Last() = '"';
        } else if (c == '"') {
            argument->text = Word(0);
            if (!argument->text) {
                return false;
            }
            Append(argument);
            state = kArguments;
        } else if (c != '\r') {
            Put(c);
            if (c != '\n') {
                Advance();
                TakeQuotedRun();
                return true;
            }
        }
        Advance();
        return true;
    }

    // State 5, bare word: ended by white space or ")".
    bool WordText(char c) {
        if (!IsSpace(c) && c != ')') {
            if (length >= kMaxWord) {
                _ui_msg_error(1, "Line %d: Argument name too long", Line());
                return false;
            }
            Put(c);
            Advance();
            TakeWordRun();
            return true;
        }
        argument->text = Word(0);
        if (!argument->text) {
            return false;
        }
        Append(argument);
        return MaybeScrolled(argument->text) && EndWord(c);
    }

    // State 7: the word "include" after "#".
    bool IncludeWord(char c) {
        if (IsSpace(c) && include_position == 0) {
            Advance();
            return true;
        }
        if (c != "include"[include_position]) {
            _ui_msg_error(1, "Line %d: Expected `include`", Line());
            return false;
        }
        Advance();
        if (++include_position == 7) {
            state = kIncludeOpen;
        }
        return true;
    }

    // State 8: the "<" or quote that opens the include name.
    bool IncludeOpen(char c) {
        if (IsSpace(c)) {
            Advance();
            return true;
        }
        if (c != '<' && c != '"') {
            _ui_msg_error(1, "Line %d: Expected `<>`", Line());
            return false;
        }
        include = static_cast<char*>(ClusterAlloc(context->clusters, kBuffer, cluster));
        if (!include) {
            _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
            return false;
        }
        include_length = 0;
        state = kIncludeName;
        Advance();
        return true;
    }

    // State 9: the include name, up to ">" or a quote.
    bool IncludeName(char c) {
        if (c != '>' && c != '"') {
            if (include_length >= kMaxWord) {
                _ui_msg_error(1, "Line %d: include name too long", Line());
                return false;
            }
            include[include_length++] = c;
            Advance();
            return true;
        }
        include[include_length] = '\0';
        CloseInclude();
        state = kBetween;
        Advance();
        return true;
    }

    void Append(ui_parse_node_t* node) {
        node->next = nullptr;
        if (last) {
            last->next = node;
        } else {
            function->next = node;
        }
        last = node;
        ++argc;
    }

    bool LookUp() {
        int32_t type = 0;
        const ui_parser_entry_t* row = _ui_parse_lookup_function(function->text, cluster, &type, context);
        if (type == 0) {
            _ui_msg_error(1, "Line %d: Unknown keyword '%s'", Line(), function->text);
            return false;
        }
        // Only a keyword names the outermost object; a dropped attribute line leaves the last one.
        if (depth == 0 && type == 1) {
            std::strncpy(context->top_keyword, function->text, sizeof context->top_keyword - 1);
        }
        function->type = type;
        function->payload = const_cast<ui_parser_entry_t*>(row);
        return true;
    }

    // A Layout whose name an earlier ScrolledLayout used is read as a ScrLayout.
    bool MaybeScrolled(const char* word) {
        if (function->type != 1 || std::strcmp(function->text, "Layout") != 0 ||
            !_ui_parse_scrolled_names_has(word)) {
            return true;
        }
        std::strcpy(function->text, "ScrLayout");
        return LookUp();
    }

    // The word read, in a block of the object's cluster at least `room` bytes long; null after the
    // message when there is no memory.
    char* Word(size_t room) {
        const size_t size = std::max(size_t(length) + 1, room);
        auto* text =
            static_cast<char*>(ClusterAllocParse(context->clusters, static_cast<int32_t>(size), cluster));
        if (!text) {
            _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
            return nullptr;
        }
        std::memcpy(text, spill.empty() ? word : spill.data(), size_t(length));
        text[length] = '\0';
        return text;
    }

    // The characters after a word's one that it takes without a step of their own: up to white space,
    // ")", a comment or the longest word. No newline is among them, so the line count stays right.
    void TakeWordRun() {
        while (left > 0 && length < kMaxWord) {
            const char c = *p;
            if (IsSpace(c) || c == ')' || c == '!') {
                break;
            }
            Put(c);
            Advance();
        }
    }

    // The same in a quoted string: up to a quote, a carriage return or a newline.
    void TakeQuotedRun() {
        while (left > 0) {
            const char c = *p;
            if (c == '"' || c == '\r' || c == '\n') {
                break;
            }
            Put(c);
            Advance();
        }
    }

    void Restart() {
        length = 0;
        spill.clear();
    }

    void Put(char c) {
        if (length < kBuffer && spill.empty()) [[likely]] {
            word[length++] = c;
            return;
        }
        Spill(c);
    }

    [[gnu::noinline]] void Spill(char c) {
        if (spill.empty()) {
            spill.assign(word, size_t(length));
        }
        spill.push_back(c);
        ++length;
    }

    char& Last() { return spill.empty() ? word[length - 1] : spill.back(); }

    // State 3: the keyword's parse function makes the object's result; the object is done.
    bool CloseObject() {
        result = Close();
        done = true;
        return result != nullptr;
    }

    ui_parse_node_t* Close() {
        const ui_parser_entry_t* row = static_cast<const ui_parser_entry_t*>(function->payload);
        ui_parse_node_t* made = nullptr;
        if (row) {
            made = row->parse(function, argc, context);
        } else {
            made = _ui_parse_new_node(UI_PN_ATTRIBUTE, -1, cluster, context);
        }
        if (!made) {
            return nullptr;
        }
        if (made->kind == UI_PN_COMPONENT && made->type == UI_PT_SCROLLEDLAYOUT && made->text) {
            _ui_parse_scrolled_names_add(made->text);
        }
        _ui_parse_free_node(function, context, cluster);
        return made;
    }

    bool CloseInclude() {
        if (include_length > 4 && btk_stricmp(include + include_length - 4, ".res") == 0) {
            include[include_length - 4] = '\0';
        }
        if (include_res_array_add(context, include) == -1) {
            _ui_msg_error(1, "Line %d: Error adding include", Line());
        }
        ClusterFree(context->clusters, include, cluster);
        include = nullptr;
        return true;
    }
};

} // namespace

void _ui_parse_note_kept_record(const ui_parse_context_t* context, ui_attr_record_t* record) {
    KeptRecords().push_back({context, record});
}

void _ui_parse_forget_kept_records(const ui_parse_context_t* context) {
    std::vector<KeptRecord>& records = KeptRecords();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [context](const KeptRecord& r) { return r.context == context; }),
                  records.end());
}

ui_parse_node_t* _ui_parse_object(const char* path, const char** cursor, int64_t* remaining, int32_t cluster,
                                  int* status, ui_parse_context_t* context, int depth) {
    if (cluster == -1) {
        cluster = CreateCluster(context->clusters);
        if (cluster == -1) {
            _ui_msg_error(4, "%s: Internal memory cluster error.", "_ui_parse_object");
            *status = -1;
            return nullptr;
        }
    }
    const StackMarks marks(context);
    Reader reader(context, cluster, depth, path, *cursor, *remaining);
    const bool failed = !reader.Run();
    *cursor = reader.p;
    *remaining = reader.left;
    ui_parse_node_t* result = reader.result;
    if (failed || (result && IsSkipped(result))) {
        marks.Restore(context);
    }
    if (failed) {
        context->layout_count = context->built_count;
        DeleteCluster(context->clusters, cluster);
        *status = -1;
        return nullptr;
    }
    if (result) {
        result->cluster = cluster;
    }
    if (depth == 0 && KeptRecords().size() > marks.kept) {
        // Nothing encloses a top-level object: what it kept stays.
        KeptRecords().resize(marks.kept);
    }
    return result;
}

namespace {

// Reads every object of one text into layout records; false on failure.
bool ParseText(const char* path, const char* text, int32_t cluster, ui_parse_context_t* context) {
    const char* cursor = text;
    int64_t remaining = static_cast<int64_t>(std::strlen(text));
    context->path = path;
    while (remaining > 0) {
        int status = 0;
        ui_parse_node_t* node = _ui_parse_object(path, &cursor, &remaining, cluster, &status, context, 0);
        if (status == -1) {
            return false;
        }
        if (!node) {
            break;
        }
        if (IsSkipped(node)) {
            continue;
        }
        if (context->layout_count >= UI_LAYOUT_MAX) {
            _ui_msg_error(1, "Too many layouts in one resource file");
            if (context->built_count > 0) {
                context->layout_count = context->built_count;
                DeleteCluster(context->clusters, cluster);
            }
            return false;
        }
        context->layouts[context->layout_count++] = ui_layout_record_t{node->type, node->text, node, 0};
    }
    return true;
}

} // namespace

int _ui_parse_resource(const char* path, const char* text, ui_parse_context_t* context) {
    _ui_parse_free_includes(context);
    const int32_t cluster = CreateCluster(context->clusters);
    if (cluster == -1) {
        _ui_msg_error(4, "%s: Internal memory cluster error.", "_ui_parse_resource");
        return -1;
    }
    // Messages name the file that the manager found, else the name the caller gave.
    bool ok =
        ParseText(context->file_name[0] ? context->file_name : path, text ? text : "", cluster, context);
    // Included texts go on in the file's cluster, in the order their names were added (the included
    // files add theirs behind). A file that cannot be read fails the parse but not the files after it.
    bool failed = !ok;
    for (int32_t i = 0; ok && i < context->include_count; ++i) {
        const char* name = context->includes[i];
        char* included = _ui_mgr_read_res_text(name, context->search_id, nullptr, context);
        if (!included) {
            _ui_msg_error(1, "Failed to load included resource file '%s'", name);
            failed = true;
            continue;
        }
        context->line = 1;
        ok = ParseText(context->file_name, included, cluster, context);
        freemem(included);
    }
    ok = ok && !failed;
    context->path = nullptr;
    return ok ? 0 : -1;
}

ui_parse_node_t* _ui_parse_resource_tree(const char* path, const char* text, ui_parse_context_t* context) {
    if (_ui_parse_resource(path, text, context) == -1 || _ui_parse_check_duplicate_names(context) == -1) {
        return nullptr;
    }
    const int32_t dialog = _ui_parse_dialog_index(context);
    if (dialog == -2) {
        _ui_msg_error(1, "More than 1 Dialog defined in resource file.");
        return nullptr;
    }
    if (dialog >= 0) {
        return _ui_parse_build_dialog_tree(context->layouts[dialog].root, context);
    }
    if (context->layout_count == 0) {
        return nullptr;
    }
    if (!_ui_parse_build_named_layout(context->layouts[0].name, context)) {
        return nullptr;
    }
    return context->layouts[0].root;
}

int _ui_parse_resource_string(const char* name, const char* text, ui_parse_context_t* context,
                              ui_parse_node_t** result) {
    const int32_t built_before = context->built_count;
    if (_ui_parse_resource(name, text, context) == -1) {
        return -1;
    }
    const int32_t dialog = _ui_parse_dialog_index(context);
    if (dialog == -2) {
        _ui_msg_error(1, "More than one dialog definition.");
        return -1;
    }
    if (dialog >= 0 && built_before == 0) {
        ui_parse_node_t* root = _ui_parse_build_dialog_tree(context->layouts[dialog].root, context);
        if (!root) {
            return -1;
        }
        *result = root;
        return 0;
    }
    if (_ui_mgr_build_after_parse() && (context->layout_count == built_before || context->built_count == 0)) {
        _ui_msg_error(1, "No Dialog component defined in resource file.");
        return -1;
    }
    *result = _ui_parse_build_named_layout(name, context);
    return *result ? 0 : -1;
}
