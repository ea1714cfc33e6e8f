/*
 * Keeps one static list of live effects and passes pause and resume calls on to its entries. The
 * list is not part of the service instance, so effects can join and leave whether or not the
 * service is registered.
 */
#include "media/XPfxLiveEffects.h"

#include "media/XPfxEffect.h"
#include "media/XPfxParticleEffect.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XPfxLiveEffects, XPfxLiveEffects, &CLSID_XParticleEffects);

namespace {

std::vector<XPfxLiveEffects::Entry>& LiveList()
{
    // Built on first use, so even an effect made during static initialisation finds it ready.
    static std::vector<XPfxLiveEffects::Entry> s_live;
    return s_live;
}

}  // namespace

void XPfxLiveEffects::RaisePauseCounts()
{
    // Pause must not make or destroy an effect, as changing the vector would break this loop.
    for (const Entry& effect : LiveList()) std::visit([](auto* p) { p->Pause(); }, effect);
}

void XPfxLiveEffects::LowerPauseCounts()
{
    for (const Entry& effect : LiveList()) std::visit([](auto* p) { p->Resume(); }, effect);
}

void XPfxLiveEffects::Join(Entry effect)
{
    LiveList().push_back(effect);
}

void XPfxLiveEffects::Leave(Entry effect)
{
    std::vector<Entry>& live = LiveList();
    // Entries match on both pointer type and address; an effect not in the list is ignored, and
    // erase keeps the others in order.
    const auto it = std::find(live.begin(), live.end(), effect);
    if (it != live.end()) live.erase(it);
}

const std::vector<XPfxLiveEffects::Entry>& XPfxLiveEffects::Live()
{
    return LiveList();
}

void XPfxLiveEffects::RegisterService()
{
    if (!Qelmo::Exists()) return;
    const QelPtr<XPfxLiveEffects> pService(new XPfxLiveEffects);
    Qelmo::Get()->RegisterInstance(CLSID_XParticleEffects, static_cast<IXParticleEffects*>(pService));
}

void XPfxLiveEffects::RevokeService()
{
    if (!Qelmo::Exists()) return;
    if (IXUnknown* pService = Qelmo::Get()->FindInstance(CLSID_XParticleEffects))
        Qelmo::Get()->RevokeInstance(CLSID_XParticleEffects, pService);
}
