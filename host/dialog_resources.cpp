// Dialog resource files read with the dialog toolkit's own resource parser (ui/resources): the
// parse tree of the file's Dialog, its references already replaced by their layout definitions,
// walked into the engine's component records.
#include "host/dialog_resources.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/classes/builtin_classes.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"
#include "ui/resources/parser/parse_tree.h"

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>

namespace kormo::ui {

namespace {

// The toolkit's store format, as the toolkit's start-up opens it.
constexpr int db_format = 29;

// Stand-ins for the classes that have no set-up of their own yet: the attributes they will declare: what a
// resource may set and the engine keeps (texts, item names and labels, grids of containers).
int simple_setup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return _ui_attr_modify(key, uiattr::kLabel, reinterpret_cast<intptr_t>(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kHelpText, reinterpret_cast<intptr_t>(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kVisible, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kBitmap, reinterpret_cast<intptr_t>(""), 0) != 0
               ? -1
               : 0;
}

int items_setup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    const char* no_names[] = {nullptr};
    const char16_t* no_labels[] = {nullptr};
    return simple_setup(key, c, m, i) != 0 ||
                   _ui_attr_modify(key, uiattr::kNames, reinterpret_cast<intptr_t>(no_names), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kLabels, reinterpret_cast<intptr_t>(no_labels), 0) != 0
               ? -1
               : 0;
}

int container_setup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return items_setup(key, c, m, i) != 0 || _ui_attr_modify(key, uiattr::kLayout, 0, 0) != 0 ? -1 : 0;
}

// The toolkit's store and class registry, made once per session.
bool toolkit_ready() {
    static const bool ready = [] {
        if (db_initialize(db_format) != 1) {
            return false;
        }
        // The built-in classes that stand; the engine's stand-ins only where a class has no set-up yet.
        ui_install_builtin_classes();
        const auto fake = [](std::initializer_list<int> ids, ui_get_methods_fn setup) {
            for (int id : ids) {
                if (ui_builtin_class_row_of(id)->get_methods == nullptr) {
                    _ui_krn_set_class_setup(id, setup);
                }
            }
        };
        fake({UI_CLASS_LABEL, UI_CLASS_PUSH_BUTTON, UI_CLASS_CHECK_BUTTON, UI_CLASS_INPUT_PANEL,
              UI_CLASS_TEXT_AREA, UI_CLASS_SLIDER, UI_CLASS_SPIN_BOX, UI_CLASS_PROGRESS_BAR,
              UI_CLASS_SEPARATOR, UI_CLASS_PHOLDER, UI_CLASS_CASCADE_BUTTON},
             simple_setup);
        fake({UI_CLASS_LIST, UI_CLASS_OPTION_MENU, UI_CLASS_RADIO_GROUP, UI_CLASS_TAB, UI_CLASS_MENU_BAR},
             items_setup);
        fake({UI_CLASS_DIALOG, UI_CLASS_LAYOUT, UI_CLASS_MENU_PANE, UI_CLASS_SCROLLED_LAYOUT,
              UI_CLASS_TOOL_BAR, UI_CLASS_SASH, UI_CLASS_TABLE, UI_CLASS_TREE, UI_CLASS_DRAWING_AREA},
             container_setup);
        // The plug-in's resources give a Table's columns as Names and Labels, which the real Table
        // takes otherwise (Labels are its row-wise cell labels): reading keeps the container stand-in.
        _ui_krn_set_class_setup(UI_CLASS_TABLE, container_setup);
        return _ui_krn_initialize(db_add_key("/", "UI", DB_DIRECT_KEY)) == 0;
    }();
    return ready;
}

ResourceComponent component(const ui_parse_node_t& node) {
    ResourceComponent c;
    c.name = node.text ? node.text : "";
    c.kind = node.class_name ? node.class_name : "";
    const auto* records = static_cast<const ui_attr_record_t*>(node.payload);
    for (int32_t i = 0; records && i < node.count; ++i) {
        const ui_attr_record_t& r = records[i];
        if (r.id == UI_ATTR_REFUSED || !r.name) {
            continue;
        }
        if (std::strcmp(r.name, "Label") == 0 && r.kind == UI_AK_STRING && r.string_value) {
            c.label = btk::u16::from_utf8(r.string_value);
        } else if (r.kind == UI_AK_STRING_ARRAY && std::strcmp(r.name, "Names") == 0) {
            for (int32_t k = 0; k < r.count; ++k) {
                c.names.emplace_back(r.string_array[k] ? r.string_array[k] : "");
            }
        } else if (r.kind == UI_AK_STRING_ARRAY && std::strcmp(r.name, "Labels") == 0) {
            for (int32_t k = 0; k < r.count; ++k) {
                c.labels.push_back(btk::u16::from_utf8(r.string_array[k] ? r.string_array[k] : ""));
            }
        }
    }
    for (const ui_parse_node_t* child = node.second; child; child = child->next) {
        // A reference without a definition waits for a placeholder fix-up that kormo does not make.
        if (child->kind == UI_PN_COMPONENT) {
            c.children.push_back(component(*child));
        }
    }
    return c;
}

struct ContextDeleter {
    void operator()(ui_parse_context_t* c) const {
        _ui_parse_context_reset(c);
        delete c;
    }
};

} // namespace

std::vector<ResourceDialog> read_dialog_resources(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ResourceError(file + ": cannot open");
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!toolkit_ready()) {
        throw ResourceError(file + ": the dialog toolkit's resource store could not be set up");
    }
    std::unique_ptr<ui_parse_context_t, ContextDeleter> context(new ui_parse_context_t());
    _ui_parse_context_init(context.get());
    const std::string source = text.str();
    const ui_parse_node_t* root = _ui_parse_resource_tree(file.c_str(), source.c_str(), context.get());
    // The parser has written what it refused, with the file and line, through the toolkit's messages.
    if (!root) {
        throw ResourceError(file + ": not a dialog resource the toolkit's parser accepts");
    }
    std::vector<ResourceDialog> dialogs;
    if (root->class_name && std::strcmp(root->class_name, "Dialog") == 0) {
        ResourceComponent c = component(*root);
        dialogs.push_back(ResourceDialog{c.name, c.label, std::move(c.children)});
    }
    return dialogs;
}

} // namespace kormo::ui
