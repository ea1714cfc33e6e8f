#pragma once
// The local play menu ("ScreenSinglePlayerGame"), reached from the main menu: a scrolling list with
// a row per campaign that has a title (and, when the player's save holds more than one team, a row
// to pick another), "Versus", which asks for the game mode and then opens the versus set-up,
// "Leaderboards", which asks the platform for access and then opens the leaderboards, and the
// profile button, which shows the team in use; the "ChangeTeam" input picks another team too.
//
// While the leaderboards' access request is outstanding every event is swallowed (after the pump
// step); the list control sees the events before the buttons, and the navigation links are applied
// again after every scroll step. All waiting is one pending step run on the screen item's pump
// events. Main thread only; at most one local play menu exists at a time.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeListControl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/Users/Sibling.h"

#include "QelPlatform/Gopher.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>

class ScreenSinglePlayerHandler : public FeBaseScreenHandler, public FeListControl
{
public:
    static constexpr const char* kAccessRequest = "PortalLeaderboardsAccessReq";
    static constexpr const char* kLeaderboardsScreen = "ScreenLeaderboardsALT";
    static constexpr const char* kVersusScreen = "ScreenVersusDeathMatch";
    static constexpr const char* kPickListScreen = "ScreenPickListNew";
    static constexpr const char* kSelectTeamText = "Gui.LocalPlay.SelectTeam";
    static constexpr int32_t kVisibleRows = 3;
    static constexpr uint32_t kPickListRows = 4;
    static constexpr float kChangeSeconds = 0.3f;
    // The row buttons, top first: the visible rows and the spare one the scroll glides in.
    static constexpr const char* kRowButtons[] = {"Button0", "Button1", "Button2", "Button3"};
    // The screen's column from top to bottom (navigation wraps); "ButtonProfile" stands left of it.
    static constexpr const char* kColumn[] = {"Versus", "ArrowUp", "Button0", "Button1", "Button2", "ArrowDown",
                                              "Leaderboards"};

    ScreenSinglePlayerHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenSinglePlayerHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // The rows, the profile text and the links.
    void Initialise() override;
    // The list's own update, then the links again: a row button that went is skipped.
    void Update() override;

    bool IsRequestPending() const { return static_cast<bool>(m_PendingRequest); }
    bool IsPickListOpen() const { return static_cast<bool>(m_pPicklist); }
    bool IsStepPending() const { return m_Pump != nullptr; }

    static inline ScreenSinglePlayerHandler* c_pTheInstance = nullptr;

private:
    using Step = void (ScreenSinglePlayerHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static void OnRowSelected(uintptr_t pHandler, uintptr_t uRow);
    void SelectRow(uint32_t uRow);
    void ChooseTeam(int32_t nUser);
    static void OnTeamChosen(const Sibling& chosen, void* pContext);
    void SetProfileText(const Sibling& sibling);
    void ShowGameModes(int32_t nUser);
    static void OnGameModeChosen(int32_t nValue, int32_t nSecond, int32_t nResult, void* pContext);
    void BuildNavTable();
    void ApplyNavTable();

    void Install(Step pfnStep);
    void WaitForAccess();
    void WaitForPickListClosed();

    QelPlatform::Gopher m_PendingRequest;
    FeNavigationTable m_NavTable;
    XString m_TargetScreen;
    int32_t m_RequestUser = 0;
    QelPtr<FePickList> m_pPicklist;
    Step m_Pump = nullptr;
    // The user of the event being handled: the rows' callbacks act for that user.
    int32_t m_EventUser = 0;
    uint32_t m_CampaignCount = 0;
    uint32_t m_ChangeTeamChannel = ~0u;
};
