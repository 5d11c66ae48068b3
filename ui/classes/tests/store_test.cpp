// What the start leaves in the store for the built-in classes: every class key with its values in
// store order (name, type, count, the value itself) and the class records' trail bits and lists,
// line for line against the recorded listing. A start that makes these entries some faster way must
// leave exactly the same.
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/resources/db/db.h"

#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Starts the toolkit once per process: the static's initializer runs at the first call, and later
// calls only return its stored result, so each further test can ask for the start without
// repeating it.
bool StartOnce() {
    static const bool started = [] {
        // Has to be in the environment before ui_initialize runs; the last argument 1 replaces a
        // value inherited from the shell.
        setenv("STORETEST_DIRECTORY", ".", 1);
        std::vector<std::string> words{"store_test", "-nographics"};
        std::vector<char*> argv;
        for (std::string& word : words) {
            // The pointers lead into the strings of `words`, which therefore must not grow or go
            // away before ui_initialize returns.
            argv.push_back(word.data());
        }
        // The closing null follows the argv convention and is not counted: argc is 2 while the
        // vector holds 3 pointers.
        argv.push_back(nullptr);
        int argc = int(words.size());
        return ui_initialize(&argc, argv.data(), "StoreTest", "storetest") == 0;
    }();
    return started;
}

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += *text < 0x80 ? char(*text) : '?';
    }
    return out;
}

// One element of a value by its storage kind; addresses other than null only say that they are
// set, since they differ from run to run.
std::string Element(int kind, const void* slot) {
    std::ostringstream out;
    switch (kind) {
    case 2:
        // The stream's default precision shows six significant digits; doubles that differ only
        // beyond them give the same listing.
        out << *static_cast<const double*>(slot);
        break;
    case 3: {
        const char* text = *static_cast<const char* const*>(slot);
        out << '"' << (text != nullptr ? text : "(null)") << '"';
        break;
    }
    case 4:
        // A null wide string prints as u"", the same as an empty one, unlike the narrow case
        // above, which prints "(null)".
        out << "u\"" << Narrow(*static_cast<const char16_t* const*>(slot)) << '"';
        break;
    case 5:
        out << (*static_cast<void* const*>(slot) != nullptr ? "set" : "null");
        break;
    default:
        out << *static_cast<const int32_t*>(slot);
    }
    return out.str();
}

// The step between array elements. It has to agree with the type that Element reads for the same
// kind, or every element after the first is read from the wrong place.
size_t ElementSize(int kind) {
    return kind == 2 ? sizeof(double) : kind == 3 || kind == 4 || kind == 5 ? sizeof(void*) : sizeof(int32_t);
}

std::string Value(DBHandle key, DBHandle value) {
    int name = 0;
    char type_name[32] = {};
    db_value_info(value, nullptr, &name, type_name, nullptr, nullptr, nullptr);
    std::ostringstream out;
    const char* attribute = _ui_krn_attr_name(key, name);
    out << "  " << (attribute != nullptr ? attribute : "?") << " (" << name << ") " << type_name;
    int kind = 0;
    int count = 0;
    // Large enough and aligned for each form read below: a double, an int32_t or a pointer. For an
    // array it receives the address of the first element.
    alignas(double) unsigned char slot[sizeof(double)] = {};
    // A failed read becomes part of the line instead of ending the test, so the comparison shows
    // which value it was.
    if (db_read_value(key, name, slot, &kind, &count) != 0) {
        out << " unreadable";
        return out.str();
    }
    const int element = kind & ~DB_KIND_ARRAY;
    if (kind & DB_KIND_ARRAY) {
        out << " [" << count << "]";
        const char* elements = *reinterpret_cast<const char* const*>(slot);
        // An array with a null address prints its count alone. For doubles, element 2 is read at
        // byte 16.
        for (int i = 0; elements != nullptr && i < count; ++i) {
            out << ' ' << Element(element, elements + size_t(i) * ElementSize(element));
        }
    } else {
        out << " = " << Element(element, slot);
    }
    return out.str();
}

template <typename T> std::string List(const char* label, const std::vector<T>& values) {
    std::ostringstream out;
    out << "  " << label << ":";
    for (const T& value : values) {
        out << ' ' << value;
    }
    return out.str();
}

// Walks the subkeys of the class root in store order. Order counts as much as content, since the
// result is compared as one string.
std::string Listing() {
    std::ostringstream out;
    const DBHandle root = db_key_by_name("/UI/UI_CLASS");
    out << "classes " << _ui_krn_class_count() << " keys " << db_num_subkeys(root) << "\n";
    for (DBHandle key = db_first_subkey(root); key != DB_NULL_HANDLE; key = db_next_subkey(root, key)) {
        out << db_key_name(key) << " classed " << db_key_in_keyclass(key) << " values " << db_num_values(key)
            << "\n";
        for (int i = 0; i < db_num_values(key); ++i) {
            out << Value(key, db_value_by_index(key, i)) << "\n";
        }
        const ui_class_record* record = ui_krn_class_record(_ui_krn_get_class_id(key));
        if (record == nullptr) {
            // Such a key still shows its values above; only the record part is replaced by this
            // line.
            out << "  no record\n";
            continue;
        }
        out << "  trail bits:";
        for (int action = 0; action <= UI_LAST_USER_ACTION; ++action) {
            // 255 marks an action without a trail bit, so only the others are printed, as
            // action=bit.
            if (record->trail_map[action] != 255) {
                out << ' ' << action << '=' << int(record->trail_map[action]);
            }
        }
        out << "\n" << List("application", record->appl_attrs) << "\n";
        out << List("operations", record->available_operations) << "\n";
        out << List("children", record->children) << "\n";
        out << List("actions", record->actions) << "\n";
        out << "  dependents:";
        for (const ui_dependent_entry& entry : record->dependents) {
            // Only the number of dependents is listed: "12->3" says that three depend on attribute
            // 12.
            out << ' ' << entry.attribute << "->" << entry.dependents.size();
        }
        out << "\n";
    }
    return out.str();
}

TEST(ClassStore, TheStartLeavesTheRecordedClassEntries) {
    ASSERT_TRUE(StartOnce());
    // Stops the test before the recorded listing could be rewritten from a start with another
    // number of classes.
    ASSERT_EQ(_ui_krn_class_count(), 39);
    const std::string listing = Listing();
    const std::filesystem::path recorded =
        std::filesystem::path(UI_CLASSES_FIXTURES) / "class_store.txt";
    const char* update = std::getenv("ULMAR_UPDATE_GOLDEN");
    if (update != nullptr && *update == '1') {
        // The temporary stream is closed at the end of this statement, so the comparison below
        // reads the complete new text and passes in an updating run.
        std::ofstream(recorded) << listing;
    }
    EXPECT_EQ(listing, ulmar::test::read_file(recorded));
}

} // namespace
