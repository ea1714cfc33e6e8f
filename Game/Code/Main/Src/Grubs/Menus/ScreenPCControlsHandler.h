#pragma once
// The menu that leads to the control settings ("ScreenPCControls"): "Controls" (the keyboard's),
// "ControlsPad" (the pads') and "MouseSensitivity". "ControlsPad" is hidden, and the column's
// up and down links join "Controls" and "MouseSensitivity", while no pad is connected: a source
// named "GamePad0" to "GamePad7" (any letter case) whose status is connected. A press on it after
// the pad went hides it and plays the reject cue; every other event, the screen changes of the
// three buttons included, is the base handler's and the GUI file's. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include <cstdint>

class ScreenPCControlsHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kMaxPads = 8;

    ScreenPCControlsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    static bool IsGamePadPresent();
    void HidePadButton();

private:
    friend class FeBaseScreenHandler;
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
};
