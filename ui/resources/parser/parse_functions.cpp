// Parse functions of the keywords: containers, references, components, the
// component and attribute lists, and attribute values.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/parser/parse_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const ui_parser_entry_t* RowOf(const ui_parse_node_t* function) {
    return static_cast<const ui_parser_entry_t*>(function->payload);
}

// The message is used as the format, so it must take the path as %s and then the line as %d.
void Syntax(const char* message, const ui_parse_context_t* context) {
    _ui_msg_error(1, message, ui_parse_path(context), context->line);
}

// Layout definitions: (Keyword <Name> (Components ...) (Resources ...)).
ui_parse_node_t* ParseLayout(ui_parse_node_t* function, ui_parse_context_t* context, int32_t code,
                             int32_t second_code, const char* message) {
    // Takes back the entry that _ui_ComponentsPF pushed for this definition. It happens before the
    // checks, so that a definition refused below does not leave its list on the stack.
    if (context->list_top >= 0) {
        --context->list_top;
    }
    const auto args = _ui_parse_arguments(function);
    // The size is tested first because the other tests index args[0] to args[2].
    if (args.size() != 3 || !_ui_parse_is_word(args[0]) || args[1]->kind != UI_PN_COMPONENT_LIST ||
        args[2]->kind != UI_PN_ATTRIBUTE_LIST) {
        Syntax(message, context);
        return nullptr;
    }
    auto* container = static_cast<ui_parse_node_t*>(args[1]->payload);
    // _ui_ComponentsPF made this container with the type of the current top keyword, so the test
    // ties the definition's keyword to its contents. Callers that accept one type pass it twice.
    if (!container || container->kind != UI_PN_COMPONENT ||
        (container->type != code && container->type != second_code)) {
        Syntax(message, context);
        return nullptr;
    }
    const int32_t cluster = function->cluster;
    // The name's text block moves to the container, which was created without a name. That is why
    // only the argument node is freed next: _ui_parse_free_node would free the text too.
    container->text = args[0]->text;
    ClusterFree(context->clusters, args[0], cluster);
    // The attribute nodes are not kept in the finished definition. Each next pointer is read
    // before its node is freed.
    for (auto* attribute = static_cast<ui_parse_node_t*>(args[2]->payload); attribute;) {
        ui_parse_node_t* next = attribute->next;
        ClusterFree(context->clusters, attribute, cluster);
        attribute = next;
    }
    ClusterFree(context->clusters, args[2], cluster);
    ClusterFree(context->clusters, args[1], cluster);
    // The argument nodes have been freed or taken over, so the function node must no longer lead
    // to them.
    function->next = nullptr;
    return container;
}

// Builds a component that holds just the name of the layout it refers to; nothing is looked up
// here, so the target may be defined later in the text. The node gets no attribute records, and
// class_name is the caller's string, which has to outlive the node.
ui_parse_node_t* ParseReference(ui_parse_node_t* function, ui_parse_context_t* context, int32_t code,
                                const char* class_name, const char* operation, const char* message) {
    const auto args = _ui_parse_arguments(function);
    if (args.size() != 1 || !_ui_parse_is_word(args[0])) {
        Syntax(message, context);
        return nullptr;
    }
    const int32_t cluster = function->cluster;
    ui_parse_node_t* node = _ui_parse_new_node(UI_PN_COMPONENT, code, cluster, context);
    if (!node) {
        _ui_msg_error(4, "%s: No memory", operation);
        return nullptr;
    }
    // The text changes owner here as well, so the argument node is freed without it.
    node->text = args[0]->text;
    node->class_name = class_name;
    ClusterFree(context->clusters, args[0], cluster);
    function->next = nullptr;
    return node;
}

// Components with a name and a list of further names: Tab, MenuBar, CascadeButton, FlyOutButton.
ui_parse_node_t* ParseNamed(ui_parse_node_t* function, ui_parse_context_t* context, size_t most,
                            const char* message) {
    const auto args = _ui_parse_arguments(function);
    // The limit includes the component's own name: 1 allows no further names, 2 allows one, and
    // SIZE_MAX sets no limit. At least one word is needed in every case.
    bool ok = !args.empty() && args.size() <= most;
    for (const ui_parse_node_t* arg : args) {
        ok = ok && _ui_parse_is_word(arg);
    }
    if (!ok) {
        Syntax(message, context);
        return nullptr;
    }
    const int32_t cluster = function->cluster;
    // The type comes from the table row of the keyword, which lets one function serve many
    // keywords. Unlike in ParseLayout, the name is copied, so the argument node can be freed
    // together with its text.
    ui_parse_node_t* node = _ui_NewComponentCF(args[0]->text, RowOf(function)->type, cluster, context);
    if (!node) {
        return nullptr;
    }
    // The remaining argument nodes stay alive as the component's name list: (Tab t a b) gives text
    // t and second leading to a, then b. This has to be read before args[0] is freed.
    node->second = args[0]->next;
    _ui_parse_free_node(args[0], context, cluster);
    function->next = nullptr;
    return node;
}

// Lets the duplicate check in _ui_ComponentsPF keep placeholder names apart from other component
// names.
bool IsPholderNode(const ui_parse_node_t* node) {
    return node->class_name && std::strcmp(node->class_name, "PHolder") == 0;
}

} // namespace

// The text goes first, since its pointer is read from the node. The payload and the second list
// are not freed here.
void _ui_parse_free_node(ui_parse_node_t* node, ui_parse_context_t* context, int32_t cluster) {
    if (node->text) {
        ClusterFree(context->clusters, node->text, cluster);
    }
    ClusterFree(context->clusters, node, cluster);
}

// The text must not be null. A handed copy comes from ClusterAlloc because a block cut from the
// pool's chunks can't be given to the caller on its own.
char* _ui_parse_strdup(const char* text, int32_t cluster, ui_parse_context_t* context, bool handed) {
    const size_t length = std::strlen(text);
    const auto size = static_cast<int32_t>(length + 1);
    auto* copy = static_cast<char*>(handed ? ClusterAlloc(context->clusters, size, cluster)
                                           : ClusterAllocParse(context->clusters, size, cluster));
    if (copy) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

ui_parse_node_t* _ui_parse_new_node(int32_t kind, int32_t type, int32_t cluster,
                                    ui_parse_context_t* context) {
    auto* node =
        static_cast<ui_parse_node_t*>(ClusterAllocParse(context->clusters, sizeof(ui_parse_node_t), cluster));
    // ClusterAllocParse clears the block by default, so the fields not set here start as null or
    // zero. Callers rely on this: ParseReference, for example, never sets count, payload or
    // second.
    if (node) {
        node->kind = kind;
        node->type = type;
        node->cluster = cluster;
    }
    return node;
}

// Collects pointers only and leaves the chain as it is. The function node itself is not included,
// and a function without arguments gives an empty vector.
std::vector<ui_parse_node_t*> _ui_parse_arguments(ui_parse_node_t* function) {
    std::vector<ui_parse_node_t*> out;
    for (ui_parse_node_t* node = function->next; node; node = node->next) {
        out.push_back(node);
    }
    return out;
}

bool _ui_parse_is_word(const ui_parse_node_t* node) {
    return node->kind == UI_PN_ARGUMENT && node->type == UI_ARG_WORD;
}

bool _ui_parse_is_quoted(const ui_parse_node_t* node) {
    return node->kind == UI_PN_ARGUMENT && node->type == UI_ARG_QUOTED;
}

// Reserves one attribute record for each template of the class, so that attributes can be filled
// in later without growing the array; count starts at zero. A type without a keyword gets no
// records. The name may be null, as for the containers that ParseLayout names afterwards.
ui_parse_node_t* _ui_NewComponentCF(const char* name, int32_t type, int32_t cluster,
                                    ui_parse_context_t* context) {
    const char* keyword = _ui_parse_class_keyword(type);
    const int32_t templates = keyword ? _ui_parse_template_count(keyword) : 0;
    ui_parse_node_t* node = _ui_parse_new_node(UI_PN_COMPONENT, type, cluster, context);
    if (node && name) {
        node->text = _ui_parse_strdup(name, cluster, context);
    }
    if (node && templates > 0) {
        // Records are read only below the count, and each is written whole as it is taken.
        node->payload = ClusterAllocParse(context->clusters,
                                          templates * static_cast<int32_t>(sizeof(ui_attr_record_t)), cluster,
                                          false);
    }
    // One test covers all three allocations. After a failure, the blocks already taken stay in the
    // cluster and go when it is deleted.
    if (!node || (name && !node->text) || (templates > 0 && !node->payload)) {
        _ui_msg_error(4, "%s: No memory", "_ui_NewComponentCF");
        return nullptr;
    }
    node->class_name = keyword;
    return node;
}

// The keyword has to be a string literal, because it is joined to its neighbours at compile time.
// The %s and %d are there for Syntax.
#define UI_LAYOUT_MESSAGE(keyword)                                                                           \
    "%s Line %d: Syntax error. Must be \"(" keyword " <Name> (Components ...) (Resources ...))\"."

// The signature is that of ui_parse_fn, so that table rows can point to it. The argument count
// stays unnamed because the shared helpers walk the argument chain themselves.
ui_parse_node_t* _ui_DialogPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(
        f, c, UI_PT_DIALOG, UI_PT_DIALOG,
        "%s Line %d: Dialog syntax error. Must be \"(Dialog <Name> (Components ...) (Resources ...))\".");
}
// The only definition here that accepts two container types: a plain layout and UI_PT_SCRLAYOUT.
ui_parse_node_t* _ui_LayoutPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(
        f, c, UI_PT_LAYOUT, UI_PT_SCRLAYOUT,
        "%s Line %d: Layout syntax error. Must be \"(Layout <Name> (Components ...) (Resources ...))\".");
}
ui_parse_node_t* _ui_MenuPanePF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_MENUPANE, UI_PT_MENUPANE, UI_LAYOUT_MESSAGE("MenuPane"));
}
ui_parse_node_t* _ui_ToolBarPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_TOOLBAR, UI_PT_TOOLBAR, UI_LAYOUT_MESSAGE("ToolBar"));
}
ui_parse_node_t* _ui_SashPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_SASH, UI_PT_SASH, UI_LAYOUT_MESSAGE("Sash"));
}
ui_parse_node_t* _ui_DrawingAreaLayoutPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_DRAWINGAREALAYOUT, UI_PT_DRAWINGAREALAYOUT,
                       UI_LAYOUT_MESSAGE("DrawingAreaLayout"));
}
ui_parse_node_t* _ui_NakedWindowLayoutPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_NAKEDWINDOWLAYOUT, UI_PT_NAKEDWINDOWLAYOUT,
                       UI_LAYOUT_MESSAGE("NakedWindowLayout"));
}
ui_parse_node_t* _ui_ZGLWindowLayoutPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_ZGLWINDOWLAYOUT, UI_PT_ZGLWINDOWLAYOUT,
                       UI_LAYOUT_MESSAGE("ZGLWindowLayout"));
}
ui_parse_node_t* _ui_TableLayoutPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_TABLELAYOUT, UI_PT_TABLELAYOUT, UI_LAYOUT_MESSAGE("TableLayout"));
}
ui_parse_node_t* _ui_TreeAttributeWindowPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseLayout(f, c, UI_PT_TREEATTRIBUTEWINDOW, UI_PT_TREEATTRIBUTEWINDOW,
                       UI_LAYOUT_MESSAGE("TreeAttributeWindow"));
}

ui_parse_node_t* _ui_SubLayoutPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    // Two keywords can share this function, so the row decides which type and class name the
    // reference gets.
    const bool scrolled = RowOf(f)->type == UI_PT_SCROLLEDLAYOUT;
    return ParseReference(f, c, scrolled ? UI_PT_SCROLLEDLAYOUT : UI_PT_SUBLAYOUT,
                          scrolled ? "ScrolledLayout" : "SubLayout", "_ui_SubLayoutPF",
                          "%s Line %d: SubLayout syntax error. Must be \"(SubLayout <Layout Name>)\".");
}
ui_parse_node_t* _ui_MenuPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseReference(f, c, UI_PT_MENU, "Menu", "_ui_MenuPF",
                          "%s Line %d: SubLayout syntax error. Must be \"(Menu <MenuPane Name>)\".");
}
ui_parse_node_t* _ui_SubToolBarPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseReference(f, c, UI_PT_SUBTOOLBAR, "SubToolBar", "_ui_SubToolBarPF",
                          "%s Line %d: ToolBar syntax error. Must be \"(SubToolBar <Name>)\".");
}
ui_parse_node_t* _ui_SashLayoutPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseReference(f, c, UI_PT_SASHLAYOUT, "SashLayout", "_ui_SashLayoutPF",
                          "%s Line %d: Sash syntax error. Must be \"(SashLayout <Name>)\".");
}

ui_parse_node_t* _ui_TabPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseNamed(f, c, SIZE_MAX,
                      "%s Line %d: Tab component syntax error. Must be \"(Tab <Name> <SubLayout Name> "
                      "[<SubLayout Name> ...])\".");
}
ui_parse_node_t* _ui_MenuBarPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseNamed(f, c, SIZE_MAX,
                      "%s Line %d: MenuBar component syntax error. Must be \"(MenuBar <Name> <MenuPane Name> "
                      "[<MenuPane Name> ...])\".");
}
// At most two words: the button's own name and one MenuPane name.
ui_parse_node_t* _ui_CascadeButtonPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseNamed(f, c, 2,
                      "%s Line %d: CascadeButton component syntax error. Must be \"(CascadeButton <Name> "
                      "<MenuPane Name>)\".");
}
ui_parse_node_t* _ui_FlyOutButtonPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseNamed(
        f, c, 2,
        "%s Line %d: FlyOutButton component syntax error. Must be \"(FlyOutButton <Name> <ToolBar Name>)\".");
}

// Takes the component's name and nothing more; which component it becomes depends on the type in
// the keyword's row.
ui_parse_node_t* _ui_ComponentPF(ui_parse_node_t* f, int32_t, ui_parse_context_t* c) {
    return ParseNamed(f, c, 1,
                      "%s Line %d: Component syntax error. Must be \"(<Component Type> <Component Name>)\".");
}

// Wraps the components of a definition in a new container and returns a list node holding that
// container. ParseLayout later unwraps it, checks its type and gives it the definition's name.
ui_parse_node_t* _ui_ComponentsPF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    const auto args = _ui_parse_arguments(function);
    for (const ui_parse_node_t* arg : args) {
        if (arg->kind != UI_PN_COMPONENT) {
            Syntax("%s Line %d: Invalid argument type (must be component name)", context);
            return nullptr;
        }
    }
    // The duplicate reported is the first repeat of the earliest name repeated, found in one pass.
    std::unordered_map<std::string, size_t> first_of;
    size_t repeated_first = SIZE_MAX;
    size_t repeated = SIZE_MAX;
    for (size_t j = 0; j < args.size(); ++j) {
        // Unnamed components can't clash, and a null text must not reach the string built below.
        if (!args[j]->text) {
            continue;
        }
        // The leading digit separates the two groups: a PHolder x becomes 1x and any other
        // component x becomes 0x, so both may appear together, while two of the same group clash.
        const std::string key = std::string(IsPholderNode(args[j]) ? "1" : "0") + args[j]->text;
        const auto [it, fresh] = first_of.emplace(key, j);
        // For the names a, b, b, a, the second b is noted first, then replaced by the second a,
        // because a first appears earlier. For a, a, a the strict comparison keeps the second one.
        if (!fresh && it->second < repeated_first) {
            repeated_first = it->second;
            repeated = j;
        }
    }
    if (repeated != SIZE_MAX) {
        _ui_msg_error(1, "%s Line %d: Component with this name (%s) already exists.", ui_parse_path(context),
                      context->line, args[repeated]->text);
        return nullptr;
    }
    const ui_parser_entry_t* top = nullptr;
    // The table ends at a row with a null keyword. The row found supplies the container's type.
    for (const ui_parser_entry_t* row = _ui_parser_table(); row && row->keyword; ++row) {
        if (std::strcmp(row->keyword, context->top_keyword) == 0) {
            top = row;
            break;
        }
    }
    if (!top) {
        _ui_msg_error(4, "Top level function '%s' missing. Probably keyword '%s' renamed.",
                      context->top_keyword, context->top_keyword);
        return nullptr;
    }
    const int32_t cluster = function->cluster;
    ui_parse_node_t* container = _ui_NewComponentCF(nullptr, top->type, cluster, context);
    if (!container) {
        _ui_msg_error(4, "%s component cannot be created.", top->keyword);
        return nullptr;
    }
    // The components hang from the container's next pointer at this stage, not from second. An
    // empty list leaves it null.
    container->next = function->next;
    function->next = nullptr;
    // The stack is empty at -1 and its last index is 7, so a push is refused once list_top is 7.
    if (context->list_top >= UI_LIST_STACK - 1) {
        _ui_msg_error(4, "Components stack overflowed.");
        return nullptr;
    }
    ui_parse_node_t* list = _ui_parse_new_node(UI_PN_COMPONENT_LIST, 0, cluster, context);
    if (!list) {
        _ui_msg_error(4, "%s: No memory", "_ui_ComponentsPF");
        return nullptr;
    }
    // The count refers to the container, so it is 1 even for a definition without components.
    list->count = 1;
    list->payload = container;
    // The entry stays until ParseLayout lowers list_top when the enclosing definition is complete.
    context->lists[++context->list_top] = list;
    return list;
}

// Gathers the attribute nodes of a definition under one list node; ParseLayout frees them along
// with it.
ui_parse_node_t* _ui_ResourcesPF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    const auto args = _ui_parse_arguments(function);
    for (const ui_parse_node_t* arg : args) {
        if (arg->kind != UI_PN_ATTRIBUTE) {
            Syntax("%s Line %d: Invalid argument type (must be attribute name)", context);
            return nullptr;
        }
    }
    ui_parse_node_t* list = _ui_parse_new_node(UI_PN_ATTRIBUTE_LIST, 0, function->cluster, context);
    if (!list) {
        _ui_msg_error(4, "%s: No memory", "_ui_ResourcesPF");
        return nullptr;
    }
    // A flag rather than a number of attributes: five attributes also give 1.
    list->count = args.empty() ? 0 : 1;
    // The whole argument chain passes to the list, so the function node lets go of it on the next
    // line. Without attributes the payload is null, and the loop in ParseLayout does nothing.
    list->payload = function->next;
    function->next = nullptr;
    return list;
}
