// Character, word, line and sentence boundaries of UTF-16 text in the rules of a language, over ICU
// break iterators that are cached per language and kind because opening one is costly.
#pragma once

#include <cstdint>

struct UBreakIterator;
struct UText;

// Boundary kinds, numbered as ICU's.
inline constexpr int32_t BTK_BREAK_CHARACTER = 0;
inline constexpr int32_t BTK_BREAK_WORD = 1;
inline constexpr int32_t BTK_BREAK_LINE = 2;
inline constexpr int32_t BTK_BREAK_SENTENCE = 3;

class btkUBreakIter {
public:
    // language: 0 the session's language, 1..20 a row of the language table, other values the
    // session's. Kinds outside 0..3 get a character iterator of their own, never cached.
    btkUBreakIter(int32_t language, int32_t kind);
    virtual ~btkUBreakIter();
    btkUBreakIter(const btkUBreakIter&) = delete;
    btkUBreakIter& operator=(const btkUBreakIter&) = delete;

    bool IsOpen() const { return iter_ != nullptr; }
    // Attaches a NUL-terminated text, which the caller keeps alive while iterating.
    int32_t SetText(const char16_t* text);
    // Boundary positions in UTF-16 units, -1 when there is none.
    int32_t First();
    int32_t Next();
    int32_t Following(int32_t offset);

private:
    int32_t language_;
    int32_t kind_;
    UBreakIterator* iter_ = nullptr;
    UText* text_ = nullptr;
};

// Fronts: open gives 35 for a null result pointer, 44 when no ICU iterator could be opened, 112 when no
// object could be made; close gives 1 when it destroyed an iterator (and clears the handle), else 0.
int32_t btk_break_iter_open(btkUBreakIter** result, int32_t kind, int32_t language);
int32_t btk_break_iter_close(btkUBreakIter** handle);
int32_t btk_break_iter_set_text(btkUBreakIter* iter, const char16_t* text);
int32_t btk_break_iter_first(btkUBreakIter* iter);
int32_t btk_break_iter_next(btkUBreakIter* iter);
int32_t btk_break_iter_following(btkUBreakIter* iter, int32_t offset);

// Closes every cached iterator (the layer's end).
void btk_break_iter_cache_release();
