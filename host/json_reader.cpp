#include "host/json_reader.h"

namespace kormo {

void json_fail(const std::string& where, const std::string& what) {
    throw LoadError(where + ": " + what);
}

Vec3 json_vec3(const nlohmann::json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        json_fail(where, "expected [x, y, z]");
    }
    return {value[0].get<double>(), value[1].get<double>(), value[2].get<double>()};
}

JsonObject::JsonObject(const nlohmann::json& value, std::string where)
    : value_(value), where_(std::move(where)) {
    if (!value_.is_object()) {
        json_fail(where_, "expected an object");
    }
}

const nlohmann::json& JsonObject::at(const char* key) {
    if (!value_.contains(key)) {
        json_fail(where_, std::string("missing \"") + key + "\"");
    }
    used_.insert(key);
    return value_.at(key);
}

JsonObject JsonObject::object(const char* key) {
    return JsonObject(at(key), where(key));
}

int JsonObject::integer(const char* key) {
    const auto& v = at(key);
    if (!v.is_number_integer()) {
        json_fail(where(key), "expected an integer");
    }
    return v.get<int>();
}

int JsonObject::integer(const char* key, int fallback) {
    return has(key) ? integer(key) : fallback;
}

double JsonObject::number(const char* key) {
    const auto& v = at(key);
    if (!v.is_number()) {
        json_fail(where(key), "expected a number");
    }
    return v.get<double>();
}

double JsonObject::number(const char* key, double fallback) {
    return has(key) ? number(key) : fallback;
}

bool JsonObject::flag(const char* key, bool fallback) {
    if (!has(key)) {
        return fallback;
    }
    const auto& v = at(key);
    if (!v.is_boolean()) {
        json_fail(where(key), "expected true or false");
    }
    return v.get<bool>();
}

std::string JsonObject::text(const char* key) {
    const auto& v = at(key);
    if (!v.is_string()) {
        json_fail(where(key), "expected a text");
    }
    return v.get<std::string>();
}

std::string JsonObject::text(const char* key, const std::string& fallback) {
    return has(key) ? text(key) : fallback;
}

Vec3 JsonObject::vec3(const char* key) {
    return json_vec3(at(key), where(key));
}

Vec3 JsonObject::vec3(const char* key, Vec3 fallback) {
    return has(key) ? vec3(key) : fallback;
}

Transform JsonObject::transform(const char* key) {
    Transform t;
    if (!has(key)) {
        return t;
    }
    const auto& v = at(key);
    if (!v.is_array() || v.size() != 4) {
        json_fail(where(key), "expected four rows of four numbers");
    }
    for (int i = 0; i < 4; ++i) {
        if (!v[i].is_array() || v[i].size() != 4) {
            json_fail(where(key), "expected four rows of four numbers");
        }
        for (int j = 0; j < 4; ++j) {
            if (!v[i][j].is_number()) {
                json_fail(where(key), "expected four rows of four numbers");
            }
            t.m[i][j] = v[i][j].get<double>();
        }
    }
    return t;
}

void JsonObject::done() const {
    for (auto it = value_.begin(); it != value_.end(); ++it) {
        if (!used_.count(it.key())) {
            json_fail(where_, "unknown key \"" + it.key() + "\"");
        }
    }
}

void JsonObject::fail(const std::string& what) const {
    json_fail(where_, what);
}

} // namespace kormo
