#pragma once
// The help and options menu ("ScreenHelpAndOptions"): how to play, the controls, the settings, the
// extras, and on a build with them the player statistics and the achievements. A GUI user without
// a gamer reaches only how to play and the extras; while a network match is set up the controls
// are out of reach. "SettingsButton" offers the three settings screens on "ScreenPickListNew" and
// opens the chosen one once the list has left the top of the stack; "AchievementsButton" asks the
// platform for its achievements view. The other buttons change screens as the GUI data says.
//
// One pending step runs on the screen item's pump events; while it is set every other event is
// swallowed. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include "QelPlatform/Gamer.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class ScreenHelpandOptionsHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kPickListScreen = "ScreenPickListNew";
    static constexpr uint32_t kPickListRows = 4;
    static constexpr float kChangeSeconds = 0.3f;

    // The settings list's rows: the text key, the row's two values and the screen it opens.
    struct SettingsEntry
    {
        const char* pszText;
        int32_t nValue1;
        int32_t nValue2;
        const char* pszScreen;
    };
    static const SettingsEntry kSettingsEntries[3];

    ScreenHelpandOptionsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenHelpandOptionsHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // "AchievementsReq" with the gamer's 64-bit code (0 without one); no answer is awaited.
    void ShowAchievements(int32_t nGuiUser);
    // The screen "SettingsButton"'s list has chosen (0 before a choice).
    uint32_t GetTargetScreen() const { return m_TargetScreen; }
    bool IsPickListOpen() const { return static_cast<bool>(m_Picklist); }
    bool IsStepPending() const { return m_PollStep != nullptr; }

    static inline ScreenHelpandOptionsHandler* c_pTheInstance = nullptr;

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent
    using Step = void (ScreenHelpandOptionsHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // Clears the enabled bit of the button, when it exists.
    void Disable(uint32_t uButton);
    void OpenSettingsList();
    static void OnSettingsChosen(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext);
    void WaitForPickList();

    QelPtr<FePickList> m_Picklist;
    QelPlatform::Gamer m_Gamer;
    uint32_t m_TargetScreen = 0;
    Step m_PollStep = nullptr;
};
