/*
 * Drives the title screen from the pump events of one GUI item. Each pump runs the current logic
 * step, then the current graphical step, then the logo's counter; both steps are member-function
 * pointers, and a step moves the flow on by storing the next one. The sign-in settles the user and
 * gamer in m_Peep and m_Gamer, waits for the save manager, locks the UI and swaps the graphical
 * step for the fly-out. The end of the fly-out clears both pointers, gives the lock back and
 * leaves for the main menu or the intro. Reset puts this state back to the start.
 */
#include "Grubs/Menus/ScreenTitleHandler.h"

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Game/EffectsHelper.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Menus/PlayableIntroHelper.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XS/XCamera.h"

#include "XBase/QelAssert.h"
#include "XBase/SystemDescription.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr XVector3f kTitleRestOffset{-360.0f, -84.0f, -3685.0f};
// Added to the offset over the whole fly-out: from rest, z goes from -3685 to -2685 while x and y
// hold still.
constexpr XVector3f kFlyOutTravel{0.0f, 0.0f, 1000.0f};
// Where the front end's light stands from the camera, and where it points from there.
constexpr XVector3f kFrontEndLightOffset{-209.0f, -42.0f, -230.0f};
constexpr XVector3f kFrontEndLightDirection{192.0f, 707.0f, 2.0f};
constexpr const char* kTitleSceneLayers = "Main:GuiBackground,ForegroundShadow:Shadow";
constexpr const char* kLogoCue = "Fracas/Frontend/FE_HalberdLogo";
constexpr float kMainMenuSeconds = 0.3f;
// UpdateLogo counts up to this value by one a pump, so the logo starts on the fifth pump after a
// reset.
constexpr int32_t kLogoStartState = 5;
// The front end's presence while a player is in its menus.
constexpr uint32_t kFrontEndPresence = 1;

// Each creature: its class, and the locator of the panel it stands on.
struct TitleCreature
{
    const char* pszItem;
    const char* pszClass;
    const char* pszLocator;
};
// Row i belongs to m_Creatures[i]; FindCreatures and PlaceCreatures both rely on that. A row more
// than kCreatureCount does not compile, while a row fewer would leave null names in the last
// entry.
constexpr TitleCreature kTitleCreatures[ScreenTitleHandler::kCreatureCount] = {
    {"GrubMesh1", "Soldier", "SoldierLocator"},
    {"GrubMesh2", "Scout", "ScoutLocator"},
    {"GrubMesh3", "Heavy", "HeavyLocator"},
    {"GrubMesh4", "Scientist", "ScientistLocator"},
};
constexpr const char* kCreatureRestAnim = "PressStart";
constexpr const char* kCreaturePressedAnim = "PressStartEnd";

XVector3f Sum(const XVector3f& a, const XVector3f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Gives a at t = 0 and b at t = 1. t is not clamped, so the caller keeps it in that range.
XVector3f Blend(const XVector3f& a, const XVector3f& b, float t)
{
    return {a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t};
}

// An option that cannot be read counts as off.
bool IsOptionOn(const char* pszPath)
{
    bool bValue = false;
    return XSUCCEEDED(GameOptions::GetBool(pszPath, bValue)) && bValue;
}

// The title is skipped for the script editor, and for a developer start that names its match.
bool IsTitleSkipped()
{
    if (IsOptionOn("?ScriptEditor")) return true;
    if (!IsOptionOn("?AutoExec")) return false;
    XString level;
    const QelScript::Datum* pQuickGame = nullptr;
    // "?AutoExec" alone does not skip the title: it takes a non-empty "?Level" or the mere
    // presence of "?QuickGame", whose value is not looked at.
    return (XSUCCEEDED(GameOptions::GetText("?Level", level)) && !level.IsEmpty()) ||
           XSUCCEEDED(GameOptions::FindOption("?QuickGame", pQuickGame));
}

// Falls back to the origin without an app or a GUI camera, so the scene can still be placed.
XVector3f RenderViewPosition()
{
    const GameApp* pApp = GameApp::Get();
    const XCamera* pCamera = pApp ? pApp->GetGuiCamera() : nullptr;
    return pCamera ? pCamera->GetPosition() : XVector3f{0.0f, 0.0f, 0.0f};
}

// No save manager counts as not busy; otherwise StepSettle would wait for ever in a game that has
// none.
bool IsSaveManagerBusy()
{
    const SaveGameMan* pSaves = SaveGameMan::GetInstance();
    return pSaves && !pSaves->IsIdle();
}

// The save manager holds the gamer and reads its save ("?ForceSaveOnBoot": writes it), unless
// "?AutoLoad" says no; without a save manager the save stays as the game holds it.
void StartGamerSave(const QelPlatform::Gamer& gamer)
{
    SaveGameMan* pSaves = SaveGameMan::GetInstance();
    if (!pSaves) return;
    if (!pSaves->IsGamerRegistered(gamer)) pSaves->AddGamer(gamer);
    // Loading is the default: it is left out only when "?AutoLoad" can be read and is false.
    // "?ForceSaveOnBoot" is asked first, so with both options set the save is written and not
    // read.
    bool bAutoLoad = true;
    if (IsOptionOn("?ForceSaveOnBoot")) pSaves->SaveGamerData(gamer);
    else if (XFAILED(GameOptions::GetBool("?AutoLoad", bAutoLoad)) || bAutoLoad) pSaves->LoadGamer(gamer, true);
}

ScreenTitleHandler::LocalTime SystemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_hour, parts.tm_min};
}

// Hands out a reference to one static pointer, so SetLocalClock can assign through it. The choice
// holds for later handlers too, not just the present one.
ScreenTitleHandler::LocalClock& TitleLocalClock()
{
    static ScreenTitleHandler::LocalClock s_pfnClock = &SystemLocalTime;
    return s_pfnClock;
}

ScreenTitleHandler::IntroBuilder& TitleIntroBuilder()
{
    static ScreenTitleHandler::IntroBuilder s_pfnBuilder = &PlayableIntroHelper::Start;
    return s_pfnBuilder;
}

// The hour a play starts in, to the nearest hour ("%02d:00"): 23:30 and later count as 00:00.
std::string PlayHourName(int32_t nHour, int32_t nMinute)
{
    char szHour[8];
    // The half hour rounds up: 14:29 gives "14:00" and 14:30 gives "15:00". The remainder turns 23
    // + 1 = 24 into 0, and the five characters and their terminator fit the buffer.
    std::snprintf(szHour, sizeof szHour, "%02d:00", (nHour + (nMinute > 29 ? 1 : 0)) % 24);
    return szHour;
}

// The driver's vendor and card as start-up detected them; empty (and so not sent) before that.
std::string GraphicsCardText()
{
    const GameApp* pApp = GameApp::Get();
    const QelPtr<GFXRendererOptions::RendererOptions> pOptions = pApp ? pApp->GetRendererOptions() : nullptr;
    if (!pOptions || (pOptions->GetVendor().IsEmpty() && pOptions->GetCardName().IsEmpty())) return {};
    return std::string(pOptions->GetVendor().CStr()) + " " + pOptions->GetCardName().CStr();
}

// Adds one to a counter. For the reports, the counted value is itself the stat's name: a
// processor's name is the stat and "PC_CPU" its group.
void SendIncrement(IXAnalyticsManager* pAnalytics, const QelPlatform::Gamer& gamer, const char* pszStat,
                   const char* pszGroup)
{
    pAnalytics->Metric(gamer.GetGamerCode(), pszStat, pszGroup, 1, IXAnalyticsManager::kStorage_Increment);
}

Gui::Text TitleText(const char* pszText)
{
    Gui::Text text;
    text.FromString(pszText);
    return text;
}

// The first argument of SetFlags turns flags on and the second turns them off. A null item is
// ignored, so callers can pass a reference that found nothing.
void SetShown(Gui::BaseItemImpl* pItem, bool bShown)
{
    if (!pItem) return;
    if (bShown) pItem->SetFlags(Gui::kBaseFlag_Shown, 0);
    else pItem->SetFlags(0, Gui::kBaseFlag_Shown);
}

}  // namespace

ScreenTitleHandler::ScreenTitleHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    if (!m_Screen) return;
    // The handler is in place before Reset queues the first pump, which has to arrive at OnEvent.
    m_Screen->SetHandler(&OnEvent);
    m_Screen->SetFlags(Gui::kBaseFlag_Focusable, 0);
    Reset();
}

ScreenTitleHandler::~ScreenTitleHandler()
{
    // The observer was added with this object as its context, so leaving it registered would let a
    // later state change call into a destroyed handler.
    if (m_bIntroObserved)
        if (GameState* pState = GameState::Get()) pState->RemoveObserver(&OnIntroStateChanged);
    // True only when the screen goes away during the fly-out; EndFlyOut has cleared the flag
    // otherwise, so the lock is given back once.
    if (m_bUiLocked) Platform::UnlockUi();
    if (c_pTheInstance != this) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    // Cleared only while it still points here, so an older handler's end does not wipe out a newer
    // one's entry.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

FeBaseScreenHandler* ScreenTitleHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                const FeScreenArgs&)
{
    return new ScreenTitleHandler(Parent, uName);
}

// Finds the step by comparing the stored pointer with each row. A null pointer matches none and
// reads as kIdle, and so would a new step that is not added to this table.
ScreenTitleHandler::SignInStep ScreenTitleHandler::GetSignInStep() const
{
    const std::pair<Step, SignInStep> steps[] = {
        {&ScreenTitleHandler::StepWaitPlatform, SignInStep::kWaitPlatform},
        {&ScreenTitleHandler::StepWaitStart, SignInStep::kWaitStart},
        {&ScreenTitleHandler::StepWaitPortal, SignInStep::kWaitPortal},
        {&ScreenTitleHandler::StepFinishSignIn, SignInStep::kFinishSignIn},
        {&ScreenTitleHandler::StepSettle, SignInStep::kSettle},
        {&ScreenTitleHandler::StepWatchPortal, SignInStep::kWatchPortal},
    };
    for (const auto& [pfnStep, eStep] : steps)
        if (m_pfnLogicStep == pfnStep) return eStep;
    return SignInStep::kIdle;
}

void ScreenTitleHandler::SetLocalClock(LocalClock pfnClock)
{
    TitleLocalClock() = pfnClock ? pfnClock : &SystemLocalTime;
}

// Unlike the clock, a null builder is stored as it is; StartPlayableIntro then goes straight to
// the main menu.
void ScreenTitleHandler::SetIntroBuilder(IntroBuilder pfnBuilder)
{
    TitleIntroBuilder() = pfnBuilder;
}

bool ScreenTitleHandler::OnEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The data is read back as the base class pointer and only then cast down, with a check, to
    // this class. Pump events also go on to the base handler after Pump has run.
    auto* pHandler = reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData());
    if (pEvent->GetKind() == Gui::kEvent_Pump)
        if (auto* pTitle = dynamic_cast<ScreenTitleHandler*>(pHandler)) pTitle->Pump();
    return FeBaseScreenHandler::OnGuiEvent(pHandler, pItem, pEvent);
}

void ScreenTitleHandler::Pump()
{
    // The logic step runs before the graphical one, so a fly-out started by StepSettle counts its
    // first frame in the same pump.
    if (m_pfnLogicStep) (this->*m_pfnLogicStep)();
    // Each pump asks for the next, which keeps the steps going; the flag check avoids queuing a
    // second one while one is waiting.
    if (m_Screen && !m_Screen->AreAnyFlags(Gui::kBaseFlag_PumpPending)) m_Screen->QueuePump();
    // The one place the graphical step runs.
    if (m_pfnGraphicalStep) (this->*m_pfnGraphicalStep)();
    UpdateLogo();
}

void ScreenTitleHandler::Reset()
{
    // Set before the skip check, because TakeDefaultPeep clears it again and the end of this
    // method reads that as "title skipped".
    m_pfnLogicStep = &ScreenTitleHandler::StepWaitPlatform;
    m_LogoState = 0;
    m_Screen.QueuePump();
    m_Shake = {0.0f, 0.0f, 0.0f};
    const bool bSkipped = IsTitleSkipped();

    m_Title.Assign(m_Screen.FindPath("Start.Title").GetObject());
    if (m_Title) {
        Gui::Text text;
        text.SetFromId(Gui::Hash::Of("Gui.Title.StartEnter"));
        m_Title->SetText(text);
        // Pulse works out each colour from this kept copy and not from the item's last colour, so
        // the changes do not add up from pump to pump.
        m_TitleColour = m_Title->GetColour();
        SetShown(m_Title.Get(), true);
    }
    m_LogoPanel.Assign(m_Screen.FindPath("Start.Panel").GetObject());
    SetShown(m_Screen.Get(), true);
    FindCreatures();

    m_Peep = kInvalidPeep;
    m_Gamer = QelPlatform::Gamer();
    for (uint32_t uPeep = 0; uPeep < kMaxPeeps; ++uPeep) UserMan::RemovePeep(uPeep);
    UserMan::ResetAllBinders();
    // Must follow the loop that removes every peep, or the default peep would be removed as soon
    // as it was made.
    if (bSkipped) TakeDefaultPeep();

    // The camera's position is read once here; the scene and the light are placed from this copy
    // until the next Reset.
    m_ViewPosition = RenderViewPosition();
    m_BasePosition = m_ViewPosition;
    m_Offset = kTitleRestOffset;
    m_FlyOutEnd = m_Offset;
    m_Target = {0.0f, 0.0f, 0.0f};
    m_pBackground = nullptr;
    // The scene may not come about; the pointer then stays null, and the code that uses it checks
    // for that.
    Gui::RenderAccess::CreateInstanceIn(kBackgroundName, kTitleSceneLayers, IID_IXMeshInstance, m_pBackground);
    if (m_pBackground) m_pBackground->SetActive(true);
    PlaceBackground();

    m_pfnGraphicalStep = &ScreenTitleHandler::StepCameraAndPulse;
    SetUpScene();
    // A null step means the default peep was taken: there is no title to animate, so the graphical
    // step and the scene are dropped at once.
    if (!m_pfnLogicStep) {
        m_pfnGraphicalStep = nullptr;
        m_pBackground = nullptr;
    }
}

// ---- Sign-in -------------------------------------------------------------------------------------

void ScreenTitleHandler::TakeDefaultPeep()
{
    // Takes the PC user without a start press, either for a skipped title or when discovery cannot
    // be entered. No gamer is signed in on this path.
    UserMan::LeaveDiscovery();
    m_Peep = UserMan::CreatePcPeep();
    if (m_Peep != kInvalidPeep) UserMan::SetPrincipal(m_Peep);
    // No step follows, so neither the portal wait nor the fly-out comes after this; only Reset
    // starts the chain again.
    m_pfnLogicStep = nullptr;
}

// The start press is listened for only once the platform is up: every free user slot listens
// meanwhile, and a game that never brings the platform up (the match tool) keeps its slots free.
void ScreenTitleHandler::StepWaitPlatform()
{
    if (Platform::GetMatron().GetResult() != kResult_Running || Platform::GetBridge().GetResult() != kResult_Running)
        return;
    // Discovery is entered only when it is not running already and no peep is active. A peep kept
    // from an earlier attempt therefore does not have to be found again.
    if (!UserMan::IsDiscovering() && !UserMan::IsPeepActive(m_Peep) && XFAILED(UserMan::EnterDiscovery())) {
        TakeDefaultPeep();
        return;
    }
    m_pfnLogicStep = &ScreenTitleHandler::StepWaitStart;
}

void ScreenTitleHandler::StepWaitStart()
{
    const QelPlatform::Bridge bridge = Platform::GetBridge();
    if (bridge.GetResult() != kResult_Running) {
        m_pfnLogicStep = &ScreenTitleHandler::StepWaitPlatform;
        return;
    }
    const GameState* pState = GameState::Get();
    if (!pState || !pState->IsNotifiedState(GameState::kGameState_FrontEnd)) return;
    // A peep that is still active, as after a storage failure, goes straight on to the sign-in
    // without a new press.
    if (!UserMan::IsPeepActive(m_Peep)) {
        m_Peep = UserMan::DiscoverUser();
        if (!UserMan::IsPeepActive(m_Peep)) return;
    }
    StartSignIn();
}

void ScreenTitleHandler::StartSignIn()
{
    UserMan::LeaveDiscovery();
    const int32_t nGuiUser = UserMan::MapUserToGui(m_Peep);
    // A negative mapping means no GUI user and becomes ~0u, the same value GoToMainMenu passes on.
    m_GuiUser = nGuiUser < 0 ? ~0u : static_cast<uint32_t>(nGuiUser);
    FePlaySoundCue(kFeCue_Select);
    PlayCreatures(kCreaturePressedAnim, false);
    // With a portal already there, the peep's own gamer is taken. Otherwise one is opened with the
    // bridge's first login, or else the login of the peep's gamer, and StepFinishSignIn fills an
    // empty m_Gamer from the portal's list.
    const QelPlatform::Portal portal = Platform::GetPortal();
    if (portal) {
        m_Gamer = UserMan::GetPeepGamer(m_Peep);
    } else {
        const QelPlatform::Bridge bridge = Platform::GetBridge();
        const QelPlatform::Login login =
            bridge.GetLoginCount() > 0 ? bridge.GetLogin(0) : UserMan::GetPeepGamer(m_Peep).GetLogin();
        // Without a valid login the portal is still opened, with an empty list.
        Platform::OpenPortal(login ? std::vector<QelPlatform::Login>{login} : std::vector<QelPlatform::Login>{});
    }
    m_pfnLogicStep = &ScreenTitleHandler::StepWaitPortal;
}

void ScreenTitleHandler::StepWaitPortal()
{
    const QelResult Result = Platform::GetPortal().GetResult();
    if (Result == kResult_Pending) return;
    if (Result == kResult_Running) {
        m_pfnLogicStep = &ScreenTitleHandler::StepFinishSignIn;
        return;
    }
    // Any result other than pending or running drops the users, so the next attempt needs a new
    // press. A storage failure in StepFinishSignIn keeps the peep instead.
    ResetUsers();
    m_pfnLogicStep = &ScreenTitleHandler::StepWaitPlatform;
}

// Forgets the user so that StepWaitPlatform can enter discovery again. It leaves the logic step
// alone; the callers set that themselves.
void ScreenTitleHandler::ResetUsers()
{
    m_Peep = kInvalidPeep;
    m_Gamer = QelPlatform::Gamer();
    for (uint32_t uPeep = 0; uPeep < kMaxPeeps; ++uPeep) UserMan::RemovePeep(uPeep);
    UserMan::ResetAllBinders();
}

void ScreenTitleHandler::StepFinishSignIn()
{
    const QelResult Result = Platform::GetStorage().GetResult();
    if (Result == kResult_Pending) return;
    if (Result != kResult_Running) {
        m_pfnLogicStep = &ScreenTitleHandler::StepWaitPlatform;
        return;
    }
    std::vector<QelPlatform::Gamer> gamers;
    Platform::GetPortal().GetGamers(gamers);
    // Takes the first gamer only when none is known yet; one known from StartSignIn is kept and
    // must be matched below.
    if (!m_Gamer && !gamers.empty()) m_Gamer = gamers.front();
    QelPlatform::Gamer chosen;
    // The gamer must be in the portal's present list, matched by its code. If m_Gamer is A and the
    // list holds only B, nothing is chosen and the sign-in starts over.
    for (const QelPlatform::Gamer& gamer : gamers)
        if (m_Gamer && gamer.GetGamerCode() == m_Gamer.GetGamerCode()) chosen = gamer;
    if (!chosen) {
        // Without a gamer the saves, the presence and the reports would go nowhere: start again.
        QelAssertFailed(__FILE__, __LINE__, "Gamer.IsValid()");
        ResetUsers();
        m_pfnLogicStep = &ScreenTitleHandler::StepWaitPlatform;
        return;
    }
    m_Gamer = chosen;
    // The peep plays the gamer before the save is read: a new player's first data goes to every
    // active peep as its gamer's, so a peep no pad binding gave a gamer must have it by then.
    UserMan::GiveGamer(m_Peep, m_Gamer);
    UserDataCache::LoadAIStables();
    StartGamerSave(m_Gamer);
    Platform::SetNamedValue(m_Gamer, "FrontEndArea", "FrontEndGeneral");
    PresenceHelper::SetPresenceMode(kFrontEndPresence);
    PresenceHelper::SetPresence(m_Gamer);
    ShowTitle(false);
    m_SettleCountdown = kSettlePasses;
    m_pfnLogicStep = &ScreenTitleHandler::StepSettle;
}

void ScreenTitleHandler::StepSettle()
{
    // Checked ahead of the waits below, so a portal lost during a long save still brings the title
    // back.
    if (Platform::GetPortal().GetResult() != kResult_Running) {
        ShowTitle(true);
        ResetUsers();
        m_pfnLogicStep = &ScreenTitleHandler::StepWaitPlatform;
        return;
    }
    // The fly-out takes the UI lock: a screen change under way, or anyone else's lock, is waited out.
    if (IsSaveManagerBusy() || FeIsTransitioning() || Platform::IsUiLocked()) return;
    // With kSettlePasses at 2, the first free pump lowers the count to 1 and returns, and the
    // second reaches 0 and goes on. Busy pumps neither lower the count nor start it again.
    if (--m_SettleCountdown > 0) return;
    // Comes after the save manager has gone idle, because the report compares its values with
    // specs kept for the gamer and replaces them.
    ReportSystem();
    Platform::LockUi();
    // Records that the lock is this handler's own, so that EndFlyOut or the destructor gives it
    // back.
    m_bUiLocked = true;
    StartFlyOut();
    m_pfnLogicStep = &ScreenTitleHandler::StepWatchPortal;
}

void ScreenTitleHandler::StepWatchPortal()
{
    // This watch has no successor of its own: it lasts until EndFlyOut clears the logic step.
    if (Platform::GetPortal().GetResult() != kResult_Running) m_pfnLogicStep = &ScreenTitleHandler::StepWaitPlatform;
}

void ScreenTitleHandler::ReportSystem()
{
    IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager();
    if (pAnalytics) {
        // Kept only once sent, so that a value no manager heard goes out at a later sign-in.
        const std::pair<const char*, std::string> specs[] = {
            {"OS", GetOsDescription().CStr()},
            {"CPU", GetCpuBrand().CStr()},
            {"TotalRamGB", std::to_string(GetTotalRamGb())},
            {"GfxCard", GraphicsCardText()},
        };
        for (const auto& [pszKey, value] : specs) {
            // An unchanged value is not counted again: at the next sign-in the same processor
            // matches the stored text and is passed over, while a new graphics card is sent and
            // replaces the old entry.
            if (value.empty() || value == SaveGameHelper::ReadSystemSpec(m_Gamer, pszKey).CStr()) continue;
            // The joined group name is a temporary that lives until the call returns, so its
            // c_str() is valid only for the length of that call.
            SendIncrement(pAnalytics, m_Gamer, value.c_str(), (std::string("PC_") + pszKey).c_str());
            SaveGameHelper::ReplaceSystemSpec(m_Gamer, pszKey, value.c_str());
        }
    }
    // Needs no analytics manager, which is why the return for a null one comes after it.
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance(); pSaves && pSaves->IsIdle()) pSaves->SyncGamerList();
    if (!pAnalytics) return;
    const LocalTime local = TitleLocalClock()();
    SendIncrement(pAnalytics, m_Gamer, PlayHourName(local.nHour, local.nMinute).c_str(), "LocalPlayTime");
    int64_t nServerSeconds = 0;
    // The hook may be unset or report failure; then only the local play time is sent.
    if (GetGameHooks().pfnGetServerTime && GetGameHooks().pfnGetServerTime(&nServerSeconds)) {
        const std::time_t server = static_cast<std::time_t>(nServerSeconds);
        std::tm parts{};
        // Broken down as UTC, so the "GlobalPlayTime" hour does not depend on the machine's time
        // zone.
        gmtime_r(&server, &parts);
        SendIncrement(pAnalytics, m_Gamer, PlayHourName(parts.tm_hour, parts.tm_min).c_str(), "GlobalPlayTime");
    }
    if (GameApp* pApp = GameApp::Get()) pApp->StartSession(Now());
    SendIncrement(pAnalytics, m_Gamer, "TotalSessionCount", "Session");
}

// ---- The camera, the pulse and the logo ----------------------------------------------------------

void ScreenTitleHandler::SetUpScene()
{
    // Each helper is optional, and one that is null is simply passed over.
    if (EffectsHelper* pEffects = EffectsHelper::GetInstance()) {
        pEffects->GetSmoke().SetForegroundParticles();
        pEffects->GetSmoke().LoadTextures(true);
    }
    if (ShadowMan* pShadows = ShadowMan::GetInstance())
        pShadows->FindLightLocator("Main:GuiBackground", "PostProcess:GuiForeground2");
    PlaceLightBox();
    // The theme texture the landscapes draw their sky with takes the front end's own picture.
    ThemeMan::LoadTexture("ThemeSkylight", "Skylight_RandomLandscape");
}

void ScreenTitleHandler::PlaceLightBox()
{
    ShadowMan* pShadows = ShadowMan::GetInstance();
    if (!pShadows) return;
    // With the camera at the origin and the scene at rest, the light is at (-569, -126, -3915) and
    // the box's second point at (-377, 581, -3913). The shake is left out, so the light holds
    // still while the scene trembles.
    const XVector3f light = Sum(Sum(m_BasePosition, m_Offset), kFrontEndLightOffset);
    const ShadowBounds box{light, Sum(light, kFrontEndLightDirection)};
    pShadows->ForegroundBounds() = box;
    pShadows->BackgroundBounds() = box;
}

void ScreenTitleHandler::PlaceBackground()
{
    if (!m_pBackground) return;
    // The shake is added only here and is not stored in m_Offset, so it cannot build up or shift
    // the fly-out's path.
    const XVector3f position = Sum(Sum(m_BasePosition, m_Offset), m_Shake);
    m_pBackground->SetPosition(position.x, position.y, position.z);
}

void ScreenTitleHandler::StepCameraAndPulse()
{
    // StepFlyOut also calls this method after moving m_Offset, so the scene, the light and the
    // creatures follow in the same pump.
    PlaceBackground();
    PlaceLightBox();
    Pulse();
    PlaceCreatures();
}

// ---- The creatures -------------------------------------------------------------------------------

void ScreenTitleHandler::FindCreatures()
{
    for (uint32_t i = 0; i < kCreatureCount; ++i) {
        const TitleCreature& creature = kTitleCreatures[i];
        m_Creatures[i].Assign(m_Screen.FindPath(creature.pszItem).GetObject());
        // An empty reference is passed over here, in PlayCreatures and in PlaceCreatures, so the
        // screen works with fewer creatures.
        if (!m_Creatures[i]) continue;
        m_Creatures[i]->SetAppearance(XString(creature.pszClass), XString(), XString(), XString(), XString(kCreatureRestAnim));
    }
    PlayCreatures(kCreatureRestAnim, true);
}

void ScreenTitleHandler::PlayCreatures(const char* pszAnim, bool bLoops)
{
    for (const Gui::Ref<FeGrubItemImpl>& creature : m_Creatures)
        if (creature) creature->PlayMoodAnim(TitleText(pszAnim), bLoops, 1.0f);
}

// Each creature stands where its locator of the panel's mesh is (nothing while the mesh is not made).
void ScreenTitleHandler::PlaceCreatures()
{
    // Read anew on every graphical step, so the creatures follow the panel while it is animated.
    IXMeshInstance* pPanel = m_LogoPanel ? m_LogoPanel->GetInstance() : nullptr;
    if (!pPanel) return;
    for (uint32_t i = 0; i < kCreatureCount; ++i) {
        XMatrix43f locator;
        if (!m_Creatures[i] || XFAILED(pPanel->GetNodeMatrix(kTitleCreatures[i].pszLocator, locator))) continue;
        float rotation[9];
        // Rows 0 to 2 of the locator hold the rotation and row 3 the position. The rotation is
        // copied row by row: m[1][2] goes to rotation[5].
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) rotation[r * 3 + c] = locator.m[r][c];
        const float position[3] = {locator.m[3][0], locator.m[3][1], locator.m[3][2]};
        m_Creatures[i]->SetTransform(rotation, position);
    }
}

void ScreenTitleHandler::Pulse()
{
    // Runs from 0 to 37 and wraps. It goes on counting even without a title item.
    if (++m_PulseCounter >= kPulseFrames) m_PulseCounter = 0;
    float v = static_cast<float>(m_PulseCounter) / 18.5f;
    // Folds the ramp into a triangle: counts 18 and 19 both give about 0.973, and count 37 gives
    // 2.0 and so 0, which meets the 0 after the wrap without a jump.
    if (v > 1.0f) v = 2.0f - v;
    const float w = v * v;
    if (!m_Title) return;
    Gui::Colour colour = m_TitleColour;
    colour.Bytes[0] = 255;
    // w is the share of full brightness. At the peak it is about 0.947, so a channel of 100 rises
    // to 246 and one of 255 stays where it is. Byte 0 is held at 255 and does not pulse.
    for (int i = 1; i < 4; ++i)
        colour.Bytes[i] = static_cast<uint8_t>(std::floor(255.0f * w + (1.0f - w) * m_TitleColour.Bytes[i]));
    m_Title->SetColour(colour);
}

void ScreenTitleHandler::UpdateLogo()
{
    // States below 5 are a delay, 5 starts the "In" animation and the cue, 6 waits for the
    // animation to end, and 7 is the last, with "Loop" playing. Without a panel the wait ends at
    // once, so the state still reaches 7.
    if (m_LogoState < kLogoStartState) ++m_LogoState;
    if (m_LogoState == kLogoStartState) {
        if (m_LogoPanel) m_LogoPanel->SetAnim(TitleText("In"), false, 1.0f);
        SoundMan::PlayAtTurnPosition(kLogoCue);
        m_LogoState = kLogoStartState + 1;
    } else if (m_LogoState == kLogoStartState + 1 && (!m_LogoPanel || m_LogoPanel->IsAnimDone())) {
        if (m_LogoPanel) m_LogoPanel->SetAnim(TitleText("Loop"), true, 1.0f);
        m_LogoState = kLogoStartState + 2;
    }
}

void ScreenTitleHandler::StartFlyOut()
{
    // Starts from wherever the offset is now, so the camera does not jump on the first frame.
    m_FlyOutStart = m_Offset;
    m_FlyOutEnd = Sum(m_Offset, kFlyOutTravel);
    m_FlyOutFrames = 0.0f;
    m_bFadeStarted = false;
    ShowTitle(false);
    m_pfnGraphicalStep = &ScreenTitleHandler::StepFlyOut;
}

void ScreenTitleHandler::StepFlyOut()
{
    const FadeMan* pFades = FadeMan::GetInstance();
    // Without a fade manager nothing counts as fading, so the fly-out can still end.
    const bool bFading = pFades && !pFades->IsFadeFinished();
    m_FlyOutFrames += 1.0f;
    if (m_FlyOutFrames < kFlyOutFrames) {
        // Squaring makes the camera start slowly and speed up: frame 15 of 45 has covered 1/9 of
        // the way, about 111 of the 1000 units, and frame 30 has covered 4/9, about 444.
        const float t = (m_FlyOutFrames / kFlyOutFrames) * (m_FlyOutFrames / kFlyOutFrames);
        m_Offset = Blend(m_FlyOutStart, m_FlyOutEnd, t);
        // Half of 45 is 22.5, so the fade starts at frame 23 at the earliest. A fade already
        // running is waited out, and the flag keeps this one from being started twice.
        if (m_FlyOutFrames > kFlyOutFrames / 2.0f && !bFading && !m_bFadeStarted) {
            m_bFadeStarted = true;
            if (FadeMan* pFadeMan = FadeMan::GetInstance())
                pFadeMan->StartColourFade({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, kFadeMilliseconds,
                                          "PostProcess:Fade");
        }
        StepCameraAndPulse();
        return;
    }
    // From the 45th pump on the camera's way is done and this step only waits for the fade to
    // finish, so the screen is not left halfway to black.
    m_Offset = m_FlyOutEnd;
    if (!bFading) EndFlyOut();
}

void ScreenTitleHandler::EndFlyOut()
{
    // Both steps are cleared first, so the next pump cannot run the fly-out or the portal watch
    // again.
    m_pfnLogicStep = nullptr;
    m_pfnGraphicalStep = nullptr;
    m_pBackground = nullptr;
    SetShown(m_Screen.Get(), false);
    if (m_bUiLocked) {
        // Cleared along with the unlock, so the destructor does not give the same lock back a
        // second time.
        m_bUiLocked = false;
        Platform::UnlockUi();
    } else {
        QelAssertFailed(__FILE__, __LINE__, "g_UiLock");
    }
    const Sibling sibling = UserMan::GetPeep(m_Peep);
    // A peep without a gamer or a valid index is given m_Gamer again, and its cached team is
    // removed before the reset.
    if (!sibling.GetGamer() || sibling.GetIndex() == -1) {
        UserMan::GiveGamer(m_Peep, m_Gamer);
        // Made again from the profile the peep now plays.
        if (UserDataCache::FindTeam(UserDataCache::MakePersonToken(m_Peep)))
            UserDataCache::RemoveUser(UserDataCache::MakePersonToken(m_Peep));
        UserDataCache::ResetWorkingTeam(m_Peep);
    }
    // A finished intro or a succeeded invite check leads to the main menu; anyone else gets the
    // intro first.
    if (SaveGameHelper::GetIntroCompleted(m_Gamer) || Platform::IsInviteCheckSucceeded()) GoToMainMenu();
    else StartPlayableIntro();
}

// ---- Leaving -------------------------------------------------------------------------------------

void ScreenTitleHandler::ShowTitle(bool bShow)
{
    SetShown(m_Title.Get(), bShow);
}

void ScreenTitleHandler::GoToMainMenu()
{
    const int32_t nGuiUser = UserMan::MapUserToGui(m_Peep);
    FeGoToScreen(Gui::Hash::Of("ScreenMain"), kMainMenuSeconds, nGuiUser < 0 ? ~0u : static_cast<uint32_t>(nGuiUser));
}

void ScreenTitleHandler::StartPlayableIntro()
{
    const IntroBuilder pfnBuild = TitleIntroBuilder();
    GameState* pState = GameState::Get();
    // An intro that does not start has said why; the player goes on to the main menu.
    if (!pfnBuild || !pState || !pfnBuild(m_Peep)) {
        GoToMainMenu();
        return;
    }
    // The state is set only when the builder has not already put the game in the match.
    if (!pState->IsState(GameState::kGameState_InMatch)) pState->Set(GameState::kGameState_InMatch);
    pState->AddObserver(&OnIntroStateChanged, this);
    // Tells the destructor that an observer with this object's address is still registered.
    m_bIntroObserved = true;
    m_pfnLogicStep = nullptr;
}

void ScreenTitleHandler::OnIntroStateChanged(void* pContext)
{
    QELASSERT(pContext && "Context");
    if (pContext) static_cast<ScreenTitleHandler*>(pContext)->IntroEnded();
}

void ScreenTitleHandler::IntroEnded()
{
    GameState* pState = GameState::Get();
    // Called on state changes, so it ignores them until the front end is both the current and the
    // notified state; the change into the match passes through here without effect.
    if (!pState || !pState->IsState(GameState::kGameState_FrontEnd) ||
        !pState->IsNotifiedState(GameState::kGameState_FrontEnd))
        return;
    // Removed before the work below, so a state change during it cannot end the intro a second
    // time.
    pState->RemoveObserver(&OnIntroStateChanged);
    m_bIntroObserved = false;
    // The front end's own end of the intro: the intro's other peeps signed out, the team's lock
    // given back, and the intro recorded in the save and written, so the next start skips it.
    FeOnIntroEnd(m_Peep);
    Platform::SetNamedValue(m_Gamer, "FrontEndArea", "FrontEndGeneral");
    PresenceHelper::SetPresenceMode(kFrontEndPresence);
    PresenceHelper::SetPresence(m_Gamer);
    // A portal lost during the intro leaves no sign-in to go on with, so the title starts over
    // from its first step.
    if (Platform::GetPortal().GetResult() == kResult_Running) GoToMainMenu();
    else Reset();
}
