// The launcher's dialog classes: objects that mirror toolkit components (a
// dialog, layouts, labels, lists, push buttons, spin boxes), reach the toolkit
// through the UI interface object and turn its actions into virtual calls;
// a child's events go to its parent, so a dialog subclass handles them all.
#pragma once

#include <string>
#include <vector>

class DlgContainer;
class DlgDialog;
class DlgList;
class DlgPushButton;
class DlgSpinBox;

class DlgObject {
public:
    virtual ~DlgObject() = default;
    virtual bool Create(void* argument);
    virtual bool Destroy();
    virtual bool PreActivate();
    virtual bool PostActivate();

    const std::string& name() const { return name_; }
    const std::string& class_name() const { return class_name_; }
    bool created() const { return created_; }

protected:
    bool created_ = false;
    std::string name_;
    std::string class_name_;
};

class DlgComponent : public DlgObject {
public:
    enum : unsigned char { kNoName = 0x02, kNameFinal = 0x08 };

    DlgComponent(const char* name, const char* class_name);
    bool Create(void* argument) override;
    virtual bool SetSensitive(bool sensitive);
    virtual bool SetMarker(unsigned char marker);
    virtual bool Query(void* value);
    virtual void OnAdded(DlgContainer* container);
    virtual void OnRemoved(DlgContainer* container);
    virtual void SetDialog(DlgDialog* dialog);
    virtual DlgDialog* GetDialog() const;
    virtual bool SetAction(int action, void* target, int (*callback)(void*, void*), void* data);
    virtual bool RemoveAction(int action, int (*callback)(void*, void*));

    bool SetLabel(const char* text);
    bool SetVisible(bool visible);

    unsigned char flags() const { return flags_; }
    const DlgComponent* identity() const { return identity_; }
    DlgContainer* parent() const { return parent_; }
    void set_parent(DlgContainer* parent) { parent_ = parent; }

protected:
    // The toolkit device (dialog) name, "" before the component belongs to one.
    const char* device_name() const;

    unsigned char flags_ = 0;
    const DlgComponent* identity_;
    DlgContainer* parent_ = nullptr;
    DlgDialog* dialog_ = nullptr;
    unsigned char marker_ = 0;
};

class DlgContainer : public DlgComponent {
public:
    DlgContainer(const char* name, const char* class_name);
    bool Create(void* argument) override;
    bool Destroy() override;
    bool PreActivate() override;
    bool PostActivate() override;
    void SetDialog(DlgDialog* dialog) override;
    virtual void AddChild(DlgComponent* child);
    virtual void RemoveChild(DlgComponent* child);
    virtual bool OnButtonActivate(DlgPushButton* button);
    virtual bool OnListSelect(DlgList* list, int count, char** names);
    virtual bool OnListUpdate(DlgList* list, const char* item, int value);
    virtual bool OnListActivate(DlgList* list);
    virtual bool OnSpinBoxUpdate(DlgSpinBox* spin_box);

    const std::vector<DlgComponent*>& children() const { return children_; }

protected:
    // Appends (and creates, when this container is created) a new child.
    void Register(DlgComponent* child);
    std::vector<DlgComponent*> children_;
};

class DlgDialog : public DlgContainer {
public:
    DlgDialog(const char* name, const char* resource, const char* resource_text);
    bool Create(void* argument) override;
    bool Destroy() override;
    void AddChild(DlgComponent* child) override;
    void RemoveChild(DlgComponent* child) override;
    virtual bool SetDefaultButton(DlgPushButton* button);
    virtual bool OnActivate();
    virtual bool OnMinimize();
    virtual bool OnRestore();
    virtual bool OnClose();
    virtual bool OnPostManage();
    virtual bool OnHelp();
    virtual bool OnMove();

    bool CreateIfNeeded();
    void DestroyIfCreated();
    bool Run();
    bool Exit(bool accepted);
    bool SetTitle(const char* text);

private:
    std::string resource_;
    std::string resource_text_;
};

class DlgLayout : public DlgContainer {
public:
    explicit DlgLayout(const char* name);
    bool SetSensitive(bool sensitive) override;
    void AddChild(DlgComponent* child) override;
    void RemoveChild(DlgComponent* child) override;
};

class DlgLabel : public DlgComponent {
public:
    explicit DlgLabel(const char* name);
};

class DlgPushButton : public DlgComponent {
public:
    explicit DlgPushButton(const char* name);
    bool Create(void* argument) override;
    virtual bool OnActivate();
};

class DlgSpinBox : public DlgComponent {
public:
    explicit DlgSpinBox(const char* name);
    bool Create(void* argument) override;
    virtual bool OnActivate();
    virtual bool OnUpdate();

    bool GetValue(int& value);
    bool SetValue(int value);
    bool SetMaximum(int value);
    bool SetMinimum(int value);
};

class DlgList : public DlgComponent {
public:
    struct Row {
        std::string name;
        std::u16string label;
        int state;
    };

    explicit DlgList(const char* name);
    bool Create(void* argument) override;
    virtual bool OnActivate();
    virtual bool OnSelect(int count, char** names);
    virtual bool OnUpdate(const char* item, int value);
    virtual bool OnDragEnter();
    virtual bool OnDragOver();
    virtual bool OnDragLeave();
    virtual bool OnDropText(const char* text);
    virtual bool OnDropFiles(int count, char** names);

    void AddRow(const char* name, const char* label, int state);
    void ClearRows();
    bool Apply();
    bool GetSelectedNames(std::vector<std::string>& names);
    bool SetSelectedNames(const std::vector<std::string>& names);

    // The toolkit's UPDATE and DROP actions, turned into OnUpdate and OnDrop*.
    int HandleUpdate();
    int HandleDrop();

private:
    bool AcceptDropsWhileSensitive();
    std::vector<Row> rows_;
};
