// The level rows of the graph's system-dependent operations and the Tree routines the graph calls.
#include "ui/trees/graph_sysdep.h"

#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"
#include "ui/trees/tree_native.h"

namespace {

// Without a display: create stores an empty three-word parts record in the Tree's _ClassParts, so
// that the Tree counts as realized, and destroy frees it. A graph without a Tree gets a shared one.
void* shared_parts[3] = {nullptr, nullptr, nullptr};

DBHandle PartsOwner(void* component) {
    const auto tree = DBHandle(uintptr_t(component));
    return component != nullptr && db_key_is_valid(tree) ? tree : DB_NULL_HANDLE;
}

int level0_destroy(void* component) {
    const DBHandle tree = PartsOwner(component);
    void** parts = nullptr;
    if (tree != DB_NULL_HANDLE && _ui_attr_retrieve(tree, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr) {
        if (parts != shared_parts) {
            delete[] parts;
        }
        _ui_attr_modify(tree, uiattr::k_ClassParts, 0, 0);
    }
    return 1;
}
int level0_line(uiGraphTop*, uiGraphLink*, const uiGraphPoint*, int) {
    return 1;
}
int level0_node(uiGraphTop*, uiGraphNode*) {
    return 1;
}
int level0_scroll(uiGraphTop*, int, int) {
    return 1;
}
int level0_create(void*, void* component, void** window) {
    const DBHandle tree = PartsOwner(component);
    if (tree == DB_NULL_HANDLE) {
        *window = shared_parts;
        return 0;
    }
    void** parts = new void*[3]{nullptr, nullptr, nullptr};
    _ui_attr_modify(tree, uiattr::k_ClassParts, intptr_t(parts), 0);
    *window = parts;
    return 0;
}

int other_destroy(void*) {
    return -1;
}
int other_line(uiGraphTop*, uiGraphLink*, const uiGraphPoint*, int) {
    return 0;
}
int other_node(uiGraphTop*, uiGraphNode*) {
    return 0;
}
int other_scroll(uiGraphTop*, int, int) {
    return 0;
}
int other_create(void*, void*, void**) {
    return -1;
}

constexpr UiGraphSysdepOps kLevel0 = {level0_destroy, level0_line,   level0_node,  level0_line,
                                      level0_node,    level0_scroll, level0_create};
constexpr UiGraphSysdepOps kOther = {other_destroy, other_line,   other_node,  other_line,
                                     other_node,    other_scroll, other_create};

const UiGraphSysdepOps* installed = nullptr;
int select_runs = 0;

} // namespace

const UiGraphSysdepOps* ui_graph_sysdep_level(int level) {
    if (level == 4) {
        return tree_graph_native_ops();
    }
    return level <= 0 ? &kLevel0 : &kOther;
}
const UiGraphSysdepOps* ui_graph_sysdep(void) {
    return installed != nullptr ? installed : ui_graph_sysdep_level(_ui_sysdep_class_level());
}
void ui_graph_set_sysdep(const UiGraphSysdepOps* ops) {
    installed = ops;
}

namespace {

// The Tree that owns the graph; none for a graph driven on its own.
DBHandle OwningTree(uiGraphTop* g) {
    const DBHandle tree = graph_component(g);
    TreeData* data = g->component != nullptr ? tree_data_of(tree) : nullptr;
    return data != nullptr && data->graph == g ? tree : DB_NULL_HANDLE;
}

} // namespace

int tree_run_select(uiGraphTop* g) {
    ++select_runs;
    const DBHandle tree = OwningTree(g);
    if (tree != DB_NULL_HANDLE) {
        _ui_attr_modify(tree, uiattr::k_Closing, g->closing, 0);
        _ui_krn_callback(tree, UI_SELECT_ACTION);
    }
    return 1;
}
int tree_select_count(void) {
    return select_runs;
}
