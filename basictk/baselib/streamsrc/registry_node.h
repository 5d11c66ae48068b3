// The registry as a tree of nodes: a node is an open key, its children are
// sub-keys and its data are named values; key objects own or share a node and
// check names before they reach it. Failures set a status, never throw.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/inc/containers.h"
#include "basictk/baselib/object.h"
#include "platform/registry/registry.h"

#include <cstdint>
#include <string>
#include <vector>

// Status codes of registry nodes and keys.
enum btkRegistryStatus : uint32_t {
    BTK_REG_CANNOT_RELEASE = 3,
    BTK_REG_BAD_VALUE_NAME = 448,
    BTK_REG_BAD_KEY_NAME = 450,
    BTK_REG_BAD_VALUE_TEXT = 451,
    BTK_REG_KEY_NOT_FOUND = 452,
    BTK_REG_VALUE_NOT_FOUND = 453,
    BTK_REG_NOT_TEXT = 458,
    BTK_REG_FAILED = 460,
};

// Value types of the node interface.
enum btkRegistryValueType : int32_t {
    BTK_REG_TEXT = 0,
    BTK_REG_NUMBER = 1,
    BTK_REG_BYTES = 2,
    BTK_REG_OTHER = 3,
};

struct btkRegistryData {
    int32_t type = BTK_REG_OTHER;
    std::vector<unsigned char> bytes;
};

class btkRegistryNode;
// Children by name, opened on demand (the pointers start null).
using btkRegistryNodeMap = btkStringMap<btkRegistryNode*>;
using btkRegistryDataMap = btkStringMap<btkRegistryData>;

class btkRegistryNode : public btkObject {
public:
    virtual btkRegistryNode* OpenChild(const char* name, bool read_only) = 0;
    virtual btkRegistryNode* CreateChild(const char* name) = 0;
    virtual bool DeleteChild(const char* name) = 0;
    virtual bool Close() = 0;
    virtual bool SetValue(const char* name, const void* bytes, int32_t size, int32_t type) = 0;
    virtual bool GetValue(const char* name, btkRegistryData& data) = 0;
    virtual bool ValueInfo(const char* name, int32_t* type, int32_t* size) = 0;
    virtual bool DeleteValue(const char* name) = 0;
    virtual int32_t ChildCount() = 0;
    virtual int32_t ValueCount() = 0;
    virtual btkRegistryNodeMap Children() = 0;
    virtual btkRegistryDataMap Values() = 0;
    virtual plat::reg::Key Handle() const = 0;
};

// A node over a key of the registry store.
class btkRegistryMSNode : public btkRegistryNode {
public:
    explicit btkRegistryMSNode(plat::reg::Key key) : key_(key) {}
    ~btkRegistryMSNode() override { Close(); }
    btkRegistryMSNode(const btkRegistryMSNode&) = delete;
    btkRegistryMSNode& operator=(const btkRegistryMSNode&) = delete;

    btkRegistryNode* OpenChild(const char* name, bool read_only) override;
    btkRegistryNode* CreateChild(const char* name) override;
    bool DeleteChild(const char* name) override;
    bool Close() override;
    bool SetValue(const char* name, const void* bytes, int32_t size, int32_t type) override;
    bool GetValue(const char* name, btkRegistryData& data) override;
    bool ValueInfo(const char* name, int32_t* type, int32_t* size) override;
    bool DeleteValue(const char* name) override;
    int32_t ChildCount() override;
    int32_t ValueCount() override;
    btkRegistryNodeMap Children() override;
    btkRegistryDataMap Values() override;
    plat::reg::Key Handle() const override { return key_; }
    // The result code of the most recent registry call.
    int32_t LastResult() const { return last_result_; }

private:
    bool Check(int32_t result, uint32_t not_found_status);

    plat::reg::Key key_;
    int32_t last_result_ = 0;
};

class btkRegistryKeyBase;

// A key: owns its node or shares it; reads and writes checked texts.
class btkRegistryKey : public btkObject {
public:
    btkRegistryKey() = default;
    ~btkRegistryKey() override;
    btkRegistryKey(const btkRegistryKey&) = delete;
    btkRegistryKey& operator=(const btkRegistryKey&) = delete;

    // Names hold none of "/:*?[]\n\r" and do not begin with "\"; a "\"
    // inside separates levels.
    bool OpenSubKey(btkRegistryKey& parent, const char* name);
    bool CreateSubKey(btkRegistryKey& parent, const char* name);
    bool GetText(const char* name, btkString& text);
    bool SetText(const char* name, const char* text);
    btkRegistryNode* Node() const { return node_; }
    bool ReadOnly() const;

protected:
    void Adopt(btkRegistryNode* node, bool owned);
    void ReleaseNode();
    btkRegistryKeyBase* registry_ = nullptr;

private:
    bool TakeChild(btkRegistryKey& parent, btkRegistryNode* child);

    btkRegistryNode* node_ = nullptr;
    bool owned_ = false;
};

// A registry root that keys below it share; counts its users.
class btkRegistryKeyBase : public btkRegistryKey {
public:
    bool OpenedReadOnly() const { return read_only_; }
    int32_t Users() const { return users_; }
    void AddUser() { ++users_; }
    void DropUser() { --users_; }

protected:
    bool read_only_ = false;
    int32_t users_ = 0;
};

class btkRegistryMSWinBase : public btkRegistryKeyBase {
protected:
    bool OpenRoot(plat::reg::Key root, bool read_only);
};

class btkRegistry : public btkRegistryMSWinBase {
public:
    enum Root { kClassesRoot, kCurrentUser, kLocalMachine };
    bool Open(Root root, bool read_only);
};

class btkUserRegistry : public btkRegistryMSWinBase {
public:
    bool Open() { return OpenRoot(plat::reg::kCurrentUser, false); }
    // Status 3 when keys still share the root.
    bool Close();
};

// The counted start and stop of the registry module: 162 while starting,
// 0 when ready, 33 before the first start and after the last stop.
int32_t btk_registry_start();
void btk_registry_stop();
int32_t btk_registry_state();
