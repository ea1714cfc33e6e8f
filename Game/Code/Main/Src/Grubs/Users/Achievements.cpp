/*
 * Holds the global achievement manager and carries a check from game code through to the award.
 * CheckAchievement hands the gamer and identifier to the manager, which asks the stored checker
 * and, on a pass, awards, records and counts it. A manager has to be set before the first check.
 * Option switches choose the checkers at creation and can suspend counting at each check.
 */
#include "Grubs/Users/Achievements.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelPlatform/Realm.h"
#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"

namespace Achievements {

namespace {

const int32_t g_AchievementsRealm = QelPlatform::Realm::Register("Achievements");

QelPtr<AchvManager> g_pAchvManager;

bool IsOptionSet(const char* pszPath)
{
    // An option that is absent or unreadable counts as not set.
    bool bValue = false;
    return XSUCCEEDED(GameOptions::GetBool(pszPath, bValue)) && bValue;
}

// Tool runs count nothing, nor rounds of the uncounted kind while their match runs.
bool IsCountingSuspended()
{
    if (IsOptionSet("?AutoExec") || IsOptionSet("?ScriptEditor")) return true;
    // The state is tested first, so the round's kind matters only while the match is not dead.
    return g_State != kState_Dead && MatchSpec::GetCurrentRoundPlayMode() == kUncountedRoundKind;
}

void RecordFirstPass(const QelPlatform::Gamer& gamer, const char* pszName)
{
    // The save's flag makes the metric a one-time count per gamer and achievement. The flag is set
    // even when there is no analytics manager.
    if (SaveGameHelper::IsAchievementUnlocked(gamer, pszName)) return;
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Metric(gamer.GetGamerCode(), pszName, "Achievements", 1, 0);
    SaveGameHelper::SetAchievementUnlocked(gamer, pszName);
}

}  // namespace

AchvManImpl::AchvManImpl(AchvCheckerFactory& factory)
{
    (void)g_AchievementsRealm;
    // The test compares before it decrements, so the body sees 14 down to 0 and the unsigned index
    // never wraps inside it.
    for (AchvID eID = kAchvCount; eID-- > 0;) m_ppAchv[eID] = factory.Create(eID);
}

bool AchvManImpl::Check(const QelPlatform::Gamer& gamer, AchvID eID)
{
    if (eID >= kAchvCount) {
        QelAssertFailed(__FILE__, __LINE__, "eID < kAchvCount && \"AchvID out of range\"");
        return false;
    }
    AchvChecker* pChecker = m_ppAchv[eID];
    if (!pChecker) QelAssertFailed(__FILE__, __LINE__, "m_ppAchv[eID] != 0 && \"No tracker for passed AchvID\"");
    // The gamer and the checker are tested before the checker is called, and a suspended check
    // awards and records nothing.
    if (!gamer || !pChecker || IsCountingSuspended()) return false;
    if (!pChecker->Check(gamer)) return false;
    // The platform is asked on every pass: it may have missed an earlier one.
    gamer.AwardAchievement(pChecker->GetName());
    RecordFirstPass(gamer, pChecker->GetName());
    // This event goes out on every pass, unlike the metric in RecordFirstPass.
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Event("Achievement", pChecker->GetName(), 1, 1);
    return true;
}

void CreateAchvManager()
{
    bool bEnabled = true;
    // A failed read restores true, so achievements are off only when the option is present and
    // false.
    if (XFAILED(GameOptions::GetBool("?AchvsEnabled", bEnabled))) bEnabled = true;
    AchvCheckerFactory enabled;
    AchvCheckNullFactory disabled;
    // The conditional yields a reference to the base factory, so Create still dispatches to the
    // chosen one. The factories can be locals because the constructor uses them only while filling
    // its table.
    SetAchvManager(new AchvManImpl(bEnabled ? enabled : disabled));
}

void SetAchvManager(const QelPtr<AchvManager>& pManager)
{
    if (g_pAchvManager) QelAssertFailed(__FILE__, __LINE__, "!g_pAchvManager");
    if (!pManager) {
        QelAssertFailed(__FILE__, __LINE__, "pAchvMan");
        return;
    }
    g_pAchvManager = pManager;
}

void ReleaseAchvManager()
{
    g_pAchvManager = nullptr;
}

AchvManager* GetAchvManager()
{
    // The caller gets a borrowed pointer, null before a manager is set and after its release.
    return g_pAchvManager;
}

bool CheckAchievement(const QelPlatform::Gamer& gamer, AchvID eID)
{
    if (!g_pAchvManager) {
        QelAssertFailed(__FILE__, __LINE__, "g_pAchvManager && \"Cannot check achievement with null manager\"");
        return false;
    }
    return g_pAchvManager->Check(gamer, eID);
}

}  // namespace Achievements
