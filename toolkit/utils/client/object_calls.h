// The client calls on model objects that older sessions need: the object's type text and name, the
// handle by name, the solid identifier, the simplified-representation queries, the model
// reference pair that sessions before 180,000 use instead of a handle, and the calls that hand a
// model over in either form.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdint>

extern "C" {

// The object's type text ("PRT", "ASM", ...) or name into a buffer of 80 wide units; the number
// that follows it in the reply, or 0 when not delivered.
constexpr int kObjectTextSize = 80;
int ozmdb_get_object_type(OzmMdl model, char16_t* buffer);
int ozmdb_get_object_name(OzmMdl model, char16_t* buffer);
// The handle of the model with that name and type text; null when not delivered.
OzmMdl ozmdb_get_object_ptr(const char16_t* name, const char16_t* type);
// -1 when not delivered.
int ozm_solid_id_from_ptr(OzmMdl model);
// Head (68 bytes) and body (908 bytes), each when given; -1 when not delivered.
constexpr int kSimprepHeadSize = 68;
constexpr int kSimprepBodySize = 908;
int ozmdb_get_simplfd_rep_info(OzmMdl model, unsigned char* head, unsigned char* body);
// Stores the reply's first word when `out` is given and answers its second; 0 when not delivered.
int ozmdb_retrieve_simplfd_rep(OzmMdl model, int value, int* out);

// A model as sessions before 180,000 know it: type 2 a part, 1 an assembly, -1 neither.
struct tk_model_reference {
    int32_t type;
    int32_t id;
};
// Whether the session takes model handles (its release number above 179,999).
int tk_session_takes_handles();
// The pair of a handle: 0, or -1 when its type text could not be asked (nothing is filled in then).
int tk_model_reference_of(OzmMdl model, tk_model_reference* out);
// The handle of a pair and a model name, null when the session has none; 0, or -4 for none.
int tk_model_handle_of(const tk_model_reference* reference, const char16_t* name, OzmMdl* out);

// Calls that hand a session a model or get one back: a session above 179,999 takes and gives the
// handle, an older one the pair. Each answers the reply's status word; -2 for a missing text or
// out pointer, -11 when not delivered.
// The handle of the session's model of that name and type.
int OzmSolidInit(const char16_t* name, OzmMdlType type, OzmMdl* model);
int OzmSolidDisplay(OzmMdl model);
// The assembly of that name, retrieved in its simplified representation of that name.
int OzmAssemblySimprepRetrieve(const char16_t* name, const char16_t* simprep_name, OzmMdl* model);
}
