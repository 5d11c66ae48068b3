#include "plugin/tables/extdata_link.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/config/table_formats.h"
#include "plugin/tables/output_table.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr const char16_t* kChartClass = u"krz_hc";

std::string utf8(const char16_t* text) {
    return btk::u16::narrow(btk::u16::view(text));
}

// The leading numbers of a slot name after its prefix, separated by "_"; false when a part is not
// a number of 0 or more. Parts after the wanted count make the name another form.
bool slot_numbers(std::u16string_view name, std::u16string_view prefix, std::size_t count, int* out,
                  bool* consumed) {
    if (name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    std::string text = btk::u16::narrow(name.substr(prefix.size()));
    const char* p = text.c_str();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != '_') {
                return false;
            }
            ++p;
        }
        char* end = nullptr;
        long value = std::strtol(p, &end, 10);
        if (end == p || value < 0 || value > 0x7fffffff) {
            return false;
        }
        out[i] = static_cast<int>(value);
        p = end;
    }
    if (consumed) {
        *consumed = *p == 0;
    }
    return true;
}

int read_text(OzmExtdataClass* extdata_class, const std::u16string& slot, char16_t* text, int size) {
    return CExtdata::SlotRead(extdata_class, slot.c_str(), text, size);
}

std::u16string name_of(const char* format, int a, int b, int c, int d = -1) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return btk::u16::widen(buffer);
}

// The model whose coordinate system a table key names: the view's solid, down the key's path.
OzmMdl model_of_table_key(OzmMdl drawing, const char16_t* key) {
    std::string text = utf8(key);
    std::vector<int> numbers;
    const char* p = text.c_str();
    while (*p && *p != '|') {
        char* end = nullptr;
        long value = std::strtol(p, &end, 10);
        if (end == p) {
            return nullptr;
        }
        numbers.push_back(static_cast<int>(value));
        p = *end == '_' ? end + 1 : end;
        if (end == p && *p && *p != '|') {
            return nullptr;
        }
    }
    if (numbers.empty() || numbers[0] < 0 || numbers[0] > OZM_MAX_ASSEMBLY_LEVEL ||
        numbers.size() < static_cast<std::size_t>(numbers[0]) + 4) {
        return nullptr;
    }
    int count = numbers[0];
    int view_id = numbers[static_cast<std::size_t>(count) + 3];
    OzmArray views = nullptr;
    if (OzmDrawingViewsCollect(drawing, &views) != 0) {
        return nullptr;
    }
    int n = 0;
    OzmArraySizeGet(views, &n);
    OzmMdl result = nullptr;
    for (int i = 0; i < n && !result; ++i) {
        OzmView view = static_cast<OzmView*>(views)[i];
        int id = -1;
        OzmMdl solid = nullptr;
        if (OzmDrawingViewIdGet(drawing, view, &id) != 0 || id != view_id ||
            OzmDrawingViewSolidGet(drawing, view, &solid) != 0) {
            continue;
        }
        OzmAsmcomppath path;
        OzmMdl owner = solid;
        if (count > 0 && (OzmAsmcomppathInit(solid, numbers.data() + 1, count, &path) != 0 ||
                          OzmAsmcomppathMdlGet(&path, &owner) != 0)) {
            break;
        }
        result = owner;
    }
    OzmArrayFree(&views);
    return result;
}

} // namespace

CExtdata::CExtdata() : m_Class(), m_bClassSet(false), m_nSlots(0), m_szVersion(), m_Model(nullptr) {}

CExtdata* CExtdata::Instance() {
    static std::unique_ptr<CExtdata> link = std::make_unique<CExtdata>();
    return link.get();
}

int CExtdata::Init(CExtdata* link, OzmMdl model) {
    std::string stamp = CKRZ_OzmE::Mdl::VerstampGet(model);
    if (link->m_bClassSet && link->m_Model == model && !stamp.empty() && stamp == link->m_Stamp) {
        return 0;
    }
    link->m_bClassSet = false;
    link->m_SlotNames.clear();
    link->m_nSlots = 0;
    link->m_szVersion[0] = 0;
    link->m_Model = model;
    link->m_Stamp.clear();
    // Reading never registers the class: a run that only reads leaves the drawing as it was.
    int status = CExtdata::ClassFind(model, kChartClass, &link->m_Class);
    if (status != 0) {
        return status;
    }
    int count = 0;
    OzmName* names = nullptr;
    if (OzmExtdataSlotNamesList(&link->m_Class, &count, &names) != 0) {
        // An empty list would pass for a drawing without charts.
        CKRZ_Text::MessageDisplay(u"extdata_fehler", g_szMsgFile);
        FileData::LogWrite(u"ERROR SLOT NAMES LIST GET");
        return -1;
    }
    link->m_bClassSet = true;
    for (int i = 0; i < count; ++i) {
        link->m_SlotNames.emplace_back(btk::u16::cut(btk::u16::view(names[i]), 31));
    }
    OzmArrayFree(reinterpret_cast<OzmArray*>(&names));
    link->m_nSlots = static_cast<int>(link->m_SlotNames.size());
    SlotRead(&link->m_Class, u"KRZ_VERSION", link->m_szVersion, 81);
    link->m_Stamp = stamp;
    return 0;
}

int CExtdata::ClassFind(OzmMdl model, const char16_t* name, OzmExtdataClass* extdata_class) {
    int count = 0;
    OzmName* names = nullptr;
    if (int status = OzmExtdataClassNamesList(model, &count, &names)) {
        return status;
    }
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        found = btk::u16::view(names[i]) == btk::u16::view(name);
    }
    OzmArrayFree(reinterpret_cast<OzmArray*>(&names));
    if (!found) {
        return OZM_TK_E_NOT_FOUND;
    }
    extdata_class->p_model = model;
    btk::u16::copy(extdata_class->class_name, 32, btk::u16::view(name));
    return 0;
}

int CExtdata::SlotRead(OzmExtdataClass* extdata_class, const char16_t* slot, char16_t* text, int size) {
    if (!extdata_class || !slot || !text || size < 1) {
        return OZM_TK_BAD_INPUTS;
    }
    text[0] = 0;
    // Slots are named, not created: reading one must not add it.
    OzmExtdataSlot handle{};
    handle.p_class = extdata_class;
    btk::u16::copy(handle.slot_name, 32, btk::u16::view(slot));
    handle.slot_id = -1;
    const std::u16string where = u"CLASS: " + std::u16string(btk::u16::view(extdata_class->class_name)) +
                                 u"; ID: -1; SLOTNAME: " + std::u16string(btk::u16::view(handle.slot_name));
    int type = OZM_EXTDATA_WIDE_STRING;
    int bytes = 0;
    void* data = nullptr;
    int status = OzmExtdataSlotRead(&handle, OZM_EXTDATA_KEY_BY_NAME, &type, &bytes, &data);
    if (status != 0) {
        char16_t error[64] = {};
        CKRZ_Text::ExtdataErrorName(status, error, 64);
        FileData::LogWrite(
            (u"  Read Data failed (" + std::u16string(btk::u16::view(error)) + u"): " + where).c_str());
        return -1;
    }
    int result = 0;
    if (type == OZM_EXTDATA_WIDE_STRING) {
        btk::u16::copy(text, static_cast<std::size_t>(size),
                       btk::u16::view(static_cast<const char16_t*>(data)));
        FileData::LogWrite(
            (u"  Read Data: " + where + u"; DATA: " + std::u16string(btk::u16::view(text))).c_str());
    } else {
        FileData::LogWrite((u"  Read Data failed (INVALID DATATYPE): " + where).c_str());
        result = -1;
    }
    OzmExtdataFree(&data);
    return result;
}

int CExtdata::ReadNoteSlot(const char16_t* slot, OzmExtdataClass* extdata_class, SNoteSlot* record,
                           const char16_t* hole_id) {
    // A refused slot leaves no numbers of an earlier read behind.
    *record = SNoteSlot();
    std::u16string_view name = btk::u16::view(slot);
    int n[4] = {-1, -1, -1, -1};
    bool consumed = false;
    char16_t value[256] = {};
    std::u16string hole_text;
    bool old_form = false;
    if (slot_numbers(name, u"not_", 4, n, &consumed) && consumed) {
        if (SlotRead(extdata_class, slot, value, 256) != 0) {
            return -1;
        }
        hole_text = btk::u16::view(value);
    } else if (slot_numbers(name, u"not_", 3, n, &consumed) && consumed) {
        old_form = true;
        if (SlotRead(extdata_class, slot, value, 256) != 0) {
            return -1;
        }
        std::string text = utf8(value);
        char* end = nullptr;
        long ref = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str() || ref < 0) {
            return -1;
        }
        n[3] = static_cast<int>(ref);
        std::u16string_view v = btk::u16::view(value);
        std::size_t blank = v.find(u' ');
        if (blank == std::u16string_view::npos) {
            return -1;
        }
        hole_text = v.substr(blank + 1);
    } else {
        return -1;
    }
    if (hole_id) {
        std::u16string a = hole_text;
        std::u16string b(btk::u16::view(hole_id));
        auto lower = [](std::u16string s) {
            for (char16_t& c : s) {
                if (c >= u'A' && c <= u'Z') {
                    c = static_cast<char16_t>(c - u'A' + u'a');
                }
            }
            return s;
        };
        if (lower(a) != lower(b)) {
            return -26;
        }
    }
    record->iViewId = n[0];
    record->iTableId = n[1];
    record->iNoteId = n[2];
    record->iRefId = n[3];
    record->bOldForm = old_form;
    if (read_text(extdata_class, name_of("not_%i_%i_%i_id", n[0], n[1], n[2]), record->szKey, 81) != 0) {
        btk::u16::copy(record->szKey, 81, btk::u16::widen(std::to_string(n[3])));
    }
    return 0;
}

int CExtdata::FindTableForHole(OzmMdl drawing, OzmMdl model, std::vector<std::u16string>& names) {
    CExtdata* link = Instance();
    if (Init(link, drawing) != 0) {
        return 0;
    }
    for (const std::u16string& slot : link->m_SlotNames) {
        if (slot.find(u"not_") == std::u16string::npos) {
            continue;
        }
        int n[2] = {-1, -1};
        if (!slot_numbers(slot, u"not_", 2, n, nullptr)) {
            continue;
        }
        char16_t key[256] = {};
        if (read_text(&link->m_Class, name_of("tab_%i_%i", n[0], n[1], 0), key, 256) != 0) {
            continue;
        }
        if (model_of_table_key(drawing, key) == model) {
            names.push_back(slot);
        }
    }
    return static_cast<int>(names.size());
}

int CExtdata::SplitKey(const char16_t* text, double* point) {
    std::string key = utf8(text);
    std::size_t first = key.find('#');
    std::size_t second = first == std::string::npos ? first : key.find('#', first + 1);
    if (second == std::string::npos) {
        return OZM_TK_BAD_INPUTS;
    }
    point[0] = std::strtod(key.substr(0, first).c_str(), nullptr);
    point[1] = std::strtod(key.substr(first + 1, second - first - 1).c_str(), nullptr);
    point[2] = std::strtod(key.substr(second + 1).c_str(), nullptr);
    return 0;
}

namespace {

std::u16string status_name(int status) {
    char16_t name[64] = {};
    CKRZ_Text::ExtdataErrorName(status, name, 64);
    return name;
}

std::u16string number_text(int value) {
    return btk::u16::widen(std::to_string(value));
}

} // namespace

bool CExtdata::TableSlotNumbers(std::u16string_view name, int* view_id, int* table_id) {
    std::string text = btk::u16::narrow(name);
    char rest = 0;
    return std::sscanf(text.c_str(), "tab_%i_%i%c", view_id, table_id, &rest) == 2 && *view_id >= 0 &&
           *table_id >= 0;
}

int CExtdata::ClassInit(OzmMdl model, OzmExtdataClass* extdata_class, int* count,
                        std::vector<std::u16string>* names) {
    int status = OzmExtdataClassRegister(model, kChartClass, extdata_class);
    if (status == OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS) {
        extdata_class->p_model = model;
        btk::u16::copy(extdata_class->class_name, 32, kChartClass);
    } else if (status != 0) {
        CKRZ_Text::MessageDisplay(u"extdata_fehler", g_szMsgFile);
        FileData::LogWrite(u"ERROR CLASS REGISTER");
        return -1;
    }
    int listed = 0;
    if (names) {
        OzmName* list = nullptr;
        if (OzmExtdataSlotNamesList(extdata_class, &listed, &list) != 0) {
            CKRZ_Text::MessageDisplay(u"extdata_fehler", g_szMsgFile);
            FileData::LogWrite(u"ERROR SLOT NAMES LIST GET");
            return -1;
        }
        names->clear();
        for (int i = 0; i < listed; ++i) {
            names->emplace_back(btk::u16::cut(btk::u16::view(list[i]), 31));
        }
        OzmArrayFree(reinterpret_cast<OzmArray*>(&list));
    }
    if (count) {
        *count = listed;
    }
    return 0;
}

int CExtdata::SlotWrite(OzmExtdataClass* extdata_class, const char16_t* slot, const char16_t* value) {
    std::u16string name(btk::u16::cut(btk::u16::view(slot), 31));
    std::u16string data(btk::u16::cut(btk::u16::view(value), 255));
    OzmExtdataSlot handle{};
    int status = OzmExtdataSlotCreate(extdata_class, name.c_str(), &handle);
    bool existed = status == OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS;
    char16_t old_value[256] = {};
    if (existed) {
        handle.p_class = extdata_class;
        btk::u16::copy(handle.slot_name, 32, name);
        handle.slot_id = -1;
        int type = OZM_EXTDATA_WIDE_STRING;
        int bytes = 0;
        void* old = nullptr;
        if (OzmExtdataSlotRead(&handle, OZM_EXTDATA_KEY_BY_NAME, &type, &bytes, &old) == 0) {
            if (type == OZM_EXTDATA_WIDE_STRING) {
                btk::u16::copy(old_value, 256, btk::u16::view(static_cast<const char16_t*>(old)));
            }
            OzmExtdataFree(&old);
        }
    } else if (status != 0) {
        FileData::LogWrite((u"  Create slot failed (" + status_name(status) + u"): CLASS: " +
                            std::u16string(btk::u16::view(extdata_class->class_name)) + u"; SLOTNAME: " +
                            name + u"; DATA: " + data)
                               .c_str());
        return -1;
    }
    int bytes = static_cast<int>((data.size() + 1) * sizeof(char16_t));
    status =
        OzmExtdataSlotWrite(&handle, OZM_EXTDATA_KEY_BY_NAME, OZM_EXTDATA_WIDE_STRING, bytes, data.c_str());
    std::u16string id = number_text(handle.slot_id);
    if (status != 0) {
        FileData::LogWrite((u"  Create slot failed (" + status_name(status) + u"): " + name + u"; ID: " + id +
                            u"; DATA: " + data)
                               .c_str());
        return -1;
    }
    if (existed) {
        FileData::LogWrite((u"  Overwrite slot: " + name + u"; ID: " + id + u"; OLDDATA: " +
                            std::u16string(btk::u16::view(old_value)) + u"; NEWDATA: " + data)
                               .c_str());
    } else {
        FileData::LogWrite((u"  Create slot: " + name + u"; ID: " + id + u"; DATA: " + data).c_str());
    }
    return 0;
}

void CExtdata::WriteTab50Slot(OzmMdl drawing, int view_id, int table_id, const SOutputTable& table) {
    OzmExtdataClass handle{};
    if (ClassInit(drawing, &handle) != 0) {
        return;
    }
    char diameter[64];
    std::snprintf(diameter, sizeof diameter, "%g", table.dDiameter);
    std::u16string format = table.pFormat ? std::u16string(btk::u16::view(table.pFormat->szTitle)) : u"";
    std::u16string value = u"<" + format + u"><" + std::u16string(btk::u16::view(table.szHoleType)) + u"><" +
                           btk::u16::widen(diameter) + u"><" + number_text(table.iChangeIndex) + u">";
    SlotWrite(&handle, name_of("tab50_%i_%i", view_id, table_id, 0).c_str(), value.c_str());
}

void CExtdata::WriteNoteSlot(OzmMdl drawing, const SNoteSlot& link, const char16_t* note_text) {
    OzmExtdataClass handle{};
    if (ClassInit(drawing, &handle) != 0) {
        return;
    }
    std::u16string value = number_text(link.iRefId) + u" " + std::u16string(btk::u16::view(note_text));
    if (SlotWrite(&handle, name_of("not_%i_%i_%i", link.iViewId, link.iTableId, link.iNoteId).c_str(),
                  value.c_str()) == 0) {
        SlotWrite(&handle, name_of("not_%i_%i_%i_id", link.iViewId, link.iTableId, link.iNoteId).c_str(),
                  link.szKey);
    }
}

void CExtdata::WriteNote50Slot(OzmMdl drawing, const SNoteSlot& link, int reversed, int change_index) {
    OzmExtdataClass handle{};
    if (ClassInit(drawing, &handle) != 0) {
        return;
    }
    std::u16string value = number_text(reversed) + u" " + number_text(change_index);
    SlotWrite(&handle, name_of("not50_%i_%i_%i", link.iViewId, link.iTableId, link.iNoteId).c_str(),
              value.c_str());
}

void CExtdata::WriteCsysSlot(OzmMdl drawing, int view_id, int feature_id, const char16_t* name) {
    OzmExtdataClass handle{};
    if (ClassInit(drawing, &handle) != 0) {
        return;
    }
    SlotWrite(&handle, name_of("csys_%i_%i", view_id, feature_id, 0).c_str(), name);
}
