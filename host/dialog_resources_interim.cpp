// Interim reading of dialog resource files, in place until the dialog toolkit's own resource parser
// (ui/resources) can be called here; then read_dialog_resources is built on it and this file goes.
// It takes only what the engine keeps: layout definitions, their component lists (component forms,
// SubLayout references and Tab page lists) and the Label, Names and Labels attributes.
#include "host/dialog_resources.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace kormo::ui {

namespace {

// One parsed item: an object in parentheses, with its arguments in written order, or a single word
// or string with none. A node owns its arguments, so the top-level nodes keep the whole tree
// alive.
struct Node {
    bool is_object = false;
    bool quoted = false;
    std::string text; // the function name of an object, else the word or string
    std::vector<std::unique_ptr<Node>> args;
    // The line the node starts on, kept because the reader's own count has reached the end of the
    // text by the time Builder checks the nodes.
    int line = 0;
};

// Recursive-descent reader with one position in the text. The private methods expect pos_ on the
// first character of what they read and leave it just after the last.
class Reader {
public:
    Reader(std::string text, std::string file) : text_(std::move(text)), file_(std::move(file)) {}

    std::vector<std::unique_ptr<Node>> top_level() {
        std::vector<std::unique_ptr<Node>> nodes;
        for (skip_space(); pos_ < text_.size(); skip_space()) {
            // Stops on the newline rather than after it, so that skip_space counts the line.
            if (text_[pos_] == '#') { // an include directive: these files include nothing
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
                continue;
            }
            if (text_[pos_] != '(') {
                fail("Expected '('");
            }
            nodes.push_back(object());
        }
        return nodes;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw ResourceError(file_ + ": line " + std::to_string(line_) + ": " + what);
    }

private:
    // Passes blanks and "!" comments. A "!" starts a comment only here, between items; inside a
    // word or string it is an ordinary character.
    void skip_space() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '!') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                line_ += c == '\n';
                ++pos_;
            } else {
                return;
            }
        }
    }

    // Reads from "(" to its matching ")", calling itself for nested objects. Only a completed
    // object lowers depth_ again; a failure throws and ends the reading.
    std::unique_ptr<Node> object() {
        // Grids nest deepest, at most 64 levels; a deeper text is no resource and must not exhaust the stack.
        if (++depth_ > max_depth) {
            fail("objects nested too deeply");
        }
        auto node = std::make_unique<Node>();
        node->is_object = true;
        node->line = line_;
        ++pos_; // "("
        skip_space();
        node->text = word();
        if (node->text.empty()) {
            fail("Function name missing");
        }
        // Each pass starts on a character that is neither blank nor ")", so every branch moves
        // pos_ forward and the loop ends. Leaving it at the end of the text means the ")" never
        // came.
        for (skip_space(); pos_ < text_.size() && text_[pos_] != ')'; skip_space()) {
            if (text_[pos_] == '(') {
                node->args.push_back(object());
                continue;
            }
            auto arg = std::make_unique<Node>();
            arg->line = line_;
            if (text_[pos_] == '"') {
                arg->quoted = true;
                arg->text = quoted();
            } else {
                arg->text = word();
            }
            node->args.push_back(std::move(arg));
        }
        if (pos_ >= text_.size()) {
            fail("Unexpected end of file found");
        }
        ++pos_; // ")"
        --depth_;
        return node;
    }

    // Returns an empty word, without moving, at a blank, a bracket, a quote or the end of the
    // text. "(" and a quote end nothing once the word has begun: a(b is one word.
    std::string word() {
        std::string w;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == ')' ||
                (w.empty() && (c == '(' || c == '"'))) {
                break;
            }
            w += c;
            ++pos_;
        }
        return w;
    }

    // Starts on the opening quote and ends after the closing one. Only a backslash before a quote
    // is dropped, so a\"b gives a"b while a\n keeps both characters. Carriage returns are left
    // out, and newlines stay in the string and are counted.
    std::string quoted() {
        std::string s;
        for (++pos_; pos_ < text_.size() && text_[pos_] != '"'; ++pos_) {
            char c = text_[pos_];
            if (c == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                c = '"';
                ++pos_;
            } else if (c == '\r') {
                continue;
            }
            line_ += c == '\n';
            s += c;
        }
        if (pos_ >= text_.size()) {
            fail("Unexpected end of file found");
        }
        ++pos_;
        return s;
    }

    std::string text_;
    std::string file_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int depth_ = 0;
    static constexpr int max_depth = 200;
};

// A layout definition: its components in list order and the attribute lines of its Resources.
struct Definition {
    const Node* node = nullptr;
    bool used = false;
};

// Turns the parsed definitions into component trees. All names are gathered before anything is
// resolved, so a layout may stand after the dialog that uses it. It holds a reference to the
// reader and bare pointers to the nodes, and both must outlive it.
class Builder {
public:
    Builder(const Reader& reader, const std::vector<std::unique_ptr<Node>>& nodes) : reader_(reader) {
        for (const auto& n : nodes) {
            // The later methods read args[0] of a definition without checking it, relying on this
            // test.
            if (n->args.empty() || n->args[0]->is_object) {
                reader_.fail(n->text + " needs a name");
            }
            // A later definition with the same name replaces the earlier one.
            definitions_[n->args[0]->text] = Definition{n.get()};
        }
    }

    // Dialogs come out in name order, as the map holds them, not in file order. Layouts that no
    // dialog reaches are left out without an error.
    std::vector<ResourceDialog> dialogs() {
        std::vector<ResourceDialog> out;
        for (auto& [name, d] : definitions_) {
            if (d.node->text != "Dialog") {
                continue;
            }
            ResourceDialog dialog;
            dialog.name = name;
            ResourceComponent root = container(d, "Dialog");
            dialog.title = root.label;
            dialog.children = std::move(root.children);
            out.push_back(std::move(dialog));
        }
        return out;
    }

private:
    const Node* section(const Node& def, const char* keyword) const {
        for (const auto& a : def.args) {
            if (a->is_object && a->text == keyword) {
                return a.get();
            }
        }
        return nullptr;
    }

    ResourceComponent container(Definition& d, const std::string& kind) {
        // Each layout has one place in the tree. Marking it before its components are read also
        // stops a layout that contains itself, directly or through others, from recursing without
        // end.
        if (d.used) {
            reader_.fail("the layout " + d.node->args[0]->text + " is referenced twice");
        }
        d.used = true;
        ResourceComponent c;
        c.name = d.node->args[0]->text;
        c.kind = kind;
        // Components go first wherever the sections stand in the file, since attribute lines look
        // up the children made here. Either section may be absent.
        if (const Node* list = section(*d.node, "Components")) {
            for (const auto& item : list->args) {
                c.children.push_back(component(*item));
            }
        }
        if (const Node* res = section(*d.node, "Resources")) {
            for (const auto& line : res->args) {
                attribute(c, *line);
            }
        }
        return c;
    }

    // Accepts Layout definitions only, so a dialog cannot be placed inside another component.
    Definition& definition(const Node& at, const std::string& name) {
        auto it = definitions_.find(name);
        if (it == definitions_.end() || it->second.node->text != "Layout") {
            reader_.fail("line " + std::to_string(at.line) + ": no layout " + name);
        }
        return it->second;
    }

    ResourceComponent component(const Node& item) {
        if (!item.is_object || item.args.empty()) {
            reader_.fail("line " + std::to_string(item.line) + ": expected (<kind> <name>)");
        }
        const std::string& name = item.args[0]->text;
        // A reference is replaced by the layout it names, so the result has a Layout with its
        // children and no SubLayout.
        if (item.text == "SubLayout") {
            return container(definition(item, name), "Layout");
        }
        ResourceComponent c;
        c.name = name;
        c.kind = item.text;
        if (item.text == "Tab") {
            // The words after a tab's name are its page layouts: (Tab pages one two) gives the
            // component pages with the children one and two.
            for (std::size_t i = 1; i < item.args.size(); ++i) {
                c.children.push_back(container(definition(item, item.args[i]->text), "Layout"));
            }
        }
        return c;
    }

    // Attribute lines name the components of their own definition's list.
    static ResourceComponent* find(ResourceComponent& in, const std::string& name) {
        for (auto& child : in.children) {
            if (child.name == name) {
                return &child;
            }
        }
        return nullptr;
    }

    // Splits at the first dot: ok.Label sets the label of the child ok, while .Label, with nothing
    // before the dot, sets that of the definition itself. Other attributes are ignored, but their
    // component must still exist.
    void attribute(ResourceComponent& owner, const Node& line) {
        auto dot = line.text.find('.');
        if (!line.is_object || dot == std::string::npos) {
            reader_.fail("line " + std::to_string(line.line) + ": expected (<component>.<Attribute> ...)");
        }
        std::string target = line.text.substr(0, dot);
        std::string attr = line.text.substr(dot + 1);
        ResourceComponent* c = target.empty() ? &owner : find(owner, target);
        if (!c) {
            reader_.fail("line " + std::to_string(line.line) + ": No such component (" + target + ")");
        }
        if (attr == "Label" && !line.args.empty()) {
            c->label = btk::u16::from_utf8(line.args[0]->text);
        } else if (attr == "Names") {
            // Names and labels are appended, so repeated lines add up, whereas a repeated Label
            // replaces the text.
            for (const auto& a : line.args) {
                c->names.push_back(a->text);
            }
        } else if (attr == "Labels") {
            for (const auto& a : line.args) {
                c->labels.push_back(btk::u16::from_utf8(a->text));
            }
        }
    }

    const Reader& reader_;
    std::map<std::string, Definition> definitions_;
};

} // namespace

// Throws ResourceError when the file cannot be opened or a check fails; a file without a Dialog
// gives an empty list.
std::vector<ResourceDialog> read_dialog_resources(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ResourceError(file + ": cannot open");
    }
    std::stringstream text;
    text << in.rdbuf();
    Reader reader(text.str(), file);
    auto nodes = reader.top_level();
    // The dialogs are returned as copies of the text, so nothing in them points into the nodes or
    // the reader, which end here.
    return Builder(reader, nodes).dialogs();
}

} // namespace kormo::ui
