// Dialog resource files read with the dialog toolkit's own resource parser (ui/resources), over the
// toolkit's own classes: the parse tree of the file's Dialog, its references already replaced by
// their layout definitions, walked into the host's component records.
#include "host/dialog_resources.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dialogs_toolkit.h"
#include "ui/resources/parser/parse_tree.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace kormo::ui {

namespace {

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
        } else if (std::strcmp(r.name, "Bitmap") == 0 && r.kind == UI_AK_STRING && r.string_value) {
            c.image = r.string_value;
        } else if (r.kind == UI_AK_STRING_ARRAY &&
                   (std::strcmp(r.name, "Names") == 0 || std::strcmp(r.name, "ColumnNames") == 0)) {
            for (int32_t k = 0; k < r.count; ++k) {
                c.names.emplace_back(r.string_array[k] ? r.string_array[k] : "");
            }
        } else if (r.kind == UI_AK_STRING_ARRAY &&
                   (std::strcmp(r.name, "Labels") == 0 || std::strcmp(r.name, "ColumnLabels") == 0)) {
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
    if (!toolkit::start()) {
        throw ResourceError(file + ": the dialog toolkit did not start");
    }
    std::unique_ptr<ui_parse_context_t, ContextDeleter> context(new ui_parse_context_t());
    _ui_parse_context_init(context.get());
    const std::string source = text.str();
    const ui_parse_node_t* root = nullptr;
    // The parser reports what it refused with the file, the line and the component.
    const std::string reported = toolkit::capture_errors(
        [&] { root = _ui_parse_resource_tree(file.c_str(), source.c_str(), context.get()); });
    if (!root) {
        std::fputs(reported.c_str(), stderr);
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
