/*
 * Runs the choice as a state machine over three latched inputs. Start registers the input handler,
 * Begin links it and waits, and Update turns presses into ShowCandidate, SelectNext or Confirm,
 * whose forward steps go through AdvanceState. SelectCreature keeps the candidate, the HUD, the
 * tracked position and the activity in step. The choice lives in the restorable run; the record of
 * the registration stays outside it, so the destructor unregisters the user that was really
 * registered.
 */
#include "Grubs/Gadgets/GrubSelectHelper.h"

#include "Grubs/Cameras/PeekPokeData.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/World/ActivityMan.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(GrubSelectHelper, BaseEntity, XEntityClass, &CLSID_GrubSelectHelper);

namespace {

// The order here is the order of the enum below and of the input slots in the live run, so a name
// moved in one must move in the others.
const char* const s_apszSelectChannels[] = {"Fire", "FuseNext", "WalkLeftRight"};
HelperChannels s_SelectChannels(s_apszSelectChannels);

enum : uint32_t
{
    kSelectInput_Fire,
    kSelectInput_Next,
    kSelectInput_Walk,
};

// No 32-bit clock value is greater than this, so the expiry test in Update cannot succeed on it.
constexpr uint32_t kSelectNoExpiry = 0xFFFFFFFFu;
constexpr uint32_t kSelectTeams = 4;

uint32_t SelectTeamSize(uint32_t uTeam)
{
    // A team out of range counts as empty, which makes SelectNext return at once.
    return uTeam < MatchSpec::GetNumTeams() ? MatchSpec::GetNumGrubs(uTeam) : 0;
}

}  // namespace

GrubSelectHelper::GrubSelectHelper()
{
    // Zero would not do for either field: Update takes an activity id other than -1 as a live
    // activity.
    m_live.m_ActivityId = -1;
    m_live.m_Expiry = kSelectNoExpiry;
}

GrubSelectHelper::~GrubSelectHelper()
{
    // The handler holds a raw pointer to this object, so it must be gone before the object is. The
    // user comes from the member, not from the run, which a restore may have changed.
    if (!m_bInputRegistered) return;
    Linker::UnlinkByName(kInputName, kNode, m_uRegisteredUser);
    Linker::Unregister(kInputName, m_uRegisteredUser);
}

void GrubSelectHelper::Start()
{
    LiveLevel::Start();
    // A second Start first drops the handler of the previous user, before m_uRegisteredUser is
    // overwritten below.
    if (m_bInputRegistered) Linker::Unregister(kInputName, m_uRegisteredUser);
    m_live.m_Flags = 0;
    m_live.m_State = kState_Idle;
    m_live.m_User = TakeHelperLinkerUser();
    m_live.m_Expiry = kSelectNoExpiry;
    Linker::Register(kInputName, m_live.m_User, &HelperInputHandler<GrubSelectHelper>, reinterpret_cast<uintptr_t>(this));
    m_uRegisteredUser = m_live.m_User;
    m_bInputRegistered = true;
}

// ---- Candidates -----------------------------------------------------------------------------------

bool GrubSelectHelper::IsBarred(int32_t nIndex) const
{
    // Looks at the knock-out mark alone, and without team logic bars nobody, whereas CanSelect
    // then refuses everyone.
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    return pTeams && pTeams->IsGrubKnockedOut(static_cast<int32_t>(m_live.m_uCurrentTeamIndex), nIndex);
}

bool GrubSelectHelper::IsSelectable(int32_t nIndex) const
{
    return CanSelect(m_live.m_uCurrentTeamIndex, nIndex);
}

bool GrubSelectHelper::CanSelect(uint32_t uTeam, int32_t nIndex)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = static_cast<int32_t>(uTeam);
    return pTeams && pTeams->IsGrubAlive(nTeam, nIndex) && pTeams->GetGrubHasTurn(nTeam, nIndex) &&
           !pTeams->IsGrubKnockedOut(nTeam, nIndex);
}

void GrubSelectHelper::SelectCreature(uint32_t uTeam, int32_t nIndex)
{
    KeepActivity("GrubSelectNew");
    m_live.m_CreatureIndex = nIndex;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nGrubId = pTeams ? pTeams->GetGrubId(static_cast<int32_t>(uTeam), nIndex) : -1;
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    // An id the tracker does not cover leaves the previous position in place, and the sound below
    // then plays there.
    if (pTracker && nGrubId >= 0 && static_cast<uint32_t>(nGrubId) < pTracker->GetCount()) {
        XVector2f position;
        m_live.m_Position = pTracker->GetGrubPosition(nGrubId, position);
    }
    if (HudMan* pHud = FindHelperHud()) pHud->ShowGrubSelect(nGrubId, !IsBarred(nIndex));
    // The run and the HUD call are the same for a simulated choice; just the sound is left out.
    if (IsHelperSimulating()) return;
    if (SoundMan* pSounds = SoundMan::GetInstance())
        pSounds->PlaySound("Fracas/Frontend/FE_HighlightShift", GetPosition(), 0, nullptr, nullptr);
}

void GrubSelectHelper::SelectNext()
{
    const uint32_t n = SelectTeamSize(m_live.m_uCurrentTeamIndex);
    if (n == 0) return;
    const int32_t nStart = m_live.m_CreatureIndex;
    int32_t i = nStart;
    for (uint32_t uStep = 0; uStep < n; ++uStep) {
        // Wraps past the end and also turns -1 into 0. With four creatures and a start at 2 the
        // order is 3, 0, 1, and reaching 2 again leaves the candidate unchanged.
        i = i + 1 >= static_cast<int32_t>(n) || i < 0 ? 0 : i + 1;
        if (i == nStart) return;
        if (IsSelectable(i)) {
            SelectCreature(m_live.m_uCurrentTeamIndex, i);
            return;
        }
    }
}

uint32_t GrubSelectHelper::CountStepsTo(int32_t nTarget)
{
    // The count is of presses, not of index distance: from 0 to 3 with creature 2 not selectable
    // the steps are 1 and 3, so the answer is 2. The candidate really moves, with its HUD and
    // activity changes. Zero also means that the target is already the candidate.
    if (!IsSelectable(nTarget)) return 0;
    const uint32_t uSize = SelectTeamSize(m_live.m_uCurrentTeamIndex);
    uint32_t uCount = 0;
    while (m_live.m_CreatureIndex != nTarget) {
        // A target the steps never reach would hold the caller for ever.
        if (!(uCount < uSize)) {
            QelAssertFailed(__FILE__, __LINE__, "uCount < MatchSpec::GetNumGrubs( m_Ld.m_uCurrentTeamIndex )");
            break;
        }
        SelectNext();
        ++uCount;
    }
    return uCount;
}

// ---- Activity -------------------------------------------------------------------------------------

void GrubSelectHelper::KeepActivity(const char* pszInterest)
{
    ActivityMan* pActivities = ActivityMan::GetInstance();
    // One activity serves the whole choice: a new candidate or a renewal finds the id set and
    // changes only the expiry and the type.
    if (pActivities && m_live.m_ActivityId == -1) {
        m_live.m_ActivityId = pActivities->AddActivity(GetHandle());
        if (m_live.m_ActivityId != -1) pActivities->SetActivityFlag(m_live.m_ActivityId, 1);
    }
    m_live.m_Expiry = GameClock() + kActivityLife;
    if (pActivities && m_live.m_ActivityId != -1)
        pActivities->SetActivityType(m_live.m_ActivityId, static_cast<int32_t>(GetInterestTweak(pszInterest)));
}

void GrubSelectHelper::EndActivity()
{
    // Safe to repeat: with no activity it only writes the empty values again, and they are written
    // even when the manager is gone.
    if (m_live.m_ActivityId != -1) {
        if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityId);
    }
    m_live.m_ActivityId = -1;
    m_live.m_Expiry = kSelectNoExpiry;
}

// ---- The choice -----------------------------------------------------------------------------------

void GrubSelectHelper::AdvanceState()
{
    // Moves one step from wherever the state is, so callers must be in the right one:
    // ShowCandidate expects waiting and Confirm expects choosing. From idle, ShowCandidate would
    // only reach waiting.
    switch (m_live.m_State) {
    case kState_Idle: m_live.m_State = kState_Waiting; break;
    case kState_Waiting: m_live.m_State = kState_Choosing; break;
    case kState_Choosing: m_live.m_State = kState_Confirmed; break;
    default: m_live.m_State = (m_live.m_Flags & kFlag_EndAfterConfirm) ? kState_Idle : kState_Waiting; break;
    }
}

void GrubSelectHelper::ShowHudComponent(bool bOn) const
{
    if (HudMan* pHud = FindHelperHud()) pHud->ShowComponent(kHudComponent_GrubSelect, bOn, false);
}

void GrubSelectHelper::ShowCandidate()
{
    ShowHudComponent(true);
    SelectCreature(m_live.m_uCurrentTeamIndex, m_live.m_CreatureIndex);
    // The walk channel is wanted only from here until the confirming release, since Update does
    // not read it while waiting.
    m_live.m_Input.SetMaskBit(kSelectInput_Walk, true);
    AdvanceState();
}

void GrubSelectHelper::Begin(uint32_t uTeam, int32_t nIndex)
{
    if (uTeam >= kSelectTeams) QelAssertFailed(__FILE__, __LINE__, "(0 <= nIndex) && (nIndex < size)");
    m_live.m_uCurrentTeamIndex = uTeam < kSelectTeams ? uTeam : 0;
    // The index is taken as given, so the first candidate may be one that SelectNext would skip;
    // Update refuses to confirm it only if it is knocked out.
    m_live.m_CreatureIndex = nIndex;
    m_live.m_State = kState_Waiting;
    m_live.m_ActivityId = -1;
    // Unlinking first means that a Begin repeated without a Stop leaves a single link.
    Linker::UnlinkByName(kInputName, kNode, m_live.m_User);
    Linker::Link(kInputName, kNode, m_live.m_User);
    m_live.m_Input.SetMaskBit(kSelectInput_Walk, false);
    if (m_live.m_Flags & kFlag_ShowAtOnce) ShowCandidate();
}

void GrubSelectHelper::Confirm()
{
    // The turn keeps both numbers: the index within the team as the unit and the team logic's id
    // as the creature. They are written before the creature manager is told to select.
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        const TeamLogic* pTeams = TeamLogic::GetInstance();
        const int32_t nGrubId =
            pTeams ? pTeams->GetGrubId(static_cast<int32_t>(m_live.m_uCurrentTeamIndex), m_live.m_CreatureIndex) : -1;
        pTurn->SetCurrentUnit(static_cast<uint32_t>(m_live.m_CreatureIndex));
        pTurn->SetCurrentGrub(static_cast<uint32_t>(nGrubId));
    }
    if (GrubMan* pGrubs = GrubMan::GetInstance()) pGrubs->SelectTurnGrub();
    ShowHudComponent(false);
    EndActivity();
    // The input stays linked in the confirmed state, because Update still has to see the key's
    // release.
    AdvanceState();
}

bool GrubSelectHelper::Update()
{
    if (m_live.m_ActivityId != -1) {
        const BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance();
        const int32_t nVerdict = pEnder ? pEnder->GetSignal() : kSignal_None;
        if (nVerdict == kSignal_Redo || nVerdict == kSignal_Done || nVerdict == kSignal_Abort) EndActivity();
        // A candidate shown at 10000 expires at 10500; the first frame after that renews it for
        // another 500 under the older interest.
        if (m_live.m_ActivityId != -1 && m_live.m_Expiry < GameClock()) KeepActivity("GrubSelectOld");
    }

    const PropertyInput<3>& input = m_live.m_Input;
    const bool bFirePressed = (input.GetState(kSelectInput_Fire) & kLatch_Pressed) != 0;
    // One state is handled per call, so the press that shows the candidate cannot confirm it in
    // the same call.
    switch (m_live.m_State) {
    case kState_Waiting:
        if (bFirePressed) ShowCandidate();
        break;
    case kState_Choosing:
        if (bFirePressed || input.GetValue(kSelectInput_Walk) != 0.0f) {
            // A barred candidate swallows the press and the choice stays open. Fire and walking
            // also win over a "FuseNext" press in the same frame.
            if (!IsBarred(m_live.m_CreatureIndex)) Confirm();
        } else if (input.GetState(kSelectInput_Next) & kLatch_Pressed) {
            SelectNext();
            MarkHelperInputUsed();
        }
        break;
    case kState_Confirmed:
        // The release of either key is enough, whichever one confirmed. After the unlink, input
        // comes back only with the next Begin.
        if ((input.GetState(kSelectInput_Fire) | input.GetState(kSelectInput_Walk)) & kLatch_Released) {
            AdvanceState();
            m_live.m_Input.SetMaskBit(kSelectInput_Walk, false);
            Linker::UnlinkByName(kInputName, kNode, m_live.m_User);
        }
        break;
    default: break;
    }
    // Answers for the state after this step: true already in the frame of the opening press, false
    // in the frame of the release.
    return IsActive();
}

void GrubSelectHelper::Stop()
{
    // While simulating, nothing changes here, not even the state, so a caller cannot count on idle
    // afterwards.
    if (IsHelperSimulating()) return;
    EndActivity();
    ShowHudComponent(false);
    Linker::UnlinkByName(kInputName, kNode, m_live.m_User);
    m_live.m_State = kState_Idle;
}

// ---- Input, tracking and restored state -----------------------------------------------------------

void GrubSelectHelper::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    ApplyHelperEvent(m_live.m_Input, s_SelectChannels, HelperEvent{nKind, nChannel, fValue});
}

void GrubSelectHelper::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    // Only a request still without a value is answered; an unknown code returns without marking it
    // complete, leaving it open.
    if (data.m_eType != PeekPokeData::kt_Unset || data.IsComplete()) return;
    if (uFourCC == MakeFourCC("Pos2")) {
        Trackable::WriteVector2(data, m_live.m_Position);
    } else if (uFourCC == MakeFourCC("Pos3")) {
        Trackable::WriteVector3(data, GetPosition());
    } else {
        return;
    }
    Trackable::MarkComplete(data);
}

void GrubSelectHelper::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    // The reverse of Peek's test: here the record must already carry a value.
    if (data.m_eType == PeekPokeData::kt_Unset || data.IsComplete()) return;
    if (uFourCC == MakeFourCC("Pos2")) {
        const XVector2f vPos = Trackable::ReadVector2(data);
        m_live.m_Position = vPos;
    } else if (uFourCC == MakeFourCC("Pos3")) {
        Trackable::MarkComplete(data);
        // The depth is dropped, as the helper keeps a flat position and GetPosition answers 0 for
        // z.
        SetPosition(data.m_Vector3.x, data.m_Vector3.y);
    }
}

void GrubSelectHelper::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    const GrubSelectHelperLive& ld = m_live;
    // -1 stands for no creature, so -1 to 15 pass and 16 fails.
    const bool bIndex = ld.m_CreatureIndex >= -1 && ld.m_CreatureIndex < 16;
    if (ld.m_State <= kState_Confirmed && ld.m_uCurrentTeamIndex < kSelectTeams && bIndex && ld.m_ActivityId >= -1) return;
    QelAssertFailed(__FILE__, __LINE__, "(m_Ld.m_State <= 3) && (m_Ld.m_uCurrentTeamIndex < 4)");
    // The user outlives the reset because Begin, Update and Stop link and unlink the input under
    // it; the other fields return to an idle helper without an activity.
    const uint32_t uUser = ld.m_User;
    m_live = GrubSelectHelperLive{};
    m_live.m_User = uUser;
    m_live.m_ActivityId = -1;
    m_live.m_Expiry = kSelectNoExpiry;
}
