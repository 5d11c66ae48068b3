// Walks over palettes, the palettes of a context and its super contexts, and a palette's commands.
#include "ui/events/commands/commands.h"
#include "ui/events/commands/detail/records.h"
#include "ui/kernel/msg/msg.h"

#include <vector>

namespace {

// One palette visited; false when the walk stops.
bool Visit(uiCmdPaletteId palette, uicmd_palette_visit_fn visit, void* user, int* last) {
    *last = visit(palette, user);
    // Only an answer of 0 ends the walk. A -1 is reported here and the walk goes on, so the
    // enumerators return -1 only when the last palette visited answered -1.
    if (*last == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error calling enumeration function", "_uicmd_palette_enum");
    }
    return *last != 0;
}

// Walks depth first: the context's own palettes in order, then each super context with its own
// supers. False means the callback stopped the walk, and it passes up through every level of the
// recursion so that no further palette is visited.
bool WalkContext(const uiCmdContext* context, uicmd_palette_visit_fn visit, void* user, int* last,
                 std::vector<const uiCmdContext*>* seen) {
    for (const uiCmdContext* done : *seen) {
        // A context already walked counts as done, not as a stop, so the caller goes on with its
        // next super.
        if (done == context) {
            return true;
        }
    }
    // Entered before the supers are walked, so a chain of supers that leads back to this context
    // ends too.
    seen->push_back(context);
    for (uiCmdPaletteId palette : context->palettes) {
        if (!Visit(palette, visit, user, last)) {
            return false;
        }
    }
    for (const uiCmdContext* super : context->supers) {
        if (!WalkContext(super, visit, user, last, seen)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Palette 0 stands for no update palette and gives a null context.
uiCmdContext* _uicmd_get_update_context() {
    const uiCmdPaletteId palette = _uicmd_get_update_palette();
    return palette != 0 ? _uicmd_palette_get_context(palette) : nullptr;
}

int _uicmd_palette_enum(uicmd_palette_visit_fn visit, void* user) {
    int last = 0;
    const int count = _uicmd_palette_count();
    for (int i = 0; i < count; ++i) {
        if (!Visit(_uicmd_palette_at(i), visit, user, &last)) {
            break;
        }
    }
    return last == -1 ? -1 : 0;
}

// A null context widens the walk to all palettes. Otherwise only the palettes reachable from the
// context are visited.
int _uicmd_context_enum_palettes(uiCmdContext* context, uicmd_palette_visit_fn visit, void* user) {
    if (context == nullptr) {
        return _uicmd_palette_enum(visit, user);
    }
    int last = 0;
    // A context met again through two supers is walked once.
    std::vector<const uiCmdContext*> seen;
    WalkContext(context, visit, user, &last, &seen);
    return last == -1 ? -1 : 0;
}

// Appends to a circular, doubly linked list. The head's previous node is the tail, so nothing has
// to be walked to find the end, and the head stays the first item added. The node keeps the data
// pointer as given.
int _uicmd_list_add(_uicmd_list** list, void* data) {
    if (list == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL passed as address of list head", "_uicmd_list_add");
        return -1;
    }
    auto* node = new _uicmd_list{data, nullptr, nullptr};
    if (*list == nullptr) {
        node->next = node;
        node->previous = node;
        *list = node;
        return 0;
    }
    // With A and B in the list, adding C finds B as the tail and gives the ring A, B, C and back
    // to A.
    _uicmd_list* last = (*list)->previous;
    node->previous = last;
    node->next = *list;
    last->next = node;
    (*list)->previous = node;
    return 0;
}

// Deletes the nodes but not the data they point to. A null or empty list is left alone.
void _uicmd_list_free(_uicmd_list** list) {
    if (list == nullptr || *list == nullptr) {
        return;
    }
    _uicmd_list* node = *list;
    do {
        // Read before the delete, as the node cannot be followed afterwards.
        _uicmd_list* next = node->next;
        delete node;
        node = next;
    } while (node != *list);
    *list = nullptr;
}

// Unlike the palette walks, this one ends at the first -1. An answer of 0 ends it with success,
// and any other value moves on to the next item.
int _uicmd_list_enum(_uicmd_list* list, uicmd_list_fn callback, void* user) {
    if (list == nullptr) {
        return 0;
    }
    int last = 1;
    _uicmd_list* node = list;
    do {
        last = callback(node->data, user);
        if (last == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error calling function for list item", "_uicmd_list_enum");
            return -1;
        }
        if (last == 0) {
            return 0;
        }
        node = node->next;
    } while (node != list);
    // An answer of 1 means plain continuation and becomes 0. Any other last value is handed back,
    // so a last answer of 5 returns 5.
    return last == 1 ? 0 : last;
}

namespace {

// Carries the typed callback through the untyped user pointer of the list walk.
struct CommandVisit {
    uicmd_command_visit_fn visit;
    uicmd_palette_user data;
};

int VisitCommand(void* command, void* user) {
    // The callback receives the address of the pair of user pointer and palette, not the bare user
    // pointer its caller passed in.
    auto* walk = static_cast<CommandVisit*>(user);
    return walk->visit(static_cast<uiCmdCommand*>(command), &walk->data);
}

} // namespace

int _uicmd_palette_enum_commands(uiCmdPaletteId palette, uicmd_command_visit_fn visit, void* user) {
    static const char* const kName = "_uicmd_palette_enum_commands";
    uiCmdCommand* const* commands = nullptr;
    const int count = _uicmd_palette_commands(palette, &commands);
    if (count < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: palette is NULL", kName);
        return -1;
    }
    if (count == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: no commands found in palette \"%s\"", kName,
                     _uicmd_palette_name(palette));
        return 0;
    }
    // The callback may change the palette: the walk keeps its own list.
    _uicmd_list* list = nullptr;
    for (int i = 0; i < count; ++i) {
        // Only the pointers are copied, in palette order; the commands themselves are not
        // duplicated.
        _uicmd_list_add(&list, commands[i]);
    }
    CommandVisit walk{visit, {user, palette}};
    const int result = _uicmd_list_enum(list, VisitCommand, &walk);
    _uicmd_list_free(&list);
    return result;
}
