/*
 * Turns a point and a story into one explosion, and keeps the timed leftovers in two densely
 * packed arrays. Explode first settles which story applies, reads it into a Tuning, and hands that
 * to the helpers for record, toys, sound and land before the physics push. AddRecord appends
 * records and camera shakes; LogicalUpdate takes them out again by moving the last entry into the
 * gap, so an index is valid only until the next removal. Start must have run for the debris sound
 * to exist.
 */
#include "Grubs/World/ExplosionMan.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/WorldMath.h"
#include "Grubs/Sound/SoundMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ExplosionMan, BaseManager, XEntityClass, &CLSID_ExplosionMan);

// The zeros are what an explosion gets when there is no story reader: no cut, shake or sound, and
// a record that ends at the next update. A style of 0 still lets the caller's effect play.
struct ExplosionMan::Tuning
{
    float fRange = 0.0f;
    float fTimer = 0.0f;
    float fShake = 0.0f;
    float fEvent = 0.0f;
    float fStyle = 0.0f;
    float fGougeRadius = 0.0f;
    float fPushRangeMax = 0.0f;
    XString sound;
};

namespace {

// Below this a shake or a cut is no shake or cut at all.
constexpr float kExplosionThreshold = 0.00001f;
// The toys cheer a second time for an explosion that cuts deeper than this.
constexpr float kBigGougeRadius = 27.0f;
// The water probe's half size around the point.
constexpr float kWaterProbeReach = 2.0f;

}  // namespace

ExplosionMan::ExplosionMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    BlankAll();
}

ExplosionMan::~ExplosionMan()
{
    ReleaseDebrisSound();
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void ExplosionMan::BlankAll()
{
    // A blank record carries activity id -1, not 0, so that clearing or removing records cannot
    // take away an activity they do not own.
    m_live.m_Records.Fill(BlankRecord());
    m_live.m_NumExplosions = 0;
    m_live.m_Spare = 0;
    m_live.m_ShakeCount = 0;
    m_live.m_ShakeEndTimes.Fill(0);
    m_live.m_ShakeRequestIds.Fill(0);
}

void ExplosionMan::ReleaseDebrisSound()
{
    // The sound is destroyed explicitly before the pointer lets go of it. Setting the pointer to
    // null makes a second call harmless, which matters because both Start and the destructor come
    // here.
    if (m_pDebrisSound) m_pDebrisSound->Destroy();
    m_pDebrisSound = nullptr;
}

void ExplosionMan::Start()
{
    BlankAll();
    XString debris;
    if (const QelScript::Datum* pTheme = ThemeMan::FindTheme()) {
        const HRESULT hRes = QelScript::ToString("Theme.Debris", pTheme, debris);
        QELASSERT(XSUCCEEDED(hRes));
    }
    ReleaseDebrisSound();
    m_pDebrisSound = BaseSound::Create(debris.CStr());
}

uint32_t ExplosionMan::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        uint32_t uNumExplosions = 0;
        uint32_t uShakeCount = 0;
        // Only the two counts are checked, since they bound the loops over the 40 records and 20
        // shakes. They are copied out of the raw bytes, which need not be aligned, and a refusal
        // returns before the live data is written. Full arrays, 40 and 20, are accepted.
        std::memcpy(&uNumExplosions, pIn + offsetof(ExplosionManLive, m_NumExplosions), sizeof uNumExplosions);
        std::memcpy(&uShakeCount, pIn + offsetof(ExplosionManLive, m_ShakeCount), sizeof uShakeCount);
        if (uNumExplosions > kMaxExplosions || uShakeCount > kMaxShakes) {
            QelAssertFailed(__FILE__, __LINE__, "NumExplosions <= 40 && ShakeCount <= 20");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

uint32_t ExplosionMan::LogicalUpdate(uint32_t uGameClock)
{
    const uint32_t uNow = GameClock();
    // The record moved into place i is looked at by the next update.
    for (uint32_t i = 0; i < m_live.m_NumExplosions; ++i) {
        // With A, B and C live and both A and C due, A is removed, C moves to place 0 and the loop
        // goes on with B, so C ends one update later.
        if (uNow >= m_live.m_Records[i].m_EndTime) RemoveExplosion(i);
    }
    // Counting down means that the entry moved into place j has already been looked at, so all
    // shakes that are due end in one pass. A shake ending exactly at uGameClock stays for now,
    // whereas a record ends as soon as its time is reached.
    for (uint32_t j = m_live.m_ShakeCount; j-- > 0;) {
        if (m_live.m_ShakeEndTimes[j] >= uGameClock) continue;
        // The request has to end before its id is overwritten by the last entry. Without a
        // CameraMan the entry is dropped all the same.
        if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_live.m_ShakeRequestIds[j]);
        const uint32_t uLast = --m_live.m_ShakeCount;
        m_live.m_ShakeEndTimes[j] = m_live.m_ShakeEndTimes[uLast];
        m_live.m_ShakeRequestIds[j] = m_live.m_ShakeRequestIds[uLast];
        m_live.m_ShakeEndTimes[uLast] = 0;
        m_live.m_ShakeRequestIds[uLast] = 0;
    }
    return 33;
}

void ExplosionMan::Explode(const XVector2f& position, uint32_t uStoryId, const char* pszEffect, bool bLandDebris,
                           bool bAddActivity)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();

    // Under water the story says so, and reads its own values.
    uint32_t uInWaterStory = StoryArchive::kNone;
    if (pWater && pArchive) {
        // Averages the water in a 4 by 4 square: for (10, 20) it reaches from (8, 18) to (12, 22).
        // A count above 0 means that there was water in it.
        const WaterVelocity probe =
            pWater->GetAverageVelocityInRect(position.x - kWaterProbeReach, position.y - kWaterProbeReach,
                                             position.x + kWaterProbeReach, position.y + kWaterProbeReach);
        if (probe.fCount > 0.0f) {
            // Builds a new story from the caller's one plus the water word. From here on uStoryId
            // names the new story, so tuning, record and push all see the in-water values. This
            // must come before ReadTuning.
            pArchive->Enter(uStoryId);
            pArchive->AddWords("Exp-InWater");
            uInWaterStory = pArchive->Leave();
            uStoryId = uInWaterStory;
        }
    }

    Tuning tuning;
    ReadTuning(uStoryId, tuning);

    if (pWater && !IsSimulating()) {
        // The point is converted to the water's own grid: x is shifted by the offset and divided
        // by the scale, y is only divided. With offset 100 and scale 4, the point (60, 20) becomes
        // (40, 5).
        pWater->SetPendingPush((position.x + pWater->GetOffset()) / pWater->GetScale(), position.y / pWater->GetScale(),
                               tuning.fPushRangeMax * pWater->GetExplosionPushScale());
    }

    if (!IsSimulating()) {
        AddRecord(position, uStoryId, tuning, bAddActivity);
        ActivateExplosionToys(tuning);
        const BaseLandscape* pLand = BaseLandscape::GetInstance();
        // Has to be asked before ChangeLand, because the cut removes the very land this test looks
        // for. The answer is passed on to both the debris sound and the debris effect.
        const bool bTouchesLand = pLand && !pLand->IsCircleClear(position.x, position.y, tuning.fGougeRadius);
        PlaySounds(position, tuning, bTouchesLand);
        ChangeLand(position, tuning, bTouchesLand && bLandDebris);
        if (tuning.fStyle == 0.0f && pszEffect && pszEffect[0]) {
            if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect(pszEffect, {position.x, position.y, 0.0f});
        }
    }

    // Outside the simulation test, so that a simulated shot moves bodies as a real one does. It
    // still reads the story, so the in-water story can be released only after it. That id is set
    // only where pArchive was found non-null.
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->ExplosionPush(uStoryId, position);
    if (uInWaterStory != StoryArchive::kNone) pArchive->Release(uInWaterStory);
}

void ExplosionMan::ReadTuning(uint32_t uStoryId, Tuning& tuning) const
{
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    if (!pReader) return;
    StoryReader& reader = *pReader;
    // Setup and Reset enclose all the queries; an early return between them would leave the reader
    // on this story.
    reader.Setup(uStoryId);
    HRESULT Result = reader.Query("Exp-Range", tuning.fRange);
    QELASSERT(XSUCCEEDED(Result) && "Do you need to update your story tweaks?");
    const struct
    {
        const char* pszName;
        float* pValue;
    } plain[] = {
        {"Exp-Timer", &tuning.fTimer},
        {"Exp-Shake", &tuning.fShake},
        {"Exp-Event", &tuning.fEvent},
        {"Exp-Style", &tuning.fStyle},
    };
    for (const auto& value : plain) {
        Result = reader.Query(value.pszName, *value.pValue);
        QELASSERT(XSUCCEEDED(Result));
    }
    // The one value that may be absent without a report. Radius 0 then means no cut and no second
    // cheer, and ChangeLand compares the water level with the point itself.
    if (XFAILED(reader.Query("Land-Gouge-Radius", tuning.fGougeRadius))) tuning.fGougeRadius = 0.0f;
    Result = reader.QuerySound(tuning.sound);
    QELASSERT(XSUCCEEDED(Result) && "Explosion sound hasn't been set in the current story");
    if (XFAILED(Result)) tuning.sound = XString();
    Result = reader.Query("Push-Range-Max", tuning.fPushRangeMax);
    QELASSERT(XSUCCEEDED(Result));
    reader.Reset();
}

void ExplosionMan::AddRecord(const XVector2f& position, uint32_t uStoryId, const Tuning& tuning, bool bAddActivity)
{
    // Records, activities and shakes are what rapid fire can run out of; the rest of an explosion
    // always happens.
    const uint32_t uIndex = m_live.m_NumExplosions;
    if (uIndex >= kMaxExplosions) return;

    // The timer is cut to whole milliseconds: 1500.9 at game time 20000 gives an end time of
    // 21500.
    ExplosionRecord record = {-1, GameClock() + static_cast<uint32_t>(TruncateToInt32(tuning.fTimer)), uStoryId,
                              position.x, position.y};
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (bAddActivity && pActivities) {
        // The handle is made from the index the record is about to take, held in its top byte:
        // record 3 of a manager with handle 0x12 is 0x03000012. The index must therefore be read
        // before the count goes up.
        record.m_ActivityId = pActivities->AddActivity(RecordHandle(uIndex));
        pActivities->SetActivityFlag(record.m_ActivityId, 1);
        pActivities->SetActivityType(record.m_ActivityId, static_cast<int32_t>(GetInterestTweak("Explosion")));
    }
    m_live.m_Records[uIndex] = record;
    ++m_live.m_NumExplosions;

    CameraMan* pCameras = CameraMan::GetInstance();
    // All conditions are tested before the count is raised, so a slot is used only when a request
    // was really made. The returned id is kept because LogicalUpdate needs it to end the shake 100
    // ms later.
    if (tuning.fShake > kExplosionThreshold && m_live.m_ShakeCount < kMaxShakes && pCameras) {
        const uint32_t uShake = m_live.m_ShakeCount++;
        m_live.m_ShakeRequestIds[uShake] = pCameras->RequestShake(tuning.fShake);
        m_live.m_ShakeEndTimes[uShake] = GameClock() + kShakeTimeMs;
    }
}

// The two tests are independent, so the toys may be set off twice, once or not at all. Event 1
// with radius 30 gives two calls, event 0 with radius 30 one, and event 0 with radius 27 none.
void ExplosionMan::ActivateExplosionToys(const Tuning& tuning) const
{
    ToyMan* pToys = ToyMan::GetInstance();
    if (!pToys) return;
    // An unordered "Exp-Event" is not 0.
    if (!(tuning.fEvent == 0.0f)) pToys->ActivateToys("Explosion");
    if (tuning.fGougeRadius > kBigGougeRadius) pToys->ActivateToys("Explosion");
}

void ExplosionMan::PlaySounds(const XVector2f& position, const Tuning& tuning, bool bTouchesLand) const
{
    // A story without a sound also silences the debris, because this return comes before it.
    if (tuning.sound.IsEmpty()) return;
    const XVector3f at = {position.x, position.y, 0.0f};
    if (SoundMan* pSounds = SoundMan::GetInstance()) {
        static const char* const c_names[] = {"Size"};
        const float values[] = {1.0f};
        pSounds->PlaySound(tuning.sound.CStr(), at, 1, c_names, values);
    }
    if (bTouchesLand && m_pDebrisSound) {
        // All explosions share this one debris sound, so it is stopped first and starts afresh at
        // the new point. Its size follows the explosion's range, while the main sound is always
        // played with size 1.
        m_pDebrisSound->Stop(BaseSound::kStop_Now);
        m_pDebrisSound->PlayAt(at, false);
        m_pDebrisSound->SetParameterByName("Size", tuning.fRange);
    }
}

void ExplosionMan::ChangeLand(const XVector2f& position, const Tuning& tuning, bool bDebris) const
{
    BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (pLand && tuning.fGougeRadius > kExplosionThreshold) pLand->Gouge(position.x, position.y, tuning.fGougeRadius);
    if (pLand && !pLand->IsIndestructible() && bDebris) {
        if (EffectsMan* pEffects = EffectsMan::GetInstance())
            pEffects->PlayEffect("LandDebrisFX", {position.x, position.y, 0.0f});
    }
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Splashes when the lowest point of the cut lies below the water level, and places the splash
    // at the surface. With level 50, a point at y 60 and radius 15 reaches down to 45 and
    // splashes; with radius 10 it only touches 50 and does not. A point far below the surface
    // splashes too.
    if (pTurn && pTurn->GetWaterLevel() > position.y - tuning.fGougeRadius) {
        if (BackgroundMan* pBackground = BackgroundMan::GetInstance())
            pBackground->SpawnSplash(BackgroundMan::kSplash_Large, {position.x, pTurn->GetWaterLevel(), 0.0f});
    }
}

void ExplosionMan::RemoveExplosion(uint32_t uIndex)
{
    if (uIndex >= m_live.m_NumExplosions) {
        QelAssertFailed(__FILE__, __LINE__, "(Index < m_Ld.NumExplosions) && \"Explosion Index out of range\"");
        return;
    }
    ActivityMan* pActivities = ActivityMan::GetInstance();
    // After the decrement uLast is both the new count and the index of the last live record. The
    // activity in place uIndex must be removed before the move below overwrites its id.
    const uint32_t uLast = --m_live.m_NumExplosions;
    if (pActivities && m_live.m_Records[uIndex].m_ActivityId != -1)
        pActivities->RemoveActivity(m_live.m_Records[uIndex].m_ActivityId);
    if (uIndex != uLast) {
        m_live.m_Records[uIndex] = m_live.m_Records[uLast];
        // The owner handle contains the record's index, so a moved record needs a new one.
        // Removing record 1 of 5 moves record 4 to place 1, and without this its activity would
        // still point to place 4, which is now blank.
        if (pActivities && m_live.m_Records[uIndex].m_ActivityId != -1)
            pActivities->SetActivityOwner(m_live.m_Records[uIndex].m_ActivityId, RecordHandle(uIndex));
    }
    m_live.m_Records[uLast] = BlankRecord();
}

void ExplosionMan::ClearExplosions()
{
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (pActivities && !IsSimulating()) {
        // Must run before the count is set to 0, which would end the loop at once. Camera shakes
        // are not touched here and run out in LogicalUpdate.
        for (uint32_t i = 0; i < m_live.m_NumExplosions; ++i) {
            if (m_live.m_Records[i].m_ActivityId != -1) pActivities->RemoveActivity(m_live.m_Records[i].m_ActivityId);
        }
    }
    m_live.m_NumExplosions = 0;
    m_live.m_Records.Fill(BlankRecord());
}

void ExplosionMan::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId)
{
    // A request arrives with its type unset. One that already holds a value, or asks for something
    // else, is left as it is.
    if (data.m_eType != PeekPokeData::kt_Unset || uFourCC != MakeFourCC("Pos2")) return;
    if (uSubId >= m_live.m_NumExplosions) {
        Trackable::AnswerNoComment(data);
        return;
    }
    const ExplosionRecord& record = m_live.m_Records[uSubId];
    Trackable::WriteVector2(data, {record.m_X, record.m_Y});
    Trackable::MarkComplete(data);
}

void ExplosionMan::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId)
{
    // The reverse of the test in Peek: here the data must already hold a value.
    if (data.m_eType == PeekPokeData::kt_Unset || uFourCC != MakeFourCC("Pos2")) return;
    if (uSubId >= m_live.m_NumExplosions) {
        Trackable::AnswerNoComment(data);
        return;
    }
    const XVector2f point = Trackable::ReadVector2(data);
    // Only the point moves. The record's end time, story and activity stay as they were.
    m_live.m_Records[uSubId].m_X = point.x;
    m_live.m_Records[uSubId].m_Y = point.y;
}
