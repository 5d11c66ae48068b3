// The dialog calls for what components show and hold: texts, values, check states, images, the item
// arrays of lists, option menus and radio groups (names, labels, help texts, images, selected
// names) and tab pages.
#include "host/api/ui_support.h"
#include "host/dialogs.h"
#include "host/dialogs_toolkit.h"
#include "host/generated/api_functions.h"
#include "ui/kernel/attr.h"

#include <algorithm>
#include <string_view>

namespace kormo::api {

namespace {

using ui_support::find;

template <class T>
int set_field(const char* dialog, const char* component, const char* kind, T ui::Component::*field, T value,
              const char* what) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    c->*field = std::move(value);
    ui_support::changed(dialog, *c, what);
    return OZM_TK_NO_ERROR;
}

// The toolkit's attribute of a text field of a component of the class; 0 for none.
int text_attribute(const char* kind, std::u16string ui::Component::*field) {
    return field == &ui::Component::text ? ui_support::label_attribute(kind)
                                         : field == &ui::Component::value ? ui_support::value_attribute(kind) : 0;
}

int set_text(const char* dialog, const char* component, const char* kind,
             std::u16string ui::Component::*field, const char16_t* text, const char* what) {
    if (!text) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = set_field(dialog, component, kind, field, std::u16string(text), what);
    if (const int attribute = text_attribute(kind, field); status == OZM_TK_NO_ERROR && attribute != 0) {
        ui::toolkit::capture_errors(
            [&] { ui::toolkit::write_text(ui_support::shown(dialog, component), attribute, text); });
    }
    return status;
}

// A text a person can change (an input panel's value) is read from the toolkit's component.
int get_text(const char* dialog, const char* component, const char* kind,
             std::u16string ui::Component::*field, char16_t** out) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::u16string text = c->*field;
    if (const int attribute = text_attribute(kind, field); attribute != 0) {
        ui::toolkit::read_text(ui_support::shown(dialog, component), attribute, &text);
    }
    return ui_support::text_out(text, out);
}

int set_check(const char* dialog, const char* component, bool on) {
    const int status = set_field(dialog, component, "CheckButton", &ui::Component::checked, on, "checked");
    if (status == OZM_TK_NO_ERROR) {
        ui::toolkit::write_int(ui_support::shown(dialog, component), uiattr::kSet, on ? 1 : 0);
    }
    return status;
}

int set_names(const char* dialog, const char* component, const char* kind,
              std::vector<std::string> ui::Component::*field, int count, char** names, const char* what) {
    if (count < 0 || (count > 0 && !names)) {
        return OZM_TK_BAD_INPUTS;
    }
    return set_field(dialog, component, kind, field, ui_support::names_in(count, names), what);
}

int set_texts(const char* dialog, const char* component, const char* kind,
              std::vector<std::u16string> ui::Component::*field, int count, char16_t** texts,
              const char* what) {
    if (count < 0 || (count > 0 && !texts)) {
        return OZM_TK_BAD_INPUTS;
    }
    return set_field(dialog, component, kind, field, ui_support::texts_in(count, texts), what);
}

// The items go to the toolkit's component in the order it needs them: the names first, since new
// names take away the labels, help texts, check states and choice of the old ones, then those again.
void items_to_toolkit(const char* dialog, const char* component, ui::Component& c) {
    const DBHandle shown = ui_support::shown(dialog, component);
    if (shown == DB_NULL_HANDLE) {
        return;
    }
    ui::toolkit::capture_errors([&] {
        if (!ui::toolkit::write_item_names(shown, c.kind, c.names)) {
            return;
        }
        std::vector<std::u16string> labels = c.labels;
        labels.resize(c.names.size());
        ui::toolkit::write_texts(shown, uiattr::kLabels, labels);
        if (const ui::Dialog* d = session().dialogs.dialog(dialog); d && !c.images.empty()) {
            ui::toolkit::write_names(shown, uiattr::kItemImage, ui::item_images(*d, c));
        }
        if (!c.help_texts.empty()) {
            std::vector<std::u16string> help = c.help_texts;
            help.resize(c.names.size());
            ui::toolkit::write_texts(shown, uiattr::kItemHelpText, help);
        }
        if (!c.item_states.empty()) {
            std::vector<int32_t> states;
            for (const std::string& item : c.names) {
                auto state = c.item_states.find(item);
                states.push_back(state == c.item_states.end() ? 0 : state->second);
            }
            ui::toolkit::write_ints(shown, uiattr::k_ItemStates, states);
        }
        ui::toolkit::write_choice(shown, c.selected);
    });
    ui::option_menu_from_toolkit(shown, c);
}

// Whether the toolkit's component holds the plug-in's items, so that what belongs to them goes to it
// and is answered from it.
bool holds_items(DBHandle shown, const ui::Component& c) {
    std::vector<std::string> items;
    return ui::toolkit::read_names(shown, uiattr::kNames, &items) && items == c.names;
}

// Item labels and help texts written through while the toolkit's component holds the same names.
int set_item_texts(const char* dialog, const char* component, const char* kind,
                   std::vector<std::u16string> ui::Component::*field, int attribute, int count, char16_t** texts,
                   const char* what) {
    const int status = set_texts(dialog, component, kind, field, count, texts, what);
    ui::Component* c = find(dialog, component, kind);
    const DBHandle shown = ui_support::shown(dialog, component);
    if (status != OZM_TK_NO_ERROR || !holds_items(shown, *c)) {
        return status;
    }
    std::vector<std::u16string> written = c->*field;
    written.resize(c->names.size());
    ui::toolkit::capture_errors([&] {
        if (attribute == uiattr::kLabels) {
            ui::toolkit::write_item_labels(shown, written);
        } else {
            ui::toolkit::write_texts(shown, attribute, written);
        }
    });
    return status;
}

// An item array as the toolkit's component holds it; the record's where no toolkit component shows it.
int get_item_names(const char* dialog, const char* component, const char* kind, int* count, char*** out) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> names = c->names;
    ui::toolkit::read_names(ui_support::shown(dialog, component), uiattr::kNames, &names);
    return ui_support::names_out(names, count, out);
}

int get_item_texts(const char* dialog, const char* component, const char* kind,
                   std::vector<std::u16string> ui::Component::*field, int attribute, int* count, char16_t*** out) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::u16string> texts = c->*field;
    const DBHandle shown = ui_support::shown(dialog, component);
    if (holds_items(shown, *c) && ui::toolkit::read_texts(shown, attribute, &texts)) {
        // The toolkit holds a text for every item; those the plug-in never gave are not answered.
        texts.resize(std::min(texts.size(), (c->*field).size()));
    }
    return ui_support::texts_out(texts, count, out);
}

// Item images go to the toolkit's component while it holds the same items, and are answered from it,
// named as the plug-in names them; the empty names it needs for the items beyond the plug-in's images
// are not answered.
int set_item_images(const char* dialog, const char* component, const char* kind, int count, char** images) {
    const int status = set_names(dialog, component, kind, &ui::Component::images, count, images, "images");
    ui::Component* c = find(dialog, component, kind);
    const DBHandle shown = ui_support::shown(dialog, component);
    if (status == OZM_TK_NO_ERROR && holds_items(shown, *c)) {
        const ui::Dialog& d = *session().dialogs.dialog(dialog);
        ui::toolkit::capture_errors(
            [&] { ui::toolkit::write_names(shown, uiattr::kItemImage, ui::item_images(d, *c)); });
    }
    return status;
}

int get_item_images(const char* dialog, const char* component, const char* kind, int* count, char*** out) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> images = c->images;
    if (ui::toolkit::read_names(ui_support::shown(dialog, component), uiattr::kItemImage, &images)) {
        while (!images.empty() && images.back().empty()) {
            images.pop_back();
        }
        for (std::string& image : images) {
            image = ui::picture_name(*session().dialogs.dialog(dialog), image);
        }
    }
    return ui_support::names_out(images, count, out);
}

// Selected names must be items the component holds, as a person can select no other.
int set_selected(const char* dialog, const char* component, const char* kind, int count, char** names) {
    ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (count < 0 || (count > 0 && !names)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<std::string> chosen = ui_support::names_in(count, names);
    for (const auto& n : chosen) {
        if (std::find(c->names.begin(), c->names.end(), n) == c->names.end()) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    c->selected = chosen;
    ui_support::changed(dialog, *c, "selected");
    // Written through while the toolkit's component holds the same items; new items take the choice
    // with them when the dialog is next brought up to date.
    const DBHandle shown = ui_support::shown(dialog, component);
    if (holds_items(shown, *c)) {
        ui::toolkit::capture_errors([&] { ui::toolkit::write_choice(shown, chosen); });
        ui::option_menu_from_toolkit(shown, *c);
    }
    return OZM_TK_NO_ERROR;
}

// A list's choice is the toolkit's while its list holds the same items, as a person may have chosen
// since; otherwise what the plug-in chose. An option menu's item counts as chosen only while its field
// shows no typed text (see toolkit::read_option_menu).
int get_selected(const char* dialog, const char* component, const char* kind, int* count, char*** out) {
    const ui::Component* c = find(dialog, component, kind);
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> chosen = c->selected;
    const DBHandle shown = ui_support::shown(dialog, component);
    if (holds_items(shown, *c)) {
        if (std::string_view(kind) == "OptionMenu") {
            std::u16string typed;
            ui::toolkit::read_option_menu(shown, &chosen, &typed);
        } else {
            ui::toolkit::read_names(shown, uiattr::k_SelectedNames, &chosen);
        }
    }
    return ui_support::names_out(chosen, count, out);
}

// New item names drop the selected names they no longer hold.
int set_item_names(const char* dialog, const char* component, const char* kind, int count, char** names) {
    int status = set_names(dialog, component, kind, &ui::Component::names, count, names, "names");
    if (status == OZM_TK_NO_ERROR) {
        ui::Component* c = find(dialog, component, kind);
        std::erase_if(c->selected, [&](const std::string& s) {
            return std::find(c->names.begin(), c->names.end(), s) == c->names.end();
        });
        items_to_toolkit(dialog, component, *c);
    }
    return status;
}

} // namespace

#define KORMO_UI_TEXT(Word, Class)                                                                           \
    int OzmUI##Word##TextSet_v(int, const char* d, const char* c, const char16_t* t) {                       \
        return set_text(d, c, Class, &ui::Component::text, t, "text");                                       \
    }                                                                                                        \
    int OzmUI##Word##TextGet_v(int, const char* d, const char* c, char16_t** t) {                            \
        return get_text(d, c, Class, &ui::Component::text, t);                                               \
    }
KORMO_UI_TEXT(Layout, "Layout")
KORMO_UI_TEXT(Checkbutton, "CheckButton")
KORMO_UI_TEXT(Cascadebutton, "CascadeButton")
KORMO_UI_TEXT(Pushbutton, "PushButton")
KORMO_UI_TEXT(Label, "Label")

#define KORMO_UI_VALUE(Word, Class)                                                                          \
    int OzmUI##Word##ValueSet_v(int, const char* d, const char* c, const char16_t* v) {                      \
        return set_text(d, c, Class, &ui::Component::value, v, "value");                                     \
    }                                                                                                        \
    int OzmUI##Word##ValueGet_v(int, const char* d, const char* c, char16_t** v) {                           \
        return get_text(d, c, Class, &ui::Component::value, v);                                              \
    }
KORMO_UI_VALUE(Inputpanel, "InputPanel")
KORMO_UI_VALUE(Textarea, "TextArea")

// An option menu's value goes into the toolkit's field at once, where a label of an item chooses
// that item.
int OzmUIOptionmenuValueSet_v(int, const char* dialog, const char* component, const char16_t* value) {
    const int status = set_text(dialog, component, "OptionMenu", &ui::Component::value, value, "value");
    if (status == OZM_TK_NO_ERROR) {
        const DBHandle shown = ui_support::shown(dialog, component);
        ui::toolkit::capture_errors([&] { ui::toolkit::write_text(shown, uiattr::kValue, value); });
        ui::option_menu_from_toolkit(shown, *find(dialog, component));
    }
    return status;
}

// The text typed into the toolkit's field, which a person may have typed; empty while an item is
// chosen, whose name the plug-in reads instead.
int OzmUIOptionmenuValueGet_v(int, const char* dialog, const char* component, char16_t** value) {
    ui::Component* c = find(dialog, component, "OptionMenu");
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> chosen;
    std::u16string typed = c->value;
    if (const DBHandle shown = ui_support::shown(dialog, component); holds_items(shown, *c)) {
        ui::toolkit::read_option_menu(shown, &chosen, &typed);
    }
    return ui_support::text_out(typed, value);
}

int OzmUIInputpanelBackgroundcolorSet_v(int, const char* dialog, const char* component, int color) {
    const int status = set_field(dialog, component, "InputPanel", &ui::Component::color, color, "color");
    if (const int32_t word = ui_support::colour_word(color); status == OZM_TK_NO_ERROR && word != -1) {
        ui::toolkit::capture_errors([&] {
            ui::toolkit::write_int(ui_support::shown(dialog, component), uiattr::kBackgroundColor, word);
        });
    }
    return status;
}

int OzmUICheckbuttonSet_v(int, const char* dialog, const char* component) {
    return set_check(dialog, component, true);
}

int OzmUICheckbuttonUnset_v(int, const char* dialog, const char* component) {
    return set_check(dialog, component, false);
}

int OzmUICheckbuttonGetState_v(int, const char* dialog, const char* component, OzmBoolean* state) {
    ui::Component* c = find(dialog, component, "CheckButton");
    if (!c || !state) {
        return c ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    int32_t set = c->checked ? 1 : 0;
    ui::toolkit::read_int(ui_support::shown(dialog, component), uiattr::kSet, &set);
    *state = set != 0 ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

int OzmUISliderIntegerSet_v(int, const char* dialog, const char* component, int value) {
    const int status = set_field(dialog, component, "Slider", &ui::Component::integer, value, "integer");
    if (status == OZM_TK_NO_ERROR) {
        ui::toolkit::capture_errors(
            [&] { ui::toolkit::write_int(ui_support::shown(dialog, component), uiattr::kInteger, value); });
    }
    return status;
}

// The toolkit's slider, which a person may have moved.
int OzmUISliderIntegerGet_v(int, const char* dialog, const char* component, int* value) {
    ui::Component* c = find(dialog, component, "Slider");
    if (!c || !value) {
        return c ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    int32_t shown = c->integer;
    ui::toolkit::read_int(ui_support::shown(dialog, component), uiattr::kInteger, &shown);
    *value = shown;
    return OZM_TK_NO_ERROR;
}

namespace {

// The picture goes to the toolkit's component at once, one of the plug-in's resource folder by its
// name there.
int set_picture(const char* dialog, const char* component, const char* kind, const char* image) {
    if (!image) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = set_field(dialog, component, kind, &ui::Component::image, std::string(image), "image");
    if (const DBHandle shown = ui_support::shown(dialog, component); status == OZM_TK_NO_ERROR && shown) {
        const std::string file = ui::picture_file(*session().dialogs.dialog(dialog), image);
        ui::toolkit::capture_errors([&] { ui::toolkit::write_narrow(shown, uiattr::kBitmap, file); });
    }
    return status;
}

} // namespace

int OzmUILabelBitmapSet_v(int, const char* dialog, const char* component, const char* image) {
    return set_picture(dialog, component, "Label", image);
}

int OzmUIPushbuttonBitmapSet_v(int, const char* dialog, const char* component, const char* image) {
    return set_picture(dialog, component, "PushButton", image);
}

int OzmUIPushbuttonButtonstyleSet_v(int, const char* dialog, const char* component, int style) {
    return set_field(dialog, component, "PushButton", &ui::Component::style, style, "style");
}

#define KORMO_UI_ITEMS(Word, Class)                                                                          \
    int OzmUI##Word##NamesSet_v(int, const char* d, const char* c, int n, char** v) {                        \
        return set_item_names(d, c, Class, n, v);                                                            \
    }                                                                                                        \
    int OzmUI##Word##NamesGet_v(int, const char* d, const char* c, int* n, char*** v) {                      \
        return get_item_names(d, c, Class, n, v);                                                            \
    }                                                                                                        \
    int OzmUI##Word##LabelsSet_v(int, const char* d, const char* c, int n, char16_t** v) {                   \
        return set_item_texts(d, c, Class, &ui::Component::labels, uiattr::kLabels, n, v, "labels");         \
    }                                                                                                        \
    int OzmUI##Word##LabelsGet_v(int, const char* d, const char* c, int* n, char16_t*** v) {                 \
        return get_item_texts(d, c, Class, &ui::Component::labels, uiattr::kLabels, n, v);                   \
    }                                                                                                        \
    int OzmUI##Word##ItemhelptextSet_v(int, const char* d, const char* c, int n, char16_t** v) {             \
        return set_item_texts(d, c, Class, &ui::Component::help_texts, uiattr::kItemHelpText, n, v,          \
                              "help_texts");                                                                 \
    }                                                                                                        \
    int OzmUI##Word##ItemhelptextGet_v(int, const char* d, const char* c, int* n, char16_t*** v) {           \
        return get_item_texts(d, c, Class, &ui::Component::help_texts, uiattr::kItemHelpText, n, v);         \
    }                                                                                                        \
    int OzmUI##Word##ItemimageSet_v(int, const char* d, const char* c, int n, char** v) {                    \
        return set_item_images(d, c, Class, n, v);                                                           \
    }                                                                                                        \
    int OzmUI##Word##ItemimageGet_v(int, const char* d, const char* c, int* n, char*** v) {                  \
        return get_item_images(d, c, Class, n, v);                                                           \
    }                                                                                                        \
    int OzmUI##Word##SelectednamesSet_v(int, const char* d, const char* c, int n, char** v) {                \
        return set_selected(d, c, Class, n, v);                                                              \
    }                                                                                                        \
    int OzmUI##Word##SelectednamesGet_v(int, const char* d, const char* c, int* n, char*** v) {              \
        return get_selected(d, c, Class, n, v);                                                              \
    }
KORMO_UI_ITEMS(List, "List")
KORMO_UI_ITEMS(Optionmenu, "OptionMenu")
KORMO_UI_ITEMS(Radiogroup, "RadioGroup")

int OzmUIListStateSet_v(int, const char* dialog, const char* component, const char* item, int state) {
    ui::Component* c = find(dialog, component, "List");
    if (!c || !item || std::find(c->names.begin(), c->names.end(), item) == c->names.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    c->item_states[item] = state;
    ui_support::changed(dialog, *c, "states");
    // Written through while the toolkit's list holds the same items and shows check boxes.
    const DBHandle shown = ui_support::shown(dialog, component);
    std::vector<int32_t> states;
    if (holds_items(shown, *c) && ui::toolkit::read_ints(shown, uiattr::k_ItemStates, &states) &&
        states.size() == c->names.size()) {
        states[std::find(c->names.begin(), c->names.end(), item) - c->names.begin()] = state;
        ui::toolkit::capture_errors([&] { ui::toolkit::write_ints(shown, uiattr::k_ItemStates, states); });
    }
    return OZM_TK_NO_ERROR;
}

int OzmUIListStateGet_v(int, const char* dialog, const char* component, const char* item, int* state) {
    ui::Component* c = find(dialog, component, "List");
    if (!c || !item || std::find(c->names.begin(), c->names.end(), item) == c->names.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (!state) {
        return OZM_TK_BAD_INPUTS;
    }
    auto it = c->item_states.find(item);
    *state = it == c->item_states.end() ? 0 : it->second;
    // The toolkit's box, which a person may have turned.
    const DBHandle shown = ui_support::shown(dialog, component);
    std::vector<int32_t> states;
    if (holds_items(shown, *c) && ui::toolkit::read_ints(shown, uiattr::k_ItemStates, &states) &&
        states.size() == c->names.size()) {
        *state = states[std::find(c->names.begin(), c->names.end(), item) - c->names.begin()];
    }
    return OZM_TK_NO_ERROR;
}

namespace {

// Whether a person can type into the option menu's field, in the toolkit's option menu at once.
int set_editable(const char* dialog, const char* component, bool editable) {
    const int status =
        set_field(dialog, component, "OptionMenu", &ui::Component::editable, editable, "editable");
    if (status == OZM_TK_NO_ERROR) {
        ui::toolkit::capture_errors([&] {
            ui::toolkit::write_int(ui_support::shown(dialog, component), uiattr::kEditable, editable ? 1 : 0);
        });
    }
    return status;
}

} // namespace

int OzmUIOptionmenuEditable_v(int, const char* dialog, const char* component) {
    return set_editable(dialog, component, true);
}

int OzmUIOptionmenuReadOnly_v(int, const char* dialog, const char* component) {
    return set_editable(dialog, component, false);
}

int OzmUIOptionmenuVisiblerowsSet_v(int, const char* dialog, const char* component, int rows) {
    return set_field(dialog, component, "OptionMenu", &ui::Component::visible_rows, rows, "visible_rows");
}

// A tab's pages are the layouts under it; their texts, as the toolkit's pages hold them, are the page
// labels.
int OzmUITabLabelsGet_v(int, const char* dialog, const char* component, int* count, char16_t*** labels) {
    ui::Component* tab = find(dialog, component, "Tab");
    if (!tab) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::u16string> texts;
    for (const auto& page : tab->children) {
        std::u16string text = find(dialog, page.c_str())->text;
        ui::toolkit::read_text(ui_support::shown(dialog, page.c_str()), uiattr::kLabel, &text);
        texts.push_back(text);
    }
    return ui_support::texts_out(texts, count, labels);
}

int OzmUITabSelectednamesSet_v(int, const char* dialog, const char* component, int count, char** names) {
    ui::Component* tab = find(dialog, component, "Tab");
    if (!tab) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> chosen = ui_support::names_in(count, names);
    if (chosen.size() != 1 ||
        std::find(tab->children.begin(), tab->children.end(), chosen[0]) == tab->children.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    tab->selected = chosen;
    ui_support::changed(dialog, *tab, "selected");
    // The page the plug-in chooses is the one the toolkit's tab shows.
    ui::toolkit::capture_errors(
        [&] { ui::toolkit::write_names(ui_support::shown(dialog, component), uiattr::k_SelectedNames, chosen); });
    return OZM_TK_NO_ERROR;
}

// The page the toolkit's tab shows, which a person may have chosen.
int OzmUITabSelectednamesGet_v(int, const char* dialog, const char* component, int* count, char*** names) {
    ui::Component* tab = find(dialog, component, "Tab");
    if (!tab) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> chosen = tab->selected;
    ui::toolkit::read_names(ui_support::shown(dialog, component), uiattr::k_SelectedNames, &chosen);
    return ui_support::names_out(chosen, count, names);
}

} // namespace kormo::api
