/*
 * Drives a computer creature in two ways: by writing values to an input device that the user's
 * normal bindings read, and by stepping the real creature and physics through trial moves. Init
 * has to run before a value can be set, since it creates the source that SetAction and GetAction
 * go through and fills the table that turns action numbers into indices. SetActionValue writes
 * through that table and Flush makes the current team's user and GUI take the values. The trial
 * moves bypass the device: the test creature is picked first, then each step advances one shared
 * clock, the physics and the creature, in that order.
 */
#include "Grubs/AI/AIGrubMan.h"

#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputMapper.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"

#include <string>

AIGrubMan::AIGrubMan()
{
    if (c_pTheInstance != nullptr)
        QelAssertFailed(__FILE__, __LINE__, "(c_pTheInstance == 0) && \"AIGrubMan already instanced!\"");
    c_pTheInstance = this;
}

AIGrubMan::~AIGrubMan()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    // Only the instance that holds the pointer clears it, so destroying an earlier one leaves a
    // later one reachable.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    if (m_pSource) InputSystem::RemoveSource(m_pSource);
}

void AIGrubMan::Init()
{
    // One action per logical channel, in channel order: action i is channel i.
    QelScript::Datum::AddPoolRef();
    // Declared outside the inner block because the device must outlive the tree's local
    // references, which are let go before the pool reference is released.
    QelPtr<InputDevice> pDevice;
    {
        const QelPtr<QelScript::Datum> pTree = QelScript::Datum::AllocNode();
        pTree->SetName(kSourceName);
        for (uint32_t uChannel = 0; uChannel < InputSystem::GetChannelCount(); ++uChannel) {
            const QelPtr<QelScript::Datum> pAction = QelScript::Datum::AllocNode();
            pAction->SetName(InputSystem::GetChannel(uChannel));
            // The value is the channel number as text, so channel 3 gets "3". Appending in loop
            // order is what makes the action's place equal its channel.
            pAction->SetValue(std::to_string(uChannel).c_str());
            pTree->AppendChild(pAction);
        }
        pDevice = new InputDevice(pTree);
    }
    QelScript::Datum::ReleasePoolRef();

    // A second Init takes the former source out first, so that two sources of the same name are
    // not registered together.
    if (m_pSource) InputSystem::RemoveSource(m_pSource);
    m_pSource = new LocalSource(kSourceName, pDevice);
    InputSystem::AddSource(m_pSource);

    for (uint32_t uTeam = 0; uTeam < MatchSpec::GetNumTeams(); ++uTeam) {
        if (!MatchSpec::GetIsAI(uTeam)) continue;
        const uint32_t uPeepIndex = UserMan::TeamToPeepIndex(static_cast<int32_t>(uTeam));
        // Another team's user would get the computer's controls.
        if (uPeepIndex >= kMaxPeeps) {
            QelAssertFailed(__FILE__, __LINE__, "uPeepIndex < kMaxPeeps");
            continue;
        }
        InputBinder* pBinder = UserMan::GetBinder(uPeepIndex);
        if (!pBinder) continue;
        pBinder->ClearMappers();
        for (const char* pszAction : kActionNames) {
            const QelPtr<InputMapper> pGet = new InputMapGet(m_pSource, pszAction);
            pBinder->SetMapperByName(pszAction, pGet);
        }
        // The user's "any input" follows the eight, so that a press ends the hot seat as a
        // person's does.
        if (InputSource* pAny = UserMan::GetAnyInput(uPeepIndex)) {
            const QelPtr<InputMapper> pGet = new InputMapGet(pAny, kAnyInputName);
            pBinder->SetMapperByName(kAnyInputName, pGet);
        }
    }

    // These are channel indices, yet SetActionValue uses them as action indices of the device.
    // That holds only while the tree above is built in channel order.
    for (uint32_t uAction = 0; uAction < kAIAction_Count; ++uAction)
        m_auActionIndices[uAction] = InputSystem::FindChannel(kActionNames[uAction]);
}

// ---- Values -----------------------------------------------------------------------------------

void AIGrubMan::SetAction(uint32_t uIndex, float fValue)
{
    const InputDevice* pDevice = GetDevice();
    if (!pDevice || uIndex >= pDevice->GetActionCount()) {
        QelAssertFailed(__FILE__, __LINE__, "Index < GetDevice()->GetActionCount()");
        return;
    }
    m_pSource->SetValue(uIndex, fValue);
}

float AIGrubMan::GetAction(uint32_t uIndex) const
{
    const InputDevice* pDevice = GetDevice();
    // Reading is quieter than writing: a missing device or an index out of range gives 0 without a
    // report.
    return pDevice && uIndex < pDevice->GetActionCount() ? m_pSource->GetValue(uIndex) : 0.0f;
}

void AIGrubMan::ReleaseAll()
{
    const InputDevice* pDevice = GetDevice();
    for (uint32_t uIndex = 0; pDevice && uIndex < pDevice->GetActionCount(); ++uIndex) m_pSource->SetValue(uIndex, 0.0f);
}

void AIGrubMan::Flush()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return;
    const int32_t nTeam = static_cast<int32_t>(pTurn->GetCurrentTeam());
    const uint32_t uPeepIndex = UserMan::TeamToPeepIndex(nTeam);
    if (uPeepIndex < kMaxPeeps) UserMan::UpdatePeep(uPeepIndex);
    // A team without a GUI user has no frame to pump.
    const int32_t nGuiUser = UserMan::TeamToGuiUser(nTeam);
    // The two lookups are independent, so a team whose local user is out of range may still get
    // its GUI frame. The user is updated first, so that the frame comes after the new values.
    if (nGuiUser >= 0) Gui::CoreImpl::PumpUser(nGuiUser);
}

bool AIGrubMan::IsActionNumberValid(uint32_t uAction) const
{
    if (uAction < kAIAction_Count) return true;
    QelAssertFailed(__FILE__, __LINE__, "false && \"Unrecognized action requested\"");
    return false;
}

uint32_t AIGrubMan::GetActionIndex(uint32_t uAction) const
{
    return IsActionNumberValid(uAction) ? m_auActionIndices[uAction] : InputSystem::kNoChannel;
}

void AIGrubMan::SetActionValue(uint32_t uAction, float fValue)
{
    if (IsActionNumberValid(uAction)) SetAction(m_auActionIndices[uAction], fValue);
}

float AIGrubMan::GetActionValue(uint32_t uAction) const
{
    return IsActionNumberValid(uAction) ? GetAction(m_auActionIndices[uAction]) : 0.0f;
}

// ---- Simulated control ------------------------------------------------------------------------

void AIGrubMan::ResetControls()
{
    // The clock goes back to 0 even when no test creature has been picked.
    if (m_pTestGrub) m_pTestGrub->ResetControls();
    m_uTestClock = 0;
}

// ---- Simulated moves ------------------------------------------------------------------------------

void AIGrubMan::StepTestGrub()
{
    // Physics goes first, so the creature's update sees its body where this step left it. The
    // update is given the test clock, not a time of its own.
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->SimulateStep();
    if (m_pTestGrub) m_pTestGrub->Update(m_uTestClock);
}

void AIGrubMan::StepMoveTest()
{
    // The entities follow the creature, so they are updated after it has acted in this step.
    StepGadgetTest();
    if (AISimulationManager* pSimulation = AISimulationManager::GetInstance()) pSimulation->UpdateDynamicPhysEnts(kStep);
}

void AIGrubMan::BeginMoveTest(const XVector2f& vStart, uint32_t eMove)
{
    // Recorded before the creature is looked up, so the start is kept even when there is no
    // current creature and the move is abandoned.
    m_vTestStart = vStart;
    const GrubMan* pGrubs = GrubMan::GetInstance();
    m_pTestGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    if (!m_pTestGrub) return;
    Grub& grub = *m_pTestGrub;
    AvatarHandle& body = grub.GetAvatar();
    body.SetPosition(vStart);
    body.SetVelocity({0.0f, 0.0f});
    grub.ChangeState(kGrubState_Stable);
    // This step runs before the reset, so its 33 ms do not count towards the move: the clock reads
    // 66 when BeginMoveTest returns.
    StepMoveTest();
    ResetControls();

    // The jump's sub-states: forward and backwards.
    constexpr int32_t kJumpForward = 4;
    constexpr int32_t kJumpBackflip = 5;
    // The kind is set after ChangeState because it is a sub-state of jumping; facing is set
    // before, so the jump begins the right way round.
    const auto Jump = [&grub](int32_t nFacing, int32_t nKind) {
        grub.SetFacing(nFacing);
        grub.ChangeState(kGrubState_Jumping);
        grub.SetSubState(nKind);
    };
    switch (eMove) {
        case kAIMove_WalkLeft: grub.SetWalkInput(-1.0f); break;
        case kAIMove_WalkRight: grub.SetWalkInput(1.0f); break;
        case kAIMove_JumpLeft: Jump(0, kJumpForward); break;
        case kAIMove_JumpRight: Jump(1, kJumpForward); break;
        case kAIMove_FlipLeft:
            grub.SetWalkInput(-1.0f);
            Jump(0, kJumpBackflip);
            break;
        case kAIMove_FlipRight:
            grub.SetWalkInput(1.0f);
            Jump(1, kJumpBackflip);
            break;
        default: QelAssertFailed(__FILE__, __LINE__, "false && \"Invalid AI input type.\""); break;
    }
    StepMoveTest();
    StepMoveTest();
}

void AIGrubMan::BeginGadgetTest()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    m_pTestGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    m_uTestClock = 0;
}

void AIGrubMan::StepGadgetTest()
{
    m_uTestClock += kStep;
    StepTestGrub();
}

bool AIGrubMan::StepFallTest(XVector2f& vPosition)
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    // With no current creature the fall counts as over, which ends a caller's loop at once; the
    // position is left as it was.
    return pGrub ? StepFallTest(*pGrub, vPosition) : true;
}

bool AIGrubMan::StepFallTest(Grub& grub, XVector2f& vPosition)
{
    m_pTestGrub = &grub;
    AvatarHandle& body = m_pTestGrub->GetAvatar();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // The round index is checked for both ends before it is used; outside a valid round the
    // gravity factor is 0.
    const bool bRound = nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds();
    const float fGravity = bRound ? MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound)) : 0.0f;
    // The step length in seconds enters twice, so 0.033 has to change together with kStep. A mass
    // of 2 and a factor of -10 give an impulse of about -0.0218.
    body.AddImpulse({0.0f, body.GetMass() * fGravity * 0.033f * 0.033f});
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = m_pTestGrub->GetGrubIndex();
    if (pStats && nGrub >= 0) body.SetDrag(pStats->GetStat(nGrub, kGrubStat_Drag));
    // The clock is not reset here, so a new fall needs ResetControls or BeginGadgetTest first, or
    // it inherits the time already spent.
    m_uTestClock += kStep;
    StepTestGrub();
    vPosition = body.GetPosition();
    const float fWater = pTurn ? pTurn->GetWaterLevel() : 0.0f;
    // Starting from 0, the 60th step reads 1980 and goes on, the 61st reads 2013 and ends the
    // fall.
    return vPosition.y <= fWater || m_uTestClock > kFallTestCeiling;
}

