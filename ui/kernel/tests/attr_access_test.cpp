// Modify, inquire and free lists on a test class whose methods count their calls.
#include "ui/kernel/attr_access.h"
#include "ui/events/ghost.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

int modify_calls = 0;
int force_answer = 0;

int CountingModify(DBHandle component, int attribute, intptr_t value, int count) {
    ++modify_calls;
    return _ui_attr_modify(component, attribute, value, count);
}

int ForceModify(DBHandle, int, intptr_t, int) {
    return force_answer;
}

// Copies for the caller, as a class's inquire does: texts and arrays in new blocks.
int CopyingInquire(DBHandle component, int attribute, void* value, int* count) {
    int type = 0;
    _ui_krn_attr_data_type(attribute, &type);
    void* stored = nullptr;
    int32_t number = 0;
    const bool array = (type & DB_KIND_ARRAY) != 0;
    const int n =
        _ui_attr_retrieve(component, attribute, array || type == 3 ? &stored : static_cast<void*>(&number));
    if (n < 0) {
        return -1;
    }
    if (array) {
        *count = n;
        if (value != nullptr) {
            auto* copy = static_cast<int32_t*>(getmem(int32_t(n * sizeof(int32_t))));
            std::memcpy(copy, stored, size_t(n) * sizeof(int32_t));
            *static_cast<int32_t**>(value) = copy;
        }
    } else if (type == 3) {
        const char* text = static_cast<const char*>(stored);
        char* copy = static_cast<char*>(getmem(int32_t(std::strlen(text) + 1)));
        std::strcpy(copy, text);
        *static_cast<char**>(value) = copy;
    } else {
        *static_cast<int32_t*>(value) = number;
    }
    return 0;
}

int CounterSetup(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->modify = CountingModify;
    methods->inquire = CopyingInquire;
    methods->force_modify = ForceModify;
    static const int32_t kAttributes[] = {
        uiattr::kHelpTimer,     uiattr::kHelpTag,     uiattr::kPopupMenu, uiattr::kButtonAlignment,
        uiattr::kStartLocation, uiattr::k_GridRow,    uiattr::kNames,     uiattr::kLabels,
        uiattr::kTabStops,      uiattr::kOrientation, uiattr::kLabel};
    _ui_krn_add_appl_attrs(class_key, kAttributes, int(std::size(kAttributes)));
    return _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kLabels, 0);
}

class AttributeAccess : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        modify_calls = 0;
        force_answer = 0;
        const int id = _ui_krn_class_count();
        ASSERT_EQ(_ui_krn_add_class(_ui_krn_class_root(), "Counter", id, CounterSetup), 0);
        dialog_ = db_add_key_by_handle(root_, "dlg", DB_DIRECT_KEY);
        counter_ = db_add_key_by_handle(dialog_, "counter", DB_DIRECT_KEY);
        ASSERT_EQ(_ui_attr_modify(counter_, uiattr::k_ClassId, id, 0), 0);
        ASSERT_EQ(_ui_attr_modify(counter_, uiattr::k_DeviceValue, intptr_t(dialog_), 0), 0);
        ASSERT_EQ(_ui_attr_modify(counter_, uiattr::kHelpTimer, 5, 0), 0);
        ASSERT_EQ(_ui_attr_modify(counter_, uiattr::kHelpTag, intptr_t("tag"), 0), 0);
        ASSERT_EQ(_ui_attr_modify(counter_, uiattr::kPopupMenu, intptr_t(""), 0), 0);
        static const char* const kNames[] = {"a", "b", "c", "d"};
        ASSERT_EQ(_ui_attr_modify(counter_, uiattr::kNames, intptr_t(kNames), 4), 0);
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
    DBHandle counter_ = DB_NULL_HANDLE;
};

TEST_F(AttributeAccess, ModifyChecksValuesAndSkipsUnchangedOnes) {
    static const char16_t* const kThree[] = {u"x", u"y", u"z"};
    struct Case {
        const char* what;
        std::function<int(DBHandle)> modify;
        int result;
        int calls;
        const char* message; // part of the report, null for none
    };
    const Case cases[] = {
        {"Int32 to its current value", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kHelpTimer, 5, 0); },
         0, 0, nullptr},
        {"Int32 to a new value", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kHelpTimer, 6, 0); }, 0, 1,
         nullptr},
        {"Ascii to the same text", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kHelpTag, "tag", 0); },
         0, 1, nullptr},
        {"empty Ascii over an empty one",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kPopupMenu, "", 0); }, 0, 0, nullptr},
        {"ButtonAlignment 9", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 9, 0); }, 0,
         1, nullptr},
        {"ButtonAlignment 91", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 91, 0); },
         0, 1, nullptr},
        {"ButtonAlignment 914",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 914, 0); }, 0, 1, nullptr},
        {"ButtonAlignment 9146",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 9146, 0); }, 0, 1, nullptr},
        {"ButtonAlignment 10", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 10, 0); },
         -1, 0, "Invalid button alignment attribute: 10"},
        {"ButtonAlignment 915",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 915, 0); }, -1, 0,
         "Invalid button alignment attribute: 915"},
        {"ButtonAlignment 9156",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 9156, 0); }, -1, 0,
         "Invalid button alignment attribute: 9156"},
        {"ButtonAlignment 0", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kButtonAlignment, 0, 0); },
         -1, 0, "Invalid value found modifying attribute: ButtonAlignment, of component: counter@dlg"},
        {"StartLocation 99", [](DBHandle c) { return _ui_krn_modify(c, uiattr::kStartLocation, 99, 0); }, -1,
         0, "Invalid value: 99, found for attribute: StartLocation"},
        {"_GridRow 40", [](DBHandle c) { return _ui_krn_modify(c, uiattr::k_GridRow, 40, 0); }, 0, 1,
         "Invalid value (40),found for attribute: _GridRow"},
        {"Labels(3) against Names(4)",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kLabels, 3, kThree, 0); }, -1, 0,
         "Array count mismatch for attribute: Labels, against attribute: Names, for component: counter@dlg"},
        {"Labels with no elements",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kLabels, 0, nullptr, 0); }, 0, 1, nullptr},
        {"_LabelMsgID without text",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::k_LabelMsgID, 0xabcd, 0); }, -1, 0,
         "Cannot find message id 0000abcd found modifying component: counter@dlg"},
        {"an attribute the class does not list",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kRows, 3, 0); }, -1, 0,
         "Attribute: Rows, cannot be programmatically modified for component: counter@dlg"},
        {"a kernel attribute stops the list",
         [](DBHandle c) {
             return _ui_krn_modify(c, uiattr::k_ClassParts, nullptr, uiattr::kHelpTimer, 9, 0);
         },
         -1, 0, "ui_modify: Found unknown attribute: (787), accessing component: counter@dlg"},
        {"a kernel attribute stops a class-level list as well",
         [](DBHandle c) {
             return _ui_krn_class_modify(c, uiattr::k_ClassParts, nullptr, uiattr::kHelpTimer, 9, 0);
         },
         -1, 0, "ui_modify: Found unknown attribute: (787), accessing component: counter@dlg"},
        {"a failed item does not stop the list",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::kStartLocation, 99, uiattr::kHelpTimer, 8, 0); },
         -1, 1, nullptr},
        {"an action after a failed item decides",
         [](DBHandle c) {
             return _ui_krn_modify(c, uiattr::kStartLocation, 99, uiattr::k_Action, 4, nullptr, nullptr,
                                   nullptr, 0);
         },
         0, 0, nullptr},
        // An unknown operation's arguments cannot be passed over: the list ends there.
        {"_Operation 2449, then HelpTimer",
         [](DBHandle c) { return _ui_krn_modify(c, uiattr::k_Operation, 2449, uiattr::kHelpTimer, 9, 0); },
         -1, 0, "Found unknown operation: (2449)"},
    };
    for (const Case& c : cases) {
        modify_calls = 0;
        int result = 0;
        const std::string errors = Errors([&] { result = c.modify(counter_); });
        EXPECT_EQ(result, c.result) << c.what << ": " << errors;
        EXPECT_EQ(modify_calls, c.calls) << c.what;
        if (c.message != nullptr) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        }
    }
    EXPECT_EQ(_ui_attr_retrieve_int(counter_, uiattr::k_GridRow), 40);
    EXPECT_EQ(_ui_attr_retrieve_int(counter_, uiattr::kButtonAlignment), 9146);
    EXPECT_EQ(_ui_attr_retrieve_int(counter_, uiattr::kHelpTimer), 8);
}

int CreationList(DBHandle component, ...) {
    va_list list;
    va_start(list, component);
    const int result = _ui_krn_appl_vmodify(component, 0, list);
    va_end(list);
    return result;
}

TEST_F(AttributeAccess, ACreationListNeedsBothGridRowAndColumn) {
    int result = 0;
    const std::string errors = Errors([&] { result = CreationList(counter_, uiattr::k_GridRow, 1, 0); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("_ui_krn_appl_vmodify - Only single UI_grid_row_Attr or UI_grid_col_Attr given"),
              std::string::npos)
        << errors;
    EXPECT_EQ(Errors([&] { EXPECT_EQ(CreationList(counter_, uiattr::kHelpTimer, 7, 0), 0); }), "");
}

TEST_F(AttributeAccess, ForceModifyDecidesForUnchangedValues) {
    force_answer = 1;
    EXPECT_EQ(_ui_krn_modify(counter_, uiattr::kHelpTimer, 5, 0), 0);
    EXPECT_EQ(modify_calls, 1);
}

TEST_F(AttributeAccess, PlaceHoldersTakeEveryAttribute) {
    const DBHandle holder = db_add_key_by_handle(dialog_, "holder", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(holder, uiattr::k_ClassId, UI_CLASS_PHOLDER, 0), 0);
    EXPECT_EQ(Errors([&] { EXPECT_EQ(_ui_krn_modify(holder, uiattr::kLabel, u"text", 0), 0); }), "");
}

TEST_F(AttributeAccess, InquireCopiesAndRetrieveFreesWithItsFrame) {
    int32_t timer = 0;
    char* tag = nullptr;
    int count = -1;
    EXPECT_EQ(_ui_krn_inquire(counter_, uiattr::kHelpTimer, &timer, uiattr::kHelpTag, &tag, uiattr::kNames,
                              &count, nullptr, 0),
              0);
    EXPECT_EQ(timer, 5);
    EXPECT_STREQ(tag, "tag");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(_ui_krn_free(uiattr::kHelpTag, &tag, 0), 0);
    EXPECT_EQ(tag, nullptr);

    const std::string errors = Errors([&] {
        EXPECT_EQ(_ui_krn_inquire(counter_, uiattr::kHelpTimer, nullptr, uiattr::kNames, nullptr, nullptr,
                                  uiattr::kRows, &timer, 0),
                  -1);
    });
    EXPECT_NE(errors.find("NULL argument found inquiring attribute: HelpTimer, for component: counter@dlg"),
              std::string::npos);
    EXPECT_NE(
        errors.find("NULL argument found for count inquiring attribute: Names, for component: counter@dlg"),
        std::string::npos);
    EXPECT_NE(errors.find("Cannot programmatically inquire attribute: Rows, of component: counter@dlg"),
              std::string::npos);
}

int Retrieve(DBHandle component, ...) {
    va_list list;
    va_start(list, component);
    const int result = _ui_krn_vretrieve(component, list);
    va_end(list);
    return result;
}

// A retrieve takes the blocks of texts and arrays into its frame and reads a number's variable no
// further than the number: here the variable ends a page that no readable page follows.
TEST_F(AttributeAccess, RetrieveReadsANumbersVariableNoFurtherThanTheNumber) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    auto* timer = reinterpret_cast<int32_t*>(static_cast<char*>(pages) + page - sizeof(int32_t));
    char* tag = nullptr;
    int count = -1;
    _ui_krn_push_retrieve_frame();
    EXPECT_EQ(Retrieve(counter_, uiattr::kHelpTag, &tag, uiattr::kHelpTimer, timer, uiattr::kNames, &count,
                       nullptr, 0),
              0);
    EXPECT_EQ(*timer, 5);
    EXPECT_STREQ(tag, "tag");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(_ui_krn_pop_retrieve_frame(), 0);
    munmap(pages, 2 * page);
}

TEST_F(AttributeAccess, TraceCutsALongTextAsTheOperationTraceDoes) {
    const std::u16string wide(1100, u'w');
    const std::string narrow(1100, 'n');
    const std::string wide_trace = Errors([&] {
        _ui_krn_attr_value_text(counter_, uiattr::kLabel, intptr_t(wide.c_str()), 0, 0);
    });
    EXPECT_NE(wide_trace.find("Label: \"" + std::string(1024, 'w') + "...\"\n"), std::string::npos)
        << wide_trace.substr(0, 120);
    const std::string narrow_trace = Errors([&] {
        _ui_krn_attr_value_text(counter_, uiattr::kHelpTag, intptr_t(narrow.c_str()), 0, 0);
    });
    EXPECT_NE(narrow_trace.find("HelpTag: \"" + std::string(1024, 'n') + "...\"\n"), std::string::npos);
    const std::string short_trace = Errors([&] {
        _ui_krn_attr_value_text(counter_, uiattr::kLabel, intptr_t(u"ok"), 0, 0);
        _ui_krn_attr_value_text(counter_, uiattr::kLabel, 0, 0, 0);
    });
    EXPECT_NE(short_trace.find("Label: \"ok\"\n"), std::string::npos);
    EXPECT_NE(short_trace.find("Label: NULL\n"), std::string::npos);
}

TEST_F(AttributeAccess, TraceOfALongArrayStopsAfter256Items) {
    std::vector<int32_t> stops(300);
    for (int i = 0; i < 300; ++i) {
        stops[size_t(i)] = i;
    }
    _ui_set_debug_apis(1);
    const std::string trace =
        Errors([&] { EXPECT_EQ(_ui_krn_modify(counter_, uiattr::kTabStops, 300, stops.data(), 0), 0); });
    _ui_set_debug_apis(0);
    EXPECT_EQ(trace.rfind("%UIMSG-APPLICATION-INFO, Modify Counter <counter@dlg> TabStops: 300 items\n", 0),
              0u)
        << trace.substr(0, 200);
    EXPECT_NE(trace.find("    Item [255]: 255\n"), std::string::npos);
    EXPECT_EQ(trace.find("    Item [256]: "), std::string::npos);
    EXPECT_NE(trace.find("    Item [256] ... Item [299]\n"), std::string::npos);
    const std::string flag = Errors([&] {
        _ui_set_debug_apis(1);
        EXPECT_EQ(_ui_krn_modify(counter_, uiattr::kOrientation, 1, 0), 0);
        _ui_set_debug_apis(0);
    });
    EXPECT_EQ(flag, "%UIMSG-APPLICATION-INFO, Modify Counter <counter@dlg> Orientation: TRUE\n");
}

} // namespace

namespace {

int Apply(DBHandle component, int copy, ...) {
    va_list list;
    va_start(list, copy);
    const int result = _ui_krn_appl_vmodify(component, copy, list);
    va_end(list);
    return result;
}

DBHandle Node(DBHandle source, int class_id, int filter, ...) {
    va_list list;
    va_start(list, filter);
    const DBHandle node = _ui_krn_create_attr_node(source, class_id, filter, list);
    va_end(list);
    return node;
}

TEST_F(AttributeAccess, CreationListsPlaceInGridsOnlyWithRowAndColumn) {
    struct Case {
        const char* what;
        std::function<int(DBHandle)> apply;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"no grid items", [](DBHandle c) { return Apply(c, 1, uiattr::kHelpTimer, 12, 0); }, 0, nullptr},
        {"row without column", [](DBHandle c) { return Apply(c, 0, uiattr::k_GridRow, 2, 0); }, -1,
         "_ui_krn_appl_vmodify - Only single UI_grid_row_Attr or UI_grid_col_Attr given in arg list\n"},
        {"row and column outside a layout",
         [](DBHandle c) { return Apply(c, 0, uiattr::k_GridRow, 2, uiattr::k_GridCol, 1, 0); }, -1,
         "_ui_krn_appl_vmodify - component 'counter@dlg' is not in a Layout or Dialog"},
        {"an attribute the class does not list", [](DBHandle c) { return Apply(c, 1, uiattr::kRows, 3, 0); },
         0, "Attribute: Rows is not valid for component: counter@dlg"},
    };
    for (const Case& c : cases) {
        int result = 0;
        const std::string errors = Errors([&] { result = c.apply(counter_); });
        EXPECT_EQ(result, c.result) << c.what;
        if (c.message != nullptr) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        }
    }
    EXPECT_EQ(_ui_attr_retrieve_int(counter_, uiattr::kHelpTimer), 12);
}

TEST_F(AttributeAccess, CreationNodeKeepsWhatTheFilterLets) {
    const int counter_class = _ui_krn_get_class_id(counter_);
    const DBHandle all = Node(DB_NULL_HANDLE, counter_class, 0, uiattr::kHelpTimer, 3, uiattr::k_InstancePos,
                              4, uiattr::kVisible, 1, 0);
    ASSERT_NE(all, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(all), "__dummy");
    EXPECT_EQ(_ui_attr_retrieve_int(all, uiattr::kVisible), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(all, uiattr::k_InstancePos), 4);
    db_del_key(all);
    // With the filter: no internal names, and only what the class stores a default for.
    ASSERT_EQ(_ui_attr_modify(_ui_krn_get_class_by_id(counter_class), uiattr::kVisible, 0, 0), 0);
    const DBHandle some = Node(DB_NULL_HANDLE, counter_class, 1, uiattr::kHelpTimer, 3, uiattr::k_InstancePos,
                               4, uiattr::kVisible, 1, 0);
    ASSERT_NE(some, DB_NULL_HANDLE);
    EXPECT_EQ(db_num_values(some), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(some, uiattr::kVisible), 1);
    db_del_key(some);
    std::string errors =
        Errors([&] { EXPECT_EQ(Node(DB_NULL_HANDLE, counter_class, 0, uiattr::k_X, 4, 0), DB_NULL_HANDLE); });
    EXPECT_NE(errors.find("ui_do_operation: Found unknown attribute: (789)"), std::string::npos) << errors;
    EXPECT_EQ(db_key_by_name("/__dummy"), DB_NULL_HANDLE);
}

// An operation's pair list: each public id comes back for its value to be read; the first id outside
// the public range ends the list with a failed status and names itself.
TEST_F(AttributeAccess, PairListsPassPublicIdsAndStopAtTheFirstOther) {
    const int last_public = UI_ATTR_FIRST_INTERNAL - 1;
    struct Case {
        const char* what;
        std::vector<intptr_t> words; // id, value, ..., 0
        std::vector<int> ids;        // the ids handed back before the end
        int status;
        const char* message;
    } cases[] = {
        {"empty", {0}, {}, 0, nullptr},
        {"both ends of the public range", {1, 10, last_public, 11, 0}, {1, last_public}, 0, nullptr},
        {"first internal id", {5, 1, UI_ATTR_FIRST_INTERNAL, 2, 7, 3, 0}, {5}, -1, "Found unknown attribute: (776)"},
        {"negative id first", {-3, 1, 5, 2, 0}, {}, -1, "Found unknown attribute: (-3)"},
        {"far past the range", {7, 1, 100000, 2, 0}, {7}, -1, "Found unknown attribute: (100000)"},
    };
    for (const Case& c : cases) {
        ui_krn_args cursor(c.words.data());
        int status = 0;
        std::vector<int> ids;
        const std::string errors = Errors([&] {
            for (int id = _ui_krn_next_attr("Pairs", counter_, &cursor, &status); id != 0;
                 id = _ui_krn_next_attr("Pairs", counter_, &cursor, &status)) {
                ids.push_back(id);
                (void)cursor.next_int();
            }
        });
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        if (c.message != nullptr) {
            EXPECT_NE(errors.find(std::string("Pairs: ") + c.message), std::string::npos) << c.what << ": " << errors;
        } else {
            EXPECT_EQ(errors, "") << c.what;
        }
    }
}

TEST_F(AttributeAccess, ClassDefaultsAreCopiesOrNeutralValues) {
    const int counter_class = _ui_krn_get_class_id(counter_);
    int32_t x = 0;
    EXPECT_EQ(_ui_krn_inquire_class_default(counter_class, uiattr::k_X, &x), 1);
    EXPECT_EQ(x, -32768);
    char* name = nullptr;
    EXPECT_EQ(_ui_krn_inquire_class_default(counter_class, uiattr::k_ClassName, &name), 0);
    EXPECT_STREQ(name, "Counter");
    freemem(name);
    int32_t selected = 0;
    EXPECT_EQ(_ui_krn_inquire_class_default(counter_class, uiattr::k_SelectedItem, &selected), 0);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(_ui_krn_inquire_class_default(counter_class, uiattr::k_LabelMsgID, nullptr), -1);
    EXPECT_EQ(_ui_krn_inquire_class_default(counter_class, uiattr::kRows, nullptr), -1);
    EXPECT_EQ(_ui_krn_inquire_class_default(200, uiattr::k_X, nullptr), -1);
}

// A part whose inquire notification fails; the parts above it pass theirs on.
int FailingNotify(DBHandle, int) {
    return -1;
}

int FailingPartSetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->inquire_notify = FailingNotify;
    return 0;
}

// A failure deep in the sub-components is reported once, naming the part that failed, and the inquire
// fails without the class being asked.
TEST_F(AttributeAccess, ANestedSubComponentFailureIsReportedOnce) {
    const int failing_class = _ui_krn_class_count();
    ASSERT_EQ(_ui_krn_add_class(_ui_krn_class_root(), "FailingPart", failing_class, FailingPartSetup), 0);
    const DBHandle middle = db_add_key_by_handle(counter_, "middle", DB_DIRECT_KEY);
    const DBHandle deep = db_add_key_by_handle(middle, "deep", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(middle, uiattr::k_ClassId, _ui_krn_get_class_id(counter_), 0), 0);
    ASSERT_EQ(_ui_attr_modify(deep, uiattr::k_ClassId, failing_class, 0), 0);
    for (DBHandle part : {middle, deep}) {
        ASSERT_EQ(_ui_attr_modify(part, uiattr::kHelpTimer, 1, 0), 0);
    }
    const int32_t middle_parts[] = {int32_t(middle)};
    const int32_t deep_parts[] = {int32_t(deep)};
    ASSERT_EQ(_ui_attr_modify(counter_, uiattr::k_SubComponents, intptr_t(middle_parts), 1), 0);
    ASSERT_EQ(_ui_attr_modify(middle, uiattr::k_SubComponents, intptr_t(deep_parts), 1), 0);

    int32_t timer = 0;
    const std::string errors =
        Errors([&] { EXPECT_EQ(_ui_krn_inquire(counter_, uiattr::kHelpTimer, &timer, 0), -1); });
    const std::string report = "_ui_krn_vinquire_sub_components - failed to inquire: HelpTimer, for sub-component: ";
    const size_t first = errors.find(report);
    ASSERT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find(report, first + 1), std::string::npos) << errors;
    EXPECT_EQ(errors.compare(first + report.size(), std::strlen("deep"), "deep"), 0) << errors;
    EXPECT_NE(errors.find("for sub-components of component: counter@dlg"), std::string::npos) << errors;
    EXPECT_EQ(timer, 0);
}

// What a recording ghost session is told of a modify: the component named at that time.
std::vector<std::string> ghost_names;
int ghost_records = 0;

int RecordModifiedName(int kind, va_list* arguments) {
    if (kind == 9) {
        ++ghost_records;
        const DBHandle component = va_arg(*arguments, DBHandle);
        const char* name = db_key_name(component);
        ghost_names.push_back(name != nullptr ? std::string(name) + "@" + db_key_name(db_parent_key(component))
                                              : "");
    }
    return 0;
}

int Recording() {
    return 1;
}

// A new file name that replaces its component, as loading another resource does.
int ReplacingModify(DBHandle component, int attribute, intptr_t value, int count) {
    ++modify_calls;
    if (attribute == uiattr::kFileName) {
        db_del_key(component);
        return 0;
    }
    return _ui_attr_modify(component, attribute, value, count);
}

// A recorded modify names the component, or the copy of it when the modify replaced it; the copy goes
// once the record is made; a value already held is neither applied nor recorded.
TEST_F(AttributeAccess, GhostRecordsNameAReplacedComponentByItsCopy) {
    static const ui_ghost_hooks kHooks = {RecordModifiedName, nullptr, nullptr, Recording, nullptr, nullptr};
    ghost_names.clear();
    ghost_records = 0;
    _ui_ghost_set_hooks(&kHooks);
    const DBHandle root = db_key_by_name("/");
    const std::string root_name = db_key_name(root) != nullptr ? db_key_name(root) : "";
    EXPECT_EQ(_ui_krn_attr_modify(counter_, uiattr::kHelpTimer, 5, 0, ReplacingModify, 1), 0);
    EXPECT_EQ(ghost_records, 0);
    EXPECT_EQ(_ui_krn_attr_modify(counter_, uiattr::kHelpTimer, 6, 0, ReplacingModify, 1), 0);
    EXPECT_EQ(_ui_krn_attr_modify(counter_, uiattr::kFileName, intptr_t("other.res"), 0, ReplacingModify, 1),
              0);
    _ui_ghost_set_hooks(nullptr);
    EXPECT_FALSE(db_key_is_valid(counter_));
    const std::vector<std::string> expected = {"counter@dlg", "counter@" + root_name};
    EXPECT_EQ(ghost_names, expected);
    EXPECT_EQ(db_key_by_name("/counter"), DB_NULL_HANDLE);
}

// An Accelerator default answers the text of the class's key code, not a text stored beside it.
TEST_F(AttributeAccess, AnAcceleratorDefaultIsTheTextOfTheKeyCode) {
    const int counter_class = _ui_krn_get_class_id(counter_);
    const DBHandle class_key = _ui_krn_get_class_by_id(counter_class);
    const uint32_t code = uint32_t('K') | 0x20000;
    ASSERT_EQ(_ui_attr_modify(class_key, uiattr::kAcceleratorCode, intptr_t(code), 0), 0);
    ASSERT_EQ(_ui_attr_modify(class_key, uiattr::kAccelerator, intptr_t(u"stale"), 0), 0);
    char16_t* text = nullptr;
    EXPECT_EQ(_ui_krn_inquire_class_default(counter_class, uiattr::kAccelerator, &text), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), std::u16string(_ui_key_to_text(code, 0, 0)));
    EXPECT_NE(std::u16string(text), u"stale");
    freemem(text);
    EXPECT_EQ(_ui_krn_inquire_class_default(counter_class, uiattr::kAccelerator, nullptr), 1);
}

} // namespace
