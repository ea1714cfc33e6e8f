#pragma once
// The script library's own native functions, the first rows of the game's hook table: Throw,
// Sleep, MakeFibre, TestFibre and KillFibre. Each thunk attaches its argument names, calls its
// operation and detaches them on every path; the operations read and write the frame by name.
//
//   Throw      no arguments         warns and raises a script exception
//   Sleep      Delay:u              the calling fibre waits Delay milliseconds
//   MakeFibre  ->Fibre:u, Fname:t   a new fibre at the function Fname; its id
//   TestFibre  ->Alive:b, Fibre:u   whether the fibre lives
//   KillFibre  Fibre:u              ends the fibre (the calling one once the call returns)

#include "QelScript/Stack.h"
#include "XBase/QelTypes.h"

namespace QelScript {

// Reports "QelScriptThrowHook : +++ WARNING +++\n\t...throwing an exception\n" and answers E_ABORT.
HRESULT QelScriptThrowHook(Stack& stack);

HRESULT ScriptSleepHookThunk(Stack& stack);
HRESULT ScriptMakeFibreHookThunk(Stack& stack);
HRESULT ScriptTestFibreHookThunk(Stack& stack);
HRESULT ScriptKillFibreHookThunk(Stack& stack);

// The operations, for a frame whose names are attached. Sleep fails outside a fibre; MakeFibre
// fails for a function that no loaded script defines. Both report it.
HRESULT ScriptSleepHook(Stack& stack);
HRESULT ScriptMakeFibreHook(Stack& stack);
HRESULT ScriptTestFibreHook(Stack& stack);
HRESULT ScriptKillFibreHook(Stack& stack);

}  // namespace QelScript
