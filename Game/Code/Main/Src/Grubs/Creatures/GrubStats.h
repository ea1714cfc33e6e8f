#pragma once
// The class-dependent tuning of the creatures of a round: for each of the 16 creature slots its
// class name, up to four extra story words from the match specification, its 70 statistics (walk
// speed, jumps, fall damage, sliding, rope, crush ...) and its class's index in the launch-offset
// cache. The statistics are not fixed per class in code: each creature's values come from the
// rule grammar, evaluated in a story of "Turn-Start" and the creature's own words, so the data
// decides them per class.
//
// A singleton entity of the round (GetInstance answers null, after a report, before Create).
// Everything but the cache is live state: one 5312-byte run, then the task object's flag.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Creatures/GadgetLaunchPointCache.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <cstdint>

class StoryArchive;

inline constexpr GUID CLSID_GrubStats = QelMakeGuid("{F62262B7-ACD2-464E-9DC8-E41A920945E3}");

// A creature's class name, zero-terminated, at most 31 characters.
struct GrubClassRecord
{
    char m_Text[32];
};

// The statistic kinds, by their rule-grammar keyword (GrubStatKeywords[k]).
enum eGrubStat : uint32_t
{
    kGrubStat_GrubScale = 0,
    kGrubStat_WalkSpeed = 1,
    kGrubStat_Mass = 2,
    kGrubStat_DefaultHealthMultiplier = 3,
    kGrubStat_JumpX = 6,
    kGrubStat_JumpY = 7,
    kGrubStat_BackflipXCap = 8,
    kGrubStat_BackflipX = 9,
    kGrubStat_BackflipY = 10,
    kGrubStat_MaxFallDamageAmount = 11,
    kGrubStat_MinImpactDamageVelocity = 12,
    kGrubStat_MaxImpactDamageVelocity = 13,
    kGrubStat_JetpackFuelMultiplier = 14,
    kGrubStat_CollisionBoxWidth = 15,
    kGrubStat_CollisionBoxHeight = 16,
    kGrubStat_TurnDelay = 17,
    kGrubStat_JumpDelay = 18,
    kGrubStat_StepUpHeight = 21,
    kGrubStat_StepUpHeightLookAheadMultiplier = 22,
    kGrubStat_JumpAfterTouch = 23,
    kGrubStat_BackflipAfterTouch = 24,
    kGrubStat_Elasticity = 25,
    kGrubStat_GrubPushY = 26,
    kGrubStat_MaxWalkableSlope = 27,
    kGrubStat_Friction = 28,
    kGrubStat_Drag = 29,
    kGrubStat_UnderwaterFriction = 31,
    kGrubStat_MinWaterDislodgeFlow = 32,
    kGrubStat_WaterFlowCoefficient = 33,
    kGrubStat_WaterPushForceCap = 34,
    kGrubStat_PushWaterCoefficient = 35,
    kGrubStat_NumGrappleRopeSwings = 36,
    kGrubStat_GrappleRopeAutoHopX = 37,
    kGrubStat_GrappleRopeAutoHopY = 38,
    kGrubStat_GrappleRopeAutoHopAfterTouch = 39,
    kGrubStat_GrappleRopeAutoHopDelay = 40,
    kGrubStat_JetPackManoeuverabilityMultiplier = 41,
    kGrubStat_ParachuteManoeuverabilityMultiplier = 42,
    kGrubStat_BlowtorchDurationMultiplier = 43,
    kGrubStat_DrillDurationMultiplier = 44,
    kGrubStat_RecoverMaxVerticalAngle = 45,
    kGrubStat_StableThresholdSpeed = 47,
    kGrubStat_SlideMaxSlideableSlope = 48,
    kGrubStat_SlideMinDeceleration = 49,
    kGrubStat_SlideMaxDeceleration = 50,
    kGrubStat_SlideMaxSlopeForSlowDown = 51,
    kGrubStat_SlideMaxSlideDuration = 52,
    kGrubStat_SlideMinSlideSpeed = 53,
    kGrubStat_SlideMaxSlideSpeed = 54,
    kGrubStat_SlideInitialSpeedMultiplier = 55,
    kGrubStat_SlideInitialSpeedMultiplierFromRope = 56,
    kGrubStat_SlideMinImpactSpeedFromRope = 57,
    kGrubStat_SlideMaxImpactSpeed = 58,
    kGrubStat_SlideMaxImpactAngle = 59,
    kGrubStat_SlidingFriction = 60,
    kGrubStat_SlidingDrag = 61,
    kGrubStat_SlidingMass = 62,
    kGrubStat_SlidingFrictionRampUpTime = 63,
    kGrubStat_GrubAngle = 64,
    kGrubStat_WalkAnimSpeedTweak = 65,
    kGrubStat_WalkAnimThrustTweak = 66,
    kGrubStat_CrushThreshold = 67,
    kGrubStat_CrushScale = 68,
    kGrubStat_CrushDamageCap = 69,
    kGrubStatCount = 70,
};

extern const char* const GrubStatKeywords[kGrubStatCount];

struct GrubStatsLive
{
    static constexpr uint32_t kGrubs = 16;
    static constexpr uint32_t kWordsPerGrub = 4;

    PropertyArray<int32_t, kGrubs> m_ClassCacheIndex;
    PropertyArray<GrubClassRecord, kGrubs> m_ClassRecords;
    PropertyArray<int32_t, kGrubs * kWordsPerGrub> m_Words;   // creature n's word i at n * 4 + i
    PropertyArray<float, kGrubStatCount * kGrubs> m_Stats;  // kind k of creature n at k * 16 + n
};

class GrubStats : public QelLiveLevel<BaseEntity, GrubStatsLive, 5312>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kGrubs = GrubStatsLive::kGrubs;
    // The equipment rows of each class record of the launch-offset cache.
    static constexpr uint32_t kLaunchEquipmentCount = 71;

    GrubStats();
    ~GrubStats() override;

    // A new singleton, filed in the class's live list.
    static QelPtr<GrubStats> Create();
    static GrubStats* GetInstance();

    void RegisterLiveData() override;

    // At round start: the words and class text of each creature of the match's teams, in team
    // and creature order (at most 16; more are reported and left out), then the launch offsets.
    void Setup();
    // Reads the launch-offset cache ("common:/WeaponCache.aim", 71 equipment rows) and finds
    // each creature's class in it by the hash of its class name; -1 where it is not found.
    void LoadLaunchOffsets();
    const GadgetLaunchPointCache& GetLaunchCache() const { return m_LaunchCache; }

    // Evaluates the 70 statistics of creature n in a story of "Turn-Start" and the creature's
    // story, through the story context's archive and reader. Takes over the caller's reference
    // on the creature's story.
    void BindStoryKeywords(int32_t n, uint32_t uGrubStory);
    float GetStat(int32_t n, uint32_t k) const;
    // For the statistics the game changes during a turn (the kamikaze's "GrubAngle"). A creature
    // or kind outside the table is reported and changes nothing.
    void SetStat(int32_t n, uint32_t k, float fValue);

    // The launch point of a gadget for creature n: mirrored in x for facing 0, as given for facing
    // 1, zero for any other facing, and zero for a class the cache does not know.
    void GetLaunchOffset(int32_t n, uint32_t uEquipId, uint32_t uFacing, float fValue, XVector2f& offset,
                         XVector2f* pDirection = nullptr) const;

    // The "ShortName" of creature n's class group; "" when that is empty, "SD" (reported) when
    // no creature class has the name.
    XString GetClassName(int32_t n) const;
    const GrubClassRecord& GetClassRecord(int32_t n) const { return m_live.m_ClassRecords[n]; }
    // The class group's "SpeechPitch", or 0 when no creature class has the name.
    float GetClassValue(int32_t n) const;
    int32_t GetClassCacheIndex(int32_t n) const { return m_live.m_ClassCacheIndex[n]; }
    int32_t GetWord(int32_t n, uint32_t i) const;

    // Appends the class name of the team's unit to the open story of the archive; the creature
    // is found through the team logic (none without one).
    void LogClassWord(int32_t nTeam, int32_t nUnit, StoryArchive& story) const;

private:
    static GrubStats* c_pTheInstance;

    // Filled once per round; outside the live state.
    GadgetLaunchPointCache m_LaunchCache;
};
