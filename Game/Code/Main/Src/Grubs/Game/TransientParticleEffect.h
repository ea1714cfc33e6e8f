#pragma once
// A holder of one fire-and-forget particle effect: the effects manager keeps a pool of them and
// re-uses one whose effect has stopped playing (Init, SetPosition, Play). It keeps no name and is
// never made again after a restore; its one byte of its own is a state that nothing sets.

#include "Grubs/Game/ParticleEffectNodes.h"
#include "Grubs/Game/TaskObject.h"

#include "XMath/XVector3.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

inline constexpr GUID CLSID_TransientParticleEffect = QelMakeGuid("{593B6380-62AA-4815-B4DD-DFCAF026DB9C}");

struct TransientParticleEffectLive
{
    uint8_t m_State;
};

class TransientParticleEffect : public QelLiveLevel<TaskObject, TransientParticleEffectLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    TransientParticleEffect();
    ~TransientParticleEffect() override;

    // Lets go of whatever the holder had.
    void Start() override;
    void OnKill() override;
    void OnPostRestore() override;

    // Lets go of the last effect and makes the named one (hidden, not playing).
    void Init(const char* pszName);
    void SetPosition(const XVector3f& position);
    // The legacy effect's direction.
    void SetDirection(const XVector3f& direction);
    void SetWind(const XVector3f& wind);
    // Shows the effect and plays it.
    void Play();
    // Ends the effect at once and lets go of its instance.
    void Kill();
    // The particle effect's playing byte, else the legacy effect's; false without either.
    bool IsPlaying() const;
    // Neither effect is drawn.
    void Silence();

    const ParticleEffectNodes& GetNodes() const { return m_Nodes; }

private:
    void InitCurrent(const char* pszName, XPfxParticleEffect& root);
    void InitLegacy(const char* pszName);

    ParticleEffectNodes m_Nodes;
};
