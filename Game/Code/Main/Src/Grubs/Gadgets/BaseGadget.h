#pragma once
// The base of every gadget: the weapon or tool a creature holds and uses on its turn. The gadget
// manager makes one gadget of each kind for the whole match; when a creature equips an item, the
// manager loads the item's tweaks into the gadget of the item's kind (LoadTweaks) and hands it the
// controls (ReleaseControls). The holder then updates it once per logical frame with its control
// record; each kind runs its own states and ends with this class's update tail.
//
// The base counts deployments against the item's limit, ends each use by the item's completion
// rule, watches the payloads it launched (through its Watcher, which payloads find by identifier
// in the payload watcher cache), runs a chained gadget for the host kinds (rope, parachute,
// jetpack), keeps its own three-input record fed by the logical input routing, and reads its
// tweaks from the "Gadget" child of the item's data tree.
//
// Live state: the 212-byte run below, then the task object's flag (213 bytes). The run holds no
// pointer: the data trees are found again through the tweak cache by their hashes, the holder's
// entity through its avatar handle (key 0 is the owner's handle, which the gadget destroys when
// it lets the holder go). A restored run is checked before anything indexes a table with it; a
// run that does not hold is reported and the gadget goes back to idle.
//
// While the AI simulates a shot (g_SimulationMode), the gadget changes its counters and flags as
// always but plays, shows and records nothing.

#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Payloads/PayloadWatcher.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Sound/BaseSound.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

class AimAngleHelper;
class FuseTimeHelper;
struct GrubCollisionResponse;
class GadgetWatcher;
class GrubPoser;
class GrubSelectHelper;
class HudMan;
class TargetHelper;

struct BaseGadgetLive
{
    static constexpr uint32_t kMaxWatched = 25;

    uint8_t m_Flags;
    uint8_t m_Pad1[3];
    // Inputs 0 "Fire", 1 "AltFire", 2 "EquipPanel".
    PropertyInput<3> m_Input;
    // The gadget's handler in the logical input routing.
    uint32_t m_InputNodeId;
    // kEquip_Max when none.
    int32_t m_EquipId;
    uint32_t m_EquipHash;
    uint32_t m_PoserHash;
    // 0 to 3, -1 without a holder.
    int32_t m_TeamIndex;
    // The holder's index in its team, -1 without a holder.
    int32_t m_CreatureIndex;
    AvatarHandle m_Holder;
    TrackableHandle m_HolderTracking;
    int32_t m_LoadedEquipId;
    uint32_t m_StoryId;
    uint32_t m_HolderStoryId;
    // The chained gadget's kind; kGadget_Max for none.
    int32_t m_ChainedGadgetID;
    uint32_t m_DeploymentsUsed;
    uint32_t m_DeploymentLimit;
    uint32_t m_PayloadsExpected;
    uint32_t m_PayloadsLaunched;
    uint32_t m_PayloadsFinished;
    uint32_t m_WatchedCount;
    // Launched payloads that have not ended; 0xFFFFFFFF in unused entries.
    PropertyArray<uint32_t, kMaxWatched> m_WatchedIds;
    uint8_t m_Active;
    uint8_t m_Pad2[3];
    XVector2f m_Position;
};

static_assert(sizeof(BaseGadgetLive) == 212, "the gadget's run is 212 bytes");
static_assert(offsetof(BaseGadgetLive, m_Input) == 4 && offsetof(BaseGadgetLive, m_InputNodeId) == 24 &&
                  offsetof(BaseGadgetLive, m_EquipId) == 28 && offsetof(BaseGadgetLive, m_EquipHash) == 32 &&
                  offsetof(BaseGadgetLive, m_PoserHash) == 36 && offsetof(BaseGadgetLive, m_TeamIndex) == 40 &&
                  offsetof(BaseGadgetLive, m_CreatureIndex) == 44 && offsetof(BaseGadgetLive, m_Holder) == 48 &&
                  offsetof(BaseGadgetLive, m_HolderTracking) == 56 && offsetof(BaseGadgetLive, m_LoadedEquipId) == 60 &&
                  offsetof(BaseGadgetLive, m_StoryId) == 64 && offsetof(BaseGadgetLive, m_HolderStoryId) == 68 &&
                  offsetof(BaseGadgetLive, m_ChainedGadgetID) == 72 && offsetof(BaseGadgetLive, m_DeploymentsUsed) == 76 &&
                  offsetof(BaseGadgetLive, m_DeploymentLimit) == 80 && offsetof(BaseGadgetLive, m_PayloadsExpected) == 84 &&
                  offsetof(BaseGadgetLive, m_PayloadsLaunched) == 88 && offsetof(BaseGadgetLive, m_PayloadsFinished) == 92 &&
                  offsetof(BaseGadgetLive, m_WatchedCount) == 96 && offsetof(BaseGadgetLive, m_WatchedIds) == 100 &&
                  offsetof(BaseGadgetLive, m_Active) == 200 && offsetof(BaseGadgetLive, m_Position) == 204,
              "the gadget's run keeps its field order");

// What the tweak readers hand the holder's poser, in the order of their keys.
struct GadgetMeshInfo
{
    XString m_ResourceMesh, m_AttachmentPoint;
    bool m_bAlwaysShowResourceMesh = false, m_bShowResourceMeshDuringFire = false;
};
struct GadgetHatInfo
{
    XString m_HatMesh, m_HatAttachmentPoint;
};
struct GadgetAnims
{
    XString m_Draw, m_Hold, m_Aim, m_PreFire, m_Fire, m_PreLoop, m_Loop, m_LeftRight;
};
struct GadgetSounds
{
    XString m_Equip, m_Hold;
};
// The shader value a kind paints on its holder: the shader, its parameter and a colour.
struct GadgetShaderParams
{
    XString m_Shader, m_Parameter;
    float m_afColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
struct GadgetFXInfo
{
    XString m_HoldFX, m_HoldFXLocator, m_PreFireFX, m_PreFireFXLocator, m_FireFX, m_FireFXLocator, m_LoopFX,
        m_LoopFXLocator;
    // The soldier's manual detonation effect, when it applies.
    XString m_Extra;
    // Degrees.
    float m_fParticleRotation = 0.0f;
};

class BaseGadget : public QelLiveLevel<BaseEntity, BaseGadgetLive, 212>
{
    using LiveLevel = QelLiveLevel<BaseEntity, BaseGadgetLive, 212>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Live flags.
    static constexpr uint8_t kFlag_InUse = 1 << 0;             // set by ReleaseControls; cleared by Complete and Reset
    static constexpr uint8_t kFlag_Finished = 1 << 1;          // the owner resets and drops the gadget
    static constexpr uint8_t kFlag_HandedOver = 1 << 2;        // the owner follows the chain
    static constexpr uint8_t kFlag_AutoSelectNextTurn = 1 << 3;  // the "AutoSelectNextTurn" tweak
    static constexpr uint8_t kFlag_Chained = 1 << 4;           // runs as another gadget's chained gadget

    // Inputs of the gadget's own record.
    static constexpr uint32_t kInput_Fire = 0;
    static constexpr uint32_t kInput_AltFire = 1;
    static constexpr uint32_t kInput_EquipPanel = 2;

    // What a targeting gadget plays when the target helper refuses a select.
    static constexpr const char* kTargetRejectSound = "Fracas/HUD/WP_Reject";

    // Nodes of the logical input routing: the gadget's, then the aim angle, fuse time, target and
    // creature select helpers'.
    static constexpr uint32_t kNode_Gadget = 5;
    static constexpr uint32_t kNode_AimAngle = 6;
    static constexpr uint32_t kNode_FuseTime = 7;
    static constexpr uint32_t kNode_Target = 8;
    static constexpr uint32_t kNode_GrubSelect = 9;
    // The name of the base's input handler.
    static constexpr const char* kInputName = "BaseGadget";

    // The turn statistics' turn flags that are the gadget-used and target-chosen marks; the
    // other marks and their fields are listed in this folder's DESIGN.md.
    static constexpr uint32_t kTurnMark_GadgetUsed = 0;
    static constexpr uint32_t kTurnMark_TargetChosen = 1;

    // What ends one use ("OnCompletion").
    enum eCompletion : uint32_t
    {
        kCompletion_RetreatTime,
        kCompletion_EndOfTurn,
        kCompletion_Deselect,
        kCompletion_Nothing,
        kCompletion_Reequip,
        kCompletion_Max
    };

    // The watcher that payloads report to; it forwards to its gadget.
    class Watcher final : public PayloadWatcher
    {
    public:
        explicit Watcher(BaseGadget& owner) : m_Owner(owner) {}
        uint32_t GetExpectedCount() override { return m_Owner.GetExpectedPayloadCount(); }
        uint32_t GetLaunchedCount() override { return m_Owner.GetLaunchedPayloadCount(); }
        void OnLaunch(uint32_t uPayload) override { m_Owner.OnPayloadLaunched(uPayload); }
        void OnEnd(uint32_t uPayload) override { m_Owner.OnPayloadFinished(uPayload); }

        // The computer player that follows the gadget; null until one is set.
        GadgetWatcher* GetListener() const { return m_pListener; }
        void SetListener(GadgetWatcher* pListener) { m_pListener = pListener; }

    private:
        BaseGadget& m_Owner;
        GadgetWatcher* m_pListener = nullptr;
    };

    // Registers the watcher with the payload watcher cache and takes an entry of the physics
    // manager's entity storage (reported when it is full, "Out of entity storage").
    BaseGadget();
    // Lets the holder go (an owned avatar is destroyed), and leaves the watcher cache, the input
    // routing and the entity storage.
    ~BaseGadget() override;

    BaseGadget(const BaseGadget&) = delete;
    BaseGadget& operator=(const BaseGadget&) = delete;

    // ---- Task object and entity.

    // Makes the deployment sound (without a cue), drops the watcher's listener and registers the
    // input handler "BaseGadget" under the gadget's node id, its watcher identifier.
    void Start() override;
    // Releases the gadget's stories and stops and drops the deployment sound.
    void OnKill() override;
    // Checks the restored run; then finds the data trees again by their hashes.
    void OnPostRestore() override;
    // The run, then every child's.
    void RegisterLiveData() override;
    // "Source" (or "Target") and the words of "StoryName".
    void DescribeAsSource(StoryHelper& context) override;
    void DescribeAsTarget(StoryHelper& context) override;
    // The holder's impact sound becomes "ImpactSound" while the gadget has tweaks and a holder.
    void UpdateCollisionInfo() override;
    // "Pos2" and "Pos3": the gadget's position.
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    // ---- The gadget's own operations, in slot order.

    // Back to idle: not in use, no holder, no stories, no chained gadget, input unlinked.
    virtual void Reset();
    // Loads an item: its equipment id and data tree, the holder's team and index, the holder's
    // avatar handle (an owner's handle passes to the gadget), tracking handle and story.
    virtual void LoadTweaks(int32_t nEquipId, const QelScript::Datum* pEquipData, int32_t nTeamIndex,
                            int32_t nCreatureIndex, const AvatarHandle& holder, TrackableHandle holderTracking,
                            uint32_t uHolderStoryId);
    virtual uint32_t GetPoserHash() const { return m_live.m_PoserHash; }
    // Hands the player's controls to the gadget: its input node on, the helpers' off, in use and
    // active. Kinds call it first and then switch on the helper nodes they use.
    virtual void ReleaseControls();
    // Drops the helpers' input: the target helper is marked reset and stopped, the aim angle and
    // fuse time helpers' records are reset, and their nodes switched off.
    virtual void ResetHelpers();
    // The common tail of every kind's update.
    virtual void Update(GadgetUpdateRecord& record);
    virtual void PlayDeploymentSound();
    virtual void StopDeploymentSound();
    // The holder's collision response, which the kinds that watch the holder's contacts fill.
    virtual void FillHolderPhysicsData(GrubCollisionResponse& /*record*/) {}
    virtual XVector3f GetPosition3() const { return {m_live.m_Position.x, m_live.m_Position.y, 0.0f}; }
    virtual void SetPosition3(const XVector3f& position) { SetPosition(position.x, position.y); }
    // Called by the update tail when the turn ends while the gadget is active.
    virtual void OnTurnEnding() {}
    virtual void SetPosition(float x, float y) { m_live.m_Position = {x, y}; }
    // The permissions that the payload under the player's control leaves the holder: ANDed into
    // the record's movement permissions and its permission byte 11.
    virtual void ApplyControlledPayload(GadgetUpdateRecord& record);
    // Tweak readers for the holder's look.
    virtual void GetMeshInfo(GadgetMeshInfo& out);
    virtual void GetHatInfo(GadgetHatInfo& out);
    virtual void GetAnims(GadgetAnims& out);
    virtual void GetSounds(GadgetSounds& out);
    // Kinds whose "DoesManipulateShader" is true override it; the base reports.
    virtual void GetShaderParams(GadgetShaderParams& out);
    virtual void GetFXInfo(GadgetFXInfo& out);
    // Payload watching.
    virtual uint32_t GetExpectedPayloadCount() const { return m_live.m_PayloadsExpected; }
    virtual uint32_t GetLaunchedPayloadCount() const { return m_live.m_PayloadsLaunched; }
    virtual void OnPayloadLaunched(uint32_t uPayload);
    virtual void OnPayloadFinished(uint32_t uPayload);
    virtual void OnFirstPayloadLaunched() {}
    virtual void OnAllPayloadsLaunched() {}
    virtual void OnFirstPayloadFinished() {}
    virtual void OnAllPayloadsFinished() {}

    // ---- Deployment and completion.

    // Deployments left, and the holder's state allows one (CanDeployInState).
    bool IsDeploymentAvailable(const GadgetUpdateRecord& record) const;
    // The turn goes on and deployments are left, whatever the holder does.
    bool HasDeploymentsLeft() const;
    // The "CanDeployWhile..." tweaks against the holder's jumping, walking and falling fast, and,
    // unless the AI simulates, the holder's readiness.
    bool CanDeployInState(const GadgetUpdateRecord& record) const;
    // Counts one deployment; the kinds test IsDeploymentAvailable first.
    void OnDeployment();
    // Ends one use by "OnCompletion".
    void Complete();

    // ---- Chained gadgets (the host kinds).

    // Runs the equipment as this gadget's chained gadget of the kind. A kind outside 0..48 or
    // without a gadget, or an equipment outside 0..70, is reported and changes nothing.
    void EquipChained(int32_t EquipID, int32_t GadgetID);
    // Updates the chained gadget, follows its hand-overs and drops it when it is finished.
    void UpdateChained(GadgetUpdateRecord& record);
    void HandOverToChained();

    // ---- Input.

    // One message of the logical input routing. Channels outside 0..85 and values that are not
    // finite are ignored: the messages of remote peers arrive here.
    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);
    // Forgets the table from channel to input; the next message builds it again (after the input
    // channels have been registered anew).
    static void ForgetInputChannels();

    // ---- Tweaks: one key of the "Gadget" child each. A failed read is reported
    // ("XSUCCEEDED(Result)") and leaves the output as the caller preset it.

    HRESULT ReadTweak(const char* pszKey, bool& bOut) const;
    HRESULT ReadTweak(const char* pszKey, int32_t& nOut) const;
    HRESULT ReadTweak(const char* pszKey, uint32_t& uOut) const;
    HRESULT ReadTweak(const char* pszKey, float& fOut) const;
    HRESULT ReadTweak(const char* pszKey, XString& out) const;
    HRESULT ReadTweak(const char* pszKey, XVector2f& vOut) const;
    HRESULT ReadTweak(const char* pszKey, XVector3f& vOut) const;
    HRESULT ReadTweak(const char* pszKey, uint8_t (&rgba)[4]) const;
    // The index of the value among the names.
    HRESULT ReadTweak(const char* pszKey, const char* const* ppNames, uint32_t uCount, uint32_t& uOut) const;

    // ---- Set-up by the gadget manager (each helper once: a second one is reported and taken).

    void SetTargetHelper(TargetHelper* pHelper);
    void SetFuseTimeHelper(FuseTimeHelper* pHelper);
    void SetAimAngleHelper(AimAngleHelper* pHelper);
    void SetGrubSelectHelper(GrubSelectHelper* pHelper);
    // The manager's table of its kGadget_Max gadgets, by kind.
    void SetGadgetTable(BaseGadget* const* ppGadgets) { m_ppGadgets = ppGadgets; }

    // ---- State.

    const BaseGadgetLive& GetLive() const { return m_live; }
    uint8_t GetFlags() const { return m_live.m_Flags; }
    bool HasFlag(uint8_t uFlag) const { return (m_live.m_Flags & uFlag) != 0; }
    bool IsActive() const { return m_live.m_Active != 0; }
    int32_t GetEquipId() const { return m_live.m_EquipId; }
    uint32_t GetDeploymentCount() const { return m_live.m_DeploymentsUsed; }
    uint32_t GetDeploymentLimit() const { return m_live.m_DeploymentLimit; }
    int32_t GetChainedGadgetID() const { return m_live.m_ChainedGadgetID; }
    const QelScript::Datum* GetEquipData() const { return m_pEquipData; }
    const QelScript::Datum* GetGadgetData() const { return m_pGadgetData; }
    const PropertyInput<3>& GetInput() const { return m_live.m_Input; }
    PropertyInput<3>& GetInput() { return m_live.m_Input; }
    Watcher& GetWatcher() { return m_Watcher; }
    BaseSound* GetDeploymentSound() const { return m_pDeploymentSound; }
    // The holder's avatar handle, and the entity that owns that body (null when the handle is
    // not valid).
    const AvatarHandle& GetHolderAvatar() const { return m_live.m_Holder; }
    BaseEntity* GetHolderEntity() const;
    // The holder's creature id in the team logic; -1 without a holder or a team logic.
    int32_t GetHolderCreatureId() const;
    // The holder creature's poser; null while the holder is unknown or has no creature.
    GrubPoser* GetHolderPoser() const;
    // The holder's body position; (0, 0) without a valid holder.
    XVector2f GetHolderPosition() const;
    int32_t GetEntityIndex() const { return m_nEntityIndex; }

    // ---- The holder's look (nothing while the AI simulates or without a holder poser).

    // The item's look on the holder for this frame, and its aim blend (1 minus the aim
    // helper's normalised angle).
    void ShowLookOnHolder();
    void ClearLookOnHolder();
    // The item's four particle effects ("PreFireFX", "FireFX", "HoldFX", "LoopFX" at their
    // locators, turned by "ParticleRotation") handed to the holder's poser.
    void StartHolderEffects();
    // The item's loop effect (the fourth of those) playing on the holder, or stopped.
    void StartHolderLoopEffect();
    void StopHolderLoopEffect();
    // The pose of a charge or the start of a shot, and the pose of a shot.
    void PlayFirstFirePose();
    void PlaySecondFirePose();
    // The replay highlight of a deployment: unless the replay plays back or the team's replay
    // text is set, a deployment event (kind 9) at the holder with the item's
    // "SuggestedReplayCam"; then the turn's replay mark.
    void StartReplay();

protected:
    // A restored deadline more than a day after the game clock cannot come from a tweak.
    static constexpr uint32_t kMaxRestoredDelay = 24u * 60u * 60u * 1000u;

    // While the AI simulates a shot (g_SimulationMode).
    static bool IsSimulating();
    // The turn ender's verdict ends the turn (Redo, Done or Abort): no use goes on.
    static bool IsTurnEnding();
    // The record's three movement permissions cleared: the holder stands while the gadget works.
    static void ClearMovement(GadgetUpdateRecord& record);
    // Whether a restored deadline lies within kMaxRestoredDelay of the game clock; reported when not.
    static bool IsRestoredDeadline(uint32_t uTime, const char* pszCondition);
    // The HUD manager; null while the AI simulates or without a HUD.
    static HudMan* FindHud();
    // Switches a node of the logical input routing on or off.
    static void SetInputNodeActive(uint32_t uNode, bool bActive);
    // A one-shot sound at the point (z 0); nothing while the AI simulates or without sounds.
    static void PlayOneShot(const char* pszEvent, const XVector2f& at);
    // Unless the id names one already, a new activity of the gadget (flag 1, the type); the id,
    // -1 when the activity manager has none to give (or the AI simulates).
    void AddGadgetActivity(int32_t& nActivity, int32_t nType) const;
    // The gadget's activity removed (nothing for -1); the id becomes -1.
    static void RemoveGadgetActivity(int32_t& nActivity);
    // kTargetRejectSound at the turn's position when the target helper refused the select (never
    // while the AI simulates).
    void PlayTargetRejectSound() const;
    // Announces a level's run to the property registry.
    static void RegisterRun(const void* pRun, size_t uBytes);
    // The gadget of a kind in the manager's table; null for a kind outside 0..48, without a table
    // or without a gadget.
    BaseGadget* GadgetOfKind(int32_t nKind) const;
    TargetHelper* GetTargetHelper() const { return m_TargetHelper; }
    FuseTimeHelper* GetFuseTimeHelper() const { return m_FuseTimeHelper; }
    AimAngleHelper* GetAimAngleHelper() const { return m_AimAngleHelper; }
    GrubSelectHelper* GetGrubSelectHelper() const { return m_pGrubSelectHelper; }
    void SetFlag(uint8_t uFlag) { m_live.m_Flags |= uFlag; }
    // The payloads a deployment launches in all (the all-launched and all-finished events).
    void SetExpectedPayloads(uint32_t uCount) { m_live.m_PayloadsExpected = uCount; }
    void ClearFlag(uint8_t uFlag) { m_live.m_Flags = static_cast<uint8_t>(m_live.m_Flags & ~uFlag); }

private:
    // The gadget's handler in the input linker: the item's handler data is the gadget. An input
    // event of one of the gadget's channels is taken; every other event goes on.
    static bool InputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    // The data trees of the stored hashes.
    void BindTweaks();
    // The helpers' part of loading an item: the target helper at the holder, the fuse time and
    // aim angle helpers at the creature's remembered values.
    void LoadHelperTweaks();
    // Whether a restored run can be used; each value out of range is reported.
    bool IsSoundRun() const;
    // Idle, with every value that indexes a table at its construction value.
    void ReturnToIdle();
    // Drops the holder: an owner's handle destroys its avatar.
    void ReleaseHolder();
    // Releases the gadget's story and the holder story (each back to ~0).
    void ReleaseStories();
    void SetHelperNodesActive(bool bActive);
    // The four helpers' input records back to their reset values.
    void ResetHelperInputs();

    Watcher m_Watcher;
    // This process's entity storage entry; -1 when unregistered.
    int32_t m_nEntityIndex = -1;
    // The input handler is registered with the routing under this node id; a restored run may
    // name another, and the gadget that goes must still take its own registration away.
    bool m_bInputRegistered = false;
    uint32_t m_uRegisteredNodeId = 0;
    BaseGadget* const* m_ppGadgets = nullptr;
    TargetHelper* m_TargetHelper = nullptr;
    FuseTimeHelper* m_FuseTimeHelper = nullptr;
    AimAngleHelper* m_AimAngleHelper = nullptr;
    GrubSelectHelper* m_pGrubSelectHelper = nullptr;
    QelPtr<const QelScript::Datum> m_pEquipData;
    // The "Gadget" child; the tree keeps it alive.
    const QelScript::Datum* m_pGadgetData = nullptr;
    QelPtr<BaseSound> m_pDeploymentSound;
};
