#pragma once
// The one coarse state of the whole game. Any part of the game may request a state; the game flow
// reads it to choose its next step and, at fixed points, tells the registered observers of the
// change (Update). Exit is terminal: once the game is exiting no request changes the state.
//
// Several requests between two updates are seen by the observers as one change, to the last
// accepted state; a request that returns to the notified state before the next update is not
// seen at all.

#include "XBase/QelTypes.h"

#include <cstdint>

namespace QelScript {
class Stack;
}

class GameState
{
public:
    enum eGameState : int32_t
    {
        kGameState_Boot = 0,
        kGameState_Attract = 1,
        kGameState_TrcCheck = 2,
        kGameState_FrontEnd = 3,
        kGameState_InMatch = 4,
        kGameState_Restart = 5,
        kGameState_Exit = 6,
        kGameState_Count = 7,
    };

    using ObserverCallback = void (*)(void* pContext);

    static constexpr uint32_t kMaxObservers = 5;

    // The process-wide instance; it designates the one static object from program start, and
    // can be cleared and set again.
    static GameState* Get() { return c_pInstance; }
    static void ClearInstance() { c_pInstance = nullptr; }

    int32_t GetState() const { return m_State; }
    bool IsState(int32_t State) const { return m_State == State; }
    bool IsNotifiedState(int32_t State) const { return m_NotifiedState == State; }
    bool IsChanged() const { return m_bChanged != 0; }

    // A request: the current state leaves the flag alone; otherwise the state changes unless the
    // game is exiting, and the flag is set either way.
    void Set(int32_t State);
    // "kGameState_Boot" ... "kGameState_Exit"; any other value is reported and gives
    // "[INVALID GAMESTATE]".
    static const char* GetName(int32_t State);

    // A pair already registered is not added again; a sixth observer is reported and not added.
    void AddObserver(ObserverCallback pfnCallback, void* pContext);
    // Removes the last-registered observer with this callback; the last observer takes its
    // place, so the order of the others is not kept.
    void RemoveObserver(ObserverCallback pfnCallback);
    uint32_t GetObserverCount() const { return m_ObserverCount; }
    // Whether the landscape editor's firing range is registered as an observer, searching from
    // the last one; false until the editor names its callback.
    bool HasFiringRangeObserver() const;
    // The callback the landscape editor's firing range registers (null: none in the program).
    static void SetFiringRangeCallback(ObserverCallback pfnCallback) { c_pfnFiringRange = pfnCallback; }

    // Observers are notified only while no lock is held.
    void Lock();
    void Unlock();

    // Clears the flag and, when the state differs from the notified one, notifies every observer
    // registered when the round starts, in registration order; an observer removed during the
    // round is still called once if not yet reached. Called by the game flow only.
    void Update();

    // The initial values (changed, Boot notified, Attract, no locks, no observers); this object
    // becomes the instance.
    GameState* Reset();

private:
    struct Observer
    {
        ObserverCallback m_pfnCallback;
        void* m_pContext;
    };

    static GameState* c_pInstance;
    static inline ObserverCallback c_pfnFiringRange = nullptr;

    uint8_t m_bChanged = 1;
    int32_t m_NotifiedState = kGameState_Boot;
    int32_t m_State = kGameState_Attract;
    int32_t m_StateLocks = 0;
    uint32_t m_ObserverCount = 0;
    Observer m_ObserverArray[kMaxObservers] = {};
};

// The script hook that requests a state by name: its argument "GameState" (text) is compared with
// the state names without regard to case ("kgamestate_inmatch"). Without a game state instance, or
// for a text that names no state, it reports and answers E_FAIL; an argument that cannot be read
// as text answers the reader's failure. ScriptGameStateHook reads a frame whose argument names are
// attached; the thunk (the hook table's entry) attaches them for the call.
HRESULT ScriptGameStateHook(QelScript::Stack& stack);
HRESULT ScriptGameStateHookThunk(QelScript::Stack& stack);
