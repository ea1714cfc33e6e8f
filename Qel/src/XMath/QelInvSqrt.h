#pragma once
// 1/sqrt(x) from a 128-byte table of first estimates and two Newton steps. The table exists while
// the math unit's "InvSqrt" module is started; these two functions are that module's callbacks.

#include "XBase/QelTypes.h"

#include <cstdint>

HRESULT QelInvSqrtStart();  // builds the table; S_OK
HRESULT QelInvSqrtStop();   // drops the table; S_OK

// The table while the module is started, null otherwise.
const uint8_t* QelInvSqrtTable();

// For positive finite x. Called while the module is stopped, it reports the check and answers
// through the C run time rather than reading a table that is not there.
float QelInvSqrt(float x);

// The same table estimate refined by a single Newton step: for x of 1 or more, where callers
// (the water's pair forces) take the coarser answer. Without the module it acts as QelInvSqrt.
float QelInvSqrtOneStep(float x);
