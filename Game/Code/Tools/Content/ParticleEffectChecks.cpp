/*
 * Plays a particle effect through its first second without a screen and reports one that shows
 * nothing, and holds the effect names a bundle contains against those the game plays.
 * CheckParticleEffectRuns finds the effect at the instance's mesh root, steps it with
 * RunParticleEffect and stops it again; CheckParticleEffectBundle hands the bundle's mesh names to
 * CheckPlayedEffectNames.
 */
#include "Content/ParticleEffectChecks.h"

#include "Content/BundleContent.h"
#include "Content/ParticleEffectNames.h"

#include "media/XPfxParticleEffect.h"

#include "XRm/XMeshInstance.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Any start of the clock: the effect counts from its first update.
constexpr float kRunStartSeconds = 10.0f;
constexpr float kFrameSeconds = 1.0f / 30.0f;

}  // namespace

XPfxParticleEffect* FindInstanceParticleEffect(XMeshInstance& instance)
{
    return QelDynamicCast<XPfxParticleEffect>(static_cast<XContainer*>(instance.GetMeshRoot()));
}

int32_t RunParticleEffect(XPfxParticleEffect& effect, uint32_t uFrames)
{
    effect.Attach();
    effect.Stop();
    effect.Start();
    int32_t nMost = 0;
    bool bDrawn = false;
    for (uint32_t n = 0; n < uFrames; ++n) {
        effect.Update(kRunStartSeconds + static_cast<float>(n) * kFrameSeconds);
        nMost = std::max(nMost, effect.GetParticleCount());
        bDrawn = bDrawn || effect.WantsDraw();
    }
    // An effect that held particles but never asked to be drawn also answers 0, so the caller
    // needs one test for both failures.
    return bDrawn ? nMost : 0;
}

void CheckParticleEffectRuns(XMeshInstance& instance, const char* pszBundle, const char* pszResource)
{
    XPfxParticleEffect* pEffect = FindInstanceParticleEffect(instance);
    if (!pEffect) return;
    const int32_t nMost = RunParticleEffect(*pEffect, 30);
    pEffect->StopAndDisable();
    if (nMost > 0) return;
    QelAssertFailed(__FILE__, __LINE__,
                    (std::string(pszBundle) + ": the particle effect " + pszResource + " makes no particle").c_str());
}


void CheckParticleEffectBundle(const char* pszName, const char* pszSource)
{
    CheckBundle(pszName);
    const std::set<std::string> names = ReadMeshNames(pszName);
    // Takes off the file name and then its folder: "content/bundles/A.txt" gives "content".
    const std::filesystem::path content = std::filesystem::path(pszSource).parent_path().parent_path();
    CheckPlayedEffectNames(content, std::vector<std::string>(names.begin(), names.end()));
}
