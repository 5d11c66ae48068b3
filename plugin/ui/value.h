// CKRZ_Value: the text value of the UI library, a UTF-16 master text that gives out its UTF-8 form
// and a scratch copy on demand; CKRZ_ValArray: a value holding a ";"-list with its split items.
#pragma once

#include <cstdint>
#include <memory>

class CKRZ_Value {
public:
    CKRZ_Value();
    explicit CKRZ_Value(const char* utf8);
    CKRZ_Value(const CKRZ_Value&) = delete;
    CKRZ_Value& operator=(const CKRZ_Value&) = delete;
    virtual ~CKRZ_Value();

    // Null arguments leave the value as it is.
    CKRZ_Value& SetWide(const char16_t* text);
    CKRZ_Value& operator=(const char16_t* text) { return SetWide(text); }
    void SetUtf8(const char* text);
    void SetInt(int32_t value);
    // "YES" for the flag 1, "NO" for any other.
    void SetBool(int flag);
    void SetBool(bool value);
    void Append(const char16_t* text);
    void AppendUtf8(const char* text);
    // ";" and the item after a text that is not empty; an empty item there is written as " ".
    void AddListItem(const char16_t* item);
    void AddListItemUtf8(const char* item);
    // The items joined by ";"; with count 0 the text stays.
    void SetList(int count, const char16_t* const* items);
    void SetListUtf8(int count, const char* const* items);

    // Pointers stay valid until the value changes; after Free the two copies are null.
    const char16_t* GetWide() const { return text_.get(); }
    int32_t GetLength() const;
    const char* GetUtf8();
    char16_t* GetWideCopy();
    // The leading decimal integer; 0 without digits.
    int32_t GetInt() const;
    // "YES", "Y", "JA" or "J" in any letter case.
    bool IsYes() const;

    // Orders with ASCII letters folded; the argument must not be null.
    int Compare(const char16_t* text) const;
    // -1 when the argument or the text is missing.
    int CompareUtf8(const char* text) const;
    bool Equals(const char16_t* text) const;
    bool Differs(const char16_t* text) const;
    bool EqualsUtf8(const char* text) const;

    int32_t Capacity() const { return capacity_; }

protected:
    void Free();
    void ResizeUtf8(int32_t size);
    void ResizeWideCopy(int32_t size);

private:
    // Makes room for a text of n units, keeping the text when asked.
    void Reserve(int32_t n, bool keep);
    void Store(const char16_t* text, int32_t n);

    std::unique_ptr<char16_t[]> text_;
    std::unique_ptr<char[]> utf8_;
    std::unique_ptr<char16_t[]> wide_copy_;
    int32_t capacity_ = 256;
    int32_t utf8_size_ = 0;
};

class CKRZ_ValArray : public CKRZ_Value {
public:
    CKRZ_ValArray() = default;
    ~CKRZ_ValArray() override;

    // The items of the present text; split again only when the text no longer yields them.
    char16_t** GetWideItems();
    char** GetUtf8Items();
    int32_t WideCount() const { return wide_count_; }
    int32_t Utf8Count() const { return utf8_count_; }
    // The first cached wide item equal to the argument in any letter case; -1 when none.
    int IndexOf(const char16_t* item);

private:
    int32_t utf8_count_ = -1;
    int32_t wide_count_ = -1;
    char** utf8_items_ = nullptr;
    char16_t** wide_items_ = nullptr;
};
