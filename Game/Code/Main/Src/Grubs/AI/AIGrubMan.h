#pragma once
// The computer players' logical input device. It registers the input source "AI", whose device
// has one action per logical channel (action i is channel i), and binds the eight game actions of
// every computer team's local user to the actions of the same name on it; so the turn logic, the
// gadgets and the creature read a computer creature's controls exactly as they read a person's.
// The turn processor writes the values (axes -1 .. +1, buttons 0 or 1).
//
// One source serves every computer team: only the team whose turn it is acts, since only its
// creature reads the game actions during its turn.
//
// The device also keeps the test clock of the AI's simulated moves: while the AI simulates, the
// game clock is this clock (GameClock, TaskMan.cpp), 33 ms a simulated step.

#include "Grubs/Users/InputSource.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstdint>

class Grub;
class AISimulationManager;

// The moves the movement graph tries.
enum eAIMove : uint32_t
{
    kAIMove_WalkLeft = 0,
    kAIMove_WalkRight = 1,
    kAIMove_JumpLeft = 2,
    kAIMove_JumpRight = 3,
    kAIMove_FlipLeft = 4,
    kAIMove_FlipRight = 5,
};

// The eight game actions, in the device's order.
enum eAIAction : uint32_t
{
    kAIAction_WalkLeftRight,
    kAIAction_AimUpDown,
    kAIAction_Fire,
    kAIAction_Jump,
    kAIAction_FuseTime,
    kAIAction_FuseNext,
    kAIAction_Cancel,
    kAIAction_TargetSelect,
    kAIAction_Count,
};

class AIGrubMan
{
public:
    static constexpr const char* kSourceName = "AI";
    static constexpr const char* kActionNames[kAIAction_Count] = {"WalkLeftRight", "AimUpDown", "Fire",     "Jump",
                                                                  "FuseTime",      "FuseNext",  "Cancel",   "TargetSelect"};
    static constexpr uint32_t kStep = 33;
    static constexpr const char* kAnyInputName = "AnyInput";

    // The "AI" device's source: the input source with nothing of its own.
    class LocalSource final : public InputSource
    {
    public:
        using InputSource::InputSource;
    };

    // A second device reports "(c_pTheInstance == 0) && \"AIGrubMan already instanced!\"".
    AIGrubMan();
    // The source leaves the input system's registry.
    ~AIGrubMan();
    AIGrubMan(const AIGrubMan&) = delete;
    AIGrubMan& operator=(const AIGrubMan&) = delete;

    static AIGrubMan* GetInstance() { return c_pTheInstance; }

    // Builds the device and its source (registered with the input system) and binds the eight
    // actions of each computer team's local user to it. A computer team without a local user is
    // reported ("uPeepIndex < kMaxPeeps") and left unbound: it presses nothing.
    void Init();

    InputSource* GetSource() const { return m_pSource; }
    InputDevice* GetDevice() const { return m_pSource ? m_pSource->GetDevice() : nullptr; }

    // One value by action index (a channel index); an index beyond the device's actions is
    // reported ("Index < GetDevice()->GetActionCount()") and changes nothing.
    void SetAction(uint32_t uIndex, float fValue);
    float GetAction(uint32_t uIndex) const;
    // Every action of the device to 0, not only the eight.
    void ReleaseAll();
    // The values take effect now: the user manager's update for the current team's local user,
    // then one GUI frame for its GUI user (none without one).
    void Flush();

    // The eight actions by number (eAIAction): the channel index, and the value. Another number
    // is reported ("false && \"Unrecognized action requested\"").
    uint32_t GetActionIndex(uint32_t uAction) const;
    void SetActionValue(uint32_t uAction, float fValue);
    float GetActionValue(uint32_t uAction) const;

    // ---- Simulated control of the active creature (inside a world snapshot only: they move the
    // real creature and step the real physics).

    // The fall test stops after this long.
    static constexpr uint32_t kFallTestCeiling = 2000;

    // Milliseconds of the current simulated test; the game clock while the AI simulates.
    uint32_t GetTestClock() const { return m_uTestClock; }
    void AdvanceTestClock() { m_uTestClock += kStep; }
    // The creature's own controls cleared (its control bytes keep their low three bits, both walk
    // controls 0) and the test clock back to 0.
    void ResetControls();
    // A move of the current creature from the start: its body placed there at rest, the creature
    // stable, one simulated step, its controls reset, then the move's input given to the creature
    // itself (walk -1 or +1; a jump: facing, jumping, forward; a flip: facing, walk, jumping,
    // backwards) and two more steps. Another kind is reported ("false && \"Invalid AI input
    // type.\"") and gives no input. The start is kept, as the move's record holds it.
    void BeginMoveTest(const XVector2f& vStart, uint32_t eMove);
    // One simulated step of the move: test clock + 33, the physics' step, the creature's update,
    // the simulation's hand-updated entities.
    void StepMoveTest();
    // One step of a fall of the current creature: a step's gravity of the round and the
    // creature's drag on its body, test clock + 33, the physics' step, the creature's update. The
    // body's position comes out; true once the creature is at or below the water level or more
    // than 2000 ms have passed.
    bool StepFallTest(XVector2f& vPosition);
    // The same for another creature (the one a simulated blast threw).
    bool StepFallTest(Grub& grub, XVector2f& vPosition);
    // A test of the current creature's gadget: the creature is the test creature, the test
    // clock 0.
    void BeginGadgetTest();
    // One simulated step of it: test clock + 33, the physics' step, the creature's update.
    void StepGadgetTest();
    Grub* GetTestGrub() const { return m_pTestGrub; }
    const XVector2f& GetTestStart() const { return m_vTestStart; }

private:
    bool IsActionNumberValid(uint32_t uAction) const;

    // The test creature's step with its physics, as StepMoveTest and StepFallTest share it.
    void StepTestGrub();

    XVector2f m_vTestStart = {0.0f, 0.0f};
    Grub* m_pTestGrub = nullptr;
    uint32_t m_uTestClock = 0;
    QelPtr<LocalSource> m_pSource;
    uint32_t m_auActionIndices[kAIAction_Count] = {};

    static inline AIGrubMan* c_pTheInstance = nullptr;
};
