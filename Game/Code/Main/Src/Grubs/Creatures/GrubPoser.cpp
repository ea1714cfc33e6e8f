/*
 * Animates one creature's mesh: a body state chosen through SetBodyState() selects a clip, a
 * shared cursor steps through it, and Update() poses and places the mesh for the frame. Start()
 * has to run before Setup(), since it zeroes the live block in which Setup() then records the
 * creature's index. Setup() builds the mesh and turns clip names into indices and durations, which
 * the animation steps read instead of names. Within a frame the order matters: the mesh is placed
 * first, then the body and gadget are animated, then the pose and placement are updated, and last
 * the mesh is stepped. State, cursor and flags sit in m_live; an index of -1 or a duration of 0
 * marks a clip the mesh lacks.
 */
#include "Grubs/Creatures/GrubPoser.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Creatures/PoseMath.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/BaseSound.h"

#include "XS/XRenderAttributes.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(GrubPoser, GrubPoserCore, XEntityClass, &CLSID_GrubPoser);

namespace {

// Indexed by the kBody_ values, so the order must follow that enum. "Electrocuted" stands twice
// because one entry is looked up on the creature's own mesh and the other,
// kBody_CompanionElectrocuted, on the companion's; "RecoverBurried" also serves two entries.
const char* const kPoserBodyClipNames[GrubPoser::kBodyClipCount] = {
    "Walk", "WalkTail", "Fall", "Jump", "Backflip", "Forwardflip", "Jump_Start", "Dizzy", "Dive1", "Die",
    "RecoverBurried", "Electrocuted", "Electrocuted", "Blastflight", "Blastflight2", "Blastflight3", "RecoverFront2",
    "RecoverBack", "RecoverBurried", "Skid", "SwingGrapplerope", "UnderWater", "UnderWaterMouth", "Vault",
};

// Setup() stores what it finds for these in m_TailLocators under the same positions, so reordering
// the names reorders the tail.
const char* const kPoserTailLocatorNames[4] = {"TailLocator", "tail2", "tail3", "Tail4"};
const char* const kPoserTailClipNames[5] = {"TailAngle1", "TailAngle2", "TailAngle3", "TailLag", "TailTwist"};

// The body clips that every change of body state switches off.
constexpr uint32_t kPoserClearedClips[] = {
    GrubPoser::kBody_Fall,         GrubPoser::kBody_Jump,          GrubPoser::kBody_JumpStart,
    GrubPoser::kBody_Backflip,     GrubPoser::kBody_Forwardflip,   GrubPoser::kBody_Skid,
    GrubPoser::kBody_SwingGrapplerope, GrubPoser::kBody_Electrocuted, GrubPoser::kBody_UnderWater,
    GrubPoser::kBody_UnderWaterMouth, GrubPoser::kBody_Blastflight, GrubPoser::kBody_Blastflight2,
    GrubPoser::kBody_Blastflight3, GrubPoser::kBody_RecoverFront2, GrubPoser::kBody_RecoverBack,
    GrubPoser::kBody_RecoverBurried,
};

// Seconds the mesh advances per StepPose(), whatever time has really passed since the last frame.
constexpr float kPoserStep = 0.033f;

// The walk's cursor wraps by its cycle as often as needed. A time that no number of cycles
// brings back (not finite, or absurdly far, from a corrupt run) starts the cycle again.
float WrapWalkTime(float t, float fLength, bool& bWrapped)
{
    if (!(t > fLength)) return t;
    // The flag is set here but not cleared, so the caller must start it at false. With a length of
    // 1.2, a time of 2.7 goes to 1.5 and then 0.3; a time of exactly 1.2 is returned as it is.
    bWrapped = true;
    // This also bounds the loop below to about a thousand subtractions, and an infinite time would
    // not shrink by subtraction at all.
    if (!std::isfinite(t) || t > fLength * 1000.0f) return 0.0f;
    while (t > fLength) t -= fLength;
    return t;
}

}  // namespace

GrubPoser::GrubPoser()
{
    // 0 is a valid clip index, so "no clip" has to be -1.
    for (int32_t& nClip : m_BodyClips) nClip = -1;
    for (float& fDuration : m_BodyDurations) fDuration = 0.0f;
    for (int32_t& nClip : m_TailClips) nClip = -1;
}

GrubPoser::~GrubPoser()
{
    // The sounds are made in Start(), so a poser that goes away before that has none to destroy.
    if (m_pWalkSound) m_pWalkSound->Destroy();
    for (int i = 1; i >= 0; --i)
        if (m_pGadgetSounds[i]) m_pGadgetSounds[i]->Destroy();
}

// Gathers the clip names the creature's own mesh has to provide: body, tail and control clips. The
// companion's entry is skipped because CacheBodyClips() looks it up on the other mesh;
// CompanionClipName() gives that one.
std::vector<std::string> GrubPoser::RequiredMeshClips()
{
    std::vector<std::string> names;
    const auto add = [&names](const char* pszName) {
        // The comparison is by text, not by pointer, which drops names the table holds twice, such
        // as "RecoverBurried".
        if (std::find(names.begin(), names.end(), pszName) == names.end()) names.emplace_back(pszName);
    };
    for (uint32_t i = 0; i < kBodyClipCount; ++i)
        if (i != kBody_CompanionElectrocuted) add(kPoserBodyClipNames[i]);
    for (const char* pszName : kPoserTailClipNames) add(pszName);
    // Walks the control clips by number with both ends included, so a clip added to the enum
    // between these two becomes required as well.
    for (uint32_t i = kClip_HeadRotX; i <= kClip_HopRight; ++i) add(ControlClipName(i));
    return names;
}

std::vector<std::string> GrubPoser::RequiredMeshLocators()
{
    std::vector<std::string> names(std::begin(kPoserTailLocatorNames), std::end(kPoserTailLocatorNames));
    for (const char* pszName : {"HatLocator", "AimLocator", "Trinket1Locator", "Trinket2Locator"}) names.emplace_back(pszName);
    return names;
}

const char* GrubPoser::CompanionClipName()
{
    return kPoserBodyClipNames[kBody_CompanionElectrocuted];
}

QelPtr<GrubPoser> GrubPoser::Create()
{
    GrubPoser* pPoser = new GrubPoser();
    pPoser->LinkToClassList();
    return pPoser;
}

void GrubPoser::Start()
{
    m_pGadgetSounds[0] = BaseSound::Create("");
    m_pGadgetSounds[1] = BaseSound::Create("");
    m_pWalkSound = BaseSound::Create("Fracas/Weapons/GrubWalk");

    GrubPoserLive& live = m_live;
    // Clears the block in one go, so it must hold plain data only, and it has to come before the
    // assignments below. Those set the fields whose resting value isn't zero, mostly indices where
    // 0 would name a real clip, effect or mesh.
    QelMemset(&live, 0, sizeof live);
    live.m_nGrubIndex = -1;
    live.m_nFacing = 2;
    live.m_nTailSolveFacing = 2;
    live.m_nSweepMode = 2;
    live.m_nSlideEffect = -1;
    live.m_nClassPerkEffect = -1;
    live.m_nResourceMeshName = -1;
    live.m_nHatMeshName = -1;
    live.m_GadgetClips.Fill(-1);
    live.m_GadgetGrubClips.Fill(-1);
    live.m_GadgetEffectLocators.Fill(-1);
    live.m_GadgetEffects.Fill(-1);
    live.m_nKnockOutEffect = -1;
    live.m_nShieldEffect = -1;
    live.m_fGrubZOffset = -3.0f;
    live.m_fZOffset = live.m_fGrubZOffset;
    live.m_bKnockDownIntro = 1;
    live.m_bShowResourceMeshDuringFire = 1;
    live.m_uOwnerId = g_NullTrackable;
    // Kept outside the live block, so the memset above doesn't reach it.
    m_fTailLagBlend = 1.0f;
}

void GrubPoser::ResetPose()
{
    // In simulation mode the pose is left alone; SetBodyState(), ClearBodyClips(), SetClipSpeed()
    // and SetMeshRotation() have the same guard.
    if (!g_SimulationMode) GrubPoserCore::ResetPose();
}

float GrubPoser::GrubStat(uint32_t uKind) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    // Without a GrubStats instance the result is 0, which a caller can't tell from a stat that is
    // really 0.
    return pStats ? pStats->GetStat(m_live.m_nGrubIndex, uKind) : 0.0f;
}

// ---- Set-up -------------------------------------------------------------------------------------

void GrubPoser::Setup(int32_t nGrubIndex)
{
    // Stored before anything else because GrubStat() looks up its values by this index.
    m_live.m_nGrubIndex = nGrubIndex;
    m_live.m_nBodyState = kBodyState_Idle;

    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) QelAssertFailed(__FILE__, __LINE__, "TeamLogic::GetInstance()!=0 && \"TeamLogic not initialised\"");
    const int32_t nTeam = pTeams ? pTeams->FindGrubTeam(nGrubIndex) : -1;
    // A creature that belongs to no team keeps the unit and team the actor already had.
    if (nTeam >= 0) {
        GetActor().m_uUnit = static_cast<uint32_t>(pTeams->FindGrubIndex(nGrubIndex));
        GetActor().m_uTeam = static_cast<uint32_t>(nTeam);
    }
    // A second call therefore refreshes the index, state, unit and team but keeps the existing
    // mesh, clips and accessories.
    if (GetMeshInstance()) return;

    const GrubStats* pStats = GrubStats::GetInstance();
    const char* pszClass = pStats ? pStats->GetClassRecord(nGrubIndex).m_Text : "";
    if (XFAILED(GrubPoserCore::Setup(pszClass))) QelAssertFailed(__FILE__, __LINE__, "!\"Failed to create the grub mesh\"");
    for (uint32_t i = 0; i < 4; ++i) FindLocator(kPoserTailLocatorNames[i], m_TailLocators[i]);
    for (uint32_t i = 0; i < 5; ++i) m_TailClips[i] = GetClipIndex(kPoserTailClipNames[i]);
    for (float& fAngle : m_TailAngles) fAngle = 0.0f;
    // From here on the steps need the mesh made above. SetupAccessories() also reads the actor's
    // team and unit, so those have to be filled in by now.
    CreateBubbleAndGravestone();
    SetupAccessories();
    CacheBodyClips();
    ResetGadget();
}

// The team's accessories, in kind order; only the last one may fall back to a trinket of its
// tallness. Each record decides its own kind. The round's vital creature then wears the crown,
// which takes the kind its record gives (the head) from the team's accessory of that kind.
void GrubPoser::SetupAccessories()
{
    const uint32_t uTeam = GetActor().m_uTeam;
    if (uTeam >= MatchSpec::GetNumTeams()) return;
    const XString names[] = {MatchSpec::GetHeadAttachmentGID(uTeam), MatchSpec::GetEyesAttachmentGID(uTeam),
                             MatchSpec::GetMouthAttachmentGID(uTeam), MatchSpec::GetTrinketAttachmentGID(uTeam)};
    // Finds the last name in use, so that the fallback flag goes to just that one. With a head and
    // a mouth accessory but no eyes or trinket, nLast is 2: the head is set with false and the
    // mouth with true. With no names at all it stays -1 and the loop below doesn't run.
    int32_t nLast = -1;
    for (int32_t i = 0; i < 4; ++i)
        if (!names[i].IsEmpty()) nLast = i;
    for (int32_t i = 0; i <= nLast; ++i)
        if (!names[i].IsEmpty()) SetAccessory(names[i].CStr(), GetClassShortName().CStr(), i == nLast);
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // The sign is tested before the cast, as a round of -1 would otherwise become a huge unsigned
    // index. This comes after the loop because the later accessory of a kind is the one that
    // stays.
    if (nRound >= 0 && MatchSpec::GetGrubIsVital(static_cast<uint32_t>(nRound), uTeam, GetActor().m_uUnit))
        SetAccessory(GrubAttachmentInfo::kVitalKey, GetClassShortName().CStr(), false);
}

// Gives -1 when there is no companion, the lookup fails or the index is out of range. Callers rely
// on this: an index of 0 or more proves that the companion exists, so they use GetCompanionMesh()
// without a further null test.
int32_t GrubPoser::CompanionClip(const char* pszName) const
{
    const QelPtr<IXMeshInstance> pCompanion = GetCompanionMesh();
    int32_t nIndex = -1;
    if (!pCompanion || XFAILED(pCompanion->GetAnimIndex(pszName, &nIndex))) return -1;
    return nIndex >= 0 && static_cast<uint32_t>(nIndex) < pCompanion->GetAnimCount() ? nIndex : -1;
}

void GrubPoser::CacheBodyClips()
{
    for (uint32_t i = 0; i < kBodyClipCount; ++i) {
        if (i == kBody_CompanionElectrocuted) {
            m_BodyClips[i] = CompanionClip(kPoserBodyClipNames[i]);
            m_BodyDurations[i] = m_BodyClips[i] >= 0 ? GetCompanionMesh()->GetAnimDuration(m_BodyClips[i]) : 0.0f;
        } else {
            m_BodyClips[i] = GetClipIndex(kPoserBodyClipNames[i]);
            m_BodyDurations[i] = GetClipDuration(m_BodyClips[i]);
        }
    }
    // Puts the companion at the start of its clip, the same rest position ClearBodyClips() returns
    // it to.
    if (m_BodyClips[kBody_CompanionElectrocuted] >= 0)
        GetCompanionMesh()->SetAnimIndex(m_BodyClips[kBody_CompanionElectrocuted], 0.0f, 1.0f);
    GrubPoserCursor& cursor = m_live.m_BodyCursor;
    // The cursor's length is the walk's and is used by AnimateWalk(); the other states take theirs
    // from m_BodyDurations. ClearBodyClips() resets time and speed but leaves the length, so it
    // survives changes of state.
    cursor.m_fLength = m_BodyDurations[kBody_Walk];
    cursor.m_fTime = 0.0f;
    cursor.m_fSpeed = 1.0f;
    m_live.m_uBlastIndex = 0;
}

// ---- Body states --------------------------------------------------------------------------------

void GrubPoser::StopWalkSound(uint32_t uMode)
{
    if (m_pWalkSound) m_pWalkSound->Stop(uMode);
}

// The walk sound follows the creature itself: the smoothed position is the drawn pose's, and the
// sound's run is hashed, so the run must not take it.
void GrubPoser::PlayWalkSound()
{
    if (m_pWalkSound) m_pWalkSound->PlayAtTarget(m_live.m_uOwnerId);
}

void GrubPoser::SetBodyState(int32_t nState)
{
    if (g_SimulationMode) return;
    GrubPoserLive& live = m_live;
    // m_nBodyState still holds the state being left, so the spin is kept when leaving a fall and
    // set to 0 otherwise.
    if (live.m_nBodyState != kBodyState_Fall) live.m_fSpinAngle = 0.0f;
    GetActor().m_Focus = g_NullTrackable;
    GetActor().m_Gesture = g_NullTrackable;

    switch (nState) {
    case kBodyState_Idle:
        ClearBodyClips();
        ShowGadget();
        StopWalkSound(BaseSound::kStop_Fade);
        break;
    case kBodyState_Walk:
        ClearBodyClips();
        PutAwayGadget();
        // Has to follow ClearBodyClips(), which sets the speed back to 1.
        live.m_BodyCursor.m_fSpeed = GrubStat(kGrubStat_WalkAnimSpeedTweak);
        StopWalkSound(BaseSound::kStop_Fade);
        // One sound object serves both walking and skidding, so each of the two states sets its
        // own id before playing.
        if (m_pWalkSound) m_pWalkSound->SetSoundId("Fracas/Weapons/GrubWalk");
        if (!live.m_bWalkSoundMuted) PlayWalkSound();
        break;
    case kBodyState_Fall:
        // A fall that is already under way keeps its cursor, so asking for it again doesn't jerk
        // the looping clip back to its start.
        if (live.m_nBodyState == kBodyState_Fall) {
            StopWalkSound(BaseSound::kStop_Fade);
            break;
        }
        [[fallthrough]];
    case kBodyState_Jump:
    case kBodyState_Backflip:
    case kBodyState_Forwardflip:
    case kBodyState_Die:
    case kBodyState_Swing:
    case kBodyState_Dive:
    case kBodyState_Unbury:
    case kBodyState_Electrocuted:
    case kBodyState_UnderWater:
        PutAwayGadget();
        ClearBodyClips();
        StopWalkSound(BaseSound::kStop_Fade);
        break;
    case kBodyState_BlastFlight:
    case kBodyState_BlastFlight2:
    case kBodyState_BlastFlight3:
        PutAwayGadget();
        ClearBodyClips();
        // Assigned after ClearBodyClips(), which zeroes the index. The three blast states must
        // keep consecutive numbers: the first gives 0, the second 1 and the third 2.
        live.m_uBlastIndex = static_cast<uint32_t>(nState - kBodyState_BlastFlight);
        StopWalkSound(BaseSound::kStop_Fade);
        break;
    case kBodyState_Splat:
    case kBodyState_SplatFall:
        PutAwayGadget();
        ClearBodyClips();
        PlaySplat(nState);
        StopWalkSound(BaseSound::kStop_Fade);
        break;
    case kBodyState_KnockedOut:
        PutAwayGadget();
        ClearBodyClips();
        // Makes every new knock-out begin with the recovery clip, even if an earlier one had
        // already reached the dizzy stage.
        live.m_bKnockDownIntro = 1;
        StopWalkSound(BaseSound::kStop_Fade);
        break;
    case kBodyState_Skid:
        ClearBodyClips();
        StopWalkSound(BaseSound::kStop_Fade);
        if (m_pWalkSound) m_pWalkSound->SetSoundId("Fracas/Weapons/GrubSlide");
        PlayWalkSound();
        break;
    case kBodyState_Vault:
        PutAwayGadget();
        ClearBodyClips();
        break;
    // JumpStart and JumpLoop come here, and the gadget is left as it is. A number outside the enum
    // is stored too; CheckedBodyState() deals with it when the state is read.
    default:
        ClearBodyClips();
        StopWalkSound(BaseSound::kStop_Fade);
        break;
    }
    // Written last, as the tests above compare against the old state.
    live.m_nBodyState = nState;
}

void GrubPoser::ClearBodyClips()
{
    if (g_SimulationMode) return;
    GrubPoserCoreLive& core = CoreLive();
    StopChannel(core.m_nActingAnim);
    StopChannel(core.m_nPrevActingAnim);
    // Walk and WalkTail are not in this list: AnimateBodyState() fades them by m_fWalkWeight, so a
    // walk blends into the next state instead of cutting off.
    for (uint32_t eClip : kPoserClearedClips) SetClipWeight(m_BodyClips[eClip], 0.0f);
    if (m_BodyClips[kBody_CompanionElectrocuted] >= 0)
        GetCompanionMesh()->SetAnimIndex(m_BodyClips[kBody_CompanionElectrocuted], 0.0f, 1.0f);
    // The states share one cursor, so without this a new clip would start at the time the last one
    // had reached.
    m_live.m_BodyCursor.m_fTime = 0.0f;
    m_live.m_BodyCursor.m_fSpeed = 1.0f;
    m_live.m_bVaultFinished = 0;
    m_live.m_uBlastIndex = 0;
    DestroyKnockOutEffect();
}

void GrubPoser::SetClipSpeed(float fSpeed)
{
    if (!g_SimulationMode) m_live.m_BodyCursor.m_fSpeed = fSpeed;
}

void GrubPoser::SetMeshRotation(float x, float y, float z)
{
    if (g_SimulationMode) return;
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->SetRotation(x, y, z);
    // Tells the next PlaceMesh() to keep this rotation. Update() drops the flag again in the same
    // frame, so a caller that wants to hold the rotation longer has to set it before each
    // Update().
    m_live.m_bRotationHeld = 1;
}

void GrubPoser::StepPose()
{
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->Update(kPoserStep);
}

void GrubPoser::AddToRenderLayer(const char* pszLayer)
{
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    if (!pMesh || !pszLayer || std::find(m_AddedLayers.begin(), m_AddedLayers.end(), pszLayer) != m_AddedLayers.end())
        return;
    // Only a layer the mesh accepted is remembered. A refused one can be tried again, while a
    // repeated one is turned away above.
    if (XSUCCEEDED(pMesh->AddToRenderLayer(pszLayer))) m_AddedLayers.emplace_back(pszLayer);
}

void GrubPoser::RemoveFromRenderLayer(const char* pszLayer)
{
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    if (!pMesh || !pszLayer) return;
    pMesh->RemoveFromRenderLayer(pszLayer);
    // Forgetting the name lets AddToRenderLayer() add the layer again later.
    std::erase(m_AddedLayers, std::string(pszLayer));
}

// ---- The frame ----------------------------------------------------------------------------------

void GrubPoser::Update(const AvatarHandle& avatar, const XVector2f& position, const XVector2f& normal, int32_t nFacing,
                       bool bShown)
{
    GrubPoserLive& live = m_live;
    // The stored facing is 2 while idle, but the calls below still get the nFacing passed in.
    live.m_nFacing = IsIdle() ? 2 : nFacing;
    // Comes before the animation because it sets the base rotation, which AnimateBlastFlight()
    // reads back and turns about x.
    PlaceMesh(nFacing, bShown);

    const uint32_t uNow = GameClock();
    // Milliseconds to seconds: clock readings of 1000 and 1033 give 0.033.
    const float dt = static_cast<float>(uNow - live.m_uLastUpdateTime) / 1000.0f;
    live.m_uLastUpdateTime = uNow;

    m_Avatar.Copy(avatar);
    AnimateBodyState(avatar, dt);
    AnimateGadget(avatar, dt);
    UpdatePose();
    UpdateThoughtBubble();
    // A timeout of 0 means that none is running, so it is cleared along with the effect and the
    // stop happens once.
    if (live.m_uClassPerkTimeout != 0 && live.m_uLastUpdateTime > live.m_uClassPerkTimeout) {
        live.m_uClassPerkTimeout = 0;
        StopClassPerkEffect();
    }
    const int32_t nBody = live.m_nBodyState;
    // False just for an idle creature in one of these five states. An idle creature in a fall gets
    // true, and so does one that walks without being idle.
    const bool bTail = !(IsIdle() && (nBody == kBodyState_Idle || nBody == kBodyState_Walk || nBody == kBodyState_JumpStart ||
                                      nBody == kBodyState_UnderWater || nBody == kBodyState_Vault));
    // Cleared after the placing and animating above, which ends a hold set by SetMeshRotation()
    // after one frame.
    live.m_bRotationHeld = 0;
    UpdatePlacement(avatar, position, normal, nFacing, dt, bTail);

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const bool bTurnGrub = pTurn && live.m_nGrubIndex >= 0 &&
                           pTurn->GetCurrentGrub() == static_cast<uint32_t>(live.m_nGrubIndex);
    // Runs after UpdatePlacement() because the probe overwrites m_nFacing with 0.
    if (bTurnGrub && live.m_nBodyState == kBodyState_Idle) {
        ProbeWalkAhead(avatar);
    } else if (!bTurnGrub) {
        GetActor().m_uType = ActorState::kType_Grub;
    }

    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = pTeams ? pTeams->FindGrubTeam(live.m_nGrubIndex) : -1;
    if (nTeam >= 0 && static_cast<uint32_t>(nTeam) < MatchSpec::GetNumTeams())
        GetActor().m_uAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam));

    // With m_bExternalStep set, the mesh advances only when someone else calls StepPose().
    if (!m_bExternalStep) StepPose();
}

// Rotation, mirroring and visibility: an idle creature faces the viewer unmirrored.
void GrubPoser::PlaceMesh(int32_t nFacing, bool bShown)
{
    const QelPtr<IXMeshInstance> pMesh = GetMeshInstance();
    if (!pMesh) return;
    if (!m_live.m_bRotationHeld) pMesh->SetRotation(0.0f, IsIdle() ? 0.0f : PoseMath::kHalfPi, 0.0f);
    const float s = GrubStat(kGrubStat_GrubScale);
    const bool bUnmirrored = nFacing == 1 || IsIdle();
    // A negative z scale mirrors the mesh, which also reverses the winding of its triangles. The
    // cull mode below has to switch with it, or the outer faces would be dropped and the inner
    // ones drawn.
    pMesh->SetScale(s, s, bUnmirrored ? s : -s);
    if (XCullFace* pCull = GetCullState()) {
        pCull->SetCullMode(bUnmirrored ? kCullModeBack : kCullModeFront);
        pCull->SetChanged();
    }
    pMesh->SetVisible(bShown);
    // Attachments and the companion are meshes of their own, so each is shown or hidden along with
    // the body.
    for (uint32_t i = 0; i < kGrubAttachment_Num; ++i)
        if (const QelPtr<IXMeshInstance> pAttachment = GetAttachment(i)) pAttachment->SetVisible(bShown);
    if (const QelPtr<IXMeshInstance> pCompanion = GetCompanionMesh()) pCompanion->SetVisible(bShown);
}

// Where the creature whose turn it is would stand two steps ahead: the predicted position moves
// ahead and down by the body's height until the place is free, at most three tests.
void GrubPoser::ProbeWalkAhead(const AvatarHandle& avatar)
{
    m_live.m_nFacing = 0;
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan || !avatar.IsValid()) return;
    AvatarHandle probe;
    probe.Copy(avatar);
    const XVector2f position = probe.GetPosition();
    const float fHalfHeight = probe.GetHalfSize().y;
    // Two steps of 0.033 seconds: a walk speed of 10 puts the place 0.66 ahead.
    XVector2f predicted{position.x + 2.0f * 0.033f * GrubStat(kGrubStat_WalkSpeed), position.y};
    for (uint32_t uTest = 0; uTest < 3; ++uTest) {
        // The first test is made level with the creature. With a half height of 5 the second lies
        // 10 below it and the third 20.
        if (uTest > 0) predicted.y -= 2.0f * fHalfHeight;
        probe.SetNewPosition(predicted);
        if (pMan->QueryExplorerAt(probe.GetIdent(), g_uLocationExplorer, kWalkProbeMask)) break;
    }
}

int32_t GrubPoser::CheckedBodyState() const
{
    const int32_t nState = m_live.m_nBodyState;
    if (nState >= 0 && nState < kBodyStateCount) return nState;
    QelAssertFailed(__FILE__, __LINE__, "m_nBodyState < kNumBodyStates && \"No such body state\"");
    // The stored state stays as it was; the caller merely treats it as idle, for which
    // AnimateBodyState() steps no clip.
    return kBodyState_Idle;
}

// Moves the shared cursor by one frame and returns whether the clip should be posed at the new
// time. The rule decides what happens at the end; pDone is used by Finish alone and may be null.
bool GrubPoser::StepBodyCursor(uint32_t eClip, float dt, EndRule eRule, uint8_t* pDone)
{
    GrubPoserCursor& cursor = m_live.m_BodyCursor;
    const float fDuration = m_BodyDurations[eClip];
    // A missing clip: a state that ends with it ends now, the others stand at 0.
    if (!(fDuration > 0.0f)) {
        if (eRule == EndRule::Finish) {
            if (pDone) *pDone = 1;
        } else {
            cursor.m_fTime = 0.0f;
        }
        return false;
    }
    float t = cursor.m_fTime + cursor.m_fSpeed * dt;
    bool bPose = true;
    // For a clip of 1.0 and a new time of 1.2, Clamp gives 1.0, Wrap 0.2 and Restart 0, each with
    // a pose. Finish and Hold keep 1.2 and ask for no pose, and Finish also raises the flag.
    switch (eRule) {
    case EndRule::Clamp:
        if (t > fDuration) t = fDuration;
        break;
    case EndRule::Wrap:
        if (t > fDuration) t -= fDuration;
        break;
    case EndRule::Restart:
        if (t > fDuration) t = 0.0f;
        break;
    case EndRule::Finish:
        // Reaching the end exactly counts as finished here, whereas Clamp, Wrap and Restart act
        // just past it.
        if (t >= fDuration) {
            if (pDone) *pDone = 1;
            bPose = false;
        }
        break;
    case EndRule::Hold:
        bPose = t < fDuration;
        break;
    }
    // Stored even when nothing is posed, so after Finish or Hold the time runs on past the end of
    // the clip.
    cursor.m_fTime = t;
    return bPose;
}

void GrubPoser::AnimateClip(uint32_t eClip, float dt, EndRule eRule, uint8_t* pDone)
{
    if (StepBodyCursor(eClip, dt, eRule, pDone)) PoseClip(m_BodyClips[eClip], m_live.m_BodyCursor.m_fTime, 1.0f);
}

void GrubPoser::AnimateBodyState(const AvatarHandle& avatar, float dt)
{
    GrubPoserLive& live = m_live;
    switch (CheckedBodyState()) {
    case kBodyState_Walk: AnimateWalk(dt); break;
    case kBodyState_JumpStart: AnimateClip(kBody_JumpStart, dt, EndRule::Clamp); break;
    case kBodyState_Jump: AnimateClip(kBody_Jump, dt, EndRule::Clamp); break;
    case kBodyState_Backflip: AnimateClip(kBody_Backflip, dt, EndRule::Clamp); break;
    case kBodyState_Forwardflip: AnimateClip(kBody_Forwardflip, dt, EndRule::Clamp); break;
    case kBodyState_JumpLoop: AnimateClip(kBody_Jump, dt, EndRule::Wrap); break;
    case kBodyState_Fall:
        AnimateClip(kBody_Fall, dt, EndRule::Wrap);
        // Adds up the spin for as long as the fall lasts; the blast flights write the same field.
        live.m_fSpinAngle += live.m_BodyCursor.m_fSpeed * dt;
        break;
    case kBodyState_BlastFlight:
    case kBodyState_BlastFlight2:
    case kBodyState_BlastFlight3: AnimateBlastFlight(avatar, dt); break;
    case kBodyState_Die: AnimateDying(dt); break;
    case kBodyState_KnockedOut: AnimateKnockedOut(avatar, dt); break;
    case kBodyState_Skid: AnimateClip(kBody_Skid, dt, EndRule::Restart); break;
    case kBodyState_Swing: AnimateClip(kBody_SwingGrapplerope, dt, EndRule::Wrap); break;
    case kBodyState_Dive: AnimateClip(kBody_Dive, dt, EndRule::Hold); break;
    case kBodyState_Unbury: AnimateClip(kBody_RecoverBurriedFirst, dt, EndRule::Finish, &live.m_bUnburyFinished); break;
    case kBodyState_Electrocuted: {
        AnimateClip(kBody_Electrocuted, dt, EndRule::Finish, &live.m_bElectrocutionFinished);
        // Read after the step above. As the cursor runs on past the body's clip, a longer
        // companion clip still plays to its own end.
        const float t = live.m_BodyCursor.m_fTime;
        if (m_BodyClips[kBody_CompanionElectrocuted] >= 0 && t < m_BodyDurations[kBody_CompanionElectrocuted])
            GetCompanionMesh()->SetAnimIndex(m_BodyClips[kBody_CompanionElectrocuted], t, 1.0f);
        break;
    }
    case kBodyState_UnderWater: AnimateClip(kBody_UnderWater, dt, EndRule::Wrap); break;
    case kBodyState_Vault: AnimateClip(kBody_Vault, dt, EndRule::Finish, &live.m_bVaultFinished); break;
    default: break;
    }
    // The walk fades out over a few frames in every state but the walk.
    SetClipWeight(m_BodyClips[kBody_Walk], live.m_fWalkWeight);
    SetClipWeight(m_BodyClips[kBody_WalkTail], live.m_fWalkWeight);
    // Lowered after it has been applied, so the value AnimateWalk() raised this frame reaches both
    // clips first.
    live.m_fWalkWeight = PoseMath::ApproachDamped(live.m_fWalkWeight, 0.0f, 1.0f, 0.1f, dt * 100.0f);
}

void GrubPoser::AnimateWalk(float dt)
{
    GrubPoserLive& live = m_live;
    GrubPoserCursor& cursor = live.m_BodyCursor;
    float t = cursor.m_fTime + dt * cursor.m_fSpeed;
    live.m_fWalkWeight = PoseMath::ApproachDamped(live.m_fWalkWeight, 1.0f, 1.0f, 0.1f, dt * 10.0f);
    bool bWrapped = false;
    // A missing walk clip has length 0; the cursor then rests at 0 and no wrap is reported, so the
    // sound isn't restarted.
    t = cursor.m_fLength > 0.0f ? WrapWalkTime(t, cursor.m_fLength, bWrapped) : 0.0f;
    cursor.m_fTime = t;
    PoseClip(m_BodyClips[kBody_Walk], t, 1.0f);
    PoseClip(m_BodyClips[kBody_WalkTail], t, 1.0f);
    // Starting the sound again at the wrap keeps it in step with the cycle. It is cut at once, not
    // faded, since the same object plays again on the next line. Several cycles passed in one
    // frame still give one restart.
    if (bWrapped && m_pWalkSound) {
        m_pWalkSound->Stop(BaseSound::kStop_Now);
        PlayWalkSound();
    }
}

void GrubPoser::AnimateBlastFlight(const AvatarHandle& avatar, float dt)
{
    GrubPoserLive& live = m_live;
    uint32_t uIndex = live.m_uBlastIndex;
    if (uIndex >= kNumBlastFlightAnims) {
        QelAssertFailed(__FILE__, __LINE__, "uIndex < kNumBlastFlightAnims");
        uIndex = 0;
    }
    // Adding the index works because the three blast clips follow each other in the enum and in
    // the name table.
    AnimateClip(kBody_Blastflight + uIndex, dt, EndRule::Restart);

    const XVector2f velocity = avatar.IsValid() ? avatar.GetVelocity() : XVector2f{0.0f, 0.0f};
    float fAngle = 0.0f;
    // The first two clips point along the flight. A velocity of (-3, 3) gives a quarter of pi,
    // negated to the left side; straight down gives pi, and no velocity gives 0.
    if (uIndex < 2) {
        // The angle between up and the flight, on the side the creature flies to.
        fAngle = std::atan2(std::fabs(velocity.x), velocity.y);
        if (velocity.x < 0.0f) fAngle = -fAngle;
    } else {
        // Tumbling: a spin rate that grows with the sideways speed, within 3/2 pi .. 4 pi.
        float fRate = PoseMath::Clamp(std::fabs(velocity.x) * 7.6159825f, 4.712389f, 12.566371f);
        // The sign makes the tumble follow the direction of flight. A sideways speed of 0.3 would
        // give about 2.3 and is raised to 4.71; a speed of 2 would give about 15.2 and is cut to
        // 12.57.
        if (velocity.x < 0.0f) fRate = -fRate;
        // Builds on the angle stored last frame, in fixed steps of 0.033 seconds: at the top rate
        // that is about 0.41 radians a frame.
        fAngle = live.m_fSpinAngle + fRate * 0.033f;
    }
    live.m_fSpinAngle = fAngle;
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) {
        float rotation[3] = {};
        pMesh->GetRotation(rotation);
        // Replaces the x angle alone; y and z stay as PlaceMesh() or a held rotation left them.
        pMesh->SetRotation(fAngle, rotation[1], rotation[2]);
    }
}

// A knocked-out creature first recovers onto its back, then stays dizzy.
void GrubPoser::AnimateKnockedOut(const AvatarHandle& avatar, float dt)
{
    GrubPoserLive& live = m_live;
    if (!live.m_bKnockDownIntro) {
        AnimateClip(kBody_Dizzy, dt, EndRule::Restart);
        UpdateKnockOutEffect(avatar);
        return;
    }
    const float fDuration = m_BodyDurations[kBody_RecoverBack];
    const float t = live.m_BodyCursor.m_fTime + live.m_BodyCursor.m_fSpeed * dt;
    // A missing recovery clip ends the intro straight away, so the creature doesn't wait for a
    // clip that can't finish.
    if (!(fDuration > 0.0f) || t > fDuration) {
        live.m_bKnockDownIntro = 0;
        // Takes the weight off the recovery clip so that it doesn't mix with the dizzy one, and
        // rewinds the cursor. The dizzy clip starts on the next frame, as this one returns here.
        ClearBodyClips();
        live.m_BodyCursor.m_fTime = 0.0f;
        return;
    }
    live.m_BodyCursor.m_fTime = t;
    PoseClip(m_BodyClips[kBody_RecoverBack], t, 1.0f);
}
