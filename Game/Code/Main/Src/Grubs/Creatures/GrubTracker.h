#pragma once
// The one place the rest of the game looks creatures up by creature index: team, actor id,
// health, in-play flag, position, name, and the nearest in-play creature to another creature or
// to a point. The creature manager fills it in creature-index order at the start of a round;
// everybody else only reads it.
//
// The list holds non-owning creature pointers outside the live run; the run is the count (with
// the task object's flag, 5 bytes). Indexed queries at or above the count (a stale index after
// Reset, a count restored from a foreign block) are reported and answer neutral values, so they
// never reach a creature that has gone.

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <cstdint>

class Grub;

inline constexpr GUID CLSID_GrubTracker = QelMakeGuid("{5E0C7A3B-2D41-4F86-9B17-C3E8A4D2F619}");

struct GrubTrackerLive
{
    int32_t m_nCount;
};

class GrubTracker : public QelLiveLevel<BaseEntity, GrubTrackerLive, 4>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxGrubsPerRound = 16;

    // A second tracker reports "c_pTheInstance == 0" and leaves the first in place.
    GrubTracker();
    ~GrubTracker() override;

    static QelPtr<GrubTracker> Create();
    static GrubTracker* GetInstance() { return c_pTheInstance; }

    void Start() override { Reset(); }
    // Empties the list: no query reaches a creature of the last round.
    void Reset();
    // Appends a creature; a 17th is reported and refused.
    void AddGrub(Grub* pGrub);
    uint32_t GetCount() const;

    // Neutral answers for an index at or above the count: team -1, actor g_NullTrackable,
    // health 0, not active, position (0, 0), empty name, not below the mark.
    int32_t GetGrubTeam(int32_t nGrub) const;
    TrackableHandle& GetGrubActorId(int32_t nGrub, TrackableHandle& out) const;
    int32_t GetGrubHealth(int32_t nGrub) const;
    bool IsGrubActive(int32_t nGrub) const;
    XVector2f& GetGrubPosition(int32_t nGrub, XVector2f& out) const;
    XString& GetGrubName(int32_t nGrub, XString& out) const;
    bool IsGrubBelowMark(int32_t nGrub) const;
    // The creature itself, or null (reported) at or above the count.
    Grub* GetGrub(int32_t nGrub) const { return const_cast<Grub*>(At(nGrub)); }

    // The creature index of the nearest in-play creature (squared distances, strict <, so a tie
    // keeps the earlier list position); -1 when there is none.
    int32_t FindNearestAllyOf(int32_t nGrub) const;
    int32_t FindNearestEnemyOf(int32_t nGrub) const;
    int32_t FindNearestOtherGrub(int32_t nGrub) const;
    int32_t FindNearestGrubTo(const XVector2f& vPoint) const;

private:
    enum class TeamRule : uint8_t
    {
        Same,
        Other,
        Any,
    };

    // The creature at the index, or null (reported) at or above the count.
    const Grub* At(int32_t nGrub) const;
    int32_t FindNearest(const XVector2f& vPoint, int32_t nSkip, int32_t nTeam, TeamRule eRule) const;
    uint32_t UsableCount() const;

    static inline GrubTracker* c_pTheInstance = nullptr;

    Grub* m_apGrubs[kMaxGrubsPerRound] = {};
};
