#pragma once
// The single-player map ("ScreenLocalPlayCampaign", mode 0, and "ScreenLocalPlayGrubOps", mode 1):
// each mission of the mode's campaign type is a dot on the map mesh ("Node01".."Node25"), campaign
// missions with a trail of route dots ("Step_001".."Step_152") along the map's locators. Dots show
// whether a mission is locked, open or completed; a press sends the player to the mission's
// briefing, and the briefing's start request (kind 3) mounts the mission's folders, reads and
// validates its stored specification and asks for the match. Back in the front end the dots are
// refreshed and a completed campaign is announced.
//
// One instance at a time (c_pTheInstance), so the game flow can start the mission again. Waiting is
// one pending step run on the screen's pump events. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include "XBase/XString.h"
#include "XMath/XVector3.h"

#include <array>
#include <cstdint>
#include <vector>

class ScreenCampaignSelectionHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kNodes = 25;
    static constexpr uint32_t kRoutePoints = 20;
    static constexpr uint32_t kMaxCampaignSteps = 152;
    static constexpr uint32_t kGrubOpsNodes = 10;
    static constexpr int32_t kIntroUpdates = 15;
    // The creature ops' map glides from its start to its rest in this many pumps.
    static constexpr uint32_t kGlideFrames = 30;
    static constexpr float kDotScaleX = 0.02427f;
    static constexpr float kDotScaleY = 0.02392f;
    static constexpr uint32_t kNoPeep = 100;
    // The GUI's data event the briefing sends to start the chosen mission.
    static constexpr int32_t kStartMissionEvent = 3;

    // One mission of the screen's campaign type.
    struct Mission
    {
        XString Group;
        XString Id;
        XString MappedPath;
        XString MappedScriptPath;
        XString MappedSceneLibraryPath;
        bool bTeamSetByScript = false;
        XString Category;
        XString ProgressRequired;
        XString Completion;
    };

    ScreenCampaignSelectionHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, int32_t nMode);
    ~ScreenCampaignSelectionHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs& Args);
    static ScreenCampaignSelectionHandler* GetInstance() { return c_pTheInstance; }

    void Initialise() override;

    void LayoutMapNodes();
    void UpdateNodeStates();
    // The screen at the glide's frame m_CameraFrames of kGlideFrames, eased (FeSmoothStep).
    void UpdateCameraGlide();
    uint32_t GetCameraFrames() const { return m_CameraFrames; }
    // Shows or hides every node, route dot (by its locator's name or its step's) under the root;
    // names it does not hold are skipped.
    static void ShowMapPath(const Gui::Ref<Gui::GridItemImpl>& Root, bool bShow);
    // The chosen mission's folders mounted and its specification read, validated and locked, then
    // the match asked for; false when it cannot start (nothing then changes).
    bool StartMission();
    void OnReturnFromMission();
    static void OnGameStateChanged(void* pContext);

    int32_t GetMode() const { return m_Mode; }
    int32_t GetSelectedMission() const { return m_SelectedMission; }
    const std::vector<Mission>& GetMissions() const { return m_Missions; }
    uint32_t GetStepsFound() const { return m_StepsFound; }
    bool IsStepPending() const { return m_Pump != nullptr; }

    // A mission id names one folder: no separator, drive or parent step.
    static bool IsSafeMissionId(const char* pszId);

private:
    using Step = void (ScreenCampaignSelectionHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool SelectNode(const Gui::BaseItemImpl* pItem, int32_t nUser);
    void BuildMissionList();
    void InstallStep(Step pfnStep);
    void MapIntroStep();
    void ReplayMapAnimation();
    void StartMissionStep();
    // A user of its own for each computer team from the team on.
    void TakeComputerPeeps(uint32_t uFirstTeam);
    void PlaceOnMap(const Gui::Ref<Gui::BaseItemImpl>& Item, const char* pszNode);
    bool IsMet(const XString& Criterion) const;
    bool HelpSuppressed() const;
    // Node j's dot mesh by its mission's state.
    const char* DotMeshOf(uint32_t uNode) const;

    static inline ScreenCampaignSelectionHandler* c_pTheInstance = nullptr;

    std::vector<Mission> m_Missions;
    std::array<uint32_t, kNodes> m_NodeIds{};
    // Whether the map has a place for node j (the screen's own place when nothing is drawn).
    std::array<bool, kNodes> m_NodeOnMap{};
    int32_t m_Mode = 0;
    int32_t m_SelectedMission = -1;
    bool m_bTransition = false;
    int32_t m_IntroCountdown = 0;
    XVector3f m_MapStart = {0.0f, 0.0f, 0.0f};
    XVector3f m_MapRest = {0.0f, 0.0f, 0.0f};
    uint32_t m_CameraFrames = 0;
    uint32_t m_StepsFound = 0;
    std::array<uint32_t, 4> m_ExtraPlayers;
    uint32_t m_ExtraPlayerCount = 0;
    // The users made for the mission's computer teams, released on the return.
    std::vector<uint32_t> m_ComputerPeeps;
    Step m_Pump = nullptr;
};
