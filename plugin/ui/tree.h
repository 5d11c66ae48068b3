// CKRZ_UITree wraps a host tree: it adds, expands and collapses nodes and hands its events on to the
// container that holds it. CKRZ_UITreeNode is the element type of its node list, which deletes its
// child nodes depth first.
#pragma once

#include "plugin/ui/container.h"

class CKRZ_UITreeNode : public CKRZ_TKUIComponent {
public:
    CKRZ_UITreeNode();
    ~CKRZ_UITreeNode() override;
    // Deletes the whole subtree below: children before their parent, the last child of a level first.
    void DeleteChildren() override;

    CKRZ_Array<CKRZ_UITreeNode*> m_ChildNodes; // owned
    CKRZ_Value m_NodeValue;
    CKRZ_Array<CKRZ_TKUIComponent*> m_Items; // not owned
};

class CKRZ_UITree : public CKRZ_UIComponentContainer, public CKRZ_UITempComponent {
public:
    CKRZ_UITree();
    ~CKRZ_UITree() override;

    // The parent container's OnAction, so the tree's events reach the dialog through its parents.
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    using CKRZ_TKUIComponent::DeleteChildren;

    // The host's status is not reported.
    void AddNode(const char* name, const char16_t* label, const char* parent, const char* type);
    // Expands the node "root" with everything under it.
    int ExpandNode();
    int CollapseNode(const char* name);

    CKRZ_TKWnd* m_pOwnedObject = nullptr;
    CKRZ_Array<CKRZ_UITreeNode*> m_Nodes; // the nodes are not the tree's to delete
};
