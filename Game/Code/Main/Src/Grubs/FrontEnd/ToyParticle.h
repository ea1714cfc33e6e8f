#pragma once
// A moody toy that shows one particle effect: at its place, or hung on a scene's locator or on a
// mesh or creature toy, switched on and off by its mood ("StartParticle", "StopParticle"). Nothing
// can be attached to it.
//
// The effect is made at the first activation from "ParticleResource" (never without one), starts
// with its emitters stopped, lives in the task tree beside the toy, and is kept across
// deactivations (stopped or only switched off, and taken off what it hung on); the next
// activation hangs it on again. A script that waits for the toy goes on once the emitters have
// stopped.
//
// In a match the effect is made with the toy (switched off until the first activation), so that
// the task tree keeps the shape its snapshots were taken from.
//
// Live run (8 bytes, then the moody toy's block): the resource name's id, and the attached and
// use-lighting flags. The effect itself is kept outside the run and hung on again after a restore
// whose attached flag differs.

#include "Grubs/FrontEnd/ToyMoody.h"

class BaseParticleEffect;

struct ToyParticleLive
{
    int32_t m_Resource;
    uint8_t m_bAttached;
    uint8_t m_bUseLighting;
    uint8_t m_aPad[2];
};

static_assert(sizeof(ToyParticleLive) == 8, "the particle toy's run is 8 bytes");

class ToyParticle : public QelLiveLevel<ToyMoody, ToyParticleLive, 8>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    ToyParticle();
    ~ToyParticle() override;

    // The effect is taken off what it hung on and out of the task tree.
    void OnKill() override;
    void OnPreRestore() override;
    void OnPostRestore() override;

    // Makes the effect the first time (placed at the definition's Position), else hangs it on and
    // switches it on again; with bRestart the initial default mood starts again.
    void Activate(bool bRestart) override;
    // With bStop the effect stops; in every case it is switched off and taken off what it hung on.
    void Deactivate(bool bStop) override;
    void ReadDefinition(const ToyInfo& info) override;

    // Nothing attaches to a particle: each reports and answers E_FAIL.
    HRESULT AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator, bool bUseLighting) override;
    HRESULT AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders) override;
    HRESULT AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders) override;
    // The effect onto the positioned toy at the locator.
    HRESULT AttachTo(ToyPositioned* pToy, const char* pszLocator) override;
    // Without an effect nothing is stored.
    void SetPosition(float x, float y, float z) override;

    // On plays the effect, off stops its emitters; S_OK also without an effect.
    HRESULT SetVisible(bool bOn) override;
    bool IsVisible() override;
    // "REATTACH" hangs the effect on again; anything else E_FAIL.
    HRESULT CustomCommand(const char* pszCommand, const char* pszParam) override;
    // An effect whose emitters are not running.
    bool IsReadyForScript() override;

    BaseParticleEffect* GetEffect() const { return m_pEffect; }
    bool IsAttached() const { return m_live.m_bAttached != 0; }
    const ToyParticleLive& GetParticleLive() const { return m_live; }

private:
    void CreateEffect();
    void AttachEffect();

    QelPtr<BaseParticleEffect> m_pEffect;
    bool m_bAttachedBeforeRestore = false;
};
