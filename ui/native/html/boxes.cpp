#include "ui/native/html/html_doc.h"

int _ui_html_may_hold(const uiHtmlBox* current, int32_t type) {
    if (current == nullptr) {
        return type == UI_HTML_BOX_ROOT;
    }
    switch (current->type) {
    case UI_HTML_BOX_TABLE:
        return type == UI_HTML_BOX_ROW;
    case UI_HTML_BOX_ROW:
        return type == UI_HTML_BOX_CELL;
    case UI_HTML_BOX_LIST:
        return type == UI_HTML_BOX_LINE_END || type == UI_HTML_BOX_BREAK || type == UI_HTML_BOX_LIST ||
               type == UI_HTML_BOX_ITEM;
    case UI_HTML_BOX_DEF_LIST:
        return type == UI_HTML_BOX_DEF_TERM || type == UI_HTML_BOX_DEF_DESC;
    case UI_HTML_BOX_INDENT:
    case UI_HTML_BOX_PARAGRAPH:
    case UI_HTML_BOX_CELL:
    case UI_HTML_BOX_ITEM:
    case UI_HTML_BOX_DEF_TERM:
    case UI_HTML_BOX_DEF_DESC:
    case UI_HTML_BOX_ROOT:
        return (type >= UI_HTML_BOX_TEXT && type <= UI_HTML_BOX_TABLE) || type == UI_HTML_BOX_LIST ||
               type == UI_HTML_BOX_DEF_LIST;
    default:
        return 0;
    }
}
