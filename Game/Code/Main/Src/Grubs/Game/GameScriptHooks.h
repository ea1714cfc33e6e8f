#pragma once
// A game module's natives in the script store: each goes in under the hash of its script name
// when the runtime starts and comes out again when it stops (Grubs/Game/GameScriptRegistration.h
// calls the modules' tables in order).

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Store.h"
#include "QelScript/Value.h"
#include "XBase/QelTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct GameScriptHook
{
    uint32_t uHash;
    const char* pszScriptName;  // null for a fixed hash
    QelScript::NativeThunk pfnThunk;
};

#define GAME_SCRIPT_HOOK(Name, Thunk) {QelScript::HashName(Name), Name, &Thunk}

// A thunk's call of its manager's hook, with the hook's argument names attached for the call.
// Without a manager it reports "<thunk> : *** FAILURE ***\n...there is no <manager> instance\n"
// and fails.
template <class T, size_t N>
HRESULT CallManagerScriptHook(QelScript::Stack& stack, T* pManager, const char* pszThunk, const char* pszManager,
                              const uint32_t (&names)[N], HRESULT (T::*pfnHook)(QelScript::Stack&))
{
    if (!pManager) {
        QelScript::ReportFailure("%s : *** FAILURE ***\n...there is no %s instance\n", pszThunk, pszManager);
        return E_FAIL;
    }
    stack.AttachNames(names, N);
    const HRESULT hr = (pManager->*pfnHook)(stack);
    stack.DetachNames();
    return hr;
}

// The store keeps pointers to the values: a table lives as long as the process.
class GameScriptHookTable
{
public:
    GameScriptHookTable(const GameScriptHook* pHooks, uint32_t uCount);

    // Stops at the first failure and answers it; what went in stays in until Unregister.
    HRESULT Register(QelScript::Store& store);
    // Takes out what Register put in, last first.
    void Unregister(QelScript::Store& store);

    const GameScriptHook* GetHooks(uint32_t& uCount) const
    {
        uCount = m_uCount;
        return m_pHooks;
    }

private:
    const GameScriptHook* m_pHooks;
    uint32_t m_uCount;
    std::unique_ptr<QelScript::Value[]> m_pValues;
    std::unique_ptr<bool[]> m_pEntered;
};
