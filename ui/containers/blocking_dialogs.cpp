/*
 * Keeps three process-wide lists: the stack of blocking dialogs with its top at the end, the
 * dialogs entered by _ui_dialog_stack_add, and the stacking order with the frontmost dialog first.
 * A push or pop goes through _ui_blocking_update, which notes who is blocked, changes the stack
 * and then calls an action on the dialogs whose state differs, so handlers can re-enter this code
 * midway. A blocker's id, negated, is the level written on the dialogs it blocked, and its removal
 * finds them by that number. Raising only reorders the stacking list; _ui_dialog_restack carries
 * the order to the native windows and fits the active menus in.
 */
#include "ui/containers/blocking_dialogs.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_geometry.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace blocking_lists {
namespace {

using namespace dialog_geometry;

// The one answer of _ui_dlg_can_get_user_input that counts as blocked here; any other answer
// counts as able to take input.
constexpr int kBlockedInput = 2;
constexpr ui_hidden_name kDimSwitch = ui_hide("UI_DIM_BLOCKED_DIALOGS");

// The stack and the dialog list exist from their first use; -1 answers a list never used.
std::vector<DBHandle> blocking;
// Set by the first push and not cleared when the stack empties, so a pop on an emptied stack
// returns 0 and not -1.
bool blocking_made = false;
std::vector<DBHandle> dialogs;
bool dialogs_made = false;
// Index 0 is the frontmost dialog. Callers of _ui_dialog_raise and _ui_dialog_stack_index get a
// pointer straight into this vector, so it holds only until the next change of the order.
std::vector<DBHandle> stacking;
// The id given last. Ids in use are above 0, which keeps their negated form apart from level 0,
// "not blocked by a stack entry".
int32_t blocking_id = 0;

int32_t Int(DBHandle dialog, int attribute) {
    return _ui_attr_int_or(dialog, attribute, 0);
}

bool CannotTakeInput(DBHandle dialog) {
    return _ui_dlg_can_get_user_input(dialog) == kBlockedInput;
}

bool Contains(const std::vector<DBHandle>& list, DBHandle dialog) {
    return std::find(list.begin(), list.end(), dialog) != list.end();
}

// Takes out every occurrence and keeps the order of the rest; a dialog that is not in the list
// changes nothing.
void Erase(std::vector<DBHandle>& list, DBHandle dialog) {
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
}

// A blocking change's before-state: a byte a dialog, the dialog list's first, then the stack's, each
// matched by its place afterwards. The kept buffer serves a change it is large enough for, unless a
// change that an action-130 handler started is still reading it.
constexpr size_t kKeptStateBytes = 64;
uint8_t kept_state[kKeptStateBytes];
// True from the snapshot until the last dialog has been told, the time in which a nested change
// must not write into the buffer.
bool kept_state_busy = false;

using change_fn = int (*)(DBHandle dialog);

// Acts only when the blocked state differs from the one noted before the change. An earlier
// handler in the same round may have destroyed the dialog, hence the validity test first.
void TellChanged(DBHandle dialog, uint8_t was_blocked, int level) {
    if (!Valid(dialog)) {
        return;
    }
    const uint8_t now = _ui_dialog_is_blocked(dialog) != 0 ? 1 : 0;
    if (now == was_blocked) {
        return;
    }
    // A negative level comes from a push and names the blocker. It is stored only on a dialog that
    // has just become blocked, and before the action, so that the handler can already read it.
    if (level < 0 && was_blocked == 0) {
        _ui_attr_modify_int(dialog, uiattr::k_BlockingLevel, level);
    }
    _ui_krn_call_action(dialog, UI_BLOCKED_STATE_ACTION);
}

void _ui_blocking_update(change_fn change, DBHandle dialog) {
    const size_t listed = dialogs.size();
    // Counted before the change: a dialog that a push appends has no before-state, and the second
    // loop below leaves it out.
    const size_t stacked = blocking.size();
    std::vector<uint8_t> allocated;
    // With 40 listed and 20 stacked dialogs the 60 bytes fit the kept buffer; with 40 and 30 the
    // change allocates its own 70.
    const bool use_kept = !kept_state_busy && listed + stacked <= kKeptStateBytes;
    if (!use_kept) {
        allocated.resize(listed + stacked);
    }
    uint8_t* const state = use_kept ? kept_state : allocated.data();
    kept_state_busy = kept_state_busy || use_kept;
    for (size_t i = 0; i < listed; ++i) {
        state[i] = _ui_dialog_is_blocked(dialogs[i]) != 0 ? 1 : 0;
    }
    for (size_t j = 0; j < stacked; ++j) {
        state[listed + j] = _ui_dialog_is_blocked(blocking[j]) != 0 ? 1 : 0;
    }
    // Minus the blocker's id for a push, 0 for a removal. From here on handlers may run.
    const int level = change(dialog);
    // The sizes are read again at every step: an action-130 handler may manage or unmanage dialogs.
    for (size_t i = 0; i < listed && i < dialogs.size(); ++i) {
        TellChanged(dialogs[i], state[i], level);
    }
    for (size_t j = 0; j < stacked && j < blocking.size(); ++j) {
        TellChanged(blocking[j], state[listed + j], level);
    }
    // Only the change that took the buffer releases it; a nested one with its own allocation
    // leaves the flag to the outer change.
    if (use_kept) {
        kept_state_busy = false;
    }
}

// Puts the dialog on top under a new id. With a last id of 4 it gets 5 and the result is -5, the
// level for the dialogs it blocks. Null or a dialog already on the stack changes nothing and
// returns the last id negated.
int _ui_blocking_push_CB(DBHandle dialog) {
    if (dialog == DB_NULL_HANDLE || Contains(blocking, dialog)) {
        return -blocking_id;
    }
    _ui_attr_modify_int(dialog, uiattr::k_BlockingLevel, 0);
    // Starts again at 1 instead of overflowing, so ids stay positive and can always be negated.
    blocking_id = blocking_id == INT32_MAX ? 1 : blocking_id + 1;
    _ui_attr_modify_int(dialog, uiattr::k_BlockingID, blocking_id);
    blocking.push_back(dialog);
    return -blocking_id;
}

// Resets only the dialogs that one blocker marked: for level -5 a dialog marked -4 by another
// blocker keeps its level.
void ClearLevels(std::vector<DBHandle>& list, int32_t level) {
    for (DBHandle d : list) {
        if (Valid(d) && Int(d, uiattr::k_BlockingLevel) == level) {
            _ui_attr_modify_int(d, uiattr::k_BlockingLevel, 0);
        }
    }
}

// Takes a dialog from any place in the stack, or the top one for null. Each path returns 0, so
// TellChanged writes no level after a removal.
int _ui_blocking_remove_CB(DBHandle dialog) {
    if (dialog == DB_NULL_HANDLE && !blocking.empty()) {
        dialog = blocking.back();
    }
    if (Valid(dialog)) {
        _ui_attr_modify_int(dialog, uiattr::k_BlockingLevel, 0);
    }
    const auto at = std::find(blocking.rbegin(), blocking.rend(), dialog);
    if (at == blocking.rend()) {
        return 0;
    }
    // A reverse iterator's base lies one element past the one it refers to. In [A, B, C] with `at`
    // on C, base() is the end, and stepping on by one first makes it point at C.
    blocking.erase(std::next(at).base());
    // The id is cleared along with the levels, so a later removal of the same dialog cannot clear
    // the levels again.
    const int32_t id = Int(dialog, uiattr::k_BlockingID);
    if (id > 0) {
        _ui_attr_modify_int(dialog, uiattr::k_BlockingID, 0);
        ClearLevels(dialogs, -id);
        ClearLevels(blocking, -id);
    }
    return 0;
}

// The nearest _Parent ancestor that is managed and mapped.
DBHandle _ui_dialog_visible_parent(DBHandle dialog) {
    DBHandle parent = Handle(dialog, uiattr::k_Parent);
    // The guard ends the walk if parents form a loop; the answer is then null, as when no ancestor
    // qualifies.
    for (int guard = 0; Valid(parent) && guard < 1000; ++guard) {
        if (_ui_krn_is_managed(parent) == 1 && Int(parent, uiattr::kMapped) != 0) {
            return parent;
        }
        parent = Handle(parent, uiattr::k_Parent);
    }
    return DB_NULL_HANDLE;
}

// Raise takes the visible parent along for these two styles only. Application-wide blocking
// dialogs come forward without it.
bool ModalToParent(DBHandle dialog) {
    const int style = Int(dialog, uiattr::kDialogStyle);
    return style == UI_MENU_MODAL || style == UI_PARENT_MODAL;
}

// Inserts a dialog that is not yet listed as well. The position counts in the list without the
// dialog and is cut to its length: in [A, B, C], moving A to 3 gives [B, C, A].
void MoveTo(DBHandle dialog, size_t position) {
    Erase(stacking, dialog);
    stacking.insert(stacking.begin() + std::ptrdiff_t(std::min(position, stacking.size())), dialog);
}

// Moves the dialogs behind the front part that are AlwaysAbove the member to the very front, each
// followed by its own such dialogs; the front part grows by each.
void _ui_dialog_raise_associates(DBHandle member, size_t* front, size_t depth) {
    // Nesting deeper than the number of stacked dialogs can only come from associates that form a
    // loop.
    if (depth > stacking.size()) {
        return;
    }
    // Searching from the back while inserting at the front keeps the associates' order among
    // themselves. With M in front, [M, P1, P2] becomes [P2, M, P1] and then [P1, P2, M].
    for (size_t i = stacking.size(); i > *front; --i) {
        const DBHandle candidate = stacking[i - 1];
        if (Handle(candidate, uiattr::k_Associate) != member) {
            continue;
        }
        MoveTo(candidate, 0);
        ++*front;
        _ui_dialog_raise_associates(candidate, front, depth + 1);
        // The list changed in front of i; the candidates behind the front part are searched again.
        i = stacking.size() + 1;
    }
}

bool StopsAlwaysOnTop(DBHandle dialog) {
    if (Int(dialog, uiattr::kAlwaysOnTop) != 0) {
        return true;
    }
    const int style = Int(dialog, uiattr::kDialogStyle);
    if (style == UI_APPLICATION_MODAL || style == UI_WORKING) {
        return true;
    }
    // A dialog that belongs to a managed AlwaysOnTop dialog counts as on top itself, so nothing is
    // slipped between the two.
    const DBHandle associate = Handle(dialog, uiattr::k_Associate);
    return Valid(associate) && _ui_krn_is_managed(associate) == 1 &&
           Int(associate, uiattr::kAlwaysOnTop) != 0;
}

// The AlwaysOnTop dialogs behind the front part come in front of the raised ones, stopping behind an
// AlwaysOnTop or application-wide blocking dialog of the front part; the new front count.
size_t KeepAlwaysOnTop(size_t front) {
    // Becomes the index of the rearmost AlwaysOnTop dialog behind the front part; the list's size
    // means there is none.
    size_t k = stacking.size();
    for (size_t i = stacking.size(); i > front; --i) {
        if (Int(stacking[i - 1], uiattr::kAlwaysOnTop) != 0) {
            k = i - 1;
            break;
        }
    }
    if (k == stacking.size()) {
        return front;
    }
    size_t l = front;
    while (l > 0 && !StopsAlwaysOnTop(stacking[l - 1])) {
        --l;
    }
    // Moves the whole run from `front` to k, always taking index k, because each insertion further
    // ahead shifts the next one there. With front 1, k 2 and l 0, [A, B, T] becomes [T, A, B] and
    // then [B, T, A], so the run keeps its order.
    for (size_t moved = front; moved <= k; ++moved) {
        const DBHandle dialog = stacking[k];
        // An unblocked modeless message goes ahead even of the dialogs that stop the others; l
        // grows so that the following ones land behind it.
        if (Int(dialog, uiattr::kDialogStyle) == UI_MESSAGE_MODELESS &&
            Int(dialog, uiattr::k_BlockingLevel) == 0) {
            MoveTo(dialog, 0);
            ++l;
        } else {
            MoveTo(dialog, l);
        }
    }
    // Positions 0 to k may have changed, so this many leading dialogs need restacking.
    return k + 1;
}

// Returns how many leading entries of the stacking order a restack has to cover, or 0 when the
// dialog is only taken out.
int Raise(DBHandle dialog, bool raising) {
    // A blocking child of the dialog (or of that child, and so on) comes first.
    for (size_t guard = 0; raising && guard <= blocking.size(); ++guard) {
        // Searches from the top of the stack, so the latest blocking child wins. The guard around
        // it ends the descent if the parents form a loop.
        const auto child = std::find_if(blocking.rbegin(), blocking.rend(), [dialog](DBHandle d) {
            return d != dialog && _ui_dialog_visible_parent(d) == dialog;
        });
        if (child == blocking.rend()) {
            break;
        }
        dialog = *child;
    }
    std::vector<DBHandle> chain;
    // Collects the dialog and, while each is modal to its parent, the visible parents, ending at a
    // repeated member. Without raising, all of these leave the stacking order.
    for (DBHandle member = dialog; Valid(member) && !Contains(chain, member);) {
        Erase(stacking, member);
        if (raising) {
            stacking.insert(stacking.begin(), member);
        }
        chain.push_back(member);
        if (!ModalToParent(member)) {
            break;
        }
        member = _ui_dialog_visible_parent(member);
    }
    if (!raising) {
        return 0;
    }
    // The first pass has gathered the chain at the front, so its length is where the search for
    // associates begins.
    size_t front = chain.size();
    // Goes from the outermost parent inwards, so the dialog itself ends up ahead. For D modal to P
    // the order becomes D's associates, D, P's associates, P.
    for (auto member = chain.rbegin(); member != chain.rend(); ++member) {
        MoveTo(*member, 0);
        _ui_dialog_raise_associates(*member, &front, 0);
    }
    return int(KeepAlwaysOnTop(front));
}

// The dialog's own top-level window: none while it is embedded, docked or not realized.
uiNativeWindow* TopWindow(DBHandle dialog) {
    if (!Valid(dialog) || _ui_dialog_is_top_level(dialog) == 0) {
        return nullptr;
    }
    auto* view = static_cast<uiView*>(_ui_dialog_main_view(dialog));
    return view != nullptr ? view->window : nullptr;
}

// The toolkit window that shows the menu, found among the toolkit's windows: a menu of a class
// without views of its own (a stand-in) keeps its native parts in a form of its own.
uiNativeWindow* MenuWindow(DBHandle menu) {
    if (!Valid(menu)) {
        return nullptr;
    }
    for (uiNativeWindow* window = _uint_window_first(1, 1); window != nullptr;
         window = _uint_window_next(window, 1, 1)) {
        if (window->component == menu || (window->view != nullptr && window->view->component == menu)) {
            return window;
        }
    }
    return nullptr;
}

// Asks once per process and tests for a non-null answer, not for its text; a later change of the
// environment has no effect.
bool DimBlocked() {
    static const bool dim = _ui_getenv_hidden(kDimSwitch) != nullptr;
    return dim;
}

} // namespace
} // namespace blocking_lists

// The resource manager keeps the lists when it manages a dialog; these keep them for a dialog managed
// without it.
int _ui_blocking_dialog_managed(DBHandle dialog) {
    // A dialog already on the stack is not pushed again, since a push would also raise it anew.
    if (_ui_dialog_style_blocks(_ui_attr_retrieve_int(dialog, uiattr::kDialogStyle)) &&
        !_ui_dialog_is_blocking(dialog)) {
        _ui_blocking_push(dialog);
    }
    return 0;
}

int _ui_blocking_dialog_unmanaged(DBHandle dialog) {
    // The test matters because _ui_blocking_pop drops its argument from the stacking order even
    // when it is not on the stack, and takes null to mean the top dialog.
    if (_ui_dialog_is_blocking(dialog)) {
        _ui_blocking_pop(dialog);
    }
    return 0;
}

int _ui_dialog_style_blocks(int style) {
    using namespace blocking_lists;
    return style == UI_MENU_MODAL || style == UI_PARENT_MODAL || style == UI_APPLICATION_MODAL ||
                   style == UI_WORKING
               ? 1
               : 0;
}

int _ui_blocking_dialog_count() {
    using namespace blocking_lists;
    return static_cast<int>(blocking.size());
}

// Raises after the stack has changed, because Raise looks for blocking children on the stack. Only
// the stacking list is reordered here, not the windows.
int _ui_blocking_push(DBHandle dialog) {
    using namespace blocking_lists;
    blocking_made = true;
    _ui_blocking_update(_ui_blocking_push_CB, dialog);
    if (Int(dialog, uiattr::kAutoRaise) != 0) {
        _ui_dialog_raise(dialog, 0, 1, nullptr);
    }
    return 0;
}

int _ui_blocking_pop(DBHandle dialog) {
    using namespace blocking_lists;
    if (!blocking_made) {
        return -1;
    }
    // Null has to be resolved before the update, after which back() is another dialog. Handlers
    // called by the update then also see an order without the dialog.
    Erase(stacking, dialog == DB_NULL_HANDLE && !blocking.empty() ? blocking.back() : dialog);
    _ui_blocking_update(_ui_blocking_remove_CB, dialog);
    return _ui_blocking_dialog_count();
}

int _ui_current_blocking_dialog(DBHandle* dialog) {
    using namespace blocking_lists;
    if (dialog != nullptr) {
        *dialog = blocking.empty() ? DB_NULL_HANDLE : blocking.back();
    }
    return _ui_blocking_dialog_count();
}

DBHandle _ui_current_blocking_dialog() {
    using namespace blocking_lists;
    return blocking.empty() ? DB_NULL_HANDLE : blocking.back();
}

// Gives the entry just below the top, or null with fewer than two, but returns the full count of
// the stack.
int _ui_blocking_second(DBHandle* dialog) {
    using namespace blocking_lists;
    if (dialog != nullptr) {
        *dialog = blocking.size() < 2 ? DB_NULL_HANDLE : blocking[blocking.size() - 2];
    }
    return _ui_blocking_dialog_count();
}

// Hands out a copy from getmem, bottom entry first, which the caller owns. An empty stack still
// gets room for one element, so a null pointer means failure, reported as -1.
int _ui_blocking_list(DBHandle** list) {
    using namespace blocking_lists;
    const int count = _ui_blocking_dialog_count();
    if (list != nullptr) {
        *list = static_cast<DBHandle*>(getmem(sizeof(DBHandle) * size_t(count > 0 ? count : 1)));
        if (*list == nullptr) {
            return -1;
        }
        std::copy(blocking.begin(), blocking.end(), *list);
    }
    return count;
}

int _ui_dialog_is_blocking(DBHandle dialog) {
    using namespace blocking_lists;
    return Contains(blocking, dialog) ? 1 : 0;
}

// Adding a listed dialog again keeps its place and level but can still raise it.
int _ui_dialog_stack_add(DBHandle dialog) {
    using namespace blocking_lists;
    dialogs_made = true;
    if (!Contains(dialogs, dialog)) {
        dialogs.push_back(dialog);
        _ui_attr_modify_int(dialog, uiattr::k_BlockingLevel, 0);
    }
    if (Int(dialog, uiattr::kAutoRaise) != 0 && !CannotTakeInput(dialog)) {
        Raise(dialog, true);
    }
    return 0;
}

int _ui_dialog_stack_remove(DBHandle dialog) {
    using namespace blocking_lists;
    // Done before the check of the list, since a dialog can be in the stacking order without
    // having been added to the list.
    Erase(stacking, dialog);
    if (!dialogs_made) {
        return -1;
    }
    if (Contains(dialogs, dialog)) {
        Erase(dialogs, dialog);
        _ui_attr_modify_int(dialog, uiattr::k_BlockingLevel, 0);
    }
    return int(dialogs.size());
}

// A dialog that cannot take input is blocked whatever its style. Otherwise only modeless styles
// depend on the stack, and only on its top: a working dialog there blocks all three, an
// application-modal one spares UI_MESSAGE_MODELESS.
int _ui_dialog_is_blocked(DBHandle dialog) {
    using namespace blocking_lists;
    if (CannotTakeInput(dialog)) {
        return 1;
    }
    const int style = Int(dialog, uiattr::kDialogStyle);
    if ((style != UI_MODELESS && style != UI_MESSAGE_MODELESS && style != UI_MENU_MODELESS) ||
        blocking.empty()) {
        return 0;
    }
    const int top = Int(blocking.back(), uiattr::kDialogStyle);
    return top == UI_WORKING || (top == UI_APPLICATION_MODAL && style != UI_MESSAGE_MODELESS) ? 1 : 0;
}

// Prefers the dialog with the focus as blocker, if it can take input, and falls back to the top of
// the stack. For null it names the dialog that now holds input, using the top only if its style
// blocks the whole application.
DBHandle _ui_which_blocking_dialog(DBHandle dialog) {
    using namespace blocking_lists;
    const DBHandle focus = _ui_krn_get_real_device(_ui_get_focus_component());
    const bool focus_free = Valid(focus) && !CannotTakeInput(focus);
    const DBHandle top = _ui_current_blocking_dialog();
    if (dialog == DB_NULL_HANDLE) {
        if (focus_free) {
            return focus;
        }
        const int style = Valid(top) ? Int(top, uiattr::kDialogStyle) : -1;
        return style == UI_APPLICATION_MODAL || style == UI_WORKING ? top : DB_NULL_HANDLE;
    }
    DBHandle blocker = focus;
    if (!focus_free) {
        // Without a usable focus, a dialog that can itself take input has no blocker, and neither
        // has any dialog while the stack is empty.
        if (!CannotTakeInput(dialog) || top == DB_NULL_HANDLE) {
            return DB_NULL_HANDLE;
        }
        blocker = top;
    }
    if (blocker == dialog) {
        return DB_NULL_HANDLE;
    }
    // A dialog of the blocker's family is not blocked by it.
    std::vector<DBHandle> visited;
    for (DBHandle at = dialog; Valid(at) && !Contains(visited, at); at = Handle(at, uiattr::k_Parent)) {
        if (at == blocker) {
            return DB_NULL_HANDLE;
        }
        visited.push_back(at);
    }
    return blocker;
}

// An explicit raise ignores AutoRaise, an automatic one needs it, and with both flags 0 the dialog
// is taken out of the stacking order. The result is the count from Raise, or 0 if nothing was
// raised.
int _ui_dialog_raise(DBHandle dialog, int explicit_raise, int automatic, DBHandle** list) {
    using namespace blocking_lists;
    const bool auto_raise = Int(dialog, uiattr::kAutoRaise) != 0;
    int front = 0;
    if (!explicit_raise && automatic && !auto_raise) {
        // Nothing happens at all.
    } else if (explicit_raise || automatic) {
        if (!CannotTakeInput(dialog)) {
            front = Raise(dialog, true);
        }
    } else {
        Raise(dialog, false);
    }
    if (list != nullptr) {
        *list = stacking.data();
    }
    return front;
}

// Counts from 1, so that 0 can mean "not stacked": in [A, B, C], B gives 2. For null the result is
// the length of the order.
int _ui_dialog_stack_index(DBHandle dialog, DBHandle** list) {
    using namespace blocking_lists;
    if (list != nullptr) {
        *list = stacking.data();
    }
    if (dialog == DB_NULL_HANDLE) {
        return int(stacking.size());
    }
    const auto at = std::find(stacking.begin(), stacking.end(), dialog);
    return at == stacking.end() ? 0 : int(at - stacking.begin()) + 1;
}

int _ui_dialog_restack(DBHandle dialog) {
    using namespace blocking_lists;
    int count = _ui_dialog_raise(dialog, 1, 0, nullptr);
    // Nothing was raised, for instance because the dialog is blocked. Its present place then
    // decides: 0 or 1 leaves nothing to reorder, while 3 restacks the windows of the first three.
    if (count == 0) {
        const int index = _ui_dialog_stack_index(dialog, nullptr);
        if (index <= 1) {
            return 0;
        }
        count = index;
    }
    const std::vector<DBHandle> front(stacking.begin(),
                                      stacking.begin() +
                                          std::min<std::ptrdiff_t>(count, std::ptrdiff_t(stacking.size())));
    // Each window's dialog, null for a menu; `lead` marks the leading run of dialogs kept above menus.
    std::vector<uiNativeWindow*> order;
    std::vector<DBHandle> owners;
    std::vector<bool> lead;
    bool leading = true;
    for (DBHandle d : front) {
        uiNativeWindow* window = TopWindow(d);
        if (window == nullptr) {
            continue;
        }
        // Once false it stays false: an AlwaysAboveMenus dialog behind an ordinary one no longer
        // counts as leading.
        leading = leading && Int(d, uiattr::kAlwaysAboveMenus) != 0;
        order.push_back(window);
        owners.push_back(d);
        lead.push_back(leading);
    }
    // The top menu goes frontmost; a menu never goes behind its own dialog.
    const DBHandle* menus = nullptr;
    const int menu_count = _ui_get_active_menus(&menus);
    for (int i = menu_count - 1; i >= 0; --i) {
        uiNativeWindow* window = MenuWindow(menus[i]);
        if (window == nullptr || std::find(order.begin(), order.end(), window) != order.end()) {
            continue;
        }
        const DBHandle own = _ui_krn_get_device_value(menus[i]);
        size_t at = 0;
        // Steps over menus already placed and over leading dialogs, but stops at the menu's own
        // dialog. With T leading, D ordinary and menus m1, m2 of D, m2 gives [T, m2, D] and m1
        // then [T, m2, m1, D].
        while (at < order.size() && (owners[at] == DB_NULL_HANDLE || (lead[at] && owners[at] != own))) {
            ++at;
        }
        // The three vectors describe the same positions, so each insertion has to be made in all
        // of them.
        order.insert(order.begin() + std::ptrdiff_t(at), window);
        owners.insert(owners.begin() + std::ptrdiff_t(at), DB_NULL_HANDLE);
        lead.insert(lead.begin() + std::ptrdiff_t(at), false);
    }
    _uint_window_restack(order.data(), int(order.size()), 1, nullptr);
    return 0;
}

void _ui_dialog_set_blocked_look(DBHandle dialog, int blocked) {
    using namespace blocking_lists;
    if (auto* view = static_cast<uiView*>(_ui_dialog_main_view(dialog))) {
        // 128 of 255 is about half opacity; 255 restores the full look.
        _ui_view_set_opacity(view, blocked != 0 ? 128 : 255);
    }
}

void _ui_dialog_dim_blocked(DBHandle dialog, int blocked) {
    if (blocking_lists::DimBlocked()) {
        _ui_dialog_set_blocked_look(dialog, blocked);
    }
}

// The handle travels in the low 32 bits of `data`. A docked dialog is left alone. An embedded one
// has no top window to mark but can still be dimmed.
int _ui_dialog_blocked_CB(void* data, void*) {
    using namespace blocking_lists;
    const auto dialog = DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)));
    if (!Valid(dialog) || _ui_dialog_is_docked(dialog) != 0) {
        return 0;
    }
    const int blocked = CannotTakeInput(dialog) ? 1 : 0;
    if (uiNativeWindow* window = TopWindow(dialog)) {
        _uint_window_set_blocked(window, blocked);
    }
    _ui_dialog_dim_blocked(dialog, blocked);
    return 0;
}

namespace {

// The kernel's input test reads the stack through this.
int TopBlockingDialog(DBHandle* top) {
    *top = _ui_current_blocking_dialog();
    return 0;
}

} // namespace

// Until this has run, the kernel does not get the top blocking dialog from this stack.
void _ui_blocking_dialogs_install() {
    _ui_krn_set_blocking_dialog_hook(TopBlockingDialog);
}

int32_t _ui_blocking_last_id() {
    return blocking_lists::blocking_id;
}

// The next push takes the following number: after 41 the dialog gets id 42 and marks others with
// -42. The value must not be negative, as removal clears levels only for ids above 0, nor lead to
// an id still on the stack, whose levels would be mixed up.
void _ui_blocking_set_last_id(int32_t id) {
    blocking_lists::blocking_id = id;
}
