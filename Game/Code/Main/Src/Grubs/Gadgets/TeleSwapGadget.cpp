/*
 * Swaps the places of the creature using the gadget and a chosen team mate, who also takes over
 * the turn. Update steps the states: Choosing tests the pair with physics queries on each update,
 * Fire commits a valid pair, and timed states then flash, hide, move and show the two. The places
 * used for the flashes and the move are those stored by the last CheckChoice. m_live also holds an
 * activity and a camera request, which Cancel or the Release state gives back. Camera, flashes and
 * swap sound are skipped while simulating, but the states advance all the same.
 */
#include "Grubs/Gadgets/TeleSwapGadget.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/TeamUtility.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Landscape/BaseLandscape.h"

#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(TeleSwapGadget, BaseGadget, XEntityClass, &CLSID_TeleSwapGadget);

namespace {

TeleSwapLive ResetTeleSwapLive()
{
    // 0 is a valid creature id, so the zeroes from {} would name a real creature; -1 and the
    // invalid request id mark that nothing is held.
    TeleSwapLive ld{};
    ld.m_State = TeleSwapGadget::kTeleSwap_Idle;
    ld.m_Input.Reset();
    ld.m_ActivityId = -1;
    ld.m_ShownGrub = -1;
    ld.m_UserGrub = -1;
    ld.m_ChosenGrub = -1;
    ld.m_CamReqId = kInvalidCameraRequestId;
    return ld;
}

// The avatar's skip mark on for the query and back as it was after.
class SkipScope
{
public:
    SkipScope(PhysicsMan& physics, int32_t nGrubId) : m_Physics(physics)
    {
        const Grub* pGrub = TeamUtility::FindGrub(nGrubId);
        if (!pGrub || !pGrub->GetAvatar().IsValid()) return;
        m_uSlot = pGrub->GetAvatar().GetIdent();
        const PhysicsAvatar* pAvatar = physics.GetAvatar(m_uSlot);
        // Only a mark set here is taken off again, so an avatar that was skipped before stays
        // skipped and scopes may nest over the same one. With no creature or no valid avatar,
        // m_bOwn stays false and the destructor does nothing.
        m_bOwn = pAvatar && !pAvatar->IsSkipped();
        if (m_bOwn) physics.SkipAvatar(m_uSlot);
    }
    ~SkipScope()
    {
        if (m_bOwn) m_Physics.UnskipAvatar(m_uSlot);
    }
    // A copy would take the mark off a second time, and the first time while the query might still
    // need it.
    SkipScope(const SkipScope&) = delete;
    SkipScope& operator=(const SkipScope&) = delete;

private:
    PhysicsMan& m_Physics;
    uint32_t m_uSlot = 0;
    bool m_bOwn = false;
};

}  // namespace

using namespace TeamUtility;

TeleSwapGadget::TeleSwapGadget()
{
    m_live = ResetTeleSwapLive();
}

TeleSwapGadget::~TeleSwapGadget()
{
    m_pMarker = nullptr;
    ReleaseEffects();
}

// ---- Life cycle -----------------------------------------------------------------------------------

void TeleSwapGadget::Start()
{
    LiveLevel::Start();
    m_live = ResetTeleSwapLive();
    if (!m_pMarker) m_pMarker = MakeGadgetMesh(*this, nullptr);
    MakeEffects();
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<TeleSwapGadget>, reinterpret_cast<uintptr_t>(this));
}

void TeleSwapGadget::OnKill()
{
    Cancel();
    ReleaseEffects();
    LiveLevel::OnKill();
}

void TeleSwapGadget::MakeEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!pEffects) return;
    // Both places flash at the same time, so each needs its own instance of the one effect: entry
    // 0 for the user's place, entry 1 for the chosen creature's.
    for (int32_t& nEffect : m_anFireEffects)
        if (nEffect < 0) nEffect = pEffects->CreateParticleEffect(kFireEffect);
}

void TeleSwapGadget::ReleaseEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    // Handles are set to -1 even when there is no effects manager, so the destructor can repeat
    // the call after OnKill without destroying twice.
    for (int32_t& nEffect : m_anFireEffects) {
        if (nEffect >= 0 && pEffects) pEffects->DestroyParticleEffect(nEffect);
        nEffect = -1;
    }
}

void TeleSwapGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

bool TeleSwapGadget::IsSoundRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const TeleSwapLive& ld = m_live;
    // -1 stands for none, so -1 to 15 pass and 16 fails.
    const auto IsGrub = [](int32_t n) { return n >= -1 && n < 16; };
    require(ld.m_State < kTeleSwap_Max, "m_Ld.m_State < kTeleSwapState_Max");
    require(ld.m_ActivityId >= -1, "m_Ld.m_ActivityId >= -1");
    require(IsGrub(ld.m_ShownGrub) && IsGrub(ld.m_UserGrub) && IsGrub(ld.m_ChosenGrub), "GrubIndex < kMaxGrubsPerRound");
    // The cast keeps the comparison signed; compared as unsigned, a negative id would turn into a
    // huge number.
    require(ld.m_CamReqId >= kInvalidCameraRequestId && ld.m_CamReqId < static_cast<int32_t>(kMaxRequests),
            "m_Ld.m_tCamReqId < kMaxRequests");
    require(std::isfinite(ld.m_fUserX) && std::isfinite(ld.m_fUserY) && std::isfinite(ld.m_fChosenX) &&
                std::isfinite(ld.m_fChosenY),
            "_finite(m_Ld.m_Pos)");
    require(ld.m_bChoiceValid <= 1, "m_Ld.m_bChoiceValid <= 1");
    return bSound;
}

void TeleSwapGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundRun()) return;
    // The request a bad block names may be another's: only the id is dropped.
    m_live = ResetTeleSwapLive();
    // With the run already reset, Cancel finds no activity, no camera request and an idle state,
    // so nothing of the rejected data is acted on.
    Reset();
}

// ---- Controls -------------------------------------------------------------------------------------

void TeleSwapGadget::Reset()
{
    LiveLevel::Reset();
    Cancel();
}

void TeleSwapGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_State = kTeleSwap_Ready;
    m_live.m_Input.SetMaskBit(kInput_EquipPanel, false);
    // The holder starts as its own choice and cannot swap with itself, so the choice begins as not
    // valid.
    m_live.m_bChoiceValid = 0;
    const int32_t nHolder = GetHolderCreatureId();
    m_live.m_ShownGrub = nHolder;
    m_live.m_UserGrub = nHolder;
    m_live.m_ChosenGrub = nHolder;
    const XVector2f at = TrackedPosition(nHolder);
    m_live.m_fUserX = m_live.m_fChosenX = at.x;
    m_live.m_fUserY = m_live.m_fChosenY = at.y;
    m_InputLink.Link();
}

void TeleSwapGadget::ResetHelpers()
{
    Cancel();
    LiveLevel::ResetHelpers();
}

void TeleSwapGadget::OnTurnEnding()
{
    // A gadget in Finish is left to UpdateFinish, which sees the turn ending and calls Complete;
    // Cancel would set Idle and skip that.
    if (m_live.m_State != kTeleSwap_Finish && m_live.m_State != kTeleSwap_Idle) Cancel();
}

void TeleSwapGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, Channels(), event);
}

void TeleSwapGadget::Cancel()
{
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->SetStrikeValue(0);
    RemoveActivity();
    EndCameraRequest();
    if (m_pMarker) m_pMarker->ReleaseMeshInstance();
    ShowSelection(false);
    // Creatures hidden by a swap that did not finish show again.
    if (m_live.m_State >= kTeleSwap_Vanish && m_live.m_State <= kTeleSwap_Reveal) ShowCreatures(true);
    // Must stay below the range test, which needs the state the swap was left in. Set earlier,
    // creatures hidden in Vanish would never be shown again by this call.
    m_live.m_State = kTeleSwap_Idle;
    m_InputLink.Unlink();
}

void TeleSwapGadget::EndCameraRequest()
{
    if (m_live.m_CamReqId != kInvalidCameraRequestId) {
        if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_live.m_CamReqId);
    }
    // Dropped even without a camera manager, so a second call has nothing left to end.
    m_live.m_CamReqId = kInvalidCameraRequestId;
}

void TeleSwapGadget::AddActivity()
{
    AddGadgetActivity(m_live.m_ActivityId, kActivityType);
}

void TeleSwapGadget::RemoveActivity()
{
    RemoveGadgetActivity(m_live.m_ActivityId);
}

// ---- The update -----------------------------------------------------------------------------------

void TeleSwapGadget::AdvanceState()
{
    // Leaving Choosing runs BeginSwap, which sets the first deadline. The other steps rely on the
    // declared order of the states, as do the range tests in Cancel and Update.
    switch (m_live.m_State) {
    case kTeleSwap_Choosing:
        BeginSwap();
        m_live.m_State = kTeleSwap_Flash;
        break;
    case kTeleSwap_Ready:
    case kTeleSwap_Flash:
    case kTeleSwap_Vanish:
    case kTeleSwap_Fade:
    case kTeleSwap_Reflash:
    case kTeleSwap_Swap:
    case kTeleSwap_Reveal:
    case kTeleSwap_Release:
    case kTeleSwap_Finish: ++m_live.m_State; break;
    case kTeleSwap_Idle: break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Teleswap State!"); break;
    }
}

void TeleSwapGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    if (m_pMarker) PlaceMarker(*m_pMarker, m_live.m_ChosenGrub);
    const uint32_t uNow = GameClock();
    // Read once per update, so a state that advances does not run its successor until the next
    // update, even if the deadline it sets is already reached.
    const uint32_t uState = m_live.m_State;
    if (uState >= kTeleSwap_Flash && uState <= kTeleSwap_Release) ClearMovement(record);
    switch (uState) {
    case kTeleSwap_Ready:
        ShowLookOnHolder();
        UpdateReady(record);
        break;
    case kTeleSwap_Choosing:
        ShowLookOnHolder();
        UpdateChoosing(record);
        break;
    // From here the deadlines pace the swap: the flashes start, kFlashMs later Vanish hides both
    // creatures, Fade stops the flashes and Reflash starts them again. Another kFlashMs later Swap
    // moves the bodies, and Reveal lasts kRevealMs before Release gives back camera and activity.
    case kTeleSwap_Flash:
        ShowLookOnHolder();
        if (HasReached(uNow)) {
            StartFlashes();
            if (!IsSimulating()) SoundMan::PlayAtTurnPosition(kSwapSound);
            m_live.m_Deadline = MsAfter(uNow, kFlashMs);
            AdvanceState();
        }
        break;
    case kTeleSwap_Vanish:
        ShowLookOnHolder();
        if (HasReached(uNow)) {
            ShowCreatures(false);
            m_live.m_Deadline = uNow;
            AdvanceState();
        }
        break;
    case kTeleSwap_Fade:
        ClearLookOnHolder();
        if (HasReached(uNow)) {
            StopFlashes(false);
            m_live.m_Deadline = uNow;
            AdvanceState();
        }
        break;
    case kTeleSwap_Reflash:
        if (HasReached(uNow)) {
            StartFlashes();
            m_live.m_Deadline = MsAfter(uNow, kFlashMs);
            AdvanceState();
        }
        break;
    case kTeleSwap_Swap:
        if (HasReached(uNow)) UpdateSwap();
        break;
    case kTeleSwap_Reveal:
        // Both creatures show from the first update of this state, while the flashes still run.
        // The deadline only decides when the emitters stop and the camera turns.
        ShowCreatures(true);
        if (HasReached(uNow)) {
            StopFlashes(true);
            // The user has moved by now while m_fUserX and m_fUserY still hold its old place, so
            // the camera target is asked for afresh. Without a request from BeginChoice there is
            // no id to steer.
            if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance();
                pCameras && m_live.m_CamReqId != kInvalidCameraRequestId)
                pCameras->RequestLookAtPosition(m_live.m_CamReqId, TrackedPosition(m_live.m_UserGrub), 1.0f);
            m_live.m_Deadline = uNow;
            AdvanceState();
        }
        break;
    case kTeleSwap_Release:
        if (HasReached(uNow)) {
            EndCameraRequest();
            RemoveActivity();
            AdvanceState();
        }
        break;
    case kTeleSwap_Finish: UpdateFinish(); break;
    case kTeleSwap_Idle: StopFlashes(false); break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Teleswap State!"); break;
    }
}

void TeleSwapGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (!IsDeploymentAvailable(record) || !Triggers(m_live.m_Input, kInput_Fire)) return;
    // Commit and Cancel release the marker's mesh instance, so it is configured anew for each
    // choice.
    if (m_pMarker) ConfigureMarker(*this, *m_pMarker);
    ShowSelection(true);
    BeginChoice();
    MarkActed();
}

void TeleSwapGadget::BeginChoice()
{
    // Overwriting an id still held would leave its request with nobody to end it, so a leftover
    // one is reported and ended first.
    if (m_live.m_CamReqId != kInvalidCameraRequestId) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_tCamReqId == kInvalidActivityHandle");
        EndCameraRequest();
    }
    if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance()) m_live.m_CamReqId = pCameras->RequestZoom(0);
    ShowCreature(m_live.m_ChosenGrub);
    AddActivity();
    AdvanceState();
}

// Relies on the stored places and m_bChoiceValid already belonging to nGrubId, which is why
// SelectNextTeamMate calls CheckChoice first. The camera is given both places, so the user stays
// part of the view.
void TeleSwapGadget::ShowCreature(int32_t nGrubId)
{
    m_live.m_ShownGrub = nGrubId;
    SetPosition(m_live.m_fChosenX, m_live.m_fChosenY);
    if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance();
        pCameras && m_live.m_CamReqId != kInvalidCameraRequestId)
        pCameras->RequestLookAtPositions(m_live.m_CamReqId, {m_live.m_fUserX, m_live.m_fUserY},
                                         {m_live.m_fChosenX, m_live.m_fChosenY}, 1.0f);
    HighlightCreature(nGrubId, m_live.m_bChoiceValid != 0);
    PlayOneShot(kHighlightSound, TrackedPosition(nGrubId));
}

void TeleSwapGadget::UpdateChoosing(GadgetUpdateRecord& record)
{
    // Tested before any input, so a Fire in the update where the time runs out is lost. Cancel has
    // then already set Idle, and nothing below may run.
    if (IsChoiceTimeOver()) {
        Cancel();
        return;
    }
    // Repeated on each update because a result holds only as long as the bodies stay where they
    // were. It also refreshes the places that a Fire in this update will use.
    m_live.m_bChoiceValid = CheckChoice() ? 1 : 0;
    ShowMarker(m_pMarker, m_live.m_bChoiceValid == 0);
    const PropertyInput<3>& input = m_live.m_Input;
    if (Triggers(input, kInput_Fire)) {
        // A refused Fire counts as acting too, since the mark is set before validity is looked at.
        MarkActed();
        if (m_live.m_bChoiceValid) {
            OnDeployment();
            // The chosen creature takes the turn with this deployment counted.
            if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->AllowSelect();
            StopHolderLoopEffect();
            ClearMovement(record);
            // Both bodies are at rest before the turn changes hands. The shown creature passed on
            // below is the chosen one, as the two ids are set together.
            StopBody(m_live.m_UserGrub);
            StopBody(m_live.m_ChosenGrub);
            HandTurnTo(m_live.m_ShownGrub);
            Commit();
        } else {
            PlayReject();
        }
    } else {
        if (Triggers(input, kInput_Next)) {
            MarkActed();
            SelectNextTeamMate();
        }
        if (Triggers(input, kInput_EquipPanel)) {
            // Reset ends in Cancel, so the activity and the camera request are given back and the
            // state is Idle. The return leaves the record's movement as it is, like the timeout
            // above.
            Reset();
            return;
        }
    }
    ClearMovement(record);
}

void TeleSwapGadget::Commit()
{
    if (m_pMarker) m_pMarker->ReleaseMeshInstance();
    ShowSelection(false);
    PlayOneShot(kSelectSound, GetHolderPosition());
    AdvanceState();
}

void TeleSwapGadget::BeginSwap()
{
    // Runs when Commit advances out of Choosing, so the replay starts before either creature is
    // hidden or moved. The deadline is already reached, which lets Flash begin on the next update.
    m_live.m_Deadline = GameClock();
    AddActivity();
    StartReplay();
}

void TeleSwapGadget::SelectNextTeamMate()
{
    const int32_t nNext = NextTeamMate(GetLive().m_TeamIndex, m_live.m_ShownGrub);
    // The same id back means no other team mate to step to, so the view and the sound are left
    // alone.
    if (nNext == m_live.m_ShownGrub) return;
    m_live.m_ChosenGrub = nNext;
    m_live.m_bChoiceValid = CheckChoice() ? 1 : 0;
    ShowCreature(nNext);
}

bool TeleSwapGadget::CheckChoice()
{
    // Choosing oneself is refused without a report, as this is how a choice begins. The user's
    // stored place is copied over so that gadget and camera point at the holder.
    if (m_live.m_ChosenGrub == m_live.m_UserGrub) {
        m_live.m_fChosenX = m_live.m_fUserX;
        m_live.m_fChosenY = m_live.m_fUserY;
        return false;
    }
    const XVector2f user = TrackedPosition(m_live.m_UserGrub);
    const XVector2f chosen = TrackedPosition(m_live.m_ChosenGrub);
    m_live.m_fUserX = user.x;
    m_live.m_fUserY = user.y;
    m_live.m_fChosenX = chosen.x;
    m_live.m_fChosenY = chosen.y;
    const int32_t nTeam = GetLive().m_TeamIndex;
    if (!IsTeamMateInPlay(nTeam, m_live.m_ChosenGrub) || !FindGrub(m_live.m_UserGrub)) {
        QelAssertFailed(__FILE__, __LINE__, "GrubIndex < m_Ld.m_NumGrubs");
        return false;
    }
    // Tested both ways: each creature must fit where the other stands, and neither may have
    // another avatar above it. The first failure ends the chain, so the remaining physics queries
    // are not made.
    return FitsAt(m_live.m_UserGrub, chosen, m_live.m_ChosenGrub) && !IsBlockedAbove(m_live.m_UserGrub, m_live.m_ChosenGrub) &&
           FitsAt(m_live.m_ChosenGrub, user, m_live.m_UserGrub) && !IsBlockedAbove(m_live.m_ChosenGrub, m_live.m_UserGrub);
}

bool TeleSwapGadget::FitsAt(int32_t nGrubId, const XVector2f& place, int32_t nPartnerId) const
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    Grub* pGrub = FindGrub(nGrubId);
    if (!pPhysics || !pGrub || !pGrub->GetAvatar().IsValid()) return false;
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const float s = kNudgePixels * (pLandscape ? pLandscape->GetUnitsPerPixelY() : 1.0f);
    // For a place of (10, 5) and s = 1 the tries are (10, 5), (10, 6), (10, 4), (11, 5) and (9,
    // 5); one free spot is enough. The nudges serve this test only, as UpdateSwap moves to the
    // stored place itself.
    const XVector2f aPlaces[] = {place, {place.x, place.y + s}, {place.x, place.y - s}, {place.x + s, place.y}, {place.x - s, place.y}};
    AvatarHandle& body = pGrub->GetAvatar();
    // The partner leaves the place it holds; the body's own next position is kept.
    const SkipScope partner(*pPhysics, nPartnerId);
    const XVector2f vKept = body.GetNewPosition();
    bool bFits = false;
    for (const XVector2f& at : aPlaces) {
        // The query looks at the body's new position, so each try has to be written into the real
        // body. That is why success breaks out and does not return: the kept position must be put
        // back first.
        body.SetNewPosition(at);
        if (!pPhysics->QueryExplorer(body.GetIdent(), g_uLocationExplorer, kPlaceMask)) {
            bFits = true;
            break;
        }
    }
    body.SetNewPosition(vKept);
    return bFits;
}

bool TeleSwapGadget::IsBlockedAbove(int32_t nGrubId, int32_t nPartnerId) const
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    const Grub* pGrub = FindGrub(nGrubId);
    // Without physics or a body nothing can be tested, and that counts as blocked, just as FitsAt
    // answers false. An untestable pair is thus refused.
    if (!pPhysics || !pGrub || !pGrub->GetAvatar().IsValid()) return true;
    const XVector2f from = pGrub->GetAvatar().GetPosition();
    // The cast starts inside the creature's own body, which is not in the way.
    const SkipScope self(*pPhysics, nGrubId);
    const SkipScope partner(*pPhysics, nPartnerId);
    SegmentHit hit;
    // A result below 0 is taken as no hit, and a hit that names no avatar does not block either;
    // only another body within kAboveReach does.
    return pPhysics->CastSegment(from, {from.x, from.y + kAboveReach}, g_uLocationExplorer, kAboveMask, &hit) >= 0.0f &&
           hit.m_Avatar.IsValid();
}

void TeleSwapGadget::StartFlashes()
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (!pEffects) return;
    // The stored places do not change when the bodies move, so Reflash flashes at the same two
    // spots as Flash did.
    const XVector2f aAt[] = {{m_live.m_fUserX, m_live.m_fUserY}, {m_live.m_fChosenX, m_live.m_fChosenY}};
    for (uint32_t i = 0; i < 2; ++i)
        if (m_anFireEffects[i] >= 0) pEffects->StartEffectAt(m_anFireEffects[i], aAt[i].x, aAt[i].y);
}

void TeleSwapGadget::StopFlashes(bool bEmittersOnly)
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (!pEffects) return;
    for (const int32_t nEffect : m_anFireEffects) {
        if (nEffect < 0) continue;
        // Reveal stops just the emitters; Fade and Idle stop the effects themselves.
        if (bEmittersOnly) {
            if (BaseParticleEffect* pEffect = pEffects->GetParticleEffect(nEffect)) pEffect->StopEmitters();
        } else {
            pEffects->StopEffect(nEffect, false);
        }
    }
}

void TeleSwapGadget::ShowCreatures(bool bShown)
{
    // Called with true on each update of Reveal and by Cancel, so it must stay harmless to repeat.
    // A creature that no longer exists is passed over and the other one is still handled.
    for (const int32_t nGrubId : {m_live.m_UserGrub, m_live.m_ChosenGrub})
        if (Grub* pGrub = FindGrub(nGrubId)) pGrub->SetFlag(kGF_Registered, bShown);
}

void TeleSwapGadget::UpdateSwap()
{
    // Both targets come from the stored places, not from the bodies, so moving the first does not
    // spoil the second. With the user at (10, 5) and the chosen at (40, 8), the user goes to (40,
    // 8) and the chosen to (10, 5).
    const struct
    {
        int32_t nGrubId;
        XVector2f to;
    } moves[] = {{m_live.m_UserGrub, {m_live.m_fChosenX, m_live.m_fChosenY}},
                 {m_live.m_ChosenGrub, {m_live.m_fUserX, m_live.m_fUserY}}};
    for (const auto& move : moves) {
        Grub* pGrub = FindGrub(move.nGrubId);
        if (!pGrub || !pGrub->GetAvatar().IsValid()) continue;
        pGrub->GetAvatar().SetPosition(move.to);
        pGrub->GetAvatar().SetVelocity({0.0f, 0.0f});
        // Both fall heights are set to the new y, so that no height from the old place is carried
        // over to the new one. The velocity is cleared for the same reason.
        pGrub->SetFallStartHeight(move.to.y);
        pGrub->SetFallHeightMark(move.to.y);
        pGrub->MarkRepositioned();
    }
    m_live.m_Deadline = MsAfter(GameClock(), kRevealMs);
    AdvanceState();
}

void TeleSwapGadget::UpdateFinish()
{
    // With a limit of 1 the first swap gives 1 >= 1 and completes. With a limit of 2 it gives 1 >=
    // 2, which fails, so the gadget is Ready again unless the turn is ending.
    if (IsTurnEnding() || GetDeploymentCount() >= GetDeploymentLimit()) {
        Complete();
        m_live.m_State = kTeleSwap_Idle;
        return;
    }
    m_live.m_State = kTeleSwap_Ready;
}
