#include "host/dialogs.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dialog_resources.h"
#include "host/format.h"
#include "host/session.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace kormo::ui {

namespace {

const std::string separator = "/";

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

// What a component's changed properties hold now, in one line for the dump.
std::string state_text(const Component& c) {
    std::string out;
    auto put = [&](const std::string& key, const std::string& value) { out += " " + key + "=" + value; };
    for (const std::string& p : c.changed) {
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
    std::vector<ResourceDialog> found;
    try {
        found = read_dialog_resources(file);
    } catch (const ResourceError& e) {
        session().record("dialog", name + " create resource=" + resource + " failed: " + e.what());
        return OZM_TK_E_NOT_FOUND;
    }
    auto it =
        std::find_if(found.begin(), found.end(), [&](const ResourceDialog& d) { return d.name == resource; });
    if (it == found.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    auto d = std::make_unique<Dialog>();
    d->name = name;
    d->resource = resource;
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
    c.changed.insert("added");
    d->components[c.name] = c;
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
    for (const auto& g : gone) {
        d.components.erase(g);
    }
    return OZM_TK_NO_ERROR;
}

bool Engine::fire(Dialog& d, const std::string& component, const std::string& event) {
    Component* c = d.find(component);
    if (!c) {
        return false;
    }
    auto it = c->actions.find(event);
    if (it == c->actions.end() || it->second.empty()) {
        return false;
    }
    // A callback may set or clear actions, or end the dialog, while it runs: the ones set when the
    // event came are called, each with texts of its own that the plug-in may keep or change.
    std::vector<Action> called = it->second;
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
    ++d->depth;
    d->exited = false;
    d->exit_status = 0;
    running_.push_back(name);
    // What a person's screen would do by itself once: the dialog shows, its drawing areas get
    // their size and their post-manage notification.
    fire(*d, name, "activate");
    std::vector<std::string> areas;
    for (const auto& [n, c] : d->components) {
        if (c.kind == "DrawingArea") {
            areas.push_back(n);
        }
    }
    for (const auto& area : areas) {
        if (!d->exited) {
            fire(*d, area, "resize");
        }
        if (!d->exited) {
            fire(*d, area, "postmanagenotify");
        }
    }
    std::string request = "OzmUIDialogActivate(\"" + name + "\")";
    while (!d->exited) {
        const Step& step = s.input(request.c_str(), {StepKind::set, StepKind::action, StepKind::exit_dialog});
        play(*d, step);
    }
    running_.pop_back();
    --d->depth;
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
        return;
    }
    std::string event = step.words.size() > 2 ? step.words[2] : default_event(c->kind);
    s.record("dialog", d.name + " action " + c->name + " " + event);
    if (!fire(d, c->name, event)) {
        s.fail_script(where + "the component " + c->name + " of the dialog " + d.name + " has no " + event +
                      " action");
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
    for (const auto& [name, c] : d.components) {
        if (!c.changed.empty()) {
            s.record("dialog", d.name + " component " + name + state_text(c));
        }
    }
    s.record("dialog", d.name + " ended status=" + std::to_string(d.exit_status));
}

} // namespace kormo::ui
