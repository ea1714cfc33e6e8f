#pragma once
// The game's default controls: the binder "scripts:/Scripts/DefaultBindings.txt", one tree per
// channel combining the keyboard, the mouse, the user's own pad and the user's own pointer.
//
// The file names three sources that stand for the user's own: "GamePad" (the user's pad source,
// "GamePad<pad>"), "Pointer" (the user's pointer source, "Pointer<pad>") and "AnyInput" (the
// user's own source, which is in no registry); "Keyboard" and "Mouse" are the registered sources
// every user shares. The tree is read once and kept until InputSystem::Shutdown; each call builds
// new trees, shared by no other binder.

#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSource.h"

#include "QelScript/Datum.h"

#include "XBase/QelTypes.h"

#include <cstdint>

namespace DefaultBindings {

inline constexpr const char* kFileName = "scripts:/Scripts/DefaultBindings.txt";

// Binds every channel of the file for a user on pad uPadIndex (0 to 7). A pad index outside that
// range or a missing source (the user's pad or pointer, "Keyboard", "Mouse", the user's own
// source) is reported and binds nothing. A row whose channel is not registered is reported
// ("uIndex != ~0u&&\"Input channel not created\"") and skipped. E_FAIL when anything did not bind;
// channels the file does not name keep their trees.
HRESULT Apply(uint32_t uPadIndex, InputSource* pAnyInput, InputBinder* pBinder);

// The file's tree, read on first use (null when it does not load; the load reports why).
const QelScript::Datum* GetTree();
// Drops the tree; the next use reads the file again.
void Release();

}  // namespace DefaultBindings
