/*
 * Owns the loaded scripts and their fibres and decides when a fibre runs. Starting a script, a
 * time pass and an event pass all lead to Resume, which runs the interpreter and then either
 * stamps the new wait or ends the fibre. Natives may make or kill fibres in the middle of this, so
 * ended fibres are only marked, and are erased when no run or pass is active. Pass serials keep a
 * pass from resuming a fibre whose wait began during it.
 */
#include "QelScript/Machine.h"

#include "QelScript/Interpreter.h"
#include "QelScript/QelScript.h"
#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XString.h"

namespace QelScript {

Machine* Machine::c_pInstance = nullptr;

Machine::Machine()
{
    QELASSERT(c_pInstance == 0);
    c_pInstance = this;
    m_store.SetRemovalListener(&Machine::ForgetStoreValue);
}

Machine::~Machine()
{
    FreeAll();
    // The members, the store among them, are destroyed after this body. With the pointer null,
    // ForgetStoreValue then stays away from the fibre list.
    c_pInstance = nullptr;
}

// ---- Scripts ----------------------------------------------------------------------------------

std::shared_ptr<Script> Machine::FindScript(const char* pszName) const
{
    const uint32_t uHash = HashName(pszName);
    for (const std::shared_ptr<Script>& pScript : m_scripts)
        if (pScript->name.IsNamed(pszName, uHash)) return pScript;
    return nullptr;
}

HRESULT Machine::Load(const char* pszName)
{
    if (!pszName) pszName = "";
    // Loading twice succeeds without reading the file again, and the globals keep their present
    // values.
    if (FindScript(pszName)) return S_OK;

    XString fileName(pszName);
    fileName.Append(".lef");
    IXStream* pOpened = nullptr;
    HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(fileName.CStr(), kStorageMode_Read, &pOpened);
    QelPtr<IXStream> pStream;
    pStream.Attach(pOpened);
    if (XFAILED(hr) || !pStream) {
        ReportFailure("QelScript::Load : *** FAILURE ***\n\t...couldn't open file '%s'\n", fileName.CStr());
        return XFAILED(hr) ? hr : E_FAIL;
    }
    StreamReader reader;
    hr = reader.Attach(pStream);
    if (XFAILED(hr)) {
        ReportFailure("QelScript::Load : *** FAILURE ***\n\t...'%s' has no byte-order mark\n", fileName.CStr());
        return hr;
    }

    auto pScript = std::make_shared<Script>();
    hr = pScript->chunk.Load(reader, fileName.CStr(), Stack::kDefaultCapacity);
    if (XFAILED(hr)) return hr;
    pScript->name = Text(pszName);
    pScript->globals = pScript->chunk.GetGlobals();
    // Listed only when everything has succeeded, so a failed load leaves nothing behind.
    m_scripts.push_back(std::move(pScript));
    return S_OK;
}

HRESULT Machine::Exec(const char* pszName)
{
    if (!pszName) pszName = "";
    const std::shared_ptr<Script> pScript = FindScript(pszName);
    if (!pScript) {
        ReportFailure("QelScript::Exec : *** FAILURE ***\n\t...the script '%s' is not loaded\n", pszName);
        return E_FAIL;
    }
    const int32_t nMain = pScript->chunk.FindFunction(HashName("main"));
    if (nMain < 0) {
        ReportFailure("QelScript::Exec : *** FAILURE ***\n\t...the script '%s' has no main function\n", pszName);
        return E_FAIL;
    }
    // Checked before the fibre is added, so a refusal leaves no fibre waiting in the list.
    if (m_uNesting >= kMaxNesting) {
        ReportFailure("QelScript::Exec : *** FAILURE ***\n\t...fibres nested too deeply\n");
        return E_FAIL;
    }
    Fibre& fibre = AddFibre(pScript, static_cast<uint32_t>(nMain));
    Resume(fibre);
    DropDeadFibres();
    // Success means that main was started; a failure inside the script is reported but not
    // returned.
    return S_OK;
}

HRESULT Machine::Free(const char* pszName)
{
    if (!pszName) pszName = "";
    const std::shared_ptr<Script> pScript = FindScript(pszName);
    if (!pScript) {
        ReportFailure("QelScript::Free : *** FAILURE ***\n\t...the script '%s' is not loaded\n", pszName);
        return E_FAIL;
    }
    for (const std::unique_ptr<Fibre>& pFibre : m_fibres)
        if (pFibre->pScript == pScript) EndFibre(*pFibre);
    // A fibre that is still running holds its own share of the script, so the code outlives this
    // removal until the fibre is dropped.
    std::erase(m_scripts, pScript);
    DropDeadFibres();
    return S_OK;
}

void Machine::FreeAll()
{
    for (const std::unique_ptr<Fibre>& pFibre : m_fibres) EndFibre(*pFibre);
    DropDeadFibres();
    m_scripts.clear();
}

// ---- Fibres -----------------------------------------------------------------------------------

uint32_t Machine::TakeFibreId()
{
    const uint32_t uId = m_uNextFibreId++;
    if (m_uNextFibreId == 0) m_uNextFibreId = 1;  // 0 is "no fibre"
    return uId;
}

Fibre& Machine::AddFibre(const std::shared_ptr<Script>& pScript, uint32_t uFunction)
{
    m_fibres.push_back(std::make_unique<Fibre>(TakeFibreId(), pScript));
    // The list holds pointers, so this reference stays valid when more fibres are added and the
    // list grows.
    Fibre& fibre = *m_fibres.back();
    fibre.Start(uFunction);
    return fibre;
}

uint32_t Machine::MakeFibre(uint32_t uFunctionHash)
{
    std::shared_ptr<Script> pScript;
    int32_t nFunction = -1;
    // The running script's own function wins over one of the same name elsewhere; after that the
    // scripts are searched in load order.
    if (m_pRunning) {
        pScript = m_pRunning->pScript;
        nFunction = pScript->chunk.FindFunction(uFunctionHash);
    }
    for (size_t i = 0; nFunction < 0 && i < m_scripts.size(); ++i) {
        pScript = m_scripts[i];
        nFunction = pScript->chunk.FindFunction(uFunctionHash);
    }
    if (nFunction < 0) return 0;

    Fibre& fibre = AddFibre(pScript, static_cast<uint32_t>(nFunction));
    fibre.eWait = WaitKind::Time;
    fibre.uWaitValue = 0;
    // With the current serial as its stamp, the new fibre is passed over by a pass already under
    // way.
    fibre.uWaitStamp = m_uPassSerial;
    return fibre.uId;
}

void Machine::KillFibre(uint32_t uId)
{
    for (const std::unique_ptr<Fibre>& pFibre : m_fibres) {
        if (pFibre->uId == uId && pFibre->IsLive()) {
            EndFibre(*pFibre);
            break;
        }
    }
    DropDeadFibres();
}

bool Machine::IsFibreLive(uint32_t uId) const
{
    for (const std::unique_ptr<Fibre>& pFibre : m_fibres)
        if (pFibre->uId == uId && pFibre->IsLive()) return true;
    return false;
}

bool Machine::HasFibres() const
{
    for (const std::unique_ptr<Fibre>& pFibre : m_fibres)
        if (pFibre->IsLive()) return true;
    return false;
}

void Machine::EndFibre(Fibre& fibre)
{
    // The interpreter is still using this fibre's stack and frames, so it is only marked;
    // CallNative sees the mark when the native returns.
    if (fibre.bRunning) {
        fibre.bEnding = true;
        return;
    }
    fibre.bDead = true;
    // A dead fibre may stay listed for a while, and without a wait no pass picks it up.
    fibre.eWait = WaitKind::None;
}

void Machine::DropDeadFibres()
{
    // Erasing now would shift the indices of a pass or free a fibre that is still in use further
    // up the call chain.
    if (m_uNesting || m_uPassDepth) return;
    std::erase_if(m_fibres, [](const std::unique_ptr<Fibre>& pFibre) { return pFibre->bDead; });
}

void Machine::ReplaceFibres(std::vector<std::unique_ptr<Fibre>> fibres, uint32_t uNextFibreId)
{
    QELASSERT(m_pRunning == 0);
    m_fibres = std::move(fibres);
    m_uNextFibreId = uNextFibreId;
}

void Machine::Resume(Fibre& fibre)
{
    // Cleared before the run, or CallNative would take the old wait for a new one at the first
    // native call.
    fibre.eWait = WaitKind::None;
    fibre.bRunning = true;
    // Runs nest when a native resumes another fibre, so the outer fibre is put back afterwards.
    Fibre* pCaller = m_pRunning;
    m_pRunning = &fibre;
    ++m_uNesting;
    const RunOutcome eOutcome = Interpreter::Run(fibre, m_store);
    --m_uNesting;
    m_pRunning = pCaller;
    fibre.bRunning = false;

    switch (eOutcome) {
    case RunOutcome::Waiting:
        if (!fibre.bEnding) {
            // Takes the latest serial, not that of the pass which resumed the fibre, so passes
            // begun during the run are covered too.
            fibre.uWaitStamp = m_uPassSerial;
            return;
        }
        break;
    case RunOutcome::Ended: break;
    case RunOutcome::Failed: ReportFailure("\t...from '%s'\n", fibre.pScript->name.CStr()); break;
    case RunOutcome::Exception:
        ReportFailure("QelScript::Fibre : +++ WARNING +++\n\t...script exception\n");
        ReportFailure("\t...from '%s'\n", fibre.pScript->name.CStr());
        break;
    }
    // bRunning is already false here, so EndFibre marks the fibre dead and does not merely ask for
    // its end again.
    fibre.bEnding = false;
    EndFibre(fibre);
}

void Machine::UpdateFibres()
{
    if (m_pRunning) {
        QelAssertFailed(__FILE__, __LINE__, "g_FibreIdent == 0");
        return;
    }
    const uint64_t uPass = ++m_uPassSerial;
    ++m_uPassDepth;
    // Walked by index because a resumed fibre may add others and make the list reallocate. Those
    // are reached as well, but their stamps rule them out.
    for (size_t i = 0; i < m_fibres.size(); ++i) {
        Fibre& fibre = *m_fibres[i];
        if (fibre.eWait != WaitKind::Time || fibre.bRunning || fibre.uWaitStamp >= uPass) continue;
        if (fibre.uWaitValue < kRunBelowMilliseconds) {
            Resume(fibre);
        } else {
            // The value is unsigned, so kRunBelowMilliseconds must not be less than
            // kFrameMilliseconds, or this would wrap.
            fibre.uWaitValue -= kFrameMilliseconds;
        }
    }
    --m_uPassDepth;
    DropDeadFibres();
}

void Machine::RunFibres(uint32_t uEventHash)
{
    if (m_uNesting >= kMaxNesting) {
        ReportFailure("QelScript::RunFibres : *** FAILURE ***\n\t...fibres nested too deeply\n");
        return;
    }
    const uint64_t uPass = ++m_uPassSerial;
    ++m_uPassDepth;
    const size_t uCount = m_fibres.size();
    for (size_t i = 0; i < uCount; ++i) {
        Fibre& fibre = *m_fibres[i];
        // If pass 7 resumes a fibre that waits for the same event again, its stamp is at least 7
        // and a nested or later pass must have a higher serial to wake it.
        if (fibre.eWait != WaitKind::Event || fibre.uWaitValue != uEventHash || fibre.bRunning ||
            fibre.uWaitStamp >= uPass)
            continue;
        Resume(fibre);
    }
    --m_uPassDepth;
    DropDeadFibres();
}

void Machine::ForgetStoreValue(const Value* pValue)
{
    if (!c_pInstance) return;
    for (const std::unique_ptr<Fibre>& pFibre : c_pInstance->m_fibres) {
        Value* pSlots = pFibre->stack.GetSlots();
        // For a fibre inside a native call the top is current, because CallNative stores it before
        // the thunk runs.
        for (uint32_t i = 0; i < pFibre->stack.GetTop(); ++i) {
            if (pSlots[i].GetKind() == ValueKind::Reference && pSlots[i].AsReference() == pValue) pSlots[i].Clear();
        }
    }
}

}  // namespace QelScript
