// The host's side of its dialog calls (the OzmUI family): each dialog is built by the dialog toolkit
// from the plug-in's resource file and shown on the headless window system (host/dialogs_toolkit.h);
// beside it the host keeps what its calls hand out (component records, the plug-in's actions) and
// runs the modal loop that the session script drives, its steps reaching the dialog as a person's
// clicks and keys or as trail lines. Nothing waits for a person unless one is shown the dialogs.
#pragma once

#include "toolkit/api/ozm_types.h"
#include "ui/resources/db/db.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kormo {
struct Step;
}

namespace kormo::ui {

struct Action {
    OzmUIAction function = nullptr;
    OzmAppData data = nullptr;
};

struct Cell {
    std::u16string label;
    std::string component; // the component shown in the cell, empty for none
    int color = -1;        // background colour code; -1 for none set
    bool colored = false;  // a colour was set once, so -1 gives the table's colour back
};

// A table row; its cells stay with the row's place when rows are renamed.
struct Row {
    std::string name;
    std::u16string label;
    std::map<std::string, Cell> cells; // by column name
};

struct TreeNode {
    std::string name;
    std::u16string label;
    std::string parent; // empty for a top node
    std::string type;
    bool expanded = false;
};

struct Component {
    std::string name;
    std::string kind;   // the host class name
    std::string parent; // the enclosing component's name; empty for the dialog itself
    std::vector<std::string> children;
    bool added = false; // added by the plug-in at run time
    // For a copy the plug-in put into a table cell: the dialog and component it was copied from.
    std::string source_dialog, source;
    bool enabled = true;
    bool visible = true;
    std::u16string text;
    std::u16string value;
    bool checked = false;
    int integer = 0;
    std::string image;
    int style = 0;
    int color = -1;
    // Items of lists, option menus and radio groups; a tab's page labels are in labels.
    std::vector<std::string> names;
    std::vector<std::u16string> labels, help_texts;
    std::vector<std::string> images;
    std::vector<std::string> selected;      // a table's as row and column pairs
    std::map<std::string, int> item_states; // a list's check states, by item name
    bool editable = false;
    int visible_rows = 0;
    // Tables.
    std::vector<Row> rows;
    std::vector<std::string> columns;
    std::vector<std::u16string> column_labels;
    std::map<std::string, int> widths;
    std::vector<std::string> selected_columns;
    std::string popup_menu;
    int policy = 0;
    bool autohighlight = false;
    // Trees.
    std::vector<TreeNode> nodes;
    // Drawing areas: every call in order, and what makes the calls since the last clear on the
    // toolkit's area, made again when the area can be drawn on (a page shown) and could not before.
    std::vector<std::string> drawing;
    std::vector<std::function<void(DBHandle)>> paints;
    bool drawable = false;
    bool seen_in_toolkit = false; // the toolkit's component was given the record's values once
    // By event word ("activate", "select", ...): every function set for the event, called in the order
    // they were set.
    std::map<std::string, std::vector<Action>> actions;

    Row* row(const std::string& name);
    int column_index(const std::string& name) const;
};

struct Dialog {
    std::string name;
    std::string resource;
    std::string resource_dir; // the folder of its resource file
    std::u16string title;
    std::map<std::string, Component> components; // the dialog itself under its own name, with its
                                                 // "activate" (shown) and "close" actions
    int style = 0;
    bool above = false;
    int depth = 0; // > 0 while its modal loop runs
    bool exited = false;
    int exit_status = 0;
    int showings = 0; // how often it was shown
    // What the plug-in set since the dialog last ended, in order, for the dump: "<component> <what>=<value>".
    std::vector<std::string> changes;
    // What the toolkit calls back with for one event of one component; kept while the dialog lives.
    struct Binding {
        std::string dialog, component, event;
    };
    std::vector<std::unique_ptr<Binding>> bindings;

    Component* find(const std::string& component);
    Component& root() { return components.at(name); }
};

class Engine {
public:
    // Builds the dialog from resource_dir/<resource>.res; -4 when there is no such file or it holds no
    // dialog of that name, -5 when a dialog of that name exists. A file the toolkit cannot build a
    // dialog from ends the session with the toolkit's report naming the file and the component.
    int create(const std::string& name, const std::string& resource, const std::string& resource_dir);
    int destroy(const std::string& name);
    Dialog* dialog(const std::string& name);
    Component* component(const char* dialog, const char* component);

    // Runs the dialog's modal loop on the script's dialog steps until it is exited; nested runs are
    // those started from a callback of a running dialog.
    int activate(const std::string& name, int* status);
    int exit(const std::string& name, int status);

    // A component the plug-in adds: -5 for a name the dialog holds, -4 for an unknown parent.
    int add(const char* dialog, const char* parent, const char* component, const char* kind);
    int remove(const char* dialog, const char* component);

    // The components under a component (the dialog's own name for its top level), in order.
    std::vector<std::string> children(const Dialog& d, const std::string& of) const;

    // Calls the actions of an event the plug-in registered; false when none is registered.
    bool fire(Dialog& d, const std::string& component, const std::string& event);

    // Where a picture of each dialog shown goes (<folder>/<dialog>-<n>.png, n counting its showings),
    // as it was when the user pressed its last button; empty: none.
    void set_picture_folder(const std::string& folder) { picture_folder_ = folder; }
    // With a person at a display (while `present` answers true): a dialog that waits for input the
    // script does not hold waits for that person instead of failing the script.
    void set_person_present(std::function<bool()> present) { person_present_ = std::move(present); }

    bool person_present() const { return person_present_ && person_present_(); }
    // The picture of a toolkit device that the host shows by itself (a message box), as
    // <folder>/<stem>-<n>.png, n counting its showings over the session.
    void take_picture(const std::string& device, const std::string& stem);

    // The toolkit's action called back for a binding.
    void toolkit_action(const Dialog::Binding& binding);

private:
    void play(Dialog& d, const Step& step);
    void set_value(Dialog& d, Component& c, const Step& step, const std::vector<std::string>& words);
    void record_end(Dialog& d);
    // The plug-in's changes into the toolkit's components, and a person's back into the records.
    void to_toolkit(Dialog& d);
    void to_toolkit_quietly(Dialog& d);
    bool copy_cell_components(Dialog& d, const std::string& table, const Component& t);
    void from_toolkit(Dialog& d);
    void chosen_cells_from_toolkit(Dialog& d);
    void bind_actions(Dialog& d);
    // What a person's screen brings a dialog as it shows, once a showing: its activate, then each
    // drawing area's resize and post-manage notification, through the toolkit's bindings.
    void bring_showing_actions(Dialog& d);
    void run_showing_action(Dialog& d, const std::string& component, const std::string& event);
    void take_picture(Dialog& d);
    // Hands the step to the toolkit as input; false when the toolkit shows nothing that takes it.
    bool play_input(Dialog& d, Component& c, const Step& step, const std::string& event);
    void wait_for_person(Dialog& d);

    std::map<std::string, std::unique_ptr<Dialog>> dialogs_;
    std::vector<std::string> running_; // innermost last
    std::string picture_folder_;
    std::map<std::string, int> showings_; // by dialog name, over the session
    std::function<bool()> person_present_;
    int fired_ = 0; // events the toolkit called back, to tell whether an input reached the dialog
    bool muted_ = false; // while a set step plays
    int in_callback_ = 0; // toolkit callbacks running now, one inside another
};

// What the plug-in just set of the component ("value", "names", ...) noted in the dialog's log of
// changes with the value it set; a drawing area's calls count in one entry while nothing else comes
// between them, and a change of no value ("cells") is noted once.
void note_change(Dialog& d, const Component& c, const std::string& what);

// A picture the plug-in names at run time is one of its resource folder's, as in its resource
// files, wherever kormo was started.
std::string picture_file(const Dialog& d, const std::string& image);

// The item images as the toolkit's component takes them: a picture for each item ("" for none), or none.
std::vector<std::string> item_images(const Dialog& d, const Component& c);
// The name the plug-in gives a picture file of its resource folder, the inverse of picture_file.
std::string picture_name(const Dialog& d, const std::string& file);

// The table's columns, rows and cell labels into the toolkit's table h where it holds others; true
// when the table has both rows and columns. New row or column names empty the toolkit's cells, so the
// cells' components already made are put back.
bool table_to_toolkit(const std::string& dialog, const std::string& table, DBHandle h, Component& c);

// The plug-in's column width, cell colour and cell component given to the toolkit's table when it
// holds the column and cell and shows another; what the toolkit refuses stays to be given again.
void column_width_to_toolkit(const std::string& dialog, const std::string& table, Component& t,
                             const std::string& column);
void cell_colour_to_toolkit(const std::string& dialog, const std::string& table, const std::string& row,
                            const std::string& column, Cell& cell);
// The component (a child of the toolkit's table) shown in the cell; false when the toolkit refused it.
bool cell_component_to_toolkit(const std::string& dialog, const std::string& table, const std::string& row,
                               const std::string& column, const std::string& component);
// The plug-in's copy of a template put into the cell as the toolkit's own copy of the same template;
// false when it is there already or the toolkit's table cannot take it yet.
bool cell_copy_to_toolkit(Dialog& d, const std::string& table, const std::string& row,
                          const std::string& column, const std::string& component);

// Whether the toolkit's tree holds every node of the tree.
bool tree_in_step(const std::string& dialog, const std::string& tree, const Component& c);
// The node just added put straight into the toolkit's tree when it holds the node's parent.
void tree_node_added(const std::string& dialog, const std::string& tree, Component& c);
// The node deleted from the toolkit's tree with what is below it.
void tree_node_deleted(const std::string& dialog, const std::string& tree, const std::string& node);
// The nodes the toolkit's tree holds opened and closed as the tree's nodes are.
void tree_nodes_expanded(const std::string& dialog, const std::string& tree, const Component& c);

// An option menu's record follows the toolkit's menu while that holds the record's items: its chosen
// item, or the text typed into its field when none is chosen (see toolkit::read_option_menu).
void option_menu_from_toolkit(DBHandle menu, Component& c);
// The record's choice given to the toolkit's menu, and its typed text when it has one.
void option_menu_to_toolkit(DBHandle menu, const Component& c);

// Event words of the actions, as the script names them.
const char* default_event(const std::string& kind);

} // namespace kormo::ui
