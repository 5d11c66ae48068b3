// CKRZ_UIComponentContainer: a wrapper that owns child wrappers. It builds the wrapper tree of a
// dialog the host has loaded from its resource, making the wrapper class of each component's type,
// adds components at run time through the host's add call for its kind and the child's type, and
// finds wrappers by component name anywhere below it.
#pragma once

#include "plugin/ui/component.h"

// Container kinds; 0 is no container.
enum : int {
    KRZ_CONTAINER_DIALOG = 1,
    KRZ_CONTAINER_DRAWINGAREA = 2,
    KRZ_CONTAINER_LAYOUT = 3,
    KRZ_CONTAINER_MENUPANE = 4,
    KRZ_CONTAINER_TABLE = 5,
    KRZ_CONTAINER_TREE = 6,
    KRZ_CONTAINER_TAB = 7
};

class CKRZ_UIComponentContainer : public CKRZ_TKUIComponent {
public:
    CKRZ_UIComponentContainer();
    ~CKRZ_UIComponentContainer() override;

    // The new child's wrapper, or null (no container, a type without wrapper, a refused or failed add).
    CKRZ_TKUIComponent* AddComponent(const char16_t* name, int type, const SKRZ_Placement* placement,
                                     bool create);
    // The host's add call for this kind and the type; -1 for a pair that cannot be, 0 when nothing is done.
    int CreateComponent(const char* name, int type, const SKRZ_Placement& placement);
    // The names of the host's children, which the caller frees (KRZ_FreeChildNames).
    int GetChildNames(int* count, char*** names);
    void ReadComponents();
    // The wrapper of that component name (any letter case) anywhere below, depth first.
    CKRZ_TKUIComponent* FindChild(const char16_t* name);

    int ChildCount() const { return m_Children.GetCount(); }
    CKRZ_TKUIComponent* Child(int i) const { return m_Children.GetAt(i); }

    // Releases a name list of GetChildNames: the host's, or the plug-in's own for a tab.
    void FreeChildNames(int count, char** names) const;

    // The cell element of that column and row (any ASCII letter case) among the elements, depth first.
    CKRZ_TKUIComponent* FindComponent(const char* column, const char* row);

protected:
    // Deletes every child wrapper and starts an empty list.
    void ClearChildren();

private:
    CKRZ_Array<CKRZ_TKUIComponent*> m_Children;
};

// The component type of a host class name (ASCII letter case ignored); 0 for a name not known.
int KRZ_ComponentTypeOfClass(const char* class_name);
