#pragma once
// A long-lived particle effect in the task tree: gadgets, payloads, creatures, flames, girders,
// backgrounds and the effects manager create one by resource name, place it, attach it to a mesh
// or an instance, start it, stop it and let it finish by its end time.
//
// Its flags, times, name, layer list, position and orientation are live state (one 636-byte run),
// so a restored snapshot re-creates a current effect from its name and layers and restarts it when
// it was playing, keeping the times it was saved with. The instance and the effect node stay
// outside the run (ParticleEffectNodes.h). Times are the game clock in milliseconds (the
// simulation's clock while the AI simulates); -1 is "none".
//
// While the AI simulates a shot, SetPosition, StopEmitters, Stop, Kill and Activate change
// nothing: the simulated flight must leave the shown effects as they were.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/ParticleEffectNodes.h"
#include "Grubs/Game/PropertyFlags.h"

#include "XMath/XMatrix3.h"
#include "XMath/XVector3.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

class BaseMesh;

inline constexpr GUID CLSID_BaseParticleEffect = QelMakeGuid("{A84879D3-DA43-4694-8239-9494001201AB}");

// The effect's live run; texts end with a NUL.
struct BaseParticleEffectLive
{
    char m_Name[64];
    char m_Layers[512];
    int32_t m_StartTime;
    int32_t m_EndTime;
    float m_Position[3];
    // A 3 x 3 matrix with kFlag_OrientationMatrix, else rotation angles in the first three.
    float m_Orientation[9];
    PropertyFlags<32> m_Flags;
};

class BaseParticleEffect : public QelLiveLevel<BaseEntity, BaseParticleEffectLive, 636>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kFlag_Initialised = 0;       // the effect objects were looked for
    static constexpr uint32_t kFlag_Enabled = 1;           // the effect may play
    static constexpr uint32_t kFlag_Active = 2;            // playing; the update works only then
    static constexpr uint32_t kFlag_KillOnFinish = 3;      // finishing kills and hides it
    static constexpr uint32_t kFlag_FinishAtEndTime = 4;   // reaching the end time finishes it
    static constexpr uint32_t kFlag_Recreate = 5;          // a restore re-creates it
    static constexpr uint32_t kFlag_OrientationMatrix = 6;  // the orientation is a matrix
    static constexpr uint32_t kFlag_Running = 7;           // running even without a start time
    static constexpr uint32_t kFlag_DoubleInit = 8;        // the task start has run
    static constexpr uint32_t kFlag_FollowInstance = 9;    // the position follows the instance

    static constexpr int32_t kNoTime = -1;

    BaseParticleEffect();
    ~BaseParticleEffect() override;

    // The task start: the default flags, no times, at the origin, the identity orientation.
    void Start() override;
    uint32_t GetUpdateMask() override { return 3; }
    // Follows the instance, and switches the effect off on the first update after the one that
    // passed its end time; 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override;
    // A restored run may come from a peer or a replay: both texts are ended with a NUL.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // Re-creates and restarts a current effect whose nodes are gone; in every case the nodes are
    // placed at the restored position.
    void OnPostRestore() override;

    // Looks the resource up and makes its instance and effect node; once. A missing resource
    // leaves the effect initialised and enabled without nodes.
    void Init(const char* pszName);
    void Activate(bool bStart);
    // Shows the instance and plays the effect from now: a looping or endless current effect has
    // no end time, any other ends after its "MaxDuration". (Start is the task start.)
    void Play();
    // The live particles run out; the times stay.
    void StopEmitters();
    // No times, nothing shown, the particles gone.
    void Stop();
    // As Stop, but the times stay; the effect is no longer enabled.
    void Suspend();
    void Kill(bool bHide);
    // Lets go of the instance and the particle effect node (the legacy node stays until the next
    // Init): the effect is neither initialised nor enabled. (Release is the reference count's.)
    void ReleaseEffect();

    void SetPosition(const XVector3f& position);
    void SetWind(const XVector3f& wind);
    void SetRotation(const XVector3f& angles);
    void SetOrientation(const XMatrix3f& orientation);
    void SetEndless();
    void ClearTimes();
    // The instance follows the parent's attach point, raised by the height; the effect then
    // takes its position from the instance.
    void AttachToInstance(IXMeshInstance* pParent, const char* pszAttachPoint, float fHeight);
    void AttachToMesh(BaseMesh* pMesh, const char* pszAttachPoint, bool bShareLightScope, float fHeight);
    void Detach();
    void SetInstanceVisible(bool bVisible);
    void SyncPosition();

    bool IsFlagSet(uint32_t uFlag) const { return m_live.m_Flags.Test(uFlag); }
    void SetFlag(uint32_t uFlag, bool bValue) { m_live.m_Flags.Set(uFlag, bValue); }
    bool IsEffectActive() const { return IsFlagSet(kFlag_Active); }
    const BaseParticleEffectLive& GetLive() const { return m_live; }
    const ParticleEffectNodes& GetNodes() const { return m_Nodes; }

private:
    void InitCurrent(const char* pszName, XPfxParticleEffect& root);
    void InitLegacy(const char* pszName);
    void Reinstance();
    // A restored playing effect: its particles start again, its times stay the restored ones.
    void RestartRestored();
    // Active and running from now, ending after the duration (endless: no end time).
    void StampTimes(float fMaxDurationSeconds, bool bEndless);
    // What stopping does to the nodes, the instance and the following.
    void StopNodes();

    ParticleEffectNodes m_Nodes;
};
