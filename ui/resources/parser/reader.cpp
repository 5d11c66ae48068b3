// The resource text reader: a state machine over the characters of a text
// that builds function and argument nodes and calls each keyword's parse
// function when its object closes; include directives and whole-text parses.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/parse_internal.h"

#include <cstring>

namespace {

constexpr int32_t kBuffer = 256;
constexpr int32_t kMaxWord = 255;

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

// One object being read: its function node, the argument being read and the include name.
struct Reader {
    ui_parse_context_t* context;
    int32_t cluster;
    int depth;
    ui_parse_node_t* function = nullptr;
    ui_parse_node_t* last = nullptr; // last node of the argument chain
    int32_t argc = 0;
    ui_parse_node_t* argument = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
    char* include = nullptr;
    int32_t include_length = 0;
    int include_position = 0;

    int Line() const { return context->line; }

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
        if (depth == 0) {
            std::strncpy(context->top_keyword, function->text, sizeof context->top_keyword - 1);
        }
        if (type == 0) {
            _ui_msg_error(1, "Line %d: Unknown keyword '%s'", Line(), function->text);
            return false;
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

    bool AppendText(char c) {
        if (length + 1 >= capacity) {
            auto* grown = static_cast<char*>(ClusterAlloc(context->clusters, capacity + kBuffer, cluster));
            if (!grown) {
                _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
                return false;
            }
            std::memcpy(grown, argument->text, length);
            ClusterFree(context->clusters, argument->text, cluster);
            argument->text = grown;
            capacity += kBuffer;
        }
        argument->text[length++] = c;
        argument->text[length] = '\0';
        return true;
    }

    ui_parse_node_t* Close() {
        const ui_parser_entry_t* row = static_cast<const ui_parser_entry_t*>(function->payload);
        ui_parse_node_t* result = nullptr;
        if (row) {
            result = row->parse(function, argc, context);
        } else {
            result = _ui_parse_new_node(UI_PN_ATTRIBUTE, -1, cluster, context);
        }
        if (!result) {
            return nullptr;
        }
        if (result->kind == UI_PN_COMPONENT && result->type == UI_PT_SCROLLEDLAYOUT && result->text) {
            _ui_parse_scrolled_names_add(result->text);
        }
        _ui_parse_free_node(function, context, cluster);
        return result;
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

void SetClusterOfList(ui_parse_node_t* node, int32_t cluster) {
    node->cluster = cluster;
    if (node->kind == UI_PN_COMPONENT_LIST) {
        for (auto* member = static_cast<ui_parse_node_t*>(node->payload); member; member = member->next) {
            member->cluster = cluster;
        }
    }
}

} // namespace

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
    Reader reader{context, cluster, depth};
    // An object that is dropped or fails takes back what its inner objects put on the stacks: their
    // nodes go with its cluster.
    const int32_t list_top = context->list_top;
    const int32_t grid_top = context->grid_top;
    GridStrip* const top_pair[2] = {grid_top >= 1 ? context->grids[grid_top - 1] : nullptr,
                                    grid_top >= 1 ? context->grids[grid_top] : nullptr};
    const char* start = *cursor;
    const char* p = start;
    const char* counted = start;
    int64_t left = *remaining;
    int state = kBetween;
    bool failed = false;
    ui_parse_node_t* result = nullptr;
    bool done = false;

    auto advance = [&] {
        ++p;
        --left;
    };
    // After a name or a word: ")" closes the object, white space leads to its arguments.
    auto end_word = [&](char c) {
        advance();
        if (c == ')') {
            result = reader.Close();
            failed = !result;
            done = true;
        } else {
            state = kArguments;
        }
    };

    while (left > 0 && !failed && !done) {
        if (p > counted) {
            if (p[-1] == '\n') {
                ++context->line;
            }
            counted = p;
        }
        const char c = *p;
        const bool quoted = state == kArgument && reader.argument->type == UI_ARG_QUOTED;
        if (c == '!' && !quoted) {
            while (left > 0 && *p != '\n') {
                advance();
            }
            if (left > 0) {
                advance();
            }
            continue;
        }
        switch (state) {
        case kBetween:
            if (IsSpace(c)) {
                advance();
            } else if (c == '#') {
                state = kInclude;
                reader.include_position = 0;
                advance();
            } else if (c == '(') {
                state = kAfterOpen;
                advance();
            } else {
                _ui_msg_error(1, "Line %d: Expected '('", context->line);
                failed = true;
            }
            break;
        case kAfterOpen:
            if (IsSpace(c)) {
                advance();
            } else if (c == '(') {
                _ui_msg_error(1, "Line %d: Function name missing", context->line);
                failed = true;
            } else if (c == ')') {
                _ui_msg_error(1, "Line %d: Unexpected ')' (Function name missing).", context->line);
                failed = true;
            } else {
                reader.function = _ui_parse_new_node(UI_PN_FUNCTION, 0, cluster, context);
                char* name = reader.function
                                 ? static_cast<char*>(ClusterAlloc(context->clusters, kBuffer, cluster))
                                 : nullptr;
                if (!name) {
                    _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
                    failed = true;
                    break;
                }
                reader.function->text = name;
                name[0] = c;
                reader.length = 1;
                state = kName;
                advance();
            }
            break;
        case kName:
            if (!IsSpace(c) && c != ')') {
                if (reader.length >= kMaxWord) {
                    _ui_msg_error(1, "Line %d: Function name too long", context->line);
                    failed = true;
                    break;
                }
                reader.function->text[reader.length++] = c;
                advance();
                break;
            }
            reader.function->text[reader.length] = '\0';
            if (!reader.LookUp()) {
                failed = true;
                break;
            }
            end_word(c);
            break;
        case kArguments:
            if (IsSpace(c)) {
                advance();
            } else if (c == ')') {
                advance();
                result = reader.Close();
                failed = !result;
                done = true;
            } else if (c == '(') {
                int nested_status = 0;
                ui_parse_node_t* nested =
                    _ui_parse_object(path, &p, &left, -1, &nested_status, context, depth + 1);
                counted = p;
                if (!nested) {
                    failed = true;
                    break;
                }
                const int32_t from = nested->cluster;
                if (nested->kind == UI_PN_ATTRIBUTE && nested->type == -1) {
                    DeleteCluster(context->clusters, from);
                    break;
                }
                if (!ClusterMerge(context->clusters, from, cluster)) {
                    failed = true;
                    break;
                }
                SetClusterOfList(nested, cluster);
                reader.Append(nested);
            } else {
                reader.argument = _ui_parse_new_node(UI_PN_ARGUMENT, c == '"' ? UI_ARG_QUOTED : UI_ARG_WORD,
                                                     cluster, context);
                char* text = reader.argument
                                 ? static_cast<char*>(ClusterAlloc(context->clusters, kBuffer, cluster))
                                 : nullptr;
                if (!text) {
                    _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
                    failed = true;
                    break;
                }
                reader.argument->text = text;
                reader.capacity = kBuffer;
                reader.length = 0;
                if (c != '"') {
                    text[reader.length++] = c;
                }
                state = kArgument;
                advance();
            }
            break;
        case kArgument:
            if (quoted) {
                if (c == '"' && p[-1] == '\\' && reader.length > 0 &&
                    reader.argument->text[reader.length - 1] == '\\') {
                    reader.argument->text[reader.length - 1] = '"';
                } else if (c == '"') {
                    reader.Append(reader.argument);
                    state = kArguments;
                } else if (c != '\r' && !reader.AppendText(c)) {
                    failed = true;
                    break;
                }
                advance();
                break;
            }
            if (!IsSpace(c) && c != ')') {
                if (reader.length >= kMaxWord) {
                    _ui_msg_error(1, "Line %d: Argument name too long", context->line);
                    failed = true;
                    break;
                }
                reader.argument->text[reader.length++] = c;
                advance();
                break;
            }
            reader.argument->text[reader.length] = '\0';
            reader.Append(reader.argument);
            if (!reader.MaybeScrolled(reader.argument->text)) {
                failed = true;
                break;
            }
            end_word(c);
            break;
        case kInclude:
            if (IsSpace(c) && reader.include_position == 0) {
                advance();
                break;
            }
            if (c != "include"[reader.include_position]) {
                _ui_msg_error(1, "Line %d: Expected `include`", context->line);
                failed = true;
                break;
            }
            advance();
            if (++reader.include_position == 7) {
                state = kIncludeOpen;
            }
            break;
        case kIncludeOpen:
            if (IsSpace(c)) {
                advance();
            } else if (c == '<' || c == '"') {
                reader.include = static_cast<char*>(ClusterAlloc(context->clusters, kBuffer, cluster));
                if (!reader.include) {
                    _ui_msg_error(4, "%s: No memory.", "_ui_parse_object");
                    failed = true;
                    break;
                }
                reader.include_length = 0;
                state = kIncludeName;
                advance();
            } else {
                _ui_msg_error(1, "Line %d: Expected `<>`", context->line);
                failed = true;
            }
            break;
        case kIncludeName:
            if (c != '>' && c != '"') {
                if (reader.include_length >= kMaxWord) {
                    _ui_msg_error(1, "Line %d: include name too long", context->line);
                    failed = true;
                    break;
                }
                reader.include[reader.include_length++] = c;
                advance();
                break;
            }
            reader.include[reader.include_length] = '\0';
            reader.CloseInclude();
            state = kBetween;
            advance();
            break;
        }
    }
    if (!failed && !done && state != kBetween) {
        _ui_msg_error(1, "Unexpected end of file found");
        failed = true;
    }
    *cursor = p;
    *remaining = left;
    if (failed || (result && result->kind == UI_PN_ATTRIBUTE && result->type == -1)) {
        context->list_top = list_top;
        context->grid_top = grid_top;
        if (grid_top >= 1) {
            context->grids[grid_top - 1] = top_pair[0];
            context->grids[grid_top] = top_pair[1];
        }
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
        if (node->kind == UI_PN_ATTRIBUTE && node->type == -1) {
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
    for (int32_t i = 0; ok && i < context->include_count; ++i) {
        const char* name = context->includes[i];
        char* included = _ui_mgr_read_res_text(name, context->search_id, nullptr, context);
        if (!included) {
            _ui_msg_error(1, "Failed to load included resource file '%s'", name);
            ok = false;
            break;
        }
        const int32_t file_cluster = CreateCluster(context->clusters);
        if (file_cluster == -1) {
            _ui_msg_error(4, "%s: Internal memory cluster error.", "_ui_parse_resource");
            ok = false;
        } else {
            context->line = 1;
            ok = ParseText(context->file_name, included, file_cluster, context);
        }
        freemem(included);
    }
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
