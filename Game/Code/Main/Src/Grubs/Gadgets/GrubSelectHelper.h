#pragma once
// Lets the player choose which creature of the team acts: it shows one selectable creature as the
// candidate, moves to the next on "FuseNext", confirms on "Fire" or as soon as the player walks,
// makes the confirmed creature the turn's creature and waits for the confirming key's release
// before it lets the input go. While it shows a candidate it keeps an activity for the cameras
// and commentary (500 ms with the interest "GrubSelectNew", then renewed with "GrubSelectOld").
//
// States: 0 idle, 1 waiting for the first press, 2 choosing, 3 confirmed (waiting for the
// release). Flag bit 0 shows the first candidate at once; flag bit 1 goes idle after a choice
// instead of waiting for a new first press. A creature is selectable while it is alive, has a turn
// and is not knocked out (the team logic's marks).
//
// The gadget manager makes one for the match and drives it every frame. Live state: the 56 bytes
// below, then the task object's flag. Its position is the camera's to track (Pos2, Pos3).

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

struct GrubSelectHelperLive
{
    // Inputs 0 "Fire", 1 "FuseNext", 2 "WalkLeftRight".
    PropertyInput<3> m_Input;
    uint32_t m_User;
    uint8_t m_Flags;
    uint8_t m_Pad[3];
    uint32_t m_State;
    uint32_t m_uCurrentTeamIndex;
    int32_t m_CreatureIndex;
    // -1 none.
    int32_t m_ActivityId;
    XVector2f m_Position;
    // Game time in ms; 0xFFFFFFFF none.
    uint32_t m_Expiry;
};

static_assert(sizeof(GrubSelectHelperLive) == 56, "the creature select helper's run is 56 bytes");
static_assert(offsetof(GrubSelectHelperLive, m_User) == 20 && offsetof(GrubSelectHelperLive, m_Flags) == 24 &&
                  offsetof(GrubSelectHelperLive, m_State) == 28 && offsetof(GrubSelectHelperLive, m_ActivityId) == 40 &&
                  offsetof(GrubSelectHelperLive, m_Expiry) == 52,
              "the creature select helper's run keeps its field order");

class GrubSelectHelper : public QelLiveLevel<BaseEntity, GrubSelectHelperLive, 56>
{
    using LiveLevel = QelLiveLevel<BaseEntity, GrubSelectHelperLive, 56>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kState_Idle,
        kState_Waiting,
        kState_Choosing,
        kState_Confirmed,
    };
    static constexpr uint8_t kFlag_ShowAtOnce = 1 << 0;
    static constexpr uint8_t kFlag_EndAfterConfirm = 1 << 1;
    static constexpr uint32_t kActivityLife = 500;
    static constexpr uint32_t kNode = 9;
    static constexpr const char* kInputName = "GrubSelectHelper";

    GrubSelectHelper();
    ~GrubSelectHelper() override;

    // Flags and state 0, a new linker user and the handler "GrubSelectHelper" registered for it.
    void Start() override;
    // A restored run whose state, team or index does not fit is reported and reset.
    void OnPostRestore() override;
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    virtual XVector3f GetPosition() const { return {m_live.m_Position.x, m_live.m_Position.y, 0.0f}; }
    virtual void SetPosition(float x, float y) { m_live.m_Position = {x, y}; }

    // Starts a choice in the team at the creature.
    void Begin(uint32_t uTeam, int32_t nIndex);
    // One frame; true while a choice is open (states 2 and 3).
    bool Update();
    // Abandons a choice (not while the AI simulates).
    void Stop();
    void SelectNext();
    // For the computer players: moves forward to the creature and answers the moves it took (0
    // when it is not selectable; the team size when it is never reached).
    uint32_t CountStepsTo(int32_t nTarget);
    // Whether a choice of the team would take the creature: alive, with a turn, not knocked out.
    static bool CanSelect(uint32_t uTeam, int32_t nIndex);

    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);
    void ResetInput() { m_live.m_Input.Reset(); }

    const GrubSelectHelperLive& GetLive() const { return m_live; }
    uint32_t GetState() const { return m_live.m_State; }
    bool IsActive() const { return m_live.m_State == kState_Choosing || m_live.m_State == kState_Confirmed; }
    uint8_t GetFlags() const { return m_live.m_Flags; }
    void SetFlags(uint8_t uFlags) { m_live.m_Flags = uFlags; }
    int32_t GetCreatureIndex() const { return m_live.m_CreatureIndex; }
    uint32_t GetUser() const { return m_live.m_User; }

private:
    void SelectCreature(uint32_t uTeam, int32_t nIndex);
    void KeepActivity(const char* pszInterest);
    void EndActivity();
    void AdvanceState();
    void ShowCandidate();
    void Confirm();
    bool IsSelectable(int32_t nIndex) const;
    bool IsBarred(int32_t nIndex) const;
    void ShowHudComponent(bool bOn) const;

    // The linker user registered at Start; a restore may bring another one into the run.
    bool m_bInputRegistered = false;
    uint32_t m_uRegisteredUser = 0;
};
