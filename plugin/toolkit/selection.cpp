#include "plugin/toolkit/selection.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TypeWord {
    int type;
    const char16_t* word;
};

// In the order the reader tries them.
constexpr TypeWord type_words[] = {
    {21, u"AXIS"},  {66, u"POINT"}, {2, u"PART"},    {1, u"ASSEMBLY"},
    {62, u"CURVE"}, {25, u"CSYS"},  {3, u"FEATURE"}, {5, u"SURFACE"},
};

const char16_t* word_of(int type) {
    for (const TypeWord& row : type_words) {
        if (row.type == type) {
            return row.word;
        }
    }
    return nullptr;
}

// A decimal integer filling the whole field.
bool read_int(const std::u16string& field, int& value) {
    if (field.empty() || field.size() > 10) {
        return false;
    }
    std::string narrow = btk::u16::narrow(field);
    char* end = nullptr;
    long v = std::strtol(narrow.c_str(), &end, 10);
    if (*end || end == narrow.c_str()) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Runs a host call with its result line; true when it failed.
bool failed(int& status, int result, const char16_t* label, const char16_t* log_name) {
    status = result;
    CKRZ_Text::TrailResult(label, log_name, result, result != 0);
    if (result != 0) {
        return true;
    }
    return false;
}

int refuse(const char16_t* label, const char16_t* log_name) {
    CKRZ_Text::TrailFixedResult(label, log_name, u"OZM_TK_BAD_INPUTS");
    return OZM_TK_BAD_INPUTS;
}

} // namespace

int CKRZ_Selection::DrawingSolidGet(OzmMdl drawing, OzmSelection selection, OzmMdl* solid) {
    const char16_t* log_name = u"CKRZ_Selection::DrawingSolidGet()";
    const CKRZ_TrailScope trail(log_name);
    int status = 0;
    OzmView view = nullptr;
    if (failed(status, OzmSelectionViewGet(selection, &view), u"OzmSelectionViewGet()", log_name) ||
        failed(status, OzmDrawingViewSolidGet(drawing, view, solid), u"OzmDrawingViewSolidGet()", log_name)) {
        return status;
    }
    return 0;
}

int CKRZ_Selection::NameGet(OzmSelection selection, char16_t* name) {
    const char16_t* log_name = u"CKRZ_Selection::NameGet()";
    const CKRZ_TrailScope trail(log_name);
    int status = 0;
    OzmModelitem item;
    if (failed(status, OzmSelectionVerify(selection), u"OzmSelectionVerify()", log_name) ||
        failed(status, OzmSelectionModelitemGet(selection, &item), u"OzmSelectionModelitemGet()", log_name)) {
        return status;
    }
    if (OzmModelitemNameGet(&item, name) != 0) {
        OzmModelitem feature;
        if (failed(status, OzmGeomitemFeatureGet(&item, &feature), u"OzmGeomitemFeatureGet()", log_name) ||
            failed(status, OzmModelitemNameGet(&feature, name), u"OzmModelitemNameGet()", log_name)) {
            return status;
        }
    }
    return 0;
}

int CKRZ_Selection::MdlGet(OzmSelection selection, OzmMdl* model) {
    const char16_t* log_name = u"CKRZ_Selection::MdlGet()";
    const CKRZ_TrailScope trail(log_name);
    *model = nullptr;
    int status = 0;
    OzmModelitem item;
    if (failed(status, OzmSelectionModelitemGet(selection, &item), u"OzmSelectionModelitemGet()", log_name) ||
        failed(status, OzmModelitemMdlGet(&item, model), u"OzmModelitemMdlGet()", log_name)) {
        return status;
    }
    return 0;
}

int CKRZ_Selection::GetSelMdlFromSelection(OzmSelection selection, OzmSelection* out) {
    const char16_t* log_name = u"CKRZ_Selection::GetSelMdlFromSelection()";
    const CKRZ_TrailScope trail(log_name);
    int status = 0;
    OzmAsmcomppath path;
    if (failed(status, OzmSelectionAsmcomppathGet(selection, &path), u"OzmSelectionAsmcomppathGet()",
               log_name)) {
        return status;
    }
    OzmMdl model = nullptr;
    if (path.table_num > 0) {
        if (failed(status, OzmAsmcomppathMdlGet(&path, &model), u"OzmAsmcomppathMdlGet()", log_name)) {
            return status;
        }
    } else if ((status = MdlGet(selection, &model)) != 0) {
        return status;
    }
    OzmModelitem item;
    if (failed(status, OzmMdlToModelitem(model, &item), u"OzmMdlToModelitem()", log_name) ||
        failed(status, OzmSelectionAlloc(path.table_num > 0 ? &path : nullptr, &item, out),
               u"OzmSelectionAlloc()", log_name)) {
        return status;
    }
    return 0;
}

int CKRZ_Selection::SelectionToString(OzmSelection selection, char16_t* text) {
    const char16_t* log_name = u"CKRZ_Selection::CompareOzmSelection()";
    text[0] = 0;
    int status = 0;
    OzmModelitem item;
    OzmAsmcomppath path;
    if (failed(status, OzmSelectionModelitemGet(selection, &item), u"OzmSelectionModelitemGet()", log_name) ||
        failed(status, OzmSelectionAsmcomppathGet(selection, &path), u"OzmSelectionAsmcomppathGet()",
               log_name)) {
        CKRZ_Text::TrailLeave(log_name);
        return status;
    }
    // The text has no entry comment, and an item type it cannot name leaves without an exit comment.
    const char16_t* word = word_of(item.type);
    if (!word || path.table_num < 0 || path.table_num > OZM_MAX_ASSEMBLY_LEVEL) {
        return OZM_TK_BAD_INPUTS;
    }
    std::u16string out = btk::u16::number(path.table_num);
    for (int i = 0; i < path.table_num; ++i) {
        out += u"_" + btk::u16::number(path.comp_id_table[i]);
    }
    out += u"_" + std::u16string(word) + u"_" + btk::u16::number(item.id);
    // A text that an OzmLine cannot hold whole would be read back as another selection.
    if (out.size() > 80) {
        return OZM_TK_BAD_INPUTS;
    }
    btk::u16::copy(text, 81, out);
    CKRZ_Text::TrailComment(text);
    CKRZ_Text::TrailLeave(log_name);
    return 0;
}

int CKRZ_Selection::GetSelectionFromSelectionString(const OzmAsmcomppath* base, const char16_t* text,
                                                    OzmSelection* out) {
    const char16_t* log_name = u"CKRZ_Selection::GetSelectionFromSelectionString()";
    const CKRZ_TrailScope trail(log_name);
    CKRZ_Text::TrailComment(text);
    *out = nullptr;
    std::u16string_view all = btk::u16::view(text);
    if (all.size() < 8) {
        return refuse(u"_tcslen < 8", log_name);
    }
    if (all.size() > 255) {
        return refuse(u"_tcslen > 255", log_name);
    }
    std::vector<std::u16string> fields;
    std::size_t from = 0;
    while (true) {
        std::size_t at = all.find(u'_', from);
        fields.emplace_back(
            all.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
        if (at == std::u16string_view::npos) {
            break;
        }
        from = at + 1;
    }
    int count = 0;
    if (!read_int(fields[0], count) || count < 0 || fields.size() != std::size_t(count) + 3 ||
        base->table_num + count > OZM_MAX_ASSEMBLY_LEVEL) {
        return refuse(u"BAD COUNT", log_name);
    }
    int ids[OZM_MAX_ASSEMBLY_LEVEL];
    for (int i = 0; i < base->table_num; ++i) {
        ids[i] = base->comp_id_table[i];
    }
    for (int i = 0; i < count; ++i) {
        if (!read_int(fields[std::size_t(i) + 1], ids[base->table_num + i])) {
            return refuse(u"BAD COUNT", log_name);
        }
    }
    int type = -1;
    for (const TypeWord& row : type_words) {
        if (fields[std::size_t(count) + 1] == row.word) {
            type = row.type;
            break;
        }
    }
    if (type == -1) {
        return refuse(u"UNKNOWN ITEM TYPE", log_name);
    }
    int id = 0;
    if (!read_int(fields[std::size_t(count) + 2], id)) {
        return refuse(u"BAD ITEM ID", log_name);
    }
    int status = 0;
    OzmAsmcomppath path;
    OzmMdl model = nullptr;
    OzmModelitem item;
    if (failed(status, OzmAsmcomppathInit(base->owner, ids, base->table_num + count, &path),
               u"OzmAsmcomppathInit()", log_name) ||
        failed(status, OzmAsmcomppathMdlGet(&path, &model), u"OzmAsmcomppathMdlGet()", log_name) ||
        failed(status, OzmModelitemInit(model, id, type, &item), u"OzmModelitemInit()", log_name) ||
        failed(status, OzmSelectionAlloc(&path, &item, out), u"OzmSelectionAlloc()", log_name)) {
        return status;
    }
    return 0;
}

int CKRZ_Selection::GetParentAssembly(OzmSelection selection, OzmSelection* out) {
    const char16_t* log_name = u"CKRZ_Selection::GetParentAssembly(1)";
    CKRZ_Text::TrailEnter(log_name);
    // Host failures leave with an exit comment; the two refusals (-1) leave without one.
    auto leave = [log_name](int result) {
        CKRZ_Text::TrailLeave(log_name);
        return result;
    };
    int status = 0;
    OzmModelitem item;
    OzmMdl model = nullptr;
    int type = 0;
    OzmAsmcomppath path;
    if (failed(status, OzmSelectionModelitemGet(selection, &item), u"OzmSelectionModelitemGet()", log_name) ||
        failed(status, OzmModelitemMdlGet(&item, &model), u"OzmModelitemMdlGet()", log_name) ||
        failed(status, OzmMdlTypeGet(model, &type), u"OzmMdlTypeGet()", log_name) ||
        failed(status, OzmSelectionAsmcomppathGet(selection, &path), u"OzmSelectionAsmcomppathGet()",
               log_name)) {
        return leave(status);
    }
    OzmMdl assembly = nullptr;
    OzmAsmcomppath parent;
    if (type == OZM_MDL_ASSEMBLY && item.type != OZM_MDL_ASSEMBLY) {
        assembly = model;
        if (failed(status, OzmAsmcomppathInit(path.owner, path.comp_id_table, path.table_num, &parent),
                   u"OzmAsmcomppathInit()", log_name)) {
            return leave(status);
        }
    } else if (type == OZM_MDL_PART || type == OZM_MDL_ASSEMBLY) {
        int count = path.table_num > 0 ? path.table_num - 1 : 0;
        int assembly_type = 0;
        if (failed(status, OzmAsmcomppathInit(path.owner, path.comp_id_table, count, &parent),
                   u"OzmAsmcomppathInit()", log_name) ||
            failed(status, OzmAsmcomppathMdlGet(&parent, &assembly), u"OzmAsmcomppathMdlGet()", log_name) ||
            failed(status, OzmMdlTypeGet(assembly, &assembly_type), u"OzmMdlTypeGet()", log_name)) {
            return leave(status);
        }
        if (assembly_type != OZM_MDL_ASSEMBLY) {
            return OZM_TK_GENERAL_ERROR;
        }
    } else {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem assembly_item;
    if (failed(status, OzmMdlToModelitem(assembly, &assembly_item), u"OzmMdlToModelitem()", log_name) ||
        failed(status, OzmSelectionAlloc(&parent, &assembly_item, out), u"OzmSelectionAlloc()", log_name)) {
        return leave(status);
    }
    return leave(0);
}

int CKRZ_Selection::FeatureGet(OzmSelection selection, OzmModelitem* feature) {
    const char16_t* log_name = u"CKRZ_Selection::FeatureGet()";
    const CKRZ_TrailScope trail(log_name);
    int status = 0;
    OzmModelitem item;
    if (failed(status, OzmSelectionVerify(selection), u"OzmSelectionVerify()", log_name) ||
        failed(status, OzmSelectionModelitemGet(selection, &item), u"OzmSelectionModelitemGet()", log_name)) {
        return status;
    }
    if (item.type == OZM_TYPE_FEATURE) {
        *feature = item;
    } else if (failed(status, OzmGeomitemFeatureGet(&item, feature), u"OzmGeomitemFeatureGet()", log_name)) {
        return status;
    }
    return 0;
}

int CKRZ_Selection::CompareOzmSelection(OzmSelection a, OzmSelection b) {
    const char16_t* log_name = u"CKRZ_Selection::CompareOzmSelection()";
    if (!a || !b) {
        return OZM_TK_BAD_INPUTS;
    }
    CKRZ_Text::TrailEnter(log_name);
    int status = 0;
    OzmModelitem ia, ib;
    OzmAsmcomppath pa, pb;
    if (failed(status, OzmSelectionModelitemGet(a, &ia), u"OzmSelectionModelitemGet()", log_name) ||
        failed(status, OzmSelectionAsmcomppathGet(a, &pa), u"OzmSelectionAsmcomppathGet()", log_name) ||
        failed(status, OzmSelectionModelitemGet(b, &ib), u"OzmSelectionModelitemGet()", log_name) ||
        failed(status, OzmSelectionAsmcomppathGet(b, &pb), u"OzmSelectionAsmcomppathGet()", log_name)) {
        CKRZ_Text::TrailLeave(log_name);
        return status;
    }
    // The answer itself, equal or not, leaves without an exit comment.
    bool same_item = (ia.type == ib.type && ia.id == ib.id && ia.owner == ib.owner) ||
                     (ia.type == OZM_MDL_PART && ib.type == OZM_MDL_PART);
    bool same_path = pa.owner == pb.owner && pa.table_num == pb.table_num;
    for (int i = 0; same_path && i < pa.table_num && i < OZM_MAX_ASSEMBLY_LEVEL; ++i) {
        same_path = pa.comp_id_table[i] == pb.comp_id_table[i];
    }
    return same_item && same_path ? 0 : OZM_TK_BAD_INPUTS;
}
