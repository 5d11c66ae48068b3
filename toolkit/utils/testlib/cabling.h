// The older cabling interface of the test collection: cable, harness and spool records and connectors
// held by the application, kept alive over the host's cabling calls, which work on model items. Each
// wrapper reports its step under the name of the older call it replaces.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// A harness: its model, its name and the assembly that holds it.
typedef struct {
    OzmMdl harness;
    OzmName name;
    OzmMdl owner;
} OzmCblHarness;

// A cable or bundle: its id, its name and its harness.
typedef struct {
    int id;
    OzmName name;
    OzmCblHarness* harness;
} OzmCblCable;

typedef struct {
    OzmName name;
    OzmMdl owner;
} OzmCblSpool;

typedef OzmAsmcomppath OzmCblConnector;

// Every wrapper answers -2 for a missing argument it needs. Arrays handed out are toolkit arrays of
// the records named, which the caller frees.

// Records of the harnesses that hold a cable of the record's name in its harness's assembly.
int OzmCblWireHarnessesGet(const OzmCblCable* cable, OzmArray* harnesses, int* count);
// 0, or -1 for any failure.
int OzmCblWireLengthGet(const OzmCblCable* cable, double* length);
// Fills the record; an id of -1 is looked up by the name, a null name read from the cable; -1 when a
// look-up fails, -2 without id and name.
int OzmCblCableInit(int id, const char16_t* name, OzmCblHarness* harness, OzmCblCable* cable);
int OzmCblCableNameGet(const OzmCblCable* cable, char16_t* name);
int OzmCblCableIdGet(const OzmCblCable* cable, int* id);
int OzmCblHarnessNameGet(const OzmCblHarness* harness, char16_t* name);
int OzmCblSpoolNameGet(const OzmCblSpool* spool, char16_t* name);
// 0, or -1 for any failure.
int OzmCblCableTypeGet(const OzmCblCable* cable, int* type);
int OzmCblCableCreate(OzmCblHarness* harness, const OzmCblSpool* spool, const char16_t* name,
                      OzmCblCable* cable);
// A bundle of the n cables; the bundle's name as the host gives it comes back in `name` (32 units).
int OzmCblBundleCreate(OzmCblHarness* harness, const OzmCblSpool* spool, char16_t* name, int count,
                       const OzmCblCable* cables, int flag, OzmCblCable* bundle);
// Cable records of a bundle's cables; -1 (nothing handed out) when a cable's name cannot be read.
int OzmCblBundleCablesGet(const OzmCblCable* bundle, int level, OzmArray* cables, int* count);
int OzmCblCablesFromLogicalCreate(const OzmCblHarness* harness, int count, const OzmName* names);
// The assembly's logical cable names (OzmName each); -1 when the array cannot be made, else the
// status of the last copy.
int OzmCblCablesFromLogicalGet(OzmMdl assembly, OzmArray* names, int* count);
// The ids of the cable's locations.
int OzmCblCableLocationsGet(const OzmCblCable* cable, OzmArray* ids, int* count);
int OzmCblLocationCablesGet(OzmCblHarness* harness, int location, OzmArray* cables, int* count);
// `clear` is 1 unless the two selections interfere; -1 for a failure.
int OzmCblCableClearance(OzmSelection first, OzmSelection second, int* clear, double* point);
// Copies the path; 0 when a connector of its assembly has the path's component ids over its own
// length, else -4.
int OzmCblConnectorInit(const OzmAsmcomppath* path, OzmCblConnector* connector);
int OzmCblConnectorFromLogical(OzmMdl assembly, OzmArray* connectors, int* count);
int OzmCblAssemblyConnectorsGet(OzmMdl assembly, OzmArray* connectors, int* count);
// The coordinate-system ids of the connector's entry ports.
int OzmCblConnectorEntryPortsGet(const OzmCblConnector* connector, OzmArray* ids, int* count);
int OzmCblAssemblyHarnessesGet(OzmMdl assembly, OzmArray* harnesses, int* count);
int OzmCblHarnessInit(OzmMdl harness_model, const char16_t* name, OzmMdl owner, OzmCblHarness* harness);
int OzmCblHarnessCreate(OzmMdl assembly, const char16_t* name, OzmCblHarness* harness);
// On a cable whose name cannot be read nothing is handed out and that status comes back.
int OzmCblHarnessCablesGet(OzmCblHarness* harness, OzmArray* cables, int* count);
int OzmCblHarnessLocationsGet(const OzmCblHarness* harness, OzmArray* ids, int* count);
int OzmCblAssemblySpoolsGet(OzmMdl assembly, OzmArray* spools, int* count);
int OzmCblSpoolInit(OzmMdl assembly, const char16_t* name, OzmCblSpool* spool);
int OzmCblSpoolCreate(OzmMdl assembly, const char16_t* name, int type, int flag, OzmCblSpool* spool);
int OzmCblSpoolFromLogicalGet(OzmMdl assembly, OzmArray* spools, int* count);
// `names` holds OzmName each.
int OzmCblSpoolFromLogicalCreate(OzmMdl assembly, OzmArray names, int ignored, OzmArray* spools);
// `cables` holds OzmCblCable records; the routing goes in the first cable's assembly.
int OzmCblRoutingStart(OzmArray cables, OzmCableRouting* routing);
int OzmCblRoutingEnd(OzmCableRouting routing);
int OzmCblHarnessLocationTypeGet(const OzmCblHarness* harness, int location, int* type);
// The routing goes on through the location, whose two neighbouring locations come back.
int OzmCblRouteThruLocation(OzmCableRouting routing, OzmSelection location, OzmCablelocation* first,
                            OzmCablelocation* second);
int OzmCblHarnessLocationPntGet(const OzmCblHarness* harness, int location, OzmPoint3d point,
                                OzmVector direction);

// Parameters of a cable in its harness's assembly; lists are arrays of OzmCablingparam.
int OzmCblCableParameterGet(const OzmCblCable* cable, const char16_t* name, OzmCablingparam* param);
int OzmCblCableParameterDelete(const OzmCblCable* cable, const char16_t* name);
int OzmCblCableParametersGet(const OzmCblCable* cable, OzmArray* params);
int OzmCblCableParametersSet(const OzmCblCable* cable, OzmArray params);
int OzmCblCableLogicalEndsGet(const OzmCblCable* cable, OzmCableLogicalEnd* first,
                              OzmCableLogicalEnd* second);
// The cable's route as an array of OzmCableSegment; 0, or -1 for any failure.
int OzmCblCableGeomGet(const OzmCblCable* cable, OzmArray* segments);

// Parameters of a connector: reads and deletions answer 0, or -1 for any failure.
int OzmCblConnectorParameterGet(const OzmCblConnector* connector, const char16_t* name,
                                OzmCablingparam* param);
int OzmCblConnectorParameterDelete(const OzmCblConnector* connector, const char16_t* name);
int OzmCblConnectorParametersGet(const OzmCblConnector* connector, OzmArray* params);
int OzmCblConnectorParametersSet(const OzmCblConnector* connector, OzmArray params);
int OzmCblConnectorDesignate(const OzmCblConnector* connector, const char16_t* parameter);
int OzmCblConnectorUndesignate(const OzmCblConnector* connector);

// Parameters of a spool.
int OzmCblSpoolParametersGet(const OzmCblSpool* spool, OzmArray* params);
int OzmCblSpoolParameterGet(const OzmCblSpool* spool, const char16_t* name, OzmCablingparam* param);
int OzmCblSpoolParametersSet(const OzmCblSpool* spool, OzmArray params);
int OzmCblSpoolParameterDelete(const OzmCblSpool* spool, const char16_t* name);
}
