#pragma once
// The landscape editor's entry menu ("ScreenLandscapeEditor"): while it stands the platform is told
// that the player is in the landscape editor ("FrontEndArea" = "FrontEndLandscapeEditor", then the
// presence of the player's gamer), and Back tells it the general front-end area again before the
// screen goes back. Without a gamer nothing is told and Back still goes back. Its buttons change
// screens as the GUI data says. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include <cstdint>

class ScreenLandscapeEditorHandler : public FeBaseScreenHandler
{
public:
    ScreenLandscapeEditorHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void ReportArea(uint32_t uArea) const;
};
