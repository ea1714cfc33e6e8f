/*
 * Takes one round from its prepare signal through making the land, loading the theme, creating the
 * round's managers and placing the creatures, and then on through the intro, play and end states.
 * LogicalUpdate drives it: m_live.m_Update names the state, RunState calls that state's handler
 * once per pass, and the handler either returns to wait or calls SetUpdate to move on. A fade held
 * in m_live.m_UpdateSub delays the next state until it has run out. CreateWorldManagers builds
 * most of the round in one pass, and its order matters because later steps look up instances that
 * earlier ones created. A round that cannot go on signals kSignal_Abort to the round ender and
 * kSignal_Leave on itself, then jumps to one of the teardown states.
 */
#include "Grubs/Flow/BaseRoundLogic.h"
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"
#include "Grubs/AI/AIInfluenceMap.h"

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/CheckpointStore.h"
#include "Grubs/Flow/FlowObjects.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/RoundClassIds.h"
#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Creatures/BaseGrubPlacerLogic.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Game/GameFlowLinks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Hud/HudClassIds.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"
#include "Grubs/Physics/DynamicWaterDrainMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/BarrelDestructionBot.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Physics/CrateDestructionBot.h"
#include "Grubs/Physics/CrateInteractionBot.h"
#include "Grubs/Physics/GadgetInteractionBot.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SoundInteractionBot.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/DynamicWaterPC.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExitPointMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/FlameMan.h"
#include "Grubs/World/GirderMan.h"
#include "Grubs/World/GrubGroupMan.h"
#include "Grubs/World/LandscapeLights.h"
#include "Grubs/World/RandomLandObjectMan.h"
#include "Grubs/World/SceneryMan.h"
#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/ILandscape3D.h"
#include "QelScript/Datum.h"
#include "QelScript/Runtime.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"
#include "XBase/XUnitContext.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(BaseRoundLogic, BaseFlowLogic, XEntityClass, &CLSID_BaseRoundLogic);

namespace {

// These texts go to CreateFlowObject together with the class id. They are plain strings, so the
// compiler will not notice when a class named in them is renamed.
constexpr const char* kRoundManagerKind = "pObject->GetClass()->IsKindOf(XRUNTIME_CLASS(TaskObject))";
constexpr const char* kTurnEnderKind = "m_FlowEnder->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowEnder))";
constexpr const char* kTurnLogicKind = "m_FlowLogic->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseTurnLogic))";
constexpr const char* kBriefKind = "m_BriefLogic->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseBriefLogic))";

// A program without the front end makes the generator screen's landscape without it.
bool g_bRoundGeneratorScreenReported = false;

}  // namespace

// ---- The object -------------------------------------------------------------------------------

BaseRoundLogic::~BaseRoundLogic()
{
    // A round can be destroyed at any point of its life, so creation is switched back on and the
    // task tree unlocked before the partners are let go. Otherwise a lock taken by the round would
    // outlive it.
    ReleaseTree();
    m_PlacerLogic = nullptr;
    m_BriefLogic = nullptr;
    m_FlowEnder = nullptr;
    m_FlowLogic = nullptr;
}

// Puts the object at the head of the state machine. The value -1 marks a camera request that was
// not made and a day cycle that has not begun, so 0 remains usable as a real id or clock value.
void BaseRoundLogic::Start()
{
    m_live.m_Update = kUpdate_WaitPrepare;
    m_live.m_UpdateSub = kUpdateSub_None;
    m_live.m_tCamZoomReqId = -1;
    m_live.m_tCamTypeReqId = -1;
    m_live.m_tCamIntroReqId = -1;
    m_live.m_UpdateSubTimer = 0;
    m_live.m_DayCycleStart = -1;
    m_bSpeechBanksLoaded = 0;
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->SetTime(0);
    ScoreKeeper::Start();
    CreateManager(CLSID_UISettings);
}

QelPtr<TaskObject> BaseRoundLogic::CreateManager(const GUID& clsid)
{
    return CreateFlowObject<TaskObject>(this, clsid, kRoundManagerKind);
}

// When the requested class yields no object, the plain BaseBriefLogic takes its place, so a bad
// class id costs the special briefing and not the round. If the plain class itself was requested
// and failed there is no second try, and the result is null.
QelPtr<BaseBriefLogic> BaseRoundLogic::CreateBriefLogic(const GUID& clsid)
{
    QelPtr<BaseBriefLogic> pBrief = CreateFlowObject<BaseBriefLogic>(this, clsid, kBriefKind);
    if (!pBrief && !QelIsEqualGUID(clsid, CLSID_BaseBriefLogic)) {
        QelAssertFailed(__FILE__, __LINE__, "m_BriefLogic != 0");
        pBrief = CreateFlowObject<BaseBriefLogic>(this, CLSID_BaseBriefLogic, kBriefKind);
    }
    return pBrief;
}

// ---- Signals and partners ---------------------------------------------------------------------

void BaseRoundLogic::SignalRoundEnder(int32_t nSignal)
{
    if (BaseFlowEnder* pEnder = GetEnder()) pEnder->Signal(nSignal);
}

// This reads the round's own ender, which GetEnder supplies. The ender in m_FlowEnder belongs to
// the turns and has its own signal. A null ender reads as kSignal_None, the same as one that has
// not decided yet.
int32_t BaseRoundLogic::RoundEnderSignal() const
{
    return GetEnder() ? GetEnder()->GetSignal() : kSignal_None;
}

// m_FlowEnder is filled by CreateTurnPair during CreateWorldManagers; before that this answers
// kSignal_None.
int32_t BaseRoundLogic::TurnEnderSignal() const
{
    return m_FlowEnder ? m_FlowEnder->GetSignal() : kSignal_None;
}

// Can be called repeatedly: enabling creation twice changes nothing, and the lock is only touched
// when it is set. Both the destructor and GiveUp rely on that.
void BaseRoundLogic::ReleaseTree()
{
    TaskObject::SetCreationEnabled(true);
    if (TaskMan* pTasks = TaskMan::GetInstance(); pTasks && pTasks->IsLocked()) pTasks->SetLocked(false);
}

// Remembers which objects stood under the tree's root before the round added its own. The stored
// pointers serve only as identities to compare with and are not dereferenced later.
void BaseRoundLogic::NoteRootChildrenBefore()
{
    m_RootChildrenBefore.clear();
    const TaskMan* pTasks = TaskMan::GetInstance();
    const TaskObject* pRoot = pTasks ? pTasks->GetRoot() : nullptr;
    if (!pRoot) return;
    for (const TaskObject* pChild = pRoot->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        m_RootChildrenBefore.push_back(pChild);
}

// Kills the root children that were not there when NoteRootChildrenBefore ran. With A and B noted
// and the dynamic water moved to the root afterwards, A and B stay and the water goes. The list
// must have been noted first: with an empty list every child of the root counts as the round's.
// The list is emptied at the end, so each teardown needs a fresh note.
void BaseRoundLogic::KillRoundEntitiesAtRoot()
{
    TaskMan* pTasks = TaskMan::GetInstance();
    TaskObject* pRoot = pTasks ? pTasks->GetRoot() : nullptr;
    if (!pRoot) return;
    const auto IsFlowObject = [this](const TaskObject* pObject) {
        return std::find(m_RootChildrenBefore.begin(), m_RootChildrenBefore.end(), pObject) != m_RootChildrenBefore.end();
    };
    QelPtr<TaskObject> pChild = pRoot->GetFirstChild();
    while (pChild) {
        // The next sibling is taken before the kill, because a killed child may no longer lead to
        // it.
        QelPtr<TaskObject> pNext = pChild->GetNextSibling();
        if (!IsFlowObject(pChild)) pTasks->Kill(pChild, pRoot);
        pChild = pNext;
    }
    m_RootChildrenBefore.clear();
}

// The common way out of a round that cannot continue. The tree is released first so that the
// teardown states do not work on a locked one; then the ender and this object are signalled, and
// the caller picks the teardown state to enter.
void BaseRoundLogic::GiveUp(int32_t nNextUpdate)
{
    ReleaseTree();
    SignalRoundEnder(kSignal_Abort);
    SetSignal(kSignal_Leave);
    SetUpdate(nNextUpdate);
}

// ---- The update -------------------------------------------------------------------------------

void BaseRoundLogic::SetUpdate(int32_t nUpdate)
{
    if (m_live.m_UpdateSub != kUpdateSub_None)
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.UpdateSub == kUpdateSub_None");
    m_live.m_Update = nUpdate;
}

// Enters a state behind a fade. The new state is stored at once but its handler does not run until
// the sub-state is back at kUpdateSub_None. The plain SetUpdate has to come first, since it
// asserts that no sub-state is set yet.
void BaseRoundLogic::SetUpdate(int32_t nUpdate, int32_t nUpdateSub)
{
    SetUpdate(nUpdate);
    m_live.m_UpdateSub = nUpdateSub;
    m_live.m_UpdateSubTimer = kFadePasses;
    // The show ends under black with the loading screen over it; the hide goes to black first
    // and fades the round in once the loading screen is gone, or the round would stay black.
    if (nUpdateSub == kUpdateSub_ShowBegin) LoadingScreen::FadeIn();
    if (nUpdateSub == kUpdateSub_HideBegin) LoadingScreen::FadeOut();
}

uint32_t BaseRoundLogic::LogicalUpdate(uint32_t uGameClock)
{
    // These steps run on every pass, also while a fade holds the state back, so signals, scores
    // and the time of day do not stall behind a loading screen.
    CountSignalUpdate();
    ScoreKeeper::Pump();
    RunDayCycle(uGameClock);
    // The queued mark lasts only while the end screen state is current. Any other state clears it
    // on each pass, so it cannot leak into the next visit to the end screen.
    if (m_live.m_Update != kUpdate_EndScreen) m_bCheckpointRestoreQueued = false;

    // A restored block may hold anything: a sub-state beyond the table counts as none.
    if (m_live.m_UpdateSub < kUpdateSub_ShowBegin || m_live.m_UpdateSub > kUpdateSub_None) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.UpdateSub <= kUpdateSub_None");
        m_live.m_UpdateSub = kUpdateSub_None;
    }
    // Loading may take any number of passes: nothing simulated may advance meanwhile, nor while
    // a fade of the loading runs (the generator screen's round builds its land over one).
    if (IsLoading())
        if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->SetTime(0);
    // While a fade runs, the stored state is the one to come, so its handler must not run yet. The
    // pass in which the fade finishes also returns here, and the handler first runs on the
    // following pass.
    if (m_live.m_UpdateSub != kUpdateSub_None) {
        RunUpdateSub();
        return TaskMan::kLogicalStepMs;
    }
    RunState();
    return TaskMan::kLogicalStepMs;
}

// A range test over the state numbers: it holds only as long as the loading states stay
// consecutive, from kUpdate_WaitPrepare to kUpdate_Pause9. A new loading state has to be placed
// inside that range, or the clock would run during it.
bool BaseRoundLogic::IsLoading() const
{
    return m_live.m_Update >= kUpdate_WaitPrepare && m_live.m_Update <= kUpdate_Pause9;
}

bool BaseRoundLogic::IsShowingResults() const
{
    return m_live.m_Update == kUpdate_StartEndScreen || m_live.m_Update == kUpdate_EndScreen;
}

// Steps a fade through Begin, End and Settle to None. With 30 passes a step, a full fade takes 90
// passes: the screen is shown or hidden on the 60th, between the two halves, and the sub-state
// becomes None on the 90th.
void BaseRoundLogic::RunUpdateSub()
{
    // Each step of a fade lasts its 30 passes; a restored timer never waits longer.
    if (m_live.m_UpdateSubTimer > kFadePasses) m_live.m_UpdateSubTimer = kFadePasses;
    // The count drops before the test, so a timer of 30 acts on its 30th pass. A restored timer of
    // zero or below acts at once.
    if (--m_live.m_UpdateSubTimer > 0) return;
    m_live.m_UpdateSubTimer = kFadePasses;
    switch (m_live.m_UpdateSub) {
        case kUpdateSub_ShowBegin: m_live.m_UpdateSub = kUpdateSub_ShowEnd; break;
        case kUpdateSub_HideBegin: m_live.m_UpdateSub = kUpdateSub_HideEnd; break;
        case kUpdateSub_ShowEnd:
            // m_Update already holds the state that follows the fade, so the comparison asks
            // whether the theme is about to be loaded.
            if (LoadingScreen* pScreen = LoadingScreen::GetInstance()) pScreen->Show(m_live.m_Update == kUpdate_LoadTheme, false);
            LoadingScreen::FadeOut();
            m_live.m_UpdateSub = kUpdateSub_Settle;
            break;
        case kUpdateSub_HideEnd:
            if (LoadingScreen* pScreen = LoadingScreen::GetInstance()) pScreen->Hide();
            LoadingScreen::FadeIn();
            m_live.m_UpdateSub = kUpdateSub_Settle;
            break;
        default: m_live.m_UpdateSub = kUpdateSub_None; break;
    }
}

// Sets the time of day as a fraction of a day, from 0 up to 1. Without a usable cycle length it
// stays at the round's starting time. With a start of 0.9, a day of 120 seconds and 30000 ms gone,
// the fraction is 0.25, the sum 1.15, and the whole part is cut off to leave 0.15.
void BaseRoundLogic::RunDayCycle(uint32_t uGameClock)
{
    BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pRound) return;
    const uint32_t uRound = static_cast<uint32_t>(MatchSpec::GetCurrentRoundIndex());
    const float fStart = MatchSpec::GetTimeOfDay(uRound);
    const float fSeconds = MatchSpec::GetDayNightDuration(uRound);
    // Whole seconds first: a day shorter than a second is no cycle.
    const uint32_t uDayLength = fSeconds >= 1.0f && fSeconds < 4294967.0f ? static_cast<uint32_t>(fSeconds) * 1000u : 0u;
    if (uDayLength == 0) {
        pRound->SetTimeOfDay(fStart);
        return;
    }
    // The cycle starts at the clock of the first pass that has one. The subtraction below is
    // unsigned, so the elapsed time stays right even if the clock wraps around.
    if (m_live.m_DayCycleStart == -1) m_live.m_DayCycleStart = static_cast<int32_t>(uGameClock);
    const uint32_t uInto = (uGameClock - static_cast<uint32_t>(m_live.m_DayCycleStart)) % uDayLength;
    const float fFraction = static_cast<float>(uInto) / static_cast<float>(uDayLength);
    float fIntegral = 0.0f;
    pRound->SetTimeOfDay(std::modf(fStart + fFraction, &fIntegral));
}

void BaseRoundLogic::RunState()
{
    switch (m_live.m_Update) {
        case kUpdate_WaitPrepare: Update_WaitPrepare(); break;
        case kUpdate_DynamicWater: Update_DynamicWater(); break;
        case kUpdate_LandSource: Update_LandSource(); break;
        case kUpdate_OpenGenerator: Update_OpenGenerator(); break;
        case kUpdate_MakeLand: Update_MakeLand(); break;
        case kUpdate_LoadTheme: Update_LoadTheme(); break;
        case kUpdate_WaitLand5: Update_WaitLand5(); break;
        // Each pause state spends one pass and steps to the next number, so these states and the
        // one that follows kUpdate_Pause9 must keep consecutive values.
        case kUpdate_Pause7:
        case kUpdate_Pause8:
        case kUpdate_Pause9: SetUpdate(m_live.m_Update + 1); break;
        case kUpdate_WaitInit1: Update_WaitInit1(); break;
        case kUpdate_WaitPlacement: Update_WaitPlacement(); break;
        case kUpdate_WaitTurnLogic: Update_WaitTurnLogic(); break;
        case kUpdate_WaitPlay: Update_WaitPlay(); break;
        case kUpdate_StartScene: Update_StartScene(); break;
        case kUpdate_IntroCamera: Update_IntroCamera(); break;
        case kUpdate_IntroScene: Update_IntroScene(); break;
        case kUpdate_Briefing: Update_Briefing(); break;
        case kUpdate_TeleportIn: Update_TeleportIn(); break;
        case kUpdate_StartPlay: Update_StartPlay(); break;
        case kUpdate_WaitPlaying: Update_WaitPlaying(); break;
        case kUpdate_Playing: Update_Playing(); break;
        case kUpdate_AfterPlay: Update_AfterPlay(); break;
        case kUpdate_RoundOver: Update_RoundOver(); break;
        case kUpdate_FocusCamera: Update_FocusCamera(); break;
        case kUpdate_Progress: Update_Progress(); break;
        case kUpdate_StartEndScreen: Update_StartEndScreen(); break;
        case kUpdate_EndScreen: Update_EndScreen(); break;
        case kUpdate_WaitTurnDead: Update_WaitTurnDead(); break;
        case kUpdate_ReleaseUi: Update_ReleaseUi(); break;
        case kUpdate_WaitDead3: Update_WaitDead3(); break;
        case kUpdate_Dead: break;
        default:
            // A restored block from a replay or a peer: the round would be stuck for good, so it is
            // given up and torn down.
            QelAssertFailed(__FILE__, __LINE__, "false");
            GiveUp(kUpdate_WaitTurnDead);
            break;
    }
}

// ---- Set-up -----------------------------------------------------------------------------------

void BaseRoundLogic::Update_WaitPrepare()
{
    if (!IsSignalled(kSignal_Prepare)) return;
    NoteRootChildrenBefore();
    SetUpdate(kUpdate_DynamicWater);
}

void BaseRoundLogic::Update_DynamicWater()
{
    // The round holds the preview bundles until its teardown: the landscape screen's previews
    // (the objects' meshes among them) live as long as the round's object manager.
    if (MatchSpec::GetCurrentRoundRoundFlag3()) m_bPreviewBundlesHeld = XSUCCEEDED(ThemeMan::LoadPreviewBundles());
    CreateManager(CLSID_DynamicWaterPC);
    CreateManager(CLSID_DynamicWaterDrainMan);
    CreateManager(CLSID_DynamicWaterEmitterMan);
    SetUpdate(kUpdate_LandSource);
}

// RoundFlag3 splits the set-up: such a round goes by the generator screen, the others straight to
// making the land. RandomLandObjectMan is created here only for the others; Update_OpenGenerator
// creates it on both of its own paths.
void BaseRoundLogic::Update_LandSource()
{
    CreateManager(CLSID_KnockOutHelper);
    if (MatchSpec::GetCurrentRoundRoundFlag3()) {
        SetUpdate(kUpdate_OpenGenerator);
        return;
    }
    CreateManager(CLSID_RandomLandObjectMan);
    SetUpdate(kUpdate_MakeLand);
}

void BaseRoundLogic::Update_OpenGenerator()
{
    // The player chooses on the screen: the flow's lock is let go until the screen has gone (the
    // screen change takes and gives back its own).
    GameFlowLinks::ReleaseUiLock();
    const bool bShown = s_bShowsGeneratorScreen && ScreenRandomLandscapeHandler::Open();
    if (!bShown) {
        // The lock let go above is taken back at once, since no screen will do so. When the screen
        // does open, the lock stays free until Update_WaitGeneratorScreen sees it closed and
        // accepted.
        GameFlowLinks::TakeUiLock();
        // Without the front end (tests) the screen cannot be shown, and the match tool replaying
        // a stored match shows none. The round's specification holds what the screen chose, so
        // the round plays the land the screen shows for it, made as the screen makes it.
        if (s_bShowsGeneratorScreen && !g_bRoundGeneratorScreenReported) {
            g_bRoundGeneratorScreenReported = true;
            LogGameInfo("BaseRoundLogic : the landscape generator screen cannot be opened; its landscape is made without it\n");
        }
        m_bNoGeneratorScreen = true;
        CreateManager(CLSID_RandomLandObjectMan);
        MakeScreenLandscapeWithoutScreen();
        // The hide fade starts together with the generation, so kUpdate_MakeLand begins to poll
        // the generator only after the loading screen has gone.
        SetUpdate(kUpdate_MakeLand, kUpdateSub_HideBegin);
        return;
    }
    if (LandscapeLights* pLights = LandscapeLights::GetInstance()) pLights->LoadLightSet("PreviewLights");
    if (g_pLodLand) g_pLodLand->LoadPreviewTextures(ThemeMan::GetThemeName());
    CreateManager(CLSID_RandomLandObjectMan);
    SetUpdate(kUpdate_MakeLand, kUpdateSub_HideBegin);
}

// This is the body of kUpdate_MakeLand for a round with RoundFlag3 and is called on each pass
// until the land is settled. It waits either for the generator, when there was no screen, or for
// the player to close the screen.
void BaseRoundLogic::Update_WaitGeneratorScreen()
{
    // The preview shows once the generator has built it.
    if (g_pLodLand) g_pLodLand->SetVisible(!LandGen::IsGenerating(false));
    if (m_bNoGeneratorScreen) {
        // The screen's stand-in: its land is built, and handed to the match as the screen's
        // close hands it.
        if (LandGen::IsGenerating(false)) return;
        LandGen::KeepPreviewForMatch();
    } else {
        if (ScreenRandomLandscapeHandler::IsUp()) return;
        LogGameInfo(" ************  Screen gone  \n");
    }
    // The random objects are finalised here for a generator round, which is why Update_WaitLand5
    // leaves that step out for it.
    if (RandomLandObjectMan* pObjects = RandomLandObjectMan::GetInstance()) pObjects->FinaliseObjects();
    if (m_bNoGeneratorScreen) {
        SetUpdate(kUpdate_LoadTheme, kUpdateSub_ShowBegin);
        return;
    }
    if (ScreenRandomLandscapeHandler::IsCancelled()) {
        // The player backed out: the round is given up and the front end comes back.
        ScoreKeeper::SetMatchOver();
        GiveUp(kUpdate_WaitTurnDead);
        return;
    }
    GameFlowLinks::TakeUiLock();
    SetUpdate(kUpdate_LoadTheme, kUpdateSub_ShowBegin);
}

void BaseRoundLogic::MakeLandscapeWithoutScreen()
{
    LandGen::Generate(nullptr, true);
}

// Differs from MakeLandscapeWithoutScreen in passing explicit land data, which must be filled from
// the match specification before the generator reads it.
void BaseRoundLogic::MakeScreenLandscapeWithoutScreen()
{
    // What the screen does as it opens: its land data from the round's specification, generated
    // as its preview.
    g_PreviewLandData.SetFromMatchSpec();
    LandGen::Generate(&g_PreviewLandData, true);
}

// The generator is only started here; the state moves on without waiting, and Update_WaitLand5
// does the waiting. The theme can therefore load while the land is still being made.
void BaseRoundLogic::Update_MakeLand()
{
    if (MatchSpec::GetCurrentRoundRoundFlag3()) {
        Update_WaitGeneratorScreen();
        return;
    }
    UpdateLoadingScreen();
    MakeLandscapeWithoutScreen();
    UpdateLoadingScreen();
    // A round without the generator screen keeps the loading screen the game flow put up (it is
    // shown once, and hidden once when play nears).
    SetUpdate(kUpdate_LoadTheme);
}

void BaseRoundLogic::UpdateLoadingScreen()
{
    if (LoadingScreen* pScreen = LoadingScreen::GetInstance()) pScreen->Update();
}

void BaseRoundLogic::Update_LoadTheme()
{
    // The theme hash is read from LandGen, so this state has to come after the one that set the
    // generator going. On failure the round skips directly to kUpdate_WaitDead3: the turn logic
    // and the world managers have not been created yet, so there is no turn to wait for.
    if (XFAILED(ThemeMan::LoadResources(kThemeMask, LandGen::GetThemeHash()))) {
        LogGameInfo("BaseRoundLogic : the theme's resources did not load; the round is abandoned\n");
        SignalRoundEnder(kSignal_Abort);
        SetSignal(kSignal_Leave);
        SetUpdate(kUpdate_WaitDead3);
        return;
    }
    m_bThemeLoaded = 1;
    if (g_pLodLand) {
        // Without land data the match is treated as an ordinary one and gets the land textures.
        if (g_LandData && g_LandData->IsFortMatch()) g_pLodLand->LoadFortTextures();
        else g_pLodLand->LoadLandTextures();
    }
    // The match's smoke covers the large scene and shows the theme's ripple and reflection maps.
    if (SmokeEffect* pSmoke = SmokeEffect::GetInstance()) {
        pSmoke->SetSmokeScene(false);
        pSmoke->LoadTextures(false);
    }
    UpdateLoadingScreen();
    SetUpdate(kUpdate_WaitLand5);
}

void BaseRoundLogic::Update_WaitLand5()
{
    UpdateLoadingScreen();
    // Polled once per pass, with the loading screen updated first so that it keeps moving during a
    // long generation. What follows needs the finished land.
    if (LandGen::IsGenerating(true)) return;
    LogGameInfo(" ****   Update_WaitLand5   SetLandVisibility   true \n");
    if (!MatchSpec::GetCurrentRoundRoundFlag3())
        if (RandomLandObjectMan* pObjects = RandomLandObjectMan::GetInstance()) pObjects->FinaliseObjects();
    ShowLandscape();
    if (g_pLodLand) g_pLodLand->UpdateWholeTexture();
    SetUpdate(kUpdate_Pause7);
}

// Shows the land only when its renderer is there and a landscape really exists. It is called once
// the land is generated and again at the end of CreateWorldManagers; the second call only repeats
// the same setting.
void BaseRoundLogic::ShowLandscape()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    if (g_pLodLand && pLandscape && pLandscape->m_bExists) g_pLodLand->SetVisible(true);
}

void BaseRoundLogic::Update_WaitInit1()
{
    CreateWorldManagers();
    SetUpdate(kUpdate_WaitPlacement);
}

// Opens a story for the round beneath the match's story, or with kNone as its parent when there
// are no match statistics, and keeps its id in the round statistics. BaseRoundStats must exist by
// now, or no story is made. Leave pairs with a successful Enter, so the failure path returns
// without it.
void BaseRoundLogic::EnterRoundStory()
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pArchive || !pRound) return;
    const BaseMatchStats* pMatch = BaseMatchStats::GetInstance();
    const uint32_t uStory = pArchive->Enter(pMatch ? pMatch->GetMatchStory() : StoryArchive::kNone);
    if (uStory == StoryArchive::kNone) {
        QelAssertFailed(__FILE__, __LINE__, "m_StoryId != ~0u");
        return;
    }
    pArchive->AddWords("Round 1");
    pArchive->Leave();
    pRound->SetRoundStory(static_cast<int32_t>(uStory));
}

// Loads the theme's own descriptors first and then one for each physics resource group. It needs
// PhysicsMan, so it runs right after that manager is created. A theme without a list ends the
// method, and the resource groups are then not loaded either.
void BaseRoundLogic::RegisterPhysicsDescriptors()
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return;
    const QelScript::Datum* pObjects = ThemeMan::GetPhysicsObjects();
    QELASSERT(pObjects != 0);
    if (!pObjects) return;
    for (uint32_t i = 0; i < pObjects->GetCount(); ++i) {
        const QelScript::Datum* pEntry = pObjects->GetAt(i);
        // A list entry may carry the descriptor in its value or just be named after it: name "a"
        // with value "b" loads "b", while name "a" with an empty value loads "a".
        pPhysics->LoadDescriptor(pEntry->GetValue().IsEmpty() ? pEntry->GetName().CStr() : pEntry->GetValue().CStr());
    }
    for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_PhysicsObject); ++i)
        if (const QelScript::Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_PhysicsObject, i))
            pPhysics->LoadDescriptor(pGroup->GetName().CStr());
}

// The ender is made before the logic because Prepare ties the logic to it. Both classes come from
// the match specification.
void BaseRoundLogic::CreateTurnPair()
{
    m_FlowEnder = CreateFlowObject<BaseFlowEnder>(this, MatchSpec::GetCurrentRoundTurnEnderClass(), kTurnEnderKind);
    m_FlowLogic = CreateFlowObject<BaseTurnLogic>(this, MatchSpec::GetCurrentRoundTurnLogicClass(), kTurnLogicKind);
    if (m_FlowLogic) m_FlowLogic->Prepare(m_FlowEnder);
}

// Picks each team's panel style. An option counts only if it could be read and is on, and the
// classic one wins: both on gives 1, only the modern one gives 0, and neither leaves the type from
// the match specification. Teams past the first four are not touched, so a match of six sets teams
// 0 to 3.
void BaseRoundLogic::ApplyEquipPanelStyle()
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return;
    bool bClassic = false;
    bool bModern = false;
    const bool bHasClassic = XSUCCEEDED(GameOptions::GetBool("?EquipPanelClassic", bClassic)) && bClassic;
    const bool bHasModern = XSUCCEEDED(GameOptions::GetBool("?EquipPanelModern", bModern)) && bModern;
    const uint32_t uTeams = std::min<uint32_t>(MatchSpec::GetNumTeams(), 4);
    for (uint32_t uTeam = 0; uTeam < uTeams; ++uTeam) {
        int32_t nStyle = static_cast<int32_t>(MatchSpec::GetEquipPanelType(uTeam));
        if (bHasClassic) nStyle = 1;
        else if (bHasModern) nStyle = 0;
        pTeams->SetEquipPanelType(static_cast<int32_t>(uTeam), nStyle);
    }
}

void BaseRoundLogic::CreateWorldManagers()
{
    Linker::Setup();
    InGameMenu::Init();
    g_InGameMenuLock = 1;
    g_bRestartAllowed = false;

    CreateManager(CLSID_DirectorService);
    CreateManager(CLSID_BaseRoundStats);
    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance())
        if (const BaseLandscape* pLandscape = BaseLandscape::GetInstance())
            pRound->SetLandscapeSize({pLandscape->GetWorldWidth(), pLandscape->GetWorldHeight()});

    // The seed is set before scripts, scenery and placement, so whatever they draw from the
    // logical random numbers follows from the round's specification.
    if (TaskManager* pTasks = TaskManager::GetInstance()) pTasks->SeedLogicalRandom(MatchSpec::GetCurrentRoundRoundSeed());
    EnterRoundStory();

    // Names reach only the script loader, which keeps them inside the scripts' drive.
    const auto& scripts = MatchSpec::GetCurrentRoundRoundStringList();
    // Scripts are only loaded here; Update_WaitPlacement executes them once the managers exist and
    // the creatures are placed. One that fails to load is reported, and the loop goes on with the
    // next.
    for (uint32_t i = 0; i < scripts.GetCount(); ++i) {
        const XString name = scripts.Get(i);
        if (!QelScript::IsInitialised() || name.IsEmpty()) continue;
        const HRESULT Result = QelScript::Load(name.CStr());
        if (XFAILED(Result)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    }

    CreateManager(CLSID_ActivityMan);
    CreateManager(CLSID_Postmaster);
    CreateManager(CLSID_PhysicsMan);
    RegisterPhysicsDescriptors();

    // A round in which no team is an AI has neither AIMan nor the influence map.
    bool bAnyAI = false;
    for (uint32_t uTeam = 0; uTeam < MatchSpec::GetNumTeams(); ++uTeam) bAnyAI = bAnyAI || MatchSpec::GetIsAI(uTeam);
    if (bAnyAI) {
        CreateManager(CLSID_AIMan);
        CreateManager(CLSID_AIInfluenceMap);
        // The map samples the whole landscape once it is set up.
        if (AIInfluenceMap* pMap = AIInfluenceMap::GetInstance()) pMap->QueueLandPass();
    }

    // The dynamic water outlives the set-up: it leaves the round logic's children and runs on
    // under the tree's root, which keeps it alive and updated for the rest of the round.
    if (DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) {
        // The reference keeps the water alive between Detach and AddChild, when no parent in the
        // tree owns it. Under the root it counts as one of the round's additions, so
        // KillRoundEntitiesAtRoot removes it in the end.
        const QelPtr<DynamicWaterMan> pHold = pWater;
        if (TaskMan* pTasks = TaskMan::GetInstance(); pTasks && pTasks->GetRoot()) {
            pTasks->Detach(pWater);
            pTasks->AddChild(pTasks->GetRoot(), pWater);
        }
        pWater->Enable();
    }

    CreateManager(CLSID_BackgroundMan);
    CreateManager(CLSID_ExplosionMan);
    // The flow's manager lives through the rounds; the round only gives it its light set.
    if (LandscapeLights* pLights = LandscapeLights::GetInstance()) pLights->LoadLightSet("LandscapeLights");
    CreateManager(CLSID_SoundInteractionBot);
    LoadSpeechBanks();

    PayloadWatcherCache::Clear();
    CreateManager(CLSID_ExitPointMan);
    CreateManager(CLSID_GadgetMan);
    CreateManager(CLSID_TeamLogic);
    if (const QelPtr<GrubStats> pGrubStats =
            CreateFlowObject<GrubStats>(this, CLSID_GrubStats, "pGrubStats->GetClass()->IsKindOf(XRUNTIME_CLASS(GrubStats))"))
        pGrubStats->Setup();

    CreateTurnPair();

    CreateManager(CLSID_GrubMan);
    CreateManager(CLSID_GrubGroupMan);
    CreateManager(CLSID_BarrelDestructionBot);
    CreateManager(CLSID_CrateCollectionBot);
    CreateManager(CLSID_CrateDestructionBot);
    CreateManager(CLSID_CrateInteractionBot);
    CreateManager(CLSID_GadgetInteractionBot);
    CreateManager(CLSID_PayloadMan);
    CreateManager(CLSID_EffectsMan);
    CreateManager(CLSID_FlameMan);
    CreateManager(CLSID_StatsMan);
    CreateManager(CLSID_ScriptTriggerMan);
    CheckpointStore::Clear();

    CreateManager(CLSID_SceneryMan);
    CreateManager(CLSID_GirderMan);
    // The objects were finalised when the land was settled; they are turned into match objects
    // only now, after the scenery and girder managers have been created.
    if (const RandomLandObjectMan* pObjects = RandomLandObjectMan::GetInstance()) pObjects->CreateMatchObjects();

    m_PlacerLogic = CreateManager(MatchSpec::GetCurrentRoundPlacerLogicClass());
    // Placement is only requested here. Update_WaitPlacement then polls IsPlaced on later passes.
    if (BaseGrubPlacerLogic* pPlacer = GetPlacer()) pPlacer->RequestPlacement();

    CreateManager(CLSID_CameraMan);
    if (CameraMan* pCamera = CameraMan::GetInstance()) {
        if (QelHelp::Qel3dAppBase* pApp = CameraApp::Find()) pCamera->SetSceneCamera(CameraApp::HeldCamera(*pApp));
        // The id of the far zoom is kept in the live block. A round without RoundFlag33 keeps the
        // -1 from Start, meaning that no intro zoom was requested.
        if (MatchSpec::GetCurrentRoundRoundFlag33()) m_live.m_tCamIntroReqId = pCamera->RequestZoom(kRequestTypeZoom_Far);
    }
    CreateManager(CLSID_HudMan);
    InGameTime::CreateHudProxy();
    ApplyEquipPanelStyle();
    LogGameInfo(" ****   Update_WaitInit1   SetLandVisibility   true \n");
    ShowLandscape();
}

// CreateManager returns a plain TaskObject, so the class is checked before the cast. An object of
// another kind gives null and is treated like having no placer: no placement is requested and
// Update_WaitPlacement does not wait.
BaseGrubPlacerLogic* BaseRoundLogic::GetPlacer() const
{
    TaskObject* pObject = m_PlacerLogic;
    if (!pObject || !pObject->GetClass() || !pObject->GetClass()->IsKindOf(&BaseGrubPlacerLogic::c_class)) return nullptr;
    return static_cast<BaseGrubPlacerLogic*>(pObject);
}

void BaseRoundLogic::Update_WaitPlacement()
{
    // The placer (when there is one) reports placement finished before the scripts run.
    if (const BaseGrubPlacerLogic* pPlacer = GetPlacer(); pPlacer && !pPlacer->IsPlaced()) return;
    const auto& scripts = MatchSpec::GetCurrentRoundRoundStringList();
    for (uint32_t i = 0; i < scripts.GetCount(); ++i) {
        const XString name = scripts.Get(i);
        if (!QelScript::IsInitialised() || name.IsEmpty()) continue;
        if (XFAILED(QelScript::Exec(name.CStr()))) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    }
    // The reset follows the scripts, so tallies they change while starting up do not count towards
    // the round.
    if (TallyMan* pTallies = TallyMan::GetInstance()) pTallies->ResetRoundTallies();
    // The flow took the UI lock when it left the front end; the players' input reaches the round
    // from here on.
    GameFlowLinks::ReleaseUiLock();
    SetUpdate(kUpdate_WaitTurnLogic);
}

// The flag makes a second call do nothing, and it is set even when there is no sound manager or no
// team has a bank. Teams that share a bank each load it, and UnloadSpeechBanks unloads it once per
// team as well, so the calls match.
void BaseRoundLogic::LoadSpeechBanks()
{
    if (m_bSpeechBanksLoaded) return;
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) {
        for (uint32_t uTeam = 0; uTeam < MatchSpec::GetNumTeams(); ++uTeam) {
            const XString bank = MatchSpec::GetSpeechBank(uTeam);
            if (!bank.IsEmpty()) pSounds->LoadSpeechBank(bank.CStr());
        }
    }
    m_bSpeechBanksLoaded = 1;
}

// The bank names are read from the match specification again, not remembered from the load. This
// must therefore run before the teams or their banks change, or other banks would be unloaded than
// were loaded.
void BaseRoundLogic::UnloadSpeechBanks()
{
    if (!m_bSpeechBanksLoaded) return;
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) {
        for (uint32_t uTeam = 0; uTeam < MatchSpec::GetNumTeams(); ++uTeam) {
            const XString bank = MatchSpec::GetSpeechBank(uTeam);
            if (!bank.IsEmpty()) pSounds->UnloadSpeechBank(bank.CStr());
        }
    }
    m_bSpeechBanksLoaded = 0;
}
