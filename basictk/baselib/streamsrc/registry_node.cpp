#include "basictk/baselib/streamsrc/registry_node.h"

#include "basictk/baselib/sync.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cstring>

namespace {

namespace reg = plat::reg;

constexpr uint32_t kReadAccess = 0x20019;
constexpr uint32_t kAllAccess = 0xF003F;

uint32_t registry_type_of(int32_t type) {
    switch (type) {
    case BTK_REG_TEXT:
        return reg::kSz;
    case BTK_REG_NUMBER:
        return reg::kDword;
    default:
        return reg::kBinary;
    }
}

int32_t node_type_of(uint32_t type) {
    switch (type) {
    case reg::kSz:
        return BTK_REG_TEXT;
    case reg::kDword:
        return BTK_REG_NUMBER;
    case reg::kBinary:
        return BTK_REG_BYTES;
    default:
        return BTK_REG_OTHER;
    }
}

bool has_any_of(const char* text, const char* set) {
    return text != nullptr && std::strpbrk(text, set) != nullptr;
}

btk_module_state registry_module;

} // namespace

bool btkRegistryMSNode::Check(int32_t result, uint32_t not_found_status) {
    last_result_ = result;
    if (result == reg::kSuccess) {
        return true;
    }
    SetStatus(result == reg::kFileNotFound ? not_found_status : uint32_t{BTK_REG_FAILED});
    return false;
}

btkRegistryNode* btkRegistryMSNode::OpenChild(const char* name, bool read_only) {
    reg::Key child = nullptr;
    if (!Check(btk_RegOpenKeyExA(key_, name, 0, read_only ? kReadAccess : kAllAccess, &child),
               BTK_REG_KEY_NOT_FOUND)) {
        return nullptr;
    }
    return new btkRegistryMSNode(child);
}

btkRegistryNode* btkRegistryMSNode::CreateChild(const char* name) {
    reg::Key child = nullptr;
    if (!Check(btk_RegCreateKeyExA(key_, name, 0, "<UNKNOWN>", reg::kOptionNonVolatile, kAllAccess, nullptr,
                                    &child, nullptr),
               BTK_REG_FAILED)) {
        return nullptr;
    }
    return new btkRegistryMSNode(child);
}

bool btkRegistryMSNode::DeleteChild(const char* name) {
    return Check(btk_RegDeleteKeyA(key_, name), BTK_REG_FAILED);
}

bool btkRegistryMSNode::Close() {
    if (key_ == nullptr) {
        return true;
    }
    bool closed = Check(btk_RegCloseKey(key_), BTK_REG_FAILED);
    key_ = nullptr;
    return closed;
}

bool btkRegistryMSNode::SetValue(const char* name, const void* bytes, int32_t size, int32_t type) {
    return Check(
        btk_RegSetValueExA(key_, name, 0, registry_type_of(type), bytes, static_cast<uint32_t>(size)),
        BTK_REG_FAILED);
}

bool btkRegistryMSNode::ValueInfo(const char* name, int32_t* type, int32_t* size) {
    uint32_t registry_type = 0;
    uint32_t bytes = 0;
    int32_t result = btk_RegQueryValueExA(key_, name, nullptr, &registry_type, nullptr, &bytes);
    if (!Check(result == reg::kMoreData ? reg::kSuccess : result, BTK_REG_VALUE_NOT_FOUND)) {
        return false;
    }
    if (type != nullptr) {
        *type = node_type_of(registry_type);
    }
    if (size != nullptr) {
        *size = static_cast<int32_t>(bytes);
    }
    return true;
}

bool btkRegistryMSNode::GetValue(const char* name, btkRegistryData& data) {
    int32_t type = 0;
    int32_t size = 0;
    if (!ValueInfo(name, &type, &size)) {
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    uint32_t got = static_cast<uint32_t>(size);
    if (!Check(btk_RegQueryValueExA(key_, name, nullptr, nullptr, bytes.data(), &got),
               BTK_REG_VALUE_NOT_FOUND)) {
        return false;
    }
    bytes.resize(got);
    data.type = type;
    data.bytes = std::move(bytes);
    return true;
}

bool btkRegistryMSNode::DeleteValue(const char* name) {
    return Check(btk_RegDeleteValueA(key_, name), BTK_REG_VALUE_NOT_FOUND);
}

int32_t btkRegistryMSNode::ChildCount() {
    uint32_t count = 0;
    Check(btk_RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr),
          BTK_REG_FAILED);
    return static_cast<int32_t>(count);
}

int32_t btkRegistryMSNode::ValueCount() {
    uint32_t count = 0;
    Check(btk_RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                                nullptr, nullptr, nullptr),
          BTK_REG_FAILED);
    return static_cast<int32_t>(count);
}

btkRegistryNodeMap btkRegistryMSNode::Children() {
    btkRegistryNodeMap children;
    uint32_t count = 0, longest = 0;
    if (!Check(btk_RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr),
               BTK_REG_FAILED)) {
        return children;
    }
    std::vector<char> name(longest + 1);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t capacity = longest + 1;
        if (btk_RegEnumKeyExA(key_, i, name.data(), &capacity, nullptr, nullptr, nullptr, nullptr) ==
            reg::kSuccess) {
            children.Set(btkString(std::string(name.data(), capacity).c_str()), nullptr);
        }
    }
    return children;
}

btkRegistryDataMap btkRegistryMSNode::Values() {
    btkRegistryDataMap values;
    uint32_t count = 0, longest_name = 0, longest_data = 0;
    if (!Check(btk_RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                     &longest_name, &longest_data, nullptr, nullptr),
               BTK_REG_FAILED)) {
        return values;
    }
    std::vector<char> name(longest_name + 1);
    std::vector<unsigned char> bytes(longest_data);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t capacity = longest_name + 1;
        uint32_t size = longest_data;
        uint32_t type = 0;
        if (btk_RegEnumValueA(key_, i, name.data(), &capacity, nullptr, &type, bytes.data(), &size) ==
            reg::kSuccess) {
            btkRegistryData data;
            data.type = node_type_of(type);
            data.bytes.assign(bytes.begin(), bytes.begin() + size);
            values.Set(btkString(std::string(name.data(), capacity).c_str()), data);
        }
    }
    return values;
}

btkRegistryKey::~btkRegistryKey() {
    ReleaseNode();
}

void btkRegistryKey::Adopt(btkRegistryNode* node, bool owned) {
    ReleaseNode();
    node_ = node;
    owned_ = owned;
}

void btkRegistryKey::ReleaseNode() {
    if (owned_ && node_ != nullptr) {
        delete node_;
    }
    node_ = nullptr;
    owned_ = false;
    if (registry_ != nullptr && registry_ != this) {
        registry_->DropUser();
    }
    registry_ = nullptr;
}

bool btkRegistryKey::ReadOnly() const {
    return registry_ != nullptr && registry_->OpenedReadOnly();
}

bool btkRegistryKey::TakeChild(btkRegistryKey& parent, btkRegistryNode* child) {
    if (child == nullptr) {
        SetStatus(parent.node_->Status());
        return false;
    }
    btkRegistryKeyBase* registry = parent.registry_;
    Adopt(child, true);
    registry_ = registry;
    if (registry_ != nullptr) {
        registry_->AddUser();
    }
    return true;
}

bool btkRegistryKey::OpenSubKey(btkRegistryKey& parent, const char* name) {
    if (name == nullptr || has_any_of(name, "/:*?[]\n\r") || name[0] == '\\') {
        SetStatus(BTK_REG_BAD_KEY_NAME);
        return false;
    }
    if (parent.node_ == nullptr) {
        SetStatus(BTK_REG_KEY_NOT_FOUND);
        return false;
    }
    return TakeChild(parent, parent.node_->OpenChild(name, parent.ReadOnly()));
}

bool btkRegistryKey::CreateSubKey(btkRegistryKey& parent, const char* name) {
    if (name == nullptr || has_any_of(name, "/:*?[]\n\r") || name[0] == '\\') {
        SetStatus(BTK_REG_BAD_KEY_NAME);
        return false;
    }
    if (parent.node_ == nullptr) {
        SetStatus(BTK_REG_KEY_NOT_FOUND);
        return false;
    }
    return TakeChild(parent, parent.node_->CreateChild(name));
}

bool btkRegistryKey::GetText(const char* name, btkString& text) {
    if (has_any_of(name, "\n\r")) {
        SetStatus(BTK_REG_BAD_VALUE_NAME);
        return false;
    }
    btkRegistryData data;
    if (node_ == nullptr || !node_->GetValue(name, data)) {
        SetStatus(node_ != nullptr ? node_->Status() : uint32_t{BTK_REG_KEY_NOT_FOUND});
        return false;
    }
    if (data.type != BTK_REG_TEXT) {
        SetStatus(BTK_REG_NOT_TEXT);
        return false;
    }
    std::string value(data.bytes.begin(), data.bytes.end());
    value.resize(std::strlen(value.c_str()));
    text = value.c_str();
    return true;
}

bool btkRegistryKey::SetText(const char* name, const char* text) {
    if (has_any_of(name, "\n\r")) {
        SetStatus(BTK_REG_BAD_VALUE_NAME);
        return false;
    }
    if (text == nullptr || has_any_of(text, "\n\r")) {
        SetStatus(BTK_REG_BAD_VALUE_TEXT);
        return false;
    }
    if (node_ == nullptr) {
        SetStatus(BTK_REG_KEY_NOT_FOUND);
        return false;
    }
    if (!node_->SetValue(name, text, static_cast<int32_t>(std::strlen(text)), BTK_REG_TEXT)) {
        SetStatus(node_->Status());
        return false;
    }
    return true;
}

bool btkRegistryMSWinBase::OpenRoot(plat::reg::Key root, bool read_only) {
    Adopt(new btkRegistryMSNode(root), true);
    read_only_ = read_only;
    registry_ = this;
    return true;
}

bool btkRegistry::Open(Root root, bool read_only) {
    static const plat::reg::Key kRoots[] = {plat::reg::kClassesRoot, plat::reg::kCurrentUser,
                                            plat::reg::kLocalMachine};
    return OpenRoot(kRoots[root], read_only);
}

bool btkUserRegistry::Close() {
    if (users_ > 0) {
        SetStatus(BTK_REG_CANNOT_RELEASE);
        return false;
    }
    ReleaseNode();
    return true;
}

int32_t btk_registry_start() {
    // The version query answers 10.0 here: the pre-6 paths are never taken.
    return btk_module_start(&registry_module, [] { return int32_t{0}; });
}

void btk_registry_stop() {
    btk_module_stop(&registry_module, nullptr);
}

int32_t btk_registry_state() {
    return registry_module.state.load();
}
