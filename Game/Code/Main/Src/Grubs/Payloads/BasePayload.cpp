// The payload's life: its children, launch, end and the restore of its run.

#include "Grubs/Payloads/BasePayload.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

// Takes a pooled payload through one or more flights and brings its state back after a restore.
// Start gives it its mesh and sound; Launch checks the record, gets an avatar, and then rebuilds
// the flight state in m_live and the tuning pointers. End tells the watcher, lets go of what the
// flight held and leaves the object ready for another Launch. OnPostRestore works from m_live
// alone: it checks the values, looks the pointers up again and takes out of play a payload whose
// state cannot be used. The simulation mode chooses between two paths in Launch and End, since a
// simulated flight must not touch mesh, sound or activities.
GRUBS_IMPLEMENT_TASK_CLASS(BasePayload, PhysicalEntity, XEntityClass, &CLSID_BasePayload);

using QelScript::Datum;

namespace {

// The physics step's length: tuning given per second is multiplied by it once per update.
constexpr float kPayloadStep = 0.033f;
// The payload sensor's responses 0 "Landscape" to 8 "CavernBorderT".
constexpr uint32_t kPayloadCollideBits = 0x1FF;

// The two arrays run in parallel: the index found for a name picks the avatar kind, so "Box" gives
// 1 and kAS_Box. A further shape needs an entry in both and a larger count in Launch.
constexpr const char* const kPayloadShapes[] = {"Circle", "Box", "SpanArray"};
constexpr int32_t kPayloadShapeKinds[] = {kAS_Circle, kAS_Box, kAS_Compiled};

bool IsPayloadSimulating()
{
    return g_SimulationMode != 0;
}

// A new object of the class through the object manager, when it is a task object; it is started
// and hung at the top of the task tree while there is one.
template <class T>
QelPtr<T> MakePayloadChild(const GUID& clsid, const GUID& iid)
{
    const QelPtr<T> pChild = CreateGameObject<T>(clsid, iid);
    if (!pChild) return nullptr;
    if (const QelPtr<IXSerializable> pTask = QueryGameObject<IXSerializable>(pChild, IID_IXSerializable)) {
        // The first cast takes the raw interface out of the smart pointer, the second goes down to
        // the task object. It relies on the classes made here implementing IXSerializable through
        // TaskObject.
        TaskObject* pObject = static_cast<TaskObject*>(static_cast<IXSerializable*>(pTask));
        // The object is started before it is hung in the tree. With no root it is still started
        // and returned, held by the caller's pointer alone.
        pObject->Start();
        TaskMan* pTaskMan = TaskMan::GetInstance();
        if (pTaskMan && pTaskMan->GetRoot()) pTaskMan->AddChild(pTaskMan->GetRoot(), pObject);
    }
    return pChild;
}

// Takes an earlier child out of the task tree.
void DropPayloadChild(IXUnknown* pChild)
{
    TaskMan* pTaskMan = TaskMan::GetInstance();
    // With no child or no tree there is nothing to take out; clearing the pointer stays with the
    // caller.
    if (!pChild || !pTaskMan || !pTaskMan->GetRoot()) return;
    if (const QelPtr<IXSerializable> pTask = QueryGameObject<IXSerializable>(pChild, IID_IXSerializable))
        pTaskMan->Kill(static_cast<TaskObject*>(static_cast<IXSerializable*>(pTask)));
}

// Reports the condition when a value of a restored run does not hold.
bool CheckPayloadRun(bool bHolds, const char* pszCondition)
{
    // File and line are those of this helper for every caller, so the condition text is what tells
    // the failed checks apart. The result is passed on so that a check can stand inside an if.
    if (!bHolds) QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return bHolds;
}

// The limits are inclusive: 1000000 and -1000000 pass, 1000001 does not, nor does a NaN or an
// infinity.
bool IsUsableTuning(float fValue)
{
    return QelFinite(fValue) && fValue <= BasePayload::kMaxTuning && fValue >= -BasePayload::kMaxTuning;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

BasePayload::BasePayload()
{
    // These values mean "none" elsewhere: SetPayloadID accepts a kind only while kPayload_Max
    // stands here, ReleaseStory skips kNone, and ClearInterest removes no activity for -1.
    m_live.m_PayloadID = kPayload_Max;
    m_live.m_StoryId = StoryArchive::kNone;
    m_live.m_OwnerGrub = -1;
    m_live.m_OwnerTeam = -1;
    m_live.m_Random.Seed(0);
    m_live.m_ActivityId = -1;
    m_live.m_SceneValue = -1;
    m_live.m_KindValueC = 1;
}

BasePayload::~BasePayload()
{
    m_pMesh = nullptr;
    m_pSound = nullptr;
}

void BasePayload::Start()
{
    LiveLevel::Start();
    // The kind has to be set through SetPayloadID before the payload is started.
    QELASSERT(GetKind() != kPayload_Max);
    QelPtr<BaseMesh> pMesh = MakeMesh();
    QelPtr<BaseSound> pSound = BaseSound::Create();

    // The new children exist before the old ones go. On a first Start both members are null and
    // nothing is dropped; if no mesh could be made, m_pMesh becomes null, which the later users
    // test for.
    DropMesh(m_pMesh);
    if (m_pSound) m_pSound->Destroy();
    m_pMesh = pMesh;
    m_pSound = pSound;
}

void BasePayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // The run is registered as one block of addresses, the end being one past its last byte.
    // Whatever is added to the struct is therefore saved and restored as raw bytes.
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void BasePayload::SetPayloadID(int32_t PayloadID)
{
    // A second call is refused even when it names the same kind.
    if (m_live.m_PayloadID != kPayload_Max || PayloadID == kPayload_Max) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Ld.m_PayloadID.Get() == kPayload_Max) && (PayloadID != kPayload_Max)");
        return;
    }
    m_live.m_PayloadID = PayloadID;
}

void BasePayload::SetHandle(uint32_t uHandle)
{
    QELASSERT(uHandle != 0);
    if (uHandle != 0) m_live.m_Handle = uHandle;
}

void BasePayload::SetOwnerTeam(int32_t nTeam)
{
    // Without resetting the creature the run could pair it with a team that is not its own.
    m_live.m_OwnerTeam = nTeam;
    m_live.m_OwnerGrub = -1;
}

const Datum* BasePayload::FindPayloadChild(const Datum* pTree, uint32_t uIndex)
{
    if (!pTree) return nullptr;
    // The cursor carries the search from one match to the next. For index 2 the first call finds
    // child 0 and the loop runs twice; if the tree has fewer children the pointer turns null and
    // ends the loop. A null tree also gives null, so OnPostRestore can pass on a failed cache
    // lookup.
    uint32_t uCursor = 0;
    const Datum* pChild = pTree->FindNext("Payload", &uCursor);
    for (uint32_t u = 0; pChild && u < uIndex; ++u) pChild = pTree->FindNext("Payload", &uCursor);
    return pChild;
}

// ---- Launch ---------------------------------------------------------------------------------------

bool BasePayload::Launch(const PayloadParams& record)
{
    // Everything that can refuse the launch is checked before anything changes.
    if (IsInPlay()) {
        // A launch on top of another would replace the watcher without its OnEnd ever being
        // called.
        QelAssertFailed(__FILE__, __LINE__, "!IsInPlay()");
        return false;
    }
    if (record.m_StoryID == StoryArchive::kNone) {
        QelAssertFailed(__FILE__, __LINE__, "pDrop->m_StoryID != ~0u");
        return false;
    }
    if (!record.m_Array) {
        QelAssertFailed(__FILE__, __LINE__, "pDrop->m_Array != 0");
        return false;
    }
    const Datum* pEntry = FindPayloadChild(record.m_Array, record.m_PayloadIndex);
    if (!pEntry) {
        QelAssertFailed(__FILE__, __LINE__, "m_Entry != 0");
        return false;
    }
    // A shape that is missing or unknown makes the lookup fail, so uShape is used as an index only
    // after a name has matched.
    uint32_t uShape = 0;
    if (XFAILED(QelScript::ToIndex("CollisionShape", pEntry, kPayloadShapes, 3, uShape))) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Incorrect Shape Selected!\"");
        return false;
    }
    // The tuning readers take nothing but a key, so the entry must be in the members before
    // SetUpAvatar reads from it. If no avatar is to be had, both are cleared again and the payload
    // is left without tuning.
    m_pPayloadDatum = pEntry;
    m_pGadgetDatum = record.m_Array;
    if (!SetUpAvatar(kPayloadShapeKinds[uShape], record)) {
        m_pPayloadDatum = nullptr;
        m_pGadgetDatum = nullptr;
        return false;
    }

    // Plain assignment drops all flags of the previous flight. Of the second flags only the
    // inertia bit survives, because SetUpAvatar has just decided it: 0x32 (upright, landed, shape
    // inertia) becomes 0x10.
    m_live.m_Flags = kFlag_InPlay;
    m_live.m_Flags2 = static_cast<uint8_t>(m_live.m_Flags2 & kFlag2_ShapeInertia);

    // The payload's own story, on the launch's.
    ReleaseStory();
    if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive()) {
        // Enter and Leave belong together: the story opened under the launch's is closed at once,
        // and the identifier Leave returns is held until ReleaseStory. Without an archive the
        // identifier stays kNone.
        pArchive->Enter(record.m_StoryID);
        m_live.m_StoryId = pArchive->Leave();
    }
    m_live.m_OwnerGrub = record.m_OwnerGrub;
    m_live.m_OwnerTeam = record.m_OwnerTeam;
    m_live.m_LaunchTime = record.m_LaunchTime;
    m_live.m_PayloadIndex = record.m_PayloadIndex;
    // The key is what OnPostRestore uses to find the tree again, together with the payload index.
    m_live.m_GadgetHash = 0;
    TweakCache::Hash(record.m_Array, m_live.m_GadgetHash);

    SetFacing(record.m_Facing);
    SetHealth(record.m_Health);
    // The object is recycled, so damage still waiting from its last flight must not reach this
    // one.
    ClearPendingDamage();
    m_Rotation = {0.0f, -kQelPi / 2.0f, 0.0f};
    SetLabel(EquipTable::GetPayloadKindName(static_cast<uint32_t>(GetKind())));
    // Seeding from the record makes the payload's draws repeatable: the same seed gives the same
    // sequence.
    m_live.m_Random.Seed(record.m_Seed);

    // Zero, also what a failed read leaves, means no time-out. A launch at 12000 with a
    // "HardTimeOut" of 5000 gets the deadline 17000.
    uint32_t uTimeOut = 0;
    ReadTuning("HardTimeOut", uTimeOut);
    m_live.m_Deadline = uTimeOut != 0 ? record.m_LaunchTime + uTimeOut : kNoDeadline;
    // Reading into locals preset to 0 keeps a failed read from leaving the previous flight's
    // factors in the run.
    float fWindFactor = 0.0f;
    float fGravityFactor = 0.0f;
    ReadTuning("WindFactor", fWindFactor);
    ReadTuning("GravityFactor", fGravityFactor);
    m_live.m_WindFactor = fWindFactor;
    m_live.m_GravityFactor = fGravityFactor;

    if (!IsPayloadSimulating()) {
        if (const PhysicsMan* pMan = PhysicsMan::GetInstance()) QELASSERT(!pMan->IsSimulationRunning());
        SetUpMesh();
        Enable();
        TakeLaunchInterest(record);
    } else {
        if (const PhysicsMan* pMan = PhysicsMan::GetInstance()) QELASSERT(pMan->IsSimulationRunning());
        // The label was set afresh above, so the suffix does not pile up over repeated simulated
        // launches.
        SetLabel((GetLabel() + " (simulated)").CStr());
        Disable();
    }

    // This only adds bits, so it has to follow the reset of both flag bytes.
    ReadBehaviours();
    if (record.m_bLaunchGrace) SetFlag2(kFlag2_LaunchGrace);
    m_live.m_GraceCount = 0;

    XString aspects;
    ReadTuning("StaticAspects", aspects);
    Postmaster::SetupAvatarSensors(aspects.CStr(), GetAvatar());
    // SetUpAvatar left the update flag clear; it is raised once the sensor aspects are in place.
    GetAvatar().SetUpdateFlag();

    XString launchSound;
    ReadTuning("LaunchSound", launchSound);
    if (!IsPayloadSimulating()) PlaySound(launchSound.CStr());

    // The watcher hears of the launch once the payload is in play.
    m_pWatcher = record.m_pWatcher;
    m_live.m_WatcherId = m_pWatcher ? PayloadWatcherCache::GetIdentifier(m_pWatcher) : 0;
    // The handle passed here is the one OnEnd will get, as its launch count moves on only after
    // that call.
    if (m_pWatcher) m_pWatcher->OnLaunch(m_live.m_Handle);

    m_live.m_Touched = 0;
    float fMagnets = 0.0f;
    float fBounce = 0.0f;
    ReadTuning("AffectedByMagnets", fMagnets);
    ReadTuning("BounceAttenuation", fBounce);
    m_live.m_MagnetFactor = fMagnets;
    m_live.m_BounceAttenuation = fBounce;
    return true;
}

bool BasePayload::SetUpAvatar(int32_t eShape, const PayloadParams& record)
{
    // A body the AI's simulation kept (kAF_AutoSim) belongs to the simulation's bookkeeping now.
    if (GetAvatar().GetIdent() != kPAI_Invalid) GetAvatar() = AvatarHandle();
    CreateAvatar(eShape);
    AvatarHandle& avatar = GetAvatar();
    // No field of the run has changed yet, so a refusal here only has to leave an empty handle
    // behind.
    if (!avatar.IsValid()) {
        QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
        avatar = AvatarHandle();
        return false;
    }

    // Keys and values are tied by position: "Mass" is entry 3 and "AirResistance" entry 9 in the
    // calls below. Inserting a key shifts every later index. Values start at 0, which is what a
    // failed read leaves.
    float afValues[16] = {};
    static const char* const s_apszKeys[16] = {
        "CollisionRadius",      "CollisionWidth",       "CollisionHeight",      "Mass",
        "Restitution",          "AffectedByMagnets",    "Friction",             "GravityFactor",
        "WindFactor",           "AirResistance",        "Spin",                 "MinWaterDislodgeFlow",
        "WaterFlowCoefficient", "PushWaterCoefficient", "UnderwaterFriction",   "WaterPushForceCap"};
    for (uint32_t i = 0; i < 16; ++i) ReadTuning(s_apszKeys[i], afValues[i]);
    const float fRadius = afValues[0], fWidth = afValues[1], fHeight = afValues[2], fMass = afValues[3];

    // The bit may be left from an earlier launch with another shape. Circles and compiled shapes
    // set it again, a box does not, and the inertia at the end depends on it.
    ClearFlag2(kFlag2_ShapeInertia);
    if (eShape == kAS_Circle) {
        SetFlag2(kFlag2_ShapeInertia);
        avatar.SetRadius(fRadius);
    } else if (eShape == kAS_Box) {
        avatar.SetHalfSize(fWidth, fHeight);
    } else {
        SetFlag2(kFlag2_ShapeInertia);
        XString desc;
        ReadTuning("CollisionDesc", desc);
        PhysicsMan* pMan = PhysicsMan::GetInstance();
        // A negative result means the descriptor is not loaded yet, so it is loaded on first use
        // and found by later launches.
        if (pMan && pMan->FindDescriptor(desc.CStr()) < 0) pMan->LoadDescriptor(desc.CStr());
        avatar.SetDescriptor(desc.CStr());
    }

    avatar.SetSensor(g_uPayloadSensor);
    avatar.SetCollideBits(kPayloadCollideBits);
    avatar.ClearUpdateFlag();
    avatar.SetFlags(kAF_Active);

    avatar.SetPosition(record.m_Position);
    // The avatar's velocity is a distance per physics step: 300 per second becomes 300 * 0.033 =
    // 9.9.
    avatar.SetVelocity({record.m_Velocity.x * kPayloadStep, record.m_Velocity.y * kPayloadStep});
    avatar.SetAngle(0.0f);

    avatar.SetMass(fMass);
    avatar.SetElasticity(afValues[4]);
    // The avatar takes the share of speed that is kept, the tuning gives the share that is lost:
    // 0.02 becomes 0.98, and a missing key gives 1, no loss.
    avatar.SetDrag(1.0f - afValues[9]);
    avatar.SetFriction(afValues[6]);
    avatar.SetSpin(afValues[10]);
    avatar.SetWaterSpeed(afValues[11]);
    avatar.SetWaterDrag(afValues[12]);
    avatar.SetDisplacement(afValues[13]);
    avatar.SetWaterFriction(afValues[14]);
    avatar.SetMaxDrag(afValues[15]);
    // The computation takes no arguments and works from what the avatar holds, so shape and mass
    // must be set before it. A box gets the fixed value -1 instead.
    if (HasFlag2(kFlag2_ShapeInertia)) {
        avatar.ComputeWorkInertia();
    } else {
        avatar.SetWorkInertia(-1.0f);
    }
    return true;
}

void BasePayload::SetUpMesh()
{
    const XString meshName = GetMeshName();
    // GetMeshName is virtual, and an empty name is a valid answer for a kind without a mesh; no
    // instance is made then.
    if (!m_pMesh || meshName.IsEmpty()) return;
    XString layers;
    XString anim;
    ReadTuning("PayloadLayerNames", layers);
    ReadTuning("PayloadAnim", anim);
    // The resource must be named before an instance is made from it. End releases that instance
    // but keeps the mesh child for the next launch.
    m_pMesh->SetResourceName(meshName.CStr());
    m_pMesh->CreateMeshInstance(layers.CStr());
    m_pMesh->SetScale(1.0f, 1.0f, 1.0f);
    PlayMeshAnim(anim.CStr(), true);
}

void BasePayload::ReadBehaviours()
{
    static const char* const s_apszFlight[] = {"Fixed", "Facing", "Tumbling"};
    static const char* const s_apszImpact[] = {"Bounce", "Explode"};
    static const char* const s_apszBounce[] = {"Normal", "Sticky", "StickyWithGravity", "Vertical"};
    static const char* const s_apszSettle[] = {"Normal", "Upright"};
    static const uint8_t s_auFlightFlags[] = {0, kFlag_Facing, kFlag_Tumbling};
    static const uint8_t s_auBounceFlags[] = {0, kFlag_Sticky, kFlag_StickyWithGravity, kFlag_Vertical};

    // Index 0 is the plain behaviour of each table and adds no flag, so a failed read falls back
    // to it. "StickyWithGravity" has index 2 and sets 0x20. The counts passed must match the
    // tables, since the indices are used unchecked below.
    uint32_t uFlight = 0, uImpact = 0, uBounce = 0, uSettle = 0;
    ReadTuning("FlightBehaviour", s_apszFlight, 3, uFlight);
    ReadTuning("ImpactBehaviour", s_apszImpact, 2, uImpact);
    ReadTuning("BounceBehaviour", s_apszBounce, 4, uBounce);
    ReadTuning("SettleBehaviour", s_apszSettle, 2, uSettle);
    SetFlag(s_auFlightFlags[uFlight]);
    if (uImpact == 1) SetFlag(kFlag_Explode);
    SetFlag(s_auBounceFlags[uBounce]);
    if (uSettle == 1) SetFlag2(kFlag2_Upright);
}

// ---- End ------------------------------------------------------------------------------------------

void BasePayload::End()
{
    // The test on the flag keeps an End out of play from calling the watcher again.
    if (IsInPlay() && m_pWatcher) m_pWatcher->OnEnd(m_live.m_Handle);
    ClearFlag(kFlag_InPlay);
    ReleaseStory();
    ClearInterest();

    AvatarHandle& avatar = GetAvatar();
    if (!IsPayloadSimulating()) {
        if (m_pMesh) m_pMesh->ReleaseMeshInstance();
        if (m_pSound) m_pSound->Stop(BaseSound::kStop_Now);
        // The lower 16 bits stay and the upper half counts: 0x00005 becomes 0x10005, then 0x20005.
        // A handle kept from the ended flight therefore no longer matches.
        m_live.m_Handle += kHandleGeneration;
        avatar.Release();
    } else if (avatar.IsValid() && !avatar.HasFlag(kAF_AutoSim)) {
        avatar.Release();
    }
    Disable();
}

void BasePayload::SetInterest(const char* pszInterest)
{
    SetInterestLevel(GetInterestTweak(pszInterest));
}

void BasePayload::SetInterestLevel(uint32_t uLevel)
{
    if (IsPayloadSimulating()) return;
    // The run has room for one activity. Overwriting its identifier without removing the old
    // activity would leave that one in the list with nobody to remove it.
    ClearInterest();
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities) return;
    // The qualified name matters: a plain GetHandle would pass the payload's handle instead of the
    // entity's tracking handle.
    m_live.m_ActivityId = pActivities->AddActivity(Trackable::GetHandle());
    pActivities->SetActivityFlag(m_live.m_ActivityId, 1);
    pActivities->SetActivityType(m_live.m_ActivityId, static_cast<int32_t>(uLevel));
}

void BasePayload::TakeLaunchInterest(const PayloadParams& record)
{
    // What is launched keeps the world busy, so that the turn's end waits for it, until it ends
    // or its kind lets the activity go (a barrel or a mine at rest). Without it a bomb drop,
    // which ends its turn as it lets its bombs go, had them land in the next turn.
    if (!record.m_bInteresting) return;
    uint32_t uLevel = record.m_DefaultInterest;
    // The key is optional, so its presence is tested first; reading it blindly would report a
    // failure for each payload that does without it.
    if (m_pPayloadDatum && m_pPayloadDatum->FindPath("Interest")) {
        XString interest;
        ReadTuning("Interest", interest);
        uLevel = GetInterestTweak(interest.CStr());
    }
    // Level 0, from the tuning or the record, means that no activity is added.
    if (uLevel != 0) SetInterestLevel(uLevel);
}

void BasePayload::ClearInterest()
{
    // A simulated flight leaves the identifier as it is, since the activity it names belongs to
    // the real world.
    if (IsPayloadSimulating()) return;
    if (m_live.m_ActivityId != -1) {
        if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityId);
    }
    m_live.m_ActivityId = -1;
}

QelPtr<BaseMesh> BasePayload::MakeMesh()
{
    // BaseMesh has a class record of its own; a mesh is asked for as the task object it is.
    const QelPtr<IXSerializable> pMeshTask = MakePayloadChild<IXSerializable>(CLSID_BaseMesh, IID_IXSerializable);
    TaskObject* pMeshObject = pMeshTask ? static_cast<TaskObject*>(static_cast<IXSerializable*>(pMeshTask)) : nullptr;
    // The class is checked before the downcast, because the object was only asked for as an
    // IXSerializable.
    if (pMeshObject && pMeshObject->GetClass() && pMeshObject->GetClass()->IsKindOf(&BaseMesh::c_class))
        return QelPtr<BaseMesh>(static_cast<BaseMesh*>(pMeshObject));
    return nullptr;
}

void BasePayload::DropMesh(QelPtr<BaseMesh>& pMesh)
{
    // The mesh leaves the tree while the caller's pointer still holds it; the pointer is emptied
    // afterwards.
    if (pMesh) DropPayloadChild(static_cast<IXSerializable*>(pMesh.operator->()));
    pMesh = nullptr;
}

void BasePayload::CreateSensingBody(AvatarHandle& body, const char* pszSensor, float fRadius, const char* pszAspects)
{
    // Releasing first lets a kind call this again to replace its body without losing an avatar of
    // the pool.
    body.Release();
    body.Create(kAS_Circle, GetEntityIndex());
    if (!body.IsValid()) {
        QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
        body = AvatarHandle();
        return;
    }
    body.SetSpin(0.0f);
    body.SetAngle(0.0f);
    body.SetMass(1.0f);
    body.SetDrag(1.0f);
    body.SetWorkInertia(-1.0f);
    body.SetVelocity({0.0f, 0.0f});
    body.SetRadius(fRadius);
    // The position is copied once from the main avatar, which must therefore exist already.
    body.SetPosition(GetAvatarPosition());
    body.SetSensorByName(pszSensor);
    Postmaster::SetupAvatarSensors(pszAspects, body);
    body.ClearUpdateFlag();
    body.SetFlags(kAF_Active);
}

void BasePayload::DestroyEffect(int32_t& nHandle)
{
    // Because the handle ends as -1, even when there is no effects manager, a repeated call does
    // nothing.
    if (nHandle == -1) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        pEffects->DetachEffect(nHandle);
        pEffects->DestroyParticleEffect(nHandle);
    }
    nHandle = -1;
}

int32_t BasePayload::GetTurnCount()
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    return pRound ? static_cast<int32_t>(pRound->GetGameTurns()) : 0;
}

bool BasePayload::IsOwnedHandleRun(const AvatarHandle& handle)
{
    const uint16_t uIdent = handle.GetIdent();
    // This looks at the numbers alone and does not ask the pool, so it says nothing about who
    // holds the body now; ForgetForeignBody tests that.
    return uIdent == kPAI_Invalid || (uIdent < AVATARS_MAX && handle.GetValidationKey() == 0);
}

void BasePayload::ForgetForeignBody(AvatarHandle& body, const char* pszCondition)
{
    if (body.GetIdent() == kPAI_Invalid) return;
    // Each test rules out a different case: a stale handle, one that does not own, a slot that is
    // free, and a slot that has gone to another entity. Releasing in any of these could take away
    // a body that is not this payload's, hence the plain overwrite.
    if (body.IsValid() && body.IsOwner() && body.HasFlag(kAF_InUse) && body.GetEntity() == this) return;
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    body = AvatarHandle();
}

void BasePayload::TiltPushUpwards(StoryReader& reader, XVector2f& vPush)
{
    float fTilt = 0.0f;
    // Written as a negated comparison, the test turns away a NaN along with zero and negative
    // tilts.
    if (XFAILED(reader.Query("ArtificialExplosionPush", fTilt)) || !(fTilt > 0.0f)) return;
    const float fLength = QelSqrt(vPush.x * vPush.x + vPush.y * vPush.y);
    // A push of no length has no direction to tilt.
    if (!(fLength > 0.0f)) return;
    // A push of (10, 0) with a tilt of 1 has the unit direction (1, 0), which becomes (1, 1) with
    // length 1.414. Scaled back to length 10 the push is about (7.07, 7.07): turned by 45 degrees,
    // no stronger.
    XVector2f vUnit = {vPush.x / fLength, vPush.y / fLength + fTilt};
    const float fUnit = QelSqrt(vUnit.x * vUnit.x + vUnit.y * vUnit.y);
    vPush = {vUnit.x / fUnit * fLength, vUnit.y / fUnit * fLength};
}

void BasePayload::ReleaseStory()
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (m_live.m_StoryId != StoryArchive::kNone && pArchive) pArchive->Release(m_live.m_StoryId);
    // Forgetting the identifier makes a second call harmless; Launch and End both call this.
    m_live.m_StoryId = StoryArchive::kNone;
}

void BasePayload::LeavePlayQuietly()
{
    ClearFlag(kFlag_InPlay);
    // Story and activity are forgotten without telling their managers: in a run that does not
    // hold, the identifiers may name something that belongs to others.
    m_live.m_StoryId = StoryArchive::kNone;
    m_live.m_ActivityId = -1;
    AvatarHandle& avatar = GetAvatar();
    if (OwnsLiveBody()) {
        avatar.Release();
    } else {
        avatar = AvatarHandle();
    }
    Disable();
}

// ---- Restore --------------------------------------------------------------------------------------

bool BasePayload::IsSoundRun()
{
    // kPayload_Max itself passes, as a payload whose kind is not set yet has it. No check ends the
    // method early, so one restore reports every bad value and repairs those that have a neutral
    // one.
    bool bSound = CheckPayloadRun(m_live.m_PayloadID >= 0 && m_live.m_PayloadID <= static_cast<int32_t>(kPayload_Max),
                                  "(0 <= PayloadID) && (PayloadID <= kPayload_Max)");
    // A generator whose counters lie outside what drawing leaves would read past its words.
    const RandomGenerator& random = m_live.m_Random;
    if (!CheckPayloadRun(random.GetIndex() >= 0 && random.GetIndex() <= 3 && random.GetStirCountdown() >= 0 &&
                             random.GetStirCountdown() <= 64,
                         "the payload's random generator is sound")) {
        // Any seed gives valid counters again; the payload still counts as unsound.
        m_live.m_Random.Seed(0);
        bSound = false;
    }
    for (float* pValue : {&m_live.m_WindFactor, &m_live.m_GravityFactor, &m_live.m_MagnetFactor,
                          &m_live.m_BounceAttenuation}) {
        if (CheckPayloadRun(IsUsableTuning(*pValue), "IsUsableTuning(fValue)")) continue;
        *pValue = 0.0f;
        bSound = false;
    }
    for (XVector2f* pVector : {&m_live.m_PreviousPosition, &m_live.m_SmoothedVelocity}) {
        // Only finiteness is asked of positions and velocities; the limit for tuning numbers does
        // not apply to them.
        if (CheckPayloadRun(QelFinite(pVector->x) && QelFinite(pVector->y), "QelFinite(v.x) && QelFinite(v.y)")) continue;
        *pVector = {0.0f, 0.0f};
        bSound = false;
    }
    return bSound;
}

void BasePayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // This must come before the lookups, which rely on the run's key, index and identifier. When
    // it fails, the final test short-circuits, so a missing tuning or body is not reported on top.
    const bool bSound = IsSoundRun();
    if (bSound) {
        m_pGadgetDatum = TweakCache::Find(m_live.m_GadgetHash);
        m_pPayloadDatum = FindPayloadChild(m_pGadgetDatum, m_live.m_PayloadIndex);
        m_pWatcher = PayloadWatcherCache::GetWatcher(m_live.m_WatcherId);
    } else {
        // Pointers from before the restore would belong to another flight, so they are cleared
        // rather than kept.
        m_pGadgetDatum = nullptr;
        m_pPayloadDatum = nullptr;
        m_pWatcher = nullptr;
    }
    if (!IsInPlay()) {
        // Out of play a payload holds no body, or one the AI's simulation kept for it; a handle
        // naming any other is forgotten, so that no later release destroys another's body. An
        // empty handle stays as restored, so the restore gives back the bytes that were saved.
        if (!OwnsLiveBody() && GetAvatar().GetIdent() != kPAI_Invalid) GetAvatar() = AvatarHandle();
        return;
    }

    // A payload in play needs its tuning and its own body; a run from elsewhere that lacks either
    // leaves play without a sound or a call out.
    if (!bSound || !CheckPayloadRun(m_pPayloadDatum != nullptr, "m_Entry != 0") ||
        !CheckPayloadRun(OwnsLiveBody(), "m_uIdent != kPAI_Invalid"))
        LeavePlayQuietly();
}

bool BasePayload::OwnsLiveBody() const
{
    // A handle restored as bytes can look valid and yet point to a slot now used by another
    // entity; the last comparison catches that.
    const AvatarHandle& avatar = GetAvatar();
    return avatar.IsValid() && avatar.IsOwner() && avatar.HasFlag(kAF_InUse) && avatar.GetEntity() == this;
}
