// The DB browser of UI Spy: the tree `db`, whose node names are key paths, filled lazily.
#include "ui/builtin/spy_browser.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa_intname.h"
#include "ui/builtin/spy_pages.h"
#include "ui/builtin/spy_properties.h"
#include "ui/builtin/spy_values.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace a = uiattr;

// Operation codes for ui_do_operation. The arguments behind a code are untyped, so the compiler
// does not check their number or types: kItemInquire and kItemModify take attribute and value
// pairs closed by a 0.
enum : int {
    kTreeNodeMove = 2032,
    kTreeNodeExpand = 2036,
    kItemModify = 2201,
    kItemInquire = 2202,
    kDeleteItems = 2205,
    kNodeExist = 2219,
    kInsertItem = 2331,
    kInsertItemByIndex = 2332,
};
constexpr const char* kBusyCursor = "UI busy cursor image";
// Dummy subkey that makes db_num_subkeys answer more than 0, so Fill draws an expander for a style
// or part whose real children are built on demand.
constexpr const char* kPlaceholder = "child";

// One fixed place in the database. `parent` is an index into kLevels and must point to an earlier
// row, because Paths builds each path from one already built; -1 means `name` is the whole path.
// The row number is the level the rest of the code switches on, so inserting a row renumbers the
// cases.
struct Level {
    int parent;
    const char* name;
};
// Level 0 is the root "/", level 1 the path "/UI".
const Level kLevels[] = {
    {-1, "/"},
    {-1, "/UI"},
    {1, "UI_CLASS"},
    {1, "UI_KERNEL"},
    {1, "UI_COMPONENT_DB"},
    {3, "UI_FONT"},
    {3, "UI_COLOR"},
    {3, "UI_IMAGE"},
    {3, "UI_STYLES"},
    {4, "_UI_RESOURCE_DB"},
    {4, "_UI_INSTANCE_DB"},
    {4, "_UI_PHOLDER_DB"},
    {6, "UI_COLOR_CURRENT_COLORS"},
    {6, "UI_COLOR_SCHEMES"},
    {5, "UI_FONT_FONTS"},
};
constexpr int kLevelCount = int(std::size(kLevels));

// Full paths by level, joined once on first use. Level 12 has parent 6, which has parent 3, which
// has parent 1, giving "/UI/UI_KERNEL/UI_COLOR/UI_COLOR_CURRENT_COLORS".
const std::vector<std::string>& Paths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out(kLevelCount);
        for (int i = 0; i < kLevelCount; ++i) {
            out[size_t(i)] = kLevels[i].parent < 0 ? kLevels[i].name
                                                   : out[size_t(kLevels[i].parent)] + "/" + kLevels[i].name;
        }
        return out;
    }();
    return paths;
}

std::u16string Wide(const std::string& text) {
    return btk::u16::from_utf8(text);
}

// The label and node type a shown child gets.
struct Shown {
    std::u16string label;
    const char* type = "node";
};

// How the children of one node are shown. Fill gets it from RuleFor for the parent's path, and
// LabelFor applies it to each child.
struct Rule {
    // Fixed labels by key name; a key not named is hidden. Empty: every key by its name.
    std::vector<std::pair<const char*, const char16_t*>> labels;
    bool sorted = false;
    // Subkeys without children of their own are labelled by encoding, style and size; a subkey
    // that has children keeps its key name.
    bool fonts = false;
    bool images = false;
    // The help text of each child is the type name of its key.
    bool class_help = false;
    // Set for the node "/" alone, whose single child "/UI" carries the product prefix as its
    // label.
    bool prefix_root = false;
};

// The level is the deepest fixed path that the given path begins with, so the rule depends on
// whether the path is that level itself or something below it. "/UI/UI_KERNEL/UI_FONT" is level 5
// exactly and lists just the font cache, while a path under UI_FONT_FONTS is level 14, not exact,
// and labels its leaves as fonts.
Rule RuleFor(const std::string& path) {
    const int level = _dui_spy_path_level(path);
    const bool exact = level >= 0 && path == Paths()[size_t(level)];
    Rule r;
    if (path == "/") {
        r.prefix_root = true;
        return r;
    }
    // Below a fixed level there are no label tables, so every child goes by its name, apart from
    // font leaves.
    if (!exact) {
        if (level == 4 || level == 9 || level == 10 || level == 11) {
            r.class_help = true;
        } else if (level == 14) {
            r.fonts = true;
            r.sorted = true;
        }
        return r;
    }
    switch (level) {
    case 1:
        r.labels = {{"UI_CLASS", u"Classes"},
                    {"UI_KERNEL", u"Kernel Database"},
                    {"UI_COMPONENT_DB", u"Component Database"}};
        break;
    case 3:
        r.labels = {{"UI_FONT", u"Fonts"},
                    {"UI_COLOR", u"Colors"},
                    {"UI_IMAGE", u"Images"},
                    {"UI_STYLES", u"Styles"}};
        break;
    case 4:
        r.labels = {{"_UI_RESOURCE_DB", u"Dialog Cache"},
                    {"_UI_INSTANCE_DB", u"Dialog Database"},
                    {"_UI_PHOLDER_DB", u"PlaceHolder Cache"}};
        break;
    case 5:
        r.labels = {{"UI_FONT_FONTS", u"Font Cache"}};
        break;
    case 6:
        r.labels = {{"UI_COLOR_CURRENT_COLORS", u"Current Colors"}, {"UI_COLOR_SCHEMES", u"Color Schemes"}};
        break;
    case 7:
        r.images = true;
        r.sorted = true;
        break;
    case 8:
    case 13:
        r.sorted = true;
        break;
    case 9:
    case 10:
    case 11:
        r.class_help = true;
        r.sorted = true;
        break;
    case 14:
        r.fonts = true;
        r.sorted = true;
        break;
    default:
        break;
    }
    return r;
}

// A key name as the Tree's text: names are nearly always ASCII, widened into the caller's buffer.
void WidenInto(const char* text, std::u16string* out) {
    const size_t length = std::strlen(text);
    out->resize(length);
    char16_t* to = out->data();
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A byte of 0x80 or more belongs to a longer UTF-8 sequence, so the whole name is
        // converted from its start and replaces what was widened so far.
        if (c >= 0x80) {
            *out = Wide(text);
            return;
        }
        to[i] = char16_t(c);
    }
}

// Fills `s` (its label buffer is reused from child to child); false when the child is hidden.
bool LabelFor(const Rule& rule, DBHandle child, const char* name, Shown* s) {
    s->type = "node";
    if (name == nullptr) {
        return false;
    }
    if (rule.prefix_root) {
        // Compared by path and not by name; a key other than "/UI" is hidden here.
        if (std::string(db_key_path(child)) != Paths()[1]) {
            return false;
        }
        s->label = Wide(get_product_prefix() != nullptr ? get_product_prefix() : "");
        s->type = "root";
        return true;
    }
    if (!rule.labels.empty()) {
        for (const auto& [key, label] : rule.labels) {
            if (std::strcmp(key, name) == 0) {
                s->label = label;
                return true;
            }
        }
        return false;
    }
    // A font family has subkeys and falls through to its name. A leaf whose font data cannot be
    // read, or whose encoding has no name, is hidden.
    if (rule.fonts && db_num_subkeys(child) == 0) {
        DBHandle family = DB_NULL_HANDLE;
        int32_t style = 0;
        double size = 0;
        if (_ui_krn_font_get_info(child, &family, &style, &size, nullptr) != 0) {
            return false;
        }
        const char* encoding = _dui_spy_font_encoding_name(style);
        if (*encoding == 0) {
            return false;
        }
        s->label = Wide(std::string(encoding) + ", " + _dui_spy_font_style_text(style) + ", " +
                        _dui_spy_font_size_text(size));
        return true;
    }
    WidenInto(name, &s->label);
    return true;
}

// A failed operation counts as a node that does not exist.
bool NodeExists(const char* spy, const char* tree, const std::string& node) {
    int32_t exists = 0;
    return ui_do_operation(spy, tree, kNodeExist, node.c_str(), &exists) == 0 && exists == 1;
}

// Names of the direct child nodes in the order the Tree returns them; empty when the node is
// missing or has none. The result belongs to the caller of the operation: each string is released
// with free and the array with delete[].
std::vector<std::string> ChildNames(const char* spy, const char* tree, const std::string& node) {
    int32_t count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_do_operation(spy, tree, kItemInquire, node.c_str(), a::k_ChildNames, &count, &names, 0) != 0 ||
        names == nullptr) {
        return out;
    }
    for (int i = 0; i < count && names[i] != nullptr; ++i) {
        out.emplace_back(names[i]);
        std::free(names[i]);
    }
    delete[] names;
    return out;
}

std::u16string NodeLabel(const char* spy, const char* tree, const std::string& node) {
    char16_t* label = nullptr;
    std::u16string out;
    if (ui_do_operation(spy, tree, kItemInquire, node.c_str(), a::kLabel, &label, 0) == 0 &&
        label != nullptr) {
        // Copied before the returned buffer is freed below; a failed inquiry leaves the label
        // empty.
        out = label;
    }
    std::free(label);
    return out;
}

std::string NodeType(const char* spy, const char* tree, const std::string& node) {
    char* type = nullptr;
    std::string out;
    if (ui_do_operation(spy, tree, kItemInquire, node.c_str(), a::k_ClassName, &type, 0) == 0 &&
        type != nullptr) {
        out = type;
    }
    std::free(type);
    return out;
}

void SetNodeInt(const char* spy, const char* tree, const std::string& node, int attribute, int value) {
    // A node that is gone has nothing to show.
    (void)ui_do_operation(spy, tree, kItemModify, node.c_str(), attribute, value, 0);
}

void SetNodeType(const char* spy, const char* tree, const std::string& node, const char* type) {
    (void)ui_do_operation(spy, tree, kItemModify, node.c_str(), a::k_ClassName, type, 0);
}

std::vector<std::string> SelectedNodes(const char* spy, const char* tree) {
    int count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_inquire(spy, tree, a::k_SelectedNames, &count, &names, 0) != 0 || names == nullptr) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        // A null entry is kept as an empty string so that the size still equals the number of
        // selected nodes, which OneSelected tests.
        out.emplace_back(names[i] != nullptr ? names[i] : "");
    }
    ui_free(a::k_SelectedNames, count, &names, 0);
    return out;
}

// The node the Tree names as the one being expanded or collapsed, which need not be the selected
// one. Empty when the inquiry fails.
std::string ExpColNode(const char* spy, const char* tree) {
    char* name = nullptr;
    std::string out;
    if (ui_inquire(spy, tree, a::k_TreeExpColNode, &name, 0) == 0 && name != nullptr) {
        out = name;
        ui_free(a::k_TreeExpColNode, &name, 0);
    }
    return out;
}

// A failed inquiry reads as not expanded, so activating such a node takes the expand path.
bool NodeExpanded(const char* spy, const char* tree, const std::string& node) {
    int32_t expanded = 0;
    return ui_do_operation(spy, tree, kItemInquire, node.c_str(), a::k_Expanded, &expanded, 0) == 0 &&
           expanded;
}

// Reads the labels back from the Tree, so nodes that were there before the fill are ordered
// together with the new ones.
void Sort(const char* spy, const char* tree, const std::string& node) {
    std::vector<std::pair<std::u16string, std::string>> pairs;
    for (const std::string& child : ChildNames(spy, tree, node)) {
        pairs.emplace_back(NodeLabel(spy, tree, child), child);
    }
    // Stable, so children with equal labels keep their present order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
        return _dui_spy_compare_labels(x.first, y.first) < 0;
    });
    // Works from the end: the last child is the fixed point and each move names the sorted
    // successor, already in place, as its reference. For labels B, C, A the sorted order is A, B,
    // C; B is moved against C, then A against B. That is one move fewer than there are children.
    for (int i = int(pairs.size()) - 2; i >= 0; --i) {
        (void)ui_do_operation(spy, tree, kTreeNodeMove, pairs[size_t(i)].second.c_str(), node.c_str(),
                              pairs[size_t(i) + 1].second.c_str());
    }
}

// A style key's values: 0 the kind (0 style, 1 part, 2 state), 1 its index.
void AddStyleKey(DBHandle parent, const char* name, int index) {
    const DBHandle key = db_add_key_by_handle(parent, name, DB_DIRECT_KEY);
    if (key == DB_NULL_HANDLE) {
        return;
    }
    // Gives the style an expander; _dui_spy_db_prepare_children deletes it when the style is
    // opened and puts the real parts there.
    db_add_key_by_handle(key, kPlaceholder, DB_DIRECT_KEY);
    db_add_value(key, 0, DB_Int32, db_int(0), 0);
    db_add_value(key, 1, DB_Int32, db_int(index), 0);
}

// Exclusive bounds of the ids probed when a style is opened: parts 0 to 241 and, for each, states
// 0 to 10. An id beyond them is not listed.
constexpr int kStyleParts = 242;
constexpr int kStyleStates = 11;

// Adds a part or state key with the same two values as a style key: value 0 the level, value 1 the
// number. _dui_spy_style_levels reads both back, so the writers and that reader must agree. An id
// without a name gets no key.
void AddLevelKey(DBHandle parent, const char* name, int level, int number, bool expandable) {
    if (name == nullptr || name[0] == 0) {
        return;
    }
    const DBHandle key = db_add_key_by_handle(parent, name, DB_DIRECT_KEY);
    if (key == DB_NULL_HANDLE) {
        return;
    }
    // Parts can be opened and need the placeholder; states are leaves and must not have it, or
    // they would show an expander.
    if (expandable) {
        db_add_key_by_handle(key, kPlaceholder, DB_DIRECT_KEY);
    }
    db_add_value(key, 0, DB_Int32, db_int(level), 0);
    db_add_value(key, 1, DB_Int32, db_int(number), 0);
}

void DeleteSubkeys(DBHandle key) {
    // Asks for the first subkey anew each time, since a deleted child can no longer lead to its
    // next sibling.
    for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE; child = db_first_subkey(key)) {
        // The store answers 1 for a deleted key; a key it refuses ends the loop.
        if (db_del_key(child) == 0) {
            return;
        }
    }
}

void Busy() {
    // Without the image the pointer keeps its shape.
    (void)ui_set_cursor(kBusyCursor);
}

dui_spy_selection* Record(void* data) {
    return static_cast<dui_spy_selection*>(data);
}

// The one selected node, or nothing.
bool OneSelected(const char* spy, std::string* node) {
    const std::vector<std::string> selected = SelectedNodes(spy, spy_window::kTree);
    // Several selected nodes count the same as none, and `node` is then left as it was.
    if (selected.size() != 1) {
        return false;
    }
    *node = selected[0];
    return true;
}

} // namespace

const std::string& _dui_spy_level_path(int level) {
    // Lets the function return a reference even for a level out of range, such as -1 from
    // _dui_spy_path_level.
    static const std::string none;
    return level >= 0 && level < kLevelCount ? Paths()[size_t(level)] : none;
}

// Tests every level as a plain prefix and keeps the last hit. Parents come before children in
// kLevels, so that is the deepest: "/UI/UI_KERNEL/UI_COLOR/X" hits 0, 1, 3 and 6 and gives 6. A
// path that does not begin with "/", the empty one included, gives -1.
int _dui_spy_path_level(const std::string& path) {
    int found = -1;
    for (int level = 0; level < kLevelCount; ++level) {
        const std::string& p = Paths()[size_t(level)];
        if (path.compare(0, p.size(), p) == 0) {
            found = level;
        }
    }
    return found;
}

// Tells which style, part and state a key under UI_STYLES stands for, by reading its own number
// and those of its ancestors. A state key holding (2, 3) under a part (1, 7) under a style (0, 2)
// gives style 2, part 7, state 3 and returns 2. Style and part keys report state 0. Returns -1,
// with all three at -1, when the key has no valid level.
int _dui_spy_style_levels(DBHandle key, int* style, int* part, int* state) {
    *style = -1;
    *part = -1;
    *state = -1;
    const auto read = [](DBHandle k, int name) {
        int32_t value = -1;
        int kind = 0;
        int count = 0;
        // A null key or a failed read becomes -1, which falls into the default case below.
        return k != DB_NULL_HANDLE && db_read_value(k, name, &value, &kind, &count) == 0 ? value : -1;
    };
    const int level = read(key, 0);
    const int number = read(key, 1);
    const DBHandle parent = level > 0 ? db_parent_key(key) : DB_NULL_HANDLE;
    switch (level) {
    case 0:
        *style = number;
        *state = 0;
        return 0;
    case 1:
        *style = read(parent, 1);
        *part = number;
        *state = 0;
        return 1;
    // For a state the parent is the part key and the grandparent the style key.
    case 2:
        *style = read(db_parent_key(parent), 1);
        *part = read(parent, 1);
        *state = number;
        return 2;
    default:
        return -1;
    }
}

// Makes the store ready to be listed under `key` and returns its first subkey. Most keys are left
// alone; UI_STYLES and everything below it are generated here, one level at a time, from the style
// functions. With `create` 0 the generated keys are removed and not rebuilt, which is what
// collapsing a node needs.
DBHandle _dui_spy_db_prepare_children(DBHandle key, int create) {
    if (!db_key_is_valid(key)) {
        return DB_NULL_HANDLE;
    }
    const std::string path = db_key_path(key) != nullptr ? db_key_path(key) : "";
    // Looked up on every call because the UI_STYLES key is deleted and added again below, so a
    // kept handle would go stale.
    const DBHandle kernel = db_key_by_name(Paths()[3].c_str());
    const DBHandle styles =
        kernel != DB_NULL_HANDLE ? db_subkey_by_name(kernel, "UI_STYLES") : DB_NULL_HANDLE;
    // Opening the kernel node replaces UI_STYLES by a fresh key with just the placeholder,
    // dropping styles listed earlier.
    if (key == kernel) {
        const DBHandle old = db_subkey_by_name(key, "UI_STYLES");
        if (old != DB_NULL_HANDLE) {
            db_del_key(old);
        }
        if (create) {
            const DBHandle added = db_add_key_by_handle(key, "UI_STYLES", DB_DIRECT_KEY);
            if (added != DB_NULL_HANDLE) {
                db_add_key_by_handle(added, kPlaceholder, DB_DIRECT_KEY);
            }
        }
    } else if (key == styles) {
        DeleteSubkeys(key);
        if (create) {
            const std::vector<std::string> names = _dui_spy_style_names();
            for (size_t i = 0; i < names.size(); ++i) {
                // The position in the list is the style's index, so an unnamed style is skipped
                // without shifting the numbers of those after it.
                if (!names[i].empty()) {
                    AddStyleKey(key, names[i].c_str(), int(i));
                }
            }
        }
    } else if (styles != DB_NULL_HANDLE && path.rfind(Paths()[8] + "/", 0) == 0) {
        DeleteSubkeys(key);
        int style = -1;
        int part = -1;
        int state = -1;
        // Deleting the subkeys leaves the key's own two values in place, so its level can still be
        // read here.
        const int level = _dui_spy_style_levels(key, &style, &part, &state);
        if (create && level == 0) {
            // Only the parts this style defines itself, not those it takes from its chain.
            for (int id = 0; id < kStyleParts; ++id) {
                for (int s = 0; s < kStyleStates; ++s) {
                    // One matching state is enough to list the part, and the break keeps it from
                    // being added again for the next. If part 5 resolves to another style in state
                    // 0 and to this one in state 1, it is added at state 1.
                    if (_ui_style_find_part_style(style, id, s) == style) {
                        AddLevelKey(key, _ui_style_part_name(id), 1, id, true);
                        break;
                    }
                }
            }
        } else if (create && level == 1) {
            for (int s = 0; s < kStyleStates; ++s) {
                if (_ui_style_find_part_style(style, part, s) == style) {
                    AddLevelKey(key, _ui_style_state_name(part, s), 2, s, false);
                }
            }
        }
    }
    // Read after the rebuild, so the placeholder of an opened key is not returned when its
    // children were generated.
    return db_first_subkey(key);
}

namespace {

// Fills the node of the key's path; the key is given so that a deep walk never looks it up again.
// A node inserted by this same fill (`fresh`) is known to have no child nodes yet.
void Fill(const char* spy, const char* tree, const std::string& path, DBHandle key, int recursive,
          int expand, bool fresh) {
    const Rule rule = RuleFor(path);
    // Counts children that have a label, including those already in the Tree. A second fill that
    // inserts nothing therefore does not take the node's expander away.
    int shown = 0;
    // Children to descend into, gathered first so that all nodes of this level stand in the Tree
    // before the first grandchild is inserted.
    std::vector<std::pair<std::string, DBHandle>> filled;
    if (key != DB_NULL_HANDLE && db_key_is_valid(key)) {
        // Node names are key paths, so a child node can only stand under this node.
        const std::vector<std::string> existing =
            fresh ? std::vector<std::string>() : ChildNames(spy, tree, path);
        const std::set<std::string> present(existing.begin(), existing.end());
        // Each new node goes after the previous child. Under a node without children every new node
        // is the last so far and is appended, so the Tree looks up no anchor; the inserts go to the
        // Tree's class straight, as a branch may hold thousands of them.
        const bool append = existing.empty();
        // The root's one child is "/UI" itself.
        const bool at_root = path == "/";
        // For "/" the given key is already that of "/UI", so it is the child itself. For other
        // nodes this call must come before any subkey is counted, as it may replace them.
        const DBHandle first = at_root ? key : _dui_spy_db_prepare_children(key, 1);
        const DBHandle tree_key = _ui_mgr_find_component(spy, tree);
        std::string previous;
        // Every child's path starts with this node's and a slash, written once.
        std::string node = path + "/";
        const size_t stem = node.size();
        Shown s;
        const char* help_class = nullptr;
        std::u16string help;
        // The subkeys by their place: asking for the next after a child searches the parent's list for
        // it, which grows with the number of siblings.
        int place = 0;
        for (DBHandle child = first; child != DB_NULL_HANDLE;
             child = at_root ? DB_NULL_HANDLE : db_subkey_by_index(key, ++place)) {
            const char* name = db_key_name(child);
            if (!LabelFor(rule, child, name, &s)) {
                // A hidden child is not counted in `shown`, but the loop header still advances
                // `place` past it.
                continue;
            }
            ++shown;
            // A child's path is its parent's and its name: the store is not walked up for every key.
            if (at_root) {
                // Joining would give "//UI" here, since the stem of "/" already ends in a second
                // slash.
                node = db_key_path(child);
            } else {
                // Cuts the buffer back to the parent's part before the next name: with the stem
                // "/UI/", "/UI/UI_CLASS" becomes "/UI/UI_KERNEL".
                node.resize(stem);
                node.append(name);
            }
            const int subkeys = db_num_subkeys(child);
            // A node that is already there is left untouched, with its label, type and open
            // branch.
            if (present.empty() || present.count(node) == 0) {
                // Most siblings share their class, whose name is converted once.
                const char* class_name = rule.class_help ? _ui_krn_get_type_name(child) : nullptr;
                // Compares pointers, not text. Equal names at different addresses merely cost one
                // more conversion.
                if (class_name != help_class) {
                    help_class = class_name;
                    help = class_name != nullptr ? Wide(class_name) : u"";
                }
                // A flat list of words: read faster than a variable argument list, thousands of times.
                const intptr_t words[] = {intptr_t(append ? "" : previous.c_str()),
                                          intptr_t(node.c_str()),
                                          a::k_RelativePlacement,
                                          append ? 0 : 1,
                                          a::k_ParentName,
                                          intptr_t(path.c_str()),
                                          a::kLabel,
                                          intptr_t(s.label.c_str()),
                                          a::k_ClassName,
                                          intptr_t(s.type),
                                          a::kHelpText,
                                          intptr_t(help.c_str()),
                                          a::kTreeIndicateChildren,
                                          subkeys > 0 ? 1 : 0,
                                          0};
                // The words hold addresses inside `node`, `previous`, `path`, `s` and `help`, so
                // they must be used up by the call below before the next child overwrites those
                // buffers.
                ui_krn_args arguments(words);
                (void)_ui_krn_do_operation_args(tree_key, kInsertItem, &arguments);
            }
            // A key without subkeys fills to nothing, and its node already shows no expander.
            if (recursive && subkeys > 0) {
                // Stores a copy of the path, because `node` is rewritten for the next sibling.
                filled.emplace_back(node, child);
            }
            // Existing children become anchors too. With A and C in the Tree and A, B, C in the
            // store, B is inserted relative to A.
            if (!append) {
                previous = node;
            }
        }
        for (auto& [child_node, child] : filled) {
            // Passes `expand` 0: the levels below are just filled, and the topmost call opens the
            // whole branch with one operation. A child absent from `present` was inserted above,
            // so it is passed as fresh.
            Fill(spy, tree, child_node, child, 1, 0, present.empty() || present.count(child_node) == 0);
        }
    }
    if (shown > 1 && rule.sorted) {
        Sort(spy, tree, path);
    }
    // Also reached for a missing or invalid key: with nothing to show, the node loses its expander
    // and is not opened.
    if (shown == 0) {
        SetNodeInt(spy, tree, path, a::kTreeIndicateChildren, 0);
    } else if (expand) {
        if (recursive) {
            (void)ui_do_operation(spy, tree, kTreeNodeExpand, path.c_str(), 1);
        } else {
            SetNodeInt(spy, tree, path, a::k_Expanded, 1);
        }
    }
}

} // namespace

// Fills one node, or with `recursive` its whole branch, and opens it if `expand` is set. The node
// must already be in the Tree, since new nodes are inserted with it as their parent.
void _dui_spy_database_browser(const char* spy, const char* tree, const std::string& path, int recursive,
                               int expand) {
    const DBHandle key = path == "/" ? db_key_by_name(Paths()[1].c_str()) : db_key_by_name(path.c_str());
    // A whole branch is laid out once, when it is complete, not after every node.
    if (recursive) {
        ui_modify(spy, tree, a::k_TreeRedraw, 0, 0);
    }
    Fill(spy, tree, path, key, recursive, expand, false);
    if (recursive) {
        // Has to follow every recursive fill, or the Tree would stay without redrawing.
        ui_modify(spy, tree, a::k_TreeRedraw, 1, 0);
    }
}

// Closes the node and deletes its child nodes, so that the next expansion reads the store afresh.
// The expander flag is not changed, which lets the node be opened again.
void _dui_spy_db_collapse(const char* spy, const char* tree, const std::string& path) {
    SetNodeInt(spy, tree, path, a::k_Expanded, 0);
    std::vector<std::string> children = ChildNames(spy, tree, path);
    if (!children.empty()) {
        // Holds pointers into the strings of `children`, which must stay unchanged until the
        // delete operation returns.
        std::vector<const char*> names;
        for (const std::string& c : children) {
            names.push_back(c.c_str());
        }
        (void)ui_do_operation(spy, tree, kDeleteItems, int(names.size()), names.data());
    }
    const DBHandle key = db_key_by_name(path.c_str());
    if (key != DB_NULL_HANDLE && db_key_is_valid(key)) {
        // Drops the generated style keys together with their nodes; for ordinary keys this changes
        // nothing.
        _dui_spy_db_prepare_children(key, 0);
    }
}

// Brings the marker and the property page in line with the selected node. The Tree's actions pass
// no `spy`: the device then comes from the record and the remembered item is dropped.
// _dui_spy_db_goto passes one, so the item it has just stored reaches the page.
void _dui_spy_db_selection_changed(dui_spy_selection* record, const char* spy) {
    const char* device = spy != nullptr ? spy : record->device;
    if (spy == nullptr) {
        freemem(record->item_name);
        record->item_name = nullptr;
    }
    std::string node;
    // Without exactly one selected node the marker and the page stay as they are.
    if (!OneSelected(device, &node)) {
        return;
    }
    const DBHandle key = node == "/" ? DB_NULL_HANDLE : db_key_by_name(node.c_str());
    if (key != record->key) {
        // The remembered key may have been deleted meanwhile, for instance when a style branch was
        // rebuilt, and then has no path to ask for.
        if (record->key != DB_NULL_HANDLE && db_key_is_valid(record->key)) {
            const std::string old = db_key_path(record->key);
            if (NodeExists(device, spy_window::kTree, old) &&
                NodeType(device, spy_window::kTree, old) == "current") {
                SetNodeType(device, spy_window::kTree, old, "node");
            }
        }
        record->key = key;
        // Just the type "node" is turned into "current", so nodes of type "root" keep theirs.
        if (NodeType(device, spy_window::kTree, node) == "node") {
            SetNodeType(device, spy_window::kTree, node, "current");
        }
    }
    // Done even when the key is the same as before, which is what makes the refresh action rebuild
    // the page.
    _dui_spy_show_property_page(device, node, record->item_name);
}

// Opens the Tree down to a key, selects it and shows its page, with `item` passed on to that page.
// A given `path` wins over `key`; with neither usable nothing happens.
void _dui_spy_db_goto(dui_spy_selection* record, const char* spy, const char* tree, DBHandle key,
                      const char* item, const char* path) {
    // Kept as text because the fills below may delete and recreate keys under UI_STYLES, after
    // which the handle need not be valid.
    std::string full = path != nullptr ? path : (db_key_is_valid(key) ? db_key_path(key) : "");
    if (full.empty()) {
        return;
    }
    _dui_spy_database_browser(spy, tree, "/", 0, 1);
    // Opens the ancestors from the top, since a node can be inserted only under one already there.
    // For "/UI/UI_KERNEL/UI_FONT" the order is "/", "/UI", "/UI/UI_KERNEL" and then the full path;
    // searching from 1 skips the leading slash.
    for (size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1)) {
        _dui_spy_database_browser(spy, tree, full.substr(0, slash), 0, 1);
    }
    _dui_spy_database_browser(spy, tree, full, 0, 1);
    const char* names[] = {full.c_str()};
    ui_modify(spy, tree, a::k_SelectedNames, 1, names, a::k_TreeCurrentNode, full.c_str(), 0);
    freemem(record->item_name);
    record->item_name = nullptr;
    if (item != nullptr) {
        // Counts the terminating zero. The record owns this copy, which is released with freemem
        // when the item is replaced or dropped.
        const size_t n = std::strlen(item) + 1;
        record->item_name = static_cast<char*>(getmem(int32_t(n)));
        std::memcpy(record->item_name, item, n);
    }
    _dui_spy_db_selection_changed(record, spy);
}

// Chooses the page by the level of the path, fills it and then brings it to the front. Paths
// without a page of their own show "no_prop". The component cache follows the page: it is set for
// component pages and cleared for all others.
void _dui_spy_show_property_page(const char* spy, const std::string& path, const char* item) {
    const int level = _dui_spy_path_level(path);
    // True for something under the level's own key. The containers themselves, such as
    // _UI_INSTANCE_DB, have no component page.
    const bool below = level >= 0 && path.size() > Paths()[size_t(level)].size();
    const DBHandle key = db_key_by_name(path.c_str());
    const char* page = "no_prop";
    if ((level == 2 || level == 9 || level == 10 || level == 11) && below) {
        page = "component_prop";
        _dui_spy_refresh_view(spy, key, item);
        if (level == 10) {
            // A live component: the copy taken next holds what its commands say now.
            _dui_spy_update_command_state(key);
        }
        _dui_spy_cache_set(key);
    } else {
        _dui_spy_cache_set(DB_NULL_HANDLE);
        if (level == 5) {
            page = "font_class_prop";
            _dui_spy_font_class_page(spy);
        } else if (level == 7 && below) {
            page = "image_prop";
            _dui_spy_image_page(spy, key);
        } else if (level == 12) {
            page = "color_prop";
            _dui_spy_color_page(spy);
        } else if (level == 14 && below && db_num_subkeys(key) == 0) {
            page = "font_prop";
            _dui_spy_font_page(spy, key);
        } else if (level == 8 && below) {
            int style = -1;
            int part = -1;
            int state = -1;
            // A style key itself has no page; its parts and their states do.
            if (_dui_spy_style_levels(key, &style, &part, &state) > 0) {
                page = "style_prop";
                _dui_spy_style_page(spy, key);
            }
        }
    }
    // Comes last, so the page is switched to after its contents have been written.
    ui_modify(spy, "properties", a::k_SelectedName, page, 0);
}

// Starts the browser: the "/" node is inserted by hand, as Fill needs an existing parent, then "/"
// and "/UI" are opened in that order.
void _dui_spy_db_init(dui_spy_selection* record, const char* spy) {
    const char* tree = spy_window::kTree;
    (void)ui_do_operation(spy, tree, kInsertItemByIndex, -1, "/", a::kLabel, u"/", a::k_ClassName, "root", 0);
    _dui_spy_database_browser(spy, tree, "/", 0, 1);
    _dui_spy_database_browser(spy, tree, Paths()[1], 0, 1);
    // Cleared before the call below, which would otherwise compare the selection with an old key
    // and try to unmark its node.
    record->key = DB_NULL_HANDLE;
    _dui_spy_db_selection_changed(record, spy);
}

int _dui_spy_db_select_action(void* record, void*) {
    _dui_spy_db_selection_changed(Record(record), nullptr);
    return 0;
}

// Toggles the selected node: an open one is collapsed, a closed one is filled and opened by one
// level.
int _dui_spy_db_activate_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    std::string node;
    if (!OneSelected(record->device, &node)) {
        return 0;
    }
    if (NodeExpanded(record->device, spy_window::kTree, node)) {
        _dui_spy_db_collapse(record->device, spy_window::kTree, node);
    } else {
        _dui_spy_database_browser(record->device, spy_window::kTree, node, 0, 1);
    }
    return 0;
}

int _dui_spy_db_expand_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    _dui_spy_database_browser(record->device, spy_window::kTree,
                              ExpColNode(record->device, spy_window::kTree), 0, 1);
    return 0;
}

int _dui_spy_db_collapse_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    _dui_spy_db_collapse(record->device, spy_window::kTree, ExpColNode(record->device, spy_window::kTree));
    // The selected node may have been in the branch just deleted, so marker and page are brought
    // up to date afterwards.
    _dui_spy_db_selection_changed(record, nullptr);
    return 0;
}

// `branch` is used as a flag: any non-null pointer asks for the whole branch, null for one level.
// Its target is not read.
int _dui_spy_db_expand_one_action(void* data, void* branch) {
    dui_spy_selection* record = Record(data);
    std::string node;
    if (!OneSelected(record->device, &node)) {
        return 0;
    }
    const bool whole = branch != nullptr;
    if (whole) {
        Busy();
    }
    _dui_spy_database_browser(record->device, spy_window::kTree, node, whole ? 1 : 0, 1);
    return 0;
}

// Starts at "/" whatever is selected; nodes already present are kept and filled further.
int _dui_spy_db_expand_all_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    Busy();
    _dui_spy_database_browser(record->device, spy_window::kTree, "/", 1, 1);
    return 0;
}

int _dui_spy_db_collapse_branch_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    std::string node;
    if (!OneSelected(record->device, &node)) {
        return 0;
    }
    _dui_spy_db_collapse(record->device, spy_window::kTree, node);
    _dui_spy_db_selection_changed(record, nullptr);
    return 0;
}

int _dui_spy_db_refresh_action(void* record, void*) {
    _dui_spy_db_selection_changed(Record(record), nullptr);
    return 0;
}

// Sets which entries can be used for the current selection. The first two need a single selected
// node below _UI_INSTANCE_DB whose key is still valid; the third also needs that component to be
// the one in the cache.
int _dui_spy_db_popup_action(void* data, void*) {
    dui_spy_selection* record = Record(data);
    std::string node;
    // OneSelected must stay first, because the tests after it read the `node` it fills in.
    const bool live = OneSelected(record->device, &node) && _dui_spy_path_level(node) == 10 &&
                      node.size() > Paths()[10].size() && db_key_is_valid(record->key);
    // The selected key may be the cached component itself or the copy taken of it; either one
    // counts.
    const bool cached =
        live && (record->key == _dui_spy_cache_component() || record->key == _dui_spy_cache_copy());
    ui_modify(record->device, "component_highlight", a::kSensitive, live ? 1 : 0, 0);
    ui_modify(record->device, "snapshot", a::kSensitive, live ? 1 : 0, 0);
    ui_modify(record->device, "collect_state", a::kSensitive, cached ? 1 : 0, 0);
    return 0;
}
