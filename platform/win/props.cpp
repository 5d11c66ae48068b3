// Window properties, kept in the window's record so that they go with it.
#include "platform/win/internal/state.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"

#include <algorithm>
#include <vector>

namespace plat::win {

using namespace detail;

namespace {

// A name's key as the atom tables would see it: an integer atom stands for itself unless it names
// a string atom of the global table, whose name is the key then.
Property key_of(const char16_t* name) {
    Property key;
    if (is_int_atom(name)) {
        key.atom = static_cast<Atom>(reinterpret_cast<uintptr_t>(name));
        char16_t buffer[256];
        const Uint n = key.atom >= 0xC000 ? GlobalGetAtomNameW(key.atom, buffer, 256) : 0;
        if (n == 0)
            return key;
        key.atom = 0;
        key.name.assign(buffer, n);
    } else {
        key.name = name;
    }
    return key;
}

char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool same_key(const Property& a, const Property& b) {
    return a.atom == b.atom && std::equal(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                          [](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

// Runs f(window) under the lock; `fail` with ERROR_INVALID_WINDOW_HANDLE for a window not there.
template <class R, class F> R with_window(Hwnd hwnd, R fail, F f) {
    std::lock_guard lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return fail;
    }
    return f(*w);
}

} // namespace

Bool SetPropW(Hwnd hwnd, const char16_t* name, Handle data) {
    if (!name) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Property key = key_of(name);
    return with_window(hwnd, Bool{0}, [&](Window& w) {
        auto it =
            std::find_if(w.props.begin(), w.props.end(), [&](const Property& p) { return same_key(p, key); });
        if (it != w.props.end()) {
            it->data = data;
            return Bool{1};
        }
        Property p = key;
        p.data = data;
        w.props.insert(w.props.begin(), std::move(p));
        return Bool{1};
    });
}

Handle GetPropW(Hwnd hwnd, const char16_t* name) {
    if (!name)
        return nullptr;
    const Property key = key_of(name);
    return with_window(hwnd, Handle{nullptr}, [&](Window& w) {
        for (const Property& p : w.props)
            if (same_key(p, key))
                return p.data;
        return Handle{nullptr};
    });
}

Handle RemovePropW(Hwnd hwnd, const char16_t* name) {
    if (!name)
        return nullptr;
    const Property key = key_of(name);
    return with_window(hwnd, Handle{nullptr}, [&](Window& w) {
        auto it =
            std::find_if(w.props.begin(), w.props.end(), [&](const Property& p) { return same_key(p, key); });
        if (it == w.props.end())
            return Handle{nullptr};
        Handle data = it->data;
        w.props.erase(it);
        return data;
    });
}

int EnumPropsExW(Hwnd hwnd, PropEnumProcExW proc, Lparam param) {
    if (!proc)
        return -1;
    // A snapshot, so that the procedure may change the properties and its names stay put.
    std::vector<Property> props =
        with_window(hwnd, std::vector<Property>{}, [](Window& w) { return w.props; });
    if (props.empty())
        return -1;
    int result = -1;
    for (Property& p : props) {
        char16_t* name = p.atom ? const_cast<char16_t*>(make_int_atom(p.atom)) : p.name.data();
        result = proc(hwnd, name, p.data, static_cast<uintptr_t>(param));
        if (!result)
            break;
    }
    return result;
}

} // namespace plat::win
