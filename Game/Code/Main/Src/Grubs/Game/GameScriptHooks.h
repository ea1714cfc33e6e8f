#pragma once
// A game module's natives in the script store: each goes in under the hash of its script name
// when the runtime starts and comes out again when it stops (Grubs/Game/GameScriptRegistration.h
// calls the modules' tables in order).

#include "QelScript/QelScript.h"
#include "QelScript/Store.h"
#include "QelScript/Value.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <memory>

struct GameScriptHook
{
    uint32_t uHash;
    const char* pszScriptName;  // null for a fixed hash
    QelScript::NativeThunk pfnThunk;
};

#define GAME_SCRIPT_HOOK(Name, Thunk) {QelScript::HashName(Name), Name, &Thunk}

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
