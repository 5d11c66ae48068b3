/*
 * Passes check button and tab calls on to the host, which finds the component by the dialog's and
 * its own UTF-8 name. GetState asks the host anew on each call, so a change made by the user shows
 * up at once.
 */
#include "plugin/ui/simple.h"

#include "plugin/ui/lists.h"

#include <string>

int CKRZ_UICheckbutton::GetState() {
    std::string dialog = m_DialogName.GetUtf8();
    OzmBoolean state = 0;
    return OzmUICheckbuttonGetState(dialog.c_str(), m_Name.GetUtf8(), &state) == 0 && state == 1 ? 1 : 0;
}

void CKRZ_UICheckbutton::SetState(int flag) {
    std::string dialog = m_DialogName.GetUtf8();
    // The host keeps the state; a refused change leaves what it had.
    if (flag != 0) {
        OzmUICheckbuttonSet(dialog.c_str(), m_Name.GetUtf8());
    } else {
        OzmUICheckbuttonUnset(dialog.c_str(), m_Name.GetUtf8());
    }
}

CKRZ_UITab::CKRZ_UITab() {
    m_iContainer = KRZ_CONTAINER_TAB;
    m_Pages.Create();
}

int CKRZ_UITab::SetSelectedName(const char* page) {
    char name[KRZ_NAME_SIZE];
    // A null page goes out as the empty name.
    char* names[] = {KRZ_CopyName(name, page)};
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUITabSelectednamesSet(dialog.c_str(), m_Name.GetUtf8(), 1, names);
}
