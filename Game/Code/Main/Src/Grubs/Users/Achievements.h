#pragma once
// Whether a gamer has earned one of the fourteen achievements, asked by game code after the event
// that can earn it. Each achievement has a checker holding its rule (most ask progress tracking
// whether a criterion is complete, three compare the enemy kills with a threshold, two always
// pass and leave the rule to the caller). A pass is awarded through the platform's achievement
// queue (QelPlatform::Gamer::AwardAchievement) every time; the first pass for a gamer is also recorded in the gamer's save ("Achievements")
// and counted in analytics.
//
// One global manager, made by the save manager as it starts; with "?AchvsEnabled" false every
// checker is one that never passes. Checks read the tallies, the match specification and the
// save; they never change a match's state. Main thread only.

#include "QelPlatform/Gamer.h"

#include "XBase/QelAutoObject.h"
#include "XBase/QelGuid.h"
#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID CLSID_Achievements = QelMakeGuid("{0E02FD63-43BB-43E4-8166-EC0D7B4F98EC}");

using AchvID = uint32_t;

namespace Achievements {

inline constexpr AchvID kAchvCount = 15;
// The rounds of this kind count for nothing while the match runs (the match state is not the one
// after the final phase).
inline constexpr uint32_t kUncountedRoundKind = 5;

class AchvChecker : public QelAutoObject
{
public:
    explicit AchvChecker(const char* pszName) : m_pszName(pszName) {}
    const char* GetName() const { return m_pszName; }
    virtual bool Check(const QelPlatform::Gamer& gamer) = 0;

private:
    const char* m_pszName;
};

class NullAchvChecker : public AchvChecker
{
public:
    NullAchvChecker() : AchvChecker("NOT_A_REAL_ACHIEVEMENT") {}
    bool Check(const QelPlatform::Gamer&) override { return false; }
};

// Passes when the progress criterion is complete for the gamer.
class CriterionChecker : public AchvChecker
{
public:
    CriterionChecker(const char* pszName, uint32_t uCriterion) : AchvChecker(pszName), m_Criterion(uCriterion) {}
    bool Check(const QelPlatform::Gamer& gamer) override;

private:
    uint32_t m_Criterion;
};

// Always passes: the caller's event is the rule.
class PassChecker : public AchvChecker
{
public:
    using AchvChecker::AchvChecker;
    bool Check(const QelPlatform::Gamer&) override { return true; }
};

class SumChecker : public AchvChecker
{
public:
    SumChecker(const char* pszName, uint32_t uThreshold) : AchvChecker(pszName), m_Threshold(uThreshold) {}
    bool Check(const QelPlatform::Gamer& gamer) override { return GetSum(gamer) >= m_Threshold; }
    virtual uint32_t GetSum(const QelPlatform::Gamer& gamer) = 0;

private:
    uint32_t m_Threshold;
};

// The enemy creatures the gamer has killed: those the save holds ("EnemyGrubsKilled", written at
// each round's end) and those of the round under way.
class KillChecker : public SumChecker
{
public:
    using SumChecker::SumChecker;
    uint32_t GetSum(const QelPlatform::Gamer& gamer) override;
};

// The checkers of the table, by identifier.
#define QEL_CRITERION_CHECKER(Class, Name, Criterion)                  \
    class Class : public CriterionChecker                              \
    {                                                                  \
    public:                                                            \
        Class() : CriterionChecker(Name, Criterion) {}                 \
    };
QEL_CRITERION_CHECKER(FirstSortie_Checker, "FirstSortie", 3)           // "BarrageCampaign01"
QEL_CRITERION_CHECKER(SortieFive_Checker, "SortieFive", 7)             // "BarrageCampaign05"
QEL_CRITERION_CHECKER(SortieTen_Checker, "SortieTen", 12)              // "BarrageCampaign10"
QEL_CRITERION_CHECKER(SortieFifteen_Checker, "SortieFifteen", 17)      // "BarrageCampaign15"
QEL_CRITERION_CHECKER(SortieTwenty_Checker, "SortieTwenty", 22)        // "BarrageCampaign20"
QEL_CRITERION_CHECKER(SortieTwentyFive_Checker, "SortieTwentyFive", 27) // "BarrageCampaign25"
QEL_CRITERION_CHECKER(AllOpsCleared_Checker, "AllOpsCleared", 39)      // "AllGrubOps"
QEL_CRITERION_CHECKER(CrewFounder_Checker, "CrewFounder", 49)          // "CreatedCrewAndEmblem"
QEL_CRITERION_CHECKER(FullyKitted_Checker, "FullyKitted", 46)          // "FullyCustomizedGrubs"
#undef QEL_CRITERION_CHECKER

class TenFoes_Checker : public KillChecker
{
public:
    TenFoes_Checker() : KillChecker("TenFoes", 10) {}
};
class HundredFoes_Checker : public KillChecker
{
public:
    HundredFoes_Checker() : KillChecker("HundredFoes", 100) {}
};
class ThreeHundredFoes_Checker : public KillChecker
{
public:
    ThreeHundredFoes_Checker() : KillChecker("ThreeHundredFoes", 300) {}
};
class KindWords_Checker : public PassChecker
{
public:
    KindWords_Checker() : PassChecker("KindWords") {}
};
class ShowTime_Checker : public PassChecker
{
public:
    ShowTime_Checker() : PassChecker("ShowTime") {}
};

class AchvCheckerFactory
{
public:
    virtual ~AchvCheckerFactory() = default;
    // The checker of the identifier; a null checker outside 1 to 14.
    virtual QelPtr<AchvChecker> Create(AchvID eID);
    QelPtr<AchvChecker> CreateNull();
};

// Every identifier gets a null checker.
class AchvCheckNullFactory : public AchvCheckerFactory
{
public:
    QelPtr<AchvChecker> Create(AchvID) override { return CreateNull(); }
};

class AchvManager : public QelAutoObject
{
public:
    virtual bool Check(const QelPlatform::Gamer& gamer, AchvID eID) = 0;
};

class AchvManImpl : public AchvManager
{
public:
    explicit AchvManImpl(AchvCheckerFactory& factory);
    bool Check(const QelPlatform::Gamer& gamer, AchvID eID) override;

private:
    QelPtr<AchvChecker> m_ppAchv[kAchvCount];
};

// The manager over the factory "?AchvsEnabled" chooses (true when absent).
void CreateAchvManager();
// A second manager is reported ("!g_pAchvManager") and replaces the first; a null one is reported
// ("pAchvMan") and changes nothing.
void SetAchvManager(const QelPtr<AchvManager>& pManager);
void ReleaseAchvManager();
AchvManager* GetAchvManager();

// True when the achievement is earned now. Without a manager, and for an identifier of 15 or
// more, reported and false.
bool CheckAchievement(const QelPlatform::Gamer& gamer, AchvID eID);

}  // namespace Achievements
