/*
 * Runs one creature of a match: set-up from the match specification, the fixed-step update, its
 * turn and equipment, and what it tells physics, stories and the poser. Init blanks the state
 * block m_live, Setup then fills in identity, health, sensors and body, and Update drives each
 * step in a fixed order. m_live is registered as one address range and can be restored as raw
 * bytes, so values outside it have to be rebuilt or kept separately. FindHud and FindDirector
 * return null while g_SimulationMode is set, which keeps simulated steps away from the HUD and the
 * director. The Checked accessors turn an unset or out-of-range index into -1, and callers treat
 * that as "none".
 */
#include "Grubs/Creatures/Grub.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(Grub, PhysicalEntity, XEntityClass, &CLSID_Grub);

namespace {

constexpr float kGrubSensorRadius = 15.0f;
constexpr float kGrubDefaultNoCrateRadius = 15.0f;
constexpr float kGrubGravityStep = 0.033f * 0.033f;
// The interaction sensor's five responses ("ActiveGrub" .. "WaterObject"), of which the active
// creature keeps only the objects (2 .. 4).
constexpr uint32_t kGrubInteractionBits = 0x1F;
constexpr uint32_t kGrubInteractionObjectBits = 0x1C;
// The no-crate trigger's four alliance responses.
constexpr uint32_t kGrubNoCrateBits = 0xF;
// The body's twelve responses of the creature sensor, without the monolith (2) and the
// gravestone (7).
constexpr uint32_t kGrubBodyBits = 0xFFF;
constexpr uint32_t kGrubBodyPassBits = (1u << kGrub_Monolith) | (1u << kGrub_Gravestone);
// What a surrendering body meets: the land and what is fixed in it.
constexpr uint32_t kGrubSurrenderingBodyBits = (1u << kGrub_Obstacle) | (1u << kGrub_Landscape) |
                                               (1u << kGrub_CavernBorderL) | (1u << kGrub_CavernBorderR) |
                                               (1u << kGrub_CavernBorderT);
constexpr float kGrubSmoothedNormalStep = 0.05f;
constexpr float kGrubSmoothedNormalFactor = 2.0f;

// 0 is a valid id and kEquip_Max is not, which is why kEquip_Max can stand for "nothing queued" in
// m_QueuedEquip.
bool GrubIsEquipId(int32_t nEquip)
{
    return nEquip >= 0 && nEquip < Grub::kEquip_Max;
}

// The current round's index, or -1 while no round of the specification is open.
int32_t GrubCurrentRound()
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    return nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds() ? nRound : -1;
}

}  // namespace

// ---- Life ----------------------------------------------------------------------------------------

Grub::Grub()
{
    // The "none" values are needed before Setup runs: with -1, CheckedTeam and CheckedGrubIndex
    // answer "none" without a report, while 0 would name a real team or creature.
    m_live.m_State = kGrubState_Stable;
    m_live.m_GrubIndex = m_live.m_IndexInTeam = m_live.m_Team = -1;
    m_live.m_QueuedEquip = kEquip_Max;
    m_live.m_ActivityId = m_live.m_GadgetActivityId = -1;
    m_live.m_HatedGrub = -1;
    m_live.m_PoisonStory = -1;
    m_live.m_DamageTotalCount = GrubLive::kDamageCauses;
    m_live.m_vSmoothedNormal = {0.0f, 1.0f};
    m_CanHold.fill(2);
    GetTransitionTable();
}

// The two sensors are avatars of their own, made by SetupSensor, and are given back here together
// with the input registration.
Grub::~Grub()
{
    ReleaseInput();
    m_live.m_InteractionSensor.Release();
    m_live.m_NoCrateSensor.Release();
}

QelPtr<Grub> Grub::Create()
{
    Grub* pGrub = new Grub();
    pGrub->LinkToClassList();
    return pGrub;
}

void Grub::Start()
{
    Init();
}

// Brings the creature to a blank state and may run again on the same object: the poser is made
// once and kept, and the sensor handles survive the reset.
void Grub::Init()
{
    BuildStateTable();
    ChangeState(kGrubState_Stable);

    if (!m_pPoser) {
        // The object factory is asked first, and the direct Create covers both a missing factory
        // and one that returns nothing. The cast is not checked at run time, so whatever is
        // registered for CLSID_GrubPoser has to be a GrubPoser.
        QelPtr<IXUnknown> pObject = Qelmo::Exists() ? Qelmo::Get()->CreateObject(CLSID_GrubPoser) : nullptr;
        m_pPoser = pObject ? QelPtr<GrubPoser>(static_cast<GrubPoser*>(static_cast<IXSerializable*>(pObject.operator->())))
                           : GrubPoser::Create();
        m_pPoser->Start();
        if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->AddChild(this, m_pPoser);
    }
    m_pPoser->SetOwnerId(GetHandle());
    m_pPoser->SetExternalStep(true);

    PokeUint("Type", ActorState::kType_Grub);
    PokeUint("Emot", static_cast<uint32_t>(Dictionary::Intern("Normal")));

    // The start values: flag 2.0 alone, and the byte fields of the run.
    const AvatarHandle interaction = m_live.m_InteractionSensor;
    // The handles are put aside because the next assignment replaces the whole block. Without the
    // copies, a later Setup would have no handle with which to release the old sensor avatars.
    const AvatarHandle noCrate = m_live.m_NoCrateSensor;
    m_live = GrubLive{};
    m_live.m_InteractionSensor = interaction;
    m_live.m_NoCrateSensor = noCrate;
    SetFlag(kGF_Registered, true);
    // The block has just been replaced, so the state that ChangeState stored above and the "none"
    // values from the constructor have to be written again. A new start value in GrubLive that
    // differs from its default belongs in both places.
    m_live.m_State = kGrubState_Stable;
    m_live.m_GrubIndex = m_live.m_IndexInTeam = m_live.m_Team = -1;
    m_live.m_QueuedEquip = kEquip_Max;
    m_live.m_ActivityId = m_live.m_GadgetActivityId = -1;
    m_live.m_DamageTotalCount = GrubLive::kDamageCauses;
    m_live.m_vSmoothedNormal = {0.0f, 1.0f};
    m_live.m_HatedGrub = -1;
    m_live.m_PoisonStory = -1;
    SetFacing(0);

    GameOptions::GetFloat("WaterJumpStrengthMod", s_fWaterJumpStrengthMod);
    GameOptions::GetFloat("WaterJumpStrengthFade", s_fWaterJumpStrengthFade);
    m_bPerkEffectShown = m_bClassHat = 0;
}

void Grub::Setup(int32_t nGrubIndex, int32_t nTeam, int32_t nIndexInTeam, const char* pszName)
{
    // The indexes come first because Stat, DescribeSourceStory, CacheMoveTuning and SetupBody all
    // read them from m_live. Called before this point, Stat would return the values of another
    // creature or 0.
    m_live.m_GrubIndex = nGrubIndex;
    m_live.m_Team = nTeam;
    m_live.m_IndexInTeam = nIndexInTeam;
    SetLabel(pszName ? pszName : "");

    SetupSensor(m_live.m_InteractionSensor, kGrubSensorRadius, g_uGrubInteractionSensor, "<GrubInteractionSensor>",
                kGrubInteractionBits);
    // The default goes in before the lookup, so an option that GetFloat does not write leaves the
    // radius at 15.
    float fNoCrateRadius = kGrubDefaultNoCrateRadius;
    GameOptions::GetFloat("?GrubNoCrateRadius", fNoCrateRadius);
    SetupSensor(m_live.m_NoCrateSensor, fNoCrateRadius, g_uTriggerSensor, "<NoCrateTrigger>", kGrubNoCrateBits);

    if (GrubStats* pStats = GrubStats::GetInstance()) {
        if (StoryHelper::GetInstance().GetArchive()) pStats->BindStoryKeywords(nGrubIndex, DescribeSourceStory());
    }
    if (m_pPoser) m_pPoser->Setup(nGrubIndex);

    const int32_t nRound = GrubCurrentRound();
    const bool bSpecGrub = nRound >= 0 && nTeam >= 0 && nIndexInTeam >= 0;
    // The casts turn -1 into a huge index, so each use of these three values below sits behind
    // bSpecGrub.
    const uint32_t uRound = static_cast<uint32_t>(nRound);
    const uint32_t uTeam = static_cast<uint32_t>(nTeam);
    const uint32_t uUnit = static_cast<uint32_t>(nIndexInTeam);
    const float fStartHealth = bSpecGrub ? static_cast<float>(MatchSpec::GetHealth(uRound, uTeam, uUnit)) : 0.0f;
    // Rounded up, so a fraction never costs a point: 50 at a multiplier of 0.75 is 37.5 and
    // becomes 38. Without a GrubStats, Stat returns 0 and the creature starts with no health.
    const int32_t nHealth = static_cast<int32_t>(std::ceil(Stat(kGrubStat_DefaultHealthMultiplier) * fStartHealth));
    SetHealth(nHealth);

    SetFacing(bSpecGrub ? static_cast<int32_t>(MatchSpec::GetGrubStartFacing(uRound, uTeam, uUnit)) : 0);
    PokeBool("Slee", bSpecGrub && MatchSpec::GetGrubAsleepAtStart(uRound, uTeam, uUnit));
    // SetHealth above pokes "Hurt", and the figure itself goes out separately as "Heal". Code that
    // changes health and wants the shown number to follow must do both, as SetHealthToOne does.
    PokeUint("Heal", static_cast<uint32_t>(nHealth));
    PokeBool("Sick", false);

    CacheMoveTuning();
    // A second set-up keeps the creature's activity.
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (pActivities && m_live.m_ActivityId == -1) m_live.m_ActivityId = pActivities->AddActivity(GetHandle());
    SetupBody();
    RegisterInput();
}

void Grub::Resetup()
{
    QelAssertFailed(__FILE__, __LINE__, "!\"NOT IMPLEMENTED\"");
    const int32_t nTeam = CheckedTeam();
    const int32_t nUnit = m_live.m_IndexInTeam;
    const bool bNamed = nTeam >= 0 && nUnit >= 0 && static_cast<uint32_t>(nTeam) < MatchSpec::GetNumTeams();
    const XString name =
        bNamed ? MatchSpec::GetGrubName(static_cast<uint32_t>(nTeam), static_cast<uint32_t>(nUnit)) : XString();
    Setup(m_live.m_GrubIndex, m_live.m_Team, nUnit, name.CStr());
}

// Releasing first lets Setup run twice without leaving the previous avatar behind. If no avatar
// can be made, the handle stays invalid, and FollowBody and SetActive test for that before they
// use it.
void Grub::SetupSensor(AvatarHandle& sensor, float fRadius, uint32_t uSensor, const char* pszTags, uint32_t uBits)
{
    sensor.Release();
    sensor.Create(kAS_Circle, GetEntityIndex());
    if (!sensor.IsValid()) return;
    sensor.SetAngle(0.0f);
    sensor.SetMass(1.0f);
    sensor.SetWorkInertia(-1.0f);
    sensor.SetElasticity(0.0f);
    sensor.SetFriction(0.0f);
    sensor.SetRadius(fRadius);
    sensor.SetSensor(uSensor);
    Postmaster::SetupAvatarSensors(pszTags, sensor);
    sensor.SetIntersectBits(uBits);
    sensor.SetFlags(kAF_Active);
    sensor.SetUpdateFlag();
}

void Grub::SetupBody()
{
    AvatarHandle& body = GetAvatar();
    // An existing body is kept and set up again, so handles copied from it stay tied to the same
    // avatar over a second Setup.
    if (!body.IsValid()) CreateAvatar(kAS_Box);
    if (!body.IsValid()) return;
    body.SetPosition({384.0f, 300.0f});
    body.SetSensor(g_uGrubSensor);
    // This reads the current state and picks a smaller set of contacts for a surrendering
    // creature.
    SetBodyCollision();
    body.SetRestThreshold(0.003f);
    UpdateSensorTags();
    body.SetMass(Stat(kGrubStat_Mass));
    body.SetWorkInertia(-1.0f);
    body.SetWaterSpeed(Stat(kGrubStat_MinWaterDislodgeFlow));
    body.SetWaterDrag(Stat(kGrubStat_WaterFlowCoefficient));
    body.SetDisplacement(Stat(kGrubStat_PushWaterCoefficient));
    body.SetWaterFriction(Stat(kGrubStat_UnderwaterFriction));
    body.SetMaxDrag(Stat(kGrubStat_WaterPushForceCap));
    body.SetElasticity(Stat(kGrubStat_Elasticity));
    body.SetFriction(Stat(kGrubStat_Friction));
    body.SetDrag(0.99f);
    body.SetAngle(0.0f);
    body.SetSpin(0.0f);
    body.SetVelocity({0.0f, 0.0f});
    const float fScale = Stat(kGrubStat_GrubScale);
    // The box stats go in as half sizes: a width stat of 8 at a scale of 1.5 gives a half width of
    // 12, a box 24 across.
    body.SetHalfSize(Stat(kGrubStat_CollisionBoxWidth) * fScale, Stat(kGrubStat_CollisionBoxHeight) * fScale);
    // The body starts without its update flag. SetInPlay sets it when bTouchAvatar is true.
    body.ClearUpdateFlag();
    body.SetFlags(kAF_Active);
}

// Works out values that depend on stats once, so it has to run again after the creature's index or
// its stats change. Setup does this for a new index.
void Grub::CacheMoveTuning()
{
    const float fMass = Stat(kGrubStat_Mass) * 0.033f;
    // Both vectors carry the mass as a factor, so a change of the mass stat alone already makes
    // them stale.
    m_vJump = {Stat(kGrubStat_JumpX) * fMass, Stat(kGrubStat_JumpY) * fMass};
    m_vBackflip = {Stat(kGrubStat_BackflipX) * fMass, Stat(kGrubStat_BackflipY) * fMass};
    // Kept as a cosine so that slopes can be compared without an angle: 60 degrees gives 0.5, and
    // a steeper slope has a smaller cosine.
    m_fWalkableSlopeCos = std::cos(Stat(kGrubStat_MaxWalkableSlope) * 3.14159265f / 180.0f);
}

// ---- The frame -----------------------------------------------------------------------------------

void Grub::TakeNewPlace()
{
    // Runs once after a move marked with kGF_Repositioned. The height mark is taken from
    // m_vFrameStartPos, which Update must have refreshed before the call. Otherwise the mark would
    // still belong to the old place.
    SetFlag(kGF_Repositioned, false);
    m_live.m_StepDownFrames = 0;
    m_live.m_StepUpFrames = 0;
    m_live.m_fFallHeightMark = m_live.m_vFrameStartPos.y;
}

// One fixed step. Forces and drag are set first, then a lost turn is noticed, then equipment,
// contacts, controls and state follow for a creature in play, and the shown parts come last. Since
// the turn check comes before the rest, a creature that loses its turn here goes through the
// remainder of the step as inactive.
uint32_t Grub::Update(uint32_t uTime)
{
    AvatarHandle& body = GetAvatar();
    m_live.m_fFireThisFrame = 0.0f;
    // Kept for the whole step: UpdateCollisionInfo compares the body with this place to tell
    // whether it has moved.
    m_live.m_vFrameStartPos = body.GetPosition();
    if (HasFlag(kGF_Repositioned)) TakeNewPlace();

    const int32_t nRound = GrubCurrentRound();
    const float fGravity = nRound >= 0 ? MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound)) : 0.0f;
    // The factor of mass makes light and heavy creatures fall alike, because an impulse is divided
    // by the mass when it becomes velocity. With no open round, the gravity factor is 0.
    body.AddImpulse({0.0f, body.GetMass() * fGravity * kGrubGravityStep});
    body.SetDrag(Stat(kGrubStat_Drag));
    // The push fades before it is used. With a fade of 0.9, a strength of 2 and a push of 1, the
    // extra water drag is 1.8 in this step and 1.62 in the next.
    m_live.m_fWaterJumpPush *= s_fWaterJumpStrengthFade;
    body.SetWaterDrag(Stat(kGrubStat_WaterFlowCoefficient) + s_fWaterJumpStrengthMod * m_live.m_fWaterJumpPush);

    // A creature whose player has left is not deactivated by the signals below. It stays active so
    // that SelectEquip can give it the equipment that passes the turn.
    const bool bPlayerGone = IsActive() && IsPlayerGone();
    if (!IsSimulating() && IsActive() && !bPlayerGone) {
        const BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance();
        const int32_t nSignal = pEnder ? pEnder->GetSignal() : 0;
        if (nSignal == 1 || nSignal == 3 || nSignal == 4) SetActive(false);
    }

    if (IsInPlay()) {
        if (IsActive()) {
            // The friction is chosen anew in each step, so it follows a gained or lost turn
            // without any work in SetActive.
            body.SetWaterFriction(Stat(kGrubStat_Friction));
            // Before SelectEquip, so that a choice from the panel is equipped in the same step.
            TakeEquipChoice();
            SelectEquip(uTime, bPlayerGone);
        } else {
            body.SetWaterFriction(Stat(kGrubStat_UnderwaterFriction));
        }
        ProcessInteractions();
        m_live.m_vVelocity = body.GetVelocity();
        if (HasFlag(kGF_Overlapping)) CheckOverlaps();
        UpdateHeldGadget(uTime);
        TakeCrushDamage();
        if (IsActive()) HandleControls();
        UpdateState();
        UpdateStepSmoothing();
        FollowBody();
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        // Heights grow upwards: at a water level of 100, a body at 100 or 99.5 drowns and one at
        // 100.5 does not. The body's own position counts, not its lower edge.
        if (pTurn && body.IsValid() && pTurn->GetWaterLevel() >= body.GetPosition().y) Drown();
        FollowClassPerkEffect();
    } else if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
               pTurn && m_live.m_GrubIndex >= 0 && pTurn->GetCurrentGrub() == static_cast<uint32_t>(m_live.m_GrubIndex)) {
        // A creature that has left play while the turn still names it keeps its held gadget
        // running. The test for an index of at least 0 keeps an unset -1 out of the unsigned
        // comparison.
        UpdateHeldGadget(uTime);
    }
    // Smoothing and posing serve the picture, so a simulated step leaves them out.
    if (!IsSimulating()) {
        UpdateSmoothedNormal();
        if (m_pPoser) {
            const bool bShown = HasFlag(kGF_Registered) && !HasFlag(kGF_Phantom) && HasFlag(kGF_Visible);
            m_pPoser->Update(body, body.GetPosition(), m_live.m_vSmoothedNormal, GetFacing(), bShown);
        }
    }
    return kStepMs;
}

// The queued equip, else the re-equip mark; a change equips and calms the creature.
void Grub::SelectEquip(uint32_t uTime, bool bPlayerGone)
{
    // -1 means "no change", and later sources override earlier ones: the queue or the re-equip
    // mark, then the loss of the player, then a replay marker. The loss of the player counts only
    // until its equipment is held. Without that test the gadget would be equipped afresh in every
    // step.
    int32_t nNew = -1;
    // The queue goes before the re-equip mark. If both are set, the mark is left standing and is
    // taken in a later step.
    if (m_live.m_QueuedEquip != kEquip_Max) {
        nNew = m_live.m_QueuedEquip;
        m_live.m_QueuedEquip = kEquip_Max;
        ChangeState(kGrubState_Stable);
    } else if (m_bReEquip) {
        m_bReEquip = false;
        nNew = m_nReEquip;
        ChangeState(kGrubState_Stable);
    }
    // A player who has left a network match plays on with the equipment that passes the turn.
    if (bPlayerGone && m_live.m_Equip != kEquip_PlayerGone) nNew = kEquip_PlayerGone;
    // A replay plays back the equipment changes it recorded, each at the time it was made.
    ReplayMan* pReplay = IsSimulating() ? nullptr : ReplayMan::GetInstance();
    // Markers hold the final choice, including the one forced by a lost player, so playback needs
    // no knowledge of why it was made. A marker found for this time replaces whatever was chosen
    // above.
    if (pReplay && pReplay->IsPlayingBack()) {
        uint32_t uRecorded = 0;
        if (pReplay->ReadMarker(uTime, uRecorded)) nNew = static_cast<int32_t>(uRecorded);
    } else if (pReplay && pReplay->IsRecording() && nNew >= 0) {
        pReplay->AddMarker(uTime, static_cast<uint32_t>(nNew));
    }
    if (nNew < 0) return;
    SetEquip(nNew);
    if (HudMan* pHud = FindHud()) pHud->CloseEquipPanel();
}

// The choice the equipment panel left in the creature's filter goes the way of every equip.
void Grub::TakeEquipChoice()
{
    // QueueEquip repeats the ammo and delay checks, so a panel choice the team can no longer use
    // is dropped here and the current equipment stays.
    int32_t nEquip = kEquip_Max;
    if (m_EquipFilter.TakePending(nEquip)) QueueEquip(nEquip);
}

// In a network match, a team whose player has no gamer on this machine any more, or whose gamer's
// place in the session has gone stale, has lost its player.
bool Grub::IsPlayerGone() const
{
    const int32_t nTeam = CheckedTeam();
    if (!MatchSpec::GetIsNetworkGame() || nTeam < 0) return false;
    const QelPlatform::Gamer pGamer = UserMan::FindGamerByInput(static_cast<uint32_t>(nTeam));
    return !pGamer.IsAttached();
}

// The sensors have no tie to the body and would stay where they are without this copy. It runs
// after UpdateState, so they take the place the body has once the state has been handled.
void Grub::FollowBody()
{
    const AvatarHandle& body = GetAvatar();
    const XVector2f vPos = body.GetPosition();
    for (AvatarHandle* pSensor : {&m_live.m_InteractionSensor, &m_live.m_NoCrateSensor}) {
        if (!pSensor->IsValid()) continue;
        pSensor->SetPosition(vPos);
    }
}

// The shown normal turns towards the surface normal, by at most 0.05 a frame.
void Grub::UpdateSmoothedNormal()
{
    XVector2f& v = m_live.m_vSmoothedNormal;
    const XVector2f& target = m_live.m_vSurfaceNormal;
    for (float* pAxis : {&v.x, &v.y}) {
        const float fTarget = pAxis == &v.x ? target.x : target.y;
        // Each axis moves by itself, so the vector is not kept at unit length on the way. A gap of
        // 0.5 asks for a step of 1.0 and is cut to 0.05, so an axis going from 1 to 0 needs about
        // 20 steps.
        const float fStep = std::clamp((fTarget - *pAxis) * kGrubSmoothedNormalFactor, -kGrubSmoothedNormalStep, kGrubSmoothedNormalStep);
        *pAxis += fStep;
    }
}

// Applies the pose that the fixed steps have prepared. Changing m_live here would tie the run to
// the drawing rate.
uint32_t Grub::GraphicalUpdate(uint32_t /*uGraphicalClock*/)
{
    if (m_pPoser) m_pPoser->ApplyPose();
    return 0;
}

// ---- Turn, equipment and play ----------------------------------------------------------------------

void Grub::SetActive(bool bActive, bool bTakesTurn)
{
    // The two branches undo each other: sensor tags, the active flag, the equipment filter, the
    // actor type, the interaction bits and the input link. Something added to one side usually
    // needs its counterpart on the other.
    AvatarHandle& body = GetAvatar();
    AvatarHandle& sensor = m_live.m_InteractionSensor;
    if (bActive) {
        if (body.IsValid()) Postmaster::UpdateAvatarSensors("<ActiveGrub> <Grub>", body);
        SetFlag(kGF_Active, true);
        // The panel offers this creature's equipment: its filter is the base of the panel's stack.
        // A creature that holds nothing leaves the panel's held equipment, the one last taken, on
        // which the panel opens; handing it "nothing", which has no button, left the focus to the
        // GUI, which found the panel's last button.
        if (HudMan* pHud = FindHud()) {
            pHud->SetEquipFilter(m_EquipFilter);
            if (m_live.m_Equip > static_cast<int32_t>(kEquip_Nothing) && m_live.m_Equip < static_cast<int32_t>(kEquip_Max))
                pHud->SetCurrentEquip(m_live.m_Equip);
        }
        if (bTakesTurn) SetFrozen(false);
        PokeUint("Type", ActorState::kType_TurnGrub);
        if (!IsSimulating()) SetBodyState(kBodyState_Idle);
        if (DirectorService* pDirector = FindDirector()) pDirector->PlayScene("StartTurn", GetHandle());
        if (sensor.IsValid()) {
            sensor.ClearMaskBits(kGrubInteractionBits);
            sensor.SetIntersectBits(kGrubInteractionObjectBits);
        }
        // The input is linked for the length of the active phase, so that the creature whose turn
        // it is hears the controls.
        if (m_bInputRegistered) Linker::Link(kInputName, kInputGroup, m_uInputKey);
    } else {
        // A dead body may already carry the gravestone tags from UpdateSensorTags, and these must
        // not be replaced by those of a living creature.
        if (body.IsValid() && !IsInState(kGrubState_Dead)) Postmaster::UpdateAvatarSensors("<Grub>", body);
        PokeUint("Type", ActorState::kType_Grub);
        SetFlag(kGF_Active, false);
        if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_EquipFilter);
        if (sensor.IsValid()) sensor.SetIntersectBits(kGrubInteractionBits);
        if (m_bInputRegistered) Linker::UnlinkByName(kInputName, kInputGroup, m_uInputKey);
        // In other states, such as being blasted or dying, the creature's scenes are left to run
        // on after the turn is over.
        if (IsInState(kGrubState_Stable)) {
            if (DirectorService* pDirector = FindDirector()) pDirector->StopScenesOf(GetHandle(), false);
        }
    }
    // States are single bits, so IsInState can test several at once. While jumping, sliding or
    // being pushed by water the idle setting is left alone, so a change of turn does not disturb
    // those poses.
    if (!IsInState(kGrubState_Jumping | kGrubState_Sliding | kGrubState_WaterPush) && !IsSimulating())
        SetPoserIdle(!bActive);
}

// Stores the choice for an inactive creature too, but hands over a gadget only when the creature
// is active. Ammo and delay are not looked at: callers such as QueueEquip and ArmGadget check them
// first.
void Grub::SetEquip(int32_t nEquip)
{
    if (!GrubIsEquipId(nEquip)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return;
    }
    m_live.m_Equip = nEquip;
    if (!IsActive()) return;
    GadgetMan* pGadgets = GadgetMan::GetInstance();
    if (!pGadgets) return;
    // This story comes with a reference that belongs to this method. It has to live until Equip
    // has returned, and it is given back at the end unless no story could be made.
    const uint32_t uStory = DescribeSourceStory();
    // The gadget is handed a copy of the body's handle: the owner's handle would make the gadget
    // destroy the creature's body when it lets its holder go.
    AvatarHandle holder;
    holder.Copy(GetAvatar());
    pGadgets->Equip(nEquip, GetTeam(), GetIndexInTeam(), GetHandle(), uStory, holder);
    // Remembered so that FollowClassPerkEffect can bring the effect back after a jump or a fall
    // without asking the gadget manager again.
    m_bClassHat = pGadgets->IsSoldierDetonation() ? 1 : 0;
    if (m_bClassHat && m_pPoser) m_pPoser->PlayClassPerkEffect(GetAvatar());
    if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive(); pArchive && uStory != StoryArchive::kNone)
        pArchive->Release(uStory);
}

// Sets or clears the armed flag, which UpdateCollisionInfo reads. When arming with bReEquip, the
// held equipment is equipped again if the team still has it and its delay is over, and id 0 takes
// its place if not.
void Grub::ArmGadget(bool bArmed, bool bReEquip)
{
    SetFlag(kGF_GadgetArmed, bArmed);
    if (!bArmed || !bReEquip) return;
    const int32_t nEquip = m_live.m_Equip;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    // The order matters: TeamHasEquip is false without a valid team, so GetDelay is not reached
    // with a team of -1.
    const bool bUsable = GrubIsEquipId(nEquip) && TeamHasEquip(nEquip) && pTeams &&
                         pTeams->GetDelay(CheckedTeam(), static_cast<uint32_t>(nEquip)) == 0;
    SetEquip(bUsable ? nEquip : 0);
}

// Notes a choice for the next SelectEquip, and false means that nothing was queued. A second call
// before then replaces the first.
bool Grub::QueueEquip(int32_t nEquip)
{
    if (!IsActive()) return false;
    if (!GrubIsEquipId(nEquip)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return false;
    }
    // Id 0 needs neither ammo nor a finished delay, so an active creature can queue it even when
    // there is no TeamLogic.
    if (nEquip != 0) {
        const TeamLogic* pTeams = TeamLogic::GetInstance();
        if (!TeamHasEquip(nEquip) || !pTeams || pTeams->GetDelay(CheckedTeam(), static_cast<uint32_t>(nEquip)) != 0)
            return false;
    }
    m_live.m_QueuedEquip = nEquip;
    return true;
}

// Unlike QueueEquip, this checks neither activity nor ammo. The mark waits until SelectEquip runs,
// which takes an active creature in play, so it can be set ahead of the turn.
void Grub::SetReEquip(int32_t nEquip)
{
    if (!GrubIsEquipId(nEquip)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return;
    }
    m_bReEquip = true;
    m_nReEquip = nEquip;
}

// Without a TeamLogic or a valid team the answer is false. The callers rely on this to keep their
// GetDelay calls from a team of -1.
bool Grub::TeamHasEquip(int32_t nEquip) const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = CheckedTeam();
    return pTeams && nTeam >= 0 && pTeams->GetAmmo(nTeam, static_cast<uint32_t>(nEquip)) != 0;
}

void Grub::SetInPlay(bool bInPlay, bool bTouchAvatar)
{
    // Asking for the present state does nothing, so the director is not given the same actor
    // twice.
    if (IsInPlay() == bInPlay) return;
    if (!bInPlay) {
        LeavePlay(bTouchAvatar);
        return;
    }
    if (!IsSimulating()) {
        SetFlag(kGF_Registered, true);
        if (DirectorService* pDirector = FindDirector()) pDirector->AddActor(GetHandle());
    }
    // With bTouchAvatar false the body's update flag stays as it is, for callers that decide about
    // the physics themselves.
    if (bTouchAvatar && GetAvatar().IsValid()) GetAvatar().SetUpdateFlag();
    SetEntityFlag(true);
    SetFlag(kGF_LeftPlayMark, false);
    UpdateActivityFlag();
}

// The leave-play sequence of dying, drowning, the gadget's kill demand and TakeOutOfPlay; Dead's
// entry keeps the body's physics update (its sensor tags decide).
void Grub::LeavePlay(bool bTouchAvatar)
{
    if (!IsSimulating()) {
        SetInterest(0);
        if (DirectorService* pDirector = FindDirector()) pDirector->RemoveActor(GetHandle());
    }
    SetFlag(kGF_Registered, false);
    if (bTouchAvatar && GetAvatar().IsValid()) GetAvatar().ClearUpdateFlag();
    SetEntityFlag(false);
    SetFlag(kGF_LeftPlayMark, false);
    UpdateActivityFlag();
}

void Grub::SetHealthToOne()
{
    const int32_t nHealth = GetHealth();
    // A creature at 0 stays at 0, since 1 would bring it back to life, and a health of 1023 is
    // left alone as well.
    if (!IsInPlay() || nHealth == 0 || nHealth == 1023) return;
    SetHealth(1);
    PokeUint("Heal", 1);
}

void Grub::ClearDamageTotals()
{
    for (float& fTotal : m_live.m_DamageTotals) fTotal = 0.0f;
}

// Picks the cause that made up at least half of the damage. Totals of 30 and 10 sum to 40, and 30
// reaches the needed 20, so the first cause wins. Three causes of 10 sum to 30, none reaches 15,
// and the result is 0. A negative sum gives 5.
void Grub::ComputeMainDamageCause()
{
    float fSum = 0.0f;
    uint32_t uLargest = 0;
    for (uint32_t u = 0; u < GrubLive::kDamageCauses; ++u) {
        fSum += m_live.m_DamageTotals[u];
        // The comparison is strict, so of two equal totals the one with the lower index is kept.
        if (m_live.m_DamageTotals[u] > m_live.m_DamageTotals[uLargest]) uLargest = u;
    }
    if (fSum < 0.0f) {
        m_live.m_MainDamageCause = 5;
    } else if (fSum > 0.0f && m_live.m_DamageTotals[uLargest] >= 0.5f * fSum) {
        m_live.m_MainDamageCause = static_cast<int32_t>(uLargest);
    } else {
        m_live.m_MainDamageCause = 0;
    }
}

void Grub::BeginAim()
{
    if (IsInState(kGrubState_Stable)) SetSubState(0);
    SetFlag(kGF_InterestSuppressed, true);
    SetInterest(kInterest_VeryHigh);
    if (m_pPoser) m_pPoser->StopClassPerkEffect();
    // With the mark cleared, FollowClassPerkEffect does not bring the effect back while the
    // creature stands and aims. Leaving the stable state sets the mark again.
    m_bPerkEffectShown = 0;
}

void Grub::EndAim()
{
    SetFlag(kGF_InterestSuppressed, false);
    StatsMan* pStats = StatsMan::GetInstance();
    // The turn's figures are merged for a living creature in the real run. A simulated step must
    // not count them as well.
    if (pStats && GetHealth() > 0 && !IsSimulating()) pStats->MergeTurnIntoGrub();
    if (IsInState(kGrubState_Walking)) ChangeState(kGrubState_Stable);
    SetInterest(kInterest_None);
    if (m_pPoser) m_pPoser->StopClassPerkEffect();
    m_bPerkEffectShown = 0;
}

// The class-perk effect goes while the creature is not stable and comes back, with the class hat,
// when it is again.
void Grub::FollowClassPerkEffect()
{
    if (!m_pPoser) return;
    if (!IsInState(kGrubState_Stable)) {
        m_pPoser->StopClassPerkEffect();
        // The mark is 1 while the effect is off and waiting to return, not while it is showing. It
        // is cleared when the effect is played again.
        m_bPerkEffectShown = 1;
    } else if (m_bPerkEffectShown && m_bClassHat) {
        m_pPoser->PlayClassPerkEffect(GetAvatar());
        m_bPerkEffectShown = 0;
    }
}

void Grub::EndInterestSuppression()
{
    SetFlag(kGF_InterestSuppressed, false);
    SetInterest(kInterest_VeryLow);
}

// Init switches the poser to external stepping, so its pose is advanced by this call and not by
// the poser itself. HasPoseToStep also covers the null test on m_pPoser.
void Grub::StepPose()
{
    if (HasPoseToStep()) m_pPoser->StepPose();
}

bool Grub::HasPoseToStep() const
{
    return m_pPoser && !IsSimulating() && m_pPoser->GetMeshInstance();
}

// The state is set back to stable even if the creature has already left play. The leave sequence
// itself runs just for one that is still in play.
void Grub::TakeOutOfPlay()
{
    ChangeState(kGrubState_Stable);
    if (IsInPlay()) LeavePlay(true);
}

// bAddToY concerns y alone, and x is always a place: with the body at y 100, a y of 5 gives 105
// when it is true and 5 when it is false.
void Grub::SetPosition(bool bAddToY, float x, float y)
{
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    const float fY = bAddToY ? body.GetPosition().y + y : y;
    body.SetPosition({x, fY});
    // The mark moves along with the body, so that the distance of the move is not later measured
    // as a fall.
    m_live.m_fFallHeightMark = fY;
    body.SetVelocity({0.0f, 0.0f});
}

void Grub::SetHealth(int32_t nHealth)
{
    PhysicalEntity::SetHealth(nHealth);
    // The cast sends negative health out of the range: 0 to 29 count as hurt, while -1 becomes
    // 4294967295 and does not.
    if (!IsSimulating()) PokeBool("Hurt", static_cast<uint32_t>(nHealth) < 30u);
}

const XString& Grub::GetLabel() const
{
    return m_bDisplayName ? m_DisplayName : PhysicalEntity::GetLabel();
}

// Null returns GetLabel to the stored label, while an empty string is a name of its own and shows
// as empty. The label from Setup is not changed by either.
void Grub::SetDisplayName(const char* pszName)
{
    m_bDisplayName = pszName != nullptr;
    m_DisplayName = pszName ? pszName : "";
}

// uFlag is a bit number, not a mask: flag 19 lies in byte 2 (19 >> 3) under the mask 0x08 (19 & 7
// is 3).
void Grub::SetFlag(uint32_t uFlag, bool bOn)
{
    uint8_t& byte = m_live.m_Flags[uFlag >> 3];
    const uint8_t uBit = static_cast<uint8_t>(1u << (uFlag & 7));
    byte = static_cast<uint8_t>(bOn ? byte | uBit : byte & ~uBit);
}

float Grub::GetRadius() const
{
    return GetAvatar().IsValid() ? GetAvatar().GetRadius() : 0.0f;
}

// True for a body that is flagged as submerged and also lies below the water height its avatar
// reports. An invalid body answers false.
bool Grub::IsBelowAvatarMark() const
{
    const AvatarHandle& body = GetAvatar();
    return body.IsValid() && body.HasFlag(kAF_Submerged) && body.GetPosition().y < body.GetWaterResult();
}

// ---- Sensor tags -----------------------------------------------------------------------------------

void Grub::UpdateSensorTags()
{
    // Chooses the tags by state, so it has to run again when the state changes. Dead and
    // surrendering creatures return before the alliance tags. A resurrected one is first changed
    // back to a plain creature and then gets its alliance like any other.
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    switch (CheckedState()) {
    case kGrubState_Dead: {
        const int32_t nRound = GrubCurrentRound();
        const bool bGravestone = nRound >= 0 && CheckedTeam() >= 0 && m_live.m_IndexInTeam >= 0 &&
                                 MatchSpec::GetGrubLeavesGravestone(static_cast<uint32_t>(nRound),
                                                                    static_cast<uint32_t>(m_live.m_Team),
                                                                    static_cast<uint32_t>(m_live.m_IndexInTeam));
        // A gravestone takes both the setting of the match and the flag on this creature. If
        // either is missing, the body stops being updated and receives no tags.
        if (bGravestone && HasFlag(kGF_Gravestone)) {
            Postmaster::SetupAvatarSensors("<Gravestone>", body);
            Postmaster::UpdateAvatarSensors("<Gravestone>", body);
        } else {
            body.ClearUpdateFlag();
        }
        return;
    }
    case kGrubState_Surrendering:
        Postmaster::SetupAvatarSensors("<SurrenderingGrub>", body);
        return;
    case kGrubState_Resurrection:
        Postmaster::UpdateAvatarSensors("<Grub>", body);
        break;
    default:
        break;
    }
    static const char* const kAllianceTags[] = {"<Alliance1> <Grub>", "<Alliance2> <Grub>", "<Alliance3> <Grub>",
                                                "<Alliance4> <Grub>"};
    const int32_t nTeam = CheckedTeam();
    // A creature without a valid team gets ~0u, which falls into the same report as an alliance of
    // 4 or more. Alliances count from 0 and the tags from 1, so alliance 2 gets "<Alliance3>
    // <Grub>".
    const uint32_t uAlliance = nTeam >= 0 ? MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) : ~0u;
    if (uAlliance >= 4) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled team alliance\"");
        return;
    }
    Postmaster::SetupAvatarSensors(kAllianceTags[uAlliance], body);
}

// The body collides with the creature sensor's responses but the monolith's and the gravestone's.
// A surrendering body, which no sensor sees, meets the fixed world only: otherwise it would carry
// and push creatures and objects that feel nothing of it (a creature resting on it never landed,
// and the round never ended).
void Grub::SetBodyCollision()
{
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    // All twelve bits are cleared before the new set goes in, so a change between the two sets
    // leaves none of the old contacts behind. The choice depends on the state, so a call is due
    // after surrendering begins or ends.
    body.ClearMaskBits(kGrubBodyBits);
    body.SetCollideBits(IsInState(kGrubState_Surrendering) ? kGrubSurrenderingBodyBits
                                                            : kGrubBodyBits & ~kGrubBodyPassBits);
}

// ---- Collision record --------------------------------------------------------------------------------

void Grub::UpdateCollisionInfo()
{
    // Fills the record that belongs to this body's ident. The flags are built up from 0 and the
    // contact kind is set in each case, so nothing from the previous fill remains.
    const AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    GrubCollisionResponse& record = CollisionResponseTables::Grub(body.GetIdent());
    const XVector2f vVel = body.GetVelocity();
    const XVector2f vPos = body.GetPosition();
    const float fSpeedSq = vVel.x * vVel.x + vVel.y * vVel.y;
    const float dx = vPos.x - m_live.m_vFrameStartPos.x;
    const float dy = vPos.y - m_live.m_vFrameStartPos.y;

    uint32_t uFlags = 0;
    if (HasFlag(kGF_Knockable)) uFlags |= kGCR_Knockable;
    if (!HasFlag(kGF_SurfaceRules)) uFlags |= kGCR_IgnoresSurface;
    // Either sign is enough: a body put elsewhere by SetPosition has no velocity but has still
    // moved since the step began. The limits are squares, so 1e-10 stands for a speed or distance
    // of 0.00001.
    if (fSpeedSq > 1e-10f || dx * dx + dy * dy > 1e-10f) uFlags |= kGCR_Moving;
    if (HasFlag(kGF_Overlapping)) uFlags |= kGCR_UsesOverlapList;
    record.m_uFlags = uFlags;

    switch (CheckedState()) {
    case kGrubState_Stable:
    case kGrubState_Dying:
    case kGrubState_KnockedOut:
        record.m_uContactKind = kGCK_Standing;
        break;
    case kGrubState_Walking:
        record.m_uContactKind = kGCK_Walking;
        break;
    case kGrubState_Jumping:
        // Only sub-state 6 of the jump counts as jumping for contacts. In the other sub-states the
        // creature is still treated as standing.
        record.m_uContactKind = m_live.m_SubState == 6 ? kGCK_Jumping : kGCK_Standing;
        break;
    case kGrubState_Blasted:
        record.m_uContactKind = kGCK_Blasted;
        break;
    case kGrubState_Sliding:
        // The limit is a squared speed and stands for 0.2: a slide at 0.3 gives 0.09 and is fast,
        // one at 0.1 gives 0.01 and is not.
        record.m_uContactKind = fSpeedSq > 0.04f ? kGCK_SlidingFast : kGCK_Other;
        break;
    default:
        record.m_uContactKind = kGCK_Other;
        break;
    }
    record.m_fMinImpactDamageVelocity = Stat(kGrubStat_MinImpactDamageVelocity);
    record.m_fWalkableSlopeCos = m_fWalkableSlopeCos;
    record.m_bActive = IsActive() ? 1 : 0;
    // These defaults must be written before the gadget is asked below, since a later write would
    // undo what it filled in.
    record.m_bGrubContactsUnwatched = 1;
    record.m_bPayloadContactsUnwatched = 1;
    // An armed gadget that watches the creature's contacts itself takes them over.
    if (HasFlag(kGF_GadgetArmed))
        if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->FillCollisionResponse(&record);
}

// ---- Stories ---------------------------------------------------------------------------------------

void Grub::AddStoryWords(StoryHelper& context, const char* pszTeamWord, bool bTarget)
{
    // Adds the words that source and target stories share. The order places each number directly
    // after the word it belongs to, so new words should not go between them.
    StoryArchive* pArchive = context.GetArchive();
    if (!pArchive) return;
    // A held gadget's creature is described in every update (DescribeSourceStory): its numbers
    // are written on the stack, not into a string on the heap.
    char szNumber[12];
    pArchive->AddWords(pszTeamWord);
    // An unset team of -1 prints as 4294967295, ten digits and the terminator, which still fits in
    // the 12 bytes.
    std::snprintf(szNumber, sizeof szNumber, "%u", static_cast<uint32_t>(m_live.m_Team));
    pArchive->AddWords(szNumber);
    pArchive->AddWords("Grub");
    if (HasFlag(kGF_Phantom)) {
        pArchive->AddWords("Phantom");
    } else {
        std::snprintf(szNumber, sizeof szNumber, "%u", static_cast<uint32_t>(m_live.m_IndexInTeam));
        pArchive->AddWords(szNumber);
    }
    if (const GrubStats* pStats = GrubStats::GetInstance())
        pStats->LogClassWord(m_live.m_Team, m_live.m_IndexInTeam, *pArchive);
    // The same condition gives different words: "Active" for a target means that it is in play,
    // not that it has the turn.
    if (IsInPlay()) pArchive->AddWords(bTarget ? "Active" : "InPlay");
    if (IsInState(kGrubState_Blasted)) pArchive->AddWords("Blasted");
}

void Grub::DescribeAsSource(StoryHelper& context)
{
    AddStoryWords(context, "Source Team", false);
    StoryArchive* pArchive = context.GetArchive();
    // -1 means that no creature is hated, and 0 is a real index, so the test is against -1 and not
    // for a positive number.
    if (pArchive && m_live.m_HatedGrub != -1) pArchive->AddNumber("Hates", static_cast<float>(m_live.m_HatedGrub));
}

void Grub::DescribeAsTarget(StoryHelper& context)
{
    AddStoryWords(context, "Target Team", true);
    StoryArchive* pArchive = context.GetArchive();
    if (!pArchive) return;
    if (HasFlag(kGF_Touching)) pArchive->AddWords("On-Ground");
    pArchive->AddNumber("Grub-Explosion-Push", Stat(kGrubStat_GrubPushY));
}

// A story of the creature as source on the turn's story; the caller owns its reference.
uint32_t Grub::DescribeSourceStory()
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    if (!pArchive) return StoryArchive::kNone;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    // Enter and Leave are a pair: the words added between them go to the story that was entered.
    // If Enter fails, this returns without a Leave. A missing turn story makes the new one start
    // without a parent.
    if (pArchive->Enter(nTurnStory >= 0 ? static_cast<uint32_t>(nTurnStory) : StoryArchive::kNone) ==
        StoryArchive::kNone)
        return StoryArchive::kNone;
    DescribeAsSource(context);
    return pArchive->Leave();
}

// ---- Trackable ---------------------------------------------------------------------------------------

void Grub::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId)
{
    // The poser is asked first, and the level classes get the request if it left the data
    // incomplete. A code that the poser answers in full therefore hides the same code in
    // LiveLevel.
    if (m_pPoser) m_pPoser->Peek(uFourCC, data, uSubId);
    if (!data.IsComplete()) LiveLevel::Peek(uFourCC, data, uSubId);
}

// Same order as Peek, so that a value is written in the place from which it is read.
void Grub::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId)
{
    if (m_pPoser) m_pPoser->Poke(uFourCC, data, uSubId);
    if (!data.IsComplete()) LiveLevel::Poke(uFourCC, data, uSubId);
}

// Works on a copy, because Poke takes its data by changeable reference. The array type fixes the
// code at four letters and a terminator, so a shorter or longer literal does not compile.
void Grub::PokeProperty(const char (&code)[5], const PeekPokeData& value)
{
    PeekPokeData data = value;
    Poke(MakeFourCC(code), data, 0);
}

void Grub::PokeBool(const char (&code)[5], bool bValue)
{
    PeekPokeData data;
    Trackable::WriteBool(data, bValue);
    PokeProperty(code, data);
}

void Grub::PokeUint(const char (&code)[5], uint32_t uValue)
{
    PeekPokeData data;
    Trackable::WriteUint32(data, uValue);
    PokeProperty(code, data);
}

void Grub::PokeHandle(const char (&code)[5], TrackableHandle value)
{
    PeekPokeData data;
    Trackable::WriteTrackableHandle(data, value);
    PokeProperty(code, data);
}

// ---- Live state --------------------------------------------------------------------------------------

uint32_t Grub::RestoreLiveData(const uint8_t* pIn)
{
    const uint32_t uRead = LiveLevel::RestoreLiveData(pIn);
    // Peers hash the run: its pads read zero whatever the block held.
    std::memset(m_live.m_Pad0, 0, sizeof m_live.m_Pad0);
    m_live.m_Pad1 = 0;
    std::memset(m_live.m_Pad2, 0, sizeof m_live.m_Pad2);
    m_live.m_Pad3 = 0;
    std::memset(m_live.m_Pad4, 0, sizeof m_live.m_Pad4);
    std::memset(m_live.m_Reserved, 0, sizeof m_live.m_Reserved);
    return uRead;
}

// A restore replaces m_live as bytes, without SetHealth or ChangeState, so whatever follows from
// those values outside the block has to be brought in line here: the shown health, the render
// layer and the hold answers.
void Grub::OnPostRestore()
{
    if (!IsSimulating()) PokeUint("Heal", static_cast<uint32_t>(GetHealth()));
    if (m_pPoser && !IsSimulating()) {
        // A surrendering creature is taken out of the wind effect and any other is put in. Both
        // directions are needed, because the restored state may lie on either side of the change.
        if (IsInState(kGrubState_Surrendering)) {
            m_pPoser->RemoveFromRenderLayer("PostProcess:WindEffects");
        } else {
            m_pPoser->AddToRenderLayer("PostProcess:WindEffects");
        }
    }
    ResetCanHold();
}

// Registers the block as the address range from its start up to, not including, its end. The
// object must therefore stay where it is, and Init assigns into m_live instead of replacing it
// elsewhere.
void Grub::RegisterLiveData()
{
    PhysicalEntity::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

// ---- Helpers -----------------------------------------------------------------------------------------

float Grub::Stat(uint32_t uKind) const
{
    // Answers 0 without a GrubStats or a valid index, so a creature that has not been set up gets
    // a mass, drag or scale of 0 and not an error.
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t n = CheckedGrubIndex();
    return pStats && n >= 0 ? pStats->GetStat(n, uKind) : 0.0f;
}

// -1 is the normal "not set up" value and passes without a report. Another value outside the range
// is reported and then treated as -1, so the result can be used as an index once it is tested for
// at least 0.
int32_t Grub::CheckedGrubIndex() const
{
    const int32_t n = m_live.m_GrubIndex;
    if (n >= 0 && n < static_cast<int32_t>(kMaxGrubsPerRound)) return n;
    if (n != -1) QelAssertFailed(__FILE__, __LINE__, "GrubIndex < kMaxGrubsPerRound");
    return -1;
}

// Works like CheckedGrubIndex for the four teams. MatchSpec and TeamLogic take the team as an
// index, so callers use this result and not m_Team directly.
int32_t Grub::CheckedTeam() const
{
    const int32_t nTeam = m_live.m_Team;
    if (nTeam >= 0 && nTeam < 4) return nTeam;
    if (nTeam != -1) QelAssertFailed(__FILE__, __LINE__, "TeamIndex < 4");
    return -1;
}

// Without an ActivityMan the stored id has no meaning, so the answer is the same -1 that marks an
// unregistered creature.
int32_t Grub::CheckedActivityId() const
{
    return ActivityMan::GetInstance() ? m_live.m_ActivityId : -1;
}

// Null in a simulated step as well as without a HUD, so one pointer test at the caller covers both
// cases.
HudMan* Grub::FindHud()
{
    return g_SimulationMode ? nullptr : HudMan::GetInstance();
}

DirectorService* Grub::FindDirector()
{
    if (g_SimulationMode) return nullptr;
    return DirectorService::GetInstance();
}

bool Grub::IsSimulating() const
{
    return g_SimulationMode != 0;
}

void Grub::SetThinking(bool bThinking)
{
    if (m_pPoser) m_pPoser->SetThinking(bThinking);
}

// Does nothing in a simulated step, so a trial run does not change the pose on screen.
// SetPoserIdle follows the same rule.
void Grub::SetBodyState(int32_t nState)
{
    if (m_pPoser && !IsSimulating()) m_pPoser->SetBodyState(nState);
}

void Grub::SetPoserIdle(bool bIdle)
{
    if (m_pPoser && !IsSimulating()) m_pPoser->SetIdle(bIdle);
}
