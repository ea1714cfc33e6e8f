#pragma once
// The gadget manager: owns one gadget of every kind for the whole match, the four aiming helpers
// the gadgets share, and the current gadget of the creature whose turn it is. The creature equips
// items through it and updates the current gadget through it once per logical frame; the AI, the
// HUD and the scripts reach the helpers and gadget data through it.
//
// Start loads the equipment data and makes the helpers (target, fuse time, aim angle, creature
// select) and then the gadgets of the kinds whose classes are in the program (0 to 32, 34 to 48,
// then 33), each started and added under the task tree's root. A kind without its class is
// reported once at Start and skipped: it never becomes current. Ids from outside (creatures,
// scripts, the panel, peers) are checked before anything changes: an equipment outside 0..70,
// an item without data or one whose kind has no gadget is reported and refused.
//
// Live state: the current kind and the allow-select byte (8 bytes), then the task object's flag.
// A restored kind that is not a built kind is reported and kind 0 becomes current.

#include "Grubs/Creatures/GrubControlRecord.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Game/Trackable.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstddef>
#include <cstdint>

class AimAngleHelper;
class BaseGadget;
class FuseTimeHelper;
class GadgetWatcher;
class GrubSelectHelper;
class StoryReader;
class TargetHelper;
struct GrubCollisionResponse;

struct GadgetManLive
{
    // The current gadget's kind; kGadget_Null at start.
    int32_t m_GadgetID;
    // The next Equip may replace a gadget that has deployed this turn.
    uint8_t m_AllowSelect;
    // The object spawner's creature carries a ghost or an object (from its arrival to the release),
    // for the HUD.
    uint8_t m_ObjectCarried;
    // A utility's use ended with more uses of the turn left.
    uint8_t m_MoreUses;
    uint8_t m_Pad;
};

static_assert(sizeof(GadgetManLive) == 8, "the gadget manager's run is 8 bytes");
static_assert(offsetof(GadgetManLive, m_AllowSelect) == 4 && offsetof(GadgetManLive, m_ObjectCarried) == 5 &&
              offsetof(GadgetManLive, m_MoreUses) == 6);

// What the creature statistics read of an item's gadget to build launch data.
struct GadgetLaunchInfo
{
    XString m_ResourceMesh;
    XString m_AttachmentPoint;
    XString m_HoldAnim;
    XString m_AimAnim;
    XString m_FireAnim;
    float m_fDeploymentTime = 0.0f;
};

class GadgetMan : public QelLiveLevel<BaseManager, GadgetManLive, 8>
{
    using LiveLevel = QelLiveLevel<BaseManager, GadgetManLive, 8>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Reports "c_pTheInstance == 0" when a second is made.
    GadgetMan();
    ~GadgetMan() override;

    static GadgetMan* GetInstance() { return c_pTheInstance; }

    void Start() override;
    uint32_t LogicalUpdate(uint32_t) override { return 33; }
    // Releases the equipment data.
    void OnKill() override;
    void OnPostRestore() override;
    // The live run.
    void RegisterLiveData() override;
    // The target, fuse time and aim angle helpers' runs, then the same three in the AI's snapshot
    // list.
    virtual void RegisterHelperLiveData();

    // Equips an item for the creature (its team, index, tracking handle, story and avatar handle;
    // an owner's handle passes to the gadget).
    void Equip(int32_t EquipID, int32_t nTeamIndex, int32_t nCreatureIndex, TrackableHandle tracking,
               uint32_t uStoryId, const AvatarHandle& holder);
    // The current gadget's frame; then hand-overs are followed and a finished gadget dropped.
    void UpdateGadget(GadgetUpdateRecord& record);
    // The item's launch keys of its "Gadget" tweaks; each failed read is reported.
    HRESULT LoadGadgetData(int32_t EquipID, GadgetLaunchInfo& out) const;
    // The current gadget may fill the holder's collision response.
    void ForwardPhysicsData(GrubCollisionResponse* pGadgetData);
    void FillCollisionResponse(GrubCollisionResponse* pGadgetData) { ForwardPhysicsData(pGadgetData); }
    // The AI's shot simulation with the item: its gadget joins the snapshot list.
    void RegisterEquipLiveData(int32_t EquipID);
    void AllowSelect() { m_live.m_AllowSelect = 1; }
    // A script forced an item on the creature: the current gadget is reset and no kind is
    // current until the creature equips again.
    void ForgetCurrentGadget();
    void ResetCurrentHelpers();

    // ---- Helper access for the HUD, the scripts and the AI.
    void SetTargetHelperState(uint32_t uState);
    void SetTargetPosition(float x, float y);
    void GetAimPose(const char*& pszAnim, float& fNormalised) const;
    float GetAimAngle(int32_t nFacing) const;
    void SetAimAngle(int32_t nFacing, float fDegrees);
    void BeginGrubSelect(uint32_t uTeam, int32_t nIndex);
    // As BeginGrubSelect with the first candidate shown at once; the flag is put back after.
    void BeginGrubSelectShown(uint32_t uTeam, int32_t nIndex);
    void StopGrubSelect();
    void SetGrubSelectFlags(bool bShowAtOnce, bool bEndAfterConfirm);
    bool IsGrubSelectActive() const;
    // The creature select helper's frame: true while a choice is open.
    bool UpdateGrubSelect();
    void SetWatcherListener(GadgetWatcher* pListener);

    // The payload manager's two broadcasts over its pools.
    void BroadcastRoundEndDecided();
    void BroadcastArm();
    // The current gadget's "SoldierManualDetonate" for a turn creature of the class "Soldier".
    bool IsSoldierDetonation() const;
    // A story about the holder of the current gadget, read from the reader: a shock lets an
    // anchored rope go. True when the gadget took it.
    bool OnHolderShock(StoryReader& reader);

    // ---- State.
    int32_t GetGadgetID() const { return m_live.m_GadgetID; }
    bool IsAllowSelect() const { return m_live.m_AllowSelect != 0; }
    bool IsObjectCarried() const { return m_live.m_ObjectCarried != 0; }
    bool HasMoreUses() const { return m_live.m_MoreUses != 0; }
    void SetObjectCarried(bool bOn) { m_live.m_ObjectCarried = bOn ? 1 : 0; }
    void SetMoreUses(bool bOn) { m_live.m_MoreUses = bOn ? 1 : 0; }
    BaseGadget* GetCurrentGadget() const;
    // Null for a kind outside 0..48 or one without its class.
    BaseGadget* GetGadget(int32_t nKind) const;
    TargetHelper* GetTargetHelper() const { return m_pTargetHelper; }
    FuseTimeHelper* GetFuseTimeHelper() const { return m_pFuseTimeHelper; }
    AimAngleHelper* GetAimAngleHelper() const { return m_pAimAngleHelper; }
    GrubSelectHelper* GetGrubSelectHelper() const { return m_pGrubSelectHelper; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }

private:
    void CreateHelpers();
    void CreateGadgets();
    void AdoptChild(TaskObject* pChild);
    // The kind of an item that may be equipped; kGadget_Max (reported) otherwise.
    int32_t CheckedKind(int32_t EquipID) const;

    BaseGadget* m_Gadgets[kGadget_Max] = {};
    QelPtr<BaseGadget> m_apOwned[kGadget_Max];
    QelPtr<TargetHelper> m_pTargetHelper;
    QelPtr<FuseTimeHelper> m_pFuseTimeHelper;
    QelPtr<AimAngleHelper> m_pAimAngleHelper;
    QelPtr<GrubSelectHelper> m_pGrubSelectHelper;
    bool m_bEnabled = true;
    bool m_bEquipDataLoaded = false;

    static inline GadgetMan* c_pTheInstance = nullptr;
};
