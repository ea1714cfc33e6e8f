/*
 * Holds one process-wide record with a start count, the game's registration table and the machine,
 * and forwards the free functions of the script library to that machine. The first Initialise
 * builds the machine and runs the game's hooks, and the last Shutdown undoes this in reverse.
 * Calls that need a started machine report its absence and answer a failure or an empty value,
 * while plain queries stay silent.
 */
#include "QelScript/Runtime.h"

#include "QelScript/Machine.h"
#include "QelScript/MachineState.h"
#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"

#include <memory>

namespace QelScript {

namespace {

struct RuntimeRecord
{
    uint32_t uRefs = 0;
    const GameScriptRegistration* pInstalled = nullptr;
    // The table the first Initialise used; the last Shutdown undoes with the same.
    const GameScriptRegistration* pActive = nullptr;
    bool bGlobalsRegistered = false;
    std::unique_ptr<Machine> pMachine;
};

RuntimeRecord& TheRuntime()
{
    // Built at the first call, so code that runs during static initialisation can already install
    // a table.
    static RuntimeRecord record;
    return record;
}

// The started machine; reports "g_Refs != 0" when there is none.
Machine* StartedMachine()
{
    Machine* pMachine = TheRuntime().pMachine.get();
    if (!pMachine) QelAssertFailed(__FILE__, __LINE__, "g_Refs != 0");
    return pMachine;
}

// Operations that replace or free what fibres stand on are refused inside a fibre.
bool IsOutsideFibres(const Machine& machine)
{
    if (machine.GetRunningFibre()) QelAssertFailed(__FILE__, __LINE__, "g_FibreIdent == 0");
    // The running fibre is tested again because the report alone does not stop the caller.
    return !machine.GetRunningFibre();
}

}  // namespace

void SetGameScriptRegistration(const GameScriptRegistration* pRegistration)
{
    TheRuntime().pInstalled = pRegistration;
}

HRESULT Initialise()
{
    RuntimeRecord& runtime = TheRuntime();
    // Counted before anything can fail, so a failed first start still owes a Shutdown. After two
    // calls the count is 2: the first Shutdown lowers it to 1 and returns, the second tears down.
    if (runtime.uRefs++ > 0) return S_OK;

    runtime.pMachine = std::make_unique<Machine>();
    // Fixed for this run; a table installed later takes effect at the next first Initialise.
    runtime.pActive = runtime.pInstalled;
    runtime.bGlobalsRegistered = false;
    if (!runtime.pActive) return S_OK;

    Store& store = runtime.pMachine->GetStore();
    const HRESULT hr = runtime.pActive->RegisterGameScriptHooks(store);
    if (XFAILED(hr)) return hr;
    // Set before the call, so that globals entered by a registration that fails part way are still
    // removed by Shutdown.
    runtime.bGlobalsRegistered = true;
    return runtime.pActive->RegisterGameScriptGlobals(store);
}

void Shutdown()
{
    RuntimeRecord& runtime = TheRuntime();
    if (runtime.uRefs == 0) {
        QelAssertFailed(__FILE__, __LINE__, "g_Refs != 0");
        return;
    }
    // Tested before the count drops: a refusal inside a fibre leaves the count at 1 and the
    // machine whole, so Shutdown can be called again later.
    if (runtime.uRefs == 1 && !IsOutsideFibres(*runtime.pMachine)) return;
    if (--runtime.uRefs > 0) return;

    Store& store = runtime.pMachine->GetStore();
    if (runtime.pActive) {
        // After a failed hook registration this step is skipped, but the hooks are still
        // unregistered.
        if (runtime.bGlobalsRegistered) runtime.pActive->UnregisterGameScriptGlobals(store);
        runtime.pActive->UnregisterGameScriptHooks(store);
    }
    runtime.pMachine->FreeAll();
    runtime.pMachine.reset();
    runtime.pActive = nullptr;
}

bool IsInitialised()
{
    return TheRuntime().uRefs != 0;
}

Store* GetStore()
{
    // Read directly rather than through StartedMachine, so asking before the start gives null
    // without a report.
    Machine* pMachine = TheRuntime().pMachine.get();
    return pMachine ? &pMachine->GetStore() : nullptr;
}

Value FindInStore(uint32_t uHash)
{
    Machine* pMachine = StartedMachine();
    if (!pMachine) return Value();
    Value* pValue = pMachine->GetStore().Find(uHash);
    if (!pValue) {
        ReportFailure("QelScript::FindInStore : *** FAILURE ***\n\t...the value '0x%.8X' is not in the data segment\n",
                      uHash);
        return Value();
    }
    return Value::FromReference(pValue);
}

HRESULT Load(const char* pszName)
{
    Machine* pMachine = StartedMachine();
    return pMachine ? pMachine->Load(pszName) : E_FAIL;
}

HRESULT Exec(const char* pszName)
{
    Machine* pMachine = StartedMachine();
    return pMachine ? pMachine->Exec(pszName) : E_FAIL;
}

HRESULT Free(const char* pszName)
{
    Machine* pMachine = StartedMachine();
    return pMachine ? pMachine->Free(pszName) : E_FAIL;
}

void UpdateFibres()
{
    if (Machine* pMachine = StartedMachine()) pMachine->UpdateFibres();
}

void RunFibres(uint32_t uEventHash)
{
    if (Machine* pMachine = StartedMachine()) pMachine->RunFibres(uEventHash);
}

bool HasFibres()
{
    const Machine* pMachine = Machine::GetInstance();
    return pMachine && pMachine->HasFibres();
}

uint32_t GetFibreIdent()
{
    const Machine* pMachine = Machine::GetInstance();
    return pMachine ? pMachine->GetFibreIdent() : 0;
}

HRESULT WriteState(StreamWriter& writer)
{
    Machine* pMachine = StartedMachine();
    // The null test must come first, since IsOutsideFibres takes the machine by reference.
    if (!pMachine || !IsOutsideFibres(*pMachine)) return E_FAIL;
    return MachineState::Write(*pMachine, writer);
}

HRESULT ReadState(StreamReader& reader)
{
    Machine* pMachine = StartedMachine();
    if (!pMachine || !IsOutsideFibres(*pMachine)) return E_FAIL;
    return MachineState::Read(*pMachine, reader);
}

}  // namespace QelScript
