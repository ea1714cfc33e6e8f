#pragma once
// The flow logic of one round. The match logic makes it (with the round ender) from the round
// record's identifier and hands it the ender through Prepare; from then on one state machine,
// run once a logical pass, builds the round's world (landscape, theme, managers, turn logic and
// turn ender, placer), plays the introduction, hands the round to the turn logic, decides and
// reports the result, shows the round-end screen and tears the round down again.
//
// BaseRoundLogic.cpp holds the object, the update with its fade sub-states and day cycle, and
// the set-up states 0 to 11; BaseRoundLogicPlay.cpp the states 12 to 31 and the teams'
// resources.
//
// Every manager the round makes is its child, made by class identifier: a class that is not
// registered is reported once and the round goes on without it. The round's entities hang under
// the tree's root instead; the teardown kills those that joined the root after the round started. From the start of play until
// the round is decided no task object may be made and the tree is locked, so the tree keeps the
// shape of the start snapshot, which a restart restores.
//
// Live state: the seven words of the run (28 bytes), then the flow logic's block (41 in all).
// The start snapshot is memory only.

#include "Grubs/Flow/BaseBriefLogic.h"
#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/BaseFlowLogic.h"
#include "Grubs/Flow/BaseTurnLogic.h"
#include "Grubs/Flow/DataSnapshot.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class BaseGrubPlacerLogic;

struct BaseRoundLogicLive
{
    int32_t m_Update;          // main state 0 to 31
    int32_t m_UpdateSub;       // fade sub-state; kUpdateSub_None when none runs
    int32_t m_tCamZoomReqId;   // the round end's camera requests; -1 none
    int32_t m_tCamTypeReqId;
    int32_t m_tCamIntroReqId;  // the introduction's fly-in; -1 none
    int32_t m_UpdateSubTimer;  // passes left in the sub-state
    int32_t m_DayCycleStart;   // game time the day cycle started; -1 not yet
};

class BaseRoundLogic : public QelLiveLevel<BaseFlowLogic, BaseRoundLogicLive, 28>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eUpdateSub : int32_t
    {
        kUpdateSub_ShowBegin = 0,
        kUpdateSub_ShowEnd = 1,
        kUpdateSub_HideBegin = 2,
        kUpdateSub_HideEnd = 3,
        kUpdateSub_Settle = 4,
        kUpdateSub_None = 5,
    };

    enum eUpdate : int32_t
    {
        kUpdate_WaitPrepare = 0,
        kUpdate_DynamicWater = 1,
        kUpdate_LandSource = 2,
        kUpdate_OpenGenerator = 3,
        kUpdate_MakeLand = 4,
        kUpdate_LoadTheme = 5,
        kUpdate_WaitLand5 = 6,
        kUpdate_Pause7 = 7,
        kUpdate_Pause8 = 8,
        kUpdate_Pause9 = 9,
        kUpdate_WaitInit1 = 10,
        kUpdate_WaitPlacement = 11,
        kUpdate_WaitTurnLogic = 12,
        kUpdate_WaitPlay = 13,
        kUpdate_StartScene = 14,
        kUpdate_IntroCamera = 15,
        kUpdate_IntroScene = 16,
        kUpdate_Briefing = 17,
        kUpdate_TeleportIn = 18,
        kUpdate_StartPlay = 19,
        kUpdate_WaitPlaying = 20,
        kUpdate_Playing = 21,
        kUpdate_AfterPlay = 22,
        kUpdate_RoundOver = 23,
        kUpdate_FocusCamera = 24,
        kUpdate_Progress = 25,
        kUpdate_StartEndScreen = 26,
        kUpdate_EndScreen = 27,
        kUpdate_WaitTurnDead = 28,
        kUpdate_ReleaseUi = 29,
        kUpdate_WaitDead3 = 30,
        kUpdate_Dead = 31,
        kUpdate_Count = 32,
    };

    // Each fade step lasts this many passes.
    static constexpr int32_t kFadePasses = 30;
    static constexpr uint32_t kFadeMilliseconds = 500;
    static constexpr uint32_t kThemeMask = 11;  // landscape parts and sound
    static constexpr uint32_t kPlayMode_Checkpoints = 2;
    static constexpr uint32_t kPlayMode_Quick = 5;  // no round-end screen, no progress
    // A match whose rounds, when won, count as won by a side a person plays (the fanfare).
    static constexpr uint32_t kMatchMode_PersonWins = 1;

    BaseRoundLogic() = default;
    // Creation comes back on and the tree unlocked whatever state the round was left in.
    ~BaseRoundLogic() override;

    // The live words as a fresh round has them, the clocks at 0, the UI settings as a child.
    void Start() override;
    uint32_t GetUpdateMask() override { return 1; }
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Lets go of the placer and the fanfare.
    void OnKill() override;

    int32_t GetUpdate() const { return m_live.m_Update; }
    int32_t GetUpdateSub() const { return m_live.m_UpdateSub; }
    int32_t GetUpdateSubTimer() const { return m_live.m_UpdateSubTimer; }
    int32_t GetDayCycleStart() const { return m_live.m_DayCycleStart; }
    int32_t GetCamZoomReqId() const { return m_live.m_tCamZoomReqId; }
    int32_t GetCamTypeReqId() const { return m_live.m_tCamTypeReqId; }
    int32_t GetCamIntroReqId() const { return m_live.m_tCamIntroReqId; }
    bool IsThemeLoaded() const { return m_bThemeLoaded == 1; }
    BaseTurnLogic* GetTurnLogic() const { return m_FlowLogic; }
    BaseFlowEnder* GetTurnEnder() const { return m_FlowEnder; }
    BaseBriefLogic* GetBriefLogic() const { return m_BriefLogic; }
    // The round's creature placer until play starts; null when its class is missing or is no
    // placer (placement then counts as finished).
    BaseGrubPlacerLogic* GetPlacer() const;
    const DataSnapshot& GetRoundStartSnapshot() const { return m_RoundStartSnapshot; }

    // Whether the last round of a campaign mission was won by alliance 0 (the round-end screens
    // read it; the front end clears it when it starts a mission). False at program start.
    static bool GetRoundVictory() { return s_bRoundVictory; }
    static void SetRoundVictory(bool bVictory) { s_bRoundVictory = bVictory; }
    // States 0 to 9: the round is being set up and holds the game's clock.
    bool IsLoading() const override;
    // States 26 and 27: the round-end screen.
    bool IsShowingResults() const override;
    // Whether a round made on the generator screen shows it (the default). A program that shows
    // no screen (the match tool replaying a stored match) has such a round play the land the
    // screen would show for the round's specification, as where the screen cannot be opened.
    static void SetShowsGeneratorScreen(bool bShows) { s_bShowsGeneratorScreen = bShows; }

private:
    // A state change; reported ("m_Ld.UpdateSub == kUpdateSub_None") while a fade runs.
    void SetUpdate(int32_t nUpdate);
    void SetUpdate(int32_t nUpdate, int32_t nUpdateSub);
    void RunUpdateSub();
    // The loading screen's frame between loading steps, when there is one.
    static void UpdateLoadingScreen();
    void RunDayCycle(uint32_t uGameClock);
    void RunState();

    // Set-up (BaseRoundLogic.cpp).
    void Update_WaitPrepare();
    void Update_DynamicWater();
    void Update_LandSource();
    void Update_OpenGenerator();
    void Update_MakeLand();
    // State 4 of a round made on the generator screen: waits while the screen stands, then goes
    // on to the theme, or gives the round up when the player backed out.
    void Update_WaitGeneratorScreen();
    void Update_LoadTheme();
    void Update_WaitLand5();
    void Update_WaitInit1();
    void Update_WaitPlacement();
    void CreateWorldManagers();
    void CreateTurnPair();
    // The teams' speech banks, once a round (a team without a bank has none to load).
    void LoadSpeechBanks();
    void UnloadSpeechBanks();
    void EnterRoundStory();
    void RegisterPhysicsDescriptors();
    void ApplyEquipPanelStyle();
    void MakeLandscapeWithoutScreen();
    // A round made on the generator screen where the screen cannot be shown: the landscape the
    // screen shows for the round's specification (g_PreviewLandData), started.
    void MakeScreenLandscapeWithoutScreen();
    // The 3-D landscape shown, when there is a landscape.
    static void ShowLandscape();

    // Introduction, play and teardown (BaseRoundLogicPlay.cpp).
    void Update_WaitTurnLogic();
    void Update_WaitPlay();
    void Update_StartScene();
    void Update_IntroCamera();
    void Update_IntroScene();
    void Update_Briefing();
    void Update_TeleportIn();
    void Update_StartPlay();
    void Update_WaitPlaying();
    void Update_Playing();
    void Update_AfterPlay();
    void Update_RoundOver();
    void Update_FocusCamera();
    void Update_Progress();
    void Update_StartEndScreen();
    void Update_EndScreen();
    void Update_WaitTurnDead();
    void Update_ReleaseUi();
    void Update_WaitDead3();
    void ApplyDrawAction();
    void AwardRoundWin(int32_t nAlliance);
    void EndRoundInGame();

    // Creation on and the tree unlocked, the round ender at Abort unless it is already, own
    // signal Leave, then the given teardown state.
    void GiveUp(int32_t nNextUpdate);
    void ReleaseTree();
    // Kills every child of the tree's root that joined it after the round started: the round's
    // entities hang there (the water, gadgets, payloads, sounds, meshes, effects), and one left
    // behind keeps its entry in the trackables and its input registration into the next round.
    void KillRoundEntitiesAtRoot();
    // Notes the root's children before the round makes its world.
    void NoteRootChildrenBefore();
    void SignalRoundEnder(int32_t nSignal);
    int32_t TurnEnderSignal() const;
    int32_t RoundEnderSignal() const;

    // Makes a manager of the round by class as the next child; null when its class is missing.
    QelPtr<TaskObject> CreateManager(const GUID& clsid);
    // The role's class, or the base briefing class (reported) when it is missing or of another kind.
    QelPtr<BaseBriefLogic> CreateBriefLogic(const GUID& clsid);


    QelPtr<BaseTurnLogic> m_FlowLogic;
    QelPtr<BaseFlowEnder> m_FlowEnder;
    QelPtr<BaseBriefLogic> m_BriefLogic;
    QelPtr<TaskObject> m_PlacerLogic;
    DataSnapshot m_RoundStartSnapshot;
    // The root's children before the round made its world (the flow's, this object's owner
    // among them), known by address only: a reference to one would hold its later siblings
    // and, through the match logic, this object. They live through the match, so no entity of
    // the round takes the address of one. Outside the live block.
    std::vector<const TaskObject*> m_RootChildrenBefore;
    uint8_t m_bSpeechBanksLoaded = 0;
    uint8_t m_bThemeLoaded = 0;
    bool m_bPreviewBundlesHeld = false;  // from the set-up of a round with the landscape screen to its teardown
    bool m_bNoGeneratorScreen = false;  // set-up only: the screen could not be opened, its land is made here
    bool m_bCheckpointRestoreQueued = false;  // state 27 only: a retry from the checkpoint is queued

    static inline bool s_bRoundVictory = false;
    static inline bool s_bShowsGeneratorScreen = true;
};
