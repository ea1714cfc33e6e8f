/*
 * Runs a canopy as a state machine that Update steps once per call: ready, opening, open, closing,
 * done. Opening brakes the holder, the open state steers by writing impulse, drag and wind into
 * the update record, and closing writes resting values back, then returns to ready while
 * deployments are left or completes the gadget. The gadget holds its own input record, whose mask
 * bits change with the state, and a chain filter for the gadgets that may be picked in the air.
 * HUD, sound and statistics work is mostly skipped while the AI simulates.
 */
#include "Grubs/Gadgets/ParachuteGadget.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIProcessor.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Gadgets/GadgetChaining.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(ParachuteGadget, BaseGadget, XEntityClass, &CLSID_ParachuteGadget);

namespace {

constexpr const char* kParachuteChannels[] = {"Fire", "AltFire", "WalkLeftRight", "AimUpDown", "EquipPanel"};

HelperChannels& ParachuteChannels()
{
    // Built on the first call and shared by all parachute gadgets.
    static HelperChannels s_Channels(kParachuteChannels);
    return s_Channels;
}

// The round ender's state that keeps the canopy shut.
constexpr uint8_t kRoundEnder_Closing = 2;

ParachuteLive ResetParachuteLive()
{
    // The braces zero the fields not set below, so the constructor and a rejected restore start
    // from the same run.
    ParachuteLive live{};
    live.m_State = ParachuteGadget::kParachute_Ready;
    live.m_Input.Reset();
    return live;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

ParachuteGadget::ParachuteGadget()
{
    m_live = ResetParachuteLive();
}

ParachuteGadget::~ParachuteGadget()
{
    m_pLoopSound = nullptr;
}

void ParachuteGadget::Start()
{
    LiveLevel::Start();
    m_pLoopSound = BaseSound::Create(kLoopSound);
    // Registering only ties the handler to this object; ReleaseControls links it and Reset unlinks
    // it, so own input arrives between those two. The base start runs first because the node id is
    // read from the base's live data.
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<ParachuteGadget>, reinterpret_cast<uintptr_t>(this));
}

void ParachuteGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void ParachuteGadget::OnPostRestore()
{
    const bool bSound = IsSoundParachuteRun();
    // A bad run is replaced before the base's restore step, so nothing called from there meets a
    // state out of range. The full Reset waits until after that step, because it also resets the
    // base.
    if (!bSound) m_live = ResetParachuteLive();
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

bool ParachuteGadget::IsSoundParachuteRun() const
{
    bool bSound = true;
    // Both checks run without an early return, so a block with two bad values has both reported.
    if (m_live.m_State >= kParachute_Max) {
        QelAssertFailed(__FILE__, __LINE__, "m_State < kParachute_Max");
        bSound = false;
    }
    if (m_live.m_bHandOverOnDeployment > 1) {
        QelAssertFailed(__FILE__, __LINE__, "the hand-over mark is 0 or 1");
        bSound = false;
    }
    return bSound;
}

// ---- Controls -------------------------------------------------------------------------------------

void ParachuteGadget::Reset()
{
    if (!IsSimulating()) {
        if (HudMan* pHud = HudMan::GetInstance()) pHud->RemoveEquipFilter(m_ChainFilter);
        StopLoop();
        SetTallyOpen(false);
    }
    LiveLevel::Reset();
    m_InputLink.Unlink();
    m_live.m_State = kParachute_Ready;
    m_live.m_bHandOverOnDeployment = 0;
}

void ParachuteGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_State = kParachute_Ready;
    m_live.m_bHandOverOnDeployment = 0;
    m_live.m_Input.SetMaskBit(kInput_EquipPanel, false);
    // Built before the states that push it can be reached; UpdateReady, FillHolderPhysicsData and
    // the chain panel all use this stored filter.
    BuildChainFilter(GetGadgetData(), m_ChainFilter);
    m_InputLink.Link();
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, false);
}

void ParachuteGadget::ResetHelpers()
{
    StopLoop();
    SetTallyOpen(false);
    LiveLevel::ResetHelpers();
    // Closing rather than Ready: the next Update then runs UpdateClosing, which decides between
    // another deployment and completion.
    m_live.m_State = kParachute_Closing;
}

void ParachuteGadget::FillHolderPhysicsData(GrubCollisionResponse& /*record*/)
{
    // The record is left alone; the call serves to push the chain filter again while the canopy is
    // opening, open or closing. In Ready and Done the HUD's filter is not touched.
    const uint32_t uState = m_live.m_State;
    if (uState != kParachute_Opening && uState != kParachute_Open && uState != kParachute_Closing) return;
    if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
}

void ParachuteGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHeldHelperEvent(m_live.m_Input, ParachuteChannels(), event);
}

bool ParachuteGadget::IsPressed(uint32_t uInput) const
{
    return (m_live.m_Input.GetState(uInput) & PropertyInput<5>::kState_Pressed) != 0;
}

// ---- The update -----------------------------------------------------------------------------------

void ParachuteGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    UpdateChained(record);
    // The hand-over waits until the picked gadget has been deployed at least once, so the
    // parachute stays in charge while the player has only selected it. The check against this
    // gadget prevents a hand-over to itself.
    if (m_live.m_bHandOverOnDeployment) {
        const BaseGadget* pChained = GadgetOfKind(GetChainedGadgetID());
        if (pChained && pChained != this && pChained->GetDeploymentCount() > 0) HandOverToChained();
    }
    switch (m_live.m_State) {
    case kParachute_Ready: UpdateReady(record); break;
    case kParachute_Opening: UpdateOpening(record); break;
    case kParachute_Open: UpdateOpen(record); break;
    case kParachute_Closing: UpdateClosing(record); break;
    case kParachute_Done: break;
    default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
    }
}

void ParachuteGadget::UpdateReady(GadgetUpdateRecord& record)
{
    if (!HasFlag(kFlag_Chained)) {
        ShowLookOnHolder();
    } else if (HudMan* pHud = FindHud()) {
        pHud->ShowComponent(kHudComponent_GadgetIcon, true, false);
    }
    const BaseRoundEnder* pRoundEnder = BaseRoundEnder::GetInstance();
    if (!CanDeployInState(record) || !HasDeploymentsLeft() || (pRoundEnder && pRoundEnder->GetEnderState() == kRoundEnder_Closing))
        return;
    const bool bAutomatic = record.m_bFallWouldHurt != 0;
    // A fall that would hurt opens the canopy without a press and even while the holder touches
    // something. Otherwise the holder must touch nothing and fire must be pressed.
    if (!bAutomatic && (record.m_bTouching || !IsPressed(kInput_Fire))) return;

    m_live.m_Input.SetMaskBit(kInput_EquipPanel, true);
    HudMan* pHud = FindHud();
    if (pHud) pHud->PushEquipFilter(m_ChainFilter);
    OnDeployment();
    // The pointer is null during a simulation, so a tested opening neither changes the turn clock
    // nor marks a gadget as used.
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) {
        pTurn->SetClockRunning(1);
        pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
    }
    m_live.m_State = kParachute_Opening;
    // DeployCanopy runs only on the next update, so falling and fall damage are already switched
    // off in this one.
    record.m_bCanFall = 0;
    record.m_bTakesFallDamage = 0;
    if (pHud) pHud->ShowComponent(kHudComponent_GadgetIcon, false, false);
}

void ParachuteGadget::UpdateOpening(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bCanFall = 0;
    record.m_ActivityMode = 1;
    DeployCanopy(record);
}

void ParachuteGadget::DeployCanopy(GadgetUpdateRecord& record)
{
    // A jump the computer's movement graph tests that ends under the canopy gives a node the
    // creature reaches only with the parachute: the path selects it before that move.
    if (IsSimulating()) {
        if (AIMan* pAI = AIMan::GetInstance()) pAI->GetProcessor().GetNodeMan().SetTestNeedsParachute();
    }
    m_live.m_State = kParachute_Open;
    StartHolderLoopEffect();
    // The canopy cuts the speed to a quarter and takes away any upward speed.
    const AvatarHandle& holder = GetHolderAvatar();
    if (holder.IsValid()) {
        // With upward positive, (8, -20) becomes (2, -5), while (4, 12) becomes (1, 0) because
        // min(3, 0) is 0.
        const XVector2f v = holder.GetVelocity();
        AvatarHandle(holder).SetVelocity({0.25f * v.x, std::min(0.25f * v.y, 0.0f)});
    }
    record.m_bCanFall = 0;
    record.m_bTakesFallDamage = 0;
    record.m_bCanJump = 0;
    if (!IsSimulating()) {
        if (m_pLoopSound) {
            m_pLoopSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pLoopSound->Start(0);
        }
        SetTallyOpen(true);
    }
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, true);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, true);
}

void ParachuteGadget::UpdateOpen(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bCanFall = 0;
    record.m_ActivityMode = 1;
    // Tested before the panel, the pick and the steering: the update that closes the canopy must
    // not overwrite the resting values CloseCanopy puts in the record.
    if (MustClose(record)) {
        CloseCanopy(record);
        return;
    }
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (IsPressed(kInput_EquipPanel) && pTurn && pTurn->GetTurnFlag(kTurnMark_GadgetUsed) && !IsSimulating())
        OpenChainPanel(m_ChainFilter);
    TakeChainedPick();

    record.m_bWindFactor = 1;
    record.m_fWindFactor = ReadFloat("ParachuteWindFactor");
    record.m_bCanFall = 0;
    record.m_bTakesFallDamage = 0;
    Steer(record);
}

bool ParachuteGadget::MustClose(const GadgetUpdateRecord& record) const
{
    if (record.m_bOnWalkable || IsPressed(kInput_Fire)) return true;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn statistics only landing or a fire press closes the canopy. With them it also
    // closes when the time is up, on damage, or once the water stands above the holder: level 5
    // closes at height 4 but not at height 5.
    if (!pTurn) return false;
    return pTurn->GetTurnTime() == 0 || pTurn->GetDamaged(0) != 0 || pTurn->GetWaterLevel() > GetHolderPosition().y;
}

void ParachuteGadget::TakeChainedPick()
{
    int32_t nKind = kGadget_Max;
    // Each new pick decides the mark afresh, so choosing the drill sets it and then choosing a
    // kind other than the drill or jet pack clears it.
    if (TakeChainPick(nKind)) m_live.m_bHandOverOnDeployment = (nKind == kGadget_Drill || nKind == kGadget_JetPack) ? 1 : 0;
}

void ParachuteGadget::Steer(GadgetUpdateRecord& record)
{
    const bool bSimulating = IsSimulating();
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    StatsMan* pStats = StatsMan::GetInstance();
    const auto markActed = [&] {
        if (bSimulating) return;
        if (pTurn) {
            pTurn->SetActionFlag(0, 1);
            pTurn->SetActionFlag(1, 1);
        }
        if (pStats) pStats->SetTurnActivity();
    };

    XVector2f impulse = {0.0f, 0.0f};
    // In the AI's simulation the player's sideways push does not exist.
    const float fLateral = ReadFloat("ParachuteLateralImpulse") * kFrameSeconds * HolderStat(kGrubStat_ParachuteManoeuverabilityMultiplier);
    // Only the sign counts: an input of 0.2 pushes as hard as 1.0.
    const float fSideways = m_live.m_Input.GetValue(kInput_WalkLeftRight);
    if (!bSimulating && fSideways != 0.0f) {
        impulse.x = fSideways < 0.0f ? -fLateral : fLateral;
        markActed();
    }
    const float fMass = HolderStat(kGrubStat_Mass);
    const float fVertical = ReadFloat("ParachuteVerticalImpulse") * kFrameSeconds * fMass;
    const float fUpDown = m_live.m_Input.GetValue(kInput_AimUpDown);
    if (fUpDown > 0.0f) {
        impulse.y = fVertical;
        markActed();
    } else if (fUpDown < 0.0f) {
        impulse.y = -fVertical;
    }
    // The descent is taken off on each steering update, whatever the input. With a vertical tweak
    // of 30 and a descent tweak of 20, steering up nets +10, no input -20 and steering down -50,
    // each times the frame time and the mass.
    impulse.y -= ReadFloat("ParachuteNormalDescentSpeed") * kFrameSeconds * fMass;

    // The drift: pulled towards the wind's speed and held within a band around it.
    const float fWindFactor = ReadFloat("ParachuteWindFactor");
    // Without turn statistics the wind counts as 0, so the drift is pulled towards standing still.
    const float fTarget = kWindSpeed * (pTurn ? pTurn->GetWind() : 0.0f) * fWindFactor;
    const AvatarHandle& holder = GetHolderAvatar();
    if (holder.IsValid()) {
        XVector2f v = holder.GetVelocity();
        // The pull grows with the gap: 10 units short of the target add 20 times the frame time,
        // and a velocity past the target is pulled back the same way.
        if (std::fabs(fTarget - v.x) > 0.00001f) impulse.x += 2.0f * kFrameSeconds * (fTarget - v.x);
        // The edges are sorted because a negative wind factor swaps them, and std::clamp needs the
        // low bound first. With a target of 10 and a band product of -5 the edges come out as 15
        // and 5; sorted, they cut a speed of 18 to 15.
        const float fLow = std::min(fTarget - kDriftBand * fWindFactor, fTarget + kDriftBand * fWindFactor);
        const float fHigh = std::max(fTarget - kDriftBand * fWindFactor, fTarget + kDriftBand * fWindFactor);
        if (v.x < fLow || v.x > fHigh) {
            v.x = std::clamp(v.x, fLow, fHigh);
            // Written to the body at once and only when outside the band, whereas the impulse
            // travels through the record.
            AvatarHandle(holder).SetVelocity(v);
        }
    }
    record.m_bImpulse = 1;
    record.m_vImpulse[0] = impulse.x;
    record.m_vImpulse[1] = impulse.y;
    record.m_vImpulse[2] = 0.0f;
    record.m_bDrag = 1;
    record.m_fDrag = ReadFloat("ParachuteDragFactor");
}

void ParachuteGadget::CloseCanopy(GadgetUpdateRecord& record)
{
    m_live.m_State = kParachute_Closing;
    ClearLookOnHolder();
    if (GetChainedGadgetID() != kGadget_Max) {
        if (HudMan* pHud = FindHud()) pHud->ShowComponent(kHudComponent_GadgetIcon, false, false);
    }
    // UpdateClosing writes the same values again on the next update, so the record carries them in
    // both.
    ClearAirOverrides(record);
    if (!IsSimulating()) {
        SetTallyOpen(false);
        StopLoop();
        PlayOneShot(kCloseSound, GetHolderPosition());
    }
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    m_live.m_Input.SetMaskBit(kInput_AimUpDown, false);
}

void ParachuteGadget::UpdateClosing(GadgetUpdateRecord& record)
{
    ClearLookOnHolder();
    ClearAirOverrides(record);
    // With two deployments, the first closing returns to Ready for another opening and the second
    // completes the gadget.
    if (HasDeploymentsLeft()) {
        m_live.m_State = kParachute_Ready;
        return;
    }
    Complete();
    m_live.m_State = kParachute_Done;
}

void ParachuteGadget::ClearAirOverrides(GadgetUpdateRecord& record)
{
    // The flags are raised along with the values, so the record states them explicitly instead of
    // leaving them unset.
    record.m_bWindFactor = 1;
    record.m_fWindFactor = 0.0f;
    record.m_bSecondFactor = 1;
    record.m_fSecondFactor = 1.0f;
    record.m_bDrag = 1;
    record.m_fDrag = 1.0f;
}

// ---- Services -------------------------------------------------------------------------------------

float ParachuteGadget::ReadFloat(const char* pszKey) const
{
    // A tweak that is no number counts as 0: the creature's physics must never see one.
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    return QelFinite(fValue) ? fValue : 0.0f;
}

float ParachuteGadget::HolderStat(uint32_t uStat) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    // Without statistics or a creature the factor is 1, which leaves the products in Steer
    // unscaled. A value that is not finite becomes 0 and cancels them instead.
    const float fValue = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, uStat) : 1.0f;
    return QelFinite(fValue) ? fValue : 0.0f;
}

void ParachuteGadget::StopLoop()
{
    // The checks allow repeated calls and calls before Start has created the sound, as Reset,
    // ResetHelpers and CloseCanopy may follow one another.
    if (m_pLoopSound && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Fade);
}

void ParachuteGadget::SetTallyOpen(bool bOpen)
{
    if (TallyMan* pTally = TallyMan::GetInstance()) pTally->SetParachuteOpen(bOpen);
}
