#include "Grubs/Flow/BaseMatchLogic.h"

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/FlowObjects.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Runtime.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(BaseMatchLogic, BaseFlowLogic, XEntityClass, &CLSID_BaseMatchLogic);

namespace {

constexpr const char* kMatchRoundLogicKind = "m_FlowLogic->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowLogic))";
constexpr const char* kMatchRoundEnderKind = "m_FlowEnder->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowEnder))";


uint32_t MatchLogicTeamCount()
{
    return std::min(MatchSpec::GetNumTeams(), kMaxTeamsPerRound);
}

}  // namespace

BaseMatchLogic::BaseMatchLogic() = default;

// The game flow kills the match when it leaves it, whatever the step: nothing of the round may
// outlive the logic (the story context must not keep pointers to freed objects).
BaseMatchLogic::~BaseMatchLogic()
{
    ReleaseRound(false);
}

void BaseMatchLogic::Start()
{
    m_live.m_Step = kStep_WaitForPrepare;
}

uint32_t BaseMatchLogic::LogicalUpdate(uint32_t)
{
    CountSignalUpdate();
    HoldMatchTimeOutOfPlay();
    if (!IsFlowSignal(GetSignal())) {
        LeaveAtOnce();
        return 33;
    }
    switch (m_live.m_Step) {
        case kStep_WaitForPrepare:
            if (IsSignalled(kSignal_Prepare)) m_live.m_Step = kStep_CreateStats;
            break;
        case kStep_CreateStats: {
            CreateFlowObject<BaseMatchStats>(this, CLSID_BaseMatchStats,
                                             "pMatchStats->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseMatchStats))");
            const QelPtr<TallyMan> pTallies =
                CreateFlowObject<TallyMan>(this, CLSID_TallyMan, "pTallyMan->GetClass()->IsKindOf(XRUNTIME_CLASS(TallyMan))");
            if (pTallies) pTallies->BeginMatch();
            m_live.m_Step = kStep_Created;
            break;
        }
        case kStep_Created: m_live.m_Step = kStep_StartRound; break;
        case kStep_StartRound: StartRound(); break;
        case kStep_WatchRound: WatchRound(); break;
        case kStep_PlayRound:
        case kStep_PlayRoundAgain:
            // The round plays whatever the match's own signal: the game flow answers only the
            // match's first kSignal_Init with Play.
            if (m_FlowLogic) m_FlowLogic->Play();
            m_live.m_Step = kStep_WaitForPlaying;
            break;
        case kStep_WaitForPlaying: WaitForPlaying(); break;
        case kStep_Playing: WatchPlaying(); break;
        case kStep_EndRound: EndRound(); break;
        case kStep_EndMatch: EndMatch(); break;
        case kStep_Over: break;
        default: LeaveAtOnce(); break;
    }
    return 33;
}

void BaseMatchLogic::LeaveAtOnce()
{
    QELASSERT(false);
    AbortMatch();
    ReleaseRound(true);
    SetSignal(kSignal_Leave);
    m_live.m_Step = kStep_EndMatch;
}

void BaseMatchLogic::AbortMatch()
{
    if (BaseFlowEnder* pEnder = GetEnder()) pEnder->Signal(kSignal_Abort);
}

// ---- Round start ----------------------------------------------------------------------------------

void BaseMatchLogic::HoldMatchTimeOutOfPlay()
{
    // The match's time is the time it is played: it stands while a round loads and while it
    // shows its results (the statistics update after this object, their parent), as long as the
    // player may take on the landscape or the results screen, or a program takes to build the
    // land.
    BaseMatchStats* pStats = BaseMatchStats::GetInstance();
    if (!pStats) return;
    if (m_FlowLogic && (m_FlowLogic->IsLoading() || m_FlowLogic->IsShowingResults())) pStats->Disable();
    else pStats->Enable();
}

void BaseMatchLogic::StartRound()
{
    // A specification whose rounds run out before the match is decided (a stored level, a peer)
    // ends the match with nobody winning, rather than opening rounds it does not hold.
    if (int64_t{MatchSpec::GetCurrentRoundIndex()} + 1 >= int64_t{MatchSpec::GetNumRounds()}) {
        QelAssertFailed(__FILE__, __LINE__, "MatchSpec::GetCurrentRoundIndex() + 1 < MatchSpec::GetNumRounds()");
        if (BaseMatchStats* pStats = BaseMatchStats::GetInstance()) pStats->SetNobodyWon(true);
        if (BaseFlowEnder* pEnder = GetEnder()) pEnder->Signal(kSignal_Done);
        SetSignal(kSignal_Leave);
        m_live.m_Step = kStep_EndMatch;
        return;
    }

    MapUsersToTeams();
    if (TaskMan* pTaskMan = TaskMan::GetInstance()) pTaskMan->SetTime(0);
    LoadStory();
    EnterMatchStory();
    RunScripts();
    MatchSpec::OpenRound();
    CreateRoundPair();
    m_live.m_Step = kStep_WatchRound;
}

void BaseMatchLogic::MapUsersToTeams()
{
    uint32_t UserCount = 0;
    uint32_t UserArray[UserMan::kMaxGuiUsers] = {};
    UserMan::GetGuiUsers(UserCount, UserArray);
    const uint32_t nTeams = MatchLogicTeamCount();
    // The teams are mapped once a match: guests added for a first round stay the teams' guests
    // until the match ends.
    if (UserCount == 0 || UserMan::MapUserToTeam(UserArray[0]) == -1) {
        for (int32_t& nGuest : m_TeamGuests) nGuest = kGuiUserTeam;
        const uint32_t nMapped = std::min(UserCount, nTeams);
        for (uint32_t i = 0; i < nMapped; ++i) {
            const uint32_t uPeepIndex = UserArray[i];
            QELASSERT(uPeepIndex < kMaxPeeps);
            if (UserMan::MapUserToTeam(uPeepIndex) != -1)
                QelAssertFailed(__FILE__, __LINE__, "UserMan::MapUserToTeam(UserArray[i]) == ~0u");
            UserMan::SetTeam(uPeepIndex, static_cast<int32_t>(i));
        }
        for (uint32_t i = nMapped; i < nTeams; ++i) {
            // A computer team plays at nobody's controller: its user is a plain one of its own, as
            // the versus set-up takes for it, whose controls the computer's players take over. A
            // team of people without a user of its own is a guest at the principal's controller.
            const uint32_t uGuest = MatchSpec::GetIsAI(i) ? UserMan::CreatePeep() : UserMan::AddGuestPeep();
            m_TeamGuests[i] = uGuest < kMaxPeeps ? static_cast<int32_t>(uGuest) : static_cast<int32_t>(kInvalidPeep);
            if (uGuest < kMaxPeeps) UserMan::SetTeam(uGuest, static_cast<int32_t>(i));
        }
        UserMan::GetGuiUsers(UserCount, UserArray);
    }

    if (UserCount == 0) QelAssertFailed(__FILE__, __LINE__, "UserCount > 0");
    for (uint32_t i = 0; i < UserCount; ++i) {
        if (static_cast<uint32_t>(UserMan::MapUserToTeam(UserArray[i])) >= kMaxTeamsPerRound)
            QelAssertFailed(__FILE__, __LINE__, "UserMan::MapUserToTeam(UserArray[i]) < kMaxTeamsPerRound");
    }
}

void BaseMatchLogic::LoadStory()
{
    m_pAtomPool = std::make_unique<StoryAtomPool>();
    m_pLexicon = std::make_unique<StoryLexicon>(m_pAtomPool.get());
    HRESULT Result = m_pLexicon->Load(MatchSpec::GetStoryLexicon().CStr());
    QELASSERT(XSUCCEEDED(Result));
    m_pArchive = std::make_unique<StoryArchive>(m_pLexicon.get());
    m_pGrammar = std::make_unique<StoryGrammar>(m_pLexicon.get());
    Result = m_pGrammar->Load(MatchSpec::GetStoryGrammar().CStr());
    QELASSERT(XSUCCEEDED(Result));
    RegisterStoryFunctions(*m_pGrammar);
    m_pReader = std::make_unique<StoryReader>(m_pArchive.get(), m_pGrammar.get());
    StoryHelper::GetInstance().Set(m_pArchive.get(), m_pReader.get());
}

void BaseMatchLogic::EnterMatchStory()
{
    if (m_pArchive->GetStoryId() != ~0u) QelAssertFailed(__FILE__, __LINE__, "m_StoryId == ~0u");
    const uint32_t uStoryId = m_pArchive->Enter();
    if (uStoryId == ~0u) {
        QelAssertFailed(__FILE__, __LINE__, "m_StoryId != ~0u");
        return;
    }
    m_pArchive->AddWords("Match DeathMatch");
    m_pArchive->Leave();
    m_MatchStory = uStoryId;
    if (BaseMatchStats* pStats = BaseMatchStats::GetInstance()) pStats->SetMatchStory(uStoryId);
}

void BaseMatchLogic::RunScripts()
{
    for (uint32_t i = 0; i < MatchSpec::GetNumStringList(); ++i) {
        const XString name = MatchSpec::GetStringListEntry(i);
        HRESULT Result = QelScript::Load(name.CStr());
        if (XSUCCEEDED(Result)) Result = QelScript::Exec(name.CStr());
        QELASSERT(XSUCCEEDED(Result));
    }
}

void BaseMatchLogic::CreateRoundPair()
{
    m_FlowLogic = nullptr;
    m_FlowEnder = nullptr;
    const uint32_t uRound = static_cast<uint32_t>(MatchSpec::GetCurrentRoundIndex());

    // A round class that cannot be made, or is of another kind, gives way to the base class of
    // its role: a round without a logic could not be played at all.
    const GUID& enderClass = MatchSpec::GetRoundEnderClass(uRound);
    m_FlowEnder = CreateFlowObject<BaseFlowEnder>(this, enderClass, kMatchRoundEnderKind);
    if (!m_FlowEnder && !QelIsEqualGUID(enderClass, CLSID_BaseRoundEnder)) {
        QelAssertFailed(__FILE__, __LINE__, "m_FlowEnder != 0");
        m_FlowEnder = CreateFlowObject<BaseFlowEnder>(this, CLSID_BaseRoundEnder, kMatchRoundEnderKind);
    }
    const GUID& logicClass = MatchSpec::GetRoundLogicClass(uRound);
    m_FlowLogic = CreateFlowObject<BaseFlowLogic>(this, logicClass, kMatchRoundLogicKind);
    if (!m_FlowLogic && !QelIsEqualGUID(logicClass, CLSID_BaseRoundLogic)) {
        QelAssertFailed(__FILE__, __LINE__, "m_FlowLogic != 0");
        m_FlowLogic = CreateFlowObject<BaseFlowLogic>(this, CLSID_BaseRoundLogic, kMatchRoundLogicKind);
    }
    if (m_FlowLogic) m_FlowLogic->Prepare(m_FlowEnder);
}

// ---- A round in play -------------------------------------------------------------------------------

void BaseMatchLogic::WatchRound()
{
    // Without a round logic the round can never end: the match is abandoned.
    if (IsRoundEnderAt(kSignal_Abort) || !m_FlowLogic || m_FlowLogic->IsSignalled(kSignal_Dead)) {
        AbortMatch();
        m_live.m_Step = kStep_EndRound;
    } else if (m_FlowLogic->IsSignalled(kSignal_Init)) {
        MatchSpec::LockRound();
        SetSignal(kSignal_Init);
        m_live.m_Step = kStep_PlayRound;
    }
}

void BaseMatchLogic::WaitForPlaying()
{
    if (IsRoundEnderAt(kSignal_Abort) || !m_FlowLogic) {
        AbortMatch();
        m_live.m_Step = kStep_EndRound;
    } else if (m_FlowLogic->IsSignalled(kSignal_Playing)) {
        SetSignal(kSignal_Playing);
        m_live.m_Step = kStep_Playing;
    }
}

void BaseMatchLogic::WatchPlaying()
{
    if (IsRoundEnderAt(kSignal_Abort) || !m_FlowLogic) AbortMatch();
    const BaseFlowEnder* pMatchEnder = GetEnder();
    const bool bRoundVerdict = !m_FlowLogic || (m_FlowEnder && !m_FlowEnder->IsSignalled(kSignal_None));
    const bool bMatchVerdict = pMatchEnder && !pMatchEnder->IsSignalled(kSignal_None);
    if (bRoundVerdict || bMatchVerdict) m_live.m_Step = kStep_EndRound;
}

// ---- Round end and match end -----------------------------------------------------------------------

void BaseMatchLogic::EndRound()
{
    if (m_FlowLogic && !m_FlowLogic->IsSignalled(kSignal_Dead)) return;

    const bool bRedo = IsRoundEnderAt(kSignal_Redo);
    const bool bAbandoned = IsRoundEnderAt(kSignal_Abort) || !m_FlowLogic;
    const BaseFlowEnder* pMatchEnder = GetEnder();
    const bool bDecided = pMatchEnder && pMatchEnder->IsSignalled(kSignal_Done);

    // A round given up discards the match's tallies before its pair goes.
    if (bAbandoned) {
        if (TallyMan* pTallies = TallyMan::GetInstance()) pTallies->Close();
    }
    ReleaseRound(true);
    if (bRedo) MatchSpec::StepBackRound();

    if (bAbandoned) {
        SetSignal(kSignal_Leave);
        m_live.m_Step = kStep_EndMatch;
    } else if (!bRedo && bDecided) {
        if (const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform))
            pPlatform->FinderCanAdvertise(1);
        SetSignal(kSignal_Leave);
        m_live.m_Step = kStep_EndMatch;
    } else {
        m_live.m_Step = kStep_StartRound;
    }
}

void BaseMatchLogic::ReleaseRound(bool bKillPair)
{
    if (m_pArchive && m_MatchStory != ~0u) m_pArchive->Release(m_MatchStory);
    m_MatchStory = ~0u;

    TaskMan* pTaskMan = bKillPair ? TaskMan::GetInstance() : nullptr;
    if (pTaskMan && m_FlowLogic) pTaskMan->Kill(m_FlowLogic, this);
    m_FlowLogic = nullptr;
    if (pTaskMan && m_FlowEnder) pTaskMan->Kill(m_FlowEnder, this);
    m_FlowEnder = nullptr;

    if (!m_pArchive) return;
    for (uint32_t i = 0; i < MatchSpec::GetNumStringList(); ++i) QelScript::Free(MatchSpec::GetStringListEntry(i).CStr());
    FreeStory();
}

void BaseMatchLogic::FreeStory()
{
    StoryHelper& context = StoryHelper::GetInstance();
    if (context.GetArchive() == m_pArchive.get()) context.Set(nullptr, nullptr);
    m_pReader.reset();
    m_pGrammar.reset();
    m_pArchive.reset();
    m_pLexicon.reset();
    m_pAtomPool.reset();
}

void BaseMatchLogic::EndMatch()
{
    if (TaskMan* pTaskMan = TaskMan::GetInstance()) pTaskMan->Detach(this);

    // Only the teams have guests: a guest that names no peep (none was added, or the team has a
    // GUI user) is never removed.
    for (uint32_t t = 0; t < MatchLogicTeamCount(); ++t) {
        const int32_t nGuest = m_TeamGuests[t];
        if (nGuest >= 0 && static_cast<uint32_t>(nGuest) < kMaxPeeps) {
            UserMan::RemovePeep(static_cast<uint32_t>(nGuest));
        } else if (const uint32_t uPeep = UserMan::FindPeepByInput(t); uPeep != kInvalidPeep) {
            UserMan::SetTeam(uPeep, -1);
        }
        m_TeamGuests[t] = static_cast<int32_t>(kInvalidPeep);
    }
    MatchSpec::Kill();
    SetSignal(kSignal_Dead);
    m_live.m_Step = kStep_Over;
}
