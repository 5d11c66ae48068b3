#include "launcher/dialog_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "launcher/ui_interface.h"

#include <algorithm>

namespace {

UiInterface& ui() {
    return *uiInterface();
}

template <typename T, bool (T::*Operation)()> int call_operation(void* target, void* /*data*/) {
    return (static_cast<T*>(target)->*Operation)() ? 0 : -1;
}

int list_select(void* target, void* /*data*/) {
    auto* list = static_cast<DlgList*>(target);
    DlgDialog* dialog = list->GetDialog();
    int count = 0;
    char** names = nullptr;
    if (dialog == nullptr || ui().Retrieve(dialog->name().c_str(), list->name().c_str(),
                                           UI_ATTR_SELECTED_NAMES, &count, &names, 0) != 0) {
        return -1;
    }
    return list->OnSelect(count, names) ? 0 : -1;
}

int list_update(void* target, void* /*data*/) {
    return static_cast<DlgList*>(target)->HandleUpdate();
}
int list_drop(void* target, void* /*data*/) {
    return static_cast<DlgList*>(target)->HandleDrop();
}

} // namespace

bool DlgObject::Create(void* /*argument*/) {
    return true;
}
bool DlgObject::Destroy() {
    return true;
}
bool DlgObject::PreActivate() {
    return true;
}
bool DlgObject::PostActivate() {
    return true;
}

DlgComponent::DlgComponent(const char* name, const char* class_name) : identity_(this) {
    class_name_ = class_name;
    if (name == nullptr) {
        flags_ |= kNoName;
    } else {
        name_ = name;
    }
}

const char* DlgComponent::device_name() const {
    return dialog_ != nullptr ? dialog_->name().c_str() : "";
}

bool DlgComponent::Create(void* /*argument*/) {
    if (parent_ != nullptr && !name_.empty()) {
        flags_ |= kNameFinal;
    }
    return true;
}

bool DlgComponent::SetSensitive(bool sensitive) {
    return ui().Modify(device_name(), name_.c_str(), UI_ATTR_SENSITIVE, sensitive ? 1 : 0, 0) == 0;
}

bool DlgComponent::SetMarker(unsigned char marker) {
    marker_ = marker;
    return true;
}

bool DlgComponent::Query(void* /*value*/) {
    return false;
}
void DlgComponent::OnAdded(DlgContainer* /*container*/) {}
void DlgComponent::OnRemoved(DlgContainer* /*container*/) {}
void DlgComponent::SetDialog(DlgDialog* dialog) {
    dialog_ = dialog;
}
DlgDialog* DlgComponent::GetDialog() const {
    return dialog_;
}

bool DlgComponent::SetAction(int action, void* target, int (*callback)(void*, void*), void* data) {
    return ui().SetAction(device_name(), name_.c_str(), action, callback, target, data) == 0;
}

bool DlgComponent::RemoveAction(int action, int (*callback)(void*, void*)) {
    return ui().RemoveAction(device_name(), name_.c_str(), action, callback) == 0;
}

bool DlgComponent::SetLabel(const char* text) {
    std::u16string wide = btk::u16::widen_or_bytes(text != nullptr ? text : "");
    return ui().Modify(device_name(), name_.c_str(), UI_ATTR_LABEL, wide.c_str(), 0) == 0;
}

bool DlgComponent::SetVisible(bool visible) {
    return ui().Modify(device_name(), name_.c_str(), UI_ATTR_VISIBLE, visible ? 1 : 0, 0) == 0;
}

DlgContainer::DlgContainer(const char* name, const char* class_name) : DlgComponent(name, class_name) {}

bool DlgContainer::Create(void* argument) {
    DlgComponent::Create(argument);
    for (DlgComponent* child : children_) {
        if (!child->Create(nullptr)) {
            return false;
        }
    }
    return true;
}

bool DlgContainer::Destroy() {
    for (DlgComponent* child : children_) {
        child->Destroy();
    }
    return true;
}

bool DlgContainer::PreActivate() {
    return std::all_of(children_.begin(), children_.end(), [](DlgComponent* c) { return c->PreActivate(); });
}

bool DlgContainer::PostActivate() {
    return std::all_of(children_.begin(), children_.end(), [](DlgComponent* c) { return c->PostActivate(); });
}

void DlgContainer::SetDialog(DlgDialog* dialog) {
    for (DlgComponent* child : children_) {
        child->SetDialog(dialog);
    }
    DlgComponent::SetDialog(dialog);
}

void DlgContainer::Register(DlgComponent* child) {
    if (std::find(children_.begin(), children_.end(), child) != children_.end()) {
        return;
    }
    child->SetDialog(GetDialog());
    children_.push_back(child);
    if (created_) {
        child->Create(nullptr);
    }
}

void DlgContainer::AddChild(DlgComponent* child) {
    if (child == nullptr || (child->flags() & kNoName) != 0) {
        return;
    }
    Register(child);
    child->set_parent(this);
    child->OnAdded(this);
}

void DlgContainer::RemoveChild(DlgComponent* child) {
    if (child == nullptr || (child->flags() & kNoName) != 0) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
    }
    child->OnRemoved(this);
}

bool DlgContainer::OnButtonActivate(DlgPushButton* /*button*/) {
    return true;
}
bool DlgContainer::OnListSelect(DlgList* /*list*/, int /*count*/, char** /*names*/) {
    return true;
}
bool DlgContainer::OnListUpdate(DlgList* /*list*/, const char* /*item*/, int /*value*/) {
    return true;
}
bool DlgContainer::OnListActivate(DlgList* /*list*/) {
    return true;
}
bool DlgContainer::OnSpinBoxUpdate(DlgSpinBox* /*spin_box*/) {
    return true;
}

DlgDialog::DlgDialog(const char* name, const char* resource, const char* resource_text)
    : DlgContainer(name, "Dialog"), resource_(resource != nullptr ? resource : ""),
      resource_text_(resource_text != nullptr ? resource_text : "") {
    dialog_ = this;
}

bool DlgDialog::Create(void* argument) {
    int status = resource_text_.empty()
                     ? ui().CreateDevice(name_.c_str(), resource_.c_str())
                     : ui().CreateDeviceFromString(name_.c_str(), resource_.c_str(), resource_text_.c_str());
    if (status != 0) {
        return false;
    }
    struct Binding {
        int action;
        int (*callback)(void*, void*);
    };
    const Binding bindings[] = {
        {UI_ACTION_CLOSE, call_operation<DlgDialog, &DlgDialog::OnClose>},
        {UI_ACTION_ACTIVATE, call_operation<DlgDialog, &DlgDialog::OnActivate>},
        {UI_ACTION_POST_MANAGE_NOTIFY, call_operation<DlgDialog, &DlgDialog::OnPostManage>},
        {UI_ACTION_HELP, call_operation<DlgDialog, &DlgDialog::OnHelp>},
        {UI_ACTION_MOVE, call_operation<DlgDialog, &DlgDialog::OnMove>},
        {UI_ACTION_MINIMIZE, call_operation<DlgDialog, &DlgDialog::OnMinimize>},
        {UI_ACTION_RESTORE, call_operation<DlgDialog, &DlgDialog::OnRestore>},
    };
    for (const Binding& b : bindings) {
        if (!DlgComponent::SetAction(b.action, this, b.callback, argument)) {
            ui().DestroyDevice(name_.c_str());
            return false;
        }
    }
    created_ = true;
    if (!DlgContainer::Create(argument)) {
        created_ = false;
        ui().DestroyDevice(name_.c_str());
        return false;
    }
    return true;
}

bool DlgDialog::Destroy() {
    DlgContainer::Destroy();
    return ui().DestroyDevice(name_.c_str()) == 0;
}

void DlgDialog::AddChild(DlgComponent* child) {
    if (child == nullptr || (child->flags() & kNoName) != 0) {
        return;
    }
    child->SetDialog(this);
    DlgContainer::AddChild(child);
}

void DlgDialog::RemoveChild(DlgComponent* child) {
    if (child == nullptr || (child->flags() & kNoName) != 0) {
        return;
    }
    child->SetDialog(nullptr);
    DlgContainer::RemoveChild(child);
}

bool DlgDialog::SetDefaultButton(DlgPushButton* button) {
    const char* name = button != nullptr ? button->name().c_str() : "";
    return ui().Modify(name_.c_str(), name_.c_str(), UI_ATTR_DEFAULT_BUTTON, name, 0) == 0;
}

bool DlgDialog::OnActivate() {
    return true;
}
bool DlgDialog::OnMinimize() {
    return true;
}
bool DlgDialog::OnRestore() {
    return true;
}
bool DlgDialog::OnClose() {
    return ui().ExitDevice(name_.c_str(), 0) == 0;
}
bool DlgDialog::OnPostManage() {
    return true;
}
bool DlgDialog::OnHelp() {
    return true;
}
bool DlgDialog::OnMove() {
    return true;
}

bool DlgDialog::CreateIfNeeded() {
    if (!created_) {
        created_ = Create(nullptr);
    }
    return created_;
}

void DlgDialog::DestroyIfCreated() {
    if (created_ && Destroy()) {
        created_ = false;
    }
}

bool DlgDialog::Run() {
    // Its own steps through the virtual operations, so that a dialog subclass takes part.
    if (!CreateIfNeeded() || !PreActivate()) {
        return false;
    }
    for (DlgComponent* child : children_) {
        if (!child->PreActivate()) {
            PostActivate();
            return false;
        }
    }
    int status = ui().ActivateDevice(name_.c_str());
    if (status == 0) {
        ui().UnmanageDevice(name_.c_str());
    }
    bool children_ok = true;
    for (DlgComponent* child : children_) {
        children_ok = child->PostActivate() && children_ok;
    }
    bool own_ok = PostActivate();
    return status == 0 && children_ok && own_ok;
}

bool DlgDialog::Exit(bool accepted) {
    return ui().ExitDevice(name_.c_str(), accepted ? 0 : -1) == 0;
}

bool DlgDialog::SetTitle(const char* text) {
    if (text == nullptr) {
        return true;
    }
    if (!CreateIfNeeded()) {
        return false;
    }
    std::u16string wide = btk::u16::widen_or_bytes(text);
    return ui().Modify(name_.c_str(), name_.c_str(), UI_ATTR_LABEL, wide.c_str(), 0) == 0;
}

DlgLayout::DlgLayout(const char* name) : DlgContainer(name, "Layout") {}

bool DlgLayout::SetSensitive(bool sensitive) {
    for (DlgComponent* child : children_) {
        child->SetSensitive(sensitive);
    }
    return DlgComponent::SetSensitive(sensitive);
}

void DlgLayout::AddChild(DlgComponent* child) {
    DlgContainer::AddChild(child);
    if (child != nullptr && (child->flags() & kNoName) == 0 && !name_.empty() && GetDialog() != nullptr) {
        GetDialog()->AddChild(child);
    }
}

void DlgLayout::RemoveChild(DlgComponent* child) {
    DlgContainer::RemoveChild(child);
    if (child != nullptr && (child->flags() & kNoName) == 0 && GetDialog() != nullptr) {
        GetDialog()->RemoveChild(child);
    }
}

DlgLabel::DlgLabel(const char* name) : DlgComponent(name, "Label") {}

DlgPushButton::DlgPushButton(const char* name) : DlgComponent(name, "PushButton") {}

bool DlgPushButton::Create(void* argument) {
    DlgComponent::Create(argument);
    return SetAction(UI_ACTION_ACTIVATE, this, call_operation<DlgPushButton, &DlgPushButton::OnActivate>,
                     argument);
}

bool DlgPushButton::OnActivate() {
    return parent_ == nullptr || parent_->OnButtonActivate(this);
}

DlgSpinBox::DlgSpinBox(const char* name) : DlgComponent(name, "SpinBox") {}

bool DlgSpinBox::Create(void* argument) {
    DlgComponent::Create(argument);
    return SetAction(UI_ACTION_ACTIVATE, this, call_operation<DlgSpinBox, &DlgSpinBox::OnActivate>,
                     argument) &&
           SetAction(UI_ACTION_UPDATE, this, call_operation<DlgSpinBox, &DlgSpinBox::OnUpdate>, argument);
}

bool DlgSpinBox::OnActivate() {
    return true;
}
bool DlgSpinBox::OnUpdate() {
    return parent_ == nullptr || parent_->OnSpinBoxUpdate(this);
}

bool DlgSpinBox::GetValue(int& value) {
    return ui().Retrieve(device_name(), name_.c_str(), UI_ATTR_INTEGER, &value, 0) == 0;
}
bool DlgSpinBox::SetValue(int value) {
    return ui().Modify(device_name(), name_.c_str(), UI_ATTR_INTEGER, value, 0) == 0;
}
bool DlgSpinBox::SetMaximum(int value) {
    return ui().Modify(device_name(), name_.c_str(), UI_ATTR_MAX_INTEGER, value, 0) == 0;
}
bool DlgSpinBox::SetMinimum(int value) {
    return ui().Modify(device_name(), name_.c_str(), UI_ATTR_MIN_INTEGER, value, 0) == 0;
}

DlgList::DlgList(const char* name) : DlgComponent(name, "List") {}

bool DlgList::Create(void* argument) {
    DlgComponent::Create(argument);
    struct Binding {
        int action;
        int (*callback)(void*, void*);
    };
    const Binding bindings[] = {
        {UI_ACTION_SELECT, list_select},
        {UI_ACTION_UPDATE, list_update},
        {UI_ACTION_ACTIVATE, call_operation<DlgList, &DlgList::OnActivate>},
        {UI_ACTION_DRAG_ENTER, call_operation<DlgList, &DlgList::OnDragEnter>},
        {UI_ACTION_DRAG_OVER, call_operation<DlgList, &DlgList::OnDragOver>},
        {UI_ACTION_DRAG_LEAVE, call_operation<DlgList, &DlgList::OnDragLeave>},
        {UI_ACTION_DROP, list_drop},
    };
    for (const Binding& b : bindings) {
        if (!SetAction(b.action, this, b.callback, argument)) {
            return false;
        }
    }
    return true;
}

bool DlgList::OnActivate() {
    return parent_ == nullptr || parent_->OnListActivate(this);
}
bool DlgList::OnSelect(int count, char** names) {
    return parent_ == nullptr || parent_->OnListSelect(this, count, names);
}
bool DlgList::OnUpdate(const char* item, int value) {
    return parent_ == nullptr || parent_->OnListUpdate(this, item, value);
}

bool DlgList::AcceptDropsWhileSensitive() {
    int sensitive = 0;
    if (ui().Inquire(device_name(), name_.c_str(), UI_ATTR_SENSITIVE, &sensitive, 0) == 0) {
        ui().Modify(device_name(), name_.c_str(), UI_ATTR_VALID_DROP_SITE, sensitive, 0);
    }
    return true;
}

bool DlgList::OnDragEnter() {
    return AcceptDropsWhileSensitive();
}
bool DlgList::OnDragOver() {
    return AcceptDropsWhileSensitive();
}
bool DlgList::OnDragLeave() {
    return true;
}
bool DlgList::OnDropText(const char* /*text*/) {
    return true;
}
bool DlgList::OnDropFiles(int /*count*/, char** /*names*/) {
    return true;
}

void DlgList::AddRow(const char* name, const char* label, int state) {
    rows_.push_back(
        {name != nullptr ? name : "", btk::u16::widen_or_bytes(label != nullptr ? label : ""), state});
}

void DlgList::ClearRows() {
    rows_.clear();
}

bool DlgList::Apply() {
    std::vector<char*> names;
    std::vector<char16_t*> labels;
    std::vector<int> states;
    for (Row& row : rows_) {
        names.push_back(row.name.data());
        labels.push_back(rvnWideDup(row.label.c_str()));
        states.push_back(row.state);
    }
    int count = static_cast<int>(rows_.size());
    int list_type = 0;
    ui().Retrieve(device_name(), name_.c_str(), UI_ATTR_LIST_TYPE, &list_type, 0);
    int status = (list_type & 0x02) != 0 ? ui().Modify(device_name(), name_.c_str(), UI_ATTR_NAMES, count,
                                                       names.data(), UI_ATTR_LABELS, count, labels.data(),
                                                       UI_ATTR_ITEM_STATES, count, states.data(), 0)
                                         : ui().Modify(device_name(), name_.c_str(), UI_ATTR_NAMES, count,
                                                       names.data(), UI_ATTR_LABELS, count, labels.data(), 0);
    for (char16_t* label : labels) {
        freemem(label);
    }
    return status == 0;
}

bool DlgList::GetSelectedNames(std::vector<std::string>& out) {
    int count = 0;
    char** names = nullptr;
    if (ui().Inquire(device_name(), name_.c_str(), UI_ATTR_SELECTED_NAMES, &count, &names, 0) != 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        out.emplace_back(names[i] != nullptr ? names[i] : "");
    }
    ui().Free(nullptr, UI_ATTR_SELECTED_NAMES, count, &names, 0);
    return true;
}

bool DlgList::SetSelectedNames(const std::vector<std::string>& names) {
    if (names.empty()) {
        return true;
    }
    std::vector<const char*> texts;
    for (const std::string& n : names) {
        texts.push_back(n.c_str());
    }
    return ui().Modify(device_name(), name_.c_str(), UI_ATTR_SELECTED_NAMES, static_cast<int>(texts.size()),
                       texts.data(), 0) == 0;
}

int DlgList::HandleUpdate() {
    const char* device = device_name();
    char* item = nullptr;
    if (ui().Inquire(device, name_.c_str(), UI_ATTR_LAST_ENTERED_ITEM, &item, 0) != 0) {
        return -1;
    }
    bool called = false;
    bool handled = false;
    if (item != nullptr && item[0] != '\0') {
        int value = 0;
        if (ui().DoOperation(device, name_.c_str(), UI_OP_ITEM_RETRIEVE, item, UI_ATTR_SET, &value, 0) == 0) {
            called = true;
            handled = OnUpdate(item, value);
        }
    } else {
        int list_type = 0;
        ui().Retrieve(device, name_.c_str(), UI_ATTR_LIST_TYPE, &list_type, 0);
        if ((list_type & 0x02) != 0) {
            int state_count = 0, name_count = 0, selectable_count = 0;
            int* states = nullptr;
            char** item_names = nullptr;
            char** selectable = nullptr;
            ui().Inquire(device, name_.c_str(), UI_ATTR_ITEM_STATES, &state_count, &states, UI_ATTR_NAMES,
                         &name_count, &item_names, UI_ATTR_SELECTABLE_NAMES, &selectable_count, &selectable,
                         0);
            int value = 0;
            if (state_count > 0 && states != nullptr) {
                bool found = false;
                for (int i = 0; i < name_count && i < state_count && !found; ++i) {
                    if (selectable_count == 0) {
                        int flag = 0;
                        ui().DoOperation(device, name_.c_str(), UI_OP_ITEM_INDEX_RETRIEVE, i,
                                         UI_ATTR_CHECK_SENSITIVE, &flag, 0);
                        if (flag == 1) {
                            value = states[i];
                            found = true;
                        }
                        continue;
                    }
                    for (int j = 0; j < selectable_count && !found; ++j) {
                        if (std::string(item_names[i]) == selectable[j]) {
                            int flag = 0;
                            ui().DoOperation(device, name_.c_str(), UI_OP_ITEM_RETRIEVE, selectable[j],
                                             UI_ATTR_CHECK_SENSITIVE, &flag, 0);
                            if (flag == 1) {
                                value = states[i];
                                found = true;
                            }
                        }
                    }
                }
            }
            ui().Free(nullptr, UI_ATTR_ITEM_STATES, state_count, &states, UI_ATTR_NAMES, name_count,
                      &item_names, UI_ATTR_SELECTABLE_NAMES, selectable_count, &selectable, 0);
            called = true;
            handled = OnUpdate(nullptr, value);
        }
    }
    ui().Free(nullptr, UI_ATTR_LAST_ENTERED_ITEM, &item, 0);
    return called && handled ? 0 : -1;
}

int DlgList::HandleDrop() {
    int kind = 0;
    if (ui().GlobalInquire(nullptr, UI_GLOBAL_DRAG_KIND, &kind, 0) != 0) {
        return -1;
    }
    bool handled = false;
    if (kind == 4) {
        int count = 0;
        char** names = nullptr;
        if (ui().GlobalDoOperation(UI_GLOBAL_OP_DRAG_DATA, &count, &names, 0) == 0) {
            handled = OnDropFiles(count, names);
            for (int i = 0; i < count; ++i) {
                freemem(names[i]);
            }
            freemem(names);
        }
    } else if (kind == 1) {
        char* text = nullptr;
        if (ui().GlobalDoOperation(UI_GLOBAL_OP_DRAG_DATA, &text, 0) == 0) {
            handled = OnDropText(text);
            freemem(text);
        }
    }
    return handled ? 0 : -1;
}
