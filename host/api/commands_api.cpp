// Command registration: actions, icons, menu designation and the ribbon file.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

namespace {

// Registers commands in the session and lets later calls attach icons and menu texts to them. A
// command's id is the address of its record, and command_of compares it with the registered
// records without dereferencing it, so an unknown id gives null and the caller answers
// OZM_TK_BAD_INPUTS. An action must therefore be added before its icon or designation is set.
Command* command_of(OzmCmdId id) {
    auto* wanted = reinterpret_cast<Command*>(id);
    for (auto& c : session().commands) {
        if (c.get() == wanted) {
            return wanted;
        }
    }
    return nullptr;
}

// Turns an optional text left null into an empty one, so that it can be stored like the others.
const char* text_or_empty(const char* t) {
    return t ? t : "";
}

} // namespace

int OzmCmdActionAdd_v(int app_id, const char* name, OzmCmdActionFunc action, int priority,
                      OzmCmdAccessFunc access, OzmBoolean, OzmBoolean, OzmCmdId* command) {
    Session& s = session();
    if (!name || !*name || !action || !command) {
        return OZM_TK_BAD_INPUTS;
    }
    // Names are unique across the session, whichever application registered them.
    if (s.command(name)) {
        return OZM_TK_E_FOUND;
    }
    auto c = std::make_unique<Command>();
    c->name = name;
    c->app_id = app_id;
    c->action = action;
    c->access = access;
    c->priority = priority;
    *command = reinterpret_cast<OzmCmdId>(c.get());
    s.commands.push_back(std::move(c));
    return OZM_TK_NO_ERROR;
}

int OzmCmdIconSet_v(int, OzmCmdId command, const char* icon, const char* resource_dir) {
    Command* c = command_of(command);
    if (!c || !icon) {
        return OZM_TK_BAD_INPUTS;
    }
    c->icon = icon;
    c->icon_dir = text_or_empty(resource_dir);
    return OZM_TK_NO_ERROR;
}

int OzmCmdDesignate_v(int, OzmCmdId command, const char* label, const char* help, const char* description,
                      const char16_t* menu_file, const char* text_dir) {
    Command* c = command_of(command);
    if (!c || !label || !menu_file) {
        return OZM_TK_BAD_INPUTS;
    }
    c->label = label;
    c->help = text_or_empty(help);
    c->description = text_or_empty(description);
    c->menu_file = btk::u16::to_utf8(menu_file);
    c->text_dir = text_or_empty(text_dir);
    return OZM_TK_NO_ERROR;
}

int OzmRibbonDefinitionfileLoad_v(int app_id, const char16_t* file) {
    if (!file) {
        return OZM_TK_BAD_INPUTS;
    }
    Plugin* p = session().plugin(app_id);
    // The file isn't opened here, only noted. An application id without a plugin shows as "?", so
    // a.rbn is recorded as "? a.rbn".
    session().record("ribbon", (p ? p->name : "?") + " " + btk::u16::to_utf8(file));
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
