/*
 * Plays one particle effect at a time through a set of nodes that can be emptied and filled again.
 * Init looks the name up and builds either a current effect, when the resource has a particle
 * root, or a legacy one. The other methods then act through m_Nodes on whichever kind was made, so
 * Init has to come before them and Play after the placing.
 */
#include "Grubs/Game/TransientParticleEffect.h"

#include "media/XPfxEffect.h"
#include "media/XPfxParticleEffect.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(TransientParticleEffect, TaskObject, XEntityClass, &CLSID_TransientParticleEffect);

TransientParticleEffect::TransientParticleEffect() = default;

TransientParticleEffect::~TransientParticleEffect() = default;

void TransientParticleEffect::Start()
{
    // The effects are let go before the instance they were adopted from.
    m_Nodes.ReleaseLegacy();
    m_Nodes.ReleaseParticle();
    m_Nodes.ReleaseInstance();
}

void TransientParticleEffect::OnKill()
{
    m_Nodes.ResetNodes();
}

void TransientParticleEffect::OnPostRestore()
{
    m_Nodes.ResetNodes();
}

void TransientParticleEffect::Init(const char* pszName)
{
    // One holder plays one effect after another.
    m_Nodes.ResetNodes();
    Start();
    // The particle root decides first, and a resource found without one is taken as legacy. For an
    // unknown name neither branch runs and the holder stays without an effect.
    const ParticleEffectNodes::Resource resource = ParticleEffectNodes::FindResource(pszName);
    if (resource.pParticleRoot)
        InitCurrent(pszName, *resource.pParticleRoot);
    else if (resource.bFound)
        InitLegacy(pszName);
}

void TransientParticleEffect::InitCurrent(const char* pszName, XPfxParticleEffect& root)
{
    // The local string keeps the layer text alive while CreateInstance reads it.
    const XString layers = root.GetLayerNames();
    if (!m_Nodes.CreateInstance(pszName, layers.CStr())) {
        QelAssertFailed(__FILE__, __LINE__, "Failed to instance effect !");
        return;
    }
    m_Nodes.AdoptParticleEffect();
}

void TransientParticleEffect::InitLegacy(const char* pszName)
{
    if (!m_Nodes.CreateInstance(pszName, ParticleEffectNodes::kLegacyLayers)) return;
    // The emitters are translated only when the new instance really yields a legacy effect.
    if (XPfxEffect* pLegacy = m_Nodes.AdoptLegacyEffect())
        ParticleEffectNodes::TranslateLegacyEmitters(*pLegacy, ParticleEffectNodes::LegacyWalk::kTransient);
}

void TransientParticleEffect::SetPosition(const XVector3f& position)
{
    m_Nodes.SetPosition({position.x, position.y, position.z});
}

void TransientParticleEffect::SetDirection(const XVector3f& direction)
{
    // Does nothing for a current effect, which has no legacy node to turn.
    if (XPfxEffect* pLegacy = m_Nodes.GetLegacy()) pLegacy->SetEffectRotation({direction.x, direction.y, direction.z});
}

void TransientParticleEffect::SetWind(const XVector3f& wind)
{
    m_Nodes.SetWind({wind.x, wind.y, wind.z});
}

void TransientParticleEffect::Play()
{
    // Init leaves the effect hidden, so it is shown before its emitters are placed and started.
    m_Nodes.SetVisible(true);
    ParticleEffectNodes::PlaceEmitters(m_Nodes.GetLegacy());
    ParticleEffectNodes::Start(m_Nodes.GetParticle());
}

void TransientParticleEffect::Kill()
{
    // The particles are cleared while the nodes are still held; the instance goes last.
    m_Nodes.ClearParticles();
    m_Nodes.ResetNodes();
    m_Nodes.SetVisible(false);
    m_Nodes.ReleaseInstance();
}

bool TransientParticleEffect::IsPlaying() const
{
    // A particle effect answers alone, and the legacy one is asked only in its absence.
    if (const XPfxParticleEffect* pParticle = m_Nodes.GetParticle()) return pParticle->GetEffectActive();
    if (const XPfxEffect* pLegacy = m_Nodes.GetLegacy()) return pLegacy->GetEffectActive();
    return false;
}

// Unlike Kill, this keeps the nodes and the instance, so IsPlaying still asks the effect
// afterwards.
void TransientParticleEffect::Silence()
{
    if (XPfxEffect* pLegacy = m_Nodes.GetLegacy()) pLegacy->SetActive(false);
    if (XPfxParticleEffect* pParticle = m_Nodes.GetParticle()) pParticle->SetActive(false);
}
