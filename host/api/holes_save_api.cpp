// Saving a model: its file is written again with the model's own parameters, external data and
// version as the session holds them; everything else in the file stays as it was written (the part
// builder's description included), so loading the file again gives the saved state.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kormo::api {

namespace {

// A parameter's or slot's value as the model file writes it: texts as UTF-8, numbers as they are.
template <class Variant> nlohmann::json value_json(const Variant& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::u16string>) {
                return btk::u16::to_utf8(v);
            } else {
                return v;
            }
        },
        value);
}

nlohmann::json parameter_json(const Parameter& p) {
    return {{"name", p.name}, {"type", p.type}, {"value", value_json(p.value)}};
}

nlohmann::json slot_json(const ExtSlot& s) {
    return {{"class", s.class_name}, {"slot", s.slot}, {"value", value_json(s.value)}};
}

} // namespace

int OzmMdlSave_v(int, OzmMdl model) {
    Model* m = model_of(model);
    if (!m) {
        return OZM_TK_BAD_INPUTS;
    }
    if (m->file.empty()) {
        return OZM_TK_CANT_WRITE;
    }
    nlohmann::json doc;
    {
        std::ifstream in(m->file);
        if (!in) {
            return OZM_TK_CANT_ACCESS;
        }
        try {
            doc = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception&) {
            return OZM_TK_INVALID_FILE;
        }
    }
    nlohmann::json params = nlohmann::json::array();
    for (const Parameter& p : m->parameters) {
        params.push_back(parameter_json(p));
    }
    nlohmann::json slots = nlohmann::json::array();
    for (const ExtSlot& s : m->extdata) {
        if (!s.empty) {
            slots.push_back(slot_json(s));
        }
    }
    doc["parameters"] = params;
    doc["extdata"] = slots;
    doc["version"] = m->version;
    // Written beside the file and moved over it, so a failed write leaves the old file.
    std::string temporary = m->file + ".saving";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << doc.dump(2) << "\n";
        if (!out) {
            std::remove(temporary.c_str());
            return OZM_TK_CANT_WRITE;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, m->file, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return OZM_TK_CANT_WRITE;
    }
    session().record("save", m->name);
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
