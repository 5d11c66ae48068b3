/*
 * Addresses each host tree call by dialog and tree name, passes events up to the parent container,
 * and frees node subtrees by recursion from the node's destructor.
 */
#include "plugin/ui/tree.h"

#include <string>

CKRZ_UITreeNode::CKRZ_UITreeNode() {
    m_ChildNodes.Create();
    m_Items.Create();
}

CKRZ_UITreeNode::~CKRZ_UITreeNode() {
    CKRZ_UITreeNode::DeleteChildren();
}

void CKRZ_UITreeNode::DeleteChildren() {
    // Refresh runs before every count, so the bound is read anew on each pass; null entries are
    // skipped.
    for (int i = 0; (m_ChildNodes.Refresh(), i < m_ChildNodes.GetCount()); ++i) {
        if (CKRZ_UITreeNode* child = m_ChildNodes.GetAt(i)) {
            child->DeleteChildren();
        }
    }
    m_ChildNodes.DeleteAll();
}

CKRZ_UITree::CKRZ_UITree() {
    m_iContainer = KRZ_CONTAINER_TREE;
    m_Nodes.Create();
}

CKRZ_UITree::~CKRZ_UITree() {
    delete m_pOwnedObject;
    m_pOwnedObject = nullptr;
}

void CKRZ_UITree::OnAction(CKRZ_TKUIComponent* source, int kind) {
    // A tree entered as its own parent would call itself without end, and one without a parent
    // drops the event.
    if (m_pParent && m_pParent != this) {
        m_pParent->OnAction(source, kind);
    }
}

void CKRZ_UITree::AddNode(const char* name, const char16_t* label, const char* parent, const char* type) {
    std::string dialog = m_DialogName.GetUtf8();
    // A refused node (a name held, an unknown parent) is simply not there; callers do not ask.
    OzmUITreeNodeAdd(dialog.c_str(), m_Name.GetUtf8(), name, label, parent, type);
}

int CKRZ_UITree::ExpandNode() {
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUITreeNodeExpand(dialog.c_str(), m_Name.GetUtf8(), "root", 1);
}

int CKRZ_UITree::CollapseNode(const char* name) {
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUITreeNodeCollapse(dialog.c_str(), m_Name.GetUtf8(), name);
}
