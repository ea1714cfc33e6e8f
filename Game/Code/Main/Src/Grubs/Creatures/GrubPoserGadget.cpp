// The gadget in the creature's hands: its mesh, hat and sounds from the item's "Poser" tweaks, and
// the phases that play its draw, hold, aim, fire and loop clips on both meshes.
//
// The phases, cursors, clip tables and flags are the run's and run the same with or without
// meshes (a clip a mesh does not have is -1 and lasts 0); only the mesh work needs the meshes.

#include "Grubs/Creatures/GrubPoser.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/BaseSound.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>

namespace {

// Loads a held item's tweaks and steps its clips through the draw, hold, pre-fire, fire, pre-loop,
// loop and sweep phases on the creature's mesh and the gadget's mesh together. The Start methods
// pick a phase and PlayGadgetClip rewinds the shared m_GadgetCursor; AnimateGadget then advances
// that cursor and chooses the next phase when the clip runs out. ApplyGadgetPoser has to come
// before each AnimateGadget call, which uses up m_bHeldThisFrame and puts an unmarked gadget away
// outside pre-fire and fire. State that must outlive a restore sits in m_live, from which
// RebindTweaks rebuilds the mesh.
const char* const kPoserGadgetClipNames[GrubPoser::kGadgetClipCount] = {
    "DrawAnim", "HoldAnim", "AimAnim", "PreFireAnim", "FireAnim", "PreLoopAnim", "LoopAnim", "LeftRightAnim",
};

constexpr float kPoserDefaultGrubZOffset = -3.0f;
// Multiplies the frame time in StepSweep: with a dt of 0.1 the sweep cursor moves by 0.3.
constexpr float kPoserSweepSpeed = 3.0f;

// A text key of the tweaks, empty when it is missing.
XString PoserText(const QelScript::Datum* pPoser, const char* pszKey)
{
    XString text;
    if (pPoser) QelScript::ToString((std::string("?") + pszKey).c_str(), pPoser, text);
    return text;
}

// The default is written first and the result of ToBool is not looked at, so the default stands
// for null tweaks and wherever ToBool leaves the value alone.
bool PoserBool(const QelScript::Datum* pPoser, const char* pszKey, bool bDefault)
{
    bool bValue = bDefault;
    if (pPoser) QelScript::ToBool((std::string("?") + pszKey).c_str(), pPoser, bValue);
    return bValue;
}

}  // namespace

// ---- Loading the tweaks --------------------------------------------------------------------------

void GrubPoser::LoadGadgetPoser(int32_t nKind)
{
    // A kind of 0 or less means no item. Its null tweaks still go on to ApplyGadgetPoser, where
    // they read as "no resource mesh" and clear whatever gadget was loaded before.
    const QelPtr<const QelScript::Datum> pItem = nKind > 0 ? EquipData::Get(nKind) : nullptr;
    LoadGadgetPoser(nKind, pItem ? pItem->FindPath("Poser") : nullptr);
}

void GrubPoser::LoadGadgetPoser(int32_t nKind, const QelScript::Datum* pPoser)
{
    // Kept apart from the mesh name because RebindTweaks needs the kind to find the tweaks again
    // after a restore.
    m_live.m_nGadgetKind = nKind;
    ApplyGadgetPoser(pPoser);
}

// The meshes, hat, sounds and clips follow the tweaks only when the resource mesh changes; every
// call marks the gadget held this frame.
void GrubPoser::ApplyGadgetPoser(const QelScript::Datum* pPoser)
{
    const XString resource = PoserText(pPoser, "ResourceMesh");
    const int32_t nResource = resource.IsEmpty() ? -1 : Dictionary::Intern(resource);
    // Without a resource mesh both sides are -1, so this branch is taken then too: nothing is
    // cleared or rebuilt, but the held mark is still set.
    if (nResource == m_live.m_nResourceMeshName) {
        m_live.m_bHeldThisFrame = 1;
        return;
    }
    // Must come before the assignments below, since it resets the mesh name to -1, the held mark
    // to 0 and both clip tables to -1.
    ClearGadget();
    m_live.m_nResourceMeshName = nResource;
    m_live.m_bHeldThisFrame = 1;
    // AttachGadgetMesh uses the body mesh without testing it, so the test has to stay here.
    if (nResource >= 0 && GetMeshInstance()) AttachGadgetMesh(pPoser, resource);
    AttachGadgetEffects();

    m_live.m_bAlwaysShowResourceMesh = PoserBool(pPoser, "AlwaysShowResourceMesh", false) ? 1 : 0;
    m_live.m_bShowResourceMeshDuringFire = PoserBool(pPoser, "ShowResourceMeshDuringFire", true) ? 1 : 0;
    float fZOffset = kPoserDefaultGrubZOffset;
    if (pPoser) QelScript::ToNumber("?GrubZOffset", pPoser, fZOffset);
    m_live.m_fGrubZOffset = fZOffset;
    // The order fixes the slot numbers: ShowGadget plays slot 0 when equipping and AnimateGadget
    // plays slot 1 when the hold begins.
    const char* const apszSounds[2] = {"EquipSound", "HoldSound"};
    for (uint32_t i = 0; i < 2; ++i) {
        if (!m_pGadgetSounds[i]) continue;
        const XString sound = PoserText(pPoser, apszSounds[i]);
        m_pGadgetSounds[i]->SetSoundId(sound.CStr());
    }

    // The index e serves the name table and both clip tables alike, so the names must stay in the
    // order of the kGadgetClip_ constants.
    for (uint32_t e = 0; e < kGadgetClipCount; ++e) {
        const XString name = PoserText(pPoser, kPoserGadgetClipNames[e]);
        // A clip without a key keeps the -1 that ClearGadget put in both tables.
        if (name.IsEmpty()) continue;
        m_live.m_GadgetClips[e] = GadgetMeshClip(name.CStr());
        // During a rebind the body's draw clip stays -1, so the ShowGadget call below has no draw
        // clip to pose on the body; the gadget mesh still gets its own.
        if (e == kGadgetClip_Draw && s_bRebinding) continue;
        m_live.m_GadgetGrubClips[e] = GetClipIndex(name.CStr());
    }
    // Comes last because it reads the held mark and the visibility flag and plays the draw clip,
    // all of which are set above.
    ShowGadget();
}

// The mesh resource by its plain name, else by its class variant "<name>_<class>".
XString GrubPoser::ResolveGadgetResource(const XString& name) const
{
    const QelPtr<IXGraphicalResourceManager> pGrm =
        FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
    if (!pGrm || name.IsEmpty()) return XString();
    if (pGrm->GetDescriptor(name.CStr())) return name;
    // For a mesh "Bat" and a class "Scout" the second lookup is for "Bat_Scout". Without GrubStats
    // the class part is empty and "Bat_" is looked up.
    const GrubStats* pStats = GrubStats::GetInstance();
    const XString className = pStats ? pStats->GetClassName(m_live.m_nGrubIndex) : XString();
    // snprintf cuts a longer name to 255 characters and the terminator, so the buffer cannot
    // overflow; the cut name is then simply looked up.
    char szVariant[256];
    std::snprintf(szVariant, sizeof szVariant, "%s_%s", name.CStr(), className.CStr());
    return pGrm->GetDescriptor(szVariant) ? XString(szVariant) : XString();
}

void GrubPoser::AttachGadgetMesh(const QelScript::Datum* pPoser, const XString& resource)
{
    const XString found = ResolveGadgetResource(resource);
    const XString layers = PoserText(pPoser, "GadgetMeshLayerNames");
    m_pGadgetMesh = found.IsEmpty() ? nullptr : CreateInstance(found.CStr(), layers.CStr());
    const XString point = PoserText(pPoser, "AttachmentPoint");
    // A name that did not resolve, an instance that was not created and a failed attach all end
    // here. The pointer is dropped in each case, so the other methods treat the gadget as having
    // no mesh and ClearGadget does not try to detach it.
    if (!m_pGadgetMesh || XFAILED(GetMeshInstance()->AttachChild(m_pGadgetMesh, point.CStr()))) {
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
        m_pGadgetMesh = nullptr;
    }

    // Reached even when the gadget mesh failed, so a hat does not depend on it.
    const XString hat = PoserText(pPoser, "HatMesh");
    if (hat.IsEmpty()) return;
    const XString hatResource = ResolveGadgetResource(hat);
    m_live.m_nHatMeshName = hatResource.IsEmpty() ? -1 : Dictionary::Intern(hatResource);
    GetActor().m_uResource = static_cast<uint32_t>(Dictionary::Intern(hatResource.IsEmpty() ? hat : hatResource));
    GetActor().m_uAttachment = static_cast<uint32_t>(Dictionary::Intern(XString("HatLocator")));
}

int32_t GrubPoser::GadgetMeshClip(const char* pszName) const
{
    int32_t nIndex = -1;
    if (!m_pGadgetMesh || XFAILED(m_pGadgetMesh->GetAnimIndex(pszName, &nIndex))) return -1;
    // The index is checked against the mesh's own count: with 8 clips, 7 passes and 8 becomes -1.
    // Callers can therefore test for >= 0 alone.
    return nIndex >= 0 && static_cast<uint32_t>(nIndex) < m_pGadgetMesh->GetAnimCount() ? nIndex : -1;
}

// ---- Clips on both meshes ------------------------------------------------------------------------

bool GrubPoser::HasGadgetClip(uint32_t eClip) const
{
    // One mesh having the clip is enough, so a phase can be driven by the body or by the gadget
    // alone.
    return m_live.m_GadgetClips[eClip] >= 0 || m_live.m_GadgetGrubClips[eClip] >= 0;
}

float GrubPoser::GadgetClipDuration(uint32_t eClip) const
{
    // The body's clip sets the length when both meshes have one: 1.2 on the body and 0.8 on the
    // gadget gives 1.2. With neither the length is 0 and the phase ends at its first advance.
    if (m_live.m_GadgetGrubClips[eClip] >= 0) return GetClipDuration(m_live.m_GadgetGrubClips[eClip]);
    if (m_pGadgetMesh && m_live.m_GadgetClips[eClip] >= 0) return m_pGadgetMesh->GetAnimDuration(m_live.m_GadgetClips[eClip]);
    return 0.0f;
}

// Both meshes get the same time, which keeps hands and gadget in step. AnimateGadget passes a
// weight of 0 to let go of a clip that has finished.
void GrubPoser::PoseGadgetClip(uint32_t eClip, float fTime, float fWeight)
{
    PoseClip(m_live.m_GadgetGrubClips[eClip], fTime, fWeight);
    if (m_pGadgetMesh && m_live.m_GadgetClips[eClip] >= 0) m_pGadgetMesh->SetAnimIndex(m_live.m_GadgetClips[eClip], fTime, fWeight);
}

void GrubPoser::StopGadgetClips()
{
    // Touches the gadget mesh only; the body's clips keep their weights, which is why
    // PutAwayGadget clears the body's aim clip itself.
    if (!m_pGadgetMesh) return;
    for (uint32_t e = 0; e < kGadgetClipCount; ++e)
        if (m_live.m_GadgetClips[e] >= 0) m_pGadgetMesh->SetAnimWeight(m_live.m_GadgetClips[e], 0.0f);
}

void GrubPoser::SetGadgetMeshVisible(bool bVisible)
{
    if (m_pGadgetMesh) m_pGadgetMesh->SetVisible(bVisible);
}

void GrubPoser::PlayGadgetClip(uint32_t eClip)
{
    // In simulation mode neither the pose nor the cursor changes, while callers still set their
    // phase.
    if (g_SimulationMode) return;
    PoseGadgetClip(eClip, 0.0f, 1.0f);
    GrubPoserCursor& cursor = m_live.m_GadgetCursor;
    cursor.m_fTime = 0.0f;
    cursor.m_fLength = GadgetClipDuration(eClip);
}

void GrubPoser::PlayAimSweep()
{
    // The gadget cursor times the loop clip and the sweep cursor times the left-right clip, so the
    // two can run side by side at different lengths and speeds.
    m_live.m_GadgetCursor.m_fLength = GadgetClipDuration(kGadgetClip_Loop);
    GrubPoserCursor& sweep = m_live.m_SweepCursor;
    sweep.m_fLength = GadgetClipDuration(kGadgetClip_LeftRight);
    // Starts in the middle of the clip, the point the return mode also moves back to: a length of
    // 2 starts at 1.
    sweep.m_fTime = sweep.m_fLength * 0.5f;
    sweep.m_fSpeed = kPoserSweepSpeed;
    PoseGadgetClip(kGadgetClip_LeftRight, sweep.m_fTime, 1.0f);
    PoseGadgetClip(kGadgetClip_Loop, 0.0f, 1.0f);
    m_live.m_nGadgetPhase = kGadgetPhase_Sweep;
}

void GrubPoser::PoseAim()
{
    // The aim value picks a moment of the clip rather than playing it: 0.5 poses the clip at time
    // 1.0.
    PoseGadgetClip(kGadgetClip_Aim, 2.0f * m_live.m_fAimValue, 1.0f);
}

// ---- The gadget's calls ------------------------------------------------------------------------

void GrubPoser::StartDraw()
{
    // Without a draw clip on either mesh the current phase goes on untouched.
    if (!HasGadgetClip(kGadgetClip_Draw)) return;
    SetGadgetMeshVisible(false);
    StopGadgetClips();
    PlayGadgetClip(kGadgetClip_Draw);
    m_live.m_nGadgetPhase = kGadgetPhase_Draw;
    ReanchorGadgetEffect(kGadgetEffect_Draw);
}

void GrubPoser::StartPreFire()
{
    // A pre-fire clip leads to StartFire by itself when AnimateGadget finds it finished. The hold
    // fallback has no such step and keeps looping until another call changes the phase.
    if (HasGadgetClip(kGadgetClip_PreFire)) {
        StopGadgetClips();
        PlayGadgetClip(kGadgetClip_PreFire);
        m_live.m_nGadgetPhase = kGadgetPhase_PreFire;
        ReanchorGadgetEffect(kGadgetEffect_Draw);
    } else if (HasGadgetClip(kGadgetClip_Hold)) {
        StopGadgetClips();
        PlayGadgetClip(kGadgetClip_Hold);
        m_live.m_nGadgetPhase = kGadgetPhase_Hold;
        ReanchorGadgetEffect(kGadgetEffect_Hold);
    }
}

// The body stands still for the shot: clips cleared and the gadget shown, without the walk.
void GrubPoser::ResetBodyForGadget()
{
    if (g_SimulationMode) return;
    SetBodyState(kBodyState_Idle);
    ShowGadget();
}

void GrubPoser::StartFire(const AvatarHandle& avatar)
{
    if (!HasGadgetClip(kGadgetClip_Fire)) return;
    // ShowGadget, called in here, may start the draw clip and set the draw phase. The fire clip
    // and phase therefore have to be set after it, or the shot would end up as a draw.
    ResetBodyForGadget();
    StopGadgetClips();
    PlayGadgetClip(kGadgetClip_Fire);
    m_live.m_nGadgetPhase = kGadgetPhase_Fire;
    // Needed because ShowGadget returns before touching the visibility when the held mark is
    // already used up.
    if (m_live.m_bAlwaysShowResourceMesh) SetGadgetMeshVisible(true);
    StopGadgetEffect(kGadgetEffect_Hold);
    ReanchorGadgetEffect(kGadgetEffect_Fire, &avatar);
}

void GrubPoser::StartLoopFire(const AvatarHandle& avatar)
{
    // The first clip found decides, in the order pre-loop, left-right, loop, hold. A pre-loop
    // returns at once because AnimateGadget moves it on to the sweep or the loop.
    if (HasGadgetClip(kGadgetClip_PreLoop)) {
        ResetBodyForGadget();
        PlayGadgetClip(kGadgetClip_PreLoop);
        m_live.m_nGadgetPhase = kGadgetPhase_PreLoop;
        return;
    }
    if (HasGadgetClip(kGadgetClip_LeftRight)) {
        m_live.m_nBodyState = kBodyState_Idle;
        PlayAimSweep();
    } else if (HasGadgetClip(kGadgetClip_Loop)) {
        m_live.m_nBodyState = kBodyState_Idle;
        PlayGadgetClip(kGadgetClip_Loop);
        m_live.m_nGadgetPhase = kGadgetPhase_Loop;
    } else if (HasGadgetClip(kGadgetClip_Hold)) {
        PlayGadgetClip(kGadgetClip_Hold);
        m_live.m_nGadgetPhase = kGadgetPhase_Hold;
        ReanchorGadgetEffect(kGadgetEffect_Hold, &avatar);
        // Returns early so that the StopGadgetEffect call below does not end the hold effect just
        // anchored.
        return;
    } else {
        return;
    }
    StopGadgetEffect(kGadgetEffect_Hold);
    ReanchorGadgetEffect(kGadgetEffect_Loop, &avatar);
}

void GrubPoser::ShowGadget()
{
    GrubPoserLive& live = m_live;
    if (!live.m_bHeldThisFrame) return;
    SetGadgetMeshVisible(live.m_bAlwaysShowResourceMesh != 0);
    const bool bFiring = live.m_nGadgetPhase == kGadgetPhase_Fire || live.m_nGadgetPhase == kGadgetPhase_Loop;
    // A range test, so it relies on the blast flight states having consecutive values.
    const bool bBlastFlight = live.m_nBodyState >= kBodyState_BlastFlight && live.m_nBodyState <= kBodyState_BlastFlight3;
    // A shot, a loop or a blast flight keeps its clip and phase and only has its visibility
    // refreshed; the other phases start over with the draw.
    if (bFiring || bBlastFlight) return;
    PlayGadgetClip(kGadgetClip_Draw);
    // Tests the phase from before this call, so the phase is written only afterwards. Going back
    // to the draw from a hold makes no equip sound.
    if (live.m_nGadgetPhase == kGadgetPhase_None && !live.m_bEquipSoundPlayed) {
        PlayGadgetSound(0);
        live.m_bEquipSoundPlayed = 1;
    }
    live.m_nGadgetPhase = kGadgetPhase_Draw;
}

// The phase ends with or without a gadget mesh, so that a creature drawn without meshes keeps
// the same run.
void GrubPoser::PutAwayGadget()
{
    // Makes repeated calls harmless, as AnimateGadget comes here on each frame without a held
    // gadget.
    if (m_live.m_nGadgetPhase == kGadgetPhase_None) return;
    StopGadgetEffects();
    SetGadgetMeshVisible(false);
    // PoseAim lays this clip over the others on the body, and StopGadgetClips does not reach the
    // body.
    SetClipWeight(m_live.m_GadgetGrubClips[kGadgetClip_Aim], 0.0f);
    StopGadgetClips();
    StopGadgetSounds();
    m_live.m_nGadgetPhase = kGadgetPhase_None;
}

void GrubPoser::ClearGadget()
{
    m_live.m_nResourceMeshName = -1;
    // Called here as well because PutAwayGadget returns before stopping effects when there is no
    // phase.
    StopGadgetEffects();
    // Has to run while the mesh pointer and clip tables are still filled, since it uses them to
    // clear weights and hide the mesh.
    PutAwayGadget();
    if (m_pGadgetMesh) {
        if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance(); !pMesh || XFAILED(pMesh->DetachChild(m_pGadgetMesh)))
            QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
        m_pGadgetMesh = nullptr;
    }
    if (m_live.m_nHatMeshName >= 0) {
        GetActor().m_uResource = static_cast<uint32_t>(Dictionary::Intern(XString("CLEAR")));
        GetActor().m_uAttachment = static_cast<uint32_t>(Dictionary::Intern(XString("HatLocator")));
    }
    m_live.m_nHatMeshName = -1;
    m_live.m_GadgetClips.Fill(-1);
    m_live.m_GadgetGrubClips.Fill(-1);
    m_live.m_bHeldThisFrame = 0;
}

void GrubPoser::ResetGadget()
{
    ClearGadget();
    GrubPoserLive& live = m_live;
    // ClearGadget leaves the aim, cursors and sweep fields alone, so a full reset sets them here.
    live.m_fAimValue = 0.0f;
    live.m_nGadgetPhase = kGadgetPhase_None;
    live.m_nSweepDirection = 0;
    live.m_GadgetCursor = {0.0f, 0.0f, 1.0f, 0.0f};
    live.m_SweepCursor = {0.0f, 0.0f, 1.0f, 0.0f};
    live.m_nSweepMode = kSweep_Return;
}

void GrubPoser::PlayGadgetSound(uint32_t eAction)
{
    // Without a sound system the slots are empty and nothing is heard.
    BaseSound* pSound = nullptr;
    if (eAction < 2) pSound = m_pGadgetSounds[eAction];
    if (!pSound || !pSound->HasCue()) return;
    float position[3] = {};
    // Without a body mesh the position stays at the origin and the sound is still played.
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) pMesh->GetWorldPosition(position);
    pSound->PlayAt({position[0], position[1], position[2]}, false);
}

void GrubPoser::StopGadgetSounds()
{
    for (const QelPtr<BaseSound>& pSound : m_pGadgetSounds)
        if (pSound) pSound->Stop(BaseSound::kStop_Fade);
}

// After a restore the gadget's mesh is rebuilt from the kept kind and the phase kept; a phase
// outside the table (a damaged run) is reported and the gadget cleared.
void GrubPoser::RebindTweaks()
{
    GrubPoserLive& live = m_live;
    // Saved before ClearGadget, which ends the phase, and before LoadGadgetPoser, which may start
    // a draw.
    const int32_t nPhase = live.m_nGadgetPhase;
    const int32_t nKind = live.m_nGadgetKind;
    // Tells ApplyGadgetPoser to skip the body's draw clip. It must be false again on leaving, or
    // later ordinary loads would lose that clip too.
    s_bRebinding = true;
    // Sets the mesh name to -1, so that the load below sees a change and really rebuilds the
    // gadget.
    ClearGadget();
    live.m_nGadgetKind = 0;
    LoadGadgetPoser(nKind);
    if (const QelPtr<IXMeshInstance> pMesh = GetMeshInstance()) {
        float rotation[3] = {};
        pMesh->GetRotation(rotation);
        // Only the first angle is replaced by the kept spin; the other two are written back as
        // read.
        pMesh->SetRotation(live.m_fSpinAngle, rotation[1], rotation[2]);
    }
    ReleaseDetonator();
    ApplyHealthLook();

    // Relies on None being the lowest phase value and Sweep the highest.
    if (nPhase < kGadgetPhase_None || nPhase > kGadgetPhase_Sweep) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        ClearGadget();
        live.m_nGadgetPhase = kGadgetPhase_None;
    } else if (nPhase == kGadgetPhase_None) {
        // The load above may have attached a mesh and begun a draw; a run that had no phase must
        // not come back with a gadget in hand.
        ClearGadget();
        live.m_nGadgetPhase = kGadgetPhase_None;
    } else {
        live.m_nGadgetPhase = nPhase;
        if (m_pGadgetMesh) {
            ClearBodyClips();
            StopGadgetClips();
            SetGadgetMeshVisible(live.m_bAlwaysShowResourceMesh != 0);
        }
    }
    s_bRebinding = false;
}

// ---- The frame -----------------------------------------------------------------------------------

// One frame of the gadget's clips. Every phase but none holds the body still (state 0, without
// the state's own effects).
void GrubPoser::AnimateGadget(const AvatarHandle& avatar, float dt)
{
    GrubPoserLive& live = m_live;
    GrubPoserCursor& cursor = live.m_GadgetCursor;
    if (live.m_nGadgetPhase != kGadgetPhase_None) live.m_nBodyState = kBodyState_Idle;
    const auto advance = [&cursor, dt] {
        cursor.m_fTime += cursor.m_fSpeed * dt;
        // Because the test is >=, a missing clip of length 0 counts as finished on its first frame
        // and the run moves on without meshes.
        return cursor.m_fTime >= cursor.m_fLength;
    };

    switch (live.m_nGadgetPhase) {
    case kGadgetPhase_Draw:
        if (advance()) {
            PoseGadgetClip(kGadgetClip_Draw, 0.0f, 0.0f);
            PlayGadgetClip(kGadgetClip_Hold);
            PlayGadgetSound(1);
            live.m_nGadgetPhase = kGadgetPhase_Hold;
            ReanchorGadgetEffect(kGadgetEffect_Hold, &avatar);
        } else {
            PoseGadgetClip(kGadgetClip_Draw, cursor.m_fTime, 1.0f);
            PoseAim();
        }
        break;
    case kGadgetPhase_Hold:
        // Restarts at 0 and drops the overshoot: at a length of 1.0, going from 0.95 by 0.1 gives
        // 0, not 0.05.
        if (advance()) cursor.m_fTime = 0.0f;
        PoseGadgetClip(kGadgetClip_Hold, cursor.m_fTime, 1.0f);
        PoseAim();
        break;
    case kGadgetPhase_PreFire:
        if (advance()) {
            StartFire(avatar);
        } else {
            PoseGadgetClip(kGadgetClip_PreFire, cursor.m_fTime, 1.0f);
            PoseAim();
        }
        break;
    case kGadgetPhase_Fire:
        if (advance()) {
            PoseGadgetClip(kGadgetClip_Fire, 0.0f, 0.0f);
            PlayGadgetClip(kGadgetClip_Draw);
            live.m_nGadgetPhase = kGadgetPhase_Draw;
            // A finished shot ends with no phase at all rather than going back to the hold.
            PutAwayGadget();
        } else {
            PoseGadgetClip(kGadgetClip_Fire, cursor.m_fTime, 1.0f);
            PoseAim();
        }
        // Stands after both branches, so it hides the mesh on the shot's last frame too.
        if (!live.m_bShowResourceMeshDuringFire) SetGadgetMeshVisible(false);
        break;
    case kGadgetPhase_PreLoop:
        SetGadgetMeshVisible(true);
        if (advance()) {
            PoseGadgetClip(kGadgetClip_PreLoop, 0.0f, 0.0f);
            // Same preference as in StartLoopFire: the sweep wins over the plain loop.
            if (HasGadgetClip(kGadgetClip_LeftRight)) {
                PlayAimSweep();
            } else {
                PlayGadgetClip(kGadgetClip_Loop);
                live.m_nGadgetPhase = kGadgetPhase_Loop;
            }
        } else {
            PoseGadgetClip(kGadgetClip_PreLoop, cursor.m_fTime, 1.0f);
        }
        break;
    case kGadgetPhase_Loop:
        SetGadgetMeshVisible(true);
        if (advance()) cursor.m_fTime = 0.0f;
        PoseGadgetClip(kGadgetClip_Loop, cursor.m_fTime, 1.0f);
        PoseAim();
        break;
    case kGadgetPhase_Sweep:
        SetGadgetMeshVisible(true);
        if (advance()) cursor.m_fTime = 0.0f;
        // The loop clip wraps while the sweep cursor is clamped, so each has its own step.
        StepSweep(dt);
        PoseGadgetClip(kGadgetClip_LeftRight, live.m_SweepCursor.m_fTime, 1.0f);
        PoseGadgetClip(kGadgetClip_Loop, cursor.m_fTime, 1.0f);
        break;
    default: break;
    }

    // Pre-fire and fire play to their end even when the item is no longer marked held; in the
    // other phases a missing mark puts the gadget away this frame.
    if (!live.m_bHeldThisFrame && live.m_nGadgetPhase != kGadgetPhase_PreFire && live.m_nGadgetPhase != kGadgetPhase_Fire)
        PutAwayGadget();
    live.m_bHeldThisFrame = 0;
}

void GrubPoser::StepSweep(float dt)
{
    GrubPoserCursor& sweep = m_live.m_SweepCursor;
    const float fStep = sweep.m_fSpeed * dt;
    if (m_live.m_nSweepMode == kSweep_Sweep) {
        // Direction 0 moves towards the clip's end and other values towards its start; the cursor
        // stops at either end instead of wrapping.
        if (m_live.m_nSweepDirection == 0) {
            sweep.m_fTime = std::min(sweep.m_fTime + fStep, sweep.m_fLength);
        } else {
            sweep.m_fTime = std::max(sweep.m_fTime - fStep, 0.0f);
        }
    } else if (m_live.m_nSweepMode == kSweep_Return) {
        const float fMiddle = sweep.m_fLength * 0.5f;
        // The clamp on the middle prevents overshoot and jitter: with length 2, time 0.9 and step
        // 0.3, the result is 1.0 and it stays there.
        sweep.m_fTime = sweep.m_fTime < fMiddle ? std::min(sweep.m_fTime + fStep, fMiddle) : std::max(sweep.m_fTime - fStep, fMiddle);
    }
}
