/*
 * Owns one element per HUD component and drives them all from the enabled bits in m_live. Start
 * makes and initialises the elements and then gives them their settings; after that LogicalUpdate
 * and GraphicalUpdate pass over them in component order. The public switches change the bits, and
 * GraphicalUpdate turns the bits into Show or Hide for each element on every frame, so the bits
 * decide and the elements follow. A component without a factory has a null slot, which is why the
 * loops test each pointer.
 */
#include "Grubs/Hud/HudMan.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Hud/HudBase.h"
#include "Grubs/Hud/HudElements.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(HudMan, BaseManager, XEntityClass, &CLSID_HudMan);

namespace {

// The components whose bits mean something: 0 to 23.
constexpr uint32_t kHudComponentBits = (1u << kHudComponent_Max) - 1;

// What the cinematic bars hide while their bit is set.
constexpr uint32_t kHiddenByBars = 1u << kHudComponent_Timer | 1u << kHudComponent_EquipPanel |
                                   1u << kHudComponent_TeamHealth | 1u << kHudComponent_Wind |
                                   1u << kHudComponent_SpeechBubbles;

// The elements made before any is initialised, in this order.
constexpr uint32_t kConstructionOrder[] = {
    kHudComponent_Timer,        kHudComponent_Wind,          kHudComponent_Power,          kHudComponent_EquipPanel,
    kHudComponent_GadgetIcon,   kHudComponent_EquipNumbers,  kHudComponent_GrubHealth,     kHudComponent_GrubName,
    kHudComponent_GrubArrow,    kHudComponent_Commentary,    kHudComponent_Reticle,        kHudComponent_GrubSelect,
    kHudComponent_TrackerArrows, kHudComponent_Replay,       kHudComponent_HotSeat,        kHudComponent_FuseTime,
    kHudComponent_CrateCollect, kHudComponent_DamageNumbers, kHudComponent_WorldtextItems, kHudComponent_SpeechBubbles,
    kHudComponent_GeneralArrow, kHudComponent_TeamHealth,
};

// The initialisation order; the cinematic bars and the subtitles are made at their turn. The
// elements not named here are initialised after these, in component order.
struct HudInitStep
{
    uint32_t uComponent;
    bool bMakeFirst;
};
constexpr HudInitStep kInitialisationOrder[] = {
    {kHudComponent_GrubName, false},      {kHudComponent_Power, false},        {kHudComponent_GrubHealth, false},
    {kHudComponent_TrackerArrows, false}, {kHudComponent_Replay, false},       {kHudComponent_GadgetIcon, false},
    {kHudComponent_GrubArrow, false},     {kHudComponent_GrubSelect, false},   {kHudComponent_Commentary, false},
    {kHudComponent_EquipPanel, false},    {kHudComponent_FuseTime, false},     {kHudComponent_CrateCollect, false},
    {kHudComponent_DamageNumbers, false}, {kHudComponent_SpeechBubbles, false}, {kHudComponent_EfmvBars, true},
    {kHudComponent_Subtitle, true},       {kHudComponent_GeneralArrow, false}, {kHudComponent_Wind, false},
    {kHudComponent_Timer, false},         {kHudComponent_TeamHealth, false},
};

// The elements a requested reload hands the settings to.
constexpr uint32_t kReloadedComponents = 1u << kHudComponent_EfmvBars | 1u << kHudComponent_SpeechBubbles;

}  // namespace

HudMan::HudMan()
{
    // A second manager is reported and does not replace the first, so the destructor clears the
    // instance pointer only if it is its own.
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    else c_pTheInstance = this;
    m_live.m_Enabled.Set(kHudComponent_Commentary);
    m_live.m_Enabled.Set(kHudComponent_Subtitle);
    m_live.m_Visible = 1;
}

HudMan::~HudMan()
{
    DestroyElements();
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Task object ----------------------------------------------------------------------------------

void HudMan::Start()
{
    // Start may find elements from an earlier start; they are shut down and deleted before their
    // slots are filled again.
    DestroyElements();
    m_live.m_Visible = 1;
    m_live.m_Enabled.ClearAll();
    m_live.m_Hidden.ClearAll();
    m_live.m_Enabled.Set(kHudComponent_Commentary);
    m_live.m_Enabled.Set(kHudComponent_Subtitle);
    CreateElements();
    // Settings come after creation because elements apply them to what Initialise made; the
    // selection arrow, for one, scales its mesh there. Every component is covered, so a reload
    // still waiting is dropped below.
    LoadSettings(kHudComponentBits);
    m_bReloadRequested = false;
}

void HudMan::CreateElements()
{
    const auto Make = [this](uint32_t uComponent) {
        const HudElementFactory pfnMake = g_HudElements[uComponent];
        m_apElements[uComponent] = pfnMake ? pfnMake(m_GrubPositions) : nullptr;
    };
    bool abInitialised[kHudComponent_Max] = {};
    const auto Initialise = [this, &abInitialised](uint32_t uComponent) {
        // This guard lets the last loop of CreateElements run over the whole range: components
        // already initialised in the listed order are passed over, and the rest get their turn.
        if (abInitialised[uComponent]) return;
        abInitialised[uComponent] = true;
        if (m_apElements[uComponent]) m_apElements[uComponent]->Initialise();
    };

    for (uint32_t uComponent : kConstructionOrder) Make(uComponent);
    // The elements receive the address of this block when they are made, but its count is set only
    // here, before the first of them is initialised and could read it.
    m_GrubPositions.Initialise();
    for (const HudInitStep& step : kInitialisationOrder) {
        if (step.bMakeFirst) Make(step.uComponent);
        Initialise(step.uComponent);
    }
    for (uint32_t uComponent = 0; uComponent < kHudComponent_Max; ++uComponent) Initialise(uComponent);
}

void HudMan::DestroyElements()
{
    // The loop variable is a reference to the slot, so the slot itself is nulled. OnKill followed
    // by the destructor therefore deletes each element once.
    for (HudBase*& pElement : m_apElements) {
        if (!pElement) continue;
        pElement->Shutdown();
        delete pElement;
        pElement = nullptr;
    }
}

void HudMan::LoadSettings(uint32_t uComponents)
{
    // The pool reference is held around the whole use of the settings. The pointer's scope is the
    // if statement, so the datum is let go before the pool reference is released.
    QelScript::Datum::AddPoolRef();
    if (const QelPtr<QelScript::Datum> pSettings = QelScript::Datum::Load(kSettingsFile)) {
        for (uint32_t uComponent = 0; uComponent < kHudComponent_Max; ++uComponent) {
            HudBase* pElement = m_apElements[uComponent];
            if (pElement && uComponents >> uComponent & 1u) pElement->LoadSettings(*pSettings);
        }
    }
    QelScript::Datum::ReleasePoolRef();
}

uint32_t HudMan::LogicalUpdate(uint32_t uGameTime)
{
    if (m_bReloadRequested) {
        // Cleared before the load, so one request gives one reload.
        m_bReloadRequested = false;
        LoadSettings(kReloadedComponents);
    }
    for (HudBase* pElement : m_apElements)
        if (pElement) pElement->LogicalUpdate(uGameTime);
    return kUpdateIntervalMs;
}

uint32_t HudMan::GraphicalUpdate(uint32_t uClock)
{
    // Refreshed before the loop so that every element in this pass places itself by the same
    // positions.
    m_GrubPositions.Refresh();
    const uint32_t uEnabled = m_live.m_Visible ? m_live.m_Enabled.GetWord() : 0;
    // The bars mask only this frame's copy of the bits. If the timer and the bars are both
    // enabled, the timer is told to hide, yet its bit in m_Enabled stays set and it shows again
    // once the bars' bit is cleared.
    const uint32_t uShown = uEnabled & (uEnabled >> kHudComponent_EfmvBars & 1u ? ~kHiddenByBars : ~0u);
    const uint32_t uFramed = CameraApp::DrawsFrames() ? ~0u : ~kDrawnOnlyComponents;
    for (uint32_t uComponent = 0; uComponent < kHudComponent_Max; ++uComponent) {
        HudBase* pElement = m_apElements[uComponent];
        // When no frames are drawn, the drawn-only components are passed over entirely: they get
        // neither Show nor Hide, nor an update.
        if (!pElement || !(uFramed >> uComponent & 1u)) continue;
        // Show or Hide comes before the element's own update, so a slide turned round here already
        // steps the new way in this pass.
        if (uShown >> uComponent & 1u) pElement->Show(1);
        else pElement->Hide(1);
        pElement->GraphicalUpdate(uClock);
    }
    return 0;
}

void HudMan::OnKill()
{
    DestroyElements();
}

bool HudMan::IsUsableRun(const HudManLive& run)
{
    // A bit at or above kHudComponent_Max would name a component that has no slot in m_apElements,
    // so such a run is refused.
    return (run.m_Enabled.GetWord() & ~kHudComponentBits) == 0 && (run.m_Hidden.GetWord() & ~kHudComponentBits) == 0 &&
           run.m_Visible <= 1;
}

uint32_t HudMan::RestoreLiveData(const uint8_t* pIn)
{
    HudManLive run;
    // The bytes are copied into a local run because pIn promises no alignment, and so that they
    // can be checked first. A refused run returns 0 before the base class is called, leaving the
    // present data in place. A null pIn skips the check and goes to the base class.
    if (pIn) std::memcpy(&run, pIn, sizeof run);
    if (pIn && !IsUsableRun(run)) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Enabled | m_Hidden) < (1u << kHudComponent_Max) && m_Visible <= 1");
        return 0;
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void HudMan::OnPostRestore()
{
    for (HudBase* pElement : m_apElements)
        if (pElement) pElement->OnRestore();
}

// ---- Components ---------------------------------------------------------------------------------

bool HudMan::CheckComponent(int32_t nComponent)
{
    if (nComponent >= 0 && nComponent < static_cast<int32_t>(kHudComponent_Max)) return true;
    QelAssertFailed(__FILE__, __LINE__, "Component >= 0 && Component < kHudComponent_Max");
    return false;
}

void HudMan::ShowComponent(int32_t nComponent, bool bOn, bool bApply)
{
    if (IsSimulating() || !CheckComponent(nComponent)) return;
    const auto uComponent = static_cast<uint32_t>(nComponent);
    SetEnabled(uComponent, bOn);
    HudBase* pElement = m_apElements[uComponent];
    // The bit is set even when the element is missing or bApply is false. Without bApply the
    // element learns of the change at the next GraphicalUpdate, through its Show or Hide.
    if (!bApply || !pElement) return;
    if (bOn) pElement->Show(0);
    else pElement->Hide(0);
}

void HudMan::SetComponentItem(int32_t nComponent, bool bHide, int32_t nIndex)
{
    if (IsSimulating() || !CheckComponent(nComponent)) return;
    HudBase* pElement = m_apElements[nComponent];
    if (!pElement) return;
    if (bHide) pElement->HideItem(nIndex);
    else pElement->UnhideItem(nIndex);
}

void HudMan::HideAllComponents()
{
    for (uint32_t uComponent = 0; uComponent < kHudComponent_Max; ++uComponent) {
        if (!m_live.m_Enabled.Test(uComponent)) continue;
        SetEnabled(uComponent, false);
        // The mark records that the component was on, so that RestoreHiddenComponents brings back
        // just these. Components that are already off are passed over above and get no mark:
        // hiding twice in a row keeps the marks of the first call.
        m_live.m_Hidden.Set(uComponent);
        if (HudBase* pElement = m_apElements[uComponent]) pElement->Hide(0);
    }
}

void HudMan::RestoreHiddenComponents()
{
    for (uint32_t uComponent = 0; uComponent < kHudComponent_Max; ++uComponent) {
        if (!m_live.m_Hidden.Test(uComponent)) continue;
        SetEnabled(uComponent, true);
        // The mark is used up here, so a second restore does not switch on a component that was
        // turned off in the meantime.
        m_live.m_Hidden.Clear(uComponent);
        if (HudBase* pElement = m_apElements[uComponent]) pElement->Show(0);
    }
}

bool HudMan::IsComponentEnabled(int32_t nComponent) const
{
    // An index out of range simply answers false here and is not reported, unlike in
    // CheckComponent.
    return nComponent >= 0 && nComponent < static_cast<int32_t>(kHudComponent_Max) &&
           m_live.m_Enabled.Test(static_cast<uint32_t>(nComponent));
}

HudBase* HudMan::GetElement(int32_t nComponent) const
{
    // Null can mean an index out of range or a component without an element, so callers must test
    // the result.
    return nComponent >= 0 && nComponent < static_cast<int32_t>(kHudComponent_Max) ? m_apElements[nComponent] : nullptr;
}
