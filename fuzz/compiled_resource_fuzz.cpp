// Fuzz target: compiled resource bytes, as a file read from disk hands them to the reader, read into a
// dialog resource key (with the grid records of its layouts) and deleted again, then read the same way
// as a placeholder file's record into a key of the placeholder root.
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/compiled_buffer.h"
#include "ui/resources/manager/compiled_format.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool Started() {
    static const bool started = [] {
        db_initialize(29);
        const DBHandle ui = db_add_key("/", "UI", DB_DIRECT_KEY);
        if (_ui_krn_initialize(ui) != 0) {
            return false;
        }
        DBHandle component_db = db_key_by_name("/UI/UI_COMPONENT_DB");
        if (component_db == DB_NULL_HANDLE) {
            component_db = db_add_key_by_handle(ui, "UI_COMPONENT_DB", DB_DIRECT_KEY);
        }
        return _ui_mgr_init(component_db) == 0;
    }();
    return started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started() || size == 0) {
        return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    const DBHandle key = db_add_key_by_handle(_ui_mgr_resource_root(), "fuzz", DB_DIRECT_KEY);
    DBXdrBuffer* buffer = nullptr;
    if (db_xdr_open(bytes.data(), static_cast<int32_t>(bytes.size()), &buffer) == 1) {
        db_read_key_information_from_file(key, buffer, 0, 1, 0);
        db_xdr_close(&buffer, nullptr);
    }
    _ui_mgr_delete_resource_key(key);
    const DBHandle file = db_add_key_by_handle(_ui_mgr_pholder_root(), "fuzzfile", DB_DIRECT_KEY);
    if (db_xdr_open(bytes.data(), static_cast<int32_t>(bytes.size()), &buffer) == 1) {
        db_read_key_information_from_file(file, buffer, 0, 1, 1);
        db_xdr_close(&buffer, nullptr);
    }
    _ui_mgr_delete_resource_key(file);
    return 0;
}
