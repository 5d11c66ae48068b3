// MenuPane from resource text, posted as a popup and driven by injected input and its operations:
// the changes it refuses, its items and their sensitivity, its measurement and columns, scrolling,
// where it opens, what closes it, and the keys and mnemonics that move its highlight.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "ui/menus/tests/attribute_list_kinds.h"
#include "ui/menus/tests/image_calls.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/commands/commands.h"
#include "ui/events/desktop_services.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/methods.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/push_button.h"
#include "ui/menus/tests/insensitive_look.h"
#include "ui/native/routing.h"
#include "ui/native/text/composite_label.h"
#include "ui/menus/tests/part_contexts.h"
#include "ui/native/events.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;

// A second dialog beside the pane's, with one button "go".
int CreateOtherDialog(const std::string& name) {
    // The one name serves as device name and as the name of its Dialog, so the dialog component
    // can be looked up with component(name, name). A caller has to destroy this device itself,
    // since the fixture's TearDown knows only the pane's own device.
    return ui_testing::create_device(name, "(Dialog " + name +
                                               " (Components (PushButton go)) (Resources (.Label \"Other\")"
                                               " (go.Label \"Go\") (.Layout (Grid (Rows 1) (Cols 1) go))))");
}

using win::test::KeyAction;

// Operation numbers for ui_do_operation. What follows the number in a call depends on the
// operation: the key operation takes a packed key and an int pointer for its answer, the add and
// insert operations take counts and arrays. The enum is unscoped over int, so a constant is passed
// as a plain int.
enum : int {
    kMenuItemKeyOp = 2016,
    kMenuAddItemOp = 2017,
    kMenuAddItemsOp = 2018,
    kMenuInsertItemsOp = 2020,
    kMenuDelItemOp = 2021,
    kMenuPointerTrackOp = 2023,
    kMenuPopupOp = 2024,
    kMenuCloseOp = 2025,
    kMoveComponentOp = 2086,
    kSetComponentAnchorPosOp = 2158,
    kPopupMenuAllowedOp = 2172,
    kUpdateComponentsOp = 2206,
    kReparentComponentOp = 2368,
};
// This action has no short name, so Log writes it by number. The expected text "ctx 128" in the
// sensitivity test therefore depends on this constant being 128.
constexpr int kSensitivityAction = UI_FIRST_USER_ACTION;
// A packed key has the key in its upper 16 bits and the character in its lower 16. Arrows and
// Escape carry no character, so their lower half stays 0: 7 << 16 is 0x00070000. The mnemonic test
// fills both halves.
constexpr uint32_t kDown = 7u << 16;
constexpr uint32_t kUp = 6u << 16;
constexpr uint32_t kLeft = 4u << 16;
constexpr uint32_t kEscape = 1u << 16;

// The callbacks below append to this list in the order the actions run. It is shared by the whole
// file: SetUp empties it before a test and Take empties it whenever it is read.
std::vector<std::string> fired;

// Both arguments are the client pointers given at registration: the first is the component's name
// as text, the second is the action number cast to a pointer. An entry looks like "save ARM", or
// "ctx 128" for an action without a short name.
int Log(void* name, void* action) {
    const char* action_name = _ui_action_short_name(int(intptr_t(action)));
    fired.push_back(std::string(static_cast<const char*>(name)) + " " +
                    (action_name != nullptr ? std::string(action_name) : std::to_string(intptr_t(action))));
    return 0;
}

// Clearing k_Closing from inside CLOSE_NOTIFY is how an application vetoes the closing: the pane
// looks at the flag after the action has run and stays posted. The handle travels as the client
// pointer, so it is cast back through uintptr_t.
int ClearClosing(void* pane, void*) {
    _ui_attr_modify(DBHandle(uintptr_t(pane)), uiattr::k_Closing, 0, 0);
    fired.push_back("ctx CLOSE_NOTIFY");
    return 0;
}

// The toolkit is started once for the suite, and a test then builds its own device. The helpers
// and the device name are static so that captureless lambdas, which the case tables store as plain
// function pointers, can call them without a fixture object.
class MenuPanes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override { fired.clear(); }
    // Many tests destroy their device themselves, so the dialog is looked up first and destroyed
    // only if it is still there, as after a failed ASSERT. Running the queue afterwards keeps
    // leftover actions from reaching the next test.
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
        ui_testing::run_until_idle();
    }
    // A dialog with one button and the popup pane "ctx" of the given items; a device's resource text is
    // read once per name, so every dialog gets a new name.
    static void Create(const std::string& items, const std::string& resources = "", const std::string& extra = "") {
        device = "m" + std::to_string(++made);
        // The three arguments are pasted in as raw resource text, with extra last inside the
        // pane's Resources. An extra that starts with "))" can therefore close the pane and open
        // another one, whose own Resources are then closed by the "))" appended here; the menu
        // stack test adds its pane "two" that way.
        const std::string text = "(Dialog " + device + " (Components (PushButton start) (ScrollBar bar))" +
                                 " (Resources (.Label \"Menus\") (start.Label \"Start\")" +
                                 " (.Layout (Grid (Rows 1 1) (Cols 1) start bar))))" +
                                 " (MenuPane ctx (Components " + items + ") (Resources " + resources + " " + extra +
                                 "))";
        // ASSERT macros need a function returning void, which is why Create returns nothing. A
        // failure here leaves Create and marks the test as failed, but does not by itself leave
        // the test that called it.
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
    }
    static DBHandle C(const char* name) { return ui_testing::component(device, name); }
    static DBHandle Pane() { return C("ctx"); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    static int Op(int operation) { return ui_do_operation(device.c_str(), "ctx", operation); }
    // Posting and closing show in k_Managed, not in the answer of the operation. A popup can
    // answer 0 and still leave the pane unposted, so tests ask this as well.
    static bool Posted() { return _ui_attr_retrieve_int(Pane(), uiattr::k_Managed) == 1; }
    // The popup may be put behind actions that are already queued, so the queue is run before
    // anything is checked. The value returned is the operation's own answer, taken before the
    // queue ran.
    static int Post() {
        const int result = Op(kMenuPopupOp);
        ui_testing::run_until_idle();
        return result;
    }
    // One packed value per item, in item order: rows in the upper half, row height in the lower.
    // PackedRows and PackedHeight take them apart.
    static std::vector<int32_t> Heights() { return menu_pane::IntArray(Pane(), menu_pane::k_ItemHeight); }
    // The return value says whether the operation ran; *answer says what became of the key. It is
    // 0 when the pane stays open and 1 when the pane is to close or the key found no item to move
    // to. Callers preset it to -1 so that an unwritten answer shows.
    static int Key(uint32_t key, int* answer) {
        return ui_do_operation(device.c_str(), "ctx", kMenuItemKeyOp, int(key), answer);
    }
    // The name pointer itself is registered as client data and read again when the action runs, so
    // callers pass string literals, which live long enough. Passing the c_str() of a temporary
    // string would leave Log reading freed memory.
    static void Watch(const char* name, std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(_ui_krn_class_add_action(C(name), action, reinterpret_cast<void*>(Log),
                                               const_cast<char*>(name), reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    // The queue runs first so that activations still waiting in it are included. The swap leaves
    // the shared list empty, so a second Take in the same test reports only what happened since
    // the first.
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    // Null until the pane has been realized with an outer view, so tests assert on it before
    // reading positions. It is fetched again after a new posting rather than kept, because the
    // parts belong to the pane and not to the test.
    static uiNativeWindow* Window() {
        const menu_pane::Parts* parts = menu_pane::PartsOf(Pane());
        return parts != nullptr && parts->outer != nullptr ? parts->outer->window : nullptr;
    }
    static inline std::string device;
    static inline int made = 0;
};

// Items are addressed by index in the selection checks: open is 0, save is 1, quit is 2. The
// labels give open the mnemonic O and quit the mnemonic X, while save has none.
const char kThree[] = "(PushButton open) (PushButton save) (PushButton quit)";
const char kThreeLabels[] = "(open.Label \"&Open\") (save.Label \"Save\") (quit.Label \"E&xit\")";

// --- component, attributes, life cycle

TEST_F(MenuPanes, RefusesTheAttachmentsAndTheOverlayPlaneOnceManaged) {
    Create(kThree, kThreeLabels);
    EXPECT_EQ(ui_modify(device.c_str(), "ctx", uiattr::kAttachTop, 1, 0), -1);
    EXPECT_EQ(Int("ctx", uiattr::kAttachTop), 0) << "nothing changes";
    // Writing 0 before the posting and 1 after it makes the last check meaningful: the plane still
    // reads 0, so the second write was refused and left nothing behind.
    EXPECT_EQ(_ui_krn_class_modify(Pane(), uiattr::k_OverlayPlane, intptr_t(0), 0), 0) << "before managing";
    ASSERT_EQ(Post(), 0);
    ASSERT_TRUE(Posted());
    EXPECT_EQ(_ui_krn_class_modify(Pane(), uiattr::k_OverlayPlane, intptr_t(1), 0), -1) << "once managed";
    EXPECT_EQ(Int("ctx", uiattr::k_OverlayPlane), 0);
}

TEST_F(MenuPanes, AParentOfNoneIsRememberedAndTheParentNameIsAFreshCopy) {
    Create(kThree, kThreeLabels);
    // The pointer starts as a value that is not null, so reading nullptr afterwards proves that
    // the inquiry wrote its answer.
    char* name = reinterpret_cast<char*>(1);
    ASSERT_EQ(ui_inquire(device.c_str(), "ctx", uiattr::k_ParentName, &name, 0), 0);
    EXPECT_EQ(name, nullptr) << "no parent";
    ASSERT_EQ(Post(), 0);
    ASSERT_EQ(ui_inquire(device.c_str(), "ctx", uiattr::k_ParentName, &name, 0), 0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "ctx") << "a popped-up pane is its own parent";
    // The returned text must not be the key's own name storage, because the caller owns it and
    // frees it on the next line. Handing out the database's pointer would make that freemem
    // destroy the component's name.
    EXPECT_NE(static_cast<const void*>(name), static_cast<const void*>(db_key_name(Pane())));
    freemem(name);
    ASSERT_EQ(Op(kMenuCloseOp), 0);
    // The pane is its own parent while popped up. Setting the parent to none after closing stores
    // the former parent in k_LastParent, here the pane itself, and unrealizes the pane.
    ASSERT_EQ(_ui_krn_class_modify(Pane(), uiattr::k_Parent, intptr_t(DB_NULL_HANDLE), 0), 0);
    // The handle is kept in an int attribute. Going back through uint32_t turns it into a handle
    // again without sign extension.
    EXPECT_EQ(DBHandle(uint32_t(Int("ctx", uiattr::k_LastParent))), Pane());
    EXPECT_FALSE(menu_pane::Realized(Pane())) << "the family is torn down";
}

TEST_F(MenuPanes, AllowsNoRightButtonPopupOverItself) {
    Create(kThree, kThreeLabels);
    // Starting at -1 separates a written 0, meaning no popup allowed, from an answer that was not
    // written.
    int allowed = -1;
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kPopupMenuAllowedOp, &allowed), 0);
    EXPECT_EQ(allowed, 0);
}

TEST_F(MenuPanes, CreationLoadsThePaneImagesAndDestructionDropsThem) {
    struct Case {
        const char* resources;
        std::vector<std::string> created;
        std::vector<std::string> destroyed;
    };
    // The second case names three symbols but the middle image is empty, so two symbol images are
    // loaded between the cursor and the bitmap. Destruction has its own order: symbols, then the
    // bitmap, and the cursor last, although the cursor was loaded first. The third case has only
    // empty names and expects no call in either direction.
    const Case cases[] = {
        {"(.Cursor \"pane hand\")", {"cursor pane hand"}, {"destroy pane hand"}},
        {"(.Cursor \"pane hand\") (.Bitmap \"pane logo\") (.SymbolNames \"a\" \"b\" \"c\")"
         " (.SymbolImages \"pane a\" \"\" \"pane c\")",
         {"cursor pane hand", "image pane a", "image pane c", "image pane logo"},
         {"destroy pane a", "destroy pane c", "destroy pane logo", "destroy pane hand"}},
        {"(.Cursor \"\") (.Bitmap \"\") (.SymbolNames \"a\") (.SymbolImages \"\")", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        // The recorder is set up before Create so that it hears the loading, and it lives until
        // the end of the loop body, past the destruction. The image names start with "pane " so
        // that the filter leaves out images loaded for other components.
        ImageCalls calls;
        Create(kThree, std::string(kThreeLabels) + " " + c.resources);
        EXPECT_EQ(ImageCalls::of("pane "), c.created) << "empty names are skipped";
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
        EXPECT_EQ(ImageCalls::of("pane "), c.destroyed) << "the symbol images first, then the Bitmap and Cursor";
    }
}

// --- items, sensitivity, command update

std::vector<std::string> ItemNames(DBHandle pane) {
    // The list follows the pane's item order, so comparing it checks the order as well as the set.
    // Names are copied into strings, which stay valid after the items are gone.
    std::vector<std::string> names;
    for (const DBHandle item : menu_pane::Items(pane)) {
        names.emplace_back(db_key_name(item));
    }
    return names;
}

TEST_F(MenuPanes, AddItemsMakesTheOthersWhenOneFailsAndAnswersTheFailure) {
    struct Case {
        std::vector<const char*> names;
        std::vector<uintptr_t> classes;
        int answer;
        std::vector<std::string> items;
    };
    // The class array holds integers that are either a class number or the address of a class
    // name, so names are cast to fit beside constants such as UI_CLASS_SEPARATOR.
    const auto name = [](const char* text) { return reinterpret_cast<uintptr_t>(text); };
    // In the first case "b" has an unknown class, so "a" and "c" are added and the answer is -1.
    // In the third a null name and the name "open", which the pane already has, both fail, and
    // only "a" is added. The last case has no failure and mixes a class name with a class number.
    const Case cases[] = {
        {{"a", "b", "c"}, {name("PushButton"), name("NoSuchClass"), UI_CLASS_SEPARATOR}, -1,
         {"open", "save", "quit", "a", "c"}},
        {{"a", "b"}, {UI_CLASS_DIALOG, UI_CLASS_PUSH_BUTTON}, -1, {"open", "save", "quit", "b"}},
        {{"a", nullptr, "open"}, {UI_CLASS_PUSH_BUTTON, UI_CLASS_PUSH_BUTTON, UI_CLASS_PUSH_BUTTON}, -1,
         {"open", "save", "quit", "a"}},
        {{"a", "b"}, {name("PushButton"), UI_CLASS_SEPARATOR}, 0, {"open", "save", "quit", "a", "b"}},
    };
    for (const Case& c : cases) {
        Create(kThree, kThreeLabels);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuAddItemsOp, int(c.names.size()), c.names.data(),
                                  c.classes.data()),
                  c.answer);
        const std::string heard = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ItemNames(Pane()), c.items) << "a failed item does not stop the others";
        // The message has to appear exactly when the answer is a failure: both sides are turned
        // into a bool and compared, so a message on success fails the test as well.
        EXPECT_EQ(heard.find("menu_add_items - failed to create new component instance") != std::string::npos,
                  c.answer != 0)
            << heard;
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

TEST_F(MenuPanes, APaneRefusesAnItemItsSixteenBitSelectionCouldNotIndex) {
    Create(kThree, kThreeLabels);
    // The pane already has three items, so this asks for one more than fits: with a limit of
    // 32,767 the count is 32,765, and 3 + 32,765 = 32,768.
    const int count = menu_pane::kMaxItems - 3 + 1;
    // The names are all "x". A pane that started adding before checking the count would make the
    // first one and hold four items, so a size of exactly 3 shows that the check comes first.
    const std::vector<const char*> names(size_t(count), "x");
    const std::vector<uintptr_t> classes(size_t(count), UI_CLASS_PUSH_BUTTON);
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuAddItemsOp, count, names.data(), classes.data()), -1);
    EXPECT_EQ(ItemNames(Pane()).size(), 3u) << "the 32,768th item is refused before any is made";
}

TEST_F(MenuPanes, InsertItemsKeepTheirOrderAndAnInvalidWhereInsertsAfterButFails) {
    Create(kThree, kThreeLabels);
    const char* names[] = {"x", "y", "z"};
    // Three classes are enough for all the calls below; the count given in a call limits how many
    // entries are read, so the later calls with two names and with one reuse the array.
    const uintptr_t classes[] = {UI_CLASS_PUSH_BUTTON, UI_CLASS_PUSH_BUTTON, UI_CLASS_PUSH_BUTTON};
    ::testing::internal::CaptureStderr();
    // The argument after the operation says where to insert: 0 is before the named item and 1 is
    // after it. With 5 the items go in as for 1, right after save, yet the answer is -1 and the
    // value is reported.
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuInsertItemsOp, 5, "save", 3, names, classes), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid value for insert <5>"), std::string::npos);
    EXPECT_EQ(ItemNames(Pane()), (std::vector<std::string>{"open", "save", "x", "y", "z", "quit"}));
    const char* more[] = {"p", "q"};
    // An inserted item serves as the anchor of the next one, which keeps the order given: p goes
    // after open, then q after p. Placing both after open would have reversed them.
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuInsertItemsOp, 1, "open", 2, more, classes), 0);
    EXPECT_EQ(ItemNames(Pane()), (std::vector<std::string>{"open", "p", "q", "save", "x", "y", "z", "quit"}));
    const char* before[] = {"w"};
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuInsertItemsOp, 0, "open", 1, before, classes), 0);
    EXPECT_EQ(ItemNames(Pane()).front(), "w");

    // A failed index is told under the names of the steps and the others still go in, in order.
    const char* mixed[] = {"m1", "m2", "m3"};
    // The middle class is a Dialog, which a pane does not take. m1 goes after quit and m2 fails;
    // m3 is then to be moved next to m2, which does not exist, so a second message follows and the
    // expected list ends with m1.
    const uintptr_t mixed_classes[] = {UI_CLASS_PUSH_BUTTON, UI_CLASS_DIALOG, UI_CLASS_PUSH_BUTTON};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuInsertItemsOp, 1, "quit", 3, mixed, mixed_classes), -1);
    std::string heard = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(heard.find("menu_insert_items - error adding component <m2>"), std::string::npos) << heard;
    EXPECT_NE(heard.find("menu_insert_item - error moving component <m3>"), std::string::npos)
        << "the anchor is the failed name" << heard;
    EXPECT_EQ(ItemNames(Pane()), (std::vector<std::string>{"w", "open", "p", "q", "save", "x", "y", "z", "quit", "m1"}));
}

// An added item takes every pair of its attribute list, each read by the kind of its value.
TEST_F(MenuPanes, AnAddedItemTakesItsAttributeListWhateverTheKinds) {
    Create(kThree, kThreeLabels);
    ASSERT_EQ(attribute_list_kinds::Add(device.c_str(), "ctx", "more"), 0);
    ASSERT_NE(C("more"), DB_NULL_HANDLE);
    attribute_list_kinds::ExpectEveryPair(C("more"));
}

TEST_F(MenuPanes, AddItemRefusesAClassThatIsNotRegistered) {
    Create(kThree, kThreeLabels);
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuAddItemOp, "n", "Gadget", u"New"), -1);
    EXPECT_EQ(ItemNames(Pane()).size(), 3u);
    // The name "n" can be used again because the refused call left no component behind. The label
    // is handed over as UTF-16 text and read back as such from kLabel.
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuAddItemOp, "n", "PushButton", u"New"), 0);
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(C("n"), uiattr::kLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"New") << "a class with a Label gets the label";
}

TEST_F(MenuPanes, ReparentingAComponentOfAClassThePaneDoesNotTakeIsRefused) {
    Create(kThree, kThreeLabels);
    // The parent is noted before the attempt, since the refusal must leave the component where it
    // was and not merely answer -1. The push button "start" then shows that the same operation
    // works for a class the pane accepts.
    const DBHandle parent = db_parent_key(C("bar"));
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kReparentComponentOp, "bar", 0), -1);
    EXPECT_EQ(db_parent_key(C("bar")), parent) << "the scroll bar stays where it was";
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kReparentComponentOp, "start", 0), 0);
    EXPECT_EQ(db_parent_key(C("start")), Pane());
}

TEST_F(MenuPanes, SensitivityCountsVisibleSensitiveItemsOtherThanSeparatorsAndLabels) {
    struct Case {
        const char* items;
        const char* resources;
        int sensitive;
    };
    // Separators count for nothing, so the second case gives 1 for its single button among three
    // items. The last two cases keep the button but hide it or make it insensitive, and either is
    // enough to bring the result to 0.
    const Case cases[] = {
        {"(Separator a) (Separator b)", "", 0},
        {"(Separator a) (PushButton go) (Separator b)", "(go.Label \"Go\")", 1},
        {"(Separator a) (PushButton go)", "(go.Label \"Go\") (go.Visible False)", 0},
        {"(PushButton go)", "(go.Label \"Go\") (go.Sensitive False)", 0},
    };
    for (const Case& c : cases) {
        Create(c.items, c.resources);
        EXPECT_EQ(menu_pane::ComputeSensitive(Pane()), c.sensitive) << c.items << " " << c.resources;
        ui_testing::destroy_device(device);
    }
}

// The items' commands are brought up to date whenever the pane counts its sensitivity or is asked to
// update its components, inside one bracket: the update palette is cleared for the updates, the
// item's palette is closed again afterwards and the palette that was open before is back.
TEST_F(MenuPanes, ItemsTakeTheirCommandsStateInsideOneUpdateBracket) {
    // The list and the command are static because the callbacks below are captureless lambdas. The
    // command is defined once and kept, so running the test again in the same process finds it and
    // does not define it twice.
    static std::vector<std::string> brackets;
    static uiCmdCommand* gate = nullptr;
    if (gate == nullptr) {
        gate = uicmd_define_command("menu.gate", UI_CMD_TYPE_PUSH, nullptr, nullptr);
        ASSERT_NE(gate, nullptr);
        // The access callback reports the command as unavailable whenever it is asked. An item
        // bound to it must turn insensitive as soon as the pane brings its items up to date.
        ASSERT_EQ(uicmd_command_add_access(
                      gate, [](int, void*) { return int(ACCESS_UNAVAILABLE); }, nullptr, "unavailable"),
                  0);
    }
    // This palette plays the one that was being updated before the pane started. It has nothing to
    // do with the item; the test only checks that it is current again afterwards.
    const uiCmdPaletteId outer = uicmd_define_palette("menu.outer", 0, nullptr);
    struct Case {
        const char* what;
        int (*run)();
    };
    // Three entry points that must lead to the same update: asking for k_MenuSensitive, the update
    // operation, and measuring the pane. They are plain function pointers and reach the pane
    // through the fixture's static helpers.
    const Case cases[] = {
        {"sensitivity",
         [] {
             int32_t sensitive = -1;
             return _ui_krn_class_inquire(Pane(), uiattr::k_MenuSensitive, &sensitive, 0);
         }},
        {"update_components", [] { return Op(kUpdateComponentsOp); }},
        {"measuring",
         [] {
             ui_krn_size size{};
             return menu_pane::GetComponentSize(Pane(), &size, nullptr, 1, 0);
         }},
    };
    std::vector<uiCmdPaletteId> watched;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Create("(PushButton go)", "(go.Label \"Go\") (go.ActivateCommand \"menu.gate\")");
        const auto palette =
            uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(C("go"), uiattr::k_PaletteID)));
        ASSERT_NE(palette, uiCmdPaletteId(0));
        _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE);
        _uicmd_palette_set_active(palette, 1);
        // A later case can get a palette id that an earlier one had. The bracket is added once per
        // id, because a second registration on the same palette would log "open" and "close" twice
        // and break the comparison.
        if (std::find(watched.begin(), watched.end(), palette) == watched.end()) {
            watched.push_back(palette);
            ASSERT_EQ(uicmd_palette_add_bracket(
                          palette, UICMD_ACCESS_BRACKET,
                          [](uiCmdPaletteId, int pre, void*) {
                              // The callback runs twice for an update: with pre non-zero before it
                              // and with 0 after it. The expected pair "open", "close" thus shows
                              // one update that was also finished.
                              brackets.push_back(pre != 0 ? "open" : "close");
                              return 1;
                          },
                          nullptr, "log"),
                      0);
        }
        // Creating the pane may already have opened the palette, so the log is emptied just before
        // the step under test. The item is then checked to be sensitive, so that the 0 read later
        // can only come from the update.
        brackets.clear();
        ASSERT_EQ(Int("go", uiattr::kSensitive), 1);
        _uicmd_set_update_palette(outer);
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(Int("go", uiattr::kSensitive), 0) << "the unavailable command greys the item";
        EXPECT_EQ(brackets, (std::vector<std::string>{"open", "close"})) << "the item's palette is closed again";
        EXPECT_EQ(_uicmd_get_update_palette(), outer) << "the palette open before is restored";
        // The update palette is global, so it is set back to 0 before the device goes away and the
        // next case starts.
        _uicmd_set_update_palette(0);
        ui_testing::destroy_device(device);
    }
}

// Asked twice in a row to update its components, with no command change between, the pane updates
// its items once.
TEST_F(MenuPanes, UpdatingTheComponentsTwiceInARowUpdatesTheItemsOnce) {
    static int asked = 0;
    static uiCmdCommand* counted = nullptr;
    if (counted == nullptr) {
        counted = uicmd_define_command("menu.counted", UI_CMD_TYPE_PUSH, nullptr, nullptr);
        ASSERT_NE(counted, nullptr);
        ASSERT_EQ(uicmd_command_add_access(
                      counted,
                      [](int, void*) {
                          ++asked;
                          return int(ACCESS_AVAILABLE);
                      },
                      nullptr, "counted"),
                  0);
    }
    Create("(PushButton go)", "(go.Label \"Go\") (go.ActivateCommand \"menu.counted\")");
    const auto palette =
        uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(C("go"), uiattr::k_PaletteID)));
    ASSERT_NE(palette, uiCmdPaletteId(0));
    _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE);
    _uicmd_palette_set_active(palette, 1);
    // Questions asked while the pane was built do not count. How often one update asks is left
    // open, so the first total is only required to be above 0; the second request must then add
    // nothing to it.
    asked = 0;
    EXPECT_EQ(Op(kUpdateComponentsOp), 0);
    const int first = asked;
    EXPECT_GT(first, 0) << "the item asked its command";
    EXPECT_EQ(Op(kUpdateComponentsOp), 0);
    EXPECT_EQ(asked, first) << "nothing changed since";
}

// A POPUP action run while the pane is measured changed the pane when it gave some component below
// it another command; whatever else it does leaves _Changed clear.
TEST_F(MenuPanes, APopupActionThatChangesACommandMarksThePaneChanged) {
    static uiCmdCommand* other = nullptr;
    if (other == nullptr) {
        other = uicmd_define_command("menu.other", UI_CMD_TYPE_PUSH, nullptr, nullptr);
        ASSERT_NE(other, nullptr);
    }
    // The callbacks stand in for an application's POPUP action. They find the item through the
    // fixture's static device name, since a captureless lambda has no other access to the test.
    struct Case {
        const char* what;
        int (*popup)(void*, void*);
        int changed;
    };
    // A changed label does not count, even though it can alter the item's size; only the new
    // command sets k_Changed to 1. The first case, an action that does nothing, gives the value to
    // compare with.
    const Case cases[] = {
        {"a POPUP that changes no command", [](void*, void*) { return 0; }, 0},
        {"a label changed only",
         [](void*, void*) { return ui_modify(device.c_str(), "go", uiattr::kLabel, u"Went", 0); }, 0},
        {"another command for the item",
         [](void*, void*) { return ui_modify(device.c_str(), "go", uiattr::k_ActivateCommandID, other, 0); }, 1},
    };
    for (const Case& c : cases) {
        Create("(PushButton go)", "(go.Label \"Go\")");
        ASSERT_EQ(_ui_krn_class_add_action(Pane(), UI_POPUP_ACTION, reinterpret_cast<void*>(c.popup), nullptr, nullptr),
                  0);
        ui_krn_size size{};
        // Measuring is what runs the POPUP action here; the pane is not posted. The answer is 0 in
        // all three cases, so the change shows in k_Changed and not in the status.
        EXPECT_EQ(menu_pane::GetComponentSize(Pane(), &size, nullptr, 1, 0), 0) << c.what;
        EXPECT_EQ(Int("ctx", uiattr::k_Changed), c.changed) << c.what;
        ui_testing::destroy_device(device);
    }
}

// Measuring turns gallery handling on for a pane that holds, inside a Layout, a component of a class
// neither a container nor a menu item; menu items inside the Layout leave it off.
TEST_F(MenuPanes, AComponentThatIsNoMenuItemMakesThePaneAGallery) {
    struct Case {
        const char* inside;
        int gallery;
    };
    const Case cases[] = {
        {"(PushButton p) (Label l)", 0},
        {"(PushButton p) (ScrollBar s)", 1},
    };
    for (const Case& c : cases) {
        device = "m" + std::to_string(++made);
        // The pane's item (SubLayout box) refers by name to the separate (Layout box ...) further
        // on. The grid has to name the components the layout really holds, which is why its second
        // cell switches between s and l together with c.inside.
        const std::string text = "(Dialog " + device + " (Components (PushButton start))" +
                                 " (Resources (start.Label \"Start\") (.Layout (Grid (Rows 1) (Cols 1) start))))" +
                                 " (MenuPane ctx (Components (PushButton go) (SubLayout box)) (Resources" +
                                 " (go.Label \"Go\")))" + " (Layout box (Components " + c.inside +
                                 ") (Resources (p.Label \"P\") (.Layout (Grid (Rows 1 1) (Cols 1) p " +
                                 (c.gallery != 0 ? "s" : "l") + "))))";
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        // The attribute is read before the measurement too. It is 0 for both cases at that point,
        // so the 1 for the scroll bar was set by measuring and not by creating the pane.
        EXPECT_EQ(Int("ctx", uiattr::kGalleryEventHandling), 0) << c.inside;
        ui_krn_size size{};
        menu_pane::GetComponentSize(Pane(), &size, nullptr, 1, 0);
        EXPECT_EQ(Int("ctx", uiattr::kGalleryEventHandling), c.gallery) << c.inside;
        ui_testing::destroy_device(device);
    }
}

// A posted pane led by a Layout keeps the keyboard focus in its window when it is given the focus;
// a focus move without a key is refused.
TEST_F(MenuPanes, APaneLedByALayoutTakesTheFocusIntoItsWindow) {
    device = "m" + std::to_string(++made);
    const std::string text = "(Dialog " + device + " (Components (PushButton start))" +
                             " (Resources (start.Label \"Start\") (.Layout (Grid (Rows 1) (Cols 1) start))))" +
                             " (MenuPane ctx (Components (SubLayout box) (PushButton go)) (Resources (go.Label \"Go\")))" +
                             " (Layout box (Components (PushButton p)) (Resources (p.Label \"P\")" +
                             " (.Layout (Grid (Rows 1) (Cols 1) p))))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Post(), 0);
    ASSERT_TRUE(Posted());
    // The kernel calls these functions through the component's method table. Taking them from the
    // table tests the entries themselves, so they are checked for null before the call.
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(Pane());
    ASSERT_NE(methods->set_focus, nullptr);
    ASSERT_NE(methods->move_focus, nullptr);
    EXPECT_EQ(methods->set_focus(Pane()), 0);
    ui_testing::run_until_idle();
    uiView* focused = _ui_view_get_focus();
    ASSERT_NE(focused, nullptr);
    // Which view gets the focus is left open: it is enough that the view belongs to the pane's
    // window, since a Layout may pass the focus on to a component inside it.
    EXPECT_EQ(_ui_view_root_window(focused), Window());
    EXPECT_EQ(methods->move_focus(Pane(), C("go"), 0), -1) << "no key";
    ui_testing::destroy_device(device);
}

// An embedded pane told that its Layout item grew measures itself again and is placed at its new
// size: every item spans the widened column.
TEST_F(MenuPanes, AnEmbeddedPaneGrowsWithItsLayoutItem) {
    device = "m" + std::to_string(++made);
    const std::string text = "(Dialog " + device + " (Components (Menu inner)) (Resources (.Label \"Embedded\")" +
                             " (.Layout (Grid (Rows 1) (Cols 1) inner))))" +
                             " (MenuPane inner (Components (PushButton one) (SubLayout box)) (Resources" +
                             " (one.Label \"One\")))" +
                             " (Layout box (Components (PushButton p)) (Resources (p.Label \"P\")" +
                             " (.Layout (Grid (Rows 1) (Cols 1) p))))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    // The dialog has a Menu component called inner, while the pane is a separate object of the
    // same name. The lookup goes from the dialog to the pane itself, which is the one that holds
    // the items and the size.
    const DBHandle pane = _ui_krn_find_menu(C(device.c_str()), "inner");
    ASSERT_NE(pane, DB_NULL_HANDLE);
    ASSERT_TRUE(menu_pane::Embedded(pane));
    const std::vector<DBHandle> items = menu_pane::Items(pane);
    ASSERT_EQ(items.size(), 2u);
    const DBHandle one = items[0];
    const DBHandle box = items[1];
    ASSERT_EQ(menu_pane::ClassOf(box), UI_CLASS_LAYOUT);
    const int before = _ui_attr_retrieve_int(pane, uiattr::k_Width);
    constexpr int kWide = 400;
    ASSERT_GT(kWide, before);
    // The Layout's width is written straight into the attribute store, and child_resized is then
    // called by hand, as the report that the item grew. The assertion above makes sure that 400 is
    // wider than the pane was, so the growth checked below is real.
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_Width, kWide, 0), 0);
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(pane);
    ASSERT_NE(methods->child_resized, nullptr);
    EXPECT_EQ(methods->child_resized(pane, box), 0);
    ui_testing::run_until_idle();
    EXPECT_GE(_ui_attr_retrieve_int(pane, uiattr::k_Width), kWide) << "the pane took the wider item";
    EXPECT_EQ(_ui_attr_retrieve_int(pane, uiattr::k_Resized), 1) << "and was placed again";
    // Widening the box alone must widen the button too: the items share one column, and the column
    // takes the width of its widest item.
    EXPECT_EQ(_ui_attr_retrieve_int(one, uiattr::k_Width), _ui_attr_retrieve_int(box, uiattr::k_Width))
        << "every item spans the column";
    EXPECT_GE(_ui_attr_retrieve_int(one, uiattr::k_Width), kWide);
    ui_testing::destroy_device(device);
}

// A resize counts as done also when it had nothing to show.
TEST_F(MenuPanes, AResizeOfAPaneWithNothingShownStillCountsAsDone) {
    Create("(PushButton go)", "(go.Label \"Go\") (go.Visible False)");
    ui_testing::run_until_idle();
    // The flag is cleared first, so the 1 read afterwards was set by this resize and is not left
    // from an earlier placement. The pane's only item is invisible, so there is nothing to show.
    _ui_attr_modify(Pane(), uiattr::k_Resized, 0, 0);
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(Pane());
    ASSERT_NE(methods->resize, nullptr);
    EXPECT_EQ(methods->resize(Pane(), 10, 10, 60, 40), 0);
    EXPECT_EQ(Int("ctx", uiattr::k_Resized), 1);
    EXPECT_FALSE(Posted()) << "nothing was shown";
}

TEST_F(MenuPanes, ThePaneTellsItsWatcherOnceWhenItsSensitivityChanges) {
    Create("(Separator a) (PushButton go)", "(go.Label \"Go\")");
    ASSERT_EQ(Post(), 0);
    // The action is added after the first posting, so the counting done for that posting is not
    // logged. Deleting the button takes the sensitivity from 1 to 0 and logs one entry; deleting
    // the separator leaves it at 0 and logs none.
    ASSERT_EQ(_ui_krn_class_add_action(Pane(), kSensitivityAction, reinterpret_cast<void*>(Log),
                                       const_cast<char*>("ctx"), reinterpret_cast<void*>(intptr_t(kSensitivityAction))),
              0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuDelItemOp, "go"), 0);
    EXPECT_EQ(Int("ctx", uiattr::k_MenuSensitive), 0);
    ASSERT_EQ(Post(), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuDelItemOp, "a"), 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ctx 128"})) << "action 128 runs on the change only";
}

TEST_F(MenuPanes, MovingAnItemLeavesThePanePosted) {
    Create(kThree, kThreeLabels);
    ASSERT_EQ(Post(), 0);
    ASSERT_TRUE(Posted());
    // The 0 between the two names means before, as in the insert operation: quit moves in front of
    // open, giving quit, open, save.
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kMoveComponentOp, "quit", 0, "open"), 0);
    EXPECT_EQ(ItemNames(Pane()), (std::vector<std::string>{"quit", "open", "save"}));
    EXPECT_TRUE(Posted());
}

// --- layout, scrolling, drawing

int PackedHeight(int32_t packed) {
    // An item's packed value 0x00010016 gives a height of 22 here and 1 row from PackedRows. Both
    // go through uint32_t first, so a row count that sets the top bit is shifted down without the
    // sign being copied in.
    return int(uint32_t(packed) & 0xFFFF);
}
int PackedRows(int32_t packed) {
    return int(uint32_t(packed) >> 16);
}

// The monitors for one test; the default one again at its end.
struct Screen {
    // EXPECT is used because an ASSERT returns from its function and so cannot stand in a
    // constructor. The destructor puts 1280x1024 back even when a test leaves early, so later
    // tests measure against the usual screen.
    explicit Screen(const char* layout) { EXPECT_TRUE(win::test::set_screen(layout)); }
    ~Screen() { win::test::set_screen("1280x1024"); }
};

TEST_F(MenuPanes, ReservesTheCheckMarkAndCascadeColumnsWithoutImages) {
    Create(kThree, kThreeLabels);
    // Only quit gets an accelerator. That is enough to give the whole pane an accelerator column,
    // whose start is checked below against the label column.
    ASSERT_EQ(ui_modify(device.c_str(), "quit", uiattr::kAcceleratorCode, int(_ui_split_key_text(u"Ctrl+X")), 0), 0);
    ASSERT_EQ(Post(), 0);
    // Six numbers describe the columns. As used here, 0 and 1 are the left edge and the width of
    // the image column, 2 is where the labels start and 4 is where the accelerators start, all
    // measured in the pane.
    const std::vector<int32_t> pos = menu_pane::IntArray(Pane(), uiattr::k_MenuPos);
    ASSERT_EQ(pos.size(), 6u);
    EXPECT_GT(pos[1], 0) << "the image column keeps the check mark's width";
    EXPECT_GE(pos[2], pos[0] + pos[1]) << "the label follows the image column";
    EXPECT_GT(pos[4], pos[2]) << "the accelerator column follows the labels";
    EXPECT_GT(Int("ctx", uiattr::k_Width), pos[4] + 16) << "the accelerator and the cascade column follow";
    EXPECT_GT(Int("quit", uiattr::k_Width), 0);
    EXPECT_EQ(Int("open", uiattr::k_Width), Int("quit", uiattr::k_Width)) << "every item spans the column";
}

// A radio group's labels share the label column: the wider they are, the further right the
// accelerator column starts.
TEST_F(MenuPanes, ARadioGroupsLabelsPushTheAcceleratorColumnRight) {
    std::vector<int32_t> accelerator_x;
    for (const char* label : {"S", "A radio label much wider than the button's"}) {
        // The button's label and accelerator stay the same in both rounds and only the second
        // radio label changes. A shift of the accelerator column must therefore come from the
        // radio group's text.
        Create("(PushButton quit) (RadioGroup sizes)",
               std::string("(quit.Label \"Q\") (sizes.Names \"a\" \"b\") (sizes.Labels \"S\" \"") + label +
                   "\")");
        ASSERT_EQ(ui_modify(device.c_str(), "quit", uiattr::kAcceleratorCode,
                            int(_ui_split_key_text(u"Ctrl+Q")), 0),
                  0);
        ASSERT_EQ(Post(), 0);
        const std::vector<int32_t> pos = menu_pane::IntArray(Pane(), uiattr::k_MenuPos);
        ASSERT_EQ(pos.size(), 6u);
        accelerator_x.push_back(pos[4]);
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        ui_testing::destroy_device(device);
    }
    // Index 0 is the round with the short label and index 1 the one with the long label. The
    // difference must exceed 100 pixels, which a change of rounding or margin would not produce.
    EXPECT_GT(accelerator_x[1], accelerator_x[0] + 100);
}

TEST_F(MenuPanes, OnlySeparatorsBetweenItemsTakeRoomAndOnlyTheLastOfARun) {
    Create("(Separator top) (PushButton a) (Separator s1) (Separator s2) (PushButton b) (Separator end)",
           "(a.Label \"A\") (b.Label \"B\")");
    ASSERT_EQ(Post(), 0);
    const std::vector<int32_t> heights = Heights();
    ASSERT_EQ(heights.size(), 6u);
    const int row = PackedHeight(heights[1]);
    EXPECT_GT(row, 0);
    // Rows are 0 for an item that takes no room. The separators at the top and at the end are
    // dropped, and of the two in the middle only the later one, s2, stays, giving 0, 1, 0, 1, 1,
    // 0.
    const std::vector<int> rows = {PackedRows(heights[0]), PackedRows(heights[1]), PackedRows(heights[2]),
                                   PackedRows(heights[3]), PackedRows(heights[4]), PackedRows(heights[5])};
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(PackedHeight(heights[3]), Int("s2", uiattr::k_Height)) << "the separator in a popup pane";
    int32_t frame[4];
    menu_pane::FrameMargins(Pane(), frame);
    // The margins come as left, top, right, bottom, so 1 and 3 are the vertical ones. The height
    // has to add up exactly: two button rows, one separator and the frame, with nothing for the
    // three dropped separators.
    EXPECT_EQ(Int("ctx", uiattr::k_Height), 2 * row + PackedHeight(heights[3]) + frame[1] + frame[3]);
}

TEST_F(MenuPanes, AScrollBarShowsVisibleRowsOfALongPaneOnly) {
    struct Case {
        int items;
        bool scrolls;
    };
    for (const Case c : {Case{20, true}, Case{5, false}}) {
        std::string items;
        std::string labels;
        for (int i = 0; i < c.items; ++i) {
            items += " (PushButton i" + std::to_string(i) + ")";
            labels += " (i" + std::to_string(i) + ".Label \"Item " + std::to_string(i) + "\")";
        }
        Create(items, labels + " (.ScrollBarsWhenNeeded True) (.VisibleRows 8)");
        ASSERT_EQ(Post(), 0);
        const DBHandle bar = _ui_krn_get_sub_component(Pane(), menu_pane::kScrollBarSlot);
        EXPECT_EQ(bar != DB_NULL_HANDLE, c.scrolls) << c.items << " items";
        int32_t frame[4];
        menu_pane::FrameMargins(Pane(), frame);
        const int row = PackedHeight(Heights()[0]);
        // With 20 items the pane is 8 rows high, as VisibleRows asks; with 5 it is 5 rows high,
        // because VisibleRows is a limit and not a fixed size. Without scrolling the first-row
        // attribute is -1 and not 0.
        EXPECT_EQ(Int("ctx", uiattr::k_Height), (c.scrolls ? 8 : c.items) * row + frame[1] + frame[3]);
        EXPECT_EQ(Int("ctx", uiattr::k_VertScroll), c.scrolls ? 0 : -1);
        EXPECT_EQ(Int("ctx", uiattr::kAllowMouseWheel), c.scrolls ? 1 : 0);
        if (c.scrolls) {
            EXPECT_GT(Int("ctx", uiattr::k_VertScrollWidth), 0);
            // The bar runs from the last first row plus the page (12 + 8) at the bottom to 0 at the top, and
            // its thumb starts at the top: at the page, as no value lies above it.
            EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kMinInteger), 20);
            EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kMaxInteger), 0);
            EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kInteger), 8);
            // The value 2 is smaller than the page of 8, so the bar keeps 8. Code that turns the
            // bar's value into a row can therefore subtract the page without getting a negative
            // row.
            ASSERT_EQ(_ui_krn_class_modify(bar, uiattr::kInteger, intptr_t(2), 0), 0);
            EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kInteger), 8) << "above the page is held at the page";
            // Its UPDATE moves the items: the first visible row is Integer less the page.
            ASSERT_EQ(_ui_krn_class_modify(bar, uiattr::kInteger, intptr_t(8 + 3), 0), 0);
            // Writing the value does not move the items; running the bar's UPDATE action does. The
            // value is 11 and the page 8, so row 3 comes to the top and i0, three rows higher,
            // gets a negative position.
            ASSERT_EQ(_ui_krn_call_action(bar, UI_UPDATE_ACTION), 1);
            EXPECT_EQ(Int("ctx", uiattr::k_VertScroll), 3);
            EXPECT_EQ(Int("i3", uiattr::k_Y), menu_pane::ContentRect(Pane()).y) << "the fourth item is on top";
            EXPECT_LT(Int("i0", uiattr::k_Y), 0) << "the first item is above the view";
        }
        // Closing comes before destroying the device, so that the bar's end can be seen while the
        // pane still exists. A bar kept by a closed pane would show its old range at the next
        // posting.
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        EXPECT_EQ(_ui_krn_get_sub_component(Pane(), menu_pane::kScrollBarSlot), DB_NULL_HANDLE)
            << "closing destroys the scroll bar";
        ui_testing::destroy_device(device);
    }
}

// Push buttons i0, i1, ... as a pane's components.
std::string Buttons(int count) {
    // The buttons get names but no labels. Tests that use this label i0 themselves and take the
    // height of its row as the row height of the pane.
    std::string items;
    for (int i = 0; i < count; ++i) {
        items += " (PushButton i" + std::to_string(i) + ")";
    }
    return items;
}

// Placed again, the pane's scroll bar takes the new page and range: the bar is kept, not its
// old values.
TEST_F(MenuPanes, APlacementAgainGivesTheKeptScrollBarItsNewPage) {
    Create(Buttons(20), "(i0.Label \"First\") (.ScrollBarsWhenNeeded True) (.VisibleRows 8)");
    ASSERT_EQ(Post(), 0);
    const DBHandle bar = _ui_krn_get_sub_component(Pane(), menu_pane::kScrollBarSlot);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kPageIntervals), 8);
    // The new page is written straight into the store, so nothing reacts to it yet. The resize
    // below passes the pane's present position and size, which leaves the number of visible rows
    // as the only thing that has changed.
    ASSERT_EQ(_ui_attr_modify(Pane(), uiattr::kVisibleRows, 5, 0), 0);
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(Pane());
    ASSERT_EQ(methods->resize(Pane(), Int("ctx", uiattr::k_X), Int("ctx", uiattr::k_Y),
                              Int("ctx", uiattr::k_Width), Int("ctx", uiattr::k_Height)),
              0);
    // The handle is compared to show that the bar was updated in place. Its page goes from 8 to 5,
    // while the pane's height, passed in unchanged, still holds eight rows.
    EXPECT_EQ(_ui_krn_get_sub_component(Pane(), menu_pane::kScrollBarSlot), bar) << "the same bar";
    EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kPageIntervals), 5);
    // Eight rows still show: the last first row is 12, the bottom of the range 12 + 5.
    EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kMinInteger), 17);
}

TEST_F(MenuPanes, APaneTallerThanTheScreenGetsArrowBandsOfOneRow) {
    // Thirty rows cannot fit into 200 pixels, and no scroll bar was asked for in the resources.
    // That leaves the arrow bands as the way to reach the hidden rows.
    const Screen screen("400x200");
    Create(Buttons(30), "(i0.Label \"First\")");
    ASSERT_EQ(Post(), 0);
    const int row = PackedHeight(Heights()[0]);
    // The scroll step is one row, which k_ListItemHeight holds for such a pane. The bands are kept
    // in the same sub-component slot as a scroll bar, so the slot must be filled here too.
    EXPECT_EQ(Int("ctx", uiattr::k_ListItemHeight), row);
    EXPECT_EQ(Int("ctx", uiattr::kAllowMouseWheel), 1);
    EXPECT_LE(Int("ctx", uiattr::k_Height), 200);
    EXPECT_NE(_ui_krn_get_sub_component(Pane(), menu_pane::kScrollBarSlot), DB_NULL_HANDLE);
}

TEST_F(MenuPanes, TheWheelScrollsAPaneWithArrowBandsByRows) {
    const Screen screen("640x400");
    Create(Buttons(40), "(i0.Label \"First\")");
    ASSERT_EQ(Post(), 0);
    const int row = PackedHeight(Heights()[0]);
    EXPECT_EQ(Int("ctx", uiattr::k_ListItemHeight), row);
    EXPECT_EQ(Int("ctx", uiattr::kAllowMouseWheel), 1);
    EXPECT_EQ(Int("ctx", uiattr::k_VertScroll), 0);
    // Noted once before scrolling: the area for the items stays where it is, and the items move
    // under it.
    const int top = menu_pane::ContentRect(Pane()).y;
    struct Step {
        int delta;
        int first;
    };
    // One row a wheel event, however many notches or lines it carries: the page is one row.
    for (const Step s : {Step{-120, 1}, Step{-120, 2}, Step{-240, 3}, Step{120, 2}, Step{120, 1}, Step{360, 0},
                         Step{120, 0}}) {
        // The steps build on one another. Two events of -120 reach rows 1 and 2, and -240 goes
        // only to 3; then two of 120 go back to 1. The event of 360 stops at row 0 instead of
        // going below it, and the last one leaves the pane at the top.
        ASSERT_TRUE(ui_testing::wheel(Pane(), s.delta));
        EXPECT_EQ(Int("ctx", uiattr::k_VertScroll), s.first) << s.delta;
        const std::string name = "i" + std::to_string(s.first);
        EXPECT_EQ(Int(name.c_str(), uiattr::k_Y), top) << "the item of the first row is on top";
    }
}

TEST_F(MenuPanes, WrappingFillsColumnsWithATwoPixelLineBetweenThem) {
    const Screen screen("400x200");
    Create(Buttons(30), "(.Wrap True) (i0.Label \"First\")");
    ASSERT_EQ(Post(), 0);
    const int columns = Int("ctx", uiattr::k_VisibleLines);
    ASSERT_GT(columns, 1);
    const int column_width = Int("ctx", uiattr::k_MaxWidth);
    int32_t frame[4];
    menu_pane::FrameMargins(Pane(), frame);
    // Each column is counted with a line of 2 pixels after it, and the last column has none, hence
    // the - 2. Three columns of 100 take 102 * 3 - 2 = 304 pixels plus the side margins.
    EXPECT_EQ(Int("ctx", uiattr::k_Width), (column_width + 2) * columns + frame[0] + frame[2] - 2);
    EXPECT_NE(_ui_krn_get_sub_component(Pane(), menu_pane::kColumnSeparatorSlot), DB_NULL_HANDLE);
    // The pointer on the line between the first two columns is outside the pane.
    const uiNativeWindow* window = Window();
    ASSERT_NE(window, nullptr);
    const ui_krn_rect content = menu_pane::ContentRect(Pane());
    int inside = -1;
    int over = -1;
    // Adding 2 to the content width makes it a whole number of columns with their lines. For
    // columns of 100 the quotient is 102, and 102 - 1 = 101 is the second pixel of the line at 100
    // and 101. Ten pixels to the left, at 91, the pointer is back in the first column, on item 0.
    const int line_x = window->x + content.x + (content.width + 2) / columns - 1;
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPointerTrackOp, line_x, window->y + content.y + 3, &inside,
                              &over, 0),
              0);
    EXPECT_EQ(inside, 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPointerTrackOp, line_x - 10, window->y + content.y + 3,
                              &inside, &over, 0),
              0);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), 0);
}

// A frame whose shape leaves out the left half of the window: the pointer there is over the window
// below, not over the pane's rows.
TEST_F(MenuPanes, APointOutsideTheFramesShapeIsOutsideThePane) {
    Create(kThree, kThreeLabels, "(.Decorated True)");
    uiStyle* record = _ui_style_record(Int("ctx", uiattr::k_StyleID));
    ASSERT_NE(record, nullptr);
    // The style record outlives this test, so its function has to be put back however the test
    // ends. A destructor does that even when an ASSERT returns early.
    struct Restore {
        uiStyle* record;
        decltype(uiStyle::hit_test) saved;
        ~Restore() { record->hit_test = saved; }
    } restore{record, record->hit_test};
    // The replacement answers for part 161, the frame, and gives -1, no answer, for other parts. A
    // point counts as inside from the middle of the rectangle on: for a rectangle at 0 with a
    // width of 120 that is x = 60 and up.
    record->hit_test = [](void*, const int32_t*, int part, int, const uiRect* rect, const uiPoint* point, int* out) {
        if (part != 161) {
            return -1;
        }
        *out = point->x >= rect->x + rect->width / 2 ? 1 : 0;
        return 0;
    };
    ASSERT_EQ(Post(), 0);
    const uiNativeWindow* window = Window();
    ASSERT_NE(window, nullptr);
    const ui_krn_rect content = menu_pane::ContentRect(Pane());
    const int y = window->y + content.y + 3;
    struct Case {
        int x;
        int inside;
        int selection;
    };
    // The order matters. The first point, near the right edge, highlights item 0; the second has
    // the same height but lies in the left half, and it must take that highlight away again,
    // leaving the selection at -1.
    const Case cases[] = {
        {window->x + window->width - content.x - 3, 1, 0},
        {window->x + content.x + 2, 0, -1},
    };
    for (const Case& c : cases) {
        int inside = -1;
        int over = -1;
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPointerTrackOp, c.x, y, &inside, &over, 0), 0);
        EXPECT_EQ(inside, c.inside) << c.x;
        EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), c.selection) << c.x;
        EXPECT_EQ(Int("open", uiattr::k_Highlight), c.selection == 0 ? 1 : 0) << c.x;
    }
}

TEST_F(MenuPanes, AnAnchoredPositionPutsThatCornerAtThePoint) {
    Create(kThree, kThreeLabels);
    // The last argument names the corner that goes to the point. With 9 it is the bottom right
    // one, so the window's x plus its width must be 100 and its y plus its height 200.
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kSetComponentAnchorPosOp, 100, 200, 9), 0);
    ASSERT_EQ(Post(), 0);
    const uiNativeWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x + window->width, 100);
    EXPECT_EQ(window->y + window->height, 200);
}

TEST_F(MenuPanes, APaneWithoutVisibleItemsIsNotPosted) {
    Create("(PushButton a)", "(a.Visible False)");
    // The answer is 0 although nothing opens: having no visible item is not an error. The pane
    // must not stay on the menu stack either, where it would take the place of a menu the user can
    // see.
    EXPECT_EQ(Post(), 0);
    EXPECT_FALSE(Posted());
    EXPECT_EQ(Int("ctx", uiattr::k_Shown), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
}

// An item that cannot measure its label is reported at each level of the width computation, and the
// measurement answers the failure; the other items' widths still make the pane.
TEST_F(MenuPanes, AnItemThatCannotMeasureItsLabelIsReportedAndTheSizeAnswersTheFailure) {
    Create(kThree, kThreeLabels);
    // The replacement function below is a captureless lambda, so the item to refuse for and the
    // original function have to be static.
    static DBHandle refusing = DB_NULL_HANDLE;
    static decltype(ui_inst_methods::do_operation) original = nullptr;
    ui_inst_methods* methods = _ui_krn_get_inst_methods(C("save"));
    ASSERT_NE(methods, nullptr);
    refusing = C("save");
    original = methods->do_operation;
    struct Restore {
        ui_inst_methods* methods;
        ~Restore() { methods->do_operation = original; }
    } restore{methods};
    // The method table may serve other components as well, so the replacement checks the handle.
    // Only operation 2074, the text measurement, fails, and only for "save"; everything else goes
    // on to the original function.
    methods->do_operation = [](DBHandle component, int operation, ui_krn_args* args) {
        if (component == refusing && operation == 2074) {
            return -1;
        }
        return original(component, operation, args);
    };
    ::testing::internal::CaptureStderr();
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    const int status = menu_pane::GetComponentSize(Pane(), &size, &minimum, 1, 1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, -1);
    EXPECT_GT(size.width, 0) << "the sizes are still computed";
    // The failure climbs from the label through the button and the menu item to the pane, and a
    // message is expected at each level. The texts stop at the "@" because what follows it differs
    // from run to run.
    for (const char* expected : {"get_label_width - error getting size of label <Save> for menu item <save@",
                                 "get_push_button_widths - error getting size of label and image for PushButton <save@",
                                 "get_menu_item_widths - error getting size of PushButton <save@",
                                 "menu_get_component_size - error getting size of child <save@",
                                 "> of menu <ctx@"}) {
        EXPECT_NE(messages.find(expected), std::string::npos) << expected << "\n" << messages;
    }
}

TEST_F(MenuPanes, PlacingStopsAtAnItemTheMeasurementDidNotSee) {
    Create(kThree, kThreeLabels);
    ASSERT_EQ(Post(), 0);
    const std::vector<int32_t> heights = Heights();
    ASSERT_EQ(heights.size(), 3u);
    // Rows of no height and rows taller than their item are passed over, not divided by.
    menu_pane::SetIntArray(Pane(), menu_pane::k_ItemHeight, {int32_t(3u << 16), int32_t(2u | 5u << 16)});
    ASSERT_EQ(_ui_krn_class_modify(Pane(), uiattr::k_VertScroll, intptr_t(0), 0), 0);
    EXPECT_EQ(menu_pane::ItemShow(Pane(), 1), 0);
    // The pane changed under its own placement: a serious internal error, not a message.
    static int serious = 0;
    serious = 0;
    dbg_err_reporting_set(1);
    // Reporting is switched on and a counting hook is installed, so the serious error is counted
    // and the run goes on. Both are set back right after the resize, because they are global and
    // would affect the tests that follow.
    dbg_err_continue_log_hook_set([](const char*, const char*) { ++serious; });
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(Pane());
    // Placing walks the items along with the stored heights and reaches the third item without a
    // value for it. It has to stop there with -1 and not read past the end of the array.
    EXPECT_EQ(methods->resize(Pane(), 0, 0, Int("ctx", uiattr::k_Width), Int("ctx", uiattr::k_Height)), -1);
    dbg_err_continue_log_hook_set(nullptr);
    dbg_err_reporting_set(0);
    EXPECT_EQ(serious, 1);
}

// --- posting, grab, closing

std::vector<std::string> Slides() {
    // Taking the log also empties it, so a call reports the animations since the last one. An
    // entry is cut at "show", which drops the part before it and leaves text such as "show slide
    // left up 100 ms".
    std::vector<std::string> slides;
    for (const std::string& line : win::test::log_take()) {
        if (line.find("animate") != std::string::npos && line.find("slide") != std::string::npos) {
            slides.push_back(line.substr(line.find("show")));
        }
    }
    return slides;
}

TEST_F(MenuPanes, NearTheBottomRightCornerItOpensAboveAndLeftWithASlide) {
    const Screen screen("800x600");
    win::test::set_spi(win::SPI_GETMENUANIMATION, 1);
    Create(kThree, kThreeLabels);
    struct Case {
        int animated;
        int resizing;
        std::vector<std::string> slides;
    };
    for (const Case& c : {Case{1, 1, {"show slide left up 100 ms"}}, Case{0, 0, {}}}) {
        // The flag holds for one posting and is back at 1 afterwards, as checked at the end of the
        // loop. The case without animation therefore has to switch it off just before it posts.
        ASSERT_EQ(_ui_krn_class_modify(Pane(), menu_pane::k_MenuAnimated, intptr_t(c.animated), 0), 0);
        // The point is 10 pixels from the right and bottom edges of the 800x600 screen, so the
        // pane cannot open to the right of it or below. Its right edge must then be at 790 and its
        // bottom edge at 590.
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 790, 590), 0);
        // Earlier lines are thrown away here, so that Slides sees only the animation of this
        // posting.
        win::test::log_take();
        ASSERT_EQ(Post(), 0);
        const uiNativeWindow* window = Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->x + window->width, 790) << "right-aligned to the point";
        EXPECT_EQ(window->y + window->height, 590) << "above the point";
        EXPECT_EQ(Int("ctx", uiattr::k_Resizing), c.resizing);
        EXPECT_EQ(Slides(), c.slides);
        EXPECT_EQ(Int("ctx", menu_pane::k_MenuAnimated), 1) << "animation is re-armed";
        ASSERT_EQ(Op(kMenuCloseOp), 0);
    }
    win::test::set_spi(win::SPI_GETMENUANIMATION, 0);
}

TEST_F(MenuPanes, AnExclusionRectangleNearAnEdgeAlignsThePaneToIt) {
    // The work area ends above the screen's bottom (560 of 600 pixels here).
    const Screen screen("800x600");
    Create(kThree, kThreeLabels);
    struct Case {
        ui_krn_point point;
        ui_krn_rect rect;
        int resizing;
        bool right_aligned; // else left edge at the point
        bool above;         // else top at the point
    };
    // In the first case the rectangle ends at 690 + 100 = 790, and the pane's right edge goes
    // there because the point at 760 leaves too little room. In the second the pane opens upwards,
    // with its bottom edge at the rectangle's top, 500. The third has room on both sides and opens
    // at the point itself.
    const Case cases[] = {
        {{760, 100}, {690, 80, 100, 20}, 7, true, false},
        {{100, 520}, {90, 500, 50, 20}, 3, false, true},
        {{100, 100}, {90, 80, 50, 20}, 9, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2295, &c.point, &c.rect), 0);
        ASSERT_EQ(Post(), 0);
        const uiNativeWindow* window = Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Int("ctx", uiattr::k_Resizing), c.resizing);
        EXPECT_EQ(c.right_aligned ? window->x + window->width : window->x,
                  c.right_aligned ? c.rect.x + c.rect.width : c.point.x);
        EXPECT_EQ(c.above ? window->y + window->height : window->y, c.above ? c.rect.y : c.point.y);
        ASSERT_EQ(Op(kMenuCloseOp), 0);
    }
}

// With the system's drop alignment set, the pane's right edge meets the exclusion rectangle's right
// edge wherever the pane then stays inside the work area; elsewhere it opens right of the point.
TEST_F(MenuPanes, DropAlignmentPutsThePanesRightEdgeOnTheRectangles) {
    constexpr plat::win::Uint kMenuDropAlignment = 0x001B;
    const Screen screen("800x600");
    Create(kThree, kThreeLabels);
    struct Case {
        int alignment;
        ui_krn_point point;
        ui_krn_rect rect;
        bool right_aligned;
    };
    // In the first case the rectangle's right edge is 290 + 200 = 490, and the pane ends there.
    // The second has the setting off and starts at x = 300. In the third the rectangle ends at x =
    // 10, so a pane ending there would begin left of the screen; it opens at x = 2 although the
    // setting is on.
    const Case cases[] = {
        {1, {300, 100}, {290, 80, 200, 20}, true},
        {0, {300, 100}, {290, 80, 200, 20}, false},
        {1, {2, 100}, {0, 80, 10, 20}, false},
    };
    for (const Case& c : cases) {
        win::test::set_spi(kMenuDropAlignment, c.alignment);
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2295, &c.point, &c.rect), 0);
        ASSERT_EQ(Post(), 0);
        const uiNativeWindow* window = Window();
        ASSERT_NE(window, nullptr);
        if (c.right_aligned) {
            EXPECT_EQ(window->x + window->width, c.rect.x + c.rect.width) << c.alignment;
            EXPECT_EQ(Int("ctx", uiattr::k_Resizing), 7) << c.alignment;
        } else {
            EXPECT_EQ(window->x, c.point.x) << c.alignment;
        }
        ASSERT_EQ(Op(kMenuCloseOp), 0);
    }
    win::test::set_spi(kMenuDropAlignment, 0);
}

TEST_F(MenuPanes, APopupWhileActionsAreQueuedWaitsForTheDelayAction) {
    Create(kThree, kThreeLabels);
    Watch("start", {UI_ACTIVATE_ACTION});
    // The action is queued but not run. Op is used below and not Post, because Post would run the
    // queue and hide the moment in which the pane is still waiting.
    ASSERT_EQ(_ui_krn_push_action(C("start"), UI_ACTIVATE_ACTION, 0, 0), 0);
    ASSERT_NE(_ui_krn_actions_pending(), 0);
    EXPECT_EQ(Op(kMenuPopupOp), 0);
    EXPECT_FALSE(Posted()) << "not before the queue reaches the delay";
    ui_testing::run_until_idle();
    EXPECT_TRUE(Posted());
    EXPECT_EQ(Take(), (std::vector<std::string>{"start ACTIVATE"}));
}

TEST_F(MenuPanes, APressOutsideClosesThePaneAndReachesTheComponentWithReplay) {
    for (const bool replay : {false, true}) {
        Create(kThree, std::string(kThreeLabels) + (replay ? " (.ReplayDismissEvent True)" : ""));
        Watch("start", {UI_ACTIVATE_ACTION});
        // The pane is placed away from the dialog's button, so that the click on "start" falls
        // outside it and counts as a press that dismisses the pane.
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 600, 400), 0);
        ASSERT_EQ(Post(), 0);
        ASSERT_TRUE(Posted());
        ASSERT_TRUE(ui_testing::click(C("start")));
        EXPECT_FALSE(Posted()) << "replay " << replay;
        EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
        // The press closes the pane either way. Without ReplayDismissEvent it is used up by that
        // and the button hears nothing; with it the press is delivered again and the button is
        // activated.
        const std::vector<std::string> expected =
            replay ? std::vector<std::string>{"start ACTIVATE"} : std::vector<std::string>{};
        EXPECT_EQ(Take(), expected) << "replay " << replay;
        ui_testing::destroy_device(device);
        ui_testing::advance(1000);
    }
}

TEST_F(MenuPanes, ACloseNotifyThatClearsClosingKeepsThePanePosted) {
    Create(kThree, kThreeLabels);
    ASSERT_EQ(Post(), 0);
    // The pane's own handle goes in as the first client pointer, which ClearClosing needs to clear
    // the flag on the right component.
    ASSERT_EQ(_ui_krn_class_add_action(Pane(), UI_CLOSE_NOTIFY_ACTION, reinterpret_cast<void*>(ClearClosing),
                                       reinterpret_cast<void*>(uintptr_t(Pane())), nullptr),
              0);
    ui_testing::key(win::VK_ESCAPE);
    EXPECT_TRUE(Posted());
    EXPECT_EQ(Take(), (std::vector<std::string>{"ctx CLOSE_NOTIFY"}));
    // With the action removed the same key closes the pane. This shows that the first Escape did
    // reach it and that only the cleared flag kept it open.
    ASSERT_EQ(_ui_krn_class_remove_action_func(Pane(), UI_CLOSE_NOTIFY_ACTION, reinterpret_cast<void*>(ClearClosing)),
              0);
    ui_testing::key(win::VK_ESCAPE);
    EXPECT_FALSE(Posted());
}

TEST_F(MenuPanes, UnmanagingAPaneBelowTheTopOfTheStackClosesTheMenusAboveIt) {
    Create(kThree, kThreeLabels, ")) (MenuPane two (Components (PushButton deep)) (Resources (deep.Label \"Deep\")");
    ASSERT_EQ(Post(), 0);
    // A second pane opened over the first without taking the grab from it, as a cascade's would be.
    _ui_push_active_menu(C("two"));
    // The stack holds ctx with two above it. Taking ctx away must close two first; otherwise the
    // top of the stack would still name a pane whose opener is gone.
    EXPECT_EQ(_ui_krn_unmanage(Pane()), 1);
    EXPECT_FALSE(Posted());
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE) << "the pane above is closed, not left on the stack";
}

// --- selection, keys, mnemonics

TEST_F(MenuPanes, ArrowKeysSkipWhatTakesNoHighlightAndWrapAround) {
    Create("(PushButton open) (PushButton save) (Separator line) (PushButton quit)",
           "(open.Label \"&Open\") (save.Label \"Save\") (save.Sensitive False) (quit.Label \"E&xit\")");
    // The object changes the pane's look for as long as it lives, so it has to stay in scope until
    // the last key has been sent. With this look the insensitive save is skipped and not
    // highlighted.
    const menus_testing::NoInsensitiveHighlight look(Int("ctx", uiattr::k_StyleID));
    ASSERT_EQ(Post(), 0);
    struct Case {
        uint32_t key;
        int selection;
    };
    // From no selection Down goes to 0. The next one passes save at 1 and the separator at 2 and
    // lands on 3, and the third wraps round to 0. Up wraps the other way to 3 and then passes the
    // same two items back to 0.
    const Case walk[] = {{kDown, 0}, {kDown, 3}, {kDown, 0}, {kUp, 3}, {kUp, 0}};
    for (const Case& c : walk) {
        int answer = -1;
        ASSERT_EQ(Key(c.key, &answer), 0);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), c.selection);
    }
    EXPECT_EQ(Int("save", uiattr::k_Highlight), 0) << "the insensitive item never keeps the highlight";
    EXPECT_EQ(Int("open", uiattr::k_Highlight), 1);
    int answer = -1;
    // The operation only answers that the pane should close and does not close it itself. That is
    // why the pane can be asked about Left right afterwards.
    ASSERT_EQ(Key(kEscape, &answer), 0);
    EXPECT_EQ(answer, 1) << "Escape on a push button closes the pane";
    ASSERT_EQ(Key(kLeft, &answer), 0);
    EXPECT_EQ(answer, 0) << "Left on an application popup does nothing";
}

// The highlighted item hears an arrow first: a radio group in the pane walks its own rows before the
// highlight moves on to the next item; with nothing highlighted the walk starts at the first item.
TEST_F(MenuPanes, ArrowsWalkTheRowsOfARadioGroupBeforeMovingOn) {
    Create("(RadioGroup colour) (PushButton quit)",
           "(colour.Names \"r\" \"g\" \"b\") (colour.Labels \"Red\" \"Green\" \"Blue\") (quit.Label \"Exit\")");
    ASSERT_EQ(Post(), 0);
    struct Case {
        uint32_t key;
        int pane;
        int row;
    };
    // Three Downs visit rows 0 to 2 while the pane's own selection stays on item 0, the radio
    // group. The fourth leaves the group for item 1. Going Up enters the group from below, at its
    // last row 2. A row of -1 means that the row is not checked in that step.
    const Case walk[] = {{kDown, 0, 0}, {kDown, 0, 1}, {kDown, 0, 2}, {kDown, 1, -1}, {kUp, 0, 2}, {kUp, 0, 1}};
    for (const Case& c : walk) {
        int answer = -1;
        ASSERT_EQ(Key(c.key, &answer), 0);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), c.pane) << "row " << c.row;
        if (c.row >= 0) {
            EXPECT_EQ(Int("colour", uiattr::k_MenuSelection), c.row);
        }
    }
    ASSERT_EQ(Op(kMenuCloseOp), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Post(), 0);
    // Closing has to clear the selection; otherwise Up would go on from the row of the earlier
    // posting and not start at the first item.
    ASSERT_EQ(Int("ctx", uiattr::k_MenuSelection), -1);
    int answer = -1;
    ASSERT_EQ(Key(kUp, &answer), 0);
    EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), 0) << "without a highlight Up starts at the first item";
}

TEST_F(MenuPanes, DownInAPaneOfSeparatorsFindsNothing) {
    Create("(Separator a) (PushButton go) (Separator b)", "(go.Label \"Go\") (go.Sensitive False)");
    const menus_testing::NoInsensitiveHighlight look(Int("ctx", uiattr::k_StyleID));
    ASSERT_EQ(Post(), 0);
    int answer = -1;
    ASSERT_EQ(Key(kDown, &answer), 0);
    // The walk ends after one round when no item can take the highlight, and it answers 1 instead
    // of searching on. The selection stays at -1 because there was nothing to leave.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), -1);
}

// Whether the arrow keys stop on an insensitive item is the look's: one that draws the item
// highlighted and insensitive differently from insensitive alone keeps the highlight there (and
// Return on it picks nothing); one that cannot show it passes over the item.
TEST_F(MenuPanes, AnInsensitiveItemKeepsTheHighlightWhereItsLookCanShowIt) {
    struct Case {
        const char* look;
        bool shows;
        std::vector<int> selections;
    };
    // The keys are four Downs and two Ups. Where save can show its highlight, the walk is 0, 1, 3,
    // 0 and then back over 3 to 1. Where it cannot, item 1 drops out and the walk switches between
    // 0 and 3.
    const Case cases[] = {
        {"the built-in look, with a highlighted-insensitive state", true, {0, 1, 3, 0, 3, 1}},
        {"a look without one", false, {0, 3, 0, 3, 0, 3}},
    };
    const uint32_t keys[] = {kDown, kDown, kDown, kDown, kUp, kUp};
    for (const Case& c : cases) {
        Create("(PushButton open) (PushButton save) (Separator line) (PushButton quit)",
               "(open.Label \"&Open\") (save.Label \"Save\") (save.Sensitive False) (quit.Label \"E&xit\")");
        Watch("save", {UI_ACTIVATE_ACTION});
        // The changed look is wanted in only one of the two cases. The pointer gives it the
        // lifetime of the loop body, so the original look is back before the next case begins.
        std::unique_ptr<menus_testing::NoInsensitiveHighlight> look;
        if (!c.shows) {
            look = std::make_unique<menus_testing::NoInsensitiveHighlight>(Int("ctx", uiattr::k_StyleID));
        }
        ASSERT_EQ(Post(), 0);
        std::vector<int> selections;
        for (const uint32_t key : keys) {
            int answer = -1;
            ASSERT_EQ(Key(key, &answer), 0);
            EXPECT_EQ(answer, 0) << c.look;
            selections.push_back(Int("ctx", uiattr::k_MenuSelection));
        }
        EXPECT_EQ(selections, c.selections) << c.look;
        // In the first case the walk ends on save, so its highlight must be on. Return is tried
        // only there, since in the other case save does not get the highlight.
        EXPECT_EQ(Int("save", uiattr::k_Highlight), c.shows ? 1 : 0) << c.look;
        if (c.shows) {
            int answer = -1;
            ASSERT_EQ(Key(UI_KEY_ENTER << 16, &answer), 0);
            EXPECT_EQ(Take(), std::vector<std::string>{}) << "Return on the insensitive item picks nothing";
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(MenuPanes, AMnemonicSharedByTwoItemsMovesTheHighlightWithoutActivating) {
    Create("(PushButton file) (PushButton find) (PushButton quit)",
           "(file.Label \"&File\") (find.Label \"&Find\") (quit.Label \"E&xit\")");
    Watch("file", {UI_ACTIVATE_ACTION});
    Watch("find", {UI_ACTIVATE_ACTION});
    Watch("quit", {UI_ACTIVATE_ACTION});
    ASSERT_EQ(Post(), 0);
    // The lower half is the character and the upper half the key with the Alt bit 0x400. For F,
    // which is 0x46, that makes 0x04460046.
    const uint32_t alt_f = 'F' | uint32_t('F' | 0x400) << 16;
    const uint32_t alt_x = 'X' | uint32_t('X' | 0x400) << 16;
    std::vector<int> selections;
    for (int i = 0; i < 2; ++i) {
        int answer = -1;
        ASSERT_EQ(Key(alt_f, &answer), 0);
        EXPECT_EQ(answer, 0) << "nothing activated";
        selections.push_back(Int("ctx", uiattr::k_MenuSelection));
    }
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_NE(selections[0], selections[1]) << "repeated presses cycle";
    // Which of the two items comes first is left open. The checks ask only that both presses land
    // on a File or Find item and that the second one moves on.
    EXPECT_TRUE((selections[0] == 0 || selections[0] == 1) && (selections[1] == 0 || selections[1] == 1));
    int answer = -1;
    ASSERT_EQ(Key(alt_x, &answer), 0);
    EXPECT_EQ(answer, 1) << "one owner: activated, the pane is to close";
    EXPECT_EQ(Take(), (std::vector<std::string>{"quit ACTIVATE"}));
}

TEST_F(MenuPanes, PointerAndKeysPickAnItemAndThePickClosesThePane) {
    Create(kThree, kThreeLabels);
    Watch("save", {UI_ARM_ACTION, UI_DISARM_ACTION, UI_ACTIVATE_ACTION});
    ASSERT_EQ(Post(), 0);
    // The first motion over the grabbing pane is its enter; the next one tracks.
    ASSERT_TRUE(ui_testing::move_at(C("save"), 4, 4));
    ASSERT_TRUE(ui_testing::move_at(C("save"), 5, 5));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), 1) << "the highlight follows the pointer";
    EXPECT_EQ(Int("save", uiattr::k_Highlight), 1);
    // A click arms the item, disarms it and then activates it. The closing follows from the queue,
    // so Posted is read after Take has run it.
    ASSERT_TRUE(ui_testing::click(C("save")));
    EXPECT_EQ(Take(), (std::vector<std::string>{"save ARM", "save DISARM", "save ACTIVATE"}));
    EXPECT_FALSE(Posted()) << "the queued activation closes the pane";
    ASSERT_EQ(Post(), 0);
    // The new posting starts without a selection, so the first Down goes to open and the second to
    // save. Return must then run the same three actions as the click did.
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_RETURN);
    EXPECT_EQ(Take(), (std::vector<std::string>{"save ARM", "save DISARM", "save ACTIVATE"}));
    EXPECT_FALSE(Posted());
}

// A dismissal (a press outside) tells the application with EXIT only while the kernel's global
// input flag is set.
TEST_F(MenuPanes, ADismissalRunsExitWhileTheGlobalInputFlagIsSet) {
    for (const uint32_t flag : {0u, 1u}) {
        SCOPED_TRACE(flag);
        Create(kThree, kThreeLabels);
        ASSERT_EQ(_ui_krn_class_add_action(Pane(), UI_EXIT_ACTION, reinterpret_cast<void*>(Log),
                                           const_cast<char*>("ctx"), reinterpret_cast<void*>(intptr_t(UI_EXIT_ACTION))),
                  0);
        // The flag belongs to the whole kernel and not to the pane. It is set after the device has
        // been created and put back to 0 at the end of the round, so that later tests start
        // without it.
        ui_global_flag_b_set(flag);
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 600, 400), 0);
        ASSERT_EQ(Post(), 0);
        ASSERT_TRUE(ui_testing::click(C("start")));
        EXPECT_FALSE(Posted());
        // The pane closes with either value; only the message to the application differs.
        // Expecting an empty list for 0 makes sure that EXIT is not sent regardless of the flag.
        EXPECT_EQ(Take(), flag != 0 ? std::vector<std::string>{"ctx EXIT"} : std::vector<std::string>{});
        ui_global_flag_b_set(0);
        ui_testing::destroy_device(device);
        ui_testing::advance(1000);
    }
}

// An item picked from an animated posting leaves its area on the screen fading out for 250 ms (eleven
// ticks of the fade) when menus fade; the pane's rectangle is used up either way.
TEST_F(MenuPanes, APickedItemFadesOutWhenMenusFade) {
    constexpr win::Uint kMenuFade = 0x1012;
    win::test::set_spi(win::SPI_GETMENUANIMATION, 1);
    win::test::set_spi(kMenuFade, 1);
    Create(kThree, kThreeLabels);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 200, 150), 0);
    ASSERT_EQ(Post(), 0);
    // The fade belongs to an animated posting, and a non-zero k_Resizing shows that this was one.
    // Without this check a missing fade could be mistaken for an error in the closing.
    ASSERT_NE(Int("ctx", uiattr::k_Resizing), 0) << "an animated posting";
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_RETURN);
    ui_testing::run_until_idle();
    ASSERT_FALSE(Posted());
    int ticks = 0;
    // The fade goes on after the pane has closed, so the test waits for it, with 10000 as the
    // limit. The second argument receives the number of ticks, which must be 11.
    ASSERT_TRUE(ui_gfx_detail::fades_wait(10000, &ticks));
    EXPECT_EQ(ticks, 11);
    const auto* rect = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Pane(), uiattr::k_Rectangle));
    ASSERT_NE(rect, nullptr);
    // The value -32768 in the first place marks the rectangle as empty. Resetting it keeps a later
    // closing from fading out the area of an item that was picked earlier.
    EXPECT_EQ(rect[0], -32768) << "the rectangle is reset at the close";
    win::test::set_spi(kMenuFade, 0);
    win::test::set_spi(win::SPI_GETMENUANIMATION, 0);
}

// Tutorial playback of a recorded popup-over names the component again and moves the pointer onto it.
TEST_F(MenuPanes, AReplayedPopupOverPutsThePointerOnTheComponent) {
    constexpr int kReplayActionOp = 2182;
    Create(kThree, kThreeLabels);
    // The pointer is parked in the corner first, so finding it inside the button's rectangle
    // afterwards means that the replay moved it.
    _ui_set_mouse_position(1, 1);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kReplayActionOp, UI_POPUP_OVER_ACTION, "start"), 0);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(Pane(), uiattr::k_MenuActivateComp)), "start");
    ui_krn_rect rect{};
    // The operation fills in the rectangle of "start" in the same coordinates as the pointer
    // position. The comparison includes both edges, so a pointer exactly on the border still
    // counts.
    ASSERT_EQ(ui_do_operation(device.c_str(), "start", 2348, &rect), 0);
    plat::win::Point at{};
    ASSERT_EQ(_ui_get_mouse_position(&at), 0);
    EXPECT_TRUE(at.x >= rect.x && at.x <= rect.x + rect.width && at.y >= rect.y && at.y <= rect.y + rect.height)
        << at.x << "," << at.y;
    EXPECT_EQ(ui_do_operation(device.c_str(), "ctx", kReplayActionOp, UI_POPUP_OVER_ACTION, "nobody"), 0)
        << "a name the dialog does not know is kept, nothing moves";
}

std::vector<std::string> heard_help;

// An entry is the component's name and the event number, such as "ctx 4". A component without a
// name is written as "?", because building a string from a null pointer is not allowed.
void HearHelp(uint32_t component, int event) {
    const char* name = db_key_name(DBHandle(component));
    heard_help.push_back(std::string(name != nullptr ? name : "?") + " " + std::to_string(event));
}
int NoHelp() {
    return 0;
}
int ModalHookOn() {
    return 1;
}

// Each resize of a posted pane hides its help bubble; while a modal hook is active the pane's window
// stays where it is.
TEST_F(MenuPanes, AResizeHidesTheHelpBubbleAndUnderAModalHookKeepsTheWindow) {
    static const ui_help_hooks hooks = {HearHelp, NoHelp, NoHelp, nullptr, nullptr, nullptr};
    Create(kThree, kThreeLabels);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 600, 400), 0);
    ASSERT_EQ(Post(), 0);
    const uiNativeWindow* window = Window();
    ASSERT_NE(window, nullptr);
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(Pane());
    const int width = Int("ctx", uiattr::k_Width);
    const int height = Int("ctx", uiattr::k_Height);
    struct Case {
        const char* what;
        bool modal;
        int x;
        int expected_x;
    };
    // The first case moves the window to 500. The second asks for 300 while the modal hook says
    // yes, and the window must stay at 500, so the order of the cases matters.
    const Case cases[] = {{"no modal hook", false, 500, 500}, {"a modal hook", true, 300, 500}};
    for (const Case& c : cases) {
        heard_help.clear();
        // The hooks are in place only around the one resize and are taken out before the checks.
        // Events from posting the pane or from later cleaning up therefore do not reach the list.
        _ui_help_set_hooks(&hooks);
        _ui_set_modal_hook(c.modal ? ModalHookOn : nullptr);
        EXPECT_EQ(methods->resize(Pane(), c.x, 400, width, height), 0) << c.what;
        _ui_set_modal_hook(nullptr);
        _ui_help_set_hooks(nullptr);
        EXPECT_EQ(window->x, c.expected_x) << c.what;
        EXPECT_NE(std::find(heard_help.begin(), heard_help.end(), "ctx 4"), heard_help.end()) << c.what;
    }
}

// A dialog the pane lists as a modal override stays usable: the pointer moving there releases the
// pane's grab, a click reaches its button and the pane stays posted. (A press outside that closes the
// pane is shown by the press into its own dialog above.)
TEST_F(MenuPanes, AClickIntoAModalOverrideDialogKeepsThePanePosted) {
    constexpr int kAddDialogOp = 2310;
    Create(kThree, kThreeLabels);
    // The suffix keeps the second dialog's name apart from the numbered names that Create gives
    // out.
    const std::string other = device + "o";
    ASSERT_EQ(CreateOtherDialog(other), 0);
    const DBHandle go = ui_testing::component(other, "go");
    ASSERT_EQ(_ui_krn_class_add_action(go, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Log), const_cast<char*>("go"),
                                       reinterpret_cast<void*>(intptr_t(UI_ACTIVATE_ACTION))),
              0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kAddDialogOp, other.c_str()), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 600, 400), 0);
    ASSERT_EQ(Post(), 0);
    const menu_pane::Parts* parts = menu_pane::PartsOf(Pane());
    // A posted plain pane holds the grab, so a click elsewhere would normally close it. The check
    // makes sure there is a grab to be released when the pointer enters the listed dialog.
    ASSERT_EQ(_ui_view_get_grab(), parts->outer);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(go, &x, &y));
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    EXPECT_NE(_ui_view_get_grab(), parts->outer);
    ASSERT_TRUE(ui_testing::click(go));
    EXPECT_TRUE(Posted());
    EXPECT_EQ(Take(), std::vector<std::string>{"go ACTIVATE"});
    ASSERT_EQ(Op(kMenuCloseOp), 0);
    // TearDown destroys only the device named in the fixture, so the second dialog has to be
    // removed here.
    ui_testing::destroy_device(other);
}

// A gallery pane takes no grab: when the pane's focus follows the pointer, the focus goes onto each
// item under the pointer; otherwise it stays where it is.
// The watch of a posted pane closes it as Escape does when a gallery pane loses the pointer or gets
// Escape through the window layer, and when a plain pane that let the pointer go loses the focus.
TEST_F(MenuPanes, TheWatchClosesAPaneThatLosesThePointerTheFocusOrGetsEscape) {
    struct Case {
        const char* what;
        bool gallery;
        uint32_t type;
        uint32_t key;
    } cases[] = {
        {"a gallery loses the pointer", true, UI_EVENT_GRAB_LOST, 0},
        {"a gallery gets Escape", true, UI_EVENT_KEY_PRESS, ui_key_code(0, menu_pane::kKeyEscape)},
        {"a plain pane without the grab loses the focus", false, UI_EVENT_FOCUS_OUT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Create(kThree, std::string(kThreeLabels) + (c.gallery ? " (.GalleryEventHandling True)" : ""));
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 300, 200), 0);
        ASSERT_EQ(Post(), 0);
        // A plain pane takes the grab when it is posted, and losing the focus closes it only once
        // it has let the pointer go. The grab is therefore given up by hand for that case.
        if (!c.gallery) {
            _ui_view_set_grab(menu_pane::PartsOf(Pane())->outer, 0);
        }
        // The event goes directly to the installed hook, without a window message behind it. The
        // hook answers 1, which lets the event through, and the closing happens afterwards from
        // the queue.
        uiEvent event{};
        event.type = c.type;
        event.key = c.key;
        EXPECT_EQ(_ui_event_hook_accepts(&event), 1) << "the event goes on to its target";
        ui_testing::run_until_idle();
        EXPECT_FALSE(Posted());
        ui_testing::destroy_device(device);
        ui_testing::advance(1000);
    }
}

TEST_F(MenuPanes, TheFocusOfAGalleryPaneFollowsThePointer) {
    for (const int follows : {0, 1}) {
        SCOPED_TRACE(follows);
        Create(kThree, std::string(kThreeLabels) + " (.GalleryEventHandling True)");
        ASSERT_EQ(_ui_attr_modify(Pane(), uiattr::k_FocusFollowsPointer, follows, 0), 0);
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 300, 200), 0);
        ASSERT_EQ(Post(), 0);
        const menu_pane::Parts* parts = menu_pane::PartsOf(Pane());
        ASSERT_NE(_ui_view_get_grab(), parts->outer) << "a gallery pane lets the pointer through";
        // The focus is noted after the posting, since posting may move it. With the attribute at 0
        // it must still be the same view after the pointer has crossed both items.
        const uiView* before = _ui_view_get_focus();
        for (const char* over : {"save", "quit"}) {
            int x = 0;
            int y = 0;
            ASSERT_TRUE(ui_testing::point_of(C(over), &x, &y));
            win::test::mouse_move(x, y);
            ui_testing::run_until_idle();
            // Two items are visited, one after the other, so a focus that moved once and then
            // stuck on save would be caught at quit.
            const uiView* item = push_button::ViewOf(C(over));
            EXPECT_EQ(_ui_view_get_focus(), follows != 0 ? item : before) << "over " << over;
        }
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        ui_testing::destroy_device(device);
        ui_testing::advance(1000);
    }
}

// Items in a menu take the menu's look: the menu font and, for the default colours, MENU_TEXT (25)
// and MENU_BACKGROUND (24) for the window background (20); a colour of their own stays.
TEST_F(MenuPanes, ItemsInAMenuTakeTheMenuColoursUnlessTheyHaveTheirOwn) {
    struct Case {
        const char* item;
        const char* resources;
        int foreground;
        int background;
    };
    // An item without colours of its own reads 25 and 255. The window background 20 is replaced by
    // 24 even when the resources name it, as for title and open, whereas the foreground 3 is kept.
    const Case cases[] = {
        {"title", "", 25, 255},
        {"title", "(title.ForegroundColor 3) (title.BackgroundColor 20)", 3, 24},
        {"open", "", 25, 255},
        {"open", "(open.BackgroundColor 20)", 25, 24},
        {"wrap", "", 25, 255},
        {"wrap", "(wrap.ForegroundColor 3)", 3, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.resources);
        Create("(Label title) (PushButton open) (CheckButton wrap)",
               std::string("(title.Label \"Title\") (open.Label \"Open\") (wrap.Label \"Wrap\") ") + c.resources);
        EXPECT_EQ(Int(c.item, uiattr::kForegroundColor), c.foreground);
        EXPECT_EQ(Int(c.item, uiattr::kBackgroundColor), c.background);
        EXPECT_EQ(Int(c.item, uiattr::kFontClass), 1);
        ui_testing::destroy_device(device);
    }
}

// The pane's accelerator slot pops it up under the focus component and has the dialog show its
// shortcuts.
TEST_F(MenuPanes, ThePanesAcceleratorPopsItUpAndShowsTheShortcuts) {
    constexpr int32_t kShortcutDisplay = 0x4;
    Create(kThree, kThreeLabels);
    // The pane opens under the component that has the focus, so one must have it before the
    // accelerator is called. The next test shows the refusal when there is none.
    ASSERT_EQ(_ui_krn_set_focus(C("start")), 0);
    ui_testing::run_until_idle();
    const DBHandle dialog = C(device.c_str());
    // The shortcut bit is cleared first and the other bits are left alone. Finding it set
    // afterwards then proves that the accelerator set it.
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_DisplayFlags,
                              _ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags) & ~kShortcutDisplay, 0),
              0);
    ASSERT_EQ(_ui_krn_call_accelerator(Pane(), Int("ctx", uiattr::kAcceleratorCode)), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Posted());
    EXPECT_NE(_ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags) & kShortcutDisplay, 0);
    ASSERT_EQ(Op(kMenuCloseOp), 0);
}

// With no component holding the focus the pane has nothing to pop up under: its accelerator does not
// take the key, and nothing is posted.
TEST_F(MenuPanes, ThePanesAcceleratorRefusesTheKeyWhenNoComponentHasTheFocus) {
    Create(kThree, kThreeLabels);
    ui_testing::run_until_idle();
    _ui_forget_focus_component();
    ASSERT_EQ(_ui_get_focus_component(), DB_NULL_HANDLE);
    // The answer -1 tells the caller that the key was not used. Nothing may be left in the queue
    // either, so it is run before the pane and the menu stack are checked.
    EXPECT_EQ(_ui_krn_call_accelerator(Pane(), Int("ctx", uiattr::kAcceleratorCode)), -1);
    ui_testing::run_until_idle();
    EXPECT_FALSE(Posted());
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
}

// In a menu a check button's text is measured with the menu button part's left and right margins:
// wider by them than the same text in the dialog.
TEST_F(MenuPanes, ACheckItemsTextIsWiderByTheMenuMargins) {
    constexpr int kGetStringSize = 2074;
    constexpr int kMenuButtonPart = 30;
    Create("(CheckButton wrap)", "(wrap.Label \"Wrap\")");
    const std::string other = device + "c";
    ASSERT_EQ(ui_testing::create_device(other, "(Dialog " + other +
                                                   " (Components (CheckButton wrap)) (Resources (.Label \"Plain\")"
                                                   " (wrap.Label \"Wrap\") (.Layout (Grid (Rows 1) (Cols 1) wrap))))"),
              0);
    // Both sizes start at -1, so a measurement that writes nothing cannot pass as two equal
    // heights of 0.
    ui_krn_size in_menu{-1, -1};
    ui_krn_size plain{-1, -1};
    ASSERT_EQ(ui_do_operation(device.c_str(), "wrap", kGetStringSize, u"Some text", &in_menu), 0);
    ASSERT_EQ(ui_do_operation(other.c_str(), "wrap", kGetStringSize, u"Some text", &plain), 0);
    int32_t margins[4] = {0, 0, 0, 0};
    ASSERT_EQ(_ui_style_get_margins(Int("wrap", uiattr::k_StyleID), kMenuButtonPart, margins), 0);
    ASSERT_GT(plain.width, 0);
    ASSERT_GT(margins[0] + margins[2], 0) << "the look gives the menu button side margins";
    // Only the left and right margins are added. If the plain text were 60 wide and the margins 4
    // and 6, the menu item would have to be 70 wide at an unchanged height.
    EXPECT_EQ(in_menu.width, plain.width + margins[0] + margins[2]);
    EXPECT_EQ(in_menu.height, plain.height);
    ui_testing::destroy_device(other);
}

} // namespace

namespace {

// Posting remembers the focus of the pane's own dialog only: the focused view when that dialog's
// window has the keyboard, and closing gives it back; a focus held in another dialog is not the
// pane's to take or give back.
TEST_F(MenuPanes, ThePaneKeepsTheFocusOfItsOwnDialogForItsClosing) {
    struct Case {
        const char* what;
        bool other_focused;
    };
    const Case cases[] = {
        {"the focus on Start in the pane's dialog", false},
        {"the focus in another dialog", true},
    };
    for (const Case& c : cases) {
        Create(kThree, kThreeLabels);
        ui_testing::run_until_idle();
        const std::string other = device + "x";
        ASSERT_EQ(CreateOtherDialog(other), 0);
        ui_testing::run_until_idle();
        uiView* start = push_button::ViewOf(C("start"));
        uiView* go = push_button::ViewOf(ui_testing::component(other, "go"));
        ASSERT_TRUE(start != nullptr && go != nullptr);
        uiView* focused = c.other_focused ? go : start;
        // The window is made active before the focus is set, and the assertion that follows
        // confirms that the keyboard is where the case wants it. Without it the null expected in
        // the second case could come from a focus that was not set at all.
        _uint_window_activate(_ui_view_nearest_window(focused));
        _ui_view_set_focus(focused);
        ASSERT_EQ(_uint_get_focus_window(), _ui_view_nearest_window(focused)) << c.what;
        ASSERT_EQ(Post(), 0);
        const auto* kept = static_cast<const uiView*>(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocus));
        EXPECT_EQ(kept, c.other_focused ? nullptr : start) << c.what;
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        ui_testing::run_until_idle();
        if (!c.other_focused) {
            EXPECT_EQ(_ui_view_get_focus(), start) << c.what;
        }
        // The kept focus is cleared in both cases, also when there was nothing to give back. A
        // view pointer left here could outlive its dialog and be used by a later closing.
        EXPECT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocus), nullptr) << c.what;
        ui_testing::destroy_device(other);
        ui_testing::destroy_device(device);
    }
}

// A pane that closes while another window is active gives nothing back, and lets go of what it kept
// all the same: its next post keeps the window active then, not the one of the earlier post.
TEST_F(MenuPanes, APaneClosedWhileAnotherWindowIsActiveKeepsNothingForItsNextPost) {
    Create(kThree, kThreeLabels);
    ui_testing::run_until_idle();
    const std::string other = device + "y";
    ASSERT_EQ(CreateOtherDialog(other), 0);
    ui_testing::run_until_idle();
    uiView* start = push_button::ViewOf(C("start"));
    uiView* go = push_button::ViewOf(ui_testing::component(other, "go"));
    ASSERT_TRUE(start != nullptr && go != nullptr);
    uiNativeWindow* own = _ui_view_nearest_window(start);
    uiNativeWindow* elsewhere = _ui_view_nearest_window(go);
    _uint_window_activate(own);
    _ui_view_set_focus(start);
    ASSERT_EQ(Post(), 0);
    // Two things are kept at the posting: the focused view and the window that was active. They
    // are checked here so that the null values read after closing mean something.
    ASSERT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocus), start);
    ASSERT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocusParent), own);

    _uint_window_activate(elsewhere);
    ui_testing::run_until_idle();
    // Activating another window may already close the pane, and the test accepts either way. It
    // closes the pane itself only if it is still posted.
    if (Posted()) {
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        ui_testing::run_until_idle();
    }
    EXPECT_EQ(_uint_get_active_window(), elsewhere) << "nothing given back";
    EXPECT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocus), nullptr);
    EXPECT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocusParent), nullptr);
    EXPECT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuSavedGrab), nullptr);

    // The second posting starts from the other window. Its kept window must be that one, while the
    // kept view stays null because the focused button belongs to another dialog.
    ASSERT_EQ(Post(), 0);
    EXPECT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocusParent), elsewhere)
        << "the window active at this post";
    EXPECT_EQ(_ui_attr_retrieve_ptr(Pane(), menu_pane::k_MenuFocus), nullptr) << "the focus is in another dialog";
    ASSERT_EQ(Op(kMenuCloseOp), 0);
    ui_testing::run_until_idle();
    ui_testing::destroy_device(other);
}

// Closing an application popup hands the focus to the component its dialog names in RevertFocus.
TEST_F(MenuPanes, ClosingAnApplicationPopupGivesTheFocusToTheRevertComponent) {
    for (const bool named : {false, true}) {
        Create(kThree, kThreeLabels);
        ui_testing::run_until_idle();
        const DBHandle dialog = ui_testing::component(device, device);
        // The attribute takes the address of the name, cast to an integer. The focus is then put
        // on "bar", which differs from the component named, so the two outcomes can be told apart.
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kRevertFocus, intptr_t(named ? "start" : ""), 0), 0);
        ASSERT_EQ(_ui_update_focus(C("bar")), 0);
        ASSERT_EQ(_ui_get_focus_component(), C("bar"));
        ASSERT_EQ(Post(), 0);
        ASSERT_TRUE(Posted());
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        ui_testing::run_until_idle();
        EXPECT_FALSE(Posted());
        EXPECT_EQ(_ui_get_focus_component(), named ? C("start") : C("bar")) << "named " << named;
        ui_testing::destroy_device(device);
    }
}

} // namespace

namespace {

// The quotes are part of the text searched for, so that a longer sound name which merely contains
// the word does not match.
bool PlayedMenuCommand(const std::vector<std::string>& log) {
    return std::any_of(log.begin(), log.end(),
                       [](const std::string& line) { return line.find("\"MenuCommand\"") != std::string::npos; });
}

// An item activated in a posted pane plays the menu-command sound and leaves its screen rectangle in
// the pane; the same activation outside a menu is silent.
TEST_F(MenuPanes, AnItemActivatedInThePanePlaysTheMenuCommandSound) {
    constexpr int kMenuItemActivateOp = 2015;
    struct Case {
        const char* item;
        bool in_pane;
    };
    const Case cases[] = {
        {"open", true},
        {"wrap", true},
        {"start", false},
    };
    for (const Case& c : cases) {
        Create("(PushButton open) (CheckButton wrap)", "(open.Label \"&Open\") (wrap.Label \"Wrap\")");
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2157, 200, 150), 0);
        ASSERT_EQ(Post(), 0);
        // Sounds and other calls made while posting are dropped, so the log read after the
        // activation holds only what the activation did.
        win::test::log_take();
        ASSERT_EQ(ui_do_operation(device.c_str(), c.item, kMenuItemActivateOp, 0), 0) << c.item;
        EXPECT_EQ(PlayedMenuCommand(win::test::log_take()), c.in_pane) << c.item;
        if (c.in_pane) {
            int x = 0;
            int y = 0;
            int width = 0;
            int height = 0;
            // The rectangle has to be compared before the queue runs. The queued closing resets
            // it, as the fade test shows, and after run_until_idle the values would be gone.
            ASSERT_TRUE(_ui_view_screen_rect(push_button::ViewOf(C(c.item)), &x, &y, &width, &height));
            const auto* rect = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Pane(), uiattr::k_Rectangle));
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ((std::vector<int32_t>(rect, rect + 4)), (std::vector<int32_t>{x, y, width, height})) << c.item;
        }
        ui_testing::run_until_idle();
        ui_testing::destroy_device(device);
    }
}

} // namespace

namespace {

// A check item of a popup pane without images of its own shows the menu's check images, whatever its
// ButtonStyle, on the menu item's part.
TEST_F(MenuPanes, ACheckItemShowsTheMenusCheckImages) {
    constexpr int kMenuButtonPart = 30;
    struct Case {
        const char* resources;
        const char* image;
    };
    // The Set state chooses between the sel and the unsel image, and ButtonStyle 1 makes no
    // difference. The last case names an image of its own, which wins, though the item is still
    // drawn with the menu button part 30.
    const Case cases[] = {
        {"(wrap.Set 1)", "UI Menu CheckButton sel image"},
        {"(wrap.Set 0)", "UI Menu CheckButton unsel image"},
        {"(wrap.Set 1) (wrap.ButtonStyle 1)", "UI Menu CheckButton sel image"},
        {"(wrap.Set 1) (wrap.Selected_image \"UI RadioGroup sel image\")", "UI RadioGroup sel image"},
    };
    for (const Case& c : cases) {
        Create("(CheckButton wrap) (PushButton quit)", std::string("(wrap.Label \"Wrap\") (quit.Label \"Exit\") ") +
                                                          c.resources);
        ASSERT_EQ(Post(), 0);
        // The label is zeroed before it is filled, so a field that FillLabel leaves alone reads as
        // null or 0 and not as a leftover from an earlier case.
        uiCompositeLabel label{};
        push_button::FillLabel(C("wrap"), &label, 0, 1, 0, 0, 0);
        EXPECT_STREQ(label.image, c.image) << c.resources;
        EXPECT_EQ(label.format.style_part, kMenuButtonPart) << c.resources;
        ui_testing::destroy_device(device);
    }
}

} // namespace

namespace {

// A look whose column part keeps the background from drawing the frame: for as long as the scope
// lives the style has part 162 with its flag set, and the frame parts it draws are counted.
class ColumnPartLook {
public:
    // The original functions are saved twice: in members, from which the destructor restores them,
    // and in statics, through which the replacements forward the calls they do not answer.
    explicit ColumnPartLook(int style)
        : record_(_ui_style_record(style)), has_part_(record_->has_part), opaque_(record_->is_opaque),
          draw_(record_->draw_part) {
        has_part = has_part_;
        opaque = opaque_;
        draw = draw_;
        frames = 0;
        where.clear();
        record_->has_part = [](void* data, const int32_t* map, int part, int state) {
            return part == kColumnPart ? 1 : has_part != nullptr ? has_part(data, map, part, state) : 0;
        };
        record_->is_opaque = [](void* data, const int32_t* map, int part, int state, int* out) {
            if (part == kColumnPart) {
                *out = 1;
                return 0;
            }
            return opaque != nullptr ? opaque(data, map, part, state, out) : -1;
        };
        // The frame, part 161, is counted and its rectangle kept, but it is not drawn. The column,
        // part 162, reports success without drawing. Other parts go to the original function, or
        // give -1 when the style has none.
        record_->draw_part = [](uiGC* gc, void* data, const int32_t* map, int part, int state, int flags,
                                const uiRect* rect, win::Hrgn clip) {
            if (part == kFramePart) {
                ++frames;
                where.push_back(*rect);
                return 0;
            }
            return part == kColumnPart ? 0 : draw != nullptr ? draw(gc, data, map, part, state, flags, rect, clip) : -1;
        };
    }
    ~ColumnPartLook() {
        record_->has_part = has_part_;
        record_->is_opaque = opaque_;
        record_->draw_part = draw_;
    }
    // A copy would restore the record a second time when destroyed, possibly after another look
    // had been installed, so copying is switched off.
    ColumnPartLook(const ColumnPartLook&) = delete;
    ColumnPartLook& operator=(const ColumnPartLook&) = delete;
    // The count is reset when a look is installed and not when it ends, so it can still be read
    // after the scope has closed.
    static inline int frames = 0;
    // The rectangle of each frame drawn.
    static inline std::vector<uiRect> where;

private:
    static constexpr int kFramePart = 161;
    static constexpr int kColumnPart = 162;
    static inline decltype(uiStyle::has_part) has_part = nullptr;
    static inline decltype(uiStyle::is_opaque) opaque = nullptr;
    static inline decltype(uiStyle::draw_part) draw = nullptr;
    uiStyle* record_;
    decltype(uiStyle::has_part) has_part_;
    decltype(uiStyle::is_opaque) opaque_;
    decltype(uiStyle::draw_part) draw_;
};

// An item that asks its pane for what lies behind it gets the pane's frame drawn into its own context.
TEST_F(MenuPanes, AnItemAskingForItsBackgroundGetsThePaneDrawnIntoItsContext) {
    constexpr int kFramePart = 161;
    Create(kThree, std::string(kThreeLabels) + " (.Decorated True)");
    ASSERT_EQ(Post(), 0);
    const int width = _ui_attr_retrieve_int(C("open"), uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(C("open"), uiattr::k_Height);
    ASSERT_GT(width, 0);
    // The drawing goes into a context of the item's own size that belongs to the test. A frame
    // painted into the pane's window instead would not turn up with this context in the record.
    menus_testing::WithOffscreen(width, height, [&](uiGC* offscreen) {
        const menus_testing::PartContexts look(Int("ctx", uiattr::k_StyleID), kFramePart);
        const ui_krn_rect area{0, 0, width, height};
        const ui_krn_point origin{0, 0};
        _ui_krn_parent_draw_background(C("open"), &area, nullptr, &origin, offscreen);
        // The list must hold the test's context exactly once: an empty list means that no frame
        // was drawn, and two entries mean that it was drawn twice.
        EXPECT_EQ(menus_testing::PartContexts::drawn, std::vector<uiGC*>{offscreen});
    });
    ASSERT_EQ(Op(kMenuCloseOp), 0);
}

// Drawn into a context of its own, a decorated pane has its frame even where the style's column part
// draws the background alone; an undecorated pane has none.
TEST_F(MenuPanes, DrawnIntoAContextADecoratedPaneKeepsItsFrame) {
    for (const int decorated : {1, 0}) {
        Create(kThree, std::string(kThreeLabels) + " (.Decorated " + std::to_string(decorated) + ")");
        ASSERT_EQ(Post(), 0);
        const int width = Int("ctx", uiattr::k_Width);
        const int height = Int("ctx", uiattr::k_Height);
        const win::Hdc desktop = win::GetDC(nullptr);
        uiGC screen{};
        uiGC offscreen{};
        // The offscreen context is made from a wrapped desktop context and is destroyed before
        // that one is released, since it was created from it.
        ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen), 0);
        {
            // The inner block ends the changed look before the contexts are destroyed, so it
            // covers nothing but the one drawing call.
            const ColumnPartLook look(Int("ctx", uiattr::k_StyleID));
            ui_krn_rect area{0, 0, width, height};
            EXPECT_EQ(_ui_krn_draw_foreground(Pane(), &area, &offscreen), 0);
            // The loop variable is also the expected count: one frame for a decorated pane and
            // none for an undecorated one.
            EXPECT_EQ(ColumnPartLook::frames, decorated) << "Decorated " << decorated;
        }
        _ui_gfx_destroy_offscreen_gc(&offscreen);
        win::ReleaseDC(nullptr, desktop);
        ui_testing::destroy_device(device);
    }
}

// The frame drawn into a context goes around the items' area: inside the arrow bands of a pane too
// tall for the screen, left of the scroll bar of a scrolling one, around the whole of a plain one.
TEST_F(MenuPanes, DrawnIntoAContextTheFrameGoesAroundTheItemsArea) {
    struct Case {
        const char* screen;
        int buttons;
        const char* resources;
        bool whole;
    };
    // Only the pane with three buttons fills its window with items. The one on the 200 pixel high
    // screen loses room to the arrow bands, and the one limited to 8 rows loses room to its scroll
    // bar, so there the frame must be smaller than the window.
    for (const Case c : {Case{"640x400", 3, "", true}, Case{"400x200", 30, "", false},
                         Case{"640x400", 20, " (.ScrollBarsWhenNeeded True) (.VisibleRows 8)", false}}) {
        const Screen screen(c.screen);
        Create(Buttons(c.buttons), std::string("(i0.Label \"First\") (.Decorated True)") + c.resources);
        ASSERT_EQ(Post(), 0);
        const int width = Int("ctx", uiattr::k_Width);
        const int height = Int("ctx", uiattr::k_Height);
        const ui_krn_rect content = menu_pane::ContentRect(Pane());
        int32_t m[4];
        menu_pane::FrameMargins(Pane(), m);
        menus_testing::WithOffscreen(width, height, [&](uiGC* offscreen) {
            const ColumnPartLook look(Int("ctx", uiattr::k_StyleID));
            ui_krn_rect area{0, 0, width, height};
            EXPECT_EQ(_ui_krn_draw_foreground(Pane(), &area, offscreen), 0);
            ASSERT_EQ(ColumnPartLook::where.size(), 1u) << c.screen;
            const uiRect at = ColumnPartLook::where[0];
            // The frame is the items' area grown by the margins: with content at (3, 3), 100 wide,
            // and margins of 3, it starts at 0 and is 100 + 3 + 3 = 106 wide. Taking it from the
            // content rectangle covers the bands and the bar without a separate formula.
            EXPECT_EQ(std::vector<int>({at.x, at.y, at.width, at.height}),
                      std::vector<int>({content.x - m[0], content.y - m[1], content.width + m[0] + m[2],
                                        content.height + m[1] + m[3]}))
                << c.screen << c.resources;
            EXPECT_EQ(at.x == 0 && at.y == 0 && at.width == width && at.height == height, c.whole)
                << c.screen << c.resources;
        });
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        ui_testing::destroy_device(device);
    }
}

// A posted pane's own window paints a decorated pane's frame with the frame-drawing call, then the
// background over the whole window; an undecorated one only the background.
TEST_F(MenuPanes, APostedPanesWindowPaintsTheFrameOfADecoratedPane) {
    constexpr int kFramePart = 161;
    for (const int decorated : {1, 0}) {
        Create(kThree, std::string(kThreeLabels) + " (.Decorated " + std::to_string(decorated) + ")");
        ASSERT_EQ(Post(), 0);
        const menu_pane::Parts* parts = menu_pane::PartsOf(Pane());
        ASSERT_NE(parts, nullptr);
        ASSERT_NE(parts->outer, nullptr);
        uiView* outer = parts->outer;
        menus_testing::WithOffscreen(outer->width, outer->height, [&](uiGC* offscreen) {
            const menus_testing::PartContexts look(Int("ctx", uiattr::k_StyleID), kFramePart);
            outer->draw(outer, offscreen);
            // The numbers are the flags of the calls for part 161, in order. The call with 1 draws
            // the frame and the one with 0 the background, so a decorated pane has both and an
            // undecorated one only the second.
            const std::vector<int> frame_calls = decorated != 0 ? std::vector<int>{1, 0} : std::vector<int>{0};
            EXPECT_EQ(menus_testing::PartContexts::flags, frame_calls) << "Decorated " << decorated;
            // Both calls have to cover the whole pane. A background drawn over a smaller area
            // would leave a strip unpainted at the edge of the window.
            for (const uiRect& at : menus_testing::PartContexts::where) {
                EXPECT_EQ(std::vector<int>({at.x, at.y, at.width, at.height}),
                          std::vector<int>({0, 0, Int("ctx", uiattr::k_Width), Int("ctx", uiattr::k_Height)}));
            }
        });
        ASSERT_EQ(Op(kMenuCloseOp), 0);
        ui_testing::destroy_device(device);
    }
}

// A Label among the pane's buttons takes the menu's colours and writes its text at the pane's label
// column, where the buttons' texts start, not at its own left edge.
TEST_F(MenuPanes, ALabelInThePaneStandsInTheLabelColumnInTheMenusColours) {
    Create("(PushButton open) (Label note)", "(open.Label \"Open\") (note.Label \"Note\")");
    EXPECT_EQ(Int("note", uiattr::kForegroundColor), 25) << "MENU_TEXT";
    ASSERT_EQ(Post(), 0);
    ASSERT_TRUE(Posted());
    // The left edge of the dark ink in the item's picture.
    const auto ink_left = [](const win::test::Image& image) {
        int left = image.width;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Pixels are stored row by row with four bytes each, so the pixel at x = 2, y = 1
                // of an image 100 wide starts at byte (100 + 2) * 4 = 408.
                const uint8_t* p = &image.rgba[size_t(y * image.width + x) * 4];
                if (p[0] < 96 && p[1] < 96 && p[2] < 96) {
                    left = std::min(left, x);
                }
            }
        }
        return left;
    };
    const win::test::Image button = ui_testing::on_screen(C("open"));
    const win::test::Image label = ui_testing::on_screen(C("note"));
    ASSERT_GT(button.width, 0);
    ASSERT_GT(label.width, 0);
    const int button_left = ink_left(button);
    ASSERT_LT(button_left, button.width) << "the button's text draws dark pixels";
    const int label_left = ink_left(label);
    ASSERT_LT(label_left, label.width) << "the label's text draws dark pixels";
    EXPECT_GT(button_left, 4) << "the label column lies right of the image column";
    // The two texts begin with different letters, whose first dark pixels need not lie in the same
    // place, so a difference of up to 2 pixels is allowed.
    EXPECT_NEAR(label_left, button_left, 2) << "both texts start at the label column";
    // The first pixel of each picture lies outside the text and shows the background. Three bytes
    // are compared, which leaves out the alpha value.
    const uint8_t* corner = &label.rgba[0];
    const uint8_t* behind = &button.rgba[0];
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), std::vector<uint8_t>(behind, behind + 3))
        << "the label stands on the menu's background";
}

// An empty Label in a pane still takes the room of the menu's check mark, as a row the user sees.
TEST_F(MenuPanes, AnEmptyLabelInThePaneIsAsLargeAsTheCheckMark) {
    Create("(PushButton open) (Label gap)", "(open.Label \"Open\")");
    int check_width = 0;
    int check_height = 0;
    // The first argument is null because the first of the metrics is not needed. The size of the
    // check mark is read from the system's metrics and not written into the test, so the test
    // follows whatever the look uses.
    _ui_get_menu_metrics(nullptr, &check_width, &check_height);
    ASSERT_GT(check_height, 0);
    ui_krn_size size{0, 0};
    // The label's own size is checked before posting, and its row in the pane afterwards. The
    // second check is needed because an item can have a size and still be given a row without
    // height.
    ASSERT_EQ(_ui_krn_get_size(C("gap"), &size, nullptr), 0);
    EXPECT_GE(size.width, check_width);
    EXPECT_GE(size.height, check_height);
    ASSERT_EQ(Post(), 0);
    const std::vector<int32_t> heights = Heights();
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_GE(PackedHeight(heights[1]), check_height) << "the label's row";
}

} // namespace

// set_component_rect places an embedded pane as set_component_pos does, answering as it answers:
// through the kernel, as for any child of its container.
TEST_F(MenuPanes, ARectangleSetOnAnEmbeddedPaneMovesItAsAPositionDoes) {
    std::vector<std::vector<int>> placed;
    // The same place, (7, 9), is asked for twice, once with two numbers through 2157 and once with
    // a rectangle through 2297. A fresh device is used for the second round, so it does not start
    // from the position the first one left.
    for (const int operation : {2157, 2297}) {
        device = "m" + std::to_string(++made);
        const std::string text = "(Dialog " + device + " (Components (Menu inner)) (Resources (.Label \"Embedded\")" +
                                 " (.Layout (Grid (Rows 1) (Cols 1) inner))))" +
                                 " (MenuPane inner (Components (PushButton one)) (Resources (one.Label \"One\")))";
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        ui_testing::run_until_idle();
        const DBHandle pane = _ui_krn_find_menu(C(device.c_str()), "inner");
        ASSERT_TRUE(menu_pane::Embedded(pane));
        const ui_krn_rect rect{7, 9, -1, -1};
        const int answer = operation == 2157 ? _ui_krn_do_operation_v(pane, 2157, 7, 9)
                                             : _ui_krn_do_operation_v(pane, 2297, &rect);
        ui_testing::run_until_idle();
        // The answer is stored along with the position and the offset, so the comparison at the
        // end also fails when the two operations place the pane alike but answer differently.
        placed.push_back({answer, _ui_attr_retrieve_int(pane, uiattr::k_X), _ui_attr_retrieve_int(pane, uiattr::k_Y),
                          _ui_attr_retrieve_int(pane, uiattr::kHorzOffset)});
        ui_testing::destroy_device(device);
    }
    EXPECT_EQ(placed[1], placed[0]);
}

// An embedded pane's view covers its whole rectangle, so a decorated pane's frame is inside it, and its
// items sit at their place in the pane.
TEST_F(MenuPanes, AnEmbeddedPaneDrawsItsFrameAroundItemsAtTheirPlace) {
    constexpr int kFramePart = 161;
    device = "m" + std::to_string(++made);
    const std::string text = "(Dialog " + device + " (Components (Menu inner)) (Resources (.Label \"Embedded\")" +
                             " (.Layout (Grid (Rows 1) (Cols 1) inner))))" +
                             " (MenuPane inner (Components (PushButton one) (PushButton two)) (Resources" +
                             " (.Decorated True) (one.Label \"One\") (two.Label \"Two\")))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    const DBHandle pane = _ui_krn_find_menu(C(device.c_str()), "inner");
    ASSERT_NE(pane, DB_NULL_HANDLE);
    ASSERT_TRUE(menu_pane::Embedded(pane));
    const menu_pane::Parts* parts = menu_pane::PartsOf(pane);
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(parts->content, nullptr);
    int32_t frame[4];
    menu_pane::FrameMargins(pane, frame);
    // Without a frame the item checks below would expect the position (0, 0) and could not tell a
    // pane that respects its margins from one that ignores them.
    ASSERT_GT(frame[0] + frame[1], 0) << "a decorated pane has a frame";
    const uiView* view = parts->content;
    EXPECT_EQ(view->width, Int("inner", uiattr::k_Width));
    EXPECT_EQ(view->height, Int("inner", uiattr::k_Height));
    for (const char* name : {"one", "two"}) {
        // The items' views are found by walking the sibling list and comparing component handles.
        // The walk may end with null, so the result is asserted before it is read.
        const uiView* item = view->first_child;
        while (item != nullptr && item->component != C(name)) {
            item = item->next;
        }
        ASSERT_NE(item, nullptr) << name;
        // View positions count from the parent view, and the k_X and k_Y attributes from the pane.
        // They can be equal only because the view covers the pane's whole rectangle, frame
        // included; a view inset by the frame would shift them by the margins.
        EXPECT_EQ(item->x, Int(name, uiattr::k_X)) << name;
        EXPECT_EQ(item->y, Int(name, uiattr::k_Y)) << name;
    }
    EXPECT_EQ(Int("one", uiattr::k_X), frame[0]) << "inside the frame";
    EXPECT_EQ(Int("one", uiattr::k_Y), frame[1]);
    const int width = view->width;
    const int height = view->height;
    menus_testing::WithOffscreen(width, height, [&](uiGC* offscreen) {
        // The recorder is created around the one draw call, so the painting that happened while
        // the device was being shown is not in its lists.
        const menus_testing::PartContexts look(Int("inner", uiattr::k_StyleID), kFramePart);
        uiView* painted = parts->content;
        painted->draw(painted, offscreen);
        EXPECT_EQ(menus_testing::PartContexts::drawn, std::vector<uiGC*>{offscreen}) << "the frame is painted";
        // One entry is required before it is read, since indexing an empty vector is undefined.
        // The frame must then start at (0, 0) and have the full size of the view.
        ASSERT_EQ(menus_testing::PartContexts::where.size(), 1u);
        const uiRect at = menus_testing::PartContexts::where[0];
        EXPECT_EQ(std::vector<int>({at.x, at.y, at.width, at.height}), std::vector<int>({0, 0, width, height}))
            << "over the whole view";
    });
}
