// Named launch settings carried between the launcher's steps: a property has a
// name and a list of text values; integers and booleans are kept as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

// An owned list of texts in insertion order.
using rvnTextList = std::vector<std::string>;

class EzProp {
public:
    EzProp(const EzProp& other);
    // One value, the text, unless the text is empty.
    EzProp(const std::string& name, const std::string& text);
    EzProp(const std::string& name, const rvnTextList& values);
    EzProp(const std::string& name, int value);

    // 1 for "TRUE", 0 for "FALSE" (any case), else the decimal value;
    // -32767 without a value or with characters after the number.
    int AsInt() const;

    const std::string& name() const { return name_; }
    const std::string& note() const { return note_; }
    rvnTextList& values() { return values_; }
    const rvnTextList& values() const { return values_; }

private:
    std::string name_;
    std::string note_;
    rvnTextList values_;
};

class EzPropSet {
public:
    EzPropSet() = default;
    EzPropSet(const EzPropSet& other);
    EzPropSet& operator=(const EzPropSet&) = delete;

    // Index of the first property of that name, or -1 (names compare exactly).
    int Find(const std::string& name) const;
    // The first value; empty for a property without values or a missing name.
    const std::string& Get(const std::string& name) const;
    // As Find; when found, `value` gets the property's AsInt.
    int GetInt(const std::string& name, int& value) const;
    void SetText(const std::string& name, const std::string& text);
    void SetInt(const std::string& name, int value);
    // Appends the texts to an existing property's values.
    void SetList(const std::string& name, const rvnTextList& values);
    // A new name takes the object itself; an existing name gets copies of its values.
    void Add(std::unique_ptr<EzProp> property);
    // Same-named properties get the other's values after their own; the
    // others' remaining properties are appended.
    void Merge(const EzPropSet& other);

    size_t size() const { return properties_.size(); }
    const EzProp& at(size_t index) const { return *properties_[index]; }

private:
    std::vector<std::unique_ptr<EzProp>> properties_;
    std::string empty_;
};

// True when the two paths differ, compared exactly (case counts); two empty paths are equal.
bool rvnPathsDiffer(const std::string& first, const std::string& second);
