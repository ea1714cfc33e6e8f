#pragma once
// The game settings ("ScreenGameSettings"), opened from the settings list of help and options: four
// option buttons "GameSettings0" to "GameSettings3" (subtitles, the equipment panel's layout, the
// offer of shared content downloads, the tutorial boxes), read from the player's save when the
// screen opens. Back with the save machine at rest writes them into the save (the panel also into
// the player's working team and, during a match, into the panel of the player's team) and goes
// back once the save has been written; Back while the machine is busy is swallowed, and the player
// presses again. While the save runs every other event is swallowed. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include <cstdint>

class ScreenGameSettingsHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kOptionCount = 4;
    static constexpr float kChangeSeconds = 0.3f;

    ScreenGameSettingsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    bool IsSaving() const { return m_bSaving; }

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent
    using Step = void (ScreenGameSettingsHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void StoreSettings();
    void WaitForSaveThenBack();

    bool m_bSaving = false;
    Step m_PollStep = nullptr;
};
