// The table that turns the internal result codes of the local geometry
// routines into toolkit status codes.
#pragma once

extern "C" {

// The toolkit status of an internal result code; -1 for a code the table does not list.
int tk_internal_result_status(int code);
}
