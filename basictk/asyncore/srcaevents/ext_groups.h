// Entry groups of the extension registry: a group has a wide name (copied; none for the registry's
// first group) and a doubly linked list of items, each with two wide texts and three lists of wide
// texts. Freeing a group frees its items.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <optional>
#include <string>

class btkExtGroupItem {
public:
    btkExtGroupItem(std::u16string first, std::u16string second)
        : first_(std::move(first)), second_(std::move(second)) {
        live_.fetch_add(1, std::memory_order_relaxed);
    }
    ~btkExtGroupItem() { live_.fetch_sub(1, std::memory_order_relaxed); }
    btkExtGroupItem(const btkExtGroupItem&) = delete;
    btkExtGroupItem& operator=(const btkExtGroupItem&) = delete;

    const std::u16string& First() const { return first_; }
    const std::u16string& Second() const { return second_; }
    // Lists 0 to 2.
    std::list<std::u16string>& List(size_t which) { return lists_.at(which); }

    // Items of every group of this module that are not freed yet.
    static int64_t Live() { return live_.load(std::memory_order_relaxed); }

private:
    std::u16string first_;
    std::u16string second_;
    std::array<std::list<std::u16string>, 3> lists_;
    static inline std::atomic<int64_t> live_{0};
};

class btkExtGroup {
public:
    using Items = std::list<btkExtGroupItem>;

    // A null name: the group has none.
    explicit btkExtGroup(const char16_t* name) {
        if (name != nullptr) {
            name_ = name;
        }
    }
    btkExtGroup(const btkExtGroup&) = delete;
    btkExtGroup& operator=(const btkExtGroup&) = delete;

    // Null for a group without a name.
    const char16_t* Name() const { return name_ ? name_->c_str() : nullptr; }
    bool Named(const char16_t* name) const {
        return name == nullptr ? !name_.has_value() : name_.has_value() && *name_ == name;
    }

    // Appends an item with copies of the texts (null as empty).
    btkExtGroupItem& Add(const char16_t* first, const char16_t* second) {
        return items_.emplace_back(first != nullptr ? first : u"", second != nullptr ? second : u"");
    }
    // Frees the item; false when it is not one of this group's.
    bool Remove(const btkExtGroupItem& item) {
        for (auto at = items_.begin(); at != items_.end(); ++at) {
            if (&*at == &item) {
                items_.erase(at);
                return true;
            }
        }
        return false;
    }
    Items& ItemList() { return items_; }

private:
    std::optional<std::u16string> name_;
    Items items_;
};
