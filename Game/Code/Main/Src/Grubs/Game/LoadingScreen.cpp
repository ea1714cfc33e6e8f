/*
 * Keeps frames and audio going during blocking loads and counts nested requests to show the
 * screen. The first Show builds or reveals the screen, chooses what it displays and mutes the
 * effects, and the Hide that brings the count back to 0 undoes this. Between them the resource
 * manager's callback reaches the instance through a static pointer and runs Update, which limits
 * its own rate by the clock. Tips are separate: InitTips joins and counts them once, and PickTip
 * cuts one out of the joined string.
 */
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/Datum.h"
#include "XRm/XGraphicalResourceManager.h"
#include "app/QelAppServices.h"
#include "app/TaskManager.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"

#include <cstring>

namespace {

constexpr char kTipSeparator = '&';

// The text of a key; null when the tables hold none (the lookup then answers the key itself).
const char* LoadingScreenText(const char* pszKey)
{
    const char* pszText = Gui::TextLibImpl::Lookup(pszKey);
    return pszText && std::strcmp(pszText, pszKey) != 0 ? pszText : nullptr;
}

uint32_t CountTipSeparators(const XString& tips)
{
    uint32_t uCount = 0;
    for (const char* p = tips.CStr(); *p; ++p)
        if (*p == kTipSeparator) ++uCount;
    return uCount;
}

}  // namespace

const LoadingScreen::Creature LoadingScreen::kCreatures[kCreatureCount] = {
    {"Bison", "Run"}, {"Goat", "RunGoat"}, {"Skunk", "Run"}, {"Wanderer", "Walk"}, {"Mole", "WalkUp"},
};

void LoadingScreen::SetClock(Clock pfnNow)
{
    c_pfnClock = pfnNow;
}

uint32_t LoadingScreen::Now()
{
    return c_pfnClock ? c_pfnClock() : Win32Timer::GetElapsedMilliseconds();
}

LoadingScreen::LoadingScreen()
{
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
    // The callback is a static function that looks the instance up at each call, so it does
    // nothing once the destructor has cleared the pointer.
    if (XGraphicalResourceManager* pGrm = XGraphicalResourceManager::GetInstancePtr())
        pGrm->SetProgressCallback(&LoadingScreen::OnLoadCallback);
    m_uNextFrameTime = Now();
}

LoadingScreen::~LoadingScreen()
{
    QELASSERT(m_RefCount == 0);
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void LoadingScreen::Show(bool bWithBackground, bool bFromMatchSpec)
{
    // Only the show that finds the count at 0 goes on; the arguments of a nested show have no
    // effect.
    if (m_RefCount++ != 0) return;
    if (!m_Screen) {
        Gui::BaseItem::Create(nullptr, m_Screen, Gui::Hash::Of(kScreenName));
        // The screen draws once it is in the GUI's tree.
        if (m_Screen) FeGetGuiRootGrid().AddChild(Gui::Ref<Gui::BaseItemImpl>(m_Screen));
    }
    if (m_Screen) m_Screen->SetFlags(Gui::kBaseFlag_Shown, 0);
    ShowCreatures();
    if (bWithBackground) ShowBackground(bFromMatchSpec);
    MuteEffects();
    // Makes the first frame due at once and measures its animation step from here, not from the
    // last frame of an earlier sequence.
    m_uLastFrameTime = m_uNextFrameTime = Now();
}

void LoadingScreen::ShowCreatures()
{
    // The remainder is an index from 0 to 4: at 12348 ms it is 3, the Wanderer.
    m_uCreature = Now() % kCreatureCount;
    for (uint32_t i = 0; i < kCreatureCount; ++i) {
        const Gui::Ref<Gui::BaseItemImpl> pItem = m_Screen.FindPath(kCreatures[i].pszItem);
        if (!pItem) continue;
        // The others must be hidden explicitly, because the screen is kept between sequences and
        // the previous choice would still be showing.
        if (i != m_uCreature) {
            pItem->SetFlags(0, Gui::kBaseFlag_Shown);
            continue;
        }
        pItem->SetFlags(Gui::kBaseFlag_Shown, 0);
        // The chosen creature runs its clip, looped at its own rate, from the item's first draw.
        // Our loading models are made in profile (their roots turned in their sources), so the
        // item itself turns them no further.
        const Gui::Ref<Gui::MeshItemImpl> pMesh(pItem);
        Gui::Text clip;
        clip.FromString(kCreatures[i].pszClip);
        pMesh.SetAnim(clip, true, 1.0f);
    }
}

void LoadingScreen::ShowBackground(bool bFromMatchSpec)
{
    const Gui::Ref<Gui::MeshItemImpl> pBacking(m_Screen.FindPath(kBackgroundItem));
    if (!pBacking) return;
    // Before the first landscape is chosen (the first match after the start) no theme is known.
    if (!bFromMatchSpec && !LandGen::HasLandData()) return;
    const uint32_t uThemeHash = bFromMatchSpec ? MatchSpec::GetCurrentRoundThemeHash() : LandGen::GetThemeHash();
    const QelScript::Datum* pTheme = ResourceGroupMan::GetThemeGroup(uThemeHash);
    // Each early return leaves the backing with the model it already had.
    if (!pTheme) return;
    XString model;
    model.Format("Loading%s", pTheme->GetName().CStr());
    Gui::Text name;
    name.FromString(model.CStr());
    pBacking.SetMeshName(name);
}

void LoadingScreen::MuteEffects()
{
    SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
    if (!pSounds) return;
    // Read before the volume is set to 0, since Hide writes this value back. A nested show must
    // not get here: it would save the muted 0, and the last hide would then leave the effects
    // silent.
    m_fSavedEffectsVolume = pSounds->GetSFXVolume();
    pSounds->SetVolumes(-1.0f, 0.0f, -1.0f, -1.0f);
}

void LoadingScreen::Hide()
{
    --m_RefCount;
    if (m_RefCount < 0) {
        // An unpaired hide must not leave the count below 0, or no later show would show.
        QelAssertFailed(__FILE__, __LINE__, "m_RefCount >= 0");
        m_RefCount = 0;
        return;
    }
    if (m_RefCount != 0 || !m_Screen) return;
    m_Screen->SetFlags(0, Gui::kBaseFlag_Shown);
    SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
    if (m_fSavedEffectsVolume != kNoVolumeSaved && pSounds) pSounds->SetVolumes(-1.0f, m_fSavedEffectsVolume, -1.0f, -1.0f);
}

void LoadingScreen::HideAll()
{
    if (m_RefCount <= 0) return;
    // Whatever the count was, 1 makes the following Hide take the path of the last hide: a count
    // of 3 goes to 1 and then to 0.
    m_RefCount = 1;
    Hide();
}

void LoadingScreen::InitTips()
{
    QELASSERT(!m_bTipsInitialised);
    const char* pszTips = LoadingScreenText(kTipsKey);
    if (!pszTips) QelAssertFailed(__FILE__, __LINE__, "m_pAllTipsString");
    m_AllTips = pszTips ? pszTips : "";
    if (const char* pszPcTips = LoadingScreenText(kPcTipsKey); pszPcTips && *pszPcTips) {
        m_AllTips = m_AllTips + "&" + pszPcTips;
    }
    // The separator stands between tips, so there is one tip more than separators: "A&B" joined
    // with "C" gives "A&B&C", two separators and three tips.
    m_uTipCount = m_AllTips.IsEmpty() ? 0 : CountTipSeparators(m_AllTips) + 1;
    m_bTipsInitialised = true;
}

XString LoadingScreen::PickTip() const
{
    TaskManager* pTasks = TaskManager::GetInstance();
    if (!m_bTipsInitialised || m_uTipCount == 0 || !pTasks) return XString();
    // The number of separators to pass, from 0 to the tip count less one. With "A&B&C" and 1, the
    // loop stops just after the first separator and the result is "B".
    uint32_t uSkip = pTasks->GraphicalRandomBelow(m_uTipCount);
    const char* pszStart = m_AllTips.CStr();
    while (uSkip > 0 && *pszStart) {
        if (*pszStart++ == kTipSeparator) --uSkip;
    }
    const char* pszEnd = std::strchr(pszStart, kTipSeparator);
    // The last tip has no separator after it and runs to the end of the string.
    return pszEnd ? XString(pszStart, static_cast<uint32_t>(pszEnd - pszStart)) : XString(pszStart);
}

void LoadingScreen::FadeOut()
{
    if (FadeMan* pFades = FadeMan::GetInstance()) pFades->StartColourFade({0, 0, 0, 0}, {0, 0, 0, 1}, kFadeMs, kFadeLayer);
}

void LoadingScreen::FadeIn()
{
    // Starts at the opaque black where FadeOut ends, so the two join without a jump.
    if (FadeMan* pFades = FadeMan::GetInstance()) pFades->StartColourFade({0, 0, 0, 1}, {0, 0, 0, 0}, kFadeMs, kFadeLayer);
}

void LoadingScreen::OnLoadCallback(uint32_t, uint32_t)
{
    if (c_pTheInstance) c_pTheInstance->Update();
}

// Does not look at the show count: a due call steps the audio and draws even while the loading
// screen is hidden.
void LoadingScreen::Update()
{
    const uint32_t uNow = Now();
    if (uNow < m_uNextFrameTime) return;
    QelHelp::QelTaskAppBase* pApp = QelHelp::QelTaskAppBase::GetTaskApp();
    // Comes before the render manager is looked up, so sound goes on when there is none.
    if (pApp && pApp->GetAudioManager()) pApp->GetAudioManager()->Update(kAudioStepMs);
    IXRenderManager* pRender = QelGetRenderManager();
    if (!pRender) return;
    uint32_t uStep = uNow - m_uLastFrameTime;
    // A loading step that blocked for 700 ms still moves the animation by only 20 ms, so the
    // creature pauses instead of leaping ahead.
    if (uStep > kMaxFrameStepMs) uStep = kMaxFrameStepMs;
    if (pApp && (pApp->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayRenderingEnabled)) pRender->Render(uStep);
    m_uLastFrameTime = uNow;
    // The clock is read again so that drawing time does not use up the interval: a frame begun at
    // 1000 and finished at 1030 puts the next at 1080 with an interval of 50, not at 1050.
    m_uNextFrameTime = Now() + static_cast<uint32_t>(GameApp::GetSwitches().m_LoadingScreenUpdateTime);
}
