// Parse contexts: the layout table, the include names and the state that one
// group of parses shares.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/parser/parse_internal.h"
#include "ui/resources/parser/parse_tree.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The first record of each name, for the layout tables of many records (the tree builder looks up
// every reference). It holds while the table holds the same name blocks; a name block is not reused
// for another name before the context is reset, which forgets the index.
struct RecordIndex {
    const ui_parse_context_t* context = nullptr;
    std::vector<const char*> names;
    std::unordered_map<std::string_view, int32_t> first;

    // Compares name pointers, not texts, so a check costs one pointer comparison per record. The
    // count is compared first, which keeps the loop within the records in use.
    bool current(const ui_parse_context_t* of) const {
        if (of != context || names.size() != size_t(of->layout_count)) {
            return false;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            if (of->layouts[i].name != names[i]) {
                return false;
            }
        }
        return true;
    }
    // Unnamed records also go into names, so that position i there matches layouts[i], but they
    // get no entry in first. try_emplace keeps the earliest index: names A, null, B, A give A at 0
    // and B at 2. The keys are views into the records' own name blocks, so current() must succeed
    // before the map is searched.
    void rebuild(const ui_parse_context_t* of) {
        context = of;
        names.clear();
        first.clear();
        for (int32_t i = 0; i < of->layout_count; ++i) {
            const char* name = of->layouts[i].name;
            names.push_back(name);
            if (name) {
                first.try_emplace(std::string_view(name), i);
            }
        }
    }
};
// Each thread keeps one index, for one context at a time; a search in another large context
// rebuilds it.
thread_local RecordIndex record_index;
constexpr int32_t kIndexedRecords = 32;

// Lowers the counts and stack tops but leaves the arrays as they are, so entries at or past a
// count mean nothing. Clearing the index's context pointer is enough to make its next check fail.
void ClearState(ui_parse_context_t* context) {
    if (record_index.context == context) {
        record_index.context = nullptr;
    }
    context->line = 1;
    context->layout_count = 0;
    context->built_count = 0;
    context->list_top = -1;
    context->grid_top = -1;
    context->unnamed_grids = 0;
}

// Limits which kinds _ui_parse_unreferenced_container may report. A Dialog, for one, is passed
// over even when its reference count is zero.
bool IsUnreferencedKind(int32_t type) {
    return type == UI_PT_ZGLWINDOWLAYOUT || type == UI_PT_NAKEDWINDOWLAYOUT || type == UI_PT_SASH ||
           type == UI_PT_TOOLBAR || type == UI_PT_MENUPANE || type == UI_PT_LAYOUT;
}

} // namespace

// Prepares raw memory, so it frees neither the include names nor the preload strings that the old
// contents may point to. A context that already holds these goes through _ui_parse_context_reset
// first.
void _ui_parse_context_init(ui_parse_context_t* context) {
    _ui_parser_table_refresh();
    _ui_parse_forget_kept_records(context);
    std::memset(context, 0, sizeof *context);
    // Nothing can reach the blocks of clusters forgotten here.
    _ui_free_cluster_chunks(context->clusters);
    // Must follow the memset: zero would mean one entry on the list and grid stacks, whose empty
    // value is -1, and lines count from 1.
    ClearState(context);
    _ui_parse_scrolled_names_clear();
}

// Frees what the context holds and makes it ready for further parses. The file name, path and
// search id are not touched here. The layout roots go with their clusters, so the layout count has
// to drop to zero as well.
void _ui_parse_context_reset(ui_parse_context_t* context) {
    _ui_delete_all_clusters(context->clusters);
    _ui_parse_forget_kept_records(context);
    ClearState(context);
    freemem_and_clear(&context->preload_device);
    freemem_and_clear(&context->preload_layout);
    _ui_parse_free_includes(context);
    _ui_parse_scrolled_names_clear();
}

void _ui_parse_set_file_name(const char* name, ui_parse_context_t* context) {
    const size_t length = name ? std::strlen(name) : 0;
    // A longer name is cut: 2000 bytes keep the first 1559, and the array's last byte takes the
    // terminator. A null name gives an empty string.
    const size_t kept = length < UI_FILE_NAME_MAX ? length : UI_FILE_NAME_MAX;
    if (kept) {
        std::memcpy(context->file_name, name, kept);
    }
    context->file_name[kept] = '\0';
}

void _ui_parse_set_line(ui_parse_context_t* context) {
    context->line = 1;
}

int32_t _ui_parse_include_count(const ui_parse_context_t* context) {
    return context->include_count;
}

// The string still belongs to the context and lasts until the include names are freed.
const char* _ui_parse_include_name(const ui_parse_context_t* context, int32_t index) {
    return index >= 0 && index < context->include_count ? context->includes[index] : nullptr;
}

// Stores its own copy of the name. A name already listed is reported but also returns 0; -1 means
// an invalid name or no memory.
int include_res_array_add(ui_parse_context_t* context, const char* name) {
    if (!name || !*name) {
        _ui_msg_error(4, "%s: Invalid resource name.", "include_res_array_add");
        return -1;
    }
    for (int32_t i = 0; i < context->include_count; ++i) {
        if (std::strcmp(context->includes[i], name) == 0) {
            _ui_msg_error(4, "%s: resource name already exists \"%s\".", "include_res_array_add", name);
            return 0;
        }
    }
    // The capacity runs 8, 16, 32 and so on. The new array goes into a local first, so a failed
    // call leaves the context's pointer and capacity unchanged.
    if (context->include_count == context->include_capacity) {
        const int32_t capacity = context->include_capacity ? context->include_capacity * 2 : 8;
        auto* grown =
            static_cast<char**>(relocmem(context->includes, capacity * static_cast<int32_t>(sizeof(char*))));
        if (!grown) {
            _ui_msg_error(4, "%s: Can't allocate memory.", "include_res_array_add");
            return -1;
        }
        context->includes = grown;
        context->include_capacity = capacity;
    }
    char* copy = ct_strdup(name);
    if (!copy) {
        _ui_msg_error(4, "%s: Can't allocate memory.", "include_res_array_add");
        return -1;
    }
    // The count rises only once the copy exists, so the entries below it are never null and can go
    // straight to strcmp.
    context->includes[context->include_count++] = copy;
    return 0;
}

int include_res_array_does_res_exist(const ui_parse_context_t* context, const char* name) {
    if (!name || !*name) {
        _ui_msg_error(4, "%s: Invalid resource name.", "include_res_array_does_res_exist");
        return 0;
    }
    for (int32_t i = 0; i < context->include_count; ++i) {
        if (std::strcmp(context->includes[i], name) == 0) {
            return 1;
        }
    }
    return 0;
}

void _ui_parse_free_includes(ui_parse_context_t* context) {
    for (int32_t i = 0; i < context->include_count; ++i) {
        freemem(context->includes[i]);
    }
    freemem_and_clear(&context->includes);
    context->include_count = 0;
    context->include_capacity = 0;
}

ui_parse_node_t* _ui_parse_find_layout(const char* name, const ui_parse_context_t* context) {
    const ui_layout_record_t* record = _ui_parse_find_record(name, context, 0);
    return record ? record->root : nullptr;
}

// Finds the earliest record of that name at or after index first. Passing the index after a match
// finds the next record with the same name.
const ui_layout_record_t* _ui_parse_find_record(const char* name, const ui_parse_context_t* context,
                                                int32_t first) {
    if (!name) {
        return nullptr;
    }
    // Only the records still to be searched count here: with 40 records and first at 10, the
    // remaining 30 are scanned directly.
    if (context->layout_count - first >= kIndexedRecords) {
        if (!record_index.current(context)) {
            record_index.rebuild(context);
        }
        const auto it = record_index.first.find(std::string_view(name));
        if (it == record_index.first.end()) {
            return nullptr;
        }
        // The index knows just the earliest record of a name. If A is at 3 and 35 and first is 4,
        // the index gives 3, so the scan below has to find 35.
        if (it->second >= first) {
            return &context->layouts[it->second];
        }
    }
    for (int32_t i = first; i < context->layout_count; ++i) {
        const ui_layout_record_t& record = context->layouts[i];
        if (record.name && std::strcmp(record.name, name) == 0) {
            return &record;
        }
    }
    return nullptr;
}

int32_t _ui_parse_dialog_index(const ui_parse_context_t* context) {
    int32_t found = -1;
    for (int32_t i = 0; i < context->layout_count; ++i) {
        if (context->layouts[i].type == UI_PT_DIALOG) {
            if (found >= 0) {
                return -2;
            }
            found = i;
        }
    }
    return found;
}

// Here n counts from 1. The nth match is copied to *result, which the caller then owns. With three
// matches, n = 2 copies the second and mentions that another exists; n = 4 leaves *result
// untouched yet still returns 0. Only a table without a match returns -1.
int _ui_parse_unreferenced_container(const char* file_name, int32_t n, ui_parse_context_t* context,
                                     char** result) {
    int32_t seen = 0;
    for (int32_t i = 0; i < context->layout_count; ++i) {
        const ui_layout_record_t& record = context->layouts[i];
        if (record.references != 0 || !IsUnreferencedKind(record.type)) {
            continue;
        }
        ++seen;
        if (seen == n) {
            if (result) {
                *result = ct_strdup(record.name ? record.name : "");
            }
            _ui_msg_info(2, "found unreferenced container %s in %s", record.name ? record.name : "",
                         file_name);
        } else if (seen == n + 1) {
            _ui_msg_info(4, "Found another unref container in %s", file_name);
        }
    }
    if (seen == 0) {
        _ui_msg_info(2, "Couldn't find unreferenced container in %s", file_name);
        return -1;
    }
    if (seen < n) {
        _ui_msg_info(2, "No more unreferenced container in %s", file_name);
    }
    return 0;
}
