// A cursor over an argument list: the words of a variadic call, or a flat array of words. Ids, counts
// and integer values are read as ints, pointers and handles as words, as the caller passed them.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>

class ui_krn_args {
public:
    // The list stays owned by the caller and must outlive the cursor.
    explicit ui_krn_args(va_list* list) : list_(list) {}
    explicit ui_krn_args(const intptr_t* words) : words_(words) {}

    int next_int() { return list_ != nullptr ? va_arg(*list_, int) : int(*words_++); }
    intptr_t next_word() {
        return list_ != nullptr ? reinterpret_cast<intptr_t>(va_arg(*list_, void*)) : *words_++;
    }
    void* next_pointer() { return reinterpret_cast<void*>(next_word()); }
    // A double takes one word of a flat array, bit for bit.
    double next_double() {
        if (list_ != nullptr) {
            return va_arg(*list_, double);
        }
        double value = 0;
        std::memcpy(&value, words_++, sizeof value);
        return value;
    }
    // A second cursor at the same place; a list cursor copies into `storage`, which the caller ends
    // with va_end once the fork is done.
    ui_krn_args fork(va_list* storage) const {
        if (list_ == nullptr) {
            return ui_krn_args(words_);
        }
        va_copy(*storage, *list_);
        return ui_krn_args(storage);
    }

    // True for a cursor over a variadic list (a fork of it needs va_end).
    bool over_list() const { return list_ != nullptr; }

private:
    va_list* list_ = nullptr;
    const intptr_t* words_ = nullptr;
};

// A fork that ends its copy of a variadic list itself: a method reads the first arguments through it
// and hands the untouched cursor on.
class ui_krn_args_peek {
public:
    explicit ui_krn_args_peek(const ui_krn_args& args) : over_list_(args.over_list()), cursor(args.fork(&storage_)) {}
    ~ui_krn_args_peek() {
        if (over_list_) {
            va_end(storage_);
        }
    }
    ui_krn_args_peek(const ui_krn_args_peek&) = delete;
    ui_krn_args_peek& operator=(const ui_krn_args_peek&) = delete;

private:
    va_list storage_;
    bool over_list_;

public:
    ui_krn_args cursor;
};
