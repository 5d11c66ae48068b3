// Functions bound by name at start-up and looked up by name when needed; an
// unbound name yields a function that returns 0, so callers need no test.
#pragma once

#ifdef __cplusplus
#include <type_traits>
#endif

extern "C" {

typedef int (*ozm_bound_fn)(...);

// 1 when bound, 0 when the name was bound already (the first binding stays)
// or the entry could not be made. Names compare without case over their first
// 40 characters.
int ozm_bind(const char* name, ozm_bound_fn function);
ozm_bound_fn ozm_call(const char* name);
int ozm_is_bound(const char* name);

int stub_return_zero(...);
ozm_bound_fn stub_return_zero_address();

// A library that keeps the binding in a table of its own (the plug-in's function table) defines
// `ozm_bind_own_storage`; the three calls above then store into and read from that table.
struct ozm_bind_storage {
    // 1 when bound; `was_bound` tells that the name had a function already (which stays).
    int (*bind)(const char* name, ozm_bound_fn function, int* was_bound);
    // -1 without an entry, else the entry's bound flag; `function` receives its function.
    int (*find)(const char* name, ozm_bound_fn* function);
};
const ozm_bind_storage* ozm_bind_own_storage() __attribute__((weak));
}

#ifdef __cplusplus
namespace ozm_bind_detail {
template <typename F> struct zero_of;
template <typename R, typename... A> struct zero_of<R (*)(A...)> {
    static R call(A...) {
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }
};
template <typename R, typename... A> struct zero_of<R (*)(A..., ...)> {
    static R call(A..., ...) {
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }
};
} // namespace ozm_bind_detail

// A bound function is stored as `ozm_bound_fn` but must be called through its own type: the caller
// names that type here. The stub that stands for an unbound name becomes a zero-returning function
// of the same type, so the call stays well-typed either way.
template <typename F> F ozm_bound_as(ozm_bound_fn function) {
    static_assert(std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>);
    if (function == nullptr) {
        return nullptr;
    }
    if (function == stub_return_zero_address()) {
        return &ozm_bind_detail::zero_of<F>::call;
    }
    return reinterpret_cast<F>(function);
}

template <typename F> F ozm_call_as(const char* name) {
    return ozm_bound_as<F>(ozm_call(name));
}

// The same, but null for a name that is not bound.
template <typename F> F ozm_bound_or_null(const char* name) {
    return ozm_is_bound(name) != 0 ? ozm_call_as<F>(name) : nullptr;
}
#endif
