#include "toolkit/utils/testlib/cabling.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/local_calls.h"
#include "toolkit/utils/testlib/test_log.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kNameUnits = sizeof(OzmName) / sizeof(char16_t);

// The older call's report: the step ran, whatever its status.
int step(const char* older, const char* wrapper, int status) {
    tk_test_call_report(older, wrapper, status, 0);
    return status;
}

// The name cut to what a record holds, terminated; the copy's status.
int copy_name(const char16_t* source, char16_t* out) {
    int length = 0;
    int status = OzmWstringLength(source, &length);
    length = std::min(length, kNameUnits - 1);
    if (status == 0) {
        status = OzmWstringCpy(source, out, length);
    }
    out[status == 0 ? length : 0] = 0;
    return status;
}

OzmCable item_of(OzmMdl harness, int id, int type) {
    OzmModelitem item{};
    OzmModelitemInit(harness, id, type, &item);
    return item;
}

OzmCable cable_item(const OzmCblCable& cable) {
    return item_of(cable.harness->harness, cable.id, OZM_TYPE_CABLE);
}

int array_size(OzmArray array) {
    int size = 0;
    return array && OzmArraySizeGet(array, &size) == 0 ? size : 0;
}

// A new toolkit array holding the items in order.
template <class T> int array_of(const std::vector<T>& items, OzmArray* array) {
    int status = OzmArrayAlloc(0, sizeof(T), 1, array);
    for (const T& item : items) {
        if (status == 0) {
            status = OzmArrayObjectAdd(array, -1, 1, const_cast<T*>(&item));
        }
    }
    return status;
}

// Hands out `records` as a new array with its count, else the allocation's status.
template <class T> int hand_out(const std::vector<T>& records, OzmArray* out, int* count) {
    const int status = array_of(records, out);
    if (status == 0) {
        *count = static_cast<int>(records.size());
    }
    return status;
}

// Cable records, on the harness given, of an array of cable items the host handed out, which is
// freed; the status of the first cable whose name cannot be read, with nothing handed out.
int cable_records(OzmArray items, OzmCblHarness* harness, const char* wrapper, OzmArray* cables, int* count) {
    std::vector<OzmCblCable> records;
    int status = 0;
    const int size = array_size(items);
    for (int i = 0; i < size && status == 0; ++i) {
        OzmName name = {};
        status =
            step("ozmcbl_get_cable_id", wrapper, OzmCableNameGet(&static_cast<OzmCable*>(items)[i], name));
        OzmCblCable record{};
        if (status == 0) {
            status = OzmCblCableInit(static_cast<OzmCable*>(items)[i].id, name, harness, &record);
            records.push_back(record);
        }
    }
    OzmArrayFree(&items);
    return status != 0 ? status : hand_out(records, cables, count);
}

// The ids of an array of items the host handed out, which is freed.
int id_records(OzmArray items, OzmArray* ids, int* count) {
    std::vector<int> found;
    const int size = array_size(items);
    for (int i = 0; i < size; ++i) {
        found.push_back(static_cast<OzmModelitem*>(items)[i].id);
    }
    OzmArrayFree(&items);
    return hand_out(found, ids, count);
}

// Harness records of an array of harness models the host handed out, which is freed.
int harness_records(OzmArray models, OzmMdl owner, OzmArray* harnesses, int* count) {
    std::vector<OzmCblHarness> records;
    const int size = array_size(models);
    for (int i = 0; i < size; ++i) {
        OzmCblHarness record{static_cast<OzmMdl*>(models)[i], {}, owner};
        OzmMdlMdlnameGet(record.harness, record.name);
        records.push_back(record);
    }
    OzmArrayFree(&models);
    return hand_out(records, harnesses, count);
}

// Spool records of an array of spools the host handed out, which is freed.
int spool_records(OzmArray spools, OzmArray* out, int* count) {
    std::vector<OzmCblSpool> records;
    const int size = array_size(spools);
    for (int i = 0; i < size; ++i) {
        const OzmSpool& spool = static_cast<OzmSpool*>(spools)[i];
        OzmCblSpool record{{}, spool.owner};
        copy_name(spool.name, record.name);
        records.push_back(record);
    }
    OzmArrayFree(&spools);
    return hand_out(records, out, count);
}

// The host's cable of the record's name in its harness; 0 or the look-up's status.
int cable_by_name(const OzmCblCable& cable, OzmCable* item) {
    return OzmCableByNameGet(cable.harness->harness, cable.name, item);
}

OzmSpool current_spool(const OzmCblSpool& spool) {
    OzmSpool current{spool.owner, {}};
    copy_name(spool.name, current.name);
    return current;
}

// A connector array of the host's handed on with its count.
int connectors_out(int status, OzmArray* connectors, int* count) {
    if (status == 0) {
        *count = array_size(*connectors);
    }
    return status;
}

} // namespace

extern "C" {

int OzmCblWireHarnessesGet(const OzmCblCable* cable, OzmArray* harnesses, int* count) {
    if (!cable || !cable->harness || !harnesses || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray models = nullptr;
    const int status = step("OzmCableHarnessesGet", "OzmCblWireHarnessesGet",
                            OzmCableHarnessesGet(cable->harness->owner, cable->name, &models));
    return status != 0 ? status : harness_records(models, cable->harness->owner, harnesses, count);
}

int OzmCblWireLengthGet(const OzmCblCable* cable, double* length) {
    if (!cable || !cable->harness || !length) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmCable item{};
    if (cable_by_name(*cable, &item) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    return step("ozmcbl_get_wire_length", "OzmCblWireLengthGet", OzmCableLengthGet(&item, length)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmCblCableInit(int id, const char16_t* name, OzmCblHarness* harness, OzmCblCable* cable) {
    const char* self = "OzmCblCableInit";
    if (!harness || !cable || (id == -1 && !name)) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmName found = {};
    if (id == -1) {
        OzmCable item{};
        if (step("ozmcbl_get_cable_id", self, OzmCableByNameGet(harness->harness, name, &item)) != 0) {
            return OZM_TK_GENERAL_ERROR;
        }
        id = item.id;
    }
    if (!name) {
        const OzmCable item = item_of(harness->harness, id, OZM_TYPE_CABLE);
        if (step("ozmcbl_get_cable_name", self, OzmCableNameGet(&item, found)) != 0) {
            return OZM_TK_GENERAL_ERROR;
        }
        name = found;
    }
    cable->id = id;
    copy_name(name, cable->name);
    cable->harness = harness;
    return OZM_TK_NO_ERROR;
}

int OzmCblCableNameGet(const OzmCblCable* cable, char16_t* name) {
    if (!cable || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_name(cable->name, name);
    return OZM_TK_NO_ERROR;
}

int OzmCblCableIdGet(const OzmCblCable* cable, int* id) {
    if (!cable || !id) {
        return OZM_TK_BAD_INPUTS;
    }
    *id = cable->id;
    return OZM_TK_NO_ERROR;
}

int OzmCblHarnessNameGet(const OzmCblHarness* harness, char16_t* name) {
    if (!harness || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_name(harness->name, name);
    return OZM_TK_NO_ERROR;
}

int OzmCblSpoolNameGet(const OzmCblSpool* spool, char16_t* name) {
    if (!spool || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_name(spool->name, name);
    return OZM_TK_NO_ERROR;
}

int OzmCblCableTypeGet(const OzmCblCable* cable, int* type) {
    if (!cable || !cable->harness || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmCable item{};
    if (cable_by_name(*cable, &item) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    return step("ozmcbl_get_cable_subtype", "OzmCblCableTypeGet", OzmCableTypeGet(&item, type)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmCblCableCreate(OzmCblHarness* harness, const OzmCblSpool* spool, const char16_t* name,
                      OzmCblCable* cable) {
    const char* self = "OzmCblCableCreate";
    if (!harness || !spool || !name || !cable) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmName spool_name = {};
    int status = OzmCblSpoolNameGet(spool, spool_name);
    tk_test_call_report("OzmCblSpoolNameGet", self, status, status != 0);
    const OzmSpool current = current_spool(*spool);
    OzmCable item{};
    status = step("ozmcbl_create_cable", self, OzmCableCreate(harness->harness, &current, name, &item));
    return status != 0 ? status : OzmCblCableInit(item.id, name, harness, cable);
}

int OzmCblBundleCreate(OzmCblHarness* harness, const OzmCblSpool* spool, char16_t* name, int count,
                       const OzmCblCable* cables, int flag, OzmCblCable* bundle) {
    const char* self = "OzmCblBundleCreate";
    if (!harness || !spool || !name || count < 1 || !cables || !bundle) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmCable> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(cable_item(cables[i]));
    }
    OzmArray array = nullptr;
    int status = array_of(items, &array);
    const OzmSpool current = current_spool(*spool);
    OzmCable made{};
    if (status == 0) {
        status = step("ozmcbl_create_bundle", self,
                      OzmBundleCreate(harness->harness, &current, name, array, flag, &made));
    }
    if (status == 0) {
        step("ozmcbl_get_cable_name", self, OzmCableNameGet(&made, name));
    }
    if (array) {
        const int freed = OzmArrayFree(&array);
        status = status != 0 ? status : freed;
    }
    // A bundle that was not made has no record to fill.
    return status != 0 ? status : OzmCblCableInit(made.id, name, harness, bundle);
}

int OzmCblBundleCablesGet(const OzmCblCable* bundle, int level, OzmArray* cables, int* count) {
    const char* self = "OzmCblBundleCablesGet";
    if (!bundle || !bundle->harness || !cables || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmCable item{};
    int status = cable_by_name(*bundle, &item);
    OzmArray items = nullptr;
    if (status == 0) {
        status = step("ozmcbl_get_bundle_cables", self, OzmBundleCablesCollect(&item, level, &items));
    }
    if (status != 0) {
        return status;
    }
    return cable_records(items, bundle->harness, self, cables, count) == 0 ? OZM_TK_NO_ERROR
                                                                           : OZM_TK_GENERAL_ERROR;
}

int OzmCblCablesFromLogicalCreate(const OzmCblHarness* harness, int count, const OzmName* names) {
    if (!harness || count < 1 || !names) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray array = nullptr;
    int status = OzmArrayAlloc(0, sizeof(OzmName), 1, &array);
    for (int i = 0; i < count && status == 0; ++i) {
        OzmName copy = {};
        copy_name(names[i], copy);
        status = OzmArrayObjectAdd(&array, -1, 1, copy);
    }
    if (status == 0) {
        status = step("ozmcbl_create_cables_from_logical", "OzmCblCablesFromLogicalCreate",
                      OzmCablesFromLogicalCreate(harness->owner, harness->harness, array));
    }
    if (array) {
        OzmArrayFree(&array);
    }
    return status;
}

int OzmCblCablesFromLogicalGet(OzmMdl assembly, OzmArray* names, int* count) {
    if (!names || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray wide = nullptr;
    int status = step("ozmcbl_get_cables_from_logical", "OzmCblCablesFromLogicalGet",
                      OzmCablesFromLogicalGet(assembly, &wide));
    if (status != 0) {
        return status;
    }
    const int size = array_size(wide);
    if (OzmArrayAlloc(size, sizeof(OzmName), 1, names) != 0) {
        OzmWstringArrayFree(&wide);
        return OZM_TK_GENERAL_ERROR;
    }
    for (int i = 0; i < size; ++i) {
        status = copy_name(static_cast<char16_t**>(wide)[i], static_cast<OzmName*>(*names)[i]);
    }
    OzmWstringArrayFree(&wide);
    *count = size;
    return status;
}

int OzmCblCableLocationsGet(const OzmCblCable* cable, OzmArray* ids, int* count) {
    if (!cable || !cable->harness || !ids || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCable item = cable_item(*cable);
    OzmArray locations = nullptr;
    const int status = step("ozmcbl_get_cable_locations", "OzmCblCableLocationsGet",
                            OzmCableLocationsCollect(cable->harness->owner, &item, &locations));
    return status != 0 ? status : id_records(locations, ids, count);
}

int OzmCblLocationCablesGet(OzmCblHarness* harness, int location, OzmArray* cables, int* count) {
    const char* self = "OzmCblLocationCablesGet";
    if (!harness || !cables || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCablelocation item = item_of(harness->harness, location, OZM_TYPE_CABLE_LOCATION);
    OzmArray items = nullptr;
    const int status = step("ozmcbl_get_location_cables", self, OzmCablelocationCablesGet(&item, &items));
    if (status != 0) {
        return status;
    }
    return cable_records(items, harness, self, cables, count) == 0 ? OZM_TK_NO_ERROR : OZM_TK_GENERAL_ERROR;
}

int OzmCblCableClearance(OzmSelection first, OzmSelection second, int* clear, double* point) {
    if (!first || !second || !clear || !point) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmBoolean interference = 0;
    if (step("ozmcbl_cable_clearance", "OzmCblCableClearance",
             OzmCableClearanceCompute(first, second, &interference, point)) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    *clear = interference == 1 ? 0 : 1;
    return OZM_TK_NO_ERROR;
}

int OzmCblConnectorInit(const OzmAsmcomppath* path, OzmCblConnector* connector) {
    const char* self = "OzmCblConnectorInit";
    if (!path || !connector || path->table_num < 0 || path->table_num > OZM_MAX_ASSEMBLY_LEVEL) {
        return OZM_TK_BAD_INPUTS;
    }
    *connector = *path;
    OzmArray connectors = nullptr;
    const int status =
        step("ozmcbl_get_assy_connectors", self, OzmAssemblyConnectorsGet(path->owner, &connectors));
    step("ozm_release_memb_id_tab", self, 0);
    bool found = false;
    const int size = status == 0 ? array_size(connectors) : 0;
    for (int i = 0; i < size && !found; ++i) {
        const OzmConnector& known = static_cast<OzmConnector*>(connectors)[i];
        // A connector's own length counts; one longer than the path cannot match it.
        found = known.table_num >= 0 && known.table_num <= path->table_num;
        for (int j = 0; found && j < known.table_num; ++j) {
            found = known.comp_id_table[j] == path->comp_id_table[j];
        }
    }
    if (connectors) {
        OzmArrayFree(&connectors);
    }
    return found ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

int OzmCblConnectorFromLogical(OzmMdl assembly, OzmArray* connectors, int* count) {
    if (!connectors || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    return connectors_out(step("ozmcbl_get_connectors_from_logical", "OzmCblConnectorFromLogical",
                               OzmConnectorsFromLogicalGet(assembly, connectors)),
                          connectors, count);
}

int OzmCblAssemblyConnectorsGet(OzmMdl assembly, OzmArray* connectors, int* count) {
    if (!connectors || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    return connectors_out(step("ozmcbl_get_assy_connectors ", "OzmCblAssemblyConnectorsGet",
                               OzmAssemblyConnectorsGet(assembly, connectors)),
                          connectors, count);
}

int OzmCblConnectorEntryPortsGet(const OzmCblConnector* connector, OzmArray* ids, int* count) {
    if (!connector || !ids || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray ports = nullptr;
    const int status = step("ozmcbl_get_connector_entry_ports", "OzmCblConnectorEntryPortsGet",
                            OzmConnectorEntryPortsGet(connector, &ports));
    if (status != 0) {
        return status;
    }
    std::vector<int> found;
    const int size = array_size(ports);
    for (int i = 0; i < size; ++i) {
        int id = -1;
        OzmCsysIdGet(&static_cast<OzmCsys*>(ports)[i], &id);
        found.push_back(id);
    }
    OzmArrayFree(&ports);
    return hand_out(found, ids, count);
}

int OzmCblAssemblyHarnessesGet(OzmMdl assembly, OzmArray* harnesses, int* count) {
    if (!harnesses || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray models = nullptr;
    const int status = step("OzmAssemblyHarnessesCollect", "OzmCblAssemblyHarnessesGet",
                            OzmAssemblyHarnessesCollect(assembly, &models));
    return status != 0 ? status : harness_records(models, assembly, harnesses, count);
}

int OzmCblHarnessInit(OzmMdl harness_model, const char16_t* name, OzmMdl owner, OzmCblHarness* harness) {
    if (!name || !harness) {
        return OZM_TK_BAD_INPUTS;
    }
    harness->harness = harness_model;
    copy_name(name, harness->name);
    harness->owner = owner;
    return OZM_TK_NO_ERROR;
}

int OzmCblHarnessCreate(OzmMdl assembly, const char16_t* name, OzmCblHarness* harness) {
    if (!name || !harness) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmMdl model = nullptr;
    const int status =
        step("ozmcbl_create_harness", "OzmCblHarnessCreate", OzmHarnessCreate(assembly, name, &model));
    return status != 0 ? status : OzmCblHarnessInit(model, name, assembly, harness);
}

int OzmCblHarnessCablesGet(OzmCblHarness* harness, OzmArray* cables, int* count) {
    const char* self = "OzmCblHarnessCablesGet";
    if (!harness || !cables || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray items = nullptr;
    const int status =
        step("ozmcbl_get_harness_cables", self, OzmHarnessCablesCollect(harness->harness, &items));
    return status != 0 ? status : cable_records(items, harness, self, cables, count);
}

int OzmCblHarnessLocationsGet(const OzmCblHarness* harness, OzmArray* ids, int* count) {
    if (!harness || !ids || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray locations = nullptr;
    const int status = step("ozmcbl_get_harness_locations", "OzmCblHarnessLocationsGet",
                            OzmHarnessLocationsCollect(harness->owner, harness->harness, &locations));
    return status != 0 ? status : id_records(locations, ids, count);
}

int OzmCblAssemblySpoolsGet(OzmMdl assembly, OzmArray* spools, int* count) {
    if (!spools || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray current = nullptr;
    const int status = step("ozmcbl_get_assy_spools", "OzmCblAssemblySpoolsGet",
                            OzmAssemblySpoolsCollect(assembly, &current));
    return status != 0 ? status : spool_records(current, spools, count);
}

int OzmCblSpoolInit(OzmMdl assembly, const char16_t* name, OzmCblSpool* spool) {
    if (!name || !spool) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_name(name, spool->name);
    spool->owner = assembly;
    return OZM_TK_NO_ERROR;
}

int OzmCblSpoolCreate(OzmMdl assembly, const char16_t* name, int type, int flag, OzmCblSpool* spool) {
    if (!name || !spool) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmSpool made{};
    const int status =
        step("ozmcbl_create_spool", "OzmCblSpoolCreate", OzmSpoolCreate(assembly, name, type, flag, &made));
    return status != 0 ? status : OzmCblSpoolInit(made.owner, made.name, spool);
}

int OzmCblSpoolFromLogicalGet(OzmMdl assembly, OzmArray* spools, int* count) {
    if (!spools || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray current = nullptr;
    const int status = step("ozmcbl_get_spools_from_logical", "OzmCblSpoolFromLogicalGet",
                            OzmSpoolsFromLogicalGet(assembly, &current));
    return status != 0 ? status : spool_records(current, spools, count);
}

int OzmCblSpoolFromLogicalCreate(OzmMdl assembly, OzmArray names, int, OzmArray* spools) {
    if (!names || !spools) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray current = nullptr;
    const int status = step("ozmcbl_create_spools_from_logical", "OzmCblSpoolFromLogicalCreate",
                            OzmSpoolsFromLogicalCreate(assembly, names, &current));
    int count = 0;
    return status != 0 ? status : spool_records(current, spools, &count);
}

int OzmCblRoutingStart(OzmArray cables, OzmCableRouting* routing) {
    const int size = array_size(cables);
    if (size < 1 || !routing) {
        return OZM_TK_BAD_INPUTS;
    }
    const auto* records = static_cast<const OzmCblCable*>(cables);
    std::vector<OzmCable> items;
    for (int i = 0; i < size; ++i) {
        if (!records[i].harness) {
            return OZM_TK_BAD_INPUTS;
        }
        items.push_back(cable_item(records[i]));
    }
    OzmArray array = nullptr;
    int status = array_of(items, &array);
    if (status == 0) {
        status = step("ozmcbl_routing_start", "OzmCblRoutingStart",
                      OzmCableRoutingStart(records[0].harness->owner, array, routing));
    }
    if (array) {
        OzmArrayFree(&array);
    }
    return status;
}

int OzmCblRoutingEnd(OzmCableRouting routing) {
    return step("ozmcbl_routing_end", "OzmCblRoutingEnd", OzmCableRoutingEnd(routing));
}

int OzmCblRouteThruLocation(OzmCableRouting routing, OzmSelection location, OzmCablelocation* first,
                            OzmCablelocation* second) {
    if (!routing || !location || !first || !second) {
        return OZM_TK_BAD_INPUTS;
    }
    return step("ozmcbl_route_thru_location", "OzmCblRouteThruLocation",
                OzmCableThruLocationRoute(routing, location, first, second));
}

int OzmCblHarnessLocationPntGet(const OzmCblHarness* harness, int location, OzmPoint3d point,
                                OzmVector direction) {
    if (!harness || !point || !direction) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCablelocation item = item_of(harness->harness, location, OZM_TYPE_CABLE_LOCATION);
    return step("ozmcbl_get_location_pnt", "OzmCblHarnessLocationPntGet",
                OzmCablelocationPointGet(&item, point, direction));
}

int OzmCblCableParameterGet(const OzmCblCable* cable, const char16_t* name, OzmCablingparam* param) {
    if (!cable || !cable->harness || !name || !param) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCable item = cable_item(*cable);
    return step("ozmcbl_get_cable_param", "OzmCblCableParameterGet",
                OzmCableParameterGet(cable->harness->owner, &item, name, param));
}

int OzmCblCableParameterDelete(const OzmCblCable* cable, const char16_t* name) {
    if (!cable || !cable->harness || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCable item = cable_item(*cable);
    return step("ozmcbl_delete_cable_param", "OzmCblCableParameterDelete",
                OzmCableParameterDelete(cable->harness->owner, &item, name));
}

int OzmCblCableParametersGet(const OzmCblCable* cable, OzmArray* params) {
    if (!cable || !cable->harness || !params) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCable item = cable_item(*cable);
    return step("ozmcbl_get_cable_params", "OzmCblCableParametersGet",
                OzmCableParametersCollect(cable->harness->owner, &item, params));
}

int OzmCblCableParametersSet(const OzmCblCable* cable, OzmArray params) {
    if (!cable || !cable->harness || !params) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCable item = cable_item(*cable);
    return step("ozmcbl_set_cable_params", "OzmCblCableParametersSet",
                OzmCableParametersSet(cable->harness->owner, &item, params));
}

int OzmCblCableLogicalEndsGet(const OzmCblCable* cable, OzmCableLogicalEnd* first,
                              OzmCableLogicalEnd* second) {
    if (!cable || !cable->harness || !first || !second) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCable item = cable_item(*cable);
    return step("ozmcbl_get_cable_logical_ends", "OzmCblCableLogicalEndsGet",
                OzmCableLogicalEndsGet(cable->harness->owner, &item, first, second));
}

int OzmCblCableGeomGet(const OzmCblCable* cable, OzmArray* segments) {
    if (!cable || !cable->harness || !segments) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCable item = cable_item(*cable);
    return step("ozmcbl_get_cable_geom ", "OzmCblCableGeomGet", OzmCableSegmentsGet(&item, segments)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmCblConnectorParameterGet(const OzmCblConnector* connector, const char16_t* name,
                                OzmCablingparam* param) {
    if (!connector || !name || !param) {
        return OZM_TK_BAD_INPUTS;
    }
    return step("ozmcbl_get_connector_param", "OzmCblConnectorParameterGet",
                OzmConnectorParamGet(connector, name, param)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmCblConnectorParameterDelete(const OzmCblConnector* connector, const char16_t* name) {
    if (!connector || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    return step("ozmcbl_delete_connector_param ", "OzmCblConnectorParameterDelete",
                OzmConnectorParamDelete(connector, name)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmCblConnectorParametersGet(const OzmCblConnector* connector, OzmArray* params) {
    if (!connector || !params) {
        return OZM_TK_BAD_INPUTS;
    }
    return step("ozmcbl_get_connector_params", "OzmCblConnectorParametersGet",
                OzmConnectorParamsCollect(connector, params)) == 0
               ? OZM_TK_NO_ERROR
               : OZM_TK_GENERAL_ERROR;
}

int OzmCblConnectorParametersSet(const OzmCblConnector* connector, OzmArray params) {
    if (!connector || !params) {
        return OZM_TK_BAD_INPUTS;
    }
    return step("ozmcbl_set_connector_params ", "OzmCblConnectorParametersSet",
                OzmConnectorParamsSet(connector, params));
}

int OzmCblConnectorDesignate(const OzmCblConnector* connector, const char16_t* parameter) {
    if (!connector) {
        return OZM_TK_BAD_INPUTS;
    }
    return step("ozmcbl_designate_connector", "OzmCblConnectorDesignate",
                OzmConnectorDesignate(connector, parameter));
}

int OzmCblConnectorUndesignate(const OzmCblConnector* connector) {
    if (!connector) {
        return OZM_TK_BAD_INPUTS;
    }
    return step("ozmcbl_undesignate_connector", "OzmCblConnectorUndesignate",
                OzmConnectorUndesignate(connector));
}

int OzmCblSpoolParametersGet(const OzmCblSpool* spool, OzmArray* params) {
    if (!spool || !params) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmSpool current = current_spool(*spool);
    return step("ozmcbl_get_spool_params", "OzmCblSpoolParametersGet",
                OzmSpoolParametersCollect(&current, params));
}

int OzmCblSpoolParameterGet(const OzmCblSpool* spool, const char16_t* name, OzmCablingparam* param) {
    if (!spool || !name || !param) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmSpool current = current_spool(*spool);
    return step("ozmcbl_get_spool_param ", "OzmCblSpoolParameterGet",
                OzmSpoolParameterGet(&current, name, param));
}

int OzmCblSpoolParametersSet(const OzmCblSpool* spool, OzmArray params) {
    if (!spool || !params) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmSpool current = current_spool(*spool);
    return step("ozmcbl_set_spool_params", "OzmCblSpoolParametersSet",
                OzmSpoolParametersSet(&current, params));
}

int OzmCblSpoolParameterDelete(const OzmCblSpool* spool, const char16_t* name) {
    if (!spool || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmSpool current = current_spool(*spool);
    return step("ozmcbl_delete_spool_param", "OzmCblSpoolParameterDelete",
                OzmSpoolParameterDelete(&current, name));
}

int OzmCblHarnessLocationTypeGet(const OzmCblHarness* harness, int location, int* type) {
    if (!harness || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmCablelocation item = item_of(harness->harness, location, OZM_TYPE_CABLE_LOCATION);
    return step("ozmcbl_get_location_type", "OzmCblHarnessLocationTypeGet",
                OzmCablelocationTypeGet(&item, type));
}
}
