// The access model: access function lists with their per-context cache, the states of palettes,
// commands and groups, and the palette hook lists around a check.
#include "ui/events/commands/detail/records.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// Works out how far a command, palette or attribute may be used by folding the answers of access
// functions into one state, where a lower state is more restrictive. _uicmd_cmd_is_accessible is
// the widest entry: it can run the palette's pre functions and opening brackets, check the
// command, then close the brackets and run the post functions. The check asks the palette first,
// then the command's own list, then its attributes, and a group goes on to its members. Display
// checks reuse answers kept in the access records, and execution checks mark them stale.
uiCmdPaletteId update_palette = 0;
uicmd_trace_fn trace_hook = nullptr;
// True only while the scope of a traced command is open; Compute and EvaluateList read it to
// decide whether to print an answer.
bool access_traces = false;
constexpr ui_hidden_name kTraceSwitch = ui_hide("UICMD_TRACE_COMMAND");
constexpr int kCommandCheckAction = 0;

const char* RecordName(const uiCmdAccessFunc* record) {
    return record->name.empty() ? "<undefined>" : record->name.c_str();
}

// Asks the record's own function if it has one, otherwise the toolkit function with the number in
// host. A record with neither, or an unbound toolkit function, gives an error message and
// ACCESS_AVAILABLE, so it restricts nothing.
int Compute(uiCmdAccessFunc* record, int mode) {
    int state = ACCESS_AVAILABLE;
    if (record->function != nullptr) {
        state = record->function(mode, record->user);
    } else if (record->host < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: no access function found to get state from",
                      "_uicmd_access_list");
        return ACCESS_AVAILABLE;
    } else if (auto host = reinterpret_cast<uicmd_tk_access_fn>(uicmd_host_function(kTkAccessName))) {
        state = host(record->host_data, record->host, mode);
    } else {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Attempt to call OzmToolkit function, but no func bound",
                      "_uicmd_access_list");
        return ACCESS_AVAILABLE;
    }
    if (access_traces) {
        _uicmd_trace("Access func '%s' returned %s\n", RecordName(record), _uicmd_access_name(state));
    }
    return state;
}

// Cached for display per context; an execution check makes the cache stale.
int EvaluateList(const std::vector<uiCmdAccessFunc*>& list, int mode, int threshold, int use_cache,
                 const uiCmdContext* context) {
    // The minimum is taken from here down, so an empty list answers ACCESS_AVAILABLE. Answers of
    // AVAILABLE, UNAVAILABLE, AVAILABLE give UNAVAILABLE.
    int result = ACCESS_AVAILABLE;
    for (uiCmdAccessFunc* record : list) {
        int state = ACCESS_AVAILABLE;
        if (mode == 0) {
            auto cached = std::find_if(record->cache.begin(), record->cache.end(),
                                       [&](const auto& entry) { return entry.second == context; });
            // A kept answer counts only when the caller allows it, the record is not stale and
            // this very context pointer has an entry. With use_cache 0 the function is asked
            // again, yet its answer is still stored below for later callers.
            if (use_cache != 0 && record->cache_used && !record->stale && cached != record->cache.end()) {
                state = cached->first;
                if (access_traces) {
                    _uicmd_trace("Access func '%s' cached state is %s\n", RecordName(record),
                                 _uicmd_access_name(state));
                }
            } else {
                state = Compute(record, 0);
                // The stale mark covers the entries of all contexts, so they are dropped together;
                // otherwise old answers for other contexts would look fresh once the mark is
                // cleared.
                if (record->stale) {
                    record->cache.clear();
                    // The host's answer may change without telling us: it stays stale.
                    record->stale = record->function == nullptr;
                }
                // Searched again because the clear above invalidates the earlier iterator, and the
                // access function may itself have run a check that changed this cache.
                cached = std::find_if(record->cache.begin(), record->cache.end(),
                                      [&](const auto& entry) { return entry.second == context; });
                if (cached != record->cache.end()) {
                    cached->first = state;
                } else {
                    record->cache.emplace_back(state, context);
                }
                record->cache_used = true;
            }
        } else {
            // An execution answer is not stored; the mark makes the next display check compute its
            // own.
            record->stale = true;
            state = Compute(record, 1);
        }
        result = std::min(result, state);
        // At or below the threshold the caller needs no further answers, so later functions are
        // not called and their caches stay as they are.
        if (state <= threshold) {
            break;
        }
    }
    return result;
}

uiCmdPaletteDef* ValidDef(uiCmdPaletteId palette) {
    return _uicmd_palette_is_valid(palette) == 1 ? uicmd_palette_def(palette) : nullptr;
}

} // namespace

const char* _uicmd_access_name(int state) {
    switch (state) {
    case ACCESS_REMOVE:
        return "ACCESS_REMOVE";
    case ACCESS_INVISIBLE:
        return "ACCESS_INVISIBLE";
    case ACCESS_UNAVAILABLE:
        return "ACCESS_UNAVAILABLE";
    case ACCESS_DISALLOW:
        return "ACCESS_DISALLOW";
    case ACCESS_AVAILABLE:
        return "ACCESS_AVAILABLE";
    default:
        return "<ILLEGAL VALUE>";
    }
}

// The switch is read once, on the first call, and kept for the life of the process. Unset traces
// nothing, set but empty traces every command, and any other value traces only the command with
// exactly that name.
bool _uicmd_command_traced(const uiCmdCommand* command) {
    static const std::optional<std::string> selected = []() -> std::optional<std::string> {
        const char* value = _ui_getenv_hidden(kTraceSwitch);
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    }();
    return command != nullptr && selected &&
           (selected->empty() || (command->name != nullptr && *selected == command->name));
}

// Longer lines are cut to 511 characters plus the terminator. The hook gets the text in a buffer
// on this stack frame, so it must copy what it wants to keep.
void _uicmd_trace(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fputs(line, stdout);
    std::fflush(stdout);
    if (trace_hook != nullptr) {
        trace_hook(line);
    }
}

void _uicmd_set_trace_hook(uicmd_trace_fn hook) {
    trace_hook = hook;
}

// Switches the flag on but never off, so while a traced group is checked its untraced members
// print their answers too. The destructor puts back the value found on entry, which lets scopes
// nest.
uicmd_access_trace_scope::uicmd_access_trace_scope(const uiCmdCommand* command) : saved_(access_traces) {
    if (_uicmd_command_traced(command) && dbg_err_reporting_enabled() != 0 && run_mode_is_normal() == 0) {
        access_traces = true;
    }
}

uicmd_access_trace_scope::~uicmd_access_trace_scope() {
    access_traces = saved_;
}

// While _uicmd_cmd_is_accessible runs, this is the palette it checks, so hooks and access
// functions can ask for it.
uiCmdPaletteId _uicmd_get_update_palette() {
    return update_palette;
}

void _uicmd_set_update_palette(uiCmdPaletteId palette) {
    update_palette = palette;
}

// An invalid or inactive palette answers ACCESS_UNAVAILABLE before any access function is asked,
// so the caches are not touched.
int _uicmd_palette_is_accessible(uiCmdPaletteId palette, int mode, int threshold, int use_cache,
                                 uiCmdContext* context) {
    static const char* const kName = "_uicmd_palette_is_accessible";
    uiCmdPaletteDef* def = ValidDef(palette);
    if (def == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Palette is NULL", kName);
        return ACCESS_UNAVAILABLE;
    }
    if (_uicmd_palette_is_active(palette) != 1) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Palette \"%s\" is inactive", kName, _uicmd_palette_name(palette));
        return ACCESS_UNAVAILABLE;
    }
    return EvaluateList(def->access, mode, threshold, use_cache, context);
}

int _uicmd_attr_is_accessible(const uiCmdAttrRecord* attribute, int mode, int threshold, int use_cache,
                              uiCmdContext* context) {
    const int state = EvaluateList(attribute->access, mode, threshold, use_cache, context);
    if (state < ACCESS_AVAILABLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Attribute is inaccessible", "_uicmd_attr_is_accessible");
    }
    return state;
}

// The palette's state is the ceiling, which the command and its attributes can only lower.
// ACCESS_DISALLOW from either of those is noted apart instead of being taken as the minimum, so
// another state found later can still show. Only with exact 0 do the two adjustments towards
// ACCESS_DISALLOW apply.
int _uicmd_command_is_accessible(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                                 int mode, int use_cache, int threshold, int exact) {
    static const char* const kName = "_uicmd_command_is_accessible";
    if (command == nullptr) {
        return ACCESS_REMOVE;
    }
    // An invalid palette does not end the check: its flags count as 0, and for a registered
    // command the palette step below answers ACCESS_UNAVAILABLE.
    const bool valid = _uicmd_palette_is_valid(palette) == 1;
    if (!valid) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - The given palette is NULL", kName);
    }
    const bool traced = _uicmd_command_traced(command);
    const uicmd_access_trace_scope scope(command);
    // Access functions may ask which command and palette are being checked.
    _ui_krn_push_command_record(DB_NULL_HANDLE, DB_NULL_HANDLE, command, reinterpret_cast<void*>(uintptr_t(palette)),
                                valid ? _uicmd_palette_get_context(palette) : nullptr, kCommandCheckAction);
    if (traced) {
        _uicmd_trace("Check accessibility of command '%s'\n", command->name);
    }
    const int flags = valid ? _uicmd_palette_flags(palette) : 0;
    int state = ACCESS_AVAILABLE;
    int palette_state = ACCESS_AVAILABLE;
    bool disallowed = false;
    if ((command->flags & UI_CMD_PLACEHOLDER) != 0 || command->definition == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Command '%s' not registered - Only a placeholder", kName,
                     command->name);
        state = ACCESS_REMOVE;
    } else {
        palette_state = _uicmd_palette_is_accessible(palette, mode, threshold, use_cache, context);
        if (palette_state < ACCESS_AVAILABLE) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s: Palette containing command '%s' is not available", kName,
                         command->name);
            state = palette_state;
        }
    }
    // A palette that answers ACCESS_DISALLOW settles the matter, and neither the command's list
    // nor its attributes are asked.
    if (state > threshold && palette_state != ACCESS_DISALLOW && command->definition != nullptr) {
        const int own = EvaluateList(command->definition->access, mode, threshold, use_cache, context);
        if (own != ACCESS_AVAILABLE) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s: command '%s' is not available", kName, command->name);
        }
        if (own == ACCESS_DISALLOW) {
            disallowed = true;
        } else if (own < state) {
            state = own;
        }
    }
    if (command->definition != nullptr && palette_state != ACCESS_DISALLOW) {
        for (const uiCmdAttrRecord& attribute : command->definition->attributes) {
            if (state <= threshold || state == ACCESS_DISALLOW) {
                break;
            }
            const int own = _uicmd_attr_is_accessible(&attribute, mode, threshold, use_cache, context);
            if (own == ACCESS_DISALLOW) {
                disallowed = true;
            } else if (own < state) {
                state = own;
            }
        }
    }
    // The noted refusal is folded in last. Say the command's list answers UNAVAILABLE and an
    // attribute DISALLOW, with a threshold below both: the result is DISALLOW, unless the palette
    // is valid and carries UI_PAL_KEEP_UNAVAILABLE, and then UNAVAILABLE stays. A state of
    // AVAILABLE turns into DISALLOW whatever the flags.
    if (disallowed && exact == 0 && state > threshold &&
        (state == ACCESS_AVAILABLE || !valid || (flags & UI_PAL_KEEP_UNAVAILABLE) == 0)) {
        state = ACCESS_DISALLOW;
    }
    // Pairs with the push above, so no path between the two may return. It comes before the group
    // step, where each member pushes a record of its own.
    _ui_krn_pop_action_record();
    // An available group takes the state of its best member. Members are asked with mode 0, so
    // this step reads and fills their display caches even within an execution check.
    if (state == ACCESS_AVAILABLE && command->definition != nullptr && command->definition->is_group) {
        state = _uicmd_command_group_is_accessible(command, palette, context, 0, use_cache, exact);
    }
    if (traced) {
        _uicmd_trace("      accessibility of command '%s' is: %s\n", command->name, _uicmd_access_name(state));
    }
    // Comes after the trace, which therefore prints the state as it was before the palette lifts
    // it.
    if (exact == 0 && valid && (flags & UI_PAL_SHOW_DISALLOW) != 0 && state < ACCESS_DISALLOW) {
        state = ACCESS_DISALLOW;
    }
    return state;
}

// Answers the highest state among the members, so one available member is enough. Members that are
// groups come back here through _uicmd_command_is_accessible, so member lists must not form a
// cycle.
int _uicmd_command_group_is_accessible(uiCmdCommand* group, uiCmdPaletteId palette, uiCmdContext* context,
                                       int mode, int use_cache, int exact) {
    uiCmdCommandDef* def = group->definition;
    if (def == nullptr || def->members.empty()) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: attempt to enumerate empty list",
                      "_uicmd_command_group_is_accessible");
        return ACCESS_REMOVE;
    }
    // One below ACCESS_REMOVE, so that a first member answering ACCESS_REMOVE still counts as
    // better and a chosen member left from an earlier check is cleared.
    int best = ACCESS_REMOVE - 1;
    for (uiCmdCommand* member : def->members) {
        const int state = _uicmd_command_is_accessible(member, palette, context, mode, use_cache, -1, exact);
        if (state > best) {
            best = state;
            const bool shares = (group->flags & UI_CMD_GROUP_SHARES_ATTRS) != 0 && state == ACCESS_AVAILABLE &&
                                _uicmd_command_group_is_shared_attrs(group, member) == 1;
            // With members answering UNAVAILABLE, AVAILABLE, AVAILABLE, the first clears chosen,
            // the second raises best and becomes chosen if it shares the group's attributes, and
            // the third is never asked.
            def->chosen = shares ? member : nullptr;
        }
        if (state == ACCESS_AVAILABLE) {
            break;
        }
    }
    return best;
}

namespace {

// Pre and post functions in list order; the first that answers 0 stops the walk (-1).
int DoList(const char* caller, uiCmdPaletteId palette, uicmd_list_kind kind) {
    uiCmdPaletteDef* def = ValidDef(palette);
    if (def == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: palette is NULL", caller);
        return -1;
    }
    // A copy: a hook may add to the list it runs from.
    const std::vector<uiCmdFuncNode> list = def->lists[kind];
    const bool post = kind == UICMD_POST || kind == UICMD_ACCESS_POST;
    for (const uiCmdFuncNode& node : list) {
        _ui_msg_info(UI_MSG_INTERNAL,
                     post ? "%s: Invoking post function at at %%x%x (%s)" : "%s: Invoking pre function at at %%x%x (%s)",
                     caller, unsigned(reinterpret_cast<uintptr_t>(node.function)), node.name.c_str());
        // The caller sees the same -1 for a stop as for an invalid palette. An empty list answers
        // 0.
        if (reinterpret_cast<uicmd_palette_hook_fn>(node.function)(palette, node.user) == 0) {
            _ui_msg_info(UI_MSG_INTERNAL,
                         post ? "%s: Post function processing stopped by call to \"%s\""
                         : kind == UICMD_ACCESS_PRE ? "%s: Access Pre function processing stopped by call to \"%s\""
                                                    : "%s: Pre function processing stopped by call to \"%s\"",
                         caller, node.name.c_str());
            return -1;
        }
    }
    return 0;
}

// The pre walk calls each bracket with 1 until one answers 0 and gives that node (null when none
// did); the post walk calls each with 0 from the given node, or the last, back to the first.
const uiCmdFuncNode* DoBracket(const char* caller, uiCmdPaletteId palette, uicmd_list_kind kind, int pre,
                               const uiCmdFuncNode* start) {
    uiCmdPaletteDef* def = ValidDef(palette);
    if (def == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: palette is NULL", caller);
        return nullptr;
    }
    // Held by reference, unlike in DoList: the node handed out must lie in the palette's own
    // vector, because the post walk finds it again by address. The list must not change between
    // the two walks.
    const std::vector<uiCmdFuncNode>& list = def->lists[kind];
    if (pre != 0) {
        for (const uiCmdFuncNode& node : list) {
            if (reinterpret_cast<uicmd_palette_bracket_fn>(node.function)(palette, 1, node.user) == 0) {
                _ui_msg_info(UI_MSG_INTERNAL, "%s: Brackets terminated by call to function at %%x%x (%s)", caller,
                             unsigned(reinterpret_cast<uintptr_t>(node.function)), node.name.c_str());
                return &node;
            }
        }
        return nullptr;
    }
    // With brackets A, B, C where B answered 0, start is B and from becomes 2, so B and then A are
    // closed and C, which was not opened, is left out. A null start keeps from at 3 and closes
    // all.
    size_t from = list.size();
    for (size_t i = 0; start != nullptr && i < list.size(); ++i) {
        if (&list[i] == start) {
            from = i + 1;
        }
    }
    // The test comes before the decrement, so the unsigned index never wraps and an empty list
    // runs nothing.
    for (size_t i = from; i-- > 0;) {
        reinterpret_cast<uicmd_palette_bracket_fn>(list[i].function)(palette, 0, list[i].user);
    }
    return nullptr;
}

} // namespace

int _uicmd_palette_do_pre_func(uiCmdPaletteId palette) {
    return DoList("_uicmd_palette_do_pre_func", palette, UICMD_PRE);
}

int _uicmd_palette_do_post_func(uiCmdPaletteId palette) {
    return DoList("_uicmd_palette_do_post_func", palette, UICMD_POST);
}

// The node returned with pre 1 is to be passed back as start with pre 0, so that only the brackets
// that were opened get closed.
const uiCmdFuncNode* _uicmd_palette_do_bracket(uiCmdPaletteId palette, int pre, const uiCmdFuncNode* start) {
    return DoBracket("_uicmd_palette_do_bracket", palette, UICMD_BRACKET, pre, start);
}

int _uicmd_pal_do_access_pre_func(uiCmdPaletteId palette) {
    return DoList("_uicmd_pal_do_access_pre_func", palette, UICMD_ACCESS_PRE);
}

int _uicmd_pal_do_access_post_func(uiCmdPaletteId palette) {
    return DoList("_uicmd_pal_do_access_post_func", palette, UICMD_ACCESS_POST);
}

const uiCmdFuncNode* _uicmd_pal_do_access_bracket_func(uiCmdPaletteId palette, int pre,
                                                      const uiCmdFuncNode* start) {
    return DoBracket("_uicmd_pal_do_access_bracket_func", palette, UICMD_ACCESS_BRACKET, pre, start);
}

int _uicmd_cmd_is_accessible(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                             int with_brackets, int exact) {
    static const char* const kName = "uicmd_cmd_is_accessible";
    // Put back at the end, so that a check started from within a hook or access function leaves
    // the outer check's palette in place.
    const uiCmdPaletteId saved = update_palette;
    update_palette = palette;
    int state = ACCESS_REMOVE;
    // Stays false when a pre function stops the walk: no bracket was opened, so none is closed,
    // but the post functions still run.
    bool bracketed = false;
    const uiCmdFuncNode* stopped = nullptr;
    bool opened = true;
    if (with_brackets != 0) {
        if (_uicmd_pal_do_access_pre_func(palette) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access pre funcs for palette", kName);
            opened = false;
        } else {
            bracketed = true;
            stopped = _uicmd_pal_do_access_bracket_func(palette, 1, nullptr);
            if (stopped != nullptr) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access bracket funcs for palette", kName);
                opened = false;
            }
        }
    }
    if (opened) {
        // Kept answers could predate the hooks that have just run, so the cache is read only when
        // brackets are left out.
        state =
            _uicmd_command_is_accessible(command, palette, context, 0, with_brackets == 0 ? 1 : 0, -1, exact);
        if (state < ACCESS_AVAILABLE) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s: Command \"%s\" not accessible", kName, command->name);
        }
    }
    if (with_brackets != 0) {
        if (bracketed) {
            _uicmd_pal_do_access_bracket_func(palette, 0, stopped);
        }
        // A post function that stops the walk is only reported; the state already found is
        // returned.
        if (_uicmd_pal_do_access_post_func(palette) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access post funcs for palette", kName);
        }
    }
    update_palette = saved;
    return state;
}
