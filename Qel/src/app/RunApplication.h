#pragma once
// The part of the game's main function that drives the application object: Start, Run while
// the start succeeded, Exit. The game's main function makes the object before and destroys it
// after, also when a step throws.
//
// A failed start (Initialise answered an error, for example because no render manager could be
// made) skips the loop: running it would call managers that do not exist.

#include "XBase/QelTypes.h"

namespace QelHelp {

class QelAppBase;

// Start's result.
HRESULT RunApplication(QelAppBase& app);

}  // namespace QelHelp
