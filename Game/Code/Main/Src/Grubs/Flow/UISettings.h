#pragma once
// The control settings each creature of the round last used (aim angle, fuse, shot power, the
// toss gadgets' two modes, the target position and a few values the computer player and single
// gadgets keep), so that they come back the next time the creature holds a gadget.
//
// A singleton entity of the round. Every per-creature accessor works on the current creature of
// the turn statistics and the team values on its current team. A current creature of 16 or more
// (or no turn statistics) is reported ("GrubIndex < kMaxGrubsPerRound"): getters then answer the
// defaults (0, aim 0.25, mode A 1) and setters write nothing; a team of 4 or more likewise
// ("TeamIndex < kMaxTeamsPerRound").
//
// The live state is the 632-byte run (first float through value 2), then the task object's flag;
// the team values and value 3 are not part of it, so a restore keeps them.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct UISettingsPoint
{
    float x;
    float y;
};

struct UISettingsLive
{
    static constexpr uint32_t kGrubs = 16;

    PropertyArray<float, kGrubs> m_FirstFloat;
    PropertyArray<uint32_t, kGrubs> m_StrikeValue;
    PropertyArray<float, kGrubs> m_ShotPower;
    PropertyArray<uint32_t, kGrubs * 2> m_ShotTarget;  // two words a creature
    PropertyArray<uint8_t, kGrubs> m_ModeA;
    PropertyArray<uint8_t, kGrubs> m_ModeB;
    PropertyArray<float, kGrubs> m_AimAngle;
    PropertyArray<uint32_t, kGrubs> m_FuseSetting;
    PropertyArray<uint8_t, kGrubs> m_TargetSet;
    PropertyArray<UISettingsPoint, kGrubs> m_TargetPosition;
    uint32_t m_Value1;
    uint32_t m_Value2;
};

static_assert(offsetof(UISettingsLive, m_ModeA) == 320);
static_assert(offsetof(UISettingsLive, m_AimAngle) == 352);
static_assert(offsetof(UISettingsLive, m_TargetPosition) == 496);
static_assert(offsetof(UISettingsLive, m_Value1) == 624);

class UISettings : public QelLiveLevel<BaseEntity, UISettingsLive, 632>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxGrubsPerRound = 16;
    static constexpr uint32_t kMaxTeamsPerRound = 4;
    static constexpr float kDefaultAimAngle = 0.25f;
    static constexpr uint8_t kDefaultModeA = 1;

    UISettings();
    ~UISettings() override;

    static UISettings* GetInstance() { return c_pTheInstance; }

    void SetTargetPosition(float fX, float fY);
    void ClearTargetPosition();
    bool IsTargetPositionSet() const;
    // Reports "IsTargetPositionSet()" when unset and answers the stored position all the same.
    UISettingsPoint GetTargetPosition() const;

    float GetFirstFloat() const;
    void SetFirstFloat(float fValue);
    uint32_t GetStrikeValue() const;
    void SetStrikeValue(uint32_t uValue);
    float GetShotPower() const;
    void SetShotPower(float fValue);
    void GetShotTarget(uint32_t& uFirst, uint32_t& uSecond) const;
    void SetShotTarget(uint32_t uFirst, uint32_t uSecond);
    uint8_t GetModeA() const;
    void SetModeA(uint8_t uValue);
    uint8_t GetModeB() const;
    void SetModeB(uint8_t uValue);
    float GetAimAngle() const;
    void SetAimAngle(float fValue);
    uint32_t GetFuseSetting() const;
    void SetFuseSetting(uint32_t uValue);

    int32_t GetTeamValue() const;
    void SetTeamValue(int32_t nValue);

    uint32_t GetValue1() const { return m_live.m_Value1; }
    void SetValue1(uint32_t uValue) { m_live.m_Value1 = uValue; }
    uint32_t GetValue2() const { return m_live.m_Value2; }
    void SetValue2(uint32_t uValue) { m_live.m_Value2 = uValue; }
    float GetValue3() const { return m_Value3; }
    void SetValue3(float fValue) { m_Value3 = fValue; }

private:
    // The current creature, or -1 (reported) when it is none of the round's 16.
    static int32_t CurrentGrub();
    static int32_t CurrentTeam();

    static inline UISettings* c_pTheInstance = nullptr;

    PropertyArray<int32_t, kMaxTeamsPerRound> m_TeamValues{};
    float m_Value3 = 0.0f;
};
