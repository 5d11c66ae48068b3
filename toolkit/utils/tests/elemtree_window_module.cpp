// A plug-in for kormo: at start it builds a small element tree through the host's calls and draws it
// into a graphics window, so that the session's dump shows the window and the texts drawn in it.
#include "plugin/base/host_binding.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/elemtree_print.h"

#define ELEMTREE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

OzmElement add(OzmElement parent, int id) {
    OzmElement element = nullptr;
    OzmElementAlloc(id, &element);
    OzmElemtreeElementAdd(parent, nullptr, element);
    return element;
}

int draw_tree(int, char**, const char*, const char*, char16_t*) {
    OzmElement tree = nullptr;
    if (OzmElementAlloc(386, &tree) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmElementIntegerSet(add(tree, 387), 917);
    OzmElementWstringSet(add(tree, 458), u"S2D0001");
    int window = 0;
    const int status = OzmUtilElementtreePrint(tree, 1, &window);
    OzmElementFree(&tree);
    return status == 0 && window > 1 ? 0 : OZM_TK_GENERAL_ERROR;
}

} // namespace

ELEMTREE_EXPORT int user_initialize_plus(int argc, char** argv, const char* version, const char* build, int,
                                         char16_t* skew_message, const char* text_dir,
                                         const char16_t* exec_path_wide, const char* exec_path,
                                         int application_id, int spare, const OzmHostFunctionEntry* table,
                                         int table_count, int language_key) {
    const tvq::HostStart start{argc,     argv,           version,     build,          skew_message,
                               text_dir, exec_path_wide, exec_path,   application_id, spare,
                               table,    table_count,    language_key};
    return tvq::attach_to_host(start, draw_tree);
}

ELEMTREE_EXPORT void user_terminate_plus() {}
