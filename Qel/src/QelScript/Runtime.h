#pragma once
// The script runtime: start and stop, the store, loaded scripts, their fibres and the machine
// state. Everything runs on the main thread, in the logical pass.
//
// Fibres are the script threads. Each has its own stack and waits on nothing (while it runs), on
// time (Sleep) or on an event (a name hash). The running fibre's id is the fibre ident, 0 outside
// any fibre; a native that raises an event runs the fibres waiting on it inside its own call and
// gets its own fibre back afterwards.
//
// A fibre ends at its main function's return, at END, when it is killed, when a native fails
// (the native's report, then "\t...from '<script>'\n"), or at a script exception: a native
// answering E_ABORT, a stack overflow, an integer division by zero or of the minimum signed value
// by -1, or 1,000,000 instructions without a wait ("QelScript::Fibre : +++ WARNING +++\n\t...script
// exception\n", then the "from" line).

#include "QelScript/Store.h"
#include "QelScript/Value.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class StreamReader;
class StreamWriter;

namespace QelScript {

// The game's side of start and stop, installed before the first Initialise. The library cannot
// name game code; without a table Initialise only makes the store.
struct GameScriptRegistration
{
    HRESULT (*RegisterGameScriptHooks)(Store& store);
    HRESULT (*RegisterGameScriptGlobals)(Store& store);
    // Answers the result of its last removal.
    HRESULT (*UnregisterGameScriptGlobals)(Store& store);
    void (*UnregisterGameScriptHooks)(Store& store);
};

// The table stays the caller's; null removes it.
void SetGameScriptRegistration(const GameScriptRegistration* pRegistration);

// Counted. The first call makes the store and registers the game's hooks, then its globals,
// stopping at the first failure and answering it; the library counts as started all the same, so
// every Initialise is matched by a Shutdown, which removes what was registered.
HRESULT Initialise();
// The last call unregisters the globals (when their registration ran), then the hooks, frees the
// loaded scripts and their fibres, then the store. Reports "g_Refs != 0" when not started.
void Shutdown();
bool IsInitialised();

// The store while the library is started, else null.
Store* GetStore();
// A reference value to the stored value. While the library is not started this reports
// "g_Refs != 0"; an absent hash reports "QelScript::FindInStore : *** FAILURE ***\n\t...the value
// '0x<hash>' is not in the data segment\n". Both answer an uninitialised value, into which a
// write changes nothing.
Value FindInStore(uint32_t uHash);

// Loads the compiled script "<name>.lef" through the default storage. A loaded name (letter case
// ignored) answers S_OK and does nothing; a file that cannot be opened or read answers its
// failure with a report naming the file.
HRESULT Load(const char* pszName);
// Starts the script's "main" as a new fibre and runs it at once to its first wait or its end.
// E_FAIL when the script is not loaded or has no main.
HRESULT Exec(const char* pszName);
// Ends the script's fibres and unloads it. E_FAIL when it is not loaded.
HRESULT Free(const char* pszName);

// Once per unpaused logical frame, never inside a fibre ("g_FibreIdent == 0"): in creation
// order, every fibre waiting on time whose wait is below 34 ms runs; the others' waits drop by
// 33 ms. A wait begun during the call is first counted at the next call.
void UpdateFibres();
// Runs, in creation order, the fibres that existed before the call and wait on the event; those
// that begin to wait during the call wait for a later one. The caller goes on afterwards.
void RunFibres(uint32_t uEventHash);
// Whether any fibre lives.
bool HasFibres();
// The running fibre's id, 0 outside any fibre.
uint32_t GetFibreIdent();

// The whole state of the machine: loaded scripts' globals, fibres and the store's values
// (native functions left out), deterministic bytes. A read must find the same scripts loaded,
// in the same order; it changes nothing unless it succeeds.
HRESULT WriteState(StreamWriter& writer);
HRESULT ReadState(StreamReader& reader);

}  // namespace QelScript
