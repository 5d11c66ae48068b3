// CString, MFC's wide string as the plug-in's records use it for texts of any
// length: copies share one buffer until one side changes (copy on write).
// Text is UTF-16 in char16_t; only the members the plug-in calls are modelled.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char16_t* text) { Assign(text ? std::u16string_view(text) : std::u16string_view()); }
    CString(std::u16string_view text) { Assign(text); }

    int GetLength() const { return text_ ? static_cast<int>(text_->size()) : 0; }
    bool IsEmpty() const { return GetLength() == 0; }
    void Empty() { text_.reset(); }

    // The terminated text; valid until the string changes.
    const char16_t* GetString() const { return text_ ? text_->c_str() : u""; }
    operator const char16_t*() const { return GetString(); }
    std::u16string_view View() const { return text_ ? std::u16string_view(*text_) : std::u16string_view(); }

    CString& operator=(const char16_t* text) {
        Assign(text ? std::u16string_view(text) : std::u16string_view());
        return *this;
    }
    CString& operator+=(std::u16string_view text) {
        std::u16string joined(View());
        joined.append(text);
        Assign(joined);
        return *this;
    }
    bool operator==(const CString& other) const { return View() == other.View(); }
    bool operator==(const char16_t* other) const {
        return View() == std::u16string_view(other ? other : u"");
    }

    // Whether two strings share one buffer (copy on write not yet taken place).
    bool SharesBufferWith(const CString& other) const { return text_ && text_ == other.text_; }

private:
    void Assign(std::u16string_view text) {
        if (text.empty()) {
            text_.reset();
        } else {
            text_ = std::make_shared<const std::u16string>(text);
        }
    }

    std::shared_ptr<const std::u16string> text_;
};
