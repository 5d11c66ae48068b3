// What the dialog calls share: finding a component of a kind, and the name and text arrays the host
// hands out (from malloc, back through OzmStringarrayFree and OzmWstringarrayFree) or takes in.
#pragma once

#include "host/session.h"
#include "ui/resources/db/db.h"

#include <cstdint>

#include <functional>
#include <string>
#include <vector>

namespace kormo::api::ui_support {

// The component, or null when the dialog lacks it or it is of another class; class_name null: any.
ui::Component* find(const char* dialog, const char* component, const char* class_name = nullptr);

// The toolkit's component of a component the dialog holds (class_name as in find); DB_NULL_HANDLE
// when the dialog lacks it or the toolkit holds no such component.
DBHandle shown(const char* dialog, const char* component, const char* class_name = nullptr);
// What the plug-in just set of the component noted for the dump (see ui::note_change).
void changed(const char* dialog, const ui::Component& c, const std::string& what);

// The attributes of the toolkit's components that hold a component's label text and its value text
// in a class; 0 where the class keeps none.
int label_attribute(const std::string& kind);
int value_attribute(const std::string& kind);

std::vector<std::string> names_in(int count, char** names);
std::vector<std::u16string> texts_in(int count, char16_t** texts);
int names_out(const std::vector<std::string>& names, int* count, char*** out);
int texts_out(const std::vector<std::u16string>& texts, int* count, char16_t*** out);
int text_out(const std::u16string& text, char16_t** out);
int name_out(const std::string& name, char** out);

// Records a drawing call of a drawing area (-4 when there is none of that name) and makes it on the
// toolkit's drawing area when the toolkit holds one. A setting (a font size, say) is made at once
// even while the area shows nowhere, so that what is measured before it shows is measured with it.
int draw(const char* dialog, const char* area, const std::string& call,
         const std::function<void(DBHandle area)>& paint = {}, bool setting = false);

// A host colour as a colour word of the toolkit: the host's sixteen colour codes, or a word that
// already is one (its bit 24 set); -1 for another code (no colour: the area keeps its own).
int32_t colour_word(int color);

} // namespace kormo::api::ui_support
