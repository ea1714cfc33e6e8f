#pragma once
// The engine side of one particle effect, as both effect entities hold it: the mesh instance that
// owns the effect's scene graph, and the effect node found in it. A current resource is a graph
// whose root is an XPfxParticleEffect (its emitters name their render layers); a legacy resource
// holds an XPfxEffect whose emitters sit under bin selectors, and is placed in the fixed legacy
// layers with each emitter's render flags turned into a pass tag.
//
// The node operations are the effects' own (reset is the effect's Stop). Every operation skips a
// node or an instance that is not there.

#include "media/XPfxEffect.h"
#include "media/XPfxParticleEffect.h"

#include "app/IXResourceManagers.h"

#include "XMath/XCoord.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class XPfxEmitter;

class ParticleEffectNodes
{
public:
    // The four layers a legacy effect is placed in.
    static constexpr const char* kLegacyLayers =
        "RenderPressureInput:SmokePressure,RenderVelocityInput:SmokeVelocity,"
        "RenderSmokeInput:ForegroundParticles,MainBack2:Weapons,ForegroundShadow:Shadow";

    // What a resource name stands for.
    struct Resource
    {
        bool bFound = false;
        // The current effect at the root of its graph; null for a legacy resource.
        XPfxParticleEffect* pParticleRoot = nullptr;
    };
    static Resource FindResource(const char* pszName);

    ParticleEffectNodes() = default;
    ParticleEffectNodes(const ParticleEffectNodes&) = delete;
    ParticleEffectNodes& operator=(const ParticleEffectNodes&) = delete;
    // Lets go of the instance, the particle effect and the legacy effect, in that order.
    ~ParticleEffectNodes();

    XPfxEffect* GetLegacy() const { return m_pLegacy; }
    XPfxParticleEffect* GetParticle() const { return m_pParticle; }
    IXMeshInstance* GetInstance() const { return m_pInstance; }

    // A new instance of the resource in the layers, hidden; false (nothing held) on failure.
    bool CreateInstance(const char* pszName, const char* pszLayers);
    // Takes the last particle effect node of the instance's graph, its enable byte cleared and
    // attached; false when there is none.
    bool AdoptParticleEffect();
    // Takes the legacy effect at the top of the instance's graph (the root's first child, or
    // that child's first child), its enable byte cleared and attached; null when there is none.
    XPfxEffect* AdoptLegacyEffect();

    void SetVisible(bool bVisible);
    // Both nodes' position vectors.
    void SetPosition(const XCoord3f& position);
    void SetWind(const XCoord3f& wind);
    void ClearParticles();
    // Both nodes reset, with their enable and playing bytes cleared.
    void ResetNodes();
    void ReleaseInstance() { m_pInstance = nullptr; }
    void ReleaseParticle() { m_pParticle = nullptr; }
    void ReleaseLegacy() { m_pLegacy = nullptr; }

    // The effect's operations on one node; nothing for a null node. PlaceEmitters moves every
    // emitter to the node's position plus its own offset.
    static void Reset(XPfxEffectBase* pNode);
    static void Start(XPfxEffectBase* pNode);
    static void Attach(XPfxEffectBase* pNode);
    static void ClearParticles(XPfxEffectBase* pNode);
    static void PlaceEmitters(XPfxEffectBase* pNode);
    // Reset, then the enable and playing bytes cleared.
    static void ResetAndSilence(XPfxEffect* pNode);
    static void ResetAndSilence(XPfxParticleEffect* pNode);

    // The pass tag of a legacy emitter from its render flags (1 "NORM", 2 "SMOP", 4 "VELP",
    // 8 "PREP", 32 "POST"); other flags are reported and leave the emitter as it was.
    static void TranslateRenderAs(XPfxEmitter& emitter);
    // Gives the emitters under the legacy effect's bin selectors their pass tags, walking the
    // effect's children from the last to the first. The entity reports emitters outside a
    // selector (an old export) and skips them; the transient sets each selector's opaque bin to 0
    // and its transparent bin to 1.
    enum class LegacyWalk
    {
        kEntity,
        kTransient
    };
    static void TranslateLegacyEmitters(XPfxEffect& effect, LegacyWalk walk);

private:
    template <class Node>
    static void ResetAndSilenceNode(Node* pNode);

    QelPtr<XPfxEffect> m_pLegacy;
    QelPtr<XPfxParticleEffect> m_pParticle;
    QelPtr<IXMeshInstance> m_pInstance;
};
