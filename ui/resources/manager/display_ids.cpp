// Texts are always shown as texts in this build.
#include "ui/resources/manager/display_ids.h"

int _ui_trans_display_ids() {
    return 0;
}
