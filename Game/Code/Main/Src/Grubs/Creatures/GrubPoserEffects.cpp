// The particle effects that follow the creature: the held gadget's four, the class perk's, the
// slide's, the shield's and the knock-out stars. They are persistent effects of the effects
// manager; the poser keeps their handles and destroys them only through the calls that own them
// (its destructor leaves them to the manager). While the AI simulates nothing is shown.

#include "Grubs/Creatures/GrubPoser.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/EffectsMan.h"

#include <cstring>

namespace {

// The effects manager, or null while the AI simulates or without one.
EffectsMan* PoserEffects()
{
    // Every public call below gives up when this is null, so during simulation the stored handles
    // and locators keep the values they had.
    return g_SimulationMode ? nullptr : EffectsMan::GetInstance();
}

// A stopped effect no longer follows its creature: the manager follows active effects alone.
void StopPoserEffect(EffectsMan& effects, int32_t nHandle)
{
    // A handle of -1 means no effect and is never looked up; a handle the manager no longer knows
    // ends here too.
    BaseParticleEffect* pEffect = nHandle == -1 ? nullptr : effects.GetParticleEffect(nHandle);
    if (!pEffect) return;
    pEffect->Stop();
    effects.DetachEffect(nHandle);
}

// Stopped, destroyed and forgotten.
void DestroyPoserEffect(EffectsMan& effects, int32_t& nHandle)
{
    // The early return makes destroying twice harmless, since the first call leaves -1 in the
    // caller's own field through the reference.
    if (nHandle == -1) return;
    StopPoserEffect(effects, nHandle);
    effects.DestroyParticleEffect(nHandle);
    nHandle = -1;
}

// The stars' and the shield's handles are bytes of the run: every persistent handle fits.
static_assert(EffectsManLive::kMaxParticleEffects <= 128, "a persistent effect handle fits a byte");

// The value -1 comes through the cast unchanged, so the test for no effect works on the byte just
// as on the wide handle.
int8_t ByteHandle(int32_t nHandle)
{
    return static_cast<int8_t>(nHandle);
}

// A byte field cannot bind to the int32_t reference of the other overload, so the handle is
// widened, destroyed there and the resulting -1 written back.
void DestroyPoserEffect(EffectsMan& effects, int8_t& nHandle)
{
    int32_t nWide = nHandle;
    DestroyPoserEffect(effects, nWide);
    nHandle = ByteHandle(nWide);
}

// A persistent effect of the name, -1 for an empty name.
int32_t CreatePoserEffect(EffectsMan& effects, const char* pszName)
{
    return pszName && *pszName ? effects.CreateParticleEffect(pszName) : -1;
}

// Looks the key up with a "?" in front, so "ClassPerkEffectScout" is asked for as
// "?ClassPerkEffectScout". Without an options tree the text stays empty, which CreatePoserEffect
// turns into -1.
XString GlobalText(const char* pszKey)
{
    XString text;
    if (GameOptions::GetTree()) GameOptions::GetText((XString("?") + pszKey).CStr(), text);
    return text;
}

}  // namespace

// ---- The gadget's effects -------------------------------------------------------------------------

void GrubPoser::SetGadgetEffects(const char* const (&names)[4], const char* const (&locators)[4], float fValue,
                                 const char* pszClassPerkEffect, const AvatarHandle& avatar)
{
    EffectsMan* pEffects = PoserEffects();
    if (!pEffects) return;
    // Kept as the fallback for ReanchorGadgetEffect when its caller passes no avatar.
    m_Avatar.Copy(avatar);
    // All four old effects go before the first new one is created, so the two sets never exist
    // side by side.
    for (uint32_t i = 0; i < 4; ++i) DestroyPoserEffect(*pEffects, m_live.m_GadgetEffects[i]);
    for (uint32_t i = 0; i < 4; ++i) {
        m_live.m_GadgetEffects[i] = CreatePoserEffect(*pEffects, names[i]);
        if (locators[i] && *locators[i]) {
            // The locator and value are stored even when there is no gadget mesh yet, so that
            // AttachGadgetEffects can make the attachment later.
            m_live.m_GadgetEffectLocators[i] = Dictionary::Intern(XString(locators[i]));
            m_live.m_GadgetEffectValues[i] = fValue;
            if (m_pGadgetMesh && m_live.m_GadgetEffects[i] != -1)
                pEffects->AttachEffectToNode(m_live.m_GadgetEffects[i], m_pGadgetMesh, locators[i], fValue);
        } else {
            // A negative locator marks an effect that follows the avatar instead of a mesh node;
            // the value left in the slot is not read while it is negative.
            m_live.m_GadgetEffectLocators[i] = -1;
        }
    }
    CreateClassPerkEffect(pszClassPerkEffect, avatar);
}

// Repeats the node attachments from the stored locators on the current gadget mesh. It starts
// nothing, and slots without an effect or a locator are skipped.
void GrubPoser::AttachGadgetEffects()
{
    EffectsMan* pEffects = PoserEffects();
    if (!pEffects || !m_pGadgetMesh) return;
    for (uint32_t i = 0; i < 4; ++i) {
        if (m_live.m_GadgetEffects[i] == -1 || m_live.m_GadgetEffectLocators[i] < 0) continue;
        XString locator;
        Dictionary::GetString(m_live.m_GadgetEffectLocators[i], locator);
        pEffects->AttachEffectToNode(m_live.m_GadgetEffects[i], m_pGadgetMesh, locator.CStr(), m_live.m_GadgetEffectValues[i]);
    }
}

// Starts an existing effect again. Only a slot without a locator is attached to an avatar here,
// and uSlot must be below 4 because it indexes the arrays unchecked.
void GrubPoser::ReanchorGadgetEffect(uint32_t uSlot, const AvatarHandle* pAvatar)
{
    EffectsMan* pEffects = PoserEffects();
    const int32_t nHandle = m_live.m_GadgetEffects[uSlot];
    if (!pEffects || nHandle == -1) return;
    pEffects->StartEffect(nHandle);
    if (m_live.m_GadgetEffectLocators[uSlot] < 0) pEffects->AttachEffect(nHandle, pAvatar ? *pAvatar : m_Avatar, false);
}

// The handle survives the stop, so ReanchorGadgetEffect can start the same effect again;
// SetGadgetEffects is what destroys it.
void GrubPoser::StopGadgetEffect(uint32_t uSlot)
{
    if (EffectsMan* pEffects = PoserEffects()) StopPoserEffect(*pEffects, m_live.m_GadgetEffects[uSlot]);
}

void GrubPoser::StartGadgetLoopEffect(const AvatarHandle& avatar)
{
    ReanchorGadgetEffect(kGadgetEffect_Loop, &avatar);
}

void GrubPoser::StopGadgetLoopEffect()
{
    StopGadgetEffect(kGadgetEffect_Loop);
}

void GrubPoser::StopGadgetEffects()
{
    for (uint32_t i = 0; i < 4; ++i) StopGadgetEffect(i);
}

// ---- The class perk --------------------------------------------------------------------------------

void GrubPoser::CreateClassPerkEffect(const char* pszSoldierEffect, const AvatarHandle& /*avatar*/)
{
    EffectsMan* pEffects = PoserEffects();
    if (!pEffects) return;
    // The old effect goes first whatever the class turns out to be, so a creature whose class has
    // no perk effect ends with -1.
    DestroyPoserEffect(*pEffects, m_live.m_nClassPerkEffect);
    const GrubStats* pStats = GrubStats::GetInstance();
    // Without stats the class is empty and matches none of the names below, so no effect is
    // created.
    const char* pszClass = pStats ? pStats->GetClassRecord(m_live.m_nGrubIndex).m_Text : "";
    XString name;
    if (std::strcmp(pszClass, "Scout") == 0) {
        name = GlobalText("ClassPerkEffectScout");
    } else if (std::strcmp(pszClass, "Scientist") == 0) {
        name = GlobalText("ClassPerkEffectScientist");
    } else if (std::strcmp(pszClass, "Soldier") == 0 && pszSoldierEffect) {
        name = pszSoldierEffect;
    }
    m_live.m_nClassPerkEffect = CreatePoserEffect(*pEffects, name.CStr());
}

void GrubPoser::PlayClassPerkEffect(const AvatarHandle& avatar)
{
    EffectsMan* pEffects = PoserEffects();
    const int32_t nHandle = m_live.m_nClassPerkEffect;
    if (!pEffects || nHandle == -1) return;
    const GrubStats* pStats = GrubStats::GetInstance();
    const char* pszClass = pStats ? pStats->GetClassRecord(m_live.m_nGrubIndex).m_Text : "";
    uint32_t uTime = 0;
    // Classes other than Soldier get a deadline on the game clock: a time of 5000 read at clock
    // 12000 gives 17000. A missing or zero option leaves the previous deadline as it was.
    if (std::strcmp(pszClass, "Soldier") != 0 && GameOptions::GetTree() &&
        XSUCCEEDED(GameOptions::GetUnsigned("?ClassPerkEffectTime", uTime)) && uTime != 0)
        m_live.m_uClassPerkTimeout = GameClock() + uTime;
    pEffects->StartEffectAt(nHandle, m_live.m_SmoothedPosition[0], m_live.m_SmoothedPosition[1]);
    pEffects->AttachEffect(nHandle, avatar, false);
}

// Stopping clears every flag of the effect, the hold the held flag stands for among them.
void GrubPoser::StopClassPerkEffect()
{
    // The handle is kept, so PlayClassPerkEffect can start the same effect again.
    if (EffectsMan* pEffects = PoserEffects()) StopPoserEffect(*pEffects, m_live.m_nClassPerkEffect);
}

// ---- Slide, shield and knock-out ----------------------------------------------------------------

void GrubPoser::StartSlideEffect(const AvatarHandle& avatar)
{
    EffectsMan* pEffects = PoserEffects();
    if (!pEffects || !avatar.IsValid()) return;
    // Created on first use. A second start before StopSlideEffect reuses the handle and restarts
    // the effect at the current smoothed position.
    if (m_live.m_nSlideEffect == -1) m_live.m_nSlideEffect = pEffects->CreateParticleEffect("GrubSlidesFX");
    if (m_live.m_nSlideEffect == -1) return;
    pEffects->StartEffectAt(m_live.m_nSlideEffect, m_live.m_SmoothedPosition[0], m_live.m_SmoothedPosition[1]);
    pEffects->AttachEffect(m_live.m_nSlideEffect, avatar, false);
}

void GrubPoser::StopSlideEffect()
{
    if (EffectsMan* pEffects = PoserEffects()) DestroyPoserEffect(*pEffects, m_live.m_nSlideEffect);
}

void GrubPoser::SetShieldEffect(const AvatarHandle& avatar, bool bOn)
{
    EffectsMan* pEffects = PoserEffects();
    if (!pEffects) return;
    // Switching off comes before the avatar check, so the shield can be removed even when the
    // avatar is no longer valid.
    if (!bOn) {
        DestroyPoserEffect(*pEffects, m_live.m_nShieldEffect);
        return;
    }
    if (!avatar.IsValid()) return;
    if (m_live.m_nShieldEffect == -1) m_live.m_nShieldEffect = ByteHandle(pEffects->CreateParticleEffect("ShieldLoopFX"));
    const int32_t nHandle = m_live.m_nShieldEffect;
    if (nHandle == -1) return;
    pEffects->StartEffectAt(nHandle, m_live.m_SmoothedPosition[0], m_live.m_SmoothedPosition[1]);
    pEffects->AttachEffect(nHandle, avatar, false);
}

void GrubPoser::UpdateKnockOutEffect(const AvatarHandle& avatar)
{
    EffectsMan* pEffects = PoserEffects();
    // Repeated calls do nothing while the stars exist. If creation fails the handle stays -1, and
    // the next call tries again.
    if (!pEffects || m_live.m_nKnockOutEffect != -1) return;
    const int32_t nHandle = pEffects->CreateParticleEffect("KnockOutLoopFX");
    m_live.m_nKnockOutEffect = ByteHandle(nHandle);
    if (nHandle == -1) return;
    // The stars start at the avatar's own position, not the smoothed one the other effects use,
    // and at the origin when the avatar is not valid.
    const XVector2f at = avatar.IsValid() ? avatar.GetPosition() : XVector2f{0.0f, 0.0f};
    pEffects->StartEffectAt(nHandle, at.x, at.y);
    pEffects->AttachEffect(nHandle, avatar, false);
}

void GrubPoser::DestroyKnockOutEffect()
{
    // Resetting the handle to -1 is what lets UpdateKnockOutEffect create the stars again.
    if (EffectsMan* pEffects = PoserEffects()) DestroyPoserEffect(*pEffects, m_live.m_nKnockOutEffect);
}
