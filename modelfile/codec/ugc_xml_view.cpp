#include "modelfile/codec/ugc_xml_view.h"

#include "coretools/bind.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_text_values.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

ugc_xml_ddt_row registered[] = {
    {"OzmXMLInfo", 0, nullptr},
    {"BomXMLConfig", 0, nullptr},
    {"XmlServersInfo", 1, nullptr},
    {"XmlIntegReport", 0, nullptr},
    {"XmlFavoritesInfo", 1, nullptr},
    {"XmlHistoryInfo", 1, nullptr},
    {"XmlZipManifestInfo", 1, nullptr},
    {"XmlExtCompInterfaces", 1, nullptr},
    {"XmlCustFile", 1, nullptr},
    {"SearchToolQuery", 1, nullptr},
    {"XmlCmdAnalysis", 1, nullptr},
    {"XmlAnimMovie", 0, nullptr},
    {"XmlAssemDiffReport", 0, nullptr},
    {"IntfProfile", 1, nullptr},
    {"XMLDrmInfo", 0, nullptr},
    {"XmlPlottersInfo", 1, nullptr},
    {"Neut_log_item", 0, nullptr},
    {"XMLSmtBendAllowInfo", 0, nullptr},
    {"XMLSmtCornerInfo", 0, nullptr},
    {"XMLSmtDesignRulesInfo", 0, nullptr},
    {"XmlVTabGroup", 1, nullptr},
    {"XmlHierarchyGroup", 1, nullptr},
    {"XMLSmtFlatInstances", 0, nullptr},
    {"OzmXMLDtm", 0, nullptr},
    {"OzmXMLFeatIDTab", 0, nullptr},
    {"DEXValidSettings", 1, nullptr},
    {"DEXExpProfileSettings", 1, nullptr},
    {"XML3DPMachineMaterials", 1, nullptr},
    {"OzmXMLAstInfo", 0, nullptr},
};
std::mutex registered_lock;

// The bound functions, looked up once per process.
struct Bound {
    using text_fn = int (*)(void* document, const char** text);
    using node_fn = int (*)(void* document);
    text_fn element_name = ozm_bound_or_null<text_fn>("xmldoc_get_cur_element_name");
    text_fn arrlen_attr = ozm_bound_or_null<text_fn>("xmldoc_get_active_arrlen_attr");
    int (*visit)(void* document, ugc_xml_store_fn store, ugc_xml_context* context) =
        ozm_bound_or_null<decltype(visit)>("xmldoc_visit_array_nodes");
    int (*next_node)(void* document, int32_t first) = ozm_bound_or_null<decltype(next_node)>("xmldoc_move_to_next_node");
    text_fn element_value = ozm_bound_or_null<text_fn>("xmldoc_get_cur_element_value");
    node_fn reset_attr = ozm_bound_or_null<node_fn>("xmldoc_reset_act_attr_idx");
    node_fn pop_node = ozm_bound_or_null<node_fn>("xmldoc_pop_active_node");
};

const Bound& functions() {
    static const Bound made;
    return made;
}

} // namespace

int32_t xmldoc_get_cur_element_name(void* document, const char** name) {
    if (functions().element_name == nullptr) {
        return 4;
    }
    return functions().element_name(document, name);
}

int32_t xmldoc_move_to_next_node(void* document, int32_t first) {
    return functions().next_node == nullptr ? 4 : functions().next_node(document, first);
}

int32_t xmldoc_get_cur_element_value(void* document, const char** text) {
    *text = nullptr;
    return functions().element_value == nullptr ? 4 : functions().element_value(document, text);
}

void xmldoc_reset_act_attr_idx(void* document) {
    if (functions().reset_attr != nullptr) {
        (void)functions().reset_attr(document); // its answer tells nothing the reader uses
    }
}

void xmldoc_pop_active_node(void* document) {
    if (functions().pop_node != nullptr) {
        (void)functions().pop_node(document); // its answer tells nothing the reader uses
    }
}

int32_t xmldoc_get_active_arrlen_attr(void* document, int32_t dimensions[4]) {
    const char* text = nullptr;
    if (functions().arrlen_attr == nullptr || functions().arrlen_attr(document, &text) != 0 ||
        text == nullptr || std::strchr(text, '[') == nullptr) {
        return 0;
    }
    return ugc_parse_index_brackets(dimensions, text);
}

int32_t xmldoc_visit_array_nodes(void* document, const ugc_dd_entry* array, void* structure,
                                 const int32_t dimensions[4], ugc_file* file) {
    if (functions().visit == nullptr) {
        return 0;
    }
    int64_t expected = 1;
    for (int i = 0; i < 4 && dimensions[i] > 0; ++i) {
        expected *= dimensions[i];
    }
    ugc_xml_context context{file, array, structure, expected};
    const int32_t visited =
        functions().visit(document, ugc_xml_store_element, &context);
    if (visited != expected) {
        (void)ugc_debug_trace(" array element - does not match ", file, ""); // a trace that is off is fine
    }
    return visited;
}

int32_t ugc_xml_store_element(ugc_xml_context* context, int32_t index, const char* text) {
    if (context == nullptr || context->entry == nullptr || index < 0 || index >= context->room) {
        return UGC_FAILURE;
    }
    // Elements of an allocated array lie in its own block.
    void* at = ugc_dd_element_address(context->file, context->entry, context->structure, index, nullptr, nullptr, 0);
    if (at == nullptr) {
        return UGC_FAILURE;
    }
    const int32_t unformatted = context->file != nullptr && (context->entry->type & 0x20000) == 0
                                    ? context->file->unformatted_doubles
                                    : 0;
    (void)ugc_parse_text_value(int32_t(context->entry->type & UGC_DD_TYPE_MASK), text, unformatted,
                               at); // an element whose text does not parse keeps its default
    return 0;
}

int32_t xml_ddt_register_entry(const char* name, const ugc_dd_entry* table) {
    std::lock_guard<std::mutex> hold(registered_lock);
    for (ugc_xml_ddt_row& row : registered) {
        if (std::strcmp(row.name, name) == 0) {
            row.table = table;
            return 1;
        }
    }
    return 0;
}

int32_t ugc_xml_ddt_lookup(const ugc_dd_entry* table, const ugc_xml_ddt_row** row) {
    std::lock_guard<std::mutex> hold(registered_lock);
    for (const ugc_xml_ddt_row& r : registered) {
        if (table != nullptr && r.table == table) {
            *row = &r;
            return 1;
        }
    }
    return 0;
}
