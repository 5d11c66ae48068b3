// Types of the host toolkit API's cabling family: cables and bundles, cable locations, harnesses,
// spools, connectors and a routing in progress, shared by the host session and the modules. Included
// through ozm_types.h, whose base types it uses.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

enum { OZM_TYPE_CABLE = 96, OZM_TYPE_CABLE_LOCATION = 504 };

// A cable or bundle is the item (its harness model, its id, type 96); a cable location the item
// (its harness model, its id, type 504). A harness is a model of its assembly.
typedef OzmModelitem OzmCable;
typedef OzmModelitem OzmCablelocation;

// A spool: the assembly that holds it and its name.
typedef struct {
    OzmMdl owner;
    OzmName name;
} OzmSpool;

// A connector is the component path of its part in the assembly (the record of ozm_types_data.h,
// named by its tag since this header may be read before that record).
typedef struct OzmAsmcomppath OzmConnector;

typedef struct OzmCableRoutingData* OzmCableRouting;

// The parameter record of cables, connectors and spools, OzmCablingparam, is in ozm_types_data.h.

// A logical end of a cable: the connector it reaches and the entry port there.
typedef struct {
    OzmName connector;
    OzmName port;
} OzmCableLogicalEnd;

// A piece of a cable's route, from one point to the next.
typedef struct {
    OzmPoint3d start;
    OzmPoint3d end;
} OzmCableSegment;

} // extern "C"
