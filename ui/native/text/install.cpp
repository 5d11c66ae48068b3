/*
 * Registers the two text hooks through a static table, whose address outlives the call.
 */
#include "ui/native/text/install.h"

#include "ui/kernel/superclass.h"
#include "ui/native/text/segments.h"

void ui_richtext_install() {
    static const ui_superclass_text_hooks kHooks = {_ui_comp_get_formatted_text, _ui_comp_get_symbol_text};
    _ui_superclass_set_text_hooks(&kHooks);
}
