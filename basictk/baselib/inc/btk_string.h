// btkString and btkWString: one-pointer texts over a shared, reference-counted buffer with
// copy-on-write (UTF-8 narrow text, UTF-16 wide text), one shared empty text that is never counted,
// and the multibyte function object through which every character-aware operation goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>

// Character operations over NUL-terminated multibyte text.
class btkOBSFunc {
public:
    virtual ~btkOBSFunc() = default;
    virtual int CharByteLength(const char* at) const = 0;
    virtual int CompareChars(const char* a, const char* b) const = 0;
    virtual int CharCount(const char* text) const = 0;
    virtual int Collate(const char* a, const char* b) const = 0;
    virtual int ByteOffsetOfChar(const char* text, int index) const = 0;
    virtual int CharIndexOfByte(const char* text, int offset) const = 0;
    virtual void UpperInPlace(char* text) const = 0;
    virtual void LowerInPlace(char* text) const = 0;
    virtual const char* FindSub(const char* text, const char* sub) const = 0;
    virtual int SpanOf(const char* text, const char* set) const = 0;
    virtual int SpanOutside(const char* text, const char* set) const = 0;
    virtual int Constant() const = 0;
};

// The implementation on UTF-8, this platform's code page: a character is 1 to 4 bytes.
class btkMBSFunc : public btkOBSFunc {
public:
    int CharByteLength(const char* at) const override;
    int CompareChars(const char* a, const char* b) const override;
    int CharCount(const char* text) const override;
    int Collate(const char* a, const char* b) const override;
    int ByteOffsetOfChar(const char* text, int index) const override;
    int CharIndexOfByte(const char* text, int offset) const override;
    void UpperInPlace(char* text) const override;
    void LowerInPlace(char* text) const override;
    const char* FindSub(const char* text, const char* sub) const override;
    int SpanOf(const char* text, const char* set) const override;
    int SpanOutside(const char* text, const char* set) const override;
    int Constant() const override { return 1; }
};

struct btkMBStrFunc {
    static btkOBSFunc* mbsMode;
};

// The header in front of every counted text (pointer-sized release function on this platform).
struct btkTextHeader {
    std::atomic<int32_t> count;
    void (*release)(btkTextHeader* header);
    int32_t byte_size;
    int32_t reserved;
};

class btkString {
public:
    btkString();
    btkString(const btkString& other);
    btkString(btkString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    btkString(const char* text);
    explicit btkString(const char16_t* text);
    ~btkString() { ReleaseBuffer(); }

    // The empty string (not null); the decimal text of a value; a printf-formatted text.
    static btkString MakeEmpty();
    static btkString FromInt(int value);
    static btkString Format(const char* format, ...);
    // The shared empty string. Empty calls through a pointer that names InitEmpty until the first call
    // has made the text, and a plain getter after it.
    static const btkString& Empty();
    static const btkString& InitEmpty();

    btkString& operator=(const btkString& other) { return Assign(other); }
    btkString& operator=(btkString&& other) noexcept;
    btkString& operator=(const char* text);
    btkString& operator=(const char16_t* text);
    btkString& Assign(const btkString& other);

    // The text, or NULL for a null string.
    const char* Text() const { return text_; }
    const char* c_str() const { return text_ ? text_ : ""; }
    bool IsNull() const { return text_ == nullptr; }
    bool IsEmpty() const { return !text_ || !*text_; }
    int Length() const;
    // Number of strings sharing the buffer (1 for the shared empty text, 0 for null).
    int32_t ShareCount() const;

    void SetLength(int n);
    void Resize(int byte_size);
    // Gives the string a new counted buffer of byte_size bytes (count 1), its old text released; the
    // caller writes the text.
    void AllocBuffer(int byte_size);
    // Every release leaves the string null; ReleaseAndFree then takes the shared empty text.
    void ReleaseBuffer();
    void ReleaseOnUnwind() { ReleaseBuffer(); }
    void ReleaseIfSet() { ReleaseBuffer(); }
    void ReleaseChecked() { ReleaseBuffer(); }
    void ReleaseIfEmptyChar() { ReleaseBuffer(); }
    void ReleaseIfEmptyWide() { ReleaseBuffer(); }
    void ReleaseAndFree();

    bool StartsWith(const char* text) const;
    bool EndsWith(const char* text) const;
    int Find(const char* text) const;
    int FindLast(const char* text) const;
    int FindChar(char c) const;
    bool MatchPattern(const char* pattern) const;
    int CharLength() const;
    bool ToLong(long* out) const;

    btkString& operator+=(const btkString& other);
    btkString& operator+=(char c);
    btkString& operator+=(const char* text);

    btkString Mid(int32_t first, int32_t last) const;
    // The first n characters (the whole text when shorter); empty for n <= 0.
    btkString SubstrCopy(int n) const;
    // A copy that shares no buffer with this one; a null string stays null.
    btkString DetachedCopy2() const;
    btkString Trim() const;
    void Splice(int start, int count, const char* text);
    int Replace(const char* pattern, const char* replacement, int first, int max);
    btkString Token(int index, const char* separators, int flags) const;
    btkString Mid2(int index, int count, const char* separators, int flags) const;
    int CountOf(const char* separators, int flags) const;
    btkString ToUpper() const;
    btkString ToLower() const;

    // Bits of the field operations.
    enum : int { kLeadingEmpty = 1, kTrailingEmpty = 2, kEverySeparator = 4, kSeparatorText = 8 };

private:
    char* text_;

    void MakeUnshared();
    // Releases this string's buffer and counts the other's (a null or empty target is only counted).
    void ShareFrom(const btkString& other);
    void AssignBytes(const char* bytes, int n);
};

bool operator==(const btkString& a, const btkString& b);
bool operator==(const btkString& a, const char* b);
inline bool operator==(const char* a, const btkString& b) {
    return b == a;
}
inline bool operator!=(const btkString& a, const btkString& b) {
    return !(a == b);
}
inline bool operator!=(const btkString& a, const char* b) {
    return !(a == b);
}
inline bool operator!=(const char* a, const btkString& b) {
    return !(b == a);
}
btkString operator+(const btkString& a, const btkString& b);
btkString operator+(const btkString& a, const char* b);
btkString operator+(const char* a, const btkString& b);

std::istream& operator>>(std::istream& in, btkString& s);
std::ostream& operator<<(std::ostream& out, const btkString& s);

class btkWString {
public:
    btkWString() : text_(nullptr) {}
    btkWString(const btkWString& other);
    btkWString(btkWString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    btkWString(const char16_t* text);
    explicit btkWString(const char* text);
    ~btkWString() { ReleaseBuffer(); }
    static const btkWString& Empty();
    static const btkWString& InitEmpty();

    btkWString& operator=(const btkWString& other);
    btkWString& operator=(btkWString&& other) noexcept;
    btkWString& operator=(const char* text);
    btkWString& operator=(const char16_t* text);

    const char16_t* Text() const { return text_; }
    int Length() const;
    int32_t ShareCount() const;
    void SetLength(int n);
    void ReleaseBuffer();
    bool StartsWith(const char16_t* text) const;

private:
    char16_t* text_;
    void AssignUnits(const char16_t* units, int n);
    friend btkWString btkWStringConcat(const btkWString& first, const char16_t* second);
};

bool operator==(const btkWString& a, const char16_t* b);
inline bool operator==(const btkWString& a, const btkWString& b) {
    return a == b.Text();
}
// A new string holding the first text followed by the second (a null text counts as empty).
btkWString btkWStringConcat(const btkWString& first, const char16_t* second);
inline btkWString btkWStringConcat(const btkWString& first, const btkWString& second) {
    return btkWStringConcat(first, second.Text());
}
inline btkWString operator+(const btkWString& a, const char16_t* b) {
    return btkWStringConcat(a, b);
}
inline btkWString operator+(const btkWString& a, const btkWString& b) {
    return btkWStringConcat(a, b.Text());
}

// Plain helpers: character count of a text (0 for NULL, values below 256 and empty texts); a copy in a
// block from operator new; the next NUL-terminated string of a buffer (false when it does not fit).
int btk_mbs_char_count(const char* text);
char* btk_mbs_copy_new(const char* text);
bool btk_next_string(const char** cursor, int* remaining, const char** out);
