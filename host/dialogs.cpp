#include "host/dialogs.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/ui_support.h"
#include "host/dialog_resources.h"
#include "host/dialogs_toolkit.h"
#include "host/format.h"
#include "host/session.h"
#include "platform/win/input.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/instances.h"
#include "ui/trees/tree.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>

namespace kormo::ui {

namespace {

const std::string separator = "/";

bool has_action(const Component* c, const std::string& event) {
    if (!c) {
        return false;
    }
    auto set = c->actions.find(event);
    return set != c->actions.end() && !set->second.empty();
}

void add_tree(Dialog& d, const ResourceComponent& rc, const std::string& parent) {
    Component c;
    c.name = rc.name;
    c.kind = rc.kind;
    c.parent = parent;
    c.text = rc.label;
    c.names = rc.names;
    c.labels = rc.labels;
    for (const auto& child : rc.children) {
        c.children.push_back(child.name);
    }
    // A table's item names and labels are its columns.
    if (rc.kind == "Table") {
        c.columns = rc.names;
        for (std::size_t i = 0; i < rc.names.size(); ++i) {
            c.column_labels.push_back(i < rc.labels.size() ? rc.labels[i] : btk::u16::from_utf8(rc.names[i]));
        }
        c.names.clear();
        c.labels.clear();
    }
    // A tab's page labels are the texts of its page layouts.
    if (rc.kind == "Tab" && c.labels.empty()) {
        for (const auto& page : rc.children) {
            c.labels.push_back(page.label);
        }
    }
    d.components[c.name] = c;
    for (const auto& child : rc.children) {
        add_tree(d, child, rc.name);
    }
}

// The components (as "<name> names the image <image>") whose picture the toolkit reported missing.
std::vector<std::string> components_with_missing_images(const std::vector<ResourceComponent>& components,
                                                        const std::string& reported) {
    std::vector<std::string> named;
    std::vector<const ResourceComponent*> pending;
    for (const auto& c : components) {
        pending.push_back(&c);
    }
    while (!pending.empty()) {
        const ResourceComponent* c = pending.back();
        pending.pop_back();
        if (!c->image.empty() && reported.find("image \"" + c->image + "\"") != std::string::npos) {
            named.push_back(c->name + " names the image " + c->image + ", which is not there");
        }
        for (const auto& child : c->children) {
            pending.push_back(&child);
        }
    }
    return named;
}

std::string join(const std::vector<std::string>& words, const char* between) {
    std::string out;
    for (const auto& w : words) {
        out += (out.empty() ? "" : between) + w;
    }
    return out;
}

std::string join(const std::vector<std::u16string>& texts) {
    std::vector<std::string> words;
    for (const auto& t : texts) {
        words.push_back(btk::u16::to_utf8(t));
    }
    return quote_text(join(words, ";"));
}

// The value a script step gives: the line after "set <dialog> <component> ", blanks kept.
std::string value_text(const Step& step) {
    std::istringstream in(step.source);
    std::string word;
    for (int i = 0; i < 3 && in >> word; ++i) {
    }
    std::string rest;
    std::getline(in, rest);
    auto start = rest.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : rest.substr(start);
}

bool is_yes(const std::string& v) {
    for (const char* yes : {"1", "yes", "YES", "on", "true"}) {
        if (v == yes) {
            return true;
        }
    }
    return false;
}

// What a component's property holds now, as the dump gives it: " <what>=<value>".
std::string property_text(const Component& c, const std::string& p) {
    std::string out;
    auto put = [&](const std::string& key, const std::string& value) { out += " " + key + "=" + value; };
    {
        if (p == "text") {
            put(p, quote_text(btk::u16::to_utf8(c.text)));
        } else if (p == "value") {
            put(p, quote_text(btk::u16::to_utf8(c.value)));
        } else if (p == "checked") {
            put(p, c.checked ? "1" : "0");
        } else if (p == "integer") {
            put(p, std::to_string(c.integer));
        } else if (p == "enabled") {
            put(p, c.enabled ? "1" : "0");
        } else if (p == "visible") {
            put(p, c.visible ? "1" : "0");
        } else if (p == "names") {
            put(p, quote_text(join(c.names, ";")));
        } else if (p == "labels") {
            put(p, join(c.labels));
        } else if (p == "selected") {
            put(p, quote_text(join(c.selected, ";")));
        } else if (p == "states") {
            std::string states;
            for (const auto& [item, state] : c.item_states) {
                states += (states.empty() ? "" : ";") + item + ":" + std::to_string(state);
            }
            put(p, quote_text(states));
        } else if (p == "image") {
            put(p, quote_text(c.image));
        } else if (p == "color") {
            put(p, std::to_string(c.color));
        } else if (p == "rows") {
            std::vector<std::string> names;
            for (const Row& r : c.rows) {
                names.push_back(r.name);
            }
            put(p, quote_text(join(names, ";")));
        } else if (p == "columns") {
            put(p, quote_text(join(c.columns, ";")));
        } else if (p == "nodes") {
            put(p, std::to_string(c.nodes.size()));
        } else if (p == "drawing") {
            put(p, std::to_string(c.drawing.size()));
        } else {
            out += " " + p;
        }
    }
    return out;
}

} // namespace

void note_change(Dialog& d, const Component& c, const std::string& what) {
    const std::string entry = c.name + property_text(c, what);
    const std::string drawing = c.name + " drawing=";
    if (what == "drawing" && !d.changes.empty() &&
        d.changes.back().compare(0, drawing.size(), drawing) == 0) {
        d.changes.back() = entry;
        return;
    }
    // A change the dump gives no value for ("cells") says nothing more the second time.
    if (entry.find('=') == std::string::npos &&
        std::find(d.changes.begin(), d.changes.end(), entry) != d.changes.end()) {
        return;
    }
    d.changes.push_back(entry);
}

Row* Component::row(const std::string& name) {
    for (Row& r : rows) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

int Component::column_index(const std::string& name) const {
    auto it = std::find(columns.begin(), columns.end(), name);
    return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

std::vector<std::string> item_images(const Dialog& d, const Component& c) {
    std::vector<std::string> images;
    for (const std::string& image : c.images) {
        images.push_back(picture_file(d, image));
    }
    if (!images.empty()) {
        images.resize(c.names.size());
    }
    return images;
}

std::string picture_name(const Dialog& d, const std::string& file) {
    const std::string folder = d.resource_dir + separator;
    return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0
               ? file.substr(folder.size())
               : file;
}

std::string picture_file(const Dialog& d, const std::string& image) {
    if (image.empty() || std::filesystem::path(image).is_absolute()) {
        return image;
    }
    std::error_code failed;
    const std::filesystem::path beside = std::filesystem::path(d.resource_dir) / image;
    return std::filesystem::is_regular_file(beside, failed) ? beside.string() : image;
}

Component* Dialog::find(const std::string& component) {
    auto it = components.find(component);
    return it == components.end() ? nullptr : &it->second;
}

const char* default_event(const std::string& kind) {
    struct Default {
        const char* kind;
        const char* event;
    };
    static const Default defaults[] = {
        {"List", "select"},       {"OptionMenu", "select"},
        {"RadioGroup", "select"}, {"Tab", "select"},
        {"Table", "select"},      {"Tree", "select"},
        {"Slider", "update"},     {"DrawingArea", "lbuttonactivate"},
        {"Dialog", "close"},
    };
    for (const Default& d : defaults) {
        if (kind == d.kind) {
            return d.event;
        }
    }
    return "activate";
}

int Engine::create(const std::string& name, const std::string& resource, const std::string& resource_dir) {
    if (dialogs_.count(name)) {
        return OZM_TK_E_FOUND;
    }
    std::string file = resource_dir + separator + resource + ".res";
    std::error_code failed;
    if (!std::filesystem::is_regular_file(file, failed)) {
        std::cerr << "kormo: the dialog " << name << " has no resource file " << file << "\n";
        session().record("dialog", name + " create resource=" + resource + " failed: no file " + file);
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<ResourceDialog> found;
    try {
        found = read_dialog_resources(file);
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const ResourceDialog& d) { return d.name == resource; });
        if (it == found.end()) {
            throw toolkit::BuildError(file + ": holds no dialog " + resource);
        }
        toolkit::create(name, resource, file);
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        for (const ResourceDialog& rd : found) {
            for (const std::string& named : components_with_missing_images(rd.children, what)) {
                what += "the component " + named + "\n";
            }
        }
        session().fail_script("the dialog " + name + " cannot be built from its resource file " + file + ":\n" +
                              what);
    }
    auto it =
        std::find_if(found.begin(), found.end(), [&](const ResourceDialog& d) { return d.name == resource; });
    auto d = std::make_unique<Dialog>();
    d->name = name;
    d->resource = resource;
    d->resource_dir = resource_dir;
    d->title = it->title;
    Component root;
    root.name = name;
    root.kind = "Dialog";
    root.text = it->title;
    for (const auto& child : it->children) {
        root.children.push_back(child.name);
    }
    d->components[name] = root;
    for (const auto& child : it->children) {
        add_tree(*d, child, name);
    }
    // What the resource hides or greys is so from the start.
    for (auto& [component, c] : d->components) {
        const DBHandle h = toolkit::find(name, component);
        int32_t flag = 0;
        if (h != DB_NULL_HANDLE && toolkit::read_int(h, uiattr::kVisible, &flag)) {
            c.visible = flag != 0;
        }
        if (h != DB_NULL_HANDLE && toolkit::read_int(h, uiattr::kSensitive, &flag)) {
            c.enabled = flag != 0;
        }
    }
    dialogs_[name] = std::move(d);
    return OZM_TK_NO_ERROR;
}

int Engine::destroy(const std::string& name) {
    auto it = dialogs_.find(name);
    if (it == dialogs_.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (it->second->depth > 0) {
        return OZM_TK_BAD_CONTEXT; // its modal loop is still on the stack
    }
    toolkit::destroy(name);
    dialogs_.erase(it);
    return OZM_TK_NO_ERROR;
}

Dialog* Engine::dialog(const std::string& name) {
    auto it = dialogs_.find(name);
    return it == dialogs_.end() ? nullptr : it->second.get();
}

Component* Engine::component(const char* dialog_name, const char* component_name) {
    if (!dialog_name || !component_name) {
        return nullptr;
    }
    Dialog* d = dialog(dialog_name);
    return d ? d->find(component_name) : nullptr;
}

std::vector<std::string> Engine::children(const Dialog& d, const std::string& of) const {
    auto it = d.components.find(of);
    return it == d.components.end() ? std::vector<std::string>{} : it->second.children;
}

int Engine::add(const char* dialog_name, const char* parent, const char* component_name, const char* kind) {
    Dialog* d = dialog_name ? dialog(dialog_name) : nullptr;
    if (!d || !component_name || !*component_name) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::string parent_name = parent ? parent : d->name;
    Component* p = d->find(parent_name);
    if (!p) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (d->find(component_name)) {
        return OZM_TK_E_FOUND;
    }
    p->children.push_back(component_name);
    Component c;
    c.name = component_name;
    c.kind = kind;
    c.parent = parent_name;
    c.added = true;
    d->components[c.name] = c;
    note_change(*d, c, "added");
    return OZM_TK_NO_ERROR;
}

int Engine::remove(const char* dialog_name, const char* component_name) {
    Component* c = component(dialog_name, component_name);
    if (!c || c->kind == "Dialog") {
        return OZM_TK_E_NOT_FOUND;
    }
    Dialog& d = *dialog(dialog_name);
    std::vector<std::string> gone{c->name};
    for (std::size_t i = 0; i < gone.size(); ++i) {
        auto& below = d.components[gone[i]].children;
        gone.insert(gone.end(), below.begin(), below.end());
    }
    auto& siblings = d.components[c->parent].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), c->name), siblings.end());
    // The toolkit's component goes too, with what is below it.
    if (const DBHandle shown = toolkit::find(d.name, c->name); shown != DB_NULL_HANDLE) {
        toolkit::capture_errors([&] { _ui_krn_delete_component_handle(db_parent_key(shown), shown); });
    }
    for (const auto& g : gone) {
        d.components.erase(g);
    }
    return OZM_TK_NO_ERROR;
}

bool Engine::fire(Dialog& d, const std::string& component, const std::string& event) {
    Component* c = d.find(component);
    if (!has_action(c, event)) {
        return false;
    }
    // A callback may set or clear actions, or end the dialog, while it runs: the ones set when the
    // event came are called, each with texts of its own that the plug-in may keep or change.
    std::vector<Action> called = c->actions.at(event);
    const std::string name = d.name;
    for (const Action& action : called) {
        std::string dialog_name = name, component_name = component;
        action.function(dialog_name.data(), component_name.data(), action.data);
    }
    return true;
}

int Engine::activate(const std::string& name, int* status) {
    Dialog* d = dialog(name);
    if (!d) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (d->depth > 0) {
        return OZM_TK_BAD_CONTEXT;
    }
    Session& s = session();
    s.record("dialog", name + " shown");
    // A dialog run from a callback takes input of its own.
    const int outer_callbacks = std::exchange(in_callback_, 0);
    ++d->depth;
    d->showings = ++showings_[name];
    d->exited = false;
    d->exit_status = 0;
    running_.push_back(name);
    to_toolkit(*d);
    toolkit::show(name);
    bind_actions(*d);
    bring_showing_actions(*d);
    std::string request = "OzmUIDialogActivate(\"" + name + "\")";
    const std::initializer_list<StepKind> accepted{StepKind::set, StepKind::action, StepKind::exit_dialog,
                                                   StepKind::escape};
    bool pictured = false;
    while (!d->exited) {
        to_toolkit(*d);
        bind_actions(*d);
        const Step* next = s.script.peek();
        const bool scripted = next && std::find(accepted.begin(), accepted.end(), next->kind) != accepted.end();
        if (!scripted && person_present_ && person_present_()) {
            wait_for_person(*d);
            continue;
        }
        const Step& step = s.input(request.c_str(), accepted);
        if (step.kind != StepKind::set) {
            take_picture(*d);
            pictured = true;
        }
        play(*d, step);
        // A cell a person clicked while the step played (input queued by then) is kept.
        chosen_cells_from_toolkit(*d);
    }
    if (!pictured) {
        take_picture(*d);
    }
    toolkit::hide(name);
    running_.pop_back();
    --d->depth;
    in_callback_ = outer_callbacks;
    record_end(*d);
    if (status) {
        *status = d->exit_status;
    }
    return OZM_TK_NO_ERROR;
}

int Engine::exit(const std::string& name, int status) {
    Dialog* d = dialog(name);
    if (!d) {
        return OZM_TK_E_NOT_FOUND;
    }
    d->exited = true;
    d->exit_status = status;
    return OZM_TK_NO_ERROR;
}

void Engine::play(Dialog& d, const Step& step) {
    Session& s = session();
    std::string where = s.script.name() + ":" + std::to_string(step.line) + ": ";
    if (step.kind == StepKind::escape) {
        // The Escape key as a person presses it; a dialog that takes no Escape is closed as by its
        // window's close box, and without a close action the run ends as a user abort.
        s.record("dialog", d.name + " escape");
        const int before = fired_;
        toolkit::key(d.name, plat::win::VK_ESCAPE);
        if (!d.exited && fired_ == before && !fire(d, d.name, "close")) {
            d.exited = true;
            d.exit_status = OZM_TK_USER_ABORT;
        }
        return;
    }
    const std::string& target = step.words[0];
    if (target != d.name) {
        s.fail_script(where + "\"" + step.source + "\" is for the dialog " + target + ", but the dialog " +
                      d.name + " is the one that waits for input");
    }
    if (step.kind == StepKind::exit_dialog) {
        s.record("dialog", d.name + " exit status=" + std::to_string(step.number));
        d.exited = true;
        d.exit_status = step.number;
        return;
    }
    Component* c = d.find(step.words[1]);
    if (!c) {
        s.fail_script(where + "the dialog " + d.name + " has no component " + step.words[1]);
    }
    if (step.kind == StepKind::set) {
        std::vector<std::string> words(step.words.begin() + 2, step.words.end());
        set_value(d, *c, step, words);
        // A value set is only what the component shows; the script's action step after it calls the
        // plug-in, so the toolkit's own action on the input is not passed on.
        // Where the input cannot reach it (a page not shown), the value goes in as a program sets it.
        muted_ = true;
        play_input(d, *c, step, "");
        muted_ = false;
        to_toolkit(d);
        return;
    }
    std::string event = step.words.size() > 2 ? step.words[2] : default_event(c->kind);
    s.record("dialog", d.name + " action " + c->name + " " + event);
    if (!has_action(c, event)) {
        s.fail_script(where + "the component " + c->name + " of the dialog " + d.name + " has no " + event +
                      " action");
    }
    // A component the toolkit does not show (one the plug-in added to a page the toolkit never
    // built) or does not take the input for gets the event directly.
    const int before = fired_;
    const std::string component = c->name;
    if (!play_input(d, *c, step, event) || fired_ == before) {
        fire(d, component, event);
    }
}

void Engine::set_value(Dialog& d, Component& c, const Step& step, const std::vector<std::string>& words) {
    Session& s = session();
    std::string text = value_text(step);
    auto has_item = [&](const std::string& n) {
        return std::find(c.names.begin(), c.names.end(), n) != c.names.end();
    };
    auto refuse = [&](const std::string& why) {
        s.fail_script(s.script.name() + ":" + std::to_string(step.line) + ": " + why);
    };
    if (c.kind == "CheckButton") {
        c.checked = is_yes(text);
    } else if (c.kind == "InputPanel" || c.kind == "TextArea") {
        c.value = btk::u16::from_utf8(text);
    } else if (c.kind == "Slider") {
        c.integer = std::atoi(text.c_str());
    } else if (c.kind == "OptionMenu" && !has_item(text)) {
        if (!c.editable) {
            refuse("the option menu " + c.name + " holds no item " + text);
        }
        c.value = btk::u16::from_utf8(text); // typed into the editable field
        c.selected.clear();
    } else if (c.kind == "List" || c.kind == "OptionMenu" || c.kind == "RadioGroup") {
        for (const auto& w : words) {
            if (!has_item(w)) {
                refuse("the " + c.kind + " " + c.name + " holds no item " + w);
            }
        }
        c.selected = words;
        if (c.kind == "OptionMenu") {
            c.value.clear();
        }
    } else if (c.kind == "Tab") {
        if (words.size() != 1 ||
            std::find(c.children.begin(), c.children.end(), words[0]) == c.children.end()) {
            refuse("the tab " + c.name + " has no page " + text);
        }
        c.selected = words;
    } else if (c.kind == "Table") {
        if (words.size() % 2 != 0) {
            refuse("a table selection is pairs of row and column names");
        }
        for (std::size_t i = 0; i < words.size(); i += 2) {
            if (!c.row(words[i]) || c.column_index(words[i + 1]) < 0) {
                refuse("the table " + c.name + " has no cell " + words[i] + " " + words[i + 1]);
            }
        }
        c.selected = words;
    } else if (c.kind == "Tree") {
        for (const auto& w : words) {
            if (std::none_of(c.nodes.begin(), c.nodes.end(),
                             [&](const TreeNode& n) { return n.name == w; })) {
                refuse("the tree " + c.name + " has no node " + w);
            }
        }
        c.selected = words;
    } else {
        refuse("the " + c.kind + " " + c.name + " of the dialog " + d.name + " takes no value");
    }
    s.record("dialog", d.name + " set " + c.name + " " + quote_text(text));
}

void Engine::record_end(Dialog& d) {
    Session& s = session();
    for (const std::string& change : d.changes) {
        s.record("dialog", d.name + " component " + change);
    }
    d.changes.clear();
    s.record("dialog", d.name + " ended status=" + std::to_string(d.exit_status));
}


namespace {

// What the toolkit keeps of a component's state, by host class.
bool has_label(const std::string& kind) {
    return kind == "PushButton" || kind == "CheckButton" || kind == "Label" || kind == "Layout" ||
           kind == "Dialog";
}

bool has_items(const std::string& kind) {
    return kind == "List" || kind == "OptionMenu" || kind == "RadioGroup";
}

bool has_value(const std::string& kind) {
    return kind == "InputPanel" || kind == "TextArea";
}

// The tree's operations that insert a node, modify and inquire one, delete one with what is below
// it, and make a node type known.
constexpr int kInsertItemByIndexOp = 2332;
constexpr int kItemModifyOp = 2201;
constexpr int kItemInquireOp = 2202;
constexpr int kNodeDeleteOp = 2031;
constexpr int kAddNodeTypeOp = 2139;

// A node's type made known to the toolkit's tree before a node of it goes in, so the tree keeps it.
void node_type_to_toolkit(const char* dialog, const std::string& tree, const std::string& type) {
    std::vector<std::string> known;
    if (type.empty() ||
        (toolkit::read_names(toolkit::find(dialog, tree), uiattr::kTreeNodeTypeNames, &known) &&
         std::find(known.begin(), known.end(), type) != known.end())) {
        return;
    }
    ui_tree_ntype_op_t t;
    t.name = type.c_str();
    ui_do_operation(dialog, tree.c_str(), kAddNodeTypeOp, &t);
}

// A node put into the toolkit's tree, a top node or after its parent's last child.
void insert_node(const char* dialog, const std::string& tree, const TreeNode& n) {
    constexpr int kAppend = 1 << 20;
    node_type_to_toolkit(dialog, tree, n.type);
    const char* type = n.type.empty() ? nullptr : n.type.c_str();
    if (n.parent.empty()) {
        ui_do_operation(dialog, tree.c_str(), kInsertItemByIndexOp, -1, n.name.c_str(), uiattr::kLabel,
                        n.label.c_str(), type ? uiattr::k_ClassName : 0, type, 0);
    } else {
        ui_do_operation(dialog, tree.c_str(), kInsertItemByIndexOp, kAppend, n.name.c_str(),
                        uiattr::k_ParentName, n.parent.c_str(), uiattr::kLabel, n.label.c_str(),
                        type ? uiattr::k_ClassName : 0, type, 0);
    }
}

// Whether the toolkit's tree holds the node, and whether it shows it open.
bool node_in_toolkit(const char* dialog, const std::string& tree, const std::string& node, bool* expanded) {
    int32_t open = 0;
    const bool held = ui_do_operation(dialog, tree.c_str(), kItemInquireOp, node.c_str(), uiattr::k_Expanded,
                                      &open, 0) == 0;
    if (expanded) {
        *expanded = open != 0;
    }
    return held;
}

// The nodes the toolkit's tree lacks put into it, and the nodes it shows open or closed otherwise than
// the plug-in left them opened or closed; the nodes it holds stay as they are.
void nodes_to_toolkit(const Dialog& d, const std::string& tree, Component& c) {
    const char* dialog = d.name.c_str();
    for (const TreeNode& n : c.nodes) {
        bool expanded = false;
        if (!node_in_toolkit(dialog, tree, n.name, &expanded)) {
            insert_node(dialog, tree, n);
        }
    }
    tree_nodes_expanded(d.name, tree, c);
}

// The plug-in's column widths and cell colours, each given to the toolkit's table when it changed.
void cells_to_toolkit(const Dialog& d, const std::string& table, Component& t) {
    for (const auto& [column, width] : t.widths) {
        column_width_to_toolkit(d.name, table, t, column);
    }
    for (Row& r : t.rows) {
        for (auto& [column, cell] : r.cells) {
            cell_colour_to_toolkit(d.name, table, r.name, column, cell);
        }
    }
}

// A name in a trail line, between back quotes.
std::u16string quoted(const std::string& name) {
    return u"`" + btk::u16::from_utf8(name) + u"`";
}

std::u16string trail_line(const std::string& word, const Dialog& d, const std::string& component) {
    return u"~ " + btk::u16::from_utf8(word) + u" " + quoted(d.name) + u" " + quoted(component);
}

int call_back(void* binding, void*) {
    const auto* b = static_cast<const Dialog::Binding*>(binding);
    session().dialogs.toolkit_action(*b);
    return 0;
}

} // namespace

namespace {

// The table's operations that modify a column and a cell by their names, that copy a component of a
// device into a cell (by row and column name).
constexpr int kColumnModifyOp = 2189;
constexpr int kCellModifyOp = 2160;
constexpr int kCellCopyComponentOp = 2168;

} // namespace

void column_width_to_toolkit(const std::string& dialog, const std::string& table, Component& t,
                             const std::string& column) {
    auto width = t.widths.find(column);
    const int at = t.column_index(column);
    std::vector<int32_t> shown;
    if (width == t.widths.end() || at < 0 ||
        (toolkit::read_ints(toolkit::find(dialog, table), uiattr::kColumnWidths, &shown) &&
         static_cast<std::size_t>(at) < shown.size() &&
         shown[static_cast<std::size_t>(at)] == width->second)) {
        return;
    }
    toolkit::capture_errors([&] {
        ui_do_operation(dialog.c_str(), table.c_str(), kColumnModifyOp, column.c_str(), uiattr::k_Width,
                        width->second, 0);
    });
}

void cell_colour_to_toolkit(const std::string& dialog, const std::string& table, const std::string& row,
                            const std::string& column, Cell& cell) {
    constexpr int kCellInquireOp = 2161;
    if (cell.color == -1 && !cell.colored) {
        return; // never coloured
    }
    // A code that is no colour gives the cell the table's colour back.
    const int32_t word = api::ui_support::colour_word(cell.color);
    toolkit::capture_errors([&] {
        int32_t shown = 0;
        if (ui_do_operation(dialog.c_str(), table.c_str(), kCellInquireOp, row.c_str(), column.c_str(),
                            uiattr::kBackgroundColor, &shown, 0) != 0 ||
            shown != word) {
            ui_do_operation(dialog.c_str(), table.c_str(), kCellModifyOp, row.c_str(), column.c_str(),
                            uiattr::kBackgroundColor, word, 0);
        }
    });
}

bool cell_component_to_toolkit(const std::string& dialog, const std::string& table, const std::string& row,
                               const std::string& column, const std::string& component) {
    bool placed = false;
    toolkit::capture_errors([&] {
        placed = ui_do_operation(dialog.c_str(), table.c_str(), kCellModifyOp, row.c_str(), column.c_str(),
                                 uiattr::kComponent, component.c_str(), 0) == 0;
    });
    return placed;
}

bool cell_copy_to_toolkit(Dialog& d, const std::string& table, const std::string& row,
                          const std::string& column, const std::string& component) {
    Component* shown = component.empty() ? nullptr : d.find(component);
    if (shown == nullptr || !shown->added || shown->source.empty() ||
        toolkit::find(d.name, component) != DB_NULL_HANDLE) {
        return false;
    }
    bool copied = false;
    toolkit::capture_errors([&] {
        copied =
            ui_do_operation(d.name.c_str(), table.c_str(), kCellCopyComponentOp, row.c_str(), column.c_str(),
                            shown->source_dialog.c_str(), shown->source.c_str(), component.c_str(), 0) == 0;
    });
    if (!copied) {
        return false;
    }
    // The copy has its template's size (a button without a label or picture is a sliver): it fills
    // its cell, and takes its picture before the cell places it again.
    const DBHandle copy = toolkit::find(d.name, component);
    for (const int side :
         {uiattr::kAttachLeft, uiattr::kAttachRight, uiattr::kAttachTop, uiattr::kAttachBottom}) {
        toolkit::write_int(copy, side, 1);
    }
    if ((shown->kind == "PushButton" || shown->kind == "Label") && !shown->image.empty()) {
        toolkit::write_narrow(copy, uiattr::kBitmap, picture_file(d, shown->image));
    }
    cell_component_to_toolkit(d.name, table, row, column, component);
    return true;
}

void Engine::to_toolkit(Dialog& d) {
    // What the toolkit says while it takes the plug-in's values is for the toolkit's developers (a
    // table without columns yet, say); a value it refuses stays with the host's record.
    toolkit::capture_errors([&] { to_toolkit_quietly(d); });
}

bool tree_in_step(const std::string& dialog, const std::string& tree, const Component& c) {
    if (toolkit::find(dialog, tree) == DB_NULL_HANDLE) {
        return false;
    }
    bool held = true;
    toolkit::capture_errors([&] {
        held = std::all_of(c.nodes.begin(), c.nodes.end(), [&](const TreeNode& n) {
            return node_in_toolkit(dialog.c_str(), tree, n.name, nullptr);
        });
    });
    return held;
}

void tree_node_added(const std::string& dialog, const std::string& tree, Component& c) {
    const TreeNode& n = c.nodes.back();
    toolkit::capture_errors([&] {
        if (toolkit::find(dialog, tree) != DB_NULL_HANDLE &&
            (n.parent.empty() || node_in_toolkit(dialog.c_str(), tree, n.parent, nullptr))) {
            insert_node(dialog.c_str(), tree, n);
        }
    });
}

void tree_node_deleted(const std::string& dialog, const std::string& tree, const std::string& node) {
    toolkit::capture_errors(
        [&] { ui_do_operation(dialog.c_str(), tree.c_str(), kNodeDeleteOp, node.c_str()); });
}

void tree_nodes_expanded(const std::string& dialog, const std::string& tree, const Component& c) {
    toolkit::capture_errors([&] {
        for (const TreeNode& n : c.nodes) {
            bool expanded = false;
            if (node_in_toolkit(dialog.c_str(), tree, n.name, &expanded) && expanded != n.expanded) {
                ui_do_operation(dialog.c_str(), tree.c_str(), kItemModifyOp, n.name.c_str(),
                                uiattr::k_Expanded, n.expanded ? 1 : 0, 0);
            }
        }
    });
}

// Columns go to the toolkit's table before rows, and both before the cell labels they place.
bool table_to_toolkit(const std::string& dialog, const std::string& table, DBHandle h, Component& c) {
    std::vector<std::string> rows, names;
    // The toolkit's table takes its cell labels a row a text, the cells parted by tabs.
    std::vector<std::u16string> row_labels, cells;
    for (const Row& r : c.rows) {
        rows.push_back(r.name);
        row_labels.push_back(r.label);
        std::u16string line;
        for (std::size_t k = 0; k < c.columns.size(); ++k) {
            auto cell = r.cells.find(c.columns[k]);
            line += (k ? u"\t" : u"") + (cell == r.cells.end() ? std::u16string() : cell->second.label);
        }
        cells.push_back(line);
    }
    // A label renamed on the same names is given again as well.
    // Emptied ones are emptied there too, so none of the old ones show.
    std::vector<std::u16string> labels;
    bool renamed = false;
    if (!toolkit::read_names(h, uiattr::kColumnNames, &names) || names != c.columns) {
        renamed = true;
        toolkit::write_names(h, uiattr::kColumnNames, c.columns);
        toolkit::write_texts(h, uiattr::kColumnLabels, c.column_labels);
    } else if (!c.columns.empty() && toolkit::read_texts(h, uiattr::kColumnLabels, &labels) &&
               labels != c.column_labels) {
        toolkit::write_texts(h, uiattr::kColumnLabels, c.column_labels);
    }
    if (!toolkit::read_names(h, uiattr::kRowNames, &names) || names != rows) {
        renamed = true;
        toolkit::write_names(h, uiattr::kRowNames, rows);
        toolkit::write_texts(h, uiattr::kRowLabels, row_labels);
    } else if (!rows.empty() && toolkit::read_texts(h, uiattr::kRowLabels, &labels) && labels != row_labels) {
        toolkit::write_texts(h, uiattr::kRowLabels, row_labels);
    }
    std::vector<std::u16string> shown;
    if (!rows.empty() && !c.columns.empty() &&
        (!toolkit::read_texts(h, uiattr::kLabels, &shown) || shown != cells)) {
        toolkit::write_texts(h, uiattr::kLabels, cells);
    }
    // New names emptied the cells: the components already made go back into theirs.
    if (renamed) {
        for (const Row& r : c.rows) {
            for (const auto& [column, cell] : r.cells) {
                if (!cell.component.empty() && toolkit::find(dialog, cell.component) != DB_NULL_HANDLE) {
                    cell_component_to_toolkit(dialog, table, r.name, column, cell.component);
                }
            }
        }
    }
    return !rows.empty() && !c.columns.empty();
}

void Engine::to_toolkit_quietly(Dialog& d) {
    bool copies_made = false;
    for (auto& [name, c] : d.components) {
        const DBHandle h = toolkit::find(d.name, name);
        if (h == DB_NULL_HANDLE) {
            continue;
        }
        // Each write only where the toolkit holds something else, so a person's input stays.
        int32_t flag = 0;
        if (toolkit::read_int(h, uiattr::kSensitive, &flag) && (flag != 0) != c.enabled) {
            toolkit::write_int(h, uiattr::kSensitive, c.enabled ? 1 : 0);
        }
        if (c.kind != "Dialog" && toolkit::read_int(h, uiattr::kVisible, &flag) && (flag != 0) != c.visible) {
            toolkit::write_int(h, uiattr::kVisible, c.visible ? 1 : 0);
        }
        std::u16string text;
        if (has_label(c.kind) && toolkit::read_text(h, uiattr::kLabel, &text) && text != c.text) {
            toolkit::write_text(h, uiattr::kLabel, c.text);
        }
        std::string picture;
        if ((c.kind == "PushButton" || c.kind == "Label") && !c.image.empty() &&
            (!toolkit::read_narrow(h, uiattr::kBitmap, &picture) || picture != picture_file(d, c.image))) {
            toolkit::write_narrow(h, uiattr::kBitmap, picture_file(d, c.image));
        }
        // A check state is written through to the toolkit when it is set, so after the first pass (a
        // copy made in a table cell takes the plug-in's state) the toolkit's is the one a person turned.
        if (c.kind == "CheckButton" && toolkit::read_int(h, uiattr::kSet, &flag) && (flag != 0) != c.checked) {
            if (c.seen_in_toolkit) {
                c.checked = flag != 0;
            } else {
                toolkit::write_int(h, uiattr::kSet, c.checked ? 1 : 0);
            }
        }
        // Values are written through as well: after the first pass the toolkit's is what a person typed.
        if (has_value(c.kind) && toolkit::read_text(h, uiattr::kValue, &text) && text != c.value) {
            if (c.seen_in_toolkit) {
                c.value = text;
            } else {
                toolkit::write_text(h, uiattr::kValue, c.value);
            }
        }
        std::vector<std::string> names;
        if (has_items(c.kind)) {
            bool items_changed = false;
            std::vector<std::u16string> labels = c.labels;
            labels.resize(c.names.size());
            // Emptied items are emptied there too.
            std::vector<std::u16string> shown;
            if (!toolkit::read_names(h, uiattr::kNames, &names) || names != c.names) {
                items_changed = true;
                toolkit::write_item_names(h, c.kind, c.names);
                toolkit::write_texts(h, uiattr::kLabels, labels);
                // New names take the item images away; the plug-in's are given again.
                if (!c.images.empty()) {
                    toolkit::write_names(h, uiattr::kItemImage, item_images(d, c));
                }
            }
            // The check boxes of a list that has them, in the order of its items.
            std::vector<int32_t> states, shown_states;
            if (!c.item_states.empty() && toolkit::read_ints(h, uiattr::k_ItemStates, &shown_states)) {
                for (const std::string& item : c.names) {
                    auto state = c.item_states.find(item);
                    states.push_back(state == c.item_states.end() ? 0 : state->second);
                }
                // Written through when set on the same items, so states that differ are a person's.
                if (states != shown_states && !items_changed && c.seen_in_toolkit &&
                    shown_states.size() == c.names.size()) {
                    for (std::size_t i = 0; i < c.names.size(); ++i) {
                        c.item_states[c.names[i]] = shown_states[i];
                    }
                } else if (states != shown_states) {
                    toolkit::write_ints(h, uiattr::k_ItemStates, states);
                }
            }
            // Labels and help texts given again where the toolkit's differ (new names take them away).
            if (!items_changed && (!toolkit::read_texts(h, uiattr::kLabels, &shown) || shown != labels)) {
                toolkit::write_item_labels(h, labels);
            }
            std::vector<std::u16string> help = c.help_texts;
            help.resize(c.names.size());
            if (!c.help_texts.empty() &&
                (!toolkit::read_texts(h, uiattr::kItemHelpText, &shown) || shown != help)) {
                toolkit::write_texts(h, uiattr::kItemHelpText, help);
            }
            if (c.kind == "OptionMenu" && c.visible_rows > 0 && toolkit::read_int(h, uiattr::kVisibleRows, &flag) &&
                flag != c.visible_rows) {
                toolkit::write_int(h, uiattr::kVisibleRows, c.visible_rows);
            }
            // New items may have chosen one by themselves; the choice is given again so that it shows.
            // Otherwise the choice was written through when the plug-in made it, so one that differs
            // is a person's (an option menu's, or the text a person typed into it).
            const bool read = toolkit::read_names(h, uiattr::k_SelectedNames, &names);
            const bool give = items_changed || !read || !c.seen_in_toolkit;
            if (give && c.kind == "OptionMenu") {
                option_menu_to_toolkit(h, c);
            } else if (give) {
                toolkit::write_choice(h, c.selected);
            } else if (c.kind == "OptionMenu") {
                option_menu_from_toolkit(h, c);
            } else if (names != c.selected) {
                c.selected = names;
            }
        }
        if (c.kind == "Table") {
            const bool filled = table_to_toolkit(d.name, name, h, c);
            // The plug-in's choice of cells, as row and column pairs.
            if (filled && (!toolkit::read_names(h, uiattr::k_SelectedNames, &names) || names != c.selected)) {
                toolkit::write_choice(h, c.selected);
            }
            if (filled) {
                cells_to_toolkit(d, name, c);
            }
            copies_made = copy_cell_components(d, name, c) || copies_made;
        }
        if (c.kind == "DrawingArea") {
            const bool drawable = toolkit::laid_out(h);
            if (drawable && !c.drawable) {
                for (const auto& paint : c.paints) {
                    paint(h);
                }
            }
            c.drawable = drawable;
        }
        if (c.kind == "Tree") {
            nodes_to_toolkit(d, name, c);
            if (!toolkit::read_names(h, uiattr::k_SelectedNames, &names) || names != c.selected) {
                toolkit::write_names(h, uiattr::k_SelectedNames, c.selected);
            }
        }
        // Only after the whole pass: until then the plug-in's values are the ones to give.
        c.seen_in_toolkit = true;
    }
    // The new copies take the plug-in's values for them in one more pass.
    if (copies_made) {
        to_toolkit_quietly(d);
    }
    // Inside a toolkit callback the input behind it waits: a press that moved the focus has not yet
    // armed its button, and its release must not be handled before the press is.
    if (in_callback_ == 0) {
        toolkit::run_until_idle();
        chosen_cells_from_toolkit(d);
    }
}

// The plug-in's copies of its template components become the toolkit's own components in their
// table cells, copied from the same templates.
bool Engine::copy_cell_components(Dialog& d, const std::string& table, const Component& t) {
    bool made = false;
    for (const Row& r : t.rows) {
        for (const auto& [column, cell] : r.cells) {
            made = cell_copy_to_toolkit(d, table, r.name, column, cell.component) || made;
        }
    }
    return made;
}

void Engine::from_toolkit(Dialog& d) {
    for (auto& [name, c] : d.components) {
        const DBHandle h = toolkit::find(d.name, name);
        if (h == DB_NULL_HANDLE) {
            continue;
        }
        int32_t flag = 0;
        if (c.kind == "CheckButton" && toolkit::read_int(h, uiattr::kSet, &flag)) {
            c.checked = flag != 0;
        }
        if (has_value(c.kind)) {
            toolkit::read_text(h, uiattr::kValue, &c.value);
        }
        if (c.kind == "OptionMenu") {
            option_menu_from_toolkit(h, c);
            continue;
        }
        std::vector<std::string> selected;
        // A table takes a choice only once it has rows and columns.
        const bool chooses = has_items(c.kind) || c.kind == "Tree" ||
                             (c.kind == "Table" && !c.rows.empty() && !c.columns.empty());
        if (chooses &&
            toolkit::read_names(h, uiattr::k_SelectedNames, &selected) &&
            selected != c.selected) {
            c.selected = selected;
        }
    }
}

void option_menu_from_toolkit(DBHandle menu, Component& c) {
    std::vector<std::string> names, chosen;
    std::u16string typed;
    if (c.kind == "OptionMenu" && toolkit::read_names(menu, uiattr::kNames, &names) && names == c.names &&
        toolkit::read_option_menu(menu, &chosen, &typed)) {
        c.selected = chosen;
        c.value = typed;
    }
}

void option_menu_to_toolkit(DBHandle menu, const Component& c) {
    toolkit::write_choice(menu, c.selected);
    if (!c.value.empty()) {
        toolkit::write_text(menu, uiattr::kValue, c.value);
    }
}

void Engine::chosen_cells_from_toolkit(Dialog& d) {
    for (auto& [name, c] : d.components) {
        std::vector<std::string> chosen;
        // A table takes a choice only once it has rows and columns.
        if (c.kind == "Table" && !c.rows.empty() && !c.columns.empty() &&
            toolkit::read_names(toolkit::find(d.name, name), uiattr::k_SelectedNames, &chosen)) {
            c.selected = chosen;
        }
    }
}

void Engine::bind_actions(Dialog& d) {
    for (auto& [name, c] : d.components) {
        const DBHandle h = toolkit::find(d.name, name);
        if (h == DB_NULL_HANDLE) {
            continue;
        }
        for (const auto& [event, set] : c.actions) {
            const int action = toolkit::action_id(event);
            if (action < 0 || set.empty()) {
                continue;
            }
            auto bound = std::find_if(d.bindings.begin(), d.bindings.end(),
                                      [&component = name, &ev = event](const auto& b) {
                                          return b->component == component && b->event == ev;
                                      });
            if (bound != d.bindings.end()) {
                continue;
            }
            d.bindings.push_back(std::make_unique<Dialog::Binding>(Dialog::Binding{d.name, name, event}));
            ui_add_action(d.name.c_str(), name.c_str(), action, call_back, d.bindings.back().get(), nullptr);
        }
    }
}

void Engine::toolkit_action(const Dialog::Binding& binding) {
    Dialog* d = dialog(binding.dialog);
    if (!d || d->depth == 0 || muted_) {
        return;
    }
    ++fired_;
    ++in_callback_;
    from_toolkit(*d);
    fire(*d, binding.component, binding.event);
    if (dialog(binding.dialog) == d) {
        to_toolkit(*d);
    }
    --in_callback_;
}

void Engine::bring_showing_actions(Dialog& d) {
    std::vector<std::string> areas;
    for (const auto& [n, c] : d.components) {
        if (c.kind == "DrawingArea") {
            areas.push_back(n);
        }
    }
    // The toolkit runs a dialog's Activate only when a person or a trail activates it, never when it
    // shows, and a drawing area's Resize only when the area's size changes, which showing it again
    // does not do: kormo has the toolkit run both once a showing.
    run_showing_action(d, d.name, "activate");
    for (const auto& area : areas) {
        if (!d.exited) {
            run_showing_action(d, area, "resize");
        }
        // The post-manage notification is the toolkit's own, from managing the area; an area it does
        // not show (one the plug-in added into a table cell) gets its notification directly.
        if (!d.exited && has_action(d.find(area), "postmanagenotify")) {
            const int before = fired_;
            toolkit::manage(toolkit::find(d.name, area));
            if (fired_ == before) {
                fire(d, area, "postmanagenotify");
            }
        }
    }
}

void Engine::run_showing_action(Dialog& d, const std::string& component, const std::string& event) {
    if (!has_action(d.find(component), event)) {
        return;
    }
    const int before = fired_;
    const int action = toolkit::action_id(event);
    if (toolkit::find(d.name, component) != DB_NULL_HANDLE && action >= 0 &&
        ui_push_action(d.name.c_str(), component.c_str(), action) == 0) {
        toolkit::run_until_idle();
    }
    // A component the toolkit does not show gets the event directly.
    if (fired_ == before) {
        fire(d, component, event);
    }
}

bool Engine::play_input(Dialog& d, Component& c, const Step& step, const std::string& event) {
    const DBHandle h = toolkit::find(d.name, c.name);
    if (h == DB_NULL_HANDLE) {
        return false;
    }
    if (step.kind == StepKind::action) {
        // A check button's click would also turn it; its action alone is the toolkit's action queued.
        if (event == "activate" && c.kind == "PushButton") {
            return toolkit::click(h);
        }
        if (event == "close" && c.kind == "Dialog") {
            return toolkit::play_trail_line(trail_line("Close", d, c.name));
        }
        const int action = toolkit::action_id(event);
        if (action < 0 || ui_push_action(d.name.c_str(), c.name.c_str(), action) != 0) {
            return false;
        }
        toolkit::run_until_idle();
        return true;
    }
    // A value set as a person sets it: a check button clicked until it shows the value, items
    // chosen and text entered as the toolkit's trail lines give them.
    if (c.kind == "CheckButton") {
        int32_t set = 0;
        for (int i = 0; i < 2 && toolkit::read_int(h, uiattr::kSet, &set) && (set != 0) != c.checked; ++i) {
            if (!toolkit::click(h)) {
                // Where no click reaches it (a page not shown), the state goes in as a program sets it.
                toolkit::write_int(h, uiattr::kSet, c.checked ? 1 : 0);
                return false;
            }
        }
        return true;
    }
    if (c.kind == "Slider") {
        return toolkit::write_int(h, uiattr::kInteger, c.integer);
    }
    std::u16string line;
    if (has_value(c.kind)) {
        const bool played =
            toolkit::play_trail_line(trail_line("Update", d, c.name) + u" " + quoted(btk::u16::to_utf8(c.value)));
        // Where the input cannot reach it (a page not shown), the value goes in as a program sets it.
        std::u16string shown;
        if (toolkit::read_text(h, uiattr::kValue, &shown) && shown != c.value) {
            toolkit::write_text(h, uiattr::kValue, c.value);
        }
        return played;
    }
    if (c.kind == "OptionMenu" && c.selected.empty()) {
        line = trail_line("Update", d, c.name) + u" " + quoted(btk::u16::to_utf8(c.value));
    } else if (has_items(c.kind) || c.kind == "Tab" || c.kind == "Table" || c.kind == "Tree") {
        // A table's choice is its row and column pairs, as its trail lines give them.
        line = trail_line("Select", d, c.name) + u" " + btk::u16::from_utf8(std::to_string(c.selected.size()));
        for (const std::string& item : c.selected) {
            line += u" " + quoted(item);
        }
    } else {
        return false;
    }
    return toolkit::play_trail_line(line);
}

void Engine::take_picture(Dialog& d) {
    if (picture_folder_.empty()) {
        return;
    }
    to_toolkit(d);
    const std::string path = picture_folder_ + separator + d.name + "-" + std::to_string(d.showings) + ".png";
    if (!toolkit::save_picture(d.name, path)) {
        std::cerr << "kormo: the picture of the dialog " << d.name << " could not be written to " << path
                  << "\n";
    }
}

void Engine::take_picture(const std::string& device, const std::string& stem) {
    if (picture_folder_.empty()) {
        return;
    }
    const std::string path = picture_folder_ + separator + stem + "-" + std::to_string(++showings_[stem]) + ".png";
    if (!toolkit::save_picture(device, path)) {
        std::cerr << "kormo: the picture of " << stem << " could not be written to " << path << "\n";
    }
}

void Engine::wait_for_person(Dialog& d) {
    toolkit::wait_for_input(100);
    from_toolkit(d);
}

} // namespace kormo::ui
