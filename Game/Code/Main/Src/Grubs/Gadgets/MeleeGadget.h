#pragma once
// The base of every gadget that strikes at close range. It owns a small circular sensor body that
// follows the holder at a fixed offset on the side it faces. Fire starts a swing; after
// "LaunchDelay" the blow walks the contacts the physics step recorded for the sensor, keeps the
// bodies that may be struck and were not struck yet in this use, and hands each a story: the
// gadget's own story with the kind's words and a push direction. The struck body's entity reads
// damage and push from the rule grammar; this class computes neither. "ResetDelay" follows, then
// another deployment of the same turn or the completion.
//
// The kinds change the story words, the push direction, the reactions to a hit or a miss, the
// effects on struck creatures, and in some kinds a state handler or the whole hit processing.
//
// Live state: the 140-byte run below, then the base gadget's block (353 bytes). The sensor is the
// gadget's own body (an owner's handle); the hit list holds copies. A restored state outside 0..4
// or a handle beyond the avatar table is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct Interaction;

struct MeleeGadgetLive
{
    static constexpr uint32_t kMaxHits = 15;

    // The sensor body; invalid until Start.
    AvatarHandle m_Sensor;
    // The bodies struck in the current use; an empty entry has no ident.
    PropertyArray<AvatarHandle, kMaxHits> m_HitList;
    int32_t m_State;
    // Milliseconds; drops by 33 each update.
    uint32_t m_Timer;
    // The current blow touched a strikable body.
    uint8_t m_bTouched;
    // A creature was struck in the current use: objects are no longer pushed.
    uint8_t m_bGrubHit;
    uint8_t m_Pad[2];
};

static_assert(sizeof(MeleeGadgetLive) == 140, "the melee gadget's run is 140 bytes");
static_assert(offsetof(MeleeGadgetLive, m_Sensor) == 0 && offsetof(MeleeGadgetLive, m_HitList) == 8 &&
                  offsetof(MeleeGadgetLive, m_State) == 128 && offsetof(MeleeGadgetLive, m_Timer) == 132 &&
                  offsetof(MeleeGadgetLive, m_bTouched) == 136 && offsetof(MeleeGadgetLive, m_bGrubHit) == 137,
              "the melee gadget's run keeps its field order");

class MeleeGadget : public QelLiveLevel<BaseGadget, MeleeGadgetLive, 140>
{
    using LiveLevel = QelLiveLevel<BaseGadget, MeleeGadgetLive, 140>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eMeleeState : int32_t
    {
        kMelee_Ready,
        kMelee_Swing,
        kMelee_Recover,
        kMelee_Finish,
        kMelee_Done,
        kMelee_Max
    };

    static constexpr uint32_t kMaxHits = MeleeGadgetLive::kMaxHits;
    // Fire reads pressed: the press latches of the gadget's input record.
    static constexpr uint8_t kInputPressed = 0x20 | 0x80;
    // The sensor senses every response of its sensor kind as an overlap, never as a collision.
    static constexpr uint32_t kSensorResponses = 0x1FF;

    // Destroys the sensor body.
    ~MeleeGadget() override;

    // ---- Task object and entity.

    // The base's start; a new sensor body (circle, no entity, sensor "MeleeSensor"), out of the
    // physics step; timer 0, no hits, state Ready.
    void Start() override;
    void OnPostRestore() override;
    // The base's data, then the run.
    void RegisterLiveData() override;
    // The sensor's impact sound becomes "ImpactSound" while the gadget has tweaks.
    void UpdateCollisionInfo() override;

    // ---- Base operations.

    // The sensor out of the step, no hits, state Done.
    void Reset() override;
    // The sensor's tags and radius; no hits, state Ready.
    void ReleaseControls() override;
    // State Finish.
    void ResetHelpers() override;
    // Algorithms of the swing: the timer, the sensor's place, the state's handler, the base tail.
    void Update(GadgetUpdateRecord& record) override;
    // Ready becomes Finish.
    void OnTurnEnding() override;

    // ---- The melee operations, in slot order.

    virtual void Advance(GadgetUpdateRecord& record);
    virtual void UpdateReady(GadgetUpdateRecord& record);
    virtual void UpdateSwing(GadgetUpdateRecord& record);
    virtual void UpdateRecover(GadgetUpdateRecord& record);
    virtual void UpdateFinish(GadgetUpdateRecord& record);
    // The blow: story, push, the hits, the hit or miss reaction, the story released.
    virtual void Strike(GadgetUpdateRecord& record);
    // Walks and empties the sensor's contacts. A story of kNone pushes nothing.
    virtual void ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY);
    virtual void BeginSwing(GadgetUpdateRecord& record);
    virtual void EndSwing(GadgetUpdateRecord& record);
    // The push direction; the base leaves it as the caller preset it (zero).
    virtual void GetPushDelta(const GadgetUpdateRecord& /*record*/, XVector2f& /*out*/) {}
    // The blow's story; the base leaves it as the caller preset it (kNone).
    virtual void MakeHitStory(uint32_t& /*uStory*/) {}
    // "StaticAspects".
    virtual XString GetSensorAspects();
    virtual void OnStrikeHit() {}
    virtual void OnStrikeMiss() {}
    virtual void OnGrubHit(float /*x*/, float /*y*/, AvatarHandle /*grub*/) {}
    // The sensor beside the holder, by the facing.
    virtual void PlaceSensor(const GadgetUpdateRecord& record, const XVector2f& holder);

    // ---- Accessors of the payload kinds on this base.

    // A copy of the sensor handle (the stored key, or the slot's current key for the owner's).
    AvatarHandle GetSensorHandle() const;
    void SetState(int32_t nState) { m_live.m_State = nState; }
    void SetTimer(uint32_t uTimer) { m_live.m_Timer = uTimer; }
    bool IsTimerDone() const { return m_live.m_Timer == 0; }

    int32_t GetState() const { return m_live.m_State; }
    uint32_t GetTimer() const { return m_live.m_Timer; }
    bool IsTouched() const { return m_live.m_bTouched != 0; }
    bool IsGrubHit() const { return m_live.m_bGrubHit != 0; }
    const MeleeGadgetLive& GetMeleeLive() const { return m_live; }

protected:
    // The turn statistics' mark of a turn ended by a hurt creature.
    static bool IsTurnEndedByHurt();
    // A countdown step: 33 or less becomes 0, else it drops by 33.
    static uint32_t CountDown(uint32_t uTimer) { return uTimer <= 33 ? 0 : uTimer - 33; }
    // A story on the gadget's own story with the words, or kNone without stories.
    uint32_t MakeStory(const char* pszWords) const;
    static void ReleaseStory(uint32_t uStory);
    // The next contact of the body whose two bodies both still exist; false when the list is
    // empty (the walk empties it).
    static bool NextContact(AvatarHandle& body, Interaction& out);
    // The other body's response to this gadget's sensor.
    int32_t ResponseOf(const AvatarHandle& other) const;
    // The body lies on the side the holder faces: facing left needs the sensor right of the
    // body, any other facing at or left of it. With bHeight a body above the sensor passes.
    bool IsInFront(int32_t nFacing, const AvatarHandle& other, bool bHeight) const;
    // Takes the body into the hit list; false when it is there already or the list is full of
    // living bodies.
    bool TakeHit(const AvatarHandle& other);
    void ForgetHits();
    // A story on the blow's with "Shock-Range" 0, "Push-Range" 0 and the push, handed to the body.
    static void PushBody(const AvatarHandle& body, uint32_t uStory, float fPushX, float fPushY);
    // The sensor's hold flag (the physics step's update flag) on or off.
    void HoldSensor(bool bHold);
    // Permission bytes 1 to 7.
    static void ClearPermissions(GadgetUpdateRecord& record);
    // The first operation of the watcher's listener, when one is set.
    void NotifyResponded();
    // A text tweak ("" when it does not read).
    XString ReadText(const char* pszKey) const;
    // Seconds tweak as a timer value.
    uint32_t ReadDelay(const char* pszKey) const;
    // A fresh sensor-like body: circle kind, no entity, at rest, "MeleeSensor" sensing the
    // melee responses, out of the step.
    static void MakeSensorBody(AvatarHandle& body, float fMass);
    static void ReleaseBody(AvatarHandle& body);
    // While the AI simulates, the body takes part in its steps (the simulation puts it back
    // afterwards); once per simulation.
    static void AddBodyToSimulation(const AvatarHandle& body);
    // Whether the run holds; each value out of range is reported.
    bool IsSoundMeleeRun() const;
    // The aim angle helper's angle for the facing, in radians; 0 without a helper.
    float AimRadians(int32_t nFacing) const;
    // (sin r, cos r) of the aim for the facing, from the engine's table sine.
    XVector2f AimDirection(int32_t nFacing) const;
    // The aim helper's step with the record, and the HUD's aim marker (flag 2) placed from the
    // holder along the launch offset of the aim.
    void AimAndShowMarker(GadgetUpdateRecord& record);
    // The HUD's aim marker flags 2 (the marker) and 4 (the power bar).
    static void ShowAimMarker(bool bMarker, bool bPower);
    // The turn's position sound and an effect at a point; nothing while the AI simulates.
    static void PlayAtTurn(const char* pszEvent);
    static void PlayEffectAt(const char* pszEffect, float x, float y);
    // A persistent effect's handle let go: stopped at once and destroyed, then -1.
    static void ReleaseEffect(int32_t& nHandle);

    AvatarHandle& SensorBody() { return m_live.m_Sensor; }
    const AvatarHandle& SensorBody() const { return m_live.m_Sensor; }
    void SetTouched(bool bOn) { m_live.m_bTouched = bOn ? 1 : 0; }
    void SetGrubHit(bool bOn) { m_live.m_bGrubHit = bOn ? 1 : 0; }
    uint8_t GetFireInput() const { return GetInput().GetState(kInput_Fire); }
    bool IsFirePressed() const { return (GetFireInput() & kInputPressed) != 0; }

private:
    // The body this gadget made, kept outside the run: a restored block never decides what the
    // gadget destroys.
    AvatarHandle m_OwnSensor;
};

// Whether a restored handle names a slot of the avatar table (or none).
bool IsRestoredHandle(const AvatarHandle& handle);
