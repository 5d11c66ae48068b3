// Strict reading of the session's JSON files: every key must be known, every value of its type,
// and an error names the file and the place in it.
#pragma once

#include "host/geometry.h"
#include "host/model.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace kormo {

class JsonObject {
public:
    JsonObject(const nlohmann::json& value, std::string where);

    bool has(const char* key) const { return value_.contains(key); }
    const nlohmann::json& at(const char* key);
    JsonObject object(const char* key);
    std::string where(const char* key) const { return where_ + "." + key; }

    int integer(const char* key);
    int integer(const char* key, int fallback);
    double number(const char* key);
    double number(const char* key, double fallback);
    bool flag(const char* key, bool fallback);
    std::string text(const char* key);
    std::string text(const char* key, const std::string& fallback);
    Vec3 vec3(const char* key);
    Vec3 vec3(const char* key, Vec3 fallback);
    Transform transform(const char* key);

    // Throws when the object holds a key that nobody asked for.
    void done() const;
    [[noreturn]] void fail(const std::string& what) const;

private:
    const nlohmann::json& value_;
    std::string where_;
    std::set<std::string> used_;
};

[[noreturn]] void json_fail(const std::string& where, const std::string& what);
Vec3 json_vec3(const nlohmann::json& value, const std::string& where);

} // namespace kormo
