#pragma once
// Finish lines that creatures cross in a set direction, for goal-style match modes. Each exit
// point is drawn as a row of seven chequered line meshes, two end-point sprites and an arrow, and
// counts, per team, how often a creature of that team has crossed it in its direction (less the
// crossings back). When a team's count reaches the exit point's required number, the crossing
// creature leaves the match: it goes out of play, the HUD drops it, the teleport effect
// ("TeleSwapperFireFX", made with the first exit point) plays where it stood, a teleport sound
// plays and the moment is a high-interest activity for two seconds.
//
// Each creature slot keeps its own state at each exit point (away, near, approach side, exit
// side): a team shares its count, never its state, so a team-mate far away cannot reset the
// state of the creature that is crossing. A count never goes below 0, and a creature whose team
// is beyond the four counts is not followed.
//
// Live run (148 bytes, then the task object's flag): positions, the number of exit points, the
// pass counts, the required counts, the creatures' states, the directions, the exit activity and
// its end. The graphics stay outside the run and are laid out again after a copy.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

class BaseParticleEffect;
class Grub;
class IXMeshInstance;
class IXSpriteSetInstance;

inline constexpr GUID CLSID_ExitPointMan = QelMakeGuid("{3951D9EF-71C8-4BD4-ADAA-96FB4DB02E32}");

enum eExitPointState : uint8_t
{
    kExitPoint_Away = 0,
    kExitPoint_Near = 1,
    kExitPoint_Approach = 2,
    kExitPoint_Through = 3,
};

struct ExitPointManLive
{
    static constexpr uint32_t kMaxExitPoints = 4;
    static constexpr uint32_t kTeams = 4;
    static constexpr uint32_t kGrubs = 16;

    PropertyArray<XVector3f, kMaxExitPoints> m_Positions;
    uint32_t m_NumExitPoints;
    uint8_t m_PassCounts[kMaxExitPoints][kTeams];
    uint8_t m_RequiredCounts[kMaxExitPoints];
    uint8_t m_States[kMaxExitPoints][kGrubs];  // an eExitPointState per creature slot
    uint8_t m_Directions[kMaxExitPoints];      // 0 +x, 1 -x, 2 +y, 3 -y
    int32_t m_ActivityId;                      // -1 none
    uint32_t m_ActivityEnd;                    // game time
};

static_assert(offsetof(ExitPointManLive, m_States) == 72 && offsetof(ExitPointManLive, m_ActivityId) == 140,
              "the exit points' run keeps its field order");

class ExitPointMan : public QelLiveLevel<BaseManager, ExitPointManLive, 148>
{
    using LiveLevel = QelLiveLevel<BaseManager, ExitPointManLive, 148>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxExitPoints = ExitPointManLive::kMaxExitPoints;
    static constexpr uint32_t kFinishLineMeshes = 7;
    static constexpr float kNearDistanceSquared = 1024.0f;
    static constexpr uint32_t kExitActivityMs = 2000;

    // A second manager reports "c_pTheInstance == 0".
    ExitPointMan();
    ~ExitPointMan() override;

    static ExitPointMan* GetInstance() { return c_pTheInstance; }

    // No exit points, no activity.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Lets go of every exit point's graphics.
    void OnKill() override;
    // A run with more than four exit points, a direction beyond 3 or a state beyond 3 is
    // reported and refused (0 bytes read).
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // Lays every exit point out again.
    void OnPostRestore() override;

    // A fifth is reported ("m_Ld.NumExitPoints < kMaxExitPoints") and nothing is stored.
    void AddExitPoint(const XVector3f& position, uint8_t uDirection, uint8_t uRequired);
    bool IsOnExitSide(uint32_t uIndex, float dx, float dy) const;
    bool IsOnApproachSide(uint32_t uIndex, float dx, float dy) const;

    const ExitPointManLive& GetLive() const { return m_live; }

private:
    struct Graphics
    {
        QelPtr<IXSpriteSetInstance> pEndPointsSprites;
        QelPtr<IXMeshInstance> pFinishLineMesh[kFinishLineMeshes];
        QelPtr<IXMeshInstance> pArrowMesh;
    };

    void LoadGraphics(uint32_t uIndex);
    void PlayTeleport(const Grub& grub);
    void LayOut(uint32_t uIndex);
    // The creature crossed exit point i on the exit side.
    void OnCrossed(uint32_t uIndex, int32_t nGrub, uint32_t uTeam, uint32_t uNow);

    static inline ExitPointMan* c_pTheInstance = nullptr;

    Graphics m_ExitPoints[kMaxExitPoints];
    QelPtr<BaseParticleEffect> m_pTeleportEffect;
};
