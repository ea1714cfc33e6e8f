/*
 * Decides whether a gamer meets an achievement's rule and maps each identifier to the checker
 * holding that rule. The manager calls the factory once per identifier as it is built, then calls
 * Check on the stored checkers. Criterion checkers ask the gamer's progress tracker, and kill
 * checkers compare a sum from the save and the running tallies with their threshold.
 */
#include "Grubs/Users/Achievements.h"

#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelPlatform/Realm.h"

namespace Achievements {

namespace {

// The checkers' unit names the same realm as the manager's; both answer one index.
const int32_t g_CheckersRealm = QelPlatform::Realm::Register("Achievements");

}  // namespace

bool CriterionChecker::Check(const QelPlatform::Gamer& gamer)
{
    // A gamer without a tracker has not passed; the pointer is tested before use.
    const QelPtr<ProgressTracking::ProgressTracker> pTracker = ProgressTracking::GetTracker(gamer);
    return pTracker && pTracker->IsComplete(m_Criterion);
}

uint32_t KillChecker::GetSum(const QelPlatform::Gamer& gamer)
{
    uint32_t uSaved = 0;
    // A failed read counts as no saved kills, whatever it left in the variable.
    if (XFAILED(SaveGameHelper::ReadStatistic(gamer, "EnemyGrubsKilled", uSaved))) uSaved = 0;
    const TallyMan* pTallies = TallyMan::GetInstance();
    // With 96 kills saved and 4 in the current round the sum is 100, so the hundred threshold
    // passes before the round is saved. Without a tally manager the saved kills stand alone.
    return uSaved + (pTallies ? pTallies->GetGamerKillTally(gamer) : 0);
}

QelPtr<AchvChecker> AchvCheckerFactory::Create(AchvID eID)
{
    (void)g_CheckersRealm;
    switch (eID) {
        case 1: return new FirstSortie_Checker;
        case 2: return new SortieFive_Checker;
        case 3: return new SortieTen_Checker;
        case 4: return new SortieFifteen_Checker;
        case 5: return new SortieTwenty_Checker;
        case 6: return new SortieTwentyFive_Checker;
        case 7: return new AllOpsCleared_Checker;
        case 8: return new TenFoes_Checker;
        case 9: return new HundredFoes_Checker;
        case 10: return new ThreeHundredFoes_Checker;
        case 11: return new CrewFounder_Checker;
        case 12: return new KindWords_Checker;
        case 13: return new FullyKitted_Checker;
        case 14: return new ShowTime_Checker;
        // Identifier 0 ends here too, so the manager's slot 0 holds a checker that never passes
        // rather than a null pointer.
        default: return CreateNull();
    }
}

QelPtr<AchvChecker> AchvCheckerFactory::CreateNull()
{
    return new NullAchvChecker;
}

}  // namespace Achievements
