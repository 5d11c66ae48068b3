// The older cabling interface over the host's cabling calls, answered in this program by a small
// cabling model: two harnesses of one assembly, their cables (one without a name), a bundle,
// locations, connectors with entry ports, spools and logical names. Run in the report mode so that
// the log shows the older calls' names.
#include "toolkit/utils/testlib/cabling.h"
#include "toolkit/utils/testlib/test_log.h"
#include "toolkit/utils/tests/test_log_support.h"

#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Makes a model handle from a plain number. The host calls below only compare such handles or pass
// them on, so nothing has to exist at the address.
OzmMdl handle(intptr_t value) {
    return reinterpret_cast<OzmMdl>(value);
}
const OzmMdl kAssembly = handle(0x10);
const OzmMdl kHarnessA = handle(0x100);
const OzmMdl kHarnessB = handle(0x200);

// A length of 0 or less makes the length read fail, just as an empty name makes the name read
// fail; tests change these fields to provoke the failures.
struct FakeCable {
    OzmMdl harness;
    std::u16string name; // empty: the name cannot be read
    double length;
    int type;
};

// The whole state behind the host calls below. Objects refer to each other by integer id, and a
// bundle appears twice: as a cable and as a key of bundles. Tests change the fields directly to
// set up a case and read them to see what a call did.
struct FakeCabling {
    // The map is walked in id order, and tests rely on it: the cables named W1 are found as 1 and
    // then 3, so harness A comes before harness B. The name W1 stands in both harnesses, so a name
    // alone does not identify a cable.
    std::map<int, FakeCable> cables = {{1, {kHarnessA, u"W1", 120.5, 1}},
                                       {2, {kHarnessA, u"W2", 80, 2}},
                                       {3, {kHarnessB, u"W1", 10, 1}},
                                       {4, {kHarnessA, u"", 5, 1}},
                                       {10, {kHarnessA, u"BND", 0, 3}}};
    // Bundle id to the ids of its member cables.
    std::map<int, std::vector<int>> bundles = {{10, {1, 2}}};
    // Location id to its type and the cables in it. Location 51 holds just cable 4, the one
    // without a name, so reading its cables as named records has to fail.
    std::map<int, std::pair<int, std::vector<int>>> locations = {{50, {2, {1, 2}}}, {51, {3, {4}}}};
    std::map<int, std::vector<int>> cable_locations = {{1, {50}}};
    // Paths of different length, two component ids and one, which the connector matching test
    // needs.
    std::vector<OzmConnector> connectors = {{kAssembly, {3, 7}, 2}, {kAssembly, {5}, 1}};
    std::vector<std::u16string> logical = {u"L1", u"L2"};
    // What OzmCableClearanceCompute answers; the clearance test sets both before each call.
    int interference = 0;
    int clearance_status = 0;
    // Cable ids in the order in which they were handed to routing, so a test can check that the
    // order survives.
    std::vector<int> routed;
    // Ids of created cables start above the fixed ones, so the first cable a test creates is 100
    // and the next 101.
    int next_id = 100;
    // Parameters by owner ("cable 1", "connector 3", "spool SP1"), designated connectors (by their
    // first component id), the locations routed through.
    std::map<std::string, std::vector<OzmCablingparam>> params;
    std::vector<int> designated;
    std::vector<int> through;
};

// One model shared by the host calls and the tests. It is built on first use and lives until the
// program ends; the fixture assigns a new one before each test, so changes do not carry over.
FakeCabling& cabling() {
    static FakeCabling fake;
    return fake;
}

// The extra character is the terminating zero. The caller's buffer has to hold the text plus that
// one, as no length is checked.
void copy_text(const std::u16string& text, char16_t* out) {
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// Turns a vector into a toolkit array that the caller must free. An empty vector gives an
// allocated array of size 0 and status 0, which differs from the calls that answer not found and
// leave the output alone.
template <class T> int array_out(const std::vector<T>& items, OzmArray* out) {
    int status = OzmArrayAlloc(0, sizeof(T), 1, out);
    for (const T& item : items) {
        // The first failure is kept and stops further adds. The cast is needed because the add
        // takes a pointer to non-const.
        status = status == 0 ? OzmArrayObjectAdd(out, -1, 1, const_cast<T*>(&item)) : status;
    }
    return status;
}

// The owner is the cable's harness. An id that is not in the model makes at() throw, so callers
// pass ids they have found or put there.
OzmCable cable_of(int id) {
    return {OZM_TYPE_CABLE, id, cabling().cables.at(id).harness};
}

int cables_out(const std::vector<int>& ids, OzmArray* out) {
    std::vector<OzmCable> items;
    for (int id : ids) {
        items.push_back(cable_of(id));
    }
    return array_out(items, out);
}

// Expects an array of the older interface's cable records, which carry a name, and not the host's
// OzmCable items. count comes from the call under test and must match the array.
std::vector<std::u16string> names_of(OzmArray array, int count) {
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i) {
        names.emplace_back(static_cast<OzmCblCable*>(array)[i].name);
    }
    return names;
}

} // namespace

// C linkage gives these functions the plain names that the cabling interface calls, so its calls
// end up here and in the model. Parameters without a name are ones the model does not look at.
extern "C" int OzmModelitemInit(OzmMdl model, int id, int type, OzmModelitem* item) {
    *item = {type, id, model};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmMdlMdlnameGet(OzmMdl model, char16_t* name) {
    // Any handle other than harness A is named HARNESS_B, so a wrong handle shows up as a wrong
    // name and not as an error.
    copy_text(model == kHarnessA ? u"HARNESS_A" : u"HARNESS_B", name);
    return OZM_TK_NO_ERROR;
}

// Searches all harnesses by cable name and adds one entry for each matching cable. For W1 the
// result is harness A, from cable 1, and then harness B, from cable 3.
extern "C" int OzmCableHarnessesGet(OzmMdl, const char16_t* cable_name, OzmArray* harnesses) {
    std::vector<OzmMdl> found;
    for (const auto& [id, cable] : cabling().cables) {
        if (cable.name == cable_name) {
            found.push_back(cable.harness);
        }
    }
    // Without a match the output variable is not written.
    return found.empty() ? OZM_TK_E_NOT_FOUND : array_out(found, harnesses);
}

extern "C" int OzmCableByNameGet(OzmMdl harness, const char16_t* name, OzmCable* cable) {
    for (const auto& [id, known] : cabling().cables) {
        // Both have to match: W1 gives cable 1 in harness A but cable 3 in harness B.
        if (known.harness == harness && known.name == name) {
            *cable = cable_of(id);
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmCableNameGet(const OzmCable* cable, char16_t* name) {
    const auto found = cabling().cables.find(cable->id);
    // An unknown id and an empty name fail alike, with the status that the log lines below show as
    // -4.
    if (found == cabling().cables.end() || found->second.name.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    copy_text(found->second.name, name);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmCableLengthGet(const OzmCable* cable, double* length) {
    const FakeCable& known = cabling().cables.at(cable->id);
    // Tests set the length to 0 to make this read fail.
    if (known.length <= 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    *length = known.length;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmCableTypeGet(const OzmCable* cable, int* type) {
    *type = cabling().cables.at(cable->id).type;
    return OZM_TK_NO_ERROR;
}

// A name starting with "FAIL" is refused.
extern "C" int OzmCableCreate(OzmMdl harness, const OzmSpool*, const char16_t* name, OzmCable* cable) {
    // Searching backwards from position 0 can match at the start only, so this is a starts-with
    // test. It comes before an id is taken, so a refused cable uses up no number.
    if (std::u16string(name).rfind(u"FAIL", 0) == 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    const int id = cabling().next_id++;
    cabling().cables[id] = {harness, name, 1, 1};
    *cable = cable_of(id);
    return OZM_TK_NO_ERROR;
}

// The bundle's name as the host gives it: the asked one in capitals of its own.
extern "C" int OzmBundleCreate(OzmMdl harness, const OzmSpool* spool, const char16_t* name, OzmArray cables,
                               int, OzmCable* bundle) {
    // A bundle is first created as an ordinary cable, so a refused name is refused here as well,
    // and no member list is made.
    const int status = OzmCableCreate(harness, spool, name, bundle);
    if (status != 0) {
        return status;
    }
    // The stored name differs from the asked one, NEW becoming B_NEW, so a caller that goes on
    // using its own text is found out.
    cabling().cables[bundle->id].name = std::u16string(u"B_") + name;
    int size = 0;
    OzmArraySizeGet(cables, &size);
    for (int i = 0; i < size; ++i) {
        // The first member creates the bundle's entry, and that entry is what keeps the bundle out
        // of the harness's cable list later.
        cabling().bundles[bundle->id].push_back(static_cast<OzmCable*>(cables)[i].id);
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmBundleCablesCollect(const OzmCable* bundle, int, OzmArray* cables) {
    // An id that is no bundle gives an empty array with status 0 and not an error.
    return cables_out(cabling().bundles[bundle->id], cables);
}

extern "C" int OzmCablesFromLogicalCreate(OzmMdl, OzmMdl harness, OzmArray names) {
    int size = 0;
    OzmArraySizeGet(names, &size);
    for (int i = 0; i < size; ++i) {
        // Each name becomes a cable with an id of its own, in the order of the names. The array
        // elements are fixed-size names, not pointers to text.
        cabling().cables[cabling().next_id++] = {harness, static_cast<OzmName*>(names)[i], 1, 1};
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmCablesFromLogicalGet(OzmMdl, OzmArray* names) {
    OzmArrayAlloc(0, sizeof(char16_t*), 1, names);
    std::vector<char16_t*> texts;
    for (const std::u16string& name : cabling().logical) {
        // The pointers lead into the model's own strings, which is enough because the wide string
        // array makes copies when they are added. The cast only satisfies the parameter type.
        texts.push_back(const_cast<char16_t*>(name.c_str()));
    }
    return OzmWstringArrayObjectAdd(names, -1, static_cast<int>(texts.size()), texts.data());
}

extern "C" int OzmCableLocationsCollect(OzmMdl, const OzmCable* cable, OzmArray* locations) {
    std::vector<OzmCablelocation> items;
    for (int id : cabling().cable_locations[cable->id]) {
        // The model keeps ids only, so the location takes the owner of the cable that was asked
        // about.
        items.push_back({OZM_TYPE_CABLE_LOCATION, id, cable->owner});
    }
    return array_out(items, locations);
}

extern "C" int OzmCablelocationCablesGet(const OzmCablelocation* location, OzmArray* cables) {
    const auto found = cabling().locations.find(location->id);
    return found == cabling().locations.end() ? OZM_TK_E_NOT_FOUND : cables_out(found->second.second, cables);
}

extern "C" int OzmCablelocationTypeGet(const OzmCablelocation* location, int* type) {
    const auto found = cabling().locations.find(location->id);
    // The comma expression stores the type and then yields 0 as the status.
    return found == cabling().locations.end() ? OZM_TK_E_NOT_FOUND : (*type = found->second.first, 0);
}

// The selections are ignored and the point is fixed at (1, 2, 3); the answer and the status come
// from the model, so a test can combine them freely.
extern "C" int OzmCableClearanceCompute(OzmSelection, OzmSelection, OzmBoolean* interference, double* point) {
    *interference = cabling().interference;
    point[0] = 1;
    point[1] = 2;
    point[2] = 3;
    return cabling().clearance_status;
}

extern "C" int OzmAssemblyConnectorsGet(OzmMdl, OzmArray* connectors) {
    return array_out(cabling().connectors, connectors);
}

extern "C" int OzmConnectorsFromLogicalGet(OzmMdl, OzmArray* connectors) {
    // Hands out the second connector alone, so its count of 1 differs from the 2 of
    // OzmAssemblyConnectorsGet.
    return array_out(std::vector<OzmConnector>{cabling().connectors[1]}, connectors);
}

// Entry ports are coordinate systems whose id is 60 plus the position of the connector's ids.
extern "C" int OzmConnectorEntryPortsGet(const OzmConnector* connector, OzmArray* ports) {
    std::vector<OzmCsys> found;
    for (int i = 0; i < connector->table_num; ++i) {
        // One port for each id in the path: a path of three ids gives 61, 62 and 63.
        found.push_back({OZM_TYPE_CSYS, 61 + i, connector->owner});
    }
    return array_out(found, ports);
}

extern "C" int OzmCsysIdGet(const OzmCsys* csys, int* id) {
    *id = csys->id;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAssemblyHarnessesCollect(OzmMdl, OzmArray* harnesses) {
    return array_out(std::vector<OzmMdl>{kHarnessA, kHarnessB}, harnesses);
}

extern "C" int OzmHarnessCreate(OzmMdl, const char16_t*, OzmMdl* harness) {
    *harness = kHarnessB;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmHarnessCablesCollect(OzmMdl harness, OzmArray* cables) {
    std::vector<int> ids;
    for (const auto& [id, cable] : cabling().cables) {
        // Bundles are stored as cables too and are left out here by their entry in bundles.
        // Harness A therefore gives 1, 2 and 4, but not 10.
        if (cable.harness == harness && !cabling().bundles.count(id)) {
            ids.push_back(id);
        }
    }
    return cables_out(ids, cables);
}

extern "C" int OzmHarnessLocationsCollect(OzmMdl, OzmMdl harness, OzmArray* locations) {
    std::vector<OzmCablelocation> items;
    for (const auto& [id, location] : cabling().locations) {
        // The model does not tie locations to a harness, so both are returned with the asked
        // harness as owner.
        items.push_back({OZM_TYPE_CABLE_LOCATION, id, harness});
    }
    return array_out(items, locations);
}

extern "C" int OzmAssemblySpoolsCollect(OzmMdl assembly, OzmArray* spools) {
    // The same single spool for any assembly; its name is zeroed first and then filled.
    OzmSpool spool{assembly, {}};
    copy_text(u"SP1", spool.name);
    return array_out(std::vector<OzmSpool>{spool}, spools);
}

extern "C" int OzmSpoolCreate(OzmMdl assembly, const char16_t* name, int, int, OzmSpool* spool) {
    // Only the caller's record is filled. The model keeps no spools, so a created one does not
    // show up in OzmAssemblySpoolsCollect.
    spool->owner = assembly;
    copy_text(name, spool->name);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSpoolsFromLogicalGet(OzmMdl assembly, OzmArray* spools) {
    return OzmAssemblySpoolsCollect(assembly, spools);
}

extern "C" int OzmSpoolsFromLogicalCreate(OzmMdl assembly, OzmArray names, OzmArray* spools) {
    int size = 0;
    OzmArraySizeGet(names, &size);
    // The made spools come back in the order of the names.
    std::vector<OzmSpool> made;
    for (int i = 0; i < size; ++i) {
        OzmSpool spool{assembly, {}};
        copy_text(static_cast<OzmName*>(names)[i], spool.name);
        made.push_back(spool);
    }
    return array_out(made, spools);
}

extern "C" int OzmCableRoutingStart(OzmMdl, OzmArray cables, OzmCableRouting* routing) {
    int size = 0;
    OzmArraySizeGet(cables, &size);
    for (int i = 0; i < size; ++i) {
        // Adds to the list rather than replacing it, so starting twice within a test would show
        // the ids of both calls.
        cabling().routed.push_back(static_cast<OzmCable*>(cables)[i].id);
    }
    *routing = reinterpret_cast<OzmCableRouting>(&cabling());
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmCableRoutingEnd(OzmCableRouting routing) {
    // The handle is used only as a token: OzmCableRoutingStart gives the model's address, and
    // anything but null is accepted.
    return routing ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

namespace {

// Cuts each character down to one byte, which is enough for the plain ASCII spool names that
// become parameter keys.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// An owner without parameters gets an empty list on first use, so callers need no check that the
// owner is known.
std::vector<OzmCablingparam>& params_of(const std::string& owner) {
    return cabling().params[owner];
}

std::string cable_key(const OzmCable* cable) {
    return "cable " + std::to_string(cable->id);
}
// Uses the first component id only, so the paths 3,7 and 3,7,9 share the parameters of connector
// 3.
std::string connector_key(const OzmConnector* connector) {
    return "connector " + std::to_string(connector->comp_id_table[0]);
}
std::string spool_key(const OzmSpool* spool) {
    return "spool " + narrow(spool->name);
}

int param_get(const std::string& owner, const char16_t* name, OzmCablingparam* param) {
    for (const OzmCablingparam& p : params_of(owner)) {
        // Compares the full text, case included. The name must not be null, as it is read like any
        // other string.
        if (std::u16string(p.name) == name) {
            *param = p;
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

int param_delete(const std::string& owner, const char16_t* name) {
    auto& list = params_of(owner);
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const OzmCablingparam& p) { return std::u16string(p.name) == name; });
    if (found == list.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The remaining parameters keep their order. Deleting the same name again finds nothing and
    // answers not found.
    list.erase(found);
    return OZM_TK_NO_ERROR;
}

int params_collect(const std::string& owner, OzmArray* params) {
    // No parameters is reported as not found, and no empty array is handed out.
    return params_of(owner).empty() ? OZM_TK_E_NOT_FOUND : array_out(params_of(owner), params);
}

int params_set(const std::string& owner, OzmArray params) {
    int size = 0;
    OzmArraySizeGet(params, &size);
    auto* first = static_cast<OzmCablingparam*>(params);
    // Replaces the owner's whole list; parameters absent from the new array are gone afterwards,
    // and an empty array clears them.
    params_of(owner).assign(first, first + size);
    return OZM_TK_NO_ERROR;
}

} // namespace

// These functions differ only in the key they build. Cables, connectors and spools share one
// parameter store, and the word in front of the id or name keeps a cable 3 apart from a connector
// 3.
extern "C" int OzmCableParameterGet(OzmMdl, const OzmCable* cable, const char16_t* name,
                                    OzmCablingparam* param) {
    return param_get(cable_key(cable), name, param);
}
extern "C" int OzmCableParameterDelete(OzmMdl, const OzmCable* cable, const char16_t* name) {
    return param_delete(cable_key(cable), name);
}
extern "C" int OzmCableParametersCollect(OzmMdl, const OzmCable* cable, OzmArray* params) {
    return params_collect(cable_key(cable), params);
}
extern "C" int OzmCableParametersSet(OzmMdl, const OzmCable* cable, OzmArray params) {
    return params_set(cable_key(cable), params);
}
extern "C" int OzmConnectorParamGet(const OzmConnector* connector, const char16_t* name,
                                    OzmCablingparam* param) {
    return param_get(connector_key(connector), name, param);
}
extern "C" int OzmConnectorParamDelete(const OzmConnector* connector, const char16_t* name) {
    return param_delete(connector_key(connector), name);
}
extern "C" int OzmConnectorParamsCollect(const OzmConnector* connector, OzmArray* params) {
    return params_collect(connector_key(connector), params);
}
extern "C" int OzmConnectorParamsSet(const OzmConnector* connector, OzmArray params) {
    return params_set(connector_key(connector), params);
}
extern "C" int OzmSpoolParameterGet(const OzmSpool* spool, const char16_t* name, OzmCablingparam* param) {
    return param_get(spool_key(spool), name, param);
}
extern "C" int OzmSpoolParameterDelete(const OzmSpool* spool, const char16_t* name) {
    return param_delete(spool_key(spool), name);
}
extern "C" int OzmSpoolParametersCollect(const OzmSpool* spool, OzmArray* params) {
    return params_collect(spool_key(spool), params);
}
extern "C" int OzmSpoolParametersSet(const OzmSpool* spool, OzmArray params) {
    return params_set(spool_key(spool), params);
}

// Cable 1 runs from J1/P1 to J2/P2 in two straight pieces; the other cables have no route.
extern "C" int OzmCableLogicalEndsGet(OzmMdl, const OzmCable* cable, OzmCableLogicalEnd* first,
                                      OzmCableLogicalEnd* second) {
    if (cable->id != 1) {
        return OZM_TK_E_NOT_FOUND;
    }
    *first = {};
    *second = {};
    copy_text(u"J1", first->connector);
    copy_text(u"P1", first->port);
    copy_text(u"J2", second->connector);
    copy_text(u"P2", second->port);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmCableSegmentsGet(const OzmCable* cable, OzmArray* segments) {
    if (cable->id != 1) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The second piece starts where the first ends, at (10,0,0), and runs to (10,5,0).
    return array_out(std::vector<OzmCableSegment>{{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 5, 0}}},
                     segments);
}

extern "C" int OzmConnectorDesignate(const OzmConnector* connector, const char16_t*) {
    // The connector is remembered by its first component id, and the parameter name is ignored.
    // Designating it twice would store it twice.
    cabling().designated.push_back(connector->comp_id_table[0]);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmConnectorUndesignate(const OzmConnector* connector) {
    auto& designated = cabling().designated;
    // Removes one entry. Undesignating a connector that is not in the list is an error, which is
    // how the test sees that the first call took effect.
    const auto found = std::find(designated.begin(), designated.end(), connector->comp_id_table[0]);
    if (found == designated.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    designated.erase(found);
    return OZM_TK_NO_ERROR;
}

// The route goes through location 50, between 51 and 52.
extern "C" int OzmCableThruLocationRoute(OzmCableRouting routing, OzmSelection, OzmCablelocation* first,
                                         OzmCablelocation* second) {
    if (!routing) {
        return OZM_TK_BAD_INPUTS;
    }
    // Location and neighbours are fixed and the selection is not looked at, so a test checks that
    // both outputs are passed on in the right order.
    cabling().through.push_back(50);
    *first = {OZM_TYPE_CABLE_LOCATION, 51, kHarnessA};
    *second = {OZM_TYPE_CABLE_LOCATION, 52, kHarnessA};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmCablelocationPointGet(const OzmCablelocation* location, OzmPoint3d point,
                                        OzmVector direction) {
    // Only 50 and 51 are in the model. The id doubles as the x coordinate, so location 51 lies at
    // (51, 0, 0) and a mixed-up id shows in the point.
    if (cabling().locations.count(location->id) == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    const double at = location->id;
    point[0] = at;
    point[1] = 0;
    point[2] = 0;
    direction[0] = 0;
    direction[1] = 0;
    direction[2] = 1;
    return OZM_TK_NO_ERROR;
}

namespace {

// One report line: call and caller padded to 37 columns, the status with a space for its sign.
std::string report(std::string call, std::string caller, int status) {
    // A call name longer than 37 characters stays whole, while the caller is padded or cut to 37.
    // For status 0 the line ends in a space and 0; for -4 the minus takes the place of that space.
    call.resize(std::max<size_t>(call.size(), 37), ' ');
    caller.resize(37, ' ');
    return call + " " + caller + (status < 0 ? "" : " ") + std::to_string(status);
}

// Gives each test a log folder, a fresh model and an initialised record of harness A, and lets it
// look up report lines in the log written so far.
class Cabling : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fresh_log_folder("cabling");
        // A failed ASSERT here ends SetUp, and the test body is then not run.
        ASSERT_FALSE(folder_.empty());
        ASSERT_EQ(tk_test_log_start("cabling", "1", "2"), 0);
        // Drops what an earlier test created, routed or changed, so that ids start at 100 again.
        cabling() = FakeCabling{};
        ASSERT_EQ(OzmCblHarnessInit(kHarnessA, u"HARNESS_A", kAssembly, &harness_), 0);
    }
    void TearDown() override { tk_test_log_close(); }

    // Compares whole lines, padding and status included, so a right call name with a wrong status
    // is not found. The log is read while it is still open, so a line has to be in the file as
    // soon as its call returns.
    bool logged(const std::string& line) const {
        const std::vector<std::string> lines = lines_of(file_bytes(folder_ + "/cabling.log"));
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::string folder_;
    // Cable records keep a pointer to this record and not a copy, so it has to outlive the cables
    // a test makes from it.
    OzmCblHarness harness_{};
};

TEST_F(Cabling, CableInitLooksUpTheIdOrTheNameAndNeedsOne) {
    struct Case {
        int id;
        const char16_t* name;
        int status;
        int found_id;
        std::u16string found_name;
    };
    // An id of -1 or a null name asks for a lookup of that half. With both given nothing is looked
    // up: id 7 is not in the model and is accepted. NOPE fails in the lookup by name and cable 4
    // in the lookup by id.
    const Case cases[] = {
        {-1, u"W2", 0, 2, u"W2"},
        {1, nullptr, 0, 1, u"W1"},
        {7, u"GIVEN", 0, 7, u"GIVEN"},
        {-1, nullptr, OZM_TK_BAD_INPUTS, 0, u""},
        {-1, u"NOPE", OZM_TK_GENERAL_ERROR, 0, u""},
        {4, nullptr, OZM_TK_GENERAL_ERROR, 0, u""},
    };
    for (const Case& c : cases) {
        OzmCblCable cable{};
        EXPECT_EQ(OzmCblCableInit(c.id, c.name, &harness_, &cable), c.status);
        if (c.status == 0) {
            EXPECT_EQ(cable.id, c.found_id);
            EXPECT_EQ(std::u16string(cable.name), c.found_name);
            EXPECT_EQ(cable.harness, &harness_);
        }
    }
    // The log keeps the host's -4 although the caller was given the general error.
    EXPECT_TRUE(logged(report("ozmcbl_get_cable_id", "OzmCblCableInit", -4)));
    EXPECT_TRUE(logged(report("ozmcbl_get_cable_name", "OzmCblCableInit", -4)));
}

TEST_F(Cabling, LengthAndTypeTurnEveryFailureIntoMinusOne) {
    OzmCblCable cable{};
    ASSERT_EQ(OzmCblCableInit(1, nullptr, &harness_, &cable), 0);
    double length = 0;
    int type = 0;
    EXPECT_EQ(OzmCblWireLengthGet(&cable, &length), 0);
    EXPECT_EQ(length, 120.5);
    EXPECT_EQ(OzmCblCableTypeGet(&cable, &type), 0);
    EXPECT_EQ(type, 1);
    // Makes OzmCableLengthGet refuse the same cable that was read successfully just before.
    cabling().cables[1].length = 0;
    EXPECT_EQ(OzmCblWireLengthGet(&cable, &length), OZM_TK_GENERAL_ERROR);
    EXPECT_TRUE(logged(report("ozmcbl_get_wire_length", "OzmCblWireLengthGet", -1)));
    // Neither id 9 nor the name is in the model. The failure has to come before OzmCableTypeGet is
    // reached, whose at() would throw for id 9.
    OzmCblCable unknown{9, {}, &harness_};
    copy_text(u"GONE", unknown.name);
    EXPECT_EQ(OzmCblCableTypeGet(&unknown, &type), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(OzmCblWireLengthGet(nullptr, &length), OZM_TK_BAD_INPUTS);
}

TEST_F(Cabling, RecordsOfHarnessesBundlesLocationsAndHarnessCables) {
    OzmCblCable w1{};
    ASSERT_EQ(OzmCblCableInit(1, nullptr, &harness_, &w1), 0);
    OzmArray harnesses = nullptr;
    int count = 0;
    // W1 exists in both harnesses, so two records are expected, in the id order of the cables.
    ASSERT_EQ(OzmCblWireHarnessesGet(&w1, &harnesses, &count), 0);
    ASSERT_EQ(count, 2);
    const auto& second = static_cast<OzmCblHarness*>(harnesses)[1];
    EXPECT_EQ(second.harness, kHarnessB);
    EXPECT_EQ(std::u16string(second.name), u"HARNESS_B");
    // The model has no owner for a harness, so this assembly has to come from the record of the
    // harness that w1 belongs to.
    EXPECT_EQ(second.owner, kAssembly);
    OzmArrayFree(&harnesses);

    OzmCblCable bundle{};
    ASSERT_EQ(OzmCblCableInit(10, nullptr, &harness_, &bundle), 0);
    OzmArray cables = nullptr;
    ASSERT_EQ(OzmCblBundleCablesGet(&bundle, 1, &cables, &count), 0);
    EXPECT_EQ(names_of(cables, count), (std::vector<std::u16string>{u"W1", u"W2"}));
    OzmArrayFree(&cables);
    ASSERT_EQ(OzmCblLocationCablesGet(&harness_, 50, &cables, &count), 0);
    EXPECT_EQ(count, 2);
    OzmArrayFree(&cables);

    // A cable whose name cannot be read: nothing is handed out.
    cables = nullptr;
    // Cable 4 is the only cable at location 51 and has no name, so its record cannot be completed.
    EXPECT_EQ(OzmCblLocationCablesGet(&harness_, 51, &cables, &count), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(cables, nullptr);
    // One unreadable cable makes the whole list fail, even though W1 and W2 can be read. The
    // status here is the host's own, while the location read above answers the general error.
    EXPECT_EQ(OzmCblHarnessCablesGet(&harness_, &cables, &count), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(cables, nullptr);
    // With a name for cable 4 the same call succeeds, which shows that the missing name was the
    // cause. The bundle BND stays out of the list.
    cabling().cables[4].name = u"W4";
    ASSERT_EQ(OzmCblHarnessCablesGet(&harness_, &cables, &count), 0);
    EXPECT_EQ(names_of(cables, count), (std::vector<std::u16string>{u"W1", u"W2", u"W4"}));
    OzmArrayFree(&cables);
    EXPECT_TRUE(logged(report("ozmcbl_get_harness_cables", "OzmCblHarnessCablesGet", 0)));
    EXPECT_TRUE(logged(report("ozmcbl_get_cable_id", "OzmCblLocationCablesGet", -4)));
}

TEST_F(Cabling, CablesAndBundlesAreCreatedOnTheHarness) {
    OzmCblSpool spool{};
    ASSERT_EQ(OzmCblSpoolInit(kAssembly, u"SP1", &spool), 0);
    OzmCblCable made{};
    ASSERT_EQ(OzmCblCableCreate(&harness_, &spool, u"W9", &made), 0);
    EXPECT_EQ(made.id, 100);
    EXPECT_EQ(std::u16string(made.name), u"W9");
    EXPECT_EQ(OzmCblCableCreate(&harness_, &spool, u"FAIL", &made), OZM_TK_GENERAL_ERROR);
    // The spool's name is read on the way to creating the cable, and that inner step has a report
    // line of its own with the creating function as caller.
    EXPECT_TRUE(logged(report("OzmCblSpoolNameGet", "OzmCblCableCreate", 0)));

    OzmCblCable members[2] = {};
    ASSERT_EQ(OzmCblCableInit(1, nullptr, &harness_, &members[0]), 0);
    ASSERT_EQ(OzmCblCableInit(2, nullptr, &harness_, &members[1]), 0);
    // A writable buffer with room to spare, because the bundle's name is written back into it and
    // is longer than the one passed in.
    char16_t name[32] = u"NEW";
    OzmCblCable bundle{};
    ASSERT_EQ(OzmCblBundleCreate(&harness_, &spool, name, 2, members, 0, &bundle), 0);
    EXPECT_EQ(std::u16string(name), u"B_NEW") << "the host's name of the bundle";
    EXPECT_EQ(std::u16string(bundle.name), u"B_NEW");
    EXPECT_EQ(cabling().bundles[bundle.id], (std::vector<int>{1, 2}));
    // A bundle the host refuses is no bundle: its status comes back and no record is filled.
    char16_t refused[32] = u"FAIL";
    // A record with a recognisable id, so the last check can tell that the refused call did not
    // write to it.
    OzmCblCable none{-7, {}, nullptr};
    EXPECT_EQ(OzmCblBundleCreate(&harness_, &spool, refused, 2, members, 0, &none), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(none.id, -7);
}

TEST_F(Cabling, ConnectorMatchesOverTheConnectorsOwnLength) {
    struct Case {
        OzmAsmcomppath path;
        int status;
    };
    // A path matches when its leading ids equal all ids of a known connector: 3,7,9 matches 3,7,
    // and 5,1 matches 5. The path 3 alone is too short for 3,7 and matches nothing.
    const Case cases[] = {
        {{kAssembly, {3, 7, 9}, 3}, 0},
        {{kAssembly, {3, 7}, 2}, 0},
        {{kAssembly, {3}, 1}, OZM_TK_E_NOT_FOUND},
        {{kAssembly, {5, 1}, 2}, 0},
        {{kAssembly, {6}, 1}, OZM_TK_E_NOT_FOUND},
    };
    for (const Case& c : cases) {
        OzmCblConnector connector{};
        EXPECT_EQ(OzmCblConnectorInit(&c.path, &connector), c.status) << c.path.comp_id_table[0];
        EXPECT_EQ(connector.table_num, c.path.table_num) << "the path is copied either way";
        EXPECT_EQ(connector.comp_id_table[0], c.path.comp_id_table[0]);
    }
    EXPECT_TRUE(logged(report("ozm_release_memb_id_tab", "OzmCblConnectorInit", 0)));

    OzmArray ids = nullptr;
    int count = 0;
    // Called with the longer path, not the connector's own, so there are three ports and the last
    // has the id 60 + 3 = 63.
    ASSERT_EQ(OzmCblConnectorEntryPortsGet(&cases[0].path, &ids, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(static_cast<int*>(ids)[2], 63);
    OzmArrayFree(&ids);
    OzmArray connectors = nullptr;
    ASSERT_EQ(OzmCblAssemblyConnectorsGet(kAssembly, &connectors, &count), 0);
    EXPECT_EQ(count, 2);
    OzmArrayFree(&connectors);
    ASSERT_EQ(OzmCblConnectorFromLogical(kAssembly, &connectors, &count), 0);
    EXPECT_EQ(count, 1);
    OzmArrayFree(&connectors);
    EXPECT_TRUE(logged(report("ozmcbl_get_assy_connectors ", "OzmCblAssemblyConnectorsGet", 0)));
}

TEST_F(Cabling, ClearanceIsClearUnlessTheHostFindsInterference) {
    struct Case {
        int interference;
        int status;
        int result;
        int clear;
    };
    // Only the value 1 counts as interference; 2 is reported as clear. In the last row the host's
    // not found becomes the general error and clear keeps its starting value of -5.
    const Case cases[] = {
        {0, 0, 0, 1}, {1, 0, 0, 0}, {2, 0, 0, 1}, {0, OZM_TK_E_NOT_FOUND, OZM_TK_GENERAL_ERROR, -5}};
    // Any pointer that is not null will do, as OzmCableClearanceCompute does not look at the
    // selections.
    const auto pick = reinterpret_cast<OzmSelection>(0x1);
    for (const Case& c : cases) {
        cabling().interference = c.interference;
        cabling().clearance_status = c.status;
        int clear = -5;
        double point[3] = {};
        EXPECT_EQ(OzmCblCableClearance(pick, pick, &clear, point), c.result);
        EXPECT_EQ(clear, c.clear) << c.interference;
    }
}

TEST_F(Cabling, LocationsLogicalNamesSpoolsAndRouting) {
    OzmCblCable w1{};
    ASSERT_EQ(OzmCblCableInit(1, nullptr, &harness_, &w1), 0);
    OzmArray ids = nullptr;
    int count = 0;
    ASSERT_EQ(OzmCblCableLocationsGet(&w1, &ids, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(static_cast<int*>(ids)[0], 50);
    OzmArrayFree(&ids);
    ASSERT_EQ(OzmCblHarnessLocationsGet(&harness_, &ids, &count), 0);
    EXPECT_EQ(count, 2);
    OzmArrayFree(&ids);
    int type = 0;
    EXPECT_EQ(OzmCblHarnessLocationTypeGet(&harness_, 51, &type), 0);
    EXPECT_EQ(type, 3);
    // 52 is not among the model's locations, and the host's status comes back unchanged.
    EXPECT_EQ(OzmCblHarnessLocationTypeGet(&harness_, 52, &type), OZM_TK_E_NOT_FOUND);

    OzmArray names = nullptr;
    ASSERT_EQ(OzmCblCablesFromLogicalGet(kAssembly, &names, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(static_cast<OzmName*>(names)[1]), u"L2");
    // The names are handed out as fixed-size texts and can be passed straight back in. L1 becomes
    // cable 100 and L2 cable 101. The same array serves the spool creation below, so it is freed
    // after that.
    ASSERT_EQ(OzmCblCablesFromLogicalCreate(&harness_, count, static_cast<OzmName*>(names)), 0);
    EXPECT_EQ(cabling().cables[101].name, u"L2");
    OzmArray spools = nullptr;
    ASSERT_EQ(OzmCblSpoolFromLogicalCreate(kAssembly, names, 0, &spools), 0);
    EXPECT_EQ(std::u16string(static_cast<OzmCblSpool*>(spools)[0].name), u"L1");
    OzmArrayFree(&spools);
    OzmArrayFree(&names);

    ASSERT_EQ(OzmCblAssemblySpoolsGet(kAssembly, &spools, &count), 0);
    ASSERT_EQ(count, 1);
    // Refers into the array, so the checks have to come before the array is freed.
    const OzmCblSpool& spool = static_cast<OzmCblSpool*>(spools)[0];
    EXPECT_EQ(std::u16string(spool.name), u"SP1");
    EXPECT_EQ(spool.owner, kAssembly);
    OzmArrayFree(&spools);

    OzmArray route = nullptr;
    OzmCblCable w2{};
    ASSERT_EQ(OzmCblCableInit(2, nullptr, &harness_, &w2), 0);
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmCblCable), 1, &route), 0);
    // The cables go in as 2 and then 1, against their id order, so the check below proves that the
    // route keeps the order given.
    OzmArrayObjectAdd(&route, -1, 1, &w2);
    OzmArrayObjectAdd(&route, -1, 1, &w1);
    OzmCableRouting routing = nullptr;
    ASSERT_EQ(OzmCblRoutingStart(route, &routing), 0);
    EXPECT_EQ(cabling().routed, (std::vector<int>{2, 1}));
    EXPECT_EQ(OzmCblRoutingEnd(routing), 0);
    OzmArrayFree(&route);
    EXPECT_TRUE(logged(report("ozmcbl_routing_end", "OzmCblRoutingEnd", 0)));
}

// Zeroed first, so the name is terminated and fields that are not set have a defined content.
OzmCablingparam param(const char16_t* name, double value) {
    OzmCablingparam p{};
    copy_text(name, p.name);
    p.value.type = OZM_PARAM_DOUBLE;
    p.value.value.d_val = value;
    return p;
}

// Each owner's parameters are set as a list, read one by one and as a list, and deleted; a connector's
// reads and deletions answer -1 for any failure, the others the host's status. Each step is reported
// under the older call's name.
TEST_F(Cabling, ParametersOfCablesConnectorsAndSpools) {
    OzmCblCable cable{};
    ASSERT_EQ(OzmCblCableInit(1, nullptr, &harness_, &cable), 0);
    OzmCblConnector connector{};
    OzmCblConnectorInit(&cabling().connectors[0], &connector);
    OzmCblSpool spool{};
    ASSERT_EQ(OzmCblSpoolInit(kAssembly, u"SP1", &spool), 0);
    // One set of functions per kind of owner, so a single loop runs the same steps for all three.
    // The lambdas hold references to the records above, and key is the model's key for the same
    // owner.
    struct Owner {
        const char* key;
        std::function<int(OzmArray)> set;
        std::function<int(OzmArray*)> collect;
        std::function<int(const char16_t*, OzmCablingparam*)> get;
        std::function<int(const char16_t*)> remove;
        int missing; // what a read or deletion of a missing parameter answers
        std::vector<const char*> reports;
    };
    const Owner owners[] = {
        {"cable 1",
         [&](OzmArray p) { return OzmCblCableParametersSet(&cable, p); },
         [&](OzmArray* p) { return OzmCblCableParametersGet(&cable, p); },
         [&](const char16_t* n, OzmCablingparam* p) { return OzmCblCableParameterGet(&cable, n, p); },
         [&](const char16_t* n) { return OzmCblCableParameterDelete(&cable, n); },
         OZM_TK_E_NOT_FOUND,
         {"ozmcbl_set_cable_params", "ozmcbl_get_cable_params", "ozmcbl_get_cable_param",
          "ozmcbl_delete_cable_param"}},
        {"connector 3",
         [&](OzmArray p) { return OzmCblConnectorParametersSet(&connector, p); },
         [&](OzmArray* p) { return OzmCblConnectorParametersGet(&connector, p); },
         [&](const char16_t* n, OzmCablingparam* p) { return OzmCblConnectorParameterGet(&connector, n, p); },
         [&](const char16_t* n) { return OzmCblConnectorParameterDelete(&connector, n); },
         OZM_TK_GENERAL_ERROR,
         {"ozmcbl_set_connector_params ", "ozmcbl_get_connector_params", "ozmcbl_get_connector_param",
          "ozmcbl_delete_connector_param "}},
        {"spool SP1",
         [&](OzmArray p) { return OzmCblSpoolParametersSet(&spool, p); },
         [&](OzmArray* p) { return OzmCblSpoolParametersGet(&spool, p); },
         [&](const char16_t* n, OzmCablingparam* p) { return OzmCblSpoolParameterGet(&spool, n, p); },
         [&](const char16_t* n) { return OzmCblSpoolParameterDelete(&spool, n); },
         OZM_TK_E_NOT_FOUND,
         {"ozmcbl_set_spool_params", "ozmcbl_get_spool_params", "ozmcbl_get_spool_param ",
          "ozmcbl_delete_spool_param"}},
    };
    for (const Owner& o : owners) {
        SCOPED_TRACE(o.key);
        OzmArray list = nullptr;
        ASSERT_EQ(array_out(std::vector<OzmCablingparam>{param(u"GAUGE", 1.5), param(u"COLOR", 3)}, &list),
                  0);
        EXPECT_EQ(o.set(list), 0);
        OzmArrayFree(&list);
        // Looks into the model directly, so a set that stores under a wrong owner is noticed
        // before anything is read back.
        EXPECT_EQ(cabling().params[o.key].size(), 2u);
        OzmArray read = nullptr;
        ASSERT_EQ(o.collect(&read), 0);
        int size = 0;
        OzmArraySizeGet(read, &size);
        EXPECT_EQ(size, 2);
        OzmArrayFree(&read);
        OzmCablingparam one{};
        EXPECT_EQ(o.get(u"COLOR", &one), 0);
        EXPECT_EQ(one.value.value.d_val, 3);
        // The first removal succeeds; the read and the second removal then show that COLOR is gone
        // and what a missing name answers.
        EXPECT_EQ(o.remove(u"COLOR"), 0);
        EXPECT_EQ(o.get(u"COLOR", &one), o.missing);
        EXPECT_EQ(o.remove(u"COLOR"), o.missing);
        // The null name has to be turned away before it reaches param_get, which would compare it
        // as text.
        EXPECT_EQ(o.get(nullptr, &one), OZM_TK_BAD_INPUTS);
        for (const char* older : o.reports) {
            const std::string text = file_bytes(folder_ + "/cabling.log");
            // A search for part of the text, without caller or status. A blank at the end of a
            // name matches the padding that follows it in the log.
            EXPECT_NE(text.find(older), std::string::npos) << older;
        }
    }
}

TEST_F(Cabling, LogicalEndsRouteGeometryDesignationAndLocationPoints) {
    OzmCblCable w1{};
    OzmCblCable w2{};
    ASSERT_EQ(OzmCblCableInit(1, nullptr, &harness_, &w1), 0);
    ASSERT_EQ(OzmCblCableInit(2, nullptr, &harness_, &w2), 0);
    OzmCableLogicalEnd from{};
    OzmCableLogicalEnd to{};
    ASSERT_EQ(OzmCblCableLogicalEndsGet(&w1, &from, &to), 0);
    EXPECT_EQ(std::u16string(from.connector) + u"/" + from.port + u" " + to.connector + u"/" + to.port,
              u"J1/P1 J2/P2");
    // Cable 2 has no ends in the model. The host's status is passed on here, unlike in the
    // geometry read below.
    EXPECT_EQ(OzmCblCableLogicalEndsGet(&w2, &from, &to), OZM_TK_E_NOT_FOUND);
    EXPECT_TRUE(logged(report("ozmcbl_get_cable_logical_ends", "OzmCblCableLogicalEndsGet", -4)));

    OzmArray segments = nullptr;
    ASSERT_EQ(OzmCblCableGeomGet(&w1, &segments), 0);
    int size = 0;
    OzmArraySizeGet(segments, &size);
    ASSERT_EQ(size, 2);
    // The y coordinate of the second piece's end, the one value in the route that is 5.
    EXPECT_EQ(static_cast<OzmCableSegment*>(segments)[1].end[1], 5);
    OzmArrayFree(&segments);
    // The geometry read turns every failure into -1.
    EXPECT_EQ(OzmCblCableGeomGet(&w2, &segments), OZM_TK_GENERAL_ERROR);
    EXPECT_TRUE(logged(report("ozmcbl_get_cable_geom ", "OzmCblCableGeomGet", -4)));

    OzmCblConnector connector{};
    // The connector with the single id 5, so that is the id expected in the designated list.
    OzmCblConnectorInit(&cabling().connectors[1], &connector);
    EXPECT_EQ(OzmCblConnectorDesignate(&connector, u"REF_DES"), 0);
    EXPECT_EQ(cabling().designated, std::vector<int>{5});
    EXPECT_EQ(OzmCblConnectorUndesignate(&connector), 0);
    EXPECT_EQ(OzmCblConnectorUndesignate(&connector), OZM_TK_E_NOT_FOUND);
    EXPECT_TRUE(logged(report("ozmcbl_designate_connector", "OzmCblConnectorDesignate", 0)));
    EXPECT_TRUE(logged(report("ozmcbl_undesignate_connector", "OzmCblConnectorUndesignate", -4)));

    // The model's address serves as routing and selection alike. The model only checks that the
    // routing is not null and ignores the selection.
    OzmCableRouting routing = reinterpret_cast<OzmCableRouting>(&cabling());
    OzmSelection location = reinterpret_cast<OzmSelection>(&cabling());
    OzmCablelocation before{};
    OzmCablelocation after{};
    ASSERT_EQ(OzmCblRouteThruLocation(routing, location, &before, &after), 0);
    EXPECT_EQ(before.id, 51);
    EXPECT_EQ(after.id, 52);
    EXPECT_EQ(OzmCblRouteThruLocation(nullptr, location, &before, &after), OZM_TK_BAD_INPUTS);
    EXPECT_TRUE(logged(report("ozmcbl_route_thru_location", "OzmCblRouteThruLocation", 0)));

    OzmPoint3d point = {};
    OzmVector direction = {};
    ASSERT_EQ(OzmCblHarnessLocationPntGet(&harness_, 51, point, direction), 0);
    EXPECT_EQ(point[0], 51);
    EXPECT_EQ(direction[2], 1);
    // 53 is unknown to the model, so this read fails with the host's status, which the log line
    // below repeats.
    EXPECT_EQ(OzmCblHarnessLocationPntGet(&harness_, 53, point, direction), OZM_TK_E_NOT_FOUND);
    EXPECT_TRUE(logged(report("ozmcbl_get_location_pnt", "OzmCblHarnessLocationPntGet", -4)));
}

TEST_F(Cabling, RecordReadsAndInitsNeedTheirArguments) {
    OzmCblCable cable{};
    // With id and name both given the record is filled as asked: cable 3 belongs to harness B in
    // the model, yet no error comes back for harness A.
    ASSERT_EQ(OzmCblCableInit(3, u"W1", &harness_, &cable), 0);
    OzmName name = {};
    int id = 0;
    EXPECT_EQ(OzmCblCableNameGet(&cable, name), 0);
    EXPECT_EQ(std::u16string(name), u"W1");
    EXPECT_EQ(OzmCblCableIdGet(&cable, &id), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(OzmCblHarnessNameGet(&harness_, name), 0);
    EXPECT_EQ(std::u16string(name), u"HARNESS_A");
    OzmCblHarness made{};
    // The name fits the handle because OzmHarnessCreate answers harness B whatever it is asked
    // for.
    EXPECT_EQ(OzmCblHarnessCreate(kAssembly, u"HARNESS_B", &made), 0);
    EXPECT_EQ(made.harness, kHarnessB);
    OzmCblSpool spool{};
    EXPECT_EQ(OzmCblSpoolCreate(kAssembly, u"SP2", 1, 0, &spool), 0);
    EXPECT_EQ(OzmCblSpoolNameGet(&spool, name), 0);
    EXPECT_EQ(std::u16string(name), u"SP2");
    // A missing record, text or output each counts as a bad input.
    EXPECT_EQ(OzmCblCableNameGet(nullptr, name), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmCblHarnessInit(kHarnessA, nullptr, kAssembly, &made), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmCblSpoolInit(kAssembly, u"X", nullptr), OZM_TK_BAD_INPUTS);
}

} // namespace
