#pragma once
// A process-wide count of active users that can be closed: once closed, no new user enters, and
// the counter reports itself closed when the last user has left.

#include "XBase/QelTypes.h"

#include <cstdint>

// E_FAIL once the counter is closed; otherwise sets *pWord to 0, counts one more user, answers 0.
HRESULT EnterActive(uint32_t* pWord);
void LeaveActive();
void CloseActive();
// True when the counter is closed and no user is left.
bool IsActiveClosed();
