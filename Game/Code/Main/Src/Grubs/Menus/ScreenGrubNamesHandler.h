#pragma once
// The creature names screen ("ScreenGrubTeamNames"): the names of the eight creatures of the
// player's team in use, each renamed on the platform keyboard. The screen works on a private copy
// of the working team; only Back commits it (the user's working team, the gamer's save, then the
// save manager's gamer list), and the screen goes back once the save manager is idle again.
//
// One step slot run on the screen item's pump events: the keyboard, the error dialog or the save.
// Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Match/UserTeamData.h"

#include "QelPlatform/Osk.h"

#include <cstdint>

class ScreenGrubNamesHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kNameButtonFormat = "GrubNameButton%d";
    static constexpr uint8_t kNumNames = 8;
    static constexpr uint32_t kNameMaxLength = 16;
    static constexpr uint32_t kNoPeep = 100;
    static constexpr float kChangeSeconds = 0.3f;

    ScreenGrubNamesHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenGrubNamesHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    const UserTeamData& GetTeam() const { return m_Team; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }
    bool IsLeaving() const { return m_Leaving; }
    bool IsStepPending() const { return m_Step != nullptr; }

private:
    using Step = void (ScreenGrubNamesHandler::*)();

    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    friend bool FeBaseScreenHandler::EventFunctionOf<ScreenGrubNamesHandler>(Gui::BaseItemImpl*, Gui::BaseEventImpl*);

    void RefreshNames();
    void StartRename(uint8_t uIndex);
    void ShowNameError(const char* pszBody);
    void OnKeyboardText();
    void RetryAfterError();
    void Leave();
    void WaitForSave();

    FeStandardDialog m_Dialog;
    uint32_t m_Peep = kNoPeep;
    UserTeamData m_Team;
    QelPlatform::Osk m_Osk;
    uint8_t m_GrubIndex = 0;
    bool m_Leaving = false;
    Step m_Step = nullptr;
};
