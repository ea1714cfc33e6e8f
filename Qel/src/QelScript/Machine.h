#pragma once
// The script machine behind the runtime's functions (Runtime.h): the store, the loaded scripts in
// load order and the fibres in creation order. One exists while the library is started.
//
// Fibres are visited by passes (UpdateFibres, RunFibres), which may nest: a native that raises an
// event runs a pass inside its own fibre's run. A pass walks the fibres by index and only those
// whose wait began before it; fibres that end meanwhile are marked dead and dropped once no pass
// and no run is under way, so no pass ever loses its place and no running fibre is freed.

#include "QelScript/Fibre.h"
#include "QelScript/Script.h"
#include "QelScript/Store.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QelScript {

class Machine
{
public:
    // Runs nested deeper than this (natives that raise events inside fibres that raise events ...)
    // are refused, so that scripts cannot exhaust the native stack.
    static constexpr uint32_t kMaxNesting = 32;
    // Instructions a fibre may run without waiting.
    static constexpr uint32_t kInstructionBudget = 1000000;
    // UpdateFibres' step and the wait below which a fibre runs.
    static constexpr uint32_t kFrameMilliseconds = 33;
    static constexpr uint32_t kRunBelowMilliseconds = 34;

    Machine();
    ~Machine();

    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The started machine, or null.
    static Machine* GetInstance() { return c_pInstance; }

    Store& GetStore() { return m_store; }
    const Store& GetStore() const { return m_store; }

    HRESULT Load(const char* pszName);
    HRESULT Exec(const char* pszName);
    HRESULT Free(const char* pszName);
    // Ends every fibre and unloads every script.
    void FreeAll();

    void UpdateFibres();
    void RunFibres(uint32_t uEventHash);
    bool HasFibres() const;

    Fibre* GetRunningFibre() const { return m_pRunning; }
    uint32_t GetFibreIdent() const { return m_pRunning ? m_pRunning->uId : 0; }

    // A new fibre at the function, waiting on time 0 so that it first runs at the next
    // UpdateFibres. The name is looked up in the running fibre's script, then in the loaded
    // scripts in load order. Answers its id, or 0 when no script defines the function.
    uint32_t MakeFibre(uint32_t uFunctionHash);
    // Ends the fibre (a running one once it is back in the interpreter). An id that names no
    // live fibre changes nothing.
    void KillFibre(uint32_t uId);
    bool IsFibreLive(uint32_t uId) const;

    const std::vector<std::shared_ptr<Script>>& GetScripts() const { return m_scripts; }
    const std::vector<std::unique_ptr<Fibre>>& GetFibres() const { return m_fibres; }
    uint32_t GetNextFibreId() const { return m_uNextFibreId; }
    // Replaces every fibre (none may be running) and the id counter: the state reader's commit.
    void ReplaceFibres(std::vector<std::unique_ptr<Fibre>> fibres, uint32_t uNextFibreId);

private:
    std::shared_ptr<Script> FindScript(const char* pszName) const;
    Fibre& AddFibre(const std::shared_ptr<Script>& pScript, uint32_t uFunction);
    uint32_t TakeFibreId();
    // Runs the fibre to its next wait or its end and reports how it ended.
    void Resume(Fibre& fibre);
    void EndFibre(Fibre& fibre);
    void DropDeadFibres();
    // Store entries that go take the references to them out of every fibre's stack.
    static void ForgetStoreValue(const Value* pValue);

    static Machine* c_pInstance;

    Store m_store;
    std::vector<std::shared_ptr<Script>> m_scripts;
    std::vector<std::unique_ptr<Fibre>> m_fibres;
    uint32_t m_uNextFibreId = 1;
    Fibre* m_pRunning = nullptr;
    uint32_t m_uNesting = 0;     // fibre runs under way
    uint32_t m_uPassDepth = 0;   // passes under way
    uint64_t m_uPassSerial = 0;  // passes begun
};

}  // namespace QelScript
