/*
 * Turns routed input events into plain messages and finds a helper's input for a channel through a
 * table built on demand. The linker user counter is file-wide state, so its numbers depend on the
 * order of calls since the last reset. The remaining functions answer questions about the turn,
 * the simulation and the HUD.
 */
#include "Grubs/Gadgets/HelperSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssert.h"

namespace {

uint32_t g_uHelperLinkerUsers = 0;

}  // namespace

uint8_t HelperChannels::Find(int32_t nChannel)
{
    // The flag is needed beside the generation because both generations start at 0 and would match
    // before the first build.
    if (!m_bBuilt || m_uBuiltGeneration != s_uGeneration) Build();
    if (nChannel < 0 || nChannel >= static_cast<int32_t>(InputSystem::g_ChannelLimit)) return kNone;
    return m_auInput[nChannel];
}

void HelperChannels::Build()
{
    // Clearing first keeps a channel from an earlier registration from still leading to an input.
    for (uint8_t& uInput : m_auInput) uInput = kNone;
    for (uint32_t uInput = 0; uInput < m_uCount; ++uInput) {
        const uint32_t Channel = InputSystem::FindChannel(m_ppNames[uInput]);
        if (Channel < InputSystem::g_ChannelLimit) {
            m_auInput[Channel] = static_cast<uint8_t>(uInput);
        } else {
            // A name without a channel is reported and skipped; the others are still mapped.
            QelAssertFailed(__FILE__, __LINE__, "Channel < LOGICAL_GUI_INPUT_LIMIT");
        }
    }
    m_bBuilt = true;
    m_uBuiltGeneration = s_uGeneration;
}

HelperEvent ReadHelperEvent(Gui::BaseEventImpl* pEvent)
{
    HelperEvent event;
    if (!pEvent) return event;
    event.nKind = pEvent->GetKind();
    if (pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        // The cast relies on the IsKindOf test above.
        const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
        event.nChannel = pInput->GetChannel();
        event.fValue = pInput->GetValue();
    }
    return event;
}

uint32_t TakeHelperLinkerUser()
{
    return ++g_uHelperLinkerUsers;
}

void ResetHelperLinkerUsers()
{
    g_uHelperLinkerUsers = 0;
}

bool IsHelperSimulating()
{
    return g_SimulationMode != 0;
}

bool IsCurrentTeamAI()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return false;
    const uint32_t uTeam = pTurn->GetCurrentTeam();
    return uTeam < MatchSpec::GetNumTeams() && MatchSpec::GetIsAI(uTeam);
}

void MarkHelperInputUsed()
{
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetActionFlag(0, 1);
}

HudMan* FindHelperHud()
{
    return IsHelperSimulating() ? nullptr : HudMan::GetInstance();
}
