/*
 * Enters a table of native functions into the script store and removes them again, keeping a flag
 * per hook so that a registration that stopped halfway can be undone exactly.
 */
#include "Grubs/Game/GameScriptHooks.h"

GameScriptHookTable::GameScriptHookTable(const GameScriptHook* pHooks, uint32_t uCount)
    : m_pHooks(pHooks),
      m_uCount(uCount),
      m_pValues(std::make_unique<QelScript::Value[]>(uCount)),
      m_pEntered(std::make_unique<bool[]>(uCount))
{
}

HRESULT GameScriptHookTable::Register(QelScript::Store& store)
{
    for (uint32_t i = 0; i < m_uCount; ++i) {
        m_pValues[i].SetMethod(m_pHooks[i].pfnThunk);
        const HRESULT hr = store.Insert(m_pHooks[i].uHash, &m_pValues[i]);
        if (XFAILED(hr)) return hr;
        // Set only after a successful insert: if the third hook fails, Unregister removes the
        // second and then the first.
        m_pEntered[i] = true;
    }
    return S_OK;
}

void GameScriptHookTable::Unregister(QelScript::Store& store)
{
    for (uint32_t i = m_uCount; i-- > 0;) {
        if (!m_pEntered[i]) continue;
        store.Remove(m_pHooks[i].uHash);
        m_pEntered[i] = false;
    }
}
