#include "launcher/properties.h"

#include "launcher/internal/sysdeps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
const int kNoInt = -32767;
}

EzProp::EzProp(const EzProp& other) : name_(other.name_), values_(other.values_) {}

EzProp::EzProp(const std::string& name, const std::string& text) : name_(name) {
    if (!text.empty()) {
        values_.push_back(text);
    }
}

EzProp::EzProp(const std::string& name, const rvnTextList& values) : name_(name), values_(values) {}

EzProp::EzProp(const std::string& name, int value) : name_(name), values_{std::to_string(value)} {}

int EzProp::AsInt() const {
    if (values_.empty()) {
        return kNoInt;
    }
    const std::string& first = values_.front();
    std::string upper = rvn::sys::to_upper(first);
    if (upper == "TRUE") {
        return 1;
    }
    if (upper == "FALSE") {
        return 0;
    }
    char* end = nullptr;
    long value = std::strtol(first.c_str(), &end, 10);
    if (end != nullptr && *end != '\0') {
        return kNoInt;
    }
    // A 32-bit strtol saturates; keep that instead of cutting the 64-bit value.
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

EzPropSet::EzPropSet(const EzPropSet& other) {
    for (const auto& p : other.properties_) {
        properties_.push_back(std::make_unique<EzProp>(*p));
    }
}

int EzPropSet::Find(const std::string& name) const {
    for (size_t i = 0; i < properties_.size(); ++i) {
        if (properties_[i]->name() == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& EzPropSet::Get(const std::string& name) const {
    int i = Find(name);
    if (i < 0) {
        return empty_;
    }
    const EzProp& p = *properties_[i];
    return p.values().empty() ? p.note() : p.values().front();
}

int EzPropSet::GetInt(const std::string& name, int& value) const {
    int i = Find(name);
    if (i >= 0) {
        value = properties_[i]->AsInt();
    }
    return i;
}

void EzPropSet::SetText(const std::string& name, const std::string& text) {
    int i = Find(name);
    if (i < 0) {
        properties_.push_back(std::make_unique<EzProp>(name, text));
    } else {
        properties_[i]->values() = {text};
    }
}

void EzPropSet::SetInt(const std::string& name, int value) {
    int i = Find(name);
    if (i < 0) {
        properties_.push_back(std::make_unique<EzProp>(name, value));
    } else {
        properties_[i]->values() = {std::to_string(value)};
    }
}

void EzPropSet::SetList(const std::string& name, const rvnTextList& values) {
    int i = Find(name);
    if (i < 0) {
        properties_.push_back(std::make_unique<EzProp>(name, values));
    } else {
        rvnTextList& own = properties_[i]->values();
        own.insert(own.end(), values.begin(), values.end());
    }
}

void EzPropSet::Add(std::unique_ptr<EzProp> property) {
    int i = Find(property->name());
    if (i < 0) {
        properties_.push_back(std::move(property));
    } else {
        properties_[i]->values() = property->values();
    }
}

void EzPropSet::Merge(const EzPropSet& other) {
    EzPropSet copy(other);
    for (size_t i = 0; i < copy.properties_.size();) {
        const EzProp& p = *copy.properties_[i];
        if (Find(p.name()) >= 0) {
            SetList(p.name(), p.values());
            copy.properties_.erase(copy.properties_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (auto& p : copy.properties_) {
        properties_.push_back(std::make_unique<EzProp>(*p));
    }
}

bool rvnPathsDiffer(const std::string& first, const std::string& second) {
    return first != second;
}
