/*
 * Keeps the game's coarse state, takes requests for a new one and tells the observers later. Set
 * touches only m_State and the changed flag; Update compares m_State with m_NotifiedState and
 * makes the callbacks when they differ. Scripts use the same path through the hook, which turns a
 * state name into its number and calls Set.
 */
#include "Grubs/Game/GameState.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

GameState g_GameState;

// Indexed by state number, so the order must follow eGameState; GetName and the script hook both
// depend on it.
const char* const kGameStateNames[GameState::kGameState_Count] = {
    "kGameState_Boot",     "kGameState_Attract", "kGameState_TrcCheck", "kGameState_FrontEnd",
    "kGameState_InMatch",  "kGameState_Restart", "kGameState_Exit",
};

}  // namespace

// Initialised with a constant address, so Get already works in the constructors of other static
// objects.
GameState* GameState::c_pInstance = &g_GameState;

void GameState::Set(int32_t State)
{
    if (State == m_State) return;
    // With m_State at kGameState_Exit, a request for kGameState_InMatch leaves it at 6 and still
    // raises the flag.
    if (m_State != kGameState_Exit) m_State = State;
    m_bChanged = 1;
}

const char* GameState::GetName(int32_t State)
{
    if (State >= 0 && State < kGameState_Count) return kGameStateNames[State];
    QELASSERT(false);
    return "[INVALID GAMESTATE]";
}

void GameState::AddObserver(ObserverCallback pfnCallback, void* pContext)
{
    // Checked before the capacity, so adding a known pair to a full array returns without a
    // report.
    for (uint32_t i = 0; i < m_ObserverCount; ++i)
        if (m_ObserverArray[i].m_pfnCallback == pfnCallback && m_ObserverArray[i].m_pContext == pContext) return;
    if (m_ObserverCount == kMaxObservers) {
        QelAssertFailed(__FILE__, __LINE__, "m_ObserverCount != sizeof(m_ObserverArray) / sizeof(m_ObserverArray[0])");
        return;
    }
    m_ObserverArray[m_ObserverCount++] = {pfnCallback, pContext};
}

void GameState::RemoveObserver(ObserverCallback pfnCallback)
{
    for (uint32_t i = m_ObserverCount; i-- > 0;) {
        if (m_ObserverArray[i].m_pfnCallback != pfnCallback) continue;
        // Removing A from A, B, C moves C to index 0 and leaves a count of 2; the vacated slot is
        // then cleared.
        m_ObserverArray[i] = m_ObserverArray[--m_ObserverCount];
        m_ObserverArray[m_ObserverCount] = {};
        return;
    }
}

bool GameState::HasFiringRangeObserver() const
{
    if (!c_pfnFiringRange) return false;
    for (uint32_t i = m_ObserverCount; i-- > 0;)
        if (m_ObserverArray[i].m_pfnCallback == c_pfnFiringRange) return true;
    return false;
}

void GameState::Lock()
{
    ++m_StateLocks;
    QELASSERT(m_StateLocks >= 0);
}

void GameState::Unlock()
{
    --m_StateLocks;
    QELASSERT(m_StateLocks >= 0);
}

void GameState::Update()
{
    QELASSERT(m_StateLocks == 0);
    m_bChanged = 0;
    if (m_State == m_NotifiedState) return;
    // Recorded before the callbacks: a state that an observer requests during the round differs
    // from this value and is told by the next Update.
    m_NotifiedState = m_State;
    // Observers remove themselves while they are told (the last entry moves into the freed place):
    // walking the live array would skip the moved one. The round walks a copy taken before the
    // first call, so an observer removed during it is still called once if not yet reached.
    const uint32_t uCount = m_ObserverCount;
    Observer observers[kMaxObservers];
    for (uint32_t i = 0; i < uCount; ++i) observers[i] = m_ObserverArray[i];
    for (uint32_t i = 0; i < uCount; ++i) observers[i].m_pfnCallback(observers[i].m_pContext);
}

GameState* GameState::Reset()
{
    m_bChanged = 1;
    m_NotifiedState = kGameState_Boot;
    m_State = kGameState_Attract;
    m_StateLocks = 0;
    // Observers are dropped without a call and must register again to be told of later changes.
    m_ObserverCount = 0;
    for (Observer& observer : m_ObserverArray) observer = {};
    c_pInstance = this;
    return this;
}

HRESULT ScriptGameStateHook(QelScript::Stack& stack)
{
    GameState* pState = GameState::Get();
    if (!pState) {
        QelScript::ReportFailure("ScriptGameStateHook : *** FAILURE ***\n\t...there is no game state instance\n");
        return E_FAIL;
    }
    static const uint32_t c_uGameState = QelScript::HashName("GameState");
    QelScript::Text name;
    const HRESULT hr = stack[c_uGameState].GetText(name);
    if (XFAILED(hr)) return hr;
    for (int32_t i = 0; i < GameState::kGameState_Count; ++i) {
        // The index stays within 0 to 6, so GetName's invalid answer is never compared with the
        // script's text.
        if (QelStricmp(name.CStr(), GameState::GetName(i)) == 0) {
            pState->Set(i);
            return S_OK;
        }
    }
    QelScript::ReportFailure("ScriptGameStateHook : *** FAILURE ***\n\t...'%s' is not a valid game state\n", name.CStr());
    return E_FAIL;
}

HRESULT ScriptGameStateHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("GameState")};
    // The hook reports failure through its result, so the names are detached after a failed call
    // too.
    stack.AttachNames(c_names, 1);
    const HRESULT hr = ScriptGameStateHook(stack);
    stack.DetachNames();
    return hr;
}
