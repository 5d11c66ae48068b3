// Input contexts of windows and the compositions tests script through them.
#include "platform/win/ime.h"
#include "platform/win/internal/extras.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/log.h"
#include "platform/win/internal/state.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <cstring>
#include <map>
#include <mutex>

namespace plat::win {

namespace detail {

namespace {

inline constexpr uint32_t kKindInputContext = 11;

// State that the Imm functions read and the scripted compositions change. The window is fixed when
// the context is made, so a context later associated with another window is still logged under its
// first one.
struct InputContext {
    Hwnd window = nullptr; // the window it was made for, which logs name
    std::u16string composition;
    std::u16string result;
    int32_t cursor = 0;
    bool composing = false;
    CompositionForm form;
};

// The mutex guards both the table and the map. Several windows may map to one context, since
// ImmAssociateContext stores whatever live handle it is given.
struct InputContexts {
    std::mutex mutex;
    HandleTable<InputContext> table{kKindInputContext};
    std::map<Hwnd, Himc> of_window; // a null entry: detached
};

InputContexts& contexts() {
    static InputContexts* state = new InputContexts;
    return *state;
}

// The window's context, made on first use (lock held).
Himc context_of(Hwnd hwnd) {
    InputContexts& c = contexts();
    // Presence of the entry is what counts, not its value: a detached window yields null here
    // instead of getting a fresh context.
    const auto found = c.of_window.find(hwnd);
    if (found != c.of_window.end())
        return found->second;
    auto context = std::make_unique<InputContext>();
    context->window = hwnd;
    const Himc himc = to_handle<Himc>(c.table.add(std::move(context)));
    c.of_window[hwnd] = himc;
    return himc;
}

// The lock must be held for the call and for as long as the returned pointer is used, since
// reset_ime empties the table.
InputContext* find_context(Himc himc) {
    return contexts().table.get(handle_value(himc));
}

std::string context_window_name(Hwnd hwnd) {
    return "#" + std::to_string(test::window_number(hwnd));
}

} // namespace

void reset_ime() {
    InputContexts& c = contexts();
    // Both containers are emptied under one lock, so no window is left mapped to a handle that is
    // gone from the table.
    std::lock_guard lock(c.mutex);
    c.table.clear();
    c.of_window.clear();
}

} // namespace detail

using namespace detail;

Himc ImmGetContext(Hwnd hwnd) {
    if (!IsWindow(hwnd)) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::lock_guard lock(contexts().mutex);
    return context_of(hwnd);
}

// Contexts are not counted per ImmGetContext call; they live until reset_ime, so there is nothing
// to undo.
Bool ImmReleaseContext(Hwnd, Himc) {
    return 1;
}

Himc ImmAssociateContext(Hwnd hwnd, Himc context) {
    if (!IsWindow(hwnd)) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::lock_guard lock(contexts().mutex);
    // Null is let through, as it detaches the window.
    if (context && !find_context(context)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Makes the window's own context if it had none yet, so the caller gets a handle it can pass
    // back later to restore the association. Null comes back when the window was already detached.
    const Himc previous = context_of(hwnd);
    contexts().of_window[hwnd] = context;
    return previous;
}

// Text lengths are in bytes and the copy gets no terminator, while the cursor is returned directly
// as a position in UTF-16 units. For the text "abc", a call without a buffer returns 6.
int32_t ImmGetCompositionStringW(Himc himc, Dword index, void* buffer, Dword bytes) {
    std::lock_guard lock(contexts().mutex);
    const InputContext* context = find_context(himc);
    if (!context)
        return IMM_ERROR_GENERAL;
    if (index == GCS_CURSORPOS)
        return context->cursor;
    if (index != GCS_COMPSTR && index != GCS_RESULTSTR)
        return IMM_ERROR_NODATA;
    const std::u16string& text = index == GCS_COMPSTR ? context->composition : context->result;
    const auto size = static_cast<int32_t>(text.size() * sizeof(char16_t));
    if (!buffer || bytes == 0)
        return size;
    // The buffer size is rounded down to whole UTF-16 units: with 5 bytes for "abc", 4 are copied,
    // giving "ab".
    const int32_t copied = std::min<int32_t>(size, static_cast<int32_t>(bytes & ~Dword(1)));
    std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
    return copied;
}

Bool ImmSetCompositionWindow(Himc himc, const CompositionForm* form) {
    std::string line;
    {
        std::lock_guard lock(contexts().mutex);
        InputContext* context = find_context(himc);
        if (!context || !form)
            return 0;
        context->form = *form;
        line = "ime window " + std::to_string(form->dwStyle) + " at " + std::to_string(form->ptCurrentPos.x) +
               "," + std::to_string(form->ptCurrentPos.y);
        // The area is logged as origin and size: left 10, top 20, right 110, bottom 50 reads "area
        // 10,20 100x30".
        if (form->dwStyle & CFS_RECT)
            line += " area " + std::to_string(form->rcArea.left) + "," + std::to_string(form->rcArea.top) +
                    " " + std::to_string(form->rcArea.right - form->rcArea.left) + "x" +
                    std::to_string(form->rcArea.bottom - form->rcArea.top);
        // Position 4 is just past "ime ", so "ime window 2 at 3,4" becomes "ime #1 window 2 at
        // 3,4" for window number 1.
        line.insert(4, context_window_name(context->window) + " ");
    }
    log_event(line);
    return 1;
}

Bool ImmGetCompositionWindow(Himc himc, CompositionForm* form) {
    std::lock_guard lock(contexts().mutex);
    const InputContext* context = find_context(himc);
    if (!context || !form)
        return 0;
    *form = context->form;
    return 1;
}

Bool ImmSetCompositionFont(Himc himc, const LogFontW* font) {
    Hwnd window = nullptr;
    {
        std::lock_guard lock(contexts().mutex);
        const InputContext* context = find_context(himc);
        if (!context || !font)
            return 0;
        // Copied out so that the line can be built and logged after the lock is released.
        window = context->window;
    }
    std::string face;
    for (const char16_t* c = font->lfFaceName; *c && c < font->lfFaceName + 32; ++c)
        face += *c < 0x80 ? static_cast<char>(*c) : '?';
    log_event("ime " + context_window_name(window) + " font \"" + face + "\" " +
              std::to_string(font->lfHeight) + " " + std::to_string(font->lfWeight));
    return 1;
}

namespace detail {

namespace {

// The focus window and its context, or false when it has none.
bool focus_context(Hwnd* hwnd, Himc* himc) {
    *hwnd = GetFocus();
    if (!*hwnd)
        return false;
    // Released on return, which lets change_composition lock the same mutex again.
    std::lock_guard lock(contexts().mutex);
    *himc = context_of(*hwnd);
    return *himc != nullptr;
}

// Changes the focus window's composition under the lock and tells whether one starts with it; false
// when the focus window has no context to change.
template <typename Change> bool change_composition(Hwnd* hwnd, bool* starting, Change change) {
    Himc himc = nullptr;
    if (!focus_context(hwnd, &himc))
        return false;
    std::lock_guard lock(contexts().mutex);
    // Looked up afresh, since the lock was dropped after focus_context and the handle may have
    // been removed in between.
    InputContext* context = find_context(himc);
    if (!context)
        return false;
    *starting = !context->composing;
    // Runs after the starting flag has been taken, because the change itself overwrites composing.
    change(*context);
    return true;
}

} // namespace

// Turns a committed result into ordinary characters: each UTF-16 unit is sent as WM_IME_CHAR,
// whose own default handling posts WM_CHAR. A result "ab" thus queues two WM_CHAR messages in
// order, unless the window handles WM_IME_CHAR itself. Returns true for the messages it consumes.
bool ime_default(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    if (msg == WM_IME_CHAR) {
        PostMessageW(hwnd, WM_CHAR, wp, 1);
        return true;
    }
    // Composition updates without a result, and the start and end messages, are consumed with no
    // further effect.
    if (msg != WM_IME_COMPOSITION || !(lp & GCS_RESULTSTR))
        return msg == WM_IME_COMPOSITION || msg == WM_IME_STARTCOMPOSITION || msg == WM_IME_ENDCOMPOSITION;
    // A copy, because the sends below must run without the lock: a window procedure may call Imm
    // functions, which take it.
    std::u16string result;
    {
        std::lock_guard lock(contexts().mutex);
        const auto found = contexts().of_window.find(hwnd);
        if (found != contexts().of_window.end())
            if (const InputContext* context = find_context(found->second))
                result = context->result;
    }
    for (char16_t c : result)
        SendMessageW(hwnd, WM_IME_CHAR, c, 1);
    return true;
}

} // namespace detail

namespace test {

// The context is updated before any message goes out, so a handler that calls
// ImmGetCompositionStringW already reads the new text. Nothing is sent when there is no focus
// window or it is detached.
void ime_compose(const std::u16string& text) {
    Hwnd hwnd = nullptr;
    bool starting = false;
    if (!change_composition(&hwnd, &starting, [&text](InputContext& context) {
            context.composing = true;
            context.composition = text;
            // Drops the text of an earlier commit, so it cannot be read as a result of this
            // composition.
            context.result.clear();
            context.cursor = static_cast<int32_t>(text.size());
        }))
        return;
    // Only the first of several calls in a row announces a start; later ones just update the text
    // until ime_commit ends the composition.
    if (starting)
        SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    SendMessageW(hwnd, WM_IME_COMPOSITION, text.empty() ? 0 : text.back(), GCS_COMPSTR | GCS_CURSORPOS);
}

// Works without a preceding ime_compose: the window then still gets the start, composition and end
// messages in that order.
void ime_commit(const std::u16string& result) {
    Hwnd hwnd = nullptr;
    bool starting = false;
    if (!change_composition(&hwnd, &starting, [&result](InputContext& context) {
            // Cleared before the messages are sent, so the next ime_compose counts as a new start.
            context.composing = false;
            context.composition.clear();
            context.result = result;
            context.cursor = 0;
        }))
        return;
    if (starting)
        SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    // The result stays in the context after this, since default processing reads it from there
    // rather than from the message.
    SendMessageW(hwnd, WM_IME_COMPOSITION, result.empty() ? 0 : result.front(), GCS_RESULTSTR);
    SendMessageW(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

} // namespace test

} // namespace plat::win
