/*
 * Runs the AI's think step inside the logical frame and answers skill queries for the team in
 * turn. An update opens the step budget, switches the global property mode to a simulation pass
 * for the processor, then puts back the mode it found. Skill levels are looked up on first demand
 * and stay cached until Start runs again.
 */
#include "Grubs/AI/AIMan.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <iterator>

GRUBS_IMPLEMENT_TASK_CLASS(AIMan, BaseManager, XEntityClass, &CLSID_AIMan);

AIMan::AIMan() : m_Processor(*this)
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

AIMan::~AIMan()
{
    // A later instance takes the pointer over, so destroying an older one must not clear it.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void AIMan::Start()
{
    BaseManager::Start();
    // Reset even on a repeated Start, whereas the payload manager below is made only once.
    for (int32_t& nLevel : m_SkillCache) nLevel = kSkillUnknown;
    if (m_pPayloads) return;
    m_pPayloads = CreateGameObjectOfKind<AIPayloadMan>(CLSID_AIPayloadMan);
    if (!m_pPayloads) return;
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->AddChild(this, m_pPayloads);
    m_pPayloads->Start();
}

void AIMan::OnKill()
{
    if (m_pPayloads) {
        // Killed while still in the task tree, then detached, and all before the base class shuts
        // down.
        m_pPayloads->OnKill();
        if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->Detach(m_pPayloads);
        m_pPayloads = nullptr;
    }
    BaseManager::OnKill();
}

uint32_t AIMan::LogicalUpdate(uint32_t)
{
    if (InGameTime::IsPaused()) return kStep;
    m_uStepCount = 0;
    // The think step is a simulation pass of its own, in which the world it simulates may
    // register its live data. It runs inside the task manager's logical pass, which is left
    // for it (no pass starts inside another) and taken up again after it.
    const uint32_t uPass = Property::g_Mode;
    if (uPass != Property::kMode_Outside) Property::SetMode(Property::kMode_Outside);
    Property::SetMode(Property::kMode_Simulation);
    m_Processor.Update();
    m_uStepCount = 0;
    Property::SetMode(Property::kMode_Outside);
    if (uPass != Property::kMode_Outside) Property::SetMode(uPass);
    return kStep;
}

int32_t AIMan::SkillLevelOfName(const char* pszLevel)
{
    static const char* const c_levels[] = {"Hatchling", "Crawler", "Burrower", "Tunneller", "Devourer"};
    // A null name matches nothing and gets the default, 2.
    for (int32_t nLevel = 0; nLevel < static_cast<int32_t>(std::size(c_levels)); ++nLevel)
        if (pszLevel && QelStrcmp(pszLevel, c_levels[nLevel]) == 0) return nLevel;
    return kDefaultSkillLevel;
}

int32_t AIMan::GetSkillLevel()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn statistics the index becomes 4, which the range check rejects before the cache
    // is touched.
    const uint32_t uTeam = pTurn ? pTurn->GetCurrentTeam() : kNumTeamSlots;
    if (uTeam >= kNumTeamSlots || uTeam >= MatchSpec::GetNumTeams()) return kDefaultSkillLevel;
    if (m_SkillCache[uTeam] == kSkillUnknown) m_SkillCache[uTeam] = SkillLevelOfName(MatchSpec::GetAIName(uTeam).CStr());
    return m_SkillCache[uTeam];
}
