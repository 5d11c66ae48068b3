// The parser table: the fixed keywords, one row per public component class,
// each class's settable attributes with their defaults, and the lookup of
// function names including attribute references.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/parser/parse_internal.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Builds and serves the table that maps words of a resource text to parse functions. These fixed
// rows come first, public component classes follow as generic component rows, and rows with a
// non-zero type get attribute templates read from the kernel's class defaults.
// _ui_parser_table_refresh has to run before lookups, because it creates the shared table and the
// keyword index over it. A lookup then yields either a keyword's row or, for a word like
// "name.attribute", a small allocated row that points at a new attribute slot on the component.
constexpr ui_parser_entry_t kFixedRows[] = {
    {"Dialog", _ui_DialogPF, UI_PT_DIALOG, nullptr, 0},
    {"Layout", _ui_LayoutPF, UI_PT_LAYOUT, nullptr, 0},
    {"SubLayout", _ui_SubLayoutPF, UI_PT_SUBLAYOUT, nullptr, 0},
    {"ScrLayout", _ui_LayoutPF, UI_PT_SCRLAYOUT, nullptr, 0},
    {"ScrolledLayout", _ui_SubLayoutPF, UI_PT_SCROLLEDLAYOUT, nullptr, 0},
    {"Tab", _ui_TabPF, UI_PT_TAB, nullptr, 0},
    {"Menu", _ui_MenuPF, UI_PT_MENU, nullptr, 0},
    {"MenuBar", _ui_MenuBarPF, UI_PT_MENUBAR, nullptr, 0},
    {"MenuPane", _ui_MenuPanePF, UI_PT_MENUPANE, nullptr, 0},
    {"CascadeButton", _ui_CascadeButtonPF, UI_PT_CASCADEBUTTON, nullptr, 0},
    {"ToolBar", _ui_ToolBarPF, UI_PT_TOOLBAR, nullptr, 0},
    {"SubToolBar", _ui_SubToolBarPF, UI_PT_SUBTOOLBAR, nullptr, 0},
    {"FlyOutButton", _ui_FlyOutButtonPF, UI_PT_FLYOUTBUTTON, nullptr, 0},
    {"Sash", _ui_SashPF, UI_PT_SASH, nullptr, 0},
    {"SashLayout", _ui_SashLayoutPF, UI_PT_SASHLAYOUT, nullptr, 0},
    {"DrawingArea", _ui_ComponentPF, UI_PT_DRAWINGAREA, nullptr, 0},
    {"DrawingAreaLayout", _ui_DrawingAreaLayoutPF, UI_PT_DRAWINGAREALAYOUT, nullptr, 0},
    {"NakedWindow", _ui_ComponentPF, UI_PT_NAKEDWINDOW, nullptr, 0},
    {"NakedWindowLayout", _ui_NakedWindowLayoutPF, UI_PT_NAKEDWINDOWLAYOUT, nullptr, 0},
    {"ZGLWindow", _ui_ComponentPF, UI_PT_ZGLWINDOW, nullptr, 0},
    {"ZGLWindowLayout", _ui_ZGLWindowLayoutPF, UI_PT_ZGLWINDOWLAYOUT, nullptr, 0},
    {"Table", _ui_ComponentPF, UI_PT_TABLE, nullptr, 0},
    {"TableLayout", _ui_TableLayoutPF, UI_PT_TABLELAYOUT, nullptr, 0},
    {"Tree", _ui_ComponentPF, UI_PT_TREE, nullptr, 0},
    {"TreeAttributeWindow", _ui_TreeAttributeWindowPF, UI_PT_TREEATTRIBUTEWINDOW, nullptr, 0},
    {"Grid", _ui_GridPF, 0, nullptr, 0},
    {"Rows", _ui_RowsPF, 0, nullptr, 0},
    {"Cols", _ui_ColsPF, 0, nullptr, 0},
    {"Pos", _ui_PosPF, 0, nullptr, 0},
    {"Size", _ui_SizePF, 0, nullptr, 0},
    {"Components", _ui_ComponentsPF, 0, nullptr, 0},
    {"Resources", _ui_ResourcesPF, 0, nullptr, 0},
};
constexpr int32_t kFixedCount = static_cast<int32_t>(sizeof kFixedRows / sizeof kFixedRows[0]);
// The table builder copies these rows to the front of the table and puts the first class at index
// kFixedCount. Adding or removing a fixed row means changing this number as well.
static_assert(kFixedCount == 32);

// The one attribute whose default may have a storage kind that KindOf does not know.
// BuildTemplates gives it UI_AK_GRID instead of failing the whole table.
constexpr int32_t kLayoutAttribute = 792;

ui_parser_entry_t* g_parser_table = nullptr;
// The class count at the last refresh. It is the only sign of change that a refresh checks, and -1
// matches no real count before the first one.
int32_t g_table_classes = -1;
// The first row of each keyword of the table it was made for: every object and attribute line of a
// parse looks its word up.
struct KeywordRows {
    // Compared with g_parser_table before the index is used, so that row pointers belonging to
    // another table are not handed out.
    const ui_parser_entry_t* table = nullptr;
    std::unordered_map<std::string_view, const ui_parser_entry_t*> rows;
    // Of each row asked: the first template of each attribute name in ASCII lower case, while every
    // name is ASCII (where case folding is the ASCII one); -1 for a row answered by comparing names.
    std::unordered_map<const ui_parser_entry_t*, std::unordered_map<std::string, int32_t>> attributes;
};
KeywordRows g_keyword_rows;

// Returns false at the first byte of 0x80 or above, with lower holding just the part converted so
// far, so callers use it only on success. "Rows" becomes "rows"; digits and punctuation pass
// through unchanged.
bool LowerAscii(const char* text, std::string& lower) {
    lower.clear();
    for (const char* c = text; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            return false;
        }
        lower += *c >= 'A' && *c <= 'Z' ? char(*c - 'A' + 'a') : *c;
    }
    return true;
}

// The row's attribute names, or null when they are not all ASCII.
const std::unordered_map<std::string, int32_t>* AttributesOf(const ui_parser_entry_t* row) {
    if (g_keyword_rows.table != g_parser_table || !g_parser_table) {
        return nullptr;
    }
    // Names are folded on the first question about a row, so rows that are never asked about cost
    // nothing. Later calls find the finished map.
    auto [it, fresh] = g_keyword_rows.attributes.try_emplace(row);
    if (fresh) {
        std::string lower;
        for (int32_t i = 0; i < row->template_count && row->templates[i].kind != 0; ++i) {
            if (!row->templates[i].name || !LowerAscii(row->templates[i].name, lower)) {
                // One null or non-ASCII name discards the whole map in favour of a single -1
                // entry, and the row is then answered by comparing names. A partial map would
                // report the remaining names as missing.
                it->second = {{std::string(), -1}};
                break;
            }
            // try_emplace keeps the first index when two names fold to the same text, which
            // matches the first hit of the linear scan in _ui_parse_attr_template.
            it->second.try_emplace(lower, i);
        }
    }
    const auto scan = it->second.find(std::string());
    // Real entries hold template indexes from 0 up, so -1 can only be the marker set above.
    return scan != it->second.end() && scan->second == -1 ? nullptr : &it->second;
}

void IndexKeywords() {
    // Both maps hold pointers into the previous table, so they are emptied even if the new table
    // happens to get the same address. With a null table the loop adds nothing.
    g_keyword_rows.attributes.clear();
    g_keyword_rows.rows.clear();
    g_keyword_rows.table = g_parser_table;
    for (const ui_parser_entry_t* row = g_parser_table; row && row->keyword; ++row) {
        // emplace ignores a keyword that is already present, so the first row wins, as it does in
        // the linear scan of RowOfKeyword.
        g_keyword_rows.rows.emplace(row->keyword, row);
    }
}
std::vector<std::string> g_scrolled_names;

// Exact, case-sensitive match. The table builder uses it to leave out kernel classes whose name
// already has a fixed row, so that the fixed parse function and type stay in force.
bool IsFixedKeyword(const char* name) {
    for (const ui_parser_entry_t& row : kFixedRows) {
        if (std::strcmp(row.keyword, name) == 0) {
            return true;
        }
    }
    return false;
}

// The value kind of an attribute from the storage kind of the class's default value.
int32_t KindOf(DBHandle value, int32_t attribute) {
    int kind = 0;
    if (!db_value_info_type(value, &kind)) {
        return 0;
    }
    switch (kind) {
    case 0x101:
        return UI_AK_INT_ARRAY;
    case 0x106:
        return UI_AK_INT1_ARRAY;
    case 0x102:
        return UI_AK_REAL_ARRAY;
    case 0x103:
    case 0x104:
        return UI_AK_STRING_ARRAY;
    case 2:
        return UI_AK_REAL;
    case 3:
    case 4:
        return UI_AK_STRING;
    case 1:
    case 6:
    case 7:
    case 8:
        // Two-state attributes refuse 3.
        return _ui_krn_validate_bool(attribute, 3) != 0 ? UI_AK_BOOLEAN : UI_AK_INTEGER;
    default:
        return 0;
    }
}

// The template's default: integers and reals from the class, a copy of a default text.
bool FillDefault(ui_attr_record_t& record, DBHandle value) {
    record.default_value = value;
    int kind = 0;
    db_value_info_type(value, &kind);
    switch (record.kind) {
    case UI_AK_INTEGER:
    case UI_AK_BOOLEAN: {
        intptr_t number = 0;
        // The store writes an intptr_t here, so the value is read into a full-width local first
        // and narrowed to the record's 32 bits afterwards.
        db_inquire_value(value, &number, 0);
        record.int_value = static_cast<int32_t>(number);
        return true;
    }
    case UI_AK_REAL:
        db_inquire_value(value, &record.real_value, 0);
        return true;
    case UI_AK_STRING: {
        // A text comes back as a copy in the store's scratch buffer.
        const void* text = db_inquire_value(value, nullptr, 0);
        // A missing text is no error: the default simply stays null. False is returned only when
        // the duplicate of an existing text could not be made.
        if (!text) {
            return true;
        }
        record.string_value = kind == 4 ? ct_wcs_to_mbs_dup(static_cast<const char16_t*>(text))
                                        : ct_strdup(static_cast<const char*>(text));
        return record.string_value != nullptr;
    }
    default:
        return true;
    }
}

// Each template owns its default text, so the texts go before the array that holds their pointers.
// The count returns to 0, which leaves the row in the same state as one that never had templates.
void FreeTemplates(ui_parser_entry_t& row) {
    for (int32_t i = 0; i < row.template_count; ++i) {
        freemem(row.templates[i].string_value);
    }
    freemem_and_clear(&row.templates);
    row.template_count = 0;
}

// An attribute that is offered under a further name. When a class has attribute id 2, for
// instance, BuildTemplates adds a second record with id 455 and the kernel's name for 455. The
// entry for 42 keeps its id and only adds another spelling.
struct SecondName {
    int32_t id;
    int32_t second;
    const char* fixed; // a name that is not the kernel's
};
constexpr SecondName kSecondNames[] = {
    {2, 455, nullptr}, {25, 456, nullptr}, {41, 458, nullptr}, {68, 457, nullptr}, {42, 42, "ModalOveride"}};

// The templates of one class; false when the class has an attribute of no usable kind.
bool BuildTemplates(ui_parser_entry_t& row) {
    const DBHandle klass = _ui_krn_get_class_handle(row.keyword);
    if (klass == DB_NULL_HANDLE) {
        // A keyword without a kernel class is not a failure; its row keeps zero templates.
        return true;
    }
    std::vector<ui_attr_record_t> records;
    // The class key's values are the class's attributes with their defaults, named by attribute id.
    for (int index = 0; index < db_num_values(klass); ++index) {
        const DBHandle value = db_value_by_index(klass, index);
        int attribute = -1;
        if (value == DB_NULL_HANDLE || !db_value_info_name(value, &attribute)) {
            break;
        }
        const char* name = _ui_krn_attr_name(klass, attribute);
        // Attributes without a name, or with one that starts with an underscore, cannot be set
        // from a resource text and get no template.
        if (!name || name[0] == '_') {
            continue;
        }
        ui_attr_record_t record{};
        record.name = name;
        record.name2 = name;
        record.id = attribute;
        record.kind = KindOf(value, attribute);
        if (record.kind == 0 && attribute == kLayoutAttribute) {
            record.kind = UI_AK_GRID;
        }
        if (record.kind == 0) {
            _ui_msg_error(4, "%s: Wrong UI data base value type.", "ParserFunction");
            for (ui_attr_record_t& made : records) {
                // The records are still local at this point and no row owns their texts yet, so
                // they are released here.
                freemem(made.string_value);
            }
            return false;
        }
        if (!FillDefault(record, value)) {
            _ui_msg_error(4, "%s: Not enough memory to create parser tables.", "ParserFunction");
            return false;
        }
        records.push_back(record);
        for (const SecondName& second : kSecondNames) {
            if (second.id != attribute) {
                continue;
            }
            ui_attr_record_t copy = record;
            copy.id = second.second;
            const char* kernel_name = second.fixed ? second.fixed : _ui_krn_attr_name(klass, second.second);
            if (!kernel_name) {
                break;
            }
            // A leading underscore in the kernel's name is skipped, so "_abc" would be offered as
            // "abc". The pointer still refers to the kernel's own text and nothing is allocated.
            copy.name = second.fixed ? second.fixed : kernel_name + (kernel_name[0] == '_' ? 1 : 0);
            copy.name2 = copy.name;
            // The further name gets its own duplicate of the default text, because FreeTemplates
            // frees the text of each record separately.
            copy.string_value = record.string_value ? ct_strdup(record.string_value) : nullptr;
            records.push_back(copy);
        }
    }
    if (records.empty()) {
        return true;
    }
    row.templates = static_cast<ui_attr_record_t*>(
        getmem_null(static_cast<int32_t>(sizeof(ui_attr_record_t) * (records.size() + 1))));
    if (!row.templates) {
        _ui_msg_error(4, "%s: Not enough memory to create parser tables.", "ParserFunction");
        return false;
    }
    // The copy moves the text pointers into the row, which owns them from now on. The vector frees
    // only its own storage.
    std::memcpy(row.templates, records.data(), sizeof(ui_attr_record_t) * records.size());
    row.template_count = static_cast<int32_t>(records.size());
    return true;
}

const ui_parser_entry_t* RowOfKeyword(const char* keyword) {
    // The hash index answers only for the table it was made from. In any other case the scan below
    // finds the same first row, or nothing when there is no table.
    if (g_parser_table && g_keyword_rows.table == g_parser_table) {
        const auto found = g_keyword_rows.rows.find(keyword);
        return found != g_keyword_rows.rows.end() ? found->second : nullptr;
    }
    for (const ui_parser_entry_t* row = g_parser_table; row && row->keyword; ++row) {
        if (std::strcmp(row->keyword, keyword) == 0) {
            return row;
        }
    }
    return nullptr;
}

// The formats used with this start with "%s Line %d", so the path and line are always passed first
// and the caller's words follow. A format with a single further %s leaves b unused.
void LookupReport(const ui_parse_context_t* context, const char* message, const char* a, const char* b = nullptr) {
    _ui_msg_error(1, message, ui_parse_path(context), context->line, a, b);
}

} // namespace

ui_parser_entry_t* _ui_build_parser_table() {
    std::vector<const char*> classes;
    for (int id = 0; id < _ui_krn_class_count(); ++id) {
        const char* name = _ui_krn_class_name(static_cast<uintptr_t>(id));
        const DBHandle klass = _ui_krn_get_class_by_id(id);
        if (name && klass != DB_NULL_HANDLE && !_ui_krn_is_private_class(klass) && !IsFixedKeyword(name)) {
            classes.push_back(name);
        }
    }
    // One row more than the fixed rows and classes is requested and never written here. Walks over
    // the table stop at a null keyword, so that last row has to come back from the allocator
    // zeroed.
    auto* table = static_cast<ui_parser_entry_t*>(
        getmem_null(static_cast<int32_t>(sizeof(ui_parser_entry_t) * (kFixedCount + 1 + classes.size()))));
    if (!table) {
        _ui_msg_error(4, "%s: Not enough memory to create parser tables.", "ParserFunction");
        return nullptr;
    }
    std::memcpy(table, kFixedRows, sizeof kFixedRows);
    int32_t code = 1;
    for (size_t i = 0; i < classes.size(); ++i) {
        // Class rows share the generic component function and are numbered from 1 in kernel order.
        // With 32 fixed rows the first class lands at index 32 with code 1, the second at index 33
        // with code 2.
        table[kFixedCount + i] = ui_parser_entry_t{classes[i], _ui_ComponentPF, code++, nullptr, 0};
    }
    for (ui_parser_entry_t* row = table; row->keyword; ++row) {
        // Rows of type 0, such as Grid or Size, are syntax words without a component class and get
        // no templates.
        if (row->type != 0 && !BuildTemplates(*row)) {
            // Rows not reached yet still have a template count of 0, so freeing a half-built table
            // is the same walk as freeing a finished one.
            _ui_free_parser_table(&table);
            return nullptr;
        }
    }
    return table;
}

void _ui_free_parser_table(ui_parser_entry_t** table) {
    if (!*table) {
        return;
    }
    for (ui_parser_entry_t* row = *table; row->keyword; ++row) {
        FreeTemplates(*row);
    }
    freemem_and_clear(table);
}

void _ui_parser_table_refresh() {
    const int32_t classes = _ui_krn_class_count();
    // Does nothing while the class count is unchanged. After a failed build the table is null, so
    // the next call tries again even with the same count.
    if (g_parser_table && classes == g_table_classes) {
        return;
    }
    // A rebuild invalidates every row and template pointer handed out before. The index is remade
    // last, when the new table is in place.
    _ui_free_parser_table(&g_parser_table);
    g_parser_table = _ui_build_parser_table();
    g_table_classes = classes;
    IndexKeywords();
}

const ui_parser_entry_t* _ui_parser_table() {
    return g_parser_table;
}

const char* _ui_parse_class_keyword(int32_t type) {
    // Layout variants are reported under the keyword of the component they describe, so
    // UI_PT_TABLELAYOUT gives the word of UI_PT_TABLE. Types without a case are searched as they
    // are.
    switch (type) {
    case UI_PT_SCRLAYOUT:
        type = UI_PT_SCROLLEDLAYOUT;
        break;
    case UI_PT_ZGLWINDOWLAYOUT:
        type = UI_PT_ZGLWINDOW;
        break;
    case UI_PT_NAKEDWINDOWLAYOUT:
        type = UI_PT_NAKEDWINDOW;
        break;
    case UI_PT_TREEATTRIBUTEWINDOW:
        type = UI_PT_TREE;
        break;
    case UI_PT_TABLELAYOUT:
        type = UI_PT_TABLE;
        break;
    case UI_PT_DRAWINGAREALAYOUT:
        type = UI_PT_DRAWINGAREA;
        break;
    default:
        break;
    }
    for (const ui_parser_entry_t* row = g_parser_table; row && row->keyword; ++row) {
        // Several syntax words share type 0, so it identifies no keyword and yields null.
        if (row->type == type && type != 0) {
            return row->keyword;
        }
    }
    return nullptr;
}

int32_t _ui_parse_template_count(const char* keyword) {
    const ui_parser_entry_t* row = RowOfKeyword(keyword);
    // -1 means an unknown keyword, while 0 means a known one without attributes. Callers also use
    // the count as the capacity of a component's attribute array.
    return row ? row->template_count : -1;
}

const ui_attr_record_t* _ui_parse_attr_template(const char* keyword, const char* attribute) {
    const ui_parser_entry_t* row = keyword ? RowOfKeyword(keyword) : nullptr;
    if (!row) {
        return nullptr;
    }
    // Kept per thread so that repeated lookups reuse one buffer instead of allocating a string
    // each time.
    thread_local std::string lower;
    // The map is used only if both sides are pure ASCII. An attribute with other characters, or a
    // row marked for scanning, goes to the case-insensitive comparison below.
    if (const auto* names = AttributesOf(row); names && attribute && LowerAscii(attribute, lower)) {
        const auto found = names->find(lower);
        return found != names->end() ? &row->templates[found->second] : nullptr;
    }
    for (int32_t i = 0; i < row->template_count && row->templates[i].kind != 0; ++i) {
        if (btk_stricmp(row->templates[i].name, attribute) == 0) {
            return &row->templates[i];
        }
    }
    return nullptr;
}

const ui_parser_entry_t* _ui_parse_lookup_function(const char* name, int32_t cluster, int32_t* type,
                                                   ui_parse_context_t* context) {
    if (const ui_parser_entry_t* row = RowOfKeyword(name)) {
        *type = 1;
        return row;
    }
    // Attribute lines that fail are read and dropped; nothing makes them fatal.
    *type = 2;
    if (context->list_top < 0) {
        _ui_msg_error(4, "%s: Empty components lists stack.", "_ui_CurrentLayoutComponentsList");
        // Where no attribute line can stand, a word without "." is a class word that is no keyword:
        // told with its place, or else the reader hears of it only through what goes missing later.
        if (!std::strchr(name, '.')) {
            LookupReport(context, "%s Line %d: Unknown keyword '%s'", name);
        }
        return nullptr;
    }
    // While parsing, a container and its children form one chain: the container first, the
    // children after it through next. The children move to second only when the tree is built.
    auto* container = static_cast<ui_parse_node_t*>(context->lists[context->list_top]->payload);
    const char* dot = std::strchr(name, '.');
    if (!dot) {
        LookupReport(context, "%s Line %d: Attribute name missing. Must be \"%s.<Attribute>\".", name);
        return nullptr;
    }
    // Only the first dot separates. "ok.label" means attribute "label" of child "ok", ".label"
    // means the container itself, and "a.b.c" asks child "a" for "b.c".
    const std::string component_name(name, dot);
    const char* attribute = dot + 1;
    ui_parse_node_t* component = nullptr;
    const ui_attr_record_t* record = nullptr;
    if (component_name.empty()) {
        component = container;
        record = _ui_parse_attr_template(component->class_name, attribute);
        if (!record) {
            LookupReport(context, "%s Line %d: No such attribute '%s' for component (%s).", attribute, "");
            return nullptr;
        }
    } else {
        ui_parse_node_t* child = container->next;
        while (child && !(child->text && component_name == child->text)) {
            child = child->next;
        }
        if (!child) {
            LookupReport(context, "%s Line %d: No such component (%s).", component_name.c_str());
            return nullptr;
        }
        component = child;
        record = _ui_parse_attr_template(child->class_name, attribute);
        if (!record) {
            // Two children may carry the same name with different classes. If the first has no
            // such attribute, the next child of that name gets the line instead; a third is not
            // tried.
            ui_parse_node_t* other = child->next;
            while (other && !(other->text && component_name == other->text)) {
                other = other->next;
            }
            if (!other) {
                LookupReport(context, "%s Line %d: No such attribute '%s' for component (%s).", attribute,
                       component_name.c_str());
                return nullptr;
            }
            component = other;
            record = _ui_parse_attr_template(other->class_name, attribute);
            if (!record) {
                LookupReport(context, "%s Line %d: No such attribute '%s' for this component (%s).", attribute,
                       component_name.c_str());
                return nullptr;
            }
        }
    }
    // A reference to a component defined elsewhere ("ScrolledLayout rows") keeps no values of its own.
    if (component->payload == nullptr) {
        LookupReport(context, "%s Line %d: No such attribute '%s' for component (%s).", attribute,
                     component_name.c_str());
        return nullptr;
    }
    // Maps the id of a further name back to the main id in kSecondNames, so that a line with id
    // 455 is refused when the component already has a value for id 2.
    const int32_t partner = record->id == 455   ? 2
                            : record->id == 456 ? 25
                            : record->id == 457 ? 68
                            : record->id == 458 ? 41
                                                : -1;
    auto* used = static_cast<ui_attr_record_t*>(component->payload);
    const int32_t capacity = _ui_parse_template_count(component->class_name);
    // The attribute array has room for as many records as the class has templates. A full array is
    // therefore refused here too, before anything is written past its end.
    bool duplicate = component->count >= capacity;
    for (int32_t i = 0; i < component->count && !duplicate; ++i) {
        duplicate = used[i].id == record->id || (partner != -1 && used[i].id == partner);
    }
    if (duplicate) {
        LookupReport(context, "%s Line %d: Duplicate attribute (%s) on component (%s).", record->name,
               component->text ? component->text : "");
        return nullptr;
    }
    ui_attr_record_t& slot = used[component->count++];
    slot = *record;
    // The default text belongs to the table; a value read later replaces the pointer.
    auto* row =
        static_cast<ui_attr_row_t*>(ClusterAllocParse(context->clusters, sizeof(ui_attr_row_t), cluster));
    if (!row) {
        // Gives back the slot just taken, so that a line that failed does not count as a set
        // attribute.
        --component->count;
        _ui_msg_error(4, "%s: No memory", "_ui_parse_lookup_function");
        return nullptr;
    }
    // The row is made for this one line: its function reads a value and its template pointer is
    // the slot inside the component, not the shared table. The component is stored beside it in
    // the same allocation.
    row->row = ui_parser_entry_t{nullptr, _ui_AttrValuePF, 0, &slot, 0};
    row->component = component;
    return &row->row;
}

void _ui_parse_scrolled_names_clear() {
    g_scrolled_names.clear();
}

void _ui_parse_scrolled_names_add(const char* name) {
    g_scrolled_names.emplace_back(name);
}

bool _ui_parse_scrolled_names_has(const char* name) {
    // Searches from the newest name backwards; the result is the same in either direction. The
    // comparison is exact and case-sensitive.
    for (auto it = g_scrolled_names.rbegin(); it != g_scrolled_names.rend(); ++it) {
        if (*it == name) {
            return true;
        }
    }
    return false;
}
