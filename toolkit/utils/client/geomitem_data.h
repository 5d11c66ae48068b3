// The geometry-item data a toolkit application receives from a remote call: its coder, which
// decodes the record into a block of its own, and the free that runs the coder in free mode.
#pragma once

#include "toolkit/api/ozm_calls.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/xdr_ext.h"

extern "C" {

// The record itself: the item's type, its curve and its coordinate system.
bool_t xdr_ozm_geomitemdata(XDR* xdrs, void* record);
// The address of a record pointer: present flag, then the record in a block the decoder allocates.
bool_t xdr_ozm_geomitemdata_pointer(XDR* xdrs, OzmGeomitemdata** data);
}

// OzmGeomitemdataFree (declared with the toolkit calls): -2 for a null address or pointer; frees
// what the decoder allocated, clears the pointer, 0. The callback service frees a record it has sent
// the same way.
extern "C" int tk_geomitemdata_sent_free(OzmGeomitemdata** data);
