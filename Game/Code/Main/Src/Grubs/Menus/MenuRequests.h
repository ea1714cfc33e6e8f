#pragma once
// The menus' platform requests: a page of a named kind for a GUI user's gamer (its "GamerCode", 0
// without a gamer) sent through the current portal's gopher, and the state a menu waits on.
// Main thread only.

#include "QelPlatform/Gopher.h"

#include "XBase/Result.h"

#include <cstdint>

namespace MenuRequests {

// The request; it reads as failed when no portal stands.
QelPlatform::Gopher SendForGamer(const char* pszKind, int32_t nGuiUser);
// Pending or running while outstanding, then success; anything else (no request, an error code, an
// expired gopher) is a failure, so a menu never waits for an answer that is not coming.
QelResult StateOf(const QelPlatform::Gopher& request);

}  // namespace MenuRequests
