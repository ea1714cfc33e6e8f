#pragma once
// The list of what is going on in the world: explosions, flying payloads, fire, moving creatures
// and other events register an activity while they last. Cameras and the HUD's tracker arrows
// collect the owners of the activities at or above an interest level; the turn logic, the round
// ender, creature placement and the computer player ask whether any busy activity remains, and
// the turn logic reads the two motion levels that the world leaves here.
//
// A singleton manager. Its live run is the activity count, 32 records (the live ones packed at
// the front), the two motion levels and the last id given, 528 bytes, then the task object's flag.
// The last id is in the run so that a restore brings the ids back with the records that hold them:
// a turn played back from its snapshot gives the ids it gave when it was played, and the data hash
// of a match does not depend on how many playbacks it showed.
//
// While the computer player simulates a shot (IsSimulating) nothing changes the list: adds answer
// -1, setters and removals do nothing.

#include "Grubs/Cameras/PeekPokeData.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_ActivityMan = QelMakeGuid("{7B968E79-0126-430D-9AB2-0CDC8D14CA0F}");

// Interest levels, stored in an activity's interest field; the game options' "Interest" block
// names them ("None" ... "VeryHigh", InterestIdFromName).
enum eInterest : int32_t
{
    kInterest_None = 0,
    kInterest_VeryLow = 1,
    kInterest_Low = 2,
    kInterest_Medium = 3,
    kInterest_GrubAiming = 4,
    kInterest_GrubFiring = 5,
    kInterest_High = 6,
    kInterest_VeryHigh = 7,
    kInterest_Max = 8,
};

// An owner: the owning entity's trackable index and generation in bits 0 to 23, a sub-index the
// owner interprets in bits 24 to 31. The null owner names nothing.
inline constexpr TrackableHandle kNullActivityOwner = 0x00FFFFFF;
// The id of no activity: what a full list or the simulation answers to an add.
inline constexpr int32_t kInvalidActivityHandle = -1;

struct Activity
{
    int32_t m_Id;        // 1 and up; 0 in a blank record
    uint8_t m_Flag;      // busy: non-zero keeps the world from settling
    uint8_t m_Pad[3];    // always 0
    int32_t m_Interest;  // an eInterest
    TrackableHandle m_Owner;
};

static_assert(sizeof(Activity) == 16, "an activity record is 16 bytes");

struct ActivityManLive
{
    uint32_t m_Count;  // 0 .. 32
    PropertyArray<Activity, 32> m_Activities;
    float m_Motion[2];  // 0: the dynamic water's, 1: the physics'
    int32_t m_LastId;   // the last id given; the next is one more
};

static_assert(offsetof(ActivityManLive, m_Motion) == 516 && offsetof(ActivityManLive, m_LastId) == 524);

class ActivityMan : public QelLiveLevel<BaseManager, ActivityManLive, 528>
{
    using LiveLevel = QelLiveLevel<BaseManager, ActivityManLive, 528>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxActivities = 32;
    static constexpr uint32_t kMotion_Water = 0;
    static constexpr uint32_t kMotion_Physics = 1;

    // Every record blank; the last id 0. A second manager reports "c_pTheInstance == 0".
    ActivityMan();
    ~ActivityMan() override;

    static ActivityMan* GetInstance() { return c_pTheInstance; }

    // Every record blank, no activities, both motion levels 0. The ids run on.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t) override { return 33; }
    // A run whose count exceeds 32, or whose last id is below one of its live records' ids, is
    // reported and refused (0 bytes read); the state stays.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // The new activity's id (not busy, interest 0); -1 while simulating or with 32 activities.
    int32_t AddActivity(TrackableHandle owner);
    // The record found from the last is removed: the last record takes its place.
    void RemoveActivity(int32_t nId);
    // Found from the first.
    void SetActivityType(int32_t nId, int32_t nInterest);
    void SetActivityFlag(int32_t nId, uint8_t uFlag);
    // Found from the last.
    void SetActivityOwner(int32_t nId, TrackableHandle owner);

    // The owners of the activities, in list order, whose interest is at least the minimum and
    // whose owner names something (index bits 0xFFFF name nothing: the null owner and
    // g_NullTrackable). The buffer stays valid until the next call.
    const TrackableHandle* CollectActivities(int32_t nMinInterest, uint32_t& uCount);
    // Whether any activity is busy.
    bool IsBusy() const;

    uint32_t GetActivityCount() const { return m_live.m_Count; }
    // The record at a place of the list; a blank one beyond the count.
    Activity GetActivity(uint32_t uIndex) const;
    float GetMotion(uint32_t uLevel) const { return uLevel < 2 ? m_live.m_Motion[uLevel] : 0.0f; }
    void SetMotion(uint32_t uLevel, float fValue)
    {
        if (uLevel < 2) m_live.m_Motion[uLevel] = fValue;
    }

    static Activity BlankActivity() { return {0, 0, {0, 0, 0}, kInterest_None, kNullActivityOwner}; }

private:
    // The place of the record with the id, searching from the first or from the last; -1 when
    // none has it.
    int32_t FindFromFirst(int32_t nId) const;
    int32_t FindFromLast(int32_t nId) const;

    static inline ActivityMan* c_pTheInstance = nullptr;

    TrackableHandle m_Collected[kMaxActivities] = {};
};
