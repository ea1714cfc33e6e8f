#pragma once
// The customise hub ("ScreenCustomise"), the main menu's third road: the scheme editor for a game
// mode and a scheme chosen in two pick lists (or a new scheme), the landscape roads (the landscape
// editor's test play, the shared user landscapes), and a quick change of the current team, whose
// name the hub shows. Choices are made on "ScreenPickListNew"; the hub acts only once that screen
// has left the top of the stack.
//
// The landscape button is shown disabled (and skipped by the pad) while neither the landscape
// editor (ILandscapeEditor) nor a handler of "ScreenSteamWorkshopLandscape" exists; with one of
// them its list offers only that one. While the editor is active the hub takes no presses. One
// pending step runs on the screen item's pump events. Main thread only; at most one hub at a time.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Users/Sibling.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class ScreenCustomiseHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kPickListScreen = "ScreenPickListNew";
    static constexpr const char* kWorkshopScreen = "ScreenSteamWorkshopLandscape";
    static constexpr const char* kSchemeScreen = "ScreenScheme";
    static constexpr uint32_t kPickListRows = 4;
    static constexpr float kChangeSeconds = 0.3f;
    // The landscape list's command ids.
    static constexpr int32_t kLandscape_Editor = 0;
    static constexpr int32_t kLandscape_Workshop = 1;
    // The scheme list's create entry, and its extra value while the user has no room for one.
    static constexpr int32_t kCreateScheme = -1;
    static constexpr int32_t kCreateDisabled = 1;

    ScreenCustomiseHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenCustomiseHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    int32_t GetGameMode() const { return m_GameMode; }
    bool IsPickListOpen() const { return static_cast<bool>(m_pPickList); }
    FePickList* GetPickList() const { return m_pPickList; }
    bool IsStepPending() const { return m_Step != nullptr; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }
    // Whether each landscape road is there.
    static bool HasLandscapeEditor();
    static bool HasWorkshop();

    static inline ScreenCustomiseHandler* c_pTheInstance = nullptr;

private:
    using Step = void (ScreenCustomiseHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void ShowTeamName(const Sibling& sibling);
    static void OnTeamChosen(const Sibling& chosen, void* pContext);
    void ApplyNavigation();
    // A new list on the pick-list screen for the screen's user; false (reported) while one is open
    // or when the list's screen is missing.
    bool NewPickList();
    void Install(Step pfnStep);
    // The step waits while the pick-list screen is on top; true once it has gone (the step is cleared).
    bool PickListGone();

    void OpenLandscapeList();
    static void OnLandscapeChosen(int32_t nValue, int32_t nExtra, int32_t nResult, void* pContext);
    void StartLandscapeEditor();
    void GoToWorkshop();

    void OpenGameModeList();
    static void OnGameModeChosen(int32_t nValue, int32_t nExtra, int32_t nResult, void* pContext);
    void OpenSchemeListWhenClear();
    void OpenSchemeList();
    static void OnSchemeChosen(int32_t nValue, int32_t nExtra, int32_t nResult, void* pContext);
    void GoToSchemeEditor();

    int32_t m_GameMode = 0;
    QelPtr<FePickList> m_pPickList;
    FeStandardDialog m_Dialog;
    Step m_Step = nullptr;
    FeNavigationTable m_NavTable;
    uint32_t m_ChangeTeamChannel = ~0u;
};
