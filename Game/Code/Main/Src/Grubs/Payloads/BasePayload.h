#pragma once
// The base of every payload: what a gadget fires, drops or places (projectiles, animals, strikes,
// crates, barrels, mines). A payload is a physical entity with one avatar, one mesh child and one
// sound child. Payloads are never made on demand: the payload manager makes a pool of each kind
// when a round is set up and recycles them. A pooled payload is out of play (disabled, no avatar)
// or in play (launched, stepped by the physics, updated every logical frame) until it ends.
//
// Launch puts it in play from a launch record (PayloadParams) and its tuning, the "Payload" child
// of the launch's data tree (an equipment tree, or a standalone payload's). The update smooths the
// velocity, meets the water and the barrier below it, times out, applies wind and gravity, turns
// and places the mesh, and handles the contacts the physics recorded (bounce, stick, explode on
// impact). Detonate makes the explosion; End takes the payload out of play. Kinds override the
// virtual operations below and call the base version first unless their notes say otherwise.
//
// Live state: the 116-byte run below, then the physical entity's 41 bytes (157). The run holds no
// pointer: the data tree is found again through the tweak cache by its key and the watcher through
// the payload watcher cache by its identifier (OnPostRestore). A restored run is checked before it
// is used; a payload in play whose run does not hold is reported and taken out of play quietly.
//
// While the AI simulates a shot (g_SimulationMode) the payload stays disabled in the task tree and
// skips everything that is only seen or heard (mesh, sound, orientation, grace count, the touched
// mark); it moves exactly as in play.

#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Payloads/PayloadWatcher.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/RandomGenerator.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

class BaseMesh;
class StoryReader;

struct BasePayloadLive
{
    uint8_t m_Flags;
    uint8_t m_Flags2;
    uint8_t m_Zero[2];
    // kPayload_Max until the pool sets it.
    int32_t m_PayloadID;
    uint32_t m_StoryId;
    // The tweak-cache key of the launch's data tree; 0 for none.
    uint32_t m_GadgetHash;
    int32_t m_OwnerGrub;
    int32_t m_OwnerTeam;
    uint32_t m_LaunchTime;
    // Which "Payload" child of the tree (0: the first).
    uint32_t m_PayloadIndex;
    RandomGenerator m_Random;
    int32_t m_ActivityId;
    // Game time at which the payload times out; 0xFFFFFFFF never.
    uint32_t m_Deadline;
    uint32_t m_GraceCount;
    int32_t m_KindValueA;
    XVector2f m_PreviousPosition;
    XVector2f m_SmoothedVelocity;
    float m_WindFactor;
    float m_GravityFactor;
    float m_MagnetFactor;
    uint32_t m_Handle;
    float m_BounceAttenuation;
    // The tracking tag "Scen".
    int32_t m_SceneValue;
    // The watcher's identifier in the payload watcher cache; 0 for none.
    uint32_t m_WatcherId;
    uint8_t m_KindValueC;
    uint8_t m_Touched;
    uint8_t m_Zero2[2];
};

static_assert(sizeof(BasePayloadLive) == 116, "the payload's run is 116 bytes");
static_assert(offsetof(BasePayloadLive, m_Flags2) == 1 && offsetof(BasePayloadLive, m_PayloadID) == 4 &&
                  offsetof(BasePayloadLive, m_StoryId) == 8 && offsetof(BasePayloadLive, m_GadgetHash) == 12 &&
                  offsetof(BasePayloadLive, m_OwnerGrub) == 16 && offsetof(BasePayloadLive, m_OwnerTeam) == 20 &&
                  offsetof(BasePayloadLive, m_LaunchTime) == 24 && offsetof(BasePayloadLive, m_PayloadIndex) == 28 &&
                  offsetof(BasePayloadLive, m_Random) == 32 && offsetof(BasePayloadLive, m_ActivityId) == 52 &&
                  offsetof(BasePayloadLive, m_Deadline) == 56 && offsetof(BasePayloadLive, m_GraceCount) == 60 &&
                  offsetof(BasePayloadLive, m_KindValueA) == 64 &&
                  offsetof(BasePayloadLive, m_PreviousPosition) == 68 &&
                  offsetof(BasePayloadLive, m_SmoothedVelocity) == 76 &&
                  offsetof(BasePayloadLive, m_WindFactor) == 84 && offsetof(BasePayloadLive, m_GravityFactor) == 88 &&
                  offsetof(BasePayloadLive, m_MagnetFactor) == 92 && offsetof(BasePayloadLive, m_Handle) == 96 &&
                  offsetof(BasePayloadLive, m_BounceAttenuation) == 100 &&
                  offsetof(BasePayloadLive, m_SceneValue) == 104 && offsetof(BasePayloadLive, m_WatcherId) == 108 &&
                  offsetof(BasePayloadLive, m_KindValueC) == 112 && offsetof(BasePayloadLive, m_Touched) == 113,
              "the payload's run keeps its field order");

// What the payload manager hands the payload under the player's control once per update of the
// controlling gadget: a copy of the first word of the creature's control state, a spare word and
// four permissions, all 1 on entry. A payload clears the permissions it withdraws from the creature.
struct PayloadControlRecord
{
    uint32_t m_ControlWord = 0;
    uint32_t m_Spare = 0;
    uint8_t m_Permissions[4] = {1, 1, 1, 1};
};

class BasePayload : public QelLiveLevel<PhysicalEntity, BasePayloadLive, 116>
{
    using LiveLevel = QelLiveLevel<PhysicalEntity, BasePayloadLive, 116>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Flags.
    static constexpr uint8_t kFlag_InPlay = 0x01;
    static constexpr uint8_t kFlag_Facing = 0x02;           // flight behaviour "Facing"
    static constexpr uint8_t kFlag_Tumbling = 0x04;         // flight behaviour "Tumbling"
    static constexpr uint8_t kFlag_Explode = 0x08;          // impact behaviour "Explode"
    static constexpr uint8_t kFlag_Sticky = 0x10;           // bounce behaviour "Sticky"
    static constexpr uint8_t kFlag_StickyWithGravity = 0x20;
    static constexpr uint8_t kFlag_Vertical = 0x40;
    static constexpr uint8_t kFlag_InWater = 0x80;
    // Second flags.
    static constexpr uint8_t kFlag2_BelowCloud = 0x01;
    static constexpr uint8_t kFlag2_Upright = 0x02;         // settle behaviour "Upright"
    static constexpr uint8_t kFlag2_SpeechPreEmpted = 0x04;
    static constexpr uint8_t kFlag2_LaunchGrace = 0x08;
    static constexpr uint8_t kFlag2_ShapeInertia = 0x10;    // the avatar's inertia comes from its shape
    static constexpr uint8_t kFlag2_Landed = 0x20;          // the crate bots saw it come to rest

    // Updates of the launch grace.
    static constexpr uint32_t kGraceUpdates = 10;
    // The deadline of a payload that never times out.
    static constexpr uint32_t kNoDeadline = 0xFFFFFFFF;
    // Handles count the launches that ended in play in their upper half.
    static constexpr uint32_t kHandleGeneration = 0x10000;
    // Tuning numbers of larger magnitude are refused: single-precision products of such values
    // with masses and speeds leave the finite range within a few physics steps.
    static constexpr float kMaxTuning = 1.0e6f;

    BasePayload();
    ~BasePayload() override;

    BasePayload(const BasePayload&) = delete;
    BasePayload& operator=(const BasePayload&) = delete;

    // ---- Task object and entity.

    // Makes the mesh and sound children (replacing earlier ones) and hangs the ones that are task
    // objects at the top of the task tree.
    void Start() override;
    // Both passes.
    uint32_t GetUpdateMask() override { return 3; }
    uint32_t LogicalUpdate(uint32_t uGameClock) override { return Update(uGameClock); }
    // Checks the restored run, then finds the data trees and the watcher again.
    void OnPostRestore() override;
    // The physical entity's run, then the payload's.
    void RegisterLiveData() override;
    // "Source" (or "Target") and the payload's story name.
    void DescribeAsSource(StoryHelper& context) override;
    void DescribeAsTarget(StoryHelper& context) override;
    // The avatar's collision response (grace, sticky, explode, pre-empted speech; magnet factor,
    // bounce attenuation) and, in play, its impact sound; the physics asks before every step.
    void UpdateCollisionInfo() override;
    // After the physical entity: "TRad" 100, "Alli" the owner team, "Type" 4, "Scen" the scene
    // value; a poke of "Scen" sets the scene value.
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    // The blast, then a sticky payload takes back its "GravityFactor", "Restitution" and "Spin".
    void ApplyBlast(const XVector2f& vImpulse, float fTorque) override;

    // ---- The payload's own operations, in slot order.

    // The per-frame update at game time T; 1.
    virtual uint32_t Update(uint32_t uGameClock);
    // Play begins (every pooled payload: the sentry gun arms itself here), and the round's end is
    // decided. The play hook is named apart from the barrel's Arm, which lights a barrel's delayed
    // explosion: a barrel must not go off because play began.
    virtual void OnPlayBegins() {}
    virtual void OnRoundEndDecided() {}
    // Puts the payload in play. A launch while in play, without a story, without a data tree,
    // without the tree's "Payload" child of the index, with an unknown "CollisionShape" or
    // without a free avatar is reported and refused before anything changes: false, and the
    // payload stays out of play.
    virtual bool Launch(const PayloadParams& record);
    // The focused payload's control; nothing in the base.
    virtual void HandleInput(PayloadControlRecord& /*record*/) {}
    // Takes the payload out of play: the watcher hears of it first (while the payload is still in
    // play), then story, activity, mesh, sound and avatar go, the handle counts one more launch
    // (not in the AI's simulation) and the payload is disabled.
    virtual void End();
    // Drops by script or at random fill a kind's own fields; the base has none to give.
    virtual HRESULT CompleteDropParams(PayloadParams& /*record*/) { return E_FAIL; }
    virtual HRESULT CompleteCrateDropParams(PayloadParams& /*record*/) { return E_FAIL; }
    // The explosion, told by a story on the payload's own; nothing in water. The caller or the
    // kind ends the payload.
    virtual void Detonate();
    // A kind that goes off and stays in play for a while (a triggered mine, a burnt-down fuse)
    // says so here, for the AI's simulation to end its flight; the base never does.
    virtual bool HasGoneOff() const { return false; }
    // Marks the speech pre-empted (the collision response then carries it).
    virtual void PreEmptSpeech();
    // The crate interaction bot saw the payload come to rest against a crate (or, for a crate,
    // against what it lies on): the mark lasts until the next launch.
    void MarkLanded() { SetFlag2(kFlag2_Landed); }
    bool HasLanded() const { return HasFlag2(kFlag2_Landed); }
    virtual XString GetStoryName() const;
    // The mine's beep; nothing in the base.
    virtual void PlayCue() {}
    virtual XString GetMeshName() const;
    // The steps of the update.
    virtual void UpdateWater();
    virtual void UpdateTimeOut(uint32_t uGameClock);
    virtual void UpdateOrientation();
    virtual void UpdateMesh();
    virtual void UpdateGrace();
    virtual void UpdateInteractions();
    virtual void StorePosition();
    virtual void ApplyForces();
    virtual void OnInteraction(const Interaction& interaction);
    virtual void EndGrace();
    virtual void OnTimeOut() { End(); }
    virtual void OnEnterWater();
    virtual void OnEnterCloud() {}
    // The payload's flames after its blast ("FireCount", "FireLifeSpan", "FireSpread",
    // "FireIsInteresting"), not in the AI's simulation.
    virtual void SpawnFire();

    // ---- Set-up by the payload manager.

    // Once: a second kind, or kPayload_Max, is reported ("(m_Ld.m_PayloadID.Get() == kPayload_Max) &&
    // (PayloadID != kPayload_Max)") and refused.
    void SetPayloadID(int32_t PayloadID);
    // 0 is reported ("Handle != 0") and refused.
    void SetHandle(uint32_t uHandle);

    // ---- State.

    const BasePayloadLive& GetLive() const { return m_live; }
    bool IsInPlay() const { return (m_live.m_Flags & kFlag_InPlay) != 0; }
    bool IsInWater() const { return (m_live.m_Flags & kFlag_InWater) != 0; }
    bool HasFlag(uint8_t uFlag) const { return (m_live.m_Flags & uFlag) != 0; }
    bool HasFlag2(uint8_t uFlag) const { return (m_live.m_Flags2 & uFlag) != 0; }
    int32_t GetKind() const { return m_live.m_PayloadID; }
    // The payload's handle (kind x 43 + pool index, launches counted above bit 16). It hides the
    // entity's tracking handle, which is Trackable::GetHandle().
    uint32_t GetHandle() const { return m_live.m_Handle; }
    uint32_t GetStoryId() const { return m_live.m_StoryId; }
    uint32_t GetLaunchTime() const { return m_live.m_LaunchTime; }
    int32_t GetOwnerCreature() const { return m_live.m_OwnerGrub; }
    int32_t GetOwnerTeam() const { return m_live.m_OwnerTeam; }
    // The owner team; the owner creature becomes -1.
    void SetOwnerTeam(int32_t nTeam);
    uint32_t GetPayloadIndex() const { return m_live.m_PayloadIndex; }
    const QelScript::Datum* GetGadgetDatum() const { return m_pGadgetDatum; }
    const QelScript::Datum* GetPayloadDatum() const { return m_pPayloadDatum; }
    PayloadWatcher* GetWatcher() const { return m_pWatcher; }
    XVector2f GetSmoothedVelocity() const { return m_live.m_SmoothedVelocity; }
    XVector2f GetPreviousPosition() const { return m_live.m_PreviousPosition; }
    XVector3f GetRotation() const { return m_Rotation; }
    // The avatar's position (0, 0 without one, reported).
    XVector2f GetAvatarPosition() const { return GetAvatar().GetPosition(); }
    // The next value of the payload's own generator as (r & 0xFFFFFE) / 16777215: 0 <= value < 1.
    float RandomFloat() { return m_live.m_Random.NextFloat(); }
    BaseMesh* GetMesh() const { return m_pMesh; }
    BaseSound* GetSound() const { return m_pSound; }

    // The "Payload" child of a tree at an index (0: the first); null when there is none.
    static const QelScript::Datum* FindPayloadChild(const QelScript::Datum* pTree, uint32_t uIndex);

protected:
    // Readers of the payload's tuning, one key each. A failed read is reported ("XSUCCEEDED(Result)",
    // after the reader's own text) and leaves the output as the caller preset it; a number beyond
    // kMaxTuning is reported as well and left out.
    HRESULT ReadTuning(const char* pszKey, bool& bOut) const;
    HRESULT ReadTuning(const char* pszKey, int32_t& nOut) const;
    HRESULT ReadTuning(const char* pszKey, uint32_t& uOut) const;
    HRESULT ReadTuning(const char* pszKey, float& fOut) const;
    HRESULT ReadTuning(const char* pszKey, XString& out) const;
    HRESULT ReadTuning(const char* pszKey, XVector3f& vOut) const;
    HRESULT ReadTuning(const char* pszKey, uint8_t (&rgba)[4]) const;
    // The index of the value among the names, without regard to case.
    HRESULT ReadTuning(const char* pszKey, const char* const* ppNames, uint32_t uCount, uint32_t& uOut) const;

    // Plays the event on the sound child at the avatar; nothing without a sound or a name.
    void PlaySound(const char* pszEvent);
    // The mesh child's clips by name; each does nothing (or answers 0 or false) without a mesh
    // child or with an empty name.
    void PlayMeshAnim(const char* pszName, bool bLooping);
    void StopMeshAnim(const char* pszName);
    bool IsMeshAnimPlaying(const char* pszName) const;
    float GetMeshAnimTime(const char* pszName) const;
    float GetMeshAnimLength(const char* pszName) const;
    void SetMeshAnimSpeed(const char* pszName, float fSpeed);

    // The mesh's rotation (x, y, z); z is the in-plane orientation.
    void SetRotation(const XVector3f& vRotation) { m_Rotation = vRotation; }
    void SetFlag(uint8_t uFlag) { m_live.m_Flags |= uFlag; }
    void ClearFlag(uint8_t uFlag) { m_live.m_Flags = static_cast<uint8_t>(m_live.m_Flags & ~uFlag); }
    void SetFlag2(uint8_t uFlag) { m_live.m_Flags2 |= uFlag; }
    void ClearFlag2(uint8_t uFlag) { m_live.m_Flags2 = static_cast<uint8_t>(m_live.m_Flags2 & ~uFlag); }
    void SetGravityFactor(float fFactor) { m_live.m_GravityFactor = fFactor; }
    void SetWindFactor(float fFactor) { m_live.m_WindFactor = fFactor; }
    // Stops the payload where it is and lets it sink at half gravity (fused kinds in water).
    void SinkSlowly()
    {
        GetAvatar().SetVelocity({0.0f, 0.0f});
        m_live.m_GravityFactor = 0.5f;
    }
    // The launch grace counts again from 0.
    void ResetGraceCount() { m_live.m_GraceCount = 0; }
    // The sensor's response to the other avatar, -1 for none.
    int32_t ResponseOf(const AvatarHandle& other) const;
    // The payload is not simulated by the AI.
    static bool IsSeen() { return g_SimulationMode == 0; }
    // An effects manager handle detached and destroyed; the handle becomes -1.
    static void DestroyEffect(int32_t& nHandle);
    // The round's turn count (0 without round statistics).
    static int32_t GetTurnCount();
    // The payload's activity of the named interest level ("Payload", "MineMovement"), replacing
    // an earlier one; ClearInterest removes it. Neither while the AI simulates: the activity list
    // is not part of the simulated world.
    void SetInterest(const char* pszInterest);
    void SetInterestLevel(uint32_t uLevel);
    void ClearInterest();
    // The payload never times out.
    void ClearDeadline() { m_live.m_Deadline = kNoDeadline; }
    // A mesh of the payload's own besides its mesh child, started and hung at the top of the task
    // tree (null without the class); DropMesh takes it out of the tree again.
    static QelPtr<BaseMesh> MakeMesh();
    static void DropMesh(QelPtr<BaseMesh>& pMesh);
    // A sensing circle of the kind's own (the mine's zone, the magnet's range): the named sensor
    // with the aspects (the trigger's unless given), mass 1 and drag 1 (the physics pairs no two immovable bodies), no turning,
    // at the payload, not yet sensing and pushing nothing. Reported and left invalid without a
    // free avatar.
    void CreateSensingBody(AvatarHandle& body, const char* pszSensor, float fRadius, const char* pszAspects = "<Trigger>");
    // A second body's handle in a restored run: none, or an owner's of an avatar of the pool.
    static bool IsOwnedHandleRun(const AvatarHandle& handle);
    // After a restore: a second body's handle that names no body of this payload is reported with
    // the condition and forgotten, never released.
    void ForgetForeignBody(AvatarHandle& body, const char* pszCondition);
    // The placed kinds' push (their AdjustStoryPush): tilted upwards by a positive
    // "ArtificialExplosionPush", the push's unit direction gaining that much in y and scaled back
    // to the push's length.
    static void TiltPushUpwards(StoryReader& reader, XVector2f& vPush);
    // The base's explosion told by "Payload" and the given story name in place of the payload's.
    void DetonateAs(const char* pszStoryName);
    // Out of play without any call out: the run's story and avatar are dropped, released only
    // when they are this payload's own.
    void LeavePlayQuietly();
    // The payload's flames with the energy the fire manager gives them (-1: its own).
    void SpawnFireWithEnergy(int32_t nEnergy);
    // The children of a detonation: the tree's next "Payload" entry, launched through the payload
    // manager (the AI's while it simulates) with seeds, speeds and angles from the payload's own
    // generator.
    void SpawnChainedPayloads();
    // With "TravelTimeReplay" set, a recording replay gets the blast's place and the time from
    // the launch to it.
    void RecordTravelTime();

private:
    // Reads the enumerated behaviours into the flags (launch steps 19 to 22).
    void ReadBehaviours();
    // The avatar's body, sensor and mass properties from the tuning (launch steps 7 to 12); false
    // when no avatar could be made.
    bool SetUpAvatar(int32_t eShape, const PayloadParams& record);
    void SetUpMesh();
    // The launch's activity: the tuning's "Interest" or the record's default, unless the record
    // says the payload is of no interest.
    void TakeLaunchInterest(const PayloadParams& record);
    // Whether the restored run can be used; values that cannot are reported and put right.
    bool IsSoundRun();
    void ReleaseStory();
    // The avatar handle names a body in use that this payload owns.
    bool OwnsLiveBody() const;

    XVector3f m_Rotation = {0.0f, 0.0f, 0.0f};
    QelPtr<BaseMesh> m_pMesh;
    QelPtr<BaseSound> m_pSound;
    QelPtr<const QelScript::Datum> m_pGadgetDatum;
    // The "Payload" child; the tree keeps it alive.
    const QelScript::Datum* m_pPayloadDatum = nullptr;
    PayloadWatcher* m_pWatcher = nullptr;
};
