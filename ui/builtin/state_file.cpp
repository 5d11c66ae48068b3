// UI state files: written from the component database, scanned again character by character with a
// nesting depth, an in-quotes flag and an escape flag; every piece is taken by its length, so no
// line or name of a file can overrun anything.
#include "ui/builtin/state_file.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "ui/builtin/spy_values.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstdio>
#include <string>

namespace state_file {
namespace {

namespace a = uiattr;

// Attribute 42 goes by a spelling of its own in state files. attribute_name writes it and IdOf
// turns it back before comparing names, so the two uses must stay in step or a saved tick would
// not load again.
constexpr int kModalOverride = 42;
constexpr const char* kModalOverrideName = "ModalOveride";
// The general attributes a file's names are looked up among.
constexpr int kLastGeneral = 598;
// How the value of each DB type is written: integers, a double, a narrow or wide text, or nothing.
enum class Item { none, integer, real, ascii, wide };
// ValueText picks the form of its inquiry by `array`, and ItemText picks how each element is
// printed by `item`. Both come from ShapeOf.
struct Shape {
    Item item;
    bool array;
};
// Types not listed come out as Item::none. ValueText then tells pointer types from unknown ones by
// the type itself, so a new DB type needs a case here before its values can be written.
Shape ShapeOf(int type) {
    switch (type) {
    case DB_Int32: case DB_Int1: case DB_Int8: case DB_Int16: return {Item::integer, false};
    case DB_Float: return {Item::real, false};
    case DB_Ascii: return {Item::ascii, false};
    case DB_Wchar: return {Item::wide, false};
    case DB_IntArray: case DB_Int1Array: return {Item::integer, true};
    case DB_FloatArray: return {Item::real, true};
    case DB_AsciiArray: return {Item::ascii, true};
    case DB_WcharArray: return {Item::wide, true};
    default: return {Item::none, type == DB_VoidArray};
    }
}

// The narrow texts of these attributes are image names, which ItemText passes through ImageText so
// that the file shows when an image could not be loaded. The wide texts are not looked up here.
const int kImageAttributes[] = {a::kBitmap,
                                a::kImages,
                                a::kSelected_image,
                                a::kUnselected_image,
                                a::kDont_care_image,
                                a::kItemImage,
                                a::kGroupImages,
                                a::kCursor,
                                a::kSymbolImages,
                                a::kDragCursor,
                                a::kIllegalDragCursor,
                                a::kGifImage,
                                a::kTitleBarImage};

bool IsImage(int id) {
    for (int image : kImageAttributes) {
        if (image == id) {
            return true;
        }
    }
    return false;
}

// The value text of a string: escaped as the spy's value texts are, between double quotes.
std::string Escaped(std::u16string_view text) {
    return "\"" + btk::u16::to_utf8(_dui_spy_escape_text(std::u16string(text))) + "\"";
}

// An image name not yet in the image table is loaded first, with the search path of its device.
std::string ImageText(const char* name) {
    // A null name counts as an empty one, and an empty one is returned without a mark, since no
    // image was asked for.
    std::string text = name != nullptr ? name : "";
    if (text.empty()) {
        return text;
    }
    DBHandle image = _ui_krn_image_handle(name);
    // The table is asked again after the preload, because only the second lookup tells whether the
    // loading put the image there.
    if (image == DB_NULL_HANDLE) {
        ui_preload_image(name);
        image = _ui_krn_image_handle(name);
    }
    int32_t width = 0, height = 0, depth = 0, hot_spot = 0;
    // An image counts as found only when it has a handle, its info can be read and both sides are
    // above 0. Otherwise "a.bmp" becomes "a.bmp (NOT FOUND)". The mark ends up inside the quotes
    // that Escaped adds, so its parentheses do not count as nesting when the file is scanned.
    if (image == DB_NULL_HANDLE || _ui_krn_image_get_info(image, &width, &height, &depth, &hot_spot, nullptr) != 0 ||
        width <= 0 || height <= 0) {
        text += " (NOT FOUND)";
    }
    return text;
}

// `element` points at the value itself, so for texts it is the address of a pointer. Every piece
// starts with a space, which parts it from the attribute name or the element before: the integer 5
// gives " 5", and an array of 1, 2 and 3 gives " 1 2 3".
std::string ItemText(DBHandle component, int id, Item item, const void* element) {
    char number[40];
    switch (item) {
    case Item::integer:
        std::snprintf(number, sizeof number, " %d", *static_cast<const int32_t*>(element));
        return number;
    case Item::real:
        // %g keeps six significant digits, so 1234567.0 is written as 1.23457e+06. The record is
        // for reading and does not hold the exact value.
        std::snprintf(number, sizeof number, " %g", *static_cast<const double*>(element));
        return number;
    case Item::ascii: {
        const char* text = *static_cast<const char* const*>(element);
        const std::string shown = IsImage(id) ? ImageText(text) : std::string(text != nullptr ? text : "");
        return " " + Escaped(btk::u16::from_utf8(shown));
    }
    case Item::wide: {
        const char16_t* text = *static_cast<const char16_t* const*>(element);
        std::u16string shown = text != nullptr ? text : u"";
        // A password field's text is never written.
        if (_dui_spy_is_secret(component, id)) {
            shown = _dui_spy_mask(shown);
        }
        return " " + Escaped(shown);
    }
    default:
        return "";
    }
}

// The stride ValueText steps by through an inquired array. Arrays of texts hold pointers, whatever
// the width of their characters.
size_t ElementSize(Item item) {
    return item == Item::real ? sizeof(double) : item == Item::ascii || item == Item::wide ? sizeof(void*) : sizeof(int32_t);
}

// The value as the file writes it, as the application inquires it; false for an attribute that is
// skipped (unknown type).
bool ValueText(DBHandle component, int id, std::string* out) {
    int type = 0;
    // The kind is used only when the toolkit knows the id and the type lies in the range of DB
    // types. Returning false makes block leave out the whole line.
    if (_ui_krn_attr_kind(id, &type) != 0 || type < 0 || type >= DB_TYPE_COUNT) {
        return false;
    }
    const Shape shape = ShapeOf(type);
    // A pointer attribute returns true with nothing appended, so its line holds the name alone and
    // scan can still find it. Any other type without a printable form is left out.
    if (shape.item == Item::none) {
        // Pointers write no value.
        return type == DB_Void || type == DB_VoidArray;
    }
    const DBHandle device_key = _ui_krn_get_device_value(component);
    const char* device = device_key != DB_NULL_HANDLE ? db_key_name(device_key) : nullptr;
    const char* name = db_key_name(component);
    if (device == nullptr || name == nullptr) {
        return true;
    }
    if (!shape.array) {
        union {
            int32_t integer;
            double real;
            void* pointer;
        } slot{};
        void* at = shape.item == Item::real      ? static_cast<void*>(&slot.real)
                   : shape.item == Item::integer ? static_cast<void*>(&slot.integer)
                                                 : static_cast<void*>(&slot.pointer);
        // A failed inquiry also gives a line without a value. The attribute was ticked, so its
        // name is kept in the file for loading.
        if (ui_inquire(device, name, id, at, 0) != 0) {
            return true;
        }
        *out += ItemText(component, id, shape.item, at);
        // An inquired text is released here, after ItemText has made its own copy. Numbers lie in
        // the slot itself and need no release.
        if (slot.pointer != nullptr && (shape.item == Item::ascii || shape.item == Item::wide)) {
            ui_free(id, &slot.pointer, 0);
        }
        return true;
    }
    int count = 0;
    void* array = nullptr;
    if (ui_inquire(device, name, id, &count, &array, 0) != 0) {
        return true;
    }
    // An array that came back null writes nothing, whatever the count says.
    for (int i = 0; array != nullptr && i < count; ++i) {
        *out += ItemText(component, id, shape.item,
                         static_cast<const char*>(array) + size_t(i) * ElementSize(shape.item));
    }
    if (array != nullptr) {
        ui_free(id, count, &array, 0);
    }
    return true;
}

// Notes the first problem of the text; what was collected before it stays.
void Note(Scan* scan, int line, const char* problem) {
    // Lines count from 1, so 0 can stand for "no problem yet". Later problems do not replace the
    // first one, which is often the cause of the others.
    if (scan->bad_line == 0) {
        scan->bad_line = line;
        scan->problem = problem;
    }
}

// A carriage return counts as blank, so files with CR LF line ends scan like the others. The line
// feed is left out because the scan tests for it separately.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The component a header names, when the toolkit holds it.
DBHandle Find(const Entry& entry) {
    return _ui_mgr_find_component(entry.device.c_str(), entry.component.c_str());
}

// Goes through the component's own attribute names from id 0 up and returns the first that
// matches, or -1. A leading underscore is dropped before comparing, because attribute_name left it
// out when the file was written. Case counts.
int IdOf(DBHandle component, std::string_view name) {
    const std::string wanted = name == kModalOverrideName ? std::string("ModalOverride") : std::string(name);
    for (int id = 0; id <= kLastGeneral; ++id) {
        const char* own = _ui_krn_attr_name(component, id);
        if (own == nullptr) {
            continue;
        }
        std::string_view bare = own;
        if (!bare.empty() && bare.front() == '_') {
            bare.remove_prefix(1);
        }
        if (bare == wanted) {
            return id;
        }
    }
    return -1;
}

} // namespace

// An empty result makes block leave the attribute out. Id 42 is answered before the toolkit is
// asked.
std::string attribute_name(DBHandle component, int id) {
    if (id == kModalOverride) {
        return kModalOverrideName;
    }
    const char* name = _ui_krn_attr_name(component, id);
    if (name == nullptr || *name == 0) {
        return "";
    }
    if (name[0] == '_') {
        // A name with an underscore is written only when the application is allowed the attribute
        // on this component: "_Foo" then becomes "Foo", else "".
        if (_ui_krn_appl_attr_allowed(component, id) != 1) {
            return "";
        }
        ++name;
    }
    return name;
}

// For a Button "ok" of device "main" with the text "OK" in an attribute Label, the result is the
// header "(Button main/ok", the line "(ok.Label "OK")" indented by four spaces, a ")" and an empty
// line. The header must keep its line to itself, since scan reads it up to the line end.
std::string block(DBHandle component, const std::vector<int32_t>& ids) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return "";
    }
    const DBHandle device = _ui_krn_get_device_value(component);
    const char* device_name = device != DB_NULL_HANDLE ? db_key_name(device) : nullptr;
    const char* name = db_key_name(component);
    const char* class_name = _ui_krn_class_name(uintptr_t(_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK));
    // Without all three names the header could not be scanned again, so nothing is written.
    if (device_name == nullptr || name == nullptr || class_name == nullptr) {
        return "";
    }
    std::string out = std::string("(") + class_name + " " + device_name + "/" + name + "\n";
    for (const int32_t id : ids) {
        const std::string attribute = attribute_name(component, id);
        // A fresh string for each attribute, because ValueText appends to what it is given.
        std::string value;
        if (attribute.empty() || !ValueText(component, id, &value)) {
            continue;
        }
        out += std::string("    (") + name + "." + attribute + value + ")\n";
    }
    return out + ")\n\n";
}

// Depth 1 is a component's block and depth 2 one of its attribute lines; deeper nesting is only
// counted. The current entry is filled while its block is open and joins the result when the block
// closes. The returned entries own their strings, so the text may go away afterwards.
Scan scan(std::string_view text) {
    Scan result;
    int depth = 0;
    bool quoted = false;
    bool escaped = false;
    int line = 1;
    int quote_line = 0;
    bool have_entry = false;
    bool skipping = false;
    Entry entry;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Lines are counted before the escape and quote tests, so a line feed inside a quoted
        // value still counts and later problems get the right line.
        if (c == '\n') {
            ++line;
        }
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == '\\') {
            escaped = true;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            // Set at the closing quote too, but read only when the text ends inside quotes, where
            // it holds the line of the quote left open.
            quote_line = line;
            continue;
        }
        if (quoted) {
            continue;
        }
        if (c == '(') {
            ++depth;
            if (depth == 1) {
                // "(Class device/component": the rest of the line.
                const size_t end = std::min(text.find('\n', i), text.size());
                std::string_view header = text.substr(i + 1, end - i - 1);
                while (!header.empty() && Blank(header.back())) {
                    header.remove_suffix(1);
                }
                const size_t space = header.find(' ');
                const std::string_view class_name = header.substr(0, space);
                const std::string_view path = space == std::string_view::npos ? "" : header.substr(space + 1);
                const size_t slash = path.find('/');
                // "Button main/ok" splits into class "Button", device "main" and component "ok".
                // "Button main", "Button /ok", "Button main/" and a path with a space are refused.
                // The first slash divides, so a further one belongs to the component.
                if (class_name.empty() || slash == std::string_view::npos || slash == 0 || slash + 1 == path.size() ||
                    path.find(' ') != std::string_view::npos) {
                    // The block is skipped with all its lines.
                    Note(&result, line, "the header names no class and device/component");
                    entry = Entry{};
                    skipping = true;
                } else {
                    entry = Entry{std::string(class_name), std::string(path.substr(0, slash)),
                                  std::string(path.substr(slash + 1)), {}};
                    // A well-formed header whose component the toolkit does not hold is not noted
                    // as a problem; its block is read to the end and dropped. Thus IdOf is called
                    // only for a component that was found.
                    skipping = Find(entry) == DB_NULL_HANDLE;
                }
                have_entry = true;
                // Goes on at the line feed, so that it is counted. Quotes and parentheses on the
                // header line are not interpreted.
                i = end - 1;
            } else if (depth == 2) {
                size_t end = i + 1;
                while (end < text.size() && !Blank(text[end]) && text[end] != '\n' && text[end] != ')' &&
                       text[end] != '(' && text[end] != '"') {
                    ++end;
                }
                const std::string_view token = text.substr(i + 1, end - i - 1);
                const size_t dot = token.rfind('.');
                // The name follows the last dot, so a component name may hold dots itself; a token
                // without a dot is taken whole. The part before the dot is not compared with the
                // header.
                const std::string_view name = dot == std::string_view::npos ? token : token.substr(dot + 1);
                if (have_entry && !skipping && !name.empty()) {
                    const int id = IdOf(Find(entry), name);
                    if (id >= 0) {
                        // Ids stay in the order of the file, and a name given twice is listed
                        // twice.
                        entry.ids.push_back(id);
                    }
                }
                // Goes on at the character that ended the token, so that a ")", "(" or quote there
                // still changes the state.
                i = end - 1;
            }
        } else if (c == ')') {
            if (depth == 0) {
                Note(&result, line, "a parenthesis closes what was not opened");
                return result;
            }
            --depth;
            if (depth == 0 && have_entry) {
                if (!skipping) {
                    // The entry is moved out, so it is reset before the next block. `skipping`
                    // needs no reset, because each header sets it.
                    result.entries.push_back(std::move(entry));
                }
                entry = Entry{};
                have_entry = false;
            }
        }
    }
    // An open block at the end is never collected.
    if (quoted) {
        // The open quote is tested first: it hides the parentheses after it and so usually leaves
        // a block open as well, and its own line is the more useful one to report.
        Note(&result, quote_line, "a quote is not closed");
    } else if (depth != 0) {
        Note(&result, line, "a block is not closed");
    }
    return result;
}

bool save(const char* file, const std::vector<std::pair<DBHandle, std::vector<int32_t>>>& components) {
    pfa* out = pfa_fopen_name(file, "w", 0);
    if (out == nullptr) {
        return false;
    }
    bool written = true;
    for (const auto& [component, ids] : components) {
        // A failed component does not stop the others; the failure is remembered for the result.
        if (_dui_spy_write_state(out, component, ids) != 0) {
            written = false;
        }
    }
    // The dispose stands first in the condition so that the file is closed even after a failed
    // write. A failure in closing also makes the save fail.
    return pfa_dispose(&out) == 0 && written;
}

Scan load(const char* file) {
    char* text = nullptr;
    int32_t size = 0;
    Scan result;
    const std::u16string name = btk::u16::from_utf8(file != nullptr ? file : "");
    // A file that cannot be read gives no entries and bad_line 0, the same as an empty text, so a
    // caller cannot tell the two apart from the result.
    if (pfa_read_whole_file_by_wname(name.c_str(), "r", 0, &text, &size, nullptr) != 0 || text == nullptr) {
        return result;
    }
    const std::string content(text);
    freemem(text);
    return scan(content);
}

} // namespace state_file

// A component with no block counts as success and writes nothing, so one closed since it was
// ticked does not spoil a save. A null file gives -1 even then.
int _dui_spy_write_state(pfa* file, DBHandle component, const std::vector<int32_t>& ids) {
    const std::string text = state_file::block(component, ids);
    if (file == nullptr) {
        return -1;
    }
    return text.empty() || pfa_write_file(file, int32_t(text.size()), text.data()) == 0 ? 0 : -1;
}
