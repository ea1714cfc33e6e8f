#pragma once
// Which unlock criteria each gamer playing here has completed: missions won, customisations
// made, a crew and emblem created. Content is locked behind a criterion; screens ask whether it is
// complete, game code completes objectives, and the front end shows an unlock notice for quests
// that are complete but not yet acknowledged.
//
// A criterion has a name (compared exactly) and a small index: the built-in names hold 0 to 49
// ("INVALID", "NO_LOCK" always complete, "NEVER_UNLOCKED" never complete, the campaign and
// creature-ops missions and their quests, the customisations, the crew), and names met later get
// 50, 51 ... in the order they are first asked for. Each tracked gamer has a tracker
// (ProgressTrackerImpl) built from the progress-lock data of the resource groups and the states
// in the gamer's save; without a gamer only "NO_LOCK" is complete, and with the option
// "?IgnoreLocks" every criterion but "NEVER_UNLOCKED" is, and nothing is written.
//
// File-level state, kept in index and gamer-code order: every answer comes from the save and the
// progress-lock data alone. A function called before Initialise reports it and initialises.
// Shutdown ends it (tests, an engine restart). Game thread only.

#include "QelPlatform/Gamer.h"
#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"

#include <cstdint>

namespace ProgressTracking {

using CriteriaId = uint32_t;

inline constexpr CriteriaId kCriteria_Invalid = 0;
inline constexpr CriteriaId kCriteria_NoLock = 1;
inline constexpr CriteriaId kCriteria_NeverUnlocked = 2;
// The first index of a name that is not built in.
inline constexpr CriteriaId kCriteria_FirstFree = 50;

// One gamer's view of the criteria.
class ProgressTracker : public QelAutoObject
{
public:
    virtual bool IsComplete(const CriteriaId& id) = 0;
    // Records that the player has been shown a completed criterion.
    virtual void Acknowledge(const CriteriaId& id) = 0;
    // A complete quest not yet acknowledged.
    virtual bool IsSeekingAttention(const CriteriaId& id) = 0;
    virtual void CompleteObjective(const CriteriaId& id) = 0;
    // Completes an objective, or every objective a quest requires.
    virtual void ForceComplete(const CriteriaId& id) = 0;
    virtual void UnlockAll() {}
};

void Initialise();
void Shutdown();

// The index of the name, a new one for a name not asked before.
CriteriaId GetCriteriaIndex(const char* pszName);
void ResolveCriteriaIndex(CriteriaId& id, const char* pszName);
// One past the highest index named so far.
CriteriaId GetNextFreeIndex();
inline CriteriaId ResolveCriteriaIndex(const char* pszName)
{
    return GetCriteriaIndex(pszName);
}

void AddGamer(const QelPlatform::Gamer& gamer);
void RemoveGamer(const QelPlatform::Gamer& gamer);
// Builds a tracked gamer's tracker again from the current progress-lock data and save.
void ReloadGamer(const QelPlatform::Gamer& gamer);
// The gamer's tracker, made on first use; the shared trackers without a gamer or with
// "?IgnoreLocks".
QelPtr<ProgressTracker> GetTracker(const QelPlatform::Gamer& gamer);

bool IsComplete(const QelPlatform::Gamer& gamer, const CriteriaId& id);
bool IsSeekingAttention(const QelPlatform::Gamer& gamer, const CriteriaId& id);
void Acknowledge(const QelPlatform::Gamer& gamer, const CriteriaId& id);
void CompleteObjective(const QelPlatform::Gamer& gamer, const CriteriaId& id);
void ForceComplete(const QelPlatform::Gamer& gamer, const CriteriaId& id);
inline bool IsCriteriaMet(const QelPlatform::Gamer& gamer, const CriteriaId& id)
{
    return IsComplete(gamer, id);
}
inline void MarkProgress(const QelPlatform::Gamer& gamer, const CriteriaId& id)
{
    CompleteObjective(gamer, id);
}

// Over every tracked gamer, last gamer code first.
void AcknowledgeForEveryone(const CriteriaId& id);
void CompleteObjectiveForEveryone(const CriteriaId& id);
void UnlockAllForEveryone();
bool IsSeekingAttentionForAnyone(const CriteriaId& id);
bool IsCompleteForAnyone(const CriteriaId& id);

}  // namespace ProgressTracking
