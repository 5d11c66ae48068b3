// A plug-in for kormo: at start it builds a small element tree through the host's calls and draws it
// into a graphics window, so that the session's dump shows the window and the texts drawn in it.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/elemtree_print.h"
#include "toolkit/utils/tests/kormo_module.h"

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

TK_TEST_MODULE_ENTRIES(draw_tree)
