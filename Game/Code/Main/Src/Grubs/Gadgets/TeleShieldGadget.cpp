/*
 * Lets the player pick a creature of the team, hands it the turn and shields it, as a chain of
 * states stepped by Update. ReleaseControls links the input and sets Ready; Cancel unlinks it and
 * sets Idle. Input reaches m_live.m_Input through HandleOwnInput, and Choosing lasts until Fire
 * commits, the time runs out or the choice is given up. After that each waiting state compares the
 * clock with m_Deadline and sets up the next. OnPostRestore checks m_live after a restore; mesh,
 * sound and effect handles lie outside it. Effect starts and stops are skipped while simulating,
 * state changes are not.
 */
#include "Grubs/Gadgets/TeleShieldGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/TeamUtility.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(TeleShieldGadget, BaseGadget, XEntityClass, &CLSID_TeleShieldGadget);

namespace {

// The zeroes from {} do not describe a resting gadget: state 0 is kTeleShield_Ready and 0 is a
// valid creature id. So the state is set to Idle and the ids to -1 by hand.
TeleShieldLive ResetTeleShieldLive()
{
    TeleShieldLive ld{};
    ld.m_State = TeleShieldGadget::kTeleShield_Idle;
    ld.m_Input.Reset();
    ld.m_ActivityId = -1;
    ld.m_ShownGrub = -1;
    ld.m_ChosenGrub = -1;
    return ld;
}

}  // namespace

using namespace TeamUtility;

TeleShieldGadget::TeleShieldGadget()
{
    m_live = ResetTeleShieldLive();
}

TeleShieldGadget::~TeleShieldGadget()
{
    m_pPlaceSound = nullptr;
    m_pMarker = nullptr;
    ReleaseEffects();
}

// ---- Life cycle -----------------------------------------------------------------------------------

void TeleShieldGadget::Start()
{
    LiveLevel::Start();
    m_live = ResetTeleShieldLive();
    // Mesh, effects and sound are made only where none is held, so a second Start reuses them,
    // while the live run starts over each time.
    if (!m_pMarker) m_pMarker = MakeGadgetMesh(*this, nullptr);
    MakeEffects();
    if (!m_pPlaceSound) m_pPlaceSound = BaseSound::Create(kPlaceSound);
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<TeleShieldGadget>, reinterpret_cast<uintptr_t>(this));
}

void TeleShieldGadget::OnKill()
{
    // Cancel goes first because it still stops the inactive effect through its handle, which
    // ReleaseEffects then destroys and sets to -1.
    Cancel();
    ReleaseEffects();
    LiveLevel::OnKill();
}

void TeleShieldGadget::MakeEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!pEffects) return;
    if (m_nStartEffect < 0) m_nStartEffect = pEffects->CreateParticleEffect(kStartEffect);
    if (m_nInactiveEffect < 0) m_nInactiveEffect = pEffects->CreateParticleEffect(kInactiveEffect);
}

// Runs from both OnKill and the destructor. Each handle becomes -1 even without an effects
// manager, so the second run finds nothing to destroy and MakeEffects can create afresh.
void TeleShieldGadget::ReleaseEffects()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    for (int32_t* pHandle : {&m_nStartEffect, &m_nInactiveEffect}) {
        if (*pHandle >= 0 && pEffects) pEffects->DestroyParticleEffect(*pHandle);
        *pHandle = -1;
    }
}

// Each effect stop of this class goes through here, which is why callers pass their handles
// unchecked: -1 and simulated updates are turned away.
void TeleShieldGadget::StopEffect(int32_t nEffect) const
{
    if (IsSimulating() || nEffect < 0) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->StopEffect(nEffect, false);
}

void TeleShieldGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // The run is registered by address as one raw block, so m_live must stay plain data. A new
    // field alters the 52 bytes that the static_assert and the base's template argument name.
    RegisterRun(&m_live, sizeof m_live);
}

bool TeleShieldGadget::IsSoundRun() const
{
    bool bSound = true;
    // Reports each broken rule instead of leaving at the first, so one bad restore shows
    // everything that is wrong with it.
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const TeleShieldLive& ld = m_live;
    // m_State is unsigned, so one upper bound is enough: 9 (Idle) passes, 10 fails, and a negative
    // number stored there reads as a huge one and fails too.
    require(ld.m_State < kTeleShield_Max, "m_Ld.m_State < kTeleShieldState_Max");
    require(ld.m_ActivityId >= -1, "m_Ld.m_ActivityId >= -1");
    require(ld.m_ShownGrub >= -1 && ld.m_ShownGrub < 16 && ld.m_ChosenGrub >= -1 && ld.m_ChosenGrub < 16,
            "GrubIndex < kMaxGrubsPerRound");
    require(std::isfinite(ld.m_fTargetX) && std::isfinite(ld.m_fTargetY), "_finite(m_Ld.m_TargetPos)");
    require(ld.m_bChoiceValid <= 1, "m_Ld.m_bChoiceValid <= 1");
    return bSound;
}

void TeleShieldGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundRun()) return;
    // The run is replaced before Reset, because Reset ends in Cancel, which passes m_ActivityId on
    // for removal; a bad restored id must not get that far.
    m_live = ResetTeleShieldLive();
    Reset();
}

// ---- Controls -------------------------------------------------------------------------------------

void TeleShieldGadget::Reset()
{
    LiveLevel::Reset();
    Cancel();
}

void TeleShieldGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_State = kTeleShield_Ready;
    m_live.m_Input.SetMaskBit(kInput_EquipPanel, false);
    m_live.m_bChoiceValid = 0;
    const int32_t nHolder = GetHolderCreatureId();
    m_live.m_ShownGrub = nHolder;
    m_live.m_ChosenGrub = nHolder;
    // The target stays at the origin only until Fire: BeginChoice has CheckChoice fill it before
    // ShowChosen uses it.
    m_live.m_fTargetX = 0.0f;
    m_live.m_fTargetY = 0.0f;
    m_InputLink.Link();
}

void TeleShieldGadget::ResetHelpers()
{
    Cancel();
    LiveLevel::ResetHelpers();
}

void TeleShieldGadget::OnTurnEnding()
{
    // Finish is left alone so that UpdateFinish can still see IsTurnEnding() and call Complete; a
    // Cancel here would go to Idle and skip it.
    if (m_live.m_State != kTeleShield_Finish && m_live.m_State != kTeleShield_Idle) Cancel();
}

void TeleShieldGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHelperEvent(m_live.m_Input, Channels(), event);
}

// Callable in any state. It does not undo Commit: a counted deployment and a shield already put on
// remain. The start effect is left to the Idle case of Update, which stops both effects.
void TeleShieldGadget::Cancel()
{
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
    RemoveActivity();
    ShowMarker(m_pMarker, false);
    StopEffect(m_nInactiveEffect);
    if (m_pPlaceSound && !IsSimulating()) m_pPlaceSound->Stop(BaseSound::kStop_Now);
    ShowSelection(false);
    m_live.m_State = kTeleShield_Idle;
    // The linker sends the handler a reset as it lets go: "EquipPanel" is listened to again.
    m_InputLink.Unlink();
}

// ---- Activity -------------------------------------------------------------------------------------

void TeleShieldGadget::AddActivity()
{
    AddGadgetActivity(m_live.m_ActivityId, kActivityType);
}

void TeleShieldGadget::RemoveActivity()
{
    RemoveGadgetActivity(m_live.m_ActivityId);
}

// ---- The update -----------------------------------------------------------------------------------

void TeleShieldGadget::AdvanceState()
{
    // Leaving Choosing is the one step with work of its own: its deadline is already reached, so
    // Placing can act on the next update. The others count up and so depend on the order of
    // eState, for example Flare 4 to Settle 5.
    switch (m_live.m_State) {
    case kTeleShield_Choosing:
        m_live.m_Deadline = GameClock();
        AddActivity();
        m_live.m_State = kTeleShield_Placing;
        break;
    case kTeleShield_Ready:
    case kTeleShield_Placing:
    case kTeleShield_Shielding:
    case kTeleShield_Flare:
    case kTeleShield_Settle:
    case kTeleShield_Activate:
    case kTeleShield_Hold:
    case kTeleShield_Finish: ++m_live.m_State; break;
    case kTeleShield_Idle: break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Teleshield State!"); break;
    }
}

void TeleShieldGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    if (m_pMarker) PlaceMarker(*m_pMarker, m_live.m_ChosenGrub);
    // The state is read once, so a handler that advances it does not run the next state in the
    // same update. A deadline of uNow therefore takes effect on the next update.
    const uint32_t uState = m_live.m_State;
    if (uState <= kTeleShield_Hold) {
        ShowLookOnHolder();
    } else if (uState < kTeleShield_Max) {
        ClearLookOnHolder();
    }
    if (uState >= kTeleShield_Choosing && uState <= kTeleShield_Hold) ClearMovement(record);

    const uint32_t uNow = GameClock();
    switch (uState) {
    case kTeleShield_Ready: UpdateReady(record); break;
    case kTeleShield_Choosing: UpdateChoosing(record); break;
    case kTeleShield_Placing:
        if (HasReached(uNow)) UpdatePlacing();
        break;
    case kTeleShield_Shielding:
        if (HasReached(uNow)) UpdateShielding();
        break;
    // Flare waits out the kFlareMs set by UpdateShielding; Settle gets a deadline that is already
    // reached and just passes an update.
    case kTeleShield_Flare:
    case kTeleShield_Settle:
        if (HasReached(uNow)) {
            if (uState == kTeleShield_Flare) StopEffect(m_nStartEffect);
            m_live.m_Deadline = uNow;
            AdvanceState();
        }
        break;
    case kTeleShield_Activate:
        // Comes before the deadline test, so the chosen creature is marked at least once even
        // though the deadline has already been reached on entry.
        if (Grub* pChosen = FindGrub(m_live.m_ChosenGrub)) pChosen->MarkRepositioned();
        if (HasReached(uNow)) {
            StopEffect(m_nStartEffect);
            m_live.m_Deadline = MsAfter(uNow, kHoldMs);
            AdvanceState();
        }
        break;
    case kTeleShield_Hold:
        if (HasReached(uNow)) AdvanceState();
        break;
    case kTeleShield_Finish: UpdateFinish(); break;
    case kTeleShield_Idle:
        StopEffect(m_nStartEffect);
        StopEffect(m_nInactiveEffect);
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Teleshield State!"); break;
    }
}

void TeleShieldGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (!IsDeploymentAvailable(record)) return;
    // Fire wins when both inputs trigger in one update.
    if (Triggers(m_live.m_Input, kInput_Fire)) {
        if (m_pMarker) ConfigureMarker(*this, *m_pMarker);
        ShowSelection(true);
        BeginChoice();
        MarkActed();
    } else if (Triggers(m_live.m_Input, kInput_EquipPanel)) {
        m_live.m_State = kTeleShield_Idle;
        OpenEquipPanel();
    }
}

void TeleShieldGadget::OpenEquipPanel()
{
    if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_EquipPanel, true, false);
}

// Shows what CheckChoice last stored. After a change of m_ChosenGrub that check must run first, or
// the new creature would be shown with the old one's target and validity.
void TeleShieldGadget::ShowChosen()
{
    m_live.m_ShownGrub = m_live.m_ChosenGrub;
    SetPosition(m_live.m_fTargetX, m_live.m_fTargetY);
    HighlightCreature(m_live.m_ShownGrub, m_live.m_bChoiceValid != 0);
}

void TeleShieldGadget::BeginChoice()
{
    CheckChoice();
    ShowChosen();
    AddActivity();
    const XVector2f at = TrackedPosition(m_live.m_ShownGrub);
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance(); pEffects && m_nInactiveEffect >= 0)
        pEffects->StartEffectAt(m_nInactiveEffect, at.x, at.y);
    PlayOneShot(kHighlightSound, at);
    if (m_pPlaceSound && !IsSimulating()) m_pPlaceSound->StartAt(at.x, at.y, 0);
    AdvanceState();
}

// Stores the target even for a refused choice, since ShowChosen needs a place either way. An id
// with no creature behind it, or one out of play, gives 0 just as a frozen creature does.
void TeleShieldGadget::CheckChoice()
{
    const XVector2f at = BodyPosition(m_live.m_ChosenGrub);
    m_live.m_fTargetX = at.x;
    m_live.m_fTargetY = at.y;
    const Grub* pChosen = IsTeamMateInPlay(GetLive().m_TeamIndex, m_live.m_ChosenGrub) ? FindGrub(m_live.m_ChosenGrub) : nullptr;
    m_live.m_bChoiceValid = pChosen && !pChosen->IsFrozen() ? 1 : 0;
}

void TeleShieldGadget::SelectNextTeamMate()
{
    const int32_t nNext = NextTeamMate(GetLive().m_TeamIndex, m_live.m_ShownGrub);
    // The same id back means there is nobody to step to, so neither sound nor highlight is
    // repeated.
    if (nNext == m_live.m_ShownGrub) return;
    m_live.m_ChosenGrub = nNext;
    CheckChoice();
    ShowChosen();
    const XVector2f at = TrackedPosition(nNext);
    PlayOneShot(kHighlightSound, at);
    if (m_pPlaceSound && !IsSimulating()) m_pPlaceSound->SetPosition2D(at.x, at.y);
}

void TeleShieldGadget::UpdateChoosing(GadgetUpdateRecord& record)
{
    // Copies chosen to shown before the inputs are read, so Fire below commits the very creature
    // that CheckChoice has just tested. A step to the next one happens only if Fire did not
    // trigger.
    ShowChosen();
    CheckChoice();
    ShowMarker(m_pMarker, m_live.m_bChoiceValid == 0);
    if (IsChoiceTimeOver()) {
        Cancel();
        return;
    }
    const XVector2f at = TrackedPosition(m_live.m_ChosenGrub);
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance(); pEffects && m_nInactiveEffect >= 0)
        pEffects->MoveEffect(m_nInactiveEffect, at.x, at.y);

    const PropertyInput<3>& input = m_live.m_Input;
    if (Triggers(input, kInput_Fire)) {
        if (m_live.m_bChoiceValid) {
            Commit(record);
        } else {
            PlayReject();
        }
        return;
    }
    if (Steps(input, kInput_Next)) {
        MarkActed();
        SelectNextTeamMate();
    }
    if (Triggers(input, kInput_EquipPanel)) {
        m_live.m_State = kTeleShield_Idle;
        if (!IsSimulating()) OpenEquipPanel();
    }
}

void TeleShieldGadget::Commit(GadgetUpdateRecord& record)
{
    // The shown creature was checked this frame; one that left the team's play is no choice.
    if (!IsTeamMateInPlay(GetLive().m_TeamIndex, m_live.m_ShownGrub)) {
        QelAssertFailed(__FILE__, __LINE__, "GrubIndex < m_Ld.m_NumGrubs");
        Cancel();
        return;
    }
    OnDeployment();
    // The chosen creature takes the turn with this deployment counted.
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->AllowSelect();
    MarkActed();
    ClearMovement(record);
    // Both bodies are halted before the turn is handed over. With the holder itself chosen, the
    // two calls name the same creature.
    StopBody(GetHolderCreatureId());
    StopBody(m_live.m_ChosenGrub);
    StopHolderLoopEffect();
    HandTurnTo(m_live.m_ShownGrub);
    ShowMarker(m_pMarker, false);
    ShowSelection(false);
    PlayOneShot(kSelectSound, GetHolderPosition());
    AdvanceState();
}

void TeleShieldGadget::UpdatePlacing()
{
    // The target is the one stored in the committing update; CheckChoice does not run after it, so
    // effect and sound stay at that spot.
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance(); pEffects && m_nStartEffect >= 0)
        pEffects->StartEffectAt(m_nStartEffect, m_live.m_fTargetX, m_live.m_fTargetY);
    StopEffect(m_nInactiveEffect);
    if (m_pPlaceSound && !IsSimulating()) m_pPlaceSound->Stop(BaseSound::kStop_KeyOff);
    PlayOneShot(kTeleportSound, {m_live.m_fTargetX, m_live.m_fTargetY});
    m_live.m_Deadline = GameClock();
    AdvanceState();
}

void TeleShieldGadget::UpdateShielding()
{
    // Must follow the handover in Commit, because a shield ends when its creature next becomes
    // active. If the creature is gone by now, the states still run on to Finish.
    if (Grub* pChosen = FindGrub(m_live.m_ChosenGrub)) pChosen->SetFrozen(true);
    StopEffect(m_nStartEffect);
    m_live.m_Deadline = MsAfter(GameClock(), kFlareMs);
    AdvanceState();
}

void TeleShieldGadget::UpdateFinish()
{
    if (!IsSimulating() && GetLive().m_TeamIndex >= 0 && GetLive().m_CreatureIndex >= 0) ClearLookOnHolder();
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
    RemoveActivity();
    // With a limit of 2, the first use gives 1 < 2 and returns to Ready with the input still
    // linked; the second gives 2 < 2, which fails, so the gadget completes and goes Idle. A turn
    // that is ending completes it with uses left.
    if (!IsTurnEnding() && GetDeploymentCount() < GetDeploymentLimit()) {
        m_live.m_State = kTeleShield_Ready;
        return;
    }
    Complete();
    AdvanceState();
}
