#pragma once
// Every explosion of a match goes through this manager: payloads, gadgets, creatures, barrels,
// physics objects, crate bots and the computer player's shot simulation call Explode with a
// point and a story. One explosion reads its tuning from the story, disturbs the water, registers
// a busy activity, shakes the camera, tells the toys, plays its sound, carves the landscape,
// splashes and pushes the bodies around it.
//
// The manager keeps a timed record of each recent explosion (its point answers "Pos2" through
// the record's tracking handle, which owns the record's activity) and of each camera shake it
// requested. Records and shakes end in the logical update when their time is up.
//
// Live run: 40 records, the record count, a spare word, the shake count and the 20 shake end
// times and request ids (972 bytes), then the task object's flag. A restored run whose counts
// exceed the arrays is reported and refused. The debris sound lies outside the run.
//
// While the computer player simulates a shot only the push happens.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_ExplosionMan = QelMakeGuid("{6DA5BF8A-5999-4FCE-AFC3-DBEDB8307CFB}");

struct ExplosionRecord
{
    int32_t m_ActivityId;  // -1: none
    uint32_t m_EndTime;    // game ms
    uint32_t m_StoryId;    // the in-water story where there was one
    float m_X;
    float m_Y;
};

static_assert(sizeof(ExplosionRecord) == 20, "an explosion record is five 32-bit fields");

struct ExplosionManLive
{
    static constexpr uint32_t kMaxExplosions = 40;
    static constexpr uint32_t kMaxShakes = 20;

    PropertyArray<ExplosionRecord, kMaxExplosions> m_Records;
    uint32_t m_NumExplosions;
    uint32_t m_Spare;
    uint32_t m_ShakeCount;
    PropertyArray<uint32_t, kMaxShakes> m_ShakeEndTimes;
    PropertyArray<int32_t, kMaxShakes> m_ShakeRequestIds;
};

static_assert(offsetof(ExplosionManLive, m_NumExplosions) == 800 && offsetof(ExplosionManLive, m_ShakeCount) == 808 &&
                  offsetof(ExplosionManLive, m_ShakeRequestIds) == 892,
              "the explosion manager's run keeps its field order");

class ExplosionMan : public QelLiveLevel<BaseManager, ExplosionManLive, 972>, public Trackable
{
    using LiveLevel = QelLiveLevel<BaseManager, ExplosionManLive, 972>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxExplosions = ExplosionManLive::kMaxExplosions;
    static constexpr uint32_t kMaxShakes = ExplosionManLive::kMaxShakes;
    static constexpr uint32_t kShakeTimeMs = 100;

    // Every record blank; a second manager reports "c_pTheInstance == 0".
    ExplosionMan();
    ~ExplosionMan() override;

    static ExplosionMan* GetInstance() { return c_pTheInstance; }
    static ExplosionRecord BlankRecord() { return {-1, 0, 0xFFFFFFFFu, 0.0f, 0.0f}; }

    // Records and shakes cleared; the debris sound made from the theme's "Theme.Debris".
    void Start() override;
    // Ends the records and shakes whose time is up; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // One explosion at the point with the caller's story (kept by the caller). pszEffect names
    // the effect played at the point when the story's "Exp-Style" is 0 (null or "" for none);
    // bLandDebris allows the debris effect where land was hit; bAddActivity registers the
    // explosion as busy. With all 40 records live the explosion still carves, sounds and pushes,
    // but keeps no record, activity or shake.
    void Explode(const XVector2f& position, uint32_t uStoryId, const char* pszEffect, bool bLandDebris,
                 bool bAddActivity);
    // Ends a live record: its activity goes, the last record takes its place and its activity is
    // re-owned by the new place. An index that names no live record is reported and ignored.
    void RemoveExplosion(uint32_t uIndex);
    // Every record ended at once (the activities stay while simulating).
    void ClearExplosions();

    // "Pos2" with sub-index i: the point of live record i. Any other index answers no comment.
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    // The tracking handle of record i (the activity owner).
    TrackableHandle RecordHandle(uint32_t uIndex) const { return (uIndex << 24) | (GetHandle() & 0x00FFFFFFu); }

    uint32_t GetNumExplosions() const { return m_live.m_NumExplosions; }
    ExplosionRecord GetRecord(uint32_t uIndex) const { return m_live.m_Records[uIndex]; }
    uint32_t GetShakeCount() const { return m_live.m_ShakeCount; }
    int32_t GetShakeRequest(uint32_t uIndex) const { return m_live.m_ShakeRequestIds[uIndex]; }
    BaseSound* GetDebrisSound() const { return m_pDebrisSound; }

private:
    // The story's values an explosion reads.
    struct Tuning;

    void ReadTuning(uint32_t uStoryId, Tuning& tuning) const;
    void AddRecord(const XVector2f& position, uint32_t uStoryId, const Tuning& tuning, bool bAddActivity);
    void ActivateExplosionToys(const Tuning& tuning) const;
    void PlaySounds(const XVector2f& position, const Tuning& tuning, bool bTouchesLand) const;
    // The cut, the land's debris (when the explosion touches destructible land and may throw
    // debris) and the splash.
    void ChangeLand(const XVector2f& position, const Tuning& tuning, bool bDebris) const;
    void BlankAll();
    void ReleaseDebrisSound();

    static inline ExplosionMan* c_pTheInstance = nullptr;

    QelPtr<BaseSound> m_pDebrisSound;
};
