#include "Grubs/Users/ProgressTracking.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Users/ProgressTrackerImpl.h"

#include "XBase/QelAssert.h"
#include "XBase/XBptree.h"
#include "XBase/XString.h"

#include <memory>

namespace ProgressTracking {

namespace {

using CriteriaNameTree = XBptree<XString, CriteriaId, 20>;
using GamerTrackerTree = XBptree<uint64_t, QelPtr<ProgressTracker>, 4>;

// The position in this list is the index, so the first three must match the kCriteria constants;
// "BarrageCampaign01" is 3 and "CreatedCrewAndEmblem" is 49. Reordering shifts the meaning of
// indices. Dropping a name without lowering kCriteria_FirstFree would leave a null pointer at the
// end.
constexpr const char* kBuiltInCriteria[kCriteria_FirstFree] = {
    "INVALID",           "NO_LOCK",           "NEVER_UNLOCKED",    "BarrageCampaign01", "BarrageCampaign02",
    "BarrageCampaign03", "BarrageCampaign04", "BarrageCampaign05", "BarrageCampaign06", "BarrageCampaign07",
    "BarrageCampaign08", "BarrageCampaign09", "BarrageCampaign10", "BarrageCampaign11", "BarrageCampaign12",
    "BarrageCampaign13", "BarrageCampaign14", "BarrageCampaign15", "BarrageCampaign16", "BarrageCampaign17",
    "BarrageCampaign18", "BarrageCampaign19", "BarrageCampaign20", "BarrageCampaign21", "BarrageCampaign22",
    "BarrageCampaign23", "BarrageCampaign24", "BarrageCampaign25", "AllBarrageCampaign", "GrubOps01",
    "GrubOps02",         "GrubOps03",         "GrubOps04",         "GrubOps05",         "GrubOps06",
    "GrubOps07",         "GrubOps08",         "GrubOps09",         "GrubOps10",         "AllGrubOps",
    "AllSinglePlayer",   "CustomizedOutfit",  "CustomizedTrinket", "CustomizedGravestone", "CustomizedVictoryDance",
    "CustomizedSoundBank", "FullyCustomizedGrubs", "CreatedOwnCrew", "CreatedOwnEmblem", "CreatedCrewAndEmblem",
};

// Without a gamer only "NO_LOCK" is complete; nothing changes.
class NullTracker : public ProgressTracker
{
public:
    bool IsComplete(const CriteriaId& id) override { return id == kCriteria_NoLock; }
    void Acknowledge(const CriteriaId&) override {}
    bool IsSeekingAttention(const CriteriaId&) override { return false; }
    void CompleteObjective(const CriteriaId&) override {}
    void ForceComplete(const CriteriaId&) override {}
};

// With "?IgnoreLocks" everything but "NEVER_UNLOCKED" is complete; nothing is written.
class YesTracker : public ProgressTracker
{
public:
    bool IsComplete(const CriteriaId& id) override { return id != kCriteria_NeverUnlocked; }
    void Acknowledge(const CriteriaId&) override {}
    bool IsSeekingAttention(const CriteriaId&) override { return false; }
    void CompleteObjective(const CriteriaId&) override {}
    void ForceComplete(const CriteriaId&) override {}
};

struct State
{
    CriteriaNameTree names;
    // Moves on only after a name has been inserted, so the indices handed out have no gaps.
    CriteriaId uNextFree = kCriteria_FirstFree;
    GamerTrackerTree trackers;
    QelPtr<ProgressTracker> pNullTracker;
    // Made when GetTracker first needs it, whereas pNullTracker exists from Initialise on.
    QelPtr<ProgressTracker> pYesTracker;
};

std::unique_ptr<State> g_pState;

// The state, made after the caller's report when tracking was not initialised.
State& Ready(const char* pszUninitialised)
{
    if (!g_pState) {
        QelAssertFailed(__FILE__, __LINE__, pszUninitialised);
        Initialise();
    }
    return *g_pState;
}

bool IsIgnoringLocks()
{
    bool bIgnore = false;
    // Without an option tree, or when the option cannot be read, the locks stay in force. The
    // option is read at each GetTracker call with a gamer, so a change takes effect at the next
    // one.
    return GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetBool("?IgnoreLocks", bIgnore)) && bIgnore;
}

// Each tracked gamer's tracker, from the last gamer code to the first; stops when the visit
// answers true and answers whether one did.
template <class Visit>
bool ForEachTracker(const char* pszUninitialised, Visit visit)
{
    // Visits only the gamers' own trackers, never the two shared ones, so "?IgnoreLocks" has no
    // influence on the functions built on this walk.
    State& state = Ready(pszUninitialised);
    for (uint32_t i = state.trackers.Size(); i-- > 0;) {
        QelPtr<ProgressTracker> pTracker;
        const uint32_t res = state.trackers.GetAt(i, &pTracker);
        QELASSERT(res == GamerTrackerTree::kResult_Success);
        if (pTracker && visit(*pTracker)) return true;
    }
    return false;
}

}  // namespace

void Initialise()
{
    // A second call keeps the existing names and trackers.
    if (g_pState) return;
    g_pState = std::make_unique<State>();
    for (CriteriaId i = 0; i < kCriteria_FirstFree; ++i) {
        const uint32_t res = g_pState->names.Insert(XString(kBuiltInCriteria[i]), i);
        QELASSERT(res == CriteriaNameTree::kResult_Success);
    }
    g_pState->pNullTracker = new NullTracker;
}

void Shutdown()
{
    // Indices from 50 up do not outlive this: after a new Initialise they are given out again in
    // the order names are asked for, so an id kept from before may stand for another name.
    g_pState.reset();
}

CriteriaId GetCriteriaIndex(const char* pszName)
{
    State& state = Ready("!\"ProgressTracking::GetCriteriaIndex() called while progress tracking uninitialised\"");
    // Null is looked up as the empty name and takes an index like other names do.
    const XString name(pszName ? pszName : "");
    CriteriaId id = 0;
    if (state.names.Search(name, &id) == CriteriaNameTree::kResult_Success) return id;
    if (state.names.Insert(name, state.uNextFree) != CriteriaNameTree::kResult_Success) {
        QelAssertFailed(__FILE__, __LINE__, "!\"ProgressTracking::GetCriteriaIndex() failed\"");
        return 0;
    }
    // The first name that is not built in gets 50 and leaves 51 as the next free index. When the
    // insert fails, index 0 is returned instead and the counter stays put.
    return state.uNextFree++;
}

void ResolveCriteriaIndex(CriteriaId& id, const char* pszName)
{
    id = GetCriteriaIndex(pszName);
}

void AddGamer(const QelPlatform::Gamer& gamer)
{
    State& state = Ready("!\"ProgressTracking::AddGamer called while progress tracking not initialised\"");
    if (!gamer) return;
    // The constructor reads the groups and the save and may call GetCriteriaIndex, which changes
    // names and uNextFree. The state reference stays good because the State object itself is not
    // replaced.
    const QelPtr<ProgressTracker> pTracker(new ProgressTrackerImpl(gamer));
    // Success is expected, so the gamer must not be tracked yet; GetTracker searches first and
    // ReloadGamer removes first.
    const uint32_t res = state.trackers.Insert(gamer.GetGamerCode(), pTracker);
    QELASSERT(res == GamerTrackerTree::kResult_Success);
}

void RemoveGamer(const QelPlatform::Gamer& gamer)
{
    State& state = Ready("!\"ProgressTracking::RemoveGamer() called while progress tracking not initialised\"");
    const uint32_t res = state.trackers.Remove(gamer.GetGamerCode(), nullptr);
    QELASSERT(res == GamerTrackerTree::kResult_Success);
}

void ReloadGamer(const QelPlatform::Gamer& gamer)
{
    State& state = Ready("!\"ProgressTracking::ReloadGamer() called while progress tracking not initialised\"");
    // A gamer without a tracker is left alone, since the first GetTracker call will read the
    // current data anyway.
    if (!gamer || state.trackers.Search(gamer.GetGamerCode(), nullptr) != GamerTrackerTree::kResult_Success) return;
    // A QelPtr obtained from GetTracker before this still points at the old tracker and does not
    // see the reloaded records.
    RemoveGamer(gamer);
    AddGamer(gamer);
}

QelPtr<ProgressTracker> GetTracker(const QelPlatform::Gamer& gamer)
{
    State& state = Ready("!\"GetTracker() called while ProgressTracking not initialised\"");
    // Tested before the option, so without a gamer the locks hold even under "?IgnoreLocks".
    if (!gamer) return state.pNullTracker;
    if (IsIgnoringLocks()) {
        if (!state.pYesTracker) state.pYesTracker = new YesTracker;
        return state.pYesTracker;
    }
    QelPtr<ProgressTracker> pTracker;
    if (state.trackers.Search(gamer.GetGamerCode(), &pTracker) == GamerTrackerTree::kResult_Success) return pTracker;
    // The first question about an untracked gamer pays for loading all progress-lock entries and
    // their saved states. The second search shows whether the insert worked.
    AddGamer(gamer);
    if (state.trackers.Search(gamer.GetGamerCode(), &pTracker) == GamerTrackerTree::kResult_Success) return pTracker;
    QelAssertFailed(__FILE__, __LINE__, "!\"ProgressTracking::GetTracker() failed\"");
    // A failed insert still yields a usable tracker, which lets the functions below call through
    // the result without a null test.
    return state.pNullTracker;
}

bool IsComplete(const QelPlatform::Gamer& gamer, const CriteriaId& id)
{
    return GetTracker(gamer)->IsComplete(id);
}

bool IsSeekingAttention(const QelPlatform::Gamer& gamer, const CriteriaId& id)
{
    return GetTracker(gamer)->IsSeekingAttention(id);
}

void Acknowledge(const QelPlatform::Gamer& gamer, const CriteriaId& id)
{
    GetTracker(gamer)->Acknowledge(id);
}

void CompleteObjective(const QelPlatform::Gamer& gamer, const CriteriaId& id)
{
    GetTracker(gamer)->CompleteObjective(id);
}

void ForceComplete(const QelPlatform::Gamer& gamer, const CriteriaId& id)
{
    GetTracker(gamer)->ForceComplete(id);
}

void AcknowledgeForEveryone(const CriteriaId& id)
{
    ForEachTracker("!\"AcknowledgeForEveryone() called while ProgressTracking not initialised\"",
                   [&](ProgressTracker& tracker) {
                       // The question comes first for two reasons: Acknowledge reports an
                       // incomplete criterion, and asking stores the completion flag that it
                       // tests. Objectives are skipped, as only quests seek attention.
                       if (tracker.IsSeekingAttention(id)) tracker.Acknowledge(id);
                       // False keeps the walk going, so the remaining gamers are visited too.
                       return false;
                   });
}

void CompleteObjectiveForEveryone(const CriteriaId& id)
{
    ForEachTracker("!\"CompleteObjectiveForEveryone() called while ProgressTracking not initialised\"",
                   [&](ProgressTracker& tracker) {
                       tracker.CompleteObjective(id);
                       return false;
                   });
}

void UnlockAllForEveryone()
{
    ForEachTracker("!\"UnlockAllForEveryone() called while ProgressTracking not initialised\"",
                   [](ProgressTracker& tracker) {
                       // Reaches only the records each tracker holds at this moment; a criterion
                       // that gains its record later starts out locked.
                       tracker.UnlockAll();
                       return false;
                   });
}

bool IsSeekingAttentionForAnyone(const CriteriaId& id)
{
    return ForEachTracker("!\"IsSeekingAttentionForAnyone() called while ProgressTracking not initialised\"",
                          [&](ProgressTracker& tracker) { return tracker.IsSeekingAttention(id); });
}

bool IsCompleteForAnyone(const CriteriaId& id)
{
    // Stops at the first gamer who has it. With nobody tracked the answer is false, even for
    // "NO_LOCK".
    return ForEachTracker("!\"IsCompleteForAnyone() called while ProgressTracking not initialised\"",
                          [&](ProgressTracker& tracker) { return tracker.IsComplete(id); });
}

CriteriaId GetNextFreeIndex()
{
    // ProgressTrackerImpl uses this as the upper bound for writes: at a value of 53, id 52 may get
    // a record and 53 is refused.
    return Ready("!\"GetNextFreeIndex() called while ProgressTracking not initialised\"").uNextFree;
}

}  // namespace ProgressTracking
