#pragma once
// Every live particle effect of both families, oldest first: an effect joins when it is made and
// leaves when it goes. While the "XPfx" unit runs, one instance answers IXParticleEffects under
// CLSID_XParticleEffects, so the game's pause reaches every effect through its pause count.
// Main thread only; the list holds no references.

#include "app/IXMediaManagers.h"

#include "XBase/QelObject.h"

#include <cstdint>
#include <variant>
#include <vector>

class XPfxEffect;
class XPfxParticleEffect;

class XPfxLiveEffects : public QelObject<IXParticleEffects, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    using Entry = std::variant<XPfxParticleEffect*, XPfxEffect*>;

    XPfxLiveEffects() = default;

    QEL_BEGIN_INTERFACE_MAP(XPfxLiveEffects)
        QEL_INTERFACE_ENTRY(IXParticleEffects)
    QEL_END_INTERFACE_MAP()

    // Pause on every live effect.
    void RaisePauseCounts() override;
    // Resume on every live effect.
    void LowerPauseCounts() override;

    static void Join(Entry effect);
    static void Leave(Entry effect);
    static const std::vector<Entry>& Live();

    // The unit's start and stop: the instance registered under CLSID_XParticleEffects, and revoked.
    static void RegisterService();
    static void RevokeService();
};
