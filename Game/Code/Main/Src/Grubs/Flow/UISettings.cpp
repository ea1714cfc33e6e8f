/*
 * Looks up the creature or team whose turn it is on each call and reads or writes that one's slot
 * in fixed arrays, so callers pass no index. Both lookups turn missing turn statistics or an
 * out-of-range number into -1, and the indexed accessors test for that before they touch an array.
 * The constructor publishes the instance pointer and the destructor withdraws it.
 */
#include "Grubs/Flow/UISettings.h"

#include "Grubs/Flow/BaseTurnStats.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(UISettings, BaseEntity, XEntityClass, &CLSID_UISettings);

UISettings::UISettings()
{
    // The getters answer these same two constants when there is no current creature, so an
    // untouched slot and a failed lookup read alike.
    m_live.m_ModeA.Fill(kDefaultModeA);
    m_live.m_AimAngle.Fill(kDefaultAimAngle);
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

UISettings::~UISettings()
{
    // A second instance is reported but still takes over the pointer, so the older one must not
    // clear it on its way out.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

int32_t UISettings::CurrentGrub()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Missing statistics count as 16, one past the last slot, so the range test covers them too:
    // 15 gives 15, 16 gives -1. The test runs on the unsigned value, before the cast.
    const uint32_t GrubIndex = pTurn ? pTurn->GetCurrentGrub() : kMaxGrubsPerRound;
    QELASSERT(GrubIndex < kMaxGrubsPerRound);
    return GrubIndex < kMaxGrubsPerRound ? static_cast<int32_t>(GrubIndex) : -1;
}

int32_t UISettings::CurrentTeam()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t TeamIndex = pTurn ? pTurn->GetCurrentTeam() : kMaxTeamsPerRound;
    QELASSERT(TeamIndex < kMaxTeamsPerRound);
    return TeamIndex < kMaxTeamsPerRound ? static_cast<int32_t>(TeamIndex) : -1;
}

void UISettings::SetTargetPosition(float fX, float fY)
{
    const int32_t n = CurrentGrub();
    if (n < 0) return;
    m_live.m_TargetSet[n] = 1;
    m_live.m_TargetPosition[n] = UISettingsPoint{fX, fY};
}

void UISettings::ClearTargetPosition()
{
    const int32_t n = CurrentGrub();
    // Drops only the flag; the coordinates stay in their slot.
    if (n >= 0) m_live.m_TargetSet[n] = 0;
}

bool UISettings::IsTargetPositionSet() const
{
    const int32_t n = CurrentGrub();
    return n >= 0 && m_live.m_TargetSet[n] != 0;
}

UISettingsPoint UISettings::GetTargetPosition() const
{
    QELASSERT(IsTargetPositionSet());
    const int32_t n = CurrentGrub();
    return n >= 0 ? m_live.m_TargetPosition[n] : UISettingsPoint{0.0f, 0.0f};
}

// Default only answers a failed lookup and does not fill the slots; a non-zero one needs a Fill in
// the constructor as well.
#define UISETTINGS_ACCESSORS(Type, Name, Member, Default)        \
    Type UISettings::Get##Name() const                           \
    {                                                            \
        const int32_t n = CurrentGrub();                         \
        return n >= 0 ? m_live.Member[n] : Type(Default);        \
    }                                                            \
    void UISettings::Set##Name(Type Value)                       \
    {                                                            \
        const int32_t n = CurrentGrub();                         \
        if (n >= 0) m_live.Member[n] = Value;                    \
    }

UISETTINGS_ACCESSORS(float, FirstFloat, m_FirstFloat, 0.0f)
UISETTINGS_ACCESSORS(uint32_t, StrikeValue, m_StrikeValue, 0)
UISETTINGS_ACCESSORS(float, ShotPower, m_ShotPower, 0.0f)
UISETTINGS_ACCESSORS(uint8_t, ModeA, m_ModeA, kDefaultModeA)
UISETTINGS_ACCESSORS(uint8_t, ModeB, m_ModeB, 0)
UISETTINGS_ACCESSORS(float, AimAngle, m_AimAngle, kDefaultAimAngle)
UISETTINGS_ACCESSORS(uint32_t, FuseSetting, m_FuseSetting, 0)

#undef UISETTINGS_ACCESSORS

void UISettings::GetShotTarget(uint32_t& uFirst, uint32_t& uSecond) const
{
    const int32_t n = CurrentGrub();
    // Creature n owns words 2n and 2n + 1: creature 3 has 6 and 7, creature 15 has 30 and 31, the
    // last of the 32.
    uFirst = n >= 0 ? m_live.m_ShotTarget[2 * n] : 0;
    uSecond = n >= 0 ? m_live.m_ShotTarget[2 * n + 1] : 0;
}

void UISettings::SetShotTarget(uint32_t uFirst, uint32_t uSecond)
{
    const int32_t n = CurrentGrub();
    if (n < 0) return;
    m_live.m_ShotTarget[2 * n] = uFirst;
    m_live.m_ShotTarget[2 * n + 1] = uSecond;
}

int32_t UISettings::GetTeamValue() const
{
    const int32_t n = CurrentTeam();
    return n >= 0 ? m_TeamValues[n] : 0;
}

void UISettings::SetTeamValue(int32_t nValue)
{
    const int32_t n = CurrentTeam();
    if (n >= 0) m_TeamValues[n] = nValue;
}
