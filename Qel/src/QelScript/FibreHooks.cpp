/*
 * Lets scripts sleep, raise an exception and make, test or kill fibres through native functions. A
 * thunk attaches argument names to the stack for one call and runs its operation, which reads and
 * writes its arguments by those names. The operations act on the one machine instance. Sleep and a
 * fibre killing itself stop nothing on the spot: they leave a mark on the fibre, and the
 * interpreter acts on it once the native returns.
 */
#include "QelScript/FibreHooks.h"

#include "QelScript/Machine.h"
#include "QelScript/QelScript.h"

namespace QelScript {

namespace {

// Attaches a thunk's argument names for the length of one call.
class AttachedFibreHookNames
{
public:
    // N is deduced from the array, so the count handed over cannot differ from the names listed.
    template <uint32_t N>
    AttachedFibreHookNames(Stack& stack, const uint32_t (&names)[N]) : m_stack(stack)
    {
        m_stack.AttachNames(names, N);
    }
    ~AttachedFibreHookNames() { m_stack.DetachNames(); }

    // A copy would detach the names a second time, when they are already gone.
    AttachedFibreHookNames(const AttachedFibreHookNames&) = delete;
    AttachedFibreHookNames& operator=(const AttachedFibreHookNames&) = delete;

private:
    Stack& m_stack;
};

Machine* FibreHookMachine(const char* pszHook)
{
    Machine* pMachine = Machine::GetInstance();
    if (!pMachine) ReportFailure("%s : *** FAILURE ***\n\t...the script library is not started\n", pszHook);
    return pMachine;
}

}  // namespace

// E_ABORT is the one code that CallNative turns into a script exception; other failure codes end
// the run as Failed.
HRESULT QelScriptThrowHook(Stack&)
{
    ReportFailure("QelScriptThrowHook : +++ WARNING +++\n\t...throwing an exception\n");
    return E_ABORT;
}

HRESULT ScriptSleepHookThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("Delay")};
    AttachedFibreHookNames names(stack, c_names);
    return ScriptSleepHook(stack);
}

HRESULT ScriptMakeFibreHookThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("Fibre"), HashName("Fname")};
    AttachedFibreHookNames names(stack, c_names);
    return ScriptMakeFibreHook(stack);
}

HRESULT ScriptTestFibreHookThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("Alive"), HashName("Fibre")};
    AttachedFibreHookNames names(stack, c_names);
    return ScriptTestFibreHook(stack);
}

HRESULT ScriptKillFibreHookThunk(Stack& stack)
{
    static const uint32_t c_names[] = {HashName("Fibre")};
    AttachedFibreHookNames names(stack, c_names);
    return ScriptKillFibreHook(stack);
}

HRESULT ScriptSleepHook(Stack& stack)
{
    static const uint32_t c_uDelay = HashName("Delay");
    uint32_t uDelay = 0;
    const HRESULT hr = stack[c_uDelay].GetUint(uDelay);
    if (XFAILED(hr)) return hr;
    Machine* pMachine = FibreHookMachine("ScriptSleepHook");
    Fibre* pFibre = pMachine ? pMachine->GetRunningFibre() : nullptr;
    if (!pFibre) {
        // A missing machine was already reported by FibreHookMachine, so only the other cause is
        // reported here.
        if (pMachine) ReportFailure("ScriptSleepHook : *** FAILURE ***\n\t...there is no running fibre\n");
        return E_FAIL;
    }
    // CallNative tests the kind of wait and not its length, so a delay of 0 also makes the fibre
    // give up its run.
    pFibre->eWait = WaitKind::Time;
    pFibre->uWaitValue = uDelay;
    return S_OK;
}

HRESULT ScriptMakeFibreHook(Stack& stack)
{
    static const uint32_t c_uFibre = HashName("Fibre");
    static const uint32_t c_uFname = HashName("Fname");
    Text name;
    HRESULT hr = stack[c_uFname].GetText(name);
    if (XFAILED(hr)) return hr;
    Machine* pMachine = FibreHookMachine("ScriptMakeFibreHook");
    if (!pMachine) return E_FAIL;
    // The new fibre has not run when its id comes back: it is queued as a time wait for a later
    // pass. An id of 0 means that no function was found.
    const uint32_t uId = pMachine->MakeFibre(name.GetHash());
    if (uId == 0) {
        ReportFailure("ScriptMakeFibreHook : *** FAILURE ***\n\t...the function '%s' is not defined\n", name.CStr());
        return E_FAIL;
    }
    return stack[c_uFibre].SetUint(uId);
}

HRESULT ScriptTestFibreHook(Stack& stack)
{
    static const uint32_t c_uAlive = HashName("Alive");
    static const uint32_t c_uFibre = HashName("Fibre");
    uint32_t uId = 0;
    const HRESULT hr = stack[c_uFibre].GetUint(uId);
    if (XFAILED(hr)) return hr;
    // Without a machine the answer is false, not a failure.
    const Machine* pMachine = Machine::GetInstance();
    return stack[c_uAlive].SetBool(pMachine && pMachine->IsFibreLive(uId));
}

HRESULT ScriptKillFibreHook(Stack& stack)
{
    static const uint32_t c_uFibre = HashName("Fibre");
    uint32_t uId = 0;
    const HRESULT hr = stack[c_uFibre].GetUint(uId);
    if (XFAILED(hr)) return hr;
    // An id that is unknown or already ended is no error, so killing twice does no harm.
    if (Machine* pMachine = Machine::GetInstance()) pMachine->KillFibre(uId);
    return S_OK;
}

}  // namespace QelScript
